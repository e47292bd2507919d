/*
 * Counts delayed events down by frame time and raises them through their machine when they run
 * out. A record takes a snapshot of the event data and sender when it is made, and Update puts
 * that snapshot in place while the event is handled, then brings back what was current. The
 * machine's methods here queue records, drop them, and walk them once per update over a copy of
 * the list, so handlers may add or kill events meanwhile.
 */
#include "Scripts/StateMachine/FsmDelayedEvent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
namespace
{
// The event data current now, with the sender fields of whoever is executing.
scripting::Ref<FsmEventData> DelayedEventSnapshot()
{
    // A new object, so setting the sender fields does not alter the data that is current now. The
    // call stack has to be read here, since by the time the event fires something else may be
    // executing.
    scripting::Ref<FsmEventData> data = scripting::MakeRef<FsmEventData>(FsmInstance::GetCurrentEventData().Get());
    data->senderMachine = FsmCallStack::Current();
    data->senderState = FsmCallStack::CurrentState();
    data->senderAction = FsmCallStack::CurrentAction();
    return data;
}

FsmInstance* DelayedEventMachineOf(PlovanFSM* component)
{
    return FsmRequire(component).GetInstance();
}
} // namespace

// Leaves the record without a machine, so its Update fails once the delay falls below zero.
FsmDelayedEvent::FsmDelayedEvent() = default;

// The other constructors that take arguments end up here, so the snapshot is taken in one place.
FsmDelayedEvent::FsmDelayedEvent(FsmInstance* machine, scripting::Ref<FsmNamedEvent> delayedEvent, float seconds)
    : fsm(machine), event(std::move(delayedEvent)), eventData(DelayedEventSnapshot()), delay(seconds)
{
}

FsmDelayedEvent::FsmDelayedEvent(FsmInstance* machine, const std::string& eventName, float seconds)
    : FsmDelayedEvent(machine, FsmNamedEvent::GetOrCreate(eventName), seconds)
{
}

FsmDelayedEvent::FsmDelayedEvent(FsmInstance* machine, scripting::Ref<FsmSendTarget> sendTarget, scripting::Ref<FsmNamedEvent> delayedEvent,
                                 float seconds)
    : FsmDelayedEvent(machine, std::move(delayedEvent), seconds)
{
    // Set in the body because a constructor that delegates to another cannot also initialise
    // members.
    target = std::move(sendTarget);
}

FsmDelayedEvent::FsmDelayedEvent(FsmInstance* machine, scripting::Ref<FsmSendTarget> sendTarget, const std::string& eventName, float seconds)
    : FsmDelayedEvent(machine, std::move(sendTarget), FsmNamedEvent::GetOrCreate(eventName), seconds)
{
}

FsmDelayedEvent::FsmDelayedEvent(PlovanFSM* component, scripting::Ref<FsmNamedEvent> delayedEvent, float seconds)
    : FsmDelayedEvent(DelayedEventMachineOf(component), std::move(delayedEvent), seconds)
{
}

FsmDelayedEvent::FsmDelayedEvent(PlovanFSM* component, const std::string& eventName, float seconds)
    : FsmDelayedEvent(DelayedEventMachineOf(component), FsmNamedEvent::GetOrCreate(eventName), seconds)
{
}

FsmDelayedEvent::~FsmDelayedEvent() = default;

void FsmDelayedEvent::Update()
{
    delay -= QuarnEngine::Time::get_deltaTime();
    // The delay must fall below zero, not just reach it. A delay of 0.05 with frames of 0.02 fires
    // on the third update, and a delay of 0 waits for the first frame time above 0. A NaN delay
    // does not fire.
    if (!(delay < 0.0f))
        return;
    // A handler may call KillDelayedEvents and drop the list's reference, yet this record is still
    // written to after the event.
    const scripting::Ref<FsmDelayedEvent> keep(this);
    // A record without a machine fails before the swap below, so the failure does not leave this
    // record's old snapshot as the frame's current event data for every later handler.
    FsmInstance& machine = FsmRequire(fsm);
    // The machine is held without ownership, and a handler might release it while its methods are
    // still running.
    const scripting::Ref<FsmInstance> keepMachine(&machine);
    const scripting::Ref<FsmEventData> remembered = FsmInstance::GetCurrentEventData();
    FsmInstance::SetCurrentEventData(eventData);
    if (target)
        machine.RaiseEventTo(target.Get(), event.Get());
    else if (event)
        machine.RaiseEventTo(machine.GetEventTarget().Get(), event.Get());
    // Runs before the old data is put back, so state changes caused by the event still see this
    // record's snapshot.
    machine.UpdateStateChanges();
    done = true;
    eventData = nullptr;
    FsmInstance::SetCurrentEventData(remembered);
}

// The returned record lets the caller ask later whether the event has fired. One queued by a
// handler during a pass is not part of that pass and starts counting in the next update.
scripting::Ref<FsmDelayedEvent> FsmInstance::DelayedEvent(const scripting::Ref<FsmNamedEvent>& event, float delay)
{
    scripting::Ref<FsmDelayedEvent> record = scripting::MakeRef<FsmDelayedEvent>(this, event, delay);
    delayedEvents->Add(record);
    delayedEventsQueued = true;
    return record;
}

scripting::Ref<FsmDelayedEvent> FsmInstance::DelayedEventTo(const scripting::Ref<FsmSendTarget>& target,
                                                            const scripting::Ref<FsmNamedEvent>& event, float delay)
{
    scripting::Ref<FsmDelayedEvent> record = scripting::MakeRef<FsmDelayedEvent>(this, target, event, delay);
    delayedEvents->Add(record);
    delayedEventsQueued = true;
    return record;
}

void FsmInstance::KillDelayedEvents()
{
    // Empties only the live list; a pass that is already running goes on over its own copy.
    delayedEvents->Clear();
}

void FsmInstance::UpdateDelayedEvents()
{
    // The usual frame: nothing delayed and nothing left from the last pass.
    if (delayedEvents->Count() == 0 && delayedEventsPass->Count() == 0 && delayedEventsDone->Count() == 0)
        return;
    // The work lists are cleared here and not after the pass, so finished records stay referenced
    // until the next update. That is why the early return looks at all three lists.
    delayedEventsDone->Clear();
    delayedEventsPass->Clear();
    // The pass walks this copy because handlers can change the live list while it runs.
    for (int32_t i = 0; i < delayedEvents->Count(); ++i)
        delayedEventsPass->Add((*delayedEvents)[i]);
    for (int32_t i = 0; i < delayedEventsPass->Count(); ++i)
    {
        const scripting::Ref<FsmDelayedEvent> record = (*delayedEventsPass)[i];
        FsmRequire(record.Get()).Update();
        if (record->GetDone())
            delayedEventsDone->Add(record);
    }
    // Removal waits until the pass is over; records still counting down stay in the live list.
    for (int32_t i = 0; i < delayedEventsDone->Count(); ++i)
        delayedEvents->Remove((*delayedEventsDone)[i]);
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmDelayedEvent, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmDelayedEvent")
{
}
