#pragma once
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace ObjectPool
{
class SpawnPool;

// Replacements for the engine's instantiate and destroy of pooled objects. Several targets may be
// combined: all are called in order, and for instantiation the last one's result counts.
using InstantiateHook = scripting::Delegate<scripting::Ref<QuarnEngine::GameObject>(scripting::Ref<QuarnEngine::GameObject>,
                                                                                     QuarnEngine::Vector3, QuarnEngine::Quaternion)>;
using DestroyHook = scripting::Delegate<void(scripting::Ref<QuarnEngine::GameObject>)>;
// Told of each pool that has just registered under a name.
using PoolCreatedCallback = scripting::Delegate<void(scripting::Ref<SpawnPool>)>;

// The hooks for every pool that has none of its own. Game code installs them; the kit never removes
// them. Null means no target.
class InstanceHooks final : public scripting::ScriptObject
{
public:
    static scripting::Ref<InstantiateHook> instantiateHook;
    static scripting::Ref<DestroyHook> destroyHook;

    // The hook's result when it has a target, else an engine copy of the prefab placed there (none
    // when the copy is not a game object).
    static scripting::Ref<QuarnEngine::GameObject> Instantiate(const scripting::Ref<QuarnEngine::GameObject>& prefab, QuarnEngine::Vector3 position,
                                                               QuarnEngine::Quaternion rotation);
    // The hook when it has a target, else the engine's destroy with no delay (later in the frame).
    static void Destroy(const scripting::Ref<QuarnEngine::GameObject>& instance);
};
} // namespace ObjectPool
