// The two stored forms of a type tree: the flat node table and the older nested records.
#include <cstring>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// The root is read at depth 0, so records at depths 0 to 49 are accepted and one at depth 50 is
// refused. This bounds the recursion, whose depth is otherwise set by the input.
constexpr int kMaxNestedDepth = 50;
constexpr int32_t kMaxNestedChildren = 5000;
const char* const kHeaderInvalid = "Fatal error while reading file. Header is invalid!";

// Reads outside input: every read is checked against the end of the metadata.
struct MetadataReader
{
    // A reference, so each successful read also moves the pointer that the caller of
    // TypeTree::Read passed in.
    const uint8_t*& cursor;
    const uint8_t* end;
    bool swap;

    size_t Remaining() const { return size_t(end - cursor); }

    // On short input it returns false with both the value and the cursor untouched. The bytes are
    // copied rather than dereferenced because a field may start at any address, for instance right
    // after a name of odd length.
    template<class T>
    bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
            return false;
        std::memcpy(&value, cursor, sizeof(T));
        cursor += sizeof(T);
        if (swap)
            value = SwapBytes(value);
        return true;
    }

    bool ReadCString(std::string& text)
    {
        // The search stops at the end of the metadata, so an unterminated name fails instead of
        // running on. An empty name is valid and consumes just its terminator.
        const void* nul = std::memchr(cursor, '\0', Remaining());
        if (nul == nullptr)
            return false;
        text.assign(reinterpret_cast<const char*>(cursor), static_cast<const uint8_t*>(nul) - cursor);
        cursor = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }
};

bool IsValidStringOffset(uint32_t offset, size_t ownBufferSize)
{
    // The flag bit selects the shared string table and the remaining bits are the position in it.
    // The last byte of that table is not accepted as a start. Offsets without the bit refer to the
    // tree's own buffer, so with an empty buffer none of them is valid.
    if (offset & CommonStringTable::kCommonStringBit)
        return (offset & ~CommonStringTable::kCommonStringBit) < CommonStringTable::GetBufferSize() - 1;
    return offset < ownBufferSize;
}

template<class T>
void Append(std::vector<uint8_t>& out, T value, bool swap)
{
    if (swap)
        value = SwapBytes(value);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Smallest nested record: two empty names, size, the version-dependent integers and the child count.
size_t MinimumNestedRecordSize(int fileVersion)
{
    // Version 3 stores two integers here, the others four, and version 2 one more. The totals are
    // 2 + 4 + 8 + 4 = 18 bytes for version 3, 30 for version 2 and 26 for the rest.
    size_t fields = fileVersion == 3 ? 8 : 16;
    if (fileVersion == 2)
        fields += 4;
    return 2 + 4 + fields + 4;
}
}

struct TypeTreeStorage
{
    // A short header or table puts the cursor back where it was. The string and level checks run
    // after the table has been consumed, so when they fail the cursor stays past it and the tree
    // holds the rejected nodes; callers must go by the return value.
    static bool ReadFlat(TypeTree& tree, MetadataReader& in)
    {
        const uint8_t* start = in.cursor;
        uint32_t nodeCount = 0, bufferSize = 0;
        if (!in.Read(nodeCount) || !in.Read(bufferSize))
        {
            in.cursor = start;
            return false;
        }
        // Worked out in 64 bits so that a huge node count cannot wrap to a small total. Three
        // nodes with 40 bytes of strings need 8 + 72 + 40 = 120 bytes.
        uint64_t needed = 8 + uint64_t(nodeCount) * 24 + bufferSize;
        if (nodeCount == 0 || needed > uint64_t(in.end - start))
        {
            in.cursor = start;
            return false;
        }

        tree.m_Nodes.resize(nodeCount);
        tree.m_ByteOffsets.clear();
        for (TypeTreeNode& node : tree.m_Nodes)
        {
            // The results of these reads can be ignored because the size check above already
            // covers every node. The order of the fields is the stored layout and must match
            // WriteFlat.
            in.Read(node.m_Version);
            in.Read(node.m_Level);
            in.Read(node.m_IsArray);
            in.Read(node.m_Type);
            in.Read(node.m_Name);
            in.Read(node.m_ByteSize);
            in.Read(node.m_Index);
            in.Read(node.m_MetaFlag);
        }
        tree.m_StringBuffer.assign(reinterpret_cast<const char*>(in.cursor),
                                   reinterpret_cast<const char*>(in.cursor) + bufferSize);
        in.cursor += bufferSize;

        // Names are looked up later without bounds; refuse a table whose offsets or levels are damaged.
        if (bufferSize != 0 && tree.m_StringBuffer.back() != '\0')
            return false;
        for (size_t i = 0; i < tree.m_Nodes.size(); ++i)
        {
            const TypeTreeNode& node = tree.m_Nodes[i];
            if (!IsValidStringOffset(node.m_Type, bufferSize) || !IsValidStringOffset(node.m_Name, bufferSize))
                return false;
            // Exactly one root, at level 0, and each later node at most one level below its
            // predecessor. Levels 0, 1, 2, 1 pass; 0, 2 skips a level and 0, 1, 0 has a second
            // root, so both fail.
            if (i == 0 ? node.m_Level != 0 : (node.m_Level == 0 || node.m_Level > tree.m_Nodes[i - 1].m_Level + 1))
                return false;
        }
        return true;
    }

    // Fills the node at nodeIndex, then reads its children depth first. That node must already
    // exist: the loop below adds each child before descending, and Read passes index 0 right after
    // Reset.
    static bool ReadNestedRecord(TypeTree& tree, MetadataReader& in, int fileVersion, size_t nodeIndex, int depth, bool report)
    {
        if (depth >= kMaxNestedDepth)
        {
            if (report)
                ErrorString(kHeaderInvalid);
            return false;
        }
        std::string type, name;
        if (!in.ReadCString(type) || !in.ReadCString(name))
            return false;

        uint32_t typeOffset = tree.InternString(type.c_str());
        // These two type names are replaced on reading, and WriteNestedRecord does not turn them
        // back, so a tree read with "SInt32" is written with "int".
        if (type == "SInt32")
            typeOffset = tree.InternString("int");
        else if (type == "UInt32")
            typeOffset = tree.InternString("unsigned int");
        uint32_t nameOffset = tree.InternString(name.c_str());

        // Version 3 has no index or meta flag, so its nodes keep the -1 and 0 set here.
        int32_t byteSize = 0, index = -1, isArray = 0, version = 1;
        uint32_t metaFlag = 0;
        if (!in.Read(byteSize))
            return false;
        if (fileVersion == 2)
        {
            // Version 2 carries an extra integer that is skipped; the writer puts a zero in its
            // place.
            if (in.Remaining() < 4)
                return false;
            in.cursor += 4;
        }
        if (fileVersion == 3)
        {
            if (!in.Read(isArray) || !in.Read(version))
                return false;
        }
        else if (!in.Read(index) || !in.Read(isArray) || !in.Read(version) || !in.Read(metaFlag))
            return false;

        // Use this reference only before children are added: adding a node can move the array.
        // That is why the recursion passes indices and not references.
        TypeTreeNode& node = tree.m_Nodes[nodeIndex];
        node.m_Type = typeOffset;
        node.m_Name = nameOffset;
        node.m_ByteSize = byteSize;
        node.m_Index = index;
        node.m_IsArray = uint8_t(isArray);
        node.m_Version = uint16_t(version);
        node.m_MetaFlag = metaFlag;

        int32_t childCount = 0;
        if (!in.Read(childCount))
            return false;
        if (childCount < 0 || childCount > kMaxNestedChildren)
        {
            if (report)
                ErrorString(kHeaderInvalid);
            return false;
        }
        // Refuses an impossible count before any child node is created. Ten children in version 3
        // need at least 180 remaining bytes.
        if (uint64_t(childCount) * MinimumNestedRecordSize(fileVersion) > in.Remaining())
            return false;
        for (int32_t i = 0; i < childCount; ++i)
        {
            size_t child = tree.AddChildNode(TypeTreeIterator(&tree, nodeIndex)).GetIndex();
            if (!ReadNestedRecord(tree, in, fileVersion, child, depth + 1, report))
                return false;
        }
        return true;
    }

    static void WriteNestedRecord(const TypeTree& tree, TypeTreeIterator it, std::vector<uint8_t>& out,
                                  int fileVersion, bool swap)
    {
        const char* type = it.TypeString();
        const char* name = it.NameString();
        out.insert(out.end(), type, type + std::strlen(type) + 1);
        out.insert(out.end(), name, name + std::strlen(name) + 1);
        const TypeTreeNode& node = it.Node();
        Append<int32_t>(out, node.m_ByteSize, swap);
        if (fileVersion == 2)
            Append<int32_t>(out, 0, swap);
        if (fileVersion != 3)
            Append<int32_t>(out, node.m_Index, swap);
        Append<int32_t>(out, node.m_IsArray, swap);
        Append<int32_t>(out, node.m_Version, swap);
        if (fileVersion != 3)
            Append<uint32_t>(out, node.m_MetaFlag, swap);
        // The count precedes the children in the stream, so the siblings are walked once to count
        // them and again to write them.
        int32_t childCount = 0;
        for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
            ++childCount;
        Append<int32_t>(out, childCount, swap);
        for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.NextSibling())
            WriteNestedRecord(tree, child, out, fileVersion, swap);
    }
};

bool TypeTree::Read(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap, bool report)
{
    if (cursor == nullptr || end == nullptr || end < cursor)
        return false;
    MetadataReader in{cursor, end, swap};
    // The old contents are gone from here on, even if reading fails. Only the pointer check above
    // leaves the tree as it was.
    tree.Reset();
    if (UsesFlatForm(fileVersion))
        return TypeTreeStorage::ReadFlat(tree, in);
    return TypeTreeStorage::ReadNestedRecord(tree, in, fileVersion, 0, 0, report);
}

void TypeTree::WriteFlat(std::vector<uint8_t>& out, bool swap) const
{
    // The whole record is sized once and filled in place: a class's tree has thousands of nodes, and a
    // growing insert per field was most of the time a data folder's metadata took to write.
    constexpr size_t kNodeBytes = sizeof(uint16_t) + 2 + 5 * sizeof(uint32_t);
    // The record is appended, so whatever the vector already holds stays in front. The write
    // pointer must be taken after the resize, which may move the storage.
    const size_t start = out.size();
    out.resize(start + 2 * sizeof(uint32_t) + m_Nodes.size() * kNodeBytes + m_StringBuffer.size());
    uint8_t* cursor = out.data() + start;
    // Writes as many bytes as the argument's type has, so a field's type decides its stored width.
    // The sum per node has to equal kNodeBytes or the writes miss the reserved size.
    const auto put = [&cursor, swap](auto value) {
        if (swap)
            value = SwapBytes(value);
        std::memcpy(cursor, &value, sizeof(value));
        cursor += sizeof(value);
    };
    put(uint32_t(m_Nodes.size()));
    put(uint32_t(m_StringBuffer.size()));
    for (const TypeTreeNode& node : m_Nodes)
    {
        put(node.m_Version);
        *cursor++ = node.m_Level;
        *cursor++ = node.m_IsArray;
        put(node.m_Type);
        put(node.m_Name);
        put(node.m_ByteSize);
        put(node.m_Index);
        put(node.m_MetaFlag);
    }
    if (!m_StringBuffer.empty())
        std::memcpy(cursor, m_StringBuffer.data(), m_StringBuffer.size());
}

void TypeTree::WriteNested(std::vector<uint8_t>& out, int fileVersion, bool swap) const
{
    TypeTreeStorage::WriteNestedRecord(*this, Root(), out, fileVersion, swap);
}
