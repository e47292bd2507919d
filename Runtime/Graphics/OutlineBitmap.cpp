/*
 * Manages the storage and bit operations of a packed grid, then uses such grids to turn an image's
 * alpha into corner points. The corner builder marks solid pixels in one grid, grows them through
 * a temporary distance table, and lets each solid pixel set four bits in a second, larger grid. A
 * grid owns its words: Allocate and both assignments free the old ones first, under the label they
 * were allocated with.
 */
#include "Runtime/Graphics/OutlineBitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "Runtime/Memory/Allocation.h"

OutlineBitmap::~OutlineBitmap()
{
    Release();
}

OutlineBitmap::OutlineBitmap(const OutlineBitmap& other)
{
    *this = other;
}

OutlineBitmap& OutlineBitmap::operator=(const OutlineBitmap& other)
{
    // Without this check, Allocate would free the very words that are about to be copied.
    if (this == &other)
        return *this;
    Allocate(other.m_Width, other.m_Height, other.m_Label);
    if (m_WordCount != 0)
        std::memcpy(m_Words, other.m_Words, m_WordCount * sizeof(uint32_t));
    return *this;
}

OutlineBitmap::OutlineBitmap(OutlineBitmap&& other) noexcept
{
    *this = std::move(other);
}

OutlineBitmap& OutlineBitmap::operator=(OutlineBitmap&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    m_Words = std::exchange(other.m_Words, nullptr);
    m_WordCount = std::exchange(other.m_WordCount, 0);
    m_Width = std::exchange(other.m_Width, 0);
    m_Height = std::exchange(other.m_Height, 0);
    // The label travels with the words because Release must free them under it.
    m_Label = other.m_Label;
    return *this;
}

void OutlineBitmap::Allocate(int width, int height, MemoryLabel label)
{
    Release();
    // Assigned only after Release, which still needs the old label to free the old words.
    m_Label = label;
    if (width <= 0 || height <= 0)
        return;
    m_Width = width;
    m_Height = height;
    // Relies on the width and height set just above; rounding up gives 33 bits two words.
    m_WordCount = (GetBitCount() + 31) / 32;
    m_Words = static_cast<uint32_t*>(AllocateWithLabel(m_WordCount * sizeof(uint32_t), label, alignof(uint32_t), "", __LINE__));
    std::memset(m_Words, 0, m_WordCount * sizeof(uint32_t));
}

void OutlineBitmap::Release()
{
    if (m_Words != nullptr)
        FreeWithLabel(m_Words, m_Label);
    m_Words = nullptr;
    m_WordCount = 0;
    m_Width = 0;
    m_Height = 0;
}

bool OutlineBitmap::Test(int x, int y) const
{
    // The bounds test must come first: TestIndex checks nothing and would read through a null
    // pointer on an empty grid.
    return Inside(x, y) && TestIndex(BitIndex(x, y));
}

void OutlineBitmap::Set(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = BitIndex(x, y);
    // Bit 37 is position 5 of word 1: 37 >> 5 is 1 and 37 & 31 is 5.
    m_Words[bit >> 5] |= 1u << (bit & 31);
}

void OutlineBitmap::Toggle(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = BitIndex(x, y);
    m_Words[bit >> 5] ^= 1u << (bit & 31);
}

void OutlineBitmap::Clear(int x, int y)
{
    if (!Inside(x, y))
        return;
    const size_t bit = BitIndex(x, y);
    m_Words[bit >> 5] &= ~(1u << (bit & 31));
}

size_t OutlineBitmap::FindFirstSet(size_t from) const
{
    const size_t bitCount = GetBitCount();
    // An empty grid leaves here with 0, before any word is read.
    if (from >= bitCount)
        return bitCount;
    size_t word = from >> 5;
    // Hides the bits below from in its first word: from = 37 drops positions 0 to 4 of word 1.
    uint32_t bits = m_Words[word] & (~0u << (from & 31));
    while (bits == 0)
    {
        if (++word == m_WordCount)
            return bitCount;
        bits = m_Words[word];
    }
    // Bits past the end of the grid are never set, so a hit is always inside it.
    return (word << 5) + static_cast<size_t>(__builtin_ctz(bits));
}

// A single row of four with only x = 2 set uses 4 + 1 = 5 as its start value: the forward pass
// gives 5 5 0 1, the backward pass 2 1 0 1.
void CityBlockDistances(const OutlineBitmap& mask, uint32_t* distances)
{
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const uint32_t farAway = static_cast<uint32_t>(w) + static_cast<uint32_t>(h);
    const size_t stride = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t d = mask.Test(x, y) ? 0u : farAway;
            if (x > 0)
                d = std::min(d, distances[y * stride + x - 1] + 1);
            if (y > 0)
                d = std::min(d, distances[(y - 1) * stride + x] + 1);
            distances[y * stride + x] = d;
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            uint32_t d = distances[y * stride + x];
            if (x + 1 < w)
                d = std::min(d, distances[y * stride + x + 1] + 1);
            if (y + 1 < h)
                d = std::min(d, distances[(y + 1) * stride + x] + 1);
            distances[y * stride + x] = d;
        }
}

void DilateOutlineMask(OutlineBitmap& mask, int distance, MemoryLabel label)
{
    const int w = mask.GetWidth(), h = mask.GetHeight();
    // Also keeps a negative distance from becoming a huge unsigned reach below.
    if (distance <= 0 || w == 0 || h == 0)
        return;
    const size_t count = mask.GetBitCount();
    uint32_t* distances = static_cast<uint32_t*>(AllocateWithLabel(count * sizeof(uint32_t), label, alignof(uint32_t), "", __LINE__));
    // Distances are complete before the mask changes, so pixels added below cannot spread the
    // growth further.
    CityBlockDistances(mask, distances);
    // Real distances stay below w + h; the start value w + h means no solid pixel at all, which
    // must not turn into solid ground however large the dilation is.
    const uint32_t none = static_cast<uint32_t>(w) + static_cast<uint32_t>(h);
    const uint32_t reach = static_cast<uint32_t>(distance);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t d = distances[static_cast<size_t>(y) * w + x];
            if (d <= reach && d < none)
                mask.Set(x, y);
        }
    FreeWithLabel(distances, label);
}

OutlineBitmap BuildOutlineCornerGrid(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold,
                                     int dilation, MemoryLabel label)
{
    OutlineBitmap corners;
    // INT_MAX is refused because width + 1 or height + 1 would overflow int. These cases return a
    // grid of size 0.
    if (width < 0 || height < 0 || width == INT_MAX || height == INT_MAX)
        return corners;
    corners.Allocate(width + 1, height + 1, label);
    if (pixels == nullptr || width == 0 || height == 0)
        return corners;

    OutlineBitmap solid;
    solid.Allocate(width, height, label);
    for (int y = 0; y < height; ++y)
    {
        // Computed in size_t so that the offset into a large image does not overflow int.
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
            if (row[4 * static_cast<size_t>(x) + 3] > alphaThreshold)
                solid.Set(x, y);
    }
    DilateOutlineMask(solid, dilation, label);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (solid.Test(x, y))
            {
                // Pixel (2, 3) sets (2, 3), (3, 3), (2, 4) and (3, 4). Neighbours share corners,
                // so these must be sets; toggling would cancel shared ones.
                corners.Set(x, y);
                corners.Set(x + 1, y);
                corners.Set(x, y + 1);
                corners.Set(x + 1, y + 1);
            }
    return corners;
}
