/*
 * Checks how 2D colliders become Box2D fixtures: on which body, in which frame, with which size,
 * friction and bounciness, and when they are made again. Most tests build a scene through the
 * fixture's helpers and then read the Box2D shapes back in their body's frame. Loading is tested
 * with plain stored records, which are written to bytes and read by name into the real object,
 * whose consistency check then has to repair bad values. The remaining tests cover the polygon
 * check, the cached effector and the fitting of new colliders to a renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// A stored box collider record; m_Center is written only by version 1 data.
class StoredBoxCollider2D
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "BoxCollider2D"; }

    // Set by the test before writing. With 1 the record carries m_Center, with 2 it does not.
    int version = 1;
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    Vector2f m_Offset{0.0f, 0.0f};
    Vector2f m_Size{1.0f, 1.0f};
    Vector2f m_Center{0.0f, 0.0f};
};

template<class TransferFunction>
void StoredBoxCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(version);
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Enabled, "m_Enabled");
    // Pads after the single byte so that the reference behind it starts aligned; the two flags
    // further down are padded in the same way.
    transfer.Align();
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
    // Newer data has the field neither in its bytes nor in its type tree, so whatever a test puts
    // in m_Center never reaches the reader.
    if (version <= 1)
        transfer.Transfer(m_Center, "m_Center");
}
IMPLEMENT_TRANSFER_PASSES(StoredBoxCollider2D)

class StoredPhysicsMaterial2D
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "PhysicsMaterial2D"; }
    // These are plain fields without the limits of the real material, so a test can store values
    // that the material has to correct on loading.
    std::string m_Name = "Stored";
    float friction = 0.4f;
    float bounciness = 0.0f;
};

template<class TransferFunction>
void StoredPhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(friction, "friction");
    transfer.Transfer(bounciness, "bounciness");
}
IMPLEMENT_TRANSFER_PASSES(StoredPhysicsMaterial2D)

template<class Stored, class Target>
void Collider2DReadStored(Stored& stored, Target& target)
{
    // The tree describes the record's own layout, and the target picks its fields from it by name.
    // The record and the real class therefore need matching names, not matching layouts.
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    // A failed assertion leaves only this helper; the calling test runs on with a target that was
    // not fully read.
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    ASSERT_TRUE(ReadObjectByNameFromVector(target, bytes, tree));
    // Has to come after the read, since it is the stored values, NaN and out-of-range ones
    // included, that it must repair.
    target.CheckConsistency();
}

// The fixture's polygon vertices in its body's frame.
std::vector<b2Vec2> PolygonOf(const Collider2D& collider)
{
    // The collider must have at least one fixture and its shape must be a polygon, as neither is
    // checked here. The vertices are copied, so a result stays valid for comparison after the
    // fixture has been rebuilt.
    const auto* shape = static_cast<const b2PolygonShape*>(collider.GetFixtures()[0]->GetShape());
    return std::vector<b2Vec2>(shape->m_vertices, shape->m_vertices + shape->m_count);
}

bool HasVertexNear(const std::vector<b2Vec2>& vertices, float x, float y)
{
    // Searches all vertices because Box2D builds a hull from the points and may start it at a
    // different corner.
    for (const b2Vec2& v : vertices)
        if (std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f)
            return true;
    return false;
}

Quaternionf Collider2DAboutZ(float degrees)
{
    // A quaternion holds half the angle, and 0.017453292 is pi/180: 30 degrees give sin and cos of
    // 15 degrees, about 0.2588 and 0.9659.
    const float half = degrees * 0.5f * 0.017453292f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}
}

class Collider2DTest : public Physics2DTest
{
protected:
    PhysicsMaterial2D& MakeMaterial(float friction, float bounciness)
    {
        auto* material = static_cast<PhysicsMaterial2D*>(ProduceObject(ClassIDs::PhysicsMaterial2D, 0, kMemBaseObject, kCreateObjectDefault));
        // The defaults go in first, because they would overwrite the friction and bounciness set
        // below.
        material->ResetToDefaults();
        material->SetFriction(friction);
        material->SetBounciness(bounciness);
        return *material;
    }
};

TEST(Collider2DPolygon, ConvexPolygonValidity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points are welded and reduced to their hull before they are judged. In "welded down to two"
    // the points 0.01 and 0.022 from the origin merge into it, leaving a line; in the concave case
    // (1, 0.5) lies inside the square of the other four and drops out. Nine points exceed the
    // eight vertices that Box2D allows a polygon by default.
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    } cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}}, false},
        {"three collinear points", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"a point welded away", {{0, 0}, {0.01f, 0}, {1, 0}, {0, 1}}, true},
        {"welded down to two", {{0, 0}, {0.01f, 0}, {0.02f, 0.01f}, {1, 1}}, false},
        {"concave points give their hull", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, true},
        {"tiny area", {{0, 0}, {0.1f, 0}, {0.1f, 1e-6f}}, false},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidConvexPolygon(c.points.data(), static_cast<int>(c.points.size())), c.valid) << c.name;
}

TEST_F(Collider2DTest, WithoutARigidBodyTheFixturesGoOnTheGroundInWorldCoordinates)
{
    GameObject& wall = MakeObject("Wall", Vector3f(3.0f, 4.0f, 7.0f));
    BoxCollider2D& box = AddBoxCollider(wall, Vector2f(2.0f, 1.0f));
    ASSERT_EQ(box.GetShapeCount(), 1);
    // With no rigid body the ground body holds the fixture, and its frame is the world's, so the
    // vertices below are world positions.
    EXPECT_EQ(box.GetBody(), GetPhysics2DWorld()->GetGroundBody());
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    // A box of 2 by 1 around (3, 4) spans x from 2 to 4 and y from 3.5 to 4.5; the object's z of 7
    // plays no part.
    const std::vector<b2Vec2> vertices = PolygonOf(box);
    EXPECT_TRUE(HasVertexNear(vertices, 2.0f, 3.5f));
    EXPECT_TRUE(HasVertexNear(vertices, 4.0f, 4.5f));
    EXPECT_EQ(box.GetFixtures()[0]->GetFriction(), 0.4f) << "no material and no default material";
    EXPECT_EQ(box.GetFixtures()[0]->GetRestitution(), 0.0f);
    EXPECT_EQ(box.GetFixtures()[0]->GetRestitutionThreshold(), 1.0f) << "the settings' velocity threshold";
    EXPECT_EQ(static_cast<const b2PolygonShape*>(box.GetFixtures()[0]->GetShape())->m_radius, GetPhysics2DSolverValues().polygonRadius);
    // This point lies 0.1 inside the right and top edges, the next one 0.1 beyond the right edge.
    EXPECT_TRUE(box.OverlapPoint(Vector2f(3.9f, 4.4f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(4.1f, 4.0f)));
}

TEST_F(Collider2DTest, TheBodyFrameDropsTheBodysOwnTwistButKeepsAChildsRotation)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(5.0f, 1.0f, 0.0f));
    // The body is turned and away from the origin before it gets a collider, so a vertex that
    // wrongly took in the body's own pose would miss the plain 0.5 corners.
    TransformOf(body).SetRotation(Collider2DAboutZ(30.0f));
    BoxCollider2D& own = AddBoxCollider(body.GetGameObject());
    EXPECT_EQ(own.GetAttachedRigidbody(), &body);
    std::vector<b2Vec2> vertices = PolygonOf(own);
    for (const auto& corner : {b2Vec2(-0.5f, -0.5f), b2Vec2(0.5f, -0.5f), b2Vec2(0.5f, 0.5f), b2Vec2(-0.5f, 0.5f)})
        EXPECT_TRUE(HasVertexNear(vertices, corner.x, corner.y)) << "axis-aligned in the body frame";

    GameObject& child = MakeObject("Child", Vector3f(0.0f, 0.0f, 0.0f), &TransformOf(body));
    // Set as a local pose, since only the child's place relative to the body may enter the
    // vertices.
    QueryTransform(child)->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    QueryTransform(child)->SetLocalRotation(Collider2DAboutZ(30.0f));
    BoxCollider2D& rotated = AddBoxCollider(child);
    EXPECT_EQ(rotated.GetAttachedRigidbody(), &body);
    vertices = PolygonOf(rotated);
    // cos and sin of 30 degrees times 0.5 are 0.433 and 0.25. The corner (0.5, 0.5) turns to
    // (0.183, 0.683), and the child's offset moves it to (2.183, 0.683). If the body's own 30
    // degrees were added, the corner would be turned by 60.
    const float c = std::cos(0.5235988f) * 0.5f;
    const float s = std::sin(0.5235988f) * 0.5f;
    EXPECT_TRUE(HasVertexNear(vertices, 2.0f + c - s, s + c)) << "the corner (0.5, 0.5) turned by 30 degrees";
    EXPECT_TRUE(HasVertexNear(vertices, 2.0f - c + s, -s - c));
}

TEST_F(Collider2DTest, CircleRadiusFollowsTheLargerScaleWithinItsLimits)
{
    // The larger absolute scale counts: -3 gives 0.5 x 3 = 1.5. A scale of 1e-6 would give 5e-7,
    // which is raised to the smallest radius, 1e-4.
    struct Case
    {
        Vector3f scale;
        float radius;
    } cases[] = {{{2.0f, -3.0f, 1.0f}, 1.5f}, {{1e-6f, 1e-6f, 1.0f}, 1e-4f}, {{1.0f, 1.0f, 1.0f}, 0.5f}};
    for (const Case& c : cases)
    {
        GameObject& gameObject = MakeObject("Circle", Vector3f(0.0f, 0.0f, 0.0f));
        QueryTransform(gameObject)->SetLocalScale(c.scale);
        CircleCollider2D& circle = AddCircleCollider(gameObject, 0.5f);
        ASSERT_EQ(circle.GetShapeCount(), 1);
        EXPECT_FLOAT_EQ(circle.GetFixtures()[0]->GetShape()->m_radius, c.radius) << c.scale.x;
    }

    GameObject& gameObject = MakeObject("Disabled", Vector3f(0.0f, 0.0f, 0.0f));
    CircleCollider2D& circle = AddCircleCollider(gameObject, 0.5f);
    circle.SetEnabled(false);
    // Above the largest radius, so 1e6 is stored. The limit applies on setting, although no shape
    // is being made.
    circle.SetRadius(2e6f);
    EXPECT_EQ(circle.GetRadius(), 1e6f);
    EXPECT_EQ(circle.GetShapeCount(), 0) << "a disabled circle stores the radius and makes no fixture";
}

TEST_F(Collider2DTest, BoxSizesAreRepairedAndAZeroScaleMakesNoShape)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each side is raised to 1e-4 on its own, and a negative side is raised as well, not mirrored
    // to its positive value. A NaN in one side discards both: (NaN, 5) becomes the default (1, 1),
    // not (1, 5).
    struct Case
    {
        Vector2f stored;
        Vector2f repaired;
    } cases[] = {{{0.0f, 5.0f}, {1e-4f, 5.0f}}, {{nan, 5.0f}, {1.0f, 1.0f}}, {{-2.0f, 3.0f}, {1e-4f, 3.0f}}};
    for (const Case& c : cases)
    {
        StoredBoxCollider2D stored;
        stored.version = 2;
        stored.m_Size = c.stored;
        auto* box = static_cast<BoxCollider2D*>(ProduceObject(ClassIDs::BoxCollider2D, 0, kMemBaseObject, kCreateObjectDefault));
        Collider2DReadStored(stored, *box);
        EXPECT_EQ(box->GetSize(), c.repaired) << c.stored.x;
        DestroyObjectNow(box);
    }

    GameObject& flat = MakeObject("Flat", Vector3f(0.0f, 0.0f, 0.0f));
    QueryTransform(flat)->SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    BoxCollider2D& box = AddBoxCollider(flat);
    EXPECT_EQ(box.GetShapeCount(), 0);
    EXPECT_EQ(box.GetColliderShapeStatus(), kColliderShapesNone);
    // Nothing is called on the collider here; the change of the transform alone must make it build
    // its shape.
    QueryTransform(flat)->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(box.GetShapeCount(), 1) << "a real scale makes the shape again";
    EXPECT_EQ(box.GetColliderShapeStatus(), kColliderShapesMade);
}

TEST_F(Collider2DTest, StoredOffsetsOfBothVersionsAreReadAndRepaired)
{
    // Left at version 1, so the record holds both a zero m_Offset and the older m_Center, and the
    // centre must win.
    StoredBoxCollider2D stored;
    stored.m_Center = Vector2f(1.0f, 2.0f);
    auto* box = static_cast<BoxCollider2D*>(ProduceObject(ClassIDs::BoxCollider2D, 0, kMemBaseObject, kCreateObjectDefault));
    Collider2DReadStored(stored, *box);
    EXPECT_EQ(box->GetOffset(), Vector2f(1.0f, 2.0f)) << "version 1's centre is the offset";

    stored.version = 2;
    // One NaN component resets the whole offset, so the valid y of 1 is lost too. The same box is
    // read into again, so the zero cannot be left over from the first read, which gave (1, 2).
    stored.m_Offset = Vector2f(std::numeric_limits<float>::quiet_NaN(), 1.0f);
    // Differs from the expected zero so that it would show if it were still read.
    stored.m_Center = Vector2f(7.0f, 7.0f);
    Collider2DReadStored(stored, *box);
    EXPECT_EQ(box->GetOffset(), Vector2f(0.0f, 0.0f)) << "a NaN offset becomes zero; version 2 has no centre";
    DestroyObjectNow(box);
}

TEST_F(Collider2DTest, MovingABodyKeepsItsShapesWhileMovingAChildRebuildsThem)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& own = AddBoxCollider(body.GetGameObject());
    GameObject& child = MakeObject("Child", Vector3f(1.0f, 0.0f, 0.0f), &TransformOf(body));
    BoxCollider2D& onChild = AddBoxCollider(child);
    const Matrix4x4f ownMatrix = own.GetCreationMatrix();
    const std::vector<b2Vec2> childBefore = PolygonOf(onChild);

    TransformOf(body).SetPosition(Vector3f(4.0f, 2.0f, 0.0f));
    TransformOf(body).SetRotation(Collider2DAboutZ(45.0f));
    // A tolerance of zero asks for the identical matrix: moving and turning the body must not
    // rebuild its own collider.
    EXPECT_TRUE(MatricesWithinTolerance(own.GetCreationMatrix(), ownMatrix, 0.0f));
    EXPECT_EQ(PolygonOf(onChild), childBefore) << "the child sits still in the body frame";

    // The corner is expected at 3 + 0.5 = 3.5 in the body frame, whatever the body's position and
    // its turn of 45 degrees.
    QueryTransform(child)->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(HasVertexNear(PolygonOf(onChild), 3.5f, 0.5f)) << "moved in the body frame";

    // The box size changing within 1e-5 keeps the fixture.
    const b2Fixture* fixture = own.GetFixtures()[0];
    // A difference of 1e-6 counts as no change: the fixture stays, and the new size is not stored
    // either, as the check for exactly 1 shows.
    own.SetSize(Vector2f(1.000001f, 1.0f));
    EXPECT_EQ(own.GetFixtures()[0], fixture);
    EXPECT_EQ(own.GetSize(), Vector2f(1.0f, 1.0f));
}

TEST_F(Collider2DTest, RemovingTheRigidBodyMovesItsCollidersToTheGround)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(2.0f, 0.0f, 0.0f));
    BoxCollider2D& box = AddBoxCollider(body.GetGameObject());
    ASSERT_EQ(box.GetAttachedRigidbody(), &body);
    // Destroys only the component. The game object and its collider live on, and the collider must
    // find a new body for its fixture.
    DestroyObjectChecked(&body, false);
    ASSERT_EQ(box.GetShapeCount(), 1);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(box.GetBody(), GetPhysics2DWorld()->GetGroundBody());
    EXPECT_TRUE(HasVertexNear(PolygonOf(box), 2.5f, 0.5f)) << "in world coordinates now";
}

TEST_F(Collider2DTest, MaterialsGiveFrictionAndBouncinessAndMixAsTheLibraryDoes)
{
    // Keeps the moving box from falling, so it still overlaps the wall when the step looks for
    // contacts.
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    PhysicsMaterial2D& slick = MakeMaterial(0.0f, 0.0f);
    PhysicsMaterial2D& rough = MakeMaterial(1.0f, 1.0f);
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& moving = AddBoxCollider(body.GetGameObject());
    moving.SetSharedMaterial(slick.GetInstanceID());
    EXPECT_EQ(moving.GetFixtures()[0]->GetFriction(), 0.0f) << "written into the existing fixture";
    // Two unit boxes 0.9 apart overlap by 0.1, enough for a contact in the first step.
    GameObject& wall = MakeObject("Wall", Vector3f(0.9f, 0.0f, 0.0f));
    BoxCollider2D& fixed = AddBoxCollider(wall);
    fixed.SetSharedMaterial(rough.GetInstanceID());
    // Box2D mixes friction and restitution when it creates a contact, so both materials have to be
    // in place before this step.
    Step();
    const b2Contact* contact = World().GetContactList();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetFriction(), 0.0f) << "sqrt(0 x 1)";
    EXPECT_EQ(contact->GetRestitution(), 1.0f) << "max(0, 1)";

    // A missing reference falls through to the settings' default material.
    m_Settings->SetDefaultMaterialInstanceID(rough.GetInstanceID());
    // No object is expected under this ID. The rough default supplies the friction of 1; without a
    // default material it would be 0.4.
    moving.SetSharedMaterial(123456);
    EXPECT_EQ(moving.GetFixtures()[0]->GetFriction(), 1.0f);
}

TEST_F(Collider2DTest, LoadedMaterialValuesAreClampedAndNewOnesHaveTheDefaults)
{
    auto* material = static_cast<PhysicsMaterial2D*>(ProduceObject(ClassIDs::PhysicsMaterial2D, 0, kMemBaseObject, kCreateObjectDefault));
    material->ResetToDefaults();
    EXPECT_EQ(material->GetFriction(), 0.4f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
    StoredPhysicsMaterial2D stored;
    // Both values lie outside the allowed range, one on each side: friction comes down to 100000
    // and bounciness up to 0.
    stored.friction = 1e9f;
    stored.bounciness = -3.0f;
    Collider2DReadStored(stored, *material);
    EXPECT_EQ(material->GetFriction(), 100000.0f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
    EXPECT_STREQ(material->GetName(), "Stored");
    DestroyObjectNow(material);
}

TEST_F(Collider2DTest, TheEffectorCacheTakesTheLastAddedEffectorAndAnyRemovalClearsIt)
{
    GameObject& gameObject = MakeObject("Area", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& box = AddBoxCollider(gameObject);
    EXPECT_EQ(box.GetEffector(), nullptr);
    auto* first = static_cast<Effector2D*>(ProduceObject(ClassIDs::AreaEffector2D, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AttachComponent(first);
    EXPECT_EQ(box.GetEffector(), first);
    auto* second = static_cast<Effector2D*>(ProduceObject(ClassIDs::AreaEffector2D, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AttachComponent(second);
    EXPECT_EQ(box.GetEffector(), second) << "the newest one added";

    // The cache held the second effector, not this one, and the second is still attached. The
    // cache empties all the same and is not filled again from what remains.
    DestroyObjectChecked(first, false);
    EXPECT_EQ(box.GetEffector(), nullptr) << "removing any effector clears the cache";
    DestroyObjectChecked(second, false);
    EXPECT_EQ(box.GetEffector(), nullptr);
}

TEST_F(Collider2DTest, NewCollidersFitTheRenderersLocalBounds)
{
    GameObject& gameObject = MakeObject("Sprite", Vector3f(10.0f, 0.0f, 0.0f));
    // Neither this scale nor the position of 10 may show in the results, because the fit uses the
    // renderer's local bounds.
    QueryTransform(gameObject)->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    auto* renderer = static_cast<Renderer*>(ProduceObject(ClassIDs::Renderer, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->boundsCenter = Vector3f(0.5f, -1.0f, 0.0f);
    renderer->boundsExtent = Vector3f(2.0f, 3.0f, 0.0f);
    // The renderer has to be attached before the colliders, which look for its bounds while they
    // are being created.
    gameObject.AttachComponent(renderer);

    // The size is passed in, as twice the extents, but the offset is not, so the offset must come
    // from the fit.
    BoxCollider2D& box = AddBoxCollider(gameObject, Vector2f(4.0f, 6.0f));
    EXPECT_EQ(box.GetOffset(), Vector2f(0.5f, -1.0f));
    auto* circle = static_cast<CircleCollider2D*>(CreateAndAttachComponent(gameObject, ClassIDs::CircleCollider2D, nullptr, nullptr));
    EXPECT_EQ(circle->GetRadius(), 3.0f) << "the larger local extent";
    EXPECT_EQ(circle->GetOffset(), Vector2f(0.5f, -1.0f));

    renderer->boundsExtent = Vector3f(0.0f, 0.0f, 0.0f);
    // Defaults first, then the fit: with zero extents the second call leaves the default radius of
    // 0.5 in place of the earlier 3.
    circle->ResetToDefaults();
    circle->ResetFromContext();
    EXPECT_EQ(circle->GetRadius(), 0.5f) << "zero extents fit nothing";
}
