#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Tests/Support/FolderLock.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OwnProcessTest.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestRunLog.h"
#include "Tests/Support/UserReach.h"

TEST(TemporaryFolder, IsFreshAndGoesWithEverythingInIt)
{
    std::string path;
    {
        TemporaryFolder first("fixture");
        TemporaryFolder second("fixture");
        path = first.Path();
        EXPECT_NE(path, second.Path());
        EXPECT_NE(path.find("quarn-fixture-"), std::string::npos);
        ASSERT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        std::filesystem::create_directory(first / "inner");
        std::ofstream(first.Path("inner/file")) << "bytes";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TemporaryFolder, ThrowsAndRemovesNothingWhenNoFolderCanBeMade)
{
    TemporaryFolder root("fixture-root");
    const std::string bystander = root.Path("bystander");
    std::ofstream(bystander) << "kept";
    {
        // A temporary root that does not exist: no folder can be made in it.
        ScopedEnvironmentVariable missing("TMPDIR", root.Path("missing").c_str());
        EXPECT_THROW(TemporaryFolder("fixture"), std::runtime_error);
    }
    {
        // A temporary root that is a file.
        ScopedEnvironmentVariable file("TMPDIR", bystander.c_str());
        EXPECT_THROW(TemporaryFolder("fixture"), std::runtime_error);
    }
    EXPECT_TRUE(std::filesystem::exists(bystander));
}

TEST(LogCapture, RecordsMessagesWithTheirTypesAndKeepsPrintsOffTheConsole)
{
    LogCapture log;
    ErrorString("first");
    WarningString("second");
    ErrorString("first");
    LogPrintf("printed %d", 7);
    ASSERT_EQ(log.messages.size(), 3u);
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.types.size(), 3u);
    EXPECT_NE(log.types[0], log.types[1]);
    EXPECT_EQ(log.Count("first"), 2u);
    EXPECT_EQ(log.Count("fir"), 0u);
    EXPECT_NE(log.printed.find("printed 7"), std::string::npos);
}

// Run only by OwnProcessTest.WhatTheTestMeetsThereComesBack, each in a process of its own.
TEST(OwnProcessProbe, DISABLED_Passes)
{
    if (!InProcessOfItsOwn())
        return;
    EXPECT_TRUE(true);
}

TEST(OwnProcessProbe, DISABLED_FailsTwice)
{
    if (!InProcessOfItsOwn())
        return;
    ADD_FAILURE_AT("probe.cpp", 7) << "the first";
    EXPECT_EQ(1, 2) << "the second";
}

TEST(OwnProcessProbe, DISABLED_Skips)
{
    if (!InProcessOfItsOwn())
        return;
    GTEST_SKIP() << "not here";
}

TEST(OwnProcessProbe, DISABLED_EndsWithoutAWord)
{
    if (!InProcessOfItsOwn())
        return;
    std::fflush(nullptr);
    _exit(3);
}

TEST(OwnProcessProbe, DISABLED_IsKilled)
{
    if (!InProcessOfItsOwn())
        return;
    raise(SIGKILL);
}

// Each failure a test run in a process of its own meets comes back with its place, a skip as a skip, and
// an end of the process that no failure tells (or a test the program does not have) as how it ended.
TEST(OwnProcessTest, WhatTheTestMeetsThereComesBack)
{
    const struct
    {
        const char* test;
        std::vector<std::pair<int, std::string>> failures; // the line (0: any) and a part of the message
        const char* skip;
        const char* ended;
    } cases[] = {
        {"DISABLED_Passes", {}, nullptr, ""},
        {"DISABLED_FailsTwice", {{7, "the first"}, {0, "the second"}}, nullptr, ""},
        {"DISABLED_Skips", {}, "not here", ""},
        {"DISABLED_EndsWithoutAWord", {}, nullptr, "ended with status 3 and no failure"},
        {"DISABLED_IsKilled", {}, nullptr, "was ended by signal 9 (Killed)"},
        {"NoSuchTest", {}, nullptr, "never began it (is it in this program?)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.test);
        const OwnProcessRun run = RunTestInOwnProcess(std::string("OwnProcessProbe.") + c.test, false);
        EXPECT_EQ(run.ended, c.ended);
        EXPECT_EQ(run.skipped, c.skip != nullptr);
        EXPECT_EQ(run.skip, c.skip != nullptr ? c.skip : "");
        ASSERT_EQ(run.failures.size(), c.failures.size());
        for (size_t i = 0; i < c.failures.size(); ++i)
        {
            if (c.failures[i].first != 0)
                EXPECT_EQ(run.failures[i].line, c.failures[i].first);
            else
                EXPECT_EQ(run.failures[i].file, __FILE__);
            EXPECT_NE(run.failures[i].message.find(c.failures[i].second), std::string::npos) << run.failures[i].message;
        }
    }
}

// Run only by TestRunLog.TellsEachSkipAndEachTestRunAsAnotherUserOnce, in a program started for it.
TEST(RunLogProbe, DISABLED_Skips)
{
    GTEST_SKIP() << "no room here\nand a second line";
}

TEST(RunLogProbe, DISABLED_RunsAsOtherUsersAndPasses)
{
    NoteTestRunsAsAnotherUser(65534);
    NoteTestRunsAsAnotherUser(1000);
    NoteTestRunsAsAnotherUser(65534);
}

TEST(RunLogProbe, DISABLED_RunsAsAnotherUserAndFails)
{
    NoteTestRunsAsAnotherUser(1000);
    ADD_FAILURE() << "as the probe should";
}

TEST(RunLogProbe, DISABLED_PassesAfterThem)
{
}

TEST(RunLogProbe, DISABLED_SkipsInAProcessOfItsOwn)
{
    if (!InProcessOfItsOwn())
        return;
    GTEST_SKIP() << "inner";
}

// The test command's log of a program's run gets a line for each skip with its reason's first line and
// for each test that ran something as another user with its users and its end, once each: the users
// noted in a test go with it, and a test's child run (here, a test run in a process of its own) leaves
// the telling to its parent.
TEST(TestRunLog, TellsEachSkipAndEachTestRunAsAnotherUserOnce)
{
    TemporaryFolder folder("run-log");
    const std::string log = folder / "log";
    const std::string self = ThisTestProgram();
    ASSERT_FALSE(self.empty()) << std::strerror(errno);
    const ProgramResult run = RunProgram(self, {"--gtest_filter=RunLogProbe.*", "--gtest_also_run_disabled_tests"},
                                         {std::string(kTestRunLogVariable) + "=" + log, "QUARN_CTEST_NAME=Core.probe"});
    EXPECT_EQ(run.status, 1) << run.output;
    std::ifstream read(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(read, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "other-user\tCore.probe\tRunLogProbe.DISABLED_RunsAsAnotherUserAndFails\t1000\tfailed",
        "other-user\tCore.probe\tRunLogProbe.DISABLED_RunsAsOtherUsersAndPasses\t65534,1000\tpassed",
        "skipped\tCore.probe\tRunLogProbe.DISABLED_Skips\tno room here",
        "skipped\tCore.probe\tRunLogProbe.DISABLED_SkipsInAProcessOfItsOwn\tinner",
    };
    EXPECT_EQ(lines, expected) << run.output;
}

// Run only by TestMain.ARunEndedBeforeItsEndSaysHowAndHowToRunItAgainAndLeavesNothing (and the last by
// TestMain.AKilledRunLeavesNoFolderAndNoProcessBehind), in a program started for it with a temporary
// folder of the test's.
TEST(RunEndProbe, DISABLED_GrowsAFilePastTheLimit)
{
    const std::string left = std::string(std::getenv("TMPDIR")) + "/left by the probe";
    const int fd = open(left.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
    std::fflush(nullptr);
    EXPECT_EQ(write(fd, "x", 1), -1) << "the file grew past its limit";
    close(fd);
}

TEST(RunEndProbe, DISABLED_EndsWithoutAWord)
{
    std::fflush(nullptr);
    _exit(3);
}

TEST(RunEndProbe, DISABLED_Fails)
{
    ADD_FAILURE() << "as the probe should";
}

TEST(RunEndProbe, DISABLED_WaitsForASignal)
{
    std::fflush(nullptr);
    for (int i = 0; i < 300; ++i)
        usleep(100000);
    ADD_FAILURE() << "no signal came";
}

// A test program that a signal ends (a file grown past the size limit; a termination signal the program
// as started gets, which its tests get too), or that exits in a test, ends as it would have, saying how
// and in which test, with how to run its order again (once: a failed run that comes to its end tells it
// itself), and leaves nothing in its temporary folder.
TEST(TestMain, ARunEndedBeforeItsEndSaysHowAndHowToRunItAgainAndLeavesNothing)
{
    const std::string self = ThisTestProgram();
    ASSERT_FALSE(self.empty()) << std::strerror(errno);
    const std::string program = self.substr(self.rfind('/') + 1);
    const std::string repeat = "GTEST_RANDOM_SEED=4242 ctest --output-on-failure -R '^Core\\.probe$'";
    const struct
    {
        const char* probe;
        bool shuffled;
        int signal;       // that ends the program, 0 where it exits
        int status;       // where it exits
        const char* told; // how it ended, nullptr where the end says nothing of it
    } cases[] = {
        {"DISABLED_GrowsAFilePastTheLimit", true, SIGXFSZ, -1, "ended by signal 25 (File size limit exceeded)"},
        {"DISABLED_GrowsAFilePastTheLimit", false, SIGXFSZ, -1, "ended by signal 25 (File size limit exceeded)"},
        {"DISABLED_EndsWithoutAWord", true, 0, 3, "ended with status 3 before the end of its run"},
        {"DISABLED_WaitsForASignal", true, SIGTERM, -1, "ended by signal 15 (Terminated)"},
        {"DISABLED_Fails", true, 0, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.probe) + (c.shuffled ? ", shuffled" : ""));
        TemporaryFolder folder("run-end");
        std::vector<std::string> arguments = {std::string("--gtest_filter=RunEndProbe.") + c.probe, "--gtest_also_run_disabled_tests"};
        if (c.shuffled)
            arguments.insert(arguments.end(), {"--gtest_shuffle", "--gtest_random_seed=4242"});
        // Started as ctest starts a program, not as a test's child run, which keeps its parent's home.
        RunningProgram run(self, arguments, {"QUARN_TEST_HOME", "QUARN_TEST_RUN_LOG", "TMPDIR=" + folder.Path(), "QUARN_CTEST_NAME=Core.probe"});
        if (c.signal == SIGTERM)
        {
            ASSERT_TRUE(run.ReadUntil(std::string("[ RUN      ] RunEndProbe.") + c.probe));
            run.Signal(SIGTERM);
        }
        const ProgramResult ended = run.Finish();
        EXPECT_EQ(ended.signal, c.signal) << ended.output;
        EXPECT_EQ(ended.status, c.status) << ended.output;
        const std::string told = c.told != nullptr ? "\n" + program + " " + c.told + " in RunEndProbe." + c.probe + ".\n" : "";
        if (c.told != nullptr)
            EXPECT_NE(ended.output.find(told), std::string::npos) << ended.output;
        else
            EXPECT_EQ(ended.output.find(program + " ended "), std::string::npos) << ended.output;
        size_t repeats = 0;
        for (size_t at = ended.output.find(repeat); at != std::string::npos; at = ended.output.find(repeat, at + 1))
            ++repeats;
        EXPECT_EQ(repeats, c.shuffled ? 1u : 0u) << ended.output;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>()) << "left in the program's temporary folder";
    }
}

namespace
{
// The processes this one is the parent of, as the system lists them under each of its threads.
std::vector<pid_t> ChildrenOfThisProcess()
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream listed(thread.path() / "children");
        for (pid_t child = 0; listed >> child;)
            children.push_back(child);
    }
    std::sort(children.begin(), children.end());
    return children;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// While it lives, this process is the reaper of its descendants' orphans: the processes of a program
// it started that outlive the program are its children, to be waited for. It ends those still there,
// and those that come to it as their parents end, until none is left.
class OrphansComeHere
{
public:
    OrphansComeHere()
    {
        prctl(PR_GET_CHILD_SUBREAPER, &m_Was);
        m_Set = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
        m_Before = ChildrenOfThisProcess();
    }
    ~OrphansComeHere()
    {
        EndRunning();
        prctl(PR_SET_CHILD_SUBREAPER, m_Was);
    }
    bool Set() const { return m_Set; }
    // A child of this process's own, which its starter waits for.
    void Keep(pid_t child) { m_Before.push_back(child); }
    // The children that came since, reaped as they end; those that still run.
    std::vector<pid_t> Running() const
    {
        std::vector<pid_t> running;
        for (const pid_t child : ChildrenOfThisProcess())
            if (std::find(m_Before.begin(), m_Before.end(), child) == m_Before.end() && waitpid(child, nullptr, WNOHANG) == 0)
                running.push_back(child);
        return running;
    }
    void EndRunning() const
    {
        for (int round = 0; round < 100; ++round)
        {
            const std::vector<pid_t> left = Running();
            if (left.empty())
                break;
            for (const pid_t child : left)
            {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        }
    }

private:
    int m_Was = 0;
    bool m_Set = false;
    std::vector<pid_t> m_Before;
};

// Runs the probe (of RunEndProbe) in this program started as CTest starts it, with the environment's
// changes (its temporary folder the folder given), sends it the signal once it has printed ready, and
// expects, within moments (a few seconds on a loaded machine), no process of its run still running and
// nothing left in the folder.
void ExpectTheEndedRunToLeaveNothing(const std::string& probe, const std::string& ready, int signal, const std::string& folder,
                                     const std::vector<std::string>& environment)
{
    const std::string self = ThisTestProgram();
    ASSERT_FALSE(self.empty()) << std::strerror(errno);
    OrphansComeHere orphans;
    ASSERT_TRUE(orphans.Set()) << std::strerror(errno);
    RunningProgram run(self, {"--gtest_filter=RunEndProbe." + probe, "--gtest_also_run_disabled_tests"}, environment);
    orphans.Keep(run.Pid());
    ASSERT_TRUE(run.ReadUntil(ready)) << run.Finish().output;
    ASSERT_EQ(NamesIn(folder).size(), 1u) << "the program's folders are made";
    run.Signal(signal);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!orphans.Running().empty() || !NamesIn(folder).empty()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(orphans.Running(), std::vector<pid_t>()) << "processes of the ended run still run";
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>()) << "left in the program's temporary folder";
    // The run's output closes once every process of it that holds it has ended.
    orphans.EndRunning();
    const ProgramResult ended = run.Finish();
    EXPECT_EQ(ended.signal, signal) << ended.output;
}
} // namespace

// A test program killed (a time-out, a stop by hand) can do nothing at its end, and its tests go with
// it: its home and temporary folder go all the same, within moments, and no process of its run
// outlives it for longer.
TEST(TestMain, AKilledRunLeavesNoFolderAndNoProcessBehind)
{
    TemporaryFolder folder("killed-run");
    ExpectTheEndedRunToLeaveNothing("DISABLED_WaitsForASignal", "[ RUN      ] RunEndProbe.DISABLED_WaitsForASignal", SIGKILL, folder.Path(),
                                    {"QUARN_TEST_HOME", "QUARN_TEST_RUN_LOG", "TMPDIR=" + folder.Path()});
}

// Run only by TestMain.AnEndedRunLeavesNoProgramItStartedAndNothingTheyMade, in a program started for
// it: it starts programs that go on making files in its temporary folder (one under a time-out, in a
// process group of its own; one as the user QUARN_TEST_OTHER_WRITER names, where it names one), says so
// once each has made one, and waits for a signal. With another user named, it works as that user for a
// moment on its own thread, as a test of a run as root in a user's folder does, and a process forked
// from it, become that user, goes on writing there too.
TEST(RunEndProbe, DISABLED_StartsWritersAndWaitsForASignal)
{
    const std::string temporary = std::getenv("TMPDIR");
    const std::string made = temporary + "/made";
    ASSERT_EQ(mkdir(made.c_str(), 0700), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(made.c_str(), 01777), 0) << std::strerror(errno);
    const std::string writes = "while :; do : > \"$0/made/$$\"; sleep 0.01; done";
    std::vector<std::unique_ptr<RunningProgram>> writers;
    writers.push_back(std::make_unique<RunningProgram>("/bin/sh", std::vector<std::string>{"-c", writes, temporary}));
    writers.push_back(std::make_unique<RunningProgram>("/usr/bin/timeout", std::vector<std::string>{"300", "/bin/sh", "-c", writes, temporary}));
    size_t writing = writers.size();
    if (const char* other = std::getenv("QUARN_TEST_OTHER_WRITER"); other != nullptr)
    {
        writers.push_back(std::make_unique<RunningProgram>(
            "/usr/bin/setpriv", std::vector<std::string>{std::string("--reuid=") + other, std::string("--regid=") + other, "--clear-groups", "/bin/sh",
                                                         "-c", writes, temporary}));
        const auto user = static_cast<uid_t>(std::strtoul(other, nullptr, 10));
        setfsuid(user);
        setfsuid(0);
        const std::string file = made + "/forked";
        const pid_t forked = fork();
        if (forked == 0)
        {
            if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0)
                _exit(1);
            for (;;)
            {
                const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0)
                    close(fd);
                usleep(10000);
            }
        }
        ASSERT_GT(forked, 0) << std::strerror(errno);
        writing = writers.size() + 1;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (NamesIn(made).size() < writing && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(NamesIn(made).size(), writing) << "the writers did not start";
    std::printf("the writers write\n");
    std::fflush(nullptr);
    // Far longer than the test that sends the signal waits for the run's end.
    for (int i = 0; i < 600; ++i)
        usleep(100000);
    ADD_FAILURE() << "no signal came";
}

// A test program that a signal ends (KILL, which it cannot see, or TERM, which its tests get) while the
// programs its test started go on making files in its temporary folder (one under a time-out, in a
// process group of its own, and, where this run as root may start one there, one become another user,
// beside a process of the test's own become that user) ends every one of them: none runs moments later,
// and nothing is left in its folders, made again after their removal or not. So it is in a temporary
// folder of root's alone and in a sticky one every user may write in, as /tmp is, where the other user
// writes.
TEST(TestMain, AnEndedRunLeavesNoProgramItStartedAndNothingTheyMade)
{
    const struct
    {
        int signal;
        mode_t mode;
    } cases[] = {{SIGKILL, 0755}, {SIGKILL, 01777}, {SIGTERM, 0755}, {SIGTERM, 01777}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.mode == 01777 ? ", a sticky folder every user may write in" : ", root's alone"));
        TemporaryFolder folder("ended-run");
        ASSERT_EQ(chmod(folder.Path().c_str(), c.mode), 0) << std::strerror(errno);
        std::vector<std::string> environment{"QUARN_TEST_HOME", "QUARN_TEST_RUN_LOG", "TMPDIR=" + folder.Path(), "QUARN_TEST_OTHER_WRITER"};
        if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0 &&
            UserCannotReach(65534, 65534, {{UserNeed::kWriteIn, folder.Path()}, {UserNeed::kRun, "/bin/sh"}}).empty())
            environment.back() = "QUARN_TEST_OTHER_WRITER=65534";
        ExpectTheEndedRunToLeaveNothing("DISABLED_StartsWritersAndWaitsForASignal", "the writers write\n", c.signal, folder.Path(), environment);
    }
}

// Run only by TestMain.TheRemovalOfAProgramsFoldersEntersNoMountInThem, in a program started for it in a
// mount namespace of its own: it mounts the folder QUARN_TEST_MOUNTED names, and the file in it, in its
// home, says so, and ends, or waits for a signal where QUARN_TEST_MOUNTED_WAIT is set.
TEST(RunEndProbe, DISABLED_MountsAFolderAndAFileInItsHome)
{
    const std::string source = std::getenv("QUARN_TEST_MOUNTED");
    const std::string home = std::getenv("HOME");
    ASSERT_EQ(mkdir((home + "/mounted").c_str(), 0700), 0);
    std::ofstream(home + "/mounted-file") << "the home's";
    for (const auto& [from, at] : {std::pair{source, home + "/mounted"}, {source + "/file", home + "/mounted-file"}})
        ASSERT_EQ(mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr), 0) << "mount: " << std::strerror(errno);
    std::printf("the folder and the file are mounted\n");
    std::fflush(nullptr);
    if (std::getenv("QUARN_TEST_MOUNTED_WAIT") != nullptr)
        for (int i = 0; i < 300; ++i)
            usleep(100000);
}

// A test program's removal of its folders, at its end and by its watch after a KILL, enters no mount in
// them: a folder and a file bind-mounted into its home (of the same file system) keep what they hold,
// and each is named as left where it is. The program runs in a mount namespace of its own (unshare).
TEST(TestMain, TheRemovalOfAProgramsFoldersEntersNoMountInThem)
{
    const std::string unshareProgram = "/usr/bin/unshare";
    if (geteuid() != 0 || access(unshareProgram.c_str(), X_OK) != 0)
        GTEST_SKIP() << "only root mounts a folder in a test program's home here, in a mount namespace of unshare's";
    const std::string self = ThisTestProgram();
    ASSERT_FALSE(self.empty()) << std::strerror(errno);
    for (const bool killed : {false, true})
    {
        SCOPED_TRACE(killed ? "killed" : "at its end");
        TemporaryFolder folder("mounted-run");
        TemporaryFolder source("mounted");
        std::ofstream(source / "kept") << "kept";
        std::ofstream(source / "file") << "kept too";
        RunningProgram run(unshareProgram,
                           {"--mount", "--propagation", "private", "--", self, "--gtest_filter=RunEndProbe.DISABLED_MountsAFolderAndAFileInItsHome",
                            "--gtest_also_run_disabled_tests"},
                           {"QUARN_TEST_HOME", "QUARN_TEST_RUN_LOG", "TMPDIR=" + folder.Path(), "QUARN_TEST_MOUNTED=" + source.Path(),
                            killed ? "QUARN_TEST_MOUNTED_WAIT=1" : "QUARN_TEST_MOUNTED_WAIT"});
        if (!run.ReadUntil("the folder and the file are mounted\n"))
        {
            const ProgramResult failed = run.Finish();
            if (failed.output.find("unshare: ") != std::string::npos || failed.output.find("mount: ") != std::string::npos)
                GTEST_SKIP() << "no folder can be mounted in a mount namespace of the run's own here: " << failed.output;
            FAIL() << failed.output;
        }
        if (killed)
            run.Signal(SIGKILL);
        const ProgramResult ended = run.Finish();
        EXPECT_EQ(ended.signal, killed ? SIGKILL : 0) << ended.output;
        std::ifstream kept(source / "kept"), keptToo(source / "file");
        std::string text, textToo;
        std::getline(kept, text);
        std::getline(keptToo, textToo);
        EXPECT_EQ(text, "kept") << "the removal went into the mounted folder";
        EXPECT_EQ(textToo, "kept too") << "the removal went into the mounted file";
        for (const char* name : {"mounted", "mounted-file"})
        {
            const std::string told = std::string("/home/") + name + "' as it is: a mount point, not entered.\n";
            size_t times = 0;
            for (size_t at = ended.output.find(told); at != std::string::npos; at = ended.output.find(told, at + 1))
                ++times;
            EXPECT_EQ(times, 1u) << ended.output;
        }
    }
}

// A test program run as root refuses, at its start, a temporary folder whose way another user may
// change, where they could rename the folders it makes and put links in their place: a folder of
// theirs, one of root's they may write in that is not sticky, and root's link to theirs. It says why and
// makes nothing there. A sticky folder every user may write in, as /tmp is, serves.
TEST(TestMain, ARunAsRootRefusesATemporaryFolderOthersMayChangeTheWayTo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a run as root refuses a temporary folder of another user's";
    const std::string self = ThisTestProgram();
    ASSERT_FALSE(self.empty()) << std::strerror(errno);
    TemporaryFolder folder("others-temporary");
    char real[PATH_MAX];
    ASSERT_NE(realpath(folder.Path().c_str(), real), nullptr);
    const std::string top = real, theirs = top + "/theirs", open = top + "/open", sticky = top + "/sticky";
    for (const auto& [made, mode] : {std::pair{theirs, 0755}, {open, 0777}, {sticky, 01777}})
    {
        ASSERT_EQ(mkdir(made.c_str(), 0700), 0);
        ASSERT_EQ(chmod(made.c_str(), static_cast<mode_t>(mode)), 0);
    }
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(symlink(theirs.c_str(), (top + "/link").c_str()), 0);
    const struct
    {
        const char* name;
        std::string temporary;
        std::string why; // empty: it serves
        std::string holds; // the folder the run would make its own in
    } cases[] = {
        {"a folder of another user's", theirs, "'" + theirs + "' is uid 65534's folder", theirs},
        {"a folder of root's others may write in", open, "others than root may write in '" + open + "' (mode 0777), which is not sticky", open},
        {"root's link to another user's folder", top + "/link", "'" + theirs + "' is uid 65534's folder", theirs},
        {"a sticky folder every user may write in", sticky, "", sticky},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProgramResult run = RunProgram(self, {"--gtest_filter=RunEndProbe.DISABLED_Fails"},
                                             {"QUARN_TEST_HOME", "QUARN_TEST_RUN_LOG", "TMPDIR=" + c.temporary});
        if (c.why.empty())
        {
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(run.output.find("The tests run as root"), std::string::npos) << run.output;
        }
        else
        {
            EXPECT_EQ(run.status, 2) << run.output;
            EXPECT_NE(run.output.find("The tests run as root, and their temporary folder TMPDIR '" + c.temporary + "' is not root's alone: " + c.why +
                                      ", and another user could rename the folders the tests make there and put links in their place."),
                      std::string::npos)
                << run.output;
        }
        EXPECT_EQ(NamesIn(c.holds), std::vector<std::string>()) << "left in the temporary folder";
    }
}

// While a lock lives nothing is added to or removed from its folder, and a change meets the reason the
// lock gives; afterwards the folder has exactly the mode it had and takes changes again, however it was
// locked: by the flag where this process may set it (root), by the mode otherwise. A file is locked by
// the flag alone.
TEST(FolderLock, KeepsChangesOutAndPutsBackExactlyWhatItChanged)
{
    bool lockedOnce = false;
    for (const mode_t mode : {0700, 0755, 0750, 0711})
    {
        SCOPED_TRACE(mode);
        TemporaryFolder folder("lock");
        const std::string locked = folder / "locked";
        ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
        ASSERT_EQ(chmod(locked.c_str(), mode), 0);
        std::ofstream(locked + "/kept") << "kept";
        {
            FolderLock lock(locked);
            if (!lock.Locked())
                continue;
            lockedOnce = true;
            errno = 0;
            EXPECT_NE(mkdir((locked + "/new").c_str(), 0700), 0);
            const std::string refusal = std::strerror(errno);
            EXPECT_EQ(lock.Refusal(), refusal);
            EXPECT_NE(unlink((locked + "/kept").c_str()), 0);
            ASSERT_TRUE(lock.Unlock());
            EXPECT_EQ(lock.Refusal(), refusal) << "the reason, once unlocked";
        }
        struct stat info;
        ASSERT_EQ(stat(locked.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(mkdir((locked + "/new").c_str(), 0700), 0) << std::strerror(errno);
        EXPECT_EQ(unlink((locked + "/kept").c_str()), 0) << std::strerror(errno);
    }
    TemporaryFolder folder("lock");
    const std::string file = folder / "file";
    std::ofstream(file) << "kept";
    {
        FolderLock lock(file);
        if (lock.Locked())
        {
            std::ofstream(file) << "changed";
            EXPECT_EQ(rename(file.c_str(), (folder / "moved").c_str()), -1);
        }
    }
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_TRUE(text == "kept" || text == "changed") << text;
    EXPECT_EQ(rename(file.c_str(), (folder / "moved").c_str()), 0) << "the file is changeable again";
    if (!lockedOnce)
        GTEST_SKIP() << "neither the immutable flag nor a folder's mode binds this process here";
}

// A folder or a file that had the immutable flag before a lock is locked by it, and keeps it when the
// lock ends, by Unlock or with the lock: the lock puts back only what it changed, which was nothing.
TEST(FolderLock, LeavesTheImmutableFlagItFoundSet)
{
    TemporaryFolder folder("lock");
    const std::vector<std::string> paths = {folder / "locked", folder / "file"};
    ASSERT_EQ(mkdir(paths[0].c_str(), 0700), 0);
    std::ofstream(paths[1]) << "kept";
    // The flags go at the end however the test ends, so that the temporary folder can be removed.
    struct Cleared
    {
        const std::vector<std::string>& paths;
        ~Cleared()
        {
            for (const std::string& path : paths)
                ImmutableFlag(path, false);
        }
    } cleared{paths};
    if (!ImmutableFlag(paths[0], true))
        GTEST_SKIP() << "the immutable flag cannot be set here (it takes root and a file system that has it): "
                     << std::strerror(errno);
    ASSERT_TRUE(ImmutableFlag(paths[1], true)) << std::strerror(errno);
    for (const std::string& path : paths)
        for (const bool byUnlock : {true, false})
        {
            SCOPED_TRACE(path + (byUnlock ? ", by Unlock" : ", with the lock"));
            {
                FolderLock lock(path);
                EXPECT_TRUE(lock.Locked());
                EXPECT_EQ(lock.Refusal(), std::strerror(EPERM));
                if (byUnlock)
                    EXPECT_TRUE(lock.Unlock());
            }
            EXPECT_EQ(ImmutableFlag(path), std::optional<bool>(true)) << "the flag it had before the lock";
        }
    errno = 0;
    EXPECT_NE(mkdir((paths[0] + "/new").c_str(), 0700), 0);
    EXPECT_EQ(errno, EPERM);
}

// A run as another user is asked about first: the first thing of what it needs that the user cannot
// reach is named with the folder or file in the way, its mode and owner; what the user reaches, or
// owns, is not named.
TEST(UserReach, NamesTheFirstThingOutOfTheUsersReachAndWhy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root asks as another user";
    constexpr uid_t kUser = 65534;
    TemporaryFolder folder("reach");
    const std::string top = folder.Path();
    ASSERT_EQ(chmod(top.c_str(), 0755), 0);
    const std::string outside = UserCannotReach(kUser, kUser, {{UserNeed::kRead, top}});
    if (!outside.empty())
        GTEST_SKIP() << outside;
    const struct
    {
        const char* name;
        bool folder;
        mode_t mode;
        uid_t owner;
    } made[] = {{"closed", true, 0700, 0},  {"closed/inner", true, 0777, 0}, {"shut", true, 0755, 0},     {"open", true, 0777, 0},
                {"own", true, 0700, kUser}, {"secret", false, 0600, 0},      {"shared", false, 0644, 0}, {"tool", false, 0755, 0}};
    for (const auto& m : made)
    {
        const std::string path = folder / m.name;
        if (m.folder)
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        else
            std::ofstream(path) << "x";
        ASSERT_EQ(chmod(path.c_str(), m.mode), 0);
        ASSERT_EQ(chown(path.c_str(), m.owner, m.owner), 0);
    }
    const std::string user = "uid 65534 cannot ";
    const struct
    {
        std::vector<UserReachNeed> needs;
        std::string told;
    } cases[] = {
        {{{UserNeed::kWriteIn, top + "/open"}, {UserNeed::kWriteIn, top + "/own"}, {UserNeed::kRead, top + "/shared"},
          {UserNeed::kRun, top + "/tool"}},
         ""},
        {{{UserNeed::kWriteIn, top + "/closed/inner"}}, user + "write in '" + top + "/closed/inner': '" + top + "/closed' is 0700, uid 0's"},
        {{{UserNeed::kWriteIn, top + "/shut"}}, user + "write in '" + top + "/shut': '" + top + "/shut' is 0755, uid 0's"},
        {{{UserNeed::kRead, top + "/secret"}}, user + "read '" + top + "/secret': '" + top + "/secret' is 0600, uid 0's"},
        {{{UserNeed::kRun, top + "/shared"}}, user + "run '" + top + "/shared': '" + top + "/shared' is 0644, uid 0's"},
        {{{UserNeed::kRead, top + "/missing"}}, user + "read '" + top + "/missing': '" + top + "/missing': No such file or directory"},
        {{{UserNeed::kRead, top + "/shared"}, {UserNeed::kRead, top + "/secret"}, {UserNeed::kWriteIn, top + "/shut"}},
         user + "read '" + top + "/secret': '" + top + "/secret' is 0600, uid 0's"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.needs.front().path);
        EXPECT_EQ(UserCannotReach(kUser, kUser, c.needs), c.told);
    }
}

// A program run as another user needs the sanitizer suppression files its environment names, quoted
// (a path with a space) or not.
TEST(UserReach, AProgramsRunNeedsTheSuppressionFilesItsEnvironmentNames)
{
    const struct
    {
        const char* options;
        std::vector<std::string> files;
    } cases[] = {
        {"suppressions=/a/lsan.supp:print_suppressions=0", {"/a/lsan.supp"}},
        {"suppressions='/my games/lsan.supp':print_suppressions=0", {"/my games/lsan.supp"}},
        {"print_suppressions=0 suppressions=\"/my games/lsan.supp\"", {"/my games/lsan.supp"}},
        {"print_suppressions=0", {}},
    };
    const ScopedEnvironmentVariable asan("ASAN_OPTIONS", nullptr);
    const ScopedEnvironmentVariable ubsan("UBSAN_OPTIONS", nullptr);
    const ScopedEnvironmentVariable tsan("TSAN_OPTIONS", nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        const ScopedEnvironmentVariable lsan("LSAN_OPTIONS", c.options);
        const std::vector<UserReachNeed> needs = ProgramRunNeeds("/b/program");
        ASSERT_EQ(needs.size(), c.files.size() + 1);
        EXPECT_EQ(needs[0].need, UserNeed::kRun);
        EXPECT_EQ(needs[0].path, "/b/program");
        for (size_t i = 0; i < c.files.size(); ++i)
        {
            EXPECT_EQ(needs[i + 1].need, UserNeed::kRead);
            EXPECT_EQ(needs[i + 1].path, c.files[i]);
        }
    }
}
