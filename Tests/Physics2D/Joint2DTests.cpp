/*
 * Checks the 2D distance and spring joint components against a live Box2D world, from creation
 * through stepping to destruction, and checks how they load stored data. The fixture switches
 * gravity off, so a body moves because a test pushes it, gives it weight or stretches a spring. A
 * typical test makes two bodies, puts a joint on one with the other's instance ID, sets values,
 * steps, and then compares the component's getters with the b2DistanceJoint behind it. That Box2D
 * object can be destroyed and rebuilt under the component, so tests ask GetJoint again after such
 * changes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A distance joint as older data stored it, with the enable-collision flag under its former name.
class Joint2DStoredDistance
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "DistanceJoint2D"; }
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    bool m_CollideConnected = true;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    // One infinite coordinate is enough to lose the whole anchor: the loading test expects (0, 0),
    // not (0, 1).
    Vector2f m_Anchor{std::numeric_limits<float>::infinity(), 1.0f};
    Vector2f m_ConnectedAnchor{2.0f, 3.0f};
    // Zero lies below the smallest distance the component keeps, so this value comes back as
    // 0.005.
    float m_Distance = 0.0f;
    bool m_MaxDistanceOnly = true;
};
// The type tree and the bytes of the loading test are both made from this field list, so they
// agree on names and order.
template<class TransferFunction>
void Joint2DStoredDistance::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(3);
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Enabled, "m_Enabled");
    // One-byte fields are padded here and after the bools below, so that the fields that follow
    // start aligned.
    transfer.Align();
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Joint2DStoredDistance)

float Joint2DDistanceBetween(const Rigidbody2D& a, const Rigidbody2D& b)
{
    const Vector3f pa = a.GetPosition();
    const Vector3f pb = b.GetPosition();
    // Depth is left out: bodies at (0, 0, 5) and (3, 4, 0) are 5 apart.
    return std::hypot(pa.x - pb.x, pa.y - pb.y);
}
}

// Fixture for the joint tests: the shared physics world without gravity, plus helpers that make a
// pair of bodies and join them.
class Joint2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        // Without gravity a pushed body keeps its speed, which makes the distances below easy to
        // predict. Tests that need weight set a gravity of their own.
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    }
    // The component is created from T's class ID, which is what makes the static_cast valid. The
    // connected body is an instance ID, and 0 joins the body to the world. It is set after
    // attaching, and the self-connection test counts one warning for this whole call.
    template<class T>
    T& AddJoint(Rigidbody2D& body, int32_t connected)
    {
        auto* joint = static_cast<T*>(CreateAndAttachComponent(body.GetGameObject(), T::kClassID, nullptr, nullptr));
        joint->SetConnectedBody(connected);
        return *joint;
    }
    // A kinematic anchor body at the origin and a dynamic unit box at (2, 0).
    void MakePair(Rigidbody2D*& anchor, Rigidbody2D*& mover)
    {
        anchor = &MakeBody("Anchor", Vector3f(0.0f, 0.0f, 0.0f));
        // A kinematic body is not moved by joint forces, so a change in distance comes from the
        // mover alone.
        anchor->SetIsKinematic(true);
        mover = &MakeBody("Mover", Vector3f(2.0f, 0.0f, 0.0f));
        AddBoxCollider(mover->GetGameObject(), Vector2f(0.2f, 0.2f));
    }
};

TEST_F(Joint2DTest, SelfConnectionWarnsOncePerAttemptAndMakesNoJoint)
{
    Rigidbody2D& body = MakeBody("Lonely", Vector3f(0.0f, 0.0f, 0.0f));
    // The capture starts before the joint is added, because the first warning comes from inside
    // AddJoint.
    LogCapture log;
    auto& joint = AddJoint<DistanceJoint2D>(body, body.GetInstanceID());
    const std::string warning = "Cannot create 2D joint on 'Lonely' as it connects to itself.\n";
    EXPECT_EQ(log.Count(warning), 1u);
    EXPECT_EQ(joint.GetJoint(), nullptr);
    joint.RecreateJoint();
    EXPECT_EQ(log.Count(warning), 2u) << "the next attempt tries again";
    EXPECT_EQ(joint.GetJoint(), nullptr);
    EXPECT_EQ(joint.GetConnectedBody(), body.GetInstanceID()) << "the setting is kept";

    // A name read from data is quoted as the loading messages quote names.
    Rigidbody2D& named = MakeBody("Lo\x1b[31m\\nely", Vector3f(5.0f, 0.0f, 0.0f));
    AddJoint<DistanceJoint2D>(named, named.GetInstanceID());
    // The name holds a real escape character and one backslash. In the message the escape
    // character is spelled out as four characters and the backslash is doubled, so the name cannot
    // send control codes to a terminal.
    EXPECT_EQ(log.Count("Cannot create 2D joint on 'Lo\\x1b[31m\\\\nely' as it connects to itself.\n"), 1u);
}

// The mover starts 2 units away and is pushed along the joint's own axis, so it does not swing.
// Ten steps of 0.02 s at speed 8 would carry a free body 1.6 units, to about 0.4 or 3.6. The rope
// permits the first and stops the second; the rod stops both.
TEST_F(Joint2DTest, RopeLetsBodiesCloseInButADistanceJointHoldsThem)
{
    struct Case
    {
        bool maxOnly;
        Vector2f push;
        float lowest;
        float highest;
    } cases[] = {
        {true, {-8.0f, 0.0f}, 0.0f, 1.5f},   // the rope goes slack
        {false, {-8.0f, 0.0f}, 1.95f, 2.05f}, // the rod pushes back
        {true, {8.0f, 0.0f}, 1.9f, 2.05f},   // both stop the bodies parting
        {false, {8.0f, 0.0f}, 1.95f, 2.05f},
    };
    for (const Case& c : cases)
    {
        Rigidbody2D* anchor = nullptr;
        Rigidbody2D* mover = nullptr;
        MakePair(anchor, mover);
        auto& joint = AddJoint<DistanceJoint2D>(*mover, anchor->GetInstanceID());
        joint.SetDistance(2.0f);
        joint.SetMaxDistanceOnly(c.maxOnly);
        ASSERT_NE(joint.GetJoint(), nullptr);
        mover->SetVelocity(c.push);
        Step(10);
        const float distance = Joint2DDistanceBetween(*anchor, *mover);
        EXPECT_GE(distance, c.lowest) << c.maxOnly << " " << c.push.x;
        EXPECT_LE(distance, c.highest) << c.maxOnly << " " << c.push.x;
        // Both objects go after each case, as the next pair is made at the same places.
        DestroyObjectChecked(&anchor->GetGameObject(), false);
        DestroyObjectChecked(&mover->GetGameObject(), false);
    }
}

TEST_F(Joint2DTest, WithoutAConnectedBodyTheJointHoldsToAWorldPoint)
{
    m_Settings->SetGravity(Vector2f(0.0f, -9.81f));
    Rigidbody2D& bob = MakeBody("Bob", Vector3f(0.0f, 0.0f, 0.0f));
    AddBoxCollider(bob.GetGameObject(), Vector2f(0.2f, 0.2f));
    auto& joint = AddJoint<DistanceJoint2D>(bob, 0);
    joint.SetConnectedAnchor(Vector2f(0.0f, 3.0f));
    joint.SetDistance(3.0f);
    ASSERT_NE(joint.GetJoint(), nullptr);
    // With no connected body the world's ground body takes the B side. GetAnchorB answers in world
    // coordinates, so the next check shows that the connected anchor was taken as a world point.
    EXPECT_EQ(joint.GetJoint()->GetBodyB(), GetPhysics2DWorld()->GetGroundBody());
    EXPECT_EQ(joint.GetJoint()->GetAnchorB(), b2Vec2(0.0f, 3.0f));
    // Bob starts exactly 3 below the point, so the joint is already at full length. Unheld, he
    // would fall about 1.8 units in these 0.6 s.
    Step(30);
    EXPECT_NEAR(bob.GetPosition().y, 0.0f, 0.05f) << "hanging from (0, 3)";
}

TEST_F(Joint2DTest, SpringScalesItsAnchorAndChangesTheLiveJointInPlace)
{
    Rigidbody2D* anchor = nullptr;
    Rigidbody2D* mover = nullptr;
    MakePair(anchor, mover);
    // Box2D bodies have no scale, so the component must work it into the anchor: (1, 1) becomes (1
    // * 2, 1 * 3) = (2, 3).
    TransformOf(*mover).SetLocalScale(Vector3f(2.0f, 3.0f, 1.0f));
    auto& spring = AddJoint<SpringJoint2D>(*mover, anchor->GetInstanceID());
    spring.SetAnchor(Vector2f(1.0f, 1.0f));
    // Fetched after SetAnchor, so the test does not depend on whether that setter rebuilds the
    // joint. The setters below must leave this same object in place.
    auto* joint = static_cast<b2DistanceJoint*>(spring.GetJoint());
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetLocalAnchorA(), b2Vec2(2.0f, 3.0f)) << "the anchor times the lossy scale";
    EXPECT_GT(joint->GetStiffness(), 0.0f) << "frequency 1 by default";
    EXPECT_EQ(joint->GetMaxLength(), FLT_MAX);

    // The setters clamp what they are given: damping ratio 3 becomes 1, distance 0 becomes 0.005
    // and frequency -2 becomes 0.
    spring.SetDampingRatio(3.0f);
    EXPECT_EQ(spring.GetDampingRatio(), 1.0f);
    spring.SetDistance(0.0f);
    EXPECT_EQ(spring.GetDistance(), 0.005f);
    spring.SetFrequency(-2.0f);
    EXPECT_EQ(spring.GetFrequency(), 0.0f);
    EXPECT_EQ(spring.GetJoint(), joint) << "the setters do not rebuild";
    EXPECT_EQ(joint->GetStiffness(), 0.0f) << "frequency 0 is rigid";
    // With no stiffness, Box2D holds the length through its limits. A rigid joint therefore needs
    // minimum and maximum equal to the length, and a new distance has to move all three.
    spring.SetDistance(1.5f);
    EXPECT_EQ(joint->GetLength(), 1.5f);
    EXPECT_EQ(joint->GetMinLength(), 1.5f);
    EXPECT_EQ(joint->GetMaxLength(), 1.5f);
    // Stiffness alone would not bring the spring back. Box2D applies it only while the minimum
    // length is below the maximum, so the limits left at 1.5 must be opened again too.
    spring.SetFrequency(4.0f);
    EXPECT_GT(joint->GetStiffness(), 0.0f);
    EXPECT_GT(joint->GetDamping(), 0.0f) << "damping ratio 1";
    EXPECT_LT(joint->GetMinLength(), 0.01f) << "a spring again, free to compress";
    EXPECT_EQ(joint->GetMaxLength(), FLT_MAX);
}

// A spring of frequency f holds a hanging body at a stretch of g / (2 pi f)^2 whatever its mass, so the
// stretch tells the stiffness the spring really has. The masses may change after the joint was made: a
// spring keeps its frequency for the masses the bodies have when the world steps.
TEST_F(Joint2DTest, SpringKeepsItsFrequencyForTheMassesTheBodiesEndWith)
{
    constexpr float kGravity = 9.81f;
    constexpr float kFrequency = 2.0f;
    constexpr float kRest = 1.0f;
    const float omega = 2.0f * 3.14159265f * kFrequency;
    // Here omega is about 12.57, so the stretch is 9.81 / 157.9, about 0.062, and the 5% allowed
    // below is about 0.003.
    const float expectedStretch = kGravity / (omega * omega);
    m_Settings->SetGravity(Vector2f(0.0f, -kGravity));
    // A stiffness frozen when the joint was made would miss by far: raising the mass from 1 to 4
    // would stretch it four times as much, about 0.25, and lowering it from 4 to 0.5 an eighth as
    // much.
    struct Case
    {
        const char* name;
        float bobMassAtJoint;
        float bobMassAfter;      // 0: unchanged
        // Two dynamic bodies share a reduced mass, here 1 * 4 / (1 + 4) = 0.8. Once the anchor is
        // kinematic, Bob's 4 counts alone, so a stale stiffness would be five times too weak.
        bool anchorDynamicAtJoint; // the anchor starts dynamic (mass 1, no gravity), then turns kinematic
    } cases[] = {
        {"mass set before the joint", 4.0f, 0.0f, false},
        {"mass raised after the joint", 1.0f, 4.0f, false},
        {"mass lowered after the joint", 4.0f, 0.5f, false},
        {"anchor turned kinematic after the joint", 4.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        Rigidbody2D& anchor = MakeBody("Ceiling", Vector3f(0.0f, 0.0f, 0.0f));
        if (c.anchorDynamicAtJoint)
            anchor.SetGravityScale(0.0f);
        else
            anchor.SetIsKinematic(true);
        // Bob starts at the rest length, so the stretch measured later is due to his weight.
        Rigidbody2D& bob = MakeBody("Bob", Vector3f(0.0f, -kRest, 0.0f));
        AddCircleCollider(bob.GetGameObject(), 0.1f);
        bob.SetConstraints(4);
        bob.SetMass(c.bobMassAtJoint);
        auto& spring = AddJoint<SpringJoint2D>(bob, anchor.GetInstanceID());
        spring.SetDistance(kRest);
        spring.SetFrequency(kFrequency);
        // Critical damping lets Bob settle without swinging, so the 200 steps below, 4 s, are
        // plenty.
        spring.SetDampingRatio(1.0f);
        ASSERT_NE(spring.GetJoint(), nullptr) << c.name;
        if (c.bobMassAfter > 0.0f)
            bob.SetMass(c.bobMassAfter);
        if (c.anchorDynamicAtJoint)
            anchor.SetIsKinematic(true);
        Step(200);
        const float stretch = Joint2DDistanceBetween(anchor, bob) - kRest;
        EXPECT_NEAR(stretch, expectedStretch, expectedStretch * 0.05f) << c.name;

        // The live spring equals one made after the masses were settled.
        auto* live = static_cast<b2DistanceJoint*>(spring.GetJoint());
        // Copied out before RecreateJoint, because the live pointer must not be read once its
        // joint has been replaced.
        const float stiffness = live->GetStiffness();
        const float damping = live->GetDamping();
        spring.RecreateJoint();
        auto* fresh = static_cast<b2DistanceJoint*>(spring.GetJoint());
        EXPECT_FLOAT_EQ(stiffness, fresh->GetStiffness()) << c.name;
        EXPECT_FLOAT_EQ(damping, fresh->GetDamping()) << c.name;
        DestroyObjectChecked(&anchor.GetGameObject(), false);
        DestroyObjectChecked(&bob.GetGameObject(), false);
    }
}

// Two free bodies on an undamped spring swing against each other with the spring's period, counted over
// several swings, whether their masses were set before or after the joint was made.
TEST_F(Joint2DTest, FreeBodiesOnASpringSwingWithItsPeriodAfterTheirMassesChange)
{
    constexpr float kFrequency = 1.0f;
    constexpr float kRest = 2.0f;
    for (const bool massesAfterJoint : {false, true})
    {
        Rigidbody2D& left = MakeBody("Left", Vector3f(0.0f, 0.0f, 0.0f));
        // The spring starts 0.5 too long, which sets off the swing without a push and makes the
        // first stretch positive.
        Rigidbody2D& right = MakeBody("Right", Vector3f(kRest + 0.5f, 0.0f, 0.0f));
        for (Rigidbody2D* body : {&left, &right})
        {
            AddCircleCollider(body->GetGameObject(), 0.1f);
            body->SetConstraints(4);
        }
        if (!massesAfterJoint)
        {
            left.SetMass(3.0f);
            right.SetMass(6.0f);
        }
        // The damping ratio is left at its default of 0, since damping would shrink the swing.
        auto& spring = AddJoint<SpringJoint2D>(right, left.GetInstanceID());
        spring.SetDistance(kRest);
        spring.SetFrequency(kFrequency);
        ASSERT_NE(spring.GetJoint(), nullptr);
        if (massesAfterJoint)
        {
            // The reduced mass goes from 0.5 for two bodies of mass 1 to 3 * 6 / 9 = 2. With the
            // old stiffness the period would be 2 s instead of 1 s.
            left.SetMass(3.0f);
            right.SetMass(6.0f);
        }
        // Count the steps between the first and the fifth time the stretch turns from positive to negative.
        const float step = m_Time->GetFixedDeltaTime();
        float previous = Joint2DDistanceBetween(left, right) - kRest;
        int firstCrossing = -1;
        int crossings = 0;
        int lastCrossing = -1;
        // Starting at full stretch, the crossings come near 0.25, 1.25 and so on to 4.25 s. The
        // 600 steps allow 12 s and merely stop a spring that never swings.
        for (int i = 1; i <= 600 && crossings < 5; ++i)
        {
            Step();
            const float stretch = Joint2DDistanceBetween(left, right) - kRest;
            // Only the turn from long to short counts, once a period. A stretch of exactly 0 is
            // not counted twice, because the next step needs a previous value above 0.
            if (previous > 0.0f && stretch <= 0.0f)
            {
                ++crossings;
                if (firstCrossing < 0)
                    firstCrossing = i;
                lastCrossing = i;
            }
            previous = stretch;
        }
        ASSERT_EQ(crossings, 5) << "masses after the joint: " << massesAfterJoint;
        // Five crossings enclose four periods, so about 200 steps * 0.02 / 4 gives 1 s. Dividing
        // by four also cuts an error of one step to 0.005 s.
        const float period = static_cast<float>(lastCrossing - firstCrossing) * step / 4.0f;
        EXPECT_NEAR(period, 1.0f / kFrequency, 0.05f / kFrequency) << "masses after the joint: " << massesAfterJoint;
        DestroyObjectChecked(&left.GetGameObject(), false);
        DestroyObjectChecked(&right.GetGameObject(), false);
    }
}

TEST_F(Joint2DTest, JointFollowsEnableStateAndTheBodiesItJoins)
{
    Rigidbody2D* anchor = nullptr;
    Rigidbody2D* mover = nullptr;
    MakePair(anchor, mover);
    auto& joint = AddJoint<DistanceJoint2D>(*mover, anchor->GetInstanceID());
    ASSERT_NE(joint.GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 1);

    joint.SetEnabled(false);
    EXPECT_EQ(joint.GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    // Set while no Box2D joint exists: the component stores the anchor, and the joint built on
    // enabling starts with it.
    joint.SetAnchor(Vector2f(0.5f, 0.0f));
    EXPECT_EQ(joint.GetJoint(), nullptr) << "a disabled joint builds nothing";
    joint.SetEnabled(true);
    ASSERT_NE(joint.GetJoint(), nullptr);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(joint.GetJoint())->GetLocalAnchorA(), b2Vec2(0.5f, 0.0f));

    // Box2D frees the joints of a body it destroys, so the component has to drop its pointer when
    // the connected body goes.
    anchor->GetGameObject().SetActive(false);
    EXPECT_EQ(joint.GetJoint(), nullptr) << "the connected body went; its joints were told";
    joint.RecreateJoint();
    EXPECT_EQ(joint.GetJoint(), nullptr) << "an inactive connected body gives no joint";
    Step(2);
    anchor->GetGameObject().SetActive(true);
    joint.RecreateJoint();
    ASSERT_NE(joint.GetJoint(), nullptr);
    // Destroys the body component and not its game object, so the joint is left naming a connected
    // body that is gone.
    DestroyObjectChecked(anchor, false);
    EXPECT_EQ(joint.GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    // Steps once more without the joint, as a leftover in the world would be used here.
    Step(2);
}

TEST_F(Joint2DTest, LoadingRepairsValuesAndReadsTheOlderCollisionFieldName)
{
    Joint2DStoredDistance stored;
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    auto* joint = static_cast<DistanceJoint2D*>(ProduceObject(ClassIDs::DistanceJoint2D, 0, kMemBaseObject, kCreateObjectDefault));
    // Fields are matched by name through the tree, which is how the former collision name can
    // reach the flag. CheckConsistency then repairs the values just read, so it has to come
    // second.
    ASSERT_TRUE(ReadObjectByNameFromVector(*joint, bytes, tree));
    joint->CheckConsistency();
    EXPECT_TRUE(joint->GetEnableCollision()) << "read from m_CollideConnected";
    EXPECT_EQ(joint->GetAnchor(), Vector2f(0.0f, 0.0f)) << "a non-finite anchor";
    EXPECT_EQ(joint->GetConnectedAnchor(), Vector2f(2.0f, 3.0f));
    EXPECT_EQ(joint->GetDistance(), 0.005f);
    EXPECT_TRUE(joint->GetMaxDistanceOnly());

    // A second component that loads nothing shows the spring's own defaults.
    auto* spring = static_cast<SpringJoint2D*>(ProduceObject(ClassIDs::SpringJoint2D, 0, kMemBaseObject, kCreateObjectDefault));
    spring->ResetToDefaults();
    EXPECT_EQ(spring->GetDistance(), 1.0f);
    EXPECT_EQ(spring->GetFrequency(), 1.0f);
    EXPECT_EQ(spring->GetDampingRatio(), 0.0f);
    EXPECT_FALSE(spring->GetEnableCollision());
}
