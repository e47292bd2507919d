// References read from a file that name a script component whose script instance is not made yet.
// Reading a reference produces the object it names when that object is not in memory; a script
// component produced that way gets its instance only when its own read binds its script, which comes
// later when the component lies further on in the file (or the file does not say which script it has).
// Each such slot is noted while the batch is read and filled once the batch's reads are done, before
// any object of the batch is post-loaded, so that file order does not decide what a reference holds.
// A batch belongs to the thread that reads it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Scripting/Internal/ScriptFieldTransferInternal.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferBase.h"

namespace
{
struct DeferredReference
{
    // The object whose field the slot is, or the array or list that holds the slot as an element or
    // holds the struct with the field.
    scripting::Ref<scripting::ScriptObject> holder;
    // The element's index in the holder; -1 for a field of the holder or of a struct inline in it.
    int32_t index = -1;
    // The field and its offset from the start of the holder or of the element; null for a reference
    // element of the array or list itself.
    const scripting::ScriptField* field = nullptr;
    uint32_t offset = 0;
    const scripting::ScriptClass* referenceClass = nullptr;
    int32_t instanceID = 0;
    uint32_t transferFlags = 0;
};

using DeferredReferences = std::vector<DeferredReference>;

// Nothing to destroy when the thread ends (the list is handed on when its outermost batch ends): a
// thread-local object with a destructor would have the C library record it with an allocation on
// the thread's first read, and a failure of that allocation ends the process outright.
struct ReadBatch
{
    int depth = 0;
    DeferredReferences* deferred = nullptr;
};

thread_local constinit ReadBatch t_ReadBatch;

void NoteDeferredReference(DeferredReference&& reference)
{
    if (t_ReadBatch.deferred == nullptr)
        t_ReadBatch.deferred = new DeferredReferences();
    t_ReadBatch.deferred->push_back(std::move(reference));
}

bool DefersReferences(uint32_t transferFlags)
{
    return t_ReadBatch.depth > 0 && (transferFlags & kTransferFromSerializedFile) != 0;
}

ArrayFieldValue CollectionValue(scripting::ScriptObject* collection)
{
    ArrayFieldValue value;
    const scripting::CollectionOps* ops = collection != nullptr ? collection->GetClass()->GetCollectionOps() : nullptr;
    if (ops == nullptr || ops->count == nullptr)
        return value;
    value.count = ops->count(collection);
    value.array = collection;
    return value;
}

bool HoldsObject(const scripting::Value& value)
{
    return value.GetKind() == scripting::ValueKind::Object && value.GetObject() != nullptr;
}

// The slot's address: in the holder, or in its element while the holder still has that element.
void* FieldSlotAddress(const DeferredReference& reference)
{
    if (reference.index < 0)
        return static_cast<uint8_t*>(static_cast<void*>(reference.holder.Get())) + reference.offset;
    ArrayFieldValue value = CollectionValue(reference.holder.Get());
    if (reference.index >= value.count)
        return nullptr;
    auto* element = static_cast<uint8_t*>(ArrayElementAddress(value, reference.index));
    return element != nullptr ? element + reference.offset : nullptr;
}

// A slot that something filled meanwhile keeps what it holds; a reference still naming no object
// with an instance stays null, as it was read.
void FillDeferredReference(const DeferredReference& reference)
{
    scripting::ScriptObject* object = ScriptingObjectForInstanceID(reference.instanceID, reference.referenceClass, reference.transferFlags);
    if (object == nullptr)
        return;
    if (reference.field == nullptr)
    {
        ArrayFieldValue value = CollectionValue(reference.holder.Get());
        if (reference.index < value.count && !HoldsObject(GetArrayElement(value, reference.index)))
            SetArrayElement(value, reference.index, scripting::Value(object));
        return;
    }
    void* address = FieldSlotAddress(reference);
    if (address == nullptr)
        return;
    const scripting::StorageOps& storage = reference.field->GetStorage();
    try
    {
        if (!HoldsObject(storage.box(address)))
            storage.assign(address, scripting::Value(object));
    }
    catch (...)
    {
        // A slot that refuses the object keeps its null.
    }
}
} // namespace

void DeferFieldReference(const ScriptFieldCommandData& data, const ScriptObjectTarget& target, int32_t instanceID, uint32_t transferFlags)
{
    if (!DefersReferences(transferFlags) || target.instance == nullptr || data.field == nullptr)
        return;
    DeferredReference reference;
    if (target.isObject != 0)
    {
        reference.holder = static_cast<scripting::ScriptObject*>(target.instance);
        reference.offset = data.offset;
    }
    else
    {
        if (target.holder == nullptr)
            return;
        reference.holder = target.holder;
        reference.index = target.holderIndex;
        reference.offset = target.holderOffset + data.offset;
    }
    reference.field = data.field;
    reference.referenceClass = data.fieldClass;
    reference.instanceID = instanceID;
    reference.transferFlags = transferFlags;
    NoteDeferredReference(std::move(reference));
}

void DeferElementReference(const ScriptFieldCommandData& data, const ArrayFieldValue& value, int32_t index, int32_t instanceID,
                           uint32_t transferFlags)
{
    if (!DefersReferences(transferFlags) || !value.array)
        return;
    DeferredReference reference;
    reference.holder = value.array;
    reference.index = index;
    reference.referenceClass = data.elementClass;
    reference.instanceID = instanceID;
    reference.transferFlags = transferFlags;
    NoteDeferredReference(std::move(reference));
}

void BeginScriptReferenceBatch() { ++t_ReadBatch.depth; }

void EndScriptReferenceBatch()
{
    if (t_ReadBatch.depth <= 0 || --t_ReadBatch.depth > 0)
        return;
    // Taken first: filling must not see slots a later batch of this thread notes.
    std::unique_ptr<DeferredReferences> deferred(t_ReadBatch.deferred);
    t_ReadBatch.deferred = nullptr;
    if (deferred == nullptr)
        return;
    for (const DeferredReference& reference : *deferred)
        FillDeferredReference(reference);
}
