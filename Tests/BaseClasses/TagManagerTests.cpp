/*
 * Checks how a TagManager turns stored tags, layers and sorting layers into lookups by name and by
 * number, and how it writes them back. A test fills a TagManagerStoredData, hands it to
 * ApplyStoredData and then queries in both directions; the later tests go through byte buffers and
 * type trees instead. Built-in names have fixed numbers that stored data can't replace, and
 * LogCapture shows which clashes are reported. The last test reads a buffer in the version 1
 * layout, which a small struct with its own Transfer writes.
 */
#include <gtest/gtest.h>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>

namespace
{
class TagManagerTest : public ::testing::Test
{
protected:
    // The classes are registered before ProduceObject is asked for one by its class ID. The fatal
    // assertion matters: when SetUp fails this way, gtest skips the test body, so no test runs
    // with a null manager.
    void SetUp() override
    {
        EnsureTestClassesRegistered();
        tags = static_cast<TagManager*>(ProduceObject(ClassIDs::TagManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(tags, nullptr);
    }
    // Also destroys the extra managers that some tests produce as copies and never destroy
    // themselves.
    void TearDown() override { DestroyAllLiveObjects(); }

    // Slots 0 to 7 get names that differ from the real built-in ones, so a test can tell if a
    // stored built-in name was taken by mistake. Slots 8 to 31 stay empty.
    static std::vector<std::string> ThirtyTwoLayers()
    {
        std::vector<std::string> layers(32);
        for (int i = 0; i < 8; ++i)
            layers[i] = "Stored builtin " + std::to_string(i);
        return layers;
    }

    // The ID is part of the name: 11 gives "layer11", whose 7 characters the size sum in the
    // stream test relies on.
    static std::vector<SortingLayerEntry> Sorting(std::initializer_list<uint32_t> ids)
    {
        std::vector<SortingLayerEntry> entries;
        for (uint32_t id : ids)
            entries.push_back({"layer" + std::to_string(id), id});
        return entries;
    }

    TagManager* tags = nullptr;
};

TEST_F(TagManagerTest, BuiltInTagsAndProjectTagsFrom20000)
{
    TagManagerStoredData data;
    // The empty string in the middle uses up no number: "b" gets 20001, not 20002.
    data.tags = std::vector<std::string>{"a", "", "b"};
    tags->ApplyStoredData(data);

    struct Case
    {
        const char* name;
        int32_t tag;
    };
    const Case cases[] = {{"Untagged", 0}, {"Respawn", 1}, {"Finish", 2},      {"EditorOnly", 3}, {"MainCamera", 5},
                          {"Player", 6},   {"GameController", 7}, {"a", 20000}, {"b", 20001},     {"unknown", -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(tags->NameToTag(c.name), c.tag) << c.name;
        // The unknown name's -1 has no way back to a name; cast to uint32_t it would become
        // 4294967295.
        if (c.tag >= 0)
        {
            EXPECT_EQ(tags->TagToName(static_cast<uint32_t>(c.tag)), c.name);
        }
    }
    // Unused numbers give an empty name: 4 is a gap between "EditorOnly" at 3 and "MainCamera" at
    // 5, and 20002 is one past the last project tag.
    EXPECT_EQ(tags->TagToName(4), "");
    EXPECT_EQ(tags->TagToName(20002), "");

    // Only the project's tags are stored.
    EXPECT_EQ(*tags->GetStoredData().tags, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TagManagerTest, ProjectTagWithABuiltInNameKeepsTheBuiltInNumber)
{
    LogCapture log;
    TagManagerStoredData data;
    data.tags = std::vector<std::string>{"Player"};
    tags->ApplyStoredData(data);
    EXPECT_EQ(log.Count("Default GameObject Tag: Player already registered"), 1u);
    // The two directions differ after a clash. The name leads to the built-in 6, while the project
    // number 20000 still leads to "Player", so going from number to name and back doesn't return
    // 20000.
    EXPECT_EQ(tags->NameToTag("Player"), 6);
    EXPECT_EQ(tags->TagToName(20000), "Player");

    // Reading again starts from the built-ins: nothing accumulates.
    tags->ApplyStoredData(TagManagerStoredData{});
    EXPECT_EQ(tags->TagToName(20000), "");
}

TEST_F(TagManagerTest, LayersTakeOnlyTheProjectSlotsOfTheStoredList)
{
    LogCapture log;
    std::vector<std::string> layers = ThirtyTwoLayers();
    // Slot 8 is the first that the project may name. "Water" in slot 9 repeats built-in layer 4,
    // and the entry pushed after it has index 32, for which there is no slot.
    layers[8] = "Ground";
    layers[9] = "Water";
    layers.push_back("beyond 31");
    TagManagerStoredData data;
    data.layers = layers;
    tags->ApplyStoredData(data);

    struct Case
    {
        int32_t index;
        const char* name;
    };
    // Slot 0 reads "Default" and not "Stored builtin 0". Slot 9 keeps the repeated "Water",
    // although the lookup by name below answers 4.
    const Case cases[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {3, ""}, {4, "Water"},
                          {5, "UI"},      {7, ""},              {8, "Ground"},         {9, "Water"}, {31, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(tags->LayerToName(c.index), c.name) << c.index;
    // Comparing the whole list also shows that the 33rd entry is dropped without a message of its
    // own.
    EXPECT_EQ(log.messages, std::vector<std::string>{"Default GameObject BitMask: Water already registered"});
    EXPECT_EQ(log.types, std::vector<int>{3}); // a plain log entry
    EXPECT_EQ(tags->NameToLayer("Water"), 4);
    EXPECT_EQ(tags->NameToLayer("Ground"), 8);
    EXPECT_EQ(tags->NameToLayer("Stored builtin 0"), -1);
    // The first unnamed project layer answers for the empty name.
    EXPECT_EQ(tags->NameToLayer(""), 10);

    // The two nearest indexes outside 0 to 31. Messages and types are parallel lists, so both are
    // cleared for each round to make entry 0 belong to this call.
    for (int32_t index : {32, -1})
    {
        log.messages.clear();
        log.types.clear();
        EXPECT_EQ(tags->LayerToName(index), "");
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "Layer index out of bounds");
        EXPECT_EQ(log.types[0], 0); // an error
    }
}

TEST_F(TagManagerTest, ShortStoredLayerListRegistersOnlyWhatItHolds)
{
    TagManagerStoredData data;
    data.layers = std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "Eight", "Nine"};
    tags->ApplyStoredData(data);
    EXPECT_EQ(tags->LayerToName(8), "Eight");
    EXPECT_EQ(tags->LayerToName(9), "Nine");
    EXPECT_EQ(tags->LayerToName(10), "");
    // Slots 10 to 31 read as empty but were never registered, so the empty name finds nothing.
    // With a full list of 32, as in the test above, the same lookup finds slot 10.
    EXPECT_EQ(tags->NameToLayer(""), -1);
    // The ten entries read come back as a full list of 32, so what is written doesn't depend on
    // how short the stored list was.
    EXPECT_EQ(tags->GetStoredData().layers->size(), 32u);
}

TEST_F(TagManagerTest, VersionOneLayerFieldsRegisterTheUserLayersPresent)
{
    TagManagerStoredData data;
    // Index 2 belongs to a built-in layer, so its stored name is passed over; index 12 is a
    // project slot and is taken.
    data.versionOneLayers[2] = "Not used";
    data.versionOneLayers[12] = "Twelve";
    tags->ApplyStoredData(data);
    EXPECT_EQ(tags->LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(tags->LayerToName(12), "Twelve");
    EXPECT_EQ(tags->NameToLayer(""), -1);
}

TEST_F(TagManagerTest, SortingLayersGetDefaultInFrontWhenTheyLackIt)
{
    struct Case
    {
        std::vector<uint32_t> stored;
        std::vector<uint32_t> expected;
        // A layer's value is its position minus the default's position. For {5, 0, 7} the default
        // stands at 1, so ID 5 gives 0 - 1 = -1 and ID 7 gives 2 - 1 = 1. The unknown ID 99 gives
        // 0, the same as the default layer.
        int32_t defaultPosition;
        std::vector<std::pair<uint32_t, int32_t>> values;
    };
    const Case cases[] = {
        {{11, 12}, {0, 11, 12}, 0, {{12, 2}, {11, 1}, {0, 0}, {99, 0}}},
        {{5, 0, 7}, {5, 0, 7}, 1, {{5, -1}, {7, 1}, {0, 0}}},
        {{}, {0}, 0, {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        TagManagerStoredData data;
        // The list is set even when the case stores no IDs, so the third case tests a list that is
        // present but empty. Data without any list is tested in SortingLayerQueriesByNameAndID.
        data.sortingLayers = std::vector<SortingLayerEntry>();
        for (uint32_t id : c.stored)
            data.sortingLayers->push_back({"layer" + std::to_string(id), id});
        tags->ApplyStoredData(data);
        std::vector<uint32_t> ids;
        for (const SortingLayerEntry& entry : tags->GetSortingLayers())
            ids.push_back(entry.uniqueID);
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(tags->GetDefaultSortingLayerPosition(), c.defaultPosition);
        for (const auto& [id, value] : c.values)
            EXPECT_EQ(tags->SortingLayerValueFromID(id), value) << id;
    }
    // The manager still holds the third case here, so this is the name of the entry that was put
    // in for an empty list.
    EXPECT_EQ(tags->GetSortingLayers()[0].name, "Default");
}

TEST_F(TagManagerTest, SortingLayerQueriesByNameAndID)
{
    TagManagerStoredData data;
    data.sortingLayers = std::vector<SortingLayerEntry>{{"Back", 3}, {"Renamed default", 0}, {"Front", 9}};
    tags->ApplyStoredData(data);
    // ID 0 answers "Default" whatever name was stored for it, here "Renamed default".
    EXPECT_EQ(tags->SortingLayerNameFromID(0), "Default");
    EXPECT_EQ(tags->SortingLayerNameFromID(9), "Front");
    EXPECT_EQ(tags->SortingLayerNameFromID(4), "<unknown layer>");
    EXPECT_EQ(tags->SortingLayerIDFromName("Back"), 3u);
    EXPECT_EQ(tags->SortingLayerIDFromName(""), 0u);
    // An unknown name gives 0, which is also the default layer's ID, so the result alone doesn't
    // tell the two apart. IsValidSortingLayerID does tell an unknown ID from a known one.
    EXPECT_EQ(tags->SortingLayerIDFromName("Nowhere"), 0u);
    EXPECT_TRUE(tags->IsValidSortingLayerID(0));
    EXPECT_TRUE(tags->IsValidSortingLayerID(3));
    EXPECT_FALSE(tags->IsValidSortingLayerID(4));

    // Absent in the data: the reset's single "Default" entry.
    tags->ApplyStoredData(TagManagerStoredData{});
    ASSERT_EQ(tags->GetSortingLayers().size(), 1u);
    EXPECT_EQ(tags->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_EQ(tags->SortingLayerNameFromID(9), "<unknown layer>");
}

TEST_F(TagManagerTest, IsAnAssetNamedAfterItsClassThatIgnoresRenaming)
{
    EXPECT_TRUE(tags->AssetFlag());
    tags->SetName("Other");
    EXPECT_STREQ(tags->GetName(), "TagManager");
    EXPECT_EQ(std::string(GetClassName(tags)), "TagManager");
}
}

namespace
{
TEST_F(TagManagerTest, StreamFormPadsEveryStringAndRoundTrips)
{
    TagManagerStoredData stored;
    stored.tags = std::vector<std::string>{"Enemy", "", "Boss"};
    stored.layers = ThirtyTwoLayers();
    (*stored.layers)[9] = "Ground";
    stored.sortingLayers = Sorting({11, 0, 12});
    tags->ApplyStoredData(stored);

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*tags, data));
    // tags: count, "Enemy" padded to 8, "Boss" 4; layers: count, 32 lengths, the names padded.
    size_t layerBytes = 0;
    // Each name costs 4 bytes for its length plus its characters rounded up to a multiple of 4:
    // "Default" has 7, (7 + 3) & ~3 = 8, so 12 in all, and an empty name costs 4. The names come
    // from the manager because the real built-in names are written, not the stored ones.
    for (int i = 0; i < 32; ++i)
        layerBytes += 4 + ((tags->LayerToName(i).size() + 3) & ~size_t(3));
    const size_t sortingBytes = 4 + 3 * (4 + 8 + 4); // each name of 7 characters pads to 8, then the ID
    // The tags take 4 + (4 + 8) + (4 + 4) = 24 bytes, as the empty tag between "Enemy" and "Boss"
    // isn't written. The sorting layers take 4 + 3 * 16 = 52.
    EXPECT_EQ(data.size(), (4 + 4 + 8 + 4 + 4) + (4 + layerBytes) + sortingBytes);

    auto* copy = static_cast<TagManager*>(ProduceObject(ClassIDs::TagManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    EXPECT_EQ(copy->NameToTag("Enemy"), 20000);
    EXPECT_EQ(copy->NameToTag("Boss"), 20001);
    EXPECT_EQ(copy->NameToLayer("Ground"), 9);
    EXPECT_EQ(copy->LayerToName(2), "Ignore Raycast");
    // The order 11, 0, 12 puts the default at position 1 and ID 12 at position 2, so its value is
    // 2 - 1 = 1.
    EXPECT_EQ(copy->SortingLayerValueFromID(12), 1);
    EXPECT_EQ(copy->GetDefaultSortingLayerPosition(), 1);

    // A stored list whose count is larger than the data is refused without allocating.
    std::vector<uint8_t> damaged = data;
    const int32_t huge = 0x7fffffff;
    // The first four bytes are the count of tags, the first field in the stream.
    std::memcpy(damaged.data(), &huge, 4);
    LogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(*copy, damaged));
    // The built-in tags still answer after the failed read.
    EXPECT_EQ(copy->NameToTag("Untagged"), 0);
}

TEST_F(TagManagerTest, TypeTreeDeclaresVersionTwoAndItsThreeFields)
{
    TypeTree tree;
    GenerateTypeTree(*tags, tree);
    std::vector<std::string> fields;
    // Walks the root's direct children only, in the order in which the fields are transferred.
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields.push_back(std::string(it.NameString()) + ":" + it.TypeString());
    EXPECT_EQ(fields, (std::vector<std::string>{"tags:vector", "layers:vector", "m_SortingLayers:vector"}));
    EXPECT_EQ(tree.GetNode(tree.Root()).m_Version, 2);
    EXPECT_STREQ(tree.Root().TypeString(), "TagManager");
}
}

namespace
{
// Tag-manager data of type version 1: the tags, then one string field per stored layer, named
// "Builtin Layer %d" or "User Layer %d", and no "layers" list.
struct VersionOneTagData
{
    std::vector<std::string> tags;
    std::vector<std::pair<int, std::string>> layers; // (index, name) of the fields the data holds

    static const char* GetTypeString() { return "TagManager"; }
    // Runs once with a TypeTreeBuilder and once with a SerializedWriter. Because one function
    // describes both, the tree and the bytes can't disagree on field order or names.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(1);
        TransferAlignedStringArray(transfer, tags, "tags", 0x800);
        for (auto& [index, name] : layers)
        {
            // Index 2 gives "Builtin Layer 2" and index 9 gives "User Layer 9".
            const std::string field = (index < 8 ? "Builtin Layer " : "User Layer ") + std::to_string(index);
            transfer.Transfer(name, field.c_str());
            transfer.Align();
        }
    }
};

TEST_F(TagManagerTest, ReadByNameTakesVersionOneLayerFieldsAndNeverTheNamesHeldBefore)
{
    // Names in slots 8 and 20, which the version 1 data below doesn't mention. If the read kept
    // what the manager held before, they would still be there afterwards.
    TagManagerStoredData before;
    before.layers = ThirtyTwoLayers();
    (*before.layers)[8] = "Old";
    (*before.layers)[20] = "Older";
    tags->ApplyStoredData(before);

    VersionOneTagData stored;
    stored.tags = {"Enemy"};
    // Only three of the possible fields are present. Slot 2 is built in and must be ignored; 9 and
    // 31 are project slots, 31 being the last one.
    stored.layers = {{2, "Not used"}, {9, "Ground"}, {31, "Last"}};
    TypeTree tree;
    GenerateTypeTree(tree, kTransferNone, TypeTreeRoot{"TagManager", &stored, sizeof(stored)},
                     [](TypeTreeBuilder& b, void* d) { static_cast<VersionOneTagData*>(d)->Transfer(b); }, &stored);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteToVector(data, kTransferNone, [](SerializedWriter& w, void* d) { static_cast<VersionOneTagData*>(d)->Transfer(w); },
                              &stored));
    ASSERT_TRUE(ReadObjectByNameFromVector(*tags, data, tree));

    struct Case
    {
        int32_t index;
        const char* name;
    };
    const Case cases[] = {{2, "Ignore Raycast"}, {8, ""}, {9, "Ground"}, {20, ""}, {31, "Last"}};
    for (const Case& c : cases)
        EXPECT_EQ(tags->LayerToName(c.index), c.name) << c.index;
    EXPECT_EQ(tags->NameToLayer("Old"), -1);
    EXPECT_EQ(tags->NameToLayer("Not used"), -1);
    EXPECT_EQ(tags->NameToTag("Enemy"), 20000);

    // Data of the current version read by name takes its "layers" list.
    TypeTree current;
    GenerateTypeTree(*tags, current);
    std::vector<uint8_t> currentData;
    ASSERT_TRUE(WriteObjectToVector(*tags, currentData));
    // A new manager knows none of these names, so its answers below can only come from the buffer.
    auto* copy = static_cast<TagManager*>(ProduceObject(ClassIDs::TagManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectByNameFromVector(*copy, currentData, current));
    EXPECT_EQ(copy->LayerToName(9), "Ground");
    EXPECT_EQ(copy->LayerToName(31), "Last");
    EXPECT_EQ(copy->NameToTag("Enemy"), 20000);
}
}
