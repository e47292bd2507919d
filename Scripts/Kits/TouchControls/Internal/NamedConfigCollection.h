#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"

namespace Ruskel2
{
class InputRig;
}

namespace Ruskel2::Internal
{
// A rig's ordered list of named elements (switches, axes, virtual joysticks, key bindings), looked up
// by exact name through an index the caller keeps: a right index costs one comparison, a wrong or
// stale one falls back to a search from the start and is repaired. Null elements (from stored data)
// never match.
template<class T>
class NamedConfigCollection
{
public:
    // The capacity is a hint only.
    NamedConfigCollection(InputRig* owner, int32_t capacity) : rig(owner), list(scripting::List<scripting::Ref<T>>::New())
    {
        (void)capacity;
    }

    scripting::Ref<T> Get(const std::string& name, int32_t& cachedId) const
    {
        const int32_t count = list->Count();
        if (cachedId >= 0 && cachedId < count)
        {
            const scripting::Ref<T>& cached = (*list)[cachedId];
            if (cached && cached->name == name)
                return cached;
        }
        const int32_t index = IndexOf(name);
        if (index < 0)
            return nullptr;
        cachedId = index;
        return (*list)[index];
    }

    scripting::Ref<T> Find(const std::string& name) const
    {
        const int32_t index = IndexOf(name);
        return index < 0 ? nullptr : (*list)[index];
    }

    // The index of the first element with the name, or -1.
    int32_t IndexOf(const std::string& name) const
    {
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            const scripting::Ref<T>& element = (*list)[i];
            if (element && element->name == name)
                return i;
        }
        return -1;
    }

    void ResetAll()
    {
        for (int32_t i = 0; i < list->Count(); ++i)
            if (scripting::Ref<T> element = (*list)[i])
                element->Reset();
    }

    void UpdateAll(InputRig* owner)
    {
        for (int32_t i = 0; i < list->Count(); ++i)
            if (scripting::Ref<T> element = (*list)[i])
                element->Update(owner);
    }

    InputRig* rig = nullptr;
    scripting::Ref<scripting::List<scripting::Ref<T>>> list;
};
} // namespace Ruskel2::Internal
