// Pool setup, lookups, counts, destruction, spawning and despawning through the pool registry.
#include "Scripts/StateMachine/Actions/ObjectPool/PoolActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using ObjectPool::Dovrim;
using ObjectPool::SpawnPool;

// The named pool into the action's field; false (with the field cleared) when none has the name.
bool LookUpPool(const std::string& name, scripting::Ref<SpawnPool>& pool)
{
    // TryGet writes through the reference, so an action that passes its pool field gets a fresh
    // answer at each call and does not lean on a pool found earlier.
    return Dovrim::Pools()->TryGet(name, pool);
}

// Folds three cases into null: no variable, a variable holding nothing, and an object that is no
// longer alive. Callers therefore need a single test before they use the result.
scripting::Ref<QuarnEngine::GameObject> ObjectOf(const scripting::Ref<FsmGameObject>& variable)
{
    const scripting::Ref<QuarnEngine::GameObject> object = variable ? variable->ReadValue() : nullptr;
    return ObjectPool::IsAlive(object) ? object : nullptr;
}

// Goes straight to the engine's log, with null as the context object, instead of through the
// action's own WriteWarning and WriteError.
void EngineLog(int32_t level, const std::string& text)
{
    QuarnEngine::Debug::Internal_Log(level, text, nullptr);
}

// Warns with the name added to the message, then raises the given event. It does not finish the
// action: callers that are meant to end call MarkFinished themselves, while PoolGetGroup stays
// unfinished. For the name Foes the text ends in "under the name: Foes".
void ReportNoSuchPool(FsmAction& action, const std::string& name, FsmNamedEvent* failureEvent)
{
    action.WriteWarning(kPoolNotFoundMessage + name);
    RaiseInMachine(action, failureEvent);
}
} // namespace

// Defaulted here and not in the class body, so the code that releases the fields is generated in
// this translation unit.
PoolPrefabPoolExists::~PoolPrefabPoolExists() = default;

// Clears the public fields only. The private pool field can stay as it is, because Enter looks the
// pool up again before using it.
void PoolPrefabPoolExists::RestoreDefaults()
{
    poolName = nullptr;
    prefab = nullptr;
    alreadyExistsEvent = nullptr;
    doesNotExistEvent = nullptr;
    failureEvent = nullptr;
}

// All outcomes meet at the one MarkFinished at the end, so a new branch must not return early
// without finishing the action itself.
void PoolPrefabPoolExists::Enter()
{
    const std::string name = TextOf(poolName);
    if (name.empty())
    {
        WriteWarning(kPoolEmptyNameMessage);
        RaiseInMachine(*this, failureEvent.Get());
    }
    else if (LookUpPool(name, pool))
    {
        // Each answer has its own event: falling back to the does-not-exist event when no exists event
        // is set would tell the machine that an instance the pool holds does not exist.
        if (pool->GetPrefab(ObjectOf(prefab)))
            RaiseInMachine(*this, alreadyExistsEvent.Get());
        else
            RaiseInMachine(*this, doesNotExistEvent.Get());
    }
    else
    {
        ReportNoSuchPool(*this, name, failureEvent.Get());
    }
    MarkFinished();
}

PoolCreate::~PoolCreate() = default;

void PoolCreate::RestoreDefaults()
{
    poolName = nullptr;
    dontDestroyOnLoad = FsmBool::FromBool(false);
    logMessages = FsmBool::FromBool(false);
    storePool = nullptr;
    storePoolObject = nullptr;
    alreadyExists = nullptr;
    alreadyExistsEvent = nullptr;
    createdEvent = nullptr;
    failureEvent = nullptr;
}

// Finds the pool or creates it, then applies the settings and fills the outputs the same way in
// both cases. An empty name finishes the action without an event.
void PoolCreate::Enter()
{
    const std::string name = TextOf(poolName);
    if (name.empty())
    {
        MarkFinished();
        return;
    }
    scripting::Ref<SpawnPool> pool;
    // Remembered because it decides twice: whether Create is called, so that a registered name is
    // not created again, and which event is raised at the end.
    const bool found = LookUpPool(name, pool);
    if (!found)
        pool = Dovrim::Pools()->Create(name);
    // Covers both ways of ending without a usable pool: the registry returned one that is no
    // longer alive, or Create gave none.
    if (!ObjectPool::IsAlive(pool))
    {
        RaiseInMachine(*this, failureEvent.Get());
        MarkFinished();
        return;
    }
    // The outputs are stored before any event is raised, so a state reached through that event can
    // already read them.
    Store(storePool, scripting::Ref<QuarnEngine::Object>(pool));
    // Applied only when given. For a pool that was found, an ungiven switch leaves the pool's
    // present setting alone; a given false turns it off.
    if (IsGiven(dontDestroyOnLoad.Get()))
        pool->set_surviveSceneLoad(dontDestroyOnLoad->ReadValue());
    if (IsGiven(logMessages.Get()))
        pool->logActivity = logMessages->ReadValue();
    Store(storePoolObject, pool->get_group()->get_gameObject());
    // A found pool raises alreadyExistsEvent only when that event is set. Otherwise createdEvent
    // is raised for it too, so a machine that sets just createdEvent moves on in both cases.
    if (found && !FsmNamedEvent::IsNullOrEmpty(alreadyExistsEvent.Get()))
        RaiseInMachine(*this, alreadyExistsEvent.Get());
    else
        RaiseInMachine(*this, createdEvent.Get());
    MarkFinished();
}

PoolCreatePrefabPool::~PoolCreatePrefabPool() = default;

void PoolCreatePrefabPool::RestoreDefaults()
{
    poolName = nullptr;
    prefab = nullptr;
    // These defaults (5, 20, 10, 1 and the two false switches) appear again as the ValueOr
    // fallbacks in Enter. Change both together, or a field left unset will behave differently from
    // one at its default.
    preloadAmount = FsmInteger::FromInt(5);
    limitInstances = FsmBool::FromBool(false);
    limitAmount = FsmInteger::FromInt(20);
    cullDespawned = FsmBool::FromBool(false);
    cullAbove = FsmInteger::FromInt(10);
    cullDelay = FsmInteger::FromInt(1);
    successEvent = nullptr;
    alreadyExistsEvent = nullptr;
    failureEvent = nullptr;
    preloadedAmount = FsmInteger::FromInt(0);
}

// Checks in order the name, the spawn pool, the prefab and whether the pool already knows the
// prefab, and only then adds the prefab pool. Each early exit raises its event, finishes and
// returns, so nothing further down runs with a missing piece.
void PoolCreatePrefabPool::Enter()
{
    const std::string name = TextOf(poolName);
    if (name.empty())
    {
        EngineLog(2, kPoolEmptyNameMessage);
        RaiseInMachine(*this, failureEvent.Get());
        MarkFinished();
        return;
    }
    // Lists the whole registry at each entry, one log line for each pool. It comes before the
    // lookup, so when the lookup fails the log already shows which names were there.
    for (const auto& entry : Dovrim::Pools()->Entries())
        EngineLog(0, "Pool registry entry: " + entry.key + " -> " + ObjectPool::NameOrNone(entry.value));
    if (!LookUpPool(name, pool))
    {
        WriteError(kPoolMissingMessage);
        RaiseInMachine(*this, failureEvent.Get());
        MarkFinished();
        return;
    }
    const scripting::Ref<QuarnEngine::GameObject> prefabObject = ObjectOf(prefab);
    if (!prefabObject)
    {
        WriteWarning(kPoolMissingPrefabMessage);
        RaiseInMachine(*this, failureEvent.Get());
        MarkFinished();
        return;
    }
    const scripting::Ref<QuarnEngine::Transform> prefabTransform = prefabObject->get_transform();
    scripting::Ref<ObjectPool::PrefabPool> prefabPool = scripting::MakeRef<ObjectPool::PrefabPool>(prefabTransform);
    // Ends here only when alreadyExistsEvent is set. Without it a known prefab goes on to
    // CreatePrefabPool, and the outcome is whatever that call gives: success, or an error that
    // lands in the catch below.
    if (pool->GetPrefab(prefabTransform) && !FsmNamedEvent::IsNullOrEmpty(alreadyExistsEvent.Get()))
    {
        RaiseInMachine(*this, alreadyExistsEvent.Get());
        MarkFinished();
        return;
    }
    // The settings have to be complete before prefabPool is handed to CreatePrefabPool. An amount
    // of 8 with the other fields unset, for example, gives 8 preloaded, no culling and no limit.
    prefabPool->preloadAmount = ValueOr(preloadAmount, 5);
    prefabPool->cullingEnabled = ValueOr(cullDespawned, false);
    prefabPool->cullAbove = ValueOr(cullAbove, 10);
    prefabPool->cullWaitSeconds = ValueOr(cullDelay, 1);
    prefabPool->limitInstances = ValueOr(limitInstances, false);
    prefabPool->limitAmount = ValueOr(limitAmount, 20);
    try
    {
        // A System::Exception from here becomes a log line and failureEvent, so the machine can
        // react to it. Exceptions of other types are not caught.
        pool->CreatePrefabPool(prefabPool);
    }
    catch (const System::Exception& error)
    {
        EngineLog(1, error.GetMessage());
        RaiseInMachine(*this, failureEvent.Get());
        MarkFinished();
        return;
    }
    // The spawn pool's count of spawned instances: preloaded instances wait despawned, so they are not
    // in it.
    Store(preloadedAmount, pool->get_Count());
    RaiseInMachine(*this, successEvent.Get());
    MarkFinished();
}

PoolDestroy::~PoolDestroy() = default;

void PoolDestroy::RestoreDefaults() { poolName = nullptr; }

void PoolDestroy::Enter()
{
    // There is no lookup, message or event here: whatever TextOf yields goes straight to the
    // registry.
    Dovrim::Pools()->Destroy(TextOf(poolName));
}

PoolDestroyAll::~PoolDestroyAll() = default;

void PoolDestroyAll::Enter()
{
    Dovrim::Pools()->DestroyAll();
}

PoolGetGroup::~PoolGetGroup() = default;

void PoolGetGroup::RestoreDefaults()
{
    poolName = nullptr;
    group = nullptr;
    failureEvent = nullptr;
}

void PoolGetGroup::Enter()
{
    const std::string name = TextOf(poolName);
    // An empty name leaves group as it was and raises nothing.
    if (name.empty())
        return;
    if (LookUpPool(name, pool))
        Store(group, pool->get_group()->get_gameObject());
    else
        ReportNoSuchPool(*this, name, failureEvent.Get());
}

PoolGetSpawnedCount::~PoolGetSpawnedCount() = default;

void PoolGetSpawnedCount::RestoreDefaults()
{
    poolName = nullptr;
    storeCount = nullptr;
    failureEvent = nullptr;
    everyFrame = false;
}

// Does the work for both Enter and Tick. The pool is looked up at each call, so one created or
// destroyed between frames is noticed. While the name is unknown, each call warns and raises
// failureEvent again, and storeCount keeps its last value.
void PoolGetSpawnedCount::Count()
{
    const std::string name = TextOf(poolName);
    if (name.empty())
        return;
    if (LookUpPool(name, pool))
        Store(storeCount, pool->get_Count());
    else
        ReportNoSuchPool(*this, name, failureEvent.Get());
}

void PoolGetSpawnedCount::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Count(); });
}

// Does not test everyFrame itself; it counts whenever it is called.
void PoolGetSpawnedCount::Tick()
{
    Count();
}

PoolGetPoolCount::~PoolGetPoolCount() = default;

void PoolGetPoolCount::RestoreDefaults()
{
    storeCount = nullptr;
    everyFrame = false;
}

void PoolGetPoolCount::Enter()
{
    // Enter and Tick store the same count in separate statements, so a change to one has to be
    // made in the other.
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Store(storeCount, Dovrim::Pools()->get_Count()); });
}

void PoolGetPoolCount::Tick()
{
    Store(storeCount, Dovrim::Pools()->get_Count());
}

PoolSpawn::~PoolSpawn() = default;

void PoolSpawn::RestoreDefaults()
{
    poolName = nullptr;
    gameObject = nullptr;
    spawnTransform = nullptr;
    spawnPosition = nullptr;
    storeObject = nullptr;
    successEvent = nullptr;
    failureEvent = nullptr;
}

void PoolSpawn::Enter()
{
    const std::string name = TextOf(poolName);
    const scripting::Ref<QuarnEngine::GameObject> prefabObject = ObjectOf(gameObject);
    // Both inputs are tested before the registry is asked. When either is missing the action
    // finishes without raising an event.
    if (name.empty() || !prefabObject)
    {
        MarkFinished();
        return;
    }
    // The starting point when spawnTransform gives no living object: the world origin, unrotated.
    QuarnEngine::Vector3 position = QuarnEngine::Vector3::get_zero();
    QuarnEngine::Quaternion rotation = QuarnEngine::Quaternion::get_identity();
    if (const scripting::Ref<QuarnEngine::GameObject> at = ObjectOf(spawnTransform))
    {
        position = at->get_transform()->get_position();
        rotation = at->get_transform()->get_rotation();
    }
    // Added in either case, which is what makes spawnPosition an offset with a spawn transform and
    // a world position without one. An object at (10, 0, 5) and a spawnPosition of (0, 2, 0) give
    // (10, 2, 5); without the object the result is (0, 2, 0). The offset follows the world axes,
    // as the object's rotation is not applied to it.
    position = position + ValueOr(spawnPosition, QuarnEngine::Vector3::get_zero());
    // By-name access: an unknown pool raises the registry's missing-name error, naming the pool.
    const scripting::Ref<SpawnPool> pool = Dovrim::Pools()->Get(name);
    const scripting::Ref<QuarnEngine::Transform> instance = pool->Spawn(prefabObject->get_transform(), position, rotation);
    // An empty result means the pool handed out nothing. storeObject then keeps its earlier value
    // and failureEvent is raised.
    if (instance)
    {
        EngineLog(0, "Spawned " + instance->get_name());
        Store(storeObject, instance->get_gameObject());
        RaiseInMachine(*this, successEvent.Get());
    }
    else
    {
        RaiseInMachine(*this, failureEvent.Get());
    }
    MarkFinished();
}

PoolDespawn::~PoolDespawn() = default;

void PoolDespawn::RestoreDefaults()
{
    poolName = nullptr;
    gameObject = nullptr;
    reparentToGroup = FsmBool::FromBool(false);
    delay = FsmFloat::FromFloat(0.0f);
}

void PoolDespawn::Enter()
{
    const std::string name = TextOf(poolName);
    const scripting::Ref<QuarnEngine::GameObject> instanceObject = ObjectOf(gameObject);
    if (name.empty() || !instanceObject)
    {
        MarkFinished();
        return;
    }
    if (LookUpPool(name, pool))
    {
        const scripting::Ref<QuarnEngine::Transform> instance = instanceObject->get_transform();
        // Happens at once even when a delay is set: with a delay of 3 the instance changes parent
        // now and is despawned three seconds later.
        if (ValueOr(reparentToGroup, false))
            instance->set_parentInternal(pool->get_group());
        const float seconds = ValueOr(delay, 0.0f);
        // Zero and negative delays take the immediate call, so the timed overload only receives
        // positive times.
        if (seconds > 0.0f)
            pool->Despawn(instance, seconds);
        else
            pool->Despawn(instance);
    }
    else
    {
        ReportNoSuchPool(*this, name, failureEvent.Get());
    }
    // Reached right after the call, so with a delay the action is finished while the instance is
    // still waiting to be despawned.
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Registers one action under its own class name, through #Type, so renaming a class also changes
// the name it is registered by. The FIELDS argument must be the list the class was declared with.
#define OBJECT_POOL_REGISTER_ACTION(Type, FIELDS, tooltip)                                                                \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<FsmAction>();                                                                                              \
        c.ClassAttr<FsmCategoryAttribute>(Actions::kObjectPoolCategory);                                                  \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                        \
    }
OBJECT_POOL_REGISTER_ACTION(PoolPrefabPoolExists, POOL_PREFAB_POOL_EXISTS_FIELDS, "Checks whether an object is one of a spawn pool's instances.")
OBJECT_POOL_REGISTER_ACTION(PoolCreate, POOL_CREATE_FIELDS, "Creates a spawn pool, or finds the one of that name.")
OBJECT_POOL_REGISTER_ACTION(PoolCreatePrefabPool, POOL_CREATE_PREFAB_POOL_FIELDS, "Adds a prefab pool to a spawn pool and preloads its instances.")
OBJECT_POOL_REGISTER_ACTION(PoolDestroy, POOL_DESTROY_FIELDS, "Destroys a spawn pool and every instance it holds.")
OBJECT_POOL_REGISTER_ACTION(PoolDestroyAll, POOL_DESTROY_ALL_FIELDS, "Destroys every spawn pool.")
OBJECT_POOL_REGISTER_ACTION(PoolGetGroup, POOL_GET_GROUP_FIELDS, "Gets the group object of a spawn pool.")
OBJECT_POOL_REGISTER_ACTION(PoolGetSpawnedCount, POOL_GET_SPAWNED_COUNT_FIELDS, "Gets the number of instances a spawn pool has handed out.")
OBJECT_POOL_REGISTER_ACTION(PoolGetPoolCount, POOL_GET_POOL_COUNT_FIELDS, "Gets the number of registered spawn pools.")
OBJECT_POOL_REGISTER_ACTION(PoolSpawn, POOL_SPAWN_FIELDS, "Spawns an instance of a prefab from a spawn pool instead of creating it.")
OBJECT_POOL_REGISTER_ACTION(PoolDespawn, POOL_DESPAWN_FIELDS, "Hands an instance back to its spawn pool instead of destroying it.")
#undef OBJECT_POOL_REGISTER_ACTION
