#pragma once
#include "Scripts/StateMachine/FsmAction.h"

namespace Quarn::StateMachine::Actions
{
#define FINISH_FSM_FIELDS(FIELD)

// Stops this machine; the stop leaves the state, so the action never finishes by itself. A RunFsm
// action running this machine raises its finish event on its next check.
class FinishFsm final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FinishFsm, FINISH_FSM_FIELDS);
    FinishFsm() = default;
    ~FinishFsm() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
