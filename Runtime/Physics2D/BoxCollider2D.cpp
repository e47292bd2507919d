/*
 * Turns a size and an offset into a four-cornered Box2D polygon. CreateShapes gets the target body
 * and the matrix into its frame from the base class, transforms the corners, checks them and hands
 * the polygon back to the base class, which makes the fixture. SetSize goes through
 * RecreateShapes, which destroys the old fixtures and calls CreateShapes again. Loading and
 * resetting write the fields alone.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include <cmath>
#include <cstring>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(BoxCollider2D, kConcreteClass);

namespace
{
constexpr uint32_t kBoxVectorMetaFlags = 0x200000;
// Compared with a squared length, so it stands for a difference of about 1e-5.
constexpr float kBoxSameSizeSquared = 9.9999994e-11f;

bool BoxIsFinite(float value)
{
    // Infinities and NaNs are the floats whose eight exponent bits are all set; the mask picks out
    // those bits, and the sign and mantissa play no part.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// Anything not above the minimum (zero, negative, not a number) becomes the minimum.
float BoxAtLeastMinimum(float value) { return value > BoxCollider2D::kMinimumSize ? value : BoxCollider2D::kMinimumSize; }
}

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Size(1.0f, 1.0f) {}

BoxCollider2D::~BoxCollider2D() = default;

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Size, "m_Size", kBoxVectorMetaFlags);
    // Version 1 stored the offset as the centre.
    if (transfer.IsReading() && transfer.VersionAtMost(1))
    {
        // This overwrites the offset that the base class transferred above. The base class's own
        // field is bypassed here, so the value is checked for non-finite parts again.
        transfer.Transfer(m_Offset, "m_Center");
        RepairOffset();
    }
}
IMPLEMENT_TRANSFER_PASSES(BoxCollider2D)

void BoxCollider2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One non-finite axis resets both to 1, while finite axes are raised separately: (0, 3)
    // becomes (0.0001, 3).
    if (!BoxIsFinite(m_Size.x) || !BoxIsFinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(BoxAtLeastMinimum(m_Size.x), BoxAtLeastMinimum(m_Size.y));
}

void BoxCollider2D::ResetFromContext()
{
    Super::ResetFromContext();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject == nullptr || !GetRendererBoundsInLocalSpace(*gameObject, bounds))
        return;
    // Extents are half sizes, so an extent of 1.5 gives a size of 3. The z axis is dropped.
    m_Size = Vector2f(2.0f * bounds.extent.x, 2.0f * bounds.extent.y);
    m_Offset = Vector2f(bounds.center.x, bounds.center.y);
}

void BoxCollider2D::CreateShapes(const Rigidbody2D* ignoredRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = GetShapeMatrix(ignoredRigidbody, matrix);
    const float hx = m_Size.x * 0.5f;
    const float hy = m_Size.y * 0.5f;
    // Counter-clockwise from the lower left in local space. The offset is added before the matrix
    // is applied, so it rotates and scales with the collider.
    const Vector2f corners[4] = {
        TransformPoint2D(matrix, Vector2f(m_Offset.x - hx, m_Offset.y - hy)),
        TransformPoint2D(matrix, Vector2f(m_Offset.x + hx, m_Offset.y - hy)),
        TransformPoint2D(matrix, Vector2f(m_Offset.x + hx, m_Offset.y + hy)),
        TransformPoint2D(matrix, Vector2f(m_Offset.x - hx, m_Offset.y + hy)),
    };
    if (!IsValidConvexPolygon(corners, 4))
    {
        // The status records that the collider is active but has no shape. It must be set before
        // leaving, as DestroyShapes put it back to kColliderShapesMade. A 1 by 0.04 box at unit
        // scale ends here, because its corners merge in pairs and two points remain.
        SetColliderShapeStatus(kColliderShapesNone);
        return;
    }
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i].Set(corners[i].x, corners[i].y);
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    // Replaces the library's default skin radius with the project's setting.
    shape.m_radius = GetPhysics2DSolverValues().polygonRadius;
    b2FixtureDef definition;
    definition.shape = &shape;
    // The polygon lives on this stack frame. That is enough, since Box2D clones the shape when it
    // creates a fixture.
    CreateFixtures(matrix, definition, body);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const Vector2f d = size - m_Size;
    // The requested size is compared before it is raised to the minimum. A NaN fails this test,
    // carries on and is stored as the minimum.
    if (d.x * d.x + d.y * d.y <= kBoxSameSizeSquared)
        return;
    m_Size = Vector2f(BoxAtLeastMinimum(size.x), BoxAtLeastMinimum(size.y));
    RecreateShapes(true, nullptr);
}
