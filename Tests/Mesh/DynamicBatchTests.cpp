// The device's dynamic batch operations with the mesh area's kernels: sprites and meshes written
// into one chunk of the shared dynamic VBO and drawn as one draw.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/MeshBatching.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Tests/Mesh/MeshGpuTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The source layout has no colour: the tests pass it as an argument of each append, and it comes
// out between position and uv, which turns 20 source bytes into 24 batched ones.
struct DynamicBatchSpriteVertex
{
    float x, y, z, u, v;
};
// The tests hand arrays of this struct over as raw bytes, so padding would shift the fields read
// from the second vertex onwards.
static_assert(sizeof(DynamicBatchSpriteVertex) == 20, "sprite source vertices are 20 bytes");

BatchedDraw DynamicBatchNodeAt(float x, float y, float z, int transformKind = 0)
{
    BatchedDraw node;
    // Starting from identity makes the translation the whole transform, so a vertex ends up at its
    // own position plus (x, y, z).
    node.worldMatrix.SetIdentity();
    node.worldMatrix.Translate(Vector3f(x, y, z));
    node.transformKind = transformKind;
    return node;
}

// The vertex bytes a recorded draw of the shared dynamic VBO reads.
std::vector<uint8_t> DynamicBatchDrawnVertices(const RecordingGfxDevice::Draw& draw)
{
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*draw.streams[0].buffer);
    const DrawBuffersRange& range = draw.ranges[0];
    // A batch need not start at byte 0 of the shared buffer, so the offset comes from the range:
    // base vertex 0, first vertex 5 and stride 24 give byte 120.
    const size_t first = size_t(range.baseVertex + int32_t(range.firstVertex)) * draw.streams[0].stride;
    const size_t size = size_t(range.vertexCount) * draw.streams[0].stride;
    // A fatal ASSERT cannot be used in a function that returns a value, so a range past the buffer
    // is recorded as a failure and the copy below goes on with its end cut to the buffer.
    EXPECT_LE(first + size, bytes.size());
    return std::vector<uint8_t>(bytes.begin() + long(first), bytes.begin() + long(std::min(first + size, bytes.size())));
}

// Copies the bytes instead of casting the pointer, since an offset into a byte vector carries no
// promise of float alignment.
float DynamicBatchFloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

using DynamicBatchTest = MeshGpuTest;
} // namespace

TEST(DynamicBatchKernels, TheStartUpPassInstallsTheMeshKernels)
{
    // No test installs them: the mesh area's start-up entry does.
    const DynamicBatchKernels& kernels = GetDynamicBatchKernels();
    EXPECT_NE(kernels.transformMeshVertices, nullptr);
    EXPECT_NE(kernels.transformSpriteVertices, nullptr);
}

TEST_F(DynamicBatchTest, SpritesBecomeOneDrawWithRebasedIndicesAndTheirColour)
{
    const DynamicBatchSpriteVertex quad[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // Position takes 12 bytes, colour 4 and uv 8, which gives the stride of 24 and puts colour at
    // offset 12 and uv at offset 16.
    const uint32_t mask = kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
    ChannelAssigns channels;
    // A device matrix other than identity gives the identity check below its meaning: a draw that
    // picked this one up would move the finished vertices by another (9, 9, 9).
    device.SetWorldMatrix(DynamicBatchNodeAt(9, 9, 9).worldMatrix);

    device.StartDynamicBatch(channels, mask, 24, nullptr, 8, 12, kPrimitiveTriangles);
    EXPECT_TRUE(device.IsDynamicBatchOpen());
    device.AppendSpriteToDynamicBatch(DynamicBatchNodeAt(10, 0, 0), reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0x11223344u);
    device.AppendSpriteToDynamicBatch(DynamicBatchNodeAt(0, 20, 0), reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0xAABBCCDDu);
    device.FlushDynamicBatch();
    EXPECT_FALSE(device.IsDynamicBatchOpen());

    ASSERT_EQ(device.draws.size(), 1u);
    const RecordingGfxDevice::Draw& draw = device.draws[0];
    EXPECT_EQ(std::memcmp(&draw.world, &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0) << "batched vertices are already in world space";
    // Both sprites pass indices 0 to 3. The second has four vertices ahead of it in the batch, so
    // its 0, 2, 3 become 4, 6, 7.
    EXPECT_EQ(device.DrawnIndices(draw), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_EQ(draw.streams[0].stride, 24u);
    const std::vector<uint8_t> vertices = DynamicBatchDrawnVertices(draw);
    ASSERT_EQ(vertices.size(), 8u * 24u);
    EXPECT_EQ(DynamicBatchFloatAt(vertices, 1 * 24), 11.0f) << "second vertex of the first sprite, x";
    // Vertex 6 is the second sprite's vertex 2 (4 + 2) and y sits 4 bytes in: 1 from the quad plus
    // 20 from the node gives 21.
    EXPECT_EQ(DynamicBatchFloatAt(vertices, 6 * 24 + 4), 21.0f) << "third vertex of the second sprite, y";
    uint32_t color = 0;
    // Vertex 5 belongs to the second sprite, so this also shows that the first sprite's colour did
    // not spread over the batch.
    std::memcpy(&color, vertices.data() + 5 * 24 + 12, 4);
    EXPECT_EQ(color, 0xAABBCCDDu);
    EXPECT_EQ(DynamicBatchFloatAt(vertices, 2 * 24 + 20), 1.0f) << "uv kept";

    const GfxDeviceStats::BatchCounters& stats = device.GetFrameStats().GetDrawCounters().dynamicBatches;
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.objects, 2);
    // Counted after batching: 12 indices make 4 triangles, two from each sprite.
    EXPECT_EQ(stats.primitives, 4);
    EXPECT_EQ(stats.vertices, 8);
}

TEST_F(DynamicBatchTest, AnAppendBeyondTheAnnouncedRoomIsRefused)
{
    const DynamicBatchSpriteVertex quad[4] = {};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ChannelAssigns channels;
    LogCapture log;
    // Announces 4 vertices and 6 indices, exactly one quad, so the second append has no room left.
    // It has to be dropped whole, without disturbing the sprite already written.
    device.StartDynamicBatch(channels, kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0, 24,
                             nullptr, 4, 6, kPrimitiveTriangles);
    device.AppendSpriteToDynamicBatch(BatchedDraw(), reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0);
    device.AppendSpriteToDynamicBatch(BatchedDraw(), reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0);
    device.FlushDynamicBatch();
    EXPECT_EQ(log.messages.size(), 1u);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 6u) << "only the sprite that fitted";
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().dynamicBatches.objects, 1);
}

TEST_F(DynamicBatchTest, WithoutKernelsNothingIsWrittenAndTheGapIsReported)
{
    // Held by value, because the next line replaces the installed set and the test has to put the
    // old one back.
    const DynamicBatchKernels installed = GetDynamicBatchKernels();
    SetDynamicBatchKernels(DynamicBatchKernels());
    const DynamicBatchSpriteVertex quad[4] = {};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ChannelAssigns channels;
    LogCapture log;
    device.StartDynamicBatch(channels, 0x0D, 24, nullptr, 4, 6, kPrimitiveTriangles);
    device.AppendSpriteToDynamicBatch(BatchedDraw(), reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0);
    // Sprites and prebuilt geometry go through different kernels, so each append reports its own
    // missing one.
    device.AppendGeometryToDynamicBatch(nullptr, quad, 1);
    device.FlushDynamicBatch();
    // The kernels are shared by the whole process; left empty, they would make later batching
    // tests draw nothing.
    SetDynamicBatchKernels(installed);
    EXPECT_EQ(log.Count("Dynamic batching: no sprite vertex kernel is installed; the geometry is not drawn."), 1u);
    EXPECT_EQ(log.Count("Dynamic batching: no batch record kernel is installed; the geometry is not drawn."), 1u);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().dynamicBatches.batches, 1) << "the batch still flushes";
}

TEST_F(DynamicBatchTest, MeshVerticesAreWrittenInTheBatchLayout)
{
    // Position, normal, colour and uv0: the colour and uv travel as one copied block.
    const uint32_t mask = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
    MakeMesh(4);
    mesh->ResizeVertices(4, mask);
    std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    mesh->SetColors32(colors.data(), 4);
    const float uv[8] = {0.5f, 0.25f, 1, 1, 2, 2, 3, 3};
    mesh->SetUV(0, uv, 2, 4);
    const float normal[3] = {0.6f, 0.8f, 0.0f};
    // Only vertex 0 gets this unit normal, so the normal checks below read the first output
    // vertex.
    std::memcpy(mesh->GetVertexData().GetChannelPointer(kVertexChannelNormal, 0), normal, sizeof(normal));
    VertexDataInfo view;
    mesh->GetVertexDataInfo(view);

    ChannelInfo layout[kShaderChannelCount];
    const uint32_t stride = BuildBatchVertexLayout(mask, mesh->GetVertexData().GetFormatTable(), layout);
    // In this layout position starts at 0, normal at 12, colour at 24 and uv at 28, which are the
    // offsets read from the output below.
    ASSERT_EQ(stride, 12u + 12u + 4u + 8u);
    ASSERT_TRUE(CanFeedBatchLayout(view, mask));
    Matrix4x4f scale;
    scale.SetIdentity();
    scale[0] = 2.0f;
    // Room for two vertices plus four marker bytes, which reveal a write past the requested range.
    std::vector<uint8_t> out(stride * 2 + 4, 0xCD);
    // Vertices 0 and 1, normals by the inverse transpose of the non-uniform scale.
    uint8_t* end = TransformMeshIntoBatch(out.data(), view, mask, scale, kDynamicBatchInverseTransposeNormals, 0, 2);
    ASSERT_EQ(end, out.data() + stride * 2);
    EXPECT_EQ(out[stride * 2], 0xCD) << "nothing past the vertices";
    EXPECT_EQ(DynamicBatchFloatAt(out, stride + 0), 2.0f) << "vertex 1 at (1, 2, 3), x doubled";
    // The inverse transpose of a scale by 2 in x halves that component, 0.6 to 0.3, and leaves y
    // at 0.8. The result is not brought back to unit length.
    EXPECT_NEAR(DynamicBatchFloatAt(out, 12), 0.3f, 1e-6f) << "normal x halved";
    EXPECT_NEAR(DynamicBatchFloatAt(out, 16), 0.8f, 1e-6f);
    EXPECT_EQ(out[24], 10) << "colour";
    EXPECT_EQ(DynamicBatchFloatAt(out, 28), 0.5f) << "uv";
    EXPECT_EQ(DynamicBatchFloatAt(out, stride + 28), 1.0f);

    // A range past the mesh, or a layout the vertices cannot feed, writes nothing.
    EXPECT_EQ(TransformMeshIntoBatch(out.data(), view, mask, scale, 0, 3, 2), nullptr);
    // The mesh was resized without a tangent channel, so a batch layout that asks for one has no
    // source to copy from.
    EXPECT_FALSE(CanFeedBatchLayout(view, mask | kVertexChannelMaskTangent));
}

TEST_F(DynamicBatchTest, QuadMeshesAreExpandedAndCountedAsTriangles)
{
    Mesh* quads = MakeSubMeshes({{kPrimitiveQuads, {0, 1, 2, 3, 4, 5, 6, 7}}}, 8);
    VertexDataInfo view;
    quads->GetVertexDataInfo(view);
    ChannelAssigns channels;
    BatchedDraw node;
    // The room is announced in quad indices, 8, although the two quads grow to 12 triangle
    // indices.
    device.StartDynamicBatch(channels, kVertexChannelMaskPosition, 12, nullptr, 8, 8, kPrimitiveQuads);
    device.AppendMeshToDynamicBatch(node, &view, 0, 8, quads->GetSubMeshIndexPtr(0), 8, 0);
    device.FlushDynamicBatch();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // Each quad a, b, c, d becomes a, b, c and a, c, d, so two quads count as four primitives.
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().dynamicBatches.primitives, 4);
}
