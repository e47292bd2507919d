#include "Runtime/Serialize/BlockCursorReader.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"

void BlockCursorReader::Init(CacheReaderBase& cacher, int64_t start, int64_t size)
{
    BeginWindow(cacher, cacher.GetCacheSize(), start, size);
    m_Block = -1;
    m_HeldBlock = false;
    LockBlock(int32_t(start / m_BlockSize));
    int64_t offset = start - int64_t(m_Block) * m_BlockSize;
    // A window that starts past the stream stays at the block end: its first read reports it.
    m_Current = offset <= m_BlockEnd - m_BlockBegin ? m_BlockBegin + offset : m_BlockEnd;
}

void BlockCursorReader::LockBlock(int32_t block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    bool ok = m_Cacher->LockCacheBlock(block, &begin, &end);
    m_Block = block;
    m_BlockBegin = begin;
    // Every block is clipped to the window, so the fast path can never read past it.
    int64_t blockStart = int64_t(block) * m_BlockSize;
    int64_t windowLeft = std::max<int64_t>(m_WindowEnd - blockStart, 0);
    m_BlockEnd = begin + std::min<int64_t>(end - begin, windowLeft);
    m_Current = m_BlockBegin;
    if (!ok)
        m_Error = true; // the cacher has reported it; its bytes are zeros
    if (m_Error)
        m_BlockEnd = m_Current;
}

void BlockCursorReader::UnlockBlock()
{
    if (m_Block >= 0 && !m_HeldBlock)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_HeldBlock = false;
}

void BlockCursorReader::CheckRange(int64_t position, int64_t size)
{
    if (m_Error)
        return;
    // The three tests are independent: one bad range may report up to three times, never again after.
    bool failed[] = {m_Cacher->GetFileLength() < position + size, m_WindowEnd < position + size, position < m_WindowStart};
    for (bool fail : failed)
    {
        if (fail)
        {
            ReportCorruptedFile(m_Cacher->GetPathName());
            m_Error = true;
        }
    }
    if (m_Error)
        m_BlockEnd = m_Current; // from now on every read takes the slow path and yields zeros
}

bool BlockCursorReader::CheckCountPastBlock(int32_t count, uint64_t minimum)
{
    if (m_Error)
        return false;
    int64_t position = GetPosition();
    int64_t left = std::min(m_WindowEnd, m_Cacher->GetFileLength()) - position;
    if (count >= 0 && uint64_t(count) * minimum <= uint64_t(std::max<int64_t>(left, 0)))
        return true;
    ReportCorruptedFile(m_Cacher->GetPathName());
    m_Error = true;
    m_BlockEnd = m_Current;
    return false;
}

void BlockCursorReader::SetPosition(int64_t position)
{
    CheckRange(position, 0);
    if (m_Error)
        return;
    int32_t block = int32_t(position / m_BlockSize);
    if (block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_Current = m_BlockBegin + (position - int64_t(m_Block) * m_BlockSize);
}

int64_t BlockCursorReader::EndReadingChecked()
{
    int64_t position = GetPosition();
    // A position inside the window on a block's bytes (which lie inside the stream) passes the check.
    if (m_BlockBegin == nullptr || position < m_WindowStart || position > m_WindowEnd)
        CheckRange(position, 0);
    UnlockBlock();
    return position;
}

void BlockCursorReader::Fail(void* destination, size_t size)
{
    if (size != 0)
        std::memset(destination, 0, size);
}

void BlockCursorReader::ReadSlow(void* destination, size_t size)
{
    int64_t position = GetPosition();
    CheckRange(position, int64_t(size));
    if (m_Error)
        return Fail(destination, size);

    uint8_t* out = static_cast<uint8_t*>(destination);
    int64_t at = position;
    size_t left = size;
    while (left > 0)
    {
        SetPosition(at);
        size_t piece = size_t(std::clamp<std::ptrdiff_t>(m_BlockEnd - m_Current, 0, std::ptrdiff_t(left)));
        if (m_Error || piece == 0)
        {
            // A block that delivered fewer bytes than the stream length promised.
            if (!m_Error)
                ReportCorruptedFile(m_Cacher->GetPathName());
            m_Error = true;
            m_BlockEnd = m_Current;
            return Fail(destination, size);
        }
        std::memcpy(out, m_Current, piece);
        m_Current += piece;
        out += piece;
        at += int64_t(piece);
        left -= piece;
    }
}

void BlockCursorReader::ReadLong(void* destination, size_t size)
{
    int64_t position = GetPosition();
    CheckRange(position, int64_t(size));
    if (m_Error)
        return Fail(destination, size);

    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t left = size;
    int64_t toBoundary = m_BlockSize - position % m_BlockSize;
    if (toBoundary != m_BlockSize)
    {
        size_t piece = size_t(std::min<int64_t>(toBoundary, int64_t(left)));
        ReadSlow(out, piece);
        out += piece;
        left -= piece;
        position += int64_t(piece);
    }

    int64_t wholeBlocks = (std::min(m_Cacher->GetFileLength(), position + int64_t(left)) - position) / m_BlockSize;
    if (wholeBlocks > 0 && !m_Error)
    {
        size_t bytes = size_t(wholeBlocks * m_BlockSize);
        if (!m_Cacher->DirectRead(out, position, bytes))
        {
            m_Error = true;
            m_BlockEnd = m_Current;
            return Fail(destination, size);
        }
        out += bytes;
        left -= bytes;
        position += int64_t(bytes);
        SetPosition(position);
    }

    while (left > 0)
    {
        size_t piece = std::min<size_t>(left, size_t(m_BlockSize));
        ReadSlow(out, piece);
        out += piece;
        left -= piece;
    }
    if (m_Error)
        Fail(destination, size);
}

void BlockCursorReader::Skip(int64_t size)
{
    if (size <= m_BlockEnd - m_Current && size >= 0)
    {
        m_Current += size;
        return;
    }
    SetPosition(GetPosition() + size);
}

void BlockCursorReader::EnterResourceImageMode(int slot)
{
    if (slot >= 0 && slot < kResourceImageCount && m_ResourceImages[slot] != nullptr)
        SetPendingResourceImage(m_ResourceImages[slot]);
}

const uint8_t* BlockCursorReader::GetResourceImageData(uint32_t offset, uint64_t size)
{
    ResourceImage* image = m_PendingResourceImage;
    if (image != nullptr && size <= image->GetSize() && offset <= image->GetSize() - size)
        return image->GetData() + offset;
    std::string message = "Resource image for '" + EscapeStoredText(m_Cacher->GetPathName()) + "' couldn't be loaded!";
    ErrorString(message);
    return nullptr;
}
