/*
 * Logs what object pools do, through three independent components. One adds static functions to
 * the global instance hooks and to the hook of one named pool, and these functions do the cloning
 * or destroying as well as the logging. Another registers a callback for the creation of a named
 * pool, and the last receives spawn and despawn messages on its own object. They share the small
 * helpers at the top, which throw on a missing object or pool before anything is logged.
 */
#include "Scripts/Game/PoolLoggers.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Kits/Dovrim/Internal/DovrimTexts.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using QuarnEngine::GameObject;
using QuarnEngine::Object;
using scripting::Ref;

namespace
{
void PoolLoggerLine(const std::string& text) { QuarnEngine::Debug::Internal_Log(0, text, nullptr); }

// The name is read first: a missing prefab fails here, before anything is logged or made.
Ref<GameObject> PoolLoggerClone(const char* prefix, const Ref<GameObject>& prefab, QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation)
{
    if (!prefab)
        throw System::NullReferenceException();
    // The line names the prefab, not the copy, which does not exist yet: a prefab Marker gives
    // "Instantiated by the global hook: Marker."
    PoolLoggerLine(prefix + prefab->get_name() + Texts::kHookSuffix);
    // Instantiate returns a plain Object, so the result is narrowed to the GameObject that a hook
    // has to return; a copy of another type would give an empty reference.
    const Ref<Object> clone = Object::Instantiate(Ref<Object>(prefab), position, rotation);
    return Ref<GameObject>(dynamic_cast<GameObject*>(clone.Get()));
}

// The pool's name is read: a notice without its pool fails, logging nothing.
const std::string& PoolLoggerPoolName(const Ref<ObjectPool::SpawnPool>& pool)
{
    if (!pool)
        throw System::NullReferenceException();
    // The reference points into the pool itself, so callers use it at once and do not keep it.
    return pool->poolName;
}

void PoolLoggerNotice(const char* format, QuarnEngine::Component& component, const Ref<ObjectPool::SpawnPool>& pool)
{
    // The braces are evaluated from left to right: the object's name fills {0}, then the pool's
    // name fills {1}. A null pool throws here, before the line is formatted. The count passed
    // below must stay equal to the length of this array.
    const scripting::Value arguments[] = {scripting::Value(component.get_gameObject()->get_name()), scripting::Value(PoolLoggerPoolName(pool))};
    PoolLoggerLine(scripting::FormatComposite(format, arguments, 2));
}
} // namespace

LoggingInstanceHooks::~LoggingInstanceHooks() = default;
PoolCreatedLogger::~PoolCreatedLogger() = default;
PoolNoticeLogger::~PoolNoticeLogger() = default;

Ref<GameObject> LoggingInstanceHooks::InstantiateLogged(const Ref<GameObject>& prefab, QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation)
{
    return PoolLoggerClone(Texts::kGlobalInstantiatePrefix, prefab, position, rotation);
}

// Differs from InstantiateLogged only in its prefix, which lets the log show whether the global
// hook or the pool's own made a copy.
Ref<GameObject> LoggingInstanceHooks::InstantiateLoggedForPool(const Ref<GameObject>& prefab, QuarnEngine::Vector3 position,
                                                               QuarnEngine::Quaternion rotation)
{
    return PoolLoggerClone(Texts::kPoolInstantiatePrefix, prefab, position, rotation);
}

// Replaces the destroying as well as reporting it: the hook has to call Destroy itself, and it
// reads the name before doing so.
void LoggingInstanceHooks::DestroyLogged(const Ref<GameObject>& instance)
{
    if (!instance)
        throw System::NullReferenceException();
    PoolLoggerLine(Texts::kGlobalDestroyPrefix + instance->get_name() + Texts::kHookSuffix);
    Object::Destroy(Ref<Object>(instance), 0.0f);
}

// The hooks stay installed for the rest of the run, after the component too: they use nothing of it.
void LoggingInstanceHooks::Awake()
{
    // Combine adds to the hooks already installed, where a plain assignment would drop those set
    // by other code.
    ObjectPool::InstanceHooks::instantiateHook = ObjectPool::InstantiateHook::Combine(
        ObjectPool::InstanceHooks::instantiateHook, ObjectPool::InstantiateHook::FromFunction(&InstantiateLogged));
    ObjectPool::InstanceHooks::destroyHook =
        ObjectPool::DestroyHook::Combine(ObjectPool::InstanceHooks::destroyHook, ObjectPool::DestroyHook::FromFunction(&DestroyLogged));
}

// Runs after Awake, so the global hooks are in place before the pool is looked up. The pool must
// be registered under its name by this time.
void LoggingInstanceHooks::Start()
{
    // An unregistered name raises the registry's KeyNotFoundException: no pool hook is set, and the
    // global hooks of awake stay.
    const Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Get(Texts::kLoggedPoolName);
    // Only instantiating gets a hook of the pool's own; destroying is logged through the global
    // hook alone.
    pool->instantiateHook =
        ObjectPool::InstantiateHook::Combine(pool->instantiateHook, ObjectPool::InstantiateHook::FromFunction(&InstantiateLoggedForPool));
}

void PoolCreatedLogger::Start()
{
    // The callback is registered for a name and no pool is fetched here, unlike in
    // LoggingInstanceHooks::Start. The function is static, so the callback holds no reference to
    // this component.
    ObjectPool::Dovrim::Pools()->AddCreatedCallback(Texts::kCreatedPoolName, ObjectPool::PoolCreatedCallback::FromFunction(&OnPoolCreated));
}

void PoolCreatedLogger::OnPoolCreated(const Ref<ObjectPool::SpawnPool>& pool)
{
    PoolLoggerLine(Texts::kPoolCreatedPrefix + PoolLoggerPoolName(pool));
}

// Called by message name, as registered at the end, and logs the object this component sits on
// together with the pool that was passed in.
void PoolNoticeLogger::Spawned(Ref<ObjectPool::SpawnPool> pool)
{
    PoolLoggerNotice(Texts::kSpawnNoticeFormat, *this, pool);
}

void PoolNoticeLogger::Despawned(Ref<ObjectPool::SpawnPool> pool)
{
    PoolLoggerNotice(Texts::kDespawnNoticeFormat, *this, pool);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::LoggingInstanceHooks, FsmStoredNames::kGameScriptsLibrary, "LoggingInstanceHooks", LOGGING_INSTANCE_HOOKS_FIELDS)
{
    using Quarn::Game::LoggingInstanceHooks;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&LoggingInstanceHooks::Awake>("Awake");
    c.Method<&LoggingInstanceHooks::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PoolCreatedLogger, FsmStoredNames::kGameScriptsLibrary, "PoolCreatedLogger", POOL_CREATED_LOGGER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::PoolCreatedLogger::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PoolNoticeLogger, FsmStoredNames::kGameScriptsLibrary, "PoolNoticeLogger", POOL_NOTICE_LOGGER_FIELDS)
{
    using Quarn::Game::PoolNoticeLogger;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The names come from the pool kit's own constants, not from literals, so the registration
    // follows the kit if its message names change.
    c.Method<&PoolNoticeLogger::Spawned>(ObjectPool::Texts::kSpawnedMessage);
    c.Method<&PoolNoticeLogger::Despawned>(ObjectPool::Texts::kDespawnedMessage);
}
