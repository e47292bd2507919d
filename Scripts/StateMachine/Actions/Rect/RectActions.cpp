/*
 * Reads, changes and tests rectangle variables. The entry and per-frame steps come from shared
 * macros, so the classes with a written-out Work supply only that and their defaults, while the
 * copying action is generated whole from its two field names. Work takes a local copy of the
 * rectangle, so a change reaches the variable only when the copy is written back.
 */
#include "Scripts/StateMachine/Actions/Rect/RectActions.h"

#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
void GetRectFields::RestoreDefaults()
{
    rectVariable = nullptr;
    storeX = nullptr;
    storeY = nullptr;
    storeWidth = nullptr;
    storeHeight = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetRectFields)

void GetRectFields::Work()
{
    if (rectVariable && rectVariable->IsUnset())
        return;
    const QuarnEngine::Rect r = rectVariable->ReadValue();
    storeX->WriteValue(r.x);
    storeY->WriteValue(r.y);
    storeWidth->WriteValue(r.width);
    storeHeight->WriteValue(r.height);
}

void SetRectFields::RestoreDefaults()
{
    rectVariable = nullptr;
    // None is what leaves a field unchanged in Work, so these start as None variables and not as
    // null, which Work would dereference.
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    width = NoneOf<FsmFloat>();
    height = NoneOf<FsmFloat>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetRectFields)

void SetRectFields::Work()
{
    if (rectVariable && rectVariable->IsUnset())
        return;
    // Starts from the current rectangle so that fields without a given float survive the write at
    // the end.
    QuarnEngine::Rect r = rectVariable->ReadValue();
    if (!x->IsUnset())
        r.x = x->ReadValue();
    if (!y->IsUnset())
        r.y = y->ReadValue();
    if (!width->IsUnset())
        r.width = width->ReadValue();
    if (!height->IsUnset())
        r.height = height->ReadValue();
    rectVariable->WriteValue(r);
}

FSM_DEFINE_COPY_VALUE_ACTION(SetRectValue, rectVariable, rectValue)

void TestPointInRect::RestoreDefaults()
{
    rectangle = NoneOf<FsmRect>();
    point = NoneOf<FsmVector3>();
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(TestPointInRect)

void TestPointInRect::Work()
{
    if (rectangle && rectangle->IsUnset())
        return;
    const QuarnEngine::Rect r = rectangle->ReadValue();
    const QuarnEngine::Vector3 p = point->ReadValue();
    // Each axis is overridden separately: point (5, 8, 0) with x given as 12 tests (12, 8). The z
    // part plays no role.
    const float px = x && !x->IsUnset() ? x->ReadValue() : p.x;
    const float py = y && !y->IsUnset() ? y->ReadValue() : p.y;
    // For x 10 and width 20, a point at 10 is inside and one at 30 is outside, so rectangles
    // placed edge to edge do not both claim the shared border.
    const bool inside = px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height;
    storeResult->WriteValue(inside);
    RaiseInMachine(*this, inside ? trueEvent.Get() : falseEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

#define RECT_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Rect, tooltip)
RECT_ACTION(GetRectFields, GET_RECT_FIELDS_FIELDS, "Get the individual fields of a Rect Variable and store them in Float Variables.")
RECT_ACTION(SetRectFields, SET_RECT_FIELDS_FIELDS, "Sets the individual fields of a Rect Variable. To leave any field unchanged, set variable to 'None'.")
RECT_ACTION(SetRectValue, SET_RECT_VALUE_FIELDS, "Sets the value of a Rect Variable.")
RECT_ACTION(TestPointInRect, TEST_POINT_IN_RECT_FIELDS, "Tests if a point is inside a rectangle.")
#undef RECT_ACTION
