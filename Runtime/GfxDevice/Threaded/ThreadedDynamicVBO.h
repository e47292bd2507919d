#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

// The client's shared dynamic VBO: chunks are written into temporary memory and sent through the
// command stream (always streamed), and the render thread copies them into the API device's own
// shared dynamic VBO and draws them there. While the client calls the API device directly every
// operation goes to the executing device's VBO.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}
    ~ThreadedDynamicVBO() override = default;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t verticesWritten, uint32_t indicesWritten) override;
    void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) override;

    bool IsReadyToDraw() const { return m_ReadyToDraw; }

private:
    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    uint32_t m_Stride = 0;
    int32_t m_Topology = 0;
    bool m_ReadyToDraw = false;
};
