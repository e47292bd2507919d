#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

namespace Quarn::StateMachine::Actions
{
#define SET_EVENT_TARGET_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmSendTarget>, eventTarget, )

// Makes the target the machine's current event target for the rest of this state visit: raises
// that name no target, the state's finished event included, go there. The next state entry
// puts it back to this machine.
class SetEventTarget final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetEventTarget, SET_EVENT_TARGET_FIELDS);
    SetEventTarget() = default;
    ~SetEventTarget() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
