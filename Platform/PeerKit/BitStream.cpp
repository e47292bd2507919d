/*
 * Packs values into a byte buffer at bit granularity and takes them out again, with separate write
 * and read offsets counted in bits. Typed writes cut their value into bytes for WriteByteBits;
 * typed reads check the unread count and then call ReadByteBits, which checks nothing itself.
 * Content is either owned in m_Bytes or borrowed through m_View, and a borrowed buffer is copied
 * before the first change. Between calls the bits past the write offset are zero and the read
 * offset does not exceed the write offset.
 */
#include "Platform/PeerKit/BitStream.h"

#include <cstring>

namespace PeerKit
{
BitStream::BitStream(const uint8_t* data, size_t lengthInBytes, bool copy)
{
    if (copy)
        m_Bytes.assign(data, data + lengthInBytes);
    else
        m_View = data;
    // The given bytes count as already written, so they can be read at once and a later write
    // appends after them.
    m_WriteOffset = lengthInBytes * 8;
}

BitStream::BitStream(const BitStream& other) { *this = other; }

BitStream& BitStream::operator=(const BitStream& other)
{
    // Assigning a vector from a range of its own elements is undefined, so self-assignment has to
    // leave early.
    if (this == &other)
        return *this;
    // GetData covers owned and borrowed sources alike, so the copy owns its bytes even when the
    // source is only a view.
    const uint8_t* data = other.GetData();
    m_Bytes.assign(data, data + other.GetNumberOfBytesUsed());
    m_View = nullptr;
    m_WriteOffset = other.m_WriteOffset;
    m_ReadOffset = other.m_ReadOffset;
    return *this;
}

void BitStream::Reset()
{
    // Dropping the size to zero makes the next Reserve fill the bytes with zeros again, which the
    // ORs in WriteByteBits depend on.
    m_Bytes.clear();
    m_View = nullptr;
    m_WriteOffset = 0;
    m_ReadOffset = 0;
}

void BitStream::SetData(const uint8_t* data, size_t lengthInBytes)
{
    m_View = nullptr;
    m_Bytes.assign(data, data + lengthInBytes);
    m_WriteOffset = lengthInBytes * 8;
    m_ReadOffset = 0;
}

void BitStream::MakeWritable()
{
    if (m_View == nullptr)
        return;
    // The byte count comes from the write offset, not from the vector, so it still describes the
    // view after m_View is cleared.
    const uint8_t* view = m_View;
    m_View = nullptr;
    m_Bytes.assign(view, view + GetNumberOfBytesUsed());
}

void BitStream::Reserve(size_t totalBits)
{
    MakeWritable();
    const size_t bytes = (totalBits + 7) / 8;
    if (m_Bytes.size() < bytes)
    {
        // Growth doubles the needed size, with 64 bytes as the floor: a need of 10 bytes reserves
        // 64, a need of 100 reserves 200. This keeps runs of small writes from reallocating each
        // time.
        if (m_Bytes.capacity() < bytes)
            m_Bytes.reserve(bytes * 2 > 64 ? bytes * 2 : 64);
        m_Bytes.resize(bytes, 0);
    }
}

// The bytes past the write offset are kept zero, so a write only ORs bits in.
void BitStream::WriteByteBits(uint8_t value, unsigned count)
{
    if (count == 0)
        return;
    Reserve(m_WriteOffset + count);
    // Stray bits above count would be ORed into bits that were written earlier, so they are masked
    // off first.
    value = count == 8 ? value : static_cast<uint8_t>(value & ((1u << count) - 1));
    const size_t index = m_WriteOffset >> 3;
    const unsigned used = static_cast<unsigned>(m_WriteOffset & 7);
    const unsigned free = 8 - used;
    // With offset 5 and the 6 bits 101101, free is 3: the first byte takes the upper 101 in its
    // low end, and the next byte takes the remaining 101 shifted left by 5 to its top.
    if (count <= free)
        m_Bytes[index] |= static_cast<uint8_t>(value << (free - count));
    else
    {
        m_Bytes[index] |= static_cast<uint8_t>(value >> (count - free));
        m_Bytes[index + 1] |= static_cast<uint8_t>(value << (8 - (count - free)));
    }
    m_WriteOffset += count;
}

uint8_t BitStream::ReadByteBits(unsigned count)
{
    // Callers must have checked that count bits, at most 8, are unread; a run that crosses a byte
    // boundary also touches data[index + 1].
    const uint8_t* data = GetData();
    const size_t index = m_ReadOffset >> 3;
    const unsigned used = static_cast<unsigned>(m_ReadOffset & 7);
    const unsigned available = 8 - used;
    unsigned value;
    if (count <= available)
        value = (data[index] >> (available - count));
    else
        value = (static_cast<unsigned>(data[index]) << (count - available)) | (data[index + 1] >> (8 - (count - available)));
    m_ReadOffset += count;
    // The mask removes bits of the first byte that were consumed before this read. At offset 5
    // with count 6, five old bits sit above the wanted six.
    return static_cast<uint8_t>(count == 8 ? value : value & ((1u << count) - 1));
}

void BitStream::Write0() { WriteByteBits(0, 1); }
void BitStream::Write1() { WriteByteBits(1, 1); }
void BitStream::Write(bool value) { WriteByteBits(value ? 1 : 0, 1); }
void BitStream::Write(uint8_t value) { WriteByteBits(value, 8); }

void BitStream::Write(uint16_t value)
{
    WriteByteBits(static_cast<uint8_t>(value >> 8), 8);
    WriteByteBits(static_cast<uint8_t>(value), 8);
}

void BitStream::Write(uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        WriteByteBits(static_cast<uint8_t>(value >> shift), 8);
}

void BitStream::Write(uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        WriteByteBits(static_cast<uint8_t>(value >> shift), 8);
}

void BitStream::Write(float value)
{
    uint32_t bits;
    // The bit pattern travels as an integer, so the byte order matches that of the integer
    // overload and NaN payloads or signed zeros are not converted.
    std::memcpy(&bits, &value, sizeof(bits));
    Write(bits);
}

void BitStream::Write(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Write(bits);
}

void BitStream::Write(const BitStream& other)
{
    // Stored bits fill a byte from the top, so the last partial byte is left-aligned, hence false.
    // The other stream's read position plays no part.
    WriteBits(other.GetData(), other.GetNumberOfBitsUsed(), false);
}

bool BitStream::WriteFrom(BitStream& other, size_t numberOfBits)
{
    // Checking the whole amount up front keeps both streams unchanged on failure.
    if (other.GetNumberOfUnreadBits() < numberOfBits)
        return false;
    while (numberOfBits > 0)
    {
        const unsigned count = numberOfBits >= 8 ? 8 : static_cast<unsigned>(numberOfBits);
        WriteByteBits(other.ReadByteBits(count), count);
        numberOfBits -= count;
    }
    return true;
}

void BitStream::WriteBytes(const void* data, size_t length)
{
    if (length == 0)
        return;
    // On a byte boundary the bytes can be copied in one go. Reserve comes first because it may
    // move the buffer that data() points to.
    if ((m_WriteOffset & 7) == 0)
    {
        Reserve(m_WriteOffset + length * 8);
        std::memcpy(m_Bytes.data() + (m_WriteOffset >> 3), data, length);
        m_WriteOffset += length * 8;
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        WriteByteBits(bytes[i], 8);
}

void BitStream::WriteBits(const uint8_t* data, size_t numberOfBits, bool rightAligned)
{
    const size_t whole = numberOfBits / 8;
    WriteBytes(data, whole);
    const unsigned rest = static_cast<unsigned>(numberOfBits & 7);
    if (rest != 0)
    {
        // For 12 bits, one whole byte is written and 4 bits remain: right-aligned input gives the
        // low 4 bits of data[1], left-aligned input its high 4, shifted down by 4.
        const uint8_t last = data[whole];
        WriteByteBits(rightAligned ? last : static_cast<uint8_t>(last >> (8 - rest)), rest);
    }
}

void BitStream::AlignWriteToByteBoundary()
{
    // Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16. The skipped bits are already
    // zero, so the padding needs no write.
    const size_t aligned = (m_WriteOffset + 7) & ~static_cast<size_t>(7);
    Reserve(aligned);
    m_WriteOffset = aligned;
}

void BitStream::WriteAlignedBytes(const void* data, size_t length)
{
    AlignWriteToByteBoundary();
    WriteBytes(data, length);
}

void BitStream::SetWriteOffset(size_t bits)
{
    if (bits >= m_WriteOffset)
        return;
    MakeWritable();
    m_WriteOffset = bits;
    const size_t keep = (bits + 7) / 8;
    // Cutting back to 13 bits keeps the top 5 bits of byte 1 (mask 0xF8) and clears from byte 2
    // on. Leftover ones would otherwise mix into the next write.
    if ((bits & 7) != 0)
        m_Bytes[bits >> 3] &= static_cast<uint8_t>(0xFF << (8 - (bits & 7)));
    std::fill(m_Bytes.begin() + static_cast<std::ptrdiff_t>(keep), m_Bytes.end(), 0);
    if (m_ReadOffset > m_WriteOffset)
        m_ReadOffset = m_WriteOffset;
}

bool BitStream::Read(bool& value)
{
    if (GetNumberOfUnreadBits() < 1)
        return false;
    value = ReadByteBits(1) != 0;
    return true;
}

bool BitStream::Read(uint8_t& value)
{
    if (GetNumberOfUnreadBits() < 8)
        return false;
    value = ReadByteBits(8);
    return true;
}

bool BitStream::Read(int8_t& value)
{
    // Reading into a separate variable leaves value untouched when the read fails.
    uint8_t raw;
    if (!Read(raw))
        return false;
    value = static_cast<int8_t>(raw);
    return true;
}

bool BitStream::Read(uint16_t& value)
{
    if (GetNumberOfUnreadBits() < 16)
        return false;
    // The high byte is read in its own statement because C++ does not fix the order in which the
    // two operands of | are evaluated.
    const uint16_t high = ReadByteBits(8);
    value = static_cast<uint16_t>((high << 8) | ReadByteBits(8));
    return true;
}

bool BitStream::Read(int16_t& value)
{
    uint16_t raw;
    if (!Read(raw))
        return false;
    value = static_cast<int16_t>(raw);
    return true;
}

bool BitStream::Read(uint32_t& value)
{
    if (GetNumberOfUnreadBits() < 32)
        return false;
    uint32_t result = 0;
    // The first byte read ends up highest: 12 34 56 78 in hex gives 0x12345678.
    for (int i = 0; i < 4; ++i)
        result = (result << 8) | ReadByteBits(8);
    value = result;
    return true;
}

bool BitStream::Read(int32_t& value)
{
    uint32_t raw;
    if (!Read(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool BitStream::Read(uint64_t& value)
{
    if (GetNumberOfUnreadBits() < 64)
        return false;
    uint64_t result = 0;
    for (int i = 0; i < 8; ++i)
        result = (result << 8) | ReadByteBits(8);
    value = result;
    return true;
}

bool BitStream::Read(int64_t& value)
{
    uint64_t raw;
    if (!Read(raw))
        return false;
    value = static_cast<int64_t>(raw);
    return true;
}

bool BitStream::Read(float& value)
{
    uint32_t bits;
    if (!Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool BitStream::Read(double& value)
{
    uint64_t bits;
    if (!Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool BitStream::ReadBytes(void* output, size_t length)
{
    // Dividing the unread bits, rather than multiplying length by 8, keeps a huge length from
    // overflowing and passing the check.
    if (GetNumberOfUnreadBits() / 8 < length)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(output);
    if ((m_ReadOffset & 7) == 0)
    {
        if (length != 0)
            std::memcpy(bytes, GetData() + (m_ReadOffset >> 3), length);
        m_ReadOffset += length * 8;
        return true;
    }
    for (size_t i = 0; i < length; ++i)
        bytes[i] = ReadByteBits(8);
    return true;
}

bool BitStream::ReadBits(uint8_t* output, size_t numberOfBits, bool rightAligned)
{
    if (GetNumberOfUnreadBits() < numberOfBits)
        return false;
    const size_t whole = numberOfBits / 8;
    // The check above already covers the whole bytes, so this call cannot fail and its result is
    // not needed.
    ReadBytes(output, whole);
    const unsigned rest = static_cast<unsigned>(numberOfBits & 7);
    if (rest != 0)
    {
        const uint8_t value = ReadByteBits(rest);
        output[whole] = rightAligned ? value : static_cast<uint8_t>(value << (8 - rest));
    }
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    const size_t aligned = (m_ReadOffset + 7) & ~static_cast<size_t>(7);
    // Rounding up may pass the end: with 13 bits written and the read offset at 9, 16 is clamped
    // to 13 and nothing is left to read.
    m_ReadOffset = aligned < m_WriteOffset ? aligned : m_WriteOffset;
}

bool BitStream::ReadAlignedBytes(void* output, size_t length)
{
    // The alignment moves the offset before the length is checked, so it is put back on failure to
    // keep a failed read from consuming the padding.
    const size_t saved = m_ReadOffset;
    AlignReadToByteBoundary();
    if (!ReadBytes(output, length))
    {
        m_ReadOffset = saved;
        return false;
    }
    return true;
}

bool BitStream::IgnoreBits(size_t numberOfBits)
{
    if (GetNumberOfUnreadBits() < numberOfBits)
        return false;
    m_ReadOffset += numberOfBits;
    return true;
}
} // namespace PeerKit
