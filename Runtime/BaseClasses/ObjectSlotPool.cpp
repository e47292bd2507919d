#include "Runtime/BaseClasses/ObjectSlotPool.h"

#include <algorithm>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr int kSlotPoolLimit = 4;
// The pools that hold object storage, for FreePooledObjectStorage; they live as long as the program.
std::atomic<ObjectSlotPool*> g_SlotPools[kSlotPoolLimit];
std::atomic<int> g_SlotPoolCount{0};

constexpr uint64_t kSlotPoolAllFree = ~uint64_t(0);

size_t SlotPoolRoundUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The slots a thread's run has taken from each pool and not handed out yet.
constexpr int kRunStashCount = 6;
constexpr size_t kRunFirstFill = 8;
struct SlotRunStash
{
    ObjectSlotPool* pool = nullptr;
    size_t count = 0;
    size_t nextFill = kRunFirstFill;
    void* slots[ObjectSlotPool::kSlotsPerSlab];
};
struct SlotRun
{
    int depth = 0;
    SlotRunStash stashes[kRunStashCount];
};
thread_local SlotRun t_SlotRun;

SlotRunStash* RunStashFor(ObjectSlotPool* pool)
{
    // The pool's own stash is looked for alone first: once a run is under way it is nearly always
    // there, and the search then ends at the first match.
    SlotRunStash* const stashes = t_SlotRun.stashes;
    for (int i = 0; i < kRunStashCount; ++i)
        if (stashes[i].pool == pool)
            return &stashes[i];
    for (int i = 0; i < kRunStashCount; ++i)
        if (stashes[i].pool == nullptr)
        {
            stashes[i].pool = pool;
            return &stashes[i];
        }
    return nullptr;
}

void ReturnStash(SlotRunStash& stash)
{
    for (size_t i = 0; i < stash.count; ++i)
        stash.pool->Free(stash.slots[i]);
    stash = SlotRunStash();
}

// Refills an empty stash; filled in reverse, so that slots are handed out lowest first, as one by one.
[[gnu::noinline]] void FillRunStash(SlotRunStash& stash, ObjectSlotPool* pool)
{
    void* taken[ObjectSlotPool::kSlotsPerSlab];
    const size_t got = pool->TakeSlots(taken, stash.nextFill);
    for (size_t i = 0; i < got; ++i)
        stash.slots[i] = taken[got - 1 - i];
    stash.count = got;
    stash.nextFill = std::min(stash.nextFill * 2, ObjectSlotPool::kSlotsPerSlab);
}
}

void BeginObjectSlotRun() { ++t_SlotRun.depth; }

void EndObjectSlotRun()
{
    SlotRun& run = t_SlotRun;
    if (run.depth == 0 || --run.depth > 0)
        return;
    for (SlotRunStash& stash : run.stashes)
        if (stash.pool != nullptr)
            ReturnStash(stash);
}

ObjectSlotPool::ObjectSlotPool(size_t slotSize, size_t alignment, MemoryLabel label)
    : m_SlotSize(SlotPoolRoundUp(slotSize == 0 ? 1 : slotSize, alignment < 16 ? 16 : alignment)),
      m_Alignment(alignment < 16 ? 16 : alignment),
      m_Label(label)
{
}

ObjectSlotPool::~ObjectSlotPool()
{
    // A stash of this thread's run would hand out slots of a pool that is gone.
    for (SlotRunStash& stash : t_SlotRun.stashes)
        if (stash.pool == this)
            stash = SlotRunStash();
    Mutex::AutoLock lock(m_Lock);
    while (!m_Slabs.empty())
        ReleaseSlab(m_Slabs.size() - 1);
}

void* ObjectSlotPool::Allocate()
{
    // The common case, a slot from the run's stash, stays small; filling the stash and taking a slot
    // under the lock are calls of their own.
    if (t_SlotRun.depth > 0)
    {
        if (SlotRunStash* stash = RunStashFor(this))
        {
            if (stash->count == 0)
                FillRunStash(*stash, this);
            if (stash->count > 0)
            {
                void* p = stash->slots[--stash->count];
                UnpoisonMemoryRegion(p, m_SlotSize);
                // The next object of the run goes there: its memory is fetched while this one is
                // made, so that making it need not wait for it (a hint; nothing is read).
                if (stash->count > 0)
                {
                    const char* next = static_cast<const char*>(stash->slots[stash->count - 1]);
                    for (size_t offset = 0; offset < m_SlotSize; offset += 64)
                        __builtin_prefetch(next + offset, 1);
                }
                return p;
            }
        }
    }
    return AllocateLocked();
}

size_t ObjectSlotPool::AllocateRun(void** out, size_t count)
{
    size_t got = 0;
    // A run's stash holds the slots the next calls of Allocate would give: they go first.
    if (t_SlotRun.depth > 0)
    {
        if (SlotRunStash* stash = RunStashFor(this))
            while (got < count && stash->count > 0)
                out[got++] = stash->slots[--stash->count];
    }
    if (got < count)
        got += TakeSlots(out + got, count - got);
    for (size_t i = 0; i < got; ++i)
        UnpoisonMemoryRegion(out[i], m_SlotSize);
    return got;
}

void* ObjectSlotPool::AllocateLocked()
{
    Mutex::AutoLock lock(m_Lock);
    void* p = TakeSlotLocked();
    if (p != nullptr)
        UnpoisonMemoryRegion(p, m_SlotSize);
    return p;
}

size_t ObjectSlotPool::TakeSlots(void** out, size_t count)
{
    Mutex::AutoLock lock(m_Lock);
    size_t got = 0;
    while (got < count)
    {
        // One slot taken the ordinary way finds the lowest slab with room, making one when none has...
        void* p = TakeSlotLocked();
        if (p == nullptr)
            break;
        out[got++] = p;
        // ... and that slab's other free slots follow in one sweep of its mask, lowest first, as one
        // by one.
        Slab& slab = m_Slabs[m_FirstWithRoom];
        uint64_t mask = slab.freeMask;
        const size_t before = got;
        while (mask != 0 && got < count)
        {
            const int slot = __builtin_ctzll(mask);
            mask &= mask - 1;
            out[got++] = slab.base + static_cast<size_t>(slot) * m_SlotSize;
        }
        m_LiveCount += got - before;
        if (slab.freeMask != 0 && mask == 0)
            --m_SlabsWithRoom;
        slab.freeMask = mask;
    }
    return got;
}

void* ObjectSlotPool::TakeSlotLocked()
{
    size_t index = m_SlabsWithRoom == 0 ? m_Slabs.size() : m_FirstWithRoom;
    while (index < m_Slabs.size() && m_Slabs[index].freeMask == 0)
        ++index;
    if (index == m_Slabs.size())
    {
        void* memory = AllocateAlignedWithLabel(m_SlotSize * kSlotsPerSlab, m_Alignment, m_Label, kAllocateOptionNone, "", __LINE__);
        if (memory == nullptr)
            return nullptr;
        PoisonMemoryRegion(memory, m_SlotSize * kSlotsPerSlab);
        const Slab slab{static_cast<char*>(memory), kSlotPoolAllFree};
        const auto place = std::upper_bound(m_Slabs.begin(), m_Slabs.end(), slab.base,
                                            [](const char* base, const Slab& s) { return base < s.base; });
        index = static_cast<size_t>(place - m_Slabs.begin());
        m_Slabs.insert(place, slab);
        ++m_SlabsWithRoom;
        UpdateBounds();
    }
    m_FirstWithRoom = index;
    Slab& slab = m_Slabs[index];
    const int slot = __builtin_ctzll(slab.freeMask);
    slab.freeMask &= ~(uint64_t(1) << slot);
    if (slab.freeMask == 0)
        --m_SlabsWithRoom;
    ++m_LiveCount;
    return slab.base + static_cast<size_t>(slot) * m_SlotSize;
}

bool ObjectSlotPool::Free(void* p)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (address < m_Lowest.load(std::memory_order_acquire) || address >= m_Highest.load(std::memory_order_acquire))
        return false;
    Mutex::AutoLock lock(m_Lock);
    const ptrdiff_t found = FindSlab(p);
    if (found < 0)
        return false;
    const size_t index = static_cast<size_t>(found);
    Slab& slab = m_Slabs[index];
    const size_t offset = static_cast<size_t>(static_cast<char*>(p) - slab.base);
    const uint64_t bit = uint64_t(1) << (offset / m_SlotSize);
    if (offset % m_SlotSize != 0 || (slab.freeMask & bit) != 0)
        return false;
    if (slab.freeMask == 0)
        ++m_SlabsWithRoom;
    slab.freeMask |= bit;
    --m_LiveCount;
    PoisonMemoryRegion(p, m_SlotSize);
    if (index < m_FirstWithRoom)
        m_FirstWithRoom = index;

    if (m_LiveCount == 0)
    {
        while (!m_Slabs.empty())
            ReleaseSlab(m_Slabs.size() - 1);
        // The bookkeeping goes too, so an empty pool holds nothing of the router's.
        std::vector<Slab>().swap(m_Slabs);
    }
    else if (slab.freeMask == kSlotPoolAllFree)
    {
        // One empty slab stays as a spare; a second one goes back.
        for (size_t other = 0; other < m_Slabs.size(); ++other)
        {
            if (other != index && m_Slabs[other].freeMask == kSlotPoolAllFree)
            {
                ReleaseSlab(index);
                break;
            }
        }
    }
    UpdateBounds();
    return true;
}

ptrdiff_t ObjectSlotPool::FindSlab(const void* p) const
{
    const char* address = static_cast<const char*>(p);
    const auto after = std::upper_bound(m_Slabs.begin(), m_Slabs.end(), address,
                                        [](const char* base, const Slab& s) { return base < s.base; });
    if (after == m_Slabs.begin())
        return -1;
    const auto slab = after - 1;
    if (address >= slab->base + m_SlotSize * kSlotsPerSlab)
        return -1;
    return slab - m_Slabs.begin();
}

void ObjectSlotPool::ReleaseSlab(size_t index)
{
    char* base = m_Slabs[index].base;
    if (m_Slabs[index].freeMask != 0)
        --m_SlabsWithRoom;
    UnpoisonMemoryRegion(base, m_SlotSize * kSlotsPerSlab);
    FreeWithLabel(base, m_Label);
    m_Slabs.erase(m_Slabs.begin() + static_cast<ptrdiff_t>(index));
    m_FirstWithRoom = 0;
}

void ObjectSlotPool::UpdateBounds()
{
    if (m_Slabs.empty())
    {
        m_Lowest.store(UINTPTR_MAX, std::memory_order_release);
        m_Highest.store(0, std::memory_order_release);
        return;
    }
    m_Lowest.store(reinterpret_cast<uintptr_t>(m_Slabs.front().base), std::memory_order_release);
    m_Highest.store(reinterpret_cast<uintptr_t>(m_Slabs.back().base + m_SlotSize * kSlotsPerSlab), std::memory_order_release);
}

size_t ObjectSlotPool::GetLiveCount() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_LiveCount;
}

size_t ObjectSlotPool::GetSlabCount() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Slabs.size();
}

bool RegisterObjectStoragePool(ObjectSlotPool& pool)
{
    const int index = g_SlotPoolCount.fetch_add(1);
    if (index >= kSlotPoolLimit)
    {
        g_SlotPoolCount.fetch_sub(1);
        return false;
    }
    g_SlotPools[index].store(&pool, std::memory_order_release);
    return true;
}

bool FreePooledObjectStorage(void* p)
{
    const int count = std::min(g_SlotPoolCount.load(std::memory_order_acquire), kSlotPoolLimit);
    for (int i = 0; i < count; ++i)
    {
        ObjectSlotPool* pool = g_SlotPools[i].load(std::memory_order_acquire);
        if (pool != nullptr && pool->Free(p))
            return true;
    }
    return false;
}
