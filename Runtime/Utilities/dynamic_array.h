/*
 * Stores elements in one contiguous block and constructs and destroys them by hand, so slots from
 * size to capacity are raw memory. Additions check for room and for ownership before they write,
 * and reach reallocate when either is lacking; that is where a borrowed buffer is exchanged for
 * owned storage. Any reallocation invalidates pointers, references and iterators into the array.
 * The label travels with the storage, because the block is freed under it.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Memory/Allocation.h"

// The engine's growable array: data, memory label, size and capacity. The capacity's top bit marks
// storage the array does not own (a caller's buffer given with assign_external); such storage is
// never freed, and the first growth copies it into owned storage. Capacity doubles (from 1) when full.
template<class T>
class dynamic_array
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = size_t;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    dynamic_array(size_t count, const T& value, MemoryLabel label = kMemDynamicArray) : m_Label(label) { resize_initialized(count, value); }
    dynamic_array(std::initializer_list<T> values, MemoryLabel label = kMemDynamicArray) : m_Label(label)
    {
        reserve(values.size());
        for (const T& v : values)
            push_back(v);
    }
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    // The members' defaults make this array empty before the swap, so the source is left empty,
    // without storage and with the default label.
    dynamic_array(dynamic_array&& other) noexcept { swap(other); }
    ~dynamic_array()
    {
        // Elements go before the block: destroy_range needs both the data pointer and the
        // ownership bit, which release_storage resets.
        clear();
        release_storage();
    }

    dynamic_array& operator=(const dynamic_array& other)
    {
        // Assigning to itself would clear the source elements before copying them.
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            release_storage();
            // This array holds nothing by now, so the source ends up empty, but with this array's
            // former label.
            swap(other);
        }
        return *this;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kExternalBit; }
    bool owns_data() const { return (m_Capacity & kExternalBit) == 0; }
    MemoryLabel get_memory_label() const { return m_Label; }
    // Only while the array holds no storage of its own.
    void set_memory_label(MemoryLabel label) { m_Label = label; }

    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    void reserve(size_t count)
    {
        // Grows to exactly the count asked for, without doubling. A borrowed buffer is replaced
        // even when it is large enough, since new elements must not be written into it.
        if (count > capacity() || (!owns_data() && count > 0))
            reallocate(count > capacity() ? count : capacity());
    }

    void push_back(const T& value)
    {
        if (m_Size == capacity() || !owns_data())
        {
            // Growing frees or leaves the old block, so the copy has to be made first.
            T copy(value); // value may live in this array
            grow();
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
            new (m_Data + m_Size) T(value);
        ++m_Size;
    }

    template<class... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size == capacity() || !owns_data())
            grow();
        T* slot = new (m_Data + m_Size) T(std::forward<Args>(args)...);
        ++m_Size;
        return *slot;
    }

    // The array must not be empty: the size would wrap around.
    void pop_back() { m_Data[--m_Size].~T(); }

    void resize_initialized(size_t count, const T& value = T())
    {
        if (count < m_Size)
            destroy_range(count, m_Size);
        else if (count > m_Size)
        {
            // Growing by one in a loop through here reallocates on each step, because reserve does
            // not double.
            reserve(count);
            for (size_t i = m_Size; i < count; ++i)
                new (m_Data + i) T(value);
        }
        m_Size = count;
    }

    // New elements of trivial types are left unset; others are default-constructed.
    void resize_uninitialized(size_t count)
    {
        if (count < m_Size)
            destroy_range(count, m_Size);
        else if (count > m_Size)
        {
            reserve(count);
            if constexpr (!std::is_trivially_default_constructible_v<T>)
                for (size_t i = m_Size; i < count; ++i)
                    new (m_Data + i) T();
        }
        m_Size = count;
    }
    void resize(size_t count) { resize_initialized(count); }

    template<class It>
    void assign(It first, It last)
    {
        // The source range must lie outside this array, as its elements are destroyed before the
        // copy. The iterators must support subtraction.
        clear();
        reserve(static_cast<size_t>(last - first));
        for (; first != last; ++first)
            new (m_Data + m_Size++) T(*first);
    }

    // Refers to a caller's buffer without owning it; it must outlive the array or its next growth.
    void assign_external(T* begin, T* end)
    {
        clear();
        release_storage();
        m_Data = begin;
        m_Size = static_cast<size_t>(end - begin);
        // Setting the bit with capacity equal to size makes the next addition move to owned
        // storage. Even an empty range is marked as borrowed.
        m_Capacity = m_Size | kExternalBit;
    }

    iterator insert(iterator at, const T& value)
    {
        // The position is kept as an index because growth below may move the block and invalidate
        // the iterator.
        const size_t index = static_cast<size_t>(at - m_Data);
        // The value may be an element of this array, which growth would free.
        T copy(value);
        emplace_back(std::move(copy));
        // The new element starts at the end and is swapped down into place: X put at index 1 of A
        // B C goes A B C X, A B X C, A X B C.
        for (size_t i = m_Size - 1; i > index; --i)
            std::swap(m_Data[i], m_Data[i - 1]);
        return m_Data + index;
    }

    iterator erase(iterator at) { return erase(at, at + 1); }
    iterator erase(iterator first, iterator last)
    {
        const size_t from = static_cast<size_t>(first - m_Data);
        const size_t count = static_cast<size_t>(last - first);
        // Moves the tail down over the gap, then destroys the leftover slots at the end. Erasing B
        // from A B C D gives A C D D, and the last D is destroyed. The order of the rest is kept.
        for (size_t i = from; i + count < m_Size; ++i)
            m_Data[i] = std::move(m_Data[i + count]);
        destroy_range(m_Size - count, m_Size);
        m_Size -= count;
        return m_Data + from;
    }

    void clear()
    {
        destroy_range(0, m_Size);
        m_Size = 0;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        // The label must go with the data, or each block would later be freed under the other's
        // label.
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    // Sharing a word with the capacity is why m_Capacity is read through capacity() and
    // owns_data() and not directly.
    static constexpr size_t kExternalBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    void grow()
    {
        const size_t current = capacity();
        // A full array of 4 goes to 8. A borrowed buffer that is no longer full, after a clear for
        // example, keeps its capacity when it becomes owned.
        reallocate(current == 0 ? 1 : (m_Size == current ? current * 2 : current));
    }

    // The count must be at least the current size, since all present elements are carried over;
    // the size itself does not change.
    void reallocate(size_t count)
    {
        T* fresh = static_cast<T*>(AllocateWithLabel(count * sizeof(T), m_Label, alignof(T) < 16 ? 16 : alignof(T), "", __LINE__));
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            // An array without storage has a null data pointer, which memcpy must not be given.
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(fresh), m_Data, m_Size * sizeof(T));
        }
        else if (!owns_data())
        {
            // The caller's elements stay as they are: copy them.
            for (size_t i = 0; i < m_Size; ++i)
                new (fresh + i) T(m_Data[i]);
        }
        else
        {
            for (size_t i = 0; i < m_Size; ++i)
            {
                new (fresh + i) T(std::move(m_Data[i]));
                // A moved-from object still needs its destructor before its block is freed.
                m_Data[i].~T();
            }
        }
        release_storage();
        m_Data = fresh;
        m_Capacity = count;
    }

    void destroy_range(size_t from, size_t to)
    {
        // Elements of a caller's buffer belong to the caller.
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (size_t i = from; i < to && owns_data(); ++i)
                m_Data[i].~T();
    }

    void release_storage()
    {
        // Leaves m_Size alone: callers either clear first or, like reallocate, install a new block
        // holding the same elements. The zero capacity also removes the borrowed mark.
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label = kMemDynamicArray;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
