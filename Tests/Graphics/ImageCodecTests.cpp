// PNG and JPEG decoding into textures and encoding back, against files made and read with libpng and
// libjpeg directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

// Under a sanitizer the allocator is the sanitizer's, and so is the count of what it holds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUARN_CODEC_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUARN_CODEC_SANITIZER_HEAP 1
#endif
#endif
#ifdef QUARN_CODEC_SANITIZER_HEAP
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include "Platform/Shell/WholeFile.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageView.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "TextureTestSupport.h"

namespace
{
using ImageCodec = TextureTest;

// The question mark as users see it, top row first ("R" red, "." white).
const char* const kCodecErrorImageTopFirst[8] = {
    "..RRRR..", ".RR..RR.", ".RR..RR.", "....RR..", "...RR...", "........", "...RR...", "...RR...",
};

// An RGBA image whose pixel (x, y) (y from the top) is (16 x, 16 y, x + y, 255 - x), rows top first.
std::vector<uint8_t> CodecGradient(int width, int height, int channels)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t rgba[4] = {uint8_t(16 * x), uint8_t(16 * y), uint8_t(x + y), uint8_t(255 - x)};
            pixels.insert(pixels.end(), rgba, rgba + channels);
        }
    }
    return pixels;
}

std::vector<uint8_t> CodecDecode(ImageDecoder& decoder, const std::vector<uint8_t>& file, TextureFormat format, int pixelBytes)
{
    decoder.InitFromMemory(file.data(), file.size());
    std::vector<uint8_t> pixels(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * size_t(pixelBytes));
    decoder.Decode(pixels.data(), size_t(decoder.GetWidth()) * size_t(pixelBytes), false, format);
    return pixels;
}

std::vector<uint8_t> CodecBytes(const dynamic_array<uint8_t>& array) { return std::vector<uint8_t>(array.begin(), array.end()); }

// The bytes the process's allocator has handed out and not had back.
size_t CodecHeapBytes()
{
#ifdef QUARN_CODEC_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The same file claiming another size: the PNG's IHDR (checksum renewed) or the JPEG's frame header.
std::vector<uint8_t> CodecClaimSize(std::vector<uint8_t> file, uint32_t width, uint32_t height, bool png)
{
    if (png)
    {
        // Signature, then the IHDR chunk: length, type, width, height, ..., CRC over type and data.
        const uint8_t size[8] = {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                                 uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height)};
        std::memcpy(&file[16], size, 8);
        const uint32_t crc = PngChunkCrc32(&file[12], 17);
        const uint8_t crcBytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        std::memcpy(&file[29], crcBytes, 4);
        return file;
    }
    for (size_t at = 2; at + 9 < file.size(); ++at)
        if (file[at] == 0xFF && file[at + 1] == 0xC0)
        {
            file[at + 5] = uint8_t(height >> 8);
            file[at + 6] = uint8_t(height);
            file[at + 7] = uint8_t(width >> 8);
            file[at + 8] = uint8_t(width);
            break;
        }
    return file;
}

// What the process writes to standard error while it lives, kept in a file at the path.
class CodecStandardError
{
public:
    explicit CodecStandardError(const std::string& path) : m_Path(path)
    {
        std::fflush(stderr);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0)
            return;
        m_Saved = dup(STDERR_FILENO);
        m_Captured = m_Saved >= 0 && dup2(file, STDERR_FILENO) >= 0;
        close(file);
    }
    ~CodecStandardError() { Restore(); }
    CodecStandardError(const CodecStandardError&) = delete;
    CodecStandardError& operator=(const CodecStandardError&) = delete;

    // Puts standard error back; what was written to it.
    std::string Take()
    {
        Restore();
        if (!m_Captured)
            return "(standard error could not be captured)";
        std::ifstream in(m_Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void Restore()
    {
        if (m_Saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        close(m_Saved);
        m_Saved = -1;
    }

    std::string m_Path;
    int m_Saved = -1;
    bool m_Captured = false;
};

TEST_F(ImageCodec, BytesThatAreNeitherImageLeaveTheErrorImage)
{
    const std::vector<uint8_t> png = MakePng({4, 4, 8, PNG_COLOR_TYPE_GRAY, false, std::vector<uint8_t>(16, 7)});
    std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + 40);
    struct Case
    {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"four other bytes", {0x12, 0x34, 0x56, 0x78}},
        {"nothing", {}},
        {"a PNG signature and no more", {0x89, 'P', 'N', 'G'}},
        {"a PNG cut inside its data", truncatedPng},
        {"a JPEG marker and garbage", {0xFF, 0xD8, 0x00, 0x11, 0x22}},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture2D(16, 16, kTexFormatARGB32, true);
        device->uploads.clear();
        LogCapture log;
        EXPECT_FALSE(LoadImageIntoTexture(*texture, c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), 0, false)) << c.label;
        EXPECT_TRUE(log.messages.empty()) << c.label;
        ASSERT_NE(texture->GetTextureData(), nullptr);
        EXPECT_EQ(texture->GetSourceWidth(), 8);
        EXPECT_EQ(texture->GetTextureData()->GetFormat(), kTexFormatRGB24);
        EXPECT_FALSE(texture->HasMips());
        for (int y = 0; y < 8; ++y)
        {
            // Stored bottom first: stored row y is the picture's row 7 - y.
            const uint8_t* row = texture->GetTextureData()->GetPixels() + y * 24;
            for (int x = 0; x < 8; ++x)
            {
                const bool red = kCodecErrorImageTopFirst[7 - y][x] == 'R';
                EXPECT_EQ(std::vector<uint8_t>(row + 3 * x, row + 3 * x + 3), (std::vector<uint8_t>{255, uint8_t(red ? 0 : 255), uint8_t(red ? 0 : 255)}))
                    << c.label << " at " << x << "," << y;
            }
        }
        ASSERT_EQ(device->uploads.size(), 1u) << "what users see is uploaded";
        EXPECT_EQ(device->uploads[0].width, 8);
    }
}

TEST_F(ImageCodec, PngTransformsGiveEightBitChannelsInTheAskedOrder)
{
    // 16-bit gray with a tRNS key: the key and only the key is transparent.
    PngFixture gray16{3, 1, 16, PNG_COLOR_TYPE_GRAY, false, {0x12, 0x34, 0x12, 0x35, 0xFF, 0x00}};
    gray16.transparentGray = 0x1234;
    // A 2-bit palette with alpha for its first two entries.
    PngFixture palette{4, 1, 2, PNG_COLOR_TYPE_PALETTE, false, {0b00011001}};
    palette.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    palette.paletteAlpha = {0, 128};
    PngFixture rgb{2, 1, 8, PNG_COLOR_TYPE_RGB, false, {1, 2, 3, 4, 5, 6}};
    PngFixture gray1{8, 1, 1, PNG_COLOR_TYPE_GRAY, false, {0b10100000}};
    PngFixture grayAlpha{1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {9, 99}};
    struct Case
    {
        const char* label;
        const PngFixture* fixture;
        TextureFormat format;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {"16-bit gray key as RGBA32", &gray16, kTexFormatRGBA32, {0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0xFF, 0xFF, 0xFF, 255}},
        {"palette as ARGB32", &palette, kTexFormatARGB32, {0, 10, 20, 30, 128, 40, 50, 60, 255, 70, 80, 90, 128, 40, 50, 60}},
        {"palette as BGRA32", &palette, kTexFormatBGRA32, {30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255, 60, 50, 40, 128}},
        {"RGB as ARGB32 fills alpha first", &rgb, kTexFormatARGB32, {255, 1, 2, 3, 255, 4, 5, 6}},
        {"RGB as RGBA32 fills alpha last", &rgb, kTexFormatRGBA32, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"1-bit gray widened", &gray1, kTexFormatRGBA32,
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
        {"gray with alpha as ARGB32", &grayAlpha, kTexFormatARGB32, {99, 9, 9, 9}},
    };
    for (const Case& c : cases)
    {
        PngDecoder decoder;
        const std::vector<uint8_t> file = MakePng(*c.fixture);
        ASSERT_FALSE(file.empty()) << c.label;
        EXPECT_EQ(CodecDecode(decoder, file, c.format, 4), c.pixels) << c.label;
        EXPECT_FALSE(decoder.IsFailed()) << c.label;
    }

    // An interlaced file reads as the plain one; gAMA 0.5 is the screen's own, gAMA 1.0 brightens.
    PngFixture plain{4, 3, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, CodecGradient(4, 3, 4)};
    PngFixture interlaced = plain;
    interlaced.interlaced = true;
    PngDecoder plainDecoder, interlacedDecoder;
    EXPECT_EQ(CodecDecode(interlacedDecoder, MakePng(interlaced), kTexFormatRGBA32, 4), plain.rows);
    EXPECT_EQ(CodecDecode(plainDecoder, MakePng(plain), kTexFormatRGBA32, 4), plain.rows);
    PngFixture mid{1, 1, 8, PNG_COLOR_TYPE_GRAY, false, {128}};
    mid.gamma = 0.5;
    PngDecoder same, brighter;
    EXPECT_EQ(CodecDecode(same, MakePng(mid), kTexFormatRGBA32, 4)[0], 128);
    mid.gamma = 1.0;
    const int brightened = CodecDecode(brighter, MakePng(mid), kTexFormatRGBA32, 4)[0];
    EXPECT_NEAR(brightened, 181, 1) << "255 x (128 / 255) ^ (1 / 2)";
}

TEST_F(ImageCodec, DecodersFailQuietlyAndCompletely)
{
    const std::vector<uint8_t> png = MakePng({2, 2, 8, PNG_COLOR_TYPE_RGB, false, std::vector<uint8_t>(12, 5)});
    const std::vector<uint8_t> jpeg = MakeJpeg(std::vector<uint8_t>(16 * 8 * 3, 100), 16, 8, 3, 90);
    // Headers beyond 16384 a side are refused before anything is sized for them.
    const std::vector<uint8_t> widePng = MakePng({16385, 1, 8, PNG_COLOR_TYPE_GRAY, false, std::vector<uint8_t>(16385, 1)});
    const std::vector<uint8_t> wideJpeg = MakeJpeg(std::vector<uint8_t>(16400 * 8, 1), 16400, 8, 1, 50);
    ASSERT_FALSE(widePng.empty());
    ASSERT_FALSE(wideJpeg.empty());
    struct Case
    {
        const char* label;
        bool isPng;
        std::vector<uint8_t> file;
        TextureFormat format;
        bool headerFails;
    };
    const Case cases[] = {
        {"PNG to RGB24", true, png, kTexFormatRGB24, false},
        {"JPEG to RGBA4444", false, jpeg, kTexFormatRGBA4444, false},
        {"PNG wider than 16384", true, widePng, kTexFormatRGBA32, true},
        {"JPEG wider than 16384", false, wideJpeg, kTexFormatRGB24, true},
        {"PNG with a bad data CRC", true, CorruptPngChunkCrc(png, "IDAT"), kTexFormatRGBA32, false},
        // Within 16384 a side, above 8192 x 8192 pixels: a few header bytes do not buy 80 million pixels.
        {"JPEG claiming 9843 x 8199", false, CodecClaimSize(jpeg, 9843, 8199, false), kTexFormatRGB24, true},
        {"PNG claiming 9843 x 8199", true, CodecClaimSize(png, 9843, 8199, true), kTexFormatRGBA32, true},
    };
    for (const Case& c : cases)
    {
        PngDecoder pngDecoder;
        JpegDecoder jpegDecoder;
        ImageDecoder& decoder = c.isPng ? static_cast<ImageDecoder&>(pngDecoder) : jpegDecoder;
        decoder.InitFromMemory(c.file.data(), c.file.size());
        EXPECT_EQ(decoder.IsFailed(), c.headerFails) << c.label;
        std::vector<uint8_t> pixels(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4 + 4);
        decoder.Decode(pixels.data(), size_t(decoder.GetWidth()) * 4, false, c.format);
        EXPECT_TRUE(decoder.IsFailed()) << c.label;
        EXPECT_EQ(decoder.GetWidth(), 0) << c.label;
        EXPECT_EQ(decoder.GetHeight(), 0) << c.label;
    }

    // With the CRC switch off, the damaged chunk is used as it is.
    PngDecoder tolerant;
    tolerant.SetCheckCRC(false);
    EXPECT_EQ(CodecDecode(tolerant, CorruptPngChunkCrc(png, "IDAT"), kTexFormatRGBA32, 4),
              (std::vector<uint8_t>{5, 5, 5, 255, 5, 5, 5, 255, 5, 5, 5, 255, 5, 5, 5, 255}));
    EXPECT_FALSE(tolerant.IsFailed());

    // Loading the wide ones leaves the error image without the texture ever being sized for them.
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatARGB32, false);
    LogCapture log;
    EXPECT_FALSE(LoadImageIntoTexture(*texture, widePng.data(), widePng.size(), 0, false));
    EXPECT_FALSE(LoadImageIntoTexture(*texture, wideJpeg.data(), wideJpeg.size(), 0, false));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(texture->GetSourceWidth(), 8);
}

// libpng's messages reach the engine's console, never standard error: each warning, with the image
// loaded as it is without the chunks complained of; an error once, with the error image. What a
// message quotes of the file (a profile's name) is escaped on one line.
TEST_F(ImageCodec, PngMessagesAreToldOnTheConsoleAndNeverOnStandardError)
{
    PngFixture picture{2, 2, 8, PNG_COLOR_TYPE_RGB, false, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}};
    picture.compressedText = 16;
    const std::vector<uint8_t> png = MakePng(picture);
    // A profile of a header alone, its length given right, without the signature a profile carries.
    std::vector<uint8_t> unsignedProfile(132, 0);
    unsignedProfile[3] = 132;
    const auto withProfile = [&](const std::string& name) { return InsertPngChunk(png, "iCCP", PngIccpChunkData(name, unsignedProfile)); };
    const std::vector<uint8_t> cut(png.begin(), png.end() - 20);
    struct Case
    {
        const char* label;
        std::vector<uint8_t> file;
        bool loads;
        std::string told;
    };
    const Case cases[] = {
        {"a text chunk with a bad CRC", CorruptPngChunkCrc(png, "zTXt"), true, "PNG warning: zTXt: CRC error\n"},
        {"a profile without its signature", withProfile("icc"), true, "PNG warning: iCCP: profile 'icc': 0h: invalid signature\n"},
        {"a profile named with terminal control bytes and a line feed", withProfile("\x1b[2J\x07\nX"), true,
         "PNG warning: iCCP: profile '\\x1b[2J\\x07\\x0aX': 0h: invalid signature\n"},
        {"a profile without its signature, then a text chunk with a bad CRC", CorruptPngChunkCrc(withProfile("icc"), "zTXt"), true,
         "PNG warning: iCCP: profile 'icc': 0h: invalid signature\nPNG warning: zTXt: CRC error\n"},
        {"a bad CRC on the image data", CorruptPngChunkCrc(png, "IDAT"), false, "PNG error: IDAT: CRC error\n"},
        {"cut inside the image data", cut, false, "PNG error: Read Error\n"},
    };
    Texture2D* intact = MakeTexture2D(4, 4, kTexFormatARGB32, false);
    ASSERT_TRUE(LoadImageIntoTexture(*intact, png.data(), png.size(), 0, false));
    const std::vector<uint8_t> intactPixels(intact->GetTextureData()->GetPixels(), intact->GetTextureData()->GetPixels() + 2 * 2 * 4);
    TemporaryFolder folder("png-messages");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Texture2D* texture = MakeTexture2D(4, 4, kTexFormatARGB32, false);
        LogCapture log;
        CodecStandardError standardError(folder.Path("stderr"));
        EXPECT_EQ(LoadImageIntoTexture(*texture, c.file.data(), c.file.size(), 0, false), c.loads);
        EXPECT_EQ(standardError.Take(), "");
        EXPECT_EQ(log.Printed(), c.told);
        EXPECT_TRUE(log.messages.empty());
        if (c.loads)
        {
            ASSERT_EQ(texture->GetSourceWidth(), 2);
            EXPECT_EQ(std::vector<uint8_t>(texture->GetTextureData()->GetPixels(), texture->GetTextureData()->GetPixels() + 2 * 2 * 4),
                      intactPixels);
        }
        else
            EXPECT_EQ(texture->GetSourceWidth(), 8) << "the error image";
        DestroyObjectNow(texture);
    }
    DestroyObjectNow(intact);

    // The writer's messages go the same way: a picture of no width is refused by the library.
    LogCapture log;
    CodecStandardError standardError(folder.Path("stderr"));
    const uint8_t pixel[4] = {1, 2, 3, 4};
    dynamic_array<uint8_t> sink;
    EXPECT_FALSE(WritePNGImage(pixel, 0, 1, 4, kTexFormatRGBA32, &sink, &AppendToByteSink));
    EXPECT_EQ(standardError.Take(), "");
    EXPECT_EQ(log.Printed(), "PNG warning: Image width is zero in IHDR\nPNG error: Invalid IHDR data\n");
}

TEST_F(ImageCodec, JpegDecodesInEveryOrderAndWhenCutShort)
{
    const int width = 16, height = 64;
    const std::vector<uint8_t> rgb = CodecGradient(width, height, 3);
    const std::vector<uint8_t> file = MakeJpeg(rgb, width, height, 3, 95);
    int readWidth = 0, readHeight = 0;
    const std::vector<uint8_t> reference = ReadJpegFile(file, readWidth, readHeight);
    ASSERT_EQ(readWidth, width);

    struct Case
    {
        TextureFormat format;
        int pixelBytes;
        int r, g, b, a; // byte positions, -1 for none
    };
    const Case cases[] = {
        {kTexFormatRGB24, 3, 0, 1, 2, -1}, {kTexFormatBGR24, 3, 2, 1, 0, -1}, {kTexFormatRGBA32, 4, 0, 1, 2, 3},
        {kTexFormatARGB32, 4, 1, 2, 3, 0}, {kTexFormatBGRA32, 4, 2, 1, 0, 3},
    };
    for (const Case& c : cases)
    {
        JpegDecoder decoder;
        const std::vector<uint8_t> pixels = CodecDecode(decoder, file, c.format, c.pixelBytes);
        ASSERT_FALSE(decoder.IsFailed()) << c.format;
        for (int i = 0; i < width * height; ++i)
        {
            const uint8_t* p = &pixels[size_t(i) * size_t(c.pixelBytes)];
            ASSERT_EQ((std::vector<int>{p[c.r], p[c.g], p[c.b]}),
                      (std::vector<int>{reference[size_t(i) * 3], reference[size_t(i) * 3 + 1], reference[size_t(i) * 3 + 2]}))
                << "format " << c.format << " pixel " << i;
            if (c.a >= 0)
            {
                ASSERT_EQ(p[c.a], 255);
            }
        }
    }

    // Cut short past most of its data: the appended end-of-image marker ends the stream and the rows
    // already coded decode as before; with flip the image's top row is the last one.
    size_t scan = 2;
    while (scan < file.size() && !(file[scan - 2] == 0xFF && file[scan - 1] == 0xDA))
        ++scan;
    const std::vector<uint8_t> cut(file.begin(), file.begin() + long(scan + (file.size() - scan) * 7 / 8));
    JpegDecoder decoder;
    decoder.InitFromMemory(cut.data(), cut.size());
    ASSERT_FALSE(decoder.IsFailed());
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    decoder.Decode(pixels.data(), size_t(width) * 3, true, kTexFormatRGB24);
    EXPECT_FALSE(decoder.IsFailed());
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - width * 3, pixels.end()), std::vector<uint8_t>(reference.begin(), reference.begin() + width * 3));
}

TEST_F(ImageCodec, AJpegWhoseDataEndsEarlyStopsThereAndLeavesTheRestBlack)
{
    const int width = 64, height = 256;
    const std::vector<uint8_t> file = MakeJpeg(CodecGradient(width, height, 3), width, height, 3, 95);
    int readWidth = 0, readHeight = 0;
    const std::vector<uint8_t> reference = ReadJpegFile(file, readWidth, readHeight);
    ASSERT_EQ(readHeight, height);
    size_t scan = 2;
    while (scan < file.size() && !(file[scan - 2] == 0xFF && file[scan - 1] == 0xDA))
        ++scan;
    const std::vector<uint8_t> cut(file.begin(), file.begin() + long(scan + (file.size() - scan) * 3 / 4));

    // Data that ends before half the rows is a damaged image.
    const std::vector<uint8_t> cutEarly(file.begin(), file.begin() + long(scan + (file.size() - scan) / 4));
    JpegDecoder early;
    CodecDecode(early, cutEarly, kTexFormatRGB24, 3);
    EXPECT_TRUE(early.IsFailed());
    EXPECT_EQ(early.GetWidth(), 0);

    JpegDecoder decoder;
    decoder.InitFromMemory(cut.data(), cut.size());
    ASSERT_FALSE(decoder.IsFailed());
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> pixels(rowBytes * height, 0x55);
    decoder.Decode(pixels.data(), rowBytes, false, kTexFormatRGB24);
    EXPECT_FALSE(decoder.IsFailed()) << "a short file still decodes";
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + long(rowBytes)),
              std::vector<uint8_t>(reference.begin(), reference.begin() + long(rowBytes)))
        << "the rows the data reached are the image's";
    // Made-up rows would be mid-grey (coefficients of zero); the rows past the data are black.
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - long(rowBytes), pixels.end()), std::vector<uint8_t>(rowBytes, 0));

    // The whole file is not cut short anywhere.
    JpegDecoder whole;
    EXPECT_EQ(CodecDecode(whole, file, kTexFormatRGB24, 3), reference);
}

// A progressive file with its DC scans first loads as the baseline one does.
TEST_F(ImageCodec, AProgressiveJpegLoadsAsTheBaselineOneDoes)
{
    const int width = 24, height = 16;
    const std::vector<uint8_t> progressive = MakeJpeg(CodecGradient(width, height, 3), width, height, 3, 90, JpegCoding::kProgressive);
    int readWidth = 0, readHeight = 0;
    const std::vector<uint8_t> reference = ReadJpegFile(progressive, readWidth, readHeight);
    ASSERT_EQ(readHeight, height);
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatARGB32, false);
    LogCapture log;
    ASSERT_TRUE(LoadImageIntoTexture(*texture, progressive.data(), progressive.size(), 0, false));
    EXPECT_EQ(log.Printed(), "");
    EXPECT_TRUE(log.messages.empty());
    ASSERT_EQ(texture->GetSourceWidth(), width);
    // Stored bottom first: the texture's last row is the image's top row.
    const uint8_t* lastRow = texture->GetTextureData()->GetPixels() + (height - 1) * width * 3;
    EXPECT_EQ(std::vector<uint8_t>(lastRow, lastRow + width * 3), std::vector<uint8_t>(reference.begin(), reference.begin() + width * 3));
}

// Headers claiming the largest picture the loader takes, over data that could never code it: a few
// bytes must not cost a texture of that size, its decode and its upload. Such a file loads as the
// error image, told in one line, and the texture is never sized for it. Grown by comments to as many
// bytes as the picture may take, a file whose data stops at once or whose progression is broken is
// still a damaged image, and still loads as the error image. Grown by zeros after its end instead, a
// file is judged on its bytes up to the end once they are read, and is refused then. A PNG cannot buy
// its rows so: the rows its data leaves out fail the decode.
TEST_F(ImageCodec, AFileWhoseBytesCannotHoldItsPictureLoadsAsTheErrorImage)
{
    // A baseline file claiming 8192 x 8192, cut four bytes into its scan's data.
    const std::vector<uint8_t> small = MakeJpeg(CodecGradient(16, 16, 3), 16, 16, 3, 90);
    size_t scan = 2;
    while (scan < small.size() && !(small[scan - 2] == 0xFF && small[scan - 1] == 0xDA))
        ++scan;
    const size_t scanHeader = (size_t(small[scan]) << 8) | small[scan + 1];
    std::vector<uint8_t> cut = CodecClaimSize(small, 8192, 8192, false);
    cut.resize(scan + scanHeader + 4);
    // A PNG of 8192 one-bit pixels a row, claiming 8192 rows: its data holds one.
    const std::vector<uint8_t> oneRow = CodecClaimSize(MakePng({8192, 1, 1, PNG_COLOR_TYPE_GRAY, false, std::vector<uint8_t>(1024, 0x5A)}), 8192,
                                                       8192, true);
    const std::vector<uint8_t> arithmetic = MakeArithmeticJpegWithEmptyScan();
    const std::vector<uint8_t> oneDcScan = MakeJpegWithOneChromaDcScan();
    const std::vector<uint8_t> noDcScan = MakeJpegWithoutDcScan();
    const auto zerosAfter = [](std::vector<uint8_t> file, size_t size) {
        file.resize(size, 0);
        return file;
    };
    // Ten arithmetic-coded scans of the gray DC, refined bit by bit: the library reads them all, and
    // the end, before it makes a row.
    std::vector<JpegScanFixture> tenScans = JpegScansOfEveryBit(1);
    tenScans.resize(10);
    const std::vector<uint8_t> multiScan = MakeProgressiveJpeg({8192, 1, true, tenScans});
    ASSERT_EQ(arithmetic.size(), 96u);
    ASSERT_EQ(oneDcScan.size(), 8316u);
    ASSERT_EQ(noDcScan.size(), 244u);
    const auto tooFew = [](size_t bytes) {
        return "Damaged JPEG data: " + std::to_string(bytes) + " bytes are too few for an image of 8192 x 8192 pixels\n";
    };
    struct Case
    {
        const char* label;
        std::vector<uint8_t> file;
        bool headerRead; // the header alone passes
        std::string told;
    };
    const Case cases[] = {
        {"an arithmetic-coded scan holding no byte", arithmetic, false, tooFew(96)},
        {"one DC scan of one chroma component", oneDcScan, false, tooFew(8316)},
        {"an AC band before any DC scan", noDcScan, false, tooFew(244)},
        {"a scan cut after four bytes", cut, false, tooFew(cut.size())},
        {"an AC band before any DC scan, grown to 64 KiB", PadJpegWithComments(noDcScan, 65536), true,
         "Inconsistent progression sequence for component 0 coefficient 0\n"},
        {"a scan cut after four bytes, grown to 64 KiB", PadJpegWithComments(cut, 65536), true,
         "Corrupt JPEG data: premature end of data segment\n"},
        {"an arithmetic-coded scan holding no byte, zeros after its end to 64 KiB", zerosAfter(arithmetic, 65536), true, tooFew(96)},
        {"ten arithmetic-coded scans, zeros after their end to 1 MiB", zerosAfter(multiScan, 1048576), true, tooFew(multiScan.size())},
        {"a PNG holding one of its rows", oneRow, true, "PNG error: Not enough image data\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        {
            PngDecoder pngDecoder;
            JpegDecoder jpegDecoder;
            ImageDecoder& header = c.file[0] == 0x89 ? static_cast<ImageDecoder&>(pngDecoder) : jpegDecoder;
            LogCapture quiet;
            header.InitFromMemory(c.file.data(), c.file.size());
            EXPECT_EQ(header.IsFailed(), !c.headerRead);
            EXPECT_EQ(header.GetWidth(), c.headerRead ? 8192 : 0);
        }
        Texture2D* texture = MakeTexture2D(4, 4, kTexFormatARGB32, true);
        device->uploads.clear();
        LogCapture log;
        EXPECT_FALSE(LoadImageIntoTexture(*texture, c.file.data(), c.file.size(), 0, false));
        EXPECT_EQ(texture->GetSourceWidth(), 8);
        EXPECT_EQ(texture->GetSourceHeight(), 8);
        EXPECT_EQ(texture->GetTextureData()->GetFormat(), kTexFormatRGB24);
        ASSERT_EQ(device->uploads.size(), 1u);
        EXPECT_EQ(device->uploads[0].width, 8) << "only the error image is uploaded";
        EXPECT_EQ(log.Printed(), c.told) << "told once";
        EXPECT_TRUE(log.messages.empty());
        DestroyObjectNow(texture);
    }

    // The bound is 1024 pixels a byte of the file: an arithmetic-coded 1024 x 1024 of 1024 bytes loads
    // whole, one of a byte fewer is refused.
    const std::vector<uint8_t> atBound = PadJpegWithComments(MakeArithmeticJpegWithEmptyScan(1024), 1024);
    const std::vector<uint8_t> belowBound = PadJpegWithComments(MakeArithmeticJpegWithEmptyScan(1024), 1023);
    ASSERT_EQ(atBound.size(), 1024u);
    ASSERT_EQ(belowBound.size(), 1023u);
    int readWidth = 0, readHeight = 0;
    const std::vector<uint8_t> reference = ReadJpegFile(atBound, readWidth, readHeight);
    ASSERT_EQ(readHeight, 1024);
    LogCapture log;
    JpegDecoder whole;
    EXPECT_EQ(CodecDecode(whole, atBound, kTexFormatRGB24, 3), reference);
    EXPECT_FALSE(whole.IsFailed());
    EXPECT_EQ(log.Printed(), "");
    JpegDecoder refused;
    refused.InitFromMemory(belowBound.data(), belowBound.size());
    EXPECT_TRUE(refused.IsFailed());
    EXPECT_EQ(log.Printed(), "Damaged JPEG data: 1023 bytes are too few for an image of 1024 x 1024 pixels\n");
}

// Honest files of the largest size load whole, the flattest among them too: libjpeg's fewest bytes for
// a flat picture (gray with optimised tables, gray with its whole DC in one scan, the fewest bits
// Huffman coding can spend, colour progressive), its progressions that decode the most blocks (gray,
// and colour at full resolution: 6 and 14 for each 8 x 8 pixels), the engine's own writer, and noise.
TEST_F(ImageCodec, HonestJpegsOfTheLargestSizeLoadWhole)
{
    constexpr int kSide = 8192;
    const auto flat = [](int components, JpegCoding coding) {
        std::vector<uint8_t> flatRow(size_t(kSide) * size_t(components));
        for (size_t i = 0; i < flatRow.size(); ++i)
            flatRow[i] = uint8_t(components == 1 ? 128 : 200 - 80 * int(i % 3));
        return MakeJpegFromRows(kSide, kSide, components, 75, coding,
                                [&flatRow](int, uint8_t* row) { std::memcpy(row, flatRow.data(), flatRow.size()); });
    };
    // The engine writes the view's rows; row bytes of 0 make every row the one given.
    std::vector<uint8_t> flatRow(size_t(kSide) * 3);
    for (size_t i = 0; i < flatRow.size(); ++i)
        flatRow[i] = uint8_t(200 - 80 * (i % 3));
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(EncodeImageToJPG(ImageView(kSide, kSide, 0, kTexFormatRGB24, flatRow.data()), written, 75));
    const auto noise = [](int components, JpegCoding coding) {
        uint32_t seed = 12345;
        return MakeJpegFromRows(1024, 1024, components, 75, coding, [components, &seed](int, uint8_t* row) {
            for (int i = 0; i < 1024 * components; ++i)
            {
                seed = seed * 1103515245u + 12345u;
                row[i] = uint8_t(seed >> 24);
            }
        });
    };
    struct Case
    {
        const char* label;
        std::vector<uint8_t> file;
        int side;
        int components; // of a flat picture; 0 for noise
    };
    const Case cases[] = {
        {"flat gray, baseline, optimised tables", flat(1, JpegCoding::kBaselineOptimised), kSide, 1},
        {"flat gray, progressive, the whole DC in one scan", flat(1, JpegCoding::kProgressiveWholeDc), kSide, 1},
        {"flat colour, progressive", flat(3, JpegCoding::kProgressive), kSide, 3},
        {"flat gray, progressive", flat(1, JpegCoding::kProgressive), kSide, 1},
        {"flat colour at full resolution, progressive", flat(3, JpegCoding::kProgressiveFullColour), kSide, 3},
        {"flat colour, the engine's writer", CodecBytes(written), kSide, 3},
        {"noisy gray, baseline", noise(1, JpegCoding::kBaseline), 1024, 0},
        {"noisy colour, progressive", noise(3, JpegCoding::kProgressive), 1024, 0},
    };
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.label << ", " << c.file.size() << " bytes");
        ASSERT_FALSE(c.file.empty());
        const size_t rowBytes = size_t(c.side) * 3;
        LogCapture log;
        JpegDecoder decoder;
        decoder.InitFromMemory(c.file.data(), c.file.size());
        ASSERT_EQ(decoder.GetWidth(), c.side);
        decoder.Decode(pixels.data(), rowBytes, false, kTexFormatRGB24);
        ASSERT_FALSE(decoder.IsFailed());
        EXPECT_EQ(log.Printed(), "");
        if (c.components == 0)
        {
            int readWidth = 0, readHeight = 0;
            const std::vector<uint8_t> reference = ReadJpegFile(c.file, readWidth, readHeight);
            ASSERT_EQ(readHeight, c.side);
            EXPECT_TRUE(std::equal(reference.begin(), reference.end(), pixels.begin())) << "the picture as libjpeg reads it";
            continue;
        }
        for (int x = 0; x < c.side * 3; ++x)
        {
            const int wanted = c.components == 1 ? 128 : 200 - 80 * (x % 3);
            ASSERT_NEAR(pixels[size_t(x)], wanted, 3) << "at " << x;
        }
        for (int y = 1; y < c.side; ++y)
            ASSERT_EQ(std::memcmp(pixels.data(), pixels.data() + size_t(y) * rowBytes, rowBytes), 0) << "row " << y << " is the first";
    }
    pixels = {};

    // Loaded into a texture, the ones nearest the bounds fill all of it: the fewest bytes for their
    // pixels, and the most blocks decoded for them.
    for (const Case* nearest : {&cases[1], &cases[5]})
    {
        SCOPED_TRACE(nearest->label);
        Texture2D* texture = MakeTexture2D(4, 4, kTexFormatARGB32, false);
        device->uploads.clear();
        LogCapture log;
        ASSERT_TRUE(LoadImageIntoTexture(*texture, nearest->file.data(), nearest->file.size(), 0, false));
        EXPECT_EQ(log.Printed(), "");
        ASSERT_EQ(texture->GetSourceWidth(), kSide);
        ASSERT_EQ(texture->GetSourceHeight(), kSide);
        ASSERT_EQ(device->uploads.size(), 1u);
        EXPECT_EQ(device->uploads[0].width, kSide);
        const std::vector<uint8_t> pixel = nearest->components == 1 ? std::vector<uint8_t>{128, 128, 128} : std::vector<uint8_t>{200, 120, 40};
        const uint8_t* stored = texture->GetTextureData()->GetPixels();
        for (const uint8_t* at : {stored, stored + (size_t(kSide) * kSide - 1) * 3})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(at[c], pixel[size_t(c)], 3);
        device->uploads.clear();
        DestroyObjectNow(texture);
    }
}

// Progressive files whose scans are legal steps of the progression, as many as a file cares to hold:
// libjpeg passes over every block of a scan's components whatever its data, and arithmetic-coded over
// every coefficient up to the last nonzero one of each block's band, so a few bytes a scan (none for an
// empty arithmetic-coded one) would buy seconds or minutes of decoding. The scans may decode at most
// 32 blocks for each 8 x 8 pixels, and arithmetic-coded ones at most 448 coefficients; past either the
// file is a damaged image, told once as the scan that goes over starts, and loads as the error image.
// Up to the bounds a file loads whole.
TEST_F(ImageCodec, AJpegWhoseScansAskTooMuchLoadsAsTheErrorImage)
{
    const auto everyBit = [](int side, int components, bool arithmetic, size_t zerosTo) {
        std::vector<uint8_t> file = MakeProgressiveJpeg({side, components, arithmetic, JpegScansOfEveryBit(components)});
        if (file.size() < zerosTo)
            file.resize(zerosTo, 0);
        return file;
    };
    // The first scans of every step, for one gray component each decoding all of its blocks.
    const auto firstSteps = [](int side, size_t scans) {
        std::vector<JpegScanFixture> steps = JpegScansOfEveryBit(1);
        steps.resize(scans);
        return MakeProgressiveJpeg({side, 1, true, steps});
    };
    // Ten DC scans over all three components at once (three blocks each) and then AC scans.
    const auto dcScans = [](int acScans) {
        std::vector<JpegScanFixture> scans = {{{0, 1, 2}, 0, 0, 0, 13}};
        for (int bit = 13; bit > 4; --bit)
            scans.push_back({{0, 1, 2}, 0, 0, bit, bit - 1});
        for (int i = 0; i < acScans; ++i)
            scans.push_back({{i % 3}, 1, 63, 0, 13});
        return MakeProgressiveJpeg({64, 3, true, scans});
    };
    const auto blocks = [](int scans, int side) {
        return "Damaged JPEG data: " + std::to_string(scans) + " scans decode more than 32 blocks for each 8 x 8 pixels of an image of " +
               std::to_string(side) + " x " + std::to_string(side) + " pixels\n";
    };
    const auto coefficients = [](int scans, int side) {
        return "Damaged JPEG data: " + std::to_string(scans) +
               " arithmetic-coded scans decode more than 448 coefficients for each 8 x 8 pixels of an image of " + std::to_string(side) + " x " +
               std::to_string(side) + " pixels\n";
    };
    struct Case
    {
        const char* label;
        std::vector<uint8_t> file;
        int side;
        std::string told; // empty for a file that loads whole
    };
    const Case cases[] = {
        {"arithmetic-coded gray, every step, zeros after the end to 64 KiB", everyBit(8192, 1, true, 65536), 8192, blocks(33, 8192)},
        {"arithmetic-coded gray, every step, zeros after the end to 1 MiB", everyBit(8192, 1, true, 1048576), 8192, blocks(33, 8192)},
        {"arithmetic-coded, three components at full resolution, every step, zeros to 256 KiB", everyBit(8192, 3, true, 262144), 8192,
         blocks(33, 8192)},
        {"Huffman-coded gray, every step", everyBit(8192, 1, false, 0), 8192, blocks(33, 8192)},
        {"Huffman-coded, three components at full resolution, every step", everyBit(8192, 3, false, 0), 8192, blocks(33, 8192)},
        {"arithmetic-coded, every block's band run to its last coefficient, scan after scan",
         PadJpegWithComments(MakeJpegOfLastCoefficients(2048, true, 100), 4096), 2048, coefficients(9, 2048)},
        {"gray, 32 scans", firstSteps(64, 32), 64, ""},
        {"gray, 33 scans", firstSteps(64, 33), 64, blocks(33, 64)},
        {"three components, 10 DC scans and 2 AC scans", dcScans(2), 64, ""},
        {"three components, 10 DC scans and 3 AC scans", dcScans(3), 64, blocks(13, 64)},
        {"arithmetic-coded, 442 coefficients for each 8 x 8 pixels", MakeJpegOfLastCoefficients(64, true, 7), 64, ""},
        {"arithmetic-coded, 505 coefficients for each 8 x 8 pixels", MakeJpegOfLastCoefficients(64, true, 8), 64, coefficients(9, 64)},
        // Huffman coding spends bits on every coefficient it decodes.
        {"Huffman-coded, 568 coefficients for each 8 x 8 pixels", MakeJpegOfLastCoefficients(64, false, 9), 64, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.label << ", " << c.file.size() << " bytes");
        ASSERT_GT(c.file.size(), 2u);
        Texture2D* texture = MakeTexture2D(4, 4, kTexFormatARGB32, false);
        device->uploads.clear();
        LogCapture log;
        EXPECT_EQ(LoadImageIntoTexture(*texture, c.file.data(), c.file.size(), 0, false), c.told.empty());
        EXPECT_EQ(log.Printed(), c.told) << "told once";
        EXPECT_TRUE(log.messages.empty());
        ASSERT_EQ(device->uploads.size(), 1u);
        if (!c.told.empty())
        {
            EXPECT_EQ(texture->GetSourceWidth(), 8);
            EXPECT_EQ(device->uploads[0].width, 8) << "only the error image is uploaded";
            DestroyObjectNow(texture);
            continue;
        }
        int readWidth = 0, readHeight = 0;
        const std::vector<uint8_t> reference = ReadJpegFile(c.file, readWidth, readHeight);
        ASSERT_EQ(readHeight, c.side);
        ASSERT_EQ(texture->GetSourceWidth(), c.side);
        // Stored bottom first.
        const size_t rowBytes = size_t(c.side) * 3;
        const uint8_t* stored = texture->GetTextureData()->GetPixels();
        for (int y = 0; y < c.side; ++y)
            ASSERT_EQ(std::memcmp(stored + size_t(c.side - 1 - y) * rowBytes, reference.data() + size_t(y) * rowBytes, rowBytes), 0) << "row " << y;
        DestroyObjectNow(texture);
    }
}

// Text is no part of the picture, and a compressed text chunk of some kilobytes inflates to megabytes,
// which libpng would inflate twice and keep, for each of up to a thousand chunks. The decoder skips
// text unread.
TEST_F(ImageCodec, APngsTextIsNeitherInflatedNorKept)
{
    for (const bool international : {false, true})
    {
        SCOPED_TRACE(international ? "iTXt" : "zTXt");
        PngFixture pixel{1, 1, 8, PNG_COLOR_TYPE_RGB, false, {10, 20, 30}};
        pixel.compressedText = 7900000;
        pixel.internationalText = international;
        const std::vector<uint8_t> file = RepeatPngChunk(MakePng(pixel), international ? "iTXt" : "zTXt", 8);
        ASSERT_LT(file.size(), 100000u);
        const size_t before = CodecHeapBytes();
        {
            PngDecoder decoder;
            decoder.InitFromMemory(file.data(), file.size());
            ASSERT_FALSE(decoder.IsFailed());
            EXPECT_LT(CodecHeapBytes(), before + 1000000) << "the header read holds none of the 63 MB of text";
            std::vector<uint8_t> pixels(4);
            decoder.Decode(pixels.data(), 4, false, kTexFormatRGBA32);
            EXPECT_FALSE(decoder.IsFailed());
            EXPECT_EQ(pixels, (std::vector<uint8_t>{10, 20, 30, 255}));
        }
    }
}

TEST_F(ImageCodec, LoadingKeepsAMatchingTextureAndEncodingGivesTheFileBack)
{
    const PngFixture image{16, 8, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, CodecGradient(16, 8, 4)};
    const std::vector<uint8_t> file = MakePng(image);
    Texture2D* texture = MakeTexture2D(16, 8, kTexFormatARGB32, false);
    const SharedTextureData* before = texture->GetTextureData();
    device->uploads.clear();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, file.data(), file.size(), 0, false));
    EXPECT_EQ(texture->GetTextureData(), before) << "same size and format: decoded in place";
    EXPECT_EQ(texture->GetSourceWidth(), 16);
    EXPECT_EQ(texture->GetSourceHeight(), 8);
    // The image's top row is the texture's last row, in ARGB order.
    const uint8_t* lastRow = texture->GetTextureData()->GetPixels() + 7 * 16 * 4;
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ((std::vector<uint8_t>(lastRow + 4 * x, lastRow + 4 * x + 4)),
                  (std::vector<uint8_t>{image.rows[4 * x + 3], image.rows[4 * x], image.rows[4 * x + 1], image.rows[4 * x + 2]}));
    EXPECT_EQ(device->uploads.size(), 1u);

    dynamic_array<uint8_t> encoded;
    ASSERT_TRUE(texture->EncodeToPNG(encoded));
    const PngReadBack back = ReadPngFile(CodecBytes(encoded));
    EXPECT_EQ(back.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(back.rows, image.rows) << "the file starts with the image's top row";

    // A texture of another size and format is resized to the image, keeping its mips.
    Texture2D* other = MakeTexture2D(32, 32, kTexFormatRGB24, true);
    ASSERT_TRUE(LoadImageIntoTexture(*other, file.data(), file.size(), 0, false));
    EXPECT_EQ(other->GetSourceWidth(), 16);
    EXPECT_EQ(other->GetTextureData()->GetFormat(), kTexFormatARGB32);
    EXPECT_TRUE(other->HasMips());
    // Level 1's first texel averages the bottom two image rows' first two pixels (red 0 and 16).
    EXPECT_EQ(other->GetTextureData()->GetPixels()[16 * 8 * 4 + 1], 8);

    // A JPEG becomes RGB24; marked non-readable it keeps no pixels after the upload.
    const std::vector<uint8_t> jpeg = MakeJpeg(CodecGradient(8, 8, 3), 8, 8, 3, 90);
    ASSERT_TRUE(LoadImageIntoTexture(*other, jpeg.data(), jpeg.size(), 0, true));
    EXPECT_EQ(other->GetSourceWidth(), 8);
    EXPECT_FALSE(other->IsReadable());
    EXPECT_EQ(other->GetTextureData(), nullptr);
    EXPECT_EQ(device->uploads.back().format, kTexFormatRGB24);
}

TEST_F(ImageCodec, CompressionRequestsOnADxtDeviceChangeNothing)
{
    const std::vector<uint8_t> file = MakePng({4, 4, 8, PNG_COLOR_TYPE_RGB, false, std::vector<uint8_t>(48, 9)});
    Texture2D* texture = MakeTexture2D(8, 8, kTexFormatDXT5, false);
    const SharedTextureData* before = texture->GetTextureData();
    GetGraphicsCaps().hasS3TC = true;
    EXPECT_FALSE(LoadImageIntoTexture(*texture, file.data(), file.size(), kLoadImageCompressRequest, false));
    EXPECT_EQ(texture->GetTextureData(), before);
    EXPECT_EQ(texture->GetSourceWidth(), 8);
    // Without DXT support the request is dropped and the image loads uncompressed.
    GetGraphicsCaps().hasS3TC = false;
    EXPECT_TRUE(LoadImageIntoTexture(*texture, file.data(), file.size(), kLoadImageCompressRequest, false));
    EXPECT_EQ(texture->GetTextureData()->GetFormat(), kTexFormatARGB32);
}

TEST_F(ImageCodec, EncodersPickTheFileLayoutFromTheViewFormat)
{
    uint8_t alpha[4] = {0, 85, 170, 255};
    uint8_t rgb565[4] = {0x00, 0xF8, 0xE0, 0x07}; // red, green
    struct Case
    {
        const char* label;
        ImageView view;
        int colorType;
        std::vector<uint8_t> rows;
    };
    const Case cases[] = {
        {"Alpha8 as RGBA", ImageView(2, 2, 2, kTexFormatAlpha8, alpha), PNG_COLOR_TYPE_RGB_ALPHA,
         {0, 0, 0, 170, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 85}}, // the pixel conversion gives alpha on black
        {"RGB565 as RGB", ImageView(2, 1, 4, kTexFormatRGB565, rgb565), PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 255, 0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> sink;
        ASSERT_TRUE(EncodeImageToPNG(c.view, sink)) << c.label;
        const PngReadBack back = ReadPngFile(CodecBytes(sink));
        EXPECT_EQ(back.colorType, c.colorType) << c.label;
        EXPECT_EQ(back.rows, c.rows) << c.label;
    }

    // JPEG: RGB whatever the view, top row first; the bytes follow what the sink already held.
    const std::vector<uint8_t> rgba = CodecGradient(16, 16, 4);
    dynamic_array<uint8_t> sink;
    const uint8_t prefix[3] = {1, 2, 3};
    AppendToByteSink(&sink, prefix, 3);
    ASSERT_TRUE(EncodeImageToJPG(ImageView(16, 16, 64, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data())), sink, 95));
    std::vector<uint8_t> jpeg(sink.begin() + 3, sink.end());
    int width = 0, height = 0;
    const std::vector<uint8_t> decoded = ReadJpegFile(jpeg, width, height);
    ASSERT_EQ(height, 16);
    // The file's first row is the view's last (red 16 x, green 16 x 15).
    EXPECT_NEAR(decoded[1], 16 * 15, 6);
    EXPECT_NEAR(decoded[16 * 3 * 15 + 1], 0, 6);

    // Nothing to encode: false, and the sink keeps what it held.
    EXPECT_FALSE(EncodeImageToPNG(ImageView(), sink));
    EXPECT_FALSE(EncodeImageToPNG(ImageView(0, 0, 0, kTexFormatRGBA32, nullptr), sink));
    EXPECT_EQ(sink.size(), jpeg.size() + 3);
}

TEST_F(ImageCodec, ByteSinkGrowsByHalfItsCapacityAndFilesAreWritten)
{
    dynamic_array<uint8_t> sink;
    std::vector<uint8_t> bytes(40, 7);
    AppendToByteSink(&sink, bytes.data(), 10);
    EXPECT_EQ(sink.capacity(), 10u);
    AppendToByteSink(&sink, bytes.data(), 1);
    EXPECT_EQ(sink.capacity(), 15u);
    AppendToByteSink(&sink, bytes.data(), 30);
    EXPECT_EQ(sink.capacity(), 41u);
    EXPECT_EQ(sink.size(), 41u);

    TemporaryFolder folder("imagecodec");
    uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const ImageView view(2, 2, 6, kTexFormatRGB24, pixels);
    ASSERT_TRUE(WriteImageAsPNGFile(view, folder.Path("shot.png").c_str()));
    std::string text;
    ASSERT_TRUE(ReadStringFromFile(text, folder.Path("shot.png"), kOwnFileMaxBytes));
    const PngReadBack back = ReadPngFile(std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(back.rows, (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(WriteImageAsPNGFile(view, folder.Path("missing/shot.png").c_str()));
    EXPECT_FALSE(WriteImageAsPNGFile(ImageView(), folder.Path("empty.png").c_str()));
}
} // namespace
