#include "Scripts/StateMachine/Actions/StateMachine/GetLastEvent.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GetLastEvent::~GetLastEvent() = default;

void GetLastEvent::RestoreDefaults()
{
    storeEvent = nullptr;
}

void GetLastEvent::Enter()
{
    std::string eventName = kNoTransitionText;
    if (const FsmStateLink* transition = GetInstance()->GetLastTransition())
        eventName = transition->GetEvent() ? transition->GetEvent()->GetName() : std::string();
    if (storeEvent)
        storeEvent->WriteValue(eventName);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GetLastEvent, FsmStoredNames::kStandardActionsLibrary, "GetLastEvent",
                               GET_LAST_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Gets the event that caused the transition to the current state, and stores it in a String Variable.");
}
