/*
 * Runs a headless player around each effect test, builds small particle systems with a known
 * burst, and reads back a GUI row so that tests can tap or measure its controls. SetUp starts the
 * player on a one-scene data folder, and TearDown stops it and restores the state that outlives
 * it. EffectShowcaseRow returns the row last laid out for a script, and EffectShowcaseRowFits
 * checks those rectangles against a screen size; an empty row means that none was found.
 */
#include "EffectTestSupport.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GUILayoutItem.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
using scripting::Ref;

void EffectSceneTest::SetUp()
{
    // A failed start is fatal: the frame steps below and the test body are skipped, but TearDown
    // still runs.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    harness.SetFrameTime(kEffectFrameTime);
    // The first two frames after start-up run on the time manager's own steps (none, then one fixed
    // step), not the harness's frame time: get past them so that every test frame lasts exactly
    // kEffectFrameTime.
    harness.StepFrames(2);
}

void EffectSceneTest::TearDown()
{
    harness.Stop();
    // This switch is static, so a test that turned orbiting off would otherwise freeze the
    // orbiters of the next one.
    Quarn::Game::TargetOrbiter::orbitingEnabled = true;
    EXPECT_EQ(ObjectPool::Dovrim::Pools()->get_Count(), 0);
}

// Gives five motionless particles at time 0 and no others, unless looping repeats the burst every
// 0.1 s. Returns null if the component could not be added.
Ref<QuarnEngine::ParticleSystem> EffectSceneTest::AddBurstSystem(const Ref<QuarnEngine::GameObject>& owner, float lifetime, bool looping)
{
    Ref<QuarnEngine::ParticleSystem> system = owner->AddComponent<QuarnEngine::ParticleSystem>();
    if (!Alive(system))
        return nullptr;
    ::ParticleSystem& native = *static_cast<::ParticleSystem*>(GetWrapperCachedPtr(system.Get()));
    native.GetSettings().looping = looping;
    native.GetSettings().lengthInSec = 0.1f;
    native.GetShapeModule().SetEnabled(false);
    native.GetInitialModule().startSpeed.SetScalar(0.0f);
    native.GetInitialModule().startLifetime.SetScalar(lifetime);
    EmissionSettings& emission = native.GetEmissionModule().settings;
    emission.rate.SetScalar(0.0f);
    emission.m_BurstCount = 1;
    emission.burstTimes[0] = 0.0f;
    emission.burstCounts[0] = 5;
    return system;
}
void EffectSceneTest::SetPlayOnAwake(const Ref<QuarnEngine::ParticleSystem>& system, bool playOnAwake)
{
    static_cast<::ParticleSystem*>(GetWrapperCachedPtr(system.Get()))->GetSettings().playOnAwake = playOnAwake;
}
std::vector<Ref<QuarnEngine::GUILayoutItem>> EffectShowcaseRow(const scripting::ScriptObject* owner)
{
    const Object* native = GetWrapperCachedPtr(owner);
    auto& caches = QuarnEngine::GUILayoutUtility::Caches();
    auto found = native != nullptr ? caches.find(native->GetInstanceID()) : caches.end();
    if (found == caches.end() || !found->second)
        return {};
    // The area's group is kept apart from the top group; down its first items to the row.
    const Ref<QuarnEngine::GUILayoutItemGroup> areas = found->second->freeGroups;
    Ref<QuarnEngine::GUILayoutItemGroup> group = areas && !areas->items.empty() ? scripting::RefCast<QuarnEngine::GUILayoutItemGroup>(areas->items[0]) : nullptr;
    // Goes down through first items until one is a plain control; the group holding it is the row.
    // An empty group on the way gives an empty result.
    while (group && !group->items.empty())
    {
        auto inner = scripting::RefCast<QuarnEngine::GUILayoutItemGroup>(group->items[0]);
        if (!inner)
            return group->items;
        group = inner;
    }
    return {};
}

::testing::AssertionResult EffectShowcaseRowFits(const std::vector<Ref<QuarnEngine::GUILayoutItem>>& row, float width, float height)
{
    if (row.empty())
        return ::testing::AssertionFailure() << "no row was laid out";
    // Controls must come in left-to-right order; touching edges pass. At x 100 and width 190, one
    // spans 105 to 295, so the next may start at 295.
    float lastRight = 0.0f;
    for (size_t i = 0; i < row.size(); ++i)
    {
        const QuarnEngine::Rect& rect = row[i]->rect;
        const float left = 5.0f + rect.x, right = 5.0f + rect.x + rect.width;
        if (left < lastRight)
            return ::testing::AssertionFailure() << "control " << i << " lies over the one before it, from " << left << " to " << lastRight;
        if (right > width)
            return ::testing::AssertionFailure() << "control " << i << " is cut at the screen's right edge, " << width << ", at " << right;
        if (20.0f + rect.y + rect.height > height)
            return ::testing::AssertionFailure() << "control " << i << " is cut at the screen's bottom";
        lastRight = right;
    }
    return ::testing::AssertionSuccess();
}
} // namespace gametest
