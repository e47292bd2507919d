#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/BlockCursorReader.h"
#include "Runtime/Serialize/BlockCursorWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/StringTransfer.h"
#include "SerializeTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A stream held as a list of blocks, as object cloning leaves it.
struct BlockList
{
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> pointers;

    BlockList(const std::vector<uint8_t>& bytes, size_t blockSize)
    {
        for (size_t at = 0; at < bytes.size(); at += blockSize)
        {
            std::vector<uint8_t> block(blockSize, 0xEE);
            std::copy(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + blockSize), block.begin());
            storage.push_back(block);
        }
        for (auto& block : storage)
            pointers.push_back(block.data());
    }
};

class TempFile
{
public:
    explicit TempFile(const std::vector<uint8_t>& bytes)
    {
        std::string name = m_Folder / "stream-XXXXXX";
        int fd = mkstemp(name.data());
        m_Path = name;
        if (!bytes.empty())
        {
            EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        }
        ::close(fd);
    }
    const std::string& Path() const { return m_Path; }

private:
    TemporaryFolder m_Folder{"serialize"};
    std::string m_Path;
};
}

TEST(SerializedStream, ReadsOfAnyPlaceAndSizeDeliverTheStreamBytes)
{
    // Fast path, one block crossing, an unaligned head, whole blocks read directly and a tail.
    struct Case
    {
        int64_t start;
        size_t size;
    };
    const Case cases[] = {{0, 4}, {254, 4}, {255, 1}, {3, 256}, {100, 900}, {256, 512}, {1, 1998}, {1999, 1}};
    std::vector<uint8_t> bytes = PatternBytes(2000);
    BlockList blocks(bytes, 256);
    LogCapture log;
    for (const Case& c : cases)
    {
        MemoryCacheReader memory(bytes);
        MemoryCacherReadBlocks list(blocks.pointers.data(), int64_t(bytes.size()), 256);
        for (CacheReaderBase* cacher : {static_cast<CacheReaderBase*>(&memory), static_cast<CacheReaderBase*>(&list)})
        {
            BlockCursorReader cursor;
            cursor.Init(*cacher, 0, int64_t(bytes.size()));
            cursor.SetPosition(c.start);
            std::vector<uint8_t> out(c.size);
            cursor.Read(out.data(), out.size());
            EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin() + c.start, bytes.begin() + c.start + int64_t(c.size)))
                << "start " << c.start << " size " << c.size << " from " << cacher->GetPathName();
            EXPECT_EQ(cursor.GetPosition(), c.start + int64_t(c.size));
            EXPECT_FALSE(cursor.HasError());
            EXPECT_EQ(cursor.EndReading(), c.start + int64_t(c.size));
        }
        EXPECT_EQ(memory.GetLockCount(), 0);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(SerializedStream, ReadPastTheWindowReportsOnceAndYieldsZerosFromThenOn)
{
    std::vector<uint8_t> bytes = PatternBytes(600);
    MemoryCacheReader cacher(bytes);
    LogCapture log;
    BlockCursorReader cursor;
    cursor.Init(cacher, 250, 12); // window [250, 262) across a block end
    uint32_t first = 0;
    cursor.Read(&first, 4);
    EXPECT_EQ(first, 0x020100FAu); // bytes 250, 0, 1, 2

    uint64_t straddling = 0xFFFFFFFFFFFFFFFFull;
    cursor.Read(&straddling, 8); // [254, 262): exactly the rest of the window
    EXPECT_EQ(straddling, 0x0A09080706050403ull);
    uint8_t past = 0xAA;
    cursor.Read(&past, 1); // one byte past the window, inside the array
    EXPECT_EQ(past, 0);
    EXPECT_TRUE(cursor.HasError());
    EXPECT_EQ(log.Count(CorruptedFileMessage("MemoryStream")), 1u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, 0x8011);

    // Every later read, fast or slow, gives zeros and no further report.
    cursor.SetPosition(250);
    uint32_t again = 0xFFFFFFFF;
    cursor.Read(&again, 4);
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(SerializedStream, WindowBeforeStartAndPastTheFileAreRefused)
{
    std::vector<uint8_t> bytes = PatternBytes(40);
    MemoryCacheReader cacher(bytes);
    LogCapture log;
    BlockCursorReader cursor;
    cursor.Init(cacher, 8, 100); // window claims more than the stream holds
    EXPECT_EQ(cursor.ReadAt32(4), 0u); // before the window start
    EXPECT_TRUE(cursor.HasError());

    BlockCursorReader beyond;
    beyond.Init(cacher, 32, 100);
    std::vector<uint8_t> out(16, 0xAA);
    beyond.Read(out.data(), out.size()); // [32, 48) with 40 bytes in the stream
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0));
    EXPECT_GE(log.Count(CorruptedFileMessage("MemoryStream")), 2u);
}

TEST(SerializedStream, SwappedAndAbsoluteReads)
{
    std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
    MemoryCacheReader cacher(bytes);
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, int64_t(bytes.size()));
    EXPECT_EQ(cursor.ReadSwapped16(), 0x0102);
    EXPECT_EQ(cursor.ReadSwapped32(), 0x03040506u);
    EXPECT_EQ(cursor.ReadSwapped64(), 0x0708090A0B0C0D0Eull);
    EXPECT_EQ(cursor.ReadAt8(3), 0x04);
    EXPECT_EQ(cursor.ReadAt16(1), 0x0302);
    EXPECT_EQ(cursor.ReadAt32(2), 0x06050403u);
    EXPECT_EQ(cursor.ReadAt64(5), 0x0D0C0B0A09080706ull);
    EXPECT_FALSE(cursor.HasError());
}

TEST(SerializedStream, ReaderAlignsRelativeToTheBlockAndSkips)
{
    std::vector<uint8_t> bytes = PatternBytes(600);
    MemoryCacheReader cacher(bytes);
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, 600);
    struct Case
    {
        int64_t from;
        int64_t aligned;
    };
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{257, 260}, Case{255, 256}})
    {
        cursor.SetPosition(c.from);
        cursor.Align4();
        EXPECT_EQ(cursor.GetPosition(), c.aligned) << c.from;
    }
    cursor.SetPosition(10);
    cursor.Skip(500);
    EXPECT_EQ(cursor.GetPosition(), 510);
    EXPECT_EQ(cursor.ReadByte(), bytes[510]);
}

TEST(SerializedStream, WriterFillsBlocksAndEndsAtTheWrittenLength)
{
    struct Case
    {
        size_t prefix; // bytes written before the value
        size_t size;
    };
    // Values that end strictly inside a block, exactly at its end, across it, and longer than a block.
    for (Case c : {Case{0, 4}, Case{252, 4}, Case{253, 4}, Case{0, 256}, Case{10, 700}, Case{255, 257}})
    {
        std::vector<uint8_t> out;
        MemoryCacheWriter cacher(out);
        BlockCursorWriter cursor;
        cursor.BeginWriting(cacher);
        std::vector<uint8_t> prefix(c.prefix, 0x11);
        cursor.Write(prefix.data(), prefix.size());
        std::vector<uint8_t> value = PatternBytes(c.size);
        cursor.Write(value.data(), value.size());
        EXPECT_EQ(cursor.GetPosition(), int64_t(c.prefix + c.size));
        EXPECT_TRUE(cursor.EndWriting());
        std::vector<uint8_t> expected = prefix;
        expected.insert(expected.end(), value.begin(), value.end());
        EXPECT_EQ(out, expected) << c.prefix << "+" << c.size;
        EXPECT_EQ(cacher.GetLockCount(), 0);
    }
}

TEST(SerializedStream, WriterAlignPadsWithZerosOnlyWhenNeeded)
{
    std::vector<uint8_t> out;
    MemoryCacheWriter cacher(out);
    BlockCursorWriter cursor;
    cursor.BeginWriting(cacher);
    cursor.Align4();
    EXPECT_EQ(cursor.GetPosition(), 0);
    cursor.WriteValue<uint32_t>(0x01020304);
    cursor.Align4();
    EXPECT_EQ(cursor.GetPosition(), 4);
    cursor.WriteByte(7);
    cursor.Align4();
    EXPECT_TRUE(cursor.EndWriting());
    EXPECT_EQ(out, (std::vector<uint8_t>{4, 3, 2, 1, 7, 0, 0, 0}));
}

TEST(SerializedStream, BlockListGivesOnlyTheValidTailOfTheLastBlock)
{
    std::vector<uint8_t> bytes = PatternBytes(600);
    BlockList blocks(bytes, 256);
    MemoryCacherReadBlocks cacher(blocks.pointers.data(), 600, 256);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    EXPECT_TRUE(cacher.LockCacheBlock(2, &begin, &end));
    EXPECT_EQ(end - begin, 88);
    EXPECT_EQ(begin[0], bytes[512]);
    EXPECT_TRUE(cacher.LockCacheBlock(3, &begin, &end));
    EXPECT_EQ(end - begin, 0);
    EXPECT_EQ(cacher.GetAddressOfMemory(), blocks.pointers[0]);
}

TEST(SerializedStream, AddressOfMemoryOnlyForStreamsInMemory)
{
    LogCapture log;
    TempFile file({1, 2, 3});
    FileCacherRead cacher(file.Path(), 256);
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1u);
}

TEST(FileCacher, SmallFileIsOneShortBlockAndNothingIsReadPastIt)
{
    TempFile file(PatternBytes(10));
    uint64_t readsBefore = GetCacherReadCount();
    {
        FileCacherRead cacher(file.Path(), FileCacherRead::kDefaultBlockSize);
        EXPECT_EQ(cacher.GetFileLength(), 10);
        EXPECT_EQ(cacher.GetPathName(), std::filesystem::absolute(file.Path()).lexically_normal().string());
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        EXPECT_TRUE(cacher.LockCacheBlock(0, &begin, &end));
        EXPECT_EQ(end - begin, 10);
        EXPECT_EQ(std::vector<uint8_t>(begin, end), PatternBytes(10));
        cacher.UnlockCacheBlock(0);
    }
    EXPECT_EQ(GetCacherReadCount() - readsBefore, 1u);
}

TEST(FileCacher, CursorReadsAWholeFileThroughSmallBlocks)
{
    std::vector<uint8_t> bytes = PatternBytes(1000);
    TempFile file(bytes);
    FileCacherRead cacher(file.Path(), 64);
    LogCapture log;
    struct Case
    {
        int64_t start;
        size_t size;
    };
    for (Case c : {Case{0, 1000}, Case{63, 2}, Case{5, 300}, Case{960, 40}})
    {
        BlockCursorReader cursor;
        cursor.Init(cacher, 0, 1000);
        cursor.SetPosition(c.start);
        std::vector<uint8_t> out(c.size);
        cursor.Read(out.data(), out.size());
        EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin() + c.start, bytes.begin() + c.start + int64_t(c.size)));
        cursor.EndReading();
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(FileCacher, HoldingTheWholeFileReadsItOnceAndServesItAsOneBlock)
{
    std::vector<uint8_t> bytes = PatternBytes(1001);
    TempFile file(bytes);
    FileCacherRead cacher(file.Path(), 64);
    LogCapture log;
    // Too small a limit, or no file: nothing is held and nothing changes.
    EXPECT_FALSE(cacher.HoldWholeStream(1000));
    EXPECT_EQ(cacher.GetCacheSize(), 64);
    FileCacherRead missing("/tmp/quarn_serialize_no_such_file", 64);
    EXPECT_FALSE(missing.HoldWholeStream(1 << 20));

    const uint64_t readsBefore = GetCacherReadCount();
    ASSERT_TRUE(cacher.HoldWholeStream(1 << 20));
    EXPECT_TRUE(cacher.HoldWholeStream(1 << 20)); // held already
    EXPECT_EQ(GetCacherReadCount() - readsBefore, 1u);
    // One block of the length rounded up to 4, so that alignment stays absolute.
    EXPECT_EQ(cacher.GetCacheSize(), 1004);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    EXPECT_TRUE(cacher.LockCacheBlock(1, &begin, &end));
    EXPECT_EQ(end - begin, 0);
    for (int64_t start : {0, 63, 500, 997})
    {
        BlockCursorReader cursor;
        cursor.Init(cacher, 0, 1001);
        cursor.SetPosition(start);
        std::vector<uint8_t> out(4);
        cursor.Read(out.data(), out.size());
        EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + start + 4));
        cursor.EndReading();
    }
    EXPECT_EQ(GetCacherReadCount() - readsBefore, 1u);

    // Reading past the end reports as the blocks would.
    BlockCursorReader past;
    past.Init(cacher, 0, 1001);
    past.SetPosition(999);
    EXPECT_EQ(past.ReadAt32(999), 0u);
    EXPECT_TRUE(past.HasError());
    EXPECT_GE(log.Count(CorruptedFileMessage(cacher.GetPathName())), 1u);

    cacher.ReleaseWholeStream();
    EXPECT_EQ(cacher.GetCacheSize(), 64);
    BlockCursorReader after;
    after.Init(cacher, 0, 1001);
    after.SetPosition(700);
    EXPECT_EQ(after.ReadByte(), bytes[700]);
    after.EndReading();
}

TEST(FileCacher, AWholeReadThatFailsLeavesTheBlocksToReportIt)
{
    std::vector<uint8_t> bytes = PatternBytes(300);
    TempFile file(bytes);
    FileCacherRead cacher(file.Path(), 128);
    LogCapture log;
    std::filesystem::resize_file(file.Path(), 200);
    CloseCacherFile(cacher.GetPathName());
    EXPECT_FALSE(cacher.HoldWholeStream(1 << 20));
    EXPECT_EQ(cacher.GetCacheSize(), 128);
    EXPECT_EQ(log.Count(CorruptedFileMessage(cacher.GetPathName())), 0u);
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, 300);
    EXPECT_EQ(cursor.ReadByte(), bytes[0]);
    cursor.SetPosition(260);
    EXPECT_EQ(cursor.ReadAt32(260), 0u);
    EXPECT_TRUE(cursor.HasError());
    EXPECT_GE(log.Count(CorruptedFileMessage(cacher.GetPathName())), 1u);
}

TEST(FileCacher, BytesReadAheadOfAHoldAreReadOnceAndTakenOverByIt)
{
    std::vector<uint8_t> bytes = PatternBytes(1001);
    TempFile file(bytes);
    FileCacherRead cacher(file.Path(), 64);
    LogCapture log;
    // Too small a limit, or an end past the file: nothing is read and nothing changes.
    uint64_t bytesBefore = GetCacherReadBytes();
    EXPECT_EQ(cacher.ReadAheadOfWholeStream(1000, 100), nullptr);
    EXPECT_EQ(cacher.ReadAheadOfWholeStream(1 << 20, 1002), nullptr);
    EXPECT_EQ(GetCacherReadBytes(), bytesBefore);

    // The first bytes, then more of them: each read once, at their places.
    const uint8_t* ahead = cacher.ReadAheadOfWholeStream(1 << 20, 100);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(ahead, ahead + 100), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    EXPECT_EQ(cacher.ReadAheadOfWholeStream(1 << 20, 60), ahead);
    EXPECT_EQ(cacher.ReadAheadOfWholeStream(1 << 20, 300), ahead);
    EXPECT_EQ(std::vector<uint8_t>(ahead, ahead + 300), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300));
    EXPECT_EQ(GetCacherReadBytes() - bytesBefore, 300u);

    // Until the hold the blocks are read as always.
    EXPECT_EQ(cacher.GetCacheSize(), 64);
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, 1001);
    cursor.SetPosition(700);
    EXPECT_EQ(cursor.ReadByte(), bytes[700]);
    cursor.EndReading();

    // The hold reads only the rest, into the same memory.
    bytesBefore = GetCacherReadBytes();
    ASSERT_TRUE(cacher.HoldWholeStream(1 << 20));
    EXPECT_EQ(GetCacherReadBytes() - bytesBefore, 701u);
    EXPECT_EQ(cacher.GetCacheSize(), 1004);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    ASSERT_TRUE(cacher.LockCacheBlock(0, &begin, &end));
    EXPECT_EQ(begin, ahead);
    EXPECT_EQ(std::vector<uint8_t>(begin, end), bytes);
    cacher.UnlockCacheBlock(0);
    EXPECT_EQ(cacher.ReadAheadOfWholeStream(1 << 20, 1001), ahead); // held: all there

    // After the release nothing read ahead is left: the next hold reads the whole file.
    cacher.ReleaseWholeStream();
    ASSERT_NE(cacher.ReadAheadOfWholeStream(1 << 20, 10), nullptr);
    cacher.ReleaseWholeStream();
    bytesBefore = GetCacherReadBytes();
    ASSERT_TRUE(cacher.HoldWholeStream(1 << 20));
    EXPECT_EQ(GetCacherReadBytes() - bytesBefore, 1001u);
    cacher.ReleaseWholeStream();
    EXPECT_TRUE(log.Entries().empty());
}

TEST(FileCacher, ReadsAheadOfAHoldThatFailLeaveTheOtherReadsToReportIt)
{
    std::vector<uint8_t> bytes = PatternBytes(300);
    TempFile file(bytes);
    FileCacherRead cacher(file.Path(), 128);
    LogCapture log;
    std::filesystem::resize_file(file.Path(), 200);
    CloseCacherFile(cacher.GetPathName());
    // Past what is left: nothing is given and nothing reported.
    EXPECT_EQ(cacher.ReadAheadOfWholeStream(1 << 20, 250), nullptr);
    // Inside it the bytes are read; the hold then cannot read the rest, and lets them go.
    const uint8_t* ahead = cacher.ReadAheadOfWholeStream(1 << 20, 150);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead[149], bytes[149]);
    EXPECT_FALSE(cacher.HoldWholeStream(1 << 20));
    EXPECT_EQ(cacher.GetCacheSize(), 128);
    EXPECT_EQ(log.Count(CorruptedFileMessage(cacher.GetPathName())), 0u);
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, 300);
    EXPECT_EQ(cursor.ReadByte(), bytes[0]);
    cursor.SetPosition(260);
    EXPECT_EQ(cursor.ReadAt32(260), 0u);
    EXPECT_TRUE(cursor.HasError());
    EXPECT_GE(log.Count(CorruptedFileMessage(cacher.GetPathName())), 1u);
}

TEST(FileCacher, FailedBlockReadIsReportedAndGivesZerosNotStaleBytes)
{
    std::vector<uint8_t> bytes = PatternBytes(300);
    TempFile file(bytes);
    FileCacherRead cacher(file.Path(), 128);
    LogCapture log;
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, 300);
    uint8_t first = cursor.ReadByte();
    EXPECT_EQ(first, 0);
    cursor.EndReading();

    // The file shrinks under the open cacher: block 2 can no longer be read in full. The reader's
    // open handle may still hold the old bytes in its buffer, so it lets go of the file first.
    std::filesystem::resize_file(file.Path(), 200);
    CloseCacherFile(cacher.GetPathName());
    BlockCursorReader later;
    later.Init(cacher, 0, 300);
    later.SetPosition(260);
    uint32_t value = 0xFFFFFFFF;
    later.Read(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(later.HasError());
    EXPECT_GE(log.Count(CorruptedFileMessage(cacher.GetPathName())), 1u);
}

TEST(FileCacher, MissingFileReadsAsCorrupted)
{
    LogCapture log;
    FileCacherRead cacher("/tmp/quarn_serialize_no_such_file", 256);
    EXPECT_EQ(cacher.GetFileLength(), 0);
    BlockCursorReader cursor;
    cursor.Init(cacher, 0, 16);
    EXPECT_EQ(cursor.ReadAt32(0), 0u);
    EXPECT_TRUE(cursor.HasError());
}

// A rotation and a position read as the reader reads a transform's fields, in both byte orders, from
// places where their floats lie in one block, straddle a block end, or run past the window's end: every
// float that lies inside the window is read, the others are zeros, and a run cut short is reported.
TEST(SerializedStream, FloatStructuresReadAsTheirMembersWhereverTheyLie)
{
    const float stored[7] = {0.5f, -1.25f, 2.0f, 3.5f, 10.0f, -20.0f, 30.75f}; // x y z w, then x y z
    struct Case
    {
        int64_t offset;
        int64_t window; // bytes of the window from the offset
    };
    const Case cases[] = {{0, 28},   {240, 28}, {244, 28}, {250, 28}, {254, 28}, {256, 28},
                          {240, 14}, {250, 16}, {254, 27}, {0, 0},    {228, 24}};
    for (bool swap : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (swap ? "swapped" : "native") << " at " << c.offset << ", window " << c.window);
            std::vector<uint8_t> bytes(600, 0xEE);
            for (int i = 0; i < 7; ++i)
            {
                uint32_t word;
                std::memcpy(&word, &stored[i], 4);
                if (swap)
                    word = SwapBytes(word);
                std::memcpy(bytes.data() + c.offset + 4 * i, &word, 4);
            }
            BlockList blocks(bytes, 256);
            MemoryCacherReadBlocks list(blocks.pointers.data(), int64_t(bytes.size()), 256);
            LogCapture log;
            Quaternionf rotation{9, 9, 9, 9};
            Vector3f position{9, 9, 9};
            bool error = false;
            auto read = [&](auto& reader) {
                reader.GetCursor().Init(list, c.offset, c.window);
                reader.Transfer(rotation, "m_LocalRotation");
                reader.Transfer(position, "m_LocalPosition");
                error = reader.GetCursor().HasError();
                reader.GetCursor().EndReading();
            };
            if (swap)
            {
                SerializedSwapReader reader;
                read(reader);
            }
            else
            {
                SerializedReader reader;
                read(reader);
            }
            const float got[7] = {rotation.x, rotation.y, rotation.z, rotation.w, position.x, position.y, position.z};
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(got[i], 4 * (i + 1) <= c.window ? stored[i] : 0.0f) << "float " << i;
            EXPECT_EQ(error, c.window < 28);
            EXPECT_EQ(log.Count(CorruptedFileMessage(list.GetPathName())), c.window < 28 ? 1u : 0u);
        }
}

// A stored reference's file ID and path ID reach the local-identifier hook as stored, in both byte
// orders, wherever the pair lies: in one block, across a block end, or cut by the window's end (a field
// past it reads as zero, and the cut is reported).
TEST(SerializedStream, ReferencesReadAsTheirTwoFieldsWhereverTheyLie)
{
    constexpr int32_t kFileID = 3;
    constexpr int64_t kPathID = (int64_t(5) << 32) | 7;
    struct Case
    {
        int64_t offset;
        int64_t window; // bytes of the window from the offset
    };
    const Case cases[] = {{0, 12}, {244, 12}, {248, 12}, {250, 12}, {252, 12}, {256, 12}, {250, 11}, {254, 4}, {0, 3}};
    const ObjectReferenceHooks installed = GetObjectReferenceHooks();
    ObjectReferenceHooks hooks;
    hooks.localIdentifierToInstanceID = [](int32_t fileID, int64_t pathID) {
        return int32_t(uint32_t(fileID) * 1000u + uint32_t(uint64_t(pathID) >> 32) * 100u + uint32_t(pathID & 0xFF));
    };
    SetObjectReferenceHooks(&hooks);
    for (bool swap : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (swap ? "swapped" : "native") << " at " << c.offset << ", window " << c.window);
            std::vector<uint8_t> bytes(600, 0xEE);
            const int32_t fileID = swap ? SwapBytes(kFileID) : kFileID;
            const int64_t pathID = swap ? SwapBytes(kPathID) : kPathID;
            std::memcpy(bytes.data() + c.offset, &fileID, 4);
            std::memcpy(bytes.data() + c.offset + 4, &pathID, 8);
            BlockList blocks(bytes, 256);
            MemoryCacherReadBlocks list(blocks.pointers.data(), int64_t(bytes.size()), 256);
            LogCapture log;
            int32_t instanceID = -1;
            bool error = false;
            auto read = [&](auto& reader) {
                reader.GetCursor().Init(list, c.offset, c.window);
                instanceID = reader.ReadPPtrInstanceID();
                error = reader.GetCursor().HasError();
                reader.GetCursor().EndReading();
            };
            if (swap)
            {
                SerializedSwapReader reader(kTransferFileLocalReferences);
                read(reader);
            }
            else
            {
                SerializedReader reader(kTransferFileLocalReferences);
                read(reader);
            }
            const int32_t expected = c.window >= 12 ? 3507 : c.window >= 4 ? 3000 : 0;
            EXPECT_EQ(instanceID, expected);
            EXPECT_EQ(error, c.window < 12);
            EXPECT_EQ(log.Count(CorruptedFileMessage(list.GetPathName())), c.window < 12 ? 1u : 0u);
        }
    SetObjectReferenceHooks(&installed);
}

// A reader given a batch's tables answers the file-local references they know, in both byte orders and
// across a block end, and asks the hook for every other pair, as it does without them: a reference to
// another file, the null reference, a path ID past the table or one it gives no ID yet. Without the
// hooks installed, or in a pass without file-local references, the tables are never asked.
TEST(SerializedStream, ReferencesAreAnsweredFromTheBatchTablesAsTheHookWouldBeAsked)
{
    const int32_t pathTable[] = {0, 101, 0, 103};
    BatchReadTables tables;
    tables.instanceIDsByPathID = pathTable;
    tables.pathIDCount = 4;
    struct Case
    {
        int32_t fileID;
        int64_t pathID;
        bool hooks;
        uint32_t flags;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 1, true, kTransferFileLocalReferences, 101},  {0, 3, true, kTransferFileLocalReferences, 103},
        {0, 2, true, kTransferFileLocalReferences, 9002}, {0, 4, true, kTransferFileLocalReferences, 9004},
        {0, 0, true, kTransferFileLocalReferences, 9000}, {0, -1, true, kTransferFileLocalReferences, 8999},
        {2, 1, true, kTransferFileLocalReferences, 9201}, {0, 1, false, kTransferFileLocalReferences, 0},
        {5, 1, false, kTransferFileLocalReferences, 5},   {0, 1, true, kTransferNone, 0},
        {5, 3, true, kTransferNone, 5},
    };
    const ObjectReferenceHooks installed = GetObjectReferenceHooks();
    ObjectReferenceHooks hooks;
    hooks.localIdentifierToInstanceID = [](int32_t fileID, int64_t pathID) { return int32_t(9000 + fileID * 100 + pathID); };
    for (bool swap : {false, true})
        for (int64_t offset : {0, 250}) // in one block, across a block end
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message() << (swap ? "swapped" : "native") << " at " << offset << ": file " << c.fileID
                                                << ", path " << c.pathID << (c.hooks ? "" : ", no hooks") << ", flags "
                                                << c.flags);
                SetObjectReferenceHooks(c.hooks ? &hooks : nullptr);
                std::vector<uint8_t> bytes(512, 0xEE);
                const int32_t fileID = swap ? SwapBytes(c.fileID) : c.fileID;
                const int64_t pathID = swap ? SwapBytes(c.pathID) : c.pathID;
                std::memcpy(bytes.data() + offset, &fileID, 4);
                std::memcpy(bytes.data() + offset + 4, &pathID, 8);
                BlockList blocks(bytes, 256);
                MemoryCacherReadBlocks list(blocks.pointers.data(), int64_t(bytes.size()), 256);
                int32_t instanceID = -1;
                int64_t end = 0;
                auto read = [&](auto& reader) {
                    reader.GetCursor().Init(list, offset, 12);
                    reader.AnswerLocalReferencesFrom(&tables);
                    instanceID = reader.ReadPPtrInstanceID();
                    end = reader.GetCursor().EndReading();
                };
                if (swap)
                {
                    SerializedSwapReader reader(c.flags);
                    read(reader);
                }
                else
                {
                    SerializedReader reader(c.flags);
                    read(reader);
                }
                EXPECT_EQ(instanceID, c.expected);
                EXPECT_EQ(end, offset + 12);
            }
    SetObjectReferenceHooks(&installed);
}

TEST(StringTransfer, RoundTripsInBothByteOrders)
{
    for (bool swap : {false, true})
    {
        for (const std::string& text : {std::string(), std::string("m_Name"), std::string(700, 'x')})
        {
            std::vector<uint8_t> bytes;
            MemoryCacheWriter writerCacher(bytes);
            BlockCursorWriter writer;
            writer.BeginWriting(writerCacher);
            StringTransferWrite(text, writer, swap);
            ASSERT_TRUE(writer.EndWriting());
            ASSERT_EQ(bytes.size(), 4 + text.size());

            MemoryCacheReader readerCacher(bytes);
            BlockCursorReader reader;
            reader.Init(readerCacher, 0, int64_t(bytes.size()));
            std::string back = "old";
            swap ? StringTransferReadSwapped(back, reader) : StringTransferRead(back, reader);
            EXPECT_EQ(back, text);
            EXPECT_EQ(reader.EndReading(), int64_t(bytes.size()));
        }
    }
}

TEST(StringTransfer, LengthLargerThanTheDataLeftIsRefusedBeforeAllocating)
{
    struct Case
    {
        int32_t length;
        size_t bytesAfter;
    };
    for (Case c : {Case{0x7FFFFFFF, 8}, Case{-1, 8}, Case{9, 8}})
    {
        std::vector<uint8_t> bytes(4 + c.bytesAfter, 'a');
        std::memcpy(bytes.data(), &c.length, 4);
        MemoryCacheReader cacher(bytes);
        LogCapture log;
        BlockCursorReader reader;
        reader.Init(cacher, 0, int64_t(bytes.size()));
        std::string text = "kept?";
        StringTransferRead(text, reader);
        EXPECT_TRUE(text.empty()) << c.length;
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(log.Count(CorruptedFileMessage("MemoryStream")), 1u);
    }
}

TEST(StringTransfer, PendingResourceImageSuppliesTheCharacters)
{
    ResourceImage image("level.resS", {'h', 'e', 'l', 'l', 'o', '!'});
    struct Case
    {
        int32_t size;
        int32_t offset;
        std::string expected;
        bool reported;
    };
    for (const Case& c : {Case{4, 1, "ello", false}, Case{6, 0, "hello!", false}, Case{4, 3, "unchanged", true},
                          Case{-1, 0, "unchanged", true}})
    {
        std::vector<uint8_t> bytes(8);
        std::memcpy(bytes.data(), &c.size, 4);
        std::memcpy(bytes.data() + 4, &c.offset, 4);
        MemoryCacheReader cacher(bytes);
        LogCapture log;
        BlockCursorReader reader;
        reader.Init(cacher, 0, 8);
        reader.SetPendingResourceImage(&image);
        std::string text = "unchanged";
        StringTransferRead(text, reader);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(reader.GetPendingResourceImage(), nullptr);
        EXPECT_EQ(log.Count("Resource image for 'MemoryStream' couldn't be loaded!"), c.reported ? 1u : 0u);
        EXPECT_EQ(reader.EndReading(), 8);
    }
}
