#include "Scripts/Engine/StaticBatchingUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/MeshBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/StaticBatchBuilder.h"

namespace QuarnEngine
{
namespace
{
struct StaticBatchingWrapperSlots
{
    detail::WrapperSlot<mesh_bindings::CombineVerticesFn> combineVertices{
        "QuarnEngine.StaticBatchingUtility::InternalCombineVertices(QuarnEngine.MeshSubsetCombineUtility/MeshInstance[],System.String)"};
    detail::WrapperSlot<mesh_bindings::CombineIndicesFn> combineIndices{
        "QuarnEngine.StaticBatchingUtility::InternalCombineIndices(QuarnEngine.MeshSubsetCombineUtility/SubMeshInstance[],QuarnEngine.Mesh)"};
};
StaticBatchingWrapperSlots g_StaticBatchingSlots;
} // namespace

void StaticBatchingUtility::CombineStatic(const scripting::Ref<GameObjectArray>& gameObjects, const scripting::Ref<GameObject>& staticBatchRoot)
{
    StaticBatchBuilder::BuildBatches(gameObjects, staticBatchRoot);
}

scripting::Ref<Mesh> StaticBatchingUtility::InternalCombineVertices(const scripting::Ref<MeshInstanceArray>& meshes, const std::string& meshName)
{
    scripting::Ref<scripting::ScriptObject> combined(g_StaticBatchingSlots.combineVertices()(meshes.Get(), meshName.c_str()));
    return detail::CastReference<Mesh>(combined);
}

void StaticBatchingUtility::InternalCombineIndices(const scripting::Ref<SubMeshInstanceArray>& subMeshes, const scripting::Ref<Mesh>& combinedMesh)
{
    g_StaticBatchingSlots.combineIndices()(subMeshes.Get(), combinedMesh.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::StaticBatchingUtility, "QuarnEngine.dll", "QuarnEngine", "StaticBatchingUtility")
{
    using QuarnEngine::StaticBatchingUtility;
    c.Method<&StaticBatchingUtility::CombineStatic>("CombineStatic");
    c.Method<&StaticBatchingUtility::InternalCombineVertices>("InternalCombineVertices");
    c.Method<&StaticBatchingUtility::InternalCombineIndices>("InternalCombineIndices");
}
