#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

#include "Runtime/Serialize/CommonStringTable.h"

TypeTree::TypeTree()
{
    m_Nodes.emplace_back();
}

void TypeTree::Reset()
{
    m_Nodes.assign(1, TypeTreeNode());
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
}

TypeTreeIterator TypeTree::AddChildNode(const TypeTreeIterator& parent)
{
    TypeTreeNode node;
    node.m_Level = uint8_t(m_Nodes[parent.GetIndex()].m_Level + 1);
    m_Nodes.push_back(node);
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

uint32_t TypeTree::InternString(const char* name)
{
    int32_t common = CommonStringTable::FindOffset(name);
    if (common >= 0)
        return uint32_t(common) | CommonStringTable::kCommonStringBit;

    size_t length = std::strlen(name);
    size_t offset = 0;
    while (offset < m_StringBuffer.size())
    {
        const char* existing = m_StringBuffer.data() + offset;
        size_t existingLength = std::strlen(existing);
        if (existingLength == length && std::memcmp(existing, name, length) == 0)
            return uint32_t(offset);
        offset += existingLength + 1;
    }
    offset = m_StringBuffer.size();
    m_StringBuffer.insert(m_StringBuffer.end(), name, name + length + 1);
    return uint32_t(offset);
}

const char* TypeTree::GetString(uint32_t offset) const
{
    if (offset & CommonStringTable::kCommonStringBit)
    {
        const char* common = CommonStringTable::GetString(offset & ~CommonStringTable::kCommonStringBit);
        return common != nullptr ? common : "";
    }
    // Stored buffers are checked to end with a NUL when they are read, so any offset inside is safe.
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : "";
}

void TypeTree::SetByteOffset(const TypeTreeIterator& iterator, int32_t offset)
{
    size_t index = iterator.GetIndex();
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.resize(index + 1, -1);
    m_ByteOffsets[index] = offset;
}

int32_t TypeTree::GetByteOffset(const TypeTreeIterator& iterator) const
{
    size_t index = iterator.GetIndex();
    return index < m_ByteOffsets.size() ? m_ByteOffsets[index] : -1;
}

const TypeTreeNode& TypeTreeIterator::Node() const { return m_Tree->GetNode(m_Index); }

const char* TypeTreeIterator::NameString() const { return m_Tree->GetString(Node().m_Name); }

const char* TypeTreeIterator::TypeString() const { return m_Tree->GetString(Node().m_Type); }

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    if (m_Tree == nullptr)
        return {};
    size_t next = m_Index + 1;
    if (next < m_Tree->GetNodeCount() && m_Tree->GetNode(next).m_Level == Node().m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return {};
}

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    if (m_Tree == nullptr)
        return {};
    uint8_t level = Node().m_Level;
    for (size_t i = m_Index + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        uint8_t other = m_Tree->GetNode(i).m_Level;
        if (other == level)
            return TypeTreeIterator(m_Tree, i);
        if (other < level)
            return {};
    }
    return {};
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr)
        return {};
    uint8_t level = Node().m_Level;
    for (size_t i = m_Index; i-- > 0;)
    {
        if (m_Tree->GetNode(i).m_Level + 1 == level)
            return TypeTreeIterator(m_Tree, i);
    }
    return {};
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

bool EqualTypeTrees(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    const TypeTreeNode& na = a.Node();
    const TypeTreeNode& nb = b.Node();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version ||
        (na.m_MetaFlag & kAlignBytesFlag) != (nb.m_MetaFlag & kAlignBytesFlag) ||
        std::strcmp(a.TypeString(), b.TypeString()) != 0 || std::strcmp(a.NameString(), b.NameString()) != 0)
        return false;

    TypeTreeIterator ca = a.FirstChild();
    TypeTreeIterator cb = b.FirstChild();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!EqualTypeTrees(ca, cb))
            return false;
        ca = ca.NextSibling();
        cb = cb.NextSibling();
    }
    return ca.IsNull() && cb.IsNull();
}

bool EqualTypeTrees(const TypeTree& a, const TypeTree& b) { return EqualTypeTrees(a.Root(), b.Root()); }

TypeTreeIterator FindChildByPath(const TypeTreeIterator& iterator, const char* path)
{
    if (iterator.IsNull() || path == nullptr)
        return {};
    const char* dot = std::strchr(path, '.');
    size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
    for (TypeTreeIterator child = iterator.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* name = child.NameString();
        if (std::strncmp(name, path, length) == 0 && name[length] == '\0')
            return dot != nullptr ? FindChildByPath(child, dot + 1) : child;
    }
    return {};
}
