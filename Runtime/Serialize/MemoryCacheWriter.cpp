/*
 * Grows the array to whole blocks as they are locked, then cuts it to the written length in
 * CompleteWriting.
 */
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <algorithm>

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Bytes.resize(size);
    m_Bytes.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    ++m_LockCount;
    // Block 2 needs (2 + 1) * 256 = 768 bytes. Growing may move the array, so pointers from
    // earlier locks do not survive it.
    size_t needed = (size_t(block) + 1) * kBlockSize;
    if (m_Bytes.capacity() < needed)
        m_Bytes.reserve(std::max(needed, 2 * m_Bytes.capacity()));
    if (m_Bytes.size() < needed)
        m_Bytes.resize(needed);
    *begin = m_Bytes.data() + size_t(block) * kBlockSize;
    *end = *begin + kBlockSize;
}

void MemoryCacheWriter::UnlockCacheBlock(int32_t) { --m_LockCount; }
