#pragma once
#include <cstdint>

// Signatures of the native implementations behind QuarnEngine.Screen's size and density. The rest of
// the class's bindings come with the texture, screen and immediate-drawing bindings.
namespace screen_bindings
{
using ScreenGetInt = int32_t (*)();
using ScreenGetFloat = float (*)();
} // namespace screen_bindings
