/*
 * Turns an object's packed pair of lightmap indices into the state its passes read: one keyword
 * from each of three groups in the global keyword set, and textures bound by built-in slot.
 * SetupLightmaps splits the pair, selects the keywords, then takes the textures from the settings
 * and binds them. SetLightmapDecodeValues writes the decode vectors to the device and does not
 * depend on an object. Both share one slot table, filled by name on first use and kept from then
 * on.
 */
#include "Runtime/Camera/Lighting/LightmapSetup.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
// Built-in keyword ids (registered first, in this order, by the keyword registry).
enum LightmapSetupKeyword
{
    // The ids of a group have to stay consecutive, because LightmapSetupSelect clears the whole
    // range from first to last.
    kLightmapOffKeyword = 13,
    kLightmapOnKeyword = 14,
    kDirLightmapOffKeyword = 15,
    kDirLightmapCombinedKeyword = 16,
    kDirLightmapSeparateKeyword = 17,
    kDynamicLightmapOffKeyword = 18,
    kDynamicLightmapOnKeyword = 19,
};

// The directional modes of the baked lightmaps.
constexpr int32_t kLightmapSetupCombinedMode = 1;
constexpr int32_t kLightmapSetupSeparateMode = 2;
// The second mode value at which the directional keyword follows the render query instead.
constexpr int32_t kLightmapSetupQueriedSecondaryMode = 2;

// Indices into the built-in tables, looked up by name once.
struct LightmapSetupSlots
{
    // A slot left at -1 is skipped when textures are bound or decode values written.
    int lightmap = -1;
    int lightmapInd = -1;
    int dynamicLightmap = -1;
    int dynamicDirectionality = -1;
    int dynamicNormal = -1;
    int lightmapDecode = -1;
    int dynamicLightmapDecode = -1;
};

const LightmapSetupSlots& LightmapSetupGetSlots()
{
    // The initialiser runs once, at the first call, so a name missing from the built-in tables at
    // that moment is not looked up again.
    static const LightmapSetupSlots slots = [] {
        LightmapSetupSlots s;
        FindBuiltinTextureParam("quarn_Lightmap", &s.lightmap);
        FindBuiltinTextureParam("quarn_LightmapInd", &s.lightmapInd);
        FindBuiltinTextureParam("quarn_DynamicLightmap", &s.dynamicLightmap);
        FindBuiltinTextureParam("quarn_DynamicDirectionality", &s.dynamicDirectionality);
        FindBuiltinTextureParam("quarn_DynamicNormal", &s.dynamicNormal);
        FindBuiltinVectorParam("quarn_Lightmap_HDR", &s.lightmapDecode);
        FindBuiltinVectorParam("quarn_DynamicLightmap_HDR", &s.dynamicLightmapDecode);
        return s;
    }();
    return slots;
}

// Binds the texture as a 2D built-in: the shader layer's property, which passes read, and the
// device's record of it.
void LightmapSetupBindTexture(int slot, TextureID texture)
{
    if (slot < 0 || slot >= kBuiltinTextureCount)
        return;
    // This happens even without a device; only the device's record is skipped then.
    ShaderLang::GetBuiltinTextureProperty(slot).AssignTexture(texture, kTexDim2D, nullptr, nullptr);
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        BuiltinTextureRecord& record = device->GetBuiltinParamValues().textures[slot];
        record.textureID = static_cast<int32_t>(texture.m_ID);
        record.dimension = kTexDim2D;
    }
}

// Clears the group before setting one member, so no earlier choice survives: choosing 16 from 15
// to 17 clears all three and then sets 16. The chosen id has to lie inside the range.
void LightmapSetupSelect(ShaderKeywordMask& keywords, int first, int last, int chosen)
{
    for (int keyword = first; keyword <= last; ++keyword)
        keywords.Clear(keyword);
    keywords.Set(chosen);
}

int LightmapSetupDirectionalKeyword(const LightmapSettings* settings)
{
    if (settings == nullptr)
        return kDirLightmapOffKeyword;
    // This mode takes precedence over GetLightmapsMode, and it gives combined or off but not the
    // separate keyword.
    if (settings->GetSecondaryLightmapsMode() == kLightmapSetupQueriedSecondaryMode)
        return QueryRenderLightmapsMode() == kLightmapSetupSeparateMode ? kDirLightmapCombinedKeyword : kDirLightmapOffKeyword;
    switch (settings->GetLightmapsMode())
    {
        case kLightmapSetupSeparateMode: return kDirLightmapSeparateKeyword;
        case kLightmapSetupCombinedMode: return kDirLightmapCombinedKeyword;
        default: return kDirLightmapOffKeyword;
    }
}
} // namespace

void SetupLightmaps(const LightmapSettings* settings, uint32_t lightmapIndices)
{
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    if (state == nullptr)
        return;
    ShaderKeywordMask& keywords = state->globalKeywords;
    const LightmapSetupSlots& slots = LightmapSetupGetSlots();
    // For example, 0xFFFF0003 gives baked index 3 and no real-time lightmap.
    const uint16_t baked = static_cast<uint16_t>(lightmapIndices & 0xFFFFu);
    const uint16_t realtime = static_cast<uint16_t>(lightmapIndices >> 16);
    const bool hasBaked = IsLightmappedIndex(baked);
    // A real-time index is a signed 16-bit value with -1 alone meaning none.
    const bool hasRealtime = realtime != 0xFFFFu;

    // An object with neither lightmap gets the directional keyword off whatever the settings say.
    const int directional = hasBaked || hasRealtime ? LightmapSetupDirectionalKeyword(settings) : kDirLightmapOffKeyword;
    LightmapSetupSelect(keywords, kDirLightmapOffKeyword, kDirLightmapSeparateKeyword, directional);

    if (!hasBaked)
    {
        // Nothing is unbound here: an earlier object's textures stay in their slots and just the
        // keyword changes.
        LightmapSetupSelect(keywords, kLightmapOffKeyword, kLightmapOnKeyword, kLightmapOffKeyword);
    }
    else
    {
        LightmapSetupSelect(keywords, kLightmapOffKeyword, kLightmapOnKeyword, kLightmapOnKeyword);
        // The default pair is bound like any other, replacing what an earlier object left in the
        // slots.
        const LightmapTextures textures = settings != nullptr ? settings->GetLightmapTextures(baked) : LightmapTextures{};
        LightmapSetupBindTexture(slots.lightmap, textures.lightmap);
        LightmapSetupBindTexture(slots.lightmapInd, textures.indirect);
    }

    if (!hasRealtime)
    {
        LightmapSetupSelect(keywords, kDynamicLightmapOffKeyword, kDynamicLightmapOnKeyword, kDynamicLightmapOffKeyword);
        return;
    }
    LightmapSetupSelect(keywords, kDynamicLightmapOffKeyword, kDynamicLightmapOnKeyword, kDynamicLightmapOnKeyword);
    const DynamicLightmapTextures textures =
        settings != nullptr ? settings->GetDynamicLightmapTextures(realtime) : DynamicLightmapTextures{};
    LightmapSetupBindTexture(slots.dynamicLightmap, textures.lightmap);
    // Mode 0 binds neither extra texture, mode 1 the directionality, mode 2 the directionality and
    // the normal.
    const int32_t mode = settings != nullptr ? settings->GetLightmapsMode() : 0;
    if (mode == kLightmapSetupCombinedMode || mode == kLightmapSetupSeparateMode)
        LightmapSetupBindTexture(slots.dynamicDirectionality, textures.directionality);
    if (mode == kLightmapSetupSeparateMode)
        LightmapSetupBindTexture(slots.dynamicNormal, textures.normal);
}

void SetLightmapDecodeValues(const LightmapSettings& settings)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const LightmapSetupSlots& slots = LightmapSetupGetSlots();
    BuiltinParamValues& values = device->GetBuiltinParamValues();
    // The two vectors are written independently, so one missing slot does not hold back the other.
    if (slots.lightmapDecode >= 0)
        values.SetVector(slots.lightmapDecode, settings.GetLightmapDecodeValues());
    if (slots.dynamicLightmapDecode >= 0)
        values.SetVector(slots.dynamicLightmapDecode, settings.GetDynamicLightmapDecodeValues());
}
