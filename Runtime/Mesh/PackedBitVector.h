#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Quaternionf;

// Packed vectors keep their items in one little-endian bit stream: stream bit k is bit (k mod 8) of
// byte k div 8; an item of b bits takes the next b stream bits, least significant first, and may
// straddle bytes. n items of b bits take (n × b + 7) div 8 bytes. All three are stored under the type
// name "PackedBitVector".

// Sets the byte array to byteCount bytes: added bytes are zero, existing ones stay.
void ResizePackedData(std::vector<uint8_t>& data, size_t byteCount);
// The bytes n items of the bit size take.
uint64_t PackedByteCount(uint64_t itemCount, uint32_t bitSize);

// Floats quantised over [m_Start, m_Start + m_Range]. A bit size of 0 means every item is m_Start.
struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    // Packs chunkCount chunks of itemsPerChunk consecutive floats, chunk i at values +
    // chunkStrideBytes × i. widenByRange adds ⌈log2(range)⌉ to the bit size; the result is kept in
    // 0..32.
    void PackFrom(const float* values, int itemsPerChunk, int chunkStrideBytes, int chunkCount, int bitSize, bool widenByRange);
    // Writes chunkCount chunks (-1: m_NumItems div itemsPerChunk) of itemsPerChunk floats, chunk i at
    // destination + chunkStrideBytes × i, from item startItem on. Items past the stored bytes read as 0.
    void UnpackTo(float* destination, int itemsPerChunk, int chunkStrideBytes, int startItem, int chunkCount) const;
    // The bit size is at most 32 and the bytes are exactly what the items need.
    bool IsWellFormed() const;
    void Clear();

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Unsigned integers in the bit length of the largest.
struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    void PackFrom(const uint16_t* values, int count);
    void PackFrom(const uint32_t* values, int count);
    // Write m_NumItems values, each masked to 16 or 32 bits.
    void UnpackTo(uint16_t* destination) const;
    void UnpackTo(uint32_t* destination) const;
    bool IsWellFormed() const;
    void Clear();

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Unit quaternions in 32 bits each: the index and sign of the largest component, the other three
// quantised to 9 or 10 bits.
struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    void PackFrom(const Quaternionf* values, int count);
    void UnpackTo(Quaternionf* destination) const;
    bool IsWellFormed() const { return PackedByteCount(m_NumItems, 32) == m_Data.size(); }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
