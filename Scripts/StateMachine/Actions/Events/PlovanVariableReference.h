#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmVariableBase.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::StateMachine
{
class FsmVariableSet;
class PlovanFSM;
} // namespace Quarn::StateMachine

// Variables of state machines named by script components in the editor and found when first needed:
// where the variables come from, and one variable among them by name and kind.
namespace Quarn::StateMachine::Actions
{
// Owner and GameObject both mean the machine component on gameObject named fsmName; for Owner the
// holding component puts its own object there.
enum class PlovanVariableSourceKind : int32_t
{
    Owner = 0,
    GameObject = 1,
    GlobalVariables = 2,
    FsmComponent = 3,
};

#define PLOVAN_VARIABLE_SOURCE_FIELDS(FIELD)                                          \
    FIELD(public, PlovanVariableSourceKind, kind, PlovanVariableSourceKind::Owner)    \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, gameObject, )              \
    FIELD(public, std::string, fsmName, )                                             \
    FIELD(public, scripting::Ref<PlovanFSM>, fsmComponent, )                          \
    FIELD(private, scripting::Ref<FsmVariableSet>, variables, )                       \
    FIELD(private, bool, resolved, false)

// The variables of a machine component (given, or found by object and machine name) or the global
// variables.
class PlovanVariableSource final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PlovanVariableSource, PLOVAN_VARIABLE_SOURCE_FIELDS);
    PlovanVariableSource() = default;
    explicit PlovanVariableSource(PlovanVariableSourceKind kindValue) : kind(kindValue) {}
    ~PlovanVariableSource() override;

    // Both resolve first while no variables were found or nothing was resolved yet.
    bool HasVariables();
    FsmVariableSet* GetVariableSet();
    // Resolves, then the component.
    PlovanFSM* GetFsm();
    // Stores the component; whether it was resolved stays as it was.
    void SetFsm(PlovanFSM* fsm);
    // Finds the variables again when forced, else only the first time. A given component's variables
    // are taken with a warning naming the component.
    void Resolve(bool force);
    // For logs: the kind, the object or component and the machine name.
    std::string ToString() const;

    static constexpr const char* kGivenComponentText = "Variable source of kind ";
    static constexpr const char* kGivenComponentTextAfterKind = " takes the variables of the given component ";
};

// The kind a variable reference expects: Any, then the thirteen variable kinds in their own order
// (declared kind n stands for variable kind n - 1).
enum class PlovanDeclaredKind : int32_t
{
    Any = 0,
    Float = 1,
    Int = 2,
    Bool = 3,
    GameObject = 4,
    String = 5,
    Vector2 = 6,
    Vector3 = 7,
    Color = 8,
    Rect = 9,
    Material = 10,
    Texture = 11,
    Quaternion = 12,
    Object = 13,
};

#define PLOVAN_VARIABLE_REFERENCE_FIELDS(FIELD)                                             \
    FIELD(public, PlovanDeclaredKind, declaredKind, PlovanDeclaredKind::Any)                \
    FIELD(public, FsmVariableKind, kind, FsmVariableKind::None)                             \
    FIELD(public, std::string, variableName, )                                              \
    FIELD(public, std::string, defaultVariableName, )                                       \
    FIELD(private, bool, bindAttempted, false)                                              \
    FIELD(private, bool, needsBind, true)                                                   \
    FIELD(private, std::string, boundName, )                                                \
    FIELD(private, scripting::Ref<FsmVariableSet>, variableSet, )                           \
    FIELD(private, scripting::Ref<FsmVariableBase>, variable, )                             \
    FIELD(private, scripting::Ref<FsmFloat>, floatVariable, )                               \
    FIELD(private, scripting::Ref<FsmInteger>, integerVariable, )                           \
    FIELD(private, scripting::Ref<FsmBool>, boolVariable, )                                 \
    FIELD(private, scripting::Ref<FsmGameObject>, gameObjectVariable, )                     \
    FIELD(private, scripting::Ref<FsmColor>, colorVariable, )                               \
    FIELD(private, scripting::Ref<FsmMaterialObject>, materialVariable, )                   \
    FIELD(private, scripting::Ref<FsmObject>, objectVariable, )                             \
    FIELD(private, scripting::Ref<FsmQuaternion>, quaternionVariable, )                     \
    FIELD(private, scripting::Ref<FsmRect>, rectVariable, )                                 \
    FIELD(private, scripting::Ref<FsmString>, stringVariable, )                             \
    FIELD(private, scripting::Ref<FsmTextureObject>, textureVariable, )                     \
    FIELD(private, scripting::Ref<FsmVector2>, vector2Variable, )                           \
    FIELD(private, scripting::Ref<FsmVector3>, vector3Variable, )

// One variable of a source, by name (variableName, else defaultVariableName) and expected kind. Bind
// finds it among all kinds; each typed getter then hands out the variable of its own kind by that
// name, kept after the first call. A getter of another kind than the bound one logs an error and
// gives none: so does every getter of a reference whose declared kind is Any, since binding such a
// reference leaves its kind unset.
class PlovanVariableReference final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PlovanVariableReference, PLOVAN_VARIABLE_REFERENCE_FIELDS);
    PlovanVariableReference() = default;
    explicit PlovanVariableReference(PlovanDeclaredKind declared) : declaredKind(declared) {}
    explicit PlovanVariableReference(const std::string& defaultName) : defaultVariableName(defaultName) {}
    PlovanVariableReference(PlovanDeclaredKind declared, const std::string& defaultName) : declaredKind(declared), defaultVariableName(defaultName)
    {
    }
    ~PlovanVariableReference() override;

    // Whether a variable of the name was found in the source's variables. A null source finds none.
    bool Bind(PlovanVariableSource* source);
    // The variable Bind found, of whichever kind.
    FsmVariableBase* GetVariable() const { return variable.Get(); }

    FsmFloat* GetFsmFloat();
    FsmInteger* GetFsmInteger();
    FsmBool* GetFsmBool();
    FsmGameObject* GetFsmGameObject();
    FsmString* GetFsmString();
    FsmVector2* GetFsmVector2();
    FsmVector3* GetFsmVector3();
    FsmColor* GetFsmColor();
    FsmRect* GetFsmRect();
    FsmQuaternion* GetFsmQuaternion();
    FsmMaterialObject* GetFsmMaterial();
    FsmTextureObject* GetFsmTexture();
    FsmObject* GetFsmObject();

    // Declared kinds 1 to 13 give variable kinds 0 to 12; Any and every other value give none.
    static FsmVariableKind DeclaredKindToKind(PlovanDeclaredKind declared);
    // For logs: the name, the declared and the bound kind.
    std::string ToString() const;

private:
    template<class Variable>
    Variable* TypedVariable(FsmVariableKind wanted, scripting::Ref<Variable>& cache,
                            scripting::Ref<Variable> (FsmVariableSet::*find)(FsmNameArg) const, const char* wrongKindText);
};
} // namespace Quarn::StateMachine::Actions
