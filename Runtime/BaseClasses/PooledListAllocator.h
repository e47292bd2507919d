#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

// A list allocator over a storage policy's Storage::Allocate(bytes) and Storage::Free(storage, bytes),
// for the short lists of a class that keeps their storage in pools of its own (a game object's
// components, a transform's children).
template<class T, class Storage>
struct PooledListAllocator
{
    using value_type = T;

    PooledListAllocator() = default;
    template<class U>
    PooledListAllocator(const PooledListAllocator<U, Storage>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(Storage::Allocate(count * sizeof(T)));
    }
    void deallocate(T* storage, size_t count) noexcept { Storage::Free(storage, count * sizeof(T)); }

    template<class U>
    bool operator==(const PooledListAllocator<U, Storage>&) const noexcept
    {
        return true;
    }
};
