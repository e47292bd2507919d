/*
 * Runs object pool tests in a headless player holding one empty scene, and supplies the prefabs,
 * pools and prefab pools they use. MakePrefab puts a notes component on the root and on one child,
 * so a test can tell whether a message reached the whole instance; NotesOf and ChildNotesOf read
 * those two back from an instance. The pool registry and the instance hooks are statics that
 * outlive a fixture, so TearDown resets the hooks, stops the player and then checks that the
 * registry is empty.
 */
#include "DovrimTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/Internal/DovrimTexts.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace dovrimtest
{
using scripting::Ref;

void PoolMessageNotes::Spawned(Ref<ObjectPool::SpawnPool> pool)
{
    ++spawnedCount;
    lastPool = pool.Get();
}

void PoolMessageNotes::Despawned(Ref<ObjectPool::SpawnPool> pool)
{
    ++despawnedCount;
    lastPool = pool.Get();
}

void DovrimSceneTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void DovrimSceneTest::TearDown()
{
    // The hooks go before Stop, so nothing the shutdown destroys can still run through a function
    // a test installed.
    ObjectPool::InstanceHooks::instantiateHook = nullptr;
    ObjectPool::InstanceHooks::destroyHook = nullptr;
    harness.Stop();
    // Every pool left with its scene: nothing may stay registered for the next test.
    EXPECT_EQ(ObjectPool::Dovrim::Pools()->get_Count(), 0) << ObjectPool::Dovrim::Pools()->ToString();
}

void DovrimSceneTest::ExpectWaitWarnedEveryFrame(const LogCapture& log, const std::string& limit, int waiting, int more)
{
    const std::string warning = "Pool \"Effects\": a particle instance is still playing after the wait limit of " + limit + " seconds.";
    harness.StepFrames(waiting);
    // The count so far is the baseline, so the exact frame of the first warning does not matter: 3
    // warnings and `more` = 5 must give 8.
    const size_t warned = log.Count(warning);
    EXPECT_GT(warned, 1u) << warning;
    harness.StepFrames(more);
    EXPECT_EQ(log.Count(warning), warned + static_cast<size_t>(more)) << "one more on each frame it waits";
}

Ref<QuarnEngine::GameObject> DovrimSceneTest::MakePrefab(const std::string& name)
{
    Ref<QuarnEngine::GameObject> prefab = QuarnEngine::GameObject::New(name);
    prefab->AddComponent<PoolMessageNotes>();
    Ref<QuarnEngine::GameObject> part = QuarnEngine::GameObject::New("Part");
    part->get_transform()->SetParent(prefab->get_transform(), false);
    part->AddComponent<PoolMessageNotes>();
    return prefab;
}

Ref<ObjectPool::SpawnPool> DovrimSceneTest::MakePool(const std::string& name, QuarnEngine::Vector3 groupPosition)
{
    Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Create(name);
    pool->get_group()->set_position(groupPosition);
    return pool;
}

Ref<ObjectPool::PrefabPool> DovrimSceneTest::AddPrefabPool(const Ref<ObjectPool::SpawnPool>& pool, const Ref<QuarnEngine::GameObject>& prefab,
                                                           int32_t preloadAmount)
{
    Ref<ObjectPool::PrefabPool> prefabPool = scripting::MakeRef<ObjectPool::PrefabPool>(prefab->get_transform());
    prefabPool->preloadAmount = preloadAmount;
    pool->CreatePrefabPool(prefabPool);
    return prefabPool;
}

Ref<PoolMessageNotes> DovrimSceneTest::NotesOf(const Ref<QuarnEngine::Transform>& instance)
{
    return instance->get_gameObject()->GetComponent<PoolMessageNotes>();
}

Ref<PoolMessageNotes> DovrimSceneTest::ChildNotesOf(const Ref<QuarnEngine::Transform>& instance)
{
    // Child 0 is the "Part" that MakePrefab attaches; an instance of another prefab needs a first
    // child for this to work.
    return instance->GetChild(0)->get_gameObject()->GetComponent<PoolMessageNotes>();
}
} // namespace dovrimtest

SCRIPT_REGISTER_CLASS(dovrimtest::PoolMessageNotes, "QuarnKitsTests.dll", "DovrimTests", "PoolMessageNotes")
{
    using dovrimtest::PoolMessageNotes;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Binding to the kit's own message constants keeps these methods reachable when a message is
    // renamed there.
    c.Method<&PoolMessageNotes::Spawned>(ObjectPool::Texts::kSpawnedMessage);
    c.Method<&PoolMessageNotes::Despawned>(ObjectPool::Texts::kDespawnedMessage);
}
