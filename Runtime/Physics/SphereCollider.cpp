/*
 * Keeps one sphere shape in step with a radius, a centre and the transform's scale. Create builds
 * the shape from ComputeRadius; later changes edit the existing shape's geometry or pose in place.
 * The setters store the value first and then push it to the shape if there is one, so they also
 * work before Create has run. PostLoad relies on this to bring a live shape up to date with
 * freshly read fields.
 */
#include "Runtime/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(SphereCollider, kConcreteClass);

namespace
{
constexpr float kSphereSmallestRadius = 1e-5f;
constexpr uint32_t kSphereFieldMetaFlags = 0x800;
}

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode), m_Radius(0.5f), m_Center(0.0f, 0.0f, 0.0f) {}

SphereCollider::~SphereCollider() = default;

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", kSphereFieldMetaFlags);
    transfer.Transfer(m_Center, "m_Center");
}
IMPLEMENT_TRANSFER_PASSES(SphereCollider)

float SphereCollider::ComputeRadius() const
{
    const Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const float largest = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    // The largest absolute axis is used, so a mirrored or uneven scale still gives a sphere:
    // radius 0.5 at scale (1, -3, 2) becomes 0.5 * 3 = 1.5. The outer absolute value handles a
    // negative m_Radius, and a zero radius or zero scale ends at 1e-5 instead of 0.
    return std::max(std::fabs(m_Radius * largest), kSphereSmallestRadius);
}

Vector3f SphereCollider::GetWorldCenter() const
{
    const Transform* transform = GetTransform();
    // Without a transform the local centre is taken as the world centre, matching the unit scale
    // used by ComputeRadius.
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void SphereCollider::Create(const Rigidbody* ignore)
{
    // An existing shape is released first, so calling Create twice leaves one shape.
    if (m_Shape != nullptr)
        Cleanup();
    CreateWithGeometry(KitGeometry::Sphere(ComputeRadius()), ignore);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // Changes the radius in a copy of the current geometry, so whatever else the geometry holds is
    // kept.
    KitGeometry geometry = m_Shape->getGeometry();
    geometry.radius = ComputeRadius();
    m_Shape->setGeometry(geometry);
}

// An unchanged radius still runs through to the shape. An early return on equality would break
// PostLoad, which passes m_Radius to itself to refresh the shape.
void SphereCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    NotifyRigidbodyShapesChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    // As in SetRadius, the push to the shape does not depend on whether the value changed.
    if (m_Shape != nullptr)
        TransformChanged(static_cast<int32_t>(0x80000003u));
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float radius = ComputeRadius();
    // The box is given as centre and half size, so the radius itself is the extent on the three
    // axes.
    return AABB(GetWorldCenter(), Vector3f(radius, radius, radius));
}

void SphereCollider::GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) { ShapeWorldMatrixWithCenter(transform, m_Center, matrix); }

void SphereCollider::UpdateStaticPose() { UpdateStaticPoseWithCenter(m_Center); }

void SphereCollider::PostLoad(int32_t loadMode)
{
    if (m_Shape != nullptr)
    {
        // The fields already hold the loaded values; these calls are made for their effect on the
        // shape.
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::PostLoad(loadMode);
}

void SphereCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    // Writes the fields without touching a live shape, unlike ResetFromContext, which goes through
    // the setters.
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
    {
        // Takes the largest half extent: bounds with extents (1, 2, 0.5) give radius 2, which
        // reaches the box's faces but not its corners.
        SetRadius(std::max(bounds.extent.x, std::max(bounds.extent.y, bounds.extent.z)));
        SetCenter(bounds.center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}
