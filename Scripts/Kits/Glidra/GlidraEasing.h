#pragma once
#include <cstdint>

namespace GlidraKit
{
// The easing curves by code. Each shapes the fraction t (0 to 1) of a tween: f(0) = 0 and f(1) = 1; the
// back, elastic and spring curves overshoot in between. Stored data names curves by these numbers.
enum class GlidraEaseType : int32_t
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
    BounceIn = 23,
    BounceOut = 24,
    BounceInOut = 25,
    BackIn = 26,
    BackOut = 27,
    BackInOut = 28,
    ElasticIn = 29,
    ElasticOut = 30,
    ElasticInOut = 31,
};

inline constexpr int32_t kGlidraEaseTypeCount = 32;
// The curve a code outside 0 to 31 takes.
inline constexpr GlidraEaseType kGlidraFallbackEase = GlidraEaseType::Linear;

// The curve of the code at t, unscaled: 0 at t = 0, 1 at t = 1.
float GlidraEaseFraction(int32_t easeType, float t);
// start + (end - start) x the curve at t.
float GlidraEase(int32_t easeType, float start, float end, float t);
// The punch's wobble at t: a jolt to about 0.84 of the amount early on that swings back and forth,
// shrinking to rest at 0 when t reaches 1.
float GlidraPunchFraction(float t);
} // namespace GlidraKit
