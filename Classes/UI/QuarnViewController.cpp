/*
 * Turns view controller events into notifications, and takes the view, keyboard and application
 * through an interface rotation. A rotation arrives either as viewWillTransitionToSize, which
 * finishes in a completion, or as a willRotate and didRotate pair. Both paths have the same shape:
 * set the animation switch, take the keyboard input away and announce the change, then lay out the
 * view, report the end, bring the input back and turn animations on again. Each start needs its
 * matching finish. Listeners hear of appearance changes, and of rotations on the willRotate path,
 * through the default notification center.
 */
#include "Classes/UI/QuarnViewController.h"

#include <algorithm>
#include <utility>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/ViewHandling.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Runtime/Player/PlayerSettings.h"

const char* const kQuarnViewDidDisappear = "kQuarnViewDidDisappear";
const char* const kQuarnViewWillDisappear = "kQuarnViewWillDisappear";
const char* const kQuarnViewDidAppear = "kQuarnViewDidAppear";
const char* const kQuarnViewWillAppear = "kQuarnViewWillAppear";
const char* const kQuarnInterfaceWillChangeOrientation = "kQuarnInterfaceWillChangeOrientation";
const char* const kQuarnInterfaceDidChangeOrientation = "kQuarnInterfaceDidChangeOrientation";

namespace
{
bool ControllerUsesOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // Missing player settings count as OS autorotation being on.
    return settings == nullptr || settings->useOSAutorotation;
}
} // namespace

void AddViewControllerListener(QuarnViewControllerListener* listener)
{
    if (listener == nullptr)
        return;
    // Pairs each notification name with the listener member that handles it, so one loop can
    // register them.
    const std::pair<const char*, std::function<void(const ViewControllerNotification&)> QuarnViewControllerListener::*> methods[] = {
        {kQuarnViewDidDisappear, &QuarnViewControllerListener::viewDidDisappear},
        {kQuarnViewWillDisappear, &QuarnViewControllerListener::viewWillDisappear},
        {kQuarnViewDidAppear, &QuarnViewControllerListener::viewDidAppear},
        {kQuarnViewWillAppear, &QuarnViewControllerListener::viewWillAppear},
        {kQuarnInterfaceWillChangeOrientation, &QuarnViewControllerListener::interfaceWillChangeOrientation},
        {kQuarnInterfaceDidChangeOrientation, &QuarnViewControllerListener::interfaceDidChangeOrientation},
    };
    for (const auto& entry : methods)
    {
        const char* name = entry.first;
        const auto method = entry.second;
        // A handler that is empty at registration gets no observer, so handlers have to be
        // assigned before the listener is added.
        if (!(listener->*method))
            continue;
        // The observer holds a bare listener pointer and looks the handler up when the
        // notification is posted. The listener must therefore be removed before it is destroyed,
        // and a registered handler may be replaced but not emptied, since calling an empty
        // std::function throws.
        NotificationCenter::Default().AddObserver(listener, name, nullptr, [listener, name, method](const Notification& posted) {
            ViewControllerNotification notification;
            notification.name = name;
            notification.object = static_cast<QuarnViewControllerBase*>(posted.object);
            (listener->*method)(notification);
        });
    }
}

void RemoveViewControllerListener(QuarnViewControllerListener* listener) { NotificationCenter::Default().RemoveObserver(listener); }

void PostViewControllerNotification(const char* name)
{
    // The object sent is the application's root controller, whichever controller's method did the
    // posting.
    NotificationCenter::Default().Post(name, GetAppRootViewController());
}

void TransitionCoordinator::animateAlongsideTransition(const std::function<void()>& animation, const std::function<void()>& completion)
{
    // The animation runs at once, before this returns; only the completion waits for Complete().
    if (animation)
        animation();
    if (completion)
        m_Completions.push_back(completion);
}

void TransitionCoordinator::Complete()
{
    std::vector<std::function<void()>> completions;
    // Emptying the member first lets a completion register another without disturbing this loop;
    // the new one waits for the next Complete().
    completions.swap(m_Completions);
    for (const auto& completion : completions)
        completion();
}

QuarnViewControllerBase::QuarnViewControllerBase() = default;

uint32_t QuarnViewControllerBase::supportedInterfaceOrientations() const
{
    return OrientationMaskBit(1) | OrientationMaskBit(2) | OrientationMaskBit(3) | OrientationMaskBit(4);
}

bool QuarnViewControllerBase::prefersStatusBarHidden() const { return StatusBarHiddenSetting(); }
int QuarnViewControllerBase::preferredStatusBarStyle() const { return StatusBarStyleSetting(); }

void QuarnViewControllerBase::viewWillAppear(bool) { PostViewControllerNotification(kQuarnViewWillAppear); }
void QuarnViewControllerBase::viewDidAppear(bool) { PostViewControllerNotification(kQuarnViewDidAppear); }
void QuarnViewControllerBase::viewWillDisappear(bool) { PostViewControllerNotification(kQuarnViewWillDisappear); }
void QuarnViewControllerBase::viewDidDisappear(bool) { PostViewControllerNotification(kQuarnViewDidDisappear); }

// Works out the target orientation from the coordinator's rotation, then splits the work into a
// part done now and a completion. With current orientation 1 and a +90 degree transform the target
// is 3, whose mask bit is 8; a controller supporting only 1 and 2 (mask 6) stops there, before
// anything has been started that would need finishing.
void QuarnViewControllerBase::viewWillTransitionToSize(const ShellSize& size, TransitionCoordinator* coordinator)
{
    const int current = ClampInterfaceOrientation(interfaceOrientation());
    // An all-zero transform reads as a turn of 0 degrees, so without a coordinator the target is
    // the current orientation.
    const AffineTransform none{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int target =
        ClampInterfaceOrientation(OrientationAfterTransform(current, coordinator != nullptr ? coordinator->targetTransform() : none));
    // An orientation the controller does not show is not gone to: nothing at all happens.
    if ((supportedInterfaceOrientations() & OrientationMaskBit(target)) == 0)
        return;
    SetViewAnimationsEnabled(ControllerUsesOSAutorotation());
    KeyboardDelegate::StartReorientation();
    ViewHandling* handling = GetViewHandling();
    if (handling != nullptr)
        handling->interfaceWillChangeOrientationTo(target);
    // May run long after this function returns, so the controller has to outlive the transition.
    // The old orientation is captured because setInterfaceOrientation overwrites it before
    // interfaceDidChangeOrientationFrom needs it.
    auto completion = [this, current, target, size]() {
        // The rotation is over: the interface is in its new orientation at its new size.
        setInterfaceOrientation(target);
        if (m_View != nullptr)
        {
            // The bounds come before the layout, since a QuarnView compares them with its surface
            // size there to notice a change.
            m_View->setBounds(ShellRect{0.0, 0.0, size.width, size.height});
            m_View->layoutSubviews();
        }
        if (ViewHandling* app = GetViewHandling())
            app->interfaceDidChangeOrientationFrom(current);
        KeyboardDelegate::FinishReorientation();
        SetViewAnimationsEnabled(true);
    };
    // Without a coordinator the rotation starts and finishes within this call.
    if (coordinator != nullptr)
        coordinator->animateAlongsideTransition(nullptr, completion);
    else
        completion();
    m_LastTransitionSize = size;
}

// Takes the orientation as given, with no check against the supported mask.
// didRotateFromInterfaceOrientation must follow, to bring the keyboard input back and turn
// animations on again.
void QuarnViewControllerBase::willRotateToInterfaceOrientation(int orientation, double)
{
    SetViewAnimationsEnabled(ControllerUsesOSAutorotation());
    if (ViewHandling* handling = GetViewHandling())
        handling->interfaceWillChangeOrientationTo(orientation);
    KeyboardDelegate::StartReorientation();
    PostViewControllerNotification(kQuarnInterfaceWillChangeOrientation);
}

void QuarnViewControllerBase::didRotateFromInterfaceOrientation(int previous)
{
    // Layout precedes the report to the application, so the view already has its new size recorded
    // by then.
    if (m_View != nullptr)
        m_View->layoutSubviews();
    if (ViewHandling* handling = GetViewHandling())
        handling->interfaceDidChangeOrientationFrom(previous);
    KeyboardDelegate::FinishReorientation();
    SetViewAnimationsEnabled(true);
    PostViewControllerNotification(kQuarnInterfaceDidChangeOrientation);
}

uint32_t QuarnDefaultViewController::supportedInterfaceOrientations() const
{
    if (!IsAutoRotation())
        RaiseQuarnAssertion("QuarnDefaultViewController should be used only if quarn is set to autorotate");
    const PlayerSettings* settings = GetPlayerSettings();
    uint32_t mask = 0;
    // The settings count orientations from 0, so orientation 3 asks about index 2 and sets bit 8.
    // Without settings the mask is 30, all four; if none is allowed it is 0, and
    // viewWillTransitionToSize then turns down each target.
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (settings == nullptr || settings->IsAutorotationAllowed(static_cast<uint32_t>(orientation - 1)))
            mask |= OrientationMaskBit(orientation);
    return mask;
}

void QuarnFixedOrientationViewController::viewWillAppear(bool animated)
{
    // Comes before the base method, so listeners to the appearance notification run after the
    // application has been given the fixed orientation.
    if (ViewHandling* handling = GetViewHandling())
        handling->updateAppOrientation(m_Orientation);
    QuarnViewControllerBase::viewWillAppear(animated);
}
