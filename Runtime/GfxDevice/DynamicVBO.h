#pragma once
#include <cstdint>

class VertexDeclaration;
class ChannelAssigns;

// Geometry the CPU makes for one draw goes into the device's shared dynamic VBO in chunks: ask for
// room (GetChunk), write, say how much was written (ReleaseChunk), then draw the chunk (DrawChunk)
// any number of times until the next GetChunk.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    // False (nothing mapped) for 0 vertices or when the buffers cannot be had.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                          void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t verticesWritten, uint32_t indicesWritten) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration) = 0;
};

