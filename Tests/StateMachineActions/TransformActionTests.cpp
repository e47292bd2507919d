/*
 * Puts transform actions into small state machines, steps the harness by hand, and checks where
 * the objects end up, what the actions stored and which state the machine reached. A test builds
 * its objects with Make, gets an action from Restored so that untouched fields hold their
 * defaults, fills in the fields under test and enters it with Run or RunLoaded. Checks made before
 * the first StepFrame therefore see just what entering did. Tests that count movement set the
 * frame time first, since the expected distances and angles are derived from it.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Transform/TransformActions.h"
#include "Tests/Harness/FakeModules.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

namespace
{
class TransformActions : public StandardActionTest
{
protected:
    // The position is a world position, written while the object still has no parent. A later
    // set_parent call keeps that world place, which the tests rely on when they derive local
    // coordinates from two world positions.
    static GameObjectRef Make(const std::string& name, const Vector3& position = Vector3(0, 0, 0))
    {
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        made->get_transform()->set_position(position);
        return made;
    }
    static Vector3 PositionOf(const GameObjectRef& gameObject) { return gameObject->get_transform()->get_position(); }
};

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

// The same world result is expected in both spaces. Under the parent at x 100 the mover's local
// position is (1, 2, 3); writing y 7 gives local (1, 7, 3), which is world (101, 7, 3). An action
// that read the other axes in one space and wrote them in the other would end at x 201 or 1.
TEST_F(TransformActions, SetPositionWithOnlyOneAxisKeepsTheOthersInEitherSpace)
{
    const QuarnEngine::Space spaces[] = {QuarnEngine::Space::World, QuarnEngine::Space::Self};
    for (QuarnEngine::Space space : spaces)
    {
        const GameObjectRef parent = Make("Parent", Vector3(100, 0, 0));
        const GameObjectRef mover = Make("Mover", Vector3(101, 2, 3));
        mover->get_transform()->set_parent(parent->get_transform());
        Ref<SetPosition> action = Restored<SetPosition>();
        action->gameObject = ObjectSelector(mover);
        action->y = FsmFloat::FromFloat(7.0f);
        action->space = space;
        EXPECT_TRUE(Finished(Run(action)));
        EXPECT_TRUE(Near(PositionOf(mover), Vector3(101, 7, 3))) << static_cast<int>(space);
    }
}

TEST_F(TransformActions, SetRotationPrefersTheQuaternionOverTheVectorAndAnglesOverrideIt)
{
    const GameObjectRef turned = Make("Turned");
    Ref<SetRotation> action = Restored<SetRotation>();
    action->gameObject = ObjectSelector(turned);
    // A quaternion stores the half angle: y and w equal to the sine and cosine of 45 degrees mean
    // 90 degrees about y. The vector's x of 45 must leave no trace, while zAngle replaces just the
    // z angle, which gives (0, 90, 30).
    action->quaternion = FsmQuaternion::FromQuaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    action->vector = FsmVector3::FromVector3(45.0f, 0.0f, 0.0f);
    action->zAngle = FsmFloat::FromFloat(30.0f);
    Run(action);
    EXPECT_TRUE(Near(turned->get_transform()->get_eulerAngles(), Vector3(0, 90, 30), 1e-2f));
}

TEST_F(TransformActions, LateUpdateWritesInTheFirstLateStepExceptForScaleWhichWritesOnEntering)
{
    const GameObjectRef positioned = Make("Positioned");
    // Both actions get lateUpdate and leave everyFrame at its default, so the two differ solely in
    // when they write. The untouched (0, 0, 0) after Run and the (5, 5, 5) after one StepFrame
    // place the position write, together with the finish, in that frame.
    Ref<SetPosition> position = Restored<SetPosition>();
    position->gameObject = ObjectSelector(positioned);
    position->vector = FsmVector3::FromVector3(5, 5, 5);
    position->lateUpdate = true;
    Ref<FsmInstance> positionMachine = Run(position);
    EXPECT_TRUE(Near(PositionOf(positioned), Vector3(0, 0, 0))) << "nothing on entering";
    EXPECT_FALSE(Finished(positionMachine));

    const GameObjectRef scaled = Make("Scaled");
    Ref<SetScale> scale = Restored<SetScale>();
    scale->gameObject = ObjectSelector(scaled);
    scale->y = FsmFloat::FromFloat(3.0f);
    scale->lateUpdate = true;
    Ref<FsmInstance> scaleMachine = Run(scale);
    EXPECT_TRUE(Near(scaled->get_transform()->get_localScale(), Vector3(1, 3, 1)));
    EXPECT_TRUE(Finished(scaleMachine)) << "finished on entering";

    harness.StepFrame();
    EXPECT_TRUE(Near(PositionOf(positioned), Vector3(5, 5, 5)));
    EXPECT_TRUE(Finished(positionMachine));
}

TEST_F(TransformActions, RotateAndTranslateDefaultsWorkEveryFrameTranslateScaledByTheFrameTime)
{
    UseFrameTime(0.25);
    const GameObjectRef spinner = Make("Spinner");
    Ref<Rotate> rotate = Restored<Rotate>();
    rotate->gameObject = ObjectSelector(spinner);
    rotate->yAngle = FsmFloat::FromFloat(10.0f);
    const GameObjectRef walker = Make("Walker");
    // Turned 90 degrees about y, the walker's local z axis points along world x. Moving 4 units
    // per second along local z for three frames of 0.25 seconds gives 4 * 0.75 = 3 on world x; a
    // translation in world space would show up on z instead.
    walker->get_transform()->set_eulerAngles(Vector3(0, 90, 0));
    Ref<Translate> translate = Restored<Translate>();
    translate->gameObject = ObjectSelector(walker);
    translate->vector = FsmVector3::FromVector3(0, 0, 4);
    Ref<FsmInstance> machine = RunLoaded({rotate, translate});
    EXPECT_TRUE(machine->GetNeedFixedUpdate()) << "both ask for fixed steps after loading";
    EXPECT_NEAR(spinner->get_transform()->get_eulerAngles().y, 0.0f, 1e-4f) << "nothing on entering with everyFrame";
    harness.StepFrames(3);
    EXPECT_NEAR(spinner->get_transform()->get_eulerAngles().y, 30.0f, 1e-3f) << "full angles each frame, not per second";
    EXPECT_TRUE(Near(PositionOf(walker), Vector3(3, 0, 0), 1e-3f)) << "4 per second in its own space, facing +x";
}

TEST_F(TransformActions, TranslateInTheFixedStepFinishesThereWithoutEveryFrame)
{
    const GameObjectRef walker = Make("Walker");
    Ref<Translate> translate = Restored<Translate>();
    translate->gameObject = ObjectSelector(walker);
    translate->vector = FsmVector3::FromVector3(1, 0, 0);
    translate->perSecond = false;
    translate->everyFrame = false;
    translate->fixedUpdate = true;
    Ref<FsmInstance> machine = RunLoaded({translate});
    EXPECT_FALSE(Finished(machine));
    harness.StepFrames(3);
    EXPECT_TRUE(Finished(machine));
    EXPECT_TRUE(Near(PositionOf(walker), Vector3(1, 0, 0))) << "once, in the first fixed step";
}

TEST_F(TransformActions, MoveTowardsStopsInsideTheFinishDistanceIgnoringHeightWhenAsked)
{
    UseFrameTime(0.25);
    struct Case
    {
        bool ignoreVertical;
        int frames;
        Vector3 end;
    };
    // 10 per second, 2.5 per frame, towards (10, 20, 0) from the origin; finish within 1.
    const Case cases[] = {{true, 4, Vector3(10, 0, 0)}, {false, 9, Vector3(0, 0, 0)}};
    for (const Case& c : cases)
    {
        const GameObjectRef mover = Make("Mover");
        Ref<MoveObjectTowards> action = Restored<MoveObjectTowards>();
        action->gameObject = ObjectSelector(mover);
        action->targetPosition = FsmVector3::FromVector3(10, 20, 0);
        action->ignoreVertical = FsmBool::FromBool(c.ignoreVertical);
        action->finishEvent = EventRef("A");
        Ref<FsmInstance> machine = Run(action);
        harness.StepFrames(c.frames - 1);
        EXPECT_EQ(StateOf(machine.Get()), "Test");
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), "A") << (c.ignoreVertical ? "ignoring height" : "in 3D");
        if (c.ignoreVertical)
        {
            EXPECT_TRUE(Near(PositionOf(mover), c.end));
        }
        else
        {
            EXPECT_LT(Vector3::Distance(PositionOf(mover), Vector3(10, 20, 0)), 1.0f);
        }
    }
}

TEST_F(TransformActions, SmoothLookAtRaisesItsEventEveryFrameWithinToleranceAndKeepsRunning)
{
    UseFrameTime(0.25);
    const GameObjectRef looker = Make("Looker");
    Ref<SmoothLookAt> action = Restored<SmoothLookAt>();
    action->gameObject = ObjectSelector(looker);
    action->targetPosition = FsmVector3::FromVector3(0, 0, 10);
    action->finishEvent = EventRef("AIMED");
    int aimed = 0;
    Ref<RecorderAction> counter = scripting::MakeRef<RecorderAction>("counter", nullptr);
    counter->journal = &journal;
    Ref<FsmInstance> machine = Run({action, counter});
    harness.StepFrames(3);
    // The journal may hold other lines from the recorder, so just the lines for this event are
    // counted. Three hits for three frames also show that entering raises nothing.
    for (const std::string& line : journal)
        aimed += line == "counter:AIMED" ? 1 : 0;
    EXPECT_EQ(aimed, 3) << "already facing the point: every frame";
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}

TEST_F(TransformActions, SmoothLookAtDirectionCountsTheSquaredLengthAgainstMinMagnitude)
{
    // The squares are 0.09 and 0.16, and the default limit falls between them, so the shorter
    // direction counts as reached although the looker faces +z and not +x. Comparing the plain
    // lengths 0.3 and 0.4 with that limit would put both on the same side.
    const std::pair<Vector3, bool> cases[] = {{Vector3(0.3f, 0, 0), true}, {Vector3(0.4f, 0, 0), false}};
    for (const auto& [direction, reached] : cases)
    {
        const GameObjectRef looker = Make("Looker");
        Ref<SmoothLookAtDirection> action = Restored<SmoothLookAtDirection>();
        action->gameObject = ObjectSelector(looker);
        action->targetDirection = FsmVector3::FromVector3(direction.x, direction.y, direction.z);
        action->finishEvent = EventRef("A");
        action->finish = FsmBool::FromBool(true);
        Ref<FsmInstance> machine = Run(action);
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), reached ? "A" : "Test") << "length " << direction.x;
    }
}

TEST_F(TransformActions, AngleToTargetFollowsTheTargetEveryFrame)
{
    const GameObjectRef looker = Make("Looker");
    const GameObjectRef target = Make("Target", Vector3(0, 5, 10));
    Ref<GetAngleToTarget> action = Restored<GetAngleToTarget>();
    action->gameObject = ObjectSelector(looker);
    action->targetObject = FsmGameObject::FromGameObject(target);
    // The start value of -1 makes an unwritten result visible, since 0 is the expected answer. The
    // target at (0, 5, 10) lies straight ahead once its height is dropped.
    action->storeAngle = FsmFloat::FromFloat(-1.0f);
    action->everyFrame = true;
    Run(action);
    EXPECT_NEAR(action->storeAngle->ReadValue(), 0.0f, 1e-3f) << "height ignored";
    target->get_transform()->set_position(Vector3(10, 0, 0));
    harness.StepFrame();
    EXPECT_NEAR(action->storeAngle->ReadValue(), 90.0f, 1e-3f);
}

TEST_F(TransformActions, ReadsAndConversionsUseTheChosenSpace)
{
    const GameObjectRef parent = Make("Parent", Vector3(10, 0, 0));
    // Order matters here. The parent is scaled before the child is attached, so keeping world x 12
    // gives local x (12 - 10) / 2 = 1. The child's own scale is set after attaching, so 1.5 stays
    // a local value and the overall scale becomes 2 * 1.5 = 3.
    parent->get_transform()->set_localScale(Vector3(2, 2, 2));
    const GameObjectRef child = Make("Child", Vector3(12, 0, 0));
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localScale(Vector3(1.5f, 1.5f, 1.5f));
    Ref<GetPosition> world = Restored<GetPosition>();
    world->gameObject = ObjectSelector(child);
    world->vector = FsmVector3::FromVector3(0, 0, 0);
    world->x = FsmFloat::FromFloat(0.0f);
    Ref<GetPosition> local = Restored<GetPosition>();
    local->gameObject = ObjectSelector(child);
    local->space = QuarnEngine::Space::Self;
    local->vector = FsmVector3::FromVector3(0, 0, 0);
    Ref<GetScale> lossy = Restored<GetScale>();
    lossy->gameObject = ObjectSelector(child);
    lossy->vector = FsmVector3::FromVector3(0, 0, 0);
    Ref<TransformPoint> toWorld = Restored<TransformPoint>();
    toWorld->gameObject = ObjectSelector(parent);
    // The point is scaled and moved by the parent: 10 + 2 * 1 = 12. The direction below goes
    // through rotation alone; dividing by the scale would turn its z from 1 into 0.5.
    toWorld->localPosition = FsmVector3::FromVector3(1, 0, 0);
    toWorld->storeResult = FsmVector3::FromVector3(0, 0, 0);
    Ref<InverseTransformDirection> toLocal = Restored<InverseTransformDirection>();
    toLocal->gameObject = ObjectSelector(parent);
    toLocal->worldDirection = FsmVector3::FromVector3(0, 0, 1);
    toLocal->storeResult = FsmVector3::FromVector3(0, 0, 0);
    Run({world, local, lossy, toWorld, toLocal});
    EXPECT_TRUE(Near(world->vector->ReadValue(), Vector3(12, 0, 0)));
    EXPECT_EQ(world->x->ReadValue(), 12.0f);
    EXPECT_TRUE(Near(local->vector->ReadValue(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(lossy->vector->ReadValue(), Vector3(3, 3, 3)));
    EXPECT_TRUE(Near(toWorld->storeResult->ReadValue(), Vector3(12, 0, 0)));
    EXPECT_TRUE(Near(toLocal->storeResult->ReadValue(), Vector3(0, 0, 1))) << "directions ignore scale";
}

TEST_F(TransformActions, LookAtDrawsItsDebugLineToThePointAtTheObjectsHeight)
{
    HarnessFakes fakes;
    const GameObjectRef looker = Make("Looker", Vector3(0, 1, 0));
    Ref<LookAt> action = Restored<LookAt>();
    action->gameObject = ObjectSelector(looker);
    // The looker's height of 1 replaces the target's 7 for turning, so the forward axis stays
    // level along +x. GetLookAtPositionWithVertical is the one that keeps the 7.
    action->targetPosition = FsmVector3::FromVector3(10, 7, 0);
    action->debug = FsmBool::FromBool(true);
    action->everyFrame = false;
    Run(action);
    EXPECT_TRUE(Near(looker->get_transform()->get_forward(), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(action->GetLookAtPosition(), Vector3(10, 1, 0)));
    EXPECT_TRUE(Near(action->GetLookAtPositionWithVertical(), Vector3(10, 7, 0)));
    ASSERT_EQ(fakes.Lines().drawn.size(), 1u);
    EXPECT_EQ(fakes.Lines().drawn[0].member, "Debug.DrawLine");
    EXPECT_FLOAT_EQ(fakes.Lines().drawn[0].b.x, 10.0f);
    EXPECT_FLOAT_EQ(fakes.Lines().drawn[0].color.g, 0.921568632f);
}

TEST_F(TransformActions, SmoothFollowSettlesBehindAndAboveTheTarget)
{
    UseFrameTime(0.25);
    const GameObjectRef target = Make("Target", Vector3(0, 0, 0));
    const GameObjectRef camera = Make("Camera", Vector3(0, 5, -10));
    Ref<SmoothFollow> action = Restored<SmoothFollow>();
    action->gameObject = ObjectSelector(camera);
    action->targetObject = FsmGameObject::FromGameObject(target);
    Run(action);
    harness.StepFrame();
    EXPECT_TRUE(Near(PositionOf(camera), Vector3(0, 5, -10)));
    EXPECT_TRUE(Near(camera->get_transform()->get_forward(), Vector3(0, -5, 10).get_normalized()));
    // Raising the target by 2 raises the wanted height from 5 to 7. The easing factor is a damping
    // of 2 times 0.25 seconds, so half the gap is closed and y becomes 6 after one frame.
    target->get_transform()->set_position(Vector3(0, 2, 0));
    harness.StepFrame();
    EXPECT_NEAR(PositionOf(camera).y, 5.0f + 2.0f * 0.5f, 1e-4f) << "height eased by heightDamping times the frame time";
}
} // namespace
