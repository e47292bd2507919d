#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The player preferences, the game's persistent store of values under case-sensitive text keys. Every
// action works once in Enter and finishes. The get and set actions walk their key list with the
// paired value list: an entry of either list that is absent, or a None key without a text, is skipped,
// and entries beyond the shorter list are not processed. A value the store refuses raises the engine's
// preferences error out of Enter, ending the walk there without finishing.
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kPlayerPrefsCategory = "PlayerPrefs";

#define PLAYER_PREFS_DELETE_ALL_FIELDS(FIELD)

class PlayerPrefsDeleteAll : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsDeleteAll, PLAYER_PREFS_DELETE_ALL_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_DELETE_KEY_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmString>, key, )

// A None key deletes nothing, even when it holds a text; an empty key neither.
class PlayerPrefsDeleteKey : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsDeleteKey, PLAYER_PREFS_DELETE_KEY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_HAS_KEY_FIELDS(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmString>, key, , FSM_REQUIRED)                                                \
    FIELD(public, scripting::Ref<FsmBool>, variable, , FSM_RESULT FSM_TITLE("Store Result"))                    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , FSM_TIP("Event to send if key exists."))         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , FSM_TIP("Event to send if key does not exist."))

// Finishes first; then, with a key that is not None or empty, stores whether it exists; then raises the
// event the variable's value now chooses (its earlier value when the key was skipped).
class PlayerPrefsHasKey : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsHasKey, PLAYER_PREFS_HAS_KEY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_KEY_LIST(FIELD, valueLabel)                                                                 \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, keys, ,                            \
          .Attr<FsmCompoundArrayAttribute>("Count", "Key", valueLabel) FSM_TIP("Case sensitive key."))

#define PLAYER_PREFS_GET_INT_FIELDS(FIELD)                                                                       \
    PLAYER_PREFS_KEY_LIST(FIELD, "Variable")                                                                     \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmInteger>>>, variables, , FSM_RESULT)

// Each used key's stored value, or the variable's own value (0 for None) when the key is not stored.
class PlayerPrefsGetInt : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsGetInt, PLAYER_PREFS_GET_INT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_GET_FLOAT_FIELDS(FIELD)                                                                     \
    PLAYER_PREFS_KEY_LIST(FIELD, "Variable")                                                                     \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, variables, , FSM_RESULT)

class PlayerPrefsGetFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsGetFloat, PLAYER_PREFS_GET_FLOAT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_GET_STRING_FIELDS(FIELD)                                                                    \
    PLAYER_PREFS_KEY_LIST(FIELD, "Variable")                                                                     \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, variables, , FSM_RESULT)

class PlayerPrefsGetString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsGetString, PLAYER_PREFS_GET_STRING_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_SET_INT_FIELDS(FIELD)                                                                       \
    PLAYER_PREFS_KEY_LIST(FIELD, "Value")                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmInteger>>>, values, )

// Stores each used entry's value (0 for None) under its key.
class PlayerPrefsSetInt : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsSetInt, PLAYER_PREFS_SET_INT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_SET_FLOAT_FIELDS(FIELD)                                                                     \
    PLAYER_PREFS_KEY_LIST(FIELD, "Value")                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, values, )

class PlayerPrefsSetFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsSetFloat, PLAYER_PREFS_SET_FLOAT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PLAYER_PREFS_SET_STRING_FIELDS(FIELD)                                                                    \
    PLAYER_PREFS_KEY_LIST(FIELD, "Value")                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, values, )

class PlayerPrefsSetString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayerPrefsSetString, PLAYER_PREFS_SET_STRING_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
