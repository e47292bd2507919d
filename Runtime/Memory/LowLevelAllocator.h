#pragma once
#include <cstddef>
#include <cstdlib>

// The C heap, which the built-in allocators use for their own memory.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return std::malloc(size); }
    static void* Realloc(void* p, size_t size) { return std::realloc(p, size); }
    static void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
    static void Free(void* p) { std::free(p); }
};
