// Delivering animation events to script methods.
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/ManagedAnimationEvent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// Delivers an animation event to the scripts of a game object by calling the method the event
// names. SendAnimationEventToScripts walks the components, finds the method on each script, has
// its parameter classified by EventArgumentOf and builds the one matching argument from the
// event's fields. A method that takes the whole event gets a managed object filled by
// FillManagedAnimationEvent. The sender pointers travel inside the event itself, so they must be
// set before that filling and are cleared after the call.
constexpr int kAnimationEventCallErrorLine = 106;
// The two sizes are byte counts for raw copies into the managed stateInfo and clipInfo fields. The
// sender's records must supply at least that many bytes and the managed fields must have room for
// them.
constexpr size_t kAnimatorStateInfoSize = 28;
constexpr size_t kAnimatorClipInfoSize = 8;

// Null when there is no scripting manager, so users of the result test it before reading a class
// from it.
const CommonScriptingClasses* EventCommonClasses()
{
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void EventSetField(scripting::ScriptObject& object, const char* name, const scripting::Value& value)
{
    const scripting::ScriptClass* type = ManagedObjectClass(&object);
    // A class without the named field is passed over silently; the other fields are still set.
    if (const scripting::ScriptField* field = type != nullptr ? type->GetField(name) : nullptr)
        field->SetValue(&object, value);
}

void EventCopyRecordField(scripting::ScriptObject& object, const char* name, const void* record, size_t size)
{
    const scripting::ScriptClass* type = ManagedObjectClass(&object);
    const scripting::ScriptField* field = type != nullptr ? type->GetField(name) : nullptr;
    if (field == nullptr)
        return;
    // Writes the raw bytes into the field's storage inside the object. Without a record the field
    // is zeroed, so the script reads zeros instead of leftovers.
    void* address = field->GetAddress(&object);
    if (record != nullptr)
        std::memcpy(address, record, size);
    else
        std::memset(address, 0, size);
}

scripting::Value EventObjectParameter(const AnimationEvent& event)
{
    return scripting::Value(WrapperForInstanceID(event.objectReferenceParameter.GetInstanceID()));
}

enum EventArgumentKind
{
    kEventArgumentNone,
    kEventArgumentFloat,
    kEventArgumentInt,
    kEventArgumentString,
    kEventArgumentEvent,
    kEventArgumentObject,
    kEventArgumentEnum,
    kEventArgumentUnsupported,
};

// Sorts a method by its parameter, with the count settled before parameter 0 is touched. Built-in
// types must match exactly: an int gives kEventArgumentInt, while a double matches nothing and
// ends as unsupported. An enum is a class of its own, not the int class, so it gets through to the
// IsEnum test.
EventArgumentKind EventArgumentOf(const scripting::ScriptMethod& method, const CommonScriptingClasses* common)
{
    if (method.GetParameterCount() == 0)
        return kEventArgumentNone;
    if (method.GetParameterCount() > 1)
        return kEventArgumentUnsupported;
    const scripting::ScriptClass* type = method.GetParameter(0).type;
    if (type == nullptr)
        return kEventArgumentUnsupported;
    if (type == scripting::ClassOf<float>())
        return kEventArgumentFloat;
    if (type == scripting::ClassOf<int32_t>())
        return kEventArgumentInt;
    if (type == scripting::ClassOf<std::string>())
        return kEventArgumentString;
    if (common != nullptr && common->animationEvent != nullptr && type == common->animationEvent)
        return kEventArgumentEvent;
    // Accepts the engine's object class itself and everything derived from it, while the animation
    // event class above has to match exactly.
    if (common != nullptr && common->engineObject != nullptr && (type == common->engineObject || type->IsSubclassOf(common->engineObject)))
        return kEventArgumentObject;
    if (type->IsEnum())
        return kEventArgumentEnum;
    return kEventArgumentUnsupported;
}
} // namespace

void FillManagedAnimationEvent(const AnimationEvent& event, scripting::ScriptObject& managed)
{
    EventSetField(managed, "time", scripting::Box(event.time));
    EventSetField(managed, "functionName", NewManagedStringN(event.functionName.data(), event.functionName.size()));
    EventSetField(managed, "stringParameter", NewManagedStringN(event.data.data(), event.data.size()));
    EventSetField(managed, "objectReferenceParameter", EventObjectParameter(event));
    EventSetField(managed, "floatParameter", scripting::Box(event.floatParameter));
    EventSetField(managed, "intParameter", scripting::Box(event.intParameter));
    // An enum value has to be made with the field's own type, so the field is looked up here
    // instead of going through EventSetField.
    if (const scripting::ScriptClass* type = ManagedObjectClass(&managed))
        if (const scripting::ScriptField* field = type->GetField("messageOptions"))
            field->SetValue(&managed, scripting::Value::FromEnum(field->GetType(), event.messageOptions));
    // A legacy state takes precedence. An Animator is recognized by its clip information, so an
    // event with state information alone reports no source.
    int32_t source = kAnimationEventSourceNone;
    if (event.stateSender != nullptr)
        source = kAnimationEventSourceLegacy;
    else if (event.animatorClipInfo != nullptr)
        source = kAnimationEventSourceAnimator;
    EventSetField(managed, "source", scripting::Box(source));
    // Stays null for an event without a legacy sender or when the script class is unavailable, and
    // that null is still written to the field.
    scripting::ScriptObject* state = nullptr;
    if (event.stateSender != nullptr)
    {
        const CommonScriptingClasses* common = EventCommonClasses();
        if (common != nullptr && common->animationState != nullptr)
            state = GetOrCreateRecordWrapper(event.stateSender, event.stateSender->GetScriptingHandle(), common->animationState);
    }
    EventSetField(managed, "stateSender", scripting::Value(state));
    // A legacy event normally carries no Animator records; both fields are then zeroed.
    EventCopyRecordField(managed, "stateInfo", event.animatorStateInfo, kAnimatorStateInfoSize);
    EventCopyRecordField(managed, "clipInfo", event.animatorClipInfo, kAnimatorClipInfoSize);
}

bool SendAnimationEventToScripts(AnimationEvent& event, Component& owner, AnimationState* sourceState, const void* animatorStateInfo,
                                 const void* animatorClipInfo)
{
    GameObject* gameObject = owner.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    const CommonScriptingClasses* common = EventCommonClasses();
    // The count is read again at every step: a receiver may add or remove components.
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAt(i) != ClassIDs::ScriptBehaviour)
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(gameObject->GetComponentAt(i));
        // A behaviour without a script instance has no object to call the method on.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        const scripting::ScriptMethod* method = behaviour->FindInstanceMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;
        const EventArgumentKind kind = EventArgumentOf(*method, common);
        if (kind == kEventArgumentUnsupported)
        {
            const std::string message = "Failed to call AnimationEvent " + method->GetName() + " of class " + behaviour->GetScriptClassName() +
                                        ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, "
                                        "enum, Object and AnimationEvent.";
            // Reported against the behaviour, so the message leads to the script concerned. The
            // sender pointers are not set yet, so moving on to the next component leaves nothing
            // to clear.
            ReportMessage(message.c_str(), 0, "", kAnimationEventCallErrorLine, kLogModeError, behaviour->GetInstanceID());
            continue;
        }
        // Set anew for each receiver, because they are cleared after every call.
        // FillManagedAnimationEvent reads them from the event.
        event.stateSender = sourceState;
        event.animatorStateInfo = animatorStateInfo;
        event.animatorClipInfo = animatorClipInfo;
        scripting::Value argument;
        // Declared outside the switch so that the reference to the managed event lasts through the
        // call below.
        scripting::Ref<scripting::ScriptObject> managed;
        switch (kind)
        {
            case kEventArgumentFloat: argument = scripting::Box(event.floatParameter); break;
            case kEventArgumentInt: argument = scripting::Box(event.intParameter); break;
            case kEventArgumentString: argument = NewManagedStringN(event.data.data(), event.data.size()); break;
            case kEventArgumentObject: argument = EventObjectParameter(event); break;
            case kEventArgumentEnum: argument = scripting::Value::FromEnum(method->GetParameter(0).type, event.intParameter); break;
            case kEventArgumentEvent:
            {
                // common needs no test here: EventArgumentOf returns this kind only when common
                // and its animationEvent class are both present.
                managed = NewManagedObject(common->animationEvent);
                if (managed)
                    FillManagedAnimationEvent(event, *managed);
                argument = scripting::Value(managed.Get());
                break;
            }
            default: break;
        }
        // Taken before the script runs, so the check after the call does not have to ask the game
        // object for its ID.
        const int32_t gameObjectID = gameObject->GetInstanceID();
        // The earlier state is saved and restored rather than simply switched off, since a call
        // may be nested in another. If destruction was already blocked outside, it stays blocked
        // after this call.
        const bool wasBlocked = IsImmediateDestroyBlocked();
        SetImmediateDestroyBlocked(true);
        InvokeMethodOrCoroutine(*behaviour, method, kind == kEventArgumentNone ? nullptr : &argument);
        SetImmediateDestroyBlocked(wasBlocked);
        // The pointers belong to the sender and are meant for this call only; clearing them keeps
        // the event from holding on to them afterwards.
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
        // Destruction is deferred while scripts run, so the game object is still there; a receiver that
        // detached it from its components ends the loop.
        if (InstanceIDMapFind(gameObjectID) != gameObject)
            break;
    }
    // Reached after an early end of the loop too; true says only that the game object was active,
    // not that a method ran.
    return true;
}
