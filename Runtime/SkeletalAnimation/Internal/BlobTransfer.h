#pragma once
// The transfer helpers the skeletal runtime's stored records share (compiled clips, the controller
// constant): fixed-capacity arrays ("staticvector"), the variable arrays and referenced records of a
// relocatable block (OffsetArray, OffsetPtr), for every pass. Included only by the .cpp files that hold
// those records' transfer routines.
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/OffsetPtr.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace blob_transfer
{
template<class TransferFunction>
constexpr bool kIsStreamReader = std::is_same_v<TransferFunction, SerializedReader> || std::is_same_v<TransferFunction, SerializedSwapReader>;

// The allocator the records of a compiled clip are read into: the one the clip put in the transfer's
// user data for the duration of its compiled clip.
template<class TransferFunction>
skarvel::memory::Allocator* AllocatorOf(TransferFunction& transfer)
{
    return static_cast<skarvel::memory::Allocator*>(transfer.GetUserData());
}

// A fixed-capacity array: stored as a count and that many elements, the writer always storing the full
// capacity. A reader keeps the first min(count, capacity) stored elements and leaves the others as
// they were; stored elements beyond the capacity are read past.
template<class TransferFunction, class T>
void TransferStaticVector(TransferFunction& transfer, T* elements, int32_t capacity, const char* name, size_t storedElementSize)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "staticvector", elements, 0);
        transfer.BeginArrayField("Array", "Array", nullptr, 0);
        T element{};
        transfer.Transfer(element, "data");
        transfer.EndArrayField();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, SerializedWriter>)
    {
        transfer.WritePrimitive(capacity);
        for (int32_t i = 0; i < capacity; ++i)
            transfer.Transfer(elements[i], "data");
    }
    else if constexpr (kIsStreamReader<TransferFunction>)
    {
        const int32_t count = transfer.template ReadPrimitive<int32_t>();
        if (!transfer.GetCursor().CheckCount(count, storedElementSize))
            return;
        for (int32_t i = 0; i < count && !transfer.GetCursor().HasError(); ++i)
        {
            T element = i < capacity ? elements[i] : T{};
            transfer.Transfer(element, "data");
            if (i < capacity)
                elements[i] = element;
        }
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        TypeConverter converter = nullptr;
        const int result = transfer.BeginField(name, "staticvector", &converter, false);
        if (result == 0)
            return;
        int32_t count = 0;
        if (result > 0 && transfer.BeginArrayField("Array", "Array", count))
        {
            if (transfer.CheckElementCount(count))
            {
                for (int32_t i = 0; i < count && !transfer.GetCursor().HasError(); ++i)
                {
                    T element = i < capacity ? elements[i] : T{};
                    transfer.Transfer(element, "data");
                    if (i < capacity)
                        elements[i] = element;
                }
            }
            transfer.EndArrayField();
        }
        transfer.EndField();
    }
    // The reference pass: nothing here holds references.
}

// A variable array of a relocatable block, stored as a vector. The readers allocate the elements from
// the transfer's allocator; an array the data lacks (read by name) keeps its elements.
template<class TransferFunction, class T>
void TransferOffsetArray(TransferFunction& transfer, OffsetArray<T>& array, const char* name)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return;
    else
    {
        std::vector<T> elements(array.begin(), array.end());
        transfer.Transfer(elements, name);
        if constexpr (kIsStreamReader<TransferFunction> || std::is_same_v<TransferFunction, TypeTreeReader>)
        {
            skarvel::memory::Allocator* allocator = AllocatorOf(transfer);
            T* block = nullptr;
            if (!elements.empty() && allocator != nullptr)
                block = static_cast<T*>(allocator->Allocate(elements.size() * sizeof(T), alignof(T)));
            if (block == nullptr)
            {
                array.count = 0;
                array.data.Set(nullptr);
                return;
            }
            static_assert(std::is_trivially_copyable_v<T>, "block arrays hold plain records");
            std::memcpy(static_cast<void*>(block), elements.data(), elements.size() * sizeof(T));
            array.count = uint32_t(elements.size());
            array.data.Set(block);
        }
    }
}

// A record behind an OffsetPtr: stored as the pointee's fields, with no presence mark. The readers and
// the writer first allocate a default record where the pointer is null; the type tree describes a
// default record.
template<class TransferFunction, class T>
void TransferOffsetRecord(TransferFunction& transfer, OffsetPtr<T>& pointer, const char* name)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return;
    else
    {
        T* record = pointer.Get();
        T local{};
        if (record == nullptr)
        {
            // Readers and the writer alike give a missing record an empty one, so that a stored
            // constant always has it.
            if constexpr (!std::is_same_v<TransferFunction, TypeTreeBuilder>)
            {
                skarvel::memory::Allocator* allocator = AllocatorOf(transfer);
                void* memory = allocator != nullptr ? allocator->Allocate(sizeof(T), alignof(T)) : nullptr;
                if (memory != nullptr)
                {
                    record = new (memory) T();
                    pointer.Set(record);
                }
            }
        }
        if (record == nullptr)
            record = &local;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            // The tree is described from a default record, whatever the clip holds.
            transfer.BeginField(name, "OffsetPtr", &pointer, 0);
            T described{};
            transfer.Transfer(described, "data");
            transfer.EndField();
        }
        else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        {
            TypeConverter converter = nullptr;
            const int result = transfer.BeginField(name, "OffsetPtr", &converter, false);
            if (result == 0)
                return;
            if (result > 0)
                transfer.Transfer(*record, "data");
            transfer.EndField();
        }
        else
            record->Transfer(transfer);
    }
}

// A referenced record as an array element: stored as "OffsetPtr" with the record as its "data".
template<class T>
struct BlobReference
{
    T* record;

    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*record, "data");
    }
};

template<class T>
T* BlobNewArray(skarvel::memory::Allocator* allocator, uint32_t count)
{
    if (allocator == nullptr || count == 0)
        return nullptr;
    void* memory = allocator->Allocate(sizeof(T) * count, alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

template<class T>
T* BlobNewRecord(skarvel::memory::Allocator* allocator)
{
    void* memory = allocator != nullptr ? allocator->Allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T)) : nullptr;
    return memory != nullptr ? new (memory) T() : nullptr;
}

template<class E>
struct BlobPointee
{
    using type = E;
};
template<class T>
struct BlobPointee<OffsetPtr<T>>
{
    using type = T;
};

// The meta flags of an element's type-tree node: a record may name its own (kElementMetaFlags).
template<class E>
constexpr uint32_t BlobElementMetaFlags()
{
    if constexpr (requires { E::kElementMetaFlags; })
        return E::kElementMetaFlags;
    else
        return 0;
}

// Count, then the elements (an OffsetArray of inline records or scalars), each read in place so that
// records holding offsets keep them valid. A read replaces the array; an array the data lacks (read by
// name) keeps its elements. A count the data could not hold, or storage the allocator refuses, leaves the
// array empty. Element e of an array of referenced records (Referenced) is a record of its own.
template<bool Referenced, class TransferFunction, class E>
void TransferBlobArrayImpl(TransferFunction& transfer, OffsetArray<E>& array, const char* name, uint32_t storedMinimumSize)
{
    using Record = std::conditional_t<Referenced, typename BlobPointee<E>::type, E>;
    auto element = [&](uint32_t i) -> void {
        if constexpr (Referenced)
        {
            BlobReference<Record> reference{array.data.Get()[i].Get()};
            transfer.Transfer(reference, "data");
        }
        else
            transfer.Transfer(array.data.Get()[i], "data", BlobElementMetaFlags<E>());
    };
    auto allocate = [&](int32_t count) -> bool {
        skarvel::memory::Allocator* allocator = AllocatorOf(transfer);
        array.count = 0;
        array.data.Set(nullptr);
        if (count <= 0)
            return false;
        E* elements = BlobNewArray<E>(allocator, uint32_t(count));
        if (elements == nullptr)
            return false;
        array.data.Set(elements);
        array.count = uint32_t(count);
        if constexpr (Referenced)
        {
            for (uint32_t i = 0; i < array.count; ++i)
            {
                Record* record = BlobNewRecord<Record>(allocator);
                if (record == nullptr)
                {
                    array.count = i;
                    return array.count > 0;
                }
                elements[i].Set(record);
            }
        }
        return true;
    };
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "vector", &array, 0);
        transfer.BeginArrayField("Array", "Array", nullptr, 0);
        if constexpr (Referenced)
        {
            Record described{};
            BlobReference<Record> reference{&described};
            transfer.Transfer(reference, "data");
        }
        else
        {
            E described{};
            transfer.Transfer(described, "data", BlobElementMetaFlags<E>());
        }
        transfer.EndArrayField();
        if constexpr (std::is_same_v<E, bool>)
            transfer.Align();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, SerializedWriter>)
    {
        transfer.WritePrimitive(int32_t(array.count));
        for (uint32_t i = 0; i < array.count; ++i)
            element(i);
        if constexpr (std::is_same_v<E, bool>)
            transfer.Align();
    }
    else if constexpr (kIsStreamReader<TransferFunction>)
    {
        const int32_t count = transfer.template ReadPrimitive<int32_t>();
        if (!transfer.GetCursor().CheckCount(count, storedMinimumSize))
        {
            array.count = 0;
            array.data.Set(nullptr);
            return;
        }
        if (allocate(count))
            for (uint32_t i = 0; i < array.count && !transfer.GetCursor().HasError(); ++i)
                element(i);
        if constexpr (std::is_same_v<E, bool>)
            transfer.Align();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        TypeConverter converter = nullptr;
        const int result = transfer.BeginField(name, "vector", &converter, false);
        if (result == 0)
            return;
        int32_t count = 0;
        if (result > 0 && transfer.BeginArrayField("Array", "Array", count))
        {
            if (transfer.CheckElementCount(count) && allocate(count))
                for (uint32_t i = 0; i < array.count && !transfer.GetCursor().HasError(); ++i)
                    element(i);
            else
            {
                array.count = 0;
                array.data.Set(nullptr);
            }
            transfer.EndArrayField();
        }
        transfer.EndField();
    }
}

template<class TransferFunction, class E>
void TransferBlobArray(TransferFunction& transfer, OffsetArray<E>& array, const char* name)
{
    TransferBlobArrayImpl<false>(transfer, array, name, std::is_arithmetic_v<E> ? sizeof(E) : 1);
}

template<class TransferFunction, class T>
void TransferBlobReferences(TransferFunction& transfer, OffsetArray<OffsetPtr<T>>& array, const char* name)
{
    TransferBlobArrayImpl<true>(transfer, array, name, 1);
}
} // namespace blob_transfer
