/*
 * Checks the asynchronous reader: ranges, failures, its cache of open files, queueing and
 * shut-down. The fixture starts the reader and stops it again for each test, and the parameter
 * chooses whether its thread may start, so the same expectations hold for queued and for immediate
 * reading. A command is submitted with Request, finished by WaitForCompletion and then judged by
 * its status. The cache is observed from outside, by counting this process's open descriptors for
 * a path. The last test runs without the fixture because it stops the reader itself.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Files/FilesTestSupport.h"
#include "Tests/Support/RefusedThreadStarts.h"

namespace
{
// Run twice: with the reader's thread, and with the thread refused by the system, when each command
// is read on the thread that submits it.
class AsyncReadManagerTest : public ::testing::TestWithParam<bool>
{
protected:
    AsyncReadManagerTest()
    {
        if (GetParam())
        {
            // The capture must exist before the start, since the refusal is logged during
            // StartAsyncReader.
            LogCapture capture;
            RefusedThreadStarts refuse("AsyncReadManager");
            StartAsyncReader();
            EXPECT_EQ(refuse.Refused(), 1);
            EXPECT_EQ(capture.LoggedMessages(),
                      std::vector<std::string>{"The AsyncReadManager thread could not start (Resource temporarily unavailable); files are read on the threads that ask for them"});
        }
        else
            StartAsyncReader();
        // Fetched only after the start; once the reader is stopped, GetAsyncReadManager returns
        // null.
        m_Manager = GetAsyncReadManager();
    }
    ~AsyncReadManagerTest() override { StopAsyncReader(); }

    // Submits one read and waits for it, so the local command and buffer outlive their use by the
    // reader. The text is copied out whatever the status, so callers should check the returned
    // status before trusting it.
    int32_t Read(const std::string& path, uint64_t offset, uint64_t size, std::string* bytes = nullptr)
    {
        // The extra byte gives a read of size 0 a real buffer address, as data() of an empty
        // vector may be null.
        std::vector<char> buffer(size + 1);
        AsyncReadCommand command;
        command.path = path;
        command.buffer = buffer.data();
        command.offset = offset;
        command.size = size;
        m_Manager->Request(command);
        m_Manager->WaitForCompletion(command);
        if (bytes != nullptr)
            bytes->assign(buffer.data(), size);
        return command.status;
    }

    // The files this process has open, by path: the reader's cache shows here.
    static int OpenCount(const std::string& path)
    {
        int count = 0;
        DIR* fds = opendir("/proc/self/fd");
        // A result of -1 matches neither the 0 nor the 1 the tests expect, so an unreadable
        // directory cannot pass as a closed file.
        if (fds == nullptr)
            return -1;
        while (dirent* item = readdir(fds))
        {
            char target[4096];
            std::string link = std::string("/proc/self/fd/") + item->d_name;
            // The link text comes back without a terminator, so the string below is built from the
            // returned length. Links that are not files, such as sockets, simply fail to match the
            // path.
            ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
            if (n > 0 && std::string(target, static_cast<size_t>(n)) == path)
                ++count;
        }
        closedir(fds);
        return count;
    }

    AsyncReadManager* m_Manager = nullptr;
};
}

// The suffix function names the runs: false becomes Started and true becomes Refused.
INSTANTIATE_TEST_SUITE_P(ReaderThread, AsyncReadManagerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Refused" : "Started"; });

TEST_P(AsyncReadManagerTest, ReadsRangesAndFailsShortOrMissingOnes)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "data", "0123456789");
    std::string bytes;
    EXPECT_EQ(Read(dir / "data", 2, 5, &bytes), AsyncReadCommand::kAsyncReadSucceeded);
    EXPECT_EQ(bytes, "23456");
    // Ten bytes leave only two from offset 8, and a partial read counts as a failure.
    EXPECT_EQ(Read(dir / "data", 8, 5), AsyncReadCommand::kAsyncReadFailed) << "a range past the end fails";
    EXPECT_EQ(Read(dir / "data", 0, 0), AsyncReadCommand::kAsyncReadSucceeded);

    // Installed after the successful reads, so the list compared below holds only what the missing
    // file logs.
    LogCapture capture;
    EXPECT_EQ(Read(dir / "missing", 0, 1), AsyncReadCommand::kAsyncReadFailed);
    EXPECT_EQ(capture.LoggedMessages(), std::vector<std::string>{"Could not open file " + (dir / "missing") + " for read"});
}

TEST_P(AsyncReadManagerTest, WaitingForAnUnsubmittedCommandReturnsAtOnce)
{
    AsyncReadCommand command;
    EXPECT_EQ(command.status, AsyncReadCommand::kAsyncReadNotSubmitted);
    // Nobody would ever complete this command, so a wait that did not look at the status first
    // would block for good.
    m_Manager->WaitForCompletion(command);
    EXPECT_EQ(command.status, AsyncReadCommand::kAsyncReadNotSubmitted);
    command.kind = 7;
    m_Manager->Request(command);
    m_Manager->WaitForCompletion(command);
    EXPECT_EQ(command.status, AsyncReadCommand::kAsyncReadFailed) << "an unknown kind fails";
}

TEST_P(AsyncReadManagerTest, TheSixthFileEvictsTheLeastRecentlyUsed)
{
    TemporaryFolder dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
    {
        paths.push_back(dir / ("f" + std::to_string(i)));
        WriteRawFile(paths.back(), "x");
    }
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Read(paths[i], 0, 1), AsyncReadCommand::kAsyncReadSucceeded);
    // The files were opened in the order f0 to f4. Reading f0 again moves it to the recent end and
    // leaves f1 as the oldest, which separates eviction by last use from eviction by first
    // opening.
    ASSERT_EQ(Read(paths[0], 0, 1), AsyncReadCommand::kAsyncReadSucceeded) << "f0 is now the most recent";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(OpenCount(paths[i]), 1) << paths[i];

    ASSERT_EQ(Read(paths[5], 0, 1), AsyncReadCommand::kAsyncReadSucceeded);
    EXPECT_EQ(OpenCount(paths[1]), 0) << "f1 was used least recently";
    EXPECT_EQ(OpenCount(paths[0]), 1);
    EXPECT_EQ(OpenCount(paths[5]), 1);

    ASSERT_EQ(Read(paths[1], 0, 1), AsyncReadCommand::kAsyncReadSucceeded) << "an evicted file is opened again";
    EXPECT_EQ(OpenCount(paths[1]), 1);

    m_Manager->CloseFile(paths[1]);
    EXPECT_EQ(OpenCount(paths[1]), 0);
    // Closing a path the cache does not hold must return without trouble.
    m_Manager->CloseFile(dir / "never-cached");

    AsyncReadCommand closeAll;
    // This kind needs no path or buffer. It goes through the queue like a read, so the wait is
    // needed before the descriptors are counted.
    closeAll.kind = AsyncReadCommand::kCloseAllFiles;
    m_Manager->Request(closeAll);
    m_Manager->WaitForCompletion(closeAll);
    EXPECT_EQ(closeAll.status, AsyncReadCommand::kAsyncReadSucceeded);
    for (const std::string& path : paths)
        EXPECT_EQ(OpenCount(path), 0) << path;
}

TEST_P(AsyncReadManagerTest, PathsThatDifferInCaseAreTwoFiles)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "Same", "upper");
    WriteRawFile(dir / "same", "lower");
    std::string bytes;
    EXPECT_EQ(Read(dir / "Same", 0, 5, &bytes), AsyncReadCommand::kAsyncReadSucceeded);
    EXPECT_EQ(bytes, "upper");
    EXPECT_EQ(Read(dir / "same", 0, 5, &bytes), AsyncReadCommand::kAsyncReadSucceeded);
    EXPECT_EQ(bytes, "lower");
    // Both stay open side by side, so the cache key keeps letter case as well.
    EXPECT_EQ(OpenCount(dir / "Same"), 1);
    EXPECT_EQ(OpenCount(dir / "same"), 1);
}

TEST_P(AsyncReadManagerTest, ManyQueuedCommandsFinishInOrder)
{
    TemporaryFolder dir;
    std::string content;
    for (int i = 0; i < 64; ++i)
        content.push_back(static_cast<char>('A' + i % 26));
    WriteRawFile(dir / "data", content);
    std::vector<char> buffers(64 * 4);
    // Sized once and not grown afterwards: the manager works on these very objects until they
    // finish, and a reallocation would move them.
    std::vector<AsyncReadCommand> commands(64);
    for (int i = 0; i < 64; ++i)
    {
        commands[i].path = dir / "data";
        commands[i].buffer = &buffers[i * 4];
        commands[i].offset = static_cast<uint64_t>(i);
        // The content has 64 bytes, so four bytes from offset 60 are the last full read. Commands
        // 61 to 63 ask for 8 where only 3, 2 and 1 remain, and must fail.
        commands[i].size = i < 61 ? 4 : 8;
        if (i >= 61)
            commands[i].buffer = nullptr;
    }
    // The failing commands ask for 8 bytes, more than a four-byte slot in buffers, so each gets a
    // slot of its own size here.
    std::vector<char> large(8 * 3);
    for (int i = 61; i < 64; ++i)
        commands[i].buffer = &large[(i - 61) * 8];
    // All are submitted before the first wait, so with the thread running a queue can build up.
    for (AsyncReadCommand& command : commands)
        m_Manager->Request(command);
    for (AsyncReadCommand& command : commands)
        m_Manager->WaitForCompletion(command);
    for (int i = 0; i < 61; ++i)
    {
        EXPECT_EQ(commands[i].status, AsyncReadCommand::kAsyncReadSucceeded) << i;
        // Each command must receive its own range: number 27 reads from offset 27 and expects
        // "BCDE".
        EXPECT_EQ(std::string(&buffers[i * 4], 4), content.substr(i, 4)) << i;
    }
    for (int i = 61; i < 64; ++i)
        EXPECT_EQ(commands[i].status, AsyncReadCommand::kAsyncReadFailed) << "short read at " << i;
}

TEST(AsyncReader, CommandsAfterShutDownFailInsteadOfHanging)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "data", "0123456789");
    StartAsyncReader();
    AsyncReadManager* manager = GetAsyncReadManager();
    ASSERT_NE(manager, nullptr);
    std::vector<AsyncReadCommand> commands(200);
    std::vector<char> buffer(commands.size());
    // No command is waited for, so the stop below may find many still queued. The commands and the
    // buffer are declared in this scope and outlive it.
    for (size_t i = 0; i < commands.size(); ++i)
    {
        commands[i].path = dir / "data";
        commands[i].buffer = &buffer[i];
        commands[i].size = 1;
        manager->Request(commands[i]);
    }
    // Has to settle every command before it returns, because the manager is gone afterwards and
    // cannot be waited on.
    StopAsyncReader();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
    for (AsyncReadCommand& command : commands)
    {
        // Either result is accepted, as how many reads finish before the stop depends on timing. A
        // command still pending would fail the check.
        EXPECT_TRUE(command.status == AsyncReadCommand::kAsyncReadSucceeded || command.status == AsyncReadCommand::kAsyncReadFailed)
            << "every submitted command has finished one way or the other";
    }
}
