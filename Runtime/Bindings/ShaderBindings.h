#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

class SphericalHarmonicsL2;
struct ColorRGBAf;
struct Vector2f;
struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.Shader, QuarnEngine.Material and
// QuarnEngine.Rendering.SphericalHarmonicsL2. Names cross as UTF-8 text (null for a null string);
// property identifiers are those of the shader-property name registry.
namespace shader_bindings
{
using Wrapper = scripting::ScriptObject*;

using ShaderFind = Wrapper (*)(const char* name);
using ShaderGetBool = bool (*)(Wrapper self);
using ShaderPropertyToID = int32_t (*)(const char* name);

using MaterialGetShader = Wrapper (*)(Wrapper self);
using MaterialSetShader = void (*)(Wrapper self, Wrapper shader);
using MaterialSetColor = void (*)(Wrapper self, int32_t nameID, const ColorRGBAf* color);
using MaterialGetColor = ColorRGBAf (*)(Wrapper self, int32_t nameID);
using MaterialSetTexture = void (*)(Wrapper self, int32_t nameID, Wrapper texture);
using MaterialGetTexture = Wrapper (*)(Wrapper self, int32_t nameID);
using MaterialSetTextureVector = void (*)(Wrapper self, const char* propertyName, const Vector2f* value);
using MaterialSetFloat = void (*)(Wrapper self, int32_t nameID, float value);
using MaterialHasProperty = bool (*)(Wrapper self, int32_t nameID);
using MaterialSetPass = bool (*)(Wrapper self, int32_t pass);
// Builds the native material of the script object under construction from a shader or a material.
using MaterialCreateFrom = void (*)(Wrapper self, Wrapper source);
// keywords: a System.String[] (null clears nothing and raises nothing: it counts as empty).
using MaterialSetKeywords = void (*)(Wrapper self, Wrapper keywords);

using HarmonicsClear = void (*)(SphericalHarmonicsL2* sh);
using HarmonicsAddAmbient = void (*)(const ColorRGBAf* color, SphericalHarmonicsL2* sh);
using HarmonicsAddDirectional = void (*)(const Vector3f* direction, const ColorRGBAf* color, SphericalHarmonicsL2* sh);
} // namespace shader_bindings
