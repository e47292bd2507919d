// The composite bindings, the key sticks and key bindings, and the rig's device sources, driven
// through a rig on the headless player.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/GestureTracker.h"
#include "Scripts/Kits/TouchControls/Internal/KeyBindingConfig.h"
#include "Scripts/Kits/TouchControls/Internal/KeyStick.h"
#include "Scripts/Kits/TouchControls/Internal/MultiTouchBinding.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TiltState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using Ruskel2::InputRig;
using Ruskel2::MobileMode;
using Ruskel2::RuskelInput;
using namespace Ruskel2::Internal;
namespace Texts = Ruskel2::Texts;

namespace
{

// A compass whose ten bindings each press their own key: neutral 48, any direction 49, then up 50
// clockwise to up-left 57.
scripting::Ref<CompassBinding> SourcesKeyedCompass(InputBindingBase* parent = nullptr)
{
    // The parent is handed on so that a compass placed inside a stick binding knows its owner. The
    // stick tests pass their StickStateBinding, and the compass test stands alone with null.
    auto compass = scripting::MakeRef<CompassBinding>(parent);
    // The array order fixes the key numbers the tests rely on: index 0 is neutral (48), index 4 is
    // right (52), index 8 is left (56). Reordering entries changes every expected key set below.
    OnOffBinding* bindings[10] = {compass->neutral.Get(), compass->anyDirection.Get(), compass->up.Get(),   compass->upRight.Get(),
                                  compass->right.Get(),   compass->downRight.Get(),   compass->down.Get(), compass->downLeft.Get(),
                                  compass->left.Get(),    compass->upLeft.Get()};
    for (int32_t i = 0; i < 10; ++i)
    {
        // Each binding gets a key of its own, so a set of keys read back from the rig names
        // exactly the bindings that were pressed.
        bindings[i]->AddKey(48 + i);
        bindings[i]->Enable();
    }
    return compass;
}

// A gamepad as the gamepad manager hands it over: the combined gamepad of a manager outside any scene,
// whose key states a test sets as a frame's update would leave them.
struct SourcesGamepad
{
    // Must stay declared before `pad`: members are initialised in declaration order, and `pad` is
    // a reference to the object this manager returns.
    scripting::Ref<Ruskel2::GamepadManager> manager = scripting::MakeRef<Ruskel2::GamepadManager>();
    Ruskel2::GamepadManager::Gamepad& pad = *manager->GetCombinedGamepad();
};
} // namespace

// One active rig "Rig", frames of 0.125 s, not in mobile mode unless a test says so.
class SourcesRig : public ::testing::Test
{
protected:
    // Frame time and mobile mode are set before the first step, so the rig's first frame already
    // runs with them. The rig is looked up only after that step.
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { touchtests::AddRig(data.AddScene("Assets/Main.scene")); })) << harness.GetError();
        harness.SetFrameTime(0.125);
        RuskelInput::SetMobileMode(MobileMode::Disabled);
        harness.StepFrame();
        rig = touchtests::FindSceneRig("Rig");
        ASSERT_TRUE(rig);
    }
    // The active rig and the mobile mode are set through static calls and are not members of the
    // fixture, so they are put back here. The rig reference is dropped first, while the harness
    // still exists.
    void TearDown() override
    {
        rig = nullptr;
        RuskelInput::SetActiveRig(nullptr);
        RuskelInput::SetMobileMode(MobileMode::Enabled);
    }

    // Runs `write` and then steps one frame, so what a binding writes is taken up by that step and
    // can be read from the rig as soon as this returns. Writes made after the step would show up
    // one frame later.
    template<class F>
    void Frame(F&& write)
    {
        write();
        harness.StepFrame();
    }
    void Frame() { harness.StepFrame(); }

    // Which of the given keys the rig reads down.
    std::set<int32_t> KeysDown(int32_t first, int32_t last)
    {
        // Both ends of the range are included: KeysDown(48, 57) covers all ten compass keys. A set
        // lets a test compare the whole result, so an unexpected extra key fails as well as a
        // missing one.
        std::set<int32_t> down;
        for (int32_t key = first; key <= last; ++key)
            if (rig->GetKey(key))
                down.insert(key);
        return down;
    }

    SceneHarness harness;
    touchtests::ScopedDevices devices;
    scripting::Ref<InputRig> rig;
};

// Without separate diagonals a diagonal is pressed as its two neighbours: UpRight gives any (49),
// up (50) and right (52). With them it is one binding of its own: 49 and up-right (51). The
// neutral binding is pressed for None only in the separate case.
TEST_F(SourcesRig, ACompassPressesTheBindingsOfADirection)
{
    struct Case
    {
        // The last row uses 9, a code that matches none of the eight direction bindings. It still
        // counts as a direction, so only "any direction" (49) is pressed.
        DirectionCode dir;
        bool separateDiagonals;
        std::set<int32_t> keys;
    };
    const Case cases[] = {
        {DirectionCode::None, true, {48}},
        {DirectionCode::None, false, {}},
        {DirectionCode::UpRight, false, {49, 50, 52}},
        {DirectionCode::UpRight, true, {49, 51}},
        {DirectionCode::DownLeft, false, {49, 54, 56}},
        {DirectionCode::Left, false, {49, 56}},
        {static_cast<DirectionCode>(9), true, {49}},
    };
    auto compass = SourcesKeyedCompass();
    compass->Enable();
    for (const Case& c : cases)
    {
        compass->separateDiagonals = c.separateDiagonals;
        // The same compass serves every case. Presses last for one frame, so the keys of the
        // previous row are gone by the time this row is read.
        Frame([&] { compass->PressDirection(c.dir, rig.Get()); });
        EXPECT_EQ(KeysDown(48, 57), c.keys) << "direction " << static_cast<int>(c.dir) << ", separate " << c.separateDiagonals;
    }
    // Up would press 49 and 50 on an enabled compass, so the empty set comes from the flag alone,
    // although the ten child bindings remain enabled.
    compass->enabled = false;
    Frame([&] { compass->PressDirection(DirectionCode::Up, rig.Get()); });
    EXPECT_TRUE(KeysDown(48, 57).empty()) << "disabled";
}

// The stick is held right in frames 0 to 2 and let go in frame 3. In OnRelease mode nothing is
// pressed while it is held; the right key (52) is down in frame 3 only and up again in frame 4.
TEST_F(SourcesRig, OnReleasePressesTheReleasedDirectionOnce)
{
    auto binding = scripting::MakeRef<StickStateBinding>();
    binding->direction = SourcesKeyedCompass(binding.Get());
    binding->direction->mode = DirectionBindingMode::OnRelease;
    binding->Enable();
    auto stick = scripting::MakeRef<StickState>();
    std::vector<bool> rightPressed;
    for (int frame = 0; frame < 5; ++frame)
    {
        // Digital input has to be given again before each Update. Leaving the call out from frame
        // 3 on is what releases the stick.
        if (frame < 3)
            stick->SetDigitalKeys(false, true, false, false);
        // The state is updated before Bind, so the binding sees this frame's change of direction.
        // In the other order the press would come a frame late.
        stick->Update();
        Frame([&] { binding->Bind(stick.Get(), rig.Get()); });
        rightPressed.push_back(rig->GetKey(52));
    }
    EXPECT_EQ(rightPressed, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(SourcesRig, AStickBindingWritesItsVectorAndDirection)
{
    auto binding = scripting::MakeRef<StickStateBinding>();
    // Each axis binding needs a target axis as well as being enabled before its value can reach
    // the rig.
    binding->horizontalAxis->AddTarget()->SetSingleAxis(Texts::kAxisHorizontal, false);
    binding->verticalAxis->AddTarget()->SetSingleAxis(Texts::kAxisVertical, false);
    binding->direction = SourcesKeyedCompass(binding.Get());
    binding->horizontalAxis->Enable();
    binding->verticalAxis->Enable();
    auto stick = scripting::MakeRef<StickState>();
    stick->AddAnalogInput(Vector2(1.0f, 0.0f));
    stick->Update();
    Frame([&] { binding->Bind(stick.Get(), rig.Get()); });
    // The axis is compared with the stick's own vector and not with 1, which keeps the test
    // independent of how the state shapes its input. The next check rules out both being zero.
    EXPECT_NEAR(rig->GetAxisRaw(Texts::kAxisHorizontal), stick->vector.x, 1e-5f);
    EXPECT_GT(stick->vector.x, 0.5f);
    EXPECT_EQ(KeysDown(48, 57), (std::set<int32_t>{49, 52}));
    // A null state is accepted and writes nothing, so the direction keys of the frame before are
    // released.
    Frame([&] { binding->Bind(nullptr, rig.Get()); });
    EXPECT_TRUE(KeysDown(48, 57).empty()) << "no state, nothing";
}

TEST_F(SourcesRig, ScrollStepsReachTheAxisAndPressOneStepButton)
{
    auto scroll = scripting::MakeRef<ScrollBinding>(Texts::kAxisJump, true, nullptr);
    scroll->positiveStep->AddKey(120);
    scroll->positiveStep->Enable();
    scroll->negativeStep->AddKey(121);
    scroll->negativeStep->Enable();
    // Three negative steps press only the negative button (121). The size of the step count does
    // not matter for the button: the next frame, which has no Bind, finds it up again.
    Frame([&] { scroll->Bind(-3, rig.Get()); });
    EXPECT_EQ(KeysDown(120, 121), (std::set<int32_t>{121}));
    Frame();
    EXPECT_FALSE(rig->GetKey(121)) << "one press for three steps";

    // The scroll source rounds the engine's delta halves away from zero: (0.5, -1.5) is (1, -2).
    auto& source = rig->GetScrollSource();
    // The scroll bindings' existing first targets are redirected to two button axes, so that
    // single steps can be counted as button pulses.
    source.horizontal->scrollAxis->GetTarget(0)->SetSingleAxis(Texts::kAxisFire1, false);
    source.vertical->scrollAxis->GetTarget(0)->SetSingleAxis(Texts::kAxisFire2, false);
    // The delta is set for the first frame and cleared inside the loop right after that frame.
    // Left in place, it would add new steps in each later frame and the pulses could not be
    // counted.
    devices.SetScrollDelta(0.5f, -1.5f);
    std::vector<int> fire1, fire2;
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame();
        devices.SetScrollDelta(0.0f, 0.0f);
        fire1.push_back(rig->GetButton(Texts::kAxisFire1));
        // The vertical scroll is negative, yet the button reads as pressed: a button looks at
        // whether its axis is driven, whichever way.
        fire2.push_back(rig->GetButton(Texts::kAxisFire2));
    }
    EXPECT_EQ(fire1, (std::vector<int>{1, 0, 0, 0, 0, 0})) << "one step";
    // The two steps come in frames 0 and 2 with a released frame between them. Without that gap
    // they would read as one long press.
    EXPECT_EQ(fire2, (std::vector<int>{1, 0, 1, 0, 0, 0})) << "two steps, as two pulses";
}

TEST_F(SourcesRig, TheHighestPointerPriorityOfAFrameWins)
{
    MouseSource& mouse = rig->GetMouseSource();
    auto touch = scripting::MakeRef<PointerPositionBinding>(10, true, nullptr);
    auto hold = scripting::MakeRef<PointerPositionBinding>(20, true, nullptr);
    auto tap = scripting::MakeRef<PointerPositionBinding>(30, true, nullptr);
    auto secondTap = scripting::MakeRef<PointerPositionBinding>(30, true, nullptr);
    // The offers are deliberately out of order: 10, 30, 30, 20. The winner is neither the first
    // nor the last one made, so rules such as "last wins" or "first wins" would both fail here.
    Frame([&] {
        touch->Bind(rig.Get(), Vector2(1, 1));
        tap->Bind(rig.Get(), Vector2(3, 3));
        secondTap->Bind(rig.Get(), Vector2(4, 4));
        hold->Bind(rig.Get(), Vector2(2, 2));
    });
    EXPECT_EQ(mouse.GetPosition(), Vector2(3, 3)) << "30 beats 10 and 20; an equal priority does not replace";
    EXPECT_EQ(RuskelInput::get_mousePosition(), QuarnEngine::Vector3(3, 3, 0));

    // Priority 0 beats the engine's pointer (-1); without an offer the engine's pointer is read.
    harness.MouseMove(40, 50);
    Frame();
    // The engine's position is read after the step and used as the expected value, so the test
    // does not depend on how the harness maps (40, 50) to engine coordinates.
    const QuarnEngine::Vector3 engine = QuarnEngine::Input::get_mousePosition();
    EXPECT_EQ(mouse.GetPosition(), Vector2(engine.x, engine.y));
    auto control = scripting::MakeRef<PointerPositionBinding>(0, true, nullptr);
    Frame([&] { control->Bind(rig.Get(), Vector2(7, 7)); });
    EXPECT_EQ(mouse.GetPosition(), Vector2(7, 7));
    // An offer counts for one frame. With none made in this one, the position falls back to the
    // engine's pointer.
    Frame();
    EXPECT_EQ(mouse.GetPosition(), Vector2(engine.x, engine.y));
}

TEST_F(SourcesRig, AResetOfTheRigKeepsThePointerOfferedThisFrame)
{
    // Disabling and enabling the rig resets its state, which leaves the mouse source's pending offer
    // alone: the control's position still beats the engine's pointer at the next update.
    harness.MouseMove(40, 50);
    auto control = scripting::MakeRef<PointerPositionBinding>(0, true, nullptr);
    // The order matters: the offer comes first, then the reset, and the step that evaluates offers
    // comes last. If the reset dropped the offer, the engine's pointer would win and the position
    // would not be (7, 7).
    Frame([&] {
        control->Bind(rig.Get(), Vector2(7, 7));
        rig->set_enabled(false);
        rig->set_enabled(true);
    });
    EXPECT_EQ(rig->GetMouseSource().GetPosition(), Vector2(7, 7));
}

TEST_F(SourcesRig, InMobileModeWithoutAMouseOnlyOffersMove)
{
    RuskelInput::SetMobileMode(MobileMode::Enabled);
    devices.SetMousePresent(false);
    // This movement stays set for the whole test. It has to be ignored in mobile mode and show up
    // unchanged once the mode is switched off below.
    devices.SetMouseMovement(250.0f, -100.0f);
    EXPECT_FALSE(MouseSource::ReadsMouseDelta());
    EXPECT_FALSE(MouseSource::ReadsMousePosition());
    auto control = scripting::MakeRef<PointerPositionBinding>(10, true, nullptr);
    Frame([&] { control->Bind(rig.Get(), Vector2(5, 6)); });
    EXPECT_EQ(rig->GetAxis(Texts::kAxisMouseX), 0.0f) << "no deltas";
    EXPECT_EQ(rig->GetMousePosition(), Vector2(5, 6));
    // A frame with neither an offer nor a readable mouse has no new position, and the source keeps
    // the old one instead of jumping to zero.
    Frame();
    EXPECT_EQ(rig->GetMousePosition(), Vector2(5, 6)) << "the last accepted position stays";

    RuskelInput::SetMobileMode(MobileMode::Disabled);
    Frame();
    EXPECT_NEAR(rig->GetAxis(Texts::kAxisMouseX), 250.0f, 1e-3f) << "outside mobile mode the mouse moves the axes";
    EXPECT_NEAR(rig->GetAxis(Texts::kAxisMouseY), -100.0f, 1e-3f);
}

TEST_F(SourcesRig, ATouchPressedAndReleasedInOneFrameIsClosed)
{
    auto binding = scripting::MakeRef<TouchEmulationBinding>();
    binding->Enable();
    auto finger = scripting::MakeRef<TouchState>();
    // Press and release are both queued before the first Update, which is how a tap shorter than a
    // frame arrives. The state must still hand them to the binding one after the other.
    finger->QueuePress(false, Vector2(5, 5), Vector2(5, 5), 0.0f);
    finger->QueueRelease(false, Vector2(5, 5));
    std::vector<int> counts;
    for (int frame = 0; frame < 3; ++frame)
    {
        finger->Update();
        Frame([&] { binding->Bind(finger.Get(), rig.Get()); });
        counts.push_back(rig->get_touchCount());
    }
    // -1 means the binding holds no emulated touch. An id left behind here would keep a slot of
    // the rig occupied.
    EXPECT_EQ(binding->emulatedTouchId, -1);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0})) << "began, then ended, then gone";
    // Starting a new touch returns slot 0, the one this binding used. A touch that had not been
    // closed would have pushed the new one to another slot.
    EXPECT_EQ(rig->StartEmulatedTouch(Vector2()), 0) << "the slot is free again";
}

TEST_F(SourcesRig, AMultiTouchBindingReportsTapsByCount)
{
    auto binding = scripting::MakeRef<MultiTouchBinding>();
    binding->tap->AddKey(120);
    binding->tap->Enable();
    binding->doubleTap->AddKey(121);
    binding->doubleTap->Enable();
    binding->tapMousePosition->Enable();
    auto state = scripting::MakeRef<GestureTracker>();
    state->tapPosition = Vector2(9, 9);
    for (int32_t count : {1, 2, 3})
    {
        // The tracker's fields are written directly and its Update is not called, so each pass
        // tests the binding alone, without the timing of real taps.
        state->tapReported = true;
        state->tapCount = count;
        Frame([&] { binding->Bind(state.Get(), nullptr, nullptr, rig.Get()); });
        // One tap gives key 120 and two give 121. Three give neither, so a higher count does not
        // fall back to the double tap.
        const std::set<int32_t> expected = count == 1 ? std::set<int32_t>{120} : count == 2 ? std::set<int32_t>{121} : std::set<int32_t>{};
        EXPECT_EQ(KeysDown(120, 121), expected) << "tap count " << count;
        if (count == 1)
        {
            EXPECT_EQ(rig->GetMousePosition(), Vector2(9, 9)) << "the single tap offered its position";
        }
    }
    // The enabled position binding for taps is enough for this to be true. No touch binding has
    // been enabled, hence the opposite answer for touches.
    EXPECT_TRUE(binding->EmulatesPointerPosition());
    EXPECT_FALSE(binding->EmulatesTouches());

    // Branch flags come from the mode source, positions from the state.
    binding->holdPress->AddKey(122);
    binding->holdPress->Enable();
    binding->touchPress->AddKey(123);
    binding->touchPress->Enable();
    auto mode = scripting::MakeRef<GestureTracker>();
    // `mode` gets a real press and `state` only the hold flag. Both keys going down shows that
    // Bind combines the two trackers.
    mode->QueuePress(false, Vector2(), Vector2(), 0.0f);
    mode->Update();
    // Cleared so that the tap from the loop is not reported again in this frame.
    state->tapReported = false;
    state->holdPressed = true;
    Frame([&] { binding->Bind(state.Get(), mode.Get(), nullptr, rig.Get()); });
    EXPECT_EQ(KeysDown(122, 123), (std::set<int32_t>{122, 123}));
}

TEST_F(SourcesRig, KeyBindingsPressWhileTheirConditionsHold)
{
    auto config = rig->keyBindings->Add("Run");
    config->binding->AddKey(120);
    config->binding->Enable();
    // Takes the mobile mode out of the decision, leaving the "Menu" switch as the only thing that
    // can disable this binding.
    config->disablingConditions->mobileModeRelation = MobileModeRelation::Independent;
    config->disablingConditions->switchConditions->Add(scripting::MakeRef<RigSwitchCondition>("Menu"));
    // The condition names the switch, but the rig has to define it too. It is added before
    // Refresh, which evaluates the conditions against the rig.
    rig->GetSwitches().Add("Menu");
    config->Refresh();
    Frame();
    Frame();
    EXPECT_TRUE(rig->GetKey(120)) << "no conditions: pressed every frame";

    // Key 0 and an axis the rig lacks are met; an unmet key condition stops it.
    auto noKey = scripting::MakeRef<KeyCondition>();
    config->keyConditions->Add(noKey);
    auto unknownAxis = scripting::MakeRef<AxisCondition>();
    unknownAxis->axisName = "No Such Axis";
    unknownAxis->expectedDriven = true;
    config->axisConditions->Add(unknownAxis);
    Frame();
    EXPECT_TRUE(rig->GetKey(120));
    auto shift = scripting::MakeRef<KeyCondition>();
    shift->key = 304;
    shift->expectedDown = true;
    // All conditions must hold together. The two added before are met, and this single unmet one
    // is enough to stop the press.
    config->keyConditions->Add(shift);
    Frame();
    EXPECT_FALSE(rig->GetKey(120)) << "shift is up";
    harness.SetKey(304, true);
    Frame();
    EXPECT_TRUE(rig->GetKey(120));

    // A switch change disables it in the frame the rig applies the change.
    rig->SetSwitchState("Menu", true);
    EXPECT_FALSE(config->disabled) << "not yet applied";
    Frame();
    EXPECT_TRUE(config->disabled);
    // Shift is still held from above, so the key conditions are met and only the disabling switch
    // explains the released key.
    EXPECT_FALSE(rig->GetKey(120));
}

TEST_F(SourcesRig, AKeyStickReadsTheEnginesKeysOnly)
{
    auto stick = rig->virtualJoysticks->Add("Arrows");
    EXPECT_EQ(rig->virtualJoysticks->Add("Arrows"), stick) << "one per name";
    stick->binding->direction = SourcesKeyedCompass(stick->binding.Get());
    stick->binding->Enable();
    // The rig's Jump axis presses D (100) itself while it is pressed; the stick must not see it.
    rig->FindAxis(Texts::kAxisJump)->emitKeysFromKeyLists = false;
    rig->FindAxis(Texts::kAxisJump)->positiveEmulatedKey = 100;
    int32_t id = 0;
    // The axis is pressed in two consecutive frames. In the second the rig already has its own D
    // down from the first, so a stick reading the rig's keys would have moved by then.
    Frame([&] { rig->SetAxisDigital(Texts::kAxisJump, id, false); });
    Frame([&] { rig->SetAxisDigital(Texts::kAxisJump, id, false); });
    EXPECT_TRUE(rig->GetKey(100));
    EXPECT_FALSE(rig->GetKey(52)) << "keys the rig presses never move the stick";
    // The stick was given no keys by this test; 100 is its default for right. The same key now
    // comes from the engine, and key 52 of the compass follows.
    harness.SetKey(100, true);
    Frame();
    Frame();
    EXPECT_TRUE(rig->GetKey(52)) << "the engine's D moves it right";
    int32_t stickId = 0;
    ASSERT_NE(rig->GetVirtualJoystickState("Arrows", stickId), nullptr);
    EXPECT_GT(rig->GetVirtualJoystickState("Arrows", stickId)->vector.x, 0.0f);
    // `stickId` still holds what the lookup of "Arrows" left in it. An unknown name gives null all
    // the same, so the name decides and not the id.
    EXPECT_EQ(rig->GetVirtualJoystickState("Nope", stickId), nullptr);
    EXPECT_TRUE(rig->UsesKey(52));
}

TEST_F(SourcesRig, AGamepadConfigFeedsItsBindingsOnlyWhenEnabled)
{
    GamepadBindingConfig& config = rig->GetGamepadBindings(0);
    // Digital binding i presses key 120 + i, so the key that goes down tells which binding was
    // fed.
    for (int32_t i = 0; i < 12; ++i)
    {
        (*config.digitalBindings)[i]->AddKey(120 + i);
        (*config.digitalBindings)[i]->Enable();
    }
    (*config.axisBindings)[0]->AddTarget()->SetSingleAxis(Texts::kAxisVertical, false);
    (*config.axisBindings)[0]->Enable();
    // This manager belongs to no scene, so stepping frames does not overwrite the key states set
    // below, and the same pad can be applied several times.
    SourcesGamepad gamepad;
    Ruskel2::GamepadManager::Gamepad* pad = &gamepad.pad;
    pad->GetKeyState(2).pressed = true;
    // Key 8 is the one the first axis binding reads. Its analog value of 0.75 should arrive on the
    // vertical axis unscaled.
    pad->GetKeyState(8).analogValue = 0.75f;
    Frame([&] { config.Apply(pad, rig.Get()); });
    EXPECT_TRUE(KeysDown(120, 131).empty()) << "disabled: ignored";
    EXPECT_EQ(rig->GetAxisRaw(Texts::kAxisVertical), 0.0f);

    config.enabled = true;
    Frame([&] { config.Apply(pad, rig.Get()); });
    EXPECT_EQ(KeysDown(120, 131), (std::set<int32_t>{123})) << "binding 3 takes key 2";
    EXPECT_NEAR(rig->GetAxisRaw(Texts::kAxisVertical), 0.75f, 1e-5f);
    // A null pad is allowed even for an enabled config and feeds nothing, so the key held in the
    // previous frame is released.
    Frame([&] { config.Apply(nullptr, rig.Get()); });
    EXPECT_TRUE(KeysDown(120, 131).empty());
}

TEST_F(SourcesRig, ADisabledTiltSourceTracksButWritesNothing)
{
    TiltSource& tilt = rig->GetTiltSource();
    tilt.horizontalAxis->Enable();
    tilt.tiltRight->AddKey(120);
    tilt.tiltRight->Enable();
    tilt.tiltLeft->AddKey(121);
    tilt.tiltLeft->Enable();
    tilt.disablingConditions->mobileModeRelation = MobileModeRelation::Independent;
    tilt.disablingConditions->switchConditions->Add(scripting::MakeRef<RigSwitchCondition>("NoTilt"));
    rig->GetSwitches().Add("NoTilt");
    tilt.Refresh();
    EXPECT_TRUE(tilt.IsEnabled());
    // The tilt is calibrated and then given one frame lying flat, before the roll. Readings of 0.7
    // and -0.7 afterwards amount to a roll of 45 degrees.
    rig->CalibrateTilt();
    devices.SetAcceleration(0.0f, 0.0f, -1.0f);
    Frame();
    // Rolled well to the right.
    devices.SetAcceleration(0.7f, 0.0f, -0.7f);
    Frame();
    // An assertion and not an expectation: the key and axis checks below mean nothing unless the
    // roll was recognised first.
    ASSERT_EQ(tilt.horizontalDirection, 1) << "tilt " << tilt.tiltState->GetTilt().x;
    EXPECT_TRUE(rig->GetKey(120));
    EXPECT_GT(rig->GetAxisRaw(Texts::kAxisHorizontal), 0.3f);

    // The switch gets a frame of its own to be applied before the device is rolled the other way,
    // so the new roll falls wholly within the disabled time.
    rig->SetSwitchState("NoTilt", true);
    Frame();
    devices.SetAcceleration(-0.7f, 0.0f, -0.7f);
    Frame();
    EXPECT_FALSE(tilt.IsEnabled());
    // Had tracking stopped with the source, the direction would still be 1 from before. It turns
    // to -1 while the left key (121) and the axis stay untouched.
    EXPECT_EQ(tilt.horizontalDirection, -1) << "the direction still follows";
    EXPECT_TRUE(KeysDown(120, 121).empty());
    EXPECT_EQ(rig->GetAxisRaw(Texts::kAxisHorizontal), 0.0f);
}

TEST_F(SourcesRig, TheRigListsAndQueriesItsSourcesInOrder)
{
    EXPECT_TRUE(rig->UsesAxis(Texts::kAxisMouseX)) << "the mouse source's enabled delta binding";
    EXPECT_TRUE(rig->UsesAxis(Texts::kAxisScrollVertical));
    EXPECT_FALSE(rig->UsesAxis(Texts::kAxisHorizontal)) << "tilt is off by default";
    EXPECT_FALSE(rig->EmulatesTouches());

    auto list = scripting::MakeRef<BindingSummaryList>(BindingKind::Axis, false, 0xFF, nullptr);
    rig->CollectBindingSummaries(*list, "");
    std::vector<std::string> paths;
    for (int32_t i = 0; i < list->Count(); ++i)
        paths.push_back((*list)[i].parentPath + (*list)[i].label);
    // Guards the fixed indexes below. The mouse and tilt sources give two axis entries each, so
    // tilt begins at 2 and the scroll wheel at 4.
    ASSERT_GE(paths.size(), 6u);
    EXPECT_EQ(paths[0], std::string("Mouse/") + Texts::kBindingLabelMouseDeltaX);
    EXPECT_EQ(paths[2], std::string("Tilt/") + Texts::kTiltLabels[0]);
    EXPECT_EQ(paths[4], std::string("Scroll Wheel/Horizontal Scroll/") + Texts::kBindingLabelScrollAxis);
    EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("Gamepad 4/Key 9 Analog")), paths.end());

    // A key stick added now is listed after the rig's built-in sources, so its direction entry is
    // expected at the very end of the list.
    rig->virtualJoysticks->Add("Pad");
    auto directions = scripting::MakeRef<BindingSummaryList>(BindingKind::Direction, false, 0, nullptr);
    rig->CollectBindingSummaries(*directions, "");
    ASSERT_GT(directions->Count(), 0);
    EXPECT_EQ((*directions)[directions->Count() - 1].parentPath, "Virtual Joystick Pad/Joystick/");
}

// No rig is needed here: the two mouse axis names the kit uses are looked up in the input manager
// of a bare scene. A renamed engine axis would fail here by name, not as a mouse that does not
// move.
TEST(InputRigSources, TheMouseAxisNamesAreTheEngines)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    harness.StepFrame();
    ASSERT_NE(GetInputManager(), nullptr);
    EXPECT_TRUE(GetInputManager()->HasAxis(Texts::kEngineMouseAxisX));
    EXPECT_TRUE(GetInputManager()->HasAxis(Texts::kEngineMouseAxisY));
}
