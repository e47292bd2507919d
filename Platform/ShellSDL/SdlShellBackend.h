#pragma once
#include <cstdint>
#include <string>

#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/ShellDrawable.h"

// The ShellKeyCode of an SDL key code; kShellKeyCodeNone for a key the engine has no code for.
int SdlKeyToShellKeyCode(int sdlKey);

// The shell's window system over SDL2: a real window under X11 (or Wayland) and SDL's offscreen
// driver when no display is set, an OpenGL ES context through SDL/EGL, and refreshes paced by the
// display's rate on SDL's clock. It is also the OpenGL ES device's context provider: the window's
// context is the device's main context, and presenting swaps the window.
class SdlShellBackend : public ShellBackend, public GLESContextProvider
{
public:
    SdlShellBackend();
    ~SdlShellBackend() override;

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
    double RefreshRate() override;
    double Now() override;
    void SetScreenSleepAllowed(bool allowed) override;
    void StartTextInput() override;
    void StopTextInput() override;
    const char* LastError() override { return m_Error.c_str(); }

    bool CreateMainContext(int apiLevel) override;
    bool MakeMainContextCurrent() override;
    void ClearCurrentContext() override;
    void* CurrentContext() override;
    void* MainContext() override { return m_Context; }
    void* GetProcAddress(const char* name) override { return ProcAddress(name); }
    void Present() override { SwapBuffers(); }
    ShellDrawable* MainWindowDrawable() override { return m_Window != nullptr ? &m_WindowDrawable : nullptr; }

    // The video driver SDL runs on ("x11", "wayland", "offscreen"); empty before OpenWindow.
    const char* VideoDriver() const;
    // The current context's version and renderer texts; empty without a context.
    std::string ContextDescription();
    // Reads one pixel of the back buffer (bottom-left origin); false without a context.
    bool ReadPixel(int x, int y, uint8_t rgba[4]);

    // True when the process has no display to show a window on, so the offscreen driver is used.
    static bool NoDisplayAvailable();
    // True when frames go nowhere a user sees (SDL's offscreen or dummy driver).
    bool IsOffscreen() const;
    // When a display was set but could not be opened and the offscreen driver took over: which
    // display and why. Empty otherwise.
    const std::string& DisplayFallback() const { return m_DisplayFallback; }

private:
    // The window's default framebuffer, shown by swapping the window.
    class WindowDrawable : public ShellDrawable
    {
    public:
        explicit WindowDrawable(SdlShellBackend& backend) : m_Backend(backend) {}
        void GetDrawableSize(int* width, int* height) override { m_Backend.DrawableSize(width, height); }
        bool HasDefaultFramebuffer() override { return true; }
        void Present() override { m_Backend.SwapBuffers(); }

    private:
        SdlShellBackend& m_Backend;
    };

    bool StartVideo();
    bool ConvertEvent(const void* sdlEvent, ShellEvent& event);
    void* ProcAddress(const char* name);

    WindowDrawable m_WindowDrawable{*this};
    void* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_VideoStarted = false;
    double m_NextRefresh = 0.0;
    std::string m_Error;
    std::string m_DisplayFallback;
};
