#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Tests/Files/FilesTestSupport.h"
#include "Tests/Support/OpenDescriptors.h"

namespace
{
LocalFileSystemiPhone& Local() { return *GetFileSystem().GetLocalFileSystem(); }

std::vector<std::string> ListNames(const std::string& folder, bool recursive, uint32_t filter, bool* ok = nullptr)
{
    FileEntry entry(folder);
    DirectoryListing listing;
    bool result = Local().Enumerate(entry, listing, recursive, filter);
    if (ok != nullptr)
        *ok = result;
    std::vector<std::string> names;
    for (const DirectoryListingEntry& record : listing)
        names.push_back(std::string(record.m_Path).substr(folder.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST(LocalFileSystem, OpenModesCreateTruncateAndAppend)
{
    TemporaryFolder dir;
    std::string path = dir / "f.bin";
    uint64_t n = 0;

    FileAccessor reader;
    EXPECT_FALSE(reader.Open(path.c_str(), kFileRead)) << "reading a missing file fails";

    FileAccessor readWrite;
    ASSERT_TRUE(readWrite.Open(path.c_str(), kFileReadWrite)) << "mode 2 creates a missing file";
    EXPECT_TRUE(readWrite.Write(5, "hello", &n));
    EXPECT_TRUE(readWrite.Close());

    FileAccessor append;
    ASSERT_TRUE(append.Open(path.c_str(), kFileAppend));
    EXPECT_TRUE(append.Write(6, " world", &n));
    EXPECT_TRUE(append.Close());
    EXPECT_EQ(ReadRawFile(path), "hello world");

    FileAccessor overwrite;
    ASSERT_TRUE(overwrite.Open(path.c_str(), kFileReadWrite)) << "mode 2 does not truncate";
    EXPECT_TRUE(overwrite.WriteAt(6, 5, "WORLD", &n));
    EXPECT_TRUE(overwrite.Close());
    EXPECT_EQ(ReadRawFile(path), "hello WORLD");

    FileAccessor truncate;
    ASSERT_TRUE(truncate.Open(path.c_str(), kFileWrite));
    EXPECT_TRUE(truncate.Close());
    EXPECT_EQ(ReadRawFile(path), "");
}

// A program the process starts while a file is open does not inherit it, whatever the mode.
TEST(LocalFileSystem, StreamsOfEveryModeAreClosedOnExec)
{
    TemporaryFolder dir;
    const std::string path = dir / "f.bin";
    for (const int mode : {kFileWrite, kFileRead, kFileReadWrite, kFileAppend})
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(path.c_str(), mode)) << mode;
        const std::vector<int> descriptors = DescriptorsOnFile(path);
        ASSERT_EQ(descriptors.size(), 1u) << mode;
        EXPECT_TRUE(IsClosedOnExec(descriptors[0])) << mode;
        EXPECT_TRUE(file.Close());
    }
}

TEST(LocalFileSystem, ReadAtTheEndDiffersFromReadAtAtTheEnd)
{
    TemporaryFolder dir;
    std::string path = dir / "f.txt";
    WriteRawFile(path, "abc");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(path.c_str(), kFileRead));
    char buffer[8] = {};
    uint64_t n = 99;
    EXPECT_TRUE(accessor.ReadAt(1, 8, buffer, &n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");

    EXPECT_FALSE(accessor.Read(8, buffer, &n)) << "Read that gets no byte fails";
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(accessor.ReadAt(3, 8, buffer, &n)) << "ReadAt at the end succeeds with nothing";
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(accessor.Size(), 3u);
}

TEST(LocalFileSystem, MakeEmptyFileEmptiesAnExistingFile)
{
    TemporaryFolder dir;
    std::string path = dir / "f.txt";
    WriteRawFile(path, "content");
    FileEntry entry(path);
    EXPECT_TRUE(entry.MakeEmptyFile());
    EXPECT_EQ(ReadRawFile(path), "");
    EXPECT_EQ(entry.Size(), 0u);
}

TEST(LocalFileSystem, ParentPathAndFileName)
{
    struct Case
    {
        const char* path;
        bool ok;
        const char* parent;
    } cases[] = {
        {"/", false, "unchanged"}, {"/a/b/", true, "/a"}, {"/a", true, ""}, {"a\\b\\c", true, "a/b"}, {"name", false, "unchanged"},
    };
    for (const Case& c : cases)
    {
        std::string parent = "unchanged";
        EXPECT_EQ(Local().ParentPath(c.path, parent), c.ok) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
    EXPECT_STREQ(Local().FileNameOfPath("plain"), "plain");
    EXPECT_STREQ(Local().FileNameOfPath("a/b\\c"), "b\\c");
    EXPECT_STREQ(Local().FileNameOfPath("a\\b"), "b");
}

TEST(LocalFileSystem, DeleteNeedsRecursiveForTreesAndOnlyUnlinksDirectoryLinks)
{
    TemporaryFolder dir;
    std::string tree = dir / "tree";
    std::string kept = dir / "kept";
    ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree + "/sub").c_str(), 0755), 0);
    WriteRawFile(tree + "/sub/f", "x");
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    WriteRawFile(kept + "/precious", "y");
    ASSERT_EQ(symlink(kept.c_str(), (tree + "/link").c_str()), 0);

    FileEntry entry(tree);
    EXPECT_FALSE(Local().Delete(entry, false));
    EXPECT_TRUE(DirectoryExists(tree));

    EXPECT_TRUE(Local().Delete(entry, true));
    EXPECT_FALSE(DirectoryExists(tree));
    EXPECT_EQ(ReadRawFile(kept + "/precious"), "y") << "the linked directory is left alone";
}

TEST(LocalFileSystem, EnumerateFiltersByKindAndHiddenBits)
{
    TemporaryFolder dir;
    const std::string root = dir.Path();
    WriteRawFile(dir / "file", "");
    WriteRawFile(dir / ".hiddenfile", "");
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / ".hiddendir").c_str(), 0755), 0);
    WriteRawFile(dir / "sub/inner", "");

    using Names = std::vector<std::string>;
    struct Case
    {
        uint32_t filter;
        bool recursive;
        Names expected;
    } cases[] = {
        {0, false, {".hiddendir", ".hiddenfile", "file", "sub"}},
        {kFilterFiles, false, {".hiddendir", ".hiddenfile", "sub"}},
        {kFilterFiles, true, {".hiddendir", ".hiddenfile", "sub"}},
        {kFilterDirectories, true, {".hiddendir", ".hiddenfile", "file"}},
        {kFilterHiddenFiles | kFilterHiddenDirectories, false, {"file", "sub"}},
        {kFilterDotNames, true, {"file", "sub", "sub/inner"}},
        {0, true, {".hiddendir", ".hiddenfile", "file", "sub", "sub/inner"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListNames(root, c.recursive, c.filter), c.expected) << "filter " << c.filter << " recursive " << c.recursive;

    bool ok = true;
    ListNames(dir / "missing", false, 0, &ok);
    EXPECT_FALSE(ok);
}

TEST(LocalFileSystem, RecursiveEnumerationDoesNotFollowLinkLoops)
{
    TemporaryFolder dir;
    ASSERT_EQ(mkdir((dir / "a").c_str(), 0755), 0);
    WriteRawFile(dir / "a/f", "");
    ASSERT_EQ(symlink(dir.Path().c_str(), (dir / "a/up").c_str()), 0);
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);

    FileEntry entry(dir.Path());
    DirectoryListing listing;
    ASSERT_TRUE(Local().Enumerate(entry, listing, true, 0));
    ASSERT_EQ(listing.size(), 4u) << "a, a/f, a/up and the dangling link, each once";
    for (const DirectoryListingEntry& record : listing)
    {
        if (std::string(record.m_Path) == dir / "dangling")
        {
            EXPECT_FALSE(record.m_IsDirectory);
            EXPECT_EQ(record.m_LastWriteTime, 0u) << "an unreadable status leaves a zeroed record";
        }
        if (std::string(record.m_Path) == dir / "a/up")
        {
            EXPECT_TRUE(record.m_IsDirectory) << "a link to a directory is still listed as one";
        }
    }
}

TEST(LocalFileSystem, IsLockedSeesAnotherWritersLockAlsoBelowADirectory)
{
    TemporaryFolder dir;
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    std::string path = dir / "sub/f";
    WriteRawFile(path, "x");
    EXPECT_FALSE(IsPathLocked(path));
    EXPECT_FALSE(IsPathLocked(dir.Path()));
    EXPECT_FALSE(IsPathLocked(dir / "missing"));

    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
    EXPECT_TRUE(IsPathLocked(path));
    EXPECT_TRUE(IsPathLocked(dir.Path()));
    close(descriptor);
    EXPECT_FALSE(IsPathLocked(path));
}

TEST(LocalFileSystem, BackupFlagIsSetAndRemoved)
{
    TemporaryFolder dir;
    std::string path = dir / "f";
    WriteRawFile(path, "x");
    EXPECT_TRUE(ChangeFileFlags(path, 0x04, 0x04)) << "other flags are accepted and ignored";
    EXPECT_FALSE(IsExcludedFromBackup(path.c_str()));

    EXPECT_TRUE(ChangeFileFlags(path, kFileFlagExcludeFromBackup, kFileFlagExcludeFromBackup));
    EXPECT_TRUE(IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(ChangeFileFlags(path, kFileFlagDoNotBackup, 0));
    EXPECT_FALSE(IsExcludedFromBackup(path.c_str()));
    EXPECT_FALSE(ChangeFileFlags(dir / "missing", kFileFlagExcludeFromBackup, kFileFlagExcludeFromBackup));
}

TEST(LocalFileSystem, ResolveSymbolicLinkResolvesRelativeLinksBesideTheLink)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "target", "t");
    ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
    FileEntry link(dir / "link");
    FileEntry resolved;
    ASSERT_TRUE(Local().ResolveSymbolicLink(link, resolved));
    EXPECT_EQ(std::string(resolved.Path()), dir / "target");

    FileEntry plain(dir / "target");
    ASSERT_TRUE(Local().ResolveSymbolicLink(plain, resolved));
    EXPECT_EQ(std::string(resolved.Path()), dir / "target");
}

TEST(LocalFileSystem, UserConfigFolderIsCreatedUnderHomeOnce)
{
    TemporaryFolder home;
    const char* previous = std::getenv("HOME");
    std::string saved = previous != nullptr ? previous : "";
    setenv("HOME", home.Path().c_str(), 1);

    std::string expected = home / ".config/quarn3d";
    {
        LogCapture capture;
        EXPECT_EQ(Local().UserConfigFolder(), expected);
        EXPECT_EQ(capture.PrintedLines(), std::vector<std::string>{"Creating user config folder: " + expected + "\n"});
    }
    struct stat status;
    ASSERT_EQ(stat(expected.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    {
        LogCapture capture;
        EXPECT_EQ(Local().UserDataFolder(), expected);
        EXPECT_TRUE(capture.PrintedLines().empty()) << "an existing folder prints nothing";
    }

    setenv("HOME", "", 1);
    EXPECT_EQ(Local().UserConfigFolder(), "");
    if (previous != nullptr)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(LocalFileSystem, PlatformFoldersFollowTheShellSettings)
{
    std::string bundle = BundlePath();
    std::string caches = CachesDirectory();
    SetBundlePath("/opt/game");
    SetCachesDirectory("/var/cache/game");
    EXPECT_EQ(Local().BundlePath(), "/opt/game");
    EXPECT_EQ(Local().ContentRootPath(), "/opt/game");
    EXPECT_EQ(Local().DataFolder(), "/opt/game/Data");
    EXPECT_EQ(Local().ManagedFolder(), "/opt/game/Data/Managed");
    EXPECT_EQ(Local().CachesPath(), "/var/cache/game");
    EXPECT_EQ(Local().LastErrorText(), "") << "nothing has failed on this thread";
    SetBundlePath(bundle);
    SetCachesDirectory(caches);
}
