/*
 * Checks how a requested pause state turns into a stored state and calls to the modules' hooks.
 * The fixture puts real build and player settings into their manager slots and points the audio
 * and screen hooks at recorders that append to one shared list. A test then changes the pause
 * through SetPlayerPause or SetRunInBackground and compares the stored state and the recorded
 * steps. State, hooks and slots are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerPause.h"
#include "SettingsTestSupport.h"

namespace
{
std::vector<std::string> g_PauseSteps;
void PauseNoteAudio(bool paused) { g_PauseSteps.push_back(paused ? "audio paused" : "audio resumed"); }
void PauseNoteScreen() { g_PauseSteps.push_back("screen left"); }

// The pause state over live build and player settings, with the modules' pause steps recorded.
class PlayerPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        m_Build = static_cast<BuildSettings*>(ProduceObject(ClassIDs::BuildSettings, 0, kMemBaseObject, kCreateObjectDefault));
        m_Player = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kBuildSettingsSlot, m_Build);
        SetGlobalManager(kPlayerSettingsSlot, m_Player);
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks.audioSetPause = &PauseNoteAudio;
        hooks.screenManagerPause = &PauseNoteScreen;
        StorePlayerPause(0);
        // Cleared after the state is stored, so the list holds just what the test itself triggers.
        g_PauseSteps.clear();
    }
    void TearDown() override
    {
        GetPlayerLoopHooks() = PlayerLoopHooks();
        StorePlayerPause(0);
        // The slots are emptied before the objects are destroyed, so the manager table does not
        // keep pointers to dead settings.
        SetGlobalManager(kBuildSettingsSlot, nullptr);
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        DestroyObjectNow(m_Build);
        DestroyObjectNow(m_Player);
    }
    BuildSettings* m_Build = nullptr;
    PlayerSettings* m_Player = nullptr;
};
}

TEST_F(PlayerPauseTest, EachChangeRunsThePauseStepsOnce)
{
    struct Case
    {
        int from, to, expected;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {0, 2, 2, {"audio paused", "screen left"}},
        {2, 0, 0, {"audio resumed"}},
        {0, 1, 1, {"audio paused"}},   // paused without the screen step
        {1, 2, 2, {"audio paused", "screen left"}},
        {2, 1, 2, {}},                 // a lighter pause never replaces a full one
        {2, 2, 2, {}},                 // the current state changes nothing
        {0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Each row sets its own start, because the row before may have ended elsewhere: 2 -> 1
        // ends at 2.
        StorePlayerPause(c.from);
        g_PauseSteps.clear();
        SetPlayerPause(c.to);
        EXPECT_EQ(GetPlayerPause(), c.expected) << c.from << " -> " << c.to;
        EXPECT_EQ(g_PauseSteps, c.steps) << c.from << " -> " << c.to;
    }
}

TEST_F(PlayerPauseTest, BeforeTheBuildSettingsExistNothingPauses)
{
    // The player settings stay in their slot, so the missing build settings alone account for the
    // refusal.
    SetGlobalManager(kBuildSettingsSlot, nullptr);
    SetPlayerPause(2);
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_TRUE(g_PauseSteps.empty());
}

TEST_F(PlayerPauseTest, RunInBackgroundResumesOnlyWhenItIsTurnedOn)
{
    SetPlayerPause(2);
    SetRunInBackground(false); // its current value: nothing changes
    EXPECT_EQ(GetPlayerPause(), 2);
    SetRunInBackground(true);
    EXPECT_TRUE(m_Player->GetRunInBackground());
    EXPECT_EQ(GetPlayerPause(), 0);
    // Turning the setting on brought the state back to 0, so a new pause is needed to show that
    // repeating the call does not resume.
    SetPlayerPause(2);
    SetRunInBackground(true); // again: already on, the pause stays
    EXPECT_EQ(GetPlayerPause(), 2);
    SetRunInBackground(false);
    EXPECT_FALSE(m_Player->GetRunInBackground());
    EXPECT_EQ(GetPlayerPause(), 2);
}
