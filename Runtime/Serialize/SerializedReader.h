#pragma once
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/BlockCursorReader.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// The two stream reading passes share this body; Swap byte-reverses every multi-byte value.
// Element counts are checked against the data left before anything is allocated from them.
template<class Derived, bool Swap>
class BasicSerializedReader : public TransferBase
{
public:
    static constexpr bool kSwapsBytes = Swap;

    explicit BasicSerializedReader(uint32_t flags = kTransferNone, MemoryLabel label = kMemSerialization)
        : TransferBase(flags, label) {}

    BlockCursorReader& GetCursor() { return m_Cursor; }
    // Readies a reader that has read one object for the next, whose allocations take the label: no
    // user data is carried over. The cursor is started on the next object's window as always.
    void BeginNextObject(MemoryLabel label)
    {
        m_MemLabel = label;
        m_UserData = nullptr;
    }
    bool IsReading() const { return true; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        if constexpr (std::is_enum_v<T>)
            data = static_cast<T>(ReadPrimitive<std::underlying_type_t<T>>());
        else if constexpr (SerializePrimitive<T>)
            data = ReadPrimitive<T>();
        else if constexpr (StoredAsFloatRun<T>)
            ReadFloatRun(data);
        else
            data.Transfer(Self());
    }
    void Transfer(std::string& data, const char* name, uint32_t metaFlags = 0) { ReadString(data); }
    template<class T, class A>
    void Transfer(std::vector<T, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        static_assert(!std::is_same_v<T, bool>, "store booleans in a vector of UInt8");
        if (m_Cursor.InResourceImageMode())
        {
            if constexpr (kIsBlockReadable<T>)
                return ReadFromResourceImage(data);
            m_Cursor.LeaveResourceImageMode();
        }
        int32_t count = ReadPrimitive<int32_t>();
        if (!m_Cursor.CheckCount(count, SerializedMinimumSize<T>::Get()))
            return data.clear();
        data.resize(size_t(count));
        if constexpr (kIsBlockReadable<T>)
        {
            m_Cursor.Read(data.data(), data.size() * sizeof(T));
            if constexpr (Swap && sizeof(T) > 1)
            {
                for (T& element : data)
                    element = SwapBytes(element);
            }
        }
        else
        {
            for (T& element : data)
                Self().Transfer(element, "data");
        }
    }
    template<class A, class B>
    void Transfer(std::pair<A, B>& data, const char* name, uint32_t metaFlags = 0)
    {
        Self().Transfer(data.first, "first");
        Self().Transfer(data.second, "second");
    }
    template<class K, class V, class C, class A>
    void Transfer(std::map<K, V, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        data.clear();
        int32_t count = ReadPrimitive<int32_t>();
        if (!m_Cursor.CheckCount(count, SerializedMinimumSize<std::pair<K, V>>::Get()))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            std::pair<K, V> element{};
            Self().Transfer(element, "data");
            data.insert_or_assign(std::move(element.first), std::move(element.second));
        }
    }
    // A set's stored elements replace its contents; duplicates collapse.
    template<class T, class C, class A>
    void Transfer(std::set<T, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        data.clear();
        int32_t count = ReadPrimitive<int32_t>();
        if (!m_Cursor.CheckCount(count, SerializedMinimumSize<T>::Get()))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            T element{};
            Self().Transfer(element, "data");
            data.insert(std::move(element));
        }
    }
    template<class T>
    void Transfer(PPtr<T>& data, const char* name, uint32_t metaFlags = 0)
    {
        TransferPPtr(data);
    }
    void TransferPPtr(PPtrBase& data) { data.SetInstanceID(ReadPPtrInstanceID()); }
    // The element count of a stored array whose elements the caller reads one at a time, as Transfer
    // of a std::vector reads it: 0 for a count the data left refuses (reported as such).
    int32_t ReadArrayCount(size_t minimumElementSize)
    {
        if (m_Cursor.InResourceImageMode())
            m_Cursor.LeaveResourceImageMode();
        const int32_t count = ReadPrimitive<int32_t>();
        return m_Cursor.CheckCount(count, minimumElementSize) ? count : 0;
    }
    // A stored array of references read one reference at a time, as Transfer of a std::vector of PPtr
    // reads it: the count (0 for one the data left refuses), then that many ReadPPtrInstanceID.
    int32_t ReadPPtrArrayCount() { return ReadArrayCount(SerializedMinimumSize<PPtrBase>::Get()); }
    int32_t ReadPPtrInstanceID()
    {
        // The stored pair, file ID then path ID. A file-local pair that lies in the current block and
        // that the batch's path table answers costs one bounds check and one table look-up.
        if (const uint8_t* stored = m_Cursor.PeekInBlock(kStoredPPtrSize); stored != nullptr && m_LocalTables != nullptr)
        {
            int32_t fileID;
            int64_t pathID;
            std::memcpy(&fileID, stored, sizeof(fileID));
            std::memcpy(&pathID, stored + sizeof(fileID), sizeof(pathID));
            if constexpr (Swap)
            {
                fileID = SwapBytes(fileID);
                pathID = SwapBytes(pathID);
            }
            if (const int32_t instanceID = BatchLocalInstanceID(*m_LocalTables, fileID, pathID))
            {
                m_Cursor.SkipPeeked(kStoredPPtrSize);
                return instanceID;
            }
        }
        return ReadPPtrInstanceIDSlow();
    }

    // The instance ID ReadPPtrInstanceID answers for a stored pair it has read from the current block
    // (the pair's values in the running byte order): for a class's reader of its own stored layout,
    // which reads its fields where they lie.
    int32_t InstanceIDOfStoredPair(int32_t fileID, int64_t pathID) const
    {
        if (m_LocalTables != nullptr)
            if (const int32_t instanceID = BatchLocalInstanceID(*m_LocalTables, fileID, pathID))
                return instanceID;
        return ResolveLocalIdentifierOutOfLine(m_Flags, fileID, pathID);
    }

    // Lets ReadPPtrInstanceID answer file-local references from the tables, a stream batch's (null:
    // none), for the reads until the next call: taken only when they would be asked at all, that is
    // for a pass over file-local references with the object model's hooks installed. The tables must
    // outlive those reads.
    void AnswerLocalReferencesFrom(const BatchReadTables* tables)
    {
        m_LocalTables = tables != nullptr && (m_Flags & kTransferFileLocalReferences) &&
                                GetObjectReferenceHooks().localIdentifierToInstanceID != nullptr
                            ? tables
                            : nullptr;
    }

    // A stored string of fewer than capacity characters whose length and characters lie wholly in the
    // current block: its characters where they lie (no NUL after them), with length set, the string
    // passed over; null, with nothing read, for every other string (ReadString reads those).
    const char* ReadShortStringInPlace(size_t capacity, int32_t& length)
    {
        if (m_Cursor.InResourceImageMode() || m_Cursor.HasError())
            return nullptr;
        const uint8_t* stored = m_Cursor.PeekInBlock(sizeof(int32_t));
        if (stored == nullptr)
            return nullptr;
        std::memcpy(&length, stored, sizeof(length));
        if constexpr (Swap)
            length = SwapBytes(length);
        if (length < 0 || size_t(length) >= capacity)
            return nullptr;
        const size_t size = sizeof(int32_t) + size_t(length);
        stored = m_Cursor.PeekInBlock(size);
        if (stored == nullptr)
            return nullptr;
        m_Cursor.SkipPeeked(size);
        return reinterpret_cast<const char*>(stored + sizeof(int32_t));
    }

    void Align() { m_Cursor.Align4(); }
    void UseResourceImage(int slot) { m_Cursor.EnterResourceImageMode(slot); }

    // Typeless data: int32 count (checked), the bytes (skipped when there is no buffer), alignment.
    void TransferTypeless(std::vector<uint8_t>& data, const char* name, uint32_t metaFlags = 0)
    {
        int32_t count = ReadTypelessDataSize();
        data.resize(size_t(count));
        ReadTypelessData(data.data(), size_t(count));
    }
    int32_t ReadTypelessDataSize()
    {
        int32_t count = ReadPrimitive<int32_t>();
        return m_Cursor.CheckCount(count, 1) ? count : 0;
    }
    void ReadTypelessData(void* data, size_t size)
    {
        if (data != nullptr)
            m_Cursor.Read(data, size);
        else
            m_Cursor.Skip(int64_t(size));
        m_Cursor.Align4();
    }

    template<SerializePrimitive T>
    T ReadPrimitive()
    {
        if constexpr (std::is_same_v<T, bool>)
            return m_Cursor.ReadByte() != 0;
        else if constexpr (Swap)
            return SwapBytes(m_Cursor.ReadValue<T>());
        else
            return m_Cursor.ReadValue<T>();
    }

    // Instance ID of a stored reference: file-local pairs go through the object model's hook, or, for
    // the references of a stream batch's reads, its path table while that answers.
    static int32_t ResolveLocalIdentifier(uint32_t flags, int32_t fileID, int64_t pathID)
    {
        if (!(flags & kTransferFileLocalReferences))
            return fileID;
        const ObjectReferenceHooks& hooks = GetObjectReferenceHooks();
        if (hooks.localIdentifierToInstanceID != nullptr)
        {
            if (const BatchReadTables* tables = t_BatchReadTables)
                if (const int32_t instanceID = BatchLocalInstanceID(*tables, fileID, pathID))
                    return instanceID;
            return hooks.localIdentifierToInstanceID(fileID, pathID);
        }
        return fileID;
    }

protected:
    Derived& Self() { return static_cast<Derived&>(*this); }

    // (count, offset) in the stream; the elements are copied out of the image after a bounds check.
    // A range outside the image reports and empties the array.
    template<class T, class A>
    void ReadFromResourceImage(std::vector<T, A>& data)
    {
        int32_t count = ReadPrimitive<int32_t>();
        uint32_t offset = ReadPrimitive<uint32_t>();
        uint64_t size = count >= 0 ? uint64_t(count) * sizeof(T) : UINT64_MAX;
        const uint8_t* bytes = m_Cursor.GetResourceImageData(offset, size);
        m_Cursor.LeaveResourceImageMode();
        if (bytes == nullptr)
            return data.clear();
        data.resize(size_t(count));
        if (count != 0)
            std::memcpy(data.data(), bytes, size_t(size));
        if constexpr (Swap && sizeof(T) > 1)
        {
            for (T& element : data)
                element = SwapBytes(element);
        }
    }
    void ReadString(std::string& data);
    // ReadPPtrInstanceID for every pair the short cut does not answer.
    int32_t ReadPPtrInstanceIDSlow();
    static int32_t ResolveLocalIdentifierOutOfLine(uint32_t flags, int32_t fileID, int64_t pathID);
    // A run of floats with one bounds check while it lies in the current block; otherwise member by
    // member, as the structure's own transfer reads it (across a block end, or past the window's end).
    template<StoredAsFloatRun T>
    void ReadFloatRun(T& data)
    {
        float values[T::kStoredFloatCount];
        if (!m_Cursor.ReadInBlock(values, sizeof(values)))
            return data.Transfer(Self());
        if constexpr (Swap)
        {
            for (float& value : values)
                value = SwapBytes(value);
        }
        std::memcpy(&data, values, sizeof(values));
    }

    static constexpr size_t kStoredPPtrSize = sizeof(int32_t) + sizeof(int64_t);

    BlockCursorReader m_Cursor;
    const BatchReadTables* m_LocalTables = nullptr;
};

// Reads data of the running byte order.
class SerializedReader : public BasicSerializedReader<SerializedReader, false>
{
public:
    using BasicSerializedReader::BasicSerializedReader;
};

// Reads data of the other byte order.
class SerializedSwapReader : public BasicSerializedReader<SerializedSwapReader, true>
{
public:
    using BasicSerializedReader::BasicSerializedReader;
};

extern template class BasicSerializedReader<SerializedReader, false>;
extern template class BasicSerializedReader<SerializedSwapReader, true>;
