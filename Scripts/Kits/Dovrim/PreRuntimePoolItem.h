#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace ObjectPool
{
#define PRE_RUNTIME_POOL_ITEM_FIELDS(FIELD)           \
    FIELD(public, std::string, poolName, )           \
    FIELD(public, std::string, sourcePrefabName, )   \
    FIELD(public, bool, startDespawned, true)        \
    FIELD(public, bool, keepParent, false)

// On an object placed in a scene at design time: when the scene starts (after every wake, so the
// scene's spawn pools are registered) it hands its own object to the named pool, which files it
// under the named prefab's prefab pool as if the pool had made it.
// Menu: "Oskel/Dovrim/Pre-Runtime Pool Item".
class PreRuntimePoolItem final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PreRuntimePoolItem, PRE_RUNTIME_POOL_ITEM_FIELDS);
    static constexpr const char* kComponentMenuPath = "Oskel/Dovrim/Pre-Runtime Pool Item";

    PreRuntimePoolItem() = default;
    ~PreRuntimePoolItem() override;

    void Start();
};
} // namespace ObjectPool
