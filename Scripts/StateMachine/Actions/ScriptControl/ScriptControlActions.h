#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmMethodCall.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace scripting
{
class ScriptMethod;
}

// Scripts added, enabled and called: by the engine's message sending, delayed or repeated invocation,
// coroutines started by name, and reflective calls of a public method. Each works once in Enter and
// finishes (CallMethod with everyFrame again in every Tick). A missing target does nothing.
namespace Quarn::StateMachine::Actions
{
// The parameter-kind names of a method call, as state data spells them.
namespace MethodCallKinds
{
inline constexpr const char* kNone = "None";
inline constexpr const char* kBool = "bool";
inline constexpr const char* kInt = "int";
inline constexpr const char* kFloat = "float";
inline constexpr const char* kString = "string";
inline constexpr const char* kVector2 = "Vector2";
inline constexpr const char* kVector3 = "Vector3";
inline constexpr const char* kRect = "Rect";
inline constexpr const char* kGameObject = "GameObject";
inline constexpr const char* kMaterial = "Material";
inline constexpr const char* kTexture = "Texture";
inline constexpr const char* kColor = "Color";
inline constexpr const char* kQuaternion = "Quaternion";
inline constexpr const char* kObject = "Object";
} // namespace MethodCallKinds

// The argument a method call carries for its kind; has is false for None, an unknown kind or no kind.
struct MethodCallArgument
{
    bool has = false;
    scripting::Value value;
};
MethodCallArgument ArgumentOf(const FsmMethodCall& call);

// After a reflective access, when logAccess is set or the access recorder asks for it: one engine log
// line of the lead, the owner's and the machine's names, the target type (full and short name), the
// member and, when given, the member's type; then the access is recorded.
void LogReflectionAccess(const FsmAction& action, bool logAccess, const std::string& lead, const scripting::ScriptClass* targetType,
                         const std::string& member, const scripting::ScriptClass* memberType);
inline constexpr const char* kInvokeAccessText = "Invoke method: ";

// The separator the warnings about a missing behaviour put between the object's name and the name
// looked for.
inline constexpr const char* kMissingBehaviourSeparator = " : ";

#define ADD_SCRIPT_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to add the script to.")) \
    FIELD(public, scripting::Ref<FsmString>, script, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::Script) FSM_TIP("The Script to add to the GameObject.")) \
    FIELD(public, scripting::Ref<FsmBool>, removeOnExit, , FSM_TIP("Remove the script from the GameObject when this State is exited."))

// As AddComponent, with the script's type name and without storing.
class AddScript : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddScript, ADD_SCRIPT_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Leave() override;
    static constexpr const char* kCannotAddText = "Can't add script: ";

private:
    scripting::Ref<QuarnEngine::Component> addedComponent;
};

#define ENABLE_BEHAVIOUR_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject that owns the Behaviour.")) \
    FIELD(public, scripting::Ref<FsmString>, behaviour, , .Attr<FsmUiHintAttribute>(FsmUiHint::Behaviour) FSM_TIP("The name of the Behaviour to enable/disable.")) \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, component, , FSM_TIP("Optionally drag a component directly into this field (behavior name will be ignored).")) \
    FIELD(public, scripting::Ref<FsmBool>, enable, , FSM_REQUIRED FSM_TIP("Set to True to enable, False to disable.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, )

// The component given, else the target's component of the name, switched on or off when it is a
// behaviour; leaving with resetOnExit sets the opposite of the enable value current then.
class EnableBehaviour : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(EnableBehaviour, ENABLE_BEHAVIOUR_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Leave() override;
    std::string ProblemText() override;
    static constexpr const char* kNoBehaviourText = "Missing behaviour on ";
    static constexpr const char* kBehaviourNotFoundText = "Behaviour missing";

private:
    scripting::Ref<QuarnEngine::Behaviour> changedBehaviour;
};

#define SEND_MESSAGE_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("GameObject that sends the message.")) \
    FIELD(public, int32_t, delivery, 0, FSM_TIP("Where to send the message.\nSee Quarn SendMessage docs."))             \
    FIELD(public, QuarnEngine::SendMessageOptions, options, QuarnEngine::SendMessageOptions::DontRequireReceiver)       \
    FIELD(public, scripting::Ref<FsmMethodCall>, functionCall, )

// Delivery 0 sends to the target, 1 upwards through its parents, 2 to it and all its children; any
// other value sends nothing.
class SendMessage : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendMessage, SEND_MESSAGE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define INVOKE_METHOD_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object that owns the behaviour.")) \
    FIELD(public, scripting::Ref<FsmString>, script, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::Script) FSM_TIP("The behaviour that contains the method.")) \
    FIELD(public, scripting::Ref<FsmString>, methodName, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::ScriptMethod) FSM_TIP("The name of the method to invoke.")) \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f) FSM_TIP("Optional time delay in seconds.")) \
    FIELD(public, scripting::Ref<FsmBool>, repeating, , FSM_TIP("Call the method repeatedly."))                        \
    FIELD(public, scripting::Ref<FsmFloat>, repeatDelay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f) FSM_TIP("Delay between repeated calls in seconds.")) \
    FIELD(public, scripting::Ref<FsmBool>, cancelOnExit, , FSM_TIP("Stop calling the method when the state is exited.")) \
    FIELD(public, bool, logAccess, false)

class InvokeMethod : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InvokeMethod, INVOKE_METHOD_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Leave() override;

private:
    scripting::Ref<QuarnEngine::ScriptBehaviour> foundScript;
};

#define START_COROUTINE_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object that owns the Behaviour.")) \
    FIELD(public, scripting::Ref<FsmString>, behaviour, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::Behaviour) FSM_TIP("The Behaviour that contains the method to start as a coroutine.")) \
    FIELD(public, scripting::Ref<FsmMethodCall>, functionCall, , .Attr<FsmUiHintAttribute>(FsmUiHint::Coroutine) FSM_TIP("The name of the coroutine method.")) \
    FIELD(public, bool, stopOnExit, false, FSM_TIP("Stop the coroutine when the state is exited."))

// Starts the coroutine with the argument of its kind (none for None); a colour or an unknown kind, or no
// kind at all, starts nothing.
class StartCoroutine : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StartCoroutine, START_COROUTINE_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Leave() override;

private:
    scripting::Ref<QuarnEngine::ScriptBehaviour> foundBehaviour;
};

#define CALL_METHOD_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<FsmObject>, behaviour, ,                                                               \
          FSM_REQUIRED .Attr<FsmObjectTypeAttribute>(scripting::ClassOf<QuarnEngine::ScriptBehaviour>())                \
              FSM_TIP("Store the component in an Object variable.\nNOTE: Set theObject variable's Object Type to get a component of that type. E.g., set Object Type to QuarnEngine.AudioListener to get the AudioListener component on the camera.")) \
    FIELD(public, scripting::Ref<FsmString>, methodName, , .Attr<FsmUiHintAttribute>(FsmUiHint::ScriptMethod) FSM_TIP("Name of the method to call on the component")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmAnyValue>>>, parameters, , FSM_TIP("Method parameters. NOTE: these must match the method's signature!")) \
    FIELD(public, scripting::Ref<FsmAnyValue>, storeResult, , FSM_RESULT FSM_TITLE("Store Result") FSM_TIP("Store the result of the method call.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Calls the behaviour's public method of the name whose parameters are exactly the parameters' value
// types, looked up again only when the behaviour or the name changes. A method that cannot be found is
// reported to the engine log as an error and finishes the action without calling.
class CallMethod : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CallMethod, CALL_METHOD_FIELDS);
    // Every parameter starts absent: there is no restore-defaults of its own.
    void Enter() override;
    void Tick() override;
    std::string ProblemText() override;
    static constexpr const char* kNoBehaviourText = "Behaviour is invalid!\n";
    static constexpr const char* kInvalidMethodText = "Invalid Method Name or Parameters: ";
    static constexpr const char* kInvalidMethodClose = "\n";
    static constexpr const char* kReturnsNothingText = "Method does not have return.\nUse 'Store Result' only for methods that return a value.";
    static constexpr const char* kReturnTypeText = "Store Result should be of type: ";

private:
    void Call();
    bool CacheIsStale() const;
    bool RebuildCache(bool finishOnFailure);

    scripting::Ref<QuarnEngine::Object> cachedBehaviour;
    std::string cachedBehaviourName;
    std::string cachedMethodName;
    std::string cachedMethodVariableName;
    bool cached = false;
    const scripting::ScriptClass* cachedType = nullptr;
    const scripting::ScriptMethod* cachedMethod = nullptr;
    std::vector<const scripting::ScriptClass*> cachedParameterTypes;
    std::vector<scripting::Value> parametersArray;
    std::string errorString;
};

#define EMPTY_BEHAVIOUR_FIELDS(FIELD)

// A script component that does nothing; scenes may carry it as a marker.
class EmptyBehaviour final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EmptyBehaviour, EMPTY_BEHAVIOUR_FIELDS);
    EmptyBehaviour() = default;
    ~EmptyBehaviour() override;
    void Awake() {}
    void Start() {}
};
} // namespace Quarn::StateMachine::Actions
