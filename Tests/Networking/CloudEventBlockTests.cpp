#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Networking/Cloud/CloudEventStore.h"
#include "Runtime/Networking/Cloud/CloudJobScheduler.h"
#include "Runtime/Networking/Cloud/CloudServiceConfig.h"
#include "Runtime/Networking/Cloud/DataDispatcher.h"
#include "Tests/Networking/CloudTestSupport.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/PidNamespaceRun.h"
#include "Tests/Support/TemporaryFolder.h"

using cloud_test::ReadWholeFile;
using cloud_test::WriteWholeFile;

namespace
{
struct CloudLineCase
{
    const char* line;
    uint32_t tag;
    const char* text;
};

// A block folder under `base` with the given files (a null content leaves the file out).
void MakeCloudBlockFolder(const std::string& base, const std::string& name, const char* events, const char* header)
{
    const std::string path = JoinPath(base, name);
    MakeDirectoryIfMissing(path);
    if (events != nullptr)
        WriteWholeFile(JoinPath(path, "e"), events);
    if (header != nullptr)
        WriteWholeFile(JoinPath(path, "s"), header);
}
} // namespace

TEST(CloudEventBlock, LinesReadBackAsTagAndText)
{
    const CloudLineCase cases[] = {
        {"(12)abc", 12, "abc"},   {"(12)", 12, ""},          {"(x)abc", 0, "(x)abc"},   {"(0)(x)abc", 0, "(x)abc"},
        {"plain", 0, "plain"},    {"(7)a)b", 7, "a)b"},      {"(12", 0, "(12"},        {"()x", 0, "()x"},
        {"{\"k\":1}", 0, "{\"k\":1}"},
    };
    for (const CloudLineCase& c : cases)
    {
        CloudEventBlock block;
        ParseEventLine(block, c.line, std::strlen(c.line));
        ASSERT_EQ(block.events.size(), 1u) << c.line;
        EXPECT_EQ(block.events[0]->tag, c.tag) << c.line;
        EXPECT_EQ(block.events[0]->text, c.text) << c.line;
        EXPECT_EQ(block.flaggedCount, c.tag & 1u) << c.line;
    }
}

TEST(CloudEventBlock, SavedBlockReadsBackThroughASmallBuffer)
{
    TemporaryFolder folder("cloudblock");
    CloudEventBlock block;
    block.baseFolder = folder.Path();
    block.headerText = "{\"app\":\"demo\"}";
    block.AddEntry(CloudEventEntry::Create("abc", 12));
    block.AddEntry(CloudEventEntry::Create("(x)abc", 0)); // would read back as a tag without its "(0)"
    block.AddEntry(CloudEventEntry::Create("{\"long\":\"a line longer than the buffer\"}", 3));
    block.AddEntry(CloudEventEntry::Create("", 5));
    block.dirty = 1;
    ASSERT_TRUE(SaveEventBlock(block));
    EXPECT_EQ(block.dirty, 0);
    const std::string path = JoinPath(folder.Path(), block.folderName);
    EXPECT_EQ(ReadWholeFile(JoinPath(path, "e")), "(12)abc\n(0)(x)abc\n(3){\"long\":\"a line longer than the buffer\"}\n(5)\n");
    EXPECT_EQ(ReadWholeFile(JoinPath(path, "s")), "{\"app\":\"demo\"}");

    uint8_t buffer[4];
    CloudEventBlock loaded;
    loaded.baseFolder = folder.Path();
    loaded.dirty = 1;
    ASSERT_TRUE(LoadEventBlock(loaded, block.folderName, buffer, sizeof(buffer)));
    EXPECT_EQ(loaded.dirty, 0);
    EXPECT_EQ(loaded.headerText, block.headerText);
    ASSERT_EQ(loaded.events.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(loaded.events[i]->text, block.events[i]->text);
        EXPECT_EQ(loaded.events[i]->tag, block.events[i]->tag);
    }
    EXPECT_EQ(loaded.flaggedCount, 2u); // tags 3 and 5

    // Saved again with fewer events, "e" holds exactly those (no tail of the longer content).
    block.RemoveFirstEntries(3);
    ASSERT_TRUE(SaveEventBlock(block));
    EXPECT_EQ(ReadWholeFile(JoinPath(path, "e")), "(5)\n");
}

TEST(CloudEventBlock, KeepsItsNameWhenSavedAgainAndBlocksOfOneSecondDiffer)
{
    TemporaryFolder folder("cloudblock");
    CloudEventBlock first, second;
    first.baseFolder = second.baseFolder = folder.Path();
    first.headerText = second.headerText = "{}";
    first.AddEntry(CloudEventEntry::Create("1", 0));
    second.AddEntry(CloudEventEntry::Create("2", 0));
    ASSERT_TRUE(SaveEventBlock(first));
    ASSERT_TRUE(SaveEventBlock(second));
    const std::string name = first.folderName;
    const uint64_t id = first.blockId;
    first.AddEntry(CloudEventEntry::Create("3", 0));
    ASSERT_TRUE(SaveEventBlock(first));
    EXPECT_EQ(first.folderName, name);
    EXPECT_EQ(first.blockId, id);

    EXPECT_NE(first.folderName, second.folderName);
    EXPECT_EQ(first.blockId, uint64_t(first.creationTime) * 100000u + first.sequence);
    if (first.creationTime == second.creationTime)
        EXPECT_EQ(uint16_t(first.sequence + 1), second.sequence);
    // "<id>.<low 32 bits of the header's hash, seeds 0x12345678>".
    uint64_t h1 = 0x12345678, h2 = 0x12345678;
    SpookyHash128("{}", 2, &h1, &h2);
    char expected[48];
    std::snprintf(expected, sizeof(expected), "%" PRIu64 ".%08x", id, static_cast<uint32_t>(h1));
    EXPECT_EQ(name, expected);
    EXPECT_EQ(cloud_test::BlockFolders(folder.Path()).size(), 2u);
}

// A folder that lacks "e" or "s" holds nothing to send once nothing has changed it for longer than any
// save takes, and the dispatcher deletes it; one changed more lately may be a block whose first save is
// still making its files (a save of another player's sharing the folder), and is only not read yet, and
// kept. An empty "e" is no save's.
TEST(CloudEventBlock, FoldersLeftWithoutEventsOrHeaderAreUnusableAndABufferlessReadIsNot)
{
    TemporaryFolder folder("cloudblock");
    const std::string unsent = folder / "unsent";
    ASSERT_TRUE(MakeDirectoryIfMissing(unsent));
    const struct
    {
        const char* name;
        const char* events;
        const char* header;
        long age; // of the folder
        CloudBlockLoadResult result;
    } cases[] = {
        {"no-e", nullptr, "{}", kOwnSaveStaleSeconds, kCloudBlockUnusable},
        {"no-s", "a\n", nullptr, kOwnSaveStaleSeconds, kCloudBlockUnusable},
        {"nothing", nullptr, nullptr, kOwnSaveStaleSeconds, kCloudBlockUnusable},
        {"empty-e", "", "{}", 0, kCloudBlockUnusable},
        {"being-made", nullptr, nullptr, 0, kCloudBlockNotRead},
        {"header-made", nullptr, "{}", 0, kCloudBlockNotRead},
        {"made-a-while-ago", nullptr, "{}", kOwnSaveStaleSeconds - 60, kCloudBlockNotRead},
    };
    std::vector<std::string> kept;
    for (const auto& c : cases)
    {
        MakeCloudBlockFolder(unsent, c.name, c.events, c.header);
        ASSERT_TRUE(BackdateFile(JoinPath(unsent, c.name), c.age)) << c.name;
        if (c.result == kCloudBlockNotRead)
            kept.push_back(c.name);
    }
    uint8_t buffer[16];
    CloudEventBlock block;
    block.baseFolder = unsent;
    for (const auto& c : cases)
        EXPECT_EQ(ReadEventBlock(block, c.name, buffer, sizeof(buffer)), c.result) << c.name;
    CloudServiceConfig config;
    QuarnEngine::CloudWebService::DataDispatcher dispatcher;
    dispatcher.Configure(&config, unsent, "", nullptr, nullptr, buffer, sizeof(buffer), {});
    dispatcher.state = 1;
    EXPECT_EQ(dispatcher.LoadNextPendingBlock(), nullptr);
    dispatcher.state = 0;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(cloud_test::BlockFolders(unsent), kept);

    MakeCloudBlockFolder(folder.Path(), "empty-s", "a\n", "");
    MakeCloudBlockFolder(folder.Path(), "fine", "a\n(3)b\ncut", "{}");
    block.baseFolder = folder.Path();
    // A store without a header writes an empty "s": its block is read and sent, not thrown away.
    ASSERT_EQ(ReadEventBlock(block, "empty-s", buffer, sizeof(buffer)), kCloudBlockLoaded);
    EXPECT_EQ(block.headerText, "");
    ASSERT_EQ(block.events.size(), 1u);
    EXPECT_EQ(block.events[0]->text, "a");
    block.Reset();
    block.baseFolder = folder.Path();
    EXPECT_EQ(ReadEventBlock(block, "fine", nullptr, 0), kCloudBlockNotRead);
    EXPECT_EQ(ReadEventBlock(block, "fine", buffer, 0), kCloudBlockNotRead);
    ASSERT_EQ(ReadEventBlock(block, "fine", buffer, sizeof(buffer)), kCloudBlockLoaded);
    // The last line had no "\n": it was cut short and is not an event.
    ASSERT_EQ(block.events.size(), 2u);
    EXPECT_EQ(block.events[1]->text, "b");
    EXPECT_EQ(block.events[1]->tag, 3u);
}

namespace
{
// What the store never wrote, put at a block file's path; maxBytes is the most that file may hold and
// outside a folder beside the store.
struct CloudOddPlant
{
    std::string name;
    std::function<bool(const std::string& path, uint64_t maxBytes, const std::string& outside)> plant;
};

std::vector<CloudOddPlant> CloudOddPlants()
{
    std::vector<CloudOddPlant> plants;
    for (const OddFile& odd : OddFiles())
        plants.push_back({odd.name, [plant = odd.plant](const std::string& path, uint64_t, const std::string&) { return plant(path); }});
    plants.push_back({"a sparse file one byte past the bound", [](const std::string& path, uint64_t maxBytes, const std::string&) {
                          return MakeSparseFile(path, off_t(maxBytes + 1));
                      }});
    plants.push_back({"a link to a sparse file outside the store, past the bound",
                      [](const std::string& path, uint64_t maxBytes, const std::string& outside) {
                          const std::string target = JoinPath(outside, "big");
                          return MakeSparseFile(target, off_t(maxBytes + 1)) && symlink(target.c_str(), path.c_str()) == 0;
                      }});
    return plants;
}
} // namespace

// Each is refused at once (a pipe is never waited on, no byte past the bound is read) as a folder with
// nothing to send, not as one that may be read later: the dispatcher deletes the folder (a link in it
// goes, its target stays) and takes the next one, so the folder is not offered again.
TEST(CloudEventBlock, WhatIsNotABlockFileTheStoreWroteIsUnusableAndItsFolderGoes)
{
    struct BlockFile
    {
        const char* name;
        uint64_t maxBytes;
    };
    const BlockFile files[] = {{"e", kCloudEventsFileMaxBytes}, {"s", kCloudHeaderMaxBytes}};
    TemporaryFolder folder("cloudblock");
    TemporaryFolder outside("cloudoutside");
    uint8_t buffer[64];
    for (const BlockFile& file : files)
    {
        for (const CloudOddPlant& plant : CloudOddPlants())
        {
            SCOPED_TRACE(plant.name + std::string(" at \"") + file.name + "\"");
            // What a row left (a pipe the store failed to drop) is never written to.
            DeletePath(JoinPath(outside.Path(), "big"));
            DeletePath(JoinPath(folder.Path(), "1.00000001"));
            MakeCloudBlockFolder(folder.Path(), "1.00000001", "a\n", "{}");
            MakeCloudBlockFolder(folder.Path(), "2.00000001", "b\n", "{}");
            const std::string odd = JoinPath(JoinPath(folder.Path(), "1.00000001"), file.name);
            ASSERT_TRUE(DeleteIfExists(odd, false));
            ASSERT_TRUE(plant.plant(odd, file.maxBytes, outside.Path())) << std::strerror(errno);

            CloudEventBlock block;
            block.baseFolder = folder.Path();
            CloudBlockLoadResult result = kCloudBlockLoaded;
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(odd, [&] { result = ReadEventBlock(block, "1.00000001", buffer, sizeof(buffer)); }));
            EXPECT_EQ(result, kCloudBlockUnusable);
            EXPECT_TRUE(block.events.empty());

            CloudServiceConfig config;
            QuarnEngine::CloudWebService::DataDispatcher dispatcher;
            dispatcher.Configure(&config, folder.Path(), "", nullptr, nullptr, buffer, sizeof(buffer), {});
            dispatcher.state = 1;
            CloudEventBlock* pending = nullptr;
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(odd, [&] { pending = dispatcher.LoadNextPendingBlock(); }));
            dispatcher.state = 0;
            ASSERT_NE(pending, nullptr);
            EXPECT_EQ(pending->folderName, "2.00000001");
            EXPECT_EQ(cloud_test::BlockFolders(folder.Path()), std::vector<std::string>{"2.00000001"});
            struct stat target;
            if (plant.name.find("outside") != std::string::npos)
                EXPECT_TRUE(stat(JoinPath(outside.Path(), "big").c_str(), &target) == 0 && uint64_t(target.st_size) == file.maxBytes + 1);
            DeletePath(JoinPath(folder.Path(), "2.00000001"));
        }
    }
}

// The largest block the store writes (every event as long as it may be, with the longest tag, and the
// longest header) is written and reads back; one byte more in "e" or in "s" and it is not written.
TEST(CloudEventBlock, TheLargestBlockTheStoreWritesReadsBackAndALargerOneIsNotWritten)
{
    TemporaryFolder folder("cloudblock");
    CloudEventBlock block;
    block.baseFolder = folder.Path();
    block.headerText = std::string(kCloudHeaderMaxBytes, 'h');
    for (size_t i = 0; i < kCloudBlockMaxEvents; ++i)
        block.AddEntry(CloudEventEntry::Create(std::string(kCloudEventMaxTextBytes, 'x'), UINT32_MAX));
    ASSERT_TRUE(SaveEventBlock(block));
    const std::string path = JoinPath(folder.Path(), block.folderName);
    struct stat events;
    ASSERT_EQ(stat(JoinPath(path, "e").c_str(), &events), 0);
    EXPECT_EQ(uint64_t(events.st_size), kCloudEventsFileMaxBytes);
    std::vector<uint8_t> buffer(16384);
    CloudEventBlock loaded;
    loaded.baseFolder = folder.Path();
    ASSERT_EQ(ReadEventBlock(loaded, block.folderName, buffer.data(), buffer.size()), kCloudBlockLoaded);
    EXPECT_EQ(loaded.events.size(), kCloudBlockMaxEvents);
    EXPECT_EQ(loaded.headerText, block.headerText);

    DeletePath(path);
    block.folderName.clear();
    block.headerText.push_back('h');
    EXPECT_FALSE(SaveEventBlock(block));
    EXPECT_TRUE(cloud_test::BlockFolders(folder.Path()).empty());
    block.headerText.pop_back();
    block.events.back()->text.push_back('x');
    EXPECT_FALSE(SaveEventBlock(block));
    EXPECT_TRUE(cloud_test::BlockFolders(folder.Path()).empty());
}

namespace
{
// The event a save adds as its nth (from 1): every third one tagged, so the tags are read back too.
std::string CloudKillEventText(uint32_t n) { return "{\"n\":" + std::to_string(n) + "}"; }
uint32_t CloudKillEventTag(uint32_t n) { return n % 3 == 0 ? n : 0; }

// Saves the block again and again in a child of its own, an event more each time, and writes the count
// of each save that returned to the pipe; never returns.
[[noreturn]] void CloudSaveAgainAndAgain(const std::string& base, const std::string& name, const std::string& header, int report)
{
    CloudEventBlock block;
    block.baseFolder = base;
    block.folderName = name;
    block.headerText = header;
    for (uint32_t n = 1;; ++n)
    {
        block.AddEntry(CloudEventEntry::Create(CloudKillEventText(n), CloudKillEventTag(n)));
        block.dirty = 1;
        if (!SaveEventBlock(block))
            _exit(1);
        if (write(report, &n, sizeof(n)) != sizeof(n))
            _exit(2);
    }
}
} // namespace

// A process that saves one block again and again, an event more each time, is killed at random moments
// once its first save returned: what it leaves always reads back whole, with its header, and with
// the events of the last save that returned, or of the one after it that was under way; a temporary the
// killed save left is removed by a read once it is old enough.
TEST(CloudEventBlock, ASaveKilledAtAnyMomentLeavesTheBlockOfASaveWhole)
{
    TemporaryFolder folder("cloudkill");
    const std::string header = "{\"app\":\"demo\",\"build\":\"" + std::string(3000, 'b') + "\"}";
    unsigned seed = 4711;
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        CloudEventBlock named;
        named.headerText = header;
        NameEventBlock(named);
        int report[2];
        ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(report[0]);
            CloudSaveAgainAndAgain(folder.Path(), named.folderName, header, report[1]);
        }
        close(report[1]);
        // The first save returned; then a while of up to some hundred saves.
        uint32_t last = 0;
        ASSERT_EQ(read(report[0], &last, sizeof(last)), ssize_t(sizeof(last)));
        seed = seed * 1103515245u + 12345u;
        usleep((seed >> 8) % 30000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves failed: " << WEXITSTATUS(status);
        uint32_t count = 0;
        while (read(report[0], &count, sizeof(count)) == ssize_t(sizeof(count)))
            last = count;
        close(report[0]);

        uint8_t buffer[512];
        CloudEventBlock block;
        block.baseFolder = folder.Path();
        ASSERT_EQ(ReadEventBlock(block, named.folderName, buffer, sizeof(buffer)), kCloudBlockLoaded) << "after " << last << " saves";
        EXPECT_EQ(block.headerText, header);
        ASSERT_GE(block.events.size(), last);
        ASSERT_LE(block.events.size(), last + 1);
        for (uint32_t n = 1; n <= block.events.size(); ++n)
        {
            EXPECT_EQ(block.events[n - 1]->text, CloudKillEventText(n));
            EXPECT_EQ(block.events[n - 1]->tag, CloudKillEventTag(n));
        }
        // The killed save's temporary goes once it was left for longer than any save takes: until then
        // it may be a live save's, of a process in another pid namespace, say.
        const std::string saved = JoinPath(folder.Path(), named.folderName);
        for (const std::string& file : cloud_test::BlockFolders(saved))
            if (file != "e" && file != "s")
                ASSERT_TRUE(BackdateFile(JoinPath(saved, file), kOwnSaveStaleSeconds)) << file;
        block.Reset();
        block.baseFolder = folder.Path();
        ASSERT_EQ(ReadEventBlock(block, named.folderName, buffer, sizeof(buffer)), kCloudBlockLoaded);
        EXPECT_GE(block.events.size(), last);
        EXPECT_EQ(cloud_test::BlockFolders(saved), (std::vector<std::string>{"e", "s"})) << "the killed save's temporary goes";
        DeletePath(JoinPath(folder.Path(), named.folderName));
    }
}

// Beside a block's files, the temporaries of saves (a killed one's, of a process that is gone, and a
// live process's, pid 1's) are no part of the block: the dispatcher takes the block whole, with the
// events of "e" alone, the killed save's temporary goes once it was left for longer than any save takes,
// and the live one's stays, as does one of a process that looks gone but was written lately.
TEST(CloudEventBlock, TemporariesBesideABlockNeitherSpoilItNorAreSent)
{
    TemporaryFolder folder("cloudblock");
    MakeCloudBlockFolder(folder.Path(), "1.00000001", "a\n(3)b\n", "{}");
    const std::string block = JoinPath(folder.Path(), "1.00000001");
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = JoinPath(block, "e.quarn-save." + std::to_string(gone) + ".0");
    const std::string staleHeader = JoinPath(block, "s.quarn-save." + std::to_string(gone) + ".1");
    const std::string live = JoinPath(block, "e.quarn-save.1.0");
    const std::string recent = JoinPath(block, "e.quarn-save." + std::to_string(gone) + ".2");
    WriteWholeFile(stale, "a\n(3)b\nkilled\n");
    WriteWholeFile(staleHeader, "");
    WriteWholeFile(live, "a\n(3)b\nbeing written\n");
    for (const std::string& path : {stale, staleHeader, live})
        ASSERT_TRUE(BackdateFile(path, kOwnSaveStaleSeconds)) << path;
    WriteWholeFile(recent, "a\n(3)b\nbeing written\n");

    uint8_t buffer[16];
    CloudServiceConfig config;
    QuarnEngine::CloudWebService::DataDispatcher dispatcher;
    dispatcher.Configure(&config, folder.Path(), "", nullptr, nullptr, buffer, sizeof(buffer), {});
    dispatcher.state = 1;
    CloudEventBlock* pending = dispatcher.LoadNextPendingBlock();
    dispatcher.state = 0;
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->folderName, "1.00000001");
    EXPECT_EQ(pending->headerText, "{}");
    ASSERT_EQ(pending->events.size(), 2u);
    EXPECT_EQ(pending->events[1]->text, "b");
    EXPECT_EQ(cloud_test::BlockFolders(block), (std::vector<std::string>{"e", "e.quarn-save.1.0", LastPathComponent(recent), "s"}));
}

// A player in another pid namespace (a sandboxed one sharing the folder) takes every process outside it
// for gone. Its reads of the store's blocks, over and over beside a player outside it that makes blocks
// and saves them again and again, neither make a save fail (by removing its temporary) nor find a
// block unusable (the dispatcher would delete it unsent): a block whose first save is still making its
// files is one not read yet.
TEST(CloudEventBlock, ReadsInAnotherPidNamespaceSpareTheSavesBesideThem)
{
    TemporaryFolder folder("cloudsandbox");
    const std::string store = folder / "events";
    const std::string stop = folder / "stop";
    ASSERT_TRUE(MakeDirectoryIfMissing(store));
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    PidNamespaceRun sandbox([&] {
        close(told[0]);
        // Each block of the store read until told to stop, as the dispatcher reads them.
        uint32_t counts[2] = {0, 0}; // reads, and reads that found a block unusable
        uint8_t buffer[4096];
        while (access(stop.c_str(), F_OK) != 0)
            for (const std::string& name : cloud_test::BlockFolders(store))
            {
                CloudEventBlock block;
                block.baseFolder = store;
                counts[1] += ReadEventBlock(block, name, buffer, sizeof(buffer)) == kCloudBlockUnusable ? 1 : 0;
                ++counts[0];
            }
        return write(told[1], counts, sizeof(counts)) == sizeof(counts) ? 0 : 1;
    });
    close(told[1]);
    if (!sandbox.Made())
    {
        close(told[0]);
        GTEST_SKIP() << "no pid namespace can be made here";
    }

    constexpr int kBlocks = 20;
    constexpr uint32_t kSavesEach = 20;
    int failed = 0;
    for (int b = 0; b < kBlocks; ++b)
    {
        CloudEventBlock block;
        block.baseFolder = store;
        block.headerText = "{\"block\":" + std::to_string(b) + "}";
        for (uint32_t n = 1; n <= kSavesEach; ++n)
        {
            block.AddEntry(CloudEventEntry::Create(CloudKillEventText(n), CloudKillEventTag(n)));
            block.dirty = 1;
            failed += SaveEventBlock(block) ? 0 : 1;
        }
    }
    WriteWholeFile(stop, "\n");
    uint32_t counts[2] = {0, 0};
    const bool counted = read(told[0], counts, sizeof(counts)) == ssize_t(sizeof(counts));
    close(told[0]);
    EXPECT_TRUE(sandbox.Ended() && counted) << "the sandboxed reader ran to its end";
    EXPECT_EQ(failed, 0) << "saves that failed, of " << kBlocks * kSavesEach;
    EXPECT_EQ(counts[1], 0u) << "reads that found a block unusable, of " << counts[0];
    EXPECT_EQ(cloud_test::BlockFolders(store).size(), size_t(kBlocks));
}

namespace
{
// Takes the jobs it is given and runs them when asked.
class CloudHeldJobs : public QuarnEngine::CloudWebService::ICloudJobScheduler
{
public:
    int Start() override { return 1; }
    int Stop() override { return 1; }
    int ScheduleJob(int, QuarnEngine::CloudWebService::CloudJobFunction function, void* argument) override
    {
        jobs.emplace_back(function, argument);
        return 1;
    }
    void RunAll()
    {
        for (const auto& job : jobs)
            job.first(job.second);
        jobs.clear();
    }
    std::vector<std::pair<QuarnEngine::CloudWebService::CloudJobFunction, void*>> jobs;
};
} // namespace

// An empty text would be written as an empty line, which is no event when the block is read back: it
// is refused as a text with a line break is, with or without a tag, and nothing is queued.
TEST(CloudEventStore, AnEmptyEventIsRefusedAndNothingIsQueued)
{
    TemporaryFolder folder("cloudempty");
    CloudHeldJobs jobs;
    CloudEventStore store;
    store.Configure(folder.Path(), 1000, "{}", &jobs, nullptr);
    store.state = 1;
    const struct
    {
        const char* text;
        uint32_t tag;
        bool queued;
    } cases[] = {{"", 0, false}, {"", 5, false}, {"\n", 0, false}, {"a\nb", 0, false}, {"(1)", 0, true}, {"1", 5, true}};
    size_t queued = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ(store.AddEvent(c.text, c.tag), c.queued) << "\"" << c.text << "\" tagged " << c.tag;
        queued += c.queued ? 1 : 0;
        EXPECT_EQ(jobs.jobs.size(), queued);
    }
    jobs.RunAll();
    CloudEventBlock& block = store.blocks[store.writePosition.load() & 0xFFFFu];
    ASSERT_EQ(block.events.size(), 2u);
    EXPECT_EQ(block.events[0]->text, "(1)");
    EXPECT_EQ(block.events[1]->text, "1");
    store.state = 0;
}
