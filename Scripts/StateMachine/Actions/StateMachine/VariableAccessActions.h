#pragma once
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/Actions/StateMachine/OtherMachine.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Actions that read and write the variables of a machine on another game object: a get and a set
// action per variable class, and three that copy variables by name. The other machine is the
// object's machine component of the given name (its only one whatever the name). Each works once in
// Enter and finishes, or with everyFrame again in every Tick until the state is left.
namespace Quarn::StateMachine::Actions
{
#define GET_FSM_BOOL_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                              \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                         \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineBool))  \
    FIELD(public, scripting::Ref<FsmBool>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                        

// Reads the other machine's bool variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmBool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmBool, GET_FSM_BOOL_FIELDS);
    ~GetFsmBool() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_BOOL_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                          \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineBool).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmBool>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                               

// Writes setValue into the other machine's own bool variable of the name; a name the machine
// lacks is warned about and changes nothing, even when a global variable has it.
class SetFsmBool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmBool, SET_FSM_BOOL_FIELDS);
    ~SetFsmBool() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_COLOR_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                               \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                          \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineColor))  \
    FIELD(public, scripting::Ref<FsmColor>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                         

// Reads the other machine's color variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmColor, GET_FSM_COLOR_FIELDS);
    ~GetFsmColor() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_COLOR_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                           \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineColor).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmColor>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                

// Writes setValue into the other machine's color variable of the name, else into the global one.
class SetFsmColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmColor, SET_FSM_COLOR_FIELDS);
    ~SetFsmColor() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_FLOAT_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                               \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                          \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineFloat))  \
    FIELD(public, scripting::Ref<FsmFloat>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                         

// Reads the other machine's float variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmFloat, GET_FSM_FLOAT_FIELDS);
    ~GetFsmFloat() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_FLOAT_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                           \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineFloat).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmFloat>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                

// Writes setValue into the other machine's float variable of the name, else into the global one.
class SetFsmFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmFloat, SET_FSM_FLOAT_FIELDS);
    ~SetFsmFloat() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_GAME_OBJECT_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                                    \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                               \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineGameObject))  \
    FIELD(public, scripting::Ref<FsmGameObject>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                              

// Reads the other machine's game object variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmGameObject, GET_FSM_GAME_OBJECT_FIELDS);
    ~GetFsmGameObject() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_GAME_OBJECT_FIELDS(FIELD)                                                                                                                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                                \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                          \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineGameObject).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmGameObject>, setValue, , .Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                                                          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                     

// Writes setValue into the other machine's own game object variable of the name; a name the machine
// lacks is warned about and changes nothing, even when a global variable has it.
// A missing setValue writes null.
class SetFsmGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmGameObject, SET_FSM_GAME_OBJECT_FIELDS);
    ~SetFsmGameObject() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_INTEGER_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                             \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                        \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineInt))  \
    FIELD(public, scripting::Ref<FsmInteger>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))     \
    FIELD(public, bool, everyFrame, false)                                                                                                       

// Reads the other machine's integer variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmInteger, GET_FSM_INTEGER_FIELDS);
    ~GetFsmInteger() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_INTEGER_FIELDS(FIELD)                                                                                                                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                         \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                   \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineInt).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmInteger>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                    \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                              

// Writes setValue into the other machine's integer variable of the name, else into the global one.
class SetFsmInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmInteger, SET_FSM_INTEGER_FIELDS);
    ~SetFsmInteger() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_MATERIAL_FIELDS(FIELD)                                                                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))  \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineMaterial))                 \
    FIELD(public, scripting::Ref<FsmMaterialObject>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                  \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                        

// Reads the other machine's material variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmMaterial : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmMaterial, GET_FSM_MATERIAL_FIELDS);
    ~GetFsmMaterial() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_MATERIAL_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                              \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                        \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineMaterial).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmMaterialObject>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                  \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                   

// Writes setValue into the other machine's material variable of the name, else into the global one.
class SetFsmMaterial : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmMaterial, SET_FSM_MATERIAL_FIELDS);
    ~SetFsmMaterial() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_OBJECT_FIELDS(FIELD)                                                                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))  \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineObject))                   \
    FIELD(public, scripting::Ref<FsmObject>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                        

// Reads the other machine's object variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmObject, GET_FSM_OBJECT_FIELDS);
    ~GetFsmObject() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_OBJECT_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                            \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                      \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineObject).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmObject>, setValue, , .Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                                                          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                 

// Writes setValue into the other machine's object variable of the name, else into the global one.
class SetFsmObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmObject, SET_FSM_OBJECT_FIELDS);
    ~SetFsmObject() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_QUATERNION_FIELDS(FIELD)                                                                                                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))  \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineQuaternion))               \
    FIELD(public, scripting::Ref<FsmQuaternion>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                      \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                        

// Reads the other machine's quaternion variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmQuaternion : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmQuaternion, GET_FSM_QUATERNION_FIELDS);
    ~GetFsmQuaternion() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_QUATERNION_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                                \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                          \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineQuaternion).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmQuaternion>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                     

// Writes setValue into the other machine's quaternion variable of the name, else into the global one.
class SetFsmQuaternion : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmQuaternion, SET_FSM_QUATERNION_FIELDS);
    ~SetFsmQuaternion() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_RECT_FIELDS(FIELD)                                                                                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))  \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineRect))                     \
    FIELD(public, scripting::Ref<FsmRect>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                            \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                        

// Reads the other machine's rect variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmRect : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmRect, GET_FSM_RECT_FIELDS);
    ~GetFsmRect() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_RECT_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                          \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineRect).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmRect>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                               

// Writes setValue into the other machine's rect variable of the name, else into the global one.
class SetFsmRect : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmRect, SET_FSM_RECT_FIELDS);
    ~SetFsmRect() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_STRING_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                                \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                           \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineString))  \
    FIELD(public, scripting::Ref<FsmString>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                          

// Reads the other machine's string variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmString, GET_FSM_STRING_FIELDS);
    ~GetFsmString() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_STRING_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                            \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object."))                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineString).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmString>, setValue, , .Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                                                          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                 

// Writes setValue into the other machine's string variable of the name, else into the global one.
class SetFsmString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmString, SET_FSM_STRING_FIELDS);
    ~SetFsmString() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_TEXTURE_FIELDS(FIELD)                                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))  \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineTexture))                  \
    FIELD(public, scripting::Ref<FsmTextureObject>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                   \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                        

// Reads the other machine's texture variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmTexture : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmTexture, GET_FSM_TEXTURE_FIELDS);
    ~GetFsmTexture() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_TEXTURE_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                             \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                       \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineTexture).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmTextureObject>, setValue, , .Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                                                    \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                  

// Writes setValue into the other machine's own texture variable of the name; a name the machine
// lacks is warned about and changes nothing, even when a global variable has it.
class SetFsmTexture : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmTexture, SET_FSM_TEXTURE_FIELDS);
    ~SetFsmTexture() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_VECTOR2_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                                 \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineVector2))  \
    FIELD(public, scripting::Ref<FsmVector2>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                           

// Reads the other machine's vector2 variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmVector2 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmVector2, GET_FSM_VECTOR2_FIELDS);
    ~GetFsmVector2() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_VECTOR2_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                             \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                       \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineVector2).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmVector2>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                  

// Writes setValue into the other machine's vector2 variable of the name, else into the global one.
class SetFsmVector2 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmVector2, SET_FSM_VECTOR2_FIELDS);
    ~SetFsmVector2() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_VECTOR3_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                                                 \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                            \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineVector3))  \
    FIELD(public, scripting::Ref<FsmVector3>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))         \
    FIELD(public, bool, everyFrame, false)                                                                                                           

// Reads the other machine's vector3 variable of the name (its own, else the global one, else the
// zero value) into storeValue.
class GetFsmVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmVector3, GET_FSM_VECTOR3_FIELDS);
    ~GetFsmVector3() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define SET_FSM_VECTOR3_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                             \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                                                                                       \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::MachineVector3).Attr<FsmTooltipAttribute>("The name of the FSM variable."))  \
    FIELD(public, scripting::Ref<FsmVector3>, setValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set the value of the variable."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the value is changing."))                                                                                  

// Writes setValue into the other machine's vector3 variable of the name, else into the global one.
class SetFsmVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmVector3, SET_FSM_VECTOR3_FIELDS);
    ~SetFsmVector3() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    OtherMachine otherMachine;
};

#define GET_FSM_VARIABLE_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM")) \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                \
    FIELD(public, scripting::Ref<FsmAnyValue>, storeValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// A variable of this machine and its namesake in the other machine: the value goes from source to
// target through the holder.
struct FsmVariableCopyLink
{
    scripting::Ref<FsmVariableBase> source;
    scripting::Ref<FsmVariableBase> target;
};

// Links the holder to its namesakes: the other machine's variable as the source, this machine's as
// the target; the holder takes the target's kind. A missing source, or a source of another kind
// (which would not convert), is warned about; the latter leaves no link.
FsmVariableCopyLink LinkFromOtherMachine(FsmAction& action, FsmVariableSet& other, FsmAnyValue& holder);

// The single generic copy: the other machine's variable named as the holder's variable copied into
// this machine's variable of that name. The two variables are found once per object.
class FsmVariableCopyFromOther
{
public:
    // Finds the machine and links the variables when the selected object is not the one linked last.
    void Initialise(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName, FsmAnyValue* holder);
    // Initialises, then copies through the holder; an unset holder or no machine copies nothing.
    void Copy(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName, FsmAnyValue* holder);

private:
    scripting::Ref<QuarnEngine::GameObject> m_InitialisedFor;
    scripting::Ref<PlovanFSM> m_Machine;
    FsmVariableCopyLink m_Link;
};

// Copies the other machine's variable named as storeValue's variable into this machine's variable of
// that name.
class GetFsmVariable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmVariable, GET_FSM_VARIABLE_FIELDS);
    ~GetFsmVariable() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    FsmVariableCopyFromOther copy;
};

#define GET_FSM_VARIABLES_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM")) \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmAnyValue>>>, getVariables, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable)) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// GetFsmVariable for every holder of getVariables, in order.
class GetFsmVariables : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmVariables, GET_FSM_VARIABLES_FIELDS);
    ~GetFsmVariables() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Initialise();
    void Copy();
    scripting::Ref<QuarnEngine::GameObject> initialisedFor;
    scripting::Ref<PlovanFSM> machine;
    std::vector<FsmVariableCopyLink> links;
};

#define SET_FSM_VARIABLE_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject that owns the FSM")) \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of FSM on Game Object"))                \
    FIELD(public, scripting::Ref<FsmString>, variableName, )                                                                              \
    FIELD(public, scripting::Ref<FsmAnyValue>, setValue, , .Attr<FsmRequiredFieldAttribute>())                                            \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Copies in the same direction as GetFsmVariable, with setValue as the holder: the other machine's
// variable into this machine's, nothing written into the other machine. variableName is kept for
// stored data and read by nothing.
class SetFsmVariable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFsmVariable, SET_FSM_VARIABLE_FIELDS);
    ~SetFsmVariable() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    FsmVariableCopyFromOther copy;
};

#define SET_ALL_FSM_GAME_OBJECT_FIELDS(FIELD)                                           \
    FIELD(public, scripting::Ref<FsmGameObject>, setValue, , .Attr<FsmRequiredFieldAttribute>()) \
    FIELD(public, bool, everyFrame, false)

// Changes nothing: it only finishes, unless everyFrame keeps it active. setValue is kept for stored
// data and read by nothing.
class SetAllFsmGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetAllFsmGameObject, SET_ALL_FSM_GAME_OBJECT_FIELDS);
    ~SetAllFsmGameObject() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
