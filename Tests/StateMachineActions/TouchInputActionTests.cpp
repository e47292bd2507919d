// The input actions over the touch-control kit on the headless player: an active rig on an overlay
// canvas answers the facade, its default axes follow the keyboard, and a touch button is pressed by
// fingers handed to the rig's router between frames.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchButton.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/TouchRouterSurface.h"
#include "Scripts/StateMachine/Actions/TouchControls/InputAxisActions.h"
#include "Scripts/StateMachine/Actions/TouchControls/InputButtonActions.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;
using Ruskel2::RuskelInput;
namespace Texts = Ruskel2::Texts;

namespace
{
// The rig's default keys: its horizontal axis follows d (positive) and a, its vertical w and s.
constexpr int32_t kKeyRight = 100;
constexpr int32_t kKeyLeft = 97;
constexpr int32_t kKeyUp = 119;
constexpr int32_t kKeyDown = 115;

// Builds an action and puts it in its default state, so a test sets only the fields it is about.
// Several tests lean on those defaults, such as the axis and button names that they never assign.
template<class A>
Ref<A> InputAction()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

// A screen of 400 x 300 pixels with an overlay canvas carrying the active rig and its router, on frames
// of 1/8 s: a held key brings its analog axis to exactly 1 in two frames, and back to 0 in two more.
class TouchInputActions : public ActionSceneTest
{
protected:
    static constexpr int kScreenWidth = 400;
    static constexpr int kScreenHeight = 300;

    // Builds the canvas, rig and router afresh for each test. The ASSERT checks leave SetUp at the
    // first failure, and gtest then skips the test body but still runs TearDown, which therefore
    // has to cope with members that are still null.
    void SetUp() override
    {
        harness.SetScreen(kScreenWidth, kScreenHeight, 1.0f, 254.0f);
        ActionSceneTest::SetUp();
        harness.SetFrameTime(0.125);
        // The view takes the screen's size before the canvas lays out.
        int width = 0, height = 0;
        harness.Backend().DrawableSize(&width, &height);
        ASSERT_GT(width, 0);
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
        canvasObject = QuarnEngine::GameObject::New("Canvas");
        canvasObject->AddComponent<QuarnEngine::RectTransform>();
        rig = canvasObject->AddComponent<Ruskel2::InputRig>();
        ASSERT_TRUE(rig);
        // Pointer capture and idle hiding are switched off here, before the first frame runs, so
        // the rig never spends a frame with other settings.
        rig->captureAllPointers = false;
        rig->autoHideTouchControlsWhenIdle = false;
        canvasObject->AddComponent<QuarnEngine::Canvas>()->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
        canvasObject->AddComponent<QuarnEngine::UI::GraphicRaycaster>();
        router = canvasObject->AddComponent<Ruskel2::TouchControlRouter>();
        canvasObject->AddComponent<QuarnEngine::CanvasRenderer>();
        canvasObject->AddComponent<Ruskel2::TouchRouterSurface>();
        ASSERT_TRUE(router);
        // The rig is not active by mere creation as far as the tests rely on it: two frames run
        // first, and the next check makes sure that the facade will answer from this rig and not
        // from the engine. Tests that want the engine's answers clear the active rig themselves.
        harness.StepFrames(2);
        ASSERT_EQ(RuskelInput::GetActiveRig(), rig);
    }
    // The references are dropped before the base fixture tears down, so the test holds no scene
    // object past that point. The active rig and the mobile mode are static state of the facade
    // and outlive the harness, so they are put back last; otherwise the next test would start with
    // this one's settings.
    void TearDown() override
    {
        router = nullptr;
        rig = nullptr;
        canvasObject = nullptr;
        ActionSceneTest::TearDown();
        RuskelInput::SetActiveRig(nullptr);
        RuskelInput::SetMobileMode(Ruskel2::MobileMode::Enabled);
    }

    // Starts a machine whose one state holds a recorder and the actions; the events it receives are
    // read with Events.
    Ref<FsmInstance> Run(const std::vector<Ref<FsmAction>>& actions, const std::string& host = "Host")
    {
        // The recorder comes first in the state and writes to the journal under the name R, which
        // is the prefix that Events looks for.
        std::vector<Ref<FsmAction>> all{scripting::MakeRef<RecorderAction>("R", &journal)};
        all.insert(all.end(), actions.begin(), actions.end());
        // The state has no transitions, so an event sent by an action is recorded but never leaves
        // the state, and the actions after it keep running frame after frame.
        Ref<FsmInstance> machine = MakeMachine("Input", {{"Read", all, {}}});
        StartMachine(host, machine);
        return machine;
    }
    // The events received since the last call.
    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        // The journal can hold lines other than received events. rfind with position 0 matches
        // only at the start of the line, so "R:UP" gives "UP" and a line without the prefix is
        // dropped.
        for (const std::string& line : journal)
            if (line.rfind("R:", 0) == 0)
                events.push_back(line.substr(2));
        // Clearing makes each call cover only the frames since the last one, so a test must step
        // its frames between two calls to see anything new.
        journal.clear();
        return events;
    }
    // Holds exactly the given keys of the four, for long enough that the axes settle; the events of
    // those frames are dropped.
    void HoldKeys(std::initializer_list<int32_t> keys)
    {
        // All four keys are written on every call, so a key missing from the list is released:
        // HoldKeys({}) lets go of everything.
        for (int32_t key : {kKeyRight, kKeyLeft, kKeyUp, kKeyDown})
            harness.SetKey(key, std::find(keys.begin(), keys.end(), key) != keys.end());
        // An axis needs two frames between rest and full deflection at this frame time, 0.5 per
        // frame; the third leaves it settled.
        harness.StepFrames(3);
        // Events sent while the axes were still moving would belong to in-between directions. With
        // them gone, stepping n frames after this call gives exactly the events of n settled
        // frames.
        journal.clear();
    }

    // These references are filled by SetUp and stay valid through the test body; TearDown releases
    // them.
    scripting::Ref<QuarnEngine::GameObject> canvasObject;
    scripting::Ref<Ruskel2::InputRig> rig;
    scripting::Ref<Ruskel2::TouchControlRouter> router;
};

TEST_F(TouchInputActions, AxisEventsSendTheQuarterOfTheInputWithDiagonalsTurnedCounterClockwise)
{
    Ref<InputAxisEvents> action = InputAction<InputAxisEvents>();
    action->leftEvent = EventRef("LEFT");
    action->rightEvent = EventRef("RIGHT");
    action->upEvent = EventRef("UP");
    action->downEvent = EventRef("DOWN");
    action->noDirection = EventRef("REST");
    Run({action});
    struct Case
    {
        std::initializer_list<int32_t> keys;
        const char* event;
    };
    // The table follows from adding 45 to the input's angle and dividing by 90, with 0 for right,
    // 1 for up, 2 for left and 3 for down. Right and up is 45 + 45 = 90, quarter 1, UP; left and
    // down is -135 + 45 = -90, or 270 after a full turn, quarter 3, DOWN; right and down is -45 +
    // 45 = 0, quarter 0, RIGHT.
    const Case cases[] = {
        {{kKeyRight}, "RIGHT"},          {{kKeyUp}, "UP"},     {{kKeyLeft}, "LEFT"},          {{kKeyDown}, "DOWN"},
        {{kKeyRight, kKeyUp}, "UP"},     {{kKeyLeft, kKeyUp}, "LEFT"}, {{kKeyLeft, kKeyDown}, "DOWN"}, {{kKeyRight, kKeyDown}, "RIGHT"},
        {{}, "REST"},
    };
    for (const Case& c : cases)
    {
        HoldKeys(c.keys);
        // Two frames must give the same event twice, which tells an event sent on every frame from
        // one sent only when the direction changes.
        harness.StepFrames(2);
        EXPECT_EQ(Events(), std::vector<std::string>({c.event, c.event})) << "one event every frame, while the input lasts: " << c.event;
    }
}

TEST(InputAxisQuarters, JustBelowTheDownRightDiagonalIsDownAndNonFiniteInputIsNone)
{
    // Slightly steeper than the diagonal below it: the angle plus 45 rounds up to 360 itself.
    const float v = -1.0000002f;
    // This checks the premise rather than the function: if the arithmetic did not round up to 360
    // here, the next expectation would pass without touching the edge case.
    ASSERT_EQ(std::atan2(v, 1.0f) * 57.29578f + 45.0f + 360.0f, 360.0f) << "the input meets the rounding";
    // 360 / 90 would be 4, one past the last quarter. The answer has to stay within 0 to 3, and
    // the input lies on the down side, so it is 3.
    EXPECT_EQ(InputAxisQuarter(1.0f, v), 3);
    EXPECT_EQ(InputAxisQuarter(1.0f, -1.0f), 0) << "the diagonal itself is the quarter counter-clockwise of it";
    EXPECT_EQ(InputAxisQuarter(0.0f, -1.0f), 3);
    // A NaN has no angle and compares false with everything, so it must be caught before any
    // quarter is worked out; -1 stands for no direction.
    EXPECT_EQ(InputAxisQuarter(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
}

TEST_F(TouchInputActions, AxisEventsFallBackToAnyDirectionAndSendNothingForEmptyEvents)
{
    Ref<InputAxisEvents> action = InputAction<InputAxisEvents>();
    // Only up has an event of its own. Right has none, and rest has none either, so the three
    // cases below separate the direct event, the fallback and silence.
    action->upEvent = EventRef("UP");
    action->anyDirection = EventRef("ANY");
    Run({action});
    HoldKeys({});
    harness.StepFrames(2);
    // Rest does not count as a direction, so it does not fall back to anyDirection.
    EXPECT_TRUE(Events().empty()) << "at rest without noDirection";
    HoldKeys({kKeyUp});
    harness.StepFrame();
    // The direction's own event wins and replaces ANY; the two are not sent together.
    EXPECT_EQ(Events(), std::vector<std::string>({"UP"}));
    HoldKeys({kKeyRight});
    harness.StepFrame();
    EXPECT_EQ(Events(), std::vector<std::string>({"ANY"}));

    // Without anyDirection either, a direction with no event of its own sends nothing.
    action->anyDirection = nullptr;
    harness.StepFrame();
    EXPECT_TRUE(Events().empty());
}

TEST_F(TouchInputActions, AxisEventsWithAnEmptyAxisNameReadNoAxis)
{
    Ref<InputAxisEvents> action = InputAction<InputAxisEvents>();
    action->horizontalAxis = FsmString::FromString("");
    action->upEvent = EventRef("UP");
    action->rightEvent = EventRef("RIGHT");
    action->noDirection = EventRef("REST");
    Run({action});
    HoldKeys({kKeyRight});
    harness.StepFrame();
    // With the right key down the input would be (1, 0), but the unnamed axis contributes 0, which
    // leaves (0, 0) and so the rest event.
    EXPECT_EQ(Events(), std::vector<std::string>({"REST"})) << "the horizontal input counts as 0";
    HoldKeys({kKeyRight, kKeyUp});
    harness.StepFrame();
    EXPECT_EQ(Events(), std::vector<std::string>({"UP"}));

    // A None name with an empty text reads nothing too; one that still holds an axis name reads that axis.
    action->horizontalAxis = NoneVariable<FsmString>();
    action->verticalAxis = NoneVariable<FsmString>();
    harness.StepFrame();
    EXPECT_EQ(Events(), std::vector<std::string>({"REST"}));
    // Both keys are still held from above. The vertical name is None and gives 0, so reading the
    // horizontal axis again makes the input (1, 0), RIGHT, and not the UP that the full diagonal
    // would give.
    action->horizontalAxis = FsmString::FromString(Ruskel2::Texts::kAxisHorizontal);
    // This turns the parameter into a variable reference without a name while its text stays. The
    // axis lookup goes by the text, so this None parameter still reads its axis.
    action->horizontalAxis->SetUseVariable(true);
    harness.StepFrame();
    EXPECT_EQ(Events(), std::vector<std::string>({"RIGHT"}));
}

// Each action keeps where the rig found its axes: the vertical axis is the rig's second.
TEST_F(TouchInputActions, AxisActionsKeepTheRigsAxisIdsBetweenFrames)
{
    Ref<InputAxisEvents> events = InputAction<InputAxisEvents>();
    Ref<InputGetAxis> axis = InputAction<InputGetAxis>();
    axis->axisName = FsmString::FromString(Texts::kAxisVertical);
    axis->storeResult = FsmFloat::FromFloat(0.0f);
    Ref<InputGetAxisVector> vector = InputAction<InputGetAxisVector>();
    vector->storeVector = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Run({events, axis, vector});
    // The ids are looked at only after the actions have read their axes in a running state,
    // because that is where the rig's answer is kept.
    harness.StepFrame();
    struct Case
    {
        FsmAction* action;
        const char* field;
        int32_t id;
    };
    const Case cases[] = {{events.Get(), "horizontalAxisId", 0}, {events.Get(), "verticalAxisId", 1}, {axis.Get(), "axisId", 1},
                          {vector.Get(), "horizontalAxisId", 0}, {vector.Get(), "verticalAxisId", 1}};
    for (const Case& c : cases)
    {
        // The id fields are not public, so they are reached through the class's field table, which
        // needs the non-public flag beside the instance flag.
        const scripting::ScriptField* field =
            c.action->GetClass()->GetField(c.field, scripting::kBindingInstance | scripting::kBindingNonPublic);
        // The lookup gives null for a name the class does not have. Stopping here reports that
        // name instead of dereferencing null on the next line.
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->Handle<int32_t>()(c.action), c.id) << c.action->GetClass()->GetName() << "." << c.field;
    }
}

TEST_F(TouchInputActions, GetAxisStoresTheScaledAxisOnceOrEveryFrame)
{
    // The key is held before the machines start, because the actions in the loop read the axis
    // just once, on entering, and must meet it already at 1.
    HoldKeys({kKeyRight});
    struct Case
    {
        const char* what;
        Ref<FsmFloat> multiplier;
        float expected;
    };
    const Case cases[] = {
        {"scaled", FsmFloat::FromFloat(-2.5f), -2.5f},
        {"None multiplier", NoneVariable<FsmFloat>(), 1.0f},
    };
    for (const Case& c : cases)
    {
        Ref<InputGetAxis> action = InputAction<InputGetAxis>();
        action->axisName = FsmString::FromString(Texts::kAxisHorizontal);
        action->multiplier = c.multiplier;
        // 7 is not an expected result of any case, so a store that was never written shows up as a
        // failure.
        action->storeResult = FsmFloat::FromFloat(7.0f);
        action->everyFrame = false;
        // A single read finishes the action, which ends the state and sends FINISHED. No frame is
        // stepped after the start, so reaching Done proves that the read happened while entering.
        Ref<FsmInstance> machine = MakeMachine("Axis", {{"Read", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        StartMachine(std::string("Host ") + c.what, machine);
        EXPECT_EQ(StateOf(machine.Get()), "Done") << c.what << ": finished in Enter";
        EXPECT_FLOAT_EQ(action->storeResult->ReadValue(), c.expected) << c.what;
    }

    // Every frame: the store follows the axis down to rest.
    Ref<InputGetAxis> action = InputAction<InputGetAxis>();
    EXPECT_TRUE(action->everyFrame);
    action->axisName = FsmString::FromString(Texts::kAxisVertical);
    action->storeResult = FsmFloat::FromFloat(7.0f);
    HoldKeys({kKeyUp});
    Ref<FsmInstance> machine = Run({action});
    // No frame has run since the start, so this value was written on entering; the read after the
    // keys are released comes from the frames in between.
    EXPECT_FLOAT_EQ(action->storeResult->ReadValue(), 1.0f);
    HoldKeys({});
    EXPECT_FLOAT_EQ(action->storeResult->ReadValue(), 0.0f);
    EXPECT_EQ(StateOf(machine.Get()), "Read");
}

TEST_F(TouchInputActions, GetAxisVectorMapsTheAxesOntoAPlaneAndFlattensTheRelativeForward)
{
    // Both axes are at 1 for every case, so the input is (1, 1) throughout and the differences
    // come from the plane and the relative object alone.
    HoldKeys({kKeyRight, kKeyUp});
    struct Case
    {
        const char* what;
        InputAxisPlane plane;
        // Euler angles of the relative object; none without.
        bool relative;
        Vector3 euler;
        Vector3 expected;
    };
    // The sine and cosine of 45 degrees, about 0.7071.
    const float s = std::sqrt(0.5f);
    // The expected vectors are for a multiplier of 1. Turned right by 90 degrees, the object's
    // forward is (1, 0, 0) and its right (0, 0, -1), which add up to (1, 0, -1). The 30 degree
    // pitch would shorten the forward's ground part to 0.866, so a result of 1 shows that it is
    // brought back to full length after flattening. At 45 degrees (s, 0, s) and (s, 0, -s) add up
    // to (2s, 0, 0).
    const Case cases[] = {
        {"ground", InputAxisPlane::XZ, false, {}, {1.0f, 0.0f, 1.0f}},
        {"front", InputAxisPlane::XY, false, {}, {1.0f, 1.0f, 0.0f}},
        {"side", InputAxisPlane::ZY, false, {}, {0.0f, 1.0f, 1.0f}},
        {"camera pitched down, turned right", InputAxisPlane::XZ, true, {30.0f, 90.0f, 0.0f}, {1.0f, 0.0f, -1.0f}},
        {"camera turned 45 degrees", InputAxisPlane::XZ, true, {0.0f, 45.0f, 0.0f}, {2.0f * s, 0.0f, 0.0f}},
        // Its forward is straight down: nothing is left of it on the ground, and the vertical input
        // moves nothing; the horizontal input still goes along the object's right.
        {"looking straight down", InputAxisPlane::XZ, true, {90.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"front plane, object turned", InputAxisPlane::XY, true, {0.0f, 90.0f, 0.0f}, {0.0f, 1.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        Ref<InputGetAxisVector> action = InputAction<InputGetAxisVector>();
        action->mapToPlane = c.plane;
        action->multiplier = FsmFloat::FromFloat(2.0f);
        if (c.relative)
        {
            scripting::Ref<QuarnEngine::GameObject> camera = QuarnEngine::GameObject::New(std::string("Relative ") + c.what);
            camera->get_transform()->set_eulerAngles(c.euler);
            action->relativeTo = FsmGameObject::FromGameObject(camera);
        }
        // The starting values 9 and -1 match no expected result, so a store that was skipped
        // cannot pass.
        action->storeVector = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
        action->storeMagnitude = FsmFloat::FromFloat(-1.0f);
        action->storeAngle = FsmFloat::FromFloat(-1.0f);
        Run({action}, std::string("Host ") + c.what);
        harness.StepFrame();
        const Vector3 v = action->storeVector->ReadValue();
        // The multiplier of 2 applies to the stored vector and so to its magnitude. On the ground
        // plane that is (2, 0, 2) with magnitude 2.828; for the object looking straight down it is
        // (2, 0, 0) with magnitude 2.
        const Vector3 e = c.expected * 2.0f;
        EXPECT_NEAR(v.x, e.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, e.y, 1e-4f) << c.what;
        EXPECT_NEAR(v.z, e.z, 1e-4f) << c.what;
        EXPECT_NEAR(action->storeMagnitude->ReadValue(), e.get_magnitude(), 1e-4f) << c.what;
        // Equal horizontal and vertical input is 45 degrees, whatever the plane, the multiplier or
        // the object's turn make of the vector.
        EXPECT_NEAR(action->storeAngle->ReadValue(), 45.0f, 1e-4f) << c.what << ": from the input alone";
    }
}

TEST_F(TouchInputActions, GetAxisVectorAngleAndPlaneEdges)
{
    Ref<InputGetAxisVector> action = InputAction<InputGetAxisVector>();
    action->storeVector = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
    action->storeAngle = FsmFloat::FromFloat(0.0f);
    action->storeMagnitude = NoneVariable<FsmFloat>();
    Run({action});
    struct Case
    {
        std::initializer_list<int32_t> keys;
        float angle;
    };
    // The angle is measured from up, positive towards right, as atan2(horizontal, vertical) gives
    // it: right is 90, left is -90, and left with down is atan2(-1, -1) = -135. Straight down is
    // reported as 180.
    const Case cases[] = {{{kKeyUp}, 0.0f}, {{kKeyRight}, 90.0f}, {{kKeyLeft}, -90.0f}, {{kKeyDown}, 180.0f}, {{kKeyLeft, kKeyDown}, -135.0f}};
    for (const Case& c : cases)
    {
        HoldKeys(c.keys);
        EXPECT_NEAR(action->storeAngle->ReadValue(), c.angle, 1e-4f);
    }
    EXPECT_EQ(action->storeMagnitude->ReadValue(), 0.0f) << "a None store is not written";

    // A plane number that stored data may carry but no plane has writes nothing.
    action->mapToPlane = static_cast<InputAxisPlane>(7);
    // The frames above have already overwritten the vector, so the marker is written again; it
    // survives the next frame only if nothing is stored.
    action->storeVector->WriteValue(Vector3(9.0f, 9.0f, 9.0f));
    harness.StepFrame();
    EXPECT_EQ(action->storeVector->ReadValue(), Vector3(9.0f, 9.0f, 9.0f));

    // The relative object keeps its value across RestoreDefaults.
    action->relativeTo = FsmGameObject::FromGameObject(canvasObject);
    // The call resets the axis names while it leaves relativeTo alone, so both sides are checked:
    // the object is still there and the horizontal name is back at its default.
    action->RestoreDefaults();
    ASSERT_TRUE(action->relativeTo);
    EXPECT_EQ(action->relativeTo->ReadValue(), canvasObject);
    ASSERT_TRUE(action->horizontalAxis);
    EXPECT_EQ(action->horizontalAxis->ReadValue(), Texts::kAxisHorizontal);
}

// The touch button's press reaches the rig's first button axis, which the button actions read by
// default.
TEST_F(TouchInputActions, ButtonEventsOfATouchButtonFireOnTheFirstFrameOfThePressAndOfTheRelease)
{
    scripting::Ref<QuarnEngine::GameObject> buttonObject = QuarnEngine::GameObject::New("Button");
    scripting::Ref<QuarnEngine::RectTransform> rect = buttonObject->AddComponent<QuarnEngine::RectTransform>();
    buttonObject->get_transform()->SetParent(canvasObject->get_transform());
    // The button is 60 pixels square and sits on the middle of the canvas, so the finger placed at
    // half the screen's width and height, (200, 150), lands on it.
    rect->set_sizeDelta(QuarnEngine::Vector2(60.0f, 60.0f));
    rect->set_anchoredPosition(QuarnEngine::Vector2(0.0f, 0.0f));
    scripting::Ref<Ruskel2::TouchButton> button = buttonObject->AddComponent<Ruskel2::TouchButton>();
    ASSERT_TRUE(button);
    // The press is bound to the same axis that the three actions below read. They leave their
    // button names alone, which is why the default name is checked first.
    button->pressBinding->AddAxisTarget()->Set(Texts::kAxisFire1, true);
    button->pressBinding->Enable();

    Ref<InputButtonDownEvent> down = InputAction<InputButtonDownEvent>();
    ASSERT_TRUE(down->buttonName);
    EXPECT_EQ(down->buttonName->ReadValue(), Texts::kAxisFire1);
    down->sendEvent = EventRef("PRESSED");
    down->storeResult = FsmBool::FromBool(false);
    Ref<InputButtonUpEvent> up = InputAction<InputButtonUpEvent>();
    up->sendEvent = EventRef("RELEASED");
    up->storeResult = FsmBool::FromBool(false);
    Ref<InputGetButton> held = InputAction<InputGetButton>();
    held->storeResult = FsmBool::FromBool(false);
    Run({down, up, held});
    harness.StepFrame();
    // The result is thrown away on purpose: it empties the journal of whatever the start produced,
    // so the first recorded frame begins clean.
    Events();

    // Four frames held, then three released: the edges show on one frame each.
    Ruskel2::RouterPointerEvent finger;
    // The press and the release are matched by this id, so the same event object is handed to the
    // router for both.
    finger.pointerId = 1;
    finger.position = QuarnEngine::Vector2(kScreenWidth / 2.0f, kScreenHeight / 2.0f);
    // The router is called between frames, so the press is first seen by the actions in the next
    // StepFrame, frame 0 of the loop.
    router->OnPointerDown(finger);
    std::vector<std::string> seen;
    for (int frame = 0; frame < 7; ++frame)
    {
        if (frame == 4)
            router->OnPointerUp(finger);
        harness.StepFrame();
        // Each frame becomes one line: D for the down edge, U for the up edge, H for held, a dash
        // for false, followed by the events of that frame.
        std::string line = std::string(down->storeResult->ReadValue() ? "D" : "-") + (up->storeResult->ReadValue() ? "U" : "-") +
                           (held->storeResult->ReadValue() ? "H" : "-");
        for (const std::string& event : Events())
            line += " " + event;
        seen.push_back(line);
    }
    // The press frame shows the edge and the held state together. In the release frame the held
    // state is already false while the up edge is true, so U and H never share a line.
    EXPECT_EQ(seen, std::vector<std::string>({"D-H PRESSED", "--H", "--H", "--H", "-U- RELEASED", "---", "---"}));
}

// The mouse-button edges are checked on entering too; the button and key edges only in the frames
// after. The state is entered in the frame of the presses, by a key event of the state before it.
TEST_F(TouchInputActions, MouseButtonEventsAlsoCheckOnEnteringButtonAndKeyEventsOnlyPerFrame)
{
    constexpr int32_t kKeyK = 107;
    constexpr int32_t kKeyGo = 103;
    Ref<InputKeyDownEvent> go = InputAction<InputKeyDownEvent>();
    go->key = static_cast<QuarnEngine::KeyCode>(kKeyGo);
    go->sendEvent = EventRef("GO");
    Ref<InputMouseButtonDownEvent> mouseDown = InputAction<InputMouseButtonDownEvent>();
    mouseDown->sendEvent = EventRef("MOUSE DOWN");
    mouseDown->storeResult = FsmBool::FromBool(false);
    Ref<InputMouseButtonUpEvent> mouseUp = InputAction<InputMouseButtonUpEvent>();
    mouseUp->sendEvent = EventRef("MOUSE UP");
    Ref<InputKeyDownEvent> keyDown = InputAction<InputKeyDownEvent>();
    keyDown->key = static_cast<QuarnEngine::KeyCode>(kKeyK);
    keyDown->sendEvent = EventRef("KEY DOWN");
    keyDown->storeResult = FsmBool::FromBool(false);
    Ref<InputKeyUpEvent> keyUp = InputAction<InputKeyUpEvent>();
    keyUp->key = static_cast<QuarnEngine::KeyCode>(kKeyK);
    keyUp->sendEvent = EventRef("KEY UP");
    Ref<InputButtonDownEvent> buttonDown = InputAction<InputButtonDownEvent>();
    buttonDown->buttonName = FsmString::FromString(Texts::kAxisJump);
    buttonDown->sendEvent = EventRef("BUTTON DOWN");
    buttonDown->storeResult = FsmBool::FromBool(false);
    // The recorder is only in the second state, so GO, which the first state receives, does not
    // appear in the journal. Run is not used because it builds a machine with a single state.
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("R", &journal);
    Ref<FsmInstance> machine =
        MakeMachine("Edges", {{"Wait", {go}, {{"GO", "Check"}}}, {"Check", {recorder, mouseDown, mouseUp, keyDown, keyUp, buttonDown}, {}}});
    StartMachine("Host", machine);

    // The player's mouse is a finger that the engine reports as the first mouse button; with a rig
    // active only the rig's own pointer would be, so the facade asks the engine here.
    RuskelInput::SetActiveRig(nullptr);
    // One frame without input comes first, so that the presses below are true edges against a
    // frame in which everything was up.
    harness.StepFrame();
    harness.MouseDown(1, 10.0f, 10.0f);
    harness.SetKey(kKeyGo, true);
    harness.SetKey(kKeyK, true);
    // Key 32 is the one that drives the Jump button that buttonDown reads.
    harness.SetKey(32, true);
    harness.StepFrame();
    ASSERT_EQ(StateOf(machine.Get()), "Check");
    // All presses fall in the frame that enters Check. Only the mouse action looks while entering,
    // so only its event is sent, although the key and the button went down in the same frame.
    EXPECT_EQ(Events(), std::vector<std::string>({"MOUSE DOWN"}));
    EXPECT_TRUE(mouseDown->storeResult->ReadValue());
    EXPECT_FALSE(keyDown->storeResult->ReadValue()) << "not checked on entering";
    EXPECT_FALSE(buttonDown->storeResult->ReadValue()) << "not checked on entering";

    harness.StepFrame();
    // One frame later the edges are over. The key and button presses of the entry frame are
    // therefore missed for good, even though both are still held.
    EXPECT_TRUE(Events().empty());
    // The store is written with the result of each check, so it goes back to false by itself and
    // does not latch the press.
    EXPECT_FALSE(mouseDown->storeResult->ReadValue()) << "stored on every check";

    harness.MouseUp(1, 10.0f, 10.0f);
    harness.SetKey(kKeyK, false);
    harness.SetKey(32, false);
    harness.StepFrame();
    // There is no action for the button's release in this state, so just two events arrive, in the
    // order of the actions in the state.
    EXPECT_EQ(Events(), std::vector<std::string>({"MOUSE UP", "KEY UP"}));

    harness.MouseDown(1, 10.0f, 10.0f);
    harness.SetKey(kKeyK, true);
    harness.SetKey(32, true);
    harness.StepFrame();
    // The state is already running, so the per-frame checks see this second press too, and all
    // three actions answer in their order in the state.
    EXPECT_EQ(Events(), std::vector<std::string>({"MOUSE DOWN", "KEY DOWN", "BUTTON DOWN"}));
    EXPECT_TRUE(keyDown->storeResult->ReadValue());
    EXPECT_TRUE(buttonDown->storeResult->ReadValue());
}

TEST_F(TouchInputActions, GetActionsStoreTheHeldStateAndFinishByTheirRule)
{
    constexpr int32_t kKeyK = 107;
    Ref<InputGetKey> key = InputAction<InputGetKey>();
    key->key = static_cast<QuarnEngine::KeyCode>(kKeyK);
    key->storeResult = FsmBool::FromBool(false);
    Ref<InputGetMouseButton> mouse = InputAction<InputGetMouseButton>();
    mouse->storeResult = FsmBool::FromBool(false);
    Ref<InputGetButton> button = InputAction<InputGetButton>();
    button->buttonName = FsmString::FromString(Texts::kAxisJump);
    button->storeResult = FsmBool::FromBool(false);
    button->everyFrame = false;

    RuskelInput::SetActiveRig(nullptr);
    harness.MouseDown(1, 10.0f, 10.0f);
    harness.SetKey(kKeyK, true);
    harness.SetKey(32, true);
    // The frame lets the engine take in the presses before the actions are entered, since they
    // read the held state on entering.
    harness.StepFrame();
    Run({key, mouse, button});
    EXPECT_TRUE(key->storeResult->ReadValue());
    EXPECT_TRUE(mouse->storeResult->ReadValue());
    EXPECT_TRUE(button->storeResult->ReadValue());
    // The key action finishes through its default and the button action because everyFrame was
    // cleared above; the mouse action has stayed active.
    EXPECT_TRUE(key->GetFinished()) << "a key is read once by default";
    EXPECT_TRUE(button->GetFinished());
    EXPECT_FALSE(mouse->GetFinished()) << "the mouse button is read every frame";

    harness.MouseUp(1, 10.0f, 10.0f);
    harness.SetKey(kKeyK, false);
    harness.SetKey(32, false);
    harness.StepFrame();
    EXPECT_FALSE(mouse->storeResult->ReadValue());
    // The key and the button are up by now, but their actions finished on entering and do not read
    // again, so the stored true remains.
    EXPECT_TRUE(key->storeResult->ReadValue()) << "finished actions keep what they stored";
    EXPECT_TRUE(button->storeResult->ReadValue());
}

// Stored data may carry a key code or a mouse button the engine has no key for. Without a rig the
// facade asks the engine, which refuses it with its argument error before the action stores anything.
TEST_F(TouchInputActions, KeysAndMouseButtonsOutsideTheEnginesRangeRaiseTheEnginesError)
{
    RuskelInput::SetActiveRig(nullptr);
    Ref<InputGetKey> key = InputAction<InputGetKey>();
    key->key = static_cast<QuarnEngine::KeyCode>(9999);
    // The stores start out true, so a refused read that still wrote false would be noticed at the
    // end of each case.
    key->storeResult = FsmBool::FromBool(true);
    Ref<InputKeyUpEvent> keyUp = InputAction<InputKeyUpEvent>();
    keyUp->key = static_cast<QuarnEngine::KeyCode>(-3);
    keyUp->storeResult = FsmBool::FromBool(true);
    Ref<InputGetMouseButton> mouse = InputAction<InputGetMouseButton>();
    mouse->button = 7;
    mouse->storeResult = FsmBool::FromBool(true);
    Ref<InputMouseButtonDownEvent> mouseDown = InputAction<InputMouseButtonDownEvent>();
    mouseDown->button = -1;
    mouseDown->storeResult = FsmBool::FromBool(true);
    struct Case
    {
        const char* name;
        std::function<void()> read;
        FsmBool* result;
        const char* message;
    };
    // The actions are called directly, without a machine, so the error travels straight to the
    // catch below. The key release is read through Tick because that action checks per frame and
    // not on entering; the lambdas and raw pointers refer to locals that outlive the loop.
    const Case cases[] = {
        {"key 9999 on enter", [&] { key->Enter(); }, key->storeResult.Get(), "Invalid KeyCode enum."},
        {"key -3 released, per frame", [&] { keyUp->Tick(); }, keyUp->storeResult.Get(), "Invalid KeyCode enum."},
        {"mouse button 7 on enter", [&] { mouse->Enter(); }, mouse->storeResult.Get(), "Invalid mouse button index."},
        {"mouse button -1 pressed on enter", [&] { mouseDown->Enter(); }, mouseDown->storeResult.Get(), "Invalid mouse button index."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.read();
            // Reached only when no error was thrown. The failure is not fatal, so the store is
            // still checked and the remaining cases still run.
            ADD_FAILURE() << "the engine's error did not reach the caller";
        }
        catch (const std::exception& error)
        {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_TRUE(c.result->ReadValue()) << "nothing is stored";
    }
}

TEST_F(TouchInputActions, MousePositionIsNormalizedAcrossTheScreenWithZUnscaled)
{
    Ref<InputGetMousePosition> scaled = InputAction<InputGetMousePosition>();
    scaled->storeX = FsmFloat::FromFloat(-1.0f);
    scaled->storeY = FsmFloat::FromFloat(-1.0f);
    scaled->storeVector2 = FsmVector2::FromVector2(-1.0f, -1.0f);
    scaled->storeVector3 = FsmVector3::FromVector3(-1.0f, -1.0f, -1.0f);
    Ref<InputGetMousePosition> pixels = InputAction<InputGetMousePosition>();
    pixels->normalize = false;
    pixels->storeVector3 = FsmVector3::FromVector3(-1.0f, -1.0f, -1.0f);
    pixels->storeX = NoneVariable<FsmFloat>();
    RuskelInput::SetActiveRig(nullptr);
    Run({scaled, pixels});
    // The expected fractions are worked out for 400 x 300, so the size that the action divides by
    // is confirmed first.
    ASSERT_EQ(QuarnEngine::Screen::get_width(), kScreenWidth);
    ASSERT_EQ(QuarnEngine::Screen::get_height(), kScreenHeight);
    struct Case
    {
        float x, y;
        float expectedX, expectedY;
    };
    // The position is divided by the screen's size: 100 / 400 = 0.25 and 225 / 300 = 0.75. The two
    // corners give exactly 0 and 1.
    const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {400.0f, 300.0f, 1.0f, 1.0f}, {100.0f, 225.0f, 0.25f, 0.75f}};
    for (const Case& c : cases)
    {
        // The mouse is a finger here: it has a position while it is down.
        harness.MouseDown(1, c.x, c.y);
        harness.StepFrame();
        // The facade's own value supplies the z for the comparisons, and its x and y show that the
        // finger arrived before the action's results are judged.
        const Vector3 pointer = RuskelInput::get_mousePosition();
        ASSERT_EQ(pointer.x, c.x);
        ASSERT_EQ(pointer.y, c.y);
        EXPECT_FLOAT_EQ(scaled->storeX->ReadValue(), c.expectedX);
        EXPECT_FLOAT_EQ(scaled->storeY->ReadValue(), c.expectedY);
        EXPECT_EQ(scaled->storeVector2->ReadValue(), QuarnEngine::Vector2(c.expectedX, c.expectedY));
        EXPECT_EQ(scaled->storeVector3->ReadValue(), Vector3(c.expectedX, c.expectedY, pointer.z)) << "z is not scaled";
        EXPECT_EQ(pixels->storeVector3->ReadValue(), Vector3(c.x, c.y, pointer.z));
        // The finger is lifted and a frame stepped, so the next case starts a new press with the
        // same id.
        harness.MouseUp(1, c.x, c.y);
        harness.StepFrame();
    }
    EXPECT_EQ(pixels->storeX->ReadValue(), 0.0f) << "a None store is not written";
}

// A scene written by the Tools writer with a rig and a player machine that reads the horizontal axis
// and waits for the first button, with the buttons' names left at their defaults: the player loads the
// machine with its parameters, and the keyboard drives it through the rig's default axes.
TEST(TouchInputActionsWrittenScene, AStoredPlayerMachineReadsTheRigsDefaultAxisAndButton)
{
    SceneHarness harness;
    // The assertions inside the lambda return only from the lambda itself; the outer ASSERT_TRUE
    // is what ends the test when the start fails.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        ASSERT_NE(scene.AddScript(scene.AddGameObject("Rig"), "Ruskel2.dll", "Ruskel2", "InputRig"), nullptr) << scene.GetError();

        Ref<InputGetAxis> axis = InputAction<InputGetAxis>();
        axis->axisName = FsmString::FromString(Texts::kAxisHorizontal);
        axis->multiplier = FsmFloat::FromFloat(3.0f);
        // The stores are made with a name only. They meet the machine's own variables through that
        // name, so "speed" and "fired" must also be declared in the variable set below.
        axis->storeResult = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
        Ref<InputButtonDownEvent> down = InputAction<InputButtonDownEvent>();
        down->sendEvent = EventRef("FIRE");
        down->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("fired"));
        Ref<InputButtonUpEvent> up = InputAction<InputButtonUpEvent>();
        up->sendEvent = EventRef("RELEASE");
        // The axis is read only in Play, and the release is watched only in Firing, so each button
        // edge moves the machine exactly one step.
        Ref<FsmInstance> machine = MakeMachine("Player", {{"Play", {axis, down}, {{"FIRE", "Firing"}}}, {"Firing", {up}, {{"RELEASE", "Play"}}}});
        Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
        (*floats)[0] = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
        machine->GetVariableSet()->SetFloatArray(floats);
        Ref<FsmArray<FsmBool>> bools = FsmArray<FsmBool>::New(1);
        (*bools)[0] = scripting::MakeRef<FsmBool>(FsmNameArg("fired"));
        machine->GetVariableSet()->SetBoolArray(bools);
        ASSERT_NE(AddStateMachine(scene, scene.AddGameObject("Hero"), machine), nullptr) << scene.GetError();
    })) << harness.GetError();
    harness.SetFrameTime(0.125);
    harness.StepFrame();
    ASSERT_TRUE(RuskelInput::GetActiveRig());
    // A plain pointer into the component's machine, usable only while that component lives; it is
    // not touched after the harness stops.
    FsmInstance* player = nullptr;
    for (const Ref<PlovanFSM>& component : PlovanFSM::AllComponents()->Items())
        if (component->GetMachine() != nullptr && component->GetMachine()->GetName() == "Player")
            player = component->GetMachine();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetCurrentStateName(), "Play");

    harness.SetKey(kKeyLeft, true);
    harness.StepFrames(3);
    // The left key drives the axis to -1, and the stored multiplier of 3 makes it -3, which shows
    // that both parameters came through the scene data.
    EXPECT_FLOAT_EQ(player->GetFsmFloat("speed")->ReadValue(), -3.0f);
    EXPECT_FALSE(player->GetFsmBool("fired")->ReadValue());

    // The rig's first button follows the left shift key.
    harness.SetKey(304, true);
    harness.StepFrame();
    EXPECT_EQ(player->GetCurrentStateName(), "Firing");
    // The down action stored true in the frame of its event. It belongs to Play, so it does not
    // run in Firing and the value stays.
    EXPECT_TRUE(player->GetFsmBool("fired")->ReadValue());
    harness.StepFrames(2);
    EXPECT_EQ(player->GetCurrentStateName(), "Firing") << "held";
    harness.SetKey(304, false);
    harness.StepFrame();
    EXPECT_EQ(player->GetCurrentStateName(), "Play");

    // The loop runs over a copy, so it does not depend on the live list staying unchanged while
    // components are being disabled.
    for (const Ref<PlovanFSM>& component : std::vector<Ref<PlovanFSM>>(PlovanFSM::AllComponents()->Items()))
        component->set_enabled(false);
    harness.Stop();
    // This test has no fixture to clean up for it, so it clears the facade's static rig itself
    // after the harness has stopped.
    RuskelInput::SetActiveRig(nullptr);
}
} // namespace
