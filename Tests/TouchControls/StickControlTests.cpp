// The touch joystick, the touch steering wheel and the touch track pad on the headless player, driven
// by pointer events through the router on a settable clock of 1/16 s per frame; what they write into
// the rig is read back from the rig's keys and axes.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/TouchJoystick.h"
#include "Scripts/Kits/TouchControls/TouchRouterSurface.h"
#include "Scripts/Kits/TouchControls/TouchSteeringWheel.h"
#include "Scripts/Kits/TouchControls/TouchTrackPad.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "ControlSceneSupport.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Ruskel2::FloatingControlRegion;
using Ruskel2::InputRig;
using Ruskel2::RouterPointerEvent;
using Ruskel2::TouchControl;
using Ruskel2::TouchControlRouter;
using Ruskel2::TouchJoystick;
using Ruskel2::TouchSteeringWheel;
using Ruskel2::TouchTrackPad;
using Ruskel2::Internal::BindingKind;
using Ruskel2::Internal::BindingSummaryList;
using Ruskel2::Internal::JoystickShape;
using scripting::Ref;

namespace StickControlTests
{
// The three codes differ, so one rig can hold the press, left and right bindings together and a
// test can tell which of them fired.
constexpr int32_t kPressKey = 32;
constexpr int32_t kLeftKey = 276;
constexpr int32_t kRightKey = 275;

// The shared control canvas.
class StickScene : public touchtests::ControlScene
{
protected:
    // The labels a control lists for every kind of binding and every axis source.
    static std::vector<std::string> Labels(TouchControl& control)
    {
        Ref<BindingSummaryList> list = scripting::MakeRef<BindingSummaryList>(static_cast<BindingKind>(0x7f), false, 0x3f, nullptr);
        // The control appends its bindings in its own order and the loop below keeps that order,
        // so a caller that compares the result checks the order as well as the labels.
        control.CollectBindingSummaries(*list, "Control", nullptr);
        std::vector<std::string> labels;
        for (int32_t i = 0; i < list->Count(); ++i)
            labels.push_back((*list)[i].label);
        return labels;
    }
};

::testing::AssertionResult VecNear(Vector2 v, float x, float y)
{
    // The tolerance is absolute and applies to each component. A NaN component makes the
    // comparison false, so it is reported as a failure instead of slipping through.
    if (std::fabs(v.x - x) <= 1e-4f && std::fabs(v.y - y) <= 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}
// Being a macro, it expands at the call, so a failure names the test's own line, and extra text
// can be streamed after it. The coordinates that were read come from the message VecNear builds.
#define EXPECT_VEC(v, ex, ey) EXPECT_TRUE(VecNear((v), (ex), (ey)))

// ---------------------------------------------------------------------------------------------------
// Joystick

TEST_F(StickScene, AFingerOnTheJoysticksEdgeReadsLengthOneAndBeyondItTheShapeLimitHolds)
{
    // 80 square at (200, 150): its edges are 40 from the centre.
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 200, 150, 80, 80);
    // Without smoothing the vector arrives in the frame that handles the move, so one frame is
    // enough before each check below.
    stick->SetTouchSmoothing(0.0f);
    EXPECT_FALSE(stick->stickToFinger);
    // The raw vector is the finger's offset from the centre divided by 40. At (300, 150) that is
    // 2.5, which the circle cuts to 1. At (260, 210) it is (1.5, 1.5), which the circle scales
    // back to length 1, about 0.707 each way. The square limits each axis by itself, so (260, 90)
    // gives 1.5 and -1.5 and ends at (1, -1).
    struct Case
    {
        JoystickShape shape;
        Vector2 finger;
        Vector2 expected;
    } cases[] = {
        {JoystickShape::Circle, Vector2(240.0f, 150.0f), Vector2(1.0f, 0.0f)},
        {JoystickShape::Circle, Vector2(200.0f, 110.0f), Vector2(0.0f, -1.0f)},
        {JoystickShape::Circle, Vector2(300.0f, 150.0f), Vector2(1.0f, 0.0f)},
        {JoystickShape::Circle, Vector2(260.0f, 210.0f), Vector2(std::sqrt(0.5f), std::sqrt(0.5f))},
        {JoystickShape::Square, Vector2(240.0f, 190.0f), Vector2(1.0f, 1.0f)},
        {JoystickShape::Square, Vector2(260.0f, 90.0f), Vector2(1.0f, -1.0f)},
        {JoystickShape::Square, Vector2(220.0f, 150.0f), Vector2(0.5f, 0.0f)},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        stick->config->shape = c.shape;
        // The press gets a frame of its own at the centre, so the stick is already held when the
        // finger moves out.
        Down(id, 200.0f, 150.0f);
        Frames(1);
        Move(id, c.finger.x, c.finger.y);
        Frames(1);
        EXPECT_TRUE(stick->IsPressed());
        EXPECT_VEC(stick->GetRawVector(), c.expected.x, c.expected.y);
        // The control and its stick state must agree on the raw vector, since both can be read.
        EXPECT_VEC(stick->GetState()->GetRawVector(), c.expected.x, c.expected.y);
        // This picks the circle cases with the finger at x 240, 300 and 260. It looks at
        // GetVector, the shaped output, whereas the checks above look at the raw vector.
        if (c.shape == JoystickShape::Circle && c.finger.x >= 240.0f)
            EXPECT_NEAR(stick->GetVector().get_magnitude(), 1.0f, 1e-4f) << "at or beyond the edge the output is whole";
        // The id advances only after the release, so the next case starts with a pointer that has
        // not been used.
        Up(id++, c.finger.x, c.finger.y);
        Frames(1);
        EXPECT_VEC(stick->GetVector(), 0.0f, 0.0f);
    }
}

TEST_F(StickScene, ScriptsReadTheJoysticksDirectionByName)
{
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 200, 150, 80, 80);
    stick->SetTouchSmoothing(0.0f);
    // The lookup goes by name and parameter count through the script class, the way a script
    // reaches the method. A null result would be dereferenced below, so the test stops if nothing
    // is found.
    const scripting::ScriptMethod* direction = scripting::ClassOf<TouchJoystick>()->FindMethod("GetDirection", 0);
    ASSERT_NE(direction, nullptr);
    // The call through the script runtime hands the enum back as its raw integer, so the expected
    // value is cast to the same width before comparing.
    EXPECT_EQ(direction->Invoke(stick.Get(), {}).GetRawInteger(), static_cast<int64_t>(Ruskel2::Internal::DirectionCode::None));
    Down(0, 200.0f, 150.0f);
    Frames(1);
    Move(0, 240.0f, 150.0f);
    Frames(2);
    // The direct C++ call settles the direction first, so a mismatch in the next line can only
    // come from the scripted call.
    ASSERT_EQ(stick->GetDirection(), Ruskel2::Internal::DirectionCode::Right);
    EXPECT_EQ(direction->Invoke(stick.Get(), {}).GetRawInteger(), static_cast<int64_t>(Ruskel2::Internal::DirectionCode::Right));
    Up(0, 240.0f, 150.0f);
    Frames(1);
}

TEST_F(StickScene, WhileTheJoystickGlidesAFingerAtRestReadsTheVectorItWillReadWhenTheGlideEnds)
{
    // The region covers x from 50 to 350 and y from 50 to 250, so each finger position used in
    // this test lies inside it.
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 300, 200);
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 200, 150, 80, 80);
    stick->SetTouchSmoothing(0.0f);
    stick->config->shape = JoystickShape::Circle;
    stick->SetRegion(region);
    stick->ClearControlState();
    // Without a floating stick there would be no glide to observe, so nothing after this would
    // mean anything.
    ASSERT_TRUE(stick->IsFloating());

    // Released and still visible during the hide delay, the next press makes it glide under the finger.
    Down(0, 150.0f, 150.0f);
    Frames(2);
    Up(0, 150.0f, 150.0f);
    Frames(2);
    Down(1, 230.0f, 170.0f);
    Frames(1);
    ASSERT_TRUE(stick->IsGliding());
    int glidingFrames = 0;
    // The count ends the loop after 10 frames, or 0.625 s, so a glide that never finishes fails
    // the check below instead of hanging the run.
    while (stick->IsGliding() && glidingFrames < 10)
    {
        // The glide ends with the joystick centred under the finger, so the final reading is zero.
        // Reading the finger against the moving centre would instead give a deflection that
        // shrinks from frame to frame.
        EXPECT_VEC(stick->GetRawVector(), 0.0f, 0.0f) << "gliding frame " << glidingFrames;
        Frames(1);
        ++glidingFrames;
    }
    EXPECT_FALSE(stick->IsGliding());
    EXPECT_VEC(stick->GetRawVector(), 0.0f, 0.0f);

    // Following the finger, the joystick glides after a finger beyond its edge; the finger held
    // still reads the vector that puts it on the edge all the way.
    Up(1, 230.0f, 170.0f);
    stick->followFinger = true;
    Frames(30);
    Down(2, 230.0f, 170.0f);
    Frames(1);
    // The stick is centred at (230, 170), so the finger is now 60 above the centre and 20 beyond
    // the edge. The stick follows by those 20 to (230, 190), which puts the finger exactly on its
    // edge.
    Move(2, 230.0f, 230.0f);
    Frames(1);
    ASSERT_TRUE(stick->IsGliding());
    while (stick->IsGliding())
    {
        EXPECT_VEC(stick->GetRawVector(), 0.0f, 1.0f);
        Frames(1);
    }
    // From the new centre the offset is 210 - 190 = 20, and 20 / 40 is 0.5. Measured from the old
    // centre at 170 it would still read a full 1.
    Move(2, 230.0f, 210.0f);
    Frames(1);
    EXPECT_VEC(stick->GetRawVector(), 0.0f, 0.5f) << "after the glide the stick reads from its new place";
}

TEST_F(StickScene, HidingAHeldJoystickStopsItsRigOutputInTheSameFrame)
{
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 200, 150, 80, 80);
    stick->SetTouchSmoothing(0.0f);
    stick->pressBinding->AddKey(kPressKey);
    stick->pressBinding->Enable();
    // The axis gets its target by name here, because the rig is read back under that name further
    // down.
    stick->stickBinding->horizontalAxis->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisHorizontal, false);
    stick->stickBinding->Enable();
    // The stick binding and the horizontal axis inside it are switched on separately.
    stick->stickBinding->horizontalAxis->Enable();
    // These two checks prove that the bindings are live, so the released key and the zero axis
    // after hiding are the work of the hiding and not of a missing binding.
    EXPECT_TRUE(rig->IsKeyBoundToTouchControl(kPressKey));
    EXPECT_TRUE(rig->IsAxisBoundToTouchControl(Ruskel2::Texts::kAxisHorizontal));

    Down(0, 200.0f, 150.0f);
    Frames(1);
    Move(0, 240.0f, 150.0f);
    Frames(1);
    EXPECT_TRUE(rig->GetKey(kPressKey));
    EXPECT_NEAR(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 1.0f, 1e-4f);

    // The qualified name calls the base class's method directly, without virtual dispatch.
    stick->TouchControl::Hide(true);
    // The finger is let go inside the call, before a frame has run. The key, the axis and the
    // vector follow in the single frame after it.
    EXPECT_EQ(stick->GetActiveTouch(), nullptr) << "hiding lets go of the finger";
    Frames(1);
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_FALSE(rig->GetKey(kPressKey));
    EXPECT_FLOAT_EQ(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.0f);
    EXPECT_VEC(stick->GetVector(), 0.0f, 0.0f) << "the stick returns to rest";

    // Shown again, a new finger drives the rig again.
    stick->TouchControl::Show(true);
    // Finger 0 was never lifted, so the new press needs an id of its own.
    Down(1, 200.0f, 150.0f);
    Frames(1);
    EXPECT_TRUE(rig->GetKey(kPressKey));
}

// ---------------------------------------------------------------------------------------------------
// Steering wheel

// A wheel 200 wide at (200, 150): 100 pixels of sideways travel turn it by 1. Without a dead zone the
// value is the raw value.
class WheelScene : public StickScene
{
protected:
    // Only the two side buttons are bound here. A test that reads the press key or the turn axis
    // has to enable those bindings itself, as the hidden wheel test does.
    Ref<TouchSteeringWheel> AddWheel()
    {
        Ref<TouchSteeringWheel> wheel = Add<TouchSteeringWheel>("Wheel", 200, 150, 200, 100);
        wheel->SetTouchSmoothing(0.0f);
        wheel->analogConfig->deadZone = 0.0f;
        wheel->turnLeftBinding->AddKey(kLeftKey);
        wheel->turnLeftBinding->Enable();
        wheel->turnRightBinding->AddKey(kRightKey);
        wheel->turnRightBinding->Enable();
        return wheel;
    }
    // Presses at the centre and drags sideways by dx, one frame each.
    void Turn(int32_t id, float dx)
    {
        // Travel is measured from where the finger went down, so the press needs its own frame
        // before the move. With dx = 50 the value becomes 50 / 100 = 0.5. The finger stays down
        // afterwards, and the caller decides when to lift it.
        Down(id, 200.0f, 150.0f);
        Frames(1);
        Move(id, 200.0f + dx, 150.0f);
        Frames(1);
    }
};

TEST_F(WheelScene, AValueAtThePressThresholdPressesThatSidesButtonOnly)
{
    Ref<TouchSteeringWheel> wheel = AddWheel();
    EXPECT_FALSE(wheel->stickToFinger);
    // The comparison includes the threshold itself: 0.5 presses the button and 0.49 does not. The
    // sign picks the side, and 150 pixels of travel stop at a value of 1.
    wheel->analogConfig->digitalPressThreshold = 0.5f;
    struct Case
    {
        float dx;
        float value;
        bool left;
        bool right;
    } cases[] = {
        {50.0f, 0.5f, false, true}, {-50.0f, -0.5f, true, false}, {49.0f, 0.49f, false, false},
        {-49.0f, -0.49f, false, false}, {150.0f, 1.0f, false, true}, {-150.0f, -1.0f, true, false},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        Turn(id, c.dx);
        EXPECT_NEAR(wheel->GetValue(), c.value, 1e-5f) << c.dx;
        EXPECT_EQ(rig->GetKey(kLeftKey), c.left) << c.dx;
        EXPECT_EQ(rig->GetKey(kRightKey), c.right) << c.dx;
        Up(id++, 200.0f + c.dx, 150.0f);
        Frames(1);
        // Both keys must be up again before the next case, or a key left over from this one could
        // satisfy it.
        EXPECT_FALSE(rig->GetKey(kLeftKey) || rig->GetKey(kRightKey));
    }
    // The class default shapes with a dead zone of 0.3: half a turn of raw value gives 2/7.
    Ref<TouchSteeringWheel> plain = Add<TouchSteeringWheel>("Plain", 200, 260, 200, 60);
    EXPECT_FLOAT_EQ(plain->analogConfig->deadZone, 0.3f);
    // What lies above the dead zone is stretched back over the full range: (0.5 - 0.3) / (1 - 0.3)
    // is about 0.286. The config is asked directly, so no finger is involved.
    EXPECT_NEAR(plain->analogConfig->GetAnalogValue(0.5f), 0.2f / 0.7f, 1e-6f);
}

TEST_F(WheelScene, ReleaseReturnsTheValueToZeroAtOnceOrSmoothly)
{
    Ref<TouchSteeringWheel> wheel = AddWheel();
    struct Case
    {
        bool smoothing;
        float afterOneFrame;
        float afterTwoFrames;
    } cases[] = {
        {false, 0.0f, 0.0f},
        // 0.25 s of return smoothing moves the value by 1/16 / 0.25 a frame.
        {true, 0.25f, 0.0f},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        wheel->useSmoothing = c.smoothing;
        // With no smoothing on the turn, the drag still reaches 0.5 in one frame, and only the way
        // back is smoothed. The return time is left at its default.
        wheel->turnSmoothingTime = 0.0f;
        Turn(id, 50.0f);
        ASSERT_NEAR(wheel->GetValue(), 0.5f, 1e-5f);
        Up(id++, 250.0f, 150.0f);
        Frames(1);
        EXPECT_FALSE(wheel->IsPressed());
        EXPECT_NEAR(wheel->GetValue(), c.afterOneFrame, 1e-5f) << "smoothing " << c.smoothing;
        // The delta covers the last frame only: -0.5 for the immediate return and 0.25 - 0.5 =
        // -0.25 for the smoothed one.
        EXPECT_NEAR(wheel->GetValueDelta(), c.afterOneFrame - 0.5f, 1e-5f);
        Frames(1);
        EXPECT_NEAR(wheel->GetValue(), c.afterTwoFrames, 1e-5f) << "smoothing " << c.smoothing;
    }
}

TEST_F(WheelScene, ANewPressElsewhereKeepsTheValueUntilTheFingerMoves)
{
    Ref<TouchSteeringWheel> wheel = AddWheel();
    wheel->useSmoothing = true;
    wheel->turnSmoothingTime = 0.0f;
    // A slow return leaves a value well away from zero when the second finger arrives.
    wheel->returnSmoothingTime = 1.0f;
    // 0.5625 less one frame of the return's 1/16 a frame leaves 0.5.
    Turn(0, 56.25f);
    ASSERT_NEAR(wheel->GetValue(), 0.5625f, 1e-5f);
    Up(0, 256.25f, 150.0f);
    Frames(1);
    ASSERT_NEAR(wheel->GetValue(), 0.5f, 1e-5f);

    // This press is 70 pixels left of the centre. A wheel that read the finger's absolute place
    // would jump to -0.7 here.
    Down(1, 130.0f, 170.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        // The value also stays put over several frames, which shows that holding the wheel stops
        // the return that was under way.
        Frames(1);
        EXPECT_TRUE(wheel->IsPressed());
        EXPECT_NEAR(wheel->GetValue(), 0.5f, 1e-5f) << "frame " << frame;
    }
    // The finger went 25 pixels right, so 0.5 + 25 / 100 = 0.75. The 50 pixels it went down count
    // for nothing.
    Move(1, 155.0f, 120.0f);
    Frames(1);
    EXPECT_NEAR(wheel->GetValue(), 0.75f, 1e-5f) << "turned from where the value was, by the sideways travel only";
    // Travel counts from the press at 130 and not from the previous move: 30 - 130 = -100, and 0.5
    // - 1 = -0.5.
    Move(1, 30.0f, 120.0f);
    Frames(1);
    EXPECT_NEAR(wheel->GetValue(), -0.5f, 1e-5f);
}

TEST_F(WheelScene, MeasuredInCentimetresTheTravelSetsTheTurnAndANonPositiveTravelLeavesItAtRest)
{
    Ref<TouchSteeringWheel> wheel = AddWheel();
    wheel->measureInCentimetres = true;
    // The value is dx divided by half the full turn travel in pixels. For 4 cm that is 50 / 200 =
    // 0.25, and for 1 cm it is -30 / 50 = -0.6. Zero, negative, NaN and infinite travel give no
    // usable divisor, so the wheel has to stay at 0.
    struct Case
    {
        float travelCm;
        float dx;
        float value;
    } cases[] = {
        // 100 pixels a centimetre: half of a 2 cm full turn is 100 pixels.
        {2.0f, 50.0f, 0.5f},
        {4.0f, 50.0f, 0.25f},
        {1.0f, -30.0f, -0.6f},
        {0.0f, 50.0f, 0.0f},
        {-2.0f, 50.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 50.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 50.0f, 0.0f},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        // The travel changes between gestures on the same wheel, so the wheel has to take up the
        // new value without being created again.
        wheel->fullTurnTravelCm = c.travelCm;
        Turn(id, c.dx);
        EXPECT_TRUE(std::isfinite(wheel->GetValue())) << c.travelCm;
        EXPECT_NEAR(wheel->GetValue(), c.value, 1e-5f) << c.travelCm;
        Up(id++, 200.0f + c.dx, 150.0f);
        Frames(1);
    }
}

TEST_F(WheelScene, AHiddenWheelWritesNothingAndTheBindingsAreListedInOrder)
{
    Ref<TouchSteeringWheel> wheel = AddWheel();
    wheel->pressBinding->AddKey(kPressKey);
    wheel->pressBinding->Enable();
    // Unlike the joystick test, no target is added: once enabled, the turn binding already writes
    // the horizontal axis.
    wheel->turnBinding->Enable();
    // 80 pixels give a value of 0.8, which is what the axis reports and is enough to press the
    // right button.
    Turn(0, 80.0f);
    EXPECT_TRUE(rig->GetKey(kPressKey));
    EXPECT_TRUE(rig->GetKey(kRightKey));
    EXPECT_NEAR(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.8f, 1e-4f);
    wheel->TouchControl::Hide(true);
    Frames(1);
    EXPECT_FALSE(rig->GetKey(kPressKey));
    EXPECT_FALSE(rig->GetKey(kRightKey));
    EXPECT_FLOAT_EQ(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(wheel->GetValue(), 0.0f) << "hiding released the finger";

    namespace T = Ruskel2::Texts;
    // The vector stands in its own parentheses because the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(Labels(*wheel), (std::vector<std::string>{T::kBindingLabelPress, T::kBindingLabelTurn, T::kBindingLabelTurnLeft,
                                                        T::kBindingLabelTurnRight}));
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 60, 60, 40, 40);
    // The stick binding lists its own parts after itself.
    const std::vector<std::string> stickLabels = Labels(*stick);
    // The comparison below takes an iterator two past the beginning, which would be out of bounds
    // in a shorter list.
    ASSERT_GE(stickLabels.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(stickLabels.begin(), stickLabels.begin() + 2),
              (std::vector<std::string>{T::kBindingLabelPress, T::kBindingLabelStick}));
    Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad", 340, 60, 40, 40);
    EXPECT_EQ(Labels(*pad), (std::vector<std::string>{T::kBindingLabelPress, T::kBindingLabelPadDeltaX, T::kBindingLabelPadDeltaY}));
}

// ---------------------------------------------------------------------------------------------------
// Track pad

TEST_F(StickScene, ATrackPadReportsTheFrameMovementInItsOwnRotatedFrame)
{
    // The screen movement is turned back by the pad's angle. At 90 degrees, 12 pixels up become 12
    // along the pad's x, and 5 pixels right become -5 along its y. A smoothing setting of 1 stands
    // for 0.1 s, so the first frame covers 0.0625 / 0.1 = 0.625 of the way, and 16 pixels give 10.
    struct Case
    {
        float angle;
        float smoothing;
        Vector2 move;
        Vector2 delta;
    } cases[] = {
        {0.0f, 0.0f, Vector2(0.0f, 12.0f), Vector2(0.0f, 12.0f)},
        {0.0f, 0.0f, Vector2(-7.0f, 3.0f), Vector2(-7.0f, 3.0f)},
        // Turned a quarter anticlockwise, the pad's x axis points up the screen.
        {90.0f, 0.0f, Vector2(0.0f, 12.0f), Vector2(12.0f, 0.0f)},
        {90.0f, 0.0f, Vector2(5.0f, 0.0f), Vector2(0.0f, -5.0f)},
        // 0.1 s of smoothing covers 1/16 / 0.1 of the way in the first frame.
        {0.0f, 1.0f, Vector2(16.0f, 0.0f), Vector2(10.0f, 0.0f)},
    };
    int32_t index = 0;
    for (const Case& c : cases)
    {
        Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad" + std::to_string(index), 200, 150, 120, 120, 0.0f, c.angle);
        pad->SetTouchSmoothing(c.smoothing);
        Down(index, 200.0f, 150.0f);
        Frames(1);
        EXPECT_TRUE(pad->JustPressed());
        // The frame of the press has nothing to compare with yet, so it reports no movement.
        EXPECT_VEC(pad->GetDelta(), 0.0f, 0.0f);
        Move(index, 200.0f + c.move.x, 150.0f + c.move.y);
        Frames(1);
        EXPECT_VEC(pad->GetDelta(), c.delta.x, c.delta.y) << "case " << index;
        Up(index, 200.0f + c.move.x, 150.0f + c.move.y);
        Frames(1);
        EXPECT_TRUE(pad->JustReleased());
        // The next pad is created at the same place, so this one has to be gone at once, or the
        // two would compete for the next finger.
        QuarnEngine::Object::DestroyImmediate(pad->get_gameObject());
        ++index;
    }
}

TEST_F(StickScene, ATrackPadsDeltaReachesTheRigAndItsSmoothingIsKeptInRange)
{
    Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad", 200, 150, 120, 120);
    // Values outside 0 to 1 are cut to the nearer end and NaN becomes 0. The last case leaves the
    // pad with no smoothing, and the zero axis after one frame at rest further down depends on
    // that.
    struct Case
    {
        float given;
        float kept;
    } cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {4.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases)
    {
        pad->SetTouchSmoothing(c.given);
        EXPECT_FLOAT_EQ(pad->touchSmoothing, c.kept);
    }
    pad->pressBinding->AddKey(kPressKey);
    pad->pressBinding->Enable();
    pad->horizontalDeltaBinding->Enable();
    pad->verticalDeltaBinding->Enable();
    EXPECT_TRUE(rig->IsAxisBoundToTouchControl(Ruskel2::Texts::kAxisMouseX));
    Down(0, 200.0f, 150.0f);
    Frames(1);
    EXPECT_TRUE(rig->GetKey(kPressKey));
    Move(0, 230.0f, 130.0f);
    Frames(1);
    // Only the signs are checked: 30 pixels to the right and 20 down must come out positive and
    // negative.
    EXPECT_GT(rig->GetAxisRaw(Ruskel2::Texts::kAxisMouseX), 0.0f);
    EXPECT_LT(rig->GetAxisRaw(Ruskel2::Texts::kAxisMouseY), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(rig->GetAxisRaw(Ruskel2::Texts::kAxisMouseX), 0.0f) << "a finger at rest moves nothing";

    // A second finger is refused while one is held, and its end is not taken.
    Down(1, 210.0f, 160.0f);
    const Ref<Ruskel2::PointerTouch> second = (*router->GetSlots())[14]->touch;
    EXPECT_FALSE(second->IsAttached(pad.Get()));
    // A control may end only a touch it holds. The call has to return false and leave the pad
    // pressed by the first finger.
    EXPECT_FALSE(pad->OnTouchEnd(second.Get(), TouchControl::TouchEndMode::Released));
    EXPECT_TRUE(pad->IsPressed());
}

TEST_F(StickScene, AFingerSwipedOntoATrackPadIsSwipedOffAsItLeavesAndOnePressedOnItKeepsWorking)
{
    Ref<TouchTrackPad> left = Add<TouchTrackPad>("Left", 100, 150, 80, 80);
    Ref<TouchTrackPad> right = Add<TouchTrackPad>("Right", 200, 150, 80, 80);
    left->SetTouchSmoothing(0.0f);
    right->SetTouchSmoothing(0.0f);
    Down(0, 100.0f, 150.0f);
    Frames(1);
    // The pads cover x from 60 to 140 and from 160 to 240, so this single move takes the finger
    // from one onto the other. The right pad takes it during the move itself, before the next
    // frame.
    Move(0, 200.0f, 150.0f);
    ASSERT_NE(right->GetActiveTouch(), nullptr);
    EXPECT_EQ(right->touchStartMode, TouchControl::TouchStartMode::SwipedOnto);
    Frames(1);
    EXPECT_TRUE(right->JustPressed());
    EXPECT_VEC(right->GetDelta(), 0.0f, 0.0f);
    Move(0, 210.0f, 150.0f);
    Frames(1);
    // From the entry point at 200 the finger went 10 pixels. Counted from its press at 100, the
    // result would be 110.
    EXPECT_VEC(right->GetDelta(), 10.0f, 0.0f) << "counted from where the finger came onto the pad";

    // The right pad ends at y = 190, so 250 is well outside it.
    Move(0, 210.0f, 250.0f);
    EXPECT_EQ(right->GetActiveTouch(), nullptr) << "let go as soon as the finger left the pad";
    EXPECT_NE(left->GetActiveTouch(), nullptr) << "the pad pressed directly keeps the finger outside it";
    Frames(1);
    EXPECT_TRUE(right->JustReleased());
    EXPECT_TRUE(left->IsPressed());
    // The left pad never lost the finger, so it reports the last frame's movement alone, from
    // (210, 150) to (210, 250).
    EXPECT_VEC(left->GetDelta(), 0.0f, 100.0f);
    Up(0, 210.0f, 250.0f);
    Frames(1);
    EXPECT_TRUE(left->JustReleased());
}
} // namespace StickControlTests
