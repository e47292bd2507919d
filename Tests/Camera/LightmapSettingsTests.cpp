/*
 * Checks the scene's lightmap settings: appending up to a limit, texture lookup, merging on
 * additive loads, storage, upgrades of older data and queries on the Enlighten scene mapping,
 * along with the triangle weights used for light probes. Settings made by MakeSettings stand
 * alone, while MakeSceneSettings also puts them in the global manager slot, where the merge and
 * the free query functions find them. The merge tests fill an AwakeFromLoadQueue with loaded
 * objects and invoke the engine hook directly, in place of a real scene load. TearDown empties the
 * slot, so each test begins without scene settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The expected message is built from this text, so it must match the logged one exactly. The
// values are, in order, the number offered, the limit and the number really taken.
constexpr const char* kLightmapLimitFormat = "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only "
                                             "%i lightmaps. Objects that use lightmaps past that limit won't get proper lightmaps.";

// Fills the second half with the complement of the first, so different values give different
// hashes and even 0 does not give an all-zero one.
Hash128 LightmapTestHash(uint64_t value)
{
    Hash128 hash;
    hash.u64[0] = value;
    hash.u64[1] = ~value;
    return hash;
}

// The stored form of older lightmap settings: the version, the lightmap mode and a GI settings record
// that may still hold "m_DynamicEnv".
struct StoredOldGISettings
{
    // This flag is not stored itself; it decides whether the record has an "m_DynamicEnv" field at
    // all. An absent field and one stored as false must upgrade differently.
    bool hasDynamicEnv = true;
    bool dynamicEnv = false;
    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(1);
        // A local is enough because this record is only written and described; a value read into
        // it would be lost.
        float scale = 3.0f;
        transfer.Transfer(scale, "m_BounceScale");
        if (hasDynamicEnv)
            transfer.Transfer(dynamicEnv, "m_DynamicEnv");
        // Pads after the single-byte bool, so that what follows begins on an aligned position.
        transfer.Align();
    }
};

// The version can be changed per case, while the nested GI record keeps its own version of 1.
class StoredOldLightmapSettings
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "LightmapSettings"; }
    int version = 1;
    // Mode 0 is what the upgrade acts on: older versions turn it into 1, and version 4 keeps it.
    int32_t lightmapsMode = 0;
    StoredOldGISettings gi;
};

template<class TransferFunction>
void StoredOldLightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(version);
    transfer.Transfer(lightmapsMode, "m_LightmapsMode");
    transfer.Transfer(gi, "m_GISettings");
}
IMPLEMENT_TRANSFER_PASSES(StoredOldLightmapSettings)

class LightmapSettingsTest : public CameraTest
{
protected:
    // The slot is emptied before the base class cleans up. A manager left in it would also be seen
    // by the next test, and one test expects no GI settings before it makes its scene.
    void TearDown() override
    {
        SetGlobalManager(kLightmapSettingsSlot, nullptr);
        CameraTest::TearDown();
    }

    // The object is brought to its defaults but not made the scene's manager, so it can play the
    // part of a manager that has just been loaded.
    static LightmapSettings& MakeSettings()
    {
        auto* settings = static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        return *settings;
    }
    // Makes these settings the ones that the global lookups and the merge work on.
    static LightmapSettings& MakeSceneSettings()
    {
        LightmapSettings& settings = MakeSettings();
        SetGlobalManager(kLightmapSettingsSlot, &settings);
        return settings;
    }
    // With a firstID the entries get consecutive IDs, so a count of 2 from 200 gives 200 and 201.
    // With 0 each reference is left empty. The IDs need not belong to real textures as long as a
    // test only counts entries or compares IDs.
    static std::vector<LightmapData> Lightmaps(size_t count, int32_t firstID = 0)
    {
        std::vector<LightmapData> lightmaps(count);
        for (size_t i = 0; i < count; ++i)
            lightmaps[i].m_Lightmap.SetInstanceID(firstID != 0 ? firstID + static_cast<int32_t>(i) : 0);
        return lightmaps;
    }
    // The baked index is later read back as raw index 0 and the realtime index as raw index 1.
    static LightingTestRenderer& MakeRenderer(uint16_t baked, uint16_t realtime)
    {
        auto* renderer = static_cast<LightingTestRenderer*>(ProduceObject(LightingTestRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->SetIndices(baked, realtime);
        return *renderer;
    }
};
} // namespace

TEST_F(LightmapSettingsTest, AppendStopsAtTheLimitAndSaysHowMany)
{
    struct Case
    {
        // The limit is 254. With 250 present, 4 of 10 are taken and the message says so; with 254
        // present none fit, and the message reports 0. Going from 251 to exactly 254 is silent.
        size_t present, offered, expected;
        bool reported;
        int taken;
    } cases[] = {{250, 10, 254, true, 4}, {254, 3, 254, true, 0}, {0, 3, 3, false, 3}, {251, 3, 254, false, 3}};
    for (const Case& c : cases)
    {
        LightmapSettings& settings = MakeSettings();
        std::vector<LightmapData> present = Lightmaps(c.present);
        // The first append happens before the log is captured, so only the second one is judged.
        settings.AppendLightmaps(present.data(), static_cast<int32_t>(present.size()));
        std::vector<LightmapData> offered = Lightmaps(c.offered);
        LogCapture log;
        settings.AppendLightmaps(offered.data(), static_cast<int32_t>(offered.size()));
        EXPECT_EQ(settings.GetLightmaps().size(), c.expected) << c.present << " + " << c.offered;
        EXPECT_EQ(settings.GetLightmapTextureCount(), static_cast<int32_t>(c.expected)) << "the texture table follows the lightmaps";
        const std::string message = FormatToString(kLightmapLimitFormat, static_cast<int>(c.offered), 254, c.taken);
        EXPECT_EQ(log.Count(message), c.reported ? 1u : 0u) << c.present << " + " << c.offered;
        EXPECT_EQ(log.messages.size(), c.reported ? 1u : 0u);
    }
}

TEST_F(LightmapSettingsTest, TextureTablesResolveLightmapsAndFallBackOutsideTheirRange)
{
    Texture2D* texture = NewTexture2DObject(0, kMemTexture);
    LightmapSettings& settings = MakeSettings();
    // The second entry stays empty, which gives one lightmap that resolves and one without a
    // texture.
    LightmapData data[2];
    data[0].m_Lightmap.SetInstanceID(texture->GetInstanceID());
    data[0].m_IndirectLightmap.SetInstanceID(987654); // resolves to nothing
    settings.AppendLightmaps(data, 2);

    ASSERT_EQ(settings.GetLightmapTextureCount(), 2);
    // There are three outcomes: a texture that resolves gives its own ID, an empty or unresolvable
    // reference inside the table gives the built-in black texture, and an index outside the table
    // gives a default TextureID.
    EXPECT_EQ(settings.GetLightmapTextures(0).lightmap, texture->GetTextureID());
    EXPECT_EQ(settings.GetLightmapTextures(0).indirect, GetBuiltinBlackTextureId());
    EXPECT_EQ(settings.GetLightmapTextures(1).lightmap, GetBuiltinBlackTextureId());
    // One index below the table, the first one past its two entries, and 0xFFFE, which the merge
    // leaves as it is in a renderer.
    for (int32_t index : {-1, 2, 0xFFFE})
    {
        EXPECT_EQ(settings.GetLightmapTextures(index).lightmap, TextureID()) << index;
        EXPECT_EQ(settings.GetLightmapTextures(index).indirect, TextureID()) << index;
    }
    EXPECT_EQ(GetLightmapTextureID(texture), texture->GetTextureID());
    EXPECT_EQ(GetLightmapTextureID(nullptr), GetBuiltinBlackTextureId());

    // Each triple holds the lightmap, the directionality and the normal texture, in that order.
    const DynamicLightmapTextures atlases[2] = {{TextureID(11), TextureID(12), TextureID(13)}, {TextureID(21), TextureID(22), TextureID(23)}};
    settings.SetDynamicLightmapTextures(atlases, 2);
    ASSERT_EQ(settings.GetDynamicLightmapTextureCount(), 2);
    EXPECT_EQ(settings.GetDynamicLightmapTextures(1).normal, TextureID(23));
    EXPECT_EQ(settings.GetDynamicLightmapTextures(2).lightmap, TextureID()) << "outside the table: the default triple";
    // Passes only the second triple, which must now be found at index 0.
    settings.SetDynamicLightmapTextures(atlases + 1, 1);
    EXPECT_EQ(settings.GetDynamicLightmapTextures(0).directionality, TextureID(22)) << "replaced, not appended";
    // A count of 0 clears the table, even with a pointer that is not null.
    settings.SetDynamicLightmapTextures(atlases, 0);
    EXPECT_EQ(settings.GetDynamicLightmapTextureCount(), 0);
}

TEST_F(LightmapSettingsTest, AdditiveLoadMovesBothIndicesPastTheOpenScenesLightmaps)
{
    LightmapSettings& open = MakeSceneSettings();
    // These five lightmaps set the offset: each loaded index that refers to a lightmap has to move
    // up by 5.
    std::vector<LightmapData> present = Lightmaps(5, 100);
    open.AppendLightmaps(present.data(), 5);
    LightmapSettings& loaded = MakeSettings();
    std::vector<LightmapData> added = Lightmaps(2, 200);
    loaded.AppendLightmaps(added.data(), 2);
    // The ID is taken now because the merge destroys this manager, after which the reference must
    // not be used.
    const int32_t loadedID = loaded.GetInstanceID();

    struct Case
    {
        // Ordinary indices move by 5, so 3 becomes 8, while 0xFFFE and 0xFFFF stay as they are.
        // 0xFFF9 + 5 gives 0xFFFE, the highest result that is stored without a message. 0xFFFA + 5
        // reaches 0xFFFF, and 0xFFFD + 5 no longer fits 16 bits; both end as 0xFFFF.
        uint16_t baked, realtime, bakedAfter, realtimeAfter;
    } cases[] = {{3, 0xFFFF, 8, 0xFFFF}, {2, 2, 7, 7}, {0xFFFE, 0, 0xFFFE, 5}, {0xFFFF, 0xFFFE, 0xFFFF, 0xFFFE},
                 {0xFFF9, 1, 0xFFFE, 6}, {0xFFF8, 0xFFF9, 0xFFFD, 0xFFFE}, {0xFFFA, 0xFFFD, 0xFFFF, 0xFFFF}};
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The merge works on what is in the queue, so the loaded manager and the renderers to renumber
    // both have to be added before the hook runs.
    queue.Add(loaded);
    std::vector<LightingTestRenderer*> renderers;
    for (const Case& c : cases)
    {
        renderers.push_back(&MakeRenderer(c.baked, c.realtime));
        queue.Add(*renderers.back());
    }
    LogCapture log;
    // The last argument is the load mode, and 1 is an additive load.
    GetEngineHookTable()->afterLoadedObjectsAwake.Invoke("level1", queue, 1);

    for (size_t i = 0; i < renderers.size(); ++i)
    {
        EXPECT_EQ(renderers[i]->GetLightmapIndexRaw(0), cases[i].bakedAfter) << "case " << i;
        EXPECT_EQ(renderers[i]->GetLightmapIndexRaw(1), cases[i].realtimeAfter) << "case " << i;
    }
    EXPECT_EQ(log.Count("Lightmap index must be less than 65535"), 2u) << "only 0xFFFA + 5 and 0xFFFD + 5 are beyond what a renderer stores";
    EXPECT_EQ(log.messages.size(), 2u);
    // The loaded lightmaps are appended behind the open scene's own in their old order, so loaded
    // index 0 is now 5. That matches the shift given to the renderers.
    ASSERT_EQ(open.GetLightmaps().size(), 7u);
    EXPECT_EQ(open.GetLightmaps()[5].m_Lightmap.GetInstanceID(), 200);
    EXPECT_EQ(open.GetLightmaps()[6].m_Lightmap.GetInstanceID(), 201);
    EXPECT_EQ(open.GetLightmapTextureCount(), 7);
    EXPECT_EQ(InstanceIDMapFind(loadedID), nullptr) << "the loaded manager is destroyed";
    // The open scene's manager stays in the slot; the loaded one does not take its place.
    EXPECT_EQ(GetLightmapSettings(), &open);
}

TEST_F(LightmapSettingsTest, MergeRunsOnlyForAdditiveLoadsAndDestroysAnEmptyLoadedManager)
{
    LightmapSettings& open = MakeSceneSettings();
    std::vector<LightmapData> present = Lightmaps(5);
    open.AppendLightmaps(present.data(), 5);
    // These modes must leave everything alone. Mode 3 shares its lowest bit with the modes 1 and 5
    // that do merge, so the mode cannot be tested by that bit alone.
    for (int mode : {0, 2, 3})
    {
        LightmapSettings& loaded = MakeSettings();
        std::vector<LightmapData> added = Lightmaps(1);
        loaded.AppendLightmaps(added.data(), 1);
        LightingTestRenderer& renderer = MakeRenderer(3, 3);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(loaded);
        queue.Add(renderer);
        GetEngineHookTable()->afterLoadedObjectsAwake.Invoke("level", queue, mode);
        EXPECT_EQ(renderer.GetLightmapIndexRaw(0), 3) << "mode " << mode;
        EXPECT_EQ(open.GetLightmaps().size(), 5u) << "mode " << mode;
        // The loaded manager is still alive here, which is why its ID can be read through the
        // reference after the hook has run.
        EXPECT_EQ(InstanceIDMapFind(loaded.GetInstanceID()), &loaded) << "mode " << mode;
    }

    for (int mode : {1, 5})
    {
        LightmapSettings& empty = MakeSettings();
        // Taken before the hook, since these modes destroy even a manager without lightmaps.
        const int32_t emptyID = empty.GetInstanceID();
        LightingTestRenderer& renderer = MakeRenderer(3, 0xFFFF);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        // The renderer comes before the manager here, the reverse of the loop above.
        queue.Add(renderer);
        queue.Add(empty);
        GetEngineHookTable()->afterLoadedObjectsAwake.Invoke("level", queue, mode);
        EXPECT_EQ(renderer.GetLightmapIndexRaw(0), 3) << "nothing to renumber; mode " << mode;
        EXPECT_EQ(InstanceIDMapFind(emptyID), nullptr) << "mode " << mode;
        EXPECT_EQ(open.GetLightmaps().size(), 5u);
    }
}

TEST_F(LightmapSettingsTest, StoredFormSurvivesAndRebuildsTheRendererIndex)
{
    LightmapSettings& settings = MakeSettings();
    settings.SetLightmapsMode(2);
    settings.GetGISettings().m_IndirectOutputScale = 2.5f;
    settings.GetGISettings().m_EnvironmentLightingMode = 1;
    settings.GetGISettings().m_EnableRealtimeLightmaps = false;
    std::vector<LightmapData> lightmaps = Lightmaps(2, 40);
    lightmaps[1].m_IndirectLightmap.SetInstanceID(77);
    settings.AppendLightmaps(lightmaps.data(), 2);
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    // The IDs are deliberately out of order, so a record cannot be found by assuming that the list
    // is sorted.
    for (int32_t id : {30, 10, 20})
    {
        EnlightenRendererInformation record;
        record.renderer.SetInstanceID(id);
        // Gives the systems 3, 1 and 2.
        record.systemId = id / 10;
        record.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 1.0f);
        record.instanceHash = LightmapTestHash(static_cast<uint64_t>(id));
        mapping.m_Renderers.push_back(record);
    }
    EnlightenSystemInformation system;
    system.rendererIndex = 1;
    system.rendererSize = 2;
    // A negative value, to show that the sign survives being stored.
    system.atlasOffsetY = -3;
    system.radiositySystemHash = LightmapTestHash(9);
    mapping.m_Systems.push_back(system);
    mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation{512, LightmapTestHash(5), 0});
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 4, 2});

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(settings, data));
    LightmapSettings& loaded = MakeSettings();
    ASSERT_TRUE(ReadObjectFromVector(loaded, data));
    EXPECT_EQ(loaded.GetLightmapsMode(), 2);
    // This value was not set above; it is the default, carried through the stored data.
    EXPECT_EQ(loaded.GetRuntimeCPUUsage(), 25);
    EXPECT_FLOAT_EQ(loaded.GetGISettings().m_IndirectOutputScale, 2.5f);
    EXPECT_EQ(loaded.GetGISettings().m_EnvironmentLightingMode, 1u);
    EXPECT_FALSE(loaded.GetGISettings().m_EnableRealtimeLightmaps);
    ASSERT_EQ(loaded.GetLightmaps().size(), 2u);
    // Reading restores the lightmap references but does not build the table of texture IDs.
    // PostLoad does that, so the table must not be relied on between the two calls.
    EXPECT_EQ(loaded.GetLightmapTextureCount(), 0);
    loaded.PostLoad(0);
    EXPECT_EQ(loaded.GetLightmapTextureCount(), 2) << "the texture table is built after the load";
    EXPECT_EQ(loaded.GetLightmaps()[1].m_Lightmap.GetInstanceID(), 41);
    EXPECT_EQ(loaded.GetLightmaps()[1].m_IndirectLightmap.GetInstanceID(), 77);
    // A reference to the mapping inside the loaded settings, so it also shows the result of the
    // second read below.
    const EnlightenSceneMapping& read = loaded.GetEnlightenSceneMapping();
    ASSERT_EQ(read.m_Systems.size(), 1u);
    EXPECT_EQ(read.m_Systems[0].rendererSize, 2u);
    EXPECT_EQ(read.m_Systems[0].atlasOffsetY, -3);
    EXPECT_EQ(read.m_Systems[0].radiositySystemHash, LightmapTestHash(9));
    EXPECT_EQ(read.m_SystemAtlases[0].atlasHash, LightmapTestHash(5));
    EXPECT_EQ(read.m_TerrainChunks[0].numChunksInX, 4);
    // The renderer index is not one of the fields filled in above; this lookup works because
    // reading rebuilds it from the records.
    const EnlightenRendererInformation* record = FindRendererInformation(read, 20);
    ASSERT_NE(record, nullptr) << "the index is built by the read";
    EXPECT_EQ(record->instanceHash, LightmapTestHash(20));
    EXPECT_EQ(record->dynamicLightmapSTInSystem.z, 0.125f);

    // The same object read again from data that moved renderer 20 keeps no pair of the first read.
    mapping.m_Renderers[0].renderer.SetInstanceID(20);
    // The records now name the renderers 20, 10 and 99, so renderer 20 moves from the third record
    // to the first and 30 is gone.
    mapping.m_Renderers[2].renderer.SetInstanceID(99);
    ASSERT_TRUE(WriteObjectToVector(settings, data));
    ASSERT_TRUE(ReadObjectFromVector(loaded, data));
    // Looked up again, because the second read may have replaced the records that the old pointer
    // referred to.
    record = FindRendererInformation(read, 20);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, &read.m_Renderers[0]);
    // A pair for renderer 30 left over from the first read would make this 4.
    EXPECT_EQ(read.rendererLookup.size(), 3u);

    TypeTree tree;
    GenerateTypeTree(settings, tree);
    // Stays 0 if no node has the name, so a renamed or missing field fails the check below too.
    uint32_t stFlags = 0;
    // Node names are offsets into the tree's string storage, so they are resolved before they are
    // compared.
    for (const TypeTreeNode& node : tree.GetNodes())
        if (std::string(tree.GetString(node.m_Name)) == "dynamicLightmapSTInSystem")
            stFlags = node.m_MetaFlag;
    EXPECT_NE(stFlags & 0x200000u, 0u);
}

TEST_F(LightmapSettingsTest, OlderDataIsUpgradedWhenReadByName)
{
    struct Case
    {
        // A stored "m_DynamicEnv" of false gives environment mode 1; a stored true, or no such
        // field, gives 0. The lightmap mode 0 becomes 1 for the versions 1 and 3 but is kept for
        // 4. Realtime lightmaps end up off for version 1 and on for 3 and 4.
        int version;
        bool hasDynamicEnv, dynamicEnv;
        int32_t mode;
        uint32_t environmentMode;
        bool realtime;
    } cases[] = {{1, true, false, 1, 1, false}, {1, true, true, 1, 0, false}, {1, false, false, 1, 0, false},
                 {3, true, false, 1, 1, true}, {4, true, false, 0, 1, true}};
    for (const Case& c : cases)
    {
        StoredOldLightmapSettings old;
        old.version = c.version;
        old.gi.hasDynamicEnv = c.hasDynamicEnv;
        old.gi.dynamicEnv = c.dynamicEnv;
        TypeTree oldTree;
        // The tree must be generated after the flags are set, because they decide whether it
        // contains "m_DynamicEnv". Reading by name then follows this tree and not the current
        // layout.
        GenerateTypeTree(old, oldTree);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(old, data));
        LightmapSettings& loaded = MakeSettings();
        ASSERT_TRUE(ReadObjectByNameFromVector(loaded, data, oldTree));
        EXPECT_EQ(loaded.GetLightmapsMode(), c.mode) << "version " << c.version;
        EXPECT_EQ(loaded.GetGISettings().m_EnvironmentLightingMode, c.environmentMode) << "version " << c.version;
        // The same scale is written in each case, which shows that the nested record is read
        // whether or not the optional field follows it.
        EXPECT_FLOAT_EQ(loaded.GetGISettings().m_BounceScale, 3.0f);
        EXPECT_TRUE(loaded.GetGISettings().m_EnableBakedLightmaps);
        EXPECT_EQ(loaded.GetGISettings().m_EnableRealtimeLightmaps, c.realtime) << "version " << c.version;
    }
}

TEST_F(LightmapSettingsTest, ResetKeepsLightmapsAndDecodeValuesFollowTheFirstLightmap)
{
    // Must come before the scene settings are made, as it checks the answer for an empty manager
    // slot.
    EXPECT_EQ(GetGISettings(), nullptr) << "no scene";
    LightmapSettings& settings = MakeSceneSettings();
    EXPECT_EQ(GetGISettings(), &settings.GetGISettings());
    EXPECT_EQ(settings.GetSecondaryLightmapsMode(), 1);
    // Read while there is no lightmap. The same call gives 5 and 1 once the first lightmap has a
    // texture with lightmap format 2.
    const Vector4f plain = settings.GetLightmapDecodeValues();
    EXPECT_EQ(plain.x, 1.0f);
    EXPECT_EQ(plain.y, 0.01f);
    // The dynamic values do not depend on the lightmap list, which is still empty here.
    const Vector4f dynamic = settings.GetDynamicLightmapDecodeValues();
    EXPECT_EQ(dynamic.x, 5.0f);
    EXPECT_EQ(dynamic.y, 0.45454547f) << "gamma colour space (no player settings)";

    Texture2D* texture = NewTexture2DObject(0, kMemTexture);
    texture->SetLightmapFormat(2);
    LightmapData data;
    data.m_Lightmap.SetInstanceID(texture->GetInstanceID());
    settings.AppendLightmaps(&data, 1);
    const Vector4f encoded = settings.GetLightmapDecodeValues();
    EXPECT_EQ(encoded.x, 5.0f);
    EXPECT_EQ(encoded.y, 1.0f);

    // Each of these values differs from its default, so the checks after the reset would notice
    // one that was left behind.
    settings.SetLightmapsMode(0);
    settings.GetGISettings().m_AlbedoBoost = 4.0f;
    settings.GetGISettings().m_EnableBakedLightmaps = false;
    settings.ResetToDefaults();
    EXPECT_EQ(settings.GetLightmapsMode(), 1);
    EXPECT_EQ(settings.GetRuntimeCPUUsage(), 25);
    EXPECT_EQ(settings.GetGISettings().m_AlbedoBoost, 1.0f);
    EXPECT_TRUE(settings.GetGISettings().m_EnableBakedLightmaps);
    EXPECT_EQ(settings.GetLightmaps().size(), 1u) << "lightmaps stay";
    EXPECT_FALSE(QueryDualLightmapsInForward());
    // The query gives 0 although the settings in the slot store mode 1, so it does not simply
    // return the stored mode.
    EXPECT_EQ(QueryRenderLightmapsMode(), 0);
}

TEST_F(LightmapSettingsTest, SceneMappingLookups)
{
    EnlightenSceneMapping mapping;
    // With no systems even index 0 is out of range, and the answer is null.
    EXPECT_EQ(GetSystemFirstRenderer(mapping, 0), nullptr);
    dynamic_array<Hash128> hashes;
    // Put in beforehand to show that the call clears the output list and does not add to it.
    hashes.push_back(LightmapTestHash(1));
    CollectRadiositySystemHashes(mapping, hashes);
    EXPECT_TRUE(hashes.empty()) << "no systems, no hashes";

    // A terrain (renderer 50) cut into 4 x 2 chunk systems 1..8; system 0 holds renderer 60.
    for (int32_t id : {60, 50, 50})
    {
        EnlightenRendererInformation record;
        record.renderer.SetInstanceID(id);
        // Scale in x and y, offset in z and w; the static batch checks at the end start from these
        // numbers.
        record.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.25f, 0.75f);
        mapping.m_Renderers.push_back(record);
    }
    mapping.m_Renderers[0].systemId = 0;
    // The third record, a second one for renderer 50, is given no system here, so a lookup that
    // preferred it could not be mistaken for a right one.
    mapping.m_Renderers[1].systemId = 1;
    for (uint32_t i = 0; i < 9; ++i)
    {
        EnlightenSystemInformation system;
        // System 0 covers the first record alone, and the systems 1 to 8 share the two records
        // that start at index 1.
        system.rendererIndex = i == 0 ? 0 : 1;
        system.rendererSize = i == 0 ? 1 : 2;
        // There is only one atlas, so 7 is out of range on purpose.
        system.atlasIndex = i == 0 ? 0 : 7;
        // Input hashes start at 100 and radiosity hashes at 200, so a search that compares the
        // wrong kind of hash finds nothing.
        system.inputSystemHash = LightmapTestHash(100 + i);
        system.radiositySystemHash = LightmapTestHash(200 + i);
        mapping.m_Systems.push_back(system);
    }
    mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation{256, LightmapTestHash(1), 0});
    // The fields are the first system of the grid, then its number of chunks in x and in y: 4 * 2
    // = 8 systems, from 1 to 8.
    mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 4, 2});
    // No read fills the index here, so it has to be built by hand, and only after the last
    // renderer record is in place.
    BuildRendererIndex(mapping);

    EXPECT_EQ(FindRendererInformation(mapping, 50), &mapping.m_Renderers[1]) << "the first record of a renderer wins";
    EXPECT_EQ(FindRendererInformation(mapping, 55), nullptr);
    // Goes from the renderer to its record, from there to system 0, and returns that system's
    // input hash. A renderer without a record gives an invalid hash instead.
    EXPECT_EQ(GetInputSystemHashForRenderer(mapping, 60), LightmapTestHash(100));
    EXPECT_FALSE(GetInputSystemHashForRenderer(mapping, 55).IsValid());
    EXPECT_EQ(GetSystemFirstRenderer(mapping, -1), nullptr);
    // The valid system indices are 0 to 8, so 9 is the first one past the end.
    EXPECT_EQ(GetSystemFirstRenderer(mapping, 9), nullptr);
    EXPECT_EQ(GetSystemRendererCount(mapping, -1), 0);
    EXPECT_EQ(GetSystemRendererCount(mapping, 3), 2);
    CollectRadiositySystemHashes(mapping, hashes);
    ASSERT_EQ(hashes.size(), 9u);
    // Hashes come out in system order: the last is that of system 8, 200 + 8.
    EXPECT_EQ(hashes[8], LightmapTestHash(208));
    EXPECT_EQ(FindSystemIndexByInputHash(mapping, LightmapTestHash(104)), 4);
    EXPECT_EQ(FindSystemIndexByInputHash(mapping, LightmapTestHash(999)), -1);
    EXPECT_EQ(FindAtlasByInputHash(mapping, LightmapTestHash(100)), &mapping.m_SystemAtlases[0]);
    EXPECT_EQ(FindAtlasByInputHash(mapping, LightmapTestHash(101)), nullptr) << "atlas index 7 is outside the atlases";
    EXPECT_EQ(FindAtlasForSystemRecord(mapping, nullptr), nullptr);
    EXPECT_TRUE(HasSystemWithRadiosityHash(mapping, LightmapTestHash(203)));
    // 103 exists, but only as the input hash of system 3, so it must not match here.
    EXPECT_FALSE(HasSystemWithRadiosityHash(mapping, LightmapTestHash(103)));

    int32_t first = -1, nx = 0, ny = 0;
    ASSERT_TRUE(FindTerrainChunkGrid(mapping, 50, first, &nx, &ny));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(nx, 4);
    EXPECT_EQ(ny, 2);
    // Renderer 60 has no chunk grid. The call also shows that both counts may be passed as null.
    EXPECT_FALSE(FindTerrainChunkGrid(mapping, 60, first, nullptr, nullptr));
    // The grid is recognised by the input hash of its first system, system 1. The hash of the
    // second chunk, 102, is not accepted.
    EXPECT_TRUE(FindTerrainChunkCountsByInputHash(mapping, nx, ny, LightmapTestHash(101)));
    EXPECT_FALSE(FindTerrainChunkCountsByInputHash(mapping, nx, ny, LightmapTestHash(102)));

    struct Case
    {
        // The scale is 1 / 4 by 1 / 2, one cell of the grid. Hash 106 is system 6, so chunk 6 - 1
        // = 5, which is column 5 % 4 = 1 and row 5 / 4 = 1 and gives the offset (0.25, 0.5). Hash
        // 108 is chunk 7, in column 3 and row 1. Hash 100 belongs to system 0, which lies before
        // the grid.
        uint64_t chunkHash;
        bool found;
        Vector4f st;
    } cases[] = {{106, true, Vector4f(0.25f, 0.5f, 0.25f, 0.5f)},
                 {101, true, Vector4f(0.25f, 0.5f, 0.0f, 0.0f)},
                 {108, true, Vector4f(0.25f, 0.5f, 0.75f, 0.5f)},
                 {100, false, Vector4f()}};
    for (const Case& c : cases)
    {
        // Starts with values that no row expects, so a component that was not written shows up.
        Vector4f st(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_EQ(GetTerrainChunkLightmapST(mapping, st, 50, LightmapTestHash(c.chunkHash)), c.found) << c.chunkHash;
        // When nothing is found, the contents of st are left unchecked.
        if (c.found)
        {
            EXPECT_EQ(st.x, c.st.x) << c.chunkHash;
            EXPECT_EQ(st.y, c.st.y) << c.chunkHash;
            EXPECT_EQ(st.z, c.st.z) << c.chunkHash;
            EXPECT_EQ(st.w, c.st.w) << c.chunkHash;
        }
    }
    Vector4f st;
    EXPECT_FALSE(GetTerrainChunkLightmapST(mapping, st, 60, LightmapTestHash(106))) << "not a terrain";

    LightingTestRenderer& renderer = *static_cast<LightingTestRenderer*>(
        ProduceObject(LightingTestRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Scale 2 and 4, offset 0.5 and 0.25: the transform that a static batch has already applied to
    // the coordinates.
    renderer.SetRealtimeLightmapSTRaw(Vector4f(2.0f, 4.0f, 0.5f, 0.25f));
    // Without a batch index the record's own values come back and the renderer's transform is
    // ignored.
    const Vector4f unbatched = AdjustLightmapSTForStaticBatch(&renderer, mapping.m_Renderers[1]);
    EXPECT_EQ(unbatched.x, 0.5f);
    EXPECT_EQ(unbatched.w, 0.75f);
    renderer.staticBatchIndex = 3;
    // The result undoes the batch's transform before applying the record's. In x the scale is 0.5
    // / 2 = 0.25 and the offset 0.25 - 0.5 * 0.25 = 0.125. A coordinate u stored as 2u + 0.5 then
    // gives 0.25 * (2u + 0.5) + 0.125 = 0.5u + 0.25, which is the record's mapping.
    const Vector4f batched = AdjustLightmapSTForStaticBatch(&renderer, mapping.m_Renderers[1]);
    EXPECT_FLOAT_EQ(batched.x, 0.25f);
    EXPECT_FLOAT_EQ(batched.y, 0.125f);
    EXPECT_FLOAT_EQ(batched.z, 0.25f - 0.5f * 0.5f / 2.0f);
    EXPECT_FLOAT_EQ(batched.w, 0.75f - 0.5f * 0.25f / 4.0f);
    // A null renderer is accepted and treated like one outside a batch.
    EXPECT_EQ(AdjustLightmapSTForStaticBatch(nullptr, mapping.m_Renderers[1]).z, 0.25f);
}

TEST_F(LightmapSettingsTest, HullTriangleWeightsProjectAlongTheNormalsLargestAxis)
{
    struct Case
    {
        Vector3f a, b, c;
        // The signed component of the normal (b - a) x (c - a) along its largest axis, with the
        // sign turned for y. The first row gives (4, 0, 0) and so 4; the second gives (0, -4, 0),
        // also 4; the third gives +4 in y and so -4. The last normal is (0, -1, 4), where z wins.
        float denominator;
    } cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2), 4.0f},      // normal +x
        {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 2), 4.0f},      // normal -y: the area is -ny
        {Vector3f(0, 0, 0), Vector3f(0, 0, 2), Vector3f(2, 0, 0), -4.0f},     // normal +y
        {Vector3f(0, 0, 1), Vector3f(2, 0, 1), Vector3f(0, 2, 1.5f), 4.0f},   // normal mostly +z
    };
    for (const Case& c : cases)
    {
        const Vector3f centroid = (c.a + c.b + c.c) * (1.0f / 3.0f);
        // The first three are the weights of a, b and c; the fourth is the reciprocal of the
        // denominator.
        float weights[4];
        ComputeHullTriangleWeights(c.a, c.b, c.c, centroid, weights);
        // At the centroid the three corners count equally, whichever axis is dropped and whichever
        // way the triangle winds.
        EXPECT_NEAR(weights[0], 1.0f / 3.0f, 1e-6f);
        EXPECT_NEAR(weights[1], 1.0f / 3.0f, 1e-6f);
        EXPECT_NEAR(weights[2], 1.0f / 3.0f, 1e-6f);
        EXPECT_FLOAT_EQ(weights[3], 1.0f / c.denominator);
        ComputeHullTriangleWeights(c.a, c.b, c.c, c.b, weights);
        // At the corner b the whole weight falls on b.
        EXPECT_NEAR(weights[0], 0.0f, 1e-6f);
        EXPECT_NEAR(weights[1], 1.0f, 1e-6f);
        // Outside the triangle the weights leave [0, 1].
        ComputeHullTriangleWeights(c.a, c.b, c.c, c.a * 2.0f - c.b, weights);
        // The point 2a - b lies beyond a on the line through a and b, so its weights are 2, -1 and
        // 0. They still add up to 1, and the negative one tells which corner the point lies away
        // from.
        EXPECT_NEAR(weights[0], 2.0f, 1e-5f);
        EXPECT_NEAR(weights[1], -1.0f, 1e-5f);
        EXPECT_NEAR(weights[2], 0.0f, 1e-5f);
    }
}
