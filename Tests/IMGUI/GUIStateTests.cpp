// The native GUI state without drawing: control IDs and their Tab-focus bookkeeping, the event type
// controls see, the native button's press and release, the event queue and the clip stack.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIEventKind.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/IMGUI/GUIGlobalState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A fresh GUI state for each test; the current event is the state's own record.
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGUIGlobalState();
        GetGUIControlRecord()->hotControl = 0;
    }
    void TearDown() override
    {
        GetGUIControlRecord()->hotControl = 0;
        DestroyGUIGlobalState();
    }
    static GUIGlobalState& State() { return *GetGUIGlobalState(); }
    static GUIEventRecord& Event() { return *State().currentEvent; }
    static void SetEventType(int32_t type, float x = 0.0f, float y = 0.0f)
    {
        Event().type = type;
        Event().mousePosition[0] = x;
        Event().mousePosition[1] = y;
    }
    // One owner pass over the list with the current event; the clip stack starts as a pass does, so
    // the mouse reads as inside.
    template<class Body>
    static void Pass(ControlIDList& list, Body body)
    {
        State().clip.BeginOnGUI(Event());
        BeginOwnerPass(&list);
        body();
        EndOwnerPass();
        State().clip.EndOnGUI(Event());
    }
};

TEST_F(GUIStateTest, APassThatAsksInTheSameOrderGetsTheSameIDsAndAnInsertedControlOnlyMovesThoseAfterIt)
{
    ControlIDList list;
    SetEventType(kGUIEventLayout);
    std::vector<int32_t> first;
    Pass(list, [&] {
        first.push_back(GetControlID(7, kFocusTypePlain));
        first.push_back(GetControlID(7, kFocusTypePlain));
        first.push_back(GetControlID(9, kFocusTypePlain));
    });
    EXPECT_NE(first[0], first[1]);
    std::vector<int32_t> second;
    Pass(list, [&] {
        second.push_back(GetControlID(7, kFocusTypePlain));
        second.push_back(GetControlID(7, kFocusTypePlain));
        second.push_back(GetControlID(9, kFocusTypePlain));
    });
    EXPECT_EQ(second, first);

    // A control of a new hint put in the middle: those before it keep their IDs; it and those after
    // it get new ones.
    std::vector<int32_t> third;
    Pass(list, [&] {
        third.push_back(GetControlID(7, kFocusTypePlain));
        third.push_back(GetControlID(5, kFocusTypePlain));
        third.push_back(GetControlID(7, kFocusTypePlain));
        third.push_back(GetControlID(9, kFocusTypePlain));
    });
    EXPECT_EQ(third[0], first[0]);
    for (size_t i = 1; i < third.size(); ++i)
        EXPECT_GT(third[i], first[2]) << i;

    // A used event hands out -1 and records nothing; outside a pass the shared counter counts on.
    const size_t entries = list.entries.size();
    SetEventType(kGUIEventUsed);
    Pass(list, [&] { EXPECT_EQ(GetControlID(11, kFocusTypePlain), -1); });
    EXPECT_EQ(list.entries.size(), entries);
    const int32_t loose = GetControlID(7, kFocusTypePlain);
    EXPECT_EQ(GetControlID(7, kFocusTypePlain), loose + 1);
}

// Two owners with two keyboard-focusable controls each (and a plain one, which Tab skips), seen in a
// key-down pass with the keyboard control given.
TEST_F(GUIStateTest, TabAndShiftTabMoveTheFocusAcrossOwnersAndWrapAround)
{
    ControlIDList a, b;
    std::vector<int32_t> ids;
    const auto keyDownPass = [&](int32_t keyboardControl) {
        State().keyboardControl = keyboardControl;
        SetEventType(kGUIEventKeyDown);
        ids.clear();
        for (ControlIDList* list : {&a, &b})
            Pass(*list, [&] {
                ids.push_back(GetControlID(1, kFocusTypeKeyboard));
                GetControlID(2, kFocusTypePlain);
                ids.push_back(GetControlID(3, kFocusTypeKeyboard));
            });
        return std::vector<ControlIDList*>{&a, &b};
    };
    keyDownPass(0);
    const std::vector<int32_t> focusable = ids;
    struct Case
    {
        int focusedIndex; // -1: none
        bool forward;
        int expectedIndex;
    };
    const Case cases[] = {
        {-1, true, 0}, {0, true, 1}, {1, true, 2}, {3, true, 0}, // the last wraps to the first owner
        {-1, false, 3}, {0, false, 3}, {2, false, 1}, {3, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.focusedIndex << (c.forward ? " Tab" : " Shift-Tab"));
        const std::vector<ControlIDList*> lists = keyDownPass(c.focusedIndex < 0 ? 0 : focusable[size_t(c.focusedIndex)]);
        EXPECT_EQ(ids, focusable);
        CycleKeyboardFocus(lists, c.forward);
        EXPECT_EQ(State().keyboardControl, focusable[size_t(c.expectedIndex)]);
    }
    // Without any focusable control there is no focus.
    ControlIDList empty;
    SetEventType(kGUIEventKeyDown);
    Pass(empty, [] { GetControlID(4, kFocusTypePlain); });
    EXPECT_EQ(FindNextKeyboardControl({&empty}, true), 0);
}

TEST_F(GUIStateTest, ADisabledGUIAndAMouseOutsideTheClipHideEventsFromControls)
{
    struct Case
    {
        bool enabled;
        bool mouseInside;
        int32_t type;
        int32_t seen;
    };
    const Case cases[] = {
        {false, true, kGUIEventMouseDown, kGUIEventIgnore}, {false, true, kGUIEventLayout, kGUIEventLayout},
        {false, true, kGUIEventRepaint, kGUIEventRepaint},  {false, true, kGUIEventKeyDown, kGUIEventIgnore},
        {false, true, kGUIEventUsed, kGUIEventUsed},        {true, false, kGUIEventMouseDown, kGUIEventIgnore},
        {true, false, kGUIEventMouseUp, kGUIEventIgnore},   {true, false, kGUIEventMouseDrag, kGUIEventMouseDrag},
        {true, false, kGUIEventKeyDown, kGUIEventKeyDown},  {true, true, kGUIEventMouseDown, kGUIEventMouseDown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " inside " << c.mouseInside << " type " << c.type);
        SetEventType(c.type, 5.0f, 5.0f);
        State().clip.BeginOnGUI(Event());
        // A clip away from the mouse leaves it outside.
        if (!c.mouseInside)
            State().clip.Push(Event(), Rectf(100.0f, 100.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        State().enabled = c.enabled;
        EXPECT_EQ(GetEventType(Event()), c.seen);
        State().enabled = true;
        State().clip.Clear();
    }
}

TEST_F(GUIStateTest, AButtonClicksOnlyWhenPressedAndReleasedInsideOrBySpaceWithTheKeyboardFocus)
{
    const Rectf rect(10.0f, 10.0f, 100.0f, 20.0f);
    const GUIContent content{u"Go", u"", 0};
    const GUIStyle style;
    struct Step
    {
        int32_t type;
        float x, y;
        uint16_t character;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool clicked;
    };
    const Case cases[] = {
        {"pressed and released inside", {{kGUIEventMouseDown, 20, 15, 0}, {kGUIEventMouseUp, 100, 25, 0}}, true},
        {"released outside", {{kGUIEventMouseDown, 20, 15, 0}, {kGUIEventMouseDrag, 200, 15, 0}, {kGUIEventMouseUp, 200, 15, 0}}, false},
        {"pressed outside", {{kGUIEventMouseDown, 5, 15, 0}, {kGUIEventMouseUp, 20, 15, 0}}, false},
        {"the right edge is outside", {{kGUIEventMouseDown, 110, 15, 0}, {kGUIEventMouseUp, 110, 15, 0}}, false},
        {"space with focus", {{kGUIEventKeyDown, 500, 500, 32}}, true},
        {"another key with focus", {{kGUIEventKeyDown, 500, 500, 13}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControlIDList list;
        int32_t id = 0;
        SetEventType(kGUIEventLayout);
        Pass(list, [&] { id = GetControlIDWithRect(kGUIButtonHint, kFocusTypePlain, rect); });
        State().keyboardControl = id;
        bool clicked = false;
        State().changed = false;
        for (const Step& step : c.steps)
        {
            SetEventType(step.type, step.x, step.y);
            Event().character = step.character;
            Pass(list, [&] { clicked = DoButton(rect, content, style) || clicked; });
            if (step.type == kGUIEventMouseDown)
                EXPECT_EQ(GetGUIControlRecord()->hotControl, step.x >= 10 && step.x < 110 ? id : 0);
        }
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(GetGUIControlRecord()->hotControl, 0) << "the button lets the mouse go";
        Event().character = 0;
    }
}

TEST_F(GUIStateTest, TheQueueKeepsOrderSkipsIgnoredEventsAndRemovesByIndex)
{
    GUIEventManager queue;
    for (int32_t type : {kGUIEventMouseDown, kGUIEventIgnore, 16, kGUIEventMouseUp, kGUIEventKeyDown})
    {
        GUIEventRecord event;
        event.type = type;
        queue.QueueEvent(event);
    }
    ASSERT_EQ(queue.GetCount(), 3u);
    queue.RemoveEvent(7);
    queue.RemoveEvent(1);
    ASSERT_EQ(queue.GetCount(), 2u);
    GUIEventRecord out;
    out.SetCommandName("Stale");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kGUIEventMouseDown);
    EXPECT_EQ(out.commandName, nullptr) << "the popped event replaces the record whole";
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kGUIEventKeyDown);
    out.keyCode = 42;
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.keyCode, 42);
}

TEST_F(GUIStateTest, AClipCutByItsParentKeepsItsContentInPlaceAndClipUndoesUnclip)
{
    GUIClipStack& clip = State().clip;
    SetEventType(kGUIEventMouseDown, 60.0f, 55.0f);
    EXPECT_EQ(clip.Unclip(Vector2f(3.0f, 4.0f)), Vector2f(0.0f, 0.0f)) << "outside a pass";
    clip.BeginOnGUI(Event());
    clip.Push(Event(), Rectf(50.0f, 40.0f, 100.0f, 80.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_EQ(Event().mousePosition[0], 10.0f);
    EXPECT_EQ(Event().mousePosition[1], 15.0f);
    // A child starting 20 pixels left of the parent is cut there; its scroll offset absorbs the cut.
    clip.Push(Event(), Rectf(-20.0f, 10.0f, 50.0f, 30.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_EQ(clip.GetTop().physicalRect, Rectf(50.0f, 50.0f, 30.0f, 30.0f));
    EXPECT_EQ(clip.GetTop().scrollOffset, Vector2f(-20.0f, 0.0f));
    EXPECT_EQ(clip.Unclip(Vector2f(20.0f, 0.0f)), Vector2f(50.0f, 50.0f)) << "local (20, 0) is where the cut edge is";
    EXPECT_EQ(clip.Clip(clip.Unclip(Vector2f(7.5f, -3.0f))), Vector2f(7.5f, -3.0f));
    EXPECT_EQ(Event().mousePosition[0], 30.0f);
    EXPECT_EQ(Event().mousePosition[1], 5.0f);
    EXPECT_TRUE(clip.IsMouseInsideClip());
    // One entirely outside its parent is empty.
    clip.Push(Event(), Rectf(500.0f, 0.0f, 50.0f, 30.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    EXPECT_EQ(clip.GetTop().physicalRect.width, 0.0f);
    EXPECT_FALSE(clip.IsMouseInsideClip());

    LogCapture log;
    Matrix4x4f flat;
    flat.SetScale(Vector3f(1.0f, 1.0f, 0.0f));
    clip.SetMatrix(Event(), flat);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].rfind("Ignoring invalid matrix", 0), 0u) << log.messages[0];
    EXPECT_TRUE(clip.GetMatrix().IsIdentity()) << "a matrix without an inverse is refused";
    // Clips left on the stack: the pass ends with the balance message and the mouse back as it was.
    clip.EndOnGUI(Event());
    EXPECT_EQ(log.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"), 1u);
    EXPECT_EQ(Event().mousePosition[0], 60.0f);
    EXPECT_EQ(Event().mousePosition[1], 55.0f);

    // The base record cannot be popped; a used event ends the pass without a message.
    clip.BeginOnGUI(Event());
    clip.Pop(Event());
    EXPECT_EQ(log.Count("Invalid GUIClip stack popping"), 1u);
    EXPECT_EQ(clip.GetCount(), 1u);
    clip.Push(Event(), Rectf(0.0f, 0.0f, 10.0f, 10.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    Event().type = kGUIEventUsed;
    const size_t messages = log.messages.size();
    clip.EndOnGUI(Event());
    EXPECT_EQ(log.messages.size(), messages);
}
} // namespace
