#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A mesh: vertex channels, sub-meshes of triangle indices and a local bounding box. The C++
// constructor makes the bare script object the native side binds when it hands out a mesh it made;
// script code writes `Mesh::New()` where it would construct one, which also creates a new empty
// native mesh. Data of a mesh that is not readable from scripts is neither read nor written: the
// members log an error naming the mesh and answer empty arrays.
class Mesh : public Object
{
public:
    using Vector3Array = scripting::Array<Vector3>;
    using Vector2Array = scripting::Array<Vector2>;
    using ColorArray = scripting::Array<Color>;
    using Color32Array = scripting::Array<Color32>;
    using IndexArray = scripting::Array<int32_t>;

    static scripting::Ref<Mesh> New();
    // Creates a new empty native mesh bound to a script object that has none yet.
    static void Internal_Create(const scripting::Ref<Mesh>& self);

    // Removes all vertex data and indices; keepVertexLayout keeps the channels the mesh had.
    void Clear(bool keepVertexLayout);
    void Clear() { Clear(true); }
    bool get_canAccess();

    // Getters answer new arrays copied from the mesh; empty when the mesh lacks the channel.
    scripting::Ref<Vector3Array> get_vertices();
    void set_vertices(const scripting::Ref<Vector3Array>& value);
    // The first texture-coordinate channel.
    scripting::Ref<Vector2Array> get_uv();
    void set_uv(const scripting::Ref<Vector2Array>& value);
    void INTERNAL_get_bounds(Bounds& value);
    void INTERNAL_set_bounds(Bounds& value);
    Bounds get_bounds();
    void set_bounds(Bounds value);
    scripting::Ref<ColorArray> get_colors();
    void set_colors(const scripting::Ref<ColorArray>& value);
    void set_colors32(const scripting::Ref<Color32Array>& value);
    void RecalculateBounds();
    void RecalculateNormals();
    // All sub-meshes' indices; the setter makes the mesh one sub-mesh holding the indices.
    scripting::Ref<IndexArray> get_triangles();
    void set_triangles(const scripting::Ref<IndexArray>& value);
    void SetTriangles(const scripting::Ref<IndexArray>& triangles, int32_t submesh);
    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    // A negative count logs "subMeshCount can't be set to negative value" and changes nothing.
    void set_subMeshCount(int32_t value);
    // Marks the mesh as often changed, so that its buffers are kept for updates.
    void MarkDynamic();
};

using MeshArray = scripting::Array<scripting::Ref<Mesh>>;
} // namespace QuarnEngine
