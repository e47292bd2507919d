#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Shell/ShellApplication.h"

class RenderPluginDelegateProtocol;
class ShellView;

// What the controller posts through the default notification centre, with itself as the object.
// User information: the ShellLocalNotification; the payload's PropertyListDictionary; the token's
// bytes (std::vector<uint8_t>); the ShellError; and for an opened URL a PropertyListDictionary with
// "url", "sourceApplication" and "annotation", each left out when it was not given.
extern const char* const kQuarnDidReceiveLocalNotification;
extern const char* const kQuarnDidReceiveRemoteNotification;
extern const char* const kQuarnDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kQuarnDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kQuarnOnOpenURL;

// The player's application controller: turns each life-cycle event of the application into engine
// calls. It starts the engine in two stages (without graphics while launching, with graphics at the
// first activation, queued on the main queue), pauses and resumes the player when the application
// stops and starts being active, and shuts the engine down on termination. The rendering half
// chooses the rendering interface, keeps the display link and turns each tick into one repaint.
// Views, surfaces and the display manager belong to the view layer; until it exists the controller
// keeps their smallest stand-ins (showGameUI marks the engine started and repaints once). Main thread.
class QuarnAppController : public ShellApplicationDelegate
{
public:
    // The bundle folder holds the player's "Data" folder.
    explicit QuarnAppController(std::string bundleFolder);
    QuarnAppController();
    ~QuarnAppController() override;
    QuarnAppController(const QuarnAppController&) = delete;
    QuarnAppController& operator=(const QuarnAppController&) = delete;

    void ApplicationDidFinishLaunching(ShellApplication& application) override;
    void ApplicationDidBecomeActive(ShellApplication& application) override;
    void ApplicationWillResignActive(ShellApplication& application) override;
    void ApplicationDidEnterBackground(ShellApplication& application) override;
    void ApplicationWillEnterForeground(ShellApplication& application) override;
    void ApplicationWillTerminate(ShellApplication& application) override;
    void ApplicationDidReceiveMemoryWarning(ShellApplication& application) override;
    // The display link's tick (repaintDisplayLink): web transfers advance, and once the link exists
    // the link pauses and a repaint is queued on the main queue, which resumes the link.
    void DisplayLinkTick(ShellApplication& application) override;
    // Each posts its notification; a local notification is then stored for scripts.
    void ApplicationDidReceiveLocalNotification(ShellApplication& application, const ShellLocalNotification& notification) override;
    void ApplicationDidReceiveRemoteNotification(ShellApplication& application, const PropertyListDictionary& payload) override;
    void ApplicationDidRegisterForRemoteNotifications(ShellApplication& application, const std::vector<uint8_t>& deviceToken) override;
    void ApplicationDidFailToRegisterForRemoteNotifications(ShellApplication& application, const ShellError& error) override;
    bool ApplicationOpenURL(ShellApplication& application, const std::optional<std::string>& url,
                            const std::optional<std::string>& sourceApplication, const PropertyListValue& annotation) override;
    // The interface orientations the application's windows take: both portraits and both landscapes.
    uint32_t SupportedInterfaceOrientationsForWindow() const { return kAllInterfaceOrientations; }
    static constexpr uint32_t kAllInterfaceOrientations = 30;

    // The second start-up stage (startQuarn:): graphics, the first scene, the first frame, the link.
    // A failure stop on the way (ShellIsStoppingOnFailure) leaves out the rest and ends the run.
    void StartQuarn();
    // The player stops on a failure: the application terminates at its next step, through the life
    // cycle, and the run ends with status 1 (ShellProcessState::exitStatus).
    void EndRunOnFailure();
    // For subclasses: before the engine's second stage, and when graphics are ready (to install a
    // render delegate).
    virtual void PreStartQuarn() {}
    virtual void ShouldAttachRenderDelegate() {}

    // The pause property: pause state 2 and back to 0.
    bool Paused() const;
    void SetPaused(bool paused);

    // Rendering.
    // Chooses the rendering interface once: the build settings' candidates in order, OpenGL ES 3 from
    // system 7.0, Metal from 8.0 where the platform has it. A second call is a consistency failure.
    void SelectRenderingAPI();
    // The chosen interface; asking before the choice is a consistency failure.
    int RenderingAPI();
    // The link starts at the interval of the engine's target frame rate (30 for 0 or less, at most 60).
    void CreateDisplayLink();
    // One repaint: the orientation request, deferred work, and unless paused the input state and one
    // player-loop frame, after which a failure stop ends the run.
    void Repaint();
    void CallbackGfxInited();
    // A frame was presented; the screens present it unless the shell holds presents back or the
    // application is inactive. Answers whether it was presented.
    bool CallbackPresent();
    // Takes the frame hooks the controller installed at graphics start out of the player loop.
    void ReleaseRenderingHooks();
    void CallbackFramerateChange(int rate);

    // The smallest view stand-ins, for a shell without views (no OpenGL ES contexts).
    void ShowGameUI();
    void CheckOrientationRequest();
    // The copy of the root view that covers the window while the application is inactive and the player
    // paused (null otherwise, and always without views).
    ShellView* GetSnapshotView() const { return m_SnapshotView.get(); }
    bool IsSnapshotShown() const { return m_SnapshotView != nullptr; }

    int64_t InterfaceOrientation() const { return m_CurOrientation; }
    // The delegate is the shell's too: the main view and the display surfaces tell it of the main
    // surface's rebuilds and of each resolved frame. Not owned.
    void SetRenderDelegate(RenderPluginDelegateProtocol* renderDelegate);
    RenderPluginDelegateProtocol* GetRenderDelegate() const { return m_RenderDelegate; }
    ShellApplication* GetApplication() const { return m_Application; }
    bool IsDisplayLinkCreated() const { return m_DisplayLinkCreated; }
    int GetRepaintCount() const { return m_Repaints; }
    int GetPresentCount() const { return m_Presents; }

    // Told right after "-> applicationWillTerminate()", before the engine shuts down: the program's
    // last words about the run.
    using TerminationReport = void (*)(ShellApplication& application, void* context);
    void SetTerminationReport(TerminationReport report, void* context)
    {
        m_TerminationReport = report;
        m_TerminationContext = context;
    }

private:
    // The snapshot of the root view (createSnapshotView), put in the window in front of the game.
    void ShowSnapshotView();

    std::string m_BundleFolder;
    ShellApplication* m_Application = nullptr;
    RenderPluginDelegateProtocol* m_RenderDelegate = nullptr;
    TerminationReport m_TerminationReport = nullptr;
    void* m_TerminationContext = nullptr;
    int64_t m_CurOrientation = 0;
    int m_Repaints = 0;
    bool m_ViewsStarted = false;
    int m_Presents = 0;
    bool m_DisplayLinkCreated = false;
    std::unique_ptr<ShellView> m_SnapshotView;
};

// The application delegate: the controller that exists, null when none does.
QuarnAppController* GetAppController();

// The engine's calls into the controller.
void NotifyGfxInited();
bool NotifyFramePresent();
