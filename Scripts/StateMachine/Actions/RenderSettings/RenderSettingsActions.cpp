/*
 * Implements the actions that each copy one variable into a static property of the engine's
 * RenderSettings. RestoreDefaults gives an action its starting values and Work does the write; the
 * stepping around Work comes from FSM_DEFINE_EVERY_FRAME_STEPS. Five settings differ only in
 * field, default and setter, so a macro generates their bodies, while fog and the skybox are
 * written out. The registrations at the end file the actions under the render settings category.
 */
#include "Scripts/StateMachine/Actions/RenderSettings/RenderSettingsActions.h"

#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RenderSettings.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::RenderSettings;

void EnableFog::RestoreDefaults()
{
    enableFog = FsmBool::FromBool(true);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(EnableFog)

void EnableFog::Work()
{
    RenderSettings::set_fog(enableFog->ReadValue());
}

// The initial argument may hold commas, since they sit inside the parentheses of a call such as
// FromColor(0.5f, 0.5f, 0.5f, 1.0f) and do not split the macro argument. Work reads the variable
// anew at each run, so with everyFrame a changed value reaches the scene at the next write.
#define RENDER_SETTING_STEPS(Type, field, initial, setter)                                              \
    void Type::RestoreDefaults()                                                                        \
    {                                                                                                   \
        field = initial;                                                                                \
        everyFrame = false;                                                                             \
    }                                                                                                   \
    FSM_DEFINE_EVERY_FRAME_STEPS(Type)                                                                  \
    void Type::Work()                                                                                   \
    {                                                                                                   \
        RenderSettings::setter(field->ReadValue());                                                     \
    }
RENDER_SETTING_STEPS(SetAmbientLight, ambientColor, FsmColor::FromColor(0.5f, 0.5f, 0.5f, 1.0f), set_ambientLight)
RENDER_SETTING_STEPS(SetFlareStrength, flareStrength, FsmFloat::FromFloat(0.2f), set_flareStrength)
RENDER_SETTING_STEPS(SetFogColor, fogColor, FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f), set_fogColor)
RENDER_SETTING_STEPS(SetFogDensity, fogDensity, FsmFloat::FromFloat(0.5f), set_fogDensity)
RENDER_SETTING_STEPS(SetHaloSize, haloStrength, FsmFloat::FromFloat(0.5f), set_haloStrength)
#undef RENDER_SETTING_STEPS

// everyFrame keeps what it had: restoring the defaults leaves it alone.
void SetSkybox::RestoreDefaults()
{
    skybox = nullptr;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetSkybox)

void SetSkybox::Work()
{
    // The value is read as a plain Object, so the cast on the next line decides whether it is a
    // material.
    const scripting::Ref<QuarnEngine::Object> material = skybox ? skybox->ReadValue() : nullptr;
    RenderSettings::set_skybox(scripting::RefCast<QuarnEngine::Material>(material));
}
} // namespace Quarn::StateMachine::Actions

// FIELDS is the same list the header expands inside the class, so the registered fields and the
// declared members cannot drift apart.
#define RENDER_SETTINGS_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::RenderSettings, tooltip)
RENDER_SETTINGS_ACTION(EnableFog, ENABLE_FOG_FIELDS, "Enables/Disables Fog in the scene.")
RENDER_SETTINGS_ACTION(SetAmbientLight, SET_AMBIENT_LIGHT_FIELDS, "Sets the Ambient Light Color for the scene.")
RENDER_SETTINGS_ACTION(SetFlareStrength, SET_FLARE_STRENGTH_FIELDS, "Sets the intensity of all Flares in the scene.")
RENDER_SETTINGS_ACTION(SetFogColor, SET_FOG_COLOR_FIELDS, "Sets the color of the Fog in the scene.")
RENDER_SETTINGS_ACTION(SetFogDensity, SET_FOG_DENSITY_FIELDS, "Sets the density of the Fog in the scene.")
RENDER_SETTINGS_ACTION(SetHaloSize, SET_HALO_SIZE_FIELDS, "Sets the size of light halos.")
RENDER_SETTINGS_ACTION(SetSkybox, SET_SKYBOX_FIELDS, "Sets the global Skybox.")
#undef RENDER_SETTINGS_ACTION
