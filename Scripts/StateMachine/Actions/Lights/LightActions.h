#pragma once
#include "Scripts/Engine/Flare.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// One property of a light component set: once, or every frame for the values that animate. The
// texture, flare and type setters work once and finish, also when the object has no light.
namespace Quarn::StateMachine::Actions
{
#define LIGHT_TARGET_FIELD(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Light>()))

#define SET_LIGHT_COLOR_FIELDS(FIELD)                                                                   \
    LIGHT_TARGET_FIELD(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmColor>, lightColor, , FSM_REQUIRED)                                 \
    FIELD(public, bool, everyFrame, false)

class SetLightColor : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightColor, SET_LIGHT_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_LIGHT_TEXTURE_FIELDS(FIELD)                                                                 \
    LIGHT_TARGET_FIELD(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmTextureObject>, lightCookie, )

// The texture the light projects (its cookie); none clears it.
class SetLightTexture : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightTexture, SET_LIGHT_TEXTURE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_LIGHT_FLARE_FIELDS(FIELD)                                                                   \
    LIGHT_TARGET_FIELD(FIELD)                                                                           \
    FIELD(public, scripting::Ref<QuarnEngine::Flare>, lightFlare, )

// None clears the flare.
class SetLightFlare : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightFlare, SET_LIGHT_FLARE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_LIGHT_FLOAT_FIELDS(FIELD, name)                                                             \
    LIGHT_TARGET_FIELD(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmFloat>, name, )                                                     \
    FIELD(public, bool, everyFrame, false)

#define SET_LIGHT_INTENSITY_FIELDS(FIELD) SET_LIGHT_FLOAT_FIELDS(FIELD, lightIntensity)
#define SET_LIGHT_RANGE_FIELDS(FIELD) SET_LIGHT_FLOAT_FIELDS(FIELD, lightRange)
#define SET_LIGHT_SPOT_ANGLE_FIELDS(FIELD) SET_LIGHT_FLOAT_FIELDS(FIELD, lightSpotAngle)
#define SET_SHADOW_STRENGTH_FIELDS(FIELD) SET_LIGHT_FLOAT_FIELDS(FIELD, shadowStrength)

class SetLightIntensity : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightIntensity, SET_LIGHT_INTENSITY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class SetLightRange : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightRange, SET_LIGHT_RANGE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class SetLightSpotAngle : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightSpotAngle, SET_LIGHT_SPOT_ANGLE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class SetShadowStrength : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetShadowStrength, SET_SHADOW_STRENGTH_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_LIGHT_TYPE_FIELDS(FIELD)                                                                    \
    LIGHT_TARGET_FIELD(FIELD)                                                                           \
    FIELD(public, QuarnEngine::LightType, lightType, QuarnEngine::LightType::Point)

class SetLightType : public CachedComponentAction<QuarnEngine::Light>
{
    SCRIPT_DECLARE_FIELDS(SetLightType, SET_LIGHT_TYPE_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
