#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Meta flags the serialization layer itself interprets; every other bit is stored and carried unchanged.
enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,
    kStrongReferenceFlag = 0x40,          // a reference that CollectStrongReferences follows
    kNoFieldIndexFlag = 0x1000,           // gets no running index when the pass asks for it
    kAlignBytesFlag = 0x4000,             // align the stream to 4 bytes after this field
    kAnyChildUsesAlignBytesFlag = 0x8000, // some descendant aligns
};

// One field of a serialized layout. 24 bytes, the same in memory and in the flat stored form.
struct TypeTreeNode
{
    uint16_t m_Version = 1;
    uint8_t m_Level = 0;
    uint8_t m_IsArray = 0;
    uint32_t m_Type = 0;    // string offset of the type name (bit 31: common string)
    uint32_t m_Name = 0;    // string offset of the field name (bit 31: common string)
    int32_t m_ByteSize = -1; // -1 = variable size
    int32_t m_Index = -1;
    uint32_t m_MetaFlag = 0;
};
static_assert(sizeof(TypeTreeNode) == 24, "TypeTreeNode is stored as 24 bytes");

class TypeTree;

// A position in a tree: the tree and a node index. A null tree is the "none" iterator.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }

    const TypeTreeNode& Node() const;
    const char* NameString() const;
    const char* TypeString() const;

    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator LastChild() const;

    bool operator==(const TypeTreeIterator& other) const { return m_Tree == other.m_Tree && m_Index == other.m_Index; }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_Index = 0;
};

// The serialized layout of one class: its fields in visiting order (depth-first pre-order), their
// names and type names in a string buffer of the tree's own or the common table, and optionally
// each field's byte offset inside the live object.
class TypeTree
{
public:
    static constexpr int32_t kScriptOffsetBit = int32_t(0x80000000u);

    TypeTree();

    // Back to a single default root.
    void Reset();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    TypeTreeIterator AddChildNode(const TypeTreeIterator& parent);

    uint32_t InternString(const char* name);
    // The string at a stored offset; the empty text when the offset is invalid.
    const char* GetString(uint32_t offset) const;

    void SetByteOffset(const TypeTreeIterator& iterator, int32_t offset);
    int32_t GetByteOffset(const TypeTreeIterator& iterator) const;

    TypeTreeNode& GetNode(size_t index) { return m_Nodes[index]; }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[index]; }
    TypeTreeNode& GetNode(const TypeTreeIterator& iterator) { return m_Nodes[iterator.GetIndex()]; }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    const std::vector<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const std::vector<char>& GetStringBuffer() const { return m_StringBuffer; }

    // Reads a stored tree from metadata in memory, advancing the cursor: the flat form for file
    // versions 10 and 12 or later, the nested form otherwise. False on a damaged record; the tree
    // is then left in an unspecified but valid state. A nested tree too deep or too wide is reported
    // unless report is false (a file the engine has told about already).
    static bool Read(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap,
                     bool report = true);
    // The stored forms, for tools and tests that produce files.
    void WriteFlat(std::vector<uint8_t>& out, bool swap) const;
    void WriteNested(std::vector<uint8_t>& out, int fileVersion, bool swap) const;

    static bool UsesFlatForm(int fileVersion) { return fileVersion == 10 || fileVersion >= 12; }

private:
    friend struct TypeTreeStorage;

    std::vector<TypeTreeNode> m_Nodes;
    std::vector<char> m_StringBuffer;
    std::vector<int32_t> m_ByteOffsets;
};

// Same layout: sizes, versions, type and field names and the align flag of every node, children pairwise.
bool EqualTypeTrees(const TypeTreeIterator& a, const TypeTreeIterator& b);
bool EqualTypeTrees(const TypeTree& a, const TypeTree& b);

// The descendant named by a dotted path of field names ("m_Pos.x"), or none.
TypeTreeIterator FindChildByPath(const TypeTreeIterator& iterator, const char* path);
