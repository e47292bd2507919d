/*
 * Keeps a physics capsule in step with a radius, a height, a direction axis and a center.
 * ComputeDimensions turns the fields and the transform's scale into a radius and a cylinder
 * length, and AxisRotation turns the shape from its native x axis to the chosen one. Geometry
 * changes go through the radius, height and scale methods, while center and direction changes go
 * through TransformChanged. The pose is built the same way wherever it is needed: transformed
 * center, then world rotation times axis rotation.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CapsuleCollider, kConcreteClass);

namespace
{
// Floor for radius, height and cylinder length, so the geometry never gets a zero or negative
// dimension.
constexpr float kCapsuleSmallest = 1e-5f;
constexpr uint32_t kCapsuleFieldMetaFlags = 0x800;
}

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(0.0f, 0.0f, 0.0f)
{
}

CapsuleCollider::~CapsuleCollider() = default;

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", kCapsuleFieldMetaFlags);
    transfer.Transfer(m_Height, "m_Height", kCapsuleFieldMetaFlags);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
IMPLEMENT_TRANSFER_PASSES(CapsuleCollider)

Quaternionf CapsuleCollider::AxisRotation() const
{
    // The kit's capsule lies along x.
    switch (m_Direction)
    {
    // A quarter turn about z, which lays the x axis along y. The sign does not matter, because a
    // capsule looks the same from both ends.
    case 1: return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    // A quarter turn about y, which lays the x axis along z.
    case 2: return Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    default: return Quaternionf::identity;
    }
}

void CapsuleCollider::ComputeDimensions(float& radius, float& cylinderLength) const
{
    const Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const int d = std::clamp(m_Direction, 0, 2);
    // The two axes across the capsule: direction 1 gives a = 2 and b = 0. The larger of their
    // scales sets the radius, since the cross-section must stay round.
    const int a = (d + 1) % 3, b = (d + 2) % 3;
    // Not made absolute first: a negative radius lengthens the cylinder.
    const float r = m_Radius * std::max(std::fabs(scale[a]), std::fabs(scale[b]));
    radius = std::max(r, kCapsuleSmallest);
    const float height = std::max(std::fabs(m_Height * scale[d]), kCapsuleSmallest);
    // The height includes both round caps, so they are taken off. Radius 0.5, height 3, direction
    // 1 and scale (2, 1, 1) give r = 1 and a cylinder of 3 - 2 = 1. With height 1 the result would
    // be -1, so the floor applies and the shape is nearly a sphere of radius 1, taller than the
    // height asked for.
    cylinderLength = std::max(height - 2.0f * r, kCapsuleSmallest);
}

Matrix4x4f CapsuleCollider::GetWorldMatrix() const
{
    Matrix4x4f matrix;
    const Transform* transform = GetTransform();
    if (transform == nullptr)
    {
        matrix.SetPositionRotation(m_Center, AxisRotation());
        return matrix;
    }
    // The axis rotation stands on the right so that it acts first, in the capsule's own space,
    // before the transform's rotation.
    matrix.SetPositionRotation(transform->TransformPoint(m_Center), transform->GetRotation() * AxisRotation());
    return matrix;
}

void CapsuleCollider::Create(const Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    float radius, length;
    ComputeDimensions(radius, length);
    // The kit takes half the cylinder length, without the caps.
    CreateWithGeometry(KitGeometry::Capsule(radius, length * 0.5f), ignore);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float radius, length;
    ComputeDimensions(radius, length);
    KitGeometry geometry = m_Shape->getGeometry();
    geometry.radius = radius;
    geometry.halfHeight = length * 0.5f;
    m_Shape->setGeometry(geometry);
}

void CapsuleCollider::SetRadius(float radius)
{
    // Only the assignment depends on the comparison; an existing shape is refreshed even for an
    // equal value, which PostLoad needs.
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // Only the radius: the half height stays until the next height or scale change.
    float kitRadius, length;
    ComputeDimensions(kitRadius, length);
    KitGeometry geometry = m_Shape->getGeometry();
    geometry.radius = kitRadius;
    m_Shape->setGeometry(geometry);
    NotifyRigidbodyShapesChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height != m_Height)
        m_Height = height;
    if (m_Shape == nullptr)
        return;
    float kitRadius, length;
    ComputeDimensions(kitRadius, length);
    KitGeometry geometry = m_Shape->getGeometry();
    // Uses the current radius, so it also catches up with an earlier SetRadius. At scale 1 and
    // height 4, going from radius 0.5 to 1 leaves the half height at 1.5, and calling this with 4
    // again brings it to 1. The shape's radius is not touched.
    geometry.halfHeight = length * 0.5f;
    m_Shape->setGeometry(geometry);
    NotifyRigidbodyShapesChanged();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(static_cast<int32_t>(0x80000003u));
}

void CapsuleCollider::SetDirection(int32_t direction)
{
    if (direction != m_Direction)
        m_Direction = direction;
    // Direction enters the pose through AxisRotation, so the change is passed on as a transform
    // change.
    if (m_Shape != nullptr)
        TransformChanged(static_cast<int32_t>(0x80000000u));
}

AABB CapsuleCollider::GetBounds()
{
    const Transform* transform = GetTransform();
    // Without a shape or a transform the base class answers instead.
    if (m_Shape == nullptr || transform == nullptr)
        return Collider::GetBounds();
    float radius, length;
    ComputeDimensions(radius, length);
    Vector3f axis(0.0f, 0.0f, 0.0f);
    // Half the cylinder along the capsule's local axis, meaning the vector from the center to the
    // middle of one cap.
    axis[std::clamp(m_Direction, 0, 2)] = length * 0.5f;
    const Vector3f world = transform->TransformDirection(axis);
    // The box around a sphere at each end of that segment. Unrotated along y, with radius 0.5 and
    // length 2, the extents are (0.5, 1.5, 0.5).
    return AABB(transform->TransformPoint(m_Center),
                Vector3f(radius + std::fabs(world.x), radius + std::fabs(world.y), radius + std::fabs(world.z)));
}

void CapsuleCollider::GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix)
{
    matrix.SetPositionRotation(transform.TransformPoint(m_Center), transform.GetRotation() * AxisRotation());
}

void CapsuleCollider::UpdateStaticPose()
{
    const Transform* transform = GetTransform();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->TransformPoint(m_Center);
    const Quaternionf rotation = transform->GetRotation() * AxisRotation();
    m_Shape->getActor()->setGlobalPose(KitTransform{KitQuat{rotation.x, rotation.y, rotation.z, rotation.w}, KitVec3{position.x, position.y, position.z}}, true);
}

void CapsuleCollider::PostLoad(int32_t loadMode)
{
    if (m_Shape != nullptr)
    {
        // The fields were loaded without the setters, so each is pushed to the existing shape
        // here. SetRadius leaves the half height alone, so SetHeight has to be called as well.
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // Covers the loaded direction, for which no setter is called here.
        TransformChanged(static_cast<int32_t>(0x80000000u));
    }
    Super::PostLoad(loadMode);
}

void CapsuleCollider::ResetToDefaults()
{
    // Changes the fields only, without updating an existing shape.
    Super::ResetToDefaults();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
    {
        // The capsule is fitted upright, so the wider of the two horizontal half sizes becomes the
        // radius. Extents of (1, 2, 0.5) give radius 1 and height 4.
        SetRadius(std::max(bounds.extent.x, bounds.extent.z));
        // Must follow SetRadius, because the half height is worked out from the stored radius.
        SetHeight(2.0f * bounds.extent.y);
        SetCenter(bounds.center);
        m_Direction = 1;
        TransformChanged(static_cast<int32_t>(0x80000000u));
        return;
    }
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    m_Direction = 1;
    // The direction was assigned directly, so an existing shape has to be told, as SetDirection
    // would do.
    TransformChanged(static_cast<int32_t>(0x80000000u));
}
