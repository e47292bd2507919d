#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellDrawable.h"

// A scripted window's drawable: its size, and the presents it was asked for (those while its window was
// off the screen too).
class ScriptedDrawable : public ShellDrawable
{
public:
    ScriptedDrawable(int width, int height) : m_Width(width), m_Height(height) {}
    void GetDrawableSize(int* width, int* height) override
    {
        *width = m_Width;
        *height = m_Height;
    }
    bool HasDefaultFramebuffer() override { return false; }
    void Present() override
    {
        ++m_Presents;
        m_UnseenPresents += m_Shown ? 0 : 1;
    }
    void Resize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    void Hide() { m_Shown = false; }
    int GetPresentCount() const { return m_Presents; }
    int GetUnseenPresentCount() const { return m_UnseenPresents; }

private:
    int m_Width;
    int m_Height;
    int m_Presents = 0;
    int m_UnseenPresents = 0;
    bool m_Shown = true;
};

// A window system played from a script, for tests: events are queued for a given display refresh,
// refreshes pass at once, and what the shell asks of the window is recorded.
class ScriptedShellBackend : public ShellBackend
{
public:
    // Delivers the event once that many refreshes have passed (0: before the first one).
    void QueueEvent(const ShellEvent& event, uint64_t atRefresh = 0);
    // Makes the next OpenWindow, or CreateGLContext for versions at or above the given one, fail.
    void FailWindow(const std::string& reason) { m_WindowFailure = reason; }
    void FailGLContextFrom(int majorVersion) { m_FailGLFrom = majorVersion; }
    void SetRefreshRate(double rate) { m_RefreshRate = rate; }
    // A further screen joins the screen list now; its connect event is delivered at that refresh.
    void ConnectScreen(const ShellScreenInfo& screen, uint64_t atRefresh = 0);
    // The screen leaves the list now (its window, if any, stays until closed); the event follows.
    void DisconnectScreen(int screenId, uint64_t atRefresh = 0);
    // The device is turned to the DeviceOrientation at that refresh.
    void QueueOrientation(int orientation, uint64_t atRefresh = 0);
    // The window opened on the screen, or null.
    ScriptedDrawable* GetScreenWindow(int screenId) const;
    int GetScreenWindowsOpened() const { return m_ScreenWindowsOpened; }

    uint64_t GetRefreshCount() const { return m_Refreshes; }
    int GetSwapCount() const { return m_Swaps; }
    int GetClearCount() const { return m_Clears; }
    bool IsWindowOpen() const { return m_WindowOpen; }
    // Open and not hidden.
    bool IsWindowShown() const { return m_WindowOpen && !m_WindowHidden; }
    int GetContextVersion() const { return m_ContextVersion; }
    bool IsScreenSleepAllowed() const { return m_ScreenSleepAllowed; }
    bool IsTextInputActive() const { return m_TextInput; }
    // Typed text and editing keys, delivered at that refresh.
    void QueueText(const std::string& text, uint64_t atRefresh = 0);
    void QueueKey(int key, uint64_t atRefresh = 0);
    // A hardware keyboard's key (a ShellKeyCode) going down or up at that refresh.
    void QueueHardwareKey(int code, bool pressed, uint64_t atRefresh = 0);
    const ShellWindowParams& GetWindowParams() const { return m_WindowParams; }

    bool OpenWindow(const ShellWindowParams& params) override;
    void CloseWindow() override;
    void HideWindow() override;
    bool CreateGLContext(int majorVersion) override;
    void DestroyGLContext() override;
    void ClearSurface(float red, float green, float blue, float alpha) override;
    void SwapBuffers() override;
    void DrawableSize(int* width, int* height) override;
    bool PollEvent(ShellEvent& event) override;
    void WaitForRefresh() override;
    double RefreshRate() override { return m_RefreshRate; }
    double Now() override { return static_cast<double>(m_Refreshes) / m_RefreshRate; }
    void SetScreenSleepAllowed(bool allowed) override { m_ScreenSleepAllowed = allowed; }
    void StartTextInput() override { m_TextInput = true; }
    void StopTextInput() override { m_TextInput = false; }
    const char* LastError() override { return m_Error.c_str(); }
    std::vector<ShellScreenInfo> Screens() override;
    ShellDrawable* MainWindowDrawable() override { return m_MainDrawable.get(); }
    ShellDrawable* OpenScreenWindow(int screenId) override;
    void CloseScreenWindow(ShellDrawable* window) override;

private:
    struct ScreenWindow
    {
        int screen;
        std::unique_ptr<ScriptedDrawable> drawable;
    };
    std::vector<ShellScreenInfo> m_ExtraScreens;
    std::vector<ScreenWindow> m_ScreenWindows;
    std::unique_ptr<ScriptedDrawable> m_MainDrawable;
    int m_ScreenWindowsOpened = 0;
    struct Queued
    {
        ShellEvent event;
        uint64_t atRefresh;
    };
    std::deque<Queued> m_Events;
    std::string m_WindowFailure;
    std::string m_Error;
    ShellWindowParams m_WindowParams;
    int m_FailGLFrom = 0;
    double m_RefreshRate = 60.0;
    uint64_t m_Refreshes = 0;
    int m_Swaps = 0;
    int m_Clears = 0;
    int m_ContextVersion = 0;
    bool m_WindowOpen = false;
    bool m_WindowHidden = false;
    bool m_ScreenSleepAllowed = true;
    bool m_TextInput = false;
};
