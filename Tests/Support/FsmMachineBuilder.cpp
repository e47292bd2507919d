/*
 * Builds state machines for tests from plain specs. MakeMachine turns each StateSpec into a state
 * node with its actions and transitions, then adds the machine's global transitions;
 * MachineBuilderLinks makes both kinds of transition from pairs of strings.
 */
#include "FsmMachineBuilder.h"

#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"

namespace fsmtest
{
using namespace Quarn::StateMachine;
using scripting::Ref;

namespace
{
// Each pair is an event name, then a target state name: {"GO", "B"} moves to B on GO. The target
// is passed as a name and not checked here, so a link may name a state that comes later in the
// list.
Ref<FsmStateLinkArray> MachineBuilderLinks(const std::vector<std::pair<std::string, std::string>>& links)
{
    Ref<FsmStateLinkArray> array = FsmStateLinkArray::New(static_cast<int32_t>(links.size()));
    for (size_t i = 0; i < links.size(); ++i)
    {
        Ref<FsmStateLink> link = scripting::MakeRef<FsmStateLink>();
        link->SetEvent(FsmNamedEvent::GetOrCreate(links[i].first));
        link->SetTargetState(links[i].second);
        (*array)[static_cast<int32_t>(i)] = link;
    }
    return array;
}
} // namespace

FsmNamedEvent* Event(const std::string& eventName)
{
    return FsmNamedEvent::GetOrCreate(eventName).Get();
}

Ref<FsmInstance> MakeMachine(const std::string& machineName, const std::vector<StateSpec>& states,
                             const std::vector<std::pair<std::string, std::string>>& globalTransitions)
{
    Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
    machine->SetName(machineName);
    Ref<FsmStateNodeArray> array = FsmStateNodeArray::New(static_cast<int32_t>(states.size()));
    for (size_t i = 0; i < states.size(); ++i)
    {
        // The node's constructor takes the machine, so the machine is made before its states.
        Ref<FsmStateNode> state = scripting::MakeRef<FsmStateNode>(machine.Get());
        state->SetName(states[i].name);
        state->SetIsSequence(states[i].sequence);
        Ref<FsmActionArray> actions = FsmActionArray::New(static_cast<int32_t>(states[i].actions.size()));
        for (size_t a = 0; a < states[i].actions.size(); ++a)
            (*actions)[static_cast<int32_t>(a)] = states[i].actions[a];
        state->SetActions(actions);
        state->SetTransitions(MachineBuilderLinks(states[i].transitions));
        (*array)[static_cast<int32_t>(i)] = state;
    }
    machine->SetStates(array);
    // The first spec names the start state. With no states, front() would be undefined, so the
    // start name is left unset.
    if (!states.empty())
        machine->SetStartStateName(states.front().name);
    machine->SetGlobalTransitions(MachineBuilderLinks(globalTransitions));
    return machine;
}
} // namespace fsmtest
