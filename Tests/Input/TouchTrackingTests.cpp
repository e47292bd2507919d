/*
 * Feeds hand-made platform touches, window mouse events and sensor samples into the input code and
 * checks what each frame reports. A test usually builds touches with Make, delivers them with
 * Event and reads the result with Frame, so all events between two Frame calls fall into one
 * frame. The fixture also plays the platform's part by remembering which fingers are down. Touches
 * go in as points from the top left and come out as pixels from the bottom left: (10, 10) becomes
 * (10 * 2, (50 - 10) * 2) = (20, 80). Screen settings and the mouse event sink outlive a test, so
 * set-up and tear-down must stay paired.
 */
#include <cfloat>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ShellTouchInput.h"
#include "Runtime/Input/TouchTracking.h"

namespace
{
// Positions go through the view-to-screen scaling in 32-bit floats: equal to a few units in the last place.
#define EXPECT_VECTOR_EQ(actual, expected)            \
    do                                                \
    {                                                 \
        const Vector2f a_ = (actual), e_ = (expected); \
        EXPECT_FLOAT_EQ(a_.x, e_.x);                  \
        EXPECT_FLOAT_EQ(a_.y, e_.y);                  \
    } while (false)

// The main view is 100 x 50 points on a screen of 200 x 100 pixels.
class TouchTest : public ManagersTest
{
protected:
    // The old screen settings are saved before they are replaced, because TearDown puts them back.
    // 100 x 50 points at scale 2 give the 200 x 100 pixels that the expected positions are worked
    // out from.
    void SetUp() override
    {
        ManagersTest::SetUp();
        m_SavedScreen = GetScreenSettings();
        ScreenSettings screen;
        screen.width = 100;
        screen.height = 50;
        screen.scale = 2.0f;
        SetScreenSettings(screen);
        InitTouches();
        SetEmulatedMouseEventSink(&TouchTest::Record, this);
    }
    // Undoes SetUp in reverse. The sink goes first because it holds a raw pointer to this fixture,
    // which must not be called once the fixture is gone.
    void TearDown() override
    {
        SetEmulatedMouseEventSink(nullptr, nullptr);
        ShutdownTouches();
        SetScreenSettings(m_SavedScreen);
        ManagersTest::TearDown();
    }

    // Static because the sink takes a plain function and a user pointer; SetUp passes the fixture
    // as that pointer, and the cast here must match it.
    static void Record(const EmulatedMouseEvent& event, void* self) { static_cast<TouchTest*>(self)->m_Events.push_back(event); }

    // A negative previousX means "no previous position": the touch then starts where it is, with
    // no movement. Only x is tested, so a real previous position needs x >= 0. Own-view and
    // main-view coordinates are filled alike; a test about other views overwrites them afterwards.
    PlatformTouch Make(int64_t id, int32_t phase, float x, float y, double time, float previousX = -1.0f, float previousY = -1.0f)
    {
        PlatformTouch touch;
        touch.id = id;
        touch.phase = phase;
        touch.location = touch.mainLocation = Vector2f(x, y);
        touch.previousLocation = touch.mainPreviousLocation =
            previousX < 0.0f ? Vector2f(x, y) : Vector2f(previousX, previousY);
        touch.viewSize = touch.mainViewSize = Vector2f(100.0f, 50.0f);
        touch.timestamp = time;
        touch.tapCount = 1;
        return touch;
    }

    // One callback with these changed touches; every finger still down is listed as well.
    void Event(std::vector<PlatformTouch> changed)
    {
        // Merges the changes into m_Down by ID before the callback, so a touch that has just ended
        // is still in the full list with its final phase.
        for (const PlatformTouch& touch : changed)
        {
            bool found = false;
            for (PlatformTouch& down : m_Down)
                if (down.id == touch.id)
                {
                    down = touch;
                    found = true;
                }
            if (!found)
                m_Down.push_back(touch);
        }
        ProcessTouchEvents(changed, m_Down);
        // Ended and cancelled fingers leave the list after the callback, so the next one no longer
        // names them.
        std::erase_if(m_Down, [](const PlatformTouch& t) { return t.phase == kTouchPhaseEnded || t.phase == kTouchPhaseCanceled; });
    }

    // The end of the previous frame, then the touch step of the next.
    std::vector<TouchValue> Frame()
    {
        // Clearing comes first: it drops the key-down and key-up edges of the old frame, and the
        // touch step then sets those of the new one. In the other order the fresh edges would be
        // wiped before a test could read them.
        m_Input->ClearFrameInput();
        AdvanceTouchFrame();
        std::vector<TouchValue> touches(GetActiveTouchCount());
        for (size_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetActiveTouch(static_cast<int32_t>(i), touches[i]));
        TouchValue beyond;
        // One index past the last touch must be refused; with no touches at all this asks for
        // index 0.
        EXPECT_FALSE(GetActiveTouch(static_cast<int32_t>(touches.size()), beyond));
        return touches;
    }

    // Fingers on the screen between two callbacks, in the order they first came down.
    std::vector<PlatformTouch> m_Down;
    std::vector<EmulatedMouseEvent> m_Events;
    ScreenSettings m_SavedScreen;
};

TEST_F(TouchTest, FingerIdsAreTheLowestFreeSlot)
{
    Event({Make(11, kTouchPhaseBegan, 10, 10, 1.0), Make(12, kTouchPhaseBegan, 20, 20, 1.0)});
    std::vector<TouchValue> touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[1].fingerId, 1);

    // Finger 11 keeps slot 0 for the frame that reports its end, so two touches are still listed.
    // Finger 12 got no event since its first frame and turns stationary.
    Event({Make(11, kTouchPhaseEnded, 10, 10, 1.1)});
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, kTouchPhaseEnded);
    EXPECT_EQ(touches[1].phase, kTouchPhaseStationary);

    // Finger 0 went in an earlier frame: a new finger takes its ID.
    Event({Make(13, kTouchPhaseBegan, 30, 30, 1.2)});
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, kTouchPhaseBegan);
    // The point (30, 30) gives x = 30 * 2 = 60 and y = (50 - 30) * 2 = 40.
    EXPECT_VECTOR_EQ(touches[0].position, Vector2f(60.0f, 40.0f));
    EXPECT_EQ(touches[1].fingerId, 1);
}

TEST_F(TouchTest, PhasesOverFrames)
{
    // Began and moved before the next step: reported began, with the movement so far.
    Event({Make(1, kTouchPhaseBegan, 10, 10, 2.0)});
    // From (10, 10) to (15, 5): the position is (15 * 2, (50 - 5) * 2) = (30, 90). Moving up by 5
    // points makes y grow by 10 pixels because the axis flips, so the delta is (10, 10). The delta
    // time is 2.01 - 2.00 = 0.01.
    Event({Make(1, kTouchPhaseMoved, 15, 5, 2.01, 10, 10)});
    std::vector<TouchValue> touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchPhaseBegan);
    EXPECT_VECTOR_EQ(touches[0].position, Vector2f(30.0f, 90.0f));
    // The raw position stays in points with a top-left origin; no scaling touches it, so it can be
    // compared exactly.
    EXPECT_EQ(touches[0].rawPosition, Vector2f(15.0f, 5.0f));
    EXPECT_VECTOR_EQ(touches[0].deltaPosition, Vector2f(10.0f, 10.0f));
    EXPECT_FLOAT_EQ(touches[0].deltaTime, 0.01f);

    // Held still: stationary, no movement, the delta time of its last event kept.
    touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchPhaseStationary);
    EXPECT_VECTOR_EQ(touches[0].deltaPosition, Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(touches[0].deltaTime, 0.01f);

    // The time since the last event is 2.05 - 2.01 = 0.04; the stationary frame in between does
    // not restart it.
    Event({Make(1, kTouchPhaseMoved, 20, 5, 2.05, 15, 5)});
    touches = Frame();
    EXPECT_EQ(touches[0].phase, kTouchPhaseMoved);
    EXPECT_VECTOR_EQ(touches[0].deltaPosition, Vector2f(10.0f, 0.0f));
    EXPECT_FLOAT_EQ(touches[0].deltaTime, 0.04f);

    // Begins and ends between two steps: began in one frame, ended with no movement in the next.
    Event({Make(2, kTouchPhaseBegan, 50, 25, 2.06)});
    // The end is held back one frame so that the begin can be seen. The 10 points moved at the end
    // show up in neither frame's checked delta: the ended touch must report zero.
    Event({Make(2, kTouchPhaseEnded, 60, 25, 2.07, 50, 25)});
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].phase, kTouchPhaseBegan);
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].phase, kTouchPhaseEnded);
    EXPECT_VECTOR_EQ(touches[1].deltaPosition, Vector2f(0.0f, 0.0f));
    // One frame after the reported end the slot is free again, and finger 1, which never lifted,
    // is the one live touch left.
    touches = Frame();
    EXPECT_EQ(touches.size(), 1u);
    EXPECT_EQ(GetLiveTouchCount(), 1u);
}

TEST_F(TouchTest, AFingerThePlatformStopsListingIsCancelled)
{
    Event({Make(1, kTouchPhaseBegan, 10, 10, 1.0), Make(2, kTouchPhaseBegan, 20, 10, 1.0)});
    // Uses up the frame in which both fingers begin, so the vanishing below happens to a touch
    // that has already been reported.
    Frame();
    LogCapture log;
    // Finger 2 vanishes from the event's list of all touches.
    m_Down.erase(m_Down.begin() + 1);
    Event({Make(1, kTouchPhaseMoved, 12, 10, 1.1, 10, 10)});
    EXPECT_EQ(log.Count("Stale touch detected!"), 1u);
    // Finger 2 sits in slot 1, being the second to come down. The slot is read before the next
    // Frame call, while the cancelled phase is still there to see.
    EXPECT_EQ(GetTouchSlot(1).touch.phase, kTouchPhaseCanceled);
    // It had not changed in this frame, so it simply stops being reported.
    std::vector<TouchValue> touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 0);
}

TEST_F(TouchTest, MoreThan128FingersAreReportedAndDropped)
{
    // IDs 1000 to 1129 are distinct, so each needs a slot of its own: 130 - 128 = 2 fingers find
    // none and are logged one by one.
    std::vector<PlatformTouch> fingers;
    for (int i = 0; i < 130; ++i)
        fingers.push_back(Make(1000 + i, kTouchPhaseBegan, 10, 10, 1.0));
    LogCapture log;
    Event(fingers);
    EXPECT_EQ(log.Count("Out of free touches!"), 2u);
    EXPECT_EQ(Frame().size(), 128u);
}

TEST_F(TouchTest, IgnoredViewsAndMainViewCoordinateViews)
{
    // The addresses of these locals serve as view identities; the values are not used.
    int keyboardBar = 0, banner = 0;
    RegisterViewForTouches(&keyboardBar, 0);
    RegisterViewForTouches(&banner, 1);

    PlatformTouch onBar = Make(1, kTouchPhaseBegan, 10, 10, 1.0);
    onBar.view = &keyboardBar;
    PlatformTouch onBanner = Make(2, kTouchPhaseBegan, 5, 5, 1.0);
    onBanner.view = &banner;
    onBanner.viewSize = Vector2f(10.0f, 10.0f);
    // With mode 1 this main-view point counts: (50 * 2, (50 - 45) * 2) = (100, 10). The banner's
    // own (5, 5) would give y = 50, so the check tells the two apart. The touch on the mode 0 view
    // is not reported at all.
    onBanner.mainLocation = Vector2f(50.0f, 45.0f);
    Event({onBar, onBanner});
    std::vector<TouchValue> touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_VECTOR_EQ(touches[0].position, Vector2f(100.0f, 10.0f));

    // Registered again with another mode, the banner reports its own coordinates.
    RegisterViewForTouches(&banner, 2);
    // In mode 2 the banner's own 10 x 10 size is stretched over the screen: 5 / 10 * 200 = 100 and
    // (10 - 5) / 10 * 100 = 50. The earlier banner finger is still down, which makes this touch
    // number 1.
    PlatformTouch own = Make(3, kTouchPhaseBegan, 5, 5, 1.1);
    own.view = &banner;
    own.viewSize = Vector2f(10.0f, 10.0f);
    Event({own});
    touches = Frame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_VECTOR_EQ(touches[1].position, Vector2f(100.0f, 50.0f));
    // The registered addresses belong to locals, so they must be withdrawn before the test
    // returns.
    UnregisterViewForTouches(&keyboardBar);
    UnregisterViewForTouches(&banner);
}

namespace
{
// Globals, because the size source is a plain function pointer without a user argument.
int g_TouchTestsSourceWidth = 0;
int g_TouchTestsSourceHeight = 0;
void TouchTestsScreenSize(int* width, int* height)
{
    *width = g_TouchTestsSourceWidth;
    *height = g_TouchTestsSourceHeight;
}
} // namespace

// Positions land on the screen size the source reports; while it reports none, on the screen
// setting's pixels (200 x 100 here).
TEST_F(TouchTest, PositionsFollowTheScreenSizeSource)
{
    SetTouchScreenSizeSource(&TouchTestsScreenSize);
    // The point (50, 30) lies halfway across and 20 / 50 up the view. On 200 x 100 that is (100,
    // 40), on 400 x 50 it is (200, 20). A single zero discards both sizes: 400 x 0 must give x =
    // 100, not 200.
    const struct
    {
        int width, height;
        Vector2f expected;
    } cases[] = {
        {0, 0, Vector2f(100.0f, 40.0f)},
        {400, 50, Vector2f(200.0f, 20.0f)},
        {400, 0, Vector2f(100.0f, 40.0f)},
    };
    for (const auto& c : cases)
    {
        g_TouchTestsSourceWidth = c.width;
        g_TouchTestsSourceHeight = c.height;
        EXPECT_VECTOR_EQ(ViewPointToScreen(Vector2f(100.0f, 50.0f), Vector2f(50.0f, 30.0f)), c.expected);
    }
    g_TouchTestsSourceWidth = 400;
    g_TouchTestsSourceHeight = 50;
    // The same source also applies to tracked touches: 25 / 100 * 400 = 100 and (50 - 10) / 50 *
    // 50 = 40.
    Event({Make(1, kTouchPhaseBegan, 25, 10, 1.0)});
    std::vector<TouchValue> touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_VECTOR_EQ(touches[0].position, Vector2f(100.0f, 40.0f));
    // Removes the source so that later tests do not inherit it; the conversion goes back to the
    // screen settings at once.
    SetTouchScreenSizeSource(nullptr);
    EXPECT_VECTOR_EQ(ViewPointToScreen(Vector2f(100.0f, 50.0f), Vector2f(50.0f, 30.0f)), Vector2f(100.0f, 40.0f));
}

TEST_F(TouchTest, FingersPressTheMouseKeys)
{
    // The average point is ((10 + 30 + 20) / 3, (10 + 10 + 40) / 3) = (20, 20), which is (40, 60)
    // on the screen.
    Event({Make(1, kTouchPhaseBegan, 10, 10, 1.0), Make(2, kTouchPhaseBegan, 30, 10, 1.0),
           Make(3, kTouchPhaseBegan, 20, 40, 1.0)});
    Frame();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Input->GetKeyDown(kKeyMouse0 + i)) << i;
    // The mouse stands at the average of the current touches.
    EXPECT_VECTOR_EQ(m_Input->GetMousePosition(), Vector2f(40.0f, 60.0f));

    // Keys follow the number of fingers, not their identity. Lifting the first of three leaves
    // two, so key 2 goes up while key 0 stays held.
    Event({Make(1, kTouchPhaseEnded, 10, 10, 1.1)});
    Frame();
    EXPECT_TRUE(m_Input->GetKey(kKeyMouse0));
    EXPECT_TRUE(m_Input->GetKey(kKeyMouse0 + 1));
    EXPECT_FALSE(m_Input->GetKey(kKeyMouse0 + 2));
    EXPECT_TRUE(m_Input->GetKeyUp(kKeyMouse0 + 2));
    EXPECT_FALSE(m_Input->GetKeyUp(kKeyMouse0));
}

TEST_F(TouchTest, WithoutMouseSimulationTouchesStillMoveTheMouse)
{
    // Switching the simulation off affects the key state alone: the position still follows the
    // touch, and the sink still gets its press, kind 0, as the latest event.
    m_Input->SetSimulateMouseWithTouches(false);
    Event({Make(1, kTouchPhaseBegan, 10, 10, 1.0)});
    Frame();
    EXPECT_FALSE(m_Input->AnyKey());
    EXPECT_VECTOR_EQ(m_Input->GetMousePosition(), Vector2f(20.0f, 80.0f));
    ASSERT_FALSE(m_Events.empty());
    EXPECT_EQ(m_Events.back().kind, 0);
}

TEST_F(TouchTest, LiftingTheOnlyFingerReleasesTwice)
{
    Event({Make(1, kTouchPhaseBegan, 10, 10, 1.0)});
    Frame();
    // Move from (0, 0), then the press of button 0 at the touch, with a top-left origin.
    ASSERT_EQ(m_Events.size(), 2u);
    // Event kinds as these checks use them: 0 is a press, 1 a release, 2 a move with no button
    // held and 3 a drag.
    EXPECT_EQ(m_Events[0].kind, 2);
    EXPECT_EQ(m_Events[1].kind, 0);
    EXPECT_EQ(m_Events[1].button, 0);
    EXPECT_VECTOR_EQ(m_Events[1].position, Vector2f(20.0f, 20.0f));
    EXPECT_EQ(m_Events[1].pressure, 1.0f);
    EXPECT_EQ(m_Events[1].clickCount, 1);

    m_Events.clear();
    Event({Make(1, kTouchPhaseMoved, 15, 10, 1.05, 10, 10)});
    Frame();
    ASSERT_EQ(m_Events.size(), 1u);
    EXPECT_EQ(m_Events[0].kind, 3);
    EXPECT_VECTOR_EQ(m_Events[0].delta, Vector2f(10.0f, 0.0f));

    m_Events.clear();
    // The finger lifts where it last was, so no drag comes before the releases. The first release
    // is at the touch, (15 * 2, 10 * 2) = (30, 20).
    Event({Make(1, kTouchPhaseEnded, 15, 10, 1.1)});
    Frame();
    ASSERT_EQ(m_Events.size(), 2u);
    EXPECT_EQ(m_Events[0].kind, 1);
    EXPECT_VECTOR_EQ(m_Events[0].position, Vector2f(30.0f, 20.0f));
    EXPECT_EQ(m_Events[1].kind, 1);
    // The second release carries FLT_MAX on both axes instead of a touch position, and no
    // pressure.
    EXPECT_EQ(m_Events[1].position, Vector2f(FLT_MAX, FLT_MAX));
    EXPECT_EQ(m_Events[1].pressure, 0.0f);
}

TEST_F(TouchTest, AccelerationSamplesArePerFrameAndCapped)
{
    EXPECT_EQ(GetAcceleration(), Vector3f(0.0f, 0.0f, 0.0f));
    // Samples come from the sensor's own thread.
    std::thread sensor([] {
        for (int i = 0; i < 130; ++i)
            AddAccelerationSample(0.0f, -1.0f, static_cast<float>(i), 5.0 + i * 0.01);
    });
    // Joining first makes the count below definite. Of 130 samples 120 are kept, and the latest,
    // with z = 129, must still be the one returned.
    sensor.join();
    EXPECT_EQ(GetAccelerationSampleCount(), 120);
    EXPECT_EQ(GetAcceleration(), Vector3f(0.0f, -1.0f, 129.0f));

    // A new frame starts a new list.
    Frame();
    AddAccelerationSample(0.5f, 0.0f, 0.0f, 7.0);
    EXPECT_EQ(GetAccelerationSampleCount(), 1);
    EXPECT_EQ(GetAcceleration(), Vector3f(0.5f, 0.0f, 0.0f));
    ClearAccelerationSamples();
    EXPECT_EQ(GetAcceleration(), Vector3f(0.0f, 0.0f, 0.0f));
}

// Overrides nothing, so the application runs on the delegate's default behaviour.
class NullDelegate : public ShellApplicationDelegate
{
};

TEST_F(TouchTest, MouseClicksInTheWindowArriveAsOneTouch)
{
    ScriptedShellBackend backend;
    NullDelegate delegate;
    ShellApplication application(backend, delegate);
    ShellTouchInput sink;
    application.SetTouchSink(&sink);
    ASSERT_TRUE(application.Launch());

    auto mouse = [](ShellEvent::Type type, int button, float x, float y) {
        ShellEvent event;
        event.type = type;
        event.button = button;
        event.x = x;
        event.y = y;
        return event;
    };
    // Pixels from the top-left corner: (40, 20) is (20, 10) in points.
    application.HandleEvent(mouse(ShellEvent::kMouseDown, 1, 40.0f, 20.0f));
    // The move names no button yet still drags the finger pressed by button 1. Press and move fall
    // into one frame: the touch reports began at (60, 80), with 60 - 40 = 20 pixels of movement.
    application.HandleEvent(mouse(ShellEvent::kMouseMove, 0, 60.0f, 20.0f));
    application.HandleEvent(mouse(ShellEvent::kMouseDown, 3, 10.0f, 10.0f)); // other buttons are no fingers
    std::vector<TouchValue> touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchPhaseBegan);
    EXPECT_VECTOR_EQ(touches[0].position, Vector2f(60.0f, 80.0f));
    EXPECT_VECTOR_EQ(touches[0].deltaPosition, Vector2f(20.0f, 0.0f));
    EXPECT_TRUE(m_Input->GetKeyDown(kKeyMouse0));

    application.HandleEvent(mouse(ShellEvent::kMouseUp, 1, 60.0f, 20.0f));
    touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchPhaseEnded);
    EXPECT_FALSE(m_Input->GetKey(kKeyMouse0));
    // The end was reported in the frame before, and with the button up no touch takes its place.
    EXPECT_TRUE(Frame().empty());

    // A second click lands on the same finger ID.
    application.HandleEvent(mouse(ShellEvent::kMouseDown, 1, 40.0f, 20.0f));
    touches = Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 0);
    application.Terminate();
}
}
