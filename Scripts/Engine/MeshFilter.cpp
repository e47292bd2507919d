/*
 * Forwards the mesh and shared-mesh accessors of a mesh filter to native functions and registers
 * both pairs as script properties. An accessor asks its slot in one file-wide table for the
 * function, then calls it with the filter itself as first argument. No mesh is cached here, so a
 * read goes to the native side again.
 */
#include "Scripts/Engine/MeshFilter.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/MeshBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Mesh.h"

namespace QuarnEngine
{
namespace
{
struct MeshFilterWrapperSlots
{
    detail::WrapperSlot<mesh_bindings::GetMeshFn> getMesh{"QuarnEngine.MeshFilter::get_mesh()"};
    detail::WrapperSlot<mesh_bindings::SetMeshFn> setMesh{"QuarnEngine.MeshFilter::set_mesh(QuarnEngine.Mesh)"};
    detail::WrapperSlot<mesh_bindings::GetMeshFn> getSharedMesh{"QuarnEngine.MeshFilter::get_sharedMesh()"};
    detail::WrapperSlot<mesh_bindings::SetMeshFn> setSharedMesh{"QuarnEngine.MeshFilter::set_sharedMesh(QuarnEngine.Mesh)"};
};
MeshFilterWrapperSlots g_MeshFilterSlots;
} // namespace

// The native getter's result is not typed as a Mesh reference, so CastReference turns it into one.
scripting::Ref<Mesh> MeshFilter::get_mesh() { return detail::CastReference<Mesh>(g_MeshFilterSlots.getMesh()(this)); }
// The setter passes a raw pointer; the caller's reference stays the owner during the call.
void MeshFilter::set_mesh(const scripting::Ref<Mesh>& value) { g_MeshFilterSlots.setMesh()(this, value.Get()); }
scripting::Ref<Mesh> MeshFilter::get_sharedMesh() { return detail::CastReference<Mesh>(g_MeshFilterSlots.getSharedMesh()(this)); }
void MeshFilter::set_sharedMesh(const scripting::Ref<Mesh>& value) { g_MeshFilterSlots.setSharedMesh()(this, value.Get()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::MeshFilter, "QuarnEngine.dll", "QuarnEngine", "MeshFilter")
{
    using QuarnEngine::MeshFilter;
    c.Base<QuarnEngine::Component>();
    c.Property<&MeshFilter::get_mesh, &MeshFilter::set_mesh>("mesh");
    c.Property<&MeshFilter::get_sharedMesh, &MeshFilter::set_sharedMesh>("sharedMesh");
}
