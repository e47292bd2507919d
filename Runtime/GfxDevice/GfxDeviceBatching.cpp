// The device base's dynamic batching: one open batch in a chunk of the shared dynamic VBO, the
// appends that write transformed geometry into it, and drawing from indices held in memory.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Written at start-up by the mesh area (or by tests) before any batch is drawn; read on the
// rendering thread.
DynamicBatchKernels g_DynamicBatchKernels;
// The release store and acquire load on this flag pair up, so a thread that reads true also sees
// the whole table copied before it.
std::atomic<bool> g_DynamicBatchKernelsSet{false};

int64_t DynamicBatchNowTicks()
{
    // The steady clock never runs backwards, so the span FlushDynamicBatch takes from startTicks
    // cannot be negative.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ReportMissingBatchKernel(const char* which)
{
    ErrorString(FormatToString("Dynamic batching: no %s kernel is installed; the geometry is not drawn.", which));
}
} // namespace

void SetDynamicBatchKernels(const DynamicBatchKernels& kernels)
{
    g_DynamicBatchKernels = kernels;
    g_DynamicBatchKernelsSet.store(true, std::memory_order_release);
}

const DynamicBatchKernels& GetDynamicBatchKernels()
{
    // Until a table is installed callers get this default-constructed one, so the returned
    // reference is always valid.
    static const DynamicBatchKernels kNone;
    return g_DynamicBatchKernelsSet.load(std::memory_order_acquire) ? g_DynamicBatchKernels : kNone;
}

// Integer division drops an incomplete primitive: 10 indices make 3 triangles or 2 quads. A
// triangle strip of 10 makes 8, and the guards keep a strip that is too short from giving a
// negative count.
int BatchPrimitiveCount(int32_t topology, int count)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count > 2 ? count - 2 : 0;
        case kPrimitiveQuads: return count / 4;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count > 1 ? count - 1 : 0;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}

// Returns the number of indices written, which for a strip can exceed count by three: two to join
// and one to pad. There is no bounds check, so the caller reserves that room first, and
// joinPrevious needs an index already written just before destination.
int CopyBatchIndices(uint16_t* destination, const uint16_t* source, int count, int firstVertex, int verticesWritten, bool strip,
                     bool joinPrevious)
{
    if (count <= 0)
        return 0;
    // Turns the mesh's numbering into the batch's: with firstVertex 100 and 40 vertices already
    // written the offset is -60, so index 103 becomes 43.
    const int offset = verticesWritten - firstVertex;
    uint16_t* out = destination;
    if (strip && joinPrevious)
    {
        // A degenerate pair joins the strips: the previous strip's last index, then this one's first.
        const uint16_t last = destination[-1];
        *out++ = last;
        *out++ = uint16_t(source[0] + offset);
    }
    // Two indices at a time as one 32-bit word with the offset added to both halves.
    const uint32_t offsetPair = (uint32_t(uint16_t(offset)) << 16) | uint16_t(offset);
    int i = 0;
    for (; i + 1 < count; i += 2)
    {
        const uint32_t pair = (uint32_t(source[i + 1]) << 16) | source[i];
        // Each half is masked by itself, so a carry out of the low one cannot reach the high one.
        // With offset -60, held as 65476, index 103 gives 65579, masked to 43, and its neighbour
        // 105 still gives 45.
        const uint32_t low = (pair + offsetPair) & 0xFFFFu;
        const uint32_t high = ((pair >> 16) + (offsetPair >> 16)) & 0xFFFFu;
        out[0] = uint16_t(low);
        out[1] = uint16_t(high);
        out += 2;
    }
    if (i < count)
        *out++ = uint16_t(source[i] + offset);
    // Repeating the last index of an odd strip keeps the total even, so the next strip starts at
    // an even position and keeps its winding. Three indices become four, the join takes positions
    // 4 and 5, and the next strip starts at 6.
    if (strip && (count & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return int(out - destination);
}

// If no chunk can be had the batch is still open but not mapped: appends then write nothing, and
// the flush closes it without drawing.
void GfxDevice::StartDynamicBatch(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride,
                                  VertexDeclaration* declaration, int vertexCount, int indexCount, GfxPrimitiveType topology)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (batch.open)
    {
        // A batch left open would keep its chunk mapped; it is drawn before the next one starts.
        ErrorString("StartDynamicBatch: the previous batch was not flushed; it is drawn now.");
        FlushDynamicBatch(0);
    }
    // The reset has to follow the flush above, which still reads the old batch's counts and
    // pointers.
    batch = DynamicBatchState();
    batch.open = true;
    batch.startTicks = DynamicBatchNowTicks();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.stride = stride;
    batch.declaration = declaration;
    batch.topology = topology;
    const uint32_t vertices = vertexCount > 0 ? uint32_t(vertexCount) : 0;
    uint32_t indices = indexCount > 0 ? uint32_t(indexCount) : 0;
    // Appended quads are expanded to triangles, so room is reserved for the expanded form: 10
    // announced indices hold 2 whole quads and reserve 12.
    if (topology == kPrimitiveQuads)
        indices = indices / 4 * 6;
    batch.vertexCount = vertices;
    batch.indexCount = indices;
    DynamicVBO* vbo = GetSharedDynamicVBO();
    void* vertexPointer = nullptr;
    void* indexPointer = nullptr;
    const int32_t chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    // A missing index pointer is accepted only when the batch announced no indices.
    batch.mapped = vbo != nullptr && vbo->GetChunk(stride, vertices, indices, chunkTopology, &vertexPointer, &indexPointer) &&
                   vertexPointer != nullptr && (indices == 0 || indexPointer != nullptr);
    if (batch.mapped)
    {
        batch.vertexWrite = static_cast<uint8_t*>(vertexPointer);
        batch.indexWrite = static_cast<uint16_t*>(indexPointer);
    }
}

// An append is taken whole or not at all. The sums are made in 64 bits, so a huge count cannot
// wrap round and seem to fit.
bool GfxDevice::DynamicBatchHasRoom(uint32_t vertexCount, uint32_t indexCount)
{
    const DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.open || !batch.mapped)
        return false;
    // The chunk holds what StartDynamicBatch announced; writing more would run past the mapping.
    if (uint64_t(batch.verticesWritten) + vertexCount > batch.vertexCount || uint64_t(batch.indicesWritten) + indexCount > batch.indexCount)
    {
        ErrorString("Dynamic batching: an append does not fit in the room the batch was started with; it is skipped.");
        return false;
    }
    return true;
}

// Called after the data is written. verticesWritten is also the base for the next append's
// indices, so both counts must move together with the pointers. With stride 32, 24 vertices move
// vertexWrite by 768 bytes.
void GfxDevice::AdvanceDynamicBatch(uint32_t vertexCount, uint32_t indexCount, uint32_t objects)
{
    DynamicBatchState& batch = m_DynamicBatch;
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.indexWrite += indexCount;
    batch.verticesWritten += vertexCount;
    batch.indicesWritten += indexCount;
    batch.objects += objects;
}

// The batch advances only in the last step, so every early return leaves its positions and counts
// as they were, and the next append writes over anything left behind.
void GfxDevice::AppendMeshToDynamicBatch(const BatchedDraw& node, const void* vertexView, int firstVertex, int vertexCount,
                                         const uint16_t* indices, int indexCount, uint32_t transformFlags)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (vertexCount <= 0 || indexCount < 0 || (indexCount > 0 && indices == nullptr) || vertexView == nullptr)
        return;
    const DynamicBatchKernels& kernels = GetDynamicBatchKernels();
    if (kernels.transformMeshVertices == nullptr)
    {
        ReportMissingBatchKernel("mesh vertex");
        return;
    }
    // Quads become two triangles each: (a, b, c, d) gives a, b, c, a, c, d.
    std::vector<uint16_t> expanded;
    const uint16_t* source = indices;
    int sourceCount = indexCount;
    if (batch.topology == kPrimitiveQuads)
    {
        const int quads = indexCount / 4;
        expanded.resize(size_t(quads) * 6);
        for (int q = 0; q < quads; ++q)
        {
            const uint16_t* quad = indices + 4 * q;
            const uint16_t triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            std::memcpy(expanded.data() + 6 * q, triangles, sizeof(triangles));
        }
        // source now points into expanded, which therefore has to live until the indices are
        // copied.
        source = expanded.data();
        sourceCount = quads * 6;
    }
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    // The join reads the index before indexWrite, so the first strip of a batch must go in without
    // one.
    const bool join = strip && batch.indicesWritten > 0;
    // Must agree with what CopyBatchIndices writes: a joined strip of 5 needs 5 + 2 + 1 = 8.
    const uint32_t indexRoom = uint32_t(sourceCount) + (join ? 2u : 0u) + (strip && (sourceCount & 1) != 0 ? 1u : 0u);
    if (!DynamicBatchHasRoom(uint32_t(vertexCount), indexRoom))
        return;
    uint8_t* end = kernels.transformMeshVertices(batch.vertexWrite, vertexView, batch.channelMask, node.worldMatrix,
                                                 transformFlags, uint32_t(firstVertex), uint32_t(vertexCount));
    // A null end counts as failure. The indices are then left out too, since they would refer to
    // vertices the batch does not count.
    if (end == nullptr)
        return;
    const int written = CopyBatchIndices(batch.indexWrite, source, sourceCount, firstVertex, int(batch.verticesWritten), strip, join);
    AdvanceDynamicBatch(uint32_t(vertexCount), uint32_t(written), 1);
}

// One kernel call handles both vertices and indices here, and it is handed verticesWritten, the
// number of vertices already in the batch. The index count advances exactly as given, with no
// strip join or quad expansion.
void GfxDevice::AppendSpriteToDynamicBatch(const BatchedDraw& node, const uint8_t* vertices, int vertexCount,
                                           const uint16_t* indices, int indexCount, uint32_t packedColor)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (vertexCount <= 0 || vertices == nullptr || indexCount < 0 || (indexCount > 0 && indices == nullptr))
        return;
    const DynamicBatchKernels& kernels = GetDynamicBatchKernels();
    if (kernels.transformSpriteVertices == nullptr)
    {
        ReportMissingBatchKernel("sprite vertex");
        return;
    }
    if (!DynamicBatchHasRoom(uint32_t(vertexCount), uint32_t(indexCount)))
        return;
    kernels.transformSpriteVertices(batch.vertexWrite, batch.indexWrite, batch.channelMask, node.worldMatrix, vertices,
                                    uint32_t(vertexCount), indices, uint32_t(indexCount), packedColor, batch.verticesWritten);
    AdvanceDynamicBatch(uint32_t(vertexCount), uint32_t(indexCount), 1);
}

void GfxDevice::AppendGeometryToDynamicBatch(const void* meshTable, const void* records, int recordCount)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (recordCount <= 0 || records == nullptr || !batch.open || !batch.mapped)
        return;
    const DynamicBatchKernels& kernels = GetDynamicBatchKernels();
    if (kernels.copyBatchRecords == nullptr)
    {
        ReportMissingBatchKernel("batch record");
        return;
    }
    // The copy writes vertices of its own size: in a batch of another stride they would overlap or
    // run past the chunk.
    if (kernels.batchRecordVertexSize != batch.stride)
    {
        ErrorString("Dynamic batching: the batch's vertex stride does not match the batch records' vertices; they are skipped.");
        return;
    }
    uint32_t vertices = 0;
    uint32_t indices = 0;
    // This first pass has null destinations and serves for its counts, which the room check needs
    // before anything is written. The second pass gets the real pointers, and the batch advances
    // by the counts it leaves.
    kernels.copyBatchRecords(nullptr, nullptr, batch.verticesWritten, meshTable, records, recordCount, vertices, indices);
    if (!DynamicBatchHasRoom(vertices, indices))
        return;
    const int objects =
        kernels.copyBatchRecords(batch.vertexWrite, batch.indexWrite, batch.verticesWritten, meshTable, records, recordCount, vertices, indices);
    AdvanceDynamicBatch(vertices, indices, objects > 0 ? uint32_t(objects) : 0);
}

// The chunk is released with the counts really written, not those reserved, and only then drawn.
// Calling this with no batch open does nothing.
void GfxDevice::FlushDynamicBatch(int transformKind)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.open)
        return;
    DynamicVBO* vbo = batch.mapped ? GetSharedDynamicVBO() : nullptr;
    if (vbo != nullptr)
        vbo->ReleaseChunk(batch.verticesWritten, batch.indicesWritten);
    // The mesh and sprite appends pass each node's worldMatrix to their kernels, so the merged
    // draw uses the identity, set before DrawChunk.
    SetWorldTransform(Matrix4x4f::identity, transformKind);
    // A chunk that could not be had is not drawn: the VBO would draw its previous chunk again.
    if (vbo != nullptr && batch.verticesWritten != 0)
        vbo->DrawChunk(batch.channels, batch.declaration);
    m_Stats.AddDynamicBatchingTicks(DynamicBatchNowTicks() - batch.startTicks);
    // Quad batches were drawn as triangles.
    const int32_t drawnTopology = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    const int primitives = BatchPrimitiveCount(drawnTopology, int(batch.indicesWritten));
    AddBatchStats(primitives, int(batch.verticesWritten), int(batch.objects));
    // The write pointers lead into a released chunk and are dropped; the counts stay until the
    // next StartDynamicBatch resets them.
    batch.open = false;
    batch.mapped = false;
    batch.vertexWrite = nullptr;
    batch.indexWrite = nullptr;
}

// Keeps one buffer on the device and only ever grows it here. Sizes are rounded up to a power of
// two, so a request for 600 bytes makes 1024 and a later one for 900 fits without an update. A
// request for 0 bytes returns the buffer as it is, which is null if creation failed.
IndexBuffer* GfxDevice::GetCustomIndexBuffer(size_t bytes)
{
    if (m_CustomIndexBuffer == nullptr)
        m_CustomIndexBuffer = CreateIndexBuffer();
    if (m_CustomIndexBuffer == nullptr || bytes == 0)
        return m_CustomIndexBuffer;
    const uint64_t size = std::bit_ceil(uint64_t(bytes));
    if (m_CustomIndexBuffer->GetBufferSize() < size)
    {
        UpdateIndexBuffer(m_CustomIndexBuffer, 1, 1, size_t(size), nullptr, 0);
        // The size is read again because it is the only sign used here that the update succeeded.
        if (m_CustomIndexBuffer->GetBufferSize() < size)
        {
            ErrorString(FormatToString("Could not create custom index buffer of size %ld", long(size)));
            return nullptr;
        }
    }
    return m_CustomIndexBuffer;
}

// Each call writes its indices at the start of the shared custom buffer, over those of the call
// before. Empty input, or a buffer that cannot be had or mapped, draws nothing.
void GfxDevice::DrawIndexedFromMemory(const uint16_t* indices, int indexCount, int, const VertexStreamSource* streams,
                                      int streamCount, int firstVertex, int vertexCount, VertexDeclaration* declaration,
                                      const ChannelAssigns& channels)
{
    if (indices == nullptr || indexCount <= 0)
        return;
    const size_t bytes = size_t(indexCount) * 2;
    IndexBuffer* buffer = GetCustomIndexBuffer(bytes);
    if (buffer == nullptr)
        return;
    void* mapped = BeginIndexBufferWrite(buffer, 0, bytes);
    if (mapped == nullptr)
    {
        ErrorString("Failed to lock custom index buffer");
        return;
    }
    std::memcpy(mapped, indices, bytes);
    // The write has to end before the draw below reads the buffer.
    EndIndexBufferWrite(buffer, bytes);
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstIndexByte = 0;
    range.indexCount = uint32_t(indexCount);
    // With a base of 0 the indices address the vertex streams as they stand.
    range.baseVertex = 0;
    range.firstVertex = uint32_t(firstVertex);
    range.vertexCount = uint32_t(vertexCount);
    range.instanceCount = 0;
    DrawFromBuffers(buffer, streams, streamCount, &range, 1, declaration, channels);
}
