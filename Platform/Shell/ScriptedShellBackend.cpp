#include "Platform/Shell/ScriptedShellBackend.h"

#include <algorithm>
#include <cmath>

void ScriptedShellBackend::QueueEvent(const ShellEvent& event, uint64_t atRefresh)
{
    // Kept in refresh order; events for the same refresh keep the order they were queued in.
    auto later = std::upper_bound(m_Events.begin(), m_Events.end(), atRefresh,
                                  [](uint64_t at, const Queued& queued) { return at < queued.atRefresh; });
    m_Events.insert(later, Queued{event, atRefresh});
}

bool ScriptedShellBackend::OpenWindow(const ShellWindowParams& params)
{
    if (!m_WindowFailure.empty())
    {
        m_Error = m_WindowFailure;
        m_WindowFailure.clear();
        return false;
    }
    m_WindowParams = params;
    m_WindowOpen = true;
    m_WindowHidden = false;
    m_MainDrawable = std::make_unique<ScriptedDrawable>(params.width, params.height);
    return true;
}

void ScriptedShellBackend::CloseWindow()
{
    m_WindowOpen = false;
    m_MainDrawable.reset();
}

void ScriptedShellBackend::HideWindow()
{
    m_WindowHidden = true;
    if (m_MainDrawable)
        m_MainDrawable->Hide();
}

bool ScriptedShellBackend::CreateGLContext(int majorVersion)
{
    if (!m_WindowOpen || (m_FailGLFrom != 0 && majorVersion >= m_FailGLFrom))
    {
        m_Error = "no OpenGL ES " + std::to_string(majorVersion) + " context";
        return false;
    }
    m_ContextVersion = majorVersion;
    return true;
}

void ScriptedShellBackend::DestroyGLContext() { m_ContextVersion = 0; }

void ScriptedShellBackend::ClearSurface(float, float, float, float)
{
    if (m_ContextVersion != 0)
        ++m_Clears;
}

void ScriptedShellBackend::SwapBuffers()
{
    if (m_ContextVersion != 0)
        ++m_Swaps;
}

void ScriptedShellBackend::DrawableSize(int* width, int* height)
{
    *width = m_WindowOpen ? m_WindowParams.width : 0;
    *height = m_WindowOpen ? m_WindowParams.height : 0;
}

bool ScriptedShellBackend::PollEvent(ShellEvent& event)
{
    if (m_Events.empty() || m_Events.front().atRefresh > m_Refreshes)
        return false;
    event = m_Events.front().event;
    m_Events.pop_front();
    return true;
}

void ScriptedShellBackend::WaitForRefresh() { ++m_Refreshes; }

void ScriptedShellBackend::ConnectScreen(const ShellScreenInfo& screen, uint64_t atRefresh)
{
    m_ExtraScreens.push_back(screen);
    ShellEvent event;
    event.type = ShellEvent::kScreenConnected;
    event.screen = screen.id;
    QueueEvent(event, atRefresh);
}

void ScriptedShellBackend::DisconnectScreen(int screenId, uint64_t atRefresh)
{
    m_ExtraScreens.erase(std::remove_if(m_ExtraScreens.begin(), m_ExtraScreens.end(),
                                        [screenId](const ShellScreenInfo& screen) { return screen.id == screenId; }),
                         m_ExtraScreens.end());
    ShellEvent event;
    event.type = ShellEvent::kScreenDisconnected;
    event.screen = screenId;
    QueueEvent(event, atRefresh);
}

void ScriptedShellBackend::QueueOrientation(int orientation, uint64_t atRefresh)
{
    ShellEvent event;
    event.type = ShellEvent::kOrientationChanged;
    event.orientation = orientation;
    QueueEvent(event, atRefresh);
}

void ScriptedShellBackend::QueueText(const std::string& text, uint64_t atRefresh)
{
    ShellEvent event;
    event.type = ShellEvent::kTextInput;
    event.text = text;
    QueueEvent(event, atRefresh);
}

void ScriptedShellBackend::QueueKey(int key, uint64_t atRefresh)
{
    ShellEvent event;
    event.type = ShellEvent::kKeyDown;
    event.key = key;
    QueueEvent(event, atRefresh);
}

void ScriptedShellBackend::QueueHardwareKey(int code, bool pressed, uint64_t atRefresh)
{
    ShellEvent event;
    event.type = pressed ? ShellEvent::kHardwareKeyDown : ShellEvent::kHardwareKeyUp;
    event.key = code;
    QueueEvent(event, atRefresh);
}

std::vector<ShellScreenInfo> ScriptedShellBackend::Screens()
{
    std::vector<ShellScreenInfo> screens = ShellBackend::Screens();
    screens.insert(screens.end(), m_ExtraScreens.begin(), m_ExtraScreens.end());
    return screens;
}

ShellDrawable* ScriptedShellBackend::OpenScreenWindow(int screenId)
{
    for (const ShellScreenInfo& screen : m_ExtraScreens)
        if (screen.id == screenId)
        {
            auto drawable = std::make_unique<ScriptedDrawable>(static_cast<int>(std::lround(screen.width * screen.scale)),
                                                               static_cast<int>(std::lround(screen.height * screen.scale)));
            ScriptedDrawable* result = drawable.get();
            m_ScreenWindows.push_back(ScreenWindow{screenId, std::move(drawable)});
            ++m_ScreenWindowsOpened;
            return result;
        }
    return nullptr;
}

void ScriptedShellBackend::CloseScreenWindow(ShellDrawable* window)
{
    m_ScreenWindows.erase(std::remove_if(m_ScreenWindows.begin(), m_ScreenWindows.end(),
                                         [window](const ScreenWindow& open) { return open.drawable.get() == window; }),
                          m_ScreenWindows.end());
}

ScriptedDrawable* ScriptedShellBackend::GetScreenWindow(int screenId) const
{
    for (const ScreenWindow& open : m_ScreenWindows)
        if (open.screen == screenId)
            return open.drawable.get();
    return nullptr;
}
