/*
 * Reads and writes a mesh renderer's additional vertex streams through two native functions, and
 * exposes the pair to scripts as one property. The mesh is not kept on the script object, so both
 * directions go through the slot table.
 */
#include "Scripts/Engine/MeshRenderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/MeshBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Mesh.h"

namespace QuarnEngine
{
namespace
{
struct MeshRendererWrapperSlots
{
    detail::WrapperSlot<mesh_bindings::GetMeshFn> getAdditionalVertexStreams{"QuarnEngine.MeshRenderer::get_additionalVertexStreams()"};
    detail::WrapperSlot<mesh_bindings::SetMeshFn> setAdditionalVertexStreams{
        "QuarnEngine.MeshRenderer::set_additionalVertexStreams(QuarnEngine.Mesh)"};
};
MeshRendererWrapperSlots g_MeshRendererSlots;
} // namespace

scripting::Ref<Mesh> MeshRenderer::get_additionalVertexStreams()
{
    // The first pair of parentheses fetches the function from the slot, the second calls it on
    // this renderer.
    return detail::CastReference<Mesh>(g_MeshRendererSlots.getAdditionalVertexStreams()(this));
}

void MeshRenderer::set_additionalVertexStreams(const scripting::Ref<Mesh>& value)
{
    g_MeshRendererSlots.setAdditionalVertexStreams()(this, value.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::MeshRenderer, "QuarnEngine.dll", "QuarnEngine", "MeshRenderer")
{
    using QuarnEngine::MeshRenderer;
    // Renderer is named as the base, matching the C++ inheritance.
    c.Base<QuarnEngine::Renderer>();
    c.Property<&MeshRenderer::get_additionalVertexStreams, &MeshRenderer::set_additionalVertexStreams>("additionalVertexStreams");
}
