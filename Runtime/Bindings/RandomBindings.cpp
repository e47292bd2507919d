// Native implementations of QuarnEngine.Random: every member draws from the one engine-wide
// xorshift generator, main thread only, no lock. The number and order of draws per member are
// fixed, so a seed reproduces the same values.
#include <cmath>

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Utilities/GlobalRandom.h"

using namespace math_bindings;

namespace
{
float NextValue()
{
    return RandomNextFloat(GetGlobalRandomState());
}

// u × p + (1 − u) × q: u = 0 gives q, u = 1 gives p.
float RangeFromDraw(float u, float p, float q)
{
    return u * p + (1.0f - u) * q;
}

void Random_SetSeed(int32_t seed)
{
    SeedRandomState(GetGlobalRandomState(), static_cast<uint32_t>(seed));
}

float Random_GetValue()
{
    return NextValue();
}

float Random_Range(float min, float max)
{
    return RangeFromDraw(NextValue(), min, max);
}

int32_t Random_RangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint32_t word = RandomNextWord(GetGlobalRandomState());
    // Unsigned arithmetic: the difference of any two int32 values fits in 32 bits.
    if (min < max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) + word % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    return static_cast<int32_t>(static_cast<uint32_t>(min) - word % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
}

void Random_InsideUnitSphere(Vector3f* out)
{
    const float z = 1.0f - 2.0f * NextValue();
    const float angle = RangeFromDraw(NextValue(), 0.0f, kTwoPI);
    const float radius = std::pow(NextValue(), 0.33333334f);
    const float s = std::sqrt(1.0f - z * z);
    *out = Vector3f(radius * s * std::cos(angle), radius * s * std::sin(angle), radius * z);
}

void Random_OnUnitSphere(Vector3f* out)
{
    const float z = 1.0f - 2.0f * NextValue();
    const float angle = RangeFromDraw(NextValue(), 0.0f, kTwoPI);
    const float s = std::sqrt(1.0f - z * z);
    *out = Vector3f(s * std::cos(angle), s * std::sin(angle), z);
}

void Random_UnitCircle(Vector2f* out)
{
    const float angle = RangeFromDraw(NextValue(), 0.0f, kTwoPI);
    const float radius = std::sqrt(1.0f - NextValue());
    *out = Vector2f(radius * std::cos(angle), radius * std::sin(angle));
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Random)
{
    RegisterBinding<RandomSetSeed>("QuarnEngine.Random::set_seed", &Random_SetSeed);
    RegisterBinding<RandomGetValue>("QuarnEngine.Random::get_value", &Random_GetValue);
    RegisterBinding<RandomRangeFloat>("QuarnEngine.Random::Range", &Random_Range);
    RegisterBinding<RandomRangeInt>("QuarnEngine.Random::RandomRangeInt", &Random_RangeInt);
    RegisterBinding<RandomVector3>("QuarnEngine.Random::INTERNAL_get_insideUnitSphere", &Random_InsideUnitSphere);
    RegisterBinding<RandomVector3>("QuarnEngine.Random::INTERNAL_get_onUnitSphere", &Random_OnUnitSphere);
    RegisterBinding<RandomVector2>("QuarnEngine.Random::GetRandomUnitCircle", &Random_UnitCircle);
}
