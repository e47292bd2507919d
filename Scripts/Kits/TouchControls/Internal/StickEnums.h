#pragma once
#include <cstdint>

namespace Ruskel2::Internal
{
// A stick's eight directions; code n > 0 points (n - 1) x 45 degrees clockwise from up.
enum class DirectionCode : int32_t
{
    None = 0,
    Up = 1,
    UpRight = 2,
    Right = 3,
    DownRight = 4,
    Down = 5,
    DownLeft = 6,
    Left = 7,
    UpLeft = 8,
};

// Circle: vectors live in the unit circle; Square: each component in [-1, 1].
enum class JoystickShape : int32_t
{
    Circle = 0,
    Square = 1,
};

// What a stick's output vector is: the shaped analog vector, or the unit vector of its direction.
enum class StickMode : int32_t
{
    Analog = 0,
    FourWay = 1,
    EightWay = 2,
};

// How far a held direction must turn before the anchor direction follows: never, 180, 135 or 90 degrees.
enum class DirectionChangeMode : int32_t
{
    Never = 0,
    Opposite = 1,
    Over135 = 2,
    Over90 = 3,
};
} // namespace Ruskel2::Internal
