#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/QuarnViewController.h"
#include "Classes/UI/ShellView.h"

class ShellWindow;

// The launch screen while the engine starts: the launch storyboard's view or the launch image that
// matches the device, its screen and orientation, so that the system's launch picture hands over to
// the game without a jump; and the activity indicator that may spin over it. Main thread.

// What the launch screen reads of the application's property list and of the device.
struct LaunchScreenSettings
{
    // The supported interface orientations, in the list's own names
    // ("UIInterfaceOrientationPortrait", ...).
    std::vector<std::string> supportedOrientations;
    std::string storyboardName;   // empty: none
    int activityIndicatorStyle = -1; // negative: no indicator
};
// From the shell's settings: QUARN_SUPPORTED_ORIENTATIONS (names separated by spaces or commas; all
// four when unset), the launch storyboard name (QUARN_LAUNCH_STORYBOARD) and
// QUARN_ACTIVITY_INDICATOR_STYLE.
LaunchScreenSettings LaunchScreenSettingsFromEnvironment();
// The settings the launch screen uses; tests replace them.
const LaunchScreenSettings& GetLaunchScreenSettings();
void SetLaunchScreenSettings(const LaunchScreenSettings& settings);

// The device facts the launch image's name depends on.
struct LaunchImageDevice
{
    bool phone = true;
    double screenWidth = 320.0; // points
    double screenHeight = 480.0;
    float scale = 1.0f;
    bool osAtLeast7 = true;
};
// The launch image's name (without ".png") for the interface orientation; the orientation flags are
// the launch screen's after its own adjustments.
std::string LaunchImageName(const LaunchImageDevice& device, int orientation, bool orientationSpecific, bool portraitSupported,
                            bool landscapeSupported);
// The device as the shell sees it: a model starting "iPad" is a tablet; the main screen's points and
// scale; the system version flags.
LaunchImageDevice CurrentLaunchImageDevice();

// An image view: the file it shows, empty when none was found.
class ShellImageView : public ShellView
{
public:
    using ShellView::ShellView;
    std::string imagePath;
};

class SplashScreen : public ShellImageView
{
public:
    using ShellImageView::ShellImageView;
    ~SplashScreen() override;
    static SplashScreen* Instance();

    // Chooses the storyboard or the launch image for the interface orientation.
    void updateOrientation(int orientation);
    // The storyboard view, or else the image view, fills the splash.
    void layoutSubviews() override;
    // Releases both subviews.
    void FreeSubviews();

    ShellImageView* imageView() const { return m_ImageView.get(); }
    ShellView* xibView() const { return m_XibView.get(); }
    bool layoutOnResize = false;

private:
    std::unique_ptr<ShellImageView> m_ImageView;
    std::unique_ptr<ShellView> m_XibView;
};

class SplashScreenController : public QuarnViewControllerBase
{
public:
    static SplashScreenController* Instance();
    const char* className() const override { return "SplashScreenController"; }
    // Builds the splash over the window and becomes the window's root view controller.
    void create(ShellWindow* window);
    // From the orientation flags as create left them.
    uint32_t supportedInterfaceOrientations() const override;

    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int previous) override;
    void viewWillTransitionToSize(const ShellSize& size, TransitionCoordinator* coordinator) override;
};

// Creates the splash controller and its splash over the window; HideSplashScreen takes both away.
void ShowSplashScreen(ShellWindow* window);
void HideSplashScreen();

// The spinning indicator, centred in its parent.
class ActivityIndicator : public ShellView
{
public:
    explicit ActivityIndicator(int style) : ShellView(ShellRect{0, 0, 20, 20}), m_Style(style) {}
    static ActivityIndicator* Instance();
    void show(ShellView* parent);
    void layoutSubviews() override;
    void stopAnimating() { m_Animating = false; }
    bool isAnimating() const { return m_Animating; }
    int style() const { return m_Style; }
    ShellView* parent() const { return m_Parent; }

private:
    ShellView* m_Parent = nullptr;
    int m_Style;
    bool m_Animating = false;
};

// Nothing when an indicator is up already or the style is negative.
void ShowActivityIndicator(ShellView* parent, int style);
void HideActivityIndicator();

// The bundle's data folder where launch images are looked for (the bundle's "Data" by default).
void SetLaunchImageFolder(const std::string& folder);
