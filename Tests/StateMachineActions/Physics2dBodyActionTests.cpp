// The 2D rigid body actions on real 2D bodies of the running player: forces, the intercept point, the
// 3D body's move, velocity, gravity, the switch tests and the simple setters.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Physics2dActionTestSupport.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Rigidbody2dActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using Physics2dSupport::NoneOf;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Fixture for actions that work on one body. FreeBody makes the target and Run hosts the action on
// a separate object, so the target is reached through the action's gameObject selector and not as
// the machine's owner.
class Physics2dBodyActions : public Physics2dActionTest
{
protected:
    // A dynamic body of mass 1 at the position, without a collider, so impulses show as velocity at once.
    static Ref<QuarnEngine::Rigidbody2D> FreeBody(const char* name, float x = 0.0f, float y = 0.0f, float degrees = 0.0f)
    {
        GameObjectRef made = MakeAt(name, x, y);
        // The turn about z is set before the body is added, so the body starts out in that pose.
        made->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, degrees));
        Ref<QuarnEngine::Rigidbody2D> body = Body(made);
        // Body reports a missing component without stopping the test, so the result may be null
        // here.
        if (body)
            body->set_mass(1.0f);
        return body;
    }
    // Runs the action in the first state of a loaded machine on a new object; "Done" follows FINISHED.
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const std::string& host = "Host")
    {
        // An action that finishes on entering has moved the machine to "Done" by the time this
        // returns, so callers can check the state without stepping a frame. AGAIN leads back to
        // "Act" for tests that need a second entry.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {{"AGAIN", "Act"}}}});
        StartLoaded(QuarnEngine::GameObject::New(host), machine);
        return machine;
    }
};

// The tolerance absorbs the rounding that rotating a vector brings in; the label tells which table
// row failed.
void BodyExpectVector(const Vector2& actual, float x, float y, const std::string& label)
{
    EXPECT_NEAR(actual.x, x, 1e-4f) << label;
    EXPECT_NEAR(actual.y, y, 1e-4f) << label;
}

// The sources apply in the order vector, vector3, then x and y, with a None source leaving the
// earlier value. In the last row vector is None, vector3 gives (7, 8) and y replaces 8, so (7, -1)
// is expected.
TEST_F(Physics2dBodyActions, AddForceTakesItsVectorThenTheAxisOverrides)
{
    struct Case
    {
        const char* label;
        Ref<FsmVector2> vector;
        Ref<FsmFloat> x;
        Ref<FsmFloat> y;
        Ref<FsmVector3> vector3;
        Vector2 expected;
    };
    const Case cases[] = {
        {"x overrides, y None keeps", Vector2Of(1.0f, 2.0f), FsmFloat::FromFloat(5.0f), NoneOf<FsmFloat>(), NoneOf<FsmVector3>(), {5.0f, 2.0f}},
        {"no vector: the axes", NoneOf<FsmVector2>(), FsmFloat::FromFloat(3.0f), FsmFloat::FromFloat(4.0f), NoneOf<FsmVector3>(), {3.0f, 4.0f}},
        {"vector3 replaces, z ignored", Vector2Of(1.0f, 2.0f), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), FsmVector3::FromVector3(7.0f, 8.0f, 9.0f), {7.0f, 8.0f}},
        {"axes over vector3", NoneOf<FsmVector2>(), NoneOf<FsmFloat>(), FsmFloat::FromFloat(-1.0f), FsmVector3::FromVector3(7.0f, 8.0f, 9.0f), {7.0f, -1.0f}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // A fresh body per row, because impulses add up: a reused body would still carry the
        // velocity of the row before.
        Ref<QuarnEngine::Rigidbody2D> body = FreeBody(("Body " + std::to_string(++index)).c_str());
        Ref<Rigidbody2dAddForce> action = FreshAction<Rigidbody2dAddForce>();
        action->gameObject = ObjectSelector(body->get_gameObject());
        // An impulse changes velocity by impulse divided by mass at once. With mass 1 the velocity
        // equals the vector that the action settled on, and no fixed step is needed before reading
        // it.
        action->forceMode = QuarnEngine::ForceMode2D::Impulse;
        action->space = QuarnEngine::Space::World;
        action->vector = c.vector;
        action->x = c.x;
        action->y = c.y;
        action->vector3 = c.vector3;
        Ref<FsmInstance> machine = Run(action);
        BodyExpectVector(body->get_velocity(), c.expected.x, c.expected.y, c.label);
        EXPECT_EQ(StateOf(machine.Get()), "Done") << c.label;
    }
}

// The space is left as FreshAction gives it, and the result shows that this is the body's own
// space. With the body turned by 90 degrees, the local vector (1, 0) becomes (0, 1) in the world.
TEST_F(Physics2dBodyActions, ARelativeForceTurnsWithTheBodyAndIgnoresThePoint)
{
    Ref<QuarnEngine::Rigidbody2D> turned = FreeBody("Turned", 0.0f, 0.0f, 90.0f);
    Ref<Rigidbody2dAddForce> relative = FreshAction<Rigidbody2dAddForce>();
    relative->gameObject = ObjectSelector(turned->get_gameObject());
    relative->forceMode = QuarnEngine::ForceMode2D::Impulse;
    relative->vector = Vector2Of(1.0f, 0.0f);
    relative->atPosition = Vector2Of(0.0f, 5.0f);
    Run(relative);
    BodyExpectVector(turned->get_velocity(), 0.0f, 1.0f, "local x is world y");
    EXPECT_FLOAT_EQ(turned->get_angularVelocity(), 0.0f) << "the point is ignored";

    // In world space the point is used: off the centre it spins the body.
    Ref<QuarnEngine::Rigidbody2D> pushed = FreeBody("Pushed", 10.0f, 0.0f);
    // The box gives the body a shape to take its rotational inertia from, which an off-centre
    // impulse needs to turn it.
    pushed->get_gameObject()->AddComponent<QuarnEngine::BoxCollider2D>();
    // Set again now that the box is on the body, so that the impulse works against a mass of 1.
    pushed->set_mass(1.0f);
    Ref<Rigidbody2dAddForce> atPoint = FreshAction<Rigidbody2dAddForce>();
    atPoint->gameObject = ObjectSelector(pushed->get_gameObject());
    atPoint->forceMode = QuarnEngine::ForceMode2D::Impulse;
    atPoint->space = QuarnEngine::Space::World;
    atPoint->vector = Vector2Of(1.0f, 0.0f);
    // The body's centre is at (10, 0), so this point lies 0.5 above it and a push along x has a
    // lever arm of 0.5. The sign and size of the spin are not checked, just that there is one.
    atPoint->atPosition = Vector2Of(10.0f, 0.5f);
    Run(atPoint);
    EXPECT_NE(pushed->get_angularVelocity(), 0.0f);
}

// The impulse of 1 is given once on entering and once in each of three fixed steps, so the speed
// goes 1, 2, 3, 4. A force added in the frame update as well would push it past 4.
TEST_F(Physics2dBodyActions, EveryFrameForcesComeInTheFixedStepsOnly)
{
    Ref<QuarnEngine::Rigidbody2D> body = FreeBody("Body");
    Ref<Rigidbody2dAddForce> action = FreshAction<Rigidbody2dAddForce>();
    action->gameObject = ObjectSelector(body->get_gameObject());
    action->forceMode = QuarnEngine::ForceMode2D::Impulse;
    action->space = QuarnEngine::Space::World;
    action->vector = Vector2Of(1.0f, 0.0f);
    action->everyFrame = true;
    Ref<FsmInstance> machine = Run(action);
    EXPECT_NEAR(body->get_velocity().x, 1.0f, 1e-4f) << "Enter";
    harness.StepFrames(3);
    // One fixed step per frame at the harness's 0.02 s frames.
    EXPECT_NEAR(body->get_velocity().x, 4.0f, 1e-3f);
    // With everyFrame set the action does not finish, so FINISHED is not raised and the state
    // stays.
    EXPECT_EQ(StateOf(machine.Get()), "Act");
}

// Run enters "Act" once and AGAIN enters it a second time, which gives the two warnings. A missing
// body does not hold the state up: the machine ends in "Done" after both entries.
TEST_F(Physics2dBodyActions, ABodylessTargetWarnsOncePerEntryNamingIt)
{
    GameObjectRef bare = MakeAt("Bare Crate", 0.0f, 0.0f);
    Ref<Rigidbody2dAddForce> action = FreshAction<Rigidbody2dAddForce>();
    action->gameObject = ObjectSelector(bare);
    action->vector = Vector2Of(1.0f, 0.0f);
    Ref<FsmInstance> machine = Run(action);
    machine->RaiseEventByName("AGAIN");
    const std::vector<std::string> warnings = ActionLines(machine.Get(), FsmLogEntryKind::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    // The text ends with the target's name and not the host's, so a maintainer who changes the
    // message must keep the name last.
    EXPECT_EQ(warnings[0], std::string("Rigidbody2dAddForce: ") + Rigidbody2dCachedAction::kMissingBodyText + "Bare Crate");
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// No frame runs between placing the targets and reading the results, so both are still at their
// starting positions when the prediction is made.
TEST_F(Physics2dBodyActions, InterceptLeadsAMovingTargetInThreePasses)
{
    GameObjectRef shooter = MakeAt("Shooter", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> resting = FreeBody("Resting", 30.0f, 40.0f);
    Ref<QuarnEngine::Rigidbody2D> moving = FreeBody("Moving", 500.0f, 0.0f);
    moving->set_velocity(Vector2(10.0f, 0.0f));

    // Starts at a value that the prediction cannot give, so an output that was never written would
    // show.
    Ref<FsmVector3> atRest = FsmVector3::FromVector3(-1.0f, -1.0f, -1.0f);
    Ref<Rigidbody2dInterceptPoint> still = FreshAction<Rigidbody2dInterceptPoint>();
    still->gameObject = ObjectSelector(shooter);
    still->target = FsmGameObject::FromGameObject(resting->get_gameObject());
    still->storeResult = atRest;
    still->frequency = FsmInteger::FromInt(0);
    Run(still);
    // A body at rest has no lead, so the result is its own position whatever the distance.
    EXPECT_EQ(atRest->ReadValue(), Vector3(30.0f, 40.0f, 0.0f));

    Ref<FsmVector3> led = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<Rigidbody2dInterceptPoint> lead = FreshAction<Rigidbody2dInterceptPoint>();
    lead->gameObject = ObjectSelector(shooter);
    lead->target = FsmGameObject::FromGameObject(moving->get_gameObject());
    lead->storeResult = led;
    lead->multiplier = FsmFloat::FromFloat(1.0f);
    lead->frequency = FsmInteger::FromInt(0);
    Run(lead);
    // Pass one leads by 10 (500 away at speed 500); passes two and three use the distance to the led point.
    const float pass2 = 500.0f + 10.0f * (510.0f / 500.0f);
    // The numbers are 510 after pass one, 510.2 after pass two and 510.204 after pass three. Two
    // passes differ from three by 0.004, which is why the tolerance below has to stay under that.
    const float pass3 = 500.0f + 10.0f * (pass2 / 500.0f);
    EXPECT_NEAR(led->ReadValue().x, pass3, 1e-3f);
    EXPECT_NEAR(led->ReadValue().y, 0.0f, 1e-5f);
}

// The target's body has no velocity, so a prediction equals the target's position in that frame,
// and the number seen tells which frame it was made in.
TEST_F(Physics2dBodyActions, InterceptFrequencyTwoPredictsEveryOtherFrame)
{
    GameObjectRef shooter = MakeAt("Shooter", 0.0f, 0.0f);
    GameObjectRef target = MakeAt("Target", 10.0f, 0.0f);
    Body(target);
    Ref<FsmVector3> result = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<Rigidbody2dInterceptPoint> action = FreshAction<Rigidbody2dInterceptPoint>();
    action->gameObject = ObjectSelector(shooter);
    action->target = FsmGameObject::FromGameObject(target);
    action->storeResult = result;
    action->frequency = FsmInteger::FromInt(2);
    Run(action);
    // The first entry is the prediction made on entering, before a frame has run.
    std::vector<float> seen{result->ReadValue().x};
    for (float x : {11.0f, 12.0f, 13.0f, 14.0f})
    {
        target->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        // Cleared before each frame, so a frame without a prediction reads as 0 and not as the
        // value of the frame before. Positions 11 and 13 are skipped, 12 and 14 are predicted.
        result->WriteValue(Vector3(0.0f, 0.0f, 0.0f));
        harness.StepFrame();
        seen.push_back(result->ReadValue().x);
    }
    EXPECT_EQ(seen, (std::vector<float>{10.0f, 0.0f, 12.0f, 0.0f, 14.0f}));
}

TEST_F(Physics2dBodyActions, MovePositionMovesTheRigidbodyInTheFirstFixedStepThenFinishes)
{
    GameObjectRef crate = MakeAt("Crate", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody> body = crate->AddComponent<QuarnEngine::Rigidbody>();
    ASSERT_TRUE(body);
    // SetUp turns off 2D gravity, which does not reach this 3D body. Left on, it would pull the
    // body away from the exact positions compared below.
    body->set_useGravity(false);
    Ref<RigidbodyMovePosition> action = FreshAction<RigidbodyMovePosition>();
    action->gameObject = ObjectSelector(crate);
    action->position = FsmVector3::FromVector3(1.0f, 2.0f, 3.0f);
    action->everyFrame = false;
    Ref<FsmInstance> machine = Run(action);
    EXPECT_EQ(body->get_position(), Vector3(0.0f, 0.0f, 0.0f)) << "Enter only finds the body";
    // The action must still be active here, because the move is left to a fixed step that has not
    // run yet.
    EXPECT_EQ(StateOf(machine.Get()), "Act");
    // Body, transform and state are checked together after these two frames. The compare is exact,
    // so the body has to land on the position and not just near it.
    harness.StepFrames(2);
    EXPECT_EQ(body->get_position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(crate->get_transform()->get_position(), Vector3(1.0f, 2.0f, 3.0f)) << "the step wrote the body's pose back";
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

TEST_F(Physics2dBodyActions, MovePositionReportsAMissingObjectOrBody)
{
    // Both texts are announced to the log before the actions run, since these errors are part of
    // the test.
    harness.Log().ExpectError(RigidbodyMovePosition::kMissingObjectText);
    harness.Log().ExpectError(RigidbodyMovePosition::kMissingBodyText);
    Ref<RigidbodyMovePosition> noObject = FreshAction<RigidbodyMovePosition>();
    noObject->gameObject = ObjectSelector(nullptr);
    noObject->position = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    // The two actions run on separate hosts and machines, so each machine's lines can be compared
    // with a list of exactly one error.
    Ref<FsmInstance> first = Run(noObject, "First");
    Ref<RigidbodyMovePosition> noBody = FreshAction<RigidbodyMovePosition>();
    noBody->gameObject = ObjectSelector(MakeAt("Bodyless", 0.0f, 0.0f));
    noBody->position = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<FsmInstance> second = Run(noBody, "Second");
    // A frame passes before the lines are read, so an error repeated in the fixed step would make
    // a list longer than one and fail.
    harness.StepFrame();
    EXPECT_EQ(ActionLines(first.Get(), FsmLogEntryKind::Error),
              (std::vector<std::string>{std::string("RigidbodyMovePosition: ") + RigidbodyMovePosition::kMissingObjectText}));
    EXPECT_EQ(ActionLines(second.Get(), FsmLogEntryKind::Error),
              (std::vector<std::string>{std::string("RigidbodyMovePosition: ") + RigidbodyMovePosition::kMissingBodyText}));
}

TEST_F(Physics2dBodyActions, VelocityIsSetPerAxisAndReadInWorldOrBodyAxes)
{
    Ref<QuarnEngine::Rigidbody2D> body = FreeBody("Body", 0.0f, 0.0f, 90.0f);
    body->set_velocity(Vector2(3.0f, 0.0f));
    Ref<Rigidbody2dSetVelocity> onlyY = FreshAction<Rigidbody2dSetVelocity>();
    onlyY->gameObject = ObjectSelector(body->get_gameObject());
    // Just y is given. The x of 3 that the body already has must survive, so the action has to
    // start from the current velocity and not from zero.
    onlyY->y = FsmFloat::FromFloat(5.0f);
    Run(onlyY);
    BodyExpectVector(body->get_velocity(), 3.0f, 5.0f, "x kept");

    body->set_velocity(Vector2(1.0f, 0.0f));
    // The outputs start at 9, a value that neither read can give, so one left unwritten is
    // noticed.
    Ref<FsmVector2> world = Vector2Of(9.0f, 9.0f);
    Ref<FsmVector2> local = Vector2Of(9.0f, 9.0f);
    Ref<FsmFloat> localX = FsmFloat::FromFloat(9.0f);
    Ref<Rigidbody2dGetVelocity> inWorld = FreshAction<Rigidbody2dGetVelocity>();
    inWorld->gameObject = ObjectSelector(body->get_gameObject());
    inWorld->vector = world;
    Ref<Rigidbody2dGetVelocity> inBody = FreshAction<Rigidbody2dGetVelocity>();
    inBody->gameObject = ObjectSelector(body->get_gameObject());
    inBody->vector = local;
    inBody->x = localX;
    // Reading in body axes undoes the 90 degree turn: the world velocity (1, 0) becomes (0, -1),
    // and its x part goes to localX.
    inBody->space = QuarnEngine::Space::Self;
    Run(inWorld);
    Run(inBody);
    BodyExpectVector(world->ReadValue(), 1.0f, 0.0f, "world");
    BodyExpectVector(local->ReadValue(), 0.0f, -1.0f, "turned by 90 degrees");
    EXPECT_NEAR(localX->ReadValue(), 0.0f, 1e-5f);
}

// A None vector counts as zero and not as the gravity in force. In the first row y is None as
// well, and the expected y is 0, not the 7 set beforehand.
TEST_F(Physics2dBodyActions, GravityTakesTheVectorThenTheGivenAxes)
{
    struct Case
    {
        const char* label;
        Ref<FsmVector2> vector;
        Ref<FsmFloat> x;
        Ref<FsmFloat> y;
        Vector2 expected;
    };
    const Case cases[] = {
        {"vector None, x 0, y None", NoneOf<FsmVector2>(), FsmFloat::FromFloat(0.0f), NoneOf<FsmFloat>(), {0.0f, 0.0f}},
        {"vector only", Vector2Of(1.0f, -3.0f), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), {1.0f, -3.0f}},
        {"y over the vector", Vector2Of(1.0f, -3.0f), NoneOf<FsmFloat>(), FsmFloat::FromFloat(-9.0f), {1.0f, -9.0f}},
    };
    for (const Case& c : cases)
    {
        // A value that no row expects, so a row whose action did nothing would fail.
        QuarnEngine::Physics2D::set_gravity(Vector2(7.0f, 7.0f));
        Ref<Physics2dSetGravity> action = FreshAction<Physics2dSetGravity>();
        action->vector = c.vector;
        action->x = c.x;
        action->y = c.y;
        Run(action);
        // Read from the engine's settings and not through the script API, which shows that the
        // value arrived where the simulation takes it from.
        const Vector2f gravity = GetPhysics2DSettings()->GetGravity();
        EXPECT_EQ(Vector2(gravity.x, gravity.y), c.expected) << c.label;
    }
}

// The test is made on entering and in each frame: once plus two frames while kinematic gives three
// YES, and the frame after the switch gives one NO. An event is raised on each test, not just when
// the answer changes.
TEST_F(Physics2dBodyActions, SwitchTestsRaiseTheirEventOnEveryTest)
{
    Ref<QuarnEngine::Rigidbody2D> body = FreeBody("Body");
    body->set_isKinematic(true);
    Ref<FsmBool> kinematic = FsmBool::FromBool(false);
    Ref<Rigidbody2dIsKinematic> action = FreshAction<Rigidbody2dIsKinematic>();
    action->gameObject = ObjectSelector(body->get_gameObject());
    action->trueEvent = EventRef("YES");
    action->falseEvent = EventRef("NO");
    action->store = kinematic;
    action->everyFrame = true;
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("R", &journal);
    // Built by hand because Run has no place for the recorder. The state has no transitions, so
    // YES and NO are noted without ending it. The recorder comes first so that it is in place when
    // the action raises its event on entering.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Test", {recorder, action}, {}}});
    StartLoaded(QuarnEngine::GameObject::New("Host"), machine);
    harness.StepFrames(2);
    body->set_isKinematic(false);
    harness.StepFrame();
    std::vector<std::string> events;
    for (const std::string& line : journal)
        if (line.rfind("R:", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"R:YES", "R:YES", "R:YES", "R:NO"}));
    EXPECT_FALSE(kinematic->ReadValue());
}

TEST_F(Physics2dBodyActions, TheSimpleSettersAndGettersReachTheBody)
{
    Ref<QuarnEngine::Rigidbody2D> body = FreeBody("Body");
    Ref<Rigidbody2dSetMass> mass = FreshAction<Rigidbody2dSetMass>();
    mass->gameObject = ObjectSelector(body->get_gameObject());
    mass->mass = FsmFloat::FromFloat(2.5f);
    Ref<Rigidbody2dGetMass> getMass = FreshAction<Rigidbody2dGetMass>();
    Ref<FsmFloat> readMass = FsmFloat::FromFloat(0.0f);
    getMass->gameObject = ObjectSelector(body->get_gameObject());
    getMass->storeResult = readMass;
    Ref<Rigidbody2dSetGravityScale> scale = FreshAction<Rigidbody2dSetGravityScale>();
    scale->gameObject = ObjectSelector(body->get_gameObject());
    scale->gravityScale = FsmFloat::FromFloat(0.25f);
    Ref<Rigidbody2dSetKinematic> kinematic = FreshAction<Rigidbody2dSetKinematic>();
    kinematic->gameObject = ObjectSelector(body->get_gameObject());
    kinematic->isKinematic = FsmBool::FromBool(true);
    Ref<Rigidbody2dSetFixedAngle> fixed = FreshAction<Rigidbody2dSetFixedAngle>();
    fixed->gameObject = ObjectSelector(body->get_gameObject());
    fixed->isFixedAngle = FsmBool::FromBool(true);
    // The order matters for the mass: the setter stands before the getter, so the getter reads the
    // new 2.5 within the same entry.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Set", {mass, getMass, scale, kinematic, fixed}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    StartLoaded(QuarnEngine::GameObject::New("Host"), machine);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    // The body is asked directly, so a setter and a getter that agree with each other but miss the
    // body would still fail.
    EXPECT_FLOAT_EQ(body->get_mass(), 2.5f);
    EXPECT_FLOAT_EQ(readMass->ReadValue(), 2.5f);
    EXPECT_FLOAT_EQ(body->get_gravityScale(), 0.25f);
    EXPECT_TRUE(body->get_isKinematic());
    EXPECT_TRUE(body->FixedAngleOfBody());

    // Without a body they change nothing and say nothing.
    Ref<Rigidbody2dSetMass> bodyless = FreshAction<Rigidbody2dSetMass>();
    bodyless->gameObject = ObjectSelector(MakeAt("Bare", 0.0f, 0.0f));
    // Unlike Rigidbody2dAddForce, which warns about a missing body, this action ends silently.
    Ref<FsmInstance> quiet = Run(bodyless, "Quiet");
    EXPECT_EQ(StateOf(quiet.Get()), "Done");
    EXPECT_TRUE(ActionLines(quiet.Get(), FsmLogEntryKind::Warning).empty());
}

// No frame is stepped in this test, so the sleep state changes through the calls made here and not
// through the simulation.
TEST_F(Physics2dBodyActions, SleepWakeAndWakeAll)
{
    Ref<QuarnEngine::Rigidbody2D> first = FreeBody("First");
    Ref<QuarnEngine::Rigidbody2D> second = FreeBody("Second", 5.0f, 0.0f);
    Ref<Rigidbody2dSleep> sleep = FreshAction<Rigidbody2dSleep>();
    sleep->gameObject = ObjectSelector(first->get_gameObject());
    Run(sleep, "Sleeper");
    EXPECT_TRUE(first->IsSleeping());
    Ref<Rigidbody2dWakeUp> wake = FreshAction<Rigidbody2dWakeUp>();
    wake->gameObject = ObjectSelector(first->get_gameObject());
    Run(wake, "Waker");
    EXPECT_FALSE(first->IsSleeping());

    // Both bodies are put to sleep directly, so the last action has more than one to wake. It is
    // given no target, which is why two bodies are needed to show that it reaches beyond a single
    // one.
    first->Sleep();
    second->Sleep();
    Run(FreshAction<Physics2dWakeAll>(), "Everyone");
    EXPECT_FALSE(first->IsSleeping());
    EXPECT_FALSE(second->IsSleeping());
}

TEST_F(Physics2dBodyActions, TorqueIsAddedOnceFromEnterWithoutEveryFrame)
{
    GameObjectRef spinner = MakeAt("Spinner", 0.0f, 0.0f);
    // The box gives the body the inertia that the torque works against.
    Box(spinner);
    Ref<QuarnEngine::Rigidbody2D> body = Body(spinner);
    // Drag would slow the spin over the last two frames and make the final compare fail without
    // the action being at fault.
    body->set_angularDrag(0.0f);
    Ref<Rigidbody2dAddTorque> action = FreshAction<Rigidbody2dAddTorque>();
    action->gameObject = ObjectSelector(spinner);
    action->torque = FsmFloat::FromFloat(10.0f);
    Ref<FsmInstance> machine = Run(action);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    // The action is already done, but its torque shows as spin once a step has run, so the first
    // reading comes after this frame.
    harness.StepFrame();
    const float afterFirst = body->get_angularVelocity();
    EXPECT_GT(afterFirst, 0.0f);
    harness.StepFrames(2);
    // A torque added again would raise the spin by about the first step's amount each time, far
    // beyond this tolerance.
    EXPECT_NEAR(body->get_angularVelocity(), afterFirst, 1e-3f) << "no torque after the first step";
}
} // namespace
