/*
 * Converts state machine variables from one type to another, one action class per pair of types.
 * Most actions consist of RestoreDefaults, which sets the parameters, and Work, which reads the
 * source, converts it and writes the target. The number-to-text actions share GivenFormat to
 * choose between the user's format and a default. Text to integer goes through ParseDecimalInt32,
 * which reports bad input by throwing. The block at the end registers the rounding enum and then
 * the actions.
 */
#include "Scripts/StateMachine/Actions/Convert/ConvertActions.h"

#include <cctype>
#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
constexpr const char* kNotANumberText = "Input string was not in a correct format.";
constexpr const char* kOverflowText = "Value was either too large or too small for an Int32.";

bool IsParseSpace(char c)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The format text when it is given and not empty, else null: the default text form applies.
const std::string* GivenFormat(const scripting::Ref<FsmString>& format)
{
    // The result points at the variable's own text and is not a copy, so use it before the format
    // variable can change.
    if (!IsGiven(format.Get()) || format->ReadValue().empty())
        return nullptr;
    return &format->ReadValue();
}
} // namespace

// Accepts optional white space, one optional sign, decimal digits and optional trailing white
// space. " -42 " gives -42, while an empty text, "4 2" and "12.5" throw FormatException. A
// well-formed number outside the int32 range throws OverflowException instead.
int32_t ParseDecimalInt32(const std::string& text)
{
    // An embedded null character ends the text: whatever follows it is ignored and cannot cause a
    // format error.
    const size_t end = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    size_t i = 0;
    while (i < end && IsParseSpace(text[i]))
        ++i;
    bool negative = false;
    // At most one sign is consumed. In "+-5" the minus is left where a digit must stand, so the
    // text is rejected.
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t firstDigit = i;
    int64_t magnitude = 0;
    bool overflow = false;
    // The cast matters because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i])))
    {
        magnitude = magnitude * 10 + (text[i++] - '0');
        // The limit is one above the int32 maximum because that is the magnitude of the int32
        // minimum. Holding magnitude there keeps the 64-bit product from overflowing however many
        // digits follow. Scanning goes on, so "99999999999x" is still reported as a format error
        // and not as an overflow.
        if (magnitude > 2147483648LL)
        {
            overflow = true;
            magnitude = 2147483648LL;
        }
    }
    // No digit was read: the text was empty, blank, a lone sign or began with some other
    // character.
    if (i == firstDigit)
        throw System::FormatException(kNotANumberText);
    while (i < end && IsParseSpace(text[i]))
        ++i;
    if (i != end)
        throw System::FormatException(kNotANumberText);
    const int64_t value = negative ? -magnitude : magnitude;
    // The overflow flag is needed beside the range test: "-2147483649" is held at -2147483648,
    // which would pass the range test by itself. "-2147483648" is accepted, while "2147483648"
    // fails on the upper bound.
    if (overflow || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw System::OverflowException(kOverflowText);
    return static_cast<int32_t>(value);
}

void ConvertBoolToColor::RestoreDefaults()
{
    boolVariable = nullptr;
    colorVariable = nullptr;
    // Opaque black for false and opaque white for true.
    falseColor = FsmColor::FromColor(0.0f, 0.0f, 0.0f, 1.0f);
    trueColor = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertBoolToColor)

void ConvertBoolToColor::Work()
{
    // Only the colour that is chosen gets read. The other Bool converters follow the same pattern.
    colorVariable->WriteValue(boolVariable->ReadValue() ? trueColor->ReadValue() : falseColor->ReadValue());
}

void ConvertBoolToFloat::RestoreDefaults()
{
    boolVariable = nullptr;
    floatVariable = nullptr;
    falseValue = FsmFloat::FromFloat(0.0f);
    trueValue = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertBoolToFloat)

void ConvertBoolToFloat::Work()
{
    floatVariable->WriteValue(boolVariable->ReadValue() ? trueValue->ReadValue() : falseValue->ReadValue());
}

void ConvertBoolToInteger::RestoreDefaults()
{
    boolVariable = nullptr;
    intVariable = nullptr;
    falseValue = FsmInteger::FromInt(0);
    trueValue = FsmInteger::FromInt(1);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertBoolToInteger)

void ConvertBoolToInteger::Work()
{
    intVariable->WriteValue(boolVariable->ReadValue() ? trueValue->ReadValue() : falseValue->ReadValue());
}

void ConvertBoolToString::RestoreDefaults()
{
    boolVariable = nullptr;
    stringVariable = nullptr;
    // Ordinary parameters, so any pair of texts can stand in for these words.
    falseString = FsmString::FromString("False");
    trueString = FsmString::FromString("True");
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertBoolToString)

void ConvertBoolToString::Work()
{
    stringVariable->WriteValue(boolVariable->ReadValue() ? trueString->ReadValue() : falseString->ReadValue());
}

void ConvertFloatToInteger::RestoreDefaults()
{
    floatVariable = nullptr;
    intVariable = nullptr;
    rounding = FloatRounding::RoundToNearest;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertFloatToInteger)

void ConvertFloatToInteger::Work()
{
    const float value = floatVariable->ReadValue();
    // For 2.3 the modes give 2, 3 and 2; for -2.3 they give -3, -2 and -2, since down and up
    // follow the number line and not the distance from zero. A rounding value outside the three
    // cases leaves intVariable as it was.
    switch (rounding)
    {
        case FloatRounding::RoundDown: intVariable->WriteValue(QuarnEngine::Mathf::FloorAsInt(value)); break;
        case FloatRounding::RoundUp: intVariable->WriteValue(QuarnEngine::Mathf::CeilAsInt(value)); break;
        case FloatRounding::RoundToNearest: intVariable->WriteValue(QuarnEngine::Mathf::RoundAsInt(value)); break;
    }
}

void ConvertFloatToString::RestoreDefaults()
{
    floatVariable = nullptr;
    stringVariable = nullptr;
    // With no format set, Work falls back to its default number format.
    format = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertFloatToString)

void ConvertFloatToString::Work()
{
    const scripting::Value value(floatVariable->ReadValue());
    const std::string* given = GivenFormat(format);
    // G7 limits the text to seven significant digits, about what a float can hold, so 3.14159274
    // reads 3.141593. A given format replaces it completely.
    stringVariable->WriteValue(scripting::FormatNumber(value, given != nullptr ? *given : std::string("G7")));
}

void ConvertIntegerToFloat::RestoreDefaults()
{
    intVariable = nullptr;
    floatVariable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertIntegerToFloat)

void ConvertIntegerToFloat::Work()
{
    // A float holds every integer exactly only up to 16777216 in magnitude. Beyond that the result
    // may be rounded: 16777217 becomes 16777216.
    floatVariable->WriteValue(static_cast<float>(intVariable->ReadValue()));
}

void ConvertIntegerToString::RestoreDefaults()
{
    intVariable = nullptr;
    stringVariable = nullptr;
    format = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertIntegerToString)

void ConvertIntegerToString::Work()
{
    // The value is wrapped as an integer, without passing through float, so large numbers keep all
    // their digits.
    const scripting::Value value(intVariable->ReadValue());
    const std::string* given = GivenFormat(format);
    stringVariable->WriteValue(scripting::FormatNumber(value, given != nullptr ? *given : std::string()));
}

// The one converter here without a handwritten Work: the macro is given just the two variables,
// with the object variable first.
FSM_DEFINE_COPY_VALUE_ACTION(ConvertMaterialToObject, objectVariable, materialVariable)

void ConvertStringToInteger::RestoreDefaults()
{
    stringVariable = nullptr;
    intVariable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ConvertStringToInteger)

void ConvertStringToInteger::Work()
{
    // Parsing comes before the write, so text that makes it throw leaves intVariable with its
    // previous value. The exception is not caught here and passes to the caller.
    const int32_t parsed = ParseDecimalInt32(stringVariable->ReadValue());
    intVariable->WriteValue(parsed);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::FloatRounding, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "FloatRounding")
{
    using Quarn::StateMachine::Actions::FloatRounding;
    // A value added to FloatRounding needs an Item here as well as a case in
    // ConvertFloatToInteger::Work, whose switch has no default.
    c.Item("RoundDown", FloatRounding::RoundDown);
    c.Item("RoundUp", FloatRounding::RoundUp);
    c.Item("RoundToNearest", FloatRounding::RoundToNearest);
}

// Each line below must pair a class with its own field list, since the macro only adds the common
// base class and the Convert category.
#define CONVERT_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Convert, tooltip)
CONVERT_ACTION(ConvertBoolToColor, CONVERT_BOOL_TO_COLOR_FIELDS, "Converts a Bool value to a Color.")
CONVERT_ACTION(ConvertBoolToFloat, CONVERT_BOOL_TO_FLOAT_FIELDS, "Converts a Bool value to a Float value.")
CONVERT_ACTION(ConvertBoolToInteger, CONVERT_BOOL_TO_INTEGER_FIELDS, "Converts a Bool value to an Integer value.")
CONVERT_ACTION(ConvertBoolToString, CONVERT_BOOL_TO_STRING_FIELDS, "Converts a Bool value to a String value.")
CONVERT_ACTION(ConvertFloatToInteger, CONVERT_FLOAT_TO_INTEGER_FIELDS, "Converts a Float value to an Integer value.")
CONVERT_ACTION(ConvertFloatToString, CONVERT_FLOAT_TO_STRING_FIELDS, "Converts a Float value to a String value with optional format.")
CONVERT_ACTION(ConvertIntegerToFloat, CONVERT_INTEGER_TO_FLOAT_FIELDS, "Converts an Integer value to a Float value.")
CONVERT_ACTION(ConvertIntegerToString, CONVERT_INTEGER_TO_STRING_FIELDS, "Converts an Integer value to a String value with an optional format.")
CONVERT_ACTION(ConvertMaterialToObject, CONVERT_MATERIAL_TO_OBJECT_FIELDS, "Converts a Material variable to an Object variable.")
CONVERT_ACTION(ConvertStringToInteger, CONVERT_STRING_TO_INTEGER_FIELDS, "Converts an String value to an Int value.")
#undef CONVERT_ACTION
