#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::UI
{
namespace instance_pool_detail
{
// Logs that an instance was released into a pool that already holds it as free.
void ReportDoubleRelease();
} // namespace instance_pool_detail

// A free list of reusable instances of T. Get hands out a free instance, or a new one made with T's
// parameterless constructor; Release takes it back. The optional actions run on every instance
// handed out and taken back. Main thread only.
//
// Every free instance is marked, so releasing one that is already free is refused wherever it sits
// in the free stack: a second copy would later be handed to two users at once. The engine API's list
// of UI support generics calls this an element pool and pushes the duplicate all the same; the UI
// library's own description, which this pool belongs to, names it as here and forbids the copy.
template<class T>
class InstancePool final : public scripting::ScriptObject
{
public:
    using Action = scripting::Delegate<void(scripting::Ref<T>)>;

    InstancePool() = default;
    InstancePool(scripting::Ref<Action> onGet, scripting::Ref<Action> onRelease)
        : m_OnGet(std::move(onGet)), m_OnRelease(std::move(onRelease))
    {
    }

    // Instances made by this pool so far.
    int32_t countAll() const { return m_CountAll; }
    int32_t countActive() const { return m_CountAll - countInactive(); }
    int32_t countInactive() const { return static_cast<int32_t>(m_Free.size()); }

    scripting::Ref<T> Get()
    {
        scripting::Ref<T> instance;
        if (m_Free.empty())
        {
            instance = scripting::Ref<T>(new T());
            ++m_CountAll;
        }
        else
        {
            instance = std::move(m_Free.back());
            m_Free.pop_back();
            m_IsFree.erase(instance.Get());
        }
        if (m_OnGet)
            m_OnGet->Invoke(instance);
        return instance;
    }

    void Release(const scripting::Ref<T>& instance)
    {
        if (m_IsFree.count(instance.Get()) != 0)
        {
            instance_pool_detail::ReportDoubleRelease();
            return;
        }
        if (m_OnRelease)
            m_OnRelease->Invoke(instance);
        m_IsFree.insert(instance.Get());
        m_Free.push_back(instance);
    }

private:
    scripting::Ref<Action> m_OnGet;
    scripting::Ref<Action> m_OnRelease;
    std::vector<scripting::Ref<T>> m_Free;
    std::unordered_set<const T*> m_IsFree;
    int32_t m_CountAll = 0;
};
} // namespace QuarnEngine::UI
