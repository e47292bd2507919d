// Several GUI owners in the headless player: the GUI depth each sets decides which one receives a touch
// first and which one is drawn on top, an owner without automatic layout goes before the layout owners,
// and a touch that no control takes clears the keyboard focus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ShellSettings.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace GUIScenes
{
// What each owner does on each of its GUI events; set by the test.
std::function<void(QuarnEngine::ScriptBehaviour&)>& OwnerADraw()
{
    static std::function<void(QuarnEngine::ScriptBehaviour&)> draw;
    return draw;
}
std::function<void(QuarnEngine::ScriptBehaviour&)>& OwnerBDraw()
{
    static std::function<void(QuarnEngine::ScriptBehaviour&)> draw;
    return draw;
}

class GUIOwnerA : public QuarnEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (OwnerADraw())
            OwnerADraw()(*this);
    }
};
class GUIOwnerB : public QuarnEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (OwnerBDraw())
            OwnerBDraw()(*this);
    }
};
} // namespace GUIScenes

SCRIPT_REGISTER_CLASS(GUIScenes::GUIOwnerA, "GUIScenes.dll", "GUIScenes", "GUIOwnerA")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&GUIScenes::GUIOwnerA::OnGUI>("OnGUI");
}
SCRIPT_REGISTER_CLASS(GUIScenes::GUIOwnerB, "GUIScenes.dll", "GUIScenes", "GUIOwnerB")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&GUIScenes::GUIOwnerB::OnGUI>("OnGUI");
}

namespace GUIOwnerOrderTests
{
using QuarnEngine::GUI;
using QuarnEngine::GUIEventKind;
using QuarnEngine::Rect;
using Texts = std::vector<std::string>;

class GUIOwnerOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUIScenes::OwnerADraw() = nullptr;
        GUIScenes::OwnerBDraw() = nullptr;
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/GUI.scene");
            EXPECT_NE(scene.AddScript(scene.AddGameObject("A"), "GUIScenes.dll", "GUIScenes", "GUIOwnerA"), nullptr) << scene.GetError();
            EXPECT_NE(scene.AddScript(scene.AddGameObject("B"), "GUIScenes.dll", "GUIScenes", "GUIOwnerB"), nullptr) << scene.GetError();
        })) << harness.GetError();
        harness.StepFrame();
    }
    void TearDown() override
    {
        GUIScenes::OwnerADraw() = nullptr;
        GUIScenes::OwnerBDraw() = nullptr;
        harness.Stop();
    }

    static float ScreenY(float guiY) { return static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - guiY; }
    void Tap(float x, float y)
    {
        harness.TouchDown(1, x, ScreenY(y));
        harness.StepFrame();
        harness.TouchUp(1, x, ScreenY(y));
        harness.StepFrames(2);
    }
    static GUIEventKind Type() { return QuarnEngine::Event::Current()->get_type(); }

    SceneHarness harness;
};

// Both owners put a button on the same spot. The one at the lower depth is drawn last (on top) and gets
// the touch first; its button takes it, so the other's never clicks. Swapping the depths swaps both.
TEST_F(GUIOwnerOrder, TheLowerDepthIsDrawnOnTopAndTakesTheTouchFirst)
{
    int depthA = 0, depthB = 1;
    Texts repaints, clicks, mouseDowns;
    const auto owner = [&](const char* name, const int& depth) {
        return [&, name](QuarnEngine::ScriptBehaviour&) {
            GUI::set_depth(depth);
            if (Type() == GUIEventKind::Repaint)
                repaints.push_back(name);
            if (Type() == GUIEventKind::MouseDown)
                mouseDowns.push_back(name);
            if (GUI::Button(Rect(20.0f, 20.0f, 100.0f, 30.0f), name))
                clicks.push_back(name);
        };
    };
    GUIScenes::OwnerADraw() = owner("A", depthA);
    GUIScenes::OwnerBDraw() = owner("B", depthB);
    struct Case
    {
        int depthA, depthB;
        Texts drawOrder;
        const char* clicked;
    };
    for (const Case& c : {Case{0, 1, {"B", "A"}, "A"}, Case{1, 0, {"A", "B"}, "B"}})
    {
        SCOPED_TRACE(c.clicked);
        depthA = c.depthA;
        depthB = c.depthB;
        harness.StepFrames(2);
        repaints.clear();
        harness.StepFrame();
        EXPECT_EQ(repaints, c.drawOrder) << "back to front";
        clicks.clear();
        mouseDowns.clear();
        Tap(70.0f, 35.0f);
        EXPECT_EQ(clicks, Texts{c.clicked});
        EXPECT_EQ(mouseDowns, Texts{c.clicked}) << "the used touch reaches no owner behind";
    }
}

// An owner whose GUI pass ends by leaving the GUI answers that it used nothing, even when one of its
// controls took the touch before it left: the touch goes on to the owner behind it, already used. An
// owner that ends its pass normally keeps the touch to itself.
TEST_F(GUIOwnerOrder, AnOwnerThatLeavesTheGUIPassesTheTouchOnToTheOwnerBehind)
{
    bool leave = false;
    Texts clicks;
    int usedSeenBehind = 0;
    GUIScenes::OwnerADraw() = [&](QuarnEngine::ScriptBehaviour&) {
        GUI::set_depth(0);
        if (GUI::Button(Rect(20.0f, 20.0f, 100.0f, 30.0f), "A"))
            clicks.push_back("A");
        if (leave && Type() == GUIEventKind::Used)
            QuarnEngine::GUIUtility::LeaveGUI();
    };
    GUIScenes::OwnerBDraw() = [&](QuarnEngine::ScriptBehaviour&) {
        GUI::set_depth(1);
        if (Type() == GUIEventKind::Used)
            ++usedSeenBehind;
        if (GUI::Button(Rect(20.0f, 20.0f, 100.0f, 30.0f), "B"))
            clicks.push_back("B");
    };
    for (const bool leaving : {false, true})
    {
        SCOPED_TRACE(leaving ? "leaving the GUI" : "ending the pass");
        leave = leaving;
        harness.StepFrames(2);
        clicks.clear();
        usedSeenBehind = 0;
        Tap(70.0f, 35.0f);
        EXPECT_EQ(clicks, Texts{"A"}) << "the used touch clicks nothing behind";
        if (leaving)
            EXPECT_GT(usedSeenBehind, 0) << "the owner behind gets the used touch";
        else
            EXPECT_EQ(usedSeenBehind, 0) << "the touch stops at the owner that used it";
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << "leaving the GUI is no error";
}

// An owner that does without automatic layout gets each event before the layout owners, whatever their
// depths; a touch no control takes clears the keyboard focus.
TEST_F(GUIOwnerOrder, AnOwnerWithoutLayoutGoesFirstAndATouchNoControlTakesClearsTheFocus)
{
    Texts order;
    GUIScenes::OwnerADraw() = [&](QuarnEngine::ScriptBehaviour&) {
        GUI::set_depth(5);
        if (Type() == GUIEventKind::MouseDown)
            order.push_back("A");
    };
    GUIScenes::OwnerBDraw() = [&](QuarnEngine::ScriptBehaviour& self) {
        self.set_useGUILayout(false);
        if (Type() == GUIEventKind::MouseDown)
            order.push_back("B");
    };
    harness.StepFrames(2);
    order.clear();
    Tap(300.0f, 300.0f);
    EXPECT_EQ(order, (Texts{"B", "A"}));

    bool takeFocus = true;
    int32_t focused = -1;
    GUIScenes::OwnerADraw() = [&](QuarnEngine::ScriptBehaviour&) {
        if (takeFocus)
            QuarnEngine::GUIUtility::set_keyboardControl(4711);
        takeFocus = false;
        focused = QuarnEngine::GUIUtility::get_keyboardControl();
    };
    harness.StepFrames(2);
    EXPECT_EQ(focused, 4711) << "the keyboard focus is kept from event to event";
    Tap(300.0f, 300.0f);
    EXPECT_EQ(focused, 0) << "a touch no control takes clears it";
}
} // namespace GUIOwnerOrderTests
