// The asset cache: item folder names, the index built on selection with its expiry, making room,
// and web streams that are cached into it.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cerrno>
#include <cstring>
#include <functional>
#include <lzma.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/OwnFileTemporaries.h"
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
#include "Tests/Support/FolderWitness.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"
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

TEST_F(AssetCacheTest, TheIndexDeletesItemsUnusedFor150DaysAndKeepsThoseThatCannotSayWhenAsNeverUsed)
{
    const int64_t now = AssetCacheNow();
    const std::string old = MakeItem("old", now - 151 * kAssetCacheTestDay);
    const std::string recent = MakeItem("recent", now - 149 * kAssetCacheTestDay);
    const std::string unreadable = MakeItem("unreadable", 0, 10, true);
    const std::string unrecorded = MakeItem("unrecorded", 0);
    // Being written: an expired "__info" is left alone while the folder holds its lock.
    const std::string writing = MakeItem("writing", now - 200 * kAssetCacheTestDay);
    WriteBytesToFile("", 0, JoinPath(writing, "__lock"));

    AssetCache& cache = StartCache();
    EXPECT_FALSE(DirectoryExists(old));
    for (const std::string& kept : {recent, unreadable, unrecorded, writing})
        EXPECT_TRUE(DirectoryExists(kept)) << kept;
    // An item without a readable record counts as never used: first in line, and never expired.
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"unreadable", "unrecorded", "writing", "recent"}));
    EXPECT_EQ(cache.GetUsedBytes(),
              CacheFolderSize(recent) + CacheFolderSize(writing) + CacheFolderSize(unreadable) + CacheFolderSize(unrecorded));
    EXPECT_EQ(cache.GetMaximumBytes(), INT64_MAX);

    // The cache's own record: the expiry, the layout, the oldest use.
    std::string record;
    ASSERT_TRUE(ReadStringFromFile(record, JoinPath(Shared(), "__info"), kOwnFileMaxBytes));
    EXPECT_EQ(record, std::to_string(cache.GetExpiryTime()) + "\n1\n0\n");

    // Room is made from those first.
    cache.SetMaximumBytes(cache.GetUsedBytes());
    EXPECT_TRUE(cache.MakeRoom(1));
    EXPECT_FALSE(DirectoryExists(unreadable));
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"unrecorded", "writing", "recent"}));

    // A folder indexed again (written anew in its place) has one entry, of its new size.
    const int64_t used = cache.GetUsedBytes();
    cache.AddEntry(recent, CacheFolderSize(recent) + 100);
    EXPECT_EQ(AssetCacheFolders(cache), (std::vector<std::string>{"unrecorded", "writing", "recent"}));
    EXPECT_EQ(cache.GetUsedBytes(), used + 100);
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
    // The time alone needs the count line and nothing behind it; the list needs its names.
    for (const char* text : {"-1\n5\n0\n", "-1\n5\n3\nx\n"})
    {
        WriteBytesToFile(text, std::strlen(text), JoinPath(folder, "__info"));
        lastUse = 0;
        EXPECT_TRUE(ReadCacheEntryInfo(folder, &lastUse, nullptr)) << text;
        EXPECT_EQ(lastUse, 5) << text;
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

TEST_F(AssetCacheTest, ALinkAtTempLosesNothingOfWhatItLeadsTo)
{
    // Temp made a link to a folder of the user's: at the start only what the cache's writes leave there
    // (folders named as NewCacheTempFolder names them) goes; a file or a link of the user's named so
    // stays, and so does what the link leads to.
    const std::string theirs = m_Folder.Path() + "/elsewhere";
    ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(theirs, "photos")));
    WriteBytesToFile("keep", 4, JoinPath(theirs, "photos/one.jpg"));
    WriteBytesToFile("keep", 4, JoinPath(theirs, "notes.txt"));
    ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(theirs, "0123456789abcdef0123456789ABCDEF")));
    const std::string file = JoinPath(theirs, "00112233445566778899aabbccddeeff");
    const std::string link = JoinPath(theirs, "ffeeddccbbaa99887766554433221100");
    WriteBytesToFile("keep", 4, file);
    ASSERT_EQ(symlink("photos", link.c_str()), 0);
    ASSERT_TRUE(CreateDirectoryAndParents(m_Base));
    ASSERT_EQ(symlink(theirs.c_str(), (m_Base + "/Temp").c_str()), 0);
    const std::string left = NewCacheTempFolder();
    ASSERT_EQ(left.rfind(m_Base + "/Temp/", 0), 0u);
    StartCache();
    EXPECT_FALSE(DirectoryExists(JoinPath(theirs, LastPathComponent(left))));
    std::string bytes;
    EXPECT_TRUE(ReadStringFromFile(bytes, JoinPath(theirs, "photos/one.jpg"), 16));
    EXPECT_TRUE(ReadStringFromFile(bytes, JoinPath(theirs, "notes.txt"), 16));
    EXPECT_TRUE(DirectoryExists(JoinPath(theirs, "0123456789abcdef0123456789ABCDEF")));
    struct stat status;
    EXPECT_TRUE(lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) << "the user's file named like a working folder";
    EXPECT_TRUE(lstat(link.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) << "the user's link named like a working folder";
    EXPECT_TRUE(ReadStringFromFile(bytes, JoinPath(link, "one.jpg"), 16));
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
            // An item whose record is no file is kept as never used, and nothing is read through it.
            const std::vector<std::string> indexed = atItem ? std::vector<std::string>{"odd", "kept"} : std::vector<std::string>{"kept"};
            EXPECT_EQ(AssetCacheFolders(*cache), indexed);
            EXPECT_EQ(DirectoryExists(JoinPath(Shared(), "odd")), atItem);
            std::string record;
            ASSERT_TRUE(ReadStringFromFile(record, JoinPath(Shared(), "__info"), kOwnFileMaxBytes));
            EXPECT_EQ(record, std::to_string(cache->GetExpiryTime()) + "\n1\n" +
                                  (atItem ? std::string("0") : std::to_string(now - kAssetCacheTestDay)) + "\n");
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(odd, [] { DestroyAssetCacheManager(); }));
        }
    }
}

namespace
{
bool AssetCacheTestIsRegularFile(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string AssetCacheTestText(const std::string& path)
{
    std::string text;
    ReadStringFromFile(text, path, kOwnFileMaxBytes);
    return text;
}

// A pid above any the system gives out: no process has it, so a temporary that names it is stale.
const std::string kAssetCacheTestGonePid = std::to_string(INT32_MAX);
} // namespace

// A record of the cache's at a name where a link to a user's file stands (the cache's own, the base
// folder's, an item's at a use) replaces the link with a file of the cache's and leaves the user's file
// as it was. The user's item record reads like one of the cache's, so that the use rewrites it.
TEST_F(AssetCacheTest, ARecordReplacesALinkAtItsNameAndNeverWritesThroughIt)
{
    const int64_t now = AssetCacheNow();
    const std::string userRecord = "-1\n" + std::to_string(now - kAssetCacheTestDay) + "\n1\ndata\n";
    struct Case
    {
        const char* what;
        std::string link;
        std::string userText;
    };
    const Case cases[] = {
        {"the cache's record at the first use", Shared() + "/__info", "the user's notes\n"},
        {"the base folder's record at the first use", m_Base + "/__info", "the user's notes\n"},
        {"an item's record at a use", Shared() + "/item/__info", userRecord},
    };
    const std::string user = m_Folder.Path("user-file");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DestroyAssetCacheManager();
        DeletePath(m_Base);
        ASSERT_TRUE(WriteBytesToFile(c.userText.data(), c.userText.size(), user));
        const std::string item = MakeItem("item", now - kAssetCacheTestDay);
        DeleteIfExists(c.link, false);
        ASSERT_EQ(symlink(user.c_str(), c.link.c_str()), 0) << std::strerror(errno);

        AssetCache& cache = StartCache();
        if (c.link == JoinPath(item, "__info"))
        {
            ASSERT_EQ(cache.GetEntries().size(), 1u) << "the record read through the link is a record";
            cache.Touch(item, now + 100);
            int64_t lastUse = 0;
            std::vector<std::string> names;
            ASSERT_TRUE(ReadCacheEntryInfo(item, &lastUse, &names));
            EXPECT_EQ(lastUse, now + 100);
            EXPECT_EQ(names, std::vector<std::string>{"data"});
        }
        else
        {
            const std::string tail = c.link == m_Base + "/__info" ? "\n1\n0\n" : "\n1\n" + std::to_string(now - kAssetCacheTestDay) + "\n";
            const std::string record = AssetCacheTestText(c.link);
            ASSERT_NE(record.find('\n'), std::string::npos) << record;
            EXPECT_EQ(record.substr(record.find('\n')), tail);
        }
        EXPECT_TRUE(AssetCacheTestIsRegularFile(c.link)) << "the cache's own file in the link's place";
        EXPECT_EQ(AssetCacheTestText(user), c.userText);
    }
}

// What stands at a lock's name goes before the lock file is made in the item's folder: a link itself,
// never what it names, which is neither emptied nor made.
TEST_F(AssetCacheTest, ALockIsMadeInItsFolderAndNeverThroughALink)
{
    const std::string user = m_Folder.Path("user-file");
    const std::string nowhere = m_Folder.Path("nowhere");
    struct Case
    {
        const char* what;
        std::function<bool(const std::string&)> plant;
    };
    const Case cases[] = {
        {"a link to a user's file", [&](const std::string& path) { return symlink(user.c_str(), path.c_str()) == 0; }},
        {"a link to nothing", [&](const std::string& path) { return symlink(nowhere.c_str(), path.c_str()) == 0; }},
        {"a folder holding a file",
         [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0 && WriteBytesToFile("x", 1, path + "/x"); }},
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytesToFile("the user's", 10, user));
        const std::string item = MakeItem("item", AssetCacheNow());
        const std::string lockPath = JoinPath(item, "__lock");
        ASSERT_TRUE(c.plant(lockPath)) << std::strerror(errno);
        {
            std::unique_ptr<AssetCacheLock> lock;
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(lockPath, [&] { lock = std::make_unique<AssetCacheLock>(item); }));
            EXPECT_TRUE(lock->IsHeld());
            EXPECT_TRUE(AssetCacheTestIsRegularFile(lockPath));
        }
        struct stat status;
        EXPECT_NE(lstat(lockPath.c_str(), &status), 0) << "the lock goes with its holder";
        EXPECT_EQ(AssetCacheTestText(user), "the user's");
        EXPECT_NE(lstat(nowhere.c_str(), &status), 0);
        DeletePath(item);
    }
}

// Links in an item are not walked: a loop of them neither keeps the index from completing nor keeps
// room from being made, and a linked folder or file elsewhere is not counted (nor deleted with the
// item).
TEST_F(AssetCacheTest, TheIndexFollowsNoLinkInAnItem)
{
    const int64_t now = AssetCacheNow();
    const std::string loop = MakeItem("loop", now - 2);
    ASSERT_TRUE(MakeLinkLoop(loop)) << std::strerror(errno);
    const std::string outward = MakeItem("outward", now - 1, 20);
    const std::string elsewhere = m_Folder.Path("elsewhere");
    ASSERT_TRUE(CreateDirectoryAndParents(elsewhere));
    const std::string big(1000, 'u');
    ASSERT_TRUE(WriteBytesToFile(big.data(), big.size(), JoinPath(elsewhere, "big")));
    ASSERT_EQ(symlink(elsewhere.c_str(), JoinPath(outward, "folder-link").c_str()), 0);
    ASSERT_EQ(symlink(JoinPath(elsewhere, "big").c_str(), JoinPath(outward, "file-link").c_str()), 0);
    const auto own = [](const std::string& item) {
        return int64_t(FileSizeOf(JoinPath(item, "data")) + FileSizeOf(JoinPath(item, "__info")));
    };
    const auto letGo = [&] { RemoveLinkLoop(loop); };

    AssetCache* cache = nullptr;
    EXPECT_TRUE(EndsBeforeItIsLetGo(
        [&] {
            cache = &GetAssetCacheManager().GetCurrentCache();
            cache->WaitForIndex();
        },
        letGo));
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->IsIndexComplete());
    const std::vector<AssetCacheEntry> entries = cache->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].size, own(loop));
    EXPECT_EQ(entries[1].size, own(outward)) << "the linked folder and file are not the item's";
    EXPECT_EQ(CacheFolderSize(outward), own(outward));

    cache->SetMaximumBytes(0);
    bool room = false;
    EXPECT_TRUE(EndsBeforeItIsLetGo([&] { room = cache->MakeRoom(1); }, letGo));
    EXPECT_FALSE(room);
    EXPECT_FALSE(DirectoryExists(loop));
    EXPECT_FALSE(DirectoryExists(outward));
    EXPECT_EQ(AssetCacheTestText(JoinPath(elsewhere, "big")), big);
}

// The manager's destruction, while its index thread may still be walking an item, ends.
TEST_F(AssetCacheTest, DestroyingTheManagerEndsWhileItsIndexWalksALoopOfLinks)
{
    const std::string loop = MakeItem("loop", AssetCacheNow());
    ASSERT_TRUE(MakeLinkLoop(loop)) << std::strerror(errno);
    GetAssetCacheManager();
    // Long enough for the index to be deep in the item.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(EndsBeforeItIsLetGo([] { DestroyAssetCacheManager(); }, [&] { RemoveLinkLoop(loop); }));
}

// What a killed write left (a record's or a file's temporary) is neither an item nor one of an item's
// files: the index counts none of them and removes those whose writer is gone and that were left for
// longer than any write takes; a live writer's stays, and so does one written more lately (a writer in
// another pid namespace, which this process takes for gone, may still be making it).
TEST_F(AssetCacheTest, TemporariesOfKilledWritesAreNoPartOfTheCacheAndStaleOnesGo)
{
    const int64_t now = AssetCacheNow();
    const std::string item = MakeItem("item", now);
    const int64_t itemSize = CacheFolderSize(item);
    const std::string gone = kAssetCacheTestGonePid;
    const std::string live = std::to_string(getpid());
    const std::vector<std::string> stale = {Shared() + "/__info.quarn-save." + gone + ".0", m_Base + "/__info.quarn-save." + gone + ".1",
                                            item + "/data.quarn-save." + gone + ".2"};
    const std::string writing = item + "/__info.quarn-save." + live + ".3";
    const std::vector<std::string> recent = {Shared() + "/__info.quarn-save." + gone + ".4", m_Base + "/__info.quarn-save." + gone + ".5",
                                             item + "/data.quarn-save." + gone + ".6"};
    const std::string half(500, 'h');
    for (const std::string& path : stale)
    {
        ASSERT_TRUE(WriteBytesToFile(half.data(), half.size(), path));
        ASSERT_TRUE(BackdateFile(path, kOwnSaveStaleSeconds));
    }
    ASSERT_TRUE(WriteBytesToFile(half.data(), half.size(), writing));
    ASSERT_TRUE(BackdateFile(writing, kOwnSaveStaleSeconds));
    for (const std::string& path : recent)
        ASSERT_TRUE(WriteBytesToFile(half.data(), half.size(), path));

    AssetCache& cache = StartCache();
    EXPECT_EQ(AssetCacheFolders(cache), std::vector<std::string>{"item"});
    EXPECT_EQ(cache.GetUsedBytes(), itemSize);
    EXPECT_EQ(CacheFolderSize(item), itemSize);
    struct stat status;
    for (const std::string& path : stale)
        EXPECT_NE(lstat(path.c_str(), &status), 0) << path;
    EXPECT_TRUE(AssetCacheTestIsRegularFile(writing));
    for (const std::string& path : recent)
        EXPECT_TRUE(AssetCacheTestIsRegularFile(path)) << path;

    // An item listing a file named like one is never served from the cache.
    const std::string url = "http://127.0.0.1/t.bundle";
    const std::string listed = cache.GetPath(MakeCacheFolderName(url, 0, 0), true);
    const std::string name = "t.quarn-save." + gone + ".0";
    ASSERT_TRUE(WriteBytesToFile("x", 1, JoinPath(listed, name)));
    ASSERT_NE(WriteCacheEntryInfo(listed, {name}, now, url), 0u);
    CachedDownload found;
    EXPECT_FALSE(FindCachedDownload(url, 0, 0, found));
}

// A run as root whose cache lies in a user's home (the player started with sudo there) makes the cache's
// folders, records, working folders and items there as the user's. A link of the user's at one of the
// cache's names into a folder of root's of 0700 takes its work nowhere the user could not go: nothing is
// made, written, removed, listed or read there, however the cache starts, caches a download and starts
// again.
TEST_F(AssetCacheTest, InAUsersHomeARunAsRootMakesTheUsersFilesAndNothingThroughTheirLinkInRootsFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root works as another user in their home";
    const UsersSwapPlaces places(m_Folder.Path("places"));
    ASSERT_TRUE(places.Ready());
    if (const std::string why = places.UserCannotWorkThere(); !why.empty())
        GTEST_SKIP() << why;
    // Root's folder holds what a cache would take for its own: a record, and an item that cannot say when
    // it was used, which a cache listing it would delete first to make room.
    const std::string roots = places.Roots();
    const std::string rootsBytes = "root's own bytes";
    ASSERT_TRUE(places.PutRoots("__info", rootsBytes));
    ASSERT_EQ(mkdir((roots + "/item").c_str(), 0700), 0);
    ASSERT_TRUE(places.PutRoots("item/data", rootsBytes));
    const std::string rootsBefore = places.RootsState();

    m_Base = places.Home() + "/QuarnCache";
    SetAssetCacheBaseFolder(m_Base);
    const std::string url = "http://127.0.0.1/home/level.bundle";
    const std::string itemName = MakeCacheFolderName(url, 0, 0);
    const std::vector<std::pair<std::string, std::string>> files = {{"CAB-level", "level bytes"}};
    const std::vector<uint8_t> stream = AssetCacheTestStream(files);
    const struct
    {
        const char* what;
        std::string link; // in the base folder; none where empty
        std::string to;
    } cases[] = {
        {"no link", "", ""},
        {"the cache's folder", "Shared", roots},
        {"the working folders' folder", "Temp", roots},
        {"the cache's record", "Shared/__info", roots + "/__info"},
        {"the base folder's record", "__info", roots + "/__info"},
        {"the download's item", "Shared/" + itemName, roots + "/item"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DestroyAssetCacheManager();
        ASSERT_TRUE(!DirectoryExists(m_Base) || DeletePath(m_Base));
        if (!c.link.empty())
        {
            const std::string at = JoinPath(m_Base, c.link);
            ASSERT_TRUE(CreateDirectoryAndParents(DirectoryOfPath(at)));
            ASSERT_TRUE(MakeUsersLink(c.to, at));
        }
        const FolderWitness witness(roots);
        ASSERT_TRUE(witness.Ready());
        {
            LogCapture log;
            StartCache();
            auto* job = new WebStreamDecompressionJob(url.c_str(), 0, 0, 0);
            job->AddReference();
            job->Feed(stream.data(), stream.size(), true);
            IntegrateAllWebStreams();
            job->Release();
            DestroyAssetCacheManager();
            StartCache();
            DestroyAssetCacheManager();
        }
        EXPECT_EQ(witness.Since(), std::vector<std::string>());
        EXPECT_EQ(FolderEntriesNotOf(places.Home(), kLinkingUser, kLinkingUser), std::vector<std::string>());
        EXPECT_EQ(places.HomeFilesHolding(rootsBytes), std::vector<std::string>());
        if (!c.link.empty())
            continue;
        // Without a link, everything the cache keeps is there.
        const std::string item = JoinPath(Shared(), itemName);
        EXPECT_EQ(AssetCacheTestText(JoinPath(item, "CAB-level")), "level bytes");
        EXPECT_TRUE(ReadCacheEntryInfo(item, nullptr, nullptr));
        for (const std::string& record : {JoinPath(m_Base, "__info"), JoinPath(Shared(), "__info")})
            EXPECT_TRUE(AssetCacheTestIsRegularFile(record)) << record;
        EXPECT_TRUE(DirectoryExists(JoinPath(m_Base, "Temp")));
    }
    EXPECT_EQ(places.RootsState(), rootsBefore);
}
