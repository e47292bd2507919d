/*
 * Checks how an ImageBuffer sizes, keeps, replaces and hands over its pixel storage. Data pointers
 * taken before a call are compared with those after it to tell reused storage from new storage.
 * Tests that look at contents fill the buffer with values that depend on position, or copy them
 * from a GuardedImage, and then read single pixels back. The description and the storage are
 * separate matters: width, height and format are kept as asked even where no storage is given, so
 * HasData is what tells whether there are pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "GuardedImage.h"
#include "ImageTestSupport.h"
#include "Runtime/Image/ImageBuffer.h"

namespace
{
// Works only for formats of four bytes per pixel. The top byte holds the row plus 1 and the other
// three the column plus 1, so pixel (3, 1) is 0x02040404 and no pixel is zero.
void FillImageBufferPattern(ImageBuffer& buffer)
{
    for (int32_t y = 0; y < buffer.GetHeight(); ++y)
        for (int32_t x = 0; x < buffer.GetWidth(); ++x)
        {
            const uint32_t value = 0x01000000u * uint32_t(y + 1) + 0x010101u * uint32_t(x + 1);
            memcpy(buffer.GetData() + y * buffer.GetRowBytes() + x * 4, &value, 4);
        }
}

uint32_t ImageBufferPixel(const ImageView& view, int32_t x, int32_t y)
{
    uint32_t value = 0;
    // Copies at most four bytes, so wider pixels give only their first four. Narrower ones leave
    // the upper bytes zero: an RGB24 pixel comes back with a zero top byte.
    memcpy(&value, view.GetData() + y * view.GetRowBytes() + x * ImageViewPixelBytes(view.GetFormat()),
           size_t(std::min(ImageViewPixelBytes(view.GetFormat()), 4)));
    return value;
}

TEST(ImageBuffer, AllocateOnlyForViewFormatsAndRealSizes)
{
    struct Case
    {
        int32_t width, height;
        TextureFormat format;
        uint64_t storageBytes;
        int32_t rowBytes;
    };
    // Storage is row bytes times height plus 16 spare bytes: 4x4 RGBA32 needs 16 * 4 + 16 = 80.
    // Rows are not padded, so three RGB24 pixels take 9 bytes. With a height of 0 the row bytes
    // are still 16, though nothing is allocated.
    const Case cases[] = {
        {4, 4, kTexFormatRGBA32, 80, 16},    {0, 4, kTexFormatRGBA32, 0, 0},      {4, 0, kTexFormatRGBA32, 0, 16},
        {4, 4, kTexFormatDXT1, 0, 0},        {4, 4, kTexFormatLumAlpha16, 0, 0},  {3, 5, kTexFormatRGB24, 5 * 9 + 16, 9},
        {4, 4, kTexFormatABGR32, 80, 16},    {2, 2, kTexFormatRGBAFloat, 80, 32}, {-2, 2, kTexFormatRGBA32, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        EXPECT_EQ(ImageBuffer::ComputeStorageBytes(c.width, c.height, c.format), c.storageBytes);
        ImageBuffer buffer(c.width, c.height, c.format);
        EXPECT_EQ(buffer.HasData(), c.storageBytes != 0);
        // The size and format must read back as given even for the cases without storage, such as
        // the width of -2.
        EXPECT_EQ(buffer.GetWidth(), c.width);
        EXPECT_EQ(buffer.GetHeight(), c.height);
        EXPECT_EQ(buffer.GetFormat(), c.format);
        EXPECT_EQ(buffer.GetRowBytes(), c.rowBytes);
        if (buffer.HasData())
        {
            // The whole measure is usable memory (the sanitizer checks), and 16-byte aligned.
            memset(buffer.GetData(), 0x5A, size_t(c.storageBytes));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 16, 0u);
        }
    }
}

TEST(ImageBuffer, SizesBeyondMemoryGiveNoStorageAndAnError)
{
    // Must exist before the buffer is built, since it collects only what is reported during its
    // lifetime.
    ImageReportedMessages messages;
    // A row of INT32_MAX float pixels does not fit the 32-bit row bytes.
    EXPECT_EQ(ImageBuffer::ComputeStorageBytes(INT32_MAX, 1, kTexFormatRGBAFloat), 0u);
    ImageBuffer wide(INT32_MAX, 1, kTexFormatRGBAFloat);
    EXPECT_FALSE(wide.HasData());
    EXPECT_EQ(wide.GetRowBytes(), 0);
    // The direct call and the constructor together must report just one message.
    ASSERT_EQ(messages.Get().size(), 1u);
    EXPECT_NE(messages.Get()[0].find("too large"), std::string::npos);
}

TEST(ImageBuffer, ReformatKeepsStorageThatFits)
{
    ImageBuffer buffer(16, 16, kTexFormatRGBA32);
    uint8_t* const original = buffer.GetData();
    // The last argument decides what happens to a block larger than needed. With false it stays:
    // 8x8 needs 272 bytes and the block has 1040.
    buffer.Reformat(8, 8, kTexFormatRGBA32, false);
    EXPECT_EQ(buffer.GetData(), original);
    EXPECT_EQ(buffer.GetRowBytes(), 32);
    buffer.Reformat(8, 8, kTexFormatRGB565, false);
    EXPECT_EQ(buffer.GetData(), original);
    EXPECT_EQ(buffer.GetRowBytes(), 16);

    ImageBuffer exact(16, 16, kTexFormatRGBA32);
    // With true the storage has to match the measure. The pointer is not compared here, because a
    // new block could come back at the old address.
    exact.Reformat(8, 8, kTexFormatRGBA32, true);
    EXPECT_TRUE(exact.HasData());
    exact.Reformat(8, 8, kTexFormatBGRA32, true); // same measure
    uint8_t* const kept = exact.GetData();
    // 4x16 has the same measure as 8x8, 64 * 4 + 16 = 272, so the block is kept although the shape
    // changes.
    exact.Reformat(4, 16, kTexFormatRGBA32, true);
    EXPECT_EQ(exact.GetData(), kept);

    // Growing needs new storage; the whole new measure is writable.
    buffer.Reformat(32, 32, kTexFormatRGBA32, false);
    ASSERT_TRUE(buffer.HasData());
    memset(buffer.GetData(), 0, 32 * 128 + 16);

    // A description without storage drops it rather than keep pixels a view cannot describe.
    buffer.Reformat(0, 8, kTexFormatRGBA32, false);
    EXPECT_FALSE(buffer.HasData());
    buffer.Reformat(8, 8, kTexFormatDXT5, false);
    EXPECT_FALSE(buffer.HasData());
    // A buffer that lost its storage must be able to get new storage from a later call.
    buffer.Reformat(2, 2, kTexFormatRGBA32, false);
    EXPECT_TRUE(buffer.HasData());
}

TEST(ImageBuffer, AssignCopiesAnotherViewInItsFormat)
{
    GuardedImage source(3, 2, kTexFormatBGRA32);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            source.Set(x, y, 0x40000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x30);
    ImageBuffer buffer(1, 1, kTexFormatRGBA32);
    // The source has 20 bytes per row, 12 of pixels and 8 of padding. The copy packs its rows to
    // 12, so it cannot be one block copy.
    buffer.Assign(source.view, false);
    EXPECT_EQ(buffer.GetWidth(), 3);
    EXPECT_EQ(buffer.GetHeight(), 2);
    EXPECT_EQ(buffer.GetFormat(), kTexFormatBGRA32);
    EXPECT_EQ(buffer.GetRowBytes(), 12);
    EXPECT_EQ(ImageBufferPixel(buffer, 2, 1), source.Get(2, 1));
    EXPECT_TRUE(source.OutsideUntouched());

    uint8_t* const data = buffer.GetData();
    // Assigning a buffer to itself must leave block and pixels alone; releasing the storage first
    // would destroy the source.
    buffer.Assign(buffer, true);
    EXPECT_EQ(buffer.GetData(), data);
    EXPECT_EQ(ImageBufferPixel(buffer, 2, 1), source.Get(2, 1));
}

TEST(ImageBuffer, ResizeConvertReadsItselfBeforeReplacingStorage)
{
    ImageBuffer buffer(2, 2, kTexFormatRGBA32);
    FillImageBufferPattern(buffer);
    const uint32_t topRight = ImageBufferPixel(buffer, 1, 0), bottomLeft = ImageBufferPixel(buffer, 0, 1);
    // The buffer is its own source, and 4x4 needs more storage than 2x2 has, so the old block must
    // live until its pixels are converted.
    buffer.ResizeConvert(buffer, 4, 4, kTexFormatARGB32, 1);
    EXPECT_EQ(buffer.GetWidth(), 4);
    EXPECT_EQ(buffer.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(buffer.GetRowBytes(), 16);
    // Point scaling doubles each pixel; ARGB32 keeps alpha in the low byte.
    const auto toARGB = [](uint32_t rgba) { return rgba << 8 | rgba >> 24; };
    // The top right pixel is 0x01020202, which becomes 0x02020201 once alpha moves to the low
    // byte.
    EXPECT_EQ(ImageBufferPixel(buffer, 3, 0), toARGB(topRight));
    EXPECT_EQ(ImageBufferPixel(buffer, 2, 1), toARGB(topRight));
    EXPECT_EQ(ImageBufferPixel(buffer, 1, 3), toARGB(bottomLeft));

    // An empty source has no pixels to convert, but the buffer still takes the new shape and gets
    // storage.
    buffer.ResizeConvert(ImageView(), 2, 2, kTexFormatRGBA32, 0);
    EXPECT_TRUE(buffer.HasData());
    buffer.ResizeConvert(buffer, 4, 4, kTexFormatPVRTC_RGB4, 0);
    EXPECT_FALSE(buffer.HasData());
    EXPECT_EQ(buffer.GetFormat(), kTexFormatPVRTC_RGB4);
}

TEST(ImageBuffer, ReformatIfNeededOnlyActsOnAChange)
{
    ImageBuffer buffer(4, 2, kTexFormatRGBA32);
    FillImageBufferPattern(buffer);
    uint8_t* const data = buffer.GetData();
    const uint32_t pixel = ImageBufferPixel(buffer, 3, 1);
    buffer.ReformatIfNeeded(4, 2, kTexFormatRGBA32, 2);
    EXPECT_EQ(buffer.GetData(), data);
    EXPECT_EQ(ImageBufferPixel(buffer, 3, 1), pixel);

    // The size is unchanged but the format differs, which is enough to convert. Pixel (3, 1) goes
    // from 0x02040404 to 0x040404 because RGB24 has no alpha.
    buffer.ReformatIfNeeded(4, 2, kTexFormatRGB24, 2);
    EXPECT_EQ(buffer.GetRowBytes(), 12);
    EXPECT_EQ(ImageBufferPixel(buffer, 3, 1), pixel & 0xFFFFFFu);
}

TEST(ImageBuffer, MoveHandsOverStorage)
{
    ImageBuffer first(4, 4, kTexFormatRGBA32);
    uint8_t* const data = first.GetData();
    ImageBuffer second(std::move(first));
    EXPECT_EQ(second.GetData(), data);
    // A moved-from buffer must give up its pointer, or two buffers would own one block.
    EXPECT_FALSE(first.HasData());
    ImageBuffer third(1, 1, kTexFormatAlpha8);
    third = std::move(second);
    EXPECT_EQ(third.GetData(), data);
    EXPECT_EQ(third.GetWidth(), 4);
    EXPECT_FALSE(second.HasData());
}
} // namespace
