#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/VertexData.h"

class IndexBuffer;
class VertexDeclaration;

// The device buffers and declaration one draw of a mesh reads (Mesh::GetVertexBufferStreams): the
// mesh's streams, then those of an additional-streams mesh, then default streams for channels the
// program reads and neither mesh has. Never more than four streams.
struct MeshBuffers
{
    IndexBuffer* indexBuffer = nullptr;
    uint32_t streamCount = 0;
    VertexStreamSource streams[kVertexStreamCount];
    VertexDeclaration* vertexDeclaration = nullptr;
};

// Flags of Mesh::GetVertexBufferStreams. Any non-zero value appends to the streams in the record.
enum : uint32_t
{
    kMeshBuffersNoDefaultsOrDeclaration = 1,
};

// What dynamic batching reads of a mesh's vertices (Mesh::GetVertexDataInfo).
struct VertexDataInfo
{
    ChannelInfo channels[kShaderChannelCount];
    StreamLayout streams[kVertexStreamCount];
    const uint8_t* data = nullptr;
    uint32_t vertexCount = 0;
    uint32_t dataSize = 0;
};
