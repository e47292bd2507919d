/*
 * Filters each received event against the exception list and hands the rest to the shared guarded
 * raise. The bool from ReceiveEvent is eatEvents only when a forward took place, and false
 * otherwise.
 */
#include "Scripts/StateMachine/Actions/StateMachine/ForwardAllEvents.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/StateMachine/EventForwarding.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
ForwardAllEvents::~ForwardAllEvents() = default;

void ForwardAllEvents::RestoreDefaults()
{
    forwardTo = NewComponentSendTarget();
    exceptThese = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(1);
    (*exceptThese)[0] = FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished);
    eatEvents = true;
}

bool ForwardAllEvents::ReceiveEvent(FsmNamedEvent* event)
{
    // Runs before the raise, so a listed event is answered with false even when eatEvents is true.
    // A null list excepts nothing.
    if (ListsEvent(exceptThese.Get(), event))
        return false;
    // The forwarding member is passed by reference and must outlive the call, as a nested
    // ReceiveEvent reads it.
    return ForwardOnce(*this, forwarding, forwardTo.Get(), event, eatEvents);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::ForwardAllEvents, FsmStoredNames::kStandardActionsLibrary, "ForwardAllEvents",
                               FORWARD_ALL_EVENTS_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Forwards all event recieved by this FSM to another target. Optionally specify a list of events to ignore.");
}
