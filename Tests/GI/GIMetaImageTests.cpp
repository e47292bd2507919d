/*
 * Feeds small hand-made RGBA images to the CPU steps behind the meta pass and compares the
 * resulting bytes. Dilation, 2 x 2 averaging and channel reordering are checked alone first, then
 * dilation and halving together through PostProcessMetaImage. Several destinations are filled with
 * a marker value beforehand, so a texel that was not written can be told from one that was. The
 * last test checks that rendering is refused without a graphics device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/MetaPass.h"
#include "Tests/Support/LogCapture.h"

TEST(GIMetaImage, DilationSpreadsOneOpaqueTexelToAllItsNeighbours)
{
    std::vector<uint8_t> image(3 * 3 * 4, 0);
    // Texel 4 of the 3 x 3 image is the middle one, so all other texels touch it, the corners
    // diagonally.
    uint8_t* centre = &image[4 * 4];
    centre[0] = 200;
    centre[1] = 100;
    centre[2] = 50;
    centre[3] = 255;
    std::vector<uint8_t> out(image.size(), 7);
    DilateImage(image.data(), out.data(), 3, 3, nullptr);
    for (int i = 0; i < 9; ++i)
    {
        const uint8_t* texel = &out[static_cast<size_t>(i) * 4];
        EXPECT_EQ(texel[3], 255) << "texel " << i;
        EXPECT_EQ(texel[0], 200) << "texel " << i;
        EXPECT_EQ(texel[1], 100) << "texel " << i;
        EXPECT_EQ(texel[2], 50) << "texel " << i;
    }
    // A transparent texel with no opaque neighbour keeps what the destination held.
    std::vector<uint8_t> lonely(5 * 1 * 4, 0);
    // Only texel 0 of the row of five is opaque. Texel 1 touches it and is filled; texel 4 touches
    // only the empty texel 3 and keeps the marker 9.
    lonely[3] = 255;
    std::vector<uint8_t> kept(lonely.size(), 9);
    DilateImage(lonely.data(), kept.data(), 5, 1, nullptr);
    EXPECT_EQ(kept[4 * 4 + 3], 9);
    EXPECT_EQ(kept[1 * 4 + 3], 255);
}

TEST(GIMetaImage, DilationWeighsByAlphaAndStaysInsideItsChart)
{
    // Row of four: two opaque texels of different charts around a gap.
    std::vector<uint8_t> image(4 * 1 * 4, 0);
    const uint8_t left[4] = {255, 0, 0, 255};
    const uint8_t right[4] = {0, 0, 255, 51};
    std::memcpy(&image[0], left, 4);
    std::memcpy(&image[12], right, 4);
    GIChartMap charts;
    charts.data = static_cast<int32_t*>(std::malloc(4 * sizeof(int32_t)));
    charts.width = 4;
    charts.height = 1;
    const int32_t indices[4] = {1, 1, 2, 2};
    std::memcpy(charts.data, indices, sizeof(indices));
    std::vector<uint8_t> out(image.size(), 0);
    DilateImage(image.data(), out.data(), 4, 1, &charts);
    EXPECT_EQ(out[4 + 0], 255);
    EXPECT_EQ(out[4 + 2], 0) << "blue crossed from the other chart";
    EXPECT_EQ(out[8 + 0], 0) << "red crossed from the other chart";
    // A single contributor keeps its full colour, since its weight cancels out: blue stays 255
    // although the alpha is only 51.
    EXPECT_EQ(out[8 + 2], 255);
    EXPECT_EQ(out[8 + 3], 51);
    std::free(charts.data);
    charts.data = nullptr;

    // Without charts, the alpha-weighted mean of both: red 255 x 1 / 1.2, blue 255 x 0.2 / 1.2.
    std::vector<uint8_t> mixed(3 * 1 * 4, 0);
    std::memcpy(&mixed[0], left, 4);
    std::memcpy(&mixed[8], right, 4);
    std::vector<uint8_t> blended(mixed.size(), 0);
    DilateImage(mixed.data(), blended.data(), 3, 1, nullptr);
    // The exact values 212.5 and 42.5 come out as 212 and 42. Alpha is the unweighted mean, (255 +
    // 51) / 2 = 153.
    EXPECT_EQ(blended[4 + 0], 212);
    EXPECT_EQ(blended[4 + 2], 42);
    EXPECT_EQ(blended[4 + 3], 153);
}

TEST(GIMetaImage, DownsampleAveragesEachBlockOfFour)
{
    std::vector<uint8_t> image = {10, 1, 2, 255, 20, 1, 2, 255, 30, 1, 2, 255, 40, 1, 2, 255};
    DownsampleImage2x2(image.data(), 2, 2);
    // The result is written over the start of the same buffer: (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_EQ(image[0], 25);
    EXPECT_EQ(image[1], 1);
    EXPECT_EQ(image[3], 255);

    std::vector<uint8_t> argb = {1, 2, 3, 4, 5, 6, 7, 8};
    // The count is in pixels, not bytes. Alpha moves from the first byte of each pixel to the
    // last.
    SwapARGBToRGBA(argb.data(), 2);
    EXPECT_EQ(argb, (std::vector<uint8_t>{2, 3, 4, 1, 6, 7, 8, 5}));
}

TEST(GIMetaImage, PostProcessDilatesThenHalvesOrCopies)
{
    std::vector<uint8_t> image(4 * 4 * 4, 0);
    image[0] = 100;
    image[3] = 255;
    std::vector<uint8_t> copy(image.size(), 1);
    // With the flag false the output has the full 4 x 4 size and equals the image, although both
    // counts are 1.
    PostProcessMetaImage(image.data(), 4, 4, copy.data(), 1, 1, false, nullptr);
    EXPECT_EQ(copy, image);
    std::vector<uint8_t> half(2 * 2 * 4, 1);
    PostProcessMetaImage(image.data(), 4, 4, half.data(), 1, 1, true, nullptr);
    // The top-left block: the opaque texel and its three dilated neighbours.
    EXPECT_EQ(half[3], 255);
    // Dilation has to come first: averaging one opaque texel with three empty ones would give red
    // 25, not 100.
    EXPECT_EQ(half[0], 100);
    EXPECT_EQ(half[4 + 3], 0) << "two texels away stays empty after one dilation";

    // Large images take the temporary allocator instead of the stack.
    std::vector<uint8_t> large(64 * 64 * 4, 0);
    large[3] = 255;
    std::vector<uint8_t> out(32 * 32 * 4, 1);
    PostProcessMetaImage(large.data(), 64, 64, out.data(), 1, 2, true, nullptr);
    EXPECT_EQ(out[3], 255);
}

TEST(GIMetaImage, AlbedoNeedsAGraphicsDevice)
{
    LogCapture capture;
    std::vector<uint8_t> output(16, 0xAB);
    MetaRendererRecord record;
    EXPECT_FALSE(RenderAlbedo(4, 4, &record, 1, output.data(), 1, 1, kMetaPassAlbedo, true, nullptr));
    EXPECT_EQ(capture.Count("Error: Global Illumination requires a graphics device to render albedo."), 1u);
    EXPECT_EQ(output, std::vector<uint8_t>(16, 0xAB));
    // Called after the log count above, so a message from this call cannot change that count.
    EXPECT_FALSE(RenderEmission(4, 4, &record, 1, output.data(), 1, 1, kMetaPassRealtimeEmissive, true, nullptr));
}
