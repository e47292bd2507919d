#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"

namespace QuarnEngine
{
// Scalar math of the script side, in 32-bit floats unless a member says otherwise.
struct Mathf
{
    // The smallest positive subnormal float (bits 0x00000001): the floor of NearlyEqual's tolerance.
    static float epsilon;

    // Argument widened to double, the double function, result narrowed; radians.
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Log(float f);
    // ln(f) ÷ ln(p); a zero quotient comes back as +0.
    static float Log(float f, float p);
    static float Log10(float f);
    static float Sqrt(float f);
    static float Abs(float f);
    // The most negative int32 stays as it is.
    static int32_t Abs(int32_t n);
    static float Ceil(float f);
    static float Floor(float f);
    // Halfway cases away from zero.
    static float Round(float f);
    // Saturating: NaN gives 0, values beyond int32 the nearest limit.
    static int32_t CeilAsInt(float f);
    static int32_t FloorAsInt(float f);
    static int32_t RoundAsInt(float f);
    // −1 for negative values, else 1 (0, −0 and NaN included).
    static float Sign(float f);

    static float Min(float a, float b);
    static float Max(float a, float b);
    static int32_t Min(int32_t a, int32_t b);
    static int32_t Max(int32_t a, int32_t b);
    // 0 for an empty array; a null array raises System::NullReferenceException.
    static int32_t Min(const scripting::Ref<scripting::Array<int32_t>>& values);
    static int32_t Max(const scripting::Ref<scripting::Array<int32_t>>& values);
    // min is tested first: with min > max, values below min give min and all others max.
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    // Into [0, 1]; NaN stays NaN.
    static float ClampUnit(float value);
    // Relative tolerance 1e-6, never below 8 × epsilon.
    static bool NearlyEqual(float a, float b);

    static float Lerp(float a, float b, float t);
    // Where value lies between a and b, in [0, 1]; 0 when a equals b.
    static float LerpFactor(float a, float b, float value);
    static float HermiteStep(float from, float to, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float WrapRepeat(float t, float length);
    static float PingPong(float t, float length);
    // The shortest signed difference in degrees, in (−180, 180].
    static float AngleDifference(float current, float target);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // A critically damped step toward target; the caller keeps the velocity between calls. The
    // short form uses no speed limit and the frame's delta time.
    static float DampTowards(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime);
    static float DampTowards(float current, float target, float& currentVelocity, float smoothTime);
    static float DampTowardsAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                  float deltaTime);
    static float DampTowardsAngle(float current, float target, float& currentVelocity, float smoothTime);

    // Native: the smallest power of two not below value (0 for 0 and most negative values).
    static int32_t NextPowerOfTwo(int32_t value);
    // Native: two-dimensional gradient noise, about [0, 1].
    static float PerlinNoise(float x, float y);
};

namespace detail
{
// The frame's delta time, read through the time binding.
float FrameDeltaTime();
}
} // namespace QuarnEngine
