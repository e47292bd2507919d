// Level screens: moving the focus between icons with keys (the held-key repeat, the first press
// before anything has focus, activation) and the direction navigation's choice among icons.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLayoutSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLayoutInputControl.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
namespace Texts = PelLevelFlowTexts;
constexpr int32_t kRightArrow = 275;
constexpr int32_t kReturn = 13;

class PelkariInputControl : public PelkariIconTest
{
protected:
    void StartControl(int levels)
    {
        harness.SetFrameTime(0.1);
        StartLayout(levels, nullptr);
        layout->twoStepActivation = PelIconTwoStepActivation::Always;
        control = QuarnEngine::GameObject::New("Keys")->AddComponent<PelLayoutInputControl>();
    }
    std::string Focused() const
    {
        const Ref<PelLevelIcon> icon = layout->get_activeIcon();
        return icon ? icon->get_level()->name : std::string("(none)");
    }
    void TearDown() override
    {
        control = nullptr;
        PelkariIconTest::TearDown();
    }

    Ref<PelLayoutInputControl> control;
};

TEST_F(PelkariInputControl, AHeldArrowMovesOnceThenEveryHalfSecondAndReturnStartsTheFocusedLevel)
{
    StartControl(8);
    harness.StepFrame();
    EXPECT_EQ(Focused(), "L1") << "nothing completed: the first icon";
    harness.SetKey(kRightArrow, true);
    harness.StepFrame();
    EXPECT_EQ(Focused(), "L2");
    harness.StepFrames(4);
    EXPECT_EQ(Focused(), "L2") << "held: not again before half a second";
    harness.StepFrame();
    EXPECT_EQ(Focused(), "L3");
    harness.StepFrames(5);
    EXPECT_EQ(Focused(), "L4");
    harness.SetKey(kRightArrow, false);
    harness.StepFrame();

    // Without the repeat a held key moves once per press.
    control->repeatWhileHeld = false;
    harness.SetKey(kRightArrow, true);
    harness.StepFrames(12);
    EXPECT_EQ(Focused(), "L5");
    harness.SetKey(kRightArrow, false);
    harness.StepFrame();

    // Return on the focused icon is its second activation step: its level loads after the delay.
    PelLevelProfile::SetLocked("L5", false);
    harness.SetKey(kReturn, true);
    harness.StepFrame();
    harness.SetKey(kReturn, false);
    harness.StepFrames(20);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L5");
}

TEST_F(PelkariInputControl, APressBeforeAnyFocusFocusesTheFirstIconAndALayoutOfOneStepSwitchesTheControlOff)
{
    StartControl(4);
    control->focusMode = static_cast<PelFocusMode>(9);
    harness.Log().ExpectError(Texts::kInputBadFocusMode);
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kInputBadFocusMode) + "9"), 1u);
    EXPECT_EQ(Focused(), "L1") << "the fallback is the first icon";
    Icon(0)->SetFocus(false);
    layout->Defocus();
    harness.SetKey(kRightArrow, true);
    harness.StepFrame();
    EXPECT_EQ(Focused(), "L1") << "the first press focuses, it does not move";
    EXPECT_TRUE(harness.Log().CheckErrors());

    const Ref<PelLayoutInputControl> second = QuarnEngine::GameObject::New("More Keys")->AddComponent<PelLayoutInputControl>();
    layout->twoStepActivation = PelIconTwoStepActivation::Never;
    harness.Log().ExpectError(Texts::kInputNeverTwoStep);
    harness.StepFrame();
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariInputControl, TheDirectionNavigationPrefersNearAndStraightAndNeverGoesFiftyDegreesOff)
{
    StartControl(4);
    harness.StepFrame();
    // The icons moved by hand around the first, in panel units: straight right at 200, 22.5 degrees
    // up at 150, and 50 degrees up at 100.
    const float r = 3.14159265f / 180.0f;
    Icon(0)->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Icon(1)->get_transform()->set_localPosition(Vector3(200, 0, 0));
    Icon(2)->get_transform()->set_localPosition(Vector3(150 * std::cos(22.5f * r), 150 * std::sin(22.5f * r), 0));
    Icon(3)->get_transform()->set_localPosition(Vector3(100 * std::cos(50 * r), 100 * std::sin(50 * r), 0));
    EXPECT_EQ(PelDirectionNavigation::FindInDirection(Icon(0), Vector2(1, 0), 45.0f).Get(), Icon(1).Get()) << "score 2.0 against 3.0";
    // Alone in the cone, the 22.5-degree icon is the answer; the 50-degree one never is.
    Icon(1)->get_transform()->set_localPosition(Vector3(-200, 0, 0));
    EXPECT_EQ(PelDirectionNavigation::FindInDirection(Icon(0), Vector2(1, 0), 45.0f).Get(), Icon(2).Get());
    Icon(2)->get_transform()->set_localPosition(Vector3(0, -300, 0));
    EXPECT_EQ(PelDirectionNavigation::FindInDirection(Icon(0), Vector2(1, 0), 45.0f).Get(), nullptr);
    EXPECT_EQ(PelDirectionNavigation::FindInDirection(Icon(0), Vector2(0, 1), 45.0f).Get(), Icon(3).Get()) << "40 degrees off up";
}

TEST_F(PelkariInputControl, WithoutALayoutTheControlWaitsForOneAndSaysSoOnce)
{
    harness.SetFrameTime(0.1);
    StartScene();
    QuarnEngine::GameObject::New("Keys")->AddComponent<PelLayoutInputControl>();
    harness.StepFrames(5);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kInputNoLayout), 1u);
    harness.Log().Clear();
}
} // namespace
} // namespace pelkaritest
