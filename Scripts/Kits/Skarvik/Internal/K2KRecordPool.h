#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Skarvik
{
// The pool of the kit's per-pixel records (island and split pixels): take gives the record returned
// last, return appends. Splits hand back tens of thousands of these at a time, so returning checks
// nothing; the owner clears a record's list before handing its records back, and no record is ever
// in the pool twice. Main thread only.
template<class T>
class K2KRecordPool final
{
public:
    K2KRecordPool() = delete;

    // Null when the pool is empty.
    static scripting::Ref<T> Take()
    {
        std::vector<scripting::Ref<T>>& items = Items();
        if (items.empty())
            return nullptr;
        scripting::Ref<T> item = std::move(items.back());
        items.pop_back();
        return item;
    }
    static void Return(scripting::Ref<T> item)
    {
        if (item)
            Items().push_back(std::move(item));
    }
    static int32_t Count() { return static_cast<int32_t>(Items().size()); }

private:
    static std::vector<scripting::Ref<T>>& Items()
    {
        static std::vector<scripting::Ref<T>> s_Items;
        return s_Items;
    }
};
} // namespace Skarvik
