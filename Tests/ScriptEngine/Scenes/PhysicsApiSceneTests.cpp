// The 3D physics script API on scenes of the headless player: the defaults the shorter query overloads
// fill in, the hit record and its computed accessors, the collision and controller-hit records scripts
// receive, the force modes, the single-collider cast, ignored pairs and the character controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

using scripting::Ref;

namespace PhysicsApiScripts
{
// Keeps every collision report and controller hit its game object receives.
class ContactKeeper : public QuarnEngine::ScriptBehaviour
{
public:
    // Only the reference is kept, so a test reads the very record the script was handed, after the
    // frame that delivered it has ended.
    void OnCollisionEnter(Ref<QuarnEngine::Collision> collision) { collisions.push_back(collision); }
    void OnControllerColliderHit(Ref<QuarnEngine::ControllerColliderHit> hit) { hits.push_back(hit); }
    std::vector<Ref<QuarnEngine::Collision>> collisions;
    std::vector<Ref<QuarnEngine::ControllerColliderHit>> hits;
};
} // namespace PhysicsApiScripts

// Registration gives the class its assembly, namespace and name on the script side, and its base.
// The two messages are listed by name as well, next to the C++ members that handle them, so a new
// message handler needs a line here too.
SCRIPT_REGISTER_CLASS(PhysicsApiScripts::ContactKeeper, "QuarnEngineTests.dll", "PhysicsApiScripts", "ContactKeeper")
{
    using PhysicsApiScripts::ContactKeeper;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ContactKeeper::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&ContactKeeper::OnControllerColliderHit>("OnControllerColliderHit");
}

namespace
{
using QuarnEngine::Physics;
using QuarnEngine::RaycastHit;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using Keeper = PhysicsApiScripts::ContactKeeper;

// A layer number, not a mask: the casts below take the bit 1 << 2, which is 4.
constexpr int32_t kIgnoreRaycastLayer = 2;

// Every test gets a player of its own, started on one scene and stopped afterwards. The tests
// build their objects at run time and step at least one frame before they query or push anything,
// so the physics scene has taken the new colliders and bodies in.
class PhysicsApiScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override { harness.Stop(); }

    // Position and layer are set before the caller adds any component, so a collider added to the
    // result starts out in its final place and on its final layer.
    static GameObjectRef MakeAt(const char* name, const Vector3& position, int32_t layer = 0)
    {
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        made->get_transform()->set_position(position);
        made->set_layer(layer);
        return made;
    }
    // A static unit box at the position.
    static Ref<QuarnEngine::BoxCollider> BoxAt(const char* name, const Vector3& position, int32_t layer = 0)
    {
        return MakeAt(name, position, layer)->AddComponent<QuarnEngine::BoxCollider>();
    }
    // A body of the mass without gravity, drag or collider.
    static Ref<QuarnEngine::Rigidbody> FreeBody(const char* name, float mass)
    {
        Ref<QuarnEngine::Rigidbody> body = MakeAt(name, Vector3(0.0f, 50.0f, 0.0f))->AddComponent<QuarnEngine::Rigidbody>();
        body->set_useGravity(false);
        body->set_mass(mass);
        return body;
    }
    static std::string NameOf(const Ref<QuarnEngine::Collider>& collider) { return collider ? collider->get_gameObject()->get_name() : "<none>"; }

    SceneHarness harness;
};

// The two families of queries differ in their default mask: a ray cast without one skips layer 2,
// while an overlap without one takes every layer. Both are tried on the same hidden box.
TEST_F(PhysicsApiScene, ShorterRaycastOverloadsCastForeverOnEveryLayerButIgnoreRaycastWhileOverlapsSeeAll)
{
    BoxAt("Far", Vector3(0.0f, 0.0f, 5000.0f));
    BoxAt("Hidden", Vector3(10.0f, 0.0f, 5.0f), kIgnoreRaycastLayer);
    harness.StepFrame();
    const QuarnEngine::Ray forward(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit)) << "no distance given: the cast has no end";
    EXPECT_EQ(NameOf(hit.get_collider()), "Far");
    // The box is 1 wide, so its near face lies at 5000 - 0.5 = 4999.5. Floats of this size are
    // about 0.0005 apart, which is why the tolerance is wider than the 1e-4 used for near boxes.
    EXPECT_NEAR(hit.get_distance(), 4999.5f, 1e-2f);
    EXPECT_EQ(hit.faceID, -1) << "not a mesh";

    const QuarnEngine::Ray towardsHidden(Vector3(10.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    // The record still holds "Far" from the cast above, so the null collider checked next can only
    // come from this miss.
    EXPECT_FALSE(Physics::Raycast(towardsHidden, hit, 100.0f));
    EXPECT_FALSE(hit.get_collider()) << "a cast clears the record's collider first";
    // Naming the layer's bit in the mask finds the box that the default mask passed over, so it
    // was the layer and not the geometry that hid it.
    EXPECT_TRUE(Physics::Raycast(towardsHidden, hit, 100.0f, 1 << kIgnoreRaycastLayer));
    EXPECT_FALSE(Physics::Raycast(Vector3(10.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), hit, 100.0f));
    // Mask -1 has every bit set, so layer 2 is included here, unlike in the call above, which
    // gives no mask.
    EXPECT_TRUE(Physics::Raycast(Vector3(10.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 7.0f), 100.0f, -1)) << "the direction is made unit length";
    ASSERT_EQ(Physics::OverlapSphere(Vector3(10.0f, 0.0f, 5.0f), 1.0f)->Length(), 1) << "no mask: layer 2 too";
    EXPECT_EQ(Physics::OverlapSphere(Vector3(10.0f, 0.0f, 5.0f), 1.0f, Physics::DefaultRaycastLayers)->Length(), 0);
    EXPECT_TRUE(Physics::CheckSphere(Vector3(10.0f, 0.0f, 5.0f), 1.0f, -1));
    // Mask 1 holds only bit 0, the default layer of MakeAt; the box is on layer 2, so the same
    // sphere finds nothing.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(10.0f, 0.0f, 5.0f), 1.0f, 1));
}

TEST_F(PhysicsApiScene, LineAndSphereCastsAndRaycastAllMeasureFromTheirOrigin)
{
    BoxAt("Near", Vector3(0.0f, 0.0f, 3.0f));
    BoxAt("Beyond", Vector3(0.0f, 0.0f, 8.0f));
    // The near side of this box is at x = 1.2 - 0.5 = 0.7: out of reach for a ray along z, within
    // reach for a sphere of radius 1.
    BoxAt("Aside", Vector3(1.2f, 0.0f, 20.0f));
    harness.StepFrame();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), -1)) << "no direction, no hit";
    // The front face of "Near" is at z = 3 - 0.5 = 2.5, so a line ending at 2.4 stops 0.1 short of
    // it. A line cast takes its length from its two end points.
    EXPECT_FALSE(Physics::Linecast(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 2.4f), -1)) << "it ends before the box";
    ASSERT_TRUE(Physics::Linecast(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 10.0f), hit, -1));
    EXPECT_EQ(NameOf(hit.get_collider()), "Near");
    EXPECT_NEAR(hit.get_point().z, 2.5f, 1e-4f);
    // The normal points back against the cast, out of the face that was hit.
    EXPECT_NEAR(hit.get_normal().z, -1.0f, 1e-4f);

    const QuarnEngine::Ray along(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    Ref<QuarnEngine::RaycastHitArray> all = Physics::RaycastAll(along, 100.0f);
    ASSERT_TRUE(all);
    std::vector<std::string> names;
    for (const RaycastHit& each : *all)
        names.push_back(NameOf(each.get_collider()));
    // The names are sorted before they are compared, so the test does not depend on the order in
    // which RaycastAll lists its hits.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Beyond", "Near"}));
    // A zero direction cannot be made unit length. The answer is an empty array, so callers can
    // loop over it without a null check.
    const Ref<QuarnEngine::RaycastHitArray> none = Physics::RaycastAll(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), 100.0f, -1);
    ASSERT_TRUE(none) << "never null";
    EXPECT_EQ(none->Length(), 0);

    // The ray along z passes "Aside" by 0.7; a sphere of radius 1 swept along it does not.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.0f, 0.0f, 15.0f), Vector3(0.0f, 0.0f, 1.0f), hit, 20.0f));
    // The sweep starts at z = 15, so with radius 1 it reaches back only to 14. "Beyond" ends at
    // 8.5, which leaves "Aside" as the only box in its way.
    ASSERT_TRUE(Physics::SphereCast(Vector3(0.0f, 0.0f, 15.0f), 1.0f, Vector3(0.0f, 0.0f, 1.0f), hit, 20.0f, -1));
    EXPECT_EQ(NameOf(hit.get_collider()), "Aside");
    RaycastHit capsule;
    ASSERT_TRUE(Physics::Internal_CapsuleCast(Vector3(0.0f, 0.0f, 15.0f), Vector3(0.0f, 0.0f, 15.0f), 1.0f, Vector3(0.0f, 0.0f, 1.0f), capsule,
                                              20.0f, -1));
    // The comparison is exact on purpose: both calls must take the same path, so not even a
    // rounding difference is allowed.
    EXPECT_EQ(capsule.get_distance(), hit.get_distance()) << "the sphere cast is the capsule cast with both ends at the origin";
}

// The record stores the collider; body and transform are worked out from it at each call. With an
// attached body the transform is the body's, without one it is the collider's own, and once the
// collider is destroyed both are null.
TEST_F(PhysicsApiScene, TheHitsBodyAndTransformComeFromTheLiveColliderOnly)
{
    GameObjectRef moving = MakeAt("Moving", Vector3(0.0f, 0.0f, 5.0f));
    Ref<QuarnEngine::Rigidbody> body = moving->AddComponent<QuarnEngine::Rigidbody>();
    // A kinematic body is not pulled by gravity, so it is still in the ray's way after the frame
    // step.
    body->set_isKinematic(true);
    GameObjectRef child = MakeAt("Child", Vector3(0.0f, 0.0f, 5.0f));
    child->get_transform()->SetParent(moving->get_transform());
    // The collider sits on the child and the body on the parent, so the collider's transform and
    // the body's transform are different objects and the test can tell them apart.
    child->AddComponent<QuarnEngine::SphereCollider>();
    BoxAt("Static", Vector3(3.0f, 0.0f, 5.0f));
    harness.StepFrame();

    RaycastHit onBody;
    ASSERT_TRUE(Physics::Raycast(QuarnEngine::Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), onBody, 20.0f));
    EXPECT_EQ(NameOf(onBody.get_collider()), "Child");
    EXPECT_EQ(onBody.get_rigidbody(), body) << "the collider's attached body";
    EXPECT_EQ(onBody.get_transform(), moving->get_transform()) << "the body's transform, not the collider's";
    RaycastHit onStatic;
    ASSERT_TRUE(Physics::Raycast(QuarnEngine::Ray(Vector3(3.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), onStatic, 20.0f));
    EXPECT_FALSE(onStatic.get_rigidbody());
    EXPECT_EQ(onStatic.get_transform()->get_gameObject()->get_name(), "Static");

    // The transform is checked while the collider is alive, so the null found after the
    // destruction is known to be caused by it.
    ASSERT_TRUE(onStatic.get_transform());
    QuarnEngine::Object::DestroyImmediate(onStatic.get_collider()->get_gameObject());
    // Testing the reference only tells whether it points to an object, not whether that object
    // still lives in the engine. The two computed accessors below do look at that, and answer null
    // without throwing.
    EXPECT_TRUE(onStatic.get_collider()) << "the stale reference stays";
    EXPECT_FALSE(onStatic.get_rigidbody());
    EXPECT_FALSE(onStatic.get_transform());
}

TEST_F(PhysicsApiScene, AColliderCastsAgainstItselfOnlyAndNamesItselfOnAHit)
{
    Ref<QuarnEngine::BoxCollider> front = BoxAt("Front", Vector3(0.0f, 0.0f, 3.0f));
    Ref<QuarnEngine::BoxCollider> back = BoxAt("Back", Vector3(0.0f, 0.0f, 6.0f));
    harness.StepFrame();
    RaycastHit hit;
    // The record is filled with another collider first, so a miss that left it untouched would be
    // noticed.
    hit.collider = front;
    EXPECT_FALSE(back->Raycast(QuarnEngine::Ray(Vector3(5.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), hit, 100.0f));
    EXPECT_FALSE(hit.get_collider()) << "a miss leaves the collider null";
    ASSERT_TRUE(back->Raycast(QuarnEngine::Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), hit, 100.0f));
    EXPECT_EQ(hit.get_collider(), Ref<QuarnEngine::Collider>(back)) << "the front box in the way is not seen";
    // The near face of the back box is at 6 - 0.5 = 5.5. A hit on the front box would have given
    // 2.5.
    EXPECT_NEAR(hit.get_distance(), 5.5f, 1e-4f);
    // The same ray with length 5 ends half a unit before the face at 5.5.
    EXPECT_FALSE(back->Raycast(QuarnEngine::Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)), hit, 5.0f));
    const QuarnEngine::Bounds bounds = back->get_bounds();
    // Bounds are in world space: the centre is the object's position, and the extents are half of
    // the box's size of 1.
    EXPECT_EQ(bounds.get_center(), Vector3(0.0f, 0.0f, 6.0f));
    EXPECT_EQ(bounds.get_extents(), Vector3(0.5f, 0.5f, 0.5f));
}

// With mass 2 and a push of 1, Force gives 1 / 2 * dt and Impulse 1 / 2 at once, while
// Acceleration gives dt and VelocityChange 1, both whatever the mass. The numbers 3, 4 and 6 name
// no mode and must come out as Force does.
TEST_F(PhysicsApiScene, ForceOverloadsAndUnknownModesActAsForceWhileImpulsesDependOnMass)
{
    // One fixed step of each: the velocity a unit push along x gives a body of mass 2.
    struct Case
    {
        const char* name;
        int32_t mode;
        float perStep; // in units of the fixed step: velocity / dt for forces
        // True where the push acts over the step, so that the expected velocity is multiplied by
        // dt. With a step of 0.02, Force would give 0.01 while Impulse gives 0.5.
        bool scaledByStep;
    };
    const Case cases[] = {{"Force", 0, 0.5f, true},        {"Impulse", 1, 0.5f, false}, {"VelocityChange", 2, 1.0f, false},
                          {"Mode 3", 3, 0.5f, true},       {"Mode 4", 4, 0.5f, true},   {"Acceleration", 5, 1.0f, true},
                          {"Mode 6", 6, 0.5f, true}};
    std::vector<Ref<QuarnEngine::Rigidbody>> bodies;
    for (const Case& c : cases)
    {
        bodies.push_back(FreeBody(c.name, 2.0f));
        // The size is read after the push_back, so the bodies stand at x = 10, 20 and so on up to
        // 70, clear of the two short-form bodies at 0 and -30.
        bodies.back()->get_transform()->set_position(Vector3(static_cast<float>(bodies.size()) * 10.0f, 50.0f, 0.0f));
    }
    Ref<QuarnEngine::Rigidbody> shortForm = FreeBody("Short", 2.0f);
    Ref<QuarnEngine::Rigidbody> shortAtPosition = FreeBody("ShortAt", 2.0f);
    shortAtPosition->get_transform()->set_position(Vector3(-30.0f, 50.0f, 0.0f));
    harness.StepFrame();
    // Read before the pushes, so the loop below can see when a fixed step has run; one frame may
    // run none.
    const double before = GetTimeManager()->GetFixedStepTime();
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->AddForce(Vector3(1.0f, 0.0f, 0.0f), static_cast<QuarnEngine::ForceMode>(cases[i].mode));
    shortForm->AddForce(Vector3(1.0f, 0.0f, 0.0f));
    // The body has no collider that could shift its centre of mass, so its position is that centre
    // and the push has no lever arm.
    shortAtPosition->AddForceAtPosition(Vector3(1.0f, 0.0f, 0.0f), shortAtPosition->get_position());
    // Forces last one step: step until one fixed step ran.
    while (GetTimeManager()->GetFixedStepTime() == before)
        harness.StepFrame();
    const float dt = GetTimeManager()->GetFixedDeltaTime();
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        // A body keeps the velocity it got, as it has neither gravity nor contacts, so it does not
        // matter that it is read only once the whole frame is over.
        const float expected = cases[i].perStep * (cases[i].scaledByStep ? dt : 1.0f);
        EXPECT_NEAR(bodies[i]->get_velocity().x, expected, 1e-4f) << cases[i].name;
    }
    EXPECT_NEAR(shortForm->get_velocity().x, 0.5f * dt, 1e-4f) << "AddForce(force) is AddForce(force, Force)";
    EXPECT_NEAR(shortAtPosition->get_velocity().x, 0.5f * dt, 1e-4f);
    EXPECT_NEAR(shortAtPosition->get_angularVelocity().get_magnitude(), 0.0f, 1e-5f) << "at the centre of mass: no turn";
}

TEST_F(PhysicsApiScene, TheBodysMoveAndRotationLockReachTheBodyItself)
{
    Ref<QuarnEngine::Rigidbody> body = FreeBody("Mover", 1.0f);
    harness.StepFrame();
    body->set_freezeRotation(true);
    EXPECT_TRUE(body->get_freezeRotation());
    // The rotation lock is a second view of the constraints: setting it shows there as
    // FreezeRotation, and clearing it leaves None because no other constraint was set.
    EXPECT_EQ(body->get_constraints(), QuarnEngine::RigidbodyConstraints::FreezeRotation);
    body->set_freezeRotation(false);
    EXPECT_FALSE(body->get_freezeRotation());
    EXPECT_EQ(body->get_constraints(), QuarnEngine::RigidbodyConstraints::None);
    body->MovePosition(Vector3(1.0f, 2.0f, 3.0f));
    // Read back with no frame step in between, so the new position cannot be the result of a
    // simulated move.
    const Vector3 moved = body->get_position();
    EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 2.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 3.0f, 1e-5f) << "a body that is not kinematic is put there at once";
}

// Both scripts must see the same values, but each in a record and a contact array of its own, so a
// script that changes its array does not change what the other one reads.
TEST_F(PhysicsApiScene, TwoScriptsOnOneObjectReceiveTwoEqualCollisionsOfTheirOwn)
{
    GameObjectRef ground = MakeAt("Ground", Vector3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(20.0f, 1.0f, 20.0f));
    GameObjectRef ball = MakeAt("Ball", Vector3(0.0f, 2.0f, 0.0f));
    Ref<QuarnEngine::SphereCollider> sphere = ball->AddComponent<QuarnEngine::SphereCollider>();
    Ref<QuarnEngine::Rigidbody> body = ball->AddComponent<QuarnEngine::Rigidbody>();
    Ref<Keeper> first = ball->AddComponent<Keeper>();
    Ref<Keeper> second = ball->AddComponent<Keeper>();
    // The loop ends in the frame of the first report, or after 120 frames if none comes; the size
    // checks below then fail and the test does not hang.
    for (int frame = 0; frame < 120 && first->collisions.empty(); ++frame)
        harness.StepFrame();
    ASSERT_EQ(first->collisions.size(), 1u);
    ASSERT_EQ(second->collisions.size(), 1u);
    const Ref<QuarnEngine::Collision> a = first->collisions[0];
    const Ref<QuarnEngine::Collision> b = second->collisions[0];
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_NE(a->get_contactPoints().Get(), b->get_contactPoints().Get());
    EXPECT_EQ(NameOf(a->get_collider()), "Ground");
    EXPECT_FALSE(a->rigidbody) << "the ground has no body";
    EXPECT_EQ(a->get_gameObject(), ground);
    // The difference is the other side's velocity minus the receiver's: the ground stands still
    // and the ball falls, so 0 minus a negative y is positive.
    EXPECT_GT(a->get_velocityDifference().y, 0.0f) << "the ground comes up at the falling ball";
    EXPECT_EQ(a->get_velocityDifference(), b->get_velocityDifference());
    ASSERT_GT(a->get_contactPoints()->Length(), 0);
    ASSERT_EQ(a->get_contactPoints()->Length(), b->get_contactPoints()->Length());
    const QuarnEngine::ContactPoint& point = (*a->get_contactPoints())[0];
    EXPECT_NEAR(point.get_normal().y, 1.0f, 1e-3f) << "facing the receiver";
    // The top of the ground is at -0.5 + 0.5 = 0. The tolerance leaves room for the contact being
    // found slightly above or below the surface.
    EXPECT_NEAR(point.get_point().y, 0.0f, 0.05f);
    // A contact names its colliders by instance ID, seen from the receiver: "this" is the ball's
    // sphere, "other" is the ground's box.
    EXPECT_EQ(point.thisColliderInstanceID, GetWrapperInstanceID(sphere.Get()));
    // Taken while the ground still exists, since its component can no longer be asked for after
    // the destruction below.
    const int32_t groundColliderID = GetWrapperInstanceID(ground->GetComponent<QuarnEngine::BoxCollider>().Get());
    EXPECT_EQ(point.otherColliderInstanceID, groundColliderID);
    QuarnEngine::Object::DestroyImmediate(ground);
    EXPECT_EQ((*b->get_contactPoints())[0].otherColliderInstanceID, groundColliderID) << "an ID outlives its collider";
}

TEST_F(PhysicsApiScene, IgnoredPairsPassThroughAndBadArgumentsAreRefused)
{
    GameObjectRef ground = MakeAt("Ground", Vector3(0.0f, -0.5f, 0.0f));
    Ref<QuarnEngine::BoxCollider> slab = ground->AddComponent<QuarnEngine::BoxCollider>();
    slab->set_size(Vector3(20.0f, 1.0f, 20.0f));
    GameObjectRef ball = MakeAt("Ball", Vector3(0.0f, 1.0f, 0.0f));
    Ref<QuarnEngine::SphereCollider> sphere = ball->AddComponent<QuarnEngine::SphereCollider>();
    ball->AddComponent<QuarnEngine::Rigidbody>();
    // The pair is ignored before the first frame step, so the two never get to touch.
    Physics::IgnoreCollision(sphere, slab);
    harness.StepFrames(60);
    // The slab reaches from y = -1 to 0. A ball whose centre is below -1 has gone through it and
    // is not just sunk into its top.
    EXPECT_LT(ball->get_transform()->get_position().y, -1.0f) << "the ball fell through the ignored ground";

    EXPECT_THROW(Physics::IgnoreCollision(sphere, nullptr), System::NullReferenceException);
    // The error is announced before the call that logs it. The null argument above throws instead,
    // so it adds nothing to the count of one.
    harness.Log().ExpectError("Ignore collision failed. Both colliders need to be activated when calling IgnoreCollision");
    sphere->set_enabled(false);
    // Asking to collide again is refused in the same way as asking to ignore: one disabled
    // collider is enough to log the error.
    Physics::IgnoreCollision(sphere, slab, false);
    EXPECT_EQ(harness.Log().CountContaining("Both colliders need to be activated"), 1u);

    QuarnEngine::Object::DestroyImmediate(slab);
    try
    {
        // The reference itself is not null here; the exception comes from the collider behind it
        // being gone. It is caught by hand because the message is checked too.
        slab->get_bounds();
        ADD_FAILURE() << "a destroyed collider answered";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_STREQ(e.what(), "") << "the message is empty";
    }
}

TEST_F(PhysicsApiScene, AMaterialAskedForIsTheCollidersOwnCopyMadeOnce)
{
    Ref<QuarnEngine::BoxCollider> box = BoxAt("Crate", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::PhysicMaterial> own = box->get_material();
    ASSERT_TRUE(own);
    // No material was assigned, so the copy is made from the default one and carries its name with
    // the suffix.
    EXPECT_EQ(own->get_name(), "Default (Instance)");
    EXPECT_EQ(box->get_material(), own) << "asked again: the same copy";
    // Assigning a shared material, even null, drops the collider's own copy, so the next
    // get_material has to make another.
    box->set_sharedMaterial(nullptr);
    Ref<QuarnEngine::PhysicMaterial> again = box->get_material();
    EXPECT_NE(again, own) << "after a shared material the collider gets a new copy";
}

// The order of the moves matters: each one leaves the grounded state, the flags and the speed that
// the next checks build on.
TEST_F(PhysicsApiScene, AControllerReportsItsTouchesAndKeepsItsAirSpeedInSimpleMoves)
{
    GameObjectRef ground = MakeAt("Ground", Vector3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(40.0f, 1.0f, 40.0f));
    GameObjectRef wall = MakeAt("Wall", Vector3(3.0f, 1.0f, 0.0f));
    wall->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(1.0f, 2.0f, 10.0f));
    GameObjectRef walker = MakeAt("Walker", Vector3(0.0f, 1.1f, 0.0f));
    Ref<QuarnEngine::CharacterController> controller = walker->AddComponent<QuarnEngine::CharacterController>();
    Ref<Keeper> keeper = walker->AddComponent<Keeper>();
    harness.StepFrame();

    // The result is a set of flags, with 4 for a touch below and 1 for the sides. One move can set
    // several, so each check masks out its own bit.
    EXPECT_EQ(controller->Move(Vector3(0.0f, -0.5f, 0.0f)) & 4, 4) << "down onto the ground";
    EXPECT_TRUE(controller->get_isGrounded());
    // The wall's near face is at x = 3 - 0.5 = 2.5, so a move of 4 cannot be finished.
    const int32_t intoWall = controller->Move(Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(intoWall & 1, 1) << "the sides touched the wall";
    EXPECT_EQ(controller->get_collisionFlags(), intoWall);
    Ref<QuarnEngine::ControllerColliderHit> onWall;
    // The list also holds touches of the ground, so the wall's is picked by its object; if there
    // are several, the last one stays.
    for (const Ref<QuarnEngine::ControllerColliderHit>& hit : keeper->hits)
        if (hit->get_gameObject() == wall)
            onWall = hit;
    ASSERT_TRUE(onWall) << "the wall's touch reached the controller's object";
    EXPECT_EQ(onWall->controller, controller);
    EXPECT_NEAR(onWall->get_normal().x, -1.0f, 1e-3f);
    EXPECT_NEAR(onWall->get_motionDirection().x, 1.0f, 1e-4f);
    // The length is that of the requested move, 4, not the shorter way covered before the wall.
    EXPECT_NEAR(onWall->get_motionLength(), 4.0f, 1e-4f);
    EXPECT_FALSE(onWall->push);

    // A simple move after a grounded move takes its speed; once in the air the last grounded speed goes
    // on, whatever the argument says.
    controller->Move(Vector3(-2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(controller->SimpleMove(Vector3(0.0f, 0.0f, 0.0f))) << "gravity pulls it onto the ground";
    // This is the last simple move made on the ground, so its speed of 1 along z is the one
    // carried into the air.
    EXPECT_TRUE(controller->SimpleMove(Vector3(0.0f, 0.0f, 1.0f)));
    controller->Move(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(controller->get_isGrounded());
    // Taken after the lift, so the difference holds nothing but the one simple move in the air.
    const Vector3 start = walker->get_transform()->get_position();
    EXPECT_FALSE(controller->SimpleMove(Vector3(0.0f, 0.0f, -5.0f)));
    const Vector3 moved = walker->get_transform()->get_position() - start;
    const float dt = GetTimeManager()->GetDeltaTime();
    // With a step of zero, a followed and an ignored argument would both move the walker by 0
    // along z, and the next check would prove nothing.
    ASSERT_GT(dt, 0.0f);
    // The carried speed gives 1 * dt. Had the argument counted, it would be -5 * dt: with a dt of
    // 0.02, -0.1 in place of 0.02.
    EXPECT_NEAR(moved.z, dt, 1e-4f) << "the argument is ignored in the air";
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_LT(moved.y, 0.0f) << "and gravity pulls";
}
} // namespace
