/*
 * Turns a mesh into a kit shape and rebuilds or adjusts it when the mesh, scale, parent or convex
 * flag changes. Create drops the old shape, GetKitMesh picks a shared or private kit mesh with its
 * shape scale, and CreateMeshShape either attaches it or queues an error. m_UsesSharedMesh carries
 * the ownership between these steps: when false, the kit mesh belongs to this collider and must be
 * released by it. GetKitMesh overwrites that flag, so work that depends on the old value has to be
 * done, or the value saved, before the call.
 */
#include "Runtime/Physics/MeshCollider.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(MeshCollider, kConcreteClass, .initialize = &MeshCollider::InitializeClass,
                             .cleanup = &MeshCollider::CleanupClass);

namespace
{
// PendingColliderError keeps only a pointer to the text, which is read after QueueError has
// returned, so the text needs static storage.
const char kNonConvexMovingBodyText[] =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Quarn 5.\nIf you want to use a non-convex mesh either make "
    "the Rigidbody kinematic or remove the Rigidbody component.";
const char kNonConvexTriggerText[] =
    "Non-convex MeshCollider cannot be used as a trigger in Quarn 5.\nIf you want to use this mesh as a trigger you have to make the "
    "MeshCollider convex.";

void MeshColliderMeshDeletedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<MeshCollider*>(receiver)->Cleanup(); }

// The unused-asset walk's marking: the physic material, then the mesh.
bool MeshColliderTraceForUnusedAssets(Object& object, GenerateIDFunctor& functor)
{
    auto* collider = dynamic_cast<MeshCollider*>(&object);
    if (collider == nullptr)
        return false;
    functor.GenerateInstanceID(collider->GetMaterial(), 0);
    functor.GenerateInstanceID(collider->GetMesh(), 0);
    return true;
}

// The kit mesh a shape's geometry holds.
void* MeshColliderKitMeshOf(const KitShape& shape)
{
    const KitGeometry& geometry = shape.getGeometry();
    if (geometry.type == kKitGeometryConvexMesh)
        return geometry.convexMesh;
    return geometry.triangleMesh;
}

// The void pointer has lost its type, so convex must describe the mesh as it was cooked, not the
// collider's current setting.
void MeshColliderRelease(void* kitMesh, bool convex)
{
    if (kitMesh == nullptr)
        return;
    if (convex)
        static_cast<KitConvexMesh*>(kitMesh)->release();
    else
        static_cast<KitTriangleMesh*>(kitMesh)->release();
}
} // namespace

std::string DescribeColliderError(const PendingColliderError& error)
{
    // A null text becomes an empty string, since std::string cannot be built from null. The mesh
    // part is added only when the collider's mesh still resolves.
    std::string text = std::string(error.text != nullptr ? error.text : "") + " " + DescribeHierarchyPath(error.collider);
    if (const auto* meshCollider = dynamic_cast<const MeshCollider*>(error.collider))
        if (const Mesh* mesh = dynamic_cast<const Mesh*>(ResolvePPtr(meshCollider->GetMesh())))
            text += std::string(", Mesh asset path \"\" Mesh name \"") + mesh->GetName() + "\"";
    return text;
}

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode), m_MeshUser(this)
{
    m_ErrorLink.owner = &m_Error;
}

MeshCollider::~MeshCollider() = default;

void MeshCollider::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::MeshCollider, EngineMessages::OnDidModifyMeshDelete, &MeshColliderMeshDeletedHandler, ClassIDs::Mesh);
    SetUnusedAssetTraceFunction(ClassIDs::MeshCollider, &MeshColliderTraceForUnusedAssets);
}

void MeshCollider::CleanupClass() { RemoveUnusedAssetTraceFunction(ClassIDs::MeshCollider, &MeshColliderTraceForUnusedAssets); }

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
IMPLEMENT_TRANSFER_PASSES(MeshCollider)

Mesh* MeshCollider::ResolveMesh() const
{
    return m_Mesh.GetInstanceID() != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(m_Mesh.GetInstanceID())) : nullptr;
}

void MeshCollider::ReleaseBeforeDestroy()
{
    // Both nodes are members of the collider, so they must leave their lists before its memory
    // goes.
    m_MeshUser.Clear();
    m_ErrorLink.Unlink();
    Super::ReleaseBeforeDestroy();
}

void* MeshCollider::GetKitMesh(Vector3f& scale)
{
    Mesh* mesh = ResolveMesh();
    Transform* transform = GetTransform();
    // A mesh without vertices or primitives counts as no mesh. The scale and m_UsesSharedMesh stay
    // untouched on this path.
    if (mesh == nullptr || transform == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f matrix;
    const int32_t type = transform->GetWorldScaleMatrix(matrix);
    bool baked = mesh->GetCollisionShapes().NeedsRebuild();
    // A shape scale holds just three factors along the axes. A scale of (-1, 1, 1) puts -1 on the
    // diagonal and forces a private copy, and so does an off-diagonal 0.02. An off-diagonal 0.005
    // is within the tolerance and is dropped, as only the diagonal is read for the shared mesh.
    if ((type & 2) != 0)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const float value = matrix.Get(row, column);
                if ((row == column && value < 0.0f) || (row != column && std::fabs(value) > 0.01f))
                    baked = true;
            }
    if (baked)
    {
        // The world scale goes into the cooked vertices, so the shape scale must be 1; a factor of
        // 2 applied in both places would give 4.
        m_UsesSharedMesh = false;
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        return CreateKitMeshFromMesh(*mesh, m_Convex, matrix, type);
    }
    m_UsesSharedMesh = true;
    scale = Vector3f(matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2));
    return m_Convex ? mesh->GetConvexCollisionMesh() : mesh->GetTriangleCollisionMesh();
}

void MeshCollider::QueueError(const char* text)
{
    m_Error.text = text;
    m_Error.collider = this;
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->QueueColliderError(m_ErrorLink);
}

void MeshCollider::CreateMeshShape(void* kitMesh, const Rigidbody* ignore, const Vector3f& scale)
{
    // Withdraws the error of an earlier attempt, since this one may succeed.
    m_ErrorLink.Unlink();
    const KitVec3 meshScale{scale.x, scale.y, scale.z};
    if (m_Convex)
        CreateWithGeometry(KitGeometry::Convex(static_cast<KitConvexMesh*>(kitMesh), meshScale), ignore);
    else
    {
        // The trigger test is needed although the setters refuse a concave trigger, because
        // Transfer writes m_Convex without going through them. The body is tested first, so a
        // concave trigger on a moving body reports the body text alone.
        const Rigidbody* body = FindAttachedRigidbody(ignore);
        if (body != nullptr && !body->GetIsKinematic())
            QueueError(kNonConvexMovingBodyText);
        else if (m_IsTrigger)
            QueueError(kNonConvexTriggerText);
        else
            CreateWithGeometry(KitGeometry::Triangles(static_cast<KitTriangleMesh*>(kitMesh), meshScale), ignore);
    }
    // A private copy the shape did not take is given back.
    if (m_Shape == nullptr && !m_UsesSharedMesh)
        MeshColliderRelease(kitMesh, m_Convex);
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    // Must come before GetKitMesh: with the order swapped, an old private mesh could be taken for
    // a shared one and leak.
    if (m_Shape != nullptr)
        Cleanup();
    // Recorded even when no shape results, because SetMesh compares against the last mesh tried.
    m_CreatedMesh = m_Mesh;
    Vector3f scale;
    void* kitMesh = GetKitMesh(scale);
    if (kitMesh == nullptr)
        return;
    if (Mesh* mesh = ResolveMesh())
        mesh->AddUser(m_MeshUser);
    CreateMeshShape(kitMesh, ignore, scale);
}

void MeshCollider::Cleanup()
{
    m_MeshUser.Clear();
    m_ErrorLink.Unlink();
    if (m_Shape == nullptr)
        return;
    // Type and pointer are read before Collider::Cleanup lets the shape go. m_Convex would be the
    // wrong source: SetConvex has already changed it when Create calls here, so a switch from hull
    // to triangles would release a convex mesh as a triangle mesh.
    const bool convex = m_Shape->getGeometryType() == kKitGeometryConvexMesh;
    void* kitMesh = MeshColliderKitMeshOf(*m_Shape);
    Collider::Cleanup();
    if (!m_UsesSharedMesh)
        MeshColliderRelease(kitMesh, convex);
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const bool wasPrivate = !m_UsesSharedMesh;
    void* previous = MeshColliderKitMeshOf(*m_Shape);
    Vector3f scale;
    void* kitMesh = GetKitMesh(scale);
    if (kitMesh == nullptr)
    {
        // The shape keeps its previous mesh, so the flag is put back to describe that one;
        // GetKitMesh may have changed it before cooking failed.
        m_UsesSharedMesh = !wasPrivate;
        WarningStringObject("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", GetInstanceID());
        return;
    }
    KitGeometry geometry = m_Shape->getGeometry();
    if (m_Convex)
        geometry.convexMesh = static_cast<KitConvexMesh*>(kitMesh);
    else
        geometry.triangleMesh = static_cast<KitTriangleMesh*>(kitMesh);
    geometry.scale = KitVec3{scale.x, scale.y, scale.z};
    m_Shape->setGeometry(geometry);
    // The old private mesh goes only after the shape has switched. On an unmodified mesh, going
    // from scale (-1, 1, 1) to (1, 1, 1) moves to the shared mesh and releases the copy here.
    if (wasPrivate && previous != kitMesh)
        MeshColliderRelease(previous, m_Convex);
}

void MeshCollider::TransformChanged(int32_t mask)
{
    // A new parent can mean a different body. Recreate may leave no shape, for example when
    // triangles land under a non-kinematic body, so m_Shape is tested again afterwards.
    if (m_Shape != nullptr && (mask & kChangeParent) != 0 && GetRigidbody() != FindAttachedRigidbody(nullptr))
        Recreate();
    if (m_Shape == nullptr)
    {
        // A collider left without a shape tries again at every move.
        if (IsActiveAndEnabled())
            Create(nullptr);
        return;
    }
    ApplyTransformChange(mask);
}

void MeshCollider::GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix)
{
    // Scale is left out because the shape's geometry or the cooked vertices already hold it;
    // adding it here would apply it twice.
    matrix.SetPositionRotation(transform.GetPosition(), transform.GetRotation());
}

void MeshCollider::UpdateStaticPose() { UpdateStaticPoseWithCenter(Vector3f(0.0f, 0.0f, 0.0f)); }

void MeshCollider::SetIsTrigger(bool trigger)
{
    // A refused call leaves the flag as it was. To make a concave collider a trigger, call
    // SetConvex(true) first; on the way back, switch the trigger off first.
    if (trigger && !m_Convex)
    {
        ErrorStringObject("Triggers on concave MeshColliders are not supported", GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(bool convex)
{
    if (GetIsTrigger() && !convex)
    {
        ErrorStringObject("Triggers on concave MeshColliders are not supported", GetInstanceID());
        return;
    }
    // An unchanged value still rebuilds the shape, which PostLoad relies on when it passes
    // m_Convex itself.
    m_Convex = convex;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetMesh(int32_t meshInstanceID)
{
    // Compares with the mesh last built, not with m_Mesh: after a reload m_Mesh already holds the
    // new ID, and comparing with it would hide the change.
    if (meshInstanceID == m_CreatedMesh.GetInstanceID())
        return;
    m_Mesh.SetInstanceID(meshInstanceID);
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::PostLoad(int32_t loadMode)
{
    if (m_Shape != nullptr)
    {
        // The fields hold the loaded values while the shape still shows the old ones. When
        // SetConvex rebuilds, it picks up the new mesh too, and SetMesh then finds m_CreatedMesh
        // equal and returns without a second build.
        if (m_Convex != (m_Shape->getGeometryType() == kKitGeometryConvexMesh))
            SetConvex(m_Convex);
        if (m_Shape != nullptr)
            SetMesh(m_Mesh.GetInstanceID());
    }
    Super::PostLoad(loadMode);
}

void MeshCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    GameObject* gameObject = GetGameObjectPtr();
    // An assigned mesh survives this step; an empty reference is filled from the MeshFilter on the
    // same game object, if that has a mesh.
    if (gameObject != nullptr && m_Mesh.GetInstanceID() == 0)
        if (auto* filter = static_cast<MeshFilter*>(gameObject->FindComponentOfClass(ClassIDs::MeshFilter)))
            if (filter->GetSharedMesh() != m_Mesh.GetInstanceID())
            {
                m_Mesh.SetInstanceID(filter->GetSharedMesh());
                if (IsActiveAndEnabled())
                    Create(nullptr);
            }
    m_Convex = false;
}
