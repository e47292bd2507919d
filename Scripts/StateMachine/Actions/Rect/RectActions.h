#pragma once
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The fields of rectangle variables (position and size) and points tested against rectangles. Each
// works in Enter and finishes, or with everyFrame again in every Tick. A parameter the step reads or
// writes without testing it that state data left out raises System.NullReferenceException.
namespace Quarn::StateMachine::Actions
{
#define GET_RECT_FIELDS_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<FsmRect>, rectVariable, , FSM_REQUIRED)        \
    FIELD(public, scripting::Ref<FsmFloat>, storeX, , FSM_RESULT)               \
    FIELD(public, scripting::Ref<FsmFloat>, storeY, , FSM_RESULT)               \
    FIELD(public, scripting::Ref<FsmFloat>, storeWidth, , FSM_RESULT)           \
    FIELD(public, scripting::Ref<FsmFloat>, storeHeight, , FSM_RESULT)          \
    FIELD(public, bool, everyFrame, false)

// A None rectangle does nothing.
class GetRectFields : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRectFields, GET_RECT_FIELDS_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_RECT_FIELDS_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<FsmRect>, rectVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                 \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                                 \
    FIELD(public, scripting::Ref<FsmFloat>, width, )                             \
    FIELD(public, scripting::Ref<FsmFloat>, height, )                            \
    FIELD(public, bool, everyFrame, false)

// Each field whose float is not None replaces that field; x and y keep the size, width and height the
// position.
class SetRectFields : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRectFields, SET_RECT_FIELDS_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_RECT_VALUE_FIELDS(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmRect>, rectVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmRect>, rectValue, , FSM_REQUIRED)            \
    FIELD(public, bool, everyFrame, false)

class SetRectValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRectValue, SET_RECT_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define TEST_POINT_IN_RECT_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<FsmRect>, rectangle, , FSM_REQUIRED FSM_TIP("Rectangle to test."))        \
    FIELD(public, scripting::Ref<FsmVector3>, point, , FSM_TIP("Point to test."))                          \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_TIP("Specify/override X value."))                     \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_TIP("Specify/override Y value."))                     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , FSM_TIP("Event to send if the Point is inside the Rectangle.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , FSM_TIP("Event to send if the Point is outside the Rectangle.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT FSM_TIP("Store the result in a variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Left and bottom edges inside, right and top edges outside; a rectangle of negative size contains
// nothing. A None rectangle does nothing.
class TestPointInRect : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TestPointInRect, TEST_POINT_IN_RECT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
