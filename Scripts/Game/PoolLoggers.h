#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Dovrim/InstanceHooks.h"

namespace ObjectPool
{
class SpawnPool;
}

// Components that write what the object pool does to the engine log, at level 0 without context.
namespace Quarn::Game
{
#define LOGGING_INSTANCE_HOOKS_FIELDS(FIELD)

// Replaces the pools' instantiate and destroy, for every pool at awake and for the logged pool on
// its own at start, by versions that log each call and then clone or destroy as the engine does.
// Hooks already installed stay and run first. The hooks use nothing of the component and stay
// installed for the rest of the run, also once the component is gone.
class LoggingInstanceHooks final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(LoggingInstanceHooks, LOGGING_INSTANCE_HOOKS_FIELDS);
    LoggingInstanceHooks() = default;
    ~LoggingInstanceHooks() override;

    void Awake();
    void Start();

    static scripting::Ref<QuarnEngine::GameObject> InstantiateLogged(const scripting::Ref<QuarnEngine::GameObject>& prefab,
                                                                     QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
    static void DestroyLogged(const scripting::Ref<QuarnEngine::GameObject>& instance);
    static scripting::Ref<QuarnEngine::GameObject> InstantiateLoggedForPool(const scripting::Ref<QuarnEngine::GameObject>& prefab,
                                                                            QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
};

#define POOL_CREATED_LOGGER_FIELDS(FIELD)

// Logs the name of every pool of the logged name created after it started. The callback uses
// nothing of the component and stays installed after it.
class PoolCreatedLogger final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PoolCreatedLogger, POOL_CREATED_LOGGER_FIELDS);
    PoolCreatedLogger() = default;
    ~PoolCreatedLogger() override;

    void Start();
    static void OnPoolCreated(const scripting::Ref<ObjectPool::SpawnPool>& pool);
};

#define POOL_NOTICE_LOGGER_FIELDS(FIELD)

// On a pooled prefab: logs each spawn and despawn notice its instance receives, with the object's
// and the pool's names.
class PoolNoticeLogger final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PoolNoticeLogger, POOL_NOTICE_LOGGER_FIELDS);
    PoolNoticeLogger() = default;
    ~PoolNoticeLogger() override;

    void Spawned(scripting::Ref<ObjectPool::SpawnPool> pool);
    void Despawned(scripting::Ref<ObjectPool::SpawnPool> pool);
};
} // namespace Quarn::Game
