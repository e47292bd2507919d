#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The pixel-buffer texture cache: CPU pixel buffers in 32-bit BGRA turned into textures of the
// selected rendering API, an OpenGL ES texture name or a Metal texture. The objects are reference
// counted; whoever creates or retains one releases it with CFRelease. Main thread.

// The reference-counted head of every object of the cache layer.
class TextureCacheObject
{
public:
    TextureCacheObject() = default;
    TextureCacheObject(const TextureCacheObject&) = delete;
    TextureCacheObject& operator=(const TextureCacheObject&) = delete;
    int retainCount() const { return m_RetainCount; }

protected:
    virtual ~TextureCacheObject() = default;

private:
    friend void CFRetain(TextureCacheObject* object);
    friend void CFRelease(TextureCacheObject* object);
    int m_RetainCount = 1;
};
// Null is ignored by both.
void CFRetain(TextureCacheObject* object);
void CFRelease(TextureCacheObject* object);

// CPU memory of width x height pixels, 'BGRA', rows from the top.
class PixelBuffer final : public TextureCacheObject
{
public:
    PixelBuffer(size_t width, size_t height) : m_Width(width), m_Height(height), m_Bytes(width * height * 4) {}
    size_t width() const { return m_Width; }
    size_t height() const { return m_Height; }
    size_t bytesPerRow() const { return m_Width * 4; }
    uint32_t pixelFormat() const { return 1111970369u; } // 'BGRA'
    uint8_t* baseAddress() { return m_Bytes.data(); }
    const uint8_t* baseAddress() const { return m_Bytes.data(); }

private:
    size_t m_Width;
    size_t m_Height;
    std::vector<uint8_t> m_Bytes;
};

class TextureCache;
class CacheTexture;

// The cache and its textures are declared only: their releases are overloads of their own.
void CFRelease(TextureCache* cache);
void CFRelease(CacheTexture* texture);

// Status of a failed creation (the cache layer's "invalid argument").
constexpr int32_t kTextureCacheErrorInvalidArgument = -6661;

// A cache for the selected API: OpenGL ES over the main display's context, Metal over the device
// chosen at start-up. Null after printing "Error at CVOpenGLESTextureCacheCreate: %d" with the
// status (the same words for both APIs).
TextureCache* CreateTextureCache();
void FlushTextureCache(TextureCache* cache);
// Null when the size is 0 or over the largest frame side.
PixelBuffer* CreatePixelBuffer(size_t width, size_t height);
// Uploads the buffer: OpenGL ES as GL_BGRA_EXT where the context has the BGRA8888 format, swizzled to
// RGBA otherwise; Metal into a BGRA8Unorm texture. Null after printing
// "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d" with the status.
CacheTexture* CreateTextureFromPixelBuffer(TextureCache* cache, PixelBuffer* buffer, size_t width, size_t height);
CacheTexture* CreatePixelBufferTexture(TextureCache* cache, size_t width, size_t height, PixelBuffer** outBuffer);
// The texture of a cache texture; each asks for its API (an assertion otherwise) and answers 0 then.
uint32_t GetGLTextureFromCVTextureCache(CacheTexture* texture);
class MetalTexture;
MetalTexture* GetMetalTextureFromCVTextureCache(CacheTexture* texture);
// By API: the Metal texture's address, or the GL name.
uintptr_t GetTextureFromCacheTexture(CacheTexture* texture);

// Whether OpenGL ES uploads go out as GL_BGRA_EXT (the context has the format). Tests can make the
// upload take the swizzled path on a context that has it.
bool TextureCacheUploadsBGRA();
void SetTextureCacheSwizzleForced(bool forced);
