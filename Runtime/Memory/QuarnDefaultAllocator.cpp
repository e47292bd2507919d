#include "Runtime/Memory/QuarnDefaultAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/AllocationHeader.h"
#include "Runtime/Memory/AllocatorThreadSlot.h"
#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
// Blocks kept for reuse are sorted by raw size in 16-byte steps: class c holds raw blocks of 16c
// bytes, which serve requests of up to 16c - 23 bytes at alignment 16.
constexpr size_t kDefaultAllocatorKeepClasses = 33;
constexpr size_t kDefaultAllocatorKeepMaxSize = 16 * (kDefaultAllocatorKeepClasses - 1) - 23;
constexpr uint32_t kDefaultAllocatorKeepPerClass = 32;
constexpr uint32_t kDefaultAllocatorKeepBytes = 128 * 1024;

inline size_t DefaultAllocatorKeepClass(size_t size) { return (size + 23 + 15) >> 4; }
// The user bytes of a kept block of class c: its raw bytes less the padding and the header.
inline size_t DefaultAllocatorKeptCapacity(size_t keepClass) { return 16 * keepClass - 16; }
}

template<class LLAlloc>
struct alignas(64) QuarnDefaultAllocator<LLAlloc>::ThreadSlot
{
    // Written only by the slot's thread, read by anyone summing the statistics. Both are changes
    // since the allocator was made, so a slot may hold less than nothing (blocks freed here that
    // another thread made).
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> used{0};
    // The slot's used bytes above which the allocator's total may pass its peak.
    int64_t peakCheckAt = 0;
    uint32_t keptBytes = 0;
    uint8_t keptCount[kDefaultAllocatorKeepClasses] = {};
    // The kept blocks by class, held apart from the blocks so that taking one touches only its
    // header; made when the slot first keeps a block.
    struct KeptBlocks
    {
        void* blocks[kDefaultAllocatorKeepClasses][kDefaultAllocatorKeepPerClass];
    };
    KeptBlocks* kept = nullptr;
};

template<class LLAlloc>
QuarnDefaultAllocator<LLAlloc>::QuarnDefaultAllocator(const char* name) : BaseAllocator(name)
{
    // Without the slots every thread counts in the shared totals and nothing is kept.
    m_SlotMemory = LLAlloc::Calloc(1, sizeof(ThreadSlot) * kThreadSlots + alignof(ThreadSlot));
    if (m_SlotMemory != nullptr)
    {
        uintptr_t start = (reinterpret_cast<uintptr_t>(m_SlotMemory) + alignof(ThreadSlot) - 1) & ~(uintptr_t(alignof(ThreadSlot)) - 1);
        m_Slots = reinterpret_cast<ThreadSlot*>(start);
        for (int i = 0; i < kThreadSlots; ++i)
            new (&m_Slots[i]) ThreadSlot();
    }
}

template<class LLAlloc>
QuarnDefaultAllocator<LLAlloc>::~QuarnDefaultAllocator()
{
    if (m_Slots == nullptr)
        return;
    // Threads that ended without being joined gave their slot numbers back with a release; this
    // makes what they left in their slots visible here.
    AllocatorThreadSlots::SeeEndedThreads();
    for (int i = 0; i < kThreadSlots; ++i)
    {
        ReleaseKeptBlocks(m_Slots[i], false);
        LLAlloc::Free(m_Slots[i].kept);
        m_Slots[i].~ThreadSlot();
    }
    LLAlloc::Free(m_SlotMemory);
}

template<class LLAlloc>
inline typename QuarnDefaultAllocator<LLAlloc>::ThreadSlot* QuarnDefaultAllocator<LLAlloc>::CurrentSlot() const
{
    if (m_Slots == nullptr)
        return nullptr;
    int slot = AllocatorThreadSlots::Current();
    return slot >= 0 ? &m_Slots[slot] : nullptr;
}

template<class LLAlloc>
inline void QuarnDefaultAllocator<LLAlloc>::Count(ThreadSlot* slot, int64_t blocks, int64_t bytes)
{
    if (slot == nullptr)
    {
        m_SharedCount.fetch_add(blocks, std::memory_order_relaxed);
        m_SharedUsed.fetch_add(bytes, std::memory_order_relaxed);
        if (bytes > 0)
            UpdatePeak(nullptr);
        return;
    }
    // Only this thread writes the slot: plain loads and stores, atomic only for the readers.
    slot->count.store(slot->count.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
    int64_t used = slot->used.load(std::memory_order_relaxed) + bytes;
    slot->used.store(used, std::memory_order_relaxed);
    if (bytes > 0 && used > slot->peakCheckAt)
        UpdatePeak(slot);
}

template<class LLAlloc>
int64_t QuarnDefaultAllocator<LLAlloc>::SumUsed() const
{
    int64_t used = m_SharedUsed.load(std::memory_order_relaxed);
    if (m_Slots != nullptr)
    {
        int slots = AllocatorThreadSlots::UsedCount();
        for (int i = 0; i < slots && i < kThreadSlots; ++i)
            used += m_Slots[i].used.load(std::memory_order_relaxed);
    }
    return used;
}

template<class LLAlloc>
int64_t QuarnDefaultAllocator<LLAlloc>::SumCount() const
{
    int64_t count = m_SharedCount.load(std::memory_order_relaxed);
    if (m_Slots != nullptr)
    {
        int slots = AllocatorThreadSlots::UsedCount();
        for (int i = 0; i < slots && i < kThreadSlots; ++i)
            count += m_Slots[i].count.load(std::memory_order_relaxed);
    }
    return count;
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::UpdatePeak(ThreadSlot* slot)
{
    int64_t total = SumUsed();
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (total > peak && !m_Peak.compare_exchange_weak(peak, total, std::memory_order_relaxed))
    {
    }
    if (total > peak)
        peak = total;
    if (slot != nullptr)
    {
        // From one thread the total passes the peak exactly when this slot passes the mark. With
        // other threads growing too the mark is stale; the slack bounds how far off that can go.
        int64_t headroom = peak - total < kPeakSlack ? peak - total : kPeakSlack;
        slot->peakCheckAt = slot->used.load(std::memory_order_relaxed) + headroom;
    }
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::ReportExtraRegionsOnce()
{
    // Such blocks are still recorded (in further regions); the message only tells that the address
    // space is spread wider than the built-in regions cover. It is said once, not at every block
    // beyond them: the address sanitizer's heap puts each size class in its own 64 GiB range, so
    // there most blocks lie beyond five regions, and a report per block would make every allocation
    // an error report that runs the log hook's script stack capture from inside the allocator.
    ReportMessage("Using memoryadresses from more that 16GB of memory", 0, "", 121, kLogModeError, 0);
}

template<class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    ThreadSlot* slot = CurrentSlot();
    if (slot != nullptr && alignment == 16 && size <= kDefaultAllocatorKeepMaxSize)
    {
        size_t keepClass = DefaultAllocatorKeepClass(size);
        if (uint8_t count = slot->keptCount[keepClass])
        {
            void* user = slot->kept->blocks[keepClass][count - 1];
            slot->keptCount[keepClass] = count - 1;
            slot->keptBytes -= static_cast<uint32_t>(16 * keepClass);
            AllocationHeader::MarkLive(user, size);
            UnpoisonMemoryRegion(user, size);
            Count(slot, 1, static_cast<int64_t>(size));
            return user;
        }
    }
    return AllocateFresh(size, alignment, slot);
}

template<class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::AllocateFresh(size_t size, size_t alignment, ThreadSlot* slot)
{
    // Blocks that may be kept later get the whole raw size of their class.
    size_t rawSize = alignment == 16 && size <= kDefaultAllocatorKeepMaxSize ? 16 * DefaultAllocatorKeepClass(size)
                                                                              : AllocationHeader::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (raw == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(raw, size, alignment);
    if (!m_Table.Add(user))
    {
        // A block that cannot be recorded could never be freed through this allocator.
        LLAlloc::Free(raw);
        return nullptr;
    }
    Count(slot, 1, static_cast<int64_t>(size));
    if (m_Table.UsesExtraRegions() && !m_ReportedExtraRegions.exchange(true, std::memory_order_relaxed))
        ReportExtraRegionsOnce();
    return user;
}

template<class LLAlloc>
void* QuarnDefaultAllocator<LLAlloc>::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    if (AllocationHeader::RawSize(size, alignment) == 0)
        return nullptr;
    size_t oldSize = AllocationHeader::GetSize(p);
    // The new block is made and recorded before the old one is let go, so that a failure at any
    // point leaves the old block as it was and still owned here.
    void* user = Allocate(size, alignment);
    if (user == nullptr)
        return nullptr;
    std::memcpy(user, p, oldSize < size ? oldSize : size);
    Deallocate(p);
    return user;
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

template<class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* p)
{
    // A recorded block is this allocator's; it is live unless its header says it is kept. The
    // header is fetched while the table answers (a prefetch never faults, whatever p is).
    __builtin_prefetch(static_cast<const char*>(p) - AllocationHeader::kHeaderBytes);
    if (p == nullptr || !m_Table.Contains(p))
        return false;
    uint64_t header = AllocationHeader::ReadWord(p);
    if (header == AllocationHeader::kKeptHeader)
        return false;
    size_t size = static_cast<size_t>(header >> 1);
    ThreadSlot* slot = CurrentSlot();
    Count(slot, -1, -static_cast<int64_t>(size));
    // Only blocks laid out as a fresh one of their class would be (padding 8) can serve again.
    if (size <= kDefaultAllocatorKeepMaxSize && AllocationHeader::GetPad(p) == 8)
    {
        size_t keepClass = DefaultAllocatorKeepClass(size);
        uint32_t rawSize = static_cast<uint32_t>(16 * keepClass);
        if (slot != nullptr && slot->keptCount[keepClass] < kDefaultAllocatorKeepPerClass &&
            slot->keptBytes + rawSize <= kDefaultAllocatorKeepBytes && HasKeptBlocks(*slot))
        {
            AllocationHeader::MarkKept(p);
            slot->kept->blocks[keepClass][slot->keptCount[keepClass]++] = p;
            slot->keptBytes += rawSize;
            PoisonMemoryRegion(p, DefaultAllocatorKeptCapacity(keepClass));
            return true;
        }
        // A block that was kept before has its unused end still poisoned.
        UnpoisonMemoryRegion(p, DefaultAllocatorKeptCapacity(keepClass));
    }
    ReleaseBlock(p);
    return true;
}

template<class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::HasKeptBlocks(ThreadSlot& slot)
{
    if (slot.kept == nullptr)
        slot.kept = static_cast<typename ThreadSlot::KeptBlocks*>(LLAlloc::Calloc(1, sizeof(typename ThreadSlot::KeptBlocks)));
    return slot.kept != nullptr;
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::ReleaseBlock(void* user)
{
    m_Table.Remove(user);
    LLAlloc::Free(AllocationHeader::GetRaw(user));
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::ReleaseKeptBlocks(ThreadSlot& slot, bool recorded)
{
    for (size_t keepClass = 0; keepClass < kDefaultAllocatorKeepClasses; ++keepClass)
    {
        for (uint8_t i = 0; i < slot.keptCount[keepClass]; ++i)
        {
            void* user = slot.kept->blocks[keepClass][i];
            UnpoisonMemoryRegion(user, DefaultAllocatorKeptCapacity(keepClass));
            if (recorded)
                ReleaseBlock(user);
            else
                LLAlloc::Free(AllocationHeader::GetRaw(user));
        }
        slot.keptCount[keepClass] = 0;
    }
    slot.keptBytes = 0;
}

template<class LLAlloc>
void QuarnDefaultAllocator<LLAlloc>::CleanupForThread()
{
    if (ThreadSlot* slot = CurrentSlot())
        ReleaseKeptBlocks(*slot, true);
}

template<class LLAlloc>
bool QuarnDefaultAllocator<LLAlloc>::Contains(const void* p) const
{
    return m_Table.Contains(p) && !AllocationHeader::IsKept(p);
}

template<class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}

template<class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::GetUsedBytes() const
{
    int64_t used = SumUsed();
    return used > 0 ? static_cast<size_t>(used) : 0;
}

template<class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::GetReservedBytes() const
{
    return GetUsedBytes() + kBlockOverhead * GetAllocationCount();
}

template<class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::GetPeakUsedBytes() const
{
    int64_t used = SumUsed();
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (used > peak && !m_Peak.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
    return static_cast<size_t>(used > peak ? used : peak);
}

template<class LLAlloc>
size_t QuarnDefaultAllocator<LLAlloc>::GetOverheadBytes() const
{
    return kBlockOverhead * GetAllocationCount() + m_Table.GetOverheadBytes();
}

template<class LLAlloc>
uint32_t QuarnDefaultAllocator<LLAlloc>::GetAllocationCount() const
{
    int64_t count = SumCount();
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

template class QuarnDefaultAllocator<LowLevelAllocator>;
