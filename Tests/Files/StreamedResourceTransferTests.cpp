#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// An asset that keeps its bulk data in another file, as the audio clip does.
class Clip
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Clip"; }
    StreamedResource m_Resource;
};

template<class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Resource, "m_Resource");
}
IMPLEMENT_TRANSFER_PASSES(Clip)
}

TEST(StreamedResource, RoundTripsThroughBothByteOrders)
{
    Clip clip;
    clip.m_Resource = StreamedResource{"sharedassets0.resS", 0x0102030405060708ull, 0x1122334455667788ull};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(clip, bytes));
    ASSERT_EQ(bytes.size(), 4u + 20u + 8u + 8u) << "length, text padded to 4 bytes, two 64-bit fields";

    Clip back;
    ASSERT_TRUE(ReadObjectFromVector(back, bytes));
    EXPECT_EQ(back.m_Resource, clip.m_Resource);

    std::vector<uint8_t> swapped;
    ASSERT_TRUE(WriteObjectToVector(clip, swapped, kTransferSwapByteOrder));
    Clip swappedBack;
    ASSERT_TRUE(ReadObjectFromVector(swappedBack, swapped, kTransferSwapByteOrder));
    EXPECT_EQ(swappedBack.m_Resource, clip.m_Resource);
    EXPECT_NE(swapped, bytes);
}

TEST(StreamedResource, TypeTreeNamesItsThreeFields)
{
    Clip clip;
    TypeTree tree;
    GenerateTypeTree(clip, tree);
    struct Expected
    {
        int level;
        const char* name;
        const char* type;
        int32_t size;
    } expected[] = {
        {0, "Base", "Clip", -1},          {1, "m_Resource", "StreamedResource", -1},
        {2, "m_Source", "string", -1},    {3, "Array", "Array", -1},
        {4, "size", "int", 4},            {4, "data", "char", 1},
        {2, "m_Offset", "UInt64", 8},     {2, "m_Size", "UInt64", 8},
    };
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        TypeTreeIterator it(&tree, i);
        EXPECT_EQ(it.Node().m_Level, expected[i].level) << i;
        EXPECT_STREQ(it.NameString(), expected[i].name) << i;
        EXPECT_STREQ(it.TypeString(), expected[i].type) << i;
        EXPECT_EQ(it.Node().m_ByteSize, expected[i].size) << i;
    }
    EXPECT_EQ(TypeTreeIterator(&tree, 2).Node().m_MetaFlag & 0x8001u, 0x8001u) << "m_Source is flagged and holds the padding";
    EXPECT_EQ(TypeTreeIterator(&tree, 3).Node().m_MetaFlag & 0x4001u, 0x4001u) << "the padding follows its characters";
    EXPECT_EQ(TypeTreeIterator(&tree, 6).Node().m_MetaFlag & 1u, 1u);
    EXPECT_EQ(TypeTreeIterator(&tree, 7).Node().m_MetaFlag & 1u, 1u);
}
