// The pooled spawners and the pool loggers on the headless player: rows laid out and taken back,
// particle and sound loops, refused spawns passed over, lookups of unregistered pools failing with
// the registry's error, and the log lines of the hooks, the created-pool callback and the notices.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/PoolLoggers.h"
#include "Scripts/Game/PooledSpawners.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Dovrim/InstanceHooks.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/PrefabPool.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"

namespace gametest::pooledspawnertest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using QuarnEngine::Transform;
using scripting::Ref;

// Frames are stepped by hand, one being 1/32 s (0.0625 s is two frames, 0.125 s is four), so each
// expectation below is a matter of counting frames. The intervals are exact binary fractions,
// which keeps a sum of waits from drifting across a frame edge.
class PooledSpawners : public EffectSceneTest
{
protected:
    // The two global hooks are static and stay set after the component that set them is destroyed,
    // so without this reset a logging hook would carry over into the next test. They are cleared
    // after the base teardown, which therefore still runs with them in place.
    void TearDown() override
    {
        EffectSceneTest::TearDown();
        ObjectPool::InstanceHooks::instantiateHook = nullptr;
        ObjectPool::InstanceHooks::destroyHook = nullptr;
    }
    // An inactive prefab object, so that nothing of it runs.
    static Ref<GameObject> MakePrefab(const std::string& name)
    {
        Ref<GameObject> prefab = GameObject::New(name);
        prefab->SetActive(false);
        return prefab;
    }
    // Reads the instances in the order the pool visits them, so a comparison checks order as well
    // as place. The positions are local to the parent: the offset of the pool's group, such as the
    // 1.5 of the runtime row, does not enter the numbers.
    static std::vector<float> LocalXs(const Ref<ObjectPool::SpawnPool>& pool)
    {
        std::vector<float> xs;
        pool->ForEachSpawned([&xs](const Ref<Transform>& instance) { xs.push_back(instance->get_localPosition().x); });
        return xs;
    }
    // Switches the owner off before adding the component, so that the caller can fill in its
    // fields before any of its start code reads them. The owner is left inactive: nothing runs
    // until the caller calls SetActive(true).
    template<class T>
    static Ref<T> AddInactive(const Ref<GameObject>& owner)
    {
        owner->SetActive(false);
        return owner->AddComponent<T>();
    }
    // A started cycle of four instances a row, two frames apart, over the registered pool of the
    // name, which holds the prefab.
    static Ref<PooledSpawnCycle> StartCycle(const std::string& ownerName, const std::string& poolName, const Ref<GameObject>& prefab)
    {
        Ref<GameObject> owner = GameObject::New(ownerName);
        Ref<PooledSpawnCycle> cycle = AddInactive<PooledSpawnCycle>(owner);
        cycle->poolName = poolName;
        cycle->prefab = prefab->get_transform();
        // Four spawns at two-frame steps fill the first eight frames, and taking them back fills
        // the next eight, so one full round is 16 frames.
        cycle->spawnCount = 4;
        cycle->spawnInterval = 0.0625f; // two frames
        // Activation comes last, since the loop works from the fields set above.
        owner->SetActive(true);
        return cycle;
    }
};

// The row's timing: with an interval of four frames the first spawn comes in the first frame and
// the eighth 7 × 4 = 28 frames later. The take-back then removes one instance per interval.
TEST_F(PooledSpawners, TheRuntimeRowKeepsItsFiveNewestThenIsTakenBackFromTheEnd)
{
    // The logged pool with its marker prefab, for the one renamed spawn.
    Ref<ObjectPool::SpawnPool> logged = ObjectPool::Dovrim::Pools()->Create(Texts::kLoggedPoolName);
    // The start of the runtime spawner also spawns this marker once from the logged pool and
    // renames the instance. The pool and its prefab must be registered before the owner is
    // activated, or that start fails.
    logged->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(MakePrefab(Texts::kLoggedPrefabName)->get_transform()));

    Ref<GameObject> owner = GameObject::New("Spawner");
    Ref<RuntimePoolSpawner> spawner = AddInactive<RuntimePoolSpawner>(owner);
    spawner->prefab = MakePrefab("Crate")->get_transform();
    spawner->spawnCount = 8;
    spawner->spawnInterval = 0.125f; // four frames
    owner->SetActive(true);
    Frames(1);
    // The spawner makes its pool itself in its start, so the field is set only after the first
    // frame has run. The assertion stops the test here rather than let the lines below go through
    // a null pool.
    ASSERT_TRUE(Alive(spawner->pool));
    EXPECT_EQ(spawner->pool->get_group()->get_parent().Get(), owner->get_transform().Get());
    // The offset sits on the group, not on the instances, whose local positions still count from
    // 0.
    EXPECT_FLOAT_EQ(spawner->pool->get_group()->get_localPosition().x, 1.5f);
    // One marker for the whole spawner, not one for each of its eight spawns.
    ASSERT_EQ(logged->get_Count(), 1);
    EXPECT_EQ(logged->Item(0)->get_name(), Texts::kLoggedInstanceName);

    // Eight spawns take until 7 × 0.125 s; the last five stay, oldest first.
    Frames(29);
    EXPECT_EQ(LocalXs(spawner->pool), (std::vector<float>{3.0f, 4.0f, 5.0f, 6.0f, 7.0f}));
    // Taken back newest first, one per interval.
    Frames(4);
    EXPECT_EQ(LocalXs(spawner->pool), (std::vector<float>{3.0f, 4.0f, 5.0f, 6.0f}));
    // Four instances are left at four frames each, 16 frames in all, which empties the row.
    Frames(16);
    EXPECT_EQ(spawner->pool->get_Count(), 0);

    // A count of 0 starts the take-back at once: nothing is spawned.
    Ref<GameObject> idle = GameObject::New("Idle");
    Ref<RuntimePoolSpawner> none = AddInactive<RuntimePoolSpawner>(idle);
    none->prefab = MakePrefab("Barrel")->get_transform();
    // The first spawner's pool was made under the field's default name and still exists, so this
    // one is given a name of its own.
    none->poolName = "Idle";
    none->spawnCount = 0;
    idle->SetActive(true);
    Frames(3);
    // The pool is still made, as it is read here without a check; it just stays empty.
    EXPECT_EQ(none->pool->get_Count(), 0);
}

// One round traced in frames: spawns in frames 1, 3, 5 and 7 at x = 2 to 5, take-backs from frame
// 9 on, and the next round's first spawn after frame 16.
TEST_F(PooledSpawners, TheCycleRowRunsFromXTwoAndARefusedSpawnIsPassedOver)
{
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Row");
    Ref<GameObject> prefab = MakePrefab("Crate");
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform()));
    StartCycle("Cycle", "Row", prefab);
    Frames(8);
    EXPECT_EQ(LocalXs(pool), (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
    // Taken back in spawn order, with the pool's text logged once, then spawned again.
    Frames(8);
    // The count covers the whole log so far, so the text came once for the round and not once for
    // each of the four instances.
    EXPECT_EQ(harness.Log().CountContaining("Crate"), 1u);
    EXPECT_EQ(pool->get_Count(), 0);
    Frames(2);
    // Two frames into the second round there is one instance, back at x = 2: the row position
    // starts over with each round.
    EXPECT_EQ(LocalXs(pool), (std::vector<float>{2.0f}));

    // A pool that refuses past two instances: the loop goes on without them.
    Ref<ObjectPool::SpawnPool> capped = ObjectPool::Dovrim::Pools()->Create("Capped");
    Ref<GameObject> barrel = MakePrefab("Barrel");
    Ref<ObjectPool::PrefabPool> cappedPrefabPool = scripting::MakeRef<ObjectPool::PrefabPool>(barrel->get_transform());
    // With these two set the pool gives out two instances at most, so the third and fourth spawn
    // of the row are the refused ones.
    cappedPrefabPool->limitInstances = true;
    cappedPrefabPool->limitAmount = 2;
    capped->CreatePrefabPool(cappedPrefabPool);
    StartCycle("CappedCycle", "Capped", barrel);
    Frames(8);
    // Eight frames cover all four attempts and end before the take-back, so what is seen is the
    // two granted instances, with no gap or shift in their places.
    EXPECT_EQ(LocalXs(capped), (std::vector<float>{2.0f, 3.0f}));
}

// A take-back whose pool is destroyed under it goes on through its snapshot: each instance left is
// handed to the pool, which reports it as none of its own, and the next row's lookup then fails.
TEST_F(PooledSpawners, TheCycleTakeBackOfADestroyedPoolReportsEachInstanceLeft)
{
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Row");
    Ref<GameObject> prefab = MakePrefab("Crate");
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform()));
    StartCycle("Cycle", "Row", prefab);
    // Eight frames lay the row out and two more reach into the take-back, so some but not all of
    // the four instances are gone.
    Frames(10);
    // Read before the pool is destroyed, because the number of reports is compared with it
    // afterwards.
    const int32_t left = pool->get_Count();
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 4) << "the take-back is under way";
    // Both errors are announced by text before they can occur. How often each comes is checked
    // separately by the counts below.
    harness.Log().ExpectError("is not an instance of this pool");
    harness.Log().ExpectError("No pool named \"Row\"");
    // Destroyed at once, between two frames, while the loop is waiting. Its next step therefore
    // meets a pool that is already gone.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(pool->get_gameObject()));
    // Twelve frames are six intervals: enough for the three instances that can be left at most and
    // for the failing lookup of the next row.
    Frames(12);
    EXPECT_EQ(harness.Log().CountContaining("is not an instance of this pool"), static_cast<size_t>(left));
    EXPECT_EQ(harness.Log().CountContaining("No pool named \"Row\""), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// Each loop that looks a pool up by a name the registry does not hold fails there with the
// registry's error, logged once by the engine, and spawns nothing.
TEST_F(PooledSpawners, ALoopOverAnUnregisteredPoolEndsWithTheRegistrysError)
{
    Ref<GameObject> puff = GameObject::New("Puff");
    Ref<QuarnEngine::ParticleSystem> system = AddBurstSystem(puff, 0.05f);
    puff->SetActive(false);
    Ref<GameObject> crate = MakePrefab("Crate");
    struct Case
    {
        const char* poolName;
        // Adds the component under test to the owner and fills it in, leaving the owner inactive.
        // The loop over the cases activates it once the expected error has been announced.
        std::function<void(const Ref<GameObject>&, const std::string&)> add;
    };
    const Case cases[] = {
        {"NoRow", [&](const Ref<GameObject>& owner, const std::string& name) {
             Ref<PooledSpawnCycle> cycle = AddInactive<PooledSpawnCycle>(owner);
             cycle->poolName = name;
             cycle->prefab = crate->get_transform();
         }},
        {"NoParticles", [&](const Ref<GameObject>& owner, const std::string& name) {
             // The row's pool exists; only the particle loop fails.
             if (!ObjectPool::Dovrim::Pools()->Contains("Row"))
                 ObjectPool::Dovrim::Pools()->Create("Row")->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(crate->get_transform()));
             Ref<PooledSpawnCycle> cycle = AddInactive<PooledSpawnCycle>(owner);
             cycle->poolName = "Row";
             cycle->prefab = crate->get_transform();
             // Naming a particle pool is what brings the particle loop in. The cycles from
             // StartCycle leave this field alone and log no failure of such a loop.
             cycle->particlePoolName = name;
             cycle->particlePrefab = system;
         }},
        {"NoEmitter", [&](const Ref<GameObject>& owner, const std::string& name) {
             Ref<PooledParticleEmitter> emitter = AddInactive<PooledParticleEmitter>(owner);
             emitter->poolName = name;
             emitter->prefab = system;
             emitter->interval = 0.0625f;
         }},
        {"NoCycle", [&](const Ref<GameObject>& owner, const std::string& name) {
             Ref<PooledParticleCycle> cycle = AddInactive<PooledParticleCycle>(owner);
             cycle->poolName = name;
             cycle->prefab = system;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.poolName);
        // The text includes the pool's name, so each case counts its own line although the log is
        // not cleared between cases.
        const std::string error = std::string("No pool named \"") + c.poolName + "\" is registered";
        harness.Log().ExpectError(error);
        Ref<GameObject> owner = GameObject::New(std::string("Owner") + c.poolName);
        c.add(owner, c.poolName);
        owner->SetActive(true);
        // Long enough for every loop here to reach its lookup, the particle cycle included: its
        // start delay ends between 6 and 10 frames after activation, as its own test shows. It
        // also leaves time for a second, unwanted error to show up.
        Frames(12);
        EXPECT_EQ(harness.Log().CountContaining(error), 1u) << "the loop ends at its first lookup";
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
    // The row was started in the second case and has run on through the two cases after it, so the
    // failure of one loop did not stop the other loop of the same component.
    EXPECT_GE(ObjectPool::Dovrim::Pools()->Get("Row")->get_Count(), 4) << "the row beside the failed particle loop goes on";
}

// A particle loop without its prefab and a sound loop without a pool on its object fail at their
// first use of it with the null reference, logged by the engine, and spawn nothing.
TEST_F(PooledSpawners, ALoopWithoutItsPrefabOrPoolEndsWithANullReference)
{
    // Registered but without any prefab pool: the lookup by name succeeds, so the failure must
    // come from the missing prefab. It also serves to show at the end that nothing was spawned.
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Effects");
    struct Case
    {
        const char* label;
        std::function<void(const Ref<GameObject>&)> add;
    };
    const Case cases[] = {
        {"particle cycle without a prefab", [](const Ref<GameObject>& owner) { AddInactive<PooledParticleCycle>(owner)->poolName = "Effects"; }},
        {"particle loop without a prefab", [&](const Ref<GameObject>& owner) {
             if (!ObjectPool::Dovrim::Pools()->Contains("Row"))
                 ObjectPool::Dovrim::Pools()->Create("Row")->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(MakePrefab("Crate")->get_transform()));
             Ref<PooledSpawnCycle> cycle = AddInactive<PooledSpawnCycle>(owner);
             cycle->poolName = "Row";
             // Taken from the pool rather than from a variable, since the prefab object is made
             // inside the guarded creation and no reference to it is kept.
             cycle->prefab = ObjectPool::Dovrim::Pools()->Get("Row")->get_prefabs()->Get("Crate");
             cycle->particlePoolName = "Effects";
         }},
        {"sound loop without a pool", [](const Ref<GameObject>& owner) {
             Ref<GameObject> bang = MakePrefab("Bang");
             // The prefab is set but the owner has no SpawnPool component, so the missing pool is
             // the one thing that can be null here.
             AddInactive<PooledAudioSpawner>(owner)->prefab = bang->AddComponent<QuarnEngine::AudioSource>();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        harness.Log().ExpectError("Object reference not set");
        Ref<GameObject> owner = GameObject::New(c.label);
        c.add(owner);
        owner->SetActive(true);
        Frames(12);
        EXPECT_EQ(harness.Log().CountContaining("Object reference not set"), 1u) << "the loop ends at its first use";
        EXPECT_TRUE(harness.Log().CheckErrors());
        // All three cases log the same text, so without clearing the second would count two lines
        // instead of one.
        harness.Log().Clear();
    }
    EXPECT_EQ(pool->get_Count(), 0);
}

// The runtime row needs the logged pool and its marker prefab only for the renamed spawn: without
// either the start fails there, after its own pool and row are under way.
TEST_F(PooledSpawners, TheRuntimeRowRunsOnWhenTheLoggedPoolOrItsMarkerIsMissing)
{
    // The case without the pool must come first: once the second case has created it, it stays
    // registered for the rest of the test.
    for (const bool withPool : {false, true})
    {
        SCOPED_TRACE(withPool ? "logged pool without its marker" : "no logged pool");
        if (withPool)
            ObjectPool::Dovrim::Pools()->Create(Texts::kLoggedPoolName);
        // The two failures are told apart by their text: a missing pool gives the registry's error
        // with the pool's name, a missing marker an error that contains the prefab's name.
        harness.Log().ExpectError(withPool ? std::string(Texts::kLoggedPrefabName) : std::string("No pool named \"") + Texts::kLoggedPoolName + "\"");
        Ref<GameObject> owner = GameObject::New(withPool ? "SpawnerB" : "SpawnerA");
        Ref<RuntimePoolSpawner> spawner = AddInactive<RuntimePoolSpawner>(owner);
        // The first spawner and its pool live on during the second case, so each case uses its own
        // pool name.
        spawner->poolName = withPool ? "RowB" : "RowA";
        spawner->prefab = MakePrefab("Crate")->get_transform();
        spawner->spawnCount = 3;
        spawner->spawnInterval = 0.0625f;
        owner->SetActive(true);
        Frames(6);
        ASSERT_TRUE(Alive(spawner->pool));
        // Three spawns two frames apart are done by the fifth frame and the take-back has not
        // begun by the sixth. The full row shows that the failed start did not stop the loop.
        EXPECT_EQ(LocalXs(spawner->pool), (std::vector<float>{0.0f, 1.0f, 2.0f}));
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}

TEST_F(PooledSpawners, TheParticleEmitterSpawnsWhereItIsAtEachSpawn)
{
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Effects");
    Ref<GameObject> prefab = GameObject::New("Puff");
    Ref<QuarnEngine::ParticleSystem> system = AddBurstSystem(prefab, 5.0f);
    // Switched off only after the particle system has been added, and before the object is handed
    // to the pool as its prefab.
    prefab->SetActive(false);
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform()));
    Ref<GameObject> owner = GameObject::New("Emitter");
    Ref<PooledParticleEmitter> emitter = AddInactive<PooledParticleEmitter>(owner);
    emitter->poolName = "Effects";
    emitter->prefab = system;
    emitter->interval = 0.125f;
    owner->SetActive(true);
    // The first spawn happens in this frame, with the emitter still at the origin. The move below
    // comes before the second one, due four frames later.
    Frames(1);
    owner->get_transform()->set_position(QuarnEngine::Vector3(5.0f, 0.0f, 0.0f));
    Frames(4);
    std::vector<float> xs;
    // World positions, unlike LocalXs. The first instance staying at 0 shows that it did not move
    // along with the emitter.
    pool->ForEachSpawned([&xs](const Ref<Transform>& instance) { xs.push_back(instance->get_position().x); });
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 5.0f}));
}

TEST_F(PooledSpawners, TheParticleCycleSpawnsAtThePrefabsOwnPlaceAfterItsDelay)
{
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Effects");
    Ref<GameObject> prefab = GameObject::New("Puff");
    prefab->get_transform()->set_position(QuarnEngine::Vector3(3.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::ParticleSystem> system = AddBurstSystem(prefab, 0.05f);
    prefab->SetActive(false);
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform()));
    Ref<GameObject> owner = GameObject::New("Cycle");
    // The owner stands at -4 and the prefab at 3, so a spawn at the wrong one of the two would be
    // noticed.
    owner->get_transform()->set_position(QuarnEngine::Vector3(-4.0f, 0.0f, 0.0f));
    Ref<PooledParticleCycle> cycle = AddInactive<PooledParticleCycle>(owner);
    cycle->poolName = "Effects";
    cycle->prefab = system;
    owner->SetActive(true);
    Frames(6);
    EXPECT_EQ(pool->get_Count(), 0) << "inside the start delay";
    // Ten frames in all: the delay is over and the first spawn made, so the delay lies between 6
    // and 10 frames.
    Frames(4);
    ASSERT_EQ(pool->get_Count(), 1);
    EXPECT_FLOAT_EQ(pool->Item(0)->get_position().x, 3.0f) << "the prefab's place, not the component's";
    // Its particles die at once; the pool's watcher hands it back while the cycle still waits.
    Frames(24);
    EXPECT_EQ(pool->get_Count(), 0);
}

TEST_F(PooledSpawners, EverySoundOfTheAudioSpawnerHasAPitchInItsRange)
{
    Ref<GameObject> owner = GameObject::New("Sounds");
    owner->SetActive(false);
    // The spawner takes its pool from its own object, so both components go on one owner, which is
    // activated once both are filled in.
    Ref<ObjectPool::SpawnPool> pool = owner->AddComponent<ObjectPool::SpawnPool>();
    pool->poolName = "Sounds";
    Ref<GameObject> prefab = MakePrefab("Bang");
    Ref<QuarnEngine::AudioSource> source = prefab->AddComponent<QuarnEngine::AudioSource>();
    Ref<PooledAudioSpawner> spawner = owner->AddComponent<PooledAudioSpawner>();
    spawner->prefab = source;
    // One frame, so that a new sound is due in each frame and many pitches are sampled.
    spawner->interval = 1.0f / 32.0f;
    owner->SetActive(true);
    Frames(1);
    ASSERT_EQ(spawner->pool.Get(), pool.Get());
    std::vector<float> pitches;
    for (int i = 0; i < 40; ++i)
    {
        Frames(1);
        // An instance that is still playing is read again in later frames. Such repeats do no
        // harm, as only the range is checked.
        pool->ForEachSpawned([&pitches](const Ref<Transform>& instance) {
            pitches.push_back(instance->GetComponent<QuarnEngine::AudioSource>()->get_pitch());
        });
    }
    // Without this the range checks would pass on an empty list.
    ASSERT_FALSE(pitches.empty());
    for (float pitch : pitches)
    {
        EXPECT_GE(pitch, 0.7f);
        EXPECT_LE(pitch, 1.4f);
    }
}

TEST_F(PooledSpawners, TheLoggingHooksLogEveryCreationOnceAndStayAfterTheirComponent)
{
    // The logged pool must exist before the hooks component starts, because that start looks it up
    // to give it a hook of its own.
    Ref<ObjectPool::SpawnPool> logged = ObjectPool::Dovrim::Pools()->Create(Texts::kLoggedPoolName);
    Ref<GameObject> hooksOwner = GameObject::New("Hooks");
    hooksOwner->AddComponent<LoggingInstanceHooks>();
    Frames(1); // start: the logged pool gets its own hook

    Ref<ObjectPool::SpawnPool> other = ObjectPool::Dovrim::Pools()->Create("Other");
    Ref<GameObject> crate = MakePrefab("Crate");
    Ref<ObjectPool::PrefabPool> crates = scripting::MakeRef<ObjectPool::PrefabPool>(crate->get_transform());
    // The three instances are made inside CreatePrefabPool, so the lines are in the log before
    // anything is spawned.
    crates->preloadAmount = 3;
    other->CreatePrefabPool(crates);
    // The hook logs the plain prefab name for each instance, so three creations give three
    // identical lines.
    const std::string global = std::string(Texts::kGlobalInstantiatePrefix) + "Crate" + Texts::kHookSuffix;
    EXPECT_EQ(harness.Log().Count(global), 3u) << "one line for each preloaded instance";
    const Ref<Transform> placed = other->Spawn(crate->get_transform(), QuarnEngine::Vector3(1.0f, 2.0f, 3.0f), QuarnEngine::Quaternion::get_identity());
    EXPECT_EQ(harness.Log().Count(global), 3u) << "a reused instance is not made again";
    EXPECT_FLOAT_EQ(placed->get_position().y, 2.0f);

    Ref<GameObject> marker = MakePrefab("Marker");
    logged->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(marker->get_transform()));
    // With no preload amount set, registering the prefab still makes one instance. A pool's own
    // hook replaces the global one rather than adding to it, hence one line with the pool's prefix
    // and none with the global prefix.
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kPoolInstantiatePrefix) + "Marker" + Texts::kHookSuffix), 1u);
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kGlobalInstantiatePrefix) + "Marker"), 0u);

    // The hooks outlive their component: every pool goes on logging as before.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(hooksOwner));
    EXPECT_TRUE(ObjectPool::InstanceHooks::instantiateHook);
    EXPECT_TRUE(ObjectPool::InstanceHooks::destroyHook);
    EXPECT_TRUE(logged->instantiateHook);
    Ref<ObjectPool::PrefabPool> more = scripting::MakeRef<ObjectPool::PrefabPool>(MakePrefab("Barrel")->get_transform());
    other->CreatePrefabPool(more);
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kGlobalInstantiatePrefix) + "Barrel" + Texts::kHookSuffix), 1u);
    logged->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(MakePrefab("Flag")->get_transform()));
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kPoolInstantiatePrefix) + "Flag" + Texts::kHookSuffix), 1u);
}

TEST_F(PooledSpawners, LoggingHooksWithoutTheLoggedPoolFailAtStartAndKeepTheGlobalHooks)
{
    harness.Log().ExpectError(std::string("No pool named \"") + Texts::kLoggedPoolName + "\" is registered");
    // The global hooks are in place before the start fails on the missing pool, and the failure
    // does not take them out again.
    GameObject::New("Hooks")->AddComponent<LoggingInstanceHooks>();
    Frames(1);
    EXPECT_TRUE(harness.Log().CheckErrors());
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Other");
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(MakePrefab("Crate")->get_transform()));
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kGlobalInstantiatePrefix) + "Crate" + Texts::kHookSuffix), 1u);
}

TEST_F(PooledSpawners, TwoLoggingHooksEachLogEveryCreationAndStayAfterTheirComponents)
{
    // No frame is run in this test, so neither component reaches its start, which would fail for
    // want of the logged pool. Setting the global hooks does not wait for that start.
    GameObject::New("HooksA")->AddComponent<LoggingInstanceHooks>();
    Ref<GameObject> second = GameObject::New("HooksB");
    second->AddComponent<LoggingInstanceHooks>();
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Other");
    Ref<GameObject> crate = MakePrefab("Crate");
    Ref<ObjectPool::PrefabPool> crates = scripting::MakeRef<ObjectPool::PrefabPool>(crate->get_transform());
    pool->CreatePrefabPool(crates);
    // The second component adds to the hook already there instead of replacing it, so one creation
    // gives two lines.
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kGlobalInstantiatePrefix) + "Crate" + Texts::kHookSuffix), 2u);
    const Ref<Transform> kept = pool->Spawn(crate->get_transform());
    // A spawn without a parent of its own goes under the pool's group, also when the instance was
    // made through the two hooks.
    EXPECT_EQ(kept->get_parent().Get(), pool->get_group().Get());

    // Destroying a component takes none of the hooks out: both still log every creation.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(second));
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(MakePrefab("Barrel")->get_transform()));
    EXPECT_EQ(harness.Log().Count(std::string(Texts::kGlobalInstantiatePrefix) + "Barrel" + Texts::kHookSuffix), 2u);
}

TEST_F(PooledSpawners, TheCreatedAndNoticeLoggersLogWhatThePoolDoes)
{
    // A pool of the name made before the logger started is not reported.
    ObjectPool::Dovrim::Pools()->Create(Texts::kCreatedPoolName);
    GameObject::New("Created")->AddComponent<PoolCreatedLogger>();
    // The callback is registered by the logger's start, so a frame must pass before creations are
    // reported.
    Frames(1);
    const std::string created = std::string(Texts::kPoolCreatedPrefix) + Texts::kCreatedPoolName;
    EXPECT_EQ(harness.Log().Count(created), 0u);
    // The name is freed and used again: the second pool is made with the logger listening, so the
    // same name that went unreported before now gives one line.
    ObjectPool::Dovrim::Pools()->Destroy(Texts::kCreatedPoolName);
    Frames(1);
    ObjectPool::Dovrim::Pools()->Create(Texts::kCreatedPoolName);
    EXPECT_EQ(harness.Log().Count(created), 1u);

    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create("Notices");
    Ref<GameObject> prefab = MakePrefab("Crate");
    // The logger sits on the prefab, so each instance carries its own copy and reports under its
    // own name.
    prefab->AddComponent<PoolNoticeLogger>();
    pool->CreatePrefabPool(scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform()));
    const Ref<Transform> instance = pool->Spawn(prefab->get_transform());
    pool->Despawn(instance);
    // Takes up the instance just given back, which is why the same name is counted as spawned
    // twice and despawned once.
    pool->Spawn(prefab->get_transform());
    const std::string name = instance->get_name();
    EXPECT_EQ(harness.Log().Count(name + " was spawned by the pool Notices."), 2u);
    EXPECT_EQ(harness.Log().Count(name + " was despawned by the pool Notices."), 1u);

    // A notice or a creation report without its pool (only other code sends one so) fails with the
    // null reference, logging no line.
    Ref<PoolNoticeLogger> stray = GameObject::New("Stray")->AddComponent<PoolNoticeLogger>();
    EXPECT_THROW(stray->Spawned(nullptr), System::NullReferenceException);
    EXPECT_THROW(stray->Despawned(nullptr), System::NullReferenceException);
    EXPECT_EQ(harness.Log().CountContaining("Stray was"), 0u);
    EXPECT_THROW(PoolCreatedLogger::OnPoolCreated(nullptr), System::NullReferenceException);
    // Count compares whole lines: the report logged above contains this prefix too and is not
    // counted. A bare prefix would be the line of a report without a pool name.
    EXPECT_EQ(harness.Log().Count(Texts::kPoolCreatedPrefix), 0u);
}
} // namespace gametest::pooledspawnertest
