/*
 * Checks that vertex data survives being written and read back, that channel tables of older files
 * are mapped to the present channels, and that damaged input ends in a logged error and an empty
 * layout. One helper holds real vertex data, the other holds the same stored fields as plain
 * values, so a test can write any table with the second and read it with the first. This works
 * because both transfer the same fields in the same order. Blocks are filled with a byte pattern
 * and compared after reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A vertex data block as the root of an object, so the whole-object passes can run over it.
struct VertexDataHolder
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "VertexData"; }
    VertexData data;
};
template<class TransferFunction>
void VertexDataHolder::Transfer(TransferFunction& transfer)
{
    // Passes straight through without a name or level of its own, so the stored bytes are exactly
    // those of the vertex data and match what StoredVertexData writes.
    data.Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(VertexDataHolder)

// The stored form written field by field, so a test can write channel tables of older files and
// damaged ones.
struct StoredVertexData
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "VertexData"; }
    uint32_t currentChannels = 0;
    uint32_t vertexCount = 0;
    // The number of entries matters as well as their contents: it tells the reader which channel
    // numbering the table uses.
    std::vector<ChannelInfo> channels;
    std::vector<uint8_t> bytes;
};
template<class TransferFunction>
void StoredVertexData::Transfer(TransferFunction& transfer)
{
    // The order has to match the one VertexData reads, because the plain stream reader finds
    // fields by position and not by name. The block comes last, with its size in front.
    transfer.Transfer(currentChannels, "m_CurrentChannels");
    transfer.Transfer(vertexCount, "m_VertexCount");
    transfer.Transfer(channels, "m_Channels");
    transfer.TransferTypeless(bytes, "m_DataSize");
}
IMPLEMENT_TRANSFER_PASSES(StoredVertexData)

std::vector<uint8_t> PatternOf(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Runs 1, 14, 27 and so on, and repeats only after 256 bytes, so a shifted or zeroed block
    // does not compare equal.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + 1);
    return bytes;
}

// Reads the stored form with the stream reader of the byte order the flags name.
void ReadStored(StoredVertexData& stored, VertexDataHolder& holder, uint32_t flags)
{
    std::vector<uint8_t> file;
    // The same flags go to writer and reader. The read is expected to succeed for damaged vertex
    // data too: the problem shows in the log and in the resulting layout. A failed assertion
    // leaves this helper but not the calling test.
    ASSERT_TRUE(WriteObjectToVector(stored, file, flags));
    ASSERT_TRUE(ReadObjectFromVector(holder, file, flags));
}

const uint32_t kVertexDataByteOrders[] = {kTransferNone, kTransferSwapByteOrder};
}

TEST(VertexDataTransfer, RoundTripsThroughEveryReader)
{
    VertexDataHolder source;
    VertexFormatTable formats = GetDefaultVertexFormatTable();
    // A format other than the default makes sure the table itself is stored, since a reader that
    // fell back to the defaults would fail the comparison.
    formats.entries[kVertexChannelNormal] = {kVertexFormatSNorm8, 4};
    ASSERT_TRUE(source.data.Resize(7,
                                   kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor |
                                       kVertexChannelMaskTexCoord1 | kVertexChannelMaskTangent,
                                   0, kSplitStreamMasks, formats));
    const std::vector<uint8_t> pattern = PatternOf(source.data.GetDataSize());
    std::memcpy(source.data.GetDataPtr(), pattern.data(), pattern.size());

    // The tree describes the stored fields and is needed only by the reader that looks them up by
    // name.
    TypeTree tree;
    GenerateTypeTree(source, tree);
    for (uint32_t flags : kVertexDataByteOrders)
    {
        std::vector<uint8_t> file;
        ASSERT_TRUE(WriteObjectToVector(source, file, flags));
        for (bool byName : {false, true})
        {
            // A new holder for each reader keeps one pass from succeeding on what an earlier one
            // left behind.
            VertexDataHolder back;
            LogCapture log;
            ASSERT_TRUE(byName ? ReadObjectByNameFromVector(back, file, tree, flags) : ReadObjectFromVector(back, file, flags));
            EXPECT_TRUE(log.entries.empty());
            EXPECT_EQ(back.data.GetFormatTable(), source.data.GetFormatTable());
            EXPECT_EQ(back.data.GetStreamMasks(), source.data.GetStreamMasks());
            EXPECT_EQ(back.data.GetStream(1), source.data.GetStream(1));
            EXPECT_EQ(back.data.GetVertexCount(), 7u);
            ASSERT_EQ(back.data.GetDataSize(), source.data.GetDataSize());
            // The pattern must come back byte for byte for both byte orders, so the check compares
            // raw bytes and not channel values.
            EXPECT_EQ(std::memcmp(back.data.GetDataPtr(), pattern.data(), pattern.size()), 0) << "by name " << byName;
        }
    }
}

TEST(VertexDataTransfer, OlderChannelTablesAreMappedToTheEightChannels)
{
    struct LegacyCase
    {
        const char* name;
        uint32_t storedChannels;
        std::vector<ChannelInfo> table;
        uint32_t expectedChannels;
        uint32_t expectedStride;
    };
    const LegacyCase cases[] = {
        // No table: six-channel numbering, old bit 5 (tangent) becomes bit 7; default formats.
        {"no table", 0x01 | 0x02 | 0x08 | 0x20, {}, 0x01 | 0x02 | 0x08 | 0x80, 12 + 12 + 8 + 16},
        // Six entries: entry 5 is the tangent; a byte colour always has four components.
        {"six entries",
         0x1F,
         {{0, 0, kVertexFormatFloat32, 3},
          {0, 12, kVertexFormatFloat32, 3},
          {0, 24, kVertexFormatUNorm8, 1},
          {0, 28, kVertexFormatFloat32, 2},
          {0, 0, 0, 0},
          {0, 36, kVertexFormatFloat32, 4}},
         0x01 | 0x02 | 0x04 | 0x08 | 0x80,
         12 + 12 + 4 + 8 + 16},
        {"eight entries",
         0,
         {{0, 0, kVertexFormatFloat32, 3}, {}, {}, {}, {}, {}, {0, 12, kVertexFormatFloat32, 2}, {}},
         0x01 | 0x40,
         20},
    };
    for (uint32_t flags : kVertexDataByteOrders)
    {
        for (const LegacyCase& c : cases)
        {
            StoredVertexData stored;
            // If a table is present it decides the channels, not this mask. The six-entry case
            // stores 0x1F, yet bit 4 is dropped because its entry is empty and the tangent appears
            // from entry 5; the eight-entry case stores 0 and still gets two channels.
            stored.currentChannels = c.storedChannels;
            stored.vertexCount = 3;
            stored.channels = c.table;
            // Sized to fit the expected layout exactly, for example 3 * 52 = 156 bytes for the
            // six-entry case. A larger computed stride would make the block too short and be
            // reported.
            stored.bytes = PatternOf(3 * c.expectedStride);
            VertexDataHolder holder;
            LogCapture log;
            ReadStored(stored, holder, flags);
            EXPECT_TRUE(log.entries.empty()) << c.name;
            EXPECT_EQ(holder.data.GetCurrentChannels(), c.expectedChannels) << c.name;
            EXPECT_EQ(holder.data.GetStream(0).stride, c.expectedStride) << c.name;
            // Old position 5 was the tangent but is this texture coordinate in the present
            // numbering, so a table copied without mapping would fill it.
            EXPECT_EQ(holder.data.GetChannel(kVertexChannelTexCoord2), ChannelInfo{}) << c.name;
            if (c.expectedChannels & kVertexChannelMaskTangent)
            {
                EXPECT_EQ(holder.data.GetChannel(kVertexChannelTangent).dimension, 4) << c.name;
            }
            if (c.expectedChannels & kVertexChannelMaskColor)
            {
                // The six-entry case stores one component for colour and must still come out with
                // four. That fits its offsets, as the next channel starts four bytes later.
                EXPECT_EQ(holder.data.GetChannel(kVertexChannelColor).dimension, 4) << c.name;
            }
            ASSERT_NE(holder.data.GetDataPtr(), nullptr) << c.name;
            EXPECT_EQ(std::memcmp(holder.data.GetDataPtr(), stored.bytes.data(), stored.bytes.size()), 0) << c.name;
        }
    }
}

TEST(VertexDataTransfer, DamagedDataIsRefusedWithAnError)
{
    const ChannelInfo position{0, 0, kVertexFormatFloat32, 3};
    struct DamagedCase
    {
        const char* name;
        uint32_t vertexCount;
        std::vector<ChannelInfo> table;
        size_t blockSize;
        const char* report; // the start of the expected error
        // 48 bytes is the right size for 4 vertices of 12 bytes, and such a block is kept even
        // though its table is refused. The short block is dropped, leaving 0.
        uint32_t expectedDataSize;
    };
    const DamagedCase cases[] = {
        // An unknown table size leaves no channels; the block is still read.
        {"seven entries", 4, std::vector<ChannelInfo>(7, position), 48, "Unknown shader channel count", 48},
        // A block shorter than the layout would let channels be read past its end.
        {"short block", 4, {position, {}, {}, {}, {}, {}, {}, {}}, 20, "The vertex data block holds 20 bytes", 0},
        {"unknown format", 4, {{0, 0, 9, 3}, {}, {}, {}, {}, {}, {}, {}}, 48, "The vertex channel table is damaged", 48},
        {"five components", 4, {{0, 0, kVertexFormatFloat32, 5}, {}, {}, {}, {}, {}, {}, {}}, 48,
         "The vertex channel table is damaged", 48},
        {"stream 4", 4, {{4, 0, kVertexFormatFloat32, 3}, {}, {}, {}, {}, {}, {}, {}}, 48, "The vertex channel table is damaged",
         48},
        // A vertex count no block could hold: refused before anything is allocated for it.
        {"huge vertex count", 0xFFFFFFF0u, {position, {}, {}, {}, {}, {}, {}, {}}, 48, "Vertex data is too large", 48},
    };
    for (const DamagedCase& c : cases)
    {
        StoredVertexData stored;
        // The mask claims a position channel, so the zero mask expected below shows that the
        // layout was really cleared.
        stored.currentChannels = 1;
        stored.vertexCount = c.vertexCount;
        stored.channels = c.table;
        stored.bytes = PatternOf(c.blockSize);
        VertexDataHolder holder;
        LogCapture log;
        ReadStored(stored, holder, kTransferNone);
        ASSERT_FALSE(log.messages.empty()) << c.name;
        // Searching backwards from index 0 can match only at the start, so this tests a prefix.
        // Only the first message counts; later ones are not looked at.
        EXPECT_EQ(log.messages[0].rfind(c.report, 0), 0u) << c.name << ": " << log.messages[0];
        EXPECT_EQ(holder.data.GetCurrentChannels(), 0u) << c.name;
        EXPECT_EQ(holder.data.GetStream(0), StreamLayout{}) << c.name;
        EXPECT_EQ(holder.data.GetDataSize(), c.expectedDataSize) << c.name;
        // No pointer may be handed out for a channel that was refused, even where a block is
        // present.
        EXPECT_EQ(holder.data.GetChannelPointer(kVertexChannelPosition), nullptr) << c.name;
    }
}

TEST(VertexDataTransfer, VertexDataWithoutItsBlockKeepsItsLayout)
{
    VertexDataHolder source;
    ASSERT_TRUE(source.data.Resize(3, kVertexChannelMaskPosition, 0, kDefaultStreamMasks, GetDefaultVertexFormatTable()));
    // Drops the bytes but leaves channels and vertex count, so the stored count is 3 beside a
    // block of size 0.
    source.data.FreeData();
    std::vector<uint8_t> file;
    ASSERT_TRUE(WriteObjectToVector(source, file));
    // Channels, count, eight four-byte entries with their count, and a block of size 0.
    EXPECT_EQ(file.size(), 4u + 4u + 4u + 32u + 4u);
    VertexDataHolder back;
    LogCapture log;
    ASSERT_TRUE(ReadObjectFromVector(back, file));
    // A missing block is not treated as a short one: the layout asks for 36 bytes and finds none,
    // yet nothing is reported and the layout stays.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(back.data.GetCurrentChannels(), uint32_t(kVertexChannelMaskPosition));
    EXPECT_EQ(back.data.GetVertexCount(), 3u);
    EXPECT_EQ(back.data.GetDataPtr(), nullptr);
}
