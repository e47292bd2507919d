// The launch screen: the launch image's name rules, the splash's orientations, its storyboard and
// image, its rotation, the activity indicator, and the view handling that shows and removes them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/ShellProcessState.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
void LaunchIgnoreAssertion(const char*) {}

// Settings, identity and launch-screen settings put back after each test; launch images come from
// a temporary folder.
class LaunchScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetQuarnAssertionHandler(&LaunchIgnoreAssertion);
        m_Screen = GetScreenSettings();
        m_Identity = GetDeviceIdentity();
        m_Settings = GetLaunchScreenSettings();
        m_Process = GetShellProcessState();
        SetLaunchImageFolder(images.Path());
    }
    void TearDown() override
    {
        HideActivityIndicator();
        HideSplashScreen();
        SetScreenSettings(m_Screen);
        SetDeviceIdentity(m_Identity);
        SetLaunchScreenSettings(m_Settings);
        GetShellProcessState() = m_Process;
        SetLaunchImageFolder(std::string(BundlePath()) + "/Data");
        SetQuarnAssertionHandler(nullptr);
        SetShellOrientationRequest(0);
    }

    void UseDevice(const char* model, int width, int height, float scale, int orientation = kDeviceOrientationPortrait)
    {
        DeviceIdentity identity = GetDeviceIdentity();
        identity.model = model;
        SetDeviceIdentity(identity);
        ScreenSettings screen = GetScreenSettings();
        screen.width = width;
        screen.height = height;
        screen.scale = scale;
        screen.orientation = orientation;
        SetScreenSettings(screen);
    }
    void Supports(std::vector<std::string> orientations, const char* storyboard = "")
    {
        LaunchScreenSettings settings;
        settings.supportedOrientations = std::move(orientations);
        settings.storyboardName = storyboard;
        SetLaunchScreenSettings(settings);
    }
    std::string AddImage(const std::string& name)
    {
        const std::string path = images / (name + ".png");
        std::ofstream(path) << "png";
        return path;
    }

    TemporaryFolder images{"launch-images"};
    ShellWindow window{ShellRect{0, 0, 320, 480}, 0};

private:
    ScreenSettings m_Screen;
    DeviceIdentity m_Identity;
    LaunchScreenSettings m_Settings;
    ShellProcessState m_Process;
};

const std::vector<std::string> kLaunchAllOrientations{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                                      "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
} // namespace

TEST_F(LaunchScreenTest, LaunchImageNamesFollowTheDeviceScreenScaleAndOrientation)
{
    const struct
    {
        bool phone;
        double width, height;
        float scale;
        int orientation;
        bool osAtLeast7;
        const char* name;
    } cases[] = {
        {true, 320, 480, 2, 1, true, "LaunchImage-700@2x"},
        {true, 320, 568, 2, 1, true, "LaunchImage-700-568h@2x"},
        {true, 375, 667, 2, 1, true, "LaunchImage-800-667h@2x"},
        {true, 375, 667, 3, 1, true, "LaunchImage-800-667h@2x"},
        {true, 414, 736, 3, 1, true, "LaunchImage-800-Portrait-736h@3x"},
        {true, 736, 414, 3, 3, true, "LaunchImage-800-Landscape-736h@3x"},
        {false, 768, 1024, 1, 1, true, "LaunchImage-700-Portrait~ipad"},
        {false, 1024, 768, 2, 4, true, "LaunchImage-700-Landscape@2x~ipad"},
        {false, 1024, 768, 3, 3, false, "LaunchImage-Landscape@2x~ipad"},
        {true, 320, 480, 1, 1, false, "LaunchImage"},
    };
    for (const auto& c : cases)
    {
        LaunchImageDevice device;
        device.phone = c.phone;
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.scale = c.scale;
        device.osAtLeast7 = c.osAtLeast7;
        const bool orientationSpecific = !c.phone || c.width == 736 || c.height == 736;
        EXPECT_EQ(LaunchImageName(device, c.orientation, orientationSpecific, true, true), c.name) << c.name;
    }
    // An orientation the app does not support falls back to the one it does.
    LaunchImageDevice tablet;
    tablet.phone = false;
    tablet.scale = 2;
    EXPECT_EQ(LaunchImageName(tablet, 3, true, true, false), "LaunchImage-700-Portrait@2x~ipad");
    EXPECT_EQ(LaunchImageName(tablet, 1, true, false, true), "LaunchImage-700-Landscape@2x~ipad");
}

TEST_F(LaunchScreenTest, APortraitAndLandscapeAppOnA568PhoneShowsOnlyPortraitWithItsImage)
{
    UseDevice("iPhone6,1", 320, 568, 2);
    Supports(kLaunchAllOrientations);
    const std::string image = AddImage("LaunchImage-700-568h@2x");
    ShowSplashScreen(&window);
    SplashScreenController* controller = SplashScreenController::Instance();
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(controller->supportedInterfaceOrientations(), 2u | 4u);
    EXPECT_EQ(window.rootViewController(), controller);
    EXPECT_EQ(window.subviews().back(), splash);
    EXPECT_EQ(controller->view(), splash);
    EXPECT_EQ(splash->autoresizingMask(), 0u);
    ASSERT_NE(splash->imageView(), nullptr);
    EXPECT_EQ(splash->imageView()->imagePath, image);
    EXPECT_EQ(splash->xibView(), nullptr);
    EXPECT_EQ(splash->contentScaleFactor(), 2.0f);

    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    EXPECT_TRUE(window.subviews().empty());
    EXPECT_EQ(window.rootViewController(), nullptr);
}

TEST_F(LaunchScreenTest, ALandscapeOnlyPhoneWithTheStoryboardKeepsLandscapeRightAndTurnsTheStoryboardToIt)
{
    UseDevice("iPhone6,1", 320, 568, 2);
    Supports({"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}, "LaunchScreen");
    ShowSplashScreen(&window);
    SplashScreenController* controller = SplashScreenController::Instance();
    SplashScreen* splash = SplashScreen::Instance();
    EXPECT_EQ(controller->supportedInterfaceOrientations(), 8u);
    EXPECT_EQ(controller->interfaceOrientation(), 3);
    ASSERT_NE(splash->xibView(), nullptr);
    EXPECT_EQ(splash->imageView(), nullptr);
    EXPECT_TRUE(splash->transform().IsIdentity()) << "laid out for orientation 3, shown in 3";

    // Before iOS 8 there is no storyboard: the image.
    HideSplashScreen();
    GetShellProcessState().osAtLeast8 = false;
    ShowSplashScreen(&window);
    EXPECT_EQ(SplashScreen::Instance()->xibView(), nullptr);
    EXPECT_NE(SplashScreen::Instance()->imageView(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->imageView()->imagePath, "") << "a missing image leaves the view empty";
}

TEST_F(LaunchScreenTest, RotatingATabletSwapsThePortraitAndLandscapeImages)
{
    UseDevice("iPad3,1", 768, 1024, 2);
    Supports(kLaunchAllOrientations);
    const std::string portrait = AddImage("LaunchImage-700-Portrait@2x~ipad");
    const std::string landscape = AddImage("LaunchImage-700-Landscape@2x~ipad");
    ShowSplashScreen(&window);
    SplashScreen* splash = SplashScreen::Instance();
    SplashScreenController* controller = SplashScreenController::Instance();
    EXPECT_EQ(controller->supportedInterfaceOrientations(), 2u | 4u | 8u | 16u);
    EXPECT_EQ(splash->autoresizingMask(), 18u);
    EXPECT_EQ(splash->imageView()->imagePath, portrait);

    TransitionCoordinator coordinator(AffineTransform::Rotation(3.14159265358979323846 / 2.0));
    controller->viewWillTransitionToSize(ShellSize{1024, 768}, &coordinator);
    EXPECT_EQ(splash->imageView()->imagePath, landscape);
    coordinator.Complete();
    EXPECT_EQ(controller->interfaceOrientation(), 3);
    EXPECT_EQ(splash->imageView()->frame(), (ShellRect{0, 0, 1024, 768}));

    // The older handlers: the image follows before the turn.
    controller->willRotateToInterfaceOrientation(1, 0.0);
    EXPECT_EQ(splash->imageView()->imagePath, portrait);
}

TEST_F(LaunchScreenTest, TheIndicatorSitsCentredInItsParentOnceAndANegativeStyleShowsNone)
{
    ShellView parent(ShellRect{0, 0, 320, 480});
    ShowActivityIndicator(&parent, -1);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    ShowActivityIndicator(&parent, 2);
    ActivityIndicator* indicator = ActivityIndicator::Instance();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->style(), 2);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->superview(), &parent);
    EXPECT_EQ(indicator->centerX(), 160.0);
    EXPECT_EQ(indicator->centerY(), 240.0);
    ShowActivityIndicator(&parent, 0);
    EXPECT_EQ(ActivityIndicator::Instance(), indicator) << "a second show is ignored";
    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_TRUE(parent.subviews().empty());
}

TEST_F(LaunchScreenTest, TheViewHandlingShowsTheSplashWithItsIndicatorUntilTheGameIsShown)
{
    UseDevice("iPad3,1", 768, 1024, 2);
    LaunchScreenSettings settings;
    settings.supportedOrientations = kLaunchAllOrientations;
    settings.activityIndicatorStyle = 1;
    SetLaunchScreenSettings(settings);
    const std::string landscape = AddImage("LaunchImage-700-Landscape@2x~ipad");
    ViewHandling handling{ViewHandling::Host{}};
    handling.createWindow();
    handling.createQuarnView();
    handling.createUI();
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(handling.window()->rootViewController(), SplashScreenController::Instance());
    ASSERT_NE(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance()->parent(), SplashScreen::Instance());

    // The device turns while the splash is up: the splash follows.
    ScreenSettings turned = GetScreenSettings();
    turned.orientation = kDeviceOrientationLandscapeLeft;
    SetScreenSettings(turned);
    handling.followDeviceOrientation();
    EXPECT_EQ(SplashScreenController::Instance()->interfaceOrientation(), 3);
    EXPECT_EQ(SplashScreen::Instance()->imageView()->imagePath, landscape);

    handling.showGameUI();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(ActivityIndicator::Instance(), nullptr);
    EXPECT_EQ(handling.window()->rootViewController(), handling.rootController());
    EXPECT_EQ(handling.window()->subviews().back(), handling.rootView());
}
