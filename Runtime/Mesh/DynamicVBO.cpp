/*
 * Streams short-lived geometry through one device vertex buffer and one index buffer, a chunk at a
 * time. GetChunk sizes the buffers, picks the write offsets and maps them; ReleaseChunk closes the
 * writes and records where the chunk starts; DrawChunk then draws that range. The buffer mode
 * decides whether a chunk follows the last one or is written from offset 0. When the device has no
 * native quads, they are turned into 16-bit triangle indices at release. The object is made and
 * destroyed through the hooks that InstallDynamicVBOHooks registers.
 */
#include "Runtime/Mesh/DynamicVBO.h"

#include <bit>
#include <cstring>
#include <new>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBatching.h"

namespace
{
bool IsRespecifyMode(uint32_t mode) { return mode == GenericDynamicVBO::kModeRespecify || mode == GenericDynamicVBO::kModeRespecifyAlt; }

// The size a buffer of the mode needs for bytes, or its current size when it can stay.
uint64_t DynamicVBOTargetSize(uint32_t mode, uint64_t current, uint32_t bytes)
{
    if (IsRespecifyMode(mode))
        return bytes;
    if (current >= bytes)
        return current;
    // A buffer of 4096 bytes asked for 5000 becomes 8192 and stays there for smaller chunks. The
    // rounding is done in 64 bits because a request above 2 GB rounds up to 4 GB, which 32 bits
    // cannot hold.
    return std::bit_ceil(uint64_t(bytes));
}

DynamicVBO* MakeGenericDynamicVBO(GfxDevice& device, uint32_t bufferMode, uint32_t vertexBytes, uint32_t indexBytes)
{
    void* memory = AllocateWithLabel(sizeof(GenericDynamicVBO), kMemDynamicGeometry, alignof(GenericDynamicVBO), "", __LINE__);
    return new (memory) GenericDynamicVBO(device, bufferMode, vertexBytes, indexBytes);
}

// Undoes MakeGenericDynamicVBO: the object was placed into labelled memory, so its destructor is
// called by hand and the memory goes back under the same label. A plain delete would bypass that
// label.
void DeleteGenericDynamicVBO(DynamicVBO* vbo)
{
    if (vbo == nullptr)
        return;
    vbo->~DynamicVBO();
    FreeWithLabel(vbo, kMemDynamicGeometry);
}
} // namespace

void InstallDynamicVBOHooks()
{
    SetDynamicVBOFactory(&MakeGenericDynamicVBO);
    SetDynamicVBODeleter(&DeleteGenericDynamicVBO);
    InstallDynamicBatchKernels();
}

// A buffer the device could not make stays null here without an error; the sizing methods then
// return false, and so does GetChunk.
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, uint32_t bufferMode, uint32_t initialVertexBytes, uint32_t initialIndexBytes)
    : m_Device(device), m_BufferMode(bufferMode), m_QuadIndices(kMemTempAlloc)
{
    m_IndexBuffer = m_Device.CreateIndexBuffer();
    SizeIndexBuffer(initialIndexBytes);
    m_VertexBuffer = m_Device.CreateVertexBuffer();
    SizeVertexBuffer(initialVertexBytes);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    if (m_IndexBuffer != nullptr)
        m_Device.DeleteIndexBuffer(m_IndexBuffer);
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteVertexBuffer(m_VertexBuffer);
}

bool GenericDynamicVBO::SizeVertexBuffer(uint32_t bytes)
{
    if (m_VertexBuffer == nullptr)
        return false;
    const uint64_t current = m_VertexBuffer->GetBufferSize();
    const uint64_t size = DynamicVBOTargetSize(m_BufferMode, current, bytes);
    if (size != current)
        m_Device.UpdateVertexBuffer(m_VertexBuffer, int(m_BufferMode), 0, size_t(size), nullptr, 0);
    // The size is read back from the buffer, so an update the device could not carry out shows up
    // as false.
    return m_VertexBuffer->GetBufferSize() >= bytes;
}

bool GenericDynamicVBO::SizeIndexBuffer(uint32_t bytes)
{
    if (m_IndexBuffer == nullptr)
        return false;
    const uint64_t current = m_IndexBuffer->GetBufferSize();
    const uint64_t size = DynamicVBOTargetSize(m_BufferMode, current, bytes);
    if (size != current)
        m_Device.UpdateIndexBuffer(m_IndexBuffer, int(m_BufferMode), 0, size_t(size), nullptr, 0);
    return m_IndexBuffer->GetBufferSize() >= bytes;
}

bool GenericDynamicVBO::ReserveIndices(uint32_t indexBytes)
{
    if (!SizeIndexBuffer(indexBytes))
        return false;
    if (m_BufferMode == kModeRing)
    {
        if (uint64_t(m_IndexWriteOffset) + indexBytes >= m_IndexBuffer->GetBufferSize())
        {
            m_IndexBuffer->RenewStorage();
            m_IndexWriteOffset = 0;
        }
    }
    else
        m_IndexWriteOffset = 0;
    return true;
}

// Sizing comes first because the ring tests below compare against the buffer sizes after any
// growth.
bool GenericDynamicVBO::Reserve(uint32_t vertexBytes, uint32_t stride, uint32_t indexBytes)
{
    if (!SizeVertexBuffer(vertexBytes) || !SizeIndexBuffer(indexBytes))
        return false;
    if (m_BufferMode == kModeRing)
    {
        if (stride != 0)
        {
            // Chunks start on whole vertices so that base vertices are integral.
            const uint64_t rounded = (uint64_t(m_VertexWriteOffset) + stride - 1) / stride * stride;
            // With stride 24 an offset of 100 becomes 120, which is vertex 5. A result past 32
            // bits is held at the maximum instead of being cut to a small offset that would pass
            // the test below.
            m_VertexWriteOffset = rounded > UINT32_MAX ? UINT32_MAX : uint32_t(rounded);
        }
        // A chunk that would end exactly at the buffer's end also restarts: 4000 + 96 in a buffer
        // of 4096 renews the storage.
        if (uint64_t(m_VertexWriteOffset) + vertexBytes >= m_VertexBuffer->GetBufferSize())
        {
            m_VertexBuffer->RenewStorage();
            m_VertexWriteOffset = 0;
        }
        if (uint64_t(m_IndexWriteOffset) + indexBytes >= m_IndexBuffer->GetBufferSize())
        {
            m_IndexBuffer->RenewStorage();
            m_IndexWriteOffset = 0;
        }
    }
    else
    {
        m_VertexWriteOffset = 0;
        m_IndexWriteOffset = 0;
    }
    return true;
}

// On failure both pointers are null. On success the caller must call ReleaseChunk before the next
// GetChunk; the write offsets advance there, by what was really written.
bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices,
                                 void** outIndices)
{
    *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    // A second chunk while one is open would map the buffer again over the unreleased write.
    if (maxVertices == 0 || m_ChunkOpen)
        return false;
    // In 32 bits 100000 vertices of 50000 bytes would wrap to 705,032,704; in 64 bits the request
    // is seen to be too large and refused.
    const uint64_t vertexBytes = uint64_t(maxVertices) * stride;
    uint64_t indexBytes = uint64_t(maxIndices) * 2;
    if (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX)
        return false;
    m_Stride = stride;
    m_Topology = topology;
    m_VertexCount = maxVertices;
    m_IndexCount = maxIndices;
    m_ChunkHasIndices = maxIndices != 0;
    m_ExpandingQuads = topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads;
    void* indexPointer = nullptr;
    if (m_ChunkHasIndices && m_ExpandingQuads)
    {
        // The caller's quad indices are held here and turned into triangles at release.
        m_QuadIndices.resize_uninitialized(maxIndices);
        indexPointer = m_QuadIndices.data();
        // With zero index bytes the index buffer is not mapped now; ExpandQuads reserves and maps
        // it once the number of quads is known.
        indexBytes = 0;
    }
    if (!Reserve(uint32_t(vertexBytes), stride, uint32_t(indexBytes)))
        return false;
    void* vertices = m_Device.BeginVertexBufferWrite(m_VertexBuffer, m_VertexWriteOffset, size_t(vertexBytes));
    if (vertices == nullptr)
        return false;
    if (indexBytes != 0)
    {
        indexPointer = m_Device.BeginIndexBufferWrite(m_IndexBuffer, m_IndexWriteOffset, size_t(indexBytes));
        if (indexPointer == nullptr)
        {
            // The vertex write is already open but m_ChunkOpen is still false, so ReleaseChunk
            // would not close it. It is ended here with nothing written.
            m_Device.EndVertexBufferWrite(m_VertexBuffer, 0);
            return false;
        }
    }
    *outVertices = vertices;
    if (outIndices != nullptr)
        *outIndices = indexPointer;
    m_ChunkOpen = true;
    return true;
}

void GenericDynamicVBO::AdvanceIndices(uint32_t indicesWritten)
{
    const uint32_t bytes = indicesWritten * 2;
    m_Device.EndIndexBufferWrite(m_IndexBuffer, bytes);
    // m_IndexWriteOffset still holds the offset the write was opened at, so it is saved as the
    // chunk's start before it moves on.
    m_ChunkIndexStart = m_IndexWriteOffset;
    m_IndexWriteOffset += bytes;
}

void GenericDynamicVBO::ReleaseChunk(uint32_t verticesWritten, uint32_t indicesWritten)
{
    if (!m_ChunkOpen)
        return;
    m_ChunkOpen = false;
    // A count above the reservation would end the write past the mapped bytes and draw vertices and
    // indices nobody wrote: the counts are held to what GetChunk mapped.
    m_VertexCount = verticesWritten < m_VertexCount ? verticesWritten : m_VertexCount;
    m_IndexCount = indicesWritten < m_IndexCount ? indicesWritten : m_IndexCount;

    // The count is at most the reserved one, whose byte size GetChunk found to fit 32 bits, so the
    // product cannot overflow.
    const uint32_t vertexBytes = m_VertexCount * m_Stride;
    m_Device.EndVertexBufferWrite(m_VertexBuffer, vertexBytes);
    m_ChunkVertexStart = m_VertexWriteOffset;
    m_VertexWriteOffset += vertexBytes;

    if (m_ExpandingQuads)
    {
        ExpandQuads();
        dynamic_array<uint16_t> released(kMemTempAlloc);
        // The swap hands the held indices to a local array that frees them at the end of this
        // block.
        m_QuadIndices.swap(released);
    }
    else if (m_ChunkHasIndices)
        AdvanceIndices(m_IndexCount);
}

void GenericDynamicVBO::ExpandQuads()
{
    const uint32_t count = m_ChunkHasIndices ? m_IndexCount : m_VertexCount;
    if (count == 0)
        return;
    // A remainder of less than four is dropped: ten vertices give 2 quads, 12 indices and 24
    // bytes.
    const uint32_t quads = count / 4;
    // Only the index buffer is sized here: the vertex buffer holds the chunk just written.
    uint16_t* out = nullptr;
    if (quads != 0 && ReserveIndices(quads * 12))
        out = static_cast<uint16_t*>(m_Device.BeginIndexBufferWrite(m_IndexBuffer, m_IndexWriteOffset, quads * 12));
    if (out == nullptr)
    {
        // With no whole quad or no index space the chunk is emptied, so DrawChunk skips it.
        m_VertexCount = 0;
        m_IndexCount = 0;
        return;
    }
    for (uint32_t k = 0; k < quads; ++k)
    {
        uint16_t a, b, c, d;
        if (m_ChunkHasIndices)
        {
            a = m_QuadIndices[4 * k];
            b = m_QuadIndices[4 * k + 1];
            c = m_QuadIndices[4 * k + 2];
            d = m_QuadIndices[4 * k + 3];
        }
        else
        {
            a = uint16_t(4 * k);
            b = uint16_t(4 * k + 1);
            c = uint16_t(4 * k + 2);
            d = uint16_t(4 * k + 3);
        }
        // Splits the quad along the diagonal from a to c and keeps its winding: 0 1 2 3 becomes 0
        // 1 2 and 0 2 3.
        const uint16_t triangles[6] = {a, b, c, a, c, d};
        std::memcpy(out + 6 * k, triangles, sizeof(triangles));
    }
    m_Topology = kPrimitiveTriangles;
    m_ChunkHasIndices = true;
    m_IndexCount = quads * 6;
    AdvanceIndices(m_IndexCount);
}

void GenericDynamicVBO::DrawChunk(const ChannelAssigns& channels, VertexDeclaration* declaration)
{
    if (m_ChunkOpen || m_VertexCount == 0 || (m_ChunkHasIndices && m_IndexCount == 0))
        return;
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = m_Stride;
    // Indices count from the chunk's first vertex, so an indexed draw adds the start as base
    // vertex: byte 120 at stride 24 gives 5. Without indices the same number is the first vertex
    // to draw.
    const uint32_t firstVertex = m_Stride != 0 ? m_ChunkVertexStart / m_Stride : 0;
    DrawBuffersRange range;
    range.topology = m_Topology;
    range.firstIndexByte = m_ChunkIndexStart;
    range.indexCount = m_IndexCount;
    range.baseVertex = m_ChunkHasIndices ? int32_t(firstVertex) : 0;
    range.firstVertex = m_ChunkHasIndices ? 0 : firstVertex;
    range.vertexCount = m_VertexCount;
    range.instanceCount = 0;
    m_Device.DrawFromBuffers(m_ChunkHasIndices ? m_IndexBuffer : nullptr, &stream, 1, &range, 1, declaration, channels);
}
