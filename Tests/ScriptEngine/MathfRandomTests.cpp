/*
 * Pins Mathf and Random to exact results at their edge cases: ties, NaN, infinities, integer
 * limits, reversed bounds and zero lengths. Most Mathf tests walk a small table of inputs and
 * expected values, and the streamed inputs name the failing row. The damping tests pass a velocity
 * by reference, which one call leaves for the next, so it is reset before each new scenario. The
 * Random tests share one global generator, so each seeds it before drawing, and the order and
 * number of draws decide every later value.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Utilities/GlobalRandom.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"

using namespace QuarnEngine;

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(Mathf, EpsilonIsTheSmallestSubnormal)
{
    // Comparing the bit pattern avoids a float comparison, which could treat a subnormal as zero
    // where the processor flushes them.
    EXPECT_EQ(std::bit_cast<uint32_t>(Mathf::epsilon), 1u);
}

TEST(Mathf, NearlyEqualHasARelativeToleranceAndAFloor)
{
    struct Case
    {
        float a, b;
        bool expected;
    };
    // The relative tolerance is about one part in a million: near 1 a gap of 9e-7 passes and 2e-6
    // fails, while near 1e6 a gap of 0.5 passes. At zero a relative tolerance shrinks to nothing,
    // so the floor decides: 1e-44 is stored as 7 steps of epsilon and passes, 2e-44 as 14 and
    // fails.
    const Case cases[] = {
        {1.0f, 1.0000009f, true}, {1.0f, 1.000002f, false}, {0.0f, 1e-44f, true}, {0.0f, 2e-44f, false},
        {1e6f, 1e6f + 0.5f, true}, {-3.0f, 3.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::NearlyEqual(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(Mathf, RoundingGoesHalfAwayFromZeroAndSaturates)
{
    struct Case
    {
        float value;
        float round, floor, ceil;
        int32_t roundInt;
    };
    // Ties separate this rule from rounding half to even, which would turn 2.5 into 2 and 0.5 into
    // 0. Ceil of -0.5 is written as -0.0f, but the comparison takes either zero, so the sign is
    // not checked.
    const Case cases[] = {
        {0.5f, 1, 0, 1, 1},     {-0.5f, -1, -1, -0.0f, -1}, {2.5f, 3, 2, 3, 3},
        {-2.5f, -3, -3, -2, -3}, {1.4f, 1, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::Round(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::Floor(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::Ceil(c.value), c.ceil) << c.value;
        EXPECT_EQ(Mathf::RoundAsInt(c.value), c.roundInt) << c.value;
    }
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so the results
    // are fixed here: NaN gives 0 and values beyond the range stop at the nearest limit.
    EXPECT_EQ(Mathf::RoundAsInt(kNaN), 0);
    EXPECT_EQ(Mathf::CeilAsInt(3e9f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Mathf::FloorAsInt(-kInf), std::numeric_limits<int32_t>::min());
    // -2147483648 is exactly representable as a float, so this is the lowest input that needs no
    // clamping.
    EXPECT_EQ(Mathf::FloorAsInt(-2147483648.0f), std::numeric_limits<int32_t>::min());
    // The lowest int32 has no positive counterpart, so it comes back unchanged and still negative.
    EXPECT_EQ(Mathf::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::Abs(-7), 7);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    // NaN counts as positive, so the choice must rest on being less than zero; a test for at least
    // zero would send NaN to -1.
    EXPECT_EQ(Mathf::Sign(kNaN), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
}

TEST(Mathf, AnglesWrapToTheShortestDifference)
{
    struct Case
    {
        float current, target, difference;
    };
    // The raw difference is brought into the range above -180 up to and including 180: 190 becomes
    // -170, exactly 180 stays positive, and 10 - 350 = -340 becomes 20.
    const Case cases[] = {{0, 190, -170}, {0, 180, 180}, {10, -350, 0}, {350, 10, 20}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Mathf::AngleDifference(c.current, c.target), c.difference) << c.current << " " << c.target;
    // The result is not wrapped back: 350 + 20 × 0.5 gives 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // The value runs up to 2 and back over a period of 4, so 3 is one step into the way down.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 2), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::WrapRepeat(-1, 3), 2.0f);
    EXPECT_TRUE(std::isnan(Mathf::WrapRepeat(1, 0)));
}

TEST(Mathf, ClampingInterpolationAndComparison)
{
    EXPECT_EQ(Mathf::Clamp(5.0f, 10.0f, 0.0f), 10.0f); // below min
    EXPECT_EQ(Mathf::Clamp(20.0f, 10.0f, 0.0f), 0.0f); // not below min, above max
    EXPECT_EQ(Mathf::Clamp(5, 10, 0), 10);
    // NaN fails both limit comparisons and so passes through the clamp.
    EXPECT_TRUE(std::isnan(Mathf::ClampUnit(kNaN)));
    EXPECT_EQ(Mathf::Min(kNaN, 2.0f), 2.0f);
    EXPECT_EQ(Mathf::Max(kNaN, 2.0f), 2.0f);

    // Reversed ends work as well: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::LerpFactor(10, 0, 2.5f), 0.75f);
    // Equal ends would divide by zero, so the factor is fixed at 0.
    EXPECT_EQ(Mathf::LerpFactor(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::LerpFactor(0, 10, -1), 0.0f);
    EXPECT_EQ(Mathf::LerpFactor(0, 10, 11), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::HermiteStep(0, 10, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2.0f);
    EXPECT_EQ(Mathf::Log(1.0f, 10.0f), 0.0f);
    EXPECT_FALSE(std::signbit(Mathf::Log(1.0f, 0.5f))); // a zero quotient is +0
    EXPECT_FLOAT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);

    auto array = scripting::Array<int32_t>::New(0);
    EXPECT_EQ(Mathf::Min(array), 0);
    auto values = scripting::Array<int32_t>::New(4);
    (*values)[0] = 3;
    (*values)[1] = -2;
    (*values)[2] = 9;
    (*values)[3] = 1;
    EXPECT_EQ(Mathf::Min(values), -2);
    EXPECT_EQ(Mathf::Max(values), 9);
    EXPECT_THROW(Mathf::Max(scripting::Ref<scripting::Array<int32_t>>()), System::NullReferenceException);
}

TEST(Mathf, DampTowardsNeverOvershoots)
{
    float velocity = 0;
    float velocityMin = 0;
    // A smoothing time of 0 is raised to 1e-4, which keeps the division by it finite; value and
    // velocity must both match.
    EXPECT_EQ(Mathf::DampTowards(0, 10, velocity, 0, kInf, 0.02f), Mathf::DampTowards(0, 10, velocityMin, 1e-4f, kInf, 0.02f));
    EXPECT_EQ(velocity, velocityMin);

    float value = 0;
    velocity = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        // The velocity carries over from frame to frame. 300 frames of 0.016 make 4.8 seconds, or
        // 24 smoothing times, ample to settle on the target.
        value = Mathf::DampTowards(value, 10, velocity, 0.2f, 100, 0.016f);
        EXPECT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // The speed limit caps the change: maxChange 2, so the step aims at 2 rather than 100
    // (omega 2, x 2, k 1 / 6.8, temp −4, output 2 + k × (−2 − 4)).
    velocity = 0;
    EXPECT_NEAR(Mathf::DampTowards(0, 100, velocity, 1, 2, 1), 2.0f - 6.0f / 6.8f, 1e-5f);
    // At rest on the target during a paused frame, the velocity stays a number.
    velocity = 0;
    EXPECT_EQ(Mathf::DampTowards(4, 4, velocity, 0.3f, kInf, 0), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 0;
    // The target is first rewritten as 350 + 20 = 370, so the result lands there and not on 10.
    EXPECT_FLOAT_EQ(Mathf::DampTowardsAngle(350, 10, velocity, 0.0001f, kInf, 1), 370.0f);
}

TEST(Mathf, NativeMembers)
{
    struct Case
    {
        int32_t value, expected;
    };
    // The rounding works on unsigned bits. (1 << 30) + 1 goes up to 2^31, which reads as the
    // lowest int32; that value is itself a power of two and stays. -5 fills up to all ones, and
    // adding one wraps to 0.
    const Case cases[] = {
        {0, 0}, {1, 1}, {5, 8}, {8, 8}, {(1 << 30) + 1, static_cast<int32_t>(0x80000000u)}, {-5, 0}, {std::numeric_limits<int32_t>::min(), static_cast<int32_t>(0x80000000u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.expected) << c.value;

    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, 7), 0.69f / 1.483f); // lattice points are 0 before the mapping
    EXPECT_EQ(Mathf::PerlinNoise(-2.3f, 4.7f), Mathf::PerlinNoise(2.3f, 4.7f));
    EXPECT_EQ(Mathf::PerlinNoise(2.3f, -4.7f), Mathf::PerlinNoise(2.3f, 4.7f));
    // The lattice repeats every 256 units. The fractions .25 and .75 are exact in binary, so both
    // calls see the same position in the cell.
    EXPECT_EQ(Mathf::PerlinNoise(2.25f, 4.75f), Mathf::PerlinNoise(258.25f, 4.75f));
    for (float x = 0.05f; x < 6; x += 0.37f)
    {
        const float n = Mathf::PerlinNoise(x, x * 0.7f);
        EXPECT_GE(n, -0.1f);
        EXPECT_LE(n, 1.1f);
    }
}

TEST(Random, SeedExpandsTheStateAndDrawsFollowTheGenerator)
{
    Random::set_seed(0);
    // A reference to the live state, so the checks after later seeding read the new words.
    const RandomState& state = GetGlobalRandomState();
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    // Each word is the one before × 1812433253 + 1, modulo 2^32: seed 0 gives 1, then 1812433254.
    EXPECT_EQ(state.z, 1812433254u);
    EXPECT_EQ(state.w, 1900727103u);
    // With x at 0 its shifted terms vanish, leaving only the part of the output that comes from w.
    EXPECT_EQ(RandomNextWord(GetGlobalRandomState()), 1900727103u ^ (1900727103u >> 19));

    Random::set_seed(42);
    EXPECT_EQ(state.y, 3107752595u);
    EXPECT_EQ(state.z, 1225807616u);
    EXPECT_EQ(state.w, 4076950273u);
    // Output words 4076870683, 2922739962, 1700172395: their low 23 bits × 0x34000001.
    EXPECT_EQ(Random::get_value(), 0.0008577109547331929f);
    EXPECT_EQ(Random::get_value(), 0.41775447130203247f);
    EXPECT_EQ(Random::get_value(), 0.6763433814048767f);

    Random::set_seed(42);
    // An integer draw takes the output word modulo the span: 4076870683, 2922739962 and 1700172395
    // modulo 10 give 3, 2 and 5.
    const int32_t expected[] = {3, 2, 5, 7, 4};
    for (int32_t value : expected)
        EXPECT_EQ(Random::Range(0, 10), value);

    Random::set_seed(-7);
    EXPECT_EQ(state.x, 4294967289u);
    EXPECT_EQ(state.y, 197869118u);
}

TEST(Random, RangesAndDrawCounts)
{
    Random::set_seed(1234);
    for (int i = 0; i < 500; ++i)
    {
        const int32_t up = Random::Range(0, 10);
        EXPECT_GE(up, 0);
        EXPECT_LT(up, 10);
        // The second bound is the excluded one in either direction, so reversed bounds give 10
        // down to 1.
        const int32_t down = Random::Range(10, 0);
        EXPECT_GE(down, 1);
        EXPECT_LE(down, 10);
        EXPECT_EQ(Random::Range(0, 1), 0);
        const float f = Random::Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        EXPECT_LE(Random::get_insideUnitSphere().get_sqrMagnitude(), 1.0001f);
        EXPECT_NEAR(Random::get_onUnitSphere().get_magnitude(), 1.0f, 1e-4f);
        EXPECT_LE(Random::get_randomUnitCircle().get_sqrMagnitude(), 1.0001f);
    }
    // Equal integer bounds consume no draw; equal float bounds consume one.
    Random::set_seed(9);
    // A copy, not a reference, or the comparisons below would read the same state twice.
    const RandomState before = GetGlobalRandomState();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(GetGlobalRandomState().w, before.w);
    EXPECT_EQ(Random::Range(5.0f, 5.0f), 5.0f);
    EXPECT_NE(GetGlobalRandomState().w, before.w);

    // The float range from 0 to 1 mirrors the value draw: 1 − u.
    Random::set_seed(77);
    const float u = Random::get_value();
    Random::set_seed(77);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), 1.0f - u);

    // The same seed reproduces the same mixed sequence.
    Random::set_seed(5);
    // Braced initializers are evaluated from left to right, so the draws have a fixed order;
    // function arguments would not guarantee that.
    const float first[] = {Random::get_value(), Random::get_onUnitSphere().x, static_cast<float>(Random::Range(-100, 100))};
    Random::set_seed(5);
    const float second[] = {Random::get_value(), Random::get_onUnitSphere().x, static_cast<float>(Random::Range(-100, 100))};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first[i], second[i]);
}
