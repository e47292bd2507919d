/*
 * Checks the conversion between 32-bit and 16-bit floats, then the blits that read or write images
 * with such channels. The half tests compare exact bit patterns and run HalfToFloatTable and
 * FloatToHalf against each other. The blit tests put known pixels in a TestImage, pass its bitmap
 * to BlitBitmap and read the result back as integers, floats or halves. A last argument of 0
 * copies without scaling, while 1 and 2 scale. Destinations whose leftover bytes matter start with
 * a nonzero fill, so that a missing or stray write shows.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ImageFixtures.h"
#include "ImageTestSupport.h"
#include "Runtime/Image/Bitmap.h"
#include "Runtime/Image/FloatBitmap.h"

namespace
{
uint16_t HalfOf(float value)
{
    // FloatToHalf takes the bits of the float, not its value; passing the float itself would
    // convert 1.0f to the integer 1.
    return FloatToHalf(std::bit_cast<uint32_t>(value));
}

TEST(HalfFloat, FloatToHalfRoundsToNearest)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // 65504 is the largest finite half. 65520 lies midway between it and 65536, so it rounds up to
    // infinity. At the small end the step is 2^-24: 2^-26 is a quarter step and gives 0, while 1.5
    // * 2^-25 is three quarters of a step and gives 1. Negative zero loses its sign, but other
    // negatives keep theirs.
    const Case cases[] = {
        {65504.0f, 0x7BFF},        {65520.0f, 0x7C00},          {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -26), 0}, {-0.0f, 0},                  {1.0f, 0x3C00},
        {-2.0f, 0xC000},           {std::ldexp(1.0f, -14), 0x0400}, {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // tie rounds away
        {1.0f + std::ldexp(1.0f, -12), 0x3C00}, {0.1f, 0x2E66},    {INFINITY, 0x7C00},
        {-INFINITY, 0xFC00},       {1e10f, 0x7C00},             {-70000.0f, 0xFC00},
        {std::ldexp(1.0f, -25) * 1.5f, 0x0001}, {2047.0f / 1024.0f, 0x3FFF}, {32768.0f, 0x7800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalfOf(c.value), c.half) << c.value;
    // The payload of a NaN is not fixed, so only its class is checked: all exponent bits set and a
    // mantissa that is not zero. A zero mantissa would mean infinity.
    EXPECT_EQ(HalfOf(NAN) & 0x7C00, 0x7C00);
    EXPECT_NE(HalfOf(NAN) & 0x3FF, 0);
}

TEST(HalfFloat, TablesRoundTripEveryFiniteHalf)
{
    // The counter is 32 bits wide because a uint16_t would wrap to 0 before reaching 65536 and the
    // loop would not end.
    for (uint32_t h = 0; h < 65536; ++h)
    {
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0)
            continue; // NaN payloads
        const uint32_t floatBits = HalfToFloatTable[h];
        const uint16_t expected = h == 0x8000 ? 0 : uint16_t(h); // negative zero becomes 0
        EXPECT_EQ(FloatToHalf(floatBits), expected) << std::hex << h;
    }
    EXPECT_EQ(HalfToFloatTable[0x3C00], 0x3F800000u);
    EXPECT_EQ(HalfToFloatTable[0x0001], std::bit_cast<uint32_t>(std::ldexp(1.0f, -24)));
    // The index is the top nine bits of the float, sign above exponent, so negative values start
    // at 256. Float exponent 127 becomes half exponent 15, shifted above the ten mantissa bits.
    EXPECT_EQ(HalfExponentTable[127], 15u << 10);
    EXPECT_EQ(HalfExponentTable[127 + 256], (15u << 10) + 0x8000);
    // Zero here is not the converted exponent. 142 is the exponent of 32768.0, which still has to
    // convert to 0x7800, and 112 is that of 2^-15, which is subnormal as a half.
    EXPECT_EQ(HalfExponentTable[142], 0);
    EXPECT_EQ(HalfExponentTable[112], 0);
}

TEST(FloatBitmap, BytesToFloatAndBack)
{
    TestImage bytes(2, 1, LayoutRGBA32());
    // Red is the low byte in this layout, so the pixel reads red 0xFF, green 0x80, blue 0 and
    // alpha 0xFF. Green becomes 128 / 255, about 0.50196.
    bytes.Set(0, 0, 0xFF0080FF);
    bytes.Set(1, 0, 0x00000000);
    TestImage floats(2, 1, LayoutRGBAFloat());
    BlitBitmap(floats.bitmap, bytes.bitmap, 0);
    EXPECT_FLOAT_EQ(floats.GetFloat(0, 0, 0), 1.0f);
    EXPECT_NEAR(floats.GetFloat(0, 0, 1), 0.50196f, 1e-5);
    EXPECT_EQ(floats.GetFloat(0, 0, 2), 0.0f);
    EXPECT_FLOAT_EQ(floats.GetFloat(0, 0, 3), 1.0f);

    // The 0x77 fill makes the zero expected in the second pixel proof of a write.
    TestImage back(2, 1, LayoutRGBA32(), 0, 0x77);
    BlitBitmap(back.bitmap, floats.bitmap, 0);
    EXPECT_EQ(back.Get(0, 0), 0xFF0080FFu);
    EXPECT_EQ(back.Get(1, 0), 0u);

    // Values outside 0 to 1 are clamped when they become bytes: 1.5 gives 0xFF, -0.25 gives 0 and
    // 2.0 gives 0xFF. 0.5 is 127.5 steps and rounds up to 0x80.
    floats.SetFloats(1, 0, {1.5f, -0.25f, 0.5f, 2.0f});
    BlitBitmap(back.bitmap, floats.bitmap, 0);
    EXPECT_EQ(back.Get(1, 0), 0xFF80'00FFu);
}

TEST(FloatBitmap, ConversionsThroughTheIntermediateImage)
{
    // RGB565 has no byte channels: it goes through a 32-bit image both ways.
    TestImage packed(2, 1, LayoutRGB565());
    // One pixel is full red and the other full blue. The layout has no alpha, so the float image
    // must read 1.0 there.
    packed.Set(0, 0, 0xF800);
    packed.Set(1, 0, 0x001F);
    TestImage floats(2, 1, LayoutRGBAFloat());
    BlitBitmap(floats.bitmap, packed.bitmap, 0);
    EXPECT_FLOAT_EQ(floats.GetFloat(0, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(floats.GetFloat(0, 0, 2), 0.0f);
    EXPECT_FLOAT_EQ(floats.GetFloat(0, 0, 3), 1.0f);
    EXPECT_FLOAT_EQ(floats.GetFloat(1, 0, 2), 1.0f);

    // A smaller float source leaves the rest of a packed destination as it was.
    TestImage destination(3, 2, LayoutRGB565(), 0, 0x11);
    BlitBitmap(destination.bitmap, floats.bitmap, 0);
    EXPECT_EQ(destination.Get(0, 0), 0xF800u);
    EXPECT_EQ(destination.Get(1, 0), 0x001Fu);
    EXPECT_EQ(destination.Get(2, 0), 0x1111u);
    EXPECT_EQ(destination.Get(0, 1), 0x1111u);
}

TEST(FloatBitmap, LuminanceAndMissingChannels)
{
    // Bytes to a luminance float layout with alpha.
    const PixelLayout lumAlphaFloat = MakeLayout(64, 0, 0, 1, 2, kPixelLayoutFloat | kPixelLayoutLuminance);
    TestImage bytes(1, 1, LayoutBGRA32());
    // White with alpha 128. The luminance weights add up to 1, so the first element is 1.0 and
    // alpha follows as the second element.
    bytes.Set(0, 0, 0x80FFFFFF);
    TestImage luma(1, 1, lumAlphaFloat);
    BlitBitmap(luma.bitmap, bytes.bitmap, 0);
    EXPECT_NEAR(luma.GetFloat(0, 0, 0), 1.0f, 1e-6);
    EXPECT_NEAR(luma.GetFloat(0, 0, 1), 128.0f / 255.0f, 1e-6);

    // An RHalf source gives 1.0 in the channels it lacks.
    TestImage red(1, 1, LayoutRHalf());
    // 0x3800 is 0.5 as a half and 0x3C00 is 1.0.
    red.Set(0, 0, 0x3800);
    TestImage rgba(1, 1, LayoutRGBAHalf());
    BlitBitmap(rgba.bitmap, red.bitmap, 0);
    EXPECT_EQ(rgba.GetHalf(0, 0, 0), 0x3800);
    EXPECT_EQ(rgba.GetHalf(0, 0, 1), 0x3C00);
    EXPECT_EQ(rgba.GetHalf(0, 0, 2), 0x3C00);
    EXPECT_EQ(rgba.GetHalf(0, 0, 3), 0x3C00);

    // Half to float and float to luminance float.
    TestImage widened(1, 1, LayoutRGBAFloat());
    BlitBitmap(widened.bitmap, rgba.bitmap, 0);
    EXPECT_EQ(widened.GetFloat(0, 0, 0), 0.5f);
    EXPECT_EQ(widened.GetFloat(0, 0, 3), 1.0f);
    TestImage gray(1, 1, lumAlphaFloat);
    BlitBitmap(gray.bitmap, widened.bitmap, 0);
    // Red is 0.5, while green and blue are the 1.0 filled in by the blit from the one-channel
    // source. The sum is 0.1495 + 0.701 = 0.8505.
    EXPECT_FLOAT_EQ(gray.GetFloat(0, 0, 0), 0.5f * 0.299f + (0.587f + 0.114f));
}

TEST(FloatBitmap, BilinearScalingOfFloatImages)
{
    TestImage source(2, 1, LayoutRGBAFloat());
    source.SetFloats(0, 0, {0.0f, 1.0f, 2.0f, 3.0f});
    source.SetFloats(1, 0, {3.0f, 1.0f, 0.0f, 3.0f});
    // Both scaling modes must give the same result for float images.
    for (int mode : {1, 2})
    {
        TestImage destination(4, 1, LayoutRGBAFloat());
        BlitBitmap(destination.bitmap, source.bitmap, mode);
        // Source positions in 16.16 fixed point: the step is 65535 / 3 = 21845. The last position
        // stops just short of 1, so red ends slightly below 3.0 and a comparison with exactly 3.0
        // would be wrong.
        const uint32_t positions[4] = {0, 21845, 43690, 65535};
        for (int x = 0; x < 4; ++x)
        {
            const float fx = float(positions[x]) / 65536.0f;
            EXPECT_FLOAT_EQ(destination.GetFloat(x, 0, 0), 3.0f * fx) << x;
            EXPECT_FLOAT_EQ(destination.GetFloat(x, 0, 2), 2.0f * (1.0f - fx)) << x;
            EXPECT_FLOAT_EQ(destination.GetFloat(x, 0, 3), 3.0f) << x;
        }
    }
    // Integer source scaled into a float destination.
    TestImage bytes(2, 2, LayoutRGBA32());
    // The other three pixels stay zero, so shrinking to one pixel averages one white with three
    // blacks and gives 0.25.
    bytes.Set(0, 0, 0xFFFFFFFF);
    TestImage scaled(1, 1, LayoutRGBAFloat());
    BlitBitmap(scaled.bitmap, bytes.bitmap, 2);
    EXPECT_FLOAT_EQ(scaled.GetFloat(0, 0, 0), 0.25f);
    // Float source scaled into bytes.
    TestImage shrunk(1, 1, LayoutRGBA32());
    BlitBitmap(shrunk.bitmap, source.bitmap, 2);
    EXPECT_EQ(shrunk.Get(0, 0) & 0xFF, 255u); // (0 + 3) / 2 clamps to 1
}

TEST(FloatBitmap, RefusedScalingsLeaveTheDestinationUnchanged)
{
    struct Case
    {
        PixelLayout destination, source;
        const char* message;
    };
    const char* const kOnly = "Bilinear floating-point blitter is only supported for RGBA float formats";
    const char* const kDifferent = "Bilinear floating-point blitter is not supported for different pixel formats";
    // The message depends on the pair of layouts. Two float or half layouts that differ give
    // kDifferent. The other pairs here, either equal layouts or one integer side, give kOnly.
    const Case cases[] = {
        {LayoutRGBAHalf(), LayoutRGBAHalf(), kOnly},   {LayoutRGBA32(), LayoutRGBAHalf(), kOnly},
        {LayoutRFloat(), LayoutRFloat(), kOnly},       {LayoutRGBAFloat(), LayoutRGBAHalf(), kDifferent},
        {LayoutRGBAHalf(), LayoutRGBA32(), kOnly},     {LayoutRGBAHalf(), LayoutRHalf(), kDifferent},
        {LayoutRGBA32(), LayoutRFloat(), kOnly},
    };
    for (const Case& c : cases)
    {
        for (int mode : {1, 2})
        {
            // Created anew in each pass, which empties the list, so the count below belongs to
            // this one blit.
            ImageReportedMessages messages;
            TestImage source(4, 4, c.source, 0, 0x3C);
            TestImage destination(2, 2, c.destination, 0, 0x5A);
            BlitBitmap(destination.bitmap, source.bitmap, mode);
            // Stops the test before the list is indexed if nothing was reported.
            ASSERT_EQ(messages.Get().size(), 1u);
            EXPECT_EQ(messages.Get()[0], c.message);
            for (uint8_t b : destination.bytes)
                ASSERT_EQ(b, 0x5A);
        }
    }
}
} // namespace
