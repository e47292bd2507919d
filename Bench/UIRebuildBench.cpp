// The UI's per-frame rebuild on the headless player: one rebuild pass after 1,000 graphics under 100
// layout roots (a small group controller placing its ten children) were marked dirty, beside handing
// the same 1,000 precomputed quads to their canvas renderers directly.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Core/EngineCore.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace BenchUI
{
constexpr int kRootCount = 100;
constexpr int kChildrenPerRoot = 10;

// Places its children in a row of 20 x 20 cells.
class BenchRowGroup final : public QuarnEngine::UI::UIComponentBase, public QuarnEngine::UI::ChildLayoutController
{
public:
    void ApplyWidths() override
    {
        auto transform = get_transform();
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            if (auto* rect = dynamic_cast<QuarnEngine::RectTransform*>(transform->GetChild(i).Get()))
            {
                rect->set_anchoredPosition(QuarnEngine::Vector2(20.0f * static_cast<float>(i), 0.0f));
                rect->set_sizeDelta(QuarnEngine::Vector2(20.0f, 20.0f));
            }
    }
    void ApplyHeights() override {}
};

class BenchQuad final : public QuarnEngine::UI::Graphic
{
};
} // namespace BenchUI

SCRIPT_REGISTER_CLASS(BenchUI::BenchRowGroup, "QuarnEngine.UI.Bench.dll", "BenchUI", "BenchRowGroup")
{
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::ChildLayoutController>();
    c.Implements<QuarnEngine::UI::LayoutController>();
}
SCRIPT_REGISTER_CLASS(BenchUI::BenchQuad, "QuarnEngine.UI.Bench.dll", "BenchUI", "BenchQuad")
{
    c.Base<QuarnEngine::UI::Graphic>();
}

namespace BenchUI
{
namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using scripting::Ref;

template<class T>
Ref<T> AddTo(const Ref<qe::GameObject>& gameObject)
{
    return gameObject->AddComponent<T>();
}

Ref<qe::GameObject> MakeRect(const char* name, const Ref<qe::GameObject>& parent)
{
    Ref<qe::GameObject> gameObject = qe::GameObject::New(name);
    AddTo<qe::RectTransform>(gameObject);
    if (parent)
        gameObject->get_transform()->SetParent(parent->get_transform());
    return gameObject;
}

void RebuildBesideDirectQuads(benchmark::State& state)
{
    Ref<qe::GameObject> canvasObject = MakeRect("canvas", nullptr);
    AddTo<qe::Canvas>(canvasObject);
    std::vector<Ref<BenchQuad>> graphics;
    std::vector<Ref<qe::CanvasRenderer>> renderers;
    for (int r = 0; r < kRootCount; ++r)
    {
        Ref<qe::GameObject> root = MakeRect("root", canvasObject);
        AddTo<BenchRowGroup>(root);
        for (int c = 0; c < kChildrenPerRoot; ++c)
        {
            Ref<qe::GameObject> child = MakeRect("quad", root);
            renderers.push_back(AddTo<qe::CanvasRenderer>(child));
            graphics.push_back(AddTo<BenchQuad>(child));
        }
    }
    // One pass lays everything out, so the timed passes rebuild settled graphics.
    ui::CanvasRebuildRegistry::PerformUpdate();

    // The same quads, made once, for the baseline.
    std::vector<Ref<qe::CanvasRenderer::VertexList>> quads;
    for (const Ref<BenchQuad>& graphic : graphics)
    {
        auto quad = qe::CanvasRenderer::VertexList::New();
        graphic->FillVertices(quad);
        quads.push_back(quad);
    }

    PairedTiming timing;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const Ref<BenchQuad>& graphic : graphics)
            graphic->MarkAllDirty();
        state.ResumeTiming();
        timing.Workload([] { ui::CanvasRebuildRegistry::PerformUpdate(); });
        timing.Baseline([&] {
            for (size_t i = 0; i < renderers.size(); ++i)
                renderers[i]->SetVertices(quads[i]);
        });
    }
    timing.Report(state);
    qe::Object::DestroyImmediate(Ref<qe::Object>(canvasObject), false);
}
BENCHMARK(RebuildBesideDirectQuads)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace BenchUI

int main(int argc, char** argv)
{
    IsolatedHome home;
    StartEngineCore(argc, argv);
    {
        SceneHarness harness;
        if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
        {
            std::fprintf(stderr, "the player did not start: %s\n", harness.GetError().c_str());
            return 1;
        }
        harness.StepFrames(3);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    StopEngineCore();
    return 0;
}
