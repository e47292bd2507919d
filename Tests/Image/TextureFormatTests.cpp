/*
 * Checks the size arithmetic and classification of texture formats against tables of hand-worked
 * values. The first tests go from one image to mip counts and then to whole mip chains, including
 * sizes too large for 32 bits, where the answer must be 0. A sweep over format ids then pins down
 * which ids each query accepts. The last tests copy rows of compressed blocks between grids of
 * different size and check padding, kept bytes and short sources.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ImageTestSupport.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
TEST(TextureFormat, ImageByteSizes)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        uint32_t bytes;
    };
    // ASTC rounds up to whole blocks: 13x7 in 6x6 blocks is 3 x 2 blocks of 16 bytes, 96. ETC1 and
    // ETC2 go by pixels instead, so 5x5 at 4 bits is 12.5, rounded up to 13 bytes, with one block
    // as the minimum. PVRTC never goes below 32 bytes. Empty, negative and unknown input gives 0.
    const Case cases[] = {
        {13, 7, kTexFormatASTC_RGB_6x6, 96},  {13, 7, kTexFormatASTC_RGBA_6x6, 96}, {5, 5, kTexFormatDXT1, 32},
        {1, 1, kTexFormatPVRTC_RGB2, 32},     {1, 1, kTexFormatPVRTC_RGB4, 32},     {1, 1, kTexFormatDXT5, 16},
        {5, 5, kTexFormatETC1_RGB, 13},       {5, 5, kTexFormatETC2_RGBA8, 25},     {2, 2, kTexFormatETC2_RGB8, 8},
        {4, 4, kTexFormatRGBA32, 64},         {3, 2, kTexFormatRG16, 12},           {8, 8, 22, 0},
        {8, 8, 23, 8 * 8 * 12},               {10, 10, kTexFormatASTC_RGB_12x12, 16}, {7, 3, kTexFormatRGBAFloat, 336},
        {0, 5, kTexFormatRGBA32, 0},          {-3, 5, kTexFormatRGBA32, 0},         {4, 4, 70, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageByteSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, SizeThatDoesNotFitThirtyTwoBitsIsZeroWithoutAReport)
{
    ImageReportedMessages messages;
    // 16384 x 16384 x 16 is exactly 2 to the power 32, one more than 32 bits can hold.
    EXPECT_EQ(ComputeImageByteSize(16384, 16384, kTexFormatRGBAFloat), 0u);
    EXPECT_EQ(ComputeMipChainByteSize(16384, 16384, kTexFormatRGBAFloat, 2), 0u);
    EXPECT_EQ(ComputeFullMipChainByteSize(16384, 16384, kTexFormatRGBAFloat), 0u);
    // The largest sizes multiply past 64 bits on the way: still 0, never wrapped.
    for (TextureFormat format : {kTexFormatRGBAFloat, kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA4, kTexFormatETC2_RGB8,
                                 kTexFormatETC2_RGBA8, kTexFormatDXT5})
    {
        EXPECT_EQ(ComputeImageByteSize(INT32_MAX, INT32_MAX, format), 0u) << "format " << format;
        EXPECT_EQ(ComputeFullMipChainByteSize(INT32_MAX, INT32_MAX, format), 0u) << "format " << format;
    }
    EXPECT_TRUE(messages.Get().empty()) << "callers tell a size of 0 from a usable one";
    // Just below the limit still answers its size.
    EXPECT_EQ(ComputeImageByteSize(16384, 16383, kTexFormatRGBAFloat), 16384u * 16383u * 16u);
}

TEST(TextureFormat, MipLevelCounts)
{
    struct Case
    {
        int width, height, depth, levels;
    };
    // The count follows the largest of the three sides, halved and rounded down until it reaches
    // 1: 5 goes 5, 2, 1, so three levels. A side of 0 is ignored as long as another one is
    // positive.
    const Case cases[] = {{1024, 1, 1, 11}, {0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}, {4, 4, 1, 3},
                          {5, 1, 1, 3},     {256, 2, 1, 9}, {1, 1, 16, 5}, {0x7FFFFFFF, 1, 1, 31}, {65536, 3, 1, 17}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeMipLevelCount(c.width, c.height, c.depth), c.levels) << c.width << "x" << c.height << "x" << c.depth;
}

TEST(TextureFormat, MipChainByteSizes)
{
    // 16 + 4 + 1 pixels of 4 bytes are 84.
    EXPECT_EQ(ComputeMipChainByteSize(4, 4, kTexFormatRGBA32, 3), 84u);
    EXPECT_EQ(ComputeMipChainByteSize(4, 4, kTexFormatRGBA32, 0), 0u);
    EXPECT_EQ(ComputeMipChainByteSize(0, 4, kTexFormatRGBA32, 3), 0u);
    // Levels past 1x1 stay 1x1.
    EXPECT_EQ(ComputeMipChainByteSize(2, 1, kTexFormatAlpha8, 4), 2u + 1 + 1 + 1);
    // The levels are 8x2, 4x1, 2x1 and 1x1, 23 pixels of 3 bytes, 69 in total. The short side
    // stays at 1 while the long one goes on halving.
    EXPECT_EQ(ComputeFullMipChainByteSize(8, 2, kTexFormatRGB24), (16u + 4 * 1 + 2 + 1) * 3);
    // DXT1 levels never go below one block.
    EXPECT_EQ(ComputeFullMipChainByteSize(8, 8, kTexFormatDXT1), 32u + 8 + 8 + 8);
}

TEST(TextureFormat, ClassQueries)
{
    std::vector<int> valid, alpha, float32, multiple4, min16, min8, min4;
    // Starts below the first id and runs far past the last valid one, so ids accepted by mistake
    // end up in the lists. The lists fill in ascending order, and the expected ones must be
    // written that way too.
    for (int f = -1; f <= 1001; ++f)
    {
        if (IsTextureFormatValid(f))
            valid.push_back(f);
        if (TextureFormatHasAlpha(f))
            alpha.push_back(f);
        if (IsTextureFormatFloat32(f))
            float32.push_back(f);
        if (TextureFormatSizeMultiple(f) == 4)
            multiple4.push_back(f);
        else
            EXPECT_EQ(TextureFormatSizeMultiple(f), 1);
        const int minMip = TextureFormatMinMipSize(f);
        if (minMip == 16)
            min16.push_back(f);
        else if (minMip == 8)
            min8.push_back(f);
        else if (minMip == 4)
            min4.push_back(f);
        else
            EXPECT_EQ(minMip, 1);
    }
    // Takes the list by value and returns it extended with both ends included, so calls can be
    // nested to join several ranges.
    auto range = [](std::vector<int> list, int from, int to) {
        for (int f = from; f <= to; ++f)
            list.push_back(f);
        return list;
    };
    EXPECT_EQ(valid, range(range(range({}, 1, 22), 30, 36), 41, 59));
    EXPECT_TRUE(IsTextureFormatValid(22));
    // Id 23 is not valid here, although the size queries still answer 12 bytes per pixel for it.
    EXPECT_FALSE(IsTextureFormatValid(23));
    EXPECT_EQ(alpha, range(std::vector<int>{1, 2, 4, 5, 6, 9, 11, 12, 13, 14, 17, 20, 31, 33, 36, 46, 47}, 54, 59));
    EXPECT_EQ(float32, (std::vector<int>{6, 18, 19, 20}));
    EXPECT_EQ(multiple4, range(std::vector<int>{10, 11, 12, 34, 35, 36}, 41, 47));
    // Ids 30 to 33 have a minimum mip size of 16 or 8 but a size multiple of 1, so neither query
    // can stand in for the other.
    EXPECT_EQ(min16, (std::vector<int>{30, 31}));
    EXPECT_EQ(min8, (std::vector<int>{32, 33}));
    EXPECT_EQ(min4, multiple4);
}

TEST(TextureFormat, PixelAndRowBytes)
{
    // The index is the format id. A 0 means there is no whole number of bytes per pixel to report,
    // as for the block formats 10 to 12.
    const int expected[24] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 0, 12};
    for (int f = 0; f < 24; ++f)
        EXPECT_EQ(TextureFormatPixelBytes(f), expected[f]) << f;
    for (int f : {24, 45, 59, 60, -1, 1000})
        EXPECT_EQ(TextureFormatPixelBytes(f), 0) << f;
    // 7 x 3 bytes, with no rounding of the row to a multiple of 4.
    EXPECT_EQ(GetRowBytes(7, kTexFormatRGB24), 21);
}

TEST(TextureFormat, CopyCompressedBlockRowsPadsWithZeros)
{
    // DXT1 8x4 (two blocks, one row) into a 12x8 grid: three blocks across, two block rows.
    std::vector<uint8_t> src(16);
    // Starting at 1 keeps zero out of the source, so copied bytes can't be confused with padding.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i + 1);
    // Six blocks of 8 bytes. The 0xAA fill shows whether the zeros were really written: bytes 16
    // to 23 are the third block of the first row, and the rest is the second row.
    std::vector<uint8_t> dst(24 * 2, 0xAA);
    CopyCompressedBlockRows(kTexFormatDXT1, src.data(), 8, 4, dst.data(), 12, 8, true);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(dst[i], src[i]);
    for (size_t i = 16; i < dst.size(); ++i)
        EXPECT_EQ(dst[i], 0) << i;

    // Without padding the bytes outside the copied rows are kept; DXT5 uses 16-byte blocks.
    std::vector<uint8_t> src5(32, 7), dst5(64, 0xAA);
    CopyCompressedBlockRows(kTexFormatDXT5, src5.data(), 4, 8, dst5.data(), 8, 8, false);
    // Each destination row is 32 bytes and receives one 16-byte block, so bytes 0 to 15 and 32 to
    // 47 change.
    for (size_t i = 0; i < dst5.size(); ++i)
        EXPECT_EQ(dst5[i], (i % 32) < 16 ? 7 : 0xAA) << i;
}

TEST(TextureFormat, CopyCompressedBlockRowsReadsOnlyStoredBytes)
{
    // A 5x5 ETC1 image stores 13 bytes although its grid holds four 8-byte blocks; the exact-size
    // heap copy lets the address sanitizer catch any read past them.
    std::vector<uint8_t> stored(ComputeImageByteSize(5, 5, kTexFormatETC1_RGB));
    ASSERT_EQ(stored.size(), 13u);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = uint8_t(0x10 + i);
    std::vector<uint8_t> dst(32, 0xAA);
    CopyCompressedBlockRows(kTexFormatETC1_RGB, stored.data(), 5, 5, dst.data(), 8, 8, true);
    // The first block row would take 16 bytes but just 13 exist, so the second block is copied in
    // part and everything after it is zero.
    for (size_t i = 0; i < dst.size(); ++i)
        EXPECT_EQ(dst[i], i < 13 ? 0x10 + i : 0) << i;
}
} // namespace
