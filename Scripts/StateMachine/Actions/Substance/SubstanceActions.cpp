/*
 * Gives four actions their default values, one shared set of steps and their registration. The
 * field lists come from the header and are named again in the registrations, so each
 * RestoreDefaults has to go on covering the list of its class.
 */
#include "Scripts/StateMachine/Actions/Substance/SubstanceActions.h"

// The steps of every member: finished on entering unless everyFrame, and no work in any frame.
#define SUBSTANCE_DEFINE_STEPS(Action) \
    FSM_DEFINE_EVERY_FRAME_STEPS(Action) \
    void Action::Work() {}

namespace Quarn::StateMachine::Actions
{
void RebuildTextures::RestoreDefaults()
{
    substanceMaterial = nullptr;
    immediately = FsmBool::FromBool(false);
    everyFrame = false;
}
// The empty Work is part of what this expands to, so a class that gets a Work of its own must stop
// using the macro, or the method would be defined twice.
SUBSTANCE_DEFINE_STEPS(RebuildTextures)

void SetSubstanceBool::RestoreDefaults()
{
    substanceMaterial = nullptr;
    boolProperty = FsmString::FromString("");
    boolValue = FsmBool::FromBool(false);
    everyFrame = false;
}
SUBSTANCE_DEFINE_STEPS(SetSubstanceBool)

void SetSubstanceColor::RestoreDefaults()
{
    substanceMaterial = nullptr;
    colorProperty = FsmString::FromString("");
    // Four components of 1 give opaque white.
    colorValue = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    everyFrame = false;
}
SUBSTANCE_DEFINE_STEPS(SetSubstanceColor)

void SetSubstanceFloat::RestoreDefaults()
{
    substanceMaterial = nullptr;
    floatProperty = FsmString::FromString("");
    floatValue = FsmFloat::FromFloat(0.0f);
    everyFrame = false;
}
SUBSTANCE_DEFINE_STEPS(SetSubstanceFloat)
} // namespace Quarn::StateMachine::Actions

#define SUBSTANCE_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, Actions::kSubstanceCategory, tooltip)
// The leading space matters: adjacent literals are joined as they stand, and without it the note
// would touch the tooltip's full stop.
#define SUBSTANCE_REBUILD_NOTE " NOTE: Use Rebuild Textures after setting Substance properties."
// Goes without the note, being the very action the note points to.
SUBSTANCE_ACTION(RebuildTextures, REBUILD_TEXTURES_FIELDS,
                 "Rebuilds all dirty textures. By default the rebuild is spread over multiple frames so it won't halt the game. Check "
                 "Immediately to rebuild all textures in a single frame.")
SUBSTANCE_ACTION(SetSubstanceBool, SET_SUBSTANCE_BOOL_FIELDS, "Set a named bool property in a Substance material." SUBSTANCE_REBUILD_NOTE)
SUBSTANCE_ACTION(SetSubstanceColor, SET_SUBSTANCE_COLOR_FIELDS, "Set a named color property in a Substance material." SUBSTANCE_REBUILD_NOTE)
SUBSTANCE_ACTION(SetSubstanceFloat, SET_SUBSTANCE_FLOAT_FIELDS, "Set a named float property in a Substance material." SUBSTANCE_REBUILD_NOTE)
#undef SUBSTANCE_REBUILD_NOTE
#undef SUBSTANCE_ACTION
