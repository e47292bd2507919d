/*
 * Passes on just the events named in its list, using the same list test and guarded raise as
 * ForwardAllEvents but with the test reversed.
 */
#include "Scripts/StateMachine/Actions/StateMachine/ForwardEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/StateMachine/EventForwarding.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
ForwardEvent::~ForwardEvent() = default;

void ForwardEvent::RestoreDefaults()
{
    forwardTo = NewComponentSendTarget();
    // A null list contains no event, so with the defaults nothing is forwarded.
    eventsToForward = nullptr;
    eatEvents = true;
}

bool ForwardEvent::ReceiveEvent(FsmNamedEvent* event)
{
    // An unlisted event gets false whatever eatEvents says. With eatEvents true, a listed event
    // gives true once raised, but false if it arrives during this action's own forward.
    if (!ListsEvent(eventsToForward.Get(), event))
        return false;
    return ForwardOnce(*this, forwarding, forwardTo.Get(), event, eatEvents);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::ForwardEvent, FsmStoredNames::kStandardActionsLibrary, "ForwardEvent",
                               FORWARD_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Forward an event recieved by this FSM to another target.");
}
