/*
 * Stores a stream as an array of pointers to fixed-size blocks, which grows when a block past the
 * end is locked and is cut to length on completion. Growing moves only the pointer array, so block
 * addresses already handed out stay valid.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Runtime/Memory/Allocation.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_Length(0), m_LockedBlocks(0), m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    // Capacity at least doubles, so locking one block after another seldom reallocates: from 256,
    // a count of 257 reserves 512.
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(count > 2 * m_Blocks.capacity() ? count : 2 * m_Blocks.capacity());
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, m_Label, 16, "", __LINE__)));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Length = size;
    // 600 bytes keep 3 blocks; 512 also keep 3, the last one empty, and 0 keep 1.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    if (m_Blocks.size() < size_t(block) + 1)
        ResizeBlocks(size_t(block) + 1);
    *begin = m_Blocks[size_t(block)];
    *end = *begin + kBlockSize;
    ++m_LockedBlocks;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int32_t) { --m_LockedBlocks; }
