#include "Scripts/StateMachine/Actions/StateMachine/SendEventByName.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SendEventByName::~SendEventByName() = default;

void SendEventByName::RestoreDefaults()
{
    eventTarget = nullptr;
    sendEvent = nullptr;
    delay = nullptr;
    everyFrame = false;
}

void SendEventByName::Enter()
{
    const float seconds = ValueOr(delay, 0.0f);
    const std::string eventName = ValueOr(sendEvent, std::string());
    if (RaisesAtOnce(seconds))
    {
        GetInstance()->RaiseEventByNameTo(eventTarget.Get(), eventName);
        if (!everyFrame)
            MarkFinished();
        return;
    }
    // An empty name is queued too: it raises nothing when due, and the action waits out the delay.
    delayedEvent = GetInstance()->DelayedEventTo(eventTarget, FsmNamedEvent::GetOrCreate(eventName), seconds);
}

void SendEventByName::Tick()
{
    if (everyFrame)
    {
        GetInstance()->RaiseEventByNameTo(eventTarget.Get(), ValueOr(sendEvent, std::string()));
        return;
    }
    if (FsmDelayedEvent::IsDone(delayedEvent.Get()))
        MarkFinished();
}

// The queued event belongs to the machine; the handle, which holds the event data and through it the
// sending machine, is let go so that nothing keeps the machine alive after a kill.
void SendEventByName::Leave()
{
    delayedEvent = nullptr;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendEventByName, FsmStoredNames::kStandardActionsLibrary, "SendEventByName",
                               SEND_EVENT_BY_NAME_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Sends an Event by name after an optional delay. NOTE: Use this over Send Event if you store events as string variables.");
}
