// The audio kit's demonstration components: the player fires its two custom events once as a move starts
// and once as it stops, the receiver logs them and reports event names the manager lacks, the respawner
// waits a second, a spawner that is off spawns nothing, and the menu's button loads the next scene.
#include <string>

#include <gtest/gtest.h>

#include "GUIPassTestSupport.h"
#include "Runtime/Input/KeyCodes.h"
#include "Scripts/Engine/Application.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Scripts/Kits/Sonvane/Examples/ExampleComponents.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using namespace Sonvane::Examples;
using Sonvane::SonvaneManager;

class SonvaneExamples : public SonvaneSceneTest
{
protected:
    void StartWithEvents(bool defineEvents)
    {
        StartManager(NewManagerObject());
        if (defineEvents)
            for (const char* name : {kMoveStartedEvent, kMoveStoppedEvent})
                SonvaneManager::CreateCustomEvent(name, static_cast<int32_t>(Sonvane::CustomEventReceiveMode::Always), true, 1.0f);
        Frames(1);
    }
};

TEST_F(SonvaneExamples, ThePlayerFiresOneEventAsAMoveStartsAndOneAsItStops)
{
    StartWithEvents(true);
    Ref<ExampleEventReceiver> receiver = QuarnEngine::GameObject::New("Listener")->AddComponent<ExampleEventReceiver>();
    Ref<ExamplePlayer> player = QuarnEngine::GameObject::New("Player")->AddComponent<ExamplePlayer>();
    Frames(2);
    EXPECT_TRUE(harness.Log().CheckErrors()) << "both events are defined";
    const int32_t right = KeyCodeFromName("right");
    ASSERT_NE(right, 0);
    harness.SetKey(right, true);
    Frames(20);
    harness.SetKey(right, false);
    // The axis falls back to rest over a fraction of a second; then nothing moves any more.
    Frames(60);
    EXPECT_EQ(harness.Log().CountContaining("heard that the player started to move"), 1u);
    EXPECT_EQ(harness.Log().CountContaining("heard that the player stopped"), 1u);
    const float x = player->get_transform()->get_position().x;
    EXPECT_GT(x, 0.5f) << "the player moved right";
    Frames(5);
    EXPECT_EQ(player->get_transform()->get_position().x, x);
    EXPECT_EQ(harness.Log().CountContaining("heard that the player started to move"), 1u) << "standing still fires nothing";
    EXPECT_FALSE(receiver->HandlesCustomEvent(""));
    EXPECT_TRUE(receiver->HandlesCustomEvent(kMoveStoppedEvent));
    EXPECT_EQ(receiver->ReceivedEventResponses()->Count(), 2);
}

TEST_F(SonvaneExamples, TheReceiverReportsEventsTheManagerDoesNotDefine)
{
    StartWithEvents(false);
    QuarnEngine::GameObject::New("Listener")->AddComponent<ExampleEventReceiver>();
    Frames(1);
    EXPECT_EQ(harness.Log().CountContaining("The event receiver \"Listener\" listens for the custom event"), 2u);
    harness.Log().ExpectError("which the Sonvane manager does not define");
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The respawner activates its target one second after the first frame it found it inactive.
TEST_F(SonvaneExamples, TheRespawnerWaitsOneSecondFromSeeingTheTargetGone)
{
    StartWithEvents(false);
    GameObjectRef target = QuarnEngine::GameObject::New("Target");
    Ref<ExampleRespawner> respawner = QuarnEngine::GameObject::New("Respawner")->AddComponent<ExampleRespawner>();
    respawner->target = target;
    Frames(3);
    EXPECT_LT(respawner->RespawnTime(), 0.0f) << "nothing to do while the target is active";
    target->SetActive(false);
    Frames(1);
    const float due = respawner->RespawnTime();
    EXPECT_GT(due, 0.0f);
    Frames(45);
    EXPECT_FALSE(target->get_activeSelf()) << "0.9 s later it is still waiting";
    Frames(10);
    EXPECT_TRUE(target->get_activeSelf());
    EXPECT_LT(respawner->RespawnTime(), 0.0f);
}

TEST_F(SonvaneExamples, ASpawnerThatIsOffNeverSpawnsNorReschedules)
{
    StartWithEvents(false);
    GameObjectRef prefab = QuarnEngine::GameObject::New("Rock");
    GameObjectRef spawnerObject = QuarnEngine::GameObject::New("Spawner");
    spawnerObject->SetActive(false);
    Ref<ExampleSpawner> spawner = spawnerObject->AddComponent<ExampleSpawner>();
    spawner->prefab = prefab;
    spawnerObject->SetActive(true);
    const float next = spawner->NextSpawnTime();
    Frames(60);
    EXPECT_EQ(spawner->NextSpawnTime(), next);
    EXPECT_FALSE(QuarnEngine::GameObject::Find("Rock(Clone)"));
    spawner->spawningOn = true;
    Frames(60);
    EXPECT_TRUE(QuarnEngine::GameObject::Find("Rock(Clone)")) << "switched on, it spawns within its 0.3 to 0.7 s";
    EXPECT_GT(spawner->NextSpawnTime(), next);
}
// A respawner without its target and a spawner without its prefab fail every update as a missing
// object; a falling object without its prefab reports the instantiation it cannot make and still falls.
TEST_F(SonvaneExamples, WithoutTheirTargetOrPrefabTheComponentsReportTheFailure)
{
    StartWithEvents(false);
    const Ref<ExampleRespawner> respawner = QuarnEngine::GameObject::New("Respawner")->AddComponent<ExampleRespawner>();
    harness.Log().ExpectError("System.NullReferenceException");
    Frames(3);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 3u) << "once an update";
    QuarnEngine::Object::DestroyImmediate(respawner->get_gameObject());
    harness.Log().Clear();

    const Ref<ExampleSpawner> spawner = QuarnEngine::GameObject::New("Spawner")->AddComponent<ExampleSpawner>();
    spawner->spawningOn = true;
    harness.Log().ExpectError("System.NullReferenceException");
    Frames(40);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_GT(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 0u);
    QuarnEngine::Object::DestroyImmediate(spawner->get_gameObject());
    harness.Log().Clear();

    const Ref<ExampleFallingObject> falling = QuarnEngine::GameObject::New("Falling")->AddComponent<ExampleFallingObject>();
    harness.Log().ExpectError("The Object you want to instantiate is null.");
    Frames(2);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining("The Object you want to instantiate is null."), 1u) << "once, at its start";
    EXPECT_LT(falling->get_transform()->get_position().y, 0.0f);
    harness.Log().Clear();
}

// The button loads the scene of build index 1 by the time the frame after the tap ends.
TEST(SonvaneExampleMenu, TheButtonLoadsTheSceneOfBuildIndexOne)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        data.AddScene("Assets/Menu.scene");
        data.AddScene("Assets/Demo.scene").AddGameObject("DemoMarker");
    })) << harness.GetError();
    QuarnEngine::GameObject::New("Menu")->AddComponent<ExampleMenu>();
    harness.StepFrame();
    EXPECT_EQ(QuarnEngine::Application::get_loadedLevel(), 0);
    guipasstest::TapOn(harness, QuarnEngine::Rect(100, 150, 150, 100));
    EXPECT_EQ(QuarnEngine::Application::get_loadedLevel(), 1);
    EXPECT_TRUE(QuarnEngine::GameObject::Find("DemoMarker"));
    EXPECT_FALSE(QuarnEngine::GameObject::Find("Menu"));
    harness.Stop();
}
} // namespace
} // namespace sonvanetest
