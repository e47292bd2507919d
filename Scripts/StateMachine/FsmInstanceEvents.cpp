// A machine's side of events: handling one (actions, then global transitions, then the current
// state's), raising one towards a send target, and the event data's sender fields.
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/Internal/FsmCallStackFrame.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
// The transitions of the array on this very event, in order, until one is taken. The array and
// its links are borrowed: until the transition takes its link as the last one, nothing runs but
// the debug log, which may echo to the console and so run code that replaces them; while it
// logs, the array and the link are held.
bool InstanceEventsTryTransitions(FsmInstance& machine, FsmNamedEvent* event, const FsmStateLinkArray& links, bool isGlobal)
{
    scripting::Ref<FsmStateLinkArray> keepLinks;
    for (int32_t i = 0; i < links.Length(); ++i)
    {
        FsmStateLink& link = FsmRequire(links[i].Get());
        // Links are matched by the identity of the event object, not by comparing names, so the
        // caller must pass the same object that the link holds.
        if (link.GetEvent().Get() != event)
            continue;
        scripting::Ref<FsmStateLink> keepLink;
        if (FsmDebugLog::GetLoggingEnabled())
        {
            if (!keepLinks)
                keepLinks = const_cast<FsmStateLinkArray*>(&links);
            keepLink = &link;
            machine.GetDebugLog()->LogEvent(event, machine.CurrentState());
        }
        // False means that no state with the link's target name was found, and the search goes on.
        // With two links on the same event, the first to a missing state and the second to an
        // existing one, the second is taken.
        if (machine.DoTransition(&link, isGlobal))
            return true;
    }
    return false;
}

bool InstanceEventsOnObject(const PlovanFSM* component, const QuarnEngine::GameObject* gameObject)
{
    const scripting::Ref<QuarnEngine::GameObject> own = const_cast<PlovanFSM*>(component)->get_gameObject();
    return QuarnEngine::Object::SameNativeObject(own.Get(), gameObject);
}
} // namespace

// Offers the event in stages, and the first one to accept it ends the handling, so one call takes
// at most one transition here. A null data leaves the sender fields as the raiser last wrote them.
// Depending on that sender, DoTransition either switches at once or just records the switch, so
// the new state may not be entered yet on return.
void FsmInstance::ProcessEvent(FsmNamedEvent* event, const FsmEventData* data)
{
    if (!IsActive())
        return;
    if (FsmNamedEvent::IsNullOrEmpty(event))
        return;
    // An update under way holds the machine until it returns; otherwise the handling does.
    const scripting::Ref<FsmInstance> keep(IsUpdating() ? nullptr : this);
    // A built-in event lives as long as the program; any other is held while it is handled.
    const scripting::Ref<FsmNamedEvent> keepEvent(event->IsLifelong() ? nullptr : event);
    if (!started)
    {
        // Starting enters a state and may run actions that end the machine's activity, hence the
        // second test before the event is handled.
        Start();
        if (!IsActive())
            return;
    }
    // This has to come before the transitions are tried, as DoTransition compares the sender with
    // this machine to decide whether to switch at once.
    if (data != nullptr)
        SetEventDataSender(data);
    // While the frame is on the stack this machine is the current one, so events raised by its
    // actions during the handling name it as their sender.
    FsmCallStackHeldFrame frame(this);
    if (!RequireCurrentState().HandleEvent(event))
    {
        const FsmStateLinkArray& global = FsmRequire(globalTransitions.Get());
        if (global.Length() == 0 || !InstanceEventsTryTransitions(*this, event, global, true))
        {
            // The state's transitions, read after the global ones were tried.
            FsmStateNode& state = FsmRequire(CurrentState());
            InstanceEventsTryTransitions(*this, event, FsmRequire(state.GetTransitions().Get()), false);
        }
    }
    frame.Pop();
}

// Sends to the machine's own event target, which EnterState clears, so a target set in one state
// does not carry over to the next. Without one, RaiseEventTo falls back to the default target.
void FsmInstance::RaiseEvent(FsmNamedEvent* event)
{
    if (event == nullptr)
        return;
    RaiseEventTo(eventTarget.Get(), event);
}

void FsmInstance::RaiseEventByName(const std::string& eventName)
{
    // Tested before GetOrCreate, so an empty name never gets an event made for it.
    if (eventName.empty())
        return;
    RaiseEventTo(eventTarget.Get(), FsmNamedEvent::GetOrCreate(eventName).Get());
}

// A null target here means the default target; the machine's eventTarget is not consulted.
void FsmInstance::RaiseEventByNameTo(const FsmSendTarget* target, const std::string& eventName)
{
    if (eventName.empty())
        return;
    RaiseEventTo(target, FsmNamedEvent::GetOrCreate(eventName).Get());
}

void FsmInstance::RaiseEventTo(const FsmSendTarget* target, FsmNamedEvent* event)
{
    // An update under way holds the machine until it returns; otherwise the raise does.
    const scripting::Ref<FsmInstance> keep(IsUpdating() ? nullptr : this);
    // The sender is recorded before the dispatch because the Self case passes no data: what
    // DoTransition then reads as the sender is what was written here.
    UpdateEventDataSender();
    if (target == nullptr)
        target = DefaultSendTarget();
    // The action that raised the event may replace its target while the event is handled; the
    // default target lives as long as the class.
    const scripting::Ref<FsmSendTarget> keepTarget(target == DefaultSendTarget() ? nullptr : const_cast<FsmSendTarget*>(target));
    if (FsmDebugLog::GetLoggingEnabled() && target->kind != FsmSendTargetKind::Self)
        GetDebugLog()->LogSendEvent(CurrentState(), event, target);
    switch (target->kind)
    {
        case FsmSendTargetKind::Self:
            ProcessEvent(event, nullptr);
            break;
        case FsmSendTargetKind::GameObject:
            // The sender data is a separate object made once for the whole send, so the children
            // reached by the recursion get the same sender as the object itself.
            SendToGameObject(ResolveOwnerOrObject(target->targetObject.Get()), event, NewEventDataFromCallStack(),
                             FsmRequire(target->includeChildren.Get()).ReadValue(), FsmRequire(target->excludeSelf.Get()).ReadValue());
            break;
        case FsmSendTargetKind::GameObjectFsm:
            // An empty machine name is passed on as it is and reaches all the live machines on the
            // object.
            SendToNamedMachine(ResolveOwnerOrObject(target->targetObject.Get()), FsmRequire(target->machineName.Get()).ReadValue(), event);
            break;
        case FsmSendTargetKind::FsmComponent:
        {
            const scripting::Ref<PlovanFSM> component = scripting::RefCast<PlovanFSM>(target->machineComponent);
            if (FsmIsAlive(component.Get()))
                component->GetInstance()->ProcessEvent(event, nullptr);
            break;
        }
        case FsmSendTargetKind::BroadcastAll:
            BroadcastToAll(event, FsmRequire(target->excludeSelf.Get()).ReadValue());
            break;
        case FsmSendTargetKind::HostFsm:
            // A machine without a host sends nothing, but still goes on to the state changes
            // below.
            if (host != nullptr)
                host->ProcessEvent(event, nullptr);
            break;
        case FsmSendTargetKind::SubFsms:
        {
            // The list is copied because a handler may add or remove sub-machines during the loop;
            // the copied references also keep them alive until the loop ends.
            const std::vector<scripting::Ref<FsmInstance>> copy = GetSubMachines()->Items();
            for (const scripting::Ref<FsmInstance>& machine : copy)
                FsmRequire(machine.Get()).ProcessEvent(event, nullptr);
            break;
        }
        default:
            // An unknown kind returns at once, without carrying out state changes.
            return;
    }
    // When this machine is on top of the call stack, a requested switch is left to the code that
    // put it there: TickState, for instance, carries it out after the state's tick. When another
    // machine or none is on top, the switch is carried out here, before the raise returns.
    if (FsmCallStack::Current() != this)
        PushAndUpdateStateChanges();
}

void FsmInstance::PushAndUpdateStateChanges()
{
    const scripting::Ref<FsmInstance> keep(IsUpdating() ? nullptr : this);
    // Actions run by the switch need this machine on top of the stack: their events then name it
    // as sender, and RaiseEventTo, finding it current, does not call back into this method.
    FsmCallStackHeldFrame frame(this);
    UpdateStateChanges();
    frame.Pop();
}

// Hands the event to the machines on the object, then goes down through the children depth first.
// For an object with children A and B, where A has a child C, the order is the object, A, C, B. A
// dead object ends its branch, so its children are not visited either.
void FsmInstance::SendToGameObject(const scripting::Ref<QuarnEngine::GameObject>& gameObject, FsmNamedEvent* event,
                                   const scripting::Ref<FsmEventData>& data, bool includeChildren, bool excludeSelf)
{
    if (!FsmIsAlive(gameObject.Get()))
        return;
    // Collected first, then handed out: handlers may enable or disable components meanwhile.
    std::vector<scripting::Ref<FsmInstance>> machines;
    // The live list is read without a copy, since no event is handled during this loop. The
    // references gathered keep the machines alive until the event has been handed out.
    const PlovanFSMList& components = *PlovanFSM::AllComponents();
    for (int32_t i = 0; i < components.Count(); ++i)
    {
        const scripting::Ref<PlovanFSM>& component = components[i];
        if (!FsmIsAlive(component.Get()) || !InstanceEventsOnObject(component.Get(), gameObject.Get()))
            continue;
        machines.emplace_back(component->GetInstance());
    }
    for (const scripting::Ref<FsmInstance>& machine : machines)
    {
        // Leaves out just this machine; other machines on the same object still get the event.
        if (excludeSelf && machine.Get() == this)
            continue;
        machine->ProcessEvent(event, data.Get());
    }
    if (!includeChildren)
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = gameObject->get_transform();
    // The child count is read again on each pass, after the previous child's handlers have run.
    // Passing true for the children makes the recursion cover the whole subtree.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SendToGameObject(transform->GetChild(i)->get_gameObject(), event, data, true, excludeSelf);
}

void FsmInstance::SendToGameObjectByName(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName,
                                         bool includeChildren, bool excludeSelf)
{
    if (eventName.empty())
        return;
    SendToGameObject(gameObject, FsmNamedEvent::GetOrCreate(eventName).Get(), NewEventDataFromCallStack(), includeChildren, excludeSelf);
}

// Matches by object and by name, with an empty name matching whatever the machine is called. The
// component list is copied up front, but whether a component is alive and which machine it has are
// asked at its turn, so one destroyed by an earlier handler is skipped.
void FsmInstance::SendToNamedMachine(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                     FsmNamedEvent* event)
{
    if (!FsmIsAlive(gameObject.Get()))
        return;
    // Recorded here as well as in RaiseEventTo, because this method can be called directly and
    // passes no data to ProcessEvent.
    UpdateEventDataSender();
    const std::vector<scripting::Ref<PlovanFSM>> copy = PlovanFSM::AllComponents()->Items();
    for (const scripting::Ref<PlovanFSM>& component : copy)
    {
        if (!FsmIsAlive(component.Get()) || !InstanceEventsOnObject(component.Get(), gameObject.Get()))
            continue;
        // Holds the machine through its handling, even if the component gets another one
        // meanwhile.
        const scripting::Ref<FsmInstance> machine(component->GetInstance());
        if (!machineName.empty() && machine->GetName() != machineName)
            continue;
        machine->ProcessEvent(event, nullptr);
    }
}

void FsmInstance::SendToNamedMachineByName(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                           const std::string& eventName)
{
    if (eventName.empty())
        return;
    SendToNamedMachine(gameObject, machineName, FsmNamedEvent::GetOrCreate(eventName).Get());
}

void FsmInstance::BroadcastToAll(FsmNamedEvent* event, bool excludeSelf)
{
    // Made once, before the first delivery. Receivers may raise events of their own and so
    // overwrite the current event data, but the later receivers still get the sender as it was
    // when the broadcast began.
    const scripting::Ref<FsmEventData> data = NewEventDataFromCallStack();
    const std::vector<scripting::Ref<PlovanFSM>> copy = PlovanFSM::AllComponents()->Items();
    for (const scripting::Ref<PlovanFSM>& component : copy)
    {
        if (!FsmIsAlive(component.Get()))
            continue;
        const scripting::Ref<FsmInstance> machine(component->GetInstance());
        if (excludeSelf && machine.Get() == this)
            continue;
        machine->ProcessEvent(event, data.Get());
    }
}

void FsmInstance::BroadcastByName(const std::string& eventName, bool excludeSelf)
{
    if (eventName.empty())
        return;
    BroadcastToAll(FsmNamedEvent::GetOrCreate(eventName).Get(), excludeSelf);
}

// A null selector gives a null object, and the variable is read at the moment of the send, so a
// target changed since the last send takes effect.
scripting::Ref<QuarnEngine::GameObject> FsmInstance::ResolveOwnerOrObject(const FsmOwnerOrObject* selector) const
{
    if (selector == nullptr)
        return nullptr;
    if (selector->SelectsOwner())
        return GetOwnerGameObject();
    return FsmRequire(selector->GetObjectVariable().Get()).ReadValue();
}

// The sender comes from the call stack and need not be this machine. If an action of machine A
// makes machine B raise an event, A is on top and becomes the sender; B's DoTransition then sees a
// sender other than itself and switches at once. With an empty stack the three fields become null.
void FsmInstance::UpdateEventDataSender()
{
    FsmEventData& data = *GetCurrentEventData();
    // What FsmCallStack's CurrentState and CurrentAction answer, asked after each write as they do.
    data.senderMachine = FsmCallStack::Current();
    FsmInstance* machine = FsmCallStack::Current();
    data.senderState = machine != nullptr ? machine->CurrentState() : nullptr;
    machine = FsmCallStack::Current();
    FsmStateNode* const state = machine != nullptr ? machine->CurrentState() : nullptr;
    data.senderAction = state != nullptr ? state->GetCurrentAction() : nullptr;
}

// Gives a fresh object rather than the current event data, so that nested raises, which rewrite
// the latter, do not change it.
scripting::Ref<FsmEventData> FsmInstance::NewEventDataFromCallStack()
{
    scripting::Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>();
    data->senderMachine = FsmCallStack::Current();
    data->senderState = FsmCallStack::CurrentState();
    data->senderAction = FsmCallStack::CurrentAction();
    return data;
}

// Copies the three sender fields into the existing object instead of replacing it, which leaves
// whatever else the current event data holds as it was.
void FsmInstance::SetEventDataSender(const FsmEventData* data)
{
    const FsmEventData& from = FsmRequire(data);
    FsmEventData& current = *GetCurrentEventData();
    current.senderMachine = from.senderMachine;
    current.senderState = from.senderState;
    current.senderAction = from.senderAction;
}
} // namespace Quarn::StateMachine
