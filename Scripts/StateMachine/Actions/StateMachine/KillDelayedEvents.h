#pragma once
#include "Scripts/StateMachine/FsmAction.h"

namespace Quarn::StateMachine::Actions
{
#define KILL_DELAYED_EVENTS_FIELDS(FIELD)

// Drops every delayed event queued in this machine, then finishes. Events other machines queued for
// this one are theirs and stay.
class KillDelayedEvents final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(KillDelayedEvents, KILL_DELAYED_EVENTS_FIELDS);
    KillDelayedEvents() = default;
    ~KillDelayedEvents() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
