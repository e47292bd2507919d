#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/Memory/Allocation.h"
#include "SceneTestSupport.h"

namespace
{
using Events = std::vector<std::string>;

// What the queue's objects saw: "PostLoad <name> <mode>" and "Check <name>".
Events g_QueueEvents;

// A component that answers with any ClassID, so that one recording class can stand in every bucket.
class PretendObject final : public Component
{
public:
    PretendObject(int32_t classID, const char* name) : Component(kMemBaseObject), m_PretendClassID(classID), m_Label(name) {}
    int32_t GetClassID() const override { return m_PretendClassID; }
    void PostLoad(int32_t loadMode) override
    {
        g_QueueEvents.push_back("PostLoad " + m_Label + " " + std::to_string(loadMode));
        if (onPostLoad)
            onPostLoad();
    }
    void CheckConsistency() override { g_QueueEvents.push_back("Check " + m_Label); }

    std::function<void()> onPostLoad; // runs after the post-load is recorded

private:
    int32_t m_PretendClassID;
    std::string m_Label;
};

// Execution orders by instance ID; objects it does not know have order 0.
class FakeScriptHooks : public ScriptComponentHooks
{
public:
    FakeScriptHooks() { SetScriptComponentHooks(this); }
    ~FakeScriptHooks() override { SetScriptComponentHooks(nullptr); }
    bool IsMarkedDestroyed(const Component&) override { return false; }
    const void* GetScriptClass(const Component&) override { return nullptr; }
    const void* GetScriptClassOfAsset(const Object&) override { return nullptr; }
    std::string GetScriptClassName(const void*) override { return ""; }
    std::string GetScriptClassFullName(const void*) override { return ""; }
    bool WrapperIsOfClass(const Component&, const void*) override { return false; }
    void CopyScript(const Component&, Component&) override {}
    void BindProducedScript(Component&, int32_t, Object*) override {}
    int32_t GetExecutionOrder(const Component& component) override
    {
        auto it = orders.find(component.GetInstanceID());
        return it != orders.end() ? it->second : 0;
    }
    std::map<int32_t, int32_t> orders;
};

class AwakeFromLoadQueueTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        g_QueueEvents.clear();
    }
    void TearDown() override
    {
        // Pretend ClassIDs may be unknown to the registry, so these are not left to the class walk.
        for (PretendObject* object : m_Made)
        {
            if (object->GetInstanceID() != 0 && InstanceIDMapFind(object->GetInstanceID()) == object)
                DestroyObjectNow(object);
            else
                DeleteUnregisteredObject(object);
        }
        m_Made.clear();
        SceneTest::TearDown();
        g_QueueEvents.clear();
    }

    // An object not yet in the instance-ID map, as loading produces them; ID 0 means it has none.
    PretendObject* MakeUnregistered(int32_t classID, const char* name, int32_t instanceID)
    {
        void* memory = AllocateWithLabel(sizeof(PretendObject), kMemBaseObject, 16, "", __LINE__);
        auto* object = ::new (memory) PretendObject(classID, name);
        object->SetInstanceID(instanceID);
        m_Made.push_back(object);
        return object;
    }
    // A registered object with a new run-time ID.
    PretendObject* MakePretend(int32_t classID, const char* name)
    {
        PretendObject* object = MakeUnregistered(classID, name, 0);
        AssignNewInstanceID(object);
        return object;
    }

    void Destroy(PretendObject* object)
    {
        std::erase(m_Made, object);
        DestroyObjectNow(object);
    }

    static Events TakeQueueEvents()
    {
        Events events;
        events.swap(g_QueueEvents);
        return events;
    }

private:
    std::vector<PretendObject*> m_Made;
};

TEST_F(AwakeFromLoadQueueTest, BucketsFollowTheClassTestsInTheirOrder)
{
    struct Case
    {
        int32_t classID;
        int bucket;
    };
    const Case cases[] = {
        {ClassIDs::Animator, 6},          // a Behaviour, but tested before components
        {ClassIDs::ScriptBehaviour, 8},
        {156, 7},                         // no class of this build
        {ClassIDs::Rigidbody2D, 2},
        {ClassIDs::Rigidbody, 2},
        {ClassIDs::Collider2D, 3},        // a class derives from itself
        {ClassIDs::CircleCollider2D, 3},
        {ClassIDs::BoxCollider2D, 3},
        {ClassIDs::GameObject, 5},
        {ClassIDs::Canvas, 4},            // a Behaviour, but tested before components
        {ClassIDs::Component, 5},
        {ClassIDs::Transform, 5},
        {ClassIDs::Behaviour, 5},
        {ProbeComponent::kClassID, 5},
        {ClassIDs::GameManager, 0},
        {ClassIDs::TimeManager, 0},
        {ClassIDs::TagManager, 0},
        {ClassIDs::Texture2D, 1},
        {ClassIDs::Object, 1},
        {TestThing::kClassID, 1},
        {0, 1},
        {-5, 1},
        {100000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AwakeFromLoadQueue::BucketForClassID(c.classID), c.bucket) << "ClassID " << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, PostLoadAllGoesByBucketThenAscendingInstanceID)
{
    // Made in reverse of the wanted order and added in a shuffled one.
    PretendObject* canvas = MakePretend(ClassIDs::Canvas, "canvas");
    PretendObject* collider = MakePretend(ClassIDs::BoxCollider2D, "collider");
    PretendObject* body = MakePretend(ClassIDs::Rigidbody2D, "body");
    PretendObject* texture = MakePretend(ClassIDs::Texture2D, "texture");
    PretendObject* manager = MakePretend(ClassIDs::TimeManager, "manager");
    PretendObject* first = MakePretend(ClassIDs::Component, "first");  // higher (less negative) ID
    PretendObject* second = MakePretend(ClassIDs::Component, "second");
    ASSERT_GT(first->GetInstanceID(), second->GetInstanceID());

    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (PretendObject* object : {first, texture, canvas, second, manager, collider, body})
        queue.Add(*object);
    EXPECT_EQ(queue.GetBucket(5).size(), 2u);
    EXPECT_EQ(queue.GetBucket(5)[0].object, first);
    EXPECT_EQ(queue.GetBucket(5)[0].instanceID, first->GetInstanceID());
    EXPECT_EQ(queue.GetBucket(5)[0].classID, ClassIDs::Component);

    queue.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad manager 3", "PostLoad texture 3", "PostLoad body 3", "PostLoad collider 3",
                                         "PostLoad canvas 3", "PostLoad second 3", "PostLoad first 3"}));

    // One bucket alone, with the caller's mode.
    queue.PostLoadBucket(3, 4);
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad collider 4"}));
    queue.PostLoadBucket(-1, 4);
    queue.PostLoadBucket(AwakeFromLoadQueue::kBucketCount, 4);
    EXPECT_TRUE(TakeQueueEvents().empty());
}

TEST_F(AwakeFromLoadQueueTest, SortingABucketByInstanceIDKeepsTheOrderOfEqualIDs)
{
    // IDs over the whole signed range, the extremes included, each shared by several objects, some of
    // them 0 (objects without an ID). None resolves, so only the order of the bucket is seen.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    std::vector<AwakeFromLoadQueue::Item> expected;
    auto add = [&](int32_t instanceID) {
        queue.Add(*MakeUnregistered(ClassIDs::Component, "sorted", instanceID));
        expected.push_back(queue.GetBucket(5).back());
    };
    add(INT32_MAX);
    for (int i = 0; i < 400; ++i)
        add(int32_t((int64_t(i) * 7919 % 97 - 48) * 44000000));
    add(INT32_MIN);
    add(INT32_MAX);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const AwakeFromLoadQueue::Item& a, const AwakeFromLoadQueue::Item& b) { return a.instanceID < b.instanceID; });

    queue.PostLoadBucket(5, 4);
    const dynamic_array<AwakeFromLoadQueue::Item>& sorted = queue.GetBucket(5);
    ASSERT_EQ(sorted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(sorted[i].object, expected[i].object) << i;
        ASSERT_EQ(sorted[i].instanceID, expected[i].instanceID) << i;
    }
    EXPECT_TRUE(TakeQueueEvents().empty());
}

TEST_F(AwakeFromLoadQueueTest, SortingIDsThatDifferOnlyInTheirLowBytesKeepsTheOrderOfEqualIDs)
{
    // A load's IDs often share their high bytes: sets that differ in no byte, the lowest one, the lowest
    // two and the lowest three (an odd number of differing bytes included), each large enough for the
    // radix sort, scrambled and with every ID several times.
    struct Case
    {
        int32_t base;
        int32_t spread; // IDs are base + a multiple of spread below 256 x spread
    };
    const Case cases[] = {{5000, 0}, {65536, 1}, {10000, 2}, {-3000000, 4099}, {0x12000000, 65537}};
    for (const Case& test : cases)
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        std::vector<AwakeFromLoadQueue::Item> expected;
        for (int i = 0; i < 600; ++i)
        {
            const int32_t id = test.base + int32_t(int64_t(i) * 7919 % 251) * test.spread;
            queue.Add(*MakeUnregistered(ClassIDs::Component, "sorted", id));
            expected.push_back(queue.GetBucket(5).back());
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const AwakeFromLoadQueue::Item& a, const AwakeFromLoadQueue::Item& b) { return a.instanceID < b.instanceID; });

        queue.PostLoadBucket(5, 4);
        const dynamic_array<AwakeFromLoadQueue::Item>& sorted = queue.GetBucket(5);
        ASSERT_EQ(sorted.size(), expected.size()) << test.base;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ(sorted[i].object, expected[i].object) << test.base << " " << test.spread << " at " << i;
            ASSERT_EQ(sorted[i].instanceID, expected[i].instanceID) << test.base << " " << test.spread << " at " << i;
        }
    }
    EXPECT_TRUE(TakeQueueEvents().empty());
}

TEST_F(AwakeFromLoadQueueTest, ScriptOrderKeepsInsertionOrderOutsideTheScriptBucket)
{
    PretendObject* early = MakePretend(ClassIDs::Component, "early");
    PretendObject* late = MakePretend(ClassIDs::Component, "late");
    PretendObject* manager = MakePretend(ClassIDs::GameManager, "manager");

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*late);
    queue.Add(*early);
    queue.Add(*manager);
    queue.PostLoadInScriptOrder(8, false);
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad manager 8", "PostLoad late 8", "PostLoad early 8"}));

    // With the consistency pass, a whole bucket is checked before any of it is post-loaded.
    queue.PostLoadInScriptOrder(4, true);
    EXPECT_EQ(TakeQueueEvents(), (Events{"Check manager", "PostLoad manager 4", "Check late", "Check early",
                                         "PostLoad late 4", "PostLoad early 4"}));
}

TEST_F(AwakeFromLoadQueueTest, ScriptBucketGoesByExecutionOrderThenHigherInstanceID)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> orders; // per script, in making order (IDs descend)
        std::vector<int> addOrder;   // indices into the made scripts
        bool hooks;
        Events expected;
    };
    const Case cases[] = {
        {"lower execution order first", {0, -100}, {0, 1}, true, {"PostLoad s1 8", "PostLoad s0 8"}},
        {"equal orders: higher ID first", {0, 0}, {1, 0}, true, {"PostLoad s0 8", "PostLoad s1 8"}},
        {"orders before IDs", {5, 0, 5, -1}, {0, 1, 2, 3}, true,
         {"PostLoad s3 8", "PostLoad s1 8", "PostLoad s0 8", "PostLoad s2 8"}},
        {"no script bridge: all order 0", {-100, 100}, {1, 0}, false, {"PostLoad s0 8", "PostLoad s1 8"}},
    };
    for (const Case& c : cases)
    {
        FakeScriptHooks hooks;
        if (!c.hooks)
            SetScriptComponentHooks(nullptr);
        std::vector<PretendObject*> scripts;
        for (size_t i = 0; i < c.orders.size(); ++i)
        {
            const std::string name = "s" + std::to_string(i);
            scripts.push_back(MakePretend(ClassIDs::ScriptBehaviour, name.c_str()));
            hooks.orders[scripts.back()->GetInstanceID()] = c.orders[i];
        }
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (int index : c.addOrder)
            queue.Add(*scripts[index]);
        // A component ahead of the scripts shows the bucket is still last.
        queue.Add(*MakePretend(ClassIDs::Component, "component"));
        queue.PostLoadInScriptOrder(8, false);

        Events expected{"PostLoad component 8"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(TakeQueueEvents(), expected) << c.what;
    }
}

TEST_F(AwakeFromLoadQueueTest, ExecutionOrderIsZeroForGoneAndNonScriptObjects)
{
    FakeScriptHooks hooks;
    PretendObject* script = MakePretend(ClassIDs::ScriptBehaviour, "script");
    PretendObject* other = MakePretend(ClassIDs::Component, "other");
    hooks.orders[script->GetInstanceID()] = 7;
    hooks.orders[other->GetInstanceID()] = 9;

    using Item = AwakeFromLoadQueue::Item;
    EXPECT_EQ(AwakeFromLoadQueue::ScriptExecutionOrderOf(Item{script, script->GetInstanceID(), ClassIDs::ScriptBehaviour}), 7);
    EXPECT_EQ(AwakeFromLoadQueue::ScriptExecutionOrderOf(Item{other, other->GetInstanceID(), ClassIDs::Component}), 0);
    EXPECT_EQ(AwakeFromLoadQueue::ScriptExecutionOrderOf(Item{nullptr, 0, ClassIDs::ScriptBehaviour}), 0);
    const int32_t goneID = script->GetInstanceID();
    Destroy(script);
    EXPECT_EQ(AwakeFromLoadQueue::ScriptExecutionOrderOf(Item{nullptr, goneID, ClassIDs::ScriptBehaviour}), 0);
}

TEST_F(AwakeFromLoadQueueTest, ObjectsDestroyedAfterBeingQueuedAreSkipped)
{
    FakeScriptHooks hooks;
    PretendObject* kept = MakePretend(ClassIDs::Component, "kept");
    PretendObject* gone = MakePretend(ClassIDs::Component, "gone");
    PretendObject* keptScript = MakePretend(ClassIDs::ScriptBehaviour, "keptScript");
    PretendObject* goneScript = MakePretend(ClassIDs::ScriptBehaviour, "goneScript");
    PretendObject* idless = MakeUnregistered(ClassIDs::Component, "idless", 0); // nothing to look it up by

    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (PretendObject* object : {kept, gone, keptScript, goneScript, idless})
        queue.Add(*object);
    Destroy(gone);
    Destroy(goneScript);

    LogCapture log;
    queue.PostLoadInScriptOrder(8, true);
    EXPECT_EQ(TakeQueueEvents(), (Events{"Check kept", "PostLoad kept 8", "Check keptScript", "PostLoad keptScript 8"}));
    queue.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad kept 3", "PostLoad keptScript 3"}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(AwakeFromLoadQueueTest, RegisterAllEntersLoadedObjectsWithTheirClassIDs)
{
    PretendObject* body = MakeUnregistered(ClassIDs::Rigidbody2D, "body", 7001);
    PretendObject* manager = MakeUnregistered(ClassIDs::TimeManager, "manager", 7002);
    ASSERT_EQ(InstanceIDMapFind(7001), nullptr);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    queue.Add(*body);
    queue.Add(*manager);
    queue.RegisterAll();

    EXPECT_EQ(InstanceIDMapFind(7001), body);
    EXPECT_EQ(InstanceIDMapFind(7002), manager);
    EXPECT_EQ(body->GetCachedClassID(), ClassIDs::Rigidbody2D);
    EXPECT_EQ(manager->GetCachedClassID(), ClassIDs::TimeManager);
    queue.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad manager 3", "PostLoad body 3"}));
}

// After RegisterAll the queue trusts its own entries only while no object has left the map.
TEST_F(AwakeFromLoadQueueTest, RegisteredEntriesStillSkipWhatAPostLoadDestroysAndFollowTheMap)
{
    PretendObject* first = MakeUnregistered(ClassIDs::Component, "first", 7102);
    PretendObject* victim = MakeUnregistered(ClassIDs::Component, "victim", 7104);
    PretendObject* last = MakeUnregistered(ClassIDs::Component, "last", 7106);
    first->onPostLoad = [&] { Destroy(victim); };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (PretendObject* object : {last, victim, first})
        queue.Add(*object);
    queue.RegisterAll();
    queue.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad first 3", "PostLoad last 3"}));

    // An entry whose ID the map held already: the post-load goes to the object the map has, as a
    // look-up by ID finds it, never to the entry's own.
    PretendObject* holder = MakeUnregistered(ClassIDs::Component, "holder", 7110);
    PretendObject* impostor = MakeUnregistered(ClassIDs::Component, "impostor", 7110);
    AwakeFromLoadQueue first7110(kMemTempAlloc);
    first7110.Add(*holder);
    first7110.RegisterAll();
    AwakeFromLoadQueue again(kMemTempAlloc);
    again.Add(*impostor);
    again.RegisterAll();
    EXPECT_EQ(InstanceIDMapFind(7110), holder);
    again.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad holder 3"}));
    impostor->SetInstanceID(0);
}

// The one-pass fill of a load: what Add and RegisterAll together do, null entries left out.
TEST_F(AwakeFromLoadQueueTest, AddAndRegisterAllQueuesAndRegistersInOnePass)
{
    const auto fill = [](AwakeFromLoadQueue& queue, std::vector<Object*> objects) {
        queue.AddAndRegisterAll(objects.size(), [&objects](size_t i) { return objects[i]; });
    };
    PretendObject* body = MakeUnregistered(ClassIDs::Rigidbody2D, "body", 7201);
    PretendObject* manager = MakeUnregistered(ClassIDs::TimeManager, "manager", 7202);
    PretendObject* victim = MakeUnregistered(ClassIDs::Component, "victim", 7204);
    body->onPostLoad = [&] { Destroy(victim); };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    fill(queue, {victim, nullptr, body, manager});
    EXPECT_EQ(InstanceIDMapFind(7201), body);
    EXPECT_EQ(InstanceIDMapFind(7202), manager);
    EXPECT_EQ(InstanceIDMapFind(7204), victim);
    EXPECT_EQ(body->GetCachedClassID(), ClassIDs::Rigidbody2D);
    EXPECT_EQ(manager->GetCachedClassID(), ClassIDs::TimeManager);
    // In bucket order; what a post-load destroys is skipped although the queue registered it.
    queue.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad manager 3", "PostLoad body 3"}));

    // An ID the map held already, and a queue that was not empty: every entry is looked up by its ID.
    PretendObject* holder = MakeUnregistered(ClassIDs::Component, "holder", 7210);
    PretendObject* impostor = MakeUnregistered(ClassIDs::Component, "impostor", 7210);
    PretendObject* early = MakeUnregistered(ClassIDs::Component, "early", 7212);
    PretendObject* late = MakeUnregistered(ClassIDs::Component, "late", 7214);
    AwakeFromLoadQueue first7210(kMemTempAlloc);
    fill(first7210, {holder});
    AwakeFromLoadQueue again(kMemTempAlloc);
    fill(again, {impostor});
    EXPECT_EQ(InstanceIDMapFind(7210), holder);
    again.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad holder 3"}));
    impostor->SetInstanceID(0);
    AwakeFromLoadQueue mixed(kMemTempAlloc);
    mixed.Add(*early); // queued, never registered
    fill(mixed, {late});
    EXPECT_EQ(InstanceIDMapFind(7212), nullptr);
    // The entry queued before the fill stays ahead of those it added.
    const dynamic_array<AwakeFromLoadQueue::Item>& both = mixed.GetBucket(5);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].object, early);
    EXPECT_EQ(both[1].object, late);
    mixed.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad late 3"}));
    early->SetInstanceID(0);
}

// A bucket's post-loads go by ascending ID however it was filled: a fill whose IDs descend, a fill
// after an Add of a higher ID, Adds out of order, or a script bucket put in execution order first.
TEST_F(AwakeFromLoadQueueTest, PostLoadsGoByAscendingIDHoweverTheBucketWasFilled)
{
    struct Case
    {
        const char* what;
        std::vector<int> added;   // offsets of the IDs queued by Add first
        std::vector<int> filled;  // then by one fill
        int32_t classID;
    };
    const Case cases[] = {
        {"fill descending", {}, {4, 2, 0}, ClassIDs::Component},
        {"fill below an Add", {6}, {2, 4}, ClassIDs::Component},
        {"Adds out of order", {2, 0}, {}, ClassIDs::Component},
        {"fill ascending", {}, {0, 2, 4}, ClassIDs::Component},
        {"script bucket in execution order", {}, {0, 2, 4}, ClassIDs::ScriptBehaviour},
    };
    int32_t base = 7600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        base += 100;
        FakeScriptHooks hooks;
        std::map<int32_t, PretendObject*> byID;
        const auto make = [&](int offset) {
            PretendObject* object = MakeUnregistered(c.classID, std::to_string(offset).c_str(), base + offset);
            byID[base + offset] = object;
            // Execution order against the IDs.
            hooks.orders[base + offset] = -offset;
            return object;
        };
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (int offset : c.added)
        {
            PretendObject* object = make(offset);
            ObjectTableLock lock;
            RegisterWithExistingInstanceID(object);
            queue.Add(*object);
        }
        std::vector<Object*> objects;
        for (int offset : c.filled)
            objects.push_back(make(offset));
        queue.AddAndRegisterAll(objects.size(), [&objects](size_t i) { return objects[i]; });
        const int bucket = AwakeFromLoadQueue::BucketForClassID(c.classID);
        if (bucket == AwakeFromLoadQueue::kScriptBucket)
        {
            queue.PostLoadInScriptOrder(8, false);
            ASSERT_EQ(TakeQueueEvents(), (Events{"PostLoad 4 8", "PostLoad 2 8", "PostLoad 0 8"}));
        }
        Events expected;
        for (const auto& [id, object] : byID)
            expected.push_back("PostLoad " + std::to_string(id - base) + " 3");
        queue.PostLoadBucket(bucket, 3);
        EXPECT_EQ(TakeQueueEvents(), expected);
    }
}

// The registration sweep of a fill, which fetches the map's buckets ahead: more objects than it
// fetches ahead in one bucket, a null entry, an object whose ID changed after it was made (entered
// under the one it carries when queued), and an ID the map held already, in another bucket.
TEST_F(AwakeFromLoadQueueTest, AddAndRegisterAllEntersEachObjectUnderTheIDItCarries)
{
    std::vector<Object*> objects;
    for (int i = 0; i < int(InstanceIDMap::kInsertFetchAhead) + 5; ++i)
        objects.push_back(MakeUnregistered(ClassIDs::Component, "component", 7400 + 2 * i));
    objects[3] = nullptr;
    objects[5]->SetInstanceID(7498);
    PretendObject* holder = MakePretend(ClassIDs::Component, "holder");
    PretendObject* impostor = MakeUnregistered(ClassIDs::TimeManager, "impostor", holder->GetInstanceID());
    objects.push_back(impostor);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.AddAndRegisterAll(objects.size(), [&objects](size_t i) { return objects[i]; });
    for (size_t i = 0; i + 1 < objects.size(); ++i)
    {
        if (objects[i] == nullptr)
            continue;
        EXPECT_EQ(InstanceIDMapFind(objects[i]->GetInstanceID()), objects[i]) << i;
        EXPECT_EQ(static_cast<PretendObject*>(objects[i])->GetCachedClassID(), ClassIDs::Component) << i;
    }
    EXPECT_EQ(InstanceIDMapFind(7498), objects[5]);
    EXPECT_EQ(InstanceIDMapFind(7410), nullptr);
    EXPECT_EQ(InstanceIDMapFind(holder->GetInstanceID()), holder);
    EXPECT_EQ(queue.GetBucket(5).size(), objects.size() - 2);
    ASSERT_EQ(queue.GetBucket(0).size(), 1u);
    EXPECT_EQ(queue.GetBucket(0)[0].object, impostor);
    // The impostor's entry resolves to the holder, which is post-loaded in its place.
    queue.PostLoadAll();
    const Events events = TakeQueueEvents();
    ASSERT_EQ(events.size(), objects.size() - 1);
    EXPECT_EQ(events.front(), "PostLoad holder 3");
    impostor->SetInstanceID(0);
}

// A fill that outgrows the room made for it, in one bucket and then another, keeps every entry in order.
TEST_F(AwakeFromLoadQueueTest, AddAndRegisterAllOutgrowsItsReserve)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(MakeUnregistered(ClassIDs::Component, "component", 7300 + 2 * i));
    for (int i = 0; i < 3; ++i)
        objects.push_back(MakeUnregistered(ClassIDs::TimeManager, "manager", 7320 + 2 * i));
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(2);
    queue.AddAndRegisterAll(objects.size(), [&objects](size_t i) { return objects[i]; });
    const dynamic_array<AwakeFromLoadQueue::Item>& components = queue.GetBucket(5);
    const dynamic_array<AwakeFromLoadQueue::Item>& managers = queue.GetBucket(0);
    ASSERT_EQ(components.size(), 5u);
    ASSERT_EQ(managers.size(), 3u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(components[i].object, objects[i]);
        EXPECT_EQ(components[i].instanceID, 7300 + 2 * int32_t(i));
        EXPECT_EQ(components[i].classID, ClassIDs::Component);
        EXPECT_EQ(InstanceIDMapFind(components[i].instanceID), objects[i]);
    }
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(managers[i].object, objects[5 + i]);
        EXPECT_EQ(managers[i].classID, ClassIDs::TimeManager);
    }
}

TEST_F(AwakeFromLoadQueueTest, ClearingFreesOneBucketOrAll)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*MakePretend(ClassIDs::GameManager, "manager"));
    queue.Add(*MakePretend(ClassIDs::Canvas, "canvas"));
    queue.Add(*MakePretend(ClassIDs::ScriptBehaviour, "script"));
    EXPECT_EQ(queue.GetBucket(4).get_memory_label(), kMemTempAlloc);

    queue.ClearBucket(4);
    queue.ClearBucket(-1);
    queue.ClearBucket(AwakeFromLoadQueue::kBucketCount);
    EXPECT_EQ(queue.GetBucket(4).size(), 0u);
    EXPECT_EQ(queue.GetBucket(4).capacity(), 0u);
    EXPECT_EQ(queue.GetBucket(4).get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(queue.GetBucket(0).size(), 1u);
    queue.PostLoadAll();
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad manager 3", "PostLoad script 3"}));

    queue.Clear();
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        EXPECT_EQ(queue.GetBucket(bucket).capacity(), 0u) << "bucket " << bucket;
    queue.PostLoadAll();
    EXPECT_TRUE(TakeQueueEvents().empty());
}

TEST_F(AwakeFromLoadQueueTest, ActivationWakesByBucketAndScriptsByExecutionOrder)
{
    FakeScriptHooks hooks;
    GameObject* gameObject = Make("object", nullptr, kNoExtra, false);
    PretendObject* lateScript = MakePretend(ClassIDs::ScriptBehaviour, "lateScript");
    PretendObject* earlyScript = MakePretend(ClassIDs::ScriptBehaviour, "earlyScript");
    PretendObject* animator = MakePretend(ClassIDs::Animator, "animator");
    PretendObject* canvas = MakePretend(ClassIDs::Canvas, "canvas");
    PretendObject* body = MakePretend(ClassIDs::Rigidbody2D, "body");
    PretendObject* plain = MakePretend(ClassIDs::Component, "plain");
    PretendObject* other = MakePretend(ClassIDs::Component, "other");
    hooks.orders[lateScript->GetInstanceID()] = 50;
    hooks.orders[earlyScript->GetInstanceID()] = -50;
    for (PretendObject* component : {lateScript, earlyScript, animator, plain, canvas, other, body})
        gameObject->AttachComponent(component);
    TakeQueueEvents(); // attaching wakes each component on its own

    gameObject->Activate();
    // Components of one bucket keep the component-list order; scripts go by execution order.
    EXPECT_EQ(TakeQueueEvents(), (Events{"PostLoad body 8", "PostLoad canvas 8", "PostLoad plain 8", "PostLoad other 8",
                                         "PostLoad animator 8", "PostLoad earlyScript 8", "PostLoad lateScript 8"}));
}
}
