// The gesture records, the handler lists and the hub's routing, filter and settings, on the headless
// player (the records read the real-time clock, the filter waits on the engine's coroutine clock).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/Shell/ShellSettings.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::ChargedInfo;
using Fingrel::DragInfo;
using Fingrel::FingerIdArray;
using Fingrel::GestureEvents;
using Fingrel::PositionArray;
using Fingrel::SwipeInfo;
using Fingrel::Tap;
using QuarnEngine::Vector2;
using scripting::MakeRef;

// Braced values become a script array in the order written, which is the order the records see.
// The explicit cast is there because script arrays are sized by int32_t, not size_t.
Ref<PositionArray> Positions(std::initializer_list<Vector2> values)
{
    Ref<PositionArray> array = PositionArray::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (const Vector2& value : values)
        (*array)[i++] = value;
    return array;
}

Ref<FingerIdArray> Ids(std::initializer_list<int32_t> values)
{
    Ref<FingerIdArray> array = FingerIdArray::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        (*array)[i++] = value;
    return array;
}

// The tap count comes first and the finger count second. The arrays hold one entry whatever the
// finger count, so routing tests can claim 0, 2 or 3 fingers without building matching arrays; the
// tap's position is then always (2, 4).
Ref<Tap> FingersTap(int32_t count, int32_t fingers)
{
    return MakeRef<Tap>(count, fingers, Positions({Vector2(2.0f, 4.0f)}), Ids({0}));
}

using HubTest = GestureSceneTest;

TEST_F(HubTest, TapConstructorsFillWhatTheyAreNotGiven)
{
    struct Case
    {
        Ref<Tap> tap;
        int32_t count, index;
        bool isMouse;
        Vector2 startPos;
    };
    const Vector2 pos(3.0f, 7.0f);
    const Vector2 start(1.0f, 2.0f);
    // Each row uses another constructor overload. What a row leaves out must come back as count 1,
    // index 0, no mouse and a start equal to the position; only the rows that pass `start` expect
    // (1, 2) there.
    const Case cases[] = {
        {MakeRef<Tap>(pos), 1, 0, false, pos},
        {MakeRef<Tap>(2, pos), 2, 0, false, pos},
        {MakeRef<Tap>(3, 4, pos), 3, 4, false, pos},
        {MakeRef<Tap>(3, 4, start, pos), 3, 4, false, start},
        {MakeRef<Tap>(3, 4, true, pos), 3, 4, true, pos},
        {MakeRef<Tap>(3, 4, true, start, pos), 3, 4, true, start},
    };
    for (const Case& c : cases)
    {
        // The trace packs the row into one number: count 3, index 4 with the mouse gives 341. Rows
        // that differ only in their start position share a number, so 340 and 341 each stand for
        // two rows.
        SCOPED_TRACE(c.count * 100 + c.index * 10 + (c.isMouse ? 1 : 0));
        EXPECT_EQ(c.tap->count, c.count);
        EXPECT_EQ(c.tap->index, c.index);
        EXPECT_EQ(c.tap->isMouse, c.isMouse);
        EXPECT_EQ(c.tap->startPos, c.startPos);
        EXPECT_EQ(c.tap->pos, pos);
        // A one-finger record still fills both arrays with its single entry, so a handler can loop
        // over them without asking how many fingers there were.
        EXPECT_EQ(c.tap->fingerCount, 1);
        ASSERT_EQ(c.tap->positions->Length(), 1);
        EXPECT_EQ((*c.tap->positions)[0], pos);
        ASSERT_EQ(c.tap->indexes->Length(), 1);
        EXPECT_EQ((*c.tap->indexes)[0], c.index);
    }
}

TEST_F(HubTest, MultiFingerRecordsTakeTheirArraysAndNeedThem)
{
    const Ref<PositionArray> positions = Positions({Vector2(0.0f, 0.0f), Vector2(2.0f, 0.0f), Vector2(4.0f, 6.0f)});
    // The sizes disagree on purpose: three positions, two ids and a stated count of 5. The tap
    // keeps the stated 5, while its position is the mean of the three entries: x = (0 + 2 + 4) / 3
    // = 2 and y = (0 + 0 + 6) / 3 = 2.
    const Ref<Tap> tap = MakeRef<Tap>(2, 5, positions, Ids({1, 2}));
    EXPECT_EQ(tap->pos, Vector2(2.0f, 2.0f));
    EXPECT_EQ(tap->startPos, Vector2(0.0f, 0.0f));
    EXPECT_EQ(tap->count, 2);
    EXPECT_EQ(tap->fingerCount, 5);
    // The record holds the very array it was given, not a copy, so a later write to that array
    // shows in the record too.
    EXPECT_EQ(tap->positions.Get(), positions.Get());
    EXPECT_FALSE(tap->isMouse);
    EXPECT_EQ(tap->index, 0);

    // This constructor takes no finger count. The expected 2 matches the two ids and not the three
    // positions, so the id array decides it.
    const Ref<ChargedInfo> charge = MakeRef<ChargedInfo>(positions, Ids({7, 8}), Vector2(1.0f, 1.0f), 0.5f);
    EXPECT_EQ(charge->fingerCount, 2);
    EXPECT_EQ(charge->index, 0);
    EXPECT_FALSE(charge->isMouse);

    // A missing array fails while the record is being built, not later in some handler. The two
    // lines leave out a different array each, the positions for the tap and the ids for the
    // charge.
    EXPECT_THROW(MakeRef<Tap>(1, 2, nullptr, Ids({1})), System::NullReferenceException);
    EXPECT_THROW(MakeRef<ChargedInfo>(positions, nullptr, Vector2(), 0.0f), System::NullReferenceException);

    const Ref<ChargedInfo> single = MakeRef<ChargedInfo>(3, true, Vector2(5.0f, 6.0f), 0.25f);
    EXPECT_EQ(single->fingerCount, 1);
    EXPECT_EQ((*single->positions)[0], Vector2(5.0f, 6.0f));
    EXPECT_EQ((*single->indexes)[0], 3);
    // The leading number and flag mean something else here than in the charge above: 2 is the
    // finger count and true marks a flick. That is why index stays 0 and isMouse stays false.
    const Ref<DragInfo> drag = MakeRef<DragInfo>(2, true, Vector2(1.0f, 2.0f), Vector2(3.0f, 4.0f));
    EXPECT_TRUE(drag->isFlick);
    EXPECT_EQ(drag->index, 0);
    EXPECT_FALSE(drag->isMouse);
    EXPECT_EQ(drag->fingerCount, 2);
}

// Angles are in degrees from 0 up to but not including 360, so straight down is 270 and not -90.
// The zero vector has no direction and must still give 0. The rows cover the four axes, the four
// diagonals and that zero case.
TEST_F(HubTest, AnglesRunCounterClockwiseFromPlusX)
{
    struct Case
    {
        float x, y, angle;
    };
    const Case cases[] = {
        {0.0f, 5.0f, 90.0f},   {0.0f, -1.0f, 270.0f}, {-3.0f, 0.0f, 180.0f}, {2.0f, 0.0f, 0.0f},   {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 45.0f},   {-1.0f, 1.0f, 135.0f}, {-1.0f, -1.0f, 225.0f}, {1.0f, -1.0f, 315.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GestureEvents::VectorToAngle(c.x, c.y), c.angle, 1e-4f) << c.x << ", " << c.y;
}

TEST_F(HubTest, ASwipeOfNoTimeHasAnInfiniteSpeed)
{
    // A swipe's duration runs from the start time it is given to the clock at its construction. No
    // frame is stepped in this test, so passing `now` gives exactly 0.
    const float now = static_cast<float>(harness.GetClock());
    const Ref<SwipeInfo> moving = MakeRef<SwipeInfo>(1, false, Vector2(0.0f, 0.0f), Vector2(3.0f, 4.0f), Vector2(3.0f, 4.0f), now);
    EXPECT_EQ(moving->duration, 0.0f);
    // The speed is length over duration with no guard for zero: 5 / 0 is infinite here, and the
    // swipe below that never moved gives 0 / 0, which is NaN. Code that reads the speed has to
    // expect both.
    EXPECT_TRUE(std::isinf(moving->speed));
    EXPECT_NEAR(moving->angle, 53.1301f, 1e-3f);
    EXPECT_EQ(moving->GetLength(), 5.0f);
    const Ref<SwipeInfo> still = MakeRef<SwipeInfo>(1, false, Vector2(), Vector2(), Vector2(), now);
    EXPECT_TRUE(std::isnan(still->speed));
    // Setting the start back by half a second gives an ordinary swipe: (30, 40) is 50 long, and 50
    // / 0.5 is 100.
    const Ref<SwipeInfo> older = MakeRef<SwipeInfo>(1, false, Vector2(), Vector2(30.0f, 40.0f), Vector2(30.0f, 40.0f), now - 0.5f);
    EXPECT_FLOAT_EQ(older->duration, 0.5f);
    EXPECT_FLOAT_EQ(older->speed, 100.0f);
}

// Subscribing twice calls twice, one unsubscribe takes one entry out, a stranger's unsubscribe takes
// nothing; both handlers of a raise share one record; a throwing handler ends the raise.
TEST_F(HubTest, HandlerListsFollowTheirSubscriptions)
{
    std::vector<std::string> calls;
    // This handler writes to the record so that the next one can show whether it received the same
    // object. A new tap has count 1, so "second saw 9" proves sharing and "second saw 1" would
    // mean a copy.
    const Ref<Fingrel::TappedHandler> first = Fingrel::TappedHandler::FromFunction([&](Ref<Tap> tap) {
        calls.push_back("first");
        tap->count = 9;
    });
    const Ref<Fingrel::TappedHandler> second = Fingrel::TappedHandler::FromFunction([&](Ref<Tap> tap) {
        calls.push_back("second saw " + std::to_string(tap->count));
    });
    const Ref<Fingrel::TappedHandler> stranger = Fingrel::TappedHandler::FromFunction([&](Ref<Tap>) { calls.push_back("stranger"); });
    GestureEvents::add_Tapped(first);
    GestureEvents::add_Tapped(second);
    GestureEvents::add_Tapped(first);
    GestureEvents::RaiseTap(MakeRef<Tap>(Vector2()));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second saw 9", "first"}));

    calls.clear();
    // The list is first, second, first, and the later of the two equal entries is the one that
    // goes. Had the earlier one gone, the calls would read "second saw 1", "first".
    GestureEvents::remove_Tapped(first);
    GestureEvents::remove_Tapped(stranger);
    GestureEvents::add_Tapped(nullptr);
    GestureEvents::RaiseTap(MakeRef<Tap>(Vector2()));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second saw 9"}));

    const Ref<Fingrel::TappedHandler> thrower =
        Fingrel::TappedHandler::FromFunction([&](Ref<Tap>) { throw System::InvalidOperationException("handler failed"); });
    // Taking `second` out and adding it again behind the thrower makes the order first, thrower,
    // second. The missing call of `second` then shows that the exception cut the raise short.
    GestureEvents::remove_Tapped(second);
    GestureEvents::add_Tapped(thrower);
    GestureEvents::add_Tapped(second);
    calls.clear();
    EXPECT_THROW(GestureEvents::RaiseTap(MakeRef<Tap>(Vector2())), System::InvalidOperationException);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The event lists are static while these handlers capture the local `calls` by reference, so
    // each one is taken out before the vector goes away.
    GestureEvents::remove_Tapped(first);
    GestureEvents::remove_Tapped(thrower);
    GestureEvents::remove_Tapped(second);
}

// Every event has a handler type of its own, named after it: reflection shows each subscribe
// operation taking its own delegate class, and a handler made for one event is refused by another
// event of the same argument and never called by its raise.
TEST_F(HubTest, EachEventTakesOnlyHandlersOfItsOwnType)
{
    static_assert(!std::is_same_v<Fingrel::TappedHandler, Fingrel::LongTappedHandler>);
    static_assert(!std::is_same_v<Fingrel::TouchDownHandler, Fingrel::TwoFingerDragEndedHandler>);
    const scripting::ScriptClass* hub = scripting::ClassOf<GestureEvents>();
    ASSERT_NE(hub, nullptr);
    for (const char* event : {"Tapped", "LongTapped", "MultiFingerTapped", "ChargeEnded", "Swiped", "TouchDown", "TouchDownDetail", "TwoFingerDragEnded"})
    {
        SCOPED_TRACE(event);
        // The names are built from the event's own: "Tapped" leads to add_Tapped, remove_Tapped
        // and the class TappedHandler in the kit's namespace. An event added to the list above has
        // to follow this pattern.
        const scripting::ScriptMethod* add = hub->FindMethod(std::string("add_") + event);
        ASSERT_NE(add, nullptr);
        ASSERT_EQ(add->GetParameterCount(), 1);
        const scripting::ScriptClass* handlerClass = add->GetParameter(0).type;
        EXPECT_TRUE(handlerClass->IsDelegate());
        EXPECT_EQ(handlerClass->GetFullName(), std::string(Fingrel::kGesturesLibrary.nameSpace) + "." + event + "Handler");
        // Both operations must take the same class, or a handler that could be subscribed could
        // not be taken out again.
        EXPECT_EQ(hub->FindMethod(std::string("remove_") + event)->GetParameter(0).type, handlerClass);
    }

    int calls = 0;
    const Ref<Fingrel::TappedHandler> tapped = Fingrel::TappedHandler::FromFunction([&](Ref<Tap>) { ++calls; });
    scripting::Value argument(tapped.Get());
    // Invoke gets a null target because the operation is static. A refusal alone is not enough:
    // the raise that follows shows that the refused handler was not left in the list either.
    EXPECT_ANY_THROW(hub->FindMethod("add_LongTapped")->Invoke(nullptr, &argument, 1));
    GestureEvents::RaiseLongTap(MakeRef<Tap>(Vector2()));
    EXPECT_EQ(calls, 0);
    hub->FindMethod("add_Tapped")->Invoke(nullptr, &argument, 1);
    GestureEvents::RaiseTap(MakeRef<Tap>(Vector2()));
    EXPECT_EQ(calls, 1);
    GestureEvents::remove_Tapped(tapped);
}

TEST_F(HubTest, TapsRouteByFingerCountAndTapCount)
{
    struct Case
    {
        int32_t fingers, count;
        std::vector<std::string> events;
    };
    // Events are listed in the order they are raised, the position-only one before the one with
    // the whole record. A third tap has no position-only event, and neither have three fingers. A
    // count of 0 fingers goes the multi-finger way, since only exactly 1 is a single finger here.
    const std::vector<Case> cases = {
        {1, 1, {"SingleTapAt", "Tapped"}},
        {1, 2, {"DoubleTapAt", "Tapped"}},
        {1, 3, {"Tapped"}},
        {2, 1, {"TwoFingerTapAt", "MultiFingerTapped"}},
        {2, 2, {"TwoFingerDoubleTapAt", "MultiFingerTapped"}},
        {2, 3, {"MultiFingerTapped"}},
        {0, 1, {"MultiFingerTapped"}},
        {3, 1, {"MultiFingerTapped"}},
    };
    GestureJournal journal(harness);
    for (const Case& c : cases)
    {
        journal.Clear();
        const Ref<Tap> tap = FingersTap(c.count, c.fingers);
        GestureEvents::RaiseTap(tap);
        EXPECT_EQ(journal.Names(), c.events) << c.fingers << " fingers, count " << c.count;
        for (const GestureNote& note : journal.Notes())
            EXPECT_EQ(note.position, tap->pos) << note.event;
    }
}

TEST_F(HubTest, PressAndDragReportsRouteByFingerCount)
{
    struct Case
    {
        int32_t fingers;
        std::vector<std::string> events;
    };
    // Here 0 fingers goes with one finger, unlike in RaiseTap, which treats 0 as a hand. Two
    // fingers get an extra event for the long tap and for progress, moves and ends, but none for
    // the begin of a charge or a drag.
    const std::vector<Case> cases = {
        {0, {"LongTapped", "ChargeBegan", "ChargeProgressed", "ChargeEnded", "DragBegan", "DragMoved", "DragEnded"}},
        {1, {"LongTapped", "ChargeBegan", "ChargeProgressed", "ChargeEnded", "DragBegan", "DragMoved", "DragEnded"}},
        {2,
         {"TwoFingerLongTapAt", "MultiFingerLongTapped", "MultiFingerChargeBegan", "TwoFingerChargeProgressed",
          "MultiFingerChargeProgressed", "TwoFingerChargeEnded", "MultiFingerChargeEnded", "MultiFingerDragBegan", "TwoFingerDragMoved",
          "MultiFingerDragMoved", "TwoFingerDragEnded", "MultiFingerDragEnded"}},
        {3,
         {"MultiFingerLongTapped", "MultiFingerChargeBegan", "MultiFingerChargeProgressed", "MultiFingerChargeEnded", "MultiFingerDragBegan",
          "MultiFingerDragMoved", "MultiFingerDragEnded"}},
    };
    GestureJournal journal(harness);
    for (const Case& c : cases)
    {
        journal.Clear();
        GestureEvents::RaiseLongTap(FingersTap(1, c.fingers));
        Ref<ChargedInfo> charge = MakeRef<ChargedInfo>(Vector2(), 0.5f);
        // The constructor used here takes no finger count, so it is set afterwards. Routing
        // therefore follows this field and not the length of the record's arrays.
        charge->fingerCount = c.fingers;
        GestureEvents::RaiseChargeBegan(charge);
        GestureEvents::RaiseChargeProgressed(charge);
        GestureEvents::RaiseChargeEnded(charge);
        const Ref<DragInfo> drag = MakeRef<DragInfo>(c.fingers, Vector2(5.0f, 6.0f), Vector2());
        GestureEvents::RaiseDragBegan(drag);
        GestureEvents::RaiseDragMoved(drag);
        GestureEvents::RaiseDragEnded(drag);
        EXPECT_EQ(journal.Names(), c.events) << c.fingers << " fingers";
    }
    // The two-finger end carries the record's position, the multi-finger end the record itself.
    ASSERT_EQ(journal.Of("TwoFingerDragEnded").size(), 0u);
    journal.Clear();
    const Ref<DragInfo> two = MakeRef<DragInfo>(2, Vector2(5.0f, 6.0f), Vector2());
    GestureEvents::RaiseDragEnded(two);
    ASSERT_EQ(journal.Notes().size(), 2u);
    EXPECT_EQ(journal.Notes()[0].position, Vector2(5.0f, 6.0f));
    EXPECT_EQ(journal.Notes()[1].record.Get(), two.Get());
    // The counting raises need their record; the others pass a missing one on.
    EXPECT_THROW(GestureEvents::RaiseDragMoved(nullptr), System::NullReferenceException);
    EXPECT_THROW(GestureEvents::RaiseLongTap(nullptr), System::NullReferenceException);
    journal.Clear();
    GestureEvents::RaisePinch(nullptr);
    GestureEvents::RaiseSwiped(nullptr);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"Pinched", "Swiped"}));
}

TEST_F(HubTest, RawTouchReportsCarryThePositionThenTheTouch)
{
    GestureJournal journal(harness);
    QuarnEngine::Touch touch;
    touch.m_FingerId = 3;
    touch.m_Position = Vector2(10.0f, 20.0f);
    // Each raise leaves two notes, first the bare position and then the full touch. That is why
    // the position is read from note 0 and the finger id from note 1.
    GestureEvents::RaiseTouchDown(touch);
    GestureEvents::RaiseTouchUp(touch);
    GestureEvents::RaiseTouchHeld(touch);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"TouchDown", "TouchDownDetail", "TouchUp", "TouchUpDetail", "TouchHeld", "TouchHeldDetail"}));
    EXPECT_EQ(journal.Notes()[1].touch.get_fingerId(), 3);
    EXPECT_EQ(journal.Notes()[0].position, Vector2(10.0f, 20.0f));
}

// With the defaults, a lone tap waits maxMultiTapCount x multiTapInterval = 0.7 s of game time; the
// second tap of a double tap completes the run at once and the first is never reported.
TEST_F(HubTest, TheMultiTapFilterHoldsTapsBackUntilTheRunIsKnown)
{
    hub->multiTapFilter = true;
    harness.StepFrame();
    GestureJournal journal(harness);
    const double start = harness.GetClock();
    // The filter holds back only the event that carries the record: SingleTapAt still comes at
    // once.
    GestureEvents::RaiseTap(MakeRef<Tap>(1, Vector2(1.0f, 1.0f)));
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"SingleTapAt"}));
    // The two checks at 0.68 s and 0.76 s bracket the 0.7 s wait. The upper one leaves some room
    // because a waiting coroutine resumes on a frame, not at the exact moment.
    RunUntil(start + 0.68);
    EXPECT_EQ(journal.Of("Tapped").size(), 0u);
    RunUntil(start + 0.76);
    ASSERT_EQ(journal.Of("Tapped").size(), 1u);
    EXPECT_EQ(hub->singleTapCounter, 0);

    journal.Clear();
    GestureEvents::RaiseTap(MakeRef<Tap>(1, Vector2(1.0f, 1.0f)));
    harness.StepFrames(5);
    const Ref<Tap> second = MakeRef<Tap>(2, Vector2(1.0f, 1.0f));
    GestureEvents::RaiseTap(second);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"SingleTapAt", "DoubleTapAt", "Tapped"}));
    // Fifty frames outlast the wait of the first tap, so a report of its own would show up here.
    // Comparing the record makes sure that the one report is the second tap.
    harness.StepFrames(50);
    ASSERT_EQ(journal.Of("Tapped").size(), 1u);
    EXPECT_EQ(journal.Of("Tapped")[0].record.Get(), second.Get());

    // The multi-finger filter counts apart from the one-finger one.
    journal.Clear();
    // Three fingers have no position-only event, so nothing is reported until the wait is over. A
    // counter shared by both filters would show up as a singleTapCounter of 1.
    GestureEvents::RaiseTap(FingersTap(1, 3));
    EXPECT_EQ(hub->multiTapCounter, 1);
    EXPECT_EQ(hub->singleTapCounter, 0);
    harness.StepFrames(50);
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"MultiFingerTapped"}));
}

TEST_F(HubTest, TheDensityScaleFollowsTheScreenAndTheHubsSwitch)
{
    struct Case
    {
        float dpi;
        bool scaling;
        float scale;
    };
    // The scale is the screen's density over 441: 882 gives 2 and 326 gives about 0.74. Without
    // scaling it is 1 at any density, and an unknown density counts as 441, which gives 1 again.
    const Case cases[] = {{326.0f, false, 1.0f}, {326.0f, true, 326.0f / 441.0f}, {0.0f, true, 1.0f}, {882.0f, true, 2.0f}};
    for (const Case& c : cases)
    {
        // The fixture has already started a player, so each row stops it, sets the screen and
        // starts anew. The view layout and the hub belong to the old scene and have to be made
        // again.
        harness.Stop();
        harness.SetScreen(568, 320, 2.0f, c.dpi);
        if (c.dpi == 0.0f)
        {
            // A model the device table does not know has no density.
            DeviceIdentity identity = GetDeviceIdentity();
            identity.model = "Unknown1,1";
            SetDeviceIdentity(identity);
        }
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        LayOutView();
        hub = Add<GestureEvents>("Hub");
        hub->useDpiScaling = c.scaling;
        EXPECT_FLOAT_EQ(GestureEvents::GetDpiScale(), c.scale) << c.dpi << (c.scaling ? " scaled" : " unscaled");
        EXPECT_FLOAT_EQ(GestureEvents::GetScreenDpi(), c.dpi == 0.0f ? 441.0f : c.dpi);
        // The engine itself goes on reporting no density for the unknown model; the 441 is a
        // fallback of the hub's reader alone.
        EXPECT_EQ(QuarnEngine::Screen::get_dpi() <= 0.0f, c.dpi == 0.0f);
    }
}

TEST_F(HubTest, WithoutAHubTheSettersDoNothingAndTheReadersFail)
{
    // Only the static reference is cleared. The test's own `hub` still points at the component, so
    // its fields can show that the setters changed nothing.
    GestureEvents::instance = nullptr;
    GestureEvents::SetMaxMultiTapCount(7);
    GestureEvents::SetMultiTapFilter(true);
    EXPECT_EQ(hub->maxMultiTapCount, 2);
    EXPECT_FALSE(hub->multiTapFilter);
    EXPECT_THROW(GestureEvents::GetDpiScale(), System::NullReferenceException);
    GestureJournal journal(harness);
    EXPECT_THROW(GestureEvents::RaiseTap(MakeRef<Tap>(Vector2())), System::NullReferenceException);
    // SingleTapAt is raised before the hub's settings are needed, so its handlers have already run
    // when the raise throws.
    EXPECT_EQ(journal.Names(), (std::vector<std::string>{"SingleTapAt"}));

    // A destroyed hub counts as none for the setters.
    GestureEvents::instance = hub;
    // The reference keeps the script object readable after its engine object is destroyed, so
    // `instance` is not a null pointer here. The setter has to ask whether the object is still
    // alive; a plain pointer test would let the 7 through.
    QuarnEngine::Object::DestroyImmediate(hub->get_gameObject());
    GestureEvents::SetMaxMultiTapCount(7);
    EXPECT_EQ(hub->maxMultiTapCount, 2);
}

TEST_F(HubTest, AFingerNotOnTheScreenIsAnAllZeroTouch)
{
    Down(1, 100.0f, 50.0f);
    Frames(1);
    const QuarnEngine::Touch missing = GestureEvents::GetTouchByFingerId(42);
    EXPECT_EQ(missing.get_fingerId(), 0);
    EXPECT_EQ(missing.get_position(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(static_cast<int32_t>(missing.get_phase()), 0);
    // The id is read back from the input because the 1 passed to Down is the test's own number for
    // the finger and need not be the id the engine gives it.
    const int32_t finger = QuarnEngine::Input::GetTouch(0).get_fingerId();
    EXPECT_EQ(GestureEvents::GetTouchByFingerId(finger).get_position(), Vector2(100.0f, 50.0f));
}
} // namespace
} // namespace fingreltest

// The gesture kit's declared classes against the listing kept beside the tests: scenes name these
// classes and store their public fields in order, so a change shows here first.
TEST(FingrelDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kGesturesKit.assembly});
    std::ifstream file(QUARN_FINGREL_LISTING_PATH);
    // When the listing cannot be opened, the message prints the whole current one, so its text can
    // be checked and stored.
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
    // The kit spells its library as the state machine's list of stored libraries does.
    EXPECT_STREQ(Fingrel::kGesturesLibrary.assembly, FsmStoredNames::kGesturesKit.assembly);
    EXPECT_STREQ(Fingrel::kGesturesLibrary.nameSpace, FsmStoredNames::kGesturesKit.nameSpace);
}
