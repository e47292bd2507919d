/*
 * Uploads small meshes to a null device and compares the resulting buffers, draw ranges and skin
 * buffers with the data they came from. A test edits the mesh, runs an upload step such as
 * CreateMeshBuffers, UploadAndTrim or GetVertexBufferStreams, and then reads the bytes the device
 * holds. Flags and device capabilities that influence a step are set before it runs. Skin data
 * takes a separate path: SetSkin stores the influences, and forms with fewer bones, along with the
 * GPU skin buffers, are derived from them on request and reused until the skin is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Tests/Mesh/MeshGpuTestSupport.h"

namespace
{
// Reads the whole buffer as 16-bit indices, including any converted triangle lists that follow the
// submeshes' own indices.
std::vector<uint16_t> MeshBufferIndices(const IndexBuffer& buffer)
{
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(buffer);
    std::vector<uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}
} // namespace

TEST_F(MeshGpuTest, QuadAndStripSubmeshesUploadTheirTriangleListsAfterTheIndices)
{
    MakeSubMeshes({{kPrimitiveTriangles, {0, 1, 2, 2, 1, 3}},
                   {kPrimitiveQuads, {0, 1, 2, 3, 4, 5, 6, 7}},
                   {kPrimitiveTriangleStrip, {0, 1, 2, 3}}},
                  8);
    mesh->CreateMeshBuffers();
    ASSERT_NE(mesh->GetGpuIndexBuffer(), nullptr);
    // The first 18 values are the submeshes' own indices in order. The strip's second triangle 1,
    // 2, 3 is stored as 2, 1, 3, because alternate strip triangles have reversed winding and a
    // plain list has to undo that.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 1, 3, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3,
                                            0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, // the quads
                                            0, 1, 2, 2, 1, 3};                  // the strip, odd triangle turned
    EXPECT_EQ(MeshBufferIndices(*mesh->GetGpuIndexBuffer()), expected);

    const SubMesh& quads = mesh->GetSubMesh(1);
    // The converted quads start after 6 + 8 + 4 = 18 indices of 2 bytes each, at byte 36.
    EXPECT_EQ(quads.convertedFirstByte, 36u);
    EXPECT_EQ(quads.convertedIndexCount, 12u);
    EXPECT_EQ(mesh->GetSubMesh(2).convertedIndexCount, 6u);

    // Quads draw converted unless tessellation reads them; strips only for tessellation.
    const DrawBuffersRange quadRange = mesh->GetSubMeshDrawRange(1, false);
    EXPECT_EQ(quadRange.topology, kPrimitiveTriangles);
    EXPECT_EQ(quadRange.firstIndexByte, 36u);
    EXPECT_EQ(quadRange.indexCount, 12u);
    // The second argument asks for the range tessellation reads. For quads that is the original
    // list, while for the strip below it is the converted one of 6 indices.
    EXPECT_EQ(mesh->GetSubMeshDrawRange(1, true).topology, kPrimitiveQuads);
    EXPECT_EQ(mesh->GetSubMeshDrawRange(2, false).topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(mesh->GetSubMeshDrawRange(2, true).indexCount, 6u);
}

TEST_F(MeshGpuTest, TriangleAndQuadSubmeshUploadFourteenPlusTwelveIndices)
{
    MakeSubMeshes({{kPrimitiveTriangles, {0, 1, 2, 2, 1, 3}}, {kPrimitiveQuads, {0, 1, 2, 3, 4, 5, 6, 7}}}, 8);
    mesh->CreateMeshBuffers();
    EXPECT_EQ(MeshBufferIndices(*mesh->GetGpuIndexBuffer()).size(), 14u + 12u);
    // With 6 + 8 = 14 original indices ahead of it, the converted list begins at byte 28.
    EXPECT_EQ(mesh->GetSubMesh(1).convertedFirstByte, 28u);
    EXPECT_EQ(mesh->GetSubMesh(1).convertedIndexCount, 12u);
}

TEST_F(MeshGpuTest, IndexBufferExistsFromOneIndex)
{
    MakeMesh(3);
    mesh->CreateMeshBuffers();
    // Without indices there is no empty index buffer, just a null pointer that callers have to
    // expect.
    EXPECT_EQ(mesh->GetGpuIndexBuffer(), nullptr);
    const uint32_t one = 2;
    // A single point index is enough to need a buffer. It is given as 32 bits and uploaded as 16.
    ASSERT_TRUE(mesh->SetIndices32(&one, 1, 0, kPrimitivePoints));
    mesh->CreateMeshBuffers();
    ASSERT_NE(mesh->GetGpuIndexBuffer(), nullptr);
    EXPECT_EQ(MeshBufferIndices(*mesh->GetGpuIndexBuffer()), std::vector<uint16_t>{2});
}

// A mesh emptied of its vertices lets its vertex buffers go at the next upload, with or without its
// layout.
TEST_F(MeshGpuTest, EmptiedMeshReleasesItsVertexBuffers)
{
    for (const bool keepLayout : {false, true})
    {
        SCOPED_TRACE(keepLayout ? "layout kept" : "layout dropped");
        MakeMesh(3);
        mesh->CreateMeshBuffers();
        // Makes sure a buffer exists first; otherwise the null checks after the clear would prove
        // nothing.
        ASSERT_NE(mesh->GetGpuVertexStream(0).buffer, nullptr);
        mesh->Clear(keepLayout);
        // The second upload is the step after which the buffers are expected gone, so a mesh that
        // is cleared has to pass through it.
        mesh->CreateMeshBuffers();
        for (int stream = 0; stream < kVertexStreamCount; ++stream)
        {
            EXPECT_EQ(mesh->GetGpuVertexStream(stream).buffer, nullptr) << stream;
            EXPECT_EQ(mesh->GetGpuVertexStream(stream).stride, 0u) << stream;
        }
        MeshBuffers streams;
        // With no vertex buffers left, the stream request has to fail instead of handing out null
        // streams as usable.
        EXPECT_FALSE(mesh->GetVertexBufferStreams(streams, kVertexChannelMaskPosition, nullptr, 0));
    }
}

// Either flag, readable or keep-vertices, is enough for a later change to reach the GPU; with
// neither, the first upload stays in use.
struct ReuploadCase
{
    const char* name;
    bool readable;
    bool keepVertices;
    bool reuploaded;
};
void PrintTo(const ReuploadCase& c, std::ostream* os) { *os << c.name; }

class MeshReupload : public MeshGpuTest, public ::testing::WithParamInterface<ReuploadCase>
{
};

TEST_P(MeshReupload, ChangedPositionsReachTheGpuAtTheNextDrawOnlyWhenTheMeshKeepsThem)
{
    const ReuploadCase& c = GetParam();
    MakeMesh(3, {0, 1, 2});
    mesh->SetIsReadable(c.readable);
    mesh->SetKeepVertices(c.keepVertices);
    mesh->CreateMeshBuffers(); // the load-time upload
    MeshBuffers buffers;
    const Vector3f moved[3] = {Vector3f(9, 9, 9), Vector3f(8, 8, 8), Vector3f(7, 7, 7)};
    mesh->SetVertices(moved, 3);

    // No explicit upload follows the change: asking for the streams, as a draw does, is what has
    // to refresh the buffer.
    ASSERT_TRUE(mesh->GetVertexBufferStreams(buffers, kVertexChannelMaskPosition, nullptr, 0));
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*buffers.streams[0].buffer);
    float first = 0;
    std::memcpy(&first, bytes.data(), 4);
    // The first float is vertex 0's x, and 9 occurs only in the moved positions. Comparing the two
    // truth values covers both outcomes, so a case that must not re-upload fails if the new data
    // appears.
    EXPECT_EQ(first == 9.0f, c.reuploaded);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshReupload,
                         ::testing::Values(ReuploadCase{"Readable", true, false, true}, ReuploadCase{"NotReadable", false, false, false},
                                           ReuploadCase{"NotReadableKeepsVertices", false, true, true}),
                         [](const ::testing::TestParamInfo<ReuploadCase>& info) { return std::string(info.param.name); });

TEST_F(MeshGpuTest, LoadTimeUploadDropsTheCpuCopyOfANonReadableMeshOnly)
{
    MakeMesh(3, {0, 1, 2});
    mesh->SetIsReadable(false);
    mesh->UploadAndTrim();
    EXPECT_NE(mesh->GetGpuVertexStream(0).buffer, nullptr);
    EXPECT_FALSE(mesh->HasVertexData());
    // The vertex count has to survive the loss of the vertex data, as the GPU buffer still holds
    // three vertices.
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());

    // A skinned one keeps both, for skinning.
    Mesh* skinned = CreateMeshObject();
    const Vector3f positions[3] = {};
    skinned->SetVertices(positions, 3);
    BoneInfluence skin[3];
    skinned->SetSkin(skin, 3);
    skinned->SetIsReadable(false);
    skinned->UploadAndTrim();
    // This mesh is as unreadable as the first, so the skin alone makes the difference.
    EXPECT_TRUE(skinned->HasVertexData());
}

struct ConversionCase
{
    const char* name;
    int channel;
    uint8_t format;
    uint8_t dimension;
    bool deviceReadsIt;
    uint8_t expectedFormat;
    uint8_t expectedDimension;
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class MeshFormatConversion : public MeshGpuTest, public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P(MeshFormatConversion, ChannelsTheDeviceCannotReadBecomeFloats)
{
    const ConversionCase& c = GetParam();
    // Both capabilities follow the one flag, so a case can test its own format without saying
    // which capability governs it.
    GetGraphicsCaps().hasHalfFloatVertices = c.deviceReadsIt;
    GetGraphicsCaps().hasSNorm8Vertices = c.deviceReadsIt;
    MakeMesh(2);
    mesh->SetChannelFormat(c.channel, c.format, c.dimension);
    if (c.channel == kVertexChannelTexCoord0)
    {
        const uint16_t halves[2] = {0x3800, 0xBC00}; // 0.5, -1
        // Fills vertex 0 only, in the channel's half format. The values are read back as floats
        // below to show that conversion keeps the numbers and not just the format tag.
        std::memcpy(mesh->GetVertexData().GetChannelPointer(c.channel, 0), halves, sizeof(halves));
    }
    mesh->ConvertUnsupportedFormats();
    const ChannelInfo& info = mesh->GetVertexData().GetChannel(c.channel);
    EXPECT_EQ(info.format, c.expectedFormat);
    EXPECT_EQ(info.dimension, c.expectedDimension);
    if (c.channel == kVertexChannelTexCoord0 && !c.deviceReadsIt)
    {
        float uv[4] = {};
        mesh->GetUV(0, uv, 2);
        EXPECT_EQ(uv[0], 0.5f);
        EXPECT_EQ(uv[1], -1.0f);
    }
}

// An unsupported signed-byte normal goes from four components to three floats, so its fourth
// component is dropped. The half uv keeps its two.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshFormatConversion,
    ::testing::Values(ConversionCase{"HalfUV", kVertexChannelTexCoord0, kVertexFormatFloat16, 2, false, kVertexFormatFloat32, 2},
                      ConversionCase{"HalfUVRead", kVertexChannelTexCoord0, kVertexFormatFloat16, 2, true, kVertexFormatFloat16, 2},
                      ConversionCase{"SignedByteNormal", kVertexChannelNormal, kVertexFormatSNorm8, 4, false, kVertexFormatFloat32, 3},
                      ConversionCase{"SignedByteNormalRead", kVertexChannelNormal, kVertexFormatSNorm8, 4, true, kVertexFormatSNorm8, 4}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST_F(MeshGpuTest, BoneInfluencesInOneTwoAndFourBoneForms)
{
    MakeMesh(2);
    EXPECT_EQ(mesh->GetBoneInfluences(4), nullptr);
    BoneInfluence skin[2];
    // The two-bone form keeps the first two weights and rescales them to sum to 1: 0.5 / 0.75 is
    // 0.6667 and 0.25 / 0.75 is 0.3333.
    skin[0] = {{0.5f, 0.25f, 0.25f, 0.0f}, {3, 1, 2, 0}};
    // The first two weights add up to 0, so rescaling them in the same way would divide by zero.
    skin[1] = {{0.0f, 0.0f, 0.6f, 0.4f}, {4, 5, 6, 7}};
    mesh->SetSkin(skin, 2);

    // The four-bone form is the stored skin itself, not a copy.
    EXPECT_EQ(mesh->GetBoneInfluences(4), mesh->GetSharedData().m_Skin.data());
    EXPECT_EQ(mesh->GetBoneInfluences(3), nullptr);
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetBoneInfluences(2));
    ASSERT_NE(two, nullptr);
    EXPECT_NEAR(two[0].weight[0], 0.6667f, 1e-4f);
    EXPECT_NEAR(two[0].weight[1], 0.3333f, 1e-4f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    // No weight on the first two bones: the first bone takes the vertex instead of NaN weights.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    const auto* one = static_cast<const int32_t*>(mesh->GetBoneInfluences(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[0], 3);
    EXPECT_EQ(one[1], 4);
    // Building the one-bone form in between must not move or rebuild the two-bone form that a
    // caller may still hold.
    EXPECT_EQ(mesh->GetBoneInfluences(2), two);
}

TEST_F(MeshGpuTest, BoneIndexCheckRemembersANegativeIndexUntilTheSkinChanges)
{
    MakeMesh(2);
    BoneInfluence skin[2];
    skin[0].boneIndex[0] = 5;
    skin[1].boneIndex[2] = -1;
    mesh->SetSkin(skin, 2);
    // A negative index is invalid whatever the bone count, so even 1000 bones do not make the skin
    // acceptable.
    for (int32_t count : {0, 6, 1000})
        EXPECT_FALSE(mesh->CheckBoneIndices(count)) << count;
    skin[1].boneIndex[2] = 2;
    // Editing the local array is not enough: the mesh has to receive the skin again before the
    // remembered result is dropped.
    mesh->SetSkin(skin, 2);
    // The largest index is 5, which needs at least 6 bones.
    EXPECT_FALSE(mesh->CheckBoneIndices(5));
    EXPECT_TRUE(mesh->CheckBoneIndices(6));
}

TEST_F(MeshGpuTest, SkinBuffersHoldEachFormAndNeedGpuIndices)
{
    MakeMesh(3);
    BoneInfluence skin[3];
    mesh->SetSkin(skin, 3);
    EXPECT_EQ(mesh->GetSkinBuffer(4), nullptr); // no index buffer yet
    const uint32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices32(triangle, 3, 0, kPrimitiveTriangles));
    // Bytes per vertex: a 4-byte weight and a 4-byte index for each bone give 32 and 16, while the
    // one-bone form stores just the index in 4.
    for (auto [bones, bytes] : {std::pair{4, 32u}, std::pair{2, 16u}, std::pair{1, 4u}})
    {
        VertexBuffer* buffer = mesh->GetSkinBuffer(bones);
        ASSERT_NE(buffer, nullptr) << bones;
        EXPECT_EQ(buffer->GetBufferSize(), bytes * 3) << bones;
        // A second request has to return the buffer already built.
        EXPECT_EQ(mesh->GetSkinBuffer(bones), buffer);
    }
    EXPECT_EQ(mesh->GetSkinBuffer(3), nullptr);
}

TEST_F(MeshGpuTest, SkinBuffersAreRebuiltFromANewSkin)
{
    MakeMesh(3);
    const uint32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices32(triangle, 3, 0, kPrimitiveTriangles));
    BoneInfluence skin[3];
    for (int32_t firstBone : {2, 7})
    {
        // Indices run from firstBone to firstBone + 2, so the second round's 7, 8, 9 share no
        // value with the first round's 2, 3, 4 and a stale buffer would show.
        for (int i = 0; i < 3; ++i)
            skin[i].boneIndex[0] = firstBone + i;
        mesh->SetSkin(skin, 3);
        VertexBuffer* buffer = mesh->GetSkinBuffer(1);
        ASSERT_NE(buffer, nullptr) << firstBone;
        const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*buffer);
        // Stops the test on a wrong size, because the copy below reads exactly three 32-bit
        // indices.
        ASSERT_EQ(bytes.size(), 3 * sizeof(int32_t)) << firstBone;
        int32_t bones[3];
        std::memcpy(bones, bytes.data(), sizeof(bones));
        EXPECT_EQ(bones[0], firstBone);
        EXPECT_EQ(bones[2], firstBone + 2);
    }
}
