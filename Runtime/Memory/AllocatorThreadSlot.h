#pragma once
#include <atomic>
#include <cstdint>

// Allocators that keep per-thread state (counts, blocks kept for reuse) hold it in slots indexed
// by a number each thread takes on its first allocation, the same number in every such allocator,
// and gives back when it ends; the next thread to take the number carries on with what the previous
// one left in its slots. A thread finding every number taken gets none and must use shared state.
namespace AllocatorThreadSlots
{
constexpr int kSlotCount = 64;

// 0: no number taken yet; n > 0: number n - 1; -1: none (all taken, or the thread is ending).
inline thread_local int t_Slot = 0;
// One past the highest number ever taken: sums over slots stop there.
extern std::atomic<int> g_SlotsUsed;
// Bit n set while a thread holds number n.
extern std::atomic<uint64_t> g_SlotsTaken;

// Takes a free number for the calling thread; -1 when there is none.
int Take();

// The calling thread's number, taking one on first use; -1 when it has none.
inline int Current()
{
    int slot = t_Slot;
    if (slot > 0)
        return slot - 1;
    if (slot < 0)
        return -1;
    return Take();
}

inline int UsedCount() { return g_SlotsUsed.load(std::memory_order_relaxed); }

// Makes what ended threads left in their slots visible to the caller: they gave their numbers back
// with a release, and this is the matching acquire.
inline void SeeEndedThreads() { (void)g_SlotsTaken.load(std::memory_order_acquire); }
}
