// The reader and the writer of the player's own files: whatever stands at the path, the reader returns
// at once, reads no more than the bound and hands out the whole file or nothing; the writer puts a
// whole file in place through nothing that was planted, and leaves the old one whole when it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileSaveLock.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Platform/Shell/WholeFile.h"
#include "Tests/Shell/Stores/StoreLockFiles.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/PidNamespaceRun.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace
{
ssize_t OwnFileFailWithIOError(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

// A second saver of the file (on a thread of its own) waits while first holds the lock, and has it once
// first lets go.
void OwnFileExpectASecondSaverWaits(std::optional<OwnFileSaveLock>& first, const std::string& path)
{
    std::atomic<bool> held{false};
    std::thread second([&] {
        OwnFileSaveLock other(path);
        held = other.Held();
    });
    usleep(200000);
    EXPECT_FALSE(held.load()) << "the second saver holds the lock too";
    first.reset();
    second.join();
    EXPECT_TRUE(held.load());
}

// A file that never ends, as one under /proc that reports no size may not.
ssize_t OwnFileEndless(int, void* data, size_t size)
{
    std::memset(data, 'z', size);
    return static_cast<ssize_t>(size);
}
} // namespace

TEST(OwnFile, TakesOnlyARegularFileWithinTheBoundAndNothingOfAnythingElse)
{
    TemporaryFolder folder("ownfile");
    const size_t bound = 1 << 20;
    const std::string atBound(bound, 'b');
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& path)> arrange;
        OwnFileRead outcome;
        std::string reason;
        std::string bytes; // read whole, for kRead
        OwnFileReadFunction readBytes = nullptr;
    };
    const Case cases[] = {
        {"a file", [](const std::string& p) { return PutStoreFile(p, "prefs"), true; }, OwnFileRead::kRead, "", "prefs"},
        {"an empty file", [](const std::string& p) { return PutStoreFile(p, ""), true; }, OwnFileRead::kRead, "", ""},
        {"a file at the bound", [&](const std::string& p) { return PutStoreFile(p, atBound), true; }, OwnFileRead::kRead, "", atBound},
        {"a link to a file",
         [&](const std::string& p) { return PutStoreFile(folder / "target", "linked"), symlink((folder / "target").c_str(), p.c_str()) == 0; },
         OwnFileRead::kRead, "", "linked"},
        {"nothing", [](const std::string&) { return true; }, OwnFileRead::kMissing, "", ""},
        {"a link to nothing", [&](const std::string& p) { return symlink((folder / "gone").c_str(), p.c_str()) == 0; },
         OwnFileRead::kMissing, "", ""},
        {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, OwnFileRead::kNotAFile,
         "is a folder, not a file", ""},
        // Opened for reading without a writer, a pipe would block the player for good.
        {"a named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, OwnFileRead::kNotAFile,
         "is a named pipe, not a file", ""},
        // Read to its end, a link to /dev/zero never ends.
        {"a link to a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }, OwnFileRead::kNotAFile,
         "is a device, not a file", ""},
        {"a socket", [](const std::string& p) { return MakeSocketFile(p); }, OwnFileRead::kNotAFile, "is a socket, not a file", ""},
        {"a file one byte over the bound", [&](const std::string& p) { return MakeSparseFile(p, off_t(bound) + 1); },
         OwnFileRead::kTooLarge, "holds 1048577 bytes, more than the 1048576 it may hold", ""},
        {"a sparse file of 4 GiB", [](const std::string& p) { return MakeSparseFile(p, off_t(4) << 30); }, OwnFileRead::kTooLarge,
         "holds 4294967296 bytes, more than the 1048576 it may hold", ""},
        {"a file that grows while it is read", [](const std::string& p) { return PutStoreFile(p, "short"), true; },
         OwnFileRead::kTooLarge, "grew past the 1048576 bytes it may hold while it was read", "", &OwnFileEndless},
        {"a file that cannot be read", [](const std::string& p) { return PutStoreFile(p, "prefs"), true; }, OwnFileRead::kFailed,
         "could not be read (Input/output error)", "", &OwnFileFailWithIOError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / ("case" + std::to_string(&c - cases));
        ASSERT_TRUE(c.arrange(path)) << std::strerror(errno);
        std::string out = "left from before";
        const OwnFileResult result = ReadOwnFile(path, bound, out, c.readBytes);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(out, c.bytes) << "the whole file or nothing";
        EXPECT_EQ(result.error, c.outcome == OwnFileRead::kFailed ? EIO : 0);
    }
}

// Whatever the file is, the reader leaves no descriptor open behind it.
TEST(OwnFile, LeavesNoDescriptorOpen)
{
    TemporaryFolder folder("ownfile");
    PutStoreFile(folder / "file", "bytes");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
    ASSERT_TRUE(MakeSparseFile(folder / "large", 4096));
    const int before = dup(0);
    ASSERT_GE(before, 0);
    close(before);
    for (const char* name : {"file", "pipe", "large", "missing"})
    {
        std::string out;
        ReadOwnFile(folder / name, 1024, out);
        ReadOwnFile(folder / name, 1024, out, &OwnFileEndless);
    }
    const int after = dup(0);
    close(after);
    EXPECT_EQ(after, before);
}

namespace
{
// The pid of a process that has ended.
pid_t OwnFileGonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

ssize_t OwnFileNoSpace(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}
} // namespace

// Whatever stands at the name, the new file takes its place whole, through nothing planted there; a
// link stays only where the store asks for its target to be written.
TEST(OwnFile, AWriteReplacesWhatStandsAtTheNameAndWritesThroughNoLink)
{
    TemporaryFolder folder("ownfile");
    const std::string user = folder / "user.txt";
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& path)> arrange;
        OwnFileWriteTarget target;
        bool linkStays; // the name is still a link to the user's file, which now holds the new bytes
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) { return true; }, OwnFileWriteTarget::kName, false},
        {"a file", [](const std::string& p) { return PutStoreFile(p, "old"), true; }, OwnFileWriteTarget::kName, false},
        {"a link to a user's file", [&](const std::string& p) { return symlink(user.c_str(), p.c_str()) == 0; },
         OwnFileWriteTarget::kName, false},
        {"a link kept on purpose", [&](const std::string& p) { return symlink(user.c_str(), p.c_str()) == 0; },
         OwnFileWriteTarget::kLinkTarget, true},
        {"a named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, OwnFileWriteTarget::kName, false},
        {"a link to a device", [](const std::string& p) { return symlink("/dev/null", p.c_str()) == 0; }, OwnFileWriteTarget::kName,
         false},
        {"a socket", [](const std::string& p) { return MakeSocketFile(p); }, OwnFileWriteTarget::kName, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutStoreFile(user, "the user's own");
        const std::string name = "case" + std::to_string(&c - cases);
        const std::string path = folder / name;
        ASSERT_TRUE(c.arrange(path)) << std::strerror(errno);
        OwnFileWriteOptions options;
        options.target = c.target;
        bool returned = false;
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] {
            const OwnFileWriteResult result = WriteOwnFile(path, "new record", options);
            EXPECT_EQ(result.outcome, OwnFileWrite::kWritten) << result.reason;
            EXPECT_EQ(result.written, c.linkStays ? user : path);
            returned = true;
        }));
        ASSERT_TRUE(returned);
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), c.linkStays);
        EXPECT_EQ(StoreFileText(path), "new record");
        EXPECT_EQ(StoreFileText(user), c.linkStays ? "new record" : "the user's own");
        EXPECT_EQ(StoreFolderOthers(folder.Path(), {"user.txt", "case0", "case1", "case2", "case3", "case4", "case5", "case6"}),
                  std::vector<std::string>()) << "no temporary is left";
    }
}

// The temporary's name is this process's own, but anything may have been put there: a pipe is not
// waited on, and neither a symbolic nor a hard link to a user's file gets it written over.
TEST(OwnFile, WhatStandsAtTheTemporaryNameIsNeverWrittenThrough)
{
    TemporaryFolder folder("ownfile");
    const std::string user = folder / "user.txt";
    const std::string path = folder / "record";
    PutStoreFile(user, "the user's own");
    const std::string pid = std::to_string(getpid());
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        // At the names the next write takes: the count goes on over every write of the process.
        const unsigned next = NextOwnTemporaryNumber();
        for (unsigned n = next; n < next + 1024; ++n)
        {
            const std::string name = path + ".quarn-save." + pid + "." + std::to_string(n);
            unlink(name.c_str());
            rmdir(name.c_str());
            switch (round)
            {
                case 0: ASSERT_EQ(mkfifo(name.c_str(), 0644), 0); break;
                case 1: ASSERT_EQ(symlink(user.c_str(), name.c_str()), 0); break;
                case 2: ASSERT_EQ(link(user.c_str(), name.c_str()), 0); break;
                case 3: ASSERT_EQ(mkdir(name.c_str(), 0755), 0); break;
            }
        }
        const std::string bytes = "record " + std::to_string(round);
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path + ".quarn-save." + pid + "." + std::to_string(next), [&] {
            // A folder at every name this process tries stops the write, and it says where.
            const OwnFileWriteResult result = WriteOwnFile(path, bytes);
            if (round == 3)
            {
                EXPECT_EQ(result.outcome, OwnFileWrite::kFailed);
                EXPECT_EQ(result.reason, "no file could be made in '" + folder.Path() + "' (File exists)");
            }
            else
                EXPECT_EQ(result.outcome, OwnFileWrite::kWritten) << result.reason;
        }));
        EXPECT_EQ(StoreFileText(user), "the user's own");
        if (round != 3)
            EXPECT_EQ(StoreFileText(path), bytes);
    }
}

// A replaced file keeps its whole mode, set-user, set-group and sticky bits too, and its owner and group
// where the saver may give them: a run as root leaves a user's file the user's. A new file takes the
// mode asked for.
TEST(OwnFile, AReplacedFileKeepsItsOwnerGroupAndWholeMode)
{
    TemporaryFolder folder("ownfile");
    const mode_t mask = umask(022);
    const bool root = geteuid() == 0;
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(02750), mode_t(01644), mode_t(06755)})
    {
        SCOPED_TRACE(mode);
        const std::string path = folder / ("file" + std::to_string(mode));
        PutStoreFile(path, "old");
        // Root gives the file to another user first; that clears its set-user and set-group bits.
        if (root)
            ASSERT_EQ(chown(path.c_str(), kStoreOtherUser, kStoreOtherGroup), 0) << std::strerror(errno);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ASSERT_EQ(WriteOwnFile(path, "new").outcome, OwnFileWrite::kWritten);
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(info.st_uid, before.st_uid);
        EXPECT_EQ(info.st_gid, before.st_gid);
        EXPECT_EQ(StoreFileText(path), "new");
    }
    OwnFileWriteOptions options;
    options.mode = 0600;
    ASSERT_EQ(WriteOwnFile(folder / "new", "new", options).outcome, OwnFileWrite::kWritten);
    struct stat info;
    ASSERT_EQ(stat((folder / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    umask(mask);
}

// A saver who may not give a file away (here "nobody", started by root) makes the one it replaces its
// own, with its mode, and the save is no failure; its own file keeps its set-user and set-group bits,
// which its write of the bytes would clear.
TEST(OwnFile, ASaverWhoMayNotGiveAFileAwayMakesItItsOwnWithItsMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user's and a saver who is not root are made only as root";
    TemporaryFolder folder("ownfile");
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const std::string roots = shared + "/root's";
    const std::string users = shared + "/the user's";
    PutStoreFile(roots, "old");
    ASSERT_EQ(chmod(roots.c_str(), 0640), 0);
    PutStoreFile(users, "old");
    ASSERT_EQ(chown(users.c_str(), kStoreOtherUser, kStoreOtherGroup), 0);
    ASSERT_EQ(chmod(users.c_str(), 06750), 0);
    const std::string unreachable = StoreUsersCannotReach({kStoreOtherPlayerUser}, {shared}, false);
    if (!unreachable.empty())
        GTEST_SKIP() << unreachable;
    const int status = RunAsStoreOtherUser(shared, [&] {
        const bool saved = WriteOwnFile(roots, "new").outcome == OwnFileWrite::kWritten &&
                           WriteOwnFile(users, "new").outcome == OwnFileWrite::kWritten;
        return saved ? 0 : 1;
    });
    ASSERT_NE(status, -1);
    ASSERT_NE(status, kStoreOtherUserCannotBecome) << "could not become another user";
    EXPECT_EQ(status, 0) << "a save failed";
    const struct
    {
        const std::string& path;
        mode_t mode;
    } files[] = {{roots, 0640}, {users, 06750}};
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.path);
        struct stat info;
        ASSERT_EQ(stat(file.path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kStoreOtherUser);
        EXPECT_EQ(info.st_gid, kStoreOtherGroup);
        EXPECT_EQ(info.st_mode & 07777, file.mode);
        EXPECT_EQ(StoreFileText(file.path), "new");
    }
}

namespace
{
// Writes half of what it is given and ends the process, as a save killed midway does.
ssize_t OwnFileWriteHalfAndEnd(int fd, const void* data, size_t size)
{
    if (write(fd, data, size / 2) < 0)
        _exit(1);
    _exit(0);
}
} // namespace

// A file whose name is as long as a folder entry's may be is saved: its temporary takes a name that
// fits. A killed save's temporary, once left long enough, is removed by the clean-up of its own file and
// left by that of a file whose name differs from it only at its end; a name longer than the system
// allows is told with it.
TEST(OwnFile, AFileWithTheLongestNameIsSavedAndItsTemporariesStayItsOwn)
{
    TemporaryFolder folder("ownfile");
    std::string accented; // 254 bytes of two-byte characters
    for (int i = 0; i < 127; ++i)
        accented += "\xc3\xa9";
    const std::vector<std::string> names = {std::string(240, 'a'), std::string(250, 'b'), std::string(255, 'c'), accented};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name.size());
        const std::string path = folder / name;
        for (const char* bytes : {"made", "replaced"})
        {
            const OwnFileWriteResult result = WriteOwnFile(path, bytes);
            EXPECT_EQ(result.outcome, OwnFileWrite::kWritten) << result.reason;
            EXPECT_EQ(StoreFileText(path), bytes);
        }
    }
    EXPECT_EQ(StoreFolderOthers(folder.Path(), {names[0], names[1], names[2], names[3]}), std::vector<std::string>()) << "no temporary is left";

    const std::string tooLong = folder / std::string(256, 'e');
    const OwnFileWriteResult refused = WriteOwnFile(tooLong, "new");
    EXPECT_EQ(refused.outcome, OwnFileWrite::kFailed);
    EXPECT_NE(refused.reason.find("'" + tooLong + "' (File name too long)"), std::string::npos) << refused.reason;

    const std::string mine = accented + "1";
    const std::string sibling = accented + "2";
    PutStoreFile(folder / mine, "old");
    PutStoreFile(folder / sibling, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        OwnFileWriteOptions options;
        options.writeBytes = &OwnFileWriteHalfAndEnd;
        WriteOwnFile(folder / mine, std::string(4096, 'n'), options);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not end midway";
    const std::vector<std::string> left = StoreFolderOthers(folder.Path(), {names[0], names[1], names[2], names[3], mine, sibling});
    ASSERT_EQ(left.size(), 1u) << "the killed save's temporary";
    EXPECT_TRUE(IsOwnTemporaryName(left[0])) << left[0];
    const std::string start = left[0].substr(0, left[0].find('~'));
    EXPECT_EQ(start.size() % 2, 0u) << "the name is cut inside a character: " << left[0];
    EXPECT_EQ(accented.rfind(start, 0), 0u) << left[0];
    ASSERT_TRUE(BackdateFile(folder / left[0], kOwnSaveStaleSeconds));
    RemoveStaleOwnTemporaries(folder / sibling);
    EXPECT_EQ(StoreFolderOthers(folder.Path(), {names[0], names[1], names[2], names[3], mine, sibling}), left) << "another file's";
    RemoveStaleOwnTemporaries(folder / mine);
    EXPECT_EQ(StoreFolderOthers(folder.Path(), {names[0], names[1], names[2], names[3], mine, sibling}), std::vector<std::string>());
    EXPECT_EQ(StoreFileText(folder / mine), "old");
}

// A write that fails leaves the old file as it was, no temporary behind, and says where it failed: the
// folder of a link's target, not the link's.
TEST(OwnFile, AFailedWriteKeepsTheOldFileAndSaysWhere)
{
    TemporaryFolder folder("ownfile");
    ASSERT_EQ(mkdir((folder / "target").c_str(), 0755), 0);
    const std::string target = folder / "target/prefs.bin";
    const std::string link = folder / "prefs.bin";
    PutStoreFile(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kLinkTarget;
    options.writeBytes = &OwnFileNoSpace;
    OwnFileWriteResult result = WriteOwnFile(link, "new", options);
    EXPECT_EQ(result.outcome, OwnFileWrite::kFailed);
    EXPECT_EQ(result.error, ENOSPC);
    // The file, not its numbered temporary: the same failure reads the same at the next save.
    EXPECT_EQ(result.reason, "'" + target + "' could not be written (No space left on device)");
    EXPECT_EQ(WriteOwnFile(link, "new", options).reason, result.reason);
    EXPECT_EQ(StoreFileText(target), "old");
    EXPECT_EQ(StoreFolderOthers(folder / "target", {"prefs.bin"}), std::vector<std::string>());

    // A folder the user cannot write (root writes anywhere: the folder is then made a file's place).
    options.writeBytes = nullptr;
    ASSERT_EQ(chmod((folder / "target").c_str(), 0555), 0);
    result = WriteOwnFile(link, "new", options);
    ASSERT_EQ(chmod((folder / "target").c_str(), 0755), 0);
    if (geteuid() != 0)
    {
        EXPECT_EQ(result.outcome, OwnFileWrite::kFailed);
        EXPECT_EQ(result.reason, "no file could be made in '" + folder.Path("target") + "' (Permission denied)");
    }
    // A folder at the name is not replaced.
    ASSERT_EQ(mkdir((folder / "taken").c_str(), 0755), 0);
    result = WriteOwnFile(folder / "taken", "new");
    EXPECT_EQ(result.outcome, OwnFileWrite::kFailed);
    EXPECT_EQ(result.reason, "the new file could not be renamed to '" + folder.Path("taken") + "' (Is a directory)");
    EXPECT_EQ(StoreFolderOthers(folder.Path(), {"target", "prefs.bin", "taken"}), std::vector<std::string>());
}

// Of several writers that make a file only where none stands, the first wins and the others find it,
// with hard links and without.
TEST(OwnFile, ACreateOnlyWriteNeverReplacesAFile)
{
    TemporaryFolder folder("ownfile");
    for (const bool hardLinks : {true, false})
    {
        SCOPED_TRACE(hardLinks);
        const std::string path = folder / (hardLinks ? "linked" : "in-place");
        OwnFileWriteOptions options;
        options.createOnly = true;
        options.linkName = hardLinks ? nullptr : &StoreNoHardLinks;
        EXPECT_EQ(WriteOwnFile(path, "first", options).outcome, OwnFileWrite::kWritten);
        EXPECT_EQ(WriteOwnFile(path, "second", options).outcome, OwnFileWrite::kExists);
        EXPECT_EQ(StoreFileText(path), "first");
        // A failed write in place leaves no short file to be taken for the real one.
        options.writeBytes = &OwnFileNoSpace;
        EXPECT_EQ(WriteOwnFile(path + ".2", "third", options).outcome, OwnFileWrite::kFailed);
        struct stat info;
        EXPECT_NE(lstat((path + ".2").c_str(), &info), 0);
    }
    EXPECT_EQ(StoreFolderOthers(folder.Path(), {"linked", "in-place"}), std::vector<std::string>());
}

// A process killed at any moment of its saves leaves the old file or a new one whole.
TEST(OwnFile, AKillDuringSavesLeavesAWholeFile)
{
    TemporaryFolder folder("ownfile");
    const std::string path = folder / "store";
    // A save is its number, then that many bytes of one letter, and the number again.
    auto save = [](unsigned n) {
        return std::to_string(n) + "|" + std::string(4096 + (n * 7919) % 200000, static_cast<char>('a' + n % 26)) + "|" +
               std::to_string(n);
    };
    ASSERT_EQ(WriteOwnFile(path, save(0)).outcome, OwnFileWrite::kWritten);
    unsigned seed = 12345;
    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (unsigned n = 1;; ++n)
                if (WriteOwnFile(path, save(n), OwnFileWriteOptions{OwnFileWriteTarget::kName, OwnFileSync::kFile}).outcome !=
                    OwnFileWrite::kWritten)
                    _exit(1);
        }
        seed = seed * 1103515245u + 12345u;
        usleep(2000 + (seed >> 8) % 40000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string text = StoreFileText(path);
        const size_t bar = text.find('|');
        ASSERT_NE(bar, std::string::npos);
        const unsigned n = static_cast<unsigned>(std::stoul(text.substr(0, bar)));
        EXPECT_EQ(text, save(n));
        for (const std::string& left : StoreFolderOthers(folder.Path(), {"store"}))
            ASSERT_TRUE(BackdateFile(folder / left, kOwnSaveStaleSeconds)) << left;
        RemoveStaleOwnTemporaries(path);
        EXPECT_EQ(StoreFolderOthers(folder.Path(), {"store"}), std::vector<std::string>()) << "the killed save's temporary goes";
    }
}

// Only what the write would have left behind, of a process that is gone, untouched for longer than any
// save takes, is removed.
TEST(OwnFile, OnlyTheStaleTemporariesOfTheWriteAreRemoved)
{
    TemporaryFolder folder("ownfile");
    const std::string gone = std::to_string(OwnFileGonePid());
    const std::string live = std::to_string(getppid());
    const std::string path = folder / "report.bin";
    PutStoreFile(path, "the user's");
    PutStoreFile(folder / "elsewhere", "the user's");
    const std::vector<std::string> ours = {"report.bin.quarn-save." + gone + ".0", "report.bin.quarn-save." + gone + ".17"};
    const std::vector<std::string> kept = {
        // Another program's temporaries, named as an earlier layout of ours named them.
        "report.bin.tmp." + gone, "report.bin.tmp." + gone + ".1",
        // A live process's write, another file's, and names that only look like ours.
        "report.bin.quarn-save." + live + ".0", "other.bin.quarn-save." + gone + ".0", "report.bin.quarn-save." + gone,
        "report.bin.quarn-save." + gone + ".0x", "report.bin.quarn-save.x.0",
        // A link named like one of ours is not one.
        "report.bin.quarn-save." + gone + ".3"};
    for (const std::string& name : ours)
        PutStoreFile(folder / name, "left by a killed save");
    for (const std::string& name : kept)
        if (name != kept.back())
            PutStoreFile(folder / name, "not ours");
    ASSERT_EQ(symlink((folder / "elsewhere").c_str(), (folder / kept.back()).c_str()), 0);
    for (const std::vector<std::string>* names : {&ours, &kept})
        for (const std::string& name : *names)
            ASSERT_TRUE(BackdateFile(folder / name, kOwnSaveStaleSeconds)) << name;
    // Temporaries of a process that looks gone, written more lately: a save may still be under way in
    // them, one of a process in another pid namespace, say.
    const struct
    {
        std::string name;
        long age;
    } recent[] = {{"report.bin.quarn-save." + gone + ".5", 0},
                  {"report.bin.quarn-save." + gone + ".6", kOwnSaveStaleSeconds - 60},
                  {"other.bin.quarn-save." + gone + ".7", kOwnSaveStaleSeconds - 60}};
    for (const auto& temporary : recent)
    {
        PutStoreFile(folder / temporary.name, "being written");
        ASSERT_TRUE(BackdateFile(folder / temporary.name, temporary.age)) << temporary.name;
    }
    RemoveStaleOwnTemporaries(path);
    struct stat info;
    for (const std::string& name : ours)
        EXPECT_NE(lstat((folder / name).c_str(), &info), 0) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(lstat((folder / name).c_str(), &info), 0) << name;
    // The folder-wide clean-up takes every file's stale temporaries, and still nothing else.
    RemoveStaleOwnTemporariesIn(folder.Path());
    EXPECT_NE(lstat((folder / ("other.bin.quarn-save." + gone + ".0")).c_str(), &info), 0);
    for (const std::string& name : kept)
        if (name != "other.bin.quarn-save." + gone + ".0")
            EXPECT_EQ(lstat((folder / name).c_str(), &info), 0) << name;
    for (const auto& temporary : recent)
        EXPECT_EQ(StoreFileText(folder / temporary.name), "being written") << temporary.name;
    EXPECT_EQ(StoreFileText(folder / "elsewhere"), "the user's");
    EXPECT_TRUE(IsOwnTemporaryName("e.quarn-save.12.0"));
    EXPECT_FALSE(IsOwnTemporaryName("e.quarn-save.12"));
    EXPECT_FALSE(IsOwnTemporaryName(".quarn-save.12.0"));
}

namespace
{
// The pipes between a save and a clean-up in another pid namespace, and what the clean-up saw.
int g_OwnFileToCleanUp = -1;
int g_OwnFileCleanedUp = -1;
char g_OwnFileCleanUpSaw = 0;

// Once the save's temporary is made, and before any of its bytes are in, lets the clean-up run and
// waits until it is done.
ssize_t OwnFileWriteAfterACleanUp(int fd, const void* data, size_t size)
{
    if (g_OwnFileToCleanUp >= 0)
    {
        const bool ran = write(g_OwnFileToCleanUp, "g", 1) == 1 && read(g_OwnFileCleanedUp, &g_OwnFileCleanUpSaw, 1) == 1;
        g_OwnFileToCleanUp = -1;
        if (!ran)
        {
            errno = EIO;
            return -1;
        }
    }
    return write(fd, data, size);
}
} // namespace

// A player in another pid namespace (a sandboxed one sharing the folder) takes every process outside it
// for gone. Its clean-ups, run while a save of a player outside it is under way, leave that save its
// temporary, and the save puts its file in place.
TEST(OwnFile, ACleanUpInAnotherPidNamespaceLeavesALiveSaveItsTemporary)
{
    TemporaryFolder folder("ownfile");
    const std::string path = folder / "vendor-identifier";
    PutStoreFile(path, "old");
    int toCleanUp[2];
    int cleanedUp[2];
    ASSERT_EQ(pipe(toCleanUp), 0);
    ASSERT_EQ(pipe(cleanedUp), 0);
    g_OwnFileCleanUpSaw = 0;
    PidNamespaceRun sandbox([&] {
        close(toCleanUp[1]);
        close(cleanedUp[0]);
        char go = 0;
        if (read(toCleanUp[0], &go, 1) != 1)
            return 1;
        // A clean-up that saw no temporary would show nothing.
        const bool saw = !StoreFolderOthers(folder.Path(), {"vendor-identifier"}).empty();
        RemoveStaleOwnTemporaries(path);
        RemoveStaleOwnTemporariesIn(folder.Path());
        return write(cleanedUp[1], saw ? "s" : "-", 1) == 1 ? 0 : 1;
    });
    close(toCleanUp[0]);
    close(cleanedUp[1]);
    OwnFileWriteResult saved;
    if (sandbox.Made())
    {
        g_OwnFileToCleanUp = toCleanUp[1];
        g_OwnFileCleanedUp = cleanedUp[0];
        OwnFileWriteOptions options;
        options.writeBytes = &OwnFileWriteAfterACleanUp;
        saved = WriteOwnFile(path, "new", options);
    }
    close(toCleanUp[1]);
    close(cleanedUp[0]);
    if (!sandbox.Made())
        GTEST_SKIP() << "no pid namespace can be made here";
    EXPECT_TRUE(sandbox.Ended()) << "the sandboxed clean-up ran to its end";
    EXPECT_EQ(g_OwnFileCleanUpSaw, 's') << "the clean-up saw the save's temporary";
    EXPECT_EQ(saved.outcome, OwnFileWrite::kWritten) << saved.reason;
    EXPECT_EQ(StoreFileText(path), "new");
    EXPECT_EQ(StoreFolderOthers(folder.Path(), {"vendor-identifier"}), std::vector<std::string>());
}

namespace
{
// Where a folder of the save's is swapped for a link to another folder while the save writes its bytes.
std::string g_OwnFileSwappedFolder;
std::string g_OwnFileSwappedTo;

ssize_t OwnFileWriteAfterTheFolderIsSwapped(int fd, const void* data, size_t size)
{
    if (!g_OwnFileSwappedFolder.empty())
    {
        std::rename(g_OwnFileSwappedFolder.c_str(), (g_OwnFileSwappedFolder + ".moved").c_str());
        symlink(g_OwnFileSwappedTo.c_str(), g_OwnFileSwappedFolder.c_str());
        g_OwnFileSwappedFolder.clear();
    }
    return write(fd, data, size);
}
} // namespace

// The save is made in the folder that its file's name led to when it began, held open: a folder put in
// that folder's place meanwhile (a link to another, say) takes nothing of it.
TEST(OwnFile, AFolderSwappedForALinkMidSaveTakesNothingOfTheSave)
{
    TemporaryFolder folder("ownfile");
    const std::string data = folder / "data", elsewhere = folder / "elsewhere";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    for (const OwnFileWriteTarget target : {OwnFileWriteTarget::kName, OwnFileWriteTarget::kLinkTarget})
    {
        SCOPED_TRACE(target == OwnFileWriteTarget::kName ? "the name" : "a link's target");
        g_OwnFileSwappedFolder = data;
        g_OwnFileSwappedTo = elsewhere;
        OwnFileWriteOptions options;
        options.target = target;
        options.writeBytes = &OwnFileWriteAfterTheFolderIsSwapped;
        const OwnFileWriteResult result = WriteOwnFile(data + "/prefs.bin", "saved", options);
        EXPECT_EQ(result.outcome, OwnFileWrite::kWritten) << result.reason;
        EXPECT_EQ(StoreFileText(data + ".moved/prefs.bin"), "saved") << "in the folder the save began in";
        EXPECT_EQ(StoreFolderOthers(elsewhere, {}), std::vector<std::string>()) << "something was made in the folder swapped in";
        ASSERT_EQ(unlink(data.c_str()), 0);
        ASSERT_EQ(std::rename((data + ".moved").c_str(), data.c_str()), 0);
    }
}

// Two links to one file lock one lock file, beside the file; nothing at the lock's name is followed.
TEST(OwnFile, TheSaveLockStandsBesideTheFileThatIsWritten)
{
    TemporaryFolder folder("ownfile");
    ASSERT_EQ(mkdir((folder / "a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "b").c_str(), 0755), 0);
    const std::string file = folder / "shared.bin";
    PutStoreFile(file, "prefs");
    ASSERT_EQ(symlink(file.c_str(), (folder / "a/prefs.bin").c_str()), 0);
    ASSERT_EQ(symlink(file.c_str(), (folder / "b/prefs.bin").c_str()), 0);
    std::optional<OwnFileSaveLock> first(std::in_place, folder / "a/prefs.bin");
    EXPECT_TRUE(first->Held());
    EXPECT_EQ(first->LockPath(), file + ".lock");
    EXPECT_EQ(first->StandIn(), "");
    // A second saver through the other link waits for the first.
    OwnFileExpectASecondSaverWaits(first, folder / "b/prefs.bin");
}

namespace
{
// What can stand at a lock file's name and keep it from serving. A saver that is root meets the file
// that cannot be opened as another user would only with its power to open any file lowered.
struct OwnFileUnusableLock
{
    const char* name;
    std::function<bool(const std::string& lock, const std::string& user)> put;
    const char* problem;
    bool lowered;
};

std::vector<OwnFileUnusableLock> OwnFileUnusableLocks()
{
    return {
        {"a link to a file of the user's", [](const std::string& lock, const std::string& user) { return symlink(user.c_str(), lock.c_str()) == 0; },
         "is a symbolic link, not a file", false},
        {"a link to nothing",
         [](const std::string& lock, const std::string& user) { return symlink((user + ".none").c_str(), lock.c_str()) == 0; },
         "is a symbolic link, not a file", false},
        {"a named pipe", [](const std::string& lock, const std::string&) { return mkfifo(lock.c_str(), 0644) == 0; },
         "is a named pipe, not a file", false},
        {"a folder", [](const std::string& lock, const std::string&) { return mkdir(lock.c_str(), 0755) == 0; }, "is a folder, not a file",
         false},
        {"a file that cannot be opened",
         [](const std::string& lock, const std::string&) {
             PutStoreFile(lock, "\n");
             return chmod(lock.c_str(), 0) == 0;
         },
         "cannot be opened (Permission denied)", true},
    };
}
} // namespace

// Where the lock file cannot serve, the lock of the folder that holds the file stands in for it: taken
// whole, it keeps out every other saver of the file, those that hold the lock file as well (root, for
// whom a lock file of 0600 serves), and they it. What stands at the lock's name is left as it is. The
// savers that hold the lock file share the folder's lock, so that savers of other files beside go on.
TEST(OwnFile, WhereTheLockFileCannotServeTheFoldersLockStandsInForEverySaver)
{
    for (const OwnFileUnusableLock& kind : OwnFileUnusableLocks())
    {
        SCOPED_TRACE(kind.name);
        TemporaryFolder folder("ownfile");
        const std::string file = folder / "prefs.bin";
        const std::string user = folder / "user.txt";
        PutStoreFile(file, "prefs");
        PutStoreFile(user, "the user's own");
        ASSERT_TRUE(kind.put(file + ".lock", user));
        // Before the lowering, so that it keeps the power to open the lock file that cannot be opened.
        std::optional<OwnFileSaveLock> root;
        std::atomic<bool> rootHeld{false};
        std::thread rootSaver;
        {
            std::optional<WithoutReadOverride> lowered;
            if (kind.lowered)
            {
                lowered.emplace();
                if (geteuid() == 0 && !lowered->Lowered())
                    GTEST_SKIP() << "a root test thread cannot lower its power to open any file here";
            }
            std::optional<OwnFileSaveLock> first(std::in_place, file);
            EXPECT_TRUE(first->Held());
            EXPECT_EQ(first->Problem(), kind.problem);
            EXPECT_EQ(first->StandIn(), folder.Path());
            EXPECT_EQ(first->StandInProblem(), "");
            // A saver of another file in the folder waits for the stand-in too, but only for its save.
            {
                std::optional<OwnFileSaveLock> besideFirst;
                std::thread beside([&] { besideFirst.emplace(folder / "other.bin"); });
                usleep(100000);
                first.reset();
                beside.join();
                EXPECT_TRUE(besideFirst->Held());
                besideFirst.reset();
                first.emplace(file);
                ASSERT_TRUE(first->Held());
                EXPECT_FALSE(OwnFileSaveLock(folder / "other.bin", OwnFileLockWait::kTryOnce).Held()) << "the folder's lock was not whole";
            }
            // Another saver that cannot use the lock file waits for the first (its thread starts lowered
            // too), and so does root, where the lock file serves root.
            OwnFileExpectASecondSaverWaits(first, file);
            if (kind.lowered && geteuid() == 0)
            {
                first.emplace(file);
                lowered.reset();
                rootSaver = std::thread([&] {
                    root.emplace(file);
                    rootHeld = root->Held();
                });
                usleep(200000);
                EXPECT_FALSE(rootHeld.load()) << "a saver that holds the lock file went on beside the stand-in";
                first.reset();
                rootSaver.join();
                EXPECT_TRUE(rootHeld.load());
                EXPECT_EQ(root->Problem(), "");
                EXPECT_EQ(root->StandIn(), "");
                // And the other way round: the stand-in waits while root holds the lock file.
                WithoutReadOverride loweredAgain;
                std::atomic<bool> standInHeld{false};
                std::thread standIn([&] { standInHeld = OwnFileSaveLock(file).Held(); });
                usleep(200000);
                EXPECT_FALSE(standInHeld.load()) << "the stand-in went on beside a saver that holds the lock file";
                root.reset();
                standIn.join();
                EXPECT_TRUE(standInHeld.load());
            }
        }
        // Savers that hold their lock files share the folder's lock.
        const OwnFileSaveLock one(folder / "one.bin");
        const OwnFileSaveLock two(folder / "two.bin", OwnFileLockWait::kTryOnce);
        EXPECT_TRUE(one.Held() && two.Held()) << "savers of two files in one folder exclude each other";
        EXPECT_EQ(StoreFileText(user), "the user's own");
        EXPECT_FALSE(std::filesystem::exists(user + ".none")) << "the link's target was made";
    }
}

// A folder that cannot be locked either leaves the save unlocked, and says why.
TEST(OwnFile, WhereNeitherTheLockFileNorItsFolderCanServeTheSaveGoesOnUnlocked)
{
    TemporaryFolder folder("ownfile");
    const std::string shut = folder / "shut";
    ASSERT_EQ(mkdir(shut.c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere", (shut + "/prefs.bin.lock").c_str()), 0);
    ASSERT_EQ(chmod(shut.c_str(), 0300), 0);
    const FolderReopenedAtEnd reopened(shut);
    WithoutReadOverride lowered;
    if (!lowered.CannotRead(shut))
        GTEST_SKIP() << "a folder without read permission can still be read here";
    const OwnFileSaveLock saving(shut + "/prefs.bin");
    EXPECT_FALSE(saving.Held());
    EXPECT_FALSE(saving.TimedOut());
    EXPECT_EQ(saving.Problem(), "is a symbolic link, not a file");
    EXPECT_EQ(saving.StandIn(), "");
    EXPECT_EQ(saving.StandInProblem(), "cannot be opened (Permission denied)");
}

// The lock needs no write access: a lock file that can only be read serves as the lock, and keeps a
// second saver out as any other does.
TEST(OwnFile, ALockFileThatCannotBeWrittenStillServesAsTheLock)
{
    for (const StoreLockFile& kind : StoreLockFiles())
    {
        if (!kind.lockable)
            continue;
        SCOPED_TRACE(kind.name);
        TemporaryFolder folder("ownfile");
        const std::string file = folder / "prefs.bin";
        PutStoreFile(file, "prefs");
        ASSERT_TRUE(kind.put(file + ".lock"));
        // Lowered before the second saver's thread starts, which then starts with it lowered too.
        WithoutReadOverride lowered;
        if (geteuid() == 0 && !lowered.Lowered())
            GTEST_SKIP() << "a root test thread cannot lower its power to open any file here";
        std::optional<OwnFileSaveLock> first(std::in_place, file);
        EXPECT_TRUE(first->Held());
        EXPECT_EQ(first->Problem(), "");
        EXPECT_EQ(first->StandIn(), "");
        OwnFileExpectASecondSaverWaits(first, file);
    }
}

// A lock file that root makes beside a user's file is the user's, as the file is, so that the user's
// own runs can still open it for writing.
TEST(OwnFile, ALockFileMadeBesideAnotherUsersFileIsTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file another user's";
    TemporaryFolder folder("ownfile");
    const std::string file = folder / "prefs.bin";
    PutStoreFile(file, "prefs");
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    {
        const OwnFileSaveLock saving(file);
        EXPECT_TRUE(saving.Held());
    }
    struct stat info;
    ASSERT_EQ(stat((file + ".lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
}

// A lock file of the saver's own that not every user may read (a 0600 one an earlier run left) is opened
// to every user for reading as its saver takes it, as a new one is made, so that no other user's saver
// has to stand in for it. Only an empty file of the saver's with one link is a lock file: a file with
// bytes, a second link to a file kept elsewhere, another user's file and a link there keep their modes.
TEST(OwnFile, ALockFileOfTheSaversOwnIsOpenedToEveryUserAndNoOtherFileIs)
{
    const struct
    {
        const char* name;
        std::function<bool(const std::string& lock, const std::string& kept)> put;
        mode_t lockMode; // after the save lock is taken
        bool rootOnly = false;
    } cases[] = {
        {"its own lock file of 0600", [](const std::string& lock, const std::string&) { return PutStoreLockFileOf(lock, geteuid(), getegid(), 0600); },
         0644},
        {"its own lock file of 0620", [](const std::string& lock, const std::string&) { return PutStoreLockFileOf(lock, geteuid(), getegid(), 0620); },
         0664},
        {"its own file with bytes",
         [](const std::string& lock, const std::string&) {
             PutStoreFile(lock, "notes");
             return chmod(lock.c_str(), 0600) == 0;
         },
         0600},
        {"a second link to its own file kept elsewhere",
         [](const std::string& lock, const std::string& kept) { return link(kept.c_str(), lock.c_str()) == 0; }, 0600},
        {"another user's lock file of 0600",
         [](const std::string& lock, const std::string&) { return PutStoreLockFileOf(lock, kStoreOtherUser, kStoreOtherGroup, 0600); }, 0600,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && geteuid() != 0)
            continue;
        TemporaryFolder folder("ownfile");
        const std::string file = folder / "prefs.bin";
        const std::string kept = folder / "kept";
        ASSERT_TRUE(PutStoreLockFileOf(kept, geteuid(), getegid(), 0600));
        ASSERT_TRUE(c.put(file + ".lock", kept));
        {
            const OwnFileSaveLock saving(file);
            EXPECT_TRUE(saving.Held());
            EXPECT_EQ(saving.Problem(), "");
        }
        struct stat info;
        ASSERT_EQ(lstat((file + ".lock").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.lockMode);
        ASSERT_EQ(stat(kept.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "the file kept beside was changed";
    }
    // A link at the lock's name is not followed: the file it leads to keeps its mode.
    TemporaryFolder folder("ownfile");
    const std::string lockLike = folder / "lock-like";
    ASSERT_TRUE(PutStoreLockFileOf(lockLike, geteuid(), getegid(), 0600));
    ASSERT_EQ(symlink(lockLike.c_str(), (folder / "prefs.bin.lock").c_str()), 0);
    EXPECT_EQ(OwnFileSaveLock(folder / "prefs.bin").Problem(), "is a symbolic link, not a file");
    struct stat info;
    ASSERT_EQ(stat(lockLike.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A lock that another saver holds (one stopped mid-save) is waited for only up to the bound, and that
// is told; tried once, it is not waited for at all. Once a wait ran out, the saves after it wait the
// shorter retry wait each, which a healthy saver's hold still fits in, until one has the lock and the
// next waits the whole bound again; the quit's last saves try it once each. The folder's lock, which a
// saver whose lock file cannot serve holds in its place, is waited for within the same bound.
TEST(OwnFile, ALockHeldElsewhereIsWaitedForOnlyUpToTheBound)
{
    TemporaryFolder folder("ownfile");
    const std::string file = folder / "prefs.bin";
    StoreLockHeldElsewhere stopped(file + ".lock");
    ASSERT_TRUE(stopped.Held());
    // One at a time: each puts back the saver's own bounds as it goes.
    std::optional<StoreLockWait> shortWait(std::in_place, 300, 100);
    {
        // At a quit, before any wait ran out, the bound is waited all the same.
        const auto start = std::chrono::steady_clock::now();
        const OwnFileSaveLock waited(file, OwnFileLockWait::kWaitUnlessRanOut);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "it waited the bound";
        EXPECT_FALSE(waited.Held());
        EXPECT_TRUE(waited.TimedOut());
        EXPECT_EQ(waited.HeldElsewhere(), "is still held by another process after 300 milliseconds");
        EXPECT_EQ(waited.Problem(), "");
    }
    {
        const OwnFileSaveLock tried(file, OwnFileLockWait::kTryOnce);
        EXPECT_FALSE(tried.Held());
        EXPECT_FALSE(tried.TimedOut());
        EXPECT_EQ(tried.HeldElsewhere(), "");
    }
    for (int save = 0; save < 3; ++save)
    {
        const auto again = std::chrono::steady_clock::now();
        const OwnFileSaveLock waited(file);
        EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(100)) << "it waited the retry wait";
        EXPECT_FALSE(waited.Held());
        EXPECT_TRUE(waited.TimedOut());
        EXPECT_EQ(waited.HeldElsewhere(), "is still held by another process after 100 milliseconds");
    }
    {
        // The quit's last saves, once a wait ran out: tried once, and held elsewhere.
        shortWait.emplace(300, 60000);
        const auto atQuit = std::chrono::steady_clock::now();
        for (int save = 0; save < 5; ++save)
        {
            const OwnFileSaveLock last(file, OwnFileLockWait::kWaitUnlessRanOut);
            EXPECT_TRUE(last.TimedOut());
            EXPECT_EQ(last.HeldElsewhere(), "is still held by another process");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - atQuit, std::chrono::seconds(30)) << "a save at the quit waited the retry wait";
    }

    // The stopped saver goes; a healthy one holds the lock for a while, shorter than the retry wait.
    stopped.Release();
    {
        shortWait.emplace(300, kStoreLockWaitOnABusyDisk);
        StoreLockHeldElsewhere healthy(file + ".lock");
        ASSERT_TRUE(healthy.Held());
        std::thread letsGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            healthy.Release();
        });
        const OwnFileSaveLock waited(file);
        letsGo.join();
        EXPECT_TRUE(waited.Held()) << "the healthy saver's hold was not waited out";
        EXPECT_FALSE(waited.TimedOut());
    }
    // Once it was had again, a lock held elsewhere is waited for the whole bound anew, by a save at the
    // quit too.
    {
        StoreLockHeldElsewhere later(file + ".lock");
        ASSERT_TRUE(later.Held());
        const auto anew = std::chrono::steady_clock::now();
        const OwnFileSaveLock waited(file, OwnFileLockWait::kWaitUnlessRanOut);
        EXPECT_TRUE(waited.TimedOut());
        EXPECT_GE(std::chrono::steady_clock::now() - anew, std::chrono::milliseconds(300)) << "it waited the bound again";
    }

    // A saver whose lock file cannot serve, stopped mid-save, holds the folder's lock: the others wait
    // for it as long, and tell what they waited for.
    const std::string beside = folder / "beside/prefs.bin";
    ASSERT_EQ(mkdir((folder / "beside").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((beside + ".lock").c_str(), 0644), 0);
    StoreLockHeldElsewhere standIn(folder / "beside");
    ASSERT_TRUE(standIn.Held());
    const OwnFileSaveLock sharing(folder / "beside/other.bin");
    EXPECT_TRUE(sharing.TimedOut());
    EXPECT_EQ(sharing.HeldElsewhere(), "is had, but the lock of its folder '" + folder / "beside" +
                                           "' is still held by another process after 300 milliseconds");
    const OwnFileSaveLock standingIn(beside);
    EXPECT_TRUE(standingIn.TimedOut());
    EXPECT_EQ(standingIn.HeldElsewhere(), "is a named pipe, not a file, and the lock of its folder '" + folder / "beside" +
                                              "' that stands in for it is still held by another process after 300 milliseconds");
}

namespace
{
// An access list as the kernel keeps it: the owner may read and write, so may the named user; the
// owning group may read; the mask lets the named user write; others nothing.
std::string OwnFileAccessList(const std::vector<uid_t>& named)
{
    std::vector<OwnFileAccessEntry> entries{{OwnFileAccessEntry::kOwner, 6, 0}};
    for (const uid_t user : named)
        entries.push_back({OwnFileAccessEntry::kUser, 6, user});
    entries.push_back({OwnFileAccessEntry::kOwningGroup, 4, 0});
    entries.push_back({OwnFileAccessEntry::kMask, 6, 0});
    entries.push_back({OwnFileAccessEntry::kOthers, 0, 0});
    return UsersAccessList(entries);
}

std::optional<std::string> OwnFileAttribute(const std::string& path, const char* name)
{
    std::string value(65536, '\0');
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.resize(static_cast<size_t>(size));
    return value;
}

int OwnFileRefuseAttribute(int, const char*, const void*, size_t, int)
{
    errno = EOPNOTSUPP;
    return -1;
}
} // namespace

// A replaced file keeps its extended attributes, its access list among them, so that the user it names
// can still read it after a save as root. One that cannot be given to the new file is told once, and an
// access list lost leaves the owning group its own entry's access, never the list's mask, which it held
// for the named user.
TEST(OwnFile, AReplacedFileKeepsItsAccessListAndAttributes)
{
    TemporaryFolder folder("ownfile");
    // A folder of root's that no other user may write in, so that a run as root saves there as root,
    // and that the user the list names may go through.
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const std::string path = shared + "/prefs.bin";
    const std::string list = OwnFileAccessList({kStoreOtherUser});
    auto put = [&] {
        PutStoreFile(path, "old");
        return chmod(path.c_str(), 0600) == 0 &&
               setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0 &&
               setxattr(path.c_str(), "user.note", "kept", 4, 0) == 0;
    };
    if (!put())
        GTEST_SKIP() << "the temporary folder's file system keeps no access lists or attributes: " << std::strerror(errno);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_EQ(before.st_mode & 07777, 0660u) << "the mode's group bits show the list's mask";

    const OwnFileWriteResult written = WriteOwnFile(path, "new");
    ASSERT_EQ(written.outcome, OwnFileWrite::kWritten);
    EXPECT_EQ(written.notKept, "");
    EXPECT_EQ(OwnFileAttribute(path, "system.posix_acl_access"), list);
    EXPECT_EQ(OwnFileAttribute(path, "user.note"), "kept");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    // Where the user cannot reach the folder, this part is left out, and said so.
    const std::string unreachable = geteuid() == 0 ? StoreUsersCannotReach({kStoreOtherPlayerUser}, {shared}, false) : "";
    if (geteuid() == 0 && unreachable.empty())
    {
        const int status = RunAsStoreOtherUser(shared, [&] { return StoreFileText(path) == "new" ? 0 : 1; });
        ASSERT_NE(status, kStoreOtherUserCannotBecome) << "could not become the user the list names";
        EXPECT_EQ(status, 0) << "the user the access list names cannot read the file";
    }
    else if (!unreachable.empty())
        std::printf("Whether the user the access list names reads the file is not asked: %s\n", unreachable.c_str());

    ASSERT_TRUE(put());
    OwnFileWriteOptions refusing;
    refusing.setAttribute = &OwnFileRefuseAttribute;
    const OwnFileWriteResult lost = WriteOwnFile(path, "newer", refusing);
    ASSERT_EQ(lost.outcome, OwnFileWrite::kWritten);
    EXPECT_EQ(StoreFileText(path), "newer");
    EXPECT_NE(lost.notKept.find("lost its access list (Operation not supported)"), std::string::npos) << lost.notKept;
    EXPECT_NE(lost.notKept.find("lost its attribute 'user.note' (Operation not supported)"), std::string::npos) << lost.notKept;
    EXPECT_EQ(OwnFileAttribute(path, "system.posix_acl_access"), std::nullopt);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the owning group gained the named user's access";
    EXPECT_EQ(OwnFileNotKeptToTell(lost), "'" + path + "' was saved but " + lost.notKept);
    EXPECT_EQ(OwnFileNotKeptToTell(lost), "") << "told again";
}

// A new file is given its folder's default access list, and the file system may keep all of a file's
// attributes in one block: that list goes before the replaced file's attributes are copied, so that a
// large one, which fitted beside no access list, fits again.
TEST(OwnFile, AFoldersDefaultAccessListTakesNoRoomFromTheAttributesKept)
{
    TemporaryFolder folder("ownfile");
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    std::vector<uid_t> named;
    for (uid_t user = 2000; user < 2021; ++user)
        named.push_back(user);
    const std::string defaults = OwnFileAccessList(named); // 25 entries
    if (setxattr(shared.c_str(), "system.posix_acl_default", defaults.data(), defaults.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no access lists: " << std::strerror(errno);
    const std::string path = shared + "/prefs.bin";
    PutStoreFile(path, "old");
    // The file had no access list of its own, and a note that takes most of the attributes' room.
    removexattr(path.c_str(), "system.posix_acl_access");
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const std::string big(3900, 'n');
    if (setxattr(path.c_str(), "user.big", big.data(), big.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no attribute of 3,900 bytes: " << std::strerror(errno);

    const OwnFileWriteResult written = WriteOwnFile(path, "new");
    ASSERT_EQ(written.outcome, OwnFileWrite::kWritten);
    EXPECT_EQ(written.notKept, "");
    EXPECT_EQ(StoreFileText(path), "new");
    EXPECT_TRUE(OwnFileAttribute(path, "user.big") == big) << "the note was not kept whole";
    EXPECT_EQ(OwnFileAttribute(path, "system.posix_acl_access"), std::nullopt) << "the file kept its folder's list";
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}
