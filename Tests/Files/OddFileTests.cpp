// The tests' planted sockets (Tests/Support/OddFiles): a socket's name holds 107 bytes, and a test's
// folder under a long temporary folder passes that. Where one cannot be made, errno says why, which the
// tests that plant it print.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/Support/OddFiles.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
std::string WorkingFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}
} // namespace

TEST(OddFiles, ASocketIsMadeAtAPathOfAnyLengthAndWhereItCannotBeErrnoSaysWhy)
{
    TemporaryFolder folder("oddfiles");
    // Five levels of 50 bytes: well past what a socket's name holds, wherever the folder is.
    std::string deep = folder.Path();
    for (int level = 0; level < 5; ++level)
    {
        deep += "/" + std::string(49, 'd') + std::to_string(level);
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << std::strerror(errno);
    }
    ASSERT_EQ(close(open((deep + "/taken").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    const struct
    {
        const char* what;
        std::string path;
        int error; // 0: the socket is made
    } cases[] = {
        {"a short path", folder / "s", 0},
        {"a path longer than a socket's name holds", deep + "/s", 0},
        {"a long path with a long last name that fits", deep + "/" + std::string(80, 'n'), 0},
        {"a last name longer than a socket's name holds", folder / std::string(100, 'n'), ENAMETOOLONG},
        {"a long path in a folder that is not there", deep + "/missing/s", ENOENT},
        {"a short path in a folder that is not there", folder / "missing/s", ENOENT},
        {"a long path where a file stands", deep + "/taken", EADDRINUSE},
    };
    const std::string working = WorkingFolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        errno = 0;
        const bool made = MakeSocketFile(c.path);
        const int error = errno;
        struct stat status;
        if (c.error == 0)
        {
            EXPECT_TRUE(made) << std::strerror(error);
            ASSERT_EQ(lstat(c.path.c_str(), &status), 0) << std::strerror(errno);
            EXPECT_TRUE(S_ISSOCK(status.st_mode));
        }
        else
        {
            EXPECT_FALSE(made);
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        EXPECT_EQ(WorkingFolder(), working) << "the working folder is every thread's";
    }
}
