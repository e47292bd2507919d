#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/MeshSubsetCombineUtility.h"

namespace QuarnEngine
{
class Material;
class Transform;

using MeshInstanceList = scripting::List<MeshSubsetCombineUtility::MeshInstance>;
using SubMeshInstanceList = scripting::List<MeshSubsetCombineUtility::SubMeshInstance>;
using GameObjectList = scripting::List<scripting::Ref<GameObject>>;

// Splits the renderers of a set of game objects into static batches and points each mesh filter and
// renderer of a built batch at its combined mesh. Main thread; nothing else may change the objects'
// meshes, renderers or materials while it runs.
class StaticBatchBuilder : public scripting::ScriptObject
{
public:
    // A batch takes meshes while its vertices stay at or below this; 64001 starts the next batch.
    static constexpr int32_t kMaxVerticesInBatch = 64000;

    // Sorts gameObjects in place (StaticBatchOrder, not stable), then batches, in that order, every object
    // whose mesh filter has a readable mesh and whose enabled renderer is not batched yet and has no
    // material that disables batching. A null array or element, or a destroyed game object, raises
    // System.NullReferenceException. A renderer with more materials than its mesh has sub-meshes is
    // warned about and keeps only as many materials, for good.
    static void BuildBatches(const scripting::Ref<GameObjectArray>& gameObjects, const scripting::Ref<GameObject>& staticBatchRoot);
    // Builds the combined mesh of one batch and hands it to the batch's objects; a batch of fewer than
    // two meshes is left alone. Batches after the first (batchIndex 1 on) are numbered from 2 in the
    // mesh's name.
    static void EmitBatch(const scripting::Ref<MeshInstanceList>& meshes, const scripting::Ref<SubMeshInstanceList>& subMeshes,
                          const scripting::Ref<GameObjectList>& subMeshObjects, const scripting::Ref<Transform>& rootTransform,
                          int32_t batchIndex);
    // Set when the material's shader asks not to be batched.
    static bool DisablesBatching(const scripting::Ref<Material>& material);
};
} // namespace QuarnEngine
