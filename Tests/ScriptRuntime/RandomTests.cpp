/*
 * Checks the seeded generator: equal seeds repeat a sequence, draws stay in half-open ranges, and
 * the class is registered under its runtime name. The first test compares whole sequences taken by
 * RandomDraws, the second checks single draws against their bounds, and the last goes through the
 * registry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"

using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Alternates the two kinds of draw, starting with NextDouble, so a sequence also proves that they
// advance the generator in step. A 32-bit integer fits a double exactly, which makes comparing
// with == sound.
std::vector<double> RandomDraws(System::Random& random, int count)
{
    std::vector<double> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(i % 2 == 0 ? random.NextDouble() : static_cast<double>(random.Next()));
    return draws;
}
} // namespace

TEST(SeededRandom, OneSeedGivesOneSequenceAndOtherSeedsOthers)
{
    // Zero, a negative seed and the largest int32 are the edge cases here.
    for (int32_t seed : {0, 1, -7, 2147483647})
    {
        SCOPED_TRACE(seed);
        System::Random first(seed);
        System::Random second(seed);
        EXPECT_EQ(RandomDraws(first, 50), RandomDraws(second, 50));
    }
    System::Random a(1);
    System::Random b(2);
    EXPECT_NE(RandomDraws(a, 10), RandomDraws(b, 10));
    // Unseeded generators made in a row differ.
    System::Random c;
    // Both are created back to back, so a seed taken only from a coarse clock could make them
    // equal.
    System::Random d;
    EXPECT_NE(RandomDraws(c, 10), RandomDraws(d, 10));
}

TEST(SeededRandom, DrawsStayInTheirRangesAndAnInvertedRangeIsRefused)
{
    System::Random random(12345);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i)
    {
        const double unit = random.NextDouble();
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
        const int32_t any = random.Next();
        EXPECT_GE(any, 0);
        EXPECT_LT(any, 2147483647);
        const int32_t ranged = random.Next(-3, 4);
        EXPECT_GE(ranged, -3);
        EXPECT_LT(ranged, 4);
        // -3 and 3 are the lowest and highest of the seven values in [-3, 4). The fixed seed makes
        // the outcome the same on each run.
        sawLow = sawLow || ranged == -3;
        sawHigh = sawHigh || ranged == 3;
        // The widest range does not overflow.
        const int32_t wide = random.Next(-2147483647 - 1, 2147483647);
        // The distance between these bounds is 4294967295, more than an int32 can hold.
        EXPECT_LT(wide, 2147483647);
    }
    EXPECT_TRUE(sawLow && sawHigh) << "both ends of the range come up";
    // Equal bounds are allowed and return that bound, although the upper end is otherwise
    // excluded.
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_THROW(random.Next(3, 1), System::ArgumentOutOfRangeException);
}

TEST(SeededRandom, IsTheRuntimesSystemRandomClass)
{
    const scripting::ScriptClass* type = scripting::ScriptRegistry::Get().FindClass("corlib.dll", "System", "Random");
    ASSERT_NE(type, nullptr);
    // Comparing pointers shows that name lookup and type lookup reach the same record.
    EXPECT_EQ(type, scripting::ClassOf<System::Random>());
    EXPECT_NE(type->FindMethod("NextDouble", 0), nullptr);
    EXPECT_NE(type->FindMethod("Next", 2), nullptr);
}
