#include "Runtime/Memory/BlockAllocator.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
#ifdef NDEBUG
std::atomic<bool> g_DoubleFreeChecks{false};
#else
std::atomic<bool> g_DoubleFreeChecks{true};
#endif

void* NextOf(const void* element)
{
    void* next;
    std::memcpy(&next, element, sizeof(next));
    return next;
}

void SetNext(void* element, void* next) { std::memcpy(element, &next, sizeof(next)); }

// A free element keeps its link readable; the sanitizer reports any access behind it.
void PoisonFreeElement(void* element, uint32_t elementSize)
{
    PoisonMemoryRegion(static_cast<char*>(element) + sizeof(void*), elementSize - sizeof(void*));
}
}

void BlockAllocator::SetDoubleFreeChecks(bool enabled) { g_DoubleFreeChecks.store(enabled); }
bool BlockAllocator::GetDoubleFreeChecks() { return g_DoubleFreeChecks.load(); }

BlockAllocator::BlockAllocator(const char*, uint32_t elementSize, uint32_t blockBytes, MemoryLabel label, uint32_t alignment)
    : m_ElementSize(elementSize < 8 ? 8 : elementSize),
      m_BlockBytes((blockBytes + 4095u) & ~4095u),
      m_ElementsPerBlock(0),
      m_Alignment(alignment),
      m_Label(label)
{
    m_ElementsPerBlock = m_BlockBytes / m_ElementSize;
}

BlockAllocator::~BlockAllocator()
{
    FreeAll();
}

void BlockAllocator::FreeAll()
{
    for (uint32_t i = 0; i < m_BlockCount; ++i)
    {
        UnpoisonMemoryRegion(m_Blocks[i], m_BlockBytes);
        FreeWithLabel(m_Blocks[i], m_Label);
    }
    FreeWithLabel(m_Blocks, m_Label);
    m_Blocks = nullptr;
    m_BlockCount = 0;
    m_BlockCapacity = 0;
    m_FreeList = nullptr;
}

void BlockAllocator::AddBlock()
{
    if (!m_MayGrow || m_ElementsPerBlock == 0)
        return;
    char* block = static_cast<char*>(AllocateAlignedWithLabel(m_BlockBytes, m_Alignment, m_Label, kAllocateOptionNone, "", __LINE__));
    if (block != nullptr && m_BlockCount == m_BlockCapacity)
    {
        uint32_t capacity = m_BlockCapacity == 0 ? 8 : m_BlockCapacity * 2;
        void* grown = ReallocateWithLabel(m_Blocks, capacity * sizeof(void*), 16, m_Label, kAllocateOptionNone, "", __LINE__);
        if (grown == nullptr)
        {
            FreeWithLabel(block, m_Label);
            block = nullptr;
        }
        else
        {
            m_Blocks = static_cast<void**>(grown);
            m_BlockCapacity = capacity;
        }
    }
    if (block == nullptr)
    {
        ReportMessage("out of memory!", 0, "", 123, kLogModeError, 0);
        return;
    }
    m_Blocks[m_BlockCount++] = block;
    // Chain in address order; the last element points at what was free before.
    for (uint32_t i = 0; i + 1 < m_ElementsPerBlock; ++i)
        SetNext(block + i * m_ElementSize, block + (i + 1) * m_ElementSize);
    SetNext(block + (m_ElementsPerBlock - 1) * m_ElementSize, m_FreeList);
    m_FreeList = block;
    for (uint32_t i = 0; i < m_ElementsPerBlock; ++i)
        PoisonFreeElement(block + i * m_ElementSize, m_ElementSize);
    PoisonMemoryRegion(block + m_ElementsPerBlock * m_ElementSize, m_BlockBytes - m_ElementsPerBlock * m_ElementSize);
}

void* BlockAllocator::Allocate(size_t size)
{
    if (size > m_ElementSize)
    {
        ReportMessage(FormatToString("requested larger amount than block size! requested: %d, blocksize: %d", static_cast<int>(size),
                                     static_cast<int>(m_ElementSize)).c_str(), 0, "", 142, kLogModeError, 0);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBlock();
    if (m_FreeList == nullptr)
        return nullptr;
    void* element = m_FreeList;
    m_FreeList = NextOf(element);
    UnpoisonMemoryRegion(element, m_ElementSize);
    return element;
}

bool BlockAllocator::IsFree(const void* element) const
{
    for (const void* free = m_FreeList; free != nullptr; free = NextOf(free))
        if (free == element)
            return true;
    return false;
}

void BlockAllocator::Deallocate(void* element)
{
    if (element == nullptr)
        return;
    if (g_DoubleFreeChecks.load(std::memory_order_relaxed) && IsFree(element))
    {
        // Putting it on the list twice would hand the element out to two owners.
        ReportMessage(FormatToString("BlockAllocator: element %p is freed twice; the second free is ignored", element).c_str(), 0, "",
                      __LINE__, kLogModeError, 0);
        return;
    }
    // The link goes where the caller's data began, which the sanitizer may have marked (the cookie
    // in front of an array from new[]).
    UnpoisonMemoryRegion(element, sizeof(void*));
    SetNext(element, m_FreeList);
    m_FreeList = element;
    PoisonFreeElement(element, m_ElementSize);
}

namespace
{
struct TrackedBlockAllocators
{
    BlockAllocator** items = nullptr;
    int count = 0;
    int capacity = 0;
};
TrackedBlockAllocators* g_Tracked = nullptr;

void CreateTrackedRegistry(void*)
{
    if (g_Tracked == nullptr)
        g_Tracked = new (AllocateWithLabel(sizeof(TrackedBlockAllocators), kMemPoolAlloc, 16, "", __LINE__)) TrackedBlockAllocators();
}

void DestroyTrackedRegistry(void*)
{
    if (g_Tracked == nullptr)
        return;
    for (int i = 0; i < g_Tracked->count; ++i)
    {
        g_Tracked->items[i]->~BlockAllocator();
        FreeWithLabel(g_Tracked->items[i], kMemPoolAlloc);
    }
    FreeWithLabel(g_Tracked->items, kMemPoolAlloc);
    FreeWithLabel(g_Tracked, kMemPoolAlloc);
    g_Tracked = nullptr;
}

StartupCallbackRegistrar g_TrackedRegistrar(&CreateTrackedRegistry, &DestroyTrackedRegistry);
}

void TrackBlockAllocator(BlockAllocator* allocator)
{
    if (allocator == nullptr)
        return;
    CreateTrackedRegistry(nullptr);
    if (g_Tracked->count == g_Tracked->capacity)
    {
        int capacity = g_Tracked->capacity == 0 ? 16 : g_Tracked->capacity * 2;
        void* grown = ReallocateWithLabel(g_Tracked->items, capacity * sizeof(BlockAllocator*), 16, kMemPoolAlloc, kAllocateOptionNone, "", __LINE__);
        if (grown == nullptr)
            return; // reported by the router; the allocator stays untracked and is not destroyed at clean-up
        g_Tracked->items = static_cast<BlockAllocator**>(grown);
        g_Tracked->capacity = capacity;
    }
    g_Tracked->items[g_Tracked->count++] = allocator;
}

int GetTrackedBlockAllocatorCount() { return g_Tracked != nullptr ? g_Tracked->count : 0; }
