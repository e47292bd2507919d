/*
 * Puts the actions under test into a six-state machine, hosts it on a game object of the running
 * scene and, except on the first-frame route, starts it before returning. The routes differ in
 * what happens to the actions beforehand: nothing, binding plus AfterLoad, or a trip through the
 * state's action store. They share a counter that numbers the host objects they create, so two
 * machines of one test get different host names.
 */
#include "StandardActionTestSupport.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

namespace actiontest
{
std::vector<StateSpec> StandardActionTest::TestStates(const std::vector<Ref<FsmAction>>& actions)
{
    std::vector<StateSpec> states{{"Test", actions, {{"FINISHED", "Done"}}}, {"Done", {}, {{"AGAIN", "Test"}}}};
    for (const char* name : {"A", "B", "C", "D"})
    {
        // front() is called afresh each round because the push_back below may reallocate the
        // vector. The added states have no actions and no way out, so a machine that reaches "A"
        // stays there for the test to see.
        states.front().transitions.emplace_back(name, name);
        states.push_back({name, {}, {}});
    }
    return states;
}

Ref<FsmInstance> StandardActionTest::Run(const std::vector<Ref<FsmAction>>& actions, const Ref<QuarnEngine::GameObject>& host)
{
    Ref<FsmInstance> machine = MakeMachine("Test", TestStates(actions));
    if (host)
        AddMachineTo(host, machine);
    else
        AddMachine("Host " + std::to_string(++m_Machines), machine);
    machine->Start();
    return machine;
}

void StandardActionTest::UseFrameTime(double seconds)
{
    harness.SetFrameTime(seconds);
    harness.StepFrames(2);
}

Ref<FsmInstance> StandardActionTest::RunLoaded(const std::vector<Ref<FsmAction>>& actions, const Ref<QuarnEngine::GameObject>& host)
{
    Ref<FsmInstance> machine = MakeMachine("Test", TestStates(actions));
    for (const Ref<FsmAction>& action : actions)
    {
        // Binding comes first so that AfterLoad finds the action attached to its machine.
        action->SetInstance(machine.Get());
        action->AfterLoad();
    }
    const Ref<PlovanFSM> component = host ? AddMachineTo(host, machine) : AddMachine("Host " + std::to_string(++m_Machines), machine);
    if (component)
    {
        // What the component does with a loaded machine: forwarders for the messages it asked for.
        component->InitMachine();
        FsmDebugLog::SetLoggingEnabled(true);
    }
    machine->Start();
    return machine;
}

Ref<FsmInstance> StandardActionTest::RunStored(const std::vector<Ref<FsmAction>>& stored, const std::vector<Ref<FsmAction>>& alongside,
                                               const Ref<FsmVariableSet>& variables)
{
    Ref<FsmInstance> machine = MakeMachine("Test", TestStates(stored));
    // Has to precede LoadActions, since the rebuilt actions are bound to the machine's variables.
    if (variables)
        machine->SetVariableSet(variables);
    FsmStateNode* state = machine->FindState("Test");
    state->SaveActions();
    // With the state emptied, the array read below comes from the store and not from the objects
    // the test filled in.
    state->SetActions(nullptr);
    state->LoadActions();
    const Ref<FsmActionArray> built = state->GetActions();
    // Built actions go first so that a stored action keeps its index for BuiltAction: two built
    // and one alongside give length 3, with the latter at 2.
    Ref<FsmActionArray> all = FsmActionArray::New(built->Length() + static_cast<int32_t>(alongside.size()));
    for (int32_t i = 0; i < built->Length(); ++i)
        (*all)[i] = (*built)[i];
    for (size_t i = 0; i < alongside.size(); ++i)
        (*all)[built->Length() + static_cast<int32_t>(i)] = alongside[i];
    // An empty store keeps the actions handed over: starting the machine would build them once more.
    state->SetActionStore(scripting::MakeRef<FsmActionStore>());
    state->SetActions(all);
    AddMachine("Host " + std::to_string(++m_Machines), machine);
    machine->Start();
    return machine;
}

Ref<FsmInstance> StandardActionTest::RunFromFirstFrame(const Ref<FsmAction>& action)
{
    // Start is left out, so a caller can register an expected error before stepping the frame that
    // runs the action.
    Ref<FsmInstance> machine = MakeMachine("Test", TestStates({action}));
    AddMachine("Host " + std::to_string(++m_Machines), machine);
    return machine;
}
} // namespace actiontest
