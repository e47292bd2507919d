#pragma once
#include <optional>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine
{
#define FSM_PROPERTY_ACCESS_FIELDS(FIELD)                                 \
    FIELD(public, scripting::Ref<FsmObject>, targetObject, )              \
    FIELD(public, std::string, targetTypeName, )                          \
    FIELD(public, const scripting::ScriptClass*, targetType, nullptr)     \
    FIELD(public, std::string, propertyName, )                            \
    FIELD(public, const scripting::ScriptClass*, propertyType, nullptr)   \
    FIELD(public, scripting::Ref<FsmBool>, boolParameter, )               \
    FIELD(public, scripting::Ref<FsmFloat>, floatParameter, )             \
    FIELD(public, scripting::Ref<FsmInteger>, intParameter, )             \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectParameter, )   \
    FIELD(public, scripting::Ref<FsmString>, stringParameter, )           \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Parameter, )         \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Parameter, )         \
    FIELD(public, scripting::Ref<FsmRect>, rectParameter, )               \
    FIELD(public, scripting::Ref<FsmQuaternion>, quaternionParameter, )   \
    FIELD(public, scripting::Ref<FsmObject>, objectParameter, )           \
    FIELD(public, scripting::Ref<FsmMaterialObject>, materialParameter, ) \
    FIELD(public, scripting::Ref<FsmTextureObject>, textureParameter, )   \
    FIELD(public, scripting::Ref<FsmColor>, colorParameter, )             \
    FIELD(public, bool, setterFlag, false)                                \
    FIELD(private, bool, initialised, false)                              \
    FIELD(private, scripting::Ref<QuarnEngine::Object>, cachedTarget, )

// Reads or writes a member of an object named at run time: the target object (an object variable),
// a dotted path of public properties and fields on its type, and one typed variable per value kind.
// The path is resolved once and again only when the target object or its declared type changes.
class FsmPropertyAccess final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmPropertyAccess, FSM_PROPERTY_ACCESS_FIELDS);
    FsmPropertyAccess();
    // The persistent data copied (new variables), the caches empty. Null raises
    // System.NullReferenceException.
    explicit FsmPropertyAccess(const FsmPropertyAccess* source);
    ~FsmPropertyAccess() override;

    // New unbound value variables at their defaults.
    void ResetValues();
    // Stores the path and resolves its type on the target type; an engine-object target makes the
    // object value accept that type.
    void SetPropertyName(const std::string& path);
    // Takes the target and its type from the target variable and resolves the path; a path that
    // does not resolve is cleared with the values.
    void Initialise();
    void CheckInitialised();
    // The first value kind matching the member's type whose variable is not unset (enumerations
    // from the text, by exact member name) is written to the target. Nothing without a live
    // target, a path or a matching kind.
    void WriteToTarget();
    // The member's value into the variable of its kind.
    void ReadFromTarget();

    bool IsInitialised() const { return initialised; }
    const std::optional<FsmMemberPath>& GetMemberPath() const { return memberPath; }

private:
    std::optional<FsmMemberPath> memberPath;
};
} // namespace Quarn::StateMachine
