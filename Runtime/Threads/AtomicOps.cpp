/*
 * Emulates the 128-bit compare-and-swap with spin locks, for processors that lack one, and wraps
 * the system call that yields a time slice.
 */
#include "Runtime/Threads/AtomicOps.h"

#include <sched.h>

namespace
{
constexpr int kLockCount = 64;
std::atomic_flag g_Locks[kLockCount] = {};

std::atomic_flag& LockFor(const void* address)
{
    uintptr_t bits = reinterpret_cast<uintptr_t>(address);
    // Pairs are 16-byte aligned, so the low four address bits are zero and are dropped: 0x1010
    // gives lock 1 and 0x1020 lock 2. Pairs 1024 bytes apart share a lock and merely wait for each
    // other.
    return g_Locks[(bits >> 4) % kLockCount];
}
}

bool AtomicCompareExchangeTaggedLocked(TaggedPointer* target, TaggedPointer expected, TaggedPointer desired)
{
    std::atomic_flag& lock = LockFor(target);
    while (lock.test_and_set(std::memory_order_acquire))
        SpinPause();
    // Both halves stay individually atomic so that lock-free readers never see a half-written word.
    bool equal = __atomic_load_n(&target->pointer, __ATOMIC_RELAXED) == expected.pointer &&
                 __atomic_load_n(&target->tag, __ATOMIC_RELAXED) == expected.tag;
    if (equal)
    {
        __atomic_store_n(&target->tag, desired.tag, __ATOMIC_RELEASE);
        __atomic_store_n(&target->pointer, desired.pointer, __ATOMIC_RELEASE);
    }
    lock.clear(std::memory_order_release);
    AtomicMemoryBarrier();
    return equal;
}

void YieldProcessor() { sched_yield(); }
