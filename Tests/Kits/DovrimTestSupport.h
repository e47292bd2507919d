#pragma once
// The object pool on the headless player: a prefab made in the scene with a message note on its root
// and on a child, and a fixture that starts the player and puts the kit's statics back afterwards.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Tests/Harness/SceneHarness.h"

class LogCapture;

namespace dovrimtest
{
// Counts the pool's spawned and despawned messages reaching its object, and the pool they carried.
class PoolMessageNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    void Spawned(scripting::Ref<ObjectPool::SpawnPool> pool);
    void Despawned(scripting::Ref<ObjectPool::SpawnPool> pool);

    int spawnedCount = 0;
    int despawnedCount = 0;
    ObjectPool::SpawnPool* lastPool = nullptr;
};

class DovrimSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A prefab object "name" with notes on it and on its child "name/Part".
    static scripting::Ref<QuarnEngine::GameObject> MakePrefab(const std::string& name);
    // A pool made through the registry, its group at the position.
    static scripting::Ref<ObjectPool::SpawnPool> MakePool(const std::string& name, QuarnEngine::Vector3 groupPosition = QuarnEngine::Vector3());
    // A prefab pool configured by the callback, handed to the pool.
    static scripting::Ref<ObjectPool::PrefabPool> AddPrefabPool(const scripting::Ref<ObjectPool::SpawnPool>& pool,
                                                                const scripting::Ref<QuarnEngine::GameObject>& prefab, int32_t preloadAmount);
    static scripting::Ref<PoolMessageNotes> NotesOf(const scripting::Ref<QuarnEngine::Transform>& instance);
    static scripting::Ref<PoolMessageNotes> ChildNotesOf(const scripting::Ref<QuarnEngine::Transform>& instance);
    // The watchers' warning of the pool "Effects" that an instance still plays after the limit (as the
    // warning prints it): after `waiting` frames it has come more than once, and each of `more` further
    // frames adds one.
    void ExpectWaitWarnedEveryFrame(const LogCapture& log, const std::string& limit, int waiting, int more);

    SceneHarness harness;
};
} // namespace dovrimtest
