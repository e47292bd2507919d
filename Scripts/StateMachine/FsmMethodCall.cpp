/*
 * Holds the stored argument slots of a method call: one variable object for each argument kind,
 * plus one plain engine reference. Construction fills the slots through the reset, while copying
 * builds a separate variable object for each slot from the source's. The field list in the header
 * drives the registration, but the reset and the copy name the slots one by one, so a new slot has
 * to be added in both.
 */
#include "Scripts/StateMachine/FsmMethodCall.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
FsmMethodCall::FsmMethodCall()
{
    // Fills the variable slots, which start as null references; both names stay empty.
    ResetParameters();
}

FsmMethodCall::FsmMethodCall(const FsmMethodCall* source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    methodName = source->methodName;
    parameterType = source->parameterType;
    boolParameter = scripting::MakeRef<FsmBool>(source->boolParameter.Get());
    floatParameter = scripting::MakeRef<FsmFloat>(source->floatParameter.Get());
    intParameter = scripting::MakeRef<FsmInteger>(source->intParameter.Get());
    gameObjectParameter = scripting::MakeRef<FsmGameObject>(source->gameObjectParameter.Get());
    // The reference itself is copied, so both calls point at the same engine object, unlike the
    // variables around it.
    objectParameter = source->objectParameter;
    stringParameter = scripting::MakeRef<FsmString>(source->stringParameter.Get());
    vector2Parameter = scripting::MakeRef<FsmVector2>(source->vector2Parameter.Get());
    vector3Parameter = scripting::MakeRef<FsmVector3>(source->vector3Parameter.Get());
    rectParameter = scripting::MakeRef<FsmRect>(source->rectParameter.Get());
    quaternionParameter = scripting::MakeRef<FsmQuaternion>(source->quaternionParameter.Get());
    materialParameter = scripting::MakeRef<FsmMaterialObject>(source->materialParameter.Get());
    textureParameter = scripting::MakeRef<FsmTextureObject>(source->textureParameter.Get());
    colorParameter = scripting::MakeRef<FsmColor>(source->colorParameter.Get());
}

FsmMethodCall::~FsmMethodCall() = default;

// Puts new objects in the slots instead of writing to the old ones, so code that still holds an
// old variable sees no change.
void FsmMethodCall::ResetParameters()
{
    boolParameter = FsmBool::FromBool(false);
    floatParameter = FsmFloat::FromFloat(0.0f);
    intParameter = FsmInteger::FromInt(0);
    stringParameter = FsmString::FromString(std::string());
    gameObjectParameter = scripting::MakeRef<FsmGameObject>(FsmNameArg(std::string_view()));
    objectParameter = nullptr;
    vector2Parameter = scripting::MakeRef<FsmVector2>();
    vector3Parameter = scripting::MakeRef<FsmVector3>();
    rectParameter = scripting::MakeRef<FsmRect>();
    quaternionParameter = scripting::MakeRef<FsmQuaternion>();
    materialParameter = scripting::MakeRef<FsmMaterialObject>();
    textureParameter = scripting::MakeRef<FsmTextureObject>();
    colorParameter = scripting::MakeRef<FsmColor>();
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmMethodCall, FsmStoredNames::kStateMachineLibrary, "FsmMethodCall",
                               FSM_METHOD_CALL_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
