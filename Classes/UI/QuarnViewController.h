#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/UI/ShellView.h"

class QuarnViewControllerBase;

// What a rotation hands the controller: the transform from the current to the new interface, and
// the work to run once the rotation's animation is over.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const AffineTransform& targetTransform) : m_Target(targetTransform) {}
    const AffineTransform& targetTransform() const { return m_Target; }
    // The animation runs at once (there is none here); the completion waits for Complete.
    void animateAlongsideTransition(const std::function<void()>& animation, const std::function<void()>& completion);
    // The rotation's animation ended: every completion runs, in the order given.
    void Complete();

private:
    AffineTransform m_Target;
    std::vector<std::function<void()>> m_Completions;
};

// The six notifications the controllers post, with the application's root view controller.
extern const char* const kQuarnViewDidDisappear;
extern const char* const kQuarnViewWillDisappear;
extern const char* const kQuarnViewDidAppear;
extern const char* const kQuarnViewWillAppear;
extern const char* const kQuarnInterfaceWillChangeOrientation;
extern const char* const kQuarnInterfaceDidChangeOrientation;

struct ViewControllerNotification
{
    const char* name = nullptr;
    QuarnViewControllerBase* object = nullptr;
};

// A plugin's listener: each member it sets is called with the matching notification; members left
// empty are not registered.
struct QuarnViewControllerListener
{
    std::function<void(const ViewControllerNotification&)> viewDidDisappear;
    std::function<void(const ViewControllerNotification&)> viewWillDisappear;
    std::function<void(const ViewControllerNotification&)> viewDidAppear;
    std::function<void(const ViewControllerNotification&)> viewWillAppear;
    std::function<void(const ViewControllerNotification&)> interfaceWillChangeOrientation;
    std::function<void(const ViewControllerNotification&)> interfaceDidChangeOrientation;
};
// The listener observes the default notification centre for the names it implements, and must stay
// alive while registered. Adding it twice registers it twice.
void AddViewControllerListener(QuarnViewControllerListener* listener);
void RemoveViewControllerListener(QuarnViewControllerListener* listener);
// Posts the notification through the default notification centre, with the root view controller as object.
void PostViewControllerNotification(const char* name);

// The root view controller of the game: follows the device's rotation or keeps one orientation.
// Rotations arrive through viewWillTransitionToSize. Main thread.
class QuarnViewControllerBase
{
public:
    QuarnViewControllerBase();
    virtual ~QuarnViewControllerBase() = default;
    QuarnViewControllerBase(const QuarnViewControllerBase&) = delete;
    QuarnViewControllerBase& operator=(const QuarnViewControllerBase&) = delete;

    virtual const char* className() const { return "QuarnViewControllerBase"; }
    // The mask of orientations 1 to 4 the controller may show (bit n for orientation n).
    virtual uint32_t supportedInterfaceOrientations() const;
    bool shouldAutorotate() const { return true; }
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // The rotation handlers are plain overrides: where the platform swapped method implementations
    // into the class at run time for the system it ran on, the system's rules are chosen by
    // osAtLeast8 when a rotation is carried out (ViewHandling).
    // The rotation handler: the new size of the view and the coordinator of the rotation (null
    // for a size change without one).
    virtual void viewWillTransitionToSize(const ShellSize& size, TransitionCoordinator* coordinator);
    // The older system's pair of rotation handlers: before and after the interface turns. They post
    // the two orientation notifications, which the newer handler does not.
    virtual void willRotateToInterfaceOrientation(int orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(int previous);

    int interfaceOrientation() const { return m_InterfaceOrientation; }
    void setInterfaceOrientation(int orientation) { m_InterfaceOrientation = orientation; }
    ShellView* view() const { return m_View; }
    void setView(ShellView* view) { m_View = view; }
    bool wantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }
    // The size the last transition gave the view (what the system's own handling sees).
    const ShellSize& lastTransitionSize() const { return m_LastTransitionSize; }

private:
    ShellView* m_View = nullptr;
    int m_InterfaceOrientation = 0;
    bool m_WantsFullScreenLayout = false;
    ShellSize m_LastTransitionSize;
};

// Follows the device: the orientations the engine allows for autorotation.
class QuarnDefaultViewController : public QuarnViewControllerBase
{
public:
    const char* className() const override { return "QuarnDefaultViewController"; }
    uint32_t supportedInterfaceOrientations() const override;
};

// One fixed orientation each; appearing tells the application controller that orientation.
class QuarnFixedOrientationViewController : public QuarnViewControllerBase
{
public:
    explicit QuarnFixedOrientationViewController(int orientation) : m_Orientation(orientation) {}
    uint32_t supportedInterfaceOrientations() const override { return OrientationMask(); }
    void viewWillAppear(bool animated) override;
    int fixedOrientation() const { return m_Orientation; }

private:
    uint32_t OrientationMask() const { return 1u << m_Orientation; }
    int m_Orientation;
};

class QuarnPortraitOnlyViewController : public QuarnFixedOrientationViewController
{
public:
    QuarnPortraitOnlyViewController() : QuarnFixedOrientationViewController(1) {}
    const char* className() const override { return "QuarnPortraitOnlyViewController"; }
};

class QuarnPortraitUpsideDownOnlyViewController : public QuarnFixedOrientationViewController
{
public:
    QuarnPortraitUpsideDownOnlyViewController() : QuarnFixedOrientationViewController(2) {}
    const char* className() const override { return "QuarnPortraitUpsideDownOnlyViewController"; }
};

class QuarnLandscapeRightOnlyViewController : public QuarnFixedOrientationViewController
{
public:
    QuarnLandscapeRightOnlyViewController() : QuarnFixedOrientationViewController(3) {}
    const char* className() const override { return "QuarnLandscapeRightOnlyViewController"; }
};

class QuarnLandscapeLeftOnlyViewController : public QuarnFixedOrientationViewController
{
public:
    QuarnLandscapeLeftOnlyViewController() : QuarnFixedOrientationViewController(4) {}
    const char* className() const override { return "QuarnLandscapeLeftOnlyViewController"; }
};
