#pragma once
#include <cstdint>

// The easing curves of the easing actions: each takes a start value, an end value and a progress
// (0 at the start, 1 at the end) and gives the value at that progress, in single precision.
namespace Quarn::StateMachine::Actions
{
using EasingFunction = float (*)(float start, float end, float progress);

// The selectable curves, by their stored numbers.
enum class EaseType : int32_t
{
    QuadIn = 0,
    QuadOut = 1,
    QuadInOut = 2,
    CubicIn = 3,
    CubicOut = 4,
    CubicInOut = 5,
    QuartIn = 6,
    QuartOut = 7,
    QuartInOut = 8,
    QuintIn = 9,
    QuintOut = 10,
    QuintInOut = 11,
    SineIn = 12,
    SineOut = 13,
    SineInOut = 14,
    ExpoIn = 15,
    ExpoOut = 16,
    ExpoInOut = 17,
    CircIn = 18,
    CircOut = 19,
    CircInOut = 20,
    Linear = 21,
    Spring = 22,
    BounceOut = 23,
    BackIn = 24,
    BackOut = 25,
    BackInOut = 26,
    ElasticOut = 27,
};

// The curve of the number, or null for a number outside the table.
EasingFunction EasingFunctionFor(EaseType type);
} // namespace Quarn::StateMachine::Actions
