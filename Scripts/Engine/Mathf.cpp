/*
 * Provides the script math library: trigonometry, rounding, clamping, interpolation, angle
 * handling and smoothed motion. Nearly all of it is computed here from the arguments alone, while
 * power-of-two rounding, Perlin noise and the frame time come from native calls. The larger
 * functions build on the small ones: the angle variants use WrapRepeat through AngleDifference and
 * then reuse the linear versions. The damping functions keep their state in a velocity variable
 * that the caller owns and passes back on each call.
 */
#include "Scripts/Engine/Mathf.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/MathBindings.h"

namespace QuarnEngine
{
// The smallest positive float, about 1.4e-45, not the spacing of floats near 1. It is a writable
// static, and NearlyEqual reads it on each call.
float Mathf::epsilon = std::numeric_limits<float>::denorm_min();

namespace
{
// Keeps the division in DampTowards finite: with this floor, omega is at most about 20000.
constexpr float kMinSmoothTime = 1e-4f;
// Coefficients of the squared and cubed terms in DampTowards' approximation of the exponential.
constexpr float kDampingA = 0.48f;
constexpr float kDampingB = 0.235f;
constexpr float kRelativeTolerance = 1e-6f;

// Converting NaN or an out-of-range float to an integer is undefined behaviour in C++, so those
// cases are handled before the cast. NaN gives 0, and 3e9 gives 2147483647.
int32_t SaturateToInt(float f)
{
    // Has to be tested explicitly, because NaN fails both range comparisons below and would reach
    // the cast.
    if (std::isnan(f))
        return 0;
    // 2^31 is exactly representable; every float below it and at or above −2^31 fits.
    if (f >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    // Strictly less, since −2^31 itself is a valid int32_t.
    if (f < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}
} // namespace

// These functions compute in double and narrow the result once at the end. Angles are in radians.
float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Mathf::Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Mathf::Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
float Mathf::Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
float Mathf::Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }

float Mathf::Log(float f, float p)
{
    const float quotient = static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
    // Replaces negative zero with plain zero. Log(1, 0.5) divides 0 by a negative logarithm and
    // would otherwise return −0. NaN is not equal to 0 and passes through.
    return quotient == 0.0f ? 0.0f : quotient;
}

float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Abs(float f) { return std::fabs(f); }

int32_t Mathf::Abs(int32_t n)
{
    // Negated in unsigned arithmetic, so the most negative value wraps to itself.
    return n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n;
}

float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Floor(float f) { return std::floor(f); }
// Halves round away from zero: 2.5 gives 3 and −2.5 gives −3.
float Mathf::Round(float f) { return std::round(f); }
int32_t Mathf::CeilAsInt(float f) { return SaturateToInt(std::ceil(f)); }
int32_t Mathf::FloorAsInt(float f) { return SaturateToInt(std::floor(f)); }
int32_t Mathf::RoundAsInt(float f) { return SaturateToInt(std::round(f)); }
// Zero counts as positive, so the result is never 0.
float Mathf::Sign(float f) { return f < 0.0f ? -1.0f : 1.0f; }

// When the comparison is false the second argument is returned, so with NaN the order matters:
// Min(NaN, 1) is 1, but Min(1, NaN) is NaN. Max behaves the same way.
float Mathf::Min(float a, float b) { return a < b ? a : b; }
float Mathf::Max(float a, float b) { return a > b ? a : b; }
int32_t Mathf::Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Mathf::Max(int32_t a, int32_t b) { return a > b ? a : b; }

int32_t Mathf::Min(const scripting::Ref<scripting::Array<int32_t>>& values)
{
    const scripting::Array<int32_t>& array = *values; // null raises the null-reference error
    // An empty array gives 0 instead of an error, and this check also protects the read of element
    // 0.
    if (array.Length() == 0)
        return 0;
    int32_t result = array[0];
    for (int32_t i = 1; i < array.Length(); ++i)
        if (array[i] < result)
            result = array[i];
    return result;
}

int32_t Mathf::Max(const scripting::Ref<scripting::Array<int32_t>>& values)
{
    // As in Min, dereferencing a null array raises the null-reference error.
    const scripting::Array<int32_t>& array = *values;
    if (array.Length() == 0)
        return 0;
    int32_t result = array[0];
    for (int32_t i = 1; i < array.Length(); ++i)
        if (array[i] > result)
            result = array[i];
    return result;
}

// The lower limit is tested first, so with crossed limits Clamp(5, 10, 0) returns 10. NaN fails
// both tests and is returned unchanged.
float Mathf::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf::ClampUnit(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

bool Mathf::NearlyEqual(float a, float b)
{
    // The tolerance grows with the larger magnitude: near 1000 it is about 0.001. The epsilon term
    // keeps it above zero when both values are 0, where the strict comparison would otherwise
    // fail.
    return Abs(b - a) < Max(kRelativeTolerance * Max(Abs(a), Abs(b)), epsilon * 8.0f);
}

// The factor is limited to 0 to 1, so the result does not run past either end: Lerp(10, 20, 0.25)
// is 12.5 and a factor of 3 gives 20.
float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * ClampUnit(t); }

// The inverse of Lerp: finds how far value lies from a to b, limited to 0 to 1. Equal ends return
// 0, which avoids dividing by zero.
float Mathf::LerpFactor(float a, float b, float value)
{
    if (a < b)
    {
        if (value < a)
            return 0.0f;
        if (value > b)
            return 1.0f;
        return (value - a) / (b - a);
    }
    // Descending ranges are measured from b and then reversed: LerpFactor(10, 0, 2.5) is 1 −
    // 2.5/10 = 0.75.
    if (a > b)
    {
        if (value < b)
            return 1.0f;
        if (value > a)
            return 0.0f;
        return 1.0f - (value - b) / (a - b);
    }
    return 0.0f;
}

float Mathf::HermiteStep(float from, float to, float t)
{
    t = ClampUnit(t);
    // The curve 3t² − 2t³ is flat at both ends. For t = 0.25 it gives 0.15625, so going from 0 to
    // 10 yields 1.5625.
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    return to * s + from * (1.0f - s);
}

float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    // Returning the target itself prevents overshoot and makes arrival exact. A negative maxDelta
    // never meets this test and moves the value away from the target.
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

// Rounding down, not towards zero, keeps negative input in range for a positive length:
// WrapRepeat(−30, 360) is 330.
float Mathf::WrapRepeat(float t, float length) { return t - std::floor(t / length) * length; }

float Mathf::PingPong(float t, float length)
{
    // One full cycle is up and back, hence twice the length. For t = 7 and length 5, the result is
    // 5 − |7 − 5| = 3.
    t = WrapRepeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::AngleDifference(float current, float target)
{
    // Wrapping first gives 0 to 360, and the larger half is then shifted down, which yields the
    // shorter turn. From 350 to 10 is 20, from 10 to 350 is −20, and an exact half turn stays
    // +180.
    float d = WrapRepeat(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

// The result is not wrapped back: halfway from 350 to 10 is 360.
float Mathf::LerpAngle(float a, float b, float t) { return a + AngleDifference(a, b) * ClampUnit(t); }

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    // The target is restated relative to current, so reaching 10 from 350 returns 370, not 10.
    return MoveTowards(current, current + AngleDifference(current, target), maxDelta);
}

// Moves like a critically damped spring, using a closed form that depends on deltaTime. The caller
// must keep currentVelocity between calls and use one variable per damped value.
float Mathf::DampTowards(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
{
    smoothTime = Max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^−x with a cubic in the denominator; at x = 1 it gives about 0.3683 against
    // 0.3679.
    const float k = 1.0f / (1.0f + x + x * (x * kDampingA) + x * (x * (x * kDampingB)));
    const float maxChange = smoothTime * maxSpeed;
    float change = current - target;
    // Limiting the distance limits the speed. An infinite maxSpeed leaves change untouched.
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    // With a limited change this is a nearer, temporary target; the overshoot test below still
    // compares with the real one.
    const float newTarget = current - change;
    const float temp = (omega * change + currentVelocity) * deltaTime;
    // From 0 to 10 with no velocity, smoothTime 1 and deltaTime 0.5: omega is 2, change and temp
    // are both −10, and output is about 10 − 0.3683 · 20 = 2.63.
    float output = newTarget + k * (change + temp);
    if ((target - current > 0.0f) == (output > target))
    {
        // The step would pass the target: stop on it. The velocity is set to 0 outright rather
        // than (target − target) ÷ deltaTime: a frame with deltaTime 0 (time scale 0) while the
        // value rests on its target takes this branch, and 0 ÷ 0 is NaN. The caller keeps that
        // velocity for its next call, whose temp and output are then NaN, so the damped value (a
        // follow camera's position, say) would be NaN from then on and never recover.
        output = target;
        currentVelocity = 0.0f;
    }
    else
        currentVelocity = k * (currentVelocity - omega * temp);
    return output;
}

float Mathf::DampTowards(float current, float target, float& currentVelocity, float smoothTime)
{
    // The short form has no speed limit and takes the current frame's duration, so it suits one
    // call per frame.
    return DampTowards(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(), detail::FrameDeltaTime());
}

float Mathf::DampTowardsAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
{
    // Only the target is adjusted to the shorter way round; the damping and the velocity handling
    // are those of DampTowards.
    return DampTowards(current, current + AngleDifference(current, target), currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::DampTowardsAngle(float current, float target, float& currentVelocity, float smoothTime)
{
    return DampTowardsAngle(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(),
                            detail::FrameDeltaTime());
}

int32_t Mathf::NextPowerOfTwo(int32_t value)
{
    // The function-local static is constructed on the first call and reused afterwards.
    static scripting::InternalCallSlot<math_bindings::MathfNextPowerOfTwo> s_Call("QuarnEngine.Mathf::NextPowerOfTwo(System.Int32)");
    return s_Call.Get()(value);
}

float Mathf::PerlinNoise(float x, float y)
{
    static scripting::InternalCallSlot<math_bindings::MathfPerlinNoise> s_Call("QuarnEngine.Mathf::PerlinNoise(System.Single,System.Single)");
    return s_Call.Get()(x, y);
}

float detail::FrameDeltaTime()
{
    // Asks for the frame time through Time's own call signature, so this file needs no Time class.
    static scripting::InternalCallSlot<float (*)()> s_Call("QuarnEngine.Time::get_deltaTime()");
    return s_Call.Get()();
}
} // namespace QuarnEngine

using QuarnEngine::Mathf;
using IntArray = scripting::Ref<scripting::Array<int32_t>>;

SCRIPT_REGISTER_CLASS(Mathf, "QuarnEngine.dll", "QuarnEngine", "Mathf")
{
    // Registers the address of the variable, not a copy of its value.
    c.StaticField("epsilon", &Mathf::epsilon);
    c.Method<&Mathf::Sin>("Sin").Method<&Mathf::Cos>("Cos").Method<&Mathf::Tan>("Tan");
    c.Method<&Mathf::Asin>("Asin").Method<&Mathf::Acos>("Acos").Method<&Mathf::Atan2>("Atan2");
    c.Method<&Mathf::Pow>("Pow");
    // Overloads sharing a name are registered one at a time, with the cast selecting each
    // signature; methods without overloads can be chained directly.
    c.Method<static_cast<float (*)(float)>(&Mathf::Log)>("Log");
    c.Method<static_cast<float (*)(float, float)>(&Mathf::Log)>("Log");
    c.Method<&Mathf::Log10>("Log10").Method<&Mathf::Sqrt>("Sqrt");
    c.Method<static_cast<float (*)(float)>(&Mathf::Abs)>("Abs");
    c.Method<static_cast<int32_t (*)(int32_t)>(&Mathf::Abs)>("Abs");
    c.Method<&Mathf::Ceil>("Ceil").Method<&Mathf::Floor>("Floor").Method<&Mathf::Round>("Round");
    c.Method<&Mathf::CeilAsInt>("CeilAsInt").Method<&Mathf::FloorAsInt>("FloorAsInt").Method<&Mathf::RoundAsInt>("RoundAsInt");
    c.Method<&Mathf::Sign>("Sign");
    c.Method<static_cast<float (*)(float, float)>(&Mathf::Min)>("Min");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Min)>("Min");
    c.Method<static_cast<int32_t (*)(const IntArray&)>(&Mathf::Min)>("Min");
    c.Method<static_cast<float (*)(float, float)>(&Mathf::Max)>("Max");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Max)>("Max");
    c.Method<static_cast<int32_t (*)(const IntArray&)>(&Mathf::Max)>("Max");
    c.Method<static_cast<float (*)(float, float, float)>(&Mathf::Clamp)>("Clamp");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)>("Clamp");
    c.Method<&Mathf::ClampUnit>("ClampUnit").Method<&Mathf::NearlyEqual>("NearlyEqual");
    c.Method<&Mathf::Lerp>("Lerp").Method<&Mathf::LerpFactor>("LerpFactor").Method<&Mathf::HermiteStep>("HermiteStep");
    c.Method<&Mathf::MoveTowards>("MoveTowards").Method<&Mathf::WrapRepeat>("WrapRepeat").Method<&Mathf::PingPong>("PingPong");
    c.Method<&Mathf::AngleDifference>("AngleDifference").Method<&Mathf::LerpAngle>("LerpAngle");
    c.Method<&Mathf::MoveTowardsAngle>("MoveTowardsAngle");
    c.Method<static_cast<float (*)(float, float, float&, float, float, float)>(&Mathf::DampTowards)>("DampTowards");
    c.Method<static_cast<float (*)(float, float, float&, float)>(&Mathf::DampTowards)>("DampTowards");
    c.Method<static_cast<float (*)(float, float, float&, float, float, float)>(&Mathf::DampTowardsAngle)>("DampTowardsAngle");
    c.Method<static_cast<float (*)(float, float, float&, float)>(&Mathf::DampTowardsAngle)>("DampTowardsAngle");
    c.Method<&Mathf::NextPowerOfTwo>("NextPowerOfTwo").Method<&Mathf::PerlinNoise>("PerlinNoise");
}
