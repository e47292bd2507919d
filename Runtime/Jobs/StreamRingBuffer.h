#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include "Platform/Shell/DispatchSemaphore.h"

// A byte stream from one writer thread to one reader thread through a fixed ring, without locks. Each
// side keeps its own position, limit and base (bytes of all earlier laps) and publishes a running total
// that the other side reads. A side that runs out of room or data re-checks a while, then sleeps until
// the other side publishes.
//
// Values are written and read inline: a span that ends within the side's limit costs one compare. The
// reader must read exactly the sequence of sizes and alignments the writer wrote; a span that does not
// fit before the end of the ring starts at offset 0 on both sides.
//
// The graphics device's command-stream protocol calls this class its command stream buffer, and its
// chunked block transfer "streaming data"; the stream's own description names them as here.
class StreamRingBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0, // writer and reader on different threads, blocking
        kModeReadOnly = 1, // reads memory given by the user
        kModeGrowable = 2, // written by one thread, grows instead of wrapping
    };

    using WaitHook = void (*)(int waiting);

    StreamRingBuffer();
    ~StreamRingBuffer();
    StreamRingBuffer(const StreamRingBuffer&) = delete;
    StreamRingBuffer& operator=(const StreamRingBuffer&) = delete;

    void Create(Mode mode, uint32_t size);
    // Reads exactly size bytes of memory the caller keeps alive.
    void CreateOverMemory(const void* memory, uint32_t size);
    void Destroy();
    void ResetPositions();

    uint32_t GetWrittenSize() const { return m_Mode == kModeGrowable ? m_WritePosition : m_BufferSize; }
    void* GetBuffer() const { return m_Buffer; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint32_t GetChunkSize() const { return m_BufferSize / 2; }
    Mode GetMode() const { return m_Mode; }

    // Reserve a span of size bytes (a multiple of 4) at the given alignment; null only when the span
    // can never be served (reported).
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment);

    template<class T> void WriteValueType(const T& value)
    {
        if (void* target = GetWriteDataPointer(SpanOf(sizeof(T)), alignof(T)))
            std::memcpy(target, &value, sizeof(T));
    }
    // A value that could not be read comes back zero-filled.
    template<class T> T ReadValueType()
    {
        T value{};
        if (const void* source = GetReadDataPointer(SpanOf(sizeof(T)), alignof(T)))
            std::memcpy(&value, source, sizeof(T));
        return value;
    }

    void PublishWrite();
    void PublishRead();

    // Move a block larger than the ring in chunks, each followed by a marker and published on its own.
    // Both sides pass the same chunk size, normally GetChunkSize(). A null destination skips the data.
    void WriteChunked(const void* source, uint32_t size, uint32_t alignment, uint32_t chunkSize);
    void ReadChunked(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // The slow paths of the inline writes and reads; may move the span to the start of the ring.
    // They answer false only when the span can never be served.
    bool RefreshWriteLimit(uint32_t& position, uint32_t& end);
    bool RefreshReadLimit(uint32_t& position, uint32_t& end);

    void SetReaderWaitHook(WaitHook hook) { m_ReaderWaitHook = hook; }
    void SetWriterWaitHook(WaitHook hook) { m_WriterWaitHook = hook; }
    // Seconds each side has spent asleep so far; each is written by its own side only.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }
    void ResetReaderWaitTime() { m_ReaderWaitTime = 0.0; }
    void ResetWriterWaitTime() { m_WriterWaitTime = 0.0; }

private:
    static uint32_t SpanOf(uint32_t bytes) { return (bytes + 3u) & ~3u; }
    static uint32_t AlignUp(uint32_t value, uint32_t alignment)
    {
        return alignment > 4 ? (value + alignment - 1) / alignment * alignment : value;
    }
    static void Wake(std::atomic<uint32_t>& waiting, DispatchSemaphore::Holder* holder);
    // One side's sleep after spinning: announce it, look once more, wake the other side, wait.
    static void SleepUntilOtherSideMoves(std::atomic<uint32_t>& otherTotal, uint32_t seenTotal,
                                         std::atomic<uint32_t>& ownWaiting, DispatchSemaphore::Holder* ownWakeUp,
                                         std::atomic<uint32_t>& otherWaiting, DispatchSemaphore::Holder* otherWakeUp,
                                         WaitHook hook, double& waitTime);
    bool Grow(uint32_t position, uint32_t end);
    uint32_t ChunkSizeThatFits(uint32_t chunkSize, uint32_t alignment) const;
    void Reset();

    Mode m_Mode;
    uint8_t* m_Buffer;
    uint32_t m_BufferSize;
    bool m_OwnsBuffer; // false over user memory
    uint32_t m_GrowIncrement;
    uint32_t m_SpinCount;
    DispatchSemaphore::Holder* m_WriterWakeUp;
    DispatchSemaphore::Holder* m_ReaderWakeUp;
    std::atomic<uint32_t> m_WriterWaiting{0};
    std::atomic<uint32_t> m_ReaderWaiting{0};
    double m_ReaderWaitTime;
    double m_WriterWaitTime;
    WaitHook m_ReaderWaitHook;
    WaitHook m_WriterWaitHook;

    // The two published totals and each side's own fields sit on separate cache lines.
    alignas(64) std::atomic<uint32_t> m_PublishedReadTotal{0};
    alignas(64) std::atomic<uint32_t> m_PublishedWriteTotal{0};
    alignas(64) uint32_t m_ReadPosition;
    uint32_t m_ReadLimit;
    uint32_t m_ReadBase;
    alignas(64) uint32_t m_WritePosition;
    uint32_t m_WriteLimit;
    uint32_t m_WriteBase;
};

inline void* StreamRingBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t position = AlignUp(m_WritePosition, alignment);
    uint32_t end = position + size;
    if ((end > m_WriteLimit || end < position) && !RefreshWriteLimit(position, end))
        return nullptr;
    m_WritePosition = end;
    return m_Buffer + position;
}

inline const void* StreamRingBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t position = AlignUp(m_ReadPosition, alignment);
    uint32_t end = position + size;
    if ((end > m_ReadLimit || end < position) && !RefreshReadLimit(position, end))
        return nullptr;
    m_ReadPosition = end;
    return m_Buffer + position;
}
