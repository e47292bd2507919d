// The per-format pixel routines on raw image memory: packing and unpacking, coordinate fixing,
// rectangle checks, compressed blocks, bilinear taps and the half and byte conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The text expected when a write is refused, both from SetImagePixel and from SetImagePixels. The
// tests match it through LogCapture::Count, so rewording the message in the library means changing
// it here too.
const char* const kPixelsWriteMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
// The read counterpart, shared by ImageView::GetPixel and GetImagePixels32. Its list differs from
// the write list because the two directions accept different formats: BGRA32, for example, can be
// read but not written.
const char* const kPixelsReadMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported "
    "compressed formats.";

// Gives the floats' own bytes in host order, four per value. Copying with memcpy avoids writing
// floats through a misaligned or wrongly typed pointer into the byte vector.
std::vector<uint8_t> PixelsFloatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t i = 0;
    for (float v : values)
        std::memcpy(&bytes[4 * i++], &v, 4);
    return bytes;
}

// Compares within the few units in the last place that EXPECT_FLOAT_EQ allows. Infinities of the
// same sign count as equal, which the half-float case relies on, but a NaN would fail even against
// a NaN. The checks are non-fatal, so a mismatch in one channel still lets the rest be reported.
void PixelsExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected, const std::string& label)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(actual[c], expected[c]) << label << " channel " << c;
}

// Covers the formats SetImagePixel can pack, then three that it must refuse without changing the
// pixel.
TEST(ImagePixels, SinglePixelWritesPackEachFormat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        TextureFormat format;
        ColorRGBAf color;
        // Its length also serves as the pixel size: the loop derives the buffer size, the row
        // stride and the offset of pixel 1 from it, so an entry must hold exactly one pixel.
        std::vector<uint8_t> bytes;
    };
    // Normalized channels are scaled and rounded to nearest. For ARGB4444, a = 0.6 x 15 = 9, r =
    // 15, g = 3 and b = 0 form 0x9F30, stored low byte first as 0x30, 0x9F. For RGB565, r = 31, g
    // = 31.5 rounded up to 32 and b = 7.75 rounded to 8 form 0xFC08. The 9.0 values sit in
    // channels the format does not store, so they must leave no trace in the expected bytes.
    const Case cases[] = {
        {kTexFormatAlpha8, {0.2f, 0.4f, 0.6f, 0.5f}, {128}},
        // Little-endian words: a << 12 | r << 8 | g << 4 | b, and r << 12 | g << 8 | b << 4 | a.
        {kTexFormatARGB4444, {1.0f, 0.2f, 0.0f, 0.6f}, {0x30, 0x9F}},
        {kTexFormatRGBA4444, {0.2f, 1.0f, 0.0f, 0.6f}, {0x09, 0x3F}},
        {kTexFormatRGB24, {1.0f, 0.5f, 0.0f, 0.0f}, {255, 128, 0}},
        // Below 0, above 1 and NaN saturate.
        {kTexFormatRGBA32, {-0.5f, 1.5f, 0.25f, nan}, {0, 255, 64, 0}},
        {kTexFormatARGB32, {0.1f, 0.2f, 0.3f, 0.4f}, {102, 26, 51, 77}},
        {kTexFormatRGB565, {1.0f, 0.5f, 0.25f, 0.0f}, {0x08, 0xFC}},
        {kTexFormatRHalf, {1.0f, 9.0f, 9.0f, 9.0f}, {0x00, 0x3C}},
        {kTexFormatRGHalf, {-2.0f, 0.5f, 9.0f, 9.0f}, {0x00, 0xC0, 0x00, 0x38}},
        {kTexFormatRGBAHalf, {1.0f, 2.0f, 0.5f, 0.0f}, {0x00, 0x3C, 0x00, 0x40, 0x00, 0x38, 0x00, 0x00}},
        {kTexFormatRFloat, {0.3f, 9.0f, 9.0f, 9.0f}, PixelsFloatBytes({0.3f})},
        {kTexFormatRGFloat, {0.3f, -7.0f, 9.0f, 9.0f}, PixelsFloatBytes({0.3f, -7.0f})},
        {kTexFormatRGBAFloat, {0.3f, -7.0f, 2.5f, 1.0f}, PixelsFloatBytes({0.3f, -7.0f, 2.5f, 1.0f})},
    };
    for (const Case& c : cases)
    {
        // A 2 x 1 image written at x = 3: wrapped to x = 1, pixel 0 keeps its fill.
        std::vector<uint8_t> pixels(2 * c.bytes.size() + 8, 0xAB);
        // The stride is exactly two pixels, with no padding, so pixel 1 begins at c.bytes.size().
        const ImageView view(2, 1, int(2 * c.bytes.size()), c.format, pixels.data());
        LogCapture log;
        SetImagePixel(view, 3, 0, false, c.color);
        EXPECT_TRUE(log.messages.empty()) << c.format;
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + long(c.bytes.size()), pixels.begin() + long(2 * c.bytes.size())), c.bytes)
            << "format " << c.format;
        EXPECT_EQ(pixels[0], 0xAB) << c.format;
    }
    // BGR24 and BGRA32 are refused here although the read test below accepts them. White is
    // written over zeroed memory, so a write to the first byte would show.
    for (TextureFormat refused : {kTexFormatBGR24, kTexFormatBGRA32, kTexFormatARGBFloat})
    {
        uint8_t pixels[16] = {};
        LogCapture log;
        SetImagePixel(ImageView(1, 1, 16, refused, pixels), 0, 0, true, ColorRGBAf(1, 1, 1, 1));
        EXPECT_EQ(log.Count(kPixelsWriteMessage), 1u) << refused;
        EXPECT_EQ(pixels[0], 0) << refused;
    }
}

// Reading fills in what a format lacks: Alpha8 yields white with the stored alpha, and formats
// without alpha yield alpha 1.
TEST(ImagePixels, ViewsReadEachFormatAndRefuseTheRest)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
        ColorRGBAf expected;
    };
    // Four-bit channels widen by a factor of 17, so 3 becomes 51 and 9 becomes 153 out of 255. In
    // the RGBAHalf entry, 0x0001 is the smallest subnormal, 2^-24, and 0x7C00 is infinity; both
    // must survive the conversion to float.
    const Case cases[] = {
        {kTexFormatAlpha8, {51}, {1.0f, 1.0f, 1.0f, 0.2f}},
        {kTexFormatARGB4444, {0x30, 0x9F}, {1.0f, 51.0f / 255.0f, 0.0f, 153.0f / 255.0f}},
        {kTexFormatRGBA4444, {0x09, 0x3F}, {51.0f / 255.0f, 1.0f, 0.0f, 153.0f / 255.0f}},
        {kTexFormatRGB24, {10, 20, 30}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}},
        {kTexFormatBGR24, {10, 20, 30}, {30 / 255.0f, 20 / 255.0f, 10 / 255.0f, 1.0f}},
        {kTexFormatRGBA32, {10, 20, 30, 40}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {kTexFormatARGB32, {40, 10, 20, 30}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        {kTexFormatBGRA32, {30, 20, 10, 40}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}},
        // 5 and 6 bits widen by repeating their top bits: 31 -> 255, 32 -> 130, 8 -> 66.
        {kTexFormatRGB565, {0x08, 0xFC}, {1.0f, 130 / 255.0f, 66 / 255.0f, 1.0f}},
        {kTexFormatRGBAHalf, {0x00, 0x3C, 0x00, 0xC0, 0x01, 0x00, 0x00, 0x7C},
         {1.0f, -2.0f, std::ldexp(1.0f, -24), std::numeric_limits<float>::infinity()}},
        {kTexFormatRGBAFloat, PixelsFloatBytes({0.3f, -7.0f, 2.5f, 1.0f}), {0.3f, -7.0f, 2.5f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.bytes;
        LogCapture log;
        PixelsExpectColor(ImageView(1, 1, int(bytes.size()), c.format, bytes.data()).GetPixel(0, 0), c.expected,
                          "format " + std::to_string(c.format));
        EXPECT_TRUE(log.messages.empty());
    }
    // RHalf and RGFloat can be written but not read. A refused read returns opaque white and logs
    // once; since the memory is all zero, the white cannot have come from the pixel.
    for (TextureFormat refused : {kTexFormatRHalf, kTexFormatRGFloat, kTexFormatARGBFloat})
    {
        uint8_t bytes[16] = {};
        LogCapture log;
        PixelsExpectColor(ImageView(1, 1, 16, refused, bytes).GetPixel(0, 0), ColorRGBAf(1, 1, 1, 1), "refused");
        EXPECT_EQ(log.Count(kPixelsReadMessage), 1u) << refused;
    }
}

// Wrapping has to give a non-negative index even though the C++ remainder takes the sign of the
// dividend: -5 % 4 is -1, which must become 3, while -4 must give 0 and not 4. A size of 0 gives 0
// in both modes, so no division by zero may be reached.
TEST(ImagePixels, CoordinatesClampOrWrap)
{
    struct Case
    {
        int value, size;
        bool clamp;
        int expected;
    };
    const Case cases[] = {
        {-1, 4, true, 0}, {9, 4, true, 3}, {2, 4, true, 2}, {-1, 4, false, 3}, {-5, 4, false, 3},
        {9, 4, false, 1}, {-4, 4, false, 0}, {7, 0, false, 0}, {7, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixImageCoordinate(c.value, c.size, c.clamp), c.expected) << c.value << " in " << c.size << " clamp " << c.clamp;
}

// A write reports the first check that fails and stops: format, then positive size, then array
// size, then bounds.
TEST(ImagePixels, RectangleWritesCheckInOrderAndStartRowsAtX)
{
    struct Case
    {
        TextureFormat format;
        int x, y, w, h, count;
        const char* message;
    };
    // Some entries break two rules at once to pin that order. DXT1 with a 0 x 0 rectangle reports
    // the format, not the size. The 2 x 2 rectangle at (9, 9) with 3 colors is also outside the 4
    // x 2 image, but 3 < 4 is reported first.
    const Case cases[] = {
        {kTexFormatDXT1, 0, 0, 0, 0, 0, kPixelsWriteMessage}, // the format first
        {kTexFormatRGBA32, 0, 0, 0, 1, 0, "Width and height must be positive"},
        {kTexFormatRGBA32, 9, 9, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 3, 0, 2, 1, 2, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 0, -1, 1, 1, 1, "Texture rectangle is out of bounds"},
        {kTexFormatARGB4444, 0, 0, 1, 1, 1, kPixelsWriteMessage}, // single pixels only
        {kTexFormatBGRA32, 0, 0, 1, 1, 1, kPixelsWriteMessage},
    };
    const ColorRGBAf colors[4] = {};
    for (const Case& c : cases)
    {
        uint8_t pixels[64] = {};
        LogCapture log;
        EXPECT_FALSE(SetImagePixels(pixels, 4, 2, c.format, c.x, c.y, c.w, c.h, c.count, colors)) << c.message;
        EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        // Exactly one message in total proves that later checks stay silent after the first
        // failure.
        EXPECT_EQ(log.messages.size(), 1u);
    }

    // RGB565 rows of 4 texels: a 2 x 2 rectangle at x = 1 covers bytes 2 to 5 of each row.
    uint8_t pixels[16];
    // White packs to 0xFFFF in RGB565, so any byte still holding 0x11 was not written. The loop
    // below uses this to check both edges of the rectangle in both rows.
    std::memset(pixels, 0x11, sizeof(pixels));
    const ColorRGBAf white[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    EXPECT_TRUE(SetImagePixels(pixels, 4, 2, kTexFormatRGB565, 1, 0, 2, 2, 4, white));
    for (int row = 0; row < 2; ++row)
    {
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(pixels[row * 8 + b], b >= 2 && b < 6 ? 0xFF : 0x11) << "row " << row << " byte " << b;
    }
}

// Unlike writes, reads put the offending numbers in the message, and when several bounds fail, the
// last one tested wins.
TEST(ImagePixels, RectangleReadsReportTheLastFailingBound)
{
    struct Case
    {
        int x, y, w, h;
        const char* message;
    };
    // At (-2, -1) both coordinates are negative and the y message is the one kept. At (-1, 3) with
    // height 2, the y overflow, 3 + 2 > 4, replaces the negative x.
    const Case cases[] = {
        {-2, -1, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {-2, 0, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {3, 0, 2, 1, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {-1, 3, 1, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {0, 0, 0, 1, "Width and height must be positive"},
        {0, 0, 1, -1, "Width and height must be positive"},
    };
    uint8_t pixels[64] = {};
    for (const Case& c : cases)
    {
        ColorRGBAf floats[4];
        ColorRGBA32 bytes[4];
        LogCapture log;
        EXPECT_FALSE(GetImagePixels(pixels, 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, floats));
        EXPECT_FALSE(GetImagePixels32(pixels, 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, bytes));
        // Two matches, one from the float reader and one from the 32-bit reader: both must use the
        // same checks and wording.
        EXPECT_EQ(log.Count(c.message), 2u) << c.message;
        EXPECT_EQ(log.messages.size(), 2u) << c.message;
    }
}

// Checks that the byte and float readers agree on the same memory once the float result is packed
// back to bytes.
TEST(ImagePixels, RectangleReadsConvertEachReadableFormat)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
        ColorRGBA32 expected;
    };
    // In the RGBAHalf entry the halves are 0.5, 2, -1 and 1. 0.5 x 255 + 0.5 = 128, while 2 and -1
    // clamp to 255 and 0.
    const Case cases[] = {
        {kTexFormatAlpha8, {77}, {255, 255, 255, 77}},
        {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {kTexFormatRGB565, {0x08, 0xFC}, {255, 130, 66, 255}},
        // Halves and floats go through PackColorRGBA32: clamped, times 255, plus 0.5.
        {kTexFormatRGBAHalf, {0x00, 0x38, 0x00, 0x40, 0x00, 0xBC, 0x00, 0x3C}, {128, 255, 0, 255}},
        {kTexFormatRGBAFloat, PixelsFloatBytes({0.1f, 0.999f, -1.0f, 0.5f}), {26, 255, 0, 128}},
    };
    for (const Case& c : cases)
    {
        // Two pixels: the rectangle reads the second.
        std::vector<uint8_t> bytes(c.bytes.size(), 0);
        // The leading pixel stays zero, so reading it by mistake would not match the expected
        // color.
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        ColorRGBA32 color;
        ColorRGBAf floatColor;
        // A fatal assertion, because a failed read would leave color without a result to compare.
        // It ends the whole test, so the formats after it are not tried.
        ASSERT_TRUE(GetImagePixels32(bytes.data(), 2, 1, c.format, 1, 0, 1, 1, &color)) << c.format;
        EXPECT_EQ(color, c.expected) << "format " << c.format;
        ASSERT_TRUE(GetImagePixels(bytes.data(), 2, 1, c.format, 1, 0, 1, 1, &floatColor)) << c.format;
        EXPECT_EQ(PackColorRGBA32(floatColor), c.expected) << "format " << c.format;
    }
    // ARGB4444, RGBA4444 and BGR24 are refused by the rectangle reader although
    // ImageView::GetPixel reads them.
    for (TextureFormat refused : {kTexFormatARGB4444, kTexFormatBGR24, kTexFormatRGBA4444, kTexFormatRHalf})
    {
        uint8_t bytes[16] = {};
        ColorRGBA32 color;
        LogCapture log;
        EXPECT_FALSE(GetImagePixels32(bytes, 1, 1, refused, 0, 0, 1, 1, &color));
        EXPECT_EQ(log.Count(kPixelsReadMessage), 1u) << refused;
    }
}

// Compares partial reads of a compressed image with a decode of the whole image by
// DecodeETC2RGBA8Image.
TEST(ImagePixels, CompressedReadsDecodeTheBlocksAroundTheRectangle)
{
    // A 12 x 8 ETC2 RGBA8 image (3 x 2 blocks of 16 bytes): every bit pattern is a valid block.
    const int width = 12, height = 8;
    std::vector<uint8_t> blocks(ComputeImageByteSize(width, height, kTexFormatETC2_RGBA8));
    // 37 is odd, so the 96 bytes are all different modulo 256 and no two blocks hold the same
    // data. Decoding the wrong block therefore starts from different input.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> whole(size_t(width) * height * 4);
    DecodeETC2RGBA8Image(whole.data(), blocks.data(), width, height, width, height);
    // Looks up a texel in the full decode, which is stored as tightly packed RGBA rows of 12
    // texels.
    auto expected = [&](int x, int y) {
        const uint8_t* p = &whole[(size_t(y) * width + size_t(x)) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    };

    // A rectangle across four blocks, and single pixels in the last block of each block row.
    std::vector<ColorRGBA32> rect(6 * 4);
    // The rectangle spans x 3 to 8 and y 2 to 5, so it starts and ends inside blocks and touches
    // all three block columns and both block rows. The output is packed at 6 colors per row, not
    // at the image width.
    ASSERT_TRUE(GetImagePixels32(blocks.data(), width, height, kTexFormatETC2_RGBA8, 3, 2, 6, 4, rect.data()));
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(rect[size_t(y) * 6 + size_t(x)], expected(3 + x, 2 + y)) << x << "," << y;
    }
    for (int y : {1, 6})
        EXPECT_EQ(PackColorRGBA32(GetImagePixel(blocks.data(), width, height, kTexFormatETC2_RGBA8, true, 10, y)), expected(10, y));
    // Wrapped from x = -2 to x = 10.
    EXPECT_EQ(PackColorRGBA32(GetImagePixel(blocks.data(), width, height, kTexFormatETC2_RGBA8, false, -2, 5)), expected(10, 5));

    // DXT has no decoder here: reads fail without touching the output.
    std::vector<uint8_t> dxt(ComputeImageByteSize(8, 8, kTexFormatDXT1), 0x55);
    PixelsExpectColor(GetImagePixel(dxt.data(), 8, 8, kTexFormatDXT1, true, 1, 1), ColorRGBAf(1, 1, 1, 1), "dxt");
    // An arbitrary non-white color: it would reveal both a decoded texel and the white fallback
    // that the single-pixel read returns.
    ColorRGBA32 untouched(9, 9, 9, 9);
    EXPECT_FALSE(GetImagePixels32(dxt.data(), 8, 8, kTexFormatDXT1, 0, 0, 1, 1, &untouched));
    EXPECT_EQ(untouched, ColorRGBA32(9, 9, 9, 9));
}

// The sample position is u x width and v x height, with no half texel subtracted, so whole numbers
// land exactly on texels.
TEST(ImagePixels, BilinearSamplesWithoutHalfTexelOffset)
{
    // 2 x 2 RGBA32, red = 10 x (x + 1) + 100 x y.
    uint8_t pixels[16] = {10, 0, 0, 255, 20, 0, 0, 255, 110, 0, 0, 255, 120, 0, 0, 255};
    struct Case
    {
        float u, v;
        bool clamp;
        float red;
    };
    // For u = 0.75 the position is 1.5: the left tap is x = 1 and the right tap is x = 2, outside
    // the image. With v = 0.25 both rows weigh the same, so clamping gives (20 + 120) / 2 = 70 and
    // wrapping gives 65. A NaN coordinate acts as 0 and reads texel (0, 0).
    const Case cases[] = {
        {0.5f, 0.5f, true, 120.0f},                          // exactly texel (1, 1)
        {0.25f, 0.25f, true, (10 + 20 + 110 + 120) / 4.0f}, // halfway between all four
        {0.75f, 0.25f, true, (20 + 120) / 2.0f},            // right taps clamped onto x = 1
        {0.75f, 0.25f, false, (20 + 10 + 120 + 110) / 4.0f}, // right taps wrapped onto x = 0
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true, 10.0f},
    };
    // Red comes back as a fraction of 1, so it is scaled by 255 to match the table; the tolerance
    // absorbs float rounding. The huge coordinates after the loop must be bounded before any
    // conversion to int, which is undefined for values out of range. They clamp to texel (1, 0),
    // whose red is 20.
    for (const Case& c : cases)
        EXPECT_NEAR(SampleImageBilinear(pixels, 2, 2, kTexFormatRGBA32, c.clamp, c.u, c.v).r * 255.0f, c.red, 1e-3f)
            << c.u << "," << c.v << " clamp " << c.clamp;
    // Far outside, the taps still land on the image.
    EXPECT_NEAR(SampleImageBilinear(pixels, 2, 2, kTexFormatRGBA32, true, 1e30f, -1e30f).r * 255.0f, 20.0f, 1e-3f);
}

// The two conversions treat excess precision differently: halves drop the extra bits, bytes round
// to nearest.
TEST(ImagePixels, HalvesTruncateAndBytesRound)
{
    struct HalfCase
    {
        float value;
        uint16_t half;
    };
    // The lowest mantissa bit of a half at 1.0 is worth 2^-10, so adding 2^-11 is lost. 65535 lies
    // above the largest finite half, 65504, yet truncates to it, while 1.0e6 is beyond the
    // exponent range and becomes infinity. Subnormals count in steps of 2^-24: 2^-20 is 16 steps,
    // or 0x0010, and 1.0e-8 is less than one step.
    const HalfCase halves[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {1.0f + std::ldexp(1.0f, -10), 0x3C01},
        {1.0f + std::ldexp(1.0f, -11), 0x3C00}, // truncated, not rounded
        {65535.0f, 0x7BFF},                      // rounding would give infinity
        {1.0e6f, 0x7C00},
        {std::ldexp(1.0f, -20), 0x0010}, // subnormal
        {1.0e-8f, 0x0000},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
    };
    for (const HalfCase& c : halves)
    {
        // Prefilled with 1 so that a write beyond the single requested channel would be noticed.
        uint16_t out[4] = {1, 1, 1, 1};
        FloatToHalfChannels(1, ColorRGBAf(c.value, 0, 0, 0), out);
        EXPECT_EQ(out[0], c.half) << c.value;
        EXPECT_EQ(out[1], 1) << "only the asked channels";
    }

    struct ByteCase
    {
        float value;
        uint8_t byte;
    };
    // 0.998 and 0.999 straddle a rounding boundary: 254.49 + 0.5 truncates to 254, and 254.745 +
    // 0.5 truncates to 255. NaN must come out as 0, so the clamp has to catch it before the
    // conversion to an integer.
    const ByteCase bytes[] = {{0.5f, 128}, {-1.0f, 0}, {2.0f, 255}, {0.998f, 254}, {0.999f, 255}, {0.1f, 26}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const ByteCase& c : bytes)
        EXPECT_EQ(PackColorRGBA32(ColorRGBAf(c.value, c.value, c.value, c.value)), ColorRGBA32(c.byte, c.byte, c.byte, c.byte)) << c.value;
}
} // namespace
