/*
 * Builds pixel layouts from four channel masks, deriving each channel's bit count and top bit, and
 * supplies the fixed layout of clear colours.
 */
#include "Runtime/Image/PixelLayout.h"

namespace
{
void DeriveChannelBits(uint32_t mask, uint8_t& bitCount, uint8_t& topBit)
{
    // The builtins below are undefined for 0, so an absent channel is answered first.
    if (mask == 0)
    {
        bitCount = 0;
        topBit = 255;
        return;
    }
    const int top = 31 - __builtin_clz(mask);
    const int low = __builtin_ctz(mask);
    // Mask 0x07E0 has top bit 10 and lowest bit 5, so its count is 6.
    bitCount = uint8_t(top - low + 1);
    topBit = uint8_t(top);
}
} // namespace

bool PixelLayout::operator==(const PixelLayout& other) const
{
    return flags == other.flags && redMask == other.redMask && greenMask == other.greenMask &&
           blueMask == other.blueMask && alphaMask == other.alphaMask;
}

void SetPixelLayoutMasks(PixelLayout& layout, uint32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                         uint32_t blueMask, uint32_t alphaMask, uint32_t kindBit)
{
    layout.flags = bitsPerPixel | kindBit | kPixelLayoutFromMasks;
    layout.redMask = redMask;
    layout.greenMask = greenMask;
    layout.blueMask = blueMask;
    layout.alphaMask = alphaMask;
    // The arrays run blue, green, red, alpha, unlike the parameters, which start with red.
    DeriveChannelBits(blueMask, layout.bitCounts[0], layout.topBits[0]);
    DeriveChannelBits(greenMask, layout.bitCounts[1], layout.topBits[1]);
    DeriveChannelBits(redMask, layout.bitCounts[2], layout.topBits[2]);
    DeriveChannelBits(alphaMask, layout.bitCounts[3], layout.topBits[3]);
}

const PixelLayout& ClearColorLayout()
{
    static const PixelLayout layout = [] {
        PixelLayout made;
        SetPixelLayoutMasks(made, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelLayoutInteger);
        return made;
    }();
    return layout;
}
