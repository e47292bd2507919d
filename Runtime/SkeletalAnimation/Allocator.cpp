/*
 * Hands out aligned memory in three ways: straight from the engine under a label, from a region
 * the caller supplies, and from a growing chain of blocks. Each answers null when it cannot get
 * the memory, with the engine's bad_alloc caught here, so callers have to test the pointer. In the
 * chain only the tail block is allocated from, so a step that appends a block moves the tail and
 * the cursor together.
 */
#include "Runtime/SkeletalAnimation/Allocator.h"

#include <algorithm>
#include <new>

#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/MemoryLabels.h"

namespace skarvel::memory
{
namespace
{
constexpr size_t kChainedBlockAlignment = 16;

uintptr_t ChainedAlignUp(uintptr_t value, size_t alignment)
{
    if (alignment <= 1)
        return value;
    // Division lets any alignment work, not only powers of two: 21 with alignment 8 gives 28 / 8 *
    // 8 = 24.
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

void* SkarvelAllocator::Allocate(size_t size, size_t alignment)
{
    try
    {
        return AllocateAlignedWithLabel(size == 0 ? 1 : size, alignment < 16 ? 16 : alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void SkarvelAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t aligned = ChainedAlignUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment == 0 ? 1 : alignment);
    if (aligned + size > reinterpret_cast<uintptr_t>(m_Start) + m_Capacity)
        return nullptr;
    // Moved only after the bounds test, so a refused request leaves the room for a smaller one.
    m_Cursor = reinterpret_cast<uint8_t*>(aligned + size);
    return reinterpret_cast<void*>(aligned);
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
{
    // The header, the slack that aligns the data start to 16 and the data area in one allocation.
    const size_t headerSize = sizeof(Block) + kChainedBlockAlignment - 1;
    void* memory = nullptr;
    try
    {
        memory = AllocateAlignedWithLabel(headerSize + capacity, kChainedBlockAlignment, kMemAnimation, kAllocateOptionNone, __FILE__, __LINE__);
    }
    catch (const std::bad_alloc&)
    {
        memory = nullptr;
    }
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    // With a 24-byte header on a 16-byte boundary the data starts at 32; the 8 bytes skipped come
    // out of the 15 of slack, so the full capacity remains.
    block->start = reinterpret_cast<uint8_t*>(ChainedAlignUp(reinterpret_cast<uintptr_t>(block + 1), kChainedBlockAlignment));
    block->capacity = capacity;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (m_Head == nullptr)
    {
        Block* first = NewBlock(m_BlockSize);
        if (first == nullptr)
            return nullptr;
        m_Head = m_Tail = first;
        m_Cursor = first->start;
    }
    // Counts the worst padding, so the aligned result fits wherever the cursor stands. 32 bytes at
    // alignment 16 need 47, and with 40 left a new block is opened even if the cursor is already
    // aligned.
    const size_t need = size + alignment - 1;
    if (m_Cursor + need > m_Tail->start + m_Tail->capacity)
    {
        Block* block = NewBlock(std::max(m_BlockSize, need));
        if (block == nullptr)
            return nullptr;
        m_Tail->next = block;
        m_Tail = block;
        m_Cursor = block->start;
    }
    uint8_t* result = reinterpret_cast<uint8_t*>(ChainedAlignUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment));
    m_Cursor = result + size;
    return result;
}

bool ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return true;
    Block* block = NewBlock(m_Head == nullptr ? size : std::max(m_BlockSize, size));
    if (block == nullptr)
        return false;
    if (m_Head == nullptr)
        m_Head = block;
    else
        m_Tail->next = block;
    m_Tail = block;
    // Allocation continues in the new block; whatever was left in the former tail stays unused
    // until Reset frees it.
    m_Cursor = block->start;
    return true;
}

void ChainedAllocator::Reset()
{
    for (Block* block = m_Head; block != nullptr;)
    {
        // The link lives in the memory being freed, so it is read first.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    m_Head = m_Tail = nullptr;
    m_Cursor = nullptr;
}

int ChainedAllocator::GetBlockCount() const
{
    int count = 0;
    for (const Block* block = m_Head; block != nullptr; block = block->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetCapacity() const
{
    size_t total = 0;
    for (const Block* block = m_Head; block != nullptr; block = block->next)
        total += block->capacity;
    return total;
}
} // namespace skarvel::memory
