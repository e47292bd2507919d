/*
 * Owns the word buffer behind the bit row, which Init allocates and Release frees. Copying goes
 * through Init, while moving takes over the other array's buffer. A buffer must be freed under the
 * label it was allocated with, so Release runs before the label changes.
 */
#include "Runtime/GfxDevice/BitArray.h"

#include <cstring>
#include <utility>

#include "Runtime/Memory/Allocation.h"

BitArray::~BitArray() { Release(); }

BitArray::BitArray(const BitArray& other) { *this = other; }

BitArray& BitArray::operator=(const BitArray& other)
{
    // Without this test, Init would free the very words about to be copied.
    if (this == &other)
        return *this;
    Init(other.m_BitCount, other.m_Label);
    if (m_WordCount != 0)
        std::memcpy(m_Words, other.m_Words, m_WordCount * sizeof(uint32_t));
    return *this;
}

BitArray::BitArray(BitArray&& other) noexcept { *this = std::move(other); }

BitArray& BitArray::operator=(BitArray&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    m_Words = std::exchange(other.m_Words, nullptr);
    m_BitCount = std::exchange(other.m_BitCount, 0);
    m_WordCount = std::exchange(other.m_WordCount, 0);
    m_Label = other.m_Label;
    return *this;
}

void BitArray::Init(size_t bits, MemoryLabel label)
{
    Release();
    m_Label = label;
    if (bits == 0)
        return;
    m_BitCount = bits;
    // Rounds up, so 33 bits take 2 words.
    m_WordCount = (bits + 31) / 32;
    m_Words = static_cast<uint32_t*>(AllocateWithLabel(m_WordCount * sizeof(uint32_t), label, alignof(uint32_t), "", __LINE__));
    std::memset(m_Words, 0, m_WordCount * sizeof(uint32_t));
}

void BitArray::Release()
{
    if (m_Words != nullptr)
        FreeWithLabel(m_Words, m_Label);
    m_Words = nullptr;
    m_BitCount = 0;
    m_WordCount = 0;
}

size_t BitArray::FindFirstSet(size_t from) const
{
    if (from >= m_BitCount)
        return m_BitCount;
    size_t word = from >> 5;
    // Drops the bits before from: for 35, word 1 is read with its lowest 3 bits cleared.
    uint32_t bits = m_Words[word] & (~0u << (from & 31));
    // __builtin_ctz is undefined for 0, so the loop ends only with a nonzero word or at the end of
    // the array.
    while (bits == 0)
    {
        if (++word == m_WordCount)
            return m_BitCount;
        bits = m_Words[word];
    }
    // Bits past the count are never set, so a hit is always inside the array.
    return (word << 5) + static_cast<size_t>(__builtin_ctz(bits));
}
