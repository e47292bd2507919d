/*
 * Moves component references, properties and object variables between engine objects and state
 * machine variables. GetProperty and SetProperty leave the transfer to an FsmPropertyAccess, whose
 * setterFlag tells reading from writing; they transfer once on entering and, with everyFrame,
 * again in each tick. GetComponent does its work in one step that the every-frame macro calls.
 */
#include "Scripts/StateMachine/Actions/EngineObject/EngineObjectActions.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/ScriptControl/ScriptControlActions.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The target object's class and the member path of a property parameter, as the access log names them.
void LogPropertyAccess(const FsmAction& action, bool logAccess, const char* lead, FsmPropertyAccess& property)
{
    // A live target gives its actual class, which may be more derived than the declared one;
    // without a target the log falls back to the declared targetType.
    const scripting::Ref<QuarnEngine::Object> target = property.targetObject ? property.targetObject->ReadValue() : nullptr;
    const scripting::ScriptClass* type = target ? target->GetClass() : property.targetType;
    LogReflectionAccess(action, logAccess, lead, type, property.propertyName, property.propertyType);
}
} // namespace

void GetComponent::RestoreDefaults()
{
    gameObject = nullptr;
    storeComponent = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetComponent)

void GetComponent::Work()
{
    // The variable supplies both the type to look for and the place for the result, so without it
    // there is nothing to do.
    if (!IsGiven(storeComponent.Get()))
        return;
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    // The object type of the variable selects the component: a variable typed as a collider
    // receives a collider.
    storeComponent->WriteValue(target->GetComponent(storeComponent->GetObjectType()));
}

void GetProperty::RestoreDefaults()
{
    // Enter and Tick use targetProperty without a null test, so a fresh access object has to exist
    // before the action runs.
    targetProperty = scripting::MakeRef<FsmPropertyAccess>();
    targetProperty->setterFlag = false;
    everyFrame = false;
    logAccess = false;
}

void GetProperty::Enter()
{
    targetProperty->ReadFromTarget();
    // Logged on entering only; Tick repeats the read without filling the log.
    LogPropertyAccess(*this, logAccess, kGetPropertyAccessText, *targetProperty);
    if (!everyFrame)
        MarkFinished();
}

void GetProperty::Tick()
{
    targetProperty->ReadFromTarget();
}

void SetProperty::RestoreDefaults()
{
    targetProperty = scripting::MakeRef<FsmPropertyAccess>();
    // The opposite of GetProperty's flag: here the value goes from the variable to the target.
    targetProperty->setterFlag = true;
    everyFrame = false;
    logAccess = false;
}

void SetProperty::Enter()
{
    targetProperty->WriteToTarget();
    LogPropertyAccess(*this, logAccess, kSetPropertyAccessText, *targetProperty);
    if (!everyFrame)
        MarkFinished();
}

void SetProperty::Tick()
{
    // Writes again in each frame, which overrides changes made to the property by others in
    // between.
    targetProperty->WriteToTarget();
}

FSM_DEFINE_COPY_VALUE_ACTION(SetObjectVariable, objectVariable, objectValue)
} // namespace Quarn::StateMachine::Actions

#define ENGINE_OBJECT_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::EngineObject, tooltip)
// The tooltip matters for use: GetComponent has no type parameter of its own and relies on the
// variable's Object Type.
ENGINE_OBJECT_ACTION(GetComponent, GET_COMPONENT_FIELDS,
                     "Gets a Component attached to a GameObject and stores it in an Object variable. NOTE: Set the Object variable's Object Type to "
                     "get a component of that type. E.g., set Object Type to QuarnEngine.AudioListener to get the AudioListener component on the "
                     "camera.")
ENGINE_OBJECT_ACTION(GetProperty, GET_PROPERTY_FIELDS,
                     "Gets the value of any public property or field on the targeted Quarn Object and stores it in a variable. E.g., Drag and drop "
                     "any component attached to a Game Object to access its properties.")
ENGINE_OBJECT_ACTION(SetProperty, SET_PROPERTY_FIELDS,
                     "Sets the value of any public property or field on the targeted Quarn Object. E.g., Drag and drop any component attached to a "
                     "Game Object to access its properties.")
ENGINE_OBJECT_ACTION(SetObjectVariable, SET_OBJECT_VARIABLE_FIELDS, "Sets the value of an Object Variable.")
#undef ENGINE_OBJECT_ACTION
