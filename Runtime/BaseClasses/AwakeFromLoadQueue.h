#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/RecentClassAnswers.h"
#include "Runtime/Utilities/dynamic_array.h"

// Objects read, cloned or activated together, announced to the engine in dependency order: managers,
// other assets, physics bodies, 2D colliders, canvases, game objects and components, animators, (class
// 156), script components. Holds plain pointers and owns none of the objects; one thread uses it, and
// entries are looked up again by instance ID before each call, so objects destroyed in between are
// skipped. The look-up is left out while it cannot find anything else: when the queue registered every
// entry itself (RegisterAll) and no object has left the instance-ID map since.
class AwakeFromLoadQueue
{
public:
    static constexpr int kBucketCount = 9;
    static constexpr int kScriptBucket = 8;

    struct Item
    {
        Object* object;
        int32_t instanceID; // 0 when the object has none
        int32_t classID;
    };

    explicit AwakeFromLoadQueue(MemoryLabel label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // Room for count items in each of buckets 1 to 8.
    void Reserve(size_t count);
    // Empties the queue and lets go of the buckets' storage, which Empty keeps.
    void ReleaseStorage();
    void Add(Object& object);

    // Under the object lock, once for the whole queue: caches each object's ClassID and enters it in the
    // instance-ID map, in bucket order, then insertion order.
    void RegisterAll();
    // Add and RegisterAll in one go, for an empty queue filled all at once: under one hold of the
    // object lock, each object objectAt(index) answers for 0 to count - 1 (null: none for that index)
    // is queued and has its ClassID cached while its memory is at hand; then the queued objects are
    // entered in the instance-ID map in one sweep over the queue, in bucket order, then in that order.
    template<class ObjectAt>
    void AddAndRegisterAll(size_t count, ObjectAt&& objectAt)
    {
        AddAndRegisterAll(count, objectAt, [](Object&, int32_t) {});
    }
    // The same, telling visit(object, classID) of each object as it is queued, before any is entered
    // in the map.
    template<class ObjectAt, class Visit>
    void AddAndRegisterAll(size_t count, ObjectAt&& objectAt, Visit&& visit)
    {
        ObjectTableLock lock;
        Fill fill = BeginFill(count);
        for (size_t i = 0; i < count; ++i)
        {
            Object* object = objectAt(i);
            if (object == nullptr)
                continue;
            // As Add queues it.
            const int32_t classID = object->GetClassID();
            const int bucket = m_RecentBuckets.Get(classID, [](int32_t id) { return BucketForClassID(id); });
            if (fill.sizes[bucket] == fill.capacities[bucket])
                MakeRoomForFill(fill, bucket, count - i);
            Item* const items = m_Buckets[bucket].data();
            const int32_t instanceID = object->GetInstanceID();
            // A load queues its objects in the order of their IDs: the post-loads then need no sort.
            if (fill.sizes[bucket] != 0 && items[fill.sizes[bucket] - 1].instanceID > instanceID)
                fill.ascending[bucket] = false;
            items[fill.sizes[bucket]++] = Item{object, instanceID, classID};
            object->CacheClassID(classID);
            visit(*object, classID);
        }
        EndFill(fill);
    }

    // Sorts the bucket by ascending instance ID, then post-loads each object that still resolves
    // (leaving out the calls that do nothing: a plain transform's but in a default load). Bucket
    // numbers outside 0 to 8 do nothing.
    void PostLoadBucket(int bucket, int32_t loadMode);
    // PostLoadBucket with load mode 3 for every bucket in order.
    void PostLoadAll();
    // Bucket by bucket, in insertion order except the script bucket, which is first sorted by execution
    // order: consistency checks (when asked) for the whole bucket, then its post-loads.
    void PostLoadInScriptOrder(int32_t loadMode, bool checkConsistency);

    // Empty one bucket or all of them, freeing their storage.
    void ClearBucket(int bucket);
    void Clear();
    // Empties every bucket and keeps its storage, for a queue filled again and again.
    void Empty();

    const dynamic_array<Item>& GetBucket(int bucket) const { return m_Buckets[bucket]; }
    // Whether a look-up of each entry's ID (ID 0 aside, which finds nothing) finds the entry's own
    // object, as the post-loads' look-ups would: at once when every entry went into the instance-ID
    // map under its ID and no object has left the map since, else by looking each up in the map (which
    // loads nothing). Main thread.
    bool EveryEntryFindsItsObject() const;
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    static int BucketForClassID(int32_t classID);
    // The execution order of the item's script; 0 for objects that are gone, are not script components
    // or have no script.
    static int32_t ScriptExecutionOrderOf(const Item& item);

private:
    // A one-pass fill writes its items in place behind each bucket's end, and sets the sizes once at
    // the end. A bucket that runs out of room takes room for the rest of the objects.
    struct Fill
    {
        size_t starts[kBucketCount]; // the sizes before the fill
        size_t sizes[kBucketCount];
        size_t capacities[kBucketCount];
        bool ascending[kBucketCount]; // the bucket's IDs do not descend anywhere
        bool allRegistered;
        size_t count; // the objects the fill was told of, for the instance-ID map's room
    };
    Fill BeginFill(size_t count);
    void MakeRoomForFill(Fill& fill, int bucket, size_t remaining);
    // Sets the sizes, makes room in the instance-ID map and enters the items the fill added.
    void EndFill(Fill& fill);

    void SortScriptBucketByExecutionOrder();
    void SortByInstanceIDKeepingOrder(dynamic_array<Item>& items);
    // Every entry went into the map under its ID and none has left it since.
    bool EveryEntryRegistered() const;
    // The object of an entry as a look-up by its instance ID would find it (null when gone).
    Object* LiveObjectOf(const Item& item) const;

    MemoryLabel m_Label;
    dynamic_array<Item> m_Buckets[kBucketCount];
    // The buckets of the classes last added.
    RecentClassAnswers<int> m_RecentBuckets;
    // Whether each bucket's items are known to be in ascending ID order (equal IDs in any order),
    // which its post-loads' stable sort would then leave as they are.
    bool m_Ascending[kBucketCount];
    // RegisterAll entered every entry under its ID, and the map's erasure count then.
    bool m_AllRegistered = false;
    uint64_t m_RegisteredEraseCount = 0;
};
