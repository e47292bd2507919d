// Level screens: moving the focus between icons with keys (the held-key repeat, several arrows held
// together, the first press before anything has focus, activation, no layout) and the direction
// navigation's choice among icons.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLayoutSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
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
constexpr int32_t kLeftArrow = 276;
constexpr int32_t kRightArrow = 275;
constexpr int32_t kUpArrow = 273;
constexpr int32_t kDownArrow = 274;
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
    // The icons of nine levels by hand in rows of three, 200 units apart: L1 L2 L3 / L4 L5 L6 / L7 L8 L9.
    void StartNineInRowsOfThree()
    {
        StartControl(9);
        harness.StepFrame();
        for (int i = 0; i < 9; ++i)
            Icon(i)->get_transform()->set_localPosition(Vector3(200.0f * static_cast<float>(i % 3), -200.0f * static_cast<float>(i / 3), 0));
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

// Arrows held together: the directions are tested left, right, up, down, and the first one held moves
// the focus (even where it finds nothing that way); Return held with an arrow is not looked at.
TEST_F(PelkariInputControl, OfArrowsHeldTogetherTheFirstOfLeftRightUpDownMovesAndReturnWaits)
{
    StartNineInRowsOfThree();
    PelLevelProfile::SetLocked("L8", false);
    const struct
    {
        const char* what;
        int from;
        std::vector<int32_t> keys;
        const char* focused;
    } cases[] = {
        {"down and right", 4, {kDownArrow, kRightArrow}, "L6"},
        {"up and down", 4, {kUpArrow, kDownArrow}, "L2"},
        {"right and left", 4, {kRightArrow, kLeftArrow}, "L4"},
        {"down and up", 4, {kDownArrow, kUpArrow}, "L2"},
        {"up and left at the left edge", 3, {kUpArrow, kLeftArrow}, "L4"},
        {"down, with Return", 4, {kDownArrow, kReturn}, "L8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // (Focusing the focused icon would start its level.)
        if (!Icon(c.from)->get_hasFocus())
            PelLayoutInputControl::FocusIcon(Icon(c.from));
        harness.StepFrame();
        ASSERT_EQ(layout->get_activeIcon().Get(), Icon(c.from).Get());
        for (int32_t key : c.keys)
            harness.SetKey(key, true);
        harness.StepFrames(3);
        EXPECT_EQ(Focused(), c.focused);
        for (int32_t key : c.keys)
            harness.SetKey(key, false);
        harness.StepFrame();
    }
    harness.StepFrames(20);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "L1") << "Return held with an arrow started nothing";
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(PelkariInputControl, APressBeforeAnyFocusFocusesTheFirstIconABadInputModeReadsNothingAndALayoutOfOneStepSwitchesTheControlOff)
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

    // An input mode outside its values reads no key, and says so at every reading, frame after frame.
    control->inputMode = static_cast<PelInputMode>(7);
    harness.Log().ExpectError(Texts::kInputBadMode);
    harness.StepFrame();
    const size_t once = harness.Log().CountContaining(std::string(Texts::kInputBadMode) + "7");
    EXPECT_GE(once, 4u) << "each direction's reading";
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kInputBadMode) + "7"), 3 * once);
    EXPECT_EQ(Focused(), "L1") << "the held arrow is not read";
    EXPECT_TRUE(harness.Log().CheckErrors());
    harness.SetKey(kRightArrow, false);
    control->inputMode = PelInputMode::Keys;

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

// Without a layout the lookup says so and the control's first update fails as a missing object; its
// later updates look for the layout only when a key asks for it.
TEST_F(PelkariInputControl, WithoutALayoutTheFirstUpdateFailsAsAMissingObject)
{
    harness.SetFrameTime(0.1);
    StartScene();
    QuarnEngine::GameObject::New("Keys")->AddComponent<PelLayoutInputControl>();
    harness.Log().ExpectError(Texts::kNoLayout);
    harness.Log().ExpectError("System.NullReferenceException");
    harness.StepFrames(5);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kNoLayout), 1u);
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 1u);
    harness.SetKey(kRightArrow, true);
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 3u);
    harness.SetKey(kRightArrow, false);
    EXPECT_TRUE(harness.Log().CheckErrors());
    harness.Log().Clear();
}
} // namespace
} // namespace pelkaritest
