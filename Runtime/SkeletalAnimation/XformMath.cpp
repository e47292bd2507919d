/*
 * Approximates sine, cosine and arcsine with short polynomials and builds the quaternion angle and
 * yaw helpers on them. Cosine is sine shifted by a quarter turn, so both share one range
 * reduction.
 */
#include "Runtime/SkeletalAnimation/XformMath.h"

#include <algorithm>

namespace skarvel::math
{
namespace
{
constexpr float kXformTurnsPerRadian = 0.15915494f;

// x (6.2831855 - 41.283184 x^2 + 76.03546 x^4) for x in turns within -0.25..0.25.
float XformSinTurns(float turns)
{
    const float x2 = turns * turns;
    return turns * (6.2831855f - 41.283184f * x2 + 76.03546f * x2 * x2);
}
} // namespace

float ApproxSin(float radians)
{
    float turns = radians * kXformTurnsPerRadian;
    // Drops whole turns: 1.4 turns rounds to 1, leaves 0.4 and is folded below to 0.1, which has
    // the same sine.
    turns -= std::round(turns);
    // sin(pi - a) = sin(a): fold into -0.25..0.25.
    if (turns > 0.25f)
        turns = 0.5f - turns;
    else if (turns < -0.25f)
        turns = -0.5f - turns;
    return XformSinTurns(turns);
}

float ApproxCos(float radians) { return ApproxSin(radians + 1.5707964f); }

float ApproxAsin(float x)
{
    const float a = std::fabs(x);
    // The max keeps the root real when rounding pushes |x| just past 1; the result is then
    // 1.57046.
    const float r = 1.57046f - std::sqrt(std::max(0.0f, 1.0f - a)) * (1.57046f - 0.202755f * a + 0.0472596f * a * a);
    return x < 0.0f ? -r : r;
}

float QuatAngle(const float4& q)
{
    const float v = Length3(q);
    // A negative w flips the sign: a turn of 270 degrees comes out as about -90.
    return 2.0f * ApproxAsin(q.w < 0.0f ? -v : v);
}

float4 QuatYawFromDegrees(float degrees)
{
    float angle = degrees * 0.017453292f;
    const float pi = 3.14159265f;
    // Wrap into -pi..pi keeping the sign.
    angle = std::fmod(angle, 2.0f * pi);
    if (angle > pi)
        angle -= 2.0f * pi;
    else if (angle < -pi)
        angle += 2.0f * pi;
    const float half = std::clamp(0.5f * angle, -1.5707954f, 1.5707954f);
    return F4(0.0f, ApproxSin(half), 0.0f, ApproxCos(half));
}
} // namespace skarvel::math
