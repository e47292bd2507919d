// The 3D physics actions on bodies and colliders of the running player, built from stored machine data:
// forces, velocity, the body's properties, sleep, gravity and joints, explosions, ray casts, and the
// collision and trigger messages the machine keeps and its actions filter and read back.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Joint.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics/PhysicsQueryActions.h"
#include "Scripts/StateMachine/Actions/Physics/RigidbodyActions.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanMessageForwarder.h"
#include "Tests/Harness/FakeModules.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;
using BodyRef = Ref<QuarnEngine::Rigidbody>;

namespace
{
// The layer that the default masks of the explosion and the ray cast leave out.
constexpr int32_t kIgnoreRaycastLayer = 2;

Ref<FsmVector3> PhysicsTestVector(float x, float y, float z)
{
    return FsmVector3::FromVector3(x, y, z);
}

// A None float that holds a value of its own.
Ref<FsmFloat> PhysicsTestNoneHolding(float value)
{
    Ref<FsmFloat> none = NoneOf<FsmFloat>();
    none->WriteValue(value);
    return none;
}

// An empty list gives an array of length 0. The tests use it for the default mask and, together
// with invertMask, for a mask that takes every layer.
Ref<FsmLayerArray> PhysicsTestLayers(const std::vector<int32_t>& layers)
{
    Ref<FsmLayerArray> array = FsmLayerArray::New(static_cast<int32_t>(layers.size()));
    for (size_t i = 0; i < layers.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = FsmInteger::FromInt(layers[i]);
    return array;
}

// A missing component gives no object, so that a comparison with the expected one fails instead of
// the call.
GameObjectRef PhysicsTestObjectOf(const Ref<QuarnEngine::Component>& component)
{
    return component ? component->get_gameObject() : nullptr;
}

// A body with a sphere collider of radius 0.5, so that it turns and can be overlapped and hit.
BodyRef PhysicsTestBall(const std::string& name, const Vector3& position, float mass = 1.0f, int32_t layer = 0)
{
    GameObjectRef made = QuarnEngine::GameObject::New(name);
    made->get_transform()->set_position(position);
    made->set_layer(layer);
    made->AddComponent<QuarnEngine::SphereCollider>();
    BodyRef body = made->AddComponent<QuarnEngine::Rigidbody>();
    // With gravity and both drags off, the velocity after a step is just what the action under
    // test gave the body, however many steps have run since.
    body->set_useGravity(false);
    body->set_drag(0.0f);
    body->set_angularDrag(0.0f);
    body->set_mass(mass);
    return body;
}

class PhysicsActions : public PhysicsActionTest
{
};

// Every action of the two families is found by the name stored data gives it, in its category and on its
// base, and an action stored with its defaults builds back as its own class, not as a missing one.
TEST_F(PhysicsActions, EveryActionIsFoundByItsStoredNameAndBuildsBackFromData)
{
    struct Case
    {
        const char* name;
        const char* category;
        // Tells which direct parent the class must have: RigidbodyAction when true, FsmAction
        // itself when false.
        bool onBody;
    };
    const Case cases[] = {
        {"AddExplosionForce", "Physics", true},   {"AddForce", "Physics", true},          {"AddTorque", "Physics", true},
        {"GetMass", "Physics", true},             {"GetSpeed", "Physics", true},          {"GetVelocity", "Physics", true},
        {"IsKinematic", "Physics", true},         {"IsSleeping", "Physics", true},        {"SetDrag", "Physics", true},
        {"SetAffectedByPhysics", "Physics", true}, {"SetMass", "Physics", true},          {"SetVelocity", "Physics", true},
        {"SleepRigidBody", "Physics", true},      {"SetAffectedByGravity", "Physics", true}, {"WakeUpRigidBody", "Physics", true},
        {"DetectCollision", "Physics", false},    {"Explosion", "Physics", false},        {"GetCollisionInfo", "Physics", false},
        {"GetRaycastInfo", "Physics", false},     {"GetTriggerInfo", "Physics", false},   {"Raycast", "Physics", false},
        {"SetGravity", "Physics", false},         {"ConnectJoint", "Physics", false},     {"DetectTrigger", "Physics", false},
        {"WakeAllRigidBodies", "Physics", false}, {"ControllerIsGrounded", "Character", false}, {"ControllerMove", "Character", false},
        {"ControllerSettings", "Character", false}, {"ControllerSimpleMove", "Character", false},
        {"GetControllerCollisionFlags", "Character", false}, {"GetControllerHitInfo", "Character", false},
    };
    // The machine is not started. It is here for its one state, whose action store each class
    // below is written to and built from.
    Ref<FsmInstance> machine = MakeMachine("Listing", {{"S", {}}});
    FsmStateNode* state = machine->FindState("S");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stored data names a class in full, so the namespace of the standard actions is put
        // before the short name with a dot between them.
        const std::string storedName = std::string(FsmStoredNames::kStandardActionsLibrary.nameSpace) + "." + c.name;
        const scripting::ScriptClass* found = FsmActionStore::FindActionClass(storedName);
        // The class is used in the lines that follow, so a name that is not found ends the test at
        // once; the trace names the case.
        ASSERT_NE(found, nullptr);
        const auto* category = found->GetAttribute<FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->GetCategory(), c.category);
        // The direct parent is compared, so a class with another base in between would fail even
        // though it inherits from the right one.
        EXPECT_EQ(found->GetParent(), c.onBody ? scripting::ClassOf<RigidbodyAction>() : scripting::ClassOf<FsmAction>());

        // The cast gives null for a class that is not an action, which the next line catches.
        Ref<FsmAction> made(dynamic_cast<FsmAction*>(found->CreateObject().Get()));
        ASSERT_TRUE(made);
        made->RestoreDefaults();
        Ref<FsmActionArray> stored = FsmActionArray::New(1);
        (*stored)[0] = made;
        // The one store serves all the cases. Storing replaces what the case before left there,
        // which is why the build must give exactly one action.
        state->GetActionStore()->StoreActions(stored.Get());
        const Ref<FsmActionArray> built = state->GetActionStore()->BuildActions(state);
        ASSERT_EQ(built->Length(), 1);
        // The exact class is compared, because an action standing in for a missing class would
        // also be an FsmAction and would pass a looser test.
        EXPECT_EQ((*built)[0]->GetClass(), found);
    }
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The force and torque: vector, or the floats' own values when vector is None, each float that is not
// None in its axis; world or the body's own axes; at a point only in world space. Impulses on bodies of
// mass 2, read after the fixed step.
TEST_F(PhysicsActions, ForcesAndTorqueComposeTheirVectorAndPushInTheChosenSpace)
{
    struct Case
    {
        const char* label;
        bool torque;
        Ref<FsmVector3> vector;
        Ref<FsmFloat> x, y, z;
        QuarnEngine::Space space;
        bool atPoint;
        // An impulse changes the velocity by itself divided by the mass. On mass 2 a push of (2,
        // 4, 6) gives (1, 2, 3).
        Vector3 velocity;     // expected linear velocity
        Vector3 turnAxis;     // expected direction of the angular velocity; zero for none
    };
    // A given y of 8 replaces the vector's 4 and gives 8 / 2 = 4. The None x holding 6 still gives
    // 3, as no vector is there to replace its value. The body's own z is the world's x, so a
    // relative push of 2 along z gives 1 along x. A push of (2, 0, 0) half a unit above the centre
    // has the torque (0, 0.5, 0) x (2, 0, 0) = (0, 0, -1), which is the turn expected of that
    // case.
    const Case cases[] = {
        {"the vector", false, PhysicsTestVector(2, 4, 6), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), QuarnEngine::Space::World, false, {1, 2, 3}, {}},
        {"y overrides", false, PhysicsTestVector(2, 4, 6), NoneOf<FsmFloat>(), FsmFloat::FromFloat(8), NoneOf<FsmFloat>(), QuarnEngine::Space::World, false, {1, 4, 3}, {}},
        {"no vector: fresh None floats push nothing", false, NoneOf<FsmVector3>(), NoneOf<FsmFloat>(), FsmFloat::FromFloat(4), NoneOf<FsmFloat>(), QuarnEngine::Space::World, false, {0, 2, 0}, {}},
        {"no vector: a None float pushes what it holds", false, NoneOf<FsmVector3>(), PhysicsTestNoneHolding(6), FsmFloat::FromFloat(4), NoneOf<FsmFloat>(), QuarnEngine::Space::World, false, {3, 2, 0}, {}},
        {"relative: along the turned body's own z, the point ignored", false, PhysicsTestVector(0, 0, 2), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), QuarnEngine::Space::Self, true, {1, 0, 0}, {}},
        {"at a point above the centre the body turns", false, PhysicsTestVector(2, 0, 0), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), QuarnEngine::Space::World, true, {1, 0, 0}, {0, 0, -1}},
        {"torque in world axes", true, PhysicsTestVector(0, 1, 0), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), QuarnEngine::Space::World, false, {}, {0, 1, 0}},
        {"torque in the turned body's axes", true, NoneOf<FsmVector3>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), FsmFloat::FromFloat(1), QuarnEngine::Space::Self, false, {}, {1, 0, 0}},
    };
    std::vector<BodyRef> bodies;
    std::vector<Ref<FsmInstance>> machines;
    for (const Case& c : cases)
    {
        // The balls stand 10 units apart with a radius of 0.5, so a pushed one does not touch its
        // neighbour within the step.
        const Vector3 position(static_cast<float>(bodies.size()) * 10.0f, 0.0f, 0.0f);
        BodyRef body = PhysicsTestBall(c.label, position, 2.0f);
        // Turned a quarter about y: its own z is the world's x.
        body->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        bodies.push_back(body);
    }
    // One frame passes with the bodies already turned, so the pushes that follow work on that
    // pose.
    harness.StepFrame();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // The force and the torque name their parameters alike, so one generic lambda fills
        // either. It returns the base reference, which gives both branches of the choice below the
        // same type.
        auto compose = [&](auto action) {
            action->gameObject = ObjectSelector(bodies[i]->get_gameObject());
            action->vector = c.vector;
            action->x = c.x;
            action->y = c.y;
            action->z = c.z;
            action->space = c.space;
            action->forceMode = QuarnEngine::ForceMode::Impulse;
            return Ref<FsmAction>(action);
        };
        Ref<AddForce> force = Restored<AddForce>();
        // The point lies straight above the body's centre, so a push along x has an arm of 0.5 and
        // turns it. In the relative case it is set too, and the expected zero turn shows that it
        // is not used there. In the other cases it keeps its default.
        if (c.atPoint)
            force->atPosition = PhysicsTestVector(bodies[i]->get_position().x, 0.5f, 0.0f);
        const Ref<FsmAction> action = c.torque ? compose(Restored<AddTorque>()) : compose(force);
        machines.push_back(RunStoredActions(bodies[i]->get_gameObject(), {action}));
    }
    // All the machines have pushed by now, so one wait serves the eight bodies. Should it run more
    // than one step, the result is the same, since nothing slows the balls.
    StepFixed();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(StateOf(machines[i].Get()), "Done") << "without everyFrame it finishes on entering";
        EXPECT_TRUE(machines[i]->GetNeedFixedUpdate()) << "asked for fixed steps when built";
        EXPECT_TRUE(NearVector3(bodies[i]->get_velocity(), c.velocity));
        // Just the direction of the turn is compared, as its speed depends on the inertia of the
        // sphere. A body that does not turn has no direction, so that case is compared with zero
        // directly.
        const Vector3 turn = bodies[i]->get_angularVelocity();
        if (c.turnAxis == Vector3(0.0f, 0.0f, 0.0f))
            EXPECT_TRUE(NearVector3(turn, Vector3(0.0f, 0.0f, 0.0f)));
        else
            EXPECT_TRUE(NearVector3(turn.get_normalized(), c.turnAxis));
    }
}

TEST_F(PhysicsActions, AnEveryFrameForceComesAgainInEveryFixedStepOnly)
{
    BodyRef body = FreeBody("Pushed", Vector3(0.0f, 0.0f, 0.0f));
    harness.StepFrame();
    Ref<AddForce> force = Restored<AddForce>();
    force->gameObject = OwnerSelector();
    force->vector = PhysicsTestVector(1.0f, 0.0f, 0.0f);
    // A velocity change leaves the mass out, so each push adds exactly 1 to the speed along x and
    // the speed counts the pushes.
    force->forceMode = QuarnEngine::ForceMode::VelocityChange;
    force->everyFrame = true;
    Ref<FsmInstance> machine = RunStoredActions(body->get_gameObject(), {force});
    EXPECT_NEAR(body->get_velocity().x, 1.0f, 1e-4f) << "the push of entering";
    // Frames shorter than the fixed step: some frames run no fixed step and push nothing.
    UseFrameTime(GetTimeManager()->GetFixedDeltaTime() / 4.0);
    const float start = body->get_velocity().x;
    int fixedSteps = 0;
    for (int frame = 0; frame < 12; ++frame)
    {
        const double before = GetTimeManager()->GetFixedStepTime();
        harness.StepFrame();
        // A frame this short runs at most one fixed step, so a changed time counts as one.
        if (GetTimeManager()->GetFixedStepTime() != before)
            ++fixedSteps;
    }
    EXPECT_GT(fixedSteps, 0);
    // Both bounds are needed: with no fixed step the loop would prove nothing, and with one in
    // each frame it could not tell the two kinds of frame apart.
    EXPECT_LT(fixedSteps, 12);
    EXPECT_NEAR(body->get_velocity().x, start + static_cast<float>(fixedSteps), 1e-3f) << "one push in each fixed step";
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}

// Velocity written and read in world axes or the target's own, on a body turned a quarter about y and
// moving at 3 along world x (its own z).
TEST_F(PhysicsActions, VelocityIsWrittenAndReadInTheChosenAxes)
{
    struct Case
    {
        const char* label;
        Ref<FsmVector3> vector;
        Ref<FsmFloat> x, y, z;
        QuarnEngine::Space space;
        Vector3 expected;
    };
    // The start velocity (3, 0, 0) is (0, 0, 3) in the body's own axes. Setting y alone to 5 there
    // makes (0, 5, 3), which is (3, 5, 0) in the world. A vector of (0, 0, 7) in those axes comes
    // out as (7, 0, 0). With the defaults, what was read is written back and nothing changes.
    const Case cases[] = {
        {"defaults write the body's own velocity back", NoneOf<FsmVector3>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), QuarnEngine::Space::Self, {3, 0, 0}},
        {"all three floats in world axes", NoneOf<FsmVector3>(), FsmFloat::FromFloat(1), FsmFloat::FromFloat(2), FsmFloat::FromFloat(3), QuarnEngine::Space::World, {1, 2, 3}},
        {"only y, in its own axes: the others kept", NoneOf<FsmVector3>(), NoneOf<FsmFloat>(), FsmFloat::FromFloat(5), NoneOf<FsmFloat>(), QuarnEngine::Space::Self, {3, 5, 0}},
        {"a vector in its own axes", PhysicsTestVector(0, 0, 7), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), NoneOf<FsmFloat>(), QuarnEngine::Space::Self, {7, 0, 0}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ++index;
        // Each case has a body of its own, so the velocity one case wrote is not where the next
        // begins.
        BodyRef body = FreeBody("Moving " + std::to_string(index), Vector3(index * 10.0f, 0.0f, 0.0f));
        body->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        harness.StepFrame();
        // The velocity is given after the frame and no frame follows before the checks, so the
        // body has not moved between the write and the read.
        body->set_velocity(Vector3(3.0f, 0.0f, 0.0f));
        Ref<SetVelocity> set = Restored<SetVelocity>();
        set->gameObject = OwnerSelector();
        set->vector = c.vector;
        set->x = c.x;
        set->y = c.y;
        set->z = c.z;
        set->space = c.space;
        Ref<FsmInstance> machine = RunStoredActions(body->get_gameObject(), {set});
        // No fixed step is awaited: the velocity is written when the state is entered and can be
        // read back at once.
        EXPECT_TRUE(NearVector3(body->get_velocity(), c.expected));
        EXPECT_EQ(StateOf(machine.Get()), "Done");
    }

    BodyRef body = FreeBody("Read", Vector3(-10.0f, 0.0f, 0.0f));
    body->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    harness.StepFrame();
    body->set_velocity(Vector3(3.0f, 0.0f, 0.0f));
    MachineVariables variables;
    Ref<GetVelocity> local = Restored<GetVelocity>();
    local->gameObject = OwnerSelector();
    local->vector = variables.Vector3Var("local");
    // The floats start at -1, so the zeros expected for x and y must have been written.
    local->x = variables.FloatVar("localX", -1.0f);
    local->y = variables.FloatVar("localY", -1.0f);
    local->z = variables.FloatVar("localZ", -1.0f);
    local->space = QuarnEngine::Space::Self;
    // Space is left at its default here, and the result shows that the default reads in world
    // axes.
    Ref<GetVelocity> world = Restored<GetVelocity>();
    world->gameObject = OwnerSelector();
    world->vector = variables.Vector3Var("world");
    Ref<GetSpeed> speed = Restored<GetSpeed>();
    speed->gameObject = OwnerSelector();
    speed->storeResult = variables.FloatVar("speed");
    // The two readings and the speed come from the same moment, as the three actions are entered
    // in one state without a frame between them.
    Ref<FsmInstance> machine = RunStoredActions(body->get_gameObject(), {local, world, speed}, variables);
    EXPECT_TRUE(NearVector3(machine->GetFsmVector3("local")->ReadValue(), Vector3(0.0f, 0.0f, 3.0f))) << "along its own forward axis";
    EXPECT_NEAR(machine->GetFsmFloat("localX")->ReadValue(), 0.0f, 1e-4f);
    EXPECT_NEAR(machine->GetFsmFloat("localY")->ReadValue(), 0.0f, 1e-4f);
    EXPECT_NEAR(machine->GetFsmFloat("localZ")->ReadValue(), 3.0f, 1e-4f);
    EXPECT_TRUE(NearVector3(machine->GetFsmVector3("world")->ReadValue(), Vector3(3.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(machine->GetFsmFloat("speed")->ReadValue(), 3.0f, 1e-4f);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// The body's properties: each setter and getter on its body, the tests storing their flag before they
// raise its event (a witness in the state reads the flag as the event arrives).
TEST_F(PhysicsActions, TheBodysPropertiesAreSetAndReadAndTheTestsStoreBeforeTheyRaise)
{
    // One row for a property. make builds the action and may add variables to the machine, prepare
    // changes the body beforehand and may be empty, state is where the machine must stand after
    // starting, and check looks at the body or the machine one frame later.
    struct Case
    {
        const char* label;
        std::function<Ref<FsmAction>(MachineVariables&)> make;
        std::function<void(QuarnEngine::Rigidbody&)> prepare;
        const char* state;
        std::function<void(QuarnEngine::Rigidbody&, FsmInstance&)> check;
        bool witnessed = false;
    };
    // Shared by the two rows that differ only in the body. The flag is named directly and not
    // through BoolVar, because the loop below already adds a variable of that name and a second
    // call would add it twice.
    auto kinematicTest = [](MachineVariables& variables) {
        Ref<IsKinematic> test = Restored<IsKinematic>();
        test->gameObject = OwnerSelector();
        test->trueEvent = EventRef("A");
        test->falseEvent = EventRef("B");
        test->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("flag"));
        return Ref<FsmAction>(test);
    };
    // The end states tell the kinds apart: "Done" for an action that finishes on entering, "Test"
    // for one that repeats every frame, "A" or "B" for a test that left on its event. The two rows
    // for a default leave their value unset: a drag of 1 and gravity turned on, against the 0 and
    // off that FreeBody gives.
    const Case cases[] = {
        {"GetMass", [](MachineVariables& v) { Ref<GetMass> a = Restored<GetMass>(); a->gameObject = OwnerSelector(); a->storeResult = v.FloatVar("mass"); return Ref<FsmAction>(a); },
         [](QuarnEngine::Rigidbody& body) { body.set_mass(2.5f); }, "Done",
         [](QuarnEngine::Rigidbody&, FsmInstance& machine) { EXPECT_FLOAT_EQ(machine.GetFsmFloat("mass")->ReadValue(), 2.5f); }},
        {"SetMass", [](MachineVariables& v) { Ref<SetMass> a = Restored<SetMass>(); a->gameObject = OwnerSelector(); a->mass = v.FloatVar("mass", 4.0f); return Ref<FsmAction>(a); },
         nullptr, "Done", [](QuarnEngine::Rigidbody& body, FsmInstance&) { EXPECT_FLOAT_EQ(body.get_mass(), 4.0f); }},
        {"SetDrag every frame", [](MachineVariables&) { Ref<SetDrag> a = Restored<SetDrag>(); a->gameObject = OwnerSelector(); a->drag = FsmFloat::FromFloat(0.75f); a->everyFrame = true; return Ref<FsmAction>(a); },
         nullptr, "Test", [](QuarnEngine::Rigidbody& body, FsmInstance&) { EXPECT_FLOAT_EQ(body.get_drag(), 0.75f); }},
        {"SetDrag's default", [](MachineVariables&) { Ref<SetDrag> a = Restored<SetDrag>(); a->gameObject = OwnerSelector(); return Ref<FsmAction>(a); },
         nullptr, "Done", [](QuarnEngine::Rigidbody& body, FsmInstance&) { EXPECT_FLOAT_EQ(body.get_drag(), 1.0f); }},
        {"SetAffectedByPhysics", [](MachineVariables&) { Ref<SetAffectedByPhysics> a = Restored<SetAffectedByPhysics>(); a->gameObject = OwnerSelector(); a->isKinematic = FsmBool::FromBool(true); return Ref<FsmAction>(a); },
         nullptr, "Done", [](QuarnEngine::Rigidbody& body, FsmInstance&) { EXPECT_TRUE(body.get_isKinematic()); }},
        {"SetAffectedByGravity's default", [](MachineVariables&) { Ref<SetAffectedByGravity> a = Restored<SetAffectedByGravity>(); a->gameObject = OwnerSelector(); return Ref<FsmAction>(a); },
         nullptr, "Done", [](QuarnEngine::Rigidbody& body, FsmInstance&) { EXPECT_TRUE(body.get_useGravity()); }},
        {"IsKinematic, true", kinematicTest, [](QuarnEngine::Rigidbody& body) { body.set_isKinematic(true); }, "A",
         [](QuarnEngine::Rigidbody&, FsmInstance& machine) { EXPECT_TRUE(machine.GetFsmBool("seen")->ReadValue()) << "stored before the event"; }, true},
        {"IsKinematic without events every frame", [](MachineVariables&) {
             Ref<IsKinematic> a = Restored<IsKinematic>();
             a->gameObject = OwnerSelector();
             a->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("flag"));
             a->everyFrame = true;
             return Ref<FsmAction>(a);
         },
         [](QuarnEngine::Rigidbody& body) { body.set_isKinematic(true); }, "Test",
         [](QuarnEngine::Rigidbody&, FsmInstance& machine) { EXPECT_TRUE(machine.GetFsmBool("flag")->ReadValue()); }},
        {"IsKinematic, false", kinematicTest, nullptr, "B",
         [](QuarnEngine::Rigidbody&, FsmInstance& machine) {
             EXPECT_FALSE(machine.GetFsmBool("flag")->ReadValue());
             EXPECT_FALSE(machine.GetFsmBool("seen")->ReadValue());
         }, true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        BodyRef body = FreeBody(c.label, Vector3(++index * 10.0f, 0.0f, 0.0f));
        if (c.prepare)
            c.prepare(*body);
        harness.StepFrame();
        MachineVariables variables;
        // The witness never finishes: only the tests, which leave on their events, have one.
        Ref<MessageWitness> witness = scripting::MakeRef<MessageWitness>();
        // For the tests with a witness both flags start false. A true in "seen" can then only mean
        // that the test had stored its flag before its event reached the witness.
        witness->watched = variables.BoolVar("flag", !c.witnessed);
        // The two variables are added in every case, also where the witness is left out of the
        // state, so an action may name "flag" without making it.
        witness->watchedAtEvent = variables.BoolVar("seen", !c.witnessed);
        const Ref<FsmAction> action = c.make(variables);
        std::vector<Ref<FsmAction>> actions{action};
        // The witness stands before the test, so it is already active when the test raises its
        // event on entering.
        if (c.witnessed)
            actions.insert(actions.begin(), witness);
        Ref<FsmInstance> machine =
            RunStored(body->get_gameObject(), {{"Test", actions, {{"FINISHED", "Done"}, {"A", "A"}, {"B", "B"}}}, {"Done"}, {"A"}, {"B"}}, variables);
        // The state is compared before the next frame, which shows that the event or the finish
        // came on entering.
        EXPECT_EQ(StateOf(machine.Get()), c.state);
        // The extra frame gives the actions that repeat one more run before the body is checked.
        harness.StepFrame();
        c.check(*body, *machine);
    }
}

TEST_F(PhysicsActions, BodiesAreSentToSleepAndWokenOneOrAll)
{
    BodyRef first = FreeBody("First", Vector3(0.0f, 0.0f, 0.0f));
    BodyRef second = FreeBody("Second", Vector3(10.0f, 0.0f, 0.0f));
    harness.StepFrame();
    MachineVariables variables;
    // Each action names its target, so the machine can live on an object that has no body. The
    // wake actions below do the same.
    Ref<SleepRigidBody> sleepFirst = Restored<SleepRigidBody>();
    sleepFirst->gameObject = ObjectSelector(first->get_gameObject());
    Ref<SleepRigidBody> sleepSecond = Restored<SleepRigidBody>();
    sleepSecond->gameObject = ObjectSelector(second->get_gameObject());
    Ref<IsSleeping> asleep = Restored<IsSleeping>();
    asleep->gameObject = ObjectSelector(first->get_gameObject());
    asleep->storeResult = variables.BoolVar("asleep");
    // The order in the state matters: the flag is read after the first body was sent to sleep. No
    // frame is stepped before the checks, so sleep takes effect at once.
    Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Sleeper"), {sleepFirst, sleepSecond, asleep}, variables);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_TRUE(machine->GetFsmBool("asleep")->ReadValue());
    EXPECT_TRUE(first->IsSleeping());
    EXPECT_TRUE(second->IsSleeping());

    Ref<WakeUpRigidBody> wakeFirst = Restored<WakeUpRigidBody>();
    wakeFirst->gameObject = ObjectSelector(first->get_gameObject());
    RunStoredActions(QuarnEngine::GameObject::New("Waker"), {wakeFirst});
    EXPECT_FALSE(first->IsSleeping());
    EXPECT_TRUE(second->IsSleeping()) << "only the target wakes";

    Ref<WakeAllRigidBodies> wakeAll = Restored<WakeAllRigidBodies>();
    // Repeating keeps this machine in its state, while the waking itself is already seen after
    // entering.
    wakeAll->everyFrame = true;
    Ref<FsmInstance> all = RunStoredActions(QuarnEngine::GameObject::New("Alarm"), {wakeAll});
    EXPECT_FALSE(second->IsSleeping());
    EXPECT_EQ(StateOf(all.Get()), "Test");
}

TEST_F(PhysicsActions, GravityTakesTheVectorItHoldsWithTheAxesThatAreGiven)
{
    // Gravity belongs to the whole scene and not to a body, so it is saved here and put back at
    // the end.
    const Vector3 before = QuarnEngine::Physics::get_gravity();
    struct Case
    {
        const char* label;
        Ref<FsmVector3> vector;
        // There is no y here: the action keeps its default for it, and the results show the
        // vector's y coming through.
        Ref<FsmFloat> x, z;
        Vector3 expected;
    };
    // A None vector is still read for what it holds, unlike in the force actions, where None hands
    // over to the floats. Holding (0, -2, 0) with a z of 3 gives (0, -2, 3).
    Ref<FsmVector3> noneHolding = NoneOf<FsmVector3>();
    noneHolding->WriteValue(Vector3(0.0f, -2.0f, 0.0f));
    const Case cases[] = {
        {"x given", PhysicsTestVector(0, -5, 0), FsmFloat::FromFloat(1), NoneOf<FsmFloat>(), {1, -5, 0}},
        {"a None vector gives what it holds", noneHolding, NoneOf<FsmFloat>(), FsmFloat::FromFloat(3), {0, -2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Ref<SetGravity> gravity = Restored<SetGravity>();
        gravity->vector = c.vector;
        gravity->x = c.x;
        gravity->z = c.z;
        RunStoredActions(QuarnEngine::GameObject::New(c.label), {gravity});
        EXPECT_TRUE(NearVector3(QuarnEngine::Physics::get_gravity(), c.expected));
    }
    // The checks in the loop do not end the test, so this line is reached when one of them fails
    // too.
    QuarnEngine::Physics::set_gravity(before);
}

// A joint connects to the body of the object given, or to the world when the object is none or has no
// body; an object without a joint is left alone and the action still finishes.
TEST_F(PhysicsActions, AJointConnectsToTheGivenBodyOrToTheWorld)
{
    BodyRef anchored = FreeBody("Anchored", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::SpringJoint> spring = anchored->get_gameObject()->AddComponent<QuarnEngine::SpringJoint>();
    ASSERT_TRUE(spring);
    BodyRef partner = FreeBody("Partner", Vector3(3.0f, 0.0f, 0.0f));
    GameObjectRef bodiless = MakeAt("Bodiless", Vector3(-3.0f, 0.0f, 0.0f));
    harness.StepFrame();
    // The connected body is read from the engine's own joint, found by the instance ID of its
    // script wrapper. It gives an instance ID as well: that of the partner's body, or 0 for the
    // world.
    auto* native = dynamic_cast<Quarn::Joint*>(InstanceIDMapFind(GetWrapperInstanceID(spring.Get())));
    ASSERT_NE(native, nullptr);

    struct Case
    {
        const char* label;
        GameObjectRef jointObject;
        Ref<FsmGameObject> rigidBody;
        int32_t expected;
    };
    const int32_t partnerID = GetWrapperInstanceID(partner.Get());
    // The rows work on one joint and depend on their order. Between the two that lead to the world
    // the partner is connected again, so each of those has something to undo. The row without a
    // joint expects the partner's ID because the row before it left that there.
    const Case cases[] = {
        {"to the partner's body", anchored->get_gameObject(), FsmGameObject::FromGameObject(partner->get_gameObject()), partnerID},
        {"an object without a body: the world", anchored->get_gameObject(), FsmGameObject::FromGameObject(bodiless), 0},
        {"to the partner again", anchored->get_gameObject(), FsmGameObject::FromGameObject(partner->get_gameObject()), partnerID},
        {"an object without a joint is left alone", bodiless, FsmGameObject::FromGameObject(nullptr), partnerID},
        {"none: the world", anchored->get_gameObject(), NoneOf<FsmGameObject>(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Ref<ConnectJoint> connect = Restored<ConnectJoint>();
        connect->joint = ObjectSelector(c.jointObject);
        connect->rigidBody = c.rigidBody;
        Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Rigger"), {connect});
        // Read straight after the machine has started: the connection is made on entering, without
        // a physics step.
        EXPECT_EQ(native->GetConnectedBody(), c.expected);
        EXPECT_EQ(StateOf(machine.Get()), "Done");
    }
}

// A missing body warns naming the class and the object and skips the work; the action finishes or
// repeats as it would, warning again on every repeat. A missing target warns nothing.
TEST_F(PhysicsActions, ATargetWithoutABodyWarnsOnEveryTryAndTheActionGoesOn)
{
    GameObjectRef bare = MakeAt("Bare Crate", Vector3(0.0f, 0.0f, 0.0f));
    Ref<AddForce> force = Restored<AddForce>();
    force->gameObject = ObjectSelector(bare);
    force->vector = PhysicsTestVector(1.0f, 0.0f, 0.0f);
    // The machine sits on another object than the target, so the name found in the warning is that
    // of the target and not of the owner.
    Ref<FsmInstance> once = RunStoredActions(QuarnEngine::GameObject::New("Pusher"), {force});
    EXPECT_EQ(StateOf(once.Get()), "Done");
    const std::vector<std::string> warnings = ActionLines(once.Get(), FsmLogEntryKind::Warning);
    // The first warning is read next, so an empty list has to end the test here.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::string(kMissingComponentLeadIn) + "Rigidbody" + kMissingComponentSeparator + "Bare Crate"), std::string::npos)
        << warnings[0];

    Ref<SetDrag> drag = Restored<SetDrag>();
    drag->gameObject = ObjectSelector(bare);
    drag->everyFrame = true;
    Ref<FsmInstance> repeating = RunStoredActions(QuarnEngine::GameObject::New("Dragger"), {drag});
    harness.StepFrames(2);
    // Entering gives one warning and the two frames one each, so 3. The action neither stops after
    // the first failure nor reports it just once.
    EXPECT_EQ(ActionLines(repeating.Get(), FsmLogEntryKind::Warning).size(), 3u) << "on entering and in each frame";
    EXPECT_EQ(StateOf(repeating.Get()), "Test");

    Ref<GetMass> nobody = Restored<GetMass>();
    // There is no object to look for a body on, so this is a different case from the bare crate:
    // the action finishes and the log holds no warning.
    nobody->gameObject = GivenObjectNone();
    Ref<FsmInstance> none = RunStoredActions(QuarnEngine::GameObject::New("Weigher"), {nobody});
    EXPECT_EQ(StateOf(none.Get()), "Done");
    EXPECT_TRUE(ActionLines(none.Get(), FsmLogEntryKind::Warning).empty());
}

// The setup check of the message actions: the owner needs a collider or a body for the messages.
TEST_F(PhysicsActions, TheMessageActionsCheckThatTheirOwnerCanReceiveMessages)
{
    struct Case
    {
        const char* owner;
        bool collider;
        bool body;
    };
    // Either component is enough, so the rows cover none, a collider alone and a body alone. The
    // expected text is empty for the last two.
    const Case cases[] = {{"Bare", false, false}, {"Boxed", true, false}, {"Bodied", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.owner);
        GameObjectRef owner = MakeAt(c.owner, Vector3(0.0f, 0.0f, 0.0f));
        if (c.collider)
            owner->AddComponent<QuarnEngine::BoxCollider>();
        if (c.body)
            owner->AddComponent<QuarnEngine::Rigidbody>();
        // The two actions share one owner and are told apart by their place in the state, 0 and 1,
        // when they are fetched below.
        Ref<FsmInstance> machine = RunStoredActions(owner, {Restored<DetectCollision>(), Restored<DetectTrigger>()});
        const std::string expected = c.collider || c.body ? std::string() : std::string(FsmActionUtil::kNoPhysicsSetupText);
        // The question goes to the action the machine built, which belongs to a state with an
        // owner. The one made in the line above was merely the model for the stored data.
        EXPECT_EQ(Built<DetectCollision>(*machine, "Test", 0).ProblemText(), expected);
        EXPECT_EQ(Built<DetectTrigger>(*machine, "Test", 1).ProblemText(), expected);
    }
}

// One explosion pushes every body with a collider in the sphere whose layer is in the mask, once per
// overlapping collider: a body with two colliders gets twice the push. Static colliders and bodies
// outside the sphere are passed over.
TEST_F(PhysicsActions, AnExplosionPushesEachBodyInTheMaskOncePerOverlappingCollider)
{
    struct Case
    {
        const char* label;
        std::vector<int32_t> layers;
        bool invert;
        // Whether the ball on the ordinary layer is to be pushed; the next field says the same of
        // the ball on layer 2.
        bool plain;
        bool ignored;
    };
    // The list names the layers to take. Left empty it keeps the default mask, which spares layer
    // 2; inverted while empty it leaves nothing out.
    const Case cases[] = {
        {"the default mask leaves layer 2 alone", {}, false, true, false},
        {"only layer 2", {kIgnoreRaycastLayer}, false, false, true},
        {"an empty list inverted takes every layer", {}, true, true, true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The scenes of the cases lie 100 units apart, so a blast of radius 5 cannot reach what
        // another case left behind.
        const Vector3 centre(static_cast<float>(++index) * 100.0f, 0.0f, 0.0f);
        // The plain and the doubled ball are both 2 units from the centre, in different
        // directions. At the same distance each overlap gives the same push, so their speeds can
        // be compared.
        BodyRef plain = PhysicsTestBall("Plain", centre + Vector3(2.0f, 0.0f, 0.0f));
        BodyRef ignored = PhysicsTestBall("Ignored", centre + Vector3(-2.0f, 0.0f, 0.0f), 1.0f, kIgnoreRaycastLayer);
        BodyRef doubled = PhysicsTestBall("Doubled", centre + Vector3(0.0f, 0.0f, 2.0f));
        // A second sphere in the same place gives the body two overlaps with the blast, and
        // therefore two pushes.
        doubled->get_gameObject()->AddComponent<QuarnEngine::SphereCollider>();
        // At 20 units it is well outside the radius of 5 and must stay at rest.
        BodyRef far = PhysicsTestBall("Far", centre + Vector3(0.0f, 0.0f, -20.0f));
        // The wall stands inside the sphere but has no body, so the blast meets a collider with
        // nothing to push and has to go on to the others.
        BoxAt("Wall", centre + Vector3(0.0f, 3.0f, 0.0f));
        harness.StepFrame();

        Ref<Explosion> blast = Restored<Explosion>();
        blast->center = FsmVector3::FromVector3(centre.x, centre.y, centre.z);
        blast->force = FsmFloat::FromFloat(10.0f);
        blast->radius = FsmFloat::FromFloat(5.0f);
        // A velocity change leaves mass out of the result, so the speeds depend on distance and
        // the number of overlaps.
        blast->forceMode = QuarnEngine::ForceMode::VelocityChange;
        blast->layerMask = PhysicsTestLayers(c.layers);
        blast->invertMask = FsmBool::FromBool(c.invert);
        Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Bomb"), {blast});
        StepFixed();
        EXPECT_EQ(StateOf(machine.Get()), "Done");

        const float plainSpeed = plain->get_velocity().get_magnitude();
        // A speed above 0.1 counts as pushed. The true speed depends on how the force falls off
        // with distance, which this test does not fix.
        EXPECT_EQ(plainSpeed > 0.1f, c.plain);
        EXPECT_EQ(ignored->get_velocity().get_magnitude() > 0.1f, c.ignored);
        EXPECT_FLOAT_EQ(far->get_velocity().get_magnitude(), 0.0f);
        if (c.plain)
        {
            EXPECT_TRUE(NearVector3(plain->get_velocity().get_normalized(), Vector3(1.0f, 0.0f, 0.0f))) << "away from the centre";
            EXPECT_NEAR(doubled->get_velocity().get_magnitude(), 2.0f * plainSpeed, 1e-3f);
        }
        // The balls are removed before the next case. The wall stays, far from the next centre.
        for (const BodyRef& body : {plain, ignored, doubled, far})
            QuarnEngine::Object::DestroyImmediate(body->get_gameObject());
    }

    // One body: pushed away from the point a None centre holds (the origin).
    BodyRef single = PhysicsTestBall("Single", Vector3(3.0f, 0.0f, 0.0f));
    harness.StepFrame();
    // The centre is not set, so it keeps its None default. The ball at x 3 is within the radius of
    // 5 around the origin and must leave along +x.
    Ref<AddExplosionForce> push = Restored<AddExplosionForce>();
    push->gameObject = OwnerSelector();
    push->force = FsmFloat::FromFloat(10.0f);
    push->radius = FsmFloat::FromFloat(5.0f);
    push->forceMode = QuarnEngine::ForceMode::VelocityChange;
    Ref<FsmInstance> machine = RunStoredActions(single->get_gameObject(), {push});
    StepFixed();
    EXPECT_TRUE(NearVector3(single->get_velocity().get_normalized(), Vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_GT(single->get_velocity().get_magnitude(), 1.0f);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// Rays from an object (in its own axes with space self) or a position (always world axes), limited by
// distance or without end, filtered by the layer mask; every cast leaves its record in the machine,
// which the hit's state reads back.
TEST_F(PhysicsActions, ARayCastFromTheChosenOriginStoresItsHitAndLeavesTheRecordInTheMachine)
{
    // Boxes are 1 wide, so a ray from the origin meets the one at 5 after 4.5. The far one at 5000
    // is met after 4999.5, beyond the limit of 100 that most of the rows set.
    BoxAt("Near", Vector3(0.0f, 0.0f, 5.0f));
    BoxAt("Side", Vector3(5.0f, 0.0f, 0.0f));
    BoxAt("Hidden", Vector3(-5.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f), kIgnoreRaycastLayer);
    BoxAt("Far", Vector3(0.0f, 0.0f, -5000.0f));
    harness.StepFrame();

    struct Case
    {
        const char* label;
        bool fromObject;
        Vector3 fromPosition;
        Vector3 direction;
        QuarnEngine::Space space;
        float distance;
        bool invert;
        // The name is both the switch and the expectation: null stands for a miss, and the outputs
        // then have to follow other rules.
        const char* hit; // nullptr for a miss
        float hitDistance;
    };
    // The eye is turned a quarter about y, so its own z points along the world's x and the first
    // row meets "Side", while the same direction in world axes meets "Near". Starting at z 1
    // shortens the way to 3.5. The third row asks for the object's axes without an object, and
    // still goes along the world's z.
    const Case cases[] = {
        {"from the object along its own z", true, {}, {0, 0, 1}, QuarnEngine::Space::Self, 100.0f, false, "Side", 4.5f},
        {"from the object in world axes", true, {}, {0, 0, 1}, QuarnEngine::Space::World, 100.0f, false, "Near", 4.5f},
        {"from a position: world axes even with space self", false, {0, 0, 1}, {0, 0, 1}, QuarnEngine::Space::Self, 100.0f, false, "Near", 3.5f},
        {"too short", true, {}, {0, 0, 1}, QuarnEngine::Space::World, 3.0f, false, nullptr, 0.0f},
        {"-1 casts without end", true, {}, {0, 0, -1}, QuarnEngine::Space::World, -1.0f, false, "Far", 4999.5f},
        {"layer 2 is left out by default", true, {}, {-1, 0, 0}, QuarnEngine::Space::World, 100.0f, false, nullptr, 0.0f},
        {"an inverted empty mask takes every layer", true, {}, {-1, 0, 0}, QuarnEngine::Space::World, 100.0f, true, "Hidden", 4.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The eye has no collider, so those left over from earlier rows are not in the way of
        // later rays.
        GameObjectRef eye = MakeAt("Eye", Vector3(0.0f, 0.0f, 0.0f));
        eye->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        MachineVariables variables;
        Ref<Raycast> ray = Restored<Raycast>();
        ray->fromGameObject = c.fromObject ? OwnerSelector() : GivenObjectNone();
        ray->fromPosition = FsmVector3::FromVector3(c.fromPosition.x, c.fromPosition.y, c.fromPosition.z);
        ray->direction = FsmVector3::FromVector3(c.direction.x, c.direction.y, c.direction.z);
        ray->space = c.space;
        ray->distance = FsmFloat::FromFloat(c.distance);
        ray->hitEvent = EventRef("A");
        // The flag starts at the opposite of what is expected, so in both kinds of row it must
        // have been written.
        ray->storeDidHit = variables.BoolVar("didHit", !c.hit);
        ray->storeHitObject = variables.ObjectVar("hitObject");
        ray->storeHitPoint = variables.Vector3Var("hitPoint", Vector3(9.0f, 9.0f, 9.0f));
        ray->storeHitDistance = variables.FloatVar("hitDistance", -7.0f);
        // With an interval of 0 the action casts once on entering and finishes, which leaves
        // "Done" as the state after a miss.
        ray->repeatInterval = FsmInteger::FromInt(0);
        ray->invertMask = FsmBool::FromBool(c.invert);
        // This action stands in the state the hit leads to. It runs after the cast's own state has
        // been left, so what it writes comes from the machine's record and not from the action
        // that cast.
        Ref<GetRaycastInfo> info = Restored<GetRaycastInfo>();
        info->gameObjectHit = variables.ObjectVar("infoObject");
        info->distance = variables.FloatVar("infoDistance", -7.0f);
        Ref<FsmInstance> machine =
            RunStored(eye, {{"Test", {ray}, {{"FINISHED", "Done"}, {"A", "A"}}}, {"Done"}, {"A", {info}}}, variables);

        // Taken before the checks split, because a miss leaves a record too: one without a
        // collider.
        const QuarnEngine::RaycastHit record = machine->GetLastRaycastHit();
        EXPECT_EQ(machine->GetFsmBool("didHit")->ReadValue(), c.hit != nullptr);
        if (c.hit == nullptr)
        {
            // On a miss the flag and the object are written, the point and the distance are not,
            // so those two still hold their starting values.
            EXPECT_EQ(StateOf(machine.Get()), "Done") << "an interval of 0 finishes";
            EXPECT_FALSE(IsLiveObject(record.collider)) << "a miss is stored too";
            EXPECT_FALSE(machine->GetFsmGameObject("hitObject")->ReadValue());
            EXPECT_EQ(machine->GetFsmVector3("hitPoint")->ReadValue(), Vector3(9.0f, 9.0f, 9.0f)) << "kept on a miss";
            EXPECT_EQ(machine->GetFsmFloat("hitDistance")->ReadValue(), -7.0f);
            continue;
        }
        EXPECT_EQ(StateOf(machine.Get()), "A") << "the hit's event";
        ASSERT_TRUE(IsLiveObject(record.collider));
        EXPECT_EQ(record.collider->get_gameObject()->get_name(), c.hit);
        EXPECT_EQ(machine->GetFsmGameObject("hitObject")->ReadValue()->get_name(), c.hit);
        EXPECT_NEAR(machine->GetFsmFloat("hitDistance")->ReadValue(), c.hitDistance, 1e-2f);
        // The point is compared exactly, as the output and the record come from one cast. The
        // distance above is compared with a tolerance because it was worked out by hand.
        EXPECT_EQ(machine->GetFsmVector3("hitPoint")->ReadValue(), record.point);
        EXPECT_EQ(machine->GetFsmGameObject("infoObject")->ReadValue()->get_name(), c.hit) << "the record read back";
        EXPECT_EQ(machine->GetFsmFloat("infoDistance")->ReadValue(), record.distance);
    }

    // A distance of 0 casts nothing: the record of the cast before it stays, the outputs too.
    MachineVariables variables;
    // The first cast finds "Near" straight ahead. Its record is the one that must survive the
    // second action.
    Ref<Raycast> hitting = Restored<Raycast>();
    hitting->fromGameObject = GivenObjectNone();
    hitting->fromPosition = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    hitting->direction = FsmVector3::FromVector3(0.0f, 0.0f, 1.0f);
    hitting->repeatInterval = FsmInteger::FromInt(0);
    Ref<Raycast> idle = Restored<Raycast>();
    idle->fromGameObject = GivenObjectNone();
    idle->fromPosition = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    // This way lies "Side". Had a cast been made, the record would name that box; had it missed,
    // idleHit would have turned false. Neither happens with a distance of 0.
    idle->direction = FsmVector3::FromVector3(1.0f, 0.0f, 0.0f);
    idle->distance = FsmFloat::FromFloat(0.0f);
    idle->storeDidHit = variables.BoolVar("idleHit", true);
    idle->repeatInterval = FsmInteger::FromInt(0);
    Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Idle"), {hitting, idle}, variables);
    ASSERT_TRUE(IsLiveObject(machine->GetLastRaycastHit().collider));
    EXPECT_EQ(machine->GetLastRaycastHit().collider->get_gameObject()->get_name(), "Near");
    EXPECT_TRUE(machine->GetFsmBool("idleHit")->ReadValue());
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// The repeat interval counts frames: a cast on entering and then every third frame; a negative interval
// casts on entering only and holds the state. The debug line runs from the origin along the direction
// unnormalised, no further than 1000 times it, in the debug colour.
TEST_F(PhysicsActions, RayCastsRepeatByTheirIntervalAndDrawTheirDebugLine)
{
    // The debug lines recorded while the scene's own physics answers the casts.
    IPhysics* physics = GetIPhysics();
    // The scene's physics and ray cast modules are fetched before the fakes are made and set again
    // after them. In another order the casts would be answered by the fakes, and just the line
    // drawing is meant to be replaced.
    IRaycast* raycast = GetIRaycast();
    HarnessFakes fakes;
    SetIPhysics(physics);
    SetIRaycast(raycast);
    // A reference to the list the fakes write to, so its size follows the drawing and the clearing
    // at the start of each case.
    const std::vector<FakeLines::Drawn>& drawn = fakes.Lines().drawn;

    struct Case
    {
        int32_t interval;
        // Seven counts for each row. As each cast draws one line, the number of lines is the
        // number of casts so far.
        std::vector<size_t> linesAfterFrames; // after entering, then after each of six frames
        const char* state;
    };
    // An interval of 3 casts on entering and in the third and sixth frame, giving 1, 1, 1, 2, 2,
    // 2, 3. An interval of 1 adds a line in each frame. -1 and 0 both cast once, and differ in the
    // state: -1 holds it, 0 finishes.
    const Case cases[] = {
        {3, {1, 1, 1, 2, 2, 2, 3}, "Test"},
        {1, {1, 2, 3, 4, 5, 6, 7}, "Test"},
        {-1, {1, 1, 1, 1, 1, 1, 1}, "Test"},
        {0, {1, 1, 1, 1, 1, 1, 1}, "Done"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.interval);
        fakes.Lines().drawn.clear();
        Ref<Raycast> ray = Restored<Raycast>();
        ray->fromGameObject = GivenObjectNone();
        ray->fromPosition = FsmVector3::FromVector3(1.0f, 2.0f, 3.0f);
        // A direction of length 2 is chosen so that a normalised line would end somewhere else.
        ray->direction = FsmVector3::FromVector3(0.0f, 2.0f, 0.0f);
        ray->distance = FsmFloat::FromFloat(-1.0f);
        ray->repeatInterval = FsmInteger::FromInt(c.interval);
        ray->debug = FsmBool::FromBool(true);
        // Destroyed after its case, so that its machine draws no further lines.
        GameObjectRef scanner = QuarnEngine::GameObject::New("Scanner");
        Ref<FsmInstance> machine = RunStoredActions(scanner, {ray});
        // The first count is taken before any frame, so it shows the cast made on entering.
        std::vector<size_t> counts{drawn.size()};
        for (int frame = 0; frame < 6; ++frame)
        {
            harness.StepFrame();
            counts.push_back(drawn.size());
        }
        EXPECT_EQ(counts, c.linesAfterFrames);
        EXPECT_EQ(StateOf(machine.Get()), c.state);
        QuarnEngine::Object::DestroyImmediate(scanner);
    }
    // The list still holds the line of the last row. The rows share origin and direction, so any
    // of them would do.
    ASSERT_FALSE(drawn.empty());
    const FakeLines::Drawn& line = drawn.back();
    EXPECT_EQ(line.member, "Debug.DrawLine");
    EXPECT_EQ(line.a, Vector3f(1.0f, 2.0f, 3.0f));
    // The end is the origin plus 1000 times the direction: 2 + 1000 * 2 = 2002 along y.
    // Normalised, it would have been 1002.
    EXPECT_EQ(line.b, Vector3f(1.0f, 2002.0f, 3.0f)) << "an endless ray is drawn 1000 times its direction long";
    EXPECT_FLOAT_EQ(line.color.g, 235.0f / 255.0f) << "the default yellow";
    EXPECT_FLOAT_EQ(line.color.b, 4.0f / 255.0f);
    EXPECT_EQ(line.duration, 0.0f);
    EXPECT_TRUE(line.depthTest);
}

// The info actions read the machine's records: before any message or cast they write nothing.
TEST_F(PhysicsActions, TheInfoActionsWriteNothingBeforeTheirRecordExists)
{
    MachineVariables variables;
    // The object outputs start with a real object, so an action that cleared them for want of a
    // record would be noticed.
    GameObjectRef marker = MakeAt("Marker", Vector3(0.0f, 0.0f, 0.0f));
    Ref<GetCollisionInfo> collision = Restored<GetCollisionInfo>();
    collision->gameObjectHit = variables.ObjectVar("collided", marker);
    collision->relativeSpeed = variables.FloatVar("speed", -1.0f);
    Ref<GetTriggerInfo> trigger = Restored<GetTriggerInfo>();
    trigger->gameObjectHit = variables.ObjectVar("triggered", marker);
    trigger->physicsMaterialName = variables.StringVar("material", "kept");
    Ref<GetRaycastInfo> ray = Restored<GetRaycastInfo>();
    ray->gameObjectHit = variables.ObjectVar("cast", marker);
    ray->distance = variables.FloatVar("distance", -1.0f);
    // The reader has no collider and nothing in its state casts a ray, so none of the three
    // records has been made. The actions still finish.
    Ref<FsmInstance> machine = RunStoredActions(QuarnEngine::GameObject::New("Reader"), {collision, trigger, ray}, variables);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_EQ(machine->GetFsmGameObject("collided")->ReadValue(), marker);
    EXPECT_EQ(machine->GetFsmFloat("speed")->ReadValue(), -1.0f);
    EXPECT_EQ(machine->GetFsmGameObject("triggered")->ReadValue(), marker);
    EXPECT_EQ(machine->GetFsmString("material")->ReadValue(), "kept");
    EXPECT_EQ(machine->GetFsmGameObject("cast")->ReadValue(), marker);
    EXPECT_EQ(machine->GetFsmFloat("distance")->ReadValue(), -1.0f);
}

// A ball falling onto grounds of three tags: the engine's collision message reaches the machine through
// the forwarder its DetectCollision asked for; the machine keeps the collision before the action sees
// it, so the state the action's event leads to reads it back. Tags compare exactly.
TEST_F(PhysicsActions, AFallingBallsCollisionIsDetectedByTagAndReadBackInTheStateItLeadsTo)
{
    struct Case
    {
        const char* groundTag;
        const char* filter;
        bool detected;
    };
    // The second row differs from the first in the case of one letter and must not match. In all
    // three rows the ball lands in the same way, so the difference lies in the filter alone.
    const Case cases[] = {{"Player", "Player", true}, {"Player", "player", false}, {"Untagged", "Player", false}};
    std::vector<Ref<FsmInstance>> machines;
    std::vector<GameObjectRef> grounds;
    for (const Case& c : cases)
    {
        // The scenes are 20 apart and the grounds 10 wide, so each ball has its own ground.
        const float x = static_cast<float>(machines.size()) * 20.0f;
        // A box 1 high centred at y -0.5 has its top at y 0, which is the height expected of the
        // contact point.
        Ref<QuarnEngine::BoxCollider> ground = BoxAt("Ground", Vector3(x, -0.5f, 0.0f), Vector3(10.0f, 1.0f, 10.0f));
        ground->get_gameObject()->set_tag(c.groundTag);
        grounds.push_back(ground->get_gameObject());
        // Radius 0.5 at height 1 leaves half a unit to fall, enough for a relative speed above
        // zero.
        BodyRef ball = PhysicsTestBall("Ball", Vector3(x, 1.0f, 0.0f));
        ball->set_useGravity(true);

        MachineVariables variables;
        Ref<DetectCollision> detect = Restored<DetectCollision>();
        detect->collideTag = FsmString::FromString(c.filter);
        detect->sendEvent = EventRef("A");
        detect->storeCollider = variables.ObjectVar("other");
        // The force starts at -1, a value no speed can have, so an unwritten output can be told
        // from a small one.
        detect->storeForce = variables.FloatVar("force", -1.0f);
        Ref<GetCollisionInfo> info = Restored<GetCollisionInfo>();
        info->gameObjectHit = variables.ObjectVar("hitObject");
        info->relativeVelocity = variables.Vector3Var("relativeVelocity");
        info->relativeSpeed = variables.FloatVar("relativeSpeed", -1.0f);
        info->contactPoint = variables.Vector3Var("point", Vector3(9.0f, 9.0f, 9.0f));
        info->contactNormal = variables.Vector3Var("normal");
        info->physicsMaterialName = variables.StringVar("material");
        // The machine is on the ball, so the record's other collider is the ground and the normal
        // points up, towards the ball.
        machines.push_back(RunStored(ball->get_gameObject(), {{"Test", {detect}, {{"A", "A"}}}, {"A", {info}}}, variables));
    }
    // Waits for the first ball to be detected, at most 150 frames. The others fall from the same
    // height, and the ten frames after the loop give their messages time to arrive; those machines
    // have no change of state to wait for.
    for (int frame = 0; frame < 150 && StateOf(machines[0].Get()) != "A"; ++frame)
        harness.StepFrame();
    harness.StepFrames(10);

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.groundTag) + " / " + c.filter);
        FsmInstance& machine = *machines[i];
        // The build asked for the enter message and not for stay: a machine gets the kinds its
        // actions want and no more.
        EXPECT_TRUE(machine.GetNeedCollisionEnter());
        EXPECT_FALSE(machine.GetNeedCollisionStay());
        ASSERT_TRUE(machine.GetLastCollision()) << "the ball landed and the machine kept the collision";
        // Checked for the rejected rows too: the machine keeps the collision whether or not an
        // action's filter accepts it.
        EXPECT_EQ(PhysicsTestObjectOf(machine.GetLastCollision()->get_collider()), grounds[i]);
        if (!c.detected)
        {
            // A rejected tag leaves both outputs as they were, not just the event unsent.
            EXPECT_EQ(StateOf(&machine), "Test");
            EXPECT_FALSE(machine.GetFsmGameObject("other")->ReadValue());
            EXPECT_EQ(machine.GetFsmFloat("force")->ReadValue(), -1.0f);
            continue;
        }
        EXPECT_EQ(StateOf(&machine), "A");
        EXPECT_EQ(machine.GetFsmGameObject("other")->ReadValue(), grounds[i]);
        EXPECT_GT(machine.GetFsmFloat("force")->ReadValue(), 0.0f);
        EXPECT_EQ(machine.GetFsmGameObject("hitObject")->ReadValue(), grounds[i]) << "read back in the state the event led to";
        EXPECT_FLOAT_EQ(machine.GetFsmFloat("relativeSpeed")->ReadValue(), machine.GetFsmFloat("force")->ReadValue())
            << "the same collision";
        // Speed, velocity and force describe one impact, so the length of the vector has to agree
        // with the number that the other action stored.
        EXPECT_NEAR(machine.GetFsmVector3("relativeVelocity")->ReadValue().get_magnitude(), machine.GetFsmFloat("force")->ReadValue(), 1e-4f);
        EXPECT_NEAR(machine.GetFsmVector3("point")->ReadValue().y, 0.0f, 0.05f);
        EXPECT_TRUE(NearVector3(machine.GetFsmVector3("normal")->ReadValue(), Vector3(0.0f, 1.0f, 0.0f), 1e-2f));
        // The name is taken from the collider's own material at run time, so the test does not
        // depend on what a material made by default is called.
        EXPECT_EQ(machine.GetFsmString("material")->ReadValue(), grounds[i]->GetComponent<QuarnEngine::Collider>()->get_material()->get_name());
    }
}

// Which message each kind waits for, with records raised to the machine as the forwarders raise them:
// the machine asks for that message only and keeps each record before its actions see it; a collision
// without contacts leaves the contact outputs alone.
TEST_F(PhysicsActions, EachCollisionKindAsksForItsMessageAndActsOnThatOneOnly)
{
    Ref<QuarnEngine::BoxCollider> wall = BoxAt("Wall", Vector3(0.0f, 0.0f, 5.0f));
    wall->get_gameObject()->set_tag("Player");
    harness.StepFrame();
    // The report is made by hand with a collider, a velocity and no contacts. Its velocity (0, 3,
    // 4) has the length 5, which is the force and the speed expected below.
    Ref<QuarnEngine::Collision> report = scripting::MakeRef<QuarnEngine::Collision>();
    report->collider = wall;
    report->velocityDifference = Vector3(0.0f, 3.0f, 4.0f);

    using Raise = void (FsmInstance::*)(const Ref<QuarnEngine::Collision>&);
    // The members stand in the order of the first three collision kinds, so an index into this
    // table can be compared with the kind.
    const Raise raises[] = {&FsmInstance::OnCollisionEnter, &FsmInstance::OnCollisionStay, &FsmInstance::OnCollisionExit};
    // The fourth kind asks for none of the three messages, so its machine has no such forwarder
    // and stays in "Test" through all of them.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        MachineVariables variables;
        Ref<DetectCollision> detect = Restored<DetectCollision>();
        detect->collision = static_cast<CollisionKind>(kind);
        detect->collideTag = FsmString::FromString("Player");
        detect->sendEvent = EventRef("A");
        detect->storeForce = variables.FloatVar("force", -1.0f);
        Ref<GetCollisionInfo> info = Restored<GetCollisionInfo>();
        info->gameObjectHit = variables.ObjectVar("hitObject");
        info->relativeSpeed = variables.FloatVar("relativeSpeed");
        info->contactPoint = variables.Vector3Var("point", Vector3(9.0f, 9.0f, 9.0f));
        info->physicsMaterialName = variables.StringVar("material");
        // The witness stands before the action under test and looks at the record as each message
        // arrives. It sees the messages of the other kinds too.
        Ref<MessageWitness> witness = scripting::MakeRef<MessageWitness>();
        witness->recordKept = variables.BoolVar("kept");
        GameObjectRef host = MakeAt("Host", Vector3(0.0f, 0.0f, 0.0f));
        Ref<FsmInstance> machine = RunStored(host, {{"Test", {witness, detect}, {{"A", "A"}}}, {"A", {info}}}, variables);
        EXPECT_EQ(machine->GetNeedCollisionEnter(), kind == 0);
        EXPECT_EQ(machine->GetNeedCollisionStay(), kind == 1);
        EXPECT_EQ(machine->GetNeedCollisionExit(), kind == 2);
        // The flags say what the machine needs, and the components on the host show that the need
        // was met when the machine was taken over.
        EXPECT_EQ(static_cast<bool>(host->GetComponent<PlovanCollisionEnterForwarder>()), kind == 0) << "the forwarder added";
        EXPECT_EQ(static_cast<bool>(host->GetComponent<PlovanCollisionStayForwarder>()), kind == 1);
        EXPECT_EQ(static_cast<bool>(host->GetComponent<PlovanCollisionExitForwarder>()), kind == 2);

        // The messages come in the order enter, stay, exit until the machine leaves the state. For
        // the stay kind, enter must change nothing and stay must lead to "A"; exit is then not
        // raised.
        for (int message = 0; message < 3 && StateOf(machine.Get()) == "Test"; ++message)
        {
            (machine.Get()->*raises[message])(report);
            EXPECT_EQ(StateOf(machine.Get()), message == kind ? "A" : "Test") << "message " << message;
        }
        // The same report is raised each time, so this holds for the fourth kind as well: the
        // record is kept though no action waits for it.
        EXPECT_EQ(machine->GetLastCollision().Get(), report.Get());
        EXPECT_TRUE(machine->GetFsmBool("kept")->ReadValue()) << "kept before the actions saw the message";
        // Nothing was detected, so "A" was not entered and the outputs of the info action have
        // nothing to show.
        if (kind == 3)
        {
            EXPECT_EQ(machine->GetFsmFloat("force")->ReadValue(), -1.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(machine->GetFsmFloat("force")->ReadValue(), 5.0f);
        EXPECT_EQ(machine->GetFsmGameObject("hitObject")->ReadValue(), wall->get_gameObject());
        EXPECT_FLOAT_EQ(machine->GetFsmFloat("relativeSpeed")->ReadValue(), 5.0f);
        EXPECT_EQ(machine->GetFsmString("material")->ReadValue(), wall->get_material()->get_name());
        EXPECT_EQ(machine->GetFsmVector3("point")->ReadValue(), Vector3(9.0f, 9.0f, 9.0f)) << "no contacts: the point is left alone";
    }

    // A record kept after its other object was destroyed raises as the record does when asked for
    // that object, before anything is written.
    MachineVariables variables;
    // The record is made while the wall exists and read after it is gone. The outputs start with a
    // marker and -1, so a write made before the exception would be seen.
    GameObjectRef marker = MakeAt("Marker", Vector3(0.0f, 0.0f, 0.0f));
    Ref<GetCollisionInfo> late = Restored<GetCollisionInfo>();
    late->gameObjectHit = variables.ObjectVar("hitObject", marker);
    late->relativeSpeed = variables.FloatVar("relativeSpeed", -1.0f);
    GameObjectRef host = MakeAt("Late", Vector3(0.0f, 0.0f, 0.0f));
    // The first state is empty, so the record is kept without an action that asked for it, and the
    // machine waits there until the test raises the event itself.
    Ref<FsmInstance> machine = RunStored(host, {{"Test", {}, {{"A", "A"}}}, {"A", {late}}}, variables);
    machine->OnCollisionEnter(report);
    // The report still refers to the collider, but the engine object behind it no longer exists.
    QuarnEngine::Object::DestroyImmediate(wall->get_gameObject());
    // The event enters the state of the info action, and what that action throws comes out through
    // the call that raised the event.
    EXPECT_THROW(machine->RaiseEvent(Event("A")), System::Exception);
    EXPECT_EQ(machine->GetFsmGameObject("hitObject")->ReadValue(), marker);
    EXPECT_EQ(machine->GetFsmFloat("relativeSpeed")->ReadValue(), -1.0f);
}

// A ball falling through a trigger slab: the enter and the exit message each reach the machine that
// asked for it; the machine keeps the other collider, which the next state reads back.
TEST_F(PhysicsActions, ABallPassingATriggerIsDetectedOnEnteringAndOnLeaving)
{
    // The two kinds each get a ball and a slab of their own. The index of a kind is also that of
    // its machine and its slab.
    const TriggerKind kinds[] = {TriggerKind::OnTriggerEnter, TriggerKind::OnTriggerExit};
    std::vector<Ref<FsmInstance>> machines;
    std::vector<GameObjectRef> slabs;
    for (TriggerKind kind : kinds)
    {
        const float x = static_cast<float>(machines.size()) * 20.0f;
        // The slab is 0.2 thick around y 0. A ball of radius 0.5 touches it with its centre at
        // about 0.6 and has left it at about -0.6, so the two messages come at different times.
        Ref<QuarnEngine::BoxCollider> slab = BoxAt("Slab", Vector3(x, 0.0f, 0.0f), Vector3(10.0f, 0.2f, 10.0f));
        // A trigger does not stop the ball, which therefore falls out of the other side; a solid
        // box would hold it and no exit would come.
        slab->set_isTrigger(true);
        slab->get_gameObject()->set_tag("Player");
        slabs.push_back(slab->get_gameObject());
        BodyRef ball = PhysicsTestBall("Ball", Vector3(x, 1.5f, 0.0f));
        ball->set_useGravity(true);

        MachineVariables variables;
        Ref<DetectTrigger> detect = Restored<DetectTrigger>();
        detect->trigger = kind;
        detect->collideTag = FsmString::FromString("Player");
        detect->sendEvent = EventRef("A");
        detect->storeCollider = variables.ObjectVar("other");
        Ref<GetTriggerInfo> info = Restored<GetTriggerInfo>();
        info->gameObjectHit = variables.ObjectVar("seen");
        info->physicsMaterialName = variables.StringVar("material");
        Ref<MessageWitness> witness = scripting::MakeRef<MessageWitness>();
        witness->recordKept = variables.BoolVar("kept");
        machines.push_back(RunStored(ball->get_gameObject(), {{"Test", {witness, detect}, {{"A", "A"}}}, {"A", {info}}}, variables));
    }
    // The wait is for the machine that looks for leaving. Both balls start at the same height, so
    // the other one has entered its slab by then. The limit of 200 frames turns a message that
    // stays away into a failed check below.
    for (int frame = 0; frame < 200 && StateOf(machines[1].Get()) != "A"; ++frame)
        harness.StepFrame();

    for (size_t i = 0; i < std::size(kinds); ++i)
    {
        SCOPED_TRACE(i);
        FsmInstance& machine = *machines[i];
        // Each machine asked for one of the two messages, so the one on the exit kind reached "A"
        // by leaving the slab and not by entering it.
        EXPECT_EQ(machine.GetNeedTriggerEnter(), kinds[i] == TriggerKind::OnTriggerEnter);
        EXPECT_EQ(machine.GetNeedTriggerExit(), kinds[i] == TriggerKind::OnTriggerExit);
        EXPECT_EQ(StateOf(&machine), "A");
        // The record still names the slab after the ball has left it.
        EXPECT_EQ(PhysicsTestObjectOf(machine.GetLastTriggerCollider()), slabs[i]);
        EXPECT_TRUE(machine.GetFsmBool("kept")->ReadValue()) << "kept before the actions saw the message";
        EXPECT_EQ(machine.GetFsmGameObject("other")->ReadValue(), slabs[i]);
        // This value was written in the state the event led to, so it comes from the machine's
        // record; "other" was stored by the detecting action itself.
        EXPECT_EQ(machine.GetFsmGameObject("seen")->ReadValue(), slabs[i]);
        EXPECT_EQ(machine.GetFsmString("material")->ReadValue(), slabs[i]->GetComponent<QuarnEngine::Collider>()->get_material()->get_name());
    }
}
} // namespace
