// Shared main of every test program: the engine core is started as the player starts it, so tests
// run with the main thread recorded, its memory set up and the start-up pass done; and the program
// runs with a home folder of its own (IsolatedHome.h).
#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Core/EngineCore.h"
#include "Tests/Support/IsolatedHome.h"

namespace
{
// Fails the run when, at its end, the home or a variable that moves one of the engine's folders
// leads into the user's real folders (a test that changed one and did not put it back, say).
class UserFoldersUntouched : public ::testing::Environment
{
public:
    explicit UserFoldersUntouched(const IsolatedHome& home) : m_Home(home) {}
    void TearDown() override
    {
        const std::string path = m_Home.FirstPathIntoUserFolders();
        EXPECT_TRUE(path.empty()) << "tests use the user's own folders: " << path;
    }

private:
    const IsolatedHome& m_Home;
};
}

int main(int argc, char** argv)
{
    // Before anything reads the environment.
    IsolatedHome home;
    StartEngineCore(argc, argv);
    // The engine core runs threads of its own (the batch deletion thread among them). A death test
    // that only forks copies whatever lock one of them holds at that moment, the sanitizers'
    // allocator lock included, and its child can hang on it; re-running the program for each death
    // test starts the child clean. A command-line flag still chooses otherwise.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UserFoldersUntouched(home));
    int result = RUN_ALL_TESTS();
    StopEngineCore();
    // Under ctest, a run whose every test skipped (no GL context, say) ends with the code ctest's
    // registration counts as skipped (cmake/QuarnTestSuites.cmake); a suite in which some tests ran
    // and others skipped passes.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0 && std::getenv("QUARN_TEST") != nullptr)
        return 77;
    return result;
}
