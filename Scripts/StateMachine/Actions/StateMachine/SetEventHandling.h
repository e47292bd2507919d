#pragma once
#include <cstdint>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
// Stored data keeps the five settings; nothing reads them.
#define SET_EVENT_HANDLING_FIELDS(FIELD)                      \
    FIELD(public, int32_t, handling, 0)                       \
    FIELD(public, int32_t, handlingScope, 0)                  \
    FIELD(public, scripting::Ref<FsmString>, eventName, )     \
    FIELD(public, scripting::Ref<FsmBool>, logHandling, )     \
    FIELD(public, scripting::Ref<FsmBool>, eatEvents, )

// Changes nothing, reads none of its settings and stays active, so a state holding it never raises
// its finished event.
class SetEventHandling final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetEventHandling, SET_EVENT_HANDLING_FIELDS);
    SetEventHandling() = default;
    ~SetEventHandling() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
