#pragma once
// Machines of the demo level, made in code: states with their actions and their transitions.
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
} // namespace Quarn::StateMachine

struct DemoLevelState
{
    const char* name;
    std::vector<scripting::Ref<Quarn::StateMachine::FsmAction>> actions;
    // (event name, target state)
    std::vector<std::pair<std::string, std::string>> transitions;
};

// A machine of the states, starting in the first, without global transitions.
scripting::Ref<Quarn::StateMachine::FsmInstance> DemoLevelMachine(const char* machineName, const std::vector<DemoLevelState>& states);
