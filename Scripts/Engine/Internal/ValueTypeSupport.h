#pragma once
#include <bit>
#include <cstdint>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"

// Shared by the equality, hashing and binding code of the engine's value types.
namespace QuarnEngine::detail
{
// The 32-bit pattern of a float, as the hash codes combine it.
inline int32_t FloatBits(float f)
{
    return std::bit_cast<int32_t>(f);
}

// The runtime's float equality: exact, except that NaN equals NaN.
inline bool FloatEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}

// The value inside a box when it holds exactly a T; null otherwise (other types and null).
template<class T>
const T* UnboxedAs(const scripting::Value& boxed)
{
    if (boxed.GetKind() != scripting::ValueKind::Struct || boxed.GetClass() != scripting::ClassOf<T>())
        return nullptr;
    return static_cast<const T*>(boxed.GetStructData());
}

// Value types cross to native code as their native twins, which share their layout.
template<class To, class From>
To AsNative(const From& value)
{
    static_assert(sizeof(To) == sizeof(From), "a script value type and its native twin share their layout");
    return std::bit_cast<To>(value);
}
} // namespace QuarnEngine::detail

namespace QuarnEngine::detail
{
// The four-value text shared by Vector4 and Quaternion.
inline constexpr const char* kFourValueFormat = "({0}, {1}, {2}, {3})";
}
