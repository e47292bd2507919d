#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define GET_LAST_EVENT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmString>, storeEvent, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))

// Stores the name of the event whose transition led into the current state; before any transition
// was taken, the start placeholder.
class GetLastEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetLastEvent, GET_LAST_EVENT_FIELDS);
    GetLastEvent() = default;
    ~GetLastEvent() override;
    void RestoreDefaults() override;
    void Enter() override;

    static constexpr const char* kNoTransitionText = "START";
};
} // namespace Quarn::StateMachine::Actions
