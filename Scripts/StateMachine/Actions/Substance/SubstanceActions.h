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

// The three setters: the material, the property's name, its value and everyFrame.
#define SUBSTANCE_SETTER_FIELDS(FIELD, propertyField, ValueType, valueField)  \
    SUBSTANCE_MATERIAL_FIELD(FIELD)                                           \
    FIELD(public, scripting::Ref<FsmString>, propertyField, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<ValueType>, valueField, , FSM_REQUIRED)     \
    FIELD(public, bool, everyFrame, false, FSM_TIP("NOTE: Updating procedural materials every frame can be very slow!"))

#define SUBSTANCE_ACTION_CLASS(Action, FIELDS)       \
    class Action : public FsmAction                  \
    {                                                \
        SCRIPT_DECLARE_FIELDS(Action, FIELDS);       \
        FSM_EVERY_FRAME_ACTION_OPS                   \
    };

#define REBUILD_TEXTURES_FIELDS(FIELD)                                   \
    SUBSTANCE_MATERIAL_FIELD(FIELD)                                      \
    FIELD(public, scripting::Ref<FsmBool>, immediately, , FSM_REQUIRED) \
    FIELD(public, bool, everyFrame, false)
#define SET_SUBSTANCE_BOOL_FIELDS(FIELD) SUBSTANCE_SETTER_FIELDS(FIELD, boolProperty, FsmBool, boolValue)
#define SET_SUBSTANCE_COLOR_FIELDS(FIELD) SUBSTANCE_SETTER_FIELDS(FIELD, colorProperty, FsmColor, colorValue)
#define SET_SUBSTANCE_FLOAT_FIELDS(FIELD) SUBSTANCE_SETTER_FIELDS(FIELD, floatProperty, FsmFloat, floatValue)

SUBSTANCE_ACTION_CLASS(RebuildTextures, REBUILD_TEXTURES_FIELDS)
SUBSTANCE_ACTION_CLASS(SetSubstanceBool, SET_SUBSTANCE_BOOL_FIELDS)
SUBSTANCE_ACTION_CLASS(SetSubstanceColor, SET_SUBSTANCE_COLOR_FIELDS)
SUBSTANCE_ACTION_CLASS(SetSubstanceFloat, SET_SUBSTANCE_FLOAT_FIELDS)
#undef SUBSTANCE_ACTION_CLASS
} // namespace Quarn::StateMachine::Actions
