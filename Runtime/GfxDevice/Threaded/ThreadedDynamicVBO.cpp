#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Jobs/StreamRingBuffer.h"

#include <cstring>

namespace
{
// The API device's own VBO, for the modes in which the client calls the API device itself.
DynamicVBO* ExecutingVBO(GfxDeviceClient& client)
{
    GfxThreadableDevice* device = client.GetRealDevice();
    return device != nullptr ? device->GetSharedDynamicVBO() : nullptr;
}
} // namespace

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                                  void** outIndices)
{
    if (!m_Client.IsWriting())
    {
        DynamicVBO* vbo = ExecutingVBO(m_Client);
        return vbo != nullptr && vbo->GetChunk(stride, maxVertices, maxIndices, topology, outVertices, outIndices);
    }
    m_Stride = stride;
    m_Topology = topology;
    m_Vertices.resize_uninitialized(static_cast<size_t>(stride) * maxVertices);
    if (outVertices != nullptr)
        *outVertices = m_Vertices.data();
    if (maxIndices != 0)
    {
        m_Indices.resize_uninitialized(maxIndices);
        if (outIndices != nullptr)
            *outIndices = m_Indices.data();
    }
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(uint32_t verticesWritten, uint32_t indicesWritten)
{
    if (!m_Client.IsWriting())
    {
        if (DynamicVBO* vbo = ExecutingVBO(m_Client))
            vbo->ReleaseChunk(verticesWritten, indicesWritten);
        return;
    }
    // Never more than the chunk holds.
    if (m_Stride != 0 && verticesWritten > m_Vertices.size() / m_Stride)
        verticesWritten = static_cast<uint32_t>(m_Vertices.size() / m_Stride);
    if (indicesWritten > m_Indices.size())
        indicesWritten = static_cast<uint32_t>(m_Indices.size());
    if (verticesWritten == 0 || (!m_Indices.empty() && indicesWritten == 0))
        m_ReadyToDraw = false;
    else
    {
        m_ReadyToDraw = true;
        StreamRingBuffer& stream = *m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_DynamicVBOSubmit);
        const GfxCmdVBOSubmit chunk{m_Stride, verticesWritten, indicesWritten, static_cast<uint32_t>(m_Topology)};
        stream.WriteValueType(chunk);
        stream.WriteChunked(m_Vertices.data(), verticesWritten * m_Stride, kGfxStreamAlignment, kGfxStreamChunkSize);
        if (indicesWritten != 0)
            stream.WriteChunked(m_Indices.data(), indicesWritten * 2u, kGfxStreamAlignment, kGfxStreamChunkSize);
        stream.PublishWrite();
    }
    // Both scratch blocks go back to the temporary allocator, the later one first.
    dynamic_array<uint16_t>(kMemTempAlloc).swap(m_Indices);
    dynamic_array<uint8_t>(kMemTempAlloc).swap(m_Vertices);
}

void ThreadedDynamicVBO::DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration)
{
    if (!m_Client.IsWriting())
    {
        if (DynamicVBO* vbo = ExecutingVBO(m_Client))
            vbo->DrawChunk(channels, declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->real : nullptr);
        return;
    }
    if (!m_ReadyToDraw)
        return;
    m_Client.CommitPendingState();
    StreamRingBuffer& stream = *m_Client.GetCurrentStream();
    stream.WriteValueType<uint32_t>(kGfxCmd_DynamicVBODraw);
    GfxCmdVBODraw draw{channels, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(declaration))};
    void* target = stream.GetWriteDataPointer(sizeof(draw), 8);
    if (target != nullptr)
        std::memcpy(target, &draw, sizeof(draw));
    stream.PublishWrite();
}
