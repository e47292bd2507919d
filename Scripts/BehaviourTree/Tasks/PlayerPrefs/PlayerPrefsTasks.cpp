/*
 * Gives behaviour trees access to the player's stored preferences, one engine call per Step. Each
 * Step reads its shared variables, passes them to the static PlayerPrefs functions and returns at
 * once. Only the key test can return Failure; the other tasks return Success once the engine call
 * has come back. The tasks keep no state of their own between Steps, so what links them is the
 * preference store itself and any variables a tree shares among them. No setter or delete task
 * calls Save, so a tree that wants an explicit save must run that task after its changes.
 */
#include "Scripts/BehaviourTree/Tasks/PlayerPrefs/PlayerPrefsTasks.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/PlayerPrefs.h"

namespace Quarn::BehaviourTree::Tasks::PlayerPrefsTasks
{
// Defaulted out of line like the other destructors here, which keeps their code in this one file.
DeleteAll::~DeleteAll() = default;

// Takes no key and asks for no confirmation: one Step clears the whole store. There are no fields,
// so the class has no RestoreDefaults either.
TaskStatus DeleteAll::Step()
{
    QuarnEngine::PlayerPrefs::DeleteAll();
    return TaskStatus::Success;
}

DeleteKey::~DeleteKey() = default;

// Does not check first whether the key exists and returns Success either way; a tree that needs to
// know must run HasKey before this task.
TaskStatus DeleteKey::Step()
{
    QuarnEngine::PlayerPrefs::DeleteKey(key->ReadValue());
    return TaskStatus::Success;
}

// Assigns a new variable instead of writing into the old one, so another task sharing the old
// variable does not see its key change.
void DeleteKey::RestoreDefaults()
{
    key = SharedString::FromString("");
}

GetFloat::~GetFloat() = default;

// The fallback goes into the lookup itself, so a missing key is not reported as a Failure. With no
// stored entry and a defaultValue of 5, storeResult receives 5 and the status is still Success.
TaskStatus GetFloat::Step()
{
    // Key and fallback are read into locals before the result is written, so the task also works
    // when storeResult and defaultValue are the same variable.
    const std::string name = key->ReadValue();
    const float fallback = defaultValue->ReadValue();
    storeResult->WriteValue(QuarnEngine::PlayerPrefs::GetFloat(name, fallback));
    return TaskStatus::Success;
}

void GetFloat::RestoreDefaults()
{
    key = SharedString::FromString("");
    defaultValue = SharedFloat::FromFloat(0.0f);
    // The output gets a new variable too, which drops any link to a tree variable; it must be
    // bound again for the tree to see the result.
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetInt::~GetInt() = default;

// Integer form of the float lookup, with the same handling of a missing key. A stored value equal
// to the fallback cannot be told from a missing one; HasKey can tell them apart.
TaskStatus GetInt::Step()
{
    const std::string name = key->ReadValue();
    // A fixed 32-bit width, whatever the platform's int is.
    const int32_t fallback = defaultValue->ReadValue();
    storeResult->WriteValue(QuarnEngine::PlayerPrefs::GetInt(name, fallback));
    return TaskStatus::Success;
}

void GetInt::RestoreDefaults()
{
    key = SharedString::FromString("");
    defaultValue = SharedInt::FromInt(0);
    storeResult = SharedInt::FromInt(0);
}

GetString::~GetString() = default;

// Text form of the lookup. Both strings are copied into locals, so the engine call does not depend
// on the variables staying unchanged.
TaskStatus GetString::Step()
{
    const std::string name = key->ReadValue();
    const std::string fallback = defaultValue->ReadValue();
    storeResult->WriteValue(QuarnEngine::PlayerPrefs::GetString(name, fallback));
    return TaskStatus::Success;
}

// All three variables are created separately, so after a reset a write to the result cannot alter
// the key or the default.
void GetString::RestoreDefaults()
{
    key = SharedString::FromString("");
    defaultValue = SharedString::FromString("");
    storeResult = SharedString::FromString("");
}

HasKey::~HasKey() = default;

// The one task here whose status carries the answer: Success for a key that exists, Failure for
// one that does not. It reads no stored value, so it does not matter whether the entry is a float,
// an integer or text.
TaskStatus HasKey::Step()
{
    return QuarnEngine::PlayerPrefs::HasKey(key->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void HasKey::RestoreDefaults()
{
    key = SharedString::FromString("");
}

Save::~Save() = default;

// Acts on the whole store, not on one key, so a single Save after several setters covers them all.
TaskStatus Save::Step()
{
    QuarnEngine::PlayerPrefs::Save();
    return TaskStatus::Success;
}

SetFloat::~SetFloat() = default;

TaskStatus SetFloat::Step()
{
    // Reading the key first fixes the order of the two reads, which C++ would leave open if both
    // were arguments of the call.
    const std::string name = key->ReadValue();
    // A refused write raises the preferences' error to the caller.
    QuarnEngine::PlayerPrefs::SetFloat(name, value->ReadValue());
    // Reached only when the write was accepted; a raised error leaves Step before any status is
    // returned.
    return TaskStatus::Success;
}

void SetFloat::RestoreDefaults()
{
    key = SharedString::FromString("");
    value = SharedFloat::FromFloat(0.0f);
}

SetInt::~SetInt() = default;

// Same order as the float setter: key, value, write, then the status.
TaskStatus SetInt::Step()
{
    const std::string name = key->ReadValue();
    // A refused write raises the preferences' error to the caller.
    QuarnEngine::PlayerPrefs::SetInt(name, value->ReadValue());
    return TaskStatus::Success;
}

// Key and value are both replaced, so no link to a tree variable survives the reset.
void SetInt::RestoreDefaults()
{
    key = SharedString::FromString("");
    value = SharedInt::FromInt(0);
}

SetString::~SetString() = default;

// The value is passed on as it is, including an empty text, which is written like any other and
// does not delete the key.
TaskStatus SetString::Step()
{
    const std::string name = key->ReadValue();
    // A refused write raises the preferences' error to the caller.
    QuarnEngine::PlayerPrefs::SetString(name, value->ReadValue());
    return TaskStatus::Success;
}

void SetString::RestoreDefaults()
{
    key = SharedString::FromString("");
    value = SharedString::FromString("");
}

} // namespace Quarn::BehaviourTree::Tasks::PlayerPrefsTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Even a task without fields names its list, because the registration macro takes one as its last
// argument.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::DeleteAll, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "DeleteAll", PLAYER_PREFS_DELETE_ALL_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Deletes all entries from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "DeleteAll"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::DeleteKey, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "DeleteKey", PLAYER_PREFS_DELETE_KEY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Deletes the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "DeleteKey"));
}

// The three getters share one description text, so the registered name and the help link are what
// tell them apart.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::GetFloat, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "GetFloat", PLAYER_PREFS_GET_FLOAT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Stores the value with the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "GetFloat"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::GetInt, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "GetInt", PLAYER_PREFS_GET_INT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Stores the value with the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "GetInt"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::GetString, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "GetString", PLAYER_PREFS_GET_STRING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Stores the value with the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "GetString"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::HasKey, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "HasKey", PLAYER_PREFS_HAS_KEY_FIELDS)
{
    // Must name the same base as the class declaration. This is the only condition among these
    // tasks; the other nine are actions.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Retruns success if the specified key exists.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "HasKey"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::Save, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "Save", PLAYER_PREFS_SAVE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Saves the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "Save"));
}

// The name is given twice, for the registration and for the help link, and both must change
// together.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::SetFloat, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "SetFloat", PLAYER_PREFS_SET_FLOAT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Sets the value with the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "SetFloat"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::SetInt, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "SetInt", PLAYER_PREFS_SET_INT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Sets the value with the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "SetInt"));
}

// Differs from the other two setters only in its names and field list; the notes are the same.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PlayerPrefsTasks::SetString, Quarn::BehaviourTree::Tasks::kPlayerPrefsTasks, "SetString", PLAYER_PREFS_SET_STRING_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/PlayerPrefs");
    c.ClassAttr<DescriptionNote>("Sets the value with the specified key from the PlayerPrefs.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/PlayerPrefs", "SetString"));
}
