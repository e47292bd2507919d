#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Image/ImageView.h"

// Pixel memory with guard bytes before and after it and a row pitch wider than the view, so that a
// write outside the view changes a byte the test can see. Unused bytes hold kGuardedImageFill.
constexpr uint8_t kGuardedImageFill = 0xA5;

struct GuardedImage
{
    static constexpr int32_t kGuard = 32;
    std::vector<uint8_t> bytes;
    ImageView view;
    int32_t pixelBytes;

    GuardedImage(int32_t width, int32_t height, TextureFormat format, int32_t rowPadding = 8)
        : pixelBytes(ImageViewPixelBytes(format))
    {
        const int32_t rowBytes = width * pixelBytes + rowPadding;
        bytes.assign(size_t(kGuard * 2 + rowBytes * height), kGuardedImageFill);
        view.Init(width, height, rowBytes, format, bytes.data() + kGuard);
    }
    uint8_t* At(int32_t x, int32_t y) { return bytes.data() + kGuard + y * view.GetRowBytes() + x * pixelBytes; }
    uint32_t Get(int32_t x, int32_t y)
    {
        uint32_t value = 0;
        for (int32_t b = 0; b < pixelBytes && b < 4; ++b)
            value |= uint32_t(At(x, y)[b]) << (8 * b);
        return value;
    }
    void Set(int32_t x, int32_t y, uint32_t value)
    {
        for (int32_t b = 0; b < pixelBytes && b < 4; ++b)
            At(x, y)[b] = uint8_t(value >> (8 * b));
    }
    // Whether every byte outside the view's pixels still holds the fill.
    bool OutsideUntouched() const
    {
        const int64_t begin = kGuard, rowBytes = view.GetRowBytes(), used = int64_t(view.GetWidth()) * pixelBytes;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            const int64_t offset = int64_t(i) - begin;
            const bool inside = offset >= 0 && offset < rowBytes * view.GetHeight() && offset % rowBytes < used;
            if (!inside && bytes[i] != kGuardedImageFill)
                return false;
        }
        return true;
    }
};
