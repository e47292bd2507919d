#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"

class BaseAllocator;
class IphoneNewLabelAllocator;
class StackAllocator;
template<class T>
class TLSAllocator;

enum MemoryLabelFlags : uint32_t
{
    kMemoryLabelTemporary = 2,
};

// The one place that turns a memory label into an allocator. It is built on first use inside a
// static buffer (so allocations from static initialisers work), fully set up when the main thread
// initialises its memory, and torn down on the main thread at shutdown. While it is not active
// every label goes to the fallback heap "ALLOC_FALLBACK".
//
// Threads: any thread may allocate and free. The label table, the registry and the flags are
// written only on the main thread at initialisation and shutdown; the allocation paths take no lock
// of the router's own. Label 94 "TempAlloc" goes to the calling thread's stack allocator: such
// blocks are freed and resized by the thread that made them.
class AllocationRouter
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr int kCustomSlotCount = 512;
    static constexpr MemoryLabel kFirstCustomLabel = kMemLabelCount;

    // size 0 becomes 1; the alignment is raised to a power of two of at least 16. Failure reports
    // "out of memory" unless options has kAllocateOptionReturnNullIfOutOfMemory.
    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    // Null allocates; size 0 frees and answers null. Null on failure, the old block untouched.
    void* Reallocate(void* p, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    // Frees through the label's allocator, or through whichever allocator owns the block. A block
    // that no allocator owns is reported (while active) and left alone.
    void Deallocate(void* p, MemoryLabel label);

    // Gives the calling thread its stack allocator (size 0: 1 MiB on the main thread, 64 KiB on
    // others); on the main thread the first call also creates the built-in allocators.
    void InitializeForThread(size_t size = 0);
    // Takes the calling thread's stack allocator away; on the main thread this shuts the router down.
    void CleanupForThread();
    void PerFrameUpkeep(bool cleanup);
    // Frame upkeep of the calling thread's stack allocator only, for threads with their own loops.
    void ThreadTemporaryFrameMaintenance();
    // The calling thread must have a stack allocator with no live blocks; false otherwise.
    bool ResizeThreadTemporaryAllocator(size_t size);

    // The allocator Allocate and Deallocate turn to first for a built-in label other than "TempAlloc"
    // while the router is active; null otherwise (those requests take the full path). The entries
    // of the engine call it directly for requests at alignments up to 16.
    BaseAllocator* GetDirectAllocator(MemoryLabel label) const
    {
        if (static_cast<uint32_t>(label) >= static_cast<uint32_t>(kMemLabelCount) || label == kMemTempAlloc || !IsActive())
            return nullptr;
        return m_LabelAllocators[label].load(std::memory_order_acquire);
    }
    // The allocator serving the label; null for a custom label without an allocator.
    BaseAllocator* GetAllocatorForLabel(MemoryLabel label) const;
    bool IsTemporaryLabel(MemoryLabel label) const;
    BaseAllocator* FindOwningAllocator(const void* p) const;
    void FreeByOwner(void* p);

    // Custom allocators take the labels from 110 on; -1 when all slots are taken.
    MemoryLabel RegisterCustomAllocator(BaseAllocator* allocator);
    bool UnregisterCustomAllocator(MemoryLabel label);

    bool IsActive() const { return m_Active.load(std::memory_order_acquire); }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocator(int index) const;
    BaseAllocator* GetFallbackAllocator() const { return m_Fallback; }
    TLSAllocator<StackAllocator>* GetThreadTemporaryAllocator() const { return m_ThreadTemporary.load(std::memory_order_acquire); }
    // The allocator of label 2 "NewDelete" while the router is active, else null: the global new and
    // delete go to it directly, which is what Allocate and Deallocate under that label would do.
    IphoneNewLabelAllocator* GetNewDeleteAllocator() const { return m_NewDelete.load(std::memory_order_acquire); }
    // The calling thread's stack allocator, or null.
    StackAllocator* GetThreadStackAllocator() const;

    void AppendMemoryOverview(std::string& text) const;

    AllocationRouter(const AllocationRouter&) = delete;
    AllocationRouter& operator=(const AllocationRouter&) = delete;

private:
    friend AllocationRouter& GetAllocationRouter();
    AllocationRouter();
    void InitializeMemory();
    void Shutdown();
    void RegisterAllocator(BaseAllocator* allocator);
    void PointAllLabelsAt(BaseAllocator* allocator);
    BaseAllocator* AllocatorOrDefault(MemoryLabel label) const;
    void ReportUnownedBlock(const void* p) const;

    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int m_AllocatorCount = 0;
    bool m_MainThreadMemoryInitialized = false;
    std::atomic<bool> m_Active{false};
    std::atomic<TLSAllocator<StackAllocator>*> m_ThreadTemporary{nullptr};
    std::atomic<IphoneNewLabelAllocator*> m_NewDelete{nullptr};
    BaseAllocator* m_Fallback = nullptr;
    mutable Mutex m_CustomMutex;
    std::atomic<uintptr_t> m_CustomSlots[kCustomSlotCount];
    int m_FirstFreeCustomSlot = 0;
    std::atomic<BaseAllocator*> m_LabelAllocators[kMemLabelCount];
    uint32_t m_LabelFlags[kMemLabelCount] = {};
};

// Creates the router on first call.
AllocationRouter& GetAllocationRouter();

// Logs the failed request with every registered allocator's usage.
void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);
// Appends "Memory overview" and one line per registered allocator.
void AppendMemoryOverview(std::string& text);
