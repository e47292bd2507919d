// The super touch zone on the headless player: fingers are pointer events through the router on a
// clock of 1/16 s per frame; what the zone recognises is read from its queries and from the keys and
// axes its bindings press in the rig.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/GestureSettings.h"
#include "Scripts/Kits/TouchControls/Internal/GestureTracker.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/MultiTouchBinding.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchThresholds.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/SuperTouchZone.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/TouchTrackPad.h"
#include "Scripts/Kits/TouchControls/ZoneTouchEmulator.h"
#include "ControlSceneSupport.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using Ruskel2::SuperTouchZone;
using Ruskel2::TouchTrackPad;
using Ruskel2::Internal::DirectionCode;
using scripting::Ref;

namespace
{
// Four different codes let one zone carry several bindings while each is read separately in the
// rig.
constexpr int32_t kKeyA = 106;
constexpr int32_t kKeyB = 107;
constexpr int32_t kKeyC = 108;
constexpr int32_t kKeyD = 109;
constexpr float kPi = 3.14159265358979f;

class ZoneScene : public touchtests::ControlScene
{
protected:
    // A zone over the whole canvas, without smoothing so that positions are exact.
    Ref<SuperTouchZone> AddZone(float z = 0.0f)
    {
        // The zone spans 0 to 400 and 0 to 300, so each press inside the canvas lands on it. The
        // tests put a second control at a greater z to have it behind the zone, where it receives
        // only the fingers the zone refuses.
        Ref<SuperTouchZone> zone = Add<SuperTouchZone>("Zone", 200, 150, 400, 300, z);
        zone->SetTouchSmoothing(0.0f);
        return zone;
    }

    // Fingers id and id + 1 about the centre (cx, cy), the given distance apart along the line at angle
    // degrees (clockwise from the right-pointing horizontal, on the screen's y-up frame).
    void PlaceTwo(int32_t id, bool down, float cx, float cy, float distance, float angle)
    {
        // At angle 0 and distance 200 about (200, 150) the fingers are at x = 100 and x = 300. The
        // minus sign on the sine makes growing angles clockwise: at 90 degrees the second finger
        // is 100 below the centre and the first 100 above it.
        const float rad = angle * kPi / 180.0f;
        const float dx = std::cos(rad) * distance * 0.5f;
        const float dy = -std::sin(rad) * distance * 0.5f;
        if (down)
        {
            Down(id, cx - dx, cy - dy);
            Down(id + 1, cx + dx, cy + dy);
        }
        else
        {
            // Both pointers are moved before the caller steps a frame, so the zone sees the new
            // distance and angle as one change.
            Move(id, cx - dx, cy - dy);
            Move(id + 1, cx + dx, cy + dy);
        }
    }
    // Fingers 0 and 1 down together on a zone that waits for all fingers, held past the wait.
    void PressTwoWaitedFor(const Ref<SuperTouchZone>& zone)
    {
        zone->waitForAllFingers = true;
        Down(0, 150.0f, 150.0f);
        Down(1, 250.0f, 150.0f);
        // 12 frames are 0.75 s, past the point where the wait is known to be over.
        Frames(12);
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(zone->IsPressed(2));
    }
    // Lifts fingers id and id + 1, removes the zone of this case and moves on to the next two ids.
    void EndCase(int32_t& id, const Ref<SuperTouchZone>& zone)
    {
        // By now the case has checked its results, so the place where the fingers lift is of no
        // interest.
        Up(id, 0.0f, 0.0f);
        Up(id + 1, 0.0f, 0.0f);
        // The release is processed while the zone still exists. Only then is it destroyed, so the
        // next zone starts with no fingers left over.
        Frames(2);
        id += 2;
        QuarnEngine::Object::DestroyImmediate(zone->get_gameObject());
    }

    // Steps frames one by one and keeps, for each finger count 1 to 3, whether the test held in any.
    struct Seen
    {
        // Indexed directly by finger count, so entry 0 stays unused.
        bool any[4] = {};
    };
    void Watch(int frames, Seen& seen, const std::function<bool(int32_t)>& test)
    {
        // The "just" queries can be true for a single frame, so the test is asked after each frame
        // instead of once at the end. With 0 frames nothing is sampled and the record stays as it
        // was; repeated calls with one record add to it.
        for (int f = 0; f < frames; ++f)
        {
            Frames(1);
            for (int32_t n = 1; n <= 3; ++n)
                seen.any[n] = seen.any[n] || test(n);
        }
    }

    static void BindKey(const Ref<Ruskel2::Internal::OnOffBinding>& binding, int32_t key)
    {
        // A binding needs both the switch and a key before anything shows in the rig.
        binding->Enable();
        binding->AddKey(key);
    }
};

::testing::AssertionResult VecNear(Vector2 v, float x, float y)
{
    // As each component is compared separately, a NaN in either one counts as a failure.
    if (std::fabs(v.x - x) <= 1e-3f && std::fabs(v.y - y) <= 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}

// ---------------------------------------------------------------------------------------------------
// Fingers and groups

TEST_F(ZoneScene, AFingerBeyondMaxFingersIsRefusedAndStaysFreeForTheControlBehind)
{
    for (const int32_t maxFingers : {1, 2})
    {
        SCOPED_TRACE(maxFingers);
        Ref<SuperTouchZone> zone = AddZone(0.0f);
        zone->maxFingers = maxFingers;
        // The pad has the zone's size and position but lies behind it, so it can be pressed only
        // by a finger the zone turned down.
        Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad", 200, 150, 400, 300, 5.0f);
        Down(0, 100.0f, 150.0f);
        Frames(1);
        // The second finger comes a frame later, when the zone already holds the first.
        Down(1, 300.0f, 150.0f);
        Frames(2);
        if (maxFingers == 1)
        {
            EXPECT_TRUE(zone->IsPressed(1));
            EXPECT_FALSE(zone->IsPressed(2));
            EXPECT_EQ(zone->GetActiveCount(), 1);
            EXPECT_TRUE(pad->IsPressed()) << "the refused finger went on to the control behind the zone";
        }
        else
        {
            // The counts exclude each other: with two fingers down the one-finger query is false,
            // although one of those fingers was there first.
            EXPECT_FALSE(zone->IsPressed(1));
            EXPECT_TRUE(zone->IsPressed(2));
            EXPECT_FALSE(pad->IsPressed());
        }
        Up(0, 100.0f, 150.0f);
        Up(1, 300.0f, 150.0f);
        Frames(2);
        EXPECT_FALSE(zone->IsPressed(1));
        EXPECT_FALSE(zone->IsPressed(2));
        // Both controls go, because the next round builds a new pair at the same place with
        // another limit.
        QuarnEngine::Object::DestroyImmediate(zone->get_gameObject());
        QuarnEngine::Object::DestroyImmediate(pad->get_gameObject());
    }
}

TEST_F(ZoneScene, ATwoFingerTapIsOneTwoFingerGestureAndNoOneFingerTap)
{
    // Both with and without waiting for all fingers, and with the second finger a few frames late.
    struct Case
    {
        // A late second finger is tried only with waiting on, since without it the first finger
        // would press alone in the meantime.
        bool wait;
        int lateFrames;
    } cases[] = {{false, 0}, {true, 0}, {true, 3}};
    int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << " late " << c.lateFrames);
        Ref<SuperTouchZone> zone = AddZone();
        zone->waitForAllFingers = c.wait;
        // The configs are indexed from zero, so entry 0 belongs to one finger and entry 1 to two.
        BindKey((*zone->fingerCountConfigs)[0]->binding->tap, kKeyA);
        BindKey((*zone->fingerCountConfigs)[1]->binding->tap, kKeyB);
        Seen pressed, tapped;
        bool oneFingerKey = false, twoFingerKey = false;
        Down(id, 150.0f, 150.0f);
        // With no late frames this returns at once, and both fingers go down before the zone has
        // seen either.
        Watch(c.lateFrames, pressed, [&](int32_t n) { return zone->IsPressed(n); });
        Down(id + 1, 250.0f, 150.0f);
        Watch(2, pressed, [&](int32_t n) { return zone->IsPressed(n); });
        Up(id, 150.0f, 150.0f);
        Up(id + 1, 250.0f, 150.0f);
        // Watching goes on for 0.75 s after the lift, in case the tap is not reported straight
        // away. The keys are read after each frame as well, since a tap may hold its key only
        // briefly.
        for (int f = 0; f < 12; ++f)
        {
            Watch(1, tapped, [&](int32_t n) { return zone->JustTapped(n, 1); });
            oneFingerKey = oneFingerKey || rig->GetKey(kKeyA);
            twoFingerKey = twoFingerKey || rig->GetKey(kKeyB);
        }
        id += 2;
        // The condition is false in each of the three cases, so a one-finger press must never be
        // seen here.
        EXPECT_EQ(pressed.any[1], !c.wait && c.lateFrames > 0) << "waiting holds the one-finger press back";
        // With waiting on, either outcome is accepted, since the fingers may lift before the group
        // counts as pressed.
        EXPECT_TRUE(pressed.any[2] || c.wait) << "without waiting two fingers press at once";
        EXPECT_FALSE(tapped.any[1]);
        EXPECT_TRUE(tapped.any[2]);
        EXPECT_FALSE(tapped.any[3]);
        EXPECT_FALSE(oneFingerKey);
        EXPECT_TRUE(twoFingerKey) << "the two-finger binding's tap reached the rig";
        QuarnEngine::Object::DestroyImmediate(zone->get_gameObject());
    }
}

TEST_F(ZoneScene, WhileWaitingTheGroupStartsAfterTheDelayOrWhenAFingerMoves)
{
    Ref<SuperTouchZone> zone = AddZone();
    zone->waitForAllFingers = true;
    Down(0, 150.0f, 150.0f);
    Frames(2);
    Down(1, 250.0f, 150.0f);
    // That is 7/16 s since the second finger and 9/16 s since the first. Three more frames bring
    // the second finger to 10/16 s, and by then the group has started.
    Frames(7);
    EXPECT_FALSE(zone->IsPressed(2)) << "0.44 s: still waiting for more fingers";
    EXPECT_FALSE(zone->IsPressed(1));
    Frames(3);
    EXPECT_TRUE(zone->IsPressed(2));
    EXPECT_TRUE(zone->fingersLocked) << "the wait is over: no third finger joins";
    Down(2, 200.0f, 100.0f);
    Frames(1);
    // The third finger must not be taken at all, so the count is checked as well as the
    // three-finger query.
    EXPECT_EQ(zone->GetActiveCount(), 2);
    EXPECT_FALSE(zone->IsPressed(3));
    Up(0, 150.0f, 150.0f);
    Up(1, 250.0f, 150.0f);
    Up(2, 200.0f, 100.0f);
    Frames(2);

    // A finger that travels beyond the tap distance starts the group at once, as a drag.
    Down(3, 150.0f, 150.0f);
    Down(4, 250.0f, 150.0f);
    Frames(1);
    // Each finger moves 20 pixels while only one frame of the wait has passed, so the start seen
    // below is caused by the movement and not by the delay.
    Move(3, 170.0f, 150.0f);
    Move(4, 270.0f, 150.0f);
    Frames(2);
    EXPECT_TRUE(zone->IsPressed(2));
    // A group's position is the middle of its fingers: (170 + 270) / 2 = 220.
    EXPECT_TRUE(VecNear(zone->GetPosition(2), 220.0f, 150.0f));
}

TEST_F(ZoneScene, LiftingOneOfTheWaitedForFingersLocksTheZoneUntilAllAreUp)
{
    Ref<SuperTouchZone> zone = AddZone();
    // The pad behind the zone shows where a refused finger ends up.
    Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad", 200, 150, 400, 300, 5.0f);
    PressTwoWaitedFor(zone);
    // One finger of the pair stays down. As long as it does, the zone takes no new finger and
    // reports no gesture.
    Up(1, 250.0f, 150.0f);
    Frames(2);
    EXPECT_TRUE(zone->fingersLocked);
    EXPECT_FALSE(zone->IsPressed(1)) << "the finger left behind drives no one-finger gesture";
    EXPECT_FALSE(zone->IsPressed(2));
    Down(2, 300.0f, 150.0f);
    Frames(2);
    EXPECT_EQ(zone->GetActiveCount(), 1) << "a new finger is refused while locked";
    EXPECT_TRUE(pad->IsPressed());
    // The refused finger lifts first, and the zone unlocks once its own last finger is up too.
    Up(2, 300.0f, 150.0f);
    Up(0, 150.0f, 150.0f);
    Frames(2);
    EXPECT_FALSE(zone->fingersLocked);
    Down(3, 150.0f, 150.0f);
    // The zone still waits for all fingers, so even a single finger needs the whole delay before
    // it counts as pressed.
    Frames(12);
    EXPECT_TRUE(zone->IsPressed(1));
}

TEST_F(ZoneScene, ALockedZoneRefusesATouchEvenWhileItsEmulatorHoldsNone)
{
    Ref<SuperTouchZone> zone = AddZone();
    // The first finger becomes the emulator's, the second a finger of the zone's own.
    PressTwoWaitedFor(zone);
    // Lifting finger 0 ends the emulator's touch while finger 1 keeps the zone locked. That is the
    // state under test: no emulated touch, yet a locked zone.
    Up(0, 150.0f, 150.0f);
    Frames(2);
    ASSERT_TRUE(zone->fingersLocked);
    ASSERT_EQ(zone->emulator->GetEmulatedCount(), 0) << "the emulator let go with its pointer";

    // Handed straight to the zone, as a control passing a touch on would.
    Ref<Ruskel2::PointerTouch> late = scripting::MakeRef<Ruskel2::PointerTouch>();
    late->Press(nullptr, false, Vector2(300.0f, 150.0f), Vector2(300.0f, 150.0f));
    // The call bypasses the router, so the zone itself has to check the lock and return false.
    EXPECT_FALSE(zone->OnTouchStart(late.Get(), nullptr, SuperTouchZone::TouchStartMode::Direct));
    EXPECT_EQ(late->GetControlCount(), 0) << "the touch stays free for other controls";
    EXPECT_EQ(zone->emulator->GetEmulatedCount(), 0) << "no emulation started on a locked zone";
    Frames(1);
    EXPECT_EQ(zone->GetActiveCount(), 1);
    // This touch was pressed by hand and not through the router, so the test also has to end it by
    // hand.
    late->Release(SuperTouchZone::TouchEndMode::Cancelled);
    Up(1, 250.0f, 150.0f);
    Frames(2);
}

TEST_F(ZoneScene, WithoutWaitingTheFingersLeftBehindTakeOverWithoutATap)
{
    Ref<SuperTouchZone> zone = AddZone();
    Down(0, 150.0f, 150.0f);
    Down(1, 250.0f, 150.0f);
    Frames(2);
    ASSERT_TRUE(zone->IsPressed(2));
    // Only two frames have passed since the press, so for the two-finger group this counts as a
    // tap.
    Up(1, 250.0f, 150.0f);
    Seen tapped;
    Watch(2, tapped, [&](int32_t n) { return zone->JustTapped(n, 1); });
    EXPECT_TRUE(zone->IsPressed(1));
    // The position is now finger 0's own place and not the old midpoint at x = 200.
    EXPECT_TRUE(VecNear(zone->GetPosition(1), 150.0f, 150.0f)) << "the group of the remaining finger follows it";
    Up(0, 150.0f, 150.0f);
    // The same record keeps filling, so the checks below cover both the first lift and the second.
    Watch(8, tapped, [&](int32_t n) { return zone->JustTapped(n, 1); });
    EXPECT_FALSE(tapped.any[1]) << "what remains of a larger gesture is no tap";
    EXPECT_TRUE(tapped.any[2]) << "the two-finger press ended normally when a finger lifted";
}

TEST_F(ZoneScene, QueriesOutsideTheFingerCountsAnswerNothing)
{
    Ref<SuperTouchZone> zone = AddZone();
    Down(0, 100.0f, 100.0f);
    Frames(1);
    Move(0, 180.0f, 120.0f);
    Frames(12);
    // The one-finger group is pressed and swiping, so the zeros expected below cannot simply come
    // from an idle zone.
    ASSERT_TRUE(zone->IsPressed(1));
    ASSERT_TRUE(zone->IsSwiping(1));
    // 0 and 4 are the nearest counts on either side of the valid 1 to 3; -1 and 99 are further
    // out. Each must give a neutral answer without reading past the groups.
    for (const int32_t n : {0, 4, -1, 99})
    {
        SCOPED_TRACE(n);
        EXPECT_FALSE(zone->IsPressed(n));
        EXPECT_FALSE(zone->JustPressed(n));
        EXPECT_FALSE(zone->JustReleased(n));
        EXPECT_FALSE(zone->IsHoldPressed(n));
        EXPECT_FALSE(zone->JustHoldPressed(n));
        EXPECT_FALSE(zone->JustHoldReleased(n));
        EXPECT_FALSE(zone->IsLongPressed(n));
        EXPECT_FALSE(zone->JustLongPressed(n));
        EXPECT_FALSE(zone->JustLongReleased(n));
        EXPECT_FALSE(zone->JustTapped(n, 1));
        EXPECT_FALSE(zone->JustLongTapped(n));
        EXPECT_FALSE(zone->IsSwiping(n));
        EXPECT_FALSE(zone->JustStartedSwiping(n));
        EXPECT_EQ(zone->GetPressTime(n), 0.0f);
        EXPECT_EQ(zone->GetSwipeDirection(n), DirectionCode::None);
        EXPECT_EQ(zone->GetFingerGroup(n), nullptr);
        for (const Vector2 v : {zone->GetPosition(n), zone->GetStartPosition(n), zone->GetTapPosition(n), zone->GetDrag(n),
                                zone->GetDragDelta(n), zone->GetSmoothDrag(n), zone->GetSmoothDragDelta(n), zone->GetSwipeVector(n),
                                zone->GetSwipeVectorDelta(n), zone->GetScrollSteps(n), zone->GetScrollDelta(n)})
            EXPECT_TRUE(VecNear(v, 0.0f, 0.0f));
    }
    // The one-finger record answers, for contrast.
    EXPECT_TRUE(zone->IsHoldPressed(1));
    // The drag is the last position less the first: (180 - 100, 120 - 100) = (80, 20). Its larger
    // part points right, and that decides the direction.
    EXPECT_TRUE(VecNear(zone->GetDrag(1), 80.0f, 20.0f));
    EXPECT_TRUE(VecNear(zone->GetStartPosition(1), 100.0f, 100.0f));
    EXPECT_EQ(zone->GetSwipeDirection(1), DirectionCode::Right);
    // The finger has been down for 13 frames, about 0.81 s, so 0.7 leaves room for a frame at
    // either end.
    EXPECT_GT(zone->GetPressTime(1), 0.7f);
}

TEST_F(ZoneScene, DragsAndSwipesAreMeasuredInTheZonesOwnTurnedFrame)
{
    // Turned a quarter anticlockwise: a finger moving up the screen moves right in the zone's frame.
    Ref<SuperTouchZone> zone = Add<SuperTouchZone>("Zone", 200, 150, 200, 200, 0.0f, 90.0f);
    zone->SetTouchSmoothing(0.0f);
    Down(0, 200.0f, 120.0f);
    Frames(1);
    // The finger goes 60 pixels up the screen. Turned back by the zone's 90 degrees, (0, 60)
    // becomes (60, 0), which is why the drag points right.
    Move(0, 200.0f, 180.0f);
    Frames(3);
    EXPECT_TRUE(VecNear(zone->GetPosition(1), 200.0f, 180.0f)) << "positions stay in screen pixels";
    EXPECT_TRUE(VecNear(zone->GetDrag(1), 60.0f, 0.0f));
    EXPECT_EQ(zone->GetSwipeDirection(1), DirectionCode::Right);
}

TEST_F(ZoneScene, TheGroupJoystickFollowsTheSwipeAndReturnsWithTheFinger)
{
    Ref<SuperTouchZone> zone = AddZone();
    // The pointer is taken once and read both during the swipe and after the release, so the group
    // has to keep the same state object throughout.
    Ruskel2::Internal::StickState* stick = zone->GetFingerGroup(2)->GetJoystickState();
    Down(0, 150.0f, 150.0f);
    Down(1, 250.0f, 150.0f);
    Frames(1);
    // 1.5 cm (the drag range at 100 pixels a centimetre) to the left: a full deflection.
    Move(0, 0.0f, 150.0f);
    Move(1, 100.0f, 150.0f);
    Frames(3);
    ASSERT_TRUE(zone->IsSwiping(2));
    EXPECT_NEAR(stick->GetVector().x, -1.0f, 1e-3f);
    EXPECT_NEAR(stick->GetVector().y, 0.0f, 1e-3f);
    // The one-finger group's joystick must stay centred, since the gesture belongs to two fingers.
    EXPECT_NEAR(zone->GetFingerGroup(1)->GetJoystickState()->GetVector().x, 0.0f, 1e-6f);
    Up(0, 0.0f, 150.0f);
    Up(1, 100.0f, 150.0f);
    Frames(3);
    EXPECT_NEAR(stick->GetVector().x, 0.0f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------------
// Pinch and twist

// A screen of 50.8 dpi: 20 pixels a centimetre, so 10 pixels per 0.5 cm.
class PinchScene : public ZoneScene
{
protected:
    // As a member it is in place before a test body runs, so zones added there convert centimetres
    // at this density.
    touchtests::ScopedScreen screen{kScreenWidth, kScreenHeight, 50.8f};
};

TEST_F(PinchScene, SpreadingFrom200To260PixelsGivesSixStepsAScaleOf13AndTheSpreadOutput)
{
    Ref<SuperTouchZone> zone = AddZone();
    BindKey(zone->spreadBinding, kKeyA);
    BindKey(zone->pinchInBinding, kKeyB);
    zone->pinchAxisBinding->Enable();
    zone->pinchAxisBinding->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisHorizontal, false);
    // The fingers start at x = 100 and x = 300. The distance of 200 is the reference for each
    // scale, step and delta below.
    PlaceTwo(0, true, 200.0f, 150.0f, 200.0f, 0.0f);
    Frames(2);
    ASSERT_TRUE(zone->IsPressed(2));
    EXPECT_FLOAT_EQ(zone->GetThresholds()->GetPinchScrollStepPx(), 10.0f);
    EXPECT_FALSE(zone->IsPinching());

    // Distance, steps, whether pinching, spread output, pinch-in output.
    struct Step
    {
        // Steps are the change in distance divided by 10 and cut toward zero, negative when
        // spreading: 215 gives -1 and 170 gives 3. At this density the 0.2 cm start distance is 4
        // pixels and the 1 cm digital distance 20, so 203 starts nothing and 221 is just enough
        // for the spread output.
        float distance;
        int32_t steps;
        bool pinching;
        bool spread;
        bool pinchIn;
    } steps[] = {
        {203.0f, 0, false, false, false}, // within the 0.2 cm start distance
        {215.0f, -1, true, false, false}, // pinching, but not past the 1 cm digital distance
        {221.0f, -2, true, true, false},
        {260.0f, -6, true, true, false},
        {185.0f, 1, true, false, false},
        {170.0f, 3, true, false, true}, // the mirror: 1 cm closer than at the start
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.distance);
        // The cases share one continuous gesture: going from 260 to 185 turns the steps positive,
        // yet pinching stays on once it has started.
        PlaceTwo(0, false, 200.0f, 150.0f, s.distance, 0.0f);
        Frames(1);
        EXPECT_EQ(zone->pinchSteps, s.steps);
        EXPECT_EQ(zone->IsPinching(), s.pinching);
        EXPECT_EQ(rig->GetKey(kKeyA), s.spread);
        EXPECT_EQ(rig->GetKey(kKeyB), s.pinchIn);
        EXPECT_NEAR(zone->GetPinchScale(), s.distance / 200.0f, 1e-4f);
        // This delta is the total since the fingers went down, unlike the frame delta checked at
        // the end.
        EXPECT_NEAR(zone->GetPinchDistanceDelta(), s.distance - 200.0f, 1e-3f);
    }
    PlaceTwo(0, false, 200.0f, 150.0f, 260.0f, 0.0f);
    Frames(1);
    EXPECT_NEAR(zone->GetPinchScale(), 1.3f, 1e-4f);
    // The analog range is 1.5 * 20 = 30 pixels, so 60 pixels are cut to a full 1. Spreading drives
    // the axis positive although the steps count negative.
    EXPECT_NEAR(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 1.0f, 1e-4f) << "60 pixels are past the 1.5 cm analog range";
    // The previous distance was 170, so this frame went from 3 steps to -6, a change of -9, and by
    // 260 - 170 = 90 pixels.
    EXPECT_EQ(zone->GetPinchStepDelta(), -9) << "from 3 steps in to 6 steps out";
    EXPECT_NEAR(zone->GetPinchFrameDelta(), 90.0f, 1e-3f);
    EXPECT_FALSE(zone->IsTwisting());
}

TEST_F(PinchScene, TwistStartsOnlyPastTwoDegreesWithTheFingersApartAndDrivesLeftAndRight)
{
    struct Case
    {
        // The last case has 8 pixels between the fingers, which is 0.4 cm, so even 45 degrees must
        // not start a twist.
        float distance;
        float angle;
        bool twisting;
        bool right;
        bool left;
    } cases[] = {
        {200.0f, 1.5f, false, false, false},
        {200.0f, -1.5f, false, false, false},
        {200.0f, 3.0f, true, false, false},
        {200.0f, 31.0f, true, true, false},
        {200.0f, -31.0f, true, false, true},
        {8.0f, 45.0f, false, false, false}, // closer than the 0.5 cm distance
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance << " px, " << c.angle << " degrees");
        Ref<SuperTouchZone> zone = AddZone();
        BindKey(zone->twistRightBinding, kKeyC);
        BindKey(zone->twistLeftBinding, kKeyD);
        PlaceTwo(id, true, 200.0f, 150.0f, c.distance, 0.0f);
        Frames(2);
        // The whole turn happens in one move, so the zone sees it as the change of a single frame.
        PlaceTwo(id, false, 200.0f, 150.0f, c.distance, c.angle);
        Seen twisted;
        // The test ignores the finger count, so the entries for all three counts end up equal and
        // reading the first is enough.
        Watch(3, twisted, [&](int32_t) { return zone->IsTwisting(); });
        EXPECT_EQ(twisted.any[1], c.twisting);
        // The angle is measured whether or not a twist has started, so 1.5 degrees, and 45 for
        // fingers too close together, are reported too.
        EXPECT_NEAR(zone->GetTwistAngle(), c.angle, 1e-2f);
        EXPECT_EQ(rig->GetKey(kKeyC), c.right);
        EXPECT_EQ(rig->GetKey(kKeyD), c.left);
        // The cast cuts toward zero: 31 / 30 gives 1, -31 / 30 gives -1 and 3 / 30 gives 0. The
        // close pair still counts one step for its 45 degrees.
        EXPECT_EQ(zone->twistSteps, static_cast<int32_t>(c.angle / 30.0f));
        EndCase(id, zone);
    }
}

TEST_F(PinchScene, TheTwistAngleKeepsCountingPastHalfATurn)
{
    Ref<SuperTouchZone> zone = AddZone();
    PlaceTwo(0, true, 200.0f, 150.0f, 100.0f, 0.0f);
    Frames(2);
    // The turn is made in pieces of 20 degrees because a jump of more than half a turn looks the
    // same as a shorter one the other way. Added up they give 200, whereas the final finger
    // positions alone could also be read as -160.
    for (int angle = 20; angle <= 200; angle += 20)
    {
        PlaceTwo(0, false, 200.0f, 150.0f, 100.0f, static_cast<float>(angle));
        Frames(1);
    }
    EXPECT_NEAR(zone->GetTwistAngle(), 200.0f, 1e-2f);
    // 200 / 30 is about 6.7, which is cut to 6 whole steps.
    EXPECT_EQ(zone->twistSteps, 6);
    EXPECT_NEAR(zone->GetTwistFrameDelta(), 20.0f, 1e-2f);
}

TEST_F(PinchScene, TheGesturePriorityDecidesWhichOfTwoBlockingGesturesWins)
{
    struct Case
    {
        // When both gestures block each other, priorities 2 and 5 let the pinch win and 0 and 1
        // the twist. With no blocking, both run whatever the priority is.
        int32_t priority;
        bool pinchBlocksTwist;
        bool twistBlocksPinch;
        bool pinching;
        bool twisting;
    } cases[] = {
        {2, true, false, true, false}, {2, true, true, true, false}, {0, true, true, false, true},
        {0, false, false, true, true}, {5, true, true, true, false}, {1, true, true, false, true},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "priority " << c.priority << " pinch blocks " << c.pinchBlocksTwist << " twist blocks "
                                        << c.twistBlocksPinch);
        Ref<SuperTouchZone> zone = AddZone();
        zone->gesturePriority = c.priority;
        zone->pinchBlocksTwist = c.pinchBlocksTwist;
        zone->twistBlocksPinch = c.twistBlocksPinch;
        PlaceTwo(id, true, 200.0f, 150.0f, 200.0f, 0.0f);
        Frames(2);
        // One move that both spreads and turns, then more of both.
        bool pinched = false, twisted = false;
        // The first step already adds 15 pixels and 5 degrees, past both start limits of 4 pixels
        // and 2 degrees. Both gestures are thus ready in the same frame, and only the priority can
        // separate them.
        for (int step = 1; step <= 4; ++step)
        {
            const float k = static_cast<float>(step);
            PlaceTwo(id, false, 200.0f, 150.0f, 200.0f + 15.0f * k, 5.0f * k);
            Frames(1);
            // The results add up over all frames, so a losing gesture that shows for even one
            // frame fails the case.
            pinched = pinched || zone->IsPinching();
            twisted = twisted || zone->IsTwisting();
        }
        EXPECT_EQ(pinched, c.pinching);
        EXPECT_EQ(twisted, c.twisting);
        EndCase(id, zone);
    }
}

TEST_F(PinchScene, StartBlockAndCancelRulesLinkTheTwoFingerSwipeToPinchAndTwist)
{
    // Slide: both fingers sideways (a swipe only); spread: apart along their line (a pinch only); both:
    // one finger sideways (a swipe and a pinch).
    enum class Motion
    {
        Slide,
        Spread,
        Both,
    };
    struct Case
    {
        const char* name;
        // Each case switches its rules on for a fresh zone, so the first three rows, which set
        // nothing, show the behaviour without any of them.
        std::function<void(SuperTouchZone&)> set;
        Motion motion;
        bool pinching;
        // In the last row two rules form a chain: the swipe starts the twist, and the twist in
        // turn starts the pinch, although neither the distance nor the angle changes.
        bool twisting;
        bool swiping;
    } cases[] = {
        {"slide", [](SuperTouchZone&) {}, Motion::Slide, false, false, true},
        {"spread", [](SuperTouchZone&) {}, Motion::Spread, true, false, false},
        {"both", [](SuperTouchZone&) {}, Motion::Both, true, false, true},
        {"swipe starts pinch", [](SuperTouchZone& z) { z.swipeStartsPinch = true; }, Motion::Slide, true, false, true},
        {"swipe starts twist", [](SuperTouchZone& z) { z.swipeStartsTwist = true; }, Motion::Slide, false, true, true},
        {"swipe blocks pinch", [](SuperTouchZone& z) { z.swipeBlocksPinch = true; }, Motion::Both, false, false, true},
        {"pinch cancels swipe", [](SuperTouchZone& z) { z.pinchCancelsSwipe = true; }, Motion::Both, true, false, false},
        {"pinch starts twist", [](SuperTouchZone& z) { z.pinchStartsTwist = true; }, Motion::Spread, true, true, false},
        {"pinch starts swipe", [](SuperTouchZone& z) { z.pinchStartsSwipe = true; }, Motion::Spread, true, false, true},
        {"twist starts pinch", [](SuperTouchZone& z) { z.swipeStartsTwist = z.twistStartsPinch = true; }, Motion::Slide, true, true, true},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<SuperTouchZone> zone = AddZone();
        c.set(*zone);
        PlaceTwo(id, true, 200.0f, 150.0f, 200.0f, 0.0f);
        Frames(2);
        bool pinched = false, twisted = false, swiped = false;
        for (int step = 1; step <= 4; ++step)
        {
            const float s = 10.0f * static_cast<float>(step);
            // At the first step, sliding puts the fingers at 110 and 310, still 200 apart.
            // Spreading puts them at 90 and 310, 220 apart about an unmoved middle. The mixed
            // motion gives 100 and 320: also 220 apart, but with the middle 10 further right, as
            // in the slide.
            Move(id, c.motion == Motion::Slide ? 100.0f + s : c.motion == Motion::Spread ? 100.0f - s : 100.0f, 150.0f);
            Move(id + 1, c.motion == Motion::Both ? 300.0f + 2.0f * s : 300.0f + s, 150.0f);
            Frames(1);
            pinched = pinched || zone->IsPinching();
            twisted = twisted || zone->IsTwisting();
            swiped = swiped || zone->IsSwiping(2);
        }
        EXPECT_EQ(pinched, c.pinching);
        EXPECT_EQ(twisted, c.twisting);
        EXPECT_EQ(swiped, c.swiping);
        EndCase(id, zone);
    }
}

// ---------------------------------------------------------------------------------------------------
// Hand-over and outputs

TEST_F(ZoneScene, APressHandsTheGestureOverToTheTargetWhichFollowsUntilTheFingerLifts)
{
    Ref<SuperTouchZone> zone = AddZone(0.0f);
    // The pad covers only 340 to 360 by 40 to 60. No finger in this test goes there, so it can be
    // pressed only through the hand-over.
    Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad", 350, 50, 20, 20, 5.0f);
    pad->SetTouchSmoothing(0.0f);
    // A reference into the zone's own one-finger config, so the changes made through it apply to
    // the running zone.
    SuperTouchZone::ZoneFingerCountConfig& config = *(*zone->fingerCountConfigs)[0];
    config.pressTarget = pad;
    Down(0, 100.0f, 150.0f);
    Frames(2);
    EXPECT_FALSE(pad->IsPressed()) << "the hand-over is off until the config is enabled";
    Up(0, 100.0f, 150.0f);
    Frames(2);

    // The target was already set during the first press, so this switch is the only difference
    // between the two attempts.
    config.enabled = true;
    Down(1, 100.0f, 150.0f);
    Frames(2);
    ASSERT_TRUE(pad->IsPressed());
    EXPECT_TRUE(zone->IsPressed(1));
    Move(1, 110.0f, 150.0f);
    Frames(2);
    // The touch is dereferenced in the next line, so the test has to stop here if the pad lost it.
    ASSERT_TRUE(pad->GetActiveTouch());
    EXPECT_TRUE(VecNear(pad->GetActiveTouch()->GetPosition(), 110.0f, 150.0f)) << "the handed-over touch follows the finger";
    Up(1, 110.0f, 150.0f);
    Frames(3);
    EXPECT_FALSE(pad->IsPressed());

    // A hidden target is skipped.
    pad->Hide(true);
    // The config is still enabled and the target still set, so the pad stays unpressed only
    // because it is hidden.
    Down(2, 100.0f, 150.0f);
    Frames(2);
    EXPECT_FALSE(pad->IsPressed());
    Up(2, 100.0f, 150.0f);
    Frames(2);
}

TEST_F(ZoneScene, ALongPressInADirectionHandsOverToThatDirectionsTarget)
{
    Ref<SuperTouchZone> zone = AddZone(0.0f);
    Ref<TouchTrackPad> up = Add<TouchTrackPad>("Up", 350, 50, 20, 20, 5.0f);
    Ref<TouchTrackPad> left = Add<TouchTrackPad>("Left", 50, 50, 20, 20, 5.0f);
    SuperTouchZone::ZoneFingerCountConfig& config = *(*zone->fingerCountConfigs)[0];
    config.enabled = true;
    // Long presses need to be switched on in the config before the zone can report one.
    config.gestureConfig->longPressEnabled = true;
    config.longPressUpTarget = up;
    config.longPressLeftTarget = left;
    Down(0, 200.0f, 150.0f);
    // 11 frames are about 0.69 s at one spot, long enough for the long press to be recognised
    // without a direction.
    Frames(11);
    ASSERT_TRUE(zone->IsLongPressed(1));
    EXPECT_FALSE(up->IsPressed() || left->IsPressed()) << "no direction yet";
    // The finger leaves its start by 60 pixels to the left during the long press, and only then is
    // there a direction to choose a target by.
    Move(0, 140.0f, 150.0f);
    Frames(2);
    EXPECT_TRUE(left->IsPressed());
    EXPECT_FALSE(up->IsPressed());
    Up(0, 140.0f, 150.0f);
    Frames(3);
    EXPECT_FALSE(left->IsPressed());
}

TEST_F(ZoneScene, EmulatedTouchesFollowTheFingersAndEndWhenTheyLift)
{
    Ref<SuperTouchZone> zone = AddZone();
    // No key or axis is bound, because this binding sends whole touches to the rig, where they
    // show in its touch count.
    zone->touchEmulationBinding->enabled = true;
    EXPECT_TRUE(zone->EmulatesTouches());
    Down(0, 100.0f, 100.0f);
    Down(1, 300.0f, 200.0f);
    Frames(2);
    EXPECT_EQ(rig->get_touchCount(), 2);
    // Finger 1 stays down, so the count must fall by exactly one and its touch must outlive the
    // other.
    Up(0, 100.0f, 100.0f);
    Frames(2);
    EXPECT_EQ(rig->get_touchCount(), 1) << "a lifted finger's touch ends";
    Up(1, 300.0f, 200.0f);
    Frames(2);
    EXPECT_EQ(rig->get_touchCount(), 0);
}

TEST_F(ZoneScene, BindingQueriesCoverTheUsedFingerCountsAndThePinchAndTwistBindings)
{
    Ref<SuperTouchZone> zone = AddZone();
    // Entry 2 is the three-finger config, chosen because lowering the limit to two puts it out of
    // use below.
    BindKey((*zone->fingerCountConfigs)[2]->binding->touchPress, kKeyA);
    BindKey(zone->twistLeftBinding, kKeyB);
    EXPECT_TRUE(zone->UsesKey(kKeyA, rig.Get()));
    EXPECT_TRUE(zone->UsesKey(kKeyB, rig.Get()));
    EXPECT_FALSE(zone->UsesKey(kKeyC, rig.Get()));
    zone->maxFingers = 2;
    // The binding itself has not changed; the query looks only at configs up to the finger limit.
    EXPECT_FALSE(zone->UsesKey(kKeyA, rig.Get())) << "the three-finger config is not in use";

    Ref<Ruskel2::Internal::BindingSummaryList> all =
        scripting::MakeRef<Ruskel2::Internal::BindingSummaryList>(static_cast<Ruskel2::Internal::BindingKind>(0x7f), true, 0x3f, nullptr);
    zone->CollectBindingSummaries(*all, "Zone", nullptr);
    // The zone's own entries, then the scroll bindings' parts under their labels.
    std::vector<std::string> labels;
    bool pinchScroll = false, twistScroll = false;
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        const Ruskel2::Internal::BindingDescription& entry = (*all)[i];
        // Entries with exactly this parent are the zone's direct ones. Deeper parts carry a longer
        // path and are looked for separately below.
        if (entry.parentPath == "Zone")
            labels.push_back(entry.label);
        pinchScroll = pinchScroll || entry.parentPath.find("Pinch Scroll") != std::string::npos;
        twistScroll = twistScroll || entry.parentPath.find("Twist Scroll") != std::string::npos;
    }
    const std::vector<std::string> expected = {"1 Finger",   "2 Fingers",   "3 Fingers",  "Touch Emulation", "Twist Axis", "Twist Delta",
                                               "Twist Left", "Twist Right", "Pinch Axis", "Pinch Delta",     "Pinch In",   "Spread"};
    // The comparison covers both content and order. The limit is two at this point, yet the list
    // still names the three-finger entry, so listing does not depend on the limit as the key query
    // does.
    EXPECT_EQ(labels, expected);
    EXPECT_TRUE(pinchScroll);
    EXPECT_TRUE(twistScroll);
}

TEST_F(ZoneScene, TheFingerLimitCarriesItsEditorHint)
{
    // The field is found by its name in the class's script data, so it must be registered there
    // under exactly this spelling.
    const scripting::ScriptField* field = scripting::ClassOf<SuperTouchZone>()->GetField("maxFingers");
    ASSERT_NE(field, nullptr);
    const auto* hint = field->GetAttribute<QuarnEngine::FieldHintAttribute>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_Hint, "How many fingers can be used on this zone at the same time?");
}

TEST_F(ZoneScene, ACopiedZoneKeepsItsThresholds)
{
    // The thresholds are configuration stored with the zone: a copy (made through the stored form)
    // gets its own record with the same values, the pixel cache left to its density.
    Ref<SuperTouchZone> zone = AddZone();
    zone->thresholds->tapMaxDistanceCm = 0.3f;
    zone->thresholds->longTapMinDuration = 0.8f;
    zone->thresholds->pinchStartThresholdCm = 0.7f;
    zone->thresholds->twistAnalogRangeDeg = 60.0f;
    // 254 dots per inch are 100 pixels a centimetre, which makes the conversions at the end easy
    // to follow.
    zone->thresholds->SetDpi(254.0f);
    Ref<SuperTouchZone> copy = QuarnEngine::Object::Instantiate(zone);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->thresholds);
    // Had the two zones shared one record, a change to the copy would also alter the original.
    EXPECT_NE(copy->thresholds.Get(), zone->thresholds.Get());
    EXPECT_FLOAT_EQ(copy->thresholds->tapMaxDistanceCm, 0.3f);
    EXPECT_FLOAT_EQ(copy->thresholds->longTapMinDuration, 0.8f);
    EXPECT_FLOAT_EQ(copy->thresholds->pinchStartThresholdCm, 0.7f);
    EXPECT_FLOAT_EQ(copy->thresholds->twistAnalogRangeDeg, 60.0f);
    // The density has to be set on the copy before its pixel values are read. Then 0.3 cm becomes
    // 30 pixels and 0.7 cm becomes 70.
    copy->thresholds->SetDpi(254.0f);
    EXPECT_NEAR(copy->thresholds->GetTapMaxDistancePx(), 30.0f, 1e-3f) << "the copy converts at the same density";
    EXPECT_NEAR(copy->thresholds->GetPinchStartThresholdPx(), 70.0f, 1e-3f);
}

TEST_F(ZoneScene, DamagedStoredDataIsMadeWholeWithOneError)
{
    Ref<SuperTouchZone> zone = AddZone();
    // The expectation is registered first, because the error is logged during ForceInit.
    harness.Log().ExpectError("SuperTouchZone on 'Zone': damaged data: fingerCountConfigs does not hold 3 entries");
    zone->fingerCountConfigs = scripting::Array<Ref<SuperTouchZone::ZoneFingerCountConfig>>::New(1);
    zone->fingerGroups = nullptr;
    zone->spreadBinding = nullptr;
    zone->ForceInit();
    ASSERT_EQ(zone->fingerCountConfigs->Length(), 3);
    EXPECT_TRUE(zone->spreadBinding);
    // Two fingers exercise a group and a config that did not exist before the repair.
    Down(0, 150.0f, 150.0f);
    Down(1, 250.0f, 150.0f);
    Frames(2);
    EXPECT_TRUE(zone->IsPressed(2)) << "the repaired zone works";

    // Parts a script takes away while the zone runs are put back at the next use, with an error.
    harness.Log().ExpectError("SuperTouchZone on 'Zone': damaged data: fingerCountConfigs entry 1 is missing; twistLeftBinding is missing");
    (*zone->fingerCountConfigs)[1] = nullptr;
    zone->twistLeftBinding = nullptr;
    // The query is the next use that triggers the repair. Its answer is false because the zone has
    // no binding for this key.
    EXPECT_FALSE(zone->UsesKey(kKeyA, rig.Get()));
    EXPECT_TRUE(zone->twistLeftBinding);
    Frames(1);
    // Both fingers have stayed down throughout, so replacing the two-finger config in the middle
    // of a gesture must not end the press.
    EXPECT_TRUE(zone->IsPressed(2));
}
} // namespace
