#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/PlayerLifecycle/PlayerShutdown.h"
#include "LevelTestSupport.h"
#include "SettingsTestSupport.h"

namespace
{
int g_ShutdownModuleQuits = 0;
void ShutdownNoteModuleQuit() { ++g_ShutdownModuleQuits; }

class PlayerShutdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        LevelListener::s_QuitsReceived = 0;
        g_ShutdownModuleQuits = 0;
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks.audioApplicationQuit = &ShutdownNoteModuleQuit;
        hooks.legacyNetworkQuit = &ShutdownNoteModuleQuit;
        hooks.screenManagerQuit = &ShutdownNoteModuleQuit;
    }
    void TearDown() override
    {
        GetPlayerLoopHooks() = PlayerLoopHooks();
        for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        DestroyAllLiveObjects();
    }
    static GameManager* MakeManager(int32_t classID, int32_t slot)
    {
        auto* manager = static_cast<GameManager*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(slot, manager);
        return manager;
    }
    static size_t LiveObjects()
    {
        std::vector<Object*> objects;
        return FindObjectsOfClass(ClassIDs::Object, &objects, false);
    }
};

TEST_F(PlayerShutdownTest, QuitIsAnnouncedOnceToEveryGameObjectAndTheModules)
{
    MakeManager(ClassIDs::PlayerSettings, kPlayerSettingsSlot);
    auto* input = static_cast<InputManager*>(MakeManager(ClassIDs::InputManager, kInputManagerSlot));
    CreateGameObject("First", "Transform", "LevelListener", nullptr);
    CreateGameObject("Second", "Transform", "LevelListener", nullptr);
    EXPECT_TRUE(PrepareQuit(true));
    EXPECT_EQ(LevelListener::s_QuitsReceived, 2);
    EXPECT_EQ(g_ShutdownModuleQuits, 3);
    EXPECT_TRUE(input->ShouldQuit());
}

TEST_F(PlayerShutdownTest, QuitBeforeTheEngineStartedAnnouncesNothing)
{
    CreateGameObject("Early", "Transform", "LevelListener", nullptr);
    EXPECT_TRUE(PrepareQuit(true));
    EXPECT_EQ(LevelListener::s_QuitsReceived, 0);
    EXPECT_EQ(g_ShutdownModuleQuits, 0);
}

TEST_F(PlayerShutdownTest, CleanupDestroysEveryObjectWithTheManagersLast)
{
    MakeManager(ClassIDs::PlayerSettings, kPlayerSettingsSlot);
    MakeManager(ClassIDs::InputManager, kInputManagerSlot);
    MakeManager(ClassIDs::BuildSettings, kBuildSettingsSlot);
    CreateGameObject("Scene", "Transform", "LevelListener", nullptr);
    // A game object kept across loads goes in the second pass.
    GameObject* kept = CreateGameObject("Kept", "Transform", nullptr, nullptr);
    kept->SetHideFlags(4);
    ASSERT_GT(LiveObjects(), 0u);
    CleanupAllObjects();
    EXPECT_EQ(LiveObjects(), 0u);
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        EXPECT_EQ(GetGlobalManager(slot), nullptr) << slot;
}
}
