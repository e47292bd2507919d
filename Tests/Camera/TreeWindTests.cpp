// Tree wind: the wind sources' reach, the manager's frame step over its tree and local winds, the
// gusts, and its wiring into start-up and the player loop.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/WindSourceList.h"
#include "Runtime/Camera/Wind/TreeWind.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
class TreeWindTest : public CameraTest
{
protected:
    void TearDown() override
    {
        for (WindSource* source : {&directional, &spherical})
            if (source->link.IsLinked())
                source->link.Unlink();
        CameraTest::TearDown();
    }
    void Link(WindSource& source, int32_t mode, const Vector3f& position, float strength, float radius = 0.0f)
    {
        GameObject& object = MakeObject("Wind");
        static_cast<Transform*>(object.FindComponentOfClass(ClassIDs::Transform))->SetPosition(position);
        source.gameObject = &object;
        source.mode = mode;
        source.windMain = strength;
        source.radius = radius;
        source.link.InsertAfter(*WindSourceList());
    }

    WindSource directional;
    WindSource spherical;
};
} // namespace

TEST_F(TreeWindTest, SphericalSourcesReachBoxesInsideTheirRadiusWithFullStrength)
{
    Link(spherical, 1, Vector3f(0.0f, 0.0f, 0.0f), 2.5f, 4.0f);
    Vector3f direction;
    float strength = 0.0f;
    // The box's nearest point lies exactly at the radius: 1 - d2 / r2 is 0.
    EXPECT_FALSE(WindSourceContribution(spherical, AABB(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), direction, strength));
    ASSERT_TRUE(WindSourceContribution(spherical, AABB(Vector3f(3.9f, 0.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.5f)), direction, strength));
    EXPECT_EQ(strength, 2.5f) << "no falloff inside the radius";
    // Towards the box's centre raised by half its height.
    EXPECT_NEAR(direction.x, 3.9f / std::sqrt(3.9f * 3.9f + 0.25f), 1e-5f);
    EXPECT_GT(direction.y, 0.0f);
    EXPECT_EQ(SampleWindSources(AABB(Vector3f(3.9f, 0.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.5f)), 0), Vector3f(0.0f, 0.0f, 0.0f))
        << "only sources of the mode asked for";

    // A directional source blows along its forward axis wherever the box is.
    Link(directional, 0, Vector3f(100.0f, 0.0f, 0.0f), 3.0f);
    EXPECT_EQ(SampleWindSources(AABB(Vector3f(-50.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), 0), Vector3f(0.0f, 0.0f, 3.0f));
}

TEST_F(TreeWindTest, TheManagerMovesOnlyFlaggedWindsToTheGlobalWind)
{
    TreeWindManager manager;
    manager.Advance(1.5f);
    EXPECT_EQ(manager.GetLastAdvanceTime(), 1.5f) << "empty lists: only the time";
    EXPECT_EQ(manager.GetGlobalWind(), Vector3f(0.0f, 0.0f, 0.0f));

    TreeWind calm;
    TreeWind idle;
    manager.AddTreeWind(calm);
    manager.AddTreeWind(idle);
    calm.SetDirectionAndStrength(Vector3f(0.0f, 0.0f, 1.0f), 0.5f);
    manager.MarkDirty(calm);
    manager.Advance(2.0f);
    // Without sources a flagged wind keeps its direction and calms down; the other only keeps time.
    EXPECT_EQ(calm.GetTargetDirection(), Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(calm.GetTargetStrength(), 0.0f);
    EXPECT_EQ(idle.GetLastTime(), 2.0);
    EXPECT_EQ(idle.GetOutput(0), Vector4f(1.0f, 0.0f, 0.0f, 0.0f)) << "never advanced: its rest output";

    // The global wind comes from the directional sources, and local winds add the spherical ones.
    Link(directional, 0, Vector3f(0.0f, 0.0f, 0.0f), 0.4f);
    Link(spherical, 1, Vector3f(10.0f, 0.0f, 0.0f), 0.3f, 5.0f);
    TreeLocalWind* local = manager.AddLocalWind(AABB(Vector3f(12.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 1.0f)));
    local->dirty = true;
    manager.MarkDirty(calm);
    manager.Advance(3.0f);
    manager.MarkDirty(calm);
    manager.Advance(4.0f);
    EXPECT_EQ(calm.GetTargetDirection(), Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(calm.GetTargetStrength(), 0.4f, 1e-6f);
    EXPECT_NEAR(local->wind.GetTargetStrength(), Magnitude(Vector3f(0.3f, 0.0f, 0.4f)), 1e-5f);
    EXPECT_FALSE(local->dirty);
    manager.RemoveTreeWind(calm);
    EXPECT_EQ(manager.GetTreeWindCount(), 1u);
}

TEST_F(TreeWindTest, GustsNeedTimeToPassAndAFrequency)
{
    TreeWindParameters parameters;
    parameters.gusting = true;
    parameters.gustFrequency = 100.0f;
    parameters.gustStrengthMin = parameters.gustStrengthMax = 0.5f;
    parameters.strengthTime = 1.0f;
    TreeWind wind(parameters);
    wind.Advance(true, 1.0f);
    wind.Advance(true, 1.0f);
    EXPECT_EQ(wind.GetGust(), 0.0f) << "no time passed: no gust";
    // A frequency of 100 starts one at the first step with time passing; it rises towards 0.5.
    wind.Advance(true, 1.1f);
    wind.Advance(true, 1.6f);
    EXPECT_GT(wind.GetGust(), 0.0f);
    EXPECT_LE(wind.GetGust(), 0.5f);
    EXPECT_NEAR(wind.GetOutput(0).w, wind.GetGust(), 1e-6f) << "the effective strength is strength + gust";

    parameters.gustFrequency = 0.0f;
    TreeWind still(parameters);
    for (float t = 0.0f; t < 10.0f; t += 0.25f)
        still.Advance(true, t);
    EXPECT_EQ(still.GetGust(), 0.0f) << "no frequency: no gust ever";

    for (int i = 0; i < 1000; ++i)
    {
        const float r = TreeWindRandom();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST_F(TreeWindTest, StartUpMakesTheManagerAndInstallsItsFrameHook)
{
    ASSERT_NE(GetTreeWindManager(), nullptr);
    EXPECT_NE(GetPlayerLoopHooks().treeWindUpdate, nullptr);
    const int32_t* ids = GetTreeWindPropertyIDs();
    for (int i = 0; i < kTreeWindPropertyCount; ++i)
        EXPECT_EQ(ids[i], PropertyIDForName(GetTreeWindPropertyNames()[i])) << GetTreeWindPropertyNames()[i];
    GetPlayerLoopHooks().treeWindUpdate();
    EXPECT_EQ(GetTreeWindManager()->GetTreeWindCount(), 0u);
}
