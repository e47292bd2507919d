#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/Value.h"

// The runtime's text formatting of numbers and composite format texts, culture-invariant (no
// format provider): '.' as the decimal point, ',' as the group separator.
namespace scripting
{
// A number (any integral or floating-point Value) with a numeric format:
//   ""            general: the shortest text that reads back as the same value
//   "G[n]"        n significant digits (general when n is absent or 0)
//   "F[n]", "N[n]" n decimals (2 by default); N groups the integer digits by thousands
//   "E[n]"        scientific, n decimals (6 by default), exponent with sign and three digits
//   "P[n]"        times 100 with n decimals and " %"
//   "R"           the shortest round-trip text
//   "D[n]", "X[n]" integers only: at least n digits, decimal or hexadecimal (x for lower case)
//   a custom text of '0' and '#' digit places, one '.', ',' group marks and literal characters
// NaN and infinities read "NaN", "Infinity", "-Infinity". A malformed format, or D and X on a
// floating-point value, raises System::FormatException.
std::string FormatNumber(const Value& number, std::string_view format);

// Composite formatting: every "{index[,alignment][:format]}" is replaced by argument index,
// formatted (numbers by FormatNumber, other values by their class's registered ToString, with the
// format when the class has ToString(String)), padded to the alignment (negative: on the right).
// "{{" and "}}" stand for single braces; null arguments give empty text. Malformed text or an
// index outside the arguments raises System::FormatException.
std::string FormatComposite(std::string_view format, const Value* arguments, size_t count);
} // namespace scripting
