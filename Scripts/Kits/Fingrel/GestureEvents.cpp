/*
 * Routes gesture reports to the handlers subscribed to them. The add_ and remove_ operations,
 * generated from the event table, replace entries in one static set of handler lists; the raise
 * operations read that set and pick the entry by finger count where the record has one. Taps take
 * a longer path: their position events go out at once, but with the multi-tap filter on, the
 * record waits in a coroutine that compares its count with a counter on the hub. Awake stores the
 * hub in instance, which the filter, the settings and the density functions read; the other raises
 * work without it.
 */
#include "Scripts/Kits/Fingrel/GestureEvents.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Resolution.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"

namespace Fingrel
{
using QuarnEngine::Vector2;
using scripting::Ref;

namespace
{
// The handler lists belong to the type: they outlive every hub and scene.
struct HandlerLists
{
// One delegate reference per event, named after the event so that the macros below can reach it as
// Lists().Name. It is null while the event has no handlers.
#define FINGREL_EVENT_LIST(Name, Argument) Ref<Name##Handler> Name;
    FINGREL_GESTURE_EVENTS(FINGREL_EVENT_LIST)
#undef FINGREL_EVENT_LIST
};

HandlerLists& Lists()
{
    // Built on the first call, so a subscription made during static initialisation elsewhere still
    // finds the lists constructed.
    static HandlerLists lists;
    return lists;
}

// The list is copied first: a handler that subscribes or unsubscribes changes only later raises.
template<class Handler, class Argument>
void Raise(const Ref<Handler>& list, const Argument& argument)
{
    // The local reference also keeps the delegate alive during the call, even when a handler
    // removes the last subscription and the static entry lets go of it.
    const Ref<Handler> handlers = list;
    if (handlers)
        handlers->Invoke(argument);
}

// Degrees per radian as a 32-bit float.
constexpr float kDegreesPerRadian = 57.29578f;

// The tap a filter held back, to the event of its finger count.
void RaiseFilteredTap(const Ref<Tap>& tap, bool multiFinger)
{
    if (multiFinger)
        Raise(Lists().MultiFingerTapped, tap);
    else
        Raise(Lists().Tapped, tap);
}

} // namespace

Ref<GestureEvents> GestureEvents::instance;

GestureEvents::~GestureEvents() = default;

// Combine and Remove return the list to use from now on, and the entry is replaced by it. The
// delegate that a running Raise holds is therefore left as it was.
#define FINGREL_DEFINE_EVENT(Name, Argument)                                                                                          \
    void GestureEvents::add_##Name(const Ref<Name##Handler>& handler) { Lists().Name = Name##Handler::Combine(Lists().Name, handler); } \
    void GestureEvents::remove_##Name(const Ref<Name##Handler>& handler) { Lists().Name = Name##Handler::Remove(Lists().Name, handler); }
FINGREL_GESTURE_EVENTS(FINGREL_DEFINE_EVENT)
#undef FINGREL_DEFINE_EVENT

void GestureEvents::Awake() { instance = this; }

// A one- or two-finger tap goes out twice: as a bare position for count 1 or 2, then as a record
// for any count. The filter delays only the record. With the filter on and a maximum of 2, a
// one-finger double tap raises SingleTapAt, then DoubleTapAt, and Tapped just once, with count 2.
void GestureEvents::RaiseTap(const Ref<Tap>& tap)
{
    const int32_t fingers = tap->fingerCount;
    if (fingers == 1)
    {
        // The third and later taps of a run have no position event; they are reported by the
        // record alone.
        if (tap->count == 1)
            Raise(Lists().SingleTapAt, tap->pos);
        else if (tap->count == 2)
            Raise(Lists().DoubleTapAt, tap->pos);
        if (instance->multiTapFilter)
            instance->FilterTap(tap, false);
        else
            Raise(Lists().Tapped, tap);
        return;
    }
    // Three or more fingers have no position events and go straight on to the record.
    if (fingers == 2)
    {
        if (tap->count == 1)
            Raise(Lists().TwoFingerTapAt, tap->pos);
        else if (tap->count == 2)
            Raise(Lists().TwoFingerDoubleTapAt, tap->pos);
    }
    if (instance->multiTapFilter)
        instance->FilterTap(tap, true);
    else
        Raise(Lists().MultiFingerTapped, tap);
}

// Counts the tap in its run and either reports it now or leaves that to a routine that looks again
// after a wait. A tap that reaches maxMultiTapCount needs no wait, since the filter joins no
// further tap to its run.
void GestureEvents::FilterTap(const Ref<Tap>& tap, bool multiFinger)
{
    // One-finger and multi-finger taps have separate counters, so a tap of one kind does not cut
    // short a run of the other. The reference makes the increment and the reset below act on the
    // hub's own field.
    int32_t& counter = multiFinger ? multiTapCounter : singleTapCounter;
    ++counter;
    if (tap->count == maxMultiTapCount)
    {
        // The zero also silences the routines of the run's earlier taps: they wake, find 0 instead
        // of their own count of 1 or more, and end. It is set before the raise because a handler's
        // exception would skip anything after it.
        counter = 0;
        RaiseFilteredTap(tap, multiFinger);
        return;
    }
    StartCoroutine_Auto(FilterRoutine(tap, multiFinger));
}

// The tap is taken by value so that the coroutine's frame owns a reference; a reference parameter
// could dangle once FilterTap has returned. Example with a maximum of 3 and two quick taps: the
// first routine wakes to a counter of 2, not 1, and ends; the second finds its own 2 and reports
// the double tap.
Ref<scripting::IEnumerator> GestureEvents::FilterRoutine(Ref<Tap> tap, bool multiFinger)
{
    // The wait is fixed when the routine starts.
    const float wait = static_cast<float>(maxMultiTapCount) * multiTapInterval;
    // With the defaults this is 2 * 0.35 = 0.7 s, so a lone single tap reaches its handlers that
    // much later when the filter is on.
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(wait);
    // Looked at only after the wait, so that it includes the taps that arrived in between.
    int32_t& counter = multiFinger ? multiTapCounter : singleTapCounter;
    // Another tap of the run came meanwhile: that one reports the run.
    if (counter != tap->count)
        co_return;
    // Ends the run before the handlers are called, so the next tap counts from 1 even if one of
    // them throws.
    counter = 0;
    RaiseFilteredTap(tap, multiFinger);
}

// Long taps bypass the multi-tap filter, so no hub is needed. Two fingers raise both the position
// event and the general multi-finger event.
void GestureEvents::RaiseLongTap(const Ref<Tap>& tap)
{
    const int32_t fingers = tap->fingerCount;
    if (fingers < 2)
    {
        Raise(Lists().LongTapped, tap);
        return;
    }
    if (fingers == 2)
        Raise(Lists().TwoFingerLongTapAt, tap->pos);
    // Reached with two fingers as well: a script subscribed to both events hears a two-finger long
    // tap twice.
    Raise(Lists().MultiFingerLongTapped, tap);
}

// There is no separate two-finger event for the beginning of a charge; two fingers are reported as
// multi-finger from the start.
void GestureEvents::RaiseChargeBegan(const Ref<ChargedInfo>& info)
{
    if (info->fingerCount < 2)
        Raise(Lists().ChargeBegan, info);
    else
        Raise(Lists().MultiFingerChargeBegan, info);
}

// Two-finger handlers run before the general multi-finger ones and receive the same record, so a
// change they make to it is seen by the later handlers.
void GestureEvents::RaiseChargeProgressed(const Ref<ChargedInfo>& info)
{
    const int32_t fingers = info->fingerCount;
    if (fingers < 2)
    {
        Raise(Lists().ChargeProgressed, info);
        return;
    }
    if (fingers == 2)
        Raise(Lists().TwoFingerChargeProgressed, info);
    Raise(Lists().MultiFingerChargeProgressed, info);
}

// Same order as for progress: if a two-finger handler throws, the multi-finger event is not
// raised.
void GestureEvents::RaiseChargeEnded(const Ref<ChargedInfo>& info)
{
    const int32_t fingers = info->fingerCount;
    if (fingers < 2)
    {
        Raise(Lists().ChargeEnded, info);
        return;
    }
    if (fingers == 2)
        Raise(Lists().TwoFingerChargeEnded, info);
    Raise(Lists().MultiFingerChargeEnded, info);
}

// As with charges, the beginning has no two-finger event of its own.
void GestureEvents::RaiseDragBegan(const Ref<DragInfo>& info)
{
    if (info->fingerCount < 2)
        Raise(Lists().DragBegan, info);
    else
        Raise(Lists().MultiFingerDragBegan, info);
}

void GestureEvents::RaiseDragMoved(const Ref<DragInfo>& info)
{
    const int32_t fingers = info->fingerCount;
    if (fingers < 2)
    {
        Raise(Lists().DragMoved, info);
        return;
    }
    if (fingers == 2)
        Raise(Lists().TwoFingerDragMoved, info);
    Raise(Lists().MultiFingerDragMoved, info);
}

// Unlike the move event, the two-finger end event carries a position only. A handler that needs
// the delta or the flick flag must subscribe to MultiFingerDragEnded, which two fingers raise too.
void GestureEvents::RaiseDragEnded(const Ref<DragInfo>& info)
{
    const int32_t fingers = info->fingerCount;
    if (fingers < 2)
    {
        Raise(Lists().DragEnded, info);
        return;
    }
    // The position is read only when the two-finger event has handlers.
    if (fingers == 2 && Lists().TwoFingerDragEnded)
        Raise(Lists().TwoFingerDragEnded, info->pos);
    Raise(Lists().MultiFingerDragEnded, info);
}

// Swipe, pinch and rotate records hold no finger count, so each of these raises has a single event
// and never looks into the record.
void GestureEvents::RaiseSwipeBegan(const Ref<SwipeInfo>& info) { Raise(Lists().SwipeBegan, info); }
void GestureEvents::RaiseSwipeMoved(const Ref<SwipeInfo>& info) { Raise(Lists().SwipeMoved, info); }
void GestureEvents::RaiseSwipeEnded(const Ref<SwipeInfo>& info) { Raise(Lists().SwipeEnded, info); }
void GestureEvents::RaiseSwiped(const Ref<SwipeInfo>& info) { Raise(Lists().Swiped, info); }
void GestureEvents::RaisePinch(const Ref<PinchInfo>& info) { Raise(Lists().Pinched, info); }
void GestureEvents::RaiseRotate(const Ref<RotateInfo>& info) { Raise(Lists().Rotated, info); }

// Two events for one touch: if a position handler throws, the detail handlers are not called. The
// same holds for the up and held raises below.
void GestureEvents::RaiseTouchDown(QuarnEngine::Touch touch)
{
    Raise(Lists().TouchDown, touch.get_position());
    Raise(Lists().TouchDownDetail, touch);
}

void GestureEvents::RaiseTouchUp(QuarnEngine::Touch touch)
{
    Raise(Lists().TouchUp, touch.get_position());
    Raise(Lists().TouchUpDetail, touch);
}

void GestureEvents::RaiseTouchHeld(QuarnEngine::Touch touch)
{
    Raise(Lists().TouchHeld, touch.get_position());
    Raise(Lists().TouchHeldDetail, touch);
}

void GestureEvents::RaiseMouseLeftDown(Vector2 position) { Raise(Lists().MouseLeftDown, position); }
void GestureEvents::RaiseMouseLeftUp(Vector2 position) { Raise(Lists().MouseLeftUp, position); }
void GestureEvents::RaiseMouseLeftHeld(Vector2 position) { Raise(Lists().MouseLeftHeld, position); }
void GestureEvents::RaiseMouseRightDown(Vector2 position) { Raise(Lists().MouseRightDown, position); }
void GestureEvents::RaiseMouseRightUp(Vector2 position) { Raise(Lists().MouseRightUp, position); }
void GestureEvents::RaiseMouseRightHeld(Vector2 position) { Raise(Lists().MouseRightHeld, position); }
// These three feed the same lists as RaiseTap and RaiseLongTap but take a bare position: no record
// is raised and the filter's counters stay untouched.
void GestureEvents::RaiseSingleTapAt(Vector2 position) { Raise(Lists().SingleTapAt, position); }
void GestureEvents::RaiseDoubleTapAt(Vector2 position) { Raise(Lists().DoubleTapAt, position); }
void GestureEvents::RaiseTwoFingerLongTapAt(Vector2 position) { Raise(Lists().TwoFingerLongTapAt, position); }

void GestureEvents::SetMultiTapFilter(bool on)
{
    // The engine's own test is used because the static reference stays set after the hub is
    // destroyed, so a plain null check would still pass.
    if (QuarnEngine::Object::OperatorBool(instance))
        instance->multiTapFilter = on;
}

// FilterTap compares the next tap with the new maximum at once, while routines already waiting
// keep the wait worked out from the old one.
void GestureEvents::SetMaxMultiTapCount(int32_t count)
{
    if (QuarnEngine::Object::OperatorBool(instance))
        instance->maxMultiTapCount = count;
}

// Applies to routines started from now on.
void GestureEvents::SetMultiTapInterval(float seconds)
{
    if (QuarnEngine::Object::OperatorBool(instance))
        instance->multiTapInterval = seconds;
}

float GestureEvents::GetReferenceDpi() { return instance->referenceDpi; }

float GestureEvents::GetScreenDpi()
{
    // A device of unknown density reports 0 (the shell's stand-in reports -1 for a model it does not
    // know); either would make every threshold vanish or turn negative.
    const float dpi = QuarnEngine::Screen::get_dpi();
    // Falling back to the reference density makes the scale in GetDpiScale exactly 1, so
    // thresholds stay as configured on such a device.
    return dpi <= 0.0f ? GetReferenceDpi() : dpi;
}

// Keeps a threshold at the same physical length on every screen: at 220.5 dpi against a reference
// of 441 the factor is 0.5, and a threshold of 20 pixels becomes 10.
float GestureEvents::GetDpiScale()
{
    if (!instance->useDpiScaling)
        return 1.0f;
    return GetScreenDpi() / GetReferenceDpi();
}

// The arcsine covers only -90 to 90 degrees, so the signs of x and y choose the quadrant: (-1, 1)
// gives r = 45 and 180 - 45 = 135; (-1, -1) gives r = -45 and 225; (1, -1) gives -45 + 360 = 315.
float GestureEvents::VectorToAngle(float x, float y)
{
    // Handles the vertical axis and also the zero vector, whose length of 0 would otherwise be a
    // divisor below.
    if (x == 0.0f)
    {
        if (y > 0.0f)
            return 90.0f;
        return y < 0.0f ? 270.0f : 0.0f;
    }
    // Needed for the +x axis: there r is 0 and y is not above 0, so the last line would return 360
    // instead of 0.
    if (y == 0.0f)
        return x > 0.0f ? 0.0f : 180.0f;
    const float r = std::asin(y / std::sqrt(x * x + y * y)) * kDegreesPerRadian;
    if (x < 0.0f)
        return 180.0f - r;
    return y > 0.0f ? r : r + 360.0f;
}

// The touch returned for a missing finger has ID 0, which is also a possible finger ID, so the ID
// does not tell a caller whether the search succeeded. Its position of (0, 0) is what
// Internal::IsLifted takes as a lifted finger.
QuarnEngine::Touch GestureEvents::GetTouchByFingerId(int32_t fingerId)
{
    const Ref<scripting::Array<QuarnEngine::Touch>> touches = QuarnEngine::Input::GetAllTouches();
    for (const QuarnEngine::Touch& touch : *touches)
        if (touch.get_fingerId() == fingerId)
            return touch;
    // Finger ID, position and phase all 0.
    return QuarnEngine::Touch();
}

// Example: with a resolution 1920 wide and a screen 1280 wide, x = 101 becomes 151.5 and is cut to
// 151.
Vector2 GestureEvents::ScreenToResolution(float x, float y)
{
    const QuarnEngine::Resolution resolution = QuarnEngine::Screen::get_currentResolution();
    // Kept in floats, so that a screen that reports no size gives an infinite coordinate, not a fault.
    const float rx = x * static_cast<float>(resolution.m_Width) / static_cast<float>(QuarnEngine::Screen::get_width());
    const float ry = y * static_cast<float>(resolution.m_Height) / static_cast<float>(QuarnEngine::Screen::get_height());
    // Truncation differs from rounding down for points left of or below the origin: -1.5 becomes
    // -1, not -2.
    return Vector2(std::trunc(rx), std::trunc(ry));
}
} // namespace Fingrel

// Makes the hub known to the script runtime under the kit's library. The quoted names are what the
// members are registered under, so renaming a C++ member must not change them. The private filter
// steps are left out.
SCRIPT_REGISTER_DECLARED_CLASS(Fingrel::GestureEvents, Fingrel::kGesturesLibrary, "GestureEvents", FINGREL_GESTURE_EVENTS_FIELDS)
{
    using Fingrel::GestureEvents;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.StaticField("instance", &GestureEvents::instance);
#define FINGREL_REGISTER_EVENT(Name, Argument)                      \
    c.Method<&GestureEvents::add_##Name>("add_" #Name);             \
    c.Method<&GestureEvents::remove_##Name>("remove_" #Name);
    // Expands the same table that creates the lists and the accessors, so an event added there is
    // stored, defined and registered together.
    FINGREL_GESTURE_EVENTS(FINGREL_REGISTER_EVENT)
#undef FINGREL_REGISTER_EVENT
    c.Method<&GestureEvents::RaiseTap>("RaiseTap");
    c.Method<&GestureEvents::RaiseLongTap>("RaiseLongTap");
    c.Method<&GestureEvents::RaiseChargeBegan>("RaiseChargeBegan");
    c.Method<&GestureEvents::RaiseChargeProgressed>("RaiseChargeProgressed");
    c.Method<&GestureEvents::RaiseChargeEnded>("RaiseChargeEnded");
    c.Method<&GestureEvents::RaiseDragBegan>("RaiseDragBegan");
    c.Method<&GestureEvents::RaiseDragMoved>("RaiseDragMoved");
    c.Method<&GestureEvents::RaiseDragEnded>("RaiseDragEnded");
    c.Method<&GestureEvents::RaiseSwipeBegan>("RaiseSwipeBegan");
    c.Method<&GestureEvents::RaiseSwipeMoved>("RaiseSwipeMoved");
    c.Method<&GestureEvents::RaiseSwipeEnded>("RaiseSwipeEnded");
    c.Method<&GestureEvents::RaiseSwiped>("RaiseSwiped");
    c.Method<&GestureEvents::RaisePinch>("RaisePinch");
    c.Method<&GestureEvents::RaiseRotate>("RaiseRotate");
    c.Method<&GestureEvents::RaiseTouchDown>("RaiseTouchDown");
    c.Method<&GestureEvents::RaiseTouchUp>("RaiseTouchUp");
    c.Method<&GestureEvents::RaiseTouchHeld>("RaiseTouchHeld");
    c.Method<&GestureEvents::RaiseMouseLeftDown>("RaiseMouseLeftDown");
    c.Method<&GestureEvents::RaiseMouseLeftUp>("RaiseMouseLeftUp");
    c.Method<&GestureEvents::RaiseMouseLeftHeld>("RaiseMouseLeftHeld");
    c.Method<&GestureEvents::RaiseMouseRightDown>("RaiseMouseRightDown");
    c.Method<&GestureEvents::RaiseMouseRightUp>("RaiseMouseRightUp");
    c.Method<&GestureEvents::RaiseMouseRightHeld>("RaiseMouseRightHeld");
    c.Method<&GestureEvents::RaiseSingleTapAt>("RaiseSingleTapAt");
    c.Method<&GestureEvents::RaiseDoubleTapAt>("RaiseDoubleTapAt");
    c.Method<&GestureEvents::RaiseTwoFingerLongTapAt>("RaiseTwoFingerLongTapAt");
    c.Method<&GestureEvents::SetMultiTapFilter>("SetMultiTapFilter");
    c.Method<&GestureEvents::SetMaxMultiTapCount>("SetMaxMultiTapCount");
    c.Method<&GestureEvents::SetMultiTapInterval>("SetMultiTapInterval");
    c.Method<&GestureEvents::GetReferenceDpi>("GetReferenceDpi");
    c.Method<&GestureEvents::GetScreenDpi>("GetScreenDpi");
    c.Method<&GestureEvents::GetDpiScale>("GetDpiScale");
    c.Method<&GestureEvents::VectorToAngle>("VectorToAngle");
    c.Method<&GestureEvents::GetTouchByFingerId>("GetTouchByFingerId");
    c.Method<&GestureEvents::ScreenToResolution>("ScreenToResolution");
    c.Method<&GestureEvents::Awake>("Awake");
}
