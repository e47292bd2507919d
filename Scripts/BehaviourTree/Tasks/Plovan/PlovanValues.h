#pragma once
#include <string>
#include <type_traits>

#include "Platform/ScriptRuntime/TypeOf.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
// A tree value as the value type of a machine variable, unboxed exactly: text takes null as the
// empty text, the reference kinds take null (the object kind any engine object), a value kind given
// null is a null-reference error and any other type an invalid-cast error.
template<class T>
T MachineValueOf(const scripting::Value& value)
{
    if constexpr (std::is_same_v<T, std::string>)
    {
        if (value.IsNull())
            return std::string();
        if (value.GetKind() != scripting::ValueKind::String)
            scripting::detail::ThrowInvalidCast(value, scripting::ClassOf<std::string>());
        return value.GetString();
    }
    else
        return scripting::Unbox<T>(value);
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan
