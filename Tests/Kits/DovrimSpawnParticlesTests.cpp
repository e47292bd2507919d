// Particle-system spawns of the object pool on the headless player: the instance plays by its own
// settings when it activates, the watcher despawns it and clears its particles once the system (and
// its children's systems) are dead, leaves an instance despawned by other code alone, and warns once
// about a system that outlives the pool's wait limit.
#include <string>

#include <gtest/gtest.h>

#include "DovrimTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace dovrimtest
{
namespace
{
using QuarnEngine::Vector3;
using scripting::Ref;
using ScriptSystem = QuarnEngine::ParticleSystem;

::ParticleSystem& DovrimParticlesNative(const Ref<ScriptSystem>& system)
{
    return *static_cast<::ParticleSystem*>(GetWrapperCachedPtr(system.Get()));
}

// A one-cycle system with a burst of five particles at its start, each living the given time.
void DovrimParticlesBurst(::ParticleSystem& system, float lifetime, bool looping)
{
    system.GetSettings().looping = looping;
    system.GetSettings().lengthInSec = 0.1f;
    system.GetShapeModule().SetEnabled(false);
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    system.GetInitialModule().startLifetime.SetScalar(lifetime);
    EmissionSettings& emission = system.GetEmissionModule().settings;
    emission.rate.SetScalar(0.0f);
    emission.m_BurstCount = 1;
    emission.burstTimes[0] = 0.0f;
    emission.burstCounts[0] = 5;
}

class DovrimSpawnParticles : public DovrimSceneTest
{
protected:
    static constexpr float kFrameTime = 0.02f;

    // A prefab whose root system bursts particles of rootLifetime and whose child "Part" carries a
    // system of its own bursting particles of childLifetime.
    void MakeParticlePrefab(float rootLifetime, float childLifetime, bool looping = false, float startDelay = 0.0f)
    {
        Ref<QuarnEngine::GameObject> prefab = MakePrefab("Burst");
        prefabSystem = prefab->AddComponent<ScriptSystem>();
        ASSERT_TRUE(QuarnEngine::Object::OperatorBool(prefabSystem));
        DovrimParticlesBurst(DovrimParticlesNative(prefabSystem), rootLifetime, looping);
        prefabSystem->set_startDelay(startDelay);
        const Ref<ScriptSystem> child = prefab->get_transform()->GetChild(0)->get_gameObject()->AddComponent<ScriptSystem>();
        ASSERT_TRUE(QuarnEngine::Object::OperatorBool(child));
        DovrimParticlesBurst(DovrimParticlesNative(child), childLifetime, looping);
        pool = MakePool("Effects");
        AddPrefabPool(pool, prefab, 1);
    }
    void SetUp() override
    {
        DovrimSceneTest::SetUp();
        harness.SetFrameTime(kFrameTime);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            harness.StepFrame();
    }

    Ref<ScriptSystem> prefabSystem;
    Ref<ObjectPool::SpawnPool> pool;
};

TEST_F(DovrimSpawnParticles, TheInstanceIsDespawnedAndClearedOnceEverySystemOfItIsDead)
{
    // The child's particles outlive the root's: the instance waits for them.
    MakeParticlePrefab(0.1f, 0.6f);
    const Ref<ScriptSystem> system = pool->SpawnParticles(prefabSystem, Vector3(3.0f, 0.0f, 0.0f), QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(system);
    EXPECT_NE(system.Get(), prefabSystem.Get());
    const Ref<QuarnEngine::Transform> instance = system->get_transform();
    EXPECT_TRUE(pool->IsInstanceSpawned(instance));
    EXPECT_FLOAT_EQ(instance->get_position().x, 3.0f);
    EXPECT_TRUE(system->get_isPlaying()) << "activation plays it by its own settings";

    Frames(2);
    EXPECT_GT(system->get_particleCount(), 0);
    // Past the root's particles but inside the child's: still alive through the child.
    Frames(18);
    EXPECT_FALSE(system->IsAlive(false));
    EXPECT_TRUE(system->IsAlive(true));
    EXPECT_TRUE(pool->IsInstanceSpawned(instance)) << "the child's particles still live";
    Frames(30);
    EXPECT_FALSE(pool->IsInstanceSpawned(instance));
    EXPECT_FALSE(instance->get_gameObject()->get_activeSelf());
    EXPECT_EQ(system->get_particleCount(), 0);
    EXPECT_EQ(NotesOf(instance)->despawnedCount, 1);

    // Spawned again, the same instance plays again and is watched again.
    const Ref<ScriptSystem> again = pool->SpawnParticles(prefabSystem, Vector3(), QuarnEngine::Quaternion::get_identity(), pool->get_group());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Get(), system.Get());
    EXPECT_TRUE(pool->IsInstanceSpawned(instance));
    Frames(50);
    EXPECT_FALSE(pool->IsInstanceSpawned(instance));

    EXPECT_FALSE(pool->SpawnParticles(nullptr, Vector3(), QuarnEngine::Quaternion::get_identity())) << "no system, no spawn";
}

TEST_F(DovrimSpawnParticles, TheWatcherWaitsOutTheStartDelayAndLeavesAnInstanceDespawnedElsewhere)
{
    // Bursting after half a second, dead by 0.6 s; the watcher first looks at 0.75 s.
    MakeParticlePrefab(0.05f, 0.05f, false, 0.5f);
    const Ref<ScriptSystem> system = pool->SpawnParticles(prefabSystem, Vector3(), QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(system);
    const Ref<QuarnEngine::Transform> instance = system->get_transform();
    Frames(34);
    EXPECT_FALSE(system->IsAlive(true));
    EXPECT_TRUE(pool->IsInstanceSpawned(instance)) << "0.68 s in: the watcher still waits out the delay and a quarter second";
    Frames(10);
    EXPECT_FALSE(pool->IsInstanceSpawned(instance));
    EXPECT_EQ(NotesOf(instance)->despawnedCount, 1);

    // Despawned by other code while the watcher waits: the watcher ends without a second despawn.
    const Ref<ScriptSystem> second = pool->SpawnParticles(prefabSystem, Vector3(), QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(second);
    pool->Despawn(second->get_transform());
    LogCapture log;
    Frames(40);
    EXPECT_EQ(NotesOf(instance)->despawnedCount, 2);
    EXPECT_TRUE(log.messages.empty()) << "no already-despawned error: " << (log.messages.empty() ? std::string() : log.messages.front());
}

// A watcher waiting past the limit warns on every frame it goes on waiting.
TEST_F(DovrimSpawnParticles, ASystemAliveBeyondTheWaitLimitIsWarnedAboutEveryFrame)
{
    MakeParticlePrefab(0.1f, 0.1f, /*looping=*/true);
    pool->particleWaitLimit = 0.2f;
    LogCapture log;
    const Ref<ScriptSystem> system = pool->SpawnParticles(prefabSystem, Vector3(), QuarnEngine::Quaternion::get_identity());
    ASSERT_TRUE(system);
    ExpectWaitWarnedEveryFrame(log, "0.2", 60, 30);
    EXPECT_TRUE(pool->IsInstanceSpawned(system->get_transform())) << "it keeps waiting";
    system->Stop();
    Frames(15);
    EXPECT_FALSE(pool->IsInstanceSpawned(system->get_transform()));
}
} // namespace
} // namespace dovrimtest
