#pragma once
// What the kits' drawn tests compare: a pixel read back from the Mesa device against the colour a kit
// asked for, allowing the rounding of the software rasteriser.
#include <gtest/gtest.h>

struct ColorRGBA32;
namespace QuarnEngine
{
struct Color;
}

// Success when each of red, green and blue lies within 2 of the colour's 0-255 value; alpha is not
// compared. The failure tells both colours.
::testing::AssertionResult KitPixelSeen(const ColorRGBA32& seen, const QuarnEngine::Color& expected);
