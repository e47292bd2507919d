#include "Scripts/BehaviourTree/InstancePool.h"

#include <deque>
#include <unordered_map>

#include "Scripts/BehaviourTree/TaskReflection.h"

namespace Quarn::BehaviourTree
{
namespace
{
using PoolSpares = std::unordered_map<const scripting::ScriptClass*, std::deque<scripting::Ref<scripting::ScriptObject>>>;

PoolSpares& Spares()
{
    static PoolSpares s_Spares;
    return s_Spares;
}
} // namespace

scripting::Ref<scripting::ScriptObject> InstancePool::TakeObject(const scripting::ScriptClass* cls)
{
    auto spares = Spares().find(cls);
    if (spares != Spares().end() && !spares->second.empty())
    {
        scripting::Ref<scripting::ScriptObject> spare = std::move(spares->second.front());
        spares->second.pop_front();
        return spare;
    }
    return scripting::Ref<scripting::ScriptObject>(TaskReflection::CreateInstance(cls, cls).GetObject());
}

void InstancePool::ReturnObject(const scripting::ScriptClass* cls, scripting::ScriptObject* instance)
{
    if (instance != nullptr)
        Spares()[cls].emplace_back(instance);
}

int32_t InstancePool::CountSpares(const scripting::ScriptClass* cls)
{
    auto spares = Spares().find(cls);
    return spares != Spares().end() ? static_cast<int32_t>(spares->second.size()) : 0;
}

void InstancePool::Clear()
{
    Spares().clear();
}
} // namespace Quarn::BehaviourTree
