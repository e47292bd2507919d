#include "Platform/Shell/ScriptedShellBackend.h"

#include <algorithm>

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
    return true;
}

void ScriptedShellBackend::CloseWindow() { m_WindowOpen = false; }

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
