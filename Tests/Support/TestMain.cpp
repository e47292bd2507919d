// Shared main of every test program: the engine core is started as the player starts it, so tests
// run with the main thread recorded, its memory set up and the start-up pass done; and the program
// runs with a home folder and a temporary folder of its own (IsolatedHome.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Keeps the seed of the first shuffled run of the tests that failed (with --gtest_repeat, each run
// has a seed of its own, and the unit test's seed has moved on to the next by the end).
class ShuffleSeedWatch : public ::testing::EmptyTestEventListener
{
public:
    void OnTestIterationStart(const ::testing::UnitTest& run, int) override { m_Seed = run.random_seed(); }
    void OnTestIterationEnd(const ::testing::UnitTest& run, int) override
    {
        if (!run.Passed() && m_FailedSeed < 0)
            m_FailedSeed = m_Seed;
    }
    int FailedSeed() const { return m_FailedSeed; }

private:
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
void TellHowToRepeatTheOrder(const std::vector<std::string>& arguments, int seed)
{
    if (!GTEST_FLAG_GET(shuffle) || seed < 0 || arguments.empty())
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
}

int main(int argc, char** argv)
{
    // Before anything reads the environment.
    IsolatedHome home;
    const std::vector<std::string> arguments(argv, argv + argc);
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
    auto* seed = new ShuffleSeedWatch;
    ::testing::UnitTest::GetInstance()->listeners().Append(watch);
    ::testing::UnitTest::GetInstance()->listeners().Append(seed);
    ::testing::AddGlobalTestEnvironment(new UserFoldersUntouched(home, *watch));
    int result = RUN_ALL_TESTS();
    StopEngineCore();
    if (result != 0)
        TellHowToRepeatTheOrder(arguments, seed->FailedSeed());
    // Under ctest, a run whose every test skipped (no GL context, say) ends with the code ctest's
    // registration counts as skipped (cmake/QuarnTestSuites.cmake); a suite in which some tests ran
    // and others skipped passes.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 && std::getenv("QUARN_TEST") != nullptr)
        return 77;
    return result;
}
