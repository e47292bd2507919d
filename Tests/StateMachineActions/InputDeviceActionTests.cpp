/*
 * Drives the input and device actions of a state machine from scripted axes, acceleration,
 * touches, mouse, keys, rays and location reports. A test sets the input, restores an action,
 * overrides some of its fields and runs it in a machine that starts in state "Test". Run covers
 * what happens on entering, and each StepFrame after it gives the machine one tick. Results are
 * read from the state the machine ends in, from the action's store variables, or from the "seen:"
 * lines a recorder writes to the shared journal. Store variables mostly start at a value the
 * action should not produce, so a passing check shows that a write took place.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/Shell/LocationService.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Device/DeviceActions.h"
#include "Scripts/StateMachine/Actions/Input/InputActions.h"
#include "Tests/Harness/FakeModules.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ScriptedNative.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

namespace
{
// Both suite names below are aliases of this one fixture, so input and device tests share the
// scripted axes, the scripted acceleration and the screen set-up.
class InputActionTest : public StandardActionTest
{
protected:
    void SetUp() override
    {
        StandardActionTest::SetUp();
        // The view's layout gives the engine its screen size, as the shell's layout pass does.
        int width = 0;
        int height = 0;
        harness.Backend().DrawableSize(&width, &height);
        // Tests that aim at the middle or the right edge work out their pixels from
        // Screen::get_width and get_height, so the size has to be in place before a test body
        // starts.
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationPortrait);
    }
    // Puts a camera tagged as the main one into the scene. The default position, ten units back on
    // z, looks along +z at the origin. Tests of the no-camera path must not call this before that
    // path has run.
    GameObjectRef MainCamera(const Vector3& position = Vector3(0, 0, -10))
    {
        GameObjectRef camera = QuarnEngine::GameObject::New("Main Camera");
        camera->get_transform()->set_position(position);
        std::string error;
        ::GameObject& native = static_cast<::GameObject&>(UnwrapNativeObject(camera.Get()));
        // A non-fatal check, because gtest's ASSERT macros can only be used in functions returning
        // void and this one returns the camera.
        EXPECT_NE(AddComponentByName(native, "Camera", &error), nullptr) << error;
        native.SetTag(5); // "MainCamera"
        // Lets one whole frame pass with the camera in the scene before a test starts a machine
        // that picks through it.
        harness.StepFrame();
        return camera;
    }

    // What the input reports: axes by name (0 for others) and the device's acceleration.
    ScriptedAxes inputAxes;
    // Declared before the native that reads it: members are destroyed in reverse order, so the
    // native goes first and its callback does not outlive this value.
    Vector3f acceleration{0.0f, 0.0f, 0.0f};
    // The callback captures the fixture and reads the field at each call, so a test changes the
    // reported acceleration by assigning the field, with nothing to reinstall.
    ScriptedNative<"QuarnEngine.Input::INTERNAL_get_acceleration(QuarnEngine.Vector3&)", input_bindings::InputGetVector3> accelerationNative{
        [this](Vector3f* out) { *out = acceleration; }};
};

using InputActions = InputActionTest;
using DeviceActions = InputActionTest;

::testing::AssertionResult InputVectorsClose(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    // Compares each component on its own, with the tolerance included. A NaN component makes its
    // comparison false and so fails, and so do two equal infinities, since their difference is
    // NaN.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    // Carries both vectors in the message, as EXPECT_TRUE alone would only report that the result
    // was false.
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

// Each case gets a new action and a new machine, so the state reached in one case cannot carry
// over into the next.
TEST_F(InputActions, AxisEventPicksTheSectorWithBordersOnTheDiagonals)
{
    struct Case
    {
        float x, y;
        bool withRight;
        const char* outcome;
    };
    // Counted anticlockwise from the right, the diagonals lie at 45, 135, 225 and 315 degrees, and
    // each belongs to the sector that begins there. So (1, 1) at 45 is up, (-1, 1) at 135 is left,
    // (-1, -1) at 225 is down and (1, -1) at 315 is right. The last two rows cover no input and a
    // sector without an event.
    const Case cases[] = {
        {1, 1, true, "B"}, {1, -1, true, "A"}, {-1, 1, true, "C"}, {-1, -1, true, "D"}, {0, -1, true, "D"},
        {0, 0, true, "Done"}, {1, 0, false, "Done"},
    };
    for (const Case& c : cases)
    {
        inputAxes.values = {{kDefaultHorizontalAxis, c.x}, {kDefaultVerticalAxis, c.y}};
        Ref<AxisEvent> action = Restored<AxisEvent>();
        if (c.withRight)
            action->rightEvent = EventRef("A");
        action->upEvent = EventRef("B");
        action->leftEvent = EventRef("C");
        action->downEvent = EventRef("D");
        // No input and a missing sector event go to their own events; both lead to "Done" here.
        action->noDirection = EventRef("FINISHED");
        // Left null while all four sector events are set, so no outcome in those cases can have
        // come from this fallback.
        action->anyDirection = c.withRight ? nullptr : EventRef("FINISHED");
        Ref<FsmInstance> machine = Run(action);
        // Entering must raise nothing even though the axes are already set; the event comes with
        // the first tick.
        EXPECT_EQ(StateOf(machine.Get()), "Test") << "tick only";
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), c.outcome) << "(" << c.x << ", " << c.y << ")";
    }
}

// Run is not followed by a frame here, so the value checked is the one stored on entering.
TEST_F(InputActions, GetAxisScalesByTheMultiplierUnlessItIsNone)
{
    inputAxes.values = {{"Throttle", 0.25f}};
    // A None multiplier leaves 0.25 as it is, while 10 gives 0.25 * 10 = 2.5. Both values are
    // exact in binary floating point, so the test can compare with EXPECT_EQ.
    const std::pair<Ref<FsmFloat>, float> cases[] = {{NoneVariable<FsmFloat>(), 0.25f}, {FsmFloat::FromFloat(10.0f), 2.5f}};
    for (const auto& [multiplier, expected] : cases)
    {
        Ref<GetAxis> action = Restored<GetAxis>();
        action->axisName = FsmString::FromString("Throttle");
        action->multiplier = multiplier;
        action->storeResult = FsmFloat::FromFloat(0.0f);
        Run(action);
        EXPECT_EQ(action->storeResult->ReadValue(), expected);
    }
}

TEST_F(InputActions, AxisVectorsMapOntoWorldPlanesAndStayHorizontalRelativeToAPitchedCamera)
{
    const GameObjectRef camera = QuarnEngine::GameObject::New("Pitched");
    // At a pitch of 30 degrees the horizontal part of a unit forward vector is only cos 30, about
    // 0.87 long. Expecting a length of 2 and not 1.73 from a multiplier of 2 shows that the
    // direction is flattened and then brought back to unit length.
    camera->get_transform()->set_eulerAngles(Vector3(30, 0, 0));
    struct Case
    {
        int32_t plane;
        bool relative;
        float h, v;
        Vector3 expected;
    };
    // With the multiplier of 2, plane 2 sends horizontal input to z, plane 1 sends vertical input
    // to y, and plane 0 relative to the camera sends vertical to z and horizontal to x. Plane 7
    // has no mapping and gives the zero vector, even with both inputs at 1.
    const Case cases[] = {
        {2, false, 1, 0, Vector3(0, 0, 2)}, {1, false, 0, 1, Vector3(0, 2, 0)}, {0, true, 0, 1, Vector3(0, 0, 2)},
        {0, true, 1, 0, Vector3(2, 0, 0)},  {7, false, 1, 1, Vector3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Ref<TransformInputToWorldSpace> action = Restored<TransformInputToWorldSpace>();
        action->horizontalInput = FsmFloat::FromFloat(c.h);
        action->verticalInput = FsmFloat::FromFloat(c.v);
        action->multiplier = FsmFloat::FromFloat(2.0f);
        action->mapToPlane = c.plane;
        action->relativeTo = FsmGameObject::FromGameObject(c.relative ? camera : nullptr);
        // Starting at 9 and not 0 tells a stored zero vector, as plane 7 expects, from a vector
        // that was never written.
        action->storeVector = FsmVector3::FromVector3(9, 9, 9);
        action->storeMagnitude = FsmFloat::FromFloat(-1.0f);
        Run(action);
        harness.StepFrame();
        EXPECT_TRUE(InputVectorsClose(action->storeVector->ReadValue(), c.expected)) << "plane " << c.plane << (c.relative ? " relative" : "");
        // The magnitude includes the multiplier: it is 2 for (0, 0, 2) and 0 for the plane without
        // a mapping.
        EXPECT_NEAR(action->storeMagnitude->ReadValue(), c.expected.get_magnitude(), 1e-4f);
    }

    inputAxes.values = {{kDefaultHorizontalAxis, 0.5f}};
    Ref<GetAxisVector> axes = Restored<GetAxisVector>();
    // A None name is not looked up as an axis: it counts as 0, so only the horizontal 0.5 reaches
    // the vector. The plane and the multiplier stay as restored.
    axes->verticalAxis = NoneVariable<FsmString>();
    axes->storeVector = FsmVector3::FromVector3(9, 9, 9);
    Run(axes);
    harness.StepFrame();
    EXPECT_TRUE(InputVectorsClose(axes->storeVector->ReadValue(), Vector3(0.5f, 0, 0))) << "a None axis reads 0";
}

TEST_F(InputActions, MouseRotationAccumulatesClampsAndNegatesThePitchOnItsOwn)
{
    inputAxes.values = {{kMouseHorizontalAxis, 1.0f}, {kMouseVerticalAxis, 2.0f}};
    struct Case
    {
        int32_t axes;
        Vector3 expected; // after entering and one frame
    };
    // Sensitivity 15: x advances 15, y 30 per step, y clamped to [-60, 60].
    const Case cases[] = {{0, Vector3(60, 30, 0)}, {1, Vector3(0, 30, 0)}, {2, Vector3(-60, 0, 0)}};
    // Entering and the one frame make two steps. Yaw reaches 2 * 15 = 30, and pitch reaches 2 * 30
    // = 60, just on its limit. With axes 0 both angles turn, with 1 only the yaw, and with 2 only
    // the pitch, which then has the opposite sign.
    for (const Case& c : cases)
    {
        const GameObjectRef head = QuarnEngine::GameObject::New("Head");
        Ref<RotateByMouse> action = Restored<RotateByMouse>();
        action->gameObject = ObjectSelector(head);
        action->axes = c.axes;
        Run(action);
        harness.StepFrame();
        const Vector3 angles = head->get_transform()->get_localEulerAngles();
        // Euler angles may read back in the range 0 to 360, so a pitch of -60 can come out as 300;
        // this maps 300 back to -60 before the comparison.
        const auto wrap = [](float a) { return a > 180.0f ? a - 360.0f : a; };
        EXPECT_TRUE(InputVectorsClose(Vector3(wrap(angles.x), wrap(angles.y), wrap(angles.z)), c.expected, 1e-2f)) << "axes " << c.axes;
    }
}

TEST_F(InputActions, RotateByMouseContinuesFromTheLastVisitAndTheMovementVariantStartsFromTheObject)
{
    inputAxes.values = {{kMouseHorizontalAxis, 1.0f}};
    const GameObjectRef head = QuarnEngine::GameObject::New("Head");
    Ref<RotateByMouse> kept = Restored<RotateByMouse>();
    kept->gameObject = ObjectSelector(head);
    kept->axes = 1;
    // Without everyFrame each visit to the state adds a single step of 15 degrees, which keeps the
    // sums below easy to follow.
    kept->everyFrame = false;
    Ref<FsmInstance> machine = Run(kept);
    EXPECT_NEAR(head->get_transform()->get_localEulerAngles().y, 15.0f, 1e-3f);
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning).size(), 1u) << "the rigid body it keeps from turning is missing";
    // Clearing the object's rotation separates the two possible starting points: from the object
    // the next visit would give 15, from the action's own kept angles it gives 15 + 15 = 30.
    head->get_transform()->set_localEulerAngles(Vector3(0, 0, 0));
    Reenter(machine);
    EXPECT_NEAR(head->get_transform()->get_localEulerAngles().y, 30.0f, 1e-3f) << "the angles carry over";

    Ref<RotateByMouseMovement> fresh = Restored<RotateByMouseMovement>();
    fresh->gameObject = ObjectSelector(head);
    fresh->axes = 1;
    fresh->everyFrame = false;
    // The variant starts from this 100 and adds its step of 15, giving 115.
    head->get_transform()->set_localEulerAngles(Vector3(0, 100, 0));
    Ref<FsmInstance> second = Run(fresh);
    EXPECT_NEAR(head->get_transform()->get_localEulerAngles().y, 115.0f, 1e-3f);
    EXPECT_TRUE(ActionLines(second.Get(), FsmLogEntryKind::Warning).empty()) << "a rigid body is optional here";
    // Had the variant kept its angles, the second visit would give 115 + 15 = 130. Reading the
    // object again gives 0 + 15 = 15.
    head->get_transform()->set_localEulerAngles(Vector3(0, 0, 0));
    Reenter(second);
    EXPECT_NEAR(head->get_transform()->get_localEulerAngles().y, 15.0f, 1e-3f) << "starts from the object's rotation";
}

// Both mouse rotations keep the physics from turning a rigid body they turn.
TEST_F(InputActions, MouseRotationFreezesTheRotationOfARigidBody)
{
    inputAxes.values = {{kMouseHorizontalAxis, 1.0f}};
    for (const bool movement : {false, true})
    {
        const GameObjectRef head = QuarnEngine::GameObject::New("Body");
        const Ref<QuarnEngine::Rigidbody> body = head->AddComponent<QuarnEngine::Rigidbody>();
        ASSERT_TRUE(body);
        // The flag has to be off beforehand, or finding it set after the run would say nothing
        // about the action.
        ASSERT_FALSE(body->get_freezeRotation());
        // The two actions are separate types, so each gets its own branch. Only the plain one is
        // checked for warnings, as it is the one that warns when the rigid body is missing.
        if (movement)
        {
            Ref<RotateByMouseMovement> action = Restored<RotateByMouseMovement>();
            action->gameObject = ObjectSelector(head);
            Run(action);
        }
        else
        {
            Ref<RotateByMouse> action = Restored<RotateByMouse>();
            action->gameObject = ObjectSelector(head);
            Ref<FsmInstance> machine = Run(action);
            EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty()) << "the rigid body is there";
        }
        EXPECT_TRUE(body->get_freezeRotation()) << (movement ? "movement variant" : "plain");
    }
}

TEST_F(InputActions, PicksStoreTheHitOrInfinityAndZeroVectorsOnAMiss)
{
    MainCamera();
    HarnessFakes fakes;
    const GameObjectRef box = QuarnEngine::GameObject::New("Box");
    // The scripted hit needs a collider that belongs to the box, since the picked game object is
    // found through it.
    Component* collider = HarnessFakes::AddStandIn(static_cast<::GameObject&>(UnwrapNativeObject(box.Get())), "Collider");
    ASSERT_NE(collider, nullptr);
    RaycastHit hit;
    hit.point = Vector3f(1, 2, 3);
    hit.normal = Vector3f(0, 1, 0);
    hit.distance = 12.0f;
    hit.collider = collider;

    // The hit pass comes first and the miss pass second, each with a new action, so nothing stored
    // by the hit can show up in the miss.
    for (bool hits : {true, false})
    {
        // An empty list of hits makes the ray cast report a miss.
        fakes.Physics().ScriptRaycast(hits ? std::vector<RaycastHit>{hit} : std::vector<RaycastHit>{});
        Ref<ScreenPick> action = Restored<ScreenPick>();
        action->screenX = FsmFloat::FromFloat(0.5f);
        action->screenY = FsmFloat::FromFloat(0.5f);
        action->normalized = FsmBool::FromBool(true);
        // Each store variable starts at something other than its expected value: the flag is
        // inverted, the object is null before a hit and the box before a miss, and the rest hold
        // 7. A miss must therefore overwrite old results, not just leave them alone.
        action->storeDidPickObject = FsmBool::FromBool(!hits);
        action->storeGameObject = FsmGameObject::FromGameObject(hits ? nullptr : box);
        action->storePoint = FsmVector3::FromVector3(7, 7, 7);
        action->storeNormal = FsmVector3::FromVector3(7, 7, 7);
        action->storeDistance = FsmFloat::FromFloat(7.0f);
        Run(action);
        EXPECT_EQ(action->storeDidPickObject->ReadValue(), hits);
        EXPECT_EQ(QuarnEngine::Object::OperatorBool(action->storeGameObject->ReadValue()), hits);
        EXPECT_TRUE(InputVectorsClose(action->storePoint->ReadValue(), hits ? Vector3(1, 2, 3) : Vector3(0, 0, 0)));
        EXPECT_TRUE(InputVectorsClose(action->storeNormal->ReadValue(), hits ? Vector3(0, 1, 0) : Vector3(0, 0, 0)));
        // Infinity as the distance of a miss keeps it apart from a real hit at distance 0.
        EXPECT_EQ(action->storeDistance->ReadValue(), hits ? 12.0f : std::numeric_limits<float>::infinity());
    }
    ASSERT_FALSE(fakes.Physics().rayQueries.empty());
    // The last query belongs to the miss pass. Both passes aim at the same point, so either would
    // do for checking the ray.
    const FakePhysics::RayQuery& centre = fakes.Physics().rayQueries.back();
    // Normalized 0.5 has to become half the screen size in pixels, so the expected ray is built
    // from that pixel through the same main camera.
    Vector3 middle(QuarnEngine::Screen::get_width() * 0.5f, QuarnEngine::Screen::get_height() * 0.5f, 0.0f);
    const QuarnEngine::Ray expected = QuarnEngine::Camera::INTERNAL_CALL_ScreenPointToRay(QuarnEngine::Camera::get_main(), middle);
    EXPECT_NEAR(centre.ray.direction.x, expected.get_direction().x, 1e-4f) << "the ray through the screen centre";
    EXPECT_NEAR(centre.ray.direction.y, expected.get_direction().y, 1e-4f);
    EXPECT_NEAR(centre.ray.direction.z, 1.0f, 1e-4f) << "the centre looks straight along the camera";
    // The test sets neither a distance nor a mask, so 100 and -5 are what the action uses when it
    // is left as restored.
    EXPECT_EQ(centre.distance, 100.0f);
    EXPECT_EQ(centre.mask, -5);
}

TEST_F(InputActions, ScreenPickWithoutAMainCameraLogsAnErrorAndFinishes)
{
    Ref<ScreenPick> action = Restored<ScreenPick>();
    // With everyFrame on, the action would otherwise keep running, so finishing here can only be
    // due to the missing camera.
    action->everyFrame = true;
    // The expected error is announced before Run, because the action logs it while it is being
    // entered.
    harness.Log().ExpectError(kNoMainCameraText);
    EXPECT_TRUE(Finished(Run(action)));
}

TEST_F(InputActions, MousePickEventRaisesDownBeforeOverAndOffWhenNotPicked)
{
    MainCamera();
    HarnessFakes fakes;
    const GameObjectRef button = QuarnEngine::GameObject::New("Button");
    RaycastHit hit;
    hit.distance = 5.0f;
    hit.collider = HarnessFakes::AddStandIn(static_cast<::GameObject&>(UnwrapNativeObject(button.Get())), "Collider");
    fakes.Physics().ScriptRaycast({hit});
    Ref<MousePickEvent> action = Restored<MousePickEvent>();
    action->gameObject = ObjectSelector(button);
    action->mouseDown = EventRef("DOWN");
    action->mouseOver = EventRef("OVER");
    action->mouseOff = EventRef("OFF");
    // Shares the state with the pick action and writes each event it sees to the journal, which
    // keeps the order of events raised within one frame.
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("seen", &journal);
    Ref<FsmInstance> machine = Run({action, recorder});
    // Drops whatever entering the state recorded, so only events of the next frame are compared.
    journal.clear();
    harness.MouseDown(1, 100.0f, 100.0f); // the shell reports the left button as 1
    harness.StepFrame();
    // Keeps only the recorder's event lines, as the journal may hold other kinds of entry as well.
    std::vector<std::string> events;
    for (const std::string& line : journal)
        if (line.rfind("seen:", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"seen:DOWN", "seen:OVER"}));
    EXPECT_EQ(machine->GetLastRaycastHit().distance, 5.0f) << "the pick's hit becomes the machine's last ray cast hit";

    journal.clear();
    // The button is not released before this second frame. Only the pick changes, and the expected
    // list holds OFF alone, without a second DOWN.
    fakes.Physics().ScriptRaycast({});
    harness.StepFrame();
    events.clear();
    for (const std::string& line : journal)
        if (line.rfind("seen:", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"seen:OFF"}));
}

// Covers two machines in turn: one for keys, where the key event also leaves the state, and one
// for the mouse, which only stores values.
TEST_F(InputActions, KeysAndMouseButtonsReportTheirFrameAndTickOnlyActionsRaiseFirst)
{
    Ref<GetKeyDown> keyDown = Restored<GetKeyDown>();
    keyDown->key = 97; // a
    keyDown->sendEvent = EventRef("A");
    keyDown->storeResult = FsmBool::FromBool(false);
    Ref<GetKey> held = Restored<GetKey>();
    held->key = 97;
    // Starts true so that the false read after Run proves the held state is already stored on
    // entering, before the key goes down.
    held->storeResult = FsmBool::FromBool(true);
    held->everyFrame = true;
    // The held-key action comes first in the list, so it has had its tick before the key-down
    // action raises the event that leaves the state.
    Ref<FsmInstance> machine = Run({held, keyDown});
    EXPECT_FALSE(held->storeResult->ReadValue());
    harness.SetKey(97, true);
    harness.StepFrame();
    EXPECT_TRUE(held->storeResult->ReadValue());
    EXPECT_TRUE(keyDown->storeResult->ReadValue()) << "the down frame is stored after the event";
    EXPECT_EQ(StateOf(machine.Get()), "A");

    Ref<GetMouseButtonDown> mouse = Restored<GetMouseButtonDown>();
    mouse->storeResult = FsmBool::FromBool(true);
    Ref<GetMouseX> x = Restored<GetMouseX>();
    x->storeResult = FsmFloat::FromFloat(-1.0f);
    Run({mouse, x});
    EXPECT_FALSE(mouse->storeResult->ReadValue()) << "works on entering too";
    const float width = static_cast<float>(QuarnEngine::Screen::get_width());
    // Pressing at x equal to the full width makes the normalized position width / width = 1,
    // whatever size the backend reports.
    harness.MouseDown(1, width, 10.0f);
    harness.StepFrame();
    EXPECT_TRUE(mouse->storeResult->ReadValue());
    EXPECT_NEAR(x->storeResult->ReadValue(), 1.0f, 1e-3f) << "the right edge, normalized";
}

TEST_F(DeviceActions, ShakeNeedsMoreThanTheThreshold)
{
    // The limit is exclusive: a length of exactly 3 does not count as a shake, 3.01 does. All of
    // it lies on one axis, so the length of (0, 3, 0) is 3 without rounding.
    const std::pair<float, bool> cases[] = {{3.0f, false}, {3.01f, true}};
    for (const auto& [length, shaken] : cases)
    {
        acceleration = Vector3f(0.0f, length, 0.0f);
        Ref<DeviceShakeEvent> action = Restored<DeviceShakeEvent>();
        action->sendEvent = EventRef("A");
        Ref<FsmInstance> machine = Run(action);
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), shaken ? "A" : "Test") << length;
    }
}

TEST_F(DeviceActions, RollFollowsTheHoldingLimitAndSmoothing)
{
    UseFrameTime(0.25);
    // 30 degrees in radians, so the tilted acceleration below is about (0.5, -0.87, 0), still of
    // length 1.
    const float tilt = 30.0f * 3.14159265f / 180.0f;
    struct Case
    {
        int32_t baseOrientation;
        Vector3f acceleration;
        Ref<FsmFloat> limit;
        float smoothing;
        float expected;
    };
    // Base 0 is level when gravity points along -y, base 1 when it points along -x. Tilting by 30
    // degrees towards +x gives -30, and a limit of 20 cuts that to -20 with its sign kept. With
    // smoothing 2 and a frame of 0.25, each step covers 2 * 0.25 = half the remaining way: 0 to
    // -15, then -15 to -22.5.
    const Case cases[] = {
        {0, Vector3f(0, -1, 0), NoneVariable<FsmFloat>(), 0.0f, 0.0f},
        {0, Vector3f(std::sin(tilt), -std::cos(tilt), 0), NoneVariable<FsmFloat>(), 0.0f, -30.0f},
        {0, Vector3f(std::sin(tilt), -std::cos(tilt), 0), FsmFloat::FromFloat(20.0f), 0.0f, -20.0f},
        {1, Vector3f(-1, 0, 0), NoneVariable<FsmFloat>(), 0.0f, 0.0f},
        // Entered in the frame's start and ticked in its update: two steps of half the way each.
        {0, Vector3f(std::sin(tilt), -std::cos(tilt), 0), NoneVariable<FsmFloat>(), 2.0f, -22.5f},
    };
    for (const Case& c : cases)
    {
        // Set before the machine runs, as the action already reads the acceleration on entering.
        acceleration = c.acceleration;
        Ref<GetDeviceRoll> action = Restored<GetDeviceRoll>();
        action->baseOrientation = c.baseOrientation;
        action->limitAngle = c.limit;
        action->smoothing = FsmFloat::FromFloat(c.smoothing);
        action->storeAngle = FsmFloat::FromFloat(99.0f);
        Ref<FsmInstance> machine = RunFromFirstFrame(action);
        harness.StepFrame();
        EXPECT_NEAR(action->storeAngle->ReadValue(), c.expected, 1e-2f) << "base " << c.baseOrientation << " smoothing " << c.smoothing;
    }
}

TEST_F(DeviceActions, LocationServiceReportsFailureFirstAndInfoOnlyWhileRunning)
{
    // The location service is reached through free functions and is not part of the fixture, so
    // its state has to be cleared by hand before the test and again at its end.
    ResetLocationService();
    Ref<GetLocationInfo> early = Restored<GetLocationInfo>();
    early->errorEvent = EventRef("A");
    early->longitude = FsmFloat::FromFloat(-1.0f);
    EXPECT_EQ(StateOf(Run(early).Get()), "A");
    // The error path leaves the store variables alone: longitude still holds its starting -1.
    EXPECT_EQ(early->longitude->ReadValue(), -1.0f);

    UseFrameTime(0.25);
    using StartAction = Quarn::StateMachine::Actions::StartLocationService;
    Ref<StartAction> start = Restored<StartAction>();
    // With frames of 0.25 the first one stays below the wait of 0.3, and the second, at 0.5, goes
    // past it.
    start->maxWait = FsmFloat::FromFloat(0.3f);
    start->successEvent = EventRef("B");
    start->failedEvent = EventRef("A");
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("seen", &journal);
    Ref<FsmInstance> machine = Run({start, recorder});
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "initialising";
    // This report sets the service running between the two frames, so in the next one the wait has
    // run out and the service is ready at the same time. Both events are then due, which brings
    // out their order.
    LocationServiceDidUpdate(1.0, 51.5f, -0.1f, 20.0f, 5.0f, 8.0f);
    journal.clear();
    harness.StepFrame();
    std::vector<std::string> events;
    for (const std::string& line : journal)
        if (line.rfind("seen:", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"seen:A", "seen:B"})) << "past the wait and running: failure first";

    Ref<GetLocationInfo> info = Restored<GetLocationInfo>();
    info->vectorPosition = FsmVector3::FromVector3(0, 0, 0);
    info->verticalAccuracy = FsmFloat::FromFloat(0.0f);
    EXPECT_TRUE(Finished(Run(info)));
    // The position holds the longitude first: -0.1 in x, then 51.5 in y and 20 in z, although the
    // report above passes 51.5 before -0.1.
    EXPECT_TRUE(InputVectorsClose(info->vectorPosition->ReadValue(), Vector3(-0.1f, 51.5f, 20.0f)));
    EXPECT_EQ(info->verticalAccuracy->ReadValue(), 8.0f);
    ResetLocationService();
}

TEST_F(DeviceActions, MapProjectionsPutTheOriginInTheMiddleAndMercatorStopsAt85Degrees)
{
    struct Case
    {
        MapProjection projection;
        Vector3 location;
        float x, y;
    };
    // On the plain cylindrical map, longitude 90 gives (90 + 180) / 360 = 0.75 and latitude 45
    // gives (45 + 90) / 180 = 0.75. On the Mercator map, latitude 89 lies beyond the limit of 85
    // and lands on the upper edge, at 1.
    const Case cases[] = {
        {MapProjection::EquidistantCylindrical, Vector3(0, 0, 0), 0.5f, 0.5f},
        {MapProjection::Mercator, Vector3(0, 0, 0), 0.5f, 0.5f},
        {MapProjection::EquidistantCylindrical, Vector3(90, 45, 0), 0.75f, 0.75f},
        {MapProjection::Mercator, Vector3(0, 89, 0), 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Ref<ProjectLocationToMap> action = Restored<ProjectLocationToMap>();
        action->gpsLocation = FsmVector3::FromVector3(c.location.x, c.location.y, c.location.z);
        action->mapProjection = c.projection;
        // Mercator's y grows without bound towards the poles, so its range has to stop short of 90
        // degrees, while the cylindrical map can span the full range.
        action->minLatitude = FsmFloat::FromFloat(c.projection == MapProjection::Mercator ? -85.0f : -90.0f);
        action->maxLatitude = FsmFloat::FromFloat(c.projection == MapProjection::Mercator ? 85.0f : 90.0f);
        action->projectedX = FsmFloat::FromFloat(-1.0f);
        action->projectedY = FsmFloat::FromFloat(-1.0f);
        Run(action);
        EXPECT_NEAR(action->projectedX->ReadValue(), c.x, 1e-4f) << c.location.ToString();
        EXPECT_NEAR(action->projectedY->ReadValue(), c.y, 1e-4f) << c.location.ToString();
    }
    Ref<ProjectLocationToMap> none = Restored<ProjectLocationToMap>();
    none->projectedX = FsmFloat::FromFloat(-1.0f);
    // Set so that finishing can only come from the missing location and not from a single run
    // being over.
    none->everyFrame = true;
    EXPECT_TRUE(Finished(Run(none))) << "no location: finishes without projecting";
    EXPECT_EQ(none->projectedX->ReadValue(), -1.0f);
}

TEST_F(DeviceActions, TouchesRaisePerTouchAndTheLastAdmittedOneWins)
{
    Ref<TouchEvent> began = Restored<TouchEvent>();
    began->touchPhase = QuarnEngine::TouchPhase::Began;
    began->sendEvent = EventRef("BEGAN");
    began->storeFingerId = FsmInteger::FromInt(-1);
    Ref<GetTouchInfo> info = Restored<GetTouchInfo>();
    info->normalize = FsmBool::FromBool(false);
    info->storeX = FsmFloat::FromFloat(-1.0f);
    Ref<GetTouchCount> count = Restored<GetTouchCount>();
    count->storeCount = FsmInteger::FromInt(-1);
    // No finger is down on entering, so the count has to be read again in the later frame to reach
    // 2.
    count->everyFrame = true;
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("seen", &journal);
    Run({began, info, count, recorder});
    journal.clear();
    // Both touches arrive before the same frame, so the actions have to go through two new touches
    // in one tick.
    harness.TouchDown(1, 100.0f, 50.0f);
    harness.TouchDown(2, 300.0f, 60.0f);
    harness.StepFrame();
    std::vector<std::string> events;
    for (const std::string& line : journal)
        if (line.rfind("seen:", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"seen:BEGAN", "seen:BEGAN"}));
    EXPECT_EQ(count->storeCount->ReadValue(), 2);
    // The stored id need not equal the shell's own 1 or 2, so the check is only that a
    // non-negative id replaced the starting -1.
    const int32_t secondFinger = began->storeFingerId->ReadValue();
    EXPECT_GE(secondFinger, 0);
    // The first touch is at exactly 100, so a strictly greater value shows that the second one was
    // stored last.
    EXPECT_GT(info->storeX->ReadValue(), 100.0f) << "the later touch's x, in pixels";
}

TEST_F(DeviceActions, TouchObjectEventRaisesForTheFirstTouchOnTheObjectWithinReach)
{
    harness.Log().ExpectError(kTouchObjectNoCameraText);
    // Has to run before MainCamera is called below, as this part relies on the scene having no
    // main camera.
    const Ref<FsmInstance> blind = Run(Restored<TouchObjectEvent>());
    harness.StepFrame();
    EXPECT_TRUE(Finished(blind)) << "without a main camera";

    // From the origin the box ten units ahead has its front face at z = 9.5, which fixes the
    // expected hit point. No fake physics is used here, so the rays meet the real colliders.
    MainCamera(Vector3(0, 0, 0));
    const GameObjectRef box = QuarnEngine::GameObject::New("Box");
    box->get_transform()->set_position(Vector3(0, 0, 10));
    box->AddComponent<QuarnEngine::BoxCollider>();
    // A rigid body beside the box, on another line of sight, with its collider on a child.
    const GameObjectRef body = QuarnEngine::GameObject::New("Body");
    body->get_transform()->set_position(Vector3(3, 0, 10));
    const Ref<QuarnEngine::Rigidbody> rigidbody = body->AddComponent<QuarnEngine::Rigidbody>();
    // Without gravity and kinematic, the body stays at (3, 0, 10) over the frames of all four
    // cases, so the screen point worked out for it stays valid.
    rigidbody->set_useGravity(false);
    rigidbody->set_isKinematic(true);
    const GameObjectRef part = QuarnEngine::GameObject::New("Part");
    // Passing false keeps the child's local position of zero, which puts the collider at the
    // body's own place.
    part->get_transform()->SetParent(body->get_transform(), false);
    part->AddComponent<QuarnEngine::BoxCollider>();

    // Each case's machine keeps running, so each raises an event of its own.
    const auto touchOn = [](const GameObjectRef& target, float distance, const std::string& began) {
        Ref<TouchObjectEvent> action = Restored<TouchObjectEvent>();
        action->gameObject = ObjectSelector(target);
        action->pickDistance = FsmFloat::FromFloat(distance);
        action->touchBegan = EventRef(began);
        action->storeFingerId = FsmInteger::FromInt(-1);
        action->storeHitPoint = FsmVector3::FromVector3(7, 7, 7);
        action->storeHitNormal = FsmVector3::FromVector3(7, 7, 7);
        return action;
    };
    // Counts exact matches with the case's own event name, so events from the machines of earlier
    // cases are not counted.
    const auto raised = [this](const std::string& began) {
        int count = 0;
        for (const std::string& line : journal)
            count += line == "seen:" + began ? 1 : 0;
        return count;
    };
    const float middleX = QuarnEngine::Screen::get_width() * 0.5f;
    const float middleY = QuarnEngine::Screen::get_height() * 0.5f;
    // The body's centre as a screen position, so a touch there casts its ray past the box and onto
    // the child's collider.
    const Vector3 side = QuarnEngine::Camera::get_main()->WorldToScreenPoint(Vector3(3, 0, 10));

    struct Case
    {
        const char* what;
        GameObjectRef target;
        float distance;
        float x, y;
        int expected;
    };
    // The box needs a reach of at least 9.5, so 100 finds it and 5 does not. A collider under a
    // rigid body counts for the object holding the body, so the same touch raises the event for
    // the parent and not for the child that owns the collider.
    const std::vector<Case> cases = {
        {"the box at the centre", box, 100.0f, middleX, middleY, 1},
        {"out of reach", box, 5.0f, middleX, middleY, 0},
        {"the body's child collider counts for the body", body, 100.0f, side.x, side.y, 1},
        {"but not for the child", part, 100.0f, side.x, side.y, 0},
    };
    // Goes up with each case and serves both as the touch's id and as the end of its event name,
    // for example "BEGAN3" and then "BEGAN4".
    int64_t finger = 3;
    for (const Case& c : cases)
    {
        const std::string began = "BEGAN" + std::to_string(finger);
        Ref<TouchObjectEvent> action = touchOn(c.target, c.distance, began);
        Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("seen", &journal);
        Run({action, recorder});
        journal.clear();
        harness.TouchDown(finger, c.x, c.y);
        harness.StepFrame();
        EXPECT_EQ(raised(began), c.expected) << c.what;
        // Only the box has a hit point that is simple to state: 10 minus half its unit size is
        // 9.5, with the normal facing back to the camera.
        if (c.expected > 0 && c.target == box)
        {
            EXPECT_TRUE(InputVectorsClose(action->storeHitPoint->ReadValue(), Vector3(0, 0, 9.5f))) << c.what;
            EXPECT_TRUE(InputVectorsClose(action->storeHitNormal->ReadValue(), Vector3(0, 0, -1))) << c.what;
            EXPECT_GE(action->storeFingerId->ReadValue(), 0) << c.what;
        }
        // A touch that misses the target must not store anything, so the starting 7s remain.
        if (c.expected == 0)
            EXPECT_TRUE(InputVectorsClose(action->storeHitPoint->ReadValue(), Vector3(7, 7, 7))) << c.what;
        // The finger is lifted and one more frame runs, so the next case starts without an old
        // touch on the screen.
        harness.TouchUp(finger, c.x, c.y);
        harness.StepFrame();
        ++finger;
    }
}

TEST_F(DeviceActions, SwipesGoByTheQuarterTheirDirectionFallsInAndShortOrCancelledTouchesDoNot)
{
    const float height = static_cast<float>(QuarnEngine::Screen::get_height());
    struct Case
    {
        float dx, dy;
        bool cancel;
        const char* outcome;
    };
    // Screen y grows upwards; 45 degrees clockwise from up is a right swipe.
    const Case cases[] = {
        {0, 200, false, "B"}, {200, 200, false, "A"}, {-200, 0, false, "C"}, {0, -200, false, "D"}, {5, 5, false, "Test"}, {0, 200, true, "Test"},
    };
    // A move of (5, 5) is about 7 pixels long and too short to count, while (200, 200) with the
    // same direction is about 283 and does. The last row repeats the upward swipe that succeeds in
    // the first, so only the cancel can explain why nothing is raised.
    for (const Case& c : cases)
    {
        Ref<SwipeGestureEvent> action = Restored<SwipeGestureEvent>();
        action->swipeRightEvent = EventRef("A");
        action->swipeUpEvent = EventRef("B");
        action->swipeLeftEvent = EventRef("C");
        action->swipeDownEvent = EventRef("D");
        Ref<FsmInstance> machine = Run(action);
        const float x = 400.0f;
        const float y = height * 0.5f;
        harness.TouchDown(7, x, y);
        // The beginning of the touch needs a frame of its own, so the action sees where it started
        // before the release arrives.
        harness.StepFrame();
        if (c.cancel)
            harness.TouchCancel(7);
        else
            harness.TouchUp(7, x + c.dx, y + c.dy);
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), c.outcome) << "(" << c.dx << ", " << c.dy << ")" << (c.cancel ? " cancelled" : "");
        // Another frame after the check lets the ended touch go before the next case uses finger 7
        // again.
        harness.StepFrame();
    }
}

TEST_F(DeviceActions, DeviceInformationAndOrientationComeFromThePlatform)
{
    // The generation's native arrives with the notification bindings; until then the test answers.
    ScriptedNative<"QuarnEngine.iOS.Device::get_generation()", int32_t (*)()> generation{[] { return 18; }};
    Ref<GetIPhoneSettings> settings = Restored<GetIPhoneSettings>();
    settings->generation = FsmString::FromString("?");
    settings->deviceModel = FsmString::FromString("?");
    Ref<DeviceOrientationEvent> orientation = Restored<DeviceOrientationEvent>();
    orientation->orientation = 3; // the harness holds the device landscape left
    orientation->sendEvent = EventRef("A");
    // The settings action is listed first, so its values are stored before the orientation event
    // leaves the state.
    Ref<FsmInstance> machine = Run({settings, orientation});
    EXPECT_EQ(settings->deviceModel->ReadValue(), "iPhone6,1");
    // The name is looked up from the generation number 18 that the scripted native returns, while
    // the model string comes from the harness.
    EXPECT_EQ(settings->generation->ReadValue(), "iPhone5S");
    EXPECT_EQ(StateOf(machine.Get()), "A");
    // A number without an entry gives the text "Unknown" and not a null pointer.
    EXPECT_STREQ(DeviceGenerationName(12345), "Unknown");
}

// Scripted axes reach Input.GetAxis even where the member resolved its native earlier in the process,
// and the engine's input answers again once they have gone.
using ScriptedInputAxes = StandardActionTest;

// Uses the plain base fixture, because the input fixture holds scripted axes for the whole test
// and the engine's own answer could not be seen.
TEST_F(ScriptedInputAxes, AnswerAMemberResolvedBeforeThemAndHandItBackAfter)
{
    // This first call makes the member resolve its native before any scripted axes exist in this
    // test, which is the order the test is about.
    EXPECT_EQ(QuarnEngine::Input::GetAxis(kDefaultHorizontalAxis), 0.0f) << "no key held";
    {
        // The inner block ends the life of the scripted axes, so the last check reads the engine's
        // input again.
        ScriptedAxes scripted;
        scripted.values[kDefaultHorizontalAxis] = 0.25f;
        EXPECT_EQ(QuarnEngine::Input::GetAxis(kDefaultHorizontalAxis), 0.25f);
    }
    EXPECT_EQ(QuarnEngine::Input::GetAxis(kDefaultHorizontalAxis), 0.0f);
}
} // namespace
