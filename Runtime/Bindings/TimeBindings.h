#pragma once
#include <cstdint>

// Signatures of the native implementations behind QuarnEngine.Time. Without a time manager the
// getters give 0 and the setters do nothing.
namespace time_bindings
{
using TimeGetFloat = float (*)();
using TimeSetFloat = void (*)(float value);
using TimeGetInt = int32_t (*)();
} // namespace time_bindings
