/*
 * Hands out, tracks and takes back pooled instances, keeping a pool-wide list of spawned instances
 * beside the lists each prefab pool holds. The Spawn forms funnel into the one taking a Transform
 * prefab, a position, a rotation and a parent, which finds or makes the prefab pool, gets an
 * instance, parents it, records it and then broadcasts. Delayed despawns and the audio, particle
 * and emitter helpers run as coroutines on this component that check once a frame and end in
 * Despawn. Awake has to come first: it sets the group that instances are parented under, builds
 * the configured prefab pools and registers the pool.
 */
#include "Scripts/Kits/Dovrim/SpawnPool.h"

#include <cstdio>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ParticleEmitter.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Dovrim/Internal/DovrimTexts.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"

namespace ObjectPool
{
using scripting::Ref;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

// Asks the engine's own bool operator instead of testing the reference for null, because a
// reference can still be set after its engine object was destroyed. Callers pass empty references
// too and count on false.
bool IsAlive(const Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}

std::string NameOrNone(const Ref<QuarnEngine::Object>& object)
{
    return IsAlive(object) ? object->get_name() : std::string("(none)");
}

namespace
{
// A particle watcher that has waited past its pool's limit says so on every frame it goes on waiting.
void WarnParticleWait(const std::string& poolName, float limit)
{
    // "%g" prints at most six significant digits, with an exponent where needed, so 32 characters
    // are enough for any float; a limit of 300.0f prints as "300".
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%g", static_cast<double>(limit));
    PoolLog(1, "Pool \"" + poolName + "\": a particle instance is still playing after the wait limit of " + seconds + " seconds.");
}

// Goes through the engine's equality operator rather than comparing the two references directly.
bool SameObject(const Ref<QuarnEngine::Object>& a, const Ref<QuarnEngine::Object>& b)
{
    return QuarnEngine::Object::OperatorEqual(a, b);
}
Vector3 Zero() { return Vector3::get_zero(); }
Quaternion Identity() { return Quaternion::get_identity(); }
} // namespace

SpawnPool::SpawnPool() = default;
SpawnPool::~SpawnPool() = default;

void SpawnPool::Awake()
{
    // Uses the component's own game object because group is not set yet. Later changes of the flag
    // are applied by set_surviveSceneLoad.
    if (surviveSceneLoad)
        QuarnEngine::Object::DontDestroyOnLoad(Ref<QuarnEngine::Object>(get_gameObject()));
    // A set group also marks the pool as woken: OnDestroy returns early without it, and
    // set_surviveSceneLoad leaves the engine alone until it exists.
    group = get_transform();
    // A name set in data wins. The name has to be settled here, before the log lines below use it
    // and before the pool registers.
    if (poolName.empty())
        poolName = PoolNameFromGroupName(group->get_name());
    if (logActivity)
        PoolLog(0, "Pool \"" + poolName + "\": initialising.");
    // A copy: creating prefab pools does not touch the options, but game code called back might.
    const std::vector<Ref<PrefabPool>> options = prefabPoolOptions ? prefabPoolOptions->Items() : std::vector<Ref<PrefabPool>>();
    for (const Ref<PrefabPool>& option : options)
    {
        // One bad entry is logged and passed over, so the entries after it still get their prefab
        // pools.
        if (!option || !IsAlive(option->prefab))
        {
            PoolLog(1, "Pool \"" + poolName + "\": a prefab pool in the options has no prefab and is skipped.");
            continue;
        }
        // Must run before CreatePrefabPool: it gives the option fresh lists, and doing that after
        // the preload would drop the instances just made from the records.
        option->PrepareFromData();
        // An entry the pool refuses (a prefab listed twice) raises out of the wake: the pool is then
        // not registered.
        CreatePrefabPool(option);
    }
    // Registers last, so a pool found through the registry already has the prefab pools from its
    // options, though one that preloads over frames may still be filling.
    Dovrim::Pools()->Register(Ref<SpawnPool>(this));
}

void SpawnPool::OnDestroy()
{
    // A pool that never woke never registered and holds nothing.
    if (!group)
        return;
    if (logActivity)
        PoolLog(0, "Pool \"" + poolName + "\": destroying.");
    // Leaves the registry before anything is torn down, so that it no longer offers a pool whose
    // contents are being destroyed.
    Dovrim::Pools()->Unregister(Ref<SpawnPool>(this));
    // Ends the watchers and delayed despawns, and the preload and cull loops that prefab pools run
    // on this component, before the lists they work on are emptied.
    StopAllCoroutines();
    spawned->Clear();
    // Walks a copy, so a change to prefabPools during a teardown cannot upset the loop; the copied
    // references also keep each prefab pool alive until its turn is over.
    for (const Ref<PrefabPool>& prefabPool : std::vector(prefabPools->Items()))
        prefabPool->Teardown();
    prefabPools->Clear();
    prefabs->ClearAll();
}

void SpawnPool::set_surviveSceneLoad(bool value)
{
    surviveSceneLoad = value;
    // Before Awake there is no group, so just the flag is stored and Awake applies it.
    if (value && IsAlive(group))
        QuarnEngine::Object::DontDestroyOnLoad(Ref<QuarnEngine::Object>(group->get_gameObject()));
}

// Links a prefab pool to this spawn pool, lists it, makes its prefab known by name and preloads
// it. Spawn also calls this for a prefab it meets for the first time.
void SpawnPool::CreatePrefabPool(const Ref<PrefabPool>& prefabPool)
{
    if (!prefabPool || !IsAlive(prefabPool->prefab))
        throw System::ArgumentNullException("prefabPool", "A prefab pool needs a prefab.");
    // One prefab, one prefab pool: lookups stop at the first match, so a second pool for the same
    // prefab would not be reached through them.
    if (FindPrefabPool(prefabPool->prefab))
        throw System::Exception("Pool \"" + poolName + "\" has a prefab pool for the prefab \"" + prefabPool->prefab->get_name() + "\" already.");
    const std::string prefabName = prefabPool->prefab->get_name();
    // FindPrefabPool matches on prefabObject and skips entries without a live one, so it is filled
    // in before the pool is listed. One that is already set is kept.
    if (!IsAlive(prefabPool->prefabObject))
        prefabPool->prefabObject = prefabPool->prefab->get_gameObject();
    // The owner must be set before PreloadInstances below, since the prefab pool's timed work runs
    // as coroutines of its owner.
    prefabPool->ownerPool = this;
    prefabPools->Add(prefabPool);
    // A second prefab of the same name fails here with the duplicate-key error, after its prefab pool
    // was appended: it stays in the list, unpreloaded.
    prefabs->AddPrefab(prefabName, prefabPool->prefab);
    // A prefab pool already marked as preloaded is linked and listed but not filled a second time.
    if (prefabPool->preloadDone)
        return;
    if (logActivity)
        PoolLog(0, "Pool \"" + poolName + "\": preloading " + std::to_string(prefabPool->preloadAmount) + " of \"" + prefabName + "\".");
    prefabPool->PreloadInstances();
}

// A dead or empty prefab is passed on as an empty game object, which the other form answers with
// none.
Ref<PrefabPool> SpawnPool::FindPrefabPool(const Ref<Transform>& prefab)
{
    return FindPrefabPool(IsAlive(prefab) ? prefab->get_gameObject() : Ref<GameObject>());
}

// Searches in creation order and compares game objects, not names, so two prefabs with the same
// name are still told apart here.
Ref<PrefabPool> SpawnPool::FindPrefabPool(const Ref<GameObject>& prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    for (const Ref<PrefabPool>& prefabPool : std::vector(prefabPools->Items()))
    {
        // An entry whose prefab was destroyed cannot match; it is logged on each search that
        // reaches it, and the search goes on.
        if (!IsAlive(prefabPool->prefabObject))
        {
            PoolLog(2, "Pool \"" + poolName + "\": a prefab pool has lost its prefab.");
            continue;
        }
        if (SameObject(Ref<QuarnEngine::Object>(prefabPool->prefabObject), Ref<QuarnEngine::Object>(prefab)))
            return prefabPool;
    }
    return nullptr;
}

// Asks the prefab pools in turn whether they hold the instance and gives the prefab of the first
// that does, or none.
Ref<Transform> SpawnPool::GetPrefab(const Ref<Transform>& instance)
{
    for (const Ref<PrefabPool>& prefabPool : std::vector(prefabPools->Items()))
        if (prefabPool->Holds(instance))
            return prefabPool->prefab;
    return nullptr;
}

// Prefab pools record transforms, so the game object is turned into its transform before asking
// them.
Ref<GameObject> SpawnPool::GetPrefab(const Ref<GameObject>& instance)
{
    if (!IsAlive(instance))
        return nullptr;
    const Ref<Transform> transform = instance->get_transform();
    for (const Ref<PrefabPool>& prefabPool : std::vector(prefabPools->Items()))
        if (prefabPool->Holds(transform))
            return prefabPool->prefabObject;
    return nullptr;
}

// Builds a new dictionary on each call, so changing it leaves the pool as it is. Entries whose
// prefab object is gone all use the key "(none)".
Ref<scripting::Dictionary<std::string, Ref<PrefabPool>>> SpawnPool::PrefabPoolsByName()
{
    auto byName = scripting::Dictionary<std::string, Ref<PrefabPool>>::New();
    for (const Ref<PrefabPool>& prefabPool : prefabPools->Items())
        byName->Set(NameOrNone(Ref<QuarnEngine::Object>(prefabPool->prefabObject)), prefabPool);
    return byName;
}

void SpawnPool::Reparent(const Ref<Transform>& instance, const Ref<Transform>& parent)
{
    // Ordinary transforms keep their world placement when moved. A RectTransform passes false, so
    // its layout is taken relative to the new parent instead.
    const bool keepWorld = dynamic_cast<QuarnEngine::RectTransform*>(instance.Get()) == nullptr;
    instance->SetParent(parent, keepWorld);
}

// The form that does the work for the other overloads. A missing prefab raises, while an instance
// limit that is reached gives none, so callers must check the result.
Ref<Transform> SpawnPool::Spawn(const Ref<Transform>& prefab, Vector3 position, Quaternion rotation, const Ref<Transform>& parent)
{
    if (!IsAlive(prefab))
        throw System::ArgumentNullException("prefab", "Pool \"" + poolName + "\" cannot spawn without a prefab.");
    Ref<Transform> instance;
    if (const Ref<PrefabPool> prefabPool = FindPrefabPool(prefab))
    {
        instance = prefabPool->SpawnInstance(position, rotation);
    }
    else
    {
        // A prefab that was not configured gets its own prefab pool on first use. CreatePrefabPool
        // must come before SpawnInstance, because it sets the owner and does the preload.
        const Ref<PrefabPool> made = scripting::MakeRef<PrefabPool>(prefab);
        CreatePrefabPool(made);
        instance = made->SpawnInstance(position, rotation);
    }
    // At the cap, or when creation gave nothing: no parenting, no entry, no message.
    if (!instance)
        return nullptr;
    // An explicit parent wins, even with noReparent set. Without one the instance goes under the
    // group, unless noReparent is set or it is there already.
    if (IsAlive(parent))
        Reparent(instance, parent);
    else if (!noReparent && !SameObject(Ref<QuarnEngine::Object>(instance->get_parent()), Ref<QuarnEngine::Object>(group)))
        Reparent(instance, group);
    // Recorded before the broadcast, because a handler may despawn the instance at once: Despawn
    // then finds the entry and removes it. Added afterwards, the entry would stay behind for an
    // instance no longer spawned.
    spawned->Add(instance);
    instance->get_gameObject()->BroadcastMessage(Texts::kSpawnedMessage, scripting::Value(static_cast<scripting::ScriptObject*>(this)),
                                                 QuarnEngine::SendMessageOptions::DontRequireReceiver);
    // A message handler may already have despawned the instance by now, so a returned reference
    // does not prove that it is still active.
    return instance;
}

Ref<Transform> SpawnPool::Spawn(const Ref<Transform>& prefab, Vector3 position, Quaternion rotation) { return Spawn(prefab, position, rotation, nullptr); }
Ref<Transform> SpawnPool::Spawn(const Ref<Transform>& prefab) { return Spawn(prefab, Zero(), Identity(), nullptr); }
Ref<Transform> SpawnPool::Spawn(const Ref<Transform>& prefab, const Ref<Transform>& parent) { return Spawn(prefab, Zero(), Identity(), parent); }

// A dead or empty game object becomes an empty transform, so the main form raises its usual
// ArgumentNullException.
Ref<Transform> SpawnPool::Spawn(const Ref<GameObject>& prefab, Vector3 position, Quaternion rotation, const Ref<Transform>& parent)
{
    return Spawn(IsAlive(prefab) ? prefab->get_transform() : Ref<Transform>(), position, rotation, parent);
}
Ref<Transform> SpawnPool::Spawn(const Ref<GameObject>& prefab, Vector3 position, Quaternion rotation) { return Spawn(prefab, position, rotation, nullptr); }
Ref<Transform> SpawnPool::Spawn(const Ref<GameObject>& prefab) { return Spawn(prefab, Zero(), Identity(), nullptr); }
Ref<Transform> SpawnPool::Spawn(const Ref<GameObject>& prefab, const Ref<Transform>& parent) { return Spawn(prefab, Zero(), Identity(), parent); }

// Names resolve through the dictionary that CreatePrefabPool fills. Unlike the forms above, these
// cannot make a prefab pool for a prefab not yet known, as a name alone gives them nothing to
// copy.
Ref<Transform> SpawnPool::Spawn(const std::string& prefabName) { return Spawn(prefabs->Get(prefabName), Zero(), Identity(), nullptr); }
Ref<Transform> SpawnPool::Spawn(const std::string& prefabName, const Ref<Transform>& parent) { return Spawn(prefabs->Get(prefabName), Zero(), Identity(), parent); }
Ref<Transform> SpawnPool::Spawn(const std::string& prefabName, Vector3 position, Quaternion rotation)
{
    return Spawn(prefabs->Get(prefabName), position, rotation, nullptr);
}
Ref<Transform> SpawnPool::Spawn(const std::string& prefabName, Vector3 position, Quaternion rotation, const Ref<Transform>& parent)
{
    return Spawn(prefabs->Get(prefabName), position, rotation, parent);
}

// Lets PrefabPool, a friend of this class, drop an instance from the pool-wide list without going
// through Despawn.
void SpawnPool::RemoveFromSpawned(const Ref<Transform>& instance)
{
    spawned->Remove(instance);
}

// Looks for the instance in both lists of each prefab pool and ends in one of three ways:
// despawned now, logged as despawned already, or logged as foreign to this pool.
void SpawnPool::Despawn(const Ref<Transform>& instance)
{
    for (const Ref<PrefabPool>& prefabPool : std::vector(prefabPools->Items()))
    {
        if (prefabPool->spawned->Contains(instance))
        {
            prefabPool->DespawnInstance(instance, true);
            // The pool-wide list is separate from the prefab pool's own, so the entry is taken out
            // here too. Without the return that follows, the next test would find the instance
            // among the despawned and log it as despawned twice.
            spawned->Remove(instance);
            return;
        }
        if (prefabPool->despawned->Contains(instance))
        {
            PoolLog(2, "Pool \"" + poolName + "\": \"" + NameOrNone(Ref<QuarnEngine::Object>(instance)) + "\" is despawned already.");
            return;
        }
    }
    PoolLog(2, "Pool \"" + poolName + "\": \"" + NameOrNone(Ref<QuarnEngine::Object>(instance)) + "\" is not an instance of this pool.");
}

void SpawnPool::Despawn(const Ref<Transform>& instance, const Ref<Transform>& parent)
{
    // The move comes first, whatever Despawn then finds out about the instance.
    if (IsAlive(instance))
        Reparent(instance, parent);
    Despawn(instance);
}

void SpawnPool::Despawn(const Ref<Transform>& instance, float seconds)
{
    StartCoroutine_Auto(DelayedDespawn(instance, seconds, nullptr));
}

void SpawnPool::Despawn(const Ref<Transform>& instance, float seconds, const Ref<Transform>& parent)
{
    StartCoroutine_Auto(DelayedDespawn(instance, seconds, parent));
}

// The parameters are taken by value on purpose: the coroutine outlives the call that started it,
// and references to the caller's arguments would dangle after the first wait.
Ref<scripting::IEnumerator> SpawnPool::DelayedDespawn(Ref<Transform> instance, float seconds, Ref<Transform> parent)
{
    const Ref<GameObject> gameObject = IsAlive(instance) ? instance->get_gameObject() : Ref<GameObject>();
    float remaining = seconds;
    // Counts down by frame time after each yield, so the starting frame costs nothing. With 0.05
    // seconds and frames of 0.02, remaining goes 0.03, 0.01, -0.01 and the despawn comes after the
    // third wait. Zero or a negative delay skips the loop.
    while (remaining > 0.0f)
    {
        co_yield nullptr;
        // Despawned (or destroyed) by other code meanwhile: nothing left to do.
        if (!IsAlive(gameObject) || !gameObject->get_activeInHierarchy())
            co_return;
        remaining -= QuarnEngine::Time::get_deltaTime();
    }
    // An empty parent picks the plain form, so the instance stays where it is in the hierarchy.
    if (parent)
        Despawn(instance, parent);
    else
        Despawn(instance);
}

Ref<QuarnEngine::AudioSource> SpawnPool::SpawnAudio(const Ref<QuarnEngine::AudioSource>& prefab, QuarnEngine::Vector3 position,
                                                    QuarnEngine::Quaternion rotation, const Ref<Transform>& parent)
{
    if (!IsAlive(prefab))
        return nullptr;
    const Ref<Transform> instance = Spawn(prefab->get_transform(), position, rotation, parent);
    if (!IsAlive(instance))
        return nullptr;
    const Ref<QuarnEngine::AudioSource> source = instance->GetComponent<QuarnEngine::AudioSource>();
    if (!IsAlive(source))
        return nullptr;
    // Play must come before the watcher starts, since WatchAudio takes a source that is not
    // playing as finished and despawns it.
    source->Play(static_cast<uint64_t>(0));
    StartCoroutine_Auto(WatchAudio(source));
    return source;
}

Ref<QuarnEngine::AudioSource> SpawnPool::SpawnAudio(const Ref<QuarnEngine::AudioSource>& prefab, QuarnEngine::Vector3 position,
                                                    QuarnEngine::Quaternion rotation)
{
    return SpawnAudio(prefab, position, rotation, nullptr);
}

Ref<QuarnEngine::AudioSource> SpawnPool::SpawnAudio(const Ref<QuarnEngine::AudioSource>& prefab)
{
    return SpawnAudio(prefab, QuarnEngine::Vector3(), QuarnEngine::Quaternion::get_identity(), nullptr);
}

Ref<QuarnEngine::AudioSource> SpawnPool::SpawnAudio(const Ref<QuarnEngine::AudioSource>& prefab, const Ref<Transform>& parent)
{
    return SpawnAudio(prefab, QuarnEngine::Vector3(), QuarnEngine::Quaternion::get_identity(), parent);
}

Ref<scripting::IEnumerator> SpawnPool::WatchAudio(Ref<QuarnEngine::AudioSource> source)
{
    // Gives the source one frame before isPlaying is first tested.
    co_yield nullptr;
    const Ref<GameObject> gameObject = IsAlive(source) ? source->get_gameObject() : Ref<GameObject>();
    // This wait has no limit and no warning: a source that keeps playing holds its instance until
    // other code stops, despawns or destroys it.
    while (IsAlive(source) && source->get_isPlaying())
        co_yield nullptr;
    if (!IsAlive(source))
        co_return;
    // Deactivated meanwhile (despawned by other code, for instance): only silenced.
    if (IsAlive(gameObject) && gameObject->get_activeInHierarchy())
        Despawn(source->get_transform());
    else
        source->Stop();
}

Ref<QuarnEngine::ParticleSystem> SpawnPool::SpawnParticles(const Ref<QuarnEngine::ParticleSystem>& prefab, QuarnEngine::Vector3 position,
                                                            QuarnEngine::Quaternion rotation, const Ref<Transform>& parent)
{
    if (!IsAlive(prefab))
        return nullptr;
    const Ref<Transform> instance = Spawn(prefab->get_transform(), position, rotation, parent);
    if (!IsAlive(instance))
        return nullptr;
    const Ref<QuarnEngine::ParticleSystem> system = instance->GetComponent<QuarnEngine::ParticleSystem>();
    if (!IsAlive(system))
        return nullptr;
    StartCoroutine_Auto(WatchParticles(system));
    return system;
}

Ref<QuarnEngine::ParticleSystem> SpawnPool::SpawnParticles(const Ref<QuarnEngine::ParticleSystem>& prefab, QuarnEngine::Vector3 position,
                                                            QuarnEngine::Quaternion rotation)
{
    return SpawnParticles(prefab, position, rotation, nullptr);
}

Ref<scripting::IEnumerator> SpawnPool::WatchParticles(Ref<QuarnEngine::ParticleSystem> system)
{
    if (!IsAlive(system))
        co_return;
    // The wait gives the system time to start before it is tested, as one that has emitted nothing
    // yet could pass for dead. A start delay of 1 second makes it 1.25.
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(system->get_startDelay() + 0.25f);
    float elapsed = 0.0f;
    const Ref<GameObject> gameObject = IsAlive(system) ? system->get_gameObject() : Ref<GameObject>();
    // Two different tests share a name: the free IsAlive asks whether the engine object exists,
    // while system->IsAlive(true) asks whether the system or its children are still running.
    while (IsAlive(system) && IsAlive(gameObject) && system->IsAlive(true) && gameObject->get_activeInHierarchy())
    {
        // Counts from the end of the first wait, so with no start delay and the default limit of
        // 300 the first warning comes after about 300.25 seconds. The limit leads to log lines and
        // does not end the wait.
        elapsed += QuarnEngine::Time::get_deltaTime();
        if (elapsed > particleWaitLimit)
            WarnParticleWait(poolName, particleWaitLimit);
        co_yield nullptr;
    }
    if (!IsAlive(system) || !IsAlive(gameObject) || !gameObject->get_activeInHierarchy())
        co_return;
    Despawn(system->get_transform());
    // Removes leftover particles, children's included, so they do not show up when the instance is
    // reused.
    system->Clear(true);
}

Ref<QuarnEngine::ParticleEmitter> SpawnPool::SpawnEmitter(const Ref<QuarnEngine::ParticleEmitter>& prefab, QuarnEngine::Vector3 position,
                                                          QuarnEngine::Quaternion rotation)
{
    // An empty property name makes the longer form skip the colour step, so the colour passed here
    // is not used.
    return SpawnEmitter(prefab, position, rotation, std::string(), QuarnEngine::Color());
}

Ref<QuarnEngine::ParticleEmitter> SpawnPool::SpawnEmitter(const Ref<QuarnEngine::ParticleEmitter>& prefab, QuarnEngine::Vector3 position,
                                                          QuarnEngine::Quaternion rotation, const std::string& colorPropertyName,
                                                          QuarnEngine::Color color)
{
    if (!IsAlive(prefab))
        return nullptr;
    const Ref<Transform> instance = Spawn(prefab->get_transform(), position, rotation, nullptr);
    if (!IsAlive(instance))
        return nullptr;
    if (const Ref<QuarnEngine::ParticleAnimator> animator = instance->GetComponent<QuarnEngine::ParticleAnimator>(); IsAlive(animator))
        animator->set_autodestruct(false);
    const Ref<QuarnEngine::ParticleEmitter> emitter = instance->GetComponent<QuarnEngine::ParticleEmitter>();
    if (!IsAlive(emitter))
        return nullptr;
    // The colour is set before emission starts. A missing renderer or material just skips this
    // step, and the emitter is still spawned.
    if (!colorPropertyName.empty())
    {
        const Ref<QuarnEngine::Renderer> renderer = emitter->GetComponent<QuarnEngine::Renderer>();
        if (IsAlive(renderer))
            if (const Ref<QuarnEngine::Material> material = renderer->get_material(); IsAlive(material))
                material->SetColor(colorPropertyName, color);
    }
    emitter->set_emit(true);
    StartCoroutine_Auto(WatchEmitter(emitter));
    return emitter;
}

Ref<scripting::IEnumerator> SpawnPool::WatchEmitter(Ref<QuarnEngine::ParticleEmitter> emitter)
{
    // Waits a frame and then for the end of a frame, so the emitter can produce its first
    // particles. Tested sooner, a count of 0 would look finished and the instance would be
    // despawned at once.
    co_yield nullptr;
    co_yield scripting::MakeRef<QuarnEngine::WaitForEndOfFrame>();
    float elapsed = 0.0f;
    const Ref<GameObject> gameObject = IsAlive(emitter) ? emitter->get_gameObject() : Ref<GameObject>();
    // Emission stays on during the wait, so the loop ends by itself just for an emitter whose
    // particles run out. As with particle systems, passing the limit adds warnings and nothing
    // else.
    while (IsAlive(emitter) && emitter->get_particleCount() > 0 && IsAlive(gameObject) && gameObject->get_activeInHierarchy())
    {
        elapsed += QuarnEngine::Time::get_deltaTime();
        if (elapsed > particleWaitLimit)
            WarnParticleWait(poolName, particleWaitLimit);
        co_yield nullptr;
    }
    if (!IsAlive(emitter))
        co_return;
    // Switched off even when the instance was deactivated meanwhile; the despawn below is for one
    // that is still active, as an inactive one has been dealt with by other code.
    emitter->set_emit(false);
    if (IsAlive(gameObject) && gameObject->get_activeInHierarchy())
        Despawn(emitter->get_transform());
}

void SpawnPool::DespawnAllInstances()
{
    // Needs the copy: Despawn removes entries from spawned, and walking the live list while it
    // shrinks would skip instances.
    for (const Ref<Transform>& instance : std::vector(spawned->Items()))
        Despawn(instance);
}

bool SpawnPool::IsInstanceSpawned(const Ref<Transform>& instance) const
{
    return spawned->Contains(instance);
}

// Finds the prefab pool by the exact name of its prefab object, first match in creation order, and
// lets it file the instance. This method itself broadcasts no spawned message.
void SpawnPool::AdoptInstance(const Ref<Transform>& instance, const std::string& prefabName, bool fileAsDespawned, bool parentUnderGroup)
{
    if (!IsAlive(instance))
        throw System::ArgumentNullException("instance", "Pool \"" + poolName + "\" cannot adopt a missing object.");
    for (const Ref<PrefabPool>& prefabPool : std::vector(prefabPools->Items()))
    {
        if (!IsAlive(prefabPool->prefabObject))
        {
            PoolLog(2, Texts::kAdoptMissingPrefab);
            return;
        }
        if (prefabPool->prefabObject->get_name() != prefabName)
            continue;
        prefabPool->AdoptInstance(instance, fileAsDespawned);
        if (logActivity)
            PoolLog(0, "Pool \"" + poolName + "\": adopted \"" + NameOrNone(Ref<QuarnEngine::Object>(instance)) + "\".");
        if (parentUnderGroup)
            Reparent(instance, group);
        // Keeps the pool-wide list in step with the prefab pool: an instance filed as despawned
        // must not show up here as spawned.
        if (!fileAsDespawned)
            spawned->Add(instance);
        return;
    }
    PoolLog(2, "Pool \"" + poolName + "\": no prefab pool for the prefab \"" + prefabName + "\".");
}

// The pool's own hook replaces the shared InstanceHooks rather than adding to it. If the hook
// gives nothing, Spawn's check for a missing instance is what covers it.
Ref<GameObject> SpawnPool::Instantiate(const Ref<GameObject>& prefab, Vector3 position, Quaternion rotation)
{
    if (instantiateHook)
        return instantiateHook->Invoke(prefab, position, rotation);
    return InstanceHooks::Instantiate(prefab, position, rotation);
}

// Chosen independently of instantiateHook: a pool that sets just one of the two hooks uses
// InstanceHooks for the other half, so paired allocation schemes need both.
void SpawnPool::Discard(const Ref<GameObject>& instance)
{
    if (destroyHook)
        destroyHook->Invoke(instance);
    else
        InstanceHooks::Destroy(instance);
}

Ref<Transform> SpawnPool::Item(int32_t index) const
{
    return (*spawned)[index];
}

void SpawnPool::CopyTo(const Ref<scripting::Array<Ref<Transform>>>& array, int32_t index) const
{
    if (!array)
        throw System::ArgumentNullException("array");
    // Subtracting keeps the test free of the overflow that index + Count could cause. With 10
    // slots and 4 instances, indexes 0 to 6 pass and 7 is refused. With 3 slots the bound is -1,
    // so every index is refused.
    if (index < 0 || index > array->Length() - spawned->Count())
        throw System::ArgumentException("The array is too small to take the spawned instances from that index.", "index");
    for (int32_t i = 0; i < spawned->Count(); ++i)
        (*array)[index + i] = (*spawned)[i];
}

// Lists the spawned instances' names, oldest first, with a separator between them; a destroyed
// instance appears as "(none)" and an empty list gives an empty string.
std::string SpawnPool::ToString()
{
    std::string joined;
    for (int32_t i = 0; i < spawned->Count(); ++i)
    {
        if (i != 0)
            joined += Texts::kNameSeparator;
        joined += NameOrNone(Ref<QuarnEngine::Object>((*spawned)[i]));
    }
    return joined;
}

// The members with a result need no return statement because RefuseChange raises instead of
// returning. Use Spawn, Despawn or AdoptInstance to change the list, and IsInstanceSpawned to test
// membership.
void SpawnPool::Add(const Ref<Transform>&) { RefuseChange(Texts::kReadOnlyAdd); }
bool SpawnPool::Remove(const Ref<Transform>&) { RefuseChange(Texts::kReadOnlyRemove); }
void SpawnPool::SetItem(int32_t, const Ref<Transform>&) { RefuseChange(Texts::kReadOnlySet); }
int32_t SpawnPool::IndexOf(const Ref<Transform>&) const { RefuseChange(Texts::kReadOnlySearch); }
void SpawnPool::Insert(int32_t, const Ref<Transform>&) { RefuseChange(Texts::kReadOnlyOther); }
void SpawnPool::RemoveAt(int32_t) { RefuseChange(Texts::kReadOnlyOther); }
bool SpawnPool::Contains(const Ref<Transform>&) const { RefuseChange(Texts::kReadOnlyOther); }
void SpawnPool::Clear() { RefuseChange(Texts::kReadOnlyOther); }
} // namespace ObjectPool

// Ties script-visible names to member addresses, so renaming a member does not change the name
// scripts use unless its string changes too. An overloaded member such as Spawn or Despawn would
// need a cast to pick one form before it could be listed this way.
SCRIPT_REGISTER_DECLARED_CLASS(ObjectPool::SpawnPool, ObjectPool::kObjectPoolLibrary, "SpawnPool", SPAWN_POOL_FIELDS)
{
    using ObjectPool::SpawnPool;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(SpawnPool::kComponentMenuPath);
    c.Method<&SpawnPool::Awake>("Awake");
    c.Method<&SpawnPool::OnDestroy>("OnDestroy");
    c.Method<&SpawnPool::CreatePrefabPool>("CreatePrefabPool");
    c.Method<&SpawnPool::DespawnAllInstances>("DespawnAllInstances");
    c.Method<&SpawnPool::IsInstanceSpawned>("IsInstanceSpawned");
    c.Method<&SpawnPool::AdoptInstance>("AdoptInstance");
    c.Method<&SpawnPool::Instantiate>("Instantiate");
    c.Method<&SpawnPool::Discard>("Discard");
    c.Method<&SpawnPool::Item>("Item");
    c.Method<&SpawnPool::ToString>("ToString");
    c.Property<&SpawnPool::get_Count>("Count");
    c.Property<&SpawnPool::get_group>("Group");
    c.Property<&SpawnPool::get_surviveSceneLoad, &SpawnPool::set_surviveSceneLoad>("SurviveSceneLoad");
}
