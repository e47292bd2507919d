/*
 * Keeps a physics box in step with a local size, a center and the transform's scale.
 * ComputeHalfExtents is the one place where size becomes shape geometry, used both when the shape
 * is created and when it is resized. The setters store their value first and touch the shape only
 * if one exists, so fields can be set before creation. Loading and context resets go through those
 * setters to bring an existing shape up to date.
 */
#include "Runtime/Physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(BoxCollider, kConcreteClass, .initialize = &BoxCollider::InitializeClass,
                             .cleanup = &BoxCollider::CleanupClass);

namespace
{
// Floor for each half extent, so a zero size or scale still yields a box with positive sides.
constexpr float kBoxSmallestHalfExtent = 1.1920929e-7f;
constexpr uint32_t kBoxFieldMetaFlags = 0x800;

// The unused-asset walk's marking: the physic material.
bool BoxColliderTraceForUnusedAssets(Object& object, GenerateIDFunctor& functor)
{
    auto* box = dynamic_cast<BoxCollider*>(&object);
    if (box == nullptr)
        return false;
    functor.GenerateInstanceID(box->GetMaterial(), 0);
    return true;
}
}

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode), m_Center(0.0f, 0.0f, 0.0f), m_Size(1.0f, 1.0f, 1.0f) {}

BoxCollider::~BoxCollider() = default;

// Registers the trace function that CleanupClass removes again; both must name the same class ID
// and function.
void BoxCollider::InitializeClass() { SetUnusedAssetTraceFunction(ClassIDs::BoxCollider, &BoxColliderTraceForUnusedAssets); }

void BoxCollider::CleanupClass() { RemoveUnusedAssetTraceFunction(ClassIDs::BoxCollider, &BoxColliderTraceForUnusedAssets); }

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    // Older boxes stored their half size.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        if (!transfer.VersionEquals(kSerializedVersion))
        {
            // Starts from the current size, so if the read leaves extents untouched, halving and
            // doubling give the same size back. Stored extents of (0.5, 1, 2) become a size of (1,
            // 2, 4).
            Vector3f extents = m_Size * 0.5f;
            transfer.Transfer(extents, "m_Extents", kBoxFieldMetaFlags);
            m_Size = extents * 2.0f;
            transfer.Transfer(m_Center, "m_Center");
            return;
        }
    }
    transfer.Transfer(m_Size, "m_Size", kBoxFieldMetaFlags);
    transfer.Transfer(m_Center, "m_Center");
}
IMPLEMENT_TRANSFER_PASSES(BoxCollider)

Vector3f BoxCollider::ComputeHalfExtents() const
{
    const Transform* transform = GetTransform();
    const Vector3f scale = transform != nullptr ? transform->GetLossyWorldScale() : Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f half;
    // The absolute value keeps mirrored scales valid: scale -2 with size 3 gives a half extent of
    // 3.
    for (int i = 0; i < 3; ++i)
        half[i] = std::max(std::fabs(scale[i] * m_Size[i] * 0.5f), kBoxSmallestHalfExtent);
    return half;
}

void BoxCollider::Create(const Rigidbody* ignore)
{
    // An existing shape is released first, so a repeated call replaces it instead of leaving two.
    if (m_Shape != nullptr)
        Cleanup();
    const Vector3f half = ComputeHalfExtents();
    CreateWithGeometry(KitGeometry::Box(KitVec3{half.x, half.y, half.z}), ignore);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // Edits a copy of the current geometry and sets it back, so the shape object itself stays the
    // same.
    KitGeometry geometry = m_Shape->getGeometry();
    const Vector3f half = ComputeHalfExtents();
    geometry.halfExtents = KitVec3{half.x, half.y, half.z};
    m_Shape->setGeometry(geometry);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // An equal value skips only the assignment. The shape is still refreshed below, which PostLoad
    // relies on when it passes the member to its own setter.
    if (!(size == m_Size))
        m_Size = size;
    if (m_Shape == nullptr)
        return;
    ScaleChanged();
    NotifyRigidbodyShapesChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    // The center affects the shape's pose and not its extents, so the geometry is left alone.
    if (m_Shape != nullptr)
        TransformChanged(static_cast<int32_t>(0x80000003u));
}

void BoxCollider::GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) { ShapeWorldMatrixWithCenter(transform, m_Center, matrix); }

void BoxCollider::UpdateStaticPose() { UpdateStaticPoseWithCenter(m_Center); }

void BoxCollider::PostLoad(int32_t loadMode)
{
    // Loading writes the fields directly, so an existing shape still has the old size and center
    // until the setters push them.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::PostLoad(loadMode);
}

void BoxCollider::ResetToDefaults()
{
    // Sets the fields only; an existing shape is not updated here.
    Super::ResetToDefaults();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRendererBoundsInLocalSpace(*gameObject, bounds))
    {
        // The bounds hold half sizes, so they are doubled to a full size. Without renderer bounds,
        // the unit box below is used.
        SetSize(bounds.extent * 2.0f);
        SetCenter(bounds.center);
        return;
    }
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}
