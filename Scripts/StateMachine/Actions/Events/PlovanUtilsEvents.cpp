// Events: raising a named event towards the machines of an object, asking whether machines know an
// event, global events, and machines found by their names.
#include "Scripts/StateMachine/Actions/Events/PlovanUtils.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;

namespace
{
constexpr const char* kAskSelfText = "Cannot tell whether a machine knows an event when it is sent to the sending machine itself.";
constexpr const char* kAskSubMachinesText = "Cannot tell whether a machine knows an event when it is sent to sub-machines.";
constexpr const char* kAskHostText = "Cannot tell whether a machine knows an event when it is sent to the host machine.";

bool EventsLinksOn(const FsmStateLinkArray* links, const std::string& eventName)
{
    if (links == nullptr)
        return false;
    for (int32_t i = 0; i < links->Length(); ++i)
    {
        const scripting::Ref<FsmStateLink>& link = (*links)[i];
        if (link && link->GetEventName() == eventName)
            return true;
    }
    return false;
}

// Every machine component of the object, in component order.
template<class Visit>
bool EventsAnyMachineOf(const scripting::Ref<qe::GameObject>& gameObject, Visit&& visit)
{
    const auto components = gameObject->GetComponents<PlovanFSM>();
    if (!components)
        return false;
    for (int32_t i = 0; i < components->Length(); ++i)
    {
        const scripting::Ref<PlovanFSM>& component = (*components)[i];
        if (qe::Object::OperatorBool(component) && visit(component))
            return true;
    }
    return false;
}
} // namespace

void PlovanUtils::SendEventToGameObject(PlovanFSM* sender, const scripting::Ref<qe::GameObject>& gameObject, const std::string& eventName,
                                        bool includeChildren, const scripting::Ref<FsmEventData>& eventData)
{
    if (eventData)
        FsmInstance::SetCurrentEventData(eventData);
    if (!qe::Object::OperatorBool(scripting::Ref<qe::Object>(sender)) || sender->GetInstance() == nullptr)
        return;
    scripting::Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    target->kind = FsmSendTargetKind::GameObject;
    target->excludeSelf = FsmBool::FromBool(false);
    target->includeChildren = FsmBool::FromBool(includeChildren);
    target->targetObject = scripting::MakeRef<FsmOwnerOrObject>();
    target->targetObject->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    target->targetObject->objectVariable = FsmGameObject::FromGameObject(gameObject);
    sender->GetInstance()->RaiseEventByNameTo(target.Get(), eventName);
}

bool PlovanUtils::TargetKnowsEvent(const FsmSendTarget* target, const std::string& eventName)
{
    if (target == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const auto targetObject = [target]() -> scripting::Ref<qe::GameObject> {
        if (!target->targetObject || !target->targetObject->objectVariable)
            return nullptr;
        return target->targetObject->objectVariable->ReadValue();
    };
    switch (target->kind)
    {
        case FsmSendTargetKind::GameObject: return GameObjectKnowsEvent(targetObject(), eventName);
        case FsmSendTargetKind::GameObjectFsm:
            return NamedFsmKnowsEvent(targetObject(), target->machineName ? target->machineName->ReadValue() : std::string(), eventName);
        case FsmSendTargetKind::FsmComponent:
            return FsmKnowsEvent(scripting::RefCast<PlovanFSM>(target->machineComponent).Get(), eventName);
        case FsmSendTargetKind::BroadcastAll: return FsmNamedEvent::IsEventGlobal(eventName);
        case FsmSendTargetKind::Self: qe::Debug::Internal_Log(2, kAskSelfText, nullptr); return false;
        case FsmSendTargetKind::SubFsms: qe::Debug::Internal_Log(2, kAskSubMachinesText, nullptr); return false;
        case FsmSendTargetKind::HostFsm: qe::Debug::Internal_Log(2, kAskHostText, nullptr); return false;
        default: return false;
    }
}

bool PlovanUtils::FsmKnowsEvent(PlovanFSM* fsm, const std::string& eventName)
{
    if (!qe::Object::OperatorBool(scripting::Ref<qe::Object>(fsm)) || eventName.empty())
        return false;
    const FsmInstance* machine = fsm->GetInstance();
    if (machine == nullptr)
        return false;
    if (EventsLinksOn(machine->GetGlobalTransitions().Get(), eventName))
        return true;
    const FsmStateNodeArray* states = machine->GetStates().Get();
    if (states == nullptr)
        return false;
    for (int32_t i = 0; i < states->Length(); ++i)
    {
        const scripting::Ref<FsmStateNode>& state = (*states)[i];
        if (state && EventsLinksOn(state->GetTransitions().Get(), eventName))
            return true;
    }
    return false;
}

bool PlovanUtils::GameObjectKnowsEvent(const scripting::Ref<qe::GameObject>& gameObject, const std::string& eventName)
{
    if (!qe::Object::OperatorBool(gameObject) || eventName.empty())
        return false;
    return EventsAnyMachineOf(gameObject, [&](const scripting::Ref<PlovanFSM>& component) { return FsmKnowsEvent(component.Get(), eventName); });
}

bool PlovanUtils::NamedFsmKnowsEvent(const scripting::Ref<qe::GameObject>& gameObject, const std::string& machineName, const std::string& eventName)
{
    if (!qe::Object::OperatorBool(gameObject) || eventName.empty() || machineName.empty())
        return false;
    return EventsAnyMachineOf(gameObject, [&](const scripting::Ref<PlovanFSM>& component) {
        return component->GetMachineName() == machineName && FsmKnowsEvent(component.Get(), eventName);
    });
}

void PlovanUtils::EnsureGlobalEvent(const std::string& eventName)
{
    if (FsmNamedEvent::IsEventGlobal(eventName))
        return;
    // A new event also when one of the name is registered already: the registry then keeps that one
    // for lookups by name, and the name is global from here on.
    const scripting::Ref<FsmNamedEvent> event = scripting::MakeRef<FsmNamedEvent>(eventName);
    event->SetGlobal(true);
    // The constructor has appended an event of a new name itself. Appended again, the one object would
    // be listed twice, and RemoveEvent, which takes out one entry, would leave it registered.
    if (!FsmNamedEvent::AllEvents()->Contains(event))
        FsmNamedEvent::AddEvent(event);
}

scripting::Ref<FsmNamedEvent> PlovanUtils::GetOrCreateGlobalEvent(const std::string& eventName, bool& existed)
{
    // Whether an event of the name is registered is asked before the lookup. Asked after it, as the
    // lookup registers a name it does not find, the answer would always be yes: a name never seen
    // before would be reported as existing and come back as a local event, never the global one
    // asked for.
    existed = FsmNamedEvent::EventExists(eventName);
    const scripting::Ref<FsmNamedEvent> event = FsmNamedEvent::GetOrCreate(eventName);
    if (!event)
        return nullptr;
    // An event that was registered is marked global again only when it is global (its name rejoins
    // the global names if missing); a local one stays local. A new name's event, which the lookup has
    // just made and registered, is made global.
    if (!existed || event->GetIsGlobal())
        event->SetGlobal(true);
    return event;
}

scripting::Ref<FsmNamedEvent> PlovanUtils::GetOrCreateGlobalEvent(const std::string& eventName)
{
    bool existed = false;
    return GetOrCreateGlobalEvent(eventName, existed);
}

scripting::Ref<PlovanFSM> PlovanUtils::FindFsmByName(const scripting::Ref<qe::GameObject>& gameObject, const std::string& machineName)
{
    if (!qe::Object::OperatorBool(gameObject) || machineName.empty())
        return nullptr;
    scripting::Ref<PlovanFSM> found;
    EventsAnyMachineOf(gameObject, [&](const scripting::Ref<PlovanFSM>& component) {
        if (component->GetMachineName() != machineName)
            return false;
        found = component;
        return true;
    });
    return found;
}
} // namespace Quarn::StateMachine::Actions
