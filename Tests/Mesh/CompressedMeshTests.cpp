/*
 * Builds compressed meshes, restores them and compares the result with the source, channel by
 * channel, within a tolerance that suits the bit sizes. Several tests overwrite single packed
 * streams by hand before restoring, to pin down one rule at a time. Results normally go into a
 * fresh mesh object. The last test instead restores damaged data onto the source mesh, and expects
 * a refusal, one error and geometry that has not changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MeshSerializeTestSupport.h"
#include "MeshTestSupport.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* const kCorruptCompressedMesh = "Corrupt compressed mesh";

std::vector<uint32_t> CompressedTestUnpack(const PackedBitVectorInt& packed)
{
    // The vector must have its full size first, since UnpackTo gets only a bare pointer to write
    // to.
    std::vector<uint32_t> values(packed.m_NumItems);
    packed.UnpackTo(values.data());
    return values;
}

void CompressedTestExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance, const char* what)
{
    // Stops the loop from reading past the shorter vector. A failed ASSERT leaves only this
    // helper: the calling test is marked as failed but goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " item " << i;
}
}

using CompressedMeshTest = MeshTest;

TEST(CompressedMeshBitSizes, OneRowPerLevel)
{
    struct Row
    {
        int level;
        MeshCompressionBitSizes bits;
    };
    // Level 0 answers -1 in each field. Level 7 stands for levels beyond the last row and gets the
    // sizes of level 3.
    const Row rows[] = {{0, {-1, -1, -1, -1}}, {1, {20, 8, 16, 8}}, {2, {16, 8, 10, 6}}, {3, {10, 6, 8, 4}}, {7, {10, 6, 8, 4}}};
    for (const Row& row : rows)
    {
        const MeshCompressionBitSizes bits = GetMeshCompressionBitSizes(row.level);
        EXPECT_EQ(bits.vertexBits, row.bits.vertexBits) << row.level;
        EXPECT_EQ(bits.normalBits, row.bits.normalBits) << row.level;
        EXPECT_EQ(bits.uvBits, row.bits.uvBits) << row.level;
        EXPECT_EQ(bits.colorBits, row.bits.colorBits) << row.level;
    }
}

TEST_F(CompressedMeshTest, SkinWeightsAreStoredInThirtyFirstsAndTheFourthIsTheRemainder)
{
    FillSampleMesh(*mesh);
    CompressedMesh compressed;
    compressed.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(1));
    // (1,0,0,0) -> 31; (0.5,0.5) -> 15, 16; (0.4,0.3,0.2,0.1) -> 12, 9, 6 and four bones;
    // (0.7,0.3) -> 21, 10; (0.25 x 4) -> 7, 7, 7 and four bones; (0,1,0,0) -> 0, 31.
    EXPECT_EQ(CompressedTestUnpack(compressed.m_Weights), (std::vector<uint32_t>{31, 15, 16, 12, 9, 6, 21, 10, 7, 7, 7, 0, 31}));
    // A vertex stores weights and bone indices up to the weight that brings its sum to 31. So
    // (1,0,0,0) has one index, and (0,1,0,0) has two because the leading zero counts. If three
    // weights fall short, as 12 + 9 + 6 = 27 does, a fourth index follows and the fourth weight is
    // the missing 4.
    EXPECT_EQ(compressed.m_BoneIndices.m_NumItems, 1u + 2 + 4 + 2 + 4 + 2);

    Mesh* restored = CreateMeshObject();
    ASSERT_TRUE(compressed.RestoreIntoMesh(*restored));
    const dynamic_array<BoneInfluence>& skin = restored->GetSharedData().m_Skin;
    ASSERT_EQ(skin.size(), 6u);
    const dynamic_array<BoneInfluence>& original = mesh->GetSharedData().m_Skin;
    // The rounding error gathers in the weight that is not stored: four times 0.25 comes back as
    // 7, 7 and 7, then 31 - 21 = 10 thirty-firsts.
    const float expected[6][4] = {{1, 0, 0, 0}, {15 / 31.f, 16 / 31.f, 0, 0}, {12 / 31.f, 9 / 31.f, 6 / 31.f, 4 / 31.f},
                                  {21 / 31.f, 10 / 31.f, 0, 0}, {7 / 31.f, 7 / 31.f, 7 / 31.f, 10 / 31.f}, {0, 1, 0, 0}};
    for (int v = 0; v < 6; ++v)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_FLOAT_EQ(skin[v].weight[j], expected[v][j]) << v << " " << j;
            // Indices beside a zero weight are not compared: they have no influence on the vertex,
            // and those after the completed sum are not stored.
            if (expected[v][j] != 0)
            {
                EXPECT_EQ(skin[v].boneIndex[j], original[v].boneIndex[j]) << v << " " << j;
            }
        }
    }
}

TEST_F(CompressedMeshTest, RestoringGivesTheQuantisedGeometryBack)
{
    FillSampleMesh(*mesh);
    CompressedMesh compressed;
    compressed.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(1));
    // Four bits per texture coordinate set: 4 marks the set as present and the low two bits hold
    // its dimension less one. Set 0 with two components gives 5; set 2 with three gives 6, shifted
    // up by 2 * 4 = 8 bits.
    EXPECT_EQ(compressed.m_UVInfo, (4u | 1u) | (4u | 2u) << 8);
    // Six vertices, each with two components from set 0 and three from set 2.
    EXPECT_EQ(compressed.m_UV.m_NumItems, 6u * (2 + 3));
    // Two signs for each of the six vertices, where a normal has one.
    EXPECT_EQ(compressed.m_TangentSigns.m_NumItems, 12u);
    EXPECT_TRUE(compressed.IsConsistent());

    Mesh* restored = CreateMeshObject();
    LogCapture log;
    ASSERT_TRUE(compressed.RestoreIntoMesh(*restored));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(ReadIndices(*restored), ReadIndices(*mesh));
    EXPECT_EQ(restored->GetAvailableChannels(), mesh->GetAvailableChannels());
    EXPECT_EQ(restored->GetVertexData().GetChannel(kVertexChannelTexCoord2).dimension, 3);
    // The tolerance is two steps of a 20-bit range of 13, about 0.000025.
    CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelPosition, 3), ReadChannelFloats(*mesh, kVertexChannelPosition, 3),
                             13.0f / (1 << 20) * 2, "positions");
    CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelTexCoord0, 2), ReadChannelFloats(*mesh, kVertexChannelTexCoord0, 2),
                             1e-4f, "uv0");
    CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelTexCoord2, 3), ReadChannelFloats(*mesh, kVertexChannelTexCoord2, 3),
                             1e-3f, "uv2");
    // Far wider than for positions: x and y have only 8 bits, and z is rebuilt from them and a
    // sign. Where z is near zero, the square root magnifies a small error in x or y.
    CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelNormal, 3), ReadChannelFloats(*mesh, kVertexChannelNormal, 3),
                             0.05f, "normals");
    CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelTangent, 4), ReadChannelFloats(*mesh, kVertexChannelTangent, 4),
                             0.05f, "tangents");
    // 8 colour bits over 0..1 give back the bytes.
    EXPECT_EQ(restored->GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatUNorm8);
    std::vector<ColorRGBA32> before(6), after(6);
    mesh->GetColors32(before.data());
    restored->GetColors32(after.data());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(restored->GetColorsInDeviceOrder());
}

TEST_F(CompressedMeshTest, ColoursOutsideZeroToOneRestoreAsFloats)
{
    MakeMesh(2);
    CompressedMesh compressed;
    compressed.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(1));
    const float inside[] = {0, 0.5f, 1, 1, 0.25f, 0.75f, 0, 1};
    const float below[] = {-0.1f, 0.5f, 1, 1, 0.25f, 0.75f, 0, 1};
    const float above[] = {0.1f, 0.5f, 1.5f, 1, 0.25f, 0.75f, 0, 1};
    struct ColorCase
    {
        const float* colors;
        uint8_t format;
    };
    for (const ColorCase& c : {ColorCase{inside, kVertexFormatUNorm8}, ColorCase{below, kVertexFormatFloat32}, ColorCase{above, kVertexFormatFloat32}})
    {
        // Two colours of four floats, 16 bytes apart, replace the stream from BuildFromMesh. Its
        // value range then decides the format: a minimum of -0.1 or a maximum of 1.5 cannot be
        // held by UNorm8, which spans 0 to 1.
        compressed.m_FloatColors.PackFrom(c.colors, 4, 16, 2, 8, false);
        Mesh* restored = CreateMeshObject();
        ASSERT_TRUE(compressed.RestoreIntoMesh(*restored));
        EXPECT_EQ(restored->GetVertexData().GetChannel(kVertexChannelColor).format, c.format);
        const std::vector<float> back = ReadChannelFloats(*restored, kVertexChannelColor, 4);
        // The widest range here is 0 to 1.5, where 8 bits give steps of 1.5 / 255, about 0.006.
        EXPECT_NEAR(back[0], c.colors[0], 0.01f);
        EXPECT_NEAR(back[2], c.colors[2], 0.01f);
    }
}

TEST_F(CompressedMeshTest, NormalsLongerThanOneComeBackFlat)
{
    MakeMesh(1);
    CompressedMesh compressed;
    compressed.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(1));
    // The length is 5, so 1 - 9 - 16 leaves nothing to take a root of. z becomes 0 and the rest is
    // divided by 5, giving 0.6 and 0.8. As the two ends of the packed range, 3 and 4 survive 8
    // bits almost exactly, which allows the narrow tolerance below.
    const float xy[] = {3.0f, 4.0f};
    compressed.m_Normals.PackFrom(xy, 2, 8, 1, 8, false);
    const uint32_t sign = 1;
    compressed.m_NormalSigns.PackFrom(&sign, 1);
    Mesh* restored = CreateMeshObject();
    ASSERT_TRUE(compressed.RestoreIntoMesh(*restored));
    CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelNormal, 3), {0.6f, 0.8f, 0.0f}, 1e-5f, "normal");
}

TEST_F(CompressedMeshTest, DataWithoutChannelInfoHoldsOneOrTwoTwoComponentSets)
{
    MakeMesh(3);
    for (uint32_t perVertex : {2u, 4u})
    {
        CompressedMesh compressed;
        compressed.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(1));
        std::vector<float> uv;
        // Rising values reveal the layout. With four floats per vertex the sets follow one
        // another: 0 to 5 are set 0 for all three vertices and 6 to 11 are set 1, not interleaved
        // by vertex.
        for (uint32_t i = 0; i < 3 * perVertex; ++i)
            uv.push_back(float(i));
        compressed.m_UV.PackFrom(uv.data(), int(uv.size()), 0, 1, 16, true);
        // Zero means there is no channel info, so the number of sets has to come from the item
        // count: 6 floats for 3 vertices make one set, 12 make two.
        compressed.m_UVInfo = 0;
        Mesh* restored = CreateMeshObject();
        ASSERT_TRUE(compressed.RestoreIntoMesh(*restored));
        EXPECT_TRUE(restored->GetVertexData().HasChannel(kVertexChannelTexCoord0));
        EXPECT_EQ(restored->GetVertexData().HasChannel(kVertexChannelTexCoord1), perVertex == 4);
        CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelTexCoord0, 2), {0, 1, 2, 3, 4, 5}, 1e-3f, "uv0");
        if (perVertex == 4)
            CompressedTestExpectNear(ReadChannelFloats(*restored, kVertexChannelTexCoord1, 2), {6, 7, 8, 9, 10, 11}, 1e-3f, "uv1");
    }
}

TEST_F(CompressedMeshTest, InconsistentDataIsReportedAndTheMeshKeepsItsGeometry)
{
    FillSampleMesh(*mesh);
    CompressedMesh good;
    good.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(2));
    ASSERT_TRUE(good.IsConsistent());

    struct Damage
    {
        const char* name;
        void (*apply)(CompressedMesh&);
    };
    const Damage damages[] = {
        {"9 vertex items, 4 normal items",
         [](CompressedMesh& c) {
             // Nine floats are three vertices and four floats are two normals. Each stream is well
             // formed by itself, and only comparing their counts shows the mismatch.
             const float nine[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
             c.m_Vertices.PackFrom(nine, 3, 12, 3, 16, false);
             const float four[4] = {0, 0.5f, 0, 0.5f};
             c.m_Normals.PackFrom(four, 2, 8, 2, 8, false);
         }},
        {"vertex count not a multiple of 3", [](CompressedMesh& c) { c.m_Vertices.m_NumItems -= 1; }},
        {"bytes shorter than the items", [](CompressedMesh& c) { c.m_Triangles.m_Data.pop_back(); }},
        {"bit size above 32", [](CompressedMesh& c) { c.m_UV.m_BitSize = 40; }},
        {"tangent signs", [](CompressedMesh& c) { c.m_TangentSigns = c.m_NormalSigns; }},
        {"colour count", [](CompressedMesh& c) { c.m_FloatColors = c.m_Normals; }},
        {"texture coordinates against the channel info", [](CompressedMesh& c) { c.m_UVInfo = 4u | 1u; }},
        {"texture coordinates without channel info", [](CompressedMesh& c) { c.m_UVInfo = 0; }},
        {"a huge count of zero-bit items",
         [](CompressedMesh& c) {
             // Zero-bit items need no bytes, so the empty data agrees with the count. The count
             // itself has to be refused, or it would set the size of the index data.
             c.m_Triangles.m_NumItems = 0x7FFFFFFF;
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_Data.clear();
         }},
        {"weights for more vertices than there are",
         [](CompressedMesh& c) {
             // Each 31 completes a vertex by itself, so these describe 18 vertices where the mesh
             // has six.
             std::vector<uint32_t> weights(18, 31);
             c.m_Weights.PackFrom(weights.data(), 18);
             std::vector<uint32_t> bones(18, 1);
             c.m_BoneIndices.PackFrom(bones.data(), 18);
         }},
        {"weights without their bone indices",
         [](CompressedMesh& c) {
             // The sample weights call for 15 bone indices, so reading would run out after the
             // second.
             const uint32_t bones[] = {1, 0};
             c.m_BoneIndices.PackFrom(bones, 2);
         }},
    };
    // Read once, before the first case. The same mesh is the target each time, so a change made by
    // any case also shows in those after it.
    const std::vector<float> positionsBefore = ReadChannelFloats(*mesh, kVertexChannelPosition, 3);
    const std::vector<uint16_t> indicesBefore = ReadIndices(*mesh);
    for (const Damage& damage : damages)
    {
        // Starts from the undamaged data again, so each case shows the effect of its own damage
        // alone.
        CompressedMesh broken = good;
        damage.apply(broken);
        LogCapture log;
        EXPECT_FALSE(broken.RestoreIntoMesh(*mesh)) << damage.name;
        EXPECT_EQ(log.Count(kCorruptCompressedMesh), 1u) << damage.name;
        EXPECT_EQ(ReadChannelFloats(*mesh, kVertexChannelPosition, 3), positionsBefore) << damage.name;
        EXPECT_EQ(ReadIndices(*mesh), indicesBefore) << damage.name;
        EXPECT_EQ(mesh->GetSharedData().m_Skin.size(), 6u) << damage.name;
    }
}
