#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
#define FSM_METHOD_CALL_FIELDS(FIELD)                                     \
    FIELD(public, std::string, methodName, )                              \
    FIELD(public, std::string, parameterType, )                           \
    FIELD(public, scripting::Ref<FsmBool>, boolParameter, )               \
    FIELD(public, scripting::Ref<FsmFloat>, floatParameter, )             \
    FIELD(public, scripting::Ref<FsmInteger>, intParameter, )             \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectParameter, )   \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, objectParameter, ) \
    FIELD(public, scripting::Ref<FsmString>, stringParameter, )           \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Parameter, )         \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Parameter, )         \
    FIELD(public, scripting::Ref<FsmRect>, rectParameter, )               \
    FIELD(public, scripting::Ref<FsmQuaternion>, quaternionParameter, )   \
    FIELD(public, scripting::Ref<FsmMaterialObject>, materialParameter, ) \
    FIELD(public, scripting::Ref<FsmTextureObject>, textureParameter, )   \
    FIELD(public, scripting::Ref<FsmColor>, colorParameter, )

// A method to call on an object, with one argument whose kind the argument type name chooses
// (empty: none chosen). The object argument is a plain engine reference, not a variable.
class FsmMethodCall final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmMethodCall, FSM_METHOD_CALL_FIELDS);
    FsmMethodCall();
    // The same names and object argument; copies of the argument variables. Null raises
    // System.NullReferenceException.
    explicit FsmMethodCall(const FsmMethodCall* source);
    ~FsmMethodCall() override;

    // New unbound argument variables at their defaults, no object; the names stay.
    void ResetParameters();
};
} // namespace Quarn::StateMachine
