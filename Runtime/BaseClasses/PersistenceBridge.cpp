#include "Runtime/BaseClasses/PersistenceBridge.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LoadedHierarchyRepair.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectSlotPool.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/ActivationQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentObjectModel.h"

namespace
{
// Every object the serialization layer is handed is an Object; anything else (a stand-in of another
// layer) is refused rather than cast blindly. The check runs several times per loaded object: Object
// answers it through one virtual call it cannot be overridden in.
Object* AsObject(PersistentObject* object)
{
    return object != nullptr && object->IsModelObject() ? static_cast<Object*>(object) : nullptr;
}

// The class registry and the instance-ID map, as the serialized-file reader and the persistent
// manager ask for them.
class EngineObjectModel final : public PersistentObjectModel
{
public:
    bool CanProduceClass(int32_t classID) override
    {
        const ClassRTTI* rtti = LookupClassRTTI(classID);
        return rtti != nullptr && rtti->factory != nullptr;
    }

    bool IsConcreteClass(int32_t classID) override
    {
        const ClassRTTI* rtti = LookupClassRTTI(classID);
        return rtti != nullptr && !rtti->isAbstract;
    }

    std::string ClassIDToName(int32_t classID) override { return ::ClassIDToName(classID); }

    PersistentObject* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label) override
    {
        // The object takes its persistent ID now, and enters the instance-ID map only when it is
        // integrated on the main thread. Without an ID it is left without one (not given a run-time ID).
        if (instanceID != 0)
            return ::ProduceObject(classID, instanceID, label, kCreateObjectDeferred);
        const ClassRTTI* rtti = LookupClassRTTI(classID);
        return rtti != nullptr && rtti->factory != nullptr ? rtti->factory(label, kCreateObjectDeferred) : nullptr;
    }

    size_t ProduceObjects(int32_t classID, MemoryLabel label, const int32_t* instanceIDs, PersistentObject** out,
                          size_t count) override
    {
        // One look-up for the run, and the class's storage for it in one request where it has a run factory.
        const ClassRTTI* rtti = LookupClassRTTI(classID);
        if (rtti == nullptr || rtti->factory == nullptr)
            return 0;
        constexpr size_t kStretch = 64;
        Object* made[kStretch];
        size_t done = 0;
        while (done < count)
        {
            const size_t wanted = count - done < kStretch ? count - done : kStretch;
            size_t got = 0;
            if (rtti->runFactory != nullptr)
                got = rtti->runFactory(label, kCreateObjectDeferred, made, wanted);
            else
                while (got < wanted && (made[got] = rtti->factory(label, kCreateObjectDeferred)) != nullptr)
                    ++got;
            for (size_t i = 0; i < got; ++i)
            {
                // As ProduceObject gives it its ID.
                if (instanceIDs != nullptr && instanceIDs[done + i] != 0)
                {
                    made[i]->SetInstanceID(instanceIDs[done + i]);
                    made[i]->CacheClassID();
                }
                out[done + i] = made[i];
            }
            done += got;
            if (got < wanted)
                break;
        }
        return done;
    }

    // BindProducedScript looks for a script's asset among the queued objects.
    bool CanProduceAhead(int32_t classID) override { return !IsDerivedFrom(classID, ClassIDs::ScriptAsset); }

    void RegisterInstanceID(PersistentObject* persistentObject, int32_t instanceID) override
    {
        Object* object = AsObject(persistentObject);
        if (object == nullptr || instanceID == 0)
            return;
        ObjectTableLock lock;
        object->SetInstanceID(instanceID);
        RegisterWithExistingInstanceID(object);
    }

    PersistentObject* FindObject(int32_t instanceID) override
    {
        // Callers may be on the loading thread: the map is read under the object lock there.
        ObjectTableLock lock;
        return InstanceIDMapFind(instanceID);
    }

    void ClearLiveInstanceIDs(int32_t* instanceIDs, size_t count) override
    {
        // One lock for the whole list: a batch names thousands of IDs.
        ObjectTableLock lock;
        for (size_t i = 0; i < count; ++i)
        {
            // The map's buckets of a large batch are far apart in memory: fetch a few ahead.
            if (i + 8 < count)
                PrefetchInstanceIDMapBucket(instanceIDs[i + 8]);
            if (instanceIDs[i] != 0 && InstanceIDMapFind(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
        }
    }

    void ReserveRunTimeInstanceIDs() override { ::ReserveRunTimeInstanceIDs(); }

    void PostLoadOnLoadingThread(PersistentObject* persistentObject) override
    {
        if (Object* object = AsObject(persistentObject))
            object->PostLoadOnLoadingThread();
    }

    // Answered by class: objects of another layer get no step from this model whatever their class.
    bool HasLoadingThreadStep(int32_t classID) override { return ClassHasLoadingThreadStep(classID); }

    void PostLoad(PersistentObject* persistentObject, int32_t loadMode) override
    {
        if (Object* object = AsObject(persistentObject))
            object->PostLoad(loadMode);
    }

    void BindProducedScript(PersistentObject* persistentObject, int32_t scriptInstanceID, PersistentObject* script) override
    {
        Object* object = AsObject(persistentObject);
        if (object == nullptr || !IsDerivedFrom(object->GetClassID(), ClassIDs::ScriptBehaviour))
            return;
        Object* scriptAsset = AsObject(script);
        if (scriptAsset != nullptr && !IsDerivedFrom(scriptAsset->GetClassID(), ClassIDs::ScriptAsset))
            scriptAsset = nullptr;
        if (ScriptComponentHooks* hooks = GetScriptComponentHooks())
            hooks->BindProducedScript(static_cast<Component&>(*object), scriptInstanceID, scriptAsset);
    }

    // The pooled storage of the objects a batch reads is taken several slots at a time.
    void BeginReadBatch() override
    {
        BeginObjectSlotRun();
        if (ScriptComponentHooks* hooks = GetScriptComponentHooks())
            hooks->BeginReadBatch();
    }

    void EndReadBatch() override
    {
        if (ScriptComponentHooks* hooks = GetScriptComponentHooks())
            hooks->EndReadBatch();
        EndObjectSlotRun();
    }

    void AwakeLoadedObjects(const LoadedObject* objects, size_t count) override
    {
        AwakeAll(
            count, [objects](size_t i) -> PersistentObject* { return objects[i].object; },
            [objects](size_t i) { return objects[i].instanceID; });
    }

    void AwakeQueuedObjects(const ActivationEntry* entries, size_t count) override
    {
        AwakeAll(
            count,
            [entries](size_t i) -> PersistentObject* {
                const int32_t key = entries[i].instanceID;
                return key != ActivationQueue::kEmptyKey && key != ActivationQueue::kDeletedKey ? entries[i].object : nullptr;
            },
            [entries](size_t i) { return entries[i].instanceID; });
    }

    void RepairLinksOfLoaded(PersistentObject* const* objects, size_t count) override
    {
        // The repair's own queue, of the game objects and components only: nothing is registered from
        // it or post-loaded. Its reports name classes as registered objects have them cached. Each
        // object is checked as it is queued, with the next ones fetched ahead, as the awake does.
        AwakeFromLoadQueue queue(kMemTempAlloc);
        LoadedHierarchyCheck check;
        int32_t askedClassID = ClassIDs::GameObject;
        bool linked = true;
        for (size_t i = 0; i < count; ++i)
        {
            if (i + 16 < count)
                if (const char* ahead = reinterpret_cast<const char*>(objects[i + 16]))
                {
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                }
            Object* object = AsObject(objects[i]);
            if (object == nullptr)
                continue;
            const int32_t classID = object->GetClassID();
            if (classID != askedClassID)
            {
                askedClassID = classID;
                linked = classID == ClassIDs::GameObject || IsDerivedFrom(classID, ClassIDs::Component);
            }
            if (!linked)
                continue;
            object->CacheClassID(classID);
            queue.Add(*object);
            check.Visit(*object, classID);
        }
        RepairLoadedHierarchy(queue, check);
    }

    // Lets go of the kept queue's storage, unless an awake is using it, while the engine's allocators
    // still stand: the object model stops before them.
    void ReleaseKeptQueue()
    {
        if (!m_KeptQueueInUse.exchange(true, std::memory_order_acquire))
        {
            m_KeptQueue.ReleaseStorage();
            m_KeptQueueInUse.store(false, std::memory_order_release);
        }
    }

private:
    // The objects objectAt(index) answers for 0 to count - 1 (null: none for that index), each under
    // the ID instanceIDAt(index) answers.
    template<class ObjectAt, class InstanceIDAt>
    void AwakeAll(size_t count, ObjectAt&& objectAt, InstanceIDAt&& instanceIDAt)
    {
        // The objects already carry their IDs (set when they were produced); the queue registers them
        // and post-loads them in the engine's class order. One queue serves load after load, so that
        // its items go into memory written before; a post-load that loads again, inside this call,
        // fills a queue of its own. The fill gives a bucket room for the rest of the objects when it
        // first runs out.
        AwakeFromLoadQueue fresh(kMemTempAlloc);
        const bool keptFree = !m_KeptQueueInUse.exchange(true, std::memory_order_acquire);
        AwakeFromLoadQueue& queue = keptFree ? m_KeptQueue : fresh;
        // Each object is given its ID, queued and checked for the hierarchy repair in one visit; the
        // queue then registers them all. (Both queues start empty, as the check needs.)
        //
        // A game object's post-load is made in that visit too, while the object is at hand, when it is
        // quiet (GameObject::PostLoadAheadIfQuiet; its list as the hierarchy check has just found it)
        // and the queue holds only game objects and plain transforms, whose post-loads do nothing in
        // this mode: no other object's post-load then runs before a game object's turn, a quiet
        // post-load reads and changes nothing of another object, and the post-load pass is left
        // nothing to do. Any other object, a game object whose post-load would do more, or a hierarchy
        // the repair is to change takes every post-load made ahead back before the repair runs, and
        // the pass then makes them all in their order.
        LoadedHierarchyCheck check;
        bool postLoadAhead = !Transform::PostLoadHasWork(kPostLoadFromFile);
        size_t postLoadedAhead = 0;
        queue.AddAndRegisterAll(
            count,
            [&objectAt, &instanceIDAt, count](size_t i) -> Object* {
                // The objects of a large load are far apart in memory: fetch a few ahead, the first
                // two cache lines of each (a game object's state and a transform's parent link lie in
                // the second).
                if (i + 16 < count)
                {
                    // An entry can be empty: its second line is no address to form.
                    const char* ahead = reinterpret_cast<const char*>(objectAt(i + 16));
                    if (ahead != nullptr)
                    {
                        __builtin_prefetch(ahead);
                        __builtin_prefetch(ahead + 64);
                    }
                }
                Object* object = AsObject(objectAt(i));
                if (object != nullptr)
                    object->SetInstanceID(instanceIDAt(i));
                return object;
            },
            [&](Object& object, int32_t classID) {
                check.Visit(object, classID);
                if (!postLoadAhead)
                    return;
                // The pass post-loads no object under ID 0 (a look-up of it finds nothing).
                if (classID == ClassIDs::GameObject && check.Clean() && object.GetInstanceID() != 0 &&
                    static_cast<GameObject&>(object).PostLoadAheadIfQuiet())
                    ++postLoadedAhead;
                else if (classID != ClassIDs::Transform)
                    postLoadAhead = false;
            });
        // The note each post-load would have made, once for all those made ahead: their game objects
        // were out of everyone else's reach until the queue entered them in the map just now.
        if (postLoadedAhead != 0)
            NoteMessageHandlingChanged();
        // The pass post-loads the object a look-up of each entry's ID finds, which for an ID the map
        // held already under another object is not the entry's own.
        const bool postLoadsMade =
            postLoadAhead && check.LeavesGameObjectsAsTheyAre(queue) && queue.EveryEntryFindsItsObject();
        if (!postLoadsMade && postLoadedAhead != 0)
            UndoPostLoadsAhead(queue, postLoadedAhead);
        RepairLoadedHierarchy(queue, check);
        if (!postLoadsMade)
            queue.PostLoadAll();
        if (keptFree)
        {
            queue.Empty();
            m_KeptQueueInUse.store(false, std::memory_order_release);
        }
    }

    // The game objects post-loaded ahead are the first ones the fill queued: those of their bucket,
    // in the order queued (a bucket is sorted only as it is post-loaded).
    static void UndoPostLoadsAhead(const AwakeFromLoadQueue& queue, size_t count)
    {
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(AwakeFromLoadQueue::BucketForClassID(ClassIDs::GameObject)))
        {
            if (count == 0)
                break;
            if (item.classID != ClassIDs::GameObject)
                continue;
            static_cast<GameObject*>(item.object)->UndoPostLoadAhead();
            --count;
        }
    }

    AwakeFromLoadQueue m_KeptQueue{kMemSTL};
    std::atomic<bool> m_KeptQueueInUse{false};
};

// The persistent manager's side of the object model's persistence calls.
class PersistentManagerHooks final : public PersistenceHooks
{
public:
    Object* LoadObject(int32_t instanceID) override
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager != nullptr ? AsObject(manager->LoadObject(instanceID)) : nullptr;
    }

    // A read never loads what it references: the object comes unread and is read before its batch ends.
    Object* ReadObjectForLoadingThread(int32_t instanceID) override
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr)
            return FindLive(instanceID);
        return AsObject(manager->GetOrProduceUnread(instanceID));
    }

    bool IsObjectOnDisk(int32_t instanceID) override
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager != nullptr && manager->IsObjectOnDisk(instanceID);
    }

    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode) override
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(instanceID, mode);
        else if (Object* object = FindLive(instanceID))
            object->SetPersistent(false);
    }

    void RaiseInstanceIDFloors() override
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->RaiseInstanceIDFloors();
        else
            ::ReserveRunTimeInstanceIDs();
    }

    void InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int64_t& pathID) override
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        LocalIdentifier local = manager != nullptr ? manager->InstanceIDToLocalIdentifier(instanceID) : LocalIdentifier{};
        fileID = local.fileID;
        pathID = local.pathID;
    }

    int32_t LocalIdentifierToInstanceID(int32_t fileID, int64_t pathID) override
    {
        // Relative to the file being read; the read holds the manager's stream lock.
        PersistentManager* manager = GetPersistentManagerPtr();
        if (manager == nullptr)
            return 0;
        return manager->LocalIdentifierToInstanceID(manager->GetActiveReadStream(), LocalIdentifier{fileID, pathID});
    }

    // The read holds the manager's stream lock, as for the identifiers above.
    bool IsOfFileBeingRead(int32_t instanceID) override
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager == nullptr || manager->IsOfActiveReadStream(instanceID);
    }

    // The manager exists from engine start to shutdown, so a lock taken here is released on it.
    void Lock() override
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->Lock();
    }

    void Unlock() override
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->Unlock();
    }

    void GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs,
                                     std::vector<int32_t>& classIDs) override
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
    }

    int32_t PathAndPathIDToInstanceID(const std::string& path, int64_t pathID) override
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager != nullptr ? manager->PathAndPathIDToInstanceID(path, pathID) : 0;
    }

private:
    static Object* FindLive(int32_t instanceID)
    {
        ObjectTableLock lock;
        return InstanceIDMapFind(instanceID);
    }
};

EngineObjectModel g_EngineObjectModel;
PersistentManagerHooks g_PersistentManagerHooks;
}

void InstallPersistenceBridge()
{
    SetPersistentObjectModel(&g_EngineObjectModel);
    SetPersistenceHooks(&g_PersistentManagerHooks);
}

void RemovePersistenceBridge()
{
    if (GetPersistenceHooks() == &g_PersistentManagerHooks)
        SetPersistenceHooks(nullptr);
    if (GetPersistentObjectModel() == &g_EngineObjectModel)
        SetPersistentObjectModel(nullptr);
    g_EngineObjectModel.ReleaseKeptQueue();
}
