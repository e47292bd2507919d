// The tweening library's easing curves by code: their end points, the values the standard curves take
// at known points, the direction each family bends, overshoot where a curve has it, and the fallback of
// codes outside the table.
#include <cmath>

#include <gtest/gtest.h>

#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/Kits/Glidra/GlidraEasing.h"

namespace
{
using GlidraKit::GlidraEaseFraction;
using GlidraKit::GlidraEaseType;

// The library takes plain integer codes, so the cast lets the tests name their curves while
// calling the same entry point.
float Curve(GlidraEaseType type, float t) { return GlidraEaseFraction(static_cast<int32_t>(type), t); }

// Runs over the codes themselves, so a curve added to the table is covered without a change here.
// The range from -3 to 5 checks that both the offset and the scale are applied. It spans 8, which
// magnifies an error of 1e-5 in the fraction to 8e-5, hence the wider tolerance of 1e-4.
TEST(GlidraEasing, EveryCodeStartsAtItsStartAndEndsAtItsEnd)
{
    for (int32_t code = 0; code < GlidraKit::kGlidraEaseTypeCount; ++code)
    {
        EXPECT_NEAR(GlidraEaseFraction(code, 0.0f), 0.0f, 1e-5f) << code;
        EXPECT_NEAR(GlidraEaseFraction(code, 1.0f), 1.0f, 1e-5f) << code;
        EXPECT_NEAR(GlidraKit::Glidra::Ease(code, -3.0f, 5.0f, 0.0f), -3.0f, 1e-4f) << code;
        EXPECT_NEAR(GlidraKit::Glidra::Ease(code, -3.0f, 5.0f, 1.0f), 5.0f, 1e-4f) << code;
    }
}

TEST(GlidraEasing, TheCurvesTakeTheirStandardValues)
{
    struct Case
    {
        GlidraEaseType type;
        float t;
        float expected;
    };
    // The expected values follow from the usual formulas. QuartInOut at 0.75 is 1 - 8 * 0.25^4 =
    // 0.96875, ExpoIn at 0.5 is 2^-5 = 0.03125, and CircIn at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
    // BackIn at 0.5 comes to about -0.0877, below its start, and BackOut mirrors it at about
    // 1.0877. The in-out rows at 0.5 check only that the two halves meet in the middle.
    const Case cases[] = {
        {GlidraEaseType::Linear, 0.3f, 0.3f},
        {GlidraEaseType::QuadIn, 0.5f, 0.25f},
        {GlidraEaseType::QuadOut, 0.5f, 0.75f},
        {GlidraEaseType::QuadInOut, 0.25f, 0.125f},
        {GlidraEaseType::CubicIn, 0.5f, 0.125f},
        {GlidraEaseType::CubicOut, 0.5f, 0.875f},
        {GlidraEaseType::CubicInOut, 0.25f, 0.0625f},
        {GlidraEaseType::QuartIn, 0.5f, 0.0625f},
        {GlidraEaseType::QuartOut, 0.5f, 0.9375f},
        {GlidraEaseType::QuartInOut, 0.75f, 0.96875f},
        {GlidraEaseType::QuintIn, 0.5f, 0.03125f},
        {GlidraEaseType::QuintOut, 0.5f, 0.96875f},
        {GlidraEaseType::QuintInOut, 0.25f, 0.015625f},
        {GlidraEaseType::SineIn, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {GlidraEaseType::SineOut, 0.5f, std::sin(3.14159265f / 4.0f)},
        {GlidraEaseType::SineInOut, 0.25f, (1.0f - std::cos(3.14159265f * 0.25f)) / 2.0f},
        {GlidraEaseType::ExpoIn, 0.5f, 0.03125f},
        {GlidraEaseType::ExpoOut, 0.5f, 0.96875f},
        {GlidraEaseType::ExpoInOut, 0.25f, 0.015625f},
        {GlidraEaseType::CircIn, 0.6f, 0.2f},
        {GlidraEaseType::CircOut, 0.4f, 0.8f},
        {GlidraEaseType::CircInOut, 0.5f, 0.5f},
        // The first bounce lands at 1/2.75 of the way; the in curve mirrors it.
        {GlidraEaseType::BounceOut, 1.0f / 2.75f, 1.0f},
        {GlidraEaseType::BounceIn, 1.0f - 1.0f / 2.75f, 0.0f},
        {GlidraEaseType::BounceInOut, 0.5f, 0.5f},
        {GlidraEaseType::BackIn, 0.5f, 0.5f * 0.5f * 0.5f * 2.70158f - 0.25f * 1.70158f},
        {GlidraEaseType::BackOut, 0.5f, 1.0f - (0.125f * 2.70158f - 0.25f * 1.70158f)},
        {GlidraEaseType::BackInOut, 0.5f, 0.5f},
        {GlidraEaseType::ElasticInOut, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Curve(c.type, c.t), c.expected, 2e-5f) << static_cast<int>(c.type) << " at " << c.t;
}

// In curves start slow (below the straight line), out curves start fast (above it), in-out curves are
// point symmetric about the middle; the smooth families never leave 0..1 and never turn back.
TEST(GlidraEasing, EachFamilyBendsItsOwnWayAndTheSmoothOnesStayInRange)
{
    const GlidraEaseType smoothIns[] = {GlidraEaseType::QuadIn, GlidraEaseType::CubicIn, GlidraEaseType::QuartIn, GlidraEaseType::QuintIn,
                                        GlidraEaseType::SineIn, GlidraEaseType::ExpoIn, GlidraEaseType::CircIn};
    for (GlidraEaseType in : smoothIns)
    {
        // Relies on the enum listing each family as in, out, in-out with consecutive codes.
        // Reordering it would make these casts pick other curves.
        const auto out = static_cast<GlidraEaseType>(static_cast<int>(in) + 1);
        const auto inOut = static_cast<GlidraEaseType>(static_cast<int>(in) + 2);
        float previous[3] = {0.0f, 0.0f, 0.0f};
        // Samples 0.05 to 0.95 and leaves out both ends, where each curve meets the straight line
        // and the strict comparisons below would fail.
        for (int step = 1; step < 20; ++step)
        {
            const float t = static_cast<float>(step) / 20.0f;
            EXPECT_LT(Curve(in, t), t) << static_cast<int>(in) << " at " << t;
            EXPECT_GT(Curve(out, t), t) << static_cast<int>(out) << " at " << t;
            // Symmetry about (0.5, 0.5) means the values at t and 1 - t add up to 1: QuadInOut
            // gives 0.125 at 0.25 and 0.875 at 0.75.
            EXPECT_NEAR(Curve(inOut, t) + Curve(inOut, 1.0f - t), 1.0f, 1e-5f) << static_cast<int>(inOut) << " at " << t;
            const float values[3] = {Curve(in, t), Curve(out, t), Curve(inOut, t)};
            for (int k = 0; k < 3; ++k)
            {
                // Each curve is compared with its own last sample, starting from 0; equal
                // neighbours are allowed.
                EXPECT_GE(values[k], previous[k]) << "turns back: " << static_cast<int>(in) + k << " at " << t;
                EXPECT_GE(values[k], 0.0f);
                EXPECT_LE(values[k], 1.0f);
                previous[k] = values[k];
            }
        }
    }
}

TEST(GlidraEasing, BackElasticAndSpringCurvesOvershootWhereTheyShould)
{
    float lowestBackIn = 1.0f;
    float highestBackOut = 0.0f;
    float highestElasticOut = 0.0f;
    float lowestElasticIn = 0.0f;
    float highestSpring = 0.0f;
    // The steps are fine enough to land close to each extreme. BackIn, for one, is lowest near t =
    // 0.42, at about -0.1.
    for (int step = 1; step < 1000; ++step)
    {
        const float t = static_cast<float>(step) / 1000.0f;
        lowestBackIn = std::fmin(lowestBackIn, Curve(GlidraEaseType::BackIn, t));
        highestBackOut = std::fmax(highestBackOut, Curve(GlidraEaseType::BackOut, t));
        highestElasticOut = std::fmax(highestElasticOut, Curve(GlidraEaseType::ElasticOut, t));
        lowestElasticIn = std::fmin(lowestElasticIn, Curve(GlidraEaseType::ElasticIn, t));
        highestSpring = std::fmax(highestSpring, Curve(GlidraEaseType::Spring, t));
        EXPECT_GE(Curve(GlidraEaseType::BounceOut, t), 0.0f);
        // A bounce touches 1 at every landing, so the upper bound leaves room for rounding;
        // bouncing must never carry it past the end.
        EXPECT_LE(Curve(GlidraEaseType::BounceOut, t), 1.0f + 1e-6f);
    }
    EXPECT_NEAR(lowestBackIn, -0.1f, 0.002f) << "the back curve dips a tenth below its start";
    EXPECT_NEAR(highestBackOut, 1.1f, 0.002f);
    EXPECT_GT(highestElasticOut, 1.3f);
    EXPECT_LT(lowestElasticIn, -0.3f);
    EXPECT_GT(highestSpring, 1.05f) << "the spring swings past its end";
}

TEST(GlidraEasing, CodesOutsideTheTableTakeTheLinearCurve)
{
    EXPECT_EQ(static_cast<int>(GlidraKit::kGlidraFallbackEase), 21);
    // Takes codes on both sides of the table, with one close to the lowest 32-bit value, so that a
    // check of the upper bound alone would not pass.
    for (int32_t code : {-1, 32, 100, -2147483647})
        for (float t : {0.1f, 0.5f, 0.8f})
        {
            EXPECT_FLOAT_EQ(GlidraEaseFraction(code, t), t) << code;
            // The fallback must hold for the ranged call too: at 0.5 between 10 and 20 it gives
            // 15.
            EXPECT_FLOAT_EQ(GlidraKit::Glidra::Ease(code, 10.0f, 20.0f, t), 10.0f + 10.0f * t) << code;
        }
}

TEST(GlidraEasing, ThePunchJoltsEarlyAndComesToRest)
{
    // Compared exactly, without a tolerance: a punch is an offset that must add nothing at either
    // end, so that whatever it moves comes back to where it was.
    EXPECT_EQ(GlidraKit::GlidraPunchFraction(0.0f), 0.0f);
    EXPECT_EQ(GlidraKit::GlidraPunchFraction(1.0f), 0.0f);
    EXPECT_NEAR(GlidraKit::GlidraPunchFraction(1.0f / 12.0f), 0.84f, 0.01f);
    float late = 0.0f;
    // Takes the absolute value because a wobble can swing to either side, and keeps the largest
    // over the last fifth of the time.
    for (float t = 0.8f; t < 1.0f; t += 0.01f)
        late = std::fmax(late, std::fabs(GlidraKit::GlidraPunchFraction(t)));
    EXPECT_LT(late, 0.05f) << "the wobble dies down towards the end";
}
} // namespace
