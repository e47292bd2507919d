#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/BitArray.h"
#include "Runtime/Memory/MemoryLabels.h"

// Which parts of an image count as solid, as a width × height grid of bits (bit x + y·width) over
// a BitArray. Build records the solid pixels on the grid of pixel corners that the sprite outline
// tracer walks. Reads outside the grid answer false; writes outside it do nothing.
class AlphaCoverageGrid
{
public:
    explicit AlphaCoverageGrid(MemoryLabel label = kMemSprites) : m_Label(label) {}

    // The corner grid of an RGBA image (4 bytes a pixel, alpha last, row by row, no gaps):
    // (pixel width + 1) × (pixel height + 1) corners. A pixel is solid when its alpha is above the
    // threshold; the solid set grows by the dilation distance, and every solid pixel sets its
    // four corners. No pixels give an all-clear grid, a negative size an empty one.
    void Build(const uint8_t* pixels, int pixelWidth, int pixelHeight, uint8_t alphaThreshold, int dilation);
    // Steps of Build, while width and height still hold the pixel size. Dilate covers every pixel
    // within city-block distance of a covered one; DistanceTransform writes width × height
    // distances to the nearest covered pixel (width + height when there is none).
    void Dilate(int distance, BitArray& pixelBits) const;
    void DistanceTransform(uint32_t* distances, const BitArray& pixelBits) const;

    // Replaces the grid by a clear one of width × height bits; negative sizes give an empty grid.
    void Allocate(int width, int height);
    void Release();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    size_t GetBitCount() const { return m_Bits.GetBitCount(); }
    size_t GetWordCount() const { return m_Bits.GetWordCount(); }
    const uint32_t* GetWords() const { return m_Bits.GetWords(); }
    const BitArray& GetBits() const { return m_Bits; }

    bool Test(int x, int y) const { return Inside(x, y) && m_Bits.Test(BitIndex(x, y)); }
    void Set(int x, int y);
    void Toggle(int x, int y);
    void Clear(int x, int y);

    size_t FindFirstSet(size_t from = 0) const { return m_Bits.FindFirstSet(from); }
    bool IsEmpty() const { return FindFirstSet() == GetBitCount(); }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t BitIndex(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_Width); }

    int m_Width = 0;
    int m_Height = 0;
    BitArray m_Bits;
    MemoryLabel m_Label;
};
