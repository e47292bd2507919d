// A run as root (the player started with sudo in a user's home) works through the engine's file layer in
// a folder of another user's as that user: what it makes there is theirs, and a link of theirs into a
// folder of root's takes it nowhere the user could not go.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Files/FilesTestSupport.h"
#include "Tests/Support/FolderWitness.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"

namespace
{
const std::string kRootRunRootsBytes = "root's own bytes";
// The value of the extended attribute UsersSwapPlaces gives root's files.
const std::string kRootRunRootsAttribute = "RootSecret";

// Each test works as root in a home of the user's beside a folder of root's of 0700; it skips where this
// is no run as root, where the user cannot reach the home, or where the system refuses their identity.
class RootRunFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "only a run as root works as another user in their folder";
        m_Places = std::make_unique<UsersSwapPlaces>(m_Temporary / "places");
        ASSERT_TRUE(m_Places->Ready());
        if (const std::string why = m_Places->UserCannotWorkThere(); !why.empty())
            GTEST_SKIP() << why;
    }

    // Everything below the folder, links themselves, as paths relative to it.
    static std::set<std::string> Below(const std::string& folder)
    {
        std::set<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error); it != std::filesystem::recursive_directory_iterator();
             it.increment(error))
            names.insert(it->path().string().substr(folder.size() + 1));
        return names;
    }

    TemporaryFolder m_Temporary{"root-run-files"};
    std::unique_ptr<UsersSwapPlaces> m_Places;
};
} // namespace

// The witness the test below stands on tells each thing done in the folder it watches, and nothing when
// nothing is: a listing and a read too, where the file system records accesses.
TEST(FolderWitness, TellsWhatWasMadeChangedRemovedListedOrReadInTheFolder)
{
    TemporaryFolder folder("witness");
    const std::string probe = folder / "probe";
    WriteRawFile(probe, "probe");
    const timespec farBack[2] = {{86400, 0}, {0, UTIME_OMIT}};
    struct stat before, after;
    ASSERT_EQ(utimensat(AT_FDCWD, probe.c_str(), farBack, 0), 0);
    ASSERT_EQ(stat(probe.c_str(), &before), 0);
    ReadRawFile(probe);
    ASSERT_EQ(stat(probe.c_str(), &after), 0);
    const bool accessesRecorded = after.st_atim.tv_sec != before.st_atim.tv_sec;
    ASSERT_EQ(unlink(probe.c_str()), 0);

    const struct
    {
        const char* what;
        std::function<void(const std::string& watched)> act;
        std::vector<std::string> told; // of "watched/..."
        bool access = false;
    } cases[] = {
        {"nothing", [](const std::string&) {}, {}},
        {"a file made", [](const std::string& watched) { WriteRawFile(watched + "/inner/new", "x"); },
         {"'watched/inner' changed", "'watched/inner/new' made"}},
        {"a file's bytes changed", [](const std::string& watched) { WriteRawFile(watched + "/inner/file", "other"); },
         {"'watched/inner/file' changed"}},
        {"a file's mode changed", [](const std::string& watched) { chmod((watched + "/inner/file").c_str(), 0600); },
         {"'watched/inner/file' changed"}},
        {"a file removed", [](const std::string& watched) { unlink((watched + "/inner/file").c_str()); },
         {"'watched/inner' changed", "'watched/inner/file' removed"}},
        {"a file renamed", [](const std::string& watched) { rename((watched + "/inner/file").c_str(), (watched + "/moved").c_str()); },
         {"'watched' changed", "'watched/moved' made", "'watched/inner' changed", "'watched/inner/file' removed"}},
        {"a folder listed",
         [](const std::string& watched) {
             std::set<std::string> names;
             for (const auto& entry : std::filesystem::directory_iterator(watched + "/inner"))
                 names.insert(entry.path().string());
         },
         {"'watched/inner' listed"}, true},
        {"a file read", [](const std::string& watched) { ReadRawFile(watched + "/inner/file"); }, {"'watched/inner/file' read"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Mounted noatime: nothing records a listing or a read.
        if (c.access && !accessesRecorded)
            continue;
        const std::string watched = folder / c.what;
        ASSERT_EQ(mkdir(watched.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((watched + "/inner").c_str(), 0755), 0);
        WriteRawFile(watched + "/inner/file", "bytes");
        const FolderWitness witness(watched);
        ASSERT_TRUE(witness.Ready());
        c.act(watched);
        const std::vector<std::string> first = witness.Since();
        std::vector<std::string> told = first;
        for (std::string& line : told)
            line.replace(1, folder.Path().size() + 1 + std::string(c.what).size(), "watched");
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(witness.Since(), first) << "asked again, the same";
    }
}

// Root's folder holds a file and a folder with a file, and the user's home a link of theirs to it. Every
// step in the home works, and what it makes (folders, files, copies, what is moved) is the user's. Every
// step through the link fails as the user's own would, before it lists, reads, makes, changes, moves or
// removes anything of root's, whichever end of a copy or a move the link is on; a deletion of the link
// takes the link alone.
TEST_F(RootRunFileSystemTest, StepsThroughAUsersLinkIntoRootsFolderFailAndWhatIsMadeInTheirHomeIsTheirs)
{
    const std::string home = m_Places->Home();
    const std::string roots = m_Places->Roots();
    const std::string link = home + "/roots-link";
    ASSERT_EQ(mkdir((roots + "/inner").c_str(), 0700), 0);
    ASSERT_TRUE(m_Places->PutRoots("secret", kRootRunRootsBytes));
    ASSERT_TRUE(m_Places->PutRoots("inner/deeper", kRootRunRootsBytes));
    ASSERT_TRUE(MakeUsersLink(roots, link));
    const std::string rootsBefore = m_Places->RootsState();
    const FolderWitness witness(roots);
    ASSERT_TRUE(witness.Ready());

    const std::string mine = "the user's bytes";
    const auto write = [&](const std::string& path) { return WriteBytesToFile(mine.data(), mine.size(), path); };
    const auto copy = [](const std::string& from, const std::string& to) {
        FileEntry source(from);
        FileEntry target(to);
        return CopyFileOrDirectory(source, target);
    };
    const struct
    {
        const char* what;
        std::function<bool()> step;
        bool returns;
    } cases[] = {
        {"a folder made in the home", [&] { return CreateDirectory(home + "/made"); }, true},
        {"folders made with their parents", [&] { return CreateDirectoryAndParents(home + "/a/b/c"); }, true},
        {"folders made level by level",
         [&] { return GetFileSystem().CreateDirectoryPath((home + "/p/q").c_str()) && DirectoryExists(home + "/p/q"); }, true},
        {"a file written", [&] { return write(home + "/a/b/file"); }, true},
        {"an empty file made", [&] { return MakeEmptyFileIfMissing(home + "/empty"); }, true},
        {"a file copied", [&] { return copy(home + "/a/b/file", home + "/copy"); }, true},
        {"a tree copied", [&] { return copy(home + "/a", home + "/tree"); }, true},
        {"a file moved", [&] { return MoveFileOrDirectory(home + "/copy", home + "/made/moved"); }, true},
        {"a tree moved", [&] { return MoveFileOrDirectory(home + "/tree", home + "/made/tree"); }, true},
        {"a tree deleted", [&] { return DeletePath(home + "/p"); }, true},
        {"a file found", [&] { return FileExists(home + "/a/b/file"); }, true},
        {"the home listed whole, the link listed and not entered",
         [&] {
             DirectoryListing listing;
             GetFileSystem().Enumerate(home.c_str(), listing, true, 0);
             std::set<std::string> listed;
             for (const DirectoryListingEntry& record : listing)
                 listed.insert(std::string(record.m_Path).substr(home.size() + 1));
             return listed.count("roots-link") == 1 && listed.count("a/b/file") == 1 && listed.count("made/tree/b/file") == 1 &&
                    std::none_of(listed.begin(), listed.end(), [](const std::string& name) { return name.rfind("roots-link/", 0) == 0; });
         },
         true},

        {"a folder made in root's", [&] { return CreateDirectory(link + "/made"); }, false},
        {"folders made with their parents in root's", [&] { return CreateDirectoryAndParents(link + "/x/y"); }, false},
        // Tells nothing of its own: it tries every level, and what it made shows in root's folder.
        {"folders made level by level in root's", [&] { return GetFileSystem().CreateDirectoryPath((link + "/z/w").c_str()); }, true},
        {"a file written in root's", [&] { return write(link + "/new"); }, false},
        {"a file written in root's inner folder", [&] { return write(link + "/inner/new"); }, false},
        {"root's file written over", [&] { return write(link + "/secret"); }, false},
        {"root's file emptied", [&] { return MakeEmptyFileIfMissing(link + "/secret"); }, false},
        {"root's file read",
         [&] {
             std::string text;
             return ReadStringFromFile(text, link + "/secret", 1 << 20) || !text.empty();
         },
         false},
        {"root's file read in part",
         [&] {
             char bytes[4] = {};
             return ReadFromFile(link + "/secret", bytes, 0, sizeof(bytes)) || bytes[0] != 0;
         },
         false},
        {"root's file found", [&] { return FileExists(link + "/secret"); }, false},
        {"root's inner folder found", [&] { return DirectoryExists(link + "/inner"); }, false},
        {"root's file's size told", [&] { return FileSizeOf(link + "/secret") != 0; }, false},
        {"root's file marked for no backup",
         [&] { return ChangeFileFlags(link + "/secret", kFileFlagExcludeFromBackup, kFileFlagExcludeFromBackup); }, false},
        {"root's folder's contents asked",
         [&] {
             std::set<std::string> contents;
             GetFolderContents(link, contents);
             return !contents.empty();
         },
         false},
        {"root's folder listed whole",
         [&] {
             DirectoryListing listing;
             return GetFileSystem().Enumerate(link.c_str(), listing, true, 0) || !listing.empty();
         },
         false},
        {"root's file deleted", [&] { return DeletePath(link + "/secret"); }, false},
        {"root's file deleted where it exists", [&] { return DeleteIfExists(link + "/secret", true); }, false},
        {"root's inner folder deleted with what it holds", [&] { return DeletePath(link + "/inner"); }, false},
        // With the slash the name is the folder it leads to, not the link.
        {"root's folder deleted with what it holds, by the link's name and a slash", [&] { return DeletePath(link + "/"); }, false},
        {"root's file copied into the home", [&] { return copy(link + "/secret", home + "/stolen"); }, false},
        {"root's folder copied into the home", [&] { return copy(link, home + "/stolen-folder"); }, false},
        {"root's inner folder copied into the home", [&] { return copy(link + "/inner", home + "/stolen-inner"); }, false},
        {"the user's file copied into root's folder", [&] { return copy(home + "/a/b/file", link + "/planted"); }, false},
        {"the user's file copied over root's", [&] { return copy(home + "/a/b/file", link + "/secret"); }, false},
        {"the user's tree copied into root's folder", [&] { return copy(home + "/a", link + "/planted-tree"); }, false},
        {"the user's file moved into root's folder", [&] { return MoveFileOrDirectory(home + "/a/b/file", link + "/moved"); }, false},
        {"the user's file moved over root's", [&] { return MoveFileOrDirectory(home + "/a/b/file", link + "/secret"); }, false},
        {"the user's folder moved into root's folder", [&] { return MoveFileOrDirectory(home + "/made", link + "/made"); }, false},
        {"root's file moved into the home", [&] { return MoveFileOrDirectory(link + "/secret", home + "/stolen"); }, false},
        {"root's inner folder moved into the home", [&] { return MoveFileOrDirectory(link + "/inner", home + "/stolen-inner"); }, false},

        {"the link deleted with what it holds", [&] { return DeletePath(link); }, true},
    };
    // What a step did in root's folder shows after it; a change of an earlier step's is told once.
    std::vector<std::string> told;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.step(), c.returns);
        std::vector<std::string> since = witness.Since(), fresh;
        std::copy_if(since.begin(), since.end(), std::back_inserter(fresh),
                     [&](const std::string& line) { return std::find(told.begin(), told.end(), line) == told.end(); });
        EXPECT_EQ(fresh, std::vector<std::string>());
        told = since;
    }

    EXPECT_EQ(m_Places->RootsState(), rootsBefore);
    EXPECT_EQ(Below(home), (std::set<std::string>{"a", "a/b", "a/b/c", "a/b/file", "empty", "made", "made/moved", "made/tree", "made/tree/b",
                                                  "made/tree/b/c", "made/tree/b/file", "own"}))
        << "the link went, and nothing of root's nor a copy's temporary stayed";
    EXPECT_EQ(FolderEntriesNotOf(home, kLinkingUser, kLinkingUser), std::vector<std::string>());
    EXPECT_EQ(m_Places->HomeFilesHolding(kRootRunRootsBytes), std::vector<std::string>());
    EXPECT_EQ(m_Places->HomeFilesHolding(kRootRunRootsAttribute), std::vector<std::string>());
}
