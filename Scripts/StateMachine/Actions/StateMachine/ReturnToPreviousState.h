#pragma once
#include "Scripts/StateMachine/FsmAction.h"

namespace Quarn::StateMachine::Actions
{
#define RETURN_TO_PREVIOUS_STATE_FIELDS(FIELD)

// Switches straight back to the state the machine was in before this one; without one it only
// finishes.
class ReturnToPreviousState final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ReturnToPreviousState, RETURN_TO_PREVIOUS_STATE_FIELDS);
    ReturnToPreviousState() = default;
    ~ReturnToPreviousState() override;
    void Enter() override;

    static constexpr const char* kReturnText = "Return to previous state: ";
};
} // namespace Quarn::StateMachine::Actions
