#pragma once
#include <cstdint>

struct ColorRGBAf;

// Signatures of the native implementations behind QuarnEngine.Screen and QuarnEngine.GL.
namespace screen_bindings
{
// The script side's QuarnEngine.Resolution, returned by value.
struct ResolutionRecord
{
    int32_t width;
    int32_t height;
    int32_t refreshRate;
};

using ScreenGetInt = int32_t (*)();
using ScreenGetFloat = float (*)();
using ScreenGetResolution = ResolutionRecord (*)();

// QuarnEngine.GL: immediate drawing on the graphics device.
using GLVertex3 = void (*)(float x, float y, float z);
using GLColor = void (*)(const ColorRGBAf* color);
using GLBegin = void (*)(int32_t mode);
using GLEnd = void (*)();
} // namespace screen_bindings
