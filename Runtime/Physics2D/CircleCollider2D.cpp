/*
 * Turns a radius and an offset into a Box2D circle. CreateShapes takes the body and matrix from
 * the base class, places the centre with the matrix and scales the radius separately, then leaves
 * fixture creation to the base class. The radius is clamped when it is checked, fitted or set, and
 * once more after scaling.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(CircleCollider2D, kConcreteClass);

namespace
{
// Not a number takes the lower bound, so no NaN reaches the shape.
float CircleClampRadius(float radius)
{
    if (!(radius >= CircleCollider2D::kMinimumRadius))
        return CircleCollider2D::kMinimumRadius;
    // Positive infinity passes the test above and is cut to the upper bound here.
    return std::min(radius, CircleCollider2D::kMaximumRadius);
}
}

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Radius(0.5f) {}

CircleCollider2D::~CircleCollider2D() = default;

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Radius, "m_Radius");
    // Version 1 stored the offset as the centre.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
    {
        // Replaces the offset read by the base class, and then repairs it because old data may
        // hold non-finite values.
        transfer.Transfer(m_Offset, "m_Center");
        RepairOffset();
    }
}
IMPLEMENT_TRANSFER_PASSES(CircleCollider2D)

void CircleCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = CircleClampRadius(m_Radius);
}

void CircleCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject == nullptr || !GetRendererBoundsInLocalSpace(*gameObject, bounds))
        return;
    // The larger of the x and y half extents: extents (2, 1) give radius 2, so the circle spans
    // the longer side.
    m_Radius = CircleClampRadius(std::max(bounds.extent.x, bounds.extent.y));
    m_Offset = Vector2f(bounds.center.x, bounds.center.y);
}

void CircleCollider2D::CreateShapes(const Rigidbody2D* ignoredRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = GetShapeMatrix(ignoredRigidbody, matrix);
    // The full matrix moves the centre, but a circle cannot take on its stretch or shear, so the
    // radius gets a scale of its own below.
    const Vector2f centre = TransformPoint2D(matrix, m_Offset);
    Transform* transform = QueryTransform(*gameObject);
    const Vector3f scale = transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    // Absolute values keep a mirrored transform from giving a negative radius: 0.5 at scale (-2,
    // 1) becomes 1. The second clamp is needed because scaling can push a valid m_Radius out of
    // range, for example to 0 at zero scale.
    const float radius = CircleClampRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2CircleShape shape;
    shape.m_p.Set(centre.x, centre.y);
    shape.m_radius = radius;
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(matrix, definition, body);
}

void CircleCollider2D::SetRadius(float radius)
{
    // Tested on the unclamped argument. A NaN makes the comparison false, so it goes on and is
    // stored as the minimum.
    if (std::fabs(radius - m_Radius) <= 1e-6f)
        return;
    m_Radius = CircleClampRadius(radius);
    // Without fixtures the stored radius is enough, as the next CreateShapes reads it.
    if (!GetFixtures().empty() && GetFixtures()[0] != nullptr)
        RecreateShapes(true, nullptr);
}
