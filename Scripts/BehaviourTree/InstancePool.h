#pragma once
#include "Platform/ScriptRuntime/TypeOf.h"

namespace Quarn::BehaviourTree
{
// Spare helper objects (lists, maps, records) the loaders and the behaviour manager take and give
// back instead of allocating anew. An instance comes back as it was given: the taker clears it.
// Main thread. The engine API's account of the tree helpers calls this pool TreeObjectPool, its take
// Take<T> and the maker it falls back on TreeTaskUtility::CreateInstance; the behaviour-tree runtime,
// which owns the pool, names them InstancePool, TakeInstance and TaskReflection::CreateInstance.
class InstancePool
{
public:
    // A spare of the class (the one given back first), else a new one.
    template<class T>
    static scripting::Ref<T> TakeInstance()
    {
        return scripting::Ref<T>(static_cast<T*>(TakeObject(scripting::ClassOf<T>()).Get()));
    }
    // Null is ignored.
    template<class T>
    static void ReturnInstance(const scripting::Ref<T>& instance)
    {
        if (instance != nullptr)
            ReturnObject(scripting::ClassOf<T>(), instance.Get());
    }

    static scripting::Ref<scripting::ScriptObject> TakeObject(const scripting::ScriptClass* cls);
    static void ReturnObject(const scripting::ScriptClass* cls, scripting::ScriptObject* instance);
    // How many spares of the class wait in the pool.
    static int32_t CountSpares(const scripting::ScriptClass* cls);
    // Drops every spare.
    static void Clear();
};
} // namespace Quarn::BehaviourTree
