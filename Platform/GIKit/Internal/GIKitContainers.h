/*
 * Gives std::map, std::set and std::vector storage from GeoAlloc and GeoFree, so that their nodes
 * and arrays are kit blocks too.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Platform/GIKit/GeoCore.h"

// Standard containers whose storage comes from the kit allocator.
namespace Enlighten
{
namespace Internal
{
template<class T>
struct GeoStlAllocator
{
    using value_type = T;
    GeoStlAllocator() = default;
    // Containers use this to rebind the allocator to their own node type; there is no state to
    // carry over.
    template<class U>
    GeoStlAllocator(const GeoStlAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        void* memory = Geo::GeoAlloc(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, "GeoStl");
        // Containers expect an exception, not null, when storage runs out.
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) { Geo::GeoFree(pointer, "GeoStl"); }
    // All instances are equal, so containers can free and take over each other's storage.
    template<class U>
    bool operator==(const GeoStlAllocator<U>&) const
    {
        return true;
    }
};

template<class K, class V>
using GeoMap = std::map<K, V, std::less<K>, GeoStlAllocator<std::pair<const K, V>>>;
template<class K>
using GeoSet = std::set<K, std::less<K>, GeoStlAllocator<K>>;
template<class T>
using GeoVector = std::vector<T, GeoStlAllocator<T>>;
} // namespace Internal
} // namespace Enlighten
