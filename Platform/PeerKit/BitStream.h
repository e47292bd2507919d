#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PeerKit
{
// A stream of bits, each byte filled from its most significant bit. Multi-byte values go out in
// network byte order (big-endian). A run of n bits taken from memory is right-aligned: every whole
// byte gives its 8 bits, most significant first, and a last, partial byte gives only its low bits.
// Reads never run past the written bits: a read that would fails, takes nothing and answers false.
class BitStream
{
public:
    BitStream() = default;
    // A stream over existing bytes, to read: copied, or (copy false) only looked at, in which case the
    // bytes must outlive the stream and any write first copies them.
    BitStream(const uint8_t* data, size_t lengthInBytes, bool copy);
    BitStream(const BitStream& other);
    BitStream& operator=(const BitStream& other);

    // Drops every bit.
    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    // Replaces the content with a copy of the bytes; the read position goes back to the start.
    void SetData(const uint8_t* data, size_t lengthInBytes);

    void Write0();
    void Write1();
    void Write(bool value);
    void Write(uint8_t value);
    void Write(int8_t value) { Write(static_cast<uint8_t>(value)); }
    void Write(uint16_t value);
    void Write(int16_t value) { Write(static_cast<uint16_t>(value)); }
    void Write(uint32_t value);
    void Write(int32_t value) { Write(static_cast<uint32_t>(value)); }
    void Write(uint64_t value);
    void Write(int64_t value) { Write(static_cast<uint64_t>(value)); }
    void Write(float value);
    void Write(double value);
    // Every written bit of the other stream.
    void Write(const BitStream& other);
    // The next bits of the other stream from its read position, which moves past them; false (and
    // nothing written) when it holds fewer.
    bool WriteFrom(BitStream& other, size_t numberOfBits);
    // Bytes as 8-bit runs, wherever the write position is.
    void WriteBytes(const void* data, size_t length);
    // numberOfBits bits from memory (see the class comment for right alignment).
    void WriteBits(const uint8_t* data, size_t numberOfBits, bool rightAligned = true);
    // Pads to the next whole byte, then copies the bytes.
    void WriteAlignedBytes(const void* data, size_t length);
    void AlignWriteToByteBoundary();

    bool Read(bool& value);
    bool Read(uint8_t& value);
    bool Read(int8_t& value);
    bool Read(uint16_t& value);
    bool Read(int16_t& value);
    bool Read(uint32_t& value);
    bool Read(int32_t& value);
    bool Read(uint64_t& value);
    bool Read(int64_t& value);
    bool Read(float& value);
    bool Read(double& value);
    bool ReadBytes(void* output, size_t length);
    // Into output's first bytes; with right alignment the last, partial byte takes the low bits.
    bool ReadBits(uint8_t* output, size_t numberOfBits, bool rightAligned = true);
    bool ReadAlignedBytes(void* output, size_t length);
    void AlignReadToByteBoundary();
    // false when fewer bits are left.
    bool IgnoreBits(size_t numberOfBits);
    bool IgnoreBytes(size_t numberOfBytes) { return IgnoreBits(numberOfBytes * 8); }

    size_t GetNumberOfBitsUsed() const { return m_WriteOffset; }
    size_t GetNumberOfBytesUsed() const { return (m_WriteOffset + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_WriteOffset > m_ReadOffset ? m_WriteOffset - m_ReadOffset : 0; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    // Clamped to the written bits.
    void SetReadOffset(size_t bits) { m_ReadOffset = bits < m_WriteOffset ? bits : m_WriteOffset; }
    size_t GetWriteOffset() const { return m_WriteOffset; }
    // Only backwards: the bits after the offset are dropped.
    void SetWriteOffset(size_t bits);
    const uint8_t* GetData() const { return m_View != nullptr ? m_View : m_Bytes.data(); }

private:
    void MakeWritable();
    void Reserve(size_t totalBits);
    void WriteByteBits(uint8_t value, unsigned count);
    uint8_t ReadByteBits(unsigned count);

    std::vector<uint8_t> m_Bytes;
    // Set while the stream only looks at bytes it does not own.
    const uint8_t* m_View = nullptr;
    size_t m_WriteOffset = 0;
    size_t m_ReadOffset = 0;
};
} // namespace PeerKit
