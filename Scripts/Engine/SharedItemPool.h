#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// One pool of items per item type T, shared by every user of that type. Items are taken and given
// back at the end of the pool, so a Get without a test shifts nothing. Main thread only.
template<class T>
class SharedItemPool final
{
public:
    using ItemCallback = scripting::Delegate<void(scripting::Ref<T>)>;
    using MatchTest = scripting::Delegate<bool(scripting::Ref<T>)>;

    SharedItemPool() = delete;

    // The last released item (or, with a test, the last item that passes it), taken out of the
    // pool; null when there is none. onGet is called with the item.
    static scripting::Ref<T> Get(const scripting::Ref<MatchTest>& match, const scripting::Ref<ItemCallback>& onGet)
    {
        std::vector<scripting::Ref<T>>& items = Items();
        int32_t index = static_cast<int32_t>(items.size()) - 1;
        if (match)
        {
            while (index >= 0 && !match->Invoke(items[static_cast<size_t>(index)]))
                --index;
        }
        if (index < 0)
            return nullptr;
        scripting::Ref<T> item = std::move(items[static_cast<size_t>(index)]);
        items.erase(items.begin() + index);
        if (onGet)
            onGet->Invoke(item);
        return item;
    }
    static scripting::Ref<T> Get() { return Get(nullptr, nullptr); }
    static scripting::Ref<T> Get(const scripting::Ref<ItemCallback>& onGet) { return Get(nullptr, onGet); }
    static scripting::Ref<T> Get(const scripting::Ref<MatchTest>& match) { return Get(match, nullptr); }

    // Puts the item back after calling onRelease with it. A null item is ignored. Nothing checks
    // for an item the pool already holds: released twice, it is held twice.
    static void Release(const scripting::Ref<T>& item, const scripting::Ref<ItemCallback>& onRelease)
    {
        if (!item)
            return;
        if (onRelease)
            onRelease->Invoke(item);
        Items().push_back(item);
    }
    static void Release(const scripting::Ref<T>& item) { Release(item, nullptr); }

    // Items held at present.
    static int32_t Count() { return static_cast<int32_t>(Items().size()); }

private:
    static std::vector<scripting::Ref<T>>& Items()
    {
        static std::vector<scripting::Ref<T>> s_Items;
        return s_Items;
    }
};
} // namespace QuarnEngine
