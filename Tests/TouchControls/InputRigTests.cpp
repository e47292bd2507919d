// The input rig on the headless player: its axes and what bindings write into them, its key frames,
// emulated touches, activation and idle hiding, and the disabling conditions evaluated against it.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::TouchPhase;
using QuarnEngine::Vector2;
using Ruskel2::InputRig;
using Ruskel2::MobileMode;
using Ruskel2::RuskelInput;
using Ruskel2::Internal::AnalogValueBinding;
using Ruskel2::Internal::AxisSource;
using Ruskel2::Internal::DeltaMode;
using Ruskel2::Internal::OnOffBinding;
using Ruskel2::Internal::RigAxis;
namespace Texts = Ruskel2::Texts;

namespace
{
scripting::Ref<QuarnEngine::GameObject> RigTestObject(const std::string& name)
{
    return touchtests::FindSceneObject(name);
}

} // namespace

// A scene with one active rig "Rig" and an inactive "Rig2", frames of 0.125 s, one frame stepped.
class RigScene : public ::testing::Test
{
protected:
    // Rig2 is added inactive so that it cannot take over from Rig during loading. The asserts stop
    // a test whose rig is not the active one, because the tests read through RuskelInput, which
    // answers from the active rig.
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            touchtests::AddRig(scene);
            scene.AddScript(scene.AddGameObject("Rig2", nullptr, false), "Ruskel2.dll", "Ruskel2", "InputRig");
        })) << harness.GetError();
        // 0.125 is exact in binary floating point, so sums of frame times hit limits such as 0.25
        // s and 1.0 s exactly, and a test can tell reaching a limit from passing it.
        harness.SetFrameTime(0.125);
        harness.StepFrame();
        rig = touchtests::FindSceneRig("Rig");
        ASSERT_TRUE(rig);
        ASSERT_EQ(RuskelInput::GetActiveRig(), rig);
    }
    void TearDown() override
    {
        // The active rig and the mobile mode belong to RuskelInput, not to the fixture, and would
        // otherwise carry over into the next test. Both references to the rig are given up here,
        // while the harness still exists.
        rig = nullptr;
        RuskelInput::SetActiveRig(nullptr);
        RuskelInput::SetMobileMode(MobileMode::Enabled);
    }

    // One frame; the writer runs just before it, as a control's update would.
    template<class F>
    void Frame(F&& write)
    {
        // What the writer puts into the rig counts for the frame stepped right after it.
        // Contributions are not kept, so a test that wants an input held has to write it again in
        // each Frame call.
        write();
        harness.StepFrame();
    }
    void Frame() { harness.StepFrame(); }

    SceneHarness harness;
    scripting::Ref<InputRig> rig;
};

TEST_F(RigScene, ANewRigHasTheNineDefaultAxes)
{
    struct Expected
    {
        const char* name;
        Ruskel2::Internal::AxisKind kind;
        int positiveKey, negativeKey;
    };
    using Ruskel2::Internal::AxisKind;
    const Expected expected[] = {
        {Texts::kAxisHorizontal, AxisKind::Analog, 100, 97},   {Texts::kAxisVertical, AxisKind::Analog, 119, 115},
        {Texts::kAxisMouseX, AxisKind::Delta, 0, 0},           {Texts::kAxisMouseY, AxisKind::Delta, 0, 0},
        {Texts::kAxisScrollVertical, AxisKind::Scroll, 0, 0}, {Texts::kAxisScrollHorizontal, AxisKind::Scroll, 0, 0},
        {Texts::kAxisFire1, AxisKind::Digital, 304, 0},        {Texts::kAxisFire2, AxisKind::Digital, 306, 0},
        {Texts::kAxisJump, AxisKind::Digital, 32, 0},
    };
    const auto& list = *rig->GetAxes().list;
    ASSERT_EQ(list.Count(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(list[i]->name, expected[i].name);
        EXPECT_EQ(list[i]->kind, expected[i].kind) << expected[i].name;
        // Index 0 is read for each axis, so the delta and scroll axes must also have an entry in
        // both key lists, holding 0.
        EXPECT_EQ((*list[i]->positiveKeys)[0], expected[i].positiveKey) << expected[i].name;
        EXPECT_EQ((*list[i]->negativeKeys)[0], expected[i].negativeKey) << expected[i].name;
    }
    // The device sources write into the default axes: tilt into 1 and 2, the mouse deltas into 3 and 4,
    // the horizontal scroll into 6 and the vertical scroll into 5.
    const struct
    {
        const Ruskel2::Internal::AnalogValueBinding* binding;
        int axis;
    } sourceTargets[] = {
        {rig->GetTiltSource().horizontalAxis.Get(), 0},
        {rig->GetTiltSource().verticalAxis.Get(), 1},
        {rig->GetMouseSource().horizontalDelta.Get(), 2},
        {rig->GetMouseSource().verticalDelta.Get(), 3},
        {rig->GetScrollSource().horizontal->scrollAxis.Get(), 5},
        {rig->GetScrollSource().vertical->scrollAxis.Get(), 4},
    };
    for (const auto& target : sourceTargets)
        EXPECT_EQ(target.binding->GetTarget(0)->singleAxis, list[target.axis]->name) << "default axis " << target.axis + 1;
    EXPECT_FALSE(rig->IsAxisDefined("horizontal")) << "names compare exactly";
    EXPECT_EQ(rig->GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(rig->GetButton("Nope"));
    int32_t id = 0;
    // The id is a cached index passed by reference. An unknown name must neither throw nor change
    // it, and reading such a name gives 0 or false.
    rig->SetAxisAnalog("Nope", id, AxisSource::Analog, 1.0f);
    EXPECT_EQ(id, 0);
}

TEST_F(RigScene, AnAnalogAxisFollowsItsKeyWithThePressAndReleaseTimes)
{
    int32_t id = 0;
    harness.SetKey(100, true);
    Frame();
    // A key moves the axis over 0.25 s, so one frame of 0.125 s gives 0.5 and two give 1. The
    // button state does not wait for that: it is already down in the first frame.
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisHorizontal, id), 0.5f, 1e-5f) << "after 0.125 s";
    EXPECT_EQ(id, 0) << "the first axis";
    EXPECT_TRUE(RuskelInput::GetButton(Texts::kAxisHorizontal)) << "from the first frame";
    EXPECT_TRUE(RuskelInput::GetButtonDown(Texts::kAxisHorizontal));
    Frame();
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisHorizontal, id), 1.0f, 1e-5f);
    EXPECT_FALSE(RuskelInput::GetButtonDown(Texts::kAxisHorizontal));
    harness.SetKey(100, false);
    Frame();
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.5f, 1e-5f);
    // Button-up comes with the release of the key, while the value is still at 0.5 on its way to
    // 0.
    EXPECT_TRUE(RuskelInput::GetButtonUp(Texts::kAxisHorizontal));
    Frame();
    EXPECT_EQ(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.0f) << "back at 0 after 0.25 s";

    // A stale cached id is repaired.
    int32_t stale = 5;
    harness.SetKey(97, true);
    Frame();
    // Id 5 belongs to another default axis. The lookup has to notice that the name there differs,
    // find Horizontal again and write 0 back. The raw value ramps as well: one frame of the
    // negative key gives -0.5, not -1.
    EXPECT_NEAR(RuskelInput::GetAxisRaw(Texts::kAxisHorizontal, stale), -0.5f, 1e-5f);
    EXPECT_EQ(stale, 0);
}

TEST_F(RigScene, WritersOfOneFrameMergeBySign)
{
    struct Case
    {
        float first, second, expected;
    };
    // Of two values with the same sign the one farther from zero wins, and opposite signs add: 0.3
    // and 0.7 give 0.7, while 0.7 and -0.4 give 0.3. Analog writes take effect in full at once,
    // without the ramp that keys get.
    for (const Case& c : {Case{0.3f, 0.7f, 0.7f}, Case{0.7f, -0.4f, 0.3f}, Case{-0.2f, -0.9f, -0.9f}})
    {
        auto a = scripting::MakeRef<AnalogValueBinding>(Texts::kAxisVertical, true, nullptr);
        auto b = scripting::MakeRef<AnalogValueBinding>(Texts::kAxisVertical, true, nullptr);
        Frame([&] {
            a->SetAnalog(AxisSource::Analog, rig.Get(), c.first);
            b->SetAnalog(AxisSource::Analog, rig.Get(), c.second);
        });
        EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisVertical), c.expected, 1e-5f) << c.first << " and " << c.second;
        Frame();
        EXPECT_EQ(RuskelInput::GetAxis(Texts::kAxisVertical), 0.0f) << "contributions last one frame";
    }
}

TEST_F(RigScene, ScrollStepsOnADigitalAxisBecomeSeparatePulses)
{
    int32_t id = 0;
    // Three steps could not be told apart on a button that simply stayed down, so each becomes one
    // frame on and one frame off. The first pulse falls in the frame of the write, and the rest
    // are paid out over later frames without further writes: six frames in all.
    Frame([&] { rig->AddAxisScrollSteps(Texts::kAxisJump, id, 3); });
    std::vector<bool> pattern{RuskelInput::GetButton(Texts::kAxisJump)};
    for (int i = 0; i < 5; ++i)
    {
        Frame();
        pattern.push_back(RuskelInput::GetButton(Texts::kAxisJump));
    }
    EXPECT_EQ(pattern, (std::vector<bool>{true, false, true, false, true, false}));

    // Steps written by several writers in one frame merge: 2 and 1 are 2, 2 and -1 are 1.
    Frame([&] {
        rig->AddAxisScrollSteps(Texts::kAxisJump, id, 2);
        rig->AddAxisScrollSteps(Texts::kAxisJump, id, 1);
    });
    Frame();
    Frame();
    EXPECT_TRUE(RuskelInput::GetButton(Texts::kAxisJump));
    Frame();
    EXPECT_FALSE(RuskelInput::GetButton(Texts::kAxisJump)) << "two pulses, not three";
}

TEST_F(RigScene, AHeldKeyOnAScrollAxisStepsOnceThenRepeats)
{
    // FindAxis hands out the rig's own axis, so these edits take effect in the next frame. With a
    // scale of 3, a step that was scaled would read 3 instead of 1.
    scripting::Ref<RigAxis> axis = rig->FindAxis(Texts::kAxisScrollVertical);
    (*axis->positiveKeys)[0] = 273;
    axis->scale = 3.0f;
    harness.SetKey(273, true);
    std::vector<int> stepFrames;
    // Frame n comes (n - 1) * 0.125 s after the first step. Frame 9 is at exactly 1.0 s, not more,
    // so the first repeat is frame 10. Later repeats work the same way: four frames are exactly
    // 0.5 s, so they come five frames apart, at 15 and 20.
    for (int frame = 1; frame <= 20; ++frame)
    {
        Frame();
        const float value = RuskelInput::GetAxis(Texts::kAxisScrollVertical);
        if (value != 0.0f)
        {
            EXPECT_EQ(value, 1.0f) << "one step, unscaled, in frame " << frame;
            stepFrames.push_back(frame);
        }
    }
    // 0.125 s frames: the first repeat once more than 1.0 s has passed, then every 0.5 s.
    EXPECT_EQ(stepFrames, (std::vector<int>{1, 10, 15, 20}));
}

TEST_F(RigScene, ADeltaAxisReportsInItsUnits)
{
    int32_t id = 0;
    Frame([&] { rig->SetAxisAnalog(Texts::kAxisMouseX, id, AxisSource::MouseDelta, 500.0f); });
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisMouseX), 500.0f, 1e-3f) << "mouse units";
    Frame();
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisMouseX), 0.0f, 1e-3f);

    // Normalized mode divides by what counts as one full delta, and that depends on the source:
    // 500 for mouse units, so 500 gives 1, and 10 for scroll steps, so 5 gives 0.5.
    rig->FindAxis(Texts::kAxisMouseX)->deltaMode = DeltaMode::Normalized;
    Frame([&] { rig->SetAxisAnalog(Texts::kAxisMouseX, id, AxisSource::MouseDelta, 500.0f); });
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisMouseX), 1.0f, 1e-5f) << "normalized";
    Frame([&] { rig->SetAxisAnalog(Texts::kAxisMouseX, id, AxisSource::ScrollSteps, 5.0f); });
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisMouseX), 0.5f, 1e-5f) << "ten scroll steps are one full delta";
}

TEST_F(RigScene, AKeyPressedInAnUpdateIsDownUntilAnUpdateDoesNotPressIt)
{
    int32_t id = 0;
    Frame([&] { rig->SetAxisDigital(Texts::kAxisJump, id, false); });
    EXPECT_TRUE(RuskelInput::GetKey(32)) << "the Jump axis presses its first key";
    EXPECT_TRUE(RuskelInput::GetKeyDown(32));
    EXPECT_TRUE(RuskelInput::get_anyKey());
    EXPECT_TRUE(RuskelInput::get_anyKeyDown());
    Frame([&] { rig->SetAxisDigital(Texts::kAxisJump, id, false); });
    EXPECT_TRUE(RuskelInput::GetKey(32));
    EXPECT_FALSE(RuskelInput::GetKeyDown(32)) << "down for one frame only";
    EXPECT_FALSE(RuskelInput::get_anyKeyDown());
    // Nothing presses the key in this frame, and that alone releases it: key-up is true for this
    // frame and false in the next.
    Frame();
    EXPECT_FALSE(RuskelInput::GetKey(32));
    EXPECT_TRUE(RuskelInput::GetKeyUp(32));
    EXPECT_TRUE(RuskelInput::GetKeyUp("space"));
    Frame();
    EXPECT_FALSE(RuskelInput::GetKeyUp(32));

    // After a reset a key the rig keeps pressing reads up until it was released for one frame.
    auto key = scripting::MakeRef<OnOffBinding>(101, true, nullptr);
    Frame([&] { key->Press(true, rig.Get(), true); });
    ASSERT_TRUE(RuskelInput::GetKey(101));
    // Takes effect without a frame step. From then on key 101 reads up for as long as the binding
    // keeps pressing it, and a single frame without a press lifts the block. The press after that
    // counts as new, so key-down is true as well.
    RuskelInput::ResetInputAxes();
    EXPECT_FALSE(RuskelInput::GetKey(101));
    for (int i = 0; i < 3; ++i)
    {
        Frame([&] { key->Press(true, rig.Get(), true); });
        EXPECT_FALSE(RuskelInput::GetKey(101)) << "frame " << i;
    }
    Frame([&] { key->Press(false, rig.Get(), true); });
    Frame([&] { key->Press(true, rig.Get(), true); });
    EXPECT_TRUE(RuskelInput::GetKey(101));
    EXPECT_TRUE(RuskelInput::GetKeyDown(101));

    // Out-of-range codes answer false and are never pressed.
    Frame([&] {
        rig->PressKey(-3);
        rig->PressKey(InputRig::kKeyCount);
    });
    EXPECT_FALSE(rig->GetKey(-3));
    EXPECT_FALSE(rig->GetKey(InputRig::kKeyCount));
}

TEST_F(RigScene, MouseButtonsAreMouseKeysAndMobileModeHidesTheEnginesButtons)
{
    // The engine's key state of mouse button 0.
    harness.SetKey(323, true);
    Frame();
    ASSERT_TRUE(QuarnEngine::Input::GetKeyInt(323));
    EXPECT_FALSE(RuskelInput::GetMouseButton(0)) << "in mobile mode the engine's button is not consulted";
    auto click = scripting::MakeRef<OnOffBinding>(323, true, nullptr);
    Frame([&] { click->Press(true, rig.Get(), false); });
    EXPECT_TRUE(RuskelInput::GetMouseButton(0)) << "the rig's own press of 323";
    EXPECT_TRUE(RuskelInput::GetMouseButtonDown(0));
    RuskelInput::SetMobileMode(MobileMode::Disabled);
    // The rig's own press is not repeated in this frame, so the true below can only come from the
    // engine.
    Frame();
    EXPECT_TRUE(RuskelInput::GetMouseButton(0)) << "outside mobile mode the engine answers";
    // The range has to be checked apart from the conversion to a key code: MouseButtonToKeyCode
    // maps 7 to 323, the key of button 0, which the engine still holds down here. Without the
    // check, button 7 would read as pressed.
    for (int button : {7, -1, 100})
    {
        EXPECT_FALSE(RuskelInput::GetMouseButton(button)) << button;
        EXPECT_FALSE(RuskelInput::GetMouseButtonDown(button)) << button;
    }
    EXPECT_EQ(InputRig::MouseButtonToKeyCode(6), 329);
    EXPECT_EQ(InputRig::MouseButtonToKeyCode(7), 323);

    // A key the rig is told to ignore never reads down from the engine.
    harness.SetKey(120, true);
    Frame();
    EXPECT_TRUE(RuskelInput::GetKey(120));
    rig->engineKeysToIgnore->Add(120);
    rig->engineKeysToIgnore->Add(9999);
    // The rig is switched off and on after the list was edited, so the check runs on a rig
    // activated with the new list. Activation also makes it the active rig again.
    RigTestObject("Rig")->SetActive(false);
    RigTestObject("Rig")->SetActive(true);
    EXPECT_FALSE(RuskelInput::GetKey(120));
}

TEST(InputRigKeyNames, KeyCodeFromName)
{
    struct Case
    {
        const char* name;
        int32_t code;
    };
    // Letter case does not matter: "Q" gives the code of the lower-case letter, 113. Mouse names
    // count up from 323, so Mouse4 is 327. A lone "?" has no code here and gives 0, and "Qq" must
    // not be taken for "Q".
    for (const Case& c : {Case{"Q", 113}, Case{"q", 113}, Case{"7", 55}, Case{"z", 122}, Case{"SPACE", 32}, Case{"return", 13},
                          Case{"F12", 293}, Case{"leftshift", 304}, Case{"Mouse4", 327}, Case{"", 0}, Case{"?", 0}, Case{"Qq", 0},
                          Case{"Nope", 0}})
        EXPECT_EQ(InputRig::KeyCodeFromName(c.name), c.code) << c.name;
}

TEST_F(RigScene, EmulatedTouchesReportPhasesAndEndWhenNotTouched)
{
    const int32_t held = rig->StartEmulatedTouch(Vector2(10.0f, 20.0f));
    ASSERT_EQ(held, 0);
    Frame();
    ASSERT_EQ(RuskelInput::get_touchCount(), 1);
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(RuskelInput::GetTouch(0).position, Vector2(10.0f, 20.0f));
    // Kept to show that get_touches refills one array while the count is unchanged. A caller that
    // needs the old positions has to copy them.
    const scripting::Ref<Ruskel2::InputTouch::TouchArray> first = RuskelInput::get_touches();
    Frame([&] { rig->MoveEmulatedTouch(held, Vector2(30.0f, 20.0f)); });
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(RuskelInput::get_touches().Get(), first.Get()) << "the same array while the count stays";
    EXPECT_EQ((*RuskelInput::get_touches())[0].position, Vector2(30.0f, 20.0f)) << "refilled";
    // A touch has to be moved in every frame to stay alive. Moving it to where it already is
    // counts as well, and the phase is then Stationary.
    Frame([&] { rig->MoveEmulatedTouch(held, Vector2(30.0f, 20.0f)); });
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Stationary);

    // A second slot that nobody moves ends by itself one frame after it began.
    int32_t loose = -1;
    // The held touch is moved in the same frame in which the new one starts, or it would end here
    // for want of a move.
    Frame([&] {
        rig->MoveEmulatedTouch(held, Vector2(30.0f, 20.0f));
        loose = rig->StartEmulatedTouch(Vector2(50.0f, 50.0f));
    });
    ASSERT_EQ(loose, 1);
    ASSERT_EQ(RuskelInput::get_touchCount(), 2);
    Frame([&] { rig->MoveEmulatedTouch(held, Vector2(30.0f, 20.0f)); });
    ASSERT_EQ(RuskelInput::get_touchCount(), 2);
    EXPECT_EQ(RuskelInput::GetTouch(1).phase, TouchPhase::Ended) << "ended, not cancelled";
    // The loose touch is gone after its Ended frame, so one touch is left. An ended touch is
    // reported for one frame and then dropped from the count.
    Frame([&] { rig->EndEmulatedTouch(held, false); });
    ASSERT_EQ(RuskelInput::get_touchCount(), 1);
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(RuskelInput::GetTouch(0).fingerId, 0);
    Frame();
    EXPECT_EQ(RuskelInput::get_touchCount(), 0);
    EXPECT_EQ(RuskelInput::get_touches()->Length(), 0);

    // An index outside the current touches gives a touch with phase Canceled instead of throwing;
    // with no touches left, that includes 0.
    for (int32_t index : {-1, 0, 1})
        EXPECT_EQ(RuskelInput::GetTouch(index).phase, TouchPhase::Canceled) << index;
}

TEST_F(RigScene, ANinthEmulatedTouchIsRefused)
{
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(rig->StartEmulatedTouch(Vector2(static_cast<float>(i), 0.0f)), i);
    EXPECT_EQ(rig->StartEmulatedTouch(Vector2(99.0f, 0.0f)), -1);
    // Slots are 0 to 7. Moving slot 8 and ending slot -1, the value a refused start returns, must
    // leave the eight touches as they are.
    rig->MoveEmulatedTouch(8, Vector2());
    rig->EndEmulatedTouch(-1, true);
    Frame();
    EXPECT_EQ(RuskelInput::get_touchCount(), 8);
    EXPECT_EQ(RuskelInput::GetTouch(7).position, Vector2(7.0f, 0.0f));
}

TEST_F(RigScene, ASeparateAxesTargetSplitsTheValueAndReadsItBack)
{
    auto binding = scripting::MakeRef<AnalogValueBinding>();
    // A binding made without arguments starts disabled and would write nothing.
    binding->Enable();
    scripting::Ref<Ruskel2::Internal::AnalogValueTarget> target = binding->AddTarget();
    // The first flag chooses which sign of the value goes to the axis, the second which side of
    // that axis it is written to. Here 0.7 goes to Horizontal as 0.7, and -0.4 goes to Vertical as
    // 0.4. The other axis stays at 0 each time, so reading back positive minus negative restores
    // the sign.
    target->SetSeparateAxis(Texts::kAxisHorizontal, true, true);
    target->SetSeparateAxis(Texts::kAxisVertical, false, true);

    Frame([&] { binding->SetAnalog(AxisSource::Analog, rig.Get(), 0.7f); });
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.7f, 1e-5f);
    EXPECT_EQ(RuskelInput::GetAxis(Texts::kAxisVertical), 0.0f);
    EXPECT_NEAR(binding->GetAnalog(nullptr), 0.7f, 1e-5f) << "a null rig reads the active one";

    Frame([&] { binding->SetAnalog(AxisSource::Analog, rig.Get(), -0.4f); });
    EXPECT_EQ(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.0f);
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisVertical), 0.4f, 1e-5f) << "the negative axis gets the magnitude";
    EXPECT_NEAR(binding->GetAnalog(rig.Get()), -0.4f, 1e-5f) << "positive minus negative";

    // Two targets: both written, only the first read.
    auto two = scripting::MakeRef<AnalogValueBinding>(Texts::kAxisHorizontal, true, nullptr);
    // The flag flips the sign, so this second target gets -0.6 while the first gets 0.6.
    two->AddTarget()->SetSingleAxis(Texts::kAxisVertical, true);
    Frame([&] { two->SetAnalog(AxisSource::Analog, rig.Get(), 0.6f); });
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisVertical), -0.6f, 1e-5f);
    EXPECT_NEAR(two->GetAnalog(rig.Get()), 0.6f, 1e-5f);

    // A scroll delta reaches a single axis only; a disabled binding writes and reads nothing.
    int32_t id = 0;
    auto scroll = scripting::MakeRef<AnalogValueBinding>(Texts::kAxisScrollVertical, true, nullptr);
    Frame([&] {
        scroll->SetScrollDelta(2, rig.Get());
        binding->SetScrollDelta(2, rig.Get());
    });
    EXPECT_EQ(rig->GetAxis(Texts::kAxisScrollVertical, id), 2.0f);
    scroll->enabled = false;
    Frame([&] { scroll->SetScrollDelta(2, rig.Get()); });
    EXPECT_EQ(rig->GetAxis(Texts::kAxisScrollVertical, id), 0.0f);
    EXPECT_EQ(scroll->GetAnalog(rig.Get()), 0.0f);
}

TEST_F(RigScene, AnOnOffBindingPressesKeysAndAxisSidesAndRespectsTheAxisBlock)
{
    // The first flag picks the negative side of the axis, the second enables the binding. An axis
    // pressed this way ramps as it does for a key, so one frame gives -0.5.
    auto binding = scripting::MakeRef<OnOffBinding>(104, Texts::kAxisHorizontal, true, true, nullptr);
    binding->AddKey(105);
    Frame([&] { binding->Press(true, rig.Get(), true); });
    EXPECT_TRUE(RuskelInput::GetKey(104));
    EXPECT_TRUE(RuskelInput::GetKey(105));
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisHorizontal), -0.5f, 1e-5f) << "the negative side";
    EXPECT_TRUE(RuskelInput::GetKey(97)) << "the axis presses its negative key";

    rig->FindAxis(Texts::kAxisHorizontal)->IgnoreUntilReleased();
    // The last argument tells the binding to respect the block. It then leaves the axis alone, the
    // axis sees a frame without input, and the block ends. With false, as below, the binding
    // writes to the axis anyway; the value stays 0, but the input counts as still held and keeps
    // the block up.
    Frame([&] { binding->Press(true, rig.Get(), true); });
    EXPECT_EQ(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.0f);
    EXPECT_FALSE(rig->FindAxis(Texts::kAxisHorizontal)->IsIgnoredUntilReleased()) << "nothing held it, so released";
    rig->FindAxis(Texts::kAxisHorizontal)->IgnoreUntilReleased();
    Frame([&] { binding->Press(true, rig.Get(), false); });
    EXPECT_TRUE(rig->FindAxis(Texts::kAxisHorizontal)->IsIgnoredUntilReleased()) << "pressed through the block: still held";
    EXPECT_EQ(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.0f);

    EXPECT_TRUE(binding->UsesAxis(Texts::kAxisHorizontal, rig.Get()));
    EXPECT_TRUE(binding->UsesKey(105, rig.Get()));
    EXPECT_FALSE(binding->UsesKey(106, rig.Get()));
    binding->enabled = false;
    EXPECT_FALSE(binding->UsesKey(105, rig.Get())) << "a disabled binding binds nothing";
    Frame([&] { binding->Press(true, rig.Get(), false); });
    EXPECT_FALSE(RuskelInput::GetKey(105));
}

TEST(InputBindings, EnableAndCopyingReachTheAncestors)
{
    auto outer = scripting::MakeRef<OnOffBinding>();
    // The inner binding gets the outer one as its parent and counts as enabled only while both
    // are. Enable sets the flag up the chain; clearing the outer flag alone is enough to disable
    // the inner binding again.
    auto inner = scripting::MakeRef<OnOffBinding>(outer.Get());
    EXPECT_FALSE(inner->IsEnabledInHierarchy());
    inner->Enable();
    EXPECT_TRUE(outer->enabled);
    EXPECT_TRUE(inner->IsEnabledInHierarchy());
    outer->enabled = false;
    EXPECT_FALSE(inner->IsEnabledInHierarchy());

    // Copying a disabled source changes only the flag.
    auto target = scripting::MakeRef<OnOffBinding>(7, "Fire1", true, nullptr);
    auto disabledSource = scripting::MakeRef<OnOffBinding>(9, "Jump", false, nullptr);
    target->CopyFrom(disabledSource.Get());
    EXPECT_FALSE(target->enabled);
    ASSERT_EQ(target->keys->Count(), 1);
    EXPECT_EQ((*target->keys)[0], 7);
    EXPECT_EQ(target->GetAxisTarget(0)->axisName, "Fire1");

    // Copying an enabled source enables the chain and copies lists to the source's length.
    auto source = scripting::MakeRef<OnOffBinding>(9, "Jump", true, true, nullptr);
    source->AddKey(10);
    auto owner = scripting::MakeRef<OnOffBinding>();
    // The new binding starts disabled, like its owner. Copying takes over both keys and the axis
    // target, and passes the enabling on to the owner.
    auto copy = scripting::MakeRef<OnOffBinding>(owner.Get());
    copy->CopyFrom(source.Get());
    EXPECT_TRUE(owner->enabled);
    ASSERT_EQ(copy->keys->Count(), 2);
    EXPECT_EQ((*copy->keys)[1], 10);
    EXPECT_EQ(copy->GetAxisTarget(0)->axisName, "Jump");
    EXPECT_FALSE(copy->GetAxisTarget(0)->positiveSide);
    EXPECT_EQ(copy->GetAxisTarget(1), nullptr);
    copy->CopyFrom(nullptr);
    EXPECT_EQ(copy->keys->Count(), 2) << "a null source is ignored";

    auto analogSource = scripting::MakeRef<AnalogValueBinding>("Horizontal", true, nullptr);
    // An id caches an index into a rig's axis list. The copy starts again at 0, and a lookup by
    // name corrects that when the axis is used.
    analogSource->GetTarget(0)->singleAxisId = 4;
    analogSource->AddTarget()->SetSeparateAxis("Up", true, false);
    auto analogCopy = scripting::MakeRef<AnalogValueBinding>();
    analogCopy->CopyFrom(analogSource.Get());
    ASSERT_EQ(analogCopy->targets->Count(), 2);
    EXPECT_EQ(analogCopy->GetTarget(0)->singleAxis, "Horizontal");
    EXPECT_EQ(analogCopy->GetTarget(0)->singleAxisId, 0) << "cached ids are not copied";
    EXPECT_TRUE(analogCopy->GetTarget(1)->separateAxes);
    EXPECT_FALSE(analogCopy->GetTarget(1)->positiveAxisPositive);
    // Unlike OnOffBinding, which ignores a null source, the analog binding throws.
    EXPECT_THROW(analogCopy->CopyFrom(nullptr), System::NullReferenceException);

    // Out-of-range edits change nothing.
    copy->SetKey(5, 1);
    copy->SetKey(-1, 1);
    copy->RemoveLastKey();
    copy->RemoveLastKey();
    copy->RemoveLastKey();
    EXPECT_EQ(copy->keys->Count(), 0);
}

TEST(InputBindings, TheSummaryListFiltersByKindAndSource)
{
    using Ruskel2::Internal::BindingKind;
    using Ruskel2::Internal::BindingSummaryList;
    auto button = scripting::MakeRef<OnOffBinding>();
    auto axis = scripting::MakeRef<AnalogValueBinding>();
    // The first argument is a bit mask of kinds, and 3 lets both digital and axis bindings in.
    // 0x3f has bits 0 to 5 set, the bit number being the AxisSource value. A null binding is
    // skipped, so the four calls below add three entries.
    BindingSummaryList all(static_cast<BindingKind>(3), false, 0x3f, nullptr);
    all.AddBinding(button.Get(), "Press", "Stick/", nullptr);
    all.AddBinding(axis.Get(), "Tilt", "Stick/", nullptr);
    all.AddBinding(nullptr, "None", "", nullptr);
    all.AddAxisBinding(axis.Get(), AxisSource::MouseDelta, "Delta", "Stick/", nullptr);
    ASSERT_EQ(all.Count(), 3);
    EXPECT_EQ(all[0].kind, BindingKind::Digital);
    EXPECT_EQ(all[0].parentPath, "Stick/");
    EXPECT_EQ(all[1].kind, BindingKind::Axis);
    EXPECT_EQ(all[2].axisSource, 2);

    BindingSummaryList digitalOnly(BindingKind::Digital, false, 0x3f, nullptr);
    digitalOnly.AddBinding(axis.Get(), "Tilt", "", nullptr);
    digitalOnly.AddAxisBinding(axis.Get(), AxisSource::Analog, "A", "", nullptr);
    EXPECT_EQ(digitalOnly.Count(), 0);
    // Only bit 1 is set, which is AxisSource::Analog, so MouseDelta, with the value 2, is turned
    // away.
    BindingSummaryList analogSourceOnly(BindingKind::Axis, false, 1 << 1, nullptr);
    analogSourceOnly.AddAxisBinding(axis.Get(), AxisSource::MouseDelta, "M", "", nullptr);
    analogSourceOnly.AddAxisBinding(axis.Get(), AxisSource::Analog, "A", "", nullptr);
    ASSERT_EQ(analogSourceOnly.Count(), 1);
    EXPECT_EQ(analogSourceOnly[0].label, "A");

    using Formatter = Ruskel2::Internal::BindingNameFormatter;
    // The source mask of 0 does not keep a digital binding out. The formatter changes displayName
    // only; label keeps the text that was passed in.
    BindingSummaryList formatted(BindingKind::Digital, false, 0, Formatter::FromFunction([](scripting::Ref<Ruskel2::Internal::InputBindingBase>, std::string label) {
                                     return "<" + label + ">";
                                 }));
    formatted.AddBinding(button.Get(), "Press", "", nullptr);
    ASSERT_EQ(formatted.Count(), 1);
    EXPECT_EQ(formatted[0].displayName, "<Press>");
    EXPECT_EQ(formatted[0].label, "Press");
}

TEST_F(RigScene, ASecondRigTakesOverAndLeavesNoneWhenDisabled)
{
    scripting::Ref<QuarnEngine::GameObject> second = RigTestObject("Rig2");
    // Activation works at once, without a frame step: the newcomer replaces the active rig.
    // Switching it off leaves no active rig, so the first one has to be set again by hand.
    second->SetActive(true);
    scripting::Ref<InputRig> rig2 = touchtests::FindSceneRig("Rig2");
    EXPECT_EQ(RuskelInput::GetActiveRig(), rig2);
    EXPECT_TRUE(rig->AreTouchControlsHidden()) << "the first rig hides its controls when it stops being active";
    second->SetActive(false);
    EXPECT_EQ(RuskelInput::GetActiveRig(), nullptr) << "the first is not restored";

    RuskelInput::SetActiveRig(rig);
    RuskelInput::set_simulateMouseWithTouches(true);
    EXPECT_TRUE(RuskelInput::get_simulateMouseWithTouches());
    EXPECT_FALSE(QuarnEngine::Input::get_simulateMouseWithTouches());
    // Put back by hand, because TearDown does not reset it.
    RuskelInput::set_simulateMouseWithTouches(false);
}

TEST_F(RigScene, IdleControlsHideAfterTheIdleTimeUntilWoken)
{
    harness.SetFrameTime(0.5);
    rig->WakeTouchControls();
    // Twenty frames of 0.5 s are exactly 10 s. Hiding needs more than that, so it happens in the
    // 21st frame, with a single refresh.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(rig->AreTouchControlsAutoHidden()) << "10 s is not more than 10 s";
    const int32_t refreshes = rig->GetRefreshCount();
    Frame();
    EXPECT_TRUE(rig->AreTouchControlsAutoHidden());
    EXPECT_FALSE(rig->AreTouchControlsVisible());
    EXPECT_EQ(rig->GetRefreshCount(), refreshes + 1);
    rig->WakeTouchControls();
    EXPECT_TRUE(rig->AreTouchControlsVisible());

    // Switch changes are applied once in the next frame and reported.
    rig->switches->Add("Boost");
    int changes = 0;
    rig->onSwitchStateChange = InputRig::ChangeHandler::FromFunction([&] { ++changes; });
    rig->SetSwitchState("Boost", true);
    Frame();
    Frame();
    EXPECT_EQ(changes, 1);
    // The handler captures the local counter by reference and has to go before the test body ends;
    // a switch change after that would write to a variable that no longer exists.
    rig->onSwitchStateChange = nullptr;
}

TEST_F(RigScene, DisablingConditions)
{
    using Ruskel2::Internal::DisablingConditions;
    using Ruskel2::Internal::MobileModeRelation;
    using Ruskel2::Internal::RigSwitchCondition;
    scripting::Ref<DisablingConditions> conditions = scripting::MakeRef<DisablingConditions>(rig);
    RuskelInput::SetMobileMode(MobileMode::Disabled);
    EXPECT_TRUE(conditions->IsDisabled()) << "by default enabled only in mobile mode";
    conditions->mobileModeRelation = MobileModeRelation::DisabledInMobileMode;
    EXPECT_FALSE(conditions->IsDisabled());
    RuskelInput::SetMobileMode(MobileMode::Enabled);
    EXPECT_TRUE(conditions->IsDisabled());
    conditions->mobileModeRelation = MobileModeRelation::EnabledInMobileMode;
    EXPECT_FALSE(conditions->IsDisabled()) << "in mobile mode with a rig that is not auto-hiding";

    rig->AutoHideTouchControls();
    EXPECT_TRUE(conditions->IsDisabled());
    conditions->disableWhenTouchControlsAutoHidden = false;
    EXPECT_FALSE(conditions->IsDisabled());
    rig->WakeTouchControls();

    rig->switches->Add("Menu");
    // The list holds an undefined switch, a null entry and Menu at index 2, the one changed below.
    // Menu is off and a condition requires off by default, so nothing disables yet. Once the
    // switch's state differs from the required one, the condition disables; requiring on while the
    // switch is on clears it again.
    conditions->switchConditions->Add(scripting::MakeRef<RigSwitchCondition>("Undefined"));
    conditions->switchConditions->Add(nullptr);
    conditions->switchConditions->Add(scripting::MakeRef<RigSwitchCondition>("Menu"));
    EXPECT_FALSE(conditions->IsDisabled()) << "an undefined switch never disables";
    rig->SetSwitchState("Menu", true);
    EXPECT_TRUE(conditions->IsDisabled()) << "required off, switch on";
    conditions->switchConditions->Get(2)->requiredState = true;
    EXPECT_FALSE(conditions->IsDisabled());

    conditions->SetRig(nullptr);
    // Put back to off, so Menu would disable again if there were a rig; the false therefore comes
    // from the null rig. IsMet itself needs a rig and throws on null, so its caller has to check
    // first.
    conditions->switchConditions->Get(2)->requiredState = false;
    EXPECT_FALSE(conditions->IsDisabled()) << "without a rig only the mobile mode counts";
    EXPECT_FALSE(conditions->AnySwitchConditionMet());
    EXPECT_THROW(RigSwitchCondition("Menu").IsMet(nullptr), System::NullReferenceException);
}

TEST_F(RigScene, AControlsFingerDrivesAnEmulatedTouch)
{
    auto finger = scripting::MakeRef<Ruskel2::Internal::TouchState>();
    // -1 means that no emulated touch is running. UpdateEmulatedTouch takes the index by
    // reference, stores the slot in it when the finger goes down and sets it back to -1 when the
    // finger is lifted.
    int32_t index = -1;
    rig->UpdateEmulatedTouch(nullptr, index);
    EXPECT_EQ(index, -1);

    finger->QueuePress(false, Vector2(5.0f, 5.0f), Vector2(5.0f, 5.0f), 0.0f);
    // The queued press is applied here, before the rig reads the finger's state in Frame. The move
    // and the release below keep the same order.
    finger->Update();
    Frame([&] { rig->UpdateEmulatedTouch(finger.Get(), index); });
    EXPECT_EQ(index, 0);
    ASSERT_EQ(RuskelInput::get_touchCount(), 1);
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Began);

    finger->SetTargetPosition(Vector2(9.0f, 5.0f));
    finger->Update();
    Frame([&] { rig->UpdateEmulatedTouch(finger.Get(), index); });
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(RuskelInput::GetTouch(0).position, Vector2(9.0f, 5.0f));

    finger->QueueReleaseAtTarget(false);
    finger->Update();
    Frame([&] { rig->UpdateEmulatedTouch(finger.Get(), index); });
    // The index is already cleared in the release frame, though the touch is still reported there
    // with phase Ended.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(RuskelInput::GetTouch(0).phase, TouchPhase::Ended);
}
