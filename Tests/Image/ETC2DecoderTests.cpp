#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Image/TextureFormat.h"

namespace
{
// Builds a 64-bit block from (high bit, low bit, value) fields.
struct Field
{
    int high, low;
    uint64_t value;
};

uint64_t MakeBlock(std::initializer_list<Field> fields)
{
    uint64_t block = 0;
    for (const Field& f : fields)
        block |= f.value << f.low;
    return block;
}

// Sets the 2-bit index of pixel (x, y); the block numbers pixels column by column.
uint64_t WithIndex(uint64_t block, int x, int y, int index)
{
    const int i = x * 4 + y;
    return block | uint64_t(index >> 1) << (16 + i) | uint64_t(index & 1) << i;
}

struct DecodedBlock
{
    uint8_t rgb[48];
    uint8_t alpha[16];
    int R(int x, int y) const { return rgb[(y * 4 + x) * 3]; }
    int G(int x, int y) const { return rgb[(y * 4 + x) * 3 + 1]; }
    int A(int x, int y) const { return alpha[y * 4 + x]; }
};

DecodedBlock Decode(uint64_t block, bool punchThrough)
{
    DecodedBlock out;
    memset(out.alpha, 0x33, sizeof(out.alpha));
    DecodeETCColorBlock(block, out.rgb, out.alpha, punchThrough);
    return out;
}

TEST(ETC2, IndividualModeUsesSubblocksAndModifiers)
{
    // Base colours 8 (136) and 0, side-by-side subblocks, table 0: +2, +8, -2, -8.
    uint64_t block = MakeBlock({{63, 60, 8}, {55, 52, 8}, {47, 44, 8}});
    block = WithIndex(block, 3, 0, 3);
    block = WithIndex(block, 1, 2, 1);
    const DecodedBlock d = Decode(block, false);
    EXPECT_EQ(d.R(0, 0), 138);
    EXPECT_EQ(d.R(1, 2), 144);
    EXPECT_EQ(d.R(2, 3), 2);
    EXPECT_EQ(d.R(3, 0), 0); // -8 clamps
    EXPECT_EQ(d.A(0, 0), 0x33); // no alpha written without punch-through

    // Flipped: the top two rows are the first subblock.
    const DecodedBlock flipped = Decode(MakeBlock({{63, 60, 8}, {32, 32, 1}}), false);
    EXPECT_EQ(flipped.R(3, 1), 138);
    EXPECT_EQ(flipped.R(0, 2), 2);
}

TEST(ETC2, TAndHAndPlanarModes)
{
    // Red 0 with delta -4 overflows: T mode, colours base1 (0) and base2 (136) +- distance 3.
    uint64_t t = MakeBlock({{58, 58, 1}, {47, 44, 8}, {43, 40, 8}, {39, 36, 8}, {33, 33, 1}});
    t = WithIndex(t, 0, 1, 1);
    t = WithIndex(t, 0, 2, 2);
    t = WithIndex(t, 0, 3, 3);
    const DecodedBlock td = Decode(t, false);
    EXPECT_EQ(td.R(0, 0), 0);
    EXPECT_EQ(td.R(0, 1), 139);
    EXPECT_EQ(td.R(0, 2), 136);
    EXPECT_EQ(td.R(0, 3), 133);

    // Green 0 with delta -4 overflows: H mode, colours base1 +- d and base2 +- d; the order of the
    // two bases picks the lowest distance bit.
    uint64_t h = MakeBlock({{50, 50, 1}, {46, 43, 8}, {42, 39, 8}, {38, 35, 8}, {33, 33, 1}});
    h = WithIndex(h, 1, 0, 1);
    h = WithIndex(h, 2, 0, 2);
    h = WithIndex(h, 3, 0, 3);
    const DecodedBlock hd = Decode(h, false);
    EXPECT_EQ(hd.R(0, 0), 3);
    EXPECT_EQ(hd.R(1, 0), 0);
    EXPECT_EQ(hd.R(2, 0), 139);
    EXPECT_EQ(hd.R(3, 0), 133);
    const DecodedBlock ordered = Decode(h | uint64_t(9) << 59, false);
    EXPECT_EQ(ordered.R(0, 0), 153 + 6);
    EXPECT_EQ(ordered.G(0, 0), 6);

    // Blue 31 with delta +1 overflows: planar mode; red runs 0 to 255 across.
    const uint64_t planar = MakeBlock({{47, 45, 7}, {44, 43, 3}, {41, 39, 2}, {38, 34, 31}, {33, 33, 1}, {32, 32, 1}});
    const DecodedBlock pd = Decode(planar, true);
    const int expected[4] = {0, 64, 128, 191};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            EXPECT_EQ(pd.R(x, y), expected[x]);
            EXPECT_EQ(pd.G(x, y), 0);
            EXPECT_EQ(pd.A(x, y), 255);
        }
}

TEST(ETC2, PunchThroughTransparentPixels)
{
    // Differential base 16 (132) with the opaque bit clear.
    uint64_t block = MakeBlock({{63, 59, 16}, {55, 51, 16}, {47, 43, 16}});
    block = WithIndex(block, 0, 0, 2);
    block = WithIndex(block, 1, 0, 1);
    const DecodedBlock d = Decode(block, true);
    EXPECT_EQ(d.R(0, 0), 0);
    EXPECT_EQ(d.A(0, 0), 0);
    EXPECT_EQ(d.R(0, 1), 132); // index 0 has no modifier
    EXPECT_EQ(d.A(0, 1), 255);
    EXPECT_EQ(d.R(1, 0), 140);
    // With the opaque bit set the same block is an ordinary differential block.
    const DecodedBlock opaque = Decode(block | uint64_t(1) << 33, true);
    EXPECT_EQ(opaque.R(0, 0), 130);
    EXPECT_EQ(opaque.A(0, 0), 255);
    EXPECT_EQ(opaque.R(0, 1), 134);
}

TEST(ETC2, ImagesClipToTheDestinationAndReadOnlyStoredBytes)
{
    struct Case
    {
        TextureFormat format;
        void (*decode)(uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);
    };
    const Case cases[] = {{kTexFormatETC2_RGB8, DecodeETC2RGBImage},
                          {kTexFormatETC2_RGB8A1, DecodeETC2RGBA1Image},
                          {kTexFormatETC2_RGBA8, DecodeETC2RGBA8Image}};
    for (const Case& c : cases)
    {
        // Exactly the stored bytes, so a read past them shows under the address sanitizer.
        std::vector<uint8_t> source(ComputeImageByteSize(5, 5, c.format), 0);
        if (c.format == kTexFormatETC2_RGBA8)
            source[0] = 255; // alpha base codeword of the first block
        else if (c.format == kTexFormatETC2_RGB8A1)
            source[3] = 0x02; // opaque bit of the first block
        std::vector<uint8_t> destination(5 * 5 * 4 + 16, 0xEE);
        c.decode(destination.data(), source.data(), 5, 5, 5, 5);
        int written = 0;
        for (int i = 0; i < 25; ++i)
        {
            written += destination[i * 4 + 3] != 0xEE;
            if (c.format != kTexFormatETC2_RGB8A1 && c.format != kTexFormatETC2_RGBA8)
            {
                EXPECT_EQ(destination[i * 4 + 3], 255) << i;
            }
        }
        EXPECT_EQ(written, 25);
        for (size_t i = 100; i < destination.size(); ++i)
            EXPECT_EQ(destination[i], 0xEE) << c.format;
        EXPECT_EQ(destination[3], 255) << c.format; // the first pixel of every case is opaque
    }
}

TEST(ETC2, EacAlphaOfRGBA8)
{
    // Base 100, multiplier 2, table 0; pixel (0, 0) index 0 (-3), pixel (1, 0) index 7 (+14).
    uint64_t alphaBlock = MakeBlock({{63, 56, 100}, {55, 52, 2}, {51, 48, 0}});
    alphaBlock |= uint64_t(7) << (45 - 3 * 4); // pixel 4 = column 1, row 0
    uint8_t source[16];
    for (int i = 0; i < 8; ++i)
        source[i] = uint8_t(alphaBlock >> (56 - 8 * i));
    memset(source + 8, 0, 8);
    uint8_t destination[4 * 4 * 4];
    DecodeETC2RGBA8Image(destination, source, 4, 4, 4, 4);
    EXPECT_EQ(destination[3], 94);
    EXPECT_EQ(destination[4 + 3], 128);
    EXPECT_EQ(destination[4 * 4 + 3], 94);
}
} // namespace
