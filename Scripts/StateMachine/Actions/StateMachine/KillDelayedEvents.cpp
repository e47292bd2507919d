#include "Scripts/StateMachine/Actions/StateMachine/KillDelayedEvents.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
KillDelayedEvents::~KillDelayedEvents() = default;

void KillDelayedEvents::Enter()
{
    GetInstance()->KillDelayedEvents();
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::KillDelayedEvents, FsmStoredNames::kStandardActionsLibrary,
                               "KillDelayedEvents", KILL_DELAYED_EVENTS_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Kill all queued delayed events. Delayed events are 'fire and forget', but sometimes this can cause problems.");
}
