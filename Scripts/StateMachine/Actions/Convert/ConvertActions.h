#pragma once
#include <cstdint>
#include <string>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Copies of a value into a variable of another type by a fixed rule. Each converts in Enter and
// finishes, or with everyFrame again in every Tick; the source and the chosen values are read afresh
// at every conversion. A parameter the conversion needs that state data left out raises
// System.NullReferenceException.
namespace Quarn::StateMachine::Actions
{
enum class FloatRounding : int32_t
{
    RoundDown = 0,
    RoundUp = 1,
    RoundToNearest = 2,
};

// The text of a 32-bit decimal integer: optional white space, an optional sign, at least one digit,
// optional trailing white space; a NUL character ends the text. Anything else raises
// System.FormatException and a value outside the 32-bit range System.OverflowException.
int32_t ParseDecimalInt32(const std::string& text);

#define CONVERT_BOOL_TO_COLOR_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , FSM_REQUIRED FSM_TIP("The Bool variable to test."))             \
    FIELD(public, scripting::Ref<FsmColor>, colorVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The Color variable to set based on the bool variable value.")) \
    FIELD(public, scripting::Ref<FsmColor>, falseColor, , FSM_TIP("Color if Bool variable is false."))                     \
    FIELD(public, scripting::Ref<FsmColor>, trueColor, , FSM_TIP("Color if Bool variable is true."))                       \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Bool variable is changing."))

class ConvertBoolToColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertBoolToColor, CONVERT_BOOL_TO_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_BOOL_TO_FLOAT_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , FSM_REQUIRED FSM_TIP("The Bool variable to test."))             \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The Float variable to set based on the Bool variable value.")) \
    FIELD(public, scripting::Ref<FsmFloat>, falseValue, , FSM_TIP("Float value if Bool variable is false."))               \
    FIELD(public, scripting::Ref<FsmFloat>, trueValue, , FSM_TIP("Float value if Bool variable is true."))                 \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Bool variable is changing."))

class ConvertBoolToFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertBoolToFloat, CONVERT_BOOL_TO_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_BOOL_TO_INTEGER_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , FSM_REQUIRED FSM_TIP("The Bool variable to test."))             \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The Integer variable to set based on the Bool variable value.")) \
    FIELD(public, scripting::Ref<FsmInteger>, falseValue, , FSM_TIP("Integer value if Bool variable is false."))           \
    FIELD(public, scripting::Ref<FsmInteger>, trueValue, , FSM_TIP("Integer value if Bool variable is false."))            \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Bool variable is changing."))

class ConvertBoolToInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertBoolToInteger, CONVERT_BOOL_TO_INTEGER_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_BOOL_TO_STRING_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , FSM_REQUIRED FSM_TIP("The Bool variable to test."))             \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The String variable to set based on the Bool variable value.")) \
    FIELD(public, scripting::Ref<FsmString>, falseString, , FSM_TIP("String value if Bool variable is false."))            \
    FIELD(public, scripting::Ref<FsmString>, trueString, , FSM_TIP("String value if Bool variable is true."))              \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Bool variable is changing."))

// The default texts are "False" and "True".
class ConvertBoolToString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertBoolToString, CONVERT_BOOL_TO_STRING_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_FLOAT_TO_INTEGER_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_TIP("The Float variable to convert to an integer.")) \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in an Integer variable.")) \
    FIELD(public, FloatRounding, rounding, FloatRounding::RoundToNearest)                                             \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Float variable is changing."))

// Rounds down, up, or to the nearest integer with halves away from zero, saturating at the 32-bit
// limits (NaN gives 0); another rounding value converts nothing.
class ConvertFloatToInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertFloatToInteger, CONVERT_FLOAT_TO_INTEGER_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_FLOAT_TO_STRING_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_TIP("The float variable to convert."))  \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("A string variable to store the converted value.")) \
    FIELD(public, scripting::Ref<FsmString>, format, , FSM_TIP("Optional Format, allows for leading zeroes. E.g., 0000")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the float variable is changing."))

// With a format text, the runtime's numeric formatting of the 32-bit value; else its general text of at
// most 7 significant digits. A malformed format raises System.FormatException.
class ConvertFloatToString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertFloatToString, CONVERT_FLOAT_TO_STRING_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_INTEGER_TO_FLOAT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_TIP("The Integer variable to convert to a float.")) \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a Float variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Integer variable is changing."))

class ConvertIntegerToFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertIntegerToFloat, CONVERT_INTEGER_TO_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_INTEGER_TO_STRING_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_TIP("The Int variable to convert to a string.")) \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a String variable.")) \
    FIELD(public, scripting::Ref<FsmString>, format, , FSM_TIP("Optional Format, allows for leading zeroes. E.g., 0000")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Int variable is changing."))

class ConvertIntegerToString : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertIntegerToString, CONVERT_INTEGER_TO_STRING_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_MATERIAL_TO_OBJECT_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmMaterialObject>, materialVariable, , FSM_REQUIRED FSM_TIP("The Material variable to convert to an Object.")) \
    FIELD(public, scripting::Ref<FsmObject>, objectVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in an Object variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the Material variable is changing."))

// The material variable's value when it is a material, else none; none is written too.
class ConvertMaterialToObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertMaterialToObject, CONVERT_MATERIAL_TO_OBJECT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CONVERT_STRING_TO_INTEGER_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , FSM_REQUIRED FSM_TIP("The String variable to convert to an integer.")) \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in an Int variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the String variable is changing."))

// Parses the text (ParseDecimalInt32); a text that does not parse raises before anything is written,
// so an entry that fails is not marked finished.
class ConvertStringToInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ConvertStringToInteger, CONVERT_STRING_TO_INTEGER_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
