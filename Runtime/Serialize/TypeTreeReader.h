#pragma once
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BlockCursorReader.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Serialize/TypeTree.h"

class CacheReaderBase;

// The tolerant reader: reads data of any layout by walking the type tree stored with it. Each field
// the running class asks for is looked up by name (or a registered old name) among the stored
// children, read directly when the stored type is the expected one, converted when a converter is
// registered for the pair, and left untouched when the data lacks it. Stored fields nobody asks for
// are skipped. Positions are absolute positions of the cursor's stream.
class TypeTreeReader : public TransferBase
{
public:
    struct PositionEntry
    {
        TypeTreeIterator node;
        const char* expectedType = "";
        int64_t position = 0;
        int32_t expectedVersion = 1;
        TypeTreeIterator lastChild;
        int64_t lastChildPosition = 0;
    };
    struct ArrayEntry
    {
        int32_t elementIndex = 0;
        int64_t cachedPosition = -1;
        int32_t cachedIndex = INT32_MAX;
    };

    // Reads the object bytes [start, start + size) of the cacher's stream as laid out by the tree.
    TypeTreeReader(const TypeTree& storedTree, CacheReaderBase& cacher, int64_t start, int64_t size,
                   uint32_t flags = kTransferNone, MemoryLabel label = kMemSerialization);
    ~TypeTreeReader();

    bool IsReading() const { return true; }
    // True for data of the other byte order: stored values are byte-reversed as they are read.
    bool ConvertsByteOrder() const { return (m_Flags & kTransferSwapByteOrder) != 0; }
    BlockCursorReader& GetCursor() { return m_Cursor; }
    // A table of old field names consulted before the global one (not owned).
    void SetRenamedFieldTable(const RenamedFieldTable* table) { m_RenamedFields = table; }
    // The furthest byte any read asked for (the object's stored end when everything was read).
    int64_t GetFurthestPosition() const { return m_FurthestPosition; }
    bool GetFieldFound() const { return m_FieldFound; }

    // The field protocol. BeginField answers 0 (absent: leave the field, no EndField), 1 (present:
    // read it by name), 2 (present, expected type, fixed size: read it directly at the position) or
    // -1 (another type: call the converter when there is one). Every non-zero answer needs EndField.
    int BeginField(const char* name, const char* expectedType, TypeConverter* converter, bool acceptAnyType);
    void EndField();
    bool BeginArrayField(const char* name, const char* typeName, int32_t& count);
    void EndArrayField();

    void SetFieldVersion(int version);
    bool VersionIsCurrent() const;
    bool VersionEquals(int version) const;
    bool VersionAtMost(int version) const;

    void ReadTypelessDataSize(int32_t& count, const char* name);
    void ReadRaw(size_t size, void* destination);

    // Where the stored node's data ends when it starts at position.
    int64_t SkipNodeData(const TypeTreeIterator& node, int64_t position);
    // Right after BeginArrayField: refuses (and reports) an element count that the object's bytes after
    // the count could not hold.
    bool CheckElementCount(int32_t count);
    const PositionEntry* GetTopEntry() const { return m_Positions.empty() ? nullptr : &m_Positions.back(); }

    // The current field's value as stored: its width, byte-reversed for data of the other byte order.
    template<SerializePrimitive T>
    T ReadStoredValue()
    {
        int64_t position = m_Positions.empty() ? m_ObjectStart : m_Positions.back().position;
        return ReadValueAt<T>(position);
    }

    // Field transfers, as the class transfer routines call them.
    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        TypeConverter converter = nullptr;
        int result = BeginField(name, ExpectedTypeName<T>(), &converter, AcceptsAnyStoredType<T>());
        if (result == 0)
            return;
        if (result < 0)
        {
            if (converter != nullptr)
                converter(&data, *this);
        }
        else
            ReadOpenField(data);
        EndField();
    }
    void TransferTypeless(std::vector<uint8_t>& data, const char* name, uint32_t metaFlags = 0);
    // Alignment is known from the stored flags.
    void Align() {}
    // Fields in a resource image are only ever read by the stream passes.
    void UseResourceImage(int) {}

private:
    template<class T>
    static const char* ExpectedTypeName()
    {
        if constexpr (std::is_enum_v<T>)
            return PrimitiveTypeString<std::underlying_type_t<T>>();
        else if constexpr (SerializePrimitive<T>)
            return PrimitiveTypeString<T>();
        else if constexpr (std::is_same_v<T, std::string>)
            return "string";
        else if constexpr (IsVector<T>::value)
            return "vector";
        else if constexpr (IsMap<T>::value)
            return "map";
        else if constexpr (IsSet<T>::value)
            return "set";
        else if constexpr (IsPair<T>::value)
            return "pair";
        else
            return T::GetTypeString();
    }
    // References keep reading when the referenced class name of the stored type differs.
    template<class T>
    static constexpr bool AcceptsAnyStoredType() { return std::is_base_of_v<PPtrBase, T>; }

    template<class T> struct IsVector : std::false_type {};
    template<class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
    template<class T> struct IsMap : std::false_type {};
    template<class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
    template<class T> struct IsSet : std::false_type {};
    template<class K, class C, class A> struct IsSet<std::set<K, C, A>> : std::true_type {};
    template<class T> struct IsPair : std::false_type {};
    template<class A, class B> struct IsPair<std::pair<A, B>> : std::true_type {};

    // Reads the content of the field that BeginField has just opened.
    template<class T>
    void ReadOpenField(T& data)
    {
        if constexpr (std::is_enum_v<T>)
            data = static_cast<T>(ReadStoredValue<std::underlying_type_t<T>>());
        else if constexpr (SerializePrimitive<T>)
            data = ReadStoredValue<T>();
        else
            data.Transfer(*this);
    }
    void ReadOpenField(std::string& data);
    template<class T>
    void ReadOpenField(PPtr<T>& data) { ReadOpenReference(data); }
    void ReadOpenReference(PPtrBase& data);
    template<class T, class A>
    void ReadOpenField(std::vector<T, A>& data)
    {
        static_assert(!std::is_same_v<T, bool>, "store booleans in a vector of UInt8");
        ReadOpenSequence(data);
    }
    // A string or vector: its "Array" field's elements, or empty when the count cannot be right.
    template<class Sequence>
    void ReadOpenSequence(Sequence& data)
    {
        int32_t count = 0;
        if (!BeginArrayField("Array", "Array", count))
            return;
        if (!CheckElementCount(count))
            data.clear();
        else
        {
            data.resize(size_t(count));
            ReadElements(data.data(), count);
        }
        EndArrayField();
    }
    template<class K, class V, class C, class A>
    void ReadOpenField(std::map<K, V, C, A>& data)
    {
        int32_t count = 0;
        if (!BeginArrayField("Array", "Array", count))
            return;
        data.clear();
        if (CheckElementCount(count))
        {
            std::vector<std::pair<K, V>> elements;
            elements.resize(size_t(count));
            ReadElements(elements.data(), count);
            for (auto& element : elements)
                data.insert_or_assign(std::move(element.first), std::move(element.second));
        }
        EndArrayField();
    }
    template<class K, class C, class A>
    void ReadOpenField(std::set<K, C, A>& data)
    {
        int32_t count = 0;
        if (!BeginArrayField("Array", "Array", count))
            return;
        data.clear();
        if (CheckElementCount(count))
        {
            std::vector<K> elements;
            elements.resize(size_t(count));
            ReadElements(elements.data(), count);
            for (auto& element : elements)
                data.insert(std::move(element));
        }
        EndArrayField();
    }
    template<class A, class B>
    void ReadOpenField(std::pair<A, B>& data)
    {
        Transfer(data.first, "first");
        Transfer(data.second, "second");
    }

    // The element loop: fixed-size elements of the expected type are addressed by multiplication,
    // others are looked up element by element.
    template<class T>
    void ReadElements(T* elements, int32_t count)
    {
        if (count <= 0)
            return;
        TypeConverter converter = nullptr;
        int result = BeginField("data", ExpectedTypeName<T>(), &converter, false);
        if (result == 0)
            return;
        m_Arrays.back().elementIndex = 0;
        if (result == 2)
        {
            PositionEntry& entry = m_Positions.back();
            int64_t first = entry.position;
            int64_t size = entry.node.Node().m_ByteSize;
            if constexpr (kIsBlockReadable<T>)
            {
                if (size == int64_t(sizeof(T)))
                {
                    ReadBlock(elements, first, size_t(count));
                    EndField();
                    return;
                }
            }
            for (int32_t i = 0; i < count; ++i)
            {
                entry.position = first + i * size;
                entry.lastChild = entry.node.FirstChild();
                entry.lastChildPosition = entry.position;
                ++m_Arrays.back().elementIndex;
                ReadOpenField(elements[i]);
            }
            EndField();
            return;
        }
        EndField();
        m_Arrays.back().elementIndex = 0;
        for (int32_t i = 0; i < count && !m_Cursor.HasError(); ++i)
            Transfer(elements[i], "data");
    }

    template<class T>
    void ReadBlock(T* elements, int64_t first, size_t count)
    {
        NoteRead(first, int64_t(count * sizeof(T)));
        m_Cursor.SetPosition(first);
        m_Cursor.Read(elements, count * sizeof(T));
        if (m_Flags & kTransferSwapByteOrder)
        {
            for (size_t i = 0; i < count; ++i)
                elements[i] = SwapBytes(elements[i]);
        }
    }

    template<SerializePrimitive T>
    T ReadValueAt(int64_t position)
    {
        NoteRead(position, int64_t(sizeof(T)));
        if constexpr (std::is_same_v<T, bool>)
            return m_Cursor.ReadAt8(position) != 0;
        else
        {
            T value;
            if constexpr (sizeof(T) == 1)
            {
                uint8_t raw = m_Cursor.ReadAt8(position);
                std::memcpy(&value, &raw, 1);
            }
            else if constexpr (sizeof(T) == 2)
            {
                uint16_t raw = m_Cursor.ReadAt16(position);
                std::memcpy(&value, &raw, 2);
            }
            else if constexpr (sizeof(T) == 4)
            {
                uint32_t raw = m_Cursor.ReadAt32(position);
                std::memcpy(&value, &raw, 4);
            }
            else
            {
                uint64_t raw = m_Cursor.ReadAt64(position);
                std::memcpy(&value, &raw, 8);
            }
            return (m_Flags & kTransferSwapByteOrder) ? SwapBytes(value) : value;
        }
    }

    void NoteRead(int64_t position, int64_t size)
    {
        if (position + size > m_FurthestPosition)
            m_FurthestPosition = position + size;
    }
    int64_t SkipElements(const TypeTreeIterator& element, int64_t position, int64_t count);
    TypeTreeIterator FindChild(PositionEntry& top, const char* name, int64_t& position);

    BlockCursorReader m_Cursor;
    int64_t m_ObjectStart;
    int64_t m_ObjectSize;
    TypeTreeIterator m_OldBaseType;
    std::deque<PositionEntry> m_Positions;
    std::deque<ArrayEntry> m_Arrays;
    const RenamedFieldTable* m_RenamedFields = nullptr;
    bool m_FieldFound = false;
    int64_t m_FurthestPosition;
};
