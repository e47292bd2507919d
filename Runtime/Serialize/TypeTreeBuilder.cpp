#include "Runtime/Serialize/TypeTreeBuilder.h"

#include <cstring>

namespace
{
// The meta flag the stored form gives a string's "Array" member and a reference's two members. The
// serialization layer does not read it: it is stored with the tree, and comparing layouts ignores it.
constexpr uint32_t kTypeTreeBuilderMemberFlag = 0x1;

// The "Array" member of a node built by AddStringMembers, or none when the node is not a string.
TypeTreeIterator TypeTreeBuilderStringArray(const TypeTreeIterator& node)
{
    if (std::strcmp(node.TypeString(), "string") != 0)
        return {};
    TypeTreeIterator array = node.FirstChild();
    if (array.IsNull() || !array.Node().m_IsArray || !array.NextSibling().IsNull())
        return {};
    return array;
}
}

TypeTreeBuilder::TypeTreeBuilder(TypeTree& tree, uint32_t flags, const void* objectBase, size_t objectSize)
    : TransferBase(flags), m_Tree(tree), m_ObjectBase(static_cast<const uint8_t*>(objectBase)), m_ObjectSize(objectSize),
      m_ScriptBase(nullptr), m_ScriptSize(0)
{
}

void TypeTreeBuilder::BeginField(const char* name, const char* typeName, const void* fieldAddress, uint32_t metaFlags)
{
    TypeTreeIterator node;
    if (!m_Current.IsNull())
    {
        uint32_t parentFlags = m_Tree.GetNode(m_Current).m_MetaFlag;
        node = m_Tree.AddChildNode(m_Current);
        m_Tree.GetNode(node).m_MetaFlag = (metaFlags | parentFlags) & ~uint32_t(kAnyChildUsesAlignBytesFlag);
    }
    else
    {
        node = m_Tree.Root();
        m_Tree.GetNode(node).m_MetaFlag = metaFlags;
    }

    uint32_t typeOffset = m_Tree.InternString(typeName);
    uint32_t nameOffset = m_Tree.InternString(name);
    TypeTreeNode& fresh = m_Tree.GetNode(node);
    fresh.m_Type = typeOffset;
    fresh.m_Name = nameOffset;
    fresh.m_ByteSize = 0;
    if ((fresh.m_MetaFlag & kNoFieldIndexFlag) && (m_Flags & kTransferNoIndexForFlaggedFields))
        fresh.m_Index = -1;
    else
        fresh.m_Index = m_FieldIndex++;

    const uint8_t* address = static_cast<const uint8_t*>(fieldAddress);
    if (address != nullptr && m_ObjectBase != nullptr && address >= m_ObjectBase && address < m_ObjectBase + m_ObjectSize)
        m_Tree.SetByteOffset(node, int32_t(address - m_ObjectBase));
    else if (address != nullptr && m_ScriptBase != nullptr && address >= m_ScriptBase && address < m_ScriptBase + m_ScriptSize)
        m_Tree.SetByteOffset(node, int32_t(address - m_ScriptBase) | TypeTree::kScriptOffsetBit);

    m_Current = node;
}

void TypeTreeBuilder::EndField()
{
    TypeTreeIterator child = m_Current;
    TypeTreeIterator parent = child.Parent();
    m_Current = parent;
    if (parent.IsNull())
        return;
    const TypeTreeNode& closed = m_Tree.GetNode(child);
    TypeTreeNode& node = m_Tree.GetNode(parent);
    if (node.m_ByteSize != -1 && closed.m_ByteSize != -1)
        node.m_ByteSize += closed.m_ByteSize;
    else
        node.m_ByteSize = -1;
    if (closed.m_MetaFlag & kAnyChildUsesAlignBytesFlag)
        node.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::BeginArrayField(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Tree.GetNode(m_Current).m_IsArray = 1;
    BeginField("size", "int", sizeAddress, 0);
    SetByteSize(4);
    EndField();
}

void TypeTreeBuilder::EndArrayField()
{
    m_Tree.GetNode(m_Current).m_ByteSize = -1;
    EndField();
}

void TypeTreeBuilder::SetByteSize(int32_t size)
{
    m_Tree.GetNode(m_Current).m_ByteSize = size;
    m_BytePosition += size;
}

void TypeTreeBuilder::SetFieldVersion(int version)
{
    m_Tree.GetNode(m_Current).m_Version = uint16_t(version);
}

void TypeTreeBuilder::Align()
{
    m_BytePosition = (m_BytePosition + 3) & ~3;
    if (m_Current.IsNull())
        return;
    TypeTreeIterator last = m_Current.LastChild();
    if (last.IsNull())
        return;
    // The padding after a string is recorded on its "Array" member, which is the form stored strings
    // take: the padding follows the characters either way, so every position is the one the stream
    // has. A string whose "Array" already carries the mark (one that aligned inside its own node)
    // takes a further mark on itself.
    TypeTreeIterator array = TypeTreeBuilderStringArray(last);
    if (!array.IsNull() && !(array.Node().m_MetaFlag & kAlignBytesFlag))
    {
        m_Tree.GetNode(array).m_MetaFlag |= kAlignBytesFlag;
        m_Tree.GetNode(last).m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    }
    else
        m_Tree.GetNode(last).m_MetaFlag |= kAlignBytesFlag;
    m_Tree.GetNode(m_Current).m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::Transfer(std::string& data, const char* name, uint32_t metaFlags)
{
    BeginField(name, "string", &data, metaFlags);
    AddStringMembers();
    EndField();
}

void TypeTreeBuilder::AddStringMembers()
{
    // The stream pads after a string only where its transfer code aligns after it (Align above then
    // marks the "Array"): a string stored without padding, such as each string of a plain vector of
    // strings or a map key, keeps an unmarked "Array", so that the tree gives the positions its bytes
    // have. Marking every string's "Array" would misplace every field after such a string.
    BeginArrayField("Array", "Array", nullptr, kTypeTreeBuilderMemberFlag);
    BeginField("data", "char", nullptr, 0);
    SetByteSize(1);
    EndField();
    EndArrayField();
}

void TypeTreeBuilder::TransferPPtr(PPtrBase& data, const char* name, const char* typeName, uint32_t metaFlags)
{
    BeginField(name, typeName, &data, metaFlags);
    AddReferenceMembers(&data);
    EndField();
}

void TypeTreeBuilder::AddReferenceMembers(const void* address)
{
    // Stored back to back with no padding: 12 bytes.
    BeginField("m_FileID", "int", address, kTypeTreeBuilderMemberFlag);
    SetByteSize(4);
    EndField();
    BeginField("m_PathID", "SInt64", nullptr, kTypeTreeBuilderMemberFlag);
    SetByteSize(8);
    EndField();
}

void TypeTreeBuilder::AddTypelessData(const char* name, uint32_t metaFlags)
{
    BeginArrayField(name, "TypelessData", nullptr, metaFlags);
    BeginField("data", "UInt8", nullptr, metaFlags);
    SetByteSize(1);
    EndField();
    m_TypelessData = true;
    EndArrayField();
    Align();
}

void TypeTreeBuilder::TransferTypeless(std::vector<uint8_t>& data, const char* name, uint32_t metaFlags)
{
    AddTypelessData(name, metaFlags);
    TransferTypelessData();
}
