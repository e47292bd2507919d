#include "Runtime/BaseClasses/Object.h"

#include <atomic>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ObjectSlotPool.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/BlockAllocator.h"
#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
constexpr size_t kInitialInstanceIDMapBuckets = 131072;
constexpr int32_t kRunTimeInstanceIDFloor = -10000;

// Created by static initialisation, before the engine starts, and destroyed at process exit.
Mutex g_ObjectLock;
// How many times the calling thread holds g_ObjectLock.
thread_local int t_ObjectTableHoldDepth = 0;
int32_t g_RunTimeInstanceIDCounter = -10;
InstanceIDMap* g_InstanceIDMap = nullptr;
bool g_ImmediateDestroyBlocked = false;
ScriptingWrapperHooks* g_WrapperHooks = nullptr;

bool RemapReferencesOfInstanceID(int32_t instanceID, PPtrRemapper& remapper)
{
    Object* object = ResolvePPtr(instanceID);
    if (object == nullptr)
        return false;
    object->TransferRemapReferences(remapper);
    return true;
}

const char* FindCommonName(const char* text)
{
    if (const CommonStringTable* table = GetCommonStringTable())
        return table->Find(text);
    const int32_t offset = CommonStringTable::FindOffset(text);
    return offset >= 0 ? CommonStringTable::GetBuffer() + offset : nullptr;
}

// The serialization layer reaches objects through these: references in file form, the walk over
// strong references, and the shared type and field names that names may point into.
void InstallSerializationHooks()
{
    ObjectReferenceHooks hooks;
    hooks.localIdentifierToInstanceID = &LocalIdentifierToInstanceID;
    hooks.instanceIDToLocalIdentifier = &InstanceIDToLocalIdentifier;
    hooks.remapReferencesOfInstanceID = &RemapReferencesOfInstanceID;
    SetObjectReferenceHooks(&hooks);

    static const CommonStringSource commonNames{
        CommonStringTable::GetBuffer(), CommonStringTable::GetBuffer() + CommonStringTable::GetBufferSize() - 1,
        &FindCommonName};
    SetPooledNameCommonStrings(&commonNames);
}

void StartObjectModel(void*)
{
    CreateClassRegistry();
    void* memory = AllocateWithLabel(sizeof(InstanceIDMap), kMemBaseObject, alignof(InstanceIDMap), "", __LINE__);
    g_InstanceIDMap = new (memory) InstanceIDMap(kInitialInstanceIDMapBuckets);
    InstallSerializationHooks();
    InstallPersistenceBridge();
}

void StopObjectModel(void*)
{
    RemovePersistenceBridge();
    SetObjectReferenceHooks(nullptr);
    SetPooledNameCommonStrings(nullptr);
    if (g_InstanceIDMap != nullptr)
    {
        g_InstanceIDMap->~InstanceIDMap();
        FreeWithLabel(g_InstanceIDMap, kMemBaseObject);
        g_InstanceIDMap = nullptr;
    }
    DestroyClassRegistry();
}

StartupCallbackRegistrar g_ObjectModelStartup(&StartObjectModel, &StopObjectModel);

// Event entries come from one pool of fixed-size elements, not from the general heap. The pool
// object lives under "Manager", its blocks under "PoolAlloc".
constexpr uint32_t kEventPoolBlockBytes = 4096;
constexpr uint32_t kEventPoolAlignment = 16;
static_assert(sizeof(EventEntry) == 24, "an event entry is three pointers");

struct ObjectEventPool : BlockAllocator
{
    ObjectEventPool() : BlockAllocator("EventManager", sizeof(EventEntry), kEventPoolBlockBytes, kMemPoolAlloc, kEventPoolAlignment) {}
};

LabelledStatic<ObjectEventPool> g_EventPool(kMemManager, "BaseObject", "EventManager", kCreateInStartupPass);

EventEntry* AllocateEventEntry()
{
    // Event callbacks are main-thread only, so the pool needs no lock; one added before the start-up
    // pass makes the pool, which that pass then keeps.
    return static_cast<EventEntry*>(g_EventPool.GetOrCreate().Allocate());
}

void FreeEventEntry(EventEntry* entry)
{
    // After the clean-up pass the pool and its blocks are gone, and the entry with them.
    if (ObjectEventPool* pool = g_EventPool.Get())
        pool->Deallocate(entry);
}

void FreeEventList(Object* object)
{
    EventEntry* entry = object->GetEventList();
    object->SetEventList(nullptr);
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        FreeEventEntry(entry);
        entry = next;
    }
}

void DestructAndFree(Object* object)
{
    MemoryLabel label = GetMemoryLabel(object);
    object->~Object();
    if (!FreePooledObjectStorage(object))
        FreeWithLabel(object, label);
}
}

QUARN_IMPLEMENT_OBJECT_CLASS(EditorExtension, kConcreteClass);

void Object::RegisterType() { RegisterObjectClassType(); }

Object::~Object() = default;

void Object::ReleaseBeforeDestroy() {}
void Object::PostLoad(int32_t) {}
void Object::PostLoadOnLoadingThread() {}
void Object::CheckConsistency() {}
void Object::ResetToDefaults() {}
void Object::ResetFromContext() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::AssetFlag() const { return false; }
size_t Object::GetExtraMemoryUsage() const { return 0; }
int32_t Object::GetClassID() const { return kClassID; }
bool Object::IsScriptComponent() const { return false; }
void Object::TransferWrite(SerializedWriter&) {}
void Object::TransferRead(SerializedReader&) {}
void Object::TransferRemapReferences(PPtrRemapper&) {}
void Object::TransferTypeTree(TypeTreeBuilder&) {}
void Object::TransferReadSwapped(SerializedSwapReader&) {}
void Object::TransferReadByName(TypeTreeReader&) {}

TypeTreeRoot Object::GetTypeTreeRoot() const
{
    const ClassRTTI* rtti = LookupClassRTTI(GetClassID());
    TypeTreeRoot root;
    root.className = rtti != nullptr ? rtti->name.c_str() : kClassName;
    root.objectBase = this;
    root.objectSize = rtti != nullptr ? static_cast<size_t>(rtti->size) : sizeof(Object);
    return root;
}

void Object::SetHideFlags(uint32_t hideFlags)
{
    m_Flags = (m_Flags & ~kHideFlagsMask) | ((hideFlags << kHideFlagsShift) & kHideFlagsMask);
}

void Object::SetPersistent(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentBit;
    else
        m_Flags &= ~kPersistentBit;
}

void Object::CacheClassID()
{
    const uint32_t low = m_Flags & ((1u << kCachedClassIDShift) - 1);
    m_Flags = low | (static_cast<uint32_t>(GetClassID()) << kCachedClassIDShift);
}

void Object::CacheClassID(int32_t classID)
{
    const uint32_t low = m_Flags & ((1u << kCachedClassIDShift) - 1);
    m_Flags = low | (static_cast<uint32_t>(classID) << kCachedClassIDShift);
}

void Object::AttachScriptingWrapper(void* wrapper)
{
    if (wrapper == m_ScriptingWrapper)
        return;
    // A wrapper already attached is let go before another one is taken, so its handle is not leaked.
    // Only a wrapper the object keeps by its handle is known to be there still: one attached while no
    // script runtime ran (no hooks to make a handle) was kept by its maker alone, and may have gone with
    // that maker's reference; it is not touched.
    if (m_ScriptingWrapper != nullptr)
    {
        if (g_WrapperHooks != nullptr && m_ScriptingHandle != 0)
        {
            g_WrapperHooks->SetWrapperCachedPtr(m_ScriptingWrapper, nullptr);
            g_WrapperHooks->FreeManagedHandle(m_ScriptingHandle);
        }
        m_ScriptingHandle = 0;
        m_ScriptingWrapper = nullptr;
    }
    if (wrapper != nullptr)
    {
        m_ScriptingHandle = g_WrapperHooks != nullptr ? g_WrapperHooks->NewStrongManagedHandle(wrapper) : 0;
        m_ScriptingWrapper = wrapper;
    }
}

void Object::operator delete(Object* object, std::destroying_delete_t)
{
    if (object == nullptr)
        return;
    if (object->GetInstanceID() != 0)
        DeleteObjectLocked(object);
    else
        DestructAndFree(object);
}

MemoryLabel GetMemoryLabel(const Object* object)
{
    return static_cast<MemoryLabel>(object->GetFlags() & Object::kMemoryLabelMask);
}

void LockObjectTable()
{
    g_ObjectLock.Lock();
    ++t_ObjectTableHoldDepth;
}

void UnlockObjectTable()
{
    --t_ObjectTableHoldDepth;
    g_ObjectLock.Unlock();
}

ObjectTableUnlockScope::ObjectTableUnlockScope() : m_Released(t_ObjectTableHoldDepth > 0)
{
    if (m_Released)
        UnlockObjectTable();
}

ObjectTableUnlockScope::~ObjectTableUnlockScope()
{
    if (m_Released)
        LockObjectTable();
}

PersistenceHooks* g_PersistenceHooks = nullptr;

void SetPersistenceHooks(PersistenceHooks* hooks) { g_PersistenceHooks = hooks; }
void SetScriptingWrapperHooks(ScriptingWrapperHooks* hooks) { g_WrapperHooks = hooks; }
ScriptingWrapperHooks* GetScriptingWrapperHooks() { return g_WrapperHooks; }

int32_t NextRunTimeInstanceIDNoLock()
{
    g_RunTimeInstanceIDCounter -= 2;
    return g_RunTimeInstanceIDCounter;
}

Object* AssignNewInstanceID(Object* object)
{
    ObjectTableLock lock;
    object->SetInstanceID(NextRunTimeInstanceIDNoLock());
    object->CacheClassID();
    InsertIntoInstanceIDMap(object);
    return object;
}

void InsertIntoInstanceIDMap(Object* object)
{
    if (g_InstanceIDMap != nullptr)
        g_InstanceIDMap->Insert(object->GetInstanceID(), object);
}

void InsertIntoInstanceIDMapLocked(Object* object)
{
    ObjectTableLock lock;
    InsertIntoInstanceIDMap(object);
}

bool RegisterWithExistingInstanceID(Object* object)
{
    object->CacheClassID();
    return g_InstanceIDMap != nullptr && g_InstanceIDMap->Insert(object->GetInstanceID(), object);
}

InstanceIDMap* LockedInstanceIDMap() { return g_InstanceIDMap; }

void ReserveInstanceIDMap(size_t count)
{
    if (g_InstanceIDMap != nullptr)
        g_InstanceIDMap->Reserve(count);
}

void ReserveRunTimeInstanceIDs()
{
    ObjectTableLock lock;
    if (g_RunTimeInstanceIDCounter > kRunTimeInstanceIDFloor)
        g_RunTimeInstanceIDCounter = kRunTimeInstanceIDFloor;
}

Object* InstanceIDMapFind(int32_t instanceID)
{
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->Find(instanceID) : nullptr;
}

void PrefetchInstanceIDMapBucket(int32_t instanceID)
{
    if (g_InstanceIDMap != nullptr)
        g_InstanceIDMap->Prefetch(instanceID);
}

size_t InstanceIDMapSkipFree(size_t bucket)
{
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->SkipFree(bucket) : 0;
}

size_t InstanceIDMapBucketCount()
{
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->GetBucketCount() : 0;
}

size_t InstanceIDMapLiveCount()
{
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->GetLiveCount() : 0;
}

std::atomic<uint64_t> g_InstanceIDMapErasures{0};

Object* InstanceIDMapObjectAt(size_t bucket)
{
    return g_InstanceIDMap->ObjectAt(bucket);
}

Object* ResolvePPtr(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = InstanceIDMapFind(instanceID))
        return object;
    return LoadObjectForInstanceID(instanceID);
}

Object* LoadObjectForInstanceID(int32_t instanceID)
{
    // Negative IDs belong to run-time objects, which no file holds.
    if (instanceID <= 0 || g_PersistenceHooks == nullptr)
        return nullptr;
    return g_PersistenceHooks->LoadObject(instanceID);
}

Object* ResolvePPtrForLoading(int32_t instanceID, bool threaded)
{
    if (!threaded)
        return ResolvePPtr(instanceID);
    if (instanceID == 0 || g_PersistenceHooks == nullptr)
        return nullptr;
    // Most references of a stream batch name objects the batch has queued: found without the hooks.
    if (const BatchReadTables* tables = t_BatchReadTables)
        if (PersistentObject* queued = BatchQueuedObjectOf(*tables, instanceID))
            return queued->IsModelObject() ? static_cast<Object*>(queued) : nullptr;
    return g_PersistenceHooks->ReadObjectForLoadingThread(instanceID);
}

void InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID != 0 && g_PersistenceHooks != nullptr)
        g_PersistenceHooks->InstanceIDToLocalIdentifier(instanceID, fileID, pathID);
}

int32_t LocalIdentifierToInstanceID(int32_t fileID, int64_t pathID)
{
    return g_PersistenceHooks != nullptr ? g_PersistenceHooks->LocalIdentifierToInstanceID(fileID, pathID) : 0;
}

bool CanResolveInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (InstanceIDMapFind(instanceID) != nullptr)
        return true;
    return g_PersistenceHooks != nullptr && g_PersistenceHooks->IsObjectOnDisk(instanceID);
}

void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (InstanceIDMapFind(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

bool IsInPlayMode() { return GetPlayEnvironment().isPlaying; }

void UnregisterObjectBeforeDelete(Object* object)
{
    if (object->GetEventList() != nullptr)
    {
        InvokeObjectEventCallbacks(object, kObjectEventWillDestroy);
        FreeEventList(object);
    }
    if (g_InstanceIDMap != nullptr && g_InstanceIDMap->Erase(object->GetInstanceID()))
        g_InstanceIDMapErasures.fetch_add(1, std::memory_order_release);
    object->ReleaseBeforeDestroy();
    object->SetInstanceID(0);
    // The wrapper keeps the instance ID it holds. The object model's account of unregistration sets
    // that ID to 0 first; the script bridge's account of its wrappers, which owns them, has a destroyed
    // object's wrapper still carry the old ID, which then resolves to nothing. The bridge's holds.
    if (object->GetScriptingWrapper() != nullptr)
        object->AttachScriptingWrapper(nullptr);
}

void DeleteObjectInternal(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterObjectBeforeDelete(object);
    DestructAndFree(object);
}

void DeleteObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    ObjectTableLock lock;
    DeleteObjectInternal(object);
}

void DestroyObjectNow(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && g_PersistenceHooks != nullptr)
        g_PersistenceHooks->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    object->SetPersistent(false);
    DeleteObjectLocked(object);
}

void DestroyObjectByInstanceID(int32_t instanceID)
{
    if (g_PersistenceHooks != nullptr)
        g_PersistenceHooks->MakeObjectUnpersistent(instanceID, 0);
    ObjectTableLock lock;
    DeleteObjectInternal(InstanceIDMapFind(instanceID));
}

void DeleteUnregisteredObject(Object* object)
{
    if (object != nullptr)
        DestructAndFree(object);
}

void SetImmediateDestroyBlocked(bool blocked) { g_ImmediateDestroyBlocked = blocked; }
bool IsImmediateDestroyBlocked() { return g_ImmediateDestroyBlocked; }

void AddObjectEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    EventEntry* entry = AllocateEventEntry();
    if (entry == nullptr)
        return;
    *entry = EventEntry{userData, object->GetEventList(), callback};
    object->SetEventList(entry);
}

void RemoveObjectEventCallback(Object* object, ObjectEventCallback callback, void* userData)
{
    EventEntry* previous = nullptr;
    for (EventEntry* entry = object->GetEventList(); entry != nullptr; previous = entry, entry = entry->next)
    {
        if (entry->callback != callback || entry->userData != userData)
            continue;
        if (previous == nullptr)
            object->SetEventList(entry->next);
        else
            previous->next = entry->next;
        FreeEventEntry(entry);
        return;
    }
}

BlockAllocator* GetObjectEventPool() { return g_EventPool.Get(); }

bool HasObjectEventCallback(const Object* object, ObjectEventCallback callback, void* userData)
{
    for (EventEntry* entry = object->GetEventList(); entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void InvokeObjectEventCallbacks(Object* object, int32_t eventCode)
{
    EventEntry* entry = object->GetEventList();
    while (entry != nullptr)
    {
        // Read before the call: the callback may remove its own entry.
        EventEntry* next = entry->next;
        entry->callback(entry->userData, object, eventCode);
        entry = next;
    }
}
