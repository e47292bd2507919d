/*
 * Turns a walk over an object's fields into stream bytes: each Transfer overload breaks its value
 * down until primitives or whole blocks reach the cursor. Containers go out as an int32 count
 * followed by their elements, the shape the stream readers expect. Class types are handed this
 * same writer through their own Transfer member, so nested fields share its flags, byte order and
 * cursor. UseResourceImage has to come right before the field it is meant for, because the next
 * string or vector uses up the pending sink.
 */
#pragma once
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BlockCursorWriter.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

// The write pass: every visited field goes to the cursor in visiting order, in the running byte
// order (or reversed when the flags carry kTransferSwapByteOrder, for writing the other order).
class SerializedWriter : public TransferBase
{
public:
    static constexpr int32_t kRunningPlatform = -2;

    explicit SerializedWriter(uint32_t flags = kTransferNone, int32_t targetPlatform = kRunningPlatform)
        : TransferBase(flags), m_TargetPlatform(targetPlatform), m_Swap((flags & kTransferSwapByteOrder) != 0) {}

    BlockCursorWriter& GetCursor() { return m_Cursor; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsWriting() const { return true; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        // An enum is stored at the width of its underlying type, so changing that type changes the
        // stored layout.
        if constexpr (std::is_enum_v<T>)
            WritePrimitive(static_cast<std::underlying_type_t<T>>(data));
        else if constexpr (SerializePrimitive<T>)
            WritePrimitive(data);
        else
            data.Transfer(*this);
    }
    void Transfer(std::string& data, const char* name, uint32_t metaFlags = 0);
    template<class T, class A>
    void Transfer(std::vector<T, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        static_assert(!std::is_same_v<T, bool>, "store booleans in a vector of UInt8");
        // Taken before the element type is looked at, so a vector of non-primitive elements uses
        // up the sink too and is written inline. Left pending, the sink would be picked up by a
        // string or vector inside those elements.
        std::vector<uint8_t>* image = TakeResourceImageSink();
        if constexpr (SerializePrimitive<T>)
        {
            if (image != nullptr)
                return WriteToResourceImage(*image, data.data(), data.size());
        }
        WritePrimitive(int32_t(data.size()));
        if constexpr (SerializePrimitive<T>)
        {
            // Without swapping the elements go out as one block: three int32 values give the count
            // 3 and then 12 bytes. When swapping, the loop below sends them one by one through
            // WritePrimitive, which gives the same layout.
            if (!m_Swap)
                return m_Cursor.Write(data.data(), data.size() * sizeof(T));
        }
        for (T& element : data)
            Transfer(element, "data");
    }
    template<class A, class B>
    void Transfer(std::pair<A, B>& data, const char* name, uint32_t metaFlags = 0)
    {
        Transfer(data.first, "first");
        Transfer(data.second, "second");
    }
    template<class K, class V, class C, class A>
    void Transfer(std::map<K, V, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        WritePrimitive(int32_t(data.size()));
        for (auto& entry : data)
        {
            // Map keys are const while Transfer takes a mutable reference, so a copy of the entry
            // is written. The same holds for the elements of a set.
            std::pair<K, V> element(entry.first, entry.second);
            Transfer(element, "data");
        }
    }
    template<class T, class C, class A>
    void Transfer(std::set<T, C, A>& data, const char* name, uint32_t metaFlags = 0)
    {
        WritePrimitive(int32_t(data.size()));
        for (const T& entry : data)
        {
            T element(entry);
            Transfer(element, "data");
        }
    }
    template<class T>
    void Transfer(PPtr<T>& data, const char* name, uint32_t metaFlags = 0)
    {
        TransferPPtr(data);
    }
    void TransferPPtr(PPtrBase& data);

    void Align() { m_Cursor.Align4(); }

    // Where the bytes of resource-image fields go: one byte array per slot (not owned; null = the slot
    // has no image, its fields are written inline).
    void SetResourceImageSink(int slot, std::vector<uint8_t>* bytes);
    void UseResourceImage(int slot);

    // Typeless data: a raw byte block (int32 count, the bytes, then alignment).
    void TransferTypeless(std::vector<uint8_t>& data, const char* name, uint32_t metaFlags = 0);
    void WriteTypelessDataSize(int32_t count) { WritePrimitive(count); }
    void WriteTypelessData(const void* data, size_t size);

    template<SerializePrimitive T>
    void WritePrimitive(T value)
    {
        // The value is the function's own copy, so swapping it leaves the caller's field
        // untouched.
        if (m_Swap)
            value = SwapBytes(value);
        m_Cursor.WriteValue(value);
    }

private:
    std::vector<uint8_t>* TakeResourceImageSink()
    {
        // Hands the sink out once and clears it, so one UseResourceImage call does not spread to
        // later fields.
        std::vector<uint8_t>* sink = m_PendingSink;
        m_PendingSink = nullptr;
        return sink;
    }
    // Stores (count, offset) in the stream and the elements, aligned to 16, in the image.
    template<SerializePrimitive T>
    void WriteToResourceImage(std::vector<uint8_t>& image, const T* elements, size_t count)
    {
        // Rounds the image's end up to a multiple of 16: a size of 20 gives offset 32, and the
        // resize fills bytes 20 to 31 with zeros. A size of 32 stays at 32.
        size_t offset = (image.size() + 15) & ~size_t(15);
        image.resize(offset + count * sizeof(T));
        for (size_t i = 0; i < count; ++i)
        {
            // Image elements take the stream's byte order, since the swapping reader reverses them
            // after copying them out.
            T value = m_Swap ? SwapBytes(elements[i]) : elements[i];
            std::memcpy(image.data() + offset + i * sizeof(T), &value, sizeof(T));
        }
        // Count first, then the byte offset from the image's start: ReadFromResourceImage reads
        // them in this order.
        WritePrimitive(int32_t(count));
        WritePrimitive(uint32_t(offset));
    }

    BlockCursorWriter m_Cursor;
    std::vector<uint8_t>* m_ResourceImageSinks[3] = {};
    std::vector<uint8_t>* m_PendingSink = nullptr;
    int32_t m_TargetPlatform;
    bool m_Swap;
};
