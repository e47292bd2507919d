// Shared main of every test program: the engine core is started as the player starts it, so tests
// run with the main thread recorded, its memory set up and the start-up pass done; and the program
// runs with a home folder and a temporary folder of its own (IsolatedHome.h). The tests run in a child
// of the program as started, which tells a run that a signal ended as a failed run is told and removes
// what the run left (RunTheTestsInAChild); a watch beside them removes it when KILL ended the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/EngineCore.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/StreamCapture.h"
#include "Tests/Support/TestRunLog.h"

namespace
{
// Notes what each suite leaves in the program's temporary folder: whatever stands there after a suite
// (its tests and its suite-wide set-up and tear-down) that did not stand there before it.
class TemporaryFolderWatch : public ::testing::EmptyTestEventListener
{
public:
    explicit TemporaryFolderWatch(const IsolatedHome& home) : m_Home(home) {}
    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_Before = m_Home.LeftInTemporaryFolder(); }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        for (const std::string& name : m_Home.LeftInTemporaryFolder())
            if (std::find(m_Before.begin(), m_Before.end(), name) == m_Before.end())
                m_Left += std::string("\n  ") + suite.name() + " left " + m_Home.TemporaryPath() + "/" + name;
    }
    const std::string& Left() const { return m_Left; }

private:
    const IsolatedHome& m_Home;
    std::vector<std::string> m_Before;
    std::string m_Left;
};

// Fails the run when, at its end, the home or a variable that moves one of the engine's folders
// leads into the user's real folders (a test that changed one and did not put it back, say), or a
// suite left something in the temporary folder: a test writes only into folders it removes again.
class UserFoldersUntouched : public ::testing::Environment
{
public:
    UserFoldersUntouched(const IsolatedHome& home, const TemporaryFolderWatch& watch) : m_Home(home), m_Watch(watch) {}
    void TearDown() override
    {
        const std::string path = m_Home.FirstPathIntoUserFolders();
        EXPECT_TRUE(path.empty()) << "tests use the user's own folders: " << path;
        EXPECT_TRUE(m_Watch.Left().empty()) << "suites left files behind in the program's temporary folder:" << m_Watch.Left();
    }

private:
    const IsolatedHome& m_Home;
    const TemporaryFolderWatch& m_Watch;
};

// What the run of the tests has come to, kept where the process that waits for it (see
// RunTheTestsInAChild) reads it once the run has ended, however it ended: in a page the two share.
struct TestMainRunRecord
{
    int shuffled;   // the current run of the tests is in a shuffled order
    int seed;       // of that order
    int told;       // main came to its end, having told how to repeat a failed run
    char test[512]; // the test running, "Suite.Test"; empty between tests
};

// Keeps the seed of the first shuffled run of the tests that failed (with --gtest_repeat, each run
// has a seed of its own, and the unit test's seed has moved on to the next by the end), and notes in
// the run's record the order of the current run and the test that runs.
class ShuffleSeedWatch : public ::testing::EmptyTestEventListener
{
public:
    explicit ShuffleSeedWatch(TestMainRunRecord& record) : m_Record(record) {}
    void OnTestIterationStart(const ::testing::UnitTest& run, int) override
    {
        m_Seed = run.random_seed();
        m_Record.shuffled = GTEST_FLAG_GET(shuffle) ? 1 : 0;
        m_Record.seed = m_Seed;
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::snprintf(m_Record.test, sizeof(m_Record.test), "%s.%s", test.test_suite_name(), test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_Record.test[0] = '\0'; }
    void OnTestIterationEnd(const ::testing::UnitTest& run, int) override
    {
        if (!run.Passed() && m_FailedSeed < 0)
            m_FailedSeed = m_Seed;
    }
    int FailedSeed() const { return m_FailedSeed; }

private:
    TestMainRunRecord& m_Record;
    int m_Seed = 0;
    int m_FailedSeed = -1;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A failed run in a shuffled order ends with the commands that run the same order again: the seed is
// the one thing of the run that its command line does not hold. By hand, the program's arguments are
// given again to Tools/test-run.sh, which starts the program with CTest's environment for it.
void TellHowToRepeatTheOrder(const std::vector<std::string>& arguments, bool shuffled, int seed)
{
    if (!shuffled || seed < 0 || arguments.empty())
        return;
    const std::string& program = arguments[0];
    std::string command = Quoted(program.substr(program.rfind('/') + 1)) + " ";
    for (size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i].rfind("--gtest_random_seed=", 0) != 0)
            command += Quoted(arguments[i]) + " ";
    const char* test = std::getenv("QUARN_CTEST_NAME");
    std::string pattern = "<its name>";
    if (test != nullptr && *test != '\0')
    {
        pattern = "^";
        for (const char* c = test; *c != '\0'; ++c)
            pattern += std::string(*c == '.' ? "\\" : "") + *c;
        pattern = Quoted(pattern + "$");
    }
    std::printf("\nThe tests ran in the shuffled order of seed %d. To run them in that order again, from the build folder:\n"
                "  GTEST_RANDOM_SEED=%d ctest --output-on-failure -R %s\n"
                "or by hand, with CTest's environment, from the checkout:\n"
                "  Tools/test-run.sh <build folder> %s--gtest_random_seed=%d\n",
                seed, seed, pattern.c_str(), command.c_str(), seed);
    std::fflush(stdout);
}

// The number of threads this process runs, 0 where it cannot be read.
int TestMainThreadCount()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}

// Whether a debugger (or another tracer) follows this process: the tests then run in it, where the
// debugger is.
bool TestMainIsTraced()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return false;
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr)
        if (std::sscanf(line, "TracerPid: %ld", &tracer) == 1)
            break;
    std::fclose(status);
    return tracer != 0;
}

pid_t g_TestMainChild = -1;

// To the run's process group, as the shell's signal reached every process of the program's: the run's
// first process and every one it started that made no group of its own. To the run alone before it
// has made its session, and its group with it.
void PassOnToTheTests(int signal)
{
    const int saved = errno;
    if (g_TestMainChild > 0 && kill(-g_TestMainChild, signal) != 0)
        kill(g_TestMainChild, signal);
    errno = saved;
}

// A run of the tests that a signal ends (a file grown past the size limit, a crash, a kill), or that
// exits before main's end (a sanitizer's report), tells neither how it ended nor how to run it again,
// and leaves its home and temporary folder behind. So the tests run in a child, and this process, the
// program as started, waits for it: where the child did not come to main's end it says how the run
// ended and in which test, and, for a shuffled order, how to run that order again, as a failed run does;
// it ends what the run left running and removes the home and the temporary folder, and then ends as the
// child ended, by its signal or with its status. The termination signals it gets are passed on to the
// child's process group, whose end they then are; after a KILL, the home's kill watch ends the run's
// session and removes the folders. Returns
// in the child with the record the tests keep; or, with a record no other process reads, where the tests
// run in this process: where no child could be started, where this process already runs threads (which a
// child would not have), and under a debugger.
TestMainRunRecord& RunTheTestsInAChild(IsolatedHome& home, const std::vector<std::string>& arguments)
{
    static TestMainRunRecord unshared{};
    // A test program that a test started again keeps its parent's home, and its parent tells its end.
    if (home.Path().empty() || TestMainThreadCount() != 1 || TestMainIsTraced())
        return unshared;
    void* page = mmap(nullptr, sizeof(TestMainRunRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return unshared;
    auto* record = new (page) TestMainRunRecord{};
    std::fflush(nullptr);
    home.StartKillWatch();
    const pid_t waiting = getpid();
    // Blocked until the handlers are in place, so that none comes between the fork and them.
    sigset_t passed, before;
    sigemptyset(&passed);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&passed, signal);
    sigprocmask(SIG_BLOCK, &passed, &before);
    const pid_t child = fork();
    if (child < 0)
    {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        home.EndKillWatch();
        return unshared;
    }
    if (child == 0)
    {
        // The run does not outlive the process that waits for it: ended with it, or, once a credential
        // change of this thread has cleared that (a test working as another user), by the kill watch.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != waiting)
            _exit(1);
        // A session of its own, which every program a test starts belongs to whatever process group it
        // makes (a time-out's, say): what the run leaves running is ended with it (IsolatedHome::Remove).
        setsid();
        home.LeaveTheRemovalToTheWaiter();
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return *record;
    }
    g_TestMainChild = child;
    home.TellTheRun(child);
    struct sigaction passOn{};
    passOn.sa_handler = &PassOnToTheTests;
    sigemptyset(&passOn.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &passOn, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    // The child stays unreaped until the removal has ended its session: while it is a zombie its id,
    // the session's, is taken, and no other process can make a session of that id to be ended with it.
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR)
    {
    }
    home.Remove();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    const bool signalled = WIFSIGNALED(status);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    home.EndKillWatch();
    // A reader of the output that has gone changes nothing of the end.
    std::signal(SIGPIPE, SIG_IGN);
    if (signalled || (code != 0 && !record->told))
    {
        const std::string& program = arguments.empty() ? std::string("the test program") : arguments[0];
        std::string how = signalled ? "by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")"
                                    : "with status " + std::to_string(code) + " before the end of its run";
        record->test[sizeof(record->test) - 1] = '\0';
        std::printf("\n%s ended %s%s%s.\n", program.substr(program.rfind('/') + 1).c_str(), how.c_str(),
                    record->test[0] != '\0' ? " in " : "", record->test);
        if (!record->told)
            TellHowToRepeatTheOrder(arguments, record->shuffled != 0, record->seed);
        std::fflush(stdout);
    }
    if (signalled)
    {
        // The same end, without a core file of this process's beside the child's.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        std::signal(WTERMSIG(status), SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, WTERMSIG(status));
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(WTERMSIG(status));
        _exit(128 + WTERMSIG(status));
    }
    _exit(code);
}
}

int main(int argc, char** argv)
{
    // Before anything reads the environment.
    IsolatedHome home;
    const std::vector<std::string> arguments(argv, argv + argc);
    TestMainRunRecord& record = RunTheTestsInAChild(home, arguments);
    StartEngineCore(argc, argv);
    // The engine core runs threads of its own (the batch deletion thread among them). A death test
    // that only forks copies whatever lock one of them holds at that moment, the sanitizers'
    // allocator lock included, and its child can hang on it; re-running the program for each death
    // test starts the child clean. A command-line flag still chooses otherwise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's parent captures the child's standard error in a file of GoogleTest's in /tmp, and
    // a program killed meanwhile would leave it there.
    KeepFrameworkCapturesUnnamed();
    InstallTestRunLog(arguments);
    ::testing::InitGoogleTest(&argc, argv);
    auto* watch = new TemporaryFolderWatch(home);
    auto* seed = new ShuffleSeedWatch(record);
    // The seed's watch goes ahead of the printer, so that the run's record names a test before its
    // "[ RUN ]" line is out: a run a signal ends just after that line still tells the test it was in.
    // The folder watch stays after the printer, whose end of a test it comes before (end events run
    // the other way round).
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(seed);
    if (printer != nullptr)
        listeners.Append(printer);
    listeners.Append(watch);
    ::testing::AddGlobalTestEnvironment(new UserFoldersUntouched(home, *watch));
    int result = RUN_ALL_TESTS();
    StopEngineCore();
    if (result != 0)
        TellHowToRepeatTheOrder(arguments, GTEST_FLAG_GET(shuffle), seed->FailedSeed());
    record.told = 1;
    // Under ctest, a run whose every test skipped (no GL context, say) ends with the code ctest's
    // registration counts as skipped (cmake/QuarnTestSuites.cmake); a suite in which some tests ran
    // and others skipped passes.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 && std::getenv("QUARN_TEST") != nullptr)
        return 77;
    return result;
}
