// The motion actions on objects of the running player: the sine motion and the 2D shake with their
// ends, the visibility test against a real camera's frustum, and the world direction of scripted axes.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"
#include "Scripts/StateMachine/Actions/Motion/MotionActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
class MotionActions : public AddOnActionTest
{
protected:
    static Vector3 PositionOf(const GameObjectRef& gameObject) { return gameObject->get_transform()->get_position(); }
};

// Builds a one-shot sine motion for the given object. The caller still has to pass it to Run;
// settings not named here stay as Restored leaves them, so a test can add its finish event to the
// returned action first.
Ref<GameObjectSineMotion> SineOnce(const GameObjectRef& moved, float seconds)
{
    Ref<GameObjectSineMotion> sine = Restored<GameObjectSineMotion>();
    sine->gameObject = ObjectSelector(moved);
    sine->time = FsmFloat::FromFloat(seconds);
    // A looping motion would not end when its time is up, so the tests that wait for an end depend
    // on this.
    sine->loop = FsmBool::FromBool(false);
    return sine;
}

TEST_F(MotionActions, SineMotionRunsForItsTimeThenReturnsAndFinishesOrRaisesItsEvent)
{
    // Frame counts below follow from this step: a 2 s motion needs 20 frames and a 1 s motion
    // needs 10.
    UseFrameTime(0.1);
    const GameObjectRef plain = Make("Plain", Vector3(1, 2, 3));
    Ref<FsmInstance> finishing = Run(SineOnce(plain, 2.0f));
    // Five frames are 0.5 s, a quarter of the 2 s run, so the object has to be away from its start
    // and the machine still busy.
    harness.StepFrames(5);
    EXPECT_FALSE(NearVector3(PositionOf(plain), Vector3(1, 2, 3))) << "moving";
    EXPECT_FALSE(Finished(finishing));
    // 18 more frames make 23, or 2.3 s. The three frames beyond the nominal 20 absorb rounding of
    // the summed frame times and the frame in which the action ends.
    harness.StepFrames(18);
    EXPECT_TRUE(Finished(finishing));
    EXPECT_TRUE(NearVector3(PositionOf(plain), Vector3(1, 2, 3))) << "back at the start";

    const GameObjectRef evented = Make("Evented");
    Ref<GameObjectSineMotion> withEvent = SineOnce(evented, 1.0f);
    withEvent->sendFinishEvent = FsmBool::FromBool(true);
    withEvent->finishEvent = Event("B");
    Ref<FsmInstance> raising = Run(withEvent);
    // 13 frames are 1.3 s for a 1 s motion, the same slack of three frames as above.
    harness.StepFrames(13);
    EXPECT_EQ(StateOf(raising.Get()), "B");

    // A camera object's timer runs down three steps a frame.
    const GameObjectRef camera = Make("Camera");
    // Tagged before the machine starts, so the tag is already in place when the action first looks
    // at its object.
    camera->set_tag(kMainCameraTag);
    Ref<FsmInstance> fast = Run(SineOnce(camera, 2.0f));
    // Three steps of 0.1 s take 0.3 s off the timer in a frame, so 2 s are used up in the seventh
    // frame. At the ordinary rate eight frames would cover just 0.8 s and the machine would still
    // be running.
    harness.StepFrames(8);
    EXPECT_TRUE(Finished(fast));
}

TEST_F(MotionActions, SineMotionAlongAnInputDirectionKeepsItsUnnormalisedProportions)
{
    UseFrameTime(0.05);
    const GameObjectRef moved = Make("Moved", Vector3(0, 0, 0));
    Ref<GameObjectSineMotion> sine = Restored<GameObjectSineMotion>();
    sine->gameObject = ObjectSelector(moved);
    sine->direction = SineMotionDirection::InputDirection;
    // Equal x and y with no z: the offset must then have equal x and y parts at whatever moment it
    // is sampled.
    sine->inputDirection = FsmVector3::FromVector3(1, 1, 0);
    sine->interpolation = SineMotionInterpolation::AmplitudeSine;
    Run(sine);
    harness.StepFrames(10);
    const Vector3 p = PositionOf(moved);
    // Guards the next comparison, which an object that had not moved would also pass.
    EXPECT_GT(std::fabs(p.x), 1e-3f);
    EXPECT_NEAR(p.x, p.y, 1e-4f);
    // Compared exactly, because a zero component scaled by the sine adds nothing to the starting z
    // of 0.
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(MotionActions, LoopingPlainShakeJittersWithinItsStrengthForEverWithoutAFinishEvent)
{
    UseFrameTime(0.1);
    const GameObjectRef shaken = Make("Shaken", Vector3(5, 5, 2));
    const Quaternion turned = Quaternion::Euler(0, 0, 30);
    // Turned away from identity before the shake starts, so a rotation reset to identity would
    // show up as a difference in the loop below.
    shaken->get_transform()->set_rotation(turned);
    Ref<GameObjectShake2d> shake = Restored<GameObjectShake2d>();
    shake->gameObject = ObjectSelector(shaken);
    shake->strength = FsmFloat::FromFloat(0.5f);
    shake->loop = FsmBool::FromBool(true);
    // The finish event is fully set up although the shake loops; a machine still in "Test" at the
    // end then shows that looping suppresses it, not that the event was absent.
    shake->sendFinishEvent = FsmBool::FromBool(true);
    shake->finishEvent = Event("B");
    shake->rotationStrength = FsmFloat::FromFloat(0.0f);
    // The rotation amount runs down by the speed factor, past zero; at speed 0 it stays at 0.
    shake->shakeSpeed = FsmFloat::FromFloat(0.0f);
    Ref<FsmInstance> machine = Run(shake);
    bool moved = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        harness.StepFrame();
        const Vector3 p = PositionOf(shaken);
        // The limit is a circle in the xy plane around the start (5, 5), not a box. The small
        // margin allows for float rounding at coordinates of this size.
        EXPECT_LE(Vector2::Distance(Vector2(p.x, p.y), Vector2(5, 5)), 0.5f + 1e-4f);
        EXPECT_EQ(p.z, 2.0f);
        EXPECT_TRUE(SameRotation(shaken->get_transform()->get_rotation(), turned)) << "zero jitter";
        // The jitter may come close to zero in a single frame, so one clear displacement among the
        // 40 frames is enough.
        moved = moved || !NearVector3(p, Vector3(5, 5, 2));
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "a loop never ends and raises nothing";
}

TEST_F(MotionActions, TimedShakeRestoresThePoseThenRaisesAndFinishesOnlyWithTheFinishEvent)
{
    UseFrameTime(0.1);
    struct Case
    {
        const char* label;
        bool sendFinishEvent;
        const char* expectedState;
    };
    // "Test" is the state the machine starts in, so the second case expects no transition although
    // its time has run out.
    const Case cases[] = {{"with the event", true, "B"}, {"without it", false, "Test"}};
    for (const Case& c : cases)
    {
        // A new object for each case, so a pose left over from one cannot pass or fail the next.
        const GameObjectRef shaken = Make(std::string("Shaken ") + c.label, Vector3(1, 1, 0));
        Ref<GameObjectShake2d> shake = Restored<GameObjectShake2d>();
        shake->gameObject = ObjectSelector(shaken);
        // 0.5 s is five frames of 0.1 s; the ten frames stepped below leave the shake well past
        // its end when the pose is compared.
        shake->shakeTime = FsmFloat::FromFloat(0.5f);
        shake->interpolation = ShakeInterpolation::SmoothStep;
        shake->sendFinishEvent = FsmBool::FromBool(c.sendFinishEvent);
        // Set in both cases, which leaves sendFinishEvent as the sole difference between them.
        shake->finishEvent = Event("B");
        Ref<FsmInstance> machine = Run(shake);
        harness.StepFrames(10);
        EXPECT_EQ(StateOf(machine.Get()), c.expectedState) << c.label;
        EXPECT_TRUE(NearVector3(PositionOf(shaken), Vector3(1, 1, 0))) << c.label;
        EXPECT_TRUE(SameRotation(shaken->get_transform()->get_rotation(), Quaternion::get_identity())) << c.label;
    }
}

TEST_F(MotionActions, AnInterpolatedShakeWithANegativeStrengthKeepsTheObjectWhereItIs)
{
    UseFrameTime(0.1);
    const GameObjectRef shaken = Make("Held", Vector3(3, 4, 1));
    Ref<GameObjectShake2d> shake = Restored<GameObjectShake2d>();
    shake->gameObject = ObjectSelector(shaken);
    shake->strength = FsmFloat::FromFloat(-0.5f);
    shake->shakeTime = FsmFloat::FromFloat(1.0f);
    shake->interpolation = ShakeInterpolation::SmoothStep;
    shake->rotationStrength = FsmFloat::FromFloat(0.0f);
    Run(shake);
    // Five frames cover 0.5 s of the 1 s shake. Checking in each frame while it still runs
    // matters, since a finished shake puts the object back anyway and would hide a movement in
    // between.
    for (int frame = 0; frame < 5; ++frame)
    {
        harness.StepFrame();
        EXPECT_TRUE(NearVector3(PositionOf(shaken), Vector3(3, 4, 1))) << "frame " << frame;
    }
}

TEST_F(MotionActions, MotionActionsReportAMissingTargetInTheSettingsCheck)
{
    Ref<GameObjectSineMotion> sine = Restored<GameObjectSineMotion>();
    Ref<GameObjectShake2d> shake = Restored<GameObjectShake2d>();
    EXPECT_EQ(sine->ProblemText(), kMotionMissingObjectText);
    EXPECT_EQ(shake->ProblemText(), kMotionMissingObjectText);
    // The machine's own object counts as a target just as a named one does; the other action is
    // given a named object to cover both forms.
    sine->gameObject = OwnerSelector();
    shake->gameObject = ObjectSelector(Make("Shaken"));
    EXPECT_EQ(sine->ProblemText(), "");
    EXPECT_EQ(shake->ProblemText(), "");
}

TEST_F(MotionActions, VisibilityFollowsTheCameraFrustumAndNeedsARenderer)
{
    MakeCamera("Main", true, Vector3(0, 0, -10), false);
    // The box lies 10 units ahead in z but 100 units away in x, about 84 degrees off the z axis,
    // which puts it outside this camera's frustum.
    const Ref<QuarnEngine::Camera> side = MakeCamera("Side", false, Vector3(100, 0, -10), false);
    const Ref<QuarnEngine::Renderer> box = MakeBox("Box", Vector3(0, 0, 0), Vector3(1, 1, 1));
    harness.StepFrame();
    struct Case
    {
        const char* label;
        Ref<FsmOwnerOrObject> camera;
        const char* expectedState;
        bool expected;
    };
    const Case cases[] = {
        {"main camera by default", GivenObjectNone(), "A", true},
        {"a camera far to the side", ObjectSelector(side->get_gameObject()), "B", false},
    };
    for (const Case& c : cases)
    {
        Ref<GameObjectIsVisibleInCamera> test = Restored<GameObjectIsVisibleInCamera>();
        test->gameObject = ObjectSelector(box->get_gameObject());
        test->camera = c.camera;
        test->trueEvent = Event("A");
        test->falseEvent = Event("B");
        // Starts as the opposite of the expected answer, so the check passes only if the action
        // writes the variable.
        test->storeResult = FsmBool::FromBool(!c.expected);
        // No frame is stepped between Run and the check: the answer and its event have to come on
        // entering the state.
        EXPECT_EQ(StateOf(Run(test).Get()), c.expectedState) << c.label;
        EXPECT_EQ(test->storeResult->ReadValue(), c.expected) << c.label;
    }
    Ref<GameObjectIsVisibleInCamera> bare = Restored<GameObjectIsVisibleInCamera>();
    bare->gameObject = ObjectSelector(Make("No renderer"));
    bare->trueEvent = Event("A");
    bare->falseEvent = Event("B");
    // Starts as true because a "not visible" answer would turn it to false; keeping true shows
    // that nothing was stored.
    bare->storeResult = FsmBool::FromBool(true);
    EXPECT_TRUE(Finished(Run(bare))) << "no event without a renderer";
    EXPECT_TRUE(bare->storeResult->ReadValue()) << "the result keeps its value";
}

class AxesDirection : public MotionActions
{
protected:
    // Holds the scripted axis values by axis name. The test framework builds a new fixture for
    // each test, so values set in one do not reach another.
    ScriptedAxes inputAxes;
};

TEST_F(AxesDirection, AxesMapToThePlaneWithTheirLengthAndTheirAngleFromStraightUp)
{
    struct Case
    {
        const char* label;
        float h;
        float v;
        AxesPlane plane;
        Vector3 direction;
        float angle;
    };
    // The angle is measured from straight up on the stick, positive to the right: h = 1 gives 90,
    // v = -1 gives 180, h = -1 gives -90 and v = 1 gives 0. The plane changes where the vector
    // points but not the angle.
    const Case cases[] = {
        {"right on XZ", 1.0f, 0.0f, AxesPlane::XZ, Vector3(2, 0, 0), 90.0f},
        {"back on XZ", 0.0f, -1.0f, AxesPlane::XZ, Vector3(0, 0, -2), 180.0f},
        {"left on XY", -1.0f, 0.0f, AxesPlane::XY, Vector3(-2, 0, 0), -90.0f},
        {"up on ZY", 0.0f, 1.0f, AxesPlane::ZY, Vector3(0, 2, 0), 0.0f},
    };
    for (const Case& c : cases)
    {
        // Both axes are written in each pass, so the previous case's input is gone.
        inputAxes.values["Horizontal"] = c.h;
        inputAxes.values["Vertical"] = c.v;
        Ref<InputAxesWorldDirection> axes = Restored<InputAxesWorldDirection>();
        axes->multiplier = FsmFloat::FromFloat(2.0f);
        axes->mapToPlane = c.plane;
        axes->storeVector = scripting::MakeRef<FsmVector3>();
        axes->storeMagnitude = scripting::MakeRef<FsmFloat>();
        axes->storeAngle = scripting::MakeRef<FsmFloat>();
        Ref<FsmInstance> machine = Run(axes);
        EXPECT_EQ(axes->storeMagnitude->ReadValue(), 0.0f) << c.label << ": nothing on entering";
        harness.StepFrame();
        EXPECT_TRUE(NearVector3(axes->storeVector->ReadValue(), c.direction)) << c.label;
        // Each case has an input of length 1, so the magnitude equals the multiplier of 2.
        EXPECT_NEAR(axes->storeMagnitude->ReadValue(), 2.0f, 1e-4f) << c.label;
        EXPECT_NEAR(axes->storeAngle->ReadValue(), c.angle, 1e-3f) << c.label;
        // The action keeps reading the axes frame after frame, so it is still running after its
        // first answer.
        EXPECT_FALSE(Finished(machine)) << c.label;
    }
}

TEST_F(AxesDirection, EmptyAxisNamesGiveNothingAndAnObjectTurnsTheAxesWithItsFacing)
{
    inputAxes.values["Horizontal"] = 1.0f;
    Ref<InputAxesWorldDirection> empty = Restored<InputAxesWorldDirection>();
    empty->horizontalAxis = FsmString::FromString("");
    empty->verticalAxis = NoneOf<FsmString>();
    // The three stores start at 9, so the zeros expected below must have been written by the
    // action.
    empty->storeVector = FsmVector3::FromVector3(9, 9, 9);
    empty->storeMagnitude = FsmFloat::FromFloat(9.0f);
    empty->storeAngle = FsmFloat::FromFloat(9.0f);
    Run(empty);
    harness.StepFrame();
    EXPECT_TRUE(NearVector3(empty->storeVector->ReadValue(), Vector3(0, 0, 0)));
    EXPECT_EQ(empty->storeMagnitude->ReadValue(), 0.0f);
    EXPECT_EQ(empty->storeAngle->ReadValue(), 0.0f);

    // Facing +x (turned 90 degrees about y), the horizontal axis points along -z.
    const GameObjectRef viewer = Make("Viewer");
    viewer->get_transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    Ref<InputAxesWorldDirection> relative = Restored<InputAxesWorldDirection>();
    relative->relativeTo = FsmGameObject::FromGameObject(viewer);
    relative->storeVector = scripting::MakeRef<FsmVector3>();
    Run(relative);
    harness.StepFrame();
    // The horizontal axis is still 1 from the top of the test and the vertical one was not set, so
    // the result is the viewer's right-hand direction at length 1.
    EXPECT_TRUE(NearVector3(relative->storeVector->ReadValue(), Vector3(0, 0, -1), 1e-4f));
}
} // namespace
