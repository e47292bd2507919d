// The reader of the player's own files: whatever stands at the path, it returns at once, reads no
// more than the bound and hands out the whole file or nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/WholeFile.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The stream is a temporary that closes at the end of the statement, so the bytes can be read as
// soon as this returns. Binary mode keeps them unchanged.
void OwnFileWrite(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Takes the place of the read call and fails as read does, with -1 and errno set. The reader has
// to hand on both the number and its text.
ssize_t OwnFileFailWithIOError(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

// A file that never ends, as one under /proc that reports no size may not.
ssize_t OwnFileEndless(int, void* data, size_t size)
{
    // Each request is filled completely and the end never comes, so only the reader's own count
    // can stop it.
    std::memset(data, 'z', size);
    return static_cast<ssize_t>(size);
}
} // namespace

// The bound is 1 << 20 = 1048576 bytes. A file of exactly that size is still read, and one of
// 1048577 is refused.
TEST(OwnFile, TakesOnlyARegularFileWithinTheBoundAndNothingOfAnythingElse)
{
    TemporaryFolder folder("ownfile");
    const size_t bound = 1 << 20;
    const std::string atBound(bound, 'b');
    struct Case
    {
        const char* name;
        // Puts the case's object at the path; false means that the setup failed, not the reader.
        std::function<bool(const std::string& path)> arrange;
        OwnFileRead outcome;
        std::string reason;
        std::string bytes; // read whole, for kRead
        OwnFileReadFunction readBytes = nullptr;
    };
    // The small lambdas use the comma operator to return true after a write that has no result.
    // The large files are sparse and take up next to no disk space. Their sizes are computed as
    // off_t, because 4 << 30 = 4294967296 would not fit an int.
    const Case cases[] = {
        {"a file", [](const std::string& p) { return OwnFileWrite(p, "prefs"), true; }, OwnFileRead::kRead, "", "prefs"},
        {"an empty file", [](const std::string& p) { return OwnFileWrite(p, ""), true; }, OwnFileRead::kRead, "", ""},
        {"a file at the bound", [&](const std::string& p) { return OwnFileWrite(p, atBound), true; }, OwnFileRead::kRead, "", atBound},
        {"a link to a file",
         [&](const std::string& p) { return OwnFileWrite(folder / "target", "linked"), symlink((folder / "target").c_str(), p.c_str()) == 0; },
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
        {"a file that grows while it is read", [](const std::string& p) { return OwnFileWrite(p, "short"), true; },
         OwnFileRead::kTooLarge, "grew past the 1048576 bytes it may hold while it was read", "", &OwnFileEndless},
        {"a file that cannot be read", [](const std::string& p) { return OwnFileWrite(p, "prefs"), true; }, OwnFileRead::kFailed,
         "could not be read (Input/output error)", "", &OwnFileFailWithIOError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The row's index, found from its address in the array, gives each case a path that does
        // not exist yet. This needs c to be a reference: a copy would not lie in the array.
        const std::string path = folder / ("case" + std::to_string(&c - cases));
        ASSERT_TRUE(c.arrange(path)) << std::strerror(errno);
        // Old content in the output shows that a refused or missing file clears it too.
        std::string out = "left from before";
        const OwnFileResult result = ReadOwnFile(path, bound, out, c.readBytes);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(out, c.bytes) << "the whole file or nothing";
        // An error number comes only with kFailed; a missing file reports 0.
        EXPECT_EQ(result.error, c.outcome == OwnFileRead::kFailed ? EIO : 0);
    }
}

// Whatever the file is, the reader leaves no descriptor open behind it.
TEST(OwnFile, LeavesNoDescriptorOpen)
{
    TemporaryFolder folder("ownfile");
    OwnFileWrite(folder / "file", "bytes");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
    ASSERT_TRUE(MakeSparseFile(folder / "large", 4096));
    // dup returns the lowest free descriptor. If the reader left one open, that number would be
    // taken and the second dup would return a higher one.
    const int before = dup(0);
    ASSERT_GE(before, 0);
    close(before);
    for (const char* name : {"file", "pipe", "large", "missing"})
    {
        std::string out;
        ReadOwnFile(folder / name, 1024, out);
        // The second call reaches the path where the content outgrows the bound in the middle of
        // reading; "large", at 4096 bytes, is already over the 1024 allowed.
        ReadOwnFile(folder / name, 1024, out, &OwnFileEndless);
    }
    const int after = dup(0);
    close(after);
    EXPECT_EQ(after, before);
}
