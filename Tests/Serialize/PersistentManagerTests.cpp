#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "SerializeTestSupport.h"
#include "SerializedTestObjects.h"
#include "Tests/Support/OddFiles.h"
#include "Tests/Support/WithoutReadOverride.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
int32_t ResolveThroughManager(int32_t fileID, int64_t pathID)
{
    PersistentManager& manager = GetPersistentManager();
    return manager.LocalIdentifierToInstanceID(manager.GetActiveReadStream(), LocalIdentifier{fileID, pathID});
}

class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreatePersistentManager();
        m_Model.AddClass(Crate::kClassID, "Crate", [] { return std::make_unique<Crate>(); });
        m_Model.AddClass(1002, "AbstractThing", nullptr);
        ObjectReferenceHooks hooks;
        hooks.localIdentifierToInstanceID = &ResolveThroughManager;
        SetObjectReferenceHooks(&hooks);
    }
    void TearDown() override
    {
        SetObjectReferenceHooks(nullptr);
        CleanupPersistentManager();
    }

    PersistentManager& Manager() { return GetPersistentManager(); }

    // Writes two crates (path IDs 1 and 2; 2 references 1 in its own file and object 9 of "other.assets").
    std::string WriteCrateFile(const std::string& name, uint32_t version = 15, bool bigEndian = false, bool typeTrees = true)
    {
        SerializedFileWriter writer(version, bigEndian);
        writer.SetTypeTreesEnabled(typeTrees);
        int32_t other = writer.AddExternal(ExternalFileReference{"other.assets", {}, 0});
        writer.MapReference(501, LocalIdentifier{0, 1});
        writer.MapReference(502, LocalIdentifier{other, 9});
        for (int i = 1; i <= 2; ++i)
        {
            m_Written[i - 1] = Crate();
            FillCrate(m_Written[i - 1], i);
            if (i == 2)
            {
                m_Written[1].m_Next = PPtr<Crate>(501);
                m_Written[1].m_Elsewhere = PPtr<Crate>(502);
            }
            EXPECT_TRUE(writer.AddObject(i, Crate::kClassID, m_Written[i - 1])) << writer.GetError();
        }
        std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        return path;
    }

    // Reads one object of a stream into a fresh crate, the way the loading code does.
    std::unique_ptr<Crate> ReadCrate(const std::string& path, int64_t pathID, bool* byName = nullptr)
    {
        PersistentManager& manager = Manager();
        manager.Lock();
        int32_t stream = manager.InsertPathName(path, true);
        SerializedFileRef file = manager.StreamForObject(stream, pathID);
        std::unique_ptr<Crate> crate;
        if (file)
        {
            crate = std::make_unique<Crate>();
            manager.SetActiveReadStream(stream);
            file->ReadObject(pathID, 0, true, nullptr, byName, *crate);
            manager.SetActiveReadStream(-1);
        }
        manager.Unlock();
        return crate;
    }

    FakeObjectModel m_Model;
    TemporaryFolder m_Folder;
    Crate m_Written[2];
};
}

TEST_F(PersistentManagerTest, ObjectsWrittenByTheToolReadBackForEveryFormatVersionAndByteOrder)
{
    // Format 3 is left out: its nested trees keep no alignment flags, so aligned classes cannot use it.
    for (uint32_t version : {2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
    {
        for (bool bigEndian : {false, true})
        {
            for (bool typeTrees : {true, false})
            {
                if (!typeTrees && version < 7)
                    continue; // without trees only files that name the engine version are readable
                std::string name = "v" + std::to_string(version) + (bigEndian ? "b" : "l") + (typeTrees ? "t" : "n");
                std::string path = WriteCrateFile(name, version, bigEndian, typeTrees);
                std::vector<int64_t> pathIDs;
                std::vector<int32_t> classIDs;
                Manager().GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
                EXPECT_EQ(pathIDs, (std::vector<int64_t>{1, 2})) << name;
                EXPECT_EQ(classIDs, (std::vector<int32_t>{Crate::kClassID, Crate::kClassID})) << name;

                for (int i = 1; i <= 2; ++i)
                {
                    LogCapture log;
                    bool byName = true;
                    std::unique_ptr<Crate> back = ReadCrate(path, i, &byName);
                    ASSERT_NE(back, nullptr) << name;
                    EXPECT_TRUE(log.Entries().empty()) << name << ": " << log.Entries()[0].message;
                    EXPECT_FALSE(byName) << name << ": same layout reads with the stream passes";
                    Crate expected = m_Written[i - 1];
                    if (i == 2)
                    {
                        expected.m_Next = PPtr<Crate>(Manager().PathAndPathIDToInstanceID(path, 1));
                        expected.m_Elsewhere = PPtr<Crate>(Manager().PathAndPathIDToInstanceID("other.assets", 9));
                    }
                    ExpectSameCrate(expected, *back);
                }
            }
        }
    }
}

TEST_F(PersistentManagerTest, PathsNameStreamsWithoutLetterCase)
{
    int32_t first = Manager().InsertPathName("Assets/Level.assets", true);
    EXPECT_EQ(Manager().InsertPathName("assets/LEVEL.assets", false), first);
    EXPECT_EQ(Manager().PathNameForStream(first), "Assets/Level.assets");
    EXPECT_EQ(Manager().InsertPathName("unknown", false), -1);
    EXPECT_EQ(Manager().InsertPathName("second", true), first + 1);
}

TEST_F(PersistentManagerTest, PersistentIDsArePositiveEvenAndRaisedAboveTheFloor)
{
    InstanceIDRemapper& remapper = Manager().GetRemapper();
    EXPECT_EQ(Manager().PathAndPathIDToInstanceID("a", 5), 2);
    EXPECT_EQ(Manager().PathAndPathIDToInstanceID("a", 6), 4);
    EXPECT_EQ(Manager().PathAndPathIDToInstanceID("a", 5), 2);
    Manager().RaiseInstanceIDFloors();
    EXPECT_EQ(m_Model.m_RunTimeCounter, -10000);
    EXPECT_EQ(Manager().PathAndPathIDToInstanceID("b", 1), 10002);
    GlobalIdentifier global;
    ASSERT_TRUE(Manager().InstanceIDToGlobalIdentifier(10002, global));
    EXPECT_EQ(global, (GlobalIdentifier{Manager().InsertPathName("b", false), 1}));
    EXPECT_FALSE(Manager().InstanceIDToGlobalIdentifier(3, global));
    EXPECT_EQ(global, (GlobalIdentifier{-1, 0}));

    remapper.RaiseHighestInstanceID(12000);
    Manager().RaiseInstanceIDFloors();
    EXPECT_EQ(Manager().PathAndPathIDToInstanceID("b", 2), 12002);
    EXPECT_EQ(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{-1, 4}), 0);
}

TEST_F(PersistentManagerTest, PreallocatedRangeComputesIDsWithoutTheMaps)
{
    InstanceIDRemapper remapper;
    remapper.RaiseHighestInstanceID(5000);
    ASSERT_TRUE(remapper.PreallocateIDs(3, {7, 1, 20}));
    EXPECT_EQ(remapper.GetPreallocatedBase(), 5002);
    EXPECT_EQ(remapper.GetPreallocatedEnd(), 5042);
    EXPECT_EQ(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{3, 7}), 5016);
    GlobalIdentifier global;
    ASSERT_TRUE(remapper.InstanceIDToGlobalIdentifier(5016, global));
    EXPECT_EQ(global, (GlobalIdentifier{3, 7}));
    // Path IDs beyond the range and other streams still go through the maps.
    EXPECT_EQ(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{3, 21}), 5044);
    EXPECT_EQ(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{4, 7}), 5046);

    remapper.ClearPreallocatedIDs();
    EXPECT_FALSE(remapper.InstanceIDToGlobalIdentifier(5016, global));
    EXPECT_EQ(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{3, 7}), 5048);

    // Ranges whose IDs would leave 32 bits or go below the base are not made.
    struct Case
    {
        std::vector<int64_t> pathIDs;
        bool made;
    };
    const Case cases[] = {
        {{1, 2, 3}, true},
        {{}, true},
        {{int64_t(1) << 32}, false},
        {{(int64_t(INT32_MAX) - 5048) / 2 + 1}, false},
        {{(int64_t(INT32_MAX) - 5050) / 2}, true},
        {{5, -1}, false},
        {{INT64_MAX}, false},
        {{3, INT64_MAX / 2 + 1}, false},
    };
    for (const Case& c : cases)
    {
        InstanceIDRemapper fresh;
        fresh.RaiseHighestInstanceID(5048);
        EXPECT_EQ(fresh.PreallocateIDs(3, c.pathIDs), c.made) << (c.pathIDs.empty() ? 0 : c.pathIDs[0]);
        if (!c.made)
        {
            EXPECT_EQ(fresh.GetHighestInstanceID(), 5048);
            for (int64_t pathID : c.pathIDs)
            {
                int32_t id = fresh.GlobalIdentifierToInstanceID(GlobalIdentifier{3, pathID});
                EXPECT_GT(id, 5048);
                EXPECT_EQ(id % 2, 0);
            }
        }
    }
}

TEST_F(PersistentManagerTest, RemovedIDsLeaveEveryOtherMappingIntactBothWays)
{
    // Enough identifiers, over several streams, for long probe runs; then removals in an order unlike
    // the assignment, with room reserved in the middle. The path IDs come scattered, numbered in turn
    // as a written file numbers them, and at strides that line up with the table's runs of slots.
    struct Pattern
    {
        const char* name;
        GlobalIdentifier (*identifier)(int i);
    };
    const Pattern patterns[] = {
        {"scattered", [](int i) { return GlobalIdentifier{i % 3, (int64_t(i) * 7919) % 100003 - 50000}; }},
        {"numbered per stream", [](int i) { return GlobalIdentifier{i / 2000, int64_t(i % 2000) + 1}; }},
        {"numbered across streams", [](int i) { return GlobalIdentifier{i % 3, int64_t(i / 3) - 1000}; }},
        {"stride 16", [](int i) { return GlobalIdentifier{i % 2, int64_t(i) * 16}; }},
        {"stride 2^20", [](int i) { return GlobalIdentifier{0, int64_t(i) << 20}; }},
    };
    for (const Pattern& pattern : patterns)
    {
        SCOPED_TRACE(pattern.name);
        InstanceIDRemapper remapper;
        std::vector<std::pair<GlobalIdentifier, int32_t>> assigned;
        for (int i = 0; i < 6000; ++i)
        {
            if (i == 3000)
                remapper.Reserve(3000);
            const GlobalIdentifier global = pattern.identifier(i);
            assigned.push_back({global, remapper.GlobalIdentifierToInstanceID(global)});
        }
        std::vector<bool> removed(assigned.size(), false);
        for (size_t i = 0; i < assigned.size(); i += 3)
        {
            const size_t at = (i * 37) % assigned.size();
            remapper.Remove(assigned[at].second);
            removed[at] = true;
        }
        for (size_t i = 0; i < assigned.size(); ++i)
        {
            GlobalIdentifier global;
            ASSERT_EQ(remapper.InstanceIDToGlobalIdentifier(assigned[i].second, global), !removed[i]) << i;
            if (!removed[i])
            {
                ASSERT_EQ(global, assigned[i].first) << i;
                ASSERT_EQ(remapper.GlobalIdentifierToInstanceID(assigned[i].first), assigned[i].second) << i;
            }
        }
        // A removed identifier seen again gets a new ID; removing twice or an unknown ID changes nothing.
        const size_t first = size_t(std::find(removed.begin(), removed.end(), true) - removed.begin());
        remapper.Remove(assigned[first].second);
        remapper.Remove(12345677);
        const int32_t again = remapper.GlobalIdentifierToInstanceID(assigned[first].first);
        EXPECT_EQ(again, remapper.GetHighestInstanceID());
        EXPECT_NE(again, assigned[first].second);
    }
}

TEST_F(PersistentManagerTest, StreamPathTablesKeepEveryMappingBothWays)
{
    // Stream 1's identifiers are assigned before its path table exists, after it, and past its end
    // until it grows; stream 0 and the identifiers no table covers stay in the hash table. Whichever
    // way an identifier is found, it keeps one ID, and removals leave the rest intact.
    auto range = [](int64_t first, int64_t last) {
        std::vector<int64_t> pathIDs;
        for (int64_t pathID = first; pathID <= last; ++pathID)
            pathIDs.push_back(pathID);
        return pathIDs;
    };
    struct Case
    {
        const char* name;
        std::vector<int64_t> listed;
        std::vector<int64_t> listedLater;
    };
    const Case cases[] = {
        {"path IDs too far apart for a table", {1, int64_t(1) << 40}, {}},
        {"a negative path ID", {-1, 2, 3}, {}},
        {"one table", range(1, 400), {}},
        {"a table that grows", range(1, 200), range(1, 500)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstanceIDRemapper remapper;
        std::map<std::pair<int32_t, int64_t>, int32_t> ids;
        auto assign = [&](int32_t stream, int64_t pathID) {
            const int32_t id = remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{stream, pathID});
            auto [at, added] = ids.insert({{stream, pathID}, id});
            EXPECT_EQ(at->second, id) << stream << ":" << pathID << " was given another ID before";
        };
        for (int64_t pathID = 1; pathID <= 150; ++pathID)
        {
            assign(1, pathID);
            assign(0, pathID);
        }
        remapper.ReserveStream(1, c.listed);
        for (int64_t pathID = 100; pathID <= 300; ++pathID)
            assign(1, pathID);
        if (!c.listedLater.empty())
            remapper.ReserveStream(1, c.listedLater);
        for (int64_t pathID = 250; pathID <= 450; ++pathID)
            assign(1, pathID);
        assign(1, int64_t(1) << 40);
        assign(1, -5);
        assign(0, 1);

        std::set<int32_t> distinct;
        for (const auto& entry : ids)
            distinct.insert(entry.second);
        EXPECT_EQ(distinct.size(), ids.size()) << "every identifier has its own ID";
        std::map<std::pair<int32_t, int64_t>, bool> removed;
        int n = 0;
        for (const auto& entry : ids)
        {
            removed[entry.first] = n++ % 3 == 0;
            if (removed[entry.first])
                remapper.Remove(entry.second);
        }
        for (const auto& [key, id] : ids)
        {
            GlobalIdentifier global;
            ASSERT_EQ(remapper.InstanceIDToGlobalIdentifier(id, global), !removed[key]) << key.first << ":" << key.second;
            if (removed[key])
            {
                EXPECT_NE(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{key.first, key.second}), id);
                continue;
            }
            ASSERT_EQ(global, (GlobalIdentifier{key.first, key.second}));
            ASSERT_EQ(remapper.GlobalIdentifierToInstanceID(global), id) << key.first << ":" << key.second;
        }
    }
}

TEST_F(PersistentManagerTest, StreamIDsAssignedTogetherAreTheOnesAssignedOneByOne)
{
    // Two remappers in the same state: one is asked for a stream's path IDs one by one, the other for
    // all of them at once. The IDs, the IDs handed out after them and the answers back must agree,
    // whichever way each identifier is kept (path table, hash table, preallocated range, no stream).
    struct Case
    {
        const char* name;
        int32_t stream;
        std::vector<int64_t> reserved; // ReserveStream's list, none when empty
        std::vector<int64_t> ranged;   // PreallocateIDs' list for the stream, none when empty
        std::vector<int64_t> asked;
    };
    // A long batch: its new IDs cross many runs of neighbouring slots, with a path ID outside the
    // table, an ID given before and repeats among them.
    std::vector<int64_t> longTable;
    std::vector<int64_t> longAsked;
    for (int64_t pathID = 1; pathID <= 700; ++pathID)
    {
        longTable.push_back(pathID);
        longAsked.push_back(pathID);
        if (pathID % 97 == 0)
            longAsked.push_back(int64_t(1) << 40 | pathID);
        if (pathID % 61 == 0)
            longAsked.push_back(pathID / 2);
    }
    // Runs of every length from 1 to 19, each followed by a path ID left out, so that a run ends at
    // every place of a block of neighbouring slots and just past one.
    std::vector<int64_t> runsTable;
    std::vector<int64_t> runsAsked;
    for (int64_t length = 1, pathID = 3; length <= 19; ++length, ++pathID)
        for (int64_t k = 0; k < length; ++k)
            runsAsked.push_back(pathID++);
    for (int64_t pathID = 1; pathID <= runsAsked.back() + 1; ++pathID)
        runsTable.push_back(pathID);
    const Case cases[] = {
        {"a path table, some IDs given before", 1, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {8, 1, 2, 9, 3, 3, 0, 7, -4, int64_t(1) << 40}},
        {"runs ending at every place", 1, runsTable, {}, runsAsked},
        {"runs through IDs given earlier in the batch", 1, runsTable, {}, {13, 17, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 40, 33, 34, 35, 36, 37, 38, 39, 40, 41}},
        {"a run past the table's end", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"a long batch through a path table", 1, longTable, {}, longAsked},
        {"no table: path IDs too far apart", 1, {1, int64_t(1) << 40}, {}, {1, int64_t(1) << 40, 2, 1}},
        {"a preallocated range", 2, {}, {1, 2, 3}, {3, 1, 4, 2}},
        {"a stream no table was made for", 5, {}, {}, {1, 2, 1}},
        {"no stream", -1, {}, {}, {1, 2}},
        {"nothing asked", 1, {1, 2}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstanceIDRemapper single;
        InstanceIDRemapper batch;
        for (InstanceIDRemapper* remapper : {&single, &batch})
        {
            remapper->RaiseHighestInstanceID(100);
            if (!c.reserved.empty())
                remapper->ReserveStream(c.stream, c.reserved);
            if (!c.ranged.empty())
                ASSERT_TRUE(remapper->PreallocateIDs(c.stream, c.ranged));
            // Identifiers given IDs before the batch, in the stream and beside it.
            remapper->GlobalIdentifierToInstanceID(GlobalIdentifier{c.stream, 2});
            remapper->GlobalIdentifierToInstanceID(GlobalIdentifier{0, 2});
        }
        std::vector<int32_t> expected;
        for (int64_t pathID : c.asked)
            expected.push_back(single.GlobalIdentifierToInstanceID(GlobalIdentifier{c.stream, pathID}));
        std::vector<int32_t> got(c.asked.size(), -7);
        batch.GlobalIdentifiersToInstanceIDs(c.stream, c.asked.data(), c.asked.size(), got.data());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(batch.GetHighestInstanceID(), single.GetHighestInstanceID());
        for (size_t i = 0; i < got.size(); ++i)
        {
            GlobalIdentifier fromSingle;
            GlobalIdentifier fromBatch;
            EXPECT_EQ(batch.InstanceIDToGlobalIdentifier(got[i], fromBatch), single.InstanceIDToGlobalIdentifier(got[i], fromSingle));
            EXPECT_EQ(fromBatch, fromSingle) << c.asked[i];
        }
        // Removing some of them leaves the others found both ways, in either remapper.
        for (size_t i = 0; i < got.size(); i += 3)
        {
            batch.Remove(got[i]);
            single.Remove(expected[i]);
        }
        for (size_t i = 0; i < got.size(); ++i)
        {
            GlobalIdentifier fromSingle;
            GlobalIdentifier fromBatch;
            EXPECT_EQ(batch.InstanceIDToGlobalIdentifier(got[i], fromBatch), single.InstanceIDToGlobalIdentifier(got[i], fromSingle));
            EXPECT_EQ(fromBatch, fromSingle) << "after the removals: " << c.asked[i];
        }
        EXPECT_EQ(batch.GlobalIdentifierToInstanceID(GlobalIdentifier{c.stream, 77}),
                  single.GlobalIdentifierToInstanceID(GlobalIdentifier{c.stream, 77}));
    }
}

TEST_F(PersistentManagerTest, IDsGivenToARunOfPathIDsAreFoundOnlyWhileAssigned)
{
    // A batch over a path table gives consecutive path IDs consecutive IDs, which are kept as runs;
    // here two runs of one stream, broken by a path ID given an ID before, and one of another stream.
    std::vector<int64_t> firstRun;
    for (int64_t pathID = 1; pathID <= 100; ++pathID)
        firstRun.push_back(pathID);
    InstanceIDRemapper remapper;
    remapper.ReserveStream(1, firstRun);
    remapper.ReserveStream(2, firstRun);
    const int32_t before = remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{1, 40});
    std::vector<int32_t> ids(firstRun.size());
    remapper.GlobalIdentifiersToInstanceIDs(1, firstRun.data(), firstRun.size(), ids.data());
    std::vector<int32_t> otherIDs(firstRun.size());
    remapper.GlobalIdentifiersToInstanceIDs(2, firstRun.data(), firstRun.size(), otherIDs.data());
    ASSERT_EQ(ids[39], before);

    auto expectFound = [&](int32_t id, const GlobalIdentifier& expected) {
        GlobalIdentifier global;
        ASSERT_TRUE(remapper.InstanceIDToGlobalIdentifier(id, global)) << id;
        EXPECT_EQ(global, expected) << id;
    };
    auto expectMissing = [&](int32_t id) {
        GlobalIdentifier global;
        EXPECT_FALSE(remapper.InstanceIDToGlobalIdentifier(id, global)) << id;
        EXPECT_EQ(global, (GlobalIdentifier{-1, 0})) << id;
    };
    for (size_t i = 0; i < ids.size(); ++i)
    {
        expectFound(ids[i], GlobalIdentifier{1, int64_t(i) + 1});
        expectFound(otherIDs[i], GlobalIdentifier{2, int64_t(i) + 1});
    }
    // Between the IDs of a run, before the first run and past the last one.
    for (int32_t id : {ids[0] + 1, ids[50] - 1, otherIDs.back() + 2, otherIDs.back() + 1, -ids[10]})
        expectMissing(id);

    // Removed IDs go, twice removed or not; the rest of their run stays, until none is left.
    for (size_t i = 0; i < ids.size(); i += 2)
    {
        remapper.Remove(ids[i]);
        remapper.Remove(ids[i]);
    }
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (i % 2 == 0)
            expectMissing(ids[i]);
        else
            expectFound(ids[i], GlobalIdentifier{1, int64_t(i) + 1});
        expectFound(otherIDs[i], GlobalIdentifier{2, int64_t(i) + 1});
    }
    // Given again, a removed identifier gets a new ID; its old one stays unknown.
    const int32_t again = remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{1, 1});
    EXPECT_GT(again, otherIDs.back());
    expectFound(again, GlobalIdentifier{1, 1});
    expectMissing(ids[0]);
    for (size_t i = 1; i < ids.size(); i += 2)
        remapper.Remove(ids[i]);
    for (int32_t id : ids)
        expectMissing(id);
    expectFound(again, GlobalIdentifier{1, 1});
    expectFound(otherIDs[99], GlobalIdentifier{2, 100});

    // A second batch over the stream gives the removed identifiers new runs of IDs.
    std::vector<int32_t> reloaded(firstRun.size());
    remapper.GlobalIdentifiersToInstanceIDs(1, firstRun.data(), firstRun.size(), reloaded.data());
    EXPECT_EQ(reloaded[0], again);
    for (size_t i = 0; i < reloaded.size(); ++i)
    {
        expectFound(reloaded[i], GlobalIdentifier{1, int64_t(i) + 1});
        EXPECT_EQ(remapper.GlobalIdentifierToInstanceID(GlobalIdentifier{1, int64_t(i) + 1}), reloaded[i]);
    }
    for (int32_t id : ids)
        if (std::find(reloaded.begin(), reloaded.end(), id) == reloaded.end())
            expectMissing(id);

    // IDs that run out in the middle of a run: the batch gives what one-by-one assignment gives, the
    // same IDs and the same 0s and reports after them.
    InstanceIDRemapper single;
    InstanceIDRemapper batch;
    for (InstanceIDRemapper* nearEnd : {&single, &batch})
    {
        nearEnd->ReserveStream(1, firstRun);
        nearEnd->RaiseHighestInstanceID(INT32_MAX - 1 - 2 * 30);
    }
    std::vector<int32_t> expected;
    std::vector<int32_t> got(firstRun.size(), -7);
    LogCapture log;
    for (int64_t pathID : firstRun)
        expected.push_back(single.GlobalIdentifierToInstanceID(GlobalIdentifier{1, pathID}));
    const size_t reportsOneByOne = log.Entries().size();
    batch.GlobalIdentifiersToInstanceIDs(1, firstRun.data(), firstRun.size(), got.data());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::count(got.begin(), got.end(), 0), 70);
    EXPECT_EQ(log.Entries().size(), 2 * reportsOneByOne);
    EXPECT_EQ(batch.GetHighestInstanceID(), single.GetHighestInstanceID());
    for (int32_t id : got)
    {
        if (id == 0)
            continue;
        GlobalIdentifier fromSingle;
        GlobalIdentifier fromBatch;
        ASSERT_TRUE(batch.InstanceIDToGlobalIdentifier(id, fromBatch)) << id;
        ASSERT_TRUE(single.InstanceIDToGlobalIdentifier(id, fromSingle)) << id;
        EXPECT_EQ(fromBatch, fromSingle);
    }
}

TEST_F(PersistentManagerTest, LocalIdentifiersResolveThroughTheStreamsExternals)
{
    SerializedFileWriter writer(15, false);
    std::string selfPath = m_Folder.Path("self");
    writer.AddExternal(ExternalFileReference{"other.assets", {}, 0});
    writer.AddExternal(ExternalFileReference{selfPath, {}, 0}); // names the file itself
    std::vector<uint8_t> unused;
    ASSERT_TRUE(writer.WriteFile(selfPath));
    PersistentManager& manager = Manager();
    manager.Lock();
    int32_t self = manager.InsertPathName(selfPath, true);
    ASSERT_NE(manager.GetStream(self).file, nullptr);
    int32_t other = manager.InsertPathName("other.assets", false);
    ASSERT_GE(other, 0);

    EXPECT_EQ(manager.LocalIdentifierToInstanceID(self, LocalIdentifier{1, 0}), 0) << "path ID 0 is no object";
    EXPECT_EQ(manager.LocalIdentifierToInstanceID(self, LocalIdentifier{7, 3}), 0) << "file ID the stream does not list";
    EXPECT_EQ(manager.LocalIdentifierToInstanceID(-1, LocalIdentifier{1, 3}), 0) << "outside a read";
    int32_t own = manager.LocalIdentifierToInstanceID(self, LocalIdentifier{0, 3});
    EXPECT_EQ(manager.LocalIdentifierToInstanceID(self, LocalIdentifier{2, 3}), own);
    int32_t external = manager.LocalIdentifierToInstanceID(self, LocalIdentifier{1, 3});
    EXPECT_EQ(external, manager.PathAndPathIDToInstanceID("other.assets", 3));

    // Writing: the file itself is file ID 0; a stream the file did not list becomes a new external.
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(own), (LocalIdentifier{0, 0})) << "no write in progress";
    manager.SetActiveWriteStream(self);
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(own), (LocalIdentifier{0, 3}));
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(external), (LocalIdentifier{1, 3}));
    int32_t third = manager.PathAndPathIDToInstanceID("third.assets", 8);
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(third), (LocalIdentifier{3, 8}));
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(third), (LocalIdentifier{3, 8}));
    EXPECT_EQ(manager.GetStream(self).file->GetExternals().back().path, "third.assets");
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(12345), (LocalIdentifier{0, 0}));
    manager.SetActiveWriteStream(-1);
    manager.Unlock();
}

TEST_F(PersistentManagerTest, PathRemapsKeepTheFirstTargetAndCanBeRemoved)
{
    Manager().SetPathRemap("Library/Thing", "/data/a");
    Manager().SetPathRemap("library/thing", "/data/b");
    EXPECT_EQ(Manager().RemapPath("LIBRARY/THING"), "/data/a");
    Manager().SetPathRemap("library/THING", "");
    EXPECT_EQ(Manager().RemapPath("relative/thing"), ToCacherAbsolutePath("relative/thing"));
    EXPECT_EQ(Manager().RemapPath("Library/Thing"), ToCacherAbsolutePath("Library/Thing"));

    std::string real = WriteCrateFile("real");
    Manager().SetPathRemap("virtual/level", real);
    EXPECT_NE(ReadCrate("virtual/level", 1), nullptr);
}

TEST_F(PersistentManagerTest, DestroyedObjectsDisappearAndKeepTheirStreamOpen)
{
    std::string path = WriteCrateFile("level");
    int32_t first = Manager().PathAndPathIDToInstanceID(path, 1);
    int32_t second = Manager().PathAndPathIDToInstanceID(path, 2);
    std::unique_ptr<Crate> loaded = ReadCrate(path, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Manager().GetSerializedClassID(first), Crate::kClassID);
    EXPECT_TRUE(Manager().IsObjectOnDisk(first));

    Manager().MakeObjectUnpersistent(first, 1);
    std::vector<int64_t> pathIDs;
    Manager().GetObjectPathIDs(path, pathIDs);
    EXPECT_EQ(pathIDs, std::vector<int64_t>{2});
    EXPECT_EQ(ReadCrate(path, 1), nullptr);
    EXPECT_EQ(Manager().GetSerializedClassID(first), -1);
    EXPECT_FALSE(Manager().IsObjectOnDisk(first));

    // Mode 0 only forgets the identity: the object gets a new ID and stays listed.
    Manager().MakeObjectUnpersistent(second, 0);
    EXPECT_NE(Manager().PathAndPathIDToInstanceID(path, 2), second);
    pathIDs.clear();
    Manager().GetObjectPathIDs(path, pathIDs);
    EXPECT_EQ(pathIDs, std::vector<int64_t>{2});

    LogCapture log;
    Manager().UnloadUnusedStreams();
    EXPECT_TRUE(Manager().IsStreamLoaded(path)) << "a stream with destroyed objects stays";
    Manager().UnloadStream(path, false);
    EXPECT_FALSE(Manager().IsStreamLoaded(path));
    EXPECT_EQ(ReadCrate(path, 1), nullptr) << "the destroyed list outlives the unload";
    EXPECT_NE(ReadCrate(path, 2), nullptr);
    EXPECT_TRUE(Manager().IsStreamLoaded(path)) << "reopened on demand";
}

TEST_F(PersistentManagerTest, ManyDestroyedObjectsInAnyOrderAreAllLeftOut)
{
    SerializedFileWriter writer(15, false);
    for (int64_t pathID = 1; pathID <= 40; ++pathID)
    {
        Crate crate;
        FillCrate(crate, int(pathID));
        ASSERT_TRUE(writer.AddObject(pathID, Crate::kClassID, crate)) << writer.GetError();
    }
    const std::string path = m_Folder.Path("crowded");
    ASSERT_TRUE(writer.WriteFile(path)) << writer.GetError();

    // Destroyed out of order, one of them twice (it comes back under a new ID in between).
    const int64_t destroyed[] = {31, 4, 17, 40, 1, 22, 9, 17, 36, 12};
    for (int64_t pathID : destroyed)
        Manager().MakeObjectUnpersistent(Manager().PathAndPathIDToInstanceID(path, pathID), 1);

    std::vector<int64_t> expected;
    for (int64_t pathID = 1; pathID <= 40; ++pathID)
        if (std::find(std::begin(destroyed), std::end(destroyed), pathID) == std::end(destroyed))
            expected.push_back(pathID);
    std::vector<int64_t> listed;
    Manager().GetObjectPathIDs(path, listed);
    EXPECT_EQ(listed, expected);
    for (int64_t pathID : {int64_t(1), int64_t(17), int64_t(40)})
        EXPECT_EQ(ReadCrate(path, pathID), nullptr) << pathID;
    for (int64_t pathID : {int64_t(2), int64_t(18), int64_t(39)})
        EXPECT_NE(ReadCrate(path, pathID), nullptr) << pathID;
}

TEST_F(PersistentManagerTest, UnloadingUnusedStreamsReportsWhatWasReleasedAndKept)
{
    std::vector<std::string> printed;
    static std::vector<std::string>* s_Printed = nullptr;
    s_Printed = &printed;
    SetPrintHook([](int, const char* format, va_list args) {
        s_Printed->push_back(FormatToStringV(format, args));
        return 0;
    });
    Manager().UnloadUnusedStreams();
    std::string a = WriteCrateFile("a");
    std::string b = WriteCrateFile("b");
    ReadCrate(a, 1);
    ReadCrate(b, 1);
    EXPECT_TRUE(Manager().LoadExternalStream("bundle/c", WriteCrateFile("c"), 0x100, 0, -1));
    Manager().UnloadUnusedStreams();
    SetPrintHook(nullptr);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "Unloading 0 Unused Serialized files (Serialized files now loaded: 0)\n");
    EXPECT_EQ(printed[1], "Unloading 2 Unused Serialized files (Serialized files now loaded: 1)\n");
    EXPECT_FALSE(Manager().IsStreamLoaded(a));
    EXPECT_TRUE(Manager().IsStreamLoaded("bundle/c"));
    EXPECT_TRUE(Manager().IsExternalStream("bundle/c"));
}

TEST_F(PersistentManagerTest, ExternalStreamsLoadOnceAndUnload)
{
    std::string file = WriteCrateFile("bundled");
    EXPECT_TRUE(Manager().LoadExternalStream("archive:/level", file, 0x100, 0, -1));
    LogCapture log;
    EXPECT_FALSE(Manager().LoadExternalStream("archive:/level", file, 0x100, 0, -1));
    EXPECT_EQ(log.Count("Tryng to load a stream which is already loaded."), 1u);
    EXPECT_NE(ReadCrate("archive:/level", 2), nullptr);
    EXPECT_FALSE(Manager().LoadExternalStream("archive:/missing", m_Folder.Path("nothing"), 0x100, 0, -1));
    Manager().UnloadStream("archive:/level", true);
    EXPECT_FALSE(Manager().IsExternalStream("archive:/level"));
    EXPECT_FALSE(Manager().IsStreamLoaded("archive:/level"));
}

TEST_F(PersistentManagerTest, AFileHandedToAReaderOutlivesTheUnloadOfItsStream)
{
    std::string path = WriteCrateFile("held");
    const int32_t stream = Manager().InsertPathName(path, true);
    SerializedFileRef held = Manager().StreamForObject(stream, 2);
    ASSERT_TRUE(held);
    EXPECT_FALSE(Manager().StreamForObject(stream, 7)) << "an absent object gives no file";
    Manager().UnloadStream(path, true);
    EXPECT_FALSE(Manager().IsStreamLoaded(path));
    // The reader still holds the file: it reads the object after the stream was unloaded.
    EXPECT_EQ(held->GetClassID(2), Crate::kClassID);
    Crate crate;
    held->ReadObject(1, 0, true, nullptr, nullptr, crate);
    Crate expected;
    FillCrate(expected, 1);
    EXPECT_EQ(crate.m_Count, expected.m_Count);
    EXPECT_EQ(crate.m_Name, expected.m_Name);
    EXPECT_EQ(crate.m_Samples, expected.m_Samples);
    SerializedFileRef moved = std::move(held);
    EXPECT_FALSE(held);
    EXPECT_TRUE(moved);
}

TEST_F(PersistentManagerTest, LoadErrorsNameTheReason)
{
    std::string newer = m_Folder.Path("newer");
    std::vector<uint8_t> bytes;
    SerializedFileWriter writer(15, false);
    ASSERT_TRUE(writer.Write(bytes));
    bytes[11] = 16; // format version 16
    WriteBytes(newer, bytes);
    std::string damaged = m_Folder.Path("damaged");
    bytes[11] = 15;
    bytes[16] = 7; // endianness
    WriteBytes(damaged, bytes);

    EXPECT_EQ(Manager().GetLoadError(newer),
              "Failed to load '" + newer + "' because its serialized file version is higher than what this version of Quarn supports.");
    EXPECT_EQ(Manager().GetLoadError(damaged), "Unknown error occurred while loading '" + damaged + "'.");
    EXPECT_EQ(Manager().GetLoadError(m_Folder.Path("absent")), "");
    EXPECT_EQ(Manager().GetLoadError(WriteCrateFile("fine")), "");
    EXPECT_FALSE(Manager().IsStreamLoaded(newer));
}

// A file the load cannot get at, though something stands at its name, is an unknown error and is not
// read, so nothing calls it corrupted: what is not a file and a file without read permission (read by a
// reader thread started with this thread's lowered rights, as a user's player would be). A folder in
// the file's place, or a file in a folder that cannot be searched, is no file there: no error of the
// manager's.
TEST_F(PersistentManagerTest, AFileThatCannotBeOpenedIsAnUnknownErrorAndIsNotRead)
{
    const auto unknown = [](const std::string& path) { return "Unknown error occurred while loading '" + path + "'."; };
    for (const OddFile& odd : OddFiles())
    {
        const std::string path = m_Folder.Path("odd" + std::to_string(&odd - OddFiles().data()));
        ASSERT_TRUE(odd.plant(path)) << odd.name;
        std::string error;
        LogCapture log;
        EXPECT_TRUE(ReturnsWithoutWaitingOnThePipe(path, [&] { error = Manager().GetLoadError(path); })) << odd.name;
        EXPECT_EQ(error, std::string(odd.name) == "a folder" ? std::string() : unknown(path)) << odd.name;
        EXPECT_FALSE(Manager().IsStreamLoaded(path)) << odd.name;
        EXPECT_TRUE(log.Entries().empty()) << odd.name << ": " << log.Entries().front().message;
    }

    // The last open's error stays while no file is there.
    const std::string replaced = WriteCrateFile("replaced");
    EXPECT_EQ(Manager().GetLoadError(replaced), "");
    Manager().UnloadStream(replaced, true);
    ASSERT_TRUE(std::filesystem::remove(replaced));
    ASSERT_EQ(mkfifo(replaced.c_str(), 0644), 0);
    EXPECT_EQ(Manager().GetLoadError(replaced), unknown(replaced));
    ASSERT_TRUE(std::filesystem::remove(replaced));
    EXPECT_EQ(Manager().GetLoadError(replaced), unknown(replaced));
    ASSERT_EQ(mkdir(replaced.c_str(), 0755), 0);
    EXPECT_EQ(Manager().GetLoadError(replaced), unknown(replaced));

    const std::string locked = WriteCrateFile("locked");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(mkdir(m_Folder.Path("shut").c_str(), 0755), 0);
    const std::string shut = WriteCrateFile("shut/inside");
    const FolderReopenedAtEnd reopen(m_Folder.Path("shut"));
    ASSERT_EQ(chmod(m_Folder.Path("shut").c_str(), 0), 0);
    {
        WithoutReadOverride lowered;
        // The reader reads with the rights of the thread that starts it: stopped here, the next read
        // starts it again with these, and stopping it again afterwards gives the rest a reader of full
        // rights.
        StopAsyncReader();
        struct StopReader
        {
            ~StopReader() { StopAsyncReader(); }
        } stopAfterwards;
        if (!lowered.Lowered() || !lowered.CannotRead(locked))
            GTEST_SKIP() << "a file without read permission can be read here";
        LogCapture log;
        // A file in a folder that cannot be searched cannot be seen: no file there.
        for (const std::string& path : {locked, shut})
        {
            EXPECT_EQ(Manager().GetLoadError(path), path == locked ? unknown(path) : std::string()) << path;
            EXPECT_FALSE(Manager().IsStreamLoaded(path));
        }
        EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    }
    ASSERT_EQ(chmod(locked.c_str(), 0644), 0);
    EXPECT_EQ(Manager().GetLoadError(locked), "") << "once it can be read, it opens";
    EXPECT_TRUE(Manager().IsStreamLoaded(locked));
}

TEST_F(PersistentManagerTest, ResourceImagesNextToTheFileAreFound)
{
    SerializedFileWriter writer(15, false);
    writer.EnableResourceImage(1);
    Crate crate;
    FillCrate(crate, 6);
    // Without an image in slot 0 the fields that ask for it are written in the object.
    ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, crate));
    std::string path = m_Folder.Path("imaged");
    ASSERT_TRUE(writer.WriteFile(path));
    std::unique_ptr<Crate> back = ReadCrate(path, 1);
    ASSERT_NE(back, nullptr);
    ExpectSameCrate(crate, *back);

    SerializedFileWriter imaged(15, false);
    imaged.EnableResourceImage(0);
    ASSERT_TRUE(imaged.AddObject(1, Crate::kClassID, crate));
    std::string imagedPath = m_Folder.Path("imaged0");
    ASSERT_TRUE(imaged.WriteFile(imagedPath));
    LogCapture log;
    back = ReadCrate(imagedPath, 1);
    ASSERT_NE(back, nullptr);
    ExpectSameCrate(crate, *back);
    EXPECT_TRUE(log.Entries().empty());
}
