// State machines as the game runs them: 1,000 machines on game objects of the headless player, each
// in a state of three actions that read and write the machine's bound float variables, updated for
// 600 frames through FsmInstance::Update; beside it the same actions ticked by a plain loop of
// virtual calls; and machines that switch state on "FINISHED" every frame.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Core/EngineCore.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Quarn::StateMachine::FsmAction;
using Quarn::StateMachine::FsmActionArray;
using Quarn::StateMachine::FsmArray;
using Quarn::StateMachine::FsmFloat;
using Quarn::StateMachine::FsmInstance;
using Quarn::StateMachine::FsmNamedEvent;
using Quarn::StateMachine::FsmStateLink;
using Quarn::StateMachine::FsmStateLinkArray;
using Quarn::StateMachine::FsmStateNode;
using Quarn::StateMachine::FsmStateNodeArray;
using Quarn::StateMachine::PlovanFSM;
using scripting::Ref;

namespace BenchStateMachine
{
// Finishes after its tick when told to, so that its state ends every frame.
class BenchAction : public FsmAction
{
public:
    bool finishEachFrame = false;

protected:
    void TickDone()
    {
        if (finishEachFrame)
            MarkFinished();
    }
};
// speed += step
class Accelerate final : public BenchAction
{
public:
    Ref<FsmFloat> speed;
    Ref<FsmFloat> step;
    void Tick() override
    {
        speed->WriteValue(speed->ReadValue() + step->ReadValue());
        TickDone();
    }
};
// distance += speed * step
class Travel final : public BenchAction
{
public:
    Ref<FsmFloat> speed;
    Ref<FsmFloat> step;
    Ref<FsmFloat> distance;
    void Tick() override
    {
        distance->WriteValue(distance->ReadValue() + speed->ReadValue() * step->ReadValue());
        TickDone();
    }
};
// speed = min(speed, limit)
class Limit final : public BenchAction
{
public:
    Ref<FsmFloat> speed;
    Ref<FsmFloat> limit;
    void Tick() override
    {
        if (speed->ReadValue() > limit->ReadValue())
            speed->WriteValue(limit->ReadValue());
        TickDone();
    }
};
} // namespace BenchStateMachine

SCRIPT_REGISTER_CLASS(BenchStateMachine::BenchAction, "Bench.dll", "BenchStateMachine", "BenchAction") { c.Base<FsmAction>(); }
SCRIPT_REGISTER_CLASS(BenchStateMachine::Accelerate, "Bench.dll", "BenchStateMachine", "Accelerate") { c.Base<BenchStateMachine::BenchAction>(); }
SCRIPT_REGISTER_CLASS(BenchStateMachine::Travel, "Bench.dll", "BenchStateMachine", "Travel") { c.Base<BenchStateMachine::BenchAction>(); }
SCRIPT_REGISTER_CLASS(BenchStateMachine::Limit, "Bench.dll", "BenchStateMachine", "Limit") { c.Base<BenchStateMachine::BenchAction>(); }

namespace
{
constexpr int kMachineCount = 1000;
constexpr int kFrameCount = 600;

Ref<FsmFloat> BenchVariable(const char* name, float value)
{
    Ref<FsmFloat> variable = scripting::MakeRef<FsmFloat>(Quarn::StateMachine::FsmNameArg(name));
    variable->WriteValue(value);
    return variable;
}

// One state of the three actions, bound to the machine's variables; with finishEachFrame two such
// states lead to each other on "FINISHED".
Ref<FsmStateNode> BenchState(FsmInstance& machine, const char* name, const char* next, bool finishEachFrame,
                             std::vector<Ref<FsmAction>>& actions)
{
    auto accelerate = scripting::MakeRef<BenchStateMachine::Accelerate>();
    accelerate->speed = machine.GetFsmFloat("speed");
    accelerate->step = machine.GetFsmFloat("step");
    auto travel = scripting::MakeRef<BenchStateMachine::Travel>();
    travel->speed = machine.GetFsmFloat("speed");
    travel->step = machine.GetFsmFloat("step");
    travel->distance = machine.GetFsmFloat("distance");
    auto limit = scripting::MakeRef<BenchStateMachine::Limit>();
    limit->speed = machine.GetFsmFloat("speed");
    limit->limit = machine.GetFsmFloat("limit");
    accelerate->finishEachFrame = finishEachFrame;
    travel->finishEachFrame = finishEachFrame;
    limit->finishEachFrame = finishEachFrame;

    Ref<FsmStateNode> state = scripting::MakeRef<FsmStateNode>(&machine);
    state->SetName(name);
    Ref<FsmActionArray> array = FsmActionArray::New(3);
    (*array)[0] = accelerate;
    (*array)[1] = travel;
    (*array)[2] = limit;
    state->SetActions(array);
    actions.insert(actions.end(), {accelerate, travel, limit});
    if (next != nullptr)
    {
        Ref<FsmStateLink> link = scripting::MakeRef<FsmStateLink>();
        link->SetEvent(FsmNamedEvent::GetOrCreate("FINISHED"));
        link->SetTargetState(next);
        Ref<FsmStateLinkArray> links = FsmStateLinkArray::New(1);
        (*links)[0] = link;
        state->SetTransitions(links);
    }
    return state;
}

struct BenchMachines
{
    std::vector<Ref<QuarnEngine::GameObject>> objects;
    std::vector<Ref<FsmInstance>> machines;
    // Every action of every machine, in the order the machines tick them.
    std::vector<Ref<FsmAction>> actions;
};

BenchMachines MakeBenchMachines(bool switchEveryFrame)
{
    BenchMachines made;
    for (int i = 0; i < kMachineCount; ++i)
    {
        Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
        Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(4);
        (*floats)[0] = BenchVariable("speed", 0.0f);
        (*floats)[1] = BenchVariable("step", 0.01f);
        (*floats)[2] = BenchVariable("distance", 0.0f);
        (*floats)[3] = BenchVariable("limit", 5.0f);
        machine->GetVariableSet()->SetFloatArray(floats);
        Ref<FsmStateNodeArray> states = FsmStateNodeArray::New(switchEveryFrame ? 2 : 1);
        (*states)[0] = BenchState(*machine, "A", switchEveryFrame ? "B" : nullptr, switchEveryFrame, made.actions);
        if (switchEveryFrame)
            (*states)[1] = BenchState(*machine, "B", "A", true, made.actions);
        machine->SetStates(states);
        machine->SetStartStateName("A");

        Ref<QuarnEngine::GameObject> gameObject = QuarnEngine::GameObject::New("Machine" + std::to_string(i));
        Ref<PlovanFSM> owner = gameObject->AddComponent<PlovanFSM>();
        owner->SetMachine(machine);
        machine->Init(owner.Get());
        machine->OnEnable();
        machine->Start();
        made.objects.push_back(gameObject);
        made.machines.push_back(machine);
    }
    return made;
}

void DestroyBenchMachines(BenchMachines& made)
{
    for (const Ref<QuarnEngine::GameObject>& gameObject : made.objects)
        QuarnEngine::Object::DestroyImmediate(gameObject);
}

void RunMachines(const BenchMachines& made)
{
    for (int frame = 0; frame < kFrameCount; ++frame)
        for (const Ref<FsmInstance>& machine : made.machines)
            machine->Update();
}

// The same actions, three per machine, ticked directly.
void RunPlainLoop(const BenchMachines& made)
{
    for (int frame = 0; frame < kFrameCount; ++frame)
        for (const Ref<FsmAction>& action : made.actions)
            action->Tick();
}

// Per machine update beside the plain loop's three ticks: by the wall clock, and by the thread CPU
// time, which leaves out waits for a processor on a loaded machine.
void ReportPerUpdate(benchmark::State& state, const PairedTiming& timing)
{
    timing.Report(state);
    const double updates = static_cast<double>(kMachineCount) * kFrameCount * static_cast<double>(state.iterations());
    state.counters["machine_update_ns"] = timing.WorkloadSeconds() * 1e9 / updates;
    state.counters["plain_ticks_ns"] = timing.BaselineSeconds() * 1e9 / updates;
    state.counters["machine_update_cpu_ns"] = timing.WorkloadCpuSeconds() * 1e9 / updates;
    state.counters["plain_ticks_cpu_ns"] = timing.BaselineCpuSeconds() * 1e9 / updates;
}

void MachinesBesideAPlainLoop(benchmark::State& state)
{
    BenchMachines made = MakeBenchMachines(false);
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] { RunMachines(made); });
        timing.Baseline([&] { RunPlainLoop(made); });
    }
    ReportPerUpdate(state, timing);
    DestroyBenchMachines(made);
}
BENCHMARK(MachinesBesideAPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every update finishes the state and switches to the other one on "FINISHED"; the baseline ticks
// the three actions of one state per machine.
void MachinesSwitchingEveryFrame(benchmark::State& state)
{
    BenchMachines made = MakeBenchMachines(true);
    BenchMachines plain = MakeBenchMachines(false);
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] { RunMachines(made); });
        timing.Baseline([&] { RunPlainLoop(plain); });
    }
    ReportPerUpdate(state, timing);
    DestroyBenchMachines(made);
    DestroyBenchMachines(plain);
}
BENCHMARK(MachinesSwitchingEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    IsolatedHome home;
    StartEngineCore(argc, argv);
    {
        SceneHarness harness;
        if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
        {
            fprintf(stderr, "the player did not start: %s\n", harness.GetError().c_str());
            return 1;
        }
        // Frames of 1/60 s, so that Time.deltaTime is what a phone's frame gives.
        harness.SetFrameTime(1.0 / 60.0);
        harness.StepFrames(3);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    StopEngineCore();
    return 0;
}
