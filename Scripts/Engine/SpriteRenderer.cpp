/*
 * Reads and writes a sprite renderer's sprite and colour through native functions. One file-wide
 * table holds a slot per native function, and the private script methods fetch their function from
 * it and call it with this renderer. The public property accessors only forward to those methods,
 * so nothing here caches a value. The registration at the end exposes both layers to the script
 * runtime.
 */
#include "Scripts/Engine/SpriteRenderer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SpriteBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Sprite.h"

namespace QuarnEngine
{
namespace
{
struct SpriteRendererWrapperSlots
{
    // Each slot pairs the C++ type of a native function with the full script signature it is known
    // by, so the text and the type have to change together.
    detail::WrapperSlot<sprite_bindings::SpriteGetObject> getSprite{"QuarnEngine.SpriteRenderer::GetSprite_INTERNAL()"};
    detail::WrapperSlot<sprite_bindings::SpriteRendererSetSprite> setSprite{
        "QuarnEngine.SpriteRenderer::SetSprite_INTERNAL(QuarnEngine.Sprite)"};
    detail::WrapperSlot<sprite_bindings::SpriteRendererGetColor> getColor{"QuarnEngine.SpriteRenderer::INTERNAL_get_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<sprite_bindings::SpriteRendererSetColor> setColor{"QuarnEngine.SpriteRenderer::INTERNAL_set_color(QuarnEngine.Color&)"};
};
SpriteRendererWrapperSlots g_SpriteRendererSlots;
} // namespace

scripting::Ref<Sprite> SpriteRenderer::GetSprite_INTERNAL()
{
    // The native call yields an untyped script object, so the reference is wrapped first and then
    // cast to Sprite.
    return detail::CastReference<Sprite>(scripting::Ref<scripting::ScriptObject>(g_SpriteRendererSlots.getSprite()(this)));
}

void SpriteRenderer::SetSprite_INTERNAL(const scripting::Ref<Sprite>& sprite) { g_SpriteRendererSlots.setSprite()(this, sprite.Get()); }
scripting::Ref<Sprite> SpriteRenderer::get_sprite() { return GetSprite_INTERNAL(); }
void SpriteRenderer::set_sprite(const scripting::Ref<Sprite>& sprite) { SetSprite_INTERNAL(sprite); }

void SpriteRenderer::INTERNAL_get_color(Color& value)
{
    // The native side works on its own colour type; a local one is filled and converted, and value
    // is written only after the call.
    ColorRGBAf color{};
    g_SpriteRendererSlots.getColor()(this, &color);
    value = detail::AsNative<Color>(color);
}

void SpriteRenderer::INTERNAL_set_color(Color& value)
{
    // The native function gets the address of a converted copy, so the caller's value is not
    // changed.
    const ColorRGBAf color = detail::AsNative<ColorRGBAf>(value);
    g_SpriteRendererSlots.setColor()(this, &color);
}

Color SpriteRenderer::get_color()
{
    Color value;
    INTERNAL_get_color(value);
    return value;
}

// The by-value parameter is a named variable here, which lets it bind to the non-const reference
// the internal method takes.
void SpriteRenderer::set_color(Color value) { INTERNAL_set_color(value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SpriteRenderer, "QuarnEngine.dll", "QuarnEngine", "SpriteRenderer")
{
    using QuarnEngine::SpriteRenderer;
    // The renderer registers its class from its own file; naming one of its members keeps that file in
    // every program that has this one.
    [[maybe_unused]] volatile auto keepRendererClass = &QuarnEngine::Renderer::get_isVisible;
    c.Base<QuarnEngine::Renderer>();
    c.Method<&SpriteRenderer::GetSprite_INTERNAL>("GetSprite_INTERNAL", scripting::kMethodPrivate);
    c.Method<&SpriteRenderer::SetSprite_INTERNAL>("SetSprite_INTERNAL", scripting::kMethodPrivate);
    c.Property<&SpriteRenderer::get_sprite, &SpriteRenderer::set_sprite>("sprite");
    c.Method<&SpriteRenderer::INTERNAL_get_color>("INTERNAL_get_color", scripting::kMethodPrivate);
    c.Method<&SpriteRenderer::INTERNAL_set_color>("INTERNAL_set_color", scripting::kMethodPrivate);
    c.Property<&SpriteRenderer::get_color, &SpriteRenderer::set_color>("color");
}
