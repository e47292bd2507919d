#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxDeviceClient;

// The client's shared dynamic VBO: chunks are written into temporary memory and sent through the
// command stream (always streamed), and the render thread copies them into the API device's own
// shared dynamic VBO and draws them there. While the client calls the API device directly every
// operation goes to the executing device's VBO. A chunk's scratch is temporary memory ("TempAlloc")
// of the client's thread, from GetChunk to ReleaseChunk.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client), m_Vertices(kMemTempAlloc), m_Indices(kMemTempAlloc) {}
    ~ThreadedDynamicVBO() override = default;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t verticesWritten, uint32_t indicesWritten) override;
    void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) override;

    bool IsReadyToDraw() const { return m_ReadyToDraw; }

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Vertices;
    dynamic_array<uint16_t> m_Indices;
    uint32_t m_Stride = 0;
    int32_t m_Topology = 0;
    bool m_ReadyToDraw = false;
};
