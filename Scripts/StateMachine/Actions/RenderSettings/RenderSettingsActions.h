/*
 * Declares seven actions of one shape: a variable to read, an everyFrame flag and the methods
 * brought in by FSM_EVERY_FRAME_ACTION_OPS. The field lists are macros used twice, inside the
 * class to declare the members and in the source file to register the action, so they have to stay
 * defined after the classes.
 */
#pragma once
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

// One scene-wide render setting written: fog, ambient light, flare and halo strength, or the skybox.
// Each writes once on entering and finishes, or writes again every frame with everyFrame.
namespace Quarn::StateMachine::Actions
{
#define ENABLE_FOG_FIELDS(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmBool>, enableFog, , FSM_TIP("Set to True to enable, False to disable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Enable Fog setting is changing."))

class EnableFog : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(EnableFog, ENABLE_FOG_FIELDS);
    // Declares RestoreDefaults and Work among the methods; their bodies stand in the source file.
    FSM_EVERY_FRAME_ACTION_OPS
};

// Builds a two-field list from a variable type and a member name. SET_FOG_DENSITY_FIELDS, for
// instance, yields a required FsmFloat called fogDensity and a bool everyFrame that starts false.
// The name must match the one given to RENDER_SETTING_STEPS, whose generated bodies use it.
#define RENDER_SETTING_FIELDS(FIELD, Variable, name)                                                    \
    FIELD(public, scripting::Ref<Variable>, name, , FSM_REQUIRED)                                       \
    FIELD(public, bool, everyFrame, false)

#define SET_AMBIENT_LIGHT_FIELDS(FIELD) RENDER_SETTING_FIELDS(FIELD, FsmColor, ambientColor)
#define SET_FLARE_STRENGTH_FIELDS(FIELD) RENDER_SETTING_FIELDS(FIELD, FsmFloat, flareStrength)
#define SET_FOG_COLOR_FIELDS(FIELD) RENDER_SETTING_FIELDS(FIELD, FsmColor, fogColor)
#define SET_FOG_DENSITY_FIELDS(FIELD) RENDER_SETTING_FIELDS(FIELD, FsmFloat, fogDensity)
// The variable is called haloStrength, like the engine setter it feeds, although the action's name
// speaks of size.
#define SET_HALO_SIZE_FIELDS(FIELD) RENDER_SETTING_FIELDS(FIELD, FsmFloat, haloStrength)

class SetAmbientLight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetAmbientLight, SET_AMBIENT_LIGHT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class SetFlareStrength : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFlareStrength, SET_FLARE_STRENGTH_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class SetFogColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFogColor, SET_FOG_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class SetFogDensity : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetFogDensity, SET_FOG_DENSITY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Sets the halo strength.
class SetHaloSize : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetHaloSize, SET_HALO_SIZE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// skybox carries no FSM_REQUIRED, unlike the variables from RENDER_SETTING_FIELDS, because None is
// a meaningful choice here.
#define SET_SKYBOX_FIELDS(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmMaterialObject>, skybox, )                                          \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Skybox is changing."))

// None, or a value that is not a material, clears the skybox.
class SetSkybox : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetSkybox, SET_SKYBOX_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
