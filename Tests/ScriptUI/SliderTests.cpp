// The slider on the headless player: its value rules and event, the anchors it drives, pressing and
// dragging through the event system, and the move keys along and across its axis.
#include "WidgetTestSupport.h"

#include <vector>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Slider.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

// A 200 x 20 slider at the centre of the screen (x 412 to 612) with a fill area and a handle area
// that cover it, a fill image and a 20-wide handle image; the handle is the target graphic.
class SliderTest : public WidgetSceneTest
{
protected:
    // The centre of the screen is x 512, and half of the slider's 200 units to its left gives 412.
    // OnTrack and the drag past the start both measure from here, so it has to change together
    // with the slider's width or position.
    static constexpr float kLeft = 412.0f;

    void SetUp() override
    {
        WidgetSceneTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, so it has to be asked for
        // here; otherwise the widgets would be built on a scene that did not come up.
        if (HasFatalFailure())
            return;
        slider = MakeWidget<ui::Slider>("Slider", qe::Vector2(), qe::Vector2(200.0f, 20.0f));
        Ref<qe::RectTransform> fillArea = Stretched("Fill Area", slider->get_gameObject());
        fill = MakeImage("Fill", fillArea->get_gameObject(), qe::Vector2(), qe::Vector2());
        Ref<qe::RectTransform> handleArea = Stretched("Handle Area", slider->get_gameObject());
        handle = MakeImage("Handle", handleArea->get_gameObject(), qe::Vector2(), qe::Vector2(20.0f, 0.0f));
        slider->SetFillRect(fill->GetRectTransform());
        slider->SetHandleRect(handle->GetRectTransform());
        slider->SetTargetGraphic(handle);
        // Subscribed after the rects and the target graphic are set, so that the list holds what
        // is announced from here on. The two frames then let the player take in the new widgets
        // before a test presses at screen positions.
        slider->GetOnValueChanged()->Subscribe(qe::EventCallback<float>::FromFunction([this](float value) { events.push_back(value); }));
        harness.StepFrames(2);
    }
    // Makes a rect that covers its parent: anchors from 0 to 1 with a zero size delta leave no
    // margin. The slider places the fill and the handle by anchors inside such areas, so a
    // fraction of the value is the same fraction of the 200-unit track.
    Ref<qe::RectTransform> Stretched(const std::string& name, const Ref<qe::GameObject>& parent)
    {
        Ref<qe::RectTransform> rect = MakeRect(name, parent, qe::Vector2(), qe::Vector2());
        rect->set_anchorMin(qe::Vector2(0.0f, 0.0f));
        rect->set_anchorMax(qe::Vector2(1.0f, 1.0f));
        return rect;
    }
    // Turns a fraction of the track into a screen point at the slider's height: 0.25 gives 412 +
    // 50 = 462.
    qe::Vector2 OnTrack(float fraction) { return qe::Vector2(kLeft + 200.0f * fraction, Centre().y); }

    Ref<ui::Slider> slider;
    Ref<ui::Image> fill;
    Ref<ui::Image> handle;
    // The announced values in order. Setting up a case can announce too, so tests clear the list
    // before the part they check.
    std::vector<float> events;
};

TEST_F(SliderTest, ValuesAreClampedRoundedAndAnnouncedOnlyWhenTheyChange)
{
    EXPECT_EQ(slider->GetValue(), 1.0f) << "a new slider is full";
    EXPECT_EQ(slider->GetMinValue(), 0.0f);
    EXPECT_EQ(slider->GetMaxValue(), 1.0f);
    EXPECT_FLOAT_EQ(slider->GetStepSize(), 0.1f);

    slider->SetMaxValue(10.0f);
    EXPECT_FLOAT_EQ(slider->GetStepSize(), 1.0f) << "a tenth of the range";
    slider->SetWholeNumbers(true);
    struct Case
    {
        // 2.5 goes up to 3 and not to the even 2, and 4.4 goes down to 4. The other two end on a
        // limit: -2.5 at the minimum 0, and 10.6 at the maximum 10 instead of 11.
        float set, stored;
    } cases[] = {{2.5f, 3.0f}, {-2.5f, 0.0f}, {4.4f, 4.0f}, {10.6f, 10.0f}};
    for (const Case& each : cases)
    {
        slider->SetValue(each.set);
        EXPECT_EQ(slider->GetValue(), each.stored) << each.set;
    }
    EXPECT_EQ(slider->GetStepSize(), 1.0f);

    // The cases leave the value at 10 with their own events in the list. Starting from 10, the
    // first 7 is a real change, the second repeats it, and 7.2 rounds to the 7 already stored.
    events.clear();
    slider->SetValue(7.0f);
    slider->SetValue(7.0f);
    slider->SetValue(7.2f);
    EXPECT_EQ(events, (std::vector<float>{7.0f})) << "an unchanged value, rounded or not, is not announced";
    slider->SetMinValue(8.0f);
    EXPECT_EQ(slider->GetValue(), 8.0f);
    EXPECT_EQ(events, (std::vector<float>{7.0f, 8.0f})) << "a limit moved past the value drags it along";

    // Crossed limits: the minimum is tested first, and anything not below it gives the maximum.
    slider->SetWholeNumbers(false);
    slider->SetMaxValue(2.0f);
    // With a minimum of 8 and a maximum of 2, 5 is below 8 and gives 8, while 9 is not and gives
    // 2.
    EXPECT_EQ(slider->ClampToRange(5.0f), 8.0f);
    EXPECT_EQ(slider->ClampToRange(9.0f), 2.0f);
    slider->SetMaxValue(8.0f);
    // Both limits are now 8, so the range to divide by is zero. The normalized value has to be 0
    // and not the result of that division, and the fill's far anchor follows it to an empty fill.
    EXPECT_EQ(slider->GetNormalizedValue(), 0.0f) << "equal limits";
    EXPECT_EQ(fill->GetRectTransform()->get_anchorMax().x, 0.0f);
}

TEST_F(SliderTest, TheFillAndHandleAnchorsFollowTheValueInEachDirection)
{
    struct Case
    {
        ui::SliderDirection direction;
        // The index for get_Item, 0 for x and 1 for y; 1 - axis is then the direction across.
        int axis;
        float fillMin, fillMax, handleAt;
    } cases[] = {
        {ui::SliderDirection::LeftToRight, 0, 0.0f, 0.25f, 0.25f},
        {ui::SliderDirection::RightToLeft, 0, 0.75f, 1.0f, 0.75f},
        {ui::SliderDirection::BottomToTop, 1, 0.0f, 0.25f, 0.25f},
        {ui::SliderDirection::TopToBottom, 1, 0.75f, 1.0f, 0.75f},
    };
    // Set once, before the loop, so that SetDirection alone has to move the anchors. In the
    // reversed directions the fill grows from the far end: 1 - 0.25 = 0.75 up to 1, with the
    // handle at 0.75.
    slider->SetNormalizedValue(0.25f);
    for (const Case& each : cases)
    {
        slider->SetDirection(each.direction);
        const qe::Vector2 fillMin = fill->GetRectTransform()->get_anchorMin();
        const qe::Vector2 fillMax = fill->GetRectTransform()->get_anchorMax();
        const qe::Vector2 handleMin = handle->GetRectTransform()->get_anchorMin();
        const qe::Vector2 handleMax = handle->GetRectTransform()->get_anchorMax();
        EXPECT_FLOAT_EQ(fillMin.get_Item(each.axis), each.fillMin) << static_cast<int>(each.direction);
        EXPECT_FLOAT_EQ(fillMax.get_Item(each.axis), each.fillMax) << static_cast<int>(each.direction);
        // This matters most where the axis changes. Going from RightToLeft to BottomToTop, x has
        // to return from 0.75..1 to 0..1, or the fill would stay a strip on the right.
        EXPECT_EQ(fillMin.get_Item(1 - each.axis), 0.0f);
        EXPECT_EQ(fillMax.get_Item(1 - each.axis), 1.0f) << "across the axis the fill spans its area";
        // Both handle anchors meet in one point along the axis, so the handle's length there comes
        // from its own size of 20 and not from the value.
        EXPECT_FLOAT_EQ(handleMin.get_Item(each.axis), each.handleAt);
        EXPECT_FLOAT_EQ(handleMax.get_Item(each.axis), each.handleAt);
    }

    // A filled image shows the value by its fill amount and keeps its anchors full.
    slider->SetDirection(ui::SliderDirection::LeftToRight);
    fill->SetImageType(ui::ImageType::Filled);
    // The value is set after the type, so this update is the one that must go to the fill amount.
    // Written to the anchors as well, 0.6 would shrink the image twice.
    slider->SetNormalizedValue(0.6f);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.6f);
    EXPECT_EQ(fill->GetRectTransform()->get_anchorMax().x, 1.0f);
}

TEST_F(SliderTest, APressOnTheTrackJumpsThereAndOneOnTheHandleGrabsIt)
{
    // The value starts at 1, which puts the handle at the right end, so this press lands on the
    // bare track: 50 of 200 units is 0.25.
    Press(OnTrack(0.25f));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    EXPECT_EQ(events.size(), 1u);
    // Dragged on with no threshold: the value follows the pointer.
    MoveTo(OnTrack(0.5f));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    Release(OnTrack(0.5f));

    // The handle now covers 0.45 to 0.55 of the track: pressed 4 units right of its centre it stays put,
    // and a drag keeps that grip.
    events.clear();
    // 0.52 of the track is x 516, and the handle's centre is at 512.
    Press(OnTrack(0.52f));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_TRUE(events.empty());
    MoveTo(OnTrack(0.72f));
    // The pointer is 144 units along the track; less the grip of 4 that is 140 of 200, or 0.7. The
    // tolerance covers the rounding of the subtraction.
    EXPECT_NEAR(slider->GetValue(), 0.7f, 1e-5f);
    MoveTo(qe::Vector2(kLeft - 50.0f, Centre().y));
    EXPECT_EQ(slider->GetValue(), 0.0f) << "clamped at the start";
    Release(qe::Vector2(kLeft - 50.0f, Centre().y));

    // A non-interactable slider takes no value from the pointer.
    slider->SetInteractable(false);
    // The drag left the value at 0, so a press that got through would show as 0.9.
    Press(OnTrack(0.9f));
    Release(OnTrack(0.9f));
    EXPECT_EQ(slider->GetValue(), 0.0f);
}

TEST_F(SliderTest, MovesAlongTheAxisStepTheValueAndMovesAcrossItNavigate)
{
    // One neighbour lies across the axis and one along it. Without the one on the right, automatic
    // navigation would have nowhere to go along the axis and the check that selection stays would
    // prove nothing.
    Ref<ui::Selectable> above = MakeWidget<ui::Selectable>("Above", qe::Vector2(0.0f, 100.0f));
    Ref<ui::Selectable> right = MakeWidget<ui::Selectable>("Right", qe::Vector2(300.0f, 0.0f));
    slider->SetNormalizedValue(0.5f);
    // The move keys act on the selected object, so the slider has to be selected before the taps.
    // With limits 0 and 1 a tap steps by 0.1: 0.5 to 0.6, then twice back to 0.4.
    eventSystem->SetSelectedGameObject(slider->get_gameObject());
    Tap('d');
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.6f);
    Tap('a');
    Tap('a');
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.4f);
    EXPECT_TRUE(qe::Object::OperatorEqual(eventSystem->GetSelectedGameObject(), slider->get_gameObject()))
        << "automatic navigation never leaves along the slider's axis";

    // Reversed, the keys step the other way.
    slider->SetDirection(ui::SliderDirection::RightToLeft);
    Tap('d');
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.3f);

    // An explicit neighbour to the right takes the right key.
    ui::SelectableNavigation navigation;
    // The explicit neighbour wins over the step: the value stays at 0.3 and the selection moves.
    navigation.m_Mode = ui::NavigationMode::Explicit;
    navigation.m_SelectOnRight = right;
    slider->SetNavigation(navigation);
    Tap('d');
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.3f);
    EXPECT_TRUE(qe::Object::OperatorEqual(eventSystem->GetSelectedGameObject(), right->get_gameObject()));

    // The last tap moved the selection away, so it is brought back. The default record replaces
    // the explicit one, which names no neighbour above.
    eventSystem->SetSelectedGameObject(slider->get_gameObject());
    slider->SetNavigation(ui::SelectableNavigation::GetDefault());
    Tap('w');
    EXPECT_TRUE(qe::Object::OperatorEqual(eventSystem->GetSelectedGameObject(), above->get_gameObject())) << "across the axis: navigation";
}

TEST_F(SliderTest, TurningTheSliderWithItsLayoutSwapsAndMirrorsTheRects)
{
    Ref<qe::RectTransform> own = slider->GetComponent<qe::RectTransform>();
    // An off-centre pivot and the handle's offset of 3 make a swap and a mirror visible; a centred
    // pivot would look the same after either.
    own->set_pivot(qe::Vector2(0.2f, 0.5f));
    Ref<qe::RectTransform> handleRect = handle->GetRectTransform();
    handleRect->set_anchoredPosition(qe::Vector2(3.0f, 0.0f));

    // Horizontal to vertical, neither reversed, is a pure swap of x and y: size (200, 20) to (20,
    // 200), pivot (0.2, 0.5) to (0.5, 0.2), offset (3, 0) to y 3.
    slider->SetDirectionAndLayout(ui::SliderDirection::BottomToTop, true);
    EXPECT_EQ(own->get_sizeDelta().x, 20.0f);
    EXPECT_EQ(own->get_sizeDelta().y, 200.0f);
    EXPECT_FLOAT_EQ(own->get_pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(own->get_pivot().y, 0.2f);
    EXPECT_EQ(handleRect->get_anchoredPosition().y, 3.0f) << "the descendants turn in full";

    // The axis stays vertical and the direction reverses, so this is a pure mirror: the pivot
    // becomes 1 - 0.2 = 0.8 and the offset changes sign.
    slider->SetDirectionAndLayout(ui::SliderDirection::TopToBottom, true);
    EXPECT_FLOAT_EQ(own->get_pivot().y, 0.8f);
    EXPECT_EQ(handleRect->get_anchoredPosition().y, -3.0f);

    slider->SetDirectionAndLayout(ui::SliderDirection::LeftToRight, false);
    EXPECT_EQ(own->get_sizeDelta().x, 20.0f) << "without the layout only the direction changes";
    EXPECT_EQ(slider->GetDirection(), ui::SliderDirection::LeftToRight);
}
} // namespace uitest
