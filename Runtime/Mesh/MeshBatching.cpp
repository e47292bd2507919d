/*
 * Feeds two ways of drawing several meshes in one call: dynamic batching, which writes transformed
 * vertices into a caller's buffer, and static batching, which draws ranges of buffers already on
 * the GPU. On the dynamic path a mesh is measured against the limits, a channel mask and packed
 * layout are built, and the vertex view is resolved into raw pointers and strides for the
 * transform kernel. The check made up front and the transform resolve the view with the same
 * function, so they agree on which layouts qualify. The device reaches the transform through a
 * kernel table, which has to be filled by the install function first.
 */
#include "Runtime/Mesh/MeshBatching.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/VectorKernels.h"
#include "Runtime/Mesh/VertexTransformKernels.h"

namespace
{
// Channels copied word for word; position, normal and tangent go through the matrix instead.
constexpr uint32_t kMeshBatchExtraChannels = kVertexChannelMaskColor | kVertexChannelMaskTexCoords;

bool MeshBatchIsFloatChannel(const ChannelInfo& channel, uint8_t dimension)
{
    return channel.format == kVertexFormatFloat32 && channel.dimension == dimension;
}

// Where a view's vertices are read from for the batch kernel; false when they cannot feed the layout.
bool MeshBatchSource(const VertexDataInfo& view, uint32_t channelMask, uint32_t firstVertex, BatchVertexSource& source)
{
    if (view.data == nullptr || (channelMask & kVertexChannelMaskPosition) == 0)
        return false;
    const ChannelInfo& position = view.channels[kVertexChannelPosition];
    if (!MeshBatchIsFloatChannel(position, 3) || position.stream >= kVertexStreamCount)
        return false;
    const StreamLayout& stream = view.streams[position.stream];
    source.stride = stream.stride;
    // Widening to size_t keeps the product from wrapping at 32 bits. With a stream offset of 64,
    // stride 32, first vertex 10 and position offset 0, reading starts at byte 384.
    source.vertices = view.data + stream.offset + size_t(firstVertex) * stream.stride + position.offset;
    // An offset of -1 means the channel is absent.
    source.normalOffset = -1;
    source.tangentOffset = -1;
    if ((channelMask & kVertexChannelMaskNormal) != 0)
    {
        const ChannelInfo& normal = view.channels[kVertexChannelNormal];
        if (!MeshBatchIsFloatChannel(normal, 3) || normal.stream != position.stream || normal.offset < position.offset)
            return false;
        // Offsets are relative to the position pointer, which is why the normal must share its
        // stream and not precede it. Position at 0 and normal at 12 give 12.
        source.normalOffset = int32_t(normal.offset) - int32_t(position.offset);
    }
    if ((channelMask & kVertexChannelMaskTangent) != 0)
    {
        const ChannelInfo& tangent = view.channels[kVertexChannelTangent];
        if (!MeshBatchIsFloatChannel(tangent, 4) || tangent.stream != position.stream || tangent.offset < position.offset)
            return false;
        source.tangentOffset = int32_t(tangent.offset) - int32_t(position.offset);
    }
    source.extra = nullptr;
    source.extraStride = 0;
    source.extraWords = 0;
    const uint32_t extraMask = channelMask & kMeshBatchExtraChannels;
    if (extraMask == 0)
        return true;
    // Finds the byte span of the requested extra channels, which must all sit in one stream.
    int extraStream = -1;
    uint32_t start = UINT32_MAX;
    uint32_t end = 0;
    uint32_t packedSize = 0;
    for (int channel = kVertexChannelColor; channel <= kVertexChannelTexCoord3; ++channel)
    {
        if ((extraMask >> channel & 1u) == 0)
            continue;
        const ChannelInfo& info = view.channels[channel];
        // A dimension of 0 means the mesh lacks a channel the mask asks for, so there is nothing
        // to copy.
        if (info.dimension == 0 || (extraStream >= 0 && info.stream != extraStream))
            return false;
        extraStream = info.stream;
        start = std::min<uint32_t>(start, info.offset);
        end = std::max<uint32_t>(end, info.offset + info.GetElementSize());
        packedSize += info.GetElementSize();
    }
    // The block is copied as whole words, exactly as the batch layout packs it.
    if (extraStream < 0 || extraStream >= kVertexStreamCount || end - start != packedSize || packedSize % 4 != 0)
        return false;
    const StreamLayout& extra = view.streams[extraStream];
    source.extra = view.data + extra.offset + size_t(firstVertex) * extra.stride + start;
    source.extraStride = extra.stride;
    source.extraWords = packedSize / 4;
    return true;
}

// Whether [firstVertex, firstVertex + count) of every stream the source reads lies inside the data.
bool MeshBatchRangeInside(const VertexDataInfo& view, uint32_t channelMask, uint32_t firstVertex, uint32_t count)
{
    // The 64-bit sum cannot wrap, and passing this test means the 32-bit sum below cannot either.
    if (uint64_t(firstVertex) + count > view.vertexCount)
        return false;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((channelMask >> channel & 1u) == 0)
            continue;
        const ChannelInfo& info = view.channels[channel];
        const StreamLayout& stream = view.streams[info.stream];
        // End of the last vertex's element. A count of 0 would wrap here, so the caller rejects it
        // beforehand.
        const uint64_t last = uint64_t(stream.offset) + uint64_t(firstVertex + count - 1) * stream.stride + info.offset + info.GetElementSize();
        if (last > view.dataSize)
            return false;
    }
    return true;
}

// A recording device copies the view by this size.
static_assert(sizeof(VertexDataInfo) == kDynamicBatchVertexViewSize && alignof(VertexDataInfo) <= 8);

// Adapter matching the kernel table's signature, where the view travels as an untyped pointer; it
// must point to a VertexDataInfo.
uint8_t* MeshBatchTransformKernel(uint8_t* destination, const void* vertexView, uint32_t channelMask, const Matrix4x4f& matrix,
                                  uint32_t flags, uint32_t firstVertex, uint32_t vertexCount)
{
    return TransformMeshIntoBatch(destination, *static_cast<const VertexDataInfo*>(vertexView), channelMask, matrix, flags, firstVertex,
                                  vertexCount);
}
} // namespace

// Fills the holes between the lowest and highest extra channel, so the extras form one unbroken
// run that can be copied as a block.
uint32_t ComputeBatchChannelMask(uint32_t passChannels)
{
    const uint32_t extra = passChannels & kMeshBatchExtraChannels;
    if (extra == 0)
        return passChannels;
    const int lowest = std::countr_zero(extra);
    const int highest = 31 - std::countl_zero(extra);
    // With bits 3 and 5 set, 63 & ~7 gives 56, which is bits 3, 4 and 5. Shifting 2u rather than
    // 1u by one more stays defined even for bit 31.
    const uint32_t span = ((2u << highest) - 1u) & ~((1u << lowest) - 1u);
    return (passChannels & ~kMeshBatchExtraChannels) | span;
}

bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (!mesh.HasVertexData())
        return false;
    if (vertexCount > uint32_t(kDynamicBatchMaxMeshVertices))
        return false;
    // The limit is on vertices times channels: 100 vertices with 3 channels count as 300. The
    // vertex cap above is tested first and bounds this product.
    return vertexCount * uint32_t(std::popcount(channelMask)) <= uint32_t(kDynamicBatchMaxVertexChannelProducts);
}

// With 3 submeshes, 7 becomes 2 and -1 becomes 0. A mesh without submeshes also yields 0, which is
// no valid index there, so callers must rule that case out.
int32_t ClampSubMeshIndex(const Mesh& mesh, int32_t index)
{
    const uint32_t count = mesh.GetSubMeshCount();
    if (count == 0 || index < 0)
        return 0;
    return uint32_t(index) >= count ? int32_t(count - 1) : index;
}

uint32_t BuildBatchVertexLayout(uint32_t channelMask, const VertexFormatTable& formats, ChannelInfo channels[kShaderChannelCount])
{
    // Works on a copy so the caller's table stays as it was. The three forced formats are the ones
    // MeshBatchSource insists on; the extras keep the format passed in.
    VertexFormatTable table = formats;
    table.entries[kVertexChannelPosition] = {kVertexFormatFloat32, 3};
    table.entries[kVertexChannelNormal] = {kVertexFormatFloat32, 3};
    table.entries[kVertexChannelTangent] = {kVertexFormatFloat32, 4};
    return BuildPackedChannels(channelMask, table, channels);
}

// Tests the layout only. Whether a vertex range fits the data is checked when the vertices are
// transformed.
bool CanFeedBatchLayout(const VertexDataInfo& view, uint32_t channelMask)
{
    BatchVertexSource source;
    return MeshBatchSource(view, channelMask, 0, source);
}

uint8_t* TransformMeshIntoBatch(uint8_t* destination, const VertexDataInfo& view, uint32_t channelMask, const Matrix4x4f& matrix,
                                uint32_t flags, uint32_t firstVertex, uint32_t vertexCount)
{
    BatchVertexSource source;
    // Null means nothing was written. The order matters: the source check bounds the position and
    // extra stream numbers before the range check indexes streams with them.
    if (vertexCount == 0 || !MeshBatchSource(view, channelMask, firstVertex, source) ||
        !MeshBatchRangeInside(view, channelMask, firstVertex, vertexCount))
        return nullptr;
    // Under non-uniform scale the plain matrix would tilt normals off their surface, so the
    // device's flag is translated into the kernel's own.
    const uint32_t kernelFlags = (flags & kDynamicBatchInverseTransposeNormals) != 0 ? kBatchTransformNonUniformScale : 0;
    return TransformBatchVertices(matrix, kernelFlags, vertexCount, source, destination);
}

void DrawStaticBatch(Mesh& mesh, const MeshBuffers& buffers, const BatchedDraw* nodes, size_t count, const ChannelAssigns& channels)
{
    if (nodes == nullptr || count == 0 || mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Only the first node's matrix is set, so the nodes of one call must share it.
    device.SetWorldTransform(nodes[0].worldMatrix, 0);
    const bool tessellated = device.IsProgramStageBound(kShaderStageHull) || device.IsProgramStageBound(kShaderStageDomain);
    std::vector<DrawBuffersRange> ranges;
    ranges.reserve(count);
    int vertices = 0;
    int primitives = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The flag follows the bound tessellation stages and selects which topology
        // GetSubMeshDrawRange replaces with its converted triangle list. Clamping is valid here
        // because a mesh without submeshes has already returned.
        const DrawBuffersRange range = mesh.GetSubMeshDrawRange(uint32_t(ClampSubMeshIndex(mesh, nodes[i].subsetIndex)), tessellated);
        vertices += int(range.vertexCount);
        primitives += BatchPrimitiveCount(range.topology, int(range.indexCount));
        ranges.push_back(range);
    }
    device.DrawFromBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), ranges.data(), int(ranges.size()),
                           buffers.vertexDeclaration, channels);
    device.AddDrawStats(primitives, vertices, int(count));
}

// Starts from the current table, so kernels other than these two keep their values.
void InstallDynamicBatchKernels()
{
    DynamicBatchKernels kernels = GetDynamicBatchKernels();
    kernels.transformMeshVertices = &MeshBatchTransformKernel;
    kernels.transformSpriteVertices = &TransformSpriteVertices;
    SetDynamicBatchKernels(kernels);
}
