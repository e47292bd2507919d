#pragma once
#include <atomic>
#include <cstdint>

// Lock-free building blocks of the job scheduler and the stream ring buffer.

// A pointer and a 64-bit word that change together in one 128-bit compare-and-swap. The word is a
// tag (stack and queue heads) or a version (job groups). The pointer sits at the pair's own address,
// the one every compare-and-swap of the pair synchronises on.
struct alignas(16) TaggedPointer
{
    void* pointer;
    uint64_t tag;
};

// Reads both halves with two 64-bit loads. The pair may be torn; callers only use it as the expected
// value of a compare-and-swap, which then fails and they read again.
inline TaggedPointer AtomicLoadTagged(const TaggedPointer* target)
{
    TaggedPointer result;
    result.tag = __atomic_load_n(&target->tag, __ATOMIC_ACQUIRE);
    result.pointer = __atomic_load_n(&target->pointer, __ATOMIC_ACQUIRE);
    return result;
}

// Reads the word alone. The pointer is loaded after the word (and dropped) so that the read also
// synchronises with the compare-and-swap that wrote the word: race detectors track synchronisation
// per address, and a swap of the pair is recorded at the pair's address. Loaded before the word, the
// pointer could miss a swap that the word then shows.
inline uint64_t AtomicLoadTag(const TaggedPointer* target)
{
    const uint64_t tag = __atomic_load_n(&target->tag, __ATOMIC_ACQUIRE);
    (void)__atomic_load_n(&target->pointer, __ATOMIC_ACQUIRE);
    return tag;
}

// The fallback for processors without a native 128-bit compare-and-swap: a small table of spin
// locks keyed by address. Always compiled, so that it can be tested on every machine.
bool AtomicCompareExchangeTaggedLocked(TaggedPointer* target, TaggedPointer expected, TaggedPointer desired);

// Replaces the pair when it still equals expected, with full barriers. Answers whether it did.
inline bool AtomicCompareExchangeTagged(TaggedPointer* target, TaggedPointer expected, TaggedPointer desired)
{
#if defined(__x86_64__) && defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
    unsigned __int128 expectedBits;
    unsigned __int128 desiredBits;
    __builtin_memcpy(&expectedBits, &expected, sizeof(expectedBits));
    __builtin_memcpy(&desiredBits, &desired, sizeof(desiredBits));
    return __sync_bool_compare_and_swap(reinterpret_cast<unsigned __int128*>(target), expectedBits, desiredBits);
#else
    return AtomicCompareExchangeTaggedLocked(target, expected, desired);
#endif
}

// Writes the pair as one atomic change, for words other threads may read or swap at the same time.
inline void AtomicStoreTagged(TaggedPointer* target, TaggedPointer value)
{
    TaggedPointer current = AtomicLoadTagged(target);
    while (!AtomicCompareExchangeTagged(target, current, value))
        current = AtomicLoadTagged(target);
}

#if defined(__SANITIZE_THREAD__)
#define QUARN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUARN_THREAD_SANITIZER 1
#endif
#endif

// A full barrier: no load or store moves across it in either direction.
#if defined(QUARN_THREAD_SANITIZER)
// The race detector does not model fences. A locked read-modify-write of a word no other thread
// touches is just as full a barrier on the processor and gives the detector no synchronisation of
// its own, so a clean run shows that the atomics around each barrier order the data by themselves.
inline void AtomicMemoryBarrier()
{
    std::atomic<uint32_t> word{0};
    word.fetch_add(0, std::memory_order_seq_cst);
}
#else
inline void AtomicMemoryBarrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }
#endif

// Gives the rest of the time slice to another thread; used by spin-waits that depend on a thread
// that may not be running at the moment.
void YieldProcessor();

// A pause hint for the few iterations of a tight re-check loop.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
