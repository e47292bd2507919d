/*
 * Drives rigid body components through setters, moves, forces, transform changes, messages and
 * stored records, then compares what the component reports with the state of the Box2D body
 * beneath it. The two sides may differ on purpose: during a move the library body carries a
 * temporary velocity while the component still reports the one to be restored. Angles are in
 * degrees on the component and in radians in the library. The expected figures rest on a step of
 * 0.02 s. Body and joint counts of the world show whether bodies and position constraints are
 * created and removed together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// A version-1 record: the rotation freeze as its own flag after the constraints.
class StoredRigidbody2DVersion1
{
public:
    // Declares the transfer passes for this type. They rely on the Transfer template defined after
    // the class and on the matching IMPLEMENT_TRANSFER_PASSES line.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Rigidbody2D"; }

    PPtr<GameObject> m_GameObject;
    float m_Mass = 2.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    // Deliberately out of range, so that the load test can see the consistency check bring it back
    // to 1.
    uint8_t m_SleepingMode = 7;
    uint8_t m_CollisionDetection = 0;
    // This bit is kFreezePositionX. It differs from the rotation bit, so the test can tell whether
    // loading merges the flag below into the constraints or overwrites them.
    int32_t m_Constraints = 1;
    bool m_FixedAngle = true;
};

// The reader matches fields by name, so these strings have to agree with the names the component
// reads. The rotation flag comes last, as a field of its own.
template<class TransferFunction>
void StoredRigidbody2DVersion1::Transfer(TransferFunction& transfer)
{
    // Marks the record as version 1, the layout in which the rotation freeze is still a separate
    // flag.
    transfer.SetFieldVersion(1);
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    // Four one-byte fields end here, and the stream is aligned again before the 32-bit
    // constraints.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
}
IMPLEMENT_TRANSFER_PASSES(StoredRigidbody2DVersion1)

}

class Rigidbody2DTest : public Physics2DTest
{
protected:
    // A body in a world without gravity, so only what the test does moves it.
    Rigidbody2D& FreeBody(const char* name = "Body")
    {
        // Gravity belongs to the shared settings, so this switches it off for every body in the
        // test, including those made with MakeBody.
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
        return MakeBody(name, Vector3f(0.0f, 0.0f, 0.0f));
    }
};

TEST_F(Rigidbody2DTest, MovePositionGivesVelocityForOneStepThenRestoresVelocityAndDamping)
{
    Rigidbody2D& body = FreeBody();
    body.SetLinearDrag(0.5f);
    body.SetVelocity(Vector2f(2.0f, 0.0f));
    const b2Vec2 start = body.GetBody()->GetPosition();

    body.MovePosition(Vector2f(start.x + 1.0f, start.y));
    EXPECT_NEAR(body.GetBody()->GetLinearVelocity().x, 50.0f, 1e-3f) << "1 unit in a 0.02 s step";
    // Damping has to be off during the move. With 0.5 the library would scale the velocity by 1 /
    // (1 + 0.02 * 0.5), and the body would cover about 0.99 instead of 1 unit.
    EXPECT_EQ(body.GetBody()->GetLinearDamping(), 0.0f);
    EXPECT_EQ(body.GetVelocity(), Vector2f(2.0f, 0.0f)) << "scripts read the velocity to come back";
    // A second move keeps the first saved velocity; a velocity set now is the one restored.
    body.MovePosition(Vector2f(start.x + 1.0f, start.y));
    body.SetVelocity(Vector2f(3.0f, 0.0f));
    // Setting a velocity during a move changes only the saved one; the body goes on at the speed
    // that reaches the target.
    EXPECT_NEAR(body.GetBody()->GetLinearVelocity().x, 50.0f, 1e-3f);

    Step();
    EXPECT_NEAR(body.GetBody()->GetPosition().x, start.x + 1.0f, 1e-4f);
    // The step ends the move: the velocity set last, 3, is put back rather than the 2 from before
    // the move, and the drag returns with it.
    EXPECT_EQ(body.GetBody()->GetLinearVelocity(), b2Vec2(3.0f, 0.0f));
    EXPECT_EQ(body.GetBody()->GetLinearDamping(), 0.5f);
}

TEST_F(Rigidbody2DTest, GravityScaleChangedDuringAMoveReachesTheBodyAtOnce)
{
    // Made with MakeBody and not FreeBody, so gravity stays on and only the scale of 0 can keep
    // the body from falling.
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    body.MovePosition(Vector2f(0.0f, 1.0f));
    body.SetGravityScale(0.0f);
    EXPECT_EQ(body.GetBody()->GetGravityScale(), 0.0f);
    Step();
    EXPECT_EQ(body.GetBody()->GetGravityScale(), 0.0f) << "the end of the move restores only the damping";
    // Taken after the move has ended. No velocity was set before it, so the body should be at rest
    // and the height can be compared exactly five steps later.
    const float y = body.GetBody()->GetPosition().y;
    Step(5);
    EXPECT_EQ(body.GetBody()->GetPosition().y, y) << "no gravity acts after the move";
}

TEST_F(Rigidbody2DTest, MoveRotationTurnsTheShortWayForOneStep)
{
    Rigidbody2D& body = FreeBody();
    body.SetRotation(170.0f);
    body.SetAngularVelocity(10.0f);
    // The plain difference is -170 - 170 = -340 degrees. Wrapped to the short way it is +20, or
    // about 17.45 radians per second over one step.
    body.MoveRotation(-170.0f);
    EXPECT_NEAR(body.GetBody()->GetAngularVelocity(), 20.0f * 0.017453292f / 0.02f, 1e-3f) << "+20 degrees, not -340";
    EXPECT_NEAR(body.GetAngularVelocity(), 10.0f, 1e-4f);
    Step();
    // The angle is not wrapped back: 170 + 20 stays 190, although it is the same direction as the
    // -170 asked for.
    EXPECT_NEAR(body.GetRotation(), 190.0f, 1e-3f);
    EXPECT_NEAR(body.GetAngularVelocity(), 10.0f, 1e-4f);
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.05f);
}

TEST_F(Rigidbody2DTest, SettersClampAndConvertDegrees)
{
    Rigidbody2D& body = FreeBody();
    body.SetAngularVelocity(90.0f);
    // The component takes degrees and the library radians, so 90 becomes half of pi.
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 1.5707964f);
    EXPECT_NEAR(body.GetAngularVelocity(), 90.0f, 1e-4f);

    // Mass is held between 0.0001 and 1000000, so a dynamic body never gets a mass of zero.
    body.SetMass(0.0f);
    EXPECT_EQ(body.GetMass(), 0.0001f);
    body.SetMass(5e6f);
    EXPECT_EQ(body.GetMass(), 1000000.0f);
    body.SetGravityScale(2e6f);
    EXPECT_EQ(body.GetGravityScale(), 1000000.0f);
    // The gravity scale may be negative; its limits are the same size on both sides.
    body.SetGravityScale(-2e6f);
    EXPECT_EQ(body.GetGravityScale(), -1000000.0f);
    body.SetLinearDrag(-1.0f);
    EXPECT_EQ(body.GetLinearDrag(), 0.0f);
    // NaN compares false with any bound, so a clamp made of comparisons alone could let it
    // through. The result expected is 0.
    body.SetAngularDrag(std::nanf(""));
    EXPECT_EQ(body.GetAngularDrag(), 0.0f);
    // Each axis is clamped on its own and keeps its sign.
    body.SetPosition(Vector2f(3e6f, -3e6f));
    EXPECT_EQ(body.GetBody()->GetPosition(), b2Vec2(1000000.0f, -1000000.0f));
}

TEST_F(Rigidbody2DTest, MassIgnoresFixtureSizesAndInertiaIsScaledFromThem)
{
    Rigidbody2D& bare = MakeBody("Bare", Vector3f(0.0f, 0.0f, 0.0f));
    bare.SetMass(3.0f);
    EXPECT_EQ(bare.GetBody()->GetMass(), 3.0f);
    EXPECT_EQ(bare.GetBody()->GetInertia(), 1.0f) << "no fixtures: inertia 1";

    Rigidbody2D& large = MakeBody("Large", Vector3f(5.0f, 0.0f, 0.0f));
    AddBox(large, 2.0f, 2.0f);
    Rigidbody2D& small = MakeBody("Small", Vector3f(10.0f, 0.0f, 0.0f));
    AddBox(small, 1.0f, 1.0f);
    // The boxes have areas 4 and 1, yet both bodies weigh 1: the mass comes from the component,
    // not from size times density.
    EXPECT_EQ(large.GetBody()->GetMass(), 1.0f);
    EXPECT_EQ(small.GetBody()->GetMass(), 1.0f);
    // A box of mass 1 has inertia (w² + h²) / 12.
    EXPECT_NEAR(large.GetBody()->GetInertia(), 8.0f / 12.0f, 1e-5f);
    // At equal mass the 2 by 2 box has four times the inertia of the 1 by 1 box, so the fixtures
    // still decide how the mass is spread.
    EXPECT_NEAR(small.GetBody()->GetInertia(), 2.0f / 12.0f, 1e-5f);

    // A trigger fixture and one without density do not count; mass reset on type changes keeps the rule.
    Rigidbody2D& mixed = MakeBody("Mixed", Vector3f(15.0f, 0.0f, 0.0f));
    AddBox(mixed, 1.0f, 1.0f);
    // The fixture becomes a sensor only after AddBox returns, so the mass rule has to be applied
    // again on the next line to leave it out.
    AddBox(mixed, 4.0f, 4.0f)->SetSensor(true);
    mixed.ApplyMassRule();
    // A density of 0 adds no inertia, so even this 6 by 6 box leaves the 2 / 12 of the small one
    // unchanged.
    AddBox(mixed, 6.0f, 6.0f, 0.0f);
    EXPECT_NEAR(mixed.GetBody()->GetInertia(), 2.0f / 12.0f, 1e-5f);
    mixed.SetMass(2.0f);
    mixed.SetIsKinematic(true);
    // Box2D gives a body that is not dynamic zero mass. Going back to dynamic has to bring back
    // the component's mass of 2, and with it twice the inertia of mass 1.
    EXPECT_EQ(mixed.GetBody()->GetMass(), 0.0f);
    mixed.SetIsKinematic(false);
    EXPECT_EQ(mixed.GetBody()->GetMass(), 2.0f);
    EXPECT_NEAR(mixed.GetBody()->GetInertia(), 4.0f / 12.0f, 1e-5f);
}

TEST_F(Rigidbody2DTest, OffCentreFixtureKeepsTheCentreOfMassAndItsInertia)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f, b2Vec2(2.0f, 0.0f), 0.0f);
    // The fixture is made directly in the library, past the component, so the mass rule has to be
    // applied by hand afterwards. Until then the mass would be area 1 times density 4.
    body.GetBody()->CreateFixture(&box, 4.0f);
    body.ApplyMassRule();
    EXPECT_EQ(body.GetBody()->GetLocalCenter(), b2Vec2(2.0f, 0.0f));
    // By the parallel axis rule, a centre 2 units off adds mass * 2² to the inertia about the
    // origin. Taking that away leaves the box's own 2 / 12.
    EXPECT_NEAR(body.GetBody()->GetInertia() - body.GetBody()->GetMass() * 4.0f, 2.0f / 12.0f, 1e-4f)
        << "the library reports inertia about the origin";
}

TEST_F(Rigidbody2DTest, ConstraintsFreezeRotationOrAPositionAxis)
{
    Rigidbody2D& frozen = MakeBody("Frozen", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(frozen, 1.0f, 1.0f);
    frozen.SetConstraints(kFreezeRotation);
    EXPECT_TRUE(frozen.GetBody()->IsFixedRotation());
    // Box2D reports zero inertia for a body with fixed rotation; its mass is not affected.
    EXPECT_EQ(frozen.GetBody()->GetInertia(), 0.0f);
    EXPECT_EQ(frozen.GetBody()->GetMass(), 1.0f);
    // Clears the rotation bit. It was the only one set, so no constraints remain and the inertia
    // returns.
    frozen.SetFixedAngle(false);
    EXPECT_EQ(frozen.GetConstraints(), 0);
    EXPECT_NEAR(frozen.GetBody()->GetInertia(), 2.0f / 12.0f, 1e-5f);

    Rigidbody2D& slider = MakeBody("Slider", Vector3f(4.0f, 10.0f, 0.0f));
    slider.SetConstraints(kFreezePositionX);
    // At 3 units a second the body would drift 1.8 units in 30 steps, so staying at x = 4 shows
    // that the joint holds it. The y axis stays free, and the body falls.
    slider.SetVelocity(Vector2f(3.0f, 0.0f));
    Step(30);
    EXPECT_NEAR(slider.GetBody()->GetPosition().x, 4.0f, 1e-3f);
    EXPECT_LT(slider.GetBody()->GetPosition().y, 9.0f);

    Rigidbody2D& pinned = MakeBody("Pinned", Vector3f(8.0f, 10.0f, 0.0f));
    pinned.SetConstraints(kFreezePositionX | kFreezePositionY);
    // Each frozen position axis costs one joint: one for the slider and two for the pinned body.
    EXPECT_EQ(World().GetJointCount(), 3);
    Step(30);
    EXPECT_NEAR(pinned.GetBody()->GetPosition().x, 8.0f, 1e-3f);
    EXPECT_NEAR(pinned.GetBody()->GetPosition().y, 10.0f, 1e-3f);

    // Moving the transform teleports the body and anchors the joints at the new place.
    TransformOf(pinned).SetPosition(Vector3f(20.0f, 20.0f, 0.0f));
    // Joints still anchored at the old place would pull the body back during these steps.
    Step(10);
    EXPECT_NEAR(pinned.GetBody()->GetPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(pinned.GetBody()->GetPosition().y, 20.0f, 1e-3f);
    // Anchoring anew leaves no extra joints behind. Clearing the constraints below then removes
    // the pinned body's two, and only the slider's is left.
    EXPECT_EQ(World().GetJointCount(), 3);
    pinned.SetConstraints(0);
    EXPECT_EQ(World().GetJointCount(), 1);
}

TEST_F(Rigidbody2DTest, KinematicStopsTheBodyAndDoesNotGiveTheVelocityBack)
{
    Rigidbody2D& body = FreeBody();
    body.SetVelocity(Vector2f(4.0f, 1.0f));
    body.SetAngularVelocity(45.0f);
    body.SetIsKinematic(true);
    EXPECT_EQ(body.GetBody()->GetType(), b2_kinematicBody);
    EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(body.GetAngularVelocity(), 0.0f);
    // The velocity was dropped when the body became kinematic, so turning it dynamic again starts
    // from rest.
    body.SetIsKinematic(false);
    EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));

    // During a move the velocity to come back is cleared instead.
    body.SetVelocity(Vector2f(4.0f, 0.0f));
    body.MovePosition(Vector2f(1.0f, 0.0f));
    // The move is still under way, so the velocity of 4 is only the saved one. It has to be
    // cleared as well, or the end of the step would put it back.
    body.SetIsKinematic(true);
    Step();
    EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));
}

TEST_F(Rigidbody2DTest, SleepingModesDecideTheStartAndWhetherTheBodyMaySleep)
{
    Rigidbody2D& asleep = FreeBody("Asleep");
    asleep.SetSleepingMode(2);
    // The start mode takes effect when a body is created, so the present body is dropped and a new
    // one is made.
    asleep.Deactivate(kDeactivateGameObjectDeactivated);
    asleep.CreateBody();
    EXPECT_TRUE(asleep.IsSleeping()) << "mode 2 creates the body asleep";

    Rigidbody2D& restless = FreeBody("Restless");
    restless.SetSleepingMode(0);
    Rigidbody2D& resting = FreeBody("Resting");
    // 60 steps are 1.2 s, longer than the half second of rest after which Box2D puts a body to
    // sleep. Only mode 0 keeps a body awake that long.
    Step(60);
    EXPECT_FALSE(restless.IsSleeping());
    EXPECT_TRUE(resting.IsSleeping());
    // An explicit call works against the mode in both directions.
    restless.SetSleeping(true);
    resting.SetSleeping(false);
    EXPECT_TRUE(restless.IsSleeping());
    EXPECT_FALSE(resting.IsSleeping());
}

TEST_F(Rigidbody2DTest, ForcesAndImpulsesActOnDynamicBodiesOnly)
{
    Rigidbody2D& body = FreeBody();
    body.SetMass(2.0f);
    // Put to sleep first, to show that an impulse wakes the body. The impulse of 4 on mass 2 then
    // gives a velocity of 2.
    body.SetSleeping(true);
    body.AddForce(Vector2f(4.0f, 0.0f), kForceMode2DImpulse);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(body.GetVelocity(), Vector2f(2.0f, 0.0f));
    body.SetRotation(90.0f);
    // At 90 degrees the body's own x axis points along the world's y, so the impulse of 2 adds 2 /
    // 2 = 1 to the y velocity.
    body.AddRelativeForce(Vector2f(2.0f, 0.0f), kForceMode2DImpulse);
    EXPECT_NEAR(body.GetVelocity().y, 1.0f, 1e-5f);
    body.AddTorque(3.0f, kForceMode2DImpulse);
    EXPECT_NEAR(body.GetBody()->GetAngularVelocity(), 3.0f, 1e-5f) << "inertia 1 without fixtures; no degree conversion";
    const b2Vec2 centre = body.GetBody()->GetWorldCenter();
    // An upward impulse of 2 one unit to the right of the centre adds an angular impulse of 2 at
    // inertia 1, taking the angular velocity from 3 to 5.
    body.AddForceAtPosition(Vector2f(0.0f, 2.0f), Vector2f(centre.x + 1.0f, centre.y), kForceMode2DImpulse);
    EXPECT_NEAR(body.GetBody()->GetAngularVelocity(), 5.0f, 1e-5f);
    const float speed = body.GetVelocity().x;
    // In force mode the change depends on time: 10 / 2 * 0.02 adds 0.1, where an impulse of the
    // same size would add 5.
    body.AddForce(Vector2f(10.0f, 0.0f), kForceMode2DForce);
    Step();
    EXPECT_NEAR(body.GetVelocity().x, speed + 10.0f / 2.0f * 0.02f, 1e-5f) << "a force acts over one step";

    Rigidbody2D& kinematic = FreeBody("Kinematic");
    kinematic.SetIsKinematic(true);
    kinematic.AddForce(Vector2f(4.0f, 0.0f), kForceMode2DImpulse);
    kinematic.AddTorque(3.0f, kForceMode2DImpulse);
    EXPECT_EQ(kinematic.GetVelocity(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(kinematic.GetBody()->GetAngularVelocity(), 0.0f);
}

TEST_F(Rigidbody2DTest, TransformMovesTeleportTheBodyButWriteBackDoesNotFeedBack)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 10.0f, 0.0f));
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    // The library body has only x and y; the depth of 1 stays with the transform and comes back
    // through GetPosition.
    TransformOf(body).SetPosition(Vector3f(5.0f, 5.0f, 1.0f));
    EXPECT_EQ(body.GetBody()->GetPosition(), b2Vec2(5.0f, 5.0f));
    EXPECT_EQ(body.GetPosition(), Vector3f(5.0f, 5.0f, 1.0f));
    TransformOf(body).SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 1.0f));
    EXPECT_NEAR(body.GetBody()->GetAngle(), 1.0f, 1e-5f);

    // The write-back of a falling body moves its transform, and the body keeps its own velocity.
    const b2Vec2 velocityBefore = body.GetBody()->GetLinearVelocity();
    Step();
    // Compared exactly, because the transform receives the body's own height. Had the write-back
    // counted as a teleport, the body would have been moved by its own result.
    EXPECT_EQ(TransformOf(body).GetPosition().y, body.GetBody()->GetPosition().y);
    EXPECT_LT(body.GetBody()->GetLinearVelocity().y, velocityBefore.y);
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().x, 1.0f);
}

TEST_F(Rigidbody2DTest, DestroyingTheComponentTakesTheBodyAndItsJointsFromTheWorld)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    body.SetConstraints(kFreezePositionX | kFreezePositionY);
    // One body is in the world besides the one made here, and it is still there at the end of the
    // test.
    ASSERT_EQ(World().GetBodyCount(), 2);
    ASSERT_EQ(World().GetJointCount(), 2);
    // Deactivation removes the body and its joints, but the component lives on, without a body and
    // in no depth list (-1).
    body.GetGameObject().SetActive(false);
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_EQ(World().GetBodyCount(), 1);
    EXPECT_EQ(World().GetJointCount(), 0);
    EXPECT_EQ(Manager().GetDepthListOf(body), -1);
    body.GetGameObject().SetActive(true);
    ASSERT_NE(body.GetBody(), nullptr);
    // The joints are built again from the constraints, which the component kept while it was
    // inactive.
    EXPECT_EQ(World().GetJointCount(), 2);
    EXPECT_EQ(Manager().GetDepthListOf(body), 0);
    // Destroys only the component, so the reference must not be used after this line.
    DestroyObjectNow(&body);
    EXPECT_EQ(World().GetBodyCount(), 1);
    EXPECT_EQ(World().GetJointCount(), 0);
}

TEST_F(Rigidbody2DTest, ABodyDestroyedWithItsGameObjectIsFreedOnTheBatchThreadWithoutTouchingTheManager)
{
    // The hierarchy's objects are freed on the batch-delete thread while this thread goes on adding and
    // stepping bodies: the freed component must leave the manager alone (a race under ThreadSanitizer).
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    // The world may already hold bodies, so the final count is taken relative to this one.
    const int bodies = World().GetBodyCount();
    for (int i = 0; i < 4; ++i)
    {
        Rigidbody2D& gone = MakeBody("Gone", Vector3f(float(i), 0.0f, 0.0f));
        gone.SetConstraints(kFreezeRotation);
        // The reference to the destroyed body is dead from here on. The next body is made at once,
        // so that this thread uses the manager while the other one may still be freeing.
        DestroyGameObjectHierarchy(gone.GetGameObject());
        Rigidbody2D& kept = MakeBody("Kept", Vector3f(float(i), 5.0f, 0.0f));
        Step();
        EXPECT_EQ(Manager().GetDepthListOf(kept), 0);
    }
    // Waits until the queued objects are freed, so that the whole of that work lies within the
    // test before the last counts.
    WaitForBatchDeletes();
    // Of the eight bodies made, the four kept ones remain. The rotation freeze on the others adds
    // no joints.
    EXPECT_EQ(World().GetBodyCount(), bodies + 4);
    EXPECT_EQ(World().GetJointCount(), 0);
}

TEST_F(Rigidbody2DTest, VersionOneFileLoadsTheFixedAngleIntoTheConstraintsAndRangesAreKept)
{
    StoredRigidbody2DVersion1 stored;
    TypeTree tree;
    // Describes the stored fields by name for the reader. The layout does not depend on the
    // values, so one tree serves both records.
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    // Made without a game object, so only the component's own values are checked here, not a
    // library body.
    auto* body = static_cast<Rigidbody2D*>(ProduceObject(ClassIDs::Rigidbody2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectByNameFromVector(*body, bytes, tree));
    // Brings loaded values into range; without it the sleeping mode of 7 would not be corrected
    // before the check.
    body->CheckConsistency();
    EXPECT_EQ(body->GetConstraints(), kFreezePositionX | kFreezeRotation);
    EXPECT_EQ(body->GetMass(), 2.0f);
    EXPECT_EQ(body->GetSleepingMode(), 1) << "7 is out of range";

    stored.m_FixedAngle = false;
    // The constraints contain the rotation bit while the flag says no. The flag wins, so only the
    // y axis stays frozen.
    stored.m_Constraints = kFreezeRotation | kFreezePositionY;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    ASSERT_TRUE(ReadObjectByNameFromVector(*body, bytes, tree));
    EXPECT_EQ(body->GetConstraints(), kFreezePositionY);
    DestroyObjectNow(body);
}

TEST_F(Rigidbody2DTest, RootMotionMovesAKinematicBodyAndSteersADynamicOne)
{
    Rigidbody2D& kinematic = FreeBody("Kinematic");
    kinematic.SetIsKinematic(true);
    // A turn of 0.5 radians about z uses half the angle, 0.25, in the quaternion. The last two
    // values are the gravity weight and the applied mark.
    AnimatorMotionRecord record{{0.5f, 0.25f, 0.0f}, {0.0f, 0.0f, std::sin(0.25f), std::cos(0.25f)}, 1.0f, false};
    MessagePayload data;
    data.type = kMessageParameterAnimatorMotion;
    // The message carries only a pointer, so the receiver writes its mark straight into this local
    // record, which has to outlive the call.
    data.pointer = &record;
    kinematic.GetGameObject().SendMessageToComponents(EngineMessages::OnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(record.applied);
    EXPECT_NEAR(kinematic.GetBody()->GetPosition().x, 0.5f, 1e-6f);
    EXPECT_NEAR(kinematic.GetBody()->GetAngle(), 0.5f, 1e-6f);

    Rigidbody2D& dynamic = FreeBody("Dynamic");
    dynamic.SetVelocity(Vector2f(0.0f, -3.0f));
    // A motion of 0.02 with no turn. Divided by the step time of 0.02 s, it asks for a velocity of
    // 1 along x.
    record = AnimatorMotionRecord{{0.02f, 0.02f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, false};
    dynamic.OnAnimatorMoveBuiltin(record);
    EXPECT_TRUE(record.applied);
    // Full gravity weight: x follows the animation, y keeps the body's own velocity.
    EXPECT_NEAR(dynamic.GetBody()->GetLinearVelocity().x, 0.02f * m_Time->GetInvDeltaTime(), 1e-4f);
    EXPECT_NEAR(dynamic.GetBody()->GetLinearVelocity().y, -3.0f, 1e-5f);
    // Marked as handled beforehand. If the record were used again, x would take on the animation's
    // velocity instead of staying 0.
    record.applied = true;
    dynamic.SetVelocity(Vector2f(0.0f, 0.0f));
    dynamic.OnAnimatorMoveBuiltin(record);
    EXPECT_EQ(dynamic.GetVelocity(), Vector2f(0.0f, 0.0f)) << "a handled record is left alone";
}
