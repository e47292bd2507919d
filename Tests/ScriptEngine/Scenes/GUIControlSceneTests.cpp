// The immediate-mode GUI in the headless player: a panel script's OnGUI runs with the events the
// player queues from the harness's touches, with the default skin of the built-in resources. Buttons,
// toggles, sliders, a text field fed by a stand-in on-screen keyboard, a scroll view and the automatic
// layout are checked by what they return.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUITextEditor.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/StandInKeyboard.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace GUIScenes
{
// What the panel draws on each of its GUI events; set by the test.
std::function<void()>& PanelDraw()
{
    static std::function<void()> draw;
    return draw;
}

class GUIPanel : public QuarnEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (PanelDraw())
            PanelDraw()();
    }
};
} // namespace GUIScenes

SCRIPT_REGISTER_CLASS(GUIScenes::GUIPanel, "GUIScenes.dll", "GUIScenes", "GUIPanel")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&GUIScenes::GUIPanel::OnGUI>("OnGUI");
}

namespace GUISceneTests
{
using QuarnEngine::GUI;
using QuarnEngine::Rect;
using Texts = std::vector<std::string>;

StandInKeyboard* g_Keyboard = nullptr;

// A frozen GUI clock: a held scrollbar never repeats its paging, however slowly the frames run.
QuarnEngine::GUI::DateTime FrozenGUIClock() { return QuarnEngine::GUI::DateTime(std::chrono::seconds(1000)); }

// A GUI clock the test moves by hand, in milliseconds.
int64_t g_GUIClockMilliseconds = 0;
QuarnEngine::GUI::DateTime SteppedGUIClock()
{
    return QuarnEngine::GUI::DateTime(std::chrono::seconds(1000)) + std::chrono::milliseconds(g_GUIClockMilliseconds);
}

class GUIControlScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUIScenes::PanelDraw() = nullptr;
        ASSERT_TRUE(StartPanel()) << harness.GetError();
        m_PreviousKeyboard = GetOnScreenKeyboardProvider();
        g_Keyboard = &keyboard;
        SetOnScreenKeyboardProvider([](bool) -> OnScreenKeyboard* { return g_Keyboard; });
        GUI::SetClock(&FrozenGUIClock);
        harness.StepFrame();
    }
    void TearDown() override
    {
        GUIScenes::PanelDraw() = nullptr;
        // The script side's GUI keeps, for the process, the field last touched and its state object's
        // link to the keyboard: a field of the next run under the same control ID would read its text
        // from that link. The link ends with the run, as a new process has none.
        if (GUI::s_TouchTextFieldID != -1)
        {
            QuarnEngine::GUIUtility::FetchStateObject<QuarnEngine::GUITextEditor>(GUI::s_TouchTextFieldID)->touchKeyboard = nullptr;
            GUI::s_TouchTextFieldID = -1;
        }
        harness.Stop();
        GUI::SetClock(nullptr);
        SetOnScreenKeyboardProvider(m_PreviousKeyboard);
        g_Keyboard = nullptr;
    }

    bool StartPanel()
    {
        return harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/GUI.scene");
            EXPECT_NE(scene.AddScript(scene.AddGameObject("Panel"), "GUIScenes.dll", "GUIScenes", "GUIPanel"), nullptr) << scene.GetError();
        });
    }

    // Touches at GUI pixels (origin top left), turned into the harness's screen pixels (origin bottom left).
    static float ScreenY(float guiY) { return static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - guiY; }
    void Down(float x, float y)
    {
        harness.TouchDown(1, x, ScreenY(y));
        harness.StepFrame();
    }
    void Move(float x, float y)
    {
        harness.TouchMove(1, x, ScreenY(y));
        harness.StepFrame();
    }
    void Up(float x, float y)
    {
        harness.TouchUp(1, x, ScreenY(y));
        harness.StepFrames(2);
    }
    void Tap(float x, float y)
    {
        Down(x, y);
        Up(x, y);
    }
    static bool IsRepaint()
    {
        return QuarnEngine::Event::Current()->get_type() == QuarnEngine::GUIEventKind::Repaint;
    }

    SceneHarness harness;
    StandInKeyboard keyboard;

private:
    OnScreenKeyboardProvider m_PreviousKeyboard = nullptr;
};

// A button clicks when a touch lands and lifts on it; a toggle beside it flips once per such tap.
TEST_F(GUIControlScene, AButtonClicksAndAToggleFlipsOnlyForATouchThatLandsAndLiftsOnThem)
{
    int clicks = 0;
    bool on = false;
    GUIScenes::PanelDraw() = [&] {
        clicks += GUI::Button(Rect(20.0f, 20.0f, 100.0f, 30.0f), "Press") ? 1 : 0;
        on = GUI::Toggle(Rect(20.0f, 70.0f, 100.0f, 20.0f), on, "Sound");
    };
    struct Case
    {
        const char* what;
        float downX, downY, upX, upY;
        int clicks;
        bool on;
    };
    const Case cases[] = {
        {"a tap on the button", 70, 35, 70, 35, 1, false},
        {"a slide off the button", 70, 35, 300, 35, 0, false},
        {"a slide onto the button", 300, 35, 70, 35, 0, false},
        {"just below the button", 70, 50, 70, 50, 0, false},
        {"a tap on the toggle", 30, 80, 30, 80, 0, true},
        {"a tap on the toggle's label", 110, 80, 110, 80, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        clicks = 0;
        Down(c.downX, c.downY);
        if (c.upX != c.downX)
            Move(c.upX, c.upY);
        Up(c.upX, c.upY);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(on, c.on);
    }
}

// The default skin's slider: its thumb is 10 pixels wide and its trough padding -1 on each side, so a
// 200-pixel slider over 0 to 100 moves its thumb by 1.92 pixels per unit.
TEST_F(GUIControlScene, ASliderFollowsTheDraggedThumbClampsAtItsEndsAndJumpsToATouchOnItsTrough)
{
    float value = 0.0f;
    GUIScenes::PanelDraw() = [&] {
        const scripting::Ref<QuarnEngine::GUISkin> skin = GUI::get_skin();
        value = GUI::HorizontalSlider(Rect(20.0f, 100.0f, 200.0f, 20.0f), value, 0.0f, 100.0f, skin->get_horizontalSlider(),
                                      skin->get_horizontalSliderThumb());
    };
    harness.StepFrame();
    // The thumb sits over x 19 to 29.
    Down(24.0f, 110.0f);
    EXPECT_EQ(value, 0.0f);
    Move(24.0f + 96.0f, 112.0f);
    EXPECT_NEAR(value, 50.0f, 1e-3f);
    Move(400.0f, 110.0f);
    EXPECT_EQ(value, 100.0f) << "dragged past the end";
    Move(0.0f, 110.0f);
    EXPECT_EQ(value, 0.0f) << "dragged past the start";
    Move(24.0f + 48.0f, 300.0f);
    EXPECT_NEAR(value, 25.0f, 1e-3f) << "the drag goes on off the slider";
    Up(24.0f + 48.0f, 300.0f);
    EXPECT_NEAR(value, 25.0f, 1e-3f);

    // A touch on the trough away from the thumb puts the thumb's middle under it.
    Tap(20.0f + 5.0f + 1.92f * 80.0f - 1.0f, 110.0f);
    EXPECT_NEAR(value, 80.0f - 1.0f / 1.92f, 1e-3f);
    // Outside the slider nothing moves.
    Down(24.0f, 140.0f);
    Move(200.0f, 110.0f);
    Up(200.0f, 110.0f);
    EXPECT_NEAR(value, 80.0f - 1.0f / 1.92f, 1e-3f);
}

// Touching the field opens the keyboard with the field's text; each repaint takes the keyboard's text,
// and the done key marks the GUI changed once and ends the link.
TEST_F(GUIControlScene, ATextFieldOpensTheKeyboardTakesItsTextOnRepaintAndReportsTheDoneKeyOnce)
{
    std::string text = "abc";
    int changedFrames = 0;
    GUIScenes::PanelDraw() = [&] {
        GUI::set_changed(false);
        text = GUI::TextField(Rect(20.0f, 150.0f, 200.0f, 24.0f), text);
        changedFrames += GUI::get_changed() && IsRepaint() ? 1 : 0;
    };
    harness.StepFrame();
    EXPECT_EQ(keyboard.opened, 0);
    Tap(300.0f, 160.0f);
    EXPECT_EQ(keyboard.opened, 0) << "a touch beside the field";
    Tap(100.0f, 160.0f);
    ASSERT_EQ(keyboard.opened, 1);
    EXPECT_EQ(keyboard.openedWith, "abc");

    keyboard.text = "abc def";
    harness.StepFrame();
    EXPECT_EQ(text, "abc def");
    EXPECT_EQ(changedFrames, 0) << "typing is not a change until the keyboard is done";
    keyboard.isDone = true;
    harness.StepFrames(2);
    EXPECT_EQ(changedFrames, 1);
    keyboard.text = "after";
    harness.StepFrame();
    EXPECT_EQ(text, "abc def") << "the keyboard no longer feeds the field";

    // Touched again, the field opens the keyboard anew with its current text.
    Tap(100.0f, 160.0f);
    EXPECT_EQ(keyboard.opened, 2);
    EXPECT_EQ(keyboard.openedWith, "abc def");
}

// A 100 x 100 view over content 400 high: the vertical scrollbar takes the right 16 pixels (its width
// and margin); a touch on its trough below the thumb pages down by nine tenths of the view. A button
// 150 pixels down the content is only reached once it has scrolled into view.
TEST_F(GUIControlScene, AScrollViewPagesDownFromItsTroughAndItsContentAnswersTouchesWhereItIsShown)
{
    QuarnEngine::Vector2 scroll(0.0f, 0.0f);
    int deepClicks = 0;
    GUIScenes::PanelDraw() = [&] {
        const scripting::Ref<QuarnEngine::GUISkin> skin = GUI::get_skin();
        scroll = GUI::BeginScrollView(Rect(250.0f, 20.0f, 100.0f, 100.0f), scroll, Rect(0.0f, 0.0f, 80.0f, 400.0f), false, false,
                                      skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), skin->get_scrollView());
        deepClicks += GUI::Button(Rect(0.0f, 150.0f, 80.0f, 30.0f), "Deep") ? 1 : 0;
        GUI::EndScrollView(true);
    };
    harness.StepFrame();
    Tap(290.0f, 95.0f);
    EXPECT_EQ(deepClicks, 0) << "the content there is empty";
    EXPECT_EQ(scroll.y, 0.0f);

    Tap(342.0f, 100.0f);
    EXPECT_NEAR(scroll.y, 90.0f, 1e-3f);
    EXPECT_EQ(scroll.x, 0.0f) << "the content is narrower than the view: no horizontal bar";
    Tap(290.0f, 95.0f);
    EXPECT_EQ(deepClicks, 1) << "content y 165 is shown at y 95";
    Tap(290.0f, 130.0f);
    EXPECT_EQ(deepClicks, 1) << "below the view the button is clipped away";
}

// Rectangles the automatic layout hands out inside an area: the layout event asks (0, 0, 1, 1) of every
// request; then a column stacks its items one margin apart (neighbouring margins collapse to the larger),
// a row puts them side by side, and a flexible space pushes what follows to the far edge. The outer
// margins of a group's first and last items become the group's own, which an area does not keep: the
// items reach the area's edges.
TEST_F(GUIControlScene, TheLayoutStacksColumnsAndRowsAndAFlexibleSpaceTakesTheSpareRoom)
{
    std::vector<Rect> layoutRects;
    std::vector<Rect> rects;
    int clicks = 0;
    GUIScenes::PanelDraw() = [&] {
        const scripting::Ref<QuarnEngine::GUIStyle> button = GUI::get_skin()->get_button();
        const bool layout = QuarnEngine::Event::Current()->get_type() == QuarnEngine::GUIEventKind::Layout;
        std::vector<Rect>& into = layout ? layoutRects : rects;
        into.clear();
        QuarnEngine::GUILayout::BeginArea(Rect(10.0f, 200.0f, 300.0f, 200.0f));
        into.push_back(QuarnEngine::GUILayoutUtility::GetRect(50.0f, 20.0f, button, nullptr));
        into.push_back(QuarnEngine::GUILayoutUtility::GetRect(80.0f, 30.0f, button, nullptr));
        QuarnEngine::GUILayout::BeginHorizontal(nullptr);
        into.push_back(QuarnEngine::GUILayoutUtility::GetRect(40.0f, 20.0f, button, nullptr));
        into.push_back(QuarnEngine::GUILayoutUtility::GetRect(40.0f, 20.0f, button, nullptr));
        QuarnEngine::GUILayout::FlexibleSpace();
        clicks += QuarnEngine::GUILayout::Button("Last", nullptr) ? 1 : 0;
        QuarnEngine::GUILayout::EndHorizontal();
        QuarnEngine::GUILayout::EndArea();
    };
    harness.StepFrame();
    ASSERT_EQ(layoutRects.size(), 4u);
    for (const Rect& rect : layoutRects)
        EXPECT_EQ(rect, Rect(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(rects.size(), 4u);
    // The column's items stretch over the area's width.
    EXPECT_EQ(rects[0], Rect(0.0f, 0.0f, 300.0f, 20.0f));
    EXPECT_EQ(rects[1], Rect(0.0f, 24.0f, 300.0f, 30.0f));
    // The row follows one margin below; its fixed-size items sit one margin apart.
    EXPECT_EQ(rects[2], Rect(0.0f, 58.0f, 40.0f, 20.0f));
    EXPECT_EQ(rects[3], Rect(44.0f, 58.0f, 40.0f, 20.0f));
    // The button after the flexible space ends at the area's right edge: a tap there (in screen
    // coordinates, the area starts at (10, 200)) clicks it, one in the spare room does not.
    Tap(10.0f + 300.0f - 3.0f, 200.0f + 58.0f + 5.0f);
    EXPECT_EQ(clicks, 1);
    Tap(10.0f + 150.0f, 200.0f + 58.0f + 5.0f);
    EXPECT_EQ(clicks, 1);
}

// A grid of five cells in two columns has three rows; a touch selects the cell it lifts on, one in the
// gap between cells the nearest cell, one outside the grid nothing. A toolbar is a one-row grid.
TEST_F(GUIControlScene, AButtonGridSelectsTheCellATouchLiftsOnAndTheNearestOneFromAGap)
{
    int32_t selected = 0;
    int32_t tool = 1;
    scripting::Ref<scripting::Array<std::string>> texts = scripting::Array<std::string>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        (*texts)[i] = "Cell " + std::to_string(i);
    const scripting::Ref<QuarnEngine::GUIContent::Array> cells = QuarnEngine::GUIContent::FromTexts(texts);
    GUIScenes::PanelDraw() = [&] {
        const scripting::Ref<QuarnEngine::GUIStyle> button = GUI::get_skin()->get_button();
        // 200 x 90 over three rows with the button style's margin of 4 between cells: cells 98 x 27.33.
        selected = GUI::ButtonGrid(Rect(20.0f, 300.0f, 200.0f, 90.0f), selected, cells, 2, button);
        tool = GUI::Toolbar(Rect(20.0f, 420.0f, 300.0f, 24.0f), tool, QuarnEngine::GUIContent::FromTexts(texts), button);
    };
    struct Case
    {
        float x, y;
        int32_t selected;
    };
    const Case cases[] = {
        {170, 310, 1}, {60, 380, 4}, {60, 345, 2}, {170, 345, 3},
        {119, 310, 0}, // the gap between the first row's cells, nearer the left one
        {400, 345, -1}, // outside the grid: nothing changes
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        selected = -1;
        Tap(c.x, c.y);
        EXPECT_EQ(selected, c.selected);
    }
    Tap(20.0f + 300.0f - 5.0f, 430.0f);
    EXPECT_EQ(tool, 4);
    Tap(25.0f, 430.0f);
    EXPECT_EQ(tool, 0);
}

// The default skin from the built-in resources: styles by name whatever the case, a missing one warns
// and draws with the error style; the skin's button looks as the skin file says.
TEST_F(GUIControlScene, TheDefaultSkinFindsStylesWithoutRegardToCaseAndWarnsOfAMissingOne)
{
    scripting::Ref<QuarnEngine::GUISkin> skin;
    scripting::Ref<QuarnEngine::GUIStyle> found, upper, missing;
    GUIScenes::PanelDraw() = [&] {
        skin = GUI::get_skin();
        found = skin->FindStyle("button");
        upper = skin->FindStyle("HorizontalSLIDERThumb");
        if (IsRepaint())
            missing = skin->GetStyle("no such style");
    };
    harness.StepFrame();
    ASSERT_TRUE(skin);
    EXPECT_EQ(found.Get(), skin->get_button().Get());
    EXPECT_EQ(upper.Get(), skin->get_horizontalSliderThumb().Get());
    EXPECT_EQ(missing.Get(), QuarnEngine::GUISkin::get_errorStyle().Get());
    EXPECT_TRUE(harness.Log().ExpectOnce("Unable to find style 'no such style' in skin 'GameSkin' (event type 7)"));
    EXPECT_EQ(found->get_name(), "button");
    EXPECT_EQ(found->get_margin()->get_left(), 4);
    EXPECT_EQ(found->get_margin().Get(), found->get_margin().Get()) << "one offset object for the style's margin";
    EXPECT_FALSE(found->get_wordWrap());
    EXPECT_TRUE(skin->get_label()->get_wordWrap());
}

// Leaving the GUI from inside OnGUI skips the rest of that pass and logs nothing; an OnGUI that throws
// anything else has its exception logged against the panel, and either way the next passes run whole.
TEST_F(GUIControlScene, LeavingTheGUIEndsThePassQuietlyAndAThrowingPassIsLoggedWithoutBreakingTheNext)
{
    enum class Ending
    {
        Leave,
        Throw,
        Normal
    };
    Ending ending = Ending::Leave;
    int before = 0, after = 0, clicks = 0;
    GUIScenes::PanelDraw() = [&] {
        ++before;
        clicks += GUI::Button(Rect(20.0f, 20.0f, 100.0f, 30.0f), "Press") ? 1 : 0;
        if (ending == Ending::Leave)
            QuarnEngine::GUIUtility::LeaveGUI();
        if (ending == Ending::Throw)
            throw System::InvalidOperationException("the panel broke");
        ++after;
    };
    harness.StepFrames(2);
    EXPECT_GT(before, 0);
    EXPECT_EQ(after, 0) << "nothing after the exit runs";
    EXPECT_EQ(harness.Log().CountContaining("ExitGUI"), 0u);
    EXPECT_TRUE(harness.Log().CheckErrors()) << "leaving the GUI is no error";

    ending = Ending::Throw;
    harness.Log().ExpectError("the panel broke");
    harness.StepFrame();
    std::optional<HarnessLog::Entry> logged;
    for (const HarnessLog::Entry& entry : harness.Log().Entries())
        if (entry.text.find("the panel broke") != std::string::npos)
            logged = entry;
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->contextName, "Panel") << "logged against the panel";
    EXPECT_TRUE(harness.Log().CheckErrors());

    ending = Ending::Normal;
    before = after = 0;
    Tap(70.0f, 35.0f);
    EXPECT_EQ(clicks, 1) << "the button still answers after the broken passes";
    EXPECT_EQ(after, before);
}

// A text control's editing state inside a GUI pass: copying the selection whichever end the cursor is
// at, pasting through the engine's copy buffer (line breaks become one space each in a single line),
// and the focus update that follows the keyboard control and clamps indexes left beyond a shortened text.
TEST_F(GUIControlScene, TheTextEditorCopiesAndPastesThroughTheCopyBufferAndClampsItsIndexesOnFocus)
{
    using QuarnEngine::GUITextEditor;
    using QuarnEngine::GUIUtility;
    const auto editor = [](const std::string& text, int32_t cursor, int32_t select, bool multiline = false) {
        scripting::Ref<GUITextEditor> e = scripting::MakeRef<GUITextEditor>();
        e->content->set_text(text);
        e->cursorIndex = cursor;
        e->selectIndex = select;
        e->multiline = multiline;
        return e;
    };
    bool ran = false;
    GUIScenes::PanelDraw() = [&] {
        if (ran || !IsRepaint())
            return;
        ran = true;
        struct CopyCase
        {
            int32_t cursor, select;
            bool password;
            const char* buffer;
        };
        for (const CopyCase& c : {CopyCase{6, 11, false, "world"}, CopyCase{11, 6, false, "world"}, CopyCase{3, 3, false, "before"},
                                  CopyCase{6, 11, true, "before"}})
        {
            SCOPED_TRACE(testing::Message() << c.cursor << "-" << c.select << (c.password ? " password" : ""));
            GUIUtility::set_systemCopyBuffer("before");
            scripting::Ref<GUITextEditor> e = editor("hello world", c.cursor, c.select);
            e->isPasswordField = c.password;
            e->Copy();
            EXPECT_EQ(GUIUtility::get_systemCopyBuffer(), c.buffer);
        }

        struct PasteCase
        {
            const char* buffer;
            bool multiline;
            bool pasted;
            const char* text;
            int32_t index;
        };
        for (const PasteCase& c : {PasteCase{"a\r\nb", false, true, "xa bz", 4}, PasteCase{"a\nb\rc", false, true, "xa b cz", 6},
                                   PasteCase{"a\r\nb", true, true, "xa\r\nbz", 5}, PasteCase{"", false, false, "xYz", 1}})
        {
            SCOPED_TRACE(c.buffer);
            GUIUtility::set_systemCopyBuffer(c.buffer);
            scripting::Ref<GUITextEditor> e = editor("xYz", 1, 2, c.multiline);
            EXPECT_EQ(e->Paste(), c.pasted);
            EXPECT_EQ(e->content->get_text(), c.text);
            EXPECT_EQ(e->cursorIndex, c.index);
            EXPECT_EQ(e->selectIndex, c.pasted ? c.index : 2);
        }

        // Gaining the keyboard control: a single line selects all, several lines start at the top.
        for (const bool multiline : {false, true})
        {
            SCOPED_TRACE(multiline);
            scripting::Ref<GUITextEditor> e = editor("focus me", 3, 3, multiline);
            e->controlId = 4711;
            GUIUtility::set_keyboardControl(4711);
            e->UpdateFocus();
            EXPECT_TRUE(e->hasFocus);
            EXPECT_EQ(e->cursorIndex, 0);
            EXPECT_EQ(e->selectIndex, multiline ? 0 : 8);
            // The text shortened from outside: the next update clamps both indexes to it.
            e->content->set_text("foc");
            e->cursorIndex = 20;
            e->selectIndex = -2;
            e->UpdateFocus();
            EXPECT_EQ(e->cursorIndex, 3);
            EXPECT_EQ(e->selectIndex, 0);
            // Losing the keyboard control loses the focus and the scrolling.
            e->scrollOffset = QuarnEngine::Vector2(5.0f, 0.0f);
            GUIUtility::set_keyboardControl(0);
            e->UpdateFocus();
            EXPECT_FALSE(e->hasFocus);
            EXPECT_EQ(e->scrollOffset.x, 0.0f);
        }

        // A text that fits its control never scrolls sideways, wherever the cursor stands.
        scripting::Ref<GUITextEditor> fits = editor("short", 5, 5);
        fits->style = GUI::get_skin()->get_textField();
        fits->position = Rect(0.0f, 0.0f, 300.0f, 24.0f);
        fits->scrollOffset = QuarnEngine::Vector2(40.0f, 0.0f);
        fits->UpdateScrollOffset();
        EXPECT_EQ(fits->scrollOffset.x, 0.0f);
        // One much wider than its control scrolls to keep the cursor at its end in view.
        scripting::Ref<GUITextEditor> wide = editor(std::string(80, 'W'), 80, 80);
        wide->style = GUI::get_skin()->get_textField();
        wide->position = Rect(0.0f, 0.0f, 60.0f, 24.0f);
        wide->UpdateScrollOffset();
        EXPECT_GT(wide->scrollOffset.x, 60.0f);
    };
    harness.StepFrames(2);
    EXPECT_TRUE(ran);
}

// A repeat button answers true on every repaint while a touch holds it over the button, false while the
// held touch is off it, true again when it comes back, and nothing once released outside.
TEST_F(GUIControlScene, ARepeatButtonRepeatsOnlyWhileItsTouchIsOverIt)
{
    int repeats = 0;
    GUIScenes::PanelDraw() = [&] {
        const bool pressed = GUI::RepeatButton(Rect(20.0f, 20.0f, 100.0f, 30.0f), scripting::MakeRef<QuarnEngine::GUIContent>("More"),
                                               GUI::get_skin()->get_button());
        repeats += pressed && IsRepaint() ? 1 : 0;
    };
    harness.StepFrame();
    EXPECT_EQ(repeats, 0);
    Down(70.0f, 35.0f);
    harness.StepFrames(2);
    EXPECT_EQ(repeats, 3) << "one per frame held over it";
    Move(300.0f, 35.0f);
    harness.StepFrame();
    EXPECT_EQ(repeats, 3) << "held off the button";
    Move(60.0f, 30.0f);
    EXPECT_EQ(repeats, 4) << "back over it";
    Move(300.0f, 35.0f);
    repeats = 0;
    Up(300.0f, 35.0f);
    harness.StepFrames(2);
    EXPECT_EQ(repeats, 0) << "released outside";
}

// Two text fields share the one keyboard: touching the second moves the keyboard's link to it, and the
// first takes no more keyboard text.
TEST_F(GUIControlScene, TouchingASecondTextFieldMovesTheKeyboardToIt)
{
    std::string first = "one", second = "two";
    GUIScenes::PanelDraw() = [&] {
        first = GUI::TextField(Rect(20.0f, 150.0f, 200.0f, 24.0f), first);
        second = GUI::TextField(Rect(20.0f, 200.0f, 200.0f, 24.0f), second);
    };
    harness.StepFrame();
    Tap(100.0f, 160.0f);
    ASSERT_EQ(keyboard.opened, 1);
    EXPECT_EQ(keyboard.openedWith, "one");
    keyboard.text = "one!";
    harness.StepFrame();
    EXPECT_EQ(first, "one!");

    Tap(100.0f, 210.0f);
    ASSERT_EQ(keyboard.opened, 2);
    EXPECT_EQ(keyboard.openedWith, "two");
    keyboard.text = "two?";
    harness.StepFrame();
    EXPECT_EQ(second, "two?");
    EXPECT_EQ(first, "one!") << "the first field lost the keyboard";
}

// A password field opens a secure keyboard with its password, an empty password too, and takes the
// typed password only when the keyboard is done; a plain field opens an ordinary keyboard.
TEST_F(GUIControlScene, APasswordFieldTypesIntoASecureKeyboardEvenWhileItsPasswordIsEmpty)
{
    struct Case
    {
        const char* name;
        bool password;
        const char* start;
    };
    const Case cases[] = {
        {"empty password", true, ""},
        {"password", true, "pin"},
        {"plain field", false, "name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string value = c.start;
        GUIScenes::PanelDraw() = [&] {
            const Rect where(20.0f, 150.0f, 200.0f, 24.0f);
            value = c.password ? GUI::PasswordField(where, value, u'*', -1, GUI::get_skin()->get_textField()) : GUI::TextField(where, value);
        };
        harness.StepFrame();
        const int opened = keyboard.opened;
        Tap(100.0f, 160.0f);
        ASSERT_EQ(keyboard.opened, opened + 1);
        EXPECT_EQ(keyboard.openedWith, c.start);
        EXPECT_EQ(keyboard.openedSecure, c.password);
        keyboard.text = "typed";
        harness.StepFrame();
        if (c.password)
        {
            EXPECT_EQ(value, c.start) << "a password changes when the keyboard is done";
            keyboard.isDone = true;
            harness.StepFrames(2);
        }
        EXPECT_EQ(value, "typed");
    }
}

// A finger still down when a run stops is gone with it: the next run's GUI is told of no release (and of
// no pointer sent away after one), only its own layouts and repaints.
TEST_F(GUIControlScene, AFingerStillDownWhenARunStopsIsNotReleasedIntoTheNext)
{
    Down(100.0f, 100.0f);
    harness.Stop();
    std::vector<QuarnEngine::GUIEventKind> seen;
    GUIScenes::PanelDraw() = [&] { seen.push_back(QuarnEngine::Event::Current()->get_rawType()); };
    ASSERT_TRUE(StartPanel()) << harness.GetError();
    harness.StepFrames(2);
    ASSERT_FALSE(seen.empty());
    for (const QuarnEngine::GUIEventKind kind : seen)
        EXPECT_TRUE(kind == QuarnEngine::GUIEventKind::Layout || kind == QuarnEngine::GUIEventKind::Repaint) << static_cast<int>(kind);
}

// The same drag of the slider's left end by 96 pixels (half the travel) over other ranges and styles: a
// reversed range moves the value the other way, an empty range and a missing style leave it alone.
TEST_F(GUIControlScene, AReversedSliderMovesTheOtherWayAndAnEmptyRangeOrMissingStyleKeepsTheValue)
{
    struct Case
    {
        const char* what;
        float start, end, initial;
        bool thumbStyle;
        float expected;
    };
    const Case cases[] = {
        {"a reversed range", 100.0f, 0.0f, 100.0f, true, 50.0f},
        {"an empty range", 50.0f, 50.0f, 50.0f, true, 50.0f},
        {"no thumb style", 0.0f, 100.0f, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        float value = c.initial;
        GUIScenes::PanelDraw() = [&] {
            const scripting::Ref<QuarnEngine::GUISkin> skin = GUI::get_skin();
            value = GUI::HorizontalSlider(Rect(20.0f, 100.0f, 200.0f, 20.0f), value, c.start, c.end, skin->get_horizontalSlider(),
                                          c.thumbStyle ? skin->get_horizontalSliderThumb() : scripting::Ref<QuarnEngine::GUIStyle>());
        };
        harness.StepFrame();
        Down(24.0f, 110.0f);
        Move(24.0f + 96.0f, 110.0f);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        Up(24.0f + 96.0f, 110.0f);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        Tap(150.0f, 110.0f);
        if (c.start == c.end || !c.thumbStyle)
        {
            EXPECT_EQ(value, c.expected) << "a touch on the trough changes nothing";
        }
    }
}

// Comparing script-side events inside a GUI pass: key events by key code and modifiers (bit 5 aside),
// mouse events by position within a millionth of a pixel, other events never; a plain event hashes to
// 37; a used event reads as used both ways.
TEST_F(GUIControlScene, EventsCompareByKeyOrPositionAndAUsedOneReadsAsUsed)
{
    using QuarnEngine::Event;
    const auto event = [](int32_t type, uint16_t keyCode, int32_t modifiers, float x, float y) {
        scripting::Ref<Event> e = scripting::MakeRef<Event>();
        auto* record = static_cast<GUIEventRecord*>(e->handlePtr);
        record->type = type;
        record->keyCode = keyCode;
        record->modifiers = modifiers;
        record->mousePosition[0] = x;
        record->mousePosition[1] = y;
        return e;
    };
    bool ran = false;
    GUIScenes::PanelDraw() = [&] {
        if (ran || !IsRepaint())
            return;
        ran = true;
        struct Case
        {
            const char* what;
            scripting::Ref<Event> a, b;
            bool equal;
        };
        const Case cases[] = {
            {"keys apart in bit 5 only", event(kGUIEventKeyDown, 97, 0, 0, 0), event(kGUIEventKeyDown, 97, 32, 0, 0), true},
            {"keys with other modifiers", event(kGUIEventKeyDown, 97, 0, 0, 0), event(kGUIEventKeyDown, 97, 1, 0, 0), false},
            {"different keys", event(kGUIEventKeyDown, 97, 0, 0, 0), event(kGUIEventKeyDown, 98, 0, 0, 0), false},
            {"touches a millionth apart", event(kGUIEventMouseDown, 0, 0, 10, 10), event(kGUIEventMouseDown, 0, 0, 10.000001f, 10), true},
            {"touches a pixel apart", event(kGUIEventMouseDown, 0, 0, 10, 10), event(kGUIEventMouseDown, 0, 0, 11, 10), false},
            {"two equal repaints", event(kGUIEventRepaint, 0, 0, 0, 0), event(kGUIEventRepaint, 0, 0, 0, 0), false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.a->Equals(scripting::Value(c.b)), c.equal);
        }
        const scripting::Ref<Event> repaint = event(kGUIEventRepaint, 0, 0, 0, 0);
        EXPECT_TRUE(repaint->Equals(scripting::Value(repaint))) << "an event is equal to itself";
        EXPECT_EQ(repaint->GetHashCode(), 37);
        const scripting::Ref<Event> touch = event(kGUIEventMouseDown, 0, 0, 10, 10);
        touch->Use();
        EXPECT_EQ(touch->get_type(), QuarnEngine::GUIEventKind::Used);
        EXPECT_EQ(touch->get_rawType(), QuarnEngine::GUIEventKind::Used);
    };
    harness.StepFrames(2);
    EXPECT_TRUE(ran);
}

// A scrollbar's step button held down: one step of 10 at the touch, none until 250 ms have passed, then
// at most one per 30 ms of the GUI clock, one per repaint.
TEST_F(GUIControlScene, AHeldScrollbarStepButtonStepsAtOnceThenAfterTheDelayAtMostOncePerInterval)
{
    g_GUIClockMilliseconds = 0;
    GUI::SetClock(&SteppedGUIClock);
    float value = 0.0f;
    GUIScenes::PanelDraw() = [&] {
        const scripting::Ref<QuarnEngine::GUISkin> skin = GUI::get_skin();
        // Any style of a fixed width serves as the step buttons' (the skin's own have none): the vertical
        // scrollbar's is 15 pixels wide, so the buttons cover x 20 to 35 and 245 to 260.
        const scripting::Ref<QuarnEngine::GUIStyle> button = skin->get_verticalScrollbar();
        value = GUI::ScrollbarCore(Rect(20.0f, 300.0f, 240.0f, 15.0f), value, 10.0f, 0.0f, 100.0f, skin->get_horizontalScrollbar(),
                                   skin->get_horizontalScrollbarThumb(), button, button, true);
    };
    harness.StepFrame();
    Down(252.0f, 307.0f);
    EXPECT_EQ(value, 10.0f) << "one step at the touch";
    struct Moment
    {
        int64_t milliseconds;
        float value;
    };
    for (const Moment& m : {Moment{100, 10}, Moment{249, 10}, Moment{250, 20}, Moment{260, 20}, Moment{279, 20}, Moment{280, 30},
                            Moment{400, 40}, Moment{401, 40}})
    {
        SCOPED_TRACE(m.milliseconds);
        g_GUIClockMilliseconds = m.milliseconds;
        harness.StepFrame();
        EXPECT_EQ(value, m.value);
    }
    Move(150.0f, 400.0f);
    Up(150.0f, 400.0f);
    g_GUIClockMilliseconds = 2000;
    harness.StepFrames(2);
    EXPECT_EQ(value, 40.0f) << "released: no more steps";
    // The other button steps back, starting over with its own first step.
    Down(27.0f, 307.0f);
    EXPECT_EQ(value, 30.0f);
    Move(150.0f, 400.0f);
    Up(150.0f, 400.0f);
}

// The skin's custom styles join its name lookup: one named like a standard style (in other letters'
// case) takes that name's place there while the standard field keeps its own style. A style's padding
// is one object that writes through to the style.
TEST_F(GUIControlScene, ACustomStyleNamedLikeAStandardOneReplacesItInTheLookupOnly)
{
    using QuarnEngine::GUISkin;
    using QuarnEngine::GUIStyle;
    scripting::Ref<GUISkin> skin;
    scripting::Ref<GUIStyle> standard, custom, fancy, foundButton, foundFancy;
    bool ran = false;
    GUIScenes::PanelDraw() = [&] {
        if (ran || !IsRepaint())
            return;
        ran = true;
        skin = GUI::get_skin();
        standard = skin->get_button();
        custom = scripting::MakeRef<GUIStyle>(standard);
        custom->set_name("BUTTON");
        fancy = scripting::MakeRef<GUIStyle>(standard);
        fancy->set_name("Fancy");
        const scripting::Ref<GUISkin::StyleArray> previous = skin->get_customStyles();
        scripting::Ref<GUISkin::StyleArray> styles = GUISkin::StyleArray::New(2);
        (*styles)[0] = custom;
        (*styles)[1] = fancy;
        skin->set_customStyles(styles);
        skin->Apply();
        foundButton = skin->FindStyle("button");
        foundFancy = skin->FindStyle("fancy");
        EXPECT_EQ(skin->get_button().Get(), standard.Get()) << "the standard field keeps its style";
        skin->set_customStyles(previous);
        skin->Apply();
        EXPECT_EQ(skin->FindStyle("button").Get(), standard.Get()) << "without the custom style the standard one is found again";

        const scripting::Ref<QuarnEngine::RectOffset> padding = fancy->get_padding();
        EXPECT_EQ(padding.Get(), fancy->get_padding().Get());
        padding->set_left(17);
        EXPECT_EQ(fancy->get_padding()->get_left(), 17);
        EXPECT_EQ(standard->get_padding()->get_left(), 6) << "the copy has padding of its own";
    };
    harness.StepFrames(2);
    ASSERT_TRUE(ran);
    EXPECT_EQ(foundButton.Get(), custom.Get());
    EXPECT_EQ(foundFancy.Get(), fancy.Get());
}
} // namespace GUISceneTests
