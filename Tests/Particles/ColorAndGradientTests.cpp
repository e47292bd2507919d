// The packed-colour helpers and the gradient evaluation of the particle modules.
#include <gtest/gtest.h>

#include "Runtime/Particles/MinMaxGradient.h"

namespace
{
// Each key colour holds its alpha as well, but colour and alpha have their own times and counts.
// Both sets get the same values here, so the two tracks blend over the same span.
GradientNEW TwoKeyGradient(ColorRGBA32 from, uint16_t fromTime, ColorRGBA32 to, uint16_t toTime)
{
    GradientNEW gradient;
    gradient.GetKey(0) = from;
    gradient.GetKey(1) = to;
    gradient.SetColorTime(0, fromTime);
    gradient.SetColorTime(1, toTime);
    gradient.SetAlphaTime(0, fromTime);
    gradient.SetAlphaTime(1, toTime);
    gradient.SetNumColorKeys(2);
    gradient.SetNumAlphaKeys(2);
    return gradient;
}

TEST(ParticleColor, MultiplyAndLerpWorkOnPackedChannels)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    const ColorRGBA32 c(10, 100, 200, 50);
    EXPECT_EQ(MultiplyColor32(c, white), c);
    EXPECT_EQ(MultiplyColor32(white, c), c);
    EXPECT_EQ(MultiplyColor32(c, ColorRGBA32(0, 0, 0, 0)), ColorRGBA32(0, 0, 0, 0));

    const ColorRGBA32 a(0, 0, 0, 0);
    // The weight runs from 0 to 256 and the product is shifted right by 8. Weight 256 gives 255 x
    // 256 >> 8 = 255, weight 255 gives 254 and weight 128 gives 127, so a byte used as the weight
    // stops short of the far end.
    EXPECT_EQ(LerpColor32(a, white, 0), a);
    EXPECT_EQ(LerpColor32(a, white, 256), white);
    EXPECT_EQ(LerpColor32(a, white, 255), ColorRGBA32(254, 254, 254, 254)) << "one step short of b";
    EXPECT_EQ(LerpColor32(a, white, 128), ColorRGBA32(127, 127, 127, 127));
}

TEST(ParticleColor, GradientTimesAndKeysFollowTheSixteenBitScale)
{
    // Times outside 0 to 1 are clamped to the ends of the scale, and 0.5 must come out as 32768,
    // not 32767.
    EXPECT_EQ(GradientTime16(-0.5f), 0u);
    EXPECT_EQ(GradientTime16(1.5f), 65535u);
    EXPECT_EQ(GradientTime16(0.5f), 32768u);

    const GradientNEW blackToWhite = TwoKeyGradient(ColorRGBA32(0, 0, 0, 255), 0, ColorRGBA32(255, 255, 255, 255), 65535);
    // Half way, the weight is 128 of 256 and 255 x 128 >> 8 is 127. Alpha is 255 at both keys, so
    // blending must leave it at 255.
    const ColorRGBA32 middle = EvaluateGradient(blackToWhite, GradientTime16(0.5f));
    EXPECT_EQ(middle.r, 127);
    EXPECT_EQ(middle.g, 127);
    EXPECT_EQ(middle.b, 127);
    EXPECT_EQ(middle.a, 255);

    // A gradient whose keys start at 20000 holds the first key's colour before it.
    const GradientNEW late = TwoKeyGradient(ColorRGBA32(10, 20, 30, 40), 20000, ColorRGBA32(200, 200, 200, 200), 65535);
    EXPECT_EQ(EvaluateGradient(late, 0), ColorRGBA32(10, 20, 30, 40));
    // Two keys at one time: the weight is 0 there.
    const GradientNEW same = TwoKeyGradient(ColorRGBA32(10, 20, 30, 40), 30000, ColorRGBA32(200, 200, 200, 200), 30000);
    EXPECT_EQ(EvaluateGradient(same, 30000), ColorRGBA32(10, 20, 30, 40));

    // The baked form agrees with the gradient at its keys and between them within rounding.
    BakedGradient baked;
    BakeGradient(blackToWhite, baked);
    const ColorRGBA32 bakedMiddle = EvaluateOptimizedGradient(baked, 32768);
    EXPECT_NEAR(bakedMiddle.r, 127, 1);
    EXPECT_EQ(EvaluateOptimizedGradient(baked, 65535), ColorRGBA32(255, 255, 255, 255));
    BakedGradient empty;
    EXPECT_EQ(EvaluateOptimizedGradient(empty, 100), ColorRGBA32(255, 255, 255, 255)) << "no keys: a tint that changes nothing";
}

TEST(MinMaxGradient, EachModeGivesItsColour)
{
    MinMaxGradient gradient;
    gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxGradient = TwoKeyGradient(ColorRGBA32(0, 0, 0, 255), 0, ColorRGBA32(255, 0, 0, 255), 65535);
    gradient.minGradient = TwoKeyGradient(ColorRGBA32(0, 0, 255, 255), 0, ColorRGBA32(0, 0, 255, 255), 65535);
    BakedGradient baked[2];
    // The baked pair is rebuilt after each change of mode, because the optimized path reads it in
    // place of the gradients and has to match the direct path exactly.
    for (int16_t mode = 0; mode < 4; ++mode)
    {
        gradient.minMaxState = mode;
        gradient.BuildOptimizedGradients(baked);
        const ColorRGBA32 direct = gradient.Evaluate(1.0f, 255);
        const ColorRGBA32 optimized = gradient.EvaluateOptimized(baked, 1.0f, 255);
        EXPECT_EQ(direct, optimized) << "mode " << mode;
    }
    gradient.minMaxState = 2;
    EXPECT_EQ(gradient.Evaluate(0.0f, 255), ColorRGBA32(254, 254, 254, 254)) << "255 x b >> 8 for byte 255";
    EXPECT_EQ(gradient.Evaluate(0.0f, 0), ColorRGBA32(0, 0, 0, 0));
    gradient.minMaxState = 3;
    // The max gradient is red at time 1 and the min gradient is blue at both keys, so pure blue
    // can come from the min side alone.
    EXPECT_EQ(gradient.Evaluate(1.0f, 0), ColorRGBA32(0, 0, 255, 255)) << "byte 0 takes the min gradient";
}
} // namespace
