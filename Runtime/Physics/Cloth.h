#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class CapsuleCollider;
class GameObject;
class Mesh;
class SphereCollider;
class Transform;

// Where a cloth gets its mesh and pose from: the skinned mesh renderer of its game object. The cloth
// keeps a link to it while initialised.
class ClothSkinSource
{
public:
    virtual ~ClothSkinSource() = default;
    virtual Mesh* GetClothMesh() = 0;
    virtual Transform* GetClothRoot() = 0;
    virtual void SetClothLink(class Cloth* cloth) = 0;
};

// The engine's skin source: a skinned mesh renderer, found by its instance ID on every call, so that a
// renderer destroyed under its cloth gives no mesh, no root and takes no link. Setting the link moves
// the renderer from the render pass's skinning to the physics pass's.
class SkinnedMeshClothSource final : public ClothSkinSource
{
public:
    explicit SkinnedMeshClothSource(int32_t rendererInstanceID) : m_RendererInstanceID(rendererInstanceID) {}
    Mesh* GetClothMesh() override;
    Transform* GetClothRoot() override;
    void SetClothLink(class Cloth* cloth) override;
    int32_t GetRendererInstanceID() const { return m_RendererInstanceID; }

private:
    int32_t m_RendererInstanceID;
};

// A cloth over a skinned mesh: the mesh's welded vertices become kit cloth particles in the separate
// cloth scene; every skinning update sets the target pose, the motion constraints (how far a particle
// may leave its skinned position) and the separation constraints; after the cloth step the simulated
// positions and fresh normals go back into the renderer's output vertices. The system registers no
// cloth component: records are made by code over a skin source. Main thread.
class Cloth
{
public:
    explicit Cloth(int32_t instanceID = 0);
    ~Cloth();
    Cloth(const Cloth&) = delete;
    Cloth& operator=(const Cloth&) = delete;

    // Settings: out-of-range values are reported, clamped, stored and applied.
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    void SetInertiaScale(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    void SetSleepThreshold(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    float GetFriction() const { return m_Friction; }
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    void ApplySettings();

    struct Coefficient
    {
        float maxDistance;
        float collisionSphereDistance;
    };
    std::vector<Coefficient>& GetCoefficients() { return m_Coefficients; }
    void SetCapsuleColliders(std::vector<int32_t> capsules) { m_CapsuleColliders = std::move(capsules); }
    // Pairs of sphere colliders (instance IDs); two different spheres also make a capsule.
    void SetSphereColliders(std::vector<std::pair<int32_t, int32_t>> pairs) { m_SpherePairs = std::move(pairs); }

    // Builds the kit cloth from the source's mesh; without a source reports the missing renderer.
    void Initialize(ClothSkinSource* source);
    // The same over the game object's skinned mesh renderer, which becomes the cloth's skin source
    // (and is skinned for it by the physics step from then on); a game object without one reports
    // the missing renderer.
    void Initialize(GameObject& gameObject);
    void Release();
    void UpdateFromSkinning(float* vertices, float* normals, size_t stride);
    void ReadBack();
    void SetTeleport() { m_Teleport = true; }
    void SetBlendWeight(float weight) { m_BlendWeight = weight; }

    KitCloth* GetKitCloth() const { return m_Cloth; }
    uint32_t GetParticleCount() const { return m_ParticleCount; }
    bool HasFixedParticles() const { return m_HasFixedParticles; }
    const AABB& GetBounds() const { return m_Bounds; }

private:
    // The stored mesh while it is still loaded, else null.
    const Mesh* StoredMesh() const;
    void ComputeNormals(const dynamic_array<Vector3f>& positions, dynamic_array<Vector3f>& normals) const;
    void SetupCollisionShapes();
    void UpdateCollisionSpheres();
    void UpdateBounds();
    void ApplyTethers();

    int32_t m_InstanceID;
    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    bool m_UseTethers = true;
    bool m_UseGravity = true;
    float m_Damping = 0.0f;
    float m_InertiaScale = 1.0f;
    float m_Friction = 0.5f;
    float m_CollisionMassScale = 0.0f;
    bool m_UseContinuousCollision = false;
    bool m_UseVirtualParticles = false;
    uint32_t m_SolverFrequency = 300;
    float m_SleepThreshold = 0.1f;
    AABB m_Bounds;
    std::vector<Coefficient> m_Coefficients;
    std::vector<int32_t> m_CapsuleColliders;
    std::vector<std::pair<int32_t, int32_t>> m_SpherePairs;
    KitCloth* m_Cloth = nullptr;
    KitScene* m_Scene = nullptr;
    ClothSkinSource* m_Source = nullptr;
    // The source Initialize(GameObject&) made, which m_Source then points at.
    std::unique_ptr<SkinnedMeshClothSource> m_RendererSource;
    // The mesh the particles were made from, by instance ID: it may be destroyed under the cloth.
    int32_t m_MeshInstanceID = 0;
    uint32_t m_ParticleCount = 0;
    uint32_t m_VertexCount = 0;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<uint16_t> m_Indices;
    dynamic_array<uint16_t> m_Remap;
    dynamic_array<Vector3f> m_Normals;
    std::vector<KitClothSphere> m_CollisionSpheres;
    std::vector<const SphereCollider*> m_UsedSpheres;
    std::vector<std::pair<uint32_t, uint32_t>> m_CapsuleIndices;
    float* m_OutVertices = nullptr;
    float* m_OutNormals = nullptr;
    size_t m_OutStride = 0;
    float m_BlendWeight = 1.0f;
    bool m_Teleport = false;
    bool m_HasFixedParticles = false;
    Vector3f m_RootPosition{0.0f, 0.0f, 0.0f};
};
