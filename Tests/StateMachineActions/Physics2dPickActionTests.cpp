// The 2D picks through the main camera of the running player: screen points, the mouse and touches
// delivered by the harness, and what each does without a main camera.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Physics2dActionTestSupport.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Pick2dActions.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using Physics2dSupport::NoneOf;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Makes an action with its class's defaults restored, so that a test sets just the parameters it
// is about. The machines of these tests take this very object, so a test can also ask the action
// itself, as with GetFinished.
template<class A>
Ref<A> PickAction()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

class Physics2dPickActions : public Physics2dActionTest
{
protected:
    // Half the screen's width in pixels, read from the screen at the call and not cached, so the
    // points derived from it follow whatever size the player runs at.
    static float CentreX() { return static_cast<float>(QuarnEngine::Screen::get_width()) * 0.5f; }
    static float CentreY() { return static_cast<float>(QuarnEngine::Screen::get_height()) * 0.5f; }
    // A box in the middle of the view and one off to the side.
    void TwoBoxes()
    {
        // The boxes stand at x 0 and x 3 of the plane the camera looks at, so a ray through the
        // centre of the screen meets the first and passes the second.
        MainCamera();
        m_Centre = MakeAt("Centre", 0.0f, 0.0f);
        Box(m_Centre);
        m_Side = MakeAt("Side", 3.0f, 0.0f);
        Box(m_Side);
    }
    // Puts the recorder ahead of the action in one state that has no transitions. An event the
    // action raises is therefore noted in the journal but leads nowhere: the machine stays in
    // "Pick", and the events of later frames are recorded too.
    Ref<FsmInstance> RunWithRecorder(const Ref<FsmAction>& action, const std::string& host = "Picker")
    {
        Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("R", &journal);
        Ref<FsmInstance> machine = MakeMachine("M", {{"Pick", {recorder, action}, {}}});
        StartLoaded(QuarnEngine::GameObject::New(host), machine);
        return machine;
    }
    // The names of the events the recorder noted, in the order they came. Journal lines with
    // another beginning are dropped, so "R:BEGAN" gives "BEGAN".
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        // Searching backwards from position 0 can match at the very start and nowhere else, which
        // makes this a test of the prefix.
        for (const std::string& line : journal)
            if (line.rfind("R:", 0) == 0)
                events.push_back(line.substr(2));
        return events;
    }

    GameObjectRef m_Centre;
    GameObjectRef m_Side;
};

TEST_F(Physics2dPickActions, ScreenPickThroughTheNormalizedCentre)
{
    TwoBoxes();
    // The outputs start at values the hit must replace: false, no object and a point of nines. The
    // zeros expected below can then come from the pick alone.
    Ref<FsmBool> picked = FsmBool::FromBool(false);
    Ref<FsmGameObject> object = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmVector3> point = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
    Ref<ScreenPickObject2d> pick = PickAction<ScreenPickObject2d>();
    // With normalized set, 0.5 and 0.5 are fractions of the screen and mean its centre, where the
    // box at the origin stands.
    pick->screenX = FsmFloat::FromFloat(0.5f);
    pick->screenY = FsmFloat::FromFloat(0.5f);
    pick->normalized = FsmBool::FromBool(true);
    pick->storeDidPickObject = picked;
    pick->storeGameObject = object;
    pick->storePoint = point;
    Ref<FsmInstance> machine = RunWithRecorder(pick);
    EXPECT_TRUE(picked->ReadValue());
    EXPECT_EQ(object->ReadValue().Get(), m_Centre.Get());
    EXPECT_NEAR(point->ReadValue().x, 0.0f, 1e-4f);
    EXPECT_NEAR(point->ReadValue().y, 0.0f, 1e-4f);
    EXPECT_TRUE(pick->GetFinished());
    // The machine's 2D ray cast record is still empty after a hit, unlike after the mouse events
    // test below, where the same call gives the child that was hit.
    EXPECT_FALSE(Plovan2DContactRelay::GetRecordedRaycastHit(machine.Get()).get_collider()) << "screen picks are not recorded";

    // Pixels above the centre miss both boxes: the outputs are cleared.
    Ref<ScreenPickObject2d> miss = PickAction<ScreenPickObject2d>();
    // Without normalized the vector is taken in pixels. 1.9 times half the height is 95% of the
    // height: on a screen 600 high that is 570, far above a box in the middle.
    miss->screenVector = FsmVector3::FromVector3(CentreX(), CentreY() * 1.9f, 0.0f);
    // The miss writes to the variables that the hit has filled, so cleared outputs show that a
    // miss writes them and does not merely leave them.
    miss->storeDidPickObject = picked;
    miss->storeGameObject = object;
    miss->storePoint = point;
    RunWithRecorder(miss, "Misser");
    EXPECT_FALSE(picked->ReadValue());
    EXPECT_FALSE(object->ReadValue());
    EXPECT_EQ(point->ReadValue(), Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(Physics2dPickActions, WithoutAMainCameraEveryPickReportsAndFinishes)
{
    Box(MakeAt("Centre", 0.0f, 0.0f));
    struct Case
    {
        const char* label;
        Ref<FsmAction> action;
        // Set for the touch action, whose result is looked at after one frame; the other three
        // have reported and finished by the time their machine has started.
        bool tickOnly;
    };
    Ref<MouseSendEvents2d> mouseEvents = PickAction<MouseSendEvents2d>();
    // An event is given so that a pick which treated the missing camera as "nothing under the
    // mouse" would show up in the journal.
    mouseEvents->mouseOff = EventRef("OFF");
    const Case cases[] = {
        {"MousePickObject2d", PickAction<MousePickObject2d>(), false},
        {"MouseSendEvents2d", mouseEvents, false},
        {"ScreenPickObject2d", PickAction<ScreenPickObject2d>(), false},
        {"TouchSendEvents2d", PickAction<TouchSendEvents2d>(), true},
    };
    harness.Log().ExpectError(Physics2dSupport::kNoMainCameraText);
    for (const Case& c : cases)
    {
        // The journal is shared by the whole test, so lines of the case before would otherwise
        // count against this one.
        journal.clear();
        Ref<FsmInstance> machine = RunWithRecorder(c.action, c.label);
        if (c.tickOnly)
            harness.StepFrame();
        EXPECT_TRUE(c.action->GetFinished()) << c.label;
        // The whole list is compared, so a second error line in the same machine fails as well.
        // The label doubles as the class name that begins the line, as in "MousePickObject2d: "
        // followed by the text.
        EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Error), (std::vector<std::string>{std::string(c.label) + ": " + Physics2dSupport::kNoMainCameraText})) << c.label;
        EXPECT_TRUE(Events().empty()) << c.label;
        machine->Stop();
    }
}

TEST_F(Physics2dPickActions, MouseEventsFollowTheBodyOfTheColliderUnderTheMouse)
{
    MainCamera();
    // The collider is on a child; its rigid body is on the parent.
    GameObjectRef parent = MakeAt("Parent", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> body = Body(parent);
    // A kinematic body is not moved by gravity, so the box stays under the mouse while frames are
    // stepped.
    body->set_isKinematic(true);
    GameObjectRef child = MakeAt("Child", 0.0f, 0.0f);
    child->get_transform()->SetParent(parent->get_transform());
    Box(child);
    struct Case
    {
        const char* label;
        GameObjectRef target;
        std::vector<std::string> over;
    };
    // The same ray hits the child's collider in both cases, but the action compares its target
    // with the object of the collider's body. The parent therefore gets OVER, and the child,
    // though it owns the collider, gets OFF.
    const Case cases[] = {{"the body's object", parent, {"OVER"}}, {"the collider's object", child, {"OFF"}}};
    int index = 0;
    for (const Case& c : cases)
    {
        // The mouse is a finger here: its position moves while the button is held.
        harness.MouseDown(1, CentreX(), CentreY());
        // The frame delivers the press before the machine starts, so the test made on entering
        // already finds the mouse at the centre.
        harness.StepFrame();
        journal.clear();
        Ref<MouseSendEvents2d> events = PickAction<MouseSendEvents2d>();
        events->gameObject = ObjectSelector(c.target);
        events->mouseOver = EventRef("OVER");
        events->mouseOff = EventRef("OFF");
        Ref<FsmInstance> machine = RunWithRecorder(events, "Watcher " + std::to_string(++index));
        EXPECT_EQ(Events(), c.over) << c.label;
        EXPECT_EQ(HitOf(Plovan2DContactRelay::GetRecordedRaycastHit(machine.Get())), child.Get()) << c.label << ": the pick is recorded";
        harness.StepFrame();
        harness.MouseMove(1.0f, 1.0f);
        harness.StepFrame();
        std::vector<std::string> expected = c.over;
        // The list holds the event of entering, the same again for the next frame, then OFF once
        // the mouse is in the corner: OVER, OVER, OFF for the parent and OFF three times for the
        // child.
        expected.insert(expected.end(), c.over.begin(), c.over.end());
        expected.push_back("OFF");
        EXPECT_EQ(Events(), expected) << c.label << ": over and off on every test";
        machine->Stop();
        // The button is released and a frame stepped so that the next case begins with a new press
        // at the centre.
        harness.MouseUp(1, 1.0f, 1.0f);
        harness.StepFrame();
    }
}

TEST_F(Physics2dPickActions, MousePickStoresWhatIsUnderTheMouse)
{
    TwoBoxes();
    // The mouse is a finger here: its position moves while the button is held.
    harness.MouseDown(1, CentreX(), CentreY());
    harness.StepFrame();
    Ref<FsmBool> picked = FsmBool::FromBool(false);
    Ref<FsmGameObject> object = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmVector2> point = Vector2Of(9.0f, 9.0f);
    Ref<MousePickObject2d> pick = PickAction<MousePickObject2d>();
    pick->storeDidPickObject = picked;
    pick->storeGameObject = object;
    pick->storePoint = point;
    // Without it the pick would be over after entering, and the move to the corner below could not
    // clear the outputs.
    pick->everyFrame = true;
    RunWithRecorder(pick);
    EXPECT_TRUE(picked->ReadValue());
    EXPECT_EQ(object->ReadValue().Get(), m_Centre.Get());
    harness.MouseMove(1.0f, 1.0f);
    harness.StepFrame();
    EXPECT_FALSE(picked->ReadValue());
    EXPECT_FALSE(object->ReadValue());
    EXPECT_EQ(point->ReadValue(), Vector2(0.0f, 0.0f));
}

TEST_F(Physics2dPickActions, OnlyTheFirstTouchOnTheTargetRaisesItsPhase)
{
    TwoBoxes();
    Ref<FsmInteger> finger = FsmInteger::FromInt(-1);
    Ref<TouchSendEvents2d> touches = PickAction<TouchSendEvents2d>();
    touches->gameObject = ObjectSelector(m_Centre);
    touches->touchBegan = EventRef("BEGAN");
    touches->touchMoved = EventRef("MOVED");
    touches->touchEnded = EventRef("ENDED");
    touches->storeFingerId = finger;
    RunWithRecorder(touches);
    // Three touches arrive in one frame. The one in the corner misses the target, and the other
    // two, one pixel apart, are both on it. A single BEGAN shows that the search ends at the first
    // touch that hits.
    harness.TouchDown(4, 1.0f, 1.0f);
    harness.TouchDown(7, CentreX(), CentreY());
    harness.TouchDown(9, CentreX() + 1.0f, CentreY());
    harness.StepFrame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"BEGAN"}));
    // The engine numbers the fingers in the order they touched: the second is finger 1.
    EXPECT_EQ(finger->ReadValue(), 1);
    // The touch that ends is still the first of the two on the target, so its ENDED is raised and
    // not the phase of the third finger, which stays down.
    harness.TouchUp(7, CentreX(), CentreY());
    harness.StepFrame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"BEGAN", "ENDED"}));
}

TEST_F(Physics2dPickActions, AFingerFilterSkipsOtherFingers)
{
    TwoBoxes();
    Ref<TouchSendEvents2d> touches = PickAction<TouchSendEvents2d>();
    touches->gameObject = ObjectSelector(m_Centre);
    // Touch 0 lands on the target but is not the finger asked for, so nothing is raised until
    // touch 1 lands on the same spot.
    touches->fingerId = FsmInteger::FromInt(1);
    touches->touchBegan = EventRef("BEGAN");
    RunWithRecorder(touches);
    harness.TouchDown(0, CentreX(), CentreY());
    harness.StepFrame();
    EXPECT_TRUE(Events().empty());
    harness.TouchDown(1, CentreX(), CentreY());
    harness.StepFrame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"BEGAN"}));
}
} // namespace
