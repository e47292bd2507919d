#include "Scripts/StateMachine/Actions/StateMachine/SendEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SendEvent::~SendEvent() = default;

void SendEvent::RestoreDefaults()
{
    eventTarget = nullptr;
    sendEvent = nullptr;
    delay = nullptr;
    everyFrame = false;
}

void SendEvent::Enter()
{
    const float seconds = ValueOr(delay, 0.0f);
    if (RaisesAtOnce(seconds))
    {
        if (sendEvent)
            GetInstance()->RaiseEventTo(eventTarget.Get(), sendEvent.Get());
        if (!everyFrame)
            MarkFinished();
        return;
    }
    delayedEvent = sendEvent ? GetInstance()->DelayedEventTo(eventTarget, sendEvent, seconds) : nullptr;
}

void SendEvent::Tick()
{
    if (everyFrame)
    {
        if (sendEvent)
            GetInstance()->RaiseEventTo(eventTarget.Get(), sendEvent.Get());
        return;
    }
    if (FsmDelayedEvent::IsDone(delayedEvent.Get()))
        MarkFinished();
}

// The queued event belongs to the machine; the handle, which holds the event data and through it the
// sending machine, is let go so that nothing keeps the machine alive after a kill.
void SendEvent::Leave()
{
    delayedEvent = nullptr;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendEvent, FsmStoredNames::kStandardActionsLibrary, "SendEvent",
                               SEND_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Sends an Event after an optional delay. NOTE: To send events between FSMs they must be marked as Global in the Events Browser.");
}
