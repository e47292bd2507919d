#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Texture;

// Light types: the device's spot (0), directional (1) and point (2), and area lights, which are only baked.
constexpr int32_t kLightArea = 3;

enum LightShadowType : int32_t
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2,
};

// How a light's cookie is bound.
enum LightCookieMode : int32_t
{
    kLightCookieSpot = 0,
    kLightCookieCube = 1,
    kLightCookieDirectional = 2,
    kLightCookieNone = 3,
};

// Bits of m_Lightmapping.
enum LightmappingMode : int32_t
{
    kLightmappingMixed = 1,
    kLightmappingBaked = 2,
    kLightmappingRealtime = 4,
};

// What the fixed-function device takes for one light, derived from the light's settings and transform.
struct FixedFunctionLightData
{
    // World position with w 1; a directional light's forward axis with w 0.
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // A spot light's forward axis with w 0; (1, 0, 0, 0) for other lights.
    float spotDirection[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // The final colour with alpha 1; the set-up multiplies in the light's visibility fade.
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float range = 0.0f;
    // 25 / range², 0 for directional lights.
    float quadraticAttenuation = 0.0f;
    // Degrees; -1 for anything but a spot light.
    float spotAngle = -1.0f;
    int32_t lightType = 0;
};

// The shadow settings of a light, stored as "ShadowSettings".
struct ShadowSettings
{
    int32_t m_Type = kShadowNone;
    int32_t m_Resolution = -1; // -1: the quality level's resolution
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A light in the scene: directional, spot, point or area, on a game object. It validates its settings,
// derives what rendering needs on every change (final colour, spot constants, cookie and keyword,
// cached transform) and is listed in the light registry exactly while it is enabled in an active
// hierarchy. Main thread only; culling jobs read the listed lights while the main thread waits.
class Light : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Light, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit Light(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Light() override;

    // The transform-change handler and the old name of the bounce intensity.
    static void InitializeClass();

    // Lets go of the command buffers of every light event.
    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // Final colour, spot constants and cookie, recomputed after every change.
    void Precalc();
    void TransformChanged();
    // What the render settings renew when their spot cookie, halo or flare values change.
    void UpdateCookie();
    void UpdateHalo();
    void UpdateFlare();

    // Script-side setters and getters.
    int32_t GetType() const { return m_Type; }
    void SetType(int32_t type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    int32_t GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int32_t type) { m_Shadows.m_Type = type; }
    float GetShadowStrength() const { return m_Shadows.m_Strength; }
    void SetShadowStrength(float strength) { m_Shadows.m_Strength = strength; }
    float GetShadowBias() const { return m_Shadows.m_Bias; }
    void SetShadowBias(float bias) { m_Shadows.m_Bias = bias; }
    float GetShadowNormalBias() const { return m_Shadows.m_NormalBias; }
    ShadowSettings& GetShadowSettings() { return m_Shadows; }
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    int32_t GetCookie() const { return m_Cookie.GetInstanceID(); }
    void SetCookie(int32_t texture);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int32_t GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    int32_t GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int32_t mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value) { m_ActuallyLightmapped = value; }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    // Stores the switch and adds or removes the light's halo.
    void SetDrawHalo(bool drawHalo);

    // 2 for area lights, else m_Lightmapping.
    int32_t GetEffectiveLightmapping() const { return m_Type == kLightArea ? kLightmappingBaked : m_Lightmapping; }
    // m_Resolution, or the quality level's shadow resolution for -1.
    int32_t GetShadowResolution() const;
    // intensity * (0.3 r + 0.59 g + 0.11 b).
    float GetLuminance() const;

    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int32_t GetCookieTextureID() const { return m_CookieTextureID; }
    int32_t GetCookieMode() const { return m_CookieMode; }
    int32_t GetLightKeyword() const { return m_LightKeyword; }
    bool HasCookie() const;
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The light's forward axis in world space.
    Vector3f GetWorldDirection() const;
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }
    int32_t GetFlare() const { return m_Flare.GetInstanceID(); }
    // A different flare is stored and, for a light that is active and enabled, registered anew.
    void SetFlare(int32_t flare);

    // Command buffers by light event, run around the light's shadow map and screen-space mask.
    CommandBufferEventLists& GetCommandBuffers() { return m_CommandBuffers; }

    // The light registry's links.
    Light* m_RegistryPrevious = nullptr;
    Light* m_RegistryNext = nullptr;
    // The vertex-lit set-up's cached form of the light; every change of what it holds drops it.
    FixedFunctionLightData m_FixedFunctionData;
    bool m_FixedFunctionDataValid = false;

private:
    struct FlareReference
    {
        static const char* GetTypeString() { return "Flare"; }
    };

    void RefreshCachedTransform();
    // 1 << the game object's layer.
    uint32_t GetLayerBit() const;

    int32_t m_Type = kLightPoint;
    ColorRGBAf m_Color;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<FlareReference> m_Flare;
    int32_t m_RenderMode = 0;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_Lightmapping = kLightmappingRealtime;
    float m_BounceIntensity = 1.0f;

    ColorRGBAf m_FinalColor;
    float m_CotanHalfSpotAngle = 3.732f;
    float m_InvCosHalfSpotAngle = 1.0353f;
    int32_t m_CookieTextureID = 0;
    int32_t m_CookieMode = kLightCookieNone;
    int32_t m_LightKeyword = 1;
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    Vector3f m_WorldPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    CommandBufferEventLists m_CommandBuffers{kLightEventCount};
};
