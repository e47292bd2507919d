#pragma once
#include "Platform/Shell/ShellApplication.h"

// The player's application controller: prints each life-cycle step, turns activation changes into
// the deferred events scripts hear on the next frame, writes the preferences when the player stops
// being active, and draws each display-link tick.
class QuarnAppController : public ShellApplicationDelegate
{
public:
    void ApplicationDidFinishLaunching(ShellApplication& application) override;
    void ApplicationDidBecomeActive(ShellApplication& application) override;
    void ApplicationWillResignActive(ShellApplication& application) override;
    void ApplicationDidEnterBackground(ShellApplication& application) override;
    void ApplicationWillEnterForeground(ShellApplication& application) override;
    void ApplicationWillTerminate(ShellApplication& application) override;
    void ApplicationDidReceiveMemoryWarning(ShellApplication& application) override;
    void DisplayLinkTick(ShellApplication& application) override;

    // True between resigning active and becoming active again: ticks then draw nothing.
    bool IsAppInactive() const { return m_AppInactive; }
    // True when the window offered an OpenGL ES context but no graphics device could be made on it:
    // the player then ends with status 1.
    bool GraphicsDeviceFailed() const { return m_GraphicsDeviceFailed; }
    int GetRepaintCount() const { return m_Repaints; }

private:
    void StartGraphicsDevice(ShellApplication& application);
    void StopGraphicsDevice();

    bool m_AppInactive = false;
    bool m_GraphicsDeviceFailed = false;
    int m_Repaints = 0;
};
