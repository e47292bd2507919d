/*
 * Holds a file's bytes in memory in two ways behind the same positioned reads and writes: as a
 * table of equal-sized blocks, or as one contiguous buffer that can start out as the caller's own
 * memory. In the block form a null table entry is a hole that reads as zeros and gets storage when
 * first written, so growing moves no file bytes. The contiguous form copies its bytes to a larger
 * buffer when it outgrows the old one. Both guard their state with a mutex, and locking the data
 * for direct access holds it until the matching unlock.
 */
#include "Runtime/Files/MemoryFileData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
// Zero and oversized requests give null just as running out of memory does, so callers have one
// failure to test.
void* AllocateStorage(uint64_t size, MemoryLabel label)
{
    if (size == 0 || size > SIZE_MAX / 2)
        return nullptr;
    return AllocateAlignedWithLabel(static_cast<size_t>(size), 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize == 0 ? kDefaultBlockSize : blockSize)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        FreeBlock(block);
}

uint8_t* MultiBlocksMemoryFileData::NewBlock()
{
    auto* block = static_cast<uint8_t*>(AllocateStorage(m_BlockSize, GetMemoryLabel()));
    // Bytes of a new block that no write sets must not show what the memory held before.
    if (block != nullptr)
        std::memset(block, 0, static_cast<size_t>(m_BlockSize));
    return block;
}

void MultiBlocksMemoryFileData::FreeBlock(uint8_t* block)
{
    if (block != nullptr)
        FreeWithLabel(block, GetMemoryLabel());
}

// Presents the whole file as one run of bytes. A file that fits in block 0 is handed out in place,
// so edits reach it; a longer one is copied flat, and UnlockData frees that copy without writing
// it back. Success, even with null for an empty file, leaves the mutex held until UnlockData.
// Failure has already released it, so UnlockData must not follow.
bool MultiBlocksMemoryFileData::LockData(void** data)
{
    m_Mutex.Lock();
    *data = nullptr;
    if (m_Length == 0)
        return true;
    if (m_Length <= m_BlockSize)
    {
        if (m_Blocks.empty())
            m_Blocks.resize(1, nullptr);
        if (m_Blocks[0] == nullptr)
            m_Blocks[0] = NewBlock();
        *data = m_Blocks[0];
        if (*data != nullptr)
            return true;
    }
    void* copy = AllocateStorage(m_Length, GetMemoryLabel());
    if (copy == nullptr)
    {
        m_Mutex.Unlock();
        return false;
    }
    // Read takes m_Mutex again on this same thread, so the mutex has to be re-entrant.
    Read(0, m_Length, copy);
    m_LockedCopy = copy;
    *data = copy;
    return true;
}

void MultiBlocksMemoryFileData::UnlockData(void* data)
{
    // A pointer to block 0 still belongs to the table and is not freed here.
    if (data != nullptr && data == m_LockedCopy)
    {
        FreeWithLabel(m_LockedCopy, GetMemoryLabel());
        m_LockedCopy = nullptr;
    }
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    count = std::min(count, m_Length - position);
    auto* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    // With 100-byte blocks, reading 120 bytes at 250 starts in block 2 at offset 50, takes 50
    // bytes there and the other 70 from the start of block 3.
    uint64_t index = position / m_BlockSize;
    uint64_t offset = position % m_BlockSize;
    while (copied < count && index < m_Blocks.size())
    {
        uint64_t n = std::min(m_BlockSize - offset, count - copied);
        if (m_Blocks[index] == nullptr)
            std::memset(out + copied, 0, static_cast<size_t>(n));
        else
            std::memcpy(out + copied, m_Blocks[index] + offset, static_cast<size_t>(n));
        copied += n;
        ++index;
        offset = 0;
    }
    return copied;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t end = position + count;
    if (end < position)
        return 0;
    try
    {
        // With 100-byte blocks, an end of 370 needs 4 entries. An end of exactly 200 gives 3, and
        // the last entry stays null and costs no storage.
        uint64_t needed = end / m_BlockSize + 1;
        if (needed > m_Blocks.max_size())
            return 0;
        if (needed > m_Blocks.size())
            m_Blocks.resize(static_cast<size_t>(needed), nullptr);
    }
    catch (const std::exception&)
    {
        return 0;
    }

    const auto* in = static_cast<const uint8_t*>(source);
    uint64_t written = 0;
    uint64_t index = position / m_BlockSize;
    uint64_t offset = position % m_BlockSize;
    while (written < count)
    {
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = NewBlock();
            // Blocks filled before memory ran out keep their bytes, and the caller sees a short
            // count.
            if (m_Blocks[index] == nullptr)
                break;
        }
        uint64_t n = std::min(m_BlockSize - offset, count - written);
        std::memcpy(m_Blocks[index] + offset, in + written, static_cast<size_t>(n));
        written += n;
        ++index;
        offset = 0;
    }
    m_Length = std::max(m_Length, position + written);
    return written;
}

bool MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t keep = length / m_BlockSize + (length % m_BlockSize != 0 ? 1 : 0);
    try
    {
        if (keep > m_Blocks.max_size())
            return false;
        // There are entries to free only when shrinking. When growing, this loop does nothing, so
        // a resize that throws leaves the file as it was.
        for (size_t i = static_cast<size_t>(std::min<uint64_t>(keep, m_Blocks.size())); i < m_Blocks.size(); ++i)
            FreeBlock(m_Blocks[i]);
        m_Blocks.resize(static_cast<size_t>(keep), nullptr);
    }
    catch (const std::exception&)
    {
        return false;
    }
    // The cut-off tail of the last block must read as zeros if the file grows again.
    uint64_t tail = length % m_BlockSize;
    // With 100-byte blocks, cutting 300 bytes to 250 keeps 3 blocks and clears bytes 50 to 99 of
    // the last.
    if (tail != 0 && length < m_Length && m_Blocks[static_cast<size_t>(keep - 1)] != nullptr)
        std::memset(m_Blocks[static_cast<size_t>(keep - 1)] + tail, 0, static_cast<size_t>(m_BlockSize - tail));
    m_Length = length;
    return true;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}

size_t MultiBlocksMemoryFileData::AllocatedBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return static_cast<size_t>(std::count_if(m_Blocks.begin(), m_Blocks.end(), [](uint8_t* block) { return block != nullptr; }));
}

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t length, bool takeOwnership, uint64_t reserve)
    : MemoryFileData(label)
{
    // The caller's buffer is used in place. With takeOwnership it is later released through
    // FreeWithLabel under this object's label, so it must come from a matching allocation;
    // otherwise the caller must keep it alive while it is in use here.
    if (bytes != nullptr && length != 0)
    {
        m_Data = static_cast<uint8_t*>(bytes);
        m_Length = length;
        m_Capacity = length;
        m_External = true;
        m_FreeExternal = takeOwnership;
        return;
    }
    GrowOwned(reserve);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData() { ReleaseStorage(); }

void SingleBlockMemoryFileData::ReleaseStorage()
{
    if (m_Data != nullptr && (!m_External || m_FreeExternal))
        FreeWithLabel(m_Data, GetMemoryLabel());
    m_Data = nullptr;
    m_Capacity = 0;
}

// The new buffer is obtained and filled before the old one is released, so a failed allocation
// leaves the file unchanged. Afterwards the bytes are owned here, even if they began in the
// caller's buffer.
bool SingleBlockMemoryFileData::GrowOwned(uint64_t capacity)
{
    if (capacity == 0)
        return true;
    auto* data = static_cast<uint8_t*>(AllocateStorage(capacity, GetMemoryLabel()));
    if (data == nullptr)
        return false;
    uint64_t kept = std::min(m_Length, capacity);
    if (kept != 0)
        std::memcpy(data, m_Data, static_cast<size_t>(kept));
    std::memset(data + kept, 0, static_cast<size_t>(capacity - kept));
    uint64_t length = m_Length;
    ReleaseStorage();
    m_Data = data;
    m_Length = length;
    m_Capacity = capacity;
    m_External = false;
    m_FreeExternal = false;
    return true;
}

// The pointer is the live storage, so the locking thread must not grow the file before UnlockData:
// GrowOwned would free the memory behind it.
bool SingleBlockMemoryFileData::LockData(void** data)
{
    m_Mutex.Lock();
    *data = m_Length != 0 ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockData(void* data) { m_Mutex.Unlock(); }

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Length)
        return 0;
    uint64_t n = std::min(count, m_Length - position);
    std::memcpy(destination, m_Data + position, static_cast<size_t>(n));
    return n;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    // Writes never outgrow a caller's buffer; they are cut to fit. With a capacity of 100, writing
    // 30 bytes at 90 stores 10.
    if (m_External)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(count, m_Capacity - position);
    }
    if (count == 0)
        return 0;
    uint64_t end = position + count;
    if (end < position)
        return 0;
    // Doubling keeps a run of small appends from copying the file each time: with a capacity of
    // 100, an end of 101 gives 200, while an end of 500 gives 500.
    if (end > m_Capacity && !GrowOwned(std::max(end, m_Capacity * 2)))
        return 0;
    // The gap between the old end and the write reads as zeros.
    if (position > m_Length)
        std::memset(m_Data + m_Length, 0, static_cast<size_t>(position - m_Length));
    std::memcpy(m_Data + position, source, static_cast<size_t>(count));
    m_Length = std::max(m_Length, end);
    return count;
}

bool SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    // Unlike Write, this can outgrow a caller's buffer: the file then moves to owned storage and
    // later writes are no longer cut to fit.
    if (length > m_Capacity && !GrowOwned(length))
        return false;
    // Shrinking leaves the old bytes in the buffer, so they are cleared when the length passes
    // over them again.
    if (length > m_Length)
        std::memset(m_Data + m_Length, 0, static_cast<size_t>(length - m_Length));
    m_Length = length;
    return true;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}
