#pragma once
#include <cstdint>

// Bits of PixelLayout::flags besides the bits per pixel (bits 0-15).
constexpr uint32_t kPixelLayoutBitsMask = 0xFFFFu;
constexpr uint32_t kPixelLayoutLuminance = 1u << 27;  // the blue mask holds one value for red, green and blue
constexpr uint32_t kPixelLayoutFromMasks = 1u << 28;  // built from four channel masks
constexpr uint32_t kPixelLayoutFloat = 1u << 29;      // channels are 32-bit floats
constexpr uint32_t kPixelLayoutHalf = 1u << 30;       // channels are 16-bit half floats
constexpr uint32_t kPixelLayoutInteger = 1u << 31;    // packed integer pixel of at most 32 bits

// How one pixel is laid out. For packed integers each mask selects the channel's bits; for half and
// float layouts a channel's mask has the single bit k set when the channel is element k.
struct PixelLayout
{
    uint32_t flags = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    // In the order blue, green, red, alpha. A count runs from the lowest to the highest set bit of
    // the mask; an empty mask has count 0 and top bit 255.
    uint8_t bitCounts[4] = {0, 0, 0, 0};
    uint8_t topBits[4] = {255, 255, 255, 255};

    // Flags and masks only: bit counts and top bits take no part.
    bool operator==(const PixelLayout& other) const;
    bool operator!=(const PixelLayout& other) const { return !(*this == other); }

    uint32_t BitsPerPixel() const { return flags & kPixelLayoutBitsMask; }
    uint32_t BytesPerPixel() const { return (flags & kPixelLayoutBitsMask) >> 3; }
    bool IsInteger() const { return (flags & kPixelLayoutInteger) != 0; }
    bool IsHalf() const { return (flags & kPixelLayoutHalf) != 0; }
    bool IsFloat() const { return (flags & kPixelLayoutFloat) != 0; }
    bool IsLuminance() const { return (flags & kPixelLayoutLuminance) != 0; }
    uint8_t BlueTopBit() const { return topBits[0]; }
    uint8_t GreenTopBit() const { return topBits[1]; }
    uint8_t RedTopBit() const { return topBits[2]; }
    uint8_t AlphaTopBit() const { return topBits[3]; }
};

// kindBit is one of kPixelLayoutInteger, kPixelLayoutHalf, kPixelLayoutFloat, optionally with
// kPixelLayoutLuminance.
void SetPixelLayoutMasks(PixelLayout& layout, uint32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                         uint32_t blueMask, uint32_t alphaMask, uint32_t kindBit);

// The layout of the 32-bit colour ClearBitmap takes: red 0xFF0000, green 0xFF00, blue 0xFF,
// alpha 0xFF000000 (bytes blue, green, red, alpha in memory).
const PixelLayout& ClearColorLayout();
