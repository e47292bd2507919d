#pragma once
// Running a pass over a whole object, and the two macros with which a class provides its pass entry
// points from one transfer routine:
//
//   class Door : public Component
//   {
//       DECLARE_TRANSFER_PASSES(override)
//       ...
//   };
//   // Door.cpp
//   template<class TransferFunction>
//   void Door::Transfer(TransferFunction& transfer)
//   {
//       Component::Transfer(transfer);
//       transfer.Transfer(m_Open, "m_Open");
//       transfer.Align();
//       transfer.Transfer(m_Key, "m_Key", kStrongReferenceFlag);
//   }
//   IMPLEMENT_TRANSFER_PASSES(Door)
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTreeReader.h"

#define IMPLEMENT_TRANSFER_PASSES(Class)                                                     \
    void Class::TransferWrite(SerializedWriter& transfer) { Transfer(transfer); }            \
    void Class::TransferRead(SerializedReader& transfer) { Transfer(transfer); }             \
    void Class::TransferRemapReferences(PPtrRemapper& transfer) { Transfer(transfer); }      \
    void Class::TransferTypeTree(TypeTreeBuilder& transfer) { Transfer(transfer); }          \
    void Class::TransferReadSwapped(SerializedSwapReader& transfer) { Transfer(transfer); }  \
    void Class::TransferReadByName(TypeTreeReader& transfer) { Transfer(transfer); }

// For a base class whose transfer routine derived classes in other files call first: instantiates the
// routine for every pass beside IMPLEMENT_TRANSFER_PASSES.
#define INSTANTIATE_TRANSFER_ROUTINE(Class)                          \
    template void Class::Transfer(SerializedWriter& transfer);       \
    template void Class::Transfer(SerializedReader& transfer);       \
    template void Class::Transfer(PPtrRemapper& transfer);           \
    template void Class::Transfer(TypeTreeBuilder& transfer);        \
    template void Class::Transfer(SerializedSwapReader& transfer);  \
    template void Class::Transfer(TypeTreeReader& transfer);

// Where the type-tree pass finds an object's fields: the class name of the root and the address
// ranges whose fields get byte offsets (the native object, and a script instance for script components).
struct TypeTreeRoot
{
    const char* className = "";
    const void* objectBase = nullptr;
    size_t objectSize = 0;
    const void* scriptBase = nullptr;
    size_t scriptSize = 0;
};

// The passes over whole objects, independent of the object model. Byte arrays are cleared and
// refilled; reading accepts fewer bytes than the array holds but reports reading past its end.
bool WriteToVector(std::vector<uint8_t>& data, uint32_t flags, void (*pass)(SerializedWriter&, void*), void* context);
bool ReadFromVector(const std::vector<uint8_t>& data, uint32_t flags, MemoryLabel label,
                    void (*pass)(SerializedReader&, void*), void* context);
bool ReadSwappedFromVector(const std::vector<uint8_t>& data, uint32_t flags, MemoryLabel label,
                           void (*pass)(SerializedSwapReader&, void*), void* context);
void GenerateTypeTree(TypeTree& tree, uint32_t flags, const TypeTreeRoot& root,
                      void (*pass)(TypeTreeBuilder&, void*), void* context);
// Reads data laid out as the stored tree describes, opening the root field around the pass. Reading
// past the end of the array reports "Error while reading serialized data.".
bool ReadByNameFromVector(const std::vector<uint8_t>& data, const TypeTree& storedTree, uint32_t flags,
                          MemoryLabel label, const char* className, void (*pass)(TypeTreeReader&, void*), void* context);

// An object the helpers below can run passes over: the entry points DECLARE_TRANSFER_PASSES gives.
template<class T>
concept TransferPassTarget = requires(T& object, SerializedWriter& w, SerializedReader& r, SerializedSwapReader& s,
                                      TypeTreeBuilder& b, PPtrRemapper& p, TypeTreeReader& n) {
    object.TransferWrite(w);
    object.TransferRead(r);
    object.TransferReadSwapped(s);
    object.TransferTypeTree(b);
    object.TransferRemapReferences(p);
    object.TransferReadByName(n);
};

// The type-tree root of an object: its own GetTypeTreeRoot() when it has one (the object model gives
// one that knows registered sizes and script instances), else its type string and C++ size.
template<TransferPassTarget T>
TypeTreeRoot TypeTreeRootOf(T& object)
{
    if constexpr (requires { { object.GetTypeTreeRoot() } -> std::convertible_to<TypeTreeRoot>; })
        return object.GetTypeTreeRoot();
    else
        return TypeTreeRoot{T::GetTypeString(), &object, sizeof(T), nullptr, 0};
}

template<TransferPassTarget T>
MemoryLabel TransferMemoryLabelOf(T& object)
{
    if constexpr (requires { { object.GetMemoryLabel() } -> std::convertible_to<MemoryLabel>; })
        return object.GetMemoryLabel();
    else
        return kMemSerialization;
}

template<TransferPassTarget T>
bool WriteObjectToVector(T& object, std::vector<uint8_t>& data, uint32_t flags = kTransferNone)
{
    return WriteToVector(data, flags, [](SerializedWriter& w, void* o) { static_cast<T*>(o)->TransferWrite(w); }, &object);
}

// Reads data of the running byte order, or of the other one when the flags carry kTransferSwapByteOrder.
template<TransferPassTarget T>
bool ReadObjectFromVector(T& object, const std::vector<uint8_t>& data, uint32_t flags = kTransferNone)
{
    if (flags & kTransferSwapByteOrder)
        return ReadSwappedFromVector(data, flags, TransferMemoryLabelOf(object),
                                     [](SerializedSwapReader& r, void* o) { static_cast<T*>(o)->TransferReadSwapped(r); }, &object);
    return ReadFromVector(data, flags, TransferMemoryLabelOf(object),
                          [](SerializedReader& r, void* o) { static_cast<T*>(o)->TransferRead(r); }, &object);
}

template<TransferPassTarget T>
bool ReadObjectByNameFromVector(T& object, const std::vector<uint8_t>& data, const TypeTree& storedTree,
                                uint32_t flags = kTransferNone)
{
    return ReadByNameFromVector(data, storedTree, flags, TransferMemoryLabelOf(object), TypeTreeRootOf(object).className,
                                [](TypeTreeReader& r, void* o) { static_cast<T*>(o)->TransferReadByName(r); }, &object);
}

template<TransferPassTarget T>
void GenerateTypeTree(T& object, TypeTree& tree, uint32_t flags = kTransferNone)
{
    GenerateTypeTree(tree, flags, TypeTreeRootOf(object),
                     [](TypeTreeBuilder& b, void* o) { static_cast<T*>(o)->TransferTypeTree(b); }, &object);
}

// Copies the serialized state of one object into another of the same class (and, for classes with
// an instance-specific layout, the same layout), then post-loads the destination with load mode 4.
template<TransferPassTarget T>
bool CopySerialized(T& source, T& destination)
{
    const char* const mismatch = "Source and Destination Types do not match";
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString(mismatch);
        return false;
    }
    if (source.IsScriptComponent())
    {
        TypeTree sourceTree, destinationTree;
        GenerateTypeTree(source, sourceTree, kTransferLiveCopy);
        GenerateTypeTree(destination, destinationTree, kTransferLiveCopy);
        if (!EqualTypeTrees(sourceTree, destinationTree))
        {
            ErrorString(mismatch);
            return false;
        }
    }
    std::vector<uint8_t> data;
    bool ok = WriteObjectToVector(source, data, kTransferLiveCopy) && ReadObjectFromVector(destination, data, kTransferLiveCopy);
    destination.PostLoad(4);
    return ok;
}

template<TransferPassTarget T>
void CollectStrongReferences(T& object, std::set<int32_t>& ids)
{
    CollectStrongReferences(object.GetInstanceID(), ids);
}
