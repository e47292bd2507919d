#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
constexpr uint32_t kHeapBit = 1;
constexpr size_t kMaxAlignment = size_t(1) << 22; // the distance field holds 23 bits

struct Header
{
    uint64_t size;
    uint32_t location;
    uint32_t marker;
};
static_assert(sizeof(Header) == 16, "the header is 16 bytes");

Header ReadHeader(const void* p)
{
    Header header;
    std::memcpy(&header, static_cast<const char*>(p) - sizeof(Header), sizeof(Header));
    return header;
}

void WriteMarker(void* p, uint32_t marker) { std::memcpy(static_cast<char*>(p) - 4, &marker, 4); }
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(uint32_t blockSize, uint32_t maxBlocks, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_MaxBlocks(maxBlocks > kMaxBlockCount ? kMaxBlockCount : maxBlocks)
{
    m_Blocks = static_cast<Block*>(LowLevelAllocator::Calloc(m_MaxBlocks == 0 ? 1 : m_MaxBlocks, sizeof(Block)));
    if (m_Blocks == nullptr)
    {
        m_MaxBlocks = 0;
        return;
    }
    for (uint32_t i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}, {0}};
    Mutex::AutoLock lock(m_Mutex);
    SwitchToFreeBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        UnpoisonMemoryRegion(m_Blocks[i].memory, m_BlockSize);
        LowLevelAllocator::Free(m_Blocks[i].memory);
    }
    LowLevelAllocator::Free(m_Blocks);
}

bool ThreadsafeLinearAllocator::SwitchToFreeBlock()
{
    int current = m_Current.load();
    int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        if (i == current || m_Blocks[i].live.load() != 0)
            continue;
        // No block of it is live and it is not current: nobody reads it until it is handed out again.
        PoisonMemoryRegion(m_Blocks[i].memory, m_BlockSize);
        m_Blocks[i].used.store(0);
        while (!m_Current.compare_exchange_weak(current, i))
        {
        }
        return true;
    }
    if (static_cast<uint32_t>(count) >= m_MaxBlocks)
        return false;
    char* memory = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    PoisonMemoryRegion(memory, m_BlockSize);
    m_Blocks[count].memory = memory;
    m_Blocks[count].used.store(0);
    m_Blocks[count].live.store(0);
    m_NumBlocks.fetch_add(1);
    m_Current.store(count);
    return true;
}

void* ThreadsafeLinearAllocator::WriteHeader(char* raw, size_t size, size_t alignment, uint32_t location)
{
    uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + alignment + 15) & ~uintptr_t(alignment - 1);
    uint32_t distance = static_cast<uint32_t>(user - reinterpret_cast<uintptr_t>(raw));
    Header header{size, (distance << 9) | location, kLiveMarker};
    UnpoisonMemoryRegion(reinterpret_cast<char*>(user) - sizeof(Header), sizeof(Header) + size);
    std::memcpy(reinterpret_cast<char*>(user) - sizeof(Header), &header, sizeof(Header));
    return reinterpret_cast<void*>(user);
}

void* ThreadsafeLinearAllocator::AllocateFromHeap(size_t size, size_t alignment, size_t need)
{
    m_HeapBlocks.fetch_add(1);
    char* raw = static_cast<char*>(AllocateAlignedWithLabel(need, 16, kMemTempOverflow, kAllocateOptionNone, "", 133));
    if (raw == nullptr)
    {
        m_HeapBlocks.fetch_sub(1);
        return nullptr;
    }
    void* user = WriteHeader(raw, size, alignment, kHeapBit);
    Mutex::AutoLock lock(m_HeapMutex);
    if (!m_HeapTable.Add(user))
    {
        m_HeapBlocks.fetch_sub(1);
        FreeWithLabel(raw, kMemTempOverflow);
        return nullptr;
    }
    return user;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (alignment > kMaxAlignment || size > SIZE_MAX - alignment - 15)
        return nullptr;
    size_t need = size + alignment + 15;
    if (need >= m_BlockSize)
        return AllocateFromHeap(size, alignment, need);
    for (;;)
    {
        int index = m_Current.load();
        if (index < 0)
            return AllocateFromHeap(size, alignment, need);
        Block& block = m_Blocks[index];
        block.live.fetch_add(1);
        // A thread that read the index before a switch must not fill a block that meanwhile stopped
        // being current (it may be reset under it); it tries again with the new one.
        if (m_Current.load() != index)
        {
            block.live.fetch_sub(1);
            continue;
        }
        uint32_t end = block.used.fetch_add(static_cast<uint32_t>(need)) + static_cast<uint32_t>(need);
        if (end <= m_BlockSize)
            return WriteHeader(block.memory + end - need, size, alignment, static_cast<uint32_t>(index) << 1);

        block.live.fetch_sub(1);
        Mutex::AutoLock lock(m_Mutex);
        if (m_Current.load() == index && !SwitchToFreeBlock())
        {
            int expected = index;
            if (m_Current.compare_exchange_strong(expected, -1))
                return AllocateFromHeap(size, alignment, need);
        }
    }
}

void ThreadsafeLinearAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    Header header = ReadHeader(p);
    if (header.marker != kLiveMarker)
        return; // freed already
    WriteMarker(p, kFreedMarker);
    if ((header.location & kHeapBit) != 0)
    {
        {
            Mutex::AutoLock lock(m_HeapMutex);
            m_HeapTable.Remove(p);
        }
        FreeWithLabel(static_cast<char*>(p) - (header.location >> 9), kMemTempOverflow);
        m_HeapBlocks.fetch_sub(1);
        return;
    }
    int index = static_cast<int>((header.location >> 1) & 0xFF);
    Block& block = m_Blocks[index];
    if (block.live.fetch_sub(1) - 1 == 0 && m_Current.load() == -1)
    {
        // Every block was busy; this one is free again and becomes current at once.
        Mutex::AutoLock lock(m_Mutex);
        if (m_Current.load() == -1 && block.live.load() == 0)
        {
            PoisonMemoryRegion(block.memory, m_BlockSize);
            block.used.store(0);
            m_Current.store(index);
        }
    }
}

bool ThreadsafeLinearAllocator::DeallocateIfOwned(void* p)
{
    if (!Contains(p))
        return false;
    Deallocate(p);
    return true;
}

int ThreadsafeLinearAllocator::FindBlock(const void* p) const
{
    const char* address = static_cast<const char*>(p);
    int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
        if (address >= m_Blocks[i].memory && address < m_Blocks[i].memory + m_BlockSize)
            return i;
    return -1;
}

uint32_t ThreadsafeLinearAllocator::ReadMarker(const void* p) { return ReadHeader(p).marker; }

bool ThreadsafeLinearAllocator::Contains(const void* p) const
{
    if (p == nullptr)
        return false;
    int index = FindBlock(p);
    if (index >= 0)
    {
        const char* address = static_cast<const char*>(p);
        if (address < m_Blocks[index].memory + sizeof(Header))
            return false;
        Header header = ReadHeader(p);
        return header.marker == kLiveMarker && (header.location & kHeapBit) == 0 &&
               static_cast<int>((header.location >> 1) & 0xFF) == index;
    }
    if (m_HeapBlocks.load() == 0)
        return false;
    Mutex::AutoLock lock(m_HeapMutex);
    return m_HeapTable.Contains(p);
}

void* ThreadsafeLinearAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (p == nullptr)
        return Allocate(size, alignment);
    size_t recorded = static_cast<size_t>(ReadHeader(p).size);
    if (recorded >= size && (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0)
        return p;
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, p, recorded < size ? recorded : size);
    Deallocate(p);
    return moved;
}

size_t ThreadsafeLinearAllocator::GetBlockSize(const void* p) const
{
    return static_cast<size_t>(ReadHeader(p).size);
}

size_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    size_t sum = 0;
    int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        if (m_Blocks[i].live.load() == 0)
            continue;
        uint32_t used = m_Blocks[i].used.load();
        sum += used < m_BlockSize ? used : m_BlockSize;
    }
    return sum;
}

size_t ThreadsafeLinearAllocator::GetReservedBytes() const
{
    return static_cast<size_t>(m_NumBlocks.load()) * m_BlockSize;
}
