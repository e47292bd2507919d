// The gesture proxy and the gesture info actions on the headless player: the kit's hub raises gestures
// (directly, or from scripted touches through its detectors), the proxy keeps their data and broadcasts
// their events to every machine, and the info actions copy the data into variables.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Fingrel/DragDetector.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Scripts/StateMachine/Actions/Gestures/GestureInfoActions.h"
#include "Scripts/StateMachine/Actions/Gestures/PlovanGestureProxy.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace actiontest
{
namespace
{
using namespace Quarn::StateMachine::Actions;
using Fingrel::GestureEvents;
using QuarnEngine::Vector2;
using scripting::MakeRef;

// The index goes straight into the name table with no range check, so a "no event" marker such as
// -1 must be filtered out by the caller. Expected strings and machine transitions both take their
// names from here.
const char* EventName(int event) { return FsmStoredNames::kGestureProxyEvents[event]; }

// Shared setup: one hub that raises gestures and one listener machine that writes each event to
// the journal. A test normally creates a proxy, raises gestures through the static Raise calls and
// compares Heard() with names built by Of().
class GestureActions : public ActionSceneTest
{
protected:
    void SetUp() override
    {
        ActionSceneTest::SetUp();
        ClearStorage();
        hub = QuarnEngine::GameObject::New("Hub")->AddComponent<GestureEvents>();
        // With scaling off, the distances of the scripted touches do not depend on the DPI of the
        // machine that runs the tests.
        hub->useDpiScaling = false;
        // A machine that notes every event it hears.
        StartMachine("Listener", MakeMachine("Listener", {{"Listen", {MakeRef<RecorderAction>("heard", &journal)}, {}}}));
        // Starting the listener may already have written to the journal; clearing it here means
        // the first Heard() holds only what the test itself caused.
        journal.clear();
    }
    void TearDown() override
    {
        // The proxy's records are static and would keep gesture objects referenced beyond this
        // test, so they go before the base class tears the scene down.
        ClearStorage();
        // The instance pointer is static too and would otherwise still name this test's hub when
        // the next fixture is set up.
        GestureEvents::instance = nullptr;
        hub = nullptr;
        ActionSceneTest::TearDown();
    }
    // Static storage survives from one test to the next. Clearing it gives each test a zero
    // position, a zero magnitude and null records, which the info action test relies on for its
    // first reads.
    static void ClearStorage()
    {
        PlovanGestureProxy::LastPosition = Vector2();
        PlovanGestureProxy::LastMagnitude = 0.0f;
        PlovanGestureProxy::LastDragInfo = nullptr;
        PlovanGestureProxy::LastChargeInfo = nullptr;
        PlovanGestureProxy::LastSwipeInfo = nullptr;
        PlovanGestureProxy::LastPinchInfo = nullptr;
        PlovanGestureProxy::LastRotateInfo = nullptr;
        PlovanGestureProxy::LastTapInfo = nullptr;
    }
    // A proxy whose start puts the flags in force on the next frame.
    Ref<PlovanGestureProxy> Proxy(const std::function<void(PlovanGestureProxy&)>& flags)
    {
        // The flags have to be set between adding the component and stepping the frame, because
        // the start that runs in that frame turns them into subscriptions. A test that wants to
        // change a subscription later goes through the set_Listen properties.
        Ref<PlovanGestureProxy> proxy = QuarnEngine::GameObject::New("Proxy")->AddComponent<PlovanGestureProxy>();
        proxy->debugLog = false;
        flags(*proxy);
        harness.StepFrame();
        return proxy;
    }
    // The events the listener heard since the last call.
    std::vector<std::string> Heard()
    {
        // Returns the entries in the order they were written, so comparing whole vectors also
        // checks the order of the broadcasts and that nothing extra arrived.
        std::vector<std::string> heard;
        for (const std::string& entry : journal)
            if (entry.rfind("heard:", 0) == 0)
                heard.push_back(entry);
        // Clears the entries that were filtered out as well, so each call covers only the time
        // since the previous one.
        journal.clear();
        return heard;
    }
    // The prefix must match the one Heard() filters on, which comes from the recorder's label in
    // SetUp.
    static std::string Of(int event) { return std::string("heard:") + EventName(event); }
    // The swipe runs from (1, 2) to (30, 40), so its movement is (29, 38). Tests that expect a
    // position of (30, 40) are reading the end point.
    static Ref<Fingrel::SwipeInfo> SwipeAt(float angle)
    {
        Ref<Fingrel::SwipeInfo> swipe = MakeRef<Fingrel::SwipeInfo>(0, false, Vector2(1.0f, 2.0f), Vector2(30.0f, 40.0f), Vector2(29.0f, 38.0f), 0.0f);
        // Set by hand and independent of the points: (29, 38) itself points at about 52.6 degrees,
        // yet a test can ask for 45 or 355.
        swipe->angle = angle;
        return swipe;
    }

    Ref<GestureEvents> hub;
};

// Each forwarded gesture stores its data first and then reaches every machine as its event; a kind whose
// flag stays off is neither stored nor broadcast.
TEST_F(GestureActions, TheProxyStoresAndBroadcastsTheGesturesItListensTo)
{
    // Long taps, multi-finger taps and multi-finger drags stay off here; the last part of the test
    // depends on that.
    Proxy([](PlovanGestureProxy& p) {
        p.listenTap = true;
        p.listenSwipe = true;
        p.listenPinch = true;
        p.listenRotate = true;
        p.listenDrag = true;
        p.listenCharge = true;
        p.listenTouchDown = true;
    });
    // Kept in a variable because the check below compares pointers: the proxy has to store the
    // very record that was raised, not a copy.
    const Ref<Fingrel::Tap> tap = MakeRef<Fingrel::Tap>(1, 3, Vector2(10.0f, 20.0f));
    GestureEvents::RaiseTap(tap);
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureSingleTap)}));
    EXPECT_EQ(PlovanGestureProxy::LastTapInfo.Get(), tap.Get());
    EXPECT_EQ(PlovanGestureProxy::LastPosition, Vector2(10.0f, 20.0f));

    // A drag stores the length of its last move, not its distance from the start.
    const Ref<Fingrel::DragInfo> drag = MakeRef<Fingrel::DragInfo>(1, Vector2(50.0f, 60.0f), Vector2(3.0f, 4.0f));
    GestureEvents::RaiseDragMoved(drag);
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureDragMoved)}));
    // The last move is (3, 4), whose length is 5.
    EXPECT_FLOAT_EQ(PlovanGestureProxy::LastMagnitude, 5.0f);
    EXPECT_EQ(PlovanGestureProxy::LastPosition, Vector2(50.0f, 60.0f));

    // A pinch changes the magnitude but not the position; a swipe the position but not the magnitude.
    GestureEvents::RaisePinch(MakeRef<Fingrel::PinchInfo>(7.0f, Vector2(1.0f, 1.0f), Vector2(2.0f, 2.0f)));
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGesturePinch)}));
    EXPECT_FLOAT_EQ(PlovanGestureProxy::LastMagnitude, 7.0f);
    // Still the drag's position; the pinch's own points (1, 1) and (2, 2) must not show up here.
    EXPECT_EQ(PlovanGestureProxy::LastPosition, Vector2(50.0f, 60.0f));
    GestureEvents::RaiseSwiped(SwipeAt(45.0f));
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureSwipe)}));
    EXPECT_FLOAT_EQ(PlovanGestureProxy::LastMagnitude, 7.0f);
    EXPECT_EQ(PlovanGestureProxy::LastPosition, Vector2(30.0f, 40.0f));

    const Ref<Fingrel::ChargedInfo> charge = MakeRef<Fingrel::ChargedInfo>(Vector2(5.0f, 5.0f), 0.25f);
    // Both charge events are raised before the journal is read, so the comparison also fixes their
    // order.
    GestureEvents::RaiseChargeBegan(charge);
    GestureEvents::RaiseChargeEnded(charge);
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureChargeBegan), Of(FsmStoredNames::kGestureChargeEnded)}));
    EXPECT_FLOAT_EQ(PlovanGestureProxy::LastMagnitude, 0.25f);
    QuarnEngine::Touch touch;
    touch.m_Position = Vector2(8.0f, 9.0f);
    GestureEvents::RaiseTouchDown(touch);
    // Held touches have their own flag, which is off, so only the touch-down event is expected.
    GestureEvents::RaiseTouchHeld(touch);
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureTouchDown)}));

    // Not listened to: no multi-finger taps, long taps or multi-finger drags.
    GestureEvents::RaiseLongTap(tap);
    GestureEvents::RaiseTap(MakeRef<Fingrel::Tap>(1, 2, Fingrel::PositionArray::New(1), Fingrel::FingerIdArray::New(1)));
    // A drag with two fingers: listenDrag is on, but it covers one-finger drags only.
    GestureEvents::RaiseDragBegan(MakeRef<Fingrel::DragInfo>(2, Vector2(), Vector2()));
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    // The long tap carried this same record, so this check speaks for the multi-finger tap, which
    // brought a different one.
    EXPECT_EQ(PlovanGestureProxy::LastTapInfo.Get(), tap.Get());
}

// The direction bands are strict and tried in the order right, up, left, down.
TEST_F(GestureActions, SwipesSendOneDirectionEventByTheirAngle)
{
    struct Case
    {
        int tolerance;
        float angle;
        // -1 means that only the general swipe event is expected.
        int direction;
    };
    // With tolerance 10, an angle of 10.0 misses the right band and 9.9 is inside; 355 counts as
    // right because it lies above 350, and 261 as down because it lies above 260. With tolerance
    // 50 the bands overlap: 45 fits right and up, and 135 fits up and left, so the earlier one in
    // the order wins.
    const Case cases[] = {
        {10, 10.0f, -1}, {10, 9.9f, FsmStoredNames::kGestureSwipeRight}, {10, 355.0f, FsmStoredNames::kGestureSwipeRight},
        {10, 95.0f, FsmStoredNames::kGestureSwipeUp}, {10, 185.0f, FsmStoredNames::kGestureSwipeLeft},
        {10, 261.0f, FsmStoredNames::kGestureSwipeDown}, {10, 45.0f, -1}, {50, 45.0f, FsmStoredNames::kGestureSwipeRight},
        {50, 135.0f, FsmStoredNames::kGestureSwipeUp},
    };
    const Ref<PlovanGestureProxy> proxy = Proxy([](PlovanGestureProxy& p) { p.listenSwipe = true; });
    for (const Case& c : cases)
    {
        // The tolerance is read when a swipe arrives, so one running proxy can serve all the
        // cases.
        proxy->swipeAngleTolerance = c.tolerance;
        GestureEvents::RaiseSwiped(SwipeAt(c.angle));
        // The general swipe event comes first and the direction event, if there is one, follows
        // it.
        std::vector<std::string> expected = {Of(FsmStoredNames::kGestureSwipe)};
        if (c.direction >= 0)
            expected.push_back(Of(c.direction));
        EXPECT_EQ(Heard(), expected) << c.tolerance << " " << c.angle;
    }
}

// One and two taps have events of their own; any other count in the table, 0 included, falls
// through to the multi-tap event. The number of fingers selects the family of events.
TEST_F(GestureActions, TapsSendTheirEventByTheTapCount)
{
    struct Case
    {
        int32_t count;
        int single, multiFinger;
    };
    const Case cases[] = {
        {1, FsmStoredNames::kGestureSingleTap, FsmStoredNames::kGestureMultiFingerSingleTap},
        {2, FsmStoredNames::kGestureDoubleTap, FsmStoredNames::kGestureMultiFingerDoubleTap},
        {3, FsmStoredNames::kGestureMultiTap, FsmStoredNames::kGestureMultiFingerMultiTap},
        {0, FsmStoredNames::kGestureMultiTap, FsmStoredNames::kGestureMultiFingerMultiTap},
    };
    Proxy([](PlovanGestureProxy& p) {
        p.listenTap = true;
        p.listenMultiFingerTap = true;
        p.listenMultiFingerLongTap = true;
    });
    for (const Case& c : cases)
    {
        GestureEvents::RaiseTap(MakeRef<Fingrel::Tap>(c.count, Vector2()));
        // This constructor takes the finger count and arrays, which makes it a three-finger tap;
        // the one above takes a single position and counts as one finger.
        GestureEvents::RaiseTap(MakeRef<Fingrel::Tap>(c.count, 3, Fingrel::PositionArray::New(1), Fingrel::FingerIdArray::New(1)));
        EXPECT_EQ(Heard(), (std::vector<std::string>{Of(c.single), Of(c.multiFinger)})) << c.count;
    }
    GestureEvents::RaiseLongTap(MakeRef<Fingrel::Tap>(1, 2, Fingrel::PositionArray::New(1), Fingrel::FingerIdArray::New(1)));
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureMultiFingerLongTap)}));
}

// Setting a listen property to true subscribes again, whatever was in force; false takes one
// subscription out. A destroyed proxy takes all of its subscriptions out.
TEST_F(GestureActions, ListenPropertiesSubscribeEveryTimeTheyAreSet)
{
    const Ref<PlovanGestureProxy> proxy = Proxy([](PlovanGestureProxy&) {});
    const auto pinch = [] { GestureEvents::RaisePinch(MakeRef<Fingrel::PinchInfo>(1.0f, Vector2(), Vector2())); };
    pinch();
    EXPECT_EQ(Heard().size(), 0u);
    proxy->set_ListenPinch(true);
    // The second call adds a second subscription, so a single pinch is then heard twice.
    proxy->set_ListenPinch(true);
    EXPECT_TRUE(proxy->get_ListenPinch());
    pinch();
    EXPECT_EQ(Heard().size(), 2u);
    proxy->set_ListenPinch(false);
    // The property already reads false although one of the two subscriptions is still in force, as
    // the next pinch shows.
    EXPECT_FALSE(proxy->get_ListenPinch());
    pinch();
    EXPECT_EQ(Heard().size(), 1u);
    // Brings the number of subscriptions back to two, so destroying the proxy has to remove more
    // than one.
    proxy->set_ListenPinch(true);
    QuarnEngine::Object::DestroyImmediate(proxy->get_gameObject());
    pinch();
    EXPECT_EQ(Heard().size(), 0u);
}

// The drag property logs its new value even with the debug log off, and subscribes only while playing.
TEST_F(GestureActions, TheDragPropertySubscribesOnlyWhilePlaying)
{
    const Ref<PlovanGestureProxy> proxy = Proxy([](PlovanGestureProxy&) {});
    // Counted beforehand so that the check measures only the line added by the setter.
    const size_t before = harness.Log().CountContaining("listen to drags");
    // Play mode is off just for the setter call; the flag is stored but no subscription is made.
    harness.SetIsPlaying(false);
    proxy->set_ListenDrag(true);
    harness.SetIsPlaying(true);
    EXPECT_TRUE(proxy->get_ListenDrag());
    EXPECT_EQ(harness.Log().CountContaining("listen to drags"), before + 1);
    GestureEvents::RaiseDragBegan(MakeRef<Fingrel::DragInfo>(1, Vector2(), Vector2()));
    EXPECT_EQ(Heard().size(), 0u);
    proxy->set_ListenDrag(true);
    GestureEvents::RaiseDragBegan(MakeRef<Fingrel::DragInfo>(1, Vector2(), Vector2()));
    // Exactly one event: had the first call subscribed as well, the drag would be heard twice.
    EXPECT_EQ(Heard(), (std::vector<std::string>{Of(FsmStoredNames::kGestureDragBegan)}));
}

// Before any gesture only the magnitude and the position are written (0 and (0, 0)); afterwards each
// action copies the latest record of its kind, again on every entry.
TEST_F(GestureActions, InfoActionsCopyTheLatestGestureOfTheirKind)
{
    Ref<GestureGetLastTapInfo> tapInfo = MakeRef<GestureGetLastTapInfo>();
    tapInfo->RestoreDefaults();
    // The -1 values here and below mark variables as untouched, which tells "not written" apart
    // from "written as 0".
    tapInfo->count = FsmInteger::FromInt(-1);
    tapInfo->position = FsmVector2::FromVector2(-1.0f, -1.0f);
    tapInfo->fingerCount = FsmInteger::FromInt(-1);
    // An output left as None, so the action also runs with a variable that has nowhere to store
    // its value.
    tapInfo->index = NoneVariable<FsmInteger>();
    Ref<GestureGetLastMagnitude> magnitude = MakeRef<GestureGetLastMagnitude>();
    magnitude->RestoreDefaults();
    magnitude->magnitude = FsmFloat::FromFloat(-1.0f);
    Ref<GestureGetLastPosition> position = MakeRef<GestureGetLastPosition>();
    position->RestoreDefaults();
    position->position = FsmVector2::FromVector2(-1.0f, -1.0f);
    Ref<GestureGetLastSwipeInfo> swipeInfo = MakeRef<GestureGetLastSwipeInfo>();
    swipeInfo->RestoreDefaults();
    swipeInfo->angle = FsmFloat::FromFloat(-1.0f);
    swipeInfo->endPosition = FsmVector2::FromVector2(-1.0f, -1.0f);
    // The two states lead to each other, so AGAIN followed by BACK leaves Read and enters it a
    // second time.
    Ref<FsmInstance> machine = MakeMachine("Reader", {{"Read", {tapInfo, magnitude, position, swipeInfo}, {{"AGAIN", "Idle"}}},
                                                      {"Idle", {}, {{"BACK", "Read"}}}});
    Ref<PlovanFSM> reader = StartMachine("Reader", machine);
    // No tap or swipe record exists yet, so those actions leave their variables at -1, while
    // magnitude and position copy the cleared storage.
    EXPECT_EQ(tapInfo->count->ReadValue(), -1);
    EXPECT_FLOAT_EQ(magnitude->magnitude->ReadValue(), 0.0f);
    EXPECT_EQ(position->position->ReadValue(), Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(swipeInfo->angle->ReadValue(), -1.0f);

    const Ref<PlovanGestureProxy> proxy = Proxy([](PlovanGestureProxy& p) {
        p.listenTap = true;
        p.listenSwipe = true;
        p.listenRotate = true;
    });
    GestureEvents::RaiseTap(MakeRef<Fingrel::Tap>(2, 4, true, Vector2(11.0f, 12.0f)));
    GestureEvents::RaiseSwiped(SwipeAt(123.0f));
    // Raised last, so its -15 becomes the shared magnitude with its sign kept. It does not touch
    // the position, which stays at the swipe's end point.
    GestureEvents::RaiseRotate(MakeRef<Fingrel::RotateInfo>(-15.0f, Vector2(), Vector2()));
    // Nothing is copied until the state is entered again.
    EXPECT_EQ(tapInfo->count->ReadValue(), -1);
    reader->SendEventByName("AGAIN");
    reader->SendEventByName("BACK");
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Read");
    EXPECT_EQ(tapInfo->count->ReadValue(), 2);
    // Comes from the tap's own record, whereas the shared position has since been overwritten by
    // the swipe with (30, 40).
    EXPECT_EQ(tapInfo->position->ReadValue(), Vector2(11.0f, 12.0f));
    EXPECT_EQ(tapInfo->fingerCount->ReadValue(), 1);
    EXPECT_FLOAT_EQ(magnitude->magnitude->ReadValue(), -15.0f);
    EXPECT_EQ(position->position->ReadValue(), Vector2(30.0f, 40.0f));
    EXPECT_FLOAT_EQ(swipeInfo->angle->ReadValue(), 123.0f);
    EXPECT_EQ(swipeInfo->endPosition->ReadValue(), Vector2(30.0f, 40.0f));
    // Copying the values does not mark the action as finished.
    EXPECT_FALSE(tapInfo->GetFinished());
}

// Scripted touches through the kit's drag detector: the proxy's drag-began event leads a machine into a
// state whose action reads the drag.
TEST_F(GestureActions, ADraggedFingerDrivesAMachineThroughTheProxy)
{
    QuarnEngine::GameObject::New("Drag")->AddComponent<Fingrel::DragDetector>();
    // Proxy() also steps a frame, so the new components get one frame before the first touch.
    Proxy([](PlovanGestureProxy& p) { p.listenDrag = true; });
    Ref<GestureGetLastDragInfo> dragInfo = MakeRef<GestureGetLastDragInfo>();
    dragInfo->RestoreDefaults();
    dragInfo->position = MakeRef<FsmVector2>();
    dragInfo->direction = MakeRef<FsmVector2>();
    dragInfo->fingerCount = MakeRef<FsmInteger>();
    // Starts as true so that the false read at the end proves the action wrote it.
    dragInfo->isMouse = FsmBool::FromBool(true);
    // The transition is keyed by the name the proxy broadcasts. Since the proxy stores the drag
    // before broadcasting, the action run on entering Dragging already finds it.
    Ref<FsmInstance> machine = MakeMachine("Steer", {{"Wait", {}, {{EventName(FsmStoredNames::kGestureDragBegan), "Dragging"}}},
                                                     {"Dragging", {dragInfo}, {}}});
    StartMachine("Steer", machine);
    harness.TouchDown(1, 100.0f, 100.0f);
    harness.StepFrame();
    // Press and move fall in separate frames; the drag begins with the move.
    harness.TouchMove(1, 160.0f, 80.0f);
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Dragging");
    EXPECT_EQ(dragInfo->position->ReadValue(), Vector2(160.0f, 80.0f));
    // The move from (100, 100) to (160, 80) gives (60, -20).
    EXPECT_EQ(dragInfo->direction->ReadValue(), Vector2(60.0f, -20.0f));
    EXPECT_EQ(dragInfo->fingerCount->ReadValue(), 1);
    EXPECT_FALSE(dragInfo->isMouse->ReadValue());
    // Lifts the finger and lets the detector see it, so no touch is still down when the scene is
    // torn down.
    harness.TouchUp(1, 160.0f, 80.0f);
    harness.StepFrames(2);
}
} // namespace
} // namespace actiontest

namespace actiontest
{
namespace
{
// Where the editing tools list the gesture info actions.
TEST(GestureActionClasses, InfoActionsAreListedUnderTheKitsCategory)
{
    const char* names[] = {"GestureGetLastChargeInfo", "GestureGetLastDragInfo", "GestureGetLastMagnitude", "GestureGetLastPinchInfo",
                           "GestureGetLastPosition",   "GestureGetLastRotateInfo", "GestureGetLastSwipeInfo", "GestureGetLastTapInfo"};
    for (const char* name : names)
    {
        // Looks the class up by its full name, the library's namespace plus the class name, so an
        // action that was never registered shows up as null.
        const scripting::ScriptClass* found =
            scripting::ScriptRegistry::Get().FindClass(std::string(FsmStoredNames::kAddOnActionsLibrary.nameSpace) + "." + name);
        // ASSERT rather than EXPECT, because the pointer is dereferenced next; the same holds for
        // the category below.
        ASSERT_NE(found, nullptr) << name;
        const auto* category = found->GetAttribute<Quarn::StateMachine::FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr) << name;
        EXPECT_EQ(category->GetCategory(), "Fingrel") << name;
    }
}
} // namespace
} // namespace actiontest
