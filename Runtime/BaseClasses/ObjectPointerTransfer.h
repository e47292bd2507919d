#pragma once
// Transfer of a plain object pointer held by a class (a component's owner, a transform's parent) in
// the stored reference form: a "PPtr<Class>" of "m_FileID" and "m_PathID". Include it in the .cpp that
// holds the class's transfer routine.
//
// A pointer read from a file names an object of that same file; a stored reference to an object of
// another file reads as none. A file's objects go with each other (a scene's with the scene, an asset
// file's as they fall out of use), another file's at their own time, or unwoken when damaged data stops
// the reads: a pointer into another file could outlive its object. Files of a build store no such
// link; damaged ones can.
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectCastCache.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/TransferBase.h"

// The object of an instance ID when it is a T, else null: a stored reference to an object of another
// class (damaged or foreign data) never becomes a pointer of the wrong type.
template<class T>
T* ObjectOfClass(Object* object)
{
    return CachedDynamicCast<T>(object);
}

// Dynamic types of model objects, seen on this thread, whose Object part converts to T without an
// offset: the newest first.
template<class T>
inline thread_local constinit const std::type_info* t_KnownTypesOf[2] = {nullptr, nullptr};

// The long way of ResolveObjectOfClassForLoading, for a reference its short cut does not answer.
template<class T>
T* ResolveObjectOfClassForLoadingFromModel(int32_t instanceID, bool threaded, PersistentObject* queued, const std::type_info* type)
{
    // What the batch's tables hold or own is of the file being read. Anything else is asked about
    // before it is looked for, so that an object of another file is not even made for the link.
    if (threaded && queued == nullptr && instanceID != 0)
    {
        const BatchReadTables* tables = t_BatchReadTables;
        if (tables == nullptr || !BatchOwnsInstanceID(*tables, instanceID))
            if (PersistenceHooks* hooks = GetPersistenceHooks(); hooks != nullptr && !hooks->IsOfFileBeingRead(instanceID))
                return nullptr;
    }
    // The long way finds the same queued object; whether it is a T follows from its type alone.
    T* resolved = ObjectOfClass<T>(ResolvePPtrForLoading(instanceID, threaded));
    if (queued != nullptr && resolved != nullptr && type != nullptr &&
        static_cast<void*>(resolved) == static_cast<void*>(static_cast<Object*>(queued)))
    {
        const std::type_info** known = t_KnownTypesOf<T>;
        known[1] = known[0];
        known[0] = type;
    }
    return resolved;
}

// ObjectOfClass<T>(ResolvePPtrForLoading(instanceID, threaded)). A reference that a stream batch's
// reads make to an object that the batch has queued is answered from the batch's tables, without
// reading the object, when the object's class is T or a class seen before on this thread to be a T
// (a game object's components are stored as Component references to transforms, renderers, ...).
// Those answers stay inline, even in a transfer routine of many references; everything else goes the
// long way.
template<class T>
[[gnu::always_inline]] inline T* ResolveObjectOfClassForLoading(int32_t instanceID, bool threaded)
{
    PersistentObject* queued = nullptr;
    const std::type_info* type = nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
    {
        if (threaded && instanceID != 0)
            if (const BatchReadTables* tables = t_BatchReadTables)
                if (GetPersistenceHooks() != nullptr)
                {
                    queued = BatchQueuedObjectAndType(*tables, instanceID, type);
                    if (queued != nullptr)
                    {
                        const std::type_info* const* known = t_KnownTypesOf<T>;
                        if (type == &typeid(T) || (type != nullptr && (type == known[0] || type == known[1])))
                            return static_cast<T*>(static_cast<Object*>(queued));
                    }
                }
    }
    return ResolveObjectOfClassForLoadingFromModel<T>(instanceID, threaded, queued, type);
}

// A reader of the stored layout itself, which reads every stored field in order: it reads an array of
// references one reference at a time (ReadPPtrArrayCount, ReadPPtrInstanceID), so that no temporary
// array of references is needed, and a single reference without a PPtr in between.
template<class TransferFunction>
concept ReadsReferencesOneByOne = requires(TransferFunction& transfer) {
    transfer.ReadPPtrArrayCount();
    transfer.ReadPPtrInstanceID();
};

// Whether the references a reader reads resolve on the loading thread's path.
template<class TransferFunction>
bool ResolvesOnLoadingThread(const TransferFunction& transfer)
{
    return transfer.HasFlag(kTransferFileLocalReferences) && transfer.HasFlag(kTransferOnLoadingThread);
}

// A reader of the stored layout whose class readers may take a run of fixed-size fields straight from
// the current block, with one bounds check for the run: the cursor, the data's byte order and the
// instance ID of a stored pair read that way.
template<class TransferFunction>
concept ReadsStoredFieldsInPlace = ReadsReferencesOneByOne<TransferFunction> &&
                                   requires(TransferFunction& transfer, const uint8_t* at) {
                                       bool(TransferFunction::kSwapsBytes);
                                       transfer.GetCursor().CurrentInBlock();
                                       transfer.GetCursor().Aligned4InBlock(at);
                                       transfer.InstanceIDOfStoredPair(int32_t(0), int64_t(0));
                                   };

// What ResolveObjectOfClassForLoading asks alike of every reference of one object's read, asked once:
// the batch's tables of queued objects, null when the references do not resolve on the loading
// thread, no tables are installed or no persistence hooks are.
struct LoadingReferences
{
    const BatchReadTables* queued;
    bool threaded;
};

template<class TransferFunction>
LoadingReferences LoadingReferencesOf(const TransferFunction& transfer)
{
    const bool threaded = ResolvesOnLoadingThread(transfer);
    const BatchReadTables* tables = threaded ? t_BatchReadTables : nullptr;
    return {tables != nullptr && GetPersistenceHooks() != nullptr ? tables : nullptr, threaded};
}

// ResolveObjectOfClassForLoading(instanceID, references.threaded) with the questions of references
// answered already.
template<class T>
[[gnu::always_inline]] inline T* ResolveLoadingReference(const LoadingReferences& references, int32_t instanceID)
{
    PersistentObject* queued = nullptr;
    const std::type_info* type = nullptr;
    if (instanceID != 0 && references.queued != nullptr)
    {
        queued = BatchQueuedObjectAndType(*references.queued, instanceID, type);
        if (queued != nullptr)
        {
            const std::type_info* const* known = t_KnownTypesOf<T>;
            if (type == &typeid(T) || (type != nullptr && (type == known[0] || type == known[1])))
                return static_cast<T*>(static_cast<Object*>(queued));
        }
    }
    return ResolveObjectOfClassForLoadingFromModel<T>(instanceID, references.threaded, queued, type);
}

// The instance ID of the stored reference at stored, 12 bytes in the current block, as
// ReadPPtrInstanceID reads it.
template<class TransferFunction>
[[gnu::always_inline]] inline int32_t InstanceIDStoredAt(TransferFunction& transfer, const uint8_t* stored)
{
    constexpr bool swap = TransferFunction::kSwapsBytes;
    return transfer.InstanceIDOfStoredPair(LoadStoredValue<int32_t, swap>(stored),
                                           LoadStoredValue<int64_t, swap>(stored + sizeof(int32_t)));
}

// Inline in every transfer routine: a load reads a class's references one after another.
template<class T, class TransferFunction>
[[gnu::always_inline]] inline void TransferObjectPointer(TransferFunction& transfer, T*& pointer, const char* name,
                                                         uint32_t metaFlags)
{
    if constexpr (ReadsReferencesOneByOne<TransferFunction>)
    {
        // What the pointer held before is not read: the stored reference replaces it.
        pointer = ResolveObjectOfClassForLoading<T>(transfer.ReadPPtrInstanceID(), ResolvesOnLoadingThread(transfer));
        return;
    }
    PPtr<T> reference(pointer != nullptr ? pointer->GetInstanceID() : 0);
    transfer.Transfer(reference, name, metaFlags);
    if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
    {
        if (transfer.GetResolve())
            pointer = ObjectOfClass<T>(ResolvePPtr(reference.GetInstanceID()));
    }
    else if (transfer.IsReading())
    {
        // References of a file read on the loading thread resolve through the loading thread's path.
        pointer = ResolveObjectOfClassForLoading<T>(reference.GetInstanceID(), ResolvesOnLoadingThread(transfer));
    }
}

// The references of ReadObjectPointerArray once its count is read and found not to be 0.
template<class T, class TransferFunction, class List>
void ReadObjectPointerArrayElements(TransferFunction& transfer, List& pointers, int32_t count)
{
    // The instance IDs of most arrays fit on the stack.
    constexpr int32_t kHeldIDs = 32;
    int32_t held[kHeldIDs];
    std::vector<int32_t> more;
    if (count > kHeldIDs)
        more.resize(size_t(count));
    int32_t* const instanceIDs = count > kHeldIDs ? more.data() : held;
    for (int32_t i = 0; i < count; ++i)
        instanceIDs[i] = transfer.ReadPPtrInstanceID();
    const bool threaded = ResolvesOnLoadingThread(transfer);
    pointers.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        pointers.push_back(ResolveObjectOfClassForLoading<T>(instanceIDs[i], threaded));
}

// TransferObjectPointerArray for a reader that reads references one by one. An empty array, the
// common case (a transform without children), costs the count's read alone.
template<class T, class TransferFunction, class List>
[[gnu::always_inline]] inline void ReadObjectPointerArray(TransferFunction& transfer, List& pointers)
{
    const int32_t count = transfer.ReadPPtrArrayCount();
    pointers.clear();
    if (count != 0)
        ReadObjectPointerArrayElements<T>(transfer, pointers, count);
}

// An array of object pointers as a "vector" of "PPtr<Class>". Reading keeps an entry for every stored
// reference, null where it does not resolve to a T, so the load repair can see what was stored. Every
// reference is read before the first is resolved.
template<class T, class TransferFunction, class List>
void TransferObjectPointerArrayAsReferences(TransferFunction& transfer, List& pointers, const char* name, uint32_t metaFlags)
{
    std::vector<PPtr<T>> references;
    references.reserve(pointers.size());
    for (T* pointer : pointers)
        references.emplace_back(pointer != nullptr ? pointer->GetInstanceID() : 0);
    transfer.Transfer(references, name, metaFlags);

    bool resolve = false;
    bool threaded = false;
    if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
        resolve = transfer.GetResolve();
    else
    {
        resolve = transfer.IsReading();
        threaded = ResolvesOnLoadingThread(transfer);
    }
    if (!resolve)
        return;
    pointers.clear();
    pointers.reserve(references.size());
    for (const PPtr<T>& reference : references)
    {
        if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
            pointers.push_back(ObjectOfClass<T>(ResolvePPtr(reference.GetInstanceID())));
        else
            pointers.push_back(ResolveObjectOfClassForLoading<T>(reference.GetInstanceID(), threaded));
    }
}

// An array of object pointers in its stored form (TransferObjectPointerArrayAsReferences); a reader
// that reads references one by one reads it inline, in the transfer routine itself. The list is a
// std::vector of T* or a list with the same members (TransformChildList).
template<class TransferFunction, class List>
[[gnu::always_inline]] inline void TransferObjectPointerArray(TransferFunction& transfer, List& pointers, const char* name,
                                                              uint32_t metaFlags)
{
    using T = std::remove_pointer_t<typename List::value_type>;
    if constexpr (ReadsReferencesOneByOne<TransferFunction>)
        ReadObjectPointerArray<T>(transfer, pointers);
    else
        TransferObjectPointerArrayAsReferences<T>(transfer, pointers, name, metaFlags);
}
