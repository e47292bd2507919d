#pragma once
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/UI/InstancePool.h"

namespace QuarnEngine::UI
{
// Pools of temporary lists, one per element type, so that component queries allocate no list once
// the pool has warmed up. Every Get is paired with a Release in the same operation, early returns
// included; a released list goes back empty.
template<class T>
class TempListPool final
{
public:
    using ListType = scripting::List<T>;

    TempListPool() = delete;

    static scripting::Ref<ListType> Get() { return Pool().Get(); }
    static void Release(const scripting::Ref<ListType>& list) { Pool().Release(list); }

    // The pool itself, for its counts.
    static InstancePool<ListType>& Pool()
    {
        static scripting::Ref<InstancePool<ListType>> s_Pool(new InstancePool<ListType>(
            nullptr, InstancePool<ListType>::Action::FromFunction([](scripting::Ref<ListType> list) { list->Clear(); })));
        return *s_Pool;
    }
};
} // namespace QuarnEngine::UI
