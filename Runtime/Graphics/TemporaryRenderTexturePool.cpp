/*
 * Lends render textures and recycles them by moving instance IDs between two containers: the
 * m_InUse set while a texture is out, and a circular list of FreeNode entries while it waits.
 * GetTemporary searches the list first and produces a new object when nothing matches;
 * ReleaseTemporary moves the ID back with the current pass number as its stamp. AgeAndCleanup
 * advances that number and destroys entries that have waited too long. Nodes join at the tail, so
 * the list runs from oldest to newest. The camera-size callback is a separate global, so it
 * outlives any one pool.
 */
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"

#include <cstdio>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Memory/BlockAllocator.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
TemporaryRenderTexturePool* g_TemporaryRenderTexturePool = nullptr;
TemporaryTextureCameraSizeFunction g_CameraSize = nullptr;

constexpr uint32_t kTempPoolHideFlags = 61;
// Two 8-byte pointers plus two 4-byte integers. The node allocator is built with this size, so the
// constructor's static_assert stops the build if FreeNode changes without it.
constexpr uint32_t kTempPoolNodeBytes = 24;
constexpr uint32_t kTempPoolBlockBytes = 32768;

// value & (value - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. The test
// for value > 0 comes first because 0 would otherwise pass.
bool TempPoolIsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Gives null both for an ID that no longer resolves and for one that resolves to an object of
// another class.
RenderTexture* TempPoolResolve(int32_t instanceID) { return dynamic_cast<RenderTexture*>(ResolvePPtr(instanceID)); }

void TempPoolDestroy(int32_t instanceID)
{
    if (Object* object = ResolvePPtr(instanceID))
        DestroyObjectNow(object);
}
} // namespace

TemporaryRenderTexturePool::TemporaryRenderTexturePool()
{
    static_assert(sizeof(FreeNode) == kTempPoolNodeBytes, "free-list nodes are 24 bytes");
    // An empty list is the sentinel linked to itself, so linking and unlinking need no null
    // checks.
    m_FreeList.prev = m_FreeList.next = &m_FreeList;
    m_FreeList.stamp = m_FreeList.instanceID = 0;
}

// Defined here because the header only forward-declares BlockAllocator, which unique_ptr must see
// complete to delete. It destroys no textures; DestroyAll has to run before it.
TemporaryRenderTexturePool::~TemporaryRenderTexturePool() = default;

// Hands the node's memory back, so callers must read next and instanceID before calling. The
// allocator exists whenever a node does, since nodes come from nowhere else.
void TemporaryRenderTexturePool::RemoveNode(FreeNode* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    --m_FreeCount;
    m_NodeAllocator->Deallocate(node);
}

RenderTexture* TemporaryRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int format, int flags, int readWrite,
                                                       int antiAliasing)
{
    GfxDevice* device = GetGfxDevicePtr();
    const int preferredHDR = device != nullptr ? device->GetPreferredHDRRenderTextureFormat() : kRTFormatARGBHalf;
    if (format == kRTFormatDefaultHDR)
        format = preferredHDR;
    else if (format == kRTFormatDefault)
        format = device != nullptr ? device->GetPreferredRenderTextureFormat() : kRTFormatARGB32;
    const bool cubemap = (flags & kTempRTCubemap) != 0;
    const int dimension = cubemap ? 4 : 2;
    const bool wantsSRGB = readWrite == kRTReadWriteSRGB || (readWrite == kRTReadWriteDefault && GetActiveColorSpace() == 1);
    // The preferred HDR format is never marked sRGB, even when the caller names that format
    // directly or asks for sRGB explicitly.
    const bool sRGB = wantsSRGB && format != preferredHDR;
    const bool depthOption = (flags & kTempRTDepthOption) != 0;

    // A size below 1 takes the current camera's pixel rectangle: a negative side is the camera's
    // divided by its magnitude, any other side (even a valid one) the camera's own.
    if (width < 1 || height < 1)
    {
        int cameraWidth = 0, cameraHeight = 0;
        if (cubemap || g_CameraSize == nullptr || !g_CameraSize(cameraWidth, cameraHeight))
            return nullptr;
        // With a 1920x1080 camera, a request of -2 by 512 gives 960 by 1080. The 64-bit negation
        // keeps the most negative int from overflowing.
        const auto side = [](int request, int camera) {
            return request < 0 ? static_cast<int>(int64_t(camera) / -int64_t(request)) : camera;
        };
        // A camera smaller than the divisor gives a side of 0, which the texture's post-load makes 1.
        width = side(width, cameraWidth);
        height = side(height, cameraHeight);
    }
    if (cubemap && (width != height || !TempPoolIsPowerOfTwo(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    // Starts at the oldest entry and takes the first exact match. Entries whose texture is gone
    // are passed over here and leave the list through ageing.
    for (FreeNode* node = m_FreeList.next; node != &m_FreeList; node = node->next)
    {
        RenderTexture* texture = TempPoolResolve(node->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != format ||
            texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != sRGB || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetDepthOption() != depthOption || texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        // The ID is copied into the set before RemoveNode frees the node it is read from.
        m_InUse.insert(node->instanceID);
        RemoveNode(node);
        // The previous borrower may have changed the sampler. The fields are written directly,
        // past the setters, so ApplySamplerSettings must follow to reach the device.
        GLTextureSettings& settings = texture->GetSettings();
        settings.Reset();
        settings.m_WrapMode = 1;
        settings.m_Aniso = 0;
        texture->ApplySamplerSettings();
        const bool scriptRequest = (flags & kTempRTScriptRequest) != 0;
        texture->SetScriptMade(scriptRequest);
        if (scriptRequest)
            texture->DiscardContents(true, true);
        return texture;
    }

    auto* texture = static_cast<RenderTexture*>(ProduceObject(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // Counts successful creations and never goes down, so it also numbers the names: the first
    // texture may be "TempBuffer 1 256x128".
    ++m_CreatedCount;
    texture->ResetToDefaults();
    texture->SetHideFlags(kTempPoolHideFlags);
    char name[64];
    std::snprintf(name, sizeof(name), "TempBuffer %d %ix%i", m_CreatedCount, width, height);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthOption(depthOption);
    // Runs after the setters because post-load works on the values they stored, such as raising a
    // side of 0 to 1.
    texture->PostLoad(kPostLoadCreated);
    m_InUse.insert(texture->GetInstanceID());
    return texture;
}

RenderTexture* TemporaryRenderTexturePool::GetTemporaryForScript(int width, int height, int depthBits, int format, int readWrite,
                                                                int antiAliasing)
{
    // The script flag is the sole flag passed, so scripts cannot ask for a cube map or the depth
    // option here.
    return GetTemporary(width, height, DepthBufferFormatFromBits(depthBits), format, kTempRTScriptRequest, readWrite, antiAliasing);
}

void TemporaryRenderTexturePool::ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t instanceID = texture->GetInstanceID();
    // Membership in m_InUse is the ownership test. It also stops a second release from listing one
    // texture twice, which would let two requests share it.
    auto found = m_InUse.find(instanceID);
    if (found == m_InUse.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", instanceID);
        return;
    }
    m_InUse.erase(found);
    if (m_NodeAllocator == nullptr)
        m_NodeAllocator = std::make_unique<BlockAllocator>("mempoolalloc", kTempPoolNodeBytes, kTempPoolBlockBytes, kMemTexture, 8);
    auto* node = static_cast<FreeNode*>(m_NodeAllocator->Allocate());
    if (node == nullptr)
    {
        // Without a node the texture cannot wait for reuse; it goes now rather than leak.
        TempPoolDestroy(instanceID);
        return;
    }
    // The stamp is the current pass number, and linking before the sentinel puts the node at the
    // tail, behind all older ones.
    node->stamp = m_FrameCounter;
    node->instanceID = instanceID;
    node->next = &m_FreeList;
    node->prev = m_FreeList.prev;
    m_FreeList.prev->next = node;
    m_FreeList.prev = node;
    ++m_FreeCount;
}

// With maxAge 2, a texture released at pass 10 survives passes 11 and 12 (ages 1 and 2) and is
// destroyed at pass 13. Textures still handed out do not age.
void TemporaryRenderTexturePool::AgeAndCleanup(int maxAge)
{
    ++m_FrameCounter;
    for (FreeNode* node = m_FreeList.next; node != &m_FreeList;)
    {
        // Read now, because RemoveNode may free the node before the loop advances.
        FreeNode* next = node->next;
        // Computed in 64 bits so the difference of two 32-bit counters cannot overflow. A stamp
        // ahead of the counter gives a negative age and counts as expired.
        const int64_t age = int64_t(m_FrameCounter) - int64_t(node->stamp);
        if (age > maxAge || age < 0)
        {
            const int32_t instanceID = node->instanceID;
            RemoveNode(node);
            TempPoolDestroy(instanceID);
        }
        node = next;
    }
}

void TemporaryRenderTexturePool::DestroyAll()
{
    // The set is emptied before anything is destroyed, so the loop walks a private copy that no
    // pool call can change.
    const std::set<int32_t> inUse = std::move(m_InUse);
    m_InUse.clear();
    for (int32_t instanceID : inUse)
        TempPoolDestroy(instanceID);
    while (m_FreeList.next != &m_FreeList)
    {
        const int32_t instanceID = m_FreeList.next->instanceID;
        RemoveNode(m_FreeList.next);
        TempPoolDestroy(instanceID);
    }
}

TemporaryRenderTexturePool* GetTemporaryRenderTexturePool() { return g_TemporaryRenderTexturePool; }

void CreateTemporaryRenderTexturePool()
{
    if (g_TemporaryRenderTexturePool == nullptr)
        g_TemporaryRenderTexturePool = new TemporaryRenderTexturePool();
}

void DestroyTemporaryRenderTexturePool()
{
    if (g_TemporaryRenderTexturePool == nullptr)
        return;
    // Must precede the delete, since the pool's destructor leaves the textures alive.
    g_TemporaryRenderTexturePool->DestroyAll();
    delete g_TemporaryRenderTexturePool;
    g_TemporaryRenderTexturePool = nullptr;
}

void SetTemporaryTextureCameraSize(TemporaryTextureCameraSizeFunction function) { g_CameraSize = function; }

TemporaryTextureCameraSizeFunction GetTemporaryTextureCameraSize() { return g_CameraSize; }
