// The user who swaps a link of theirs in the stores' tests of a run as root is a process of that user's
// that loops for as long as it lives: it must not outlive a test program that is killed mid-test.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/UsersLinks.h"

namespace
{
// The process has ended: no process has its id, or it is a zombie its new parent has not reaped yet.
bool SwapperProcessGone(pid_t process)
{
    if (kill(process, 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string id, name, state;
    // A zombie reaped between the two looks has no file left to read: it is gone too.
    if (!(stat >> id >> name >> state))
        return kill(process, 0) != 0 && errno == ESRCH;
    return state == "Z";
}
} // namespace

// A program that started a swapper and is killed (a test's time-out, a stop by hand), so that the
// swapper's destructor never runs, takes the swapping user with it.
TEST(UsersLinkSwapper, GoesWithAProgramKilledWhileItSwaps)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root swaps links as another user";
    TemporaryFolder top("swapper");
    const UsersSwapPlaces places(top / "places");
    ASSERT_TRUE(places.Ready());
    if (const std::string unreachable = places.UserCannotReachIt(); !unreachable.empty())
        GTEST_SKIP() << unreachable;
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0)
    {
        close(report[0]);
        const UsersLinkSwapper swapper(kLinkingUser, kLinkingUser, places.Home() + "/link", {places.Own(), places.Roots()});
        const pid_t swapping = swapper.Racing() ? swapper.Child() : 0;
        const bool told = write(report[1], &swapping, sizeof(swapping)) == static_cast<ssize_t>(sizeof(swapping));
        while (told)
            pause();
        _exit(1);
    }
    close(report[1]);
    pid_t swapping = 0;
    const bool told = read(report[0], &swapping, sizeof(swapping)) == static_cast<ssize_t>(sizeof(swapping));
    close(report[0]);
    kill(program, SIGKILL);
    ASSERT_EQ(waitpid(program, nullptr, 0), program);
    ASSERT_TRUE(told && swapping > 0) << "the program's swapper never swapped";
    // Judged once: a gone process's id may be another process's by the time it is looked at again.
    const auto start = std::chrono::steady_clock::now();
    bool gone = SwapperProcessGone(swapping);
    while (!gone && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gone = SwapperProcessGone(swapping);
    }
    EXPECT_TRUE(gone) << "the swapper outlived the program that started it";
    if (gone)
        return;
    // Where it did, it is ended here, before its folder goes.
    kill(swapping, SIGKILL);
    while (!SwapperProcessGone(swapping))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
