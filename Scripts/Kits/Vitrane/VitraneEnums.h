#pragma once
#include <cstdint>

namespace VitraneToolkit
{
// Which changes of the bar an effect animates.
enum class VitraneEffectDirection : int32_t
{
    BothWays = 0,
    DecreaseOnly = 1,
    IncreaseOnly = 2,
};

// How a renderer shows the fraction; the three renderer families say what each draws. ColorOnly draws
// the bar whole and lets only its colour follow the value.
enum class VitraneFillDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
    RadialClockwise = 4,
    RadialCounterClockwise = 5,
    ExpandHorizontal = 6,
    ExpandVertical = 7,
    ColorOnly = 8,
};
// Where a bar's colour comes from.
enum class VitraneBarColorMode : int32_t
{
    SingleColor = 0,
    Gradient = 1,
};

// How a renderer compares the displayed value with its blink threshold.
enum class VitraneBlinkOperator : int32_t
{
    Less = 0,
    LessOrEqual = 1,
    Greater = 2,
    GreaterOrEqual = 3,
};
} // namespace VitraneToolkit
