#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace PelLevelManager
{
// A growable array whose storage is handed to the engine as it is: the first `count` elements of
// `array` are valid. The storage doubles when it fills, up to 1,048,576 elements.
template<class T>
class PelBuffer
{
public:
    static constexpr int32_t kDefaultCapacity = 32;
    static constexpr int32_t kMaximumCapacity = 1048576;

    explicit PelBuffer(int32_t capacity = kDefaultCapacity) : m_Array(scripting::Array<T>::New(capacity)) {}

    const scripting::Ref<scripting::Array<T>>& array() const { return m_Array; }
#if !PEL_BAR_KIT_INSTANCE
    // The count stays unless the new storage is shorter: the panel library's buffer keeps its count
    // within its storage, which the shared helpers' list, keeping the count as it is, would break.
    void set_array(const scripting::Ref<scripting::Array<T>>& storage)
    {
        m_Array = storage;
        m_Count = std::min(m_Count, storage ? storage->Length() : 0);
    }
#endif
    int32_t count() const { return m_Count; }

    void Add(const T& item)
    {
        EnsureCapacity(m_Count + 1);
        if (m_Count >= m_Array->Length())
            throw System::IndexOutOfRangeException("The buffer cannot grow beyond " + std::to_string(kMaximumCapacity) + " elements");
        (*m_Array)[m_Count++] = item;
    }
    T& operator[](int32_t index)
    {
        if (index < 0)
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
        if (index >= m_Count)
            throw System::IndexOutOfRangeException("Index " + std::to_string(index) + " is past the buffer's " + std::to_string(m_Count) + " elements");
        return (*m_Array)[index];
    }
    void Clear() { m_Count = 0; }
    // Cuts the storage to exactly the valid elements (the engine takes arrays of their full length).
    void Trim()
    {
        if (m_Count != m_Array->Length())
            Resize(m_Count);
    }
    void EnsureCapacity(int32_t n)
    {
        if (m_Array->Length() < n)
            Resize(static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(n), kMaximumCapacity)));
    }
#if !PEL_BAR_KIT_INSTANCE
    int32_t IndexOf(const T& item) const
    {
        for (int32_t i = 0; i < m_Count; ++i)
            if ((*m_Array)[i] == item)
                return i;
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) != -1; }
    bool Remove(const T& item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        (void)(*this)[index];
        for (int32_t i = index + 1; i < m_Count; ++i)
            (*m_Array)[i - 1] = (*m_Array)[i];
        --m_Count;
    }
#endif

private:
    void Resize(int32_t length)
    {
        auto storage = scripting::Array<T>::New(length);
        const int32_t kept = std::min(m_Count, length);
        for (int32_t i = 0; i < kept; ++i)
            (*storage)[i] = (*m_Array)[i];
        m_Array = storage;
    }

    scripting::Ref<scripting::Array<T>> m_Array;
    int32_t m_Count = 0;
};

// Items kept for reuse, each available or taken. Releasing an item twice logs an error and changes
// nothing; releasing one never added fails with an index error.
template<class T>
class PelReusePool
{
public:
    explicit PelReusePool(int32_t capacity = 32) { m_Entries.reserve(static_cast<size_t>(capacity)); }

    void Add(const T& item) { m_Entries.push_back({true, item}); }
    bool CanTake() const
    {
        for (const Entry& entry : m_Entries)
            if (entry.available)
                return true;
        return false;
    }
    T Take()
    {
        for (Entry& entry : m_Entries)
            if (entry.available)
            {
                entry.available = false;
                return entry.item;
            }
        return T();
    }
    void Release(const T& item);
    int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }

private:
    struct Entry
    {
        bool available;
        T item;
    };
    std::vector<Entry> m_Entries;
};

namespace detail
{
void ReportDoubleRelease();
}

template<class T>
void PelReusePool<T>::Release(const T& item)
{
    for (Entry& entry : m_Entries)
        if (entry.item == item)
        {
            if (entry.available)
                detail::ReportDoubleRelease();
            else
                entry.available = true;
            return;
        }
    throw System::ArgumentOutOfRangeException("item", "The item was never added to the pool");
}
} // namespace PelLevelManager
