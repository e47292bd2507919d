/*
 * Builds compressed texture bytes by hand, or from a seeded number sequence, and passes them to
 * DecompressTextureData to check the RGBA pixels that come back. The PVRTC tests describe a block
 * as a PvrtcTestBlock, turn it into eight bytes with AppendPvrtcBlock and mostly decode through
 * DecodePvrtc, which returns a DecodedImage. That image starts out filled with a marker byte and
 * carries extra bytes past its end, so a test can tell written pixels from untouched ones and
 * notice an overrun. The last tests cover odd sizes, refused input and the formats that are passed
 * over or handed to the ETC2 decoders.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ImageTestSupport.h"
#include "Runtime/Image/TextureDecompression.h"

namespace
{
// Colour halves of a PVRTC colour word. Colour B is the high half; colour A the low half, whose
// bit 0 belongs to the block's mode bit.
uint32_t PvrtcOpaqueB(uint32_t r5, uint32_t g5, uint32_t b5) { return 0x8000 | r5 << 10 | g5 << 5 | b5; }
// The clear top bit is what marks a half as translucent, so a3 must stay below 8. For example (4,
// 0, 8, 15) packs to 0x408F.
uint32_t PvrtcTranslucentB(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b4) { return a3 << 12 | r4 << 8 | g4 << 4 | b4; }
// Blue has one bit less than in colour B and is shifted up by one, which keeps bit 0 free for the
// mode bit: (31, 0, 8) packs to 0xFC10.
uint32_t PvrtcOpaqueA(uint32_t r5, uint32_t g5, uint32_t b4) { return 0x8000 | r5 << 10 | g5 << 5 | b4 << 1; }
// Same free bit 0 as the opaque form, so blue is down to three bits: (7, 15, 0, 7) packs to
// 0x7F0E.
uint32_t PvrtcTranslucentA(uint32_t a3, uint32_t r4, uint32_t g4, uint32_t b3) { return a3 << 12 | r4 << 8 | g4 << 4 | b3 << 1; }

// The defaults matter: with modulation 0 in a 4-bit block each pixel takes colour A alone, so a
// test may leave colour B at zero and still know the result.
struct PvrtcTestBlock
{
    uint32_t modulation = 0;
    uint32_t colorA = 0;
    uint32_t colorB = 0;
    // Kept apart from colorA so that the same colour helpers serve both modes; AppendPvrtcBlock
    // merges it in.
    bool modeBit = false;
};

// 4 bits per pixel: the 2-bit value of pixel (x, y) sits at bit 2 x (y x 4 + x).
uint32_t PvrtcModulation4(const std::array<std::array<uint32_t, 4>, 4>& rows)
{
    // Values must be below 4, or they spill into the next pixel. Four rows of {0, 1, 2, 3} each
    // give the byte 0xE4 (0 + 4 + 32 + 192), so the word is 0xE4E4E4E4.
    uint32_t bits = 0;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            bits |= rows[y][x] << (2 * (y * 4 + x));
    return bits;
}

void AppendPvrtcBlock(std::vector<uint8_t>& data, const PvrtcTestBlock& block)
{
    // The shift binds tighter than the ORs. colorA must arrive with bit 0 clear, because a set bit
    // there would switch the mode whatever modeBit says.
    const uint32_t color = block.colorB << 16 | block.colorA | (block.modeBit ? 1u : 0u);
    // The modulation word comes first, then the colour word, each with its low byte first.
    // Shifting the bytes out keeps the layout the same on a host of either byte order.
    for (uint32_t word : {block.modulation, color})
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(word >> (8 * i)));
}

// With identical blocks the upscaled colours are the same at each pixel, so a test sees the effect
// of modulation alone. Four blocks fill a 2 x 2 grid: 8x8 pixels at 4 bits, 16x8 at 2 bits.
std::vector<uint8_t> PvrtcUniform(const PvrtcTestBlock& block, int count)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i)
        AppendPvrtcBlock(data, block);
    return data;
}

// A linear congruential step on unsigned arithmetic, where wrapping is well defined. The caller
// owns the state, so the same seed repeats the same bytes on each run. The top byte is returned
// because the low bits of such a sequence repeat after short periods.
uint32_t NextDecompressionTestByte(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// A destination of destWidth x destHeight RGBA pixels with guard bytes after it; unwritten bytes hold 0xCD.
struct DecodedImage
{
    // Room for an overrun of up to 16 RGBA pixels to land inside the vector, where GuardUntouched
    // can find it.
    static constexpr size_t kGuard = 64;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;

    // The factors are widened to size_t before they are multiplied, so the product is not computed
    // in 32 bits. The guard is added after the factor 4 because it is counted in bytes, not
    // pixels.
    DecodedImage(int32_t destWidth, int32_t destHeight)
        : width(destWidth), height(destHeight), bytes(size_t(destWidth) * size_t(destHeight) * 4 + kGuard, 0xCD)
    {
    }
    // Rows are as wide as the destination, not as the image that was asked for: with 5x3 decoded
    // into 8x4, pixel (0, 1) starts at byte 32. There is no bounds check, so callers must stay
    // inside width and height.
    std::array<int, 4> At(int32_t x, int32_t y) const
    {
        const uint8_t* p = bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Judges by value, since writes are not recorded. An opaque pixel has alpha 255 and so can't
    // be mistaken for an untouched one.
    bool PixelUntouched(int32_t x, int32_t y) const { return At(x, y) == std::array<int, 4>{0xCD, 0xCD, 0xCD, 0xCD}; }
    // Walks the whole vector, so it covers the guard bytes as well as the pixels.
    bool AllUntouched() const
    {
        for (uint8_t b : bytes)
            if (b != 0xCD)
                return false;
        return true;
    }
    bool GuardUntouched() const
    {
        for (size_t i = bytes.size() - kGuard; i < bytes.size(); ++i)
            if (bytes[i] != 0xCD)
                return false;
        return true;
    }
};

// Decodes into a destination rounded up to whole multiples of 4, so 5 becomes 8 while 8 stays 8.
// The caller must keep its coordinates within the rounded size.
DecodedImage DecodePvrtc(TextureFormat format, int32_t width, int32_t height, const std::vector<uint8_t>& data)
{
    // Callers hand over destinations padded to multiples of 4.
    DecodedImage image((width + 3) & ~3, (height + 3) & ~3);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
    // used in a function that returns an image. After a failed decode the caller still gets an
    // image, filled with 0xCD.
    EXPECT_TRUE(DecompressTextureData(format, width, height, 0, data.data(), data.size(), image.width, image.height,
                                      image.bytes.data()));
    return image;
}

TEST(TextureDecompression, PvrtcModulationWeighsTheTwoColours)
{
    // A: opaque (31, 0, 8 of 4 bits) = (255, 0, 140); B: opaque (0, 31, 31) = (0, 255, 255).
    // Column x carries modulation value x, weighting B by 0, 3, 5 and 8 eighths.
    PvrtcTestBlock block;
    // Blue 8 of 4 bits grows by repeating its top bits: 8 becomes 17 of 5 bits (16 | 1), and 17
    // becomes 140 of 8 bits (136 | 4).
    block.colorA = PvrtcOpaqueA(31, 0, 8);
    block.colorB = PvrtcOpaqueB(0, 31, 31);
    block.modulation = PvrtcModulation4({{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}});
    // The mix is in eighths and rounds down. For value 1, red is 255 x 5 / 8 = 159, green is 255 x
    // 3 / 8 = 95 and blue is (140 x 5 + 255 x 3) / 8 = 183.
    const std::array<int, 4> expected[4] = {{255, 0, 140, 255}, {159, 95, 183, 255}, {95, 159, 211, 255}, {0, 255, 255, 255}};
    // The 4x4 image is also given four blocks, because PVRTC stores at least a 2 x 2 grid; a 4x4
    // image shows just the first block's pixels.
    for (int32_t size : {8, 4})
    {
        SCOPED_TRACE(testing::Message() << size << "x" << size);
        for (TextureFormat format : {kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4})
        {
            const DecodedImage image = DecodePvrtc(format, size, size, PvrtcUniform(block, 4));
            for (int32_t y = 0; y < size; ++y)
                for (int32_t x = 0; x < size; ++x)
                    EXPECT_EQ(image.At(x, y), expected[x % 4]) << "pixel " << x << "," << y;
            EXPECT_TRUE(image.GuardUntouched());
        }
    }
}

TEST(TextureDecompression, PvrtcColoursUpscaleBilinearlyAndWrapAround)
{
    // Four blocks of red 0, 16, 8 and 24 (of 31) at grid (0,0), (1,0), (0,1), (1,1), stored in the
    // order (0,0), (0,1), (1,0), (1,1). A block's colour sits at its centre pixel (2, 2).
    const uint32_t reds[4] = {0, 8, 16, 24};
    std::vector<uint8_t> data;
    for (uint32_t red : reds)
    {
        PvrtcTestBlock block;
        // Both colours are the same red, so modulation can't change the result and just the
        // upscaling is tested.
        block.colorA = PvrtcOpaqueA(red, 0, 0);
        block.colorB = PvrtcOpaqueB(red, 0, 0);
        AppendPvrtcBlock(data, block);
    }
    struct Case
    {
        int32_t x, y, red;
    };
    // 33: a quarter of red 16 (or of 8 across the wrap); 99: all four blocks alike; (7, 7) leans on
    // block (1,1) and wraps onto the other three.
    const Case small[] = {{2, 2, 0}, {3, 2, 33}, {0, 0, 99}, {2, 0, 33}, {3, 3, 49}};
    // Reds 8, 16 and 24 widen to 66, 132 and 198. Pixel (4, 4) is midway between the four centres:
    // (0 + 132 + 66 + 198) / 4 = 99. Pixel (7, 7) is a quarter step past centre (6, 6) both ways,
    // so the weights are 9, 3, 3 and 1 sixteenths: (9 x 198 + 3 x 66 + 3 x 132 + 0) / 16 = 148,
    // rounded down.
    const Case large[] = {{6, 2, 132}, {2, 6, 66}, {6, 6, 198}, {4, 4, 99}, {0, 2, 66}, {7, 7, 148}};
    for (int32_t size : {4, 8})
    {
        SCOPED_TRACE(testing::Message() << size << "x" << size);
        const DecodedImage image = DecodePvrtc(kTexFormatPVRTC_RGB4, size, size, data);
        for (const Case& c : small)
            EXPECT_EQ(image.At(c.x, c.y), (std::array<int, 4>{c.red, 0, 0, 255})) << "pixel " << c.x << "," << c.y;
        // These coordinates go up to 7 and would index outside the 4x4 image.
        if (size == 8)
        {
            for (const Case& c : large)
                EXPECT_EQ(image.At(c.x, c.y), (std::array<int, 4>{c.red, 0, 0, 255})) << "pixel " << c.x << "," << c.y;
        }
    }
}

TEST(TextureDecompression, PvrtcBlocksAreStoredInMortonOrder)
{
    struct Case
    {
        int32_t width, height;
        std::vector<std::pair<int, int>> storedGridPositions; // grid (x, y) of each stored block
    };
    // The position interleaves the grid bits with y lowest: block (2, 1) of the 4 x 4 grid has y =
    // 01 and x = 10, which gives binary 1001, position 9. When one side is longer, its spare high
    // bits go on top: in the 4 x 2 grid (3, 0) is at position 6.
    const Case cases[] = {
        {16, 8, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {8, 16, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}},
        {16, 16, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3},
                  {2, 0}, {2, 1}, {3, 0}, {3, 1}, {2, 2}, {2, 3}, {3, 2}, {3, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint8_t> data;
        for (const auto& [x, y] : c.storedGridPositions)
        {
            PvrtcTestBlock block;
            // Red runs from 1 to at most 16, which fits 5 bits and is different for each block of
            // a grid, so a misplaced block shows up as a wrong colour.
            block.colorA = PvrtcOpaqueA(uint32_t(1 + x + 4 * y), uint32_t(2 * y), 0);
            AppendPvrtcBlock(data, block);
        }
        const DecodedImage image = DecodePvrtc(kTexFormatPVRTC_RGBA4, c.width, c.height, data);
        for (const auto& [x, y] : c.storedGridPositions)
        {
            // The sample is taken at the block's centre pixel, where no neighbour's colour is
            // mixed in. Block (3, 3) has red 16 and green 6, which widen to 132 and 49.
            const int red5 = 1 + x + 4 * y, green5 = 2 * y;
            const std::array<int, 4> expected = {red5 << 3 | red5 >> 2, green5 << 3 | green5 >> 2, 0, 255};
            EXPECT_EQ(image.At(4 * x + 2, 4 * y + 2), expected) << "block " << x << "," << y;
        }
    }
}

TEST(TextureDecompression, PvrtcPunchThroughAndTranslucentColours)
{
    // Punch-through: weights 0, 4, 4, 8 and value 2 clears alpha.
    PvrtcTestBlock punch;
    punch.modeBit = true;
    punch.colorA = PvrtcOpaqueA(31, 0, 0);
    punch.colorB = PvrtcOpaqueB(0, 31, 31);
    punch.modulation = PvrtcModulation4({{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}});
    const DecodedImage punched = DecodePvrtc(kTexFormatPVRTC_RGBA4, 8, 8, PvrtcUniform(punch, 4));
    // Values 1 and 2 give the same half-and-half colour, 255 / 2 = 127, and differ just in alpha.
    const std::array<int, 4> punchExpected[4] = {{255, 0, 0, 255}, {127, 127, 127, 255}, {127, 127, 127, 0}, {0, 255, 255, 255}};
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(punched.At(x, 5), punchExpected[x % 4]) << "column " << x;

    // Translucent A (alpha 7 of 3 bits, red 15, green 0, blue 7 of 3 bits) and B (alpha 4, red 0,
    // green 8, blue 15). Three alpha bits gain a zero bit: 7 -> 14 -> 238, 4 -> 8 -> 136.
    PvrtcTestBlock translucent;
    translucent.colorA = PvrtcTranslucentA(7, 15, 0, 7);
    translucent.colorB = PvrtcTranslucentB(4, 0, 8, 15);
    // Values 0 and 3 select pure A and pure B, so the widened colours can be read without any
    // mixing.
    translucent.modulation = PvrtcModulation4({{{0, 3, 0, 3}, {0, 3, 0, 3}, {0, 3, 0, 3}, {0, 3, 0, 3}}});
    // The RGB format is expected to return the translucent alpha too, not 255.
    for (TextureFormat format : {kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4})
    {
        const DecodedImage image = DecodePvrtc(format, 8, 8, PvrtcUniform(translucent, 4));
        EXPECT_EQ(image.At(2, 1), (std::array<int, 4>{255, 0, 255, 238}));
        EXPECT_EQ(image.At(3, 1), (std::array<int, 4>{0, 140, 255, 136}));
    }
}

TEST(TextureDecompression, PvrtcTwoBitDirectModeOneBitPerPixel)
{
    // Without the mode bit, each of the 8x4 pixels has one bit that picks colour A or colour B
    // outright.
    PvrtcTestBlock block;
    block.colorA = PvrtcOpaqueA(0, 0, 0);
    block.colorB = PvrtcOpaqueB(31, 31, 31);
    // A diagonal plus the last column has no symmetry, so swapped axes or reversed bits would
    // fail. Row 0 sets bits 0 and 7, and pixel (2, 2) sets bit 18.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            if (x == y || x == 7)
                block.modulation |= 1u << (y * 8 + x);
    for (TextureFormat format : {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2})
    {
        const DecodedImage image = DecodePvrtc(format, 16, 8, PvrtcUniform(block, 4));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x)
            {
                const int value = (x % 8 == y % 4 || x % 8 == 7) ? 255 : 0;
                EXPECT_EQ(image.At(x, y), (std::array<int, 4>{value, value, value, 255})) << "pixel " << x << "," << y;
            }
    }
}

TEST(TextureDecompression, PvrtcTwoBitInterpolatedModeRebuildsPixelsFromNeighbours)
{
    // Stored values sit on the pixels with x + y even, two bits each in row order. Around pixel
    // (1, 0): left (0, 0), right (2, 0) = 1, below (1, 1) = 2, above (1, 3) of the block above = 1.
    // Bit 0 flags a one-direction block, bit 20 (stored pixel (4, 2)) chooses vertical; each flag
    // bit then copies the bit above it.
    struct Case
    {
        const char* name;
        // These are the stored value of pixel (0, 0) as well as the flag. With 0b10 the flag is
        // clear and the copied bit makes the value 3, white; with 0b01 the flag is set and the
        // value becomes 0, black.
        uint32_t lowBits;  // bits 0-1
        uint32_t flagBits; // bits 20-21
        int pixel10, pixel00;
    };
    const Case cases[] = {
        {"all four", 0b10, 0b00, 159, 255}, // (8 + 3 + 3 + 5 + 2) / 4 = 5 eighths
        {"left and right", 0b01, 0b00, 63, 0}, // (0 + 3 + 1) / 2 = 2
        {"above and below", 0b01, 0b01, 127, 0}, // (3 + 5 + 1) / 2 = 4
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PvrtcTestBlock block;
        block.modeBit = true;
        block.colorA = PvrtcOpaqueA(0, 0, 0);
        block.colorB = PvrtcOpaqueB(31, 31, 31);
        // After the low bits come pixel (2, 0) = 1 at bit 2, (1, 1) = 2 at bit 8 and (1, 3) = 1 at
        // bit 24. Their weights 3, 5 and 3 are the terms of the sums above.
        block.modulation = c.lowBits | 1u << 2 | 2u << 8 | 1u << 24 | c.flagBits << 20;
        const DecodedImage image = DecodePvrtc(kTexFormatPVRTC_RGBA2, 16, 8, PvrtcUniform(block, 4));
        EXPECT_EQ(image.At(1, 0)[0], c.pixel10);
        EXPECT_EQ(image.At(9, 4)[0], c.pixel10); // the same spot of another block
        EXPECT_EQ(image.At(0, 0)[0], c.pixel00);
        // Stored value 1 is weight 3, so 255 x 3 / 8 = 95, the same in each case because no flag
        // sits on this pixel.
        EXPECT_EQ(image.At(2, 0)[0], 95);
        EXPECT_EQ(image.At(4, 2)[0], 0);
    }
}

TEST(TextureDecompression, PvrtcTwoBitNeighboursComeFromAdjacentBlocksAcrossTheWrap)
{
    // Grid blocks (0,0) and (1,1) are direct with every bit set (weight 8); (1,0) and (0,1) are
    // interpolated from all four neighbours with every stored value 0. A rebuilt pixel next to a
    // direct block gets (8 + 0 + 0 + 0 + 2) / 4 = 2 eighths of white.
    PvrtcTestBlock direct;
    direct.colorA = PvrtcOpaqueA(0, 0, 0);
    direct.colorB = PvrtcOpaqueB(31, 31, 31);
    direct.modulation = 0xFFFFFFFFu;
    // Copies the colours so that the two kinds of block differ in mode and modulation alone.
    // Modulation 0 also leaves the direction flag clear, which selects the four-neighbour average.
    PvrtcTestBlock interpolated = direct;
    interpolated.modeBit = true;
    interpolated.modulation = 0;
    std::vector<uint8_t> data;
    for (const PvrtcTestBlock* block : {&direct, &interpolated, &interpolated, &direct}) // stored (0,0) (0,1) (1,0) (1,1)
        AppendPvrtcBlock(data, *block);
    const DecodedImage image = DecodePvrtc(kTexFormatPVRTC_RGB2, 16, 8, data);
    struct Case
    {
        int32_t x, y, value;
    };
    // Pixel (8, 1) is (0, 1) inside block (1, 0); its left neighbour (7, 1) is in the direct
    // block. Pixel (10, 1) has four stored zeros around it, so (0 + 2) / 4 rounds down to 0.
    const Case cases[] = {
        {8, 1, 63},  // left neighbour in the block to the left
        {1, 4, 63},  // upper neighbour in the block above
        {9, 0, 63},  // upper neighbour wraps to the bottom row
        {0, 5, 63},  // left neighbour wraps to the right edge
        {15, 1, 0},  // a stored pixel
        {10, 1, 0},  // all four neighbours stored in its own block
        {3, 2, 255}, // direct
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.At(c.x, c.y)[0], c.value) << "pixel " << c.x << "," << c.y;
}

TEST(TextureDecompression, OddSizesWriteOnlyTheAskedPixels)
{
    struct Case
    {
        TextureFormat format;
        int32_t width, height, destWidth, destHeight;
    };
    // The mix includes images smaller than a block, grids of 3 x 3 blocks (12x12 at 4 bits, 20x12
    // at 2 bits), and 8x8 images decoded into a 4x4 destination, which must be cropped.
    const Case cases[] = {
        {kTexFormatPVRTC_RGB4, 1, 1, 4, 4},    {kTexFormatPVRTC_RGBA4, 5, 3, 8, 4},  {kTexFormatPVRTC_RGB4, 12, 12, 12, 12},
        {kTexFormatPVRTC_RGBA4, 8, 8, 4, 4},   {kTexFormatPVRTC_RGB2, 1, 1, 4, 4},   {kTexFormatPVRTC_RGBA2, 8, 4, 8, 4},
        {kTexFormatPVRTC_RGB2, 20, 12, 20, 12}, {kTexFormatPVRTC_RGBA2, 6, 2, 8, 4}, {kTexFormatETC2_RGB8, 1, 1, 4, 4},
        {kTexFormatETC2_RGB8A1, 5, 5, 8, 8},   {kTexFormatETC2_RGBA8, 6, 2, 8, 4},   {kTexFormatETC2_RGBA8, 8, 8, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.width << "x" << c.height << " into "
                                        << c.destWidth << "x" << c.destHeight);
        // Exactly the bytes the image needs, so the sanitizer sees any read past them.
        std::vector<uint8_t> source(ComputeImageByteSize(c.width, c.height, c.format));
        // Seeding from the format and width varies the data between cases and still lets a failure
        // be repeated.
        uint32_t state = uint32_t(c.format * 977 + c.width);
        for (uint8_t& b : source)
            b = uint8_t(NextDecompressionTestByte(state));
        DecodedImage image(c.destWidth, c.destHeight);
        ASSERT_TRUE(DecompressTextureData(c.format, c.width, c.height, 0, source.data(), c.destWidth, c.destHeight,
                                          image.bytes.data()));
        EXPECT_TRUE(image.GuardUntouched());
        // Catches a decoder that reports success without writing anything.
        EXPECT_FALSE(image.PixelUntouched(0, 0));
        if (c.format <= kTexFormatPVRTC_RGBA4)
            for (int32_t y = 0; y < c.destHeight; ++y)
                for (int32_t x = 0; x < c.destWidth; ++x)
                {
                    // With an 8x8 image in a 4x4 destination each destination pixel is asked for;
                    // with 5x3 in 8x4, columns 5 to 7 and row 3 must keep the marker. The ETC2
                    // cases don't get this check.
                    const bool asked = x < c.width && y < c.height;
                    EXPECT_EQ(image.PixelUntouched(x, y), !asked) << "pixel " << x << "," << y;
                }
    }
}

TEST(TextureDecompression, TruncatedOrMissingInputIsReportedAndWritesNothing)
{
    ImageReportedMessages messages;
    struct Case
    {
        const char* name;
        TextureFormat format;
        int32_t width, height, destWidth, destHeight;
        int sourceShortBy;
        bool nullSource;
    };
    const Case cases[] = {
        {"short PVRTC 4", kTexFormatPVRTC_RGB4, 8, 8, 8, 8, 1, false},
        {"short PVRTC 2", kTexFormatPVRTC_RGBA2, 16, 8, 16, 8, 8, false},
        {"short ETC2", kTexFormatETC2_RGBA8, 8, 8, 8, 8, 16, false},
        {"no source", kTexFormatPVRTC_RGB4, 8, 8, 8, 8, 0, true},
        {"zero width", kTexFormatPVRTC_RGB4, 0, 8, 8, 8, 0, false},
        {"negative height", kTexFormatETC2_RGB8, 4, -4, 4, 4, 0, false},
        {"zero destination", kTexFormatPVRTC_RGB2, 16, 8, 0, 8, 0, false},
        {"too large", kTexFormatPVRTC_RGB4, INT32_MAX, INT32_MAX, 4, 4, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t needed = c.width > 0 && c.height > 0 ? ComputeImageByteSize(c.width, c.height, c.format) : 0;
        // The buffer really holds the full size and just the count passed along is short, so the
        // refusal has to come from that count.
        std::vector<uint8_t> source(std::max<size_t>(needed, 64), 0x77);
        // The comparison stops the unsigned subtraction from wrapping below zero. An 8x8 PVRTC
        // image at 4 bits needs 32 bytes, so the first case offers 31.
        const size_t given = needed > size_t(c.sourceShortBy) ? needed - size_t(c.sourceShortBy) : 0;
        // May be smaller than the destination size named in the call, since a refused call must
        // not write at all.
        DecodedImage image(4, 4);
        const size_t before = messages.Get().size();
        EXPECT_FALSE(DecompressTextureData(c.format, c.width, c.height, 0, c.nullSource ? nullptr : source.data(), given,
                                           c.destWidth, c.destHeight, image.bytes.data()));
        EXPECT_TRUE(image.AllUntouched());
        // Exactly one message for each refused call, neither silence nor a second report further
        // down.
        EXPECT_EQ(messages.Get().size(), before + 1);
    }
    // Index 0 belongs to the first case, so a short source has to stay at the head of the table.
    EXPECT_NE(messages.Get()[0].find("truncated"), std::string::npos) << messages.Get()[0];
}

TEST(TextureDecompression, OtherFormatsAreNotDecoded)
{
    ImageReportedMessages messages;
    // Large enough for an 8x8 image in the listed formats, so the refusal is about the format and
    // not about missing data.
    std::vector<uint8_t> source(1024, 0x5A);
    for (TextureFormat format : {kTexFormatETC1_RGB, kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatRGBA32,
                                 kTexFormatATC_RGBA, kTexFormatEAC_R11, kTexFormatASTC_RGB_4x4, 0, -1, kTexFormatABGR32})
    {
        DecodedImage image(8, 8);
        EXPECT_FALSE(DecompressTextureData(format, 8, 8, 0, source.data(), 8, 8, image.bytes.data())) << "format " << format;
        EXPECT_TRUE(image.AllUntouched()) << "format " << format;
    }
    // Unlike bad input, a format that isn't handled is refused silently, which leaves the caller
    // free to try something else.
    EXPECT_TRUE(messages.Get().empty());
}

TEST(TextureDecompression, Etc2FormatsGoToTheirDecoders)
{
    using Decoder = void (*)(uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);
    const std::pair<TextureFormat, Decoder> cases[] = {{kTexFormatETC2_RGB8, DecodeETC2RGBImage},
                                                       {kTexFormatETC2_RGB8A1, DecodeETC2RGBA1Image},
                                                       {kTexFormatETC2_RGBA8, DecodeETC2RGBA8Image}};
    for (const auto& [format, decoder] : cases)
    {
        std::vector<uint8_t> source(ComputeImageByteSize(8, 8, format));
        uint32_t state = uint32_t(format);
        for (uint8_t& b : source)
            b = uint8_t(NextDecompressionTestByte(state));
        DecodedImage viaEntry(8, 8), direct(8, 8);
        ASSERT_TRUE(DecompressTextureData(format, 8, 8, 3, source.data(), 8, 8, viaEntry.bytes.data()));
        // The decoder takes the destination first, then the source, and neither carries a length,
        // so both buffers must be big enough beforehand.
        decoder(direct.bytes.data(), source.data(), 8, 8, 8, 8);
        // Compares the whole vectors, guard bytes included.
        EXPECT_EQ(viaEntry.bytes, direct.bytes) << "format " << format;
    }
    // The three decoders differ on these bytes, so each format reached its own.
}
} // namespace
