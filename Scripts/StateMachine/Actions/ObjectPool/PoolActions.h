/*
 * Declares the state machine actions that work on spawn pools. The fields of each action are
 * listed once in a macro; SCRIPT_DECLARE_FIELDS turns the list into members, and the registration
 * in the .cpp takes the same list, so the two cannot drift apart. RestoreDefaults refills the
 * public fields, Enter does the work, and the two counting actions add Tick for repeats. Results
 * go back to the machine through fields hinted as variables and through named events.
 */
#pragma once
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// State actions over the object pool kit. Each finds its spawn pool by exact name in Dovrim::Pools()
// and keeps it in a private field; an empty name stops the action (what is reported is per action).
namespace Quarn::StateMachine::Actions
{
// Where the editing tools list the pool actions, and the messages they report.
inline constexpr const char* kObjectPoolCategory = "Object Pool";
// Reported by PoolPrefabPoolExists and PoolCreatePrefabPool. The other actions that test for an
// empty name stop without a message.
inline constexpr const char* kPoolEmptyNameMessage = "The pool name is empty.";
// The name is appended directly, so the text has to keep its closing colon and space.
inline constexpr const char* kPoolNotFoundMessage = "No spawn pool is registered under the name: ";
// Used by PoolCreatePrefabPool in place of the message above. It does not carry the name, but that
// action logs the registry's entries just before.
inline constexpr const char* kPoolMissingMessage = "The spawn pool to add the prefab pool to does not exist.";
// Also reported when a prefab was given but is no longer alive, because both cases arrive as null.
inline constexpr const char* kPoolMissingPrefabMessage = "No prefab is given for the prefab pool.";

// Each entry gives access, type, name, initial value and attributes. The initial value is empty
// for references and filled in only for the plain everyFrame flags further down. An entry of
// working state, such as pool, is private and carries no attributes. Every line but the last needs
// its closing backslash, and a line comment inside the list would swallow the entries after it.
#define POOL_PREFAB_POOL_EXISTS_FIELDS(FIELD)                                                                                                \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, prefab, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object to look for among the pool's instances.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, alreadyExistsEvent, , .Attr<FsmTooltipAttribute>("Sent when the object is one of the pool's instances.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, doesNotExistEvent, , .Attr<FsmTooltipAttribute>("Sent when it is not."))                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when the name is empty or names no pool.")) \
    FIELD(private, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// A pure question: it changes nothing in the pool and stores no result, so the machine learns the
// answer only from which of the three events is raised.
class PoolPrefabPoolExists : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolPrefabPoolExists, POOL_PREFAB_POOL_EXISTS_FIELDS);
    ~PoolPrefabPoolExists() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Unlike most of the lists this one has no private pool entry: Enter keeps the pool in a local
// variable and hands it out through storePool.
#define POOL_CREATE_FIELDS(FIELD)                                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the pool. Its object is named with Pool added.")) \
    FIELD(public, scripting::Ref<FsmBool>, dontDestroyOnLoad, , .Attr<FsmTooltipAttribute>("The pool survives scene loads."))            \
    FIELD(public, scripting::Ref<FsmBool>, logMessages, , .Attr<FsmTooltipAttribute>("The pool logs its activity."))                     \
    FIELD(public, scripting::Ref<FsmObject>, storePool, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storePoolObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the pool's group object.")) \
    FIELD(public, scripting::Ref<FsmBool>, alreadyExists, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Not written: use the already-exists event.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, alreadyExistsEvent, , .Attr<FsmTooltipAttribute>("Sent when a pool of the name existed already.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, createdEvent, , .Attr<FsmTooltipAttribute>("Sent when the pool was created."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when no pool could be had."))

// Can be entered again with the same name. The first entry creates the pool; a later one finds it,
// as long as it is still alive, applies the given settings to it again and refills the outputs.
class PoolCreate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolCreate, POOL_CREATE_FIELDS);
    ~PoolCreate() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Enter copies all six settings into the new prefab pool whatever the two switches say, so
// limitAmount is passed on even while limitInstances is false, and cullAbove and cullDelay even
// while cullDespawned is false.
#define POOL_CREATE_PREFAB_POOL_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, prefab, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The prefab to preload.")) \
    FIELD(public, scripting::Ref<FsmInteger>, preloadAmount, , .Attr<FsmTooltipAttribute>("Instances to make in advance."))              \
    FIELD(public, scripting::Ref<FsmBool>, limitInstances, , .Attr<FsmTooltipAttribute>("Cap the number of instances."))                 \
    FIELD(public, scripting::Ref<FsmInteger>, limitAmount, , .Attr<FsmTooltipAttribute>("The cap."))                                     \
    FIELD(public, scripting::Ref<FsmBool>, cullDespawned, , .Attr<FsmTooltipAttribute>("Destroy surplus despawned instances."))          \
    FIELD(public, scripting::Ref<FsmInteger>, cullAbove, , .Attr<FsmTooltipAttribute>("Total spawned plus despawned instances to keep.")) \
    FIELD(public, scripting::Ref<FsmInteger>, cullDelay, , .Attr<FsmTooltipAttribute>("Seconds between culling passes."))                \
    FIELD(public, scripting::Ref<FsmNamedEvent>, successEvent, , .Attr<FsmTooltipAttribute>("Sent when the prefab pool was added."))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, alreadyExistsEvent, , .Attr<FsmTooltipAttribute>("Sent when the prefab is one of the pool's instances.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when the prefab pool could not be added.")) \
    FIELD(public, scripting::Ref<FsmInteger>, preloadedAmount, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the number of instances the new prefab pool holds.")) \
    FIELD(private, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// Needs the spawn pool to be registered beforehand, for example by PoolCreate, as it does not
// create one. An empty name, an unknown pool, a missing prefab and an error while adding all raise
// the same failureEvent; only the logged text tells them apart.
class PoolCreatePrefabPool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolCreatePrefabPool, POOL_CREATE_PREFAB_POOL_FIELDS);
    ~PoolCreatePrefabPool() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The name is the only field. With no event to send, the action cannot tell the machine whether a
// pool of that name was there.
#define POOL_DESTROY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the pool to destroy."))

// Never finishes: a state holding only it does not end by itself.
class PoolDestroy : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolDestroy, POOL_DESTROY_FIELDS);
    ~PoolDestroy() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Deliberately empty: the class and its registration go through the same macros as the other
// actions, and these need a list to expand.
#define POOL_DESTROY_ALL_FIELDS(FIELD)

// Never finishes.
class PoolDestroyAll : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolDestroyAll, POOL_DESTROY_ALL_FIELDS);
    ~PoolDestroyAll() override;
    // The only override besides the destructor, since there are no fields for a RestoreDefaults to
    // refill.
    void Enter() override;
};

// Here group is an output. It is written only when the pool is found, so after a failure it still
// holds whatever it held before.
#define POOL_GET_GROUP_FIELDS(FIELD)                                                                                                        \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, group, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the pool's group object.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when no pool has the name."))         \
    FIELD(private, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// Never finishes.
class PoolGetGroup : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolGetGroup, POOL_GET_GROUP_FIELDS);
    ~PoolGetGroup() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// everyFrame is a plain bool and not an FsmBool, so it is read directly, without a null test, and
// starts out false.
#define POOL_GET_SPAWNED_COUNT_FIELDS(FIELD)                                                                                                \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmInteger>, storeCount, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the number of spawned instances.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when no pool has the name."))         \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                            \
    FIELD(private, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// When the pool is missing storeCount is left alone, not set to 0. A machine that must tell an
// idle pool from an absent one has to listen for failureEvent.
class PoolGetSpawnedCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolGetSpawnedCount, POOL_GET_SPAWNED_COUNT_FIELDS);
    ~PoolGetSpawnedCount() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Shared by Enter and Tick, so a missing pool is treated the same on the first run and on the
    // repeats.
    void Count();
};

// Neither a pool name nor a failure event is needed, because the count comes from the registry
// itself and there is no lookup that could miss.
#define POOL_GET_POOL_COUNT_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<FsmInteger>, storeCount, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the number of registered pools.")) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Counts registered pools, not instances; PoolGetSpawnedCount does the latter for a single pool.
class PoolGetPoolCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolGetPoolCount, POOL_GET_POOL_COUNT_FIELDS);
    ~PoolGetPoolCount() override;
    void RestoreDefaults() override;
    void Enter() override;
    // Stores the count afresh, so pools added or removed since the last call show up in
    // storeCount.
    void Tick() override;
};

// spawnTransform and spawnPosition are combined, not alternatives, and both may be left unset,
// which spawns at the origin without rotation. There is no private pool entry here either, as
// Enter uses a local variable.
#define POOL_SPAWN_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The prefab to spawn.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, spawnTransform, , .Attr<FsmTooltipAttribute>("Spawn at this object's position and rotation.")) \
    FIELD(public, scripting::Ref<FsmVector3>, spawnPosition, , .Attr<FsmTooltipAttribute>("A world position, or an offset from the spawn transform.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the spawned instance.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, successEvent, , .Attr<FsmTooltipAttribute>("Sent when an instance was spawned."))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when the pool gave no instance, for example at its limit."))

// failureEvent stands for one case only: the pool was found but gave no instance. A missing name
// or prefab finishes without it, and an unknown pool name ends in the registry's error.
class PoolSpawn : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolSpawn, POOL_SPAWN_FIELDS);
    ~PoolSpawn() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// gameObject means the instance to return, whereas the field of the same name in PoolSpawn holds
// the prefab. Passing on what PoolSpawn wrote to storeObject is the matching use.
#define POOL_DESPAWN_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<FsmString>, poolName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the spawn pool.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The instance to hand back.")) \
    FIELD(public, scripting::Ref<FsmBool>, reparentToGroup, , .Attr<FsmTooltipAttribute>("Put the instance back under the pool's group first.")) \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmTooltipAttribute>("Seconds to wait before despawning."))                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, failureEvent, , .Attr<FsmTooltipAttribute>("Sent when no pool has the name."))         \
    FIELD(private, scripting::Ref<ObjectPool::SpawnPool>, pool, )

// Has no success event: the machine is told of an unknown pool name through failureEvent, and
// otherwise only sees the action finish.
class PoolDespawn : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PoolDespawn, POOL_DESPAWN_FIELDS);
    ~PoolDespawn() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
