/*
 * Checks the cached collision shapes of a mesh through a factory that logs its calls. The test
 * installs the factory globally, runs a cache in an inner scope so that its destruction is logged
 * too, then compares the whole call list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mesh/MeshCollisionShapes.h"

namespace
{
class RecordingShapeFactory : public MeshCollisionShapeFactory
{
public:
    uint32_t flags = 0;
    std::vector<std::string> calls;
    int shapes[4] = {};
    int made = 0;
    void* CreateMeshShape(Object*, int32_t kind) override
    {
        calls.push_back(kind == kTriangleShape ? "create triangle" : "create convex");
        // The addresses of these ints stand in for shapes and tell the first created from the
        // second; the array has room for four.
        return &shapes[made++];
    }
    void ReleaseTriangleShape(void*) override { calls.push_back("release triangle"); }
    void ReleaseConvexShape(void*) override { calls.push_back("release convex"); }
    uint32_t GetMeshCollisionFlags(Object*) override { return flags; }
};

TEST(MeshCollisionShapes, ShapesAreMadeOnceOnRequestAndGivenBack)
{
    RecordingShapeFactory factory;
    SetMeshCollisionShapeFactory(&factory);
    Object* mesh = nullptr; // the cache only passes the mesh on
    {
        MeshCollisionShapes shapes;
        shapes.MarkForRebuild();
        EXPECT_FALSE(shapes.NeedsRebuild()); // nothing to rebuild yet
        factory.flags = 0x4;
        shapes.CreateRequested(mesh);
        void* triangle = shapes.GetTriangleShape(mesh);
        EXPECT_EQ(triangle, &factory.shapes[0]);
        EXPECT_EQ(shapes.GetConvexShape(mesh), &factory.shapes[1]);
        // Both shapes exist by now, so this request adds no create call, and the marking that
        // follows finds something to rebuild.
        factory.flags = 0x6;
        shapes.CreateRequested(mesh);
        shapes.MarkForRebuild();
        EXPECT_TRUE(shapes.NeedsRebuild());
    }
    // The two releases come from the end of the inner scope, so the factory has to stay installed
    // until after it.
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"create triangle", "create convex", "release triangle", "release convex"}));
    SetMeshCollisionShapeFactory(nullptr);
}
}
