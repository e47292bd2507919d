// The screen manager's base behaviour and the phone's manager fed by the shell's reports.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Tests/Support/LogCapture.h"
#include "RenderTextureTestSupport.h"

namespace
{
// The base with its device answers recorded.
class RecordingScreenManager : public ScreenManager
{
public:
    // Records the call and returns whatever `answer` holds, so a test can play a screen that takes
    // a resolution or one that refuses it. The size itself is left alone.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        applied.push_back({width, height, fullscreen ? 1 : 0, refreshRate});
        return answer;
    }
    // The rate of 50 differs from the 60 used elsewhere, so a 50 in `applied` shows that a missing
    // refresh rate was filled in from here.
    ScreenResolution GetCurrentResolution() const override { return ScreenResolution{GetWidth(), GetHeight(), 50}; }
    void SetCursorLockState(int state) override { lockState = state; }
    int GetCursorLockState() const override { return lockState; }
    void SetCursorVisible(bool visible) override { cursorShown.push_back(visible); }

    std::vector<std::vector<int>> applied;
    std::vector<bool> cursorShown;
    bool answer = false;
    int lockState = 0;
};

// The recheck hook is handed over as a plain function address and cannot carry state, so the count
// lives at namespace scope and the test zeroes it before use.
int g_ScreenRechecks = 0;
void ScreenTestsCountRecheck() { ++g_ScreenRechecks; }

using ScreenManagerTest = RenderTextureTest;

// The phone's state starts over for each test.
class PhoneScreenTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        // The shell's size, orientation and request sit behind free functions, outside `phone`,
        // and would otherwise carry over from the previous test. The fixture's members already
        // exist when SetUp runs, so the reset comes after `phone` was constructed.
        ResetShellScreenState();
        m_SleepAllowed = GetScreenSleepAllowed();
    }
    void TearDown() override
    {
        // The sleep switch is shared too; putting it back keeps the sleep timeout test from
        // changing what later tests find.
        SetScreenSleepAllowed(m_SleepAllowed);
        RenderTextureTest::TearDown();
    }
    static void RenderingSize(int& width, int& height) { GetShellRenderingSize(&width, &height); }

    ScreenManagerIPhone phone;
    bool m_SleepAllowed = true;
};

TEST_F(ScreenManagerTest, APendingResolutionIsAppliedOnceWithTheMissingValuesFilledIn)
{
    RecordingScreenManager screen;
    // Fractions round to the nearest pixel: 1023.5 becomes 1024 and 767.4 becomes 767.
    screen.SetSizeFromFloats(1023.5f, 767.4f);
    EXPECT_EQ(screen.GetWidth(), 1024);
    EXPECT_EQ(screen.GetHeight(), 767);
    EXPECT_FALSE(screen.ApplyPendingResolution()) << "nothing pending";

    // -1 leaves a value open. Here the height comes from the stored 767, fullscreen comes out as 0
    // and the rate is the recorder's 50.
    screen.RequestResolution(800, -1, -1, -1);
    screen.answer = true;
    EXPECT_TRUE(screen.ApplyPendingResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0], (std::vector<int>{800, 767, 0, 50}));
    EXPECT_FALSE(screen.ApplyPendingResolution()) << "the request was cleared";

    // A change the screen refused still counts as applied, and the request is gone.
    screen.answer = false;
    screen.RequestResolution(-1, 600, 1, -1);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    // The width is filled in as 1024 and not the 800 applied earlier, because the recorder accepts
    // a resolution without storing it as its size.
    EXPECT_EQ(screen.applied.back(), (std::vector<int>{1024, 600, 1, 50}));
    EXPECT_FALSE(screen.HasPendingResolution());
}

TEST_F(ScreenManagerTest, AutorotationMaskChangesAskThePlatformToLookAgain)
{
    SetAutorotationRecheck(&ScreenTestsCountRecheck);
    g_ScreenRechecks = 0;
    RecordingScreenManager screen;
    // Sets bits 0 and 3. Setting and then clearing bit 2 below must bring the mask back to this
    // value, yet all three calls ask for a recheck.
    screen.SetAllowedAutorotation(1 | 8, true);
    const int before = screen.GetAllowedAutorotations();
    screen.SetAllowedAutorotation(4, true);
    screen.SetAllowedAutorotation(4, false);
    EXPECT_EQ(screen.GetAllowedAutorotations(), before);
    EXPECT_EQ(g_ScreenRechecks, 3);
    EXPECT_TRUE(screen.IsOrientationEnabled(4)) << "orientation 4 reads bit 3";
    // Orientation n reads bit n - 1, so orientation 3 looks at the bit with value 4, which was
    // just cleared.
    EXPECT_FALSE(screen.IsOrientationEnabled(3));
    EXPECT_FALSE(screen.IsOrientationEnabled(5));

    const struct
    {
        int index, orientation;
    } defaults[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 0}, {-1, 0}};
    // The index is not simply the orientation less one: 2 gives 4 while 3 gives 3, and the indices
    // outside 0 to 3 give 0. A fresh manager for each row keeps an earlier request from passing as
    // the result.
    for (const auto& d : defaults)
    {
        RecordingScreenManager fresh;
        fresh.RequestDefaultOrientation(d.index);
        EXPECT_EQ(fresh.GetRequestedOrientation(), d.orientation) << d.index;
    }
}

TEST_F(ScreenManagerTest, CursorAndFocus)
{
    RecordingScreenManager screen;
    screen.SetCursorLockState(1);
    screen.SetAllowCursorLock(true);
    EXPECT_EQ(screen.GetCursorLockState(), 1);
    screen.SetAllowCursorLock(false);
    EXPECT_EQ(screen.GetCursorLockState(), 0) << "a locked cursor is unlocked";
    screen.SetHasFocus(true);
    EXPECT_TRUE(screen.GetHasFocus());
    // Comparing the whole vector also shows that the lock calls above never touched the cursor's
    // visibility.
    EXPECT_EQ(screen.cursorShown, std::vector<bool>{true}) << "focus re-applies the cursor";

    // The bare base has no device behind it: it refuses a resolution, lists none and reports a
    // display of zero size, and callers must cope with those answers.
    ScreenManager base;
    EXPECT_EQ(base.GetSleepTimeout(), -1);
    EXPECT_TRUE(base.GetCursorVisible());
    EXPECT_EQ(base.GetScreenOrientation(), 1);
    EXPECT_FALSE(base.SetResolutionImmediate(1, 1, false, 60));
    EXPECT_TRUE(base.GetResolutions().empty());
    EXPECT_EQ(base.GetDisplayResolution(), (ScreenResolution{0, 0, 0}));
}

TEST_F(ScreenManagerTest, TheBlitTextureIsMadeOnFirstUseAndAgainAfterItWasDestroyed)
{
    ScreenManager screen;
    LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    EXPECT_NE(texture->GetInstanceID(), 0);
    texture->SetSize(640, 480);
    EXPECT_EQ(texture->GetSourceWidth(), 640);
    EXPECT_EQ(texture->GetMipCount(), 1);
    // The manager has to notice that its texture is gone and must not hand out the old pointer.
    DestroyObjectNow(texture);
    LowerResBlitTexture* again = screen.GetLowerResBlitTexture();
    ASSERT_NE(again, nullptr);
    // A new texture may land at the old address, so the pointers prove nothing; a source width of
    // 0 instead of 640 shows that it is new.
    EXPECT_EQ(again->GetSourceWidth(), 0);
}

TEST_F(PhoneScreenTest, ReportsTurnTheOrientationByTheViewsShape)
{
    // A wide view turns 1 into 3 and 2 into 4; a tall view turns 3 into 2 and 4 into 1. A report
    // that already fits the shape is kept, as are a square view's report and 0.
    const struct
    {
        unsigned width, height;
        int reported, expected;
    } cases[] = {
        {1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2}, {640, 1136, 4, 1},
        {640, 1136, 1, 1}, {1136, 640, 3, 3}, {640, 640, 2, 2},  {1136, 640, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(UpdateScreenSize(c.width, c.height, c.reported), c.expected) << c.width << "x" << c.height << " " << c.reported;
        EXPECT_EQ(phone.GetScreenOrientation(), c.expected);
    }
}

TEST_F(PhoneScreenTest, ARequestFollowsTheOrientationsAspect)
{
    UpdateScreenSize(640, 1136, 1);
    // The request is given wide while the view is tall, so its sides are swapped to 320 x 480.
    // Turning the view swaps them back without a new request.
    phone.RequestResolution(480, 320, 1, -1);
    int width = 0, height = 0;
    RenderingSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(UpdateScreenSize(1136, 640, 3), 3);
    RenderingSize(width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(phone.GetWidth(), 480) << "the engine sees the requested size";
    EXPECT_EQ(phone.GetCurrentResolution(), (ScreenResolution{480, 320, 60}));
    // The rendering size has already followed the request, but the request stays pending until it
    // is applied once.
    EXPECT_TRUE(phone.ApplyPendingResolution()) << "the phone takes every resolution";
    EXPECT_FALSE(phone.ApplyPendingResolution());
}

TEST_F(PhoneScreenTest, WithoutARequestTheScreenIsTheView)
{
    EXPECT_EQ(GetShellOrientation(), 0);
    UpdateScreenSize(1136, 640, 3);
    EXPECT_EQ(phone.GetWidth(), 1136);
    EXPECT_EQ(phone.GetHeight(), 640);
    int width = 0, height = 0;
    RenderingSize(width, height);
    EXPECT_EQ(width, 1136);
    SetCurrentScreenSize(800, 450);
    EXPECT_EQ(phone.GetWidth(), 800);
    EXPECT_EQ(phone.GetHeight(), 450);
}

TEST_F(PhoneScreenTest, AutomaticRotationKeepsItsRequestAndAFixedOneFollowsTheReport)
{
    phone.RequestOrientation(kScreenOrientationAutoRotation);
    EXPECT_TRUE(IsAutoRotation());
    EXPECT_EQ(phone.GetRequestedOrientation(), 5);
    UpdateScreenSize(1136, 640, 4);
    // Under automatic rotation the request (5) and the current orientation (4) are held apart, so
    // a report moves the second and leaves the first.
    EXPECT_TRUE(IsAutoRotation());
    EXPECT_EQ(GetShellOrientation(), 4) << "the current orientation under automatic rotation";

    phone.RequestOrientation(1);
    EXPECT_FALSE(IsAutoRotation());
    EXPECT_EQ(GetShellOrientation(), 1);
    UpdateScreenSize(1136, 640, 3);
    EXPECT_EQ(GetShellOrientation(), 3) << "the request follows the reported orientation";
}

TEST_F(PhoneScreenTest, SleepTimeoutIsTheScreensSleepSwitch)
{
    phone.SetSleepTimeout(-1);
    EXPECT_FALSE(GetScreenSleepAllowed());
    EXPECT_EQ(phone.GetSleepTimeout(), -1);
    phone.SetSleepTimeout(30);
    EXPECT_TRUE(GetScreenSleepAllowed());
    // The number of seconds is not kept: 30 merely allows sleep, and the getter then answers 15.
    EXPECT_EQ(phone.GetSleepTimeout(), 15);
}

TEST_F(PhoneScreenTest, DensityIsTheDevicesSetting)
{
    const DeviceIdentity saved = GetDeviceIdentity();
    DeviceIdentity identity = saved;
    identity.dpi = 401.0f;
    SetDeviceIdentity(identity);
    EXPECT_FLOAT_EQ(phone.GetDPI(), 401.0f);
    SetDeviceIdentity(saved);
    EXPECT_FLOAT_EQ(ScreenManager().GetDPI(), 0.0f) << "a screen without a device";
}

TEST_F(PhoneScreenTest, TheOrientationIsNeverSetDirectly)
{
    UpdateScreenSize(640, 1136, 1);
    // The capture starts after the size report, so the exact comparison covers what the setter
    // prints. The setter changes nothing, and the orientation stays 1.
    LogCapture log;
    phone.SetScreenOrientation(3);
    EXPECT_EQ(log.printed, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(phone.GetScreenOrientation(), 1);
}

TEST_F(PhoneScreenTest, TheEnginesManagerIsThePhones)
{
    InitScreenManager();
    ScreenManager* screen = GetScreenManagerPtr();
    ASSERT_NE(dynamic_cast<ScreenManagerIPhone*>(screen), nullptr);
    // A second call must keep the existing manager, or pointers already handed out would dangle.
    InitScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), screen) << "made once";
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
}
} // namespace
