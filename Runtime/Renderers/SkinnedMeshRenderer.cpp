/*
 * Deforms meshes by bones and blend shapes and gives the renderer the resulting vertex stream to
 * draw. Active renderers sit in an intrusive linked list; UpdateAllSkinnedMeshes walks it, has
 * PrepareSkinJob build a job per renderer, and then submits the jobs to the graphics device or,
 * for renderers with a cloth, runs them into CPU memory for the physics. Bone matrices come from
 * the bone transforms at once, or from the Animator's pose in a scheduled job. Fences tie the
 * stages together, and Render waits on them before it draws the skinned buffer.
 */
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/SkinningPose.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

QUARN_IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer, kConcreteClass);

// SkinJobCallback takes the destination from this field when it is set, so moving either member
// would make it write through a wrong pointer.
static_assert(offsetof(SkinMeshJob, info) == 0 && offsetof(SkinMeshInfo, destinationOverride) == 0,
              "the device stores the mapped destination in the first field of a skin job");

namespace
{
constexpr uint8_t kSkinnedMeshRendererType = 2;
// Weights up to this value count as zero, negative ones included, both when active shapes are
// counted and when they are applied.
constexpr float kBlendShapeEpsilon = 0.0001f;
// Stack room for the geometry job records of one render pass; UpdateAllSkinnedMeshes takes heap
// memory for a larger pass.
constexpr size_t kJobRecordStackBytes = 2000;

// Rounds up to a multiple of the alignment, which must not be zero: 70 with 64 gives (70 + 63) /
// 64 * 64 = 128.
size_t AlignUp(size_t size, size_t alignment) { return (size + alignment - 1) / alignment * alignment; }

// Runs as a scheduled job or directly from CalculateSkinMatrices. With no callback set, the bones
// get identity matrices, because the skinning that follows reads them either way, and the pose job
// is destroyed here.
void RunSkinningPoseJob(void* data)
{
    auto* job = static_cast<SkinningPoseJob*>(data);
    if (SkinningPoseCallback callback = GetSkinningPoseCallback())
        callback(job);
    else
    {
        for (int32_t i = 0; i < job->boneCount && job->outMatrices != nullptr; ++i)
            job->outMatrices[i] = Matrix4x4f::identity;
        DestroySkinningPoseJob(job);
    }
}

// Accepts the tight layouts only: stride 12 for positions, 24 with normals at offset 12, 40 with
// tangents at offset 24 as well. Another channel in the stream changes the stride and sends the
// mesh to the scalar routine, as do tangents without normals.
bool IsPackedLayout(const SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
        return false;
    const int32_t packed = 12 + (info.hasNormals ? 12 : 0) + (info.hasTangents ? 16 : 0);
    return info.sourceStride == packed && info.destinationStride == packed && (!info.hasNormals || info.normalOffset == 12) &&
           (!info.hasTangents || info.tangentOffset == 24);
}

void SkinFrom(const SkinMeshJob& job, const uint8_t* source)
{
    // The info is copied so that the source can be the blend-shape scratch buffer while the job
    // keeps its pointer to the mesh's vertices. The scalar routine runs for a layout that is not
    // packed, and also when SkinMeshNEON returns false.
    SkinMeshInfo info = job.info;
    info.sourceVertices = source;
    if (!IsPackedLayout(info) || !SkinMeshNEON(info))
        SkinMeshScalar(info);
}

// Adds the deltas of one frame, scaled by the weight, to the vertices in output. Weights above 1
// are cut to 1 and those within the epsilon add nothing; ApplyBlendShapes relies on both for
// weights past the last frame. The output is a copy of the source stream, so the source's stride
// and offsets apply to it.
void ApplyBlendShapeFrame(const BlendShapeData& data, uint32_t frameIndex, float weight, const SkinMeshJob& job, uint8_t* output)
{
    if (weight <= kBlendShapeEpsilon || frameIndex >= data.shapes.size())
        return;
    weight = std::min(weight, 1.0f);
    const MeshBlendShape& frame = data.shapes[frameIndex];
    const SkinMeshInfo& info = job.info;
    const size_t stride = size_t(info.sourceStride);
    for (uint32_t v = 0; v < frame.vertexCount; ++v)
    {
        const size_t at = size_t(frame.firstVertex) + v;
        // A frame that claims more deltas than the array holds stops at the end of the array.
        if (at >= data.vertices.size())
            break;
        const BlendShapeVertex& delta = data.vertices[at];
        // A displaced vertex outside the mesh is bad data: skipped rather than written past the copy.
        if (delta.index >= uint32_t(info.vertexCount))
            continue;
        uint8_t* vertex = output + size_t(delta.index) * stride;
        Vector3f position;
        // Read and written through memcpy, as a byte buffer promises no alignment for a Vector3f.
        std::memcpy(&position, vertex, sizeof(position));
        position += delta.vertex * weight;
        std::memcpy(vertex, &position, sizeof(position));
        if (info.hasNormals && frame.hasNormals)
        {
            Vector3f normal;
            std::memcpy(&normal, vertex + info.normalOffset, sizeof(normal));
            normal += delta.normal * weight;
            std::memcpy(vertex + info.normalOffset, &normal, sizeof(normal));
            // Tangent deltas are applied only where normal deltas are. Three floats are changed,
            // so a fourth component stored behind them keeps its value.
            if (info.hasTangents && frame.hasTangents)
            {
                Vector3f tangent;
                std::memcpy(&tangent, vertex + info.tangentOffset, sizeof(tangent));
                tangent += delta.tangent * weight;
                std::memcpy(vertex + info.tangentOffset, &tangent, sizeof(tangent));
            }
        }
    }
}
} // namespace

// ---- the active list ----

struct SkinnedMeshRendererList
{
    // The head: a renderer-sized link pair that is never a renderer.
    static SkinnedMeshRenderer*& HeadNext()
    {
        static SkinnedMeshRenderer* next = nullptr;
        return next;
    }
    static SkinnedMeshRenderer*& HeadPrevious()
    {
        static SkinnedMeshRenderer* previous = nullptr;
        return previous;
    }
    // Appends at the tail, so the list keeps the order in which renderers were linked. Linking
    // twice does nothing, which lets PostLoad run again on an active renderer. The list takes no
    // lock.
    static void Link(SkinnedMeshRenderer& renderer)
    {
        if (Contains(renderer))
            return;
        SkinnedMeshRenderer* last = HeadPrevious();
        renderer.m_ListPrevious = last;
        renderer.m_ListNext = nullptr;
        if (last != nullptr)
            last->m_ListNext = &renderer;
        else
            HeadNext() = &renderer;
        HeadPrevious() = &renderer;
    }
    static bool Contains(const SkinnedMeshRenderer& renderer)
    {
        // A lone renderer has two null links, just like an unlinked one; the comparison with the
        // head tells them apart.
        return renderer.m_ListNext != nullptr || renderer.m_ListPrevious != nullptr || HeadNext() == &renderer;
    }
    // Closes the gap and, at either end of the list, moves the head or tail pointer. Both links
    // are cleared at the end so that Contains gives false and a second call returns early.
    static void Unlink(SkinnedMeshRenderer& renderer)
    {
        if (!Contains(renderer))
            return;
        if (renderer.m_ListPrevious != nullptr)
            renderer.m_ListPrevious->m_ListNext = renderer.m_ListNext;
        else
            HeadNext() = renderer.m_ListNext;
        if (renderer.m_ListNext != nullptr)
            renderer.m_ListNext->m_ListPrevious = renderer.m_ListPrevious;
        else
            HeadPrevious() = renderer.m_ListPrevious;
        renderer.m_ListNext = nullptr;
        renderer.m_ListPrevious = nullptr;
    }
};

// ---- skin jobs ----

SkinMeshJob* SkinMeshJob::Create(int32_t boneCount, int32_t blendShapeCount)
{
    // One block holds the job, its matrices and its weights, so a single free releases all three.
    // The job's size is rounded up to 64 to keep the matrices on the block's alignment: a job of
    // 200 bytes would put them at offset 256.
    const size_t head = AlignUp(sizeof(SkinMeshJob), 64);
    // One matrix is reserved even for zero bones, because a cloth's renderer without skinning
    // stores its root matrix there.
    const size_t matrices = sizeof(Matrix4x4f) * size_t(std::max(boneCount, 1));
    const size_t size = head + matrices + sizeof(float) * size_t(std::max(blendShapeCount, 0));
    auto* block = static_cast<uint8_t*>(AllocateAlignedWithLabel(size, 64, kMemSkinning, 0, __FILE__, __LINE__));
    std::memset(block, 0, size);
    auto* job = new (block) SkinMeshJob();
    job->matrices = reinterpret_cast<Matrix4x4f*>(block + head);
    job->blendShapeWeights = reinterpret_cast<float*>(block + head + matrices);
    return job;
}

void SkinMeshJob::Destroy(SkinMeshJob* job)
{
    if (job == nullptr)
        return;
    // The pose job may still be writing the matrices inside this block, so it has to finish before
    // the memory goes.
    if (!job->fence.IsEmpty())
        CompleteJobFence(job->fence);
    if (job->sharedMesh != nullptr)
        job->sharedMesh->DropReference();
    job->~SkinMeshJob();
    FreeWithLabel(job, kMemSkinning);
}

// Writes the morphed source stream into output, which must hold sourceStride * vertexCount bytes.
// A channel is a run of frames, each with the weight at which it applies fully; the search below
// expects these to rise.
void ApplyBlendShapes(const SkinMeshJob& job, uint8_t* output)
{
    const SkinMeshInfo& info = job.info;
    std::memcpy(output, info.sourceVertices, size_t(info.sourceStride) * size_t(info.vertexCount));
    if (job.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *job.blendShapes;
    const int32_t channelCount = std::min(job.blendShapeCount, int32_t(data.channels.size()));
    for (int32_t i = 0; i < channelCount; ++i)
    {
        const float w = job.blendShapeWeights[i];
        if (w <= kBlendShapeEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = data.channels[size_t(i)];
        const int32_t f = channel.frameIndex;
        const int32_t n = channel.frameCount;
        // A channel whose frame range is empty or runs past the weight table is ignored.
        if (n <= 0 || f < 0 || size_t(f + n) > data.fullWeights.size())
            continue;
        const float* full = data.fullWeights.data();
        // Below the first frame, or with a single one, that frame fades in alone: a full weight of
        // 100 and w = 25 give 0.25. A full weight of zero counts as fully applied.
        if (w < full[f] || n == 1)
        {
            ApplyBlendShapeFrame(data, uint32_t(f), full[f] != 0.0f ? w / full[f] : 1.0f, job, output);
            continue;
        }
        int32_t j = 0;
        // Finds the two frames around w and stops at the last pair. With full weights 50 and 100,
        // w = 75 gives t = 0.5, so both frames count half. With w = 120, t is 1.4: the first
        // frame's share of -0.4 is skipped and the second is cut to 1, so the last shape is held.
        while (j < n - 2 && full[f + j + 1] < w)
            ++j;
        const float span = full[f + j + 1] - full[f + j];
        const float t = span != 0.0f ? (w - full[f + j]) / span : 1.0f;
        ApplyBlendShapeFrame(data, uint32_t(f + j), 1.0f - t, job, output);
        ApplyBlendShapeFrame(data, uint32_t(f + j + 1), t, job, output);
    }
}

// Deforms the vertices of one job on the CPU and leaves the job itself to its owner. The pose
// fence comes first, as the bone matrices may still be in the making. Without a destination, a
// source or vertices nothing is written.
void DeformSkinnedMesh(SkinMeshJob& job)
{
    if (!job.fence.IsEmpty())
        CompleteJobFence(job.fence);
    SkinMeshInfo& info = job.info;
    if (info.destinationVertices == nullptr || info.sourceVertices == nullptr || info.vertexCount <= 0)
        return;
    const size_t bytes = size_t(info.sourceStride) * size_t(info.vertexCount);
    if (job.blendShapeCount == 0 && info.boneCount == 0)
    {
        std::memcpy(info.destinationVertices, info.sourceVertices, bytes);
        if (info.boneMatrices != nullptr)
        {
            // A cloth's renderer without skinning: positions by the root's rotation and scale.
            const Matrix4x4f& m = info.boneMatrices[0];
            for (int32_t v = 0; v < info.vertexCount; ++v)
            {
                uint8_t* vertex = info.destinationVertices + size_t(v) * size_t(info.destinationStride);
                Vector3f p;
                std::memcpy(&p, vertex, sizeof(p));
                p = m.MultiplyVector3(p);
                std::memcpy(vertex, &p, sizeof(p));
            }
        }
        return;
    }
    if (job.blendShapeCount > 0)
    {
        // Blend shapes go into scratch memory, so the mesh's own vertices stay unchanged and
        // skinning can read the morphed ones as its source. Without bones the result only has to
        // be copied.
        auto* temporary = static_cast<uint8_t*>(AllocateAlignedWithLabel(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        ApplyBlendShapes(job, temporary);
        if (info.boneCount > 0)
            SkinFrom(job, temporary);
        else
            std::memcpy(info.destinationVertices, temporary, bytes);
        FreeWithLabel(temporary, kMemTempAlloc);
        return;
    }
    SkinFrom(job, info.sourceVertices);
}

// Owns the job it is given and frees it at the end. In the render pass the device has stored the
// mapped buffer address in destinationOverride; in the physics pass that field is null and the
// destination set by PrepareSkinJob stands.
void SkinJobCallback(void* data)
{
    auto* job = static_cast<SkinMeshJob*>(data);
    if (job == nullptr)
        return;
    if (job->info.destinationOverride != nullptr)
        job->info.destinationVertices = static_cast<uint8_t*>(job->info.destinationOverride);
    DeformSkinnedMesh(*job);
    SkinMeshJob::Destroy(job);
}

// ---- the renderer ----

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kSkinnedMeshRendererType, label, mode), m_Bones(label), m_SkeletonIndices(label), m_BlendShapeWeights(label),
      m_PhysicsOutput(label)
{
}

// Objects may be deleted on another thread: the list and the job slots are left on the main thread, in
// ReleaseBeforeDestroy.
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_Mesh, "m_Mesh");
    // The arrays pass through plain vectors, filled beforehand so that writing sends the current
    // values, and copied back only when reading.
    std::vector<PPtr<Transform>> bones(m_Bones.begin(), m_Bones.end());
    transfer.Transfer(bones, "m_Bones");
    std::vector<float> weights(m_BlendShapeWeights.begin(), m_BlendShapeWeights.end());
    transfer.Transfer(weights, "m_BlendShapeWeights");
    if (transfer.IsReading())
    {
        m_Bones.assign(bones.begin(), bones.end());
        m_BlendShapeWeights.assign(weights.begin(), weights.end());
    }
    transfer.Transfer(m_RootBone, "m_RootBone");
}
IMPLEMENT_TRANSFER_PASSES(SkinnedMeshRenderer)
INSTANTIATE_TRANSFER_ROUTINE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::ReleaseBeforeDestroy()
{
    // The order matters: the Animator's callback holds a pointer to this renderer, and a geometry
    // job may still be writing the vertex buffer deleted below. Without a graphics device the
    // handles are only dropped.
    UnbindAnimator();
    WaitForSkinning();
    UnlinkActive();
    if (m_SkinnedVertexBuffer != nullptr && HasGfxDevice())
        GetGfxDevice().DeleteVertexBuffer(m_SkinnedVertexBuffer);
    m_SkinnedVertexBuffer = nullptr;
    if (m_PoseBuffer != nullptr && HasGfxDevice())
        GetGfxDevice().FreeSkinPoseBuffer(m_PoseBuffer);
    m_PoseBuffer = nullptr;
    Super::ReleaseBeforeDestroy();
}

void SkinnedMeshRenderer::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Only a renderer on an active game object joins the list that the skinning passes walk.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        LinkActive();
    else
        UnlinkActive();
    UpdateLocalAABB();
}

void SkinnedMeshRenderer::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    UnlinkActive();
}

void SkinnedMeshRenderer::LinkActive() { SkinnedMeshRendererList::Link(*this); }
void SkinnedMeshRenderer::UnlinkActive() { SkinnedMeshRendererList::Unlink(*this); }

int32_t SkinnedMeshRenderer::GetActiveCount()
{
    // Walks the whole list, so the cost grows with the number of active renderers.
    int32_t count = 0;
    for (SkinnedMeshRenderer* r = SkinnedMeshRendererList::HeadNext(); r != nullptr; r = r->m_ListNext)
        ++count;
    return count;
}

void SkinnedMeshRenderer::UpdateLocalAABB()
{
    // m_BoundsValid: the local bounds are the mesh's. A renderer whose cloth has taken its vertices keeps
    // the bounds of the simulated cloth, stored after each physics pass; without the cloth the mesh's
    // bounds are taken again.
    const bool clothBounds = m_ClothWorldBounds != nullptr && !m_PhysicsOutput.empty();
    if (!m_BoundsValid && !clothBounds)
    {
        Mesh* mesh = GetMesh();
        if (mesh != nullptr)
            m_LocalBounds = mesh->GetBounds();
        m_BoundsValid = true;
    }
    // Copied on every call, because UploadPhysicsSkinnedVertices changes m_LocalBounds without
    // touching the transform info.
    m_TransformInfo.localAABB = m_LocalBounds;
}

void SkinnedMeshRenderer::Render(int32_t subsetIndex, const ChannelAssigns& channels)
{
    // When this renderer was not skinned in the last pass, stream 0 stays the mesh's own and the
    // undeformed mesh is drawn.
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    if (MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
    MeshBuffers buffers;
    mesh->GetVertexBufferStreams(buffers, channels.GetSourceMask(), nullptr, 0);
    if (buffers.indexBuffer == nullptr)
        return;
    // Stream 0 (position, normal, tangent) comes from this frame's skinned vertices, which a geometry
    // job on the job workers writes: the draw waits for that job and the unmapping of its buffer.
    if (m_SkinnedThisFrame && m_SkinnedVertexBuffer != nullptr && buffers.streamCount > 0)
    {
        WaitForSkinning();
        buffers.streams[0].buffer = m_SkinnedVertexBuffer;
    }
    DrawMeshSubMeshStreams(buffers, *mesh, channels, subsetIndex);
}

// Resolves the id on each call and keeps no pointer. A zero id or an object of another type gives
// null, so callers have to check.
Mesh* SkinnedMeshRenderer::GetMesh() const
{
    const int32_t id = m_Mesh.GetInstanceID();
    return id != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(id)) : nullptr;
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    // The skeleton indices follow the old mesh's bone hashes, so the binding is dropped;
    // PrepareSkinJob binds again when the new mesh needs it. Clearing m_BoundsValid below makes
    // UpdateLocalAABB take the new mesh's bounds.
    UnbindAnimator();
    m_Mesh.SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    m_BoundsValid = false;
    MarkBoundsDirty();
}

// A root bone that is unset or does not resolve is replaced by the renderer's own transform. The
// result can still be null, for instance without a game object.
Transform* SkinnedMeshRenderer::GetRootBoneTransform() const
{
    const int32_t id = m_RootBone.GetInstanceID();
    if (auto* root = id != 0 ? dynamic_cast<Transform*>(ResolvePPtr(id)) : nullptr)
        return root;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

void SkinnedMeshRenderer::SetRootBone(Transform* transform) { m_RootBone.SetInstanceID(transform != nullptr ? transform->GetInstanceID() : 0); }

void SkinnedMeshRenderer::SetBones(const dynamic_array<int32_t>& transformInstanceIDs)
{
    // Ids are stored unresolved, and CalculateSkinMatrices looks them up each time. A list that is
    // not empty takes precedence over the Animator's skeleton.
    m_Bones.resize_initialized(transformInstanceIDs.size());
    for (size_t i = 0; i < transformInstanceIDs.size(); ++i)
        m_Bones[i].SetInstanceID(transformInstanceIDs[i]);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float value)
{
    Mesh* mesh = GetMesh();
    // The limit is the mesh's channel count, so without a mesh every index is refused. The list
    // grows to the full count at once: on an empty list and a mesh with 10 channels, setting index
    // 3 makes 10 weights, nine of them zero.
    const uint32_t channelCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapeData().channels.size()) : 0;
    if (index >= channelCount)
    {
        ErrorString(FormatToString("Array index (%d) is out of bounds (size=%d)", int(index), int(m_BlendShapeWeights.size())));
        return;
    }
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(channelCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    return index < m_BlendShapeWeights.size() ? m_BlendShapeWeights[index] : 0.0f;
}

// Waits for both stages that may still work for this renderer: the pose job that writes skin
// matrices and the geometry job that writes the vertex buffer. A geometry fence of 0 means that
// none is pending.
void SkinnedMeshRenderer::WaitForSkinning()
{
    if (!m_SkinMatrixFence.IsEmpty())
        CompleteJobFence(m_SkinMatrixFence);
    if (m_GeometryJobFence != 0 && HasGfxDevice())
        GetGfxDevice().WaitGeometryJobFence(m_GeometryJobFence);
    m_GeometryJobFence = 0;
}

// ---- the Animator binding ----

void SkinnedMeshRenderer::AnimatorEventCallback(void* userData, Object*, int32_t eventCode)
{
    if (eventCode == kObjectEventAnimatorUnbind)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindAnimator();
}

// Finds the nearest Animator at or above this object and turns the mesh's bone name hashes into
// indices of its skeleton. After a failure m_SkeletonIndices is empty, which PrepareSkinJob takes
// as no skinning. The Animator and its callback are set last, so they exist only with a complete
// binding.
void SkinnedMeshRenderer::BindAnimator()
{
    UnbindAnimator();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Bones are matched by position in both arrays, so there has to be one hash for each bind
    // pose.
    if (hashes.size() != mesh->GetBindPoses().size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    IAnimation* animation = GetIAnimation();
    if (gameObject == nullptr || animation == nullptr)
        return;
    Component* animator = nullptr;
    Transform* animatorTransform = nullptr;
    for (Transform* t = QueryTransform(*gameObject); t != nullptr; t = t->GetParent())
    {
        animator = t->GetGameObject().FindComponentOfClass(ClassIDs::Animator);
        if (animator != nullptr)
        {
            animatorTransform = t;
            break;
        }
    }
    if (animator == nullptr)
        return;
    // An earlier pose job was given the index array that is rewritten below.
    if (!m_SkinMatrixFence.IsEmpty())
        CompleteJobFence(m_SkinMatrixFence);

    // Index 0 stands when the renderer sits on the Animator's own object; otherwise the root is
    // looked up by hash.
    uint16_t rootIndex = 0;
    if (&animator->GetGameObject() != gameObject)
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            // The path of the renderer's transform below the Animator's: names joined by "/".
            std::vector<const char*> names;
            // Names are gathered from the renderer upwards, without the Animator's own, and joined
            // in reverse: Body under Meshes under the Animator's object gives "Meshes/Body".
            for (Transform* t = QueryTransform(*gameObject); t != nullptr && t != animatorTransform; t = t->GetParent())
                names.push_back(t->GetGameObject().GetName());
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it)
            {
                if (!path.empty())
                    path += '/';
                path += *it;
            }
            rootHash = Crc32Finish(Crc32Update(Crc32Init(), path.data(), path.size()));
        }
        // A hash of zero counts as no root, and the binding stops here.
        if (rootHash == 0 || !animation->GetBoneIndices(animator, &rootHash, 1, &rootIndex))
            return;
    }
    m_RootSkeletonIndex = rootIndex;
    m_SkeletonIndices.resize_uninitialized(hashes.size());
    if (!hashes.empty() && !animation->GetBoneIndices(animator, hashes.data(), int32_t(hashes.size()), m_SkeletonIndices.data()))
    {
        m_SkeletonIndices.clear();
        return;
    }
    m_Animator = animator;
    AddObjectEventCallback(animator, &SkinnedMeshRenderer::AnimatorEventCallback, this);
}

void SkinnedMeshRenderer::UnbindAnimator()
{
    if (m_Animator == nullptr)
        return;
    // The callback carries this renderer as its user data, so it must be gone before the Animator
    // is forgotten or the renderer destroyed. The pose job then finishes before the index array it
    // was given is emptied.
    RemoveObjectEventCallback(m_Animator, &SkinnedMeshRenderer::AnimatorEventCallback, this);
    if (!m_SkinMatrixFence.IsEmpty())
        CompleteJobFence(m_SkinMatrixFence);
    m_SkeletonIndices.clear();
    m_Animator = nullptr;
}

// ---- preparation ----

bool SkinnedMeshRenderer::UseGPUSkinning() const
{
    // A cloth rules out the GPU because the physics takes its vertices from CPU memory. The pose
    // buffer must exist already; PrepareSkinJob allocates it before it asks.
    const PlayerSettings* settings = GetPlayerSettings();
    return m_Cloth == nullptr && m_PoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().hasGPUSkinning;
}

// Fills out, which needs room for count matrices, with bone matrices brought into the root's
// space. False means that there is nothing to pose with; PrepareSkinJob then destroys its job and
// skips the renderer.
bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int32_t count)
{
    Mesh* mesh = GetMesh();
    const dynamic_array<Matrix4x4f>* bindPoses = mesh != nullptr ? &mesh->GetBindPoses() : nullptr;
    if (m_Bones.empty() && bindPoses != nullptr && !bindPoses->empty())
    {
        if (m_Animator == nullptr || m_SkeletonIndices.size() < size_t(count))
            return false;
        SkinningPoseJob* job =
            CreateSkinningPoseJob(m_Animator, m_SkeletonIndices.data(), count, m_RootSkeletonIndex, &mesh->GetSharedData(), out);
        RunSkinningPoseJob(job);
        return true;
    }
    // With fewer bone references than matrices asked for, the whole call fails rather than leave
    // some of them unset. Surplus bones are ignored.
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    // A single missing bone gets the identity as its world matrix, but when none resolves there is
    // no pose to show and the call fails.
    bool anyResolved = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = m_Bones[size_t(i)].GetInstanceID();
        auto* bone = id != 0 ? dynamic_cast<Transform*>(ResolvePPtr(id)) : nullptr;
        if (bone != nullptr)
        {
            out[i] = bone->GetLocalToWorldMatrix();
            anyResolved = true;
        }
        else
            out[i] = Matrix4x4f::identity;
    }
    if (!anyResolved)
        return false;
    // Without enough bind poses each matrix is just root * bone. In both cases out is input and
    // output at once.
    const bool haveBindPoses = bindPoses != nullptr && bindPoses->size() >= size_t(count);
    if (haveBindPoses)
        MultiplyMatrixArrayWithBase(root, out, bindPoses->data(), out, size_t(count));
    else
        for (int32_t i = 0; i < count; ++i)
            out[i] = root * out[i];
    return true;
}

SkinMeshJob* SkinnedMeshRenderer::PrepareSkinJob(uint32_t flags, JobBatchDispatcher* batch)
{
    // Gathers what the skinning needs into a new job that the caller owns; null means no skinning
    // for this renderer in this pass. The flag is cleared first, so that after an early return
    // Render does not draw an old skinned buffer.
    m_SkinnedThisFrame = false;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || !mesh->HasVertexData())
        return nullptr;
    const int32_t bindPoseCount = int32_t(mesh->GetBindPoses().size());
    int32_t boneCount = bindPoseCount;
    const uint32_t channelCount = uint32_t(mesh->GetBlendShapeData().channels.size());
    int32_t activeBlendShapes = 0;
    const uint32_t weightLimit = std::min(channelCount, uint32_t(m_BlendShapeWeights.size()));
    // Ends as the highest active index plus one, not as the number of active shapes: weights 0,
    // 30, 0, 0 give 2, and the job then copies the first two weights.
    for (uint32_t i = 0; i < weightLimit; ++i)
        if (m_BlendShapeWeights[i] > kBlendShapeEpsilon)
            activeBlendShapes = int32_t(i) + 1;

    bool skinned = bindPoseCount > 0 && mesh->HasSkin();
    bool gpu = false;
    if (skinned)
    {
        // Bone influences index the matrix array directly, so an index beyond the bind poses would
        // read outside it.
        if (!mesh->CheckBoneIndices(bindPoseCount))
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return nullptr;
        }
        // Without bone references the Animator has to supply the pose. Binding is tried here in
        // each pass until it succeeds, and until then the mesh counts as unskinned.
        if (m_Bones.empty() && m_SkeletonIndices.empty())
        {
            BindAnimator();
            if (m_SkeletonIndices.empty())
                skinned = false;
        }
    }
    int32_t copiedBlendShapes = 0;
    if (skinned)
    {
        // The device's pose buffer, made the first time GPU skinning may run.
        if ((flags & kSkinAllowGPU) != 0 && m_PoseBuffer == nullptr && m_Cloth == nullptr && HasGfxDevice() &&
            GetGraphicsCaps().hasGPUSkinning && GetPlayerSettings() != nullptr && GetPlayerSettings()->gpuSkinning)
            m_PoseBuffer = GetGfxDevice().AllocateSkinPoseBuffer();
        copiedBlendShapes = activeBlendShapes;
        // Active blend shapes keep the renderer on the CPU, since the GPU submission passes on
        // poses and influences but no shape weights.
        gpu = activeBlendShapes == 0 && (flags & kSkinAllowGPU) != 0 && UseGPUSkinning();
    }
    else
    {
        // Zero bones makes DeformSkinnedMesh copy the vertices or apply blend shapes alone.
        boneCount = 0;
        copiedBlendShapes = channelCount != 0 ? activeBlendShapes : 0;
    }

    const VertexData& vertexData = mesh->GetVertexData();
    m_PreparedChannels = vertexData.GetCurrentChannels();
    SkinMeshJob* job = SkinMeshJob::Create(boneCount, copiedBlendShapes);
    SkinMeshInfo& info = job->info;
    info.boneCount = boneCount;
    info.vertexCount = int32_t(vertexData.GetVertexCount());
    job->blendShapeCount = copiedBlendShapes;
    job->gpuSkinning = gpu;

    if (skinned)
    {
        // A quality of 0 takes the current quality setting, or 4 without one. Only 1, 2 and 4 are
        // left after this; a value of 3 becomes 4.
        int32_t bonesPerVertex = m_Quality;
        if (bonesPerVertex == 0)
        {
            const QualitySettings* quality = GetQualitySettings();
            bonesPerVertex = quality != nullptr ? quality->GetCurrent().blendWeights : 4;
        }
        if (bonesPerVertex != 1 && bonesPerVertex != 2)
            bonesPerVertex = 4;
        info.bonesPerVertex = bonesPerVertex;
        info.boneInfluences = mesh->GetBoneInfluences(bonesPerVertex);
        Transform* rootTransform = GetRootBoneTransform();
        const Matrix4x4f root = rootTransform != nullptr ? rootTransform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        if (!m_Bones.empty())
        {
            if (!CalculateSkinMatrices(root, job->matrices, boneCount))
            {
                SkinMeshJob::Destroy(job);
                return nullptr;
            }
        }
        else
        {
            // The pose is not ready when this method returns: the scheduled job fills
            // job->matrices later, and they may be read only after job->fence has completed.
            SkinningPoseJob* poseJob = CreateSkinningPoseJob(m_Animator, m_SkeletonIndices.data(), boneCount, m_RootSkeletonIndex,
                                                             &mesh->GetSharedData(), job->matrices);
            if (poseJob == nullptr)
            {
                SkinMeshJob::Destroy(job);
                return nullptr;
            }
            IAnimation* animation = GetIAnimation();
            JobFence* animatorFence = animation != nullptr ? animation->GetAnimatorJobFence(m_Animator) : nullptr;
            // The pose job depends on the Animator's fence and then replaces it, so two renderers
            // on one Animator form a chain: animation, first pose, second pose.
            const JobFence dependency = animatorFence != nullptr ? *animatorFence : JobFence();
            if (batch != nullptr)
                batch->ScheduleJob(m_SkinMatrixFence, &RunSkinningPoseJob, poseJob, dependency);
            else
                ScheduleJobDepends(m_SkinMatrixFence, &RunSkinningPoseJob, poseJob, dependency);
            // Later work on the Animator waits for this renderer's skin matrices.
            if (animatorFence != nullptr)
                *animatorFence = m_SkinMatrixFence;
            // The job carries its own copy of the fence, so DeformSkinnedMesh, SubmitSkin and
            // Destroy can wait without reaching for the renderer's.
            job->fence = m_SkinMatrixFence;
        }
        info.boneMatrices = job->matrices;
    }
    else if (m_Cloth != nullptr)
    {
        // Only the 3x3 part is filled and the translation stays zero, so DeformSkinnedMesh turns
        // and scales the positions without moving them to the root's place.
        Transform* rootTransform = GetRootBoneTransform();
        Matrix4x4f m = Matrix4x4f::identity;
        if (rootTransform != nullptr)
        {
            const Matrix3x3f rs = rootTransform->GetWorldRotationAndScale();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m.Get(r, c) = rs.Get(r, c);
        }
        job->matrices[0] = m;
        info.boneMatrices = job->matrices;
    }

    if (copiedBlendShapes > 0)
    {
        // The weights are copied, so a later SetBlendShapeWeight cannot change them under a
        // running job.
        std::memcpy(job->blendShapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(copiedBlendShapes));
        job->blendShapes = &mesh->GetBlendShapeData();
    }
    const StreamLayout& stream = vertexData.GetStream(0);
    // Only stream 0 is deformed and the output keeps its stride, so Render can swap in the skinned
    // buffer for that stream and take the others from the mesh.
    info.sourceVertices = vertexData.GetDataPtr() + stream.offset;
    info.sourceStride = stream.stride;
    info.destinationStride = stream.stride;
    const size_t bufferSize = size_t(stream.stride) * size_t(info.vertexCount);

    if ((flags & kSkinNoVertexBuffer) == 0 && HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (m_SkinnedVertexBuffer == nullptr)
            m_SkinnedVertexBuffer = device.CreateVertexBuffer();
        // Rewritten every frame; GPU skinning writes it on the device. Usage 2 would be for a device
        // whose CPU skinning does not stream through dynamic buffers, a setting neither of this
        // system's devices has: both stream, so CPU-skinned buffers take usage 1.
        const int usage = gpu ? 3 : 1;
        // Storage is set up again only when the usage or size differs, as after a switch between
        // GPU and CPU skinning or a mesh with another vertex count. A mesh of 1000 vertices at 40
        // bytes needs 40000 bytes.
        if (m_SkinnedVertexBuffer != nullptr &&
            (m_SkinnedVertexBuffer->GetUsage() != usage || m_SkinnedVertexBuffer->GetBufferSize() != bufferSize))
            device.UpdateVertexBuffer(m_SkinnedVertexBuffer, usage, 0, bufferSize, nullptr, 0);
    }
    if (gpu)
    {
        // The device path uses neither a CPU destination nor channel offsets, so it returns before
        // they are filled in.
        job->gpuInfluences = mesh->GetSkinBuffer(info.bonesPerVertex);
        return job;
    }
    const ChannelInfo& normal = vertexData.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kVertexChannelTangent);
    // Normals and tangents count only when they lie in stream 0; in another stream they are not
    // part of the skinned buffer.
    info.hasNormals = normal.dimension != 0 && normal.stream == 0;
    info.normalOffset = normal.offset;
    info.hasTangents = tangent.dimension != 0 && tangent.stream == 0;
    info.tangentOffset = tangent.offset;
    if ((flags & kSkinIntoPhysicsOutput) != 0)
    {
        // The output belongs to the renderer and must not be resized before the job has run; the
        // physics pass completes the job before it returns. In the render pass the destination
        // stays null until the device supplies the mapped buffer.
        m_PhysicsOutput.resize_uninitialized(bufferSize);
        info.destinationVertices = m_PhysicsOutput.data();
    }
    return job;
}

// ---- submission and the per-frame update ----

void SkinnedMeshRenderer::SubmitSkin(SkinMeshJob* job, bool lastGPU, GfxDevice& device, GeometryJobRecord* records, int32_t& recordCount)
{
    // Takes over the job: the GPU path uses and destroys it here, the CPU path hands it to a
    // geometry job whose callback destroys it. The previous geometry job is waited for first, as
    // it writes the same vertex buffer.
    if (m_GeometryJobFence != 0)
    {
        device.WaitGeometryJobFence(m_GeometryJobFence);
        m_GeometryJobFence = 0;
    }
    Mesh* mesh = GetMesh();
    if (job->gpuSkinning && mesh != nullptr)
    {
        // The upload reads the matrices right away, so the pose job must be done by now.
        if (!job->fence.IsEmpty())
            CompleteJobFence(job->fence);
        device.UploadSkinPoses(m_PoseBuffer, job->info.boneMatrices, job->info.boneCount);
        // Stream 0 holds position, normal and tangent; the influences come in their own buffer. The
        // device skins the channels of that stream, not every channel the mesh has.
        const uint32_t streamChannels = mesh->GetVertexData().GetStream(0).channelMask;
        MeshBuffers streams;
        mesh->GetVertexBufferStreams(streams, streamChannels, nullptr, 0);
        device.RunGpuSkinning(streams.streams, int(streams.streamCount), job->gpuInfluences, m_PoseBuffer, m_SkinnedVertexBuffer,
                              job->info.vertexCount, job->info.bonesPerVertex, streamChannels, lastGPU);
        device.AddDrawStats(0, job->info.vertexCount, 1);
        m_SkinnedThisFrame = true;
        SkinMeshJob::Destroy(job);
        return;
    }
    if (mesh == nullptr || m_SkinnedVertexBuffer == nullptr)
    {
        SkinMeshJob::Destroy(job);
        return;
    }
    // This reference keeps the shared mesh data alive while a worker reads it;
    // SkinMeshJob::Destroy drops it.
    job->sharedMesh = mesh->AcquireSharedMeshData();
    m_GeometryJobFence = device.AllocateGeometryJobFence();
    // Records are packed without gaps. A job skinned on the GPU takes none, so the count never
    // exceeds the number of jobs the array was sized for.
    GeometryJobRecord& record = records[recordCount++];
    record = GeometryJobRecord();
    record.fence = m_GeometryJobFence;
    record.data = job;
    record.buffer = m_SkinnedVertexBuffer;
    record.offset = 0;
    record.size = uint32_t(size_t(job->info.destinationStride) * size_t(job->info.vertexCount));
    m_SkinnedThisFrame = true;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool renderPass, dynamic_array<SkinnedMeshRenderer*>* prepared)
{
    // The render pass takes the renderers without a cloth, the physics pass those with one. The
    // two arrays share their indices: jobs[i] belongs to renderers[i].
    const int32_t count = GetActiveCount();
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<SkinMeshJob*> jobs(kMemTempAlloc);
    renderers.reserve(size_t(count));
    jobs.reserve(size_t(count));
    SkinMeshJob* lastGPU = nullptr;
    {
        JobBatchDispatcher batch;
        for (SkinnedMeshRenderer* r = SkinnedMeshRendererList::HeadNext(); r != nullptr; r = r->m_ListNext)
        {
            if ((r->m_Cloth == nullptr) != renderPass || !r->ShouldRender())
                continue;
            SkinMeshJob* job = r->PrepareSkinJob(renderPass ? kSkinAllowGPU : kSkinIntoPhysicsOutput, &batch);
            if (job == nullptr)
                continue;
            renderers.push_back(r);
            jobs.push_back(job);
            if (renderPass && job->gpuSkinning)
                lastGPU = job;
        }
        // Sends off the batched pose jobs before the code below waits on their fences, directly or
        // inside a skin job.
        batch.Kick();
    }
    // Set even when nothing was prepared, so the caller does not go on with an old list.
    if (prepared != nullptr)
        *prepared = renderers;
    if (jobs.empty())
        return;
    if (renderPass)
    {
        if (!HasGfxDevice())
        {
            // No device will run these jobs, so they are freed here; Destroy first waits for a
            // pose job still writing into them.
            for (SkinMeshJob* job : jobs)
                SkinMeshJob::Destroy(job);
            return;
        }
        GfxDevice& device = GetGfxDevice();
        // Sized for one record per job. If a record took 40 bytes, 49 jobs would need 1976 bytes
        // and fit on the stack, while 50 would need 2016 and go to the heap.
        const size_t bytes = sizeof(GeometryJobRecord) * jobs.size() + 16;
        alignas(16) uint8_t stackRecords[kJobRecordStackBytes];
        void* heapRecords = bytes > kJobRecordStackBytes ? AllocateAlignedWithLabel(bytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__) : nullptr;
        auto* records = static_cast<GeometryJobRecord*>(heapRecords != nullptr ? heapRecords : static_cast<void*>(stackRecords));
        int32_t recordCount = 0;
        for (size_t i = 0; i < jobs.size(); ++i)
            renderers[i]->SubmitSkin(jobs[i], jobs[i] == lastGPU, device, records, recordCount);
        // The record array is released right after this call, so the device must be done with it
        // on return. The jobs that the records point to live on until SkinJobCallback frees them.
        if (recordCount > 0)
            device.QueueGeometryJobs(&SkinJobCallback, records, recordCount);
        if (heapRecords != nullptr)
            FreeWithLabel(heapRecords, kMemTempAlloc);
        return;
    }
    // Physics pass: one job per renderer into its physics output, which then goes to the renderer's
    // cloth as its skinned pose. A job frees itself, so its layout is read before it runs.
    dynamic_array<JobFence> fences(kMemTempAlloc);
    dynamic_array<int32_t> normalOffsets(kMemTempAlloc);
    dynamic_array<int32_t> strides(kMemTempAlloc);
    fences.resize_initialized(jobs.size());
    // An offset of -1 marks a mesh without normals in stream 0 and becomes a null pointer in the
    // cloth data.
    normalOffsets.resize_initialized(jobs.size(), -1);
    strides.resize_initialized(jobs.size(), 0);
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        if (jobs[i]->info.hasNormals)
            normalOffsets[i] = jobs[i]->info.normalOffset;
        strides[i] = jobs[i]->info.destinationStride;
        ScheduleJob(fences[i], &SkinJobCallback, jobs[i]);
    }
    IPhysics* physics = GetIPhysics();
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        // The cloth reads the output only once its job is complete, so this pass ends with all its
        // skinning done.
        CompleteJobFence(fences[i]);
        SkinnedMeshRenderer& r = *renderers[i];
        r.m_SkinnedThisFrame = true;
        if (physics == nullptr || r.m_Cloth == nullptr || r.m_PhysicsOutput.empty() || strides[i] <= 0)
            continue;
        uint8_t* output = r.m_PhysicsOutput.data();
        ClothSkinData skin{};
        skin.vertices = reinterpret_cast<float*>(output);
        // The normals are interleaved with the positions: an offset of 12 starts them at the
        // fourth float, and both advance by the same stride.
        skin.normals = normalOffsets[i] >= 0 ? reinterpret_cast<float*>(output + normalOffsets[i]) : nullptr;
        skin.stride = size_t(strides[i]);
        physics->UpdateClothFromSkin(r.m_Cloth, skin, false);
    }
}

// Copies the CPU vertices of the physics pass into the buffers that Render draws, for a list such
// as the one UpdateAllSkinnedMeshes returns through prepared. Renderers without physics output are
// skipped.
void SkinnedMeshRenderer::UploadPhysicsSkinnedVertices(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    for (SkinnedMeshRenderer* r : renderers)
    {
        if (r->m_PhysicsOutput.empty())
            continue;
        if (device != nullptr && r->m_SkinnedVertexBuffer != nullptr)
        {
            // When the buffer cannot be mapped it keeps its old contents, but the bounds below are
            // still updated.
            if (void* mapped = device->BeginVertexBufferWrite(r->m_SkinnedVertexBuffer, 0, r->m_PhysicsOutput.size()))
            {
                std::memcpy(mapped, r->m_PhysicsOutput.data(), r->m_PhysicsOutput.size());
                device->EndVertexBufferWrite(r->m_SkinnedVertexBuffer, r->m_PhysicsOutput.size());
            }
        }
        // The simulated cloth, not the mesh, says where the vertices are now: its world bounds in the
        // root bone's space.
        if (r->m_ClothWorldBounds != nullptr)
        {
            // Without a root transform the world box itself is stored.
            AABB local = *r->m_ClothWorldBounds;
            if (const Transform* root = r->GetRootBoneTransform())
                TransformAABB(*r->m_ClothWorldBounds, root->GetWorldToLocalMatrix(), local);
            r->m_LocalBounds = local;
        }
        // While the cloth is there, UpdateLocalAABB keeps the box stored above; once the cloth is
        // gone, this flag makes it return to the mesh's bounds.
        r->m_BoundsValid = false;
        r->MarkBoundsDirty();
    }
}

// Runs the render pass only; renderers with a cloth are left to the physics pass.
void UpdateSkinnedMeshesForRendering() { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr); }
