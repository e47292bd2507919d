/*
 * Exercises the common string table and the TypeTree container, from interned names and iterators
 * to equality and the two stored forms. Many cases start from MakeSampleTree, whose six nodes lie
 * in depth-first order, so the literal node numbers in the tests (0 Base, 1 a, 2 b, 3 c, 4 d, 5 e)
 * depend on the order in which it adds them. Trees are written with WriteFlat or WriteNested and
 * read back through ReadTree. Damaged input is either a good flat buffer with a few bytes changed
 * or nested records put together with AppendRecord.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/TypeTree.h"
#include "SerializeTestSupport.h"

namespace
{
// Has to equal the text the reader logs, since the limit tests count how often it appears.
const char* const kHeaderInvalid = "Fatal error while reading file. Header is invalid!";

// Adds a child with a name, type and size.
TypeTreeIterator Add(TypeTree& tree, TypeTreeIterator parent, const char* name, const char* type, int32_t size)
{
    // The node is looked up only after the child has been added, so the reference does not have to
    // outlive a growth of the tree.
    TypeTreeIterator child = tree.AddChildNode(parent);
    TypeTreeNode& node = tree.GetNode(child);
    // Names and types are held as offsets from InternString, not as pointers, so a string must be
    // interned in the same tree that holds the node.
    node.m_Name = tree.InternString(name);
    node.m_Type = tree.InternString(type);
    node.m_ByteSize = size;
    return child;
}

// Base { a int; b { c float; d MyOwnType }; e bool }
TypeTree MakeSampleTree()
{
    TypeTree tree;
    // A new tree already has its root as node 0, so the root is filled in rather than added.
    TypeTreeNode& root = tree.GetNode(0);
    root.m_Name = tree.InternString("Base");
    root.m_Type = tree.InternString("Door");
    TypeTreeIterator a = Add(tree, tree.Root(), "a", "int", 4);
    // Index 0 can be told from the -1 that a version 3 read gives; the round-trip test relies on
    // the difference.
    tree.GetNode(a).m_Index = 0;
    TypeTreeIterator b = Add(tree, tree.Root(), "b", "Hinge", 8);
    Add(tree, b, "c", "float", 4);
    TypeTreeIterator d = Add(tree, b, "d", "MyOwnType", 4);
    tree.GetNode(d).m_Version = 3;
    // Joins the align bit 0x4000, which equality compares, with bit 0x1, which it ignores, so that
    // one node serves both cases.
    tree.GetNode(d).m_MetaFlag = 0x4001;
    TypeTreeIterator e = Add(tree, tree.Root(), "e", "bool", 1);
    tree.GetNode(e).m_IsArray = 0;
    return tree;
}

// A nested record written by hand, for the limits of the nested form.
void AppendRecord(std::vector<uint8_t>& out, const char* type, const char* name, int32_t childCount)
{
    // The + 1 copies the terminating zero, which marks where the string ends. The type goes before
    // the name, the reverse of the parameter order in Add.
    out.insert(out.end(), type, type + std::strlen(type) + 1);
    out.insert(out.end(), name, name + std::strlen(name) + 1);
    // Six 32-bit values in host byte order make a fixed part of 24 bytes, so a record for "int"
    // and "v" takes 4 + 2 + 24 = 30 bytes. The child count is only a promise: the caller appends
    // the children, and a mismatch is one way the tests make bad input.
    for (int32_t value : {4, 0, 0, 1, 0, childCount}) // size, index, isArray, version, flags, children
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

// Read moves the cursor as it goes, so its distance from the start is the number of bytes used.
// That number is stored even when the read fails.
bool ReadTree(TypeTree& tree, const std::vector<uint8_t>& bytes, int version, bool swap, size_t* consumed = nullptr)
{
    const uint8_t* cursor = bytes.data();
    bool ok = TypeTree::Read(tree, cursor, bytes.data() + bytes.size(), version, swap);
    if (consumed != nullptr)
        *consumed = size_t(cursor - bytes.data());
    return ok;
}
}

// The strings lie end to end with their terminators: "Array" at 49 takes 6 bytes, so "Base" starts
// at 55, and "bool" at 76 takes 5, so "char" starts at 81. Inserting a string in the middle would
// shift those after it and change what stored offsets mean.
TEST(CommonStrings, OffsetsFollowTheListOrder)
{
    struct Case
    {
        const char* name;
        int32_t offset;
    };
    // An offset of -1 means the string is not a common one. "Int" next to "int" shows that the
    // lookup minds the case.
    const Case cases[] = {{"AABB", 0}, {"Array", 49}, {"Base", 55}, {"bool", 76}, {"char", 81}, {"data", 106},
                          {"int", 225}, {"m_Name", 433}, {"PPtr<Object>", 642}, {"size", 804}, {"SInt64", 823},
                          {"string", 849}, {"UInt8", 937}, {"unsigned int", 943}, {"vector", 990},
                          {"m_ScriptingClassIdentifier", 1024}, {"MyOwnType", -1}, {"Int", -1}, {"", -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CommonStringTable::FindOffset(c.name), c.offset) << c.name;
        if (c.offset >= 0)
        {
            EXPECT_STREQ(CommonStringTable::GetString(uint32_t(c.offset)), c.name);
        }
    }
    // The string at 1024 has 26 characters, so its final 'r' is at 1049 and its terminator at
    // 1050. One more zero byte at 1051 brings the size to 1052.
    EXPECT_EQ(CommonStringTable::GetBufferSize(), 1052u);
    EXPECT_EQ(CommonStringTable::GetBuffer()[1050], '\0');
    EXPECT_EQ(CommonStringTable::GetBuffer()[1051], '\0');
    EXPECT_EQ(CommonStringTable::GetBuffer()[1049], 'r');
    // A pointer into the buffer is common without a text comparison.
    EXPECT_EQ(CommonStringTable::FindOffset(CommonStringTable::GetBuffer() + 225), 225);
}

TEST(TypeTree, InternUsesCommonOffsetsAndStoresOwnNamesOnce)
{
    TypeTree tree;
    uint32_t first = tree.InternString("int");
    // The top bit marks an offset into the common table. Without it the value is an offset into
    // the tree's own buffer, which a common string leaves empty.
    EXPECT_EQ(first, 0x80000000u | 225u);
    EXPECT_EQ(tree.InternString("int"), first);
    EXPECT_TRUE(tree.GetStringBuffer().empty());

    uint32_t own = tree.InternString("m_Hinge");
    uint32_t other = tree.InternString("m_Lock");
    EXPECT_EQ(own, 0u);
    // "m_Hinge" takes 7 characters and a zero, so "m_Lock" starts at 8 and the buffer ends at 8 +
    // 7 = 15. Interning either again returns the earlier offset and adds nothing.
    EXPECT_EQ(other, 8u);
    EXPECT_EQ(tree.InternString("m_Hinge"), own);
    EXPECT_EQ(tree.InternString("m_Lock"), other);
    EXPECT_EQ(tree.GetStringBuffer().size(), 15u);
    EXPECT_STREQ(tree.GetString(other), "m_Lock");
    EXPECT_STREQ(tree.GetString(first), "int");
}

TEST(TypeTree, IteratorsFollowLevels)
{
    // In storage order the levels are 0, 1, 1, 2, 2, 1. Node a has no child because the node after
    // it is on the same level, and d has no sibling because e, next in storage, is one level
    // further up.
    TypeTree tree = MakeSampleTree();
    TypeTreeIterator root = tree.Root();
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_TRUE(root.NextSibling().IsNull());
    TypeTreeIterator a = root.FirstChild();
    EXPECT_STREQ(a.NameString(), "a");
    TypeTreeIterator b = a.NextSibling();
    EXPECT_STREQ(b.TypeString(), "Hinge");
    TypeTreeIterator d = b.LastChild();
    EXPECT_STREQ(d.NameString(), "d");
    // The last child of b has no sibling, though b itself is followed by e.
    EXPECT_TRUE(d.NextSibling().IsNull());
    EXPECT_EQ(d.Parent(), b);
    EXPECT_STREQ(root.LastChild().NameString(), "e");
    EXPECT_TRUE(a.FirstChild().IsNull());
    EXPECT_EQ(b.FirstChild().Parent().Parent(), root);
}

TEST(TypeTree, ByteOffsetsGrowWithNoneForMissingEntries)
{
    TypeTree tree = MakeSampleTree();
    TypeTreeIterator third(&tree, 3);
    EXPECT_EQ(tree.GetByteOffset(third), -1);
    // Entry 1 lies before the one set here and entry 5 after it; both must still read as -1, the
    // value for no offset.
    tree.SetByteOffset(third, 12);
    EXPECT_EQ(tree.GetByteOffset(third), 12);
    EXPECT_EQ(tree.GetByteOffset(TypeTreeIterator(&tree, 1)), -1);
    EXPECT_EQ(tree.GetByteOffset(TypeTreeIterator(&tree, 5)), -1);
}

TEST(TypeTree, FindChildByPathMatchesWholeNames)
{
    TypeTree tree = MakeSampleTree();
    struct Case
    {
        const char* path;
        const char* found; // null: none
    };
    // A dot steps down one level: "b.d" finds b among the root's children, then d among those of
    // b. "c" fails because only direct children are searched at each step, and "b." because no
    // child name follows the dot.
    for (Case c : {Case{"a", "a"}, Case{"b.d", "d"}, Case{"b.c", "c"}, Case{"b.", nullptr}, Case{"bb", nullptr},
                   Case{"b.dd", nullptr}, Case{"c", nullptr}, Case{"", nullptr}})
    {
        TypeTreeIterator it = FindChildByPath(tree.Root(), c.path);
        if (c.found == nullptr)
        {
            EXPECT_TRUE(it.IsNull()) << c.path;
        }
        else
        {
            ASSERT_FALSE(it.IsNull()) << c.path;
            EXPECT_STREQ(it.NameString(), c.found);
        }
    }
    // A name that merely begins with the path component does not match.
    TypeTree prefix;
    Add(prefix, prefix.Root(), "m_Position", "Vector3f", 12);
    EXPECT_TRUE(FindChildByPath(prefix.Root(), "m_Pos").IsNull());
}

TEST(TypeTree, EqualityComparesLayoutNotIndicesOrOtherFlags)
{
    struct Case
    {
        const char* what;
        void (*change)(TypeTree&);
        bool equal;
    };
    // The two flag cases split 0x4001: flipping bit 0x1 leaves 0x4000 and the trees stay equal,
    // while clearing 0x4000 leaves 0x1 and they differ.
    const Case cases[] = {
        {"nothing", [](TypeTree&) {}, true},
        {"index", [](TypeTree& t) { t.GetNode(1).m_Index = 9; }, true},
        {"is-array", [](TypeTree& t) { t.GetNode(5).m_IsArray = 1; }, true},
        {"other flag", [](TypeTree& t) { t.GetNode(4).m_MetaFlag ^= 0x1; }, true},
        {"size", [](TypeTree& t) { t.GetNode(3).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.GetNode(4).m_Version = 1; }, false},
        {"align flag", [](TypeTree& t) { t.GetNode(4).m_MetaFlag &= ~0x4000u; }, false},
        {"name", [](TypeTree& t) { t.GetNode(3).m_Name = t.InternString("z"); }, false},
        {"type", [](TypeTree& t) { t.GetNode(1).m_Type = t.InternString("float"); }, false},
        {"extra child", [](TypeTree& t) { Add(t, TypeTreeIterator(&t, 5), "x", "int", 4); }, false},
    };
    TypeTree reference = MakeSampleTree();
    for (const Case& c : cases)
    {
        TypeTree changed = MakeSampleTree();
        c.change(changed);
        // Compared in both directions, so that an extra node is noticed whichever tree holds it.
        EXPECT_EQ(EqualTypeTrees(reference, changed), c.equal) << c.what;
        EXPECT_EQ(EqualTypeTrees(changed, reference), c.equal) << c.what;
    }
}

TEST(TypeTreeStorage, StoredFormsRoundTripInBothByteOrders)
{
    TypeTree tree = MakeSampleTree();
    for (int version : {2, 3, 9, 10, 11, 15})
    {
        for (bool swap : {false, true})
        {
            std::vector<uint8_t> bytes;
            // The nested writer needs the version because its fields vary with it: version 3
            // leaves out the index and the meta flags.
            if (TypeTree::UsesFlatForm(version))
                tree.WriteFlat(bytes, swap);
            else
                tree.WriteNested(bytes, version, swap);
            bytes.push_back(0xAB); // whatever follows the tree stays unread
            TypeTree back;
            size_t consumed = 0;
            ASSERT_TRUE(ReadTree(back, bytes, version, swap, &consumed)) << version << " " << swap;
            EXPECT_EQ(consumed, bytes.size() - 1);
            // Version 3 stores no meta flags, so its tree has lost the align flag.
            TypeTree expected = MakeSampleTree();
            if (version == 3)
                expected.GetNode(4).m_MetaFlag = 0;
            EXPECT_TRUE(EqualTypeTrees(expected, back)) << version << " " << swap;
            ASSERT_EQ(back.GetNodeCount(), tree.GetNodeCount());
            // These fields are checked one by one because EqualTypeTrees ignores m_Index and flag
            // bit 0x1.
            EXPECT_EQ(back.GetNode(4).m_Version, 3);
            EXPECT_EQ(back.GetNode(1).m_Index, version == 3 ? -1 : 0);
            EXPECT_EQ(back.GetNode(4).m_MetaFlag, version == 3 ? 0u : 0x4001u);
        }
    }
}

TEST(TypeTreeStorage, FlatRecordsThatDoNotFitOrPointOutsideFail)
{
    TypeTree tree = MakeSampleTree();
    std::vector<uint8_t> good;
    tree.WriteFlat(good, false);
    struct Case
    {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    // The flat form has the node count at byte 0, the string buffer size at 4, 24-byte node
    // records from 8, and then the strings. So 8 + 24 is the start of node 1, with its level at
    // byte 2 and its name offset at byte 8. The count 0x20000000 times 24 is 0x300000000, whose
    // low 32 bits are zero, so a size worked out in 32 bits would seem to fit. Level 3 straight
    // after the root at level 0 skips two levels.
    const Case cases[] = {
        {"string buffer past the end", [](std::vector<uint8_t>& b) { uint32_t big = 1000; std::memcpy(&b[4], &big, 4); }},
        {"node count past the end", [](std::vector<uint8_t>& b) { uint32_t big = 0x20000000; std::memcpy(&b[0], &big, 4); }},
        {"no nodes", [](std::vector<uint8_t>& b) { uint32_t zero = 0; std::memcpy(&b[0], &zero, 4); std::memcpy(&b[4], &zero, 4); }},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"own name offset outside", [](std::vector<uint8_t>& b) { uint32_t off = 500; std::memcpy(&b[8 + 24 + 8], &off, 4); }},
        {"common name offset outside", [](std::vector<uint8_t>& b) { uint32_t off = 0x80000000u | 5000; std::memcpy(&b[8 + 24 + 8], &off, 4); }},
        {"level jump", [](std::vector<uint8_t>& b) { b[8 + 24 + 2] = 3; }},
        {"unterminated names", [](std::vector<uint8_t>& b) { b.back() = 'x'; }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        TypeTree back;
        EXPECT_FALSE(ReadTree(back, bytes, 15, false)) << c.what;
    }
}

TEST(TypeTreeStorage, NestedChildCountLimit)
{
    for (int32_t children : {5000, 5001})
    {
        std::vector<uint8_t> bytes;
        AppendRecord(bytes, "Door", "Base", children);
        // At most 5000 children are written, even when the root promises 5001. The refusal is
        // therefore checked by its log message as well as by the result.
        for (int32_t i = 0; i < std::min(children, 5000); ++i)
            AppendRecord(bytes, "int", "v", 0);
        LogCapture log;
        TypeTree tree;
        EXPECT_EQ(ReadTree(tree, bytes, 9, false), children == 5000);
        EXPECT_EQ(log.Count(kHeaderInvalid), children == 5000 ? 0u : 1u);
        if (children == 5000)
        {
            // The 5000 children and the root.
            EXPECT_EQ(tree.GetNodeCount(), 5001u);
        }
    }
}

TEST(TypeTreeStorage, NestedDepthLimit)
{
    for (int depth : {50, 51})
    {
        std::vector<uint8_t> bytes;
        // Each record but the last promises one child, which gives a single chain. 50 records fill
        // levels 0 to 49; a 51st would sit at level 50 and is refused.
        for (int level = 0; level < depth; ++level)
            AppendRecord(bytes, "Hinge", "h", level + 1 < depth ? 1 : 0);
        LogCapture log;
        TypeTree tree;
        EXPECT_EQ(ReadTree(tree, bytes, 9, false), depth == 50) << depth;
        EXPECT_EQ(log.Count(kHeaderInvalid), depth == 50 ? 0u : 1u);
        if (depth == 50)
        {
            EXPECT_EQ(tree.GetNode(49).m_Level, 49);
        }
    }
}

TEST(TypeTreeStorage, NestedCountsAndRecordsBeyondTheDataFail)
{
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, "Door", "Base", 3); // promises three children, holds one
    AppendRecord(bytes, "int", "v", 0);
    TypeTree tree;
    EXPECT_FALSE(ReadTree(tree, bytes, 9, false));

    std::vector<uint8_t> cut;
    AppendRecord(cut, "Door", "Base", 0);
    // Cuts into the last field, leaving two of the four bytes of the child count.
    cut.resize(cut.size() - 2);
    EXPECT_FALSE(ReadTree(tree, cut, 9, false));

    // No zero comes before the data ends, so the search for the end of the type string has to stop
    // at the end of the buffer.
    std::vector<uint8_t> noNul = {'D', 'o', 'o', 'r'};
    EXPECT_FALSE(ReadTree(tree, noNul, 9, false));
}

TEST(TypeTreeStorage, OldThirtyTwoBitTypeNamesBecomeTheCurrentOnes)
{
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, "Door", "Base", 2);
    AppendRecord(bytes, "SInt32", "m_Count", 0);
    AppendRecord(bytes, "UInt32", "m_Mask", 0);
    TypeTree tree;
    ASSERT_TRUE(ReadTree(tree, bytes, 9, false));
    EXPECT_STREQ(TypeTreeIterator(&tree, 1).TypeString(), "int");
    EXPECT_STREQ(TypeTreeIterator(&tree, 2).TypeString(), "unsigned int");
    // "int", "unsigned int" and "Base" are common strings and take no room here, so the buffer
    // holds 5 + 8 + 7 = 20 bytes. A larger size would mean that the old type names had been
    // interned as well.
    EXPECT_TRUE(tree.GetStringBuffer().size() == std::strlen("Door") + 1 + std::strlen("m_Count") + 1 + std::strlen("m_Mask") + 1);
}
