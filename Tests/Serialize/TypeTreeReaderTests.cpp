/*
 * Checks the reader that finds fields by name in a stored type tree, for data whose layout differs
 * from the running class. Two classes share a type name but not their fields, so bytes written by
 * the first are read by the second through renames, conversions and defaults. OneField and Convert
 * build a tree with a single value to try one conversion at a time. The fixture registers the
 * converters and the rename before each test and clears the converters after it. Missing, misnamed
 * and damaged data are covered last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SerializeTestSupport.h"

namespace
{
// The layout an older build stored: one field renamed since, two retyped, one dropped.
class StoredPhysicsManager
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "PhysicsManager"; }

    int32_t m_SolverIterations = 0;
    int64_t m_Seed = 0;
    float m_BounceTreshold = 0;
    uint16_t m_Layers = 0;
    std::string m_Dropped;
    std::vector<std::string> m_Tags;
};

template<class TransferFunction>
void StoredPhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_SolverIterations, "m_SolverIterations");
    transfer.Transfer(m_Seed, "m_Seed");
    transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
    transfer.Transfer(m_Layers, "m_Layers");
    transfer.Align();
    transfer.Transfer(m_Dropped, "m_Dropped");
    transfer.Align();
    transfer.Transfer(m_Tags, "m_Tags");
}
IMPLEMENT_TRANSFER_PASSES(StoredPhysicsManager)

// The running layout asks for its fields in another order and with other types.
class PhysicsManager
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "PhysicsManager"; }

    std::vector<std::string> m_Tags;
    // Defaults of -1 show which fields the reader left alone, as a zero could also have come from
    // the data.
    int32_t m_Layers = -1;
    float m_SolverIterations = -1;
    int32_t m_Seed = -1;
    float m_BounceThreshold = -1;
    int32_t m_Added = -1;
};

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    // Asks first for the field that is stored last, so the reader has to pass over m_Dropped by
    // its stored length to reach it.
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_Layers, "m_Layers");
    transfer.Transfer(m_SolverIterations, "m_SolverIterations");
    transfer.Transfer(m_Seed, "m_Seed");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    transfer.Transfer(m_Added, "m_Added");
}
IMPLEMENT_TRANSFER_PASSES(PhysicsManager)

// A tree of a root and one primitive child "v" of the given type, with the value's bytes.
struct OneField
{
    TypeTree tree;
    std::vector<uint8_t> bytes;

    // The value must have at least size bytes behind it. The first of them are taken, which are
    // the low bytes of a wider integer on a little-endian host.
    OneField(const char* type, const void* value, size_t size, bool swap)
    {
        tree.GetNode(0).m_Name = tree.InternString("Base");
        tree.GetNode(0).m_Type = tree.InternString("Probe");
        tree.GetNode(0).m_ByteSize = int32_t(size);
        TypeTreeIterator child = tree.AddChildNode(tree.Root());
        tree.GetNode(child).m_Name = tree.InternString("v");
        tree.GetNode(child).m_Type = tree.InternString(type);
        tree.GetNode(child).m_ByteSize = int32_t(size);
        bytes.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
        // Reversing the whole array equals a byte swap because it holds just one value; with two
        // fields it would change their order as well.
        if (swap)
            std::reverse(bytes.begin(), bytes.end());
    }
};

template<class Expected>
Expected Convert(const OneField& field, const char* expectedType, bool swap, int* result)
{
    MemoryCacheReader cacher(field.bytes);
    TypeTreeReader reader(field.tree, cacher, 0, int64_t(field.bytes.size()), swap ? kTransferSwapByteOrder : 0u);
    reader.BeginField("Base", "Probe", nullptr, true);
    TypeConverter converter = nullptr;
    Expected value{};
    *result = reader.BeginField("v", expectedType, &converter, false);
    // A negative result means that the field was found under another type. The converter reads
    // through the reader while the field is open, so it must run before EndField. Zero means that
    // the field was not entered, so only the root is closed. Without a converter the caller gets a
    // zero value.
    if (*result < 0 && converter != nullptr)
        converter(&value, reader);
    if (*result != 0)
        reader.EndField();
    reader.EndField();
    return value;
}

class TypeTreeReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPrimitiveConverters();
        // The stored name comes first, then the running one. The rename applies to the type name
        // that both classes return, so a request for m_BounceThreshold finds m_BounceTreshold.
        RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    }
    void TearDown() override { ClearTypeConverters(); }
};
}

TEST_F(TypeTreeReaderTest, OldLayoutReadsIntoTheRunningOneInBothByteOrders)
{
    StoredPhysicsManager stored;
    stored.m_SolverIterations = 6;
    stored.m_Seed = 77;
    stored.m_BounceTreshold = 2.5f;
    stored.m_Layers = 0xFFFE;
    stored.m_Dropped = "gone";
    // Uneven lengths, an empty tag among them, put later strings at unaligned positions, since
    // this layout does not pad between them.
    stored.m_Tags = {"a", "", "longer tag", "d", "e", "f"};
    TypeTree tree;
    GenerateTypeTree(stored, tree);

    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(stored, bytes, flags));
        PhysicsManager running;
        LogCapture log;
        ASSERT_TRUE(ReadObjectByNameFromVector(running, bytes, tree, flags));
        EXPECT_EQ(running.m_Tags, stored.m_Tags);
        EXPECT_EQ(running.m_Layers, 0xFFFE) << "UInt16 is reversed as 16 bits before widening";
        EXPECT_EQ(running.m_SolverIterations, 6.0f) << "int converts to float";
        EXPECT_EQ(running.m_Seed, -1) << "no converter takes SInt64 as its source";
        EXPECT_EQ(running.m_BounceThreshold, 2.5f) << "read through the old name";
        EXPECT_EQ(running.m_Added, -1);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(TypeTreeReaderTest, PrimitiveConvertersUseTheOrdinaryConversions)
{
    struct Case
    {
        const char* stored;
        uint64_t bits; // the stored value's bytes (low bytes used for narrower types)
        size_t size;
        const char* expected;
        double value;
    };
    // The bool case needs the whole value tested: the low 32 bits of 1 << 40 are zero, so
    // narrowing first would give false. 16777217 is 2^24 + 1, which rounds to 16777216 as a float.
    const Case cases[] = {
        {"int", uint64_t(uint32_t(-1)), 4, "UInt8", 255},           // narrowing keeps the low bits
        {"SInt8", 0xFE, 1, "int", -2},                              // signed sources extend their sign
        {"UInt16", 0xFFFF, 2, "SInt64", 65535},
        {"UInt64", uint64_t(1) << 40, 8, "bool", 1},                // any non-zero value is true
        {"int", 0, 4, "bool", 0},
        {"bool", 1, 1, "SInt16", 1},
        {"unsigned int", 0x80000000u, 4, "int", double(INT32_MIN)},
        {"int", 16777217, 4, "float", 16777216},                    // float keeps 24 bits
    };
    for (bool swap : {false, true})
    {
        for (const Case& c : cases)
        {
            OneField field(c.stored, &c.bits, c.size, swap);
            // Starts at 0, which the check below does not accept, so a case whose expected type is
            // missing from the chain fails instead of going unnoticed.
            int result = 0;
            double got = 0;
            std::string expected = c.expected;
            if (expected == "UInt8")
                got = Convert<uint8_t>(field, c.expected, swap, &result);
            else if (expected == "int")
                got = Convert<int32_t>(field, c.expected, swap, &result);
            else if (expected == "SInt64")
                got = double(Convert<int64_t>(field, c.expected, swap, &result));
            else if (expected == "bool")
                got = Convert<bool>(field, c.expected, swap, &result) ? 1 : 0;
            else if (expected == "SInt16")
                got = Convert<int16_t>(field, c.expected, swap, &result);
            else if (expected == "float")
                got = Convert<float>(field, c.expected, swap, &result);
            EXPECT_EQ(result, -1) << c.stored << " -> " << c.expected;
            EXPECT_EQ(got, c.value) << c.stored << " -> " << c.expected << (swap ? " swapped" : "");
        }
    }

    float stored = 1.5f;
    double value = 0.1;
    int result = 0;
    EXPECT_EQ(Convert<double>(OneField("float", &stored, 4, false), "double", false, &result), 1.5);
    // 0.1 is not exact in either width, but the double rounds to the same float as the literal
    // 0.1f.
    EXPECT_EQ(Convert<float>(OneField("double", &value, 8, true), "float", true, &result), 0.1f);

    // Pairs without a converter: the field stays as it was.
    EXPECT_EQ(FindTypeConverter("SInt64", "int"), nullptr);
    EXPECT_EQ(FindTypeConverter("float", "int"), nullptr);
    EXPECT_NE(FindTypeConverter("int", "int"), nullptr);
}

TEST_F(TypeTreeReaderTest, MissingTypelessDataIsEmptyAndNotFound)
{
    StoredPhysicsManager stored;
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    MemoryCacheReader cacher(bytes);
    TypeTreeReader reader(tree, cacher, 0, int64_t(bytes.size()));
    reader.BeginField("Base", "PhysicsManager", nullptr, true);
    // Starts at 99 to show that the reader itself sets the count to 0 when the field is missing,
    // so a caller that sizes a buffer from it gets an empty one.
    int32_t count = 99;
    reader.ReadTypelessDataSize(count, "m_VertexData");
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(reader.GetFieldFound());
    reader.EndField();
}

TEST_F(TypeTreeReaderTest, MismatchedRootNameIsReportedAndReadingGoesOn)
{
    StoredPhysicsManager stored;
    stored.m_Layers = 3;
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    MemoryCacheReader cacher(bytes);
    LogCapture log;
    TypeTreeReader reader(tree, cacher, 0, int64_t(bytes.size()));
    // The stored root is called "Base", so the differing name is logged, but the result is still 1
    // and the root is entered. m_Layers, asked for with its stored type, then reads normally.
    EXPECT_EQ(reader.BeginField("Root", "PhysicsManager", nullptr, true), 1);
    uint16_t layers = 0;
    reader.Transfer(layers, "m_Layers");
    reader.EndField();
    EXPECT_EQ(layers, 3);
    EXPECT_EQ(log.Count("name != m_OldBaseType.Name ()"), 1u);
}

TEST_F(TypeTreeReaderTest, DamagedCountsAreRefusedBeforeAnythingIsAllocated)
{
    StoredPhysicsManager stored;
    stored.m_Tags = {"x", "y"};
    stored.m_Dropped = "abc";
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(stored, bytes));
    // Layout: 4 + 8 + 4 + 2 (+2 pad) = 20, then m_Dropped's length at 20, m_Tags' count at 28.
    for (size_t countAt : {size_t(20), size_t(28)})
    {
        for (int32_t damaged : {0x7FFFFFFF, -5})
        {
            std::vector<uint8_t> broken = bytes;
            std::memcpy(broken.data() + countAt, &damaged, 4);
            // This class never asks for m_Dropped, yet a damaged length at 20 still fails the
            // read, because m_Tags lies behind that string and cannot be reached without its
            // length.
            PhysicsManager running;
            LogCapture log;
            EXPECT_FALSE(ReadObjectByNameFromVector(running, broken, tree));
            EXPECT_TRUE(running.m_Tags.empty());
            EXPECT_GE(log.Count(CorruptedFileMessage("MemoryStream")), 1u);
        }
    }
}
