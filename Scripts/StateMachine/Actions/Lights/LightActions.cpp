#include "Scripts/StateMachine/Actions/Lights/LightActions.h"

#include "Scripts/Engine/Texture.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
void SetLightColor::RestoreDefaults()
{
    gameObject = nullptr;
    lightColor = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetLightColor)

void SetLightColor::Work()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_color(lightColor->ReadValue());
}

void SetLightTexture::RestoreDefaults()
{
    gameObject = nullptr;
    lightCookie = nullptr;
}

void SetLightTexture::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
    {
        const scripting::Ref<QuarnEngine::Object> texture = lightCookie ? lightCookie->ReadValue() : nullptr;
        GetCachedComponent()->set_cookie(scripting::RefCast<QuarnEngine::Texture>(texture));
    }
    MarkFinished();
}

void SetLightFlare::RestoreDefaults()
{
    gameObject = nullptr;
    lightFlare = nullptr;
}

void SetLightFlare::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_flare(lightFlare);
    MarkFinished();
}

#define LIGHT_FLOAT_SETTER(Type, field, initial, setter)                                                \
    void Type::RestoreDefaults()                                                                        \
    {                                                                                                   \
        gameObject = nullptr;                                                                           \
        field = FsmFloat::FromFloat(initial);                                                           \
        everyFrame = false;                                                                             \
    }                                                                                                   \
    FSM_DEFINE_EVERY_FRAME_STEPS(Type)                                                                  \
    void Type::Work()                                                                                   \
    {                                                                                                   \
        if (RefreshCache(ResolveTarget(*this, gameObject.Get())))                                       \
            GetCachedComponent()->setter(field->ReadValue());                                           \
    }
LIGHT_FLOAT_SETTER(SetLightIntensity, lightIntensity, 1.0f, set_intensity)
LIGHT_FLOAT_SETTER(SetLightRange, lightRange, 20.0f, set_range)
LIGHT_FLOAT_SETTER(SetLightSpotAngle, lightSpotAngle, 20.0f, set_spotAngle)
LIGHT_FLOAT_SETTER(SetShadowStrength, shadowStrength, 0.8f, set_shadowStrength)
#undef LIGHT_FLOAT_SETTER

void SetLightType::RestoreDefaults()
{
    gameObject = nullptr;
    lightType = QuarnEngine::LightType::Point;
}

void SetLightType::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_type(lightType);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

#define LIGHT_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::CachedComponentAction<QuarnEngine::Light>, FsmActionCategory::Lights, tooltip)
LIGHT_ACTION(SetLightColor, SET_LIGHT_COLOR_FIELDS, "Sets the Color of a Light.")
LIGHT_ACTION(SetLightTexture, SET_LIGHT_TEXTURE_FIELDS, "Sets the Texture projected by a Light.")
LIGHT_ACTION(SetLightFlare, SET_LIGHT_FLARE_FIELDS, "Sets the Flare effect used by a Light.")
LIGHT_ACTION(SetLightIntensity, SET_LIGHT_INTENSITY_FIELDS, "Sets the Intensity of a Light.")
LIGHT_ACTION(SetLightRange, SET_LIGHT_RANGE_FIELDS, "Sets the Range of a Light.")
LIGHT_ACTION(SetLightSpotAngle, SET_LIGHT_SPOT_ANGLE_FIELDS, "Sets the Spot Angle of a Light.")
LIGHT_ACTION(SetLightType, SET_LIGHT_TYPE_FIELDS, "Set Spot, Directional, or Point Light type.")
LIGHT_ACTION(SetShadowStrength, SET_SHADOW_STRENGTH_FIELDS, "Sets the strength of the shadows cast by a Light.")
#undef LIGHT_ACTION
