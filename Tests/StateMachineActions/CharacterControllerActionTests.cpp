// The character-controller actions on controllers of the running player moved into real colliders, built
// from stored machine data: moves in world or own axes, per second or per frame, settings, the grounded
// flag and the collision flags of the last move, and the controller's hits read back by the machine.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Character/CharacterControllerActions.h"
#include "Scripts/StateMachine/Actions/Physics/PhysicsQueryActions.h"
#include "Scripts/StateMachine/FsmActionUtil.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::CharacterController;
using QuarnEngine::Vector3;
using ControllerRef = Ref<CharacterController>;

namespace
{
// Helpers for tests in which a machine usually runs on the controller's own object. Results are
// read from the machine's variables, because the machine runs actions built from stored data
// rather than the objects the test filled in.
class CharacterControllerActions : public PhysicsActionTest
{
protected:
    // A controller standing at the position, turned by the angle about y.
    static ControllerRef Walker(const std::string& name, const Vector3& position, float degrees = 0.0f)
    {
        GameObjectRef made = MakeAt(name, position);
        made->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, degrees, 0.0f));
        ControllerRef controller = made->AddComponent<CharacterController>();
        // Reports the failure but still returns, since a helper with a return value cannot use
        // ASSERT.
        EXPECT_TRUE(controller) << "no controller on " << name;
        return controller;
    }
    static Vector3 PositionOf(const ControllerRef& controller) { return controller->get_transform()->get_position(); }
};

// The moves start in the first frame after entering and never finish: ControllerMove by the vector
// per second (times the frame time) or per frame, ControllerSimpleMove at the vector times speed in
// metres per second; a space other than world turns the vector from the target's own axes, here turned
// a quarter about y so that its own z is the world's x.
TEST_F(CharacterControllerActions, MovesGoByTheVectorInTheChosenAxesPerSecondOrPerFrame)
{
    // With frames of 0.05 seconds, a vector of 2 per second becomes 0.1 per frame, and the simple
    // move's 2 times speed 1.5 becomes 3 per second or 0.15 per frame.
    UseFrameTime(0.05);
    struct Case
    {
        const char* label;
        bool simple;
        Vector3 moveVector;
        QuarnEngine::Space space;
        // Used by the plain move only, as speed is used by the simple move only.
        bool perSecond;
        float speed;
        Vector3 perFrame; // in world axes
    };
    // The walkers are all turned a quarter, including those that move in world axes. A world
    // vector wrongly taken as the walker's own would send it along z instead of x.
    const Case cases[] = {
        {"per second", false, {2, 0, 0}, QuarnEngine::Space::World, true, 1.0f, {0.1f, 0, 0}},
        {"per frame", false, {2, 0, 0}, QuarnEngine::Space::World, false, 1.0f, {2, 0, 0}},
        {"in its own axes", false, {0, 0, 1}, QuarnEngine::Space::Self, false, 1.0f, {1, 0, 0}},
        {"simple, in its own axes, times speed", true, {0, 0, 2}, QuarnEngine::Space::Self, false, 1.5f, {0.15f, 0, 0}},
    };
    std::vector<ControllerRef> walkers;
    std::vector<Ref<FsmInstance>> machines;
    for (const Case& c : cases)
    {
        // Gives each case its own lane at z 0, 20, 40 or 60. The ground boxes reach 5 to either
        // side, so the lanes do not touch.
        const float z = static_cast<float>(walkers.size()) * 20.0f;
        // Ground for the simple move, which takes its speed only while the controller stands.
        BoxAt("Ground", Vector3(0.0f, -0.5f, z), Vector3(40.0f, 1.0f, 10.0f));
        // The ground's top is at y 0 and it reaches to x 20. The fastest walker covers 2 in each
        // of the six frames stepped below, 12 in all, and stays above its ground.
        ControllerRef walker = Walker(c.label, Vector3(0.0f, 1.1f, z), 90.0f);
        walkers.push_back(walker);
        Ref<FsmAction> move;
        if (c.simple)
        {
            Ref<ControllerSimpleMove> simple = Restored<ControllerSimpleMove>();
            // The target is the object the machine runs on, which is the walker itself.
            simple->gameObject = OwnerSelector();
            simple->moveVector = FsmVector3::FromVector3(c.moveVector.x, c.moveVector.y, c.moveVector.z);
            simple->speed = FsmFloat::FromFloat(c.speed);
            simple->space = c.space;
            move = simple;
        }
        else
        {
            Ref<ControllerMove> plain = Restored<ControllerMove>();
            plain->gameObject = OwnerSelector();
            plain->moveVector = FsmVector3::FromVector3(c.moveVector.x, c.moveVector.y, c.moveVector.z);
            plain->space = c.space;
            plain->perSecond = FsmBool::FromBool(c.perSecond);
            move = plain;
        }
        machines.push_back(RunStoredActions(walker->get_gameObject(), {move}));
    }
    // Taken after entering but before the first frame, so the difference covers exactly one
    // frame's move.
    std::vector<Vector3> entered;
    for (const ControllerRef& walker : walkers)
        entered.push_back(PositionOf(walker));
    harness.StepFrame();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The simple move is left out here because it may still be falling and takes its speed
        // only from the ground.
        if (!cases[i].simple)
            EXPECT_TRUE(NearVector3(PositionOf(walkers[i]) - entered[i], cases[i].perFrame)) << cases[i].label << ": the first frame's move";
    }
    // The simple move lands first: measured over frames where it stands.
    harness.StepFrames(3);
    // A second starting point, so the way covered while landing does not count.
    std::vector<Vector3> before;
    for (const ControllerRef& walker : walkers)
        before.push_back(PositionOf(walker));
    harness.StepFrames(2);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const Vector3 moved = PositionOf(walkers[i]) - before[i];
        // Two frames passed since the positions were taken, hence twice the move of one frame.
        // Height is not compared, as it depends on gravity and ground contact.
        EXPECT_NEAR(moved.x, 2.0f * c.perFrame.x, 1e-3f);
        EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
        EXPECT_EQ(StateOf(machines[i].Get()), "Test") << "never finishes";
    }
}

// Runs the action once with the radius alone and once with further settings, and expects whatever
// was not given to keep the value it had before.
TEST_F(CharacterControllerActions, SettingsChangeOnlyWhatIsGiven)
{
    struct Case
    {
        const char* label;
        bool all;
    };
    const Case cases[] = {{"only the radius", false}, {"every setting", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ControllerRef walker = Walker(c.label, Vector3(0.0f, 1.0f, 0.0f));
        // Starting values that differ from those the action is given below, so a setting that was
        // kept can be told from one that was written.
        walker->set_height(2.0f);
        walker->set_slopeLimit(45.0f);
        walker->set_stepOffset(0.3f);
        walker->set_center(Vector3(0.0f, 0.0f, 0.0f));
        Ref<ControllerSettings> settings = Restored<ControllerSettings>();
        settings->gameObject = OwnerSelector();
        // Given in both cases; the other parameters keep their defaults unless the case asks for
        // them.
        settings->radius = FsmFloat::FromFloat(0.25f);
        if (c.all)
        {
            settings->height = FsmFloat::FromFloat(3.0f);
            settings->slopeLimit = FsmFloat::FromFloat(30.0f);
            settings->stepOffset = FsmFloat::FromFloat(0.2f);
            settings->center = FsmVector3::FromVector3(0.0f, 1.0f, 0.0f);
            settings->detectCollisions = FsmBool::FromBool(false);
        }
        Ref<FsmInstance> machine = RunStoredActions(walker->get_gameObject(), {settings});
        // The settings are applied once and the state finishes, without a frame being stepped.
        EXPECT_EQ(StateOf(machine.Get()), "Done");
        EXPECT_FLOAT_EQ(walker->get_radius(), 0.25f);
        // With only the radius given, the height must still be the 2 set above; otherwise it is
        // the action's 3. The checks below follow the same pattern.
        EXPECT_FLOAT_EQ(walker->get_height(), c.all ? 3.0f : 2.0f);
        EXPECT_FLOAT_EQ(walker->get_slopeLimit(), c.all ? 30.0f : 45.0f);
        EXPECT_FLOAT_EQ(walker->get_stepOffset(), c.all ? 0.2f : 0.3f);
        EXPECT_EQ(walker->get_center(), Vector3(0.0f, c.all ? 1.0f : 0.0f, 0.0f));
        // Removed at once, because the next case places its walker at the same position.
        QuarnEngine::Object::DestroyImmediate(walker->get_gameObject());
    }
}

// The flags of the move made in the same frame: down onto the ground and into a wall at once, and a move
// through empty space.
TEST_F(CharacterControllerActions, TheCollisionFlagsAreThoseOfTheLastMove)
{
    struct Case
    {
        const char* label;
        Vector3 at;
        // The expected flags in the order in which they are checked; a move can set more than one.
        bool grounded, none, sides, above, below;
    };
    // The first walker moves 2 along x and 0.5 down. The wall's near face is at x 1 and the
    // ground's top at y 0, so it meets both: sides and below. The second starts 50 up and at z 40,
    // beyond the ground's edge at z 10, and meets nothing.
    const Case cases[] = {
        {"down and into the wall", {0, 1.1f, 0}, true, false, true, false, true},
        {"through empty space", {0, 50, 40}, false, true, false, false, false},
    };
    BoxAt("Ground", Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 1.0f, 20.0f));
    BoxAt("Wall", Vector3(1.5f, 1.0f, 0.0f), Vector3(1.0f, 2.0f, 10.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ControllerRef walker = Walker(c.label, c.at);
        MachineVariables variables;
        Ref<ControllerMove> move = Restored<ControllerMove>();
        move->gameObject = OwnerSelector();
        move->moveVector = FsmVector3::FromVector3(2.0f, -0.5f, 0.0f);
        // Per frame, so the whole vector is applied in the single frame stepped below.
        move->perSecond = FsmBool::FromBool(false);
        Ref<GetControllerCollisionFlags> flags = Restored<GetControllerCollisionFlags>();
        flags->gameObject = OwnerSelector();
        // Each variable starts as the opposite of what is expected, so a flag the action failed to
        // write makes the check fail.
        flags->isGrounded = variables.BoolVar("grounded", !c.grounded);
        flags->noCollision = variables.BoolVar("none", !c.none);
        flags->sides = variables.BoolVar("sides", !c.sides);
        flags->above = variables.BoolVar("above", !c.above);
        flags->below = variables.BoolVar("below", !c.below);
        // The move comes before the flags in the state, so within a frame the flags are read after
        // the move that sets them.
        Ref<FsmInstance> machine = RunStoredActions(walker->get_gameObject(), {move, flags}, variables);
        harness.StepFrame();
        EXPECT_EQ(machine->GetFsmBool("grounded")->ReadValue(), c.grounded);
        EXPECT_EQ(machine->GetFsmBool("none")->ReadValue(), c.none);
        EXPECT_EQ(machine->GetFsmBool("sides")->ReadValue(), c.sides);
        EXPECT_EQ(machine->GetFsmBool("above")->ReadValue(), c.above);
        EXPECT_EQ(machine->GetFsmBool("below")->ReadValue(), c.below);
        // The move does not finish, so the state stays active although the flags have been read.
        EXPECT_EQ(StateOf(machine.Get()), "Test");
        // Takes the walker out of the scene before the next case adds its own.
        QuarnEngine::Object::DestroyImmediate(walker->get_gameObject());
    }
}

// The grounded test stores its answer before it raises the event: a witness in the state reads the
// stored flag as the event arrives.
TEST_F(CharacterControllerActions, TheGroundedTestStoresBeforeItRaises)
{
    BoxAt("Ground", Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 1.0f, 20.0f));
    ControllerRef walker = Walker("Walker", Vector3(0.0f, 1.1f, 0.0f));
    MachineVariables variables;
    Ref<ControllerMove> fall = Restored<ControllerMove>();
    fall->gameObject = OwnerSelector();
    // One unit down in a frame, enough to reach the ground from the starting height and become
    // grounded at once.
    fall->moveVector = FsmVector3::FromVector3(0.0f, -1.0f, 0.0f);
    fall->perSecond = FsmBool::FromBool(false);
    Ref<ControllerIsGrounded> grounded = Restored<ControllerIsGrounded>();
    grounded->gameObject = OwnerSelector();
    grounded->trueEvent = EventRef("A");
    grounded->storeResult = variables.BoolVar("grounded");
    // Needed because the walker is not grounded on entering: the question must be asked again
    // after the first move.
    grounded->everyFrame = true;
    Ref<MessageWitness> witness = scripting::MakeRef<MessageWitness>();
    // Refers to the machine's variable by name, so the witness sees the value that the grounded
    // test stores there.
    witness->watched = scripting::MakeRef<FsmBool>(FsmNameArg("grounded"));
    witness->watchedAtEvent = variables.BoolVar("seen");
    // The order in the state matters: the fall comes before the grounded test, so the test sees
    // the landing in the same frame, and the witness is there to take note when the event arrives.
    Ref<FsmInstance> machine = RunStored(walker->get_gameObject(), {{"Test", {witness, fall, grounded}, {{"A", "A"}}}, {"A"}}, variables);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "not grounded before the first move";
    EXPECT_FALSE(machine->GetFsmBool("grounded")->ReadValue());
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "A");
    // Had the event been raised before the answer was stored, the witness would have copied the
    // old false.
    EXPECT_TRUE(machine->GetFsmBool("seen")->ReadValue());
}

// The controller is looked up again when the variable's object changes; an object without a controller
// is passed over without a word.
TEST_F(CharacterControllerActions, ChangingTheTargetVariableMovesTheNewObjectsController)
{
    // In the air and 20 apart, so the moves along x touch neither ground nor each other.
    ControllerRef first = Walker("First", Vector3(0.0f, 10.0f, 0.0f));
    ControllerRef second = Walker("Second", Vector3(0.0f, 10.0f, 20.0f));
    GameObjectRef bare = MakeAt("Bare", Vector3(0.0f, 10.0f, 40.0f));
    MachineVariables variables;
    Ref<ControllerMove> move = Restored<ControllerMove>();
    // The target is a machine variable rather than a fixed object, which lets the test change it
    // while the move is running.
    move->gameObject = variables.SelectorVar("target", first->get_gameObject());
    move->moveVector = FsmVector3::FromVector3(1.0f, 0.0f, 0.0f);
    move->perSecond = FsmBool::FromBool(false);
    // The machine runs on an object of its own, so none of the three targets is its owner.
    Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Driver"), {move}, variables);

    struct Step
    {
        GameObjectRef target;
        float firstX, secondX, bareX;
    };
    // The expected x positions add up over the steps, one unit for the target of that frame.
    // Coming back to the first walker takes it from 1 to 2, which shows that it is found again
    // after an object without a controller.
    const Step steps[] = {
        {first->get_gameObject(), 1, 0, 0},
        {second->get_gameObject(), 1, 1, 0},
        {bare, 1, 1, 0},
        {first->get_gameObject(), 2, 1, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.target->get_name());
        // Written before the frame, so the move in that frame already has to use the new object.
        machine->GetFsmGameObject("target")->WriteValue(step.target);
        harness.StepFrame();
        EXPECT_NEAR(PositionOf(first).x, step.firstX, 1e-4f);
        EXPECT_NEAR(PositionOf(second).x, step.secondX, 1e-4f);
        // The bare object has no controller to move it, so it stays at 0 even while it is the
        // target.
        EXPECT_NEAR(bare->get_transform()->get_position().x, step.bareX, 1e-4f);
    }
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty()) << "no controller: nothing logged";
}

// A controller moved into a wall: the hit reaches its machine without a request; DetectCollision of kind
// controller hit filters it by the wall's tag, stores a force of 0 and raises its event, and the state
// the event leads to reads the machine's hit back.
TEST_F(CharacterControllerActions, AControllerHittingAWallIsDetectedAndReadBack)
{
    struct Case
    {
        const char* filter;
        bool detected;
    };
    // The wall is tagged "Player" in both cases; the second filter differs only in its first
    // letter's case and must not match.
    const Case cases[] = {{"Player", true}, {"player", false}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        // Puts the cases at z 20 and 40. A wall reaches 5 to either side, so what the first case
        // leaves in the scene is out of the second one's way.
        const float z = static_cast<float>(++index) * 20.0f;
        Ref<QuarnEngine::BoxCollider> wall = BoxAt("Wall", Vector3(2.0f, 10.0f, z), Vector3(1.0f, 4.0f, 10.0f));
        wall->get_gameObject()->set_tag("Player");
        // In the air, so that the wall is the only collider the move touches.
        ControllerRef walker = Walker("Walker", Vector3(0.0f, 10.0f, z));
        MachineVariables variables;
        Ref<ControllerMove> move = Restored<ControllerMove>();
        move->gameObject = OwnerSelector();
        move->moveVector = FsmVector3::FromVector3(1.0f, 0.0f, 0.0f);
        // One unit per frame towards a wall whose near face is at x 1.5, so the hit comes within
        // the five frames allowed below.
        move->perSecond = FsmBool::FromBool(false);
        Ref<DetectCollision> detect = Restored<DetectCollision>();
        detect->collision = CollisionKind::OnControllerColliderHit;
        detect->collideTag = FsmString::FromString(c.filter);
        detect->sendEvent = EventRef("A");
        detect->storeCollider = variables.ObjectVar("other");
        // Starts at -1, so that a stored force of 0 can be told from no force stored.
        detect->storeForce = variables.FloatVar("force", -1.0f);
        // This action belongs to state A, so it runs only if the detection raised its event.
        Ref<GetControllerHitInfo> info = Restored<GetControllerHitInfo>();
        info->gameObjectHit = variables.ObjectVar("hit");
        info->contactPoint = variables.Vector3Var("point");
        info->contactNormal = variables.Vector3Var("normal");
        info->moveDirection = variables.Vector3Var("direction");
        info->moveLength = variables.FloatVar("length");
        info->physicsMaterialName = variables.StringVar("material");
        Ref<MessageWitness> witness = scripting::MakeRef<MessageWitness>();
        // Lets the witness note whether the machine already had the hit when the message reached
        // the actions.
        witness->recordKept = variables.BoolVar("kept");
        Ref<FsmInstance> machine =
            RunStored(walker->get_gameObject(), {{"Test", {witness, move, detect}, {{"A", "A"}}}, {"A", {info}}}, variables);
        EXPECT_FALSE(machine->GetNeedCollisionEnter() || machine->GetNeedCollisionStay() || machine->GetNeedCollisionExit())
            << "controller hits are not asked for";
        // Stops as soon as the event has moved the machine on. With the filter that does not
        // match, the full five frames pass and the walker keeps pushing against the wall.
        for (int frame = 0; frame < 5 && StateOf(machine.Get()) == "Test"; ++frame)
            harness.StepFrame();

        const Ref<QuarnEngine::ControllerColliderHit> kept = machine->GetLastControllerHit();
        // ASSERT, as the record is dereferenced next. The machine keeps the hit in both cases,
        // whatever the filter says.
        ASSERT_TRUE(kept) << "the machine kept the hit";
        EXPECT_EQ(kept->get_gameObject(), wall->get_gameObject());
        EXPECT_TRUE(machine->GetFsmBool("kept")->ReadValue()) << "kept before the actions saw the hit";
        if (!c.detected)
        {
            EXPECT_EQ(StateOf(machine.Get()), "Test") << "tags compare with their letter case";
            EXPECT_EQ(machine->GetFsmFloat("force")->ReadValue(), -1.0f);
            // The remaining checks concern state A, which this case never enters.
            continue;
        }
        EXPECT_EQ(StateOf(machine.Get()), "A");
        EXPECT_EQ(machine->GetFsmGameObject("other")->ReadValue(), wall->get_gameObject());
        EXPECT_EQ(machine->GetFsmFloat("force")->ReadValue(), 0.0f);
        EXPECT_EQ(machine->GetFsmGameObject("hit")->ReadValue(), wall->get_gameObject());
        // Compared exactly, since the action copies the point from the very record the machine
        // kept.
        EXPECT_EQ(machine->GetFsmVector3("point")->ReadValue(), kept->get_point());
        // The normal points from the wall back at the walker, against the direction of the move.
        EXPECT_TRUE(NearVector3(machine->GetFsmVector3("normal")->ReadValue(), Vector3(-1.0f, 0.0f, 0.0f)));
        EXPECT_TRUE(NearVector3(machine->GetFsmVector3("direction")->ReadValue(), Vector3(1.0f, 0.0f, 0.0f)));
        // The length is that of the move asked for in a frame, not the shorter way left before the
        // wall.
        EXPECT_NEAR(machine->GetFsmFloat("length")->ReadValue(), 1.0f, 1e-4f);
        // Compared with the wall's own material instead of a fixed name, so the test does not
        // depend on what the default material is called.
        EXPECT_EQ(machine->GetFsmString("material")->ReadValue(), wall->get_material()->get_name());
    }
}

// Before any hit nothing is written; its setup check is the one of the message actions.
TEST_F(CharacterControllerActions, TheHitInfoWritesNothingBeforeAnyHit)
{
    MachineVariables variables;
    // Any object will do; it only has to be recognised again as the variable's untouched starting
    // value.
    GameObjectRef marker = MakeAt("Marker", Vector3(0.0f, 0.0f, 0.0f));
    Ref<GetControllerHitInfo> info = Restored<GetControllerHitInfo>();
    info->gameObjectHit = variables.ObjectVar("hit", marker);
    info->moveLength = variables.FloatVar("length", -1.0f);
    info->physicsMaterialName = variables.StringVar("material", "kept");
    Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Reader"), {info}, variables);
    // Having no hit to report does not hold the state: the action finishes without an error.
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_EQ(machine->GetFsmGameObject("hit")->ReadValue(), marker);
    EXPECT_EQ(machine->GetFsmFloat("length")->ReadValue(), -1.0f);
    EXPECT_EQ(machine->GetFsmString("material")->ReadValue(), "kept");
    // Asks the action that the machine built for itself, not the info object above, which served
    // only as its stored data.
    EXPECT_EQ(Built<GetControllerHitInfo>(*machine).ProblemText(), FsmActionUtil::kNoPhysicsSetupText) << "the reader has no collider";
}

// A hit kept after its collider was destroyed raises as the record does when asked for its object,
// before anything is written.
TEST_F(CharacterControllerActions, TheHitInfoOfAHitWhoseColliderWasDestroyedRaises)
{
    Ref<QuarnEngine::BoxCollider> wall = BoxAt("Wall", Vector3(2.0f, 0.0f, 0.0f));
    // The record is filled in by hand, with just the collider and the length, so no controller or
    // real collision is needed.
    Ref<QuarnEngine::ControllerColliderHit> hit = scripting::MakeRef<QuarnEngine::ControllerColliderHit>();
    hit->collider = wall;
    hit->motionLength = 2.0f;
    MachineVariables variables;
    GameObjectRef marker = MakeAt("Marker", Vector3(0.0f, 0.0f, 0.0f));
    Ref<GetControllerHitInfo> info = Restored<GetControllerHitInfo>();
    info->gameObjectHit = variables.ObjectVar("hit", marker);
    info->moveLength = variables.FloatVar("length", -1.0f);
    // The first state is empty and waits, leaving time to set the hit and destroy the wall before
    // the event enters the state that reads them.
    Ref<FsmInstance> machine = RunStored(MakeAt("Reader", Vector3(0.0f, 0.0f, 0.0f)), {{"Test", {}, {{"A", "A"}}}, {"A", {info}}}, variables);
    machine->SetLastControllerHit(hit);
    // After this the record still refers to the collider, but the object behind it is gone.
    QuarnEngine::Object::DestroyImmediate(wall->get_gameObject());
    // Raising the event enters state A at once and runs the action, so its exception comes out of
    // this call.
    EXPECT_THROW(machine->RaiseEvent(Event("A")), System::Exception);
    EXPECT_EQ(machine->GetFsmGameObject("hit")->ReadValue(), marker);
    // The record's length of 2 was available and still did not reach the variable, because the
    // object is asked for first.
    EXPECT_EQ(machine->GetFsmFloat("length")->ReadValue(), -1.0f);
}
} // namespace
