#include "Scripts/StateMachine/Actions/StateMachine/SendNextEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SendNextEvent::~SendNextEvent() = default;

void SendNextEvent::RestoreDefaults()
{
    delay = nullptr;
}

void SendNextEvent::Enter()
{
    const scripting::Ref<FsmStateLinkArray>& transitions = GetState()->GetTransitions();
    const int32_t count = transitions ? transitions->Length() : 0;
    if (count == 0)
        return;
    // The state may have lost transitions since the last visit.
    if (eventIndex >= count)
        eventIndex = 0;
    const scripting::Ref<FsmStateLink>& transition = (*transitions)[eventIndex];
    const scripting::Ref<FsmNamedEvent> next = transition ? transition->GetEvent() : nullptr;
    eventIndex = eventIndex + 1 == count ? 0 : eventIndex + 1;
    const float seconds = ValueOr(delay, 0.0f);
    delayedEvent = RaiseAtOnceOrQueue(*this, next, seconds);
}

void SendNextEvent::Tick()
{
    if (FsmDelayedEvent::IsDone(delayedEvent.Get()))
        MarkFinished();
}

// The queued event belongs to the machine; the handle, which holds the event data and through it the
// sending machine, is let go so that nothing keeps the machine alive after a kill.
void SendNextEvent::Leave()
{
    delayedEvent = nullptr;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendNextEvent, FsmStoredNames::kStandardActionsLibrary, "SendNextEvent",
                               SEND_NEXT_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Sends the next event on the state each time the state is entered.");
}
