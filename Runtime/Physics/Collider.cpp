/*
 * Keeps one kit shape per collider in step with its component. A shape hangs either on the actor
 * of the nearest active rigid body or on a static actor the collider owns, and the actor's user
 * data tells the two apart. Load, enabling and messages lead through Create to CreateWithGeometry,
 * which picks the actor, has SetupShape fill in flags and filter words, and then poses the shape.
 * Later changes to transform, layer, material or trigger state edit the live shape. m_Shape is
 * null whenever nothing is in the scene, so most methods test it first.
 */
#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Collider, kAbstractClass, .initialize = &Collider::InitializeClass);

namespace
{
constexpr uint32_t kColliderFieldMetaFlags = 0x800;
constexpr uint32_t kColliderEnabledMetaFlags = 0x101;
// Largest finite float. Raycast puts it in place of an infinite distance.
constexpr float kColliderLargestFloat = 3.40282347e38f;

// The message's integer is the mask of transform changes, which decides how much work
// TransformChanged does. The cast holds because the handler is registered for the Collider class.
void ColliderTransformChangedHandler(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.intValue);
}

void ColliderLayersChangedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<Collider*>(receiver)->OnLayersChanged(); }

void ColliderForceRecreateHandler(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<Collider*>(receiver)->OnForceRecreateCollider();
}

// Tests the exponent bits directly: all ones means infinity or NaN. 1.0f is 0x3F800000 and passes,
// infinity is 0x7F800000 and fails. A bit test also holds under fast-math options, where
// floating-point NaN checks may be optimised away.
bool ColliderIsFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// Takes only rotation and position, since a kit pose has no room for scale. Any scale must already
// be in the geometry.
KitTransform ColliderPoseOfMatrix(const Matrix4x4f& matrix)
{
    const Quaternionf q = Matrix4x4ToQuaternion(matrix);
    const Vector3f p = matrix.GetPosition();
    return KitTransform{KitQuat{q.x, q.y, q.z, q.w}, KitVec3{p.x, p.y, p.z}};
}

// The rigid body a shape's actor belongs to: its user data; null for a collider's own static actor.
Rigidbody* ColliderBodyOfActor(const KitRigidActor* actor) { return actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr; }
} // namespace

// Gives 0 for a null component or one without a game object, so SetupShape can pass a null body
// for a static collider.
uint32_t MessageMaskOf(const Component* component)
{
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetMessageMask() : 0u;
}

// Without a physics manager the contact offset starts at zero. SetupShape hands the stored value
// to each new shape.
Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    const PhysicsManager* manager = GetPhysicsManager();
    m_ContactOffset = manager != nullptr ? manager->GetDefaultContactOffset() : 0.0f;
}

Collider::~Collider() = default;

void Collider::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::Collider, EngineMessages::OnTransformChanged, &ColliderTransformChangedHandler, kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Collider, EngineMessages::OnLayersChanged, &ColliderLayersChangedHandler, kMessageParameterNone);
    RegisterClassMessageHandler(ClassIDs::Collider, EngineMessages::ForceRecreateCollider, &ColliderForceRecreateHandler,
                                kMessageParameterNone);
}

// The stored layout depends on the collider type: material and trigger are left out where the type
// does not support them, while m_Enabled is always there. Changing what a type supports therefore
// changes its data layout.
template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material", kColliderFieldMetaFlags);
    if (SupportsIsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", kColliderFieldMetaFlags);
    transfer.Transfer(m_Enabled, "m_Enabled", kColliderEnabledMetaFlags);
    // The bools take one byte each, so padding is needed for what a derived class transfers next
    // to start aligned.
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Collider)
INSTANTIATE_TRANSFER_ROUTINE(Collider)

bool Collider::IsActiveAndEnabled() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && m_Enabled;
}

Transform* Collider::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

// Runs on colliders that may already have a shape, so loaded values must be pushed into the live
// shape as well as used for a new one. An inactive or disabled collider loses its shape here.
void Collider::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (IsActiveAndEnabled())
    {
        if (m_Shape != nullptr)
        {
            if (SupportsMaterial())
                SetMaterial(m_Material.GetInstanceID());
            SetIsTrigger(m_IsTrigger);
        }
        CreateIfNeeded();
        NotifyRigidbodyShapesChanged();
    }
    else
        Cleanup();
}

void Collider::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    Forget();
}

void Collider::ReleaseBeforeDestroy()
{
    // Destruction without deactivation (teardown) leaves nothing in the scene either.
    Forget();
    Super::ReleaseBeforeDestroy();
}

// Shared by deactivation and destruction, and may run twice: the second time the shape is null and
// the ignore list empty. Ignored pairs do not survive deactivation, so they have to be set again
// afterwards.
void Collider::Forget()
{
    Cleanup();
    // The other colliders hold raw pointers back to this one, so their entries must go before this
    // collider can be destroyed.
    const std::vector<Collider*> ignored = m_IgnoredColliders;
    for (Collider* other : ignored)
        if (other != this)
            other->SetIgnoreCollision(this, false);
    m_IgnoredColliders.clear();
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->RemoveTriggerPairsOfCollider(this);
}

// Dropping the shape first covers both directions: when disabling, CreateIfNeeded sees the new
// m_Enabled and makes nothing; when enabling, it builds a shape if the game object is active.
void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

// What is released depends on who owns the actor. A rigid body's actor stays and loses just this
// shape; a static actor was made for this collider alone and goes together with its shape.
void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    KitShape* shape = m_Shape;
    // Cleared before the kit calls, so the collider no longer points at a shape that is going
    // away.
    m_Shape = nullptr;
    KitRigidActor* actor = shape->getActor();
    if (ColliderBodyOfActor(actor) != nullptr)
        actor->detachShape(*shape, true);
    else
        actor->release();
}

// Replaces an existing shape and does nothing without one, so it never brings an inactive collider
// into the scene.
void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

// The ignored body is passed over when an actor is chosen, so the shape can move to another body
// or become static. Unlike CreateIfNeeded, this calls Create whether or not a shape exists.
void Collider::CreateIfActiveAndEnabled(const Rigidbody* ignore)
{
    if (IsActiveAndEnabled())
        Create(ignore);
}

void Collider::OnForceRecreateCollider()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

// Reads the body from the actor the shape is on now. FindAttachedRigidbody instead searches the
// hierarchy for the body it ought to be on; TransformChanged compares the two.
Rigidbody* Collider::GetRigidbody() const { return m_Shape != nullptr ? ColliderBodyOfActor(m_Shape->getActor()) : nullptr; }

// The collider's own game object comes first, then the nearest ancestor. Bodies that are ignored
// or inactive do not stop the climb: with bodies on both parent and grandparent, ignoring the
// parent's gives the grandparent's. Null means the collider is static.
Rigidbody* Collider::FindAttachedRigidbody(const Rigidbody* ignore) const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    auto qualifies = [ignore](Rigidbody* body) {
        return body != nullptr && body != ignore && body->GetGameObjectPtr() != nullptr && body->GetGameObjectPtr()->IsActiveInHierarchy();
    };
    auto* own = static_cast<Rigidbody*>(gameObject->FindComponentExactClass(ClassIDs::Rigidbody));
    if (qualifies(own))
        return own;
    Transform* transform = QueryTransform(*gameObject);
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject == nullptr)
            continue;
        auto* body = static_cast<Rigidbody*>(parentObject->FindComponentExactClass(ClassIDs::Rigidbody));
        if (qualifies(body))
            return body;
    }
    return nullptr;
}

// Falls back to the default material when no material is set, when the ID resolves to nothing or
// to another type, or when the material has no kit object yet.
KitMaterial* Collider::ResolveKitMaterial() const
{
    if (m_Material.GetInstanceID() != 0)
        if (auto* material = dynamic_cast<PhysicMaterial*>(ResolvePPtr(m_Material.GetInstanceID())))
            if (material->GetKitMaterial() != nullptr)
                return material->GetKitMaterial();
    return GetDefaultKitMaterial();
}

// Works out flags from the current ones, so unrelated bits such as visualization survive. A
// trigger answers queries but never simulates. A triangle mesh or height field on a non-kinematic
// dynamic actor also loses simulation but stays visible to queries; on a static or kinematic actor
// it keeps it.
uint32_t Collider::ShapeFlagsFor(uint32_t current, bool trigger, int32_t geometryType, const KitRigidActor& actor)
{
    if (trigger)
        return (current & ~(kKitShapeSimulation | kKitShapeSceneQuery | kKitShapeTrigger)) | kKitShapeSceneQuery | kKitShapeTrigger;
    const bool movingMesh = (geometryType == kKitGeometryTriangleMesh || geometryType == kKitGeometryHeightField) &&
                            actor.getType() == kKitActorRigidDynamic && !static_cast<const KitRigidDynamic&>(actor).isKinematic();
    uint32_t flags = movingMesh ? (current & ~kKitShapeSimulation) : (current | kKitShapeSimulation);
    return (flags | kKitShapeSceneQuery) & ~kKitShapeTrigger;
}

// Success shows only in m_Shape: with no material or a refused shape it stays null, so callers
// must test it before going on. Pose and mass are left to CreateWithGeometry.
void Collider::SetupShape(const KitGeometry& geometry, KitRigidActor& actor, int32_t detectionMode, bool collisionsDisabled)
{
    KitMaterial* material = ResolveKitMaterial();
    if (material == nullptr)
        return;
    if (KitFoundation* foundation = GetKitFoundation())
        foundation->setErrorLevel(0xFFFFFFFFu);
    KitShape* shape = actor.createShape(geometry, *material, kKitShapeSimulation | kKitShapeSceneQuery | kKitShapeVisualization);
    // A shape the kit refuses leaves the collider without one; the kit has reported why.
    if (shape == nullptr)
        return;
    m_Shape = shape;
    shape->userData = this;
    const uint32_t flags = ShapeFlagsFor(shape->getFlags(), m_IsTrigger, geometry.type, actor);
    const Rigidbody* body = ColliderBodyOfActor(&actor);
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0u;
    // The layer sits in the masked bits of word0 and the report bits in the rest. Both masks are
    // joined, so a contact is reported if either the collider's object or its body's object
    // listens.
    const uint32_t word0 = (layer & kShapeLayerMask) | ShapeReportBitsForMask(MessageMaskOf(this) | MessageMaskOf(body));
    KitFilterData simulation{word0, 0, 0, 0};
    PackColliderReference(this, simulation);
    // Assigned, not merged, so it must come before the continuous bits are added. Mode 1 adds one
    // bit, mode 2 adds both, and any other mode adds none.
    simulation.word2 = actor.getType() == kKitActorRigidDynamic ? kShapeOnDynamicActor : kShapeOnStaticActor;
    if (detectionMode == 1)
        simulation.word2 |= kShapeContinuous;
    else if (detectionMode == 2)
        simulation.word2 |= kShapeContinuous | kShapeContinuousDynamic;
    // Copied once the collider reference is packed, so queries carry it too. The actor and
    // continuous bits in word2 matter to simulation alone and are cleared.
    KitFilterData query = simulation;
    query.word2 = 0;
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(query);
    shape->setFlags(flags);
    shape->setRestOffset(0.0f);
    shape->setContactOffset(m_ContactOffset);
    // Must follow setSimulationFilterData, because it reads the shape's filter data back and
    // changes one bit of it.
    SetCollisionsDisabled(collisionsDisabled);
}

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    KitFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disabled ? (data.word2 | kShapeCollisionsDisabled) : (data.word2 & ~kShapeCollisionsDisabled);
    m_Shape->setSimulationFilterData(data);
}

// Does nothing before the kit and its scene exist. With a qualifying body the shape joins that
// body's actor; otherwise the collider gets a static actor of its own.
void Collider::CreateWithGeometry(const KitGeometry& geometry, const Rigidbody* ignore)
{
    KitPhysics* physics = GetKitPhysics();
    KitScene* scene = GetKitScene();
    if (physics == nullptr || scene == nullptr)
        return;
    if (Rigidbody* body = FindAttachedRigidbody(ignore))
    {
        // The body may not have its actor yet, as components can come up in any order, so it is
        // created before being asked for.
        body->Create(true);
        KitRigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
            return;
        }
        const int32_t mode = body->GetCollisionDetectionMode();
        actor->setContinuousCollision(mode == 1 || mode == 2);
        SetupShape(geometry, *actor, mode, !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        // Without a body transform or with a non-finite matrix the shape keeps the local pose it
        // was created with.
        Matrix4x4f relative;
        if (Transform* bodyTransform = body->GetTransform())
            if (ComputeRelativeMatrix(*bodyTransform, relative))
                m_Shape->setLocalPose(ColliderPoseOfMatrix(relative));
        // Mass and inertia are worked out again only when the body derives them from its shapes,
        // this shape simulates and the actor is not kinematic. A trigger therefore leaves them
        // alone.
        if (body->GetImplicitMassProperties() && (m_Shape->getFlags() & kKitShapeSimulation) != 0 && !actor->isKinematic())
            actor->setMassAndUpdateInertia(body->GetMass());
        return;
    }
    KitRigidStatic* actor = physics->createRigidStatic(kKitIdentityTransform);
    if (actor == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    // Null user data marks the actor as the collider's own; Cleanup relies on it to release the
    // actor instead of detaching the shape.
    actor->userData = nullptr;
    SetupShape(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        actor->release();
        return;
    }
    // The actor is created at the identity pose, so it is moved into place before it enters the
    // scene; otherwise it would first appear at the world origin.
    UpdateStaticPose();
    scene->addActor(*actor);
    ApplyMessageMask(MessageMaskOf(this));
}

// Gives the shape's pose in the body's space, without the body's scale. For an unrotated body at x
// = 10 and a shape centred at world x = 12, the result is x = 2. On false the matrix must not be
// used: it may be unset or hold non-finite values.
bool Collider::ComputeRelativeMatrix(Transform& bodyTransform, Matrix4x4f& matrix)
{
    Transform* own = GetTransform();
    if (own == nullptr)
        return false;
    Matrix4x4f shapeWorld;
    GetShapeWorldMatrix(*own, shapeWorld);
    matrix = bodyTransform.GetWorldToLocalMatrixNoScale() * shapeWorld;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            if (!ColliderIsFinite(matrix.Get(row, column)))
            {
                ErrorStringObject("Infinity or nan floating point numbers appear when calculating matrices for collider.", GetInstanceID());
                return false;
            }
    if (!ColliderIsFinite(matrix.Get(3, 3)))
    {
        ErrorStringObject("Infinity or nan floating point numbers appear when calculating matrices for collider.", GetInstanceID());
        return false;
    }
    return true;
}

// A sleeping body would not react to its shape having moved, so it is woken, but only if it is in
// a scene and not kinematic.
void Collider::SetShapeLocalPose(KitShape& shape, KitRigidActor& actor, const Matrix4x4f& matrix)
{
    shape.setLocalPose(ColliderPoseOfMatrix(matrix));
    if (actor.getType() == kKitActorRigidDynamic && actor.getScene() != nullptr)
    {
        auto& dynamic = static_cast<KitRigidDynamic&>(actor);
        if (!dynamic.isKinematic())
            dynamic.wakeUp();
    }
}

void Collider::NotifyRigidbodyShapesChanged()
{
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = ColliderBodyOfActor(m_Shape->getActor()))
        body->UpdateMassDistribution();
}

// A new parent can put the collider under another body, or under none. The shape then sits on the
// wrong actor and has to be rebuilt; if the body is the same, updating the pose is enough.
void Collider::TransformChanged(int32_t mask)
{
    if (m_Shape != nullptr && (mask & kChangeParent) != 0 && ColliderBodyOfActor(m_Shape->getActor()) != FindAttachedRigidbody(nullptr))
        Recreate();
    ApplyTransformChange(mask);
}

void Collider::ApplyTransformChange(int32_t mask)
{
    if (m_Shape == nullptr)
        return;
    if ((mask & kChangeScale) != 0)
        ScaleChanged();
    // ScaleChanged may replace or drop the shape, so the pointer is tested again and the actor is
    // fetched only after it.
    if (m_Shape == nullptr)
        return;
    KitRigidActor* actor = m_Shape->getActor();
    if (Rigidbody* body = ColliderBodyOfActor(actor))
    {
        Matrix4x4f relative;
        if (Transform* bodyTransform = body->GetTransform())
            if (ComputeRelativeMatrix(*bodyTransform, relative))
                SetShapeLocalPose(*m_Shape, *actor, relative);
        // A collider on the body's own object moves with it, so a plain move leaves the mass
        // distribution as it was. A collider on a child object can shift relative to the body, so
        // any change there counts.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (mask & kChangeScale) != 0 || (mask & static_cast<int32_t>(0x80000000u)) != 0)
            NotifyRigidbodyShapesChanged();
        return;
    }
    UpdateStaticPose();
}

// Moves the actor and leaves the shape's local pose alone. The centre goes through the full
// transform, scale included: centre (1, 0, 0) on an unrotated object at x = 5 with scale 2 lands
// at x = 7.
void Collider::UpdateStaticPoseWithCenter(const Vector3f& center)
{
    Transform* transform = GetTransform();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->TransformPoint(center);
    const Quaternionf rotation = transform->GetRotation();
    m_Shape->getActor()->setGlobalPose(KitTransform{KitQuat{rotation.x, rotation.y, rotation.z, rotation.w}, KitVec3{position.x, position.y, position.z}}, true);
}

// Same centre and rotation as UpdateStaticPoseWithCenter, without scale. The two must agree, or a
// collider would shift when it gains or loses a body.
void Collider::ShapeWorldMatrixWithCenter(Transform& transform, const Vector3f& center, Matrix4x4f& matrix)
{
    matrix.SetPositionRotation(transform.TransformPoint(center), transform.GetRotation());
}

// The value is kept even without a shape, and SetupShape applies it later. The body is notified
// because switching to or from a trigger changes which of its shapes simulate.
void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlags(ShapeFlagsFor(m_Shape->getFlags(), m_IsTrigger, m_Shape->getGeometryType(), *m_Shape->getActor()));
    NotifyRigidbodyShapesChanged();
}

void Collider::SetMaterial(int32_t materialInstanceID)
{
    if (!SupportsMaterial())
        ErrorStringObject(FormatToString("Setting the Material property is not supported for Colliders of type %s.", GetTypeString()),
                          GetInstanceID());
    if (m_Material.GetInstanceID() != materialInstanceID)
        m_Material.SetInstanceID(materialInstanceID);
    if (m_Shape == nullptr)
        return;
    KitMaterial* material = ResolveKitMaterial();
    if (material != nullptr)
        m_Shape->setMaterials(&material, 1);
}

// Only for colliders on their own static actor; on a rigid body the report bits also depend on the
// body's mask, so this leaves them as they are.
void Collider::ApplyMessageMask(uint32_t mask)
{
    if (m_Shape == nullptr || ColliderBodyOfActor(m_Shape->getActor()) != nullptr)
        return;
    const uint32_t bits = ShapeReportBitsForMask(mask);
    if ((mask & 0x200) != 0)
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->AddStayPairsOfCollider(this);
    KitFilterData data = m_Shape->getSimulationFilterData();
    // Keeps the layer and replaces all other bits of word0, so reports no longer wanted are
    // switched off too.
    data.word0 = (data.word0 & kShapeLayerMask) | bits;
    m_Shape->setSimulationFilterData(data);
}

void Collider::OnLayersChanged()
{
    if (m_Shape == nullptr)
        return;
    KitFilterData simulation = m_Shape->getSimulationFilterData();
    KitFilterData query = m_Shape->getQueryFilterData();
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0u;
    // The reverse of ApplyMessageMask: the report bits stay and the layer is replaced. The same
    // word goes to both filters, so simulation and queries see the same layer.
    const uint32_t word0 = (simulation.word0 & ~kShapeLayerMask) | (layer & kShapeLayerMask);
    simulation.word0 = word0;
    query.word0 = word0;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

// Without a shape the box has zero size at the transform's position, or at the origin if there is
// no transform.
AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
    {
        Transform* transform = GetTransform();
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }
    const KitTransform pose = KitTransformMultiply(m_Shape->getActor()->getGlobalPose(), m_Shape->getLocalPose());
    const KitBounds box = KitGeometryQuery::getWorldBounds(m_Shape->getGeometry(), pose, 1.0f);
    const Vector3f minimum(box.minimum.x, box.minimum.y, box.minimum.z);
    const Vector3f maximum(box.maximum.x, box.maximum.y, box.maximum.z);
    // The box is built from centre and half size: corners (1, 0, 0) and (3, 2, 4) give centre (2,
    // 1, 2) and extents (1, 1, 2).
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Tests this collider alone, against its current pose and not through the scene. Without a shape
// the hit is left untouched; on a miss it has already been reset, with the largest float as
// distance.
bool Collider::Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance)
{
    if (m_Shape == nullptr)
        return false;
    const float distance = std::isinf(maxDistance) ? kColliderLargestFloat : maxDistance;
    hit = RaycastHit();
    hit.faceID = 0xFFFFFFFFu;
    hit.distance = kColliderLargestFloat;
    const KitTransform pose = KitTransformMultiply(m_Shape->getActor()->getGlobalPose(), m_Shape->getLocalPose());
    KitQueryHit kitHit;
    // A distance of zero, as when the ray starts on or inside the shape, counts as a miss; the
    // negated test also rejects NaN.
    if (KitGeometryQuery::raycast(KitVec3{origin.x, origin.y, origin.z}, KitVec3{direction.x, direction.y, direction.z}, m_Shape->getGeometry(),
                                  pose, distance, kKitHitPosition | kKitHitNormal | kKitHitDistance | kKitHitUV, 1, &kitHit) == 0 ||
        !(kitHit.distance > 0.0f))
        return false;
    hit.point = Vector3f(kitHit.position.x, kitHit.position.y, kitHit.position.z);
    hit.normal = Vector3f(kitHit.normal.x, kitHit.normal.y, kitHit.normal.z);
    hit.distance = kitHit.distance;
    hit.faceID = 0xFFFFFFFFu;
    if (m_Shape->getGeometryType() == kKitGeometryTriangleMesh && kitHit.faceIndex != 0xFFFFFFFFu)
    {
        const KitTriangleMesh* mesh = m_Shape->getGeometry().triangleMesh;
        // The kit may reorder triangles when it builds a mesh, so its face index is mapped back to
        // the source mesh's numbering. Other shapes keep 0xFFFFFFFF.
        if (mesh != nullptr && kitHit.faceIndex < mesh->getNbTriangles())
            hit.faceID = mesh->getTrianglesRemap()[kitHit.faceIndex];
    }
    hit.uv = Vector2f(kitHit.u, kitHit.v);
    hit.collider = this;
    return true;
}

// The list is kept sorted by pointer and free of duplicates, so repeating a call changes nothing.
// Only this collider's side is edited. Itself and null are refused.
void Collider::SetIgnoreCollision(Collider* other, bool ignore)
{
    if (other == this || other == nullptr)
        return;
    auto place = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), other);
    const bool present = place != m_IgnoredColliders.end() && *place == other;
    if (ignore && !present)
        m_IgnoredColliders.insert(place, other);
    else if (!ignore && present)
        m_IgnoredColliders.erase(place);
}

// The binary search depends on the order SetIgnoreCollision keeps. The const_cast only matches the
// element type; nothing is changed through it.
bool Collider::IsIgnoring(const Collider* other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(other));
}
