/*
 * Implements the script-side mesh object as a thin layer over native mesh bindings. Nearly every
 * method fetches its entry from one shared table of slots and calls it with the wrapper itself as
 * the first argument, so the geometry is read and changed on the native side. Arrays coming back
 * are cast to their element type, and bounds are converted between the script and native box
 * types. New creates the wrapper and then its native counterpart, in that order. The registration
 * block makes the class known to the script runtime as derived from Object.
 */
#include "Scripts/Engine/Mesh.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/MeshBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace mesh_bindings;

// One slot per native entry, each tying a function type to the signature text that identifies it.
// Many slots share a type, for example MeshGetArray for vertices, uv, colors and triangles, so the
// compiler cannot notice a text paired with the wrong member.
struct MeshWrapperSlots
{
    detail::WrapperSlot<MeshCreate> create{"QuarnEngine.Mesh::Internal_Create(QuarnEngine.Mesh)"};
    detail::WrapperSlot<MeshClear> clear{"QuarnEngine.Mesh::Clear(System.Boolean)"};
    detail::WrapperSlot<MeshGetBool> getCanAccess{"QuarnEngine.Mesh::get_canAccess()"};
    detail::WrapperSlot<MeshGetArray> getVertices{"QuarnEngine.Mesh::get_vertices()"};
    detail::WrapperSlot<MeshSetArray> setVertices{"QuarnEngine.Mesh::set_vertices(QuarnEngine.Vector3[])"};
    detail::WrapperSlot<MeshGetArray> getUV{"QuarnEngine.Mesh::get_uv()"};
    detail::WrapperSlot<MeshSetArray> setUV{"QuarnEngine.Mesh::set_uv(QuarnEngine.Vector2[])"};
    detail::WrapperSlot<MeshGetBounds> getBounds{"QuarnEngine.Mesh::INTERNAL_get_bounds(QuarnEngine.Bounds&)"};
    detail::WrapperSlot<MeshSetBounds> setBounds{"QuarnEngine.Mesh::INTERNAL_set_bounds(QuarnEngine.Bounds&)"};
    detail::WrapperSlot<MeshGetArray> getColors{"QuarnEngine.Mesh::get_colors()"};
    detail::WrapperSlot<MeshSetArray> setColors{"QuarnEngine.Mesh::set_colors(QuarnEngine.Color[])"};
    detail::WrapperSlot<MeshSetArray> setColors32{"QuarnEngine.Mesh::set_colors32(QuarnEngine.Color32[])"};
    detail::WrapperSlot<MeshAction> recalculateBounds{"QuarnEngine.Mesh::RecalculateBounds()"};
    detail::WrapperSlot<MeshAction> recalculateNormals{"QuarnEngine.Mesh::RecalculateNormals()"};
    detail::WrapperSlot<MeshGetArray> getTriangles{"QuarnEngine.Mesh::get_triangles()"};
    detail::WrapperSlot<MeshSetArray> setTriangles{"QuarnEngine.Mesh::set_triangles(System.Int32[])"};
    detail::WrapperSlot<MeshSetTriangles> setSubmeshTriangles{"QuarnEngine.Mesh::SetTriangles(System.Int32[],System.Int32)"};
    detail::WrapperSlot<MeshGetInt> getVertexCount{"QuarnEngine.Mesh::get_vertexCount()"};
    detail::WrapperSlot<MeshGetInt> getSubMeshCount{"QuarnEngine.Mesh::get_subMeshCount()"};
    detail::WrapperSlot<MeshSetInt> setSubMeshCount{"QuarnEngine.Mesh::set_subMeshCount(System.Int32)"};
    detail::WrapperSlot<MeshAction> markDynamic{"QuarnEngine.Mesh::MarkDynamic()"};
};
// Shared by all meshes: the slots hold nothing about a particular mesh, which is why each call
// passes one. In g_MeshSlots.clear()(this, ...) the first parentheses fetch the function and the
// second call it.
MeshWrapperSlots g_MeshSlots;

// The native side answers arrays of the element class it was asked for; anything else is a fault there.
template<class T>
scripting::Ref<scripting::Array<T>> MeshTypedArray(const ArrayRef& array)
{
    // T must agree with the element type the slot's entry delivers: Vector3 for vertices, Vector2
    // for uv, Color for colors, int32_t for triangles.
    return detail::CastReference<scripting::Array<T>>(array);
}
} // namespace

scripting::Ref<Mesh> Mesh::New()
{
    // The wrapper has to exist first because Internal_Create hands its pointer to the native side;
    // it is returned only after that call.
    scripting::Ref<Mesh> made = scripting::MakeRef<Mesh>();
    Internal_Create(made);
    return made;
}

void Mesh::Internal_Create(const scripting::Ref<Mesh>& self) { g_MeshSlots.create()(self.Get()); }
void Mesh::Clear(bool keepVertexLayout) { g_MeshSlots.clear()(this, keepVertexLayout); }
bool Mesh::get_canAccess() { return g_MeshSlots.getCanAccess()(this); }

scripting::Ref<Mesh::Vector3Array> Mesh::get_vertices() { return MeshTypedArray<Vector3>(g_MeshSlots.getVertices()(this)); }
// The setters pass the array's raw pointer, and the caller's reference keeps the array alive
// during the call. Neither length nor content is checked here.
void Mesh::set_vertices(const scripting::Ref<Vector3Array>& value) { g_MeshSlots.setVertices()(this, value.Get()); }
scripting::Ref<Mesh::Vector2Array> Mesh::get_uv() { return MeshTypedArray<Vector2>(g_MeshSlots.getUV()(this)); }
void Mesh::set_uv(const scripting::Ref<Vector2Array>& value) { g_MeshSlots.setUV()(this, value.Get()); }

// The native side fills a local AABB, which is then converted, so value is purely an output and
// its previous content does not matter.
void Mesh::INTERNAL_get_bounds(Bounds& value)
{
    AABB box;
    g_MeshSlots.getBounds()(this, &box);
    value = detail::AsNative<Bounds>(box);
}

// value is only read, although it is a non-const reference like the getter's; the native side
// receives a pointer to a converted local, valid for this call alone.
void Mesh::INTERNAL_set_bounds(Bounds& value)
{
    const AABB box = detail::AsNative<AABB>(value);
    g_MeshSlots.setBounds()(this, &box);
}

Bounds Mesh::get_bounds()
{
    Bounds value;
    INTERNAL_get_bounds(value);
    return value;
}

// Taken by value, which gives INTERNAL_set_bounds the modifiable lvalue its parameter demands,
// even when the caller passes a temporary.
void Mesh::set_bounds(Bounds value) { INTERNAL_set_bounds(value); }

scripting::Ref<Mesh::ColorArray> Mesh::get_colors() { return MeshTypedArray<Color>(g_MeshSlots.getColors()(this)); }
void Mesh::set_colors(const scripting::Ref<ColorArray>& value) { g_MeshSlots.setColors()(this, value.Get()); }
void Mesh::set_colors32(const scripting::Ref<Color32Array>& value) { g_MeshSlots.setColors32()(this, value.Get()); }
void Mesh::RecalculateBounds() { g_MeshSlots.recalculateBounds()(this); }
void Mesh::RecalculateNormals() { g_MeshSlots.recalculateNormals()(this); }
scripting::Ref<Mesh::IndexArray> Mesh::get_triangles() { return MeshTypedArray<int32_t>(g_MeshSlots.getTriangles()(this)); }
void Mesh::set_triangles(const scripting::Ref<IndexArray>& value) { g_MeshSlots.setTriangles()(this, value.Get()); }

// Unlike set_triangles, this names the submesh the indices are meant for; submesh is forwarded
// without a range check.
void Mesh::SetTriangles(const scripting::Ref<IndexArray>& triangles, int32_t submesh)
{
    g_MeshSlots.setSubmeshTriangles()(this, triangles.Get(), submesh);
}

int32_t Mesh::get_vertexCount() { return g_MeshSlots.getVertexCount()(this); }
int32_t Mesh::get_subMeshCount() { return g_MeshSlots.getSubMeshCount()(this); }
void Mesh::set_subMeshCount(int32_t value) { g_MeshSlots.setSubMeshCount()(this, value); }
void Mesh::MarkDynamic() { g_MeshSlots.markDynamic()(this); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Mesh, "QuarnEngine.dll", "QuarnEngine", "Mesh")
{
    using QuarnEngine::Mesh;
    // Declares the base class, so the script runtime knows a Mesh is also an Object.
    c.Base<QuarnEngine::Object>();
    c.Method<&Mesh::New>("New");
    // Private for scripts, as are canAccess and the two INTERNAL_ bounds methods; scripts are
    // meant to go through New and the bounds property.
    c.Method<&Mesh::Internal_Create>("Internal_Create", scripting::kMethodPrivate);
    // Clear has two overloads, so each registration needs a cast to pick one.
    c.Method<static_cast<void (Mesh::*)(bool)>(&Mesh::Clear)>("Clear");
    c.Method<static_cast<void (Mesh::*)()>(&Mesh::Clear)>("Clear");
    c.Property<&Mesh::get_canAccess>("canAccess", scripting::kMethodPrivate);
    c.Property<&Mesh::get_vertices, &Mesh::set_vertices>("vertices");
    c.Property<&Mesh::get_uv, &Mesh::set_uv>("uv");
    c.Method<&Mesh::INTERNAL_get_bounds>("INTERNAL_get_bounds", scripting::kMethodPrivate);
    c.Method<&Mesh::INTERNAL_set_bounds>("INTERNAL_set_bounds", scripting::kMethodPrivate);
    c.Property<&Mesh::get_bounds, &Mesh::set_bounds>("bounds");
    c.Property<&Mesh::get_colors, &Mesh::set_colors>("colors");
    // Colors32 has a setter but no getter slot, so it is registered as a method under its accessor
    // name, with the special-name flag added, rather than through Property.
    c.Method<&Mesh::set_colors32>("set_colors32", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Mesh::RecalculateBounds>("RecalculateBounds").Method<&Mesh::RecalculateNormals>("RecalculateNormals");
    c.Property<&Mesh::get_triangles, &Mesh::set_triangles>("triangles");
    c.Method<&Mesh::SetTriangles>("SetTriangles");
    c.Property<&Mesh::get_vertexCount>("vertexCount");
    c.Property<&Mesh::get_subMeshCount, &Mesh::set_subMeshCount>("subMeshCount");
    c.Method<&Mesh::MarkDynamic>("MarkDynamic");
}
