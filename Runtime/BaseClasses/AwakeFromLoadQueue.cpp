#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
constexpr int kManagerBucket = 0;
// How many entries ahead the loops over large queues ask for the memory they will touch.
constexpr size_t kAwakeFetchAhead = 8;
// Buckets at least this long are sorted by radix, shorter ones by merging.
constexpr size_t kRadixSortMinimum = 256;

bool IsValidBucket(int bucket) { return bucket >= 0 && bucket < AwakeFromLoadQueue::kBucketCount; }
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemoryLabel label) : m_Label(label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket.set_memory_label(label);
    for (bool& ascending : m_Ascending)
        ascending = true;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int bucket = kManagerBucket + 1; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].reserve(count);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    // The virtual answer equals the cached one once the object is registered, and is already right for
    // loaded objects that are queued before their registration.
    const int32_t classID = object.GetClassID();
    const int bucket = m_RecentBuckets.Get(classID, [](int32_t id) { return BucketForClassID(id); });
    dynamic_array<Item>& items = m_Buckets[bucket];
    if (!items.empty() && items[items.size() - 1].instanceID > object.GetInstanceID())
        m_Ascending[bucket] = false;
    items.push_back(Item{&object, object.GetInstanceID(), classID});
    m_AllRegistered = false;
}

void AwakeFromLoadQueue::RegisterAll()
{
    ObjectTableLock lock;
    size_t count = 0;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        count += bucket.size();
    ReserveInstanceIDMap(count);
    bool allRegistered = true;
    for (dynamic_array<Item>& bucket : m_Buckets)
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            // Objects and buckets of a large load are far apart in memory: fetch a few ahead.
            if (i + kAwakeFetchAhead < bucket.size())
            {
                __builtin_prefetch(bucket[i + kAwakeFetchAhead].object);
                PrefetchInstanceIDMapBucket(bucket[i + kAwakeFetchAhead].instanceID);
            }
            Object* object = bucket[i].object;
            const bool entered = RegisterWithExistingInstanceID(object);
            allRegistered = allRegistered && entered && object->GetInstanceID() == bucket[i].instanceID;
        }
    m_AllRegistered = allRegistered;
    m_RegisteredEraseCount = InstanceIDMapEraseCount();
}

AwakeFromLoadQueue::Fill AwakeFromLoadQueue::BeginFill(size_t count)
{
    Fill fill;
    fill.allRegistered = true;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        fill.allRegistered = fill.allRegistered && bucket.empty();
    fill.count = count;
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        fill.starts[bucket] = m_Buckets[bucket].size();
        fill.sizes[bucket] = m_Buckets[bucket].size();
        fill.capacities[bucket] = m_Buckets[bucket].owns_data() ? m_Buckets[bucket].capacity() : 0;
        fill.ascending[bucket] = m_Ascending[bucket];
    }
    return fill;
}

void AwakeFromLoadQueue::MakeRoomForFill(Fill& fill, int bucket, size_t remaining)
{
    dynamic_array<Item>& items = m_Buckets[bucket];
    items.resize_uninitialized(fill.sizes[bucket]);
    items.reserve(fill.sizes[bucket] + remaining);
    fill.capacities[bucket] = items.capacity();
}

void AwakeFromLoadQueue::EndFill(Fill& fill)
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        m_Buckets[bucket].resize_uninitialized(fill.sizes[bucket]);
        m_Ascending[bucket] = fill.ascending[bucket];
    }
    // As RegisterWithExistingInstanceID enters each (the ClassIDs are cached already), with the map at
    // hand for the whole sweep. The map makes its room for them only now, nothing having used it since
    // the fill began. A room that grows the table writes its buckets, which are then still in the
    // cache for the sweep; one that only drops the erasures of the load before takes a new stamp and
    // writes none, and the buckets the sweep enters are cold: the sweep fetches them ahead itself
    // (InstanceIDMap::InsertEach).
    ReserveInstanceIDMap(fill.count);
    InstanceIDMap* map = LockedInstanceIDMap();
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        const Item* items = m_Buckets[bucket].data() + fill.starts[bucket];
        const size_t count = fill.sizes[bucket] - fill.starts[bucket];
        if (count == 0)
            continue;
        const bool entered = map != nullptr && map->InsertEach(
                                                   count, [items](size_t i) { return items[i].instanceID; },
                                                   [items](size_t i) { return items[i].object; });
        fill.allRegistered = fill.allRegistered && entered;
    }
    m_AllRegistered = fill.allRegistered;
    m_RegisteredEraseCount = InstanceIDMapEraseCount();
}

bool AwakeFromLoadQueue::EveryEntryRegistered() const
{
    return m_AllRegistered && InstanceIDMapEraseCount() == m_RegisteredEraseCount;
}

bool AwakeFromLoadQueue::EveryEntryFindsItsObject() const
{
    if (EveryEntryRegistered())
        return true;
    for (const dynamic_array<Item>& items : m_Buckets)
        for (const Item& item : items)
            if (item.instanceID != 0 && InstanceIDMapFind(item.instanceID) != item.object)
                return false;
    return true;
}

Object* AwakeFromLoadQueue::LiveObjectOf(const Item& item) const
{
    // Every entry went into the map under its ID and none has left it since: the look-up would find
    // the entry's own object. ID 0 resolves to nothing.
    if (item.instanceID != 0 && EveryEntryRegistered())
        return item.object;
    return ResolvePPtr(item.instanceID);
}

void AwakeFromLoadQueue::SortByInstanceIDKeepingOrder(dynamic_array<Item>& items)
{
    // A stable sort by instance ID. The thousands of items a load queues go through a least-significant-
    // byte-first radix sort of the ID (biased, so that unsigned order is signed order), which is stable
    // pass by pass and much faster than merging; short buckets take the plain stable sort.
    const size_t count = items.size();
    // A load queues its objects in the order of their IDs: nothing to do then.
    if (std::is_sorted(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; }))
        return;
    if (count < kRadixSortMinimum)
    {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
        return;
    }
    dynamic_array<Item> other(m_Label);
    other.resize_uninitialized(count);
    dynamic_array<Item>* from = &items;
    dynamic_array<Item>* to = &other;
    for (unsigned shift = 0; shift < 32; shift += 8)
    {
        size_t starts[257] = {};
        for (size_t i = 0; i < count; ++i)
            ++starts[((uint32_t((*from)[i].instanceID) ^ 0x80000000u) >> shift & 0xFFu) + 1];
        // A byte that is the same in every ID (the high ones of a load's IDs usually are) would move
        // each item to where it already is: its pass is left out.
        if (std::find(std::begin(starts), std::end(starts), count) != std::end(starts))
            continue;
        for (size_t digit = 0; digit < 256; ++digit)
            starts[digit + 1] += starts[digit];
        for (size_t i = 0; i < count; ++i)
            (*to)[starts[(uint32_t((*from)[i].instanceID) ^ 0x80000000u) >> shift & 0xFFu]++] = (*from)[i];
        std::swap(from, to);
    }
    // After an odd number of passes the sorted items are in the other array.
    if (from != &items)
        items.swap(other);
}

void AwakeFromLoadQueue::PostLoadBucket(int bucket, int32_t loadMode)
{
    if (!IsValidBucket(bucket))
        return;
    dynamic_array<Item>& items = m_Buckets[bucket];
    if (!m_Ascending[bucket])
    {
        SortByInstanceIDKeepingOrder(items);
        m_Ascending[bucket] = true;
    }
    // A plain transform's post-load does nothing in most modes (see Transform::PostLoadHasWork).
    const bool skipTransforms = !Transform::PostLoadHasWork(loadMode);
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i + kAwakeFetchAhead < items.size())
        {
            // Only a hint: an object destroyed meanwhile is fetched for nothing, never read.
            if (!m_AllRegistered)
                PrefetchInstanceIDMapBucket(items[i + kAwakeFetchAhead].instanceID);
            __builtin_prefetch(items[i + kAwakeFetchAhead].object);
        }
        if (skipTransforms && items[i].classID == ClassIDs::Transform)
            continue;
        // Asked before every call: a post-load may destroy other objects of the queue.
        if (Object* object = LiveObjectOf(items[i]))
            object->PostLoad(loadMode);
    }
}

void AwakeFromLoadQueue::PostLoadAll()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        PostLoadBucket(bucket, kPostLoadFromFile);
}

void AwakeFromLoadQueue::PostLoadInScriptOrder(int32_t loadMode, bool checkConsistency)
{
    SortScriptBucketByExecutionOrder();
    for (dynamic_array<Item>& items : m_Buckets)
    {
        if (checkConsistency)
            for (size_t i = 0; i < items.size(); ++i)
                if (Object* object = LiveObjectOf(items[i]))
                    object->CheckConsistency();
        for (size_t i = 0; i < items.size(); ++i)
            if (Object* object = LiveObjectOf(items[i]))
                object->PostLoad(loadMode);
    }
}

void AwakeFromLoadQueue::ClearBucket(int bucket)
{
    if (!IsValidBucket(bucket))
        return;
    dynamic_array<Item> empty(m_Label);
    m_Buckets[bucket].swap(empty);
    m_Ascending[bucket] = true;
}

void AwakeFromLoadQueue::Clear()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        ClearBucket(bucket);
}

void AwakeFromLoadQueue::Empty()
{
    for (dynamic_array<Item>& items : m_Buckets)
        items.clear();
    for (bool& ascending : m_Ascending)
        ascending = true;
    m_RecentBuckets = RecentClassAnswers<int>();
    m_AllRegistered = false;
}

void AwakeFromLoadQueue::ReleaseStorage()
{
    Empty();
    for (dynamic_array<Item>& items : m_Buckets)
    {
        dynamic_array<Item> none(items.get_memory_label());
        items.swap(none);
    }
}

int AwakeFromLoadQueue::BucketForClassID(int32_t classID)
{
    if (classID == ClassIDs::Animator)
        return 6;
    if (classID == ClassIDs::ScriptBehaviour)
        return kScriptBucket;
    if (classID == 156)
        return 7;
    if (classID == ClassIDs::Rigidbody2D || classID == ClassIDs::Rigidbody)
        return 2;
    if (IsDerivedFrom(classID, ClassIDs::Collider2D))
        return 3;
    if (classID == ClassIDs::GameObject)
        return 5;
    if (classID == ClassIDs::Canvas)
        return 4;
    if (IsDerivedFrom(classID, ClassIDs::Component))
        return 5;
    if (IsDerivedFrom(classID, ClassIDs::GameManager))
        return kManagerBucket;
    return 1;
}

int32_t AwakeFromLoadQueue::ScriptExecutionOrderOf(const Item& item)
{
    Object* object = ResolvePPtr(item.instanceID);
    if (object == nullptr || !IsDerivedFrom(object->GetClassID(), ClassIDs::ScriptBehaviour))
        return 0;
    ScriptComponentHooks* hooks = GetScriptComponentHooks();
    return hooks != nullptr ? hooks->GetExecutionOrder(*static_cast<const Component*>(object)) : 0;
}

void AwakeFromLoadQueue::SortScriptBucketByExecutionOrder()
{
    dynamic_array<Item>& items = m_Buckets[kScriptBucket];
    if (items.size() < 2)
        return;
    // Each order is looked up once: the lookup goes through the instance-ID map and the script bridge.
    std::vector<std::pair<int32_t, Item>> keyed;
    keyed.reserve(items.size());
    for (const Item& item : items)
        keyed.emplace_back(ScriptExecutionOrderOf(item), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.instanceID > b.second.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        items[i] = keyed[i].second;
    m_Ascending[kScriptBucket] = false;
}
