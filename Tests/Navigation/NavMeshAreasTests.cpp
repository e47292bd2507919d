/*
 * Tests the NavMeshAreas table of 32 named costs: its defaults, its index checks and how it loads
 * and stores. The fixture makes a new table for each test, and Load feeds it a stored twin whose
 * list can have any length. Bytes travel both ways, from the twin into the table and from the
 * table into the twin, matched by a type tree made from whichever side wrote them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavMeshTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Navigation/NavMeshAreas.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
struct StoredAreaData
{
    // The same type name that StoredLayoutIsThirtyTwoNamedCosts finds on the real table's
    // elements.
    static const char* GetTypeString() { return "NavMeshAreaData"; }
    std::string name;
    float cost = 1.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        // The name can have any length, so padding is needed before the cost.
        transfer.Align();
        transfer.Transfer(cost, "cost");
    }
};

// The table as stored, with as many entries as a test gives.
class StoredNavMeshAreas
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "NavMeshAreas"; }
    // A vector, so that a test can store fewer or more entries than the 32 the table holds.
    std::vector<StoredAreaData> areas;
};

template<class TransferFunction>
void StoredNavMeshAreas::Transfer(TransferFunction& transfer)
{
    // Version and list flag match what the real table's type tree shows: version 2 on the root and
    // bit 0x800 on the list.
    transfer.SetFieldVersion(2);
    transfer.Transfer(areas, "areas", 0x800);
}
IMPLEMENT_TRANSFER_PASSES(StoredNavMeshAreas)

class NavMeshAreasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNavigationObjectModel();
        areas = static_cast<NavMeshAreas*>(ProduceObject(ClassIDs::NavMeshAreas, 0, kMemBaseObject, kCreateObjectDefault));
        // A fatal failure in SetUp keeps the test body from running, so tests can use the pointer
        // unchecked.
        ASSERT_NE(areas, nullptr);
    }
    void TearDown() override { DestroyAllLiveObjects(); }

    void Load(StoredNavMeshAreas& stored)
    {
        TypeTree tree;
        // Made from the stored twin, since the tree has to describe the bytes as they were
        // written.
        GenerateTypeTree(stored, tree);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(stored, bytes));
        ASSERT_TRUE(ReadObjectByNameFromVector(*areas, bytes, tree));
    }

    // The object model owns the table; TearDown destroys it along with the other live objects.
    NavMeshAreas* areas = nullptr;
};
} // namespace

TEST_F(NavMeshAreasFixture, NewTableHasEmptyNamesAndResetGivesTheDefaults)
{
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(areas->GetAreaName(i).empty()) << i;
    // Area 5 gets both a name and a cost, to show that a reset treats them differently: the name
    // stays and the cost 3 returns to 1.
    areas->SetArea(5, "Water", 3.0f);
    areas->ResetToDefaults();
    EXPECT_EQ(areas->GetAreaName(0), "Walkable");
    EXPECT_EQ(areas->GetAreaName(1), "Not Walkable");
    EXPECT_EQ(areas->GetAreaName(2), "Jump");
    EXPECT_EQ(areas->GetAreaName(5), "Water"); // names past the third are left as they were
    const float expected[] = {1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(areas->GetAreaCost(i), expected[i]) << i;
    // The last valid index, to show that the costs are reset to the end of the table.
    EXPECT_FLOAT_EQ(areas->GetAreaCost(31), 1.0f);
}

TEST_F(NavMeshAreasFixture, OutOfRangeCostIsReported)
{
    areas->SetArea(31, "Last", 4.5f);
    LogCapture log;
    EXPECT_FLOAT_EQ(areas->GetAreaCost(31), 4.5f);
    // 32 is the first index past the end. It and -1 each return 0 and log once, which makes the
    // two messages counted below; the valid read of 31 adds none.
    EXPECT_FLOAT_EQ(areas->GetAreaCost(32), 0.0f);
    EXPECT_FLOAT_EQ(areas->GetAreaCost(-1), 0.0f);
    EXPECT_EQ(log.Count("Index out of bounds"), 2u);
}

TEST_F(NavMeshAreasFixture, StoredTablesOfAnyLength)
{
    struct Case
    {
        size_t count;
        const char* firstName;
        const char* expectedFirst;
    };
    // A first area stored as "Default" is loaded as "Walkable", while another name such as
    // "Ground" is kept. Of 40 entries the first 32 are used, and with 0 entries the table keeps
    // its own "Jump0".
    for (const Case& c : {Case{32, "Default", "Walkable"}, Case{40, "Ground", "Ground"}, Case{3, "Default", "Walkable"}, Case{0, "", "Jump0"}})
    {
        // The rounds share one table, so costs and the two watched areas are set again before each
        // load.
        areas->ResetToDefaults();
        areas->SetArea(0, "Jump0", 1.0f);
        areas->SetArea(20, "Kept", 6.0f);
        StoredNavMeshAreas stored;
        // The cost is 10 plus the index, so a value tells which entry it came from: area 31 must
        // have 41.
        for (size_t i = 0; i < c.count; ++i)
            stored.areas.push_back(StoredAreaData{"Area " + std::to_string(i), 10.0f + static_cast<float>(i)});
        if (c.count > 0)
            stored.areas[0].name = c.firstName;
        Load(stored);
        EXPECT_EQ(areas->GetAreaName(0), c.expectedFirst) << c.count;
        if (c.count > 31)
        {
            EXPECT_EQ(areas->GetAreaName(31), "Area 31");
            EXPECT_FLOAT_EQ(areas->GetAreaCost(31), 41.0f);
            EXPECT_EQ(areas->GetAreaName(20), "Area 20");
        }
        else
        {
            // Areas the table does not store keep their values.
            EXPECT_EQ(areas->GetAreaName(20), "Kept") << c.count;
            EXPECT_FLOAT_EQ(areas->GetAreaCost(20), 6.0f) << c.count;
        }
        // 10 + 2 = 12 comes from the stored entry; the default for this area would be 2.
        if (c.count >= 3)
            EXPECT_FLOAT_EQ(areas->GetAreaCost(2), 12.0f);
    }
}

TEST_F(NavMeshAreasFixture, StoredLayoutIsThirtyTwoNamedCosts)
{
    TypeTree tree;
    GenerateTypeTree(*areas, tree);
    EXPECT_EQ(tree.Root().Node().m_Version, 2);
    const TypeTreeIterator list = tree.Root().FirstChild();
    ASSERT_FALSE(list.IsNull());
    EXPECT_STREQ(list.NameString(), "areas");
    EXPECT_STREQ(list.TypeString(), "vector");
    // Masked, so that other flags on the list do not affect the check.
    EXPECT_EQ(list.Node().m_MetaFlag & 0x800u, 0x800u);
    EXPECT_TRUE(list.NextSibling().IsNull());
    // The element sits two levels below the list, as the second child there.
    const TypeTreeIterator element = list.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(element.NameString(), "data");
    EXPECT_STREQ(element.TypeString(), "NavMeshAreaData");
    EXPECT_STREQ(element.FirstChild().NameString(), "name");
    EXPECT_STREQ(element.FirstChild().TypeString(), "string");
    EXPECT_STREQ(element.FirstChild().NextSibling().NameString(), "cost");

    // Gives the table known content before it is written, which the checks on entries 1 and 2 at
    // the end rely on.
    areas->ResetToDefaults();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*areas, bytes));
    StoredNavMeshAreas stored;
    ASSERT_TRUE(ReadObjectByNameFromVector(stored, bytes, tree));
    // The table writes its full length, even though most of its areas have no name here.
    ASSERT_EQ(stored.areas.size(), 32u);
    EXPECT_EQ(stored.areas[1].name, "Not Walkable");
    EXPECT_FLOAT_EQ(stored.areas[2].cost, 2.0f);
}
