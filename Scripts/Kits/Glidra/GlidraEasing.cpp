/*
 * Turns a progress t, running from 0 to 1, into an eased fraction and blends two numbers with it.
 * Most curves in GlidraEaseFraction start from an in form, which is mirrored for the out form or
 * joined from two half-size copies by GlidraInOut. GlidraEase spreads the fraction between a start
 * and an end, while GlidraPunchFraction is a separate wobble that begins and ends at 0. Nothing
 * here keeps state.
 */
#include "Scripts/Kits/Glidra/GlidraEasing.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/Glidra/GlidraLibrary.h"

namespace GlidraKit
{
namespace
{
constexpr float kGlidraPi = 3.14159265358979f;
// The overshoot of the back curves: the in curve dips about a tenth below its start.
constexpr float kGlidraBackOvershoot = 1.70158f;

// Four parabolas of equal steepness that meet at height 1, each later one narrower and shallower.
// Their joins lie at t = 1, 2 and 2.5 divided by kSpan.
float GlidraBounceOut(float t)
{
    // This is kSpan squared, so the first arc reaches 1 just as t reaches 1 / kSpan. Changing one
    // without the other breaks the joins.
    constexpr float kStrength = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.0f / kSpan)
        return kStrength * t * t;
    if (t < 2.0f / kSpan)
    {
        // Measures t from the middle of the second arc, whose low point is 0.75. At its edges t is
        // 0.5 / 2.75 away, which adds 0.25 and brings it back to 1.
        t -= 1.5f / kSpan;
        return kStrength * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan)
    {
        t -= 2.25f / kSpan;
        return kStrength * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kStrength * t * t + 0.984375f;
}

// The in-out form of a curve from its in form: the first half speeds up, the second mirrors it.
template<class In>
float GlidraInOut(float t, In in)
{
    // The halves meet at 0.5 only if in(1) is 1. With a square curve, t = 0.25 gives 0.25 * 0.5 =
    // 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}
} // namespace

float GlidraEaseFraction(int32_t easeType, float t)
{
    // Tested on the plain number before the cast, so the switch never sees a code outside the
    // range.
    if (easeType < 0 || easeType >= kGlidraEaseTypeCount)
        easeType = static_cast<int32_t>(kGlidraFallbackEase);
    const auto power = [](float exponent) { return [exponent](float x) { return std::pow(x, exponent); }; };
    const auto sineIn = [](float x) { return 1.0f - std::cos(x * kGlidraPi * 0.5f); };
    // The power alone would give about 0.001 at x = 0, so the start is pinned to exactly 0.
    const auto expoIn = [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); };
    // The fmax keeps the root from becoming NaN when x lies slightly beyond 1.
    const auto circIn = [](float x) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - x * x)); };
    // Bounce is the one family whose out form is the base, so its in form is derived by mirroring.
    const auto bounceIn = [](float x) { return 1.0f - GlidraBounceOut(1.0f - x); };
    // Below 0 until x is about 0.63, lowest near x = 0.42, and 1 at x = 1, where the two terms
    // differ by exactly 1.
    const auto backIn = [](float x) { return (kGlidraBackOvershoot + 1.0f) * x * x * x - kGlidraBackOvershoot * x * x; };
    // A sine with a period of 0.3 in x, growing towards the end. The ends are returned directly
    // because the formula misses 0 slightly at x = 0.
    const auto elasticIn = [](float x) {
        if (x <= 0.0f || x >= 1.0f)
            return x <= 0.0f ? 0.0f : 1.0f;
        return -std::pow(2.0f, 10.0f * x - 10.0f) * std::sin((10.0f * x - 10.75f) * (2.0f * kGlidraPi / 3.0f));
    };
    // The out form mirrors the in form: 1 - in(1 - t).
    const auto out = [t](auto in) { return 1.0f - in(1.0f - t); };

    switch (static_cast<GlidraEaseType>(easeType))
    {
    case GlidraEaseType::QuadIn: return power(2.0f)(t);
    case GlidraEaseType::QuadOut: return out(power(2.0f));
    case GlidraEaseType::QuadInOut: return GlidraInOut(t, power(2.0f));
    case GlidraEaseType::CubicIn: return power(3.0f)(t);
    case GlidraEaseType::CubicOut: return out(power(3.0f));
    case GlidraEaseType::CubicInOut: return GlidraInOut(t, power(3.0f));
    case GlidraEaseType::QuartIn: return power(4.0f)(t);
    case GlidraEaseType::QuartOut: return out(power(4.0f));
    case GlidraEaseType::QuartInOut: return GlidraInOut(t, power(4.0f));
    case GlidraEaseType::QuintIn: return power(5.0f)(t);
    case GlidraEaseType::QuintOut: return out(power(5.0f));
    case GlidraEaseType::QuintInOut: return GlidraInOut(t, power(5.0f));
    case GlidraEaseType::SineIn: return sineIn(t);
    case GlidraEaseType::SineOut: return out(sineIn);
    case GlidraEaseType::SineInOut: return GlidraInOut(t, sineIn);
    case GlidraEaseType::ExpoIn: return expoIn(t);
    case GlidraEaseType::ExpoOut: return out(expoIn);
    case GlidraEaseType::ExpoInOut: return GlidraInOut(t, expoIn);
    case GlidraEaseType::CircIn: return circIn(t);
    case GlidraEaseType::CircOut: return out(circIn);
    case GlidraEaseType::CircInOut: return GlidraInOut(t, circIn);
    case GlidraEaseType::Linear: return t;
    case GlidraEaseType::Spring:
    {
        // A swing past the end that settles on it: a sine whose frequency rises, damped as t nears 1.
        const float wave = std::sin(t * kGlidraPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f);
        // The last factor lifts the middle past the end: t = 0.5 gives about (0.157 + 0.5) * 1.6 =
        // 1.05. At t = 1 the wave is damped to 0 and the factor is 1, so it lands on 1.
        return (wave + t) * (1.0f + 1.2f * (1.0f - t));
    }
    case GlidraEaseType::BounceIn: return bounceIn(t);
    case GlidraEaseType::BounceOut: return GlidraBounceOut(t);
    case GlidraEaseType::BounceInOut: return GlidraInOut(t, bounceIn);
    case GlidraEaseType::BackIn: return backIn(t);
    case GlidraEaseType::BackOut: return out(backIn);
    case GlidraEaseType::BackInOut: return GlidraInOut(t, [](float x) {
        // A stronger overshoot for the two halves, so each dips as far as the plain curve does.
        constexpr float kInOutOvershoot = kGlidraBackOvershoot * 1.525f;
        // With the overshoot at about 2.59 this dips to about -0.2, which GlidraInOut halves to
        // -0.1.
        return (kInOutOvershoot + 1.0f) * x * x * x - kInOutOvershoot * x * x;
    });
    case GlidraEaseType::ElasticIn: return elasticIn(t);
    case GlidraEaseType::ElasticOut: return out(elasticIn);
    case GlidraEaseType::ElasticInOut: return GlidraInOut(t, elasticIn);
    }
    // Every case returns, so only a code without a case gets here, and it runs linearly.
    return t;
}

float GlidraEase(int32_t easeType, float start, float end, float t)
{
    // The fraction may leave 0 to 1, so the result may leave the range too: BackIn from 10 to 20
    // dips to about 9. An end below the start works the same way.
    return start + (end - start) * GlidraEaseFraction(easeType, t);
}

float GlidraPunchFraction(float t)
{
    // Past t = 1 the squared damping would grow again, so everything outside the open range is
    // held at rest.
    if (t <= 0.0f || t >= 1.0f)
        return 0.0f;
    // Three full swings that shrink as t nears 1: about 0.84 at t = 1/12, then -0.56 at t = 0.25.
    return std::sin(6.0f * kGlidraPi * t) * (1.0f - t) * (1.0f - t);
}
} // namespace GlidraKit

// A new curve needs an item here, a case in GlidraEaseFraction and a code below
// kGlidraEaseTypeCount, or the fallback curve replaces it.
SCRIPT_REGISTER_CLASS(GlidraKit::GlidraEaseType, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace, "GlidraEaseType")
{
    using E = GlidraKit::GlidraEaseType;
    c.Item("QuadIn", E::QuadIn).Item("QuadOut", E::QuadOut).Item("QuadInOut", E::QuadInOut);
    c.Item("CubicIn", E::CubicIn).Item("CubicOut", E::CubicOut).Item("CubicInOut", E::CubicInOut);
    c.Item("QuartIn", E::QuartIn).Item("QuartOut", E::QuartOut).Item("QuartInOut", E::QuartInOut);
    c.Item("QuintIn", E::QuintIn).Item("QuintOut", E::QuintOut).Item("QuintInOut", E::QuintInOut);
    c.Item("SineIn", E::SineIn).Item("SineOut", E::SineOut).Item("SineInOut", E::SineInOut);
    c.Item("ExpoIn", E::ExpoIn).Item("ExpoOut", E::ExpoOut).Item("ExpoInOut", E::ExpoInOut);
    c.Item("CircIn", E::CircIn).Item("CircOut", E::CircOut).Item("CircInOut", E::CircInOut);
    c.Item("Linear", E::Linear).Item("Spring", E::Spring);
    c.Item("BounceIn", E::BounceIn).Item("BounceOut", E::BounceOut).Item("BounceInOut", E::BounceInOut);
    c.Item("BackIn", E::BackIn).Item("BackOut", E::BackOut).Item("BackInOut", E::BackInOut);
    c.Item("ElasticIn", E::ElasticIn).Item("ElasticOut", E::ElasticOut).Item("ElasticInOut", E::ElasticInOut);
}
