#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/PersistentObjectModel.h"

// The transfer kinds of the six serialization passes; the serialization layer defines them.
class SerializedWriter;
class SerializedReader;
class SerializedSwapReader;
class InstanceIDMap;
class PPtrRemapper;
class TypeTreeBuilder;
class TypeTreeReader;

struct EventEntry;
class BlockAllocator;
struct TypeTreeRoot;

// How ProduceObject registers what a factory made. Factories may pass it on to the constructor.
enum ObjectCreationMode : int32_t
{
    kCreateObjectDefault = 0,  // registered at once, under the object lock
    kCreateObjectDeferred = 1, // an object read on the loading thread: registered later on the main thread
    kCreateObjectNoLock = 2,   // registered at once; the caller holds the object lock
};

// Load modes passed to Object::PostLoad.
enum : int32_t
{
    kPostLoadDefault = 0,
    kPostLoadFromFile = 3,  // loaded from a file and integrated
    kPostLoadCreated = 4,   // just created and attached
    kPostLoadActivated = 8, // activated with its game object
};

// Declares what every registered class needs: its ClassID, name and base, its type-registration
// function and the GetClassID answer. Put it first in the class body; it leaves access public.
// The matching QUARN_IMPLEMENT_OBJECT_CLASS goes in the class's .cpp (ClassRegistration.h).
#define QUARN_DECLARE_OBJECT_CLASS_WITH_ID(Name, Base, ClassIDValue) \
public:                                                              \
    using Super = Base;                                              \
    static constexpr int32_t kClassID = (ClassIDValue);              \
    static constexpr const char* kClassName = #Name;                 \
    static void RegisterType();                                      \
    static const char* GetTypeString() { return kClassName; }       \
    int32_t GetClassID() const override { return kClassID; }

#define QUARN_DECLARE_OBJECT_CLASS(Name, Base) QUARN_DECLARE_OBJECT_CLASS_WITH_ID(Name, Base, ClassIDs::Name)

// The root of every native engine object: game objects, components, assets and managers.
//
// An object is constructed unregistered (instance ID 0), then registered (AssignNewInstanceID for run-time
// objects, the persistent manager for objects of serialized files), which caches its ClassID and enters
// it in the instance-ID map, and is destroyed through DestroyObjectNow or the deletion functions below,
// which unregister it before destructing and freeing it under its own memory label.
//
// The serialized-file reader sees objects as PersistentObject: the class, label, type-tree root,
// persistent and hide-flag bits and the six passes below are what it reads through.
class Object : public PersistentObject
{
public:
    static constexpr int32_t kClassID = ClassIDs::Object;
    static constexpr const char* kClassName = "Object";
    static void RegisterType();
    static const char* GetTypeString() { return kClassName; }

    // Bits of the flags word.
    static constexpr uint32_t kMemoryLabelMask = 0xFFF;
    static constexpr int kHideFlagsShift = 14;
    static constexpr uint32_t kHideFlagsMask = 0x3Fu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr int kCachedClassIDShift = 21;

    // Inline, as the constructors of every derived class are: a run of objects made for a load then
    // writes each object's header once, with its class's own fields, instead of once per level.
    explicit Object(MemoryLabel label, ObjectCreationMode = kCreateObjectDefault)
        : m_InstanceID(0),
          m_Flags(static_cast<uint32_t>(label) & kMemoryLabelMask),
          m_EventList(nullptr),
          m_ScriptingHandle(0),
          m_ScriptingWrapper(nullptr)
    {
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ~Object() override;
    // Called while the object is unregistered: it has left the instance-ID map but still has its ID.
    virtual void ReleaseBeforeDestroy();
    virtual void PostLoad(int32_t loadMode);
    virtual void PostLoadOnLoadingThread();
    virtual void CheckConsistency();
    virtual void ResetToDefaults();
    virtual void ResetFromContext();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool AssetFlag() const;
    void SetHideFlags(uint32_t hideFlags) override;
    virtual size_t GetExtraMemoryUsage() const;
    int32_t GetClassID() const override;
    // With a wrapper: keeps it alive through a strong handle. With null: clears the wrapper's native
    // pointer and frees the handle.
    virtual void AttachScriptingWrapper(void* wrapper);
    virtual bool IsScriptComponent() const;

    // The serialization passes. A derived class's pass visits its base part first.
    void TransferWrite(SerializedWriter& transfer) override;
    void TransferRead(SerializedReader& transfer) override;
    void TransferRemapReferences(PPtrRemapper& transfer) override;
    void TransferTypeTree(TypeTreeBuilder& transfer) override;
    void TransferReadSwapped(SerializedSwapReader& transfer) override;
    void TransferReadByName(TypeTreeReader& transfer) override;
    // The transfer routine of the Object part: it has no serialized fields. Derived routines call
    // their base's first.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    // What the serialization helpers ask of an object: the type-tree root (the registered class name
    // and size) and the label for what a read pass allocates for it.
    TypeTreeRoot GetTypeTreeRoot() const override;
    MemoryLabel GetMemoryLabel() const final { return static_cast<MemoryLabel>(m_Flags & kMemoryLabelMask); }

    int32_t GetInstanceID() const { return m_InstanceID; }
    // For the persistent manager, which sets positive IDs before RegisterWithExistingInstanceID.
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    uint32_t GetFlags() const { return m_Flags; }
    // Bit 13 of the flags word is free in the object model. A pass of one area may mark objects with it
    // for its own duration (the legacy animation marks the transforms it binds while it binds them),
    // and clears every mark it set before it ends.
    static constexpr uint32_t kTransientMarkBit = 1u << 13;
    bool HasTransientMark() const { return (m_Flags & kTransientMarkBit) != 0; }
    void SetTransientMark(bool marked) { m_Flags = marked ? (m_Flags | kTransientMarkBit) : (m_Flags & ~kTransientMarkBit); }
    uint32_t GetHideFlags() const { return (m_Flags & kHideFlagsMask) >> kHideFlagsShift; }
    bool IsPersistent() const override { return (m_Flags & kPersistentBit) != 0; }
    bool IsModelObject() const final { return true; }
    // Final, as SetPersistentForRead below sets the same bit and reads the same label without calling
    // it or GetMemoryLabel.
    void SetPersistent(bool persistent) final;
    MemoryLabel SetPersistentForRead(bool persistent) final
    {
        m_Flags = persistent ? (m_Flags | kPersistentBit) : (m_Flags & ~kPersistentBit);
        return static_cast<MemoryLabel>(m_Flags & kMemoryLabelMask);
    }
    // The ClassID cached when the object was registered; nothing reads it before that.
    int32_t GetCachedClassID() const { return static_cast<int32_t>(m_Flags >> kCachedClassIDShift); }
    // No ClassID was ever cached: the object was never entered in the instance-ID map (the cached ID of
    // every class but Object itself is not 0).
    bool NeverRegistered() const { return (m_Flags >> kCachedClassIDShift) == 0; }
    void CacheClassID();
    void CacheClassID(int32_t classID);

    EventEntry* GetEventList() const { return m_EventList; }
    void SetEventList(EventEntry* first) { m_EventList = first; }
    int32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    void* GetScriptingWrapper() const { return m_ScriptingWrapper; }

    // `delete object` runs the object model's deletion: a registered object is unregistered first, and
    // the storage is freed under the object's own memory label.
    void operator delete(Object* object, std::destroying_delete_t);

private:
    int32_t m_InstanceID;
    uint32_t m_Flags;
    EventEntry* m_EventList;
    int32_t m_ScriptingHandle;
    void* m_ScriptingWrapper;
};

// Base of GameObject, Component and NamedObject. Adds nothing to Object.
class EditorExtension : public Object
{
    QUARN_DECLARE_OBJECT_CLASS(EditorExtension, Object)
    explicit EditorExtension(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Object(label, mode) {}
};

MemoryLabel GetMemoryLabel(const Object* object);

// The object lock: one recursive mutex guarding the instance-ID map and the run-time ID counter.
// Insertions and erasures take it; other threads read the map only while holding it; the main thread
// reads without it.
void LockObjectTable();
void UnlockObjectTable();
class ObjectTableLock
{
public:
    ObjectTableLock() { LockObjectTable(); }
    ~ObjectTableLock() { UnlockObjectTable(); }
    ObjectTableLock(const ObjectTableLock&) = delete;
    ObjectTableLock& operator=(const ObjectTableLock&) = delete;
};

// Lets go of one hold of the object lock for the scope when the calling thread holds it, and takes it
// back at the end: around a release step that waits for a worker thread, so that the worker and other
// threads can take the lock meanwhile. Without a hold it does nothing.
class ObjectTableUnlockScope
{
public:
    ObjectTableUnlockScope();
    ~ObjectTableUnlockScope();
    ObjectTableUnlockScope(const ObjectTableUnlockScope&) = delete;
    ObjectTableUnlockScope& operator=(const ObjectTableUnlockScope&) = delete;

private:
    bool m_Released;
};

// Registration.
Object* AssignNewInstanceID(Object* object);
// The caller holds the object lock.
void InsertIntoInstanceIDMap(Object* object);
void InsertIntoInstanceIDMapLocked(Object* object);
// For an object whose positive ID the persistent manager set; the caller holds the object lock. False
// when the map held the ID already (it then keeps the object it had).
bool RegisterWithExistingInstanceID(Object* object);
// The process-wide instance-ID map, for a caller that holds the object lock and enters many objects
// at once; null before the object model starts.
InstanceIDMap* LockedInstanceIDMap();
// Makes room in the instance-ID map for count more objects; the caller holds the object lock.
void ReserveInstanceIDMap(size_t count);
// Moves the run-time counter to -10000 when it is above (so the next ID is -10002 or lower).
void ReserveRunTimeInstanceIDs();
// The next run-time ID without the lock; the caller holds it.
int32_t NextRunTimeInstanceIDNoLock();

// Lookup.
Object* ResolvePPtr(int32_t instanceID);
Object* LoadObjectForInstanceID(int32_t instanceID);
Object* ResolvePPtrForLoading(int32_t instanceID, bool threaded);
void InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int64_t& pathID);
int32_t LocalIdentifierToInstanceID(int32_t fileID, int64_t pathID);
bool CanResolveInstanceID(int32_t instanceID);
// The caller holds the object lock.
void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count);
// The live object with the ID, or null, without loading; the caller holds the object lock or is the
// main thread.
Object* InstanceIDMapFind(int32_t instanceID);
// Asks the processor to fetch the map bucket where a lookup of the ID starts; a hint for loops over
// many IDs, which changes nothing and needs no lock.
void PrefetchInstanceIDMapBucket(int32_t instanceID);
// Walking the live objects: the first live bucket at or after the given one, or
// InstanceIDMapBucketCount() at the end. Read the entry with InstanceIDMapObjectAt.
size_t InstanceIDMapSkipFree(size_t bucket);
size_t InstanceIDMapBucketCount();
Object* InstanceIDMapObjectAt(size_t bucket);
// The number of live objects in the map.
size_t InstanceIDMapLiveCount();
// How many entries have left the map so far: while it stays the same, every object entered since is
// still there under its ID. Any thread may read it; inline, as the awake queue asks before every
// post-load. (Counted under the object lock.)
extern std::atomic<uint64_t> g_InstanceIDMapErasures;
inline uint64_t InstanceIDMapEraseCount() { return g_InstanceIDMapErasures.load(std::memory_order_acquire); }
bool IsInPlayMode();

// Destruction.
void DestroyObjectNow(Object* object);
// The caller holds the object lock.
void DeleteObjectInternal(Object* object);
void DeleteObjectLocked(Object* object);
void DestroyObjectByInstanceID(int32_t instanceID);
// The caller holds the object lock.
void UnregisterObjectBeforeDelete(Object* object);
void DeleteUnregisteredObject(Object* object);
void SetImmediateDestroyBlocked(bool blocked);
bool IsImmediateDestroyBlocked();

// Event callbacks: a list per object, newest first, called on the main thread.
enum ObjectEventCode : int32_t
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventWillDestroy = 2,
    kObjectEventAnimatorUnbind = 3,
};
using ObjectEventCallback = void (*)(void* userData, Object* object, int32_t eventCode);

struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

void AddObjectEventCallback(Object* object, ObjectEventCallback callback, void* userData);
void RemoveObjectEventCallback(Object* object, ObjectEventCallback callback, void* userData);
bool HasObjectEventCallback(const Object* object, ObjectEventCallback callback, void* userData);
void InvokeObjectEventCallbacks(Object* object, int32_t eventCode);
// The pool "EventManager" the entries come from (24-byte elements in 4,096-byte blocks, "PoolAlloc"):
// made by the start-up pass, or by the first entry added before it; null after the clean-up pass.
BlockAllocator* GetObjectEventPool();
