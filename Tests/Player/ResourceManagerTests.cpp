/*
 * Builds a fresh resource manager for each test and checks the two tables it keeps: entries, which
 * map a path to objects, and dependency records, which list what an object needs. Entries are
 * looked up by path, filtered by folder, written and read back in three ways, and remapped. The
 * walk tests add records, sort them with SortDependentAssets and then start from one object. The
 * dependency fixture puts seven objects in a file and logs the loads, so the tests can compare the
 * exact order in which a depth-first walk brings them in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SettingsTestSupport.h"

namespace
{
using IDs = std::vector<int32_t>;

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        m_Manager = Make();
    }
    // Takes down the extra managers from Make() as well, which the round-trip test creates and
    // does not delete itself.
    void TearDown() override { DestroyAllLiveObjects(); }

    static ResourceManager* Make()
    {
        return static_cast<ResourceManager*>(ProduceObject(ClassIDs::ResourceManager, 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Keeps the dependencies in the order given, because the walks follow that order and the tests
    // compare it.
    static ResourceManager_Dependency Record(int32_t object, IDs dependencies)
    {
        ResourceManager_Dependency record;
        record.m_Object.SetInstanceID(object);
        for (int32_t id : dependencies)
            record.m_Dependencies.push_back(PPtr<Object>(id));
        return record;
    }
    static IDs Objects(ResourceManager::Range range)
    {
        IDs ids;
        for (auto it = range.first; it != range.second; ++it)
            ids.push_back(it->second.GetInstanceID());
        return ids;
    }

    ResourceManager* m_Manager = nullptr;
};

TEST_F(ResourceManagerTest, PathsAreFoundWithoutCaseAndKeepTheirStoredOrder)
{
    // The two objects under one path share a key, so a lookup answers a range, in the order of
    // adding: 10, then 20.
    m_Manager->AddEntry("textures/hero", 10); // a texture
    m_Manager->AddEntry("ui/a", 30);
    m_Manager->AddEntry("textures/hero", 20); // a material of the same name
    m_Manager->AddEntry("caf\xC3\xA9", 40);
    struct Case
    {
        const char* path;
        IDs found;
    };
    // A lookup needs the whole path: a shortened name or a trailing slash finds nothing. Case is
    // folded for ASCII letters alone, so "CAF" matches "caf", while the bytes after it must be
    // identical.
    const Case cases[] = {
        {"textures/hero", {10, 20}}, {"Textures/Hero", {10, 20}}, {"TEXTURES/HERO", {10, 20}},
        {"textures/her", {}},        {"textures/hero/", {}},      {"CAF\xC3\xA9", {40}},
        {"caf\xC3\x89", {}},          {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Objects(m_Manager->FindPath(c.path)), c.found) << c.path;
}

TEST_F(ResourceManagerTest, FolderQueriesTakeTheFolderAndWhatLiesBelowIt)
{
    m_Manager->AddEntry("ui/a", 1);
    m_Manager->AddEntry("ui/ab", 2);
    m_Manager->AddEntry("ui/a/b", 3);
    struct Case
    {
        const char* folder;
        IDs found;
    };
    // The entries run in path order, and '/' sorts before 'b', so the empty folder gives 1, 3, 2.
    // "ui/a" takes itself and "ui/a/b" but not "ui/ab", which merely shares its first letters.
    // With a trailing slash the entry "ui/a" itself drops out and 3 remains.
    const Case cases[] = {{"ui/a", {1, 3}}, {"", {1, 3, 2}}, {"ui/a/", {3}}, {"UI/A", {1, 3}}, {"ui/abc", {}}};
    for (const Case& c : cases)
    {
        IDs found;
        const ResourceManager::Range all = m_Manager->AllEntries();
        for (auto it = all.first; it != all.second; ++it)
            if (IsSameOrChildPath(it->first, c.folder))
                found.push_back(it->second.GetInstanceID());
        EXPECT_EQ(found, c.found) << c.folder;
    }
}

TEST_F(ResourceManagerTest, TheRecordRoundTripsAndSortsTheDependencyRecords)
{
    m_Manager->AddEntry("b", 7);
    m_Manager->AddEntry("a", 5);
    m_Manager->AddEntry("b", 6);
    // The records go in as 30, 10, 20, out of order on purpose: the lookups below run on copies,
    // which must have sorted them while reading.
    m_Manager->AddDependencies(Record(30, {1, 2}));
    m_Manager->AddDependencies(Record(10, {3}));
    m_Manager->AddDependencies(Record(20, {}));
    EXPECT_TRUE(m_Manager->AssetFlag());

    // Under "b" the copy must give 7 before 6, the order of adding and not of the IDs. A failed
    // ASSERT in here leaves just the lambda, so the test goes on with the next copy.
    auto expectCopy = [&](const ResourceManager& copy) {
        EXPECT_EQ(Objects(copy.AllEntries()), (IDs{5, 7, 6}));
        EXPECT_EQ(Objects(copy.FindPath("b")), (IDs{7, 6}));
        ASSERT_NE(copy.FindDependencies(30), nullptr);
        EXPECT_EQ(copy.FindDependencies(30)->m_Dependencies.size(), 2u);
        EXPECT_EQ(copy.FindDependencies(30)->m_Dependencies[1].GetInstanceID(), 2);
        ASSERT_NE(copy.FindDependencies(10), nullptr) << "records are sorted after every read";
        EXPECT_NE(copy.FindDependencies(20), nullptr);
        // 15 lies between the records 10 and 20, so a search that stops at a neighbour must still
        // answer null.
        EXPECT_EQ(copy.FindDependencies(15), nullptr);
    };

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*m_Manager, data));
    ResourceManager* plain = Make();
    ASSERT_TRUE(ReadObjectFromVector(*plain, data));
    expectCopy(*plain);

    std::vector<uint8_t> swapped;
    // The same flag has to be given to the write and the read, or the bytes would be taken in the
    // wrong order.
    ASSERT_TRUE(WriteObjectToVector(*m_Manager, swapped, kTransferSwapByteOrder));
    ResourceManager* fromSwapped = Make();
    ASSERT_TRUE(ReadObjectFromVector(*fromSwapped, swapped, kTransferSwapByteOrder));
    expectCopy(*fromSwapped);

    // Reads the first, unswapped data again, this time matching fields by the names in the type
    // tree.
    TypeTree tree;
    GenerateTypeTree(*m_Manager, tree);
    ResourceManager* byName = Make();
    ASSERT_TRUE(ReadObjectByNameFromVector(*byName, data, tree));
    expectCopy(*byName);

    struct Field
    {
        const char* path;
        const char* type;
    };
    // Reading by name depends on these names and types, so renaming a field in the transfer code
    // shows up here.
    const Field fields[] = {
        {"m_Container", "map"},
        {"m_Container.Array.data", "pair"},
        {"m_Container.Array.data.first", "string"},
        {"m_Container.Array.data.second", "PPtr<Object>"},
        {"m_DependentAssets", "vector"},
        {"m_DependentAssets.Array.data", "ResourceManager_Dependency"},
        {"m_DependentAssets.Array.data.m_Object", "PPtr<Object>"},
        {"m_DependentAssets.Array.data.m_Dependencies.Array.data", "PPtr<Object>"},
    };
    for (const Field& field : fields)
    {
        TypeTreeIterator node = FindChildByPath(tree.Root(), field.path);
        ASSERT_FALSE(node.IsNull()) << field.path;
        EXPECT_STREQ(node.TypeString(), field.type) << field.path;
    }
}

// Notes each ID in the order visited and answers it plus 100, so a remapped reference can be told
// from an untouched one.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID + 100;
    }
    IDs seen;
};

TEST_F(ResourceManagerTest, TheReferencePassVisitsEntriesThenRecords)
{
    m_Manager->AddEntry("b", 2);
    m_Manager->AddEntry("a", 1);
    m_Manager->AddDependencies(Record(3, {4, 5}));
    RecordingFunctor functor;
    PPtrRemapper remapper(functor);
    m_Manager->TransferRemapReferences(remapper);
    // Entries come in path order, "a" (1) before "b" (2), though "b" was added first. The record
    // follows with its object 3, then its dependencies 4 and 5.
    EXPECT_EQ(functor.seen, (IDs{1, 2, 3, 4, 5}));
    EXPECT_EQ(Objects(m_Manager->FindPath("b")), IDs{102});
}

// A prefab (1) depending on a texture (3), a material (4) and a script (2); the material depends
// on another script (5) and the texture.
class ResourceDependencyTest : public ResourceManagerTest
{
protected:
    void SetUp() override
    {
        ResourceManagerTest::SetUp();
        m_Files.WriteFile("resources.assets", {{1, ClassIDs::TextAsset},
                                               {2, ClassIDs::ScriptAsset},
                                               {3, ClassIDs::Texture2D},
                                               {4, ClassIDs::Material},
                                               {5, ClassIDs::ScriptAsset},
                                               {6, ClassIDs::Texture2D},
                                               {7, ClassIDs::Texture2D}});
        // Path IDs start at 1, so m_ID has eight elements and index 0 stays unused.
        for (int64_t pathID = 1; pathID <= 7; ++pathID)
            m_ID[pathID] = m_Files.InstanceIDOf("resources.assets", pathID);
        m_Manager->AddDependencies(Record(m_ID[1], {m_ID[3], m_ID[4], m_ID[2]}));
        m_Manager->AddDependencies(Record(m_ID[4], {m_ID[5], m_ID[3]}));
        m_Manager->SortDependentAssets();
    }

    FileBackedPersistence m_Files;
    int32_t m_ID[8] = {};
};

TEST_F(ResourceDependencyTest, ScriptsLoadFirstThenEveryDependencyBeforeItsOwn)
{
    m_Manager->PreloadDependencies(m_ID[1]);
    // Depth first from 1 the walk meets 3, 4, 5, 2. The scripts 5 and 2 move to the front in the
    // order met, and 3 and 4 follow.
    EXPECT_EQ(m_Files.loads, (IDs{m_ID[5], m_ID[2], m_ID[3], m_ID[4]})) << "the object itself is not loaded";
    m_Files.loads.clear();
    m_Manager->PreloadDependencies(m_ID[1]);
    EXPECT_TRUE(m_Files.loads.empty()) << "live objects are not loaded again";
    m_Manager->PreloadDependencies(m_ID[6]);
    EXPECT_TRUE(m_Files.loads.empty()) << "no record, no dependencies";
}

TEST_F(ResourceDependencyTest, CyclesEndAndMissingDependenciesAreStillWalked)
{
    // 6 and 7 depend on each other; 7 also on an object no file holds, whose record names 3.
    const int32_t missing = 999;
    m_Manager->AddDependencies(Record(m_ID[6], {m_ID[7]}));
    m_Manager->AddDependencies(Record(m_ID[7], {m_ID[6], missing}));
    m_Manager->AddDependencies(Record(missing, {m_ID[3]}));
    m_Manager->SortDependentAssets();

    m_Manager->PreloadDependencies(m_ID[6]);
    // Object 6 is loaded here, unlike the starting object above, because 7 names it as a
    // dependency. 999 cannot load, yet its record still leads to 3.
    EXPECT_EQ(m_Files.loads, (IDs{m_ID[7], m_ID[6], m_ID[3]}));

    IDs list;
    m_Manager->CollectDependencies(m_ID[6], list);
    EXPECT_EQ(list, (IDs{m_ID[6], m_ID[7], missing, m_ID[3]}));
}

TEST_F(ResourceDependencyTest, CollectingListsTheObjectThenItsDependenciesDepthFirstOnce)
{
    IDs list;
    m_Manager->CollectDependencies(m_ID[1], list);
    // 3 is also a dependency of 4 but is listed once, where it was first met.
    EXPECT_EQ(list, (IDs{m_ID[1], m_ID[3], m_ID[4], m_ID[5], m_ID[2]}));
    EXPECT_TRUE(m_Files.loads.empty()) << "collecting loads nothing";

    IDs already{m_ID[4]};
    m_Manager->CollectDependencies(m_ID[1], already);
    // With 4 already listed its record is not followed, so 5, reachable through 4 alone, is
    // missing.
    EXPECT_EQ(already, (IDs{m_ID[4], m_ID[1], m_ID[3], m_ID[2]})) << "an ID in the list stops its branch";

    IDs lone;
    m_Manager->CollectDependencies(m_ID[3], lone);
    EXPECT_EQ(lone, IDs{m_ID[3]});
}

TEST_F(ResourceManagerTest, ALongDependencyChainDoesNotExhaustTheStack)
{
    // Run-time IDs: nothing loads, only the walk is exercised.
    constexpr int32_t kLength = 200000;
    // Builds the chain -1, -2, ... down to -200001, whose last ID has no record. A recursive walk
    // would nest about 200000 calls deep.
    for (int32_t i = 1; i <= kLength; ++i)
        m_Manager->AddDependencies(Record(-i, {-(i + 1)}));
    m_Manager->SortDependentAssets();
    m_Manager->PreloadDependencies(-1);
    EXPECT_NE(m_Manager->FindDependencies(-kLength), nullptr);
}

TEST_F(ResourceManagerTest, TheManagerIsFoundInSlotTwelve)
{
    EXPECT_EQ(GetResourceManager(), nullptr);
    SetGlobalManager(kResourceManagerSlot, m_Manager);
    EXPECT_EQ(GetResourceManager(), m_Manager);
    // Empties the slot before TearDown destroys the manager, so it does not keep pointing at a
    // destroyed object.
    SetGlobalManager(kResourceManagerSlot, nullptr);
}
}
