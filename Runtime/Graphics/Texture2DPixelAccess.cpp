// The CPU pixel operations of Texture2D: single pixels, rectangles, whole levels, read-back from the
// render target and encoding.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

namespace
{
const char* const kTexturePixelWriteFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

BackBufferReadOriginFunction g_BackBufferReadOrigin = nullptr;

// A read position moved by an origin, kept inside the int range (a script may pass any position).
int TextureReadPositionPlus(int position, int origin)
{
    return int(std::clamp<int64_t>(int64_t(position) + origin, INT32_MIN, INT32_MAX));
}

// Whole levels are at most 16384 x 16384 pixels, but a caller's buffer length is an int.
int64_t TexturePixelArea(int width, int height) { return int64_t(width) * int64_t(height); }

void ReportTextureImageRange(const char* operation, int imageCount, int instanceID)
{
    ErrorStringObject(FormatToString("%s called on an undefined image (valid values are 0 - %d", operation, imageCount - 1), instanceID);
}

void ReportPixels32BufferSize(int length, int width, int height)
{
    ErrorString(FormatToString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", length, width, height));
}
} // namespace

void SetBackBufferReadOrigin(BackBufferReadOriginFunction function) { g_BackBufferReadOrigin = function; }

BackBufferReadOriginFunction GetBackBufferReadOrigin() { return g_BackBufferReadOrigin; }

bool Texture2D::CheckPixelAccess() const
{
    if (texData != nullptr)
    {
        if (texData->GetWidth() == 0 || texData->GetHeight() == 0)
        {
            ErrorStringObject(FormatToString("Texture '%s' is degenerate (dimensions %dx%d)", EscapeStoredText(GetName()).c_str(), texData->GetWidth(),
                                             texData->GetHeight()),
                              GetInstanceID());
            return false;
        }
        return true;
    }
    if (m_IsReadable)
        ErrorStringObject(FormatToString("Texture '%s' has no data", EscapeStoredText(GetName()).c_str()), GetInstanceID());
    else
        ErrorStringObject(FormatToString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make "
                                         "the texture readable in the Texture Import Settings.",
                                         EscapeStoredText(GetName()).c_str()),
                          GetInstanceID());
    return false;
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    if (!CheckPixelAccess())
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (image < 0 || image >= texData->GetImageCount())
    {
        ReportTextureImageRange("GetPixel", texData->GetImageCount(), GetInstanceID());
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return GetImagePixel(texData->GetImagePixels(image), texData->GetWidth(), texData->GetHeight(), texData->GetFormat(),
                         m_TextureSettings.m_WrapMode == 1, x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckPixelAccess())
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (image < 0 || image >= texData->GetImageCount())
    {
        ReportTextureImageRange("GetPixelBilinear", texData->GetImageCount(), GetInstanceID());
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return SampleImageBilinear(texData->GetImagePixels(image), texData->GetWidth(), texData->GetHeight(), texData->GetFormat(),
                               m_TextureSettings.m_WrapMode == 1, u, v);
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (image < 0 || image >= texData->GetImageCount())
    {
        ReportTextureImageRange("SetPixel", texData->GetImageCount(), GetInstanceID());
        return;
    }
    const ImageView view = GetImageReference(image, 0);
    if (!view.HasData())
    {
        if (texData != nullptr && IsCompressedTextureFormat(texData->GetFormat()))
            ErrorStringObject(kTexturePixelWriteFormatMessage, GetInstanceID());
        else
            ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    SetImagePixel(view, x, y, m_TextureSettings.m_WrapMode == 1, color);
}

void Texture2D::SetPixels(int x, int y, int width, int height, const ColorRGBAf* colors, int count, int mip, int image)
{
    if (width == 0 || height == 0)
        return;
    if (!CheckPixelAccess())
        return;
    if (mip < 0 || mip >= GetMipCount() || mip >= texData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return;
    }
    if (image < 0 || image >= texData->GetImageCount())
    {
        ReportTextureImageRange("SetPixels", texData->GetImageCount(), GetInstanceID());
        return;
    }
    UnshareTextureData();
    const TextureFormat format = texData->GetFormat();
    uint8_t* level = texData->GetImagePixels(image) + ComputeMipChainByteSize(texData->GetWidth(), texData->GetHeight(), format, mip);
    SetImagePixels(level, std::max(texData->GetWidth() >> mip, 1), std::max(texData->GetHeight() >> mip, 1), format, x, y, width, height,
                   count, colors);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, int image, ColorRGBA32* colors) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= GetMipCount() || mip >= texData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (image < 0 || image >= texData->GetImageCount())
    {
        ReportTextureImageRange("GetPixels", texData->GetImageCount(), GetInstanceID());
        return false;
    }
    const TextureFormat format = texData->GetFormat();
    const uint8_t* level = texData->GetImagePixels(image) + ComputeMipChainByteSize(texData->GetWidth(), texData->GetHeight(), format, mip);
    return GetImagePixels32(level, std::max(texData->GetWidth() >> mip, 1), std::max(texData->GetHeight() >> mip, 1), format, x, y,
                            width, height, colors);
}

bool Texture2D::GetPixels32(int mip, ColorRGBA32* buffer, int length) const
{
    if (texData == nullptr)
        return false;
    const int width = texData->GetWidth(), height = texData->GetHeight();
    if (width == 0 || height == 0)
    {
        ErrorString(FormatToString("GetPixels32 called on a degenerate image (dimensions %dx%d)", width, height));
        return false;
    }
    // A level the data does not hold would be read past its end.
    if (mip < 0 || mip >= texData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    ImageView level;
    if (GetLevelImage(*texData, 0, mip, level))
    {
        if (int64_t(length) < TexturePixelArea(level.GetWidth(), level.GetHeight()) || buffer == nullptr)
        {
            ReportPixels32BufferSize(length, level.GetWidth(), level.GetHeight());
            return false;
        }
        const ImageView destination(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, buffer);
        ConvertImagePixels(destination, level, 0);
        return true;
    }

    const TextureFormat format = texData->GetFormat();
    const int minimum = TextureFormatMinMipSize(format);
    const int levelWidth = std::max(width >> mip, minimum), levelHeight = std::max(height >> mip, minimum);
    const size_t offset = ComputeMipChainByteSize(width, height, format, mip);
    const uint8_t* levelData = texData->GetImagePixels(0) + offset;
    const size_t levelBytes = texData->GetImageSize() > offset ? texData->GetImageSize() - offset : 0;
    if (levelWidth % minimum != 0 || levelHeight % minimum != 0)
    {
        const int roundedWidth = (levelWidth + minimum - 1) / minimum * minimum;
        const int roundedHeight = (levelHeight + minimum - 1) / minimum * minimum;
        if (int64_t(length) < TexturePixelArea(roundedWidth, roundedHeight) || buffer == nullptr)
        {
            ReportPixels32BufferSize(length, roundedWidth, roundedHeight);
            return false;
        }
        // A format the decoder does not handle leaves the caller's buffer unwritten: answering true
        // then would report the failed read as a success, so the decoder's answer is returned.
        ImageBuffer decoded(roundedWidth, roundedHeight, kTexFormatRGBA32);
        if (!decoded.HasData() || !DecompressTextureData(format, levelWidth, levelHeight, mip, levelData, levelBytes, roundedWidth,
                                                         roundedHeight, decoded.GetData()))
            return false;
        const ImageView destination(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32, buffer);
        ConvertImagePixels(destination, decoded.GetSubRect(0, 0, levelWidth, levelHeight), 0);
        return true;
    }
    if (int64_t(length) < TexturePixelArea(levelWidth, levelHeight) || buffer == nullptr)
    {
        ReportPixels32BufferSize(length, levelWidth, levelHeight);
        return false;
    }
    return DecompressTextureData(format, levelWidth, levelHeight, mip, levelData, levelBytes, levelWidth, levelHeight,
                                 reinterpret_cast<uint8_t*>(buffer));
}

void Texture2D::SetPixels32(int mip, const ColorRGBA32* colors, int count)
{
    const ImageView level = GetImageReference(0, mip);
    if (!level.HasData() || colors == nullptr || int64_t(count) != TexturePixelArea(level.GetWidth(), level.GetHeight()))
        return;
    const ImageView source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    ConvertImagePixels(level, source, 0);
}

void Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destinationX, int destinationY, bool flip,
                           bool rebuildMips)
{
    if (destinationX < 0 || destinationY < 0 || destinationX >= GetSourceWidth() || destinationY >= GetSourceHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    // The current target is read: the active render texture, else the back buffer, which holds a
    // picture only while a frame is drawn.
    const bool fromRenderTexture = device != nullptr && device->GetActiveRenderTexture() != nullptr;
    if (!fromRenderTexture && (device == nullptr || !device->IsInsideFrame()))
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    const int imageCount = texData != nullptr ? texData->GetImageCount() : 1;
    if (image < 0 || image >= imageCount)
    {
        ErrorStringObject(FormatToString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, imageCount - 1),
                          GetInstanceID());
        return;
    }
    if (texData != nullptr)
    {
        const TextureFormat format = texData->GetFormat();
        const GfxDeviceRenderer renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNone;
        const bool alphaReadable =
            renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal;
        if (format != kTexFormatRGB24 && format != kTexFormatARGB32 && format != kTexFormatARGBFloat && format != kTexFormatRGBAHalf &&
            format != kTexFormatRGBAFloat && !(format == kTexFormatAlpha8 && alphaReadable))
        {
            ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
                              GetInstanceID());
            return;
        }
    }
    ImageView view = GetImageReference(image, 0);
    if (!view.HasData())
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // The back buffer holds every camera's area; the position is one within the current one.
    int originX = 0;
    int originY = 0;
    if (!fromRenderTexture && g_BackBufferReadOrigin != nullptr && g_BackBufferReadOrigin(originX, originY))
    {
        x = TextureReadPositionPlus(x, originX);
        y = TextureReadPositionPlus(y, originY);
    }
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    if (int64_t(destinationX) + width > GetSourceWidth())
        width = GetSourceWidth() - destinationX;
    if (int64_t(destinationY) + height > GetSourceHeight())
        height = GetSourceHeight() - destinationY;
    // A rectangle wholly left of or below the target leaves nothing to read.
    if (width <= 0 || height <= 0 || device == nullptr)
        return;
    device->ReadPixels(view, x, y, width, height, destinationX, destinationY);
    if (flip)
        FlipImageView(view.GetSubRect(destinationX, destinationY, width, height));
    if (rebuildMips && HasMips())
        RebuildMips();
}

bool Texture2D::EncodeTo(dynamic_array<uint8_t>& bytes, int kind, int quality)
{
    if (texData != nullptr && IsCompressedTextureFormat(texData->GetFormat()))
    {
        ErrorStringObject(kTexturePixelWriteFormatMessage, GetInstanceID());
        return false;
    }
    const ImageView view = GetImageReference(0, 0);
    if (!view.HasData())
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    bytes.clear();
    bool encoded = false;
    if (kind == 0)
        encoded = EncodeImageToPNG(view, bytes);
    else if (kind == 1)
        encoded = EncodeImageToJPG(view, bytes, quality);
    if (!encoded)
    {
        ErrorString(FormatToString("Failed to encode to %s", kind != 0 ? "JPG" : "PNG"));
        return false;
    }
    return true;
}
