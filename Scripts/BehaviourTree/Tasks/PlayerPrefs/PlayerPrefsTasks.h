/*
 * Declares the preference tasks, each from a field list macro and a small class. The list is
 * expanded by SCRIPT_DECLARE_FIELDS inside the class and named again where the class is
 * registered, so a field is added or changed in one place and both uses follow. An entry gives the
 * access, type and name of a field together with its editor notes. The fields are references to
 * shared variables, which lets a tree feed one task's result into another.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/PlayerPrefs" category: they read, write, test, delete and save the player's
// stored preferences. None has a target object; each finishes within its Step.
namespace Quarn::BehaviourTree::Tasks::PlayerPrefsTasks
{
// Empty on purpose: the task has no inputs, but the declaring and registering macros both expect a
// list.
#define PLAYER_PREFS_DELETE_ALL_FIELDS(FIELD)

// Has no RestoreDefaults override, since there are no fields to reset.
class DeleteAll : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(DeleteAll, PLAYER_PREFS_DELETE_ALL_FIELDS);
    ~DeleteAll() override;
    TaskStatus Step() override;
};

#define PLAYER_PREFS_DELETE_KEY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to delete"))

// Only key is needed; RestoreDefaults gives it a new variable.
class DeleteKey : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(DeleteKey, PLAYER_PREFS_DELETE_KEY_FIELDS);
    ~DeleteKey() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The output note marks storeResult as the variable the task writes; key and defaultValue are only
// read by Step. Default and result have the same type, so the fallback can be stored without
// conversion.
#define PLAYER_PREFS_GET_FLOAT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to store")) \
    FIELD(public, scripting::Ref<SharedFloat>, defaultValue, , .Attr<TooltipNote>("The default value")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The value retrieved from the PlayerPrefs").Attr<OutputVariableNote>())

class GetFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetFloat, PLAYER_PREFS_GET_FLOAT_FIELDS);
    ~GetFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define PLAYER_PREFS_GET_INT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to store")) \
    FIELD(public, scripting::Ref<SharedInt>, defaultValue, , .Attr<TooltipNote>("The default value")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The value retrieved from the PlayerPrefs").Attr<OutputVariableNote>())

// Differs from GetFloat only in the type of the default and the result.
class GetInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetInt, PLAYER_PREFS_GET_INT_FIELDS);
    ~GetInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// All three fields have the same type here, so the compiler will not notice if two of them are
// swapped.
#define PLAYER_PREFS_GET_STRING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to store")) \
    FIELD(public, scripting::Ref<SharedString>, defaultValue, , .Attr<TooltipNote>("The default value")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The value retrieved from the PlayerPrefs").Attr<OutputVariableNote>())

class GetString : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetString, PLAYER_PREFS_GET_STRING_FIELDS);
    ~GetString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define PLAYER_PREFS_HAS_KEY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to check"))

// Derives from TreeCondition, not TreeAction, because it only tests the store; the registration
// has to name the same base.
class HasKey : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasKey, PLAYER_PREFS_HAS_KEY_FIELDS);
    ~HasKey() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Empty for the same reason as the list of DeleteAll.
#define PLAYER_PREFS_SAVE_FIELDS(FIELD)

class Save : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Save, PLAYER_PREFS_SAVE_FIELDS);
    ~Save() override;
    TaskStatus Step() override;
};

// There is no output field: the setters report through their status or a raised error.
#define PLAYER_PREFS_SET_FLOAT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to store")) \
    FIELD(public, scripting::Ref<SharedFloat>, value, , .Attr<TooltipNote>("The value to set"))

class SetFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetFloat, PLAYER_PREFS_SET_FLOAT_FIELDS);
    ~SetFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define PLAYER_PREFS_SET_INT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to store")) \
    FIELD(public, scripting::Ref<SharedInt>, value, , .Attr<TooltipNote>("The value to set"))

// Same shape as SetFloat with an integer value.
class SetInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetInt, PLAYER_PREFS_SET_INT_FIELDS);
    ~SetInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Key and value are both text, so only their names keep them apart; Step passes the key first.
#define PLAYER_PREFS_SET_STRING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, key, , .Attr<TooltipNote>("The key to store")) \
    FIELD(public, scripting::Ref<SharedString>, value, , .Attr<TooltipNote>("The value to set"))

class SetString : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetString, PLAYER_PREFS_SET_STRING_FIELDS);
    ~SetString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::PlayerPrefsTasks
