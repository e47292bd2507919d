/*
 * Checks the file system that maps archive:/ names to files elsewhere, either on disk or in
 * memory. A test adds redirects to the shared archive object and then reads through the ordinary
 * file functions, so mounting, lookup and hand-over to the target's own file system are exercised
 * together. No test removes its redirects, so each uses names of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/WholeFile.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Files/FilesTestSupport.h"

namespace
{
std::string ReadWhole(const std::string& path)
{
    // This marker survives a failed read, which lets the callers tell a failure from an empty
    // file.
    std::string text = "<failed>";
    ReadStringFromFile(text, path, kOwnFileMaxBytes);
    return text;
}
}

TEST(ArchiveFileSystem, RedirectsResolveToTheirTargets)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "CAB-1", "first");
    WriteRawFile(dir / "CAB-2", "second");
    AssetBundleFileSystem& archive = GetArchiveFileSystem();
    EXPECT_STREQ(archive.Name(), "ArchiveRedirect");

    archive.AddRedirect("archive:/CAB-1/CAB-1", dir / "CAB-1");
    // Registered with two slashes and read below with one, so both spellings must lead to the same
    // key.
    archive.AddRedirect("archive://Twice", dir / "CAB-2");
    EXPECT_TRUE(GetFileSystem().IsMounted(&archive));

    EXPECT_EQ(ReadWhole("archive:/CAB-1/CAB-1"), "first");
    EXPECT_EQ(ReadWhole("archive:/Twice"), "second") << "leading slashes of a name do not count";
    EXPECT_EQ(ReadWhole("archive:/cab-1/cab-1"), "<failed>") << "names keep their letter case";
    EXPECT_FALSE(FileExists("archive:/unknown"));

    // The entry is resolved when it is built: it holds the target's path and the file system
    // serving that target, not the archive name.
    FileEntry entry("archive:/CAB-1/CAB-1");
    EXPECT_EQ(std::string(entry.Path()), dir / "CAB-1");
    EXPECT_EQ(entry.m_Owner, GetFileSystem().GetLocalFileSystem());
    FileEntry copy(entry);
    EXPECT_EQ(std::string(copy.Path()), dir / "CAB-1");

    archive.AddRedirect("archive:/CAB-1/CAB-1", dir / "CAB-2");
    EXPECT_EQ(ReadWhole("archive:/CAB-1/CAB-1"), "second") << "a later redirect replaces the target";
    EXPECT_TRUE(archive.IsAbsolutePath("archive:/x"));
    EXPECT_FALSE(archive.IsAbsolutePath("x/archive:/x"));
    EXPECT_EQ(archive.ToAbsolutePath("x"), "archive:/x");
}

TEST(ArchiveFileSystem, OwnershipIsDecidedOnTheTextAsGiven)
{
    // The redirect exists, so the backslash spelling below would find it if slashes were unified
    // before the owner is chosen.
    GetArchiveFileSystem().AddRedirect("archive:/name", "/nowhere");
    EXPECT_EQ(GetFileSystem().HandlerForPath("archive:\\name"), GetFileSystem().GetLocalFileSystem());
    EXPECT_EQ(GetFileSystem().HandlerForPath("/data/archive:/name"), GetFileSystem().GetLocalFileSystem());
}

TEST(ArchiveFileSystem, MemoryTargetsAreServedByTheMemoryFileSystem)
{
    MemoryFileSystem* memory = GetFileSystem().MountMemoryFileSystem();
    // The size 9 is the length of "in memory" without its terminator.
    ASSERT_TRUE(WriteBytesToFile("in memory", 9, "mem:/web/CAB-9"));
    GetArchiveFileSystem().AddRedirect("archive:/CAB-9", "mem:/web/CAB-9");
    FileEntry entry("archive:/CAB-9");
    EXPECT_EQ(entry.m_Owner, memory);
    EXPECT_EQ(ReadWhole("archive:/CAB-9"), "in memory");
    EXPECT_TRUE(DeletePath("mem:/web/CAB-9"));
}

TEST(ArchiveFileSystem, TooLongTargetsAreRefused)
{
    LogCapture capture;
    // The slash plus kMaxPathLength characters makes a target one longer than that constant. It is
    // refused with a message, not shortened.
    GetArchiveFileSystem().AddRedirect("archive:/long", "/" + std::string(kMaxPathLength, 'x'));
    EXPECT_FALSE(capture.LoggedMessages().empty());
    EXPECT_FALSE(FileExists("archive:/long"));
}

TEST(ArchiveFileSystem, RedirectsIntoTheArchiveSpaceAreRefused)
{
    TemporaryFolder dir;
    WriteRawFile(dir / "kept", "kept");
    AssetBundleFileSystem& archive = GetArchiveFileSystem();
    archive.AddRedirect("archive:/kept", dir / "kept");

    struct Case
    {
        const char* name;
        const char* target;
    };
    // The targets all lie in the archive space, so each row is refused and logs one message. The
    // first row is refused although loopB is not registered yet, so the prefix alone decides and
    // no cycle can form.
    const Case cases[] = {
        {"archive:/loopA", "archive:/loopB"}, {"archive:/loopB", "archive:/loopA"},
        {"archive:/self", "archive:/self"},   {"archive:/kept", "archive:/loopA"},
    };
    LogCapture capture;
    for (const Case& c : cases)
        archive.AddRedirect(c.name, c.target);
    EXPECT_EQ(capture.LoggedMessages().size(), 4u);
    EXPECT_FALSE(FileExists("archive:/loopA"));
    EXPECT_FALSE(FileExists("archive:/self"));
    EXPECT_EQ(ReadWhole("archive:/kept"), "kept") << "a refused redirect leaves the earlier target";
}
