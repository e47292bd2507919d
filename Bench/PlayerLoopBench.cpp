// Whole player-loop frames on the test device: 1,000 root game objects with 9 children each, every
// root carrying a script component whose Update moves and rotates it, and every world position read
// after each frame; beside the same movement and reads done by direct calls. The ratio is what the
// loop, the behaviour walk and the script calls cost on top of the work itself.
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/PlayerLifecycle/PlayerLoop.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/ScriptingEnvironment.h"

namespace QuarnEngine
{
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

namespace
{
constexpr int kLoopBenchRoots = 1000;
constexpr int kLoopBenchChildren = 9;

// One step of a root's motion: a little to the right and a little about the vertical axis.
__attribute__((noinline)) void LoopBenchMove(Transform& transform)
{
    static const Quaternionf s_Turn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.01f);
    Vector3f position = transform.GetLocalPosition();
    position.x += 0.001f;
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(transform.GetLocalRotation() * s_Turn);
}
}

namespace LoopBenchGame
{
// The script: its Update moves its own transform, reached through the component it wraps.
class Mover : public QuarnEngine::ScriptBehaviour
{
public:
    void Update()
    {
        auto* behaviour = static_cast<::ScriptBehaviour*>(nativePtr);
        LoopBenchMove(*QueryTransform(behaviour->GetGameObject()));
    }
};
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Object, "QuarnEngine.dll", "QuarnEngine", "Object") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::Component, "QuarnEngine.dll", "QuarnEngine", "Component") { c.Base<QuarnEngine::Object>(); }
SCRIPT_REGISTER_CLASS(QuarnEngine::Behaviour, "QuarnEngine.dll", "QuarnEngine", "Behaviour") { c.Base<QuarnEngine::Component>(); }
SCRIPT_REGISTER_CLASS(QuarnEngine::ScriptBehaviour, "QuarnEngine.dll", "QuarnEngine", "ScriptBehaviour")
{
    c.Base<QuarnEngine::Behaviour>();
}
SCRIPT_REGISTER_CLASS(LoopBenchGame::Mover, "Game.dll", "LoopBenchGame", "Mover")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&LoopBenchGame::Mover::Update>("Update");
}

namespace
{
template<class T>
T* LoopBenchProduce(int32_t classID)
{
    return static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Every world position, summed so that none of the reads can be left out.
float LoopBenchReadWorld(const std::vector<Transform*>& transforms)
{
    float sum = 0.0f;
    for (const Transform* transform : transforms)
    {
        const Vector3f position = transform->GetPosition();
        sum += position.x + position.y + position.z;
    }
    return sum;
}

void PlayerLoopFramesBesideDirectCalls(benchmark::State& state)
{
    SettableEngineClock clock;
    SetEngineClock(&clock);
    auto* manager = LoopBenchProduce<ScriptManager>(ClassIDs::ScriptManager);
    manager->SetAssemblyNames({"QuarnEngine.dll", "Game.dll"});
    manager->PostLoad(kPostLoadFromFile);
    auto* calls = LoopBenchProduce<DelayedCallManager>(ClassIDs::DelayedCallManager);
    SetGlobalManager(kDelayedCallManagerSlot, calls);
    auto* device = new NullGfxDevice();
    SetGfxDevice(device);
    ScriptAsset* script = CreateScriptAssetForClass(scripting::ClassOf<LoopBenchGame::Mover>());

    // The scripted scene and, for the direct calls, a scene of the same shape without scripts.
    std::vector<Transform*> scripted, scriptedRoots, direct, directRoots;
    for (bool withScripts : {true, false})
        for (int r = 0; r < kLoopBenchRoots; ++r)
        {
            GameObject* root = CreateGameObject("Root", "Transform", nullptr);
            Transform* rootTransform = QueryTransform(*root);
            rootTransform->SetLocalPosition(Vector3f(float(r), 0.0f, 0.0f));
            (withScripts ? scriptedRoots : directRoots).push_back(rootTransform);
            (withScripts ? scripted : direct).push_back(rootTransform);
            if (withScripts)
            {
                auto* behaviour = LoopBenchProduce<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
                behaviour->SetScript(PPtr<ScriptAsset>(script->GetInstanceID()));
                root->AttachComponent(behaviour);
                behaviour->PostLoad(kPostLoadCreated);
            }
            for (int c = 0; c < kLoopBenchChildren; ++c)
            {
                Transform* child = QueryTransform(*CreateGameObject("Child", "Transform", nullptr));
                child->SetParent(rootTransform, kLocalPositionStays);
                child->SetLocalPosition(Vector3f(0.0f, float(c + 1), 0.5f));
                (withScripts ? scripted : direct).push_back(child);
            }
        }
    // The first frame runs each component's Start.
    PlayerLoop(false, true, nullptr);

    PairedTiming timing;
    float sink = 0.0f;
    for (auto _ : state)
    {
        clock.frameCount += 1;
        timing.Workload([&] {
            PlayerLoop(false, true, nullptr);
            sink += LoopBenchReadWorld(scripted);
        });
        timing.Baseline([&] {
            for (Transform* root : directRoots)
                LoopBenchMove(*root);
            sink += LoopBenchReadWorld(direct);
        });
        device->ClearCallLog();
    }
    benchmark::DoNotOptimize(sink);
    timing.Report(state);
    state.counters["game_objects"] = double(kLoopBenchRoots * (1 + kLoopBenchChildren));
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
    delete device;
    SetGlobalManager(kDelayedCallManagerSlot, nullptr);
    SetEngineClock(nullptr);
}
BENCHMARK(PlayerLoopFramesBesideDirectCalls)->Unit(benchmark::kMicrosecond);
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
