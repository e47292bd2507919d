/*
 * Checks the player settings record from its defaults through storage to its effects on other
 * modules. Objects come from the class registry, are written to byte vectors and read back
 * directly, with swapped bytes or by field name through a type tree. Other tests put the settings
 * into their global slot or call PostLoad, then look at the color space, the cursor registry and
 * the shell's resolution choice. The graphics device is replaced by two flags, and the fixture
 * resets slot, cursor and resolution so that no test sees another's leftovers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CursorManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SettingsTestSupport.h"

namespace
{
// The query lambdas in SetUp capture nothing and read these two flags when they are called, so a
// test can change the device's answers halfway through.
bool g_HasDevice = false;
bool g_Linear = false;

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        GfxDeviceQueries queries;
        queries.hasDevice = [] { return g_HasDevice; };
        queries.supportsLinearColorSpace = [] { return g_Linear; };
        SetGfxDeviceQueries(&queries);
        g_HasDevice = false;
        g_Linear = false;
        DestroyCursorManager();
    }
    void TearDown() override
    {
        SetGfxDeviceQueries(nullptr);
        // The slot is emptied before the live objects are destroyed, otherwise it would still
        // point at a deleted manager.
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        SetTargetResolutionSetting(0);
        DestroyCursorManager();
        DestroyAllLiveObjects();
    }

    // The cast is unchecked, so classID must name a class that really is a T. Textures and
    // materials are made as plain Object here, since the tests need no more than their instance
    // IDs.
    template<class T>
    static T* Make(int32_t classID)
    {
        return static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    static PlayerSettings* Make() { return Make<PlayerSettings>(ClassIDs::PlayerSettings); }
};

TEST_F(PlayerSettingsTest, ANewManagerAnswersTheRecordDefaults)
{
    PlayerSettings* settings = Make();
    EXPECT_EQ(settings->bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings->bundleVersion, "1.0");
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_EQ(settings->targetDevice, 2);
    EXPECT_EQ(settings->targetResolution, 0);
    EXPECT_EQ(settings->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(settings->macFullscreenMode, 2);
    EXPECT_EQ(settings->GetMobileRenderingPath(), 1);
    EXPECT_TRUE(settings->GetSubmitAnalytics());
    EXPECT_TRUE(settings->useOSAutorotation);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.others && settings->m_SupportedAspectRatios.ratio16x9);
    EXPECT_EQ(settings->cursorHotspot.x, 0.0f);
    EXPECT_EQ(settings->cursorHotspot.y, 0.0f);
    EXPECT_TRUE(settings->defaultCursor.IsNull());

    // The stored form of the defaults: every string and the marked fields padded to 4 bytes, and
    // the bundle texts where the layout puts them.
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*settings, data));
    // 249 is 62 * 4 + 1: the record stays aligned up to its last flag, which gets no padding.
    EXPECT_EQ(data.size(), 249u);
    // Copies the bytes out instead of casting the pointer, as a byte vector promises nothing about
    // the alignment of an int. It checks no bounds, so the size has to be asserted before the
    // first call.
    auto int32At = [&data](size_t offset) {
        int32_t value = 0;
        std::memcpy(&value, data.data() + offset, 4);
        return value;
    };
    // The last read below starts at 212 and takes 4 bytes, hence 216.
    ASSERT_GE(data.size(), 216u);
    EXPECT_EQ(int32At(4), 4) << "orientation after the padded first flag";
    EXPECT_EQ(int32At(16), 60) << "accelerometer rate";
    EXPECT_EQ(int32At(184), 23) << "bundle identifier length";
    // The offset follows from the text before it: the identifier's length sits at 184, its 23
    // characters fill 188 to 210, and one byte of padding brings the next length to 212. A default
    // identifier of another length could move this offset.
    EXPECT_EQ(int32At(212), 3) << "bundle version length";
}

TEST_F(PlayerSettingsTest, OlderResolutionValuesAreConvertedWhenTransferred)
{
    struct Case
    {
        int32_t stored;
        int32_t read;
    };
    // Two stored values are converted, 2 to 0 and 1 to 6; the others must come through as they
    // are.
    const Case cases[] = {{2, 0}, {1, 6}, {5, 5}, {0, 0}, {3, 3}, {7, 7}};
    for (const Case& c : cases)
    {
        PlayerSettings* source = Make();
        source->targetResolution = c.stored;
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(*source, data));
        // The write pass stores what it found (after the flag and its padding, the orientation and
        // the device), then converts the member.
        ASSERT_GE(data.size(), 16u);
        // Offset 12 is 4 for the padded flag, 4 for the orientation and 4 for the device. One byte
        // is enough to compare because the values are small and the low byte comes first in this
        // unswapped form.
        EXPECT_EQ(data[12], static_cast<uint8_t>(c.stored)) << c.stored;
        EXPECT_EQ(source->targetResolution, c.read) << c.stored;

        // The bytes still hold the unconverted value, so the copy has to convert for itself. For a
        // stored 1 the source member is already 6, the data says 1, and the copy must arrive at 6.
        PlayerSettings* copy = Make();
        ASSERT_TRUE(ReadObjectFromVector(*copy, data));
        EXPECT_EQ(copy->targetResolution, c.read) << c.stored;
        DestroyObjectNow(source);
        DestroyObjectNow(copy);
    }
}

TEST_F(PlayerSettingsTest, ConsistencyClampsRenderingPathAndColorSpace)
{
    struct Case
    {
        int32_t path;
        int32_t colorSpace;
        int32_t clampedPath;
        int32_t clampedColorSpace;
    };
    // The rendering path is held to 0..3 and the color space to 0..1. The first two rows go past
    // both ends of each range (-1 becomes 0, 9 becomes 3, 7 becomes 1, -3 becomes 0), and the last
    // two are in range and must not change.
    const Case cases[] = {{-1, 7, 0, 1}, {9, -3, 3, 0}, {2, 1, 2, 1}, {0, 0, 0, 0}};
    PlayerSettings* settings = Make();
    for (const Case& c : cases)
    {
        settings->m_RenderingPath = c.path;
        settings->m_ActiveColorSpace = c.colorSpace;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_RenderingPath, c.clampedPath);
        EXPECT_EQ(settings->m_ActiveColorSpace, c.clampedColorSpace);
    }
}

TEST_F(PlayerSettingsTest, TheColorSpaceInEffectNeedsALinearCapableDevice)
{
    EXPECT_EQ(GetActiveColorSpace(), -1) << "no settings loaded";
    PlayerSettings* settings = Make();
    SetGlobalManager(kPlayerSettingsSlot, settings);
    settings->m_ActiveColorSpace = 1;
    // The device flag is still false, so a stored 1 is answered as 0. The member itself is not
    // lowered: once the flag turns true below, the same stored value is answered as 1.
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    g_Linear = true;
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    settings->m_ActiveColorSpace = 0;
    EXPECT_EQ(GetActiveColorSpace(), 0);
}

TEST_F(PlayerSettingsTest, AutorotationIsAnsweredPerOrientationIndex)
{
    PlayerSettings* settings = Make();
    settings->allowedAutorotateToPortrait = true;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeRight = false;
    settings->allowedAutorotateToLandscapeLeft = true;
    LogCapture log;
    const bool expected[] = {true, false, false, true};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(settings->IsAutorotationAllowed(i), expected[i]) << i;
    EXPECT_TRUE(log.messages.empty());
    // 4 is the first index past the end, and 0xFFFFFFFF is what -1 becomes as an unsigned index.
    // Each is answered with false and logs one message, which gives the count of 2.
    for (uint32_t outside : {4u, 0xFFFFFFFFu})
        EXPECT_FALSE(settings->IsAutorotationAllowed(outside));
    EXPECT_EQ(log.Count("orientation out of range"), 2u);
}

TEST_F(PlayerSettingsTest, RecordsUnderOldFieldNamesLoadIntoTheNewFields)
{
    PlayerSettings* source = Make();
    source->defaultScreenWidthWeb = 1280;
    source->defaultScreenHeightWeb = 720;
    source->bundleIdentifier = "com.example.game";
    source->bundleVersion = "2.5";
    source->submitAnalytics = false;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    TypeTree tree;
    GenerateTypeTree(*source, tree);
    // Renaming nodes in the tree leaves the written bytes alone, so the pair of data and tree
    // looks like a record saved under the old names. The by-name read then has to match each old
    // name to the member that replaced it.
    const std::pair<const char*, const char*> renames[] = {
        {"defaultScreenWidthWeb", "defaultWebScreenWidth"},
        {"defaultScreenHeightWeb", "defaultWebScreenHeight"},
        {"bundleIdentifier", "iPhoneBundleIdentifier"},
        {"bundleVersion", "iPhoneBundleVersion"},
        {"submitAnalytics", "enableHWStatistics"},
    };
    for (const auto& [current, old] : renames)
    {
        TypeTreeIterator node = FindChildByPath(tree.Root(), current);
        // Stops the test before GetNode is given an iterator that points at nothing.
        ASSERT_FALSE(node.IsNull()) << current;
        tree.GetNode(node).m_Name = tree.InternString(old);
    }

    PlayerSettings* settings = Make();
    ASSERT_TRUE(ReadObjectByNameFromVector(*settings, data, tree));
    EXPECT_EQ(settings->defaultScreenWidthWeb, 1280);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 720);
    // The identifier and version differ from the defaults of a new manager, so they can be right
    // here just by having been read from the record.
    EXPECT_EQ(settings->bundleIdentifier, "com.example.game");
    EXPECT_EQ(settings->bundleVersion, "2.5");
    EXPECT_FALSE(settings->submitAnalytics);
}

TEST_F(PlayerSettingsTest, EveryPassKeepsTheRecordAndItEndsUnpadded)
{
    PlayerSettings* source = Make();
    source->AndroidProfiler = true;
    source->defaultScreenOrientation = 3;
    // 5 is a value the resolution conversion leaves alone, so the source stays the same through
    // repeated writes and each copy can be compared with the same number.
    source->targetResolution = 5;
    source->accelerometerFrequency = 30;
    source->companyName = "Company";
    source->productName = "Game";
    source->cursorHotspot = Vector2f(2.5f, -1.0f);
    source->m_ActiveColorSpace = 1;
    source->iosAppInBackgroundBehavior = 2;
    source->disableDepthAndStencilBuffers = true;
    source->overrideIPodMusic = true;
    source->gpuSkinning = true;
    // Too large for a signed 32-bit integer, so it also shows that the top bit survives each pass.
    source->xboxSpeechDB = 0xFFFFFFF0u;
    source->m_SupportedAspectRatios.ratio5x4 = false;
    source->m_SupportedAspectRatios.others = false;
    source->cloudProjectId = "cloud-1";
    source->organizationId = "org";
    source->cloudEnabled = true;

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    EXPECT_EQ(data.back(), 1) << "the last byte is cloudEnabled";
    EXPECT_EQ(data.size() % 4, 1u) << "no padding after it";

    // One set of expectations serves the three ways of reading. Some of the fields checked, such
    // as prepareIOSForRecording, ratio16x10 and the bundle identifier, were not set on the source;
    // they show that the changed values did not spill into fields nearby.
    auto expectCopy = [](const PlayerSettings& copy) {
        EXPECT_TRUE(copy.AndroidProfiler);
        EXPECT_EQ(copy.defaultScreenOrientation, 3);
        EXPECT_EQ(copy.targetResolution, 5);
        EXPECT_EQ(copy.accelerometerFrequency, 30);
        EXPECT_EQ(copy.companyName, "Company");
        EXPECT_EQ(copy.productName, "Game");
        EXPECT_EQ(copy.cursorHotspot.x, 2.5f);
        EXPECT_EQ(copy.cursorHotspot.y, -1.0f);
        EXPECT_EQ(copy.m_ActiveColorSpace, 1);
        EXPECT_EQ(copy.iosAppInBackgroundBehavior, 2);
        EXPECT_TRUE(copy.disableDepthAndStencilBuffers);
        EXPECT_TRUE(copy.overrideIPodMusic);
        EXPECT_FALSE(copy.prepareIOSForRecording);
        EXPECT_TRUE(copy.gpuSkinning);
        EXPECT_EQ(copy.xboxSpeechDB, 0xFFFFFFF0u);
        EXPECT_FALSE(copy.m_SupportedAspectRatios.ratio5x4);
        EXPECT_FALSE(copy.m_SupportedAspectRatios.others);
        EXPECT_TRUE(copy.m_SupportedAspectRatios.ratio16x10);
        EXPECT_EQ(copy.bundleIdentifier, "com.Company.ProductName");
        EXPECT_EQ(copy.cloudProjectId, "cloud-1");
        EXPECT_EQ(copy.organizationId, "org");
        EXPECT_TRUE(copy.cloudEnabled);
    };
    // Each pass reads into a newly made manager, so a value lost in one pass cannot be hidden by a
    // copy read earlier.
    PlayerSettings* plain = Make();
    ASSERT_TRUE(ReadObjectFromVector(*plain, data));
    expectCopy(*plain);

    std::vector<uint8_t> swapped;
    // The flag has to be given to the write and to the read alike. With one side missing, the
    // accelerometer rate 30 (0x1E) would come back as 0x1E000000, which is 503316480.
    ASSERT_TRUE(WriteObjectToVector(*source, swapped, kTransferSwapByteOrder));
    PlayerSettings* fromSwapped = Make();
    ASSERT_TRUE(ReadObjectFromVector(*fromSwapped, swapped, kTransferSwapByteOrder));
    expectCopy(*fromSwapped);

    TypeTree tree;
    GenerateTypeTree(*source, tree);
    EXPECT_EQ(tree.Root().Node().m_Version, PlayerSettings::kSerializedVersion);
    PlayerSettings* byName = Make();
    ASSERT_TRUE(ReadObjectByNameFromVector(*byName, data, tree));
    expectCopy(*byName);

    // The aspect ratios are stored with the named ratios first and "Others" last.
    TypeTreeIterator ratios = FindChildByPath(tree.Root(), "m_SupportedAspectRatios");
    ASSERT_FALSE(ratios.IsNull());
    EXPECT_STREQ(ratios.TypeString(), "AspectRatios");
    std::vector<std::string> names;
    // Walks the siblings in stored order and collects the names used in the record, which differ
    // from the member names: ratio5x4 is stored as "5:4".
    for (TypeTreeIterator it = ratios.FirstChild(); !it.IsNull(); it = it.NextSibling())
        names.push_back(it.NameString());
    EXPECT_EQ(names, (std::vector<std::string>{"4:3", "5:4", "16:10", "16:9", "Others"}));
    EXPECT_STREQ(FindChildByPath(tree.Root(), "defaultCursor").TypeString(), "PPtr<Texture2D>");
    // This stored name contains spaces while the member is overrideIPodMusic, so the by-name read
    // depends on the exact text.
    EXPECT_FALSE(FindChildByPath(tree.Root(), "Override IPod Music").IsNull());
}

// Stands in for the code that hands out new instance IDs. It logs the old IDs in the order they
// are visited and answers each with 1000 more, so a test can check both the order and that the
// answer was written back, as in 11 becoming 1011.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> seen;
};

TEST_F(PlayerSettingsTest, TheReferencePassVisitsCursorSplashThenPreloadedAssets)
{
    PlayerSettings* settings = Make();
    settings->defaultCursor.SetInstanceID(11);
    settings->ps3SplashScreen.SetInstanceID(22);
    settings->preloadedAssets = {PPtr<Object>(33), PPtr<Object>(44)};
    settings->targetResolution = 1;
    RecordingFunctor functor;
    PPtrRemapper remapper(functor);
    settings->TransferRemapReferences(remapper);
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{11, 22, 33, 44}));
    EXPECT_EQ(settings->defaultCursor.GetInstanceID(), 1011);
    EXPECT_EQ(settings->preloadedAssets[1].GetInstanceID(), 1044);
    // A stored 1 becomes 6 although this pass is run for the references and reads no record.
    EXPECT_EQ(settings->targetResolution, 6) << "the reference pass converts too";
}

TEST_F(PlayerSettingsTest, TheDefaultCursorIsHandedOverInLoadModesOneAndTwoWithADevice)
{
    auto* texture = Make<Object>(ClassIDs::Texture2D);
    ASSERT_NE(texture, nullptr);
    struct Case
    {
        int32_t mode;
        bool device;
        bool handedOver;
    };
    const Case cases[] = {
        {0, true, false}, {1, true, true},   {2, true, true},   {3, true, false},
        {4, true, false}, {1, false, false}, {2, false, false},
    };
    for (const Case& c : cases)
    {
        // A cursor left by the row before would make a row without a hand-over look like one with
        // it.
        DestroyCursorManager();
        g_HasDevice = c.device;
        PlayerSettings* settings = Make();
        settings->defaultCursor.SetInstanceID(texture->GetInstanceID());
        settings->cursorHotspot = Vector2f(4.0f, 5.0f);
        settings->targetResolution = 3;
        settings->PostLoad(c.mode);
        const CursorEntry cursor = GetDefaultCursor();
        EXPECT_EQ(cursor.texture, c.handedOver ? texture->GetInstanceID() : 0) << c.mode << " " << c.device;
        if (c.handedOver)
        {
            EXPECT_EQ(cursor.hotspotX, 4.0f);
            EXPECT_EQ(cursor.hotspotY, 5.0f);
            EXPECT_EQ(GetCurrentCursor().texture, texture->GetInstanceID());
        }
        EXPECT_EQ(GetTargetResolutionSetting(), 3) << "the shell reads the resolution choice after every load";
        // Put back to 0 so that the 3 expected in the next row has to come from that row's own
        // PostLoad.
        SetTargetResolutionSetting(0);
        DestroyObjectNow(settings);
    }

    // No texture, or a reference to something that is not a texture, leaves the cursor alone.
    g_HasDevice = true;
    auto* notATexture = Make<Object>(ClassIDs::Material);
    // 0 refers to nothing, while the material's ID leads to a live object of the wrong class, so
    // looking the ID up is not enough and its class counts as well.
    for (int32_t reference : {0, notATexture->GetInstanceID()})
    {
        DestroyCursorManager();
        PlayerSettings* settings = Make();
        settings->defaultCursor.SetInstanceID(reference);
        // Mode 1 with a device would hand a texture over, which leaves the reference as the reason
        // that nothing happens.
        settings->PostLoad(1);
        EXPECT_EQ(GetDefaultCursor().texture, 0);
        DestroyObjectNow(settings);
    }
}

TEST_F(PlayerSettingsTest, TheClassPostInitialiseHandsTheCursorOverFromSlotZero)
{
    auto* texture = Make<Object>(ClassIDs::Texture2D);
    PlayerSettings* settings = Make();
    settings->defaultCursor.SetInstanceID(texture->GetInstanceID());
    settings->cursorHotspot = Vector2f(1.0f, 2.0f);

    // The settings exist and name a texture, but ApplyDefaultCursor goes by the manager slot,
    // which is still empty, and must return without touching the cursor.
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_EQ(GetDefaultCursor().texture, 0) << "not in slot 0 yet";

    SetGlobalManager(kPlayerSettingsSlot, settings);
    // The device flag is false from SetUp, so this path differs from PostLoad, which hands nothing
    // over without a device.
    CallClassPostInitializers();
    EXPECT_EQ(GetDefaultCursor().texture, texture->GetInstanceID()) << "no device needed";
    EXPECT_EQ(GetDefaultCursor().hotspotY, 2.0f);
}
}
