#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class ParticleSystem;
struct ParticleBuffer;
struct ParticleAppearance;

enum ParticleRenderMode : int32_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSortMode : int32_t
{
    kParticleSortNone = 0,
    kParticleSortByDepth = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

// The renderer that draws the particles of the ParticleSystem on its game object, together with those
// of the child systems below it that have no renderer of their own: as camera-facing, stretched,
// horizontal or vertical quads, or as copies of up to four meshes. It is in the render scene only
// while its game object has a particle system; the system's frame update keeps its local bounds
// (in the frame of the transform's position and rotation, without scale). Main thread.
class ParticleSystemRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
    DECLARE_TRANSFER_PASSES(override)
    explicit ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleSystemRenderer() override;

    static constexpr uint8_t kRendererType = 5;
    static constexpr int kMaxMeshes = 4;
    // Quads per chunk or batch: 21332 vertices of 52 bytes.
    static constexpr size_t kMaxParticlesPerChunk = 5333;
    static constexpr uint32_t kQuadStride = 52;
    static constexpr uint32_t kQuadChannelMask = 143;

    // Registers the mesh-deleted handler.
    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    float GetSortDistanceBias() const override { return m_SortingFudge; }

    // Drawing (ParticleDrawing.cpp).
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_RenderMode != kParticleRenderMesh; }
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels) override;
    // Draws n particles of the system's hierarchy, or only writes their quads into output (four
    // 52-byte vertices per particle) when it is given.
    void DrawParticles(ParticleSystem& system, const ChannelAssigns& channels, void* output, size_t n);

    // Bounds from the particle system's update; the render scene refreshes the world bounds.
    void SetLocalAABB(const AABB& bounds);
    const AABB& GetParticleLocalBounds() const { return m_LocalBounds; }
    // The local bounds moved by the transform's rotation and position.
    AABB GetWorldAABB() const;

    // The mesh cache, rebuilt after loading; the usable meshes packed to the front.
    void RebuildMeshCache();
    void OnMeshDeleted(const Mesh* mesh);
    Mesh* GetCachedMesh(int k) const { return m_CachedMeshes[k]; }
    const dynamic_array<uint16_t>& GetMeshTriangles(int k) const { return m_MeshTriangles[k]; }

    int32_t GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    int32_t GetSortMode() const { return m_SortMode; }
    void SetSortMode(int32_t mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetSortingFudge() const { return m_SortingFudge; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    int32_t GetMeshReference(int index) const { return m_Meshes[index].GetInstanceID(); }
    void SetMeshReference(int index, int32_t meshInstanceID) { m_Meshes[index].SetInstanceID(meshInstanceID); }

    // ---- the particle hierarchy a renderer draws: its system, then every child system without a
    // renderer of its own, depth first ----
    static size_t CountHierarchyParticles(ParticleSystem& system, bool isRoot);
    static void EnableHierarchyRotationAxes(ParticleSystem& system, bool isRoot);
    static void ComputeHierarchyBounds(ParticleSystem& system, AABBMinMax& minMax, bool isRoot, const ParticleSystemRenderer& drawing);
    // Copies the hierarchy's particles (in world space for systems in local space) into destination
    // from offset on, with their appearance; offset moves past them.
    static void GatherHierarchyParticles(size_t& offset, ParticleBuffer& destination, ParticleAppearance& appearance,
                                         ParticleSystem& system, bool isRoot, bool copyAxes);

private:
    void ResetDrawingSettings();

    int32_t m_RenderMode;
    int32_t m_SortMode;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    Mesh* m_CachedMeshes[kMaxMeshes] = {nullptr, nullptr, nullptr, nullptr};
    ReferrerNode m_MeshUserLinks[kMaxMeshes];
    dynamic_array<uint16_t> m_MeshTriangles[kMaxMeshes];
    PPtr<Mesh> m_Meshes[kMaxMeshes];
    AABB m_LocalBounds = AABBZero;
};

// Sorts the storage's particles in place by the mode's key (and the appearance with them when given):
// view depth under the matrix, or age.
void SortParticles(const Matrix4x4f& matrix, ParticleBuffer& storage, int32_t mode, ParticleAppearance* appearance);
