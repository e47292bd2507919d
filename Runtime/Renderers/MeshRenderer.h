#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Renderers/Renderer.h"

class Mesh;

// Draws its mesh with the renderer's materials, one material per submesh. It caches the resolved
// mesh and is a user of it, so the mesh's change and delete messages reach it; its local bounds come
// from the mesh, or, when statically batched, from its submeshes of the combined mesh. Main thread.
class MeshRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
    DECLARE_TRANSFER_PASSES(override)
    explicit MeshRenderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MeshRenderer() override;

    // The mesh message handlers and the unused-asset walk's marking.
    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void UpdateLocalAABB() override;

    // Draws one submesh: the mesh renderer's RenderSubMesh, under the name the base renderer
    // interface declares for it.
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return !m_BatchingDisabled; }
    // Draws the nodes, which share the current pass, through DrawRenderNodesBatched.
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels) override;
    int32_t GetStaticBatchIndex() const override;
    // The cached mesh's pool ID (0 without a mesh): the mesh renderer's GetMeshPoolID, under the
    // sort-key name the base renderer interface declares for it.
    uint32_t GetMeshSortKey() const override;

    // The mesh reference the filter set (not serialized).
    void SetMesh(int32_t meshInstanceID);
    int32_t GetMeshRef() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreams() const;
    int32_t GetAdditionalVertexStreamsRef() const { return m_AdditionalVertexStreams.GetInstanceID(); }
    void SetAdditionalVertexStreams(Mesh* mesh);
    bool IsBatchingDisabled() const { return m_BatchingDisabled; }

    // Message handlers.
    void OnMeshChanged();
    void OnMeshDeleted();

private:
    void UpdateCachedMesh();

    ReferrerNode m_MeshUserNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    bool m_BatchingDisabled;
};
