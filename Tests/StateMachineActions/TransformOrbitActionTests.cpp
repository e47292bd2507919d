// The transform add-on actions on objects of the running player: the 2D position read, the orbit with
// its stop angle, re-parenting, and the three 2D look-at actions with their debug lines.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Motion/TransformOrbitActions.h"
#include "Tests/Harness/FakeModules.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Both helpers read world values. Euler z comes back in the range from 0 to 360 degrees, so the
// tests write a turn of -30 degrees as 330 and one of -90 as 270.
class TransformOrbitActions : public AddOnActionTest
{
protected:
    static Vector3 PositionOf(const GameObjectRef& gameObject) { return gameObject->get_transform()->get_position(); }
    static float ZAngleOf(const GameObjectRef& gameObject) { return gameObject->get_transform()->get_eulerAngles().z; }
};

TEST_F(TransformOrbitActions, Position2dReadsTheWorldOrTheLocalXAndY)
{
    const GameObjectRef parent = Make("Parent", Vector3(10, 20, 0));
    // Positions are world positions, so under the parent at (10, 20, 0) the child is locally at
    // (1, 3, 5). The z of 5 must not show up in the flat results.
    const GameObjectRef child = Make("Child", Vector3(11, 23, 5), parent);
    for (QuarnEngine::Space space : {QuarnEngine::Space::World, QuarnEngine::Space::Self})
    {
        Ref<TransformGetPosition2d> read = Restored<TransformGetPosition2d>();
        read->gameObject = ObjectSelector(child);
        read->vector = scripting::MakeRef<FsmVector2>();
        read->x = scripting::MakeRef<FsmFloat>();
        read->y = scripting::MakeRef<FsmFloat>();
        read->space = space;
        EXPECT_TRUE(Finished(Run(read)));
        const Vector2 expected = space == QuarnEngine::Space::World ? Vector2(11, 23) : Vector2(1, 3);
        EXPECT_TRUE(NearVector2(read->vector->ReadValue(), expected));
        EXPECT_NEAR(read->x->ReadValue(), expected.x, 1e-4f);
        EXPECT_NEAR(read->y->ReadValue(), expected.y, 1e-4f);
    }
}

TEST_F(TransformOrbitActions, OrbitPerSecondStopsOnTheFirstFrameItsTotalReachesTheMaximum)
{
    UseFrameTime(0.25);
    const GameObjectRef centre = Make("Centre", Vector3(5, 0, 0));
    const GameObjectRef moon = Make("Moon", Vector3(7, 1, 0));
    Ref<TransformRotateAround> orbit = Restored<TransformRotateAround>();
    orbit->gameObject = ObjectSelector(moon);
    orbit->aroundGameObject = FsmGameObject::FromGameObject(centre);
    orbit->rotationPoint = FsmVector3::FromVector3(0, 1, 0);
    orbit->rotationAxis = FsmVector3::FromVector3(0, 0, 1);
    orbit->angle = FsmFloat::FromFloat(90.0f);
    orbit->perSecond = true;
    orbit->maxAngle = FsmFloat::FromFloat(90.0f);
    const Ref<FsmInstance> machine = Run(orbit);
    // Entering uses the frame time in force at that moment, which differs from the 0.25 seconds of
    // the stepped frames. It has to be read here, before StepFrames changes it, or the expected
    // total would be wrong.
    const float entered = 90.0f * QuarnEngine::Time::get_deltaTime();
    harness.StepFrames(3);
    EXPECT_FALSE(Finished(machine)) << "short of 90 degrees";
    harness.StepFrame();
    EXPECT_TRUE(Finished(machine)) << "passing 90 by up to one frame's step";
    // Turned about (5, 1, 0), the pivot one unit above the centre, by everything added up.
    const float total = entered + 4.0f * 22.5f;
    const float radians = total * 0.017453292f;
    EXPECT_TRUE(NearVector3(PositionOf(moon), Vector3(5 + 2 * std::cos(radians), 1 + 2 * std::sin(radians), 0), 1e-3f));
    EXPECT_NEAR(ZAngleOf(moon), total, 1e-2f) << "the rotation turns too";

    const GameObjectRef once = Make("Once", Vector3(1, 0, 0));
    Ref<TransformRotateAround> single = Restored<TransformRotateAround>();
    single->gameObject = ObjectSelector(once);
    single->rotationPoint = FsmVector3::FromVector3(0, 0, 0);
    single->rotationAxis = FsmVector3::FromVector3(0, 0, 1);
    single->angle = FsmFloat::FromFloat(90.0f);
    // The maximum does not shorten a step: 90 degrees are turned in full although 10 is the limit.
    // Without an object to circle, the rotation point is a world position, here the origin.
    single->maxAngle = FsmFloat::FromFloat(10.0f);
    single->everyFrame = false;
    EXPECT_TRUE(Finished(Run(single)));
    EXPECT_TRUE(NearVector3(PositionOf(once), Vector3(0, 1, 0), 1e-4f)) << "one whole step, whatever the maximum";
}

TEST_F(TransformOrbitActions, OrbitWithANegativeAngleUnderAPositiveMaximumNeverStops)
{
    const GameObjectRef moved = Make("Moved", Vector3(1, 0, 0));
    Ref<TransformRotateAround> orbit = Restored<TransformRotateAround>();
    orbit->gameObject = ObjectSelector(moved);
    orbit->rotationPoint = FsmVector3::FromVector3(0, 0, 0);
    orbit->rotationAxis = FsmVector3::FromVector3(0, 0, 1);
    // The total is compared with its sign. A step lowers it by 30, so twenty frames take it to
    // -600 or beyond, further and further from 45, although the object has turned through more
    // than a full circle.
    orbit->angle = FsmFloat::FromFloat(-30.0f);
    orbit->maxAngle = FsmFloat::FromFloat(45.0f);
    const Ref<FsmInstance> machine = Run(orbit);
    harness.StepFrames(20);
    EXPECT_FALSE(Finished(machine));
    EXPECT_EQ(orbit->ProblemText(), "");
    // ProblemText reads the current fields, so no new run is needed. Asking for the other object's
    // axis space while aroundGameObject is unset is what it reports.
    orbit->useAroundGameObjectAxisSpace = FsmBool::FromBool(true);
    EXPECT_EQ(orbit->ProblemText(), TransformRotateAround::kAxisSpaceNeedsObjectText);
}

TEST_F(TransformOrbitActions, OrbitCanTakeItsAxisInTheOtherObjectsSpace)
{
    const GameObjectRef centre = Make("Centre");
    // A quarter turn about x carries local y onto world z. The centre lies at the origin and the
    // offset is zero, so the pivot is the same either way and the result depends on the axis
    // alone.
    centre->get_transform()->set_rotation(Quaternion::Euler(90, 0, 0));
    const GameObjectRef moved = Make("Moved", Vector3(1, 0, 0));
    Ref<TransformRotateAround> orbit = Restored<TransformRotateAround>();
    orbit->gameObject = ObjectSelector(moved);
    orbit->aroundGameObject = FsmGameObject::FromGameObject(centre);
    orbit->rotationPoint = FsmVector3::FromVector3(0, 0, 0);
    // Local y of the turned centre is world z.
    orbit->rotationAxis = FsmVector3::FromVector3(0, 1, 0);
    orbit->useAroundGameObjectAxisSpace = FsmBool::FromBool(true);
    orbit->angle = FsmFloat::FromFloat(90.0f);
    orbit->everyFrame = false;
    Run(orbit);
    // About world z (1, 0, 0) turns to (0, 1, 0); about the raw y axis it would turn to (0, 0, -1).
    EXPECT_TRUE(NearVector3(PositionOf(moved), Vector3(0, 1, 0), 1e-4f));
}

TEST_F(TransformOrbitActions, SetParentKeepsOrDropsTheWorldPoseAndAnEmptyParentMovesToTheRoot)
{
    const GameObjectRef parent = Make("Parent", Vector3(10, 0, 0));
    const GameObjectRef kept = Make("Kept", Vector3(1, 1, 1));
    const GameObjectRef moved = Make("Moved", Vector3(1, 1, 1));
    // worldPositionStays keeps its default here, which holds the world position at (1, 1, 1)
    // through the change of parent. The second action switches it off, so the same numbers become
    // local ones and the world x is 10 + 1 = 11.
    Ref<TransformSetParent> keep = Restored<TransformSetParent>();
    keep->gameObject = ObjectSelector(kept);
    keep->parent = FsmGameObject::FromGameObject(parent);
    Ref<TransformSetParent> local = Restored<TransformSetParent>();
    local->gameObject = ObjectSelector(moved);
    local->parent = FsmGameObject::FromGameObject(parent);
    local->worldPositionStays = FsmBool::FromBool(false);
    EXPECT_TRUE(Finished(Run({keep, local})));
    EXPECT_TRUE(NearVector3(PositionOf(kept), Vector3(1, 1, 1)));
    EXPECT_TRUE(NearVector3(PositionOf(moved), Vector3(11, 1, 1)));
    Ref<TransformSetParent> unparent = Restored<TransformSetParent>();
    unparent->gameObject = ObjectSelector(moved);
    // A variable with no object in it is a request for no parent. The default for the world
    // position applies again, so the object stays at (11, 1, 1) instead of falling back to its
    // local (1, 1, 1).
    unparent->parent = scripting::MakeRef<FsmGameObject>();
    Run(unparent);
    EXPECT_FALSE(moved->get_transform()->get_parent());
    EXPECT_TRUE(NearVector3(PositionOf(moved), Vector3(11, 1, 1)));
    Ref<TransformSetParent> nobody = Restored<TransformSetParent>();
    nobody->gameObject = ObjectSelector(nullptr);
    EXPECT_TRUE(Finished(Run(nobody))) << "without an object the action only finishes";
}

TEST_F(TransformOrbitActions, LookAt2dTurnsTheXAxisAtTheTargetMinusTheOffset)
{
    struct Case
    {
        const char* label;
        Vector2 target;
        Ref<FsmVector3> target3d;
        float offset;
        float expectedZ;
    };
    // The turned object is at (3, 1), so (3, 5) lies straight up: 90 degrees, less an offset of
    // 180 gives -90, read back as 270. In the third case the flat and the 3D target are added; had
    // (0, 0, 5) replaced (4, 1), the angle would be about 198. A target on the object itself has
    // angle 0, which leaves just the negative offset, 330.
    const Case cases[] = {
        {"straight up", Vector2(3, 5), NoneOf<FsmVector3>(), 0.0f, 90.0f},
        {"up, sprite facing left", Vector2(3, 5), NoneOf<FsmVector3>(), 180.0f, 270.0f},
        {"z adds no angle", Vector2(4, 1), FsmVector3::FromVector3(0, 0, 5), 0.0f, 0.0f},
        {"own position: minus the offset", Vector2(3, 1), NoneOf<FsmVector3>(), 30.0f, 330.0f},
    };
    for (const Case& c : cases)
    {
        const GameObjectRef turned = Make(std::string("Turned ") + c.label, Vector3(3, 1, 0));
        Ref<GameObjectLookAt2d> look = Restored<GameObjectLookAt2d>();
        look->gameObject = ObjectSelector(turned);
        look->vector2Target = FsmVector2::FromVector2(c.target.x, c.target.y);
        look->vector3Target = c.target3d;
        look->rotationOffset = FsmFloat::FromFloat(c.offset);
        look->everyFrame = false;
        EXPECT_TRUE(Finished(Run(look))) << c.label;
        EXPECT_NEAR(ZAngleOf(turned), c.expectedZ, 1e-2f) << c.label;
    }
}

TEST_F(TransformOrbitActions, LookAtObject2dFollowsTheTargetEveryFrameAndDrawsItsDebugLine)
{
    HarnessFakes& fakes = Fakes();
    const GameObjectRef turned = Make("Turned");
    const GameObjectRef target = Make("Target", Vector3(0, -2, 0));
    Ref<GameObjectLookAtObject2d> look = Restored<GameObjectLookAtObject2d>();
    look->gameObject = ObjectSelector(turned);
    look->targetObject = FsmGameObject::FromGameObject(target);
    look->debug = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run(look);
    EXPECT_NEAR(ZAngleOf(turned), 270.0f, 1e-2f);
    target->get_transform()->set_position(Vector3(-2, 0, 0));
    harness.StepFrame();
    EXPECT_NEAR(ZAngleOf(turned), 180.0f, 1e-2f);
    EXPECT_FALSE(Finished(machine));
    ASSERT_FALSE(fakes.Lines().drawn.empty());
    EXPECT_EQ(fakes.Lines().drawn.back().member, "Debug.DrawLine");
    EXPECT_EQ(fakes.Lines().drawn.back().b, Vector3f(-2, 0, 0));
    EXPECT_EQ(fakes.Lines().drawn.back().color, ColorRGBAf(0, 1, 0, 1)) << "green by default";

    // The target moves to where the angle would be 0 before the field is emptied, so an action
    // still holding on to the old object would turn and fail the check.
    target->get_transform()->set_position(Vector3(5, 0, 0));
    look->targetObject = scripting::MakeRef<FsmGameObject>();
    harness.StepFrame();
    EXPECT_NEAR(ZAngleOf(turned), 180.0f, 1e-2f) << "without a target nothing turns";
}

TEST_F(TransformOrbitActions, SmoothLookAtApproachesItsTargetAndRaisesWithinTheToleranceEveryFrame)
{
    UseFrameTime(0.1);
    const GameObjectRef turned = Make("Turned");
    Ref<GameObjectSmoothLookAt2d> look = Restored<GameObjectSmoothLookAt2d>();
    look->gameObject = ObjectSelector(turned);
    look->targetPosition2d = FsmVector2::FromVector2(0, 3);
    look->finishEvent = Event("B");
    const Ref<FsmInstance> machine = Run(look);
    harness.StepFrame();
    const float first = ZAngleOf(turned);
    // The bounds rule out both standing still and jumping to the target. The way is 90 degrees,
    // from facing +x to facing (0, 3).
    EXPECT_GT(first, 1.0f);
    EXPECT_LT(first, 89.0f) << "a fraction of the way";
    // Three seconds of easing. Reaching the tolerance raises the event, the event leaves the
    // state, and turning ends there, which is why the final angle may still be up to a degree off.
    harness.StepFrames(30);
    EXPECT_EQ(StateOf(machine.Get()), "B") << "facing within a degree";
    EXPECT_NEAR(ZAngleOf(turned), 90.0f, 1.0f);
}

TEST_F(TransformOrbitActions, SmoothLookAtTakesAPositionWithATargetObjectAsAnOffsetInItsSpace)
{
    const GameObjectRef turned = Make("Turned");
    const GameObjectRef target = Make("Target", Vector3(4, 0, 0));
    target->get_transform()->set_rotation(Quaternion::Euler(0, 0, 90));
    Ref<GameObjectSmoothLookAt2d> look = Restored<GameObjectSmoothLookAt2d>();
    look->gameObject = ObjectSelector(turned);
    look->targetObject = FsmGameObject::FromGameObject(target);
    // So high a speed that one frame covers practically the whole turn; the checks can then read
    // the aimed angle after a single step.
    look->speed = FsmFloat::FromFloat(1000.0f);
    Run(look);
    harness.StepFrame();
    EXPECT_NEAR(ZAngleOf(turned), 0.0f, 0.5f) << "the target's own position";
    // Local (4, 0) of the turned target is world (4, 4).
    look->targetPosition2d = FsmVector2::FromVector2(4, 0);
    harness.StepFrame();
    EXPECT_NEAR(ZAngleOf(turned), 45.0f, 0.5f);
}

// A flat position switched to None still holds a value, and the look-at point is built from it; only
// with a target object does None (of both positions) mean the target's own position.
TEST_F(TransformOrbitActions, SmoothLookAtReadsTheValueANoneFlatPositionHolds)
{
    const GameObjectRef turned = Make("Turned");
    Ref<GameObjectSmoothLookAt2d> look = Restored<GameObjectSmoothLookAt2d>();
    look->gameObject = ObjectSelector(turned);
    look->targetPosition2d = FsmVector2::FromVector2(0, 3);
    look->targetPosition2d->SetUseVariable(true);
    look->speed = FsmFloat::FromFloat(1000.0f);
    Run(look);
    harness.StepFrame();
    EXPECT_NEAR(ZAngleOf(turned), 90.0f, 0.5f) << "towards the (0, 3) the None position holds";
    // Alone, the flat position would give 90 degrees and the 3D one 0; their sum (3, 3) gives 45.
    look->targetPosition = FsmVector3::FromVector3(3, 0, 0);
    harness.StepFrame();
    EXPECT_NEAR(ZAngleOf(turned), 45.0f, 0.5f) << "(0, 3) plus the given (3, 0, 0)";
}

TEST_F(TransformOrbitActions, SmoothLookAtComparesAnglesWithoutWrappingAround)
{
    const GameObjectRef turned = Make("Turned");
    turned->get_transform()->set_rotation(Quaternion::Euler(0, 0, 1));
    Ref<GameObjectSmoothLookAt2d> look = Restored<GameObjectSmoothLookAt2d>();
    look->gameObject = ObjectSelector(turned);
    // Facing -1 degree, which the Euler angles give as 359.
    look->targetPosition2d = FsmVector2::FromVector2(std::cos(-0.017453292f), std::sin(-0.017453292f));
    // At speed 0 the object stays at 1 degree, so the difference cannot shrink over the frames.
    // Measured the short way round it is 2 degrees and inside the tolerance of 5; measured as
    // plain numbers it is 358 and outside.
    look->speed = FsmFloat::FromFloat(0.0f);
    look->finishTolerance = FsmFloat::FromFloat(5.0f);
    look->finishEvent = Event("B");
    const Ref<FsmInstance> machine = Run(look);
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "1 and 359 degrees are 358 apart here";
}
} // namespace
