#pragma once
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Actions for procedural materials that keep their parameters in stored machine data and change
// nothing: entering finishes them unless everyFrame is set, and their frames do nothing.
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kSubstanceCategory = "Substance";

#define SUBSTANCE_MATERIAL_FIELD(FIELD) FIELD(public, scripting::Ref<FsmMaterialObject>, substanceMaterial, , FSM_REQUIRED)
#define SUBSTANCE_EVERY_FRAME_FIELD(FIELD) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("NOTE: Updating procedural materials every frame can be very slow!"))

#define REBUILD_TEXTURES_FIELDS(FIELD)                                          \
    SUBSTANCE_MATERIAL_FIELD(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmBool>, immediately, , FSM_REQUIRED)        \
    FIELD(public, bool, everyFrame, false)

class RebuildTextures : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RebuildTextures, REBUILD_TEXTURES_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_SUBSTANCE_BOOL_FIELDS(FIELD)                                        \
    SUBSTANCE_MATERIAL_FIELD(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmString>, boolProperty, , FSM_REQUIRED)     \
    FIELD(public, scripting::Ref<FsmBool>, boolValue, , FSM_REQUIRED)          \
    SUBSTANCE_EVERY_FRAME_FIELD(FIELD)

class SetSubstanceBool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetSubstanceBool, SET_SUBSTANCE_BOOL_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_SUBSTANCE_COLOR_FIELDS(FIELD)                                       \
    SUBSTANCE_MATERIAL_FIELD(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmString>, colorProperty, , FSM_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmColor>, colorValue, , FSM_REQUIRED)        \
    SUBSTANCE_EVERY_FRAME_FIELD(FIELD)

class SetSubstanceColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetSubstanceColor, SET_SUBSTANCE_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_SUBSTANCE_FLOAT_FIELDS(FIELD)                                       \
    SUBSTANCE_MATERIAL_FIELD(FIELD)                                             \
    FIELD(public, scripting::Ref<FsmString>, floatProperty, , FSM_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, , FSM_REQUIRED)        \
    SUBSTANCE_EVERY_FRAME_FIELD(FIELD)

class SetSubstanceFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetSubstanceFloat, SET_SUBSTANCE_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
