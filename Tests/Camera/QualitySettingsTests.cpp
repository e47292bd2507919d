#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Platform/Defaults/PlayerPrefs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// The key under which the after-load step looks up the chosen level. It has to match the settings'
// own key, or the stored numbers below would have no effect.
constexpr const char* kQualityTestPreference = "QuarnGraphicsQuality";

// The quality settings as data of class version 3 stored them: one field per level, "Beautiful" left out.
class StoredQualityVersion3
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "QualitySettings"; }
    int32_t version = 3;
    // Differs from the mobile default below, so the index found after loading shows which of the
    // two fields was used.
    int32_t current = 0;
    std::vector<QualitySetting> list;
    int32_t mobile = 4;
    QualitySetting fast;
    int32_t stripped = 1;
};

// The reader matches these fields by name, so the strings must stay as the old data spelled them.
// "Fast" is the only level written; the levels without a field test what happens to absent ones.
template<class TransferFunction>
void StoredQualityVersion3::Transfer(TransferFunction& transfer)
{
    // The version is a member, not a constant, so that one class can write both version 3 and
    // version 2 data.
    transfer.SetFieldVersion(version);
    transfer.Transfer(current, "m_CurrentQuality");
    transfer.Transfer(list, "m_QualitySettings");
    transfer.Transfer(mobile, "m_DefaultMobileQuality");
    transfer.Transfer(fast, "Fast");
    transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
}
IMPLEMENT_TRANSFER_PASSES(StoredQualityVersion3)

QualitySettings* QualityTestMake()
{
    // The new object holds no levels yet. A test that needs the six built-in ones calls
    // ResetToDefaults first; the empty-list tests rely on not doing so.
    return static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
}

class QualitySettingsTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // A preference left over from an earlier run would override the index a test sets before
        // PostLoad.
        PrefsDeleteKey(kQualityTestPreference);
    }
    void TearDown() override
    {
        PrefsDeleteKey(kQualityTestPreference);
        CameraTest::TearDown();
    }
};
} // namespace

TEST_F(QualitySettingsTest, BuiltInLevelsRunFromFastestToFantastic)
{
    const std::vector<QualitySetting> levels = BuildDefaultQualityLevels();
    ASSERT_EQ(levels.size(), 6u);
    const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int32_t pixelLights[] = {0, 0, 1, 2, 3, 4};
    const float distances[] = {15.0f, 20.0f, 20.0f, 40.0f, 70.0f, 150.0f};
    const int32_t budgets[] = {4, 16, 64, 256, 1024, 4096};
    const int32_t textureQuality[] = {1, 0, 0, 0, 0, 0};
    // The arrays above run parallel to the levels, index by index; the size check before them
    // keeps this loop from reading past the end.
    for (size_t i = 0; i < levels.size(); ++i)
    {
        EXPECT_EQ(levels[i].name, names[i]);
        EXPECT_EQ(levels[i].pixelLightCount, pixelLights[i]);
        EXPECT_EQ(levels[i].shadowDistance, distances[i]);
        EXPECT_EQ(levels[i].particleRaycastBudget, budgets[i]);
        EXPECT_EQ(levels[i].textureQuality, textureQuality[i]);
        EXPECT_EQ(levels[i].shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(levels[i].shadowCascade4Split.x, 0.06666667f);
        EXPECT_EQ(levels[i].shadowCascade4Split.z, 0.46666667f);
    }
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_TRUE(levels[4].softParticles);
    EXPECT_FALSE(levels[3].softParticles);
    EXPECT_EQ(levels[3].vSyncCount, 1);
    // A new level is "Fastest".
    const QualitySetting fresh;
    EXPECT_EQ(fresh.name, "Fastest");
    EXPECT_EQ(fresh.lodBias, levels[0].lodBias);

    QualitySettings* settings = QualityTestMake();
    settings->ResetToDefaults();
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(settings->GetCurrent().name, "Fantastic");
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelWithinTheList)
{
    struct Case
    {
        bool stored;
        int32_t preference;
        int32_t expected;
    };
    // With six levels, 99 is clamped to 5 and -1 to 0, while 2 is taken as it is. With no
    // preference stored, the index set beforehand, 4, stays.
    const Case cases[] = {{true, 99, 5}, {true, -1, 0}, {true, 2, 2}, {false, 0, 4}};
    for (const Case& c : cases)
    {
        if (c.stored)
            PrefsSetInt(kQualityTestPreference, c.preference);
        else
            PrefsDeleteKey(kQualityTestPreference);
        QualitySettings* settings = QualityTestMake();
        settings->ResetToDefaults();
        // 4 is none of the results expected from a stored preference, so an index that PostLoad
        // left alone cannot pass for a chosen one.
        settings->SetCurrentIndexRaw(4);
        settings->PostLoad(0);
        EXPECT_EQ(settings->GetCurrentIndex(), c.expected) << c.preference;
    }
}

TEST_F(QualitySettingsTest, ConsistencyRepairsAnEmptyListAndClampsEveryLevel)
{
    QualitySettings* settings = QualityTestMake();
    // An index that is out of range for the empty list, and still out of range once the repair has
    // added a single level; it must end at 0.
    settings->SetCurrentIndexRaw(4);
    settings->CheckConsistency();
    ASSERT_EQ(settings->GetLevels().size(), 1u);
    EXPECT_EQ(settings->GetLevels()[0].name, "Good");
    EXPECT_EQ(settings->GetLevels()[0].pixelLightCount, 2);
    EXPECT_EQ(settings->GetLevels()[0].shadowDistance, 40.0f);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);

    struct Case
    {
        int32_t cascades, blendWeights, antiAliasing, textureQuality;
        float lodBias;
        int32_t expectedCascades, expectedBlendWeights, expectedAntiAliasing, expectedTextureQuality;
        float expectedLodBias;
    };
    // Counts drop to the nearest supported value below: 3 cascades become 2, 5 samples become 4,
    // and 1 sample becomes 0. Beyond the ends they are clamped: 9 cascades give 4, 0 blend weights
    // give 1, 16 samples give 8. Texture quality is held to 0 to 10, and the LOD bias only has a
    // floor of 0, so 1.5 passes unchanged.
    const Case cases[] = {
        {3, 3, 3, 12, -0.5f, 2, 2, 2, 10, 0.0f},
        {0, 0, 5, -1, 0.0f, 1, 1, 4, 0, 0.0f},
        {9, 4, 16, 3, 1.5f, 4, 4, 8, 3, 1.5f},
        {2, 1, 1, 0, 0.3f, 2, 1, 0, 0, 0.3f},
    };
    // A reference to the settings' own list, so the edits need no writing back and the checks
    // after the consistency pass read the repaired values through it.
    std::vector<QualitySetting>& levels = settings->GetLevelsForEditing();
    levels.assign(std::size(cases), QualitySetting());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        levels[i].shadowCascades = cases[i].cascades;
        levels[i].blendWeights = cases[i].blendWeights;
        levels[i].antiAliasing = cases[i].antiAliasing;
        levels[i].textureQuality = cases[i].textureQuality;
        levels[i].lodBias = cases[i].lodBias;
    }
    // One level is enough for the plain ranges: each value here lies outside its range and must
    // come back at the nearer end, such as 7 to 2 for shadows and -2 to 0 for pixel lights.
    levels[0].shadows = 7;
    levels[0].pixelLightCount = -2;
    levels[0].maximumLODLevel = 9;
    levels[0].vSyncCount = 4;
    levels[0].shadowDistance = -1.0f;
    settings->SetCurrentIndexRaw(-3);
    settings->CheckConsistency();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(levels[i].shadowCascades, cases[i].expectedCascades) << i;
        EXPECT_EQ(levels[i].blendWeights, cases[i].expectedBlendWeights) << i;
        EXPECT_EQ(levels[i].antiAliasing, cases[i].expectedAntiAliasing) << i;
        EXPECT_EQ(levels[i].textureQuality, cases[i].expectedTextureQuality) << i;
        EXPECT_EQ(levels[i].lodBias, cases[i].expectedLodBias) << i;
    }
    EXPECT_EQ(levels[0].shadows, 2);
    EXPECT_EQ(levels[0].pixelLightCount, 0);
    EXPECT_EQ(levels[0].maximumLODLevel, 7);
    EXPECT_EQ(levels[0].vSyncCount, 2);
    EXPECT_EQ(levels[0].shadowDistance, 0.0f);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, LoadingAnEmptyListLeavesOneLevelToRead)
{
    // What the player's loading does: no consistency pass, straight to the after-load step.
    QualitySettings* source = QualityTestMake();
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    QualitySettings* loaded = QualityTestMake();
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    // Valid among six levels but not in a list of one, so the index must be clamped after the list
    // is filled, giving 0.
    PrefsSetInt(kQualityTestPreference, 3);
    loaded->PostLoad(0);
    ASSERT_EQ(loaded->GetLevels().size(), 1u);
    EXPECT_EQ(loaded->GetCurrentIndex(), 0);
    EXPECT_EQ(loaded->GetCurrent().name, "Good");
}

TEST_F(QualitySettingsTest, LevelsSurviveWriteAndRead)
{
    QualitySettings* source = QualityTestMake();
    source->ResetToDefaults();
    // The edited values differ from the built-in ones (this level is "Simple" with a budget of
    // 64), so finding them after the read proves they came from the data.
    source->GetLevelsForEditing()[2].name = "Custom";
    source->GetLevelsForEditing()[2].softVegetation = true;
    source->GetLevelsForEditing()[2].particleRaycastBudget = 77;
    source->SetCurrentIndexRaw(2);
    source->SetStrippedMaximumLODLevel(1);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    QualitySettings* loaded = QualityTestMake();
    ASSERT_TRUE(ReadObjectFromVector(*loaded, data));
    ASSERT_EQ(loaded->GetLevels().size(), 6u);
    EXPECT_EQ(loaded->GetLevels()[2].name, "Custom");
    EXPECT_TRUE(loaded->GetLevels()[2].softVegetation);
    EXPECT_EQ(loaded->GetLevels()[2].particleRaycastBudget, 77);
    EXPECT_EQ(loaded->GetCurrentIndex(), 2);
    EXPECT_EQ(loaded->GetStrippedMaximumLODLevel(), 1);

    TypeTree tree;
    GenerateTypeTree(*loaded, tree);
    // Each starts at a value other than the expected one, so a field missing from the tree fails
    // the test.
    uint32_t vegetationFlags = 0, strippedFlags = 1;
    for (const TypeTreeNode& node : tree.GetNodes())
    {
        // The mask drops bit 0x4000 before the comparison; the remaining flags must match exactly.
        if (std::string(tree.GetString(node.m_Name)) == "softVegetation")
            vegetationFlags = node.m_MetaFlag & 0xFFFFBFFFu;
        if (std::string(tree.GetString(node.m_Name)) == "m_StrippedMaximumLODLevel")
            strippedFlags = node.m_MetaFlag & 0xFFFFBFFFu;
    }
    EXPECT_EQ(vegetationFlags, 0x801u);
    EXPECT_EQ(strippedFlags, 0u);
}

TEST_F(QualitySettingsTest, OlderDataHeldTheLevelsAsFieldsOfTheirOwn)
{
    for (const int32_t version : {3, 2})
    {
        StoredQualityVersion3 old;
        old.version = version;
        // The name stored in the old field must not survive, since the level is expected to be
        // called "Fast" afterwards, while the 9 must replace the built-in 0.
        old.fast.name = "ignored";
        old.fast.pixelLightCount = 9;
        TypeTree tree;
        GenerateTypeTree(old, tree);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(old, data));
        QualitySettings* loaded = QualityTestMake();
        // The bytes follow the old layout, so they can only be read with the tree that describes
        // it.
        ASSERT_TRUE(ReadObjectByNameFromVector(*loaded, data, tree));
        const std::vector<QualitySetting>& levels = loaded->GetLevels();
        ASSERT_EQ(levels.size(), 6u);
        EXPECT_EQ(levels[1].name, "Fast");
        EXPECT_EQ(levels[1].pixelLightCount, 9) << "a present level is read over the built-in one";
        EXPECT_EQ(levels[4].pixelLightCount, 3) << "a missing level keeps the built-in values";
        EXPECT_EQ(levels[4].shadowDistance, 70.0f);
        EXPECT_EQ(loaded->GetCurrentIndex(), 4) << "the phone's default of the old data";
        EXPECT_EQ(loaded->GetStrippedMaximumLODLevel(), 1);
        // The two versions differ only here: version 2 data gives 0 in every level, version 3 data
        // gives 1.
        for (const QualitySetting& level : levels)
            EXPECT_EQ(level.shadowProjection, version == 2 ? 0 : 1) << version;
    }
}

TEST_F(QualitySettingsTest, ApplyingPushesTextureSettingsAndShadowDistanceStaysNonNegative)
{
    QualitySettings* settings = QualityTestMake();
    settings->ResetToDefaults();
    settings->SetCurrentIndexRaw(0);
    settings->ApplyCurrentLevel(-1, false);
    EXPECT_EQ(GetTextureQualityLevel(), 1);
    EXPECT_EQ(GetAnisotropicFilteringMode(), 0);
    // The last level differs from the first in both settings, so the second apply has to change
    // each of them: texture quality 1 to 0, filtering 0 to 2.
    settings->SetCurrentIndexRaw(5);
    settings->ApplyCurrentLevel(-1, false);
    EXPECT_EQ(GetTextureQualityLevel(), 0);
    EXPECT_EQ(GetAnisotropicFilteringMode(), 2);

    // The setter writes into the current level, which is why the later value shows up in
    // GetCurrent; -3 is stored as 0.
    settings->SetShadowDistance(-3.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 0.0f);
    settings->SetShadowDistance(12.5f);
    EXPECT_EQ(settings->GetCurrent().shadowDistance, 12.5f);

    settings->SetStrippedMaximumLODLevel(2);
    EXPECT_EQ(settings->GetEffectiveMaximumLODLevel(), 2);

    // The camera's shadow distance is the smaller of its far plane and the level's.
    SetGlobalManager(kQualitySettingsSlot, settings);
    // The camera reads the level through the manager slot filled above, where the distance is
    // still 12.5: a far plane of 10 wins, one of 100 does not.
    Camera& camera = MakeCamera();
    camera.SetFar(10.0f);
    EXPECT_EQ(camera.GetShadowDistance(), 10.0f);
    camera.SetFar(100.0f);
    EXPECT_EQ(camera.GetShadowDistance(), 12.5f);
}
