#include "Scripts/Engine/RenderSettings.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/RendererBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"

namespace QuarnEngine
{
namespace
{
using namespace renderer_bindings;

struct RenderSettingsWrapperSlots
{
    detail::WrapperSlot<SettingsSetBool> setFog{"QuarnEngine.RenderSettings::set_fog(System.Boolean)"};
    detail::WrapperSlot<SettingsSetColor> setFogColor{"QuarnEngine.RenderSettings::INTERNAL_set_fogColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<SettingsSetFloat> setFogDensity{"QuarnEngine.RenderSettings::set_fogDensity(System.Single)"};
    detail::WrapperSlot<SettingsSetColor> setAmbientLight{"QuarnEngine.RenderSettings::INTERNAL_set_ambientLight(QuarnEngine.Color&)"};
    detail::WrapperSlot<SettingsSetFloat> setHaloStrength{"QuarnEngine.RenderSettings::set_haloStrength(System.Single)"};
    detail::WrapperSlot<SettingsSetFloat> setFlareStrength{"QuarnEngine.RenderSettings::set_flareStrength(System.Single)"};
    detail::WrapperSlot<SettingsSetObject> setSkybox{"QuarnEngine.RenderSettings::set_skybox(QuarnEngine.Material)"};
};
RenderSettingsWrapperSlots g_RenderSettingsSlots;
} // namespace

void RenderSettings::set_fog(bool fog) { g_RenderSettingsSlots.setFog()(fog); }

void RenderSettings::INTERNAL_set_fogColor(Color& color)
{
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(color);
    g_RenderSettingsSlots.setFogColor()(&native);
}

void RenderSettings::set_fogColor(Color color) { INTERNAL_set_fogColor(color); }
void RenderSettings::set_fogDensity(float density) { g_RenderSettingsSlots.setFogDensity()(density); }

void RenderSettings::INTERNAL_set_ambientLight(Color& color)
{
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(color);
    g_RenderSettingsSlots.setAmbientLight()(&native);
}

void RenderSettings::set_ambientLight(Color color) { INTERNAL_set_ambientLight(color); }
void RenderSettings::set_haloStrength(float strength) { g_RenderSettingsSlots.setHaloStrength()(strength); }
void RenderSettings::set_flareStrength(float strength) { g_RenderSettingsSlots.setFlareStrength()(strength); }
void RenderSettings::set_skybox(const scripting::Ref<Material>& material) { g_RenderSettingsSlots.setSkybox()(material.Get()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RenderSettings, "QuarnEngine.dll", "QuarnEngine", "RenderSettings")
{
    using QuarnEngine::RenderSettings;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Method<&RenderSettings::set_fog>("set_fog", kSpecial);
    c.Method<&RenderSettings::INTERNAL_set_fogColor>("INTERNAL_set_fogColor", scripting::kMethodPrivate);
    c.Method<&RenderSettings::set_fogColor>("set_fogColor", kSpecial);
    c.Method<&RenderSettings::set_fogDensity>("set_fogDensity", kSpecial);
    c.Method<&RenderSettings::INTERNAL_set_ambientLight>("INTERNAL_set_ambientLight", scripting::kMethodPrivate);
    c.Method<&RenderSettings::set_ambientLight>("set_ambientLight", kSpecial);
    c.Method<&RenderSettings::set_haloStrength>("set_haloStrength", kSpecial);
    c.Method<&RenderSettings::set_flareStrength>("set_flareStrength", kSpecial);
    c.Method<&RenderSettings::set_skybox>("set_skybox", kSpecial);
}
