// Native implementations of QuarnEngine.Light. The light keeps its values in range and recomputes its
// final colour itself; the bindings add the range rule for values that are not numbers.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/CameraBindings.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace camera_bindings;

namespace
{
Light& UnwrapLight(Wrapper self) { return static_cast<Light&>(UnwrapNativeOfClass(self, ClassIDs::Light, "Light")); }

void Light_SetType(Wrapper self, int32_t type) { UnwrapLight(self).SetType(type); }
void Light_GetColor(Wrapper self, ColorRGBAf* out) { *out = UnwrapLight(self).GetColor(); }
void Light_SetColor(Wrapper self, const ColorRGBAf* color) { UnwrapLight(self).SetColor(*color); }
float Light_GetIntensity(Wrapper self) { return UnwrapLight(self).GetIntensity(); }
void Light_SetIntensity(Wrapper self, float intensity) { UnwrapLight(self).SetIntensity(intensity); }
void Light_SetShadows(Wrapper self, int32_t type) { UnwrapLight(self).SetShadows(type); }
float Light_GetShadowStrength(Wrapper self) { return UnwrapLight(self).GetShadowStrength(); }
void Light_SetShadowStrength(Wrapper self, float strength) { UnwrapLight(self).SetShadowStrength(strength); }
float Light_GetShadowBias(Wrapper self) { return UnwrapLight(self).GetShadowBias(); }
void Light_SetShadowBias(Wrapper self, float bias) { UnwrapLight(self).SetShadowBias(bias); }
float Light_GetRange(Wrapper self) { return UnwrapLight(self).GetRange(); }
// A range that is not above 0, a NaN included, is stored as 0.
void Light_SetRange(Wrapper self, float range) { UnwrapLight(self).SetRange(range > 0.0f ? range : 0.0f); }
float Light_GetSpotAngle(Wrapper self) { return UnwrapLight(self).GetSpotAngle(); }
void Light_SetSpotAngle(Wrapper self, float angle) { UnwrapLight(self).SetSpotAngle(angle); }
float Light_GetCookieSize(Wrapper self) { return UnwrapLight(self).GetCookieSize(); }
void Light_SetCookieSize(Wrapper self, float size) { UnwrapLight(self).SetCookieSize(size); }
void Light_SetCookie(Wrapper self, Wrapper texture) { UnwrapLight(self).SetCookie(GetWrapperInstanceID(texture)); }
void Light_SetFlare(Wrapper self, Wrapper flare) { UnwrapLight(self).SetFlare(GetWrapperInstanceID(flare)); }
void Light_SetCullingMask(Wrapper self, int32_t mask) { UnwrapLight(self).SetCullingMask(static_cast<uint32_t>(mask)); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Light)
{
    RegisterBinding<CameraSetInt>("QuarnEngine.Light::set_type", &Light_SetType);
    RegisterBinding<LightGetColor>("QuarnEngine.Light::INTERNAL_get_color", &Light_GetColor);
    RegisterBinding<CameraSetColor>("QuarnEngine.Light::INTERNAL_set_color", &Light_SetColor);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Light::get_intensity", &Light_GetIntensity);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Light::set_intensity", &Light_SetIntensity);
    RegisterBinding<CameraSetInt>("QuarnEngine.Light::set_shadows", &Light_SetShadows);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Light::get_shadowStrength", &Light_GetShadowStrength);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Light::set_shadowStrength", &Light_SetShadowStrength);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Light::get_shadowBias", &Light_GetShadowBias);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Light::set_shadowBias", &Light_SetShadowBias);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Light::get_range", &Light_GetRange);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Light::set_range", &Light_SetRange);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Light::get_spotAngle", &Light_GetSpotAngle);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Light::set_spotAngle", &Light_SetSpotAngle);
    RegisterBinding<CameraGetFloat>("QuarnEngine.Light::get_cookieSize", &Light_GetCookieSize);
    RegisterBinding<CameraSetFloat>("QuarnEngine.Light::set_cookieSize", &Light_SetCookieSize);
    RegisterBinding<CameraSetObject>("QuarnEngine.Light::set_cookie", &Light_SetCookie);
    RegisterBinding<CameraSetObject>("QuarnEngine.Light::set_flare", &Light_SetFlare);
    RegisterBinding<CameraSetInt>("QuarnEngine.Light::set_cullingMask", &Light_SetCullingMask);
}
