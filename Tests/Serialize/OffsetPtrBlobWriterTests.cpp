#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/OffsetPtrBlobWriter.h"
#include "Runtime/Serialize/TransferBase.h"

TEST(OffsetPtrBlobWriter, StructuresStartAlignedAndTheGapIsZero)
{
    std::vector<uint8_t> blob(20, 0xCC);
    OffsetPtrBlobWriter writer(blob, 0, -2);
    writer.Push(8, nullptr, 16);
    EXPECT_EQ(blob.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(blob.begin() + 20, blob.end()), std::vector<uint8_t>(20, 0));
    EXPECT_FALSE(writer.IsPointeePending());
    writer.Push(4, nullptr, 1);
    EXPECT_EQ(blob.size(), 44u);
}

TEST(OffsetPtrBlobWriter, PointersAreOffsetsFromTheirFieldInTheTargetWidth)
{
    struct Case
    {
        int32_t target;
        uint32_t flags;
        size_t width;
        size_t advance;
    };
    // Running platform: 8 bytes plus the in-memory extra 8; 64-bit targets 8; any other target 4.
    for (Case c : {Case{-2, 0, 8, 16}, Case{19, 0, 8, 8}, Case{25, 0, 8, 8}, Case{9, 0, 4, 4}})
    {
        std::vector<uint8_t> blob;
        OffsetPtrBlobWriter writer(blob, c.flags, c.target);
        EXPECT_EQ(writer.TargetHas64BitPointers(), c.width == 8);
        writer.Push(24, nullptr, 4);
        writer.WriteOffsetPtr(false, nullptr, 4);
        EXPECT_FALSE(writer.IsPointeePending());
        EXPECT_EQ(writer.GetFieldPosition(), c.advance);
        OffsetPtrBlobWriter::PointerRecord record;
        writer.WriteOffsetPtr(true, &record, 16);
        EXPECT_TRUE(writer.IsPointeePending());
        EXPECT_EQ(record.pointerPosition, c.advance);
        EXPECT_EQ(record.dataOffset, 32u);
        EXPECT_EQ(record.blobSize, 24u);

        int64_t stored = 0;
        std::memcpy(&stored, blob.data() + c.advance, c.width);
        if (c.width == 4)
            stored = int32_t(stored);
        EXPECT_EQ(stored, int64_t(32 - c.advance)) << c.target;
        int64_t null = -1;
        std::memcpy(&null, blob.data(), 8);
        EXPECT_EQ(null & (c.width == 8 ? -1 : 0xFFFFFFFF), 0);
    }
}

TEST(OffsetPtrBlobWriter, NullPointerRecordIsAllNoOffset)
{
    std::vector<uint8_t> blob;
    OffsetPtrBlobWriter writer(blob, 0, 9);
    writer.Push(8, nullptr, 4);
    OffsetPtrBlobWriter::PointerRecord record{1, 2, 3};
    writer.WriteOffsetPtr(false, &record, 4);
    EXPECT_EQ(record.pointerPosition, 0xFFFFFu);
    EXPECT_EQ(record.dataOffset, 0xFFFFFu);
    EXPECT_EQ(record.blobSize, 0xFFFFFu);
}

TEST(OffsetPtrBlobWriter, ByteReversedPointerForAnotherByteOrder)
{
    std::vector<uint8_t> blob;
    OffsetPtrBlobWriter writer(blob, kTransferSwapByteOrder, 19);
    writer.Push(16, nullptr, 16);
    writer.WritePointerValue(0, 16);
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x10}));
    OffsetPtrBlobWriter narrow(blob, kTransferSwapByteOrder, 9);
    narrow.Push(4, nullptr, 4);
    narrow.WritePointerValue(16, 16);
    EXPECT_EQ(std::vector<uint8_t>(blob.begin() + 16, blob.begin() + 20), (std::vector<uint8_t>{0, 0, 0, 0x10}));
}

TEST(OffsetPtrBlobWriter, ReusedDataPointsAtTheEarlierCopy)
{
    std::vector<uint8_t> blob;
    OffsetPtrBlobWriter writer(blob, 0, 9);
    writer.SetReuseIdenticalData(true);
    const uint8_t payload[4] = {9, 8, 7, 6};
    writer.Push(4, nullptr, 4);
    writer.WriteData(payload, 4); // the first copy at 0
    writer.Push(4, nullptr, 4);   // a structure at 4 with one pointer
    OffsetPtrBlobWriter::PointerRecord record;
    writer.WriteOffsetPtr(true, &record, 4);
    writer.Push(4, nullptr, 4); // the pointee, identical to the data at 0
    writer.WriteData(payload, 4);
    ASSERT_EQ(blob.size(), 12u);
    writer.ReuseIdenticalData(record, 4);
    EXPECT_EQ(blob.size(), 8u);
    int32_t offset;
    std::memcpy(&offset, blob.data() + 4, 4);
    EXPECT_EQ(offset, -4);

    // Switched off (as everywhere in the engine), nothing is reused.
    std::vector<uint8_t> other;
    OffsetPtrBlobWriter plain(other, 0, 9);
    plain.Push(4, nullptr, 4);
    plain.WriteData(payload, 4);
    plain.Push(4, nullptr, 4);
    plain.WriteOffsetPtr(true, &record, 4);
    plain.Push(4, nullptr, 4);
    plain.WriteData(payload, 4);
    plain.ReuseIdenticalData(record, 4);
    EXPECT_EQ(other.size(), 12u);
}
