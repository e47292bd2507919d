#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define GET_PREVIOUS_STATE_NAME_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmString>, storeName, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))

// Stores the name of the state the machine was in before this one (empty when there was none).
class GetPreviousStateName final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetPreviousStateName, GET_PREVIOUS_STATE_NAME_FIELDS);
    GetPreviousStateName() = default;
    ~GetPreviousStateName() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
