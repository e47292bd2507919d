#pragma once
#include <cstdint>
#include <memory>
#include <set>

class BlockAllocator;
class RenderTexture;

// Request flags of GetTemporary.
enum TemporaryRenderTextureFlags : int32_t
{
    kTempRTCubemap = 1 << 0,      // a cube map instead of a 2D texture
    kTempRTScriptRequest = 1 << 1, // a script's request: contents discarded on reuse, marked script-made
    kTempRTDepthOption = 1 << 2,
};

// Hands out render textures for a few passes and takes them back: a request reuses the oldest given-
// back texture that matches it exactly, and textures nobody asked for again for longer than an age
// limit are destroyed. The pool holds its textures by instance ID only, so a texture destroyed
// elsewhere simply drops out. Main thread only.
class TemporaryRenderTexturePool
{
public:
    TemporaryRenderTexturePool();
    ~TemporaryRenderTexturePool();
    TemporaryRenderTexturePool(const TemporaryRenderTexturePool&) = delete;
    TemporaryRenderTexturePool& operator=(const TemporaryRenderTexturePool&) = delete;

    // A width or height below 1 takes both sides from the current camera's pixel rectangle: a
    // negative side becomes the camera's divided by its magnitude (-2: half), any other the camera's.
    // Null for a cube map that is not square with power-of-two sides, an anti-aliasing value other
    // than 1, 2, 4 or 8, or a size below 1 without a current camera (or for a cube map). A new
    // texture has no surfaces until it is first made active or created.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int format, int flags, int readWrite, int antiAliasing);
    // The script form: the depth buffer in bits, always a script request.
    RenderTexture* GetTemporaryForScript(int width, int height, int depthBits, int format, int readWrite, int antiAliasing);
    // The texture waits for reuse with its surfaces and contents. A texture the pool did not hand
    // out (or already took back) is reported and left alone.
    void ReleaseTemporary(RenderTexture* texture);
    // One ageing pass: given-back textures older than maxAge passes are destroyed.
    void AgeAndCleanup(int maxAge);
    // Destroys every texture of the pool, handed out or given back.
    void DestroyAll();

    size_t GetFreeCount() const { return size_t(m_FreeCount); }
    size_t GetInUseCount() const { return m_InUse.size(); }
    int GetCreatedCount() const { return m_CreatedCount; }

private:
    struct FreeNode
    {
        FreeNode* prev;
        FreeNode* next;
        int32_t stamp;
        int32_t instanceID;
    };
    void RemoveNode(FreeNode* node);

    FreeNode m_FreeList; // sentinel: next is the oldest
    uint64_t m_FreeCount = 0;
    std::set<int32_t> m_InUse;
    int32_t m_CreatedCount = 0;
    int32_t m_FrameCounter = 0;
    std::unique_ptr<BlockAllocator> m_NodeAllocator;
};

// The current camera's rounded pixel size, for requests with a side below 1; false without a
// current camera. The camera area installs it with its hooks (the pool lies below the cameras).
using TemporaryTextureCameraSizeFunction = bool (*)(int& width, int& height);
void SetTemporaryTextureCameraSize(TemporaryTextureCameraSizeFunction function);
TemporaryTextureCameraSizeFunction GetTemporaryTextureCameraSize();

// The engine's pool: null until CreateTemporaryRenderTexturePool and after its destruction.
TemporaryRenderTexturePool* GetTemporaryRenderTexturePool();
void CreateTemporaryRenderTexturePool();
// Destroys every pooled texture, then the pool.
void DestroyTemporaryRenderTexturePool();
