#pragma once
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

class Mesh;

// An error a mesh collider reports at the next fixed step (when the manager knows where the collider
// sits): its text and the collider.
struct PendingColliderError
{
    const char* text = nullptr;
    Collider* collider = nullptr;
};
// The message of a pending error: the text, then the collider's hierarchy path and, for a mesh
// collider, its mesh.
std::string DescribeColliderError(const PendingColliderError& error);

// A collider of a mesh: its convex hull (convex) or its triangles. A plain axis scale uses the mesh's
// shared cooked mesh with a shape scale; shear, mirroring or a modified mesh cook a private copy with
// the world scale in its vertices. Triangles need a static or kinematic body: on a moving body, and as
// a trigger, they make no shape and report why at the next step. Main thread.
class MeshCollider : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(MeshCollider, Collider)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 2;
    explicit MeshCollider(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MeshCollider() override;

    // The mesh-deleted handler and the unused-asset walk's marking.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) override;
    void TransformChanged(int32_t mask) override;
    void UpdateStaticPose() override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetMesh(int32_t meshInstanceID);
    int32_t GetMesh() const { return m_Mesh.GetInstanceID(); }
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    // The kit mesh for the collider's mesh at its scale, and the shape scale that goes with it.
    void* GetKitMesh(Vector3f& scale);

private:
    Mesh* ResolveMesh() const;
    void CreateMeshShape(void* kitMesh, const Rigidbody* ignore, const Vector3f& scale);
    void QueueError(const char* text);

    bool m_Convex = false;
    bool m_UsesSharedMesh = false;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_CreatedMesh;
    ReferrerNode m_MeshUser;
    PhysicsListNode m_ErrorLink;
    PendingColliderError m_Error;
};
