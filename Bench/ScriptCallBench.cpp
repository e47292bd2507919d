// Script calls as the player makes them: 10,000 script components with an empty Update, one frame
// through the behaviour manager, beside 10,000 direct virtual calls.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/ScriptingEnvironment.h"

namespace QuarnEngine
{
// Measures one behaviour-manager frame over script components against a loop of virtual calls on
// native receivers. The empty wrapper classes give the script runtime a C++ type for each level of
// the hierarchy, and the registrations below chain them through their bases down to Idle. The
// benchmark installs a clock and the managers, creates one game object per component, runs a first
// frame untimed, and then times pairs of frames. The clock lives on the stack and the managers are
// installed globally, so the teardown at the end must undo both.
class Object : public EngineObjectWrapper
{
};
class Component : public Object
{
};
class Behaviour : public Component
{
};
class ScriptBehaviour : public Behaviour
{
};
}

namespace BenchGame
{
// Update is not virtual. The runtime reaches it through the method registered under the name
// "Update", so that registration is what connects it to the frame loop.
class Idle : public QuarnEngine::ScriptBehaviour
{
public:
    void Update() {}
};
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Object, "QuarnEngine.dll", "QuarnEngine", "Object") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::Component, "QuarnEngine.dll", "QuarnEngine", "Component") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(QuarnEngine::Behaviour, "QuarnEngine.dll", "QuarnEngine", "Behaviour") { c.Base<QuarnEngine::Component>(); }
SCRIPT_REGISTER_CLASS(QuarnEngine::ScriptBehaviour, "QuarnEngine.dll", "QuarnEngine", "ScriptBehaviour")
{
    c.Base<QuarnEngine::Behaviour>();
}
// The assembly name has to be one of those passed to SetAssemblyNames in the benchmark, which
// lists "Game.dll" for this class.
SCRIPT_REGISTER_CLASS(BenchGame::Idle, "Game.dll", "BenchGame", "Idle")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&BenchGame::Idle::Update>("Update");
}

namespace
{
constexpr int kComponentCount = 10000;

// The baseline's receivers: one virtual call each, through a base pointer.
class Receiver
{
public:
    virtual ~Receiver() = default;
    virtual void Update() = 0;
};
// The noinline attribute and the memory clobber keep an otherwise empty body from being optimized
// away, so the baseline still pays for a call.
class IdleReceiver final : public Receiver
{
public:
    __attribute__((noinline)) void Update() override { benchmark::ClobberMemory(); }
};

// The cast is unchecked, so the caller must pass the class ID that belongs to T.
template<class T>
T* Produce(int32_t classID)
{
    return static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

void ScriptUpdateFrameBesideVirtualCalls(benchmark::State& state)
{
    // The engine is given a pointer to this local, so it must be reset before the function
    // returns.
    SettableEngineClock clock;
    SetEngineClock(&clock);
    auto* manager = Produce<ScriptManager>(ClassIDs::ScriptManager);
    // The names are set before PostLoad, so they are already in place when the manager finishes
    // loading.
    manager->SetAssemblyNames({"QuarnEngine.dll", "Game.dll"});
    manager->PostLoad(kPostLoadFromFile);
    auto* calls = Produce<DelayedCallManager>(ClassIDs::DelayedCallManager);
    SetGlobalManager(kDelayedCallManagerSlot, calls);
    ScriptAsset* script = CreateScriptAssetForClass(scripting::ClassOf<BenchGame::Idle>());

    for (int i = 0; i < kComponentCount; ++i)
    {
        GameObject* gameObject = CreateGameObject("Scripted", "Transform", nullptr);
        auto* behaviour = Produce<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        // The script is assigned before the component is attached and PostLoad runs, so both steps
        // already see which class the component uses.
        behaviour->SetScript(PPtr<ScriptAsset>(script->GetInstanceID()));
        gameObject->AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
    }
    // Each receiver is a separate heap object, so the baseline also follows one pointer per call
    // instead of walking a packed array.
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (int i = 0; i < kComponentCount; ++i)
        receivers.push_back(std::make_unique<IdleReceiver>());
    // The first frame runs each component's Start.
    GetBehaviourManager().Update();

    PairedTiming timing;
    for (auto _ : state)
    {
        // The frame number advances outside the timed part, so each timed Update runs in a new
        // frame.
        clock.frameCount += 1;
        timing.Workload([] { GetBehaviourManager().Update(); });
        timing.Baseline([&] {
            for (auto& receiver : receivers)
                receiver->Update();
        });
    }
    timing.Report(state);
    // Objects are destroyed while the delayed-call manager and the clock are still installed. The
    // globals are cleared afterwards, so neither keeps a pointer into this run.
    DestroyAllLiveObjects();
    SetGlobalManager(kDelayedCallManagerSlot, nullptr);
    SetEngineClock(nullptr);
}
BENCHMARK(ScriptUpdateFrameBesideVirtualCalls)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureScriptingEnvironment();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
