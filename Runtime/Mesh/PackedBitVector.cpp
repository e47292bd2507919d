/*
 * Packs floats, integers and quaternions into byte arrays at a few bits per item and unpacks them
 * again. All three go through the same two bit routines, which advance a running stream position,
 * lowest bits first, and let items cross byte boundaries without padding. Packing settles the bit
 * width, sizes a zeroed array and only then writes. Unpacking replays the same widths in the same
 * order, so each pair of loops must change together.
 */
#include "Runtime/Mesh/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Appends value's low bitCount bits (at most 32) at stream bit position; the array is zero there.
void PackedBitsWrite(std::vector<uint8_t>& data, uint64_t& position, uint32_t value, uint32_t bitCount)
{
    uint32_t written = 0;
    while (written < bitCount)
    {
        const size_t byte = size_t(position >> 3);
        const uint32_t bit = uint32_t(position & 7);
        // Takes what fits in the current byte. Writing 22 (binary 10110) in 5 bits at position 6
        // puts the low bits 10 at the top of byte 0, then 101 at the bottom of byte 1.
        const uint32_t take = std::min(8 - bit, bitCount - written);
        const uint32_t part = (value >> written) & ((1u << take) - 1u);
        // Bits past the end are dropped, yet the position still moves on.
        if (byte < data.size())
            data[byte] = uint8_t(data[byte] | (part << bit));
        written += take;
        position += take;
    }
}

// Reads bitCount bits (clipped to 32) at the stream bit position; bits past the array read as 0.
uint32_t PackedBitsRead(const std::vector<uint8_t>& data, uint64_t& position, uint32_t bitCount)
{
    bitCount = std::min<uint32_t>(bitCount, 32);
    uint64_t value = 0;
    uint32_t read = 0;
    while (read < bitCount)
    {
        const uint64_t byte = position >> 3;
        const uint32_t bit = uint32_t(position & 7);
        const uint32_t take = std::min(8 - bit, bitCount - read);
        const uint32_t source = byte < data.size() ? data[size_t(byte)] : 0u;
        value |= uint64_t((source >> bit) & ((1u << take) - 1u)) << read;
        read += take;
        position += take;
    }
    return uint32_t(value);
}

// Counts the bits up to the highest set one: 5 has 29 leading zeros and needs 3. Zero is answered
// apart because the builtin is undefined for it.
uint32_t PackedBitLength(uint32_t value) { return value == 0 ? 0u : 32u - uint32_t(__builtin_clz(value)); }

template<class T>
void PackedIntPack(PackedBitVectorInt& vector, const T* values, int count)
{
    vector.Clear();
    if (count <= 0)
        return;
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    vector.m_NumItems = uint32_t(count);
    // The largest value sets one width for the whole array: 5, 2 and 7 take 3 bits each, 9 bits in
    // 2 bytes. If all values are zero the width is 0 and no bytes are stored, but the count is
    // kept.
    vector.m_BitSize = uint8_t(PackedBitLength(largest));
    ResizePackedData(vector.m_Data, size_t(PackedByteCount(vector.m_NumItems, vector.m_BitSize)));
    uint64_t position = 0;
    for (int i = 0; i < count; ++i)
        PackedBitsWrite(vector.m_Data, position, values[i], vector.m_BitSize);
}

// The destination must have room for m_NumItems values. Unpacking into 16 bits keeps only the low
// half of a wider item.
template<class T>
void PackedIntUnpack(const PackedBitVectorInt& vector, T* destination)
{
    const uint32_t bits = std::min<uint32_t>(vector.m_BitSize, 32);
    uint64_t position = 0;
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        destination[i] = T(PackedBitsRead(vector.m_Data, position, bits));
}
}

// Resizing zeroes only the bytes it adds, so packers clear the array first; old bits would
// otherwise be merged into the new items.
void ResizePackedData(std::vector<uint8_t>& data, size_t byteCount) { data.resize(byteCount, 0); }

// Rounds up to whole bytes: 10 items of 3 bits are 30 bits, so 4 bytes.
uint64_t PackedByteCount(uint64_t itemCount, uint32_t bitSize) { return (itemCount * bitSize + 7) / 8; }

// Floats ------------------------------------------------------------------------------------------

void PackedBitVectorFloat::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear();
}

// Tells whether the array length matches the count and width exactly. UnpackTo does not check this
// itself; it reads missing bytes as zero.
bool PackedBitVectorFloat::IsWellFormed() const
{
    return m_BitSize <= 32 && PackedByteCount(m_NumItems, m_BitSize) == m_Data.size();
}

void PackedBitVectorFloat::PackFrom(const float* values, int itemsPerChunk, int chunkStrideBytes, int chunkCount, int bitSize,
                                    bool widenByRange)
{
    Clear();
    if (itemsPerChunk <= 0 || chunkCount <= 0)
        return;
    // Chunks may start at any byte (a vertex stream's stride), so floats are copied out, not cast.
    const auto* base = reinterpret_cast<const uint8_t*>(values);
    auto valueAt = [&](int chunk, int item) {
        float value;
        std::memcpy(&value, base + size_t(chunkStrideBytes) * size_t(chunk) + size_t(item) * sizeof(float), sizeof(float));
        return value;
    };

    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float value = valueAt(chunk, item);
            // A NaN compares false and leaves both bounds as they were.
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    }
    m_Range = maximum - minimum;
    int64_t bits = bitSize;
    // Widening keeps the step size steady instead of the number of steps. With bitSize 10, a range
    // of 8 gives 13 bits and a range of 0.25 gives 8, both with steps of about 0.001.
    if (widenByRange && m_Range > 0.0f)
    {
        // An infinite range widens to the limit; clipping first keeps the conversion defined.
        const double widening = std::ceil(std::log2(double(m_Range)));
        bits += int64_t(std::clamp(widening, -64.0, 64.0));
    }
    // A tiny range can narrow below zero bits: zero bits then store every item as m_Start.
    bits = std::clamp<int64_t>(bits, 0, 32);
    // Equal values need no bits, as m_Start alone restores them.
    if (minimum == maximum)
        bits = 0;
    m_Start = minimum;
    m_NumItems = uint32_t(itemsPerChunk) * uint32_t(chunkCount);
    m_BitSize = uint8_t(bits);
    ResizePackedData(m_Data, size_t(PackedByteCount(m_NumItems, m_BitSize)));
    if (bits == 0)
        return;

    const float inverse = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint64_t largest = (uint64_t(1) << bits) - 1;
    const float scale = float(largest);
    uint64_t position = 0;
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            // Maps the value to 0..1 and then to the nearest step. With a range of 0 to 2 in 8
            // bits, 0.5 becomes 0.25, then step 64, and unpacks as about 0.502.
            float x = (valueAt(chunk, item) - m_Start) * inverse;
            // The negated test also catches NaN, which is stored as step 0; converting it to an
            // integer would be undefined.
            if (!(x >= 0.0f))
                x = 0.0f;
            if (x > 1.0f)
                x = 1.0f;
            // 2^32 - 1 rounds up to 2^32 in single precision, hence the clip to the largest item.
            const uint64_t quantised = std::min<uint64_t>(uint64_t(std::floor(scale * x + 0.5f)), largest);
            PackedBitsWrite(m_Data, position, uint32_t(quantised), uint32_t(bits));
        }
    }
}

void PackedBitVectorFloat::UnpackTo(float* destination, int itemsPerChunk, int chunkStrideBytes, int startItem, int chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    // -1 asks for as many whole chunks as the stored count fills: 10 items at 3 per chunk give 3
    // chunks.
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    const uint32_t bits = std::min<uint32_t>(m_BitSize, 32);
    // Worked out in double, which holds every 32-bit step number exactly where float cannot.
    double scale = double(m_Range);
    if (bits != 0)
        scale /= double((uint64_t(1) << bits) - 1);
    auto* base = reinterpret_cast<uint8_t*>(destination);
    // startItem counts items, not chunks. Equal widths make it a plain bit offset: item 10 at 12
    // bits starts at bit 120.
    uint64_t position = uint64_t(std::max(startItem, 0)) * bits;
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const uint32_t quantised = bits != 0 ? PackedBitsRead(m_Data, position, bits) : 0u;
            const float value = bits != 0 ? float(scale * double(quantised) + double(m_Start)) : m_Start;
            std::memcpy(base + size_t(chunkStrideBytes) * size_t(chunk) + size_t(item) * sizeof(float), &value, sizeof(float));
        }
    }
}

template<class TransferFunction>
void PackedBitVectorFloat::Transfer(TransferFunction& transfer)
{
    // The field order and the two alignments are the stored layout, so changing them makes
    // existing data unreadable.
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

// Integers ----------------------------------------------------------------------------------------

void PackedBitVectorInt::Clear()
{
    m_NumItems = 0;
    m_BitSize = 0;
    m_Data.clear();
}

bool PackedBitVectorInt::IsWellFormed() const
{
    return m_BitSize <= 32 && PackedByteCount(m_NumItems, m_BitSize) == m_Data.size();
}

void PackedBitVectorInt::PackFrom(const uint16_t* values, int count) { PackedIntPack(*this, values, count); }
void PackedBitVectorInt::PackFrom(const uint32_t* values, int count) { PackedIntPack(*this, values, count); }
void PackedBitVectorInt::UnpackTo(uint16_t* destination) const { PackedIntUnpack(*this, destination); }
void PackedBitVectorInt::UnpackTo(uint32_t* destination) const { PackedIntUnpack(*this, destination); }

template<class TransferFunction>
void PackedBitVectorInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

// Quaternions -------------------------------------------------------------------------------------

void PackedBitVectorQuat::PackFrom(const Quaternionf* values, int count)
{
    // Expects unit quaternions: the largest component is left out and later rebuilt from the other
    // three, so any other length is lost.
    m_NumItems = 0;
    m_Data.clear();
    if (count <= 0)
        return;
    m_NumItems = uint32_t(count);
    // Each item fills exactly 4 bytes: a 3-bit header, one 9-bit component and two 10-bit ones.
    ResizePackedData(m_Data, size_t(m_NumItems) * 4);
    uint64_t position = 0;
    for (int i = 0; i < count; ++i)
    {
        const float components[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        // Ties keep the earlier component.
        uint32_t largest = 0;
        for (uint32_t k = 1; k < 4; ++k)
        {
            if (std::fabs(components[k]) > std::fabs(components[largest]))
                largest = k;
        }
        const uint32_t negative = components[largest] < 0.0f ? 1u : 0u;
        // The low two header bits name the omitted component and the third holds its sign; a
        // negative w as largest gives 3 + 4 = 7.
        PackedBitsWrite(m_Data, position, largest | negative << 2, 3);
        for (uint32_t k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            // The component after the omitted one, wrapping from w to x, gets the shorter field.
            // UnpackTo must choose it the same way or every later bit is misread.
            const uint32_t bits = k == (largest + 1) % 4 ? 9u : 10u;
            float x = (components[k] + 1.0f) * 0.5f;
            if (!(x >= 0.0f))
                x = 0.0f;
            if (x > 1.0f)
                x = 1.0f;
            // Rounds down, unlike the float packer: 0 in 10 bits becomes 511.5, is stored as 511
            // and unpacks as about -0.001.
            PackedBitsWrite(m_Data, position, uint32_t(std::floor(float((1u << bits) - 1u) * x)), bits);
        }
    }
}

void PackedBitVectorQuat::UnpackTo(Quaternionf* destination) const
{
    uint64_t position = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t header = PackedBitsRead(m_Data, position, 3);
        // Two bits cannot exceed 3, so whatever the data holds, the index stays inside the four
        // components.
        const uint32_t largest = header & 3u;
        float components[4] = {0, 0, 0, 0};
        float sum = 0.0f;
        for (uint32_t k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9u : 10u;
            const uint32_t quantised = PackedBitsRead(m_Data, position, bits);
            // Reverses the packing map: step 0 gives -1 and the highest step gives 1.
            components[k] = float(quantised) / (float((1u << bits) - 1u) / 2.0f) - 1.0f;
            sum += components[k] * components[k];
        }
        // Quantisation may push the other three just past unit length.
        components[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        // The square root yields only the magnitude, so the sign comes from the header.
        if (header & 4u)
            components[largest] = -components[largest];
        destination[i] = Quaternionf(components[0], components[1], components[2], components[3]);
    }
}

template<class TransferFunction>
void PackedBitVectorQuat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}

// The Transfer bodies are templates defined only here, so each class has its passes instantiated
// here for use elsewhere.
INSTANTIATE_TRANSFER_ROUTINE(PackedBitVectorFloat)
INSTANTIATE_TRANSFER_ROUTINE(PackedBitVectorInt)
INSTANTIATE_TRANSFER_ROUTINE(PackedBitVectorQuat)
