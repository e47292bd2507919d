// The UI graphic on a real canvas: what marks it dirty, the geometry and material its canvas renderer
// receives, canvas membership, the raycast-filter walk and the colour fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIVertex.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/CanvasGraphicRegistry.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/GraphicModifiers.h"
#include "UITestSupport.h"

namespace GraphicTests
{
// Records the steps that graphics and raycast filters go through, in one list shared by the whole
// program, and checks their order against what the native canvas renderer ends up with.
// TracedGraphic and FixedFilter append to the list when they are called, and tests compare it with
// the expected sequence. Because the list outlives each test, SetUp empties it, and a test that
// checks several phases clears it between them. Changes to a graphic are queued first and reach
// the renderer when a frame runs, while raycasts and the first step of a fade take effect within
// the call.
std::vector<std::string>& GraphicTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

// A drawn element with the base fill; notes which rebuild steps ran.
class TracedGraphic : public QuarnEngine::UI::Graphic
{
public:
    // Notes the step and then runs the base version, so the renderer still receives real geometry
    // and the trace can be checked beside it.
    void RebuildGeometry() override
    {
        GraphicTrace().push_back("geometry");
        Graphic::RebuildGeometry();
    }
    void ApplyMaterial() override
    {
        GraphicTrace().push_back("material");
        Graphic::ApplyMaterial();
    }
};

// A filter with a fixed answer that notes it was asked.
class FixedFilter : public QuarnEngine::ScriptBehaviour, public QuarnEngine::UI::RaycastFilter
{
public:
    // Ignores the point and the camera. The label tells filters apart in the trace, and the answer
    // lets a test choose which one vetoes.
    bool IsValidRaycastLocation(QuarnEngine::Vector2, const scripting::Ref<QuarnEngine::Camera>&) override
    {
        GraphicTrace().push_back(label);
        return accept;
    }
    std::string label = "filter";
    bool accept = true;
};

// Moves every vertex one unit to the right.
class ShiftModifier : public QuarnEngine::ScriptBehaviour, public QuarnEngine::UI::VertexModifier
{
public:
    // Edits the list in place. The loop variable has to be a reference, as a copy would leave the
    // vertices where they were.
    void ModifyVertices(const scripting::Ref<scripting::List<QuarnEngine::UIVertex>>& vertices) override
    {
        for (QuarnEngine::UIVertex& vertex : vertices->Items())
            vertex.position.x += 1.0f;
    }
};
} // namespace GraphicTests

// The script class is registered apart from the C++ inheritance, so its base is named again here.
// The two classes below also name the interface they implement.
SCRIPT_REGISTER_CLASS(GraphicTests::TracedGraphic, "QuarnEngine.UI.Tests.dll", "GraphicTests", "TracedGraphic")
{
    c.Base<QuarnEngine::UI::Graphic>();
}
SCRIPT_REGISTER_CLASS(GraphicTests::FixedFilter, "QuarnEngine.UI.Tests.dll", "GraphicTests", "FixedFilter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::RaycastFilter>();
}
SCRIPT_REGISTER_CLASS(GraphicTests::ShiftModifier, "QuarnEngine.UI.Tests.dll", "GraphicTests", "ShiftModifier")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::VertexModifier>();
}

namespace GraphicTests
{
namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using scripting::Ref;

// Allowed error for positions, texture coordinates and colour channels held as floats. Byte
// colours and counts are compared exactly.
constexpr float kGraphicTolerance = 1e-4f;

class GraphicTest : public uitest::UISceneTest
{
protected:
    // The pending rebuilds run before the trace is cleared, so that nothing they might note is
    // left at the start of a test. The canvas made afterwards is the root for the graphics.
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        ui::CanvasRebuildRegistry::PerformUpdate();
        GraphicTrace().clear();
        canvasObject = Make("canvas");
        Add<qe::RectTransform>(canvasObject);
        canvas = Add<qe::Canvas>(canvasObject);
    }
    // A graphic with its own rect transform and canvas renderer under the parent.
    Ref<TracedGraphic> MakeGraphic(const std::string& name, const Ref<qe::GameObject>& parent)
    {
        auto gameObject = Make(name, parent);
        Add<qe::RectTransform>(gameObject);
        Add<qe::CanvasRenderer>(gameObject);
        // The graphic goes on last, when the rect transform and the canvas renderer it works with
        // are already on the object.
        return Add<TracedGraphic>(gameObject);
    }

    Ref<qe::GameObject> canvasObject;
    Ref<qe::Canvas> canvas;
};

TEST_F(GraphicTest, TheBaseFillCoversThePivotedRectInTheGraphicsColour)
{
    auto graphic = MakeGraphic("quad", canvasObject);
    auto rect = graphic->GetRectTransform();
    rect->set_sizeDelta(qe::Vector2(100.0f, 50.0f));
    // A pivot at the lower left corner puts the local origin there, so the 100 x 50 rect runs from
    // (0, 0) to (100, 50).
    rect->set_pivot(qe::Vector2(0.0f, 0.0f));
    graphic->SetColor(qe::Color(1.0f, 0.5f, 0.0f, 1.0f));
    harness.StepFrame();

    const ::UI::CanvasRenderer& renderer = NativeRenderer(graphic);
    ASSERT_EQ(renderer.GetVertexCount(), 4);
    // Each row is x, y, u, v. The corners go lower left, upper left, upper right, lower right, and
    // the vertex order is part of what is checked.
    const float expected[4][4] = {{0, 0, 0, 0}, {0, 50, 0, 1}, {100, 50, 1, 1}, {100, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const auto& vertex = renderer.GetVertices()[i];
        EXPECT_NEAR(vertex.position.x, expected[i][0], kGraphicTolerance) << i;
        EXPECT_NEAR(vertex.position.y, expected[i][1], kGraphicTolerance) << i;
        EXPECT_NEAR(vertex.uv0.x, expected[i][2], kGraphicTolerance) << i;
        EXPECT_NEAR(vertex.uv0.y, expected[i][3], kGraphicTolerance) << i;
        EXPECT_EQ(vertex.color.r, 255) << i;
        // 0.5 times 255 is 127.5, which rounding would turn into 128.
        EXPECT_EQ(vertex.color.g, 127) << i << ": channels are truncated, not rounded";
        EXPECT_EQ(vertex.color.b, 0) << i;
    }
    EXPECT_FALSE(graphic->verticesDirty());
    EXPECT_FALSE(graphic->materialDirty());

    // A vertex modifier beside the graphic changes what the renderer gets.
    Add<ShiftModifier>(graphic->get_gameObject());
    // Marks the vertices by hand so that the next frame rebuilds the geometry and passes it
    // through the modifier. The first vertex then moves from x 0 to x 1.
    graphic->MarkVerticesDirty();
    harness.StepFrame();
    EXPECT_NEAR(NativeRenderer(graphic).GetVertices()[0].position.x, 1.0f, kGraphicTolerance);
}

// Queued tells whether a change was noticed, and the trace tells which of the two steps the frame
// then ran. The trace is cleared after each phase, so every comparison covers one change.
TEST_F(GraphicTest, OnlyRealChangesQueueAndEachRebuildsOnlyWhatChanged)
{
    auto graphic = MakeGraphic("g", canvasObject);
    harness.StepFrame();
    EXPECT_EQ(GraphicTrace(), (std::vector<std::string>{"geometry", "material"})) << "enabling marks everything";
    GraphicTrace().clear();

    graphic->SetColor(graphic->GetColor());
    EXPECT_FALSE(Queued(graphic)) << "the same colour marks nothing";

    // A copy of the current material is a different object, and that alone counts as a change even
    // though its contents match.
    auto other = qe::Material::New(graphic->GetMaterial());
    graphic->SetMaterial(other);
    EXPECT_TRUE(Queued(graphic));
    harness.StepFrame();
    EXPECT_EQ(GraphicTrace(), (std::vector<std::string>{"material"}));
    EXPECT_EQ(NativeRenderer(graphic).GetMaterial(), other->GetObjectId());
    GraphicTrace().clear();
    graphic->SetMaterial(other);
    EXPECT_FALSE(Queued(graphic));

    // While inactive nothing is queued; enabling again rebuilds everything.
    graphic->set_enabled(false);
    // The colour is stored although nothing is queued. The blue value of 255 checked after
    // enabling shows that it was kept.
    graphic->SetColor(qe::Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(Queued(graphic));
    EXPECT_EQ(NativeRenderer(graphic).GetVertexCount(), 0) << "disabling clears the drawn geometry";
    graphic->set_enabled(true);
    harness.StepFrame();
    EXPECT_EQ(GraphicTrace(), (std::vector<std::string>{"geometry", "material"}));
    EXPECT_EQ(NativeRenderer(graphic).GetVertices()[0].color.b, 255);
}

TEST_F(GraphicTest, AGraphicIsKnownToItsCanvasWhileEnabled)
{
    auto graphic = MakeGraphic("g", canvasObject);
    const auto& graphics = ui::CanvasGraphicRegistry::GetGraphicsForCanvas(canvas);
    EXPECT_EQ(graphics.Count(), 1);
    EXPECT_EQ(graphic->GetCanvas().Get(), canvas.Get());

    graphic->set_enabled(false);
    // The registry is asked again after the graphic is disabled, and the canvas then has no
    // graphics.
    EXPECT_EQ(ui::CanvasGraphicRegistry::GetGraphicsForCanvas(canvas).Count(), 0);

    // Canvases that never had a graphic share one empty list.
    auto lonely = Make("lonely");
    Add<qe::RectTransform>(lonely);
    auto second = Make("second");
    Add<qe::RectTransform>(second);
    // Compares the addresses of the returned lists, not their contents, since two separate empty
    // lists would look equal.
    EXPECT_EQ(&ui::CanvasGraphicRegistry::GetGraphicsForCanvas(Add<qe::Canvas>(lonely)),
              &ui::CanvasGraphicRegistry::GetGraphicsForCanvas(Add<qe::Canvas>(second)));
}

// The walk starts at the graphic's own object and goes up through parent to grandparent. A filter
// that refuses makes the raycast fail, and filters are asked from the bottom up.
TEST_F(GraphicTest, FiltersUpTheHierarchyCanVetoAndGroupsAboveAnIgnoringGroupAreNotAsked)
{
    auto grandparent = Make("grandparent", canvasObject);
    Add<qe::RectTransform>(grandparent);
    auto parent = Make("parent", grandparent);
    Add<qe::RectTransform>(parent);
    auto graphic = MakeGraphic("g", parent);
    auto own = Add<FixedFilter>(graphic->get_gameObject());
    own->label = "own";
    auto high = Add<FixedFilter>(grandparent);
    high->label = "grandparent";
    high->accept = false;
    EXPECT_FALSE(graphic->Raycast(qe::Vector2(1.0f, 1.0f), nullptr));
    EXPECT_EQ(GraphicTrace(), (std::vector<std::string>{"own", "grandparent"}));

    // A group that ignores parent groups is asked itself; the blocking group above it is not, while
    // the other filter above it still is.
    high->accept = true;
    GraphicTrace().clear();
    auto blocking = Add<qe::CanvasGroup>(grandparent);
    // This group would veto the raycast if it were asked. The raycast below succeeds because the
    // ignoring group on parent, lower in the hierarchy, is met first.
    blocking->set_blocksRaycasts(false);
    auto ignoring = Add<qe::CanvasGroup>(parent);
    ignoring->set_ignoreParentGroups(true);
    EXPECT_TRUE(graphic->Raycast(qe::Vector2(1.0f, 1.0f), nullptr));
    EXPECT_EQ(GraphicTrace(), (std::vector<std::string>{"own", "grandparent"}));

    // With the flag off the walk reaches the blocking group on grandparent, so the raycast fails
    // although both filters accept.
    ignoring->set_ignoreParentGroups(false);
    EXPECT_FALSE(graphic->Raycast(qe::Vector2(1.0f, 1.0f), nullptr));
}

// Each value is elapsed time over duration. With 0.2 second frames and a duration of 0.5 that
// gives 0.4 inside StartTween, then 0.8, then 1.2 held to 1. One more frame applies the target
// again to finish.
TEST_F(GraphicTest, ATweenAppliesOneValueAFrameTheFirstAtOnceAndEndsOnTheTarget)
{
    auto graphic = MakeGraphic("g", canvasObject);
    harness.SetFrameTime(0.2);
    // The first frames after a level load run without a delta, then with the fixed step.
    harness.StepFrames(3);
    std::vector<float> applied;
    ui::ColorTweenInfo tween;
    tween.m_StartColor = qe::Color(0.0f, 0.0f, 0.0f, 0.0f);
    tween.m_TargetColor = qe::Color(1.0f, 1.0f, 1.0f, 1.0f);
    tween.m_Duration = 0.5f;
    // Red runs from 0 to 1, so the recorded channel equals the tween's progress. The callback
    // captures the list by reference, so the list has to outlive the tween.
    tween.AddOnChangedCallback(qe::EventCallback<qe::Color>::FromFunction([&](qe::Color c) { applied.push_back(c.r); }));
    ui::TweenCoroutineRunner<ui::ColorTweenInfo> runner;
    runner.Init(graphic.Get());
    runner.StartTween(tween);
    ASSERT_EQ(applied.size(), 1u);
    // Three of these frames add a value and the fourth adds none, which shows that the tween has
    // ended: four values in total, counting the one from StartTween.
    harness.StepFrames(4);
    const std::vector<float> expected{0.4f, 0.8f, 1.0f, 1.0f};
    ASSERT_EQ(applied.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(applied[i], expected[i], kGraphicTolerance) << i;
}

TEST_F(GraphicTest, FadesMoveOnlyTheRenderersColourAndANewFadeReplacesTheRunningOne)
{
    auto graphic = MakeGraphic("g", canvasObject);
    harness.SetFrameTime(0.25);
    harness.StepFrames(3);
    auto renderer = graphic->GetCanvasRenderer();
    // Gives the renderer a red of its own, so the checks can tell its colour from the graphic's
    // and see whether a fade touches other channels.
    renderer->SetColor(qe::Color(1.0f, 0.0f, 0.0f, 1.0f));

    // Alpha only over one second: red stays, alpha falls with the elapsed time.
    graphic->FadeAlphaTo(0.0f, 1.0f, false);
    // The first step is taken inside the call with the current frame's 0.25 seconds, so a quarter
    // of the one second fade is already done.
    EXPECT_NEAR(renderer->GetColor().a, 0.75f, kGraphicTolerance);
    harness.StepFrame();
    EXPECT_NEAR(renderer->GetColor().a, 0.5f, kGraphicTolerance);
    EXPECT_NEAR(renderer->GetColor().r, 1.0f, kGraphicTolerance);
    EXPECT_EQ(graphic->GetColor().a, 1.0f) << "the graphic's own colour is untouched";

    // Fading to the colour the renderer has starts nothing and leaves the running fade alone.
    auto running = graphic->colorTweenRunner()->runningTween();
    graphic->FadeColorTo(renderer->GetColor(), 1.0f, false, true, true);
    EXPECT_EQ(graphic->colorTweenRunner()->runningTween().Get(), running.Get());

    // A second fade stops the first where it was and starts from the renderer's colour.
    graphic->FadeColorTo(qe::Color(0.0f, 0.0f, 1.0f, 0.5f), 0.5f, false, false, true);
    // The new fade lasts 0.5 seconds, so its first 0.25 second step takes blue halfway from 0 to
    // 1.
    EXPECT_NEAR(renderer->GetColor().b, 0.5f, kGraphicTolerance);
    EXPECT_NEAR(renderer->GetColor().a, 0.5f, kGraphicTolerance) << "rgb only keeps the start's alpha";
    // Long enough to tell the fades apart: had the alpha fade gone on, three more frames of 0.25
    // would have taken alpha from 0.5 to 0.
    harness.StepFrames(3);
    EXPECT_NEAR(renderer->GetColor().b, 1.0f, kGraphicTolerance);
    EXPECT_NEAR(renderer->GetColor().a, 0.5f, kGraphicTolerance) << "the replaced alpha fade went no further";

    // On an inactive object the target is applied at once.
    graphic->get_gameObject()->SetActive(false);
    // The two second duration plays no part here, and green is checked without running a frame.
    graphic->FadeColorTo(qe::Color(0.0f, 1.0f, 0.0f, 1.0f), 2.0f, true, true, true);
    EXPECT_NEAR(renderer->GetColor().g, 1.0f, kGraphicTolerance);
}
} // namespace
} // namespace GraphicTests
