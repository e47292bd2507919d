/*
 * Makes separately allocated blocks readable as one stream, by copying across block borders or by
 * handing out a single block, whose end is cut to the stream's length when it is the last.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, int64_t length, int32_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

bool MemoryCacherReadBlocks::DirectRead(void* destination, int64_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (position < 0 || position > m_Length || int64_t(size) > m_Length - position)
    {
        std::memset(out, 0, size);
        return false;
    }
    while (size > 0)
    {
        // With 256-byte blocks and a length of 600, reading 50 bytes at 500 takes 12 from block 1
        // (offset 244), then 38 from block 2, of which only 88 bytes are valid.
        int64_t block = position / m_BlockSize;
        int64_t inBlock = position - block * m_BlockSize;
        int64_t valid = std::min<int64_t>(m_BlockSize, m_Length - block * m_BlockSize);
        size_t piece = size_t(std::min<int64_t>(int64_t(size), valid - inBlock));
        std::memcpy(out, m_Blocks[block] + inBlock, piece);
        out += piece;
        position += int64_t(piece);
        size -= piece;
    }
    return true;
}

bool MemoryCacherReadBlocks::LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    int64_t start = int64_t(block) * m_BlockSize;
    if (block < 0 || start >= m_Length)
    {
        *begin = *end = nullptr;
        return true;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min<int64_t>(m_BlockSize, m_Length - start);
    return true;
}
