/*
 * Builds the fixture and the journal that the gesture tests run on. The journal has one handler
 * per gesture event, generated from a macro list; each handler turns what the event carries into a
 * note with position, clock and frame, and the tests read the notes back in the order raised. The
 * fixture starts the player, gives it a screen size and adds the hub, then undoes this and clears
 * the kit's static state after each test. Subscribing uses static functions, so a journal that is
 * a fixture member can be built before the player starts and destroyed after it stops.
 */
#include "FingrelTestSupport.h"

#include <algorithm>

#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Scripts/Kits/Fingrel/DebugTextOverlay.h"
#include "Scripts/Kits/Fingrel/ScreenPointQuery.h"
#include "Scripts/Kits/Fingrel/TapChargeDetector.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace fingreltest
{
using Fingrel::GestureEvents;
using QuarnEngine::Vector2;

namespace
{
// One overload per record type, so that the template below can take a position from whichever
// record it is given. A null record gives a default vector instead of a dereference. Swipes report
// where they ended, pinches and rotations the first of their positions.
QuarnEngine::Vector2 PositionOf(const Ref<Fingrel::Tap>& r) { return r ? r->pos : Vector2(); }
QuarnEngine::Vector2 PositionOf(const Ref<Fingrel::ChargedInfo>& r) { return r ? r->pos : Vector2(); }
QuarnEngine::Vector2 PositionOf(const Ref<Fingrel::DragInfo>& r) { return r ? r->pos : Vector2(); }
QuarnEngine::Vector2 PositionOf(const Ref<Fingrel::SwipeInfo>& r) { return r ? r->endPos : Vector2(); }
QuarnEngine::Vector2 PositionOf(const Ref<Fingrel::PinchInfo>& r) { return r ? r->pos1 : Vector2(); }
QuarnEngine::Vector2 PositionOf(const Ref<Fingrel::RotateInfo>& r) { return r ? r->pos1 : Vector2(); }

template<class R>
void Fill(GestureNote& note, const Ref<R>& record)
{
    note.record = record;
    note.position = PositionOf(record);
}
// Plain positions and touches have no record to keep, so the note's record stays null; overload
// resolution on the handler's argument picks the right version.
void Fill(GestureNote& note, Vector2 position) { note.position = position; }
void Fill(GestureNote& note, QuarnEngine::Touch touch)
{
    note.touch = touch;
    note.position = touch.get_position();
}
} // namespace

// Holds the handler references so that the destructor can remove the very objects the constructor
// added.
struct GestureJournal::Subscriptions
{
#define FINGRELTEST_HANDLER(Name, Argument) Ref<Fingrel::Name##Handler> Name;
    FINGREL_GESTURE_EVENTS(FINGRELTEST_HANDLER)
#undef FINGRELTEST_HANDLER
};

GestureJournal::GestureJournal(const SceneHarness& owner) : harness(owner), subscriptions(new Subscriptions)
{
#define FINGRELTEST_SUBSCRIBE(Name, Argument)                                        \
    subscriptions->Name = Fingrel::Name##Handler::FromFunction([this](Argument value) { \
        GestureNote note;                                                             \
        note.event = #Name;                                                           \
        Fill(note, value);                                                            \
        note.clock = harness.GetClock();                                              \
        note.frame = harness.GetFramesStepped();                                      \
        notes.push_back(note);                                                        \
    });                                                                               \
    GestureEvents::add_##Name(subscriptions->Name);
    // The handlers capture this and write into the journal's own list, so a journal must stay at
    // its address while subscribed.
    FINGREL_GESTURE_EVENTS(FINGRELTEST_SUBSCRIBE)
#undef FINGRELTEST_SUBSCRIBE
}

GestureJournal::~GestureJournal()
{
#define FINGRELTEST_UNSUBSCRIBE(Name, Argument) GestureEvents::remove_##Name(subscriptions->Name);
    // Unsubscribing comes before the delete because the references are read from the struct, and a
    // handler left on an event would write into a destroyed journal.
    FINGREL_GESTURE_EVENTS(FINGRELTEST_UNSUBSCRIBE)
#undef FINGRELTEST_UNSUBSCRIBE
    delete subscriptions;
}

std::vector<std::string> GestureJournal::Names(const std::vector<std::string>& only) const
{
    std::vector<std::string> names;
    for (const GestureNote& note : notes)
        if (only.empty() || std::find(only.begin(), only.end(), note.event) != only.end())
            names.push_back(note.event);
    return names;
}

std::vector<GestureNote> GestureJournal::Of(const std::string& event) const
{
    std::vector<GestureNote> found;
    for (const GestureNote& note : notes)
        if (note.event == event)
            found.push_back(note);
    return found;
}

void GestureSceneTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    LayOutView();
    hub = Add<GestureEvents>("Hub");
    hub->useDpiScaling = false;
}

void GestureSceneTest::TearDown()
{
    // The kit's class-wide state outlives scenes; every test starts without it.
    GestureEvents::instance = nullptr;
    Fingrel::TapChargeDetector::instance = nullptr;
    Fingrel::DebugTextOverlay::instance = nullptr;
    Fingrel::DebugTextOverlay::initialised = false;
    Fingrel::ScreenPointQuery::lastQueryTime = 0.0f;
    Fingrel::ScreenPointQuery::uiHits->Clear();
    hub = nullptr;
    harness.Stop();
    ResetShellScreenState();
}

void GestureSceneTest::LayOutView()
{
    // The harness opens no view that lays itself out: the screen manager learns the screen's size (the
    // harness's landscape window) only from this.
    int width = 0;
    int height = 0;
    harness.Backend().DrawableSize(&width, &height);
    // Checked before the casts below, where a negative size would turn into a huge unsigned one.
    ASSERT_GT(width, 0);
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
}

void GestureSceneTest::MouseButton(int button, bool pressed) { harness.SetKey(kKeyMouse0 + button, pressed); }

void GestureSceneTest::MouseAt(float x, float y) { GetInputManager()->SetMousePosition(Vector2f(x, y)); }

// Stops at the frame nearest the time, which can lie just before it: with frames of 1/32 s and a
// target of 1.01 it stops at 1.0, since 1.0 + 1/64 is already past 1.01. A time already reached
// steps no frame.
void GestureSceneTest::RunUntil(double clock)
{
    // Half a frame of slack keeps the float clock from stepping one frame too many.
    while (harness.GetClock() + harness.GetFrameTime() * 0.5 < clock)
        harness.StepFrame();
}
} // namespace fingreltest
