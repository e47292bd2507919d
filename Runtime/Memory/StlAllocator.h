#pragma once
#include <cstddef>
#include <new>

#include "Runtime/Memory/Allocation.h"

// A standard-library allocator that puts a container's memory under a memory label:
// std::vector<int, stl_allocator<int, kMemPhysics2D>>.
template<class T, MemoryLabel Label = kMemSTL>
class stl_allocator
{
public:
    using value_type = T;
    template<class U>
    struct rebind
    {
        using other = stl_allocator<U, Label>;
    };

    stl_allocator() noexcept = default;
    template<class U>
    stl_allocator(const stl_allocator<U, Label>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* p = AllocateAlignedWithLabel(count * sizeof(T), alignof(T), Label, kAllocateOptionNone, "", __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabelRecord(p, Label); }

    template<class U>
    bool operator==(const stl_allocator<U, Label>&) const noexcept { return true; }
    template<class U>
    bool operator!=(const stl_allocator<U, Label>&) const noexcept { return false; }
};
