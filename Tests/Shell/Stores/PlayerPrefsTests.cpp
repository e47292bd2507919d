#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileSaveLock.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/Core/Log.h"
#include "Tests/Shell/Stores/StoreLockFiles.h"
#include "Tests/Support/FolderLock.h"
#include "Tests/Support/PidNamespaceRun.h"
#include "Tests/Support/UsersLinks.h"
#include "Tests/Support/WithoutReadOverride.h"

namespace
{
std::vector<std::string> g_Warnings;
void RecordWarning(const std::string& message, const std::string&, int) { g_Warnings.push_back(message); }
int Silence(int, const char*, va_list) { return 0; }

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The names in a folder (but "." and "..") that start with the prefix, in order.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A pid no process has: that of a child that has ended and been reaped.
pid_t PidOfAProcessThatIsGone()
{
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    if (gone > 0)
        waitpid(gone, nullptr, 0);
    return gone;
}

class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/quarn-prefs-XXXXXX";
        m_Folder = mkdtemp(pattern.data());
        m_Path = m_Folder + "/app/prefs.bin";
        m_StandardPath = DefaultsStore::StandardPath();
        DefaultsStore::SetStandardPath(m_Path);
        g_Warnings.clear();
        SetLogListener(&RecordWarning);
        SetPrintHook(&Silence);
    }
    void TearDown() override
    {
        DefaultsStore::SetReadFunction(nullptr);
        DefaultsStore::SetWriteFunction(nullptr);
        DefaultsStore::SetStandardPath(m_StandardPath);
        SetLogListener(nullptr);
        SetPrintHook(nullptr);
        chmod((m_Folder + "/app").c_str(), 0755);
        std::string command = "rm -rf '" + m_Folder + "'";
        std::system(command.c_str());
    }
    // True when one warning names the file and gives the reason.
    bool Warned(const std::string& path, const std::string& reason) const
    {
        for (const std::string& warning : g_Warnings)
            if (warning.find("'" + path + "'") != std::string::npos && warning.find(reason) != std::string::npos)
                return true;
        return false;
    }
    // The bytes of root's preferences, holding its secret, and of the user's own, as the racing and
    // swapping users' tests put them in their places: saved in the test's folder, then read.
    std::string RootsSeed() const
    {
        return Seed("roots-seed.bin", [](DefaultsStore& seed) { seed.SetString("RootSecret", "RootSecret of root's own"); });
    }
    std::string OwnSeed() const
    {
        return Seed("own-seed.bin", [](DefaultsStore& seed) { seed.SetInteger("own", 1); });
    }
    std::string Seed(const std::string& name, void (*put)(DefaultsStore&)) const
    {
        DefaultsStore seed(m_Folder + "/" + name);
        put(seed);
        EXPECT_TRUE(seed.Synchronize());
        return FileBytes(m_Folder + "/" + name);
    }
    std::string m_Folder;
    std::string m_Path;
    std::string m_StandardPath;
};

ssize_t FailWithDiskFull(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

ssize_t FailWithIOError(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

// Writes half of what it is given and then dies, as a process killed mid-write does.
ssize_t WriteHalfThenDie(int fd, const void* data, size_t size)
{
    ssize_t written = write(fd, data, size / 2);
    (void)written;
    raise(SIGKILL);
    return -1;
}
}

TEST_F(PlayerPrefsTest, ReadsAreStrictAboutKinds)
{
    PrefsSetFloat("f", 1.5f);
    PrefsSetInt("i", -7);
    PrefsSetString("s", "42");
    EXPECT_EQ(PrefsGetInt("f", 11), 11);
    EXPECT_EQ(PrefsGetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(PrefsGetInt("s", 3), 3);
    EXPECT_EQ(PrefsGetString("i", "d"), "d");
    EXPECT_EQ(PrefsGetInt("i", 0), -7);
    EXPECT_EQ(PrefsGetFloat("f", 0), 1.5f);
    EXPECT_EQ(PrefsGetString("s"), "42");
    EXPECT_EQ(PrefsGetInt("missing", 5), 5);

    // A Boolean number written by other code reads as an integer.
    DefaultsStore::Standard().SetInteger("b", 1, 'c');
    EXPECT_EQ(PrefsGetInt("b", 9), 1);
}

TEST_F(PlayerPrefsTest, AtAndUnderscoreNameTheSameKey)
{
    PrefsSetInt("a@b@c", 3);
    EXPECT_TRUE(PrefsHasKey("a_b_c"));
    EXPECT_EQ(PrefsGetInt("a_b@c"), 3);
    PrefsDeleteKey("a_b_c");
    EXPECT_FALSE(PrefsHasKey("a@b@c"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestartAndDeleteAllClears)
{
    PrefsSetInt("level", 4);
    PrefsSetFloat("volume", 0.25f);
    PrefsSetString("name", "h\xC3\xA9llo");
    PrefsFlush();
    DefaultsStore::SetStandardPath(m_Path); // a fresh store over the same file, as after a restart
    EXPECT_EQ(PrefsGetInt("level"), 4);
    EXPECT_EQ(PrefsGetFloat("volume"), 0.25f);
    EXPECT_EQ(PrefsGetString("name"), "h\xC3\xA9llo");

    PrefsDeleteAll();
    EXPECT_FALSE(PrefsHasKey("level"));
    EXPECT_FALSE(PrefsHasKey("name"));
}

TEST_F(PlayerPrefsTest, WriteKilledMidWayKeepsThePreviousFileAndLeavesNoTemporary)
{
    PrefsSetInt("kept", 1);
    ASSERT_TRUE(PrefsFlush());
    const std::string before = FileBytes(m_Path);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        DefaultsStore::SetWriteFunction(&WriteHalfThenDie);
        PrefsSetString("lost", std::string(1000, 'x'));
        PrefsFlush();
        _exit(0); // not reached: the write kills the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The half-written bytes went to the child's temporary file, never into the file itself.
    const std::string folder = m_Folder + "/app";
    const std::vector<std::string> left = NamesStartingWith(folder, "prefs.bin.quarn-save." + std::to_string(child) + ".");
    ASSERT_EQ(left.size(), 1u) << "the child's temporary";
    const std::string temporary = folder + "/" + left[0];
    EXPECT_EQ(FileBytes(m_Path), before);

    // A temporary of a live process (pid 1 always is) is not this store's to remove.
    const std::string live = m_Path + ".quarn-save.1.0";
    std::ofstream(live) << "QDF1 being written";
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_EQ(PrefsGetInt("kept"), 1);
    EXPECT_FALSE(PrefsHasKey("lost"));
    EXPECT_NE(access(temporary.c_str(), F_OK), 0);
    EXPECT_EQ(access(live.c_str(), F_OK), 0);
}

TEST_F(PlayerPrefsTest, DamagedFilesAreSetAsideWithoutReplacingEarlierCopies)
{
    const std::string damaged[] = {"QDF1\x7F\x00\x00\x00first", "QDF1\x7F\x00\x00\x00second"};
    for (const std::string& bytes : damaged)
    {
        PrefsSetInt("x", 1);
        ASSERT_TRUE(PrefsFlush());
        std::ofstream(m_Path, std::ios::binary) << bytes;
        DefaultsStore::SetStandardPath(m_Path);
        EXPECT_FALSE(PrefsHasKey("x"));
        EXPECT_TRUE(Warned(m_Path, "damaged"));
    }
    EXPECT_EQ(FileBytes(m_Path + ".corrupt"), damaged[0]);
    EXPECT_EQ(FileBytes(m_Path + ".corrupt.1"), damaged[1]);
}

// Whatever stands where the file should, other than a file of the bound at most, is damage of the
// file: it is set aside as it is, the store starts empty and the next save writes a file there. Where
// it cannot be set aside, it is kept and never saved over.
TEST_F(PlayerPrefsTest, AnythingButAFileWithinTheBoundIsSetAsideAsDamage)
{
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& path)> arrange;
        const char* told;
        mode_t kind; // of what was set aside
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }, "is a folder, not a file", S_IFDIR},
        {"a named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }, "is a named pipe, not a file",
         S_IFIFO},
        {"a link to a device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; },
         "is a device, not a file", S_IFLNK},
        {"a sparse file of 8 GiB",
         [](const std::string& path) { return std::ofstream(path).good() && truncate(path.c_str(), off_t(8) << 30) == 0; },
         "holds 8589934592 bytes, more than the 67108864 it may hold", S_IFREG},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = m_Folder + "/" + std::to_string(&c - cases);
        const std::string path = folder + "/prefs.bin";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(c.arrange(path));
        g_Warnings.clear();
        DefaultsStore::SetStandardPath(path);
        EXPECT_FALSE(PrefsHasKey("score"));
        ASSERT_EQ(g_Warnings.size(), 1u);
        EXPECT_EQ(g_Warnings[0], "Player preferences file '" + path + "' " + c.told + "; moved to '" + path +
                                     ".corrupt' and starting empty.");
        struct stat aside;
        ASSERT_EQ(lstat((path + ".corrupt").c_str(), &aside), 0);
        EXPECT_EQ(aside.st_mode & S_IFMT, c.kind) << "set aside as it was";
        PrefsSetInt("score", 10);
        EXPECT_TRUE(PrefsFlush());
        DefaultsStore::SetStandardPath(path);
        EXPECT_EQ(PrefsGetInt("score"), 10);
    }

    // A pipe in a folder nothing may be moved in: told, kept and not saved over.
    const std::string folder = m_Folder + "/kept";
    const std::string path = folder + "/prefs.bin";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    FolderLock locked(folder);
    if (!locked.Locked())
        GTEST_SKIP() << "a folder cannot be made read-only here";
    g_Warnings.clear();
    DefaultsStore::SetStandardPath(path);
    PrefsSetInt("score", 10);
    const bool saved = PrefsFlush();
    ASSERT_TRUE(locked.Unlock());
    EXPECT_FALSE(saved);
    ASSERT_FALSE(g_Warnings.empty());
    EXPECT_EQ(g_Warnings[0].rfind("Player preferences file '" + path + "' is a named pipe, not a file, and it could not be moved aside: ", 0),
              0u)
        << g_Warnings[0];
    EXPECT_NE(g_Warnings[0].find("; it is kept as it is and not saved over."), std::string::npos) << g_Warnings[0];
    struct stat kept;
    ASSERT_EQ(lstat(path.c_str(), &kept), 0);
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
}

// A save that would make a file the next read refuses is not made: the file keeps what it had.
TEST_F(PlayerPrefsTest, ASaveOverTheBoundIsRefusedAndTheFileKept)
{
    PrefsSetInt("kept", 1);
    ASSERT_TRUE(PrefsFlush());
    const std::string before = FileBytes(m_Path);
    PrefsSetString("huge", std::string(64 << 20, 'x'));
    EXPECT_FALSE(PrefsFlush());
    EXPECT_TRUE(Warned(m_Path, "more than the 67108864 a preferences file may hold")) << ::testing::PrintToString(g_Warnings);
    EXPECT_EQ(FileBytes(m_Path), before);
    PrefsDeleteKey("huge");
    EXPECT_TRUE(PrefsFlush());
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_EQ(PrefsGetInt("kept"), 1);
}

TEST_F(PlayerPrefsTest, FailedWritesAreReportedAndReachTheCaller)
{
    struct Case
    {
        const char* name;
        // false: cannot be arranged here; a lock it takes is put back after the case
        std::function<bool(const std::string& path, std::optional<FolderLock>& lock)> spoil;
        std::vector<const char*> reasons; // one of them is given
    };
    const Case cases[] = {
        {"the parent is a file",
         [](const std::string& path, std::optional<FolderLock>&) {
             std::string parent = path.substr(0, path.rfind('/'));
             return rmdir(parent.c_str()) == 0 && std::ofstream(parent).good();
         },
         {"Not a directory"}},
        {"the file is immutable",
         [](const std::string& path, std::optional<FolderLock>& lock) {
             std::ofstream(path, std::ios::binary) << std::string("QDF1\0\0\0\0", 8);
             // Without the right to set the flag, a folder without write permission does the same,
             // unless permissions do not apply to this user.
             lock.emplace(path);
             if (!lock->Locked())
                 lock.emplace(path.substr(0, path.rfind('/')));
             return lock->Locked();
         },
         {"Operation not permitted", "Permission denied"}},
        {"the disk is full",
         [](const std::string&, std::optional<FolderLock>&) {
             DefaultsStore::SetWriteFunction(&FailWithDiskFull);
             return true;
         },
         {"No space left on device"}},
        // A home that cannot be written: the folder that could not be made is named with mkdir's
        // reason, not the open's "No such file or directory" that follows from it. Last: it locks the
        // folder every case lives in.
        {"the folder cannot be made",
         [](const std::string& path, std::optional<FolderLock>& lock) {
             const std::string parent = path.substr(0, path.rfind('/'));
             const std::string home = parent.substr(0, parent.rfind('/'));
             if (rmdir(parent.c_str()) != 0)
                 return false;
             lock.emplace(home);
             return lock->Locked();
         },
         {"could not be created (Operation not permitted)", "could not be created (Permission denied)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = m_Folder + "/" + std::to_string(&c - cases);
        const std::string path = folder + "/prefs.bin";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        std::optional<FolderLock> lock;
        if (!c.spoil(path, lock))
        {
            ADD_FAILURE() << "could not arrange the case";
            continue;
        }
        const std::string before = FileBytes(path);
        g_Warnings.clear();
        DefaultsStore::SetStandardPath(path);
        PrefsSetInt("score", 10);
        EXPECT_FALSE(PrefsFlush());
        // The same failure again is told once, not at every flush.
        for (int flush = 0; flush < 2; ++flush)
            EXPECT_FALSE(DefaultsStore::Standard().Synchronize());
        bool reasonGiven = false;
        for (const char* reason : c.reasons)
            reasonGiven = reasonGiven || Warned(path, reason);
        EXPECT_TRUE(reasonGiven) << (g_Warnings.empty() ? std::string("no warning") : g_Warnings.back());
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(g_Warnings.size(), 1u) << ::testing::PrintToString(g_Warnings);

        DefaultsStore::SetWriteFunction(nullptr);
        if (lock.has_value())
            EXPECT_TRUE(lock->Unlock());
        DefaultsStore::SetStandardPath(m_Folder + "/unused.bin");
    }
}

TEST_F(PlayerPrefsTest, UnreadableFileIsKeptUntilItCanBeRead)
{
    PrefsSetInt("old", 1);
    PrefsSetInt("dropped", 2);
    ASSERT_TRUE(PrefsFlush());
    const std::string before = FileBytes(m_Path);

    DefaultsStore::SetReadFunction(&FailWithIOError);
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_FALSE(DefaultsStore::Standard().Load());
    EXPECT_TRUE(Warned(m_Path, "Input/output error"));
    PrefsSetInt("new", 3);
    PrefsDeleteKey("dropped");
    EXPECT_FALSE(PrefsFlush());
    EXPECT_EQ(FileBytes(m_Path), before);

    // Once the file reads again, what was set meanwhile is laid over it and nothing else is lost.
    DefaultsStore::SetReadFunction(nullptr);
    EXPECT_TRUE(PrefsFlush());
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_EQ(PrefsGetInt("old"), 1);
    EXPECT_EQ(PrefsGetInt("new"), 3);
    EXPECT_FALSE(PrefsHasKey("dropped"));
}

TEST_F(PlayerPrefsTest, StoredEmptyTextIsStillStored)
{
    EXPECT_EQ(PrefsGetString("name", "fallback"), "fallback");
    EXPECT_FALSE(PrefsHasKey("name"));
    EXPECT_TRUE(PrefsSetString("name", ""));
    EXPECT_EQ(PrefsGetString("name", "fallback"), "");
    EXPECT_TRUE(PrefsHasKey("name"));
    PrefsDeleteKey("name");
    EXPECT_EQ(PrefsGetString("name", "fallback"), "fallback");
}

TEST(TestHome, TestsRunWithAHomeOfTheirOwn)
{
    const std::string home = std::getenv("HOME");
    EXPECT_NE(home.find("/quarn-test-"), std::string::npos) << home;
    // And a temporary folder of their own beside it.
    const char* temporary = std::getenv("TMPDIR");
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(std::string(temporary), OwnFileFolder(home) + "/tmp");
    // The GL driver's shader cache as well, which the driver would otherwise put under the home the user
    // database names.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "MESA_SHADER_CACHE_DIR"})
    {
        ASSERT_NE(std::getenv(variable), nullptr) << variable;
        EXPECT_EQ(std::string(std::getenv(variable)).rfind(home + "/", 0), 0u) << variable;
    }
    // The engine's own folders follow: the preferences file, the application and caches folders.
    const struct
    {
        const char* variable;
        std::string path;
    } folders[] = {{"QUARN_PREFS_PATH", DefaultsStore::StandardPath()},
                   {"QUARN_DATA_PATH", ApplicationDataFolder()},
                   {"QUARN_CACHES_PATH", CachesDirectory()}};
    for (const auto& folder : folders)
    {
        if (std::getenv(folder.variable) == nullptr)
        {
            EXPECT_EQ(folder.path.rfind(home + "/", 0), 0u) << folder.path;
        }
    }
}

TEST(DefaultsStoreValue, StoredNumbersBecomeIntegersWithoutOverflow)
{
    const struct
    {
        double stored;
        int32_t read;
    } cases[] = {
        {-7.3e288, INT32_MIN},  {7.3e288, INT32_MAX},      {std::nan(""), 0},         {HUGE_VAL, INT32_MAX},
        {-HUGE_VAL, INT32_MIN}, {2147483647.9, INT32_MAX}, {-2147483648.9, INT32_MIN}, {-2.9, -2},
        {2.9, 2},               {-0.0, 0},
    };
    for (const auto& c : cases)
        for (char code : {'d', 'f'})
        {
            DefaultsStore::Value value;
            value.typeCode = code;
            value.real = c.stored;
            EXPECT_EQ(value.IntValue(), c.read) << c.stored << " as '" << code << "'";
        }
    // Integer codes keep their low 32 bits.
    DefaultsStore::Value wide;
    wide.typeCode = 'q';
    wide.integer = 0x100000005LL;
    EXPECT_EQ(wide.IntValue(), 5);
}

TEST_F(PlayerPrefsTest, TwoStoresOnOneFileKeepEachOthersValues)
{
    {
        DefaultsStore first(m_Path);
        DefaultsStore second(m_Path);
        first.SetInteger("shared", 1);
        first.SetInteger("first", 1);
        second.SetInteger("second", 2);
        ASSERT_TRUE(first.Synchronize());
        ASSERT_TRUE(second.Synchronize()) << "read before the first saved, it still keeps what the first saved";

        // A removal reaches the file; the other store, saving later, does not bring the key back, and a
        // value it set wins over the one saved before.
        first.Remove("shared");
        first.SetInteger("first", 10);
        ASSERT_TRUE(first.Synchronize());
        second.SetInteger("first", 20);
        ASSERT_TRUE(second.Synchronize());
        DefaultsStore::Value value;
        EXPECT_TRUE(second.Get("second", value));
        EXPECT_FALSE(second.Has("shared")) << "a save takes in what the file holds";
    }
    DefaultsStore reader(m_Path);
    DefaultsStore::Value value;
    ASSERT_TRUE(reader.Get("first", value));
    EXPECT_EQ(value.IntValue(), 20);
    ASSERT_TRUE(reader.Get("second", value));
    EXPECT_EQ(value.IntValue(), 2);
    EXPECT_FALSE(reader.Has("shared"));
}

TEST_F(PlayerPrefsTest, TwoPlayersSavingAtOnceLoseNothing)
{
    // Two stores on two threads stand for two players: each has the file open on its own, so the lock
    // keeps them apart as it keeps processes apart.
    constexpr int kPlayers = 2;
    constexpr int kSaves = 25;
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> players;
    for (int player = 0; player < kPlayers; ++player)
        players.emplace_back([&, player] {
            // Each save of each player starts from the file as its store read it at its start.
            DefaultsStore store(m_Path);
            store.Load();
            ready.fetch_add(1);
            while (ready.load() < kPlayers)
                std::this_thread::yield();
            for (int i = 0; i < kSaves; ++i)
            {
                store.SetInteger("player" + std::to_string(player) + "." + std::to_string(i), i);
                if (!store.Synchronize())
                    failures.fetch_add(1);
            }
        });
    for (std::thread& player : players)
        player.join();
    EXPECT_EQ(failures.load(), 0);
    DefaultsStore reader(m_Path);
    EXPECT_EQ(reader.Keys().size(), size_t(kPlayers * kSaves));
}

// A preferences file that is a symbolic link stays one: a save goes to the file it leads to (or, for a
// link to nothing, to the path it names), and no temporary is left beside either.
TEST_F(PlayerPrefsTest, ASaveThroughALinkReachesItsTargetAndTheLinkStays)
{
    struct Case
    {
        const char* name;
        bool targetExists;
    };
    const Case cases[] = {{"a link to a file", true}, {"a link to nothing", false}};
    const mode_t umaskNow = umask(022);
    umask(umaskNow);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = m_Folder + "/" + std::to_string(&c - cases);
        const std::string path = folder + "/app/prefs.bin";
        const std::string target = folder + "/kept/prefs-target.bin";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((folder + "/app").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((folder + "/kept").c_str(), 0755), 0);
        if (c.targetExists)
        {
            DefaultsStore first(target);
            first.SetInteger("old", 1);
            ASSERT_TRUE(first.Synchronize());
            ASSERT_EQ(chmod(target.c_str(), 0600), 0);
            // Made again only if the save through the link locks beside the target.
            ASSERT_EQ(unlink((target + ".lock").c_str()), 0);
        }
        ASSERT_EQ(symlink("../kept/prefs-target.bin", path.c_str()), 0);
        {
            DefaultsStore store(path);
            DefaultsStore::Value value;
            EXPECT_EQ(store.Get("old", value), c.targetExists) << "read through the link";
            store.SetInteger("new", 2);
            ASSERT_TRUE(store.Synchronize());
        }
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
        DefaultsStore reader(target);
        DefaultsStore::Value value;
        ASSERT_TRUE(reader.Get("new", value)) << "the target has the save";
        EXPECT_EQ(value.IntValue(), 2);
        EXPECT_EQ(reader.Has("old"), c.targetExists);
        struct stat saved;
        ASSERT_EQ(stat(target.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 0777, c.targetExists ? 0600u : 0644u & ~umaskNow) << "a file replaced keeps its mode";
        // The lock is the target's, and no temporary is left beside either.
        EXPECT_EQ(NamesStartingWith(folder + "/app", ""), std::vector<std::string>{"prefs.bin"});
        EXPECT_EQ(NamesStartingWith(folder + "/kept", ""), (std::vector<std::string>{"prefs-target.bin", "prefs-target.bin.lock"}));
    }
    EXPECT_TRUE(g_Warnings.empty()) << g_Warnings.front();
}

// The lock file is never followed: a link there would make the file it names. What stands there, or a
// lock file that can be opened neither for writing nor for reading, is told once and left as it is,
// and the store saves under the lock of its folder in its place, or, where the folder cannot be opened
// to lock it either, without a lock.
TEST_F(PlayerPrefsTest, ALockFileThatCannotServeIsToldOnceAndTheSaveGoesOn)
{
    struct Case
    {
        const char* name;
        std::function<bool(const std::string& lock, const std::string& target)> arrange;
        const char* told;
        mode_t kind;
        mode_t folderMode = 0755; // 0300: a folder that cannot be opened to lock it
    };
    const Case cases[] = {
        {"a link to nothing", [](const std::string& lock, const std::string& target) { return symlink(target.c_str(), lock.c_str()) == 0; },
         "is a symbolic link, not a file", S_IFLNK},
        {"a named pipe", [](const std::string& lock, const std::string&) { return mkfifo(lock.c_str(), 0644) == 0; },
         "is a named pipe, not a file", S_IFIFO},
        {"a folder", [](const std::string& lock, const std::string&) { return mkdir(lock.c_str(), 0755) == 0; }, "is a folder, not a file",
         S_IFDIR},
        {"a file that cannot be opened",
         [](const std::string& lock, const std::string&) {
             std::ofstream(lock).put('\n');
             return chmod(lock.c_str(), 0) == 0;
         },
         "cannot be opened (Permission denied)", S_IFREG},
        {"a link in a folder that cannot be read",
         [](const std::string& lock, const std::string& target) { return symlink(target.c_str(), lock.c_str()) == 0; },
         "is a symbolic link, not a file", S_IFLNK, 0300},
    };
    // As a user who is not root meets the file that cannot be opened.
    WithoutReadOverride lowered;
    if (geteuid() == 0 && !lowered.Lowered())
        GTEST_SKIP() << "a root test thread cannot lower its power to open any file here";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = m_Folder + "/" + std::to_string(&c - cases);
        const std::string path = folder + "/prefs.bin";
        const std::string lock = path + ".lock";
        const std::string target = folder + "/made-through-the-link";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(c.arrange(lock, target));
        const FolderReopenedAtEnd reopened(folder);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        g_Warnings.clear();
        {
            DefaultsStore store(path);
            store.SetInteger("score", 1);
            EXPECT_TRUE(store.Synchronize());
            store.SetInteger("score", 2);
            EXPECT_TRUE(store.Synchronize());
        }
        ASSERT_EQ(g_Warnings.size(), 1u) << "told once";
        EXPECT_EQ(g_Warnings[0], "Player preferences lock file '" + lock + "' " + c.told +
                                     (c.folderMode == 0755 ? "; it is left as it is, and preferences are saved under the lock of its folder '" +
                                                                 folder + "' in its place until it is removed."
                                                           : ", and its folder '" + folder +
                                                                 "', whose lock would stand in for it, cannot be opened (Permission "
                                                                 "denied); the lock file is left as it is, and preferences are saved "
                                                                 "without a lock until it is removed or the folder is made readable to "
                                                                 "this user."));
        EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link's target is not made";
        struct stat info;
        ASSERT_EQ(lstat(lock.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
        DefaultsStore reader(path);
        DefaultsStore::Value value;
        ASSERT_TRUE(reader.Get("score", value));
        EXPECT_EQ(value.IntValue(), 2);
    }
}

namespace
{
// Holds a save between its read of the file and its rename, so that players who do not take turns
// overlap.
ssize_t WriteSlowly(int fd, const void* data, size_t size)
{
    usleep(20 * 1000);
    return write(fd, data, size);
}

// Players, each a process of its own, each with a store over its path: once all have read the file,
// each sets a key of its own ("player<i>" = value) and saves at once, slowly. With lowered, each meets
// the files as a user who is not root would; player i < users.size() runs as users[i]. Whether each
// player's save was answered as saved.
std::vector<bool> PrefsPlayersSaveTogether(const std::vector<std::string>& paths, int value, StorePlayersLowered lowered,
                                           const std::vector<StorePlayerUser>& users = {})
{
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0)
        return {};
    std::vector<pid_t> players;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            close(ready[0]);
            close(go[1]);
            if (i < users.size() && !BecomeStorePlayerUser(users[i]))
                _exit(1);
            // The players take turns: each waits out the others' saves, however slow the disk.
            const StoreLockWait busyDisk(kStoreLockWaitOnABusyDisk, kStoreLockWaitOnABusyDisk);
            std::optional<WithoutReadOverride> power;
            if (StorePlayerLowered(lowered, i))
                power.emplace();
            DefaultsStore store(paths[i]);
            store.Load();
            const char made = 'r';
            bool told = write(ready[1], &made, 1) == 1;
            char byte = 0;
            // The parent closing its end lets all go at once.
            while (read(go[0], &byte, 1) < 0 && errno == EINTR)
            {
            }
            DefaultsStore::SetWriteFunction(&WriteSlowly);
            store.SetInteger("player" + std::to_string(i), value);
            _exit(told && store.Synchronize() ? 0 : 1);
        }
        if (child > 0)
            players.push_back(child);
    }
    close(ready[1]);
    close(go[0]);
    size_t made = 0;
    char byte = 0;
    while (made < players.size())
    {
        const ssize_t n = read(ready[0], &byte, 1);
        if (n == 1)
            ++made;
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(ready[0]);
    close(go[1]);
    std::vector<bool> saved;
    for (pid_t player : players)
    {
        int status = 0;
        saved.push_back(waitpid(player, &status, 0) == player && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    saved.resize(paths.size(), false);
    return saved;
}
} // namespace

// Two players, each given a link of its own (in a folder of its own) to one file, or one the link and
// the other the file, each read the file before either saves and then set a key of its own at once:
// they take turns through the lock beside the file that is written, and the file keeps both keys and
// what it held.
TEST_F(PlayerPrefsTest, PlayersGivenLinksOfTheirOwnToOneFileKeepEachOthersKeys)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> paths; // of the players, in the round's folder
    };
    const Case cases[] = {{"two links", {"a/prefs.bin", "b/prefs.bin"}}, {"a link and the file", {"a/prefs.bin", "kept/prefs.bin"}}};
    constexpr int kRounds = 15;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int roundsLosing = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string folder = m_Folder + "/" + std::to_string(&c - cases) + "." + std::to_string(round);
            const std::string target = folder + "/kept/prefs.bin";
            for (const char* name : {"", "/kept", "/a", "/b"})
                ASSERT_EQ(mkdir((folder + name).c_str(), 0755), 0);
            {
                DefaultsStore seed(target);
                seed.SetInteger("first", 1);
                ASSERT_TRUE(seed.Synchronize());
            }
            std::vector<std::string> links;
            for (const std::string& path : c.paths)
                links.push_back(folder + "/" + path);
            for (const std::string& link : {folder + "/a/prefs.bin", folder + "/b/prefs.bin"})
                ASSERT_EQ(symlink("../kept/prefs.bin", link.c_str()), 0);

            EXPECT_EQ(PrefsPlayersSaveTogether(links, 1, StorePlayersLowered::kNone), std::vector<bool>(links.size(), true)) << "each player's save succeeded";
            DefaultsStore reader(target);
            const bool lost = !reader.Has("first") || !reader.Has("player0") || !reader.Has("player1");
            roundsLosing += lost ? 1 : 0;
            for (const std::string& link : {folder + "/a/prefs.bin", folder + "/b/prefs.bin"})
            {
                struct stat info;
                ASSERT_EQ(lstat(link.c_str(), &info), 0);
                EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
            }
        }
        EXPECT_EQ(roundsLosing, 0) << "rounds in which the file lost a key a player saved";
    }
}

// Players of two users share one store, in a folder of one's that the other may write in but not read
// (mode 0733), the other making its files under a umask of 077. The lock file that the other's first
// save makes is readable to every user all the same, so that the folder's owner locks it too, not the
// folder, which the other cannot lock. A lock file of 0600 left there before (the folder owner's or the
// other user's), which splits the two users' players into two that exclude nothing, is opened to every
// user by its owner's first save; root's, which a run as root (saving there as the folder's owner) leaves
// as it is, once the folder's owner removes it. From then on every save answered as saved is in the file.
TEST_F(PlayerPrefsTest, PlayersOfAUserWhoCannotReadTheFolderKeepEverySave)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root starts players of other users";
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    constexpr int kRounds = 3;
    constexpr size_t kPlayers = 6;
    const std::vector<StorePlayerUser> users = StoreUsersInTurn(kPlayers);
    auto save = [](const std::string& folder, const std::string& key) {
        DefaultsStore store(folder + "/prefs.bin");
        store.SetInteger(key, 1);
        return store.Synchronize() ? 0 : 1;
    };
    auto saveAs = [&save](const StorePlayerUser& user, const std::string& folder, const std::string& key) {
        return RunAsStorePlayerUser(user, folder, [&] { return save(folder, key); });
    };
    const std::vector<StoreLeftLockFile>& locks = StoreLeftLockFiles();
    for (size_t kind = 0; kind < locks.size(); ++kind)
    {
        const StoreLeftLockFile& lock = locks[kind];
        SCOPED_TRACE(lock.name);
        int roundsLosing = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string folder = m_Folder + "/shared." + std::to_string(kind) + "." + std::to_string(round);
            const std::string path = folder + "/prefs.bin";
            ASSERT_TRUE(MakeStoreOtherUsersFolder(folder, 0733));
            const std::string unreachable = StoreUsersCannotReach(users, {folder}, false);
            if (!unreachable.empty())
                GTEST_SKIP() << unreachable;
            // The folder's owner makes the file; the lock file's owner saves first after.
            ASSERT_EQ(saveAs(kStoreOtherPlayerUser, folder, "first"), 0);
            ASSERT_EQ(unlink((path + ".lock").c_str()), 0);
            const StorePlayerUser& first = lock.owner != nullptr ? *lock.owner : kStorePrivateUser;
            if (lock.owner != nullptr)
                ASSERT_TRUE(PutStoreLockFileOf(path + ".lock", first.uid, first.gid, 0600));
            ASSERT_EQ(first.uid == 0 ? save(folder, "second") : saveAs(first, folder, "second"), 0);
            // Where the lock file is root's, the players after start with none: the first makes it, open to all.
            EXPECT_EQ(StoreLeftLockFileAfterItsOwnersSave(first, folder, path + ".lock"), "");

            EXPECT_EQ(PrefsPlayersSaveTogether(std::vector<std::string>(kPlayers, path), 1, StorePlayersLowered::kNone, users),
                      std::vector<bool>(kPlayers, true))
                << "each player's save succeeded";
            DefaultsStore reader(path);
            bool lost = !reader.Has("first") || !reader.Has("second");
            for (size_t i = 0; i < kPlayers; ++i)
                lost = lost || !reader.Has("player" + std::to_string(i));
            roundsLosing += lost ? 1 : 0;
        }
        EXPECT_EQ(roundsLosing, 0) << "rounds in which the file lost a key a player saved";
    }
}

namespace
{
// Runs body as the user in a process of its own (RunAsStorePlayerUser, whose code status gets): the
// warnings its stores told, one a line.
std::string PrefsWarningsAs(const StorePlayerUser& user, const std::string& folder, const std::function<bool()>& body, int& status)
{
    int told[2];
    status = -1;
    if (pipe(told) != 0)
        return std::string();
    status = RunAsStorePlayerUser(user, folder, [&] {
        close(told[0]);
        g_Warnings.clear();
        const bool done = body();
        std::string all;
        for (const std::string& warning : g_Warnings)
            all += warning + "\n";
        const bool sent = write(told[1], all.data(), all.size()) == static_cast<ssize_t>(all.size());
        return done && sent ? 0 : 1;
    });
    close(told[1]);
    const std::string all = ReadStorePipeToEnd(told[0]);
    close(told[0]);
    return all;
}
} // namespace

// A player that holds the lock file but cannot lock its folder (one it may write in but not read) keeps
// out only the players that open the lock file; one that cannot open the lock file stands in with the
// folder's lock, which keeps out only the players that lock the folder; one that holds both keeps out
// those that take either. Beside a lock file that not every user may open and its player cannot change
// (a third user's), in a folder that some may write in but not read, each player that cannot be sure to
// keep the others out tells it once, and saves. The lock file's owner opens a lock file of its own to
// every user, and from its first save on no player tells anything; beside one that every user may open,
// none ever does.
TEST_F(PlayerPrefsTest, APlayerThatCannotBeSureToKeepTheOthersOutSaysSoOnce)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root starts players of other users";
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    // What a player of the folder's owner and one of the user who may write in it but not read it tell.
    enum class Tells
    {
        kNothing,
        kStandsIn,         // cannot open the lock file; the folder's lock stands in for it
        kHoldsOnlyTheFile, // holds the lock file; cannot open the folder
        kHoldsBoth,        // holds the lock file and the folder's lock
        kUnlocked,         // can open neither
    };
    constexpr uid_t kThirdUser = 4242;
    const struct
    {
        const char* name;
        uid_t lockOwner;
        gid_t lockGroup;
        mode_t lockMode;
        Tells owner, writer, ownerAgain;
        mode_t lockModeAfter;
    } cases[] = {
        {"a lock file of the writer's own of 0600", kStorePrivateUser.uid, kStorePrivateUser.gid, 0600, Tells::kStandsIn, Tells::kNothing,
         Tells::kNothing, 0644},
        {"a third user's lock file that the writer's group may read", kThirdUser, kStorePrivateUser.gid, 0640, Tells::kStandsIn,
         Tells::kHoldsOnlyTheFile, Tells::kStandsIn, 0640},
        {"a third user's lock file that the folder owner's group may read", kThirdUser, kStoreOtherGroup, 0640, Tells::kHoldsBoth,
         Tells::kUnlocked, Tells::kHoldsBoth, 0640},
        {"a lock file every user may open", kStorePrivateUser.uid, kStorePrivateUser.gid, 0644, Tells::kNothing, Tells::kNothing,
         Tells::kNothing, 0644},
    };
    auto savesTwice = [](const std::string& path, const std::string& key) {
        return [path, key] {
            DefaultsStore store(path);
            store.SetInteger(key, 1);
            const bool first = store.Synchronize();
            store.SetInteger(key, 2);
            return store.Synchronize() && first;
        };
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = m_Folder + "/" + std::to_string(&c - cases);
        const std::string path = folder + "/prefs.bin";
        const std::string lock = path + ".lock";
        ASSERT_TRUE(MakeStoreOtherUsersFolder(folder, 0733));
        ASSERT_TRUE(PutStoreLockFileOf(lock, c.lockOwner, c.lockGroup, c.lockMode));
        const std::string unreachable = StoreUsersCannotReach({kStoreOtherPlayerUser, kStorePrivateUser}, {folder}, false);
        if (!unreachable.empty())
            GTEST_SKIP() << unreachable;
        const std::string lockFile = "Player preferences lock file '" + lock + "' ";
        const auto told = [&](Tells tells) -> std::string {
            switch (tells)
            {
                case Tells::kNothing: return std::string();
                case Tells::kStandsIn:
                    return lockFile + "cannot be opened (Permission denied); it is left as it is, and preferences are saved under the lock "
                                      "of its folder '" + folder + "' in its place until it is removed.\n" +
                           lockFile + "cannot serve, and the lock of its folder '" + folder +
                           "' that stands in for it keeps out no player of a user who may write in the folder but not read it: such a "
                           "player may save at the same time as this one, and one of the two saves be lost, until every user who may "
                           "write in the folder may read it.\n";
                case Tells::kHoldsOnlyTheFile:
                    return lockFile + "is held, but not every user may open it, and its folder '" + folder +
                           "', whose lock keeps out those who cannot, cannot be opened (Permission denied): a player of a user who "
                           "cannot open the lock file may save at the same time as this one, and one of the two saves be lost, until "
                           "every user may read the lock file or this user the folder.\n";
                case Tells::kHoldsBoth:
                    return lockFile + "is held, and so is the lock of its folder '" + folder +
                           "', but not every user may open the lock file, and a player of a user who cannot, and who may write in the "
                           "folder but not read it, locks neither: such a player may save at the same time as this one, and one of "
                           "the two saves be lost, until every user may read the lock file or every user who may write in the folder "
                           "may read it.\n";
                case Tells::kUnlocked:
                    return lockFile + "cannot be opened (Permission denied), and its folder '" + folder +
                           "', whose lock would stand in for it, cannot be opened (Permission denied); the lock file is left as it "
                           "is, and preferences are saved without a lock until it is removed or the folder is made readable to this "
                           "user.\n";
            }
            return std::string();
        };

        // The folder's owner first, so that the file is one the other user may read.
        int status = -1;
        const std::string owner = PrefsWarningsAs(kStoreOtherPlayerUser, folder, savesTwice(path, "owner"), status);
        EXPECT_EQ(status, 0) << "the folder's owner saved";
        EXPECT_EQ(owner, told(c.owner));
        const std::string writer = PrefsWarningsAs(kStorePrivateUser, folder, savesTwice(path, "writer"), status);
        EXPECT_EQ(status, 0) << "the user who cannot read the folder saved";
        EXPECT_EQ(writer, told(c.writer));
        const std::string ownerAgain = PrefsWarningsAs(kStoreOtherPlayerUser, folder, savesTwice(path, "again"), status);
        EXPECT_EQ(status, 0) << "the folder's owner saved again";
        EXPECT_EQ(ownerAgain, told(c.ownerAgain));
        struct stat info;
        ASSERT_EQ(stat(lock.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.lockModeAfter);
        DefaultsStore reader(path);
        DefaultsStore::Value value;
        for (const char* key : {"owner", "writer", "again"})
            EXPECT_TRUE(reader.Get(key, value) && value.IntValue() == 2) << key;
    }
}

// Where no lock file can be made (the file is a link to a name without room for ".lock"), nothing
// stands at the lock's name: it is told as one that cannot be made, not as one left as it is.
TEST_F(PlayerPrefsTest, ALockFileThatCannotBeMadeIsToldAsSuch)
{
    const std::string target = StorePathOfLength(m_Folder + "/deep", PATH_MAX - 3);
    ASSERT_TRUE(MakeFolders(OwnFileFolder(target)));
    ASSERT_EQ(symlink(target.c_str(), (m_Folder + "/prefs.bin").c_str()), 0);
    {
        DefaultsStore store(m_Folder + "/prefs.bin");
        store.SetInteger("K", 1);
        EXPECT_FALSE(store.Synchronize());
    }
    ASSERT_FALSE(g_Warnings.empty());
    EXPECT_EQ(g_Warnings[0], "Player preferences lock file '" + target + ".lock' cannot be made (File name too long); preferences are "
                             "saved under the lock of its folder '" + OwnFileFolder(target) + "' in its place while none can be made.");
}

// A save killed before its rename leaves its temporary beside the file it writes, the link's target
// when the preferences file is a link. The next start removes those of processes that are gone, beside
// the link and beside its target, and nothing else: another program's files beside the target, named
// as temporaries of another kind, are left as they were.
TEST_F(PlayerPrefsTest, OnlyTheStoresOwnStaleTemporariesAreRemovedBesideTheFileAndItsTarget)
{
    const std::string docs = m_Folder + "/docs";
    const std::string target = docs + "/report.bin";
    ASSERT_EQ(mkdir(docs.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    {
        DefaultsStore kept(target);
        kept.SetInteger("kept", 1);
        ASSERT_TRUE(kept.Synchronize());
    }
    ASSERT_EQ(symlink("../docs/report.bin", m_Path.c_str()), 0);
    const std::string gone = std::to_string(PidOfAProcessThatIsGone());
    const std::vector<std::string> others = {target + ".tmp." + gone, target + ".tmp." + gone + ".1"};
    const std::vector<std::string> ours = {target + ".quarn-save." + gone + ".0", m_Path + ".quarn-save." + gone + ".3"};
    for (const std::string& path : others)
        std::ofstream(path) << "another program's";
    for (const std::string& path : ours)
        std::ofstream(path) << "QDF1 half";

    // Only the holder of the save lock removes them: while another saver holds it, they may be its
    // live save's, whose pid this store cannot see (in another pid namespace, say).
    StoreLockHeldElsewhere saving(target + ".lock");
    ASSERT_TRUE(saving.Held());
    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_EQ(PrefsGetInt("kept"), 1);
    for (const std::string& path : ours)
        EXPECT_EQ(FileBytes(path), "QDF1 half") << path << " stays while the lock is held";
    saving.Release();

    DefaultsStore::SetStandardPath(m_Path);
    EXPECT_EQ(PrefsGetInt("kept"), 1);
    for (const std::string& path : others)
        EXPECT_EQ(FileBytes(path), "another program's") << path << " is left as it was";
    for (const std::string& path : ours)
        EXPECT_NE(access(path.c_str(), F_OK), 0) << path << " is removed";
}

// A save through a link that fails is told with where it failed, the link's target or its folder, not
// only the name the player was given.
TEST_F(PlayerPrefsTest, AFailedSaveThroughALinkNamesWhereTheWriteFailed)
{
    const std::string kept = m_Folder + "/kept";
    const std::string target = kept + "/prefs-target.bin";
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    {
        DefaultsStore first(target);
        first.SetInteger("old", 1);
        ASSERT_TRUE(first.Synchronize());
    }
    const std::string before = FileBytes(target);
    ASSERT_EQ(symlink("../kept/prefs-target.bin", m_Path.c_str()), 0);
    std::optional<FolderLock> keptLocked;
    struct Case
    {
        const char* name;
        std::function<bool()> spoil; // false: cannot be arranged here
        std::function<void()> mend;
        std::string told;            // the warning holds it
    };
    const Case cases[] = {
        {"the disk is full",
         [] {
             DefaultsStore::SetWriteFunction(&FailWithDiskFull);
             return true;
         },
         [] { DefaultsStore::SetWriteFunction(nullptr); },
         "': '" + target + "' could not be written (No space left on device)"},
        {"the target's folder cannot be written",
         [&] {
             keptLocked.emplace(kept);
             return keptLocked->Locked();
         },
         [&] { keptLocked.reset(); },
         "': no file could be made in '" + kept + "' ("},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Warnings.clear();
        DefaultsStore::SetStandardPath(m_Path);
        PrefsSetInt("score", 10);
        if (!c.spoil())
        {
            ADD_FAILURE() << "could not arrange the case";
            continue;
        }
        const bool saved = PrefsFlush();
        const std::string after = FileBytes(target);
        c.mend();
        // The store given up here saves what it holds, now that it can; the next case starts afresh.
        PrefsDeleteKey("score");
        DefaultsStore::SetStandardPath(m_Folder + "/unused.bin");
        EXPECT_FALSE(saved);
        EXPECT_EQ(after, before) << "the target keeps what it held";
        ASSERT_EQ(g_Warnings.size(), 1u);
        EXPECT_EQ(g_Warnings[0].rfind("Player preferences could not be saved to '" + m_Path + c.told, 0), 0u) << g_Warnings[0];
    }
}

namespace
{
// Another player's save, put in place while this store reads the damaged file it replaces.
std::string g_SavedMeanwhilePath;
std::string g_SavedMeanwhileBytes;
ssize_t ReadWhileAnotherPlayerSaves(int fd, void* data, size_t size)
{
    const ssize_t read = ::read(fd, data, size);
    if (!g_SavedMeanwhilePath.empty())
    {
        WriteOwnFile(g_SavedMeanwhilePath, g_SavedMeanwhileBytes);
        g_SavedMeanwhilePath.clear();
    }
    return read;
}
} // namespace

// A damaged file found at the first read is looked at again under the save lock before it is set
// aside: what another player saved meanwhile is its file, not damage.
TEST_F(PlayerPrefsTest, AFileSavedWhileADamagedOneIsReadIsNotSetAside)
{
    {
        DefaultsStore other(m_Folder + "/theirs.bin");
        other.SetInteger("theirs", 7);
        ASSERT_TRUE(other.Synchronize());
    }
    g_SavedMeanwhileBytes = FileBytes(m_Folder + "/theirs.bin");
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    std::ofstream(m_Path, std::ios::binary) << "QDF1 damaged";
    g_SavedMeanwhilePath = m_Path;
    DefaultsStore::SetReadFunction(&ReadWhileAnotherPlayerSaves);
    DefaultsStore store(m_Path);
    DefaultsStore::Value value;
    ASSERT_TRUE(store.Get("theirs", value));
    EXPECT_EQ(value.IntValue(), 7);
    struct stat info;
    EXPECT_NE(lstat((m_Path + ".corrupt").c_str(), &info), 0) << "the other player's save was set aside as damage";
    EXPECT_EQ(FileBytes(m_Path), g_SavedMeanwhileBytes);
    EXPECT_TRUE(g_Warnings.empty());
}

// A save whose changes are all what the file holds writes and makes nothing: the file stays the one
// there. What the file holds is looked at when the save is made, not when the key was set; and a save
// with one real change is made whole, every change of it laid over the file as it is under the lock,
// also over what another player saved just after that look.
TEST_F(PlayerPrefsTest, ASaveOfWhatTheFileHoldsWritesNothingAndARealChangeSavesEveryChange)
{
    {
        DefaultsStore first(m_Path);
        first.SetInteger("profile", 2);
        first.SetString("name", "ann");
        ASSERT_TRUE(first.Synchronize());
    }
    struct stat before{};
    ASSERT_EQ(stat(m_Path.c_str(), &before), 0);
    {
        DefaultsStore store(m_Path);
        store.SetInteger("profile", 2);
        store.Remove("never");
        EXPECT_TRUE(store.Synchronize());
        EXPECT_TRUE(store.SynchronizeAtEnd());
    }
    struct stat after{};
    ASSERT_EQ(stat(m_Path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    {
        const std::string elsewhere = m_Folder + "/not-made/prefs.bin";
        DefaultsStore store(elsewhere);
        store.Remove("never");
        EXPECT_TRUE(store.Synchronize());
        EXPECT_NE(access(OwnFileFolder(elsewhere).c_str(), F_OK), 0) << "a folder was made for nothing to save";
    }

    const auto profileSaved = [&] {
        DefaultsStore reader(m_Path);
        DefaultsStore::Value value;
        return reader.Get("profile", value) ? value.IntValue() : -1;
    };
    {
        DefaultsStore store(m_Path);
        store.SetInteger("profile", 2);
        DefaultsStore other(m_Path);
        other.SetInteger("profile", 3);
        ASSERT_TRUE(other.Synchronize());
        EXPECT_TRUE(store.Synchronize());
    }
    EXPECT_EQ(profileSaved(), 2) << "a key set to what the file held when it was set went unsaved";

    {
        DefaultsStore theirs(m_Folder + "/theirs.bin");
        theirs.SetInteger("profile", 4);
        theirs.SetString("name", "ann");
        ASSERT_TRUE(theirs.Synchronize());
    }
    {
        DefaultsStore store(m_Path);
        store.SetInteger("profile", 2);
        store.SetInteger("level", 5);
        g_SavedMeanwhileBytes = FileBytes(m_Folder + "/theirs.bin");
        g_SavedMeanwhilePath = m_Path;
        DefaultsStore::SetReadFunction(&ReadWhileAnotherPlayerSaves);
        EXPECT_TRUE(store.Synchronize());
        DefaultsStore::SetReadFunction(nullptr);
        EXPECT_TRUE(g_SavedMeanwhilePath.empty()) << "the store did not read the file before its save";
    }
    EXPECT_EQ(profileSaved(), 2) << "a change that matched at the first look was left out of the save";
    EXPECT_TRUE(g_Warnings.empty());
}

// A preferences file named as long as a folder entry may be is saved, and read back by the next store.
TEST_F(PlayerPrefsTest, PreferencesFilesWithTheLongestNamesAreSaved)
{
    for (const size_t length : {size_t(240), size_t(250), size_t(255)})
    {
        SCOPED_TRACE(length);
        const std::string path = m_Folder + "/" + std::string(length, 'p');
        {
            DefaultsStore store(path);
            store.SetInteger("length", static_cast<int64_t>(length));
            EXPECT_TRUE(store.Synchronize());
        }
        DefaultsStore reader(path);
        DefaultsStore::Value value;
        ASSERT_TRUE(reader.Get("length", value));
        EXPECT_EQ(value.IntValue(), static_cast<int64_t>(length));
        // Each has a lock of its own that its savers share, also where "<name>.lock" would be too long.
        const OwnFileSaveLock saving(path);
        ASSERT_TRUE(saving.Held()) << saving.LockPath() << " " << saving.Problem();
        EXPECT_FALSE(OwnFileSaveLock(path, OwnFileLockWait::kTryOnce).Held());
        EXPECT_TRUE(OwnFileSaveLock(m_Folder + "/" + std::string(length - 1, 'p') + "q", OwnFileLockWait::kTryOnce).Held());
    }
    EXPECT_TRUE(g_Warnings.empty()) << g_Warnings.front();
}

// A run as root saves over the user's 0600 preferences and leaves them the user's: the user's next run
// reads what root saved, and saves.
TEST_F(PlayerPrefsTest, ARunAsRootLeavesTheUsersPreferencesTheUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root saves over another user's file";
    const std::string folder = m_Folder + "/user";
    const std::string path = folder + "/prefs.bin";
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    {
        DefaultsStore user(path);
        user.SetInteger("user", 1);
        ASSERT_TRUE(user.Synchronize());
    }
    ASSERT_EQ(unlink((path + ".lock").c_str()), 0);
    for (const std::string& made : {folder, path})
        ASSERT_EQ(chown(made.c_str(), kStoreOtherUser, kStoreOtherGroup), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    // A run as root saves in the user's folder as the user, who must reach it.
    const std::string unreachable = StoreUsersCannotReach({kStoreOtherPlayerUser}, {folder}, false);
    if (!unreachable.empty())
        GTEST_SKIP() << unreachable;
    {
        DefaultsStore root(path);
        root.SetInteger("root", 2);
        ASSERT_TRUE(root.Synchronize());
    }
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kStoreOtherUser);
    EXPECT_EQ(info.st_gid, kStoreOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const int status = RunAsStoreOtherUser(folder, [&] {
        DefaultsStore user(path);
        DefaultsStore::Value root;
        DefaultsStore::Value own;
        if (!user.Get("root", root) || root.IntValue() != 2 || !user.Get("user", own) || own.IntValue() != 1)
            return 4;
        user.SetInteger("again", 3);
        return user.Synchronize() ? 0 : 5;
    });
    ASSERT_NE(status, -1);
    ASSERT_NE(status, kStoreOtherUserCannotBecome) << "could not become the user";
    EXPECT_NE(status, 4) << "the user's run could not read what root saved";
    EXPECT_EQ(status, 0);
    DefaultsStore reader(path);
    DefaultsStore::Value value;
    EXPECT_TRUE(reader.Get("again", value)) << "the user's run saved";
}

// Root's run saves preferences in a sticky folder every user may write in as the stand-in, whose file
// they then are. Another user's run there reads them, but may not replace another user's file in a
// sticky folder: its save is told once, naming whose file it is and why it cannot be replaced, and its
// values stay with the run.
TEST_F(PlayerPrefsTest, ASaveThatAnotherUsersFileInAStickyFolderBlocksSaysWhoseFileItIs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root makes another user's preferences in a sticky folder here";
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    const std::string shared = m_Folder + "/shared", path = shared + "/prefs.bin";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    if (const std::string unreachable = StoreUsersCannotReach({kStorePrivateUser}, {shared}, false); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    {
        DefaultsStore root(path);
        root.SetInteger("root", 1);
        ASSERT_TRUE(root.Synchronize());
    }
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    ASSERT_EQ(info.st_uid, kStoreOtherUser) << "made by the stand-in";
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const int status = RunAsStorePlayerUser(kStorePrivateUser, shared, [&] {
        close(told[0]);
        DefaultsStore user(path);
        DefaultsStore::Value value;
        if (!user.Get("root", value) || value.IntValue() != 1)
            return 4;
        user.SetInteger("user", 2);
        if (user.Synchronize() || user.Synchronize() || !user.Get("user", value) || value.IntValue() != 2)
            return 5;
        std::string lines;
        for (const std::string& warning : g_Warnings)
            lines += warning + "\n";
        return write(told[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size()) ? 0 : 6;
    });
    close(told[1]);
    const std::string lines = ReadStorePipeToEnd(told[0]);
    close(told[0]);
    ASSERT_NE(status, kStoreOtherUserCannotBecome) << "could not become the user";
    EXPECT_NE(status, 4) << "the user's run could not read what root saved";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines, "Player preferences could not be saved to '" + path + "': the new file could not be renamed to '" + path +
                         "' (Operation not permitted): it is uid " + std::to_string(kStoreOtherUser) + "'s file, and in the sticky folder '" +
                         shared + "' only a file's owner, the folder's owner and root may replace it\n");
}

// A run as root reads and saves the preferences through a user's link as that user, and so only what that
// user could: through a link to a name in a folder of root's, to another user's preferences or to a file
// of root's, nothing there is read, made or changed, and what the user may not do is told once, while the
// run's values stay in the store. Through a link to a file of the user's own, or to a new name in a folder
// of theirs, it saves, and what it saves and the lock beside it are the user's.
TEST_F(PlayerPrefsTest, ARunAsRootSavesThroughAUsersLinkOnlyWhatTheUserCould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could write where a user's link leads and the user could not";
    ASSERT_EQ(mkdir((m_Folder + "/seed").c_str(), 0755), 0);
    {
        DefaultsStore own(m_Folder + "/seed/prefs.bin");
        own.SetInteger("own", 1);
        ASSERT_TRUE(own.Synchronize());
    }
    const UsersLinks links(m_Folder + "/links", FileBytes(m_Folder + "/seed/prefs.bin"));
    ASSERT_TRUE(links.Ready());
    if (const std::string unreachable = links.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    const std::string before = links.NotTheUsers();
    const std::string asTheUser = links.AsTheUser();
    for (const UsersLinkTarget& target : links.Targets())
    {
        SCOPED_TRACE(target.name);
        const std::string inHome = std::to_string(&target - links.Targets().data()) + "/prefs.bin";
        const std::string path = links.Home() + "/" + inHome;
        ASSERT_TRUE(links.Link(inHome, target));
        g_Warnings.clear();
        {
            DefaultsStore root(path);
            root.SetInteger("K", 1);
            EXPECT_EQ(root.Synchronize(), target.followed);
            root.SetInteger("K", 2);
            EXPECT_EQ(root.Synchronize(), target.followed);
            DefaultsStore::Value value;
            EXPECT_TRUE(root.Get("K", value) && value.IntValue() == 2) << "the run's value stays in the store";
        }
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
        const std::string told = target.readDenied
                                     ? "Player preferences file '" + path + "' " + target.denied + asTheUser + "; preferences are not saved."
                                     : "Player preferences could not be saved to '" + path + "': " + target.denied + asTheUser;
        EXPECT_EQ(g_Warnings, target.followed ? std::vector<std::string>() : std::vector<std::string>{told}) << "told once, or nothing";
        if (!target.followed)
            continue;
        DefaultsStore reader(target.path);
        DefaultsStore::Value value;
        EXPECT_TRUE(reader.Get("K", value) && value.IntValue() == 2) << "saved where the link leads";
        for (const std::string& made : {target.path, target.path + ".lock"})
        {
            ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
            EXPECT_EQ(info.st_uid, kLinkingUser) << made;
        }
    }
    EXPECT_EQ(links.NotTheUsers(), before) << "a run as root made or changed something outside the user's folders";
}

// A user who swaps a link of theirs as fast as it goes, between a file or folder of their own and root's,
// while a run as root reads and saves the preferences through it, takes nothing of root's: none of root's
// preferences or attributes lands in a file the user can read, none of root's files is changed, renamed
// or removed, and nothing is made in root's folder, whether the link is the file's name, a folder on the
// way, a folder whose damaged file is set aside, or a folder under which the store makes its folders
// again. Each round of saves is bounded in time; it is a race, and without the user's identity it is lost
// within moments.
TEST_F(PlayerPrefsTest, AUserSwappingTheirLinksTakesNothingOfRootsFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a user's link";
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    const std::string roots = RootsSeed();
    const std::string own = OwnSeed();
    if (HasFailure())
        return;
    const struct
    {
        const char* name;
        std::string link;   // under the home
        std::string theirs; // what the link leads to of the user's, under the home
        std::string path;   // the preferences, under the home
        bool damaged;       // the user's file is damaged before each run, to be set aside
        bool madeAgain;     // the folders under the user's end of the link are removed before each run
    } cases[] = {
        {"the file's name", "cfg/prefs.bin", "own/prefs.bin", "cfg/prefs.bin", false, false},
        {"a folder on the way", "cfg", "own", "cfg/prefs.bin", false, false},
        {"a folder whose damaged file is set aside", "cfg", "own", "cfg/prefs.bin", true, false},
        {"a folder under which the folders are made again", ".config", "own", ".config/quarn3d/Quarn/prefs.bin", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Warnings.clear();
        const UsersSwapRound round{.top = m_Folder + "/swap" + std::to_string(&c - cases),
                                   .store = "prefs.bin",
                                   .roots = roots,
                                   .own = c.madeAgain ? "" : own,
                                   .link = c.link,
                                   .theirs = c.theirs,
                                   .path = c.path,
                                   .secret = "RootSecret",
                                   .secretWhere = "root's preferences are where the user reads them",
                                   .runs = 200};
        RunWhileTheUserSwapsTheirLink(round, [&](const UsersSwapPlaces& places, int run) {
            if (c.damaged)
                ASSERT_TRUE(places.PutUsers(places.Own() + "/prefs.bin", "damaged"));
            if (c.madeAgain)
                std::filesystem::remove_all(places.Own() + "/quarn3d");
            DefaultsStore root(places.Home() + "/" + c.path);
            root.Load();
            root.SetString("K", std::to_string(run));
            root.Synchronize();
        });
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}

// A user who may write in a folder of root's races a run as root there for the name of the folder that
// holds the preferences, as fast as it goes: exchanging root's folder for one of their own in a folder
// every user, or their group, may write in, or making it where it is not there yet in a sticky one.
// They take nothing of root's: none of root's preferences or attributes lands in a file the user can
// read, root's folder stays as it was, and nothing the run makes in the user's folder is root's.
TEST_F(PlayerPrefsTest, AUserRacingForANameInAFolderOthersMayWriteInTakesNothingOfRootsFromARunAsRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root could reach root's files through a name the user replaces";
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    const std::string roots = RootsSeed();
    const std::string own = OwnSeed();
    if (HasFailure())
        return;
    g_Warnings.clear();
    const UsersRaceRound round{.top = m_Folder + "/race",
                               .store = "prefs.bin",
                               .roots = roots,
                               .own = own,
                               .secret = "RootSecret",
                               .secretWhere = "root's preferences are where the user reads them",
                               .runs = 200};
    RunWhileTheUserRacesForAName(round, [&](const std::string& path, int run) {
        DefaultsStore root(path);
        root.Load();
        root.SetString("K", std::to_string(run));
        root.Synchronize();
    });
    EXPECT_EQ(UsersDeniedUntoldAsWhom(g_Warnings), std::vector<std::string>());
}

// A removal reaches the file even of a key this store never saw (another player saved it after this
// store read the file), and a delete-all leaves in the file only the keys set after it.
TEST_F(PlayerPrefsTest, RemovalsReachTheFileEvenOfKeysAnotherStoreSavedMeanwhile)
{
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    {
        DefaultsStore seed(m_Path);
        seed.SetInteger("kept", 1);
        ASSERT_TRUE(seed.Synchronize());
    }
    auto savedByAnother = [&](const std::string& key) {
        DefaultsStore other(m_Path);
        other.SetInteger(key, 2);
        return other.Synchronize();
    };
    {
        DefaultsStore store(m_Path);
        ASSERT_TRUE(store.Load());
        ASSERT_TRUE(savedByAnother("Theirs"));
        store.Remove("Theirs");
        ASSERT_TRUE(store.Synchronize());
    }
    {
        DefaultsStore reader(m_Path);
        EXPECT_EQ(reader.Keys(), std::vector<std::string>{"kept"}) << "the removed key stays removed";
    }

    EXPECT_EQ(PrefsGetInt("kept"), 1);
    ASSERT_TRUE(savedByAnother("Later"));
    PrefsDeleteAll();
    EXPECT_FALSE(PrefsHasKey("kept"));
    PrefsSetInt("after", 3);
    ASSERT_TRUE(PrefsFlush());
    DefaultsStore reader(m_Path);
    EXPECT_EQ(reader.Keys(), std::vector<std::string>{"after"}) << "only what was set after the delete-all";
    EXPECT_TRUE(g_Warnings.empty()) << g_Warnings.front();
}

// Eight players save at once behind a lock file they cannot write (another user's, or one made
// read-only), which serves as the lock all the same, or one that cannot serve some or all of them (one
// that root alone can open, a link, a pipe, a folder), for which the folder's lock stands in: every save
// is made, and every save answered as saved is in the file.
TEST_F(PlayerPrefsTest, PlayersBehindALockFileTheyCannotWriteOrUseKeepEverySave)
{
    constexpr int kPlayers = 8;
    constexpr int kRounds = 3;
    const std::vector<StoreLockFile> kinds = StoreLockFiles();
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        const StoreLockFile& kind = kinds[k];
        SCOPED_TRACE(kind.name);
        int roundsLosing = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            const std::string folder = m_Folder + "/" + std::to_string(k) + "." + std::to_string(round);
            const std::string path = folder + "/prefs.bin";
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            ASSERT_TRUE(kind.put(path + ".lock"));
            const std::vector<bool> saved =
                PrefsPlayersSaveTogether(std::vector<std::string>(kPlayers, path), round, StorePlayersLowered::kEveryOther);
            ASSERT_EQ(saved.size(), size_t(kPlayers));
            DefaultsStore reader(path);
            bool lost = false;
            for (int i = 0; i < kPlayers; ++i)
            {
                EXPECT_TRUE(saved[i]) << "player " << i << " in round " << round;
                DefaultsStore::Value value;
                lost = lost || (saved[i] && (!reader.Get("player" + std::to_string(i), value) || value.IntValue() != round));
            }
            roundsLosing += lost ? 1 : 0;
        }
        EXPECT_EQ(roundsLosing, 0) << "rounds in which the file lost a save answered as saved";
    }
}

// A lock that another player holds for good (stopped mid-save) holds a save, and a start that finds the
// file damaged, only up to the bound, and neither goes on without it: the save is not made and its
// changes wait for the next, which has the lock once the other lets go; the damaged file stays until a
// save that has the lock sets it aside. The last save of a run tells what it could not save.
TEST_F(PlayerPrefsTest, ALockHeldElsewhereHoldsBackTheSavesWhoseChangesWaitForTheNext)
{
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    const std::string lock = m_Path + ".lock";
    const StoreLockWait shortWait(200);
    const std::string told = "Player preferences lock file '" + lock +
                             "' is still held by another process after 200 milliseconds; preferences are not saved while it is "
                             "held, and the changes wait for the next save.";
    {
        StoreLockHeldElsewhere stopped(lock);
        ASSERT_TRUE(stopped.Held());
        DefaultsStore store(m_Path);
        store.SetInteger("score", 1);
        EXPECT_FALSE(store.Synchronize());
        EXPECT_EQ(g_Warnings, std::vector<std::string>{told});
        // The saves while it is still held say nothing more.
        for (int score = 2; score <= 3; ++score)
        {
            store.SetInteger("score", score);
            EXPECT_FALSE(store.Synchronize());
        }
        EXPECT_EQ(g_Warnings, std::vector<std::string>{told});
        EXPECT_NE(access(m_Path.c_str(), F_OK), 0) << "saved beside the holder";
        stopped.Release();
        EXPECT_TRUE(store.Synchronize());
    }
    {
        DefaultsStore reader(m_Path);
        DefaultsStore::Value value;
        ASSERT_TRUE(reader.Get("score", value)) << "the kept change was not saved once the lock was had";
        EXPECT_EQ(value.IntValue(), 3);
    }

    g_Warnings.clear();
    std::ofstream(m_Path, std::ios::binary) << "QDF1 damaged";
    {
        StoreLockHeldElsewhere stopped(lock);
        DefaultsStore store(m_Path);
        EXPECT_FALSE(store.Load());
        EXPECT_EQ(FileBytes(m_Path), "QDF1 damaged") << "set aside without the lock";
        EXPECT_EQ(g_Warnings, std::vector<std::string>{told});
        store.SetInteger("after", 1);
        stopped.Release();
        EXPECT_TRUE(store.Synchronize());
    }
    EXPECT_EQ(FileBytes(m_Path + ".corrupt"), "QDF1 damaged");
    {
        DefaultsStore reader(m_Path);
        EXPECT_EQ(reader.Keys(), std::vector<std::string>{"after"});
    }

    g_Warnings.clear();
    StoreLockHeldElsewhere stopped(lock);
    {
        DefaultsStore store(m_Path);
        store.Remove("after");
        store.SetInteger("b", 1);
        store.SetString("a", "x");
        EXPECT_FALSE(store.SynchronizeAtEnd());
        ASSERT_EQ(g_Warnings.size(), 2u);
        EXPECT_EQ(g_Warnings[1], "Player preferences not saved to '" + m_Path +
                                     "' before the end; this run's changes are lost: 'after' removed, 'a' and 'b' set.");
        // Its end saves nothing more.
    }
    EXPECT_EQ(g_Warnings.size(), 2u);
    {
        DefaultsStore reader(m_Path);
        EXPECT_EQ(reader.Keys(), std::vector<std::string>{"after"});
    }

    // What the file holds already is no change: a key set to its value (as the game sets its profile at
    // every start), a key removed that it lacks, and every key removed where it held only keys set again
    // to their values. A run that made only such changes saves them at its pause and at its end without
    // the lock, beside the holder, and tells nothing; a run with one real change waits for the lock as
    // before, and its end tells as lost only what it really changed.
    struct Run
    {
        const char* name;
        std::function<void(DefaultsStore& store)> change;
        const char* lost; // what the end tells as lost; empty for nothing
    };
    const Run runs[] = {
        {"the value the file holds", [](DefaultsStore& store) { store.SetInteger("after", 1, 'q'); }, ""},
        {"a key the file lacks removed", [](DefaultsStore& store) { store.Remove("never"); }, ""},
        {"every key removed and set again", [](DefaultsStore& store) { store.RemoveAll(); store.SetInteger("after", 1, 'q'); }, ""},
        {"the same number of another type", [](DefaultsStore& store) { store.SetInteger("after", 1, 'i'); }, "'after' set"},
        {"a change beside one that is none",
         [](DefaultsStore& store) {
             store.SetInteger("after", 1, 'q');
             store.SetInteger("K", 2);
         },
         "'K' set"},
        {"every key removed", [](DefaultsStore& store) { store.RemoveAll(); }, "every key removed"},
    };
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.name);
        g_Warnings.clear();
        DefaultsStore store(m_Path);
        run.change(store);
        const bool nothingToSave = *run.lost == '\0';
        EXPECT_EQ(store.Synchronize(), nothingToSave);
        EXPECT_EQ(store.SynchronizeAtEnd(), nothingToSave);
        if (nothingToSave)
        {
            EXPECT_EQ(g_Warnings, std::vector<std::string>{}) << "the lock was waited for";
            continue;
        }
        // Such a store tells the lock held elsewhere once, first (waited for the retry wait now).
        ASSERT_FALSE(g_Warnings.empty());
        EXPECT_EQ(g_Warnings[0].rfind("Player preferences lock file '" + lock + "' is still held by another process", 0), 0u) << g_Warnings[0];
        const std::vector<std::string> lost{"Player preferences not saved to '" + m_Path + "' before the end; this run's changes are lost: " +
                                            run.lost + "."};
        EXPECT_EQ(std::vector<std::string>(g_Warnings.begin() + 1, g_Warnings.end()), lost);
    }
}

namespace
{
// Stops the process at its first write, as a player stopped mid-save (in a debugger, or by SIGSTOP)
// is, and writes once it goes on.
ssize_t PrefsStopAtTheWrite(int fd, const void* data, size_t size)
{
    raise(SIGSTOP);
    return write(fd, data, size);
}
} // namespace

// A player stopped mid-save holds the lock. Another player's save waits the bound and is not made, so
// that when the stopped one goes on, its rename replaces nothing that was saved meanwhile; the other's
// change reaches the file at its next save, beside the stopped one's.
TEST_F(PlayerPrefsTest, APlayerStoppedMidSaveThatGoesOnReplacesNothingSavedMeanwhile)
{
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    const StoreLockWait shortWait(200);
    StoreChildProcess stopped(fork());
    ASSERT_GE(stopped.Pid(), 0);
    if (stopped.Pid() == 0)
    {
        DefaultsStore store(m_Path);
        store.SetInteger("theirs", 1);
        DefaultsStore::SetWriteFunction(&PrefsStopAtTheWrite);
        const bool saved = store.Synchronize();
        DefaultsStore::SetWriteFunction(nullptr);
        _exit(saved ? 0 : 1);
    }
    ASSERT_TRUE(stopped.WaitUntilStopped());
    DefaultsStore mine(m_Path);
    mine.SetInteger("mine", 2);
    EXPECT_FALSE(mine.Synchronize()) << "saved beside the stopped player";
    EXPECT_EQ(stopped.ContinueAndWait(), 0) << "the stopped player's save failed";
    EXPECT_TRUE(mine.Synchronize());
    DefaultsStore reader(m_Path);
    EXPECT_EQ(reader.Keys(), (std::vector<std::string>{"mine", "theirs"}));
}

// Eight players each save a change of their own while a third holds the lock for good: none is answered
// as saved and lost. Each change is kept and saved by the player's next save, once the lock is let go.
TEST_F(PlayerPrefsTest, PlayersBesideAHolderThatNeverLetsGoLoseNoSaveAnsweredAsMade)
{
    constexpr int kPlayers = 8;
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    StoreLockHeldElsewhere holder(m_Path + ".lock");
    ASSERT_TRUE(holder.Held());
    // The saves after the lock is let go take turns; each waits as long as a healthy save may need.
    const StoreLockWait shortWait(300, kStoreLockWaitOnABusyDisk);
    std::optional<DefaultsStore> store;
    const std::vector<StoreTwoSaves> saves = StorePlayersSaveBesideAHolder(kPlayers, holder, [&](int player, bool again) {
        if (!again)
        {
            store.emplace(m_Path);
            store->SetInteger("player" + std::to_string(player), 1);
        }
        return store->Synchronize();
    });
    DefaultsStore reader(m_Path);
    for (int i = 0; i < kPlayers; ++i)
    {
        SCOPED_TRACE("player " + std::to_string(i));
        EXPECT_FALSE(saves[i].first) << "answered as saved beside the holder";
        EXPECT_TRUE(saves[i].second) << "the kept change was not saved once the lock was let go";
        EXPECT_TRUE(reader.Has("player" + std::to_string(i))) << "a change answered as saved is lost";
    }
}

// A player whose wait for a stopped holder ran out, once that holder has gone, still waits out a healthy
// player that saves again and again beside it (each save of 200 holding the lock a while): every save of
// both is made, and every key of both is kept.
TEST_F(PlayerPrefsTest, AfterAWaitRanOutAHealthySaverBesideIsStillWaitedOut)
{
    constexpr int kMine = 20;
    constexpr int kTheirs = 200;
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    std::optional<StoreLockWait> waits(std::in_place, 300);
    DefaultsStore mine(m_Path);
    {
        StoreLockHeldElsewhere stopped(m_Path + ".lock");
        ASSERT_TRUE(stopped.Held());
        mine.SetInteger("first", 1);
        ASSERT_FALSE(mine.Synchronize());
        stopped.Release();
    }
    // From here every hold is a healthy one's, which the retry wait and the waits after it must wait out
    // however slow the disk: a save refused beside it would be the fault.
    waits.emplace(kStoreLockWaitOnABusyDisk, kStoreLockWaitOnABusyDisk);
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    StoreChildProcess healthy(fork());
    ASSERT_GE(healthy.Pid(), 0);
    if (healthy.Pid() == 0)
    {
        close(started[0]);
        DefaultsStore::SetWriteFunction(&WriteSlowly);
        DefaultsStore theirs(m_Path);
        bool saved = true;
        for (int i = 0; i < kTheirs; ++i)
        {
            theirs.SetInteger("theirs" + std::to_string(i), i);
            saved = theirs.Synchronize() && saved;
            if (i == 0)
                close(started[1]);
        }
        _exit(saved ? 0 : 1);
    }
    close(started[1]);
    char byte = 0;
    while (read(started[0], &byte, 1) < 0 && errno == EINTR)
    {
    }
    close(started[0]);
    int answered = 0;
    for (int i = 0; i < kMine; ++i)
    {
        mine.SetInteger("mine" + std::to_string(i), i);
        answered += mine.Synchronize() ? 1 : 0;
    }
    EXPECT_TRUE(mine.SynchronizeAtEnd());
    EXPECT_EQ(healthy.ContinueAndWait(), 0) << "a healthy save was not made";
    EXPECT_EQ(answered, kMine) << "a save did not wait out the healthy saver";
    DefaultsStore reader(m_Path);
    std::vector<std::string> missing;
    auto expect = [&](const std::string& key) {
        if (!reader.Has(key))
            missing.push_back(key);
    };
    expect("first");
    for (int i = 0; i < kMine; ++i)
        expect("mine" + std::to_string(i));
    for (int i = 0; i < kTheirs; ++i)
        expect("theirs" + std::to_string(i));
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys lost, the first " << missing.front();
}

// A preferences file whose name is longer than a folder entry may be cannot exist, nor can one whose path
// leaves no room for the names a save makes beside it (".lock", ".quarn-save.<pid>.<n>" with up to ten
// digits each): that is told once as a name too long, nothing is read, made or saved, and the end tells
// what was not saved. A path just short enough is saved.
TEST_F(PlayerPrefsTest, AFileNameTooLongIsToldAsSuchAndNothingIsSaved)
{
    constexpr size_t kLongestSaved = PATH_MAX - 1 - std::string_view(".quarn-save.").size() - 10 - 1 - 10;
    const std::string paths[] = {
        // In the folder, and in folders not made yet, which are not made for it either.
        m_Folder + "/" + std::string(NAME_MAX + 1, 'p'),
        m_Folder + "/new/deeper/" + std::string(NAME_MAX + 1, 'p'),
        // Every name fits, and the whole path, but not a save's names beside it.
        StorePathOfLength(m_Folder + "/new", PATH_MAX - 2),
        StorePathOfLength(m_Folder + "/new", kLongestSaved + 1),
    };
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path.size());
        g_Warnings.clear();
        {
            DefaultsStore store(path);
            EXPECT_FALSE(store.Load());
            store.SetInteger("K", 1);
            EXPECT_FALSE(store.Synchronize());
            EXPECT_FALSE(store.Synchronize());
            EXPECT_EQ(g_Warnings, std::vector<std::string>{"Player preferences file '" + path +
                                                           "' cannot be used: its name is too long (File name too long); preferences "
                                                           "are not saved."});
            EXPECT_FALSE(store.SynchronizeAtEnd());
            ASSERT_EQ(g_Warnings.size(), 2u);
            EXPECT_EQ(g_Warnings[1], "Player preferences not saved to '" + path + "' before the end; this run's changes are lost: 'K' set.");
        }
        EXPECT_EQ(g_Warnings.size(), 2u);
        EXPECT_EQ(NamesStartingWith(m_Folder, ""), std::vector<std::string>{}) << "something was made for a file that cannot be";
    }
    g_Warnings.clear();
    const std::string longest = StorePathOfLength(m_Folder + "/new", kLongestSaved);
    {
        DefaultsStore store(longest);
        store.SetInteger("K", 1);
        EXPECT_TRUE(store.Synchronize());
    }
    EXPECT_EQ(g_Warnings, std::vector<std::string>());
    DefaultsStore reader(longest);
    EXPECT_TRUE(reader.Has("K"));
}

// A player in another pid namespace (a sandboxed one sharing the folder) takes every process outside
// it for gone. Its stores, opened again and again beside a player that saves, never remove that
// player's temporary mid-save, so none of its saves fails.
TEST_F(PlayerPrefsTest, AStoreInAnotherPidNamespaceLeavesALiveSaveItsTemporary)
{
    ASSERT_EQ(mkdir((m_Folder + "/app").c_str(), 0755), 0);
    const std::string stop = m_Folder + "/stop";
    PidNamespaceRun sandbox([&] {
        // Opened until told to stop, each store reading the file and cleaning up as a start does.
        while (access(stop.c_str(), F_OK) != 0)
        {
            DefaultsStore store(m_Path);
            store.Load();
        }
        return 0;
    });
    if (!sandbox.Made())
        GTEST_SKIP() << "no pid namespace can be made here";

    constexpr int kSaves = 60;
    int failed = 0;
    {
        DefaultsStore::SetWriteFunction(&WriteSlowly);
        DefaultsStore saver(m_Path);
        for (int i = 0; i < kSaves; ++i)
        {
            saver.SetInteger("save", i);
            failed += saver.Synchronize() ? 0 : 1;
        }
        DefaultsStore::SetWriteFunction(nullptr);
    }
    std::ofstream(stop).put('\n');
    EXPECT_TRUE(sandbox.Ended()) << "the sandboxed player ran to its end";
    EXPECT_EQ(failed, 0) << "saves that failed";
    EXPECT_TRUE(g_Warnings.empty()) << g_Warnings.front();
}
