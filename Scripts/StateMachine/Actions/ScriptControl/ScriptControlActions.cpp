/*
 * Runs the state actions that work on the scripts of an object: adding a component, switching a
 * behaviour, sending messages, invoking methods by name, starting coroutines and calling a method
 * found by reflection. Except for CallMethod, they resolve the target in Enter, do their work if
 * it is live and finish at once either way. Where an action has a Leave, Enter keeps what it found
 * in a member so that Leave can undo the work if the matching option asks. CallMethod instead
 * works from a cached method lookup and can repeat every frame.
 */
#include "Scripts/StateMachine/Actions/ScriptControl/ScriptControlActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/GameObject/GameObjectActions.h"
#include "Scripts/StateMachine/Actions/ScriptControl/ReflectionAccessRecorder.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using ScriptTarget = scripting::Ref<QuarnEngine::GameObject>;

namespace
{
bool IsLiveScriptTarget(const ScriptTarget& gameObject)
{
    return QuarnEngine::Object::OperatorBool(gameObject);
}

// A variable left None gives an empty value instead of failing, so a call can still go out with an
// empty argument.
template<class V>
scripting::Value ValueOf(const scripting::Ref<V>& variable)
{
    return variable ? scripting::Value(variable->ReadValue()) : scripting::Value();
}

// Used for the vector, rectangle, colour and quaternion kinds, whose values are boxed before they
// go into a Value.
template<class V>
scripting::Value BoxedValueOf(const scripting::Ref<V>& variable)
{
    return variable ? scripting::Box(variable->ReadValue()) : scripting::Value();
}

// The component of the name on the target viewed as a script behaviour, with the warning when there is
// none.
scripting::Ref<QuarnEngine::ScriptBehaviour> NamedScript(FsmAction& action, const ScriptTarget& target, const scripting::Ref<FsmString>& name,
                                                         const char* leadIn)
{
    const std::string wanted = name ? name->ReadValue() : std::string();
    scripting::Ref<QuarnEngine::ScriptBehaviour> found = scripting::RefCast<QuarnEngine::ScriptBehaviour>(target->GetComponentByName(wanted));
    // One test covers both failures: no component of that name, and a component that is not a
    // script behaviour, for which the cast gives null.
    if (!QuarnEngine::Object::OperatorBool(found))
    {
        action.WriteWarning(leadIn + target->get_name() + kMissingBehaviourSeparator + wanted);
        return nullptr;
    }
    return found;
}

// None counts as false, so an exit option that was never set leaves things as they are.
bool FlagOf(const scripting::Ref<FsmBool>& flag)
{
    return flag && flag->ReadValue();
}
} // namespace

// Picks the one parameter field that the call's type text names and packs it as a value. has tells
// "no argument" apart from "an argument that is empty": the int kind with intParameter None gives
// has true and an empty value, while kNone or an unknown text gives has false.
MethodCallArgument ArgumentOf(const FsmMethodCall& call)
{
    namespace kinds = MethodCallKinds;
    const std::string& kind = call.parameterType;
    MethodCallArgument argument;
    // Assumed true up front; only the final else, reached when no kind matches, takes it back.
    argument.has = true;
    if (kind == kinds::kBool)
        argument.value = ValueOf(call.boolParameter);
    else if (kind == kinds::kInt)
        argument.value = ValueOf(call.intParameter);
    else if (kind == kinds::kFloat)
        argument.value = ValueOf(call.floatParameter);
    else if (kind == kinds::kString)
        argument.value = ValueOf(call.stringParameter);
    else if (kind == kinds::kVector2)
        argument.value = BoxedValueOf(call.vector2Parameter);
    else if (kind == kinds::kVector3)
        argument.value = BoxedValueOf(call.vector3Parameter);
    else if (kind == kinds::kRect)
        argument.value = BoxedValueOf(call.rectParameter);
    else if (kind == kinds::kColor)
        argument.value = BoxedValueOf(call.colorParameter);
    else if (kind == kinds::kQuaternion)
        argument.value = BoxedValueOf(call.quaternionParameter);
    else if (kind == kinds::kGameObject)
        argument.value = ValueOf(call.gameObjectParameter);
    else if (kind == kinds::kMaterial)
        argument.value = ValueOf(call.materialParameter);
    else if (kind == kinds::kTexture)
        argument.value = ValueOf(call.textureParameter);
    else if (kind == kinds::kObject)
        argument.value = scripting::Value(call.objectParameter);
    else
        argument.has = false;
    return argument;
}

// Writes one log line for a reflective access and then records it. Owner, machine and type may
// each be missing and then leave an empty place in the line.
void LogReflectionAccess(const FsmAction& action, bool logAccess, const std::string& lead, const scripting::ScriptClass* targetType,
                         const std::string& member, const scripting::ScriptClass* memberType)
{
    // Either the action's own flag or the recorder's is enough. The return skips the recording as
    // well as the log line, so an access is recorded only when it is also logged.
    if (!logAccess && !ReflectionAccessRecorder::ShouldLog())
        return;
    const scripting::Ref<QuarnEngine::GameObject>& owner = action.GetOwnerObject();
    const std::string ownerName = QuarnEngine::Object::OperatorBool(owner) ? owner->get_name() : std::string();
    const std::string machineName = action.GetInstance() != nullptr ? action.GetInstance()->GetName() : std::string();
    const std::string typeName = targetType != nullptr ? targetType->GetFullName() : std::string();
    // For owner "Gate", machine "Main", type Game.Door and member Open, the text after the lead
    // reads "Gate : Main : Game.Door (Door) . Open". A member type, when given, follows after
    // another " : ".
    std::string line = lead + ownerName + " : " + machineName + " : " + typeName + " (" + (targetType != nullptr ? targetType->GetName() : std::string()) +
                       ") . " + member;
    if (memberType != nullptr)
        line += " : " + memberType->GetFullName();
    QuarnEngine::Debug::Internal_Log(0, line, nullptr);
    // The actions' access log names the target's type for both of the recorder's texts; the recorder,
    // which files member names under type names, takes a type and a member, and its description holds:
    // the type passed twice would file the type's name as one of its own members.
    ReflectionAccessRecorder::Record(typeName, member);
}

void AddScript::RestoreDefaults()
{
    gameObject = nullptr;
    script = nullptr;
    removeOnExit = nullptr;
}

void AddScript::Enter()
{
    const ScriptTarget target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveScriptTarget(target))
    {
        const std::string typeName = script ? script->ReadValue() : std::string();
        const scripting::ScriptClass* type = FindComponentType(typeName);
        // Assigned even when the type is unknown, so the check below reports an unresolved name
        // and a failed add alike, and a component from an earlier entry is not kept.
        addedComponent = type != nullptr ? target->Internal_AddComponentWithType(type) : nullptr;
        if (!QuarnEngine::Object::OperatorBool(addedComponent))
            WriteError(kCannotAddText + typeName);
    }
    MarkFinished();
}

void AddScript::Leave()
{
    // The component is tested again because it may have been destroyed while the state was active.
    if (FlagOf(removeOnExit) && QuarnEngine::Object::OperatorBool(addedComponent))
        QuarnEngine::Object::Destroy(addedComponent, 0.0f);
}

void EnableBehaviour::RestoreDefaults()
{
    gameObject = nullptr;
    behaviour = nullptr;
    component = nullptr;
    // With both defaults true, the state enables the behaviour on entering and disables it on
    // leaving.
    enable = FsmBool::FromBool(true);
    resetOnExit = FsmBool::FromBool(true);
}

void EnableBehaviour::Enter()
{
    const ScriptTarget target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveScriptTarget(target))
    {
        // A component reference wins over the name, and the name is then not looked up. The target
        // must still be live, since this whole branch depends on it.
        if (component)
            changedBehaviour = scripting::RefCast<QuarnEngine::Behaviour>(component);
        else
            changedBehaviour = scripting::RefCast<QuarnEngine::Behaviour>(target->GetComponentByName(behaviour ? behaviour->ReadValue() : std::string()));
        if (!QuarnEngine::Object::OperatorBool(changedBehaviour))
            WriteWarning(kNoBehaviourText + target->get_name() + kMissingBehaviourSeparator + (behaviour ? behaviour->ReadValue() : std::string()));
        else
            changedBehaviour->set_enabled(enable->ReadValue());
    }
    MarkFinished();
}

void EnableBehaviour::Leave()
{
    // Writes the opposite of enable as it reads now, not the state the behaviour had before
    // entering. A behaviour that was already enabled ends up disabled when enable is true.
    if (QuarnEngine::Object::OperatorBool(changedBehaviour) && FlagOf(resetOnExit))
        changedBehaviour->set_enabled(!enable->ReadValue());
}

std::string EnableBehaviour::ProblemText()
{
    // Only a lookup by name can be checked here. With a direct component, an empty name or no
    // machine instance to resolve the target from, no problem is reported.
    if (component || !behaviour || behaviour->ReadValue().empty() || GetInstance() == nullptr)
        return std::string();
    const ScriptTarget target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveScriptTarget(target))
        return std::string();
    const bool found = static_cast<bool>(scripting::RefCast<QuarnEngine::Behaviour>(target->GetComponentByName(behaviour->ReadValue())));
    return found ? std::string() : std::string(kBehaviourNotFoundText);
}

void SendMessage::RestoreDefaults()
{
    gameObject = nullptr;
    delivery = 0;
    options = QuarnEngine::SendMessageOptions::DontRequireReceiver;
    functionCall = nullptr;
}

void SendMessage::Enter()
{
    const ScriptTarget target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveScriptTarget(target))
    {
        const FsmMethodCall& call = *functionCall;
        const MethodCallArgument argument = ArgumentOf(call);
        // A call without a parameter still passes a value, an empty one, since all three
        // deliveries take the same arguments.
        const scripting::Value value = argument.has ? argument.value : scripting::Value();
        // 0 sends to the target itself, 1 also upwards through its parents and 2 down through its
        // children. Any other number sends nothing, and the action still finishes.
        switch (delivery)
        {
            case 0: target->SendMessage(call.methodName, value, options); break;
            case 1: target->SendMessageUpwards(call.methodName, value, options); break;
            case 2: target->BroadcastMessage(call.methodName, value, options); break;
            default: break;
        }
    }
    MarkFinished();
}

void InvokeMethod::RestoreDefaults()
{
    gameObject = nullptr;
    script = nullptr;
    methodName = FsmString::FromString("");
    delay = nullptr;
    repeating = FsmBool::FromBool(false);
    repeatDelay = FsmFloat::FromFloat(1.0f);
    cancelOnExit = FsmBool::FromBool(false);
    logAccess = false;
}

void InvokeMethod::Enter()
{
    const ScriptTarget target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveScriptTarget(target))
    {
        // Kept as a member because Leave needs the same script to cancel the call. The warning
        // reuses the lead text of EnableBehaviour.
        foundScript = NamedScript(*this, target, script, EnableBehaviour::kNoBehaviourText);
        if (foundScript)
        {
            if (repeating->ReadValue())
                foundScript->InvokeRepeating(methodName->ReadValue(), delay->ReadValue(), repeatDelay->ReadValue());
            else
                foundScript->Invoke(methodName->ReadValue(), delay->ReadValue());
            // Logged only when a script was found, after the call has been scheduled. The null
            // member type leaves the type suffix off the line.
            LogReflectionAccess(*this, logAccess, kInvokeAccessText, foundScript->GetClass(), methodName->ReadValue(), nullptr);
        }
    }
    MarkFinished();
}

void InvokeMethod::Leave()
{
    // The method name is read again here, so the cancel applies to the name the variable holds on
    // leaving.
    if (QuarnEngine::Object::OperatorBool(foundScript) && FlagOf(cancelOnExit))
        foundScript->CancelInvoke(methodName->ReadValue());
}

void StartCoroutine::RestoreDefaults()
{
    gameObject = nullptr;
    behaviour = nullptr;
    functionCall = nullptr;
    stopOnExit = false;
}

void StartCoroutine::Enter()
{
    const ScriptTarget target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveScriptTarget(target))
    {
        foundBehaviour = NamedScript(*this, target, behaviour, EnableBehaviour::kNoBehaviourText);
        // An empty parameter type means the call was never set up, and nothing is started.
        if (foundBehaviour && functionCall && !functionCall->parameterType.empty())
        {
            const FsmMethodCall& call = *functionCall;
            // kNone has to be split off before ArgumentOf, which reports has false for it just as
            // for an unknown kind; here it means a start without an argument.
            if (call.parameterType == MethodCallKinds::kNone)
            {
                foundBehaviour->StartCoroutine(call.methodName);
            }
            else if (call.parameterType != MethodCallKinds::kColor)
            {
                const MethodCallArgument argument = ArgumentOf(call);
                if (argument.has)
                    foundBehaviour->StartCoroutine(call.methodName, argument.value);
            }
        }
    }
    MarkFinished();
}

void StartCoroutine::Leave()
{
    // Stops by method name, so functionCall must still be there on leaving.
    if (stopOnExit && QuarnEngine::Object::OperatorBool(foundBehaviour) && functionCall)
        foundBehaviour->StopCoroutine(functionCall->methodName);
}

void CallMethod::Enter()
{
    // Sized once per entry, with an empty value for each parameter; Call then refills the same
    // slots, so repeated calls need no new array.
    parametersArray.assign(parameters ? static_cast<size_t>(parameters->Length()) : 0u, scripting::Value());
    Call();
    if (!everyFrame)
        MarkFinished();
}

void CallMethod::Tick()
{
    Call();
}

// Compares the behaviour object, the method name and the names of the two variables holding them
// with those of the last build. Parameter types are not part of the comparison; they are read only
// when a rebuild happens.
bool CallMethod::CacheIsStale() const
{
    if (!cached)
        return true;
    const scripting::Ref<QuarnEngine::Object>& value = behaviour->ReadValue();
    if (value.Get() != cachedBehaviour.Get() || behaviour->GetName() != cachedBehaviourName)
        return true;
    const std::string method = methodName ? methodName->ReadValue() : std::string();
    const std::string variable = methodName ? methodName->GetName() : std::string();
    return method != cachedMethodName || variable != cachedMethodVariableName;
}

// Looks the method up by name and parameter types and remembers the inputs it used. Returns false
// with cachedMethod null when the behaviour or the method is missing. Call passes true to end the
// action on failure, while ProblemText passes false because it only wants the text.
bool CallMethod::RebuildCache(bool finishOnFailure)
{
    errorString.clear();
    // Set before the lookup, so a failed build counts as cached too and is not repeated until one
    // of the compared inputs changes.
    cached = true;
    cachedBehaviour = behaviour ? behaviour->ReadValue() : nullptr;
    cachedBehaviourName = behaviour ? behaviour->GetName() : std::string();
    cachedMethodName = methodName ? methodName->ReadValue() : std::string();
    cachedMethodVariableName = methodName ? methodName->GetName() : std::string();
    // Cleared first so that the early exits below cannot leave the method of a previous behaviour
    // in place.
    cachedMethod = nullptr;
    auto fail = [&] {
        if (finishOnFailure)
            MarkFinished();
        return false;
    };
    if (!QuarnEngine::Object::OperatorBool(cachedBehaviour))
    {
        // While the game is not playing, a missing behaviour fails without a text.
        if (QuarnEngine::Application::get_isPlaying())
            errorString += kNoBehaviourText;
        return fail();
    }
    cachedType = cachedBehaviour->GetClass();
    cachedParameterTypes.clear();
    // The order of the types follows the parameter list, since the lookup matches them by position
    // to choose between overloads.
    if (parameters)
        for (const scripting::Ref<FsmAnyValue>& parameter : *parameters)
            cachedParameterTypes.push_back(parameter->GetValueType());
    // Only public instance methods are considered.
    cachedMethod = cachedType->GetMethod(cachedMethodName, scripting::kBindingPublic | scripting::kBindingInstance, cachedParameterTypes);
    if (cachedMethod == nullptr)
    {
        errorString += kInvalidMethodText + cachedMethodName + kInvalidMethodClose;
        return fail();
    }
    return true;
}

// Makes one call: checks the behaviour, rebuilds the lookup if its inputs changed, refreshes the
// arguments, invokes and stores the result.
void CallMethod::Call()
{
    // A missing or destroyed behaviour ends the action quietly, before the cache is touched.
    if (!QuarnEngine::Object::OperatorBool(behaviour->ReadValue()))
    {
        MarkFinished();
        return;
    }
    // The error is logged once per failed build. A later call with the same inputs finds the cache
    // current and stops at the null check below.
    if (CacheIsStale() && !RebuildCache(true))
    {
        QuarnEngine::Debug::Internal_Log(2, errorString, nullptr);
        return;
    }
    if (cachedMethod == nullptr)
        return;
    scripting::Value result;
    if (cachedMethod->GetParameterCount() > 0)
    {
        // Bounded by both lengths, because the array was sized on entering and the parameter list
        // may differ by now. With 3 slots and 2 parameters the loop runs for 0 and 1.
        const int32_t count = std::min(static_cast<int32_t>(parametersArray.size()), parameters ? parameters->Length() : 0);
        for (int32_t i = 0; i < count; ++i)
        {
            FsmAnyValue& parameter = *(*parameters)[i];
            // Must come before GetValue, so that a parameter bound to a variable passes its
            // present value and not the one from an earlier frame.
            parameter.RefreshFromVariable();
            parametersArray[static_cast<size_t>(i)] = parameter.GetValue();
        }
        result = cachedMethod->Invoke(cachedBehaviour.Get(), parametersArray.data(), static_cast<int>(parametersArray.size()));
    }
    else
    {
        result = cachedMethod->Invoke(cachedBehaviour.Get(), nullptr, 0);
    }
    // The result is dropped when no variable was given for it.
    if (storeResult)
        storeResult->SetValue(result);
}

// During play this hands back the text of the last failed build. Otherwise it rebuilds the lookup
// and compares the signature with the given parameters and the result variable, returning the
// first mismatch.
std::string CallMethod::ProblemText()
{
    if (QuarnEngine::Application::get_isPlaying())
        return errorString;
    errorString.clear();
    if (!behaviour || !RebuildCache(false))
        return errorString;
    const int parameterCount = cachedMethod->GetParameterCount();
    const size_t given = cachedParameterTypes.size();
    // Compared before the loop, which indexes the given types by the method's parameter count. A
    // method with 2 parameters and 1 given stops here.
    if (static_cast<size_t>(parameterCount) != given)
        return "Parameter count does not match method.\nMethod has " + std::to_string(parameterCount) + " parameters.\nYou specified " +
               std::to_string(given) + " parameters.";
    for (int i = 0; i < parameterCount; ++i)
    {
        const scripting::ScriptClass* expected = cachedMethod->GetParameter(i).type;
        const scripting::ScriptClass* provided = cachedParameterTypes[static_cast<size_t>(i)];
        // The types must be identical: a class derived from the expected one is reported as well.
        // The text counts from 1, so i 0 is shown as "Parameter 1".
        if (provided != expected)
            return "Parameters do not match method signature.\nParameter " + std::to_string(i + 1) + " (" +
                   (provided != nullptr ? provided->GetFullName() : std::string("None")) + ") should be of type: " +
                   (expected != nullptr ? expected->GetFullName() : std::string("None"));
    }
    const scripting::ScriptClass* returnType = cachedMethod->GetReturnType();
    // A method without a return value may show up as a null type or as System.Void; both are
    // treated the same.
    const bool returnsNothing = returnType == nullptr || returnType->GetFullName() == "System.Void";
    if (returnsNothing)
    {
        // A result variable without a name counts as not chosen and raises no complaint.
        if (storeResult && !storeResult->GetName().empty())
            return kReturnsNothingText;
    }
    else if (storeResult && returnType != storeResult->GetValueType())
    {
        return kReturnTypeText + returnType->GetFullName();
    }
    return errorString;
}

EmptyBehaviour::~EmptyBehaviour() = default;
} // namespace Quarn::StateMachine::Actions

// Awake and Start are registered by name so that the script runtime can find them on the class.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::EmptyBehaviour, FsmStoredNames::kStandardActionsLibrary, "EmptyBehaviour",
                               EMPTY_BEHAVIOUR_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::StateMachine::Actions::EmptyBehaviour::Awake>("Awake");
    c.Method<&Quarn::StateMachine::Actions::EmptyBehaviour::Start>("Start");
}

// FIELDS is the list macro that describes the action's members, and the tooltips below are split
// into adjacent literals that the compiler joins into one string.
#define SCRIPT_CONTROL_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::ScriptControl, tooltip)
SCRIPT_CONTROL_ACTION(AddScript, ADD_SCRIPT_FIELDS,
                      "Adds a Script to a Game Object. Use this to change the behaviour of objects on the fly. Optionally remove the Script on exiting "
                      "the state.")
SCRIPT_CONTROL_ACTION(EnableBehaviour, ENABLE_BEHAVIOUR_FIELDS,
                      "Enables/Disables a Behaviour on a GameObject. Optionally reset the Behaviour on exit - useful if you only want the Behaviour to "
                      "be active while this state is active.")
SCRIPT_CONTROL_ACTION(SendMessage, SEND_MESSAGE_FIELDS, "Sends a Message to a Game Object. See Quarn docs for SendMessage.")
SCRIPT_CONTROL_ACTION(InvokeMethod, INVOKE_METHOD_FIELDS, "Invokes a Method in a Behaviour attached to a Game Object. See Quarn InvokeMethod docs.")
SCRIPT_CONTROL_ACTION(StartCoroutine, START_COROUTINE_FIELDS, "Start a Coroutine in a Behaviour on a Game Object. See Quarn StartCoroutine docs.")
SCRIPT_CONTROL_ACTION(CallMethod, CALL_METHOD_FIELDS, "Call a method in a behaviour.")
#undef SCRIPT_CONTROL_ACTION
