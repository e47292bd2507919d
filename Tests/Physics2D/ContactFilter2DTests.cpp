/*
 * Checks which pairs of 2D colliders may touch and what the manager remembers about them. Most
 * tests ask a filter directly about two fixtures, after changing the ignored pairs through the
 * manager or the layer matrix through the settings. One test runs real steps instead, to see an
 * existing contact end. The last follows a hit from its collider to the game object it stands for.
 */
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Physics2DTestSupport.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"

class ContactFilter2DTest : public Physics2DTest
{
protected:
    // A unit box collider on a new game object in the layer, on the body's object when one is given.
    BoxCollider2D& MakeCollider(uint32_t layer, Rigidbody2D* body = nullptr)
    {
        // New objects all stand at the origin, so their colliders overlap each other and a body
        // placed there.
        GameObject& gameObject = body != nullptr ? body->GetGameObject() : MakeObject("Collider", Vector3f(0.0f, 0.0f, 0.0f));
        gameObject.SetLayer(layer);
        return AddBoxCollider(gameObject);
    }
    // Needs no step and no contact, but both colliders must have a fixture, as the first of each
    // is taken unchecked.
    bool ShouldCollide(Collider2D& a, Collider2D& b) { return m_Filter.ShouldCollide(a.GetFixtures()[0], b.GetFixtures()[0]); }

    // The test's own filter. It is never told of a pair itself, so its answers show that it looks
    // up the manager's pairs and the settings' matrix.
    ContactFilter2D m_Filter;
};

TEST_F(ContactFilter2DTest, IgnoredPairsAreOrderFreeAndForgottenWithTheCollider)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& a = MakeCollider(0, &body);
    BoxCollider2D& b = MakeCollider(0);
    BoxCollider2D& c = MakeCollider(0);
    EXPECT_TRUE(ShouldCollide(a, b));

    Manager().IgnoreCollision(&a, &b, true);
    EXPECT_TRUE(Manager().GetIgnoreCollision(&b, &a));
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &c));
    // Asked in the opposite order to the call that ignored the pair.
    EXPECT_FALSE(ShouldCollide(b, a));

    // Null or identical colliders change nothing.
    Manager().IgnoreCollision(&a, nullptr, true);
    Manager().IgnoreCollision(&a, &a, true);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &a));
    EXPECT_FALSE(Manager().GetIgnoreCollision(nullptr, &a));

    Manager().IgnoreCollision(&b, &a, false);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b));
    EXPECT_TRUE(ShouldCollide(a, b));

    Manager().IgnoreCollision(&a, &b, true);
    // Here the collider a comes second, in the pair above first, so deactivating it must clear
    // pairs from both sides.
    Manager().IgnoreCollision(&c, &a, true);
    a.GetGameObject().SetActive(false);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b)) << "deactivating a collider forgets its pairs";
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &c));
}

TEST_F(ContactFilter2DTest, IgnoringAPairEndsItsTouchingContactAtTheNextStep)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& moving = MakeCollider(0, &body);
    BoxCollider2D& wall = MakeCollider(0);
    Step();
    ASSERT_NE(Listener().FindRecord(&moving, &wall), nullptr);
    // The contact already exists, so a filter asked only about new contacts would leave it alive;
    // ignoring the pair must have it filtered again in the next step.
    Manager().IgnoreCollision(&moving, &wall, true);
    Step();
    EXPECT_EQ(Listener().FindRecord(&moving, &wall), nullptr) << "the refiltered contact is gone";
}

TEST_F(ContactFilter2DTest, DisabledCollidersAndIgnoredLayersNeverCollide)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& moving = MakeCollider(3, &body);
    BoxCollider2D& wall = MakeCollider(5);
    BoxCollider2D& other = MakeCollider(6);
    EXPECT_TRUE(ShouldCollide(moving, wall));

    // Clears bit 5 in row 3 only, which leaves the matrix uneven. The filter reads the row of the
    // first collider's layer, so swapping the two changes the answer.
    m_Settings->GetLayerCollisionMatrixForEdit()[3] &= ~(1u << 5);
    EXPECT_FALSE(ShouldCollide(moving, wall)) << "row 3 ignores layer 5";
    EXPECT_TRUE(ShouldCollide(wall, moving)) << "row 5 still collides with layer 3";
    EXPECT_TRUE(ShouldCollide(moving, other));

    // A disabled collider keeps no fixture, so it meets nothing.
    other.SetEnabled(false);
    EXPECT_EQ(other.GetShapeCount(), 0);
}

TEST_F(ContactFilter2DTest, HitsStandForTheAttachedBodysGameObject)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& child = MakeObject("Child", Vector3f(2.0f, 0.0f, 0.0f), &TransformOf(body));
    BoxCollider2D& onChild = AddBoxCollider(child);
    BoxCollider2D& alone = MakeCollider(0);
    RaycastHit2D hit;
    // A hit without a collider stands for no object.
    EXPECT_EQ(Manager().GetHitGameObject(hit), nullptr);
    hit.collider = &onChild;
    // The collider sits on the child, but the body it is attached to decides the object; without a
    // body it is the collider's own object.
    EXPECT_EQ(Manager().GetHitGameObject(hit), &body.GetGameObject());
    hit.collider = &alone;
    EXPECT_EQ(Manager().GetHitGameObject(hit), &alone.GetGameObject());

    std::vector<Collider2D*> colliders;
    // Both boxes are on the child and none is on the body's own object, so the count of 2 comes
    // from the children alone.
    AddBoxCollider(child);
    EXPECT_EQ(body.GetAttachedColliders(colliders), 2);
}
