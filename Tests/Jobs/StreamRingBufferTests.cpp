/*
 * Exercises StreamRingBuffer in threaded, growable and read-only mode. Where a second thread
 * reads, both sides issue the same sequence of sizes and alignments, and the results are compared
 * after the join. The other threaded tests drive both sides from one thread, which works only
 * while data is published before it is read and room is released before it is needed. Tests that
 * provoke errors hold a ReportedErrors and inspect what it collected.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Jobs/StreamRingBuffer.h"
#include "Tests/Jobs/JobTestSupport.h"

namespace
{
// Gives the same bytes for the same size on every call, so a test can rebuild the expected data
// instead of keeping a copy.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 0x12345678u;
    for (uint8_t& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest byte has a period of at most 256.
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}
}

TEST(StreamRingBuffer, ChunkedBlocksCrossRingsOfAnySizeIntact)
{
    struct Case
    {
        uint32_t ring;
        uint32_t chunk;
        uint32_t alignment;
        uint32_t size;
        uint32_t prefixValues; // written before the block
    };
    // 100003 bytes in chunks of 512 make 195 full chunks and a last one of 163, so the trailer
    // behind it starts from an odd position and both sides have to pad alike.
    const Case cases[] = {
        {8u << 20, 4u << 20, 4, 1u << 20, 0}, // the block fits in one chunk
        {1024, 512, 4, 1u << 20, 0},          // two thousand chunks through a small ring
        {1024, 512, 16, 100003, 3},           // aligned chunks, a short last chunk
        {256, 0, 8, 5000, 1},                 // chunk size 0 means half the ring
        // A chunk larger than half the ring, behind 100 bytes, would wait for room that its own
        // unpublished bytes hold back; it is cut to half the ring instead.
        {1024, 1000, 4, 20000, 25},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source = Pattern(c.size);
        std::vector<uint8_t> received(c.size, 0);
        StreamRingBuffer ring;
        ring.Create(StreamRingBuffer::kModeThreaded, c.ring);
        // The reader thread writes these two plain variables and the main thread looks at them
        // only after join(), so they need no atomics.
        uint32_t trailer = 0;
        uint32_t prefixErrors = 0;
        std::thread reader([&] {
            for (uint32_t i = 0; i < c.prefixValues; ++i)
                prefixErrors += ring.ReadValueType<uint32_t>() != i;
            ring.ReadChunked(received.data(), c.size, c.alignment, c.chunk);
            trailer = ring.ReadValueType<uint32_t>();
            ring.PublishRead();
        });
        for (uint32_t i = 0; i < c.prefixValues; ++i)
            ring.WriteValueType<uint32_t>(i);
        // Nothing is published here until the whole block is written, so for a block of 1 MiB in a
        // ring of 1024 bytes the chunked calls must publish as they go, or both threads would wait
        // for ever.
        ring.WriteChunked(source.data(), c.size, c.alignment, c.chunk);
        ring.WriteValueType<uint32_t>(0xCAFEF00Du);
        ring.PublishWrite();
        reader.join();
        EXPECT_TRUE(source == received) << c.ring << " / " << c.chunk;
        EXPECT_EQ(trailer, 0xCAFEF00Du) << c.ring << " / " << c.chunk;
        EXPECT_EQ(prefixErrors, 0u);
    }
}

TEST(StreamRingBuffer, TinyRingCarriesAnEndlessStreamOfValues)
{
    // The values alone make 30000 * 4 + 10000 * 8 = 200000 bytes, more than 3000 times round a
    // ring of 64.
    constexpr uint32_t kValues = 30000;
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeThreaded, 64);
    uint32_t wrong = 0;
    std::thread reader([&] {
        for (uint32_t i = 0; i < kValues; ++i)
        {
            // Mixed sizes and alignments, as the writer wrote them.
            if (ring.ReadValueType<uint32_t>() != i)
                ++wrong;
            // The && limits the 64-bit read to the turns in which the writer wrote one; an extra
            // read would put the reader out of step. The upper half carries i, so a value from
            // another turn shows up: for i = 3 it is 0x0000000300000007.
            if (i % 3 == 0 && ring.ReadValueType<uint64_t>() != (static_cast<uint64_t>(i) << 32 | 7u))
                ++wrong;
            // Room is given back on every turn. The writer would otherwise fill the 64 bytes and
            // wait for good.
            ring.PublishRead();
        }
    });
    for (uint32_t i = 0; i < kValues; ++i)
    {
        ring.WriteValueType<uint32_t>(i);
        if (i % 3 == 0)
            ring.WriteValueType<uint64_t>(static_cast<uint64_t>(i) << 32 | 7u);
        ring.PublishWrite();
    }
    reader.join();
    EXPECT_EQ(wrong, 0u);
}

TEST(StreamRingBuffer, SpanThatDoesNotFitBeforeTheEndStartsAtZeroOnBothSides)
{
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeThreaded, 64);
    uint8_t* base = static_cast<uint8_t*>(ring.GetBuffer());
    for (uint32_t i = 0; i < 10; ++i)
        ring.WriteValueType<uint32_t>(i);
    // Reader and writer share this thread, so the values must be published before the loop below
    // reads them; a read that had to wait would never return.
    ring.PublishWrite();
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(ring.ReadValueType<uint32_t>(), i);
    // Releases the 40 bytes read. What follows takes 24 skipped bytes, the span of 32 and a value
    // of 4, which is 60 of the 64 bytes, so it fits only once these are free.
    ring.PublishRead();

    // 40 + 32 > 64: the span goes to offset 0 and the 24 bytes at the end are skipped.
    void* target = ring.GetWriteDataPointer(32, 4);
    EXPECT_EQ(target, base);
    std::memset(target, 0x5A, 32);
    ring.WriteValueType<uint32_t>(77);
    ring.PublishWrite();
    // The reader asks for the same size and alignment as the writer did, and that is how it
    // arrives at the same skip without any marker in the data.
    const void* source = ring.GetReadDataPointer(32, 4);
    EXPECT_EQ(source, base);
    EXPECT_EQ(static_cast<const uint8_t*>(source)[31], 0x5A);
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 77u);
}

TEST(StreamRingBuffer, GrowableBufferGrowsByTheIncrementOrTheLargerValue)
{
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeGrowable, 0);
    EXPECT_EQ(ring.GetBuffer(), nullptr);
    ring.WriteValueType<uint32_t>(5);
    // The first write of 4 bytes allocates a whole increment of 8192.
    EXPECT_EQ(ring.GetBufferSize(), 8192u);
    EXPECT_EQ(ring.GetWrittenSize(), 4u);

    std::vector<uint8_t> large = Pattern(20000);
    void* target = ring.GetWriteDataPointer(20000, 4);
    ASSERT_NE(target, nullptr);
    std::memcpy(target, large.data(), large.size());
    // The span ends at 4 + 20000 = 20004, past 8192. It is larger than the increment, so the
    // buffer grows by the span: 8192 + 20000 = 28192.
    EXPECT_EQ(ring.GetBufferSize(), 8192u + 20000u);
    EXPECT_EQ(ring.GetWrittenSize(), 20004u);
    // The buffer is fetched again after the growth, since a pointer taken before it may refer to a
    // block that has been replaced.
    const uint8_t* bytes = static_cast<const uint8_t*>(ring.GetBuffer());
    EXPECT_EQ(std::memcmp(bytes + 4, large.data(), large.size()), 0);
    uint32_t first = 0;
    std::memcpy(&first, bytes, 4);
    EXPECT_EQ(first, 5u); // growing kept what was written

    // Recorded data replays through a read-only buffer over it.
    StreamRingBuffer replay;
    replay.CreateOverMemory(ring.GetBuffer(), ring.GetWrittenSize());
    EXPECT_EQ(replay.ReadValueType<uint32_t>(), 5u);

    // Resetting rewinds the positions but keeps the grown block, as the unchanged size below
    // confirms.
    ring.ResetPositions();
    EXPECT_EQ(ring.GetWrittenSize(), 0u);
    ring.WriteValueType<uint32_t>(9);
    EXPECT_EQ(ring.GetBufferSize(), 8192u + 20000u); // no growth while it fits
}

// Growth has to cover the padding in front of an aligned span, not only the span itself.
TEST(StreamRingBuffer, GrowableBufferCoversTheAlignmentPaddingOfTheSpan)
{
    struct Case
    {
        uint32_t initialSize;
        uint32_t span;
        uint32_t alignment;
    };
    // In the first case the value fills bytes 0 to 3 and the span starts at 16, so it ends at
    // 8208. Growing 4 by 8192 gives 8196, which is 12 bytes short, exactly the padding.
    const Case cases[] = {{4, 8192, 16}, {4, 8192, 64}, {0, 20000, 32}, {12, 8180, 16}};
    for (const Case& c : cases)
    {
        StreamRingBuffer ring;
        ring.Create(StreamRingBuffer::kModeGrowable, c.initialSize);
        ring.WriteValueType<uint32_t>(7);
        uint8_t* target = static_cast<uint8_t*>(ring.GetWriteDataPointer(c.span, c.alignment));
        ASSERT_NE(target, nullptr) << c.span;
        const uint8_t* buffer = static_cast<const uint8_t*>(ring.GetBuffer());
        EXPECT_EQ(static_cast<size_t>(target - buffer) % c.alignment, 0u); // positions align within the buffer
        EXPECT_LE(static_cast<size_t>(target - buffer) + c.span, ring.GetBufferSize()) << c.initialSize << " " << c.span;
        std::memset(target, 0xAB, c.span); // the sanitizer sees a write past the block
        uint32_t first = 0;
        std::memcpy(&first, buffer, 4);
        EXPECT_EQ(first, 7u);
    }
}

TEST(StreamRingBuffer, GrowableBufferRefusesASpanItCannotHoldAndKeepsItsData)
{
    ReportedErrors errors;
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeGrowable, 0);
    ring.WriteValueType<uint32_t>(11);
    void* buffer = ring.GetBuffer();
    uint32_t size = ring.GetBufferSize();
    // Both spans pass the 32-bit range, on different sums. The aligned start is 16, and 16 +
    // 0xFFFFFFF0 is already 2^32. With size 8192 the second span is 0xFFFFDFFC: its end still
    // fits, and so does size + span = 0xFFFFFFFC, but the 12 bytes of padding carry that sum over.
    for (uint32_t span : {0xFFFFFFF0u, 0xFFFFFFFCu - size})
    {
        EXPECT_EQ(ring.GetWriteDataPointer(span, 16), nullptr) << span;
        EXPECT_EQ(ring.GetBuffer(), buffer);
        EXPECT_EQ(ring.GetBufferSize(), size);
        EXPECT_EQ(ring.GetWrittenSize(), 4u);
    }
    EXPECT_EQ(errors.Take().size(), 2u);
    // A refused span must not move the write position, not even by its padding: this value has to
    // land at offset 4, directly behind the 11.
    ring.WriteValueType<uint32_t>(12);
    uint32_t values[2] = {};
    std::memcpy(values, ring.GetBuffer(), sizeof(values));
    EXPECT_EQ(values[0], 11u);
    EXPECT_EQ(values[1], 12u);
}

TEST(StreamRingBuffer, ReadOnlyBufferYieldsExactlyItsBytesAndReportsReadingPast)
{
    std::vector<uint8_t> memory = Pattern(100);
    StreamRingBuffer ring;
    ring.CreateOverMemory(memory.data(), 100);
    std::vector<uint8_t> read;
    // 25 reads of 4 bytes use up the 100 bytes exactly, so the next read is the first one past the
    // end.
    for (int i = 0; i < 25; ++i)
    {
        uint32_t value = ring.ReadValueType<uint32_t>();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        read.insert(read.end(), bytes, bytes + 4);
    }
    EXPECT_TRUE(read == memory);

    ReportedErrors errors;
    // In this mode no writer can supply more data, so reading past the end returns zero or null at
    // once instead of waiting.
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 0u);
    EXPECT_EQ(ring.GetReadDataPointer(4, 4), nullptr);
    std::vector<std::string> messages = errors.Take();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages[0].find("read past the end"), std::string::npos);
    EXPECT_EQ(ring.GetWriteDataPointer(4, 4), nullptr); // and nothing can be written into it
    EXPECT_EQ(memory[0], Pattern(100)[0]);
}

TEST(StreamRingBuffer, SpanLargerThanTheRingIsReportedInsteadOfBlocking)
{
    ReportedErrors errors;
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeThreaded, 64);
    // 128 bytes can never become free in a ring of 64, so waiting would not end. Each side reports
    // once and returns null.
    EXPECT_EQ(ring.GetWriteDataPointer(128, 4), nullptr);
    EXPECT_EQ(ring.GetReadDataPointer(128, 4), nullptr);
    EXPECT_EQ(errors.Take().size(), 2u);
    // The stream goes on afterwards.
    ring.WriteValueType<uint32_t>(3);
    ring.PublishWrite();
    EXPECT_EQ(ring.ReadValueType<uint32_t>(), 3u);
}

namespace
{
// The hook is a plain function and captures nothing, so what it observes is kept in globals; they
// are atomic because it runs on the reader thread while the test polls.
std::atomic<int> g_ReaderHookCalls{0};
std::atomic<int> g_ReaderHookBalance{0};
std::atomic<bool> g_ReaderAsleep{false};

void ReaderHook(int waiting)
{
    g_ReaderHookCalls.fetch_add(1);
    // 1 always comes first and 0 follows it.
    g_ReaderHookBalance.fetch_add(waiting != 0 ? 1 : -1);
    // Makes a wrong order stick. Once the balance is 100, a further call gives 99 or 101, which is
    // out of range again and goes back to 100, so the final check for 0 fails.
    if (g_ReaderHookBalance.load() < 0 || g_ReaderHookBalance.load() > 1)
        g_ReaderHookBalance.store(100);
    if (waiting != 0)
        g_ReaderAsleep.store(true);
}
}

TEST(StreamRingBuffer, ASleepingReaderWakesOnPublishAndCountsItsWait)
{
    // Globals outlive a test, so a repeated run in the same process has to start from zero.
    g_ReaderHookCalls = 0;
    g_ReaderHookBalance = 0;
    g_ReaderAsleep = false;
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeThreaded, 4096);
    ring.SetReaderWaitHook(&ReaderHook);
    uint32_t value = 0;
    std::thread reader([&] {
        value = ring.ReadValueType<uint32_t>();
        ring.PublishRead();
    });
    // Writing before the reader has begun to wait could let it find the value at once, and then
    // there would be no hook call and no wait time to check.
    while (!g_ReaderAsleep.load())
        std::this_thread::yield();
    ring.WriteValueType<uint32_t>(42);
    ring.PublishWrite();
    reader.join();

    EXPECT_EQ(value, 42u);
    EXPECT_GE(g_ReaderHookCalls.load(), 2);
    // Each wait calls the hook once with 1 and once with 0, so a finished reader leaves an even
    // count.
    EXPECT_EQ(g_ReaderHookCalls.load() % 2, 0);
    EXPECT_EQ(g_ReaderHookBalance.load(), 0);
    EXPECT_GT(ring.GetReaderWaitTime(), 0.0);
    EXPECT_EQ(ring.GetWriterWaitTime(), 0.0); // the writer never ran out of room
}

TEST(StreamRingBuffer, DestroyReturnsToTheConstructedState)
{
    StreamRingBuffer ring;
    ring.Create(StreamRingBuffer::kModeThreaded, 256);
    // This value is never published or read; Destroy() has to drop it along with the buffer.
    ring.WriteValueType<uint32_t>(1);
    ring.Destroy();
    EXPECT_EQ(ring.GetBuffer(), nullptr);
    EXPECT_EQ(ring.GetBufferSize(), 0u);
    EXPECT_EQ(ring.GetMode(), StreamRingBuffer::kModeReadOnly);
    // Created again, it starts from position 0.
    ring.Create(StreamRingBuffer::kModeThreaded, 256);
    // A write position left over from before would give offset 4 here instead of the start of the
    // buffer.
    EXPECT_EQ(ring.GetWriteDataPointer(4, 4), ring.GetBuffer());
}
