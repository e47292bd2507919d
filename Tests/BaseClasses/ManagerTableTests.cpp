/*
 * Exercises the global table that holds one manager per slot, through validation, player load,
 * preload, scene load, additive load and destruction. The fixture empties the slots and refills
 * the class IDs they expect; a test may narrow these with ExpectOnlySlots, then makes managers
 * directly or lists them in a FakePersistence before it calls the function under test. Results are
 * read back from the slots, the returned text and the captured log, and an empty returned text
 * means success. The table is shared by the whole process, so the fixture puts the earlier
 * contents back after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"

namespace
{
// What a load printed, without the note each allocator gives once, at the first block it records
// beyond its built-in address regions: under the address sanitizer's allocator that can be any block
// of a new size, a manager made here among them, so where the note falls depends on what ran before.
std::string TablePrinted(const LogCapture& log)
{
    const std::string note = "Using memoryadresses from more that 16GB of memory\n";
    std::string printed = log.printed;
    // The search resumes at the position just erased, not after it, because the erase moves the
    // following text there. Two notes back to back are therefore both removed.
    for (size_t at = printed.find(note); at != std::string::npos; at = printed.find(note, at))
        printed.erase(at, note.size());
    return printed;
}

using namespace testmanagers;

// Each test starts with an empty table whose expected ClassIDs are filled from the registry, and
// leaves no object behind.
class ManagerTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration has to come before FillGlobalManagerClassIDs, which looks the classes up in
        // the registry.
        EnsureTestClassesRegistered();
        m_Saved = GetGlobalManagerTable();
        for (GameManager*& slot : GetGlobalManagerTable().managers)
            slot = nullptr;
        FillGlobalManagerClassIDs();
    }
    void TearDown() override
    {
        // Objects die while the test's own table is still in place, because destroying a manager
        // clears its slot. The saved table is copied back last and overwrites whatever the test
        // left, including narrowed class IDs.
        DestroyAllLiveObjects();
        GetGlobalManagerTable() = m_Saved;
    }

    // Only the given slots expect a class; the others expect none.
    static void ExpectOnlySlots(std::initializer_list<int32_t> slots)
    {
        GlobalManagerTable& table = GetGlobalManagerTable();
        // The IDs are copied out first because the reset to -1 wipes the whole array, and the
        // chosen slots are then refilled from the copy. A second call in one test could only
        // narrow further: a slot dropped by the first call would get -1 back.
        int32_t kept[kGlobalManagerSlotCount];
        std::memcpy(kept, table.expectedClassIDs, sizeof(kept));
        for (int32_t& id : table.expectedClassIDs)
            id = -1;
        for (int32_t slot : slots)
            table.expectedClassIDs[slot] = kept[slot];
    }

    template<class T>
    static T* Make()
    {
        // The cast is unchecked, so T::kClassID must be the ID under which T itself is registered.
        // ProduceObject returns null for a class without code, and that null would be passed on.
        return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

private:
    // A full copy by value, taken before SetUp changes anything: both the manager pointers and the
    // expected class IDs.
    GlobalManagerTable m_Saved{};
};

TEST_F(ManagerTableTest, ExpectedClassIDsComeFromTheRegisteredNames)
{
    const GlobalManagerTable& table = GetGlobalManagerTable();
    // The position in this list is the slot number: 78 at index 2 is the TagManager's class ID.
    // Slots 19 and 23 hold -1 and expect no class.
    const int32_t expected[kGlobalManagerSlotCount] = {129, 13, 78, 11, 94, 116, 30, 5, 98, 55, 141, 47,
                                                       147, 149, 155, 126, 19, 300, 301, -1, 104, 127, 157, -1};
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        EXPECT_EQ(table.expectedClassIDs[slot], expected[slot]) << slot;
    // The list above has 24 entries, so 0 to 23 are valid and 24 is the first index past the end.
    // Reads on either side of the range give null.
    EXPECT_EQ(GetGlobalManager(24), nullptr);
    EXPECT_EQ(GetGlobalManager(-1), nullptr);
    SetGlobalManager(99, nullptr); // ignored
}

TEST_F(ManagerTableTest, ValidationNamesMissingAndDuplicatedGlobalManagers)
{
    // Five slots cover the cases: one InputManager is correct, TagManager and SceneSettings have
    // no object, and TimeManager and RenderSettings have two each.
    ExpectOnlySlots({kTagManagerSlot, kTimeManagerSlot, kInputManagerSlot, kRenderSettingsSlot, kSceneSettingsSlot});
    InputManager* input = Make<InputManager>();
    Make<TimeManager>();
    Make<TimeManager>();
    Make<RenderSettings>();
    Make<RenderSettings>();

    // Validation finds the live objects by itself, as nothing here was put into a slot by hand.
    // Each problem adds a text with its own leading space, which is why the result starts with
    // one.
    EXPECT_EQ(ValidateGlobalManagerTable(), " Missing TagManager Too many instances of TimeManager");
    EXPECT_EQ(GetGlobalManager(kInputManagerSlot), input);
    // With two candidates neither is chosen; the slot is left null.
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kTagManagerSlot), nullptr);
    // Scene slots are emptied quietly.
    EXPECT_EQ(GetGlobalManager(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kSceneSettingsSlot), nullptr);
}

TEST_F(ManagerTableTest, PlayerLoadCreatesMissingManagersFromCodeAndReservesIDs)
{
    ExpectOnlySlots({kPlayerSettingsSlot, kInputManagerSlot, kTagManagerSlot, kTimeManagerSlot});
    FakePersistence persistence;
    persistence.AddFileObject("mainData", 1, PlayerSettings::kClassID);
    persistence.AddFileObject("mainData", 2, InputManager::kClassID);
    persistence.AddFileObject("mainData", 3, TimeManager::kClassID);
    persistence.AddFileObject("mainData", 4, TestThing::kClassID); // not a manager: not listed
    // Only objects of the file being loaded count, so this TagManager must not keep the one for
    // "mainData" from being made from code.
    persistence.AddFileObject("other", 1, ClassIDs::TagManager);   // another file

    LogCapture log;
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    // 78 is the class ID of TagManager, the one expected manager that "mainData" lacks.
    EXPECT_EQ(TablePrinted(log), "Loading manager failed, creating from code 78\n");

    TagManager* tags = GetTagManager();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetCachedClassID(), ClassIDs::TagManager);
    // A manager made from code has no file object behind it and gets a negative ID, while the
    // loaded ones below carry the IDs that persistence assigned to their file entries.
    EXPECT_LT(tags->GetInstanceID(), 0);
    EXPECT_STREQ(tags->GetName(), "TagManager");
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot)->GetInstanceID(), persistence.InstanceIDOf("mainData", 3));
    EXPECT_EQ(GetGlobalManager(kPlayerSettingsSlot)->GetInstanceID(), persistence.InstanceIDOf("mainData", 1));
    // The file is listed under the persistence lock, the ID floors are raised as the last step,
    // and a depth of 0 shows that every lock taken was released.
    EXPECT_EQ(persistence.calls.front(), "GetObjectPathIDsAndClassIDs mainData locked");
    EXPECT_EQ(persistence.calls.back(), "RaiseInstanceIDFloors");
    EXPECT_EQ(persistence.lockDepth, 0);

    // Further run-time objects get IDs past the global range.
    EXPECT_LE(Make<TestThing>()->GetInstanceID(), -10002);
}

// A manager known only by name (its module's code is not in the build) is neither loaded, nor made,
// nor missed.
TEST_F(ManagerTableTest, ManagersWithoutCodeInTheBuildLeaveTheirSlotsEmpty)
{
    ExpectOnlySlots({kTimeManagerSlot, kAudioManagerSlot});
    // The rest of the test rests on this, so it is an ASSERT: if the class could be produced, the
    // load would have a manager to create for the slot.
    ASSERT_EQ(ProduceObject(ClassIDs::AudioManager, 0, kMemBaseObject, kCreateObjectDefault), nullptr)
        << "this program has no audio manager code";
    FakePersistence persistence;
    persistence.AddFileObject("mainData", 1, TimeManager::kClassID);
    LogCapture log;
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "");
    EXPECT_EQ(TablePrinted(log), "");
    EXPECT_EQ(GetGlobalManager(kAudioManagerSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot)->GetInstanceID(), persistence.InstanceIDOf("mainData", 1));
}

TEST_F(ManagerTableTest, PlayerLoadFailsWhenValidationFails)
{
    ExpectOnlySlots({kTimeManagerSlot});
    FakePersistence persistence;
    persistence.AddFileObject("mainData", 1, TimeManager::kClassID);
    // This object is not in the file, so the load brings in another and validation meets two.
    Make<TimeManager>(); // a second one already alive
    LogCapture log;
    // The text is built from a prefix ending in a colon and a space, the validation text with its
    // own leading space, and a line end. That explains the two spaces after the colon.
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"), "PlayerLoadGlobalManagers:  Too many instances of TimeManager\n");
    // The whole call list is searched, since a failed load must not raise the floors at any point.
    for (const std::string& call : persistence.calls)
        EXPECT_NE(call, "RaiseInstanceIDFloors");
}

TEST_F(ManagerTableTest, PreloadStopsAtTheFirstMissingManager)
{
    FakePersistence persistence;
    persistence.AddFileObject("mainData", 10, PlayerSettings::kClassID);
    persistence.AddFileObject("mainData", 11, InputManager::kClassID);
    // Two managers are found, counted as 0 and 1, and the third, i=2, has no object in the file.
    // Unlike the player load, preload makes nothing from code and gives up there.
    EXPECT_EQ(PreloadGlobalManagers("mainData"), "Could..... not preload global game manager #10   i=2");
    // The failure is not rolled back: managers placed before it stay in their slots.
    EXPECT_NE(GetGlobalManager(kPlayerSettingsSlot), nullptr);
    EXPECT_NE(GetGlobalManager(kInputManagerSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kBuildSettingsSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kGraphicsSettingsSlot), nullptr);
}

TEST_F(ManagerTableTest, DestroyingAManagerEmptiesItsSlot)
{
    TagManager* tags = Make<TagManager>();
    SetGlobalManager(kTagManagerSlot, tags);
    EXPECT_EQ(GetTagManager(), tags);
    // The slot has to be cleared by the destruction itself, or the table would keep a pointer to a
    // dead object.
    DestroyObjectNow(tags);
    EXPECT_EQ(GetTagManager(), nullptr);
    EXPECT_FALSE(HasGlobalManager(kTagManagerSlot));
}

TEST_F(ManagerTableTest, LevelManagersAreCollectedInSlotOrderAndDestroyed)
{
    ExpectOnlySlots({kTimeManagerSlot, kRenderSettingsSlot, kHaloManagerSlot, kLightmapSettingsSlot});
    // Created in the reverse of the order expected below, so a result in creation order would fail
    // the test.
    LightmapSettings* lightmap = Make<LightmapSettings>();
    HaloManager* halo = Make<HaloManager>();
    RenderSettings* render = Make<RenderSettings>();
    TimeManager* time = Make<TimeManager>();
    // This call is also what enters the four objects into their slots; without it there would be
    // nothing to collect.
    ASSERT_EQ(ValidateGlobalManagerTable(), "");

    std::vector<int32_t> ids;
    CollectLevelManagerIDs(ids);
    // TimeManager has a filled slot too but is no level manager, so its ID is absent.
    EXPECT_EQ(ids, (std::vector<int32_t>{render->GetInstanceID(), halo->GetInstanceID(), lightmap->GetInstanceID()}));

    // Read before the destruction, after which render may no longer be dereferenced.
    const int32_t renderID = render->GetInstanceID();
    DestroyLevelManagers();
    EXPECT_EQ(InstanceIDMapFind(renderID), nullptr);
    EXPECT_EQ(GetGlobalManager(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kLightmapSettingsSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot), time);
}

TEST_F(ManagerTableTest, SceneLoadWakesManagersUsesTheFirstDuplicateAndCreatesMissingOnes)
{
    // TimeManager is loaded once, RenderSettings twice, and HaloManager and SceneSettings not at
    // all.
    ExpectOnlySlots({kTimeManagerSlot, kRenderSettingsSlot, kHaloManagerSlot, kSceneSettingsSlot});
    TimeManager* time = Make<TimeManager>();
    RenderSettings* a = Make<RenderSettings>();
    RenderSettings* b = Make<RenderSettings>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*time);
    queue.Add(*a);
    queue.Add(*b);
    queue.Add(*Make<TestThing>());

    LogCapture log;
    CollectManagersAfterSceneLoad(queue);

    // Only the managers' bucket is woken and emptied; the rest of the load stays queued.
    EXPECT_EQ(queue.GetBucket(0).size(), 0u);
    EXPECT_EQ(queue.GetBucket(1).size(), 1u);
    EXPECT_EQ(log.Count("Multiple managers are loaded of type: RenderSettings"), 1u);
    // The duplicate at the lower address wins, whatever the order in the queue. std::less is used
    // because it orders pointers to unrelated objects, which a plain comparison does not
    // guarantee.
    EXPECT_EQ(GetGlobalManager(kRenderSettingsSlot), std::min(a, b, std::less<RenderSettings*>()));
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot), time);
    GameManager* halo = GetGlobalManager(kHaloManagerSlot);
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetCachedClassID(), ClassIDs::HaloManager);
    EXPECT_STREQ(halo->GetName(), "HaloManager");
    // An expected slot may also stay empty after a scene load, without a manager being created for
    // it.
    EXPECT_EQ(GetGlobalManager(kSceneSettingsSlot), nullptr);
}
}

TEST_F(ManagerTableTest, AdditiveLoadKeepsTheOpenScenesManagersAndLeavesTheLoadedOnesQueued)
{
    ExpectOnlySlots({kTimeManagerSlot, kRenderSettingsSlot, kHaloManagerSlot, kLightmapSettingsSlot, kSceneSettingsSlot});
    TimeManager* time = Make<TimeManager>();
    RenderSettings* openRender = Make<RenderSettings>();
    LightmapSettings* openLightmaps = Make<LightmapSettings>();
    SetGlobalManager(kTimeManagerSlot, time);
    SetGlobalManager(kRenderSettingsSlot, openRender);
    SetGlobalManager(kLightmapSettingsSlot, openLightmaps);
    // Competes with openLightmaps for the same slot; it is only queued, never set by hand.
    LightmapSettings* loaded = Make<LightmapSettings>();
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*loaded);
        queue.Add(*Make<TestThing>());

        LogCapture log;
        CollectManagersAfterAdditiveLoad(queue);

        // Unlike in a plain scene load, a second manager of a type is no duplicate to warn about
        // here: the one already in the slot simply keeps it.
        EXPECT_EQ(log.Count("Multiple managers are loaded of type"), 0u);
        EXPECT_EQ(GetGlobalManager(kLightmapSettingsSlot), openLightmaps);
        EXPECT_EQ(GetGlobalManager(kRenderSettingsSlot), openRender);
        EXPECT_EQ(GetGlobalManager(kTimeManagerSlot), time);
        // An ASSERT, because the next line reads element 0.
        ASSERT_EQ(queue.GetBucket(0).size(), 1u) << "the loaded manager stays for the after-awake hooks";
        EXPECT_EQ(queue.GetBucket(0)[0].object, loaded);
        EXPECT_EQ(queue.GetBucket(1).size(), 1u);
        EXPECT_EQ(GetGlobalManager(kSceneSettingsSlot), nullptr);
        // A slot that was empty is filled as after any load.
        GameManager* halo = GetGlobalManager(kHaloManagerSlot);
        ASSERT_NE(halo, nullptr);
        EXPECT_EQ(halo->GetCachedClassID(), ClassIDs::HaloManager);
    }

    // Without a manager of its own the open scene takes the loaded one.
    DestroyObjectNow(openLightmaps);
    // The loaded object is alive at this point, yet it does not move into the freed slot until a
    // load collects it.
    ASSERT_EQ(GetGlobalManager(kLightmapSettingsSlot), nullptr);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    CollectManagersAfterAdditiveLoad(queue);
    EXPECT_EQ(GetGlobalManager(kLightmapSettingsSlot), loaded);
}
