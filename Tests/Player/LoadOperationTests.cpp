/*
 * Tests how objects travel from a serialized file through the loader thread and an integration
 * queue to the main thread, and how resource paths pick what is loaded. The queue is first tested
 * alone, then as part of load operations that read files written by the fixture. An operation is
 * queued, performed on the loader thread, and finished by main-thread steps; the tests look at its
 * state between these stages. The resource tests add a resource manager and run their operations
 * on the global preload manager instead of the fixture's own.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/Player/IntegrationQueue.h"
#include "Runtime/Player/LoadOperation.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "SettingsTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Pops until the queue reports that it is empty. With a producer still pushing, that would only
// mean empty for the moment, so the callers drain once pushing has ended.
std::vector<int32_t> DrainQueue(IntegrationQueue& queue)
{
    std::vector<int32_t> ids;
    int32_t id = 0;
    while (queue.Pop(id))
        ids.push_back(id);
    return ids;
}

// Counts up from first: Sequence(1000, 3) gives 1000, 1001, 1002, and a count of 0 gives an empty
// list.
std::vector<int32_t> Sequence(int32_t first, int32_t count)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

// Objects loaded through the engine's own persistence: the object model and the persistent manager
// joined, files written by the serialized-file writer.
class LoadOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes and the persistent manager exist before the bridge is installed, as the
        // bridge joins the two.
        EnsureSettingsClassesRegistered();
        CreatePersistentManager();
        InstallPersistenceBridge();
    }
    void TearDown() override
    {
        // The probe's statics outlive the fixture, so they are reset here; otherwise the next test
        // would start with this one's operation and progress values. The loader thread is stopped
        // before the bridge, the live objects and the persistent manager go, since it uses them
        // while it reads.
        LoadProbe::s_Watched.store(nullptr);
        LoadProbe::s_SeenProgress.clear();
        m_Preload.StopLoaderThread();
        RemovePersistenceBridge();
        DestroyAllLiveObjects();
        CleanupPersistentManager();
    }

    // Runs an empty operation to its end, which leaves the loader thread waiting for the next one: an
    // operation queued after it is read without any main-thread step taking part.
    void StartLoaderThread()
    {
        // The creator keeps a reference of its own until Release, which is why IsDone can still be
        // asked after the manager has finished with the operation.
        auto* warmUp = new LoadOperation;
        m_Preload.QueueOperation(warmUp);
        while (!warmUp->IsDone())
            m_Preload.IntegrateFrontOperation(0);
        warmUp->Release();
    }

    // A file of empty named objects of the given classes at path IDs 1, 2, ...; their instance IDs.
    std::vector<int32_t> WriteObjects(const std::string& name, const std::vector<int32_t>& classIDs)
    {
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        for (size_t i = 0; i < classIDs.size(); ++i)
            writer.AddObjectData(int64_t(i) + 1, classIDs[i], std::vector<uint8_t>(4, 0), nullptr);
        const std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        // The result has the order of classIDs: ids[0] stands for path ID 1, ids[1] for path ID 2.
        // Getting an ID does not load the object, so tests can check that it is not live yet.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < classIDs.size(); ++i)
            ids.push_back(GetPersistentManager().PathAndPathIDToInstanceID(path, int64_t(i) + 1));
        return ids;
    }

    static Object* Live(int32_t instanceID)
    {
        // The lock is held for the lookup, as the loader thread may be at work on the table. Null
        // means that no object is registered under the ID.
        ObjectTableLock lock;
        return InstanceIDMapFind(instanceID);
    }

    TemporaryFolder m_Folder{"loadoperation"};
    PreloadManager m_Preload;
};
}

TEST(IntegrationQueueTest, BlocksDoubleAsTheyFillAndAreFreedOnceRead)
{
    IntegrationQueue queue;
    EXPECT_EQ(queue.GetCapacity(), 4096u);
    // An ID takes 4 bytes, so a block of 4096 holds 1024 of them. The other 76 of the 1100 go into
    // a second block, and 1100 * 4 gives the 4400 bytes queued.
    for (int32_t id : Sequence(1, 1100))
        queue.Push(id);
    EXPECT_EQ(queue.GetBytesQueued(), 4400u);
    EXPECT_EQ(queue.GetBlockCount(), 2u);
    EXPECT_EQ(queue.GetCapacity(), 8192u) << "4096 + 4096";
    EXPECT_EQ(DrainQueue(queue), Sequence(1, 1100));
    EXPECT_EQ(queue.GetBytesQueued(), 0u);
    EXPECT_EQ(queue.GetBlockCount(), 1u);
    EXPECT_EQ(queue.GetCapacity(), 4096u) << "the first block went once it was read";

    // From here the sizes run 4096, 8192: the capacity doubles each time a block fills.
    IntegrationQueue growing;
    // The one ID beyond 2048 is what opens the third block. Each new block is as large as the
    // capacity so far: 4096, then 4096, then 8192, 16384 in total.
    for (int32_t id : Sequence(0, 1024 + 1024 + 1))
        growing.Push(id);
    EXPECT_EQ(growing.GetBlockCount(), 3u);
    EXPECT_EQ(growing.GetCapacity(), 4096u + 4096u + 8192u);
    EXPECT_EQ(DrainQueue(growing), Sequence(0, 2049));

    // A block that is read as it is written is a ring: it wraps instead of growing.
    IntegrationQueue ring;
    std::vector<int32_t> popped;
    for (int round = 0; round < 5; ++round)
    {
        // A round of 1000 IDs takes 4000 bytes and fits the 4096 of the first block. As each round
        // is drained before the next, 20000 bytes pass through that block in all without a second
        // one.
        for (int32_t id : Sequence(round * 1000, 1000))
            ring.Push(id);
        for (int32_t id : DrainQueue(ring))
            popped.push_back(id);
    }
    EXPECT_EQ(popped, Sequence(0, 5000));
    EXPECT_EQ(ring.GetBlockCount(), 1u);
    EXPECT_EQ(ring.GetCapacity(), 4096u);

    // Freed blocks leave an empty queue that starts over on the next push.
    ring.FreeBlocks();
    EXPECT_EQ(ring.GetCapacity(), 0u);
    int32_t none = 0;
    EXPECT_FALSE(ring.Pop(none));
    ring.Push(7);
    EXPECT_EQ(DrainQueue(ring), std::vector<int32_t>{7});
}

TEST(IntegrationQueueTest, OneProducerAndOneConsumerPassEveryIDInOrder)
{
    IntegrationQueue queue;
    // 60000 IDs are 240000 bytes, far more than the first block holds, so the producer has to wrap
    // or grow while the consumer is reading.
    constexpr int32_t kCount = 60000;
    std::thread producer([&] {
        for (int32_t id = 0; id < kCount; ++id)
            queue.Push(id);
    });
    std::vector<int32_t> received;
    received.reserve(kCount);
    int32_t id = 0;
    // The loop counts the IDs received instead of stopping at a failed Pop, because the queue may
    // be empty just because the producer is behind.
    while (received.size() < size_t(kCount))
    {
        if (queue.Pop(id))
            received.push_back(id);
        else
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(received, Sequence(0, kCount));
    EXPECT_EQ(queue.GetBytesQueued(), 0u);
    EXPECT_FALSE(queue.Pop(id));
}

TEST_F(LoadOperationTest, ClassesThatNeedTheMainThreadAreQueuedTheMomentTheyAreRead)
{
    struct Case
    {
        int32_t classID;
        bool mainThread;
        bool sceneAsset;
    };
    // The two answers are independent: a material or sprite counts as a scene asset, yet needs no
    // main-thread integration.
    const Case cases[] = {
        {ClassIDs::Texture2D, true, true},    {ClassIDs::RenderTexture, true, true}, {ClassIDs::Mesh, true, true},
        {ClassIDs::AnimationClip, true, true}, {ClassIDs::Material, false, true},    {ClassIDs::Sprite, false, true},
        {ClassIDs::TextAsset, false, false},   {ClassIDs::GameObject, false, false}, {LoadProbe::kClassID, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NeedsMainThreadIntegration(c.classID), c.mainThread) << c.classID;
        EXPECT_EQ(IsSceneAssetClass(c.classID), c.sceneAsset) << c.classID;
    }

    IntegrationQueue queue;
    Object* texture = ProduceObject(ClassIDs::Texture2D, 0, kMemBaseObject, kCreateObjectDefault);
    Object* probe = ProduceObject(LoadProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // Only the first call leaves an ID behind. The probe's class does not need the main thread,
    // and a null object is skipped even though it comes with an ID.
    QueueForIntegration(texture, 12345, &queue);
    QueueForIntegration(probe, 12346, &queue);
    QueueForIntegration(nullptr, 12347, &queue);
    EXPECT_EQ(DrainQueue(queue), std::vector<int32_t>{12345});
}

TEST_F(LoadOperationTest, ProgressClimbsWhileReadingAndTheOperationIsDoneOnlyAfterIntegration)
{
    std::vector<int32_t> classes(10, LoadProbe::kClassID);
    std::vector<int32_t> ids = WriteObjects("ten.assets", classes);
    auto* operation = new LoadOperation;
    // The list is filled before the operation is queued, because the loader thread may read it
    // from then on.
    operation->GetInstanceIDs() = ids;
    LoadProbe::s_Watched.store(operation);

    StartLoaderThread();
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    m_Preload.QueueOperation(operation);
    // Waits on the state without integrating anything, so the checks below see the operation
    // exactly between its thread part and its main-thread part.
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
        std::this_thread::yield();

    // Reading accounts for 0.9 of the progress, shared equally among the objects. With ten of them
    // the first probe sees 0.09 and the tenth 0.9; the last 0.1 comes when the thread part ends.
    ASSERT_EQ(LoadProbe::s_SeenProgress.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(LoadProbe::s_SeenProgress[i], 0.09f * float(i + 1)) << i;
    EXPECT_EQ(operation->GetProgress(), 1.0f) << "the end of the thread part";
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(Live(ids[0]), nullptr) << "not integrated yet";
    // Ten IDs of 4 bytes each. The probe's class is not queued at the moment it is read, but its
    // ID is in the queue by the end of the thread part.
    EXPECT_EQ(operation->GetIntegrationQueue().GetBytesQueued(), 40u) << "every object read waits for the main thread";

    // The first step drains the queue (true comes only for a queue empty on entry), the next finishes.
    while (!operation->IsDone())
        m_Preload.IntegrateFrontOperation(0);
    for (int32_t id : ids)
    {
        Object* object = Live(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->GetClassID(), LoadProbe::kClassID);
    }
    EXPECT_EQ(operation->GetIntegrationQueue().GetCapacity(), 0u) << "the blocks are freed at the finish";
    operation->Release();
}

TEST_F(LoadOperationTest, BusyIntegrationLockDelaysIntegrationAndLosesNothing)
{
    std::vector<int32_t> ids = WriteObjects("textures.assets", {ClassIDs::Texture2D, ClassIDs::Texture2D});
    auto* operation = new LoadOperation;
    operation->GetInstanceIDs() = ids;
    // The loader thread runs before the operation is queued, so nothing is integrated before the lock is held.
    StartLoaderThread();
    m_Preload.QueueOperation(operation);
    while (operation->GetState() != PreloadManagerOperation::kPerformed)
        std::this_thread::yield();
    // Two textures of 4 bytes each make at least 8. The exact figure is kept to show later that
    // the blocked steps took nothing out.
    const uint32_t queued = operation->GetIntegrationQueue().GetBytesQueued();
    EXPECT_GE(queued, 8u);

    // Another thread holds the lock over several frames.
    Semaphore held;
    // The first semaphore tells this thread that the lock is taken, the second tells the holder to
    // let it go. The holder both locks and unlocks, so the mutex stays with one thread.
    Semaphore release;
    std::thread holder([&] {
        GetPersistentManager().GetIntegrationMutex().Lock();
        held.Signal();
        release.WaitForSignal();
        GetPersistentManager().GetIntegrationMutex().Unlock();
    });
    held.WaitForSignal();
    for (int frame = 0; frame < 3; ++frame)
    {
        // While the lock is held, a step returns false instead of waiting for it. If it waited,
        // the test would hang, since the holder is released only after this loop.
        EXPECT_FALSE(operation->IntegrateStep(50));
        m_Preload.IntegrateFrontOperation(0);
    }
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetIntegrationQueue().GetBytesQueued(), queued);
    EXPECT_EQ(Live(ids[0]), nullptr);
    // Joining the holder makes sure that the mutex is unlocked before integration is tried again.
    release.Signal();
    holder.join();

    while (!operation->IsDone())
        m_Preload.IntegrateFrontOperation(0);
    EXPECT_NE(Live(ids[0]), nullptr);
    EXPECT_NE(Live(ids[1]), nullptr);
    operation->Release();
}

namespace
{
// The resource manager of the running engine, holding the entries a test gives it.
class ResourceLoadTest : public LoadOperationTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because producing the resource manager by class ID needs
        // the registered classes.
        LoadOperationTest::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            ProduceObject(ClassIDs::ResourceManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The global preload manager goes first, and the slot is cleared before the base tear-down
        // destroys the live objects. The resource manager is one of these, and the slot would
        // otherwise point to a destroyed object.
        ReleasePreloadManager();
        SetGlobalManager(kResourceManagerSlot, nullptr);
        LoadOperationTest::TearDown();
    }

    // Steps the global preload manager, which the Create functions queue to, and not the fixture's
    // m_Preload.
    static void StepUntilDone(PreloadManagerOperation& operation)
    {
        while (!operation.IsDone())
            GetPreloadManager().IntegrateFrontOperation(0);
    }

    ResourceManager* m_Resources = nullptr;
};

ResourceManager_Dependency DependencyRecord(int32_t object, const std::vector<int32_t>& dependencies)
{
    ResourceManager_Dependency record;
    record.m_Object.SetInstanceID(object);
    for (int32_t id : dependencies)
        record.m_Dependencies.push_back(PPtr<Object>(id));
    return record;
}
}

TEST_F(ResourceLoadTest, ResourceRequestLoadsTheEntriesWithTheirDependenciesOrIsDoneAtOnce)
{
    // hero (a probe) uses its texture, which uses a material; the icon stands alone.
    std::vector<int32_t> ids = WriteObjects("resources.assets", {LoadProbe::kClassID, ClassIDs::Texture2D,
                                                                 ClassIDs::Material, LoadProbe::kClassID});
    const int32_t hero = ids[0], texture = ids[1], material = ids[2], icon = ids[3];
    m_Resources->AddEntry("textures/hero", hero);
    m_Resources->AddEntry("ui/icon", icon);
    m_Resources->AddDependencies(DependencyRecord(hero, {texture}));
    // The texture's record points back to the hero, which makes a cycle. The request below still
    // lists each object once: hero, then texture, then material.
    m_Resources->AddDependencies(DependencyRecord(texture, {material, hero}));
    // The records are sorted after the last one is added and before the first request looks for
    // dependencies.
    m_Resources->SortDependentAssets();

    LoadResourceOperation* request = CreateLoadResourceOperation("Textures/Hero");
    EXPECT_EQ(request->GetInstanceIDs(), (std::vector<int32_t>{hero, texture, material}));
    EXPECT_TRUE(GetPreloadManager().HasPendingOperations());
    StepUntilDone(*request);
    EXPECT_EQ(request->GetProgress(), 1.0f);
    for (int32_t id : {hero, texture, material})
        EXPECT_NE(Live(id), nullptr) << id;
    EXPECT_EQ(Live(icon), nullptr);
    request->Release();

    // Nothing under the path: done at once, nothing queued.
    LoadResourceOperation* missing = CreateLoadResourceOperation("textures/villain");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->GetProgress(), 1.0f);
    EXPECT_TRUE(missing->GetInstanceIDs().empty());
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    missing->Release();

    // The empty path asks for every resource. The loader thread is stopped first, so that it cannot
    // take the list while it is looked at here.
    StopPreloadManager();
    LoadResourceOperation* everything = CreateLoadResourceOperation("");
    // Entries follow in path order, "textures/hero" before "ui/icon", each with its dependencies
    // right behind it.
    EXPECT_EQ(everything->GetInstanceIDs(), (std::vector<int32_t>{hero, texture, material, icon}));
    StepUntilDone(*everything);
    EXPECT_NE(Live(icon), nullptr);
    everything->Release();
}

TEST_F(ResourceLoadTest, UnusedAssetsOperationClosesUnusedFilesOnTheLoaderThread)
{
    std::vector<int32_t> ids = WriteObjects("level.assets", {LoadProbe::kClassID});
    const std::string path = m_Folder.Path("level.assets");
    // Asking for the class ID gets the file's stream loaded, which gives the operation one file to
    // close.
    EXPECT_EQ(GetPersistentManager().GetSerializedClassID(ids[0]), LoadProbe::kClassID);
    ASSERT_TRUE(GetPersistentManager().IsStreamLoaded(path));

    // The capture is in place before the operation runs, as the message is printed along the way.
    LogCapture log;
    UnloadUnusedAssetsOperation* unload = CreateUnloadUnusedAssetsOperation();
    EXPECT_FALSE(unload->LoaderMayContinue());
    StepUntilDone(*unload);
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(path));
    EXPECT_NE(log.printed.find("Unloading 1 Unused Serialized files (Serialized files now loaded: 0)\n"), std::string::npos)
        << log.printed;
    EXPECT_EQ(unload->GetProgress(), 1.0f);
    unload->Release();
}

namespace
{
// A matcher returns the object to accept it and null to pass it over; the second argument is not
// used.
Object* MatchLoadProbe(Object* object, void*) { return object->GetClassID() == LoadProbe::kClassID ? object : nullptr; }
Object* MatchTexture(Object* object, void*) { return object->GetClassID() == ClassIDs::Texture2D ? object : nullptr; }
Object* MatchAnything(Object* object, void*) { return object; }
}

TEST_F(ResourceLoadTest, LoadGivesTheFirstMatchUnderThePathWithItsDependenciesLoaded)
{
    std::vector<int32_t> ids = WriteObjects("hero.assets", {LoadProbe::kClassID, ClassIDs::Texture2D, ClassIDs::Material});
    const int32_t hero = ids[0], texture = ids[1], material = ids[2];
    // This file is never written, so the ID is valid as a number but has nothing to load.
    const int32_t gone = GetPersistentManager().PathAndPathIDToInstanceID(m_Folder.Path("gone.assets"), 1);
    // Three objects share one path: one whose file is gone, the hero, and its texture.
    m_Resources->AddEntry("textures/hero", gone);
    m_Resources->AddEntry("textures/hero", hero);
    m_Resources->AddEntry("textures/hero", texture);
    m_Resources->AddDependencies(DependencyRecord(texture, {material}));
    m_Resources->SortDependentAssets();

    struct Case
    {
        const char* path;
        ResourceManager::Match match;
        int32_t expected; // 0: null
    };
    // The whole path has to match, ignoring case: neither a shorter prefix nor a trailing slash
    // finds the hero. The missing object is registered first, so the first two cases also show
    // that the search goes on past it, and the matcher then chooses between hero and texture.
    const Case cases[] = {
        {"Textures/Hero", &MatchLoadProbe, hero},
        {"TEXTURES/HERO", &MatchTexture, texture},
        {"textures/her", &MatchAnything, 0},
        {"textures/hero/", &MatchAnything, 0},
    };
    for (const Case& c : cases)
    {
        Object* found = m_Resources->LoadResource(c.path, c.match, nullptr);
        EXPECT_EQ(found != nullptr ? found->GetInstanceID() : 0, c.expected) << c.path;
    }
    // The material has no entry of its own; only the texture's dependency record leads to it.
    EXPECT_NE(Live(material), nullptr) << "the texture's dependency came with it";
}

TEST_F(ResourceLoadTest, LoadAllKeepsTheFolderAndWhatLiesBelowItButNotItsNamesakes)
{
    std::vector<int32_t> ids = WriteObjects("ui.assets", {LoadProbe::kClassID, LoadProbe::kClassID, LoadProbe::kClassID});
    const int32_t a = ids[0], ab = ids[1], aChild = ids[2];
    m_Resources->AddEntry("ui/a", a);
    m_Resources->AddEntry("ui/ab", ab);
    m_Resources->AddEntry("ui/a/b", aChild);

    struct Case
    {
        const char* folder;
        std::vector<int32_t> expected;
    };
    // Without a slash at the end, "ui/a" covers the entry itself and what lies below it; with one,
    // only what lies below. "ui/ab" merely begins with the same letters and stays out. The empty
    // folder gives everything in path order, so "ui/a/b" comes before "ui/ab" although it was
    // added later.
    const Case cases[] = {
        {"ui/a", {a, aChild}}, {"UI/A", {a, aChild}}, {"ui/a/", {aChild}}, {"", {a, aChild, ab}}, {"ui/abc", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> found;
        for (Object* object : m_Resources->LoadAllResources(c.folder, &MatchAnything, nullptr))
            found.push_back(object->GetInstanceID());
        EXPECT_EQ(found, c.expected) << c.folder;
    }
    // The folder covers all three entries, but they are probes, so the texture matcher leaves an
    // empty list.
    EXPECT_TRUE(m_Resources->LoadAllResources("ui", &MatchTexture, nullptr).empty());
}
