/*
 * Follows a colour gradient through its in-memory bytes, its serialized form in both byte orders,
 * its type tree and its baked form. Loading is where bad key counts get repaired, while writing
 * stores them as they are, so tests set odd counts, write, and look at what comes back. Baking
 * then merges the separate colour and alpha key times into one sorted list with a packed colour
 * for each time. Many expectations are byte offsets, so a change to the field order or the key
 * limit breaks them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Math/BakedGradient.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Copies the whole object, so comparisons also see the key slots beyond the current counts.
std::vector<uint8_t> BytesOf(const GradientNEW& gradient)
{
    std::vector<uint8_t> bytes(sizeof(GradientNEW));
    std::memcpy(bytes.data(), &gradient, sizeof(GradientNEW));
    return bytes;
}

// Three colour keys and four alpha keys with distinct bytes everywhere.
GradientNEW DistinctGradient()
{
    GradientNEW gradient;
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        gradient.GetKey(i) = ColorRGBA32(uint8_t(10 + i), uint8_t(20 + i), uint8_t(30 + i), uint8_t(40 + i));
        // The high and low bytes of each time differ, for example 0x0102 for slot 0 and 0x0810 for
        // slot 7, so a missing byte swap shows up. All eight slots are filled, though only three
        // and four are counted as used.
        gradient.SetColorTime(i, uint16_t(0x0102 * (i + 1)));
        gradient.SetAlphaTime(i, uint16_t(0x0A0B * (i + 1)));
    }
    gradient.SetNumColorKeys(3);
    gradient.SetNumAlphaKeys(4);
    return gradient;
}

// An object that embeds a gradient between other fields, as the particle modules do.
class GradientHolder
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "GradientHolder"; }

    uint8_t m_Enabled = 0;
    GradientNEW m_Gradient;
    int32_t m_After = 0;
};

template<class TransferFunction>
void GradientHolder::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "enabled");
    // Pads the single byte to four, so the gradient starts at offset 4.
    transfer.Align();
    transfer.Transfer(m_Gradient, "gradient");
    transfer.Transfer(m_After, "after");
}
IMPLEMENT_TRANSFER_PASSES(GradientHolder)
}

TEST(Gradient, DefaultIsTwoWhiteKeysAtTheEnds)
{
    GradientNEW gradient;
    gradient.GetKey(5) = ColorRGBA32(1, 2, 3, 4);
    gradient.SetNumColorKeys(6);
    // Has to reset more than the first two keys: key 5 and the count set above must leave no trace
    // in the bytes.
    gradient.InitDefault();

    // The 66 bytes are 32 for eight keys, 16 for colour times from offset 32, 16 for alpha times
    // from offset 48, and the two counts at 64 and 65. Time 1 therefore sits at 34 and at 50.
    std::vector<uint8_t> expected(66, 0);
    for (int i = 0; i < 8; ++i)
        expected[size_t(i)] = 255;                 // keys 0 and 1: r, g, b, a
    expected[34] = expected[35] = 0xFF;            // colour time 1 = 65535
    expected[50] = expected[51] = 0xFF;            // alpha time 1 = 65535
    expected[64] = expected[65] = 2;               // both counts
    EXPECT_EQ(BytesOf(gradient), expected);
    EXPECT_EQ(BytesOf(GradientNEW()), expected);
}

TEST(Gradient, WritesSixtySixBytesPaddedToSixtyEight)
{
    const GradientNEW gradient = DistinctGradient();
    GradientNEW copy = gradient;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(copy, data));
    ASSERT_EQ(data.size(), 68u);
    const std::vector<uint8_t> memory = BytesOf(gradient);
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), data.begin())) << "the stored form is the in-memory layout";
    // The two bytes that round 66 up to 68 are written as zeros.
    EXPECT_EQ(data[66], 0);
    EXPECT_EQ(data[67], 0);

    GradientNEW loaded;
    ASSERT_TRUE(ReadObjectFromVector(loaded, data));
    EXPECT_EQ(BytesOf(loaded), memory);
}

TEST(Gradient, OtherByteOrderSwapsTimesButNotColours)
{
    GradientNEW gradient = DistinctGradient();
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(gradient, data, kTransferSwapByteOrder));
    ASSERT_EQ(data.size(), 68u);
    for (int i = 0; i < 8; ++i)
    {
        // A key keeps its r, g, b, a byte order under swapping, even though the type tree lists it
        // as one unsigned int. Swapping it as an integer would exchange red with alpha.
        const ColorRGBA32& key = gradient.GetKey(i);
        EXPECT_EQ(data[size_t(4 * i)], key.r);
        EXPECT_EQ(data[size_t(4 * i + 3)], key.a);
        // Colour time 0 is 0x0102, so byte 32 must be 1 and byte 33 must be 2.
        EXPECT_EQ(data[size_t(32 + 2 * i)], gradient.GetColorTime(i) >> 8) << "big-endian time";
        EXPECT_EQ(data[size_t(33 + 2 * i)], gradient.GetColorTime(i) & 0xFF);
        EXPECT_EQ(data[size_t(48 + 2 * i)], gradient.GetAlphaTime(i) >> 8);
    }
    EXPECT_EQ(data[64], 3);
    EXPECT_EQ(data[65], 4);

    GradientNEW loaded;
    ASSERT_TRUE(ReadObjectFromVector(loaded, data, kTransferSwapByteOrder));
    // Reading with the same flag undoes the swap, unused slots included.
    EXPECT_EQ(BytesOf(loaded), BytesOf(gradient));
}

TEST(Gradient, ShortKeyListsAreRepairedOnLoad)
{
    // On load, a count below 2 becomes 2 and a count above 8 becomes 8. Colour and alpha are
    // repaired independently, so (255, 1) gives (8, 2).
    const struct { int storedColor, storedAlpha, color, alpha; } cases[] = {
        {0, 5, 2, 5}, {1, 5, 2, 5}, {5, 0, 5, 2}, {5, 1, 5, 2}, {1, 1, 2, 2}, {2, 2, 2, 2}, {8, 8, 8, 8},
        {9, 200, 8, 8}, {255, 1, 8, 2},
    };
    for (const auto& c : cases)
    {
        GradientNEW stored = DistinctGradient();
        stored.SetNumColorKeys(c.storedColor);
        stored.SetNumAlphaKeys(c.storedAlpha);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(stored, data));
        EXPECT_EQ(data[64], uint8_t(c.storedColor)) << "writing repairs nothing";

        // The repair must work the same whether or not the reader swaps bytes, so each case is
        // loaded both ways.
        for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
        {
            std::vector<uint8_t> input = data;
            if (flags == kTransferSwapByteOrder)
            {
                // The bytes made above are in native order, so the gradient has to be written
                // again for the swapping reader.
                input.clear();
                ASSERT_TRUE(WriteObjectToVector(stored, input, kTransferSwapByteOrder));
            }
            GradientNEW loaded;
            ASSERT_TRUE(ReadObjectFromVector(loaded, input, flags));
            SCOPED_TRACE(std::to_string(c.storedColor) + " " + std::to_string(c.storedAlpha) + " flags " + std::to_string(flags));
            EXPECT_EQ(loaded.GetNumColorKeys(), c.color);
            EXPECT_EQ(loaded.GetNumAlphaKeys(), c.alpha);

            const ColorRGBA32 key0 = stored.GetKey(0);
            const ColorRGBA32 key1 = stored.GetKey(1);
            const bool colorRepaired = c.storedColor < 2;
            const bool alphaRepaired = c.storedAlpha < 2;
            // Repairing the colours copies only the colour channels of key 0 into key 1, and
            // repairing the alphas copies only its alpha. With stored counts (1, 5), key 1 takes
            // red 10 from key 0 but keeps its own alpha of 41.
            EXPECT_EQ(loaded.GetKey(1).r, colorRepaired ? key0.r : key1.r);
            EXPECT_EQ(loaded.GetKey(1).b, colorRepaired ? key0.b : key1.b);
            EXPECT_EQ(loaded.GetKey(1).a, alphaRepaired ? key0.a : key1.a);
            // A repaired list is stretched over the whole range, 0 to 65535. A list that was only
            // cut down to eight keys keeps its times.
            EXPECT_EQ(loaded.GetColorTime(0), colorRepaired ? 0 : stored.GetColorTime(0));
            EXPECT_EQ(loaded.GetColorTime(1), colorRepaired ? 65535 : stored.GetColorTime(1));
            EXPECT_EQ(loaded.GetAlphaTime(0), alphaRepaired ? 0 : stored.GetAlphaTime(0));
            EXPECT_EQ(loaded.GetAlphaTime(1), alphaRepaired ? 65535 : stored.GetAlphaTime(1));
            // The repair reaches no further than keys 0 and 1.
            EXPECT_EQ(loaded.GetKey(2), stored.GetKey(2));
        }
    }
}

TEST(Gradient, OneStoredColourKeyLoadsAsAConstantGradient)
{
    GradientNEW stored;
    stored.GetKey(0) = ColorRGBA32(200, 100, 50, 255);
    // This key is outside the stored colour count, but its alpha is still in use because the alpha
    // count stays at the default 2. Hence only its colour may be replaced.
    stored.GetKey(1) = ColorRGBA32(0, 0, 0, 17);
    stored.SetColorTime(0, 1000);
    stored.SetColorTime(1, 2000);
    stored.SetNumColorKeys(1);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(stored, data));

    GradientNEW loaded;
    ASSERT_TRUE(ReadObjectFromVector(loaded, data));
    EXPECT_EQ(loaded.GetNumColorKeys(), 2);
    EXPECT_EQ(loaded.GetColorTime(0), 0);
    EXPECT_EQ(loaded.GetColorTime(1), 65535);
    EXPECT_EQ(loaded.GetKey(1), ColorRGBA32(200, 100, 50, 17)) << "key 1 keeps its own alpha";

    BakedGradient baked;
    BakeGradient(loaded, baked);
    ASSERT_EQ(baked.keyCount, 2);
    // The mask drops the top byte, which holds alpha. The two keys share a colour but have alphas
    // 255 and 17.
    EXPECT_EQ(baked.colors[0] & 0xFFFFFFu, ColorRGBA32(200, 100, 50, 0).AsUInt32());
    EXPECT_EQ(baked.colors[1] & 0xFFFFFFu, ColorRGBA32(200, 100, 50, 0).AsUInt32());
}

TEST(Gradient, TypeTreeDescribesTheStoredFields)
{
    GradientNEW gradient;
    TypeTree tree;
    GenerateTypeTree(gradient, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.TypeString(), "GradientNEW");
    // The size in the tree leaves out the two padding bytes of the stored form.
    EXPECT_EQ(root.Node().m_ByteSize, 66);

    std::vector<std::pair<std::string, std::string>> expected;
    // The fields must be listed in storage order: all keys, then all colour times, then all alpha
    // times, then the counts.
    for (int i = 0; i < 8; ++i)
        expected.push_back({"key" + std::to_string(i), "ColorRGBA"});
    for (int i = 0; i < 8; ++i)
        expected.push_back({"ctime" + std::to_string(i), "UInt16"});
    for (int i = 0; i < 8; ++i)
        expected.push_back({"atime" + std::to_string(i), "UInt16"});
    expected.push_back({"m_NumColorKeys", "UInt8"});
    expected.push_back({"m_NumAlphaKeys", "UInt8"});

    TypeTreeIterator field = root.FirstChild();
    for (const auto& [name, type] : expected)
    {
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_EQ(field.NameString(), name);
        EXPECT_EQ(field.TypeString(), type);
        EXPECT_EQ(field.Node().m_MetaFlag & 1u, 1u) << name;
        field = field.NextSibling();
    }
    // Running out exactly here shows that the tree holds no field beyond the expected ones.
    EXPECT_TRUE(field.IsNull());

    const TypeTreeIterator key3 = FindChildByPath(root, "key3");
    EXPECT_EQ(key3.Node().m_Version, 2);
    EXPECT_EQ(key3.Node().m_ByteSize, 4);
    // Three keys of four bytes come before it. By the same count, atime2 below lies at 32 + 16 + 2
    // * 2 = 52.
    EXPECT_EQ(tree.GetByteOffset(key3), 12);
    const TypeTreeIterator rgba = key3.FirstChild();
    EXPECT_STREQ(rgba.NameString(), "rgba");
    EXPECT_STREQ(rgba.TypeString(), "unsigned int");
    EXPECT_TRUE(rgba.NextSibling().IsNull());
    EXPECT_EQ(tree.GetByteOffset(FindChildByPath(root, "atime2")), 52);
    // The align flag on the last field is how the tree records the padding from 66 to 68 bytes.
    EXPECT_NE(FindChildByPath(root, "m_NumAlphaKeys").Node().m_MetaFlag & kAlignBytesFlag, 0u);
}

TEST(Gradient, EmbeddedGradientKeepsTheFieldsAroundIt)
{
    GradientHolder holder;
    holder.m_Enabled = 1;
    holder.m_Gradient = DistinctGradient();
    // A count of zero forces a repair during the load, which must not disturb the field read after
    // the gradient.
    holder.m_Gradient.SetNumAlphaKeys(0);
    holder.m_After = -123456;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(holder, data));
    // One byte plus three of padding, 66 bytes plus two of padding, and the final int.
    EXPECT_EQ(data.size(), 4u + 68u + 4u);

    GradientHolder loaded;
    ASSERT_TRUE(ReadObjectFromVector(loaded, data));
    EXPECT_EQ(loaded.m_Enabled, 1);
    EXPECT_EQ(loaded.m_After, -123456);
    EXPECT_EQ(loaded.m_Gradient.GetNumColorKeys(), 3);
    EXPECT_EQ(loaded.m_Gradient.GetNumAlphaKeys(), 2);
}

TEST(BakedGradient, DefaultBakesToTwoWhiteKeys)
{
    BakedGradient baked;
    BakeGradient(GradientNEW(), baked);
    ASSERT_EQ(baked.keyCount, 2);
    EXPECT_EQ(baked.times[0], 0u);
    EXPECT_EQ(baked.times[1], 65535u);
    EXPECT_EQ(baked.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(baked.colors[1], 0xFFFFFFFFu);
    // The factor is 2^24 divided by the length of the segment, plus 1: 16777216 / 65535 is 256 in
    // integer division, so 257. Entry i belongs to the segment that ends at key i, which leaves
    // entry 0 without one.
    EXPECT_EQ(baked.segmentFactors[1], 257u);
    EXPECT_EQ(baked.segmentFactors[0], 0u) << "entry 0 is never written";
}

TEST(BakedGradient, MergesColourAndAlphaKeyTimes)
{
    GradientNEW gradient;
    // The colour count stays at the default 2, so key 2 supplies only its alpha of 128 and its 9,
    // 9, 9 must never appear. The colour keys sit at 0 and 65535, so the alpha time in the middle
    // adds a third baked key.
    gradient.GetKey(0) = ColorRGBA32(0, 101, 200, 255);
    gradient.GetKey(1) = ColorRGBA32(255, 0, 200, 0);
    gradient.GetKey(2) = ColorRGBA32(9, 9, 9, 128);
    gradient.SetNumAlphaKeys(3);
    gradient.SetAlphaTime(0, 0);
    gradient.SetAlphaTime(1, 32768);
    gradient.SetAlphaTime(2, 65535);

    BakedGradient baked;
    BakeGradient(gradient, baked);
    ASSERT_EQ(baked.keyCount, 3);
    const uint32_t times[] = {0, 32768, 65535};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(baked.times[i], times[i]);
    EXPECT_EQ(baked.colors[0], ColorRGBA32(0, 101, 200, 255).AsUInt32());
    // Halfway along the colour keys the weight is 128 of 256; falling channels round down:
    // 101 − 50.5 gives 50. The alpha comes from alpha key 1 exactly.
    EXPECT_EQ(baked.colors[1], ColorRGBA32(127, 50, 200, 0).AsUInt32());
    // Colour and alpha come from different source keys here: colour key 1 and alpha key 2 both sit
    // at 65535.
    EXPECT_EQ(baked.colors[2], ColorRGBA32(255, 0, 200, 128).AsUInt32());
    // Both halves give 513, because 16777216 / 32768 is 512 and 16777216 / 32767 also truncates to
    // 512.
    EXPECT_EQ(baked.segmentFactors[1], 16777216u / 32768u + 1u);
    EXPECT_EQ(baked.segmentFactors[2], 16777216u / 32767u + 1u);
}

TEST(BakedGradient, SharedTimesBakeOnceAndKeysNeedNotBeInOrder)
{
    // Colour and alpha keys at the same four times: four baked keys.
    GradientNEW shared;
    const uint16_t times[] = {0, 1000, 40000, 65535};
    for (int i = 0; i < 4; ++i)
    {
        // The channels vary from key to key, so a baked entry that took a neighbour's colour or
        // alpha would not match.
        shared.GetKey(i) = ColorRGBA32(uint8_t(i * 60), uint8_t(255 - i * 60), 7, uint8_t(i * 80));
        shared.SetColorTime(i, times[i]);
        shared.SetAlphaTime(i, times[i]);
    }
    shared.SetNumColorKeys(4);
    shared.SetNumAlphaKeys(4);
    BakedGradient baked;
    BakeGradient(shared, baked);
    ASSERT_EQ(baked.keyCount, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(baked.times[i], times[i]);
        // At a time that has its own key, the baked colour must equal that key exactly, with no
        // rounding left from interpolation.
        EXPECT_EQ(baked.colors[i], shared.GetKey(i).AsUInt32()) << i;
    }

    // Repeated and unordered times: duplicates drop out and the list comes out sorted; a colour
    // count of 1 (not repaired, as in a live edit) gives white.
    GradientNEW odd;
    odd.SetNumColorKeys(1);
    odd.SetColorTime(0, 500);
    odd.SetNumAlphaKeys(5);
    // Five times with 500 given twice leave four distinct ones, and the last time of the range
    // comes first.
    const uint16_t alphaTimes[] = {65535, 500, 0, 500, 20000};
    for (int i = 0; i < 5; ++i)
        odd.SetAlphaTime(i, alphaTimes[i]);
    // The output still holds the four keys of the bake above, so times left over from it, such as
    // 1000, would fail the checks below.
    BakeGradient(odd, baked);
    ASSERT_EQ(baked.keyCount, 4);
    const uint32_t sorted[] = {0, 500, 20000, 65535};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(baked.times[i], sorted[i]);
        // Only the colour is compared. The mask leaves out the alpha that comes from the unordered
        // keys.
        EXPECT_EQ(baked.colors[i] & 0xFFFFFFu, 0xFFFFFFu);
    }
}
