/*
 * Ties a renderer to one mesh and draws that mesh submesh by submesh. SetMesh and PostLoad both
 * end in UpdateCachedMesh, which resolves the stored reference, enters the renderer as a user of
 * the mesh and marks transform and bounds dirty. From then on the mesh's messages arrive through
 * the handlers set up in InitializeClass, and UpdateLocalAABB works out the box again when the
 * base class finds the bounds dirty. Drawing uses the cached pointer without resolving it again,
 * so OnMeshDeleted has to clear it.
 */
#include "Runtime/Renderers/MeshRenderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Player/LoadingServices.h"
#include "Runtime/Renderers/RenderNodeBatching.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(MeshRenderer, kConcreteClass, .initialize = &MeshRenderer::InitializeClass,
                             .cleanup = &MeshRenderer::CleanupClass);

namespace
{
// The renderer-type code of mesh renderers; draws batch only with the same code.
constexpr uint8_t kMeshRendererType = 1;

void MeshRendererChangedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<MeshRenderer*>(receiver)->OnMeshChanged(); }

void MeshRendererDeletedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<MeshRenderer*>(receiver)->OnMeshDeleted(); }

// The unused-asset walk's marking: the materials and the probe anchor, then the additional streams.
bool MeshRendererTraceForUnusedAssets(Object& object, GenerateIDFunctor& functor)
{
    // The walk passes a plain Object; for any other type the answer is false and nothing is
    // marked.
    auto* renderer = dynamic_cast<MeshRenderer*>(&object);
    if (renderer == nullptr)
        return false;
    MarkRendererMaterials(*renderer, functor);
    functor.GenerateInstanceID(renderer->GetAdditionalVertexStreamsRef(), 0);
    return true;
}
}

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kMeshRendererType, label, mode), m_MeshUserNode(this), m_CachedMesh(nullptr), m_BatchingDisabled(false)
{
}

MeshRenderer::~MeshRenderer() { m_MeshUserNode.Clear(); }

void MeshRenderer::InitializeClass()
{
    // A bounds change and a full modification share one handler, because both only make the
    // derived boxes stale. Deletion needs its own, since the cached pointer must go as well.
    RegisterClassMessageHandler(ClassIDs::MeshRenderer, EngineMessages::OnDidModifyMeshBounds, &MeshRendererChangedHandler, 0);
    RegisterClassMessageHandler(ClassIDs::MeshRenderer, EngineMessages::OnDidModifyMeshDelete, &MeshRendererDeletedHandler,
                                ClassIDs::Mesh);
    RegisterClassMessageHandler(ClassIDs::MeshRenderer, EngineMessages::OnDidModifyMesh, &MeshRendererChangedHandler, 0);
    SetUnusedAssetTraceFunction(ClassIDs::MeshRenderer, &MeshRendererTraceForUnusedAssets);
}

void MeshRenderer::CleanupClass()
{
    RemoveUnusedAssetTraceFunction(ClassIDs::MeshRenderer, &MeshRendererTraceForUnusedAssets);
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the additional streams are added to the base data. m_Mesh is not transferred, so after
    // loading it has to be set through SetMesh.
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}
IMPLEMENT_TRANSFER_PASSES(MeshRenderer)
INSTANTIATE_TRANSFER_ROUTINE(MeshRenderer)

void MeshRenderer::ReleaseBeforeDestroy()
{
    // The node leaves the mesh's user list before the base class releases its part, so no mesh
    // message reaches a renderer that is being taken down.
    m_MeshUserNode.Clear();
    Super::ReleaseBeforeDestroy();
}

void MeshRenderer::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    UpdateCachedMesh();
}

void MeshRenderer::SetMesh(int32_t meshInstanceID)
{
    m_Mesh.SetInstanceID(meshInstanceID);
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    // Instance ID 0 means no mesh and is not resolved. An ID that resolves to an object of another
    // type gives null through the cast, the same as no mesh.
    Mesh* mesh = m_Mesh.GetInstanceID() != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(m_Mesh.GetInstanceID())) : nullptr;
    // Setting the same mesh again ends here, which keeps the subset indices and so the static
    // batching.
    if (mesh == m_CachedMesh)
        return;
    // A statically batched renderer loses its batching when its mesh changes.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    MarkTransformDirty();
    MarkBoundsDirty();
    // Being a user is what brings the change and delete messages here. Without a mesh the node is
    // cleared, so the former mesh no longer reports to this renderer.
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUserNode);
    else
        m_MeshUserNode.Clear();
}

void MeshRenderer::OnMeshChanged()
{
    MarkTransformDirty();
    MarkBoundsDirty();
}

void MeshRenderer::OnMeshDeleted()
{
    // Only the cached pointer is dropped; m_Mesh keeps its instance ID, and a later
    // UpdateCachedMesh resolves it afresh.
    m_CachedMesh = nullptr;
    // The scene must stop culling against the bounds of a mesh that is gone.
    MarkTransformDirty();
    MarkBoundsDirty();
}

void MeshRenderer::UpdateLocalAABB()
{
    // The reference writes straight into the cached transform info, from which UpdateTransformInfo
    // then derives the world box. Each path out of this method sets it.
    AABB& local = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        local = AABBZero;
        return;
    }
    const dynamic_array<uint32_t>& subsets = GetSubsetIndices();
    if (subsets.empty())
    {
        // No subset indices means no static batching: the renderer draws the whole mesh and takes
        // its bounds as they are.
        local = m_CachedMesh->GetBounds();
        return;
    }
    // Subset indices past the mesh's submeshes name nothing and add nothing.
    const uint32_t submeshCount = m_CachedMesh->GetSubMeshCount();
    if (GetMaterialCount() == 1)
    {
        // With one material the submesh's own box is copied, with no need to go through minimum
        // and maximum.
        const int32_t submesh = GetSubsetIndex(0);
        local = submesh >= 0 && static_cast<uint32_t>(submesh) < submeshCount ? m_CachedMesh->GetSubMesh(static_cast<uint32_t>(submesh)).localAABB
                                                                              : AABBZero;
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from an inverted infinite box lets the first submesh replace both corners without a
    // special case.
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    bool any = false;
    for (int32_t i = 0; i < GetMaterialCount(); ++i)
    {
        const int32_t submesh = GetSubsetIndex(i);
        if (submesh < 0 || static_cast<uint32_t>(submesh) >= submeshCount)
            continue;
        const AABB& box = m_CachedMesh->GetSubMesh(static_cast<uint32_t>(submesh)).localAABB;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Boxes hold centre and half size, so they are merged as corners. On one axis, centre
            // 0 with extent 1 and centre 4 with extent 2 give a minimum of -1 and a maximum of 6,
            // which become centre 2.5 and extent 3.5 below.
            minimum[axis] = std::min(minimum[axis], box.center[axis] - box.extent[axis]);
            maximum[axis] = std::max(maximum[axis], box.center[axis] + box.extent[axis]);
        }
        any = true;
    }
    // If no index named a submesh, the corners are still infinite and must not reach the centre
    // and extent.
    if (!any)
    {
        local = AABBZero;
        return;
    }
    local.center = (maximum + minimum) * 0.5f;
    local.extent = (maximum - minimum) * 0.5f;
}

void MeshRenderer::Render(int32_t subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    // The block is applied before the draw call, so that its values are in place when the submesh
    // is drawn.
    if (MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
    DrawMeshSubMesh(channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreams());
}

void MeshRenderer::RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels)
{
    DrawRenderNodesBatched(batch.draws, batch.count, channels, batch.useDynamicBatching);
}

int32_t MeshRenderer::GetStaticBatchIndex() const
{
    // Renderers that share a combined mesh return the same number, its instance ID, and
    // DrawRenderNodesBatched groups neighbours by it. 0 keeps a renderer out of static runs.
    return m_CachedMesh != nullptr && !GetSubsetIndices().empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshSortKey() const { return m_CachedMesh != nullptr ? m_CachedMesh->GetPoolID() : 0; }

Mesh* MeshRenderer::GetAdditionalVertexStreams() const
{
    const int32_t id = m_AdditionalVertexStreams.GetInstanceID();
    return id != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(id)) : nullptr;
}

void MeshRenderer::SetAdditionalVertexStreams(Mesh* mesh) { m_AdditionalVertexStreams.SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0); }
