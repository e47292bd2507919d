/*
 * Shows the launch screen and an optional activity indicator until the game's own views take over.
 * Creating the splash reads the launch settings and the device once, and stores the resulting
 * orientation and storyboard choices in one shared state. The view, the controller and the
 * rotation handlers then read that state instead of deciding again. The state also owns the view,
 * controller and indicator, while the window is only borrowed, so hiding has to detach them from
 * the window before they are destroyed.
 */
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Classes/ShellProcessState.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/ShellSettings.h"

namespace
{
// Index n holds the name of interface orientation n + 1. Settings must spell a name exactly like
// this to match.
constexpr const char* kSplashOrientationNames[4] = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                                    "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};

// What create: decides and the rest reads.
struct SplashState
{
    std::unique_ptr<SplashScreen> view;
    std::unique_ptr<SplashScreenController> controller;
    std::unique_ptr<ActivityIndicator> indicator;
    // Not owned; null when no splash is up or when it was created without a window.
    ShellWindow* window = nullptr;
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    // True when the image depends on the orientation and must be chosen again on each rotation.
    bool orientationSpecific = false;
    bool useStoryboard = false;
    bool landscapeStoryboard = false;
};
// Never destroyed by the exit handlers: the splash's window may be gone by then.
SplashState& g_Splash = *new SplashState;
// Empty until the settings are first read or set.
std::optional<LaunchScreenSettings> g_LaunchScreenSettings;
// When set, replaces the Data folder of the bundle as the place to find launch images.
std::optional<std::string> g_LaunchImageFolder;

bool SplashPortraitSupported() { return g_Splash.portrait || g_Splash.portraitUpsideDown; }
bool SplashLandscapeSupported() { return g_Splash.landscapeRight || g_Splash.landscapeLeft; }

bool SplashSupports(const LaunchScreenSettings& settings, const char* name)
{
    return std::find(settings.supportedOrientations.begin(), settings.supportedOrientations.end(), name) !=
           settings.supportedOrientations.end();
}

// Gives an empty string when there is no such regular file. The error_code overload keeps a file
// system failure from throwing during launch.
std::string SplashImagePath(const std::string& name)
{
    const std::string folder = g_LaunchImageFolder ? *g_LaunchImageFolder : std::string(BundlePath()) + "/Data";
    const std::string path = folder + "/" + name + ".png";
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

// The interface orientation the splash starts in: the device's, or the first one it supports.
int SplashStartOrientation(const SplashScreenController& controller)
{
    // The device's orientation counts only if the splash supports it. With both landscapes
    // supported and the device in portrait (1), the loop below finds 3 first. An empty mask ends
    // in portrait.
    const int device = ClampInterfaceOrientation(GetScreenSettings().orientation);
    const uint32_t mask = controller.supportedInterfaceOrientations();
    if (device >= 1 && device <= 4 && (mask & OrientationMaskBit(device)) != 0)
        return device;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if ((mask & OrientationMaskBit(orientation)) != 0)
            return orientation;
    return kInterfaceOrientationPortrait;
}
} // namespace

// Names are split at spaces and commas, and the empty piece between the two characters of ", " is
// dropped. Names are not checked here; an unknown one simply matches no orientation later. Only
// when the variable is not available are all four orientations assumed.
LaunchScreenSettings LaunchScreenSettingsFromEnvironment()
{
    LaunchScreenSettings settings;
    std::string text;
    if (EnvironmentSettingText("QUARN_SUPPORTED_ORIENTATIONS", text))
    {
        size_t start = 0;
        while (start < text.size())
        {
            const size_t end = text.find_first_of(" ,", start);
            const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!name.empty())
                settings.supportedOrientations.push_back(name);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    else
        settings.supportedOrientations.assign(std::begin(kSplashOrientationNames), std::end(kSplashOrientationNames));
    if (const char* storyboard = GetLaunchStoryboardName())
        settings.storyboardName = storyboard;
    if (EnvironmentSettingText("QUARN_ACTIVITY_INDICATOR_STYLE", text))
    {
        char* end = nullptr;
        const long style = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number: "12x" stops before the end and is rejected, as is text
        // without digits. A rejected value is reported and leaves the style at its default.
        if (end != text.c_str() && *end == '\0' && style >= -1 && style <= 100)
            settings.activityIndicatorStyle = static_cast<int>(style);
        else
            ReportUnusableSetting("QUARN_ACTIVITY_INDICATOR_STYLE", text, "is not a style number", "-1 (no indicator)");
    }
    return settings;
}

const LaunchScreenSettings& GetLaunchScreenSettings()
{
    // The environment is read once, on first use, unless settings were supplied before that. Later
    // changes to it are not seen.
    if (!g_LaunchScreenSettings)
        g_LaunchScreenSettings = LaunchScreenSettingsFromEnvironment();
    return *g_LaunchScreenSettings;
}

// The splash copies what it needs when it is created, so new settings take effect with the next
// one.
void SetLaunchScreenSettings(const LaunchScreenSettings& settings) { g_LaunchScreenSettings = settings; }
void SetLaunchImageFolder(const std::string& folder) { g_LaunchImageFolder = folder; }

// Builds the name from version, orientation, size and scale, in that order. A 375 by 667 phone at
// scale 2 with no orientation-specific image gets "LaunchImage-800-667h@2x". A tablet at scale 2
// on system 7 or later, in a supported landscape, gets "LaunchImage-700-Landscape@2x~ipad".
std::string LaunchImageName(const LaunchImageDevice& device, int orientation, bool orientationSpecific, bool portraitSupported,
                            bool landscapeSupported)
{
    std::string orientationSuffix;
    if (orientationSpecific)
    {
        if ((orientation == 1 || orientation == 2) && portraitSupported)
            orientationSuffix = "-Portrait";
        else if ((orientation == 3 || orientation == 4) && landscapeSupported)
            orientationSuffix = "-Landscape";
        else
            orientationSuffix = portraitSupported ? "-Portrait" : "-Landscape";
    }
    std::string version = device.osAtLeast7 ? "-700" : "";
    if (!device.phone)
    {
        // Tablet images stop at "@2x", and the size suffixes below are for phones only.
        const std::string scale = std::min(device.scale, 2.0f) <= 1.0f ? "" : "@2x";
        return "LaunchImage" + version + orientationSuffix + scale + "~ipad";
    }
    const float clamped = std::min(device.scale, 3.0f);
    std::string scale = clamped <= 1.0f ? "" : clamped <= 2.0f ? "@2x" : "@3x";
    std::string size;
    // Either side may match, so the result is the same whether the screen is reported upright or
    // turned.
    const auto sideIs = [&](double side) { return device.screenHeight == side || device.screenWidth == side; };
    if (sideIs(568.0))
        size = "-568h";
    else if (sideIs(667.0))
    {
        size = "-667h";
        version = "-800";
        // A 667-point screen with a scale above 2 still takes the "@2x" image, because this size
        // is never given an "@3x" name.
        if (device.scale > 2.0f)
            scale = "@2x";
    }
    else if (sideIs(736.0))
    {
        size = "-736h";
        version = "-800";
    }
    return "LaunchImage" + version + orientationSuffix + size + scale;
}

LaunchImageDevice CurrentLaunchImageDevice()
{
    LaunchImageDevice device;
    // Tests for the prefix, so every model that does not begin with "iPad" is treated as a phone.
    device.phone = GetDeviceIdentity().model.rfind("iPad", 0) != 0;
    const ScreenSettings screen = GetScreenSettings();
    device.screenWidth = screen.width;
    device.screenHeight = screen.height;
    device.scale = screen.scale;
    device.osAtLeast7 = GetShellProcessState().osAtLeast7;
    return device;
}

SplashScreen::~SplashScreen() { FreeSubviews(); }

SplashScreen* SplashScreen::Instance() { return g_Splash.view.get(); }

// Creates the content view on first use and keeps it. Later calls only change the image path, and
// in storyboard mode they change nothing.
void SplashScreen::updateOrientation(int orientation)
{
    if (g_Splash.useStoryboard)
    {
        // The storyboard's first view; it lays itself out for every orientation.
        if (m_XibView == nullptr)
        {
            m_XibView = std::make_unique<ShellView>(bounds());
            addSubview(m_XibView.get());
        }
        return;
    }
    const std::string name = LaunchImageName(CurrentLaunchImageDevice(), orientation, g_Splash.orientationSpecific,
                                             SplashPortraitSupported(), SplashLandscapeSupported());
    if (m_ImageView == nullptr)
    {
        m_ImageView = std::make_unique<ShellImageView>(bounds());
        addSubview(m_ImageView.get());
    }
    // A missing image leaves the image view empty.
    m_ImageView->imagePath = SplashImagePath(name);
}

void SplashScreen::layoutSubviews()
{
    // Only one of the two exists in a given splash, since the storyboard choice is fixed before
    // the first update. Before that update both are null and there is nothing to lay out.
    ShellView* content = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get();
    if (content != nullptr)
        content->setFrame(bounds());
}

// May run twice, first from HideSplashScreen and then from the destructor; the null checks make
// the second run do nothing.
void SplashScreen::FreeSubviews()
{
    for (std::unique_ptr<ShellView>* subview : {&m_XibView})
        if (*subview != nullptr)
            (*subview)->removeFromSuperview();
    if (m_ImageView != nullptr)
        m_ImageView->removeFromSuperview();
    m_XibView.reset();
    m_ImageView.reset();
}

SplashScreenController* SplashScreenController::Instance() { return g_Splash.controller.get(); }

// The order matters: support flags first, then the choices derived from them, then the narrowing
// of the flags, and only then the start orientation, which reads the narrowed mask.
void SplashScreenController::create(ShellWindow* window)
{
    const LaunchScreenSettings& settings = GetLaunchScreenSettings();
    g_Splash.portrait = SplashSupports(settings, kSplashOrientationNames[0]);
    g_Splash.portraitUpsideDown = SplashSupports(settings, kSplashOrientationNames[1]);
    g_Splash.landscapeRight = SplashSupports(settings, kSplashOrientationNames[2]);
    g_Splash.landscapeLeft = SplashSupports(settings, kSplashOrientationNames[3]);
    const LaunchImageDevice device = CurrentLaunchImageDevice();
    // Tablets and 736-point phones have separate portrait and landscape images; other phones use
    // one image for every orientation.
    g_Splash.orientationSpecific = !device.phone || device.screenHeight == 736.0 || device.screenWidth == 736.0;
    g_Splash.useStoryboard = settings.storyboardName == "LaunchScreen" && GetShellProcessState().osAtLeast8 && device.phone;
    // Must be computed while the flags still hold what the settings allow.
    g_Splash.landscapeStoryboard = g_Splash.useStoryboard && !g_Splash.portrait && !g_Splash.portraitUpsideDown;

    g_Splash.view = std::make_unique<SplashScreen>(ShellRect{0.0, 0.0, device.screenWidth, device.screenHeight});
    SplashScreen* splash = g_Splash.view.get();
    splash->setContentScaleFactor(device.scale);
    if (g_Splash.orientationSpecific)
    {
        splash->setAutoresizingMask(kViewFlexibleWidth | kViewFlexibleHeight);
        splash->layoutOnResize = true;
    }
    else if (SplashPortraitSupported())
        g_Splash.landscapeRight = g_Splash.landscapeLeft = false;
    // A storyboard splash that may show both landscapes keeps only landscape right, turning mask
    // 24 into 8.
    if (g_Splash.useStoryboard && g_Splash.landscapeRight)
        g_Splash.landscapeLeft = false;

    setView(splash);
    setWantsFullScreenLayout(true);
    g_Splash.window = window;
    // Without a window the splash is still built and oriented, just not attached to anything.
    if (window != nullptr)
    {
        window->addSubview(splash);
        window->setRootViewController(this);
        window->bringSubviewToFront(splash);
    }
    setInterfaceOrientation(SplashStartOrientation(*this));
    const int orientation = ClampInterfaceOrientation(interfaceOrientation());
    splash->updateOrientation(orientation);
    // Orientation-specific content follows the interface. Other content keeps a fixed orientation:
    // 3 for a landscape-only storyboard, otherwise 1.
    ApplyContentOrientation(this, splash, g_Splash.orientationSpecific ? orientation : g_Splash.landscapeStoryboard ? 3 : 1);
}

// Bit n stands for orientation n, so all four give 2 + 4 + 8 + 16 = 30. The flags are read on
// every call, so the answer reflects the narrowing done in create.
uint32_t SplashScreenController::supportedInterfaceOrientations() const
{
    return (g_Splash.portrait ? 2u : 0u) | (g_Splash.portraitUpsideDown ? 4u : 0u) | (g_Splash.landscapeRight ? 8u : 0u) |
           (g_Splash.landscapeLeft ? 16u : 0u);
}

// The new image is chosen before the interface turns. Splashes with one image need nothing here,
// because their image name does not depend on the orientation.
void SplashScreenController::willRotateToInterfaceOrientation(int orientation, double)
{
    if (g_Splash.orientationSpecific && g_Splash.view != nullptr)
        g_Splash.view->updateOrientation(ClampInterfaceOrientation(orientation));
}

// Counterpart for fixed content: the interface has turned, so the content's own orientation is
// applied again.
void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    if (!g_Splash.orientationSpecific && g_Splash.view != nullptr)
        ApplyContentOrientation(this, g_Splash.view.get(), g_Splash.landscapeStoryboard ? 3 : 1);
}

void SplashScreenController::viewWillTransitionToSize(const ShellSize& size, TransitionCoordinator* coordinator)
{
    // All zeros, unlike a default AffineTransform, which is the identity. It stands in when the
    // size changes without a coordinator.
    const AffineTransform none{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int target = OrientationAfterTransform(ClampInterfaceOrientation(interfaceOrientation()),
                                                 coordinator != nullptr ? coordinator->targetTransform() : none);
    // The image changes at once, while the stored interface orientation keeps its old value until
    // the completion runs.
    if (g_Splash.orientationSpecific && g_Splash.view != nullptr)
        g_Splash.view->updateOrientation(target);
    // The target and size are captured by value because a coordinator keeps the completion and
    // runs it after this function has returned.
    auto completion = [this, target, size]() {
        // The system has turned the interface: the view has its new size.
        setInterfaceOrientation(target);
        if (ShellView* splash = view())
        {
            splash->setBounds(ShellRect{0.0, 0.0, size.width, size.height});
            // Setting the bounds only stores them, so the content is resized by an explicit layout
            // call.
            if (g_Splash.orientationSpecific)
                splash->layoutSubviews();
        }
        if (!g_Splash.orientationSpecific && g_Splash.view != nullptr)
            ApplyContentOrientation(this, g_Splash.view.get(), 1);
    };
    if (coordinator != nullptr)
        coordinator->animateAlongsideTransition(nullptr, completion);
    else
        completion();
}

void ShowSplashScreen(ShellWindow* window)
{
    // The controller is stored before create runs, so Instance already returns it while the splash
    // is being set up.
    g_Splash.controller = std::make_unique<SplashScreenController>();
    g_Splash.controller->create(window);
}

void HideSplashScreen()
{
    // The root controller is cleared only if it is still the splash's; one installed in the
    // meantime stays. This has to happen before the controller is destroyed, as the window keeps a
    // plain pointer to it.
    if (g_Splash.window != nullptr && g_Splash.window->rootViewController() == g_Splash.controller.get())
        g_Splash.window->setRootViewController(nullptr);
    g_Splash.window = nullptr;
    if (g_Splash.view != nullptr)
    {
        g_Splash.view->removeFromSuperview();
        g_Splash.view->FreeSubviews();
    }
    // The indicator may sit in the splash: it leaves with it.
    if (g_Splash.indicator != nullptr && g_Splash.indicator->parent() == g_Splash.view.get())
        HideActivityIndicator();
    // Comes after the indicator check, which needs the view's address to tell whether the
    // indicator sits in it.
    g_Splash.view.reset();
    g_Splash.controller.reset();
}

ActivityIndicator* ActivityIndicator::Instance() { return g_Splash.indicator.get(); }

void ActivityIndicator::show(ShellView* parent)
{
    // Kept besides the superview link because layoutSubviews centres on it. With a null parent the
    // indicator animates without being attached.
    m_Parent = parent;
    if (parent != nullptr)
        parent->addSubview(this);
    m_Animating = true;
}

void ActivityIndicator::layoutSubviews()
{
    // The centre is in the parent's own coordinates: a 375 by 667 parent puts it at (187.5,
    // 333.5).
    if (m_Parent != nullptr)
        setCenter(m_Parent->bounds().width / 2.0, m_Parent->bounds().height / 2.0);
}

void ShowActivityIndicator(ShellView* parent, int style)
{
    // One indicator exists at a time, and a request made while it is up is ignored, even with
    // another parent or style. A negative style means none is wanted.
    if (g_Splash.indicator != nullptr || style < 0)
        return;
    g_Splash.indicator = std::make_unique<ActivityIndicator>(style);
    g_Splash.indicator->setContentScaleFactor(GetScreenSettings().scale);
    g_Splash.indicator->show(parent);
    // Adding a subview does not lay it out, so the first centring is done here, after show has
    // recorded the parent.
    g_Splash.indicator->layoutSubviews();
}

// Does nothing when no indicator is up, so it may be called repeatedly. Afterwards a new one can
// be shown.
void HideActivityIndicator()
{
    if (g_Splash.indicator == nullptr)
        return;
    g_Splash.indicator->stopAnimating();
    g_Splash.indicator->removeFromSuperview();
    g_Splash.indicator.reset();
}
