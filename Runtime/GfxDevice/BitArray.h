#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

// A row of bits packed into 32-bit words under a memory label: bit k lives in word k / 32 at
// position k mod 32. Bits past the count are never set.
class BitArray
{
public:
    BitArray() = default;
    ~BitArray();
    BitArray(const BitArray& other);
    BitArray& operator=(const BitArray& other);
    BitArray(BitArray&& other) noexcept;
    BitArray& operator=(BitArray&& other) noexcept;

    // Replaces the array by bits clear bits; zero bits allocate nothing.
    void Init(size_t bits, MemoryLabel label);
    void Release();

    size_t GetBitCount() const { return m_BitCount; }
    size_t GetWordCount() const { return m_WordCount; }
    const uint32_t* GetWords() const { return m_Words; }
    MemoryLabel GetLabel() const { return m_Label; }

    // The index must be below the bit count.
    bool Test(size_t bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }
    void Set(size_t bit) { m_Words[bit >> 5] |= 1u << (bit & 31); }
    void Clear(size_t bit) { m_Words[bit >> 5] &= ~(1u << (bit & 31)); }
    void Toggle(size_t bit) { m_Words[bit >> 5] ^= 1u << (bit & 31); }

    // The index of the first set bit at or after 'from', or the bit count when there is none.
    size_t FindFirstSet(size_t from = 0) const;

private:
    uint32_t* m_Words = nullptr;
    size_t m_BitCount = 0;
    size_t m_WordCount = 0;
    MemoryLabel m_Label = kMemSprites;
};
