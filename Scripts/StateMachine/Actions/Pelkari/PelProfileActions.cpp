// The profile actions: each reads its parameters when its state is entered, makes one profile call
// and finishes. The typed property actions are one table per family.
#include "Scripts/StateMachine/Actions/Pelkari/PelProfileActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using PelLevelManager::PelLevelProfile;

// ---- Profiles and level flags ----

#define PEL_NAME_ACTION(Type, defaults, work) \
    Type::~Type() = default;                  \
    void Type::RestoreDefaults() { defaults; } \
    void Type::Enter()                        \
    {                                         \
        work;                                 \
        MarkFinished();                       \
    }
// Each row expands to a destructor, RestoreDefaults and Enter. The preprocessor splits arguments
// at commas outside parentheses, so a row that resets two fields wraps them in parentheses:
// PelSwitchProfile's pair becomes one comma expression that assigns profileName and then note.
// Without the parentheses the row would have four arguments instead of three and fail to compile.
// Commas inside a call such as PelWrite(result, ...) are already protected. Names reset to an
// empty string variable, while results and flag values reset to none.
PEL_NAME_ACTION(PelRegisterProfile, profileName = FsmString::FromString(""), PelLevelProfile::RegisterProfile(PelRead(profileName)))
PEL_NAME_ACTION(PelUnregisterProfile, profileName = FsmString::FromString(""), PelLevelProfile::UnregisterProfile(PelRead(profileName)))
PEL_NAME_ACTION(PelSwitchProfile, (profileName = FsmString::FromString(""), note = kPelSwitchProfileNote),
                PelLevelProfile::set_profile(PelRead(profileName)))
PEL_NAME_ACTION(PelGetCurrentProfileName, result = NoneOf<FsmString>(), PelWrite(result, PelLevelProfile::get_profile()))
PEL_NAME_ACTION(PelIsLevelCompleted, (levelName = FsmString::FromString(""), result = NoneOf<FsmBool>()),
                PelWrite(result, PelLevelProfile::IsCompleted(PelRead(levelName))))
PEL_NAME_ACTION(PelIsLevelLocked, (levelName = FsmString::FromString(""), result = NoneOf<FsmBool>()),
                PelWrite(result, PelLevelProfile::IsLocked(PelRead(levelName))))
PEL_NAME_ACTION(PelSetLevelCompleted, (levelName = FsmString::FromString(""), value = NoneOf<FsmBool>()),
                PelLevelProfile::SetCompleted(PelRead(levelName), PelRead(value)))
PEL_NAME_ACTION(PelSetLevelLocked, (levelName = FsmString::FromString(""), value = NoneOf<FsmBool>()),
                PelLevelProfile::SetLocked(PelRead(levelName), PelRead(value)))
#undef PEL_NAME_ACTION

PelSaveProfiles::~PelSaveProfiles() = default;
// Written by hand because the action has no fields to reset: the table above would also define a
// RestoreDefaults, and this type is registered with PEL_NO_FIELDS.
void PelSaveProfiles::Enter()
{
    // The call comes before MarkFinished, so the action reports completion only once Save has
    // returned.
    PelLevelProfile::Save();
    MarkFinished();
}

PelResetProfile::~PelResetProfile() = default;
// Passes no profile name, so this action cannot pick which profile is reset; that is left to
// PelLevelProfile. It does not call Save either; PelSaveProfiles is the action that does.
void PelResetProfile::Enter()
{
    PelLevelProfile::Reset();
    MarkFinished();
}

// ---- The bases ----

PelGetLevelPropertyAction::~PelGetLevelPropertyAction() = default;
// The shared half of the reset for the typed level getters. Their own RestoreDefaults calls this
// one by its qualified name, which bypasses virtual dispatch, and then sets result and
// defaultValue to none. A typed getter that left out the call would keep its old levelName and
// propertyName after a reset.
void PelGetLevelPropertyAction::RestoreDefaults()
{
    // An empty string variable rather than none, the same starting value that the completed and
    // locked actions give their levelName.
    levelName = FsmString::FromString("");
    propertyName = FsmString::FromString("");
}
PelSetLevelPropertyAction::~PelSetLevelPropertyAction() = default;
// Resets the same two keys as the getter base, but the classes are separate, so a changed default
// has to be made in both places. For example, resetting PelSetLevelInteger runs this first,
// leaving both names empty, and then sets value to none.
void PelSetLevelPropertyAction::RestoreDefaults()
{
    levelName = FsmString::FromString("");
    propertyName = FsmString::FromString("");
}
PelGetProfilePropertyAction::~PelGetProfilePropertyAction() = default;
// Profile properties have no level, so propertyName is the only key. The typed getters built on
// this base therefore pass two arguments, property name and default value, where the level getters
// pass three.
void PelGetProfilePropertyAction::RestoreDefaults() { propertyName = FsmString::FromString(""); }
PelSetProfilePropertyAction::~PelSetProfilePropertyAction() = default;
// Completes the four bases. The typed setters add only value, and their Enter passes the property
// name followed by that value.
void PelSetProfilePropertyAction::RestoreDefaults() { propertyName = FsmString::FromString(""); }

// ---- Typed properties ----

#define PEL_LEVEL_GET_ACTION(Type, Variable, getter)                                                               \
    Type::~Type() = default;                                                                                       \
    void Type::RestoreDefaults()                                                                                   \
    {                                                                                                              \
        PelGetLevelPropertyAction::RestoreDefaults();                                                              \
        result = NoneOf<Variable>();                                                                               \
        defaultValue = NoneOf<Variable>();                                                                         \
    }                                                                                                              \
    void Type::Enter()                                                                                             \
    {                                                                                                              \
        PelWrite(result, PelLevelProfile::getter(PelRead(levelName), PelRead(propertyName), PelRead(defaultValue))); \
        MarkFinished();                                                                                            \
    }
// A row names the class, the variable type of its result and defaultValue, and the PelLevelProfile
// getter. The PelGetLevelInteger row, for instance, reads levelName, propertyName and
// defaultValue, passes them in that order to GetLevelInteger and writes the return value to
// result. The default is handed over on each call, so the getter, not the action, decides when it
// applies. Take care with argument order: in the FsmString row all three inputs are strings, so a
// swap would still compile.
PEL_LEVEL_GET_ACTION(PelGetLevelBoolean, FsmBool, GetLevelBoolean)
PEL_LEVEL_GET_ACTION(PelGetLevelInteger, FsmInteger, GetLevelInteger)
PEL_LEVEL_GET_ACTION(PelGetLevelFloat, FsmFloat, GetLevelFloat)
PEL_LEVEL_GET_ACTION(PelGetLevelString, FsmString, GetLevelString)
#undef PEL_LEVEL_GET_ACTION

#define PEL_LEVEL_SET_ACTION(Type, Variable, setter)                                              \
    Type::~Type() = default;                                                                      \
    void Type::RestoreDefaults()                                                                  \
    {                                                                                             \
        PelSetLevelPropertyAction::RestoreDefaults();                                             \
        value = NoneOf<Variable>();                                                               \
    }                                                                                             \
    void Type::Enter()                                                                            \
    {                                                                                             \
        PelLevelProfile::setter(PelRead(levelName), PelRead(propertyName), PelRead(value));      \
        MarkFinished();                                                                           \
    }
PEL_LEVEL_SET_ACTION(PelSetLevelBoolean, FsmBool, SetLevelBoolean)
PEL_LEVEL_SET_ACTION(PelSetLevelInteger, FsmInteger, SetLevelInteger)
PEL_LEVEL_SET_ACTION(PelSetLevelFloat, FsmFloat, SetLevelFloat)
PEL_LEVEL_SET_ACTION(PelSetLevelString, FsmString, SetLevelString)
#undef PEL_LEVEL_SET_ACTION

#define PEL_PROFILE_GET_ACTION(Type, Variable, getter)                                       \
    Type::~Type() = default;                                                                 \
    void Type::RestoreDefaults()                                                             \
    {                                                                                        \
        PelGetProfilePropertyAction::RestoreDefaults();                                      \
        result = NoneOf<Variable>();                                                         \
        defaultValue = NoneOf<Variable>();                                                   \
    }                                                                                        \
    void Type::Enter()                                                                       \
    {                                                                                        \
        PelWrite(result, PelLevelProfile::getter(PelRead(propertyName), PelRead(defaultValue))); \
        MarkFinished();                                                                      \
    }
PEL_PROFILE_GET_ACTION(PelGetProfileBoolean, FsmBool, GetProfileBoolean)
PEL_PROFILE_GET_ACTION(PelGetProfileInteger, FsmInteger, GetProfileInteger)
PEL_PROFILE_GET_ACTION(PelGetProfileFloat, FsmFloat, GetProfileFloat)
PEL_PROFILE_GET_ACTION(PelGetProfileString, FsmString, GetProfileString)
#undef PEL_PROFILE_GET_ACTION

#define PEL_PROFILE_SET_ACTION(Type, Variable, setter)                      \
    Type::~Type() = default;                                                \
    void Type::RestoreDefaults()                                            \
    {                                                                       \
        PelSetProfilePropertyAction::RestoreDefaults();                     \
        value = NoneOf<Variable>();                                         \
    }                                                                       \
    void Type::Enter()                                                      \
    {                                                                       \
        PelLevelProfile::setter(PelRead(propertyName), PelRead(value));    \
        MarkFinished();                                                     \
    }
PEL_PROFILE_SET_ACTION(PelSetProfileBoolean, FsmBool, SetProfileBoolean)
PEL_PROFILE_SET_ACTION(PelSetProfileInteger, FsmInteger, SetProfileInteger)
PEL_PROFILE_SET_ACTION(PelSetProfileFloat, FsmFloat, SetProfileFloat)
PEL_PROFILE_SET_ACTION(PelSetProfileString, FsmString, SetProfileString)
#undef PEL_PROFILE_SET_ACTION
} // namespace Quarn::StateMachine::Actions

// Fixes the category, so a row gives only the type, base, field list and tooltip. The rows stand
// after the namespace has closed and still use bare type names here, while the
// PEL_REGISTER_ABSTRACT rows spell out FsmAction with its full namespace; keep each form when
// copying a row. The abstract rows carry no category or tooltip.
#define PEL_PROFILES(Type, BaseType, FIELDS, tooltip) PEL_REGISTER_ACTION(Type, BaseType, FIELDS, kPelProfilesCategory, tooltip)
// The base and field list in a row have to agree with the class. Typed rows list only what the
// typed class adds: PelGetLevelInteger and PelGetProfileInteger both use PEL_INT_GET_FIELDS, and
// they differ in the base, whose own list, registered in the abstract rows, supplies the key
// fields. A new property type therefore needs a row here as well as one in the matching table
// above. The quoted texts are tooltips, so rewording them does not affect what an action does.
PEL_PROFILES(PelRegisterProfile, FsmAction, PEL_REGISTER_PROFILE_FIELDS, "Registers new player profile.")
PEL_PROFILES(PelUnregisterProfile, FsmAction, PEL_UNREGISTER_PROFILE_FIELDS, "Unregisters existing player profile.")
PEL_PROFILES(PelSwitchProfile, FsmAction, PEL_SWITCH_PROFILE_FIELDS, "Switches current player profile.")
PEL_PROFILES(PelGetCurrentProfileName, FsmAction, PEL_PROFILE_NAME_RESULT_FIELDS, "Gets current profile name.")
PEL_PROFILES(PelSaveProfiles, FsmAction, PEL_NO_FIELDS, "Force save of all profile data.")
PEL_PROFILES(PelResetProfile, FsmAction, PEL_NO_FIELDS, "Resets this profile data.")
PEL_PROFILES(PelIsLevelCompleted, FsmAction, PEL_LEVEL_FLAG_GET_FIELDS, "Tells if level is mark as completed.")
PEL_PROFILES(PelIsLevelLocked, FsmAction, PEL_LEVEL_FLAG_GET_FIELDS, "Tells if level is mark as locked.")
PEL_PROFILES(PelSetLevelCompleted, FsmAction, PEL_LEVEL_FLAG_SET_FIELDS, "Sets level 'completed' property.")
PEL_PROFILES(PelSetLevelLocked, FsmAction, PEL_LEVEL_FLAG_SET_FIELDS, "Sets level 'locked' property.")
PEL_REGISTER_ABSTRACT(PelGetLevelPropertyAction, Quarn::StateMachine::FsmAction, PEL_GET_LEVEL_PROPERTY_FIELDS)
PEL_REGISTER_ABSTRACT(PelSetLevelPropertyAction, Quarn::StateMachine::FsmAction, PEL_SET_LEVEL_PROPERTY_FIELDS)
PEL_REGISTER_ABSTRACT(PelGetProfilePropertyAction, Quarn::StateMachine::FsmAction, PEL_GET_PROFILE_PROPERTY_FIELDS)
PEL_REGISTER_ABSTRACT(PelSetProfilePropertyAction, Quarn::StateMachine::FsmAction, PEL_SET_PROFILE_PROPERTY_FIELDS)
PEL_PROFILES(PelGetLevelBoolean, PelGetLevelPropertyAction, PEL_BOOL_GET_FIELDS, "Gets level boolean property.")
PEL_PROFILES(PelGetLevelInteger, PelGetLevelPropertyAction, PEL_INT_GET_FIELDS, "Gets level integer property.")
PEL_PROFILES(PelGetLevelFloat, PelGetLevelPropertyAction, PEL_FLOAT_GET_FIELDS, "Gets level float property.")
PEL_PROFILES(PelGetLevelString, PelGetLevelPropertyAction, PEL_STRING_GET_FIELDS, "Gets level string property.")
PEL_PROFILES(PelSetLevelBoolean, PelSetLevelPropertyAction, PEL_BOOL_SET_FIELDS, "Sets level boolean property.")
PEL_PROFILES(PelSetLevelInteger, PelSetLevelPropertyAction, PEL_INT_SET_FIELDS, "Sets level integer property.")
PEL_PROFILES(PelSetLevelFloat, PelSetLevelPropertyAction, PEL_FLOAT_SET_FIELDS, "Sets level float property.")
PEL_PROFILES(PelSetLevelString, PelSetLevelPropertyAction, PEL_STRING_SET_FIELDS, "Sets level string property.")
PEL_PROFILES(PelGetProfileBoolean, PelGetProfilePropertyAction, PEL_BOOL_GET_FIELDS, "Gets profile boolean property.")
PEL_PROFILES(PelGetProfileInteger, PelGetProfilePropertyAction, PEL_INT_GET_FIELDS, "Gets profile integer property.")
PEL_PROFILES(PelGetProfileFloat, PelGetProfilePropertyAction, PEL_FLOAT_GET_FIELDS, "Gets profile float property.")
PEL_PROFILES(PelGetProfileString, PelGetProfilePropertyAction, PEL_STRING_GET_FIELDS, "Gets profile string property.")
PEL_PROFILES(PelSetProfileBoolean, PelSetProfilePropertyAction, PEL_BOOL_SET_FIELDS, "Sets profile boolean property.")
PEL_PROFILES(PelSetProfileInteger, PelSetProfilePropertyAction, PEL_INT_SET_FIELDS, "Sets profile integer property.")
PEL_PROFILES(PelSetProfileFloat, PelSetProfilePropertyAction, PEL_FLOAT_SET_FIELDS, "Sets profile float property.")
PEL_PROFILES(PelSetProfileString, PelSetProfilePropertyAction, PEL_STRING_SET_FIELDS, "Sets profile string property.")
#undef PEL_PROFILES
