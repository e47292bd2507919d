// The web-stream job: chunks handed to its thread, the compressed and uncompressed streams writing
// the files into memory, the level count that decides when a request is done, and the failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <lzma.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Web/CompressedFileStream.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Web/WebStreamDecompression.h"
#include "Runtime/Web/WebStreamJob.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "WebTestSupport.h"

namespace
{
// Serves both as input for building a stream and as the result of reading one back, so the two
// lists can be compared entry by entry.
struct StreamJobFile
{
    std::string name;
    std::string bytes;
};

struct StreamJobSpec
{
    bool compressed = false;
    std::vector<StreamJobFile> files;
    // Must not exceed the number of levels, which is 1 when levelEnds is left empty.
    uint32_t levelsRequired = 1;
    // Unpacked end offsets of the levels; empty: one level over the whole payload.
    std::vector<uint32_t> levelEnds;
};

void StreamJobPutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}
void StreamJobPutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The directory, then the files' bytes in order.
std::vector<uint8_t> StreamJobPayload(const std::vector<StreamJobFile>& files)
{
    // Offsets count from the start of the payload, so the directory's length is needed before the
    // first entry is written: 4 for the count, then name, zero and two numbers for each file. One
    // file named "a" gives 4 + 2 + 8 = 14 as its offset.
    uint32_t offset = 4;
    for (const StreamJobFile& file : files)
        offset += static_cast<uint32_t>(file.name.size() + 1 + 8);
    std::vector<uint8_t> payload;
    StreamJobPutU32(payload, static_cast<uint32_t>(files.size()));
    for (const StreamJobFile& file : files)
    {
        StreamJobPutText(payload, file.name);
        StreamJobPutU32(payload, offset);
        StreamJobPutU32(payload, static_cast<uint32_t>(file.bytes.size()));
        // An empty file adds nothing, so it shares its offset with the file after it.
        offset += static_cast<uint32_t>(file.bytes.size());
    }
    for (const StreamJobFile& file : files)
        payload.insert(payload.end(), file.bytes.begin(), file.bytes.end());
    return payload;
}

// One LZMA stream behind the 13-byte header with the true unpacked length, an 8 MB dictionary.
std::vector<uint8_t> StreamJobCompress(const std::vector<uint8_t>& payload)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // Set after the preset, because the preset fills in the whole options structure, the
    // dictionary size included.
    options.dict_size = 8u << 20;
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_encoder(&stream, &options), LZMA_OK);
    // Room for half as much again plus 4096 bytes, because noise doesn't shrink when compressed.
    // The single lzma_code call below has to reach the end of the stream without being given more
    // space.
    std::vector<uint8_t> out(payload.size() + payload.size() / 2 + 4096);
    stream.next_in = payload.data();
    stream.avail_in = payload.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    // The encoder leaves the length in its header marked as unknown. The header is one properties
    // byte, four bytes of dictionary size and eight of length, so bytes 5 to 12 are replaced,
    // least significant byte first, unlike the numbers of the web stream itself.
    const uint64_t size = payload.size();
    for (int i = 0; i < 8; ++i)
        out[5 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

std::vector<uint8_t> StreamJobHeader(bool compressed, uint32_t levelsRequired, const std::vector<uint32_t>& levelEnds, size_t storedPayload)
{
    std::vector<uint8_t> out;
    StreamJobPutText(out, compressed ? "QuarnWeb" : "QuarnRaw");
    StreamJobPutU32(out, 2);
    StreamJobPutText(out, "5.x.x");
    StreamJobPutText(out, "5.1.2p3");
    StreamJobPutU32(out, 7);
    const size_t headerSizeAt = out.size();
    StreamJobPutU32(out, 0);
    StreamJobPutU32(out, levelsRequired);
    StreamJobPutU32(out, static_cast<uint32_t>(levelEnds.size()));
    for (uint32_t end : levelEnds)
    {
        // The packed end of each level is left at 0; just the unpacked end is given, so the tests
        // count levels by unpacked bytes.
        StreamJobPutU32(out, 0);
        StreamJobPutU32(out, end);
    }
    // Both this field and the header size are written as zeros first and patched below. The
    // complete size covers the header too, so it can be worked out once the header's length is
    // known.
    const size_t completeAt = out.size();
    StreamJobPutU32(out, 0);
    const uint32_t headerSize = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[headerSizeAt + static_cast<size_t>(i)] = static_cast<uint8_t>(headerSize >> (24 - 8 * i));
    const uint32_t complete = headerSize + static_cast<uint32_t>(storedPayload);
    for (int i = 0; i < 4; ++i)
        out[completeAt + static_cast<size_t>(i)] = static_cast<uint8_t>(complete >> (24 - 8 * i));
    return out;
}

std::vector<uint8_t> StreamJobBuild(const StreamJobSpec& spec)
{
    const std::vector<uint8_t> payload = StreamJobPayload(spec.files);
    const std::vector<uint8_t> stored = spec.compressed ? StreamJobCompress(payload) : payload;
    std::vector<uint32_t> levels = spec.levelEnds;
    // The end is measured in unpacked bytes, hence payload and not stored, which differs in length
    // when the stream is compressed.
    if (levels.empty())
        levels.push_back(static_cast<uint32_t>(payload.size()));
    std::vector<uint8_t> stream = StreamJobHeader(spec.compressed, spec.levelsRequired, levels, stored.size());
    stream.insert(stream.end(), stored.begin(), stored.end());
    return stream;
}

// The same seed gives the same bytes, so a test can name its expected content again without
// keeping a copy. The bytes hardly compress, which keeps packed streams large enough to span
// several chunks.
std::string StreamJobNoise(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of a generator that wraps at 2^32 repeat after
        // short periods.
        bytes[i] = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Covers the files' bytes in stream order and leaves out the header and the directory, which is
// what the job compares its expected CRC with.
uint32_t StreamJobCrc(const std::vector<StreamJobFile>& files)
{
    std::string all;
    for (const StreamJobFile& file : files)
        all += file.bytes;
    return ComputeCrc32(all.data(), all.size());
}

// Holds the job's one reference for the test.
struct StreamJobHolder
{
    // A crc of 0 means that none is expected. The holder must not be copied, as each copy would
    // release the same reference.
    explicit StreamJobHolder(uint32_t crc = 0) : job(new WebStreamDecompressionJob(nullptr, 0, 0, crc)) { job->AddReference(); }
    ~StreamJobHolder() { job->Release(); }
    WebStreamDecompressionJob* operator->() const { return job; }
    WebStreamDecompressionJob* job;
};

// Integrates each frame until the job is done, or a generous deadline passes.
bool StreamJobIntegrateUntilDone(WebStreamDecompressionJob* job)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!job->IsDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Levels are published by this call and not by the job's thread, so sleeping alone would
        // never make the job done.
        IntegrateAllWebStreams();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Done and complete are different states: a job can be done once enough levels are ready while its
// thread is still unpacking. Tests that look at the files wait here as well, after the job is
// done.
bool StreamJobWaitForComplete(WebStreamDecompressionJob* job)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!job->IsComplete() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks once more, so that a job finishing right at the deadline still counts.
    return job->IsComplete();
}

// Each file of the stream with its bytes, as the stream's entries give them.
std::vector<StreamJobFile> StreamJobWritten(WebStreamDecompressionJob* job)
{
    std::vector<StreamJobFile> files;
    for (const WebStreamFileEntry& entry : job->GetStream()->GetFiles())
    {
        std::string bytes;
        // An entry without a full path has no finished file to read. The prefix put on its name
        // below makes the comparison fail with a message that says why.
        if (!entry.fullPath.empty())
            ReadStringFromFile(bytes, entry.fullPath, kOwnFileMaxBytes);
        files.push_back({entry.fullPath.empty() ? "(incomplete) " + entry.name : entry.name, bytes});
    }
    return files;
}

void StreamJobExpectFiles(WebStreamDecompressionJob* job, const std::vector<StreamJobFile>& expected)
{
    const std::vector<StreamJobFile> written = StreamJobWritten(job);
    // An ASSERT in a helper leaves the helper and not the calling test, but it keeps the loop from
    // indexing past a shorter list.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(written[i].name, expected[i].name);
        // Compares inside EXPECT_TRUE so that a mismatch reports a length instead of printing
        // hundreds of thousands of bytes.
        EXPECT_TRUE(written[i].bytes == expected[i].bytes) << expected[i].name << ": " << written[i].bytes.size() << " bytes";
    }
}

// Records the threads the chunk hook ran on.
struct StreamJobThreadNames
{
    // Guards names, which the hook appends to on the job's thread while the test reads it from its
    // own.
    std::mutex mutex;
    std::vector<std::string> names;
    static void Record(void* self)
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        auto* record = static_cast<StreamJobThreadNames*>(self);
        std::lock_guard<std::mutex> lock(record->mutex);
        record->names.push_back(name);
    }
};

// Includes an empty file and a name with a folder in it, two cases that a writer could easily
// treat differently from plain files.
const std::vector<StreamJobFile> kStreamJobSmallFiles = {
    {"mainData", "the main data"}, {"sharedassets0.assets", StreamJobNoise(3000, 1)}, {"empty.txt", ""}, {"level/one.bin", "1"}};
} // namespace

TEST(WebStreamJob, AWholeUncompressedStreamInOneFinalCallIsUnpackedInsideThatCall)
{
    // Declared before the job so that it is destroyed after it; the hook holds a bare pointer to
    // this object.
    StreamJobThreadNames threads;
    StreamJobHolder job;
    job->SetChunkHook(&StreamJobThreadNames::Record, &threads);
    const std::vector<uint8_t> stream = StreamJobBuild(StreamJobSpec{false, kStreamJobSmallFiles, 1, {}});
    job->Feed(stream.data(), stream.size(), true);
    ASSERT_TRUE(job->IsComplete()) << "unpacked before the call returned";
    EXPECT_FALSE(job->HasFailed()) << job->GetError();
    EXPECT_FALSE(job->IsDone()) << "the frame publishes the levels";
    // Unpacking finished inside Feed, but the level count changes here, which is what turns the
    // complete job into a done one.
    IntegrateAllWebStreams();
    EXPECT_TRUE(job->IsDone());
    EXPECT_EQ(job->GetLevelsReady(), 1);
    EXPECT_EQ(job->GetStream()->GetStorageKind(), 2);
    StreamJobExpectFiles(job.job, kStreamJobSmallFiles);
    // rfind with position 0 tests for a prefix; the folder's number after it depends on what ran
    // before.
    EXPECT_EQ(job->GetStream()->GetFiles()[0].fullPath.rfind("mem:/QuarnWebStream-", 0), 0u);
    // A stream unpacked by the call gets nothing from the thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // The pause above gives the job's thread time to run the hook if it had been handed a chunk
    // after all, so an empty list means something.
    std::lock_guard<std::mutex> lock(threads.mutex);
    EXPECT_TRUE(threads.names.empty());
}

TEST(WebStreamJob, ACompressedStreamIsUnpackedOnTheJobsThreadAndItsFilesGoWithTheJob)
{
    StreamJobThreadNames threads;
    std::string folder;
    {
        StreamJobHolder job;
        job->SetChunkHook(&StreamJobThreadNames::Record, &threads);
        const std::vector<uint8_t> stream = StreamJobBuild(StreamJobSpec{true, kStreamJobSmallFiles, 1, {}});
        job->Feed(stream.data(), stream.size(), true);
        ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job));
        // Being done needs one level, which can be published before the thread has finished its
        // last work on the stream.
        ASSERT_TRUE(StreamJobWaitForComplete(job.job));
        EXPECT_FALSE(job->HasFailed()) << job->GetError();
        EXPECT_EQ(job->GetStream()->GetStorageKind(), 0);
        StreamJobExpectFiles(job.job, kStreamJobSmallFiles);
        // The cast holds because the stream is compressed. The path is copied out, since the job
        // and its stream are gone when the folder is checked again.
        folder = static_cast<CompressedFileStreamMemory*>(job->GetStream())->GetFolder();
        EXPECT_TRUE(DirectoryExists(folder));
        // Declared after the job in this block, so the mutex is unlocked before the job is
        // released.
        std::lock_guard<std::mutex> lock(threads.mutex);
        ASSERT_FALSE(threads.names.empty());
        // The system keeps the first 15 characters of a thread name.
        EXPECT_EQ(threads.names.front(), std::string(WebStreamDecompressionJob::kThreadName).substr(0, 15));
    }
    // Releasing the last reference has to remove the files' folder and give back the shared
    // dictionary.
    EXPECT_FALSE(DirectoryExists(folder));
    EXPECT_FALSE(CompressedFileStream::IsSharedDictionaryInUse());
}

TEST(WebStreamJob, EnoughLevelsMakeTheJobDoneBeforeTheDownloadEndsUnlessACrcIsExpected)
{
    // Five files of 200 000 bytes, a level ending after each; two levels are required.
    StreamJobSpec spec;
    // A different seed for each file, so bytes written to the wrong file would be noticed.
    for (int i = 0; i < 5; ++i)
        spec.files.push_back({"file" + std::to_string(i), StreamJobNoise(200000, static_cast<uint32_t>(i + 7))});
    // The directory takes 4 + 5 * 14 = 74 bytes, so the levels end at 200 074, 400 074 and so on
    // up to 1 000 074.
    const size_t directory = StreamJobPayload(spec.files).size() - 5 * 200000;
    for (int i = 1; i <= 5; ++i)
        spec.levelEnds.push_back(static_cast<uint32_t>(directory + 200000 * i));
    spec.levelsRequired = 2;
    const std::vector<uint8_t> stream = StreamJobBuild(spec);
    // Enough for the first two levels, in full chunks: the thread takes only full ones meanwhile.
    const size_t early = 4 * DownloadChunk::kSize;

    for (uint32_t crc : {0u, StreamJobCrc(spec.files)})
    {
        StreamJobHolder job(crc);
        // The four chunks have to cover the second level's end at 400 074 but not the third's at
        // 600 074, apart from the header's 87 bytes, or the count of exactly 2 below would not
        // hold.
        job->Feed(stream.data(), early, false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (job->GetLevelsReady() < 2 && std::chrono::steady_clock::now() < deadline)
        {
            IntegrateAllWebStreams();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(job->GetLevelsReady(), 2) << crc;
        EXPECT_FALSE(job->IsComplete());
        EXPECT_EQ(job->IsDone(), crc == 0) << "with a CRC, only once all of it is unpacked and verified";
        job->Feed(stream.data() + early, stream.size() - early, true);
        ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job));
        ASSERT_TRUE(StreamJobWaitForComplete(job.job));
        // Without a CRC the job was done before the rest was fed, so the wait above returned at
        // once without integrating. This call publishes the remaining levels.
        IntegrateAllWebStreams();
        EXPECT_FALSE(job->HasFailed()) << job->GetError();
        EXPECT_EQ(job->GetLevelsReady(), 5);
        StreamJobExpectFiles(job.job, spec.files);
    }
}

TEST(WebStreamJob, TruncatedDownloadsAndBadHeadersFailWithTheirTexts)
{
    struct Case
    {
        const char* what;
        bool compressed;
        size_t cut; // bytes dropped from the end
        size_t keepPayload; // when not 0: only this much of the payload is kept
        const char* error;
    };
    const std::vector<uint8_t> whole = StreamJobBuild(StreamJobSpec{false, kStreamJobSmallFiles, 1, {}});
    const std::vector<uint8_t> packed = StreamJobBuild(StreamJobSpec{true, kStreamJobSmallFiles, 1, {}});
    // The header's length, found by packing the same payload again and taking its size away; this
    // relies on the encoder giving the same length each time.
    const size_t packedHeader = packed.size() - StreamJobCompress(StreamJobPayload(kStreamJobSmallFiles)).size();
    const Case cases[] = {
        {"uncompressed, cut", false, 100, 0, "Bad file length."},
        {"compressed, cut", true, 100, 0, "Bad file length."},
        {"compressed, short LZMA header", true, 0, 9, "Invalid Quarn Web File (LZMA header to short, got 9, needed 13)."},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> stream = c.compressed ? packed : whole;
        // Nine bytes of payload are kept, four short of the 13 an LZMA header needs, which is
        // where the 9 in the expected text comes from.
        if (c.keepPayload != 0)
            stream.resize(packedHeader + c.keepPayload);
        else
            stream.resize(stream.size() - c.cut);
        StreamJobHolder job;
        job->Feed(stream.data(), stream.size(), true);
        ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job)) << c.what;
        EXPECT_TRUE(job->HasFailed()) << c.what;
        EXPECT_EQ(job->GetError(), c.error) << c.what;
    }

    // LZMA properties no decoder takes.
    std::vector<uint8_t> badProperties = packed;
    // The first payload byte holds the LZMA properties, whose valid values stay below 9 * 5 * 5 =
    // 225; 0xFF is 255.
    badProperties[packedHeader] = 0xFF;
    StreamJobHolder job;
    job->Feed(badProperties.data(), badProperties.size(), true);
    ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job));
    // Compares the start of the text, as the decoder's error number follows it.
    EXPECT_EQ(job->GetError().rfind("Invalid Quarn Web File (Couldn't Decode LZMA Header, Error ", 0), 0u) << job->GetError();
}

TEST(WebStreamJob, ACrcMismatchFailsTheJobAndLeavesTheFilesInMemory)
{
    // Flipping one bit of the true CRC makes certain that the two differ.
    StreamJobHolder job(StreamJobCrc(kStreamJobSmallFiles) ^ 1);
    const std::vector<uint8_t> stream = StreamJobBuild(StreamJobSpec{true, kStreamJobSmallFiles, 1, {}});
    job->Feed(stream.data(), stream.size(), true);
    ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job));
    EXPECT_TRUE(job->HasFailed());
    EXPECT_EQ(job->GetError().rfind("CRC Mismatch. Provided ", 0), 0u) << job->GetError();
    ASSERT_TRUE(StreamJobWaitForComplete(job.job));
    // The mismatch is found after the files were unpacked, so they are still there and whole
    // although the job has failed.
    StreamJobExpectFiles(job.job, kStreamJobSmallFiles);
}

TEST(WebStreamJob, DirectoriesThatDoNotFitTheStreamFailBeforeAnythingIsWritten)
{
    // A file reaching past the payload, and two files over one range.
    std::vector<uint8_t> pastEnd = StreamJobBuild(StreamJobSpec{false, {{"a", "0123456789"}}, 1, {}});
    const size_t header = pastEnd.size() - StreamJobPayload({{"a", "0123456789"}}).size();
    // Past the count, the name with its zero and the offset, + 3 is the size's lowest byte. The
    // data starts at 14 of a 24-byte payload, so 11 bytes would end at 25.
    pastEnd[header + 4 + 2 + 4 + 3] = 11; // size 11 of 10 bytes
    std::vector<uint8_t> overlapping = StreamJobBuild(StreamJobSpec{false, {{"a", "01234"}, {"b", "56789"}}, 1, {}});
    const size_t secondOffset = header + 4 + (2 + 8) + 2 + 3;
    // Moves the second file from 29 to 27, inside the first one's range of 24 to 29. Nothing is
    // borrowed from a higher byte, so changing the lowest one is enough.
    overlapping[secondOffset] = static_cast<uint8_t>(overlapping[secondOffset] - 2);
    for (const std::vector<uint8_t>* stream : {&pastEnd, &overlapping})
    {
        StreamJobHolder job;
        // A whole uncompressed stream in one final call is handled before Feed returns, so the
        // failure can be checked without waiting or integrating.
        job->Feed(stream->data(), stream->size(), true);
        EXPECT_TRUE(job->HasFailed());
        EXPECT_EQ(job->GetError(), "Invalid Quarn Web File (Can't read Directory).");
        EXPECT_TRUE(job->GetStream()->GetFiles().empty());
    }
}

TEST(WebStreamJob, FilesThatArriveWithALongDirectoryAreWritten)
{
    // A directory longer than an unpacking window: the first files' bytes come in the window where it
    // ends.
    StreamJobSpec spec;
    // The names make a directory of about 340 000 bytes, while each file holds at most eight
    // digits, so the data of many files fits in the window where the directory ends.
    for (int i = 0; i < 4500; ++i)
        spec.files.push_back({"folder/a-file-name-long-enough-to-make-the-directory-large-" + std::to_string(i) + ".bin",
                              std::to_string(i * 7919)});
    ASSERT_GT(StreamJobPayload(spec.files).size() - 4500 * 5, CompressedFileStream::kWindowSize);
    for (bool compressed : {false, true})
    {
        spec.compressed = compressed;
        const std::vector<uint8_t> stream = StreamJobBuild(spec);
        StreamJobHolder job;
        // In pieces, so that the uncompressed stream goes through the thread too.
        for (size_t at = 0; at < stream.size(); at += 50000)
            job->Feed(stream.data() + at, std::min<size_t>(50000, stream.size() - at), at + 50000 >= stream.size());
        ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job));
        ASSERT_TRUE(StreamJobWaitForComplete(job.job));
        EXPECT_FALSE(job->HasFailed()) << job->GetError();
        StreamJobExpectFiles(job.job, spec.files);
    }
}

TEST(WebStreamJob, TheTenthChunkWaitsOnTheMainThreadUntilABufferComesBack)
{
    StreamJobSpec spec;
    // Larger than the ten chunks fed while the gate is closed, so the stream can't end before the
    // wait is seen.
    spec.files.push_back({"big", StreamJobNoise(12 * DownloadChunk::kSize, 3)});
    const std::vector<uint8_t> stream = StreamJobBuild(spec);

    // The job takes its first chunk and then waits at the gate.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        static void Wait(void* self)
        {
            auto* gate = static_cast<Gate*>(self);
            std::unique_lock<std::mutex> lock(gate->mutex);
            // The predicate covers a gate that was opened before the job got here as well as
            // wake-ups without a notification. The gate stays open, so later chunks pass straight
            // through.
            gate->changed.wait(lock, [gate] { return gate->open; });
        }
    } gate;
    StreamJobHolder job;
    job->SetChunkHook(&Gate::Wait, &gate);
    std::atomic<int> outstandingWhenWaiting{-1};
    // The main thread will be blocked inside Feed, so another thread has to open the gate. The
    // deadline opens it even when no wait is seen, and the test then fails instead of hanging.
    std::thread opener([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (job->GetBufferWaits() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read before the gate opens; after that the job's thread can hand buffers back and the
        // count would drop.
        outstandingWhenWaiting = job->GetOutstandingBuffers();
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.open = true;
        gate.changed.notify_all();
    });
    for (int i = 0; i < 10; ++i)
        job->Feed(stream.data() + i * DownloadChunk::kSize, DownloadChunk::kSize, false);
    opener.join();
    // Checked before the rest is fed, because that call may have to wait for buffers too.
    EXPECT_EQ(job->GetBufferWaits(), 1);
    EXPECT_EQ(outstandingWhenWaiting.load(), WebStreamDecompressionJob::kMaximumOutstandingBuffers);
    job->Feed(stream.data() + 10 * DownloadChunk::kSize, stream.size() - 10 * DownloadChunk::kSize, true);
    ASSERT_TRUE(StreamJobIntegrateUntilDone(job.job));
    ASSERT_TRUE(StreamJobWaitForComplete(job.job));
    EXPECT_FALSE(job->HasFailed()) << job->GetError();
    StreamJobExpectFiles(job.job, spec.files);
    EXPECT_EQ(job->GetOutstandingBuffers(), 0);
    EXPECT_LE(CacheDownloadBuffer::FreeCount(), CacheDownloadBuffer::kMaximumFree);
}

TEST(WebStreamJob, TwoCompressedStreamsUnpackAtOnce)
{
    std::vector<StreamJobFile> first = {{"one", StreamJobNoise(600000, 11)}};
    std::vector<StreamJobFile> second = {{"two", StreamJobNoise(600000, 12)}, {"three", "3"}};
    const std::vector<uint8_t> a = StreamJobBuild(StreamJobSpec{true, first, 1, {}});
    const std::vector<uint8_t> b = StreamJobBuild(StreamJobSpec{true, second, 1, {}});
    StreamJobHolder jobA, jobB;
    // Interleaved, so that both decoders are alive together.
    const size_t half = DownloadChunk::kSize;
    // One full chunk each, not the last, so neither stream can finish before the other has
    // started.
    jobA->Feed(a.data(), half, false);
    jobB->Feed(b.data(), half, false);
    jobA->Feed(a.data() + half, a.size() - half, true);
    jobB->Feed(b.data() + half, b.size() - half, true);
    ASSERT_TRUE(StreamJobIntegrateUntilDone(jobA.job));
    ASSERT_TRUE(StreamJobIntegrateUntilDone(jobB.job));
    ASSERT_TRUE(StreamJobWaitForComplete(jobA.job));
    ASSERT_TRUE(StreamJobWaitForComplete(jobB.job));
    EXPECT_FALSE(jobA->HasFailed()) << jobA->GetError();
    EXPECT_FALSE(jobB->HasFailed()) << jobB->GetError();
    StreamJobExpectFiles(jobA.job, first);
    StreamJobExpectFiles(jobB.job, second);
    // Both jobs still exist here, so the shared dictionary has to be given back when unpacking
    // completes and not just when a job is destroyed.
    EXPECT_FALSE(CompressedFileStream::IsSharedDictionaryInUse());
}

namespace
{
class WebStreamRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory is shared by the whole process, so the earlier one is saved before the
        // install replaces it and put back in TearDown, which runs even when a test stops at an
        // ASSERT.
        m_Previous = GetWebStreamJobFactory();
        InstallWebStreamDecompression();
    }
    void TearDown() override { SetWebStreamJobFactory(m_Previous); }
    WebStreamJobFactory m_Previous = nullptr;
};
} // namespace

TEST_F(WebStreamRequests, ARequestForALocalFileUnpacksItsStreamAndIsDoneOnceTheLevelsArePublished)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/game.quarnweb";
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> stream = StreamJobBuild(StreamJobSpec{compressed, kStreamJobSmallFiles, 1, {}});
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the request opens it. The second round overwrites the first one's file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        WWW* request = CreateWWW(FileUrlOf(path).c_str(), nullptr, -1, {}, false, 0, 0, 0);
        ASSERT_NE(request, nullptr);
        // The request's IsDone depends on published levels, so the streams have to be integrated
        // on each pass while the request is pumped.
        ASSERT_TRUE(PumpWebUntil([&] {
            IntegrateAllWebStreams();
            return request->IsDone();
        }));
        ASSERT_NE(request->GetStreamJob(), nullptr) << compressed;
        EXPECT_EQ(request->GetError(), nullptr) << request->GetError();
        // The cast relies on the factory the fixture installed. The job is reached through the
        // request, so it is not used after the reference is dropped below.
        auto* job = static_cast<WebStreamDecompressionJob*>(request->GetStreamJob());
        ASSERT_TRUE(StreamJobWaitForComplete(job));
        StreamJobExpectFiles(job, kStreamJobSmallFiles);
        request->DropReference();
        PumpWebUntilIdle();
    }
    // Dropping both requests and pumping until idle must leave no job behind.
    EXPECT_EQ(GetWebStreamJobCount(), 0);
}
