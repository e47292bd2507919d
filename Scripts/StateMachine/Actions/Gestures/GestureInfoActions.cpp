// The gesture info actions: the proxy's class-wide storage into machine variables.
#include "Scripts/StateMachine/Actions/Gestures/GestureInfoActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Gestures/PlovanGestureProxy.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// A result left empty in the data is not written; one set to None takes the value unseen.
template<class Variable, class Value>
void Write(const scripting::Ref<Variable>& variable, const Value& value)
{
    // The test is on the reference alone, so the action's other results are still written when one
    // of them is empty.
    if (variable)
        variable->WriteValue(value);
}
} // namespace

// Every result back to empty.
#define GESTURE_INFO_RESTORE(access, Type, name, ...) name = nullptr;
// FIELDS is the name of a field list macro. Handing it the restore macro expands to one assignment
// per field, so a field added to the list is reset without a change here. The restore macro drops
// a default value given in the list, and each field must accept nullptr.
#define GESTURE_INFO_DEFINE(Type, FIELDS) \
    Type::~Type() = default;              \
    void Type::RestoreDefaults() { FIELDS(GESTURE_INFO_RESTORE) }
// These lists are used again for the registrations at the end, which keeps the reset fields and
// the registered fields the same. A new action needs a line in both places; without this one its
// destructor and RestoreDefaults have no definition.
GESTURE_INFO_DEFINE(GestureGetLastChargeInfo, GESTURE_GET_LAST_CHARGE_INFO_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastDragInfo, GESTURE_GET_LAST_DRAG_INFO_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastMagnitude, GESTURE_GET_LAST_MAGNITUDE_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastPinchInfo, GESTURE_GET_LAST_PINCH_INFO_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastPosition, GESTURE_GET_LAST_POSITION_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastRotateInfo, GESTURE_GET_LAST_ROTATE_INFO_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastSwipeInfo, GESTURE_GET_LAST_SWIPE_INFO_FIELDS)
GESTURE_INFO_DEFINE(GestureGetLastTapInfo, GESTURE_GET_LAST_TAP_INFO_FIELDS)
#undef GESTURE_INFO_DEFINE
#undef GESTURE_INFO_RESTORE

void GestureGetLastChargeInfo::Enter()
{
    // The local reference stays on one info object, so all results describe the same gesture even
    // if the proxy's storage is pointed at another during the writes. With no info stored, the
    // step returns before the first write and the variables keep their earlier values.
    const scripting::Ref<Fingrel::ChargedInfo> info = PlovanGestureProxy::LastChargeInfo;
    if (!info)
        return;
    // The charge is passed on unscaled: 0.5 arrives as 0.5, not as 50.
    Write(percent, info->charge);
    Write(position, info->pos);
    Write(isMouse, info->isMouse);
    Write(index, info->index);
    Write(fingerCount, info->fingerCount);
}

void GestureGetLastDragInfo::Enter()
{
    const scripting::Ref<Fingrel::DragInfo> info = PlovanGestureProxy::LastDragInfo;
    if (!info)
        return;
    Write(index, info->index);
    Write(isMouse, info->isMouse);
    Write(position, info->pos);
    // The direction is the raw delta and not a unit vector: a delta of (3, 4) is stored with its
    // length of 5.
    Write(direction, info->delta);
    Write(fingerCount, info->fingerCount);
}

// There is no info object to test here, so a set result is overwritten on every entry with
// whatever the storage holds. Several gesture kinds share this value, and the result does not tell
// which of them left it.
void GestureGetLastMagnitude::Enter() { Write(magnitude, PlovanGestureProxy::LastMagnitude); }

void GestureGetLastPinchInfo::Enter()
{
    const scripting::Ref<Fingrel::PinchInfo> info = PlovanGestureProxy::LastPinchInfo;
    if (!info)
        return;
    Write(position1, info->pos1);
    Write(position2, info->pos2);
    Write(magnitude, info->magnitude);
}

// As with the magnitude, the write does not depend on a gesture having been stored.
void GestureGetLastPosition::Enter() { Write(position, PlovanGestureProxy::LastPosition); }

void GestureGetLastRotateInfo::Enter()
{
    const scripting::Ref<Fingrel::RotateInfo> info = PlovanGestureProxy::LastRotateInfo;
    if (!info)
        return;
    Write(position1, info->pos1);
    Write(position2, info->pos2);
    Write(magnitude, info->magnitude);
}

void GestureGetLastSwipeInfo::Enter()
{
    const scripting::Ref<Fingrel::SwipeInfo> info = PlovanGestureProxy::LastSwipeInfo;
    if (!info)
        return;
    Write(startPosition, info->startPos);
    Write(endPosition, info->endPos);
    // Direction, angle, duration and speed are taken from the info as recorded; nothing is worked
    // out here from the two positions.
    Write(direction, info->direction);
    Write(angle, info->angle);
    Write(duration, info->duration);
    Write(speed, info->speed);
    Write(isMouse, info->isMouse);
    Write(index, info->index);
}

void GestureGetLastTapInfo::Enter()
{
    const scripting::Ref<Fingrel::Tap> info = PlovanGestureProxy::LastTapInfo;
    if (!info)
        return;
    Write(count, info->count);
    Write(position, info->pos);
    Write(isMouse, info->isMouse);
    Write(index, info->index);
    Write(fingerCount, info->fingerCount);
}
} // namespace Quarn::StateMachine::Actions

// #Type turns the class name into the registered name, so renaming a class also changes the name
// it is registered under. The using directive sits inside the body because this code is outside
// the namespace, and it ends with that body.
#define GESTURE_INFO_REGISTER(Type, FIELDS, help)                                                                   \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kAddOnActionsLibrary, #Type, FIELDS) \
    {                                                                                                               \
        using namespace Quarn::StateMachine;                                                                        \
        c.Base<FsmAction>();                                                                                        \
        c.ClassAttr<FsmCategoryAttribute>(Actions::kGesturesCategory);                                              \
        c.ClassAttr<FsmTooltipAttribute>(help);                                                                     \
    }
GESTURE_INFO_REGISTER(GestureGetLastChargeInfo, GESTURE_GET_LAST_CHARGE_INFO_FIELDS, "Gets the data of the last charge gesture.")
GESTURE_INFO_REGISTER(GestureGetLastDragInfo, GESTURE_GET_LAST_DRAG_INFO_FIELDS, "Gets the data of the last drag gesture.")
GESTURE_INFO_REGISTER(GestureGetLastMagnitude, GESTURE_GET_LAST_MAGNITUDE_FIELDS,
                      "Gets the magnitude of the last pinch, rotation, charge or drag gesture.")
GESTURE_INFO_REGISTER(GestureGetLastPinchInfo, GESTURE_GET_LAST_PINCH_INFO_FIELDS, "Gets the data of the last pinch gesture.")
GESTURE_INFO_REGISTER(GestureGetLastPosition, GESTURE_GET_LAST_POSITION_FIELDS, "Gets the screen position of the last gesture.")
GESTURE_INFO_REGISTER(GestureGetLastRotateInfo, GESTURE_GET_LAST_ROTATE_INFO_FIELDS, "Gets the data of the last rotation gesture.")
GESTURE_INFO_REGISTER(GestureGetLastSwipeInfo, GESTURE_GET_LAST_SWIPE_INFO_FIELDS, "Gets the data of the last swipe gesture.")
GESTURE_INFO_REGISTER(GestureGetLastTapInfo, GESTURE_GET_LAST_TAP_INFO_FIELDS, "Gets the data of the last tap gesture.")
#undef GESTURE_INFO_REGISTER
