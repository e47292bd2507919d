#include "Scripts/Engine/GUIText.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TextBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"

namespace QuarnEngine
{
namespace
{
struct GUITextWrapperSlots
{
    detail::WrapperSlot<text_bindings::GetString> getText{"QuarnEngine.GUIText::get_text()"};
    detail::WrapperSlot<text_bindings::SetString> setText{"QuarnEngine.GUIText::set_text(System.String)"};
    detail::WrapperSlot<text_bindings::GetObject> getMaterial{"QuarnEngine.GUIText::get_material()"};
    detail::WrapperSlot<text_bindings::SetInt> setAlignment{"QuarnEngine.GUIText::set_alignment(QuarnEngine.TextAlignment)"};
    detail::WrapperSlot<text_bindings::SetInt> setAnchor{"QuarnEngine.GUIText::set_anchor(QuarnEngine.TextAnchor)"};
    detail::WrapperSlot<text_bindings::SetColor> setColor{"QuarnEngine.GUIText::INTERNAL_set_color(QuarnEngine.Color&)"};
};
GUITextWrapperSlots g_GUITextSlots;
} // namespace

std::string GUIText::get_text() { return g_GUITextSlots.getText()(this); }
void GUIText::set_text(const std::string& value) { g_GUITextSlots.setText()(this, value.c_str()); }
scripting::Ref<Material> GUIText::get_material()
{
    return detail::CastReference<Material>(scripting::Ref<scripting::ScriptObject>(g_GUITextSlots.getMaterial()(this)));
}
void GUIText::set_alignment(TextAlignment value) { g_GUITextSlots.setAlignment()(this, static_cast<int32_t>(value)); }
void GUIText::set_anchor(TextAnchor value) { g_GUITextSlots.setAnchor()(this, static_cast<int32_t>(value)); }
void GUIText::INTERNAL_set_color(Color& value)
{
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(value);
    g_GUITextSlots.setColor()(this, &native);
}
void GUIText::set_color(Color value) { INTERNAL_set_color(value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIText, "QuarnEngine.dll", "QuarnEngine", "GUIText")
{
    using QuarnEngine::GUIText;
    constexpr auto kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::GUIElement>();
    c.Property<&GUIText::get_text, &GUIText::set_text>("text");
    c.Property<&GUIText::get_material>("material");
    c.Method<&GUIText::set_alignment>("set_alignment", kSpecial);
    c.Method<&GUIText::set_anchor>("set_anchor", kSpecial);
    c.Method<&GUIText::INTERNAL_set_color>("INTERNAL_set_color", scripting::kMethodPrivate);
    c.Method<&GUIText::set_color>("set_color", kSpecial);
}
