#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

FileCacherRead::FileCacherRead(const std::string& path, int32_t blockSize)
    : m_Path(ToCacherAbsolutePath(path)), m_BlockSize(blockSize)
{
    // A missing file has length 0: every read of it then reports the corrupted file.
    if (!GetCacherFileLength(m_Path, m_FileSize))
        m_FileSize = 0;
    // The block buffers are made when a block is first read: a stream read whole never needs them.
}

FileCacherRead::~FileCacherRead()
{
    ReleaseWholeStream();
    for (Slot& slot : m_Slots)
    {
        WaitForCacherRead(slot.request);
        if (slot.buffer != nullptr)
            FreeWithLabel(slot.buffer, kMemSerialization);
    }
    CloseCacherFile(m_Path);
}

int FileCacherRead::FindOrLoadBlock(int32_t block)
{
    for (int i = 0; i < 2; ++i)
    {
        if (m_Slots[i].block == block && !m_Slots[i].failed)
            return i;
    }
    // The last free slot that is neither reading nor handed out; with none, wait for slot 0.
    int chosen = -1;
    for (int i = 0; i < 2; ++i)
    {
        if (!IsInProgress(i) && !m_Slots[i].locked)
            chosen = i;
    }
    if (chosen < 0)
    {
        chosen = m_Slots[0].locked ? 1 : 0;
        WaitForCacherRead(m_Slots[chosen].request);
    }
    LoadBlock(block, chosen);
    return chosen;
}

void FileCacherRead::LoadBlock(int32_t block, int slotIndex)
{
    uint64_t offset = uint64_t(block) * uint64_t(m_BlockSize);
    if (block < 0 || offset >= m_FileSize)
        return;
    Slot& slot = m_Slots[slotIndex];
    if (slot.buffer == nullptr)
        slot.buffer = static_cast<uint8_t*>(AllocateWithLabel(size_t(m_BlockSize), kMemSerialization, 16, "", __LINE__));
    slot.request.path = m_Path;
    slot.request.buffer = slot.buffer;
    slot.request.size = std::min<uint64_t>(uint64_t(m_BlockSize), m_FileSize - offset);
    slot.request.offset = offset;
    slot.block = block;
    slot.failed = false;
    RequestCacherRead(slot.request);
}

bool FileCacherRead::FitsWholeRead(int64_t limit) const
{
    return m_FileSize != 0 && m_FileSize <= uint64_t(std::max<int64_t>(limit, 0)) && m_FileSize <= uint64_t(INT32_MAX - 3) &&
           !m_Slots[0].locked && !m_Slots[1].locked;
}

bool FileCacherRead::ReadIntoWhole(uint8_t* buffer, uint64_t from, uint64_t to)
{
    if (from >= to)
        return true;
    m_DirectRequest.path = m_Path;
    m_DirectRequest.buffer = buffer + from;
    m_DirectRequest.size = to - from;
    m_DirectRequest.offset = from;
    RequestCacherRead(m_DirectRequest);
    WaitForCacherRead(m_DirectRequest);
    return m_DirectRequest.status == AsyncReadCommand::kAsyncReadSucceeded;
}

const uint8_t* FileCacherRead::ReadAheadOfWholeStream(int64_t limit, int64_t end)
{
    if (m_Whole != nullptr)
        return m_Whole;
    if (!FitsWholeRead(limit) || end < 0 || uint64_t(end) > m_FileSize)
        return nullptr;
    uint8_t* buffer = m_Ahead;
    if (buffer == nullptr)
    {
        buffer = static_cast<uint8_t*>(AllocateAlignedWithLabel(size_t((m_FileSize + 3) & ~uint64_t(3)), 16, kMemSerialization, kAllocateOptionNone, "", __LINE__));
        if (buffer == nullptr)
            return nullptr;
    }
    // Nothing is reported when the read fails: the caller reads the bytes its own way, and reports.
    if (!ReadIntoWhole(buffer, m_Ahead != nullptr ? m_AheadSize : 0, uint64_t(end)))
    {
        if (m_Ahead == nullptr)
            FreeWithLabel(buffer, kMemSerialization);
        return nullptr;
    }
    if (m_Ahead == nullptr)
    {
        m_Ahead = buffer;
        m_AheadSize = 0;
    }
    m_AheadSize = std::max(m_AheadSize, uint64_t(end));
    return m_Ahead;
}

bool FileCacherRead::HoldWholeStream(int64_t limit)
{
    if (m_Whole != nullptr)
        return true;
    if (!FitsWholeRead(limit))
        return false;
    const int32_t blockSize = int32_t((m_FileSize + 3) & ~uint64_t(3));
    // The bytes read ahead of the hold are in place already; only the rest is read.
    uint8_t* buffer = m_Ahead;
    const uint64_t readAlready = m_Ahead != nullptr ? m_AheadSize : 0;
    m_Ahead = nullptr;
    m_AheadSize = 0;
    if (buffer == nullptr)
        buffer = static_cast<uint8_t*>(AllocateAlignedWithLabel(size_t(blockSize), 16, kMemSerialization, kAllocateOptionNone, "", __LINE__));
    if (buffer == nullptr)
        return false;
    // One request for the whole file (or its rest). When it fails nothing is reported here: the blocks
    // are read as before, and report what they cannot deliver.
    if (!ReadIntoWhole(buffer, readAlready, m_FileSize))
    {
        FreeWithLabel(buffer, kMemSerialization);
        return false;
    }
    // The rounding bytes past the end are never handed out; they are cleared all the same.
    std::memset(buffer + m_FileSize, 0, size_t(uint64_t(blockSize) - m_FileSize));
    m_Whole = buffer;
    m_WholeBlockSize = blockSize;
    return true;
}

void FileCacherRead::ReleaseWholeStream()
{
    if (m_Ahead != nullptr)
        FreeWithLabel(m_Ahead, kMemSerialization);
    m_Ahead = nullptr;
    m_AheadSize = 0;
    if (m_Whole == nullptr)
        return;
    FreeWithLabel(m_Whole, kMemSerialization);
    m_Whole = nullptr;
    m_WholeBlockSize = 0;
}

bool FileCacherRead::LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    uint64_t offset = uint64_t(block) * uint64_t(GetCacheSize());
    if (block < 0 || offset >= m_FileSize)
    {
        // Past the end of the file: no bytes, and no slot is handed out with another block's bytes.
        *begin = *end = nullptr;
        return true;
    }
    if (m_Whole != nullptr)
    {
        // Block 0 is the whole file.
        *begin = m_Whole;
        *end = m_Whole + m_FileSize;
        return true;
    }

    int slotIndex = FindOrLoadBlock(block);
    int other = 1 - slotIndex;
    if (!IsInProgress(other) && !m_Slots[other].locked && m_Slots[other].block != block + 1)
        LoadBlock(block + 1, other);

    Slot& slot = m_Slots[slotIndex];
    WaitForCacherRead(slot.request);
    slot.locked = true;
    *begin = slot.buffer;
    *end = slot.buffer + slot.request.size;
    if (slot.request.status != AsyncReadCommand::kAsyncReadSucceeded)
    {
        // Stale bytes of an earlier block must never be parsed as this one.
        std::memset(slot.buffer, 0, size_t(slot.request.size));
        slot.failed = true;
        ReportCorruptedFile(m_Path);
        return false;
    }
    return true;
}

void FileCacherRead::UnlockCacheBlock(int32_t block)
{
    if (m_Whole != nullptr)
        return;
    for (Slot& slot : m_Slots)
    {
        if (slot.block == block && slot.locked)
        {
            slot.locked = false;
            return;
        }
    }
}

bool FileCacherRead::DirectRead(void* destination, int64_t position, size_t size)
{
    if (position < 0 || uint64_t(position) > m_FileSize || m_FileSize - uint64_t(position) < size)
    {
        ReportMessage("m_FileSize - position < size", 0, "", __LINE__, kLogModeInternalError, 0);
        std::memset(destination, 0, size);
        return false;
    }
    m_DirectRequest.path = m_Path;
    m_DirectRequest.buffer = destination;
    m_DirectRequest.size = size;
    m_DirectRequest.offset = uint64_t(position);
    RequestCacherRead(m_DirectRequest);
    WaitForCacherRead(m_DirectRequest);
    if (m_DirectRequest.status != AsyncReadCommand::kAsyncReadSucceeded)
    {
        std::memset(destination, 0, size);
        ReportCorruptedFile(m_Path);
        return false;
    }
    return true;
}
