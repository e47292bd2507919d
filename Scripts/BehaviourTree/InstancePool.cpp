/*
 * Keeps returned objects in one queue for each class and hands them out again before making new
 * ones. Slots already taken stay at the front of the vector, with head marking the first live one,
 * until the queue empties or a return finds the vector full.
 */
#include "Scripts/BehaviourTree/InstancePool.h"

#include <unordered_map>
#include <vector>

#include "Scripts/BehaviourTree/TaskReflection.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Spares of one class, first given back first taken: a vector read from head that keeps its storage,
// so that a warm pool takes and gives back without allocating.
struct PoolQueue
{
    std::vector<scripting::Ref<scripting::ScriptObject>> items;
    // Items before head have been moved out; head does not pass items.size(), so Count cannot drop
    // below zero.
    size_t head = 0;

    size_t Count() const { return items.size() - head; }
};
using PoolSpares = std::unordered_map<const scripting::ScriptClass*, PoolQueue>;

PoolSpares& Spares()
{
    static PoolSpares s_Spares;
    return s_Spares;
}
} // namespace

scripting::Ref<scripting::ScriptObject> InstancePool::TakeObject(const scripting::ScriptClass* cls)
{
    auto spares = Spares().find(cls);
    if (spares != Spares().end() && spares->second.Count() > 0)
    {
        PoolQueue& queue = spares->second;
        scripting::Ref<scripting::ScriptObject> spare = std::move(queue.items[queue.head++]);
        // Clearing keeps the storage, so the next return starts at slot 0 without allocating.
        if (queue.head == queue.items.size())
        {
            queue.items.clear();
            queue.head = 0;
        }
        return spare;
    }
    return scripting::Ref<scripting::ScriptObject>(TaskReflection::CreateInstance(cls, cls).GetObject());
}

void InstancePool::ReturnObject(const scripting::ScriptClass* cls, scripting::ScriptObject* instance)
{
    if (instance == nullptr)
        return;
    PoolQueue& queue = Spares()[cls];
    // Drops the taken slots instead of growing. With capacity 4, four items and head 3, one spare
    // moves to the front and the new one follows it.
    if (queue.head > 0 && queue.items.size() == queue.items.capacity())
    {
        queue.items.erase(queue.items.begin(), queue.items.begin() + static_cast<std::ptrdiff_t>(queue.head));
        queue.head = 0;
    }
    queue.items.emplace_back(instance);
}

int32_t InstancePool::CountSpares(const scripting::ScriptClass* cls)
{
    auto spares = Spares().find(cls);
    return spares != Spares().end() ? static_cast<int32_t>(spares->second.Count()) : 0;
}

void InstancePool::Clear()
{
    Spares().clear();
}
} // namespace Quarn::BehaviourTree
