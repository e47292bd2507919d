#include "Runtime/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/AllocatorThreadSlot.h"
#include "Runtime/Memory/LowLevelAllocator.h"

struct alignas(64) IphoneNewLabelAllocator::ThreadSlot
{
    // Touched only by the slot's thread (and by the allocator's destructor).
    uint32_t keptBytes = 0;
    uint8_t keptCount[kKeepClasses] = {};
    // The kept blocks by class, made when the slot first keeps a block.
    struct KeptBlocks
    {
        void* blocks[kKeepClasses][kKeepPerClass];
    };
    KeptBlocks* kept = nullptr;
};

namespace
{
// The class a request of size bytes takes its block from. A block of this allocator in class c has
// at least 16c usable bytes: small blocks are made with the whole size of their class.
inline size_t NewDeleteRequestClass(size_t size) { return (size + 15) >> 4; }
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete"), m_Table(true)
{
    // Without the slots every freed block goes straight back to the system heap.
    constexpr int kSlots = AllocatorThreadSlots::kSlotCount;
    m_SlotMemory = LowLevelAllocator::Calloc(1, sizeof(ThreadSlot) * kSlots + alignof(ThreadSlot));
    if (m_SlotMemory != nullptr)
    {
        uintptr_t start = (reinterpret_cast<uintptr_t>(m_SlotMemory) + alignof(ThreadSlot) - 1) & ~(uintptr_t(alignof(ThreadSlot)) - 1);
        m_Slots = reinterpret_cast<ThreadSlot*>(start);
        for (int i = 0; i < kSlots; ++i)
            new (&m_Slots[i]) ThreadSlot();
    }
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
    if (m_Slots == nullptr)
        return;
    AllocatorThreadSlots::SeeEndedThreads();
    for (int i = 0; i < AllocatorThreadSlots::kSlotCount; ++i)
    {
        ReleaseKeptBlocks(m_Slots[i]);
        LowLevelAllocator::Free(m_Slots[i].kept);
        m_Slots[i].~ThreadSlot();
    }
    LowLevelAllocator::Free(m_SlotMemory);
}

inline IphoneNewLabelAllocator::ThreadSlot* IphoneNewLabelAllocator::CurrentSlot() const
{
    if (m_Slots == nullptr)
        return nullptr;
    int slot = AllocatorThreadSlots::Current();
    return slot >= 0 ? &m_Slots[slot] : nullptr;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    size_t keepClass = NewDeleteRequestClass(size);
    if (keepClass < kKeepClasses)
    {
        // The system heap aligns every block to 16; kept blocks serve those requests.
        ThreadSlot* slot = alignment <= 16 ? CurrentSlot() : nullptr;
        if (slot != nullptr)
        {
            if (uint8_t count = slot->keptCount[keepClass])
            {
                void* p = slot->kept->blocks[keepClass][count - 1];
                slot->keptCount[keepClass] = count - 1;
                slot->keptBytes -= static_cast<uint32_t>(16 * keepClass);
#if defined(QUARN_ADDRESS_SANITIZER)
                UnpoisonMemoryRegion(p, malloc_usable_size(p));
#endif
                m_Table.Unmark(p);
                return p;
            }
        }
        // Every small block gets the whole of its class, so that the size a sized delete names
        // tells a class the block can serve.
        size = keepClass == 0 ? 16 : 16 * keepClass;
        return AllocateFresh(size, alignment, static_cast<uint8_t>(keepClass));
    }
    return AllocateFresh(size, alignment, kLargeBlockTag);
}

void* IphoneNewLabelAllocator::AllocateFresh(size_t size, size_t alignment, uint8_t keepClass)
{
    void* p = nullptr;
    if (alignment > 16)
    {
        if (posix_memalign(&p, alignment, size) != 0)
            return nullptr;
    }
    else
    {
        p = std::malloc(size);
    }
    // The record needs 16-byte block starts, which the system heap gives on 64-bit Linux. Its tag
    // is the class the block was made for, which an unsized delete reads back.
    if (p != nullptr && !m_Table.Add(p, keepClass))
    {
        std::free(p);
        return nullptr;
    }
    return p;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    // A block this allocator did not hand out fails here instead of getting a new block with none
    // of its bytes: that would tell the caller its data moved when it was lost.
    if (p != nullptr && !Contains(p))
        return nullptr;
    if (size == 0 && p != nullptr)
    {
        Deallocate(p);
        return nullptr;
    }
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    if (p != nullptr)
    {
        size_t old = malloc_usable_size(p);
        std::memcpy(block, p, old < size ? old : size);
        Deallocate(p);
    }
    return block;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* p)
{
    // Marking a block answers whether it is a live block of this allocator and, when it is, makes
    // it this thread's: another thread freeing the same block finds it marked and refuses it. The
    // mark also gives the class the block was made for.
    uint8_t keepClass = 0;
    if (p == nullptr || !m_Table.Mark(p, &keepClass))
        return false;
    Keep(p, keepClass);
    return true;
}

bool IphoneNewLabelAllocator::DeallocateSizedIfOwned(void* p, size_t size)
{
    if (p == nullptr || !m_Table.Mark(p))
        return false;
    size_t keepClass = NewDeleteRequestClass(size);
#if defined(QUARN_ADDRESS_SANITIZER)
    // Checked where it costs nothing that matters: a size larger than the block was given (the
    // caller's fault) must not put the block in a class it cannot serve.
    if (keepClass < kKeepClasses && 16 * keepClass > malloc_usable_size(p))
        keepClass = malloc_usable_size(p) >> 4;
#endif
    Keep(p, keepClass);
    return true;
}

inline void IphoneNewLabelAllocator::Keep(void* p, size_t keepClass)
{
    ThreadSlot* slot = CurrentSlot();
    const uint32_t keptBytes = static_cast<uint32_t>(16 * keepClass);
    if (slot != nullptr && keepClass < kKeepClasses && slot->keptCount[keepClass] < kKeepPerClass &&
        slot->keptBytes + keptBytes <= kKeepBytes)
    {
        if (slot->kept == nullptr)
            slot->kept = static_cast<ThreadSlot::KeptBlocks*>(LowLevelAllocator::Calloc(1, sizeof(ThreadSlot::KeptBlocks)));
        if (slot->kept != nullptr)
        {
            slot->kept->blocks[keepClass][slot->keptCount[keepClass]++] = p;
            slot->keptBytes += keptBytes;
#if defined(QUARN_ADDRESS_SANITIZER)
            PoisonMemoryRegion(p, malloc_usable_size(p));
#endif
            return;
        }
    }
    m_Table.RemoveMarked(p);
    std::free(p);
}

void IphoneNewLabelAllocator::ReleaseKeptBlocks(ThreadSlot& slot)
{
    for (size_t keepClass = 0; keepClass < kKeepClasses; ++keepClass)
    {
        for (uint8_t i = 0; i < slot.keptCount[keepClass]; ++i)
        {
            void* p = slot.kept->blocks[keepClass][i];
            UnpoisonMemoryRegion(p, malloc_usable_size(p));
            m_Table.RemoveMarked(p);
            std::free(p);
        }
        slot.keptCount[keepClass] = 0;
    }
    slot.keptBytes = 0;
}

void IphoneNewLabelAllocator::CleanupForThread()
{
    if (ThreadSlot* slot = CurrentSlot())
        ReleaseKeptBlocks(*slot);
}

bool IphoneNewLabelAllocator::Contains(const void* p) const
{
    return m_Table.Contains(p);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* p) const
{
    if (!Contains(p))
        return 0;
    return malloc_usable_size(const_cast<void*>(p));
}
