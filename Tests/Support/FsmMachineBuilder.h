#pragma once
// Machines built in code for the state-machine tests and the standard actions' tests.
#include <string>
#include <utility>
#include <vector>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"

namespace fsmtest
{
// One state of a machine made in code: its actions, and transitions as (event name, target state);
// every field after the name has a default, so a case lists only the leading fields it sets.
struct StateSpec
{
    std::string name;
    std::vector<scripting::Ref<Quarn::StateMachine::FsmAction>> actions{};
    std::vector<std::pair<std::string, std::string>> transitions{};
    bool sequence = false;
};

// A machine of these states, starting in the first; global transitions as (event name, target).
scripting::Ref<Quarn::StateMachine::FsmInstance> MakeMachine(const std::string& machineName, const std::vector<StateSpec>& states,
                                                             const std::vector<std::pair<std::string, std::string>>& globalTransitions = {});
// The registered event of the name.
Quarn::StateMachine::FsmNamedEvent* Event(const std::string& eventName);
} // namespace fsmtest
