#include "Scripts/StateMachine/Actions/String/StringActions.h"

#include <algorithm>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"

namespace Quarn::StateMachine::Actions
{
scripting::Ref<FsmFloatArray> UnitWeights(int32_t count)
{
    scripting::Ref<FsmFloatArray> weights = FsmFloatArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*weights)[i] = FsmFloat::FromFloat(1.0f);
    return weights;
}

void BuildString::RestoreDefaults()
{
    stringParts = AbsentEntries<FsmString>(3);
    separator = nullptr;
    addToEnd = FsmBool::FromBool(true);
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(BuildString)

void BuildString::Work()
{
    if (!storeResult)
        return;
    const FsmStringArray& parts = *stringParts;
    const int32_t count = parts.Length();
    auto partText = [&](int32_t index) {
        if (index < 0 || index >= count)
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
        return parts[index] ? parts[index]->ReadValue() : std::string();
    };
    std::string result;
    for (int32_t i = 0; i < count - 1; ++i)
        result += partText(i) + separator->ReadValue();
    result += partText(count - 1);
    if (addToEnd->ReadValue())
        result += separator->ReadValue();
    storeResult->WriteValue(std::move(result));
}

void FormatString::RestoreDefaults()
{
    format = nullptr;
    variables = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void FormatString::Enter()
{
    objectArray.assign(variables ? static_cast<size_t>(variables->Length()) : 0u, scripting::Value());
    Work();
    if (!everyFrame)
        MarkFinished();
}

void FormatString::Tick()
{
    Work();
}

void FormatString::Work()
{
    if (variables)
    {
        const int32_t count = std::min(variables->Length(), static_cast<int32_t>(objectArray.size()));
        for (int32_t i = 0; i < count; ++i)
        {
            FsmAnyValue& value = *(*variables)[i];
            value.RefreshFromVariable();
            objectArray[static_cast<size_t>(i)] = value.GetValue();
        }
    }
    std::string formatted;
    try
    {
        formatted = scripting::FormatComposite(format->ReadValue(), objectArray.data(), objectArray.size());
    }
    catch (const System::FormatException& malformed)
    {
        WriteError(malformed.GetMessage());
        MarkFinished();
        return;
    }
    storeResult->WriteValue(std::move(formatted));
}

void GetStringLeft::RestoreDefaults()
{
    stringVariable = nullptr;
    charCount = FsmInteger::FromInt(0);
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetStringLeft)

void GetStringLeft::Work()
{
    if (!IsGiven(stringVariable.Get()) || !IsGiven(storeResult.Get()))
        return;
    const std::u16string text = scripting::Utf8ToUtf16(stringVariable->ReadValue());
    const int64_t count = std::clamp<int64_t>(charCount->ReadValue(), 0, static_cast<int64_t>(text.size()));
    storeResult->WriteValue(scripting::Utf16ToUtf8(std::u16string_view(text).substr(0, static_cast<size_t>(count))));
}

void GetStringRight::RestoreDefaults()
{
    stringVariable = nullptr;
    charCount = FsmInteger::FromInt(0);
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetStringRight)

void GetStringRight::Work()
{
    if (!IsGiven(stringVariable.Get()) || !IsGiven(storeResult.Get()))
        return;
    const std::u16string text = scripting::Utf8ToUtf16(stringVariable->ReadValue());
    const int64_t count = std::clamp<int64_t>(charCount->ReadValue(), 0, static_cast<int64_t>(text.size()));
    storeResult->WriteValue(scripting::Utf16ToUtf8(std::u16string_view(text).substr(text.size() - static_cast<size_t>(count))));
}

void GetSubstring::RestoreDefaults()
{
    stringVariable = nullptr;
    startIndex = FsmInteger::FromInt(0);
    length = FsmInteger::FromInt(1);
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetSubstring)

void GetSubstring::Work()
{
    if (!stringVariable || !storeResult)
        return;
    const std::u16string text = scripting::Utf8ToUtf16(stringVariable->ReadValue());
    const int64_t start = startIndex->ReadValue();
    const int64_t count = length->ReadValue();
    const int64_t size = static_cast<int64_t>(text.size());
    if (start < 0 || start > size)
        throw System::ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    if (count < 0 || start + count > size)
        throw System::ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
    storeResult->WriteValue(scripting::Utf16ToUtf8(std::u16string_view(text).substr(static_cast<size_t>(start), static_cast<size_t>(count))));
}

void GetStringLength::RestoreDefaults()
{
    stringVariable = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetStringLength)

void GetStringLength::Work()
{
    if (!stringVariable || !storeResult)
        return;
    storeResult->WriteValue(static_cast<int32_t>(scripting::Utf16Length(stringVariable->ReadValue())));
}

void ReplaceSubstring::RestoreDefaults()
{
    stringVariable = nullptr;
    replace = FsmString::FromString("");
    replaceWith = FsmString::FromString("");
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ReplaceSubstring)

void ReplaceSubstring::Work()
{
    if (!stringVariable || !storeResult)
        return;
    if (!replace)
        throw System::ArgumentNullException("oldValue");
    const std::string& oldText = replace->ReadValue();
    if (oldText.empty())
        throw System::ArgumentException("String cannot be of zero length.", "oldValue");
    const std::string newText = IsGiven(replaceWith.Get()) ? replaceWith->ReadValue() : std::string();
    const std::string& text = stringVariable->ReadValue();
    // Valid UTF-8 matches only at character starts, so the byte search finds what a code-unit search does.
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(oldText); at != std::string::npos; at = text.find(oldText, from))
    {
        result.append(text, from, at - from);
        result += newText;
        from = at + oldText.size();
    }
    result.append(text, from, std::string::npos);
    storeResult->WriteValue(std::move(result));
}

void SetStringValue::RestoreDefaults()
{
    stringVariable = nullptr;
    stringValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetStringValue)

void SetStringValue::Work()
{
    if (!stringVariable || !stringValue)
        return;
    stringVariable->WriteValue(stringValue->ReadValue());
}

void SelectRandomString::RestoreDefaults()
{
    strings = AbsentEntries<FsmString>(3);
    weights = UnitWeights(3);
    storeString = nullptr;
}

void SelectRandomString::Enter()
{
    if (strings && strings->Length() > 0 && storeString)
    {
        const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
        if (index != -1)
            storeString->WriteValue((*strings)[index]->ReadValue());
    }
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

#define STRING_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::String, tooltip)
STRING_ACTION(BuildString, BUILD_STRING_FIELDS, "Builds a String from other Strings.")
STRING_ACTION(FormatString, FORMAT_STRING_FIELDS, "Replaces each format item in a specified string with the text equivalent of variable's value.")
STRING_ACTION(GetStringLeft, GET_STRING_LEFT_FIELDS, "Gets the Left n characters from a String Variable.")
STRING_ACTION(GetStringRight, GET_STRING_RIGHT_FIELDS, "Gets the Right n characters from a String.")
STRING_ACTION(GetSubstring, GET_SUBSTRING_FIELDS, "Gets a sub-string from a String Variable.")
STRING_ACTION(GetStringLength, GET_STRING_LENGTH_FIELDS, "Gets the Length of a String.")
STRING_ACTION(ReplaceSubstring, REPLACE_SUBSTRING_FIELDS, "Replace a substring with a new String.")
STRING_ACTION(SetStringValue, SET_STRING_VALUE_FIELDS, "Sets the value of a String Variable.")
STRING_ACTION(SelectRandomString, SELECT_RANDOM_STRING_FIELDS, "Select a Random String from an array of Strings.")
#undef STRING_ACTION
