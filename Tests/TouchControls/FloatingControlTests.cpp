// The floating touch control, its region and the touch button on the headless player, driven by
// pointer events through the router on a settable clock of 1/16 s per frame (exact in binary, so
// that delays and fades land on whole frames).
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchButton.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/TouchRouterSurface.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Tests/Harness/SceneHarness.h"
#include "ControlSceneSupport.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Ruskel2::FloatingControlRegion;
using Ruskel2::FloatingTouchControl;
using Ruskel2::InputRig;
using Ruskel2::RouterPointerEvent;
using Ruskel2::TouchButton;
using Ruskel2::TouchControl;
using Ruskel2::TouchControlRouter;
using scripting::Ref;

namespace
{
// The shared control canvas; floating controls start hidden and unsmoothed.
class FloatingScene : public touchtests::ControlScene
{
protected:
    // A control linked to a region, hidden as a floating control starts, and unsmoothed.
    Ref<FloatingTouchControl> AddFloating(const Ref<FloatingControlRegion>& region, float size = 40.0f)
    {
        Ref<FloatingTouchControl> control = Add<FloatingTouchControl>("Stick", 40, 40, size, size, -1.0f);
        control->SetTouchSmoothing(0.0f);
        control->SetRegion(region);
        control->ClearControlState();
        return control;
    }

    static Vector2 At(TouchControl& control)
    {
        const Vector3 p = control.GetWorldPosition();
        return Vector2(p.x, p.y);
    }
};

// Within a hundredth of a unit of the expected world point.
::testing::AssertionResult IsAt(TouchControl& control, float x, float y)
{
    const Vector3 p = control.GetWorldPosition();
    if (std::fabs(p.x - x) <= 0.01f && std::fabs(p.y - y) <= 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << "), expected (" << x << ", " << y << ")";
}

// ---------------------------------------------------------------------------------------------------
// Floating control

TEST_F(FloatingScene, APressInTheRegionPlacesTheControlUnderTheFingerFadesItInAndOutAgain)
{
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 200, 150);
    Ref<FloatingTouchControl> stick = AddFloating(region);
    ASSERT_TRUE(stick->IsFloating());
    EXPECT_EQ(region->GetHostedControl(), stick.Get());
    EXPECT_FLOAT_EQ(stick->GetAlpha(), 0.0f) << "a floating control starts hidden";
    EXPECT_FALSE(stick->IsVisible());

    Down(0, 150.0f, 120.0f);
    EXPECT_EQ(stick->GetActiveTouch(), (*router->GetSlots())[15]->touch.Get());
    EXPECT_TRUE(stick->touchFromRegion);
    EXPECT_EQ(stick->touchStartMode, TouchControl::TouchStartMode::Relayed);
    Frames(1);
    EXPECT_TRUE(IsAt(*stick, 150.0f, 120.0f));
    // The fade runs 0.2 s from the frame after the press: 0.25, 0.5, 0.75 of the way, then whole.
    const float fadeIn[] = {0.3125f, 0.625f, 0.9375f, 1.0f};
    for (float expected : fadeIn)
    {
        Frames(1);
        EXPECT_NEAR(stick->GetAlpha(), expected, 1e-5f);
    }
    Frames(4);
    EXPECT_FLOAT_EQ(stick->GetAlpha(), 1.0f) << "shown while held";

    Up(0, 150.0f, 120.0f);
    Frames(1);
    EXPECT_TRUE(stick->IsIdle());
    // Eight frames are the 0.5 s hide delay; then eight more fade it out.
    Frames(8);
    EXPECT_FLOAT_EQ(stick->GetAlpha(), 1.0f);
    Frames(4);
    EXPECT_NEAR(stick->GetAlpha(), 0.5f, 1e-5f);
    Frames(4);
    EXPECT_FLOAT_EQ(stick->GetAlpha(), 0.0f);
    EXPECT_TRUE(IsAt(*stick, 150.0f, 120.0f)) << "a floating control stays where it was released";
    EXPECT_FALSE(stick->IsGliding());
}

TEST_F(FloatingScene, APressInTheRegionsCornerKeepsTheControlInsideTheRegion)
{
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 200, 150);
    Ref<FloatingTouchControl> stick = AddFloating(region);
    struct Case
    {
        Vector2 finger;
        bool keepInside;
        Vector2 expected;
    } cases[] = {
        // The region spans x 100..300 and y 75..225; the control is 40 wide.
        {Vector2(105.0f, 80.0f), true, Vector2(120.0f, 95.0f)},
        {Vector2(295.0f, 220.0f), true, Vector2(280.0f, 205.0f)},
        {Vector2(200.0f, 223.0f), true, Vector2(200.0f, 205.0f)},
        {Vector2(105.0f, 80.0f), false, Vector2(105.0f, 80.0f)},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        stick->keepInsideRegion = c.keepInside;
        stick->ClearControlState();
        Down(id, c.finger.x, c.finger.y);
        Frames(1);
        EXPECT_TRUE(IsAt(*stick, c.expected.x, c.expected.y));
        Up(id, c.finger.x, c.finger.y);
        ++id;
        Frames(1);
    }
}

TEST_F(FloatingScene, WithoutJumpingWhenVisibleASecondPressInsideStaysAndOneOutsideDragsByTheEdge)
{
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 200, 150);
    Ref<FloatingTouchControl> stick = AddFloating(region);
    stick->jumpWhenVisible = false;
    Down(0, 150.0f, 120.0f);
    Frames(6);
    Up(0, 150.0f, 120.0f);
    Frames(2);
    ASSERT_FLOAT_EQ(stick->GetAlpha(), 1.0f) << "still visible during the hide delay";

    Down(1, 160.0f, 130.0f);
    Frames(4);
    EXPECT_TRUE(IsAt(*stick, 150.0f, 120.0f)) << "a press inside the visible control leaves it in place";
    Up(1, 160.0f, 130.0f);
    Frames(1);

    // Outside, to the right: the control glides so that the finger sits on its right edge.
    Down(2, 250.0f, 120.0f);
    Frames(1);
    EXPECT_TRUE(stick->IsGliding()) << "a visible control glides rather than jumps";
    Frames(2);
    EXPECT_TRUE(IsAt(*stick, 230.0f, 120.0f));
    Up(2, 250.0f, 120.0f);
    Frames(20);
    ASSERT_FLOAT_EQ(stick->GetAlpha(), 0.0f);

    // Once faded out it jumps again.
    Down(3, 120.0f, 200.0f);
    Frames(1);
    EXPECT_TRUE(IsAt(*stick, 120.0f, 200.0f));
}

TEST_F(FloatingScene, APressInTheFrameTheControlFadesOutJumpsAsOntoAHiddenControl)
{
    // The press reads the alpha after the frame's fade step: when the hide delay ends in that very
    // frame with an instant fade-out, the control is no longer visible and jumps under the finger.
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 200, 150);
    Ref<FloatingTouchControl> stick = AddFloating(region);
    stick->jumpWhenVisible = false;
    stick->fadeOutDuration = 0.0f;
    Down(0, 150.0f, 120.0f);
    Frames(6);
    Up(0, 150.0f, 120.0f);
    // One frame notes the release, seven more run the 0.5 s hide delay to its last sixteenth.
    Frames(8);
    ASSERT_FLOAT_EQ(stick->GetAlpha(), 1.0f);
    Down(1, 250.0f, 120.0f);
    Frames(1);
    EXPECT_TRUE(IsAt(*stick, 250.0f, 120.0f));
    EXPECT_FALSE(stick->IsGliding()) << "a hidden control jumps rather than glides";
}

TEST_F(FloatingScene, AControlWithoutARegionGlidesHomeAfterEveryRelease)
{
    Ref<FloatingTouchControl> pad = Add<FloatingTouchControl>("Pad", 100, 100, 60, 60);
    pad->SetTouchSmoothing(0.0f);
    pad->followFinger = true;
    pad->stickToFinger = true;
    EXPECT_FALSE(pad->IsFloating());
    EXPECT_FLOAT_EQ(pad->GetAlpha(), 1.0f) << "a control that does not float is shown";

    Ref<QuarnEngine::RectTransform> home = pad->GetHomeRect();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->get_gameObject()->get_name(), std::string("Pad") + Ruskel2::Texts::kHomeRectNameSuffix);
    EXPECT_EQ(static_cast<int>(home->get_gameObject()->get_hideFlags()), 52);
    EXPECT_EQ(home->get_parent().Get(), canvasObject->get_transform().Get());

    for (int32_t round = 0; round < 2; ++round)
    {
        Down(round, 100.0f, 100.0f);
        Frames(1);
        Move(round, 180.0f, 140.0f + 20.0f * static_cast<float>(round));
        // Every frame restarts the glide toward the finger, so the control closes in on it.
        Frames(12);
        EXPECT_TRUE(IsAt(*pad, 180.0f, 140.0f + 20.0f * static_cast<float>(round))) << "stuck to the finger";
        Up(round, 180.0f, 140.0f);
        // The glide of 0.1 s starts in the frame that applies the release: part of the way after that
        // frame of 1/16 s, home after the next.
        Frames(1);
        EXPECT_TRUE(pad->IsGliding());
        const Vector2 halfway = At(*pad);
        EXPECT_GT(halfway.x, 100.0f);
        EXPECT_LT(halfway.x, 140.0f);
        Frames(1);
        EXPECT_TRUE(IsAt(*pad, 100.0f, 100.0f));
        EXPECT_FALSE(pad->IsGliding());
        EXPECT_FLOAT_EQ(pad->GetAlpha(), 1.0f) << "it never hides without a region";
    }
}

TEST_F(FloatingScene, ARoundControlFollowingTheFingerMovesOnlyByTheOvershootBeyondItsCircle)
{
    Ref<FloatingTouchControl> pad = Add<FloatingTouchControl>("Pad", 200, 150, 60, 60);
    pad->shape = TouchControl::ControlShape::Circle;
    pad->SetTouchSmoothing(0.0f);
    pad->followFinger = true;
    Down(0, 200.0f, 150.0f);
    Frames(1);
    struct Step
    {
        Vector2 finger;
        Vector2 expected;
    } steps[] = {
        {Vector2(220.0f, 150.0f), Vector2(200.0f, 150.0f)}, // inside the radius of 30: no move
        {Vector2(250.0f, 150.0f), Vector2(220.0f, 150.0f)}, // 20 beyond the edge
        {Vector2(235.0f, 150.0f), Vector2(220.0f, 150.0f)}, // back inside
        {Vector2(220.0f, 190.0f), Vector2(220.0f, 160.0f)}, // 10 beyond, straight up
    };
    for (const Step& s : steps)
    {
        Move(0, s.finger.x, s.finger.y);
        Frames(3);
        EXPECT_TRUE(IsAt(*pad, s.expected.x, s.expected.y)) << "finger at " << s.finger.x << ", " << s.finger.y;
    }
}

TEST_F(FloatingScene, AControlHoldsOneFingerAndIgnoresForeignOnes)
{
    Ref<FloatingTouchControl> pad = Add<FloatingTouchControl>("Pad", 200, 150, 60, 60);
    Down(0, 200.0f, 150.0f);
    Down(1, 210.0f, 150.0f);
    const Ref<Ruskel2::PointerTouch> first = (*router->GetSlots())[15]->touch;
    const Ref<Ruskel2::PointerTouch> second = (*router->GetSlots())[14]->touch;
    EXPECT_EQ(pad->GetActiveTouch(), first.Get());
    EXPECT_FALSE(second->IsAttached(pad.Get())) << "the second finger is free for other controls";
    EXPECT_FALSE(pad->OnTouchMove(second.Get()));
    EXPECT_FALSE(pad->OnTouchEnd(second.Get(), TouchControl::TouchEndMode::Released));
    EXPECT_FALSE(pad->OnTouchMove(nullptr));
    EXPECT_FALSE(pad->OnTouchStart(nullptr, nullptr, TouchControl::TouchStartMode::Direct));
    EXPECT_EQ(pad->GetActiveTouch(), first.Get());
    Frames(1);
    EXPECT_TRUE(pad->worldTouch->IsPressed());

    // Disabling lets go of the finger and releases the touch states.
    pad->set_enabled(false);
    EXPECT_EQ(pad->GetActiveTouch(), nullptr);
    EXPECT_FALSE(first->IsAttached(pad.Get()));
}

TEST_F(FloatingScene, TheRegionHandsOverOnlyToAControlThatCanTakeTheFinger)
{
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 200, 150);
    EXPECT_TRUE(region->ignoreFingerRadius);
    EXPECT_FALSE(region->AcceptsDirectPress(nullptr)) << "nothing hosted";
    Down(0, 200.0f, 150.0f);
    EXPECT_EQ(router->GetActiveTouchCount(), 1);
    EXPECT_EQ((*router->GetSlots())[15]->touch->GetControlCount(), 0) << "no hosted control: nothing takes the finger";
    Up(0, 200.0f, 150.0f);

    Ref<FloatingTouchControl> stick = AddFloating(region);
    EXPECT_TRUE(region->AcceptsDirectPress(nullptr));
    Down(1, 200.0f, 150.0f);
    EXPECT_FALSE(region->AcceptsDirectPress(nullptr)) << "the hosted control holds a finger";
    EXPECT_FALSE(region->OnTouchMove((*router->GetSlots())[15]->touch.Get()));
    Up(1, 200.0f, 150.0f);
    stick->ShowOrHide(false, true);
    EXPECT_FALSE(region->AcceptsDirectPress(nullptr)) << "the hosted control is hidden";
    EXPECT_FALSE(region->AcceptsSwipeOnto(nullptr));
    stick->ShowOrHide(true, true);

    // A second control takes the region over; the first is unlinked and stops floating.
    Ref<FloatingTouchControl> other = Add<FloatingTouchControl>("Other", 40, 40, 40, 40);
    other->SetRegion(region);
    EXPECT_EQ(region->GetHostedControl(), other.Get());
    EXPECT_TRUE(other->IsFloating());
    EXPECT_FALSE(stick->IsFloating());

    // A region that is gone links nothing.
    Ref<FloatingControlRegion> doomed = Add<FloatingControlRegion>("Doomed", 200, 150, 50, 50);
    QuarnEngine::Object::DestroyImmediate(doomed->get_gameObject());
    Ref<FloatingTouchControl> orphan = Add<FloatingTouchControl>("Orphan", 40, 40, 40, 40);
    orphan->SetRegion(doomed);
    EXPECT_FALSE(orphan->HasRegion());
}

TEST_F(FloatingScene, SmoothingIsKeptInRangeAndVisibilityFollowsShowAndHide)
{
    Ref<FloatingControlRegion> region = Add<FloatingControlRegion>("Region", 200, 150, 200, 150);
    Ref<FloatingTouchControl> stick = AddFloating(region);
    struct Case
    {
        float given;
        float kept;
    } cases[] = {{-1.0f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases)
    {
        stick->SetTouchSmoothing(c.given);
        EXPECT_FLOAT_EQ(stick->touchSmoothing, c.kept);
        EXPECT_FLOAT_EQ(stick->localTouch->smoothingTime, c.kept * 0.1f);
    }

    stick->idleAlpha = 0.25f;
    stick->Show(true);
    Frames(4);
    EXPECT_FLOAT_EQ(stick->GetFadeAlpha(), 1.0f);
    stick->Hide(false);
    EXPECT_FLOAT_EQ(stick->GetFadeAlpha(), 0.25f) << "hidden at once to the idle alpha";
    stick->Show(false);
    EXPECT_FLOAT_EQ(stick->GetFadeAlpha(), 1.0f);
    // The control's own alpha multiplies the show/hide fade of every touch control.
    stick->ShowOrHide(false, true);
    EXPECT_FLOAT_EQ(stick->GetAlpha(), 0.0f);
    stick->ShowOrHide(true, true);
    stick->fadeOutWhenIdle = false;
    stick->ResetVisibility();
    EXPECT_FLOAT_EQ(stick->GetAlpha(), 1.0f) << "a floating control that does not fade out when idle starts shown";
}

// ---------------------------------------------------------------------------------------------------
// Touch button

class ButtonScene : public FloatingScene
{
protected:
    Ref<TouchButton> AddButton()
    {
        Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 60, 60);
        button->toggleEnabled = true;
        return button;
    }
    // Presses (true) or lifts (false) the finger on the button, then runs one frame.
    void Finger(bool down)
    {
        if (down)
            Down(m_Finger, 200.0f, 150.0f);
        else
            Up(m_Finger++, 200.0f, 150.0f);
        Frames(1);
    }

private:
    int32_t m_Finger = 0;
};

TEST_F(ButtonScene, ADefaultToggleButtonTogglesOnAtThePressAndOffAtTheNextRelease)
{
    Ref<TouchButton> button = AddButton();
    EXPECT_TRUE(button->stickToFinger);
    struct Step
    {
        bool down;
        bool pressed;
        bool toggled;
    } steps[] = {{true, true, true}, {false, false, true}, {true, true, true}, {false, false, false}, {true, true, true}};
    int index = 0;
    for (const Step& s : steps)
    {
        Finger(s.down);
        EXPECT_EQ(button->IsPressed(), s.pressed) << "step " << index;
        EXPECT_EQ(button->IsToggled(), s.toggled) << "step " << index;
        ++index;
    }
    Frames(3);
    EXPECT_TRUE(button->IsToggled()) << "holding does not toggle";

    // The release of the press that toggled on keeps it; the next press and release toggle off.
    Finger(false);
    EXPECT_TRUE(button->IsToggled());
    Finger(true);
    Finger(false);
    ASSERT_FALSE(button->IsToggled());

    // Toggling on at the release instead: a press alone does nothing.
    button->toggleOnAction = 1;
    Finger(true);
    EXPECT_FALSE(button->IsToggled());
    Finger(false);
    EXPECT_TRUE(button->IsToggled());
    EXPECT_TRUE(button->JustToggled());
}

TEST_F(ButtonScene, UntogglingByTimeoutWaitsForTheFingerToLift)
{
    Ref<TouchButton> button = AddButton();
    button->toggleOffAction = 2;
    button->autoUntoggleDelay = 1.0f;
    Finger(true);
    ASSERT_TRUE(button->IsToggled());
    Frames(32);
    EXPECT_TRUE(button->IsToggled()) << "held for two seconds";
    Finger(false);
    // The timer runs from the frame of the release: sixteen frames make 1 s, and it untoggles in the
    // first frame past it.
    Frames(15);
    EXPECT_TRUE(button->IsToggled());
    Frames(1);
    EXPECT_FALSE(button->IsToggled());
    EXPECT_TRUE(button->JustUntoggled());

    // A further press and release of a toggled button does not untoggle it with action 2.
    Finger(true);
    Finger(false);
    Finger(true);
    ASSERT_TRUE(button->IsToggled());
    Finger(false);
    EXPECT_TRUE(button->IsToggled());
}

TEST_F(ButtonScene, ALinkedButtonAndItsRigSwitchFollowEachOther)
{
    rig->GetSwitches().Add("Turbo");
    Ref<TouchButton> button = AddButton();
    button->linkToRigSwitch = true;
    button->rigSwitchName = "Turbo";
    Frames(1);

    rig->SetSwitchState("Turbo", true);
    EXPECT_FALSE(button->IsToggled());
    Frames(1);
    EXPECT_TRUE(button->IsToggled()) << "game logic toggled the switch";
    rig->SetSwitchState("Turbo", false);
    Frames(1);
    EXPECT_FALSE(button->IsToggled());

    Finger(true);
    EXPECT_TRUE(button->IsToggled());
    EXPECT_TRUE(rig->GetSwitchState("Turbo", false)) << "the touch toggle set the switch";
    Finger(false);
    Finger(true);
    Finger(false);
    EXPECT_FALSE(rig->GetSwitchState("Turbo", true));

    // A switch of an undefined name leaves the button to the finger.
    button->rigSwitchName = "Missing";
    Finger(true);
    Frames(2);
    EXPECT_TRUE(button->IsToggled());
}

TEST_F(ButtonScene, ReleasingAllTouchesUntogglesAndClearsTheSwitchOnlyWhenAsked)
{
    for (bool sync : {false, true})
    {
        rig->GetSwitches().Add("Lamp");
        Ref<TouchButton> button = AddButton();
        button->linkToRigSwitch = true;
        button->rigSwitchName = "Lamp";
        button->syncSwitchOnRelease = sync;
        Finger(true);
        ASSERT_TRUE(rig->GetSwitchState("Lamp", false));
        button->set_enabled(false);
        EXPECT_FALSE(button->IsToggled()) << "sync " << sync;
        EXPECT_EQ(rig->GetSwitchState("Lamp", false), !sync) << "sync " << sync;
        QuarnEngine::Object::DestroyImmediate(button->get_gameObject());
        rig->SetSwitchState("Lamp", false);
        Finger(false);
    }
}

TEST_F(ButtonScene, AShownButtonDrivesItsPressAndToggleBindingsAndAHiddenOneNeither)
{
    constexpr int32_t kPressKey = 32;
    constexpr int32_t kToggleKey = 13;
    rig->GetSwitches().Add("Lights");
    Ref<TouchButton> button = AddButton();
    button->pressBinding->AddKey(kPressKey);
    button->pressBinding->Enable();
    button->toggleBinding->AddKey(kToggleKey);
    button->toggleBinding->Enable();
    button->linkToRigSwitch = true;
    button->rigSwitchName = "Lights";
    EXPECT_TRUE(rig->IsKeyBoundToTouchControl(kPressKey));
    EXPECT_TRUE(rig->IsKeyBoundToTouchControl(kToggleKey));

    struct Case
    {
        const char* what;
        bool switchOn;
        bool hidden;
        bool pressKey;
        bool toggleKey;
    } cases[] = {
        {"idle", false, false, false, false},
        {"toggled by the switch", true, false, true, true},
        {"toggled but hidden", true, true, false, false},
        {"shown again", true, false, true, true},
    };
    for (const Case& c : cases)
    {
        button->ShowOrHide(!c.hidden, true);
        rig->SetSwitchState("Lights", c.switchOn);
        Frames(2);
        EXPECT_EQ(button->IsToggled(), c.switchOn) << c.what;
        EXPECT_EQ(rig->GetKey(kPressKey), c.pressKey) << c.what;
        EXPECT_EQ(rig->GetKey(kToggleKey), c.toggleKey) << c.what;
    }

    // A press alone drives the press binding only.
    button->ShowOrHide(true, true);
    rig->SetSwitchState("Lights", false);
    Frames(1);
    Finger(true);
    button->SetToggled(false, true);
    Frames(1);
    // The default toggle turned on at the press; set it back off for this check.
    EXPECT_TRUE(button->IsPressed());
    EXPECT_FALSE(button->IsToggled());
    EXPECT_TRUE(rig->GetKey(kPressKey));
    EXPECT_FALSE(rig->GetKey(kToggleKey));
}

TEST_F(ButtonScene, TheToggleBindingIsListedOnlyForAToggleButtonOrWhenAllAreAsked)
{
    Ref<TouchButton> button = AddButton();
    struct Case
    {
        bool toggleEnabled;
        bool listAll;
        int32_t count;
    } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}};
    for (const Case& c : cases)
    {
        button->toggleEnabled = c.toggleEnabled;
        Ref<Ruskel2::Internal::BindingSummaryList> list =
            scripting::MakeRef<Ruskel2::Internal::BindingSummaryList>(Ruskel2::Internal::BindingKind::Digital, c.listAll, 0, nullptr);
        button->CollectBindingSummaries(*list, "Button", nullptr);
        ASSERT_EQ(list->Count(), c.count) << c.toggleEnabled << c.listAll;
        EXPECT_EQ((*list)[0].label, Ruskel2::Texts::kBindingLabelPress);
        if (c.count == 2)
        {
            EXPECT_EQ((*list)[1].label, Ruskel2::Texts::kBindingLabelToggle);
        }
    }
}
} // namespace

namespace
{
TEST_F(FloatingScene, AHeldFingerKeepsTheRigFromHidingItsControlsForIdleness)
{
    rig->autoHideTouchControlsWhenIdle = true;
    rig->idleHideTime = 0.5f;
    Ref<FloatingTouchControl> pad = Add<FloatingTouchControl>("Pad", 200, 150, 60, 60);
    Frames(12);
    ASSERT_TRUE(rig->AreTouchControlsAutoHidden());
    // A finger that lands while the controls are auto-hidden wakes them and keeps them awake.
    Down(0, 200.0f, 150.0f);
    ASSERT_TRUE(pad->GetActiveTouch());
    Frames(1);
    EXPECT_FALSE(rig->AreTouchControlsAutoHidden());
    for (int i = 0; i < 24; ++i)
    {
        Move(0, 200.0f + static_cast<float>(i % 2), 150.0f);
        Frames(1);
    }
    ASSERT_TRUE(pad->GetActiveTouch());
    EXPECT_FALSE(rig->AreTouchControlsAutoHidden()) << "held for 1.5 s";
    Up(0, 200.0f, 150.0f);
    Frames(12);
    EXPECT_TRUE(rig->AreTouchControlsAutoHidden());
}
} // namespace

namespace
{
TEST_F(FloatingScene, DamagedNumbersGiveOneErrorAndTheDefaultsInTheirPlace)
{
    Ref<FloatingTouchControl> pad = Add<FloatingTouchControl>("Pad", 200, 150, 60, 60);
    harness.Log().ExpectError("FloatingTouchControl on 'Pad': damaged data: hideDelay is not a finite number");
    pad->hideDelay = std::numeric_limits<float>::quiet_NaN();
    pad->moveAnimationFactor = std::numeric_limits<float>::infinity();
    pad->directTouchOffset = Vector2(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    pad->ForceInit();
    EXPECT_FLOAT_EQ(pad->hideDelay, 0.5f);
    EXPECT_FLOAT_EQ(pad->moveAnimationFactor, 0.5f);
    EXPECT_FLOAT_EQ(pad->directTouchOffset.x, 0.0f);

    // The control still works: it glides home after a drag.
    pad->followFinger = true;
    pad->stickToFinger = true;
    Down(0, 200.0f, 150.0f);
    Frames(1);
    Move(0, 250.0f, 150.0f);
    Frames(12);
    Up(0, 250.0f, 150.0f);
    Frames(2);
    EXPECT_TRUE(IsAt(*pad, 200.0f, 150.0f));
}
} // namespace
