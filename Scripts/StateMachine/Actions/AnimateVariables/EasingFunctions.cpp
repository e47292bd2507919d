/*
 * Supplies the easing curves that EasingAnimationBase applies to each channel. The functions share
 * one signature: start s, end e and progress v, where 0 stands for the start and 1 for the end.
 * EasingFunctionFor picks one from a table by its EaseType number, so the table and the enum must
 * keep the same order. The functions hold no state, and apart from Linear and Spring they do not
 * clamp v.
 */
#include "Scripts/StateMachine/Actions/AnimateVariables/EasingFunctions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Quarn::StateMachine::Actions
{
namespace
{
constexpr float kPi = 3.14159265f;
// Sets how far the back curves overshoot: with this value BackIn dips about a tenth of the
// distance below s before it rises.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f; // kBack times 1.525

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
float Pow2(float exponent)
{
    return std::pow(2.0f, exponent);
}

float Linear(float s, float e, float v)
{
    return s + (e - s) * Clamp01(v);
}
// Both ends come out exact: at 0 the sine and w vanish, and at 1 the power term is 0 and the last
// factor is 1. In between, the sine carries the value past e and back.
float Spring(float s, float e, float v)
{
    const float w = Clamp01(v);
    const float shaped = (std::sin(w * kPi * (0.2f + 2.5f * w * w * w)) * std::pow(1.0f - w, 2.2f) + w) * (1.0f + 1.2f * (1.0f - w));
    return s + (e - s) * shaped;
}
float QuadIn(float s, float e, float v)
{
    return s + (e - s) * v * v;
}
// The mirror of QuadIn: from 0 to 10 at v = 0.5 it gives 7.5, where QuadIn gives 2.5.
float QuadOut(float s, float e, float v)
{
    return s - (e - s) * v * (v - 2.0f);
}
// Two halves meet at v = 0.5, where both give the midpoint. From 0 to 10, v = 0.25 gives 1.25 and
// v = 0.75 gives 8.75.
float QuadInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s + half * u * u;
    const float w = u - 1.0f;
    return s - half * (w * (w - 2.0f) - 1.0f);
}
float CubicIn(float s, float e, float v)
{
    return s + (e - s) * v * v * v;
}
// Shifting v to run from -1 to 0 turns the slow start into a slow finish.
float CubicOut(float s, float e, float v)
{
    const float w = v - 1.0f;
    return s + (e - s) * (w * w * w + 1.0f);
}
float CubicInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s + half * u * u * u;
    const float w = u - 2.0f;
    return s + half * (w * w * w + 2.0f);
}
float QuartIn(float s, float e, float v)
{
    return s + (e - s) * v * v * v * v;
}
// An even power loses the sign of w, so the term is subtracted here where the cubic and quintic
// versions add it.
float QuartOut(float s, float e, float v)
{
    const float w = v - 1.0f;
    return s - (e - s) * (w * w * w * w - 1.0f);
}
float QuartInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s + half * u * u * u * u;
    const float w = u - 2.0f;
    return s - half * (w * w * w * w - 2.0f);
}
float QuintIn(float s, float e, float v)
{
    return s + (e - s) * v * v * v * v * v;
}
float QuintOut(float s, float e, float v)
{
    const float w = v - 1.0f;
    return s + (e - s) * (w * w * w * w * w + 1.0f);
}
float QuintInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s + half * u * u * u * u * u;
    const float w = u - 2.0f;
    return s + half * (w * w * w * w * w + 2.0f);
}
// The cosine falls from 1 to 0 over a quarter turn, so the distance taken off shrinks to nothing
// at v = 1.
float SineIn(float s, float e, float v)
{
    const float d = e - s;
    return s + d - d * std::cos(v * (kPi / 2.0f));
}
float SineOut(float s, float e, float v)
{
    return s + (e - s) * std::sin(v * (kPi / 2.0f));
}
float SineInOut(float s, float e, float v)
{
    return s - (e - s) / 2.0f * (std::cos(kPi * v) - 1.0f);
}
// Does not start exactly at s: at v = 0 the factor is 2^-10, about 0.001 of the distance.
float ExpoIn(float s, float e, float v)
{
    return s + (e - s) * Pow2(10.0f * (v - 1.0f));
}
// Ends about 0.001 of the distance short of e at v = 1. The easing actions close that gap by
// writing the exact end value themselves.
float ExpoOut(float s, float e, float v)
{
    return s + (e - s) * (1.0f - Pow2(-10.0f * v));
}
float ExpoInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s + half * Pow2(10.0f * (u - 1.0f));
    return s + half * (2.0f - Pow2(-10.0f * (u - 1.0f)));
}
// Needs v between -1 and 1; beyond that the root is taken of a negative number and the result is
// NaN.
float CircIn(float s, float e, float v)
{
    return s - (e - s) * (std::sqrt(1.0f - v * v) - 1.0f);
}
float CircOut(float s, float e, float v)
{
    const float w = v - 1.0f;
    return s + (e - s) * std::sqrt(1.0f - w * w);
}
float CircInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s - half * (std::sqrt(1.0f - u * u) - 1.0f);
    const float w = u - 2.0f;
    return s + half * (std::sqrt(1.0f - w * w) + 1.0f);
}
float BounceOut(float s, float e, float v)
{
    const float d = e - s;
    if (v < 0.36363637f)
        return s + d * (7.5625f * v * v);
    if (v < 0.72727275f)
    {
        const float w = v - 0.54545456f;
        return s + d * (7.5625f * w * w + 0.75f);
    }
    if (v < 0.90909094f)
    {
        const float w = v - 0.8181818f;
        return s + d * (7.5625f * w * w + 0.9375f);
    }
    const float w = v - 0.95454544f;
    return s + d * (7.5625f * w * w + 0.984375f);
}
float BackIn(float s, float e, float v)
{
    return s + (e - s) * v * v * ((kBack + 1.0f) * v - kBack);
}
// Passes e by about a tenth of the distance before settling on it.
float BackOut(float s, float e, float v)
{
    const float w = v - 1.0f;
    return s + (e - s) * (w * w * ((kBack + 1.0f) * w + kBack) + 1.0f);
}
// The larger constant makes up for each half covering only half the distance, so the overshoot is
// again about a tenth of the whole.
float BackInOut(float s, float e, float v)
{
    const float half = (e - s) / 2.0f;
    const float u = v * 2.0f;
    if (u < 1.0f)
        return s + half * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
    const float w = u - 2.0f;
    return s + half * (w * w * ((kBackInOut + 1.0f) * w + kBackInOut) + 2.0f);
}
// A sine with a period of 0.3 in v, fading by powers of two around e. The ends are returned
// directly because at v = 1 the formula would still be about 0.0005 of the distance away from e.
float ElasticOut(float s, float e, float v)
{
    if (v == 0.0f)
        return s;
    if (v == 1.0f)
        return e;
    const float d = e - s;
    return s + d + d * Pow2(-10.0f * v) * std::sin((v - 0.075f) * (2.0f * kPi) / 0.3f);
}

// Indexed by the number of the EaseType, so an entry added or moved here needs the same change in
// the enum.
constexpr EasingFunction kByType[] = {
    QuadIn, QuadOut, QuadInOut, CubicIn, CubicOut, CubicInOut, QuartIn, QuartOut, QuartInOut, QuintIn,
    QuintOut, QuintInOut, SineIn, SineOut, SineInOut, ExpoIn, ExpoOut, ExpoInOut, CircIn, CircOut,
    CircInOut, Linear, Spring, BounceOut, BackIn, BackOut, BackInOut, ElasticOut,
};
} // namespace

// Returns null for a number outside the table, negative ones included, so callers must test the
// result before calling it.
EasingFunction EasingFunctionFor(EaseType type)
{
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= static_cast<int32_t>(std::size(kByType)))
        return nullptr;
    return kByType[index];
}
} // namespace Quarn::StateMachine::Actions

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

// The names are plain text paired by hand with the enumerators, listed in the table's order, so a
// new easing needs an item here as well as a table entry.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::EaseType, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "EaseType")
{
    using Quarn::StateMachine::Actions::EaseType;
    c.Item("QuadIn", EaseType::QuadIn).Item("QuadOut", EaseType::QuadOut).Item("QuadInOut", EaseType::QuadInOut);
    c.Item("CubicIn", EaseType::CubicIn).Item("CubicOut", EaseType::CubicOut).Item("CubicInOut", EaseType::CubicInOut);
    c.Item("QuartIn", EaseType::QuartIn).Item("QuartOut", EaseType::QuartOut).Item("QuartInOut", EaseType::QuartInOut);
    c.Item("QuintIn", EaseType::QuintIn).Item("QuintOut", EaseType::QuintOut).Item("QuintInOut", EaseType::QuintInOut);
    c.Item("SineIn", EaseType::SineIn).Item("SineOut", EaseType::SineOut).Item("SineInOut", EaseType::SineInOut);
    c.Item("ExpoIn", EaseType::ExpoIn).Item("ExpoOut", EaseType::ExpoOut).Item("ExpoInOut", EaseType::ExpoInOut);
    c.Item("CircIn", EaseType::CircIn).Item("CircOut", EaseType::CircOut).Item("CircInOut", EaseType::CircInOut);
    c.Item("Linear", EaseType::Linear).Item("Spring", EaseType::Spring).Item("BounceOut", EaseType::BounceOut);
    c.Item("BackIn", EaseType::BackIn).Item("BackOut", EaseType::BackOut).Item("BackInOut", EaseType::BackInOut);
    c.Item("ElasticOut", EaseType::ElasticOut);
}
