#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// The text formatting shared by the text members of the engine's value types.
struct EngineString
{
    // The runtime's composite formatting of the arguments, no format provider. A null argument
    // array formats as no arguments.
    static std::string Format(const std::string& format, const scripting::Ref<scripting::Array<scripting::Value>>& args);
    // The same from C++ without building an array object.
    static std::string Format(std::string_view format, std::initializer_list<scripting::Value> args);
};
} // namespace QuarnEngine
