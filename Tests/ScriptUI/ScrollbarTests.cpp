// The scrollbar on the headless player: stepped values and their event, the handle's anchors, dragging
// the handle, paging while the track is held, and the move keys.
#include "WidgetTestSupport.h"

#include <vector>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Scrollbar.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

// A 300 x 20 scrollbar at the centre of the screen (x 362 to 662) whose sliding area covers it, with a
// handle image laid out by its anchors alone.
class ScrollbarTest : public WidgetSceneTest
{
protected:
    static constexpr float kLeft = 362.0f;

    void SetUp() override
    {
        WidgetSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        scrollbar = MakeWidget<ui::Scrollbar>("Scrollbar", qe::Vector2(), qe::Vector2(300.0f, 20.0f));
        Ref<qe::RectTransform> area = MakeRect("Sliding Area", scrollbar->get_gameObject(), qe::Vector2(), qe::Vector2());
        area->set_anchorMin(qe::Vector2(0.0f, 0.0f));
        area->set_anchorMax(qe::Vector2(1.0f, 1.0f));
        handle = MakeImage("Handle", area->get_gameObject(), qe::Vector2(), qe::Vector2());
        scrollbar->SetHandleRect(handle->GetRectTransform());
        scrollbar->SetTargetGraphic(handle);
        scrollbar->GetOnValueChanged()->Subscribe(qe::EventCallback<float>::FromFunction([this](float value) { events.push_back(value); }));
        harness.StepFrames(2);
    }
    qe::Vector2 OnTrack(float fraction) { return qe::Vector2(kLeft + 300.0f * fraction, Centre().y); }
    qe::Vector2 HandleAnchorsOnAxis(int axis)
    {
        return qe::Vector2(handle->GetRectTransform()->get_anchorMin().get_Item(axis), handle->GetRectTransform()->get_anchorMax().get_Item(axis));
    }

    Ref<ui::Scrollbar> scrollbar;
    Ref<ui::Image> handle;
    std::vector<float> events;
};

TEST_F(ScrollbarTest, StepsSnapTheValueAndTheEventComparesTheOldStoredValue)
{
    EXPECT_EQ(scrollbar->GetValue(), 1.0f) << "a new scrollbar is at its end";
    EXPECT_EQ(scrollbar->GetSize(), 0.2f);
    EXPECT_FLOAT_EQ(scrollbar->GetStepSize(), 0.1f);
    scrollbar->SetNumberOfSteps(1);
    EXPECT_FLOAT_EQ(scrollbar->GetStepSize(), 0.1f);

    scrollbar->SetNumberOfSteps(5);
    events.clear();
    scrollbar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(scrollbar->m_Value, 0.3f);
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(scrollbar->GetStepSize(), 0.25f);
    // The stepped value stays 0.25, but the stored 0.3 differs from it: the event fires again.
    scrollbar->SetValue(0.26f);
    EXPECT_EQ(events, (std::vector<float>{0.25f, 0.25f}));

    scrollbar->SetValue(7.0f);
    EXPECT_EQ(scrollbar->m_Value, 1.0f) << "clamped";
    scrollbar->SetSize(-1.0f);
    EXPECT_EQ(scrollbar->GetSize(), 0.0f);
    scrollbar->Set(0.0f, false);
    EXPECT_EQ(events.size(), 3u) << "a set without the event";
}

TEST_F(ScrollbarTest, TheHandleSpansItsSizeAlongTheAxisFromTheDirectionsStart)
{
    struct Case
    {
        ui::ScrollbarDirection direction;
        float value;
        int axis;
        float from, to;
    } cases[] = {
        {ui::ScrollbarDirection::LeftToRight, 0.5f, 0, 0.4f, 0.6f},  {ui::ScrollbarDirection::RightToLeft, 0.5f, 0, 0.4f, 0.6f},
        {ui::ScrollbarDirection::RightToLeft, 0.25f, 0, 0.6f, 0.8f}, {ui::ScrollbarDirection::LeftToRight, 0.25f, 0, 0.2f, 0.4f},
        {ui::ScrollbarDirection::BottomToTop, 0.0f, 1, 0.0f, 0.2f},  {ui::ScrollbarDirection::TopToBottom, 0.0f, 1, 0.8f, 1.0f},
    };
    for (const Case& each : cases)
    {
        scrollbar->SetDirection(each.direction);
        scrollbar->SetValue(each.value);
        const qe::Vector2 along = HandleAnchorsOnAxis(each.axis);
        EXPECT_NEAR(along.x, each.from, 1e-6f) << static_cast<int>(each.direction) << " at " << each.value;
        EXPECT_NEAR(along.y, each.to, 1e-6f) << static_cast<int>(each.direction) << " at " << each.value;
        const qe::Vector2 across = HandleAnchorsOnAxis(1 - each.axis);
        EXPECT_EQ(across.x, 0.0f);
        EXPECT_EQ(across.y, 1.0f);
    }
}

TEST_F(ScrollbarTest, DraggingKeepsTheGripOnTheHandle)
{
    scrollbar->SetSize(0.25f);
    scrollbar->SetValue(0.0f);
    events.clear();
    // The handle covers x 362 to 437. The drag begins with the first small move, gripping the handle 28
    // left of its centre; moved on by half the travel (225 units, so 112.5), the handle's start corner
    // is at 112.5: value 0.5.
    const qe::Vector2 grip(371.5f, Centre().y);
    Press(grip - qe::Vector2(1.5f, 0.0f));
    EXPECT_TRUE(events.empty()) << "a press on the handle pages nothing";
    MoveTo(grip);
    EXPECT_EQ(scrollbar->GetValue(), 0.0f) << "the grip holds: no jump to the handle's centre";
    MoveTo(grip + qe::Vector2(112.5f, 0.0f));
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0.5f);
    MoveTo(qe::Vector2(900.0f, Centre().y));
    EXPECT_EQ(scrollbar->GetValue(), 1.0f);
    Release(qe::Vector2(900.0f, Centre().y));

    // A handle as long as the track has no travel: dragging does nothing.
    scrollbar->SetSize(1.0f);
    scrollbar->SetValue(0.5f);
    Press(Centre());
    MoveTo(Centre() + qe::Vector2(100.0f, 0.0f));
    EXPECT_EQ(scrollbar->GetValue(), 0.5f);
    Release(Centre() + qe::Vector2(100.0f, 0.0f));
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesOneHandleLengthAFrameUntilTheHandleCoversThePointer)
{
    for (ui::ScrollbarDirection direction : {ui::ScrollbarDirection::LeftToRight, ui::ScrollbarDirection::RightToLeft})
    {
        SCOPED_TRACE(static_cast<int>(direction));
        scrollbar->SetDirection(direction);
        scrollbar->SetValue(0.0f);
        events.clear();
        // 0.2 from the direction's start end; the handle starts at that end.
        const bool leftToRight = direction == ui::ScrollbarDirection::LeftToRight;
        const qe::Vector2 held = OnTrack(leftToRight ? 0.8f : 0.2f);
        Press(held);
        harness.StepFrames(5);
        ASSERT_EQ(events.size(), 4u);
        for (size_t i = 0; i < events.size(); ++i)
            EXPECT_NEAR(events[i], 0.2f * static_cast<float>(i + 1), 1e-5f);
        Release(held);
        harness.StepFrames(2);
        EXPECT_EQ(events.size(), 4u);
    }
}

TEST_F(ScrollbarTest, MovesAlongTheAxisStepTheValueAndMovesAcrossItNavigate)
{
    Ref<ui::Selectable> above = MakeWidget<ui::Selectable>("Above", qe::Vector2(0.0f, 100.0f));
    scrollbar->SetNumberOfSteps(5);
    scrollbar->SetValue(0.5f);
    eventSystem->SetSelectedGameObject(scrollbar->get_gameObject());
    Tap('d');
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0.75f);
    Tap('a');
    Tap('a');
    EXPECT_FLOAT_EQ(scrollbar->GetValue(), 0.25f);
    Tap('w');
    EXPECT_TRUE(qe::Object::OperatorEqual(eventSystem->GetSelectedGameObject(), above->get_gameObject()));
}

TEST_F(ScrollbarTest, TurningItWithItsLayoutFlipsTheDescendantsInFullAndItsOwnRectOnlyInPivot)
{
    Ref<qe::RectTransform> own = scrollbar->GetComponent<qe::RectTransform>();
    own->set_pivot(qe::Vector2(0.3f, 0.5f));
    Ref<qe::RectTransform> handleRect = handle->GetRectTransform();
    handleRect->set_pivot(qe::Vector2(0.1f, 0.5f));
    handleRect->set_anchoredPosition(qe::Vector2(4.0f, 0.0f));

    scrollbar->SetDirection(ui::ScrollbarDirection::RightToLeft, true);
    EXPECT_FLOAT_EQ(own->get_pivot().x, 0.7f);
    EXPECT_FLOAT_EQ(handleRect->get_pivot().x, 0.9f);
    EXPECT_EQ(handleRect->get_anchoredPosition().x, -4.0f);

    scrollbar->SetDirection(ui::ScrollbarDirection::BottomToTop, true);
    EXPECT_EQ(own->get_sizeDelta().y, 300.0f);
    // Swapped onto y, then mirrored back there, since the new direction is not reversed.
    EXPECT_FLOAT_EQ(own->get_pivot().y, 0.3f);
    EXPECT_EQ(handleRect->get_anchoredPosition().y, 4.0f);
}
} // namespace uitest
