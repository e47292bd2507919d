#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxDevice;
class VertexBuffer;
class IndexBuffer;

// The dynamic VBO of both device back ends, on the device's own vertex and index buffers.
class GenericDynamicVBO : public DynamicVBO
{
public:
    enum BufferMode : uint32_t
    {
        kModeRespecify = 1, // the buffer is made again whenever a chunk needs another size
        kModeRing = 2,      // chunks are appended until the buffer is full, then writing restarts at 0
        kModeRespecifyAlt = 4,
        // Any other mode grows the buffers to powers of two and never shrinks them.
    };

    GenericDynamicVBO(GfxDevice& device, uint32_t bufferMode, uint32_t initialVertexBytes, uint32_t initialIndexBytes);
    ~GenericDynamicVBO() override;
    GenericDynamicVBO(const GenericDynamicVBO&) = delete;
    GenericDynamicVBO& operator=(const GenericDynamicVBO&) = delete;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t verticesWritten, uint32_t indicesWritten) override;
    void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) override;

    uint32_t GetBufferMode() const { return m_BufferMode; }
    VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    uint32_t GetVertexWriteOffset() const { return m_VertexWriteOffset; }
    uint32_t GetChunkVertexStart() const { return m_ChunkVertexStart; }
    uint32_t GetChunkIndexStart() const { return m_ChunkIndexStart; }
    bool IsChunkOpen() const { return m_ChunkOpen; }

private:
    bool SizeVertexBuffer(uint32_t bytes);
    bool SizeIndexBuffer(uint32_t bytes);
    bool Reserve(uint32_t vertexBytes, uint32_t stride, uint32_t indexBytes);
    bool ReserveIndices(uint32_t indexBytes);
    void ExpandQuads();
    void AdvanceIndices(uint32_t indicesWritten);

    GfxDevice& m_Device;
    uint32_t m_BufferMode;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_IndexBuffer = nullptr;
    uint32_t m_VertexWriteOffset = 0;
    uint32_t m_ChunkVertexStart = 0;
    uint32_t m_IndexWriteOffset = 0;
    uint32_t m_ChunkIndexStart = 0;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    int32_t m_Topology = 0;
    bool m_ChunkHasIndices = false;
    bool m_ChunkOpen = false;
    bool m_ExpandingQuads = false;
    dynamic_array<uint16_t> m_QuadIndices;
};

// Installs the maker and deleter the graphics device uses for its shared dynamic VBO, and the
// vertex kernels of its batch operations. Runs at
// start-up; callable again (tests, devices made before start-up).
void InstallDynamicVBOHooks();
