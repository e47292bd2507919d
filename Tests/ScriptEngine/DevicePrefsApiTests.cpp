// Displays, layer masks, player preferences, device queries and local notifications through the
// script API.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Display.h"
#include "Scripts/Engine/IOSDevice.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/LocalNotification.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Resolution.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Tests/Support/TemporaryFolder.h"

using QuarnEngine::Display;
using QuarnEngine::LayerMask;
using QuarnEngine::PlayerPrefs;
using scripting::Ref;

namespace
{
// The tests on this fixture compare the recorded calls as a whole list, so a call added anywhere
// in a test body changes the expected list as well as the call count.
class DeviceApi : public EngineApiTest
{
};

// The array is sized first and then filled by index, so the handles keep their order. An empty
// list gives an array of length zero, not a null one.
Ref<Display::HandleArray> DisplayHandles(std::initializer_list<int64_t> handles)
{
    auto array = Display::HandleArray::New(static_cast<int32_t>(handles.size()));
    int32_t i = 0;
    for (int64_t handle : handles)
        (*array)[i++] = handle;
    return array;
}

// The display list is static state that outlives a test, so the starting expectation holds only
// while each test that replaces the list ends by putting back a single zero handle.
TEST_F(DeviceApi, TheDisplayListStartsWithOneDisplayAndTakesTheReportedHandles)
{
    // Before any report (and after the other tests, which end on one zero handle): one display.
    auto initial = Display::get_displays();
    ASSERT_TRUE(initial);
    ASSERT_EQ(initial->Length(), 1);
    EXPECT_EQ((*initial)[0]->GetNativeDisplay(), nullptr);
    EXPECT_EQ(Display::get_main(), (*initial)[0]);
    Ref<Display> before = Display::get_main();

    // Two handles replace the whole list, and the first of them becomes the main display.
    Display::RecreateDisplayList(DisplayHandles({0x1000, 0x2000}));
    auto displays = Display::get_displays();
    ASSERT_EQ(displays->Length(), 2);
    EXPECT_EQ(Display::get_main(), (*displays)[0]);
    // The recorder answers 1000 plus the low bits of the handle, so 0x2000 (8192) reads as 9192.
    // The height below is 2000 + 0x1000, which is 6096.
    EXPECT_EQ((*displays)[1]->get_renderingWidth(), 1000 + 0x2000);
    EXPECT_EQ((*displays)[0]->get_systemHeight(), 2000 + 0x1000);
    // Display 1 was read first, so its line comes first. Rebuilding and fetching the list add no
    // lines of their own.
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{"SurfaceSize 0x2000", "SurfaceSize 0x1000"}))
        << "each display hands its own handle to the natives";
    EXPECT_EQ(before->GetNativeDisplay(), nullptr) << "a display made before the change keeps its handle";
    EXPECT_NE(before, Display::get_main());

    EXPECT_THROW(Display::RecreateDisplayList(nullptr), System::NullReferenceException);
    // An empty array fails differently from a null one, because there is no first handle to become
    // the main display.
    EXPECT_THROW(Display::RecreateDisplayList(DisplayHandles({})), System::IndexOutOfRangeException);
    // Restores the one zero-handle display that the start of this test expects.
    Display::RecreateDisplayList(DisplayHandles({0}));
}

TEST_F(DeviceApi, DisplayMembersPassTheirArguments)
{
    Display::RecreateDisplayList(DisplayHandles({0x30}));
    Ref<Display> display = Display::get_main();
    // The short form is recorded as 0 0 60, which shows the defaults that the wrapper fills in.
    display->Activate();
    display->Activate(800, 600, 30);
    display->SetParams(1, 2, 3, 4);
    display->SetRenderingResolution(640, 480);
    // The recorder returns this as the display index, and the wrapper hands it out as z.
    EngineApiRecorded().relativeMouseDisplay = 1;
    // The coordinates are cut to whole numbers before the call: 10.9 and 20.2 arrive as 10 and 20.
    // The recorder halves them to 5 and 10. The z of 5 passed in has no effect on the result.
    const QuarnEngine::Vector3 relative = Display::RelativeMouseAt(QuarnEngine::Vector3(10.9f, 20.2f, 5.0f));
    EXPECT_EQ(relative.x, 5.0f);
    EXPECT_EQ(relative.y, 10.0f);
    EXPECT_EQ(relative.z, 1.0f);
    // Each getter makes its own native call, which fills both buffers, so reading colour and depth
    // leaves two Buffers lines.
    EXPECT_EQ(display->get_colorBuffer().m_BufferPtr, reinterpret_cast<void*>(uintptr_t{0xc0}));
    EXPECT_EQ(display->get_depthBuffer().m_BufferPtr, reinterpret_cast<void*>(uintptr_t{0xd0}));
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{"Activate 0x30 0 0 60", "Activate 0x30 800 600 30", "SetParams 0x30 1 2 3 4",
                                                                   "SetRenderingResolution 0x30 640 480", "RelativeMouseAt 10 20", "Buffers 0x30",
                                                                   "Buffers 0x30"}));
    Display::RecreateDisplayList(DisplayHandles({0}));
}

TEST_F(DeviceApi, DisplaysUpdatedReachesEachHandlerUntilRemoved)
{
    int calls = 0;
    // The handler captures a local by reference, so it must be removed before this test returns.
    // Of the three firings only the middle one finds it attached, and the first shows that firing
    // without a handler is allowed.
    auto handler = Display::DisplaysUpdatedDelegate::FromFunction([&calls] { ++calls; });
    Display::FireDisplaysUpdated();
    Display::add_onDisplaysUpdated(handler);
    Display::FireDisplaysUpdated();
    Display::remove_onDisplaysUpdated(handler);
    Display::FireDisplaysUpdated();
    EXPECT_EQ(calls, 1);
}

TEST_F(DeviceApi, GetMaskSetsTheBitOfEveryNamedLayer)
{
    EngineApiRecorded().layers = {{"Default", 0}, {"Water", 4}, {"Top", 31}};
    // Water is 4 and Default is 0, so together they give 1 << 4 | 1 << 0 = 0x11 in either order.
    // Layer 31 lands on the sign bit, hence the unsigned literal with a cast. An unknown name
    // comes back as -1 and must add no bit.
    struct Case
    {
        std::vector<std::string> names;
        int32_t mask;
    };
    const Case cases[] = {
        {{"Default"}, 0x1},
        {{"Water", "Default"}, 0x11},
        {{"Top"}, static_cast<int32_t>(0x80000000u)},
        {{"Nowhere"}, 0},
        {{"Nowhere", "Water"}, 0x10},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        auto names = scripting::Array<std::string>::New(static_cast<int32_t>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i)
            (*names)[static_cast<int32_t>(i)] = c.names[i];
        EXPECT_EQ(LayerMask::GetMask(names), c.mask) << testing::PrintToString(c.names);
    }
    EXPECT_THROW(LayerMask::GetMask(nullptr), System::NullReferenceException);
    EXPECT_EQ(LayerMask::ToInt(LayerMask::FromInt(-5)), -5);
}

TEST_F(DeviceApi, LayerToNameOutOfBoundsLogsAndGivesEmpty)
{
    // 32 is the first index past the 32 bits of a mask.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(log.Count("Layer index out of bounds"), 1u);
}

class PlayerPrefsApi : public EngineSceneTest
{
protected:
    // The old path is kept before it is replaced, and the deletion comes after the switch so that
    // it empties the test's store and not the one in use before.
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        ClearLog();
        m_PreviousPath = DefaultsStore::StandardPath();
        DefaultsStore::SetStandardPath(m_Folder / "prefs.bin");
        PlayerPrefs::DeleteAll();
    }
    // The order matters here too: the preferences are deleted while the path still points into the
    // temporary folder, and only then is the old path put back.
    void TearDown() override
    {
        PlayerPrefs::DeleteAll();
        DefaultsStore::SetStandardPath(m_PreviousPath);
        EngineSceneTest::TearDown();
    }

    TemporaryFolder m_Folder{"scriptprefs"};
    std::string m_PreviousPath;
};

TEST_F(PlayerPrefsApi, MissingKeysAndOtherKindsGiveTheDefault)
{
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    // A value of another kind counts as missing: the text gives the passed default 7, and the
    // integer 3 is not converted to 3.0 for the float read.
    PlayerPrefs::SetString("name", "Ada");
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7);
    PlayerPrefs::SetInt("count", 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("count", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("count", 7), 3);
    PlayerPrefs::SetFloat("ratio", 0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("ratio"), 0.25f);
    EXPECT_TRUE(PlayerPrefs::HasKey("ratio"));
    PlayerPrefs::DeleteKey("ratio");
    EXPECT_FALSE(PlayerPrefs::HasKey("ratio"));
}

TEST_F(PlayerPrefsApi, AnAtSignAndAnUnderscoreNameOnePreference)
{
    // Each spelling is written once and read through the other, so the match is shown in both
    // directions.
    PlayerPrefs::SetInt("a@b", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("a_b"), 5);
    PlayerPrefs::SetString("user_name", "Bo");
    EXPECT_EQ(PlayerPrefs::GetString("user@name"), "Bo");
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a@b"));
}

TEST_F(DeviceApi, ResolutionTextAndSystemAnswers)
{
    QuarnEngine::Resolution resolution;
    resolution.set_width(1920);
    resolution.set_height(1080);
    resolution.set_refreshRate(60);
    EXPECT_EQ(resolution.ToString(), "1920 x 1080 @ 60Hz");
    EXPECT_EQ(QuarnEngine::SystemInfo::get_deviceType(), 1);
    EXPECT_NO_THROW(QuarnEngine::SystemInfo::SupportsRenderTextureFormat(21));
    // A plain try block lets the message be checked as well as the type. 21 is the last format
    // accepted and 22 the first refused.
    try
    {
        QuarnEngine::SystemInfo::SupportsRenderTextureFormat(22);
        ADD_FAILURE() << "format 22 was answered";
    }
    catch (const System::ArgumentException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    }
}

TEST_F(DeviceApi, LocalNotificationsAreReadOneByOneAndReleasedWhenTheyGo)
{
    using QuarnEngine::iOS::NotificationServices;
    auto none = NotificationServices::get_localNotifications();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Length(), 0);

    EngineApiRecorded().notificationCount = 2;
    {
        auto notifications = NotificationServices::get_localNotifications();
        ASSERT_EQ(notifications->Length(), 2);
        EXPECT_EQ((*notifications)[1]->get_alertBody().GetString(), "alert 0x101");
        // With two notifications the valid indices are 0 and 1, so 2 is the first that throws.
        EXPECT_THROW(NotificationServices::GetLocalNotification(2), QuarnEngine::QuarnException);
    }
    // Sorting a copy keeps the check free of the order in which the notifications are released.
    std::vector<std::string> released = EngineApiRecorded().calls;
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"DestroyNotification 0x100", "DestroyNotification 0x101"}));
    EXPECT_TRUE(QuarnEngine::iOS::Device::get_vendorIdentifier().IsNull());
}
} // namespace
