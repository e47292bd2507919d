#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct AABB;

// Signatures of the native implementations behind QuarnEngine.Mesh, QuarnEngine.MeshFilter,
// QuarnEngine.MeshRenderer and QuarnEngine.StaticBatchingUtility. Arrays cross as script objects (null
// allowed); results that are arrays are new arrays. Members that touch a mesh's vertex, colour, uv or
// index data first test the mesh's readable flag and log an error naming the mesh when it is clear.
namespace mesh_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

using MeshCreate = void (*)(Wrapper self);
using MeshClear = void (*)(Wrapper self, bool keepVertexLayout);
using MeshGetBool = bool (*)(Wrapper self);
using MeshGetArray = ArrayRef (*)(Wrapper self);
using MeshSetArray = void (*)(Wrapper self, Wrapper array);
using MeshGetBounds = void (*)(Wrapper self, AABB* out);
using MeshSetBounds = void (*)(Wrapper self, const AABB* value);
using MeshAction = void (*)(Wrapper self);
using MeshSetTriangles = void (*)(Wrapper self, Wrapper triangles, int32_t submesh);
using MeshGetInt = int32_t (*)(Wrapper self);
using MeshSetInt = void (*)(Wrapper self, int32_t value);

using GetMeshFn = Wrapper (*)(Wrapper self);
using SetMeshFn = void (*)(Wrapper self, Wrapper mesh);

// QuarnEngine.StaticBatchingUtility: arrays of the fixed combine records (see StaticBatching.h).
using CombineVerticesFn = Wrapper (*)(Wrapper instances, const char* name);
using CombineIndicesFn = void (*)(Wrapper instances, Wrapper combinedMesh);
} // namespace mesh_bindings
