/*
 * Spawns and takes back pooled instances, effects and sounds from coroutines that wait between
 * steps. A component creates its pool, looks it up by name in the shared registry or takes it from
 * its own object; where the pool is kept in a field, Start fills the field before it starts the
 * coroutines that read it. Rows are chained: a coroutine starts its successor once its own work is
 * done, and in the repeating component the two phases start each other in turn.
 */
#include "Scripts/Game/PooledSpawners.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/PrefabPool.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using QuarnEngine::Object;
using QuarnEngine::Quaternion;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// False for a null reference, such as a refused spawn, and also for an engine object destroyed
// since, which a plain null check would let through.
bool SpawnerAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
Ref<QuarnEngine::WaitForSeconds> SpawnerWait(float seconds) { return scripting::MakeRef<QuarnEngine::WaitForSeconds>(seconds); }

// The registered pool of the name. An unregistered name raises the registry's KeyNotFoundException,
// which ends the coroutine (the engine logs it with the component's object).
Ref<ObjectPool::SpawnPool> SpawnerFindPool(const std::string& poolName)
{
    return ObjectPool::Dovrim::Pools()->Get(poolName);
}
} // namespace

RuntimePoolSpawner::~RuntimePoolSpawner() = default;
PooledSpawnCycle::~PooledSpawnCycle() = default;
PooledParticleEmitter::~PooledParticleEmitter() = default;
PooledParticleCycle::~PooledParticleCycle() = default;
PooledAudioSpawner::~PooledAudioSpawner() = default;

// Builds the pool and its prefab pool before SpawnRow starts, because that coroutine spawns
// through the pool field and relies on the limits set here.
void RuntimePoolSpawner::Start()
{
    pool = ObjectPool::Dovrim::Pools()->Create(poolName);
    const Ref<Transform> group = pool->get_group();
    // The parent comes first, so that the position and rotation below are set relative to the
    // component.
    group->set_parent(get_transform());
    group->set_localPosition(Vector3(1.5f, 0.0f, 0.0f));
    group->set_localRotation(Quaternion::get_identity());
    const Ref<ObjectPool::PrefabPool> prefabPool = scripting::MakeRef<ObjectPool::PrefabPool>(prefab);
    prefabPool->preloadAmount = 5;
    prefabPool->limitInstances = true;
    // With the limit at five and reuse on, the sixth spawn takes the instance at x 0 and puts it
    // at x 5 instead of being refused.
    prefabPool->limitAmount = 5;
    prefabPool->limitReuseOldest = true;
    prefabPool->cullingEnabled = true;
    prefabPool->cullAbove = 10;
    prefabPool->cullWaitSeconds = 1;
    pool->CreatePrefabPool(prefabPool);
    StartCoroutine_Auto(SpawnRow());

    // The logged pool and its marker prefab must exist: an unregistered pool or prefab name raises
    // KeyNotFoundException here, after the row has started.
    const Ref<ObjectPool::SpawnPool> logged = SpawnerFindPool(Texts::kLoggedPoolName);
    const Ref<Transform> marker = logged->get_prefabs()->Get(Texts::kLoggedPrefabName);
    if (const Ref<Transform> instance = logged->Spawn(marker); SpawnerAlive(instance))
        instance->set_name(Texts::kLoggedInstanceName);
}

Ref<scripting::IEnumerator> RuntimePoolSpawner::SpawnRow()
{
    // Counts the tries left. With spawnCount 50 the first instance goes to x 50 - 50 = 0 and the
    // last to 50 - 1 = 49; a count of zero or less goes straight to the despawning.
    int32_t remaining = spawnCount;
    while (remaining > 0)
    {
        if (const Ref<Transform> instance = pool->Spawn(prefab, Vector3(), Quaternion::get_identity()); SpawnerAlive(instance))
            instance->set_localPosition(Vector3(static_cast<float>(spawnCount - remaining), 0.0f, 0.0f));
        // A refused spawn counts too, so the loop ends after spawnCount tries and the refused
        // place stays empty.
        --remaining;
        co_yield SpawnerWait(spawnInterval);
    }
    StartCoroutine_Auto(DespawnNewestFirst());
}

Ref<scripting::IEnumerator> RuntimePoolSpawner::DespawnNewestFirst()
{
    // The count is read anew on each pass, since instances may come and go during the wait; index
    // count - 1 is valid because the pool was just found not empty.
    while (pool->get_Count() > 0)
    {
        pool->Despawn(pool->Item(pool->get_Count() - 1));
        co_yield SpawnerWait(spawnInterval);
    }
}

void PooledSpawnCycle::Start()
{
    StartCoroutine_Auto(SpawnRow());
    if (!particlePoolName.empty())
        StartCoroutine_Auto(ParticleLoop());
}

Ref<scripting::IEnumerator> PooledSpawnCycle::SpawnRow()
{
    int32_t remaining = spawnCount;
    const Ref<ObjectPool::SpawnPool> pool = SpawnerFindPool(poolName);
    while (remaining >= 1)
    {
        // With spawnCount 50, x runs from 50 + 2 - 50 = 2 to 50 + 2 - 1 = 51.
        if (const Ref<Transform> instance = pool->Spawn(prefab); SpawnerAlive(instance))
            instance->set_localPosition(Vector3(static_cast<float>(spawnCount + 2 - remaining), 0.0f, 0.0f));
        --remaining;
        co_yield SpawnerWait(spawnInterval);
    }
    StartCoroutine_Auto(DespawnAll());
    co_yield nullptr;
}

Ref<scripting::IEnumerator> PooledSpawnCycle::DespawnAll()
{
    const Ref<ObjectPool::SpawnPool> pool = SpawnerFindPool(poolName);
    std::vector<Ref<Transform>> copy;
    // Copied first, because Despawn changes the collection being walked and the waits cannot be
    // made from inside the callback. The copy holds everything the pool has out at this moment,
    // not just this component's row; later spawns are not in it.
    pool->ForEachSpawned([&copy](const Ref<Transform>& instance) { copy.push_back(instance); });
    QuarnEngine::Debug::Internal_Log(0, pool->ToString(), nullptr);
    for (const Ref<Transform>& instance : copy)
    {
        pool->Despawn(instance);
        co_yield SpawnerWait(spawnInterval);
    }
    StartCoroutine_Auto(SpawnRow());
    co_yield nullptr;
}

Ref<scripting::IEnumerator> PooledSpawnCycle::ParticleLoop()
{
    const Ref<ObjectPool::SpawnPool> pool = SpawnerFindPool(particlePoolName);
    const Vector3 position = particlePrefab->get_transform()->get_position();
    const Quaternion rotation = particlePrefab->get_transform()->get_rotation();
    for (;;)
    {
        const Ref<QuarnEngine::ParticleSystem> first = pool->SpawnParticles(particlePrefab, position, rotation);
        // Asks once a second, so an effect that dies after 1.3 seconds is noticed at about 2. A
        // refused spawn skips the wait.
        while (SpawnerAlive(first) && first->IsAlive(true))
            co_yield SpawnerWait(1.0f);
        if (const Ref<QuarnEngine::ParticleSystem> second = pool->SpawnParticles(particlePrefab, position, rotation); SpawnerAlive(second))
            pool->Despawn(second->get_transform(), 2.0f);
        // As long as the delay given to Despawn, so the next round starts at about the time the
        // second effect goes back. It also runs when both spawns were refused, which keeps the
        // endless loop from spinning without a yield.
        co_yield SpawnerWait(2.0f);
    }
}

void PooledParticleEmitter::Start()
{
    StartCoroutine_Auto(EmitLoop());
}

Ref<scripting::IEnumerator> PooledParticleEmitter::EmitLoop()
{
    for (;;)
    {
        const Ref<ObjectPool::SpawnPool> pool = SpawnerFindPool(poolName);
        // The place is read on each pass, so the effects follow a moving component. The returned
        // effect is not kept, so nothing here takes it back.
        pool->SpawnParticles(prefab, get_transform()->get_position(), get_transform()->get_rotation());
        co_yield SpawnerWait(interval);
    }
}

Ref<scripting::IEnumerator> PooledParticleCycle::Start()
{
    const Ref<ObjectPool::SpawnPool> pool = SpawnerFindPool(poolName);
    const Vector3 position = prefab->get_transform()->get_position();
    const Quaternion rotation = prefab->get_transform()->get_rotation();
    for (;;)
    {
        co_yield SpawnerWait(startDelay);
        const Ref<QuarnEngine::ParticleSystem> first = pool->SpawnParticles(prefab, position, rotation);
        // Asked every three seconds: an effect that lasts 4 seconds holds the round for about 6.
        while (SpawnerAlive(first) && first->IsAlive(true))
            co_yield SpawnerWait(3.0f);
        if (const Ref<QuarnEngine::ParticleSystem> second = pool->SpawnParticles(prefab, position, rotation); SpawnerAlive(second))
            pool->Despawn(second->get_transform(), 2.0f);
        co_yield SpawnerWait(2.0f);
        // Not waited for: the next round begins with startDelay, so by default its first effect
        // starts 0.25 seconds after this one and the two may overlap.
        pool->SpawnParticles(prefab, position, rotation);
    }
}

void PooledAudioSpawner::Start()
{
    // Replaces whatever the field held and must come before the coroutines start, as both spawn
    // through it.
    pool = GetComponent<ObjectPool::SpawnPool>();
    StartCoroutine_Auto(RandomPitchLoop());
    if (SpawnerAlive(sequencePrefab))
        StartCoroutine_Auto(StopAndDespawnSequence());
}

Ref<scripting::IEnumerator> PooledAudioSpawner::RandomPitchLoop()
{
    for (;;)
    {
        if (const Ref<QuarnEngine::AudioSource> instance = pool->SpawnAudio(prefab, get_transform()->get_position(), get_transform()->get_rotation());
            SpawnerAlive(instance))
            instance->set_pitch(QuarnEngine::Random::Range(kMinPitch, kMaxPitch));
        co_yield SpawnerWait(interval);
    }
}

// Counted from the start, the first sound plays from 0 until its despawn at 2 seconds, the second
// from 3 to 5 and the third from 6 to 8. Each is checked after its wait, as it may have been
// destroyed meanwhile.
Ref<scripting::IEnumerator> PooledAudioSpawner::StopAndDespawnSequence()
{
    const Ref<QuarnEngine::AudioSource> a = pool->SpawnAudio(sequencePrefab);
    co_yield SpawnerWait(2.0f);
    if (SpawnerAlive(a))
        pool->Despawn(a->get_transform());
    co_yield SpawnerWait(1.0f);
    const Ref<QuarnEngine::AudioSource> b = pool->SpawnAudio(sequencePrefab);
    co_yield SpawnerWait(2.0f);
    if (SpawnerAlive(b))
        b->Stop();
    co_yield SpawnerWait(1.0f);
    const Ref<QuarnEngine::AudioSource> c = pool->SpawnAudio(sequencePrefab);
    co_yield SpawnerWait(2.0f);
    if (SpawnerAlive(c))
        c->Stop();
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::RuntimePoolSpawner, FsmStoredNames::kGameScriptsLibrary, "RuntimePoolSpawner", RUNTIME_POOL_SPAWNER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Only Start is registered, for the engine to call by name; the coroutines are called directly
    // from C++.
    c.Method<&Quarn::Game::RuntimePoolSpawner::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PooledSpawnCycle, FsmStoredNames::kGameScriptsLibrary, "PooledSpawnCycle", POOLED_SPAWN_CYCLE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::PooledSpawnCycle::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PooledParticleEmitter, FsmStoredNames::kGameScriptsLibrary, "PooledParticleEmitter", POOLED_PARTICLE_EMITTER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::PooledParticleEmitter::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PooledParticleCycle, FsmStoredNames::kGameScriptsLibrary, "PooledParticleCycle", POOLED_PARTICLE_CYCLE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::PooledParticleCycle::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PooledAudioSpawner, FsmStoredNames::kGameScriptsLibrary, "PooledAudioSpawner", POOLED_AUDIO_SPAWNER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::PooledAudioSpawner::Start>("Start");
}
