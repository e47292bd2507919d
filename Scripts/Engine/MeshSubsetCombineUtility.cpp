/*
 * Proves at compile time that the script-side batch records have the layout of the native
 * combine's records, then registers them with the script runtime as types nested in a utility
 * class. Nothing here runs a combine: the file holds only checks and registration. A field added,
 * moved or resized on one side has to be matched on the other, or the build stops.
 */
#include "Scripts/Engine/MeshSubsetCombineUtility.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Mesh/StaticBatching.h"

namespace QuarnEngine
{
// The native combine reads the arrays in place as its own records.
using CombineMeshRecord = MeshSubsetCombineUtility::MeshInstance;
using CombineSubMeshRecord = MeshSubsetCombineUtility::SubMeshInstance;
// Equal sizes keep the stride of an array equal on both sides; a difference would shift the
// records after the first.
static_assert(sizeof(CombineMeshRecord) == sizeof(CombineVertexRecord));
static_assert(offsetof(CombineMeshRecord, meshId) == offsetof(CombineVertexRecord, meshInstanceID));
static_assert(offsetof(CombineMeshRecord, extraStreamsMeshId) == offsetof(CombineVertexRecord, additionalStreamsInstanceID));
// Three int32 fields come first, so with no gaps the transform starts at byte 12 in both records.
static_assert(offsetof(CombineMeshRecord, transform) == offsetof(CombineVertexRecord, transform));
static_assert(offsetof(CombineMeshRecord, lightmapScaleOffset) == offsetof(CombineVertexRecord, lightmapScaleOffset));
static_assert(offsetof(CombineMeshRecord, realtimeLightmapScaleOffset) == offsetof(CombineVertexRecord, realtimeLightmapScaleOffset));
static_assert(sizeof(CombineSubMeshRecord) == sizeof(CombineIndexRecord));
static_assert(offsetof(CombineSubMeshRecord, meshId) == offsetof(CombineIndexRecord, meshInstanceID));
static_assert(offsetof(CombineSubMeshRecord, vertexOffset) == offsetof(CombineIndexRecord, vertexOffset));
static_assert(offsetof(CombineSubMeshRecord, subMeshIndex) == offsetof(CombineIndexRecord, subMeshIndex));
// Here four int32 fields precede the transform, which puts it at byte 16.
static_assert(offsetof(CombineSubMeshRecord, transform) == offsetof(CombineIndexRecord, transform));
} // namespace QuarnEngine

using QuarnEngine::MeshSubsetCombineUtility;

// The body is empty because the class has no members of its own to register, only the nested
// records below.
SCRIPT_REGISTER_CLASS(MeshSubsetCombineUtility, "QuarnEngine.dll", "QuarnEngine", "MeshSubsetCombineUtility") {}

SCRIPT_REGISTER_CLASS(MeshSubsetCombineUtility::MeshInstance, "QuarnEngine.dll", "QuarnEngine", "MeshInstance")
{
    using Record = MeshSubsetCombineUtility::MeshInstance;
    c.NestedIn<MeshSubsetCombineUtility>();
    c.Field("meshId", &Record::meshId).Field("rendererId", &Record::rendererId).Field("extraStreamsMeshId", &Record::extraStreamsMeshId);
    c.Field("transform", &Record::transform).Field("lightmapScaleOffset", &Record::lightmapScaleOffset);
    c.Field("realtimeLightmapScaleOffset", &Record::realtimeLightmapScaleOffset);
}

SCRIPT_REGISTER_CLASS(MeshSubsetCombineUtility::SubMeshInstance, "QuarnEngine.dll", "QuarnEngine", "SubMeshInstance")
{
    using Record = MeshSubsetCombineUtility::SubMeshInstance;
    c.NestedIn<MeshSubsetCombineUtility>();
    c.Field("meshId", &Record::meshId).Field("vertexOffset", &Record::vertexOffset).Field("gameObjectId", &Record::gameObjectId);
    c.Field("subMeshIndex", &Record::subMeshIndex).Field("transform", &Record::transform);
}
