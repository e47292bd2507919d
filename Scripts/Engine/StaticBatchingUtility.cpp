/*
 * Bridges static batching between scripts and the native mesh combine. CombineStatic hands the
 * whole job to StaticBatchBuilder, while the two Internal methods each pass an array of records to
 * a native function through a wrapper slot. Those arrays cross without conversion, so the layout
 * checks below tie the script records to the native ones. The registrations at the end expose the
 * methods and both record types to the script runtime.
 */
#include "Scripts/Engine/StaticBatchingUtility.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/MeshBindings.h"
#include "Runtime/Mesh/StaticBatching.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/StaticBatchBuilder.h"

namespace QuarnEngine
{
// The native combine reads the arrays in place as its own records.
using CombineMeshRecord = MeshSubsetCombineUtility::MeshInstance;
using CombineSubMeshRecord = MeshSubsetCombineUtility::SubMeshInstance;
// Equal size keeps the array stride the same on both sides, and equal offsets keep each checked
// field where the native code reads it. If a field is added to or moved in one record, the other
// has to change with it, or the build stops here.
static_assert(sizeof(CombineMeshRecord) == sizeof(CombineVertexRecord));
static_assert(offsetof(CombineMeshRecord, meshId) == offsetof(CombineVertexRecord, meshInstanceID));
static_assert(offsetof(CombineMeshRecord, extraStreamsMeshId) == offsetof(CombineVertexRecord, additionalStreamsInstanceID));
static_assert(offsetof(CombineMeshRecord, transform) == offsetof(CombineVertexRecord, transform));
static_assert(offsetof(CombineMeshRecord, lightmapScaleOffset) == offsetof(CombineVertexRecord, lightmapScaleOffset));
static_assert(offsetof(CombineMeshRecord, realtimeLightmapScaleOffset) == offsetof(CombineVertexRecord, realtimeLightmapScaleOffset));
// The same contract for the index records. A mismatch here would make the native side read a wrong
// vertex offset or sub-mesh number from the second element on, or even from the first.
static_assert(sizeof(CombineSubMeshRecord) == sizeof(CombineIndexRecord));
static_assert(offsetof(CombineSubMeshRecord, meshId) == offsetof(CombineIndexRecord, meshInstanceID));
static_assert(offsetof(CombineSubMeshRecord, vertexOffset) == offsetof(CombineIndexRecord, vertexOffset));
static_assert(offsetof(CombineSubMeshRecord, subMeshIndex) == offsetof(CombineIndexRecord, subMeshIndex));
static_assert(offsetof(CombineSubMeshRecord, transform) == offsetof(CombineIndexRecord, transform));

namespace
{
// One slot per native function, each identified by the full script signature, parameter types
// included. Calling a slot yields the function, hence the double call in the methods below.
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
    // The native function returns an untyped script object, so the result is held in a Ref first
    // and then cast to Mesh. The name goes over as a C string that is valid only for the duration
    // of the call.
    scripting::Ref<scripting::ScriptObject> combined(g_StaticBatchingSlots.combineVertices()(meshes.Get(), meshName.c_str()));
    return detail::CastReference<Mesh>(combined);
}

void StaticBatchingUtility::InternalCombineIndices(const scripting::Ref<SubMeshInstanceArray>& subMeshes, const scripting::Ref<Mesh>& combinedMesh)
{
    // The records' vertex offsets count into the vertices already stored in combinedMesh, so
    // InternalCombineVertices has to run first to create that mesh.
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

// The combine records register here, beside the natives that take arrays of them: nothing else names
// them, so they join a program together with these.
SCRIPT_REGISTER_CLASS(QuarnEngine::MeshSubsetCombineUtility, "QuarnEngine.dll", "QuarnEngine", "MeshSubsetCombineUtility") {}

SCRIPT_REGISTER_CLASS(QuarnEngine::MeshSubsetCombineUtility::MeshInstance, "QuarnEngine.dll", "QuarnEngine", "MeshInstance")
{
    using Record = QuarnEngine::MeshSubsetCombineUtility::MeshInstance;
    // The class is registered under its short name; this call places it inside
    // MeshSubsetCombineUtility, matching the MeshSubsetCombineUtility/MeshInstance form in the
    // slot signature.
    c.NestedIn<QuarnEngine::MeshSubsetCombineUtility>();
    c.Field("meshId", &Record::meshId).Field("rendererId", &Record::rendererId).Field("extraStreamsMeshId", &Record::extraStreamsMeshId);
    c.Field("transform", &Record::transform).Field("lightmapScaleOffset", &Record::lightmapScaleOffset);
    c.Field("realtimeLightmapScaleOffset", &Record::realtimeLightmapScaleOffset);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::MeshSubsetCombineUtility::SubMeshInstance, "QuarnEngine.dll", "QuarnEngine", "SubMeshInstance")
{
    using Record = QuarnEngine::MeshSubsetCombineUtility::SubMeshInstance;
    c.NestedIn<QuarnEngine::MeshSubsetCombineUtility>();
    // Fields are bound by name to member pointers, so renaming a member in C++ leaves the name
    // scripts see unchanged as long as the string stays.
    c.Field("meshId", &Record::meshId).Field("vertexOffset", &Record::vertexOffset).Field("gameObjectId", &Record::gameObjectId);
    c.Field("subMeshIndex", &Record::subMeshIndex).Field("transform", &Record::transform);
}
