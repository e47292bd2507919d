/*
 * Gives script textures their size and sampling settings by calling native texture bindings
 * through one table of slots. Reading the size goes from the virtual getter to a static Internal_
 * method and from there to the slot, while the sampling setters call their slots directly. The
 * size setters reach no native code: they throw, and a derived class may override them.
 */
#include "Scripts/Engine/Texture.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/TextureBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct TextureWrapperSlots
{
    // The string names the script method, and a static one lists its texture as a parameter where
    // the instance setters below list only the value. Width and height share one function type, so
    // the compiler would not notice their strings being swapped.
    detail::WrapperSlot<texture_bindings::TextureGetInt> getWidth{"QuarnEngine.Texture::Internal_GetWidth(QuarnEngine.Texture)"};
    detail::WrapperSlot<texture_bindings::TextureGetInt> getHeight{"QuarnEngine.Texture::Internal_GetHeight(QuarnEngine.Texture)"};
    detail::WrapperSlot<texture_bindings::TextureSetInt> setFilterMode{"QuarnEngine.Texture::set_filterMode(QuarnEngine.FilterMode)"};
    detail::WrapperSlot<texture_bindings::TextureSetInt> setWrapMode{"QuarnEngine.Texture::set_wrapMode(QuarnEngine.TextureWrapMode)"};
};
TextureWrapperSlots g_TextureSlots;
} // namespace

int32_t Texture::Internal_GetWidth(const scripting::Ref<Texture>& texture) { return g_TextureSlots.getWidth()(texture.Get()); }
int32_t Texture::Internal_GetHeight(const scripting::Ref<Texture>& texture) { return g_TextureSlots.getHeight()(texture.Get()); }

// The static method takes a Ref, so the raw this is wrapped first.
int32_t Texture::get_width() { return Internal_GetWidth(scripting::Ref<Texture>(this)); }
int32_t Texture::get_height() { return Internal_GetHeight(scripting::Ref<Texture>(this)); }

// The argument is unnamed because it is never looked at: even setting the current width throws.
void Texture::set_width(int32_t)
{
    throw System::Exception("The width of this kind of texture cannot be changed.");
}

void Texture::set_height(int32_t)
{
    throw System::Exception("The height of this kind of texture cannot be changed.");
}

// The enum crosses as its plain number, so Trilinear arrives as 2.
void Texture::set_filterMode(FilterMode value) { g_TextureSlots.setFilterMode()(this, static_cast<int32_t>(value)); }
void Texture::set_wrapMode(TextureWrapMode value) { g_TextureSlots.setWrapMode()(this, static_cast<int32_t>(value)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::FilterMode, "QuarnEngine.dll", "QuarnEngine", "FilterMode")
{
    using QuarnEngine::FilterMode;
    c.Item("Point", FilterMode::Point).Item("Bilinear", FilterMode::Bilinear).Item("Trilinear", FilterMode::Trilinear);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::TextureWrapMode, "QuarnEngine.dll", "QuarnEngine", "TextureWrapMode")
{
    using QuarnEngine::TextureWrapMode;
    c.Item("Repeat", TextureWrapMode::Repeat).Item("Clamp", TextureWrapMode::Clamp);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Texture, "QuarnEngine.dll", "QuarnEngine", "Texture")
{
    using QuarnEngine::Texture;
    c.Base<QuarnEngine::Object>();
    c.Method<&Texture::Internal_GetWidth>("Internal_GetWidth", scripting::kMethodPrivate);
    c.Method<&Texture::Internal_GetHeight>("Internal_GetHeight", scripting::kMethodPrivate);
    c.Property<&Texture::get_width, &Texture::set_width>("width");
    c.Property<&Texture::get_height, &Texture::set_height>("height");
    // The class has a setter but no getter for this mode, so the setter is registered as a method
    // under its accessor name, marked special, and not through Property.
    c.Method<&Texture::set_filterMode>("set_filterMode", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Texture::set_wrapMode>("set_wrapMode", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
