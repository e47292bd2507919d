/*
 * Declares the string tasks, each as a field list macro followed by the class that expands it. The
 * source file passes the same list to the registration, so members and their editor notes are kept
 * in one place. Inputs and results are references to shared variables, which lets one task read
 * what another wrote when both point to the same variable. Format alone adds a member outside its
 * list, filled through Begin and then Step.
 */
#pragma once
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/VariableHolder.h"

// Tasks of the "Basic/String" category: they build, compare, measure, cut and replace texts held in
// variables. None has a target object; each finishes within its Step.
namespace Quarn::BehaviourTree::Tasks::StringTasks
{
using SharedStringArray = scripting::Array<scripting::Ref<SharedString>>;

// The array holds references to variables, not plain strings, so Step sees the values they have at
// that moment.
#define STRING_BUILD_STRING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedStringArray>, source, , .Attr<TooltipNote>("The array of strings")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Both references are null after RestoreDefaults, and Step uses them unchecked, so they have to be
// assigned before it runs.
class BuildString : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(BuildString, STRING_BUILD_STRING_FIELDS);
    ~BuildString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The order matters for the sign of the result: it is negative when firstString sorts before
// secondString.
#define STRING_COMPARE_TO_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, firstString, , .Attr<TooltipNote>("The string to compare")) \
    FIELD(public, scripting::Ref<SharedString>, secondString, , .Attr<TooltipNote>("The string to compare to")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Stores -1, 0 or 1 and succeeds whatever the outcome, so a tree that branches on the order has to
// test the stored number.
class CompareTo : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(CompareTo, STRING_COMPARE_TO_FIELDS);
    ~CompareTo() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

using SharedAnyVariableArray = scripting::Array<scripting::Ref<SharedAnyVariable>>;

// The position in variables is the number used in the format text, so reordering the array changes
// which value each placeholder shows.
#define STRING_FORMAT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, format, , .Attr<TooltipNote>("The format of the string")) \
    FIELD(public, scripting::Ref<SharedAnyVariableArray>, variables, , .Attr<TooltipNote>("Any variables to appear in the string")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The result of the format").Attr<OutputVariableNote>())

// Composite formatting of the held variables' values ("{0}" the first). A format error is logged and
// fails the task, keeping the result.
class Format : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Format, STRING_FORMAT_FIELDS);
    ~Format() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    // One value per variable, sized in Begin and refilled on each Step. It is not in the field
    // list, so it is not registered as a field.
    std::vector<scripting::Value> m_Arguments;
};

#define STRING_GET_LENGTH_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, targetString, , .Attr<TooltipNote>("The target string")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// The stored length is in the same units that GetSubstring takes for its start and length.
class GetLength : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLength, STRING_GET_LENGTH_FIELDS);
    ~GetLength() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define STRING_GET_RANDOM_STRING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedStringArray>, source, , .Attr<TooltipNote>("The array of strings")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Picks anew on each Step, so the same string can come up twice in a row. The source array needs
// at least one element.
class GetRandomString : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRandomString, STRING_GET_RANDOM_STRING_FIELDS);
    ~GetRandomString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The start counts from 0, and start plus length may not go past the end of the text.
#define STRING_GET_SUBSTRING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, targetString, , .Attr<TooltipNote>("The target string")) \
    FIELD(public, scripting::Ref<SharedInt>, startIndex, , .Attr<TooltipNote>("The start substring index")) \
    FIELD(public, scripting::Ref<SharedInt>, length, , .Attr<TooltipNote>("The length of the substring. Don't use if -1")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

class GetSubstring : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetSubstring, STRING_GET_SUBSTRING_FIELDS);
    // Sets start 0 and length -1, so a task whose range was not filled in copies the whole text.
    GetSubstring();
    ~GetSubstring() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define STRING_IS_NULL_OR_EMPTY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, targetString, , .Attr<TooltipNote>("The target string"))

// A condition: its answer is the returned status, Success for null or empty and Failure otherwise,
// so it has no result variable.
class IsNullOrEmpty : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsNullOrEmpty, STRING_IS_NULL_OR_EMPTY_FIELDS);
    ~IsNullOrEmpty() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The old string must not be empty, while an empty new string deletes the matches: "a-b" without
// "-" becomes "ab".
#define STRING_REPLACE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, targetString, , .Attr<TooltipNote>("The target string")) \
    FIELD(public, scripting::Ref<SharedString>, oldString, , .Attr<TooltipNote>("The old replace")) \
    FIELD(public, scripting::Ref<SharedString>, newString, , .Attr<TooltipNote>("The new string")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The stored result").Attr<OutputVariableNote>())

// Matching is exact, case included, and succeeds even when nothing was found; the result is then a
// copy of the target text.
class Replace : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Replace, STRING_REPLACE_FIELDS);
    ~Replace() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define STRING_SET_STRING_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, targetString, , .Attr<TooltipNote>("The target string")) \
    FIELD(public, scripting::Ref<SharedString>, valueString, , .Attr<TooltipNote>("The value string"))

// Writes through targetString into the variable it refers to, so other holders of that variable
// see the new text.
class SetString : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetString, STRING_SET_STRING_FIELDS);
    ~SetString() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::StringTasks
