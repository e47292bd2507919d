#include "Runtime/Camera/Settings/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

using Quarn::Material;

QUARN_IMPLEMENT_OBJECT_CLASS(RenderSettings, kConcreteClass, .initialize = &RenderSettings::InitializeClass,
                             .postInitialize = &RenderSettings::PostInitializeClass, .cleanup = &RenderSettings::CleanupClass);

namespace
{
constexpr int kRenderSettingsVersion = 6;
constexpr uint32_t kRenderSettingsHiddenFlag = 0x800;
constexpr const char* kRenderSettingsSpotCookieName = "Soft.psd";
// The fog parameters' first two lanes: density / sqrt(ln 2) and density / ln 2.
constexpr float kRenderSettingsInvSqrtLn2 = 1.2011224f;
constexpr float kRenderSettingsInvLn2 = 1.442695f;

int32_t g_RenderSettingsLightTextureB0 = -1;
int32_t g_RenderSettingsHaloFalloff = -1;

struct RenderSettingsPropertyNames
{
    RenderSettingsPropertyNames()
    {
        RegisterPropertyName(&g_RenderSettingsLightTextureB0, "_LightTextureB0");
        RegisterPropertyName(&g_RenderSettingsHaloFalloff, "_HaloFalloff");
    }
} g_RenderSettingsPropertyNames;

// The ids asked for during static initialisation are filled in when the name registry starts; one
// still at -1 is asked for again.
int32_t RenderSettingsPropertyID(int32_t& slot, const char* name)
{
    if (slot == -1)
        slot = PropertyIDForName(name);
    return slot;
}

// A probe stored as 27 floats "sh[ 0]" to "sh[26]".
struct RenderSettingsStoredProbe
{
    SphericalHarmonicsL2& probe;
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const std::vector<std::string> names = [] {
            std::vector<std::string> list;
            for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            {
                char name[8];
                std::snprintf(name, sizeof(name), "sh[%2d]", i);
                list.emplace_back(name);
            }
            return list;
        }();
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(probe.sh[i], names[static_cast<size_t>(i)].c_str());
    }
};

bool RenderSettingsLinear() { return GetActiveColorSpace() == 1; }

ColorRGBAf RenderSettingsSubtract(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }

Vector4f RenderSettingsSplat(float value) { return Vector4f(value, value, value, value); }

Vector4f RenderSettingsColorVector(const ColorRGBAf& color) { return Vector4f(color.r, color.g, color.b, color.a); }

void RenderSettingsSetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().SetVector(index, value);
}

void RenderSettingsSetGlobalTexture(int32_t& slot, const char* name, Texture* texture)
{
    GlobalShaderState* state = GetGlobalShaderStatePtr();
    const int32_t id = RenderSettingsPropertyID(slot, name);
    if (state != nullptr && id != -1)
        state->globalSheet.SetTexture(id, texture);
}

template<class T>
T* RenderSettingsResolve(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<T*>(ResolvePPtr(instanceID)) : nullptr;
}
} // namespace

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_AmbientSkyColor(0.212f, 0.227f, 0.259f, 1.0f)
    , m_AmbientEquatorColor(0.114f, 0.125f, 0.133f, 1.0f)
    , m_AmbientGroundColor(0.047f, 0.043f, 0.035f, 1.0f)
    , m_FogColor(0.5f, 0.5f, 0.5f, 1.0f)
{
    m_AmbientProbe.Clear();
    m_AmbientProbeInGamma.Clear();
    m_FinalAmbientProbe.Clear();
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::InitializeClass()
{
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    CreateLightRegistry();
    CreateReflectionProbes();
    // The built-in textures belong to a graphics device: made when graphics start, or right after
    // the classes when a device is up already.
    GetEngineHookTable()->gfxInitialized.Unregister(&InitializeBuiltinTextures);
    GetEngineHookTable()->gfxInitialized.Register(&InitializeBuiltinTextures);
}

void RenderSettings::PostInitializeClass()
{
    if (GetGfxDevicePtr() != nullptr)
        InitializeBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    GetEngineHookTable()->gfxInitialized.Unregister(&InitializeBuiltinTextures);
    DestroyReflectionProbes();
    DestroyLightRegistry();
}

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kRenderSettingsVersion);
    // Older data, read by name only (the stream passes always see the current version).
    const bool hadSingleAmbient = transfer.VersionAtMost(1);
    const bool hadOneProbe = transfer.VersionAtMost(2);
    const bool flatTookEquator = transfer.VersionAtMost(4);
    const bool storedLinearIntensities = transfer.VersionAtMost(5);

    transfer.Transfer(m_Fog, "m_Fog", kRenderSettingsHiddenFlag);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_FogMode, "m_FogMode", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", kRenderSettingsHiddenFlag);
    RenderSettingsStoredProbe probe{m_AmbientProbe};
    transfer.Transfer(probe, "m_AmbientProbe");
    RenderSettingsStoredProbe probeInGamma{m_AmbientProbeInGamma};
    transfer.Transfer(probeInGamma, "m_AmbientProbeInGamma");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", kRenderSettingsHiddenFlag);
    transfer.Transfer(m_Sun, "m_Sun");

    if (!transfer.IsReading())
        return;
    if (hadSingleAmbient)
    {
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = ambient;
        m_AmbientEquatorColor = ambient;
        m_AmbientGroundColor = ambient;
        m_AmbientMode = kAmbientFlat;
    }
    if (hadOneProbe)
        m_AmbientProbeInGamma = m_AmbientProbe;
    if (flatTookEquator && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (storedLinearIntensities)
    {
        if (m_AmbientMode != kAmbientTrilight && RenderSettingsLinear())
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}
IMPLEMENT_TRANSFER_PASSES(RenderSettings)

void RenderSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // The instance ID only: the built-in file is read when the cookie is first used.
    m_SpotCookie.SetInstanceID(GetDefaultResourceTable().Lookup(ClassIDs::Texture2D, kRenderSettingsSpotCookieName));
    m_HaloTexture.SetInstanceID(0);
    // Computed with the ambient mode as it stood before the reset.
    UpdateAmbientProbe();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_AmbientMode = kAmbientSkybox;
    m_CustomReflection.SetInstanceID(0);
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    m_LinearFogEnd = std::max(m_LinearFogEnd, m_LinearFogStart + 0.01f);
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    RenderSettingsSetGlobalTexture(g_RenderSettingsLightTextureB0, "_LightTextureB0", GetBuiltinAttenuationTexture());
    if (GetSpotCookie() == nullptr)
    {
        Object* soft = GetDefaultResourceTable().Find(ClassIDs::Texture2D, kRenderSettingsSpotCookieName);
        m_SpotCookie.SetInstanceID(soft != nullptr ? soft->GetInstanceID() : 0);
    }
    UpdateAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetFixedFunctionLightCount(0);
    if ((loadMode & 1) == 0)
        RefreshLights(kRefreshLightsAll);
    ApplyDefaultReflection();
}

ColorRGBAf RenderSettings::ConvertForColorSpace(const ColorRGBAf& color)
{
    if (!RenderSettingsLinear())
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

ColorRGBAf RenderSettings::ScaledAndConverted(const ColorRGBAf& color) const
{
    return ConvertForColorSpace(color * m_AmbientIntensity);
}

void RenderSettings::UpdateAmbientProbe()
{
    const bool hasSkybox = RenderSettingsResolve<Material>(m_SkyboxMaterial.GetInstanceID()) != nullptr;
    m_FinalAmbientProbe.Clear();
    if (m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && hasSkybox))
    {
        const bool linear = RenderSettingsLinear();
        const float weight = linear ? GammaToLinearSpace(m_AmbientIntensity) : m_AmbientIntensity;
        m_FinalAmbientProbe.AddWeighted(linear ? m_AmbientProbe : m_AmbientProbeInGamma, weight);
        return;
    }
    const ColorRGBAf sky = ScaledAndConverted(m_AmbientSkyColor);
    ColorRGBAf equator = ScaledAndConverted(m_AmbientEquatorColor);
    ColorRGBAf ground = ScaledAndConverted(m_AmbientGroundColor);
    if (m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat)
        equator = ground = sky;
    m_FinalAmbientProbe.AddAmbientLight(equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), RenderSettingsSubtract(sky, equator));
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), RenderSettingsSubtract(ground, equator));
}

void RenderSettings::ApplyFog() const
{
    const int32_t mode = m_Fog ? m_FogMode : 0;
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params(0.0f, 0.0f, 0.0f, 0.0f);
    if (mode != 0)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        params.x = density * kRenderSettingsInvSqrtLn2;
        params.y = density * kRenderSettingsInvLn2;
        if (mode == 1)
        {
            const float range = end - start;
            const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
            params.z = -inverse;
            params.w = end * inverse;
        }
    }
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        RenderSettingsSetBuiltinVector(*device, "quarn_FogStart", RenderSettingsSplat(start));
        RenderSettingsSetBuiltinVector(*device, "quarn_FogEnd", RenderSettingsSplat(end));
        RenderSettingsSetBuiltinVector(*device, "quarn_FogDensity", RenderSettingsSplat(density));
        RenderSettingsSetBuiltinVector(*device, "quarn_FogParams", params);
        RenderSettingsSetBuiltinVector(*device, "quarn_FogColor", RenderSettingsColorVector(ConvertForColorSpace(m_FogColor)));
    }
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
    {
        state->sceneFogMode = mode;
        const char* const keywords[] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
        for (int i = 0; i < 3; ++i)
        {
            const int32_t id = GetKeywordIndex(keywords[i]);
            if (id < 0)
                continue;
            if (mode == i + 1)
                state->globalKeywords.Set(id);
            else
                state->globalKeywords.Clear(id);
        }
    }
}

void RenderSettings::ApplyHaloTexture() const
{
    Texture* halo = RenderSettingsResolve<Texture2D>(m_HaloTexture.GetInstanceID());
    if (halo == nullptr)
        halo = GetBuiltinHaloTexture();
    RenderSettingsSetGlobalTexture(g_RenderSettingsHaloFalloff, "_HaloFalloff", halo);
}

ColorRGBAf RenderSettings::GetFixedFunctionAmbient() const { return ScaledAndConverted(m_AmbientSkyColor) * 0.5f; }

ColorRGBAf RenderSettings::GetScaledAmbientSkyColor() const { return m_AmbientSkyColor * m_AmbientIntensity; }

void RenderSettings::SetupAmbient() const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->SetFixedFunctionAmbient(GetFixedFunctionAmbient());
    RenderSettingsSetBuiltinVector(*device, "quarn_AmbientSky", RenderSettingsColorVector(ScaledAndConverted(m_AmbientSkyColor)));
    RenderSettingsSetBuiltinVector(*device, "quarn_AmbientEquator", RenderSettingsColorVector(ScaledAndConverted(m_AmbientEquatorColor)));
    RenderSettingsSetBuiltinVector(*device, "quarn_AmbientGround", RenderSettingsColorVector(ScaledAndConverted(m_AmbientGroundColor)));
}

float RenderSettings::CalculateFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float scaled = m_FogDensity * distance;
    return 1.0f - std::exp(-(scaled * scaled));
}

Texture2D* RenderSettings::GetSpotCookie() const { return RenderSettingsResolve<Texture2D>(m_SpotCookie.GetInstanceID()); }

Light* RenderSettings::GetSun() const
{
    if (Light* sun = RenderSettingsResolve<Light>(m_Sun.GetInstanceID()))
        return sun;
    return FindMainLight(false);
}

void RenderSettings::RefreshLights(int32_t kind) const
{
    std::vector<int32_t> lights;
    FindObjectIDsOfClass(ClassIDs::Light, &lights, false);
    for (int32_t instanceID : lights)
    {
        Light* light = RenderSettingsResolve<Light>(instanceID);
        if (light == nullptr)
            continue;
        if (kind == kRefreshLightsAll)
            light->UpdateCookie();
        if (kind == kRefreshLightsAll || kind == kRefreshLightsHalo)
            light->UpdateHalo();
        if (kind == kRefreshLightsAll || kind == kRefreshLightsFlare)
            light->UpdateFlare();
    }
}

void RenderSettings::ApplyDefaultReflection() const
{
    const PPtr<CubemapReference>& source = m_DefaultReflectionMode != 0 ? m_CustomReflection : m_GeneratedSkyboxReflection;
    Cubemap* cubemap = RenderSettingsResolve<Cubemap>(source.GetInstanceID());
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetDefaultReflection(cubemap != nullptr ? cubemap->GetInstanceID() : 0, m_ReflectionIntensity);
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    UpdateAmbientProbe();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    RefreshLights(kRefreshLightsHalo);
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    RefreshLights(kRefreshLightsFlare);
}

void RenderSettings::SetSkyboxMaterial(Material* material)
{
    m_SkyboxMaterial.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    if (RenderSettingsResolve<Material>(m_SkyboxMaterial.GetInstanceID()) != nullptr)
        return;
    if (RenderSettingsResolve<Cubemap>(m_GeneratedSkyboxReflection.GetInstanceID()) != nullptr)
        m_GeneratedSkyboxReflection.SetInstanceID(0);
    ApplyDefaultReflection();
}

RenderSettings* GetRenderSettings() { return static_cast<RenderSettings*>(GetGlobalManager(kRenderSettingsSlot)); }
