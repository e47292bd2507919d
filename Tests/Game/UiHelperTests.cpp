// The game's UI helpers on the headless player: the radial layout through the layout rebuild, Tab
// moving the selection down and wrapping, and the HUD canvas hidden while the game is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Game/PauseHiddenCanvas.h"
#include "Scripts/Game/RadialLayout.h"
#include "Scripts/Game/TabFocusMover.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/SelectableRecords.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
namespace
{
namespace qe = QuarnEngine;
using ObjectRef = scripting::Ref<qe::GameObject>;

class UiHelpers : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError(); }
    void TearDown() override { harness.Stop(); }
    static ObjectRef Make(const std::string& name, const ObjectRef& parent = nullptr, bool rect = true)
    {
        ObjectRef gameObject = qe::GameObject::New(name);
        if (rect)
            gameObject->AddComponent<qe::RectTransform>();
        if (parent)
            gameObject->get_transform()->SetParent(parent->get_transform());
        return gameObject;
    }
    static scripting::Ref<qe::RectTransform> RectOf(const ObjectRef& gameObject)
    {
        return scripting::Ref<qe::RectTransform>(dynamic_cast<qe::RectTransform*>(gameObject->get_transform().Get()));
    }

    SceneHarness harness;
};

TEST_F(UiHelpers, ARadialLayoutSpreadsRectChildrenFromTheStartAngle)
{
    struct Case
    {
        const char* what;
        float minAngle;
        float maxAngle;
        float startAngle;
        std::vector<bool> rectChildren;
        // x, y of each rect child in order.
        std::vector<std::pair<float, float>> expected;
    };
    const Case cases[] = {
        {"four children over three quarters", 0.0f, 270.0f, 0.0f, {true, true, true, true},
         {{100.0f, 0.0f}, {0.0f, 100.0f}, {-100.0f, 0.0f}, {0.0f, -100.0f}}},
        {"a full circle puts the last on the first", 0.0f, 360.0f, 0.0f, {true, true, true}, {{100.0f, 0.0f}, {-100.0f, 0.0f}, {100.0f, 0.0f}}},
        {"one child sits at the start angle", 0.0f, 270.0f, 90.0f, {true}, {{0.0f, 100.0f}}},
        // Three children make steps of 90; the plain one in the middle uses none up.
        {"a plain child uses no step", 0.0f, 180.0f, 0.0f, {true, false, true}, {{100.0f, 0.0f}, {0.0f, 100.0f}}},
    };
    for (const Case& c : cases)
    {
        ObjectRef root = Make(c.what);
        std::vector<ObjectRef> placed;
        ObjectRef plain;
        for (size_t i = 0; i < c.rectChildren.size(); ++i)
        {
            ObjectRef child = Make("child" + std::to_string(i), root, c.rectChildren[i]);
            child->get_transform()->set_localPosition(qe::Vector3(7.0f, 8.0f, 9.0f));
            (c.rectChildren[i] ? placed.push_back(child) : void(plain = child));
        }
        auto layout = root->AddComponent<Quarn::Game::RadialLayout>();
        layout->fDistance = 100.0f;
        layout->minAngle = c.minAngle;
        layout->maxAngle = c.maxAngle;
        layout->startAngle = c.startAngle;
        // The layout rebuild arranges the children.
        QuarnEngine::UI::LayoutRebuilder::MarkForRebuild(RectOf(root));
        QuarnEngine::UI::CanvasRebuildRegistry::PerformUpdate();
        ASSERT_EQ(placed.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < placed.size(); ++i)
        {
            const qe::Vector3 position = placed[i]->get_transform()->get_localPosition();
            EXPECT_NEAR(position.x, c.expected[i].first, 1e-3) << c.what << " child " << i;
            EXPECT_NEAR(position.y, c.expected[i].second, 1e-3) << c.what << " child " << i;
            EXPECT_EQ(RectOf(placed[i])->get_pivot(), qe::Vector2(0.5f, 0.5f)) << c.what;
            EXPECT_EQ(RectOf(placed[i])->get_anchorMin(), qe::Vector2(0.5f, 0.5f)) << c.what;
        }
        if (plain)
            EXPECT_EQ(plain->get_transform()->get_localPosition().x, 7.0f) << c.what;
    }
}

TEST_F(UiHelpers, TabMovesTheSelectionDownAndWrapsToTheFirstSelected)
{
    ObjectRef systemObject = Make("events", nullptr, false);
    auto eventSystem = systemObject->AddComponent<qe::UI::EventSystem>();
    qe::UI::EventSystem::SetActiveSystem(eventSystem);
    ObjectRef top = Make("top");
    ObjectRef bottom = Make("bottom");
    auto topButton = top->AddComponent<qe::UI::Button>();
    auto bottomButton = bottom->AddComponent<qe::UI::Button>();
    qe::UI::SelectableNavigation down;
    down.SetMode(qe::UI::NavigationMode::Explicit);
    down.m_SelectOnDown = bottomButton;
    topButton->SetNavigation(down);
    qe::UI::SelectableNavigation none;
    none.SetMode(qe::UI::NavigationMode::Explicit);
    bottomButton->SetNavigation(none);
    eventSystem->SetFirstSelectedGameObject(top);
    systemObject->AddComponent<Quarn::Game::TabFocusMover>();
    harness.StepFrame();
    eventSystem->SetSelectedGameObject(top);

    harness.StepFrame();
    EXPECT_EQ(eventSystem->GetSelectedGameObject().Get(), top.Get()) << "no Tab, no move";
    harness.PressKey(9);
    harness.StepFrame();
    EXPECT_EQ(eventSystem->GetSelectedGameObject().Get(), bottom.Get());
    harness.ReleaseKey(9);
    harness.StepFrame();
    harness.PressKey(9);
    harness.StepFrame();
    EXPECT_EQ(eventSystem->GetSelectedGameObject().Get(), top.Get()) << "below the lowest widget: the first selected";

    // Nothing selected wraps the same way rather than failing.
    harness.ReleaseKey(9);
    eventSystem->SetSelectedGameObject(nullptr);
    harness.StepFrame();
    harness.PressKey(9);
    harness.StepFrame();
    EXPECT_EQ(eventSystem->GetSelectedGameObject().Get(), top.Get());
}

TEST_F(UiHelpers, APausedGameHidesTheCanvasAndShowsItWhenTimeRuns)
{
    ObjectRef hud = Make("hud");
    auto canvas = hud->AddComponent<qe::Canvas>();
    auto hider = hud->AddComponent<Quarn::Game::PauseHiddenCanvas>();
    harness.StepFrame();
    EXPECT_TRUE(canvas->get_enabled());

    harness.SetTimeScale(0.0f);
    harness.StepFrame();
    EXPECT_FALSE(canvas->get_enabled()) << "hidden in the paused frame";
    EXPECT_TRUE(hider->hiddenByPause);
    harness.SetTimeScale(0.0001f);
    harness.StepFrame();
    EXPECT_TRUE(canvas->get_enabled()) << "a tiny time scale still runs";

    // A canvas other code switched off before the pause is shown after it.
    canvas->set_enabled(false);
    harness.SetTimeScale(0.0f);
    harness.StepFrame();
    EXPECT_TRUE(hider->hiddenByPause);
    EXPECT_FALSE(canvas->get_enabled());
    harness.SetTimeScale(0.5f);
    harness.StepFrame();
    EXPECT_TRUE(canvas->get_enabled());
    EXPECT_FALSE(hider->hiddenByPause);

    // Switched off while time runs, it stays off.
    canvas->set_enabled(false);
    harness.StepFrame();
    EXPECT_FALSE(canvas->get_enabled());
}
} // namespace
} // namespace gametest
