#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"

namespace
{
// A collider standing in for the concrete ones: one box fixture on the body it is given, carrying the
// collider as its user data, and a count of the refilters asked of it.
class BoxStandIn2D : public Collider2D
{
public:
    explicit BoxStandIn2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Collider2D(label, mode) {}
    void JoinManagers() override {}
    void LeaveManagers() override {}
    void Refilter() override { ++refilters; }
    Rigidbody2D* GetAttachedRigidbody() const override { return attached; }
    void RecreateShapes(const Rigidbody2D*) override {}
    void DestroyShapes() override {}

    b2Fixture* Attach(b2Body& body)
    {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef definition;
        definition.shape = &box;
        definition.density = 1.0f;
        definition.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Collider2D*>(this));
        fixture = body.CreateFixture(&definition);
        return fixture;
    }

    int refilters = 0;
    Rigidbody2D* attached = nullptr;
    b2Fixture* fixture = nullptr;
};
}

class ContactFilter2DTest : public Physics2DTest
{
protected:
    // A collider on a new game object in the layer, with a fixture on the body (the ground body if none).
    BoxStandIn2D& MakeCollider(uint32_t layer, Rigidbody2D* body = nullptr)
    {
        GameObject* gameObject = CreateGameObject("Collider", "Transform", nullptr);
        gameObject->SetLayer(layer);
        auto* collider = static_cast<BoxStandIn2D*>(ProduceObjectOfClass<BoxStandIn2D>(kMemBaseObject, kCreateObjectDefault));
        AssignNewInstanceID(collider);
        gameObject->AttachComponent(collider);
        collider->attached = body;
        collider->Attach(body != nullptr ? *body->GetBody() : *GetPhysics2DWorld()->GetGroundBody());
        return *collider;
    }
    bool ShouldCollide(BoxStandIn2D& a, BoxStandIn2D& b) { return m_Filter.ShouldCollide(a.fixture, b.fixture); }

    // The stand-ins leave their ground fixtures behind; they go before the colliders do.
    void TearDown() override
    {
        b2Body& ground = *GetPhysics2DWorld()->GetGroundBody();
        while (ground.GetFixtureList() != nullptr)
            ground.DestroyFixture(ground.GetFixtureList());
        Physics2DTest::TearDown();
    }

    ContactFilter2D m_Filter;
};

TEST_F(ContactFilter2DTest, IgnoredPairsAreOrderFreeAndRefilterBothColliders)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxStandIn2D& a = MakeCollider(0, &body);
    BoxStandIn2D& b = MakeCollider(0);
    BoxStandIn2D& c = MakeCollider(0);
    EXPECT_TRUE(ShouldCollide(a, b));

    Manager().IgnoreCollision(&a, &b, true);
    EXPECT_TRUE(Manager().GetIgnoreCollision(&b, &a));
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &c));
    EXPECT_FALSE(ShouldCollide(b, a));
    EXPECT_EQ(a.refilters, 1);
    EXPECT_EQ(b.refilters, 1);

    // Null or identical colliders change nothing; removing a pair that is not there refilters nothing.
    Manager().IgnoreCollision(&a, nullptr, true);
    Manager().IgnoreCollision(&a, &a, true);
    Manager().IgnoreCollision(&a, &c, false);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &a));
    EXPECT_FALSE(Manager().GetIgnoreCollision(nullptr, &a));
    EXPECT_EQ(a.refilters, 1);
    EXPECT_EQ(c.refilters, 0);

    Manager().IgnoreCollision(&b, &a, false);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b));
    EXPECT_EQ(a.refilters, 2);

    Manager().IgnoreCollision(&a, &b, true);
    Manager().IgnoreCollision(&c, &a, true);
    Manager().ForgetIgnoredPairs(&a);
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &b));
    EXPECT_FALSE(Manager().GetIgnoreCollision(&a, &c));
}

TEST_F(ContactFilter2DTest, DisabledCollidersAndIgnoredLayersNeverCollide)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxStandIn2D& moving = MakeCollider(3, &body);
    BoxStandIn2D& wall = MakeCollider(5);
    BoxStandIn2D& other = MakeCollider(6);
    EXPECT_TRUE(ShouldCollide(moving, wall));

    m_Settings->GetLayerCollisionMatrixForEdit()[3] &= ~(1u << 5);
    EXPECT_FALSE(ShouldCollide(moving, wall)) << "row 3 ignores layer 5";
    EXPECT_TRUE(ShouldCollide(wall, moving)) << "row 5 still collides with layer 3";
    EXPECT_TRUE(ShouldCollide(moving, other));

    other.SetEnabled(false);
    EXPECT_FALSE(ShouldCollide(moving, other));
    EXPECT_FALSE(ShouldCollide(other, moving));
}

TEST_F(ContactFilter2DTest, HitsStandForTheAttachedBodysGameObject)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxStandIn2D& onBody = MakeCollider(0, &body);
    BoxStandIn2D& alone = MakeCollider(0);
    RaycastHit2D hit;
    EXPECT_EQ(Manager().GetHitGameObject(hit), nullptr);
    hit.collider = &onBody;
    EXPECT_EQ(Manager().GetHitGameObject(hit), &body.GetGameObject());
    hit.collider = &alone;
    EXPECT_EQ(Manager().GetHitGameObject(hit), &alone.GetGameObject());

    std::vector<Collider2D*> colliders;
    onBody.Attach(*body.GetBody());
    EXPECT_EQ(body.GetAttachedColliders(colliders), 1) << "two fixtures of one collider count once";
    EXPECT_EQ(colliders, std::vector<Collider2D*>{&onBody});
}
