#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/TypeOf.h"

namespace QuarnEngine
{
namespace detail
{
// The value of the enumeration class named by the text, ignoring case; 0 after logging an error
// when the text names none (or parsing fails in any other way). Never raises.
int64_t ParseEnumValueOrZero(const scripting::ScriptClass* enumClass, const std::string& text);
} // namespace detail

// Text from data files to an enumeration value: a text that names no value gives the zero value
// and one logged error instead of an exception.
template<class T>
T ParseEnumOrDefault(const std::string& text)
{
    return static_cast<T>(detail::ParseEnumValueOrZero(scripting::ClassOf<T>(), text));
}
} // namespace QuarnEngine
