// The library's wire encodings through the data writer and reader: compact integers, strings and
// their limits, message framing, storage growth, and reads that run past the bytes they were given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// Copies up to FullPosition() and not to the end of the storage, so spare capacity never shows up
// in a comparison. Position() would not do as the bound, since it turns negative for long
// contents.
std::vector<uint8_t> WrittenBytes(const qnet::NetworkDataWriter& writer)
{
    return std::vector<uint8_t>(writer.Data(), writer.Data() + writer.FullPosition());
}

Ref<qnet::NetworkBytes> BytesOf(const std::vector<uint8_t>& bytes)
{
    // The array is sized and indexed by int32_t, hence the casts. An empty vector gives an array
    // of length 0, which the reads past the end rely on.
    Ref<qnet::NetworkBytes> array = qnet::NetworkBytes::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = bytes[i];
    return array;
}

// Each call builds a new array and a new reader, so a read through it starts at position 0 and
// leaves nothing behind for the next check.
Ref<qnet::NetworkDataReader> ReaderOf(const std::vector<uint8_t>& bytes) { return MakeRef<qnet::NetworkDataReader>(BytesOf(bytes)); }
} // namespace

TEST(NetworkData, CompactIntegersTakeOneToFiveBytes)
{
    // The values sit on both sides of each change of length. Up to 240 the byte is the value.
    // First bytes 0xF1 to 0xF8 give 240 + 256 * (first - 241) + second: 0xF8 0xFF is 240 + 1792 +
    // 255 = 2287. 0xF9 adds a two-byte number to 2288, so it ends at 2288 + 65535 = 67823. 0xFA
    // and 0xFB carry the plain value in three and four bytes, lowest first: 0xF0 0x08 0x01 is
    // 0x0108F0 = 67824.
    const struct
    {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {240, {0xF0}},
        {241, {0xF1, 0x01}},
        {2287, {0xF8, 0xFF}},
        {2288, {0xF9, 0x00, 0x00}},
        {67823, {0xF9, 0xFF, 0xFF}},
        {67824, {0xFA, 0xF0, 0x08, 0x01}},
        {16777215, {0xFA, 0xFF, 0xFF, 0xFF}},
        {16777216, {0xFB, 0x00, 0x00, 0x00, 0x01}},
        {0xFFFFFFFFu, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& entry : cases)
    {
        Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
        writer->WriteCompactUInt32(entry.value);
        EXPECT_EQ(WrittenBytes(*writer), entry.bytes) << entry.value;
        // Reads the table's bytes and not the writer's output, so a mistake made alike in writer
        // and reader can't cancel out.
        EXPECT_EQ(ReaderOf(entry.bytes)->ReadCompactUInt32(), entry.value) << entry.value;
    }
    // Every first byte from 251 up announces four more bytes.
    for (uint8_t first : {0xFB, 0xFC, 0xFF})
        EXPECT_EQ(ReaderOf({first, 0x01, 0x02, 0x03, 0x04})->ReadCompactUInt32(), 0x04030201u);
}

TEST(NetworkData, FixedWidthValuesAreLittleEndianAndReadBack)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->WriteInt16(-2);
    writer->WriteUInt32(0x01020304);
    writer->WriteSingle(1.0f);
    writer->WriteBoolean(true);
    writer->WriteVector3(QuarnEngine::Vector3(1.5f, -2.0f, 0.25f));
    qnet::NetworkAssetId asset;
    // Marking the first and the last byte shows that the id travels at its full 16 bytes.
    asset.bytes[0] = 7;
    asset.bytes[15] = 9;
    writer->WriteAssetId(asset);
    const std::vector<uint8_t> bytes = WrittenBytes(*writer);
    ASSERT_EQ(bytes.size(), 2u + 4 + 4 + 1 + 12 + 16);
    // The first 11 bytes cover the integers, the float and the boolean: -2 is 0xFFFE, and 1.0f has
    // the bit pattern 0x3F800000, each stored lowest byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11),
              (std::vector<uint8_t>{0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x01}));
    // The stream carries no type marks, so the reads below must follow the order of the writes
    // exactly.
    Ref<qnet::NetworkDataReader> reader = MakeRef<qnet::NetworkDataReader>(writer);
    EXPECT_EQ(reader->ReadInt16(), -2);
    EXPECT_EQ(reader->ReadUInt32(), 0x01020304u);
    EXPECT_EQ(reader->ReadSingle(), 1.0f);
    EXPECT_TRUE(reader->ReadBoolean());
    const QuarnEngine::Vector3 v = reader->ReadVector3();
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 0.25f);
    EXPECT_EQ(reader->ReadAssetId(), asset);
    // Only the byte 1 is true.
    EXPECT_FALSE(ReaderOf({2})->ReadBoolean());
}

TEST(NetworkData, MessageFramingAndWriterPosition)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    // This byte is missing from the expected result: BeginMessage starts the buffer over, so
    // anything written before it is dropped.
    writer->WriteByte(0x77);
    writer->BeginMessage(5);
    for (uint8_t b : {0xA, 0xB, 0xC})
        writer->WriteByte(b);
    writer->EndMessage();
    // The leading count is 3, the payload alone; the two count bytes and the two kind bytes are
    // not included.
    EXPECT_EQ(WrittenBytes(*writer), (std::vector<uint8_t>{0x03, 0x00, 0x05, 0x00, 0xA, 0xB, 0xC}));
    EXPECT_EQ(writer->ToArray()->Length(), 7);
    EXPECT_GE(writer->StorageArray()->Length(), 64);

    Ref<qnet::NetworkDataWriter> large = MakeRef<qnet::NetworkDataWriter>();
    // 32768 is one more than a signed 16-bit number can hold, which is where Position() goes below
    // zero.
    std::vector<uint8_t> block(32768, 1);
    large->WriteRaw(block.data(), static_cast<uint32_t>(block.size()));
    EXPECT_LT(large->Position(), 0);
}

TEST(NetworkData, StorageGrowsByHalfAndFromEmptyArrays)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    for (int i = 0; i < 63; ++i)
        writer->WriteByte(1);
    EXPECT_EQ(writer->StorageArray()->Length(), 64);
    // A write that would end exactly at the storage end grows it.
    writer->WriteByte(1);
    EXPECT_EQ(writer->StorageArray()->Length(), 96);
    // The storage holds 64 bytes of 96 here, so the last of these 32 writes ends exactly at 96 and
    // brings the next growth, to 96 * 1.5 = 144.
    for (int i = 0; i < 32; ++i)
        writer->WriteByte(1);
    EXPECT_EQ(writer->StorageArray()->Length(), 144);

    // Storage of 0 or 1 bytes, which 1.5 does not enlarge, still takes a write.
    for (int32_t start : {0, 1})
    {
        Ref<qnet::NetworkDataWriter> small = MakeRef<qnet::NetworkDataWriter>(qnet::NetworkBytes::New(start));
        // Four bytes at once into storage of 0 or 1: growing by half alone would stay at 0 or 1,
        // so the writer has to get past that before it stores anything.
        small->WriteUInt32(0xDEADBEEF);
        small->WriteByte(5);
        EXPECT_EQ(WrittenBytes(*small), (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE, 0x05})) << start;
        // Strictly more than the 5 bytes written, because a write ending at the storage end would
        // have grown it.
        EXPECT_GT(small->StorageArray()->Length(), 5) << start;
    }
}

TEST(NetworkData, StringsAndTheirLimits)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->WriteString("");
    writer->WriteString("h\xC3\xA9");
    // The count is in bytes, not characters: the two characters of the second string take three
    // bytes in UTF-8. The empty string is just its zero count.
    EXPECT_EQ(WrittenBytes(*writer), (std::vector<uint8_t>{0x00, 0x00, 0x03, 0x00, 'h', 0xC3, 0xA9}));
    Ref<qnet::NetworkDataReader> reader = MakeRef<qnet::NetworkDataReader>(writer);
    EXPECT_EQ(reader->ReadString(), "");
    EXPECT_EQ(reader->ReadString(), "h\xC3\xA9");

    const std::string longest(32767, 'x');
    Ref<qnet::NetworkDataWriter> limits = MakeRef<qnet::NetworkDataWriter>();
    limits->WriteString(longest);
    // 32767 bytes of text plus the two-byte count.
    EXPECT_EQ(limits->FullPosition(), 32769u);
    EXPECT_EQ(MakeRef<qnet::NetworkDataReader>(limits)->ReadString(), longest);
    // Going back and writing a single byte gives a known position of 1, so the check after the
    // refused string shows that not even its count was left behind.
    limits->Rewind();
    limits->WriteByte(1);
    EXPECT_THROW(limits->WriteString(longest + "x"), System::IndexOutOfRangeException);
    EXPECT_EQ(limits->FullPosition(), 1u);

    // Malformed UTF-8 from the wire reads as replacement characters.
    EXPECT_EQ(ReaderOf({0x02, 0x00, 'a', 0xFF})->ReadString(), "a\xEF\xBF\xBD");
}

TEST(NetworkData, ReadsPastTheEndFailAndLeaveThePosition)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // A lambda without captures converts to this plain function pointer, so each case can
        // carry its own read.
        void (*read)(qnet::NetworkDataReader&);
    } cases[] = {
        {"byte", {}, [](qnet::NetworkDataReader& r) { r.ReadByte(); }},
        {"uint16", {1}, [](qnet::NetworkDataReader& r) { r.ReadUInt16(); }},
        {"uint32", {1, 2, 3}, [](qnet::NetworkDataReader& r) { r.ReadUInt32(); }},
        {"compact", {0xFA, 1, 2}, [](qnet::NetworkDataReader& r) { r.ReadCompactUInt32(); }},
        {"vector3", std::vector<uint8_t>(11, 0), [](qnet::NetworkDataReader& r) { r.ReadVector3(); }},
        {"asset id", std::vector<uint8_t>(15, 0), [](qnet::NetworkDataReader& r) { r.ReadAssetId(); }},
        {"string count past the end", {0x05, 0x00, 'a', 'b'}, [](qnet::NetworkDataReader& r) { r.ReadString(); }},
        {"string of 32768 bytes", {0x00, 0x80}, [](qnet::NetworkDataReader& r) { r.ReadString(); }},
        {"sized bytes past the end", {0x03, 0x00, 1, 2}, [](qnet::NetworkDataReader& r) { r.ReadSizedBytes(); }},
        {"negative byte count", {1, 2}, [](qnet::NetworkDataReader& r) { r.ReadBytes(-1); }},
        {"byte count past the end", {1, 2}, [](qnet::NetworkDataReader& r) { r.ReadBytes(3); }},
    };
    for (const auto& entry : cases)
    {
        Ref<qnet::NetworkDataReader> reader = ReaderOf(entry.bytes);
        EXPECT_THROW(entry.read(*reader), System::IndexOutOfRangeException) << entry.name;
        // Several cases fail only after a first part could be read, such as the 0xFA that
        // announces three bytes when two follow, or a string's count. The position must still be
        // 0, not just past that part.
        EXPECT_EQ(reader->Position(), 0u) << entry.name;
    }
    // The error text names the buffer.
    try
    {
        ReaderOf({})->ReadByte();
        // Reached only when the read did not throw; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE();
    }
    catch (const System::IndexOutOfRangeException& error)
    {
        EXPECT_NE(std::string(error.GetMessage()).find("size:0 position:0"), std::string::npos) << error.GetMessage();
    }
}

TEST(NetworkData, SizedBytesAndTheirCounts)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    Ref<qnet::NetworkBytes> bytes = BytesOf({1, 2, 3, 4});
    // Takes the first two of the four bytes; the count may be smaller than the array.
    writer->WriteSizedBytes(bytes, 2);
    writer->WriteSizedArray(bytes);
    writer->WriteSizedArray(nullptr);
    EXPECT_EQ(WrittenBytes(*writer), (std::vector<uint8_t>{0x02, 0x00, 1, 2, 0x04, 0x00, 1, 2, 3, 4, 0x00, 0x00}));
    Ref<qnet::NetworkDataReader> reader = MakeRef<qnet::NetworkDataReader>(writer);
    EXPECT_EQ(reader->ReadSizedBytes()->Length(), 2);
    EXPECT_EQ(reader->ReadSizedBytes()->Length(), 4);
    // The null array was written as a bare zero count, so it comes back as an empty array and not
    // as null.
    EXPECT_EQ(reader->ReadSizedBytes()->Length(), 0);
    // A count past the array, or beyond what the count field holds, is refused and writes nothing.
    const uint32_t before = writer->FullPosition();
    EXPECT_THROW(writer->WriteSizedBytes(bytes, 5), System::IndexOutOfRangeException);
    EXPECT_THROW(writer->WriteSizedBytes(bytes, -1), System::IndexOutOfRangeException);
    // 65536 is one above the largest 16-bit count and would wrap to 0 if it were simply cut down.
    EXPECT_THROW(writer->WriteSizedArray(qnet::NetworkBytes::New(65536)), System::IndexOutOfRangeException);
    // Compared once after all three refusals, so a stray count or byte from any of them would
    // show.
    EXPECT_EQ(writer->FullPosition(), before);
}
