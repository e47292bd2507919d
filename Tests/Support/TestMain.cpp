// Shared main of every test program: the engine core is started as the player starts it, so tests
// run with the main thread recorded, its memory set up and the start-up pass done; and the program
// runs with a home folder of its own (IsolatedHome.h).
#include <gtest/gtest.h>

#include "Runtime/Core/EngineCore.h"
#include "Tests/Support/IsolatedHome.h"

namespace
{
// Fails the run when a test changed the user's own Quarn folders.
class UserFoldersUnchanged : public ::testing::Environment
{
public:
    explicit UserFoldersUnchanged(const IsolatedHome& home) : m_Home(home) {}
    void TearDown() override
    {
        const std::string change = m_Home.ChangeInUserFolders();
        EXPECT_TRUE(change.empty()) << "a test reached the user's own folders: " << change;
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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UserFoldersUnchanged(home));
    int result = RUN_ALL_TESTS();
    StopEngineCore();
    return result;
}
