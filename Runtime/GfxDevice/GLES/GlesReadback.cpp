/*
 * Copies the current draw target's pixels into a texture, an image in memory or a depth surface.
 * Framebuffer slot 0 is the draw binding and slot 1 the read binding; the colour copies save both,
 * then point slot 1 at the draw target, because GL copies and reads from there. A source that
 * cannot be read directly is first resolved into a temporary surface, which takes over slot 1 and
 * is released once the pixels are out. The depth copy is a single resolve, after which the
 * framebuffer state binds its own setup again.
 */
#include "Runtime/GfxDevice/GLES/GlesReadback.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// A format that is not listed counts as not float, and so does 0, which agrees with the GL_RGBA8
// that NeedsResolveGLES assumes for a source without a format.
bool IsFloatColorFormat(GLenum format)
{
    switch (format)
    {
        case GL_R16F:
        case GL_R32F:
        case GL_RG16F:
        case GL_RG32F:
        case GL_RGBA32F:
        case GL_RGBA16F: return true;
        default: return false;
    }
}

// Bytes per pixel of the image formats a read-back can fill; 0 for the others.
int ReadbackPixelBytes(TextureFormat format)
{
    // Also the list of what ReadPixelsGLES accepts: a format added here must have a transfer
    // format and type in ReadbackTransfer, or be one the converter can fill.
    switch (format)
    {
        case kTexFormatAlpha8: return 1;
        case kTexFormatRGB24: return 3;
        case kTexFormatRGBA32:
        case kTexFormatARGB32: return 4;
        case kTexFormatARGBFloat:
        case kTexFormatRGBAFloat: return 16;
        case kTexFormatRGB565: return 2;
        case kTexFormatRGBAHalf: return 8;
        default: return 0;
    }
}

// The transfer format and type GL reads the image format with (0 and 0 for ARGB32, which GL cannot).
void ReadbackTransfer(TextureFormat format, GLenum& transferFormat, GLenum& transferType)
{
    // The zeros do not match a real format reported by the driver, so an ARGB32 image is read as
    // RGBA32 into scratch memory and converted.
    transferFormat = 0;
    transferType = 0;
    if (format == kTexFormatARGB32)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum glFormat = TextureFormatToGLES(format, false, caps);
    transferFormat = GlesTransferFormat(glFormat);
    transferType = GlesTransferType(glFormat, caps);
}
} // namespace

bool CanResolveGLES()
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    return caps.hasBlitFramebuffer || caps.hasAppleMultisample;
}

// True when a plain copy or read of the source will not do. Besides multisampling, that is a copy
// between a float and a non-float format, such as GL_RGBA16F into GL_RGBA8, where a blit converts.
// A null destination, as a read into memory passes, leaves the format test out.
bool NeedsResolveGLES(GlesApi& api, const GlesRenderSurface* source, const GlesRenderSurface* destination)
{
    if (source == nullptr)
        return false;
    const GLenum sourceFormat = source->glFormat != 0 ? source->glFormat : GLenum(GL_RGBA8);
    if (destination != nullptr && GetGraphicsCaps().gles.hasBlitFramebuffer &&
        IsFloatColorFormat(sourceFormat) != IsFloatColorFormat(destination->glFormat))
        return true;
    if (source->backBuffer == 0 && !source->isDefaultFramebuffer)
        return source->samples > 1;
    // The window's framebuffer has its sample count from the system, not from the surface record,
    // so the driver is asked. The answer is about the framebuffer bound for drawing, so the source
    // must be bound there at the call.
    GLint sampleBuffers = 0;
    api.gl.GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    return sampleBuffers > 0;
}

// The framebuffer state keeps no note of its own for what leaving a target may drop: the surfaces'
// store actions are that note, and they are consumed when the targets are left (SetRenderTargets),
// not here. The source is the current target, which the resolve reads and which stays.
void ResolveIntoSurfaceGLES(GlesFramebufferState& framebuffer, GlesRenderSurface& destination)
{
    if (!CanResolveGLES())
        return;
    GlesApi& api = framebuffer.GetApi();
    const GLuint source = api.GetBoundFramebuffer(0);
    const GLuint target = framebuffer.GetColorFramebuffer(&destination);
    // The size is the destination's. A temporary from CreateResolveSurfaceGLES has the source's
    // size, so it receives the whole source.
    api.ResolveFramebuffer(source, target, destination.width, destination.height, 0);
}

// Null means that slot 1 can be read as it is. Otherwise slot 1 is left on the new surface, and
// the caller owns that surface until it hands it to ReleaseResolveSurfaceGLES.
GlesRenderSurface* CreateResolveSurfaceGLES(GfxDeviceGLES& device, GlesFramebufferState& framebuffer, const GlesRenderSurface* source,
                                            const GlesRenderSurface* destination)
{
    GlesApi& api = framebuffer.GetApi();
    if (source == nullptr || !CanResolveGLES() || !NeedsResolveGLES(api, source, destination))
        return nullptr;
    GlesSurfaceSize size;
    size.width = source->width;
    size.height = source->height;
    const GLenum format = source->glFormat != 0 ? source->glFormat : GLenum(GL_RGBA8);
    GlesRenderSurface* temporary =
        CreateColorSurfaceGLES(device, GLFormatToRenderTextureFormat(format), device.AllocateTextureId(), 2, 0, size);
    ResolveIntoSurfaceGLES(framebuffer, *temporary);
    // Without this the caller would go on reading the multisampled source, which GL refuses with
    // GL_INVALID_OPERATION.
    api.BindFramebuffer(1, framebuffer.GetColorFramebuffer(temporary));
    return temporary;
}

// Takes null, so callers need not ask whether a resolve took place. The caller's draw framebuffer
// is bound before the surface is destroyed, so the temporary is not the draw target when it goes.
void ReleaseResolveSurfaceGLES(GlesFramebufferState& framebuffer, GLuint drawFramebuffer, GlesRenderSurface* temporary)
{
    if (temporary == nullptr)
        return;
    framebuffer.GetApi().BindFramebuffer(0, drawFramebuffer);
    framebuffer.DestroySurface(temporary, true);
}

void CopyFramebufferToTextureGLES(GfxDeviceGLES& device, GlesFramebufferState& framebuffer, GlesRenderSurface& destination, int x,
                                  int y, int width, int height)
{
    GlesApi& api = framebuffer.GetApi();
    const GLuint draw = api.GetBoundFramebuffer(0);
    const GLuint read = api.GetBoundFramebuffer(1);
    api.BindFramebuffer(1, draw);

    const GlesRenderSurface* source = static_cast<const GlesRenderSurface*>(framebuffer.GetCurrentSetup().color[0]);
    // What shaders wrote into the destination through an image unit lands before the copy overwrites it.
    const GlesTextureRecord* record = FindGlesTextureRecord(destination.textureID);
    const uint64_t writeStamp = record != nullptr ? record->writeStamp : 0;
    GlesRenderSurface* temporary = nullptr;
    if (source != nullptr && CanResolveGLES() && NeedsResolveGLES(api, source, &destination))
    {
        // The barrier follows the way the destination is written next: as a framebuffer attachment
        // by the resolve here, as a texture update by the copy further down.
        device.IssueBarrierIfNeeded(writeStamp, kGlesBarrierKindFramebuffer);
        // With a 1280x720 source, the rectangle 0, 0, 1280, 720 is resolved straight into the
        // destination; 0, 0, 640, 720 needs the temporary, since the resolve takes no source
        // rectangle.
        if (x == 0 && y == 0 && width == source->width && height == source->height)
        {
            // The whole target: the resolve itself is the copy.
            ResolveIntoSurfaceGLES(framebuffer, destination);
            api.BindFramebuffer(1, read);
            api.BindFramebuffer(0, draw);
            return;
        }
        temporary = CreateResolveSurfaceGLES(device, framebuffer, source, &destination);
    }

    // glCopyTexSubImage2D names no texture but writes to the one bound on the active unit, so the
    // destination has to be bound first.
    device.SetTexture(2, 0, 0, destination.textureID, 2, std::numeric_limits<float>::infinity());
    device.IssueBarrierIfNeeded(writeStamp, kGlesBarrierKindTextureUpdate);
    // x and y move only the source: a 64x64 rectangle at 100, 50 lands in texels 0 to 63 of level
    // 0.
    api.gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);

    api.BindFramebuffer(1, read);
    ReleaseResolveSurfaceGLES(framebuffer, draw, temporary);
}

// Returns false before any binding is touched, so a refused call leaves the GL state as it was.
// Rows are not flipped on the direct path: GL's lowest row goes to image row destinationY.
bool ReadPixelsGLES(GfxDeviceGLES& device, GlesFramebufferState& framebuffer, ImageView& image, int x, int y, int width, int height,
                    int destinationX, int destinationY)
{
    const TextureFormat imageFormat = image.GetFormat();
    const int pixelBytes = ReadbackPixelBytes(imageFormat);
    // A rectangle that starts outside the image, or an image without pixels, would have GL write past
    // the image's memory: refused like an unreadable format, with the image untouched.
    if (pixelBytes == 0 || !image.HasData() || width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 ||
        destinationX >= image.GetWidth() || destinationY >= image.GetHeight())
        return false;

    GlesApi& api = framebuffer.GetApi();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint draw = api.GetBoundFramebuffer(0);
    const GLuint read = api.GetBoundFramebuffer(1);
    api.BindFramebuffer(1, draw);
    const GlesRenderSurface* source = static_cast<const GlesRenderSurface*>(framebuffer.GetCurrentSetup().color[0]);
    GlesRenderSurface* temporary = CreateResolveSurfaceGLES(device, framebuffer, source, nullptr);

    // GL's default of 4 would pad rows: five RGB24 pixels are 15 bytes and would take 16, shifting
    // each later row and running past the end.
    api.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    GLenum wantedFormat = 0, wantedType = 0;
    ReadbackTransfer(imageFormat, wantedFormat, wantedType);
    GLint implementationFormat = 0, implementationType = 0;
    // Asked only after a resolve may have changed slot 1, because the answer depends on the
    // framebuffer bound for reading.
    api.gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &implementationFormat);
    api.gl.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &implementationType);

    const GLenum readType = static_cast<GLenum>(implementationType);
    const bool differs = static_cast<GLenum>(implementationFormat) != wantedFormat || readType != wantedType ||
                         image.GetWidth() != width;
    // Two pairs are read directly although the driver's preferred type is not the image's: half
    // floats into an RGBAFloat image, and floats into an RGBAHalf image on desktop GL, which
    // converts while reading.
    const bool halfFloatAsIs = readType == caps.gles.halfFloatType && imageFormat == kTexFormatRGBAFloat;
    const bool floatOnDesktop = readType == GL_FLOAT && caps.gles.isDesktopLevel && imageFormat == kTexFormatRGBAHalf;
    // GL writes tightly packed rows: a rectangle that does not fit the image, or rows with padding, go
    // through the converter, which clips and honours the row pitch.
    const bool fits = destinationX + width <= image.GetWidth() &&
                      destinationY + height <= image.GetHeight() && (height == 1 || image.GetRowBytes() == width * pixelBytes);
    // A 100-pixel-wide, many-row read into an RGBA32 image 256 pixels wide goes this way: its rows
    // are 1024 bytes apart, while GL would write them 400 apart.
    if ((differs && !halfFloatAsIs && !floatOnDesktop) || !fits)
    {
        const bool floatRead = readType == GL_FLOAT || readType == caps.gles.halfFloatType;
        const bool floatImage = imageFormat == kTexFormatARGBFloat || imageFormat == kTexFormatRGBAHalf || imageFormat == kTexFormatRGBAFloat;
        // Float scratch is used only when both sides hold floats, which keeps values outside 0 to
        // 1; any other pair goes through 8 bits per channel.
        const TextureFormat scratchFormat = floatRead && floatImage ? kTexFormatRGBAFloat : kTexFormatRGBA32;
        GLenum scratchTransfer = 0, scratchType = 0;
        ReadbackTransfer(scratchFormat, scratchTransfer, scratchType);
        const int scratchBytes = ReadbackPixelBytes(scratchFormat);
        // Only the part that lands in the image is read.
        const int readWidth = std::min(width, image.GetWidth() - destinationX);
        // At least 1, since the start was checked to lie inside the image: 100 rows from
        // destinationY 200 in an image 256 high become 56.
        const int readHeight = std::min(height, image.GetHeight() - destinationY);
        // Widened before multiplying: 16384 x 16384 pixels of 16 bytes are 2^32 bytes, too many
        // for an int.
        std::vector<uint8_t> scratch(static_cast<size_t>(readWidth) * static_cast<size_t>(readHeight) * static_cast<size_t>(scratchBytes));
        api.gl.ReadPixels(x, y, readWidth, readHeight, scratchTransfer, scratchType, scratch.data());
        const ImageView from(readWidth, readHeight, readWidth * scratchBytes, scratchFormat, scratch.data());
        ConvertImagePixels(image.GetSubRect(destinationX, destinationY, readWidth, readHeight), from, 0);
    }
    else
    {
        uint8_t* at = image.GetData() + static_cast<ptrdiff_t>(destinationY) * image.GetRowBytes() +
                      static_cast<ptrdiff_t>(destinationX) * pixelBytes;
        api.gl.ReadPixels(x, y, width, height, wantedFormat, wantedType, at);
    }

    // The read slot is restored last, so it ends on the caller's framebuffer whatever the release
    // did to it.
    ReleaseResolveSurfaceGLES(framebuffer, draw, temporary);
    api.BindFramebuffer(1, read);
    return true;
}

// Needs the blit itself; the Apple multisample path that CanResolveGLES also accepts is not enough
// here. Without it the destination keeps its old contents.
void CopyDepthToTextureGLES(GlesFramebufferState& framebuffer, GlesRenderSurface& destination)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    GlesApi& api = framebuffer.GetApi();
    api.ResolveFramebuffer(api.GetBoundFramebuffer(0), framebuffer.GetDepthOnlyFramebuffer(&destination), destination.width,
                           destination.height, 1);
    // No bindings were saved above, so the framebuffer state is asked to bind its setup again in
    // place of what the resolve left bound.
    framebuffer.BindSetup(GlesFramebufferState::kSetupBound);
}
