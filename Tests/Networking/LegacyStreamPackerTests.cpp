/*
 * Checks StreamPacker bit by bit, writing values and reading them back. Given a state vector and
 * the bytes of a previous state, a packer is tracked: most values cost one change bit plus their
 * full width when they differ, and each is recorded in the new state. Without them it is untracked
 * and writes full values with no change bits. The last constructor argument chooses reading, and a
 * reader must make the same calls in the same order as the writer, since the stream holds no type
 * marks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"

using PeerKit::BitStream;

namespace
{
// Bits are stored from the high end of each byte: bit 9 is in byte 1, shifted down by 7 - 1 = 6.
std::string PackerBitsOf(const BitStream& stream)
{
    std::string bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += ((stream.GetData()[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
    return bits;
}

// One value as it appears in a state: its raw bytes in memory order. Entries follow each other
// without padding, so a whole state can be built by joining these.
template<class T>
std::vector<uint8_t> PackerEntry(T value)
{
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}
} // namespace

// 33 bits are the change bit and the 32-bit value. An absent previous entry counts as zero, so 0
// over nothing costs one bit. Two bytes are too few for an integer and are not used in part: on a
// little-endian machine 7, 0 would otherwise look like an unchanged 7.
TEST(LegacyStreamPacker, TrackedIntegerSendsOnlyAChangeBitWhenUnchanged)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> previous;
        int32_t value;
        size_t bits;
        bool changed;
    };
    const Case cases[] = {
        {"7 over 7", PackerEntry<int32_t>(7), 7, 1, false},
        {"7 over 6", PackerEntry<int32_t>(6), 7, 33, true},
        {"0 over nothing", {}, 0, 1, false},
        {"5 over nothing", {}, 5, 33, true},
        {"over a cut entry", {7, 0}, 7, 33, true},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        std::vector<uint8_t> state;
        StreamPacker packer(stream, &state, c.previous.data(), static_cast<int>(c.previous.size()), false);
        // A copy, because the Serialize calls take a reference that they read from or write to,
        // depending on the direction.
        int32_t value = c.value;
        packer.SerializeInt(value);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.what;
        EXPECT_EQ(packer.HasChanged(), c.changed) << c.what;
        EXPECT_EQ(PackerBitsOf(stream)[0], c.changed ? '1' : '0') << c.what;
        // The state is recorded even when only a 0 bit was sent, so it can serve as the next
        // previous state.
        EXPECT_EQ(state, PackerEntry<int32_t>(c.value)) << c.what;
    }
}

// 1.00001 differs from 1 by about 1e-5, which is within 1e-4. The state must then keep 1.0, the
// value the other side has, and not the unsent one; otherwise small steps could add up unnoticed.
TEST(LegacyStreamPacker, UnchangedFloatRecordsThePreviousEntry)
{
    const std::vector<uint8_t> previous = PackerEntry(1.0f);
    BitStream near;
    std::vector<uint8_t> state;
    StreamPacker packer(near, &state, previous.data(), 4, false);
    float value = 1.00001f;
    packer.SerializeFloat(value, 0.0001f);
    EXPECT_EQ(PackerBitsOf(near), "0");
    EXPECT_EQ(state, previous);
    EXPECT_FALSE(packer.HasChanged());

    BitStream exact;
    std::vector<uint8_t> exactState;
    StreamPacker exactPacker(exact, &exactState, previous.data(), 4, false);
    // With a delta of 0 the same difference is sent in full and recorded.
    exactPacker.SerializeFloat(value, 0.0f);
    EXPECT_EQ(exact.GetNumberOfBitsUsed(), 33u);
    EXPECT_EQ(exactState, PackerEntry(1.00001f));
    EXPECT_TRUE(exactPacker.HasChanged());
}

// A boolean has no change bit, as that would cost as much as the value. A 2 goes out as 1, yet its
// byte is recorded as it is, and it counts as a change from 1.
TEST(LegacyStreamPacker, BooleanIsOneBitAndRecordsItsByte)
{
    const uint8_t one = 1;
    struct Case
    {
        uint8_t value;
        uint8_t recorded;
        bool changed;
    };
    const Case cases[] = {{1, 1, false}, {2, 2, true}, {0, 0, true}};
    for (const Case& c : cases)
    {
        BitStream stream;
        std::vector<uint8_t> state;
        StreamPacker packer(stream, &state, &one, 1, false);
        uint8_t value = c.value;
        packer.SerializeBool(value);
        EXPECT_EQ(PackerBitsOf(stream), c.value != 0 ? "1" : "0");
        EXPECT_EQ(state, std::vector<uint8_t>{c.recorded});
        EXPECT_EQ(packer.HasChanged(), c.changed) << int(c.value);
    }
}

// The widths add up as 32 + 8 + 1 + 32 = 73 bits. The float's delta of 1.0 has no effect without a
// previous state, and even a zero counts as changed.
TEST(LegacyStreamPacker, UntrackedKindsTakeTheirFullWidthAndAlwaysChange)
{
    BitStream stream;
    StreamPacker packer(stream, false);
    int32_t integer = 0;
    char character = 'q';
    uint8_t flag = 0;
    float number = 0.5f;
    packer.SerializeInt(integer);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 32u);
    packer.SerializeChar(character);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 40u);
    packer.SerializeBool(flag);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 41u);
    packer.SerializeFloat(number, 1.0f);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 73u);
    EXPECT_TRUE(packer.HasChanged());

    StreamPacker reader(stream, true);
    // Each variable starts with something other than what was written, so a read that did nothing
    // would show.
    int32_t integerBack = 9;
    char characterBack = 0;
    uint8_t flagBack = 7;
    float numberBack = 0;
    EXPECT_EQ(reader.GetUnreadBitCount(), 73);
    reader.SerializeInt(integerBack);
    reader.SerializeChar(characterBack);
    reader.SerializeBool(flagBack);
    reader.SerializeFloat(numberBack, 1.0f);
    EXPECT_EQ(integerBack, 0);
    EXPECT_EQ(characterBack, 'q');
    EXPECT_EQ(flagBack, 0);
    EXPECT_EQ(numberBack, 0.5f);
    EXPECT_TRUE(reader.NoError());
    EXPECT_EQ(reader.GetUnreadBitCount(), 0);
    EXPECT_EQ(packer.GetUnreadBitCount(), 0);
}

// Components are tracked one by one in the order x, y, z, w: three 0 bits, a 1 bit and 32 bits
// make 36. The state still records all four, 16 bytes.
TEST(LegacyStreamPacker, QuaternionWithOnlyWChangedSendsThreeZeroBitsThenTheValue)
{
    std::vector<uint8_t> previous;
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f})
    {
        const std::vector<uint8_t> entry = PackerEntry(f);
        previous.insert(previous.end(), entry.begin(), entry.end());
    }
    BitStream stream;
    std::vector<uint8_t> state;
    StreamPacker packer(stream, &state, previous.data(), static_cast<int>(previous.size()), false);
    Quaternionf rotation(0, 0, 0, 0.5f);
    packer.SerializeQuaternion(rotation, 1e-5f);
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 36u);
    EXPECT_EQ(PackerBitsOf(stream).substr(0, 4), "0001");
    EXPECT_EQ(state.size(), 16u);
}

TEST(LegacyStreamPacker, TrackedReadAppliesChangesAndKeepsTheRest)
{
    // Write a state against an old one, then read it against the same old one.
    std::vector<uint8_t> previous;
    // Covers the integer and the float only. The vector and the view ID lie past its end and are
    // compared with zero.
    for (const std::vector<uint8_t>& entry : {PackerEntry<int32_t>(3), PackerEntry(2.0f)})
        previous.insert(previous.end(), entry.begin(), entry.end());
    BitStream stream;
    std::vector<uint8_t> sent;
    StreamPacker writer(stream, &sent, previous.data(), static_cast<int>(previous.size()), false);
    int32_t integer = 3;
    float number = 9.0f;
    Vector3f position(1, 2, 3);
    NetworkViewID view = NetworkViewID::AllocatedID(42);
    writer.SerializeInt(integer);
    writer.SerializeFloat(number, 0.0f);
    writer.SerializeVector3(position, 0.0f);
    writer.SerializeViewID(view);

    std::vector<uint8_t> received;
    StreamPacker reader(stream, &received, previous.data(), static_cast<int>(previous.size()), true);
    int32_t integerBack = -1;
    float numberBack = -1;
    Vector3f positionBack(0, 0, 0);
    NetworkViewID viewBack;
    reader.SerializeInt(integerBack);
    reader.SerializeFloat(numberBack, 0.0f);
    reader.SerializeVector3(positionBack, 0.0f);
    reader.SerializeViewID(viewBack);
    EXPECT_TRUE(reader.NoError());
    // Came from the previous state, since the stream held only a 0 bit for it.
    EXPECT_EQ(integerBack, 3);
    EXPECT_EQ(numberBack, 9.0f);
    EXPECT_EQ(positionBack.y, 2.0f);
    EXPECT_EQ(viewBack, view);
    // Both sides must end with equal states, or the next delta would be read against a different
    // base than it was written against. A view ID takes 12 bytes here, whatever its width in the
    // stream.
    EXPECT_EQ(received, sent);
    EXPECT_EQ(received.size(), 4u + 4u + 12u + 12u);
}

// When the stream runs out, integer and float take their previous values. The boolean does not
// take the previous 1, and the character's entry would start at byte 9, just past the end. NoError
// is how a caller learns of it.
TEST(LegacyStreamPacker, ExhaustedTrackedReadFallsBackToThePreviousState)
{
    std::vector<uint8_t> previous;
    for (const std::vector<uint8_t>& entry : {PackerEntry<int32_t>(5), PackerEntry(1.5f), PackerEntry<uint8_t>(1)})
        previous.insert(previous.end(), entry.begin(), entry.end());
    BitStream empty;
    std::vector<uint8_t> state;
    StreamPacker reader(empty, &state, previous.data(), static_cast<int>(previous.size()), true);
    int32_t integer = 99;
    float number = 99;
    uint8_t flag = 0;
    char character = 'z';
    reader.SerializeInt(integer);
    reader.SerializeFloat(number, 0);
    reader.SerializeBool(flag);
    reader.SerializeChar(character);
    EXPECT_EQ(integer, 5);
    EXPECT_EQ(number, 1.5f);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(character, 0); // past the previous state's end: zero
    EXPECT_FALSE(reader.NoError());
}

TEST(LegacyStreamPacker, UntrackedBytesAndViewIDsTravelAsTheyAre)
{
    BitStream stream;
    StreamPacker writer(stream, false);
    uint8_t bytes[3] = {1, 2, 3};
    NetworkViewID view = NetworkViewID::SceneID(7);
    writer.SerializeBytes(bytes, 3);
    writer.SerializeViewID(view);
    // Three bytes, and 16 bits for a view ID as small as 7.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 24u + 16u);

    StreamPacker reader(stream, true);
    uint8_t back[3] = {};
    NetworkViewID viewBack;
    reader.SerializeBytes(back, 3);
    reader.SerializeViewID(viewBack);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(viewBack, view);
    uint8_t more[2] = {9, 9};
    // A byte read that cannot be met leaves the buffer as it was.
    reader.SerializeBytes(more, 2);
    EXPECT_FALSE(reader.NoError());
    EXPECT_EQ(more[0], 9);
}
