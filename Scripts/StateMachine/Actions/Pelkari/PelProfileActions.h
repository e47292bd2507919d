/*
 * Builds the profile and level-property actions from field-list macros. A list takes a FIELD macro
 * as its parameter and applies it to each field in turn; PEL_ACTION receives the list together
 * with the class name, the base and the member declarations. The typed property actions take their
 * name fields from one of four bases and add a result with a default, or a value to set. Constants
 * and lists that several actions use stand once, so a changed tooltip or field reaches the whole
 * family.
 */
#pragma once
// State actions over the player profiles: register, unregister and switch profiles, save and reset,
// the completed and locked flags of levels, and typed level and profile-wide properties. Each works
// once when its state is entered and finishes; the profile API does the checking.
#include "Scripts/StateMachine/Actions/Pelkari/PelActionSupport.h"

namespace Quarn::StateMachine::Actions
{
// Tells the state's author that switching needs no save step and that an unknown name is no error.
// The note field is declared without a default, so its field list does not put this text there.
inline constexpr const char* kPelSwitchProfileNote =
    "Switching saves nothing of the profile left: every change was stored when it was made. A name that is not registered yet is registered first.";
// Tooltip of defaultValue in the eight typed getters, which all get it through PEL_GET_FIELDS.
inline constexpr const char* kPelDefaultValueTip = "This value will be returned when requested property doesn't exists.";
// Tooltip of value in the eight typed setters, passed by PEL_SET_FIELDS. The level flag setters
// have a value too, but without a tooltip.
inline constexpr const char* kPelValueTip = "Value to set.";

// The fourth FIELD argument is the default value and is left empty here, so the name has none.
// PEL_REQUIRED and PEL_TIP follow each other without a comma because together they are the fifth
// argument; a comma between them would make a sixth.
#define PEL_PROFILE_NAME(FIELD, tooltip) FIELD(public, scripting::Ref<FsmString>, profileName, , PEL_REQUIRED PEL_TIP(tooltip))
// PEL_ACTION is given lists with FIELD as their sole parameter, so the two-parameter
// PEL_PROFILE_NAME needs a wrapper for each action that fixes the tooltip.
#define PEL_REGISTER_PROFILE_FIELDS(FIELD) PEL_PROFILE_NAME(FIELD, "Name of player profile to what you want to register.")
// Same field name and type as for registering, so the two actions differ in their fields by the
// tooltip alone.
#define PEL_UNREGISTER_PROFILE_FIELDS(FIELD) PEL_PROFILE_NAME(FIELD, "Name of player profile to what you want to unregister.")
// Adds a note to the profile name. It is a plain std::string and not a reference to a state
// machine variable, is not marked as required, and has the Description hint for the editor.
#define PEL_SWITCH_PROFILE_FIELDS(FIELD)                                                      \
    PEL_PROFILE_NAME(FIELD, "Name of player profile to what you want to switch to.")          \
    FIELD(public, std::string, note, , .Attr<FsmUiHintAttribute>(FsmUiHint::Description))
// The name is an output here, so it is marked PEL_RESULT and not PEL_REQUIRED.
#define PEL_PROFILE_NAME_RESULT_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmString>, result, , PEL_RESULT)
// Expands to nothing. PEL_ACTION still needs a list for the save and reset actions, which take no
// parameters; both declare Enter directly in place of PEL_ONCE_OPS.
#define PEL_NO_FIELDS(FIELD)
// Shared by the completed and locked queries: a level name goes in, a boolean comes out. A field
// added here appears in both.
#define PEL_LEVEL_FLAG_GET_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmBool>, result, , PEL_RESULT)
// Shared by the completed and locked setters. Both fields are marked as required, unlike result in
// the getters.
#define PEL_LEVEL_FLAG_SET_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED)    \
    FIELD(public, scripting::Ref<FsmBool>, value, , PEL_REQUIRED)

// The list given to PEL_ACTION holds just what a class adds to its base. PelGetLevelBoolean, for
// example, has four fields: levelName and propertyName from PelGetLevelPropertyAction, then result
// and defaultValue from PEL_BOOL_GET_FIELDS. Repeating a base field in a typed list would declare
// it twice.
PEL_ACTION(PelRegisterProfile, FsmAction, PEL_REGISTER_PROFILE_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelUnregisterProfile, FsmAction, PEL_UNREGISTER_PROFILE_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSwitchProfile, FsmAction, PEL_SWITCH_PROFILE_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetCurrentProfileName, FsmAction, PEL_PROFILE_NAME_RESULT_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSaveProfiles, FsmAction, PEL_NO_FIELDS, void Enter() override;)
PEL_ACTION(PelResetProfile, FsmAction, PEL_NO_FIELDS, void Enter() override;)
PEL_ACTION(PelIsLevelCompleted, FsmAction, PEL_LEVEL_FLAG_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelIsLevelLocked, FsmAction, PEL_LEVEL_FLAG_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetLevelCompleted, FsmAction, PEL_LEVEL_FLAG_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetLevelLocked, FsmAction, PEL_LEVEL_FLAG_SET_FIELDS, PEL_ONCE_OPS)

// ---- The four bases: the name fields of a family ----
#define PEL_GET_LEVEL_PROPERTY_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED PEL_TIP("Level name for which property will be get.")) \
    FIELD(public, scripting::Ref<FsmString>, propertyName, , PEL_REQUIRED PEL_TIP("Name of property that you want to get."))
#define PEL_SET_LEVEL_PROPERTY_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmString>, levelName, , PEL_REQUIRED PEL_TIP("Level name for which property will be set.")) \
    FIELD(public, scripting::Ref<FsmString>, propertyName, , PEL_REQUIRED PEL_TIP("Name of property that you want to set."))
#define PEL_GET_PROFILE_PROPERTY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmString>, propertyName, , PEL_REQUIRED PEL_TIP("Name of property that you want to get."))
#define PEL_SET_PROFILE_PROPERTY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmString>, propertyName, , PEL_REQUIRED PEL_TIP("Name of property that you want to set."))

#define PEL_PROPERTY_BASE(Type, FIELDS)          \
    class Type : public FsmAction                \
    {                                            \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);     \
        ~Type() override;                        \
        void RestoreDefaults() override;         \
    };
PEL_PROPERTY_BASE(PelGetLevelPropertyAction, PEL_GET_LEVEL_PROPERTY_FIELDS)
PEL_PROPERTY_BASE(PelSetLevelPropertyAction, PEL_SET_LEVEL_PROPERTY_FIELDS)
PEL_PROPERTY_BASE(PelGetProfilePropertyAction, PEL_GET_PROFILE_PROPERTY_FIELDS)
PEL_PROPERTY_BASE(PelSetProfilePropertyAction, PEL_SET_PROFILE_PROPERTY_FIELDS)
#undef PEL_PROPERTY_BASE

// ---- Typed properties: a result and a default, or a value to set ----
#define PEL_GET_FIELDS(FIELD, Variable)                                                                  \
    FIELD(public, scripting::Ref<Variable>, result, , PEL_RESULT)                                 \
    FIELD(public, scripting::Ref<Variable>, defaultValue, , PEL_TIP(kPelDefaultValueTip))
#define PEL_BOOL_GET_FIELDS(FIELD) PEL_GET_FIELDS(FIELD, FsmBool)
#define PEL_INT_GET_FIELDS(FIELD) PEL_GET_FIELDS(FIELD, FsmInteger)
#define PEL_FLOAT_GET_FIELDS(FIELD) PEL_GET_FIELDS(FIELD, FsmFloat)
#define PEL_STRING_GET_FIELDS(FIELD) PEL_GET_FIELDS(FIELD, FsmString)
#define PEL_SET_FIELDS(FIELD, Variable) FIELD(public, scripting::Ref<Variable>, value, , PEL_REQUIRED PEL_TIP(kPelValueTip))
#define PEL_BOOL_SET_FIELDS(FIELD) PEL_SET_FIELDS(FIELD, FsmBool)
#define PEL_INT_SET_FIELDS(FIELD) PEL_SET_FIELDS(FIELD, FsmInteger)
#define PEL_FLOAT_SET_FIELDS(FIELD) PEL_SET_FIELDS(FIELD, FsmFloat)
#define PEL_STRING_SET_FIELDS(FIELD) PEL_SET_FIELDS(FIELD, FsmString)

PEL_ACTION(PelGetLevelBoolean, PelGetLevelPropertyAction, PEL_BOOL_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetLevelInteger, PelGetLevelPropertyAction, PEL_INT_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetLevelFloat, PelGetLevelPropertyAction, PEL_FLOAT_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetLevelString, PelGetLevelPropertyAction, PEL_STRING_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetLevelBoolean, PelSetLevelPropertyAction, PEL_BOOL_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetLevelInteger, PelSetLevelPropertyAction, PEL_INT_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetLevelFloat, PelSetLevelPropertyAction, PEL_FLOAT_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetLevelString, PelSetLevelPropertyAction, PEL_STRING_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetProfileBoolean, PelGetProfilePropertyAction, PEL_BOOL_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetProfileInteger, PelGetProfilePropertyAction, PEL_INT_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetProfileFloat, PelGetProfilePropertyAction, PEL_FLOAT_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelGetProfileString, PelGetProfilePropertyAction, PEL_STRING_GET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetProfileBoolean, PelSetProfilePropertyAction, PEL_BOOL_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetProfileInteger, PelSetProfilePropertyAction, PEL_INT_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetProfileFloat, PelSetProfilePropertyAction, PEL_FLOAT_SET_FIELDS, PEL_ONCE_OPS)
PEL_ACTION(PelSetProfileString, PelSetProfilePropertyAction, PEL_STRING_SET_FIELDS, PEL_ONCE_OPS)
} // namespace Quarn::StateMachine::Actions
