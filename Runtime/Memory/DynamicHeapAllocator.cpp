#include "Runtime/Memory/DynamicHeapAllocator.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Tlsf/Tlsf.h"

template<class LLAlloc>
class DynamicHeapAllocator<LLAlloc>::ScopedLock
{
public:
    ScopedLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~ScopedLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* m_Mutex;
};

template<class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool useLocking, const char* name)
    : BaseAllocator(name), m_PoolSize(poolSize), m_SplitSize(splitSize), m_UseLocking(useLocking)
{
}

template<class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (PoolList& list : m_Lists)
    {
        while (Pool* pool = list.head)
        {
            list.head = pool->next;
            pool->heap->Destroy();
            UnpoisonMemoryRegion(pool->memory, pool->size); // the heap's free blocks are poisoned
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
        list.tail = nullptr;
    }
}

template<class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::RequestSize(size_t size, size_t alignment)
{
    size_t n = (size + alignment - 1) & ~(alignment - 1);
    if (n > 32)
    {
        int log2 = 63 - __builtin_clzll(static_cast<unsigned long long>(n));
        size_t step = size_t(1) << (log2 - 5);
        n = (n + step - 1) & ~(step - 1);
    }
    return n;
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, Pool* pool)
{
    (pool->prev ? pool->prev->next : list.head) = pool->next;
    (pool->next ? pool->next->prev : list.tail) = pool->prev;
    pool->prev = pool->next = nullptr;
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolList& list, Pool* pool)
{
    pool->prev = nullptr;
    pool->next = list.head;
    (list.head ? list.head->prev : list.tail) = pool;
    list.head = pool;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(PoolList& list, size_t size, size_t request, size_t alignment)
{
    if (size < m_PoolSize && list.head != nullptr)
    {
        if (void* p = list.head->heap->AllocateAligned(request, alignment))
            return p;
    }
    if (size >= m_PoolSize / 4)
        return nullptr;
    for (Pool* pool = list.tail; pool != nullptr; pool = pool->prev)
    {
        if (void* p = pool->heap->AllocateAligned(request, alignment))
        {
            Unlink(list, pool);
            PushFront(list, pool);
            return p;
        }
    }
    // A new pool: the full pool size first, halved after every failure while it stays more than
    // twice the request.
    char* memory = nullptr;
    size_t poolBytes = m_PoolSize;
    for (; poolBytes > 2 * size; poolBytes /= 2)
        if ((memory = static_cast<char*>(LLAlloc::Malloc(poolBytes))) != nullptr)
            break;
    if (memory == nullptr)
        return nullptr;
    Pool* pool = static_cast<Pool*>(LLAlloc::Malloc(sizeof(Pool)));
    Tlsf* heap = pool != nullptr ? Tlsf::Create(memory, poolBytes) : nullptr;
    if (heap == nullptr)
    {
        LLAlloc::Free(pool);
        LLAlloc::Free(memory);
        return nullptr;
    }
    *pool = Pool{nullptr, nullptr, memory, static_cast<uint32_t>(poolBytes), heap, 0};
    m_ReservedBytes += poolBytes;
    PushFront(list, pool);
    return heap->AllocateAligned(request, alignment);
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t size, size_t alignment)
{
    LargeAllocation* record = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
    size_t rawSize = AllocationHeader::RawSize(size, alignment);
    void* raw = record != nullptr && rawSize != 0 ? LLAlloc::Malloc(rawSize) : nullptr;
    if (raw == nullptr)
    {
        LogPrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
        LLAlloc::Free(record);
        return nullptr;
    }
    void* user = AllocationHeader::Write(raw, size, alignment);
    *record = LargeAllocation{m_Large, raw, user, rawSize, size};
    m_Large = record;
    m_ReservedBytes += size;
    AddUsed(size);
    m_OverheadBytes += rawSize - size;
    return user;
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    ScopedLock lock(m_Mutex, m_UseLocking);
    void* p = nullptr;
    if (size <= Tlsf::MaxBlockSize())
    {
        size_t request = RequestSize(size, alignment);
        PoolList& list = m_Lists[request < m_SplitSize ? 0 : 1];
        p = AllocateFromPools(list, size, request, alignment);
        if (p != nullptr)
        {
            // The pool that served the request is at the front of its list by now.
            ++list.head->liveBlocks;
            AddUsed(Tlsf::BlockSize(p));
        }
    }
    if (p == nullptr && (p = AllocateLarge(size, alignment)) == nullptr)
        return nullptr;
    ++m_NumAllocations;
    return p;
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::Pool* DynamicHeapAllocator<LLAlloc>::FindPool(const void* p) const
{
    const char* address = static_cast<const char*>(p);
    for (const PoolList& list : m_Lists)
        for (Pool* pool = list.head; pool != nullptr; pool = pool->next)
            if (address >= pool->memory && address < pool->memory + pool->size)
                return pool;
    return nullptr;
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLarge(const void* p) const
{
    for (LargeAllocation* record = m_Large; record != nullptr; record = record->next)
        if (record->user == p)
            return record;
    return nullptr;
}

template<class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolList& DynamicHeapAllocator<LLAlloc>::ListOf(const Pool* pool)
{
    for (Pool* p = m_Lists[0].head; p != nullptr; p = p->next)
        if (p == pool)
            return m_Lists[0];
    return m_Lists[1];
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolList& list, Pool* pool)
{
    Unlink(list, pool);
    pool->heap->Destroy();
    UnpoisonMemoryRegion(pool->memory, pool->size); // the heap's free blocks are poisoned
    LLAlloc::Free(pool->memory);
    m_ReservedBytes -= pool->size;
    LLAlloc::Free(pool);
}

template<class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(p);
        return nullptr;
    }
    ScopedLock lock(m_Mutex, m_UseLocking);
    size_t oldSize = 0;
    if (Pool* pool = FindPool(p))
    {
        oldSize = Tlsf::BlockSize(p);
        size_t request = (size + alignment - 1) & ~(alignment - 1);
        if (request >= size)
        {
            if (void* resized = pool->heap->Resize(p, request, alignment))
            {
                AddUsed(Tlsf::BlockSize(resized));
                m_UsedBytes -= oldSize;
                return resized;
            }
        }
    }
    else if (LargeAllocation* record = FindLarge(p))
        oldSize = record->size;
    else
        return nullptr; // not ours: nothing to resize
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, p, oldSize < size ? oldSize : size);
    Deallocate(p);
    return moved;
}

template<class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::DeallocateIfOwned(void* p)
{
    if (p == nullptr)
        return true;
    ScopedLock lock(m_Mutex, m_UseLocking);
    if (Pool* pool = FindPool(p))
    {
        m_UsedBytes -= Tlsf::BlockSize(p);
        --m_NumAllocations;
        pool->heap->Free(p);
        if (--pool->liveBlocks == 0)
            ReleasePool(ListOf(pool), pool);
        return true;
    }
    LargeAllocation** link = &m_Large;
    while (*link != nullptr && (*link)->user != p)
        link = &(*link)->next;
    LargeAllocation* record = *link;
    if (record == nullptr)
        return false;
    m_UsedBytes -= record->size;
    m_OverheadBytes -= record->rawSize - record->size;
    --m_NumAllocations;
    *link = record->next;
    m_ReservedBytes -= record->size;
    LLAlloc::Free(record->raw);
    LLAlloc::Free(record);
    return true;
}

template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* p) const
{
    ScopedLock lock(m_Mutex, m_UseLocking || !IsMainThread());
    return p != nullptr && (FindPool(p) != nullptr || FindLarge(p) != nullptr);
}

template<class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetBlockSize(const void* p) const
{
    ScopedLock lock(m_Mutex, m_UseLocking || !IsMainThread());
    if (FindPool(p) != nullptr)
        return Tlsf::BlockSize(p);
    return AllocationHeader::GetSize(p);
}

// Answers false when a pool fails its check: answering true regardless would report a damaged
// heap as sound.
template<class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::SelfCheck()
{
    Mutex::AutoLock lock(m_Mutex);
    bool sound = true;
    for (const PoolList& list : m_Lists)
    {
        for (Pool* pool = list.head; pool != nullptr; pool = pool->next)
        {
            sound = pool->heap->Check() && Tlsf::CheckPool(pool->heap->GetFirstPool()) && sound;
            Tlsf::WalkPool(pool->heap->GetFirstPool(), [](void*, size_t, bool, void*) {}, nullptr);
        }
    }
    return sound;
}

template<class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetPoolCount() const
{
    ScopedLock lock(m_Mutex, true);
    int count = 0;
    for (const PoolList& list : m_Lists)
        for (Pool* pool = list.head; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

template class DynamicHeapAllocator<LowLevelAllocator>;
