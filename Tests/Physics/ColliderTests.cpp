// Colliders and their shapes: the geometry each primitive hands the kit under scale, which actor the
// shape lives on as objects activate and move, the ignore pairs across disabling and deactivating, the
// contact-report bits, casts against one collider and the contact offset.
#include <cmath>
#include <limits>

#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks colliders by reading back the kit shape behind each one: its geometry, actor, local pose,
// filter words and contact offset. The shape exists only while the collider is enabled and its
// object active, so GetShape() returning null is itself a result the tests look for. Settings a
// shape is built from, such as scale, layer and message mask, are put in place before the collider
// is added. Other tests go through the physics manager, which supplies the default contact offset
// and records ignore pairs between two colliders.
class Colliders : public PhysicsTest
{
protected:
    // Goes through the shape without a null check, so callers first assert that the shape exists.
    static const KitGeometry& GeometryOf(const Collider& collider) { return collider.GetShape()->getGeometry(); }
};

TEST_F(Colliders, PrimitiveGeometryFollowsTheObjectsScaleWithItsClamps)
{
    struct BoxCase
    {
        Vector3f scale;
        KitVec3 halfExtents;
    };
    // A default box has half extents of 0.5. Scale (2, -3, 0) gives 1 and 1.5, since the sign is
    // dropped, and the flat z axis is held at a tiny positive extent instead of zero.
    for (const BoxCase& c : {BoxCase{Vector3f(1.0f, 1.0f, 1.0f), {0.5f, 0.5f, 0.5f}}, BoxCase{Vector3f(2.0f, -3.0f, 0.0f), {1.0f, 1.5f, 1.1920929e-7f}}})
    {
        GameObject& object = MakeObject("Box", Vector3f(0.0f, 0.0f, 0.0f));
        QueryTransform(object)->SetLocalScale(c.scale);
        const BoxCollider& box = AddBox(object);
        ASSERT_NE(box.GetShape(), nullptr);
        EXPECT_FLOAT_EQ(GeometryOf(box).halfExtents.x, c.halfExtents.x);
        EXPECT_FLOAT_EQ(GeometryOf(box).halfExtents.y, c.halfExtents.y);
        EXPECT_FLOAT_EQ(GeometryOf(box).halfExtents.z, c.halfExtents.z);
    }

    struct SphereCase
    {
        Vector3f scale;
        float radius;
        // The largest scale of the three axes applies, y included: 0.5 * 4 = 2 for scale (1, 4,
        // 2). A negative radius counts by its size, and a zero radius is raised to 1e-5.
        float expected;
    };
    for (const SphereCase& c : {SphereCase{Vector3f(1.0f, 4.0f, 2.0f), 0.5f, 2.0f}, SphereCase{Vector3f(1.0f, 1.0f, 1.0f), -0.75f, 0.75f},
                                SphereCase{Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 1e-5f}})
    {
        GameObject& object = MakeObject("Sphere", Vector3f(0.0f, 0.0f, 0.0f));
        QueryTransform(object)->SetLocalScale(c.scale);
        const SphereCollider& sphere = AddSphere(object, c.radius);
        ASSERT_NE(sphere.GetShape(), nullptr) << c.radius;
        EXPECT_FLOAT_EQ(GeometryOf(sphere).radius, c.expected) << c.radius;
    }

    struct CapsuleCase
    {
        float radius, height;
        // Half height is height / 2 less the radius: 1.5 - 0.5 = 1 for height 3, and 0.5 - 0.5 = 0
        // for height 1, which the clamp lifts to 0.5e-5. With radius -0.5 the subtraction adds
        // instead: 1.5 + 0.5 = 2.
        float expectedRadius, expectedHalfHeight;
    };
    // The cylinder between the caps is at least 1e-5 long; a negative radius shrinks to 1e-5 and its
    // size goes into the cylinder.
    for (const CapsuleCase& c : {CapsuleCase{0.5f, 1.0f, 0.5f, 0.5e-5f}, CapsuleCase{0.5f, 3.0f, 0.5f, 1.0f}, CapsuleCase{-0.5f, 3.0f, 1e-5f, 2.0f}})
    {
        GameObject& object = MakeObject("Capsule", Vector3f(0.0f, 0.0f, 0.0f));
        const CapsuleCollider& capsule = AddCapsule(object, c.radius, c.height, 1);
        ASSERT_NE(capsule.GetShape(), nullptr);
        EXPECT_FLOAT_EQ(GeometryOf(capsule).radius, c.expectedRadius) << c.radius << " " << c.height;
        EXPECT_NEAR(GeometryOf(capsule).halfHeight, c.expectedHalfHeight, 1e-6f) << c.radius << " " << c.height;
    }
}

TEST_F(Colliders, AShapeLivesOnTheNearestActiveBodyUpTheHierarchyOrOnItsOwnStaticActor)
{
    GameObject& parent = MakeObject("Parent", Vector3f(1.0f, 2.0f, 3.0f));
    Rigidbody& body = AddBody(parent);
    // Positions are given in world space, so the child sits 5 - 2 = 3 above its parent, and that
    // is the y expected in the shape's local pose. Had the child's scale of 2 leaked into the
    // pose, the offset would no longer be 3.
    GameObject& child = MakeObject("Child", Vector3f(1.0f, 5.0f, 3.0f), QueryTransform(parent));
    QueryTransform(child)->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    SphereCollider& sphere = AddSphere(child, 0.5f);
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_EQ(sphere.GetShape()->getActor(), body.GetActor());
    EXPECT_EQ(sphere.GetRigidbody(), &body);
    const KitTransform local = sphere.GetShape()->getLocalPose();
    EXPECT_NEAR(local.p.y, 3.0f, 1e-5f) << "the pose relative to the body, without scale";
    EXPECT_FLOAT_EQ(GeometryOf(sphere).radius, 1.0f) << "the scale is in the geometry";

    // Inactive: no shape; active again: the shape is back on the body.
    child.Deactivate(0);
    EXPECT_EQ(sphere.GetShape(), nullptr);
    child.Activate();
    // The shape is fetched anew after each change rather than kept in a variable, because
    // deactivating the object took the earlier one away.
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_EQ(sphere.GetShape()->getActor(), body.GetActor());

    // Moved under a parent without a body (and none above it): a static actor of its own.
    GameObject& other = MakeObject("Other", Vector3f(0.0f, 0.0f, 0.0f));
    // Changing the parent is enough to move the shape off the body; no call on the collider is
    // needed.
    QueryTransform(child)->SetParent(QueryTransform(other));
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_EQ(sphere.GetRigidbody(), nullptr);
    EXPECT_NE(sphere.GetShape()->getActor(), body.GetActor());
    EXPECT_EQ(sphere.GetShape()->getActor()->getType(), kKitActorRigidStatic);
}

TEST_F(Colliders, IgnorePairsSurviveDisablingButNotDeactivation)
{
    GameObject& a = MakeObject("A", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& b = MakeObject("B", Vector3f(3.0f, 0.0f, 0.0f));
    BoxCollider& boxA = AddBox(a);
    BoxCollider& boxB = AddBox(b);
    Manager().IgnoreCollision(&boxA, &boxB, true);
    ASSERT_TRUE(boxA.IsIgnoring(&boxB));
    ASSERT_TRUE(boxB.IsIgnoring(&boxA)) << "both sides list the pair";
    // Disabling removes the shape, yet the pair outlives it, so the pair cannot be tied to the
    // shape's lifetime.
    boxA.SetEnabled(false);
    EXPECT_EQ(boxA.GetShape(), nullptr);
    boxA.SetEnabled(true);
    EXPECT_NE(boxA.GetShape(), nullptr);
    EXPECT_TRUE(boxA.IsIgnoring(&boxB)) << "disabling keeps the pair";
    // Only B is deactivated, but A's side must forget the pair too, or the two lists would
    // disagree.
    b.Deactivate(0);
    EXPECT_FALSE(boxA.IsIgnoring(&boxB)) << "deactivating drops it on both sides";
    EXPECT_FALSE(boxB.IsIgnoring(&boxA));

    // Asking without a shape is an error that changes nothing.
    LogCapture log;
    // B is still inactive, so boxB is the one lacking a shape; boxA got its own back when it was
    // enabled again.
    Manager().IgnoreCollision(&boxA, &boxB, true);
    EXPECT_EQ(log.Count("Ignore collision failed. Both colliders need to be activated when calling IgnoreCollision"), 1u);
    EXPECT_FALSE(boxA.IsIgnoring(&boxB));
}

TEST_F(Colliders, ContactReportBitsFollowWhoListensAndKeepTheLayer)
{
    struct Case
    {
        const char* name;
        bool stay;
        // The expected bits above the layer byte. The two cases differ by 0x800 alone, which is
        // set only when the probe listens for stay.
        uint32_t bits;
    };
    for (const Case& c : {Case{"Stay", true, 0x21C00u}, Case{"EnterOnly", false, 0x21400u}})
    {
        GameObject& object = MakeObject(c.name, Vector3f(0.0f, 0.0f, 0.0f));
        object.SetLayer(9);
        ContactProbe& probe = AddProbe(object);
        probe.stayListens = c.stay;
        // Runs after the probe's flag is set and before the box is added, so the new shape's
        // filter word is built from the final mask.
        object.UpdateMessageMask();
        BoxCollider& box = AddBox(object);
        const uint32_t word0 = box.GetShape()->getSimulationFilterData().word0;
        EXPECT_EQ(word0 & ~0xFFu, c.bits) << c.name;
        // The low byte holds the layer, 9 here, so the two masks together cover the whole word.
        EXPECT_EQ(word0 & 0xFFu, 9u) << c.name;
        EXPECT_EQ(box.GetShape()->getQueryFilterData().word0, word0) << c.name;
    }
    GameObject& silent = MakeObject("Silent", Vector3f(0.0f, 0.0f, 0.0f));
    // Nothing on this object listens for contacts, so no report bits are set above the layer byte.
    EXPECT_EQ(AddBox(silent).GetShape()->getSimulationFilterData().word0 & ~0xFFu, 0u);
}

TEST_F(Colliders, ACastAgainstOneColliderIgnoresRaysStartingInsideAndTakesInfiniteDistances)
{
    GameObject& object = MakeObject("Box", Vector3f(0.0f, 0.0f, 5.0f));
    BoxCollider& box = AddBox(object);
    RaycastHit hit;
    ASSERT_TRUE(box.Raycast(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), hit, std::numeric_limits<float>::infinity()));
    // The box is centred at z = 5 with a half extent of 0.5, so its near face is 5 - 0.5 = 4.5
    // from the origin.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_EQ(hit.collider, &box);
    EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
    EXPECT_FALSE(box.Raycast(Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.0f, 0.0f, 1.0f), hit, 10.0f)) << "from inside";
    // z = 4.5 lies exactly on the near face and counts as inside. The far face at 5.5 is well
    // within the distance of 10, so the miss is not for want of reach.
    EXPECT_FALSE(box.Raycast(Vector3f(0.0f, 0.0f, 4.5f), Vector3f(0.0f, 0.0f, 1.0f), hit, 10.0f)) << "from its surface";
}

TEST_F(Colliders, ACollidersContactOffsetIsTheManagersWhenItWasMadeAndZeroWithoutOne)
{
    Manager().SetDefaultContactOffset(0.05f);
    GameObject& made = MakeObject("Made", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& withManager = AddBox(made);
    EXPECT_FLOAT_EQ(withManager.GetContactOffset(), 0.05f);
    EXPECT_FLOAT_EQ(withManager.GetShape()->getContactOffset(), 0.05f);
    // Changing the default reaches only colliders made later; this one took its 0.05 when it was
    // made.
    Manager().SetDefaultContactOffset(0.1f);
    EXPECT_FLOAT_EQ(withManager.GetContactOffset(), 0.05f) << "never updated afterwards";
    LogCapture log;
    Manager().SetDefaultContactOffset(0.0f);
    EXPECT_EQ(log.Count("The default contact offset must be greater than zero"), 1u);
    // A refused value leaves the previous default of 0.1 in place; it is not clamped.
    EXPECT_FLOAT_EQ(Manager().GetDefaultContactOffset(), 0.1f);

    // Empties the manager slot so that the next collider is made with no default to read and ends
    // up with an offset of 0.
    SetGlobalManager(kPhysicsManagerSlot, nullptr);
    auto* orphan = static_cast<BoxCollider*>(ProduceObject(ClassIDs::BoxCollider, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_FLOAT_EQ(orphan->GetContactOffset(), 0.0f);
    // Puts the fixture's manager back before the orphan is destroyed, so that the destruction and
    // whatever the fixture does afterwards find a manager again.
    SetGlobalManager(kPhysicsManagerSlot, m_Manager);
    // The orphan was never added to a game object, so the test destroys it itself.
    DestroyObjectChecked(orphan, false);
}
} // namespace
