// Texture2D's CPU pixel operations: access checks, pixels and rectangles by wrap mode and mip level,
// whole levels, read-back from the render target and encoding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/LogCapture.h"
#include "TextureTestSupport.h"

namespace
{
// Both SetPixel and EncodeToPNG report this text for a format they cannot handle, so the tests
// share it.
const char* const kAccessWriteMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// One ReadPixels call as the device received it.
struct RecordedRead
{
    // These are the values after Texture2D has clipped the request, so they can differ from what
    // the test passed in.
    int x, y, width, height, destinationX, destinationY;
};

// Answers read-backs by writing 10 x row + column (of the rectangle) into the red channel.
class ReadbackDevice : public RecordingTextureDevice
{
public:
    bool ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY) override
    {
        // Recorded before anything is written, so tests can count the reads that reached the
        // device and see that refused ones did not.
        reads.push_back({x, y, width, height, destinationX, destinationY});
        for (int row = 0; row < height; ++row)
        {
            for (int column = 0; column < width; ++column)
            {
                // The step of 3 bytes per texel fits RGB24. The Alpha8 reads in these tests are 1
                // x 1 at the origin, so they touch byte 0 only.
                uint8_t* p = image.GetData() + (destinationY + row) * image.GetRowBytes() + (destinationX + column) * 3;
                p[0] = uint8_t(10 * row + column);
            }
        }
        return true;
    }
    // Lets one device stand for several renderers within a test, since format support in
    // ReadPixels depends on the renderer kind.
    void SetRendererKind(GfxDeviceRenderer renderer) { m_Renderer = renderer; }

    std::vector<RecordedRead> reads;
};

class Texture2DPixelAccess : public TextureTest
{
protected:
    // Every texel's red byte is 10 x y + x (and the other bytes 0 or opaque).
    Texture2D* MakeCoordinateTexture(int width, int height, TextureFormat format, int wrapMode)
    {
        Texture2D* texture = MakeTexture2D(width, height, format, false);
        // The loop below sets one byte per texel, so the remaining bytes have to be cleared first
        // to be predictable.
        std::memset(texture->GetTextureData()->GetPixels(), 0, texture->GetTextureData()->GetImageSize());
        for (int y = 0; y < height; ++y)
        {
            // This is the first byte of the texel: red in RGBA32 and RGB24, but blue in BGRA32 and
            // alpha in ARGB32. Texel (3, 2) holds 23. The format must be uncompressed, since the
            // offset is counted in whole bytes per pixel.
            for (int x = 0; x < width; ++x)
                texture->GetTextureData()->GetPixels()[(y * width + x) * TextureFormatPixelBytes(format)] = uint8_t(10 * y + x);
        }
        texture->SetWrapMode(wrapMode);
        return texture;
    }
    // Packing the float colour back to bytes lets tests compare with the stored coordinate number
    // directly.
    static int Red(const ColorRGBAf& color) { return PackColorRGBA32(color).r; }
};

TEST_F(Texture2DPixelAccess, AccessChecksSayWhyThePixelsAreOutOfReach)
{
    Texture2D* degenerate = MakeTexture2D(4, 0, kTexFormatRGBA32, false);
    degenerate->SetName("flat");
    Texture2D* empty = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    empty->SetName("empty");
    // This texture has no pixel data either, yet the message expected for it is about readability:
    // that check has to come before the one for missing data.
    Texture2D* hidden = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    hidden->SetName("hidden");
    hidden->SetIsReadable(false);
    struct Case
    {
        Texture2D* texture;
        const char* message;
    };
    const Case cases[] = {
        {degenerate, "Texture 'flat' is degenerate (dimensions 4x0)"},
        {empty, "Texture 'empty' has no data"},
        {hidden, "Texture 'hidden' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                 "readable in the Texture Import Settings."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // A refused read returns opaque white, so a caller cannot tell failure from a white texel
        // by the value alone; the message is what shows it.
        EXPECT_EQ(c.texture->GetPixel(0, 0, 0), ColorRGBAf(1, 1, 1, 1));
        EXPECT_EQ(c.texture->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
        ColorRGBA32 color;
        EXPECT_FALSE(c.texture->GetPixels(0, 0, 1, 1, 0, 0, &color));
        // The three calls above share the same access check, so each logs the same text once and
        // nothing else.
        EXPECT_EQ(log.Count(c.message), 3u) << c.message;
        EXPECT_EQ(log.messages.size(), 3u);
    }
}

TEST_F(Texture2DPixelAccess, PixelsOutsideTheImageFollowTheWrapMode)
{
    Texture2D* texture = MakeCoordinateTexture(4, 4, kTexFormatRGBA32, 0);
    EXPECT_EQ(Red(texture->GetPixel(0, -1, 0)), 3) << "repeat wraps to x = 3";
    // Row 5 wraps to 5 - 4 = 1, giving 10 x 1 + 2 = 12.
    EXPECT_EQ(Red(texture->GetPixel(0, 2, 5)), 12);
    texture->SetWrapMode(1);
    EXPECT_EQ(Red(texture->GetPixel(0, -1, 0)), 0) << "clamp holds x = 0";
    // Row 5 is held at the last row, 3, giving 10 x 3 + 2 = 32.
    EXPECT_EQ(Red(texture->GetPixel(0, 2, 5)), 32);

    Texture2D* small = MakeCoordinateTexture(2, 2, kTexFormatRGBA32, 0);
    // The coordinate is scaled by the size without a half-texel shift: 0.5 x 2 = 1 with no
    // fraction, so the neighbours get no weight and the result is 10 + 1.
    EXPECT_EQ(Red(small->GetPixelBilinear(0, 0.5f, 0.5f)), 11) << "texel (1, 1) exactly";

    LogCapture log;
    // A Texture2D has a single image, so index 0 alone is valid. Indices above and below it are
    // refused, and each message names the method that was called.
    EXPECT_EQ(texture->GetPixel(1, 0, 0), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(texture->GetPixelBilinear(-1, 0, 0), ColorRGBAf(1, 1, 1, 1));
    texture->SetPixel(2, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(log.Count("GetPixel called on an undefined image (valid values are 0 - 0"), 1u);
    EXPECT_EQ(log.Count("GetPixelBilinear called on an undefined image (valid values are 0 - 0"), 1u);
    EXPECT_EQ(log.Count("SetPixel called on an undefined image (valid values are 0 - 0"), 1u);
}

TEST_F(Texture2DPixelAccess, SetPixelWritesAPrivateCopyOfSharedPixels)
{
    Texture2D* texture = MakeCoordinateTexture(4, 4, kTexFormatRGBA32, 1);
    SharedTextureData* shared = texture->GetTextureData();
    // The second reference is what makes SetPixel copy before writing. It also keeps the old block
    // alive, so that it can be inspected after the texture has moved on.
    shared->AddReference(); // as the render thread holds it while uploading
    texture->SetPixel(0, 9, 1, ColorRGBAf(1, 0, 0, 1));
    EXPECT_NE(texture->GetTextureData(), shared);
    EXPECT_EQ(Red(texture->GetPixel(0, 3, 1)), 255) << "x clamped to 3";
    // Texel (3, 1) starts at byte 28 and still holds 10 x 1 + 3, while the texture's own copy now
    // reads 255 there.
    EXPECT_EQ(shared->GetPixels()[(1 * 4 + 3) * 4], 13) << "the shared block is left as it was";
    // Dropped only after the last look at the block, because the texture no longer uses it and
    // this reference may be the one keeping it alive.
    shared->DropReference();

    // BGRA32 reads but has no writer; compressed data has no image reference.
    Texture2D* bgra = MakeCoordinateTexture(2, 2, kTexFormatBGRA32, 0);
    Texture2D* dxt = MakeTexture2D(4, 4, kTexFormatDXT1, false);
    LogCapture log;
    bgra->SetPixel(0, 1, 1, ColorRGBAf(1, 1, 1, 1));
    dxt->SetPixel(0, 1, 1, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(log.Count(kAccessWriteMessage), 2u);
    // The value is still 10 x 1 + 1 and not 255, so the refused write changed nothing.
    EXPECT_EQ(PackColorRGBA32(bgra->GetPixel(0, 1, 1)).b, 11) << "stored first, read as blue";
}

TEST_F(Texture2DPixelAccess, RectanglesCheckTheirArgumentsAndWriteTheLevel)
{
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    // Three colours are enough for the rows that test something else, and one too few for the 2 x
    // 2 rectangle.
    const ColorRGBAf three[3] = {};
    ColorRGBA32 out[4];
    struct Case
    {
        int x, y, width, height, count, mip, image;
        const char* message;
    };
    // Each row breaks one rule. In the fourth, columns 3 and 4 are asked for and 3 + 2 exceeds the
    // width of 4. The last is five rows high on a texture of four, yet stays silent, so an empty
    // rectangle is dismissed before the bounds are checked.
    const Case cases[] = {
        {0, 0, 2, 2, 3, 0, 0, "Array size must be at least width*height"},
        {0, 0, 1, 1, 3, 1, 0, "Invalid mip level"},
        {0, 0, 1, 1, 3, 0, 1, "SetPixels called on an undefined image (valid values are 0 - 0"},
        {3, 0, 2, 1, 3, 0, 0, "Texture rectangle is out of bounds"},
        {0, 0, 0, 5, 3, 0, 0, nullptr}, // nothing to write
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        texture->SetPixels(c.x, c.y, c.width, c.height, three, c.count, c.mip, c.image);
        EXPECT_EQ(log.messages.size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        }
    }
    {
        LogCapture log;
        // Both coordinates are negative, but there is one message and it quotes y's -1, not x's
        // -2.
        EXPECT_FALSE(texture->GetPixels(-2, -1, 1, 1, 0, 0, out));
        EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 1, 0, out));
        EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, 3, out));
        // An empty rectangle counts as success and logs nothing, which is why the list below has
        // three messages for four calls.
        EXPECT_TRUE(texture->GetPixels(0, 0, 0, 1, 0, 0, out));
        EXPECT_EQ(log.messages, (std::vector<std::string>{"Texture rectangle is out of bounds (-1 < 0)", "Invalid mip level",
                                                          "GetPixels called on an undefined image (valid values are 0 - 0"}));
    }

    // On level 1 (4 x 4) of an 8 x 8 texture: the rectangle lands at the level's offset.
    Texture2D* mipped = MakeTexture2D(8, 8, kTexFormatRGBA32, true);
    // The four colours all differ, so swapped rows or columns would show, and the last has alpha 0
    // to prove that alpha is written too.
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
    mipped->SetPixels(2, 1, 2, 2, colors, 4, 1, 0);
    ASSERT_TRUE(mipped->GetPixels(2, 1, 2, 2, 1, 0, out));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], PackColorRGBA32(colors[i])) << i;
    // Levels lie one after another in the block, so level 1 begins after the 8 x 8 x 4 = 256 bytes
    // of level 0.
    const uint8_t* level1 = mipped->GetTextureData()->GetPixels() + 8 * 8 * 4;
    // The first colour lands on texel (2, 1), the rectangle's corner, and its red is full.
    EXPECT_EQ(level1[(1 * 4 + 2) * 4 + 0], 255);
    // The last colour lands on texel (3, 2), the opposite corner, where the zero alpha is found.
    EXPECT_EQ(level1[(2 * 4 + 3) * 4 + 3], 0);
}

TEST_F(Texture2DPixelAccess, WholeLevelsNeedABufferThatFitsThem)
{
    Texture2D* texture = MakeCoordinateTexture(4, 4, kTexFormatRGB24, 0);
    // Room for 64 pixels is needed by the 8 x 8 decode further down; the 4 x 4 level uses the
    // first 16.
    std::vector<ColorRGBA32> buffer(64);
    {
        LogCapture log;
        // The count passed in is what gets checked, not the real size of the buffer: 15 is one
        // short of 4 x 4.
        EXPECT_FALSE(texture->GetPixels32(0, buffer.data(), 15));
        EXPECT_FALSE(texture->GetPixels32(3, buffer.data(), 64));
        EXPECT_EQ(log.messages, (std::vector<std::string>{"GetPixels32 failed: insufficent pixel buffer size (15), must be at least 4 x 4",
                                                          "Invalid mip level"}));
    }
    ASSERT_TRUE(texture->GetPixels32(0, buffer.data(), 16));
    // Texel (3, 2) holds 23. RGB24 stores no alpha, so it is filled in as opaque.
    EXPECT_EQ(buffer[2 * 4 + 3], ColorRGBA32(23, 0, 0, 255));

    // SetPixels32 takes exactly a level's pixels, silently nothing else.
    std::vector<ColorRGBA32> colors(16, ColorRGBA32(1, 2, 3, 4));
    {
        LogCapture log;
        texture->SetPixels32(0, colors.data(), 15);
        texture->SetPixels32(4, colors.data(), 16);
        EXPECT_TRUE(log.messages.empty());
        // Neither the short array nor the missing level changed the texture, so the coordinate
        // value is still there.
        EXPECT_EQ(Red(texture->GetPixel(0, 3, 2)), 23);
    }
    texture->SetPixels32(0, colors.data(), 16);
    // The alpha of 4 is lost, since RGB24 has nowhere to keep it, and reads back as 255.
    EXPECT_EQ(PackColorRGBA32(texture->GetPixel(0, 3, 2)), ColorRGBA32(1, 2, 3, 255));

    // A 6 x 6 ETC2 level is decoded at 8 x 8 and handed over at its own size.
    Texture2D* etc = MakeTexture2D(6, 6, kTexFormatETC2_RGBA8, false);
    const SharedTextureData& data = *etc->GetTextureData();
    std::vector<uint8_t> whole(8 * 8 * 4);
    // Decoded separately as the reference. ETC2 works in blocks of 4 x 4, so a side of 6 rounds up
    // to 8.
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC2_RGBA8, 6, 6, 0, data.GetPixels(), data.GetImageSize(), 8, 8, whole.data()));
    {
        LogCapture log;
        // 36 pixels would hold the 6 x 6 result, but the buffer also has to take the padded 8 x 8
        // decode, so 64 are demanded.
        EXPECT_FALSE(etc->GetPixels32(0, buffer.data(), 36));
        EXPECT_EQ(log.Count("GetPixels32 failed: insufficent pixel buffer size (36), must be at least 8 x 8"), 1u);
    }
    ASSERT_TRUE(etc->GetPixels32(0, buffer.data(), 64));
    for (int y = 0; y < 6; ++y)
    {
        // The result is packed at 6 texels per row and the reference at 8: texel (0, 1) is entry 6
        // in one and entry 8 in the other.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(std::memcmp(&buffer[size_t(y) * 6 + size_t(x)], &whole[(size_t(y) * 8 + size_t(x)) * 4], 4), 0) << x << "," << y;
    }
    // No software decoder for DXT: the call fails instead of handing back an untouched buffer.
    Texture2D* dxt = MakeTexture2D(8, 8, kTexFormatDXT5, false);
    EXPECT_FALSE(dxt->GetPixels32(0, buffer.data(), 64));
}

TEST_F(Texture2DPixelAccess, ReadPixelsChecksTheRectangleAndClipsItToTheTexture)
{
    ReadbackDevice readback;
    // Set so that the error about reading outside a frame does not join the messages that the
    // cases compare exactly.
    readback.SetInsideFrame(true);
    readback.SetRendererKind(kGfxRendererOpenGLES3x);
    SetGfxDevice(&readback);
    Texture2D* texture = MakeCoordinateTexture(4, 4, kTexFormatRGB24, 0);
    Texture2D* rgba = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    struct Case
    {
        Texture2D* texture;
        int image, x, y, width, height, destinationX, destinationY;
        const char* message;
    };
    // A destination column of 4 is the first one past a width of 4, and -1 lies just before row 0.
    // Negative sizes, a wrong image index and an unsupported format each have their own message.
    const Case cases[] = {
        {texture, 0, 0, 0, 1, 1, 4, 0, "Trying to read pixels out of bounds"},
        {texture, 0, 0, 0, 1, 1, 0, -1, "Trying to read pixels out of bounds"},
        {texture, 0, 0, 0, -1, 1, 0, 0, "Negative read pixels rectangle width|height"},
        {texture, 1, 0, 0, 1, 1, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {rgba, 0, 0, 0, 1, 1, 0, 0, "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.texture->ReadPixels(c.image, c.x, c.y, c.width, c.height, c.destinationX, c.destinationY, false, false);
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
    }
    // The refusals all happen before the device is asked for anything.
    EXPECT_TRUE(readback.reads.empty());

    // Sticking out on the right and below: shortened to the texture. A negative source x eats into
    // the width.
    texture->ReadPixels(0, 2, 0, 6, 9, 1, 1, false, false);
    // Column -1 does not exist in the source, so x moves to 0 and the width drops from 3 to 2.
    texture->ReadPixels(0, -1, 3, 3, 1, 0, 0, false, false);
    ASSERT_EQ(readback.reads.size(), 2u);
    // Writing starts at destination (1, 1), which leaves 4 - 1 = 3 columns and rows, so 6 x 9
    // becomes 3 x 3 while the source x stays 2.
    EXPECT_EQ((std::vector<int>{readback.reads[0].x, readback.reads[0].width, readback.reads[0].height}), (std::vector<int>{2, 3, 3}));
    EXPECT_EQ((std::vector<int>{readback.reads[1].x, readback.reads[1].y, readback.reads[1].width}), (std::vector<int>{0, 3, 2}));

    // Flipped: the rectangle's rows are reversed in place; texel (0, 1) beside it is untouched.
    texture->ReadPixels(0, 0, 0, 2, 3, 1, 1, true, false);
    // The rectangle covers columns 1 to 2 and rows 1 to 3. Its last row, which the device filled
    // with 20 and 21, ends up in texture row 1, and its first row, 0 and 1, in row 3.
    EXPECT_EQ(Red(texture->GetPixel(0, 1, 1)), 20);
    EXPECT_EQ(Red(texture->GetPixel(0, 2, 3)), 1);
    EXPECT_EQ(Red(texture->GetPixel(0, 0, 1)), 10);

    // Outside a frame the read still happens, after the warning-worthy error.
    readback.SetInsideFrame(false);
    {
        LogCapture log;
        texture->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
        EXPECT_EQ(log.Count("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."), 1u);
    }
    // Two clipped reads, the flipped one and this one make four: the error did not stop the read.
    EXPECT_EQ(readback.reads.size(), 4u);

    // Alpha8 only where the device can read alpha alone.
    readback.SetInsideFrame(true);
    Texture2D* alpha = MakeTexture2D(4, 4, kTexFormatAlpha8, false);
    {
        LogCapture log;
        readback.SetRendererKind(kGfxRendererNone);
        alpha->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
        EXPECT_EQ(log.messages.size(), 1u);
        readback.SetRendererKind(kGfxRendererMetal);
        alpha->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
        // The count stays at 1: the first renderer kind was refused with a message, and Metal
        // added none.
        EXPECT_EQ(log.messages.size(), 1u);
    }
    // Only the Metal read reached the device, taking the total from 4 to 5.
    EXPECT_EQ(readback.reads.size(), 5u);

    // Rebuilding mips averages the read pixels into level 1: (0 + 1 + 10 + 11) / 4.
    Texture2D* mipped = MakeTexture2D(8, 8, kTexFormatRGB24, true);
    mipped->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, true);
    // Level 0 takes 8 x 8 x 3 = 192 bytes, so this is the red byte of level 1's first texel.
    const uint8_t level1Red = mipped->GetTextureData()->GetPixels()[8 * 8 * 3];
    // The sum is 22 and the average 5.5, so rounding either way is accepted.
    EXPECT_TRUE(level1Red == 5 || level1Red == 6) << int(level1Red);
    // The fixture's device goes back in place before the local one leaves scope, otherwise the
    // global device would point at a destroyed object.
    SetGfxDevice(device.get());
}

TEST_F(Texture2DPixelAccess, EncodeToWritesTheImageTopRowFirst)
{
    Texture2D* texture = MakeCoordinateTexture(3, 2, kTexFormatARGB32, 0);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(texture->EncodeToPNG(bytes));
    const PngReadBack png = ReadPngFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(png.width, 3);
    // Colour type 6 means RGBA, so every fourth byte is alpha. Offsets 3, 7 and 11 belong to the
    // file's first row, and 15 is the first texel of its second row, which is texture texel (0, 0)
    // with value 0.
    EXPECT_EQ(png.colorType, 6);
    // The coordinate bytes sit in ARGB32's alpha: the file's first row is texture row 1.
    EXPECT_EQ((std::vector<uint8_t>{png.rows[3], png.rows[7], png.rows[11], png.rows[15]}), (std::vector<uint8_t>{10, 11, 12, 0}));

    // The array still holds the PNG from above, so the call has to replace its contents for the
    // result to read as a JPEG.
    ASSERT_TRUE(texture->EncodeTo(bytes, 1, 90));
    int width = 0, height = 0;
    EXPECT_FALSE(ReadJpegFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), width, height).empty());
    EXPECT_EQ(width, 3);

    Texture2D* dxt = MakeTexture2D(4, 4, kTexFormatDXT1, false);
    Texture2D* empty = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    LogCapture log;
    // Type 1 gave a JPEG just before; type 2 is refused with a message that still speaks of JPG.
    EXPECT_FALSE(texture->EncodeTo(bytes, 2, 90));
    EXPECT_FALSE(dxt->EncodeToPNG(bytes));
    EXPECT_FALSE(empty->EncodeToPNG(bytes));
    // The three failures differ in cause and are logged in call order: an unknown type, a
    // compressed format that cannot be accessed as an image, and a texture without any data.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Failed to encode to JPG", kAccessWriteMessage, "Unable to retrieve image reference"}));
}
} // namespace
