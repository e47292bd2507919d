#include "Scripts/Engine/GUITexture.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIElementBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_element_bindings;

// Colours and rectangles cross as their native twins, which share their layout.
struct GUITextureWrapperSlots
{
    detail::WrapperSlot<GUITextureGetValue> getColor{"QuarnEngine.GUITexture::INTERNAL_get_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUITextureSetValue> setColor{"QuarnEngine.GUITexture::INTERNAL_set_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUITextureSetObject> setTexture{"QuarnEngine.GUITexture::set_texture(QuarnEngine.Texture)"};
    detail::WrapperSlot<GUITextureGetValue> getPixelInset{"QuarnEngine.GUITexture::INTERNAL_get_pixelInset(QuarnEngine.Rect&)"};
    detail::WrapperSlot<GUITextureSetValue> setPixelInset{"QuarnEngine.GUITexture::INTERNAL_set_pixelInset(QuarnEngine.Rect&)"};
};
GUITextureWrapperSlots g_GUITextureSlots;
} // namespace

void GUITexture::INTERNAL_get_color(Color& value) { g_GUITextureSlots.getColor()(this, &value); }
void GUITexture::INTERNAL_set_color(Color& value) { g_GUITextureSlots.setColor()(this, &value); }

Color GUITexture::get_color()
{
    Color value;
    INTERNAL_get_color(value);
    return value;
}

void GUITexture::set_color(Color value) { INTERNAL_set_color(value); }

void GUITexture::set_texture(const scripting::Ref<Texture>& value) { g_GUITextureSlots.setTexture()(this, value.Get()); }

void GUITexture::INTERNAL_get_pixelInset(Rect& value) { g_GUITextureSlots.getPixelInset()(this, &value); }
void GUITexture::INTERNAL_set_pixelInset(Rect& value) { g_GUITextureSlots.setPixelInset()(this, &value); }

Rect GUITexture::get_pixelInset()
{
    Rect value;
    INTERNAL_get_pixelInset(value);
    return value;
}

void GUITexture::set_pixelInset(Rect value) { INTERNAL_set_pixelInset(value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUITexture, "QuarnEngine.dll", "QuarnEngine", "GUITexture")
{
    using QuarnEngine::GUITexture;
    c.Base<QuarnEngine::GUIElement>();
    c.Method<&GUITexture::INTERNAL_get_color>("INTERNAL_get_color", scripting::kMethodPrivate);
    c.Method<&GUITexture::INTERNAL_set_color>("INTERNAL_set_color", scripting::kMethodPrivate);
    c.Property<&GUITexture::get_color, &GUITexture::set_color>("color");
    c.Method<&GUITexture::set_texture>("set_texture", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&GUITexture::INTERNAL_get_pixelInset>("INTERNAL_get_pixelInset", scripting::kMethodPrivate);
    c.Method<&GUITexture::INTERNAL_set_pixelInset>("INTERNAL_set_pixelInset", scripting::kMethodPrivate);
    c.Property<&GUITexture::get_pixelInset, &GUITexture::set_pixelInset>("pixelInset");
}
