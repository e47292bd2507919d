#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/Collections.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::UI
{
namespace indexed_list_detail
{
[[noreturn]] void ThrowEnumerationNotImplemented();
[[noreturn]] void ThrowInsertionNotSupported();
[[noreturn]] void ThrowIndexOutOfRange();

// Elements compare with their own equality and hash code when their type declares them
// (`bool Equals(const Ref<T>&) const` and `int32_t GetHashCode() const`); otherwise by identity.
template<class T>
concept HasOwnEquality = requires(const T& a, const scripting::Ref<T>& b) {
    { a.Equals(b) } -> std::convertible_to<bool>;
    { a.GetHashCode() } -> std::convertible_to<int32_t>;
};

template<class T>
struct ElementHash
{
    size_t operator()(const scripting::Ref<T>& item) const noexcept
    {
        if constexpr (HasOwnEquality<T>)
            return item ? static_cast<size_t>(static_cast<uint32_t>(item->GetHashCode())) : 0;
        else
            return std::hash<scripting::Ref<T>>()(item);
    }
};

template<class T>
struct ElementEqual
{
    bool operator()(const scripting::Ref<T>& a, const scripting::Ref<T>& b) const
    {
        if constexpr (HasOwnEquality<T>)
        {
            if (!a || !b)
                return !a && !b;
            return a->Equals(b);
        }
        else
            return a == b;
    }
};
} // namespace indexed_list_detail

// A list that knows the index of every element it holds: add-if-absent, contains and remove are
// map operations, and removal moves the last element into the gap instead of shifting the list, so
// the order of what remains is not kept. No element is held twice. Callers walk it by index.
// The engine API's list of UI support generics calls this collection an ordered set; the UI
// library's own description, which this collection belongs to, names it as here.
template<class T>
class IndexedList final : public scripting::ScriptObject
{
public:
    using Item = scripting::Ref<T>;
    using Predicate = std::function<bool(const Item&)>;
    // Negative when a goes first, as a script comparison answers.
    using Comparison = std::function<int32_t(const Item&, const Item&)>;

    int32_t Count() const { return static_cast<int32_t>(m_List.size()); }
    bool IsReadOnly() const { return false; }

    // Appends the item unless the list already holds one equal to it.
    void AddUnique(const Item& item)
    {
        if (m_Map.find(item) != m_Map.end())
            return;
        m_List.push_back(item);
        m_Map.emplace(item, Count() - 1);
    }

    // False when the item is not held.
    bool Remove(const Item& item)
    {
        auto found = m_Map.find(item);
        if (found == m_Map.end())
            return false;
        RemoveAt(found->second);
        return true;
    }

    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        m_Map.erase(m_List[static_cast<size_t>(index)]);
        const int32_t last = Count() - 1;
        if (index != last)
        {
            m_List[static_cast<size_t>(index)] = std::move(m_List.back());
            m_Map[m_List[static_cast<size_t>(index)]] = index;
        }
        m_List.pop_back();
    }

    // Removes every item the predicate accepts; the item moved into a gap is tested next.
    void RemoveAll(const Predicate& predicate)
    {
        int32_t i = 0;
        while (i < Count())
        {
            const Item item = m_List[static_cast<size_t>(i)];
            if (predicate(item))
                Remove(item);
            else
                ++i;
        }
    }

    void Sort(const Comparison& comparison)
    {
        std::sort(m_List.begin(), m_List.end(), [&comparison](const Item& a, const Item& b) { return comparison(a, b) < 0; });
        for (int32_t i = 0; i < Count(); ++i)
            m_Map[m_List[static_cast<size_t>(i)]] = i;
    }

    void Clear()
    {
        m_List.clear();
        m_Map.clear();
    }

    bool Contains(const Item& item) const { return m_Map.find(item) != m_Map.end(); }
    int32_t IndexOf(const Item& item) const
    {
        auto found = m_Map.find(item);
        return found == m_Map.end() ? -1 : found->second;
    }

    // Copies the items into the array from index start on.
    void CopyTo(std::vector<Item>& array, int32_t start) const
    {
        if (start < 0)
            indexed_list_detail::ThrowIndexOutOfRange();
        if (array.size() < static_cast<size_t>(start) + m_List.size())
            array.resize(static_cast<size_t>(start) + m_List.size());
        std::copy(m_List.begin(), m_List.end(), array.begin() + start);
    }

    const Item& Get(int32_t index) const
    {
        CheckIndex(index);
        return m_List[static_cast<size_t>(index)];
    }
    const Item& operator[](int32_t index) const { return Get(index); }

    // Replaces the item at index; the old item leaves the map.
    void Set(int32_t index, const Item& item)
    {
        CheckIndex(index);
        m_Map.erase(m_List[static_cast<size_t>(index)]);
        m_List[static_cast<size_t>(index)] = item;
        m_Map[item] = index;
    }

    // Walking the list by enumerator and inserting at a position are not offered: both would break
    // the index map's meaning while a rebuild pass walks the list.
    [[noreturn]] void GetEnumerator() const { indexed_list_detail::ThrowEnumerationNotImplemented(); }
    [[noreturn]] void Insert(int32_t, const Item&) { indexed_list_detail::ThrowInsertionNotSupported(); }

private:
    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= Count())
            indexed_list_detail::ThrowIndexOutOfRange();
    }

    std::vector<Item> m_List;
    std::unordered_map<Item, int32_t, indexed_list_detail::ElementHash<T>, indexed_list_detail::ElementEqual<T>> m_Map;
};
} // namespace QuarnEngine::UI
