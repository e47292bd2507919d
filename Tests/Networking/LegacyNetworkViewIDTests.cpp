/*
 * Pins down how view IDs are packed into a bit stream and how the allocator shares out their
 * numbers. An ID has a kind, scene or allocated, and a number, and a scene ID also has a level
 * prefix. Its compressed form starts with kind bits that select the size, while the raw form has a
 * fixed length. The allocator deals in batches of 50 numbers, so number / 50 gives the batch from
 * which an owner is found.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/PeerKit/BitStream.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/NetworkViewIDAllocator.h"

using PeerKit::BitStream;

namespace
{
// Spells the written bits as text, from the highest bit of each byte down, which is the order the
// stream fills them in.
std::string ViewIDBitsOf(const BitStream& stream)
{
    std::string bits;
    for (size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        bits += ((stream.GetData()[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
    return bits;
}

// SceneID takes only a number, so the prefix is set afterwards.
NetworkViewID ViewIDScene(uint32_t id, uint32_t prefix)
{
    NetworkViewID view = NetworkViewID::SceneID(id);
    view.m_LevelPrefix = prefix;
    return view;
}
} // namespace

TEST(LegacyNetworkViewID, CompressedSizeFollowsTheValue)
{
    struct Case
    {
        NetworkViewID view;
        size_t bits;
    };
    // The rows sit on both sides of each limit. A short scene ID has 4 bits of prefix and 10 of
    // number, a long one 15 and 14; a short allocated ID has 14 bits of number, a long one 29.
    // With 2 or 3 kind bits these make 16 or 32. Beyond the long form nothing is written.
    const Case cases[] = {
        {NetworkViewID::Unassigned(), 16},
        {ViewIDScene(1023, 15), 16},
        {ViewIDScene(1024, 0), 32},
        {ViewIDScene(5, 16), 32},
        {ViewIDScene(16383, 32767), 32},
        {ViewIDScene(1, 32768), 0},
        {ViewIDScene(16384, 0), 0},
        {NetworkViewID::AllocatedID(16383), 16},
        {NetworkViewID::AllocatedID(16384), 32},
        {NetworkViewID::AllocatedID(536870911), 32},
        {NetworkViewID::AllocatedID(536870912), 0},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        c.view.Write(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.view.ToString() << " prefix " << c.view.m_LevelPrefix;
        if (c.bits == 0)
            continue;
        // Starts from a different ID, so a Read that changes nothing is noticed.
        NetworkViewID back = NetworkViewID::AllocatedID(77);
        ASSERT_TRUE(back.Read(stream));
        EXPECT_EQ(back, c.view) << c.view.ToString();
    }
}

TEST(LegacyNetworkViewID, FieldsGoOutLowByteFirst)
{
    BitStream unassigned;
    NetworkViewID::Unassigned().Write(unassigned);
    // The kind bits 01 mark a short allocated ID; an unassigned view is the one with number 0.
    EXPECT_EQ(ViewIDBitsOf(unassigned), "01" + std::string(14, '0'));

    // Scene 0x2C5 (10 bits) with prefix 9: 0 0, prefix 1001, then bits 7..0 of the number, then 9..8.
    BitStream scene;
    ViewIDScene(0x2C5, 9).Write(scene);
    EXPECT_EQ(ViewIDBitsOf(scene), "00" "1001" "11000101" "10");
}

TEST(LegacyNetworkViewID, ReadNeedsEnoughBitsForItsForm)
{
    const uint8_t fifteen[2] = {0x40, 0x00};
    BitStream short16(fifteen, 2, false);
    // One bit short of the 16 this form needs. The failed read must also reset the view, which
    // held 3, to unassigned.
    short16.SetWriteOffset(15);
    NetworkViewID view = NetworkViewID::AllocatedID(3);
    EXPECT_FALSE(view.Read(short16));
    EXPECT_EQ(view, NetworkViewID::Unassigned());

    // The 32-bit form announced with only 16 bits there.
    const uint8_t cut32[2] = {0xA0, 0x00};
    BitStream cut(cut32, 2, false);
    EXPECT_FALSE(view.Read(cut));

    // The 64-bit form is accepted after its kind bit, with nothing more read.
    const uint8_t wide[8] = {0xE0, 0, 0, 0, 0, 0, 0, 0};
    BitStream wideStream(wide, 8, false);
    ASSERT_TRUE(view.Read(wideStream));
    EXPECT_EQ(view, NetworkViewID::Unassigned());
    EXPECT_EQ(wideStream.GetReadOffset(), 3u);
}

TEST(LegacyNetworkViewID, RawFormIsTheRecordReversed)
{
    BitStream stream;
    ViewIDScene(0x01020304, 0x0A0B0C0D).WriteRaw(stream);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 12u);
    // Three 32-bit values, each with its highest byte first: the kind (1 for a scene ID), the
    // number and the prefix.
    const uint8_t expected[12] = {0, 0, 0, 1, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_EQ(std::memcmp(stream.GetData(), expected, 12), 0);
    NetworkViewID back;
    ASSERT_TRUE(back.ReadRaw(stream));
    EXPECT_EQ(back, ViewIDScene(0x01020304, 0x0A0B0C0D));
}

TEST(LegacyNetworkViewID, TextNamesTheKind)
{
    EXPECT_EQ(ViewIDScene(7, 2).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ(NetworkViewID::AllocatedID(0).ToString(), "AllocatedID: 0");
    EXPECT_NE(NetworkViewID::AllocatedID(1), NetworkViewID::SceneID(1));
}

TEST(LegacyNetworkViewIDAllocator, ServerRecordsBatchOwners)
{
    NetworkViewIDAllocator allocator;
    EXPECT_EQ(allocator.AllocateBatch(0), 0);
    EXPECT_EQ(allocator.AllocateBatch(3), 1);
    EXPECT_EQ(allocator.AllocateBatch(3), 2);
    // Number 120 is in batch 2, given to player 3. Number 500 would be in batch 10, which nobody
    // has, so the answer is -1. Scene IDs belong to the server, player 0.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::AllocatedID(120)), 3);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::AllocatedID(500)), -1);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::SceneID(120)), 0);
}

TEST(LegacyNetworkViewIDAllocator, BatchZeroNeverHandsOutNumberZero)
{
    NetworkViewIDAllocator allocator;
    allocator.FeedAvailableBatch(0);
    for (uint32_t expected = 1; expected <= 49; ++expected)
        ASSERT_EQ(allocator.AllocateViewID(), NetworkViewID::AllocatedID(expected));
    EXPECT_EQ(allocator.AllocateViewID(), NetworkViewID::Unassigned());
}

TEST(LegacyNetworkViewIDAllocator, ClientAnswersItselfForItsOwnBatches)
{
    NetworkViewIDAllocator allocator;
    // Sets a batch size of 50, a minimum of 100 and the client's own player number, 4.
    allocator.Clear(50, 100, 0, 4);
    allocator.AddMyBatch(2);
    allocator.AddMyBatch(5);
    EXPECT_EQ(allocator.AllocateViewID(), NetworkViewID::AllocatedID(100));
    // 260 / 50 is batch 5, one of its own. Number 10 is in batch 0, which it doesn't hold, so it
    // names the server.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::AllocatedID(260)), 4);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::AllocatedID(10)), 0);
}

TEST(LegacyNetworkViewIDAllocator, AsksForBatchesUpToItsMinimum)
{
    NetworkViewIDAllocator allocator;
    // Numbers in hand plus those in requested batches are held against the minimum of 100, and the
    // gap is rounded up to whole batches: nothing in hand means 2.
    EXPECT_EQ(allocator.BatchesToRequest(), 2);
    allocator.FeedAvailableBatch(3);
    allocator.AllocateViewID(); // 49 in hand
    allocator.SetRequestedBatches(1);
    EXPECT_EQ(allocator.BatchesToRequest(), 1); // 99 < 100
    allocator.AddMyBatch(4);
    allocator.AllocateViewID();
    allocator.AllocateViewID(); // 97 in hand, one batch requested: 147
    EXPECT_EQ(allocator.BatchesToRequest(), 0);
    // Clear drops both the numbers in hand and the outstanding request, so a minimum of 101 needs
    // 3 whole batches.
    allocator.Clear(50, 101, 0, -1);
    EXPECT_EQ(allocator.BatchesToRequest(), 3);
}
