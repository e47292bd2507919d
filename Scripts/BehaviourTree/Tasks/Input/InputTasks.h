/*
 * Declares one small class per input query, in two groups. The classes derived from TreeAction
 * carry a storeResult variable and report what they read through it; those derived from
 * TreeCondition have no such field and report through the status of Step. Each class is preceded
 * by a macro that lists its fields once. SCRIPT_DECLARE_FIELDS expands that list inside the class
 * and the registration in the .cpp takes the same list, so the two cannot drift apart. Between
 * them the classes override just Step and RestoreDefaults, beside their destructors.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Input" category: they store or test the engine's input state (axes, buttons,
// keys, the mouse and the accelerometer).
namespace Quarn::BehaviourTree::Tasks::InputTasks
{
// The button a new button task names.
inline constexpr const char* kDefaultButtonName = "Fire1";

// Each FIELD entry gives the access, type, name, initial value and attributes. The fourth argument
// is left empty throughout this header, so no initial value is spelled out and RestoreDefaults
// supplies the working ones.
#define INPUT_GET_ACCELERATION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

class GetAcceleration : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAcceleration, INPUT_GET_ACCELERATION_FIELDS);
    ~GetAcceleration() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The multiplier is itself a shared variable, so its value can change while the tree runs. With a
// multiplier of 10, an axis value of -0.5 is stored as -5.
#define INPUT_GET_AXIS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, axisName, , .Attr<TooltipNote>("The name of the axis")) \
    FIELD(public, scripting::Ref<SharedFloat>, multiplier, , .Attr<TooltipNote>("Axis values are in the range -1 to 1. Use the multiplier to set a larger range")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Reads an axis by name, scales it and stores the float; Step succeeds even when the axis is at 0.
class GetAxis : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAxis, INPUT_GET_AXIS_FIELDS);
    ~GetAxis() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_GET_AXIS_RAW_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, axisName, , .Attr<TooltipNote>("The name of the axis")) \
    FIELD(public, scripting::Ref<SharedFloat>, multiplier, , .Attr<TooltipNote>("Axis values are in the range -1 to 1. Use the multiplier to set a larger range")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

class GetAxisRaw : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetAxisRaw, INPUT_GET_AXIS_RAW_FIELDS);
    ~GetAxisRaw() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_GET_BUTTON_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, buttonName, , .Attr<TooltipNote>("The name of the button")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Stores true or false for a named button. A later task has to read storeResult to learn which,
// since the status is Success in both cases.
class GetButton : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetButton, INPUT_GET_BUTTON_FIELDS);
    ~GetButton() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The key is a plain int32_t and not a shared variable, so it is fixed per task and cannot follow
// a variable of the tree.
#define INPUT_GET_KEY_FIELDS(FIELD) \
    FIELD(public, int32_t, key, , .Attr<TooltipNote>("The key to test.")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

class GetKey : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetKey, INPUT_GET_KEY_FIELDS);
    ~GetKey() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Unlike the key of GetKey, the index is a shared variable and is read again at each Step.
#define INPUT_GET_MOUSE_BUTTON_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, buttonIndex, , .Attr<TooltipNote>("The index of the button")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

class GetMouseButton : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetMouseButton, INPUT_GET_MOUSE_BUTTON_FIELDS);
    ~GetMouseButton() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The result is a SharedVector2, so a variable of the three-component type used by GetAcceleration
// does not fit this field.
#define INPUT_GET_MOUSE_POSITION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

class GetMousePosition : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetMousePosition, INPUT_GET_MOUSE_POSITION_FIELDS);
    ~GetMousePosition() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_IS_BUTTON_DOWN_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, buttonName, , .Attr<TooltipNote>("The name of the button"))

// Tests a named button and answers through the status, which lets it stand as a condition without
// a variable to hold the result.
class IsButtonDown : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsButtonDown, INPUT_IS_BUTTON_DOWN_FIELDS);
    ~IsButtonDown() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_IS_BUTTON_UP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, buttonName, , .Attr<TooltipNote>("The name of the button"))

class IsButtonUp : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsButtonUp, INPUT_IS_BUTTON_UP_FIELDS);
    ~IsButtonUp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Without a storeResult entry the class has no output; the key alone decides what Step asks.
#define INPUT_IS_KEY_DOWN_FIELDS(FIELD) \
    FIELD(public, int32_t, key, , .Attr<TooltipNote>("The key to test"))

class IsKeyDown : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsKeyDown, INPUT_IS_KEY_DOWN_FIELDS);
    ~IsKeyDown() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_IS_KEY_UP_FIELDS(FIELD) \
    FIELD(public, int32_t, key, , .Attr<TooltipNote>("The key to test"))

// The counterpart of IsKeyDown, with the same single field but the engine's key-up query behind
// it.
class IsKeyUp : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsKeyUp, INPUT_IS_KEY_UP_FIELDS);
    ~IsKeyUp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_IS_MOUSE_DOWN_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, buttonIndex, , .Attr<TooltipNote>("The button index"))

// Succeeds when the engine's mouse-button-down query is true for the current index, and fails
// otherwise.
class IsMouseDown : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsMouseDown, INPUT_IS_MOUSE_DOWN_FIELDS);
    ~IsMouseDown() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define INPUT_IS_MOUSE_UP_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, buttonIndex, , .Attr<TooltipNote>("The button index"))

// Holds its own buttonIndex reference, so it follows the same button as an IsMouseDown task when
// both refer to one variable.
class IsMouseUp : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsMouseUp, INPUT_IS_MOUSE_UP_FIELDS);
    ~IsMouseUp() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::InputTasks
