#pragma once
#include <type_traits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Object.h"

namespace VitraneToolkit
{
// Whether a reference holds a live object: engine objects count as null once destroyed, other script
// objects when the reference is empty.
template<class T>
bool VitraneAlive(const scripting::Ref<T>& object)
{
    if constexpr (std::is_base_of_v<QuarnEngine::Object, T>)
        return QuarnEngine::Object::OperatorBool(object);
    else
        return static_cast<bool>(object);
}

// The object a reference holds; NullReferenceException when it holds none (or a destroyed one).
template<class T>
T& VitranePresent(const scripting::Ref<T>& object)
{
    if (!VitraneAlive(object))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *object;
}
} // namespace VitraneToolkit
