// The asset cache: item folder names, the index built on selection with its expiry, making room,
// and web streams that are cached into it.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <functional>
#include <lzma.h>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Runtime/Web/AssetCache/CachedDownload.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Web/WebStreamJob.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamDecompression.h"
#include "Runtime/Web/WebStreamDiskCache.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"
#include "WebTestSupport.h"

namespace
{
constexpr int64_t kAssetCacheTestDay = 86400;

// A cache base of the test's own; the manager is made anew over it and destroyed at the end.
class AssetCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DestroyAssetCacheManager();
        m_Base = m_Folder.Path() + "/QuarnCache";
        SetAssetCacheBaseFolder(m_Base);
    }
    void TearDown() override { DestroyAssetCacheManager(); }

    std::string Shared() const { return m_Base + "/Shared"; }
    // An item folder with one file of the size and an "__info" of the last use (none: no "__info";
    // "garbage": an unreadable one).
    std::string MakeItem(const std::string& name, int64_t lastUse, size_t size = 10, bool garbage = false)
    {
        const std::string folder = JoinPath(Shared(), name);
        CreateDirectoryAndParents(folder);
        const std::string data(size, 'x');
        WriteBytesToFile(data.data(), data.size(), JoinPath(folder, "data"));
        if (garbage)
            WriteBytesToFile("nonsense", 8, JoinPath(folder, "__info"));
        else if (lastUse != 0)
            EXPECT_NE(WriteCacheEntryInfo(folder, {"data"}, lastUse), 0u);
        return folder;
    }
    AssetCache& StartCache()
    {
        AssetCache& cache = GetAssetCacheManager().GetCurrentCache();
        cache.WaitForIndex();
        EXPECT_TRUE(cache.IsIndexComplete());
        return cache;
    }

    TemporaryFolder m_Folder;
    std::string m_Base;
};

std::vector<std::string> AssetCacheFolders(const AssetCache& cache)
{
    std::vector<std::string> names;
    for (const AssetCacheEntry& entry : cache.GetEntries())
        names.push_back(LastPathComponent(entry.folder));
    return names;
}
} // namespace

TEST(AssetCacheNames, TheFolderNameIgnoresTheQueryAndAZeroHash)
{
    EXPECT_EQ(MakeCacheFolderName("http://h/a/b.bundle", 0, 0), "1b716248875c4cab50aba469df288f575096e7af");
    EXPECT_EQ(MakeCacheFolderName("http://h/a/b.bundle?x=1", 0, 0), MakeCacheFolderName("http://h/a/b.bundle?y=2", 0, 0));
    EXPECT_EQ(MakeCacheFolderName("http://h/a/b.bundle?x=1", 0, 0), "1b716248875c4cab50aba469df288f575096e7af");
    EXPECT_EQ(MakeCacheFolderName("http://h/a/b.bundle", 0x0123456789abcdefull, 0x1122334455667788ull),
              "a08385665569f806a9ed7853e0ef2f7c88d41faf");
    EXPECT_NE(MakeCacheFolderName("http://h/a/b.bundle", 1, 0), MakeCacheFolderName("http://h/a/b.bundle", 0, 0));
}

TEST_F(AssetCacheTest, TheIndexDeletesItemsUnusedFor150DaysAndThoseThatCannotSayWhatTheyHold)
{
    const int64_t now = AssetCacheNow();
    const std::string old = MakeItem("old", now - 151 * kAssetCacheTestDay);
    const std::string recent = MakeItem("recent", now - 149 * kAssetCacheTestDay);
    const std::string unreadable = MakeItem("unreadable", 0, 10, true);
    // Being written: an expired "__info" is left alone while the folder holds its lock.
    const std::string writing = MakeItem("writing", now - 200 * kAssetCacheTestDay);
    WriteBytesToFile("", 0, JoinPath(writing, "__lock"));

    AssetCache& cache = StartCache();
    EXPECT_FALSE(DirectoryExists(old));
    EXPECT_FALSE(DirectoryExists(unreadable));
    EXPECT_TRUE(DirectoryExists(recent));
    EXPECT_TRUE(DirectoryExists(writing));
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"writing", "recent"}));
    EXPECT_EQ(cache.GetUsedBytes(), CacheFolderSize(recent) + CacheFolderSize(writing));
    EXPECT_EQ(cache.GetMaximumBytes(), INT64_MAX);

    // The cache's own record: the expiry, the layout, the oldest use.
    std::string record;
    ASSERT_TRUE(ReadStringFromFile(record, JoinPath(Shared(), "__info"), kOwnFileMaxBytes));
    EXPECT_EQ(record, std::to_string(cache.GetExpiryTime()) + "\n1\n" + std::to_string(now - 200 * kAssetCacheTestDay) + "\n");
}

TEST_F(AssetCacheTest, MakeRoomDeletesTheLeastRecentlyUsedFirstAndNothingWhenThereIsRoom)
{
    const int64_t now = AssetCacheNow();
    // "a" and "b" share their last use: they go in the order they were indexed (path order).
    MakeItem("b", now - 5, 100);
    MakeItem("a", now - 5, 100);
    MakeItem("c", now - 1, 100);
    MakeItem("d", now - 9, 100);
    AssetCache& cache = StartCache();
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"d", "a", "b", "c"}));
    const int64_t used = cache.GetUsedBytes();

    // Without a limit nothing is ever short.
    EXPECT_TRUE(cache.MakeRoom(1000000));
    EXPECT_EQ(AssetCacheFolders(cache).size(), 4u);

    cache.SetMaximumBytes(used + 50);
    EXPECT_TRUE(cache.MakeRoom(50));
    EXPECT_EQ(AssetCacheFolders(cache).size(), 4u) << "enough space: nothing is deleted";
    // An item in use stays; the others go oldest first, until there is room.
    cache.RetainFolder(JoinPath(Shared(), "d"));
    EXPECT_TRUE(cache.MakeRoom(cache.GetFreeBytes() + 2 * CacheFolderSize(JoinPath(Shared(), "a"))));
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"d", "c"}));
    EXPECT_FALSE(DirectoryExists(JoinPath(Shared(), "a")));
    EXPECT_FALSE(DirectoryExists(JoinPath(Shared(), "b")));

    // A use moves an item to the end of the line, in the index and in its "__info".
    cache.Touch(JoinPath(Shared(), "d"), now + 100);
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"c", "d"}));
    int64_t lastUse = 0;
    ASSERT_TRUE(ReadCacheEntryInfo(JoinPath(Shared(), "d"), &lastUse, nullptr));
    EXPECT_EQ(lastUse, now + 100);

    // Room that cannot be made: everything but the item in use goes, and the answer is no.
    EXPECT_FALSE(cache.MakeRoom(INT64_MAX));
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(DirectoryExists(JoinPath(Shared(), "d")));
}

TEST_F(AssetCacheTest, InfoFilesReadTimesAsSixtyFourBitsAndBadOnesCountAsMissing)
{
    CreateDirectoryAndParents(Shared());
    const std::string folder = JoinPath(Shared(), "item");
    CreateDirectoryAndParents(folder);
    const int64_t late = int64_t(1) << 33;
    ASSERT_NE(WriteCacheEntryInfo(folder, {"x", "y/z"}, late, "http://127.0.0.1/a.bundle"), 0u);
    int64_t lastUse = 0;
    std::vector<std::string> names;
    std::string url;
    ASSERT_TRUE(ReadCacheEntryInfo(folder, &lastUse, &names, &url));
    EXPECT_EQ(lastUse, late);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y/z"}));
    EXPECT_EQ(url, "http://127.0.0.1/a.bundle");

    const char* const broken[] = {"", "-1\n", "-1\n5\n", "1\n5\n0\nx\n", "-1\nfive\n1\nx\n", "-1\n5\n3\nx\n", "-1\n5\n-2\nx\n"};
    for (const char* text : broken)
    {
        WriteBytesToFile(text, std::strlen(text), JoinPath(folder, "__info"));
        EXPECT_FALSE(ReadCacheEntryInfo(folder, &lastUse, &names)) << text;
    }

    // A cache record that cannot be read: the expiry stays at now plus 150 days.
    WriteBytesToFile("soon\n1\n0\n", 9, JoinPath(Shared(), "__info"));
    AssetCache& cache = StartCache();
    EXPECT_GE(cache.GetExpiryTime(), AssetCacheNow() + AssetCache::kDefaultExpiryPeriod - 5);
}

TEST_F(AssetCacheTest, NothingOutsideTheCacheFolderCountsAsInsideIt)
{
    AssetCache& cache = StartCache();
    EXPECT_TRUE(cache.IsInside(Shared() + "/item"));
    EXPECT_FALSE(cache.IsInside(Shared()));
    EXPECT_FALSE(cache.IsInside(Shared() + "/../Temp"));
    EXPECT_FALSE(cache.IsInside(Shared() + "/item/../../x"));
    EXPECT_FALSE(cache.IsInside(m_Base + "/SharedOther/item"));
    EXPECT_FALSE(cache.IsInside("/tmp"));
}

TEST_F(AssetCacheTest, TemporaryFoldersLeftByAnInterruptedWriteGoAtTheNextStart)
{
    const std::string left = NewCacheTempFolder();
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(left.rfind(m_Base + "/Temp/", 0), 0u);
    EXPECT_EQ(LastPathComponent(left).size(), 32u);
    // Its lock file stayed behind too, but nothing holds it any more.
    WriteBytesToFile("", 0, JoinPath(left, "__lock"));
    StartCache();
    EXPECT_FALSE(DirectoryExists(left));
}

namespace
{
void AssetCacheTestU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// An uncompressed stream of the files, one level.
std::vector<uint8_t> AssetCacheTestStream(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<uint8_t> payload;
    uint32_t offset = 4;
    for (const auto& file : files)
        offset += static_cast<uint32_t>(file.first.size() + 9);
    AssetCacheTestU32(payload, static_cast<uint32_t>(files.size()));
    for (const auto& file : files)
    {
        payload.insert(payload.end(), file.first.begin(), file.first.end());
        payload.push_back(0);
        AssetCacheTestU32(payload, offset);
        AssetCacheTestU32(payload, static_cast<uint32_t>(file.second.size()));
        offset += static_cast<uint32_t>(file.second.size());
    }
    for (const auto& file : files)
        payload.insert(payload.end(), file.second.begin(), file.second.end());
    std::vector<uint8_t> out;
    for (const char* text : {"QuarnRaw"})
        out.insert(out.end(), text, text + std::strlen(text) + 1);
    AssetCacheTestU32(out, 2);
    for (const char* text : {"5.x.x", "5.1.2p3"})
        out.insert(out.end(), text, text + std::strlen(text) + 1);
    AssetCacheTestU32(out, 7);
    const size_t headerSizeAt = out.size();
    AssetCacheTestU32(out, 0);
    AssetCacheTestU32(out, 1);
    AssetCacheTestU32(out, 1);
    AssetCacheTestU32(out, 0);
    AssetCacheTestU32(out, static_cast<uint32_t>(payload.size()));
    const uint32_t headerSize = static_cast<uint32_t>(out.size() + 4);
    AssetCacheTestU32(out, headerSize + static_cast<uint32_t>(payload.size()));
    for (int i = 0; i < 4; ++i)
        out[headerSizeAt + static_cast<size_t>(i)] = static_cast<uint8_t>(headerSize >> (24 - 8 * i));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
} // namespace

TEST_F(AssetCacheTest, ACachedStreamIsMovedIntoItsFolderWithTheWholeUrlAndACrcMismatchMovesNothing)
{
    StartCache();
    const std::string url = "http://127.0.0.1/a/b.bundle?x=1";
    const std::vector<std::pair<std::string, std::string>> files = {{"CAB-one", "first file"}, {"two.bin", "second"}};
    const std::vector<uint8_t> stream = AssetCacheTestStream(files);
    const std::string item = JoinPath(Shared(), MakeCacheFolderName(url, 0, 0));

    {
        // A wrong CRC: the job fails and the cache gets nothing.
        auto* job = new WebStreamDecompressionJob(url.c_str(), 0, 0, ComputeCrc32("x", 1));
        job->AddReference();
        job->Feed(stream.data(), stream.size(), true);
        EXPECT_TRUE(job->HasFailed());
        EXPECT_EQ(job->GetError().rfind("CRC Mismatch.", 0), 0u);
        job->Release();
        EXPECT_FALSE(DirectoryExists(item));
        std::set<std::string> temps;
        GetFolderContents(m_Base + "/Temp", temps);
        EXPECT_TRUE(temps.empty()) << "the working folder goes with the stream";
    }

    LogCapture log;
    auto* job = new WebStreamDecompressionJob(url.c_str(), 0, 0, 0);
    job->AddReference();
    job->Feed(stream.data(), stream.size(), true);
    EXPECT_FALSE(job->HasFailed()) << job->GetError();
    EXPECT_EQ(job->GetStream()->GetStorageKind(), 3);
    EXPECT_TRUE(job->HasCacheName());
    IntegrateAllWebStreams();
    EXPECT_TRUE(job->IsDone());
    EXPECT_NE(log.printed.find(url + " cached to " + item + "\n"), std::string::npos) << log.printed;
    std::string bytes;
    ASSERT_TRUE(ReadStringFromFile(bytes, JoinPath(item, "two.bin"), kOwnFileMaxBytes));
    EXPECT_EQ(bytes, "second");
    EXPECT_EQ(job->GetStream()->GetFiles()[1].fullPath, JoinPath(item, "two.bin"));
    EXPECT_FALSE(FileExists(JoinPath(item, "__lock")));
    std::vector<std::string> names;
    std::string storedUrl;
    ASSERT_TRUE(ReadCacheEntryInfo(item, nullptr, &names, &storedUrl));
    EXPECT_EQ(names, (std::vector<std::string>{"CAB-one", "two.bin"}));
    EXPECT_EQ(storedUrl, url);
    EXPECT_EQ(AssetCacheFolders(GetAssetCacheManager().GetCurrentCache()), (std::vector<std::string>{LastPathComponent(item)}));
    job->Release();
    // The cached files stay when the job goes.
    EXPECT_TRUE(FileExists(JoinPath(item, "two.bin")));
}

namespace
{
class AssetCacheRequests : public AssetCacheTest
{
protected:
    void SetUp() override
    {
        AssetCacheTest::SetUp();
        m_Previous = GetWebStreamJobFactory();
        InstallWebStreamDecompression();
    }
    void TearDown() override
    {
        SetWebStreamJobFactory(m_Previous);
        AssetCacheTest::TearDown();
    }
    WebStreamJobFactory m_Previous = nullptr;
};

// Makes a cached request and waits until it is done; its files by name, with their bytes.
std::vector<std::pair<std::string, std::string>> AssetCacheFetch(const std::string& url, WWW*& request)
{
    request = CreateWWW(url.c_str(), nullptr, -1, {}, true, 0, 0, 0);
    std::vector<std::pair<std::string, std::string>> files;
    if (request == nullptr || !PumpWebUntil([&] {
            IntegrateAllWebStreams();
            return request->IsDone() && (request->GetStreamJob() == nullptr ||
                                         static_cast<const WebStreamJob*>(request->GetStreamJob())->GetFileStream() != nullptr);
        }))
        return files;
    WebStreamJob* job = request->GetStreamJob();
    if (job == nullptr || job->GetFileStream() == nullptr)
        return files;
    job->WaitAndIntegrate();
    for (const WebStreamFileEntry& entry : job->GetFileStream()->GetFiles())
    {
        std::string bytes;
        ReadStringFromFile(bytes, entry.fullPath, kOwnFileMaxBytes);
        files.emplace_back(entry.name, bytes);
    }
    return files;
}
} // namespace

TEST_F(AssetCacheRequests, ACachedDownloadIsReadFromTheCacheNextTimeWithoutARequestReachingTheServer)
{
    StartCache();
    const std::vector<std::pair<std::string, std::string>> files = {{"CAB-level", "level bytes"}, {"other.bin", "other"}};
    const std::vector<uint8_t> stream = AssetCacheTestStream(files);
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", std::string(stream.begin(), stream.end()))}, false};
    });
    const std::string url = server.Url("/a/b.bundle?x=1");
    const std::string item = JoinPath(Shared(), MakeCacheFolderName(url, 0, 0));

    LogCapture log;
    WWW* first = nullptr;
    EXPECT_EQ(AssetCacheFetch(url, first), files);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetError(), nullptr);
    EXPECT_NE(log.printed.find(url + " cached to " + item), std::string::npos) << log.printed;
    first->DropReference();
    PumpWebUntilIdle();
    ASSERT_EQ(server.Requests().size(), 1u);

    WWW* second = nullptr;
    EXPECT_EQ(AssetCacheFetch(url, second), files);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRequestKind(), 2);
    EXPECT_EQ(server.Requests().size(), 1u) << "read from the cache";
    second->DropReference();

    // Another host's file of the same name shares the folder name, but not the item.
    CachedDownload found;
    EXPECT_TRUE(FindCachedDownload(url, 0, 0, found));
    EXPECT_FALSE(FindCachedDownload("http://elsewhere.invalid/a/b.bundle?x=1", 0, 0, found));
    EXPECT_EQ(MakeCacheFolderName("http://elsewhere.invalid/a/b.bundle?x=1", 0, 0), LastPathComponent(item));
    PumpWebUntilIdle();
}

// What is not a file where the cache keeps a record (a folder, a pipe, a link to a device, a socket, a
// sparse file of 8 GiB) neither stalls the cache nor is read: at the cache's own "__info" it is
// replaced by the record, at an item's the item goes, and the manager is made and destroyed at once.
TEST_F(AssetCacheTest, WhatIsNotAFileWhereARecordIsExpectedIsDroppedAndTheRecordRebuilt)
{
    struct Plant
    {
        std::string name;
        std::function<bool(const std::string&)> plant;
    };
    std::vector<Plant> plants;
    for (const OddFile& odd : OddFiles())
        plants.push_back({odd.name, odd.plant});
    plants.push_back({"a sparse file of 8 GiB", [](const std::string& path) { return MakeSparseFile(path, off_t(8) << 30); }});
    const int64_t now = AssetCacheNow();
    for (const Plant& plant : plants)
    {
        for (const bool atItem : {false, true})
        {
            SCOPED_TRACE(plant.name + (atItem ? " at an item's record" : " at the cache's record"));
            DeletePath(m_Base);
            const std::string kept = MakeItem("kept", now - kAssetCacheTestDay);
            const std::string odd = atItem ? JoinPath(MakeItem("odd", now), "__info") : JoinPath(Shared(), "__info");
            DeleteIfExists(odd, false);
            ASSERT_TRUE(plant.plant(odd)) << std::strerror(errno);

            AssetCache* cache = nullptr;
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(odd, [&] {
                cache = &GetAssetCacheManager().GetCurrentCache();
                cache->WaitForIndex();
            }));
            ASSERT_NE(cache, nullptr);
            EXPECT_EQ(AssetCacheFolders(*cache), std::vector<std::string>{"kept"});
            EXPECT_EQ(DirectoryExists(JoinPath(Shared(), "odd")), false);
            std::string record;
            ASSERT_TRUE(ReadStringFromFile(record, JoinPath(Shared(), "__info"), kOwnFileMaxBytes));
            EXPECT_EQ(record, std::to_string(cache->GetExpiryTime()) + "\n1\n" + std::to_string(now - kAssetCacheTestDay) + "\n");
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(odd, [] { DestroyAssetCacheManager(); }));
        }
    }
}
