#include "Runtime/Memory/AllocatorThreadSlot.h"

namespace AllocatorThreadSlots
{
std::atomic<uint64_t> g_SlotsTaken{0};
std::atomic<int> g_SlotsUsed{0};

namespace
{
struct SlotRelease
{
    SlotRelease() = default;
    SlotRelease(const SlotRelease&) = delete;
    SlotRelease& operator=(const SlotRelease&) = delete;
    ~SlotRelease()
    {
        // Blocks freed by later thread-exit code go through the shared state.
        int slot = t_Slot;
        t_Slot = -1;
        if (slot > 0)
            g_SlotsTaken.fetch_and(~(uint64_t(1) << (slot - 1)), std::memory_order_release);
    }
};
}

__attribute__((noinline)) int Take()
{
    static_assert(kSlotCount <= 64, "the numbers taken are bits of one word");
    uint64_t taken = g_SlotsTaken.load(std::memory_order_relaxed);
    for (;;)
    {
        uint64_t free = ~taken;
        if (kSlotCount < 64)
            free &= (uint64_t(1) << (kSlotCount % 64)) - 1;
        if (free == 0)
        {
            t_Slot = -1;
            return -1;
        }
        int index = __builtin_ctzll(free);
        if (g_SlotsTaken.compare_exchange_weak(taken, taken | (uint64_t(1) << index), std::memory_order_acquire,
                                               std::memory_order_relaxed))
        {
            t_Slot = index + 1;
            static thread_local SlotRelease release;
            (void)release;
            int used = g_SlotsUsed.load(std::memory_order_relaxed);
            while (used < index + 1 && !g_SlotsUsed.compare_exchange_weak(used, index + 1, std::memory_order_relaxed))
            {
            }
            return index;
        }
    }
}
}
