/*
 * Checks the search for the ground height below a point, over triangle patches and terrain
 * heightmaps. A query is given its range and step by init, gets surfaces through addSurface and
 * then answers getHeight by replacing the point's y. The search starts at the point raised by the
 * range and takes the nearest ground below that. Heightmaps are read through one process-wide
 * terrain interface, which a test provides by keeping a FlatTerrain alive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Tools/NavMeshWriter/NavMeshWriter.h"

namespace
{
// A terrain that answers one height everywhere and remembers what it was asked.
class FlatTerrain : public IHeightmap
{
public:
    // The object is registered for as long as it lives, so the block it stands in decides when
    // queries see a terrain. Two at once would clash: either destructor clears the interface.
    explicit FlatTerrain(float height) : m_Height(height) { SetHeightmapInterface(this); }
    ~FlatTerrain() override { SetHeightmapInterface(nullptr); }
    bool IsAvailable() const override { return true; }
    bool GetHeight(Object* terrain, const HeightmapRef& heightmap, const Vector3f& point, float& outHeight) override
    {
        lastTerrain = terrain;
        lastInstanceID = heightmap.instanceID;
        lastPoint = point;
        outHeight = m_Height;
        return true;
    }
    // Starts out non-null, so that a null terrain passed to GetHeight can be told from no call at
    // all.
    Object* lastTerrain = reinterpret_cast<Object*>(1);
    int32_t lastInstanceID = 0;
    Vector3f lastPoint = Vector3f::zero;

private:
    float m_Height;
};

// A level 10 x 10 square with a corner at the origin, as two triangles sharing the diagonal from
// vertex 0 to vertex 2. The flag chooses whether the patch gets a node tree, so both search paths
// can be run on the same shape.
HeightMeshPatch FlatSquare(float height, bool nodes)
{
    return BuildHeightMeshPatch({{0, height, 0}, {0, height, 10}, {10, height, 10}, {10, height, 0}}, {0, 1, 2, 0, 2, 3}, nodes, 1);
}
} // namespace

TEST(HeightMeshQuery, NothingRegisteredFindsNothing)
{
    EXPECT_EQ(GetHeightmapInterface(), nullptr); // no terrain module in this build
    HeightMeshQuery query;
    query.init(0.5f, 0.1f);
    Vector3f point(1, 2, 3);
    EXPECT_FALSE(query.getHeight(point));
    const std::vector<HeightMeshPatch> none;
    const std::vector<HeightmapRef> noMaps;
    // Empty lists are a valid surface: adding one succeeds, yet it gives no ground.
    EXPECT_TRUE(query.addSurface(1, &none, &noMaps));
    EXPECT_FALSE(query.getHeight(point));
    // A failed search leaves the point as it was.
    EXPECT_FLOAT_EQ(point.y, 2.0f);
}

TEST(HeightMeshQuery, StepHasAFloor)
{
    HeightMeshQuery query;
    query.init(1.0f, 0.0f);
    // A step of zero is raised to 0.001, so the search column always has some width.
    EXPECT_FLOAT_EQ(query.getStep(), 0.001f);
    query.init(1.0f, 0.3f);
    EXPECT_FLOAT_EQ(query.getStep(), 0.3f);
}

TEST(HeightMeshQuery, PointAtTheSurfaceIsFoundThroughTheRange)
{
    for (bool nodes : {false, true})
    {
        const std::vector<HeightMeshPatch> patches = {FlatSquare(2.0f, nodes)};
        HeightMeshQuery query;
        // The range lifts the start from 2 to 2.1, which puts the surface at 2 below it.
        query.init(0.1f, 0.01f);
        ASSERT_TRUE(query.addSurface(1, &patches, nullptr));
        Vector3f point(4, 2, 6);
        EXPECT_TRUE(query.getHeight(point)) << nodes;
        EXPECT_FLOAT_EQ(point.y, 2.0f);
        // Without the range the surface is not below the point.
        HeightMeshQuery flush;
        flush.init(0.0f, 0.01f);
        flush.addSurface(1, &patches, nullptr);
        point = Vector3f(4, 2, 6);
        EXPECT_FALSE(flush.getHeight(point)) << nodes;
        // Outside the patch horizontally.
        point = Vector3f(14, 5, 6);
        EXPECT_FALSE(query.getHeight(point)) << nodes;
    }
}

TEST(HeightMeshQuery, SlopeGivesItsHighestPointInsideTheColumn)
{
    // y = x over the square.
    const std::vector<HeightMeshPatch> patches = {
        BuildHeightMeshPatch({{0, 0, 0}, {0, 0, 10}, {10, 10, 10}, {10, 10, 0}}, {0, 1, 2, 0, 2, 3}, true, 1)};
    HeightMeshQuery query;
    query.init(0.0f, 0.5f);
    ASSERT_TRUE(query.addSurface(1, &patches, nullptr));
    Vector3f point(3, 20, 4);
    ASSERT_TRUE(query.getHeight(point));
    // The step of 0.5 is the half-width of the column: around x = 3 it spans 2.5 to 3.5, and y = x
    // is highest at its far edge.
    EXPECT_FLOAT_EQ(point.y, 3.5f);
}

TEST(HeightMeshQuery, HighestSurfaceBelowThePointWins)
{
    // Three floors over each other, in two surfaces, with and without nodes.
    const std::vector<HeightMeshPatch> low = {FlatSquare(0.0f, true), FlatSquare(8.0f, false)};
    // The floor at 4 sits in a surface of its own, between the floors at 0 and 8 of the other, so
    // the best hit has to be compared across surfaces and not just within one.
    const std::vector<HeightMeshPatch> middle = {FlatSquare(4.0f, true)};
    HeightMeshQuery query;
    query.init(0.05f, 0.01f);
    ASSERT_TRUE(query.addSurface(2, &low, nullptr));
    ASSERT_TRUE(query.addSurface(1, &middle, nullptr));
    struct Case
    {
        float y;
        bool found;
        float expected;
    };
    // The range of 0.05 decides the close cases. 3.99 is raised to 4.04 and reaches the floor at
    // 4, while 7 only gets to 7.05 and stays under the one at 8. From -1 the start is -0.95, below
    // all floors.
    for (const Case& c : {Case{10.0f, true, 8.0f}, Case{7.0f, true, 4.0f}, Case{3.99f, true, 4.0f}, Case{1.0f, true, 0.0f}, Case{-1.0f, false, 0.0f}})
    {
        Vector3f point(5, c.y, 5);
        EXPECT_EQ(query.getHeight(point), c.found) << c.y;
        if (c.found)
            EXPECT_FLOAT_EQ(point.y, c.expected) << c.y;
    }
}

TEST(HeightMeshQuery, HeightmapsNeedTheTerrainInterface)
{
    const std::vector<HeightmapRef> maps = {HeightmapRef{{1, 2, 3}, 987654}};
    const std::vector<HeightMeshPatch> patches = {FlatSquare(1.0f, false)};
    HeightMeshQuery query;
    query.init(0.5f, 0.01f);
    // Patches may be null when a surface consists of heightmaps alone, and the other way round.
    ASSERT_TRUE(query.addSurface(1, nullptr, &maps));
    Vector3f point(5, 3, 5);
    EXPECT_FALSE(query.getHeight(point)); // no terrain interface: ignored

    ASSERT_TRUE(query.addSurface(2, &patches, nullptr));
    point = Vector3f(5, 3, 5);
    // The unreadable heightmap doesn't stop the mesh surface from answering.
    ASSERT_TRUE(query.getHeight(point));
    EXPECT_FLOAT_EQ(point.y, 1.0f);
    {
        FlatTerrain terrain(2.0f);
        point = Vector3f(5, 3, 5);
        // The raised point is 3 + 0.5 = 3.5. The terrain at 2 is 1.5 away and the mesh at 1 is 2.5
        // away, so the terrain is taken.
        ASSERT_TRUE(query.getHeight(point));
        EXPECT_FLOAT_EQ(point.y, 2.0f); // nearer the raised point than the mesh
        EXPECT_EQ(terrain.lastTerrain, nullptr); // the instance ID resolves to nothing
        EXPECT_EQ(terrain.lastInstanceID, 987654);
        EXPECT_FLOAT_EQ(terrain.lastPoint.y, 3.5f);
    }
    {
        // Equally far from the raised point (3.5) as the mesh's 1: the heightmap wins the tie.
        FlatTerrain terrain(1.0f);
        point = Vector3f(5, 3, 5);
        ASSERT_TRUE(query.getHeight(point));
        EXPECT_FLOAT_EQ(point.y, 1.0f);
    }
    {
        FlatTerrain terrain(0.5f);
        point = Vector3f(5, 3, 5);
        // Now the terrain is 3.5 - 0.5 = 3 away, against 2.5 for the mesh.
        ASSERT_TRUE(query.getHeight(point));
        EXPECT_FLOAT_EQ(point.y, 1.0f); // the mesh is nearer
    }
}

TEST(HeightMeshQuery, MalformedPatchesAreRefused)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(HeightMeshPatch&);
    };
    // The square has vertices 0 to 3 and six indices, so 4 is the first index out of range and a
    // seventh index leaves a partial triangle. The lowest int has a case of its own because
    // negating it overflows, so a check that flips the sign first would go wrong.
    const Case cases[] = {
        {"index at the vertex count", [](HeightMeshPatch& p) { p.indices[4] = 4; }},
        {"negative index", [](HeightMeshPatch& p) { p.indices[0] = -1; }},
        {"partial triangle", [](HeightMeshPatch& p) { p.indices.push_back(0); }},
        {"leaf run past the triangles", [](HeightMeshPatch& p) { p.nodes[2].count = 2; }},
        {"negative run", [](HeightMeshPatch& p) { p.nodes[1].count = -1; }},
        {"escape past the last node", [](HeightMeshPatch& p) { p.nodes[0].index = -4; }},
        {"escape of the lowest value", [](HeightMeshPatch& p) { p.nodes[0].index = -2147483647 - 1; }},
    };
    for (const Case& c : cases)
    {
        // Only the second patch is broken, so the check has to look past the first. The valid one
        // must not be registered either: it would give ground at 0 under the point searched below.
        std::vector<HeightMeshPatch> patches = {FlatSquare(0.0f, false), FlatSquare(1.0f, true)};
        c.change(patches[1]);
        EXPECT_FALSE(HeightMeshQuery::ValidatePatches(patches)) << c.name;
        HeightMeshQuery query;
        query.init(0.5f, 0.01f);
        EXPECT_FALSE(query.addSurface(1, &patches, nullptr)) << c.name;
        Vector3f point(5, 3, 5);
        EXPECT_FALSE(query.getHeight(point)) << c.name;
    }
    const std::vector<HeightMeshPatch> fine = {FlatSquare(0.0f, false), FlatSquare(1.0f, true)};
    // The same pair unchanged passes, so each refusal above comes from its one change.
    EXPECT_TRUE(HeightMeshQuery::ValidatePatches(fine));
}
