#include "Scripts/Engine/Light.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/CameraBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Flare.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
namespace lightNatives = camera_bindings;

struct LightWrapperSlots
{
    detail::WrapperSlot<lightNatives::CameraSetInt> setType{"QuarnEngine.Light::set_type(QuarnEngine.LightType)"};
    detail::WrapperSlot<lightNatives::LightGetColor> getColor{"QuarnEngine.Light::INTERNAL_get_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<lightNatives::CameraSetColor> setColor{"QuarnEngine.Light::INTERNAL_set_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<lightNatives::CameraGetFloat> getIntensity{"QuarnEngine.Light::get_intensity()"};
    detail::WrapperSlot<lightNatives::CameraSetFloat> setIntensity{"QuarnEngine.Light::set_intensity(System.Single)"};
    detail::WrapperSlot<lightNatives::CameraSetInt> setShadows{"QuarnEngine.Light::set_shadows(QuarnEngine.LightShadows)"};
    detail::WrapperSlot<lightNatives::CameraGetFloat> getShadowStrength{"QuarnEngine.Light::get_shadowStrength()"};
    detail::WrapperSlot<lightNatives::CameraSetFloat> setShadowStrength{"QuarnEngine.Light::set_shadowStrength(System.Single)"};
    detail::WrapperSlot<lightNatives::CameraGetFloat> getShadowBias{"QuarnEngine.Light::get_shadowBias()"};
    detail::WrapperSlot<lightNatives::CameraSetFloat> setShadowBias{"QuarnEngine.Light::set_shadowBias(System.Single)"};
    detail::WrapperSlot<lightNatives::CameraGetFloat> getRange{"QuarnEngine.Light::get_range()"};
    detail::WrapperSlot<lightNatives::CameraSetFloat> setRange{"QuarnEngine.Light::set_range(System.Single)"};
    detail::WrapperSlot<lightNatives::CameraGetFloat> getSpotAngle{"QuarnEngine.Light::get_spotAngle()"};
    detail::WrapperSlot<lightNatives::CameraSetFloat> setSpotAngle{"QuarnEngine.Light::set_spotAngle(System.Single)"};
    detail::WrapperSlot<lightNatives::CameraGetFloat> getCookieSize{"QuarnEngine.Light::get_cookieSize()"};
    detail::WrapperSlot<lightNatives::CameraSetFloat> setCookieSize{"QuarnEngine.Light::set_cookieSize(System.Single)"};
    detail::WrapperSlot<lightNatives::CameraSetObject> setCookie{"QuarnEngine.Light::set_cookie(QuarnEngine.Texture)"};
    detail::WrapperSlot<lightNatives::CameraSetObject> setFlare{"QuarnEngine.Light::set_flare(QuarnEngine.Flare)"};
    detail::WrapperSlot<lightNatives::CameraSetInt> setCullingMask{"QuarnEngine.Light::set_cullingMask(System.Int32)"};
};
LightWrapperSlots g_LightSlots;
} // namespace

void Light::set_type(LightType value) { g_LightSlots.setType()(this, static_cast<int32_t>(value)); }

void Light::INTERNAL_get_color(Color& value)
{
    ColorRGBAf color{};
    g_LightSlots.getColor()(this, &color);
    value = detail::AsNative<Color>(color);
}

void Light::INTERNAL_set_color(Color& value)
{
    const ColorRGBAf color = detail::AsNative<ColorRGBAf>(value);
    g_LightSlots.setColor()(this, &color);
}

Color Light::get_color()
{
    Color value;
    INTERNAL_get_color(value);
    return value;
}

void Light::set_color(Color value) { INTERNAL_set_color(value); }
float Light::get_intensity() { return g_LightSlots.getIntensity()(this); }
void Light::set_intensity(float value) { g_LightSlots.setIntensity()(this, value); }
void Light::set_shadows(LightShadows value) { g_LightSlots.setShadows()(this, static_cast<int32_t>(value)); }
float Light::get_shadowStrength() { return g_LightSlots.getShadowStrength()(this); }
void Light::set_shadowStrength(float value) { g_LightSlots.setShadowStrength()(this, value); }
float Light::get_shadowBias() { return g_LightSlots.getShadowBias()(this); }
void Light::set_shadowBias(float value) { g_LightSlots.setShadowBias()(this, value); }
float Light::get_range() { return g_LightSlots.getRange()(this); }
void Light::set_range(float value) { g_LightSlots.setRange()(this, value); }
float Light::get_spotAngle() { return g_LightSlots.getSpotAngle()(this); }
void Light::set_spotAngle(float value) { g_LightSlots.setSpotAngle()(this, value); }
float Light::get_cookieSize() { return g_LightSlots.getCookieSize()(this); }
void Light::set_cookieSize(float value) { g_LightSlots.setCookieSize()(this, value); }
void Light::set_cookie(const scripting::Ref<Texture>& value) { g_LightSlots.setCookie()(this, value.Get()); }
void Light::set_flare(const scripting::Ref<Flare>& value) { g_LightSlots.setFlare()(this, value.Get()); }
void Light::set_cullingMask(int32_t value) { g_LightSlots.setCullingMask()(this, value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::LightType, "QuarnEngine.dll", "QuarnEngine", "LightType")
{
    using QuarnEngine::LightType;
    c.Item("Spot", LightType::Spot).Item("Directional", LightType::Directional).Item("Point", LightType::Point).Item("Area", LightType::Area);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::LightShadows, "QuarnEngine.dll", "QuarnEngine", "LightShadows")
{
    using QuarnEngine::LightShadows;
    c.Item("None", LightShadows::None).Item("Hard", LightShadows::Hard).Item("Soft", LightShadows::Soft);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Light, "QuarnEngine.dll", "QuarnEngine", "Light")
{
    using QuarnEngine::Light;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&Light::set_type>("set_type", kSpecial);
    c.Method<&Light::INTERNAL_get_color>("INTERNAL_get_color", scripting::kMethodPrivate);
    c.Method<&Light::INTERNAL_set_color>("INTERNAL_set_color", scripting::kMethodPrivate);
    c.Property<&Light::get_color, &Light::set_color>("color");
    c.Property<&Light::get_intensity, &Light::set_intensity>("intensity");
    c.Method<&Light::set_shadows>("set_shadows", kSpecial);
    c.Property<&Light::get_shadowStrength, &Light::set_shadowStrength>("shadowStrength");
    c.Property<&Light::get_shadowBias, &Light::set_shadowBias>("shadowBias");
    c.Property<&Light::get_range, &Light::set_range>("range");
    c.Property<&Light::get_spotAngle, &Light::set_spotAngle>("spotAngle");
    c.Property<&Light::get_cookieSize, &Light::set_cookieSize>("cookieSize");
    c.Method<&Light::set_cookie>("set_cookie", kSpecial);
    c.Method<&Light::set_flare>("set_flare", kSpecial);
    c.Method<&Light::set_cullingMask>("set_cullingMask", kSpecial);
}
