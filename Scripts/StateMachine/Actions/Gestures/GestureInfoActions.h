/*
 * Declares eight state actions, each built from a list macro that names its result fields and one
 * class macro that turns a list into a class. The data comes from PlovanGestureProxy, whose
 * handlers replace its shared Last values just before they broadcast a gesture's event, so a state
 * entered on that event can find the gesture that caused it. Several kinds of gesture write the
 * same shared position and magnitude, while the detailed records are kept per kind. The lists stay
 * defined after the classes; the class macro does not.
 */
#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmVariables.h"

// State actions that copy the latest gesture of a kind, as the gesture proxy keeps it, into machine
// variables when their state is entered. They copy nothing before the first gesture of their kind (but
// for the magnitude and the position, which start at 0 and (0, 0)), keep nothing themselves and never
// finish.
namespace Quarn::StateMachine::Actions
{
// Declares one result as a reference to a machine variable, not as a plain value. The blank fourth
// argument is the place of the default, where the proxy's own list has values such as 10 or true.
#define GESTURE_RESULT(FIELD, Type, name, help) FIELD(public, scripting::Ref<Type>, name, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>(help))

// One-finger and multi-finger charges share one record in the proxy, replaced when a charge
// begins, progresses and ends. So fingerCount tells the two apart, and percent may belong to a
// charge that is already over.
#define GESTURE_GET_LAST_CHARGE_INFO_FIELDS(FIELD)                                                                    \
    GESTURE_RESULT(FIELD, FsmFloat, percent, "The charge, from 0 to 1.")                                                     \
    GESTURE_RESULT(FIELD, FsmVector2, position, "Where the charge is; for several fingers the point between them.")          \
    GESTURE_RESULT(FIELD, FsmBool, isMouse, "The charge was made with the mouse.")                                           \
    GESTURE_RESULT(FIELD, FsmInteger, fingerCount, "The number of fingers that made it.")                                    \
    GESTURE_RESULT(FIELD, FsmInteger, index, "The touch or mouse button that made it.")

// As with charges, the proxy replaces one record at the beginning, at each move and at the end of
// a drag, whether one finger drags or several.
#define GESTURE_GET_LAST_DRAG_INFO_FIELDS(FIELD)                                                                      \
    GESTURE_RESULT(FIELD, FsmVector2, position, "Where the pointer is.")                                                     \
    GESTURE_RESULT(FIELD, FsmVector2, direction, "The drag's last move.")                                                    \
    GESTURE_RESULT(FIELD, FsmBool, isMouse, "The drag was made with the mouse.")                                             \
    GESTURE_RESULT(FIELD, FsmInteger, fingerCount, "The number of fingers dragging.")                                        \
    GESTURE_RESULT(FIELD, FsmInteger, index, "The touch or mouse button dragging.")

// The unit depends on which gesture wrote last: a rotation of 90 degrees followed by a half-full
// charge leaves 0.5. Touches, taps and swipes do not change it.
#define GESTURE_GET_LAST_MAGNITUDE_FIELDS(FIELD) \
    GESTURE_RESULT(FIELD, FsmFloat, magnitude, "The magnitude of the last pinch, rotation, charge or drag.")

// The proxy keeps the pinch record apart from its shared magnitude, so a later drag replaces the
// shared value but not this record.
#define GESTURE_GET_LAST_PINCH_INFO_FIELDS(FIELD)                                  \
    GESTURE_RESULT(FIELD, FsmVector2, position1, "Where the first finger is.")            \
    GESTURE_RESULT(FIELD, FsmVector2, position2, "Where the second finger is.")           \
    GESTURE_RESULT(FIELD, FsmFloat, magnitude, "How far the fingers closed in on screen.")

// Written by touches, taps, charges, drags and swipes (a swipe gives its end point). Pinches and
// rotations leave the earlier position in place.
#define GESTURE_GET_LAST_POSITION_FIELDS(FIELD) GESTURE_RESULT(FIELD, FsmVector2, position, "Where the last gesture was.")

#define GESTURE_GET_LAST_ROTATE_INFO_FIELDS(FIELD)                                 \
    GESTURE_RESULT(FIELD, FsmVector2, position1, "Where the first finger is.")            \
    GESTURE_RESULT(FIELD, FsmVector2, position2, "Where the second finger is.")           \
    GESTURE_RESULT(FIELD, FsmFloat, magnitude, "How far the fingers turned, in degrees.")

// The proxy tests the same angle against its direction bands. There is no finger count in this
// list.
#define GESTURE_GET_LAST_SWIPE_INFO_FIELDS(FIELD)                                                      \
    GESTURE_RESULT(FIELD, FsmVector2, startPosition, "Where the swipe started.")                              \
    GESTURE_RESULT(FIELD, FsmVector2, endPosition, "Where it ended.")                                         \
    GESTURE_RESULT(FIELD, FsmVector2, direction, "The swipe as a vector.")                                    \
    GESTURE_RESULT(FIELD, FsmFloat, angle, "Degrees counter-clockwise from the positive x axis.")             \
    GESTURE_RESULT(FIELD, FsmFloat, duration, "Seconds the swipe took.")                                      \
    GESTURE_RESULT(FIELD, FsmFloat, speed, "Its speed in pixels per second.")                                 \
    GESTURE_RESULT(FIELD, FsmBool, isMouse, "The swipe was made with the mouse.")                             \
    GESTURE_RESULT(FIELD, FsmInteger, index, "The touch or mouse button that swiped.")

// Single, multi-finger and long taps all replace the same record: a count of 1 with a fingerCount
// of 2 is one tap with two fingers.
#define GESTURE_GET_LAST_TAP_INFO_FIELDS(FIELD)                                                        \
    GESTURE_RESULT(FIELD, FsmInteger, count, "The number of taps: 1 single, 2 double, and so on.")            \
    GESTURE_RESULT(FIELD, FsmVector2, position, "Where the tap was; for several fingers the point between them.") \
    GESTURE_RESULT(FIELD, FsmBool, isMouse, "The tap was made with the mouse.")                               \
    GESTURE_RESULT(FIELD, FsmInteger, fingerCount, "The number of fingers that tapped.")                      \
    GESTURE_RESULT(FIELD, FsmInteger, index, "The touch or mouse button that tapped.")

// The destructor, RestoreDefaults and Enter are only declared here, so each class made by this
// macro needs all three defined in a source file.
#define GESTURE_INFO_ACTION(Type, FIELDS)            \
    class Type : public FsmAction                    \
    {                                                \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);         \
        ~Type() override;                            \
        void RestoreDefaults() override;             \
        void Enter() override;                       \
    };
GESTURE_INFO_ACTION(GestureGetLastChargeInfo, GESTURE_GET_LAST_CHARGE_INFO_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastDragInfo, GESTURE_GET_LAST_DRAG_INFO_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastMagnitude, GESTURE_GET_LAST_MAGNITUDE_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastPinchInfo, GESTURE_GET_LAST_PINCH_INFO_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastPosition, GESTURE_GET_LAST_POSITION_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastRotateInfo, GESTURE_GET_LAST_ROTATE_INFO_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastSwipeInfo, GESTURE_GET_LAST_SWIPE_INFO_FIELDS)
GESTURE_INFO_ACTION(GestureGetLastTapInfo, GESTURE_GET_LAST_TAP_INFO_FIELDS)
#undef GESTURE_INFO_ACTION
} // namespace Quarn::StateMachine::Actions
