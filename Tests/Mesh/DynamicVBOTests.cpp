/*
 * Exercises GenericDynamicVBO by writing chunks into it and reading back what a recording device
 * was asked to draw. GetChunk reserves room and hands out write pointers, the caller fills them,
 * ReleaseChunk states how much was used and DrawChunk issues the draw, so the calls come in that
 * order. WriteChunk wraps the first three steps for most of the tests. They vary mode, topology
 * and size, then compare offsets, buffer sizes, upload counts and indices. The last test reaches
 * the buffer through a device's own shared-buffer calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Mesh/MeshGpuTestSupport.h"

class DynamicVBOTest : public ::testing::Test
{
protected:
    // The capabilities are global and one test turns native quads on, so they are reset on both
    // sides of a test to keep that setting from leaking into the next.
    void SetUp() override { GetGraphicsCaps().Reset(); }
    void TearDown() override { GetGraphicsCaps().Reset(); }

    // Writes count vertices of stride bytes, each filled with its number, and releases them.
    bool WriteChunk(GenericDynamicVBO& vbo, uint32_t stride, uint32_t count, int32_t topology = kPrimitiveTriangles,
                    const std::vector<uint16_t>& indices = {})
    {
        void* vertices = nullptr;
        void* indexOut = nullptr;
        // A refused chunk is not released, since nothing was reserved to give back.
        if (!vbo.GetChunk(stride, count, uint32_t(indices.size()), topology, &vertices, &indexOut))
            return false;
        // Numbering starts at 1, so a written vertex differs from zeroed memory. The fill is a
        // single byte, so numbers above 255 wrap.
        for (uint32_t i = 0; i < count; ++i)
            std::memset(static_cast<uint8_t*>(vertices) + size_t(i) * stride, int(i + 1), stride);
        // The index pointer is touched only when indices were requested.
        if (!indices.empty())
            std::memcpy(indexOut, indices.data(), indices.size() * 2);
        vbo.ReleaseChunk(count, uint32_t(indices.size()));
        return true;
    }

    RecordingGfxDevice device;
    ChannelAssigns channels;
};

TEST_F(DynamicVBOTest, RingChunksStartOnWholeVerticesAndWrapAtTheEnd)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0x400000, 0x10000);
    ASSERT_TRUE(WriteChunk(vbo, 20, 5));
    EXPECT_EQ(vbo.GetVertexWriteOffset(), 100u);
    ASSERT_TRUE(WriteChunk(vbo, 24, 2));
    // The first chunk ends at byte 100, which is not a multiple of 24. The start moves up to 120,
    // so the draw can address it as vertex 120 / 24 = 5.
    EXPECT_EQ(vbo.GetChunkVertexStart(), 120u);
    vbo.DrawChunk(channels, nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].indices, nullptr);
    EXPECT_EQ(device.draws[0].ranges[0].firstVertex, 5u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 2u);

    // 168 bytes written; a chunk ending exactly at the buffer's end starts over at 0.
    const uint32_t remaining = 0x400000 - 168;
    // The second chunk ends at 120 + 48 = 168, which is already a multiple of 8, so this chunk
    // needs no rounding and would end exactly at the buffer's end.
    ASSERT_EQ(remaining % 8, 0u);
    ASSERT_TRUE(WriteChunk(vbo, 8, remaining / 8));
    EXPECT_EQ(vbo.GetChunkVertexStart(), 0u);
    EXPECT_EQ(vbo.GetVertexBuffer()->GetBufferSize(), 0x400000u);
}

struct QuadCase
{
    const char* name;
    uint32_t vertexCount;
    // Left empty, the quads are read from the vertices in order, without source indices.
    std::vector<uint16_t> quadIndices;
    std::vector<uint16_t> expected;
};
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

class DynamicVBOQuads : public DynamicVBOTest, public ::testing::WithParamInterface<QuadCase>
{
};

TEST_P(DynamicVBOQuads, BecomeTrianglesOnADeviceWithoutQuads)
{
    const QuadCase& c = GetParam();
    for (uint32_t mode : {uint32_t(GenericDynamicVBO::kModeRespecify), uint32_t(GenericDynamicVBO::kModeRing)})
    {
        SCOPED_TRACE(mode);
        // The device outlives both passes, so its recorded draws are cleared to keep the count
        // below at one per mode.
        device.draws.clear();
        GenericDynamicVBO vbo(device, mode, 0, 0);
        ASSERT_TRUE(WriteChunk(vbo, 16, c.vertexCount, kPrimitiveQuads, c.quadIndices));
        // The vertices written stay in the buffer: only the index buffer is sized for the triangles.
        const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*vbo.GetVertexBuffer());
        ASSERT_GE(bytes.size(), vbo.GetChunkVertexStart() + size_t(c.vertexCount) * 16);
        // Checks the last of a vertex's 16 bytes, which would be wrong if the conversion had moved
        // or overwritten vertex data.
        for (uint32_t i = 0; i < c.vertexCount; ++i)
            EXPECT_EQ(bytes[vbo.GetChunkVertexStart() + size_t(i) * 16 + 15], uint8_t(i + 1)) << "vertex " << i;

        vbo.DrawChunk(channels, nullptr);
        ASSERT_EQ(device.draws.size(), 1u);
        const RecordingGfxDevice::Draw& draw = device.draws[0];
        EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
        EXPECT_NE(draw.indices, nullptr);
        EXPECT_EQ(device.DrawnIndices(draw), c.expected);
    }
}

// Ten vertices hold two whole quads and the last two are dropped. The nine held indices likewise
// lose their final 4, and 5, 4, 3, 2 becomes 5, 4, 3 and 5, 3, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicVBOQuads,
    ::testing::Values(QuadCase{"EightVertices", 8, {}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
                      QuadCase{"TrailingPartialQuadDropped", 10, {}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
                      QuadCase{"HeldIndices", 6, {5, 4, 3, 2, 0, 1, 2, 3, 4}, {5, 4, 3, 5, 3, 2, 0, 1, 2, 0, 2, 3}}),
    [](const ::testing::TestParamInfo<QuadCase>& info) { return std::string(info.param.name); });

TEST_F(DynamicVBOTest, QuadsReachADeviceThatDrawsThem)
{
    // Set before the chunk is requested, so the quads stay as they are and no index buffer is
    // needed.
    GetGraphicsCaps().hasNativeQuads = true;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRespecify, 0, 0);
    ASSERT_TRUE(WriteChunk(vbo, 12, 8, kPrimitiveQuads));
    vbo.DrawChunk(channels, nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveQuads);
    EXPECT_EQ(device.draws[0].indices, nullptr);
}

TEST_F(DynamicVBOTest, RespecifyModeRemakesTheBufferOnlyForAnotherSize)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRespecify, 0, 0);
    // Reads the counter afresh at each call, so the checks can compare it before and after a
    // chunk.
    const auto uploads = [&] { return device.GetFrameStats().GetDrawCounters().vertexBufferUploads; };
    ASSERT_TRUE(WriteChunk(vbo, 12, 4));
    const int afterFirst = uploads();
    ASSERT_TRUE(WriteChunk(vbo, 12, 4));
    EXPECT_EQ(uploads(), afterFirst);
    // Five vertices need 60 bytes instead of 48. This mode makes a buffer of exactly that size, at
    // the cost of one more upload.
    ASSERT_TRUE(WriteChunk(vbo, 12, 5));
    EXPECT_EQ(uploads(), afterFirst + 1);
    EXPECT_EQ(vbo.GetVertexBuffer()->GetBufferSize(), 60u);

    // Growth-only modes round up to powers of two and keep the larger buffer.
    GenericDynamicVBO grow(device, 3, 0, 0);
    ASSERT_TRUE(WriteChunk(grow, 12, 5));
    // 60 bytes round up to 64, and the later 12-byte chunk fits in that without shrinking it.
    EXPECT_EQ(grow.GetVertexBuffer()->GetBufferSize(), 64u);
    ASSERT_TRUE(WriteChunk(grow, 12, 1));
    EXPECT_EQ(grow.GetVertexBuffer()->GetBufferSize(), 64u);
}

TEST_F(DynamicVBOTest, EmptyChunksAreRefusedOrDrawNothing)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRespecify, 0, 0);
    const int uploads = device.GetFrameStats().GetDrawCounters().vertexBufferUploads;
    // A non-null starting value proves that the refused call clears the pointer itself.
    void* vertices = reinterpret_cast<void*>(1);
    void* indices = nullptr;
    EXPECT_FALSE(vbo.GetChunk(12, 0, 3, kPrimitiveTriangles, &vertices, &indices));
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().vertexBufferUploads, uploads);

    // An indexed chunk released with no indices draws nothing.
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &vertices, &indices));
    // The chunk was reserved as indexed, so its three vertices must not fall back to an unindexed
    // draw.
    vbo.ReleaseChunk(3, 0);
    vbo.DrawChunk(channels, nullptr);
    EXPECT_TRUE(device.draws.empty());

    // An indexed chunk draws from its own index range with its base vertex.
    ASSERT_TRUE(WriteChunk(vbo, 12, 3, kPrimitiveTriangles, {2, 1, 0}));
    vbo.DrawChunk(channels, nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.DrawnIndices(device.draws[0]), (std::vector<uint16_t>{2, 1, 0}));
}

TEST_F(DynamicVBOTest, MoreWrittenThanReservedIsCutToTheReservation)
{
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 256, 64);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(vbo.GetChunk(16, 2, 3, kPrimitiveTriangles, &vertices, &indices));
    // Claims 50 vertices and 90 indices against a reservation of 2 and 3. The write offset has to
    // advance by 2 * 16 = 32 bytes, or the next chunk would start after data that was not written.
    vbo.ReleaseChunk(50, 90);
    EXPECT_EQ(vbo.GetVertexWriteOffset(), 32u);
    vbo.DrawChunk(channels, nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 2u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 3u);
}

TEST_F(DynamicVBOTest, TheDeviceMakesAndFreesItsSharedBufferThroughTheMeshArea)
{
    // Installed by the start-up pass; no test installs it.
    auto owner = std::make_unique<NullGfxDevice>();
    auto* shared = dynamic_cast<GenericDynamicVBO*>(owner->GetSharedDynamicVBO());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetBufferMode(), uint32_t(GenericDynamicVBO::kModeRespecify));
    EXPECT_EQ(owner->GetSharedDynamicVBO(), shared);
    // Counted once the shared buffer exists, so freeing it has to lower the number by exactly one.
    const int liveBuffers = owner->GetVertexBufferList().Count();
    EXPECT_GE(liveBuffers, 1);
    owner->FreeSharedDynamicVBO();
    EXPECT_EQ(owner->GetVertexBufferList().Count(), liveBuffers - 1);
}
