#include "StandardActionTestSupport.h"

#include "Scripts/Engine/GameObject.h"

namespace actiontest
{
std::vector<StateSpec> StandardActionTest::TestStates(const std::vector<Ref<FsmAction>>& actions)
{
    std::vector<StateSpec> states{{"Test", actions, {{"FINISHED", "Done"}}}, {"Done", {}, {{"AGAIN", "Test"}}}};
    for (const char* name : {"A", "B", "C", "D"})
    {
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

Ref<FsmInstance> StandardActionTest::RunFromFirstFrame(const Ref<FsmAction>& action)
{
    Ref<FsmInstance> machine = MakeMachine("Test", TestStates({action}));
    AddMachine("Host " + std::to_string(++m_Machines), machine);
    return machine;
}
} // namespace actiontest
