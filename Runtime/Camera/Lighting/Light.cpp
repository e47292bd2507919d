/*
 * Keeps a light's stored settings within range and derives from them what rendering reads.
 * Loading, transform changes on an active light and most setters end in Precalc, which computes
 * the final colour and spot constants and then renews cookie, halo and flare. Position and matrix
 * are cached from the transform, so RefreshCachedTransform has to run before anything that places
 * the halo or flare. Those two live in their managers and are held here by handle, with 0 for no
 * halo and -1 for no flare. Code that changes a value held in the fixed-function form must also
 * clear m_FixedFunctionDataValid.
 */
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightShaderSetup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/Effects/HaloManager.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Shaders/ShaderTexture.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Light, kConcreteClass, .initialize = &Light::InitializeClass);

namespace
{
// Transfer still reads older data: up to version 1 there is no cookie size, and up to version 4
// the intensity is on half the present scale.
constexpr int kLightSerializedVersion = 6;
constexpr uint32_t kLightEditorHiddenFlags = 2048;
constexpr uint32_t kLightBakedFlags = 0x800001;
constexpr uint32_t kLightMaskBitsFlags = 0x400001;
constexpr float kLightDegreesToRadians = 3.14159265358979323846f / 180.0f;

bool LightColorSpaceIsLinear() { return GetActiveColorSpace() == 1; }

// The cast holds because InitializeClass registers this handler under the Light class ID.
void LightTransformChangedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<Light*>(receiver)->TransformChanged(); }
} // namespace

template<class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_NormalBias, "m_NormalBias");
}

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f) {}

Light::~Light() = default;

void Light::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::Light, EngineMessages::OnTransformChanged, &LightTransformChangedHandler, kMessageParameterInt);
    // Data stored under the first name is read into the field transferred under the second.
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterLightShaderProperties();
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kLightSerializedVersion);
    // A remapping pass needs the object references alone, so it leaves before the plain values and
    // the version upgrades.
    if (transfer.IsRemapping())
    {
        transfer.Transfer(m_Cookie, "m_Cookie");
        transfer.Transfer(m_Flare, "m_Flare");
        return;
    }
    transfer.Transfer(m_Type, "m_Type", kLightEditorHiddenFlags);
    transfer.Transfer(m_Color, "m_Color", kLightEditorHiddenFlags);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", kLightEditorHiddenFlags);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kLightEditorHiddenFlags);
    const bool beforeCookieSize = transfer.VersionAtMost(1);
    if (!beforeCookieSize)
        transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kLightEditorHiddenFlags);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", kLightBakedFlags);
    // Pads after the two bools so that the next field starts aligned; moving it changes the stored
    // layout.
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    BitField cullingMask{m_CullingMask, kLightMaskBitsFlags};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if (transfer.IsReading())
    {
        // The size is derived once the spot angle has been read: an angle of 30 gives a cookie
        // size of 60.
        if (beforeCookieSize)
            m_CookieSize = m_SpotAngle * 2.0f;
        // A stored 0.5 becomes 1. In linear space the doubled value is also taken to gamma,
        // because Precalc converts colour times intensity back to linear; doubling after the
        // conversion would give another result.
        if (transfer.VersionAtMost(4))
        {
            m_Intensity *= 2.0f;
            if (LightColorSpaceIsLinear())
                m_Intensity = LinearToGammaSpace(m_Intensity);
        }
    }
}
IMPLEMENT_TRANSFER_PASSES(Light)

void Light::ResetToDefaults()
{
    // The values match the member initializers in the class. The derived fields and manager
    // handles are not touched here; they follow at the next Precalc.
    Super::ResetToDefaults();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    m_Cookie.SetInstanceID(0);
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_Flare.SetInstanceID(0);
    m_RenderMode = 0;
    m_CullingMask = 0xFFFFFFFFu;
    m_Lightmapping = kLightmappingRealtime;
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    // A cookie reference that does not resolve to a texture is kept as it is; the checks apply to
    // a resolved one.
    if (Texture* cookie = dynamic_cast<Texture*>(ResolvePPtr(m_Cookie.GetInstanceID())))
    {
        const bool cube = dynamic_cast<Cubemap*>(cookie) != nullptr;
        // Point lights take a cubemap and other types a flat texture. The comparison catches both
        // mismatches: a flat texture on a point light (true, false) and a cubemap on a spot light
        // (false, true).
        if ((m_Type == kLightPoint) != cube)
            m_Cookie.SetInstanceID(0);
        else if (m_Type == kLightSpot && cookie->GetSourceWidth() != cookie->GetSourceHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie.SetInstanceID(0);
        }
    }
    m_Type = std::clamp(m_Type, 0, 3);
    // Exactly one mode bit has to be set: 0 or a combination such as 3 falls back to realtime.
    if (m_Lightmapping != kLightmappingMixed && m_Lightmapping != kLightmappingBaked && m_Lightmapping != kLightmappingRealtime)
        m_Lightmapping = kLightmappingRealtime;
    m_Range = std::max(m_Range, 0.0f);
    // Keeps the half angle between 0.5 and 89.5 degrees, so neither the sine nor the cosine that
    // Precalc divides by is zero.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
}

void Light::ReleaseBeforeDestroy()
{
    m_CommandBuffers.ClearAll();
    Super::ReleaseBeforeDestroy();
}

void Light::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Comes before Precalc, which hands the cached position to the halo and flare.
    if ((loadMode & 1) == 0 && IsActiveAndEnabled())
        RefreshCachedTransform();
    m_FixedFunctionDataValid = false;
    Precalc();
}

void Light::JoinManagers()
{
    // An inactive light ignores transform changes apart from dropping its fixed-function data, so
    // the cache may be stale here and is renewed before the halo and flare use it.
    RefreshCachedTransform();
    if (LightRegistry* registry = GetLightRegistry())
        registry->Add(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::LeaveManagers()
{
    if (LightRegistry* registry = GetLightRegistry())
        registry->Remove(*this);
    // The same calls that add the halo and flare give them back here, since both decide by
    // IsActiveAndEnabled; it must already be false at this point.
    UpdateHalo();
    UpdateFlare();
}

void Light::TransformChanged()
{
    // Cleared for inactive lights too, because the fixed-function form holds the position and
    // direction.
    m_FixedFunctionDataValid = false;
    if (IsActiveAndEnabled())
    {
        RefreshCachedTransform();
        Precalc();
    }
}

void Light::RefreshCachedTransform()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    // Without a transform the last cached matrix and position stay in use.
    if (transform == nullptr)
        return;
    m_FixedFunctionDataValid = false;
    // Scale is left out, so distances in light space stay in world units.
    m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
    m_WorldPosition = transform->GetPosition();
}

Vector3f Light::GetWorldDirection() const
{
    // Inverts the cached matrix on each call, so the result is as recent as the last refresh; a
    // matrix that cannot be inverted yields +Z.
    Matrix4x4f localToWorld;
    if (!Matrix4x4f::InvertFull(m_WorldToLocal, localToWorld))
        return Vector3f(0.0f, 0.0f, 1.0f);
    return localToWorld.GetAxisZ();
}

void Light::Precalc()
{
    const bool linear = LightColorSpaceIsLinear();
    float rgb[3] = {m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity};
    // Intensity is multiplied in before the conversion, so it acts as a gamma-space factor. Alpha,
    // set below, is not converted.
    if (linear)
        for (float& channel : rgb)
            channel = GammaToLinearSpace(channel);
    m_FinalColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], m_Intensity * m_Color.a);
    // For 30 degrees the half angle is 15, giving a cotangent of 3.732 and an inverse cosine of
    // 1.0353, the initial values of the two members.
    const float half = m_SpotAngle * 0.5f * kLightDegreesToRadians;
    m_CotanHalfSpotAngle = std::cos(half) / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(half);
    UpdateCookie();
    UpdateHalo();
    UpdateFlare();
}

bool Light::HasCookie() const { return dynamic_cast<Texture*>(ResolvePPtr(m_Cookie.GetInstanceID())) != nullptr; }

void Light::UpdateCookie()
{
    // A reference that does not resolve counts as no cookie, so texture, mode and keyword agree
    // with each other.
    const int32_t cookie = HasCookie() ? m_Cookie.GetInstanceID() : 0;
    switch (m_Type)
    {
    case kLightPoint:
    {
        // Without a cookie the built-in attenuation texture takes the slot. The mode stays cube
        // either way, and the keyword, 4 or 3, tells the cases apart.
        Texture2D* attenuation = cookie == 0 ? GetBuiltinAttenuationTexture() : nullptr;
        m_CookieTextureID = cookie != 0 ? cookie : (attenuation != nullptr ? attenuation->GetInstanceID() : 0);
        m_CookieMode = kLightCookieCube;
        m_LightKeyword = cookie != 0 ? 4 : 3;
        break;
    }
    case kLightDirectional:
        m_CookieTextureID = cookie;
        m_CookieMode = cookie != 0 ? kLightCookieDirectional : kLightCookieNone;
        m_LightKeyword = cookie != 0 ? 2 : 1;
        break;
    case kLightSpot:
    {
        // Without a cookie of its own a lit spot light takes the scene's default spot cookie.
        if (cookie == 0 && IsActiveAndEnabled())
        {
            // The fallback goes into m_CookieTextureID and not m_Cookie, so it is not stored with
            // the light, HasCookie stays false, and a later call can pick up another scene cookie.
            const RenderSettings* settings = GetRenderSettings();
            const Texture2D* fallback = settings != nullptr ? settings->GetSpotCookie() : nullptr;
            m_CookieTextureID = fallback != nullptr ? fallback->GetInstanceID() : 0;
        }
        else
            m_CookieTextureID = cookie;
        m_CookieMode = kLightCookieSpot;
        m_LightKeyword = 0;
        break;
    }
    default:
        break;
    }
}

uint32_t Light::GetLayerBit() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    // The mask keeps the shift within 0 to 31. Layer 5 gives 32; a light without a game object
    // counts as layer 0.
    return gameObject != nullptr ? 1u << (gameObject->GetLayer() & 31) : 1u;
}

// Brings the halo in line with the current state, whether that means adding, updating or removing
// it, so it may be called after any change and repeatedly.
void Light::UpdateHalo()
{
    // The scene's halo manager; a light that outlived its scene's manager has nothing to give back.
    HaloManager* manager = GetHaloManager();
    if (m_DrawHalo && IsActiveAndEnabled() && manager != nullptr)
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = manager->AddHalo();
        // When the manager hands out no halo the handle stays 0, and the next call tries again.
        if (m_HaloHandle == 0)
            return;
        const RenderSettings* settings = GetRenderSettings();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        // Strength goes through the gamma conversion for the colour but is used as it is for the
        // last argument below: strength 0.5 and range 10 pass 5.
        const ColorRGBA32 color = PackColorRGBA32(m_Color * (m_Intensity * LinearToGammaSpace(strength)));
        manager->UpdateHalo(m_HaloHandle, color, GetLayerBit(), m_WorldPosition, strength * m_Range);
        return;
    }
    if (m_HaloHandle != 0 && manager != nullptr)
        manager->RemoveHalo(m_HaloHandle);
    // Reset even when the manager is gone, so an old handle is never used with a later manager.
    m_HaloHandle = 0;
}

void Light::SetDrawHalo(bool drawHalo)
{
    m_DrawHalo = drawHalo;
    UpdateHalo();
}

void Light::UpdateFlare()
{
    if (dynamic_cast<Flare*>(ResolvePPtr(m_Flare.GetInstanceID())) != nullptr && IsActiveAndEnabled())
    {
        FlareManager& manager = GetFlareManager();
        // One handle is kept across updates; adding again while it is held would leave the earlier
        // flare registered.
        if (m_FlareHandle == -1)
            m_FlareHandle = manager.AddFlare();
        const RenderSettings* settings = GetRenderSettings();
        const bool directional = m_Type == kLightDirectional;
        // Layers 1 and 2 (the ones rays ignore) never hide a flare.
        constexpr uint32_t kLightFlareIgnoredLayers = 6;
        // A directional light has no useful position, so its forward axis is passed with the flag
        // set. The colour is the plain colour times intensity, not the converted final colour.
        manager.UpdateFlare(m_FlareHandle, m_Flare.GetInstanceID(), directional ? GetWorldDirection() : m_WorldPosition, directional,
                            m_Color * m_Intensity, int32_t(GetLayerBit()), kLightFlareIgnoredLayers,
                            settings != nullptr ? settings->GetFlareStrength() : 1.0f, settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
        return;
    }
    // Removal asks for the manager by pointer, so a light that outlives it just forgets its
    // handle.
    if (m_FlareHandle != -1)
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->RemoveFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::SetFlare(int32_t flare)
{
    if (m_Flare.GetInstanceID() == flare)
        return;
    m_Flare.SetInstanceID(flare);
    // An inactive light only stores the reference, and JoinManagers registers it later. On an
    // active light, an ID that resolves to no flare removes the current one.
    if (IsActiveAndEnabled())
        UpdateFlare();
}

int32_t Light::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    // Looked up on each call, so a change of quality level shows at once.
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}

// The weights add up to 1, so a white light's luminance equals its intensity.
float Light::GetLuminance() const { return m_Intensity * (0.3f * m_Color.r + 0.59f * m_Color.g + 0.11f * m_Color.b); }

void Light::SetType(int32_t type)
{
    m_Type = type;
    m_FixedFunctionDataValid = false;
    // The type decides cookie mode and keyword, and whether the flare gets a position or a
    // direction.
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_FixedFunctionDataValid = false;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    // The limit belongs to this setter; CheckConsistency does not clamp intensity, so a loaded 10
    // stays 10.
    m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    m_FixedFunctionDataValid = false;
    Precalc();
}

void Light::SetRange(float range)
{
    m_Range = std::max(range, 0.0f);
    m_FixedFunctionDataValid = false;
    // The range feeds the halo, which Precalc renews.
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    // Must precede Precalc: an angle of 180 is first cut to 179, which keeps the cosine of the
    // half angle away from zero.
    CheckConsistency();
    m_FixedFunctionDataValid = false;
    Precalc();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    CheckConsistency();
    m_FixedFunctionDataValid = false;
    Precalc();
}

void Light::SetCookie(int32_t texture)
{
    if (m_Cookie.GetInstanceID() == texture)
        return;
    m_Cookie.SetInstanceID(texture);
    // May clear the reference just stored, for example a cubemap given to a spot light. Precalc
    // has to follow so that it picks the texture from what is left.
    CheckConsistency();
    // The fixed-function form holds no cookie: it stays valid.
    Precalc();
}
