/*
 * Turns a decoded frame's bytes into a pixel buffer and that buffer into a texture the renderer
 * can sample. The sampling state passes from call to call: init makes the cache, each sample
 * replaces the held picture and texture, and release drops all three. A returned handle is
 * borrowed from the held texture, so it lasts no longer than the next sample or release.
 */
#include "Classes/Quarn/VideoSampling.h"

#include <cstring>

#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Platform/Video/MediaFile.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#define QUARN_SAMPLING_CHECK_GL() CheckGLError(__FILE__, __LINE__)

SampleBuffer* SampleBuffer::FromFrame(MediaFrame& frame)
{
    const size_t width = frame.width > 0 ? static_cast<size_t>(frame.width) : 0;
    const size_t height = frame.height > 0 ? static_cast<size_t>(frame.height) : 0;
    // Negative sizes count as 0. The bytes must be tightly packed at four per pixel: 640 x 360
    // needs exactly 921600, which keeps the copy below within the frame's data.
    if (frame.pixels.size() != width * height * 4)
        return nullptr;
    PixelBuffer* buffer = CreatePixelBuffer(width, height);
    if (buffer == nullptr)
        return nullptr;
    std::memcpy(buffer->baseAddress(), frame.pixels.data(), frame.pixels.size());
    // The sample takes over the new buffer's reference and releases it in its destructor.
    return new SampleBuffer(buffer, frame.presentationTime);
}

void VideoSamplingInit(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = nullptr;
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer = nullptr;
    sampling->cvTextureCache = CreateTextureCache();
}

void VideoSamplingRelease(CMVideoSampling* sampling)
{
    CFRelease(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    CFRelease(sampling->cvTextureCacheTexture);
    sampling->cvTextureCacheTexture = nullptr;
    CFRelease(sampling->cvTextureCache);
    sampling->cvTextureCache = nullptr;
}

uintptr_t VideoSamplingSample(CMVideoSampling* sampling, SampleBuffer* buffer, size_t* width, size_t* height)
{
    CFRelease(sampling->cvImageBuffer);
    sampling->cvImageBuffer = buffer != nullptr ? buffer->imageBuffer() : nullptr;
    CFRetain(sampling->cvImageBuffer);
    const size_t w = sampling->cvImageBuffer != nullptr ? sampling->cvImageBuffer->width() : 0;
    const size_t h = sampling->cvImageBuffer != nullptr ? sampling->cvImageBuffer->height() : 0;
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    // The old texture goes before the upload, so after a failed one the last texture is 0, not the
    // previous picture.
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        CFRelease(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushTextureCache(sampling->cvTextureCache);
    }
    sampling->cvTextureCacheTexture = CreateTextureFromPixelBuffer(sampling->cvTextureCache, sampling->cvImageBuffer, w, h);
    const uintptr_t handle = sampling->cvTextureCacheTexture != nullptr ? GetTextureFromCacheTexture(sampling->cvTextureCacheTexture) : 0;
    const int api = QuarnSelectedRenderingAPI();
    GlesApi* gles = GetCurrentGlesApi();
    if ((api == apiOpenGLES2 || api == apiOpenGLES3) && gles != nullptr && handle != 0)
    {
        const auto name = static_cast<GLuint>(handle);
        gles->gl.BindTexture(GL_TEXTURE_2D, name);
        QUARN_SAMPLING_CHECK_GL();
        gles->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        QUARN_SAMPLING_CHECK_GL();
        // The default minifying filter expects mipmaps; with this single level, sampling needs a
        // filter without them.
        gles->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        QUARN_SAMPLING_CHECK_GL();
        // OpenGL ES 2 requires edge clamping for sizes that aren't powers of two, such as 1280 x
        // 720.
        gles->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        QUARN_SAMPLING_CHECK_GL();
        gles->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        QUARN_SAMPLING_CHECK_GL();
        gles->gl.BindTexture(GL_TEXTURE_2D, 0);
        QUARN_SAMPLING_CHECK_GL();
        // The binds above went straight to GL, so the wrapper is told about both names.
        gles->ForgetTexture(name);
        gles->ForgetTexture(0);
    }
    return handle;
}

uintptr_t VideoSamplingLastTexture(CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture != nullptr ? GetTextureFromCacheTexture(sampling->cvTextureCacheTexture) : 0;
}
