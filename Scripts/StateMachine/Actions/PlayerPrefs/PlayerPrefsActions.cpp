/*
 * Connects state machine variables with the persistent preference store. The list actions share
 * one walk, ForEachPreference, and hand it a small lambda: the get actions write the store's
 * answer back into the paired variable, the set actions push the paired value into the store. The
 * single-key actions test their key themselves and are stricter about it than the walk. The
 * actions keep nothing between runs besides their fields, and outside the store the only effect on
 * control flow is the event raised by the key test.
 */
#include "Scripts/StateMachine/Actions/PlayerPrefs/PlayerPrefsActions.h"

#include <algorithm>
#include <string>

#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using KeyArray = scripting::Array<scripting::Ref<FsmString>>;

// Calls use(key text, value entry) for each used pair of the two lists, in order.
template<class V, class Use>
void ForEachPreference(const scripting::Ref<KeyArray>& keys, const scripting::Ref<scripting::Array<scripting::Ref<V>>>& values, Use&& use)
{
    // A list that is absent means no pairs at all, and the calling action still goes on to finish.
    if (!keys || !values)
        return;
    // Three keys with two values give two pairs, so the third key is ignored instead of reading
    // past the end of the shorter list.
    const int32_t count = std::min(keys->Length(), values->Length());
    for (int32_t i = 0; i < count; ++i)
    {
        FsmString* key = (*keys)[i].Get();
        V* value = (*values)[i].Get();
        if (key == nullptr || value == nullptr)
            continue;
        // Both conditions must hold to skip. A None key that carries text is still used, and so is
        // a given key whose text is empty, which goes to the store as it is.
        if (key->IsUnset() && key->ReadValue().empty())
            continue;
        use(key->ReadValue(), *value);
    }
}

// Gives a new action one row to fill in. The entry itself is null, so the walk skips it until
// state data supplies one.
template<class V>
scripting::Ref<scripting::Array<scripting::Ref<V>>> OneAbsentEntry()
{
    return scripting::Array<scripting::Ref<V>>::New(1);
}
} // namespace

// There are no fields to reset.
void PlayerPrefsDeleteAll::RestoreDefaults() {}

void PlayerPrefsDeleteAll::Enter()
{
    QuarnEngine::PlayerPrefs::DeleteAll();
    MarkFinished();
}

void PlayerPrefsDeleteKey::RestoreDefaults()
{
    key = FsmString::FromString("");
}

void PlayerPrefsDeleteKey::Enter()
{
    // Unlike the list walk, this rejects a key when either condition fails, so None with text and
    // given but empty are both ignored.
    if (key && !key->IsUnset() && !key->ReadValue().empty())
        QuarnEngine::PlayerPrefs::DeleteKey(key->ReadValue());
    MarkFinished();
}

void PlayerPrefsHasKey::RestoreDefaults()
{
    key = FsmString::FromString("");
    variable = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
}

void PlayerPrefsHasKey::Enter()
{
    MarkFinished();
    if (key && !key->IsUnset() && !key->ReadValue().empty())
        variable->WriteValue(QuarnEngine::PlayerPrefs::HasKey(key->ReadValue()));
    // The variable is read even when the key was skipped, so it has to be assigned also when only
    // the events matter.
    RaiseInMachine(*this, variable->ReadValue() ? trueEvent.Get() : falseEvent.Get());
}

void PlayerPrefsGetInt::RestoreDefaults()
{
    keys = OneAbsentEntry<FsmString>();
    variables = OneAbsentEntry<FsmInteger>();
}

void PlayerPrefsGetInt::Enter()
{
    ForEachPreference(keys, variables, [](const std::string& name, FsmInteger& value) {
        // Taken before the write, so a missing key leaves the variable as it was: holding 7, it
        // stays 7, and with 3 stored it becomes 3.
        const int32_t fallback = value.IsUnset() ? 0 : value.ReadValue();
        value.WriteValue(QuarnEngine::PlayerPrefs::GetInt(name, fallback));
    });
    MarkFinished();
}

void PlayerPrefsGetFloat::RestoreDefaults()
{
    keys = OneAbsentEntry<FsmString>();
    variables = OneAbsentEntry<FsmFloat>();
}

void PlayerPrefsGetFloat::Enter()
{
    ForEachPreference(keys, variables, [](const std::string& name, FsmFloat& value) {
        const float fallback = value.IsUnset() ? 0.0f : value.ReadValue();
        value.WriteValue(QuarnEngine::PlayerPrefs::GetFloat(name, fallback));
    });
    MarkFinished();
}

void PlayerPrefsGetString::RestoreDefaults()
{
    keys = OneAbsentEntry<FsmString>();
    variables = OneAbsentEntry<FsmString>();
}

void PlayerPrefsGetString::Enter()
{
    // The same key may appear in several rows; each row's variable is then filled separately, with
    // its own fallback.
    ForEachPreference(keys, variables, [](const std::string& name, FsmString& value) {
        const std::string fallback = value.IsUnset() ? std::string() : value.ReadValue();
        value.WriteValue(QuarnEngine::PlayerPrefs::GetString(name, fallback));
    });
    MarkFinished();
}

void PlayerPrefsSetInt::RestoreDefaults()
{
    keys = OneAbsentEntry<FsmString>();
    values = OneAbsentEntry<FsmInteger>();
}

void PlayerPrefsSetInt::Enter()
{
    // Pairs are written in list order, so for a repeated key the last row decides what remains
    // stored. The variables themselves are only read.
    ForEachPreference(keys, values, [](const std::string& name, FsmInteger& value) {
        QuarnEngine::PlayerPrefs::SetInt(name, value.IsUnset() ? 0 : value.ReadValue());
    });
    MarkFinished();
}

void PlayerPrefsSetFloat::RestoreDefaults()
{
    keys = OneAbsentEntry<FsmString>();
    values = OneAbsentEntry<FsmFloat>();
}

void PlayerPrefsSetFloat::Enter()
{
    ForEachPreference(keys, values, [](const std::string& name, FsmFloat& value) {
        QuarnEngine::PlayerPrefs::SetFloat(name, value.IsUnset() ? 0.0f : value.ReadValue());
    });
    MarkFinished();
}

void PlayerPrefsSetString::RestoreDefaults()
{
    keys = OneAbsentEntry<FsmString>();
    values = OneAbsentEntry<FsmString>();
}

void PlayerPrefsSetString::Enter()
{
    ForEachPreference(keys, values, [](const std::string& name, FsmString& value) {
        QuarnEngine::PlayerPrefs::SetString(name, value.IsUnset() ? std::string() : value.ReadValue());
    });
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Fixes the base class and category for the nine registrations below, which then differ only in
// type, field list and tooltip.
#define PLAYER_PREFS_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, Actions::kPlayerPrefsCategory, tooltip)
PLAYER_PREFS_ACTION(PlayerPrefsDeleteAll, PLAYER_PREFS_DELETE_ALL_FIELDS, "Removes all keys and values from the preferences. Use with caution.")
PLAYER_PREFS_ACTION(PlayerPrefsDeleteKey, PLAYER_PREFS_DELETE_KEY_FIELDS, "Removes key and its corresponding value from the preferences.")
PLAYER_PREFS_ACTION(PlayerPrefsHasKey, PLAYER_PREFS_HAS_KEY_FIELDS, "Returns true if key exists in the preferences.")
PLAYER_PREFS_ACTION(PlayerPrefsGetInt, PLAYER_PREFS_GET_INT_FIELDS, "Returns the value corresponding to key in the preference file if it exists.")
PLAYER_PREFS_ACTION(PlayerPrefsGetFloat, PLAYER_PREFS_GET_FLOAT_FIELDS, "Returns the value corresponding to key in the preference file if it exists.")
PLAYER_PREFS_ACTION(PlayerPrefsGetString, PLAYER_PREFS_GET_STRING_FIELDS, "Returns the value corresponding to key in the preference file if it exists.")
PLAYER_PREFS_ACTION(PlayerPrefsSetInt, PLAYER_PREFS_SET_INT_FIELDS, "Sets the value of the preference identified by key.")
PLAYER_PREFS_ACTION(PlayerPrefsSetFloat, PLAYER_PREFS_SET_FLOAT_FIELDS, "Sets the value of the preference identified by key.")
PLAYER_PREFS_ACTION(PlayerPrefsSetString, PLAYER_PREFS_SET_STRING_FIELDS, "Sets the value of the preference identified by key.")
#undef PLAYER_PREFS_ACTION
