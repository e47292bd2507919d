#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/VersionNumber.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SettingsTestSupport.h"

namespace
{
using Strings = std::vector<std::string>;

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSettingsClassesRegistered(); }
    void TearDown() override { DestroyAllLiveObjects(); }

    BuildSettings* Make()
    {
        return static_cast<BuildSettings*>(ProduceObject(ClassIDs::BuildSettings, 0, kMemBaseObject, kCreateObjectDefault));
    }

    static Hash128 HashOf(uint8_t seed)
    {
        Hash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.bytes[i] = static_cast<uint8_t>(seed + i);
        return hash;
    }

    // Every stored field set away from its default.
    void Fill(BuildSettings& settings)
    {
        settings.scenes = {"Assets/Menu.scene", "Assets/Levels/One.scene", "x"};
        settings.preloadedPlugins = {"plugin.bundle"};
        for (int i = 0; i < BuildSettings::kCarriedFlagCount; ++i)
            settings.carriedFlags[i] = (i % 3) == 0;
        settings.enableDynamicBatching = false;
        settings.isDebugBuild = false;
        settings.usesOnMouseEvents = false;
        settings.hasClusterRendering = true;
        settings.m_Version = "5.1.2p3";
        settings.m_AuthToken = "token";
        // Out of key order and with a repeated key: the entries come back as they were stored.
        settings.runtimeClassHashes = {{129, HashOf(1)}, {4, HashOf(40)}, {129, HashOf(7)}};
        settings.scriptHashes = {{HashOf(9), HashOf(100)}};
        settings.m_GraphicsAPIs = {16, 8};
    }

    void ExpectFilled(const BuildSettings& settings)
    {
        EXPECT_EQ(settings.scenes, (Strings{"Assets/Menu.scene", "Assets/Levels/One.scene", "x"}));
        EXPECT_EQ(settings.preloadedPlugins, Strings{"plugin.bundle"});
        for (int i = 0; i < BuildSettings::kCarriedFlagCount; ++i)
            EXPECT_EQ(settings.carriedFlags[i], (i % 3) == 0) << i;
        EXPECT_FALSE(settings.enableDynamicBatching);
        EXPECT_FALSE(settings.isDebugBuild);
        EXPECT_FALSE(settings.usesOnMouseEvents);
        EXPECT_TRUE(settings.hasClusterRendering);
        EXPECT_EQ(settings.m_Version, "5.1.2p3");
        EXPECT_EQ(settings.m_AuthToken, "token");
        ASSERT_EQ(settings.runtimeClassHashes.size(), 3u);
        EXPECT_EQ(settings.runtimeClassHashes[0].first, 129);
        EXPECT_EQ(settings.runtimeClassHashes[1].first, 4);
        EXPECT_EQ(settings.runtimeClassHashes[1].second, HashOf(40));
        EXPECT_EQ(settings.runtimeClassHashes[2].second, HashOf(7));
        ASSERT_EQ(settings.scriptHashes.size(), 1u);
        EXPECT_EQ(settings.scriptHashes[0].first, HashOf(9));
        EXPECT_EQ(settings.scriptHashes[0].second, HashOf(100));
        ASSERT_EQ(settings.m_GraphicsAPIs.size(), 2u);
        EXPECT_EQ(settings.m_GraphicsAPIs[0], 16);
        EXPECT_EQ(settings.m_GraphicsAPIs[1], 8);
        EXPECT_EQ(settings.m_GraphicsAPIs.get_memory_label(), kMemDynamicArray);
    }
};

TEST_F(BuildSettingsTest, PostLoadGivesEveryBuildAMainDataSceneAndNumbersTheLevels)
{
    struct Case
    {
        Strings scenes;
        Strings levelFiles;
        Strings scenesAfter;
    };
    const Case cases[] = {
        {{}, {"mainData"}, {""}},
        {{"Assets/Only.scene"}, {"mainData"}, {"Assets/Only.scene"}},
        {{"A.scene", "B.scene", "C.scene"}, {"mainData", "level0", "level1"}, {"A.scene", "B.scene", "C.scene"}},
    };
    for (const Case& c : cases)
    {
        BuildSettings* settings = Make();
        settings->scenes = c.scenes;
        settings->PostLoad(kPostLoadDefault);
        EXPECT_EQ(settings->levelFileNames, c.levelFiles);
        EXPECT_EQ(settings->scenes, c.scenesAfter);
        EXPECT_EQ(settings->GetSceneCount(), static_cast<int32_t>(c.levelFiles.size()));
        for (size_t i = 0; i < c.levelFiles.size(); ++i)
            EXPECT_EQ(settings->GetLevelFileName(static_cast<int32_t>(i)), c.levelFiles[i]);
        EXPECT_EQ(settings->GetLevelFileName(-1), "");
        EXPECT_EQ(settings->GetLevelFileName(settings->GetSceneCount()), "");
        DestroyObjectNow(settings);
    }
}

TEST_F(BuildSettingsTest, ScenesAreFoundByFileNameWithoutFolderOrExtension)
{
    BuildSettings* settings = Make();
    settings->scenes = {"Assets/Scenes/Menu.scene", "Other/menu.scene", "Assets/L\xC3\xA9vel.scene", "Assets/v1.2/Game",
                        "Assets/Menu.v2.scene"};
    settings->PostLoad(kPostLoadDefault);
    struct Case
    {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"Menu", 0},  {"menu", 0},         {"MENU", 0},         {"Assets/Scenes/Menu", -1}, {"Menu.scene", -1},
        {"", -1},     {"L\xC3\xA9vel", 2}, {"L\xC3\x89VEL", -1}, {"Game", 3},                {"v1", -1},
        {"Menu.v2", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings->GetSceneIndex(c.name), c.index) << c.name;
    EXPECT_EQ(settings->GetSceneIndex(std::string("Menu\0x", 6)), -1);

    EXPECT_EQ(settings->GetSceneName(0), "Menu");
    EXPECT_EQ(settings->GetSceneName(3), "Game");
    EXPECT_EQ(settings->GetSceneName(-1), "");
    EXPECT_EQ(settings->GetSceneName(settings->GetSceneCount()), "");
}

TEST_F(BuildSettingsTest, TheNumericVersionFollowsTheVersionTextAtPostLoadOnly)
{
    BuildSettings* settings = Make();
    EXPECT_EQ(settings->m_Version, "1.6.0");
    EXPECT_EQ(settings->numericVersion, 0x01608000u);
    EXPECT_LT(settings->numericVersion, ParseVersionNumber("2.6.1f3"));

    BuildSettings* source = Make();
    source->m_Version = "5.1.2p3";
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    ASSERT_TRUE(ReadObjectFromVector(*settings, data));
    EXPECT_EQ(settings->m_Version, "5.1.2p3");
    EXPECT_EQ(settings->numericVersion, 0x01608000u) << "reading alone keeps the old number";
    settings->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(settings->numericVersion, 0x0512A003u);
    EXPECT_GT(settings->numericVersion, ParseVersionNumber("2.6.1f3"));
}

TEST_F(BuildSettingsTest, TheRecordHasItsStoredLayout)
{
    BuildSettings* settings = Make();
    settings->scenes = {"abcde"};
    settings->m_Version = "1";
    settings->m_GraphicsAPIs = {11};
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*settings, data));
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0, // scenes: each string padded
        0, 0, 0, 0,                                               // preloadedPlugins
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // eleven carried flags
        1, 1, 1, 0, 0,                                            // batching, debug, mouse events, flag, cluster
        1, 0, 0, 0, '1', 0, 0, 0,                                 // m_Version
        0, 0, 0, 0,                                               // m_AuthToken
        0, 0, 0, 0, 0, 0, 0, 0,                                   // the two hash maps
        1, 0, 0, 0, 11, 0, 0, 0,                                  // m_GraphicsAPIs
    };
    EXPECT_EQ(data, expected);

    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ(tree.Root().Node().m_Version, BuildSettings::kSerializedVersion);
    struct Field
    {
        const char* path;
        const char* type;
    };
    const Field fields[] = {
        {"scenes", "vector"},
        {"scenes.Array.data", "string"},
        {"enableDynamicBatching", "bool"},
        {"m_Version", "string"},
        {"runtimeClassHashes", "map"},
        {"runtimeClassHashes.Array.data", "pair"},
        {"runtimeClassHashes.Array.data.first", "int"},
        {"runtimeClassHashes.Array.data.second", "Hash128"},
        {"runtimeClassHashes.Array.data.second.bytes[15]", "UInt8"},
        {"scriptHashes.Array.data.first", "Hash128"},
        {"m_GraphicsAPIs", "vector"},
        {"m_GraphicsAPIs.Array.data", "int"},
    };
    for (const Field& field : fields)
    {
        TypeTreeIterator node = FindChildByPath(tree.Root(), field.path);
        ASSERT_FALSE(node.IsNull()) << field.path;
        EXPECT_STREQ(node.TypeString(), field.type) << field.path;
    }
    EXPECT_TRUE(FindChildByPath(tree.Root(), "levelFileNames").IsNull());
    EXPECT_TRUE(FindChildByPath(tree.Root(), "numericVersion").IsNull());
}

TEST_F(BuildSettingsTest, EveryReadPassRestoresTheRecord)
{
    BuildSettings* source = Make();
    Fill(*source);

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    BuildSettings* plain = Make();
    ASSERT_TRUE(ReadObjectFromVector(*plain, data));
    ExpectFilled(*plain);

    std::vector<uint8_t> swapped;
    ASSERT_TRUE(WriteObjectToVector(*source, swapped, kTransferSwapByteOrder));
    EXPECT_NE(swapped, data);
    BuildSettings* fromSwapped = Make();
    ASSERT_TRUE(ReadObjectFromVector(*fromSwapped, swapped, kTransferSwapByteOrder));
    ExpectFilled(*fromSwapped);

    TypeTree tree;
    GenerateTypeTree(*source, tree);
    BuildSettings* byName = Make();
    ASSERT_TRUE(ReadObjectByNameFromVector(*byName, data, tree));
    ExpectFilled(*byName);
}

TEST_F(BuildSettingsTest, ReadingByNameLeavesAbsentFieldsAtTheirDefaults)
{
    BuildSettings* source = Make();
    Fill(*source);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    TypeTree tree;
    GenerateTypeTree(*source, tree);
    // A record written before these fields existed: under unknown names they are skipped.
    for (const char* field : {"m_Version", "runtimeClassHashes", "m_GraphicsAPIs"})
        tree.GetNode(FindChildByPath(tree.Root(), field)).m_Name = tree.InternString((std::string("old_") + field).c_str());

    BuildSettings* settings = Make();
    ASSERT_TRUE(ReadObjectByNameFromVector(*settings, data, tree));
    EXPECT_EQ(settings->m_Version, "1.6.0");
    EXPECT_TRUE(settings->runtimeClassHashes.empty());
    EXPECT_TRUE(settings->m_GraphicsAPIs.empty());
    EXPECT_EQ(settings->scenes, source->scenes);
    EXPECT_EQ(settings->m_AuthToken, "token");
    EXPECT_EQ(settings->scriptHashes.size(), 1u);
}

TEST_F(BuildSettingsTest, TheManagerIsFoundInSlotTen)
{
    EXPECT_EQ(GetBuildSettings(), nullptr);
    BuildSettings* settings = Make();
    SetGlobalManager(kBuildSettingsSlot, settings);
    EXPECT_EQ(GetBuildSettings(), settings);
    EXPECT_STREQ(ClassIDToName(BuildSettings::kClassID), "BuildSettings");
    // The class's entry in the list run once the settings have loaded, there once however often the
    // class is set up.
    EXPECT_TRUE(GetEngineHookTable()->afterSettingsLoaded.Contains(&BuildSettings::AfterSettingsLoaded)) << "set up with the class";
    BuildSettings::InitializeClass();
    int entries = 0;
    for (int i = 0; i < kCallbackArraySlotCount; ++i)
        entries += GetEngineHookTable()->afterSettingsLoaded.GetSlot(i) == &BuildSettings::AfterSettingsLoaded ? 1 : 0;
    EXPECT_EQ(entries, 1);
    DestroyObjectNow(settings);
    EXPECT_EQ(GetBuildSettings(), nullptr);
}
}
