/*
 * Checks the bit-packed arrays for floats, integers and quaternions by packing known values,
 * inspecting the stored fields and bytes, and unpacking them again. Floats are stored as steps
 * between a start and a range, integers in as many bits as the largest needs, and quaternions in
 * four bytes each. The last test fills the fields by hand, as damaged data would, to show that
 * unpacking stays within the bytes present.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/PackedBitVector.h"

TEST(PackedBitVector, FloatPackingQuantisesOverTheRangeLowBitFirst)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVectorFloat packed;
    packed.PackFrom(values, 1, 4, 3, 8, false);
    EXPECT_EQ(packed.m_NumItems, 3u);
    EXPECT_EQ(packed.m_Range, 1.0f);
    EXPECT_EQ(packed.m_Start, 0.0f);
    EXPECT_EQ(packed.m_BitSize, 8);
    // With 8 bits the range has 255 steps, so 0.5 becomes 127.5 and rounds to 128, which is 0x80.
    EXPECT_EQ(packed.m_Data, (std::vector<uint8_t>{0x00, 0x80, 0xFF}));
    float back[3];
    // A chunk count of -1 unpacks everything from the given item on.
    packed.UnpackTo(back, 1, 4, 0, -1);
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], float(128.0 / 255.0));
    EXPECT_EQ(back[2], 1.0f);

    // Equal values need no bits and no bytes.
    const float same[] = {2.5f, 2.5f, 2.5f, 2.5f};
    packed.PackFrom(same, 2, 8, 2, 8, true);
    EXPECT_EQ(packed.m_BitSize, 0);
    EXPECT_TRUE(packed.m_Data.empty());
    float four[4] = {};
    packed.UnpackTo(four, 2, 8, 0, -1);
    for (float value : four)
        EXPECT_EQ(value, 2.5f);
}

TEST(PackedBitVector, WideningAddsTheBitsOfTheRangeAndNeverGoesBelowZero)
{
    struct WideningCase
    {
        float range;
        int expectedBits;
    };
    // The base of 16 bits shifts by the base-2 logarithm of the range, rounded up: 0.25 gives 16 -
    // 2 and 3.0 gives 16 + 2. A range of 1e-7 would fall below zero and stops at 0; 1e30 would
    // exceed 32 and stops there.
    const WideningCase cases[] = {{0.25f, 14}, {3.0f, 18}, {1.0f, 16}, {1e-7f, 0}, {1e30f, 32}};
    for (const WideningCase& c : cases)
    {
        const float values[] = {0.0f, c.range * 0.5f, c.range};
        PackedBitVectorFloat packed;
        packed.PackFrom(values, 3, 0, 1, 16, true);
        EXPECT_EQ(packed.m_BitSize, c.expectedBits) << c.range;
        EXPECT_TRUE(packed.IsWellFormed()) << c.range;
        float back[3];
        packed.UnpackTo(back, 3, 0, 0, 1);
        if (c.expectedBits == 0)
        {
            // Zero bits: every item is the start.
            for (float value : back)
                EXPECT_EQ(value, packed.m_Start) << c.range;
        }
        else
        {
            // The tolerance scales with the range, since the size of a step does too.
            EXPECT_NEAR(back[1], values[1], c.range * 1e-3f) << c.range;
        }
    }
}

TEST(PackedBitVector, StridedChunksPackAndUnpackInPlace)
{
    // Three floats of interest in every 20-byte record, as a vertex stream holds a channel.
    std::vector<float> records(5 * 5, -99.0f);
    for (int v = 0; v < 5; ++v)
        for (int k = 0; k < 3; ++k)
            records[size_t(v) * 5 + size_t(k)] = float(v * 3 + k);
    PackedBitVectorFloat packed;
    packed.PackFrom(records.data(), 3, 20, 5, 16, false);
    EXPECT_EQ(packed.m_NumItems, 15u);
    // A start of 0 proves the -99 fillers were skipped; reading even one would have lowered it.
    EXPECT_EQ(packed.m_Start, 0.0f);
    EXPECT_EQ(packed.m_Range, 14.0f);

    std::vector<float> out(5 * 5, 7.0f);
    packed.UnpackTo(out.data(), 3, 20, 0, 5);
    for (int v = 0; v < 5; ++v)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[size_t(v) * 5 + size_t(k)], float(v * 3 + k), 1e-3f);
        EXPECT_EQ(out[size_t(v) * 5 + 3], 7.0f) << "bytes between chunks stay";
    }
    // From item 6 on: the third chunk first.
    float tail[3];
    // Items count floats, not chunks, so item 6 is the first value of the third record. The stride
    // of 0 does not matter for a single chunk.
    packed.UnpackTo(tail, 3, 0, 6, 1);
    EXPECT_NEAR(tail[0], 6.0f, 1e-3f);
}

TEST(PackedBitVector, IntegerPackingUsesTheBitLengthOfTheLargest)
{
    const uint32_t values[] = {5, 0, 7};
    PackedBitVectorInt packed;
    packed.PackFrom(values, 3);
    EXPECT_EQ(packed.m_BitSize, 3);
    // Three bits each, low bits first: 5 fills bits 0 to 2, 0 fills bits 3 to 5, and 7 starts at
    // bit 6. The first byte is 5 + 0xC0 = 0xC5, and the last bit of 7 spills over as 0x01.
    EXPECT_EQ(packed.m_Data, (std::vector<uint8_t>{0xC5, 0x01}));
    uint16_t back[3];
    packed.UnpackTo(back);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 7);

    struct LengthCase
    {
        uint32_t largest;
        int bits;
    };
    const LengthCase cases[] = {{0, 0}, {1, 1}, {3, 2}, {255, 8}, {256, 9}, {0x80000000u, 32}, {0xFFFFFFFFu, 32}};
    for (const LengthCase& c : cases)
    {
        // The third item is the lowest bit of the largest, so it can never exceed it and change
        // the expected width.
        const uint32_t items[] = {0, c.largest, 1u & c.largest};
        packed.PackFrom(items, 3);
        EXPECT_EQ(packed.m_BitSize, c.bits) << c.largest;
        uint32_t out[3];
        packed.UnpackTo(out);
        EXPECT_EQ(out[1], c.largest);
    }
    const uint16_t shorts[] = {65535, 1};
    packed.PackFrom(shorts, 2);
    EXPECT_EQ(packed.m_BitSize, 16);
    // Packing no items must also clear what the previous call left behind.
    packed.PackFrom(shorts, 0);
    EXPECT_EQ(packed.m_NumItems, 0u);
    EXPECT_TRUE(packed.m_Data.empty());
}

TEST(PackedBitVector, QuaternionsKeepTheLargestComponentsIndexAndSign)
{
    struct QuatCase
    {
        Quaternionf q;
        uint8_t header; // the first 3 bits: index | sign << 2
    };
    const QuatCase cases[] = {
        {Quaternionf(0, 0, 0, 1), 3},
        {Quaternionf(0, 0, 0, -1), 3 | 4},
        {Quaternionf(0.5f, -0.5f, 0.5f, -0.5f), 0}, // ties keep the first
        {Quaternionf(0.1f, -0.9f, 0.3f, 0.3f), 1 | 4},
    };
    for (const QuatCase& c : cases)
    {
        PackedBitVectorQuat packed;
        packed.PackFrom(&c.q, 1);
        ASSERT_EQ(packed.m_Data.size(), 4u);
        // The fourth case has its largest magnitude in y, index 1, and it is negative, so the
        // header is 1 + 4 = 5.
        EXPECT_EQ(packed.m_Data[0] & 7, c.header);
        Quaternionf back;
        packed.UnpackTo(&back);
        // Unpacking gives a unit quaternion, so the input is normalised before comparing. The sign
        // is compared too: q and -q are the same rotation but not accepted for each other.
        const float length = std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y + c.q.z * c.q.z + c.q.w * c.q.w);
        EXPECT_NEAR(back.x, c.q.x / length, 0.005f);
        EXPECT_NEAR(back.y, c.q.y / length, 0.005f);
        EXPECT_NEAR(back.z, c.q.z / length, 0.005f);
        EXPECT_NEAR(back.w, c.q.w / length, 0.005f);
    }
}

TEST(PackedBitVector, MalformedVectorsAreRecognisedAndReadNothingOutside)
{
    PackedBitVectorFloat floats;
    // A thousand items of 12 bits need 1500 bytes, and only two are given.
    floats.m_NumItems = 1000;
    floats.m_BitSize = 12;
    floats.m_Range = 1.0f;
    floats.m_Data = {0xFF, 0xFF};
    EXPECT_FALSE(floats.IsWellFormed());
    std::vector<float> out(1000, -1.0f);
    floats.UnpackTo(out.data(), 1, 4, 0, -1);
    EXPECT_EQ(out[999], 0.0f) << "items past the bytes read as zero";

    floats.m_BitSize = 40;
    // 1000 items of 40 bits fill exactly 5000 bytes, so the size agrees and the bit width alone
    // makes this malformed.
    floats.m_Data.assign(5000, 0);
    EXPECT_FALSE(floats.IsWellFormed());

    PackedBitVectorInt ints;
    ints.m_NumItems = 3;
    ints.m_BitSize = 3;
    ints.m_Data = {0xC5, 0x01};
    EXPECT_TRUE(ints.IsWellFormed());
    // Nine bits need two bytes; a surplus byte is refused just as a missing one is.
    ints.m_Data.push_back(0);
    EXPECT_FALSE(ints.IsWellFormed());

    std::vector<uint8_t> bytes = {1, 2};
    ResizePackedData(bytes, 4);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 0, 0}));
}
