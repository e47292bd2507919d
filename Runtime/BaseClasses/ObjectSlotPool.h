#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"

// Storage for objects of one size, carved from slabs of kSlotsPerSlab slots. Objects made one after
// another lie side by side, so a walk over them reads memory in order instead of jumping across the
// heap. A new object takes the lowest free slot of the lowest slab, so a scene rebuilt after a clear
// is laid out as the first one was. Slabs come from the router under the pool's label; an empty slab
// goes back at once unless it is the only spare while other objects live, and the last object freed
// gives back everything.
//
// Threads: any thread may allocate and free; one lock guards the slabs. Under AddressSanitizer a
// free slot is poisoned, so a use after destroy is still caught.
//
// Runs: between BeginObjectSlotRun and its end on a thread (a level load), each pool hands that
// thread its slots from a stash it fills several at a time under one hold of its lock (8 at first,
// doubling to a slab's worth) rather than one per object; stashed slots count as in use and stay
// poisoned until handed out, and the end of the run gives back those not handed out. A pool must
// outlive the runs that take slots from it.
class ObjectSlotPool
{
public:
    static constexpr size_t kSlotsPerSlab = 64;

    // slotSize is rounded up to the alignment; the alignment is raised to at least 16.
    ObjectSlotPool(size_t slotSize, size_t alignment, MemoryLabel label);
    // Gives every slab back; slots still in use go with them.
    ~ObjectSlotPool();
    ObjectSlotPool(const ObjectSlotPool&) = delete;
    ObjectSlotPool& operator=(const ObjectSlotPool&) = delete;

    // Null when the router has no memory left.
    void* Allocate();
    // Up to count slots into out, the ones count calls of Allocate would give, under at most one hold
    // of the lock; answers how many (fewer only when the router has no memory left).
    size_t AllocateRun(void** out, size_t count);
    // Takes a slot back; false, with nothing done, when p is not the start of one of this pool's
    // slots in use.
    bool Free(void* p);

    size_t GetSlotSize() const { return m_SlotSize; }
    size_t GetLiveCount() const;
    size_t GetSlabCount() const;

    // Fills out with up to count slots taken under one hold of the lock, still poisoned; answers how many.
    size_t TakeSlots(void** out, size_t count);

private:
    struct Slab
    {
        char* base;
        uint64_t freeMask; // bit i set: slot i is free
    };

    // A free slot marked in use, or null when the router has no memory left. The caller holds the lock.
    void* TakeSlotLocked();
    // A slot taken under the lock, outside a run or when the run has no stash for this pool.
    [[gnu::noinline]] void* AllocateLocked();

    // The slab holding p, or -1. The caller holds the lock.
    ptrdiff_t FindSlab(const void* p) const;
    void ReleaseSlab(size_t index);
    void UpdateBounds();

    const size_t m_SlotSize;
    const size_t m_Alignment;
    const MemoryLabel m_Label;
    mutable Mutex m_Lock;
    std::vector<Slab> m_Slabs; // sorted by address
    size_t m_FirstWithRoom = 0; // no slab before this index has a free slot
    // Slabs with a free slot: with none, a slot needs a new slab, without a look at the full ones.
    size_t m_SlabsWithRoom = 0;
    size_t m_LiveCount = 0;
    // The address range the slabs cover, read without the lock to turn away other storage quickly.
    std::atomic<uintptr_t> m_Lowest{UINTPTR_MAX};
    std::atomic<uintptr_t> m_Highest{0};
};

// Runs of slot allocation on the calling thread (see ObjectSlotPool); they nest, and the outermost end
// gives back every slot stashed and not handed out.
void BeginObjectSlotRun();
void EndObjectSlotRun();

// Makes a pool's slots known to FreePooledObjectStorage, for a class whose objects take their storage
// from it. The pool must live as long as the program. False, with nothing done, when four pools are
// registered already; the class then takes ordinary storage.
bool RegisterObjectStoragePool(ObjectSlotPool& pool);
// Frees object storage that a registered pool handed out (see DestructAndFree); false when the storage
// came from elsewhere.
bool FreePooledObjectStorage(void* p);

// Storage for one object of class T from a pool of T's own (for an AllocateObjectStorage<T>
// specialisation). The pool is made on first use and never destroyed: objects may be freed by static
// destructors at exit. Ordinary storage under the label when the pool could not be registered or has
// no memory left.
template<class T>
ObjectSlotPool* ObjectStoragePoolOf()
{
    alignas(ObjectSlotPool) static unsigned char storage[sizeof(ObjectSlotPool)];
    static ObjectSlotPool* const pool = ::new (storage) ObjectSlotPool(sizeof(T), alignof(T), kMemBaseObject);
    static const bool pooled = RegisterObjectStoragePool(*pool);
    return pooled ? pool : nullptr;
}

template<class T>
void* AllocatePooledObjectStorage(MemoryLabel label)
{
    ObjectSlotPool* pool = ObjectStoragePoolOf<T>();
    if (void* memory = pool != nullptr ? pool->Allocate() : nullptr)
        return memory;
    return AllocateAlignedWithLabel(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, kAllocateOptionNone, "", __LINE__);
}

// The same for up to count objects into out (for an AllocateObjectStorageRun<T> specialisation): the
// pool's slots in one request, ordinary storage for those it could not give. Answers how many.
template<class T>
size_t AllocatePooledObjectStorageRun(MemoryLabel label, void** out, size_t count)
{
    ObjectSlotPool* pool = ObjectStoragePoolOf<T>();
    size_t made = pool != nullptr ? pool->AllocateRun(out, count) : 0;
    while (made < count && (out[made] = AllocateAlignedWithLabel(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, label, kAllocateOptionNone, "", __LINE__)) != nullptr)
        ++made;
    return made;
}

// Storage of a short list from a pool of list slots (the pool given), or from the global new for a list
// too long for any (a null pool). The part of a slot past the list's capacity stays out of bounds for
// the address checker.
inline void* AllocateListStorage(ObjectSlotPool* pool, size_t bytes)
{
    if (pool == nullptr)
        return ::operator new(bytes);
    void* slot = pool->Allocate();
    if (slot == nullptr)
        throw std::bad_alloc();
    PoisonMemoryRegion(static_cast<char*>(slot) + bytes, pool->GetSlotSize() - bytes);
    return slot;
}

// Gives back what AllocateListStorage gave for the same pool and size.
inline void FreeListStorage(ObjectSlotPool* pool, void* storage, size_t bytes)
{
    if (storage == nullptr)
        return;
    if (pool == nullptr)
        ::operator delete(storage);
    else
        pool->Free(storage);
}
