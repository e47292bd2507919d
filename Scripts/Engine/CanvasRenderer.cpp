#include "Scripts/Engine/CanvasRenderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Runtime/Bindings/CanvasBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
struct CanvasRendererWrapperSlots
{
    detail::WrapperSlot<canvas_bindings::SetColorFn> setColor{
        "QuarnEngine.CanvasRenderer::INTERNAL_CALL_SetColor(QuarnEngine.CanvasRenderer,QuarnEngine.Color&)"};
    detail::WrapperSlot<canvas_bindings::GetColorFn> getColor{"QuarnEngine.CanvasRenderer::GetColor()"};
    detail::WrapperSlot<canvas_bindings::SetInt> setIsMask{"QuarnEngine.CanvasRenderer::set_isMask(System.Boolean)"};
    detail::WrapperSlot<canvas_bindings::SetMaterialFn> setMaterial{
        "QuarnEngine.CanvasRenderer::SetMaterial(QuarnEngine.Material,QuarnEngine.Texture)"};
    detail::WrapperSlot<canvas_bindings::SetVerticesListFn> setVerticesInternal{"QuarnEngine.CanvasRenderer::SetVerticesInternal(System.Object)"};
    detail::WrapperSlot<canvas_bindings::SetVerticesArrayFn> setVerticesInternalArray{
        "QuarnEngine.CanvasRenderer::SetVerticesInternalArray(QuarnEngine.UIVertex[],System.Int32)"};
    detail::WrapperSlot<canvas_bindings::Action> clear{"QuarnEngine.CanvasRenderer::Clear()"};
    detail::WrapperSlot<canvas_bindings::GetInt> getAbsoluteDepth{"QuarnEngine.CanvasRenderer::get_absoluteDepth()"};
};
CanvasRendererWrapperSlots g_CanvasRendererSlots;

// A warning: the canvas API, which owns this check, logs it at warning level, where the description of
// the canvas bindings calls it an error; the canvas API holds.
void CanvasRendererWarnOverLimit(CanvasRenderer* renderer)
{
    const scripting::Value limit(static_cast<uint16_t>(CanvasRenderer::kMaxVertices));
    const std::string text = scripting::FormatComposite("A canvas renderer takes at most {0} vertices; the geometry was not set.", &limit, 1);
    Debug::Internal_Log(1, text, scripting::Ref<Object>(renderer));
}
} // namespace

void CanvasRenderer::SetColor(Color color)
{
    const ColorRGBAf local = detail::AsNative<ColorRGBAf>(color);
    g_CanvasRendererSlots.setColor()(this, &local);
}
Color CanvasRenderer::GetColor() { return detail::AsNative<Color>(g_CanvasRendererSlots.getColor()(this)); }
void CanvasRenderer::set_isMask(bool value) { g_CanvasRendererSlots.setIsMask()(this, value ? 1 : 0); }
void CanvasRenderer::SetMaterial(const scripting::Ref<Material>& material, const scripting::Ref<Texture>& texture)
{
    g_CanvasRendererSlots.setMaterial()(this, material.Get(), texture.Get());
}

void CanvasRenderer::SetVertices(const scripting::Ref<VertexList>& vertices)
{
    if (vertices->Count() > kMaxVertices)
    {
        // Over the limit the caller's list is emptied and passed on, so the renderer draws nothing.
        CanvasRendererWarnOverLimit(this);
        vertices->Clear();
    }
    g_CanvasRendererSlots.setVerticesInternal()(this, vertices.Get());
}

void CanvasRenderer::SetVertices(const scripting::Ref<VertexArray>& vertices, int32_t count)
{
    if (count > kMaxVertices)
    {
        CanvasRendererWarnOverLimit(this);
        count = 0;
    }
    g_CanvasRendererSlots.setVerticesInternalArray()(this, vertices.Get(), count);
}

void CanvasRenderer::Clear() { g_CanvasRendererSlots.clear()(this); }
int32_t CanvasRenderer::get_absoluteDepth() { return g_CanvasRendererSlots.getAbsoluteDepth()(this); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::CanvasRenderer, "QuarnEngine.dll", "QuarnEngine", "CanvasRenderer")
{
    using QuarnEngine::CanvasRenderer;
    c.Base<QuarnEngine::Component>();
    c.Method<&CanvasRenderer::SetColor>("SetColor");
    c.Method<&CanvasRenderer::GetColor>("GetColor");
    c.Method<&CanvasRenderer::set_isMask>("set_isMask", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&CanvasRenderer::SetMaterial>("SetMaterial");
    c.Method<static_cast<void (CanvasRenderer::*)(const scripting::Ref<CanvasRenderer::VertexList>&)>(&CanvasRenderer::SetVertices)>(
        "SetVertices");
    c.Method<static_cast<void (CanvasRenderer::*)(const scripting::Ref<CanvasRenderer::VertexArray>&, int32_t)>(
        &CanvasRenderer::SetVertices)>("SetVertices");
    c.Method<&CanvasRenderer::Clear>("Clear");
    c.Property<&CanvasRenderer::get_absoluteDepth>("absoluteDepth");
}
