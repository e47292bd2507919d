/*
 * Checks how run-time objects get their instance IDs, enter and leave the instance-ID map, load by
 * reference, carry event callbacks and are found by class. The tests share one process and
 * therefore one ID counter, one map and one callback pool, so the fixture destroys every live
 * object after each test. Checks that need these in their initial state run in a child process and
 * report through its exit code. Fakes stand in for persistence and script wrappers, and the
 * persistence fake logs its calls so that tests can compare exact sequences.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Memory/BlockAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Leaves no object alive between tests. The class counts and map lookups below rely on that, while
// the run-time ID counter keeps moving from test to test, so ordinary tests compare IDs with each
// other and not with fixed run-time values.
class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureTestClassesRegistered(); }
    void TearDown() override
    {
        // The hook goes first: destroying the remaining things would otherwise still call a lambda
        // that a failed test left behind.
        TestThing::s_OnRelease = nullptr;
        DestroyAllLiveObjects();
    }

    // ID 0 asks for a fresh run-time ID, which is negative. The object is registered on return,
    // and the fixture destroys it if the test does not.
    static TestThing* NewThing()
    {
        return static_cast<TestThing*>(ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

// Creates `count` run-time objects, optionally reserves the run-time range, and exits 0 when the next
// ID is the expected one. Run in a fresh process: the counter belongs to the process.
void CheckNextIDInFreshProcess(int count, bool reserve, int32_t expectedFirst, int32_t expectedSecond, int32_t expectedNext)
{
    EnsureTestClassesRegistered();
    int32_t first = 0;
    int32_t second = 0;
    for (int i = 0; i < count; ++i)
    {
        Object* object = ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        if (i == 0)
            first = object->GetInstanceID();
        if (i == 1)
            second = object->GetInstanceID();
        // Destroying the object does not give its ID back: after -12 and -14 are both gone, the
        // next object still gets -16.
        DestroyObjectNow(object);
    }
    if (reserve)
    {
        FakePersistence persistence;
        ReserveRunTimeInstanceIDs();
    }
    // Never destroyed, since the process ends two lines later.
    Object* next = ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    const bool ok = first == expectedFirst && second == expectedSecond && next->GetInstanceID() == expectedNext;
    // The exit code is the only result that reaches the parent. Returning from here instead of
    // exiting would make EXPECT_EXIT fail.
    std::exit(ok ? 0 : 1);
}

TEST_F(ObjectTest, RunTimeIDsCountDownFromMinus12AndJumpPastTheGlobalRange)
{
    // The threadsafe style starts the test program again for the child, so the counter begins
    // untouched. A plain fork would inherit whatever earlier tests had used up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckNextIDInFreshProcess(2, false, -12, -14, -16), ::testing::ExitedWithCode(0), "");
    // IDs go down in steps of 2. After -14 the reservation moves the counter so that the next ID
    // is -10002 and not -16. In the last case the 4996th object has -12 - 2 * 4995 = -10002,
    // already past the range, so the next is simply -10004.
    EXPECT_EXIT(CheckNextIDInFreshProcess(2, true, -12, -14, -10002), ::testing::ExitedWithCode(0), "");
    // 4996 objects leave the counter at -10002: reserving changes nothing.
    EXPECT_EXIT(CheckNextIDInFreshProcess(4996, true, -12, -14, -10004), ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, RegistrationCachesClassIDAndKeepsLabelAndHideFlags)
{
    Object* object = ProduceObject(TestThing::kClassID, 0, kMemTexture, kCreateObjectDefault);
    // More bits than the object keeps: only the low six survive, 0xFFFF becoming 0x3F, and the
    // excess must not spill into the label, class ID or persistent flag checked below.
    object->SetHideFlags(0xFFFF);
    object->SetPersistent(true);
    EXPECT_EQ(GetMemoryLabel(object), kMemTexture);
    EXPECT_EQ(object->GetCachedClassID(), TestThing::kClassID);
    EXPECT_EQ(object->GetHideFlags(), 0x3Fu);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(InstanceIDMapFind(object->GetInstanceID()), object);
    object->SetPersistent(false);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(GetMemoryLabel(object), kMemTexture);
    EXPECT_EQ(object->GetCachedClassID(), TestThing::kClassID);
}

// What the destruction hooks saw. The last three defaults are the opposite of what the test
// expects, so a hook that never runs makes the test fail instead of passing unnoticed.
struct DestroyTrace
{
    int32_t instanceID = 0;
    bool resolvedInCallback = false;
    bool inMapAtRelease = true;
    int32_t idAtRelease = 0;
};
// Global because the callback ignores its user data and the release lambda captures nothing. The
// test resets it before use.
DestroyTrace g_Trace;

void RecordDestroyCallback(void*, Object* object, int32_t eventCode)
{
    // Resolving the ID here proves that the object can still be reached through references while
    // its destroy callbacks run.
    if (eventCode == kObjectEventWillDestroy)
        g_Trace.resolvedInCallback = ResolvePPtr(g_Trace.instanceID) == object;
}

TEST_F(ObjectTest, DestructionRunsCallbacksThenLeavesMapThenClearsIDAndWrapperPointer)
{
    FakeWrapperHooks bridge;
    FakePersistence persistence;
    g_Trace = DestroyTrace{};
    TestThing* thing = NewThing();
    // Must be set before the destruction, as the callback resolves this ID and the checks
    // afterwards can no longer ask the object.
    g_Trace.instanceID = thing->GetInstanceID();
    AddObjectEventCallback(thing, &RecordDestroyCallback, nullptr);
    // Runs during the release, between the two states under test: the object has already left the
    // map but still reports its old ID.
    TestThing::s_OnRelease = [](TestThing* released) {
        g_Trace.inMapAtRelease = InstanceIDMapFind(released->GetInstanceID()) != nullptr;
        g_Trace.idAtRelease = released->GetInstanceID();
    };
    FakeWrapper wrapper{thing->GetInstanceID(), thing};
    thing->AttachScriptingWrapper(&wrapper);
    ASSERT_EQ(bridge.liveHandles.size(), 1u);

    DestroyObjectNow(thing);

    EXPECT_TRUE(g_Trace.resolvedInCallback);
    EXPECT_FALSE(g_Trace.inMapAtRelease);
    EXPECT_EQ(g_Trace.idAtRelease, g_Trace.instanceID);
    EXPECT_EQ(InstanceIDMapFind(g_Trace.instanceID), nullptr);
    EXPECT_EQ(wrapper.cachedPtr, nullptr);
    // The wrapper keeps its ID so that references to different destroyed objects stay unequal.
    EXPECT_EQ(wrapper.instanceID, g_Trace.instanceID);
    EXPECT_TRUE(bridge.liveHandles.empty());
    // A run-time object has no file identity to forget.
    EXPECT_TRUE(persistence.calls.empty());
}

TEST_F(ObjectTest, DestroyingPersistentObjectRecordsItDestroyedButDestroyByIDDoesNot)
{
    FakePersistence persistence;
    persistence.AddFileObject("a", 1, TestThing::kClassID);
    persistence.AddFileObject("a", 2, TestThing::kClassID);
    const int32_t first = persistence.InstanceIDOf("a", 1);
    const int32_t second = persistence.InstanceIDOf("a", 2);
    Object* loaded = ResolvePPtr(first);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(ResolvePPtr(second), nullptr);
    // Resolving the two IDs logged their loads; dropping those leaves just the calls made by the
    // destruction.
    persistence.calls.clear();

    DestroyObjectNow(loaded);
    DestroyObjectByInstanceID(second);

    // The last number tells the two apart: DestroyObjectNow passes 1, which records the object as
    // destroyed in its file, while destroying by ID passes 0. Both take the object out of memory.
    std::vector<std::string> expected = {"MakeObjectUnpersistent " + std::to_string(first) + " 1",
                                         "MakeObjectUnpersistent " + std::to_string(second) + " 0"};
    EXPECT_EQ(persistence.calls, expected);
    EXPECT_EQ(InstanceIDMapFind(first), nullptr);
    EXPECT_EQ(InstanceIDMapFind(second), nullptr);
}

TEST_F(ObjectTest, ReattachingAnotherWrapperReleasesTheFirst)
{
    FakeWrapperHooks bridge;
    TestThing* thing = NewThing();
    FakeWrapper first{thing->GetInstanceID(), thing};
    FakeWrapper second{thing->GetInstanceID(), thing};
    thing->AttachScriptingWrapper(&first);
    // Attaching the wrapper already held must not take a second handle.
    thing->AttachScriptingWrapper(&first);
    EXPECT_EQ(bridge.liveHandles.size(), 1u);
    thing->AttachScriptingWrapper(&second);
    ASSERT_EQ(bridge.liveHandles.size(), 1u);
    EXPECT_EQ(bridge.liveHandles.begin()->second, &second);
    // The replaced wrapper loses its native pointer, so it cannot reach the object any longer,
    // while the single remaining handle belongs to the second one.
    EXPECT_EQ(first.cachedPtr, nullptr);
    EXPECT_EQ(thing->GetScriptingWrapper(), &second);
}

TEST_F(ObjectTest, ResolveAsksThePersistentManagerOnlyForPositiveIDsNotInMemory)
{
    FakePersistence persistence;
    persistence.AddFileObject("b", 7, TestThing::kClassID);
    const int32_t onDisk = persistence.InstanceIDOf("b", 7);
    TestThing* live = NewThing();

    EXPECT_EQ(ResolvePPtr(0), nullptr);
    EXPECT_EQ(ResolvePPtr(-12345678), nullptr);
    EXPECT_EQ(LoadObjectForInstanceID(-12), nullptr);
    EXPECT_EQ(ResolvePPtr(live->GetInstanceID()), live);
    // None of the lookups above may reach the persistence layer: zero and negative IDs have no
    // stored object behind them, and the live object is found in the map.
    EXPECT_TRUE(persistence.calls.empty());

    Object* loaded = ResolvePPtr(onDisk);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), onDisk);
    EXPECT_EQ(ResolvePPtr(onDisk), loaded); // now in memory: no second load
    EXPECT_EQ(persistence.calls, std::vector<std::string>{"LoadObject " + std::to_string(onDisk)});

    // The loading thread's reads go through the persistent manager's threaded read, never a load.
    persistence.calls.clear();
    // No file object has this ID, so the result is null, but the request itself must still be
    // logged as a threaded read.
    EXPECT_EQ(ResolvePPtrForLoading(onDisk + 100, true), nullptr);
    EXPECT_EQ(persistence.calls, std::vector<std::string>{"ReadObjectForLoadingThread " + std::to_string(onDisk + 100)});

    EXPECT_TRUE(CanResolveInstanceID(live->GetInstanceID()));
    EXPECT_FALSE(CanResolveInstanceID(0));
    EXPECT_FALSE(CanResolveInstanceID(onDisk + 100));
}

// Each entry is the callback's own hundred plus the event code, so 301 means the self-removing
// callback received code 1.
struct CallbackLog
{
    std::vector<int> calls;
};

void CallbackA(void* userData, Object*, int32_t code) { static_cast<CallbackLog*>(userData)->calls.push_back(100 + code); }
void CallbackB(void* userData, Object*, int32_t code) { static_cast<CallbackLog*>(userData)->calls.push_back(200 + code); }
void SelfRemovingCallback(void* userData, Object* object, int32_t code)
{
    static_cast<CallbackLog*>(userData)->calls.push_back(300 + code);
    // Removes the very entry that is being run, so the walk over the list has to survive losing
    // its current entry and go on to the older ones.
    RemoveObjectEventCallback(object, &SelfRemovingCallback, userData);
}

TEST_F(ObjectTest, EventCallbacksRunNewestFirstAndRemovalTakesTheNewestMatch)
{
    TestThing* thing = NewThing();
    CallbackLog first;
    CallbackLog second;
    AddObjectEventCallback(thing, &CallbackA, &first);
    AddObjectEventCallback(thing, &CallbackB, &first);
    AddObjectEventCallback(thing, &CallbackA, &first);
    AddObjectEventCallback(thing, &SelfRemovingCallback, &second);

    InvokeObjectEventCallbacks(thing, 1);
    EXPECT_EQ(second.calls, (std::vector<int>{301}));
    // The entries were added as A, B, A and the self-removing one, so the walk runs 301 into the
    // other log, then 101, 201, 101. All three older entries still ran after the removal.
    EXPECT_EQ(first.calls, (std::vector<int>{101, 201, 101}));
    EXPECT_FALSE(HasObjectEventCallback(thing, &SelfRemovingCallback, &second));

    // The newer of the two identical entries goes; the older one stays after B.
    RemoveObjectEventCallback(thing, &CallbackA, &first);
    first.calls.clear();
    InvokeObjectEventCallbacks(thing, 0);
    // Taking the older A instead would have left A ahead of B and given 100, 200.
    EXPECT_EQ(first.calls, (std::vector<int>{200, 100}));
    EXPECT_TRUE(HasObjectEventCallback(thing, &CallbackA, &first));
    // An entry matches only if both the function and the user data are the same.
    EXPECT_FALSE(HasObjectEventCallback(thing, &CallbackA, &second));

    // Removing an entry that is not there changes nothing.
    RemoveObjectEventCallback(thing, &CallbackB, &second);
    first.calls.clear();
    InvokeObjectEventCallbacks(thing, 0);
    EXPECT_EQ(first.calls, (std::vector<int>{200, 100}));

    // Destruction sends code 2 to what is left.
    first.calls.clear();
    DestroyObjectNow(thing);
    EXPECT_EQ(first.calls, (std::vector<int>{202, 102}));
}

// Exits 0 when the entries of a fresh process come from the "EventManager" pool: 170 of 24 bytes to a
// block of 4,096, a second block for the 171st, and a freed entry handed out again first.
void CheckEventEntriesComeFromTheirPoolInFreshProcess()
{
    EnsureTestClassesRegistered();
    BlockAllocator* pool = GetObjectEventPool();
    // 4096 / 24 gives 170 whole entries, 4080 bytes, with 16 left over. The pool exists once the
    // classes are registered but owns no block until the first entry is added.
    bool ok = pool != nullptr && pool->GetElementSize() == 24 && pool->GetBlockBytes() == 4096 && pool->GetElementsPerBlock() == 170 &&
              pool->GetBlockCount() == 0;
    Object* thing = ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    CallbackLog log;
    std::vector<uint32_t> blocks;
    // Testing ok here, and again before blocks.front(), keeps a null pool or an empty vector from
    // being used when the first check failed.
    for (int i = 0; ok && i < 171; ++i)
    {
        AddObjectEventCallback(thing, &CallbackA, &log);
        blocks.push_back(pool->GetBlockCount());
    }
    // Index 169 is the 170th entry, the last to fit in the first block; index 170 is the 171st.
    ok = ok && blocks.front() == 1 && blocks[169] == 1 && blocks[170] == 2;
    if (ok)
    {
        // Kept only to compare addresses. The entry it points to is freed by the next line, so it
        // must not be read through until the pool has handed it out again.
        EventEntry* newest = thing->GetEventList();
        RemoveObjectEventCallback(thing, &CallbackA, &log);
        AddObjectEventCallback(thing, &CallbackB, &log);
        ok = thing->GetEventList() == newest && pool->GetBlockCount() == 2;
    }
    // Runs the callbacks still attached, which write to log, so log has to be alive at this point.
    DestroyObjectNow(thing);
    std::exit(ok ? 0 : 1);
}

TEST_F(ObjectTest, EventEntriesComeFromTheEventManagerPool)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckEventEntriesComeFromTheirPoolInFreshProcess(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, FindObjectsOfClassCountsFiltersAndSorts)
{
    std::vector<Object*> things;
    for (int i = 0; i < 5; ++i)
        things.push_back(NewThing());
    Object* manager = ProduceObject(testmanagers::TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);

    // Derived classes count too: five things and one manager make six objects. These exact numbers
    // hold only because earlier tests left nothing alive.
    EXPECT_EQ(FindObjectsOfClass(ClassIDs::Object, nullptr, false), 6u);
    EXPECT_EQ(FindObjectsOfClass(ClassIDs::EditorExtension, nullptr, false), 5u);
    EXPECT_EQ(FindObjectsOfClass(ClassIDs::GlobalGameManager, nullptr, false), 1u);

    std::vector<Object*> found;
    EXPECT_EQ(FindObjectsOfClass(ClassIDs::EditorExtension, &found, true), 5u);
    ASSERT_EQ(found.size(), 5u);
    // Run-time IDs fall as objects are made, so ascending order is the reverse of creation order,
    // and a search that skipped the sort could not pass by returning them as created.
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_LT(found[i - 1]->GetInstanceID(), found[i]->GetInstanceID());

    // The engine's growable array gets the same objects in the same order; without one only the count.
    dynamic_array<Object*> array(kMemTempAlloc);
    EXPECT_EQ(FindObjectsOfClassInArray(ClassIDs::EditorExtension, &array, true), 5u);
    EXPECT_EQ(std::vector<Object*>(array.begin(), array.end()), found);
    EXPECT_EQ(FindObjectsOfClassInArray(ClassIDs::GlobalGameManager, nullptr, true), 1u);

    std::vector<int32_t> ids;
    // The manager is found through GameManager, a class of which no object can be made itself.
    EXPECT_EQ(FindObjectIDsOfClass(ClassIDs::GameManager, &ids, true), 1u);
    EXPECT_EQ(ids, std::vector<int32_t>{manager->GetInstanceID()});

    std::vector<int32_t> none;
    EXPECT_EQ(FindObjectIDsOfClass(ClassIDs::Transform, &none, true), 0u);
    EXPECT_TRUE(none.empty());
}

TEST_F(ObjectTest, ClearLoadedInstanceIDsZeroesOnlyIDsInMemory)
{
    TestThing* a = NewThing();
    TestThing* b = NewThing();
    // Two IDs in memory alternate with one positive and one negative ID that are not, so the test
    // shows that absent entries keep both their value and their place.
    int32_t ids[] = {a->GetInstanceID(), 4242, b->GetInstanceID(), -999998};
    {
        // The caller takes the table lock around this call, as it does below for
        // RegisterWithExistingInstanceID and for the mode without locking.
        ObjectTableLock lock;
        ClearLoadedInstanceIDs(ids, 4);
    }
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 4242);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], -999998);
}

TEST_F(ObjectTest, DeletingARegisteredObjectUnregistersIt)
{
    TestThing* thing = NewThing();
    // Copied first, since the object cannot be asked after the delete.
    const int32_t id = thing->GetInstanceID();
    delete thing;
    EXPECT_EQ(InstanceIDMapFind(id), nullptr);

    // An object that was never registered is just destructed and freed.
    void* memory = AllocateWithLabel(sizeof(TestThing), kMemBaseObject, 16, "", __LINE__);
    delete ::new (memory) TestThing(kMemBaseObject);

    // Null is accepted by both calls; returning normally is the whole check.
    DestroyObjectNow(nullptr);
    DeleteObjectLocked(nullptr);
}

TEST_F(ObjectTest, ProduceRegistersByMode)
{
    // Deferred mode sets the ID and class ID but keeps the object out of the map, so lookups by ID
    // miss it until it is registered explicitly under the lock.
    Object* deferred = ProduceObject(TestThing::kClassID, 5000002, kMemBaseObject, kCreateObjectDeferred);
    ASSERT_NE(deferred, nullptr);
    EXPECT_EQ(deferred->GetInstanceID(), 5000002);
    EXPECT_EQ(deferred->GetCachedClassID(), TestThing::kClassID);
    EXPECT_EQ(InstanceIDMapFind(5000002), nullptr);
    {
        ObjectTableLock lock;
        RegisterWithExistingInstanceID(deferred);
    }
    EXPECT_EQ(InstanceIDMapFind(5000002), deferred);

    Object* withID = ProduceObject(TestThing::kClassID, 5000004, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(InstanceIDMapFind(5000004), withID);

    Object* noLock = nullptr;
    {
        ObjectTableLock lock;
        // Registers at once like the default mode, but with the lock already held by the caller.
        // ID 0 still draws a negative ID from the run-time counter.
        noLock = ProduceObject(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectNoLock);
    }
    EXPECT_LT(noLock->GetInstanceID(), 0);
    EXPECT_EQ(InstanceIDMapFind(noLock->GetInstanceID()), noLock);

    Object* editor = ProduceObject(ClassIDs::EditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetClassID(), ClassIDs::EditorExtension);
    // The next run-time ID after the previous object's, 2 lower, whichever mode each was made in.
    EXPECT_EQ(editor->GetInstanceID(), noLock->GetInstanceID() - 2);

    // A class that cannot be made gives a null result, so callers passing an arbitrary class ID
    // have to check for it.
    EXPECT_EQ(ProduceObject(ClassIDs::GameManager, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(ProduceObject(ClassIDs::Light, 0, kMemBaseObject, kCreateObjectDefault), nullptr); // not in this build
    EXPECT_EQ(ProduceObject(17, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
}
}
