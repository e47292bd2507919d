#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Tests/Files/FilesTestSupport.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/OpenDescriptors.h"
#include "Tests/Support/WithoutReadOverride.h"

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

// The length of an open file is set on the file it opened, with the writes its stream still buffers in
// it, whatever its name stands for now: another file renamed over the name keeps its bytes.
TEST(LocalFileSystem, SetLengthSetsTheOpenFilesNotTheOneItsNameNowStandsFor)
{
    TemporaryFolder dir;
    const struct
    {
        const char* what;
        uint64_t length;
        std::string left;
    } cases[] = {
        {"cut short", 4, "writ"},
        {"lengthened", 10, std::string("written\0\0\0", 10)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "f.bin", opened = dir / "opened.bin", other = dir / "other.bin";
        WriteRawFile(other, "the other file");
        FileAccessor file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileWrite));
        uint64_t written = 0;
        ASSERT_TRUE(file.Write(7, "written", &written));
        // The open file keeps a name of its own; its first goes to the other file.
        ASSERT_EQ(link(path.c_str(), opened.c_str()), 0);
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        FileEntry& entry = file.Entry();
        EXPECT_TRUE(entry.m_Accessor->SetLength(entry, c.length));
        EXPECT_EQ(file.Size(), c.length);
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(ReadRawFile(opened), c.left);
        EXPECT_EQ(ReadRawFile(path), "the other file");
        ASSERT_EQ(unlink(opened.c_str()), 0);
    }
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

// A link is neither followed nor opened to ask: a loop of links does not make the walk go on for good,
// and a file elsewhere that a writer holds, reached through a link or a linked folder, is not this
// folder's.
TEST(LocalFileSystem, IsLockedFollowsNoLink)
{
    TemporaryFolder dir;
    for (const char* folder : {"loop", "tree", "elsewhere"})
        ASSERT_EQ(mkdir((dir / folder).c_str(), 0755), 0);
    WriteRawFile(dir / "loop/f", "x");
    WriteRawFile(dir / "tree/f", "x");
    WriteRawFile(dir / "elsewhere/held", "x");
    ASSERT_TRUE(MakeLinkLoop(dir / "loop")) << std::strerror(errno);
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "tree/folder-link").c_str()), 0);
    ASSERT_EQ(symlink((dir / "elsewhere/held").c_str(), (dir / "tree/file-link").c_str()), 0);
    const int descriptor = open((dir / "elsewhere/held").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);

    for (const std::string& path : {dir / "loop", dir / "tree", dir / "tree/file-link", dir / "tree/folder-link"})
    {
        SCOPED_TRACE(path);
        bool locked = true;
        EXPECT_TRUE(EndsBeforeItIsLetGo([&] { locked = IsPathLocked(path); }, [&] { RemoveLinkLoop(dir / "loop"); }));
        EXPECT_FALSE(locked);
    }
    EXPECT_TRUE(IsPathLocked(dir / "elsewhere")) << "the held file itself is still seen";
    close(descriptor);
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
    // This platform keeps no error text, also after a folder creation that failed.
    TemporaryFolder folder;
    FileEntry unmade(folder / "missing/made");
    ASSERT_FALSE(Local().MakeDirectory(unmade));
    std::string bundle = BundlePath();
    std::string caches = CachesDirectory();
    SetBundlePath("/opt/game");
    SetCachesDirectory("/var/cache/game");
    EXPECT_EQ(Local().BundlePath(), "/opt/game");
    EXPECT_EQ(Local().ContentRootPath(), "/opt/game");
    EXPECT_EQ(Local().DataFolder(), "/opt/game/Data");
    EXPECT_EQ(Local().ManagedFolder(), "/opt/game/Data/Managed");
    EXPECT_EQ(Local().CachesPath(), "/var/cache/game");
    EXPECT_EQ(Local().LastErrorText(), "");
    SetBundlePath(bundle);
    SetCachesDirectory(caches);
}


// Whatever stands where a file is expected, an open of any mode returns at once: what is not a regular
// file is refused unopened, with its kind as the reason, and left as it was.
TEST(LocalFileSystem, OpensOnlyRegularFilesAndNeverWaits)
{
    TemporaryFolder folder("localfs");
    for (const OddFile& odd : OddFiles())
    {
        SCOPED_TRACE(odd.name);
        const std::string path = folder / ("odd" + std::to_string(&odd - OddFiles().data()));
        ASSERT_TRUE(odd.plant(path)) << std::strerror(errno);
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        for (int mode : {kFileRead, kFileWrite, kFileReadWrite, kFileAppend})
        {
            SCOPED_TRACE(mode);
            bool opened = true;
            std::string reason;
            EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] {
                FileAccessor accessor;
                opened = accessor.Open(path.c_str(), mode);
                reason = LocalFileSystemPosix::LastOpenFailureText();
            }));
            EXPECT_FALSE(opened);
            EXPECT_EQ(reason, odd.reason);
            struct stat after;
            ASSERT_EQ(lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode) << "left as it was";
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        // Nor is it taken for a file that a writer holds, or made empty.
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] { EXPECT_FALSE(IsPathLocked(path)); }));
        FileEntry entry(path);
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] { EXPECT_FALSE(Local().MakeEmptyFile(entry)); }));
    }
    FileAccessor missing;
    EXPECT_FALSE(missing.Open((folder / "missing").c_str(), kFileRead));
    EXPECT_EQ(LocalFileSystemPosix::LastOpenFailureText(), "cannot be opened (No such file or directory)");
}

// A caller that reads a pipe or a device says so; the open still returns at once, and reads then wait
// for the writer as reads of a pipe do.
TEST(LocalFileSystem, AnyKindOpensAPipeOrADeviceAtOnce)
{
    TemporaryFolder folder("localfs");
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    File reader;
    EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(pipe, [&] { EXPECT_TRUE(reader.Open(pipe, kFileRead, kFileOpenAnyKind)); }));
    ASSERT_TRUE(reader.IsOpen());
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "abc", 3), 3);
    close(writer);
    char bytes[8] = {};
    EXPECT_EQ(reader.Read(bytes, sizeof(bytes)), 3u);
    EXPECT_STREQ(bytes, "abc");
    reader.Close();

    File zero;
    ASSERT_TRUE(zero.Open("/dev/zero", kFileRead, kFileOpenAnyKind));
    bytes[0] = 'x';
    EXPECT_EQ(zero.Read(bytes, 4), 4u);
    EXPECT_EQ(bytes[0], '\0');
}

// A whole-file read holds the file to its caller's bound, and says why it read nothing.
TEST(LocalFileSystem, WholeFileReadsHoldTheFileToTheCallersBound)
{
    TemporaryFolder folder("localfs");
    const uint64_t bound = 1024;
    WriteRawFile(folder / "at-bound", std::string(bound, 'a'));
    ASSERT_TRUE(MakeSparseFile(folder / "over", off_t(bound) + 1));
    ASSERT_TRUE(MakeSparseFile(folder / "sparse", off_t(8) << 30));
    struct Case
    {
        const char* name;
        bool read;
        bool missing;
        const char* reason;
        std::string text;
    };
    const Case cases[] = {
        {"at-bound", true, false, "", std::string(bound, 'a')},
        {"over", false, false, "holds 1025 bytes, more than the 1024 it may hold", ""},
        // Sized from its length, an 8 GiB sparse file would take 8 GiB of memory.
        {"sparse", false, false, "holds 8589934592 bytes, more than the 1024 it may hold", ""},
        {"missing", false, true, "is missing", "left"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = "left";
        FileReadFailure failure;
        EXPECT_EQ(ReadStringFromFile(text, folder / c.name, bound, &failure), c.read);
        EXPECT_EQ(failure.missing, c.missing);
        EXPECT_EQ(failure.reason, c.reason);
        EXPECT_EQ(text, c.text);
    }
    for (const OddFile& odd : OddFiles())
    {
        SCOPED_TRACE(odd.name);
        const std::string path = folder / ("odd" + std::to_string(&odd - OddFiles().data()));
        ASSERT_TRUE(odd.plant(path));
        std::string text;
        FileReadFailure failure;
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] { EXPECT_FALSE(ReadStringFromFile(text, path, bound, &failure)); }));
        EXPECT_EQ(failure.reason, odd.reason);
        EXPECT_FALSE(failure.missing);
    }
}

// Only nothing at a name is a missing file. A file without read permission, and a name in a folder that
// cannot be searched, whether or not a file stands there, are told with the reason the open was refused:
// whether the file is there cannot be known, and "is missing" would send the user looking for it.
TEST(LocalFileSystem, AnOpenDeniedOnTheWayToAFileIsNotAMissingFile)
{
    TemporaryFolder folder("localfs-denied");
    WriteRawFile(folder / "locked", "locked");
    ASSERT_EQ(chmod((folder / "locked").c_str(), 0), 0);
    ASSERT_EQ(mkdir((folder / "shut").c_str(), 0755), 0);
    WriteRawFile(folder / "shut/inside", "inside");
    const FolderReopenedAtEnd reopen(folder / "shut");
    ASSERT_EQ(chmod((folder / "shut").c_str(), 0), 0);
    WithoutReadOverride lowered;
    if (!lowered.Lowered() || !lowered.CannotRead(folder / "locked"))
        GTEST_SKIP() << "a file without read permission can be read here";
    const char* const denied = "cannot be opened (Permission denied)";
    const struct
    {
        const char* name;
        bool missing;
        const char* reason;
    } cases[] = {
        {"none", true, "is missing"},
        {"locked/none", true, "is missing"}, // a file where a folder would be
        {"locked", false, denied},
        {"shut/inside", false, denied},
        {"shut/none", false, denied},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FileReadFailure failure = FileOpenFailure(folder / c.name);
        EXPECT_EQ(failure.missing, c.missing);
        EXPECT_EQ(failure.reason, c.reason);
        std::string text = "left";
        FileReadFailure read;
        EXPECT_FALSE(ReadStringFromFile(text, folder / c.name, 1024, &read));
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(text, "left");
    }
}
