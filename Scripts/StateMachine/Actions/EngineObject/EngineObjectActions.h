#pragma once
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmPropertyAccess.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Engine objects in general: a component looked up by the type an object variable declares, any public
// property or field of an object read or written by its path, and object variables copied. Each works
// once in Enter and finishes, or with everyFrame again in every Tick.
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kGetPropertyAccessText = "Get property: ";
inline constexpr const char* kSetPropertyAccessText = "Set property: ";

#define GET_COMPONENT_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject that owns the component.")) \
    FIELD(public, scripting::Ref<FsmObject>, storeComponent, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the component in an Object variable.\nNOTE: Set theObject variable's Object Type to get a component of that type. E.g., set Object Type to QuarnEngine.AudioListener to get the AudioListener component on the camera.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The target's component of the type storeComponent declares (none when it has none).
class GetComponent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetComponent, GET_COMPONENT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_PROPERTY_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmPropertyAccess>, targetProperty, )                                                  \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                                              \
    FIELD(public, bool, logAccess, false)

// The member's value into the variable of its kind; a path that does not resolve changes nothing. The
// reflective access is logged on entering.
class GetProperty : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetProperty, GET_PROPERTY_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Tick() override;
};

#define SET_PROPERTY_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmPropertyAccess>, targetProperty, )                                                  \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                                              \
    FIELD(public, bool, logAccess, false)

class SetProperty : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetProperty, SET_PROPERTY_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Tick() override;
};

#define SET_OBJECT_VARIABLE_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmObject>, objectVariable, , FSM_REQUIRED FSM_RESULT)                                 \
    FIELD(public, scripting::Ref<FsmObject>, objectValue, , FSM_REQUIRED)                                              \
    FIELD(public, bool, everyFrame, false)

class SetObjectVariable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetObjectVariable, SET_OBJECT_VARIABLE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
