#include "Runtime/Memory/AllocatorThreadSlot.h"

#include <pthread.h>

namespace AllocatorThreadSlots
{
std::atomic<uint64_t> g_SlotsTaken{0};
std::atomic<int> g_SlotsUsed{0};

namespace
{
void GiveSlotBack(int slot)
{
    if (slot > 0)
        g_SlotsTaken.fetch_and(~(uint64_t(1) << (slot - 1)), std::memory_order_release);
}

// Runs as the thread ends, after its C++ thread-local objects are gone. Blocks freed by later
// thread-exit code go through the shared state.
void ReleaseSlotAtThreadEnd(void*)
{
    const int slot = t_Slot;
    t_Slot = -1;
    GiveSlotBack(slot);
}

// The number goes back through a thread-specific key, not through a thread-local object with a
// destructor: the C library records such a destructor on the thread's first use with an allocation of
// its own, and ends the whole process when that allocation fails, which is just when a thread starts
// under a tight memory limit. Setting a key's value allocates nothing for the first keys of the
// process (the thread's own record holds their values), and any failure is told to the caller.
struct SlotReleaseKey
{
    pthread_key_t key{};
    bool made = false;
    SlotReleaseKey() { made = pthread_key_create(&key, &ReleaseSlotAtThreadEnd) == 0; }
};

// Made on the process's first allocation, before anything else can have taken many keys.
SlotReleaseKey& ReleaseKey()
{
    static SlotReleaseKey s_Key;
    return s_Key;
}

// Whether the calling thread's number will go back when it ends.
bool ArrangeRelease()
{
    SlotReleaseKey& release = ReleaseKey();
    // Any value but null has the key's destructor run.
    return release.made && pthread_setspecific(release.key, &release) == 0;
}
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
            if (!ArrangeRelease())
            {
                // A number that would never come back is not kept: this thread uses the shared state.
                GiveSlotBack(index + 1);
                t_Slot = -1;
                return -1;
            }
            t_Slot = index + 1;
            int used = g_SlotsUsed.load(std::memory_order_relaxed);
            while (used < index + 1 && !g_SlotsUsed.compare_exchange_weak(used, index + 1, std::memory_order_relaxed))
            {
            }
            return index;
        }
    }
}
}
