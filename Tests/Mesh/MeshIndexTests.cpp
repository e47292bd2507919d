/*
 * Checks how a mesh stores, refuses and reads back the indices of its submeshes. Indices go in per
 * submesh with a topology, are kept as 16-bit values in one shared buffer, and come back as
 * triangle lists, primitive counts and bounds. The tests also watch the log and the messages sent
 * to the mesh's user, because a refused call must log its reason and leave the mesh as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char* const kNotTriangles = "Failed getting triangles. Submesh topology is lines or points.";
const char* const kNotMultipleOf3 = "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.";
}

TEST_F(MeshTest, ANewMeshHasOneSubmeshWithoutTriangles)
{
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    // The first submesh starts with an invalid topology, so reading it as triangles logs the same
    // error as lines or points do.
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kPrimitiveInvalid);
    LogCapture log;
    EXPECT_TRUE(Triangles().empty());
    EXPECT_EQ(log.Count(kNotTriangles), 1u);
    EXPECT_NE(mesh->GetPoolID(), 0u);
    EXPECT_LT(mesh->GetInstanceID(), 0);
    EXPECT_EQ(mesh->GetMemoryLabel(), kMemBaseObject);
    EXPECT_TRUE(mesh->AssetFlag());
    EXPECT_EQ(mesh->GetClassID(), 43);
}

TEST_F(MeshTest, TopologiesReadBackAsTriangles)
{
    MakeMesh(6);
    struct TopologyCase
    {
        int32_t topology;
        std::vector<uint32_t> indices;
        std::vector<int32_t> triangles;
    };
    // The strip (0, 1, 2, 3, 3, 4) has four triples: (0, 1, 2) is kept, (1, 2, 3) becomes (2, 1,
    // 3), and (2, 3, 3) and (3, 3, 4) are dropped for their repeated 3.
    const TopologyCase cases[] = {
        {kPrimitiveTriangles, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}},
        // Each quad (a, b, c, d) is (a, b, c) and (a, c, d); a partial quad at the end is ignored.
        {kPrimitiveQuads, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 2, 3}},
        // Odd triples of a strip swap their first two; triples with a repeated index are skipped.
        {kPrimitiveTriangleStrip, {0, 1, 2, 3, 3, 4}, {0, 1, 2, 2, 1, 3}},
    };
    for (const TopologyCase& c : cases)
    {
        ASSERT_TRUE(mesh->SetIndices32(c.indices.data(), uint32_t(c.indices.size()), 0, c.topology));
        EXPECT_EQ(Triangles(), c.triangles) << "topology " << c.topology;
    }
    LogCapture log;
    // Setting these topologies succeeds; it is the reading as triangles that returns nothing and
    // logs, once for each of the three.
    for (int32_t topology : {kPrimitiveLines, kPrimitiveLineStrip, kPrimitivePoints})
    {
        const uint32_t indices[] = {0, 1};
        ASSERT_TRUE(mesh->SetIndices32(indices, 2, 0, topology));
        EXPECT_TRUE(Triangles().empty());
    }
    EXPECT_EQ(log.Count(kNotTriangles), 3u);
}

TEST_F(MeshTest, BadIndicesAreRefusedAndChangeNothing)
{
    MakeMesh(4, {0, 1, 2});
    const uint32_t four[] = {0, 1, 2, 3};
    const uint32_t outside[] = {0, 1, 4};
    LogCapture log;
    // Each call breaks one rule, in the order of the messages below: a count of 4 is no multiple
    // of 3, submesh 1 does not exist, index 4 is past the last of 4 vertices, and the pointer is
    // null.
    EXPECT_FALSE(mesh->SetIndices32(four, 4, 0, kPrimitiveTriangles));
    EXPECT_FALSE(mesh->SetIndices32(four, 3, 1, kPrimitiveTriangles));
    EXPECT_FALSE(mesh->SetIndices32(outside, 3, 0, kPrimitiveTriangles));
    EXPECT_FALSE(mesh->SetIndices32(nullptr, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{kNotMultipleOf3, "Failed setting triangles. Submesh index is out of bounds.",
                                        "Failed setting triangles. Some indices are referencing out of bounds vertices. "
                                        "IndexCount: 3, VertexCount: 4",
                                        "failed setting triangles. triangles is NULL"}));
    // The triangle from the setup is still there, and the user heard of no change.
    EXPECT_EQ(Triangles(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(user->messages.empty());

    // The same four indices are a quad.
    EXPECT_TRUE(mesh->SetIndices32(four, 4, 0, kPrimitiveQuads));
    EXPECT_EQ(Triangles(), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(MeshTest, SubmeshesStayBackToBackInTheIndexBuffer)
{
    MakeMesh(10);
    mesh->SetSubMeshCount(2, true);
    const uint32_t six[] = {0, 1, 2, 3, 4, 5};
    const uint32_t three[] = {7, 8, 9};
    ASSERT_TRUE(mesh->SetIndices32(six, 6, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndices32(three, 3, 1, kPrimitiveTriangles));
    // Six indices of two bytes each come first, so the second submesh starts at byte 12. Its
    // vertex range runs from its lowest index, 7, to its highest, 9, which makes 3 vertices.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 7u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 3u);

    const uint16_t nine[] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    ASSERT_TRUE(mesh->SetIndices16(nine, 9, 0, kPrimitiveTriangles));
    // Growing submesh 0 to nine indices pushes submesh 1 to byte 18. The buffer then holds 9 + 3
    // indices, 24 bytes, and the values of submesh 1 move unchanged.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 18u);
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 24u);
    EXPECT_EQ(Triangles(), (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 7, 8, 9}));
    EXPECT_EQ(mesh->GetSubMeshIndexPtr(1)[0], 7);

    // Shrinking a slice pulls the later ones forward.
    ASSERT_TRUE(mesh->SetIndices32(six, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(Triangles(), (std::vector<int32_t>{0, 1, 2, 7, 8, 9}));
    // The count covers both submeshes, one triangle in each.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 2);
}

TEST_F(MeshTest, SubmeshCountCutsOrAppendsAtTheEnd)
{
    MakeMesh(9);
    mesh->SetSubMeshCount(3, true);
    for (uint32_t k = 0; k < 3; ++k)
    {
        // Submesh k gets the vertices 3k to 3k + 2, so the indices that remain after a cut show
        // which submesh they came from.
        const uint32_t indices[] = {3 * k, 3 * k + 1, 3 * k + 2};
        ASSERT_TRUE(mesh->SetIndices32(indices, 3, k, kPrimitiveTriangles));
    }
    // Setting the indices may have sent messages; clearing them leaves only what the count changes
    // send.
    user->messages.clear();
    mesh->SetSubMeshCount(1, true);
    // Only submesh 0 is left, with 3 indices of two bytes.
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 6u);
    EXPECT_EQ(Triangles(), (std::vector<int32_t>{0, 1, 2}));
    // The count changes no geometry the GPU holds.
    EXPECT_TRUE(user->messages.empty());

    mesh->SetSubMeshCount(2, true);
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    // An appended submesh is an empty triangle list that starts where the buffer ends, at byte 6.
    // Unlike the first submesh of a new mesh, it has a valid topology.
    EXPECT_EQ(mesh->GetSubMesh(1).topology, kPrimitiveTriangles);
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 0u);
    EXPECT_EQ(user->messages, (std::vector<std::string>{"OnDidModifyMeshBounds"}));

    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    LogCapture log;
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    // With no submeshes left even index 0 is out of bounds, which is logged as an error.
    mesh->GetTriangles(triangles, 0);
    EXPECT_EQ(log.Count("Failed getting triangles. Submesh index is out of bounds."), 1u);
}

TEST_F(MeshTest, SubmeshBoundsCoverTheirIndices)
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {10, 10, 10}};
    mesh->SetVertices(positions.data(), 4);
    const uint32_t triangles[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices32(triangles, 3, 0, kPrimitiveTriangles));
    // A box is given as center and extent. The corners (0, 0, 0) and (2, 2, 0) give (1, 1, 0) for
    // both, and the vertex at (10, 10, 10) is left out because no index uses it.
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB, AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 0)));
    // The mesh bounds cover all the vertices, indexed or not, so they reach from 0 to 10 on each
    // axis.
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(5, 5, 5), Vector3f(5, 5, 5)));
    // Bounds set by hand replace those of the mesh alone; the submesh keeps its own box.
    mesh->SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(3, 3, 3)));
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB, AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 0)));

    // A blend-shape vertex widens the mesh bounds by where it moves its vertex.
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 0, -4);
    // Vertex 3 moves from (10, 10, 10) to (10, 10, 6), which is still inside the box, so the
    // bounds do not change.
    moved.index = 3;
    mesh->GetBlendShapeData().vertices.push_back(moved);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(5, 5, 5), Vector3f(5, 5, 5)));
    // The same offset takes vertex 0 from the origin to (0, 0, -4), outside the box, and the
    // minimum follows it.
    moved.index = 0;
    mesh->GetBlendShapeData().vertices.push_back(moved);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().GetMin(), Vector3f(0, 0, -4));
}

TEST_F(MeshTest, PrimitiveCountsFollowTheTopology)
{
    MakeMesh(8);
    struct CountCase
    {
        int32_t topology;
        uint32_t indexCount;
        int32_t primitives;
    };
    // Quads count as the two triangles each is drawn as, so 8 indices give 4. A triangle strip has
    // two primitives fewer than indices and a line strip one fewer; strips too short for a
    // primitive give 0, not a negative count.
    const CountCase cases[] = {
        {kPrimitiveTriangles, 6, 2},   {kPrimitiveTriangleStrip, 5, 3}, {kPrimitiveQuads, 8, 4},
        {kPrimitiveLines, 6, 3},       {kPrimitiveLineStrip, 4, 3},     {kPrimitivePoints, 5, 5},
        {kPrimitiveTriangleStrip, 1, 0}, {kPrimitiveLineStrip, 0, 0},
    };
    const uint32_t indices[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (const CountCase& c : cases)
    {
        ASSERT_TRUE(mesh->SetIndices32(indices, c.indexCount, 0, c.topology));
        EXPECT_EQ(mesh->GetPrimitiveCount(), c.primitives) << c.topology << " with " << c.indexCount;
    }
}
