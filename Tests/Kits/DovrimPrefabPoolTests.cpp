// The prefab pool: preloading at once and over frames, the cap on instances with and without reuse of
// the oldest, culling of surplus despawned instances over time, and an instance destroyed by other
// code while the pool kept it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Transform.h"

namespace dovrimtest
{
namespace
{
using scripting::Ref;
using ObjectPool::PrefabPool;
using ObjectPool::SpawnPool;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

class DovrimPrefabPool : public DovrimSceneTest
{
protected:
    // A prefab pool configured by the callback before it joins the pool.
    template<class Configure>
    Ref<PrefabPool> Configured(const Ref<SpawnPool>& pool, const Ref<QuarnEngine::GameObject>& prefab, Configure&& configure)
    {
        // The prefab pool is built on the prefab's transform, while the tests spawn by its game
        // object; both lead to the same prefab pool.
        Ref<PrefabPool> prefabPool = scripting::MakeRef<PrefabPool>(prefab->get_transform());
        configure(*prefabPool);
        // All settings must be in place by this call: the capped test finds the preload amount
        // already cut to the limit when it returns.
        pool->CreatePrefabPool(prefabPool);
        return prefabPool;
    }
};

TEST_F(DovrimPrefabPool, PreloadingAtOnceFillsTheDespawnedListQuietlyAndOnlyOnce)
{
    Ref<SpawnPool> pool = MakePool("Load");
    pool->logActivity = true;
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Drop");
    // Drops whatever making the pool and the prefab logged, so the counts below cover the preload
    // alone.
    harness.Log().Clear();
    Ref<PrefabPool> drops = AddPrefabPool(pool, prefab, 3);
    EXPECT_EQ(drops->get_despawned()->Count(), 3);
    EXPECT_EQ(drops->get_spawned()->Count(), 0);
    EXPECT_TRUE(drops->get_preloadDone());
    std::vector<std::string> names;
    // Held in a local so the copied list outlives the loop: before C++23 a range-for does not keep
    // the temporary reference of a chained call alive.
    const Ref<ObjectPool::TransformList> despawned = drops->get_despawned();
    for (const Ref<Transform>& instance : despawned->Items())
    {
        names.push_back(instance->get_name());
        EXPECT_FALSE(instance->get_gameObject()->get_activeSelf());
        // Preloaded instances are put away without the despawn notification; a count of 1 would
        // mean they went through an ordinary despawn.
        EXPECT_EQ(NotesOf(instance)->despawnedCount, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Drop(Clone)001", "Drop(Clone)002", "Drop(Clone)003"}));
    // The pool's own line about preloading, and none of the prefab pool's gated lines.
    EXPECT_EQ(harness.Log().CountContaining("Pool \"Load\", prefab"), 0u);

    // The second call must add nothing: the total stays 3 instead of growing to 6, and one log
    // line tells of it.
    drops->PreloadInstances();
    EXPECT_EQ(drops->get_TotalCount(), 3);
    EXPECT_EQ(harness.Log().CountContaining("preloading was done already"), 1u);
    // Copies: changing them changes nothing in the pool.
    drops->get_despawned()->Clear();
    EXPECT_EQ(drops->get_despawned()->Count(), 3);
}

TEST_F(DovrimPrefabPool, PreloadingOverFramesMakesOneInstancePerFrame)
{
    Ref<SpawnPool> pool = MakePool("Slow");
    struct Case
    {
        const char* prefab;
        int32_t amount;
        int32_t frames;
        int32_t expected;
    };
    // Batches of 2 and 3 for five instances; a batch count of 0 makes nothing; more batches than
    // instances are cut down to the amount.
    for (const Case& c : {Case{"Five", 5, 2, 5}, Case{"None", 4, 0, 0}, Case{"Two", 2, 6, 2}})
    {
        Ref<PrefabPool> prefabPool = Configured(pool, MakePrefab(c.prefab), [&](PrefabPool& p) {
            p.preloadAmount = c.amount;
            p.preloadOverFrames = true;
            p.preloadFrameCount = c.frames;
        });
        std::vector<int32_t> totals;
        // At one instance a frame the largest case needs at least five frames, so seven leave it
        // room to finish and to show that it stops at its amount.
        for (int frame = 0; frame < 7; ++frame)
        {
            harness.StepFrame();
            totals.push_back(prefabPool->get_TotalCount());
        }
        EXPECT_EQ(totals.back(), c.expected) << c.prefab;
        // Never more than one new instance per frame.
        for (size_t i = 1; i < totals.size(); ++i)
            EXPECT_LE(totals[i] - totals[i - 1], 1) << c.prefab;
    }
    // Only the case "Two" asks for more frames than instances, 6 against 2, so the warning comes
    // once over the whole loop; 0 frames for 4 instances does not count as more.
    EXPECT_EQ(harness.Log().CountContaining("more preload frames than instances"), 1u);
}

TEST_F(DovrimPrefabPool, TheCapRefusesCreationButStillReusesDespawnedInstances)
{
    Ref<SpawnPool> pool = MakePool("Capped");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Ball");
    // The wanted 5 lie above the cap of 2, so adding the pool logs a warning and writes 2 back
    // into preloadAmount.
    Ref<PrefabPool> balls = Configured(pool, prefab, [](PrefabPool& p) {
        p.preloadAmount = 5;
        p.limitInstances = true;
        p.limitAmount = 2;
    });
    EXPECT_EQ(harness.Log().CountContaining("preload amount is above the limit"), 1u);
    EXPECT_EQ(balls->preloadAmount, 2);
    // The two preloaded instances serve the first two spawns. The third finds nothing despawned
    // and no room under the cap, so it returns an empty reference instead of raising.
    Ref<Transform> a = pool->Spawn(prefab);
    Ref<Transform> b = pool->Spawn(prefab);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(pool->Spawn(prefab));
    EXPECT_EQ(pool->get_Count(), 2);
    EXPECT_EQ(NotesOf(a)->spawnedCount + NotesOf(b)->spawnedCount, 2);

    pool->Despawn(a);
    // Comparing the pointers shows that the free instance came back; with the total at the cap,
    // reuse is the only way this spawn can succeed.
    EXPECT_EQ(pool->Spawn(prefab).Get(), a.Get());
    EXPECT_EQ(balls->get_TotalCount(), 2);
}

TEST_F(DovrimPrefabPool, AtTheCapReuseTakesBackTheOldestSpawnedInstance)
{
    Ref<SpawnPool> pool = MakePool("Ring");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Note");
    Configured(pool, prefab, [](PrefabPool& p) {
        p.preloadAmount = 0;
        p.limitInstances = true;
        p.limitAmount = 2;
        p.limitReuseOldest = true;
    });
    // The positions 1 and 7 differ so that the check after the third spawn can tell whether a
    // reused instance is moved to its new place.
    Ref<Transform> oldest = pool->Spawn(prefab, Vector3(1.0f, 0.0f, 0.0f), QuarnEngine::Quaternion::get_identity());
    Ref<Transform> newer = pool->Spawn(prefab);
    Ref<Transform> third = pool->Spawn(prefab, Vector3(7.0f, 0.0f, 0.0f), QuarnEngine::Quaternion::get_identity());
    ASSERT_EQ(third.Get(), oldest.Get());
    EXPECT_TRUE(Vector3::OperatorEqual(third->get_position(), Vector3(7.0f, 0.0f, 0.0f)));
    // Taking the instance back is a real despawn followed by a spawn, so its notes read one
    // despawn and two spawns.
    EXPECT_EQ(NotesOf(third)->despawnedCount, 1);
    EXPECT_EQ(NotesOf(third)->spawnedCount, 2);
    EXPECT_EQ(pool->get_Count(), 2);
    // Reuse also renews the age: the list goes from oldest, newer to newer, oldest, which makes
    // the second instance the next one to be taken back.
    EXPECT_EQ(pool->Item(0).Get(), newer.Get());
    EXPECT_EQ(pool->Item(1).Get(), third.Get());

    // A cap of 0 with reuse and nothing spawned: taking back the oldest raises the list's index error.
    Ref<QuarnEngine::GameObject> other = MakePrefab("Rest");
    Ref<PrefabPool> rest = Configured(pool, other, [](PrefabPool& p) {
        p.preloadAmount = 0;
        p.limitInstances = true;
        p.limitAmount = 0;
        p.limitReuseOldest = true;
    });
    EXPECT_THROW(pool->Spawn(other), System::ArgumentOutOfRangeException);
    // The error comes before anything is instantiated, so no half-made instance is left in the
    // count.
    EXPECT_EQ(rest->get_TotalCount(), 0);
}

TEST_F(DovrimPrefabPool, CullingDestroysSurplusDespawnedInstancesPassByPass)
{
    Ref<SpawnPool> pool = MakePool("Cull");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Chip");
    // Six instances against a threshold of 2 give a surplus of 4, which at two a pass takes two
    // passes: 6, then 4, then 2.
    Ref<PrefabPool> chips = Configured(pool, prefab, [](PrefabPool& p) {
        p.preloadAmount = 0;
        p.cullingEnabled = true;
        p.cullAbove = 2;
        p.cullWaitSeconds = 1;
        p.cullPerPassLimit = 2;
    });
    std::vector<Ref<Transform>> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(pool->Spawn(prefab));
    // The last instance stays spawned and still counts towards the threshold, so culling ends with
    // this one and a single despawned one, not with two despawned.
    Ref<Transform> kept = made.back();
    for (int i = 0; i < 5; ++i)
        pool->Despawn(made[static_cast<size_t>(i)]);
    EXPECT_TRUE(chips->get_cullRunning());
    EXPECT_EQ(chips->get_TotalCount(), 6);

    // One pass a second at the fixed 0.02 s frame, at most two instances each, longest-waiting first.
    harness.StepFrames(45);
    EXPECT_EQ(chips->get_TotalCount(), 6);
    harness.StepFrames(10);
    EXPECT_EQ(chips->get_TotalCount(), 4);
    harness.StepFrame();
    EXPECT_FALSE(ObjectPool::IsAlive(made[0]));
    EXPECT_FALSE(ObjectPool::IsAlive(made[1]));
    EXPECT_TRUE(ObjectPool::IsAlive(made[2]));
    // By now 106 frames, about 2.1 s, have gone by, so the second pass is done and the third is
    // still ahead.
    harness.StepFrames(50);
    EXPECT_EQ(chips->get_TotalCount(), 2);
    // At about 3.2 s a further wait has ended with the total already at the threshold: nothing
    // more is destroyed and the cull stops running.
    harness.StepFrames(55);
    EXPECT_FALSE(chips->get_cullRunning());
    EXPECT_EQ(chips->get_TotalCount(), 2);
    EXPECT_TRUE(ObjectPool::IsAlive(kept));
    EXPECT_TRUE(pool->IsInstanceSpawned(kept));
}

TEST_F(DovrimPrefabPool, CullingNeverDestroysSpawnedInstancesAndKeepsWaiting)
{
    Ref<SpawnPool> pool = MakePool("Busy");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Coin");
    Ref<PrefabPool> coins = Configured(pool, prefab, [](PrefabPool& p) {
        p.preloadAmount = 0;
        p.cullingEnabled = true;
        p.cullAbove = 1;
        p.cullWaitSeconds = 1;
    });
    Ref<Transform> a = pool->Spawn(prefab);
    Ref<Transform> b = pool->Spawn(prefab);
    Ref<Transform> c = pool->Spawn(prefab);
    pool->Despawn(a);
    // Takes a back at once, since it is the only despawned instance. The total of 3 stays above
    // the threshold of 1, yet nothing is left that culling may destroy.
    pool->Spawn(prefab);
    // 160 frames are 3.2 s, enough for three waits of one second to end without a single instance
    // being destroyed.
    harness.StepFrames(160);
    EXPECT_TRUE(coins->get_cullRunning());
    EXPECT_EQ(coins->get_TotalCount(), 3);
    for (const Ref<Transform>& instance : {a, b, c})
        EXPECT_TRUE(ObjectPool::IsAlive(instance));
}

TEST_F(DovrimPrefabPool, ADespawnedInstanceDestroyedByOtherCodeRaisesAfterItWasFiledAsSpawned)
{
    Ref<SpawnPool> pool = MakePool("Fragile");
    Ref<QuarnEngine::GameObject> prefab = MakePrefab("Glass");
    Ref<PrefabPool> glasses = AddPrefabPool(pool, prefab, 2);
    // The first entry is picked because the next spawn takes the despawned list from its front;
    // destroying the second would leave that spawn unharmed.
    Ref<Transform> doomed = (*glasses->get_despawned())[0];
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(doomed->get_gameObject()), 0.0f);
    // Destroy takes effect only later in the frame, so without this step the spawn would still
    // meet a living object.
    harness.StepFrame();
    EXPECT_THROW(pool->Spawn(prefab), QuarnEngine::DestroyedObjectException);
    // The dead entry stays in the prefab pool's spawned list; the next spawn takes the live one.
    EXPECT_EQ(glasses->get_TotalCount(), 2);
    ASSERT_EQ(glasses->get_spawned()->Count(), 1);
    EXPECT_EQ((*glasses->get_spawned())[0].Get(), doomed.Get());
    Ref<Transform> live = pool->Spawn(prefab);
    ASSERT_TRUE(live);
    EXPECT_TRUE(ObjectPool::IsAlive(live));
    pool->Despawn(live);
    // One live instance is back in the despawned list while the dead one is still filed as
    // spawned, which together make the total of 2.
    EXPECT_EQ(glasses->get_despawned()->Count(), 1);
}

TEST_F(DovrimPrefabPool, AnInstantiationThatGivesNoObjectRaisesAndEndsThePreload)
{
    // The hook stands in for the engine's instantiation and returns an empty reference, as a
    // failing replacement might.
    Ref<SpawnPool> pool = MakePool("Hooked");
    pool->instantiateHook = ObjectPool::InstantiateHook::FromFunction(
        [](Ref<QuarnEngine::GameObject>, Vector3, QuarnEngine::Quaternion) { return Ref<QuarnEngine::GameObject>(); });
    Ref<QuarnEngine::GameObject> ghost = MakePrefab("Ghost");
    // The error leaves the adding call itself at the first of the three instances, so the
    // reference it would have returned is lost and the prefab pool has to be looked up.
    EXPECT_THROW(AddPrefabPool(pool, ghost, 3), System::NullReferenceException);
    const Ref<PrefabPool> none = pool->FindPrefabPool(ghost);
    ASSERT_TRUE(none) << "appended before its preload";
    EXPECT_EQ(none->get_TotalCount(), 0);
    // A spawn finds nothing despawned, asks the same hook for a new instance and fails in the same
    // way.
    EXPECT_THROW(pool->Spawn(ghost), System::NullReferenceException);
}
} // namespace
} // namespace dovrimtest
