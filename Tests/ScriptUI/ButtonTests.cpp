// The button on the headless player: clicks through the event system, and the submit key with its
// pressed feedback in real time.
#include "WidgetTestSupport.h"

#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/TouchInputModule.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

namespace
{
constexpr int32_t kReturnKey = 13;

qe::Color Grey(uint8_t grey)
{
    return qe::Color32::ToColor(qe::Color32(grey, grey, grey, 255));
}
} // namespace

class ButtonTest : public WidgetSceneTest
{
protected:
    void SetUp() override
    {
        WidgetSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        button = MakeWidget<ui::Button>("Button");
        button->GetOnClick()->Subscribe(qe::EventCallback<>::FromFunction([this] { clicks.push_back("first"); }));
        button->GetOnClick()->Subscribe(qe::EventCallback<>::FromFunction([this] { clicks.push_back("second"); }));
        harness.StepFrames(2);
    }
    qe::Color ShownTint() { return Shown(button->GetImage()); }

    Ref<ui::Button> button;
    std::vector<std::string> clicks;
};

TEST_F(ButtonTest, ALeftClickRaisesTheClickEventOnceForEveryListener)
{
    Press(Centre());
    EXPECT_TRUE(clicks.empty()) << "the click comes with the release";
    Release(Centre());
    EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}));

    clicks.clear();
    Ref<ui::PointerEventInfo> right(new ui::PointerEventInfo(eventSystem));
    right->SetButton(ui::PointerButton::Right);
    button->OnPointerClick(right);
    EXPECT_TRUE(clicks.empty()) << "other buttons do not click";

    button->SetInteractable(false);
    Press(Centre());
    Release(Centre());
    EXPECT_TRUE(clicks.empty()) << "a non-interactable button does not click";

    // A script that took the click event away: the press fails with the null reference.
    button->SetInteractable(true);
    button->SetOnClick(nullptr);
    EXPECT_THROW(button->Press(), System::NullReferenceException);
}

TEST_F(ButtonTest, ATapOfAFingerClicksItThroughTheTouchModule)
{
    module->set_enabled(false);
    Ref<ui::TouchInputModule> touches = Add<ui::TouchInputModule>(eventSystem->get_gameObject());
    harness.TouchDown(2, Centre().x, Centre().y);
    harness.StepFrame(); // the touch makes the module current
    harness.StepFrame();
    ASSERT_TRUE(qe::Object::OperatorEqual(eventSystem->GetCurrentInputModule(), touches));
    EXPECT_EQ(button->GetCurrentState(), ui::SelectionState::Pressed);
    harness.TouchUp(2, Centre().x, Centre().y);
    harness.StepFrame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(button->GetCurrentState(), ui::SelectionState::Highlighted) << "the finger left, the selection stays";
}

TEST_F(ButtonTest, SubmitClicksShowsPressedAndReturnsToItsStateAfterTheFadeTimeInRealTime)
{
    eventSystem->SetSelectedGameObject(button->get_gameObject());
    harness.StepFrames(6);
    ASSERT_TRUE(ColorNear(ShownTint(), Grey(245)));
    harness.SetTimeScale(0.0f);

    Tap(kReturnKey);
    EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}));
    EXPECT_LT(ShownTint().r, Grey(245).r - 0.05f) << "on the way to the pressed tint";
    EXPECT_EQ(button->GetCurrentState(), ui::SelectionState::Highlighted) << "the feedback changes only what is shown";
    // 0.1 s of feedback, then the highlight's own 0.1 s fade back.
    harness.StepFrames(12);
    EXPECT_TRUE(ColorNear(ShownTint(), Grey(245)));
}

TEST_F(ButtonTest, AFadeTimeOfZeroEndsTheFeedbackInItsFirstStep)
{
    ui::ColorBlock colors = button->GetColors();
    colors.m_FadeDuration = 0.0f;
    button->SetColors(colors);
    eventSystem->SetSelectedGameObject(button->get_gameObject());
    ASSERT_TRUE(ColorNear(ShownTint(), Grey(245)));

    harness.SetKey(kReturnKey, true);
    harness.StepFrame();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(ColorNear(ShownTint(), Grey(245))) << "pressed and back within the submit itself";
    harness.SetKey(kReturnKey, false);
    harness.StepFrame();
}

TEST_F(ButtonTest, AListenerThatSwitchesTheButtonOffStopsTheSubmitAfterThePress)
{
    button->GetOnClick()->Subscribe(qe::EventCallback<>::FromFunction([this] { button->SetInteractable(false); }));
    eventSystem->SetSelectedGameObject(button->get_gameObject());
    harness.StepFrames(6);

    Tap(kReturnKey);
    EXPECT_EQ(clicks.size(), 2u);
    harness.StepFrames(12);
    // The disabled tint stays: a feedback would have ended by showing the highlight instead.
    EXPECT_TRUE(ColorNear(ShownTint(), qe::Color32::ToColor(qe::Color32(200, 200, 200, 128))));

    // And a submit on the switched-off button clicks nothing.
    clicks.clear();
    Tap(kReturnKey);
    EXPECT_TRUE(clicks.empty());
}
} // namespace uitest
