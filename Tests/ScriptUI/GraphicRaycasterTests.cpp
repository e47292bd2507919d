// The graphic raycaster on real canvases: its priorities, the viewport test, the order of the
// graphics it finds, reversed graphics and physics blockers in front of a world-space canvas.
#include "UITestSupport.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Tests/Harness/FakeModules.h"

namespace uitest
{
// A drawn quad with the base fill: a graphic the raycaster can find.
class RaycastQuad : public QuarnEngine::UI::Graphic
{
};
} // namespace uitest

SCRIPT_REGISTER_CLASS(uitest::RaycastQuad, "QuarnEngine.UI.Tests.dll", "uitest", "RaycastQuad")
{
    c.Base<QuarnEngine::UI::Graphic>();
}

namespace uitest
{
using namespace QuarnEngine::UI;
namespace qe = QuarnEngine;

using GraphicRaycasterTest = UISceneTest;

TEST_F(GraphicRaycasterTest, OnlyAnOverlayCanvasLendsItsOrdersAsPriorities)
{
    Ref<QuarnEngine::GameObject> object = Make("Canvas");
    Ref<QuarnEngine::Canvas> canvas = Add<QuarnEngine::Canvas>(object);
    Ref<GraphicRaycaster> raycaster = Add<GraphicRaycaster>(object);
    canvas->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
    canvas->set_sortingOrder(7);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 7);
    EXPECT_EQ(raycaster->get_renderOrderPriority(), canvas->get_renderOrder());
    EXPECT_FALSE(raycaster->GetEventCamera());

    canvas->set_renderMode(QuarnEngine::RenderMode::WorldSpace);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(raycaster->get_renderOrderPriority(), std::numeric_limits<int32_t>::min());
    canvas->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceCamera);
    EXPECT_FALSE(raycaster->GetEventCamera()) << "a screen-space camera canvas without its camera has none";
}

TEST_F(GraphicRaycasterTest, APointerOutsideTheScreenFindsNothingAndTouchesNoResult)
{
    Ref<QuarnEngine::GameObject> object = Make("Canvas");
    Add<QuarnEngine::Canvas>(object)->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
    Ref<GraphicRaycaster> raycaster = Add<GraphicRaycaster>(object);
    Ref<PointerEventInfo> record(new PointerEventInfo(nullptr));
    Ref<RaycastResultList> results = RaycastResultList::New();
    results->Add(RaycastResultInfo());
    for (QuarnEngine::Vector2 point : {QuarnEngine::Vector2(-1.0f, 10.0f), QuarnEngine::Vector2(0.0f, 0.0f)})
    {
        record->SetPosition(point);
        raycaster->Raycast(record, results);
        EXPECT_EQ(results->Count(), 1) << point.x << ", " << point.y << ": a canvas without graphics";
    }
}

// A 1024 x 768 screen with an event system; canvases and quads made on it are drawn once a frame
// has run.
class GraphicRaycastSceneTest : public UISceneTest
{
protected:
    void SetUp() override
    {
        harness.SetScreen(512, 384, 2.0f);
        UISceneTest::SetUp();
        LayOutView();
        ASSERT_EQ(qe::Screen::get_width(), 1024);
        ASSERT_EQ(qe::Screen::get_height(), 768);
        eventSystem = Add<EventSystem>(Make("EventSystem"));
        record = Ref<PointerEventInfo>(new PointerEventInfo(eventSystem));
        results = RaycastResultList::New();
    }

    struct CanvasParts
    {
        Ref<qe::GameObject> object;
        Ref<qe::Canvas> canvas;
        Ref<GraphicRaycaster> raycaster;
    };
    CanvasParts MakeCanvas(qe::RenderMode mode)
    {
        CanvasParts parts;
        parts.object = Make("Canvas");
        Add<qe::RectTransform>(parts.object);
        parts.canvas = Add<qe::Canvas>(parts.object);
        parts.canvas->set_renderMode(mode);
        parts.raycaster = Add<GraphicRaycaster>(parts.object);
        return parts;
    }
    // A quad of the size centred on its parent.
    Ref<RaycastQuad> MakeQuad(const std::string& name, const Ref<qe::GameObject>& parent, qe::Vector2 size)
    {
        Ref<qe::GameObject> object = Make(name, parent);
        Ref<qe::RectTransform> rect = Add<qe::RectTransform>(object);
        rect->set_localPosition(qe::Vector3(0.0f, 0.0f, 0.0f));
        rect->set_anchoredPosition(qe::Vector2(0.0f, 0.0f));
        rect->set_sizeDelta(size);
        Add<qe::CanvasRenderer>(object);
        return Add<RaycastQuad>(object);
    }
    // The names of what the event system finds at the point, in its order.
    std::vector<std::string> NamesAt(qe::Vector2 point)
    {
        record->SetPosition(point);
        eventSystem->RaycastAll(record, results);
        std::vector<std::string> names;
        for (const RaycastResultInfo& result : results->Items())
            names.push_back(result.get_gameObject()->get_name());
        return names;
    }

    Ref<EventSystem> eventSystem;
    Ref<PointerEventInfo> record;
    Ref<RaycastResultList> results;
};

TEST_F(GraphicRaycastSceneTest, OverlappingGraphicsComeDrawnLastFirstAndAnUndrawnOneIsNeverHit)
{
    CanvasParts parts = MakeCanvas(qe::RenderMode::ScreenSpaceOverlay);
    parts.canvas->set_sortingOrder(4);
    // Back is registered first and drawn first; Front covers it; Aside is away from the pointer.
    Ref<RaycastQuad> back = MakeQuad("Back", parts.object, qe::Vector2(200.0f, 200.0f));
    Ref<RaycastQuad> front = MakeQuad("Front", parts.object, qe::Vector2(100.0f, 100.0f));
    Ref<RaycastQuad> aside = MakeQuad("Aside", parts.object, qe::Vector2(50.0f, 50.0f));
    aside->GetRectTransform()->set_anchoredPosition(qe::Vector2(300.0f, 0.0f));
    harness.StepFrames(3);
    ASSERT_GT(front->GetDepth(), back->GetDepth());
    ASSERT_GE(back->GetDepth(), 0);

    const qe::Vector2 centre(512.0f, 384.0f);
    EXPECT_EQ(NamesAt(centre), (std::vector<std::string>{"Front", "Back"}));
    // The raycaster's own appends already come front to back, each indexed by the list's length.
    results->Clear();
    results->Add(RaycastResultInfo());
    parts.raycaster->Raycast(record, results);
    ASSERT_EQ(results->Count(), 3);
    const char* expected[] = {"Front", "Back"};
    for (int i = 0; i < 2; ++i)
    {
        const RaycastResultInfo& result = (*results)[1 + i];
        EXPECT_EQ(result.get_gameObject()->get_name(), expected[i]);
        EXPECT_EQ(result.index, 1.0f + static_cast<float>(i));
        EXPECT_EQ(result.distance, 0.0f);
        EXPECT_EQ(result.depth, (i == 0 ? front : back)->GetDepth());
        EXPECT_EQ(result.sortingOrder, 4);
        EXPECT_EQ(result.raycaster.Get(), parts.raycaster.Get());
        EXPECT_EQ(result.screenPosition.x, centre.x);
    }
    EXPECT_EQ(NamesAt(qe::Vector2(512.0f + 300.0f, 384.0f)), (std::vector<std::string>{"Aside"}));

    // A quad made since the last frame has not been drawn: its depth is -1 and it is passed over
    // even though it covers the pointer, until a frame draws it.
    Ref<RaycastQuad> late = MakeQuad("Late", parts.object, qe::Vector2(400.0f, 400.0f));
    ASSERT_EQ(late->GetDepth(), -1);
    EXPECT_EQ(NamesAt(centre), (std::vector<std::string>{"Front", "Back"}));
    harness.StepFrame();
    EXPECT_EQ(NamesAt(centre), (std::vector<std::string>{"Late", "Front", "Back"}));
}

TEST_F(GraphicRaycastSceneTest, OnlyPointersOnTheScreenHitAnOverlayThatReachesPastIt)
{
    CanvasParts parts = MakeCanvas(qe::RenderMode::ScreenSpaceOverlay);
    // Stretched over the whole canvas and 50 pixels beyond every edge.
    Ref<RaycastQuad> cover = MakeQuad("Cover", parts.object, qe::Vector2(100.0f, 100.0f));
    cover->GetRectTransform()->set_anchorMin(qe::Vector2(0.0f, 0.0f));
    cover->GetRectTransform()->set_anchorMax(qe::Vector2(1.0f, 1.0f));
    harness.StepFrames(3);
    ASSERT_FALSE(parts.raycaster->GetEventCamera());

    struct Case
    {
        qe::Vector2 point;
        bool hit;
    };
    const Case cases[] = {
        {qe::Vector2(-1.0f, 10.0f), false}, {qe::Vector2(10.0f, -1.0f), false},  {qe::Vector2(1025.0f, 10.0f), false},
        {qe::Vector2(10.0f, 769.0f), false}, {qe::Vector2(0.0f, 0.0f), true},    {qe::Vector2(1024.0f, 768.0f), true},
        {qe::Vector2(512.0f, 384.0f), true},
    };
    for (const Case& each : cases)
    {
        results->Clear();
        results->Add(RaycastResultInfo());
        record->SetPosition(each.point);
        parts.raycaster->Raycast(record, results);
        EXPECT_EQ(results->Count(), each.hit ? 2 : 1) << each.point.x << ", " << each.point.y;
    }
}

// A camera at the origin looking along +z and a world-space canvas 10 units in front of it holding
// one 4 x 4 quad under the middle of the screen; the pointer is there.
class WorldCanvasRaycastTest : public GraphicRaycastSceneTest
{
protected:
    void SetUp() override
    {
        GraphicRaycastSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        fakes = std::make_unique<HarnessFakes>();
        camera = Add<qe::Camera>(Make("Eye"));
        parts = MakeCanvas(qe::RenderMode::WorldSpace);
        parts.canvas->set_worldCamera(camera);
        Ref<qe::RectTransform> canvasRect = parts.object->GetComponent<qe::RectTransform>();
        canvasRect->set_sizeDelta(qe::Vector2(8.0f, 8.0f));
        canvasRect->set_position(qe::Vector3(0.0f, 0.0f, 10.0f));
        quad = MakeQuad("Quad", parts.object, qe::Vector2(4.0f, 4.0f));
        harness.StepFrames(3);
        ASSERT_GE(quad->GetDepth(), 0);
        ASSERT_EQ(parts.raycaster->GetEventCamera().Get(), camera.Get());
        record->SetPosition(qe::Vector2(512.0f, 384.0f));
        // The frames' own mouse handling asks the physics too; only the raycaster's questions count.
        fakes->Physics().rayQueries.clear();
    }
    // The canvas's distance along the ray, which starts on the camera's near plane.
    float CanvasDistance() { return 10.0f - camera->get_nearClipPlane(); }
    void TearDown() override
    {
        fakes.reset();
        GraphicRaycastSceneTest::TearDown();
    }
    // What the raycaster alone appends under the middle of the screen.
    std::vector<RaycastResultInfo> Cast()
    {
        results->Clear();
        parts.raycaster->Raycast(record, results);
        return results->Items();
    }

    std::unique_ptr<HarnessFakes> fakes;
    Ref<qe::Camera> camera;
    CanvasParts parts;
    Ref<RaycastQuad> quad;
};

TEST_F(WorldCanvasRaycastTest, AQuadTurnedAwayIsDroppedOnlyWhileReversedGraphicsAreIgnored)
{
    ASSERT_EQ(Cast().size(), 1u) << "facing the camera";
    quad->get_transform()->set_localRotation(qe::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    ASSERT_TRUE(parts.raycaster->GetIgnoreReversedGraphics()) << "the default";
    EXPECT_TRUE(Cast().empty());

    parts.raycaster->SetIgnoreReversedGraphics(false);
    const std::vector<RaycastResultInfo> hits = Cast();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].get_gameObject()->get_name(), "Quad");
    EXPECT_NEAR(hits[0].distance, CanvasDistance(), 1e-4f) << "the turned plane is the same plane";
}

TEST_F(WorldCanvasRaycastTest, AColliderNearerThanTheCanvasBlocksItOnlyWhenThreeDBlockersAreOn)
{
    Ref<qe::GameObject> wall = Make("Wall");
    RaycastHit hit;
    hit.distance = 5.0f;
    hit.point = Vector3f(0.0f, 0.0f, 5.0f);
    hit.collider = HarnessFakes::AddStandIn(*dynamic_cast<::GameObject*>(GetWrapperCachedPtr(wall.Get())), "Collider");
    fakes->Physics().ScriptRaycast({hit});

    ASSERT_EQ(parts.raycaster->GetBlockingObjects(), RaycastBlockers::None) << "the default";
    std::vector<RaycastResultInfo> hits = Cast();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, CanvasDistance(), 1e-4f);
    EXPECT_TRUE(fakes->Physics().rayQueries.empty()) << "nothing blocks, so nothing is asked";

    parts.raycaster->SetBlockingObjects(RaycastBlockers::Blockers3D);
    parts.raycaster->SetBlockingMask(0b0100);
    EXPECT_TRUE(Cast().empty());
    ASSERT_EQ(fakes->Physics().rayQueries.size(), 1u);
    EXPECT_EQ(fakes->Physics().rayQueries[0].mask, 0b0100);
    EXPECT_NEAR(fakes->Physics().rayQueries[0].distance, camera->get_farClipPlane() - camera->get_nearClipPlane(), 1e-3f);

    // A collider beyond the canvas blocks nothing.
    hit.distance = 12.0f;
    fakes->Physics().ScriptRaycast({hit});
    EXPECT_EQ(Cast().size(), 1u);
}
} // namespace uitest
