// The allocation entries of the engine and the program's global new and delete, all through the
// allocation router. With the malloc switch (the QUARN_MALLOC_ONLY build option, or the environment
// variable QUARN_MALLOC_ONLY=1 at start) every entry goes to the plain C heap instead, so that
// sanitizers and heap debuggers see each block; the build option also leaves new and delete alone.
#include "Runtime/Memory/Allocation.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <unistd.h>

#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"

namespace
{
#if defined(QUARN_MALLOC_ONLY) && QUARN_MALLOC_ONLY
constexpr bool kMallocOnlyBuild = true;
#else
constexpr bool kMallocOnlyBuild = false;
#endif

// -1 until the environment has been read (on the first allocation, possibly before main).
std::atomic<int> g_MallocOnly{-1};

__attribute__((noinline)) int ReadMallocOnlySwitch()
{
    const char* value = std::getenv("QUARN_MALLOC_ONLY");
    int mode = value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0 ? 1 : 0;
    g_MallocOnly.store(mode, std::memory_order_relaxed);
    return mode;
}

inline bool MallocOnly()
{
    if (kMallocOnlyBuild)
        return true;
    int mode = g_MallocOnly.load(std::memory_order_relaxed);
    if (mode < 0)
        mode = ReadMallocOnlySwitch();
    return mode == 1;
}

thread_local size_t t_LastFailedNewSize = 0;
// The innermost label watch of the thread; null nearly always, so the entries pay one load.
thread_local AllocationLabelWatch* t_AllocationLabelWatch = nullptr;

// The router never moves once made: every entry below reads it from here, without a call.
std::atomic<AllocationRouter*> g_AllocationEntryRouter{nullptr};

inline AllocationRouter& Router()
{
    AllocationRouter* router = g_AllocationEntryRouter.load(std::memory_order_acquire);
    if (router == nullptr)
    {
        router = &GetAllocationRouter();
        g_AllocationEntryRouter.store(router, std::memory_order_release);
    }
    return *router;
}

// The new/delete allocator when global new and delete may go straight to it: the router is active
// and serves them (the malloc switch off).
inline IphoneNewLabelAllocator* DirectNewDelete()
{
    if (MallocOnly())
        return nullptr;
    AllocationRouter* router = g_AllocationEntryRouter.load(std::memory_order_acquire);
    return router != nullptr ? router->GetNewDeleteAllocator() : nullptr;
}

// As the router allocates under "NewDelete": the router raises the alignment to 16, and a failure
// takes the router's path, which reports it.
inline void* NewWithLabel(size_t size, const char* file)
{
    if (IphoneNewLabelAllocator* direct = DirectNewDelete())
        if (void* p = direct->Allocate(size, 16))
            return p;
    return AllocateAlignedWithLabel(size, 16, kMemNewDelete, kAllocateOptionNone, file, 0);
}

inline void DeleteWithLabel(void* ptr) noexcept
{
    if (ptr == nullptr)
        return;
    if (IphoneNewLabelAllocator* direct = DirectNewDelete())
        if (direct->DeallocateIfOwned(ptr))
            return;
    FreeWithLabelRecord(ptr, kMemNewDelete);
}

size_t MallocAlignment(size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if ((alignment & (alignment - 1)) != 0)
        alignment = size_t(1) << (64 - __builtin_clzll(static_cast<unsigned long long>(alignment)));
    return ((alignment - 1) | 15) + 1;
}

void* MallocAllocate(size_t size, size_t alignment)
{
    void* p = nullptr;
    if (posix_memalign(&p, MallocAlignment(alignment), size == 0 ? 1 : size) != 0)
        return nullptr;
    return p;
}

void* MallocReallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return MallocAllocate(size, alignment);
    if (size == 0)
    {
        std::free(ptr);
        return nullptr;
    }
    // The C heap aligns to 16 on its own; larger alignments need a fresh aligned block.
    if (MallocAlignment(alignment) <= alignof(std::max_align_t))
        return std::realloc(ptr, size);
    void* p = MallocAllocate(size, alignment);
    if (p == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    std::memcpy(p, ptr, old < size ? old : size);
    std::free(ptr);
    return p;
}
}

bool IsMallocOnlyMode() { return MallocOnly(); }

AllocationLabelWatch::AllocationLabelWatch() : m_Outer(t_AllocationLabelWatch) { t_AllocationLabelWatch = this; }
AllocationLabelWatch::~AllocationLabelWatch() { t_AllocationLabelWatch = m_Outer; }
AllocationLabelWatch* AllocationLabelWatch::Current() { return t_AllocationLabelWatch; }

void ExitWithLine(char* line, size_t capacity, int length)
{
    if (length < 0)
        length = 0;
    if (capacity != 0 && static_cast<size_t>(length) >= capacity)
    {
        length = static_cast<int>(capacity) - 1;
        line[length - 1] = '\n';
    }
    std::fflush(stdout);
    for (int written = 0; written < length;)
    {
        const ssize_t n = write(STDERR_FILENO, line + written, static_cast<size_t>(length - written));
        if (n <= 0)
            break;
        written += static_cast<int>(n);
    }
    _exit(1);
}

void ExitForMissingMemory(const char* what, size_t size)
{
    // A stack buffer: there is no memory to be had for anything else.
    char line[256];
    const int length = size != 0
                           ? std::snprintf(line, sizeof(line), "Out of memory: %s asked for %zu bytes and got none; the program ends.\n", what, size)
                           : std::snprintf(line, sizeof(line), "Out of memory: %s asked for memory and got none; the program ends.\n", what);
    ExitWithLine(line, sizeof(line), length);
}

void ThrowOutOfMemory(size_t size)
{
    t_LastFailedNewSize = size;
    throw std::bad_alloc();
}

size_t LastFailedNewSize() { return t_LastFailedNewSize; }

namespace
{
inline void* AllocateAlignedUnwatched(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (MallocOnly())
        return MallocAllocate(size, alignment);
    AllocationRouter& router = Router();
    // The common request goes straight to its label's allocator, as the router would send it; a
    // failure takes the router's path, which reports it unless the options say it may fail.
    if (size != 0 && alignment <= 16)
        if (BaseAllocator* direct = router.GetDirectAllocator(label))
            if (void* p = direct->Allocate(size, 16))
                return p;
    return router.Allocate(size, alignment, label, options, file, line);
}
} // namespace

void* AllocateAlignedWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    void* p = AllocateAlignedUnwatched(size, alignment, label, options, file, line);
    if (AllocationLabelWatch* watch = t_AllocationLabelWatch)
        watch->NoteAllocation(p, size, label);
    return p;
}

void* AllocateWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    void* p = AllocateAlignedWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
    // The caller builds at what comes back: without the memory there is nothing to go on with.
    if (p == nullptr)
        ExitForMissingMemory("the engine", size);
    return p;
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    // The old address as a number the compiler does not follow: once the block has moved it names freed
    // memory, which the watch only compares with the addresses it keeps.
    const volatile uintptr_t old = reinterpret_cast<uintptr_t>(ptr);
    void* p = MallocOnly() ? MallocReallocate(ptr, size, alignment) : Router().Reallocate(ptr, size, alignment, label, options, file, line);
    if (AllocationLabelWatch* watch = t_AllocationLabelWatch; watch != nullptr && reinterpret_cast<uintptr_t>(p) != old)
    {
        // A block that moved (or was freed by a size of 0) left its old place.
        watch->NoteFree(reinterpret_cast<const void*>(old), label);
        watch->NoteAllocation(p, size, label);
    }
    return p;
}

void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (AllocationLabelWatch* watch = t_AllocationLabelWatch)
        watch->NoteFree(ptr, label);
    if (MallocOnly())
    {
        std::free(ptr);
        return;
    }
    AllocationRouter& router = Router();
    if (BaseAllocator* direct = router.GetDirectAllocator(label))
    {
        // As the router frees: the label's allocator when it owns the block, else the block's owner.
        if (!direct->DeallocateIfOwned(ptr))
            router.FreeByOwner(ptr);
        return;
    }
    router.Deallocate(ptr, label);
}

void FreeWithLabelRecord(void* ptr, MemoryLabel label) noexcept
{
    try
    {
        FreeWithLabel(ptr, label);
    }
    catch (...)
    {
        // A report raised while freeing must not escape an unwinding path.
    }
}

void* EngineAlloc(size_t size) { return NewWithLabel(size == 0 ? 4 : size, "Overloaded New"); }
void* EngineAllocArray(size_t size) { return NewWithLabel(size == 0 ? 4 : size, "Overloaded New[]"); }

void* EngineAllocNoThrow(size_t size) noexcept
{
    try
    {
        return AllocateAlignedWithLabel(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
    }
    catch (...)
    {
        return nullptr;
    }
}

void EngineFree(void* ptr) noexcept { DeleteWithLabel(ptr); }
void EngineFreeArray(void* ptr) noexcept { DeleteWithLabel(ptr); }

void InitializeMemoryForThread() { GetAllocationRouter().InitializeForThread(0); }
void CleanupMemoryForThread() { GetAllocationRouter().CleanupForThread(); }

#if !(defined(QUARN_MALLOC_ONLY) && QUARN_MALLOC_ONLY)
// The global new and delete of the whole program, label "NewDelete". A failed new throws, as the
// language requires; the router has reported the failure by then. They are weak, so that a program
// of its own may still replace them all (a benchmark that counts every new does).
namespace
{
// The sized delete: the size the block was allocated with spares the allocator asking the system
// heap for it.
inline void DeleteSizedWithLabel(void* ptr, size_t size) noexcept
{
    if (ptr == nullptr)
        return;
    if (IphoneNewLabelAllocator* direct = DirectNewDelete())
        if (direct->DeallocateSizedIfOwned(ptr, size == 0 ? 4 : size))
            return;
    FreeWithLabelRecord(ptr, kMemNewDelete);
}

void* AlignedNew(size_t size, std::align_val_t alignment, const char* file)
{
    if (MallocOnly())
        return MallocAllocate(size == 0 ? 4 : size, static_cast<size_t>(alignment));
    return Router().Allocate(size == 0 ? 4 : size, static_cast<size_t>(alignment), kMemNewDelete, kAllocateOptionNone, file, 0);
}
}

__attribute__((weak)) void* operator new(size_t size)
{
    void* p = EngineAlloc(size);
    if (p == nullptr)
        ThrowOutOfMemory(size);
    return p;
}

__attribute__((weak)) void* operator new[](size_t size)
{
    void* p = EngineAllocArray(size);
    if (p == nullptr)
        ThrowOutOfMemory(size);
    return p;
}

__attribute__((weak)) void* operator new(size_t size, const std::nothrow_t&) noexcept { return EngineAllocNoThrow(size); }
__attribute__((weak)) void* operator new[](size_t size, const std::nothrow_t&) noexcept { return EngineAllocNoThrow(size); }

__attribute__((weak)) void* operator new(size_t size, std::align_val_t alignment)
{
    void* p = AlignedNew(size, alignment, "Overloaded New");
    if (p == nullptr)
        ThrowOutOfMemory(size);
    return p;
}

__attribute__((weak)) void* operator new[](size_t size, std::align_val_t alignment)
{
    void* p = AlignedNew(size, alignment, "Overloaded New[]");
    if (p == nullptr)
        ThrowOutOfMemory(size);
    return p;
}

__attribute__((weak)) void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AlignedNew(size, alignment, "Overloaded New");
    }
    catch (...)
    {
        return nullptr;
    }
}

__attribute__((weak)) void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AlignedNew(size, alignment, "Overloaded New[]");
    }
    catch (...)
    {
        return nullptr;
    }
}

__attribute__((weak)) void operator delete(void* p) noexcept { EngineFree(p); }
__attribute__((weak)) void operator delete[](void* p) noexcept { EngineFreeArray(p); }
__attribute__((weak)) void operator delete(void* p, size_t size) noexcept { DeleteSizedWithLabel(p, size); }
__attribute__((weak)) void operator delete[](void* p, size_t size) noexcept { DeleteSizedWithLabel(p, size); }
__attribute__((weak)) void operator delete(void* p, const std::nothrow_t&) noexcept { EngineFree(p); }
__attribute__((weak)) void operator delete[](void* p, const std::nothrow_t&) noexcept { EngineFreeArray(p); }
__attribute__((weak)) void operator delete(void* p, std::align_val_t) noexcept { EngineFree(p); }
__attribute__((weak)) void operator delete[](void* p, std::align_val_t) noexcept { EngineFreeArray(p); }
__attribute__((weak)) void operator delete(void* p, size_t size, std::align_val_t) noexcept { DeleteSizedWithLabel(p, size); }
__attribute__((weak)) void operator delete[](void* p, size_t size, std::align_val_t) noexcept { DeleteSizedWithLabel(p, size); }
__attribute__((weak)) void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { EngineFree(p); }
__attribute__((weak)) void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { EngineFreeArray(p); }
#endif
