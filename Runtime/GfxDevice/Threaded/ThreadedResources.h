#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

// The recording client's stand-ins for objects of the graphics API. The client hands one out at
// once and names it in the command that makes the real object; the render thread stores the real
// object into it when it executes that command, and every later command naming the stand-in finds
// it there. The client reads the real object itself only while it calls the API device directly.

// State objects: the description the caller gave (at the start, as the API device's creation reads
// it) and the API device's state object.
struct ClientBlendState : DeviceBlendState
{
    DeviceBlendState* real = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    DeviceDepthState* real = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    DeviceStencilState* real = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    DeviceRasterState* real = nullptr;
};

// The buffer, pose-buffer and declaration stand-ins live under memory label "GfxThread", 16-byte
// aligned, and are freed under it by whichever thread retires them.
struct GfxThreadAllocated
{
    static void* operator new(size_t size);
    static void operator delete(void* memory) noexcept;
};

// Buffers keep the caller's temporary copy between begin-write and end-write. The GfxBuffer part
// holds what the client last asked for; the render thread checks writes against the real buffer.
class ThreadedVertexBuffer : public VertexBuffer, public GfxThreadAllocated
{
public:
    uint8_t* writeBuffer = nullptr;
    uint64_t writeOffset = 0;
    uint64_t writeSize = 0;
    VertexBuffer* real = nullptr;
};

class ThreadedIndexBuffer : public IndexBuffer, public GfxThreadAllocated
{
public:
    uint8_t* writeBuffer = nullptr;
    uint64_t writeOffset = 0;
    uint64_t writeSize = 0;
    IndexBuffer* real = nullptr;
};

class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer, public GfxThreadAllocated
{
public:
    int32_t boneCount = 0;
    GPUSkinPoseBuffer* real = nullptr;
};

class ThreadedVertexDeclaration : public VertexDeclaration, public GfxThreadAllocated
{
public:
    VertexDeclaration* real = nullptr;
    bool created = false;
};

// The client's declarations, one per layout, kept until the client goes.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};

// What the client knows of a surface contents between binds.
enum SurfaceContentsState : int32_t
{
    kSurfaceContentsNone = 0,    // nothing worth keeping (new, or discarded)
    kSurfaceContentsCleared = 1,
    kSurfaceContentsDrawn = 2,
    kSurfaceContentsKept = 3,    // had contents when it stopped being a bound target
};

// A render surface of the client: the creation arguments in the base fields, and the API device's
// surface. Surfaces without a real one (the display stand-ins) bind the API device's display
// target of their kind.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real = nullptr;
    int32_t format = 0;
    int32_t fourthValue = 0;
    int32_t fifthValue = 0;
    int32_t contentsState = kSurfaceContentsNone;
};

// Compute programs and constant buffers of the client.
struct ClientComputeProgram
{
    ComputeProgramHandle* real = nullptr;
};
struct ClientConstantBuffer
{
    ComputeBufferID real = 0;
    int32_t size = 0;
};

// Fixed-function texture stages as the client keeps them: a copy of the stage records and the API
// device's block.
class TextureCombinerBlock : public TextureCombiners
{
public:
    TextureCombinerBlock(int stageCount, const TextureCombinerStage* stages);
    ~TextureCombinerBlock() override;
    TextureCombinerBlock(const TextureCombinerBlock&) = delete;
    TextureCombinerBlock& operator=(const TextureCombinerBlock&) = delete;

    TextureCombiners* real = nullptr;
    TextureCombinerStage* stages = nullptr;
};

// The API device's object a stand-in holds (null for a null stand-in or one not made yet).
inline VertexBuffer* RealOf(VertexBuffer* buffer) { return buffer != nullptr ? static_cast<ThreadedVertexBuffer*>(buffer)->real : nullptr; }
inline IndexBuffer* RealOf(IndexBuffer* buffer) { return buffer != nullptr ? static_cast<ThreadedIndexBuffer*>(buffer)->real : nullptr; }
inline RenderSurfaceBase* RealOf(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientRenderSurface*>(surface)->real : nullptr;
}
inline GPUSkinPoseBuffer* RealOf(GPUSkinPoseBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(buffer)->real : nullptr;
}
inline VertexDeclaration* RealOf(VertexDeclaration* declaration)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->real : nullptr;
}
inline ComputeProgramHandle* RealOf(ComputeProgramHandle* program)
{
    return program != nullptr ? reinterpret_cast<ClientComputeProgram*>(program)->real : nullptr;
}

// Stream items are whole multiples of 4 bytes.
constexpr uint32_t GfxStreamSpanOf(size_t bytes) { return static_cast<uint32_t>((bytes + 3u) & ~size_t(3)); }
