#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
class PelPanel;

#define PEL_BATCH_MESH_FIELDS(FIELD) FIELD(private, scripting::Ref<QuarnEngine::Mesh>, mesh, )

// A batch object's mesh holder: a root object (hidden, on the panel's layer, following the panel) with
// a mesh filter and a mesh renderer, whose mesh the batcher rewrites every frame.
class PelBatchMesh final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelBatchMesh, PEL_BATCH_MESH_FIELDS);
    PelBatchMesh();
    ~PelBatchMesh() override;

    void Awake();
    void OnDestroy();
    const scripting::Ref<QuarnEngine::Mesh>& get_mesh() const { return mesh; }
    // One material in a one-element array.
    void SetMaterial(const scripting::Ref<QuarnEngine::Material>& material);
    // Leaves the renderer alone when the materials are the same objects already.
    void SetMaterials(const scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Material>>>& materials);
    void Discard();
    static scripting::Ref<PelBatchMesh> Create();
};

#define PEL_MESH_BATCHER_FIELDS(FIELD) FIELD(private, scripting::Ref<PelPanel>, panel, )

// Draws its panel: after every script's update it collects the panel's visible sprites, sorts them,
// cuts them into batches of neighbours that share a material and rebuilds the meshes of its batch
// objects from them (one mesh with a sub-mesh per batch, or one mesh per batch). Nothing is tracked
// between frames but the reused buffers and batch objects.
class PelMeshBatcher final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelMeshBatcher, PEL_MESH_BATCHER_FIELDS);
    PelMeshBatcher();
    ~PelMeshBatcher() override;

    void OnEnable();
    void OnDisable();
    void Update();
    void LateUpdate();
    void OnDestroy();

    void Rebuild();
    bool IsVisible(const scripting::Ref<PelSprite>& sprite);
    // Touching the view's border counts as in view; without a camera every sprite is in view.
    static bool IsInView(const QuarnEngine::Vector3 (&corners)[4], const scripting::Ref<QuarnEngine::Camera>& camera);
    static bool IsPointInView(const scripting::Ref<QuarnEngine::Camera>& camera, const QuarnEngine::Vector3& worldPoint);
    // Whether a joins the batch that ends with b: the same material (and, per batch, the same depth).
    bool CanBatch(const scripting::Ref<PelSprite>& a, const scripting::Ref<PelSprite>& b);
    scripting::Ref<PelBatchMesh> TakeBatchMesh();
    void ReleaseSurplusBatchMeshes();

    const std::vector<scripting::Ref<PelBatchMesh>>& BatchMeshes() const { return m_BatchMeshes; }
    int32_t IndexBufferCount() const { return m_IndexBufferPool.Count(); }
    void TraceBatchMeshes(const scripting::RefVisitor& visitor) const;

private:
    using SpriteList = std::vector<scripting::Ref<PelSprite>>;
    void BuildSubMeshes(const std::vector<SpriteList>& batches);
    void BuildMeshPerBatch(const std::vector<SpriteList>& batches);
    PelBuffer<int32_t>* TakeIndexBuffer();
    void AssignMesh(QuarnEngine::Mesh& mesh);

    PelBuffer<QuarnEngine::Vector3> m_Vertices;
    PelBuffer<QuarnEngine::Color32> m_Colors;
    PelBuffer<QuarnEngine::Vector2> m_Uvs;
    std::vector<PelBuffer<int32_t>*> m_IndexBuffers;
    std::vector<std::unique_ptr<PelBuffer<int32_t>>> m_IndexBufferStorage;
    PelReusePool<PelBuffer<int32_t>*> m_IndexBufferPool;
    std::vector<scripting::Ref<PelBatchMesh>> m_BatchMeshes;
    int32_t m_UsedBatchMeshes = 0;
    QuarnEngine::Vector3 m_Corners[4];
};
} // namespace PelLevelManager
