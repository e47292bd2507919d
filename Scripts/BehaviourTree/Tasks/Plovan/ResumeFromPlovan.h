#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
#define RESUME_FROM_PLOVAN_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<StateMachine::FsmBool>, success, , .Attr<StateMachine::FsmTooltipAttribute>("Was the FSM a success?"))

// Ends the machine's work for the tree task that started it: reports success or failure to the
// waiting RunFSM or StartFSM, then finishes.
class ResumeFromPlovan final : public StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(ResumeFromPlovan, RESUME_FROM_PLOVAN_FIELDS);
    ResumeFromPlovan() = default;
    ~ResumeFromPlovan() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Plovan
