/*
 * Implements the script-side Material as a thin layer over native shader functions. Most setters
 * and getters come in pairs: the overload taking a name converts it with Shader::PropertyToID and
 * calls the overload taking an identifier, which calls the native function through a slot. Texture
 * offset and scale are the exception and send the name as text. Colours and vectors are converted
 * between script and native types on the way, and returned objects are cast to their script class.
 * New makes the script object first and then has the native side bind a material to it.
 */
#include "Scripts/Engine/Material.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ShaderBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
namespace materialNatives = shader_bindings;

// One slot for each native call, shared by all materials. The string spells out the script
// signature, including parameter types, so it has to change together with the method it describes.
struct MaterialWrapperSlots
{
    // This slot and the next have the same function type, so the compiler cannot notice if they
    // are mixed up; only the signature strings tell a shader source from a material source.
    detail::WrapperSlot<materialNatives::MaterialCreateFrom> createWithShader{
        "QuarnEngine.Material::Internal_CreateWithShader(QuarnEngine.Material,QuarnEngine.Shader)"};
    detail::WrapperSlot<materialNatives::MaterialCreateFrom> createWithMaterial{
        "QuarnEngine.Material::Internal_CreateWithMaterial(QuarnEngine.Material,QuarnEngine.Material)"};
    detail::WrapperSlot<materialNatives::MaterialGetShader> getShader{"QuarnEngine.Material::get_shader()"};
    detail::WrapperSlot<materialNatives::MaterialSetShader> setShader{"QuarnEngine.Material::set_shader(QuarnEngine.Shader)"};
    detail::WrapperSlot<materialNatives::MaterialGetColor> getColor{"QuarnEngine.Material::GetColor(System.Int32)"};
    detail::WrapperSlot<materialNatives::MaterialSetColor> setColor{
        "QuarnEngine.Material::INTERNAL_CALL_SetColor(QuarnEngine.Material,System.Int32,QuarnEngine.Color&)"};
    detail::WrapperSlot<materialNatives::MaterialGetTexture> getTexture{"QuarnEngine.Material::GetTexture(System.Int32)"};
    detail::WrapperSlot<materialNatives::MaterialSetTexture> setTexture{"QuarnEngine.Material::SetTexture(System.Int32,QuarnEngine.Texture)"};
    // Offset and scale also share one function type and differ only in their signature strings.
    detail::WrapperSlot<materialNatives::MaterialSetTextureVector> setTextureOffset{
        "QuarnEngine.Material::INTERNAL_CALL_SetTextureOffset(QuarnEngine.Material,System.String,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<materialNatives::MaterialSetTextureVector> setTextureScale{
        "QuarnEngine.Material::INTERNAL_CALL_SetTextureScale(QuarnEngine.Material,System.String,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<materialNatives::MaterialSetFloat> setFloat{"QuarnEngine.Material::SetFloat(System.Int32,System.Single)"};
    detail::WrapperSlot<materialNatives::MaterialHasProperty> hasProperty{"QuarnEngine.Material::HasProperty(System.Int32)"};
    detail::WrapperSlot<materialNatives::MaterialSetPass> setPass{"QuarnEngine.Material::SetPass(System.Int32)"};
    detail::WrapperSlot<materialNatives::MaterialSetKeywords> setShaderKeywords{"QuarnEngine.Material::set_shaderKeywords(System.String[])"};
};
MaterialWrapperSlots g_MaterialSlots;
} // namespace

scripting::Ref<Material> Material::New(const scripting::Ref<Shader>& shader)
{
    // The empty script object has to exist before the native call, because that call receives it
    // as self. Until Internal_CreateWithShader returns, it should not be handed to other code.
    scripting::Ref<Material> made = scripting::MakeRef<Material>();
    Internal_CreateWithShader(made, shader);
    return made;
}

scripting::Ref<Material> Material::New(const scripting::Ref<Material>& source)
{
    // Same two steps as the shader overload, with an existing material as the source. Only the
    // type of the argument decides which New runs.
    scripting::Ref<Material> made = scripting::MakeRef<Material>();
    Internal_CreateWithMaterial(made, source);
    return made;
}

void Material::Internal_CreateWithShader(const scripting::Ref<Material>& self, const scripting::Ref<Shader>& shader)
{
    // Get() passes plain pointers, so the references held by the caller must keep both objects
    // alive during the call.
    g_MaterialSlots.createWithShader()(self.Get(), shader.Get());
}

void Material::Internal_CreateWithMaterial(const scripting::Ref<Material>& self, const scripting::Ref<Material>& source)
{
    g_MaterialSlots.createWithMaterial()(self.Get(), source.Get());
}

scripting::Ref<Shader> Material::get_shader()
{
    // The native result is first held as a general ScriptObject reference and then cast to Shader,
    // so callers get the concrete type.
    return detail::CastReference<Shader>(scripting::Ref<scripting::ScriptObject>(g_MaterialSlots.getShader()(this)));
}

void Material::set_shader(const scripting::Ref<Shader>& shader) { g_MaterialSlots.setShader()(this, shader.Get()); }

// Both accessors use the name overloads, so each use of the property also pays for a name lookup.
// The same holds for primaryTexture below.
Color Material::get_color() { return GetColor(kMainColorName); }
void Material::set_color(Color value) { SetColor(kMainColorName, value); }

// AsNative works in both directions in this file: here it turns the native colour into a script
// Color, while INTERNAL_CALL_SetColor uses it to go the other way.
Color Material::GetColor(int32_t nameID) { return detail::AsNative<Color>(g_MaterialSlots.getColor()(this, nameID)); }
Color Material::GetColor(const std::string& propertyName) { return GetColor(Shader::PropertyToID(propertyName)); }

// Static, with the material as an explicit first argument, to match the registered signature. The
// colour arrives by reference but is only read.
void Material::INTERNAL_CALL_SetColor(const scripting::Ref<Material>& self, int32_t nameID, Color& color)
{
    // The native function takes a pointer, so the converted colour needs a named local that lives
    // until the call returns.
    const ColorRGBAf value = detail::AsNative<ColorRGBAf>(color);
    g_MaterialSlots.setColor()(self.Get(), nameID, &value);
}

// The by-value parameter can bind to the Color& that the call below expects, and the caller's own
// colour stays out of reach.
void Material::SetColor(int32_t nameID, Color color) { INTERNAL_CALL_SetColor(scripting::Ref<Material>(this), nameID, color); }
void Material::SetColor(const std::string& propertyName, Color color) { SetColor(Shader::PropertyToID(propertyName), color); }
void Material::SetVector(const std::string& propertyName, Vector4 vector)
{
    // Uses the colour path from start to end, so vectors need no slot of their own. Vector4(1, 2,
    // 3, 4) is passed on as Color(1, 2, 3, 4).
    SetColor(propertyName, Color(vector.x, vector.y, vector.z, vector.w));
}

scripting::Ref<Texture> Material::get_primaryTexture() { return GetTexture(kMainTextureName); }
void Material::set_primaryTexture(const scripting::Ref<Texture>& value) { SetTexture(kMainTextureName, value); }

scripting::Ref<Texture> Material::GetTexture(int32_t nameID)
{
    return detail::CastReference<Texture>(scripting::Ref<scripting::ScriptObject>(g_MaterialSlots.getTexture()(this, nameID)));
}

scripting::Ref<Texture> Material::GetTexture(const std::string& propertyName) { return GetTexture(Shader::PropertyToID(propertyName)); }
// All texture writes end here, including those by name and through primaryTexture.
void Material::SetTexture(int32_t nameID, const scripting::Ref<Texture>& texture) { g_MaterialSlots.setTexture()(this, nameID, texture.Get()); }

void Material::SetTexture(const std::string& propertyName, const scripting::Ref<Texture>& texture)
{
    SetTexture(Shader::PropertyToID(propertyName), texture);
}

// Unlike the colour call, this one identifies the property by its text, so no identifier overload
// exists for offset or scale.
void Material::INTERNAL_CALL_SetTextureOffset(const scripting::Ref<Material>& self, const std::string& propertyName, Vector2& offset)
{
    const Vector2f value = detail::AsNative<Vector2f>(offset);
    // Both pointers refer to storage that is valid for the duration of this call: the characters
    // belong to propertyName and the vector is the local above.
    g_MaterialSlots.setTextureOffset()(self.Get(), propertyName.c_str(), &value);
}

void Material::SetTextureOffset(const std::string& propertyName, Vector2 offset)
{
    INTERNAL_CALL_SetTextureOffset(scripting::Ref<Material>(this), propertyName, offset);
}

void Material::INTERNAL_CALL_SetTextureScale(const scripting::Ref<Material>& self, const std::string& propertyName, Vector2& scale)
{
    // Mirrors the offset version; the slot used on the next line is what makes it a scale.
    const Vector2f value = detail::AsNative<Vector2f>(scale);
    g_MaterialSlots.setTextureScale()(self.Get(), propertyName.c_str(), &value);
}

void Material::SetTextureScale(const std::string& propertyName, Vector2 scale)
{
    INTERNAL_CALL_SetTextureScale(scripting::Ref<Material>(this), propertyName, scale);
}

void Material::SetFloat(int32_t nameID, float value) { g_MaterialSlots.setFloat()(this, nameID, value); }
void Material::SetFloat(const std::string& propertyName, float value) { SetFloat(Shader::PropertyToID(propertyName), value); }
// A float holds every integer exactly only up to 16777216 in magnitude. Beyond that the value can
// be rounded: 16777217 is stored as 16777216.
void Material::SetInt(const std::string& propertyName, int32_t value) { SetFloat(propertyName, static_cast<float>(value)); }
bool Material::HasProperty(int32_t nameID) { return g_MaterialSlots.hasProperty()(this, nameID); }
// Converts the name first, then asks about the identifier, as the other name overloads do.
bool Material::HasProperty(const std::string& propertyName) { return HasProperty(Shader::PropertyToID(propertyName)); }
bool Material::SetPass(int32_t pass) { return g_MaterialSlots.setPass()(this, pass); }

void Material::set_shaderKeywords(const scripting::Ref<scripting::Array<std::string>>& keywords)
{
    g_MaterialSlots.setShaderKeywords()(this, keywords.Get());
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Material, "QuarnEngine.dll", "QuarnEngine", "Material")
{
    using QuarnEngine::Material;
    using MaterialRef = scripting::Ref<Material>;
    using ShaderRef = scripting::Ref<QuarnEngine::Shader>;
    using Text = const std::string&;
    using TextureRef = scripting::Ref<QuarnEngine::Texture>;
    using QuarnEngine::Color;
    c.Base<QuarnEngine::Object>();
    // Overloaded methods are registered once per signature under the same name. The static_cast
    // picks the overload, and its type must match the declaration exactly, including the const
    // reference in Text.
    c.Method<static_cast<MaterialRef (*)(const ShaderRef&)>(&Material::New)>("New");
    c.Method<static_cast<MaterialRef (*)(const MaterialRef&)>(&Material::New)>("New");
    // The creation helpers and the INTERNAL_CALL_ methods are registered as private, so the public
    // script surface consists of the methods that wrap them.
    c.Method<&Material::Internal_CreateWithShader>("Internal_CreateWithShader", scripting::kMethodPrivate);
    c.Method<&Material::Internal_CreateWithMaterial>("Internal_CreateWithMaterial", scripting::kMethodPrivate);
    c.Property<&Material::get_shader, &Material::set_shader>("shader");
    c.Property<&Material::get_color, &Material::set_color>("color");
    c.Property<&Material::get_primaryTexture, &Material::set_primaryTexture>("primaryTexture");
    c.Method<static_cast<Color (Material::*)(int32_t)>(&Material::GetColor)>("GetColor");
    c.Method<static_cast<Color (Material::*)(Text)>(&Material::GetColor)>("GetColor");
    c.Method<&Material::INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor", scripting::kMethodPrivate);
    c.Method<static_cast<void (Material::*)(int32_t, Color)>(&Material::SetColor)>("SetColor");
    c.Method<static_cast<void (Material::*)(Text, Color)>(&Material::SetColor)>("SetColor");
    c.Method<&Material::SetVector>("SetVector");
    c.Method<static_cast<TextureRef (Material::*)(int32_t)>(&Material::GetTexture)>("GetTexture");
    c.Method<static_cast<TextureRef (Material::*)(Text)>(&Material::GetTexture)>("GetTexture");
    c.Method<static_cast<void (Material::*)(int32_t, const TextureRef&)>(&Material::SetTexture)>("SetTexture");
    c.Method<static_cast<void (Material::*)(Text, const TextureRef&)>(&Material::SetTexture)>("SetTexture");
    c.Method<&Material::INTERNAL_CALL_SetTextureOffset>("INTERNAL_CALL_SetTextureOffset", scripting::kMethodPrivate);
    c.Method<&Material::SetTextureOffset>("SetTextureOffset");
    c.Method<&Material::INTERNAL_CALL_SetTextureScale>("INTERNAL_CALL_SetTextureScale", scripting::kMethodPrivate);
    c.Method<&Material::SetTextureScale>("SetTextureScale");
    c.Method<static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat)>("SetFloat");
    c.Method<static_cast<void (Material::*)(Text, float)>(&Material::SetFloat)>("SetFloat");
    c.Method<&Material::SetInt>("SetInt");
    c.Method<static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty)>("HasProperty");
    c.Method<static_cast<bool (Material::*)(Text)>(&Material::HasProperty)>("HasProperty");
    c.Method<&Material::SetPass>("SetPass");
    // There is a setter but no getter, so it is registered as a method under its accessor name,
    // with the special-name flag, rather than through Property.
    c.Method<&Material::set_shaderKeywords>("set_shaderKeywords", scripting::kMethodPublic | scripting::kMethodSpecialName);
}
