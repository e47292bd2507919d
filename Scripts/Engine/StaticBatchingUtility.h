#pragma once
#include <string>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/MeshSubsetCombineUtility.h"

namespace QuarnEngine
{
class Mesh;

// Merges the meshes of game objects that never move, so that objects sharing a material draw from one
// vertex and index buffer.
class StaticBatchingUtility : public scripting::ScriptObject
{
public:
    // Combines the renderers of the game objects under staticBatchRoot, which may be null (the batches
    // then live in world space). The caller's array is sorted in place (StaticBatchBuilder::BuildBatches).
    static void CombineStatic(const scripting::Ref<GameObjectArray>& gameObjects, const scripting::Ref<GameObject>& staticBatchRoot);

    // Native: a new mesh of that name holding the vertices of every record in order, each mesh's
    // vertices transformed by its record.
    static scripting::Ref<Mesh> InternalCombineVertices(const scripting::Ref<MeshInstanceArray>& meshes, const std::string& meshName);
    // Native: gives combinedMesh one sub-mesh per record, in order, with the source sub-mesh's
    // indices moved past the record's vertex offset.
    static void InternalCombineIndices(const scripting::Ref<SubMeshInstanceArray>& subMeshes, const scripting::Ref<Mesh>& combinedMesh);
};
} // namespace QuarnEngine
