#include "Scripts/Engine/Renderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/RendererBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct RendererWrapperSlots
{
    detail::WrapperSlot<renderer_bindings::RendererGetFlag> getEnabled{"QuarnEngine.Renderer::get_enabled()"};
    detail::WrapperSlot<renderer_bindings::RendererSetFlag> setEnabled{"QuarnEngine.Renderer::set_enabled(System.Boolean)"};
    detail::WrapperSlot<renderer_bindings::RendererGetFlag> getIsVisible{"QuarnEngine.Renderer::get_isVisible()"};
};
RendererWrapperSlots g_RendererSlots;
} // namespace

bool Renderer::get_enabled() { return g_RendererSlots.getEnabled()(this) != 0; }
void Renderer::set_enabled(bool enabled) { g_RendererSlots.setEnabled()(this, enabled ? 1 : 0); }
bool Renderer::get_isVisible() { return g_RendererSlots.getIsVisible()(this) != 0; }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Renderer, "QuarnEngine.dll", "QuarnEngine", "Renderer")
{
    using QuarnEngine::Renderer;
    c.Base<QuarnEngine::Component>();
    c.Property<&Renderer::get_enabled, &Renderer::set_enabled>("enabled");
    c.Property<&Renderer::get_isVisible>("isVisible");
}
