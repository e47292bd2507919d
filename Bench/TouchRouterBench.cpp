// The touch-control router on the headless player: ten fingers pressing, moving every frame and
// releasing over 10,000 frames on an overlay canvas of 24 controls of all four shapes, each pointer
// event going through the surface's raycast filter (IsPointerOverControls) and the router's handler;
// beside it the same hit tests as a plain loop over axis-aligned rectangles. Allocations are counted
// per pointer event in the global new, which hands every block on to the allocation router.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Memory/Allocation.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
std::atomic<long long> g_TouchRouterNews{0};
}

// Counted, then served by the allocation router as the engine's own global new is.
void* operator new(std::size_t size)
{
    g_TouchRouterNews.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = EngineAlloc(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_TouchRouterNews.fetch_add(1, std::memory_order_relaxed);
    return EngineAllocNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { EngineFree(memory); }
void operator delete[](void* memory) noexcept { EngineFree(memory); }
void operator delete(void* memory, std::size_t) noexcept { EngineFree(memory); }
void operator delete[](void* memory, std::size_t) noexcept { EngineFree(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { EngineFree(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { EngineFree(memory); }

namespace TouchRouterBenchControls
{
// Takes every touch it is offered and lets a finger that was swiped onto it go when it leaves.
class BenchControl : public Ruskel2::TouchControl
{
public:
    bool OnTouchStart(Ruskel2::PointerTouch* touch, TouchControl*, TouchStartMode) override
    {
        if (touch->IsAttached(this))
            return false;
        touch->Attach(this);
        return true;
    }
    bool OnTouchMove(Ruskel2::PointerTouch*) override { return true; }
};
} // namespace TouchRouterBenchControls

SCRIPT_REGISTER_CLASS(TouchRouterBenchControls::BenchControl, "TouchRouterBench.dll", "TouchRouterBenchControls", "BenchControl")
{
    c.Base<Ruskel2::TouchControl>();
}

namespace
{
using namespace QuarnEngine;
using Ruskel2::InputRig;
using Ruskel2::RouterPointerEvent;
using Ruskel2::TouchControl;
using Ruskel2::TouchControlRouter;

constexpr int kRouterFrames = 10000;
constexpr int kRouterFingers = 10;
constexpr int kRouterControls = 24;
// A finger is down for this many frames of every cycle, then up for the rest.
constexpr int kRouterCycle = 40;
constexpr int kRouterHeldFrames = 30;
constexpr float kRouterWidth = 1024.0f;
constexpr float kRouterHeight = 768.0f;

struct RouterRect
{
    float xMin, yMin, xMax, yMax;
};

struct RouterEventStep
{
    enum Kind
    {
        Down,
        Move,
        Up
    } kind;
    RouterPointerEvent info;
};

struct TouchRouterScene
{
    scripting::Ref<TouchControlRouter> router;
    std::vector<RouterRect> rects;
    // Every frame's events for all fingers, in order.
    std::vector<RouterEventStep> steps;
    float fingerRadius = 0.0f;
};

TouchRouterScene* g_TouchRouterScene = nullptr;

// Six columns by four rows of 120 x 100 controls, each shape in turn, on a 1024 x 768 overlay.
void BuildTouchRouterScene(SceneHarness& harness, TouchRouterScene& scene)
{
    // The harness opens no view that lays itself out; the screen learns its size here, so that the
    // root overlay canvas covers it.
    int width = 0, height = 0;
    harness.Backend().DrawableSize(&width, &height);
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
    scripting::Ref<QuarnEngine::GameObject> canvasObject = QuarnEngine::GameObject::New("Canvas");
    canvasObject->AddComponent<RectTransform>();
    scripting::Ref<InputRig> rig = canvasObject->AddComponent<InputRig>();
    rig->captureAllPointers = false;
    rig->autoHideTouchControlsWhenIdle = false;
    canvasObject->AddComponent<Canvas>()->set_renderMode(RenderMode::ScreenSpaceOverlay);
    scene.router = canvasObject->AddComponent<TouchControlRouter>();
    for (int i = 0; i < kRouterControls; ++i)
    {
        scripting::Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Control");
        scripting::Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        object->get_transform()->SetParent(canvasObject->get_transform());
        const float x = 112.0f + 160.0f * static_cast<float>(i % 6);
        const float y = 134.0f + 166.0f * static_cast<float>(i / 6);
        rect->set_sizeDelta(Vector2(120.0f, 100.0f));
        rect->set_anchoredPosition(Vector2(x - kRouterWidth / 2.0f, y - kRouterHeight / 2.0f));
        scripting::Ref<TouchControl> control = object->AddComponent<TouchRouterBenchControls::BenchControl>();
        control->shape = static_cast<TouchControl::ControlShape>(i % 4);
        scene.rects.push_back({x - 60.0f, y - 50.0f, x + 60.0f, y + 50.0f});
    }
    harness.StepFrames(3);
    scene.fingerRadius = scene.router->UpdateFingerRadius();
    if (!scene.router->IsPointerOverControls(nullptr, Vector2(112.0f, 134.0f)))
        fprintf(stderr, "the first control is not where the bench expects it\n");

    // Each finger starts its cycle a few frames after the one before and sweeps diagonally.
    for (int frame = 0; frame < kRouterFrames; ++frame)
    {
        for (int finger = 0; finger < kRouterFingers; ++finger)
        {
            const int phase = (frame + finger * 4) % kRouterCycle;
            if (phase > kRouterHeldFrames)
                continue;
            RouterEventStep step;
            step.kind = phase == 0 ? RouterEventStep::Down : phase == kRouterHeldFrames ? RouterEventStep::Up : RouterEventStep::Move;
            step.info.pointerId = finger;
            const float t = static_cast<float>(phase) / static_cast<float>(kRouterHeldFrames);
            step.info.position = Vector2(40.0f + 90.0f * static_cast<float>(finger) + 180.0f * t, 60.0f + 60.0f * static_cast<float>(finger) + 120.0f * t);
            scene.steps.push_back(step);
        }
    }
}

void RunRouterEvents(TouchRouterScene& scene, int64_t& over)
{
    TouchControlRouter& router = *scene.router;
    for (const RouterEventStep& step : scene.steps)
    {
        // The UI raycasts every pointer through the surface's filter before it dispatches the event.
        over += router.IsPointerOverControls(nullptr, step.info.position) ? 1 : 0;
        switch (step.kind)
        {
        case RouterEventStep::Down: router.OnPointerDown(step.info); break;
        case RouterEventStep::Move: router.OnPointerMove(step.info); break;
        case RouterEventStep::Up: router.OnPointerUp(step.info); break;
        }
    }
}

void RunRectangleLoop(const TouchRouterScene& scene, int64_t& over, int64_t& hits)
{
    const float r = scene.fingerRadius;
    for (const RouterEventStep& step : scene.steps)
    {
        const Vector2 p = step.info.position;
        // The filter's first hit with the finger radius, then every exact hit as a move would pick.
        for (const RouterRect& rect : scene.rects)
            if (p.x >= rect.xMin - r && p.x <= rect.xMax + r && p.y >= rect.yMin - r && p.y <= rect.yMax + r)
            {
                ++over;
                break;
            }
        for (const RouterRect& rect : scene.rects)
            hits += p.x >= rect.xMin && p.x <= rect.xMax && p.y >= rect.yMin && p.y <= rect.yMax ? 1 : 0;
    }
}

void TenFingersOverTwentyFourControls(benchmark::State& state)
{
    TouchRouterScene& scene = *g_TouchRouterScene;
    PairedTiming timing;
    int64_t routerOver = 0;
    int64_t loopOver = 0;
    int64_t loopHits = 0;
    long long allocations = 0;
    // One pass to warm the pools up.
    RunRouterEvents(scene, routerOver);
    routerOver = 0;
    for (auto _ : state)
    {
        timing.Workload([&] {
            const long long before = g_TouchRouterNews.load(std::memory_order_relaxed);
            RunRouterEvents(scene, routerOver);
            allocations += g_TouchRouterNews.load(std::memory_order_relaxed) - before;
        });
        timing.Baseline([&] { RunRectangleLoop(scene, loopOver, loopHits); });
    }
    timing.Report(state);
    const double events = static_cast<double>(scene.steps.size()) * static_cast<double>(state.iterations());
    state.counters["events_per_pass"] = static_cast<double>(scene.steps.size());
    state.counters["router_ns_per_event"] = timing.WorkloadSeconds() * 1e9 / events;
    state.counters["loop_ns_per_event"] = timing.BaselineSeconds() * 1e9 / events;
    state.counters["allocations_per_event"] = static_cast<double>(allocations) / events;
    state.counters["router_over_per_pass"] = static_cast<double>(routerOver) / static_cast<double>(state.iterations());
    state.counters["loop_over_per_pass"] = static_cast<double>(loopOver) / static_cast<double>(state.iterations());
    state.counters["active_touches_after"] = scene.router->GetActiveTouchCount();
}
BENCHMARK(TenFingersOverTwentyFourControls)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    IsolatedHome home;
    StartEngineCore(argc, argv);
    {
        SceneHarness harness;
        harness.SetScreen(static_cast<int>(kRouterWidth), static_cast<int>(kRouterHeight), 1.0f, 326.0f);
        if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
        {
            fprintf(stderr, "the player did not start: %s\n", harness.GetError().c_str());
            return 1;
        }
        TouchRouterScene scene;
        BuildTouchRouterScene(harness, scene);
        g_TouchRouterScene = &scene;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_TouchRouterScene = nullptr;
        scene.router = nullptr;
    }
    StopEngineCore();
    return 0;
}
