#include "Scripts/StateMachine/Actions/StateMachine/SetEventHandling.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SetEventHandling::~SetEventHandling() = default;

void SetEventHandling::RestoreDefaults()
{
    handling = 0;
    handlingScope = 0;
    eventName = FsmString::FromString(std::string());
    logHandling = FsmBool::FromBool(false);
    eatEvents = FsmBool::FromBool(false);
}

// Does nothing and never finishes: a state holding it raises no finished event and is left only
// through another event.
void SetEventHandling::Enter() {}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SetEventHandling, FsmStoredNames::kStandardActionsLibrary, "SetEventHandling",
                               SET_EVENT_HANDLING_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Sets how subsequent events sent in this state are handled.");
}
