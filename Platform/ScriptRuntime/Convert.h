#pragma once
#include <cstdint>
#include <string_view>

#include "Platform/ScriptRuntime/Value.h"

namespace System
{
// The class library's conversions of a boxed value to the integer and boolean types: null gives 0 or
// false, a text is parsed, a number converts (floating point rounds half to even), a boolean gives
// 1 or 0. Text that is no number (or no "True"/"False", in any letter case) raises
// System.FormatException, a value outside the type's range System.OverflowException, and any other
// value System.InvalidCastException.
class Convert
{
public:
    static int32_t ToInt32(const scripting::Value& value);
    static uint16_t ToUInt16(const scripting::Value& value);
    static uint64_t ToUInt64(const scripting::Value& value);
    static bool ToBoolean(const scripting::Value& value);

    // Decimal text with optional blanks around it and an optional sign in front.
    static int64_t ParseInt64(std::string_view text);
    static uint64_t ParseUInt64(std::string_view text);
    // "True" or "False" in any letter case, with optional blanks around it.
    static bool ParseBoolean(std::string_view text);
};
} // namespace System
