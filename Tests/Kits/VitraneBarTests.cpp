// The bar value on the headless player: the fraction both ways, the clamp on reading, the additions
// that end on the range's grid, the animated drive, and floats from data that are NaN, infinite or
// beyond the int32 range.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using VitraneToolkit::VitraneBar;

class VitraneBarValue : public VitraneSceneTest
{
};

TEST_F(VitraneBarValue, TheFractionSetterRoundsHalvesAwayFromZeroAndStoresUnclamped)
{
    const struct
    {
        int32_t minValue, maxValue;
        float fraction;
        int32_t stored, value;
    } cases[] = {
        {0, 3, 0.5f, 2, 2},      // 1.5 rounds up
        {-10, 10, 0.25f, -5, -5},
        {0, 10, -0.05f, -1, 0},  // -0.5 rounds away from zero and is kept unclamped
        {0, 100, 1.5f, 150, 100},
        {7, 7, 0.8f, 7, 7},      // an empty range stores its minimum
    };
    for (const auto& c : cases)
    {
        scripting::Ref<VitraneBar> bar = MakeBar("Bar", c.minValue, c.maxValue, 0);
        bar->set_Fraction(c.fraction);
        EXPECT_EQ(bar->currentValue, c.stored) << c.minValue << ".." << c.maxValue << " at " << c.fraction;
        EXPECT_EQ(bar->get_Value(), c.value) << c.minValue << ".." << c.maxValue << " at " << c.fraction;
    }
}

TEST_F(VitraneBarValue, TheFractionIsZeroForAnEmptyRangeAndClampsThroughTheValue)
{
    scripting::Ref<VitraneBar> bar = MakeBar("Bar", 5, 5, 3);
    bar->animated = true;
    bar->animatedFraction = 0.7f;
    EXPECT_EQ(bar->get_Fraction(), 0.0f) << "the empty range is tested before the animation";

    bar = MakeBar("Bar", 0, 100, 150);
    EXPECT_EQ(bar->get_Value(), 100);
    EXPECT_EQ(bar->get_Fraction(), 1.0f);
    EXPECT_EQ(bar->currentValue, 150) << "reading leaves the stored value";

    // A minimum above the maximum: below the minimum reads the minimum, anything else the maximum.
    bar = MakeBar("Bar", 10, 0, 3);
    EXPECT_EQ(bar->get_Value(), 10);
    bar->currentValue = 12;
    EXPECT_EQ(bar->get_Value(), 0);
    EXPECT_EQ(bar->get_Fraction(), 1.0f) << "(0 - 10) / (0 - 10)";

    // The widest range does not wrap when the differences are taken.
    bar = MakeBar("Bar", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0);
    EXPECT_NEAR(bar->get_Fraction(), 0.5f, 1e-6f);
}

TEST_F(VitraneBarValue, AdditionsEndOnTheGridOfTheRangeAndInsideIt)
{
    scripting::Ref<VitraneBar> bar = MakeBar("Bar", 0, 100, 95);
    bar->AddValue(10);
    EXPECT_EQ(bar->currentValue, 100) << "105, then the clamped fraction written back";
    bar->currentValue = 50;
    bar->AddFraction(0.25f);
    EXPECT_EQ(bar->currentValue, 75);
    bar->set_Fraction(1.5f);
    EXPECT_EQ(bar->currentValue, 150);
    bar->AddFraction(0.0f);
    EXPECT_EQ(bar->currentValue, 100);

    bar = MakeBar("Bar", 0, 100, std::numeric_limits<int32_t>::max());
    bar->maxValue = std::numeric_limits<int32_t>::max();
    bar->AddValue(5);
    EXPECT_EQ(bar->currentValue, std::numeric_limits<int32_t>::max()) << "the sum saturates";
}

TEST_F(VitraneBarValue, TheAnimatedFractionDrivesTheValueEachFrame)
{
    scripting::Ref<VitraneBar> bar = MakeBar("Bar", 0, 100, 10);
    bar->animated = true;
    bar->animatedFraction = 0.999f;
    Frames(1);
    EXPECT_EQ(bar->currentValue, 99) << "truncated, where the setter would round";
    EXPECT_FLOAT_EQ(bar->get_Fraction(), 0.999f);
    bar->AddValue(1);
    EXPECT_EQ(bar->currentValue, 100) << "the fraction read back is animatedFraction's";
    bar->animated = false;
    bar->currentValue = 40;
    Frames(1);
    EXPECT_EQ(bar->currentValue, 40) << "not animated: the update leaves the value";
}

TEST_F(VitraneBarValue, FloatsOutsideTheNumbersNeverReachAnUndefinedConversion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The setter rounds minimum + range x fraction; the animated drive adds the truncated product to
    // the minimum, each saturating.
    const struct
    {
        float fraction;
        int32_t stored;
        int32_t animatedStored;
    } cases[] = {{nan, -10, -10}, {infinity, kMax, kMax - 10}, {-infinity, kMin, kMin}, {3e9f, kMax, kMax - 10}};
    for (const auto& c : cases)
    {
        scripting::Ref<VitraneBar> bar = MakeBar("Bar", -10, 10, 0);
        bar->set_Fraction(c.fraction);
        EXPECT_EQ(bar->currentValue, c.stored) << c.fraction;
        bar->animated = true;
        bar->animatedFraction = c.fraction;
        EXPECT_FALSE(std::isnan(bar->get_Fraction()));
        bar->Update();
        EXPECT_EQ(bar->currentValue, c.animatedStored) << "animated " << c.fraction;
    }
}
} // namespace
} // namespace vitranetest
