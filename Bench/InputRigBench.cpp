// The input rig as the game runs it, on the headless player: one rig frame with the nine default axes
// and 32 more, fed by 16 writers a frame (eight on/off and eight analog bindings), beside the same
// writes and reads done on plain floats and bit sets; the facade's axis read with a right and with a
// stale cached id; and a frame with four stick bindings, two key sticks and eight key bindings beside
// the same writes made directly. Allocations through operator new are counted per rig frame once warm.
#include <atomic>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KeyBindingConfig.h"
#include "Scripts/Kits/TouchControls/Internal/KeyStick.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
std::atomic<long long> g_News{0};
}

void* operator new(std::size_t size)
{
    g_News.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_News.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace
{
using Ruskel2::InputRig;
using Ruskel2::RuskelInput;
using namespace Ruskel2::Internal;
using scripting::Ref;

constexpr int kFrames = 10000;
constexpr int kExtraAxes = 32;

Ref<InputRig> g_Rig;

struct RigWriters
{
    std::vector<Ref<OnOffBinding>> onOff;
    std::vector<Ref<AnalogValueBinding>> analog;
    std::vector<std::string> names;
};

// Adds the 32 extra axes once and makes eight writers of each kind over the axes.
RigWriters MakeRigWriters()
{
    RigWriters writers;
    if (g_Rig->axes->list->Count() < 9 + kExtraAxes)
        for (int i = 0; i < kExtraAxes; ++i)
            g_Rig->axes->Add("Extra " + std::to_string(i), i % 2 == 0 ? AxisKind::Analog : AxisKind::Digital);
    for (int i = 0; i < g_Rig->axes->list->Count(); ++i)
        writers.names.push_back((*g_Rig->axes->list)[i]->name);
    for (int i = 0; i < 8; ++i)
    {
        writers.onOff.push_back(scripting::MakeRef<OnOffBinding>(200 + i, writers.names[9 + 2 * i + 1], true, nullptr));
        writers.analog.push_back(scripting::MakeRef<AnalogValueBinding>(writers.names[9 + 2 * i], true, nullptr));
    }
    return writers;
}

void RunRigFrames(const RigWriters& writers)
{
    InputRig* rig = g_Rig.Get();
    for (int frame = 0; frame < kFrames; ++frame)
    {
        const float value = (frame % 7) * 0.1f;
        for (int i = 0; i < 8; ++i)
        {
            writers.onOff[i]->Press((frame + i) % 3 != 0, rig, false);
            writers.analog[i]->SetAnalog(AxisSource::Analog, rig, value);
        }
        rig->Update();
        benchmark::DoNotOptimize(rig->GetKey(200));
    }
}

// The same writes and reads with no rig: one float per axis and a bit set of keys rolled each frame.
void RunPlainFrames()
{
    static float values[9 + kExtraAxes];
    static std::bitset<570> current, next;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        const float value = (frame % 7) * 0.1f;
        for (int i = 0; i < 8; ++i)
        {
            if ((frame + i) % 3 != 0)
            {
                next.set(200 + i);
                values[9 + 2 * i + 1] = 1.0f;
            }
            values[9 + 2 * i] = value > values[9 + 2 * i] ? value : values[9 + 2 * i];
        }
        for (float& v : values)
            v *= 0.5f;
        current = next;
        next.reset();
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(current.test(200));
    }
}

void ReportPerFrame(benchmark::State& state, const PairedTiming& timing, long long news)
{
    timing.Report(state);
    const double frames = static_cast<double>(kFrames) * static_cast<double>(state.iterations());
    state.counters["rig_frame_ns"] = timing.WorkloadSeconds() * 1e9 / frames;
    state.counters["plain_frame_ns"] = timing.BaselineSeconds() * 1e9 / frames;
    state.counters["news_per_frame"] = static_cast<double>(news) / frames;
}

void RigFrameBesidePlainLoop(benchmark::State& state)
{
    RigWriters writers = MakeRigWriters();
    RunRigFrames(writers);
    PairedTiming timing;
    long long news = 0;
    for (auto _ : state)
    {
        const long long before = g_News.load();
        timing.Workload([&] { RunRigFrames(writers); });
        news += g_News.load() - before;
        timing.Baseline([&] { RunPlainFrames(); });
    }
    ReportPerFrame(state, timing, news);
}
BENCHMARK(RigFrameBesidePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// RuskelInput.GetAxis by name with the right cached id, and with a stale one (repaired by a search,
// then made stale again) for the last axis.
void FacadeAxisReadWithCachedId(benchmark::State& state)
{
    MakeRigWriters();
    const std::string last = (*g_Rig->axes->list)[g_Rig->axes->list->Count() - 1]->name;
    int32_t right = g_Rig->axes->list->Count() - 1;
    PairedTiming timing;
    constexpr int kReads = 100000;
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kReads; ++i)
            {
                int32_t stale = 0;
                benchmark::DoNotOptimize(RuskelInput::GetAxis(last, stale));
            }
        });
        timing.Baseline([&] {
            for (int i = 0; i < kReads; ++i)
                benchmark::DoNotOptimize(RuskelInput::GetAxis(last, right));
        });
    }
    timing.Report(state);
    const double reads = static_cast<double>(kReads) * static_cast<double>(state.iterations());
    state.counters["stale_id_ns"] = timing.WorkloadSeconds() * 1e9 / reads;
    state.counters["right_id_ns"] = timing.BaselineSeconds() * 1e9 / reads;
}
BENCHMARK(FacadeAxisReadWithCachedId)->Unit(benchmark::kMillisecond)->Iterations(3);

// Four stick bindings, two key sticks and eight key bindings added to the rig frame, beside the rig
// frame with the same writes made directly on the axes and keys.
void CompositeSourcesBesideDirectWrites(benchmark::State& state)
{
    RigWriters writers = MakeRigWriters();
    std::vector<Ref<StickStateBinding>> stickBindings;
    std::vector<Ref<StickState>> sticks;
    for (int i = 0; i < 4; ++i)
    {
        auto binding = scripting::MakeRef<StickStateBinding>();
        binding->horizontalAxis->AddTarget()->SetSingleAxis(writers.names[9 + i], false);
        binding->verticalAxis->AddTarget()->SetSingleAxis(writers.names[13 + i], false);
        binding->direction->up->AddKey(300 + i);
        binding->Enable();
        binding->horizontalAxis->Enable();
        binding->verticalAxis->Enable();
        binding->direction->up->Enable();
        stickBindings.push_back(binding);
        auto stick = scripting::MakeRef<StickState>();
        stick->AddAnalogInput(QuarnEngine::Vector2(0.3f, 0.8f));
        stick->Update();
        sticks.push_back(stick);
    }
    if (g_Rig->virtualJoysticks->list->Count() == 0)
    {
        for (int i = 0; i < 2; ++i)
        {
            auto keyStick = g_Rig->virtualJoysticks->Add("Stick " + std::to_string(i));
            keyStick->binding->horizontalAxis->AddTarget()->SetSingleAxis(writers.names[20 + i], false);
            keyStick->binding->Enable();
            keyStick->binding->horizontalAxis->Enable();
        }
        for (int i = 0; i < 8; ++i)
        {
            auto keyBinding = g_Rig->keyBindings->Add("Binding " + std::to_string(i));
            keyBinding->binding->AddKey(400 + i);
            keyBinding->binding->Enable();
            keyBinding->disablingConditions->mobileModeRelation = MobileModeRelation::Independent;
            keyBinding->Refresh();
        }
    }
    InputRig* rig = g_Rig.Get();
    int32_t ids[8] = {};
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int frame = 0; frame < kFrames; ++frame)
            {
                for (int i = 0; i < 4; ++i)
                    stickBindings[i]->Bind(sticks[i].Get(), rig);
                rig->Update();
            }
        });
        timing.Baseline([&] {
            for (int frame = 0; frame < kFrames; ++frame)
            {
                for (int i = 0; i < 4; ++i)
                {
                    rig->SetAxisAnalog(writers.names[9 + i], ids[i], AxisSource::Analog, 0.3f);
                    rig->SetAxisAnalog(writers.names[13 + i], ids[4 + i], AxisSource::Analog, 0.8f);
                    rig->PressKey(300 + i);
                }
                for (int i = 0; i < 8; ++i)
                    rig->PressKey(400 + i);
                rig->Update();
            }
        });
    }
    timing.Report(state);
    const double frames = static_cast<double>(kFrames) * static_cast<double>(state.iterations());
    state.counters["composite_frame_ns"] = timing.WorkloadSeconds() * 1e9 / frames;
    state.counters["direct_frame_ns"] = timing.BaselineSeconds() * 1e9 / frames;
    state.counters["added_ns"] = (timing.WorkloadSeconds() - timing.BaselineSeconds()) * 1e9 / frames;
}
BENCHMARK(CompositeSourcesBesideDirectWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    IsolatedHome home;
    StartEngineCore(argc, argv);
    {
        SceneHarness harness;
        if (!harness.Start([](DataFolderWriter& data) {
                SceneWriter& scene = data.AddScene("Assets/Main.scene");
                scene.AddScript(scene.AddGameObject("Rig"), "Ruskel2.dll", "Ruskel2", "InputRig");
            }))
        {
            fprintf(stderr, "the player did not start: %s\n", harness.GetError().c_str());
            return 1;
        }
        harness.SetFrameTime(1.0 / 60.0);
        harness.StepFrames(3);
        g_Rig = RuskelInput::GetActiveRig();
        if (!g_Rig)
        {
            fprintf(stderr, "no active rig\n");
            return 1;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_Rig = nullptr;
        RuskelInput::SetActiveRig(nullptr);
    }
    StopEngineCore();
    return 0;
}
