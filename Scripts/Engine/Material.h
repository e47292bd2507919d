#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class Shader;
class Texture;

// A shader with its property values. The name-based members convert the name on every call and use
// the identifier form; nothing is cached on the script side.
//
// Script code writes `Material::New(shader)` or `Material::New(source)` where it would construct one:
// that makes the native material and binds it, as the script constructors do.
class Material : public Object
{
public:
    // The property behind `color`.
    static constexpr const char* kMainColorName = "_Color";
    // The property behind `primaryTexture`, the built-in shaders' main texture.
    static constexpr const char* kMainTextureName = "_MainTex";

    static scripting::Ref<Material> New(const scripting::Ref<Shader>& shader);
    // A copy of the source material.
    static scripting::Ref<Material> New(const scripting::Ref<Material>& source);
    static void Internal_CreateWithShader(const scripting::Ref<Material>& self, const scripting::Ref<Shader>& shader);
    static void Internal_CreateWithMaterial(const scripting::Ref<Material>& self, const scripting::Ref<Material>& source);

    scripting::Ref<Shader> get_shader();
    void set_shader(const scripting::Ref<Shader>& shader);
    Color get_color();
    void set_color(Color value);
    scripting::Ref<Texture> get_primaryTexture();
    void set_primaryTexture(const scripting::Ref<Texture>& value);

    Color GetColor(int32_t nameID);
    Color GetColor(const std::string& propertyName);
    static void INTERNAL_CALL_SetColor(const scripting::Ref<Material>& self, int32_t nameID, Color& color);
    void SetColor(int32_t nameID, Color color);
    void SetColor(const std::string& propertyName, Color color);
    // A vector property is stored as a colour (x, y, z, w as r, g, b, a).
    void SetVector(const std::string& propertyName, Vector4 vector);

    scripting::Ref<Texture> GetTexture(int32_t nameID);
    scripting::Ref<Texture> GetTexture(const std::string& propertyName);
    void SetTexture(int32_t nameID, const scripting::Ref<Texture>& texture);
    void SetTexture(const std::string& propertyName, const scripting::Ref<Texture>& texture);
    // These pass the property name itself, unconverted.
    static void INTERNAL_CALL_SetTextureOffset(const scripting::Ref<Material>& self, const std::string& propertyName, Vector2& offset);
    void SetTextureOffset(const std::string& propertyName, Vector2 offset);
    static void INTERNAL_CALL_SetTextureScale(const scripting::Ref<Material>& self, const std::string& propertyName, Vector2& scale);
    void SetTextureScale(const std::string& propertyName, Vector2 scale);

    void SetFloat(int32_t nameID, float value);
    void SetFloat(const std::string& propertyName, float value);
    // Stored as a float property.
    void SetInt(const std::string& propertyName, int32_t value);
    bool HasProperty(int32_t nameID);
    bool HasProperty(const std::string& propertyName);

    // Activates the pass of the material's shader for immediate drawing; false (after an error)
    // for a pass the shader's first sub-shader does not have.
    bool SetPass(int32_t pass);
    // A null array counts as empty.
    void set_shaderKeywords(const scripting::Ref<scripting::Array<std::string>>& keywords);
};
} // namespace QuarnEngine
