#include "Runtime/Graphics/ImageLoading.h"

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"

namespace
{
constexpr int kImageLoadErrorSide = 8;

// The question mark, one string per stored row (row 0 is the image's bottom): R red, W white.
const char* const kImageLoadErrorRows[kImageLoadErrorSide] = {
    "WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW",
};

struct ImageLoadErrorPixels
{
    uint8_t bytes[kImageLoadErrorSide * kImageLoadErrorSide * 3];
    ImageLoadErrorPixels()
    {
        for (int row = 0; row < kImageLoadErrorSide; ++row)
        {
            for (int column = 0; column < kImageLoadErrorSide; ++column)
            {
                uint8_t* pixel = bytes + (row * kImageLoadErrorSide + column) * 3;
                const bool red = kImageLoadErrorRows[row][column] == 'R';
                pixel[0] = 255;
                pixel[1] = red ? 0 : 255;
                pixel[2] = red ? 0 : 255;
            }
        }
    }
};

// One decode into the texture: sized and formatted for the image, then decoded straight into its
// level 0 with the image's top row last.
bool LoadImageTry(Texture2D& texture, ImageDecoder& decoder, const uint8_t* data, size_t size, TextureFormat format)
{
    decoder.InitFromMemory(data, size);
    if (decoder.IsFailed())
        return false;
    const int width = decoder.GetWidth(), height = decoder.GetHeight();
    const SharedTextureData* pixels = texture.GetTextureData();
    const TextureFormat current = pixels != nullptr ? pixels->GetFormat() : kTexFormatARGB32;
    if (texture.GetSourceWidth() != width || texture.GetSourceHeight() != height || current != format)
    {
        const uint32_t flags = (texture.HasMips() ? uint32_t(kTexture2DHasMips) : 0u) | kTexture2DDontFill;
        if (!texture.ResetSizeAndFormat(width, height, format, flags, 1))
            return false;
    }
    const ImageView level = texture.GetImageReference(0, 0);
    if (!level.HasData())
        return false;
    decoder.Decode(level.GetData(), size_t(level.GetRowBytes()), true, format);
    return !decoder.IsFailed();
}

bool LoadImageError(Texture2D& texture)
{
    if (!texture.ResetSizeAndFormat(kImageLoadErrorSide, kImageLoadErrorSide, kTexFormatRGB24, 0, 1))
        return false;
    const ImageView level = texture.GetImageReference(0, 0);
    if (!level.HasData())
        return false;
    const uint8_t* source = GetImageLoadErrorPixels();
    for (int row = 0; row < kImageLoadErrorSide; ++row)
        std::memcpy(level.GetData() + row * level.GetRowBytes(), source + row * kImageLoadErrorSide * 3, kImageLoadErrorSide * 3);
    return true;
}
} // namespace

const uint8_t* GetImageLoadErrorPixels()
{
    static const ImageLoadErrorPixels pixels;
    return pixels.bytes;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compressionRequest, bool markNonReadable)
{
    // Compressed loading would resize the texture to a DXT5 picture of the image's size, decode into
    // a copy that no compressor turns into its pixels, and answer false: the texture would lose the
    // pixels it held for ones never written. Decided up front, so the texture stays as it was.
    if (compressionRequest != 0 && GetGraphicsCaps().hasS3TC)
        return false;
    bool loaded = false;
    if (data != nullptr && size != 0)
    {
        if (data[0] == 0xFF)
        {
            JpegDecoder decoder;
            loaded = LoadImageTry(texture, decoder, data, size, kTexFormatRGB24);
        }
        if (!loaded && data[0] == 0x89)
        {
            PngDecoder decoder;
            loaded = LoadImageTry(texture, decoder, data, size, kTexFormatARGB32);
        }
    }
    // What could not be read shows as the error image. Answering true for it, as the loader's own
    // description has it, would tell the caller that bytes which did not decode loaded; the script
    // API's LoadImage answers false then, and its answer is this one.
    if (!loaded && !LoadImageError(texture))
        return false;
    texture.Apply(true, markNonReadable);
    return loaded;
}
