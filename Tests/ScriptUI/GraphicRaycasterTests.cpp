// The graphic raycaster's priorities and its viewport test against the canvas on its object.
#include "UITestSupport.h"

#include <limits>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/PointerEventInfo.h"

namespace uitest
{
using namespace QuarnEngine::UI;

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
} // namespace uitest
