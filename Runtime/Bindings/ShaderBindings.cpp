// Native implementations of QuarnEngine.Shader, QuarnEngine.Material and
// QuarnEngine.Rendering.SphericalHarmonicsL2.
#include "Runtime/Bindings/ShaderBindings.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using namespace shader_bindings;
using Quarn::Material;

namespace
{
// Lets scripts look up shaders, create and edit materials, and accumulate spherical harmonics
// lighting. Shader and material calls first turn the receiver's wrapper into a native reference of
// the expected class, then forward to it, and native objects going back to the script are given a
// wrapper. Properties are addressed by registry identifiers, and the members that take a name
// convert it through Shader_PropertyToID. The harmonics functions need no wrapper and change the
// caller's record in place.
Shader& UnwrapShader(Wrapper self) { return static_cast<Shader&>(UnwrapNativeOfClass(self, ClassIDs::Shader, "Shader")); }
// static_cast checks nothing at run time, so the class identifier passed to UnwrapNativeOfClass
// must match the type being cast to.
Material& UnwrapMaterial(Wrapper self) { return static_cast<Material&>(UnwrapNativeOfClass(self, ClassIDs::Material, "Material")); }

// ---- QuarnEngine.Shader ----

Wrapper Shader_Find(const char* name)
{
    // Without a script mapper there is nothing to search, so the script gets null rather than an
    // exception.
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
        return nullptr;
    // A null name is searched for as the empty string, so the lookup never receives a null
    // pointer.
    return GetOrCreateScriptingWrapper(mapper->LookupShaderByName(name != nullptr ? name : ""));
}

bool Shader_GetIsSupported(Wrapper self) { return UnwrapShader(self).IsSupported(); }

// Only the unconditional setting counts; the LOD-fading one depends on the object drawn.
bool Shader_GetDisableBatching(Wrapper self) { return UnwrapShader(self).IsBatchingDisabled(0.0f); }

// Null maps to -1 without touching the registry. The texture offset and scale setters use the same
// conversion, so a null property name reaches the material as -1.
int32_t Shader_PropertyToID(const char* name) { return name == nullptr ? -1 : PropertyIDForName(name); }

// ---- QuarnEngine.Material ----

Wrapper Material_GetShader(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapMaterial(self).GetShader()); }

void Material_SetShader(Wrapper self, Wrapper shader)
{
    // The receiver is unwrapped to a reference, the shader argument to a pointer. The receiver's
    // unwrapping is sequenced first, so a bad receiver is reported before the argument is looked
    // at.
    UnwrapMaterial(self).SetShader(static_cast<Shader*>(NativeArgumentOfClass(shader, ClassIDs::Shader)));
}

// The colour crosses by pointer and is dereferenced here, so the caller must supply a valid
// record; the getter below returns its colour by value instead.
void Material_SetColor(Wrapper self, int32_t nameID, const ColorRGBAf* color) { UnwrapMaterial(self).SetColor(nameID, *color); }
ColorRGBAf Material_GetColor(Wrapper self, int32_t nameID) { return UnwrapMaterial(self).GetColor(nameID); }

void Material_SetTexture(Wrapper self, int32_t nameID, Wrapper texture)
{
    // The native argument is handed on as the type NativeArgumentOfClass returns, so no downcast
    // is needed here, unlike in Material_SetShader.
    UnwrapMaterial(self).SetTexture(nameID, NativeArgumentOfClass(texture, ClassIDs::Texture));
}

Wrapper Material_GetTexture(Wrapper self, int32_t nameID) { return GetOrCreateScriptingWrapper(UnwrapMaterial(self).GetTexture(nameID)); }

void Material_SetTextureOffset(Wrapper self, const char* propertyName, const Vector2f* offset)
{
    // This call arrives with a property name, while the colour, float and texture members receive
    // an identifier already resolved.
    UnwrapMaterial(self).SetTextureOffset(Shader_PropertyToID(propertyName), *offset);
}

void Material_SetTextureScale(Wrapper self, const char* propertyName, const Vector2f* scale)
{
    UnwrapMaterial(self).SetTextureScale(Shader_PropertyToID(propertyName), *scale);
}

void Material_SetFloat(Wrapper self, int32_t nameID, float value) { UnwrapMaterial(self).SetFloat(nameID, value); }
bool Material_HasProperty(Wrapper self, int32_t nameID) { return UnwrapMaterial(self).HasProperty(nameID); }

// Returns true only when the native SetPass yields a non-null result; each earlier refusal returns
// false, and only an out-of-range pass is logged here.
bool Material_SetPass(Wrapper self, int32_t pass)
{
    Material& material = UnwrapMaterial(self);
    const int passCount = material.GetPassCount();
    // With two passes, 0 and 1 go on, while -1 and 2 are logged and refused. A material with no
    // passes refuses every index.
    if (pass < 0 || pass >= passCount)
    {
        // The name may be null, and a null pointer must not reach the %s in the format, so it is
        // replaced by an empty string.
        const char* name = material.GetName();
        ErrorStringObject(FormatToString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                                         name != nullptr ? name : "", passCount),
                          material.GetInstanceID());
        return false;
    }
    // Placed after the range check, so the filter sees only an index the material really has. A
    // refusal here is silent.
    if (!IsPassAllowedBySoftVegetation(pass, material))
        return false;
    // The shader supplies the active subshader index for the final call, so a material without one
    // has to stop here.
    Shader* shader = material.GetShader();
    if (shader == nullptr)
        return false;
    // This system keeps no current immediate-drawing shader to set: GL.Begin takes the default vertex
    // layout, so nothing would read which shader set the pass.
    return material.SetPass(pass, GetGlobalShaderState(), shader->GetActiveSubShaderIndex()) != nullptr;
}

void Material_CreateWithShader(Wrapper self, Wrapper shader)
{
    // The source goes through the same unwrapping as a receiver, not through the argument
    // conversion used by Material_SetShader, because creation needs a real shader reference.
    Shader& source = UnwrapShader(shader);
    // Binding ties the new native material to the script object under construction. If creation
    // yields null, that object is left unbound and no error is raised here.
    if (Material* material = Material::NewForShader(&source, 0))
        BindScriptingWrapper(self, material);
}

void Material_CreateWithMaterial(Wrapper self, Wrapper sourceMaterial)
{
    Material& source = UnwrapMaterial(sourceMaterial);
    // The copy is a separate native material that is bound to self; the source keeps its own
    // wrapper.
    if (Material* material = Material::NewCopy(source, 0))
        BindScriptingWrapper(self, material);
}

void Material_SetShaderKeywords(Wrapper self, Wrapper keywords)
{
    // Unwrapped before the keywords are examined, so a bad receiver is reported ahead of a bad
    // array.
    Material& material = UnwrapMaterial(self);
    std::vector<std::string> names;
    // A null array leaves the list empty, and the empty list is still passed on to
    // SetShaderKeywords.
    if (keywords != nullptr)
    {
        // An object that is not a string array gives null here and raises before the material has
        // been changed.
        auto* array = dynamic_cast<scripting::Array<std::string>*>(keywords);
        if (array == nullptr)
            ThrowArgumentException("Expected an array of System.String.");
        // Copies the strings, so the list handed to the material does not refer to the script
        // array's storage.
        names.assign(array->begin(), array->end());
    }
    material.SetShaderKeywords(names);
}

// ---- QuarnEngine.Rendering.SphericalHarmonicsL2 ----

void Harmonics_Clear(SphericalHarmonicsL2* sh) { sh->Clear(); }
// The colour comes first and the record being changed comes last; the directional variant keeps
// the same order.
void Harmonics_AddAmbient(const ColorRGBAf* color, SphericalHarmonicsL2* sh) { sh->AddAmbientLight(*color); }
void Harmonics_AddDirectional(const Vector3f* direction, const ColorRGBAf* color, SphericalHarmonicsL2* sh)
{
    sh->AddDirectionalLight(*direction, *color);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Shader)
{
    RegisterBinding<ShaderFind>("QuarnEngine.Shader::Find", &Shader_Find);
    RegisterBinding<ShaderGetBool>("QuarnEngine.Shader::get_isSupported", &Shader_GetIsSupported);
    RegisterBinding<ShaderGetBool>("QuarnEngine.Shader::get_disableBatching", &Shader_GetDisableBatching);
    RegisterBinding<ShaderPropertyToID>("QuarnEngine.Shader::PropertyToID", &Shader_PropertyToID);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Material)
{
    RegisterBinding<MaterialGetShader>("QuarnEngine.Material::get_shader", &Material_GetShader);
    RegisterBinding<MaterialSetShader>("QuarnEngine.Material::set_shader", &Material_SetShader);
    RegisterBinding<MaterialSetColor>("QuarnEngine.Material::INTERNAL_CALL_SetColor", &Material_SetColor);
    RegisterBinding<MaterialGetColor>("QuarnEngine.Material::GetColor", &Material_GetColor);
    RegisterBinding<MaterialSetTexture>("QuarnEngine.Material::SetTexture", &Material_SetTexture);
    RegisterBinding<MaterialGetTexture>("QuarnEngine.Material::GetTexture", &Material_GetTexture);
    // Offset and scale share one signature type, so swapping the two functions here would still
    // compile.
    RegisterBinding<MaterialSetTextureVector>("QuarnEngine.Material::INTERNAL_CALL_SetTextureOffset", &Material_SetTextureOffset);
    RegisterBinding<MaterialSetTextureVector>("QuarnEngine.Material::INTERNAL_CALL_SetTextureScale", &Material_SetTextureScale);
    RegisterBinding<MaterialSetFloat>("QuarnEngine.Material::SetFloat", &Material_SetFloat);
    RegisterBinding<MaterialHasProperty>("QuarnEngine.Material::HasProperty", &Material_HasProperty);
    RegisterBinding<MaterialSetPass>("QuarnEngine.Material::SetPass", &Material_SetPass);
    // Both creation calls take the object under construction and a source wrapper, so one
    // signature type covers a shader source and a material source.
    RegisterBinding<MaterialCreateFrom>("QuarnEngine.Material::Internal_CreateWithShader", &Material_CreateWithShader);
    RegisterBinding<MaterialCreateFrom>("QuarnEngine.Material::Internal_CreateWithMaterial", &Material_CreateWithMaterial);
    RegisterBinding<MaterialSetKeywords>("QuarnEngine.Material::set_shaderKeywords", &Material_SetShaderKeywords);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Rendering_SphericalHarmonicsL2)
{
    RegisterBinding<HarmonicsClear>("QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal", &Harmonics_Clear);
    RegisterBinding<HarmonicsAddAmbient>("QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal",
                                         &Harmonics_AddAmbient);
    RegisterBinding<HarmonicsAddDirectional>("QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal",
                                             &Harmonics_AddDirectional);
}
