#pragma once
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Mesh/MeshCollisionShapes.h"

// The 3D physics module as other engine code reaches it (GetIPhysics): each operation forwards to the
// component, manager or cooking function it names. One instance, made by the module's engine-start
// callback; it also makes the meshes' shared collision shapes.
class PhysicsModule final : public IPhysics, public MeshCollisionShapeFactory
{
public:
    void SetRigidbodyState(Object* rigidbody, const RigidbodyState& state) override;
    void GetRigidbodyState(Object* rigidbody, RigidbodyState& state) override;
    void GetRigidbodyVelocity(Object* rigidbody, Vector3f& velocity) override;
    void GetGravity(Vector3f& gravity) override;
    void SetCapsuleHeight(Object* capsuleCollider, float height) override;
    scripting::Ref<scripting::ScriptObject> CreateScriptCollision(const void* contactRecord) override;
    int32_t GetColliderMaterialID(Object* collider) override;
    int32_t GetMeshColliderMeshID(Object* meshCollider) override;
    void* CreateKitMeshFromMesh(Object* mesh, bool convex, const Matrix4x4f& scale, int32_t transformType) override;
    void CookMeshToBytes(Object* mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes) override;
    void UpdateClothFromSkin(void* cloth, const ClothSkinData& skin, bool readBack) override;
    void ReleaseKitObject(void* kitObject) override;
    void* CreateHeightField(const void* descriptor) override;
    void ReleaseConvexMesh(void* kitMesh) override;
    void ReleaseTriangleMesh(void* kitMesh) override;
    void* CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count) override;
    void FreeMemory(void* memory) override;
    const std::vector<Component*>& OverlapSphere(const Vector3f& centre, float radius, int32_t mask) override;
    bool CheckSphere(const Vector3f& centre, float radius, int32_t mask) override;

    // The meshes' collision-shape cache.
    void* CreateMeshShape(Object* mesh, int32_t kind) override;
    void ReleaseTriangleShape(void* shape) override;
    void ReleaseConvexShape(void* shape) override;
    uint32_t GetMeshCollisionFlags(Object* mesh) override;

    // The module's engine-start and shutdown callbacks (module registration).
    static void Initialize();
    static void Cleanup();

private:
    std::vector<Component*> m_Overlaps;
};
