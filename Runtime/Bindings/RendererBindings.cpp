// Native implementations of QuarnEngine.Renderer, QuarnEngine.MaterialPropertyBlock,
// QuarnEngine.RenderSettings and QuarnEngine.QualitySettings.
#include "Runtime/Bindings/RendererBindings.h"

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

using namespace renderer_bindings;
using Quarn::Material;

namespace
{
// The static_cast checks nothing itself, so it leans on UnwrapNativeOfClass having matched the
// object against ClassIDs::Renderer. Each Renderer member below unwraps its receiver here before
// it touches any renderer state.
Renderer& UnwrapRenderer(Wrapper self) { return static_cast<Renderer&>(UnwrapNativeOfClass(self, ClassIDs::Renderer, "Renderer")); }

// ---- QuarnEngine.Renderer ----

void Renderer_SetStaticBatchRootTransform(Wrapper self, Wrapper transform)
{
    // The root goes to the renderer as an instance ID, so this call never handles the native
    // transform itself.
    UnwrapRenderer(self).SetStaticBatchRoot(GetWrapperInstanceID(transform));
}

int32_t Renderer_GetStaticBatchIndex(Wrapper self) { return UnwrapRenderer(self).GetStaticBatchIndex(); }

void Renderer_SetSubsetIndex(Wrapper self, int32_t materialIndex, int32_t subsetIndex)
{
    Renderer& renderer = UnwrapRenderer(self);
    // Tested before the growth step below: for -1 that step would compare the count with 0, add
    // nothing, and let the negative index through to SetSubsetIndex.
    if (materialIndex < 0)
        ThrowIndexOutOfRange("Material index %d is negative.", materialIndex);
    // Grows the material list just far enough for the slot to exist and never shrinks it. With one
    // material and materialIndex 2, 1 < 3 holds and the count becomes 3; with four materials
    // nothing changes.
    if (renderer.GetMaterialCount() < materialIndex + 1)
        renderer.SetMaterialCount(materialIndex + 1);
    renderer.SetSubsetIndex(materialIndex, subsetIndex);
}

int32_t Renderer_GetEnabled(Wrapper self) { return UnwrapRenderer(self).GetEnabled() ? 1 : 0; }
void Renderer_SetEnabled(Wrapper self, int32_t enabled) { UnwrapRenderer(self).SetEnabled(enabled != 0); }
// The cast keeps the low 8 bits of the mode, so 256 would arrive as 0. No range check is made on
// the way.
void Renderer_SetShadowCastingMode(Wrapper self, int32_t mode) { UnwrapRenderer(self).SetCastShadows(static_cast<uint8_t>(mode)); }
void Renderer_SetReceiveShadows(Wrapper self, int32_t receive) { UnwrapRenderer(self).SetReceiveShadows(receive != 0); }

// Asks for the instantiated material of slot 0, whereas Renderer_GetSharedMaterial resolves the ID
// stored in that slot and instantiates nothing.
Wrapper Renderer_GetMaterial(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapRenderer(self).GetInstantiatedMaterial(0)); }

// Registered for both the material and the sharedMaterial setter. It touches slot 0 only;
// materials in further slots stay as they are.
void Renderer_SetMaterial(Wrapper self, Wrapper material)
{
    Renderer& renderer = UnwrapRenderer(self);
    // A renderer without slots gets one first, so that index 0 exists for the write below.
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    // The ID is stored as it comes, without resolving it to a Material, which
    // Renderer_SetMaterials does for its elements.
    renderer.SetMaterial(0, GetWrapperInstanceID(material));
}

// The dynamic_cast turns an ID that resolves to an object of another class into null, so callers
// have one case to handle for both a missing object and a wrong one.
Material* RendererResolveMaterial(int32_t instanceID) { return dynamic_cast<Material*>(ResolvePPtr(instanceID)); }

Wrapper Renderer_GetSharedMaterial(Wrapper self)
{
    Renderer& renderer = UnwrapRenderer(self);
    // An empty list answers null here, before slot 0 is read.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(RendererResolveMaterial(renderer.GetMaterial(0)));
}

ArrayRef Renderer_GetMaterials(Wrapper self)
{
    Renderer& renderer = UnwrapRenderer(self);
    std::vector<Object*> materials;
    // One entry per slot in slot order, so an index in the script array is also the material index
    // on the renderer.
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        materials.push_back(renderer.GetInstantiatedMaterial(i));
    return NewEngineObjectArray(ClassIDs::Material, materials);
}

// Registered for both the materials and the sharedMaterials setter. The array replaces the whole
// list: its length becomes the slot count, up or down, and an empty array leaves no slots.
void Renderer_SetMaterials(Wrapper self, Wrapper array)
{
    Renderer& renderer = UnwrapRenderer(self);
    // Raised before the renderer is changed, so a null array leaves the current materials in
    // place.
    if (array == nullptr)
        ThrowNullReferenceFormatted("material array is null");
    const std::vector<scripting::ScriptObject*> elements = ScriptObjectArrayElements(array);
    renderer.SetMaterialCount(static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i)
    {
        // An element that does not resolve to a Material is stored as ID 0 instead of being
        // skipped, so later elements keep their index. An array of material A, an unresolvable
        // element and material B gives slots A, 0, B.
        Material* material = RendererResolveMaterial(GetWrapperInstanceID(elements[i]));
        renderer.SetMaterial(static_cast<int32_t>(i), material != nullptr ? material->GetInstanceID() : 0);
    }
}

ArrayRef Renderer_GetSharedMaterials(Wrapper self)
{
    Renderer& renderer = UnwrapRenderer(self);
    std::vector<Object*> materials;
    // A slot that does not resolve adds a null pointer rather than nothing, which keeps list
    // positions equal to slot indices.
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        materials.push_back(RendererResolveMaterial(renderer.GetMaterial(i)));
    return NewEngineObjectArray(ClassIDs::Material, materials);
}

void Renderer_GetBounds(Wrapper self, AABB* out)
{
    // The bounds are worked out from the game object, not read from the renderer, so a renderer
    // attached to none answers AABBZero.
    GameObject* gameObject = UnwrapRenderer(self).GetGameObjectPtr();
    *out = gameObject != nullptr ? GetRendererWorldBounds(*gameObject) : AABBZero;
}

int32_t Renderer_GetLightmapIndex(Wrapper self) { return UnwrapRenderer(self).GetLightmapIndex(0); }
void Renderer_GetLightmapScaleOffset(Wrapper self, Vector4f* out) { *out = UnwrapRenderer(self).GetLightmapST(); }
void Renderer_GetRealtimeLightmapScaleOffset(Wrapper self, Vector4f* out) { *out = UnwrapRenderer(self).GetRealtimeLightmapST(); }
int32_t Renderer_GetIsVisible(Wrapper self) { return UnwrapRenderer(self).IsVisible() ? 1 : 0; }

// The set of blocks that PropertyBlock_Init has created and PropertyBlock_Destroy has not yet
// released. It decides whether a script's handlePtr may be used, so creation and release must both
// keep it up to date. As a function-local static it is built on first use and does not depend on
// start-up order.
HandleRecordSet& LivePropertyBlocks()
{
    static HandleRecordSet s_Blocks;
    return s_Blocks;
}

// The block of a script MaterialPropertyBlock, or null for a null object or one without a live record.
MaterialPropertyBlock* PropertyBlockOf(Wrapper block)
{
    // The cast gives null both for a null argument and for a script object that is not a handle.
    // Membership in the live set is tested before the pointer is treated as a block, so a stale
    // value is compared but not dereferenced here.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(block);
    if (handle == nullptr || handle->handlePtr == nullptr || !LivePropertyBlocks().Contains(handle->handlePtr))
        return nullptr;
    return static_cast<MaterialPropertyBlock*>(handle->handlePtr);
}

// A null block, or one already destroyed, clears the renderer's properties instead of raising an
// exception; this is how a script removes a block it set earlier.
void Renderer_SetPropertyBlock(Wrapper self, Wrapper block)
{
    Renderer& renderer = UnwrapRenderer(self);
    if (MaterialPropertyBlock* native = PropertyBlockOf(block))
        renderer.SetPropertyBlock(*native);
    else
        renderer.ClearPropertyBlock();
}

std::string Renderer_GetSortingLayerName(Wrapper self) { return UnwrapRenderer(self).GetSortingLayerName(); }
// A null name is passed on as the empty string, so the renderer is never given a null pointer.
void Renderer_SetSortingLayerName(Wrapper self, const char* name) { UnwrapRenderer(self).SetSortingLayerName(name != nullptr ? name : ""); }
int32_t Renderer_GetSortingLayerID(Wrapper self) { return UnwrapRenderer(self).GetSortingLayerID(); }
void Renderer_SetSortingLayerID(Wrapper self, int32_t id) { UnwrapRenderer(self).SetSortingLayerID(id); }
int32_t Renderer_GetSortingOrder(Wrapper self) { return UnwrapRenderer(self).GetSortingOrder(); }
// Only the low 16 bits are kept, read as signed: 32768 becomes -32768.
void Renderer_SetSortingOrder(Wrapper self, int32_t order)
{
    // Going through uint32_t makes the mask work on the raw bits, so negatives in range survive:
    // -1 becomes 0xFFFF and reads back as -1. A value out of range wraps: 70000 becomes 4464.
    UnwrapRenderer(self).SetSortingOrder(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(order) & 0xFFFFu)));
}

// ---- QuarnEngine.MaterialPropertyBlock ----

void PropertyBlock_Init(Wrapper self)
{
    // The receiver is checked before the block is created; the other way round, the exception
    // would leave a block that no handle refers to.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReference();
    MaterialPropertyBlock* block = MaterialPropertyBlock_InitBlock();
    // The block must be in the live set as well as in handlePtr, because PropertyBlockOf answers
    // null for a pointer the set does not contain.
    LivePropertyBlocks().Add(block);
    handle->handlePtr = block;
}

void PropertyBlock_Destroy(Wrapper self)
{
    // Makes a repeated call harmless: the first one sets handlePtr to null, so the second finds no
    // block and returns.
    MaterialPropertyBlock* block = PropertyBlockOf(self);
    if (block == nullptr)
        return;
    // The unchecked cast is sound because PropertyBlockOf answers a block only after its own
    // dynamic_cast to this type has succeeded.
    static_cast<ScriptingHandleObject*>(self)->handlePtr = nullptr;
    // The record leaves the live set with the script's reference; renderers hold copies, not the block.
    LivePropertyBlocks().Remove(block);
    // Released last, once neither the handle nor the live set refers to it, so no later lookup can
    // reach the freed block.
    MaterialPropertyBlock_DestroyBlock(block);
}

MaterialPropertyBlock& PropertyBlockReceiver(Wrapper self)
{
    // The result is dereferenced directly, so a receiver without a live block has to be turned
    // away inside ReadHandleRecord. This is stricter than PropertyBlockOf, whose callers accept
    // null.
    return *static_cast<MaterialPropertyBlock*>(ReadHandleRecord(self, LivePropertyBlocks()));
}

void PropertyBlock_SetFloat(Wrapper self, int32_t nameID, float value) { PropertyBlockReceiver(self).SetFloat(nameID, value); }

void PropertyBlock_SetVector(Wrapper self, int32_t nameID, const Vector4f* value)
{
    // The array lives only for this call, so SetVector has to copy the four floats, not keep the
    // pointer.
    const float components[4] = {value->x, value->y, value->z, value->w};
    PropertyBlockReceiver(self).SetVector(nameID, components);
}

void PropertyBlock_SetTexture(Wrapper self, int32_t nameID, Wrapper texture)
{
    // The texture is looked at before the receiver. An unusable one is logged and the call returns
    // without an exception, leaving whatever the block held under nameID unchanged.
    auto* native = static_cast<Texture*>(NativeArgumentOfClass(texture, ClassIDs::Texture));
    if (native == nullptr)
    {
        ErrorString("Invalid argument for SetTexture()");
        return;
    }
    // The block is given the texture's dimension and texture ID as they are now, not the Texture
    // object.
    PropertyBlockReceiver(self).SetTexture(nameID, native->GetDimension(), native->GetTextureID());
}

// ---- QuarnEngine.RenderSettings and QuarnEngine.QualitySettings ----

// The scene's render settings; without them (no scene loaded) the setters do nothing.
template<class F>
void WithRenderSettings(F&& apply)
{
    // The callable runs at most once and before this function returns, which is why the setters
    // below can capture their parameters by reference.
    if (RenderSettings* settings = GetRenderSettings())
        apply(*settings);
}

void RenderSettings_SetFog(bool fog)
{
    WithRenderSettings([&](RenderSettings& settings) { settings.SetUseFog(fog); });
}
void RenderSettings_SetFogColor(const ColorRGBAf* color)
{
    // The colour pointer is read inside the lambda, so it is not touched when there are no render
    // settings.
    WithRenderSettings([&](RenderSettings& settings) { settings.SetFogColor(*color); });
}
void RenderSettings_SetFogDensity(float density)
{
    WithRenderSettings([&](RenderSettings& settings) { settings.SetFogDensity(density); });
}
void RenderSettings_SetAmbientLight(const ColorRGBAf* color)
{
    // The script's single ambient light colour is written to the sky colour; this call sets no
    // other ambient value.
    WithRenderSettings([&](RenderSettings& settings) { settings.SetAmbientSkyColor(*color); });
}
void RenderSettings_SetHaloStrength(float strength)
{
    WithRenderSettings([&](RenderSettings& settings) { settings.SetHaloStrength(strength); });
}
void RenderSettings_SetFlareStrength(float strength)
{
    WithRenderSettings([&](RenderSettings& settings) { settings.SetFlareStrength(strength); });
}
void RenderSettings_SetSkybox(Wrapper material)
{
    // The argument is converted before the settings are looked up, so this happens even with no
    // scene loaded. A null result is passed on to SetSkyboxMaterial, unlike in
    // PropertyBlock_SetTexture, which refuses it.
    auto* native = static_cast<Material*>(NativeArgumentOfClass(material, ClassIDs::Material));
    WithRenderSettings([&](RenderSettings& settings) { settings.SetSkyboxMaterial(native); });
}

int32_t QualitySettings_GetActiveColorSpace() { return GetActiveColorSpace(); }
} // namespace

// Each entry ties a script member's full name to a native function, and the template argument is
// the signature from RendererBindings.h that the function has to match. The name must agree with
// the script side's declaration character for character.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Renderer)
{
    RegisterBinding<RendererSetObject>("QuarnEngine.Renderer::set_staticBatchRootTransform", &Renderer_SetStaticBatchRootTransform);
    RegisterBinding<RendererGetInt>("QuarnEngine.Renderer::get_staticBatchIndex", &Renderer_GetStaticBatchIndex);
    RegisterBinding<RendererSetTwoInts>("QuarnEngine.Renderer::SetSubsetIndex", &Renderer_SetSubsetIndex);
    RegisterBinding<RendererGetFlag>("QuarnEngine.Renderer::get_enabled", &Renderer_GetEnabled);
    RegisterBinding<RendererSetFlag>("QuarnEngine.Renderer::set_enabled", &Renderer_SetEnabled);
    RegisterBinding<RendererSetInt>("QuarnEngine.Renderer::set_shadowCastingMode", &Renderer_SetShadowCastingMode);
    RegisterBinding<RendererSetFlag>("QuarnEngine.Renderer::set_receiveShadows", &Renderer_SetReceiveShadows);
    RegisterBinding<RendererGetObject>("QuarnEngine.Renderer::get_material", &Renderer_GetMaterial);
    RegisterBinding<RendererSetObject>("QuarnEngine.Renderer::set_material", &Renderer_SetMaterial);
    RegisterBinding<RendererGetObject>("QuarnEngine.Renderer::get_sharedMaterial", &Renderer_GetSharedMaterial);
    // The same function as set_material: the two properties differ only in their getters. The
    // materials and sharedMaterials pair below is registered in the same way.
    RegisterBinding<RendererSetObject>("QuarnEngine.Renderer::set_sharedMaterial", &Renderer_SetMaterial);
    RegisterBinding<RendererGetArray>("QuarnEngine.Renderer::get_materials", &Renderer_GetMaterials);
    RegisterBinding<RendererSetObject>("QuarnEngine.Renderer::set_materials", &Renderer_SetMaterials);
    RegisterBinding<RendererGetArray>("QuarnEngine.Renderer::get_sharedMaterials", &Renderer_GetSharedMaterials);
    RegisterBinding<RendererSetObject>("QuarnEngine.Renderer::set_sharedMaterials", &Renderer_SetMaterials);
    RegisterBinding<RendererGetBounds>("QuarnEngine.Renderer::INTERNAL_get_bounds", &Renderer_GetBounds);
    RegisterBinding<RendererGetInt>("QuarnEngine.Renderer::get_lightmapIndex", &Renderer_GetLightmapIndex);
    RegisterBinding<RendererGetVector4>("QuarnEngine.Renderer::INTERNAL_get_lightmapScaleOffset", &Renderer_GetLightmapScaleOffset);
    RegisterBinding<RendererGetVector4>("QuarnEngine.Renderer::INTERNAL_get_realtimeLightmapScaleOffset",
                                        &Renderer_GetRealtimeLightmapScaleOffset);
    RegisterBinding<RendererGetFlag>("QuarnEngine.Renderer::get_isVisible", &Renderer_GetIsVisible);
    RegisterBinding<RendererSetObject>("QuarnEngine.Renderer::SetPropertyBlock", &Renderer_SetPropertyBlock);
    RegisterBinding<RendererGetString>("QuarnEngine.Renderer::get_sortingLayerName", &Renderer_GetSortingLayerName);
    RegisterBinding<RendererSetString>("QuarnEngine.Renderer::set_sortingLayerName", &Renderer_SetSortingLayerName);
    RegisterBinding<RendererGetInt>("QuarnEngine.Renderer::get_sortingLayerID", &Renderer_GetSortingLayerID);
    RegisterBinding<RendererSetInt>("QuarnEngine.Renderer::set_sortingLayerID", &Renderer_SetSortingLayerID);
    RegisterBinding<RendererGetInt>("QuarnEngine.Renderer::get_sortingOrder", &Renderer_GetSortingOrder);
    RegisterBinding<RendererSetInt>("QuarnEngine.Renderer::set_sortingOrder", &Renderer_SetSortingOrder);
}

// InitBlock has to run before the setters, since they find their block through the handle it fills
// in; after DestroyBlock the handle no longer leads to one.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_MaterialPropertyBlock)
{
    RegisterBinding<BlockAction>("QuarnEngine.MaterialPropertyBlock::InitBlock", &PropertyBlock_Init);
    RegisterBinding<BlockAction>("QuarnEngine.MaterialPropertyBlock::DestroyBlock", &PropertyBlock_Destroy);
    RegisterBinding<BlockSetFloat>("QuarnEngine.MaterialPropertyBlock::SetFloat", &PropertyBlock_SetFloat);
    RegisterBinding<BlockSetVector>("QuarnEngine.MaterialPropertyBlock::INTERNAL_CALL_SetVector", &PropertyBlock_SetVector);
    RegisterBinding<BlockSetTexture>("QuarnEngine.MaterialPropertyBlock::SetTexture", &PropertyBlock_SetTexture);
}

// These members are static, so the functions take no receiver and find the settings through
// GetRenderSettings on each call.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_RenderSettings)
{
    RegisterBinding<SettingsSetBool>("QuarnEngine.RenderSettings::set_fog", &RenderSettings_SetFog);
    RegisterBinding<SettingsSetColor>("QuarnEngine.RenderSettings::INTERNAL_set_fogColor", &RenderSettings_SetFogColor);
    RegisterBinding<SettingsSetFloat>("QuarnEngine.RenderSettings::set_fogDensity", &RenderSettings_SetFogDensity);
    RegisterBinding<SettingsSetColor>("QuarnEngine.RenderSettings::INTERNAL_set_ambientLight", &RenderSettings_SetAmbientLight);
    RegisterBinding<SettingsSetFloat>("QuarnEngine.RenderSettings::set_haloStrength", &RenderSettings_SetHaloStrength);
    RegisterBinding<SettingsSetFloat>("QuarnEngine.RenderSettings::set_flareStrength", &RenderSettings_SetFlareStrength);
    RegisterBinding<SettingsSetObject>("QuarnEngine.RenderSettings::set_skybox", &RenderSettings_SetSkybox);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_QualitySettings)
{
    RegisterBinding<SettingsGetInt>("QuarnEngine.QualitySettings::get_activeColorSpace", &QualitySettings_GetActiveColorSpace);
}
