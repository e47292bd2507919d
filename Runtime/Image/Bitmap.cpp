/*
 * Works on rectangles of pixels in memory: allocates them, cuts out parts, pastes, flips and
 * clears. A Bitmap is only a view, so writing to a part made by SubRect changes its parent's
 * memory, while BitmapBuffer allocates and frees the memory it describes. Pasting clips the two
 * rectangles against each other and leaves copying and conversion to BlitBitmap. Flipping and
 * clearing choose one row function from the pixel layout and run it over the rows.
 */
#include "Runtime/Image/Bitmap.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Image/Blitter.h"
#include "Runtime/Memory/Allocation.h"

#include <algorithm>
#include <cstring>

namespace
{
template <typename Unit>
void SwapRowUnits(uint8_t* a, uint8_t* b, uint64_t units)
{
    for (uint64_t i = 0; i < units; ++i)
    {
        Unit ua, ub;
        std::memcpy(&ua, a + i * sizeof(Unit), sizeof(Unit));
        std::memcpy(&ub, b + i * sizeof(Unit), sizeof(Unit));
        std::memcpy(a + i * sizeof(Unit), &ub, sizeof(Unit));
        std::memcpy(b + i * sizeof(Unit), &ua, sizeof(Unit));
    }
}

struct Unit24
{
    uint8_t bytes[3];
};

using SwapSpansFunc = void (*)(uint8_t*, uint8_t*, uint64_t);

void SwapSpans8(uint8_t* a, uint8_t* b, uint64_t count) { SwapRowUnits<uint8_t>(a, b, count); }
void SwapSpans16(uint8_t* a, uint8_t* b, uint64_t count) { SwapRowUnits<uint16_t>(a, b, count); }
void SwapSpans24(uint8_t* a, uint8_t* b, uint64_t count) { SwapRowUnits<Unit24>(a, b, count); }
void SwapSpans32(uint8_t* a, uint8_t* b, uint64_t count) { SwapRowUnits<uint32_t>(a, b, count); }

template <int Bytes>
void FillMaskedRow(uint8_t* row, uint64_t count, uint32_t value, uint32_t keep)
{
    for (uint64_t i = 0; i < count; ++i)
    {
        uint8_t* p = row + i * Bytes;
        uint32_t pixel = 0;
        for (int b = 0; b < Bytes; ++b)
            pixel |= uint32_t(p[b]) << (8 * b);
        // The value must have no bits inside keep, because the two are joined with OR. With keep
        // 0xF000 and value 0x0ABC, pixel 0x7123 becomes 0x7ABC.
        pixel = value | (pixel & keep);
        for (int b = 0; b < Bytes; ++b)
            p[b] = uint8_t(pixel >> (8 * b));
    }
}

void FillMasked8(uint8_t* row, uint64_t count, uint32_t value, uint32_t keep) { FillMaskedRow<1>(row, count, value, keep); }
void FillMasked16(uint8_t* row, uint64_t count, uint32_t value, uint32_t keep) { FillMaskedRow<2>(row, count, value, keep); }
void FillMasked24(uint8_t* row, uint64_t count, uint32_t value, uint32_t keep) { FillMaskedRow<3>(row, count, value, keep); }
void FillMasked32(uint8_t* row, uint64_t count, uint32_t value, uint32_t keep) { FillMaskedRow<4>(row, count, value, keep); }

// Moves value so that its bit fromTop lands on bit toTop.
uint32_t MoveTopBit(uint32_t value, int fromTop, int toTop)
{
    const int shift = toTop - fromTop;
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such a move gives 0. From bit
    // 23 to bit 15 the shift is -8, which turns 0xFF0000 into 0xFF00.
    if (shift >= 32 || shift <= -32)
        return 0;
    return shift >= 0 ? value << shift : value >> -shift;
}
} // namespace

Bitmap Bitmap::SubRect(uint64_t x, uint64_t y, uint64_t subWidth, uint64_t subHeight) const
{
    return Bitmap(subWidth, subHeight, rowBytes, layout, pixels + int64_t(y) * rowBytes + x * layout.BytesPerPixel());
}

BitmapBuffer::BitmapBuffer(uint64_t inWidth, uint64_t inHeight, const PixelLayout& inLayout)
{
    width = inWidth;
    height = inHeight;
    layout = inLayout;
    const uint64_t bytesPerPixel = inLayout.BytesPerPixel();
    rowBytes = int64_t(inWidth * bytesPerPixel);
    uint64_t pixelCount = 0, byteCount = 0;
    // The UINT64_MAX test keeps pixelCount + 1, which allows for the spare pixel, from wrapping to
    // 0. A 4 x 4 bitmap of 4-byte pixels takes 17 * 4 = 68 bytes. On failure the size is reset to
    // zero, so flipping and clearing find nothing to do.
    if (__builtin_mul_overflow(inWidth, inHeight, &pixelCount) || pixelCount == UINT64_MAX ||
        __builtin_mul_overflow(pixelCount + 1, bytesPerPixel, &byteCount) || byteCount > uint64_t(INT64_MAX))
    {
        width = height = 0;
        rowBytes = 0;
        return;
    }
    pixels = static_cast<uint8_t*>(EngineAllocArray(size_t(byteCount)));
    if (pixels == nullptr)
        width = height = 0;
}

BitmapBuffer::~BitmapBuffer()
{
    if (pixels != nullptr)
        EngineFreeArray(pixels);
}

bool IntersectPixelRects(PixelRect& out, const PixelRect& a, const PixelRect& b)
{
    // The edges are inclusive and held in 64 bits, so a rectangle near the int32_t limit does not
    // wrap. For {0, 0, 10, 10} and {8, -2, 5, 5} the right edges are 9 and 12, and the overlap is
    // {8, 0, 2, 3}.
    const int64_t aRight = int64_t(a.x) + a.width - 1, aBottom = int64_t(a.y) + a.height - 1;
    const int64_t bRight = int64_t(b.x) + b.width - 1, bBottom = int64_t(b.y) + b.height - 1;
    if (!(int64_t(a.x) + a.width > b.x && int64_t(a.y) + a.height > b.y && a.x <= bRight && a.y <= bBottom))
        return false;
    const int64_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int64_t right = std::min(bRight, aRight), bottom = std::min(bBottom, aBottom);
    // Catches empty rectangles that pass the first test: width 0 at x 5 against columns 0 to 9
    // gives left 5 and right 4.
    if (right < left || bottom < top)
        return false;
    out = PixelRect{int32_t(left), int32_t(top), int32_t(right - left + 1), int32_t(bottom - top + 1)};
    return true;
}

void BlitBitmapAt(const Bitmap& destination, const Bitmap& source, int32_t x, int32_t y)
{
    PixelRect overlap;
    const PixelRect destRect{0, 0, int32_t(destination.width), int32_t(destination.height)};
    const PixelRect sourceRect{x, y, int32_t(source.width), int32_t(source.height)};
    if (!IntersectPixelRects(overlap, destRect, sourceRect))
        return;
    const Bitmap destPart = destination.SubRect(uint64_t(overlap.x), uint64_t(overlap.y), uint64_t(overlap.width), uint64_t(overlap.height));
    // The overlap is in destination coordinates, so taking away x and y gives source coordinates.
    // Pasting at x -3 starts from source column 3.
    const Bitmap sourcePart = source.SubRect(uint64_t(int64_t(overlap.x) - x), uint64_t(int64_t(overlap.y) - y),
                                             uint64_t(overlap.width), uint64_t(overlap.height));
    BlitBitmap(destPart, sourcePart, 0);
}

void FlipBitmapVertically(const Bitmap& bitmap)
{
    if (bitmap.width == 0 || bitmap.height == 0 || bitmap.pixels == nullptr)
        return;
    const PixelLayout& layout = bitmap.layout;
    const uint64_t rowPixelBytes = bitmap.width * layout.BytesPerPixel();
    SwapSpansFunc swap = nullptr;
    uint64_t units = 0;
    // Half and float pixels are swapped component by component, integer ones pixel by pixel. The
    // count covers only the pixels, so padding at the end of a row stays put.
    if (layout.IsHalf())
    {
        swap = SwapSpans16;
        units = rowPixelBytes / 2;
    }
    else if (layout.IsFloat())
    {
        swap = SwapSpans32;
        units = rowPixelBytes / 4;
    }
    else if (layout.IsInteger())
    {
        static const SwapSpansFunc kByBytes[4] = {SwapSpans8, SwapSpans16, SwapSpans24, SwapSpans32};
        const uint32_t bytes = layout.BytesPerPixel();
        if (bytes < 1 || bytes > 4)
            return;
        swap = kByBytes[bytes - 1];
        units = bitmap.width;
    }
    else
        return;

    const int64_t span = bitmap.rowBytes * int64_t(bitmap.height - 1);
    if (span <= 0)
        return;
    uint8_t* top = bitmap.pixels;
    uint8_t* bottom = bitmap.pixels + span;
    // The pointers meet in the middle: four rows swap 0 with 3 and 1 with 2, and with an odd count
    // the middle row stays.
    while (top < bottom)
    {
        swap(top, bottom, units);
        top += bitmap.rowBytes;
        bottom -= bitmap.rowBytes;
    }
}

void ClearBitmap(const Bitmap& bitmap, uint32_t color, uint32_t channels)
{
    const PixelLayout& layout = bitmap.layout;
    if (!layout.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const uint32_t bytes = layout.BytesPerPixel();
    if (bitmap.width == 0 || bitmap.height == 0 || bitmap.pixels == nullptr || bytes < 1 || bytes > 4)
        return;

    uint32_t writeMask = 0;
    // A luminance layout keeps its value under blueMask, so channel bit 0 selects just that mask.
    if (channels & 1)
        writeMask |= layout.IsLuminance() ? layout.blueMask : (layout.redMask | layout.greenMask | layout.blueMask);
    if (channels & 2)
        writeMask |= layout.alphaMask;

    const PixelLayout& colorLayout = ClearColorLayout();
    uint32_t colorBits = 0;
    if (layout.IsLuminance())
    {
        if (layout.blueMask != 0)
        {
            const LumaWeights* luma = LumaWeightTable();
            const uint32_t sum = luma[(color >> 16) & 0xFF].red + luma[(color >> 8) & 0xFF].green + luma[color & 0xFF].blue;
            colorBits = MoveTopBit(sum, 7, layout.BlueTopBit()) & layout.blueMask;
        }
    }
    else
    {
        const uint32_t masks[3] = {layout.blueMask, layout.greenMask, layout.redMask};
        const uint32_t colorMasks[3] = {colorLayout.blueMask, colorLayout.greenMask, colorLayout.redMask};
        for (int c = 0; c < 3; ++c)
        {
            if (masks[c] == 0)
                continue;
            const int from = colorLayout.topBits[c], to = layout.topBits[c];
            // Channels are aligned by their top bits and cut to the destination's width: 0xFF0000
            // moved from bit 23 to bit 15 is 0xFF00, and mask 0xF800 leaves 0xF800.
            colorBits |= MoveTopBit(color & colorMasks[c], from, to) & masks[c] & MoveTopBit(colorMasks[c], from, to);
        }
    }
    uint32_t alphaBits = 0;
    if (layout.alphaMask != 0)
        alphaBits = MoveTopBit(color & 0xFF000000u, 31, layout.AlphaTopBit()) & layout.alphaMask;

    // Masking with writeMask keeps value free of keep bits, as FillMaskedRow needs, and unselected
    // channels retain their old content.
    const uint32_t value = writeMask & (colorBits | alphaBits);
    const uint32_t keep = ~writeMask;
    using FillFunc = void (*)(uint8_t*, uint64_t, uint32_t, uint32_t);
    static const FillFunc kFills[4] = {FillMasked8, FillMasked16, FillMasked24, FillMasked32};
    const FillFunc fill = kFills[bytes - 1];
    uint8_t* row = bitmap.pixels;
    for (uint64_t y = 0; y < bitmap.height; ++y, row += bitmap.rowBytes)
        fill(row, bitmap.width, value, keep);
}
