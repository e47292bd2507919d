/*
 * Turns BGRA pixels in CPU memory into textures of the selected rendering API. A cache records the
 * OpenGL ES context or the Metal device once, and each texture made from it copies the pixels, so
 * later changes to the buffer do not show in the texture. Every object starts with one reference
 * and is deleted by the release that takes the count to zero. The selected API is asked for again
 * in each call, so it must stay the same from creating the cache to reading its textures.
 */
#include "Classes/Quarn/TextureCache.h"

#include <memory>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/RenderingApiChoice.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
// Shared by all caches; it affects uploads made after it is set, not textures that already exist.
bool g_TextureCacheSwizzleForced = false;

bool TextureCacheIsMetal() { return QuarnSelectedRenderingAPI() == apiMetal; }
} // namespace

// The count is a plain int, so retains and releases of one object must not run on two threads at
// once.
void CFRetain(TextureCacheObject* object)
{
    if (object != nullptr)
        ++object->m_RetainCount;
}

void CFRelease(TextureCacheObject* object)
{
    // A new object has count 1. After one retain it is 2, so the first release leaves 1 and the
    // second deletes it.
    if (object != nullptr && --object->m_RetainCount == 0)
        delete object;
}

// Holds one of the two handles, by the API selected when it was made; the other stays null.
class TextureCache final : public TextureCacheObject
{
public:
    void* glContext = nullptr;
    std::shared_ptr<MetalDevice> metalDevice;
    uint64_t flushes = 0;
};

// Owns one texture. A GL name is deleted by the destructor, while a Metal texture goes with its
// shared pointer.
class CacheTexture final : public TextureCacheObject
{
public:
    ~CacheTexture() override
    {
        // Covers Metal textures and any object that never got a GL name.
        if (glName == 0)
            return;
        // The name belongs to the cache's context; without the API (shut down) it went with it.
        if (GlesApi* api = GetCurrentGlesApi())
        {
            // The last release may come while another context is current, and a GL name means
            // something only in its own context or one that shares with it.
            ContextScope scope(glContext);
            // GL may hand a deleted name out again, so the device must not go on believing that
            // the old texture is bound under it.
            api->ForgetTexture(glName);
            api->gl.DeleteTextures(1, &glName);
        }
    }

    void* glContext = nullptr;
    GLuint glName = 0;
    std::shared_ptr<MetalTexture> metalTexture;
};

void CFRelease(TextureCache* cache) { CFRelease(static_cast<TextureCacheObject*>(cache)); }
void CFRelease(CacheTexture* texture) { CFRelease(static_cast<TextureCacheObject*>(texture)); }

TextureCache* CreateTextureCache()
{
    auto* cache = new TextureCache();
    if (TextureCacheIsMetal())
        cache->metalDevice = GetMetalDevice();
    else if (GetCurrentGlesApi() != nullptr)
        cache->glContext = MainDisplayContextGLES();
    if (cache->metalDevice == nullptr && cache->glContext == nullptr)
    {
        LogPrintf("Error at CVOpenGLESTextureCacheCreate: %d\n", kTextureCacheErrorInvalidArgument);
        // The count is 1 here, so this deletes the half-made cache.
        CFRelease(cache);
        return nullptr;
    }
    return cache;
}

void FlushTextureCache(TextureCache* cache)
{
    // Only counts the call: no texture is freed and no memory is given back.
    if (cache != nullptr)
        ++cache->flushes;
}

PixelBuffer* CreatePixelBuffer(size_t width, size_t height)
{
    // The limit also bounds the allocation: 8192 x 8192 x 4 bytes is 256 MB.
    if (width == 0 || height == 0 || width > 8192 || height > 8192)
        return nullptr;
    return new PixelBuffer(width, height);
}

bool TextureCacheUploadsBGRA()
{
    GlesApi* api = GetCurrentGlesApi();
    return !g_TextureCacheSwizzleForced && api != nullptr && api->HasExtension("GL_EXT_texture_format_BGRA8888");
}

void SetTextureCacheSwizzleForced(bool forced) { g_TextureCacheSwizzleForced = forced; }

CacheTexture* CreateTextureFromPixelBuffer(TextureCache* cache, PixelBuffer* buffer, size_t width, size_t height)
{
    // The texture may be smaller than the buffer and then takes its top left part. Null arguments
    // are turned away here too, so callers can pass on a failed buffer unchecked.
    const bool fits = cache != nullptr && buffer != nullptr && width > 0 && height > 0 && width <= buffer->width() &&
                      height <= buffer->height();
    GlesApi* api = fits && !TextureCacheIsMetal() ? GetCurrentGlesApi() : nullptr;
    if (!fits || (TextureCacheIsMetal() ? cache->metalDevice == nullptr : api == nullptr || cache->glContext == nullptr))
    {
        LogPrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kTextureCacheErrorInvalidArgument);
        return nullptr;
    }
    auto* texture = new CacheTexture();
    if (TextureCacheIsMetal())
    {
        MetalTextureDescriptor descriptor;
        descriptor.pixelFormat = kMtlPixelFormatBGRA8Unorm;
        descriptor.width = width;
        descriptor.height = height;
        texture->metalTexture = cache->metalDevice->newTextureWithDescriptor(descriptor);
        // The stride is the buffer's, not the texture's, so a narrower texture still finds the
        // start of each row.
        texture->metalTexture->replaceRegion(0, 0, width, height, 0, buffer->baseAddress(), buffer->bytesPerRow());
        return texture;
    }
    ContextScope scope(cache->glContext);
    texture->glContext = cache->glContext;
    // Errors left by earlier calls are not this upload's.
    for (int i = 0; i < 16 && api->gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
    // The caller's binding is saved here and put back after the upload, because the device draws
    // with the same context.
    GLint previous = 0;
    api->gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    api->gl.GenTextures(1, &texture->glName);
    api->gl.BindTexture(GL_TEXTURE_2D, texture->glName);
    // Rows are whole 4-byte pixels, so this alignment adds no padding whatever the width.
    api->gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const auto glWidth = static_cast<GLsizei>(width);
    const auto glHeight = static_cast<GLsizei>(height);
    const size_t rowBytes = width * 4;
    // The direct upload has no stride, so the rows must be packed. A 320 wide texture from a 640
    // wide buffer has 1280 bytes against 2560 and takes the copying path, even where BGRA is
    // supported.
    if (TextureCacheUploadsBGRA() && rowBytes == buffer->bytesPerRow())
    {
        // The format extension refuses GL_RGBA storage for GL_BGRA_EXT data (an invalid operation that
        // leaves the texture empty): the storage takes the data's BGRA format.
        api->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, glWidth, glHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                           buffer->baseAddress());
    }
    else
    {
        std::vector<uint8_t> rgba(rowBytes * height);
        for (size_t y = 0; y < height; ++y)
        {
            const uint8_t* source = buffer->baseAddress() + y * buffer->bytesPerRow();
            uint8_t* target = rgba.data() + y * rowBytes;
            for (size_t x = 0; x < width; ++x)
            {
                // Red and blue change places: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
                target[x * 4 + 0] = source[x * 4 + 2];
                target[x * 4 + 1] = source[x * 4 + 1];
                target[x * 4 + 2] = source[x * 4 + 0];
                target[x * 4 + 3] = source[x * 4 + 3];
            }
        }
        api->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, glWidth, glHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    api->gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // The device's binding cache saw none of this.
    api->ForgetTexture(texture->glName);
    api->ForgetTexture(static_cast<GLuint>(previous));
    // Catches a failure in any GL call since the errors were cleared. The release then deletes the
    // GL name along with the object.
    if (api->gl.GetError() != GL_NO_ERROR)
    {
        LogPrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kTextureCacheErrorInvalidArgument);
        CFRelease(texture);
        return nullptr;
    }
    return texture;
}

CacheTexture* CreatePixelBufferTexture(TextureCache* cache, size_t width, size_t height, PixelBuffer** outBuffer)
{
    PixelBuffer* buffer = CreatePixelBuffer(width, height);
    if (outBuffer != nullptr)
        *outBuffer = buffer;
    // A refused size gives a null buffer, which the upload reports and answers with null. If the
    // buffer was made but the upload failed, the caller still gets the buffer and must release it.
    return CreateTextureFromPixelBuffer(cache, buffer, width, height);
}

uint32_t GetGLTextureFromCVTextureCache(CacheTexture* texture)
{
    if (TextureCacheIsMetal())
    {
        RaiseQuarnAssertion("QuarnSelectedRenderingAPI() != apiMetal");
        return 0;
    }
    // GL never uses 0 as a texture name, so it can stand for no texture.
    return texture != nullptr ? texture->glName : 0;
}

MetalTexture* GetMetalTextureFromCVTextureCache(CacheTexture* texture)
{
    if (!TextureCacheIsMetal())
    {
        RaiseQuarnAssertion("QuarnSelectedRenderingAPI() == apiMetal");
        return nullptr;
    }
    return texture != nullptr ? texture->metalTexture.get() : nullptr;
}

uintptr_t GetTextureFromCacheTexture(CacheTexture* texture)
{
    // The value is a pointer with Metal and a small number with OpenGL ES, so callers must know
    // the API before using it.
    if (TextureCacheIsMetal())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return static_cast<uintptr_t>(GetGLTextureFromCVTextureCache(texture));
}
