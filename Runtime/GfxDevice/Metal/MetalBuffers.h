#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class MetalBuffer;
class MetalRenderCommandEncoder;

// A vertex or index buffer of the Metal device: shared storage the CPU writes straight into.
template <class Base>
class BufferMetalImpl : public Base
{
public:
    // Counted under the graphics-device memory label, 16-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    void RenewStorage() override;
    std::shared_ptr<MetalBuffer> buffer;
};
using VertexBufferMetal = BufferMetalImpl<VertexBuffer>;
using IndexBufferMetal = BufferMetalImpl<IndexBuffer>;

std::shared_ptr<MetalBuffer> MetalNewBuffer(const void* bytes, size_t length);
void* MetalBufferContents(const std::shared_ptr<MetalBuffer>& buffer, size_t offset);
// Rewrites the buffer in place when its length fits and recreate is false, else makes a new one.
std::shared_ptr<MetalBuffer> MetalUpdateBufferStorage(std::shared_ptr<MetalBuffer> buffer, bool recreate, const void* bytes,
                                                      size_t length, size_t* outSize);

// The ring of four 512 KB constant buffers every draw takes a 64-byte aligned block of constants from.
// A buffer the GPU may still read is replaced, never waited for.
class MetalConstantRing
{
public:
    static constexpr int32_t kBufferSize = 524288;
    static constexpr int32_t kAlignment = 64;
    static constexpr int kBufferCount = 4;

    void StartFrame();
    void NextBuffer();
    void BeginBlock();
    void AddStage(int stage, int32_t size);
    void EndBlock();
    void CarryBlockForward();
    void BindStage(int stage, MetalRenderCommandEncoder& encoder) const;
    // Where a stage's constants of the block being assembled start.
    uint8_t* StageConstants(int stage) const;
    void Release();

    int32_t used = 0;
    int32_t stageOffset[6] = {};
    int32_t blockSize = 0;
    std::shared_ptr<MetalBuffer> buffers[kBufferCount];
    uint8_t* contents = nullptr;
    int current = 0;
    int32_t lastFrame[kBufferCount] = {};
};

// One 32-bit word per channel: stream (bits 0-7), byte offset (8-15), format (16-23), dimension (24-31).
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    // Counted under the graphics-device memory label, 16-byte aligned.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    uint32_t channels[kShaderChannelCount] = {};
};
uint32_t PackMetalChannel(const VertexChannelLayout& channel);

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyDeclaration(VertexDeclaration* declaration) override;
};
