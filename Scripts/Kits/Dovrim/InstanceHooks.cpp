/*
 * Creates and destroys pooled objects through replaceable hooks. Each call looks at its static
 * hook first and falls back to the engine when that is null, so a hook installed or cleared at run
 * time takes effect from the next call.
 */
#include "Scripts/Kits/Dovrim/InstanceHooks.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"

namespace ObjectPool
{
scripting::Ref<InstantiateHook> InstanceHooks::instantiateHook;
scripting::Ref<DestroyHook> InstanceHooks::destroyHook;

scripting::Ref<QuarnEngine::GameObject> InstanceHooks::Instantiate(const scripting::Ref<QuarnEngine::GameObject>& prefab, QuarnEngine::Vector3 position,
                                                                   QuarnEngine::Quaternion rotation)
{
    // The hook replaces the engine call completely: its result is returned unchecked, null
    // included.
    if (instantiateHook)
        return instantiateHook->Invoke(prefab, position, rotation);
    scripting::Ref<QuarnEngine::Object> copy = QuarnEngine::Object::Instantiate(scripting::Ref<QuarnEngine::Object>(prefab), position, rotation);
    // The engine hands back a plain Object; the cast gives null when the copy is of another kind.
    return scripting::Ref<QuarnEngine::GameObject>(dynamic_cast<QuarnEngine::GameObject*>(copy.Get()));
}

void InstanceHooks::Destroy(const scripting::Ref<QuarnEngine::GameObject>& instance)
{
    if (destroyHook)
    {
        destroyHook->Invoke(instance);
        // Without this return the engine would also destroy an instance the hook may have kept for
        // reuse.
        return;
    }
    QuarnEngine::Object::Destroy(scripting::Ref<QuarnEngine::Object>(instance), 0.0f);
}
} // namespace ObjectPool

SCRIPT_REGISTER_CLASS(ObjectPool::InstanceHooks, ObjectPool::kObjectPoolLibrary.assembly, ObjectPool::kObjectPoolLibrary.nameSpace, "InstanceHooks")
{
    c.Method<&ObjectPool::InstanceHooks::Instantiate>("Instantiate");
    c.Method<&ObjectPool::InstanceHooks::Destroy>("Destroy");
}
