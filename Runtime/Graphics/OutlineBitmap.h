#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

// A width × height grid of bits, bit x + y·width, packed into 32-bit words (bit i lives in word
// i/32 at position i mod 32). Reads outside the grid answer false; writes outside it do nothing.
class OutlineBitmap
{
public:
    OutlineBitmap() = default;
    ~OutlineBitmap();
    OutlineBitmap(const OutlineBitmap& other);
    OutlineBitmap& operator=(const OutlineBitmap& other);
    OutlineBitmap(OutlineBitmap&& other) noexcept;
    OutlineBitmap& operator=(OutlineBitmap&& other) noexcept;

    // Replaces the grid by a clear one of width × height bits (ceil(bits/32) words) under the label.
    // Negative sizes give an empty grid.
    void Allocate(int width, int height, MemoryLabel label);
    void Release();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    size_t GetBitCount() const { return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height); }
    size_t GetWordCount() const { return m_WordCount; }
    const uint32_t* GetWords() const { return m_Words; }

    bool Test(int x, int y) const;
    void Set(int x, int y);
    void Toggle(int x, int y);
    void Clear(int x, int y);
    bool TestIndex(size_t bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }

    // The index of the first set bit at or after 'from', or GetBitCount() when there is none.
    size_t FindFirstSet(size_t from = 0) const;
    bool IsEmpty() const { return FindFirstSet() == GetBitCount(); }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t BitIndex(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Width); }

    uint32_t* m_Words = nullptr;
    size_t m_WordCount = 0;
    int m_Width = 0;
    int m_Height = 0;
    MemoryLabel m_Label = kMemSprites;
};

// Per-pixel city-block distance to the nearest set bit of a w × h mask, in two passes (forward
// from the left and lower neighbours, backward from the right and upper ones). Set bits start at
// 0, others at w + h, which stays the answer when the mask has no set bit. distances holds w·h.
void CityBlockDistances(const OutlineBitmap& mask, uint32_t* distances);

// Grows the set bits of a pixel mask to every pixel within city-block distance d of one.
void DilateOutlineMask(OutlineBitmap& mask, int distance, MemoryLabel label);

// The corner grid of an RGBA image (4 bytes a pixel, alpha last, row by row): (w+1) × (h+1)
// corner points. A pixel is solid when its alpha is above the threshold; the solid set is grown by
// the dilation distance, and every solid pixel (x, y) sets its corners (x, y), (x+1, y), (x, y+1)
// and (x+1, y+1). No pixels, or a non-positive size, give an all-clear grid.
OutlineBitmap BuildOutlineCornerGrid(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold,
                                     int dilation, MemoryLabel label);
