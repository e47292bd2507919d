/*
 * Build marks the solid pixels in a temporary bit array, grows them if asked, and then sets the
 * four corners of each in the grid. During that work m_Width and m_Height hold the pixel size,
 * which Dilate and DistanceTransform rely on; Allocate then replaces them with the corner size.
 * Single-bit writes check their coordinates first, as the bit array itself checks none.
 */
#include "Runtime/GfxDevice/AlphaCoverageGrid.h"

#include <algorithm>
#include <climits>

#include "Runtime/Memory/Allocation.h"

void AlphaCoverageGrid::Allocate(int width, int height)
{
    m_Width = 0;
    m_Height = 0;
    m_Bits.Release();
    if (width <= 0 || height <= 0)
        return;
    m_Width = width;
    m_Height = height;
    m_Bits.Init(static_cast<size_t>(width) * static_cast<size_t>(height), m_Label);
}

void AlphaCoverageGrid::Release() { Allocate(0, 0); }

// The check also keeps rows apart: with width 3, (3, 0) would otherwise land on bit 3, which is
// (0, 1).
void AlphaCoverageGrid::Set(int x, int y)
{
    if (Inside(x, y))
        m_Bits.Set(BitIndex(x, y));
}

void AlphaCoverageGrid::Toggle(int x, int y)
{
    if (Inside(x, y))
        m_Bits.Toggle(BitIndex(x, y));
}

void AlphaCoverageGrid::Clear(int x, int y)
{
    if (Inside(x, y))
        m_Bits.Clear(BitIndex(x, y));
}

// Two sweeps suffice for city-block distances: the first brings them from above and the left, the
// second from below and the right. A 3 × 1 row with only the middle covered reads 4, 0, 1 and then
// 1, 0, 1. The buffer needs no initial contents.
void AlphaCoverageGrid::DistanceTransform(uint32_t* distances, const BitArray& pixelBits) const
{
    const int w = m_Width, h = m_Height;
    const uint32_t farAway = static_cast<uint32_t>(w) + static_cast<uint32_t>(h);
    const size_t stride = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
            uint32_t d = pixelBits.Test(i) ? 0u : farAway;
            if (y > 0)
                d = std::min(d, distances[i - stride] + 1);
            if (x > 0)
                d = std::min(d, distances[i - 1] + 1);
            distances[i] = d;
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            const size_t i = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
            uint32_t d = distances[i];
            if (y + 1 < h)
                d = std::min(d, distances[i + stride] + 1);
            if (x + 1 < w)
                d = std::min(d, distances[i + 1] + 1);
            distances[i] = d;
        }
}

void AlphaCoverageGrid::Dilate(int distance, BitArray& pixelBits) const
{
    const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    if (count == 0 || distance <= 0 || pixelBits.GetBitCount() < count)
        return;
    uint32_t* distances = static_cast<uint32_t*>(AllocateWithLabel(count * sizeof(uint32_t), m_Label, alignof(uint32_t), "", __LINE__));
    // All distances are measured before any bit is set, so newly covered pixels do not spread
    // further.
    DistanceTransform(distances, pixelBits);
    // Real distances stay below width + height; that start value means no covered pixel at all,
    // which must not turn into solid ground however large the dilation is.
    const uint32_t none = static_cast<uint32_t>(m_Width) + static_cast<uint32_t>(m_Height);
    const uint32_t reach = static_cast<uint32_t>(distance);
    for (size_t i = 0; i < count; ++i)
        if (distances[i] <= reach && distances[i] < none)
            pixelBits.Set(i);
    FreeWithLabel(distances, m_Label);
}

void AlphaCoverageGrid::Build(const uint8_t* pixels, int pixelWidth, int pixelHeight, uint8_t alphaThreshold, int dilation)
{
    // The corner grid is one larger each way, and INT_MAX + 1 would overflow.
    if (pixelWidth < 0 || pixelHeight < 0 || pixelWidth == INT_MAX || pixelHeight == INT_MAX)
    {
        Release();
        return;
    }
    m_Width = pixelWidth;
    m_Height = pixelHeight;
    BitArray pixelBits;
    const size_t stride = static_cast<size_t>(pixelWidth);
    if (pixels != nullptr)
    {
        pixelBits.Init(stride * static_cast<size_t>(pixelHeight), m_Label);
        for (int y = 0; y < pixelHeight; ++y)
        {
            const uint8_t* row = pixels + static_cast<size_t>(y) * stride * 4;
            for (int x = 0; x < pixelWidth; ++x)
                if (row[4 * static_cast<size_t>(x) + 3] > alphaThreshold)
                    pixelBits.Set(static_cast<size_t>(y) * stride + static_cast<size_t>(x));
        }
        if (dilation != 0)
            Dilate(dilation, pixelBits);
    }

    Allocate(pixelWidth + 1, pixelHeight + 1);
    // Without pixels or with zero width there are no bits, so the loop body never divides by a
    // zero stride.
    for (size_t i = pixelBits.FindFirstSet(); i < pixelBits.GetBitCount(); i = pixelBits.FindFirstSet(i + 1))
    {
        const int x = static_cast<int>(i % stride), y = static_cast<int>(i / stride);
        // Neighbouring pixels share corners, so the bits are set, not toggled. Solid pixel (1, 0)
        // sets (1, 0), (2, 0), (1, 1) and (2, 1).
        Set(x, y);
        Set(x + 1, y);
        Set(x, y + 1);
        Set(x + 1, y + 1);
    }
}
