// DrawRenderNodesBatched over mesh renderers on the null device: which runs become dynamic batches,
// static-batch draws or single draws, and what a batch writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mesh/MeshBatching.h"
#include "Runtime/Renderers/RenderNodeBatching.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
// A null device that keeps each draw's ranges, index buffer and world matrix.
class BatchingRecordingDevice : public NullGfxDevice
{
public:
    // Streams and ranges are copied into vectors so a test can read them after the draw call has
    // returned. The index buffer is kept as a pointer, so its bytes are those it holds when the
    // test looks.
    struct Draw
    {
        IndexBuffer* indices = nullptr;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        Matrix4x4f world;
        bool cullFlip = false;
    };
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        // World matrix and cull flip are read from the device at this moment, so they show the
        // state that was set before the draw, not what a later node sets.
        draws.push_back({indices, {streams, streams + streamCount}, {ranges, ranges + rangeCount}, GetWorldMatrix(), GetTransformCullFlip()});
        // The call still goes on to the null device, because the tests also read its call log and
        // frame statistics.
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    // Decodes the first range only, as 16-bit indices. firstIndexByte is an offset in bytes while
    // indexCount counts indices, hence the factor of two on the copy size alone.
    std::vector<uint16_t> DrawnIndices(const Draw& draw) const
    {
        const std::vector<uint8_t>& bytes = GetBufferBytes(*draw.indices);
        std::vector<uint16_t> out(draw.ranges[0].indexCount);
        std::memcpy(out.data(), bytes.data() + draw.ranges[0].firstIndexByte, out.size() * 2);
        return out;
    }
    std::vector<Draw> draws;
};

// One node of a case: its mesh's vertex count, channels and topology, and the node's transform kind.
struct NodeShape
{
    uint32_t vertices = 6;
    uint32_t channels = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0;
    int32_t topology = kPrimitiveTriangles;
    // Copied into the node as it is. The value 4 is the negative-scale bit, which the cases below
    // use for a mirrored node.
    int32_t transformKind = 0;
    // Component count of the first texture coordinate. Changing it gives two meshes with the same
    // channels but different vertex formats.
    uint8_t uvDimension = 2;
};

// Puts the recording device in place of the current one for each test and turns its draws into
// short strings that a table of cases can compare.
class RenderNodeBatchingTest : public RendererTest
{
protected:
    void SetUp() override
    {
        // The object model and the empty render scene come first; the capabilities are then reset
        // so no setting of an earlier test decides what batches.
        RendererTest::SetUp();
        GetGraphicsCaps().Reset();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // Renderers and meshes are destroyed while the recording device is still current. The
        // device is a member of the fixture, so the global pointer has to be cleared before the
        // fixture goes away.
        RendererTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
    }

    // A mesh of the shape's vertex count at (i, i % 7, 0) with one sub-mesh using every vertex.
    Mesh& MakeBatchMesh(const NodeShape& shape)
    {
        Mesh* mesh = CreateMeshObject();
        VertexFormatTable formats = GetDefaultVertexFormatTable();
        // The format table is changed before the vertices are sized, since the layout of the
        // vertex data is made from it.
        formats.entries[kVertexChannelTexCoord0].dimension = shape.uvDimension;
        mesh->ResizeVertices(shape.vertices, shape.channels, shape.channels, formats);
        std::vector<Vector3f> positions;
        // Vertex 8, for example, lies at (8, 1, 0). X equals the vertex number, so a test can tell
        // from a position which vertex it is reading.
        for (uint32_t i = 0; i < shape.vertices; ++i)
            positions.emplace_back(float(i), float(i % 7), 0.0f);
        mesh->SetVertices(positions.data(), shape.vertices);
        // Normals are written only if the mesh has the channel; without it there is no normal data
        // to point into.
        if ((shape.channels & kVertexChannelMaskNormal) != 0)
            for (uint32_t i = 0; i < shape.vertices; ++i)
            {
                const float up[3] = {0.0f, 1.0f, 0.0f};
                std::memcpy(mesh->GetVertexData().GetChannelPointer(kVertexChannelNormal, i), up, sizeof(up));
            }
        std::vector<uint32_t> indices;
        // Triangles overlap: 6 vertices give 0-1-2, 1-2-3, 2-3-4 and 3-4-5. Quads use separate
        // groups of four, and strips list each vertex once. The bounds are written as i + 2 and i
        // + 3 rather than as a subtraction, which would wrap around for an unsigned count that is
        // too small.
        if (shape.topology == kPrimitiveTriangles)
            for (uint32_t i = 0; i + 2 < shape.vertices; ++i)
                indices.insert(indices.end(), {i, i + 1, i + 2});
        else if (shape.topology == kPrimitiveQuads)
            for (uint32_t i = 0; i + 3 < shape.vertices; i += 4)
                indices.insert(indices.end(), {i, i + 1, i + 2, i + 3});
        else
            for (uint32_t i = 0; i < shape.vertices; ++i)
                indices.push_back(i);
        EXPECT_TRUE(mesh->SetIndices32(indices.data(), uint32_t(indices.size()), 0, shape.topology));
        return *mesh;
    }

    // Each node gets its own game object and renderer, even when nodes share a mesh. The position
    // goes into the node's matrix only; the game object's transform is left alone, so x in a
    // recorded draw must have come from the node.
    BatchedDraw MakeNode(Mesh& mesh, float x = 0.0f, int32_t transformKind = 0)
    {
        MeshRenderer& renderer = AddMeshRenderer(MakeObject());
        renderer.SetMesh(mesh.GetInstanceID());
        BatchedDraw node;
        node.worldMatrix.SetIdentity();
        node.worldMatrix.Translate(Vector3f(x, 0.0f, 0.0f));
        node.renderer = &renderer;
        node.transformKind = transformKind;
        return node;
    }

    // Bit n of the mask binds shader channel n to vertex channel n, so a mask of binary 101 binds
    // channels 0 and 2. The shift binds tighter than the bitwise and.
    static ChannelAssigns PassChannels(uint32_t mask)
    {
        ChannelAssigns channels;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if ((mask >> channel & 1u) != 0)
                channels.Bind(channel, channel);
        return channels;
    }

    // The vertex counts of the draws, a dynamic batch written as "b<vertices>".
    std::vector<std::string> DrawSummary() const
    {
        std::vector<std::string> out;
        for (const auto& draw : device.draws)
        {
            // The vertex count comes from the first range, which is enough for dynamic batches and
            // single draws.
            const bool batched = IsSharedVBOBuffer(draw);
            out.push_back((batched ? "b" : "") + std::to_string(draw.ranges[0].vertexCount));
        }
        return out;
    }
    // A draw is taken for a dynamic batch when its first stream is not the vertex buffer of a mesh
    // in the list. Each test must therefore add its meshes to the list before it asks for a
    // summary, or a single draw would be reported as a batch.
    bool IsSharedVBOBuffer(const BatchingRecordingDevice::Draw& draw) const
    {
        for (Mesh* mesh : meshes)
            if (mesh->GetGpuVertexStream(0).buffer == draw.streams[0].buffer)
                return false;
        return true;
    }

    // The global device pointer refers to this member between SetUp and TearDown.
    BatchingRecordingDevice device;
    // Not owned: the objects are destroyed by the base fixture's TearDown.
    std::vector<Mesh*> meshes;
};
} // namespace

TEST_F(RenderNodeBatchingTest, RunsFollowTheBatchLimits)
{
    const uint32_t threeChannels = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0;
    const uint32_t fourChannels = threeChannels | kVertexChannelMaskColor;
    NodeShape v200;
    v200.vertices = 200;
    NodeShape v301 = v200;
    v301.vertices = 301;
    NodeShape v250four = v200;
    v250four.vertices = 250;
    v250four.channels = fourChannels;
    NodeShape small;
    NodeShape mirrored = small;
    // Only the transform kind differs from the small shape, so this case isolates the effect of
    // that bit.
    mirrored.transformKind = 4;
    NodeShape lineStrip = small;
    lineStrip.topology = kPrimitiveLineStrip;
    NodeShape wideUV = small;
    wideUV.uvDimension = 3;
    struct Case
    {
        const char* name;
        std::vector<NodeShape> nodes;
        uint32_t passChannels;
        bool dynamicBatching;
        std::vector<std::string> draws;
    };
    // The 900 limit is on vertices times channels of one mesh: 200 x 3 is 600 and passes, although
    // the two meshes together make 1200. 250 x 4 is 1000 and fails, and 301 x 3 is 903, also above
    // it. A node that ends a run may start the next one: the third and fourth nodes after the
    // mirrored one still join as b12.
    const Case cases[] = {
        {"two 200-vertex meshes of three channels batch", {v200, v200}, threeChannels, true, {"b400"}},
        {"a 301-vertex mesh is drawn alone", {v301, v200}, threeChannels, true, {"301", "200"}},
        {"250 vertices of four channels is over 900", {v250four, v250four}, fourChannels, true, {"250", "250"}},
        {"the negative-scale bit ends a run", {small, mirrored, small, small}, threeChannels, true, {"6", "6", "b12"}},
        {"line strips never batch", {lineStrip, lineStrip}, threeChannels, true, {"6", "6"}},
        {"another uv format starts a new run", {small, wideUV, wideUV}, threeChannels, true, {"6", "b12"}},
        {"without dynamic batching every node is alone", {small, small}, threeChannels, false, {"6", "6"}},
    };
    for (const Case& c : cases)
    {
        // The device is shared by all cases, so draws of the previous case have to go first.
        device.draws.clear();
        std::vector<BatchedDraw> nodes;
        for (const NodeShape& shape : c.nodes)
        {
            // Every node has a mesh of its own, which shows that a dynamic batch may join
            // different meshes.
            Mesh& mesh = MakeBatchMesh(shape);
            meshes.push_back(&mesh);
            nodes.push_back(MakeNode(mesh, 5.0f, shape.transformKind));
        }
        DrawRenderNodesBatched(nodes.data(), nodes.size(), PassChannels(c.passChannels), c.dynamicBatching);
        EXPECT_EQ(DrawSummary(), c.draws) << c.name;
    }
}

TEST_F(RenderNodeBatchingTest, ABatchHoldsWorldSpaceVerticesAndRebasedIndices)
{
    NodeShape shape;
    shape.vertices = 3;
    Mesh& mesh = MakeBatchMesh(shape);
    meshes.push_back(&mesh);
    // One mesh at two places: its vertices have x 0, 1 and 2, so the batch should hold 10, 11, 12
    // and then 20, 21, 22.
    const BatchedDraw nodes[2] = {MakeNode(mesh, 10.0f), MakeNode(mesh, 20.0f)};
    DrawRenderNodesBatched(nodes, 2, PassChannels(kVertexChannelMaskPosition | kVertexChannelMaskNormal), true);

    ASSERT_EQ(device.draws.size(), 1u);
    const auto& draw = device.draws[0];
    // The vertices are already in world space, so any other matrix would move them a second time.
    EXPECT_EQ(std::memcmp(&draw.world, &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
    // The second copy's indices 0, 1, 2 are raised by the three vertices ahead of it.
    EXPECT_EQ(device.DrawnIndices(draw), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    // Position and normal: 24 bytes a vertex.
    ASSERT_EQ(draw.streams[0].stride, 24u);
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*draw.streams[0].buffer);
    // The batch need not start at the beginning of the shared buffer, so the offset is taken from
    // the draw's base vertex.
    const size_t first = size_t(draw.ranges[0].baseVertex) * 24;
    float fourthX = 0.0f;
    // Three vertices of 24 bytes are skipped; the first four bytes of the fourth are the x of its
    // position.
    std::memcpy(&fourthX, bytes.data() + first + 3 * 24, 4);
    EXPECT_EQ(fourthX, 20.0f) << "the second mesh's first vertex, moved by its node";
    const GfxDeviceStats::BatchCounters& stats = device.GetFrameStats().GetDrawCounters().dynamicBatches;
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.objects, 2);
    EXPECT_EQ(stats.primitives, 2);
    EXPECT_EQ(stats.vertices, 6);
    // A count above 1 here would mean the batch still holds the mesh data after drawing.
    EXPECT_EQ(mesh.GetSharedData().GetReferenceCount(), 1) << "the batch handed back the references it took";
}

TEST_F(RenderNodeBatchingTest, StripsJoinAndQuadsBecomeTriangles)
{
    NodeShape strip;
    strip.topology = kPrimitiveTriangleStrip;
    strip.vertices = 5;
    NodeShape shortStrip = strip;
    shortStrip.vertices = 4;
    Mesh& a = MakeBatchMesh(strip);
    Mesh& b = MakeBatchMesh(shortStrip);
    meshes = {&a, &b};
    const BatchedDraw strips[2] = {MakeNode(a), MakeNode(b)};
    DrawRenderNodesBatched(strips, 2, PassChannels(kVertexChannelMaskPosition), true);
    ASSERT_EQ(device.draws.size(), 1u);
    // The strips are 0 to 4 and 5 to 8. Between them 4 and 5 are repeated, which makes triangles
    // of no area. The first strip has an odd length, so 4 is repeated once more: the second strip
    // then starts at position 8, an even one, and its triangles keep their facing.
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8}));
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangleStrip);

    device.draws.clear();
    NodeShape quad;
    quad.topology = kPrimitiveQuads;
    quad.vertices = 4;
    Mesh& q = MakeBatchMesh(quad);
    meshes.push_back(&q);
    const BatchedDraw quads[2] = {MakeNode(q), MakeNode(q, 1.0f)};
    // The counter still includes the strips drawn above, so the quads are measured as a
    // difference.
    const int before = device.GetFrameStats().GetDrawCounters().dynamicBatches.primitives;
    DrawRenderNodesBatched(quads, 2, PassChannels(kVertexChannelMaskPosition), true);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangles);
    // Each quad a, b, c, d becomes a, b, c and a, c, d; the second node's indices are raised by 4.
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // Two quads count as four primitives, since what is drawn is triangles.
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().dynamicBatches.primitives - before, 4);
}

TEST_F(RenderNodeBatchingTest, AStaticBatchIsOneDrawWithARangePerNode)
{
    Mesh& combined = MakeMesh(4);
    Mesh& other = MakeMesh(2);
    meshes = {&combined, &other};
    std::vector<BatchedDraw> nodes;
    // Sub-mesh 1 is left out, so the ranges cannot be one unbroken piece of the index buffer.
    for (int subset : {0, 2, 3})
    {
        BatchedDraw node = MakeNode(combined, float(subset));
        auto* renderer = static_cast<MeshRenderer*>(node.renderer);
        // The renderer has a single material slot, mapped to the sub-mesh to draw; the node
        // carries the same sub-mesh number.
        renderer->SetMaterialCount(1);
        renderer->SetSubsetIndex(0, subset);
        node.subsetIndex = subset;
        nodes.push_back(node);
    }
    // Same kind of node but from the other mesh, which must not join the first three.
    BatchedDraw last = MakeNode(other, 7.0f);
    static_cast<MeshRenderer*>(last.renderer)->SetMaterialCount(1);
    static_cast<MeshRenderer*>(last.renderer)->SetSubsetIndex(0, 1);
    last.subsetIndex = 1;
    nodes.push_back(last);

    DrawRenderNodesBatched(nodes.data(), nodes.size(), PassChannels(kVertexChannelMaskPosition), true);
    ASSERT_EQ(device.draws.size(), 2u) << "another static batch ends the run";
    const auto& draw = device.draws[0];
    // Sub-meshes 2 and 3 lie next to each other, yet each node keeps its own range.
    ASSERT_EQ(draw.ranges.size(), 3u);
    // Two sub-meshes of three 2-byte indices come before it, so it starts at byte 12.
    EXPECT_EQ(draw.ranges[1].firstIndexByte, 2u * 3u * 2u) << "sub-mesh 2's indices";
    // Element 12 is the x translation. The nodes had 0, 2 and 3, and only the first one's matrix
    // is used for the whole draw.
    EXPECT_EQ(draw.world[12], 0.0f) << "drawn under the first node's matrix";
    EXPECT_EQ(device.draws[1].ranges.size(), 1u);
    EXPECT_EQ(device.draws[1].world[12], 7.0f);
    const GfxDeviceStats::BatchCounters& stats = device.GetFrameStats().GetDrawCounters().staticBatches;
    // The last node counts as a static batch even though it is drawn alone, which gives 2 batches
    // and 3 + 1 objects of one triangle each.
    EXPECT_EQ(stats.batches, 2);
    EXPECT_EQ(stats.objects, 4);
    EXPECT_EQ(stats.primitives, 4);
}

TEST_F(RenderNodeBatchingTest, SingleDrawsTakeTheirNodeTransformAndTheFirstNodesPropertyBlock)
{
    NodeShape big;
    big.vertices = 400;
    Mesh& mesh = MakeBatchMesh(big);
    meshes.push_back(&mesh);
    // Large meshes, and a negative-scale bit on the first node only, keep these two out of a
    // common batch.
    BatchedDraw nodes[2] = {MakeNode(mesh, 3.0f, 4), MakeNode(mesh, 4.0f)};
    static_cast<MeshRenderer*>(nodes[0].renderer)->GetOrCreatePropertyBlock();
    // Cleared after the setup, so that the log holds only calls made by the draw below.
    device.ClearCallLog();
    DrawRenderNodesBatched(nodes, 2, PassChannels(kVertexChannelMaskPosition), true);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].world[12], 3.0f);
    EXPECT_TRUE(device.draws[0].cullFlip) << "the negative-scale bit flips the cull mode";
    EXPECT_EQ(device.draws[1].world[12], 4.0f);
    EXPECT_FALSE(device.draws[1].cullFlip);
    std::vector<std::string> calls;
    for (const std::string& call : device.GetCallLog())
        if (call == "ApplyPropertyBlock" || call == "DrawFromBuffers")
            calls.push_back(call);
    // One application comes ahead of the loop's first draw pair, then each draw has its own
    // directly before it. Other calls are filtered out, so only the order of these two kinds is
    // fixed.
    EXPECT_EQ(calls, (std::vector<std::string>{"ApplyPropertyBlock", "ApplyPropertyBlock", "DrawFromBuffers", "ApplyPropertyBlock",
                                               "DrawFromBuffers"}));
}

TEST_F(RenderNodeBatchingTest, MeshRenderersHandTheirNodesToTheBatcher)
{
    NodeShape shape;
    Mesh& mesh = MakeBatchMesh(shape);
    meshes.push_back(&mesh);
    const BatchedDraw nodes[2] = {MakeNode(mesh), MakeNode(mesh, 1.0f)};
    EXPECT_TRUE(nodes[0].renderer->CanBatch());
    // Goes through the renderer's own entry point instead of calling the batcher directly; the
    // result must be the same kind of batch, 6 + 6 vertices.
    nodes[0].renderer->RenderBatch({nodes, 2, true}, PassChannels(kVertexChannelMaskPosition));
    EXPECT_EQ(DrawSummary(), (std::vector<std::string>{"b12"}));
    RenderNodeMesh answer;
    // A null renderer is answered with false rather than being an error.
    EXPECT_FALSE(GetRenderNodeMesh(nullptr, answer));
    EXPECT_TRUE(GetRenderNodeMesh(nodes[0].renderer, answer));
    EXPECT_EQ(answer.mesh, &mesh);
    // Index 0 is the answer for a mesh that belongs to no static batch.
    EXPECT_EQ(answer.staticBatchIndex, 0);
}
