/*
 * Turns names typed into a component into live state machine variables, in two steps. A source
 * first picks a variable set, from a machine component or from the globals, and remembers the
 * outcome. A reference then binds to that source, keeping the set, the name used and the kind it
 * was declared with. Bind has to run before the typed getters, which check the bound kind and look
 * their variable up on first use. A reference keeps the set from its last successful Bind, so
 * resolving the source again does not reach it until it is bound again.
 */
#include "Scripts/StateMachine/Actions/Events/PlovanVariableReference.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;

namespace
{
template<class Enum>
std::string VariableReferenceEnumName(Enum value)
{
    // The name comes from the enum's class in the script runtime, so each enum passed here must be
    // known to it. The registrations at the end cover the two enums declared alongside these
    // classes.
    return scripting::ClassOf<Enum>()->GetEnumName(static_cast<int64_t>(value));
}
} // namespace

PlovanVariableSource::~PlovanVariableSource() = default;

bool PlovanVariableSource::HasVariables()
{
    if (!variables || !resolved)
        Resolve(false);
    return static_cast<bool>(variables);
}

FsmVariableSet* PlovanVariableSource::GetVariableSet()
{
    // The pointer is borrowed: the source keeps the reference, and a forced Resolve may replace
    // the set. Null means that no variables were found.
    if (!variables || !resolved)
        Resolve(false);
    return variables.Get();
}

PlovanFSM* PlovanVariableSource::GetFsm()
{
    // For the global variables, resolving does not touch the component, so the result is then
    // whatever was stored before, or null.
    Resolve(false);
    return fsmComponent.Get();
}

void PlovanVariableSource::SetFsm(PlovanFSM* fsm)
{
    // If the source is already resolved, its variables still belong to the earlier component.
    // Resolve(true) is what makes the new one count.
    fsmComponent = scripting::Ref<PlovanFSM>(fsm);
}

void PlovanVariableSource::Resolve(bool force)
{
    // The first attempt settles the outcome, whether or not it found anything. A machine that
    // appears later is picked up only by a forced call.
    if (resolved && !force)
        return;
    // Marked before the search, so that the early returns below count as an attempt too. Clearing
    // the set keeps a forced search that fails from leaving the old variables in place.
    resolved = true;
    variables = nullptr;
    switch (kind)
    {
        case PlovanVariableSourceKind::FsmComponent:
            if (!qe::Object::OperatorBool(fsmComponent))
                return;
            variables = fsmComponent->GetVariableSet();
            // Logged once per resolve and not on each read, because later calls return before
            // reaching this point.
            qe::Debug::Internal_Log(1, kGivenComponentText + VariableReferenceEnumName(kind) + kGivenComponentTextAfterKind + fsmComponent->ToString(),
                                    nullptr);
            return;
        case PlovanVariableSourceKind::GlobalVariables: variables = scripting::Ref<FsmVariableSet>(FsmGlobalsAsset::GetVariableSet()); return;
        // Owner, GameObject and any value outside the enum come here and are searched by object
        // and machine name.
        default:
            // Without an object, a component stored earlier is used.
            if (qe::Object::OperatorBool(gameObject))
                fsmComponent = PlovanUtils::FindFsmByName(gameObject, fsmName);
            // The component is tested after the search because the search result replaces the
            // stored component even when it is none.
            if (qe::Object::OperatorBool(fsmComponent))
                variables = fsmComponent->GetVariableSet();
            return;
    }
}

// Prints the fields as they stand and never resolves, so logging a source cannot change what it
// finds later.
std::string PlovanVariableSource::ToString() const
{
    std::string text = "Variable source: " + VariableReferenceEnumName(kind);
    if (kind == PlovanVariableSourceKind::FsmComponent)
        return text + " " + (qe::Object::OperatorBool(fsmComponent) ? fsmComponent->get_name() : std::string("(none)"));
    if (kind == PlovanVariableSourceKind::GlobalVariables)
        return text;
    return text + " " + (qe::Object::OperatorBool(gameObject) ? gameObject->get_name() : std::string("(none)")) + " machine '" + fsmName + "'";
}

PlovanVariableReference::~PlovanVariableReference() = default;

FsmVariableKind PlovanVariableReference::DeclaredKindToKind(PlovanDeclaredKind declared)
{
    // The shift by one makes room for Any at 0: String is 5 here and becomes variable kind 4. Both
    // enums must keep the same order, since the cast would otherwise give a wrong kind without any
    // error. The range test keeps Any from becoming -1 by way of the subtraction.
    const int32_t value = static_cast<int32_t>(declared);
    if (value < 1 || value > 13)
        return FsmVariableKind::None;
    return static_cast<FsmVariableKind>(value - 1);
}

bool PlovanVariableReference::Bind(PlovanVariableSource* source)
{
    // The flags assume failure first, so each early return leaves the reference marked as still
    // needing a bind.
    bindAttempted = true;
    needsBind = true;
    if (source == nullptr || !source->HasVariables())
    {
        // With the kind unset, every typed getter refuses, even if an earlier Bind had succeeded.
        kind = FsmVariableKind::None;
        return false;
    }
    needsBind = false;
    // The name is copied, so later edits to either name field have no effect on the getters until
    // the next Bind. With variableName empty and a default of "Health", the name bound is
    // "Health".
    boundName = variableName.empty() ? defaultVariableName : variableName;
    variableSet = scripting::Ref<FsmVariableSet>(source->GetVariableSet());
    variable = variableSet->LookupAnyVariable(std::string_view(boundName));
    // The typed caches stay as they are: a getter keeps handing out what it found first.
    kind = variable ? DeclaredKindToKind(declaredKind) : FsmVariableKind::None;
    // True says only that the name exists in the set; the kind of the variable found is not
    // compared with the declared one.
    return static_cast<bool>(variable);
}

// Shared body of the typed getters. Each passes the kind it stands for, its own cache field and
// the matching find operation as a member pointer, so the checks and the caching are written once.
template<class Variable>
Variable* PlovanVariableReference::TypedVariable(FsmVariableKind wanted, scripting::Ref<Variable>& cache,
                                                 scripting::Ref<Variable> (FsmVariableSet::*find)(FsmNameArg) const, const char* wrongKindText)
{
    const FsmVariableKind declaredAs = DeclaredKindToKind(declaredKind);
    // Declared as Int and bound, the kind is Integer: GetFsmInteger passes both tests, while
    // GetFsmFloat is refused and gives null. With Any the first test is skipped and the bound kind
    // alone decides.
    if ((declaredKind != PlovanDeclaredKind::Any && declaredAs != wanted) || kind != wanted)
    {
        qe::Debug::Internal_Log(2, wrongKindText + VariableReferenceEnumName(kind), nullptr);
        return nullptr;
    }
    // The search runs only while the cache is empty, and a search that finds nothing is repeated
    // on the next call. The set is tested because it stays null until a Bind succeeds.
    if (!cache && variableSet)
        cache = ((*variableSet).*find)(std::string_view(boundName));
    return cache.Get();
}

// The thirteen getters: the kind each hands out, its cache, its find operation and its error text.
#define PLOVAN_VARIABLE_GETTER(Getter, Variable, Kind, cache, Find, what)                                               \
    Variable* PlovanVariableReference::Getter()                                                                          \
    {                                                                                                                    \
        return TypedVariable<Variable>(FsmVariableKind::Kind, cache, &FsmVariableSet::Find,                              \
                                       "Variable reference: " #Getter " needs a " what " variable; the reference is bound as "); \
    }
// Each line expands to a complete method definition, so no semicolon follows it. The getter's own
// name is turned into text for its error message.
PLOVAN_VARIABLE_GETTER(GetFsmFloat, FsmFloat, Float, floatVariable, FindFloatVariable, "float")
PLOVAN_VARIABLE_GETTER(GetFsmInteger, FsmInteger, Integer, integerVariable, FindIntegerVariable, "integer")
PLOVAN_VARIABLE_GETTER(GetFsmBool, FsmBool, Bool, boolVariable, FindBoolVariable, "bool")
PLOVAN_VARIABLE_GETTER(GetFsmGameObject, FsmGameObject, GameObject, gameObjectVariable, FindGameObjectVariable, "game object")
PLOVAN_VARIABLE_GETTER(GetFsmString, FsmString, String, stringVariable, FindStringVariable, "string")
PLOVAN_VARIABLE_GETTER(GetFsmVector2, FsmVector2, Vector2, vector2Variable, FindVector2Variable, "Vector2")
PLOVAN_VARIABLE_GETTER(GetFsmVector3, FsmVector3, Vector3, vector3Variable, FindVector3Variable, "Vector3")
PLOVAN_VARIABLE_GETTER(GetFsmColor, FsmColor, Color, colorVariable, FindColorVariable, "colour")
PLOVAN_VARIABLE_GETTER(GetFsmRect, FsmRect, Rect, rectVariable, FindRectVariable, "rect")
PLOVAN_VARIABLE_GETTER(GetFsmMaterial, FsmMaterialObject, Material, materialVariable, FindMaterialVariable, "material")
PLOVAN_VARIABLE_GETTER(GetFsmTexture, FsmTextureObject, Texture, textureVariable, FindTextureVariable, "texture")
PLOVAN_VARIABLE_GETTER(GetFsmQuaternion, FsmQuaternion, Quaternion, quaternionVariable, FindQuaternionVariable, "quaternion")
PLOVAN_VARIABLE_GETTER(GetFsmObject, FsmObject, Object, objectVariable, FindObjectVariable, "object")
#undef PLOVAN_VARIABLE_GETTER

std::string PlovanVariableReference::ToString() const
{
    // Uses the same fallback as Bind but reads the current fields, so after an edit it can show
    // another name than the one bound.
    const std::string& name = variableName.empty() ? defaultVariableName : variableName;
    return "Variable reference: '" + name + "' declared " + VariableReferenceEnumName(declaredKind) + ", bound as " + VariableReferenceEnumName(kind);
}
} // namespace Quarn::StateMachine::Actions

// The field list is the same macro that declares the members in the class, so a field added there
// reaches the registration as well.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanVariableSource, FsmStoredNames::kAddOnActionsLibrary, "PlovanVariableSource",
                               PLOVAN_VARIABLE_SOURCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanVariableReference, FsmStoredNames::kAddOnActionsLibrary,
                               "PlovanVariableReference", PLOVAN_VARIABLE_REFERENCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
// Each item pairs a name with its enumerator, and an enumerator added to the enum needs its own
// line here.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PlovanVariableSourceKind, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "PlovanVariableSourceKind")
{
    using Quarn::StateMachine::Actions::PlovanVariableSourceKind;
    c.Item("Owner", PlovanVariableSourceKind::Owner);
    c.Item("GameObject", PlovanVariableSourceKind::GameObject);
    c.Item("GlobalVariables", PlovanVariableSourceKind::GlobalVariables);
    c.Item("FsmComponent", PlovanVariableSourceKind::FsmComponent);
}
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::PlovanDeclaredKind, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "PlovanDeclaredKind")
{
    using Quarn::StateMachine::Actions::PlovanDeclaredKind;
    c.Item("Any", PlovanDeclaredKind::Any);
    c.Item("Float", PlovanDeclaredKind::Float);
    // The name is "Int" here, while the variable kind it maps to is called Integer.
    c.Item("Int", PlovanDeclaredKind::Int);
    c.Item("Bool", PlovanDeclaredKind::Bool);
    c.Item("GameObject", PlovanDeclaredKind::GameObject);
    c.Item("String", PlovanDeclaredKind::String);
    c.Item("Vector2", PlovanDeclaredKind::Vector2);
    c.Item("Vector3", PlovanDeclaredKind::Vector3);
    c.Item("Color", PlovanDeclaredKind::Color);
    c.Item("Rect", PlovanDeclaredKind::Rect);
    c.Item("Material", PlovanDeclaredKind::Material);
    c.Item("Texture", PlovanDeclaredKind::Texture);
    c.Item("Quaternion", PlovanDeclaredKind::Quaternion);
    c.Item("Object", PlovanDeclaredKind::Object);
}
