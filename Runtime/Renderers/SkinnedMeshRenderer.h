#pragma once
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Mesh/VectorKernels.h"
#include "Runtime/Renderers/Renderer.h"

class GPUSkinPoseBuffer;
class GfxDevice;
class JobBatchDispatcher;
class Matrix4x4f;
class Mesh;
class SharedMeshData;
class VertexBuffer;
struct BlendShapeData;
struct GeometryJobRecord;

// One skin job: what the kernels read, then the blend shapes, the fence to wait for and the mesh data
// reference a CPU job holds. One 64-byte-aligned block holds the job, its bone matrices (room for one at
// least) and its blend-shape weights. The device stores a mapped destination in the first field.
struct SkinMeshJob
{
    SkinMeshInfo info;
    Matrix4x4f* matrices = nullptr;
    float* blendShapeWeights = nullptr;
    int32_t blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    JobFence fence;
    bool gpuSkinning = false;
    VertexBuffer* gpuInfluences = nullptr;
    SharedMeshData* sharedMesh = nullptr;

    static SkinMeshJob* Create(int32_t boneCount, int32_t blendShapeCount);
    // Waits for the fence, drops the mesh data reference and frees the block.
    static void Destroy(SkinMeshJob* job);
};

// A renderer whose mesh is deformed every frame by bone matrices and blend-shape weights. The bones are
// either listed on the renderer (transforms whose world matrices are read) or, with none listed, the
// skeleton of the Animator on the game object or its nearest ancestor. While active in the hierarchy the
// renderer sits in one process-wide list that the per-frame update walks. Skinned vertices go to the
// renderer's own device vertex buffer (render pass) or to its physics output (physics pass). Main thread,
// except the skin jobs it schedules.
class SkinnedMeshRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_TRANSFER_PASSES(override)
    explicit SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SkinnedMeshRenderer() override;

    // Flags of PrepareSkinJob.
    enum : uint32_t
    {
        kSkinNoVertexBuffer = 1,
        kSkinIntoPhysicsOutput = 2,
        kSkinAllowGPU = 8,
    };

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void Deactivate(int32_t reason) override;
    void UpdateLocalAABB() override;
    // Draws the submesh with this frame's skinned vertices in place of the mesh's first stream.
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;

    // The per-frame update over the active list: the render pass skins the renderers without a cloth
    // through the device's geometry jobs, the physics pass those with one through job-system jobs whose
    // results go to the cloth. `prepared` (optional) receives the renderers prepared, in order.
    static void UpdateAllSkinnedMeshes(bool renderPass, dynamic_array<SkinnedMeshRenderer*>* prepared);
    // After the physics pass: each renderer's physics output into its vertex buffer, its bounds from the cloth.
    static void UploadPhysicsSkinnedVertices(const dynamic_array<SkinnedMeshRenderer*>& renderers);
    // The renderers in the active list, in list order (for tests and tools).
    static int32_t GetActiveCount();

    // One skin job for this frame, or null when there is nothing to skin (see the flags).
    SkinMeshJob* PrepareSkinJob(uint32_t flags, JobBatchDispatcher* batch);
    // Skin matrix i = root × bone world i × bind pose i, for count bones; false when no bone resolves.
    bool CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int32_t count);
    void BindAnimator();
    void UnbindAnimator();
    bool IsBoundToAnimator() const { return m_Animator != nullptr; }
    const dynamic_array<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }

    // Stores the weight of blend-shape channel index (the weights grow with zeros); an index at or past the
    // mesh's channel count is reported and stores nothing.
    void SetBlendShapeWeight(uint32_t index, float value);
    float GetBlendShapeWeight(uint32_t index) const;

    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    // The root bone's transform, or the renderer's own when the root bone does not resolve.
    Transform* GetRootBoneTransform() const;
    void SetRootBone(Transform* transform);
    void SetBones(const dynamic_array<int32_t>& transformInstanceIDs);
    int32_t GetBoneCount() const { return int32_t(m_Bones.size()); }
    // 0: the quality level's bones per vertex; else 1, 2 or 4.
    void SetQuality(int32_t bonesPerVertex) { m_Quality = bonesPerVertex; }
    // The cloth that takes this renderer's skinned vertices and the world bounds it keeps (read after
    // each physics pass for the renderer's local bounds); both null for none.
    void SetCloth(void* cloth, const AABB* clothWorldBounds)
    {
        m_Cloth = cloth;
        m_ClothWorldBounds = cloth != nullptr ? clothWorldBounds : nullptr;
    }
    void* GetCloth() const { return m_Cloth; }

    VertexBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertexBuffer; }
    const dynamic_array<uint8_t>& GetPhysicsOutput() const { return m_PhysicsOutput; }
    bool GetSkinnedThisFrame() const { return m_SkinnedThisFrame; }
    // Waits for the renderer's skin work in flight (skin matrices and the device's geometry job).
    void WaitForSkinning();

    // The Animator's going-away event unbinds.
    static void AnimatorEventCallback(void* userData, Object* object, int32_t eventCode);

private:
    bool UseGPUSkinning() const;
    void SubmitSkin(SkinMeshJob* job, bool lastGPU, GfxDevice& device, GeometryJobRecord* records, int32_t& recordCount);
    void LinkActive();
    void UnlinkActive();

    // The active list: circular, with a process-wide head whose links point at itself when empty.
    SkinnedMeshRenderer* m_ListPrevious = nullptr;
    SkinnedMeshRenderer* m_ListNext = nullptr;

    JobFence m_SkinMatrixFence;
    uint32_t m_GeometryJobFence = 0;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    dynamic_array<uint16_t> m_SkeletonIndices;
    uint16_t m_RootSkeletonIndex = 0;
    Object* m_Animator = nullptr;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_LocalBounds;
    int32_t m_Quality = 0;
    bool m_BoundsValid = false;
    VertexBuffer* m_SkinnedVertexBuffer = nullptr;
    dynamic_array<uint8_t> m_PhysicsOutput;
    uint32_t m_PreparedChannels = 0;
    bool m_SkinnedThisFrame = false;
    void* m_Cloth = nullptr;
    const AABB* m_ClothWorldBounds = nullptr;
    GPUSkinPoseBuffer* m_PoseBuffer = nullptr;

    friend struct SkinnedMeshRendererList;
};

// The skin job body and the job entry (the entry copies a mapped destination in, skins, frees the job).
void DeformSkinnedMesh(SkinMeshJob& job);
void SkinJobCallback(void* job);
// Blend shapes of the job onto a copy of its source vertices in `output` (stride × vertex count bytes).
void ApplyBlendShapes(const SkinMeshJob& job, uint8_t* output);
// The player loop's render-pass entry (the animation module installs it).
void UpdateSkinnedMeshesForRendering();
