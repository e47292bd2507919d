/*
 * Checks the bit layout of BitStream and of the address and string encodings written through it.
 * Tests write values, compare the raw bits or bytes, then read them back in the order they were
 * written. Reading and writing keep separate positions in one stream, so a stream just written can
 * be read from its start. Failed reads are checked for leaving the read position where it was.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/StringCompressor.h"
#include "Platform/PeerKit/SystemAddress.h"

using PeerKit::BitStream;

namespace
{
// Shows the used bits as text, counted from the start of the buffer whatever the read position is.
// Bit i sits in byte i / 8 at shift 7 - i % 8, so bit 9 is byte 1, shift 6.
std::string BitStreamBitsOf(const BitStream& stream)
{
    std::string bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += ((stream.GetData()[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
    return bits;
}
} // namespace

TEST(PeerKitBitStream, FillsEachByteFromItsMostSignificantBit)
{
    BitStream stream;
    stream.Write1();
    stream.Write0();
    stream.Write1();
    EXPECT_EQ(BitStreamBitsOf(stream), "101");
    // 101 is followed by five zero bits in its byte: 1010 0000 is 0xA0.
    EXPECT_EQ(stream.GetData()[0], 0xA0);
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 1u);
}

TEST(PeerKitBitStream, PartialLastByteGivesItsLowBitsWhenRightAligned)
{
    // A 10-bit field of a little-endian word: bits 7..0 of the low byte, then bits 9..8.
    const uint8_t field[2] = {0xC5, 0x02};
    BitStream stream;
    // The second byte holds only two bits of the field. Right-aligned, they are its lowest two:
    // 0x02 gives "10" after the "11000101" of 0xC5.
    stream.WriteBits(field, 10, true);
    EXPECT_EQ(BitStreamBitsOf(stream), "1100010110");
    uint8_t back[2] = {};
    ASSERT_TRUE(stream.ReadBits(back, 10, true));
    EXPECT_EQ(back[0], 0xC5);
    EXPECT_EQ(back[1], 0x02);
}

TEST(PeerKitBitStream, ValuesGoOutBigEndianFromAnyBitPosition)
{
    BitStream stream;
    stream.Write1();
    stream.Write(static_cast<uint32_t>(0x01020304));
    stream.Write(static_cast<uint16_t>(0xABCD));
    stream.Write(1.5f);
    stream.Write(static_cast<uint64_t>(0x1122334455667788ull));
    stream.Write(-2.25);
    // The leading 1 shifts the word by one bit: 1, then 00000001 00000010 00000011 00000100, which
    // makes 33 characters.
    EXPECT_EQ(BitStreamBitsOf(stream).substr(0, 33), "100000001000000100000001100000100");
    bool flag = false;
    uint32_t word = 0;
    uint16_t half = 0;
    float single = 0;
    uint64_t wide = 0;
    double precise = 0;
    ASSERT_TRUE(stream.Read(flag));
    ASSERT_TRUE(stream.Read(word));
    ASSERT_TRUE(stream.Read(half));
    ASSERT_TRUE(stream.Read(single));
    ASSERT_TRUE(stream.Read(wide));
    ASSERT_TRUE(stream.Read(precise));
    EXPECT_TRUE(flag);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(half, 0xABCD);
    EXPECT_EQ(single, 1.5f);
    EXPECT_EQ(wide, 0x1122334455667788ull);
    EXPECT_EQ(precise, -2.25);
    // 1 + 32 + 16 + 32 + 64 + 64 = 209 bits were written. None may be left, although the last byte
    // is only partly used.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(PeerKitBitStream, AlignedBytesStartOnTheNextWholeByte)
{
    BitStream stream;
    stream.Write1();
    const char text[3] = {'a', 'b', 'c'};
    stream.WriteAlignedBytes(text, 3);
    // One bit, seven bits of padding and three whole bytes make four bytes.
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 4u);
    EXPECT_EQ(std::memcmp(stream.GetData() + 1, "abc", 3), 0);
    bool bit = false;
    char back[3] = {};
    ASSERT_TRUE(stream.Read(bit));
    // The read position stands at bit 1 here and has to skip the same seven padding bits that the
    // writer left.
    ASSERT_TRUE(stream.ReadAlignedBytes(back, 3));
    EXPECT_EQ(std::memcmp(back, "abc", 3), 0);
}

TEST(PeerKitBitStream, ReadsPastTheEndFailAndTakeNothing)
{
    const uint8_t bytes[3] = {0xFF, 0x00, 0x7F};
    BitStream stream(bytes, sizeof(bytes), false);
    uint32_t word = 7;
    // The view holds 24 bits and the word needs 32. The value keeps its 7 and the offset stays 0,
    // so the 16-bit read below still starts at the first byte.
    EXPECT_FALSE(stream.Read(word));
    EXPECT_EQ(word, 7u);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    uint16_t half = 0;
    EXPECT_TRUE(stream.Read(half));
    // 8 of the 24 bits are left and two bytes need 16. IgnoreBits follows the same rule: 9 is
    // refused whole, 8 is taken.
    EXPECT_FALSE(stream.ReadAlignedBytes(&word, 2));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 8u);
    EXPECT_FALSE(stream.IgnoreBits(9));
    EXPECT_TRUE(stream.IgnoreBits(8));
    bool bit = false;
    EXPECT_FALSE(stream.Read(bit));
}

TEST(PeerKitBitStream, ViewCopiesBeforeItIsWritten)
{
    uint8_t bytes[1] = {0x80};
    // With false the stream looks at the caller's bytes instead of owning a copy. The first write
    // has to move to a buffer of its own, because the array has no room for a ninth bit.
    BitStream stream(bytes, 1, false);
    stream.Write1();
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 9u);
    EXPECT_EQ(BitStreamBitsOf(stream), "100000001");
}

TEST(PeerKitBitStream, WriteFromMovesTheOtherStreamsReadPosition)
{
    BitStream source;
    source.Write(static_cast<uint8_t>(0xF0));
    source.Write1();
    source.Write0();
    source.Write1();
    uint8_t first = 0;
    ASSERT_TRUE(source.Read(first));
    BitStream target;
    target.Write0();
    // Three bits remain in the source after the first byte is read. The refused request for four
    // must neither take bits from the source nor add any to the target, or the next call could not
    // give "0" followed by "101".
    EXPECT_FALSE(target.WriteFrom(source, 4));
    ASSERT_TRUE(target.WriteFrom(source, 3));
    EXPECT_EQ(BitStreamBitsOf(target), "0101");
    EXPECT_EQ(source.GetNumberOfUnreadBits(), 0u);
}

TEST(PeerKitBitStream, SetWriteOffsetDropsTheBitsAfterIt)
{
    BitStream stream;
    stream.Write(static_cast<uint16_t>(0xFFFF));
    stream.SetWriteOffset(3);
    stream.Write0();
    EXPECT_EQ(BitStreamBitsOf(stream), "1110");
    // 0xE0 is 1110 0000: the ones that stood behind the new write position are cleared in the
    // buffer, not merely left out of the count.
    EXPECT_EQ(stream.GetData()[0], 0xE0);
}

TEST(PeerKitSystemAddress, TravelsAsComplementedBytesAndBigEndianPort)
{
    PeerKit::SystemAddress address;
    ASSERT_TRUE(address.SetBinaryAddress("192.168.1.5"));
    address.port = 0x1234;
    BitStream stream;
    PeerKit::WriteSystemAddress(stream, address);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 6u);
    // The casts are needed because ~ works on int: ~192 is -193, and its low byte is 63. The port
    // follows uncomplemented, high byte first; 0x1234 is the 4660 in the text form below.
    const uint8_t expected[6] = {static_cast<uint8_t>(~192), static_cast<uint8_t>(~168), static_cast<uint8_t>(~1), static_cast<uint8_t>(~5),
                                 0x12, 0x34};
    EXPECT_EQ(std::memcmp(stream.GetData(), expected, 6), 0);
    PeerKit::SystemAddress back;
    ASSERT_TRUE(PeerKit::ReadSystemAddress(stream, back));
    EXPECT_EQ(back, address);
    EXPECT_EQ(back.ToString(), "192.168.1.5:4660");
    EXPECT_EQ(back.ToString(false), "192.168.1.5");
    // The six bytes are used up, so a second read has to fail.
    EXPECT_FALSE(PeerKit::ReadSystemAddress(stream, back));
    EXPECT_FALSE(address.SetBinaryAddress("example.org"));
}

TEST(PeerKitStringCompressor, RoundTripsAndCutsAtTheBufferSize)
{
    BitStream stream;
    stream.Write1();
    PeerKit::StringCompressor::EncodeString("hello", 4096, stream);
    // The limit of 4 counts the terminating zero, which leaves three characters: "abcdefgh" comes
    // back as "abc".
    PeerKit::StringCompressor::EncodeString("abcdefgh", 4, stream);
    bool bit = false;
    ASSERT_TRUE(stream.Read(bit));
    char buffer[16];
    ASSERT_TRUE(PeerKit::StringCompressor::DecodeString(buffer, sizeof(buffer), stream));
    EXPECT_STREQ(buffer, "hello");
    std::string cut;
    ASSERT_TRUE(PeerKit::StringCompressor::DecodeString(cut, 4, stream));
    EXPECT_EQ(cut, "abc");
}

TEST(PeerKitStringCompressor, RefusesTextsLongerThanTheBufferOrTheStream)
{
    BitStream longText;
    PeerKit::StringCompressor::EncodeString(std::string(100, 'x'), 4096, longText);
    char small[8] = {'?'};
    EXPECT_FALSE(PeerKit::StringCompressor::DecodeString(small, sizeof(small), longText));
    // A text that does not fit is refused rather than cut: the buffer loses its '?' and becomes an
    // empty string, and the stream stays at its start.
    EXPECT_STREQ(small, "");
    EXPECT_EQ(longText.GetReadOffset(), 0u);

    // A count that promises more bytes than there are.
    const uint8_t lying[4] = {0x0F, 0xFF, 'a', 'b'};
    BitStream stream(lying, sizeof(lying), false);
    // Read as a big-endian 16-bit count, 0x0FFF is 4095. That fits this buffer with its
    // terminator, so the refusal has to come from the end of the stream.
    char buffer[4096];
    EXPECT_FALSE(PeerKit::StringCompressor::DecodeString(buffer, sizeof(buffer), stream));
    EXPECT_EQ(stream.GetReadOffset(), 0u);
}
