// First cut of the allocation entries: plain C heap behind the final signatures, so that the
// allocation router replaces this file without touching any caller.
#include "Runtime/Memory/Allocation.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
size_t RoundAlignment(size_t alignment)
{
    return (((alignment == 0 ? 1 : alignment) - 1) | 15) + 1;
}
}

void* AllocateAlignedWithLabel(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, RoundAlignment(alignment), size == 0 ? 1 : size) != 0)
        return nullptr;
    return p;
}

void* AllocateWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateAlignedWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateAlignedWithLabel(size, alignment, label, options, file, line);
    if (size == 0)
    {
        std::free(ptr);
        return nullptr;
    }
    void* p = AllocateAlignedWithLabel(size, alignment, label, options, file, line);
    if (p == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    std::memcpy(p, ptr, old < size ? old : size);
    std::free(ptr);
    return p;
}

void FreeWithLabel(void* ptr, MemoryLabel) { std::free(ptr); }
void FreeWithLabelRecord(void* ptr, MemoryLabel) noexcept { std::free(ptr); }

void* EngineAlloc(size_t size) { return AllocateWithLabel(size == 0 ? 4 : size, kMemNewDelete, 16, "Overloaded New", 0); }
void* EngineAllocArray(size_t size) { return AllocateWithLabel(size == 0 ? 4 : size, kMemNewDelete, 16, "Overloaded New[]", 0); }
void* EngineAllocNoThrow(size_t size) noexcept { return AllocateWithLabel(size, kMemNewDelete, 16, "Overloaded New", 0); }
void EngineFree(void* ptr) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void EngineFreeArray(void* ptr) noexcept { FreeWithLabel(ptr, kMemNewDelete); }

void InitializeMemoryForThread() {}
void CleanupMemoryForThread() {}
