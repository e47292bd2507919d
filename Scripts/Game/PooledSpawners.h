#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"

// Components that drive the object pool from coroutines on fixed timings: rows of instances spawned
// and taken back, particle effects and sounds spawned again and again. Every wait is in scaled game
// time, and every coroutine runs on the component, so it ends with the component's object. A spawn
// the pool refuses (its instance limit) is passed over.
namespace Quarn::Game
{
#define RUNTIME_POOL_SPAWNER_FIELDS(FIELD)                                 \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, prefab, )        \
    FIELD(public, std::string, poolName, Texts::kRuntimePoolName)          \
    FIELD(public, int32_t, spawnCount, 50)                                 \
    FIELD(public, float, spawnInterval, 0.25f)                             \
    FIELD(public, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// Makes a pool of its own at start (its group at local (1.5, 0, 0) under the component), lays a row
// of spawnCount instances out along local x one by one, then takes them back newest first. The
// prefab pool keeps at most five instances and reuses the oldest, so the row keeps its five newest.
// It also spawns the logged pool's marker prefab once, renamed.
class RuntimePoolSpawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RuntimePoolSpawner, RUNTIME_POOL_SPAWNER_FIELDS);
    RuntimePoolSpawner() = default;
    ~RuntimePoolSpawner() override;
    void Start();
    scripting::Ref<scripting::IEnumerator> SpawnRow();
    scripting::Ref<scripting::IEnumerator> DespawnNewestFirst();
};

#define POOLED_SPAWN_CYCLE_FIELDS(FIELD)                                              \
    FIELD(public, std::string, poolName, )                                            \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, prefab, )                   \
    FIELD(public, int32_t, spawnCount, 50)                                            \
    FIELD(public, float, spawnInterval, 0.25f)                                        \
    FIELD(public, std::string, particlePoolName, )                                    \
    FIELD(public, scripting::Ref<QuarnEngine::ParticleSystem>, particlePrefab, )

// Spawns a row of spawnCount instances (local x 2 to spawnCount + 1) from an existing pool, takes
// them back one by one and starts over, for as long as it lives. With a particle pool name it also
// runs a particle loop at the particle prefab's own place: an effect waited for until it dies, then
// one despawned after two seconds.
class PooledSpawnCycle final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PooledSpawnCycle, POOLED_SPAWN_CYCLE_FIELDS);
    PooledSpawnCycle() = default;
    ~PooledSpawnCycle() override;
    void Start();
    scripting::Ref<scripting::IEnumerator> SpawnRow();
    scripting::Ref<scripting::IEnumerator> DespawnAll();
    scripting::Ref<scripting::IEnumerator> ParticleLoop();
};

#define POOLED_PARTICLE_EMITTER_FIELDS(FIELD)                             \
    FIELD(public, std::string, poolName, )                                \
    FIELD(public, scripting::Ref<QuarnEngine::ParticleSystem>, prefab, )  \
    FIELD(public, float, interval, 1.0f)

// Spawns the effect at its own current place every interval seconds, looking the pool up anew each
// time.
class PooledParticleEmitter final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PooledParticleEmitter, POOLED_PARTICLE_EMITTER_FIELDS);
    PooledParticleEmitter() = default;
    ~PooledParticleEmitter() override;
    void Start();
    scripting::Ref<scripting::IEnumerator> EmitLoop();
};

#define POOLED_PARTICLE_CYCLE_FIELDS(FIELD)                               \
    FIELD(public, float, startDelay, 0.25f)                               \
    FIELD(public, std::string, poolName, )                                \
    FIELD(public, scripting::Ref<QuarnEngine::ParticleSystem>, prefab, )

// At the prefab's own place, over and over: an effect waited for until it dies, one despawned after
// two seconds, and one left to the pool.
class PooledParticleCycle final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PooledParticleCycle, POOLED_PARTICLE_CYCLE_FIELDS);
    PooledParticleCycle() = default;
    ~PooledParticleCycle() override;
    // Run by the engine as a coroutine.
    scripting::Ref<scripting::IEnumerator> Start();
};

#define POOLED_AUDIO_SPAWNER_FIELDS(FIELD)                                      \
    FIELD(public, scripting::Ref<QuarnEngine::AudioSource>, prefab, )           \
    FIELD(public, scripting::Ref<QuarnEngine::AudioSource>, sequencePrefab, )   \
    FIELD(public, float, interval, 2.0f)                                        \
    FIELD(public, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// Plays the sound at its own place at a random pitch in [0.7, 1.4] every interval seconds, from the
// pool on its own object; with a sequence prefab it also plays three sounds once, ending the first by
// despawning it and the other two by stopping them.
class PooledAudioSpawner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PooledAudioSpawner, POOLED_AUDIO_SPAWNER_FIELDS);
    static constexpr float kMinPitch = 0.7f;
    static constexpr float kMaxPitch = 1.4f;

    PooledAudioSpawner() = default;
    ~PooledAudioSpawner() override;
    void Start();
    scripting::Ref<scripting::IEnumerator> RandomPitchLoop();
    scripting::Ref<scripting::IEnumerator> StopAndDespawnSequence();
};
} // namespace Quarn::Game
