/*
 * Turns the gesture kit's static events into state machine events. Start puts the scene's flags in
 * force through the setters; a setter adds or removes the handlers of its kind and counts the
 * subscriptions, and OnDestroy uses the counts to take out what is left. A handler called by the
 * kit logs the gesture, stores its data in the class-wide Last values and only then broadcasts,
 * because machines that react to the event may read those values. The last part makes the
 * properties, the shared values and the life-cycle methods known to the script runtime.
 */
#include "Scripts/StateMachine/Actions/Gestures/PlovanGestureProxy.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
using Fingrel::GestureEvents;
using QuarnEngine::Vector2;
using scripting::Ref;

namespace
{
// std::to_string gives six decimals, so the point 1, 2.5 is logged as (1.000000, 2.500000).
std::string Text(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// The direction event of a swipe at the angle: the first band that holds it strictly, or none (-1).
int SwipeDirectionEvent(float angle, float tolerance)
{
    // Right is the band that wraps past 360, so it takes two tests. With a tolerance of 10 it
    // holds 5 and 355, but neither 10 nor 350; with a tolerance of 0 no band holds any angle from
    // 0 to 360. The angle has to be in that range, since a negative one would pass as right.
    if (angle < tolerance || angle > 360.0f - tolerance)
        return FsmStoredNames::kGestureSwipeRight;
    // Above a tolerance of 45 the bands overlap and the order of the tests decides: 45 degrees
    // with a tolerance of 50 lies in both right and up, and right wins.
    if (90.0f - tolerance < angle && angle < 90.0f + tolerance)
        return FsmStoredNames::kGestureSwipeUp;
    if (180.0f - tolerance < angle && angle < 180.0f + tolerance)
        return FsmStoredNames::kGestureSwipeLeft;
    if (270.0f - tolerance < angle && angle < 270.0f + tolerance)
        return FsmStoredNames::kGestureSwipeDown;
    // With a tolerance of 10, a swipe at 130 degrees ends here. The result is no index into the
    // event names, so a caller has to test for it before broadcasting.
    return -1;
}

// The event of a tap by its count: exactly 1, exactly 2, anything else.
int TapEvent(int32_t count, int single, int twice, int more) { return count == 1 ? single : count == 2 ? twice : more; }
} // namespace

// These values belong to the class and OnDestroy does not clear them, so the latest gesture
// outlives the proxy that received it.
Vector2 PlovanGestureProxy::LastPosition;
float PlovanGestureProxy::LastMagnitude = 0.0f;
// The records are empty until the first gesture of their kind, so a reader has to check them
// before use.
Ref<Fingrel::DragInfo> PlovanGestureProxy::LastDragInfo;
Ref<Fingrel::ChargedInfo> PlovanGestureProxy::LastChargeInfo;
Ref<Fingrel::SwipeInfo> PlovanGestureProxy::LastSwipeInfo;
Ref<Fingrel::PinchInfo> PlovanGestureProxy::LastPinchInfo;
Ref<Fingrel::RotateInfo> PlovanGestureProxy::LastRotateInfo;
Ref<Fingrel::Tap> PlovanGestureProxy::LastTapInfo;

PlovanGestureProxy::~PlovanGestureProxy() = default;

// One subscription of a flag's handlers, added or taken out in the flag's kit-event order.
#define PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Name, ...)                                       \
    void PlovanGestureProxy::Subscribe##Name(bool on)                                      \
    {                                                                                      \
        if (!on && subscriptions##Name == 0)                                               \
            return;                                                                        \
        subscriptions##Name += on ? 1 : -1;                                                \
        __VA_ARGS__                                                                        \
    }
// Bind makes a new handler at every call, so a removal has to match the added one by method and
// object. Both branches must therefore name the same event and the same method.
#define PLOVAN_GESTURE_PROXY_HANDLER(Event, Method)                                                         \
    if (on)                                                                                                 \
        GestureEvents::add_##Event(Fingrel::Event##Handler::Bind<&PlovanGestureProxy::Method>(this));       \
    else                                                                                                    \
        GestureEvents::remove_##Event(Fingrel::Event##Handler::Bind<&PlovanGestureProxy::Method>(this));

// Charges and drags put three handlers under one count, so their begin, progress and end handlers
// go in and come out together. A kind in the listener list needs its line here, as the header
// declares a Subscribe method for each name in that list.
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Touch, PLOVAN_GESTURE_PROXY_HANDLER(TouchHeld, OnTouch))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(TouchUp, PLOVAN_GESTURE_PROXY_HANDLER(TouchUp, OnTouchUp))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(TouchDown, PLOVAN_GESTURE_PROXY_HANDLER(TouchDown, OnTouchDown))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Swipe, PLOVAN_GESTURE_PROXY_HANDLER(Swiped, OnSwipe))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Pinch, PLOVAN_GESTURE_PROXY_HANDLER(Pinched, OnPinch))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Rotate, PLOVAN_GESTURE_PROXY_HANDLER(Rotated, OnRotate))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Charge, PLOVAN_GESTURE_PROXY_HANDLER(ChargeProgressed, OnChargeProgressed)
                                              PLOVAN_GESTURE_PROXY_HANDLER(ChargeBegan, OnChargeBegan)
                                                  PLOVAN_GESTURE_PROXY_HANDLER(ChargeEnded, OnChargeEnded))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Drag, PLOVAN_GESTURE_PROXY_HANDLER(DragMoved, OnDragMoved) PLOVAN_GESTURE_PROXY_HANDLER(DragBegan, OnDragBegan)
                                            PLOVAN_GESTURE_PROXY_HANDLER(DragEnded, OnDragEnded))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(MultiFingerCharge, PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerChargeProgressed, OnMultiFingerChargeProgressed)
                                                         PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerChargeBegan, OnMultiFingerChargeBegan)
                                                             PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerChargeEnded, OnMultiFingerChargeEnded))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(MultiFingerDrag, PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerDragMoved, OnMultiFingerDragMoved)
                                                       PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerDragBegan, OnMultiFingerDragBegan)
                                                           PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerDragEnded, OnMultiFingerDragEnded))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(Tap, PLOVAN_GESTURE_PROXY_HANDLER(Tapped, OnTap))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(LongTap, PLOVAN_GESTURE_PROXY_HANDLER(LongTapped, OnLongTap))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(MultiFingerTap, PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerTapped, OnMultiFingerTap))
PLOVAN_GESTURE_PROXY_SUBSCRIPTION(MultiFingerLongTap, PLOVAN_GESTURE_PROXY_HANDLER(MultiFingerLongTapped, OnMultiFingerLongTap))
#undef PLOVAN_GESTURE_PROXY_HANDLER
#undef PLOVAN_GESTURE_PROXY_SUBSCRIPTION

// The setters store and subscribe without comparing with what was in force.
#define PLOVAN_GESTURE_PROXY_SETTER(Name)                   \
    void PlovanGestureProxy::set_Listen##Name(bool value)   \
    {                                                       \
        in##Name = value;                                   \
        Subscribe##Name(value);                             \
    }
PLOVAN_GESTURE_PROXY_SETTER(Touch)
PLOVAN_GESTURE_PROXY_SETTER(TouchUp)
PLOVAN_GESTURE_PROXY_SETTER(TouchDown)
PLOVAN_GESTURE_PROXY_SETTER(Swipe)
PLOVAN_GESTURE_PROXY_SETTER(Pinch)
PLOVAN_GESTURE_PROXY_SETTER(Rotate)
PLOVAN_GESTURE_PROXY_SETTER(Charge)
PLOVAN_GESTURE_PROXY_SETTER(MultiFingerCharge)
PLOVAN_GESTURE_PROXY_SETTER(MultiFingerDrag)
PLOVAN_GESTURE_PROXY_SETTER(Tap)
PLOVAN_GESTURE_PROXY_SETTER(LongTap)
PLOVAN_GESTURE_PROXY_SETTER(MultiFingerTap)
PLOVAN_GESTURE_PROXY_SETTER(MultiFingerLongTap)
#undef PLOVAN_GESTURE_PROXY_SETTER

// The drag setter logs whatever the debug switch says, and subscribes only while the game runs.
void PlovanGestureProxy::set_ListenDrag(bool value)
{
    QuarnEngine::Debug::Internal_Log(0, std::string("Gesture proxy: listen to drags ") + (value ? "on" : "off"), nullptr);
    // Stored before the play check, so get_ListenDrag answers with the new value even when no
    // handler was added or removed.
    inDrag = value;
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    if (value)
        QuarnEngine::Debug::Internal_Log(0, "Gesture proxy: drags are forwarded to the state machines", nullptr);
    // Each true adds a subscription: after two in a row a drag step is broadcast twice, and it
    // takes two calls with false to silence it.
    SubscribeDrag(value);
}

// Copies the scene's flags into the properties once; changing a listen field later subscribes
// nothing, only its property does. A flag that is off is harmless to pass on, because a removal at
// a count of 0 returns before it touches the kit's events.
void PlovanGestureProxy::Start()
{
    set_ListenTouch(listenTouch);
    set_ListenTouchDown(listenTouchDown);
    set_ListenTouchUp(listenTouchUp);
    set_ListenTap(listenTap);
    set_ListenMultiFingerTap(listenMultiFingerTap);
    set_ListenLongTap(listenLongTap);
    set_ListenMultiFingerLongTap(listenMultiFingerLongTap);
    set_ListenCharge(listenCharge);
    // This one logs its line even when the flag is off.
    set_ListenDrag(listenDrag);
    set_ListenMultiFingerCharge(listenMultiFingerCharge);
    set_ListenMultiFingerDrag(listenMultiFingerDrag);
    set_ListenSwipe(listenSwipe);
    set_ListenPinch(listenPinch);
    set_ListenRotate(listenRotate);
}

// The handlers are taken out here, although nothing else removes them: the kit's events are static,
// so handlers left behind by a proxy whose scene was unloaded would go on broadcasting, and once the
// scene is loaded again beside its new proxy every gesture would reach the machines twice.
void PlovanGestureProxy::OnDestroy()
{
// The loop calls Subscribe and not the setter, since set_ListenDrag returns early when the game is
// not playing: the count would then never fall and the loop never end. Every pass lowers the count
// by one, so a kind switched on three times is taken out three times.
#define PLOVAN_GESTURE_PROXY_UNSUBSCRIBE(Name) \
    while (subscriptions##Name > 0)             \
        Subscribe##Name(false);
    // Running over the listener list covers a newly added kind without a change here.
    PLOVAN_GESTURE_PROXY_LISTENERS(PLOVAN_GESTURE_PROXY_UNSUBSCRIBE)
#undef PLOVAN_GESTURE_PROXY_UNSUBSCRIBE
}

// The debugLog switch is tested only here; callers have already built their line by then, reading
// the gesture's record as they do.
void PlovanGestureProxy::Note(const std::string& line) const
{
    if (debugLog)
        QuarnEngine::Debug::Internal_Log(0, "Gesture proxy: " + line, nullptr);
}

// The event is an index into the table of event names and is not range-checked, so the -1 of
// SwipeDirectionEvent must not get here.
void PlovanGestureProxy::Broadcast(int event) { PlovanFSM::BroadcastEventByName(FsmStoredNames::kGestureProxyEvents[event]); }

// The touch handlers have no record to keep: they replace the shared position alone and leave the
// magnitude of an earlier gesture as it was.
void PlovanGestureProxy::OnTouch(Vector2 position)
{
    Note("touch at " + Text(position));
    // Stored before the broadcast, so that a machine reacting to the event does not read the
    // previous gesture's position. The other handlers keep the same order.
    LastPosition = position;
    Broadcast(FsmStoredNames::kGestureTouch);
}

void PlovanGestureProxy::OnTouchUp(Vector2 position)
{
    Note("touch up at " + Text(position));
    LastPosition = position;
    Broadcast(FsmStoredNames::kGestureTouchUp);
}

void PlovanGestureProxy::OnTouchDown(Vector2 position)
{
    Note("touch down at " + Text(position));
    LastPosition = position;
    Broadcast(FsmStoredNames::kGestureTouchDown);
}

// Raises one or two events: at 95 degrees with a tolerance of 10 the machines get the swipe and
// then the swipe up, at 130 degrees the swipe alone.
void PlovanGestureProxy::OnSwipe(Ref<Fingrel::SwipeInfo> info)
{
    Note("swipe at " + std::to_string(info->angle) + " degrees");
    // The shared position is where the swipe ended; its start is kept in the record only.
    LastPosition = info->endPos;
    LastSwipeInfo = info;
    Broadcast(FsmStoredNames::kGestureSwipe);
    // The tolerance is read at each swipe, so a change to the field counts from the next one.
    const int direction = SwipeDirectionEvent(info->angle, static_cast<float>(swipeAngleTolerance));
    if (direction < 0)
        return;
    Note(std::string("swipe direction ") + FsmStoredNames::kGestureProxyEvents[direction]);
    Broadcast(direction);
}

// Replaces the pinch record and the shared magnitude, but not LastPosition, which still tells
// where an earlier gesture was.
void PlovanGestureProxy::OnPinch(Ref<Fingrel::PinchInfo> info)
{
    Note("pinch of " + std::to_string(info->magnitude));
    LastPinchInfo = info;
    LastMagnitude = info->magnitude;
    Broadcast(FsmStoredNames::kGesturePinch);
}

// Works as OnPinch does, with a magnitude in degrees that takes the place of any pinch, charge or
// drag magnitude.
void PlovanGestureProxy::OnRotate(Ref<Fingrel::RotateInfo> info)
{
    Note("rotation of " + std::to_string(info->magnitude));
    LastRotateInfo = info;
    LastMagnitude = info->magnitude;
    Broadcast(FsmStoredNames::kGestureRotate);
}

// Common end of the six charge handlers, which differ only in the event and the words for the log.
// All of them write the same three shared values, so a multi-finger charge replaces the data of a
// one-finger one.
void PlovanGestureProxy::StoreCharge(const Ref<Fingrel::ChargedInfo>& info, int event, const char* what)
{
    Note(std::string(what) + " at " + std::to_string(info->charge) + ", " + Text(info->pos));
    LastPosition = info->pos;
    // The shared magnitude is the charge itself, so a half-full charge stores 0.5.
    LastMagnitude = info->charge;
    LastChargeInfo = info;
    Broadcast(event);
}

// Common end of the six drag handlers, for one finger and for several.
void PlovanGestureProxy::StoreDrag(const Ref<Fingrel::DragInfo>& info, int event, const char* what)
{
    Note(std::string(what) + " of input " + std::to_string(info->index) + " at " + Text(info->pos) + ", moved " + Text(info->delta));
    // The length of the latest move, not of the whole drag: a move of (3, 4) stores 5, however far
    // the drag has come.
    LastMagnitude = info->delta.get_magnitude();
    LastPosition = info->pos;
    LastDragInfo = info;
    Broadcast(event);
}

void PlovanGestureProxy::OnChargeBegan(Ref<Fingrel::ChargedInfo> info) { StoreCharge(info, FsmStoredNames::kGestureChargeBegan, "charge began"); }
void PlovanGestureProxy::OnChargeProgressed(Ref<Fingrel::ChargedInfo> info) { StoreCharge(info, FsmStoredNames::kGestureChargeProgressed, "charge"); }
void PlovanGestureProxy::OnChargeEnded(Ref<Fingrel::ChargedInfo> info) { StoreCharge(info, FsmStoredNames::kGestureChargeEnded, "charge ended"); }
void PlovanGestureProxy::OnMultiFingerChargeBegan(Ref<Fingrel::ChargedInfo> info)
{
    StoreCharge(info, FsmStoredNames::kGestureMultiFingerChargeBegan, "multi-finger charge began");
}
void PlovanGestureProxy::OnMultiFingerChargeProgressed(Ref<Fingrel::ChargedInfo> info)
{
    StoreCharge(info, FsmStoredNames::kGestureMultiFingerChargeProgressed, "multi-finger charge");
}
void PlovanGestureProxy::OnMultiFingerChargeEnded(Ref<Fingrel::ChargedInfo> info)
{
    StoreCharge(info, FsmStoredNames::kGestureMultiFingerChargeEnded, "multi-finger charge ended");
}

void PlovanGestureProxy::OnDragBegan(Ref<Fingrel::DragInfo> info) { StoreDrag(info, FsmStoredNames::kGestureDragBegan, "drag began"); }
void PlovanGestureProxy::OnDragMoved(Ref<Fingrel::DragInfo> info) { StoreDrag(info, FsmStoredNames::kGestureDragMoved, "drag"); }
void PlovanGestureProxy::OnDragEnded(Ref<Fingrel::DragInfo> info) { StoreDrag(info, FsmStoredNames::kGestureDragEnded, "drag ended"); }
void PlovanGestureProxy::OnMultiFingerDragBegan(Ref<Fingrel::DragInfo> info)
{
    StoreDrag(info, FsmStoredNames::kGestureMultiFingerDragBegan, "multi-finger drag began");
}
void PlovanGestureProxy::OnMultiFingerDragMoved(Ref<Fingrel::DragInfo> info)
{
    StoreDrag(info, FsmStoredNames::kGestureMultiFingerDragMoved, "multi-finger drag");
}
void PlovanGestureProxy::OnMultiFingerDragEnded(Ref<Fingrel::DragInfo> info)
{
    StoreDrag(info, FsmStoredNames::kGestureMultiFingerDragEnded, "multi-finger drag ended");
}

// The four tap handlers share LastTapInfo, so a long tap or a multi-finger tap replaces what an
// ordinary tap left there.
void PlovanGestureProxy::OnTap(Ref<Fingrel::Tap> tap)
{
    Note("tap, count " + std::to_string(tap->count));
    LastPosition = tap->pos;
    LastTapInfo = tap;
    // A count of 3 or more raises the multi-tap event, and so would 0, since only 1 and 2 are told
    // apart.
    Broadcast(TapEvent(tap->count, FsmStoredNames::kGestureSingleTap, FsmStoredNames::kGestureDoubleTap, FsmStoredNames::kGestureMultiTap));
}

// The count plays no part in choosing the event of a long tap.
void PlovanGestureProxy::OnLongTap(Ref<Fingrel::Tap> tap)
{
    Note("long tap");
    LastPosition = tap->pos;
    LastTapInfo = tap;
    Broadcast(FsmStoredNames::kGestureLongTap);
}

// Chooses by the number of taps, not of fingers: two taps with three fingers raise the
// multi-finger double tap, and the 3 is found only in the record.
void PlovanGestureProxy::OnMultiFingerTap(Ref<Fingrel::Tap> tap)
{
    Note(std::to_string(tap->fingerCount) + "-finger tap, count " + std::to_string(tap->count));
    LastPosition = tap->pos;
    LastTapInfo = tap;
    Broadcast(TapEvent(tap->count, FsmStoredNames::kGestureMultiFingerSingleTap, FsmStoredNames::kGestureMultiFingerDoubleTap,
                       FsmStoredNames::kGestureMultiFingerMultiTap));
}

void PlovanGestureProxy::OnMultiFingerLongTap(Ref<Fingrel::Tap> tap)
{
    Note("multi-finger long tap, count " + std::to_string(tap->count));
    LastPosition = tap->pos;
    LastTapInfo = tap;
    Broadcast(FsmStoredNames::kGestureMultiFingerLongTap);
}
} // namespace Quarn::StateMachine::Actions

// Uses the same field list as the class declaration, so a field added to the list reaches both.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanGestureProxy, FsmStoredNames::kAddOnActionsLibrary, "PlovanGestureProxy",
                               PLOVAN_GESTURE_PROXY_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanGestureProxy;
    c.Base<QuarnEngine::ScriptBehaviour>();
// The script name is joined from the literal and the listed name: Touch becomes ListenTouch.
// Renaming an entry in the listener list therefore renames its script property too.
#define PLOVAN_GESTURE_PROXY_REGISTER_LISTENER(Name) \
    c.Property<&PlovanGestureProxy::get_Listen##Name, &PlovanGestureProxy::set_Listen##Name>("Listen" #Name);
    PLOVAN_GESTURE_PROXY_LISTENERS(PLOVAN_GESTURE_PROXY_REGISTER_LISTENER)
#undef PLOVAN_GESTURE_PROXY_REGISTER_LISTENER
    c.StaticField("LastPosition", &PlovanGestureProxy::LastPosition);
    // The static values are registered by address, so scripts and the handlers work on the same
    // storage.
    c.StaticField("LastMagnitude", &PlovanGestureProxy::LastMagnitude);
    c.StaticField("LastDragInfo", &PlovanGestureProxy::LastDragInfo);
    c.StaticField("LastChargeInfo", &PlovanGestureProxy::LastChargeInfo);
    c.StaticField("LastSwipeInfo", &PlovanGestureProxy::LastSwipeInfo);
    c.StaticField("LastPinchInfo", &PlovanGestureProxy::LastPinchInfo);
    c.StaticField("LastRotateInfo", &PlovanGestureProxy::LastRotateInfo);
    c.StaticField("LastTapInfo", &PlovanGestureProxy::LastTapInfo);
    // The runtime finds the two life-cycle methods by these names; without them no flag would be
    // put in force at the start and no handler taken out at the end.
    c.Method<&PlovanGestureProxy::Start>("Start");
    c.Method<&PlovanGestureProxy::OnDestroy>("OnDestroy");
}
