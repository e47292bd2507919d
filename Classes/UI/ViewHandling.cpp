#include "Classes/UI/ViewHandling.h"

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/QuarnViewController.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellSettings.h"

namespace
{
ViewHandling* g_ViewHandling = nullptr;
}

ViewHandling* GetViewHandling() { return g_ViewHandling; }
QuarnViewControllerBase* GetAppRootViewController() { return g_ViewHandling != nullptr ? g_ViewHandling->rootController() : nullptr; }
QuarnView* GetAppQuarnView() { return g_ViewHandling != nullptr ? g_ViewHandling->quarnView() : nullptr; }

int GetAppContentOrientation()
{
    const QuarnView* view = GetAppQuarnView();
    return view != nullptr ? view->contentOrientation() : 0;
}

ViewHandling::ViewHandling(const Host& host) : m_Host(host)
{
    g_ViewHandling = this;
    AddShellScreenObserver(this);
}

ViewHandling::~ViewHandling()
{
    RemoveShellScreenObserver(this);
    // A splash still up (the game never showed) goes before its window.
    HideActivityIndicator();
    HideSplashScreen();
    if (m_Window != nullptr)
        m_Window->setRootViewController(nullptr);
    if (g_ViewHandling == this)
        g_ViewHandling = nullptr;
}

void ViewHandling::Repaint()
{
    if (m_Host.repaint != nullptr)
        m_Host.repaint();
}

bool ViewHandling::IsPaused() const { return m_Host.isPaused != nullptr && m_Host.isPaused(); }

void ViewHandling::createWindow()
{
    if (m_Window != nullptr)
        return;
    const ScreenSettings& screen = GetScreenSettings();
    m_Window = std::make_unique<ShellWindow>(ShellRect{0.0, 0.0, static_cast<double>(screen.width), static_cast<double>(screen.height)},
                                             kMainScreenId);
    if (ShellBackend* backend = GetShellScreenBackend())
        m_Window->setDrawable(backend->MainWindowDrawable(), false);
}

QuarnView* ViewHandling::createQuarnView()
{
    m_QuarnView.reset(QuarnView::initFromMainScreen());
    return m_QuarnView.get();
}

QuarnViewControllerBase* ViewHandling::createAutorotatingQuarnViewController() { return new QuarnDefaultViewController(); }

QuarnViewControllerBase* ViewHandling::createQuarnViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
        case 1: return new QuarnPortraitOnlyViewController();
        case 2: return new QuarnPortraitUpsideDownOnlyViewController();
        case 3: return new QuarnLandscapeRightOnlyViewController();
        case 4: return new QuarnLandscapeLeftOnlyViewController();
        default: RaiseQuarnAssertion("bad UIInterfaceOrientation provided"); return nullptr;
    }
}

QuarnViewControllerBase* ViewHandling::createRootViewControllerForOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
    {
        RaiseQuarnAssertion("Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    std::unique_ptr<QuarnViewControllerBase>& slot = m_ViewControllerForOrientation[orientation];
    if (slot == nullptr)
    {
        slot.reset(createQuarnViewControllerForOrientation(orientation));
        if (slot != nullptr)
            slot->setInterfaceOrientation(orientation);
    }
    return slot.get();
}

QuarnViewControllerBase* ViewHandling::createRootViewController()
{
    QuarnViewControllerBase* controller = nullptr;
    if (IsAutoRotation())
    {
        std::unique_ptr<QuarnViewControllerBase>& slot = m_ViewControllerForOrientation[0];
        if (slot == nullptr)
        {
            slot.reset(createAutorotatingQuarnViewController());
            // An automatic controller starts in the orientation the device is held in.
            const int device = GetScreenSettings().orientation;
            slot->setInterfaceOrientation(device >= 1 && device <= 4 ? device : kInterfaceOrientationPortrait);
        }
        controller = slot.get();
    }
    else
        controller = createRootViewControllerForOrientation(ClampInterfaceOrientation(GetShellOrientation()));
    if (m_CurOrientation == 0 && controller != nullptr)
        updateAppOrientation(controller->interfaceOrientation());
    return controller;
}

void ViewHandling::updateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    if (m_QuarnView != nullptr)
    {
        m_QuarnView->willRotateToOrientation(orientation, 0);
        m_QuarnView->didRotate();
    }
}

void ViewHandling::willStartWithViewController(QuarnViewControllerBase* controller)
{
    m_QuarnView->setContentScaleFactor(ScreenScale(kMainScreenId));
    m_QuarnView->setAutoresizingMask(kViewFlexibleWidth | kViewFlexibleHeight);
    m_RootView = m_QuarnView.get();
    m_RootController = controller;
    m_RootController->setView(m_RootView);
    m_RootController->setWantsFullScreenLayout(true);
}

void ViewHandling::willTransitionToViewController(QuarnViewControllerBase* to, QuarnViewControllerBase* from)
{
    if (from != nullptr)
        from->setView(nullptr);
    if (to != nullptr)
        to->setView(m_RootView);
}

void ViewHandling::transitionToViewController(QuarnViewControllerBase* controller)
{
    willTransitionToViewController(controller, m_RootController);
    m_RootController = controller;
    if (m_Window != nullptr)
        m_Window->setRootViewController(controller);
    if (m_RootView != nullptr)
        m_RootView->layoutSubviews();
}

void ViewHandling::interfaceWillChangeOrientationTo(int orientation)
{
    const int old = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_QuarnView != nullptr)
        m_QuarnView->willRotateToOrientation(orientation, old);
}

void ViewHandling::interfaceDidChangeOrientationFrom(int)
{
    if (m_QuarnView != nullptr)
        m_QuarnView->didRotate();
}

void ViewHandling::orientInterface(int orientation)
{
    if (orientation == m_CurOrientation && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    if (engineStarted && m_Host.drainGpuWork != nullptr)
        m_Host.drainGpuWork();
    // The keyboard's input leaves the screen while the interface turns and comes back placed for the
    // new orientation. The window system here has no status bar to turn and no animation transaction
    // to group the steps in: they all land in the frame that follows.
    KeyboardDelegate::StartReorientation();
    const int old = m_CurOrientation;
    interfaceWillChangeOrientationTo(orientation);
    QuarnViewControllerBase* controller = createRootViewControllerForOrientation(orientation);
    if (controller != nullptr)
    {
        // The fixed controller shows its orientation: the root view takes the matching shape.
        if (m_RootView != nullptr && (old == 1 || old == 2) != (orientation == 1 || orientation == 2) && old != 0)
            m_RootView->setBounds(ShellRect{0.0, 0.0, m_RootView->bounds().height, m_RootView->bounds().width});
        transitionToViewController(controller);
        interfaceDidChangeOrientationFrom(old);
    }
    KeyboardDelegate::FinishReorientation();
}

void ViewHandling::orientQuarn(int engineOrientation) { orientInterface(ClampInterfaceOrientation(engineOrientation)); }

void ViewHandling::checkOrientationRequest()
{
    if (IsAutoRotation())
    {
        QuarnViewControllerBase* automatic = m_ViewControllerForOrientation[0].get();
        if (automatic != nullptr && m_RootController == automatic)
            return;
        transitionToViewController(createRootViewController());
        AttemptDeviceRotation();
    }
    else
        orientQuarn(GetShellOrientation());
}

ShellView* ViewHandling::createSnapshotView()
{
    if (m_RootView == nullptr)
        return nullptr;
    ShellView* snapshot = m_RootView->snapshotViewAfterScreenUpdates(true);
    if (snapshot != nullptr && !osAtLeast8)
    {
        snapshot->setTransform(m_RootView->transform());
        snapshot->setCenter(m_RootView->centerX(), m_RootView->centerY());
    }
    return snapshot;
}

void ViewHandling::createUI()
{
    if (m_QuarnView == nullptr)
    {
        RaiseQuarnAssertion("_quarnView should be inited at this point");
        return;
    }
    if (m_Window == nullptr)
    {
        RaiseQuarnAssertion("_window should be inited at this point");
        return;
    }
    QuarnViewControllerBase* controller = createRootViewController();
    if (controller != nullptr)
        willStartWithViewController(controller);
    if (m_RootView == nullptr)
    {
        RaiseQuarnAssertion("_rootView  should be inited at this point");
        return;
    }
    if (m_RootController == nullptr)
    {
        RaiseQuarnAssertion("_rootController should be inited at this point");
        return;
    }
    m_Window->makeKeyAndVisible();
    SetViewAnimationsEnabled(false);
    ShowSplashScreen(m_Window.get());
    ShowActivityIndicator(SplashScreen::Instance(), GetLaunchScreenSettings().activityIndicatorStyle);
}

void ViewHandling::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    // Built again for what the first scene asks of it (its quality level's anti-aliasing, the colour
    // space), although it was first built when the graphics device came up.
    if (m_QuarnView != nullptr)
        m_QuarnView->recreateGLESSurface();
    if (m_Window != nullptr && m_RootView != nullptr)
    {
        m_Window->addSubview(m_RootView);
        m_Window->setRootViewController(m_RootController);
        m_Window->bringSubviewToFront(m_RootView);
    }
    engineStarted = true;
    suppressPresent = true;
    if (!IsPaused())
        Repaint();
    suppressPresent = false;
    if (m_Host.repaintTick != nullptr)
        m_Host.repaintTick();
    SetViewAnimationsEnabled(true);
}

void ViewHandling::followDeviceOrientation()
{
    // While the splash is up the window's root view controller is the splash's: it turns as well.
    if (m_Window != nullptr && m_Window->rootViewController() != nullptr && m_Window->rootViewController() != m_RootController)
        turnControllerToDevice(m_Window->rootViewController());
    turnControllerToDevice(m_RootController);
}

void ViewHandling::turnControllerToDevice(QuarnViewControllerBase* controller)
{
    if (controller == nullptr)
        return;
    const int device = GetScreenSettings().orientation;
    // Face up, face down and unknown leave the interface as it is.
    if (device < 1 || device > 4)
        return;
    const int current = ClampInterfaceOrientation(controller->interfaceOrientation());
    if (current == device)
        return;
    ShellSize size;
    if (ShellView* view = controller->view())
    {
        const bool quarterTurn = (current == 1 || current == 2) != (device == 1 || device == 2);
        size = quarterTurn ? ShellSize{view->bounds().height, view->bounds().width} : view->bounds().size();
    }
    if (!osAtLeast8)
    {
        // The older system turns the interface between its two handlers.
        if ((controller->supportedInterfaceOrientations() & OrientationMaskBit(device)) == 0)
            return;
        controller->willRotateToInterfaceOrientation(device, 0.0);
        controller->setInterfaceOrientation(device);
        if (ShellView* view = controller->view())
            view->setBounds(ShellRect{0.0, 0.0, size.width, size.height});
        controller->didRotateFromInterfaceOrientation(current);
        return;
    }
    TransitionCoordinator coordinator(TransformBetweenOrientations(current, device));
    controller->viewWillTransitionToSize(size, &coordinator);
    coordinator.Complete();
}

void ViewHandling::DeviceOrientationDidChange(int, int) { followDeviceOrientation(); }

void ViewHandling::MainWindowDidResize(int width, int height)
{
    const ShellRect bounds{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    if (m_Window != nullptr)
        m_Window->setBounds(bounds);
    if (m_QuarnView == nullptr)
        return;
    m_QuarnView->setBounds(bounds);
    m_QuarnView->layoutSubviews();
}

QuarnViewControllerBase* ViewHandling::cachedController(int slot) const
{
    return slot >= 0 && slot <= 4 ? m_ViewControllerForOrientation[slot].get() : nullptr;
}
