// The rigid body: its mass properties from the shapes, the mass clamp, rotations that must be unit
// length, constraints and sleep, explosions, kinematic moves and the interpolated pose between steps.
#include <cmath>

#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Bodies made through FloatingBody ignore gravity, so the velocities and poses read from them come
// from the calls under test and not from falling.
class Rigidbodies : public PhysicsTest
{
protected:
    // A body of mass 1 at the position without gravity.
    Rigidbody& FloatingBody(const char* name, const Vector3f& position)
    {
        GameObject& object = MakeObject(name, position);
        Rigidbody& body = AddBody(object);
        body.SetUseGravity(false);
        return body;
    }
    static float Length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
};

TEST_F(Rigidbodies, MassPropertiesComeFromSolidShapesAndATriggerOnlyBodyGetsUnitInertia)
{
    Rigidbody& triggerOnly = FloatingBody("Triggers", Vector3f(0.0f, 0.0f, 0.0f));
    // The trigger is long and sits 3 units off the body's origin, so if it counted, both the
    // inertia and the centre of mass would leave their defaults.
    BoxCollider& trigger = AddBox(triggerOnly.GetGameObject(), Vector3f(4.0f, 1.0f, 1.0f));
    trigger.SetCenter(Vector3f(3.0f, 0.0f, 0.0f));
    trigger.SetIsTrigger(true);
    triggerOnly.SetMass(2.0f);
    EXPECT_FLOAT_EQ(triggerOnly.GetActor()->getMass(), 2.0f);
    const KitVec3 unit = triggerOnly.GetActor()->getMassSpaceInertiaTensor();
    EXPECT_EQ((Vector3f(unit.x, unit.y, unit.z)), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(triggerOnly.GetCenterOfMass(), Vector3f(0.0f, 0.0f, 0.0f));

    // The same box with the same offset and mass, this time solid, so any difference from the
    // first body comes from the trigger flag alone.
    Rigidbody& solid = FloatingBody("Solid", Vector3f(10.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(solid.GetGameObject(), Vector3f(4.0f, 1.0f, 1.0f));
    box.SetCenter(Vector3f(3.0f, 0.0f, 0.0f));
    solid.SetMass(2.0f);
    EXPECT_FLOAT_EQ(solid.GetActor()->getMass(), 2.0f);
    EXPECT_NEAR(solid.GetCenterOfMass().x, 3.0f, 1e-5f) << "the centre of the box";
    // The three moments are summed because the sum does not depend on the order in which the axes
    // are reported. With a = 4 and b = c = 1 they are 0.333, 2.833 and 2.833, which makes 6.
    const KitVec3 inertia = solid.GetActor()->getMassSpaceInertiaTensor();
    // A solid box of mass 2: about its long axis m(b² + c²)/12, across it m(a² + c²)/12.
    EXPECT_NEAR(std::fabs(inertia.x) + std::fabs(inertia.y) + std::fabs(inertia.z), 2.0f * (2.0f + 17.0f + 17.0f) / 12.0f, 1e-3f);

    struct Clamp
    {
        float given, kept;
    };
    // The kept mass lies between 1e-7 and 1e9. Zero and negative masses both end at the lower
    // bound, and 3 passes through unchanged.
    for (const Clamp& c : {Clamp{0.0f, 1e-7f}, Clamp{-5.0f, 1e-7f}, Clamp{2e9f, 1e9f}, Clamp{3.0f, 3.0f}})
    {
        solid.SetMass(c.given);
        EXPECT_FLOAT_EQ(solid.GetMass(), c.kept) << c.given;
    }
}

TEST_F(Rigidbodies, RotationsMustBeUnitLengthWithinOnePercent)
{
    Rigidbody& body = FloatingBody("Turned", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(body.GetGameObject());
    struct Case
    {
        float scale;
        bool accepted;
    };
    // Equal y and w of 0.7071 make a quarter turn about y of length 1. Multiplying both by the
    // scale gives a quaternion whose length is exactly that scale.
    const float half = std::sqrt(0.5f);
    // NaN needs its own case because every ordered comparison with it is false, so a test for "too
    // far from 1" alone would let it through.
    for (const Case& c : {Case{1.005f, true}, Case{0.995f, true}, Case{1.02f, false}, Case{NAN, false}})
    {
        // Back to no rotation before each case, so a non-zero y afterwards can only come from this
        // case's quaternion.
        body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        LogCapture log;
        body.SetRotation(Quaternionf(0.0f, half * c.scale, 0.0f, half * c.scale));
        body.MoveRotation(Quaternionf(0.0f, half * c.scale, 0.0f, half * c.scale));
        // SetRotation and MoveRotation each check their argument and log once, hence two messages
        // for a refused quaternion.
        EXPECT_EQ(log.Count("Rotation quaternions must be unit length."), c.accepted ? 0u : 2u) << c.scale;
        EXPECT_EQ(body.GetRotation().y != 0.0f, c.accepted) << c.scale;
    }
}

TEST_F(Rigidbodies, ConstraintsChangeOnlyWhenTheyDifferAndClearingOneWakesTheBody)
{
    MakeGround();
    GameObject& crate = MakeObject("Crate", Vector3f(0.0f, 0.5f, 0.0f));
    AddBox(crate);
    Rigidbody& body = AddBody(crate);
    body.SetConstraints(kFreezeRotationX);
    // The unit crate starts with its bottom face on the ground's top, so it soon comes to rest.
    // The limit of 200 steps turns a body that never sleeps into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 200 && !body.IsSleeping(); ++i)
        Step();
    ASSERT_TRUE(body.IsSleeping());
    body.SetConstraints(kFreezeRotationX);
    EXPECT_TRUE(body.IsSleeping()) << "the same constraints change nothing";
    body.SetConstraints(kFreezeRotationX | kFreezeRotationY);
    EXPECT_TRUE(body.IsSleeping()) << "adding a bit does not wake";
    // Going from X|Y to Y clears the X bit. That gives the body a freedom it did not have while it
    // came to rest, so its rest no longer holds; adding Y before only took a freedom away.
    body.SetConstraints(kFreezeRotationY);
    EXPECT_FALSE(body.IsSleeping()) << "clearing one does";

    // A frozen rotation axis has no inertia about it: a push about x does not turn the body.
    Rigidbody& frozen = FloatingBody("Frozen", Vector3f(10.0f, 10.0f, 0.0f));
    AddBox(frozen.GetGameObject());
    frozen.SetConstraints(kFreezeRotationX);
    EXPECT_EQ(frozen.GetActor()->getMassSpaceInertiaTensor().x, 0.0f);
    // The zero moment acts as unlimited resistance, not as none: an impulse of 5 about x has to
    // leave the angular velocity at 0.
    frozen.AddTorque(Vector3f(5.0f, 0.0f, 0.0f), kForceModeImpulse);
    Step();
    EXPECT_NEAR(frozen.GetAngularVelocity().x, 0.0f, 1e-6f);
    EXPECT_TRUE(frozen.GetFreezeRotation() == false) << "one axis is not the whole freeze";
    frozen.SetFreezeRotation(true);
    EXPECT_EQ(frozen.GetConstraints(), kFreezeRotation);
}

TEST_F(Rigidbodies, AnExplosionPushesAwayFromItsCentreAndFadesOverItsRadius)
{
    // Distance counts from the nearest face, not from the middle of the box. From x = -3 to the
    // face at -0.5 is 2.5, so a radius of 5 leaves 1 - 2.5/5 = half the push, and a radius of 2
    // does not reach. A centre inside the box still pushes in full towards the middle, and one
    // exactly at the middle, which gives no direction, pushes up.
    struct Case
    {
        const char* name;
        Vector3f centre;
        // Zero switches the fading off and sets no limit to the reach: the first case gets the
        // full push from 2.5 units away.
        float radius;
        Vector3f direction; // of the velocity it gives, zero for none
        float strength;     // the speed as a fraction of the full push
    };
    // Unit boxes of mass 1 at the origin; a push of 10 as an impulse.
    const Case cases[] = {
        {"From the left", Vector3f(-3.0f, 0.0f, 0.0f), 0.0f, Vector3f(1.0f, 0.0f, 0.0f), 1.0f},
        {"Fading", Vector3f(-3.0f, 0.0f, 0.0f), 5.0f, Vector3f(1.0f, 0.0f, 0.0f), 1.0f - 2.5f / 5.0f},
        {"Out of reach", Vector3f(-3.0f, 0.0f, 0.0f), 2.0f, Vector3f(0.0f, 0.0f, 0.0f), 0.0f},
        {"Inside, off centre", Vector3f(0.0f, -0.25f, 0.0f), 0.0f, Vector3f(0.0f, 1.0f, 0.0f), 1.0f},
        {"At the centre", Vector3f(0.0f, 0.0f, 0.0f), 0.0f, Vector3f(0.0f, 1.0f, 0.0f), 1.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        // Each body stands 20 units from the last, so the boxes never overlap; the explosion
        // centres in the table are relative to this point.
        const Vector3f at(x, 20.0f, 0.0f);
        x += 20.0f;
        Rigidbody& body = FloatingBody(c.name, at);
        AddBox(body.GetGameObject());
        body.AddExplosionForce(10.0f, at + c.centre, c.radius, 0.0f, kForceModeImpulse);
        // Read without a step: the impulse has to show in the velocity at once, and 10 on a mass
        // of 1 gives a speed of 10.
        const Vector3f velocity = body.GetVelocity();
        EXPECT_NEAR(Length(velocity), 10.0f * c.strength, 1e-3f) << c.name;
        // A body that was not pushed has no direction, and dividing by its zero speed would give
        // NaN.
        if (c.strength > 0.0f)
            EXPECT_NEAR(Dot(velocity, c.direction) / Length(velocity), 1.0f, 1e-4f) << c.name;
    }
}

TEST_F(Rigidbodies, AKinematicBodyMovesToItsTargetInTheStepAndInterpolationBlendsTheLastTwoPoses)
{
    Rigidbody& kinematic = FloatingBody("Carried", Vector3f(0.0f, 0.0f, 0.0f));
    kinematic.SetIsKinematic(true);
    // For a kinematic body this only stores a target; the next step carries the body there and
    // writes the transform.
    kinematic.MovePosition(Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(TransformOf(kinematic).GetPosition(), Vector3f(0.0f, 0.0f, 0.0f)) << "not before the step";
    Step();
    EXPECT_NEAR(TransformOf(kinematic).GetPosition().x, 2.0f, 1e-5f);

    Rigidbody& gliding = FloatingBody("Gliding", Vector3f(0.0f, 10.0f, 0.0f));
    gliding.SetInterpolation(kRigidbodyInterpolate);
    gliding.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    Step();
    // At speed 1 the simulated x is the number of steps times the fixed delta, so dt after the
    // first step and 2 dt after the second.
    const float dt = m_Time->GetFixedDeltaTime();
    const float stepped = TransformOf(gliding).GetPosition().x;
    EXPECT_NEAR(stepped, dt, 1e-5f) << "in the fixed step the transform is the simulated pose";
    Step();
    // The blend depends on where the frame time lies between the steps, so the result is checked
    // as a range from dt to 2 dt and not as one value.
    Manager().InterpolateRigidbodies();
    const float between = TransformOf(gliding).GetPosition().x;
    EXPECT_GE(between, stepped - 1e-6f);
    EXPECT_LE(between, 2.0f * dt + 1e-6f) << "between the last two poses";
    // Takes the blended pose out of the transform again; without this the transform would still
    // hold a point short of the simulated 2 dt.
    Manager().ResetInterpolatedPoses();
    EXPECT_NEAR(TransformOf(gliding).GetPosition().x, 2.0f * dt, 1e-5f) << "the next fixed step starts from the simulated pose";
}

TEST_F(Rigidbodies, ATransformTurnOrShiftOfAKinematicBodyKeepsTheOtherHalfOfItsPendingTarget)
{
    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.5707964f);
    Rigidbody& turned = FloatingBody("Turned", Vector3f(0.0f, 0.0f, 0.0f));
    turned.SetIsKinematic(true);
    turned.MovePosition(Vector3f(2.0f, 0.0f, 0.0f));
    // The transform changes while the move is still pending. Taking over the whole transform pose
    // as the new target would lose the x = 2 asked for above, so only the rotation may be
    // replaced.
    TransformOf(turned).SetRotation(quarterTurn);

    Rigidbody& shifted = FloatingBody("Shifted", Vector3f(0.0f, 5.0f, 0.0f));
    shifted.SetIsKinematic(true);
    shifted.MoveRotation(quarterTurn);
    // The mirrored case: the pending turn must survive while the position is replaced.
    TransformOf(shifted).SetPosition(Vector3f(3.0f, 5.0f, 0.0f));

    Step();
    KitTransform target = turned.GetActor()->getGlobalPose();
    EXPECT_NEAR(target.p.x, 2.0f, 1e-5f) << "the move still reaches its target";
    // A quaternion and its negative are the same rotation, so only the size of y is compared,
    // about 0.7071 for the quarter turn.
    EXPECT_NEAR(std::fabs(target.q.y), std::fabs(quarterTurn.y), 1e-5f) << "and the body takes the transform's rotation";
    target = shifted.GetActor()->getGlobalPose();
    EXPECT_NEAR(target.p.x, 3.0f, 1e-5f) << "the body takes the transform's position";
    EXPECT_NEAR(std::fabs(target.q.y), std::fabs(quarterTurn.y), 1e-5f) << "and the turn still reaches its target";
}
} // namespace
