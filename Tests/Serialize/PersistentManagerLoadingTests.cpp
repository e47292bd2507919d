#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <filesystem>
#include <set>

#include "Runtime/Serialize/ActivationQueue.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Thread.h"
#include "SerializeTestSupport.h"
#include "SerializedTestObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// An object whose read routine runs a test's code between two fields.
class ReentrantCrate : public TestPersistentObject
{
public:
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kClassID = 1003;
    static const char* GetTypeString() { return "ReentrantCrate"; }
    ReentrantCrate() : TestPersistentObject(kClassID, "ReentrantCrate") {}

    static std::function<void()> s_OnRead;
    int32_t m_Before = 0;
    int32_t m_After = 0;
};

std::function<void()> ReentrantCrate::s_OnRead;

template<class TransferFunction>
void ReentrantCrate::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Before, "m_Before");
    if (transfer.IsReading() && s_OnRead)
        s_OnRead();
    transfer.Transfer(m_After, "m_After");
}
IMPLEMENT_TRANSFER_PASSES(ReentrantCrate)

namespace
{
constexpr int32_t kGhostClassID = 1004; // written, never registered with the object model

int32_t ResolveForLoading(int32_t fileID, int64_t pathID)
{
    PersistentManager& manager = GetPersistentManager();
    return manager.LocalIdentifierToInstanceID(manager.GetActiveReadStream(), LocalIdentifier{fileID, pathID});
}

void CountObject(PersistentObject*, int32_t, void* userData) { ++*static_cast<int*>(userData); }

struct ProgressTrace
{
    std::atomic<float> value{-1.0f};
    std::vector<float> seen;
};

void TraceProgress(PersistentObject*, int32_t, void* userData)
{
    auto* trace = static_cast<ProgressTrace*>(userData);
    trace->seen.push_back(trace->value.load());
}

class PersistentManagerLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatePersistentManager();
        m_Model.AddClass(Crate::kClassID, "Crate", [] { return std::make_unique<Crate>(); });
        m_Model.AddClass(ReentrantCrate::kClassID, "ReentrantCrate", [] { return std::make_unique<ReentrantCrate>(); });
        ObjectReferenceHooks hooks;
        hooks.localIdentifierToInstanceID = &ResolveForLoading;
        SetObjectReferenceHooks(&hooks);
    }
    void TearDown() override
    {
        ReentrantCrate::s_OnRead = nullptr;
        SetObjectReferenceHooks(nullptr);
        CleanupPersistentManager();
    }

    PersistentManager& Manager() { return GetPersistentManager(); }

    // Crates at path IDs 1..count; each one after the first refers to the one before it.
    // ghostAt adds an object of an unregistered class at that path ID.
    std::string WriteCrates(const std::string& name, int count, int64_t ghostAt = 0)
    {
        SerializedFileWriter writer;
        for (int i = 1; i <= count; ++i)
        {
            Crate crate;
            FillCrate(crate, i);
            if (i > 1)
            {
                writer.MapReference(500 + i - 1, LocalIdentifier{0, i - 1});
                crate.m_Next = PPtr<Crate>(500 + i - 1);
            }
            EXPECT_TRUE(writer.AddObject(i, Crate::kClassID, crate)) << writer.GetError();
        }
        if (ghostAt != 0)
        {
            Crate ghost;
            EXPECT_TRUE(writer.AddObject(ghostAt, kGhostClassID, ghost)) << writer.GetError();
        }
        std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        return path;
    }

    // Crates at path IDs 1..count without references; those hasScript picks carry a script.
    std::string WriteScriptedCrates(const std::string& name, int count, const std::function<bool(int)>& hasScript)
    {
        SerializedFileWriter writer;
        SerializedObjectOptions withScript;
        withScript.scriptTypeIndex = writer.AddScriptType(LocalIdentifier{0, 1});
        for (int i = 1; i <= count; ++i)
        {
            Crate crate;
            FillCrate(crate, i);
            EXPECT_TRUE(writer.AddObject(i, Crate::kClassID, crate, hasScript(i) ? withScript : SerializedObjectOptions{}))
                << writer.GetError();
        }
        std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        return path;
    }

    std::string WriteReentrant(const std::string& name)
    {
        SerializedFileWriter writer;
        ReentrantCrate object;
        object.m_Before = 7;
        object.m_After = 9;
        EXPECT_TRUE(writer.AddObject(1, ReentrantCrate::kClassID, object)) << writer.GetError();
        Crate crate;
        FillCrate(crate, 2);
        EXPECT_TRUE(writer.AddObject(2, Crate::kClassID, crate)) << writer.GetError();
        std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        return path;
    }

    Crate* Live(int32_t instanceID) { return static_cast<Crate*>(m_Model.FindObject(instanceID)); }

    // The whole stream as one batch under the stream lock; true when the stream cannot be opened.
    bool LoadWholeStream(const std::string& path, LoadProgress& progress, std::vector<int32_t>& instanceIDs)
    {
        std::vector<int64_t> pathIDs;
        Manager().Lock();
        const bool failed = Manager().LoadStreamThreaded(path, pathIDs, instanceIDs, -1, false, progress);
        Manager().Unlock();
        return failed;
    }

    // The count WriteCrates stores in the crate at the path ID.
    static int32_t StoredCount(int pathID)
    {
        Crate crate;
        FillCrate(crate, pathID);
        return crate.m_Count;
    }

    FakeObjectModel m_Model;
    TemporaryFolder m_Folder;
};

struct ThreadedStreamLoad
{
    std::string path;
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    LoadProgress progress;
    bool failed = true;

    static void* Run(void* userData)
    {
        auto* load = static_cast<ThreadedStreamLoad*>(userData);
        PersistentManager& manager = GetPersistentManager();
        manager.Lock();
        load->failed = manager.LoadStreamThreaded(load->path, load->pathIDs, load->instanceIDs, -1, false, load->progress);
        manager.Unlock();
        return nullptr;
    }
};
}

TEST(ActivationQueueTest, GrowsPastHalfShrinksBelowAFifthAndFindsThroughTombstones)
{
    ActivationQueue queue;
    EXPECT_EQ(queue.BucketCount(), 32u);
    for (int32_t id = 2; id <= 32; id += 2)
        queue.Insert(ActivationEntry{id, true, false, nullptr});
    EXPECT_EQ(queue.Size(), 16u);
    EXPECT_EQ(queue.BucketCount(), 32u) << "half full is allowed";
    queue.Insert(ActivationEntry{34, true, false, nullptr});
    EXPECT_EQ(queue.BucketCount(), 64u);

    // 17 of 64 in use; erasing down to 12 (below a fifth) halves the table.
    for (int32_t id = 2; id <= 10; id += 2)
        EXPECT_TRUE(queue.Erase(id));
    EXPECT_EQ(queue.Size(), 12u);
    EXPECT_EQ(queue.BucketCount(), 32u);
    EXPECT_FALSE(queue.Erase(2));
    for (int32_t id = 12; id <= 34; id += 2)
        ASSERT_NE(queue.Find(id), nullptr) << id;

    // Many insertions and erasures leave every survivor reachable and iteration in bucket order.
    std::set<int32_t> alive;
    for (int32_t id = 1000; id < 3000; ++id)
    {
        queue.Insert(ActivationEntry{id, false, false, nullptr});
        alive.insert(id);
        if (id % 3 == 0)
        {
            queue.Erase(id - 1);
            alive.erase(id - 1);
        }
    }
    for (int32_t id = 12; id <= 34; id += 2)
        alive.insert(id);
    EXPECT_EQ(queue.Size(), alive.size());
    std::set<int32_t> walked;
    queue.ForEach([&](ActivationEntry& entry) { walked.insert(entry.instanceID); });
    EXPECT_EQ(walked, alive);
    for (int32_t id : alive)
        ASSERT_NE(queue.Find(id), nullptr) << id;
    EXPECT_EQ(queue.Find(-1), nullptr);
    EXPECT_EQ(queue.Insert(ActivationEntry{-2, false, false, nullptr}), nullptr);

    queue.Clear();
    EXPECT_EQ(queue.BucketCount(), 32u);
    EXPECT_TRUE(queue.Empty());

    // A single key sits in its home bucket, so the walk order follows the hash.
    ActivationQueue ordered;
    std::vector<std::pair<uint32_t, int32_t>> expected;
    for (int32_t id : {10002, 10004, 10006, 10008})
    {
        ordered.Insert(ActivationEntry{id, false, false, nullptr});
        expected.push_back({ActivationQueue::HashKey(id) & 31u, id});
    }
    std::vector<int32_t> order;
    ordered.ForEach([&](ActivationEntry& entry) { order.push_back(entry.instanceID); });
    std::sort(expected.begin(), expected.end());
    if (std::adjacent_find(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first == b.first; }) ==
        expected.end())
    {
        std::vector<int32_t> byBucket;
        for (auto& pair : expected)
            byBucket.push_back(pair.second);
        EXPECT_EQ(order, byBucket);
    }
}

TEST(ActivationQueueTest, InsertingAnAbsentKeyWalksInTheSameOrderAsInsert)
{
    // Through several growths, with erased buckets in between: the walk order is what the load hands
    // on, so both ways of inserting must leave every entry in the same bucket.
    ActivationQueue plain;
    ActivationQueue absent;
    for (int32_t id = 10002; id < 10002 + 2 * 300; id += 2)
    {
        plain.Insert(ActivationEntry{id, false, false, nullptr});
        absent.InsertAbsent(ActivationEntry{id, false, false, nullptr});
        if (id % 14 == 0)
        {
            plain.Erase(id - 6);
            absent.Erase(id - 6);
        }
    }
    EXPECT_EQ(absent.InsertAbsent(ActivationEntry{-1, false, false, nullptr}), nullptr);
    ASSERT_EQ(plain.BucketCount(), absent.BucketCount());
    std::vector<int32_t> plainOrder, absentOrder;
    plain.ForEach([&](ActivationEntry& entry) { plainOrder.push_back(entry.instanceID); });
    absent.ForEach([&](ActivationEntry& entry) { absentOrder.push_back(entry.instanceID); });
    EXPECT_EQ(plainOrder.size(), plain.Size());
    EXPECT_EQ(absentOrder, plainOrder);
}

TEST(ActivationQueueTest, KeysWaitingForTheirBucketsEndWhereInsertionWouldHavePutThem)
{
    // A queue whose every insertion is looked up at once (its key then placed at once) beside one that
    // leaves hundreds of keys waiting, through several growths, until one operation needs the buckets.
    // Whichever operation that is, both then agree on the buckets, the walk order, the entries' places
    // and what is found; the waiting entries are meanwhile reachable by position and in insertion order.
    struct Trigger
    {
        const char* name;
        void (*run)(ActivationQueue& queue);
    };
    const Trigger triggers[] = {
        {"a look-up", [](ActivationQueue& queue) { queue.Find(7); }},
        {"an erasure", [](ActivationQueue& queue) { queue.Erase(10002 + 2 * 5); }},
        {"a walk in bucket order", [](ActivationQueue& queue) { queue.ForEach([](ActivationEntry&) {}); }},
        {"the bucket count", [](ActivationQueue& queue) { queue.BucketCount(); }},
        {"an insertion that looks first", [](ActivationQueue& queue) { queue.Insert(ActivationEntry{9, false, false, nullptr}); }},
    };
    for (const Trigger& trigger : triggers)
    {
        SCOPED_TRACE(trigger.name);
        ActivationQueue placed;
        ActivationQueue waiting;
        // Some keys placed and one erased before the run, so that the run starts on a used table.
        for (ActivationQueue* queue : {&placed, &waiting})
        {
            for (int32_t id = 3; id <= 41; id += 2)
                queue->Insert(ActivationEntry{id, true, false, nullptr});
            queue->Erase(5);
        }
        std::vector<uint32_t> positions;
        for (int32_t id = 10002; id < 10002 + 2 * 500; id += 2)
        {
            placed.InsertAbsent(ActivationEntry{id, false, false, nullptr});
            ASSERT_NE(placed.Find(id), nullptr);
            ActivationEntry* entry = waiting.InsertAbsent(ActivationEntry{id, false, false, nullptr});
            ASSERT_NE(entry, nullptr);
            positions.push_back(waiting.PositionOf(entry));
        }
        EXPECT_EQ(waiting.Size(), placed.Size());
        for (size_t i = 0; i < positions.size(); ++i)
            ASSERT_NE(waiting.EntryAt(positions[i], 10002 + 2 * int32_t(i)), nullptr) << i;
        size_t inOrder = 0;
        waiting.ForEachInInsertionOrder([&](ActivationEntry&) { ++inOrder; });
        EXPECT_EQ(inOrder, waiting.Size());

        trigger.run(placed);
        trigger.run(waiting);
        ASSERT_EQ(waiting.BucketCount(), placed.BucketCount());
        std::vector<int32_t> placedOrder, waitingOrder;
        placed.ForEach([&](ActivationEntry& entry) { placedOrder.push_back(entry.instanceID); });
        waiting.ForEach([&](ActivationEntry& entry) { waitingOrder.push_back(entry.instanceID); });
        EXPECT_EQ(waitingOrder, placedOrder);
        EXPECT_EQ(waitingOrder.size(), waiting.Size());
        for (int32_t id : placedOrder)
        {
            ActivationEntry* inWaiting = waiting.Find(id);
            ASSERT_NE(inWaiting, nullptr) << id;
            EXPECT_EQ(waiting.PositionOf(inWaiting), placed.PositionOf(placed.Find(id))) << id;
        }
        EXPECT_EQ(waiting.Find(5), nullptr);

        // Cleared with keys waiting, the queue starts afresh.
        waiting.InsertAbsent(ActivationEntry{70000, false, false, nullptr});
        waiting.Clear();
        EXPECT_TRUE(waiting.Empty());
        EXPECT_EQ(waiting.Find(70000), nullptr);
        EXPECT_EQ(waiting.BucketCount(), 32u);
        waiting.InsertAbsent(ActivationEntry{70002, false, false, nullptr});
        ASSERT_NE(waiting.Find(70002), nullptr);
        EXPECT_EQ(waiting.PositionOf(waiting.Find(70002)), 0u);
    }
}

TEST(ActivationQueueTest, ReservingRoomLeavesEveryEntryInTheSameBucket)
{
    // Room reserved up front, or in the middle with erased buckets about, changes neither the bucket
    // count nor the walk order that the same insertions and erasures give without it.
    for (size_t reserveAt : {size_t(0), size_t(150)})
    {
        SCOPED_TRACE(reserveAt);
        ActivationQueue plain;
        ActivationQueue reserved;
        size_t step = 0;
        for (int32_t id = 10002; id < 10002 + 2 * 700; id += 2, ++step)
        {
            if (step == reserveAt)
                reserved.Reserve(700 - step);
            plain.InsertAbsent(ActivationEntry{id, false, false, nullptr});
            reserved.InsertAbsent(ActivationEntry{id, false, false, nullptr});
            if (id % 10 == 0)
            {
                plain.Erase(id - 8);
                reserved.Erase(id - 8);
            }
        }
        ASSERT_EQ(plain.BucketCount(), reserved.BucketCount());
        std::vector<int32_t> plainOrder, reservedOrder;
        plain.ForEach([&](ActivationEntry& entry) { plainOrder.push_back(entry.instanceID); });
        reserved.ForEach([&](ActivationEntry& entry) { reservedOrder.push_back(entry.instanceID); });
        EXPECT_EQ(reservedOrder, plainOrder);
    }
}

TEST(ActivationQueueTest, EntriesKeepTheirValuesThroughGrowthErasureAndShrinking)
{
    // Each entry carries a value of its own; erasing most of them (the table halves several times and
    // the erased entries' storage is reclaimed) leaves every survivor with its own value, in the walk
    // and by key, and insertions afterwards land beside them.
    auto objectOf = [](int32_t id) { return reinterpret_cast<PersistentObject*>(uintptr_t(id) * 16); };
    ActivationQueue queue;
    std::set<int32_t> alive;
    for (int32_t id = 2; id <= 4000; id += 2)
    {
        queue.Insert(ActivationEntry{id, id % 4 == 0, false, objectOf(id)});
        alive.insert(id);
    }
    for (int32_t id = 2; id <= 4000; id += 2)
    {
        if (id % 14 != 0)
        {
            ASSERT_TRUE(queue.Erase(id)) << id;
            alive.erase(id);
        }
    }
    EXPECT_LE(queue.BucketCount(), 1024u) << "the table shrank";
    for (int32_t id = 5001; id <= 5201; id += 2)
    {
        queue.InsertAbsent(ActivationEntry{id, false, false, objectOf(id)});
        alive.insert(id);
    }
    ASSERT_EQ(queue.Size(), alive.size());
    std::set<int32_t> walked;
    queue.ForEach([&](ActivationEntry& entry) {
        EXPECT_EQ(entry.object, objectOf(entry.instanceID)) << entry.instanceID;
        walked.insert(entry.instanceID);
    });
    EXPECT_EQ(walked, alive);
    for (int32_t id : alive)
    {
        ActivationEntry* entry = queue.Find(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->object, objectOf(id));
        EXPECT_EQ(entry->read, id < 5000 && id % 4 == 0);
    }
    EXPECT_EQ(queue.Find(4), nullptr);
    queue.Clear();
    EXPECT_EQ(queue.BucketCount(), 32u);
    EXPECT_EQ(queue.Find(14), nullptr);
}

TEST(ActivationQueueTest, HashIsTheThirtyTwoBitIntegerMix)
{
    // Reference values of the mix, computed outside the engine from its six steps.
    EXPECT_EQ(ActivationQueue::HashKey(0), 0x6b4ed927u);
    EXPECT_EQ(ActivationQueue::HashKey(1), 0xb48681b6u);
    EXPECT_EQ(ActivationQueue::HashKey(10002), 0x3ebe7d8bu);
}

TEST_F(PersistentManagerLoadingTest, StreamReadOnAnotherThreadIsIntegratedOnTheMainThread)
{
    ThreadedStreamLoad load;
    load.path = WriteCrates("level.assets", 3);
    int reads = 0;
    load.progress.userData = &reads;
    load.progress.callback = &CountObject;

    Thread thread;
    thread.StartThread(&ThreadedStreamLoad::Run, &load);
    thread.Join(false);

    ASSERT_FALSE(load.failed);
    EXPECT_EQ(load.pathIDs, (std::vector<int64_t>{1, 2, 3}));
    ASSERT_EQ(load.instanceIDs.size(), 3u);
    EXPECT_EQ(load.progress.total, 3.0f);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(m_Model.m_LoadingThreadSteps.size(), 3u);
    EXPECT_EQ(Manager().QueuedObjectCount(), 3u);
    EXPECT_TRUE(m_Model.m_PostLoads.empty()) << "nothing integrates on the reading thread";

    for (size_t i = 0; i < 3; ++i)
    {
        int32_t id = load.instanceIDs[i];
        EXPECT_EQ(Live(id), nullptr) << "not visible before integration";
        Manager().GetIntegrationMutex().Lock();
        PersistentObject* object = Manager().IntegrateQueuedObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(Manager().GetIntegrationMutex().TryLock()) << "the mutex was released";
        Manager().GetIntegrationMutex().Unlock();
        EXPECT_EQ(Live(id), object);
        EXPECT_TRUE(object->IsPersistent());
        EXPECT_EQ(m_Model.m_PostLoads.back(), (FakeObjectModel::PostLoadCall{id, 3}));

        Crate expected;
        FillCrate(expected, int(i) + 1);
        Crate& crate = *static_cast<Crate*>(object);
        EXPECT_EQ(crate.m_Name, expected.m_Name);
        EXPECT_EQ(crate.m_Samples, expected.m_Samples);
        EXPECT_EQ(crate.m_Next.GetInstanceID(), i == 0 ? 0 : load.instanceIDs[i - 1]);
    }
    EXPECT_EQ(Manager().QueuedObjectCount(), 0u);

    // An entry already integrated, or never queued, gives null and still releases the mutex.
    Manager().GetIntegrationMutex().Lock();
    EXPECT_EQ(Manager().IntegrateQueuedObject(load.instanceIDs[0]), nullptr);
    EXPECT_TRUE(Manager().GetIntegrationMutex().TryLock());
    Manager().GetIntegrationMutex().Unlock();
}

TEST_F(PersistentManagerLoadingTest, ReferencesDuringAStreamBatchFindWhatWasIntegratedOrProducedMeanwhile)
{
    // While the batch reads, its first object is integrated (as time-sliced integration on another
    // thread may do at any moment) and the last one is produced ahead of its read. References to
    // both give those objects again, never a second copy, and the one produced ahead is the one read.
    std::string path = WriteCrates("meanwhile.assets", 3);
    struct Probe
    {
        int32_t first = 0;
        int32_t last = 0;
        PersistentObject* integrated = nullptr;
        PersistentObject* integratedAgain = nullptr;
        PersistentObject* ahead = nullptr;
        PersistentObject* aheadAgain = nullptr;
    } probe;
    probe.first = Manager().PathAndPathIDToInstanceID(path, 1);
    probe.last = Manager().PathAndPathIDToInstanceID(path, 3);
    LoadProgress progress;
    progress.userData = &probe;
    progress.callback = [](PersistentObject*, int32_t instanceID, void* userData) {
        auto& probe = *static_cast<Probe*>(userData);
        if (instanceID != probe.first)
            return;
        PersistentManager& manager = GetPersistentManager();
        manager.GetIntegrationMutex().Lock();
        probe.integrated = manager.IntegrateQueuedObject(instanceID);
        probe.integratedAgain = manager.GetOrProduceUnread(instanceID);
        probe.ahead = manager.GetOrProduceUnread(probe.last);
        probe.aheadAgain = manager.GetOrProduceUnread(probe.last);
    };
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> instanceIDs;
    Manager().Lock();
    ASSERT_FALSE(Manager().LoadStreamThreaded(path, pathIDs, instanceIDs, -1, false, progress));
    Manager().Unlock();

    ASSERT_NE(probe.integrated, nullptr);
    EXPECT_EQ(probe.integratedAgain, probe.integrated);
    EXPECT_EQ(Live(probe.first), probe.integrated);
    ASSERT_NE(probe.ahead, nullptr);
    EXPECT_EQ(probe.aheadAgain, probe.ahead);
    EXPECT_EQ(Manager().QueuedObjectCount(), 2u);
    EXPECT_EQ(Manager().FindQueuedObject(probe.last), probe.ahead);
    Crate expected;
    FillCrate(expected, 3);
    EXPECT_EQ(static_cast<Crate*>(probe.ahead)->m_Count, expected.m_Count) << "the object produced ahead was read";
    Manager().IntegrateAllPending();
    EXPECT_EQ(Live(probe.last), probe.ahead);
}

// A long batch produces its objects ahead a part at a time while it reads. An object that a read
// produces (as a reference produces what it names) before its part comes is queued already then: the
// batch reads that one at its turn and makes no second object under its ID, wherever the object lies.
TEST_F(PersistentManagerLoadingTest, AnObjectAReadProducesBeforeItsPartOfALongBatchIsTheOneRead)
{
    struct Case
    {
        int count;      // crates in the file
        int producedAt; // path ID of the crate produced from inside a read
        int afterRead;  // path ID of the crate whose read produces it
    };
    const Case cases[] = {
        {700, 600, 1}, {700, 300, 1}, {257, 257, 1}, {700, 700, 500}, {700, 100, 1}, {600, 599, 598},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " crates, " << c.producedAt << " produced after " << c.afterRead);
        m_Model.m_LoadingThreadSteps.clear();
        const size_t producedBefore = m_Model.ProducedCount();
        const std::string path = WriteCrates("long-" + std::to_string(c.producedAt) + "-" + std::to_string(c.count), c.count);
        struct Probe
        {
            int32_t after = 0;
            int32_t target = 0;
            PersistentObject* produced = nullptr;
        } probe;
        probe.after = Manager().PathAndPathIDToInstanceID(path, c.afterRead);
        probe.target = Manager().PathAndPathIDToInstanceID(path, c.producedAt);
        LoadProgress progress;
        progress.userData = &probe;
        progress.callback = [](PersistentObject*, int32_t instanceID, void* userData) {
            auto& probe = *static_cast<Probe*>(userData);
            if (instanceID == probe.after)
                probe.produced = GetPersistentManager().GetOrProduceUnread(probe.target);
        };
        std::vector<int32_t> instanceIDs;
        ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
        ASSERT_EQ(instanceIDs.size(), size_t(c.count));
        ASSERT_NE(probe.produced, nullptr);
        EXPECT_EQ(Manager().FindQueuedObject(probe.target), probe.produced);
        EXPECT_EQ(Manager().QueuedObjectCount(), size_t(c.count));
        EXPECT_EQ(m_Model.ProducedCount() - producedBefore, size_t(c.count)) << "one object for each listed ID";
        // Every object's loading-thread step once, in the file's order, after its read.
        ASSERT_EQ(m_Model.m_LoadingThreadSteps.size(), size_t(c.count));
        for (int i = 1; i <= c.count; ++i)
        {
            PersistentObject* queued = Manager().FindQueuedObject(instanceIDs[size_t(i - 1)]);
            ASSERT_NE(queued, nullptr) << i;
            EXPECT_EQ(m_Model.m_LoadingThreadSteps[size_t(i - 1)], queued) << i;
            EXPECT_EQ(static_cast<Crate*>(queued)->m_Count, StoredCount(i)) << i;
        }
        Manager().IntegrateAllPending();
        EXPECT_EQ(Live(probe.target), probe.produced);
        for (int i = 1; i <= c.count; ++i)
            ASSERT_NE(Live(instanceIDs[size_t(i - 1)]), nullptr) << i;
    }
}

// A batch keeps its objects by their IDs, which are handed out two apart. A look during the batch
// at an ID between two of them (another object's, or nobody's) never gives the batch's neighbour.
TEST_F(PersistentManagerLoadingTest, IDsBetweenABatchsOwnAreNeverAnsweredWithTheBatchsObjects)
{
    const std::string path = WriteCrates("between.assets", 8);
    std::vector<int32_t> listedIDs;
    for (int i = 1; i <= 8; ++i)
        listedIDs.push_back(Manager().PathAndPathIDToInstanceID(path, i));
    ASSERT_EQ(listedIDs[3] - listedIDs[2], 2);
    // A live object under the ID just above the third crate's.
    PersistentObject* between = m_Model.ProduceObject(Crate::kClassID, 0, MemoryLabel{});
    ASSERT_NE(between, nullptr);
    m_Model.RegisterInstanceID(between, listedIDs[2] + 1);

    struct Look
    {
        int32_t instanceID;
        int queuedCrate;            // path ID of the crate expected, 0 for none
        PersistentObject* expected; // when no crate is: the object expected, or null
        PersistentObject* found = nullptr;
    };
    struct Probe
    {
        int32_t after = 0;
        std::vector<Look> looks;
    } probe;
    probe.after = listedIDs[0];
    probe.looks = {
        {listedIDs[2] + 1, 0, between}, {listedIDs[4] + 1, 0, nullptr}, {listedIDs[0] - 1, 0, nullptr},
        {listedIDs[7] + 1, 0, nullptr}, {listedIDs[2], 3, nullptr},      {listedIDs[7], 8, nullptr},
    };
    LoadProgress progress;
    progress.userData = &probe;
    progress.callback = [](PersistentObject*, int32_t instanceID, void* userData) {
        auto& probe = *static_cast<Probe*>(userData);
        if (instanceID != probe.after)
            return;
        for (Look& look : probe.looks)
            look.found = GetPersistentManager().GetOrProduceUnread(look.instanceID);
    };
    std::vector<int32_t> instanceIDs;
    ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
    ASSERT_EQ(instanceIDs, listedIDs);
    for (const Look& look : probe.looks)
    {
        SCOPED_TRACE(look.instanceID);
        if (look.queuedCrate != 0)
            EXPECT_EQ(look.found, Manager().FindQueuedObject(listedIDs[size_t(look.queuedCrate - 1)]));
        else
            EXPECT_EQ(look.found, look.expected);
    }
    EXPECT_EQ(Manager().QueuedObjectCount(), 8u);
    Manager().IntegrateAllPending();
    EXPECT_EQ(m_Model.FindObject(listedIDs[2] + 1), between);
    for (int i = 1; i <= 8; ++i)
    {
        Crate* crate = Live(listedIDs[size_t(i - 1)]);
        ASSERT_NE(crate, nullptr) << i;
        EXPECT_EQ(crate->m_Count, StoredCount(i)) << i;
    }
}

TEST_F(PersistentManagerLoadingTest, ReferencesDuringAStreamBatchNeverGiveAnObjectDestroyedSinceItsIntegration)
{
    // Integration elsewhere takes the batch's first object out of the queue and the game destroys it
    // before the batch ends: a later reference to it produces it again, unread, rather than giving the
    // destroyed one, and the batch reads it before it ends.
    std::string path = WriteCrates("destroyed.assets", 3);
    struct Probe
    {
        FakeObjectModel* model = nullptr;
        int32_t first = 0;
        int32_t second = 0;
        size_t producedBefore = 0;
        size_t producedAfter = 0;
        PersistentObject* again = nullptr;
        PersistentObject* queued = nullptr;
    } probe;
    probe.model = &m_Model;
    probe.first = Manager().PathAndPathIDToInstanceID(path, 1);
    probe.second = Manager().PathAndPathIDToInstanceID(path, 2);
    LoadProgress progress;
    progress.userData = &probe;
    progress.callback = [](PersistentObject*, int32_t instanceID, void* userData) {
        auto& probe = *static_cast<Probe*>(userData);
        PersistentManager& manager = GetPersistentManager();
        if (instanceID == probe.first)
        {
            manager.GetIntegrationMutex().Lock();
            ASSERT_NE(manager.IntegrateQueuedObject(instanceID), nullptr);
            probe.model->DestroyObject(instanceID);
        }
        else if (instanceID == probe.second)
        {
            probe.producedBefore = probe.model->ProducedCount();
            probe.again = manager.GetOrProduceUnread(probe.first);
            probe.producedAfter = probe.model->ProducedCount();
            probe.queued = manager.FindQueuedObject(probe.first);
        }
    };
    std::vector<int32_t> instanceIDs;
    ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));

    ASSERT_NE(probe.again, nullptr);
    EXPECT_EQ(probe.producedAfter, probe.producedBefore + 1) << "produced anew";
    EXPECT_EQ(probe.queued, probe.again);
    EXPECT_EQ(static_cast<Crate*>(probe.again)->m_Count, StoredCount(1)) << "read before the batch ended";
    Manager().IntegrateAllPending();
    EXPECT_EQ(Live(probe.first), probe.again);
}

TEST_F(PersistentManagerLoadingTest, EntriesMovedByRemovalsDuringAStreamBatchAreStillReadAndFinished)
{
    // Integration elsewhere takes the first objects of a batch out of the queue, so many that the
    // queue packs its remaining entries to the front: the batch's later objects no longer lie where
    // they were queued. Between two runs (with a progress callback) and in the middle of a run (from
    // a read), each later object is still marked read, read and given its loading-thread step in its
    // own entry, so that it can be integrated when the batch ends. A long batch produces the objects
    // after the removals only then, into the packed queue.
    struct Case
    {
        const char* name;
        bool fromRead;
        int count;
        int taken; // objects 1..taken leave the queue; the reentrant one, when there is one, is the next
    };
    const Case cases[] = {
        {"between runs", false, 120, 80},
        {"during a read", true, 120, 80},
        {"between runs, long batch", false, 700, 400},
        {"during a read, long batch", true, 700, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int kCount = c.count;
        const int kTaken = c.taken;
        SerializedFileWriter writer;
        for (int i = 1; i <= kCount; ++i)
        {
            if (c.fromRead && i == kTaken + 1)
            {
                ReentrantCrate reentrant;
                EXPECT_TRUE(writer.AddObject(i, ReentrantCrate::kClassID, reentrant)) << writer.GetError();
                continue;
            }
            Crate crate;
            FillCrate(crate, i);
            EXPECT_TRUE(writer.AddObject(i, Crate::kClassID, crate)) << writer.GetError();
        }
        const std::string name = std::string("moved-") + (c.fromRead ? "read-" : "callback-") + std::to_string(kCount);
        const std::string path = m_Folder.Path(name);
        ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
        std::vector<int32_t> ids;
        for (int64_t pathID = 1; pathID <= kCount; ++pathID)
            ids.push_back(Manager().PathAndPathIDToInstanceID(path, pathID));

        struct Probe
        {
            FakeObjectModel* model = nullptr;
            const std::vector<int32_t>* ids = nullptr;
            int toTake = 0;
            size_t taken = 0;
            void TakeFirst()
            {
                std::vector<PersistentObjectModel::LoadedObject> out;
                GetPersistentManager().TakeQueuedForAwake(ids->data(), size_t(toTake), out);
                taken = out.size();
                model->AwakeLoadedObjects(out.data(), out.size());
            }
        } probe;
        probe.model = &m_Model;
        probe.ids = &ids;
        probe.toTake = kTaken;
        LoadProgress progress;
        if (c.fromRead)
            ReentrantCrate::s_OnRead = [&probe] { probe.TakeFirst(); };
        else
        {
            progress.userData = &probe;
            progress.callback = [](PersistentObject*, int32_t instanceID, void* userData) {
                auto& probe = *static_cast<Probe*>(userData);
                if (instanceID == (*probe.ids)[size_t(probe.toTake - 1)])
                    probe.TakeFirst();
            };
        }
        std::vector<int32_t> instanceIDs;
        ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
        ReentrantCrate::s_OnRead = nullptr;
        EXPECT_EQ(probe.taken, size_t(kTaken));

        for (int i = kTaken + 1; i <= kCount; ++i)
        {
            const int32_t id = ids[size_t(i - 1)];
            PersistentObject* queued = Manager().FindQueuedObject(id);
            ASSERT_NE(queued, nullptr) << i;
            Manager().GetIntegrationMutex().Lock();
            EXPECT_EQ(Manager().IntegrateQueuedObject(id), queued) << "read and finished: " << i;
            if (!(c.fromRead && i == kTaken + 1))
            {
                EXPECT_EQ(static_cast<Crate*>(queued)->m_Count, StoredCount(i)) << i;
            }
        }
        Manager().IntegrateAllPending();
        for (int32_t id : ids)
            m_Model.DestroyObject(id);
        Manager().UnloadStream(path, true);
    }
}

TEST_F(PersistentManagerLoadingTest, AProgressCallbackThatEmptiesTheCallersListsLeavesTheBatchWhole)
{
    // The callback may do anything with the lists the caller handed in (here it empties them after the
    // first object): the batch goes on reading every object of the stream, whole or in part.
    constexpr int kCount = 40;
    std::string path = WriteCrates("emptied.assets", kCount);
    struct Lists
    {
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> instanceIDs;
        int calls = 0;
    };
    for (int32_t listed : {-1, kCount})
    {
        SCOPED_TRACE(listed == -1 ? "whole stream" : "listed path IDs");
        Lists lists;
        if (listed != -1)
            for (int64_t pathID = 1; pathID <= kCount; ++pathID)
                lists.pathIDs.push_back(pathID);
        LoadProgress progress;
        progress.userData = &lists;
        progress.callback = [](PersistentObject*, int32_t, void* userData) {
            auto& lists = *static_cast<Lists*>(userData);
            ++lists.calls;
            std::vector<int64_t>().swap(lists.pathIDs);
            std::vector<int32_t>().swap(lists.instanceIDs);
        };
        std::vector<int32_t> ids;
        for (int64_t pathID = 1; pathID <= kCount; ++pathID)
            ids.push_back(Manager().PathAndPathIDToInstanceID(path, pathID));
        Manager().Lock();
        ASSERT_FALSE(Manager().LoadStreamThreaded(path, lists.pathIDs, lists.instanceIDs, listed, false, progress));
        Manager().Unlock();
        EXPECT_EQ(lists.calls, kCount);
        Manager().IntegrateAllPending();
        for (int64_t pathID = 1; pathID <= kCount; ++pathID)
        {
            auto* crate = static_cast<Crate*>(Live(ids[size_t(pathID - 1)]));
            ASSERT_NE(crate, nullptr) << pathID;
            EXPECT_EQ(crate->m_Count, StoredCount(int(pathID))) << pathID;
        }
        for (int32_t id : ids)
            m_Model.DestroyObject(id);
        Manager().UnloadStream(path, true);
    }
}

TEST_F(PersistentManagerLoadingTest, AWholeStreamBatchReadsItsFileWithOneRequest)
{
    // Far more than one cache block of crates, each naming the one before it.
    constexpr int kCount = 400;
    std::string path = WriteCrates("whole.assets", kCount);
    ASSERT_GT(std::filesystem::file_size(path), uint64_t(4 * PersistentManager::kCacheBlockSize));
    // Opening the stream reads its header and metadata; the batch's reads come after.
    std::vector<int64_t> pathIDs;
    Manager().GetObjectPathIDs(path, pathIDs);
    ASSERT_EQ(pathIDs.size(), size_t(kCount));
    const uint64_t readsBefore = GetCacherReadCount();
    LoadProgress progress;
    std::vector<int32_t> instanceIDs;
    ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
    EXPECT_EQ(GetCacherReadCount() - readsBefore, 1u);
    ASSERT_EQ(instanceIDs.size(), size_t(kCount));

    Manager().Lock();
    Manager().IntegrateAllPending();
    Manager().Unlock();
    for (int i = 1; i <= kCount; ++i)
    {
        Crate* crate = Live(instanceIDs[size_t(i - 1)]);
        ASSERT_NE(crate, nullptr) << i;
        Crate expected;
        FillCrate(expected, i);
        EXPECT_EQ(crate->m_Name, expected.m_Name);
        EXPECT_EQ(crate->m_Label, expected.m_Label);
        EXPECT_EQ(crate->m_Tags, expected.m_Tags);
        EXPECT_EQ(crate->m_Next.GetInstanceID(), i == 1 ? 0 : instanceIDs[size_t(i - 2)]);
    }
}

TEST_F(PersistentManagerLoadingTest, AWholeStreamBatchThatOpensItsFileReadsEachByteOnce)
{
    constexpr int kCount = 400;
    std::string path = WriteCrates("once.assets", kCount);
    const uint64_t fileSize = std::filesystem::file_size(path);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // The header on its own, then the metadata where the whole read puts it, then the rest. An
        // open for anything else, or for part of the stream, reads the metadata on its own.
        const uint64_t bytesBefore = GetCacherReadBytes();
        LoadProgress progress;
        std::vector<int32_t> instanceIDs;
        ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
        EXPECT_EQ(GetCacherReadBytes() - bytesBefore, fileSize + 20);
        ASSERT_EQ(instanceIDs.size(), size_t(kCount));
        Manager().Lock();
        Manager().IntegrateAllPending();
        Manager().Unlock();
        for (int i = 1; i <= kCount; ++i)
        {
            Crate* crate = Live(instanceIDs[size_t(i - 1)]);
            ASSERT_NE(crate, nullptr) << i;
            EXPECT_EQ(crate->m_Count, StoredCount(i)) << i;
        }
        for (int32_t id : instanceIDs)
            m_Model.DestroyObject(id);
        Manager().UnloadStream(path, true);
    }
}

TEST_F(PersistentManagerLoadingTest, AStreamBatchGivesEachObjectOfManyClassesItsOwnClassFieldsAndReferences)
{
    // The classes take turns in the file; each crate names the one before it. A failing call of the
    // object model is its first class's; the object is made once more at its turn.
    struct Case
    {
        const char* name;
        int classCount;
        int failingCall; // of the first class's factory; 0 for none
    };
    const Case cases[] = {
        {"two classes", 2, 0},
        {"two classes, one object not made at first", 2, 3},
        {"more classes than are made a class at a time", 11, 0},
        {"many classes, one object not made at first", 11, 2},
    };
    constexpr int kCount = 60;
    int calls = 0;
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        const Case& test = cases[c];
        SCOPED_TRACE(test.name);
        std::vector<int32_t> classIDs{Crate::kClassID};
        for (int k = 1; k < test.classCount; ++k)
            classIDs.push_back(2000 + k);
        calls = 0;
        for (int k = 1; k < test.classCount; ++k)
        {
            const int32_t classID = classIDs[size_t(k)];
            if (k == 1)
                m_Model.AddClass(classID, "Crate", [classID, &calls, &test]() -> std::unique_ptr<TestPersistentObject> {
                    if (++calls == test.failingCall)
                        return nullptr;
                    return std::make_unique<Crate>(classID);
                });
            else
                m_Model.AddClass(classID, "Crate", [classID] { return std::make_unique<Crate>(classID); });
        }
        SerializedFileWriter writer;
        for (int i = 1; i <= kCount; ++i)
        {
            const int32_t classID = classIDs[size_t((i - 1) % test.classCount)];
            Crate crate(classID);
            FillCrate(crate, i);
            if (i > 1)
            {
                writer.MapReference(500 + i - 1, LocalIdentifier{0, i - 1});
                crate.m_Next = PPtr<Crate>(500 + i - 1);
            }
            ASSERT_TRUE(writer.AddObject(i, classID, crate)) << writer.GetError();
        }
        const std::string path = m_Folder.Path("classes" + std::to_string(c) + ".assets");
        ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

        const size_t producedBefore = m_Model.ProducedCount();
        const size_t unregisteredBefore = m_Model.UnregisteredCount();
        LoadProgress progress;
        std::vector<int32_t> instanceIDs;
        ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
        ASSERT_EQ(instanceIDs.size(), size_t(kCount));
        Manager().Lock();
        Manager().IntegrateAllPending();
        Manager().Unlock();
        const size_t failed = test.failingCall != 0 ? 1 : 0;
        EXPECT_EQ(m_Model.ProducedCount() - producedBefore, size_t(kCount) + failed) << "each object made once";
        EXPECT_EQ(m_Model.UnregisteredCount() - unregisteredBefore, failed) << "an object made and never queued";
        for (int i = 1; i <= kCount; ++i)
        {
            Crate* crate = Live(instanceIDs[size_t(i - 1)]);
            ASSERT_NE(crate, nullptr) << i;
            EXPECT_EQ(crate->GetClassID(), classIDs[size_t((i - 1) % test.classCount)]) << i;
            EXPECT_EQ(crate->m_Count, StoredCount(i)) << i;
            EXPECT_EQ(crate->m_Next.GetInstanceID(), i == 1 ? 0 : instanceIDs[size_t(i - 2)]) << i;
        }
    }
}

// Each batch spans more IDs than the one before, so that the batch's tables grow between batches and
// the objects queued before are dropped: every crate names the next one, which the batch has queued
// ahead of its turn, and each reference finds that object, each made once.
TEST_F(PersistentManagerLoadingTest, BatchesOfGrowingSpansAnswerEveryReferenceWithTheirOwnObject)
{
    for (int count : {4, 40, 700})
    {
        SCOPED_TRACE(count);
        SerializedFileWriter writer;
        for (int i = 1; i <= count; ++i)
        {
            Crate crate;
            FillCrate(crate, i);
            if (i < count)
            {
                writer.MapReference(900 + i + 1, LocalIdentifier{0, i + 1});
                crate.m_Next = PPtr<Crate>(900 + i + 1);
            }
            ASSERT_TRUE(writer.AddObject(i, Crate::kClassID, crate)) << writer.GetError();
        }
        const std::string path = m_Folder.Path("span" + std::to_string(count) + ".assets");
        ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

        const size_t producedBefore = m_Model.ProducedCount();
        LoadProgress progress;
        std::vector<int32_t> instanceIDs;
        ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
        ASSERT_EQ(instanceIDs.size(), size_t(count));
        Manager().Lock();
        Manager().IntegrateAllPending();
        Manager().Unlock();
        EXPECT_EQ(m_Model.ProducedCount() - producedBefore, size_t(count)) << "each object made once";
        for (int i = 1; i <= count; ++i)
        {
            Crate* crate = Live(instanceIDs[size_t(i - 1)]);
            ASSERT_NE(crate, nullptr) << i;
            EXPECT_EQ(crate->m_Count, StoredCount(i)) << i;
            EXPECT_EQ(crate->m_Next.GetInstanceID(), i == count ? 0 : instanceIDs[size_t(i)]) << i;
        }
    }
}

TEST_F(PersistentManagerLoadingTest, AStreamBatchNotListingItsTableInOrderMakesEachObjectOfItsOwnClass)
{
    // Two classes take turns in the file. The batch lists the whole stream without the object at
    // path ID 2, so that every later listed object stands one place before its table entry, or the
    // caller lists every object of the table in another order, or the whole stream of a file whose
    // path IDs are not numbered in turn is listed.
    static constexpr int32_t kOtherClassID = 2001;
    m_Model.AddClass(kOtherClassID, "Crate", [] { return std::make_unique<Crate>(kOtherClassID); });
    auto classOf = [](int pathID) { return pathID % 2 == 1 ? Crate::kClassID : kOtherClassID; };
    constexpr int kCount = 9;
    const std::vector<int64_t> withoutTheSecond{1, 3, 4, 5, 6, 7, 8, 9};
    struct Case
    {
        const char* name;
        bool ghost;                  // path ID 2 holds an object of a class nobody registered
        bool destroyed;              // path ID 2 was destroyed before the batch
        std::vector<int64_t> listed; // by the caller; empty for the whole stream
        std::vector<int64_t> read;   // the path IDs the batch reads
        int stride = 1;              // the file's path IDs: stride, 2 * stride, ...
    };
    const Case cases[] = {
        {"an object of a class that cannot be made", true, false, {}, withoutTheSecond},
        {"an object destroyed before the batch", false, true, {}, withoutTheSecond},
        {"every object listed, the first one last", false, false, {2, 3, 4, 5, 6, 7, 8, 9, 1}, {2, 3, 4, 5, 6, 7, 8, 9, 1}},
        {"the whole stream of path IDs 3 apart", false, false, {}, {3, 6, 9, 12, 15, 18, 21, 24, 27}, 3},
    };
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        const Case& test = cases[c];
        SCOPED_TRACE(test.name);
        SerializedFileWriter writer;
        for (int i = 1; i <= kCount; ++i)
        {
            const int pathID = i * test.stride;
            Crate crate(test.ghost && pathID == 2 ? kGhostClassID : classOf(pathID));
            FillCrate(crate, pathID);
            ASSERT_TRUE(writer.AddObject(pathID, crate.GetClassID(), crate)) << writer.GetError();
        }
        const std::string path = m_Folder.Path("turns" + std::to_string(c) + ".assets");
        ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
        if (test.destroyed)
            Manager().MakeObjectUnpersistent(Manager().PathAndPathIDToInstanceID(path, 2), 1);

        const size_t producedBefore = m_Model.ProducedCount();
        std::vector<int64_t> pathIDs = test.listed;
        const int32_t count = test.listed.empty() ? -1 : int32_t(test.listed.size());
        std::vector<int32_t> instanceIDs;
        LoadProgress progress;
        Manager().Lock();
        ASSERT_FALSE(Manager().LoadStreamThreaded(path, pathIDs, instanceIDs, count, false, progress));
        Manager().IntegrateAllPending();
        Manager().Unlock();
        ASSERT_EQ(pathIDs, test.read);
        EXPECT_EQ(m_Model.ProducedCount() - producedBefore, pathIDs.size()) << "each object made once";
        for (size_t k = 0; k < pathIDs.size(); ++k)
        {
            const int pathID = int(pathIDs[k]);
            Crate* crate = Live(instanceIDs[k]);
            ASSERT_NE(crate, nullptr) << pathID;
            EXPECT_EQ(crate->GetClassID(), classOf(pathID)) << pathID;
            EXPECT_EQ(crate->m_Count, StoredCount(pathID)) << pathID;
        }
    }
}

TEST_F(PersistentManagerLoadingTest, StreamBatchSkipsItsObjectsAlreadyLiveOrQueuedAndLoadsTheRest)
{
    // Crates 1 to 3 have IDs before the batch: 1 is live, 2 queued, 3 neither. Crate 4 gets its ID
    // from the batch itself.
    std::string path = WriteCrates("partly.assets", 4);
    int32_t ids[3];
    for (int i = 0; i < 3; ++i)
        ids[i] = Manager().PathAndPathIDToInstanceID(path, i + 1);
    PersistentObject* live = Manager().LoadObject(ids[0]);
    ASSERT_NE(live, nullptr);
    LoadProgress first;
    Manager().Lock();
    Manager().LoadObjectsThreaded(&ids[1], 1, first);
    Manager().Unlock();
    PersistentObject* queued = Manager().FindQueuedObject(ids[1]);
    ASSERT_NE(queued, nullptr);
    const size_t produced = m_Model.ProducedCount();

    std::vector<int32_t> instanceIDs;
    int reads = 0;
    LoadProgress progress;
    progress.userData = &reads;
    progress.callback = &CountObject;
    ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
    ASSERT_EQ(instanceIDs.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(instanceIDs.begin(), instanceIDs.begin() + 3), std::vector<int32_t>(ids, ids + 3));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(m_Model.ProducedCount(), produced + 2);
    EXPECT_EQ(Manager().FindQueuedObject(ids[1]), queued);

    Manager().IntegrateAllPending();
    EXPECT_EQ(Live(ids[0]), live);
    EXPECT_EQ(Live(ids[1]), queued);
    for (int i = 0; i < 4; ++i)
    {
        Crate* crate = Live(instanceIDs[size_t(i)]);
        ASSERT_NE(crate, nullptr) << i;
        EXPECT_EQ(crate->m_Count, StoredCount(i + 1)) << i;
    }
}

TEST_F(PersistentManagerLoadingTest, LoadingFromInsideAReadReportsRecursionAndTheReadGoesOn)
{
    std::string path = WriteReentrant("reentrant.assets");
    int32_t reentrant = Manager().PathAndPathIDToInstanceID(path, 1);
    int32_t other = Manager().PathAndPathIDToInstanceID(path, 2);
    PersistentObject* inner = reinterpret_cast<PersistentObject*>(1);
    ReentrantCrate::s_OnRead = [&] { inner = Manager().LoadObject(other); };

    LogCapture log;
    PersistentObject* object = Manager().LoadObject(reentrant);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(log.Count("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                        "(Constructors of C# classes may not load objects either eg. EditorGUIUtility.TextContent "
                        "should be moved to OnEnable. See stacktrace.)"),
              1u);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].mode, kLogModeError);
    auto& loaded = *static_cast<ReentrantCrate*>(object);
    EXPECT_EQ(loaded.m_Before, 7);
    EXPECT_EQ(loaded.m_After, 9) << "the read in progress finished";
    EXPECT_EQ(m_Model.FindObject(reentrant), object);
    EXPECT_EQ(m_Model.m_PostLoads, (std::vector<FakeObjectModel::PostLoadCall>{{reentrant, 3}}));

    // Outside a read the same call loads.
    ReentrantCrate::s_OnRead = nullptr;
    EXPECT_NE(Manager().LoadObject(other), nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(PersistentManagerLoadingTest, BatchSkipsWhatIsInMemoryOrQueuedButCountsIt)
{
    std::string path = WriteCrates("batch.assets", 3, /*ghostAt*/ 4);
    int32_t ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = Manager().PathAndPathIDToInstanceID(path, i + 1);

    ASSERT_NE(Manager().LoadObject(ids[0]), nullptr);
    int reads = 0;
    LoadProgress first;
    first.total = 1;
    first.userData = &reads;
    first.callback = &CountObject;
    Manager().Lock();
    Manager().LoadObjectsThreaded(&ids[1], 1, first);
    Manager().Unlock();
    EXPECT_EQ(reads, 1);
    EXPECT_NE(Manager().FindQueuedObject(ids[1]), nullptr);
    size_t produced = m_Model.ProducedCount();

    std::atomic<float> output{-1};
    LoadProgress again;
    again.output = &output;
    again.maximum = 0.9f;
    again.total = 2;
    again.userData = &reads;
    again.callback = &CountObject;
    reads = 0;
    Manager().Lock();
    Manager().LoadObjectsThreaded(ids, 2, again);
    Manager().Unlock();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(m_Model.ProducedCount(), produced);
    EXPECT_EQ(again.done, 2.0f);
    EXPECT_FLOAT_EQ(output.load(), 0.9f);

    // An unproducible class is reported and the batch goes on; a total of 0 reads 1.0 throughout.
    LogCapture log;
    ProgressTrace trace;
    LoadProgress ghost;
    ghost.output = &trace.value;
    ghost.userData = &trace;
    ghost.callback = &TraceProgress;
    int32_t batch[2] = {ids[3], ids[2]};
    Manager().Lock();
    Manager().LoadObjectsThreaded(batch, 2, ghost);
    Manager().Unlock();
    EXPECT_EQ(log.Count("Could not produce class with ID 1004"), 1u);
    EXPECT_EQ(trace.seen, std::vector<float>{1.0f});
    EXPECT_EQ(trace.value.load(), 1.0f);
    EXPECT_NE(Manager().FindQueuedObject(ids[2]), nullptr);
    EXPECT_EQ(Manager().FindQueuedObject(ids[3]), nullptr);

    LoadProgress none;
    Manager().LoadObjectsThreaded(ids, 0, none);
    EXPECT_EQ(none.done, 0.0f);
}

TEST_F(PersistentManagerLoadingTest, AnObjectOnlyProducedIsReadBeforeItsAwakeEvenAfterOthersLeftTheQueue)
{
    std::string path = WriteCrates("chain.assets", 4);
    int32_t ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = Manager().PathAndPathIDToInstanceID(path, i + 1);
    LoadProgress progress;
    progress.total = 3;
    Manager().Lock();
    Manager().LoadObjectsThreaded(ids, 3, progress);
    Manager().Unlock();
    ASSERT_EQ(Manager().QueuedObjectCount(), 3u);

    // Crate 4 only produced, then one read entry handed to an awake queue: the next integration still
    // reads crate 4 before it awakes it, with the two read ones.
    auto* unread = static_cast<Crate*>(Manager().GetOrProduceUnread(ids[3]));
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->m_Count, 0);
    std::vector<PersistentObjectModel::LoadedObject> taken;
    Manager().TakeQueuedForAwake(&ids[0], 1, taken);
    ASSERT_EQ(taken.size(), 1u);
    m_Model.AwakeLoadedObjects(taken.data(), taken.size());
    Manager().IntegrateAllPending();
    EXPECT_EQ(Manager().QueuedObjectCount(), 0u);
    for (int i = 0; i < 4; ++i)
    {
        auto* crate = static_cast<Crate*>(m_Model.FindObject(ids[i]));
        ASSERT_NE(crate, nullptr) << i;
        EXPECT_EQ(crate->m_Count, 1001 + i) << i;
    }
    EXPECT_EQ(m_Model.FindObject(ids[3]), unread);
    EXPECT_EQ(unread->m_Next.GetInstanceID(), ids[2]);
}

TEST_F(PersistentManagerLoadingTest, ProgressClimbsInStepsToTheMaximum)
{
    std::string path = WriteCrates("ten.assets", 10);
    ProgressTrace trace;
    LoadProgress progress;
    progress.output = &trace.value;
    progress.maximum = 0.9f;
    progress.userData = &trace;
    progress.callback = &TraceProgress;
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> ids;
    Manager().Lock();
    EXPECT_FALSE(Manager().LoadStreamThreaded(path, pathIDs, ids, -1, false, progress));
    Manager().Unlock();
    ASSERT_EQ(trace.seen.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(trace.seen[i], 0.09f * float(i + 1)) << i;
}

TEST_F(PersistentManagerLoadingTest, SynchronousLoadIntegratesOneReadyEntryOrReadsAndAwakesEverything)
{
    std::string path = WriteCrates("sync.assets", 3);
    int32_t ids[3];
    for (int i = 0; i < 3; ++i)
        ids[i] = Manager().PathAndPathIDToInstanceID(path, i + 1);

    LoadProgress progress;
    progress.total = 2;
    Manager().Lock();
    Manager().LoadObjectsThreaded(ids, 2, progress);
    Manager().Unlock();
    ASSERT_EQ(Manager().QueuedObjectCount(), 2u);

    // A complete entry: that one object only.
    EXPECT_NE(Manager().LoadObject(ids[1]), nullptr);
    EXPECT_EQ(m_Model.m_PostLoads, (std::vector<FakeObjectModel::PostLoadCall>{{ids[1], 3}}));
    EXPECT_EQ(Manager().QueuedObjectCount(), 1u);

    // A produced-only object is given at once, unread; the next synchronous load reads and awakes it
    // together with everything else waiting.
    int32_t third = ids[2];
    PersistentObject* unread = Manager().GetOrProduceUnread(third);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(static_cast<Crate*>(unread)->m_Name, "");
    EXPECT_EQ(Manager().GetOrProduceUnread(third), unread);
    EXPECT_EQ(Manager().FindQueuedObject(third), unread);

    Manager().MakeObjectUnpersistent(ids[0], 0); // its ID no longer names a stored object
    int32_t fresh = Manager().PathAndPathIDToInstanceID(path, 1);
    m_Model.m_PostLoads.clear();
    PersistentObject* loaded = Manager().LoadObject(fresh);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Manager().QueuedObjectCount(), 0u);
    EXPECT_EQ(static_cast<Crate*>(unread)->m_Count, 1003);
    EXPECT_EQ(m_Model.FindObject(third), unread);
    EXPECT_NE(m_Model.FindObject(ids[0]), nullptr) << "the object still queued under the forgotten ID is awoken too";
    std::set<int32_t> awoken;
    for (auto& call : m_Model.m_PostLoads)
        awoken.insert(call.instanceID);
    EXPECT_EQ(awoken, (std::set<int32_t>{fresh, ids[0], third}));

    // Unknown IDs and IDs without a stream give null silently.
    LogCapture log;
    EXPECT_EQ(Manager().LoadObject(123456), nullptr);
    EXPECT_EQ(Manager().LoadObject(Manager().PathAndPathIDToInstanceID(m_Folder.Path("missing.assets"), 1)), nullptr);
    EXPECT_EQ(Manager().GetOrProduceUnread(123456), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PersistentManagerLoadingTest, RereadRestoresStoredFieldsAndRefusesUnstoredObjects)
{
    std::string path = WriteCrates("reread.assets", 2);
    int32_t id = Manager().PathAndPathIDToInstanceID(path, 2);
    auto* crate = static_cast<Crate*>(Manager().LoadObject(id));
    ASSERT_NE(crate, nullptr);
    crate->m_Name = "changed";
    m_Model.m_PostLoads.clear();
    EXPECT_TRUE(Manager().RereadObject(*crate, id));
    Crate expected;
    FillCrate(expected, 2);
    EXPECT_EQ(crate->m_Name, expected.m_Name);
    EXPECT_EQ(m_Model.m_PostLoads, (std::vector<FakeObjectModel::PostLoadCall>{{id, 3}}));

    LogCapture log;
    Manager().MakeObjectUnpersistent(id, 1);
    EXPECT_FALSE(Manager().RereadObject(*crate, id));
    EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 1u);

    int32_t gone = Manager().PathAndPathIDToInstanceID(m_Folder.Path("gone.assets"), 1);
    EXPECT_FALSE(Manager().RereadObject(*crate, gone));
    EXPECT_EQ(log.Count("Trying to reload asset but can't find object on disk"), 1u);
}

TEST_F(PersistentManagerLoadingTest, StreamLoadWithPreallocationMakesSceneObjectsAndSkipsDestroyed)
{
    std::string shared = WriteCrates("shared.assets", 3);
    int32_t destroyed = Manager().PathAndPathIDToInstanceID(shared, 2);
    Manager().MakeObjectUnpersistent(destroyed, 1);
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> ids;
    LoadProgress progress;
    Manager().Lock();
    EXPECT_FALSE(Manager().LoadStreamThreaded(shared, pathIDs, ids, -1, false, progress));
    Manager().Unlock();
    EXPECT_EQ(pathIDs, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(m_Model.ProducedCount(), 2u);
    EXPECT_EQ(Manager().FindQueuedObject(destroyed), nullptr);

    std::string level = WriteCrates("level", 4);
    int32_t highest = Manager().GetRemapper().GetHighestInstanceID();
    std::vector<int64_t> scenePathIDs{1, 2, 4};
    std::vector<int32_t> sceneIDs;
    LoadProgress sceneProgress;
    sceneProgress.total = 3;
    Manager().Lock();
    EXPECT_FALSE(Manager().LoadStreamThreaded(level, scenePathIDs, sceneIDs, 3, true, sceneProgress));
    Manager().Unlock();
    int32_t newHighest = Manager().GetRemapper().GetHighestInstanceID();
    ASSERT_EQ(sceneIDs.size(), 3u);
    for (int32_t id : sceneIDs)
    {
        EXPECT_GT(id, highest);
        EXPECT_LE(id, newHighest);
        PersistentObject* object = Manager().FindQueuedObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->IsPersistent());
    }
    EXPECT_EQ(Manager().GetRemapper().GetPreallocatedBase(), Manager().GetRemapper().GetPreallocatedEnd())
        << "the range is cleared afterwards";

    // A stream that cannot be opened answers failed and queues nothing.
    std::vector<int64_t> none;
    std::vector<int32_t> noIDs;
    size_t queued = Manager().QueuedObjectCount();
    Manager().Lock();
    EXPECT_TRUE(Manager().LoadStreamThreaded(m_Folder.Path("absent"), none, noIDs, -1, false, progress));
    Manager().Unlock();
    EXPECT_EQ(Manager().QueuedObjectCount(), queued);

    // Hand the rest over: table-order IDs for the integration queue, or straight to an awake queue.
    std::vector<int32_t> pushed;
    Manager().PushQueuedIDs([](int32_t id, void* out) { static_cast<std::vector<int32_t>*>(out)->push_back(id); },
                            &pushed);
    EXPECT_EQ(pushed.size(), Manager().QueuedObjectCount());
    std::vector<PersistentObjectModel::LoadedObject> taken;
    Manager().TakeQueuedForAwake(sceneIDs.data(), sceneIDs.size(), taken);
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(Manager().QueuedObjectCount(), 2u);
    Manager().AwakeAllQueued();
    EXPECT_EQ(Manager().QueuedObjectCount(), 0u);
    EXPECT_EQ(m_Model.m_PostLoads.size(), 2u);
    m_Model.AwakeLoadedObjects(taken.data(), taken.size());
    for (int32_t id : sceneIDs)
        EXPECT_NE(m_Model.FindObject(id), nullptr);
}

// A batch's objects with a script are produced at their turn, after every object before them was read
// and had its loading-thread step, however the batch groups its other objects.
TEST_F(PersistentManagerLoadingTest, ObjectsWithAScriptInALongBatchAreProducedAtTheirTurn)
{
    constexpr int kCount = 90;
    const int scripted[] = {2, 33, 34, 65, 90};
    const std::string path = WriteScriptedCrates("scripted-batch.assets", kCount, [&scripted](int i) {
        return std::find(std::begin(scripted), std::end(scripted), i) != std::end(scripted);
    });
    ASSERT_FALSE(HasFailure());

    LoadProgress progress;
    std::vector<int32_t> instanceIDs;
    ASSERT_FALSE(LoadWholeStream(path, progress, instanceIDs));
    ASSERT_EQ(instanceIDs.size(), size_t(kCount));
    PersistentObject* script = Manager().FindQueuedObject(instanceIDs[0]);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(m_Model.m_ScriptBindings.size(), std::size(scripted));
    for (size_t k = 0; k < std::size(scripted); ++k)
    {
        const int i = scripted[k];
        SCOPED_TRACE(i);
        EXPECT_EQ(m_Model.m_ScriptBindings[k].object, Manager().FindQueuedObject(instanceIDs[size_t(i - 1)]));
        EXPECT_EQ(m_Model.m_ScriptBindings[k].script, script);
        EXPECT_EQ(m_Model.m_StepsBeforeBinding[k], size_t(i - 1));
    }
    // Every object's loading-thread step once, in the file's order.
    ASSERT_EQ(m_Model.m_LoadingThreadSteps.size(), size_t(kCount));
    for (int i = 1; i <= kCount; ++i)
        EXPECT_EQ(m_Model.m_LoadingThreadSteps[size_t(i - 1)], Manager().FindQueuedObject(instanceIDs[size_t(i - 1)])) << i;

    Manager().Lock();
    Manager().IntegrateAllPending();
    Manager().Unlock();
    for (int i = 1; i <= kCount; ++i)
    {
        Crate* crate = Live(instanceIDs[size_t(i - 1)]);
        ASSERT_NE(crate, nullptr) << i;
        EXPECT_EQ(crate->m_Count, StoredCount(i)) << i;
    }
}

// A batch's tables keep what earlier batches left in them: a reference during the second batch to
// an object of its own that waits for its turn (it has a script) is produced anew, never answered
// with the object the first batch queued at the same place in its tables, since destroyed.
TEST_F(PersistentManagerLoadingTest, ABatchNeverAnswersAReferenceWithAnEarlierBatchsObject)
{
    constexpr int kCount = 5;
    const auto lastHasScript = [](int i) { return i == kCount; };
    const std::string first = WriteScriptedCrates("first-batch.assets", kCount, lastHasScript);
    const std::string second = WriteScriptedCrates("second-batch.assets", kCount, lastHasScript);

    LoadProgress quiet;
    std::vector<int32_t> firstIDs;
    ASSERT_FALSE(LoadWholeStream(first, quiet, firstIDs));
    Manager().Lock();
    Manager().IntegrateAllPending();
    Manager().Unlock();
    for (int32_t id : firstIDs)
        m_Model.DestroyObject(id);

    struct Probe
    {
        int32_t first = 0;
        int32_t last = 0;
        PersistentObject* produced = nullptr;
        bool asked = false;
    } probe;
    probe.first = Manager().PathAndPathIDToInstanceID(second, 1);
    probe.last = Manager().PathAndPathIDToInstanceID(second, kCount);
    LoadProgress progress;
    progress.userData = &probe;
    progress.callback = [](PersistentObject*, int32_t instanceID, void* userData) {
        auto& probe = *static_cast<Probe*>(userData);
        if (instanceID != probe.first)
            return;
        probe.asked = true;
        probe.produced = GetPersistentManager().GetOrProduceUnread(probe.last);
    };
    std::vector<int32_t> secondIDs;
    ASSERT_FALSE(LoadWholeStream(second, progress, secondIDs));
    ASSERT_TRUE(probe.asked);
    ASSERT_NE(probe.produced, nullptr);
    EXPECT_EQ(Manager().FindQueuedObject(probe.last), probe.produced);
    Manager().Lock();
    Manager().IntegrateAllPending();
    Manager().Unlock();
    Crate* last = Live(probe.last);
    ASSERT_EQ(last, probe.produced);
    EXPECT_EQ(last->m_Count, StoredCount(kCount));
}

TEST_F(PersistentManagerLoadingTest, ProducedObjectsWithAScriptAreBoundToItWithoutLoadingIt)
{
    // Crates 1 and 4 stand for scripts; crates 2 and 3 name them as their script, crate 5 names none.
    SerializedFileWriter writer;
    SerializedObjectOptions firstScript;
    firstScript.scriptTypeIndex = writer.AddScriptType(LocalIdentifier{0, 1});
    SerializedObjectOptions secondScript;
    secondScript.scriptTypeIndex = writer.AddScriptType(LocalIdentifier{0, 4});
    for (int64_t pathID = 1; pathID <= 5; ++pathID)
    {
        Crate crate;
        FillCrate(crate, int(pathID));
        SerializedObjectOptions none;
        const SerializedObjectOptions& options = pathID == 2 ? firstScript : pathID == 3 ? secondScript : none;
        ASSERT_TRUE(writer.AddObject(pathID, Crate::kClassID, crate, options)) << writer.GetError();
    }
    const std::string path = m_Folder.Path("scripted.assets");
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();
    int32_t ids[6] = {};
    for (int64_t pathID = 1; pathID <= 5; ++pathID)
        ids[pathID] = Manager().PathAndPathIDToInstanceID(path, pathID);

    // The first script is in memory; the second is not anywhere, and stays so.
    PersistentObject* inMemory = Manager().LoadObject(ids[1]);
    ASSERT_NE(inMemory, nullptr);
    m_Model.m_ScriptBindings.clear();
    PersistentObject* bound = Manager().GetOrProduceUnread(ids[2]);
    PersistentObject* unbound = Manager().GetOrProduceUnread(ids[3]);
    PersistentObject* plain = Manager().GetOrProduceUnread(ids[5]);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(m_Model.m_ScriptBindings, (std::vector<FakeObjectModel::ScriptBinding>{{bound, ids[1], inMemory},
                                                                                     {unbound, ids[4], nullptr}}));
    EXPECT_EQ(Manager().FindQueuedObject(ids[4]), nullptr) << "the script is not loaded for the binding";
    EXPECT_EQ(m_Model.FindObject(ids[4]), nullptr);

    // A script that is queued but not yet integrated is found in the queue.
    PersistentObject* queuedScript = Manager().GetOrProduceUnread(ids[4]);
    Manager().MakeObjectUnpersistent(ids[3], 0);
    const int32_t again = Manager().PathAndPathIDToInstanceID(path, 3);
    m_Model.m_ScriptBindings.clear();
    PersistentObject* fresh = Manager().GetOrProduceUnread(again);
    EXPECT_EQ(m_Model.m_ScriptBindings, (std::vector<FakeObjectModel::ScriptBinding>{{fresh, ids[4], queuedScript}}));
}

// Every produced object carries its final instance ID before it is read, while it waits unregistered
// in the queue: objects a batch makes ahead in stretches of one class as well as those made one at a
// time, by a synchronous load, a scene batch or a reference.
TEST_F(PersistentManagerLoadingTest, ProducedObjectsCarryTheirInstanceIDBeforeTheyAreRegistered)
{
    // Two classes taking turns, in runs of uneven length, over more objects than one stretch holds.
    SerializedFileWriter writer;
    constexpr int kCount = 150;
    for (int i = 1; i <= kCount; ++i)
    {
        if (i % 3 == 0)
        {
            ReentrantCrate object;
            object.m_Before = i;
            EXPECT_TRUE(writer.AddObject(i, ReentrantCrate::kClassID, object)) << writer.GetError();
        }
        else
        {
            Crate crate;
            FillCrate(crate, i);
            EXPECT_TRUE(writer.AddObject(i, Crate::kClassID, crate)) << writer.GetError();
        }
    }
    const std::string mixed = m_Folder.Path("mixed.assets");
    ASSERT_TRUE(writer.WriteFile(mixed)) << writer.GetError();
    const std::string single = WriteCrates("single.assets", 3);
    const std::string level = WriteCrates("level", 3);

    auto producedAs = [](PersistentObject* object) {
        return object != nullptr ? static_cast<TestPersistentObject*>(object)->m_ProducedInstanceID : -1;
    };
    auto expectQueuedAsProduced = [&](const std::vector<int32_t>& ids, const char* load) {
        for (int32_t id : ids)
        {
            EXPECT_EQ(producedAs(Manager().FindQueuedObject(id)), id) << load;
            EXPECT_EQ(m_Model.FindObject(id), nullptr) << load;
        }
    };

    std::vector<int32_t> wholeIDs;
    LoadProgress progress;
    ASSERT_FALSE(LoadWholeStream(mixed, progress, wholeIDs));
    ASSERT_EQ(wholeIDs.size(), size_t(kCount));
    expectQueuedAsProduced(wholeIDs, "whole stream");

    std::vector<int64_t> scenePathIDs{1, 3};
    std::vector<int32_t> sceneIDs;
    Manager().Lock();
    ASSERT_FALSE(Manager().LoadStreamThreaded(level, scenePathIDs, sceneIDs, 2, true, progress));
    Manager().Unlock();
    expectQueuedAsProduced(sceneIDs, "scene stream");

    const int32_t unread = Manager().PathAndPathIDToInstanceID(single, 2);
    EXPECT_EQ(producedAs(Manager().GetOrProduceUnread(unread)), unread);
    expectQueuedAsProduced({unread}, "produced unread");

    // A synchronous load: the object's loading-thread step sees it with its ID, still unregistered.
    Manager().AwakeAllQueued();
    m_Model.m_LoadingThreadSteps.clear();
    const int32_t loaded = Manager().PathAndPathIDToInstanceID(single, 1);
    ASSERT_NE(Manager().LoadObject(loaded), nullptr);
    ASSERT_EQ(m_Model.m_LoadingThreadSteps.size(), 1u);
    EXPECT_EQ(producedAs(m_Model.m_LoadingThreadSteps[0]), loaded);
    EXPECT_EQ(m_Model.FindObject(loaded), m_Model.m_LoadingThreadSteps[0]);
}
