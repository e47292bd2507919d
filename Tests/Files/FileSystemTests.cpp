#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/WholeFile.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Tests/Files/FilesTestSupport.h"

namespace
{
// Mounts the built-in memory file system for one test and leaves it empty and unmounted.
class MemoryMount
{
public:
    MemoryMount() : m_Memory(GetFileSystem().MountMemoryFileSystem()) {}
    ~MemoryMount()
    {
        DirectoryListing listing;
        GetFileSystem().Enumerate("mem:/", listing, false, 0);
        for (const DirectoryListingEntry& record : listing)
        {
            FileEntry entry(record.m_Path);
            m_Memory->Delete(entry, true);
        }
        GetFileSystem().Unmount(m_Memory);
    }
    MemoryFileSystem* operator->() { return m_Memory; }

private:
    MemoryFileSystem* m_Memory;
};

// Sets the current directory for one test.
class CurrentDirectoryScope
{
public:
    explicit CurrentDirectoryScope(const std::string& path) : m_Previous(SetCurrentDirectory(path)) {}
    ~CurrentDirectoryScope() { SetCurrentDirectory(m_Previous); }

private:
    std::string m_Previous;
};

// Makes a folder the process's working directory for one test, and puts the previous one back.
class WorkingDirectoryScope
{
public:
    explicit WorkingDirectoryScope(const std::string& path) : m_Previous(::getcwd(nullptr, 0))
    {
        m_Entered = m_Previous != nullptr && ::chdir(path.c_str()) == 0;
    }
    ~WorkingDirectoryScope()
    {
        if (m_Entered)
            (void)::chdir(m_Previous);
        std::free(m_Previous);
    }
    WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
    WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;
    bool Entered() const { return m_Entered; }

private:
    char* m_Previous;
    bool m_Entered = false;
};

void WriteMemoryFile(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path)) << path;
}

std::string ReadWhole(const std::string& path)
{
    std::string text = "<failed>";
    ReadStringFromFile(text, path, kOwnFileMaxBytes);
    return text;
}
}

TEST(FileSystem, EngineStartUpCreatedTheFileSystem)
{
    ASSERT_TRUE(IsFileSystemCreated());
    EXPECT_STREQ(GetFileSystem().GetLocalFileSystem()->Name(), "Local");
    EXPECT_FALSE(GetFileSystem().IsMounted(GetFileSystem().GetMemoryFileSystem())) << "memory files are mounted on request";
}

TEST(FileSystem, APathThatHoldsMemAnywhereIsAMemoryPath)
{
    FileSystem& fs = GetFileSystem();
    EXPECT_EQ(fs.HandlerForPath("mem:/a"), fs.GetLocalFileSystem()) << "not mounted yet";
    EXPECT_EQ(fs.HandlerForPath("/tmp/mem:/a"), fs.GetLocalFileSystem()) << "not mounted yet";
    MemoryMount memory;
    EXPECT_EQ(fs.HandlerForPath("mem:/a"), memory.operator->());
    EXPECT_EQ(fs.HandlerForPath("/tmp/mem:/a"), memory.operator->());
    EXPECT_EQ(fs.HandlerForPath("MEM:/a"), fs.GetLocalFileSystem()) << "the prefix is matched with its case";
    EXPECT_EQ(memory->KeyForPath("mem:/A/B.txt"), "a/b.txt");
    EXPECT_EQ(memory->KeyForPath("mem://Data/X"), memory->KeyForPath("mem:/data/x"));
    // The key is what follows the prefix's first occurrence.
    EXPECT_EQ(memory->KeyForPath("/tmp/mem:/A"), "a");
    EXPECT_EQ(memory->KeyForPath("x/mem:/y/mem:/Z"), "y/mem:/z");
    EXPECT_FALSE(memory->IsAbsolutePath("/tmp/mem:/inside")) << "only a path that begins with the prefix is absolute here";
}

// The current directory answers FileExists and ToAbsolutePath; an entry keeps the text it was given,
// so that opening a relative name goes to the process's working folder.
TEST(FileSystem, RelativePathsAreMadeAbsoluteOnlyWhereAskedAndOpenedAsGiven)
{
    TemporaryFolder data;
    TemporaryFolder work;
    WriteRawFile(data / "mainData", "data");
    WriteRawFile(work / "mainData", "work");
    WriteRawFile(work / "workOnly", "here");
    CurrentDirectoryScope current(data.Path());
    WorkingDirectoryScope working(work.Path());
    ASSERT_TRUE(working.Entered());

    EXPECT_TRUE(FileExists("mainData"));
    EXPECT_EQ(ReadWhole("mainData"), "work") << "read relative to the working folder";
    EXPECT_FALSE(FileExists("workOnly")) << "FileExists looks in the current directory";
    EXPECT_EQ(ReadWhole("workOnly"), "here");
    EXPECT_EQ(ToAbsolutePath("mainData"), data / "mainData");
    EXPECT_STREQ(FileEntry("mainData").Path(), "mainData");
    EXPECT_TRUE(IsAbsoluteFilePath("/x"));
    EXPECT_FALSE(IsAbsoluteFilePath("x"));
}

TEST(FileSystem, PathsLongerThanTheLimitAreRefusedNotCut)
{
    TemporaryFolder dir;
    std::string tooLong = dir.Path() + "/" + std::string(kMaxPathLength, 'a');
    std::string cut = tooLong.substr(0, kMaxPathLength);
    LogCapture capture;
    FileEntry entry(tooLong);
    EXPECT_FALSE(entry.HasOwner());
    EXPECT_FALSE(entry.MakeEmptyFile());
    EXPECT_FALSE(WriteBytesToFile("x", 1, tooLong));
    EXPECT_FALSE(FileExists(cut)) << "nothing was written under the cut name";
    EXPECT_FALSE(capture.LoggedMessages().empty());

    std::string previous = GetCurrentDirectory();
    EXPECT_EQ(SetCurrentDirectory(tooLong), previous);
    EXPECT_EQ(GetCurrentDirectory(), previous) << "a too long current directory is refused";

    std::string longest = "/" + std::string(kMaxPathLength - 1, 'b');
    EXPECT_TRUE(FileEntry(longest).HasOwner()) << "a path of exactly the limit resolves";
}

TEST(FileSystem, ExistsTellsFilesFromDirectories)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "f", "");
    EXPECT_TRUE(FileExists(dir / "f"));
    EXPECT_FALSE(DirectoryExists(dir / "f"));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir / "missing"));
}

TEST(FileSystem, CreateDirectoryCreatesOneLevelAndNamesTheOneItCouldNotMake)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "file", "");
    LogCapture capture;
    EXPECT_FALSE(CreateDirectory(dir / "file"));
    EXPECT_TRUE(CreateDirectory(dir.Path()));
    EXPECT_TRUE(capture.PrintedLines().empty());

    EXPECT_TRUE(CreateDirectory(dir / "new"));
    EXPECT_TRUE(DirectoryExists(dir / "new"));
    EXPECT_FALSE(CreateDirectory(dir / "missing/child"));
    EXPECT_EQ(capture.PrintedLines(),
              std::vector<std::string>{"CreateDirectory '" + (dir / "missing/child") + "' failed: \n"});
}

TEST(FileSystem, CreateDirectoryAndParentsBuildsEveryMissingLevel)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "file", "");
    EXPECT_TRUE(CreateDirectoryAndParents(dir / "a/b/c/"));
    EXPECT_TRUE(DirectoryExists(dir / "a/b/c"));
    EXPECT_TRUE(CreateDirectoryAndParents(dir / "a/b")) << "an existing directory counts";
    EXPECT_FALSE(CreateDirectoryAndParents(dir / "file"));
    EXPECT_FALSE(CreateDirectoryAndParents(dir / "file/below"));
    {
        // Asked of the current directory, made by its text where the working folder is.
        TemporaryFolder work;
        WorkingDirectoryScope working(work.Path());
        ASSERT_TRUE(working.Entered());
        CurrentDirectoryScope scope(dir.Path());
        EXPECT_TRUE(CreateDirectoryAndParents("bare"));
        EXPECT_TRUE(DirectoryExists(work / "bare"));
        EXPECT_FALSE(DirectoryExists(dir / "bare"));
    }
}

TEST(FileSystem, CreateDirectoryAndParentsEndsOnARelativePathWithoutCurrentFolder)
{
    // With no current folder set, relative paths stand for themselves: the process's working folder
    // serves them, here a temporary one.
    TemporaryFolder dir;
    WriteRawFile(dir / "plain", "");
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    {
        CurrentDirectoryScope scope("");
        EXPECT_TRUE(CreateDirectoryAndParents("one/two/three"));
        EXPECT_FALSE(CreateDirectoryAndParents("plain/below/deeper")) << "a file where a folder should be";
    }
    ASSERT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_TRUE(DirectoryExists(dir / "one/two/three"));
    EXPECT_FALSE(DirectoryExists(dir / "plain/below"));
}

TEST(FileSystem, CacheFolderIsCreatedWithItsParents)
{
    TemporaryFolder dir;
    std::string saved = CachesDirectory();
    SetCachesDirectory(dir / "x/y/caches");
    EXPECT_EQ(GetCacheFolder(), dir / "x/y/caches");
    EXPECT_TRUE(DirectoryExists(dir / "x/y/caches"));
    WriteRawFile(dir / "blocked", "");
    SetCachesDirectory(dir / "blocked/caches");
    EXPECT_EQ(GetCacheFolder(), "");
    SetCachesDirectory("");
    EXPECT_EQ(GetCacheFolder(), "");
    SetCachesDirectory(saved);
}

TEST(FileSystem, CreateDirectoryPathInMemoryAndOnTheDevice)
{
    MemoryMount memory;
    EXPECT_TRUE(GetFileSystem().CreateDirectoryPath("mem:/cache/web/a"));
    EXPECT_TRUE(DirectoryExists("mem:/cache/web/a"));
    EXPECT_FALSE(DirectoryExists("mem:/cache/web")) << "memory directories need no parents";
    EXPECT_TRUE(GetFileSystem().CreateDirectoryPath("mem:/cache/web/a")) << "an existing one is still true";
    EXPECT_TRUE(DirectoryExists("mem:/cache/web")) << "the second pass walks every level";

    TemporaryFolder dir;
    EXPECT_TRUE(GetFileSystem().CreateDirectoryPath((dir / "p/q/r").c_str()));
    EXPECT_TRUE(DirectoryExists(dir / "p/q/r"));
}

TEST(FileSystem, ReadStringFromFileOfEmptyMissingAndPresentFiles)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "empty", "");
    WriteRawFile(dir / "full", std::string("a\0b", 3));
    std::string text = "old";
    EXPECT_TRUE(ReadStringFromFile(text, dir / "empty", kOwnFileMaxBytes));
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_FALSE(ReadStringFromFile(text, dir / "missing", kOwnFileMaxBytes));
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(ReadStringFromFile(text, dir / "full", kOwnFileMaxBytes));
    EXPECT_EQ(text, std::string("a\0b", 3));
    // The size is taken once: a file that states none (the kernel's status files do) reads as empty,
    // whatever reading it would give.
    ASSERT_EQ(FileSizeOf("/proc/self/status"), 0u);
    text = "old";
    EXPECT_TRUE(ReadStringFromFile(text, "/proc/self/status", kOwnFileMaxBytes));
    EXPECT_EQ(text, "");

    char buffer[2] = {};
    EXPECT_TRUE(ReadFromFile(dir / "full", buffer, 1, 2));
    EXPECT_EQ(std::string(buffer, 2), std::string("\0b", 2));
    EXPECT_EQ(FileSizeOf(dir / "full"), 3u);
}

TEST(FileSystem, IfMissingAndIfExistsHelpers)
{
    TemporaryFolder dir;
    EXPECT_TRUE(MakeDirectoryIfMissing(dir / "d"));
    EXPECT_TRUE(MakeDirectoryIfMissing(dir / "d"));
    EXPECT_TRUE(MakeEmptyFileIfMissing(dir / "f"));
    EXPECT_TRUE(MakeEmptyFileIfMissing(dir / "f"));
    EXPECT_FALSE(MakeDirectoryIfMissing(dir / "f"));
    EXPECT_FALSE(MakeEmptyFileIfMissing(dir / "d"));
    EXPECT_FALSE(DeleteIfExists(dir / "nothing", false));
    EXPECT_TRUE(DeleteIfExists(dir / "f", false));
    EXPECT_FALSE(FileExists(dir / "f"));

    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContents(dir.Path(), contents));
    EXPECT_EQ(contents, std::set<std::string>{dir / "d"});
    EXPECT_TRUE(DeletePath(dir / "d"));
}

TEST(FileSystem, CopyReplacesTheTargetOnlyWhenTheCopyIsComplete)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "source", "new content");
    WriteRawFile(dir / "target", "old content");
    FileEntry source(dir / "source");
    FileEntry target(dir / "target");
    EXPECT_TRUE(CopyFileOrDirectory(source, target));
    EXPECT_EQ(ReadRawFile(dir / "target"), "new content");

    WriteRawFile(dir / "target", "old content");
    FileEntry missing(dir / "missing");
    EXPECT_FALSE(CopyFileOrDirectory(missing, target));
    EXPECT_EQ(ReadRawFile(dir / "target"), "old content") << "a failed copy leaves the old file";

    WriteRawFile(dir / "empty", "");
    FileEntry empty(dir / "empty");
    EXPECT_TRUE(CopyFileOrDirectory(empty, target));
    EXPECT_EQ(ReadRawFile(dir / "target"), "");

    std::set<std::string> contents;
    GetFolderContents(dir.Path(), contents);
    EXPECT_EQ(contents, (std::set<std::string>{dir / "empty", dir / "source", dir / "target"})) << "no temporary is left behind";
}

TEST(FileSystem, CopyOfADirectoryTreeReplacesAnExistingTree)
{
    TemporaryFolder dir;
    ASSERT_TRUE(CreateDirectoryAndParents(dir / "from/sub"));
    WriteRawFile(dir / "from/a", "A");
    WriteRawFile(dir / "from/sub/b", "B");
    ASSERT_TRUE(CreateDirectoryAndParents(dir / "to/stale"));
    FileEntry from(dir / "from");
    FileEntry to(dir / "to");
    EXPECT_TRUE(CopyFileOrDirectory(from, to));
    EXPECT_EQ(ReadRawFile(dir / "to/a"), "A");
    EXPECT_EQ(ReadRawFile(dir / "to/sub/b"), "B");
    EXPECT_FALSE(DirectoryExists(dir / "to/stale"));

    FileEntry inside(dir / "from/sub/copy");
    EXPECT_FALSE(CopyFileOrDirectory(from, inside)) << "a tree is not copied into itself";
}

TEST(FileSystem, CopiesBetweenMemoryAndDevice)
{
    MemoryMount memory;
    TemporaryFolder dir;
    WriteRawFile(dir / "local", "device bytes");
    WriteMemoryFile("mem:/m1", "memory bytes");

    struct Case
    {
        std::string from;
        std::string to;
        bool ok;
        std::string expected;
    } cases[] = {
        {"mem:/m1", "mem:/m2", false, "<failed>"},
        {"mem:/m1", dir / "fromMemory", true, "memory bytes"},
        {dir / "local", "mem:/fromDevice", true, "device bytes"},
        {dir / "local", dir / "local2", true, "device bytes"},
    };
    for (const Case& c : cases)
    {
        FileEntry from(c.from);
        FileEntry to(c.to);
        EXPECT_EQ(CopyFileOrDirectory(from, to), c.ok) << c.from << " -> " << c.to;
        EXPECT_EQ(ReadWhole(c.to), c.expected) << c.to;
    }

    WriteMemoryFile("mem:/fromDevice", "kept");
    FileEntry missing(dir / "missing");
    FileEntry memoryTarget("mem:/fromDevice");
    EXPECT_FALSE(CopyFileOrDirectory(missing, memoryTarget));
    EXPECT_EQ(ReadWhole("mem:/fromDevice"), "kept");
}

TEST(FileSystem, MoveRenamesOrCopiesAndDeletesOnlyAfterSuccess)
{
    MemoryMount memory;
    TemporaryFolder dir;
    WriteRawFile(dir / "a", "A");
    EXPECT_TRUE(MoveFileOrDirectory(dir / "a", dir / "b"));
    EXPECT_FALSE(FileExists(dir / "a"));
    EXPECT_EQ(ReadRawFile(dir / "b"), "A");

    EXPECT_TRUE(MoveFileOrDirectory(dir / "b", dir / "B")) << "a change of letter case only";
    EXPECT_EQ(ReadRawFile(dir / "B"), "A");

    EXPECT_TRUE(MoveFileOrDirectory(dir / "B", "mem:/moved"));
    EXPECT_FALSE(FileExists(dir / "B"));
    EXPECT_EQ(ReadWhole("mem:/moved"), "A");

    EXPECT_FALSE(MoveFileOrDirectory("mem:/moved", "mem:/again")) << "memory files can be neither renamed nor copied";
    EXPECT_EQ(ReadWhole("mem:/moved"), "A") << "the source stays";

    ASSERT_TRUE(CreateDirectory(dir / "folder"));
    WriteRawFile(dir / "c", "C");
    EXPECT_FALSE(MoveFileOrDirectory(dir / "c", dir / "folder"));
    EXPECT_FALSE(MoveFileOrDirectory(dir / "c", dir / "nowhere/c"));
    EXPECT_TRUE(FileExists(dir / "c"));
}

TEST(FileSystem, DeletingTheLastMemoryNodeUnmountsTheMemoryFileSystem)
{
    FileSystem& fs = GetFileSystem();
    MemoryFileSystem* memory = fs.MountMemoryFileSystem();
    EXPECT_EQ(fs.MountMemoryFileSystem(), memory);
    WriteMemoryFile("mem:/one", "1");
    WriteMemoryFile("mem:/two", "2");
    EXPECT_TRUE(fs.Delete("mem:/one", false));
    EXPECT_TRUE(fs.IsMounted(memory)) << "a node is left";
    EXPECT_TRUE(fs.Delete("mem:/two", false));
    EXPECT_FALSE(fs.IsMounted(memory));
    EXPECT_EQ(fs.HandlerForPath("mem:/two"), fs.GetLocalFileSystem());
}

TEST(FileSystem, MountKeepsOrderAndUnmountRemovesEveryOccurrence)
{
    FileSystem& fs = GetFileSystem();
    MemoryFileSystem first("first:/");
    MemoryFileSystem second("first:/");
    fs.Mount(&first);
    fs.Mount(&second);
    fs.Mount(&first);
    fs.Mount(nullptr);
    EXPECT_EQ(fs.HandlerForPath("first:/x"), &first) << "the most recent mount answers first";
    fs.Unmount(&first);
    EXPECT_EQ(fs.HandlerForPath("first:/x"), &second);
    fs.Unmount(&second);
    EXPECT_EQ(fs.HandlerForPath("first:/x"), fs.GetLocalFileSystem());
}

TEST(File, ReadsWritesAndTracksItsPosition)
{
    TemporaryFolder dir;
    File file;
    EXPECT_FALSE(file.Open(dir / "missing", kFileRead));
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(dir / "f", kFileWrite));
    EXPECT_TRUE(file.Write("hello", 5));
    EXPECT_TRUE(file.WriteAt(10, "x", 1));
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadRawFile(dir / "f"), std::string("hello\0\0\0\0\0x", 11));

    ASSERT_TRUE(file.Open(dir / "f", kFileRead));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(file.ReadAt(9, buffer, 16), 2u);
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_FALSE(file.Write("no", 2)) << "a read-only file refuses writes";
}

TEST(File, MemoryFilesThroughTheSameFileObject)
{
    MemoryMount memory;
    File file;
    ASSERT_TRUE(file.Open("mem:/log", kFileAppend));
    EXPECT_TRUE(file.Write("one", 3));
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.Open("mem:/log", kFileAppend));
    EXPECT_TRUE(file.Write("two", 3));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadWhole("mem:/log"), "onetwo");
}

TEST(FileSystem, PathsResolveWhileAnotherThreadMountsAndUnmounts)
{
    FileSystem& fs = GetFileSystem();
    std::vector<std::unique_ptr<MemoryFileSystem>> handlers;
    for (int i = 0; i < 8; ++i)
        handlers.push_back(std::make_unique<MemoryFileSystem>("spin:/"));
    std::atomic<bool> done{false};
    std::atomic<int> wrongOwners{0};
    std::thread resolver([&] {
        while (!done.load())
        {
            FileEntry entry("spin:/x");
            bool known = entry.m_Owner == fs.GetLocalFileSystem();
            for (const auto& handler : handlers)
                known = known || entry.m_Owner == handler.get();
            if (!known)
                ++wrongOwners;
        }
    });
    for (int round = 0; round < 2000; ++round)
    {
        for (const auto& handler : handlers)
            fs.Mount(handler.get());
        for (const auto& handler : handlers)
            fs.Unmount(handler.get());
    }
    done.store(true);
    resolver.join();
    EXPECT_EQ(wrongOwners.load(), 0);
}
