// The scroll rect on the headless player: content bounds and normalized positions, dragging with each
// movement type, the elastic return and inertia frame by frame, the wheel, and its scrollbars.
#include "WidgetTestSupport.h"

#include <cmath>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/ScrollRect.h"
#include "Scripts/UI/Scrollbar.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

// A 200 x 200 view at the centre of the screen (x 412 to 612) with an image that takes the pointer, and a
// content rect pinned by its top-left corner to the view's top-left corner: the content's anchored
// position is how far its left edge is right of the view's, and its top edge above the view's.
class ScrollRectTest : public WidgetSceneTest
{
protected:
    void SetUp() override
    {
        WidgetSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Ref<ui::Image> view = MakeImage("View", canvasObject, qe::Vector2(), qe::Vector2(200.0f, 200.0f));
        scrollRect = Add<ui::ScrollRect>(view->get_gameObject());
        content = MakeRect("Content", view->get_gameObject(), qe::Vector2(), qe::Vector2(400.0f, 200.0f));
        content->set_anchorMin(qe::Vector2(0.0f, 1.0f));
        content->set_anchorMax(qe::Vector2(0.0f, 1.0f));
        content->set_pivot(qe::Vector2(0.0f, 1.0f));
        content->set_anchoredPosition(qe::Vector2());
        scrollRect->SetContent(content);
        scrollRect->GetOnValueChanged()->Subscribe(
            qe::EventCallback<qe::Vector2>::FromFunction([this](qe::Vector2 position) { reports.push_back(position); }));
        harness.StepFrames(2);
    }
    float LeftEdge() { return content->get_anchoredPosition().x; }
    // Presses in the view, moves past the drag threshold (where the drag begins) and then by the distance.
    void DragBy(float distance)
    {
        Press(Centre());
        MoveTo(Centre() + qe::Vector2(8.0f, 0.0f));
        MoveTo(Centre() + qe::Vector2(8.0f + distance, 0.0f));
    }
    void ReleaseAt(float x) { Release(qe::Vector2(x, Centre().y)); }

    Ref<ui::ScrollRect> scrollRect;
    Ref<qe::RectTransform> content;
    std::vector<qe::Vector2> reports;
};

TEST_F(ScrollRectTest, AContentSmallerThanTheViewCountsAsViewSizedGrownAwayFromItsPivot)
{
    // A 300 x 200 view with a 100 x 100 content whose pivot is its top-left corner.
    scrollRect->GetComponent<qe::RectTransform>()->set_sizeDelta(qe::Vector2(300.0f, 200.0f));
    content->set_sizeDelta(qe::Vector2(100.0f, 100.0f));
    scrollRect->UpdateBounds();
    const qe::Bounds& box = scrollRect->GetContentBoundsCached();
    EXPECT_NEAR(box.get_size().x, 300.0f, 1e-4f);
    EXPECT_NEAR(box.get_size().y, 200.0f, 1e-4f);
    EXPECT_NEAR(box.get_min().x, -150.0f, 1e-4f) << "its left edge stays";
    EXPECT_NEAR(box.get_max().y, 100.0f, 1e-4f) << "its top edge stays";
    EXPECT_EQ(scrollRect->GetHorizontalNormalizedPosition(), 0.0f);
    EXPECT_EQ(scrollRect->GetVerticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollRectTest, TheNormalizedPositionIsTheShareOfTheHiddenPartLeftOfTheView)
{
    content->set_sizeDelta(qe::Vector2(1000.0f, 200.0f));
    content->set_anchoredPosition(qe::Vector2(-400.0f, 0.0f));
    EXPECT_FLOAT_EQ(scrollRect->GetHorizontalNormalizedPosition(), 0.5f) << "400 of 800 hidden units";

    scrollRect->SetVelocity(qe::Vector2(50.0f, 7.0f));
    scrollRect->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(LeftEdge(), -800.0f, 1e-3f);
    EXPECT_EQ(scrollRect->GetVelocity().x, 0.0f) << "a set position stops the movement on its axis";
    EXPECT_EQ(scrollRect->GetVelocity().y, 7.0f);
    scrollRect->SetHorizontalNormalizedPosition(1.0f + 0.005f / 800.0f * 1.5f);
    EXPECT_NEAR(LeftEdge(), -800.0f, 1e-3f) << "a change within 0.01 units of travel is ignored";
    scrollRect->SetHorizontalNormalizedPosition(-0.25f);
    EXPECT_NEAR(LeftEdge(), 200.0f, 1e-3f) << "not clamped: beyond the content's start";
    scrollRect->SetNormalizedPosition(qe::Vector2(0.0f, 0.0f));
    EXPECT_NEAR(LeftEdge(), 0.0f, 1e-3f);

    // Without a content there is nothing to place: the setter says so.
    scrollRect->SetContent(nullptr);
    EXPECT_THROW(scrollRect->SetHorizontalNormalizedPosition(0.5f), System::NullReferenceException);
    scrollRect->SetContent(content);
}

TEST_F(ScrollRectTest, AnElasticDragResistsPastTheEdgeAndSpringsBackWithoutOvershoot)
{
    DragBy(100.0f);
    // Pulled 100 units past the left edge of a 200-wide view: (1 - 1 / (100 * 0.55 / 200 + 1)) * 200.
    EXPECT_NEAR(LeftEdge(), 43.1372528f, 1e-3f);
    EXPECT_TRUE(scrollRect->IsDragging());
    ReleaseAt(Centre().x + 108.0f);

    float previous = LeftEdge();
    for (int frame = 0; frame < 60; ++frame)
    {
        harness.StepFrame();
        ASSERT_GE(LeftEdge(), 0.0f) << "frame " << frame << ": never past the edge on the way back";
        ASSERT_LE(LeftEdge(), previous + 1e-4f) << "frame " << frame;
        previous = LeftEdge();
    }
    EXPECT_LT(LeftEdge(), 0.05f);
    EXPECT_LT(LeftEdge(), 43.0f * 0.5f) << "well on its way after a tenth of a second";
}

TEST_F(ScrollRectTest, ClampedMovementStopsAtTheEdgesForDragsWheelAndGliding)
{
    Ref<ui::Scrollbar> bar = MakeWidget<ui::Scrollbar>("Bar", qe::Vector2(0.0f, -200.0f), qe::Vector2(200.0f, 20.0f));
    scrollRect->SetHorizontalScrollbar(bar);
    scrollRect->SetMovementType(ui::ScrollMovement::Clamped);
    DragBy(100.0f);
    EXPECT_NEAR(LeftEdge(), 0.0f, 1e-3f);
    ReleaseAt(Centre().x + 108.0f);

    Ref<ui::PointerEventInfo> wheel(new ui::PointerEventInfo(eventSystem));
    wheel->SetScrollDelta(qe::Vector2(-500.0f, 0.0f));
    scrollRect->SetScrollSensitivity(1.0f);
    scrollRect->OnScroll(wheel);
    EXPECT_NEAR(LeftEdge(), -200.0f, 1e-3f) << "the right edge stops at the view's";

    // A fast drag back to the right and a release: the glide ends on the left edge.
    Press(Centre());
    MoveTo(Centre() + qe::Vector2(8.0f, 0.0f));
    for (int step = 1; step <= 5; ++step)
        MoveTo(Centre() + qe::Vector2(8.0f + 20.0f * static_cast<float>(step), 0.0f));
    ReleaseAt(Centre().x + 108.0f);
    ASSERT_GT(scrollRect->GetVelocity().x, 100.0f);
    for (int frame = 0; frame < 120; ++frame)
    {
        harness.StepFrame();
        ASSERT_LE(LeftEdge(), 1e-3f) << "frame " << frame;
    }
    EXPECT_NEAR(LeftEdge(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(bar->GetSize(), 0.5f) << "view over content, never shortened by an overshoot";
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
}

TEST_F(ScrollRectTest, AfterAFastDragTheContentGlidesOnLosingSpeedByTheDecelerationRate)
{
    scrollRect->SetMovementType(ui::ScrollMovement::Unrestricted);
    Press(Centre());
    MoveTo(Centre() + qe::Vector2(8.0f, 0.0f));
    for (int step = 1; step <= 10; ++step)
        MoveTo(Centre() + qe::Vector2(8.0f + 10.0f * static_cast<float>(step), 0.0f));
    ReleaseAt(Centre().x + 108.0f);

    // 0.135 left after a second: the factor 0.135 ^ 0.02 per 0.02 s frame; the content moves by the
    // new speed times the frame time.
    const float perFrame = std::pow(0.135f, 0.02f);
    float speed = scrollRect->GetVelocity().x;
    ASSERT_GT(speed, 100.0f);
    for (int frame = 0; frame < 20; ++frame)
    {
        const float before = LeftEdge();
        harness.StepFrame();
        EXPECT_NEAR(scrollRect->GetVelocity().x, speed * perFrame, speed * 1e-5f) << "frame " << frame;
        speed = scrollRect->GetVelocity().x;
        EXPECT_NEAR(LeftEdge() - before, speed * 0.02f, 1e-3f) << "frame " << frame;
    }
    // Below 1 unit a second it stops, exactly.
    harness.StepFrames(200);
    EXPECT_EQ(scrollRect->GetVelocity().x, 0.0f);
    const float stopped = LeftEdge();
    harness.StepFrame();
    EXPECT_EQ(LeftEdge(), stopped);

    // A frame that takes no time measures no drag speed, and the glide after it goes on from a number.
    DragBy(30.0f);
    harness.SetFrameTime(0.0);
    MoveTo(Centre() + qe::Vector2(48.0f, 0.0f));
    ASSERT_EQ(qe::Time::get_unscaledDeltaTime(), 0.0f);
    EXPECT_TRUE(std::isfinite(scrollRect->GetVelocity().x));
    harness.SetFrameTime(0.02);
    ReleaseAt(Centre().x + 48.0f);
    harness.StepFrames(2);
    EXPECT_TRUE(std::isfinite(LeftEdge()));

    // Without inertia a release leaves the content where the drag left it.
    scrollRect->SetInertia(false);
    DragBy(40.0f);
    ReleaseAt(Centre().x + 48.0f);
    const float released = LeftEdge();
    harness.StepFrames(3);
    EXPECT_EQ(LeftEdge(), released);
    EXPECT_EQ(scrollRect->GetVelocity().x, 0.0f);
}

TEST_F(ScrollRectTest, TheWheelDrivesTheOnlyAllowedAxisWithItsLargerComponent)
{
    content->set_sizeDelta(qe::Vector2(200.0f, 1000.0f));
    scrollRect->SetHorizontal(false);
    scrollRect->SetScrollSensitivity(10.0f);
    Ref<ui::PointerEventInfo> wheel(new ui::PointerEventInfo(eventSystem));
    struct Case
    {
        qe::Vector2 delta;
        float movedUp;
    } cases[] = {
        {qe::Vector2(0.0f, -2.0f), 20.0f},
        {qe::Vector2(3.0f, 1.0f), 30.0f},  // the horizontal component is larger: it scrolls vertically
        {qe::Vector2(0.5f, 1.0f), -10.0f}, // the vertical one is larger, negated
    };
    for (const Case& each : cases)
    {
        const qe::Vector2 before = content->get_anchoredPosition();
        wheel->SetScrollDelta(each.delta);
        scrollRect->OnScroll(wheel);
        EXPECT_FLOAT_EQ(content->get_anchoredPosition().y - before.y, each.movedUp) << each.delta.x << ", " << each.delta.y;
        EXPECT_EQ(content->get_anchoredPosition().x, before.x);
    }
    // With elastic movement a wheel step past the edge springs back over the frames.
    wheel->SetScrollDelta(qe::Vector2(0.0f, 10.0f));
    scrollRect->OnScroll(wheel);
    ASSERT_LT(content->get_anchoredPosition().y, 0.0f) << "the top edge is below the view's";
    harness.StepFrames(60);
    EXPECT_NEAR(content->get_anchoredPosition().y, 0.0f, 0.05f);
}

TEST_F(ScrollRectTest, ScrollbarsFollowTheContentAndMoveItAndTheSetterMovesTheListener)
{
    Ref<ui::Scrollbar> first = MakeWidget<ui::Scrollbar>("First", qe::Vector2(0.0f, -200.0f), qe::Vector2(200.0f, 20.0f));
    Ref<ui::Scrollbar> second = MakeWidget<ui::Scrollbar>("Second", qe::Vector2(0.0f, -250.0f), qe::Vector2(200.0f, 20.0f));
    scrollRect->SetHorizontalScrollbar(first);
    content->set_anchoredPosition(qe::Vector2(-100.0f, 0.0f));
    harness.StepFrame();
    EXPECT_FLOAT_EQ(first->GetSize(), 0.5f);
    EXPECT_FLOAT_EQ(first->GetValue(), 0.5f);
    ASSERT_FALSE(reports.empty());
    EXPECT_FLOAT_EQ(reports.back().x, 0.5f) << "the change is reported with the normalized position";

    first->SetValue(1.0f);
    EXPECT_NEAR(LeftEdge(), -200.0f, 1e-3f) << "the scrollbar moves the content";

    scrollRect->SetHorizontalScrollbar(second);
    first->SetValue(0.0f);
    EXPECT_NEAR(LeftEdge(), -200.0f, 1e-3f) << "the old scrollbar no longer does";
    second->SetValue(0.25f);
    EXPECT_NEAR(LeftEdge(), -50.0f, 1e-3f);

    // Disabled, the scroll rect hears no scrollbar; enabled again, it does.
    scrollRect->set_enabled(false);
    second->SetValue(0.75f);
    EXPECT_NEAR(LeftEdge(), -50.0f, 1e-3f);
    scrollRect->set_enabled(true);
    second->SetValue(0.5f);
    EXPECT_NEAR(LeftEdge(), -100.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ItsRebuildActsAfterLayoutOnly)
{
    Ref<ui::Scrollbar> bar = MakeWidget<ui::Scrollbar>("Bar", qe::Vector2(0.0f, -200.0f), qe::Vector2(200.0f, 20.0f));
    scrollRect->SetHorizontalScrollbar(bar);
    bar->SetSize(0.9f);
    for (ui::CanvasRebuildStage stage : {ui::CanvasRebuildStage::BeforeLayout, ui::CanvasRebuildStage::Layout, ui::CanvasRebuildStage::BeforeRender,
                                         ui::CanvasRebuildStage::LateBeforeRender})
    {
        scrollRect->Rebuild(stage);
        EXPECT_FLOAT_EQ(bar->GetSize(), 0.9f) << static_cast<int>(stage);
    }
    scrollRect->Rebuild(ui::CanvasRebuildStage::AfterLayout);
    EXPECT_FLOAT_EQ(bar->GetSize(), 0.5f);

    // Without content it is inactive: the drag and wheel handlers and the frame step do nothing.
    scrollRect->SetContent(nullptr);
    EXPECT_FALSE(scrollRect->IsActive());
    Ref<ui::PointerEventInfo> wheel(new ui::PointerEventInfo(eventSystem));
    wheel->SetScrollDelta(qe::Vector2(0.0f, 5.0f));
    scrollRect->OnScroll(wheel);
    DragBy(50.0f);
    ReleaseAt(Centre().x + 58.0f);
    EXPECT_EQ(content->get_anchoredPosition().x, 0.0f);
}
} // namespace uitest
