#include "Runtime/Jobs/StreamRingBuffer.h"

#include <ctime>
#include <new>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Threads/AtomicOps.h"

namespace
{
constexpr uint32_t kGrowIncrement = 8192;
constexpr uint32_t kSpinCount = 10000;
constexpr uint32_t kChunkMarker = 1234;

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

DispatchSemaphore::Holder* CreateWakeUp()
{
    DispatchSemaphore::Holder* holder = new (EngineAlloc(sizeof(DispatchSemaphore::Holder))) DispatchSemaphore::Holder();
    DispatchSemaphore::Create(*holder);
    return holder;
}

void DestroyWakeUp(DispatchSemaphore::Holder*& holder)
{
    if (holder == nullptr)
        return;
    DispatchSemaphore::Release(*holder);
    holder->~Holder();
    EngineFree(holder);
    holder = nullptr;
}

uint32_t Minimum(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Bytes of the current lap a side may reach, from the other side's total and its own base; 32-bit
// totals wrap, so the difference is taken as signed.
uint32_t Reachable(uint32_t total, uint32_t base)
{
    int32_t difference = static_cast<int32_t>(total - base);
    return difference < 0 ? 0u : static_cast<uint32_t>(difference);
}
}

StreamRingBuffer::StreamRingBuffer()
{
    Reset();
}

StreamRingBuffer::~StreamRingBuffer()
{
    Destroy();
}

void StreamRingBuffer::Reset()
{
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_OwnsBuffer = false;
    m_GrowIncrement = kGrowIncrement;
    m_SpinCount = kSpinCount;
    m_WriterWakeUp = nullptr;
    m_ReaderWakeUp = nullptr;
    m_WriterWaiting.store(0);
    m_ReaderWaiting.store(0);
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
    m_ReaderWaitHook = nullptr;
    m_WriterWaitHook = nullptr;
    m_PublishedReadTotal.store(0);
    m_PublishedWriteTotal.store(0);
    m_ReadPosition = m_ReadLimit = m_ReadBase = 0;
    m_WritePosition = m_WriteLimit = m_WriteBase = 0;
}

void StreamRingBuffer::Create(Mode mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    if (size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(AllocateAlignedWithLabel(size, 64, kMemUtility, 0, "", __LINE__));
        m_BufferSize = size;
        m_OwnsBuffer = true;
    }
    ResetPositions();
    if (mode == kModeThreaded)
    {
        m_WriterWakeUp = CreateWakeUp();
        m_ReaderWakeUp = CreateWakeUp();
    }
}

void StreamRingBuffer::CreateOverMemory(const void* memory, uint32_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    // Read-only: the cast only lets the one buffer pointer serve both directions.
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(memory));
    m_BufferSize = size;
    m_ReadLimit = size;
    m_PublishedWriteTotal.store(size, std::memory_order_release);
}

void StreamRingBuffer::Destroy()
{
    if (m_Buffer != nullptr && m_OwnsBuffer)
        FreeWithLabel(m_Buffer, kMemUtility);
    DestroyWakeUp(m_WriterWakeUp);
    DestroyWakeUp(m_ReaderWakeUp);
    Reset();
}

void StreamRingBuffer::ResetPositions()
{
    m_ReadPosition = m_ReadLimit = m_ReadBase = 0;
    m_WritePosition = m_WriteBase = 0;
    m_WriteLimit = m_BufferSize;
    m_PublishedReadTotal.store(0, std::memory_order_release);
    m_PublishedWriteTotal.store(0, std::memory_order_release);
}

void StreamRingBuffer::Wake(std::atomic<uint32_t>& waiting, DispatchSemaphore::Holder* holder)
{
    uint32_t expected = 1;
    if (holder != nullptr && waiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        DispatchSemaphore::Signal(*holder);
}

void StreamRingBuffer::PublishWrite()
{
    AtomicMemoryBarrier();
    m_PublishedWriteTotal.store(m_WriteBase + m_WritePosition, std::memory_order_seq_cst);
    AtomicMemoryBarrier();
    Wake(m_ReaderWaiting, m_ReaderWakeUp);
}

void StreamRingBuffer::PublishRead()
{
    AtomicMemoryBarrier();
    m_PublishedReadTotal.store(m_ReadBase + m_ReadPosition, std::memory_order_seq_cst);
    AtomicMemoryBarrier();
    Wake(m_WriterWaiting, m_WriterWakeUp);
}

bool StreamRingBuffer::RefreshWriteLimit(uint32_t& position, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
        return Grow(position, end);
    if (m_WriterWakeUp == nullptr)
    {
        ErrorString("StreamRingBuffer: cannot write into a read-only stream buffer.");
        return false;
    }
    if (end - position > m_BufferSize)
    {
        ErrorString(FormatToString("StreamRingBuffer: a span of %u bytes does not fit into a ring of %u bytes.",
                                   end - position, m_BufferSize));
        return false;
    }
    if (end > m_BufferSize)
    {
        end -= position;
        position = 0;
        m_WritePosition = 0;
        m_WriteBase += m_BufferSize;
    }
    for (uint32_t pass = 0;; ++pass)
    {
        uint32_t readTotal = m_PublishedReadTotal.load(std::memory_order_acquire);
        m_WriteLimit = Minimum(m_BufferSize, Reachable(readTotal + m_BufferSize, m_WriteBase));
        if (end <= m_WriteLimit)
            return true;
        if (pass < m_SpinCount)
        {
            SpinPause();
            continue;
        }
        // What this side holds must be visible before it sleeps, or both sides could wait on each
        // other: a reader that has consumed everything published waits for bytes this writer has
        // not published yet.
        PublishWrite();
        SleepUntilOtherSideMoves(m_PublishedReadTotal, readTotal, m_WriterWaiting, m_WriterWakeUp, m_ReaderWaiting,
                                 m_ReaderWakeUp, m_WriterWaitHook, m_WriterWaitTime);
    }
}

bool StreamRingBuffer::Grow(uint32_t position, uint32_t end)
{
    // The growth is measured from the unaligned write position, so that it also covers the padding
    // in front of an aligned span. The sums are taken in 64 bits: a span near 4 GiB must not wrap.
    uint64_t spanEnd = static_cast<uint64_t>(position) + (end - position);
    uint64_t needed = spanEnd - m_WritePosition;
    uint64_t newSize = static_cast<uint64_t>(m_BufferSize) + (needed > m_GrowIncrement ? needed : m_GrowIncrement);
    if (newSize > 0xFFFFFFFFull)
    {
        ErrorString(FormatToString("StreamRingBuffer: a span of %u bytes does not fit into a growable buffer of %u bytes.",
                                   end - position, m_BufferSize));
        return false;
    }
    void* grown = ReallocateWithLabel(m_Buffer, static_cast<size_t>(newSize), 16, kMemUtility, 0, "", __LINE__);
    if (grown == nullptr)
    {
        // The old block is untouched: keep it and what was written into it.
        ErrorString(FormatToString("StreamRingBuffer: could not grow the buffer to %llu bytes.",
                                   static_cast<unsigned long long>(newSize)));
        return false;
    }
    m_Buffer = static_cast<uint8_t*>(grown);
    m_OwnsBuffer = true;
    m_BufferSize = static_cast<uint32_t>(newSize);
    m_WriteLimit = m_BufferSize;
    return true;
}

void StreamRingBuffer::SleepUntilOtherSideMoves(std::atomic<uint32_t>& otherTotal, uint32_t seenTotal,
                                                std::atomic<uint32_t>& ownWaiting, DispatchSemaphore::Holder* ownWakeUp,
                                                std::atomic<uint32_t>& otherWaiting, DispatchSemaphore::Holder* otherWakeUp,
                                                WaitHook hook, double& waitTime)
{
    // Raise the flag before the last look, so that a publish from now on wakes us.
    ownWaiting.fetch_add(1, std::memory_order_seq_cst);
    AtomicMemoryBarrier();
    if (otherTotal.load(std::memory_order_seq_cst) != seenTotal)
        Wake(ownWaiting, ownWakeUp);
    Wake(otherWaiting, otherWakeUp);
    if (hook != nullptr)
        hook(1);
    double start = MonotonicSeconds();
    DispatchSemaphore::Wait(*ownWakeUp);
    waitTime += static_cast<float>(MonotonicSeconds() - start);
    if (hook != nullptr)
        hook(0);
}

bool StreamRingBuffer::RefreshReadLimit(uint32_t& position, uint32_t& end)
{
    if (end - position > m_BufferSize)
    {
        ErrorString(FormatToString("StreamRingBuffer: a span of %u bytes does not fit into a ring of %u bytes.",
                                   end - position, m_BufferSize));
        return false;
    }
    if (end > m_BufferSize)
    {
        end -= position;
        position = 0;
        m_ReadPosition = 0;
        m_ReadBase += m_BufferSize;
    }
    for (uint32_t pass = 0;; ++pass)
    {
        uint32_t writeTotal = m_PublishedWriteTotal.load(std::memory_order_acquire);
        m_ReadLimit = Minimum(m_BufferSize, Reachable(writeTotal, m_ReadBase));
        if (end <= m_ReadLimit)
            return true;
        if (m_ReaderWakeUp == nullptr)
        {
            // Without a writer thread nothing more will come: the stream ends here.
            ErrorString("StreamRingBuffer: read past the end of the stream data.");
            return false;
        }
        if (pass < m_SpinCount)
        {
            SpinPause();
            continue;
        }
        // Likewise the reader frees what it consumed, so a writer waiting for room can go on.
        PublishRead();
        SleepUntilOtherSideMoves(m_PublishedWriteTotal, writeTotal, m_ReaderWaiting, m_ReaderWakeUp, m_WriterWaiting,
                                 m_WriterWakeUp, m_ReaderWaitHook, m_ReaderWaitTime);
    }
}

uint32_t StreamRingBuffer::ChunkSizeThatFits(uint32_t chunkSize, uint32_t alignment) const
{
    if (m_Mode != kModeThreaded)
        return chunkSize == 0 ? 0xFFFFFFFFu : chunkSize;
    // In a ring, a chunk larger than half of it can wait forever for room its own marker holds back.
    uint32_t half = GetChunkSize();
    if (chunkSize == 0 || chunkSize > half)
        chunkSize = half;
    return chunkSize < 4 ? 4 : chunkSize;
}

void StreamRingBuffer::WriteChunked(const void* source, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    WriteValueType<uint32_t>(size);
    chunkSize = ChunkSizeThatFits(chunkSize, alignment);
    uint32_t step = alignment > 4 ? alignment : 4;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    for (uint32_t offset = 0; offset < size; offset += Minimum(size - offset, chunkSize))
    {
        uint32_t count = Minimum(size - offset, chunkSize);
        uint32_t span = (count + step - 1) / step * step;
        if (void* target = GetWriteDataPointer(span, alignment))
            std::memcpy(target, bytes + offset, count);
        WriteValueType<uint32_t>(kChunkMarker);
        PublishWrite();
    }
    PublishWrite();
}

void StreamRingBuffer::ReadChunked(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    ReadValueType<uint32_t>();
    chunkSize = ChunkSizeThatFits(chunkSize, alignment);
    uint32_t step = alignment > 4 ? alignment : 4;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (uint32_t offset = 0; offset < size; offset += Minimum(size - offset, chunkSize))
    {
        uint32_t count = Minimum(size - offset, chunkSize);
        uint32_t span = (count + step - 1) / step * step;
        const void* source = GetReadDataPointer(span, alignment);
        if (source != nullptr && bytes != nullptr)
            std::memcpy(bytes + offset, source, count);
        ReadValueType<uint32_t>();
        PublishRead();
    }
}
