// The spring joint: what a new one hands the kit, the distance limits in either order, break forces and
// the break itself, the connected anchor that follows the anchor, and a body joined to itself.
#include <limits>

#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Physics/Joint.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// BodyAt gives a small sphere with a body and no probe; a test that reads messages adds the probe
// itself. Gravity stays on, so a body falls as soon as the scene is stepped.
class Joints : public PhysicsTest
{
protected:
    Quarn::SpringJoint& SpringOn(GameObject& object) { return Add<Quarn::SpringJoint>(object, ClassIDs::SpringJoint); }
    GameObject& BodyAt(const char* name, const Vector3f& position)
    {
        GameObject& object = MakeObject(name, position);
        AddSphere(object, 0.25f);
        AddBody(object);
        return object;
    }
};

TEST_F(Joints, ANewSpringJointHandsTheKitItsDefaultsAndSwapsLimitsTheKitWouldRefuse)
{
    GameObject& ball = BodyAt("Ball", Vector3f(0.0f, 5.0f, 0.0f));
    Quarn::SpringJoint& spring = SpringOn(ball);
    // The pointer is read again after the setters below, so they have to change this kit joint in
    // place and not make another.
    KitDistanceJoint* kit = spring.GetKitJoint();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(spring.GetSpring(), 10.0f);
    EXPECT_FLOAT_EQ(spring.GetDamper(), 0.2f);
    EXPECT_EQ(kit->getMinDistance(), 0.0f);
    EXPECT_EQ(kit->getMaxDistance(), 0.0f);
    EXPECT_EQ(kit->getStiffness(), 10.0f);
    EXPECT_FLOAT_EQ(kit->getDamping(), 0.2f);
    EXPECT_EQ(kit->getDistanceJointFlags(), kKitDistanceMaxEnabled | kKitDistanceMinEnabled | kKitDistanceSpringEnabled);

    // The maximum goes first so that the limits are never crossed on the way: 0 to 5, then 3 to 5.
    spring.SetMaxDistance(5.0f);
    spring.SetMinDistance(3.0f);
    EXPECT_EQ(kit->getMinDistance(), 3.0f);
    EXPECT_EQ(kit->getMaxDistance(), 5.0f);
    // Now the joint has a minimum of 3 and a maximum of 1. The kit is handed the smaller as its
    // minimum, giving 1 to 3.
    spring.SetMaxDistance(1.0f);
    EXPECT_EQ(kit->getMinDistance(), 1.0f) << "a maximum below the minimum: the two change places";
    EXPECT_EQ(kit->getMaxDistance(), 3.0f);

    // Infinity reaches the kit as the largest finite float. The break torque isn't set here and
    // reads the same.
    spring.SetBreakForce(std::numeric_limits<float>::infinity());
    float force = 0.0f, torque = 0.0f;
    kit->getBreakForce(force, torque);
    EXPECT_EQ(force, 3.40282347e38f);
    EXPECT_EQ(torque, 3.40282347e38f);
}

TEST_F(Joints, AJointPulledHarderThanItsBreakForceBreaksTellsItsObjectAndGoes)
{
    GameObject& heavy = BodyAt("Heavy", Vector3f(0.0f, 5.0f, 0.0f));
    AddProbe(heavy);
    Quarn::SpringJoint& spring = SpringOn(heavy);
    spring.SetSpring(1000.0f);
    // The anchor lies at the body's starting point, so gravity draws the body away from it and the
    // stiff spring pulls back, soon with more than the 0.5 set below.
    spring.SetConnectedAnchor(Vector3f(0.0f, 5.0f, 0.0f));
    spring.SetBreakForce(0.5f);
    // Taken while the joint lives: the reference is dead after the break, so the id is looked up
    // instead.
    const int32_t id = spring.GetInstanceID();
    // Ends with the step that destroys the joint, or after 30 if it never breaks.
    for (int i = 0; i < 30 && InstanceIDMapFind(id) != nullptr; ++i)
        Step();
    EXPECT_EQ(InstanceIDMapFind(id), nullptr) << "the broken joint is destroyed";
    // The whole list is compared, so a second break message or a stray contact fails too.
    EXPECT_EQ(ContactProbe::MessagesOf("Heavy"), (std::vector<std::string>{"OnJointBreak"}));
    const float before = TransformOf(*heavy.FindComponentOfClass(ClassIDs::Rigidbody)).GetPosition().y;
    Step(10);
    EXPECT_LT(TransformOf(*heavy.FindComponentOfClass(ClassIDs::Rigidbody)).GetPosition().y, before) << "free, it falls";
}

TEST_F(Joints, TheConnectedAnchorFollowsTheAnchorWhileAutoConfigureIsOn)
{
    GameObject& a = BodyAt("A", Vector3f(0.0f, 5.0f, 0.0f));
    GameObject& b = BodyAt("B", Vector3f(4.0f, 5.0f, 0.0f));
    Quarn::SpringJoint& spring = SpringOn(a);
    // The connection comes before the anchor, as the connected anchor is worked out in this body's
    // space.
    spring.SetConnectedBody(b.FindComponentOfClass(ClassIDs::Rigidbody)->GetInstanceID());
    spring.SetAnchor(Vector3f(1.0f, 0.0f, 0.0f));
    // The anchor (1, 0, 0) on A at (0, 5, 0) is the world point (1, 5, 0); seen from B at (4, 5,
    // 0) that is (-3, 0, 0).
    EXPECT_EQ(spring.GetConnectedAnchor(), Vector3f(-3.0f, 0.0f, 0.0f)) << "the anchor's point in the connected body's space";
    spring.SetAutoConfigureConnectedAnchor(false);
    // Followed, this anchor would give (-2, 0, 0), so the unchanged -3 shows that the setting
    // counts.
    spring.SetAnchor(Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(spring.GetConnectedAnchor(), Vector3f(-3.0f, 0.0f, 0.0f)) << "kept once auto-configure is off";

    LogCapture log;
    spring.SetConnectedBody(a.FindComponentOfClass(ClassIDs::Rigidbody)->GetInstanceID());
    EXPECT_EQ(log.Count("It is illegal for a joint to connect a rigid body to itself."), 1u);
    EXPECT_EQ(spring.GetConnectedBody(), b.FindComponentOfClass(ClassIDs::Rigidbody)->GetInstanceID()) << "the old body stays";
}
} // namespace
