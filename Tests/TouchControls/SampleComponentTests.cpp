// The kit's sample components on the running player: the gun's rate of fire and empty magazine, the
// follow camera's zoom, the twin-stick character's facing and speeds, and the interactables' registry.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/TouchControls/Samples/DiagnosticOverlays.h"
#include "Scripts/Kits/TouchControls/Samples/FollowCamera.h"
#include "Scripts/Kits/TouchControls/Samples/GamepadKeyDisplay.h"
#include "Scripts/UI/Image.h"
#include "Scripts/Kits/TouchControls/Samples/Interactables.h"
#include "Scripts/Kits/TouchControls/Samples/SampleGun.h"
#include "Scripts/Kits/TouchControls/Samples/TwinStickCharacter.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ScriptedAudio.h"
#include "Tools/SceneWriter/SceneWriter.h"

using QuarnEngine::Vector3;
using SampleObject = QuarnEngine::GameObject;

class SampleComponents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed start returns from SetUp here, and gtest then skips the test body, so no test
        // runs against a player that is not up.
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        harness.StepFrames(3);
    }
    SceneHarness harness;
};

TEST_F(SampleComponents, AGunHeldForASecondAt60FramesFiresSixShotsAndAnEmptyOneOnlyClicks)
{
    harness.SetFrameTime(1.0 / 60.0);
    harness.StepFrame();
    scripting::Ref<Ruskel2::SampleGun> gun = SampleObject::New("Gun")->AddComponent<Ruskel2::SampleGun>();
    ASSERT_EQ(gun->ammo, 40);
    harness.StepFrame();
    // The pull fires inside the call, before a frame has run, so 40 drops to 39. The 60 frames
    // that follow are one second at 1/60 s and bring five more shots, six in all, which puts the
    // shots at most 12 frames apart on average.
    gun->SetTriggerHeld(true);
    EXPECT_EQ(gun->ammo, 39) << "the pull fires at once";
    harness.StepFrames(60);
    gun->SetTriggerHeld(false);
    EXPECT_EQ(40 - gun->ammo, 6);
    harness.StepFrames(30);
    EXPECT_EQ(40 - gun->ammo, 6) << "released: no more";

    gun->ammo = 0;
    // The time is noted 30 frames after the release, so a greater lastShotTime can only come from
    // the empty Fire: it counts for the timing although the ammo stays at 0 and does not go to -1.
    const float before = gun->lastShotTime;
    gun->Fire();
    EXPECT_EQ(gun->ammo, 0) << "empty: a click, no shot";
    EXPECT_GT(gun->lastShotTime, before);
    gun->Reload();
    EXPECT_EQ(gun->ammo, 40);
    gun->infiniteAmmo = true;
    gun->ammo = 0;
    // Twenty frames are a third of a second, longer than the gap between two shots of the held
    // trigger above, so the rate of fire does not hold this call back.
    harness.StepFrames(20);
    gun->Fire();
    EXPECT_EQ(gun->ammo, 0) << "infinite ammo fires without using any";
}

TEST_F(SampleComponents, AnOrthographicFollowCameraStartsHalfZoomedAtSizeThreeAndAHalf)
{
    scripting::Ref<SampleObject> target = SampleObject::New("Target");
    target->get_transform()->set_position(Vector3(1.0f, 2.0f, 0.0f));
    scripting::Ref<SampleObject> holder = SampleObject::New("Camera");
    // The camera stands 10 units behind the target at the same x and y, which makes its starting
    // offset (0, 0, -10). When the target later goes from x 1 to x 4, the camera has to arrive at
    // x 4 with its z still at -10.
    holder->get_transform()->set_position(Vector3(1.0f, 2.0f, -10.0f));
    scripting::Ref<QuarnEngine::Camera> camera = holder->AddComponent<QuarnEngine::Camera>();
    ASSERT_TRUE(camera);
    camera->set_orthographic(true);
    scripting::Ref<Ruskel2::FollowCamera> follow = holder->AddComponent<Ruskel2::FollowCamera>();
    follow->target = target->get_transform();
    harness.StepFrames(2);
    EXPECT_FLOAT_EQ(follow->zoom, 0.5f);
    // The zoom value is there after two frames, but the size is given 100 frames to reach its goal
    // and is compared within 0.01, so the test does not depend on the speed of the approach.
    harness.StepFrames(100);
    EXPECT_NEAR(camera->get_orthographicSize(), 3.5f, 0.01f);
    target->get_transform()->set_position(Vector3(4.0f, 2.0f, 0.0f));
    harness.StepFrames(100);
    EXPECT_NEAR(holder->get_transform()->get_position().x, 4.0f, 0.01f) << "follows at its starting offset";
    EXPECT_NEAR(holder->get_transform()->get_position().z, -10.0f, 0.01f);
}

TEST_F(SampleComponents, TheCharacterKeepsItsFacingWhenReleasedAndWalksBackwardAtFour)
{
    scripting::Ref<Ruskel2::TwinStickCharacter> character = SampleObject::New("Hero")->AddComponent<Ruskel2::TwinStickCharacter>();
    // The loop runs over pointers because a list of the strings would hold copies, and clearing
    // those would leave the character's own axis names as they were.
    for (std::string* axis : {&character->moveXAxis, &character->moveYAxis, &character->aimXAxis, &character->aimYAxis})
        axis->clear();
    harness.StepFrame();
    // Aim to the right: it turns there.
    for (int i = 0; i < 10; ++i)
    {
        // The arguments are the move angle and strength, then the aim angle and strength, with 0
        // degrees along +z and 90 to the right. Input is handed over again before each frame; the
        // ten frames after the loop get none, which stands for both sticks released.
        character->SetInput(0.0f, 0.0f, 90.0f, 1.0f);
        harness.StepFrame();
    }
    EXPECT_NEAR(character->GetFacingAngle(), 90.0f, 0.01f);
    harness.StepFrames(10);
    EXPECT_NEAR(character->GetFacingAngle(), 90.0f, 0.01f) << "both sticks released: it keeps facing right";

    // Aim forward again, walk backward.
    for (int i = 0; i < 10; ++i)
    {
        character->SetInput(0.0f, 0.0f, 0.0f, 1.0f);
        harness.StepFrame();
    }
    const float z = character->get_transform()->get_position().z;
    for (int i = 0; i < 10; ++i)
    {
        character->SetInput(180.0f, 1.0f, 0.0f, 1.0f);
        harness.StepFrame();
    }
    // Ten frames of 0.02 s at -4 units per second move it by -0.8. The local velocity reads -1 for
    // the same motion, so it is a share of the walking speed and not units per second.
    EXPECT_NEAR(character->GetWorldVelocity().z, -4.0f, 1e-4f);
    EXPECT_NEAR(character->get_transform()->get_position().z - z, -4.0f * 10 * 0.02f, 1e-3f);
    EXPECT_NEAR(character->GetFacingAngle(), 0.0f, 0.01f) << "aiming forward while walking back";
    EXPECT_NEAR(character->GetLocalVelocity().z, -1.0f, 1e-4f);
}

TEST_F(SampleComponents, TheRegistryFindsTheNearestInteractableInRangeOnly)
{
    scripting::Ref<Ruskel2::InteractableRegistry> registry = SampleObject::New("Registry")->AddComponent<Ruskel2::InteractableRegistry>();
    scripting::Ref<Ruskel2::InteractionUser> user = SampleObject::New("User")->AddComponent<Ruskel2::InteractionUser>();
    scripting::Ref<SampleObject> farObject = SampleObject::New("Far");
    // Distances from the user at the origin decide the outcome: Far 2.5, Near 1.5 and Nearer 1,
    // against a default reach of 2.
    farObject->get_transform()->set_position(Vector3(2.5f, 0.0f, 0.0f));
    scripting::Ref<Ruskel2::InteractableSwitch> far = farObject->AddComponent<Ruskel2::InteractableSwitch>();
    registry->interactables->Add(far);
    EXPECT_EQ(registry->FindNearest(user.Get()), nullptr) << "nothing within 2 units";
    scripting::Ref<SampleObject> nearObject = SampleObject::New("Near");
    nearObject->get_transform()->set_position(Vector3(0.0f, 1.5f, 0.0f));
    scripting::Ref<Ruskel2::InteractableSwitch> near = nearObject->AddComponent<Ruskel2::InteractableSwitch>();
    scripting::Ref<SampleObject> nearerObject = SampleObject::New("Nearer");
    nearerObject->get_transform()->set_position(Vector3(0.0f, 0.0f, 1.0f));
    scripting::Ref<Ruskel2::InteractableSwitch> nearer = nearerObject->AddComponent<Ruskel2::InteractableSwitch>();
    registry->interactables->Add(nullptr);
    registry->interactables->Add(near);
    registry->interactables->Add(nearer);
    EXPECT_EQ(registry->FindNearest(user.Get()), nearer.Get());
    // The reach belongs to the interactable, so a radius of 10 brings Far into range at 2.5. The
    // choice goes by distance and not by spare reach, and Nearer at 1 still wins.
    far->radius = 10.0f;
    EXPECT_EQ(registry->FindNearest(user.Get()), nearer.Get()) << "in range now, but further";
    nearer->Interact(user.Get());
    EXPECT_TRUE(nearer->isOn);
    nearer->Interact(user.Get());
    EXPECT_FALSE(nearer->isOn);
}

TEST_F(SampleComponents, AnInteractableDrawsItsReachAsAWireSphere)
{
    // The fakes are in place before OnDrawGizmos is called by hand, so the recorder holds just
    // that call's drawing: one sphere at the object's position, with the radius as it was set.
    HarnessFakes fakes;
    scripting::Ref<SampleObject> lever = SampleObject::New("Lever");
    lever->get_transform()->set_position(Vector3(1.0f, 2.0f, 3.0f));
    scripting::Ref<Ruskel2::InteractableSwitch> reach = lever->AddComponent<Ruskel2::InteractableSwitch>();
    reach->radius = 2.5f;
    reach->OnDrawGizmos();
    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].member, "Gizmos.DrawWireSphere");
    EXPECT_EQ(drawn[0].a, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(drawn[0].radius, 2.5f);
    // Found by name, as the engine's gizmo pass finds it, on the switch as on the base.
    EXPECT_NE(scripting::ClassOf<Ruskel2::InteractableSwitch>()->FindMethod("OnDrawGizmos"), nullptr);
}

// A switch plays its sound where it stands; a pressed key plays its kind's sound at the origin.
TEST_F(SampleComponents, TheSwitchAndTheKeysPlayTheirSoundsAsOneShots)
{
    ScriptedAudio audio;
    // Each call makes a new clip, so comparing pointers tells the sounds apart. The dynamic_cast
    // gives null if the wrapper is not an AudioClip.
    const auto clip = [&audio] {
        ::AudioClip& made = audio.MakeClip(std::vector<float>(ScriptedAudio::kRate, 0.1f));
        return scripting::Ref<QuarnEngine::AudioClip>(dynamic_cast<QuarnEngine::AudioClip*>(GetOrCreateScriptingWrapper(&made)));
    };
    // The one-shot sources made since the last look, in the order they were made.
    std::vector<QuarnEngine::AudioSource*> seen;
    // The seen list outlives the calls and collects what was already reported, so a source that is
    // still in the scene at the next look is left out. The pointers in it are compared and not
    // followed. The search result is tested for null before the loop uses it.
    const auto newOneShots = [&seen] {
        std::vector<scripting::Ref<QuarnEngine::AudioSource>> made;
        if (const auto sources = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::AudioSource>())
            for (const scripting::Ref<QuarnEngine::AudioSource>& source : *sources)
                if (source->get_gameObject()->get_name() == "One shot audio" &&
                    std::find(seen.begin(), seen.end(), source.Get()) == seen.end())
                {
                    seen.push_back(source.Get());
                    made.push_back(source);
                }
        return made;
    };

    scripting::Ref<SampleObject> switchObject = SampleObject::New("Switch");
    switchObject->get_transform()->set_position(Vector3(0.0f, 0.0f, 1.0f));
    scripting::Ref<Ruskel2::InteractableSwitch> lever = switchObject->AddComponent<Ruskel2::InteractableSwitch>();
    lever->Interact(nullptr);
    EXPECT_TRUE(newOneShots().empty()) << "a switch without a sound plays nothing";
    lever->sound = clip();
    lever->Interact(nullptr);
    auto played = newOneShots();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->get_clip().Get(), lever->sound.Get());
    EXPECT_EQ(played[0]->get_transform()->get_position(), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(played[0]->get_isPlaying());

    scripting::Ref<Ruskel2::GamepadKeyDisplay> display = SampleObject::New("Pad Picture")->AddComponent<Ruskel2::GamepadKeyDisplay>();
    display->stickClickSound = clip();
    display->mainKeySound = clip();
    display->otherKeySound = clip();
    // The numbers do not sort into ranges by kind: 3 plays the other sound although 0 and 5 on
    // either side of it play the main one. Keys 10 and 11 share the stick click.
    const struct
    {
        int32_t key;
        QuarnEngine::AudioClip* sound;
    } cases[] = {{10, display->stickClickSound.Get()}, {11, display->stickClickSound.Get()}, {0, display->mainKeySound.Get()},
                 {5, display->mainKeySound.Get()},     {3, display->otherKeySound.Get()},     {9, display->otherKeySound.Get()}};
    for (const auto& c : cases)
    {
        display->OnKeyPressed(c.key);
        played = newOneShots();
        ASSERT_EQ(played.size(), 1u) << "key " << c.key;
        EXPECT_EQ(played[0]->get_clip().Get(), c.sound) << "key " << c.key;
        EXPECT_EQ(played[0]->get_transform()->get_position(), Vector3()) << "key " << c.key;
    }
    display->OnKeyPressed(12);
    EXPECT_TRUE(newOneShots().empty()) << "no such key";

    // The sources go before the audio they play on.
    if (const auto sources = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::AudioSource>())
        for (const scripting::Ref<QuarnEngine::AudioSource>& source : *sources)
            QuarnEngine::Object::DestroyImmediate(source->get_gameObject());
}

TEST_F(SampleComponents, APressedKeyLightsUpAndFadesOverTheFadeTime)
{
    scripting::Ref<SampleObject> picture = SampleObject::New("Pad Picture");
    scripting::Ref<Ruskel2::GamepadKeyDisplay> display = picture->AddComponent<Ruskel2::GamepadKeyDisplay>();
    scripting::Ref<SampleObject> keyObject = SampleObject::New("Key 3");
    keyObject->AddComponent<QuarnEngine::RectTransform>();
    keyObject->AddComponent<QuarnEngine::CanvasRenderer>();
    scripting::Ref<QuarnEngine::UI::Image> key = keyObject->AddComponent<QuarnEngine::UI::Image>();
    ASSERT_TRUE(key);
    (*display->keyGraphics)[3] = key;
    harness.StepFrame();
    EXPECT_EQ(key->GetColor().a, 0.0f) << "dark from the start";
    // 12 is not a key and 4 is one without a graphic; both answer null.
    EXPECT_EQ(display->GetKeyGraphic(12), nullptr);
    EXPECT_EQ(display->GetKeyGraphic(4), nullptr);
    display->OnKeyPressed(3);
    EXPECT_EQ(key->GetColor().a, 1.0f);
    harness.SetFrameTime(0.05);
    // Five frames of 0.05 s are 0.25 s and leave half the light, so the fade lasts 0.5 s. Six more
    // make 0.55 s, past the end, where alpha has to be exactly 0 and not a small negative.
    harness.StepFrames(5);
    EXPECT_NEAR(key->GetColor().a, 0.5f, 0.01f) << "half way after a quarter second";
    harness.StepFrames(6);
    EXPECT_EQ(key->GetColor().a, 0.0f);
}

TEST_F(SampleComponents, TheDeltaMonitorSumsFacadeAndEngineUntilItsResetKey)
{
    scripting::Ref<Ruskel2::InputDeltaMonitor> monitor = SampleObject::New("Monitor")->AddComponent<Ruskel2::InputDeltaMonitor>();
    harness.SetKey(100, true); // D: the engine's horizontal axis
    harness.StepFrames(30);
    EXPECT_GT(monitor->engineAxes.x, 1.0f) << "summed over the frames";
    EXPECT_FLOAT_EQ(monitor->facadeAxes.x, monitor->engineAxes.x) << "without a rig the facade is the engine";
    harness.SetKey(100, false);
    // The axis is given 30 frames to fall back to rest. If it were still moving, the frames after
    // the reset would add to the cleared sum and the 0.01 limit below could fail.
    harness.StepFrames(30);
    const float summed = monitor->engineAxes.x;
    // The key is down for one frame and up in the next. The sum noted before it serves only the
    // failure message.
    harness.SetKey(286, true);
    harness.StepFrame();
    harness.SetKey(286, false);
    harness.StepFrame();
    EXPECT_LT(std::fabs(monitor->engineAxes.x), 0.01f) << "f5 cleared the sums of " << summed;
}
