/*
 * Turns a list of draws into as few device draws as its rules allow. DrawRenderNodesBatched walks
 * the list once, loads the node at the front and extends a run from it while the following nodes
 * fit; the run is then drawn as a static batch, a dynamic batch or node by node. The node that
 * ends a run becomes the front of the next one, so order is kept and no node is drawn twice.
 * GetRenderNodeMesh is the one place where a renderer is turned into a mesh, both when runs are
 * formed and when they are drawn.
 */
#include "Runtime/Renderers/RenderNodeBatching.h"

#include "Runtime/Camera/Effects/IntermediateRenderer.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DeviceWorldTransform.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBatching.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
constexpr uint32_t kRenderNodeExtraChannels = kVertexChannelMaskColor | kVertexChannelMaskTexCoords;
// Both bits are tested in transformKind and can be set together: a kind of 6 has both, since 6 & 4
// and 6 & 2 are not zero.
constexpr int32_t kRenderNodeNegativeScaleBit = 4;
constexpr int32_t kRenderNodeInverseTransposeBit = 2;

// The node's mesh and sub-mesh, as the run rule reads them.
struct RenderNodeBatchItem
{
    RenderNodeMesh source;
    int32_t subMesh = 0;
    // Points into the mesh's own submesh record, so an item is only good while the mesh stays
    // unchanged. It is null until RenderNodeLoadItem has succeeded, and the three readers below
    // need it set.
    const SubMesh* subMeshRecord = nullptr;
    MeshBuffers buffers;
    uint32_t channels = 0; // the mesh's available channels

    int32_t Topology() const { return subMeshRecord->topology; }
    uint32_t IndexCount() const { return subMeshRecord->indexCount; }
    uint32_t VertexCount() const { return subMeshRecord->vertexCount; }
};

// False when the node has no mesh, no sub-mesh or no streams for the pass.
bool RenderNodeLoadItem(const BatchedDraw& node, uint32_t passChannels, RenderNodeBatchItem& item)
{
    if (!GetRenderNodeMesh(node.renderer, item.source))
        return false;
    Mesh& mesh = *item.source.mesh;
    // The submesh count is tested first because the clamp below needs at least one submesh to
    // choose. The streams are asked for without the additional ones, so this answer serves the
    // comparison of runs, while lone draws fetch their own.
    if (mesh.GetSubMeshCount() == 0 || !mesh.GetVertexBufferStreams(item.buffers, passChannels, nullptr, 0))
        return false;
    // The subset index is brought into the mesh's range, so the run rule counts the same submesh
    // that the dynamic batch appends later.
    item.subMesh = ClampSubMeshIndex(mesh, node.subsetIndex);
    item.subMeshRecord = &mesh.GetSubMesh(uint32_t(item.subMesh));
    item.channels = mesh.GetAvailableChannels();
    return true;
}

void RenderNodeApplyBlock(GfxDevice& device, const MaterialPropertyBlock* block)
{
    if (block != nullptr)
        device.ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
}

void RenderNodeDrawAlone(const BatchedDraw* nodes, size_t first, size_t end, const ChannelAssigns& channels,
                         const MaterialPropertyBlock* block)
{
    // Draws the half-open range from first to end. Each node is loaded again here, now with its
    // additional streams, and one without a mesh or streams is passed over without stopping the
    // rest.
    GfxDevice& device = GetGfxDevice();
    const uint32_t passChannels = channels.GetSourceMask();
    for (size_t i = first; i < end; ++i)
    {
        RenderNodeMesh source;
        if (!GetRenderNodeMesh(nodes[i].renderer, source))
            continue;
        MeshBuffers buffers;
        if (!source.mesh->GetVertexBufferStreams(buffers, passChannels, source.additionalStreams, 0))
            continue;
        RenderNodeApplyBlock(device, block);
        // The world transform is set for each node, because nothing here is transformed on the CPU
        // and the vertices stay in the mesh's own space.
        SetDeviceWorldTransform(nodes[i].worldMatrix, nodes[i].transformKind);
        DrawMeshSubMeshStreams(buffers, *source.mesh, channels, nodes[i].subsetIndex, source.vertexOffset);
    }
}

// Whether the mesh's colour and texture-coordinate channels of the batch mask have the first mesh's
// formats and dimensions.
bool RenderNodeSameExtraFormats(const Mesh& a, const Mesh& b, uint32_t batchMask)
{
    // Positions and normals are left out of this comparison; only channels that are both in the
    // batch and in the colour and texture-coordinate mask count.
    const uint32_t extra = batchMask & kRenderNodeExtraChannels;
    for (int channel = kVertexChannelColor; channel <= kVertexChannelTexCoord3; ++channel)
    {
        // The shift binds before the and, so this tests the single bit of this channel. A channel
        // outside the mask may differ freely, as the batch does not carry it.
        if ((extra >> channel & 1u) == 0)
            continue;
        const ChannelInfo& x = a.GetVertexData().GetChannel(channel);
        const ChannelInfo& y = b.GetVertexData().GetChannel(channel);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

// What the device's append needs besides the batch rule: CPU indices, and vertices the batch kernel
// can read for the batch's channels.
bool RenderNodeCanFeedBatch(const RenderNodeBatchItem& item, uint32_t batchChannels)
{
    Mesh& mesh = *item.source.mesh;
    // A submesh without indices needs no index pointer, so a null pointer only rules out a submesh
    // that has some.
    if (item.IndexCount() != 0 && mesh.GetSubMeshIndexPtr(uint32_t(item.subMesh)) == nullptr)
        return false;
    VertexDataInfo view;
    mesh.GetVertexDataInfo(view);
    return CanFeedBatchLayout(view, batchChannels);
}

void RenderNodeDrawDynamicBatch(const BatchedDraw* nodes, size_t first, size_t end, const ChannelAssigns& channels,
                                const RenderNodeBatchItem& firstItem, uint32_t batchChannels, uint32_t vertexTotal, uint32_t indexTotal)
{
    GfxDevice& device = GetGfxDevice();
    const Mesh& firstMesh = *firstItem.source.mesh;
    ChannelInfo layout[kShaderChannelCount];
    // The first mesh's formats decide the vertex layout of the whole batch. That is sound only
    // because the run rule has already held each later mesh to the same channels and the same
    // extra formats.
    const uint32_t stride = BuildBatchVertexLayout(batchChannels, firstMesh.GetVertexData().GetFormatTable(), layout);
    VertexFormat* format = GetMeshVertexFormatManager().FindOrCreate(layout);
    // A missing format leaves the declaration null, and the batch is started with that null.
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(batchChannels, nullptr) : nullptr;
    const bool passUsesNormals = (channels.GetSourceMask() & kVertexChannelMaskNormal) != 0;
    // The totals are those summed while the run was formed. Every node appended below has to be
    // one that was counted there, or the space asked for would not match.
    device.StartDynamicBatch(channels, batchChannels, stride, declaration, int(vertexTotal), int(indexTotal),
                             GfxPrimitiveType(firstItem.Topology()));
    for (size_t i = first; i < end; ++i)
    {
        RenderNodeMesh source;
        if (!GetRenderNodeMesh(nodes[i].renderer, source))
            continue;
        Mesh& mesh = *source.mesh;
        const int32_t subMesh = ClampSubMeshIndex(mesh, nodes[i].subsetIndex);
        const SubMesh& record = mesh.GetSubMesh(uint32_t(subMesh));
        VertexDataInfo view;
        mesh.GetVertexDataInfo(view);
        // The flag needs both the node's inverse-transpose bit and a pass that reads normals; a
        // pass without normals leaves it at 0 whatever the transform.
        const uint32_t flags =
            (nodes[i].transformKind & kRenderNodeInverseTransposeBit) != 0 && passUsesNormals ? kDynamicBatchInverseTransposeNormals : 0;
        // The device may read the data after this returns (a recording client): it holds a
        // reference until it is done.
        SharedMeshData* shared = mesh.AcquireSharedMeshData();
        device.AppendMeshToDynamicBatch(nodes[i], &view, int(record.firstVertex), int(record.vertexCount),
                                        mesh.GetSubMeshIndexPtr(uint32_t(subMesh)), int(record.indexCount), flags);
        // This gives back only the reference taken above, and does so after the append has had the
        // chance to take its own.
        device.ReleaseSharedMeshData(shared);
    }
    // Closes the batch opened by StartDynamicBatch, once for the whole run and after the last
    // append.
    device.FlushDynamicBatch(0);
}
} // namespace

bool GetRenderNodeMesh(BaseRenderer* renderer, RenderNodeMesh& output)
{
    // The output is reset first, so a caller that reuses the structure never sees the mesh or
    // batch index of an earlier renderer after a false result.
    output = RenderNodeMesh();
    if (auto* intermediate = dynamic_cast<IntermediateRenderer*>(renderer))
    {
        // Only the mesh is filled in. The batch index stays 0 and the additional streams stay
        // null, so such a renderer can join dynamic runs but never static ones.
        output.mesh = intermediate->GetMesh();
        return output.mesh != nullptr;
    }
    auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
    if (meshRenderer == nullptr || meshRenderer->GetCachedMesh() == nullptr)
        return false;
    output.mesh = meshRenderer->GetCachedMesh();
    output.staticBatchIndex = meshRenderer->GetStaticBatchIndex();
    // Combined meshes keep each part's indices rebased on its own vertices, so parts start at 0.
    output.vertexOffset = 0;
    output.additionalStreams = meshRenderer->GetAdditionalVertexStreams();
    return true;
}

void DrawRenderNodesBatched(const BatchedDraw* nodes, size_t count, const ChannelAssigns& channels, bool dynamicBatching)
{
    if (nodes == nullptr || count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The first node's block stands for the whole call. It is also handed to the lone draws, which
    // apply it again before each node.
    const MaterialPropertyBlock* block = nodes[0].renderer != nullptr ? nodes[0].renderer->GetCustomProperties() : nullptr;
    RenderNodeApplyBlock(device, block);
    const uint32_t passChannels = channels.GetSourceMask();
    // The pass channels decide which streams a mesh must supply; the batch mask derived from them
    // decides what a dynamic batch compares and carries.
    const uint32_t batchMask = ComputeBatchChannelMask(passChannels);

    size_t p = 0;
    while (p < count)
    {
        RenderNodeBatchItem first;
        if (!RenderNodeLoadItem(nodes[p], passChannels, first))
        {
            // A node that cannot be loaded is skipped and not drawn. The same failure inside a run
            // ends the run, and the node is then skipped here as the next front.
            ++p;
            continue;
        }
        Mesh& mesh = *first.source.mesh;
        const int32_t topology = first.Topology();
        const bool strip = topology == kPrimitiveTriangleStrip;
        // For strips the estimate allows extra indices for joining: a first strip of 10 indices
        // counts as 11, and a second one of 8 adds 8 + 3, which makes 22.
        const uint32_t firstEstimate = first.IndexCount() + (strip ? 1u : 0u);
        VertexBuffer* firstBuffer = first.buffers.streams[0].buffer;

        if (first.source.staticBatchIndex != 0)
        {
            // A static run needs the same combined mesh, topology, first vertex buffer and pass
            // channels. Starting at p + 1 means that the front node is always part of its run, so
            // p moves on even when nothing joins.
            size_t q = p + 1;
            uint64_t estimate = firstEstimate;
            for (; q < count; ++q)
            {
                RenderNodeBatchItem next;
                if (!RenderNodeLoadItem(nodes[q], passChannels, next) || next.source.staticBatchIndex != first.source.staticBatchIndex ||
                    next.Topology() != topology || next.buffers.streams[0].buffer != firstBuffer ||
                    (next.channels & passChannels) != (first.channels & passChannels))
                    break;
                const uint64_t grown = estimate + next.IndexCount() + (strip ? 3u : 0u);
                // The limit is tested only when a node would join. A front node that is over it by
                // itself is still drawn, as a run of one.
                if (grown > uint64_t(kStaticBatchMaxIndexEstimate))
                    break;
                estimate = grown;
            }
            // Without a first vertex buffer the run cannot go out as one static draw, so its nodes
            // are drawn singly.
            if (firstBuffer != nullptr)
                DrawStaticBatch(mesh, first.buffers, nodes + p, q - p, channels);
            else
                RenderNodeDrawAlone(nodes, p, q, channels, block);
            p = q;
            continue;
        }

        // These tests settle whether the front node may open a dynamic batch at all. A node with
        // the negative-scale bit, a line strip or additional streams never does, and is drawn
        // alone.
        const bool batchable = firstBuffer != nullptr && dynamicBatching && CanDynamicBatchMesh(mesh, batchMask, first.VertexCount()) &&
                               firstEstimate <= uint32_t(kDynamicBatchMaxFirstIndexEstimate) &&
                               (nodes[p].transformKind & kRenderNodeNegativeScaleBit) == 0 && topology != kPrimitiveLineStrip &&
                               first.source.additionalStreams == nullptr;
        // The channels that the first mesh really has, out of those the batch could carry. Later
        // meshes must match this set exactly, neither more nor fewer.
        const uint32_t batchChannels = first.channels & batchMask;
        if (!batchable || !RenderNodeCanFeedBatch(first, batchChannels))
        {
            RenderNodeDrawAlone(nodes, p, p + 1, channels, block);
            ++p;
            continue;
        }

        size_t q = p + 1;
        uint32_t vertexTotal = first.VertexCount();
        uint32_t indexTotal = firstEstimate;
        for (; q < count; ++q)
        {
            if ((nodes[q].transformKind & kRenderNodeNegativeScaleBit) != 0)
                break;
            RenderNodeBatchItem next;
            if (!RenderNodeLoadItem(nodes[q], passChannels, next) || next.source.staticBatchIndex != 0 ||
                next.source.additionalStreams != nullptr || next.Topology() != topology)
                break;
            Mesh& nextMesh = *next.source.mesh;
            if (!CanDynamicBatchMesh(nextMesh, batchMask, next.VertexCount()))
                break;
            // The sums are made in 64 bits, so large 32-bit counts cannot wrap round to a small
            // total and pass the limits.
            const uint64_t vertices = uint64_t(vertexTotal) + next.VertexCount();
            const uint64_t indices = uint64_t(indexTotal) + next.IndexCount() + (strip ? 3u : 0u);
            // The two limits differ at the edge: a vertex total equal to its limit ends the run,
            // while an index total equal to its limit is still accepted.
            if (vertices >= uint64_t(kDynamicBatchVertexLimit) || indices > uint64_t(kDynamicBatchMaxIndexEstimate))
                break;
            // Compared with the front mesh and not with the previous one, since the front mesh
            // defines the layout. The totals are raised only after this last test, so a refused
            // node is never counted.
            if (!RenderNodeSameExtraFormats(mesh, nextMesh, batchMask) || (next.channels & batchMask) != batchChannels ||
                !RenderNodeCanFeedBatch(next, batchChannels))
                break;
            vertexTotal = uint32_t(vertices);
            indexTotal = uint32_t(indices);
        }
        // A run with no vertices or no indices has nothing to show and is stepped over as a whole.
        if (vertexTotal == 0 || indexTotal == 0)
        {
            p = q;
            continue;
        }
        // A run of one gains nothing from being transformed on the CPU, so it takes the ordinary
        // draw under its own transform.
        if (q - p >= 2)
            RenderNodeDrawDynamicBatch(nodes, p, q, channels, first, batchChannels, vertexTotal, indexTotal);
        else
            RenderNodeDrawAlone(nodes, p, q, channels, block);
        p = q;
    }
}
