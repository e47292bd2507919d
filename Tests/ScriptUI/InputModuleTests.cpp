// The input modules on the headless player: hover, drag and press handling driven by scripted mouse
// and touches, navigation repeats, and the physics raycasters over the harness's 3D physics.
#include "UITestSupport.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/StandaloneInputModule.h"
#include "Scripts/UI/TouchInputModule.h"

namespace uitest
{
using namespace QuarnEngine::UI;
using QuarnEngine::GameObject;
using QuarnEngine::Vector2;

// Journals every pointer event as "<object>:<event>"; clicks with their count.
class UITestPointerReceiver : public QuarnEngine::ScriptBehaviour,
                              public PointerEnterReceiver,
                              public PointerExitReceiver,
                              public PointerDownReceiver,
                              public PointerUpReceiver,
                              public PointerClickReceiver
{
public:
    // One entry is written per callback, so a list of entries shows how often and in what order
    // events arrived, not just that they came.
    void OnPointerEnter(const Ref<PointerEventInfo>&) override { Note("enter"); }
    void OnPointerExit(const Ref<PointerEventInfo>&) override { Note("exit"); }
    void OnPointerDown(const Ref<PointerEventInfo>&) override { Note("down"); }
    void OnPointerUp(const Ref<PointerEventInfo>&) override { Note("up"); }
    // The count is part of the entry: the second press of a quick pair gives "Button:click2", so a
    // wrong count fails the comparison just as a missing click does.
    void OnPointerClick(const Ref<PointerEventInfo>& eventInfo) override { Note("click" + std::to_string(eventInfo->GetClickCount())); }
    // Every receiver writes to the same journal, so the order of events across different objects
    // can be compared, such as a child's exit before a sibling's enter.
    void Note(const std::string& what) { Journal().push_back(get_gameObject()->get_name() + ":" + what); }
};

// Journals the drag family and navigation events.
class UITestDragReceiver : public QuarnEngine::ScriptBehaviour,
                           public PrepareDragReceiver,
                           public BeginDragReceiver,
                           public DragReceiver,
                           public EndDragReceiver,
                           public MoveReceiver,
                           public SubmitReceiver,
                           public SelectedUpdateReceiver
{
public:
    void OnPrepareDrag(const Ref<PointerEventInfo>&) override { Note("prepare"); }
    void OnBeginDrag(const Ref<PointerEventInfo>&) override { Note("begin"); }
    void OnDrag(const Ref<PointerEventInfo>&) override { Note("drag"); }
    void OnEndDrag(const Ref<PointerEventInfo>&) override { Note("end"); }
    void OnMove(const Ref<AxisEventInfo>&) override { Note("move"); }
    void OnSubmit(const Ref<BaseEventInfo>&) override { Note("submit"); }
    // Arrives once a frame while the object stays selected. The repeat test counts it to show that
    // the selection is still served when moves have stopped.
    void OnSelectedUpdate(const Ref<BaseEventInfo>&) override { Note("update"); }
    void Note(const std::string& what) { Journal().push_back(get_gameObject()->get_name() + ":" + what); }
};

// Shared base of the tests here. It starts no module itself, because some tests need the mouse
// module and others the touch module; each test picks one through MakeSystem.
class InputModuleTest : public UISceneTest
{
protected:
    // An event system with one module of type T, made current by the first frame.
    template<class T>
    Ref<T> MakeSystem()
    {
        // The event system goes on the object before the module. Several tests read the module's
        // GetEventSystem() right after this call, without stepping a frame first.
        Ref<GameObject> object = Make("EventSystem");
        Add<EventSystem>(object);
        return Add<T>(object);
    }
    // A raycaster on the object, which then is what every pointer is over.
    void HitAlways(const Ref<GameObject>& object)
    {
        // One default result is enough, since the tests compare which object is hit and not where.
        Add<UITestRaycaster>(object)->hits.push_back(RaycastResultInfo());
    }
    // Reading also empties the journal, so each expectation covers only what happened since the
    // previous call. Calling it without using the result throws away events from the setup.
    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> taken;
        // The swap leaves the shared journal empty and hands over its entries without copying
        // them.
        taken.swap(Journal());
        return taken;
    }
};

using InputModuleLines = std::vector<std::string>;

TEST_F(InputModuleTest, ClassifyMoveUsesTheDeadZoneAndFavoursTheVerticalOnTies)
{
    // Equal deflection on both axes goes to the vertical: (0.5, 0.5) gives Up and (-0.6, -0.6)
    // gives Down. Otherwise the larger axis decides, and its sign picks the direction.
    struct Case
    {
        float x, y;
        AxisDirection expected;
    } cases[] = {
        {0.5f, 0.5f, AxisDirection::Up},    {0.4f, -0.4f, AxisDirection::None}, {-0.9f, 0.2f, AxisDirection::Left},
        {0.9f, 0.2f, AxisDirection::Right}, {0.1f, -0.7f, AxisDirection::Down}, {-0.6f, -0.6f, AxisDirection::Down},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputModuleBase::ClassifyMove(c.x, c.y), c.expected) << c.x << ", " << c.y;
    // The same input that gave None above passes with a dead zone of 0.5, though each axis is only
    // 0.4. The axes are therefore judged together; the length of (0.4, -0.4) is about 0.57.
    EXPECT_EQ(InputModuleBase::ClassifyMove(0.4f, -0.4f, 0.5f), AxisDirection::Down);
}

TEST_F(InputModuleTest, HoverChangesOnlyTheObjectsBelowTheCommonAncestor)
{
    Ref<StandaloneInputModule> module = MakeSystem<StandaloneInputModule>();
    Ref<GameObject> root = Make("R");
    Ref<GameObject> parent = Make("P", root);
    Ref<GameObject> c = Make("C", parent);
    Ref<GameObject> d = Make("D", parent);
    // Receivers sit on every level of the tree, so an event sent to an ancestor by mistake would
    // show up in the journal.
    for (const Ref<GameObject>& object : {root, parent, c, d})
        Add<UITestPointerReceiver>(object);
    // A record made by hand, with nothing hovered yet. The test passes targets straight to the
    // module, so no mouse or raycaster takes part.
    Ref<PointerEventInfo> record(new PointerEventInfo(module->GetEventSystem()));
    // Captures by reference and reads the list anew on each call, so it shows the state after the
    // latest update.
    auto hoveredNames = [&] {
        InputModuleLines names;
        for (int32_t i = 0; i < record->GetHovered()->Count(); ++i)
            names.push_back((*record->GetHovered())[i]->get_name());
        return names;
    };

    // From no target, the enters climb from C to the root, and the hovered list keeps that order.
    module->UpdateHoverTargets(record, c);
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"C:enter", "P:enter", "R:enter"}));
    EXPECT_EQ(hoveredNames(), (InputModuleLines{"C", "P", "R"}));

    // The same target again must send nothing; otherwise a resting pointer would send enter events
    // each frame.
    module->UpdateHoverTargets(record, c);
    EXPECT_TRUE(TakeJournal().empty());

    // P is the common ancestor of C and D, so P and R see neither exit nor enter. C leaves the
    // list and D is appended at its end, which gives P, R, D.
    module->UpdateHoverTargets(record, d);
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"C:exit", "D:enter"}));
    EXPECT_EQ(hoveredNames(), (InputModuleLines{"P", "R", "D"}));
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(record->GetPointerEnter(), d));

    // With no target everything hovered is exited, in the order of the list. D therefore comes
    // last here, though it is the deepest object.
    module->UpdateHoverTargets(record, nullptr);
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"P:exit", "R:exit", "D:exit"}));
    EXPECT_TRUE(hoveredNames().empty());
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(record->GetPointerEnter(), nullptr));

    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(InputModuleBase::FindCommonAncestor(c, d), parent));
    // Objects in separate trees share no ancestor, and the result is null.
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(InputModuleBase::FindCommonAncestor(c, Make("Other")), nullptr));
}

TEST_F(InputModuleTest, DragBeginsAtTheThresholdAndAdvancesOnlyInFramesWithMovement)
{
    Ref<StandaloneInputModule> module = MakeSystem<StandaloneInputModule>();
    Ref<GameObject> view = Make("View");
    Add<UITestDragReceiver>(view);
    module->GetEventSystem()->SetDragThreshold(5);
    Ref<PointerEventInfo> record(new PointerEventInfo(module->GetEventSystem()));
    // These three values stand in for what a press at (10, 10) on the view would leave in the
    // record.
    record->SetPointerDrag(view);
    record->SetPressObject(view);
    record->SetPressPosition(Vector2(10.0f, 10.0f));
    // Position and delta are set apart on purpose: the position gives the distance from the press,
    // the delta tells whether the pointer moved in this frame. The test can then vary one without
    // the other.
    auto moveTo = [&](float x, Vector2 delta) {
        record->SetPosition(Vector2(10.0f + x, 10.0f));
        record->SetDelta(delta);
        module->ProcessDrag(record);
        return TakeJournal();
    };

    EXPECT_TRUE(moveTo(4.9f, Vector2(4.9f, 0.0f)).empty());
    // The threshold is inclusive: a distance of exactly 5 starts the drag, while 4.9 did not. The
    // first drag event follows the begin in the same call.
    EXPECT_EQ(moveTo(5.0f, Vector2(0.1f, 0.0f)), (InputModuleLines{"View:begin", "View:drag"}));
    // The drag is under way, but a zero delta means no movement in this frame, so no drag event is
    // sent.
    EXPECT_TRUE(moveTo(5.0f, Vector2()).empty());
    EXPECT_EQ(moveTo(6.0f, Vector2(1.0f, 0.0f)), (InputModuleLines{"View:drag"}));

    Ref<PointerEventInfo> free(new PointerEventInfo(module->GetEventSystem()));
    free->SetPointerDrag(view);
    free->SetPressObject(view);
    // With the threshold off, half a unit of movement is enough to begin. The delta still has to
    // be nonzero, which is why it is set as well.
    free->SetUseDragThreshold(false);
    free->SetDelta(Vector2(0.0f, 0.5f));
    free->SetPosition(Vector2(0.0f, 0.5f));
    module->ProcessDrag(free);
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"View:begin", "View:drag"}));

    // The same rule without a module: 4.9 fails and 5.0 passes against a threshold of 5, and a
    // distance of 0 passes once the threshold is not used.
    struct Case
    {
        float distance;
        bool useThreshold, passed;
    } cases[] = {{4.9f, true, false}, {5.0f, true, true}, {0.0f, false, true}};
    for (const Case& c : cases)
        EXPECT_EQ(PointerInputModuleBase::DragThresholdPassed(Vector2(), Vector2(0.0f, c.distance), 5.0f, c.useThreshold), c.passed) << c.distance;
}

// Brings the mouse module to the state of a running scene: it is current, the pointer rests at
// (100, 100) and the journal is empty.
class MouseModuleTest : public InputModuleTest
{
protected:
    void SetUp() override
    {
        InputModuleTest::SetUp();
        module = MakeSystem<StandaloneInputModule>();
        module->SetAllowActivationOnMobileDevice(true);
        button = Make("Button");
        Add<UITestPointerReceiver>(button);
        // The pointer is placed where Tap presses, so a tap adds no movement that could count
        // towards a drag.
        harness.MouseMove(100.0f, 100.0f);
        harness.StepFrames(2);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // module that handles no input.
        ASSERT_TRUE(QuarnEngine::Object::OperatorEqual(module->GetEventSystem()->GetCurrentInputModule(), module));
        TakeJournal();
    }
    // Press and release each get a frame of their own, so one tap takes two frames. The timing in
    // the multi-click test counts on this.
    void Tap()
    {
        harness.MouseDown(1, 100.0f, 100.0f);
        harness.StepFrame();
        harness.MouseUp(1, 100.0f, 100.0f);
        harness.StepFrame();
    }

    Ref<StandaloneInputModule> module;
    // Nothing hits the button until a test calls HitAlways, which leaves the test free to parent
    // it first.
    Ref<GameObject> button;
};

TEST_F(MouseModuleTest, PressesWithinAThirdOfASecondCountAsOneMultiClick)
{
    HitAlways(button);
    // This frame puts the pointer over the button. Its enter event is then dropped, so that the
    // lists below hold press events only.
    harness.StepFrame();
    TakeJournal();
    // The frames are 0.02 s long: the two of this tap and the ten after it make 12, or 0.24 s from
    // press to press.
    Tap();
    harness.StepFrames(10); // the next press comes 0.24 s after the first
    Tap();
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"Button:down", "Button:up", "Button:click1", "Button:down", "Button:up", "Button:click2"}));
    // Here 2 + 16 = 18 frames pass between the presses, which is too long, so the count starts
    // again at 1.
    harness.StepFrames(16); // 0.36 s
    Tap();
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"Button:down", "Button:up", "Button:click1"}));
}

TEST_F(MouseModuleTest, PressAndReleaseInOneFrameSendDownUpAndClick)
{
    HitAlways(button);
    harness.StepFrame();
    TakeJournal();
    // The scripted mouse delivers a release no sooner than the frame after the press: the frame
    // state is given here as the mouse would report both in one frame.
    Ref<PointerEventInfo> record = module->GetLastPointerRecord(PointerInputModuleBase::kMouseLeftId);
    // The module keeps the left button's record between frames; without it there would be nothing
    // to press with.
    ASSERT_TRUE(record);
    Ref<ButtonFrameInfo> frame(new ButtonFrameInfo());
    frame->state = ButtonFrameState::PressedAndReleased;
    // The frame shares the module's own record, so the press uses the target found by the raycast
    // in the frame before.
    frame->eventInfo = record;
    module->ProcessMousePress(frame);
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"Button:down", "Button:up", "Button:click1"}));
    // The release must clear the press object, even when it is handled in the same call as the
    // press.
    EXPECT_FALSE(record->GetPointerPress());
}

TEST_F(MouseModuleTest, DraggingAButtonInsideAScrollViewMovesTheViewAndCancelsTheClick)
{
    Ref<GameObject> view = Make("View");
    Add<UITestDragReceiver>(view);
    // The button handles no drag itself. Being a child of the view is what lets the press on it
    // find the view as the drag target.
    button->get_transform()->SetParent(view->get_transform());
    HitAlways(button);
    harness.StepFrame();
    TakeJournal();

    harness.MouseDown(1, 100.0f, 100.0f);
    harness.StepFrame();
    // A single press goes to two objects: down to the button, and prepare to the view above it,
    // before any movement.
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"Button:down", "View:prepare"}));
    harness.MouseMove(103.0f, 100.0f);
    harness.StepFrame();
    // Three units from the press is still within the default threshold; the move to 108 makes it
    // eight.
    EXPECT_TRUE(TakeJournal().empty());
    harness.MouseMove(108.0f, 100.0f);
    harness.StepFrame();
    // Once the drag begins on an object other than the pressed one, the press is given up: the
    // button gets its up between the view's begin and first drag.
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"View:begin", "Button:up", "View:drag"}));
    harness.MouseUp(1, 108.0f, 100.0f);
    harness.StepFrame();
    // The press was already dropped, so the release sends neither a second up nor a click.
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"View:end"}));
}

TEST_F(InputModuleTest, HeldDirectionRepeatsAfterTheDelayThenAtTheRate)
{
    Ref<StandaloneInputModule> module = MakeSystem<StandaloneInputModule>();
    module->SetAllowActivationOnMobileDevice(true);
    Ref<GameObject> selected = Make("Sel");
    Add<UITestDragReceiver>(selected);
    // Set before the first frame, so that the object is already selected when the module becomes
    // current; moves go to the selected object.
    module->GetEventSystem()->SetFirstSelectedGameObject(selected);
    // Frames of 1/8 s keep the times exact, so that the repeat delay ends exactly on a frame.
    harness.SetFrameTime(0.125);
    harness.MouseMove(10.0f, 10.0f);
    harness.StepFrames(3);
    ASSERT_TRUE(QuarnEngine::Object::OperatorEqual(module->GetEventSystem()->GetCurrentInputModule(), module));
    TakeJournal();

    harness.SetKey('d', true); // the horizontal axis's positive key
    std::vector<int> moveFrames;
    // The journal is emptied each frame, so an entry found in it belongs to the frame just
    // stepped.
    for (int frame = 0; frame < 9; ++frame)
    {
        harness.StepFrame();
        for (const std::string& line : TakeJournal())
            if (line == "Sel:move")
                moveFrames.push_back(frame);
    }
    // At once; not at 0.5 s (not strictly past the delay) but at 0.625 s; then every frame, each more
    // than 0.1 s after the one before.
    EXPECT_EQ(moveFrames, (std::vector<int>{0, 5, 6, 7, 8}));

    // The key is still held down, so the moves stop because of this setting and not because of a
    // release.
    module->GetEventSystem()->SetSendNavigationEvents(false);
    harness.StepFrames(3);
    const InputModuleLines lines = TakeJournal();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sel:move"), 0);
    // Switching off navigation leaves the per-frame update of the selected object alone: three
    // frames, three updates.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sel:update"), 3);
}

TEST_F(InputModuleTest, OneTapOnAButtonFollowsTheTouchTrace)
{
    Ref<TouchInputModule> module = MakeSystem<TouchInputModule>();
    Ref<GameObject> root = Make("Root");
    Ref<GameObject> button = Make("Button", root);
    Ref<GameObject> label = Make("Label", button);
    Add<UITestPointerReceiver>(root);
    Add<UITestPointerReceiver>(button);
    // The hit is on the label, two levels below the root, so handlers have to be found by
    // climbing.
    HitAlways(label);

    harness.TouchDown(3, 50.0f, 60.0f);
    harness.StepFrame(); // the module becomes current
    harness.StepFrame();
    // Taken before the release, so that the entries of the press and of the release are checked
    // apart.
    InputModuleLines pressed = TakeJournal();
    harness.TouchUp(3, 50.0f, 60.0f);
    harness.StepFrame();
    // The exit climbs from the label to the first object that handles it, the button, and goes no
    // further; Root has no entry here.
    EXPECT_EQ(TakeJournal(), (InputModuleLines{"Button:up", "Button:click1", "Button:exit"}));
    // A touch's record goes away with the touch, while the mouse's record is kept from frame to
    // frame.
    EXPECT_FALSE(module->GetLastPointerRecord(3));

    // The label has no receivers: enter, down, click and exit all reach the button above it.
    EXPECT_EQ(pressed, (InputModuleLines{"Button:enter", "Root:enter", "Button:down"}));

    // A second tap with a new touch starts from a fresh record.
    harness.TouchDown(4, 50.0f, 60.0f);
    // One frame is enough this time, since the module is already current.
    harness.StepFrame();
    harness.TouchUp(4, 50.0f, 60.0f);
    harness.StepFrame();
    const InputModuleLines second = TakeJournal();
    // The count is 1 although the second tap follows within a few frames: clicks are counted in
    // the record, and the new touch has a new one.
    EXPECT_NE(std::find(second.begin(), second.end(), "Button:click1"), second.end());
}
} // namespace uitest

// The list repeats the receiver interfaces of the C++ class. An interface added to the class has
// to be added here as well.
SCRIPT_REGISTER_CLASS(uitest::UITestPointerReceiver, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestPointerReceiver")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::PointerEnterReceiver>();
    c.Implements<QuarnEngine::UI::PointerExitReceiver>();
    c.Implements<QuarnEngine::UI::PointerDownReceiver>();
    c.Implements<QuarnEngine::UI::PointerUpReceiver>();
    c.Implements<QuarnEngine::UI::PointerClickReceiver>();
}
// The same pairing holds for the drag, move, submit and selected-update interfaces.
SCRIPT_REGISTER_CLASS(uitest::UITestDragReceiver, "QuarnEngine.UI.Tests.dll", "QuarnEngine.UI.Tests", "UITestDragReceiver")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Implements<QuarnEngine::UI::PrepareDragReceiver>();
    c.Implements<QuarnEngine::UI::BeginDragReceiver>();
    c.Implements<QuarnEngine::UI::DragReceiver>();
    c.Implements<QuarnEngine::UI::EndDragReceiver>();
    c.Implements<QuarnEngine::UI::MoveReceiver>();
    c.Implements<QuarnEngine::UI::SubmitReceiver>();
    c.Implements<QuarnEngine::UI::SelectedUpdateReceiver>();
}
