// The graphic raycaster on the headless player: EventSystem::RaycastAll through one raycaster over an
// overlay canvas of 1000 drawn graphics at 100 pointer positions, beside its floor, a plain loop of
// the same rectangle tests over the same rect transforms.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/StandaloneInputModule.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace GraphicRaycastBench
{
// A quad with the base fill: the graphic class itself is abstract.
class RaycastBenchQuad final : public QuarnEngine::UI::Graphic
{
};
} // namespace GraphicRaycastBench

SCRIPT_REGISTER_CLASS(GraphicRaycastBench::RaycastBenchQuad, "QuarnEngine.UI.Bench.dll", "GraphicRaycastBench", "RaycastBenchQuad")
{
    c.Base<QuarnEngine::UI::Graphic>();
}

namespace
{
using namespace QuarnEngine;
using namespace QuarnEngine::UI;

constexpr int kGraphicRaycastGraphics = 1000;
constexpr int kGraphicRaycastPointers = 100;

struct GraphicRaycastScene
{
    scripting::Ref<EventSystem> eventSystem;
    std::vector<scripting::Ref<RectTransform>> rects;
    std::vector<Vector2> pointers;
    int drawn = 0;
};

GraphicRaycastScene* g_GraphicRaycastScene = nullptr;

// A 40 x 25 grid of 30-pixel graphics, overlapping their neighbours by half, on a 1024 x 768 overlay.
// Empty when the scene is complete and every graphic has been drawn; otherwise what is missing.
std::string BuildGraphicRaycastScene(SceneHarness& harness, GraphicRaycastScene& scene)
{
    scripting::Ref<QuarnEngine::GameObject> systemObject = QuarnEngine::GameObject::New("EventSystem");
    scene.eventSystem = systemObject->AddComponent<EventSystem>();
    if (!scene.eventSystem || !systemObject->AddComponent<StandaloneInputModule>())
        return "the event system could not be made";

    scripting::Ref<QuarnEngine::GameObject> canvasObject = QuarnEngine::GameObject::New("Canvas");
    scripting::Ref<Canvas> canvas = canvasObject->AddComponent<RectTransform>() ? canvasObject->AddComponent<Canvas>() : nullptr;
    if (!canvas)
        return "the canvas could not be made";
    canvas->set_renderMode(RenderMode::ScreenSpaceOverlay);
    if (!canvasObject->AddComponent<GraphicRaycaster>())
        return "the graphic raycaster could not be added";
    std::vector<scripting::Ref<Graphic>> graphics;
    for (int i = 0; i < kGraphicRaycastGraphics; ++i)
    {
        scripting::Ref<QuarnEngine::GameObject> element = QuarnEngine::GameObject::New("Graphic");
        // Before anything else, so that the graphic finds its rectangle, and the renderer it draws
        // through before the graphic.
        scripting::Ref<RectTransform> rect = element->AddComponent<RectTransform>();
        if (!rect || !element->AddComponent<CanvasRenderer>())
            return "a graphic's rect transform or canvas renderer could not be added";
        element->get_transform()->SetParent(canvasObject->get_transform());
        scripting::Ref<Graphic> graphic = element->AddComponent<GraphicRaycastBench::RaycastBenchQuad>();
        if (!graphic)
            return "a graphic could not be added";
        rect->set_sizeDelta(Vector2(30.0f, 30.0f));
        rect->set_anchoredPosition(Vector2(-400.0f + 20.0f * static_cast<float>(i % 40), -300.0f + 24.0f * static_cast<float>(i / 40)));
        scene.rects.push_back(rect);
        graphics.push_back(graphic);
    }
    for (int i = 0; i < kGraphicRaycastPointers; ++i)
        scene.pointers.emplace_back(100.0f + 8.3f * static_cast<float>(i), 80.0f + 6.1f * static_cast<float>(i));
    harness.StepFrames(3);
    for (const scripting::Ref<Graphic>& graphic : graphics)
        scene.drawn += graphic->GetDepth() >= 0 ? 1 : 0;
    if (scene.drawn != kGraphicRaycastGraphics)
        return "only " + std::to_string(scene.drawn) + " of the graphics were drawn";
    return std::string();
}

void RaycastAllOverAThousandGraphics(benchmark::State& state)
{
    GraphicRaycastScene& scene = *g_GraphicRaycastScene;
    scripting::Ref<PointerEventInfo> record(new PointerEventInfo(scene.eventSystem));
    scripting::Ref<RaycastResultList> results = RaycastResultList::New();
    PairedTiming timing;
    int64_t hits = 0;
    int64_t contained = 0;
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (const Vector2& pointer : scene.pointers)
            {
                record->SetPosition(pointer);
                scene.eventSystem->RaycastAll(record, results);
                hits += results->Count();
            }
        });
        timing.Baseline([&] {
            for (const Vector2& pointer : scene.pointers)
                for (const scripting::Ref<RectTransform>& rect : scene.rects)
                    contained += RectTransformUtility::RectangleContainsScreenPoint(rect, pointer, nullptr) ? 1 : 0;
        });
    }
    timing.Report(state);
    state.counters["drawn"] = scene.drawn;
    state.counters["hits_per_pass"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["contained_per_pass"] = static_cast<double>(contained) / static_cast<double>(state.iterations());
}
BENCHMARK(RaycastAllOverAThousandGraphics)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    IsolatedHome home;
    StartEngineCore(argc, argv);
    {
        SceneHarness harness;
        harness.SetScreen(512, 384, 2.0f);
        if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
        {
            fprintf(stderr, "the player did not start: %s\n", harness.GetError().c_str());
            return 1;
        }
        // The harness opens no view that lays itself out: the screen manager is told the window's
        // size here, as the view would tell it, so the overlay covers the screen.
        int width = 0;
        int height = 0;
        harness.Backend().DrawableSize(&width, &height);
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
        GraphicRaycastScene scene;
        const std::string error = BuildGraphicRaycastScene(harness, scene);
        if (!error.empty())
        {
            fprintf(stderr, "the scene could not be set up: %s\n", error.c_str());
            return 1;
        }
        g_GraphicRaycastScene = &scene;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_GraphicRaycastScene = nullptr;
    }
    StopEngineCore();
    return 0;
}
