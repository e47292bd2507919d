#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Texts built, formatted, cut, measured, replaced, copied and picked at random. Lengths and indices
// count UTF-16 code units, as script texts do. Unless said otherwise each works in Enter and finishes,
// or with everyFrame again in every Tick. A failure of the runtime (an index, argument or null
// reference) ends the step before the result is written, so an entry that fails is not finished.
namespace Quarn::StateMachine::Actions
{
using FsmStringArray = scripting::Array<scripting::Ref<FsmString>>;
using FsmFloatArray = scripting::Array<scripting::Ref<FsmFloat>>;

#define BUILD_STRING_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmStringArray>, stringParts, , FSM_REQUIRED FSM_TIP("Array of Strings to combine.")) \
    FIELD(public, scripting::Ref<FsmString>, separator, , FSM_TIP("Separator to insert between each String. E.g. space character.")) \
    FIELD(public, scripting::Ref<FsmBool>, addToEnd, , FSM_TIP("Add Separator to end of built string."))      \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the final String in a variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame while the state is active."))

// The parts joined by the separator (with one more at the end with addToEnd); an absent part adds
// nothing, an empty list raises System.IndexOutOfRangeException.
class BuildString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BuildString, BUILD_STRING_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define FORMAT_STRING_FIELDS(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmString>, format, , FSM_REQUIRED FSM_TIP("E.g. Hello {0} and {1}\nSee C# string.Format docs.")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmAnyValue>>>, variables, , FSM_TIP("Variables to use for each formatting item.")) \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the formatted result in a string variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. This is useful if the variables are changing."))

// Composite formatting of the format text with the variables' values. A malformed format (or an item
// beyond the variables) is logged as an error and finishes the action, also with everyFrame; the slot
// count is taken on entering.
class FormatString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FormatString, FORMAT_STRING_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
    std::vector<scripting::Value> objectArray;
};

#define GET_STRING_LEFT_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmInteger>, charCount, , FSM_TIP("Number of characters to get."))           \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT)                           \
    FIELD(public, bool, everyFrame, false)

// The first charCount code units, the count clamped to the text. None text or result does nothing.
class GetStringLeft : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetStringLeft, GET_STRING_LEFT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_STRING_RIGHT_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmInteger>, charCount, , FSM_TIP("Number of characters to get."))           \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT)                           \
    FIELD(public, bool, everyFrame, false)

// The last charCount code units, the count clamped to the text.
class GetStringRight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetStringRight, GET_STRING_RIGHT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_SUBSTRING_FIELDS(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmInteger>, startIndex, , FSM_REQUIRED)                                      \
    FIELD(public, scripting::Ref<FsmInteger>, length, , FSM_REQUIRED)                                          \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT)                           \
    FIELD(public, bool, everyFrame, false)

// length code units from startIndex; a range outside the text raises System.ArgumentOutOfRangeException.
class GetSubstring : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetSubstring, GET_SUBSTRING_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_STRING_LENGTH_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED)                                   \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , FSM_REQUIRED FSM_RESULT)                          \
    FIELD(public, bool, everyFrame, false)

class GetStringLength : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetStringLength, GET_STRING_LENGTH_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define REPLACE_SUBSTRING_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmString>, replace, )                                                        \
    FIELD(public, scripting::Ref<FsmString>, replaceWith, )                                                    \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT)                           \
    FIELD(public, bool, everyFrame, false)

// Every occurrence of replace, left to right without overlap and compared exactly, replaced; an empty
// replace raises System.ArgumentException, even for an empty text.
class ReplaceSubstring : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ReplaceSubstring, REPLACE_SUBSTRING_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_STRING_VALUE_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT)                        \
    FIELD(public, scripting::Ref<FsmString>, stringValue, , FSM_UI_TEXT_AREA)                                  \
    FIELD(public, bool, everyFrame, false)

class SetStringValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetStringValue, SET_STRING_VALUE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SELECT_RANDOM_STRING_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmStringArray>, strings, , .Attr<FsmCompoundArrayAttribute>("Strings", "String", "Weight")) \
    FIELD(public, scripting::Ref<FsmFloatArray>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f))          \
    FIELD(public, scripting::Ref<FsmString>, storeString, , FSM_REQUIRED FSM_RESULT)

// A text picked with chances in proportion to the weights; once, then finished.
class SelectRandomString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SelectRandomString, SELECT_RANDOM_STRING_FIELDS);
    FSM_ONCE_ACTION_OPS
};

// Lists of three entries as restore-defaults makes them: absent entries, or weights of 1.
template<class V>
scripting::Ref<scripting::Array<scripting::Ref<V>>> AbsentEntries(int32_t count)
{
    return scripting::Array<scripting::Ref<V>>::New(count);
}
scripting::Ref<FsmFloatArray> UnitWeights(int32_t count);
} // namespace Quarn::StateMachine::Actions
