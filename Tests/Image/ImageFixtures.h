/*
 * Builds pixel layouts and small images in memory for the bitmap tests. Layouts come mostly from
 * channel masks passed through MakeLayout. TestImage owns the bytes and wraps them in a Bitmap
 * that points into them, so a blit given that bitmap changes what the image's accessors read back.
 * The accessors compute addresses from the bitmap's row pitch and layout and expect coordinates
 * inside the image.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Image/Bitmap.h"

// Layouts of the tests, built from masks.
inline PixelLayout MakeLayout(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                              uint32_t kind = kPixelLayoutInteger)
{
    PixelLayout layout;
    SetPixelLayoutMasks(layout, bits, red, green, blue, alpha, kind);
    return layout;
}
// Filled in by hand instead of from masks: one 8-bit channel, described at index 0, with its top
// bit at 7.
inline PixelLayout LayoutL8()
{
    PixelLayout layout;
    layout.flags = kPixelLayoutInteger | kPixelLayoutLuminance | 8;
    layout.blueMask = 0xFF;
    layout.bitCounts[0] = 8;
    layout.topBits[0] = 7;
    return layout;
}
inline PixelLayout LayoutRGB332() { return MakeLayout(8, 0xE0, 0x1C, 0x03, 0); }
inline PixelLayout LayoutRGB565() { return MakeLayout(16, 0xF800, 0x07E0, 0x001F, 0); }
inline PixelLayout LayoutARGB1555() { return MakeLayout(16, 0x7C00, 0x03E0, 0x001F, 0x8000); }
inline PixelLayout LayoutARGB4444() { return MakeLayout(16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
inline PixelLayout LayoutRGBA4444() { return MakeLayout(16, 0xF000, 0x0F00, 0x00F0, 0x000F); }
inline PixelLayout LayoutBGR24() { return MakeLayout(24, 0xFF0000, 0xFF00, 0xFF, 0); }
inline PixelLayout LayoutRGB24() { return MakeLayout(24, 0xFF, 0xFF00, 0xFF0000, 0); }
inline PixelLayout LayoutBGRA32() { return MakeLayout(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); }
inline PixelLayout LayoutRGBA32() { return MakeLayout(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000); }
inline PixelLayout LayoutARGB32() { return MakeLayout(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF); }
// For float and half layouts the masks name elements, not bit ranges: 1, 2, 4 and 8 stand for
// elements 0 to 3, and 0 means the channel is absent.
inline PixelLayout LayoutRGBAFloat() { return MakeLayout(128, 1, 2, 4, 8, kPixelLayoutFloat); }
inline PixelLayout LayoutRFloat() { return MakeLayout(32, 1, 0, 0, 0, kPixelLayoutFloat); }
inline PixelLayout LayoutRGBAHalf() { return MakeLayout(64, 1, 2, 4, 8, kPixelLayoutHalf); }
inline PixelLayout LayoutRHalf() { return MakeLayout(16, 1, 0, 0, 0, kPixelLayoutHalf); }

// An image in memory of width x height pixels with a row pitch of its own; pixels are set and read
// as little-endian integers of the layout's size.
struct TestImage
{
    std::vector<uint8_t> bytes;
    // Points into bytes, which must therefore not be resized once the constructor has run.
    Bitmap bitmap;

    TestImage(uint64_t width, uint64_t height, const PixelLayout& layout, int64_t extraRowBytes = 0, uint8_t fill = 0)
    {
        // The pitch is the packed row plus the extra bytes: two 32-bit pixels with 4 extra bytes
        // give 12.
        const int64_t rowBytes = int64_t(width * layout.BytesPerPixel()) + extraRowBytes;
        bytes.assign(size_t(rowBytes * int64_t(height)), fill);
        bitmap = Bitmap(width, height, rowBytes, layout, bytes.data());
    }
    uint8_t* At(uint64_t x, uint64_t y) { return bytes.data() + int64_t(y) * bitmap.rowBytes + x * bitmap.layout.BytesPerPixel(); }
    uint32_t Get(uint64_t x, uint64_t y)
    {
        uint32_t value = 0;
        const uint32_t size = bitmap.layout.BytesPerPixel();
        // Stops at four bytes, so for a 128-bit layout this reads only the first element. Use
        // GetFloat or GetHalf for the rest.
        for (uint32_t b = 0; b < size && b < 4; ++b)
            value |= uint32_t(At(x, y)[b]) << (8 * b);
        return value;
    }
    void Set(uint64_t x, uint64_t y, uint32_t value)
    {
        const uint32_t size = bitmap.layout.BytesPerPixel();
        for (uint32_t b = 0; b < size && b < 4; ++b)
            At(x, y)[b] = uint8_t(value >> (8 * b));
    }
    // Neighbouring pixels differ: (0, 0) is 0x01020304 and (1, 0) is 0x02040608. Rows up to 16
    // pixels wide share no factor with the next row. Layouts under four bytes keep only the low
    // bytes.
    void FillPattern()
    {
        for (uint64_t y = 0; y < bitmap.height; ++y)
            for (uint64_t x = 0; x < bitmap.width; ++x)
                Set(x, y, uint32_t(0x01020304u * (1 + x + 16 * y)));
    }
    float GetFloat(uint64_t x, uint64_t y, int element)
    {
        float value;
        // Copied bytewise because the row pitch need not keep floats aligned.
        std::memcpy(&value, At(x, y) + element * 4, 4);
        return value;
    }
    // Writes from element 0 on. More values than the layout has elements would run into the next
    // pixel.
    void SetFloats(uint64_t x, uint64_t y, std::initializer_list<float> values)
    {
        int i = 0;
        for (float v : values)
            std::memcpy(At(x, y) + 4 * i++, &v, 4);
    }
    uint16_t GetHalf(uint64_t x, uint64_t y, int element)
    {
        uint16_t value;
        std::memcpy(&value, At(x, y) + element * 2, 2);
        return value;
    }
};
