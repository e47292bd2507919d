// Texture2D: size checks, device sizes under the non-power-of-two rules, the scaled and padded
// upload copies, readability, mip counts, copy-on-write and the error paths.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageView.h"
#include "Tests/Support/LogCapture.h"
#include "TextureTestSupport.h"

namespace
{
using Texture2DTest = TextureTest;

// A side may be 0 to 16384 inclusive. Negative and larger sides share one message, and an unknown
// format has its own. A refusal returns false and leaves the new object without a data block.
TEST_F(Texture2DTest, ResetSizeAndFormatChecksSidesAndFormat)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {16384, 4, kTexFormatAlpha8, true, nullptr},
        {16385, 4, kTexFormatAlpha8, false, "Texture has out of range width / height"},
        {-1, 4, kTexFormatAlpha8, false, "Texture has out of range width / height"},
        {4, 16385, kTexFormatAlpha8, false, "Texture has out of range width / height"},
        {4, 0, kTexFormatAlpha8, true, nullptr},
        {4, 4, 99, false, "TextureFormat is invalid!"},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new object: one reused after an accepted row could still hold that row's
        // block and fail the null check below.
        Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
        LogCapture log;
        EXPECT_EQ(texture->ResetSizeAndFormat(c.width, c.height, c.format, 0, 1), c.ok) << c.width << "x" << c.height;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(c.message), 1u) << c.width << "x" << c.height;
            EXPECT_EQ(texture->GetTextureData(), nullptr);
        }
        else
        {
            EXPECT_TRUE(log.messages.empty());
            EXPECT_EQ(texture->GetSourceWidth(), c.width);
        }
    }
}

// The size has to be worked out in 64 bits and checked before the old block is touched. This
// refusal logs nothing, unlike the range and format refusals above.
TEST_F(Texture2DTest, SizesBeyondThirtyTwoBitsAreRefusedSilentlyAndChangeNothing)
{
    Texture2D* texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    SharedTextureData* before = texture->GetTextureData();
    LogCapture log;
    // 16384 x 16384 x 16 bytes is 4 GiB: a 32-bit product would wrap to 0.
    EXPECT_FALSE(texture->ResetSizeAndFormat(16384, 16384, kTexFormatRGBAFloat, kTexture2DHasMips, 1));
    // One RGBA32 image of this size is 1 GiB and fits, but five make 5 GiB. In 32 bits that would
    // wrap back to 1 GiB, a believable size that would pass unnoticed.
    EXPECT_FALSE(texture->ResetSizeAndFormat(16384, 16384, kTexFormatRGBA32, 0, 5));
    EXPECT_TRUE(log.messages.empty());
    // The same address shows that the 8x8 block was kept, not freed and replaced.
    EXPECT_EQ(texture->GetTextureData(), before);
    EXPECT_EQ(texture->GetSourceWidth(), 8);
}

TEST_F(Texture2DTest, GpuSizeFollowsTheDeviceNonPowerOfTwoRules)
{
    struct Case
    {
        int npot;
        bool compressedNeedsPot;
        int width;
        bool mips;
        TextureFormat format;
        int expected;
    };
    // With npot 2, 100 stays 100. With npot 1 it becomes 128 only if there are mips, and with npot
    // 0 it becomes 128 even without them. Compressed sides first need whole blocks of four, so 6
    // becomes 8. 12 is already three blocks, yet it grows to 16 when compressed data needs a power
    // of two and npot is 1; with npot 2 that flag has no effect. A side of 0 stays 0 and is not
    // rounded up to 1.
    const Case cases[] = {
        {2, false, 100, true, kTexFormatRGBA32, 100}, {1, false, 100, true, kTexFormatRGBA32, 128},
        {1, false, 100, false, kTexFormatRGBA32, 100}, {0, false, 100, false, kTexFormatRGBA32, 128},
        {2, false, 6, false, kTexFormatDXT1, 8},      {1, true, 12, false, kTexFormatDXT5, 16},
        {2, true, 12, false, kTexFormatDXT5, 12},     {0, false, 0, false, kTexFormatRGBA32, 0},
    };
    for (const Case& c : cases)
    {
        // The caps are global, so each row sets both fields and takes nothing over from the row
        // before.
        GetGraphicsCaps().npotSupport = c.npot;
        GetGraphicsCaps().compressedNeedsPowerOfTwo = c.compressedNeedsPot;
        EXPECT_EQ(ComputeGpuTextureSize(c.width, c.mips, c.format), c.expected)
            << "npot " << c.npot << " size " << c.width << " format " << c.format;
    }
}

// Level 1 allows odd sizes only without mips, so the 100x60 source goes up once at its own size.
// With no second, padded copy, IsUnscaledUploaded stays false.
TEST_F(Texture2DTest, NonPowerOfTwoWithoutMipsOnRestrictedDeviceUploadsAsIsWithClamp)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeTexture2D(100, 60, kTexFormatRGBA32, false);
    EXPECT_EQ(texture->GetGpuWidth(), 100);
    EXPECT_EQ(texture->GetGpuHeight(), 60);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].texture, texture->GetTextureID());
    EXPECT_EQ(device->uploads[0].width, 100);
    EXPECT_EQ(device->uploads[0].height, 60);
    EXPECT_FALSE(texture->IsUnscaledUploaded());
}

// With mips, level 1 needs powers of two: 100x60 becomes 128x64, whose larger side gives 8 levels
// (128, 64, ... 1). The stretched copy goes up first under the main id, then the padded one under
// the unscaled id.
TEST_F(Texture2DTest, NonPowerOfTwoWithMipsOnRestrictedDeviceUploadsScaledAndPaddedCopies)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(texture->ResetSizeAndFormat(100, 60, kTexFormatRGBA32, kTexture2DHasMips, 1));
    // A source of one flat colour per column band, so both copies can be checked by value.
    uint8_t* pixels = texture->GetTextureData()->GetPixels();
    // Red holds the column and green the row. Both stay below 100 and fit a byte, so a texel read
    // back later tells which source texel it came from.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = pixels + (y * 100 + x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 200;
            p[3] = 255;
        }
    EXPECT_EQ(texture->GetGpuWidth(), 128);
    EXPECT_EQ(texture->GetGpuHeight(), 64);
    EXPECT_EQ(texture->GetMipCount(), 8);
    texture->SendPixelsToDevice(false);

    ASSERT_EQ(device->uploads.size(), 2u);
    const RecordedTextureUpload& scaled = device->uploads[0];
    const RecordedTextureUpload& padded = device->uploads[1];
    EXPECT_EQ(scaled.texture, texture->GetTextureID());
    EXPECT_EQ(padded.texture, texture->GetUnscaledTextureId());
    for (const RecordedTextureUpload* upload : {&scaled, &padded})
    {
        EXPECT_EQ(upload->width, 128);
        EXPECT_EQ(upload->height, 64);
        EXPECT_EQ(upload->mipCount, 8);
        EXPECT_EQ(upload->format, kTexFormatRGBA32);
    }
    // Only the scaled copy carries the 0x10 bit; the low bits are the same for both.
    EXPECT_EQ(scaled.flags, 3u | 0x10u);
    EXPECT_EQ(padded.flags, 3u);
    // Indexing uses the device width of 128, not the source width of 100, and reaches only the top
    // level at the start of the bytes.
    auto texel = [](const RecordedTextureUpload& upload, int x, int y) { return upload.bytes.data() + (y * 128 + x) * 4; };
    // The padded copy keeps the source texels and repeats the last column and row into the border.
    EXPECT_EQ(texel(padded, 37, 21)[0], 37);
    EXPECT_EQ(texel(padded, 37, 21)[1], 21);
    // Column 120 lies past the source's last column, 99, and row 63 past its last row, 59, so each
    // reads the nearest edge value.
    EXPECT_EQ(texel(padded, 120, 10)[0], 99);
    EXPECT_EQ(texel(padded, 10, 63)[1], 59);
    // The scaled copy stretches the source over the whole 128 x 64: its last column shows the last source column.
    EXPECT_GE(texel(scaled, 127, 0)[0], 98);
    EXPECT_GE(texel(scaled, 0, 63)[1], 58);
    // Column 64 of 128 maps to about 64 * 100 / 128 = 50 in the source. The range leaves room for
    // filtering but excludes 64, which an unstretched copy would show here.
    EXPECT_GT(texel(scaled, 64, 0)[0], 45);
    EXPECT_LT(texel(scaled, 64, 0)[0], 55);
    // Once both copies exist, the id to draw with is the padded one, while GetTextureID still
    // names the scaled one.
    EXPECT_EQ(texture->GetGpuTextureId(), texture->GetUnscaledTextureId());
}

// A 6x6 DXT1 image covers 2x2 blocks, so the device size is 8x8. The main copy is sent as RGBA32,
// and only the second one stays compressed.
TEST_F(Texture2DTest, CompressedSidesRoundToBlocksAndTheMainUploadIsDecompressedRGBA)
{
    Texture2D* texture = MakeTexture2D(6, 6, kTexFormatDXT1, false);
    EXPECT_EQ(texture->GetGpuWidth(), 8);
    EXPECT_EQ(texture->GetGpuHeight(), 8);
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device->uploads.size(), 2u);
    EXPECT_EQ(device->uploads[0].format, kTexFormatRGBA32);
    EXPECT_EQ(device->uploads[0].width, 8);
    EXPECT_EQ(device->uploads[1].format, kTexFormatDXT1);
    // Four DXT1 blocks of 8 bytes each.
    EXPECT_EQ(device->uploads[1].bytes.size(), 32u);
}

// The device takes only powers of two here, so 6x3 becomes 8x4. For lightmap format 6 the main
// upload itself is padded and no second copy follows, so its texels must match the source exactly.
TEST_F(Texture2DTest, LightmapFormatSixIsPaddedNotResampledAndUploadedOnce)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeTexture2D(6, 3, kTexFormatRGBA32, false);
    texture->SetLightmapFormat(6);
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device->uploads.size(), 1u);
    const RecordedTextureUpload& upload = device->uploads[0];
    EXPECT_EQ(upload.width, 8);
    EXPECT_EQ(upload.height, 4);
    EXPECT_EQ(upload.lightmapFormat, 6);
    const uint8_t* source = texture->GetTextureData()->GetPixels();
    EXPECT_EQ(std::memcmp(upload.bytes.data(), source, 6 * 4), 0) << "row 0 copied unscaled";
    // Texel 6 is the first one past the source row and must repeat texel 5.
    EXPECT_EQ(std::memcmp(upload.bytes.data() + 6 * 4, source + 5 * 4, 4), 0) << "last column repeated";
    // The texel size follows the padded width of 8, not the source width of 6.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 8.0f);
}

// A plain send leaves the pixels in memory. Apply with true as its second argument uploads once
// more and then drops them, which makes the device copy the only one. From then on
// ReleaseGpuCopy(false) does nothing, and only true deletes the texture.
TEST_F(Texture2DTest, ReadableTexturesKeepTheirPixelsUntilApplyGivesThemUp)
{
    Texture2D* texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    texture->SendPixelsToDevice(false);
    EXPECT_NE(texture->GetTextureData(), nullptr);
    EXPECT_TRUE(device->HasTexture(texture->GetTextureID()));

    texture->Apply(false, true);
    EXPECT_EQ(device->uploads.size(), 2u);
    // The upload that gives up the pixels must go without the 0x10 bit.
    EXPECT_EQ(device->uploads[1].flags & 0x10u, 0u);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_TRUE(texture->IsDataReleased());
    texture->ReleaseGpuCopy(false);
    EXPECT_TRUE(device->HasTexture(texture->GetTextureID())) << "the only copy left is kept";
    texture->ReleaseGpuCopy(true);
    EXPECT_FALSE(device->HasTexture(texture->GetTextureID()));
}

// 100 halves through 50, 25, 12, 6, 3 and 1, which makes 7 levels. Once the device needs 128,
// GetMipCount gives 8, while CountMipmaps still counts from the source size.
TEST_F(Texture2DTest, MipCountsFollowTheDeviceSize)
{
    Texture2D* texture = MakeTexture2D(100, 60, kTexFormatRGBA32, true);
    EXPECT_EQ(texture->GetMipCount(), 7);
    EXPECT_EQ(texture->CountMipmaps(), 7);
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* padded = MakeTexture2D(100, 60, kTexFormatRGBA32, true);
    EXPECT_EQ(padded->GetMipCount(), 8);
    EXPECT_EQ(padded->CountMipmaps(), 7);
}

TEST_F(Texture2DTest, WritesGoToAPrivateCopyWhileTheDeviceHoldsTheBlock)
{
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    SharedTextureData* shared = texture->GetTextureData();
    shared->AddReference(); // as the render thread does until it has uploaded
    const uint8_t before = shared->GetPixels()[0];

    // The extra reference must already be held when the view is requested, because this call is
    // where the block is copied. A view taken earlier would point into the shared block.
    ImageView view = texture->GetImageReference(0, 0);
    ASSERT_TRUE(view.HasData());
    view.GetData()[0] = uint8_t(before + 1);
    EXPECT_NE(texture->GetTextureData(), shared);
    EXPECT_EQ(shared->GetPixels()[0], before);
    EXPECT_EQ(texture->GetTextureData()->GetPixels()[0], uint8_t(before + 1));
    // The other 63 bytes must have been copied unchanged.
    EXPECT_EQ(std::memcmp(shared->GetPixels() + 1, texture->GetTextureData()->GetPixels() + 1, 4 * 4 * 4 - 1), 0);
    // The texture gave up its reference when it moved to the copy, so only the one added above is
    // left. Dropping it below balances AddReference.
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    shared->DropReference();
}

TEST_F(Texture2DTest, RebuildMipsAveragesLevelsAndRefusesCompressedData)
{
    Texture2D* texture = MakeTexture2D(2, 2, kTexFormatAlpha8, true);
    // The pointer is taken before RebuildMips and read after it, so the levels have to be written
    // into the same block.
    uint8_t* pixels = texture->GetTextureData()->GetPixels();
    pixels[0] = 0;
    pixels[1] = 100;
    pixels[2] = 100;
    pixels[3] = 200;
    texture->RebuildMips();
    // The 1x1 level follows the four bytes of the top level: (0 + 100 + 100 + 200) / 4 = 100.
    EXPECT_EQ(pixels[4], 100);

    Texture2D* compressed = MakeTexture2D(8, 8, kTexFormatDXT5, true);
    LogCapture log;
    compressed->RebuildMips();
    EXPECT_EQ(log.Count("Rebuilding mipmaps of compressed textures is not supported"), 1u);
}

TEST_F(Texture2DTest, MissingPixelsAreReportedWhereTheyAreNeeded)
{
    Texture2D* texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    // This uploads and then drops the pixels. The capture starts afterwards, so it counts only the
    // two failures below.
    texture->Apply(false, true);
    LogCapture log;
    texture->SendPixelsToDevice(false);
    uint8_t pixel[4];
    EXPECT_FALSE(texture->ReadImage(ImageView(1, 1, 4, kTexFormatRGBA32, pixel), 0));
    EXPECT_EQ(log.Count("No texture data available to upload"), 1u);
    EXPECT_EQ(log.Count("Texture is not accessible."), 1u);

    // A texture with a side of 0 has nothing to send and is skipped. The list is cleared first
    // because Apply recorded an upload.
    Texture2D* empty = MakeTexture2D(8, 0, kTexFormatRGBA32, false);
    device->uploads.clear();
    empty->SendPixelsToDevice(false);
    EXPECT_TRUE(device->uploads.empty());
}

TEST_F(Texture2DTest, ReadImageScalesTheBestFittingLevelIntoTheCallersImage)
{
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, true);
    uint8_t* pixels = texture->GetTextureData()->GetPixels();
    std::memset(pixels, 10, 4 * 4 * 4);
    // Level 1 starts after the 64 bytes of level 0. The values 10 and 90 differ, so the result
    // shows which level was read; shrinking level 0 would give 10.
    std::memset(pixels + 4 * 4 * 4, 90, 2 * 2 * 4);
    uint8_t out[2 * 2 * 4] = {};
    ASSERT_TRUE(texture->ReadImage(ImageView(2, 2, 8, kTexFormatRGBA32, out), 0));
    EXPECT_EQ(out[0], 90) << "the 2x2 level is read, not the 4x4 one";
    // The pixels are still there, so this refusal comes from the index 1 and not from missing
    // data.
    EXPECT_FALSE(texture->ReadImage(ImageView(2, 2, 8, kTexFormatRGBA32, out), 1));
}
} // namespace
