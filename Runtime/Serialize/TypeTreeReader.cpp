#include "Runtime/Serialize/TypeTreeReader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"

namespace
{
constexpr uint32_t kAlignFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;

bool IsFixedSize(const TypeTreeNode& node) { return node.m_ByteSize != -1 && (node.m_MetaFlag & kAlignFlags) == 0; }

bool NameIn(const std::set<std::string>* names, const char* name) { return names != nullptr && names->count(name) != 0; }
}

TypeTreeReader::TypeTreeReader(const TypeTree& storedTree, CacheReaderBase& cacher, int64_t start, int64_t size,
                               uint32_t flags, MemoryLabel label)
    : TransferBase(flags, label), m_ObjectStart(start), m_ObjectSize(size), m_OldBaseType(storedTree.Root()),
      m_FurthestPosition(start)
{
    m_Cursor.Init(cacher, start, size);
}

TypeTreeReader::~TypeTreeReader() { m_Cursor.EndReading(); }

int64_t TypeTreeReader::SkipElements(const TypeTreeIterator& element, int64_t position, int64_t count)
{
    for (int64_t i = 0; i < count && !m_Cursor.HasError(); ++i)
        position = SkipNodeData(element, position);
    return position;
}

int64_t TypeTreeReader::SkipNodeData(const TypeTreeIterator& node, int64_t position)
{
    if (node.IsNull() || m_Cursor.HasError())
        return position;
    const TypeTreeNode& data = node.Node();
    if (data.m_ByteSize != -1 && !(data.m_MetaFlag & kAnyChildUsesAlignBytesFlag))
        position += data.m_ByteSize;
    else if (data.m_IsArray)
    {
        int32_t count = ReadValueAt<int32_t>(position);
        position += 4;
        TypeTreeIterator size = node.FirstChild();
        TypeTreeIterator element = size.IsNull() ? size : size.NextSibling();
        if (element.IsNull())
            return position;
        const TypeTreeNode& elementNode = element.Node();
        // A stored count is checked against the bytes the object has left before anything walks it.
        int64_t minimum = IsFixedSize(elementNode) ? std::max<int64_t>(elementNode.m_ByteSize, 0) : 1;
        int64_t left = m_ObjectStart + m_ObjectSize - position;
        if (count < 0 || (minimum > 0 && int64_t(count) * minimum > left) || (minimum == 0 && count > left))
        {
            m_Cursor.CheckRange(position, left + 1);
            return m_ObjectStart + m_ObjectSize;
        }
        if (elementNode.m_ByteSize == -1 || (elementNode.m_MetaFlag & kAlignFlags))
            position = SkipElements(element, position, count);
        else
            position += int64_t(count) * elementNode.m_ByteSize;
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull() && !m_Cursor.HasError(); child = child.NextSibling())
            position = SkipNodeData(child, position);
    }
    if (data.m_MetaFlag & kAlignBytesFlag)
        position = (position + 3) & ~int64_t(3);
    return position;
}

TypeTreeIterator TypeTreeReader::FindChild(PositionEntry& top, const char* name, int64_t& position)
{
    // Fields usually come in stored order: resume after the last match.
    position = top.lastChildPosition;
    for (TypeTreeIterator child = top.lastChild; !child.IsNull(); child = child.NextSibling())
    {
        if (std::strcmp(child.NameString(), name) == 0)
            return child;
        position = SkipNodeData(child, position);
    }

    const std::set<std::string>* own = m_RenamedFields != nullptr ? m_RenamedFields->Find(top.expectedType, name) : nullptr;
    const std::set<std::string>* global = FindRenamedField(top.expectedType, name);
    position = top.position;
    for (TypeTreeIterator child = top.node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* childName = child.NameString();
        if (std::strcmp(childName, name) == 0 || NameIn(own, childName) || NameIn(global, childName))
            return child;
        position = SkipNodeData(child, position);
    }
    return {};
}

int TypeTreeReader::BeginField(const char* name, const char* expectedType, TypeConverter* converter, bool acceptAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_FieldFound = false;

    if (m_Positions.empty())
    {
        if (std::strcmp(name, m_OldBaseType.NameString()) != 0)
            ReportMessage("name != m_OldBaseType.Name ()", 0, "", __LINE__, kLogModeError, 0);
        PositionEntry root;
        root.node = m_OldBaseType;
        root.expectedType = expectedType;
        root.position = m_ObjectStart;
        root.lastChild = m_OldBaseType.FirstChild();
        root.lastChildPosition = m_ObjectStart;
        m_Positions.push_back(root);
        return 1;
    }

    PositionEntry& top = m_Positions.back();
    int64_t position = 0;
    TypeTreeIterator match = FindChild(top, name, position);
    if (match.IsNull())
        return 0;
    top.lastChild = match;
    top.lastChildPosition = position;

    const TypeTreeNode& matchNode = match.Node();
    if (top.node.Node().m_IsArray && !(match == top.node.FirstChild()) && !m_Arrays.empty())
    {
        ArrayEntry& array = m_Arrays.back();
        int32_t k = array.elementIndex;
        if (IsFixedSize(matchNode))
            position += int64_t(k) * matchNode.m_ByteSize;
        else
        {
            int64_t from = position;
            int32_t fromIndex = 0;
            if (k >= array.cachedIndex && array.cachedPosition >= 0)
            {
                from = array.cachedPosition;
                fromIndex = array.cachedIndex;
            }
            position = SkipElements(match, from, int64_t(k) - fromIndex);
            array.cachedIndex = k;
            array.cachedPosition = position;
        }
        ++array.elementIndex;
    }

    PositionEntry entry;
    entry.node = match;
    entry.expectedType = expectedType;
    entry.position = position;
    entry.lastChild = match.FirstChild();
    entry.lastChildPosition = position;
    m_Positions.push_back(entry);

    const char* storedType = match.TypeString();
    if (acceptAnyType || std::strcmp(storedType, expectedType) == 0)
        return IsFixedSize(matchNode) ? 2 : 1;
    if (converter != nullptr)
        *converter = FindTypeConverter(storedType, expectedType);
    return -1;
}

void TypeTreeReader::EndField()
{
    if (!m_Positions.empty())
        m_Positions.pop_back();
    m_FieldFound = true;
}

bool TypeTreeReader::BeginArrayField(const char* name, const char* typeName, int32_t& count)
{
    if (BeginField(name, typeName, nullptr, false) == 0)
        return false;
    TypeConverter converter = nullptr;
    int result = BeginField("size", "int", &converter, false);
    if (result > 0)
        count = ReadStoredValue<int32_t>();
    else if (result < 0 && converter != nullptr)
        converter(&count, *this);
    if (result != 0)
        EndField();
    m_Arrays.push_back(ArrayEntry());
    return true;
}

void TypeTreeReader::EndArrayField()
{
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndField();
}

bool TypeTreeReader::CheckElementCount(int32_t count)
{
    if (m_Positions.empty())
        return false;
    // The elements follow the 4-byte count; each takes at least one byte unless the stored element
    // is of fixed size 0.
    int64_t first = m_Positions.back().position + 4;
    int64_t left = m_ObjectStart + m_ObjectSize - first;
    if (count >= 0 && int64_t(count) <= std::max<int64_t>(left, 0) && !m_Cursor.HasError())
        return true;
    if (!m_Cursor.HasError())
        m_Cursor.CheckRange(first, std::max<int64_t>(left, 0) + 1);
    return false;
}

void TypeTreeReader::SetFieldVersion(int version)
{
    if (!m_Positions.empty())
        m_Positions.back().expectedVersion = version;
}

bool TypeTreeReader::VersionIsCurrent() const
{
    return m_Positions.empty() || m_Positions.back().node.Node().m_Version == m_Positions.back().expectedVersion;
}

bool TypeTreeReader::VersionEquals(int version) const
{
    return !m_Positions.empty() && m_Positions.back().node.Node().m_Version == version;
}

bool TypeTreeReader::VersionAtMost(int version) const
{
    return !m_Positions.empty() && m_Positions.back().node.Node().m_Version <= version;
}

void TypeTreeReader::ReadTypelessDataSize(int32_t& count, const char* name)
{
    count = 0;
    if (!BeginArrayField(name, "TypelessData", count))
        return;
    m_FieldFound = true;
    if (!CheckElementCount(count))
        count = 0;
    m_Cursor.SetPosition(m_Positions.back().position + 4);
}

void TypeTreeReader::ReadRaw(size_t size, void* destination)
{
    if (size == 0 || destination == nullptr)
        return;
    NoteRead(m_Cursor.GetPosition(), int64_t(size));
    m_Cursor.Read(destination, size);
}

void TypeTreeReader::TransferTypeless(std::vector<uint8_t>& data, const char* name, uint32_t)
{
    int32_t count = 0;
    ReadTypelessDataSize(count, name);
    if (!m_FieldFound)
        return;
    data.resize(size_t(count));
    ReadRaw(data.size(), data.data());
    EndArrayField();
}

void TypeTreeReader::ReadOpenField(std::string& data) { ReadOpenSequence(data); }

void TypeTreeReader::ReadOpenReference(PPtrBase& data)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    Transfer(fileID, "m_FileID");
    Transfer(pathID, "m_PathID");
    const ObjectReferenceHooks& hooks = GetObjectReferenceHooks();
    if ((m_Flags & kTransferFileLocalReferences) && hooks.localIdentifierToInstanceID != nullptr)
        data.SetInstanceID(hooks.localIdentifierToInstanceID(fileID, pathID));
    else
        data.SetInstanceID(fileID);
}
