/*
 * Holds what the 2D colliders share: choosing the body a collider belongs to, making and
 * destroying its fixtures, and deciding when they must be rebuilt. A derived CreateShapes asks
 * GetShapeMatrix for the body and the matrix into its frame, builds its shape and calls
 * CreateFixtures, which remembers that matrix and the body's scale. OnTransformChanged compares
 * fresh values with the remembered ones and rebuilds when they differ. RecreateShapes pairs
 * DestroyShapes with CreateShapes and passes on whether the contact records survive. Effector,
 * material and layer changes are handled without a rebuild.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <cmath>
#include <cstring>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/Thread.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Collider2D, kAbstractClass, .initialize = &Collider2D::InitializeClass);

namespace
{
constexpr uint32_t kColliderVectorMetaFlags = 0x200000;
constexpr float kColliderMatrixTolerance = 1e-5f;
// A squared length, equal to a scale difference of about 1e-5.
constexpr float kColliderScaleToleranceSquared = 9.9999994e-11f;
// The square of 0.05: points nearer to each other than that count as one.
constexpr float kColliderWeldDistanceSquared = 0.0025f;
constexpr float kColliderEdgeLengthSquared = 1.4210855e-14f;
constexpr float kColliderMinimumArea = 1.1920929e-7f;
// Matches Box2D's default limit on polygon vertices and sizes the local arrays in
// IsValidConvexPolygon.
constexpr int kColliderMaxPolygonPoints = 8;

bool ColliderIsFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// The body's user data must be either zero or a Rigidbody2D, because the cast cannot check it. A
// body without an owner gives null.
Rigidbody2D* ColliderBodyOwner(b2Body* body)
{
    return body != nullptr ? reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer) : nullptr;
}

// Reads the local scale of the owning rigid body's transform, not the collider's. A body without
// an owner, such as one with no user data, counts as unit scale, so its scale cannot trigger a
// rebuild.
Vector3f ColliderCreationScaleOf(b2Body* body)
{
    Rigidbody2D* owner = ColliderBodyOwner(body);
    GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    return transform != nullptr ? transform->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
}

// The exact-class rigid body of the game object when it may receive fixtures.
Rigidbody2D* ColliderQualifyingBody(GameObject* gameObject, const Rigidbody2D* ignored)
{
    if (gameObject == nullptr)
        return nullptr;
    auto* body = static_cast<Rigidbody2D*>(gameObject->FindComponentExactClass(ClassIDs::Rigidbody2D));
    // A component whose Box2D body does not exist yet cannot take fixtures and is passed over, as
    // is the one the caller wants ignored. That lets shapes be placed as if the ignored body were
    // absent.
    if (body == nullptr || body == ignored || body->GetBody() == nullptr || !gameObject->IsActiveInHierarchy())
        return nullptr;
    return body;
}

// The inverse of the rotation about z by the rotation's twist, as a quaternion.
Quaternionf ColliderInverseTwist(const Quaternionf& rotation)
{
    // This is half the twist angle, which is what a quaternion stores. For 90 degrees about z, z
    // and w are both 0.7071, a is 45 degrees, and the result (0, 0, -0.7071, 0.7071) turns by -90
    // degrees. Tilt about x and y is left out.
    const float a = std::atan2(rotation.z, rotation.w);
    return Quaternionf(0.0f, 0.0f, -std::sin(a), std::cos(a));
}

void ColliderTransformChangedHandler(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(data.intValue);
}

void ColliderLayersChangedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<Collider2D*>(receiver)->Refilter(); }

void ColliderDidAddComponentHandler(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Collider2D*>(receiver)->OnDidAddComponent(static_cast<Component*>(data.pointer));
}

void ColliderDidRemoveComponentHandler(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Collider2D*>(receiver)->OnDidRemoveComponent(static_cast<Component*>(data.pointer));
}

// The material of the reference (from the instance-ID map, else loaded), or null.
const PhysicsMaterial2D* ColliderResolveMaterial(int32_t instanceID)
{
    // ID 0 means no reference. The dynamic cast turns an object of another class into null, which
    // callers treat as no material.
    return instanceID != 0 ? dynamic_cast<PhysicsMaterial2D*>(ResolvePPtr(instanceID)) : nullptr;
}

// Positive when b lies counter-clockwise from a, zero when the two are parallel. The hull and area
// steps below depend on this sign.
float ColliderCross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
}

// Treats the point as lying at z = 0 and drops the resulting z, so a tilt about x or y shows up as
// foreshortening in the plane.
Vector2f TransformPoint2D(const Matrix4x4f& m, const Vector2f& p)
{
    return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
}

// Tests whether the points yield a usable convex polygon: near duplicates are merged, a hull is
// wrapped around the rest, and its edges and area are checked. Points inside the hull are ignored
// rather than refused, so this judges the hull and not the order of the input.
bool IsValidConvexPolygon(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kColliderMaxPolygonPoints)
        return false;

    Vector2f kept[kColliderMaxPolygonPoints];
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < keptCount && unique; ++j)
        {
            // Compared with the points kept so far, so the first of a close group stays and the
            // outcome can depend on input order.
            const Vector2f d = points[i] - kept[j];
            unique = d.x * d.x + d.y * d.y >= kColliderWeldDistanceSquared;
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;

    // Gift wrapping from the right-most point (ties: the lower one).
    int start = 0;
    // An extreme point is sure to be a hull corner, which the wrapping needs as its start. The tie
    // rule picks the end of a vertical right-hand edge instead of a point in its middle.
    for (int i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[kColliderMaxPolygonPoints];
    int hullCount = 0;
    int current = start;
    bool closed = false;
    while (hullCount < kColliderMaxPolygonPoints)
    {
        hull[hullCount++] = current;
        int candidate = 0;
        for (int j = 1; j < keptCount; ++j)
        {
            // The current point cannot be its own successor: r would be zero and the cross product
            // would say nothing. The next index takes its place.
            if (candidate == current)
            {
                candidate = j;
                continue;
            }
            const Vector2f r = kept[candidate] - kept[current];
            const Vector2f v = kept[j] - kept[current];
            const float c = ColliderCross(r, v);
            // A negative cross product puts j clockwise of the candidate, so j takes over; in the
            // end the other points lie to the left of the edge and the hull runs
            // counter-clockwise. On a tie the farther point wins, which leaves out points in the
            // middle of a straight edge. For the square (0,0), (1,0), (1,1), (0,1) the order is 1,
            // 2, 3, 0.
            if (c < 0.0f || (c == 0.0f && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y))
                candidate = j;
        }
        current = candidate;
        if (current == start)
        {
            closed = true;
            break;
        }
    }
    // Running out of slots before coming back to the start means the wrapping did not close, which
    // leaves no hull to judge.
    if (!closed || hullCount < 3)
        return false;

    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        const Vector2f edge = b - a;
        if (edge.x * edge.x + edge.y * edge.y <= kColliderEdgeLengthSquared)
            return false;
        // Shoelace sum, positive for the counter-clockwise hull. The unit square above adds 1 + 1
        // + 0 + 0 = 2, and half of that is its area, 1.
        area += ColliderCross(a, b);
    }
    area *= 0.5f;
    // Catches infinite or NaN coordinates that got through the comparisons above, as well as sums
    // that overflow.
    if (!std::isfinite(area))
        return false;
    return area > kColliderMinimumArea;
}

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Offset(0.0f, 0.0f)
    , m_IsTrigger(false)
    , m_UsedByEffector(false)
    , m_ShapeStatus(kColliderShapesMade)
    , m_Fixtures(kMemDynamicArray)
    , m_CreationMatrix(Matrix4x4f::identity)
    , m_CreationScale(0.0f, 0.0f, 0.0f)
    , m_Effector(nullptr)
{
}

// The fixtures are gone by now (deactivation or leaving the managers destroyed them); only the array's
// storage goes with the collider, and no contact record may keep pointing at it. Deactivation already
// dropped its contacts on the main thread. A collider freed on the batch-delete thread must not touch
// the contact tables, which the main thread steps and may already have torn down.
Collider2D::~Collider2D()
{
    if (!IsMainThread())
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveColliderContacts(this, true);
}

// Registers the handlers on the base class ID. Each one casts the receiver to Collider2D without a
// check, so they must stay registered for this class and its descendants.
void Collider2D::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::Collider2D, EngineMessages::OnTransformChanged, &ColliderTransformChangedHandler,
                                kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Collider2D, EngineMessages::OnLayersChanged, &ColliderLayersChangedHandler,
                                kMessageParameterNone);
    RegisterClassMessageHandler(ClassIDs::Collider2D, EngineMessages::OnDidAddComponent, &ColliderDidAddComponentHandler,
                                ClassIDs::Component);
    RegisterClassMessageHandler(ClassIDs::Collider2D, EngineMessages::OnDidRemoveComponent, &ColliderDidRemoveComponentHandler,
                                ClassIDs::Component);
}

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    // Two one-byte flags come before this, and the alignment puts the offset on its boundary in
    // the stream. Moving or adding flags changes the stored layout.
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", kColliderVectorMetaFlags);
}
IMPLEMENT_TRANSFER_PASSES(Collider2D)
INSTANTIATE_TRANSFER_ROUTINE(Collider2D)

void Collider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0.0f, 0.0f);
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

// One bad component clears both. Derived classes call this again after reading the offset under
// its old name.
void Collider2D::RepairOffset()
{
    if (!ColliderIsFinite(m_Offset.x) || !ColliderIsFinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    RepairOffset();
}

void Collider2D::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // Mode 0 and modes with bit 0x04 or 0x10 rebuild the shapes, and bit 0x10 also keeps the
    // contacts: 0x04 drops them, 0x14 keeps them. In other modes an active collider just refreshes
    // its effector below.
    if (loadMode == 0 || (loadMode & 0x04) != 0 || (loadMode & 0x10) != 0)
        RecreateShapes((loadMode & 0x10) != 0, nullptr);
    m_Effector = FindFirstEffector();
}

void Collider2D::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    // The fixtures go first, while the manager still has this collider's contact records to mark
    // as dropped. The records are removed afterwards, with the flag telling the manager whether
    // the cause was something other than the game object's deactivation.
    DestroyShapes(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(this, reason != kDeactivateGameObjectDeactivated);
        manager->ForgetIgnoredPairs(this);
    }
}

void Collider2D::JoinManagers()
{
    // PostLoad may already have made the fixtures; without this test the collider would get a
    // second set.
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::LeaveManagers() { DestroyShapes(false); }

// Chooses the body that takes the fixtures and writes the matrix from the collider's local space
// into that body's frame. The game object's own rigid body comes first, then the nearest
// qualifying ancestor, then the world's ground body. The result is null when there is no world and
// no rigid body qualifies.
b2Body* Collider2D::GetShapeMatrix(const Rigidbody2D* ignoredRigidbody, Matrix4x4f& matrix) const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    Physics2DWorld* world = GetPhysics2DWorld();
    b2Body* ground = world != nullptr ? world->GetGroundBody() : nullptr;
    if (transform == nullptr)
    {
        matrix = Matrix4x4f::identity;
        return ground;
    }
    Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();

    if (Rigidbody2D* own = ColliderQualifyingBody(gameObject, ignoredRigidbody))
    {
        // Translation and the twist about z are the body's own: only what the transform adds remains.
        localToWorld.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        Matrix4x4f toBody;
        toBody.SetPositionRotation(Vector3f(0.0f, 0.0f, 0.0f), ColliderInverseTwist(transform->GetRotation()));
        // For an object at (5, 2), turned 90 degrees about z and scaled by 2, a plain scale by 2
        // is left. Moving or spinning the body therefore leaves this matrix the same, within
        // rounding, and OnTransformChanged finds nothing to rebuild.
        matrix = toBody * localToWorld;
        return own->GetBody();
    }

    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* body = ColliderQualifyingBody(parent->GetGameObjectPtr(), ignoredRigidbody);
        if (body == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        parent->GetPositionAndRotation(position, rotation);
        const Quaternionf inverse = ColliderInverseTwist(rotation);
        // The inverse of "rotate, then move by p" is the inverse rotation followed by a move of
        // minus the rotated p. With an unrotated parent at (3, 0), a child at (5, 1) gets the
        // translation (2, 1).
        const Vector3f rotated = RotateVectorByQuat(inverse, position);
        Matrix4x4f toBody;
        toBody.SetPositionRotation(Vector3f(-rotated.x, -rotated.y, -rotated.z), inverse);
        matrix = toBody * localToWorld;
        return body->GetBody();
    }

    // No rigid body qualifies, so the shape is placed by its world matrix on the ground body.
    // Moving such a collider changes the matrix and leads to a rebuild.
    matrix = localToWorld;
    return ground;
}

// Completes the caller's definition with material, trigger flag and owner, then makes one fixture
// for each entry of shapes, or one from definition.shape if no array is given. On an early return
// no fixture is added and the remembered matrix and scale stay as they were.
void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body, const b2Shape* const* shapes,
                                int shapeCount)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !GetEnabled() || body == nullptr)
        return;
    // Fixtures are made only between steps; a locked world would refuse them.
    if (body->GetWorld()->IsLocked())
        return;
    GetMaterialValues(definition.friction, definition.restitution);
    definition.restitutionThreshold = GetPhysics2DSolverValues().velocityThreshold;
    definition.density = 1.0f;
    // The way back from a fixture to its collider, so the collider must outlive its fixtures.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;
    if (shapes != nullptr && shapeCount > 0)
    {
        for (int i = 0; i < shapeCount; ++i)
        {
            // A copy takes the shape pointer, so the caller's definition keeps its own.
            b2FixtureDef copy = definition;
            copy.shape = shapes[i];
            m_Fixtures.push_back(body->CreateFixture(&copy));
        }
    }
    else if (definition.shape != nullptr)
    {
        m_Fixtures.push_back(body->CreateFixture(&definition));
    }
    // The reference values for OnTransformChanged. They must describe the fixtures just made, or
    // later moves would be judged against the wrong pose.
    m_CreationMatrix = matrix;
    m_CreationScale = ColliderCreationScaleOf(body);
    // The library reset the body's mass from the fixtures' densities; the rigid body's own rule replaces it.
    if (Rigidbody2D* owner = ColliderBodyOwner(body))
        owner->ApplyMassRule();
}

void Collider2D::DestroyShapes(bool keepContacts)
{
    if (!m_Fixtures.empty())
    {
        // Box2D ends a fixture's contacts while destroying it, so the records must have their new
        // state before the loop below starts.
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->SetColliderContactsState(this, keepContacts ? kContactShapesRebuilt : kContactDropped);
        Physics2DWorld* world = GetPhysics2DWorld();
        Rigidbody2D* owner = nullptr;
        // Without a world the fixtures went with it; only the array remains to be dropped.
        if (world != nullptr && world->GetBox2DWorld() != nullptr)
        {
            // Read before the loop, because the fixture that leads to the body is gone afterwards.
            // CreateFixtures puts a collider's fixtures on one body, so the first one speaks for
            // the rest.
            owner = ColliderBodyOwner(m_Fixtures[0]->GetBody());
            for (b2Fixture* fixture : m_Fixtures)
                fixture->GetBody()->DestroyFixture(fixture);
        }
        // Swapping with an empty temporary gives the storage back as well, where clearing might
        // keep it.
        dynamic_array<b2Fixture*>(kMemDynamicArray).swap(m_Fixtures);
        // Destroying fixtures makes Box2D recompute the mass, so the rigid body's own rule is
        // applied again after the last one.
        if (owner != nullptr)
            owner->ApplyMassRule();
    }
    // Runs without fixtures too, which clears the status left by a shape that could not be made.
    m_ShapeStatus = kColliderShapesMade;
    m_CreationMatrix = Matrix4x4f::identity;
}

void Collider2D::RecreateShapes(bool keepContacts, const Rigidbody2D* ignoredRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        DestroyShapes(false);
        return;
    }
    // Contacts are kept only if new shapes are about to replace the old ones. A disabled collider
    // gets none, so its contacts are dropped.
    DestroyShapes(keepContacts && GetEnabled());
    if (GetEnabled())
        CreateShapes(ignoredRigidbody);
}

void Collider2D::OnTransformChanged(int32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // The manager can switch these messages off, and the fixtures then stay as they are whatever
    // the transform does.
    if (!IsActiveAndEnabled() || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    // A new parent can put the collider under another rigid body while its matrix happens to stay
    // the same, so the body is compared before the matrix.
    if ((mask & kChangeParent) != 0 && FindRigidbody2D(GetGameObjectPtr(), nullptr) != GetAttachedRigidbody())
    {
        RecreateShapes(true, nullptr);
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = GetShapeMatrix(nullptr, matrix);
    const Vector3f scale = ColliderCreationScaleOf(body);
    const Vector3f d = scale - m_CreationScale;
    // Both must match to skip the rebuild: the scale of the body's owner and the collider's matrix
    // in the body frame. The usual message caused by a moving rigid body ends here.
    if (d.x * d.x + d.y * d.y + d.z * d.z <= kColliderScaleToleranceSquared &&
        MatricesWithinTolerance(matrix, m_CreationMatrix, kColliderMatrixTolerance))
        return;
    if ((mask & (kChangeScale | kChangePosition | kChangeRotation)) != 0)
        RecreateShapes(true, nullptr);
}

void Collider2D::GetMaterialValues(float& friction, float& bounciness) const
{
    const PhysicsMaterial2D* material = ColliderResolveMaterial(m_Material.GetInstanceID());
    // Falls back from the collider's own material to the project default, and then to the built-in
    // friction with zero bounciness.
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettings())
            material = ColliderResolveMaterial(settings->GetDefaultMaterialInstanceID());
    friction = material != nullptr ? material->GetFriction() : PhysicsMaterial2D::kDefaultFriction;
    bounciness = material != nullptr ? material->GetBounciness() : 0.0f;
}

void Collider2D::SetSharedMaterial(int32_t instanceID)
{
    if (instanceID == m_Material.GetInstanceID())
        return;
    m_Material.SetInstanceID(instanceID);
    // Without fixtures the new reference is enough, since CreateFixtures looks the material up
    // when it makes them.
    if (m_Fixtures.empty())
        return;
    float friction;
    float bounciness;
    GetMaterialValues(friction, bounciness);
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

void Collider2D::SetIsTrigger(bool isTrigger)
{
    if (isTrigger == m_IsTrigger)
        return;
    m_IsTrigger = isTrigger;
    // The rebuild carries the flag into the fixtures, because CreateFixtures copies m_IsTrigger
    // into the definition.
    RecreateShapes(true, nullptr);
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    b2Body* body = m_Fixtures[0]->GetBody();
    // Fixtures on a static body report no rigid body, even if that body has an owner.
    // OnTransformChanged compares this result after a parent change.
    return body->GetType() != b2_staticBody ? ColliderBodyOwner(body) : nullptr;
}

b2Body* Collider2D::GetBody() const { return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody(); }

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // The point is in world space, as Box2D's TestPoint expects. One fixture containing it is
    // enough, and a collider without fixtures contains nothing.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SetUsedByEffector(bool used)
{
    if (used == m_UsedByEffector)
        return;
    // The flag is stored before refiltering, so a filter decision made afterwards sees the new
    // value.
    m_UsedByEffector = used;
    Refilter();
}

void Collider2D::Refilter()
{
    // Box2D flags the fixture's existing contacts so that the collision filter is asked again,
    // which avoids rebuilding the shapes.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

Behaviour* Collider2D::FindFirstEffector() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Behaviour*>(gameObject->FindComponentOfClass(ClassIDs::Effector2D)) : nullptr;
}

void Collider2D::OnDidAddComponent(Component* component)
{
    // The effector added last replaces the cached one, whereas PostLoad takes the first one found.
    if (component != nullptr && IsDerivedFrom(component->GetClassID(), ClassIDs::Effector2D))
        m_Effector = static_cast<Behaviour*>(component);
}

void Collider2D::OnDidRemoveComponent(Component* component)
{
    // Removing any effector clears the cache, even when another one stays on the game object.
    if (m_Effector != nullptr && component != nullptr && IsDerivedFrom(component->GetClassID(), ClassIDs::Effector2D))
        m_Effector = nullptr;
}
