/*
 * Gives access to a byte array in two ways: a bounds-checked copy of any range, and pointers
 * straight into the array for one 256-byte block at a time.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

bool MemoryCacheReader::DirectRead(void* destination, int64_t position, size_t size)
{
    // Size is compared with what is left after position, not added to it, so a huge size cannot
    // wrap around. With 300 bytes and position 290, at most 10 can be read.
    if (position < 0 || uint64_t(position) > m_Bytes.size() || size > m_Bytes.size() - size_t(position))
    {
        std::memset(destination, 0, size);
        return false;
    }
    if (size != 0)
        std::memcpy(destination, m_Bytes.data() + position, size);
    return true;
}

bool MemoryCacheReader::LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    ++m_LockCount;
    size_t start = size_t(block) * kBlockSize;
    if (block < 0 || start >= m_Bytes.size())
    {
        // Past the end: an empty block, so every read of it goes through the checked slow path.
        *begin = *end = nullptr;
        return true;
    }
    *begin = const_cast<uint8_t*>(m_Bytes.data()) + start;
    *end = *begin + std::min<size_t>(m_Bytes.size() - start, kBlockSize);
    return true;
}

void MemoryCacheReader::UnlockCacheBlock(int32_t) { --m_LockCount; }
