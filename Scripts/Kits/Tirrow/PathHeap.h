#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"

namespace Tirrow
{
// The search's open set: a binary heap in a fixed array. Items carry their own slot (heapIndex) and
// order themselves (CompareTo, positive = comes first); only strict comparisons move items, so items
// of equal priority never swap. The heap does not own its items.
template<class T>
class PathHeap
{
public:
    explicit PathHeap(int32_t capacity) : m_Items(static_cast<size_t>(capacity > 0 ? capacity : 0), nullptr) {}

    int32_t Count() const { return m_Count; }

    void Add(T* item)
    {
        if (m_Count >= static_cast<int32_t>(m_Items.size()))
            throw System::IndexOutOfRangeException();
        item->heapIndex = m_Count;
        m_Items[static_cast<size_t>(m_Count)] = item;
        SiftUp(item);
        ++m_Count;
    }
    T* RemoveFirst()
    {
        if (m_Count <= 0)
            throw System::IndexOutOfRangeException();
        T* first = m_Items[0];
        --m_Count;
        m_Items[0] = m_Items[static_cast<size_t>(m_Count)];
        m_Items[0]->heapIndex = 0;
        SiftDown(m_Items[0]);
        return first;
    }
    // The slot test is bounded by the count: an item whose heapIndex was left over from another
    // search (or another heap) is not in this one.
    bool Contains(const T* item) const
    {
        return item->heapIndex >= 0 && item->heapIndex < m_Count && m_Items[static_cast<size_t>(item->heapIndex)] == item;
    }
    // After the item's priority rose.
    void UpdateItem(T* item) { SiftUp(item); }

private:
    void SiftUp(T* item)
    {
        for (;;)
        {
            T* parent = m_Items[static_cast<size_t>((item->heapIndex - 1) / 2)];
            if (item->CompareTo(*parent) > 0)
                Swap(item, parent);
            else
                return;
        }
    }
    void SiftDown(T* item)
    {
        for (;;)
        {
            const int32_t left = item->heapIndex * 2 + 1;
            const int32_t right = left + 1;
            if (left >= m_Count)
                return;
            T* candidate = m_Items[static_cast<size_t>(left)];
            if (right < m_Count && candidate->CompareTo(*m_Items[static_cast<size_t>(right)]) < 0)
                candidate = m_Items[static_cast<size_t>(right)];
            if (item->CompareTo(*candidate) < 0)
                Swap(item, candidate);
            else
                return;
        }
    }
    void Swap(T* a, T* b)
    {
        m_Items[static_cast<size_t>(a->heapIndex)] = b;
        m_Items[static_cast<size_t>(b->heapIndex)] = a;
        std::swap(a->heapIndex, b->heapIndex);
    }

    std::vector<T*> m_Items;
    int32_t m_Count = 0;
};
} // namespace Tirrow
