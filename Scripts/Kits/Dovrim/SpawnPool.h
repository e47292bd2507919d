#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/InstanceHooks.h"
#include "Scripts/Kits/Dovrim/PrefabDictionary.h"
#include "Scripts/Kits/Dovrim/PrefabPool.h"

namespace QuarnEngine
{
class AudioSource;
class ParticleEmitter;
class ParticleSystem;
}

namespace ObjectPool
{
using PrefabPoolList = scripting::List<scripting::Ref<PrefabPool>>;

#define SPAWN_POOL_FIELDS(FIELD)                                                                         \
    FIELD(public, std::string, poolName, )                                                               \
    FIELD(public, bool, scaleToOne, false)                                                               \
    FIELD(public, bool, useGroupLayer, false)                                                            \
    FIELD(public, bool, noReparent, false)                                                               \
    FIELD(public, bool, surviveSceneLoad, false)                                                         \
    FIELD(public, bool, logActivity, false)                                                              \
    FIELD(public, scripting::Ref<PrefabPoolList>, prefabPoolOptions, PrefabPoolList::New())              \
    FIELD(public, float, particleWaitLimit, 300.0f)                                                      \
    FIELD(protected, scripting::Ref<PrefabDictionary>, prefabs, scripting::MakeRef<PrefabDictionary>())  \
    FIELD(protected, scripting::Ref<PrefabPoolList>, prefabPools, PrefabPoolList::New())                 \
    FIELD(protected, scripting::Ref<TransformList>, spawned, TransformList::New())                       \
    FIELD(protected, scripting::Ref<QuarnEngine::Transform>, group, )

// A named pool of reusable instances, one prefab pool per prefab, on its own game object (the group,
// under which instances live). It registers in Dovrim::Pools() at wake and leaves it at teardown.
// Spawning takes a despawned instance of the prefab (or makes one), places, parents and activates it
// and broadcasts the spawned message to it; despawning deactivates it after the despawned message.
// Everything it has spawned and not despawned is readable as a list (changing members refuse).
// Menu: "Oskel/Dovrim/SpawnPool". Main thread only; waits are coroutines of this component.
class SpawnPool final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SpawnPool, SPAWN_POOL_FIELDS);
    static constexpr const char* kComponentMenuPath = "Oskel/Dovrim/SpawnPool";

    SpawnPool();
    ~SpawnPool() override;

    // Per-pool replacements for instantiation and destruction, consulted before InstanceHooks.
    scripting::Ref<InstantiateHook> instantiateHook;
    scripting::Ref<DestroyHook> destroyHook;

    void Awake();
    void OnDestroy();

    // Prefab pools.
    void CreatePrefabPool(const scripting::Ref<PrefabPool>& prefabPool);
    scripting::Ref<PrefabPool> FindPrefabPool(const scripting::Ref<QuarnEngine::Transform>& prefab);
    scripting::Ref<PrefabPool> FindPrefabPool(const scripting::Ref<QuarnEngine::GameObject>& prefab);
    scripting::Ref<QuarnEngine::Transform> GetPrefab(const scripting::Ref<QuarnEngine::Transform>& instance);
    scripting::Ref<QuarnEngine::GameObject> GetPrefab(const scripting::Ref<QuarnEngine::GameObject>& instance);
    scripting::Ref<scripting::Dictionary<std::string, scripting::Ref<PrefabPool>>> PrefabPoolsByName();

    // Spawning; the forms differ only in how the prefab and placement are given. No position means
    // the zero vector and the identity rotation.
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::Transform>& prefab, QuarnEngine::Vector3 position,
                                                 QuarnEngine::Quaternion rotation, const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::Transform>& prefab, QuarnEngine::Vector3 position,
                                                 QuarnEngine::Quaternion rotation);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::Transform>& prefab);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::Transform>& prefab, const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::GameObject>& prefab, QuarnEngine::Vector3 position,
                                                 QuarnEngine::Quaternion rotation, const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::GameObject>& prefab, QuarnEngine::Vector3 position,
                                                 QuarnEngine::Quaternion rotation);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::GameObject>& prefab);
    scripting::Ref<QuarnEngine::Transform> Spawn(const scripting::Ref<QuarnEngine::GameObject>& prefab, const scripting::Ref<QuarnEngine::Transform>& parent);
    // By prefab name; a name without prefab pool raises KeyNotFoundException.
    scripting::Ref<QuarnEngine::Transform> Spawn(const std::string& prefabName);
    scripting::Ref<QuarnEngine::Transform> Spawn(const std::string& prefabName, const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<QuarnEngine::Transform> Spawn(const std::string& prefabName, QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
    scripting::Ref<QuarnEngine::Transform> Spawn(const std::string& prefabName, QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation,
                                                 const scripting::Ref<QuarnEngine::Transform>& parent);

    // Audio: spawns the source's object, starts the instance's source playing and watches it, so that
    // the instance is despawned once the sound has ended (or only stopped when it was deactivated
    // meanwhile). None when nothing was spawned.
    scripting::Ref<QuarnEngine::AudioSource> SpawnAudio(const scripting::Ref<QuarnEngine::AudioSource>& prefab, QuarnEngine::Vector3 position,
                                                        QuarnEngine::Quaternion rotation, const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<QuarnEngine::AudioSource> SpawnAudio(const scripting::Ref<QuarnEngine::AudioSource>& prefab, QuarnEngine::Vector3 position,
                                                        QuarnEngine::Quaternion rotation);
    scripting::Ref<QuarnEngine::AudioSource> SpawnAudio(const scripting::Ref<QuarnEngine::AudioSource>& prefab);
    scripting::Ref<QuarnEngine::AudioSource> SpawnAudio(const scripting::Ref<QuarnEngine::AudioSource>& prefab,
                                                        const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<scripting::IEnumerator> WatchAudio(scripting::Ref<QuarnEngine::AudioSource> source);

    // Particle systems: spawns the system's object and watches the instance's system, so that the
    // instance is despawned and its particles (children's included) cleared once the whole hierarchy
    // is dead. The system is not started here: it plays by its own settings when the instance
    // activates. None when nothing was spawned.
    scripting::Ref<QuarnEngine::ParticleSystem> SpawnParticles(const scripting::Ref<QuarnEngine::ParticleSystem>& prefab,
                                                               QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation,
                                                               const scripting::Ref<QuarnEngine::Transform>& parent);
    scripting::Ref<QuarnEngine::ParticleSystem> SpawnParticles(const scripting::Ref<QuarnEngine::ParticleSystem>& prefab,
                                                               QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
    // Waits out the start delay plus a quarter second first; a system still alive after
    // particleWaitLimit seconds is warned about on every frame it is waited for further. An instance
    // deactivated meanwhile (despawned by other code) is left alone.
    scripting::Ref<scripting::IEnumerator> WatchParticles(scripting::Ref<QuarnEngine::ParticleSystem> system);

    // Legacy particle emitters: spawns the emitter's object with no parent, switches the instance's
    // particle animator's auto-destruct off (the pool ends the instance, not the animator), switches
    // emission on and watches it: once no particle is left, emission goes off and the instance is
    // despawned. The second form first sets the named colour of the emitter's renderer's material.
    // None when nothing was spawned.
    scripting::Ref<QuarnEngine::ParticleEmitter> SpawnEmitter(const scripting::Ref<QuarnEngine::ParticleEmitter>& prefab,
                                                              QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
    scripting::Ref<QuarnEngine::ParticleEmitter> SpawnEmitter(const scripting::Ref<QuarnEngine::ParticleEmitter>& prefab,
                                                              QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation,
                                                              const std::string& colorPropertyName, QuarnEngine::Color color);
    scripting::Ref<scripting::IEnumerator> WatchEmitter(scripting::Ref<QuarnEngine::ParticleEmitter> emitter);

    // Despawning.
    void Despawn(const scripting::Ref<QuarnEngine::Transform>& instance);
    void Despawn(const scripting::Ref<QuarnEngine::Transform>& instance, const scripting::Ref<QuarnEngine::Transform>& parent);
    void Despawn(const scripting::Ref<QuarnEngine::Transform>& instance, float seconds);
    void Despawn(const scripting::Ref<QuarnEngine::Transform>& instance, float seconds, const scripting::Ref<QuarnEngine::Transform>& parent);
    void DespawnAllInstances();
    bool IsInstanceSpawned(const scripting::Ref<QuarnEngine::Transform>& instance) const;
    scripting::Ref<scripting::IEnumerator> DelayedDespawn(scripting::Ref<QuarnEngine::Transform> instance, float seconds,
                                                          scripting::Ref<QuarnEngine::Transform> parent);

    // Files an object that already exists (placed in a scene) under the prefab pool of the named
    // prefab, as spawned or despawned.
    void AdoptInstance(const scripting::Ref<QuarnEngine::Transform>& instance, const std::string& prefabName, bool fileAsDespawned,
                       bool parentUnderGroup);

    // The routing of creation and destruction for the prefab pools.
    scripting::Ref<QuarnEngine::GameObject> Instantiate(const scripting::Ref<QuarnEngine::GameObject>& prefab, QuarnEngine::Vector3 position,
                                                        QuarnEngine::Quaternion rotation);
    void Discard(const scripting::Ref<QuarnEngine::GameObject>& instance);

    scripting::Ref<QuarnEngine::Transform> get_group() const { return group; }
    bool get_surviveSceneLoad() const { return surviveSceneLoad; }
    // Stores the flag and, once the group exists, marks it to survive scene loads; the engine has no
    // way to take that mark back, so a false value only changes the stored flag.
    void set_surviveSceneLoad(bool value);
    const scripting::Ref<PrefabDictionary>& get_prefabs() const { return prefabs; }
    // The live prefab pools, in creation order.
    const scripting::Ref<PrefabPoolList>& get_prefabPools() const { return prefabPools; }

    // The read-only list view of the spawned instances, oldest first.
    int32_t get_Count() const { return spawned->Count(); }
    // Outside the list raises ArgumentOutOfRangeException.
    scripting::Ref<QuarnEngine::Transform> Item(int32_t index) const;
    void CopyTo(const scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Transform>>>& array, int32_t index) const;
    // Walks the live list by index; entries added or removed meanwhile are seen as they fall.
    template<class Function>
    void ForEachSpawned(Function&& function) const
    {
        for (int32_t i = 0; i < spawned->Count(); ++i)
            function((*spawned)[i]);
    }
    bool get_IsReadOnly() const { return true; }
    std::string ToString() override;
    // The changing and searching list members: each raises NotImplementedException.
    void Add(const scripting::Ref<QuarnEngine::Transform>& item);
    bool Remove(const scripting::Ref<QuarnEngine::Transform>& item);
    void SetItem(int32_t index, const scripting::Ref<QuarnEngine::Transform>& item);
    int32_t IndexOf(const scripting::Ref<QuarnEngine::Transform>& item) const;
    void Insert(int32_t index, const scripting::Ref<QuarnEngine::Transform>& item);
    void RemoveAt(int32_t index);
    bool Contains(const scripting::Ref<QuarnEngine::Transform>& item) const;
    void Clear();

private:
    friend class PrefabPool;
    void Reparent(const scripting::Ref<QuarnEngine::Transform>& instance, const scripting::Ref<QuarnEngine::Transform>& parent);
    void RemoveFromSpawned(const scripting::Ref<QuarnEngine::Transform>& instance);
};

// Whether an engine object reference still names a live object.
bool IsAlive(const scripting::Ref<QuarnEngine::Object>& object);
template<class T>
bool IsAlive(const scripting::Ref<T>& object)
{
    return IsAlive(scripting::Ref<QuarnEngine::Object>(object));
}
// The object's name for log lines; "(none)" for a missing or destroyed object.
std::string NameOrNone(const scripting::Ref<QuarnEngine::Object>& object);
template<class T>
std::string NameOrNone(const scripting::Ref<T>& object)
{
    return NameOrNone(scripting::Ref<QuarnEngine::Object>(object));
}
} // namespace ObjectPool
