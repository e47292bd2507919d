/*
 * Keeps one block of the writer locked and copies values in at m_Current, moving to the next block
 * once the current one is full. BeginWriting must come first and EndWriting last, as the steps
 * between use the locked block's pointers.
 */
#include "Runtime/Serialize/BlockCursorWriter.h"

#include <algorithm>

#include "Runtime/Serialize/CacheWriterBase.h"

void BlockCursorWriter::BeginWriting(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_Block = 0;
    writer.LockCacheBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Current = m_BlockBegin;
}

int64_t BlockCursorWriter::GetPosition() const
{
    return int64_t(m_Current - m_BlockBegin) + int64_t(m_Block) * m_Writer->GetCacheSize();
}

bool BlockCursorWriter::EndWriting()
{
    // Taken before m_Block is reset, since the position is computed from it.
    int64_t position = GetPosition();
    m_Writer->UnlockCacheBlock(m_Block);
    m_Block = -1;
    return m_Writer->CompleteWriting(size_t(position));
}

void BlockCursorWriter::WriteSlow(const void* source, size_t size)
{
    int32_t blockSize = m_Writer->GetCacheSize();
    if (size_t(blockSize) < size)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    // With 256-byte blocks and 254 bytes used, a 4-byte value puts 2 bytes here; position is 258,
    // so block 1 is locked and m_Current starts at its offset 2.
    size_t first = std::min<size_t>(size, size_t(m_BlockEnd - m_Current));
    std::memcpy(m_Current, in, first);

    int64_t position = GetPosition() + int64_t(size);
    int64_t blockEnd = int64_t(m_Block + 1) * blockSize;
    // Ending exactly on the block end also moves on, with 0 bytes left to copy, so m_Current stays
    // below m_BlockEnd.
    if (position < blockEnd)
    {
        m_Current += size;
        return;
    }
    // The value reaches the next block: move there (the writer grows its store) and copy the rest.
    m_Writer->UnlockCacheBlock(m_Block);
    ++m_Block;
    m_Writer->LockCacheBlock(m_Block, &m_BlockBegin, &m_BlockEnd);
    m_Current = m_BlockBegin + (position - blockEnd);
    std::memcpy(m_BlockBegin, in + first, size - first);
}

void BlockCursorWriter::WriteLong(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t blockSize = size_t(m_Writer->GetCacheSize());
    while (size > 0)
    {
        size_t piece = std::min(size, blockSize);
        WriteSlow(in, piece);
        in += piece;
        size -= piece;
    }
}

void BlockCursorWriter::Align4()
{
    // Offset 5 gets three zero bytes, offset 8 none.
    while ((m_Current - m_BlockBegin) % 4 != 0)
        WriteByte(0);
}
