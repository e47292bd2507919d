#pragma once
#include <string>

#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Platform/ScriptRuntime/Value.h"

namespace Tessik
{
// A message of the kit: the composite format filled with the arguments, in order.
template<class... Arguments>
std::string FormatText(const char* format, Arguments... arguments)
{
    const scripting::Value values[] = {scripting::Value(), scripting::Value(arguments)...};
    return scripting::FormatComposite(format, values + 1, sizeof...(Arguments));
}
} // namespace Tessik
