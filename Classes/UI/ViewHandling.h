#pragma once
#include <memory>

#include "Platform/Shell/ShellScreenEvents.h"

class QuarnView;
class QuarnViewControllerBase;
class ShellView;
class ShellWindow;

// The application controller's view handling: the window, the main view, the root view controllers
// (one per fixed orientation, and the automatic one in slot 0), showing the game once the engine
// has started, and the orientation changes the engine or the device asks for. One exists while the
// application runs (GetViewHandling); it owns its window, view and controllers. Main thread.
class ViewHandling : public ShellScreenObserver
{
public:
    // What the application controller lends the view handling: its repaint and pause state.
    struct Host
    {
        void (*repaint)() = nullptr;     // one frame now (QuarnRepaint)
        void (*repaintTick)() = nullptr; // the display link's own repaint, after the game is shown
        bool (*isPaused)() = nullptr; // the player is paused: no extra frames
        // Lets the graphics device finish its queued work before an interface rotation.
        void (*drainGpuWork)() = nullptr;
    };

    explicit ViewHandling(const Host& host);
    ~ViewHandling() override;
    ViewHandling(const ViewHandling&) = delete;
    ViewHandling& operator=(const ViewHandling&) = delete;

    QuarnView* createQuarnView();
    QuarnViewControllerBase* createAutorotatingQuarnViewController();
    QuarnViewControllerBase* createQuarnViewControllerForOrientation(int orientation);
    QuarnViewControllerBase* createRootViewControllerForOrientation(int orientation);
    QuarnViewControllerBase* createRootViewController();
    void updateAppOrientation(int orientation);
    void willStartWithViewController(QuarnViewControllerBase* controller);
    void willTransitionToViewController(QuarnViewControllerBase* to, QuarnViewControllerBase* from);
    void transitionToViewController(QuarnViewControllerBase* controller);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void orientInterface(int orientation);
    void orientQuarn(int engineOrientation);
    // At the start of every repaint: carries out what the engine asks of the orientation.
    void checkOrientationRequest();
    // A copy of the root view as it looks now (the caller owns it); null when none can be taken.
    ShellView* createSnapshotView();
    // The window (on the main screen, showing the backend's main window), the main view, the root
    // controller. Without a window and view this raises the assertions and does nothing.
    void createUI();
    // The game becomes visible: the main view's surface is built again and the root view shown.
    void showGameUI();
    // The root controller follows the device's orientation where it may.
    void followDeviceOrientation();

    // The window and the main view, made before createUI (createQuarnView makes the view).
    void createWindow();
    ShellWindow* window() const { return m_Window.get(); }
    QuarnView* quarnView() const { return m_QuarnView.get(); }
    ShellView* rootView() const { return m_RootView; }
    QuarnViewControllerBase* rootController() const { return m_RootController; }
    QuarnViewControllerBase* cachedController(int slot) const;
    int curOrientation() const { return m_CurOrientation; }

    // The controller's state the views read.
    bool engineStarted = false;
    bool gfxInitialized = false;
    bool suppressPresent = false;
    // "On 8.0 or later": the rotation handlers and the snapshot follow the newer system's rules.
    bool osAtLeast8 = true;

    void Repaint();
    bool IsPaused() const;

    void DeviceOrientationDidChange(int from, int to) override;
    // The window is the main view's screen: the view takes its size and lays itself out, so that the
    // next repaint rebuilds the surface at that size.
    void MainWindowDidResize(int width, int height) override;

private:
    // Turns one controller to the device's orientation with the handlers of the running system.
    void turnControllerToDevice(QuarnViewControllerBase* controller);
    Host m_Host;
    std::unique_ptr<ShellWindow> m_Window;
    std::unique_ptr<QuarnView> m_QuarnView;
    ShellView* m_RootView = nullptr;
    QuarnViewControllerBase* m_RootController = nullptr;
    std::unique_ptr<QuarnViewControllerBase> m_ViewControllerForOrientation[5];
    int m_CurOrientation = 0;
};

// The running application's view handling (null when none exists).
ViewHandling* GetViewHandling();
// What the other shell parts and plugins ask of the application's views: the root view controller,
// the main view, and the main view's content orientation (null, null and 0 while no views exist).
QuarnViewControllerBase* GetAppRootViewController();
QuarnView* GetAppQuarnView();
int GetAppContentOrientation();
