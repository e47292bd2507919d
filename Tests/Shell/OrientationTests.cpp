/*
 * Checks the path from a requested or reported orientation to what the player sees: rotation
 * arithmetic, the controller chosen, the main view's shape and surface, and the touch and motion
 * readings turned to match. The first fixture collects assertion texts in a global vector and puts
 * shared settings back; the second adds a ViewHandling over a window of 320 by 480 points at scale
 * 2, so expected pixel sizes are twice the view's points. Orientations are plain integers: 1 and 2
 * are the portraits, 3 and 4 the landscapes, and a request of 5 asks for automatic rotation. Much
 * of the state is shared by the whole process, so a test undoes by hand what the fixtures do not
 * reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/QuarnViewController.h"
#include "Classes/UI/ShellViews.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/PlayerLifecycle/PlayerScreenServices.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> g_OrientationAssertions;
// The handler gets no context argument, so it cannot reach the fixture and has to write to a
// global vector.
void OrientationCaptureAssertion(const char* description) { g_OrientationAssertions.push_back(description); }

// Assertions are collected rather than reported; settings and requests go back to their defaults.
class OrientationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The vector outlives a test; texts left by an earlier one would upset the exact size
        // checks.
        g_OrientationAssertions.clear();
        SetQuarnAssertionHandler(&OrientationCaptureAssertion);
        // Taken before a test or a derived SetUp changes anything, because TearDown writes exactly
        // this copy back.
        m_Screen = GetScreenSettings();
    }
    void TearDown() override
    {
        SetQuarnAssertionHandler(nullptr);
        // Tests make their orientation and resolution requests on this shared object, so it is
        // released rather than handed on to the next test.
        ReleaseScreenManager();
        SetScreenSettings(m_Screen);
        ResetScreenSizeRequests();
        SetViewAnimationsEnabled(true);
    }

    ScreenSettings m_Screen;
};

// The sine and cosine of a converted angle are not exact: at 90 degrees the cosine comes out near
// 6e-17 instead of 0. Code that reads the angle back has to round it.
AffineTransform OrientationRotationDegrees(double degrees) { return AffineTransform::Rotation(degrees * 3.14159265358979323846 / 180.0); }
} // namespace

// A turn of +90 runs through the cycle 1, 3, 2, 4 and back to 1, and -90 runs through it
// backwards. A half turn swaps 1 with 2 and 3 with 4, and its sign makes no difference: 4 gives 3
// for both 180 and -180.
TEST_F(OrientationTest, TransformsTurnOrientationsByTheTable)
{
    const struct
    {
        int from;
        double degrees;
        int expected;
    } cases[] = {
        {1, 90, 3},  {2, 90, 4},  {3, 90, 2},   {4, 90, 1},   {1, -90, 4},  {2, -90, 3}, {3, -90, 1},
        {4, -90, 2}, {1, 180, 2}, {2, 180, 1},  {3, 180, 4},  {4, 180, 3},  {4, -180, 3}, {1, 0, 1},
        {3, 0, 3},   {1, 89.7, 3}, // rounded to the nearest degree
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.from, OrientationRotationDegrees(c.degrees)), c.expected) << c.from << " by " << c.degrees;
    // The 89.7 row counts here too: rounding has to come before the check for permitted angles, or
    // that row would raise the assertion.
    EXPECT_TRUE(g_OrientationAssertions.empty());
}

// The sixteen pairs include those where both ends are equal, which must yield a transform that
// keeps the orientation. From 4 to 3, for instance, the transform has to be a half turn.
TEST_F(OrientationTest, BetweenTwoOrientationsLeadsFromOneToTheOther)
{
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to) << from << " to " << to;
    // Values outside 1 to 4 are upright.
    EXPECT_TRUE(TransformForOrientation(0).IsIdentity());
    EXPECT_TRUE(TransformForOrientation(5).IsIdentity());
}

// There are two ways to have no answer, and both hand back the orientation passed in: an angle
// that is no multiple of a quarter turn raises an assertion, while an orientation outside 1 to 4
// is only logged.
TEST_F(OrientationTest, OtherRotationsAndOrientationsKeepTheOrientation)
{
    EXPECT_EQ(OrientationAfterTransform(3, OrientationRotationDegrees(45)), 3);
    ASSERT_EQ(g_OrientationAssertions.size(), 1u);
    EXPECT_EQ(g_OrientationAssertions[0], "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");

    // The capture starts after the 45 degree call, so it holds only what the next call prints. The
    // message names the angle, 90, and not the orientation, 7.
    LogCapture log;
    EXPECT_EQ(OrientationAfterTransform(7, OrientationRotationDegrees(90)), 7);
    EXPECT_NE(log.printed.find("rotation unhandled: 90\n"), std::string::npos) << log.printed;

    // Pairs of input and expected result around the upper edge: 4 is kept, 5 and 6 fall back to 1.
    // At the lower edge 0 stays 0 and is not turned into portrait.
    const int clamped[][2] = {{0, 0}, {1, 1}, {4, 4}, {5, 1}, {6, 1}};
    for (const auto& c : clamped)
        EXPECT_EQ(ClampInterfaceOrientation(c[0]), c[1]);
}

// The controller shows portrait, so asking for 3 is a quarter turn. The transform takes up the
// turn and the bounds go from 320 by 480 to 480 by 320, so that the content still fills the
// screen.
TEST_F(OrientationTest, ContentOrientationTurnsTheViewAndSwapsItsBounds)
{
    QuarnPortraitOnlyViewController portrait;
    portrait.setInterfaceOrientation(1);
    ShellView view(ShellRect{0, 0, 320, 480});
    ApplyContentOrientation(&portrait, &view, 3);
    EXPECT_DOUBLE_EQ(view.bounds().width, 480.0);
    EXPECT_DOUBLE_EQ(view.bounds().height, 320.0);
    EXPECT_EQ(OrientationAfterTransform(1, view.transform()), 3);

    // Applying the same orientation again changes nothing; going back upright restores the shape.
    ApplyContentOrientation(&portrait, &view, 3);
    // A swap made on each call would have brought the width back to 320 here; the shape depends on
    // the orientation asked for, not on the number of calls.
    EXPECT_DOUBLE_EQ(view.bounds().width, 480.0);
    ApplyContentOrientation(&portrait, &view, 1);
    EXPECT_DOUBLE_EQ(view.bounds().width, 320.0);
    EXPECT_DOUBLE_EQ(view.bounds().height, 480.0);
    EXPECT_TRUE(view.transform().IsIdentity());
}

// An absent setting and "1" both hide the bar, and "0" shows it. The two black styles share the
// answer 1, while the default style and an absent setting give 0.
TEST_F(OrientationTest, StatusBarAnswersFollowTheSettings)
{
    EXPECT_TRUE(StatusBarHiddenFrom(nullptr));
    EXPECT_TRUE(StatusBarHiddenFrom("1"));
    EXPECT_FALSE(StatusBarHiddenFrom("0"));
    EXPECT_EQ(StatusBarStyleFrom(nullptr), 0);
    EXPECT_EQ(StatusBarStyleFrom("UIStatusBarStyleBlackOpaque"), 1);
    EXPECT_EQ(StatusBarStyleFrom("UIStatusBarStyleBlackTranslucent"), 1);
    EXPECT_EQ(StatusBarStyleFrom("UIStatusBarStyleDefault"), 0);
    QuarnDefaultViewController controller;
    // Compared with the setting itself and not with a fixed value, so the check holds whatever the
    // setting says.
    EXPECT_EQ(controller.prefersStatusBarHidden(), StatusBarHiddenSetting());
}

// A listener is a set of optional callbacks. Four events are posted below, and the one callback
// that is filled in hears one of them.
TEST_F(OrientationTest, ListenersHearOnlyWhatTheyImplement)
{
    std::vector<std::string> heard;
    QuarnViewControllerListener onlyDidAppear;
    onlyDidAppear.viewDidAppear = [&heard](const ViewControllerNotification& n) { heard.push_back(n.name); };
    AddViewControllerListener(&onlyDidAppear);
    // The posts go through the default notification centre, where anyone may observe them.
    int observer = 0;
    std::vector<std::string> observed;
    // The address of the local int serves only as the key under which the observer is registered
    // and later removed.
    NotificationCenter::Default().AddObserver(&observer, kQuarnViewWillDisappear, nullptr,
                                              [&observed](const Notification& n) { observed.push_back(n.name); });
    QuarnLandscapeRightOnlyViewController controller;
    controller.viewWillAppear(false);
    controller.viewDidAppear(false);
    controller.viewWillDisappear(false);
    controller.viewDidDisappear(false);
    // The lambda refers to a local vector, so the observer has to leave the shared centre before
    // the test returns.
    NotificationCenter::Default().RemoveObserver(&observer);
    EXPECT_EQ(heard, std::vector<std::string>{"kQuarnViewDidAppear"});
    EXPECT_EQ(observed, std::vector<std::string>{"kQuarnViewWillDisappear"});

    // Besides detaching a local object, this sets up the last check: the second viewDidAppear must
    // leave the count at 1.
    RemoveViewControllerListener(&onlyDidAppear);
    controller.viewDidAppear(false);
    EXPECT_EQ(heard.size(), 1u);
}

// A requested resolution follows the screen's aspect. On the portrait screen 480 by 320 is kept as
// 320 by 480; once the view is reported as 1136 by 640 it turns to 480 by 320 and becomes the
// engine's size.
TEST_F(OrientationTest, SizeBridgesGoThroughTheScreenManager)
{
    EXPECT_EQ(UpdateScreenSizeAndOrientation(640, 1136, 1), 1);
    // Started after the first size update, so that the exact comparison sees nothing but the
    // request's own line.
    LogCapture log;
    RequestMainRenderingResolution(480, 320);
    EXPECT_EQ(log.printed, "Requesting Resolution: 480x320\n");
    // The request is recorded here and waits; the width of 480 is checked after the next size
    // update.
    EXPECT_TRUE(GetScreenManager().HasPendingResolution());
    int width = 0, height = 0;
    GetRequestedRenderingSize(&width, &height);
    EXPECT_EQ(width, 320) << "the request takes the portrait aspect";
    EXPECT_EQ(height, 480);
    // A wide view is a landscape one, whatever its report says.
    EXPECT_EQ(UpdateScreenSizeAndOrientation(1136, 640, 1), 3);
    GetRequestedRenderingSize(&width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    // The engine's width is the requested 480, not the 1136 of the view that was reported.
    EXPECT_EQ(GetScreenManager().GetWidth(), 480);
    EXPECT_EQ(GetShellOrientation(), 3);
}

// With the engine's screen services running, touches land on the screen the engine shows, which a
// lower rendering resolution makes smaller than the window; before any size is shown, on the window's pixels.
TEST_F(OrientationTest, TouchesMapOntoTheScreenTheEngineShows)
{
    ScreenSettings screen = GetScreenSettings();
    screen.width = 320;
    screen.height = 480;
    screen.scale = 2.0f;
    SetScreenSettings(screen);
    const Vector2f viewSize(320.0f, 480.0f), point(160.0f, 120.0f);
    StartScreenServices();
    ASSERT_NE(GetTouchScreenSizeSource(), nullptr);
    // No size has been shown yet, so the window's 640 by 960 pixels count. The point lies halfway
    // across, which gives 320. It lies a quarter of the way down, and y is measured from the
    // bottom, so 960 times 0.75 gives 720.
    Vector2f mapped = ViewPointToScreen(viewSize, point);
    EXPECT_FLOAT_EQ(mapped.x, 320.0f);
    EXPECT_FLOAT_EQ(mapped.y, 720.0f);

    // Requested before the size update, which then brings it into effect: the window reports 640
    // by 960, but the engine shows 320 by 480.
    GetScreenManager().RequestResolution(320, 480, 1, -1);
    EXPECT_EQ(UpdateScreenSizeAndOrientation(640, 960, 1), 1);
    mapped = ViewPointToScreen(viewSize, point);
    // The same fractions of the smaller screen: half of 320 is 160, and three quarters of 480 is
    // 360.
    EXPECT_FLOAT_EQ(mapped.x, 160.0f);
    EXPECT_FLOAT_EQ(mapped.y, 360.0f);

    StopScreenServices();
    EXPECT_EQ(GetTouchScreenSizeSource(), nullptr);
    // With the size source gone, the mapping returns to the window's pixels: 160 points at scale 2
    // are 320 again, not the 160 of the lower resolution.
    EXPECT_FLOAT_EQ(ViewPointToScreen(viewSize, point).x, 320.0f);
}

// Before 8.0 the content turns from portrait whatever the controller shows; from 8.0 on from the
// controller's orientation.
TEST_F(OrientationTest, ContentOrientationTurnsFromPortraitOnOlderSystems)
{
    QuarnLandscapeRightOnlyViewController landscape;
    landscape.setInterfaceOrientation(3);
    // Already in landscape shape, as a view is when its controller shows orientation 3, so there
    // is nothing left to turn.
    ShellView view(ShellRect{0, 0, 480, 320});
    ApplyContentOrientation(&landscape, &view, 3);
    EXPECT_TRUE(view.transform().IsIdentity()) << "laid out for the orientation it is shown in";
    EXPECT_DOUBLE_EQ(view.bounds().width, 480.0);

    GetShellProcessState().osAtLeast8 = false;
    ShellView older(ShellRect{0, 0, 320, 480});
    // The controller still shows 3, yet the turn is counted from portrait: this view gets the
    // quarter turn and its 320 by 480 bounds are swapped.
    ApplyContentOrientation(&landscape, &older, 3);
    EXPECT_EQ(OrientationAfterTransform(1, older.transform()), 3);
    EXPECT_DOUBLE_EQ(older.bounds().width, 480.0);
    EXPECT_DOUBLE_EQ(older.bounds().height, 320.0);
    // The fixture does not restore this process-wide flag. The checks above are EXPECTs, which do
    // not leave the test when they fail, so this line is still reached.
    GetShellProcessState().osAtLeast8 = true;
}

TEST_F(OrientationTest, AutomaticControllerAsksForAutorotation)
{
    QuarnDefaultViewController controller;
    GetScreenManager().RequestOrientation(5);
    // Bit n stands for orientation n, so orientations 1 to 4 together give 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 2u | 4u | 8u | 16u) << "no player settings: every orientation";
    EXPECT_TRUE(g_OrientationAssertions.empty());
    GetScreenManager().RequestOrientation(3);
    // Called for its side effect alone: with a fixed orientation requested, asking this controller
    // raises the assertion.
    controller.supportedInterfaceOrientations();
    ASSERT_EQ(g_OrientationAssertions.size(), 1u);
    EXPECT_EQ(g_OrientationAssertions[0], "QuarnDefaultViewController should be used only if quarn is set to autorotate");
}

namespace
{
// The application controller's view handling over a scripted window system, with the frames it
// draws counted.
int g_OrientationRepaints = 0;
void OrientationCountRepaint() { ++g_OrientationRepaints; }

// SetUp stops short of createUI, because the root controller is picked from the engine's
// orientation request. A test makes its request first and calls createUI itself.
class ViewHandlingTest : public OrientationTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it saves the settings that are changed below, and TearDown would
        // otherwise put the changed ones back.
        OrientationTest::SetUp();
        g_OrientationRepaints = 0;
        ScreenSettings screen = GetScreenSettings();
        screen.width = 320;
        screen.height = 480;
        screen.scale = 2.0f;
        screen.orientation = kDeviceOrientationPortrait;
        SetScreenSettings(screen);
        ViewHandling::Host host;
        host.repaint = &OrientationCountRepaint;
        handling = std::make_unique<ViewHandling>(host);
        handling->createWindow();
        // createUI depends on this view: without it, it raises an assertion and makes no root
        // controller.
        handling->createQuarnView();
    }
    void TearDown() override
    {
        // The views go before the base class releases the screen manager and resets the settings.
        handling.reset();
        OrientationTest::TearDown();
    }

    std::unique_ptr<ViewHandling> handling;
};
} // namespace

TEST_F(ViewHandlingTest, RootControllersAreCachedPerOrientation)
{
    GetScreenManager().RequestOrientation(3);
    handling->createUI();
    QuarnViewControllerBase* root = handling->rootController();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->className(), "QuarnLandscapeRightOnlyViewController");
    EXPECT_EQ(handling->curOrientation(), 3);
    EXPECT_EQ(root->view(), handling->rootView());
    // The main view is itself the root view, with no container in between, so turning or resizing
    // one does the same to the other.
    EXPECT_EQ(handling->rootView(), handling->quarnView());
    EXPECT_TRUE(handling->window()->isKeyWindow());
    // Asking again for 3 returns the same object, while 1 gets a controller of its own.
    EXPECT_EQ(handling->createRootViewControllerForOrientation(3), root);
    EXPECT_NE(handling->createRootViewControllerForOrientation(1), root);

    // Slot 0 of the cache holds the automatic controller, but 0 is not an orientation to create
    // one for. Both creators answer null and raise an assertion, and the texts differ only in
    // their first letter, which tells them apart.
    EXPECT_EQ(handling->createRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(handling->createQuarnViewControllerForOrientation(7), nullptr);
    EXPECT_EQ(g_OrientationAssertions,
              (std::vector<std::string>{"Bad UIInterfaceOrientation provided", "bad UIInterfaceOrientation provided"}));
}

TEST_F(ViewHandlingTest, CreateUIWithoutAViewRaisesTheAssertion)
{
    // A second ViewHandling beside the fixture's, on which createQuarnView is never called.
    ViewHandling bare(ViewHandling::Host{});
    bare.createUI();
    EXPECT_EQ(g_OrientationAssertions, std::vector<std::string>{"_quarnView should be inited at this point"});
    EXPECT_EQ(bare.rootController(), nullptr);
}

TEST_F(ViewHandlingTest, EngineOrientationRequestSwitchesControllers)
{
    GetScreenManager().RequestOrientation(5);
    handling->createUI();
    QuarnViewControllerBase* automatic = handling->rootController();
    // The automatic controller lives in slot 0, while the current orientation is the real one, 1;
    // the request value 5 does not show up in either.
    ASSERT_EQ(automatic, handling->cachedController(0));
    EXPECT_EQ(handling->curOrientation(), 1);

    // The current orientation while rotating automatically: the fixed controller takes over.
    handling->orientInterface(1);
    // The orientation was 1 before and after, so comparing orientations alone would have found
    // nothing to do; the controller still has to change from automatic to fixed.
    EXPECT_EQ(handling->rootController(), handling->cachedController(1));
    // The root view belongs to one controller at a time: the old one gives it up as the new one
    // takes it.
    EXPECT_EQ(automatic->view(), nullptr);
    EXPECT_EQ(handling->rootController()->view(), handling->rootView());

    // The engine asks for landscape: the landscape controller, and the main view turns its shape.
    GetScreenManager().RequestOrientation(4);
    handling->checkOrientationRequest();
    EXPECT_EQ(handling->rootController(), handling->cachedController(4));
    EXPECT_EQ(handling->quarnView()->contentOrientation(), 4);
    EXPECT_EQ(handling->window()->rootViewController(), handling->rootController());
    int width = 0, height = 0;
    // The view now measures 480 by 320 points, reported as 960 by 640 pixels at scale 2.
    GetCurrentScreenSize(&width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);

    // The same request again does nothing.
    QuarnViewControllerBase* landscape = handling->rootController();
    handling->checkOrientationRequest();
    EXPECT_EQ(handling->rootController(), landscape);
}

TEST_F(ViewHandlingTest, LayoutMarksTheSurfaceOnlyWhenTheSizeChanged)
{
    QuarnView* view = handling->quarnView();
    struct Child : ShellView
    {
        using ShellView::ShellView;
        // The layout pass goes to children that opt in through this answer.
        bool respondsToUpdateViewLayout() const override { return true; }
        void onQuarnUpdateViewLayout() override { ++passes; }
        int passes = 0;
    } child(ShellRect{0, 0, 10, 10});
    view->addSubview(&child);

    view->layoutSubviews();
    // The size is still the one the view was created with, so this pass leaves the surface
    // unmarked, although the child is told of it.
    EXPECT_FALSE(view->recreateView());
    EXPECT_EQ(child.passes, 1);
    int width = 0, height = 0;
    GetCurrentScreenSize(&width, &height);
    EXPECT_EQ(width, 0) << "a report without an orientation leaves the screen as it is";

    // From here on the view has an orientation to report with, so the next layout can change the
    // screen size.
    handling->updateAppOrientation(kInterfaceOrientationPortrait);
    view->setBounds(ShellRect{0, 0, 480, 320});
    view->layoutSubviews();
    EXPECT_TRUE(view->recreateView());
    GetCurrentScreenSize(&width, &height);
    // 480 points at scale 2 make 960 pixels.
    EXPECT_EQ(width, 960) << "the drawable size in pixels";
    EXPECT_EQ(height, 640);
    // The rebuild clears the mark, with or without graphics.
    view->didRotate();
    EXPECT_FALSE(view->recreateView());
    // The child is a local object and the main view outlives the test body, so it must not stay
    // among the subviews.
    child.removeFromSuperview();
}

TEST_F(ViewHandlingTest, RotationBookkeepingTreatsLargeValuesAsPortrait)
{
    QuarnView* view = handling->quarnView();
    // The arguments are the orientation turned to and then the one turned from. The 9 is out of
    // range and counts as 1.
    view->willRotateToOrientation(9, 0);
    EXPECT_EQ(view->contentOrientation(), 1);
    view->willRotateToOrientation(3, 1);
    EXPECT_EQ(view->contentOrientation(), 3);
    // 7 counts as portrait: a quarter turn back from landscape right is portrait.
    view->willRotateToOrientation(4, 7);
    // From 1 to 4 is a turn of -90 degrees. It is applied to the content orientation held from the
    // call before, 3, and -90 from 3 gives 1, not the 4 that was passed in.
    EXPECT_EQ(view->contentOrientation(), 1);
}

TEST_F(ViewHandlingTest, SnapshotOnOlderSystemsKeepsTransformAndCentre)
{
    GetScreenManager().RequestOrientation(1);
    handling->createUI();
    // A turned root view away from its usual centre gives the snapshot something to carry over.
    handling->rootView()->setTransform(TransformForOrientation(3));
    handling->rootView()->setCenter(11.0, 22.0);
    // This flag belongs to the ViewHandling object, not to the process-wide state, so the next
    // test's new object is not affected by it.
    handling->osAtLeast8 = false;
    // The caller owns the snapshot, hence the unique_ptr.
    std::unique_ptr<ShellView> old(handling->createSnapshotView());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(OrientationAfterTransform(1, old->transform()), 3);
    EXPECT_DOUBLE_EQ(old->centerX(), 11.0);
    handling->osAtLeast8 = true;
    std::unique_ptr<ShellView> current(handling->createSnapshotView());
    // The root view is still turned at this point; on the newer system the snapshot does not take
    // that over.
    EXPECT_TRUE(current->transform().IsIdentity());
}

TEST_F(ViewHandlingTest, TransitionRunsOnlyForSupportedOrientations)
{
    GetScreenManager().RequestOrientation(1);
    handling->createUI();
    QuarnViewControllerBase* portrait = handling->rootController();
    std::vector<std::string> heard;
    QuarnViewControllerListener listener;
    listener.interfaceWillChangeOrientation = [&heard](const ViewControllerNotification& n) { heard.push_back(n.name); };
    AddViewControllerListener(&listener);

    // A turn to landscape on the portrait-only controller: nothing at all.
    TransitionCoordinator turn(TransformBetweenOrientations(1, 3));
    portrait->viewWillTransitionToSize(ShellSize{480, 320}, &turn);
    // Completing the ignored turn as well shows that no step was left waiting on the coordinator.
    turn.Complete();
    EXPECT_EQ(handling->curOrientation(), 1);
    // Still the default size: the refusal comes before even the new size is noted down.
    EXPECT_EQ(portrait->lastTransitionSize(), ShellSize{});

    // A size change without rotation runs the whole sequence; the rebuild waits for the completion.
    SetViewAnimationsEnabled(true);
    TransitionCoordinator resize(AffineTransform{});
    portrait->viewWillTransitionToSize(ShellSize{300, 480}, &resize);
    EXPECT_EQ(portrait->lastTransitionSize(), (ShellSize{300, 480}));
    // The new size is noted at once, but the view keeps its 320 points of width until the
    // coordinator completes and makes it 300.
    EXPECT_DOUBLE_EQ(handling->rootView()->bounds().width, 320.0);
    resize.Complete();
    EXPECT_DOUBLE_EQ(handling->rootView()->bounds().width, 300.0);
    EXPECT_FALSE(handling->quarnView()->recreateView()) << "the did-rotate step rebuilt it";
    EXPECT_TRUE(AreViewAnimationsEnabled());
    EXPECT_TRUE(heard.empty()) << "no orientation notifications from the newer rotation handler";
    RemoveViewControllerListener(&listener);
}

// One device turn runs through the settings, the controller, the current orientation, the content
// orientation and the view's bounds, all within a single Step.
TEST_F(ViewHandlingTest, TurningTheDeviceRotatesTheAutomaticController)
{
    ScriptedShellBackend backend;
    ShellApplicationDelegate nothing;
    ShellApplication application(backend, nothing);
    ASSERT_TRUE(application.Launch());
    GetScreenManager().RequestOrientation(5);
    handling->createUI();
    QuarnViewControllerBase* automatic = handling->rootController();
    ASSERT_EQ(automatic->interfaceOrientation(), 1);

    // The last argument keeps the two turns apart: the first Step delivers the landscape turn and
    // the second the face-up one.
    backend.QueueOrientation(kDeviceOrientationLandscapeLeft, 0);
    backend.QueueOrientation(kDeviceOrientationFaceUp, 1);
    application.Step();
    EXPECT_EQ(GetScreenSettings().orientation, kDeviceOrientationLandscapeLeft);
    // The device's landscape left is interface orientation 3, since the interface turns against
    // the device.
    EXPECT_EQ(automatic->interfaceOrientation(), 3);
    EXPECT_EQ(handling->curOrientation(), 3);
    EXPECT_EQ(handling->quarnView()->contentOrientation(), 3);
    EXPECT_DOUBLE_EQ(handling->rootView()->bounds().width, 480.0);
    EXPECT_DOUBLE_EQ(handling->rootView()->bounds().height, 320.0);

    // Lying flat keeps the interface as it is.
    application.Step();
    EXPECT_EQ(GetScreenSettings().orientation, kDeviceOrientationFaceUp);
    EXPECT_EQ(automatic->interfaceOrientation(), 3);
    application.Terminate();
}

TEST_F(ViewHandlingTest, ResizedWindowResizesTheMainView)
{
    ScriptedShellBackend backend;
    ShellApplicationDelegate nothing;
    ShellApplication application(backend, nothing);
    ASSERT_TRUE(application.Launch());
    GetScreenManager().RequestOrientation(1);
    handling->createUI();
    ShellEvent resized;
    resized.type = ShellEvent::kResized;
    resized.width = 800; // pixels at scale 2
    resized.height = 1200;
    backend.QueueEvent(resized);
    application.Step();
    // The event carries pixels and the view is laid out in points: 800 / 2 = 400 and 1200 / 2 =
    // 600.
    EXPECT_DOUBLE_EQ(handling->quarnView()->bounds().width, 400.0);
    EXPECT_DOUBLE_EQ(handling->quarnView()->bounds().height, 600.0);
    EXPECT_TRUE(handling->quarnView()->recreateView()) << "the next repaint rebuilds the surface";
    int width = 0, height = 0;
    GetCurrentScreenSize(&width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 1200);
    application.Terminate();
}

TEST_F(ViewHandlingTest, OlderSystemRotatesBetweenTwoHandlersAndPostsTheNotifications)
{
    GetScreenManager().RequestOrientation(5);
    handling->createUI();
    handling->osAtLeast8 = false;
    std::vector<std::string> heard;
    QuarnViewControllerListener listener;
    listener.interfaceWillChangeOrientation = [&heard](const ViewControllerNotification& n) { heard.push_back(n.name); };
    listener.interfaceDidChangeOrientation = [&heard, this](const ViewControllerNotification& n) {
        heard.push_back(n.name);
        // Checked while the notification is delivered: the sender is the controller that is the
        // root at that moment.
        EXPECT_EQ(n.object, handling->rootController());
    };
    AddViewControllerListener(&listener);

    ScreenSettings turned = GetScreenSettings();
    turned.orientation = kDeviceOrientationLandscapeRight;
    SetScreenSettings(turned);
    // Both notifications have arrived by the time this returns, which the next line relies on.
    AttemptDeviceRotation();
    EXPECT_EQ(heard, (std::vector<std::string>{"kQuarnInterfaceWillChangeOrientation", "kQuarnInterfaceDidChangeOrientation"}));
    EXPECT_EQ(handling->rootController()->interfaceOrientation(), 4);
    EXPECT_EQ(handling->quarnView()->contentOrientation(), 4);
    EXPECT_DOUBLE_EQ(handling->rootView()->bounds().width, 480.0);
    EXPECT_FALSE(handling->quarnView()->recreateView()) << "laid out and rebuilt by the did-rotate handler";
    RemoveViewControllerListener(&listener);
}

namespace
{
// Counts the main surface's rebuilds as a rendering plugin hears of them.
struct OrientationRebuildCounter : RenderPluginDelegateProtocol
{
    // Hearing of a rebuild just before it happens is enough to count it; the surface parameters
    // are left alone.
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { ++rebuilds; }
    int rebuilds = 0;
};
} // namespace

// Showing the game builds the main surface again for the first scene, although it fits; coming back
// to the foreground rebuilds it only when it no longer fits, and only once the game runs.
TEST_F(ViewHandlingTest, TheMainSurfaceIsRebuiltWhenTheGameShowsAndOnReturnWhenItNoLongerFits)
{
    GetScreenManager().RequestOrientation(1);
    handling->createUI();
    handling->quarnView()->layoutSubviews(); // the view reports its size in its orientation
    DisplayManager::Initialize();
    DisplayManager::Instance().mainDisplay()->createWithWindow(handling->window(), handling->quarnView());
    // Set by hand, as no graphics start-up runs in this test.
    handling->gfxInitialized = true;
    OrientationRebuildCounter counter;
    SetShellRenderDelegate(&counter);
    QuarnView* view = handling->quarnView();
    view->recreateGLESSurface(); // as graphics start-up builds it
    view->recreateGLESSurfaceIfNeeded();
    // The first call always builds and counts 1; the second finds a surface that fits and adds
    // nothing.
    EXPECT_EQ(counter.rebuilds, 1) << "the surface fits";
    handling->showGameUI();
    EXPECT_EQ(counter.rebuilds, 2);

    ScriptedShellBackend backend;
    QuarnAppController controller("/nonexistent-bundle");
    ShellApplication application(backend, controller);
    view->setBounds(ShellRect{0, 0, 300, 480});
    // The narrower bounds only mark the surface here; the rebuild waits for the return to the
    // foreground.
    view->layoutSubviews();
    controller.ApplicationWillEnterForeground(application);
    EXPECT_EQ(counter.rebuilds, 2) << "the engine has not started";
    GetShellProcessState().engineStarted = true;
    controller.ApplicationWillEnterForeground(application);
    EXPECT_EQ(counter.rebuilds, 3);
    EXPECT_FALSE(view->recreateView());
    controller.ApplicationWillEnterForeground(application);
    EXPECT_EQ(counter.rebuilds, 3) << "it fits again";
    // The counter is a local object, so it is detached before it goes out of scope.
    SetShellRenderDelegate(nullptr);
    DisplayManager::Destroy();
    // Clears engineStarted along with the rest of the shared state, so that a later test does not
    // find the engine running.
    GetShellProcessState() = ShellProcessState();
}

// The views hand the main view's content orientation to the motion sensors at every frame, so that the
// accelerometer's readings turn with the screen as the player sees it.
TEST_F(ViewHandlingTest, TheMotionSensorsFollowTheMainViewsContentOrientation)
{
    GetScreenManager().RequestOrientation(1);
    handling->createUI();
    ShellViewsPrepareFrame();
    EXPECT_EQ(GetMotionContentOrientation(), 1);
    // The engine asks for landscape left: the interface turns at the start of the next frame, and the
    // sensors with it, while the device still reports portrait.
    GetScreenManager().RequestOrientation(4);
    ShellViewsPrepareFrame();
    ASSERT_EQ(GetAppContentOrientation(), 4);
    EXPECT_EQ(GetMotionContentOrientation(), 4);
    const Vector3f aligned = AlignToContentOrientation(Vector3f(0.1f, -0.9f, 0.0f), GetMotionContentOrientation());
    // For orientation 4 the reading (x, y) becomes (y, -x): (0.1, -0.9) turns into (-0.9, -0.1).
    EXPECT_FLOAT_EQ(aligned.x, -0.9f);
    EXPECT_FLOAT_EQ(aligned.y, -0.1f);
    // The fixtures do not reset the sensors' orientation, so it is put back here.
    SetMotionContentOrientation(0);
}

TEST_F(ViewHandlingTest, TouchesOnTheMainViewReachTheTouchTable)
{
    InitTouches();
    ScriptedShellBackend backend;
    ShellApplicationDelegate nothing;
    ShellApplication application(backend, nothing);
    application.SetTouchSink(handling->quarnView());
    ASSERT_TRUE(application.Launch());
    ShellEvent down;
    down.type = ShellEvent::kTouchDown;
    down.finger = 4;
    down.x = 100.0f; // pixels at scale 2
    down.y = 40.0f;
    backend.QueueEvent(down);
    application.Step();
    AdvanceTouchFrame();
    // Index 0 counts active touches and is not the finger's number, which is 4 here.
    ASSERT_EQ(GetActiveTouchCount(), 1u);
    TouchValue touch;
    ASSERT_TRUE(GetActiveTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchPhaseBegan);
    EXPECT_FLOAT_EQ(touch.rawPosition.x, 50.0f);
    // The raw position is in points measured from the top: 40 pixels at scale 2 give 20, without
    // the flip that ViewPointToScreen makes.
    EXPECT_FLOAT_EQ(touch.rawPosition.y, 20.0f);
    application.Terminate();
    ShutdownTouches();
}
