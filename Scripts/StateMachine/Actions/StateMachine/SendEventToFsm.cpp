#include "Scripts/StateMachine/Actions/StateMachine/SendEventToFsm.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
SendEventToFsm::~SendEventToFsm() = default;

void SendEventToFsm::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = nullptr;
    sendEvent = nullptr;
    delay = nullptr;
    requireReceiver = false;
}

void SendEventToFsm::Enter()
{
    noReceiver = false;
    targetObject = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(targetObject))
    {
        MarkFinished();
        return;
    }
    const std::string machineName = ValueOr(fsmName, std::string());
    const scripting::Ref<PlovanFSM> receiver = FsmActionUtil::FindFsmComponent(targetObject, machineName);
    if (!QuarnEngine::Object::OperatorBool(receiver) || receiver->GetInstance() == nullptr)
    {
        // Nothing goes out and the action stays active, holding its state until something else
        // leaves it; only a required receiver is reported.
        if (requireReceiver)
            WriteError(kNoMachineText + targetObject->get_name() + kNoMachineNameText + machineName);
        noReceiver = true;
        delayedEvent = nullptr;
        return;
    }
    const float seconds = ValueOr(delay, 0.0f);
    const std::string eventName = ValueOr(sendEvent, std::string());
    if (RaisesAtOnce(seconds))
    {
        receiver->GetInstance()->RaiseEventByName(eventName);
        MarkFinished();
        return;
    }
    delayedEvent = receiver->GetInstance()->DelayedEvent(FsmNamedEvent::GetOrCreate(eventName), seconds);
}

void SendEventToFsm::Tick()
{
    // An entry that found no machine has no handle, which the check below takes for a delivered
    // event; such an entry keeps waiting instead.
    if (noReceiver)
        return;
    if (FsmDelayedEvent::IsDone(delayedEvent.Get()))
        MarkFinished();
}

// The queued event belongs to the machine; the handle, which holds the event data and through it the
// sending machine, is let go so that nothing keeps the machine alive after a kill.
void SendEventToFsm::Leave()
{
    delayedEvent = nullptr;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendEventToFsm, FsmStoredNames::kStandardActionsLibrary, "SendEventToFsm",
                               SEND_EVENT_TO_FSM_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<System::ObsoleteAttribute>("This action is obsolete; use Send Event with Event Target instead.");
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Sends an Event to another Fsm after an optional delay. Specify an Fsm Name or use the first Fsm on the object.");
}
