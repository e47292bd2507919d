/*
 * Exercises the per-vertex side of a mesh: setting and reading positions, colours, texture
 * coordinates, normals and tangents, and the operations that rebuild or clear them. Tests start
 * from the fixture's mesh, change it, then check three things where they apply: the stored data,
 * the text captured by LogCapture, and the messages recorded by the linked user. A recurring rule
 * is that a refused array logs one report and leaves the mesh as it was. Many read-back buffers
 * start with values that differ from the expected ones, so a getter that wrote nothing would be
 * noticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshTestSupport.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Tests match these texts exactly against the log, so a change of wording in the mesh code must be
// made here too.
const char* const kTooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char* const kTooSmall =
    "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.";

std::string OutOfBounds(const char* name)
{
    return std::string("Mesh.") + name + " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
}

bool NearVector(const Vector3f& a, const Vector3f& b)
{
    // Compares by distance, since normalising leaves small rounding errors that exact equality
    // would reject.
    return Magnitude(a - b) < 1e-5f;
}
}

TEST_F(MeshTest, VertexCountLimitIsSixteenBitIndices)
{
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    LogCapture log;
    // The largest accepted count. One vertex more, below, is refused and the count stays at 65535.
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);

    mesh->SetVertices(positions.data(), 65536);
    EXPECT_EQ(log.Count(kTooLarge), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
}

TEST_F(MeshTest, FewerVerticesThanTheTrianglesReferenceAreRefused)
{
    // The largest index is 5, so six vertices are the fewest that keep the triangle valid.
    MakeMesh(6, {0, 1, 5});
    const std::vector<Vector3f> before = Vertices();
    std::vector<Vector3f> three(3, Vector3f(9, 9, 9));
    LogCapture log;
    mesh->SetVertices(three.data(), 3);
    EXPECT_EQ(log.Count(kTooSmall), 1u);
    EXPECT_EQ(Vertices().size(), 6u);
    EXPECT_EQ(Vertices()[5].x, before[5].x);
    // A refused call sends no message either, so users are not told of a change that did not
    // happen.
    EXPECT_TRUE(user->messages.empty());

    std::vector<Vector3f> six(6, Vector3f(9, 9, 9));
    mesh->SetVertices(six.data(), 6);
    // Exactly six vertices are accepted; the single entry is still the earlier refusal.
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(Vertices()[5].x, 9.0f);
}

TEST_F(MeshTest, BoundsFollowTheVertexCountNotEveryWrite)
{
    MakeMesh(3);
    // The positions run from (0, 0, 0) to (2, 4, 6), so the centre is (1, 2, 3), and the extent,
    // being half the size, is the same.
    EXPECT_EQ(mesh->GetBounds().center, Vector3f(1, 2, 3));
    EXPECT_EQ(mesh->GetBounds().extent, Vector3f(1, 2, 3));

    std::vector<Vector3f> moved = {{10, 10, 10}, {12, 10, 10}, {10, 14, 10}};
    mesh->SetVertices(moved.data(), 3);
    // The count is still 3, so the bounds stay as they were although every vertex moved, and no
    // bounds message is sent.
    EXPECT_EQ(mesh->GetBounds().center, Vector3f(1, 2, 3));
    EXPECT_EQ(user->messages, (std::vector<std::string>{"OnDidModifyMesh"}));

    // The fourth vertex changes the count and completes the box from (10, 10, 10) to (12, 14, 16),
    // giving centre (11, 12, 13) and extent (1, 2, 3).
    moved.push_back({10, 10, 16});
    user->messages.clear();
    RecordingMeshListener listener;
    // The listener is added just before the growing write, so it hears of the bounds change only,
    // while the linked user receives both messages.
    mesh->AddBoundsListener(listener);
    mesh->SetVertices(moved.data(), 4);
    EXPECT_EQ(mesh->GetBounds().center, Vector3f(11, 12, 13));
    EXPECT_EQ(mesh->GetBounds().extent, Vector3f(1, 2, 3));
    EXPECT_EQ(user->messages, (std::vector<std::string>{"OnDidModifyMesh", "OnDidModifyMeshBounds"}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"bounds"}));
}

TEST_F(MeshTest, GrowingFillsNewVerticesWithDefaults)
{
    MakeMesh(4);
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    mesh->SetColors32(colors.data(), 4);
    const std::vector<float> uv(8, 0.5f);
    mesh->SetUV(0, uv.data(), 2, 4);

    std::vector<Vector3f> positions(6, Vector3f(1, 1, 1));
    // Growing from 4 to 6 keeps the first four entries of the other channels and fills the two new
    // ones: white for colours, zero for texture coordinates.
    mesh->SetVertices(positions.data(), 6);
    std::vector<ColorRGBA32> colorsBack(6);
    mesh->GetColors32(colorsBack.data());
    // Starting at -1 makes the expected zeros prove that the getter wrote them.
    std::vector<float> uvBack(12, -1.0f);
    mesh->GetUV(0, uvBack.data(), 2);
    for (uint32_t v = 0; v < 6; ++v)
    {
        const uint32_t expectedColor = v < 4 ? ColorRGBA32(10, 20, 30, 40).AsUInt32() : 0xFFFFFFFFu;
        EXPECT_EQ(colorsBack[v].AsUInt32(), expectedColor) << v;
        EXPECT_EQ(uvBack[2 * v + 1], v < 4 ? 0.5f : 0.0f) << v;
    }
}

TEST_F(MeshTest, ColoursConvertBetweenFloatAndBytes)
{
    MakeMesh(2);
    const ColorRGBAf floats[2] = {{0.5f, 0.0f, 1.0f, 2.0f}, {-1.0f, 0.25f, 0.75f, 1.0f}};
    mesh->SetColors(floats, 2);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatFloat32);
    EXPECT_FALSE(mesh->GetColorsInDeviceOrder());
    ColorRGBA32 bytes[2];
    mesh->GetColors32(bytes);
    // Values are clamped to 0 to 1, scaled by 255 and rounded: 0.5 gives 127.5 and then 128, while
    // 2.0 ends at 255.
    EXPECT_EQ(bytes[0].AsUInt32(), ColorRGBA32(128, 0, 255, 255).AsUInt32());
    // Here -1.0 clamps to 0, 0.25 gives 63.75 and then 64, and 0.75 gives 191.25 and then 191.
    EXPECT_EQ(bytes[1].AsUInt32(), ColorRGBA32(0, 64, 191, 255).AsUInt32());

    const ColorRGBA32 packed[2] = {ColorRGBA32(255, 0, 51, 0), ColorRGBA32(0, 0, 0, 255)};
    mesh->SetColors32(packed, 2);
    // Setting byte colours replaces the float format instead of converting into it.
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatUNorm8);
    ColorRGBAf back[2];
    mesh->GetColors(back);
    EXPECT_EQ(back[0].r, 1.0f);
    // The byte 51 divided by 255 is exactly one fifth.
    EXPECT_EQ(back[0].b, 0.2f);
    EXPECT_EQ(back[1].a, 1.0f);

    // A null array with count 0 removes the channel rather than being reported as a wrong size.
    mesh->SetColors32(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelColor));
    mesh->GetColors(back);
    // Reading a missing channel writes zeros; this element held 1.0 from the read before.
    EXPECT_EQ(back[0].r, 0.0f);
}

TEST_F(MeshTest, ArraysOfTheWrongSizeAreRefused)
{
    MakeMesh(3);
    const std::vector<float> uv(4, 1.0f);
    const std::vector<ColorRGBA32> colors(2);
    LogCapture log;
    // Two entries are offered to a mesh of three vertices, so the count alone is the reason for
    // each refusal.
    mesh->SetUV(0, uv.data(), 2, 2);
    mesh->SetUV(1, uv.data(), 2, 2);
    mesh->SetUV(2, uv.data(), 2, 2);
    mesh->SetColors32(colors.data(), 2);
    // Set 1 is reported as "uv2"; sets 0 and 2 are both reported as "uv".
    EXPECT_EQ(log.messages, (std::vector<std::string>{OutOfBounds("uv"), OutOfBounds("uv2"), OutOfBounds("uv"),
                                                       OutOfBounds("colors")}));
    EXPECT_EQ(mesh->GetAvailableChannels(), uint32_t(kVertexChannelMaskPosition));

    // Sets and dimensions outside the channels are ignored without a report.
    mesh->SetUV(4, uv.data(), 2, 3);
    // The count of 3 is right in both calls, so only the set or the dimension can be the cause.
    // They must be turned away before the array is read, because it holds just four floats.
    mesh->SetUV(0, uv.data(), 5, 3);
    EXPECT_EQ(log.messages.size(), 4u);
    EXPECT_EQ(mesh->GetAvailableChannels(), uint32_t(kVertexChannelMaskPosition));
}

// Normals and tangents as float channels of three and four components: kept per vertex, refused
// when the count differs from the vertices' (the mesh unchanged), removed with no array.
TEST_F(MeshTest, NormalsAndTangentsFollowTheVerticesOrAreRefused)
{
    MakeMesh(2);
    const Vector3f normals[2] = {{0, 1, 0}, {0, 0, -1}};
    const Vector4f tangents[2] = {{1, 0, 0, -1}, {0, 1, 0, 1}};
    mesh->SetNormals(normals, 2);
    mesh->SetTangents(tangents, 2);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelNormal).dimension, 3);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTangent).dimension, 4);

    LogCapture log;
    // One array is too short and the other too long, so both directions of mismatch are covered.
    const Vector3f one[1] = {{1, 0, 0}};
    const Vector4f three[3] = {};
    mesh->SetNormals(one, 1);
    mesh->SetTangents(three, 3);
    EXPECT_EQ(log.messages, (std::vector<std::string>{OutOfBounds("normals"), OutOfBounds("tangents")}));
    Vector3f normalsBack[2];
    Vector4f tangentsBack[2];
    mesh->GetNormals(normalsBack);
    mesh->GetTangents(tangentsBack);
    for (int v = 0; v < 2; ++v)
    {
        EXPECT_EQ(normalsBack[v], normals[v]) << v;
        // Both y and w differ between the two tangents, so swapped or overwritten vertices would
        // show.
        EXPECT_EQ(tangentsBack[v].w, tangents[v].w) << v;
        EXPECT_EQ(tangentsBack[v].y, tangents[v].y) << v;
    }

    mesh->SetNormals(nullptr, 0);
    mesh->SetTangents(nullptr, 0);
    EXPECT_EQ(mesh->GetAvailableChannels(), uint32_t(kVertexChannelMaskPosition));
    // Removal with count 0 adds no report, although 0 differs from the vertex count of 2.
    EXPECT_EQ(log.messages.size(), 2u);
}

TEST_F(MeshTest, TextureCoordinatesKeepTheirDimensionAndCanBeRemoved)
{
    MakeMesh(2);
    const float uvw[6] = {1, 2, 3, 4, 5, 6};
    mesh->SetUV(2, uvw, 3, 2);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelTexCoord2).dimension, 3);
    float asPairs[4] = {};
    mesh->GetUV(2, asPairs, 2);
    // Reading three components as pairs drops the third of each vertex, so 3 and 6 are missing and
    // the second pair starts at 4.
    EXPECT_EQ(std::vector<float>(asPairs, asPairs + 4), (std::vector<float>{1, 2, 4, 5}));
    mesh->SetUV(2, nullptr, 3, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelTexCoord2));
    mesh->GetUV(2, asPairs, 2);
    // The buffer held 1 here, so the zero shows that reading a removed set clears the output.
    EXPECT_EQ(asPairs[0], 0.0f);
}

TEST_F(MeshTest, NormalsAreTheNormalisedSumOfFaceNormals)
{
    const std::vector<Vector3f> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    mesh->SetVertices(quad.data(), 5);
    // Both triangles lie in the z = 0 plane and face +z. Vertices 0 and 2 belong to both, so their
    // sum (0, 0, 2) must be normalised to (0, 0, 1); vertices 1 and 3 have one face each.
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices32(triangles, 6, 0, kPrimitiveTriangles));
    user->messages.clear();
    mesh->RecalculateNormals();
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
    const std::vector<Vector3f> normals = ReadNormals(*mesh);
    for (int v = 0; v < 4; ++v)
        EXPECT_TRUE(NearVector(normals[v], Vector3f(0, 0, 1))) << v;
    // A vertex no triangle uses keeps a zero normal.
    EXPECT_EQ(normals[4], Vector3f::zero);
    // New normals do not move any vertex, so no bounds message accompanies this one.
    EXPECT_EQ(user->messages, (std::vector<std::string>{"OnDidModifyMesh"}));
}

TEST_F(MeshTest, ClearingKeepsTheLayoutOnlyWhenAsked)
{
    MakeMesh(3, {0, 1, 2});
    const std::vector<ColorRGBA32> colors(3, ColorRGBA32(1, 2, 3, 4));
    mesh->SetColors32(colors.data(), 3);
    const uint32_t channels = mesh->GetAvailableChannels();

    mesh->Clear(true);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetAvailableChannels(), channels);
    // One submesh remains after clearing, but with an invalid topology and no indices.
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kPrimitiveInvalid);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_FALSE(mesh->GetColorsInDeviceOrder());

    // The kept colour channel comes back with the positions, holding zeros rather than old bytes.
    std::vector<Vector3f> positions(3, Vector3f(1, 1, 1));
    mesh->SetVertices(positions.data(), 3);
    EXPECT_EQ(mesh->GetAvailableChannels(), channels);
    // The seed of 9 shows that zeros were really written. Note the contrast with growing a filled
    // mesh, where new colours are white.
    std::vector<ColorRGBA32> back(3, ColorRGBA32(9, 9, 9, 9));
    mesh->GetColors32(back.data());
    EXPECT_EQ(back[2].AsUInt32(), 0u);

    user->messages.clear();
    // Without the flag the channels go as well, so nothing of the layout is left for later
    // positions to revive.
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetAvailableChannels(), 0u);
    EXPECT_FALSE(mesh->HasVertexData());
    EXPECT_EQ(user->messages, (std::vector<std::string>{"OnDidModifyMesh"}));
}

TEST_F(MeshTest, CopyTransformedMovesPositionsAndTurnsUnitNormals)
{
    Mesh* source = CreateMeshObject();
    const std::vector<Vector3f> positions = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    source->SetVertices(positions.data(), 3);
    const uint32_t triangles[] = {0, 1, 2};
    ASSERT_TRUE(source->SetIndices32(triangles, 3, 0, kPrimitiveTriangles));
    source->RecalculateNormals();
    const std::vector<ColorRGBA32> colors(3, ColorRGBA32(7, 7, 7, 7));
    source->SetColors32(colors.data(), 3);

    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 1, 1));
    // The expected positions show the scale acting before the translation: (1, 0, 0) becomes (2,
    // 0, 10), not (2, 0, 20) or a scaled offset.
    matrix.SetPosition(Vector3f(0, 0, 10));
    mesh->CopyTransformed(*source, matrix);
    EXPECT_EQ(mesh->GetAvailableChannels(), source->GetAvailableChannels());
    EXPECT_EQ(Vertices(), (std::vector<Vector3f>{{2, 0, 10}, {0, 1, 10}, {0, 0, 11}}));
    // The vector (0.5, 1, 1) has length 1.5, so the expected normal is (1/3, 2/3, 2/3). The
    // translation by 10 must not affect it.
    const std::vector<Vector3f> normals = ReadNormals(*mesh);
    // The face normal (1, 1, 1) under the inverse transpose of scale (2, 1, 1), normalised.
    EXPECT_TRUE(NearVector(normals[0], Normalize(Vector3f(0.5f, 1, 1))));
    EXPECT_EQ(Triangles(), (std::vector<int32_t>{0, 1, 2}));
    std::vector<ColorRGBA32> colorsBack(3);
    mesh->GetColors32(colorsBack.data());
    EXPECT_EQ(colorsBack[1].AsUInt32(), ColorRGBA32(7, 7, 7, 7).AsUInt32());
    // The caller sets transformed bounds itself.
    EXPECT_EQ(mesh->GetBounds(), source->GetBounds());
    // The source must come out unchanged, as the transform is written only to the destination.
    std::vector<Vector3f> sourcePositions(3);
    source->GetVertices(sourcePositions.data());
    EXPECT_EQ(sourcePositions, positions);
}
