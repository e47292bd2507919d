#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Memory/MemoryLabels.h"

struct ActivationEntry;
class PPtrRemapper;
class SerializedReader;
class SerializedSwapReader;
class SerializedWriter;
class TypeTreeBuilder;
class TypeTreeReader;
struct TypeTreeRoot;

// One engine object as the serialized-file reader sees it: its class, its persistent and hide-flag
// bits, and the six passes. The object model implements it for its objects (the names and signatures
// are the object's own); tests implement it over plain classes with DECLARE_TRANSFER_PASSES(override).
class PersistentObject
{
public:
    virtual ~PersistentObject() = default;

    virtual int32_t GetClassID() const = 0;
    virtual MemoryLabel GetMemoryLabel() const = 0;
    // The class name and address ranges the type-tree pass records.
    virtual TypeTreeRoot GetTypeTreeRoot() const = 0;
    virtual bool IsPersistent() const = 0;
    virtual void SetPersistent(bool persistent) = 0;
    // SetPersistent, then GetMemoryLabel, in one call: a stream batch asks both of every object it reads.
    virtual MemoryLabel SetPersistentForRead(bool persistent)
    {
        SetPersistent(persistent);
        return GetMemoryLabel();
    }
    virtual void SetHideFlags(uint32_t hideFlags) = 0;
    // True only for the object model's own objects (the model may then take the object as one of
    // its own without a checked cast); other implementations keep the default.
    virtual bool IsModelObject() const { return false; }

    virtual void TransferWrite(SerializedWriter& transfer) = 0;
    virtual void TransferRead(SerializedReader& transfer) = 0;
    virtual void TransferRemapReferences(PPtrRemapper& transfer) = 0;
    virtual void TransferTypeTree(TypeTreeBuilder& transfer) = 0;
    virtual void TransferReadSwapped(SerializedSwapReader& transfer) = 0;
    virtual void TransferReadByName(TypeTreeReader& transfer) = 0;
};

// What the persistent layer needs of the object model: its class registry and its instance-ID map.
// The object model installs one at start-up; without one no class is known and no object is in memory.
class PersistentObjectModel
{
public:
    virtual ~PersistentObjectModel() = default;

    // The class is registered with a factory (objects of it can be produced).
    virtual bool CanProduceClass(int32_t classID) = 0;
    // The class is registered and not abstract.
    virtual bool IsConcreteClass(int32_t classID) = 0;
    virtual std::string ClassIDToName(int32_t classID) = 0;

    // A new object of the class that already carries the instance ID (none for 0) but is not entered in
    // the instance-ID map; null when the class cannot be produced.
    virtual PersistentObject* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label) = 0;
    // Up to count such objects of one class into out, the i-th carrying instanceIDs[i] (every one none
    // when instanceIDs is null), as count calls of ProduceObject would make them; answers how many
    // (fewer when producing failed: the first one not made is where it failed). Here: ProduceObject for
    // each.
    virtual size_t ProduceObjects(int32_t classID, MemoryLabel label, const int32_t* instanceIDs, PersistentObject** out,
                                  size_t count);
    // Whether a stream batch may produce an object of the class before its turn comes. Not an object
    // that binding a script component looks for at the component's production (a script's asset).
    // Here: every class.
    virtual bool CanProduceAhead(int32_t classID);
    // Enters the object in the instance-ID map under a persistent ID.
    virtual void RegisterInstanceID(PersistentObject* object, int32_t instanceID) = 0;
    // The object in memory with the ID, or null; never loads.
    virtual PersistentObject* FindObject(int32_t instanceID) = 0;
    // Sets to 0 every listed ID whose object is in memory. Here: FindObject for each.
    virtual void ClearLiveInstanceIDs(int32_t* instanceIDs, size_t count);
    // Moves the run-time (negative) ID counter to -10000 or below.
    virtual void ReserveRunTimeInstanceIDs() = 0;

    // The loading steps of a produced object: the one after its read (on the reading thread) and the
    // one after it entered the instance-ID map (load mode 3 for objects loaded from a file).
    virtual void PostLoadOnLoadingThread(PersistentObject* object);
    virtual void PostLoad(PersistentObject* object, int32_t loadMode);
    // False when PostLoadOnLoadingThread does nothing for the objects ProduceObject makes for the
    // class, which a stream batch then leaves uncalled; asked about a class once or a few times a
    // batch. Here: true.
    virtual bool HasLoadingThreadStep(int32_t classID);
    // A produced object that the file gives a script: binds a script component to the script before
    // any of its fields is read. The script is the object in memory or queued under the ID, or null;
    // nothing is loaded. Objects that are no script components are left alone.
    virtual void BindProducedScript(PersistentObject* object, int32_t scriptInstanceID, PersistentObject* script);
    // A batch of reads on this thread begins and ends; batches nest and only the outermost one counts.
    // What a read could not resolve yet because the object it names is read later in the batch is
    // resolved at the end, which comes after every read of the batch and before its objects are
    // integrated (PostLoad). Here: nothing.
    virtual void BeginReadBatch();
    virtual void EndReadBatch();

    struct LoadedObject
    {
        PersistentObject* object;
        int32_t instanceID;
    };
    // Enters every object in the instance-ID map, then post-loads them (mode 3) in the object model's
    // own order. Here: registration, then post-loads, both in the given order.
    virtual void AwakeLoadedObjects(const LoadedObject* objects, size_t count);
    // AwakeLoadedObjects for the objects of a stream batch's queue entries, in their order; entries
    // with a marker key (the deleted one: taken out of the queue early) or without an object are left
    // out. Here:
    // AwakeLoadedObjects over the others.
    virtual void AwakeQueuedObjects(const ActivationEntry* entries, size_t count);
    // Makes whatever links the object model keeps between the objects agree (for the engine, game
    // objects, their components and transforms, as the awake calls above make them agree), before any
    // of them is integrated on its own or is left unwoken. None is registered or post-loaded here, and
    // none is destroyed. Here: nothing.
    virtual void RepairLinksOfLoaded(PersistentObject* const* objects, size_t count);
};

// Installs (or, with null, removes) the object model. Not owned.
void SetPersistentObjectModel(PersistentObjectModel* model);
PersistentObjectModel* GetPersistentObjectModel();
