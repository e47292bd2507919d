#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Shell/WholeFile.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// A memory file system of its own, mounted for one test.
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    MemoryFileSystemTest() : m_Memory("mem:/") { GetFileSystem().Mount(&m_Memory); }
    ~MemoryFileSystemTest() override { GetFileSystem().Unmount(&m_Memory); }

    std::vector<std::string> List(const std::string& path, bool recursive, uint32_t filter = 0)
    {
        FileEntry entry(path);
        DirectoryListing listing;
        EXPECT_TRUE(m_Memory.Enumerate(entry, listing, recursive, filter)) << path;
        std::vector<std::string> paths;
        for (const DirectoryListingEntry& record : listing)
            paths.push_back(record.m_Path);
        return paths;
    }

    MemoryFileSystem m_Memory;
};

struct DataReference
{
    explicit DataReference(MemoryFileData* data) : data(data) {}
    ~DataReference()
    {
        if (data != nullptr)
            data->DropReference();
    }
    MemoryFileData* data;
};
}

TEST_F(MemoryFileSystemTest, KeysIgnoreCaseAndLeadingSlashes)
{
    EXPECT_EQ(m_Memory.KeyForPath("mem:/A/B.txt"), "a/b.txt");
    ASSERT_TRUE(WriteBytesToFile("x", 1, "mem:/Data/X"));
    EXPECT_TRUE(FileExists("mem://data/x"));
    EXPECT_FALSE(FileExists("mem:/data/x/")) << "a trailing slash names another node";
    EXPECT_TRUE(m_Memory.IsAbsolutePath("mem:/a"));
    EXPECT_EQ(m_Memory.ToAbsolutePath("a/b"), "mem:/a/b");
}

TEST_F(MemoryFileSystemTest, FilesNeedNoParentDirectory)
{
    ASSERT_TRUE(WriteBytesToFile("x", 1, "mem:/no/such/dir/file"));
    EXPECT_TRUE(FileExists("mem:/no/such/dir/file"));
    EXPECT_FALSE(DirectoryExists("mem:/no/such/dir"));
    std::string parent;
    EXPECT_FALSE(m_Memory.ParentPath("mem:/no/such/dir/file", parent));
    EXPECT_EQ(parent, "mem:/no/such/dir");
}

TEST_F(MemoryFileSystemTest, BlocksGrowWithoutMovingAndHolesReadAsZeros)
{
    std::vector<char> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 1);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), "mem:/big"));
    {
        DataReference data(m_Memory.AcquireData("mem:/big"));
        auto* blocks = dynamic_cast<MultiBlocksMemoryFileData*>(data.data);
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->AllocatedBlockCount(), 3u);
        EXPECT_EQ(blocks->Size(), 10000u);
        std::vector<char> back(20000, 'z');
        EXPECT_EQ(blocks->Read(0, 20000, back.data()), 10000u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin()));

        ASSERT_TRUE(blocks->SetLength(100));
        EXPECT_EQ(blocks->AllocatedBlockCount(), 1u);
        EXPECT_EQ(blocks->Read(0, 200, back.data()), 100u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 100, back.begin()));
        ASSERT_TRUE(blocks->SetLength(5000));
        std::vector<char> regrown(5000, 'z');
        EXPECT_EQ(blocks->Read(0, 5000, regrown.data()), 5000u);
        EXPECT_TRUE(std::all_of(regrown.begin() + 100, regrown.end(), [](char c) { return c == 0; }))
            << "bytes cut off earlier do not come back";
    }

    MultiBlocksMemoryFileData* sparse = NewThreadShared<MultiBlocksMemoryFileData>(kMemFile);
    DataReference holder(sparse);
    EXPECT_EQ(sparse->Write(8192, 1, "!"), 1u);
    EXPECT_EQ(sparse->Size(), 8193u);
    EXPECT_EQ(sparse->AllocatedBlockCount(), 1u);
    EXPECT_EQ(sparse->Write(4100, 1, "?"), 1u);
    std::vector<char> all(8193, 'z');
    EXPECT_EQ(sparse->Read(0, 8193, all.data()), 8193u);
    EXPECT_EQ(all[8192], '!');
    EXPECT_EQ(all[4100], '?');
    all[8192] = 0;
    all[4100] = 0;
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](char c) { return c == 0; })) << "new storage is cleared";

    void* whole = nullptr;
    ASSERT_TRUE(sparse->LockData(&whole));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(static_cast<char*>(whole)[8192], '!');
    sparse->UnlockData(whole);
    EXPECT_EQ(sparse->Write(UINT64_MAX - 1, 4, "over"), 0u) << "a range past the end of the address space is refused";
}

TEST_F(MemoryFileSystemTest, SingleBlockDataUsesTheCallersBytesInPlace)
{
    char bytes[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    ASSERT_TRUE(m_Memory.MountMemoryFile("mem:/ext", bytes, 8, false));
    FileEntry entry("mem:/ext");
    EXPECT_EQ(entry.Size(), 8u);

    File writer;
    ASSERT_TRUE(writer.Open("mem:/ext", kFileReadWrite));
    EXPECT_FALSE(writer.WriteAt(6, "XYZ", 3)) << "a write past the caller's memory is cut";
    EXPECT_EQ(std::string(bytes, 8), "abcdefXY");
    EXPECT_FALSE(writer.WriteAt(8, "Q", 1));
    writer.Close();

    SingleBlockMemoryFileData* data = NewThreadShared<SingleBlockMemoryFileData>(kMemFile, nullptr, 0, false, 4);
    DataReference holder(data);
    EXPECT_EQ(data->Write(6, 2, "ok"), 2u);
    char back[8];
    EXPECT_EQ(data->Read(0, 8, back), 8u);
    EXPECT_EQ(std::string(back, 8), std::string("\0\0\0\0\0\0ok", 8)) << "the gap before a write reads as zeros";
    EXPECT_TRUE(data->SetLength(2));
    EXPECT_TRUE(data->SetLength(8));
    EXPECT_EQ(data->Read(0, 8, back), 8u);
    EXPECT_EQ(std::string(back, 8), std::string(8, '\0'));

    void* taken = AllocateWithLabel(3, kMemFile, 16, "", __LINE__);
    std::memcpy(taken, "own", 3);
    ASSERT_TRUE(m_Memory.MountMemoryFile("mem:/taken", taken, 3, true));
    std::string text;
    EXPECT_TRUE(ReadStringFromFile(text, "mem:/taken", kOwnFileMaxBytes));
    EXPECT_EQ(text, "own");
}

TEST_F(MemoryFileSystemTest, OpenRulesForReadersAndWriters)
{
    ASSERT_TRUE(WriteBytesToFile("abc", 3, "mem:/f"));
    FileAccessor reader1;
    FileAccessor reader2;
    ASSERT_TRUE(reader1.Open("mem:/f", kFileRead));
    ASSERT_TRUE(reader2.Open("mem:/f", kFileRead));
    EXPECT_FALSE(IsPathLocked("mem:/f"));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/f", kFileReadWrite)) << "readers do not keep a writer out";
    EXPECT_TRUE(IsPathLocked("mem:/f"));
    FileAccessor second;
    EXPECT_FALSE(second.Open("mem:/f", kFileWrite));
    EXPECT_FALSE(second.Open("mem:/f", kFileRead));
    writer.Close();
    EXPECT_TRUE(IsPathLocked("mem:/f")) << "the readers still hold the data";
    reader1.Close();
    reader2.Close();
    EXPECT_FALSE(IsPathLocked("mem:/f"));
    EXPECT_TRUE(second.Open("mem:/f", kFileWrite));

    FileAccessor missing;
    EXPECT_FALSE(missing.Open("mem:/none", kFileRead));
    ASSERT_TRUE(MakeDirectoryIfMissing("mem:/dir"));
    FileAccessor directory;
    EXPECT_FALSE(directory.Open("mem:/dir", kFileWrite));
    ASSERT_TRUE(directory.Open("mem:/dir", kFileRead));
    char byte;
    uint64_t n = 1;
    EXPECT_TRUE(directory.Read(1, &byte, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(directory.Open("mem:/dir", 7));
}

TEST_F(MemoryFileSystemTest, AppendAndSeek)
{
    ASSERT_TRUE(WriteBytesToFile("0123456789abcdef", 16, "mem:/s"));
    FileAccessor appender;
    ASSERT_TRUE(appender.Open("mem:/s", kFileAppend));
    uint64_t n = 0;
    EXPECT_TRUE(appender.Write(1, "+", &n));
    appender.Close();
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(text, "mem:/s", kOwnFileMaxBytes));
    EXPECT_EQ(text, "0123456789abcdef+");

    MemoryFile file(nullptr, kFileReadWrite, kMemFile);
    ASSERT_TRUE(file.Write(16, "0123456789abcdef", &n));
    struct Case
    {
        int64_t offset;
        int origin;
        bool ok;
        uint64_t position;
    } cases[] = {
        {10, kSeekBegin, true, 10}, {5, kSeekCurrent, true, 15}, {2, kSeekCurrent, false, 15}, {4, kSeekEnd, true, 12},
        {-13, kSeekCurrent, false, 12}, {17, kSeekBegin, false, 12}, {3, 99, true, 3}, {16, kSeekEnd, true, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.Position(), c.position) << c.offset << " from " << c.origin;
    }
    MemoryFile readOnly(nullptr, kFileRead, kMemFile);
    EXPECT_FALSE(readOnly.Write(1, "x", &n));
    EXPECT_FALSE(readOnly.SetLength(3));
}

TEST_F(MemoryFileSystemTest, DeleteRemovesANodeAndItsDescendantsOnly)
{
    for (const char* path : {"mem:/a/x", "mem:/a/sub/y", "mem:/ab"})
        ASSERT_TRUE(WriteBytesToFile("1", 1, path));
    ASSERT_TRUE(MakeDirectoryIfMissing("mem:/a"));
    ASSERT_TRUE(MakeDirectoryIfMissing("mem:/a/sub"));

    EXPECT_EQ(List("mem:/a", false), (std::vector<std::string>{"mem:/a/sub", "mem:/a/x"}));
    EXPECT_EQ(List("mem:/a/", true), (std::vector<std::string>{"mem:/a/sub", "mem:/a/sub/y", "mem:/a/x"}));
    EXPECT_EQ(List("mem:/", false), (std::vector<std::string>{"mem:/a", "mem:/ab"})) << "the root is never listed";

    FileEntry a("mem:/a");
    EXPECT_FALSE(m_Memory.Delete(a, false));
    EXPECT_TRUE(m_Memory.Delete(a, true));
    EXPECT_FALSE(FileExists("mem:/a/sub/y"));
    EXPECT_TRUE(FileExists("mem:/ab"));

    FileEntry root("mem:/");
    EXPECT_FALSE(m_Memory.Delete(root, true));
    FileEntry missing("mem:/missing");
    EXPECT_FALSE(m_Memory.Delete(missing, false));
    DirectoryListing listing;
    EXPECT_FALSE(m_Memory.Enumerate(missing, listing, false, 0));
}

// A listing of a path that does not begin with the prefix names its records by key alone; a record
// longer than a listing entry holds is cut to it.
TEST_F(MemoryFileSystemTest, ListingsOfPathsHoldingThePrefixAndOfLongKeys)
{
    ASSERT_TRUE(MakeDirectoryIfMissing("mem:/dir"));
    ASSERT_TRUE(WriteBytesToFile("1", 1, "mem:/dir/f"));
    EXPECT_EQ(List("cache/mem:/dir", false), (std::vector<std::string>{"dir/f"}));
    EXPECT_EQ(List("mem:/dir", false), (std::vector<std::string>{"mem:/dir/f"}));

    const std::string longKey(kMaxPathLength, 'k');
    ASSERT_TRUE(m_Memory.MountMemoryFile(("mem:/" + longKey).c_str(), nullptr, 1, false));
    const std::vector<std::string> absolute = List("mem:/", false);
    ASSERT_EQ(absolute.size(), 2u);
    EXPECT_EQ(absolute[0], "mem:/dir");
    EXPECT_EQ(absolute[1], "mem:/" + longKey.substr(0, kMaxPathLength - 5));
    const std::vector<std::string> relative = List("x/mem:/", false);
    ASSERT_EQ(relative.size(), 2u);
    EXPECT_EQ(relative[1], longKey);
}

TEST_F(MemoryFileSystemTest, ListingFilters)
{
    ASSERT_TRUE(WriteBytesToFile("1", 1, "mem:/f"));
    ASSERT_TRUE(WriteBytesToFile("1", 1, "mem:/.dot"));
    ASSERT_TRUE(MakeDirectoryIfMissing("mem:/d"));
    EXPECT_EQ(List("mem:/", false, kFilterFiles), (std::vector<std::string>{"mem:/d"}));
    EXPECT_EQ(List("mem:/", false, kFilterDirectories), (std::vector<std::string>{"mem:/.dot", "mem:/f"}));
    EXPECT_EQ(List("mem:/", false, kFilterDotNames), (std::vector<std::string>{"mem:/d", "mem:/f"}));
}

TEST_F(MemoryFileSystemTest, OpenFilesKeepTheirBytesAfterADelete)
{
    ASSERT_TRUE(WriteBytesToFile("kept", 4, "mem:/gone"));
    File file;
    ASSERT_TRUE(file.Open("mem:/gone", kFileRead));
    EXPECT_TRUE(DeletePath("mem:/gone"));
    EXPECT_FALSE(FileExists("mem:/gone"));
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "kept");
}
