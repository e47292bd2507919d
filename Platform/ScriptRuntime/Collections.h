#pragma once
#include <cstdint>
#include <functional>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Shared by Array, List and Dictionary: their errors (raised out of line, so the templates stay
// small) and hashing of references.
namespace scripting
{
namespace detail
{
[[noreturn]] void ThrowArrayIndexOutOfRange();
[[noreturn]] void ThrowListIndexOutOfRange(const char* paramName);
[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowNegativeArrayLength();
[[noreturn]] void ThrowKeyNotFound();
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowNullKey();
} // namespace detail
} // namespace scripting

template<class T>
struct std::hash<scripting::Ref<T>>
{
    size_t operator()(const scripting::Ref<T>& ref) const noexcept { return std::hash<const void*>()(ref.GetObject()); }
};
