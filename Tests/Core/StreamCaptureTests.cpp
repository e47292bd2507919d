// The tests' captures of standard output and standard error, their own and GoogleTest's, are files
// without a name: a test program ended during one leaves nothing behind, in /tmp or anywhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/Support/OpenDescriptors.h"
#include "Tests/Support/StreamCapture.h"

namespace
{
bool SameFileOn(int descriptor, const struct stat& before)
{
    struct stat now{};
    return fstat(descriptor, &now) == 0 && now.st_dev == before.st_dev && now.st_ino == before.st_ino;
}
} // namespace

// Nothing is asserted while a stream is captured: a failure's message would go into the capture.
TEST(StreamCapture, CatchesTheStreamInAFileWithoutANameAndPutsItBack)
{
    struct Case
    {
        const char* name;
        int descriptor;
        std::FILE* stream;
    };
    const Case cases[] = {{"standard output", STDOUT_FILENO, stdout}, {"standard error", STDERR_FILENO, stderr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        struct stat before{};
        ASSERT_EQ(fstat(c.descriptor, &before), 0);
        const size_t descriptors = OpenDescriptorCount();
        std::string name;
        ssize_t written = 0;
        std::string text;
        std::string again;
        {
            StreamCapture capture(c.descriptor);
            written = write(c.descriptor, "raw\n", 4);
            // Left in the stream's buffer: the capture takes it when it ends.
            std::fprintf(c.stream, "buffered %d\n", 1);
            name = NameOfFileOn(c.descriptor);
            text = capture.Finish();
            again = capture.Finish();
        }
        EXPECT_EQ(written, 4);
        EXPECT_EQ(name, "") << "the captured stream stands at " << name;
        EXPECT_EQ(text, "raw\nbuffered 1\n");
        EXPECT_EQ(again, "");
        EXPECT_TRUE(SameFileOn(c.descriptor, before));
        EXPECT_EQ(OpenDescriptorCount(), descriptors);

        // A capture that ends without Finish (a test that returned early) puts the stream back too.
        {
            StreamCapture capture(c.descriptor);
            std::fprintf(c.stream, "dropped\n");
        }
        EXPECT_TRUE(SameFileOn(c.descriptor, before));
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
    }
}

// A death test's parent captures its child's standard error through GoogleTest's own capture: the child
// finds its standard error on a file without a name, and the parent still reads what it wrote there.
TEST(StreamCaptureDeathTest, ADeathTestsChildWritesToAFileWithoutAName)
{
    const size_t descriptors = OpenDescriptorCount();
    EXPECT_EXIT(
        {
            const std::string name = NameOfFileOn(STDERR_FILENO);
            std::fprintf(stderr, "standard error stands at [%s]\n", name.c_str());
            std::_Exit(name.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "standard error stands at \\[\\]");
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}
