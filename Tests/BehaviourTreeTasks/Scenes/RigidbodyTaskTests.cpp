// The Rigidbody tasks on the headless player, loaded from stored tree data and stepped by the physics
// world: forces in each force mode, property setters and getters, moves, the yes/no tests, sleep and
// wake-up, the missing body, GetPosition's empty target, and the editor reset.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Rigidbody/RigidbodyTasks.h"
#include "Scripts/BehaviourTree/Tasks/Rigidbody2D/Rigidbody2DTasks.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "StoredTreeSupport.h"

using namespace Quarn::BehaviourTree;
namespace Rb = Quarn::BehaviourTree::Tasks::RigidbodyTasks;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;
using storedtree::Named;
using storedtree::OwnObjectTask;
using storedtree::TreeVariable;

namespace
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// The tolerance applies to each axis by itself, not to the distance: a difference of 0.0009 on all
// three axes passes although its length is about 0.0016. A NaN component makes its comparison
// false, so a broken velocity fails instead of slipping through.
bool NearBodyVector(const Vector3& a, const Vector3& b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Used only for failure messages. std::to_string prints six decimals, fine enough to show a miss
// against the default tolerance of 0.001.
std::string BodyVectorText(const Vector3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The setter with its input holding the value, then the getter of the same property into out.
template<class Set, class Get, class V, class T>
void AddBodyPropertyPair(std::vector<Ref<TreeTask>>& tasks, Ref<V> Set::*input, const T& value, const Ref<V>& out)
{
    // Set and Get are named by the caller, while V is deduced from both the input member and out,
    // so a setter and getter whose variables differ in type do not compile together.
    Ref<Set> set = OwnObjectTask<Set>();
    Ref<V> held = MakeRef<V>();
    held->WriteValue(value);
    // The member pointer is applied to the raw pointer from Get(), which lets one helper fill a
    // differently named input field in each setter class.
    set.Get()->*input = held;
    Ref<Get> get = OwnObjectTask<Get>();
    get->storeResult = out;
    // The setter goes in first, so that when the tasks run in list order the getter reads the
    // value just written and not the body's earlier one.
    tasks.push_back(set);
    tasks.push_back(get);
}

// Supplies the bodies for the tests that need a physics world. The harness that steps frames and
// the RunStored helper that loads and runs a tree are inherited from the base fixture.
class RigidbodyTaskTest : public storedtree::StoredTreeTest
{
protected:
    // A body of mass 2 floating without gravity or drag, stepped once into the world.
    Ref<QuarnEngine::Rigidbody> Body(const char* name)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        Ref<QuarnEngine::Rigidbody> body = object->AddComponent<QuarnEngine::Rigidbody>();
        // EXPECT is used because the fatal ASSERT macros of GoogleTest only compile in functions
        // returning void, and this one returns the body.
        EXPECT_TRUE(body);
        // Gravity and both drags would change the velocity at every step, so the exact speeds the
        // force tests expect hold only with all three switched off.
        body->set_useGravity(false);
        body->set_mass(2.0f);
        body->set_drag(0.0f);
        body->set_angularDrag(0.0f);
        harness.StepFrame();
        return body;
    }

};

// Tells the modes apart by the speed they leave behind, then checks that the speed stays put,
// which shows both that the force acted and that it acted only once.
TEST_F(RigidbodyTaskTest, AForceTaskAppliesItsVectorInItsForceModeAndAnyOtherModeActsAsForce)
{
    struct Case
    {
        int32_t mode;
        // The velocity the body has once the force has acted, for 10 along x on a mass of 2 over steps
        // of 0.02 s.
        float velocity;
    };
    // With force 10, mass 2 and step 0.02: mode 0 gives 10 * 0.02 / 2 = 0.1, mode 1 gives 10 / 2 =
    // 5, mode 2 gives 10 whatever the mass, and mode 5 gives 10 * 0.02 = 0.2. The values 3, 4, -1
    // and 6 must end at 0.1 like mode 0, so an unknown stored number neither fails nor drops the
    // force.
    const Case cases[] = {
        {0, 0.1f}, {1, 5.0f}, {2, 10.0f}, {5, 0.2f}, {3, 0.1f}, {4, 0.1f}, {-1, 0.1f}, {6, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("force mode " + std::to_string(c.mode));
        // Each case needs a new body: without drag the speed of the case before would remain and
        // add to this one.
        Ref<QuarnEngine::Rigidbody> body = Body("Pushed");
        Ref<Rb::AddForce> push = OwnObjectTask<Rb::AddForce>();
        push->force = SharedVector3::FromVector3(Vector3(10.0f, 0.0f, 0.0f));
        push->forceMode = c.mode;
        EXPECT_EQ(RunStored(body->get_gameObject(), {push})->GetExecutionStatus(), TaskStatus::Success);
        harness.StepFrames(2);
        EXPECT_NEAR(body->get_velocity().x, c.velocity, 1e-3f);
        // Nothing slows the body, so an unchanged speed after more frames means no second push. In
        // mode 0 even one repeat would raise 0.1 to 0.2, far outside the tolerance.
        harness.StepFrames(2);
        EXPECT_NEAR(body->get_velocity().x, c.velocity, 1e-3f) << "applied once, from the Step";
    }
}

// Each case pairs a factory for one task with a predicate on the body it acted on. The body is
// turned first, so that tasks working in the body's own axes give a different direction from those
// working in world axes.
TEST_F(RigidbodyTaskTest, TheOtherForceAndTorqueTasksReachTheBodyInTheirModes)
{
    struct Case
    {
        const char* name;
        std::function<Ref<TreeTask>()> make;
        std::function<bool(QuarnEngine::Rigidbody&)> moved;
    };
    const std::vector<Case> cases = {
        {"relative force along the turned x",
         [] {
             // Mode 2 ignores the mass, so 10 along the body's own x becomes a velocity of exactly
             // 10 along the world's -z. A task that took the vector as a world direction would
             // give (10, 0, 0) and fail.
             Ref<Rb::AddRelativeForce> task = OwnObjectTask<Rb::AddRelativeForce>();
             task->force = SharedVector3::FromVector3(Vector3(10.0f, 0.0f, 0.0f));
             task->forceMode = 2;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) { return NearBodyVector(body.get_velocity(), Vector3(0.0f, 0.0f, -10.0f)); }},
        {"torque",
         [] {
             // The torque lies on the axis the body was turned about, so the turn does not alter
             // it, and in mode 2 the spin equals the vector without any need to know the inertia.
             Ref<Rb::AddTorque> task = OwnObjectTask<Rb::AddTorque>();
             task->torque = SharedVector3::FromVector3(Vector3(0.0f, 3.0f, 0.0f));
             task->forceMode = 2;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) { return NearBodyVector(body.get_angularVelocity(), Vector3(0.0f, 3.0f, 0.0f)); }},
        {"relative torque about the turned x",
         [] {
             // The body's own x points along the world's -z, so a torque of 1 about it must show
             // up as a spin of -1 about the world's z.
             Ref<Rb::AddRelativeTorque> task = OwnObjectTask<Rb::AddRelativeTorque>();
             task->torque = SharedVector3::FromVector3(Vector3(1.0f, 0.0f, 0.0f));
             task->forceMode = 2;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) { return NearBodyVector(body.get_angularVelocity(), Vector3(0.0f, 0.0f, -1.0f)); }},
        {"force off the centre also turns",
         [] {
             // An impulse of 2 on a mass of 2 gives a speed of 1 along z. Applied at x = 1, its
             // turning effect is (1, 0, 0) x (0, 0, 2) = (0, -2, 0), hence the negative y spin.
             // The size of that spin depends on the inertia, so only its sign and a small minimum
             // are checked.
             Ref<Rb::AddForceAtPosition> task = OwnObjectTask<Rb::AddForceAtPosition>();
             task->force = SharedVector3::FromVector3(Vector3(0.0f, 0.0f, 2.0f));
             task->position = SharedVector3::FromVector3(Vector3(1.0f, 0.0f, 0.0f));
             task->forceMode = 1;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) {
             return NearBodyVector(body.get_velocity(), Vector3(0.0f, 0.0f, 1.0f)) && body.get_angularVelocity().y < -0.1f;
         }},
        {"explosion pushes away from its centre",
         [] {
             // The centre lies 1 to the left of the body and well within the radius of 10, so the
             // push goes along +x. The exact speed depends on how the strength falls off with
             // distance and is left unchecked; y must stay at zero, as no upwards modifier is set.
             Ref<Rb::AddExplosionForce> task = OwnObjectTask<Rb::AddExplosionForce>();
             task->explosionForce = SharedFloat::FromFloat(4.0f);
             task->explosionPosition = SharedVector3::FromVector3(Vector3(-1.0f, 0.0f, 0.0f));
             task->explosionRadius = SharedFloat::FromFloat(10.0f);
             task->forceMode = 1;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) { return body.get_velocity().x > 0.1f && std::fabs(body.get_velocity().y) < 1e-3f; }},
        {"explosion out of reach",
         [] {
             // The same explosion moved 20 away with a radius of 10: the body is outside it and
             // must not move at all.
             Ref<Rb::AddExplosionForce> task = OwnObjectTask<Rb::AddExplosionForce>();
             task->explosionForce = SharedFloat::FromFloat(4.0f);
             task->explosionPosition = SharedVector3::FromVector3(Vector3(-20.0f, 0.0f, 0.0f));
             task->explosionRadius = SharedFloat::FromFloat(10.0f);
             task->forceMode = 1;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) { return NearBodyVector(body.get_velocity(), Vector3(0.0f, 0.0f, 0.0f)); }},
        {"explosion lifted by its upwards modifier",
         [] {
             // Differs from the first explosion only in the modifier. That case requires no
             // vertical speed, so the upward speed wanted here can only come from the modifier.
             Ref<Rb::AddExplosionForce> task = OwnObjectTask<Rb::AddExplosionForce>();
             task->explosionForce = SharedFloat::FromFloat(4.0f);
             task->explosionPosition = SharedVector3::FromVector3(Vector3(-1.0f, 0.0f, 0.0f));
             task->explosionRadius = SharedFloat::FromFloat(10.0f);
             task->upwardsModifier = 1.0f;
             task->forceMode = 1;
             return Ref<TreeTask>(task);
         },
         [](QuarnEngine::Rigidbody& body) { return body.get_velocity().y > 0.1f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<QuarnEngine::Rigidbody> body = Body("Pushed");
        // Turned a quarter about y: its own x is the world's -z.
        body->set_rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        // The new rotation goes through a step before the task runs, so the relative tasks meet a
        // body already turned.
        harness.StepFrame();
        EXPECT_EQ(RunStored(body->get_gameObject(), {c.make()})->GetExecutionStatus(), TaskStatus::Success);
        harness.StepFrames(2);
        // The predicate alone would report only false, so both velocities are printed to show
        // which part of a combined condition missed.
        EXPECT_TRUE(c.moved(*body)) << "velocity " << BodyVectorText(body->get_velocity()) << ", angular " << BodyVectorText(body->get_angularVelocity());
    }
}

// Runs every setter and its getter in one tree, then compares the tree's variables with the inputs
// and, for several properties, the body itself as well.
TEST_F(RigidbodyTaskTest, SettersReachTheBodyAndGettersStoreWhatItHolds)
{
    // The variables start at values the test does not expect, such as -1 for the mass or true for
    // gravity, so a getter that writes nothing is noticed.
    const Ref<SharedFloat> massOut = Named<SharedFloat>("Mass", -1.0f);
    const Ref<SharedFloat> dragOut = Named<SharedFloat>("Drag", -1.0f);
    const Ref<SharedFloat> angularDragOut = Named<SharedFloat>("AngularDrag", -1.0f);
    const Ref<SharedVector3> velocityOut = Named<SharedVector3>("Velocity", Vector3());
    const Ref<SharedVector3> spinOut = Named<SharedVector3>("Spin", Vector3());
    const Ref<SharedVector3> centreOut = Named<SharedVector3>("Centre", Vector3());
    const Ref<SharedVector3> positionOut = Named<SharedVector3>("Position", Vector3());
    const Ref<SharedQuaternion> rotationOut = Named<SharedQuaternion>("Rotation", Quaternion());
    const Ref<SharedBool> gravityOut = Named<SharedBool>("Gravity", true);
    const Ref<SharedBool> kinematicOut = Named<SharedBool>("Kinematic", false);
    const Ref<SharedBool> freezeOut = Named<SharedBool>("Freeze", false);
    const Quaternion turned = Quaternion::Euler(0.0f, 0.0f, 90.0f);

    // Each setter with its input, then the getter of the same property into its variable.
    std::vector<Ref<TreeTask>> tasks;
    AddBodyPropertyPair<Rb::SetMass, Rb::GetMass>(tasks, &Rb::SetMass::mass, 3.5f, massOut);
    AddBodyPropertyPair<Rb::SetDrag, Rb::GetDrag>(tasks, &Rb::SetDrag::drag, 0.75f, dragOut);
    AddBodyPropertyPair<Rb::SetAngularDrag, Rb::GetAngularDrag>(tasks, &Rb::SetAngularDrag::angularDrag, 1.25f, angularDragOut);
    AddBodyPropertyPair<Rb::SetVelocity, Rb::GetVelocity>(tasks, &Rb::SetVelocity::velocity, Vector3(1.0f, 2.0f, 3.0f), velocityOut);
    AddBodyPropertyPair<Rb::SetAngularVelocity, Rb::GetAngularVelocity>(tasks, &Rb::SetAngularVelocity::angularVelocity, Vector3(0.0f, 0.5f, 0.0f), spinOut);
    AddBodyPropertyPair<Rb::SetCenterOfMass, Rb::GetCenterOfMass>(tasks, &Rb::SetCenterOfMass::centerOfMass, Vector3(0.0f, -0.25f, 0.0f), centreOut);
    AddBodyPropertyPair<Rb::SetPosition, Rb::GetPosition>(tasks, &Rb::SetPosition::position, Vector3(4.0f, 5.0f, 6.0f), positionOut);
    AddBodyPropertyPair<Rb::SetRotation, Rb::GetRotation>(tasks, &Rb::SetRotation::rotation, turned, rotationOut);
    AddBodyPropertyPair<Rb::SetUseGravity, Rb::GetUseGravity>(tasks, &Rb::SetUseGravity::useGravity, false, gravityOut);
    AddBodyPropertyPair<Rb::SetFreezeRotation, Rb::GetFreezeRotation>(tasks, &Rb::SetFreezeRotation::freezeRotation, true, freezeOut);
    // This must come after the freeze rotation pair. The getter there stores true while the
    // rotation is still frozen, and then this task replaces the constraints as a whole; in the
    // other order the body would end with the rotation bits set too.
    Ref<Rb::SetConstraints> constrain = OwnObjectTask<Rb::SetConstraints>();
    constrain->constraints = static_cast<int32_t>(QuarnEngine::RigidbodyConstraints::FreezePositionY);
    tasks.push_back(constrain);
    // Comes last so that the velocity setters before it act on a body still moved by physics; a
    // kinematic body does not take velocities in the same way.
    AddBodyPropertyPair<Rb::SetIsKinematic, Rb::GetIsKinematic>(tasks, &Rb::SetIsKinematic::isKinematic, true, kinematicOut);
    // The variables are stored with the tree under their names. The checks below look them up by
    // name in the loaded tree and never read the objects created above.
    const std::vector<Ref<SharedVariable>> variables = {massOut, dragOut, angularDragOut, velocityOut, spinOut, centreOut,
                                                        positionOut, rotationOut, gravityOut, kinematicOut, freezeOut};
    for (TreeWriter::Form form : {TreeWriter::Form::Json, TreeWriter::Form::Binary})
    {
        SCOPED_TRACE(form == TreeWriter::Form::Json ? "json" : "binary");
        Ref<QuarnEngine::Rigidbody> body = Body("Body");
        // Body() turned gravity off, so it is switched on again here; otherwise SetUseGravity with
        // false would pass without doing anything.
        body->set_useGravity(true);
        Ref<Tasks::BehaviorTree> tree = RunStored(body->get_gameObject(), tasks, variables, form);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
        struct FloatCase
        {
            const char* variable;
            float expected;
            float held;
        };
        // The list is built after the tree has run, so held is the body's final value. Checking it
        // beside the variable catches a setter that does nothing, and checking the variable
        // catches a getter that does nothing.
        for (const FloatCase& c : {FloatCase{"Mass", 3.5f, body->get_mass()}, FloatCase{"Drag", 0.75f, body->get_drag()},
                                   FloatCase{"AngularDrag", 1.25f, body->get_angularDrag()}})
        {
            SCOPED_TRACE(c.variable);
            EXPECT_FLOAT_EQ(TreeVariable<SharedFloat>(tree, c.variable)->ReadValue(), c.expected);
            EXPECT_FLOAT_EQ(c.held, c.expected);
        }
        struct VectorCase
        {
            const char* variable;
            Vector3 expected;
        };
        for (const VectorCase& c : {VectorCase{"Velocity", Vector3(1.0f, 2.0f, 3.0f)}, VectorCase{"Spin", Vector3(0.0f, 0.5f, 0.0f)},
                                    VectorCase{"Centre", Vector3(0.0f, -0.25f, 0.0f)}, VectorCase{"Position", Vector3(4.0f, 5.0f, 6.0f)}})
        {
            SCOPED_TRACE(c.variable);
            EXPECT_TRUE(NearBodyVector(TreeVariable<SharedVector3>(tree, c.variable)->ReadValue(), c.expected))
                << BodyVectorText(TreeVariable<SharedVector3>(tree, c.variable)->ReadValue());
        }
        const Quaternion stored = TreeVariable<SharedQuaternion>(tree, "Rotation")->ReadValue();
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1 and not the components with each other. For 90 degrees about z, (0, 0,
        // 0.707, 0.707) with itself gives 1, while the identity would give only 0.707 and fail.
        EXPECT_NEAR(std::fabs(stored.x * turned.x + stored.y * turned.y + stored.z * turned.z + stored.w * turned.w), 1.0f, 1e-4f);
        EXPECT_FALSE(TreeVariable<SharedBool>(tree, "Gravity")->ReadValue());
        EXPECT_TRUE(TreeVariable<SharedBool>(tree, "Freeze")->ReadValue());
        EXPECT_TRUE(TreeVariable<SharedBool>(tree, "Kinematic")->ReadValue());
        EXPECT_FALSE(body->get_useGravity());
        EXPECT_TRUE(body->get_isKinematic());
        // Freezing the rotation sets the rotation bits; the constraints task then put its own in place.
        EXPECT_EQ(body->get_constraints(), QuarnEngine::RigidbodyConstraints::FreezePositionY);
    }
}

// Looks at the body between the tree's success and the next physics step, the one moment at which
// a requested move and a direct placement differ.
TEST_F(RigidbodyTaskTest, MovesGoThroughTheSimulationWhileSetPositionPlacesTheBodyAtOnce)
{
    Ref<QuarnEngine::Rigidbody> body = Body("Mover");
    body->set_isKinematic(true);
    Ref<Rb::MovePosition> move = OwnObjectTask<Rb::MovePosition>();
    move->position = SharedVector3::FromVector3(Vector3(0.0f, 0.0f, 3.0f));
    Ref<Rb::MoveRotation> turn = OwnObjectTask<Rb::MoveRotation>();
    turn->rotation = SharedQuaternion::FromQuaternion(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The tree is only started here and the frames are stepped by hand, so that the body can be
    // inspected right after the tasks have reported success.
    Ref<Tasks::BehaviorTree> tree = storedtree::StartStoredTree(body->get_gameObject(), {move, turn}, {}, TreeWriter::Form::Binary);
    ASSERT_TRUE(tree);
    harness.StepFrame();
    EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
    // Success from a move task means the move was requested, not that the body has arrived: it
    // still stands at the origin here and reaches z = 3 only in the frames below.
    EXPECT_TRUE(NearBodyVector(body->get_position(), Vector3(0.0f, 0.0f, 0.0f))) << "not before the next physics step";
    harness.StepFrames(2);
    EXPECT_TRUE(NearBodyVector(body->get_position(), Vector3(0.0f, 0.0f, 3.0f))) << BodyVectorText(body->get_position());
    const Quaternion rotation = body->get_rotation();
    const Quaternion expected = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(std::fabs(rotation.x * expected.x + rotation.y * expected.y + rotation.z * expected.z + rotation.w * expected.w), 1.0f, 1e-4f);

    Ref<Rb::SetPosition> place = OwnObjectTask<Rb::SetPosition>();
    place->position = SharedVector3::FromVector3(Vector3(7.0f, 0.0f, 0.0f));
    RunStored(body->get_gameObject(), {place});
    // Read straight after the run, with no extra frames stepped as was done for the moves.
    EXPECT_TRUE(NearBodyVector(body->get_position(), Vector3(7.0f, 0.0f, 0.0f))) << BodyVectorText(body->get_position());
}

// For the yes/no tasks Failure is simply the answer no, while Sleep and WakeUp report Success for
// having acted on a body.
TEST_F(RigidbodyTaskTest, TheTestsAnswerFromTheBodyAndSleepAndWakeUpAlwaysSucceed)
{
    Ref<QuarnEngine::Rigidbody> body = Body("Tested");
    GameObjectRef object = body->get_gameObject();
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::function<Ref<TreeTask>()> make;
        TaskStatus expected;
    };
    // Turns a task factory into one without parameters. Passed as a function pointer,
    // OwnObjectTask loses its default argument, so the null name has to be given explicitly.
    const auto test = [](auto make) { return [make] { return Ref<TreeTask>(make(nullptr)); }; };
    // The cases share one body and depend on their order. Those with an empty arrange step check
    // the state left by the case before: "asleep" holds only because "put to sleep" has just run,
    // and "awake again" only after "woken again". Moving or removing one changes what the next one
    // sees.
    const std::vector<Case> cases = {
        {"not kinematic", [&] { body->set_isKinematic(false); }, test(OwnObjectTask<Rb::IsKinematic>), TaskStatus::Failure},
        {"kinematic", [&] { body->set_isKinematic(true); }, test(OwnObjectTask<Rb::IsKinematic>), TaskStatus::Success},
        {"no gravity", [&] { body->set_useGravity(false); }, test(OwnObjectTask<Rb::IsUsingGravity>), TaskStatus::Failure},
        {"gravity", [&] { body->set_useGravity(true); }, test(OwnObjectTask<Rb::IsUsingGravity>), TaskStatus::Success},
        {"woken", [&] { body->set_isKinematic(false); }, test(OwnObjectTask<Rb::WakeUp>), TaskStatus::Success},
        {"awake", [] {}, test(OwnObjectTask<Rb::IsSleeping>), TaskStatus::Failure},
        {"put to sleep", [&] { body->set_useGravity(false); }, test(OwnObjectTask<Rb::Sleep>), TaskStatus::Success},
        {"asleep", [] {}, test(OwnObjectTask<Rb::IsSleeping>), TaskStatus::Success},
        {"woken again", [] {}, test(OwnObjectTask<Rb::WakeUp>), TaskStatus::Success},
        {"awake again", [] {}, test(OwnObjectTask<Rb::IsSleeping>), TaskStatus::Failure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(RunStored(object, {c.make()})->GetExecutionStatus(), c.expected);
    }
}

// Covers one task of each sort, not every class, and counts the warnings as well as checking the
// status, so a task that fails silently or warns twice in a step is caught.
TEST_F(RigidbodyTaskTest, WithoutABodyEveryTaskWarnsWithTheTextTheTwoDimensionalMovesShareAndFails)
{
    struct Case
    {
        const char* name;
        std::function<Ref<TreeTask>()> make;
    };
    // Each task is given the name "Task" so that its loaded counterpart can be found in the tree
    // after the run.
    const std::vector<Case> cases = {
        {"force", [] { return Ref<TreeTask>(OwnObjectTask<Rb::AddForce>("Task")); }},
        {"explosion", [] { return Ref<TreeTask>(OwnObjectTask<Rb::AddExplosionForce>("Task")); }},
        {"getter", [] { return Ref<TreeTask>(OwnObjectTask<Rb::GetMass>("Task")); }},
        {"setter", [] { return Ref<TreeTask>(OwnObjectTask<Rb::SetConstraints>("Task")); }},
        {"move", [] { return Ref<TreeTask>(OwnObjectTask<Rb::MoveRotation>("Task")); }},
        {"test", [] { return Ref<TreeTask>(OwnObjectTask<Rb::IsSleeping>("Task")); }},
        {"sleep, otherwise always a success", [] { return Ref<TreeTask>(OwnObjectTask<Rb::Sleep>("Task")); }},
        {"wake-up", [] { return Ref<TreeTask>(OwnObjectTask<Rb::WakeUp>("Task")); }},
        {"2D move listed with them", [] { return Ref<TreeTask>(OwnObjectTask<Quarn::BehaviourTree::Tasks::Rigidbody2DTasks::MovePosition2D>("Task")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectRef bare = QuarnEngine::GameObject::New(std::string("Bare ") + c.name);
        // Clearing the log for each case makes the counts below exact: one warning from the run,
        // then a second from the direct step.
        harness.Log().Clear();
        Ref<Tasks::BehaviorTree> tree = RunStored(bare, {c.make()});
        EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Failure);
        EXPECT_EQ(harness.Log().Count(Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning), 1u);
        Ref<TreeTask> loaded = tree->FindTaskByName("Task");
        ASSERT_TRUE(loaded);
        // Steps the loaded task again without a new Begin: the missing body is reported at each
        // step and not just when the task starts.
        EXPECT_EQ(loaded->Step(), TaskStatus::Failure);
        EXPECT_EQ(harness.Log().Count(Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning), 2u) << "one warning at each step";
    }

    // A body destroyed after it was cached counts as missing.
    Ref<QuarnEngine::Rigidbody> body = Body("Short-lived");
    Ref<Tasks::BehaviorTree> tree = RunStored(body->get_gameObject(), {OwnObjectTask<Rb::GetDrag>("Task")});
    EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
    // Only the component is destroyed, while the task keeps what it cached during the successful
    // run. Stepping it without Begin then shows that the cached body is checked again before use.
    QuarnEngine::Object::DestroyImmediate(body);
    harness.Log().Clear();
    EXPECT_EQ(tree->FindTaskByName("Task")->Step(), TaskStatus::Failure);
    EXPECT_EQ(harness.Log().Count(Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning), 1u);
}

// Goes through three starts of the same task: empty target allowed with nothing cached, not
// allowed, then allowed again with a body in the cache.
TEST_F(RigidbodyTaskTest, GetPositionWithAnEmptyTargetAllowedUsesOnlyWhatAnEarlierBeginCached)
{
    Ref<QuarnEngine::Rigidbody> body = Body("Placed");
    body->set_position(Vector3(2.0f, 5.0f, 1.0f));
    const Ref<SharedBool> allowEmpty = Named<SharedBool>("AllowEmpty", true);
    const Ref<SharedVector3> position = Named<SharedVector3>("Position", Vector3(-1.0f, -1.0f, -1.0f));
    Ref<Rb::GetPosition> get = OwnObjectTask<Rb::GetPosition>("Get");
    get->allowEmptyTarget = allowEmpty;
    get->storeResult = position;
    Ref<Tasks::BehaviorTree> tree = RunStored(body->get_gameObject(), {get}, {allowEmpty, position});
    EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Failure) << "nothing was ever cached";
    EXPECT_EQ(harness.Log().Count(Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning), 1u);
    // The starting value of -1 on each axis must survive, which shows that a failed step leaves
    // the result variable untouched.
    EXPECT_TRUE(NearBodyVector(TreeVariable<SharedVector3>(tree, "Position")->ReadValue(), Vector3(-1.0f, -1.0f, -1.0f)));

    Ref<Rb::GetPosition> loaded = storedtree::LoadedTask<Rb::GetPosition>(tree, "Get");
    ASSERT_TRUE(loaded);
    // With the flag off, the next Begin looks up the body and caches it. Begin has to be called
    // before Step here, since Step reads only what is cached.
    TreeVariable<SharedBool>(tree, "AllowEmpty")->WriteValue(false);
    loaded->Begin();
    EXPECT_EQ(loaded->Step(), TaskStatus::Success);
    EXPECT_TRUE(NearBodyVector(TreeVariable<SharedVector3>(tree, "Position")->ReadValue(), Vector3(2.0f, 5.0f, 1.0f)));
    // Allowed again, with another target: the body cached before is still the one read.
    TreeVariable<SharedBool>(tree, "AllowEmpty")->WriteValue(true);
    loaded->targetGameObject = SharedGameObject::FromGameObject(QuarnEngine::GameObject::New("Elsewhere"));
    // The body is moved so that the result must change from (2, 5, 1) to (0, 1, 0); an old value
    // left in the variable could not pass for a new read.
    body->set_position(Vector3(0.0f, 1.0f, 0.0f));
    loaded->Begin();
    EXPECT_EQ(loaded->Step(), TaskStatus::Success);
    EXPECT_TRUE(NearBodyVector(TreeVariable<SharedVector3>(tree, "Position")->ReadValue(), Vector3(0.0f, 1.0f, 0.0f)));
    // One lookup over all three starts: only the Begin with the flag off searched for a body, and
    // the two with the flag on did not.
    EXPECT_EQ(loaded->GetCache().LookupCount(), 1);
}

// Needs no world or harness, as the tasks are created directly and never run.
TEST(RigidbodyTaskDefaults, ResetGivesSeparateZeroVariablesButAddForceZeroesTheOneItHolds)
{
    Ref<Rb::AddExplosionForce> explosion = MakeRef<Rb::AddExplosionForce>();
    EXPECT_EQ(explosion->explosionForce, nullptr) << "a new task holds no variables";
    // This is a variable that holds a null object, not a null variable, so the later comparison
    // with nullptr shows that the reset dropped the variable itself.
    explosion->targetGameObject = SharedGameObject::FromGameObject(nullptr);
    explosion->upwardsModifier = 2.0f;
    explosion->forceMode = 5;
    explosion->RestoreDefaults();
    EXPECT_EQ(explosion->targetGameObject, nullptr);
    ASSERT_NE(explosion->explosionForce, nullptr);
    // Compares the references, not the values: both variables are zero, but if they were one
    // object, editing the force would change the radius too.
    EXPECT_NE(explosion->explosionForce, explosion->explosionRadius);
    EXPECT_EQ(explosion->explosionForce->ReadValue(), 0.0f);
    EXPECT_TRUE(explosion->explosionPosition->ReadValue() == Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(explosion->upwardsModifier, 0.0f);
    EXPECT_EQ(explosion->forceMode, 0);

    Ref<Rb::GetRotation> rotation = MakeRef<Rb::GetRotation>();
    rotation->RestoreDefaults();
    EXPECT_TRUE(rotation->storeResult->ReadValue() == Quaternion::get_identity());
    Ref<Rb::IsKinematic> test = MakeRef<Rb::IsKinematic>();
    test->targetGameObject = SharedGameObject::FromGameObject(nullptr);
    test->RestoreDefaults();
    EXPECT_EQ(test->targetGameObject, nullptr);

    // One variable is given to two tasks to make visible whether AddForce replaces its variable or
    // writes into it. It writes, so resetting one task also zeroes the force of the other.
    const Ref<SharedVector3> shared = SharedVector3::FromVector3(Vector3(1.0f, 2.0f, 3.0f));
    Ref<Rb::AddForce> push = MakeRef<Rb::AddForce>();
    Ref<Rb::AddForce> other = MakeRef<Rb::AddForce>();
    push->force = shared;
    other->force = shared;
    push->forceMode = 1;
    push->RestoreDefaults();
    EXPECT_EQ(push->force, shared) << "no new variable";
    EXPECT_TRUE(other->force->ReadValue() == Vector3(0.0f, 0.0f, 0.0f)) << "the task sharing it sees the zero";
    EXPECT_EQ(push->forceMode, 0);
    // With no variable to write to, the reset must neither fail nor create one, unlike
    // AddExplosionForce above, which gets new variables.
    Ref<Rb::AddForce> fresh = MakeRef<Rb::AddForce>();
    fresh->RestoreDefaults();
    EXPECT_EQ(fresh->force, nullptr);
}

// Stored trees refer to tasks by these full names, so renaming a class or moving it to another
// category shows up here. A new task is covered only once it is added to one of the lists.
TEST(RigidbodyTaskClasses, EveryTaskIsFoundByItsStoredNameUnderItsCategoryAndKind)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    // Sleep and WakeUp belong here because of their base class, although they change the body and
    // are not questions about it.
    const char* const conditions[] = {"IsKinematic", "IsSleeping", "IsUsingGravity", "Sleep", "WakeUp"};
    const char* const actions[] = {"AddExplosionForce", "AddForce", "AddForceAtPosition", "AddRelativeForce", "AddRelativeTorque",
                                   "AddTorque", "GetAngularDrag", "GetAngularVelocity", "GetCenterOfMass", "GetDrag",
                                   "GetFreezeRotation", "GetIsKinematic", "GetMass", "GetPosition", "GetRotation",
                                   "GetUseGravity", "GetVelocity", "MovePosition", "MoveRotation", "SetAngularDrag",
                                   "SetAngularVelocity", "SetCenterOfMass", "SetConstraints", "SetDrag", "SetFreezeRotation",
                                   "SetIsKinematic", "SetMass", "SetPosition", "SetRotation", "SetUseGravity", "SetVelocity"};
    struct Kind
    {
        std::vector<const char*> names;
        const scripting::ScriptClass* base;
    };
    // The inner braces hold two iterators, which cannot convert to names, so they select the
    // vector's range constructor and copy the whole array.
    for (const Kind& kind : {Kind{{std::begin(actions), std::end(actions)}, scripting::ClassOf<TreeAction>()},
                             Kind{{std::begin(conditions), std::end(conditions)}, scripting::ClassOf<TreeCondition>()}})
    {
        for (const char* name : kind.names)
        {
            const scripting::ScriptClass* found = registry.FindClass(std::string("Quarn.BehaviourTree.Tasks.Basic.Rigidbody.") + name);
            ASSERT_NE(found, nullptr) << name;
            // The direct parent is compared, so a task that reached its base through a class in
            // between would fail here.
            EXPECT_EQ(found->GetParent(), kind.base) << name;
            ASSERT_NE(found->GetAttribute<CategoryNote>(), nullptr) << name;
            EXPECT_EQ(found->GetAttribute<CategoryNote>()->GetCategory(), "Basic/Rigidbody") << name;
            EXPECT_NE(found->GetAttribute<DescriptionNote>(), nullptr) << name;
        }
    }
    const scripting::ScriptClass* rotation = registry.FindClass("Quarn.BehaviourTree.Tasks.Basic.Rigidbody.SetRotation");
    EXPECT_EQ(rotation->GetAttribute<DescriptionNote>()->GetDescription(), "Stores the rotation of the Rigidbody. Returns Success.");
    EXPECT_EQ(registry.FindClass("Quarn.BehaviourTree.Tasks.Basic.Rigidbody.AddTorque")->GetField("forceMode")->GetAttribute<TooltipNote>()->GetTooltip(),
              "The type of torque");
}
} // namespace
