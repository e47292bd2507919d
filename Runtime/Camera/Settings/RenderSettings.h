#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Cubemap;
class Light;
class Texture2D;
namespace Quarn
{
class Material;
}

enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

// What RefreshLights renews on every light.
enum RenderSettingsLightRefresh : int32_t
{
    kRefreshLightsAll = 0,
    kRefreshLightsHalo = 1,
    kRefreshLightsFlare = 2,
};

// The scene's global look (manager slot 20): fog, ambient light, skybox, halo and flare strengths, the
// default spot cookie and halo texture, the default reflection and the sun. It does no per-frame work:
// it publishes its values to the graphics device, the global shader state, the lights and the
// reflection probes after loading and whenever a setter changes one. Main thread only.
class RenderSettings : public LevelGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
    DECLARE_TRANSFER_PASSES(override)
    explicit RenderSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~RenderSettings() override;

    // Creates the light registry and the reflection-probe manager, registers the old field names and
    // has graphics start-up make the built-in textures; the clean-up undoes all but the renames.
    static void InitializeClass();
    static void CleanupClass();
    // After every class started: the built-in textures, when a graphics device exists.
    static void PostInitializeClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    void SetUseFog(bool fog);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogDensity(float density);
    void SetAmbientSkyColor(const ColorRGBAf& color);
    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);
    void SetSkyboxMaterial(Quarn::Material* material);

    // Pushes the ambient values to the device before a forward or vertex-lit camera pass.
    void SetupAmbient() const;
    ColorRGBAf GetFixedFunctionAmbient() const;
    // The sky colour times the intensity on all four channels, never converted.
    ColorRGBAf GetScaledAmbientSkyColor() const;
    // 1 - e^-(density^2 distance^2) whatever the fog mode (flares fade with it), 0 with fog off.
    float CalculateFogFactor(float distance) const;
    // The default cookie of spot lights; null when it does not resolve.
    Texture2D* GetSpotCookie() const;
    // m_Sun when it resolves, else the main light over all enabled lights.
    Light* GetSun() const;

    void UpdateAmbientProbe();
    void ApplyFog() const;
    void ApplyHaloTexture() const;
    void RefreshLights(int32_t kind) const;
    void ApplyDefaultReflection() const;

    // Field access for the lights, the render loops and the probe and GI code.
    bool GetUseFog() const { return m_Fog; }
    int32_t GetFogMode() const { return m_FogMode; }
    void SetFogMode(int32_t mode) { m_FogMode = mode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; }
    void SetLinearFogEnd(float end) { m_LinearFogEnd = end; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    void SetAmbientEquatorColor(const ColorRGBAf& color) { m_AmbientEquatorColor = color; }
    void SetAmbientGroundColor(const ColorRGBAf& color) { m_AmbientGroundColor = color; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    void SetAmbientIntensity(float intensity) { m_AmbientIntensity = intensity; }
    int32_t GetAmbientMode() const { return m_AmbientMode; }
    void SetAmbientMode(int32_t mode) { m_AmbientMode = mode; }
    SphericalHarmonicsL2& GetAmbientProbe() { return m_AmbientProbe; }
    SphericalHarmonicsL2& GetAmbientProbeInGamma() { return m_AmbientProbeInGamma; }
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int32_t GetSpotCookieID() const { return m_SpotCookie.GetInstanceID(); }
    void SetSpotCookieID(int32_t texture) { m_SpotCookie.SetInstanceID(texture); }
    int32_t GetHaloTextureID() const { return m_HaloTexture.GetInstanceID(); }
    void SetHaloTextureID(int32_t texture) { m_HaloTexture.SetInstanceID(texture); }
    int32_t GetSkyboxMaterialID() const { return m_SkyboxMaterial.GetInstanceID(); }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    void SetReflectionIntensity(float intensity) { m_ReflectionIntensity = intensity; }
    int32_t GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    void SetDefaultReflectionMode(int32_t mode) { m_DefaultReflectionMode = mode; }
    int32_t GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    void SetDefaultReflectionResolution(int32_t resolution) { m_DefaultReflectionResolution = resolution; }
    int32_t GetReflectionBounces() const { return m_ReflectionBounces; }
    void SetReflectionBounces(int32_t bounces) { m_ReflectionBounces = bounces; }
    int32_t GetCustomReflectionID() const { return m_CustomReflection.GetInstanceID(); }
    void SetCustomReflectionID(int32_t cubemap) { m_CustomReflection.SetInstanceID(cubemap); }
    int32_t GetGeneratedSkyboxReflectionID() const { return m_GeneratedSkyboxReflection.GetInstanceID(); }
    void SetGeneratedSkyboxReflectionID(int32_t cubemap) { m_GeneratedSkyboxReflection.SetInstanceID(cubemap); }
    int32_t GetSunID() const { return m_Sun.GetInstanceID(); }
    void SetSunID(int32_t light) { m_Sun.SetInstanceID(light); }

private:
    struct MaterialReference
    {
        static const char* GetTypeString() { return "Material"; }
    };
    struct CubemapReference
    {
        static const char* GetTypeString() { return "Cubemap"; }
    };
    struct Texture2DReference
    {
        static const char* GetTypeString() { return "Texture2D"; }
    };
    struct LightReference
    {
        static const char* GetTypeString() { return "Light"; }
    };

    // Gamma-to-linear of rgb when the active colour space is linear; alpha as it is.
    static ColorRGBAf ConvertForColorSpace(const ColorRGBAf& color);
    // The colour with rgb times the intensity, converted, and alpha times the intensity.
    ColorRGBAf ScaledAndConverted(const ColorRGBAf& color) const;

    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    SphericalHarmonicsL2 m_AmbientProbeInGamma;
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = kAmbientSkybox;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = 3;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2DReference> m_SpotCookie;
    PPtr<Texture2DReference> m_HaloTexture;
    PPtr<MaterialReference> m_SkyboxMaterial;
    float m_ReflectionIntensity = 1.0f;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    PPtr<CubemapReference> m_CustomReflection;
    PPtr<CubemapReference> m_GeneratedSkyboxReflection;
    PPtr<LightReference> m_Sun;
};

// The scene's render settings (manager slot 20); null while no scene has one.
RenderSettings* GetRenderSettings();
