#pragma once
#include <cstdint>

#include "Runtime/Image/PixelLayout.h"

// A rectangle of pixels in memory that the bitmap does not own. Nothing is validated: callers
// describe memory they hold. A bitmap with no pixels, or a zero size, makes every operation a no-op.
struct Bitmap
{
    uint64_t width = 0;
    uint64_t height = 0;
    int64_t rowBytes = 0;
    PixelLayout layout;
    uint8_t* pixels = nullptr;

    Bitmap() = default;
    Bitmap(uint64_t inWidth, uint64_t inHeight, int64_t inRowBytes, const PixelLayout& inLayout, void* inPixels)
        : width(inWidth), height(inHeight), rowBytes(inRowBytes), layout(inLayout), pixels(static_cast<uint8_t*>(inPixels))
    {
    }

    // The part at (x, y) of the given size, sharing row bytes and layout.
    Bitmap SubRect(uint64_t x, uint64_t y, uint64_t subWidth, uint64_t subHeight) const;
};

// A bitmap owning its pixels: width x height plus one spare pixel. A size whose byte count does
// not fit the address space gives a bitmap without pixels.
class BitmapBuffer : public Bitmap
{
public:
    BitmapBuffer(uint64_t inWidth, uint64_t inHeight, const PixelLayout& inLayout);
    ~BitmapBuffer();
    BitmapBuffer(const BitmapBuffer&) = delete;
    BitmapBuffer& operator=(const BitmapBuffer&) = delete;
};

struct PixelRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// True and out = the overlap when a and b overlap; false with out untouched otherwise.
bool IntersectPixelRects(PixelRect& out, const PixelRect& a, const PixelRect& b);

// Copies, converts and scales source into destination. mode: 0 no scaling (the overlapping
// top-left part is copied), 1 point scaling, 2 bilinear scaling.
void BlitBitmap(const Bitmap& destination, const Bitmap& source, int32_t mode);
// Pastes source with its top-left corner at (x, y) of destination, clipped to destination.
void BlitBitmapAt(const Bitmap& destination, const Bitmap& source, int32_t x, int32_t y);
void FlipBitmapVertically(const Bitmap& bitmap);
// colour is in the ClearColorLayout layout; channels bit 0 = colour (or luminance), bit 1 = alpha.
void ClearBitmap(const Bitmap& bitmap, uint32_t color, uint32_t channels);
