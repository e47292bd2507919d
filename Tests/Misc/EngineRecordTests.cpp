#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Misc/EstimateRemainingSeconds.h"
#include "Runtime/Misc/GUIEventRecord.h"
#include "Runtime/Misc/MeshCollisionShapes.h"
#include "Runtime/Misc/ShaderPropertyFromScriptString.h"

namespace
{
TEST(EstimateRemainingSeconds, RateSoFarWithAMinimumElapsedTime)
{
    struct Case
    {
        int32_t received;
        int32_t total;
        double elapsed;
        double expected;
    };
    const Case cases[] = {
        {100, 1100, 2.0, 20.0},   // 50 bytes a second, 1000 left
        {100, 1100, 0.05, 1.0},   // within 0.1 second of the start: 1000 bytes a second over 0.1 second
        {500, 300, 1.0, 0.0},     // more than announced arrived: nothing left
        {0, 1000, 5.0, kRemainingSecondsUnknown}, // before the first byte
        {-4, 1000, 5.0, kRemainingSecondsUnknown},
    };
    for (const Case& c : cases)
    {
        const double result = EstimateRemainingSecondsAt(c.received, c.total, 10.0, 10.0 + c.elapsed);
        // The unknown result has to be an ordinary finite number too, so it can be compared with
        // ==.
        EXPECT_TRUE(std::isfinite(result));
        EXPECT_DOUBLE_EQ(result, c.expected) << c.received << " of " << c.total;
    }
    // This variant takes no current time, so only an answer that doesn't depend on the time can be
    // checked exactly.
    EXPECT_EQ(EstimateRemainingSeconds(0, 1000, 0.0), kRemainingSecondsUnknown);
}

TEST(GUIEventRecord, CopiesOwnTheirCommandName)
{
    GUIEventRecord record;
    EXPECT_EQ(record.type, 11);
    EXPECT_EQ(record.commandName, nullptr);
    EXPECT_EQ(record.keyCode, 0);
    record.SetCommandName("Copy");
    record.keyCode = 99;

    GUIEventRecord copy(record);
    ASSERT_NE(copy.commandName, nullptr);
    // The copy needs its own string: with a shared pointer, changing or releasing one record would
    // pull the name away from the other.
    EXPECT_NE(copy.commandName, record.commandName);
    EXPECT_STREQ(copy.commandName, "Copy");
    EXPECT_EQ(copy.keyCode, 99);

    GUIEventRecord other;
    other.SetCommandName("Paste");
    // The target already owns "Paste", which the assignment has to replace.
    other = record;
    EXPECT_STREQ(other.commandName, "Copy");
    // Self-assignment must not free the name before copying it.
    other = other;
    EXPECT_STREQ(other.commandName, "Copy");
    record.SetCommandName(nullptr);
    EXPECT_STREQ(copy.commandName, "Copy");

    // The release function takes over the heap record; the test doesn't delete it.
    ReleaseGUIEventRecord(new GUIEventRecord(copy));
}

std::vector<std::string> g_Registered;
int32_t RecordingRegistrar(const char* name)
{
    g_Registered.push_back(name);
    // The first name gets 1001, which can't be mistaken for the -1 of a failed lookup.
    return 1000 + static_cast<int32_t>(g_Registered.size());
}

TEST(ShaderPropertyFromScriptString, NullIsMinusOneOtherNamesAreRegistered)
{
    SetShaderPropertyNameRegistrar(&RecordingRegistrar);
    const std::string name = "_MainTex";
    EXPECT_EQ(ShaderPropertyFromScriptString(nullptr), -1);
    EXPECT_EQ(ShaderPropertyFromScriptString(&name), 1001);
    // The single entry also shows that the null string never reached the registrar.
    EXPECT_EQ(g_Registered, std::vector<std::string>{"_MainTex"});
    SetShaderPropertyNameRegistrar(nullptr);
    // Without a registrar even a valid name answers -1.
    EXPECT_EQ(ShaderPropertyFromScriptString(&name), -1);
}

// Hands out the addresses of its own array in turn, so a returned pointer tells which shape was
// made first. There is room for four shapes and no check beyond that.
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
        // The inner block ends the cache's life before the call list is compared, because the
        // releases come from its destructor. The factory has to be registered until then.
        MeshCollisionShapes shapes;
        shapes.MarkForRebuild();
        EXPECT_FALSE(shapes.NeedsRebuild()); // nothing to rebuild yet
        factory.flags = 0x4;
        shapes.CreateRequested(mesh);
        void* triangle = shapes.GetTriangleShape(mesh);
        // The triangle shape has to be the first one made and the convex shape the second.
        EXPECT_EQ(triangle, &factory.shapes[0]);
        EXPECT_EQ(shapes.GetConvexShape(mesh), &factory.shapes[1]);
        factory.flags = 0x6;
        // Both shapes exist by now, so this request makes no new ones; the final list holds one
        // creation of each kind.
        shapes.CreateRequested(mesh);
        shapes.MarkForRebuild();
        EXPECT_TRUE(shapes.NeedsRebuild());
    }
    // Marking for a rebuild only sets a state: no release or second creation shows up between the
    // creations and the final releases.
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"create triangle", "create convex", "release triangle", "release convex"}));
    SetMeshCollisionShapeFactory(nullptr);
}
}
