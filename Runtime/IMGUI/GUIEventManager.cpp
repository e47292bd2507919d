/*
 * Keeps GUI events in arrival order in a deque, each stored and handed out by copy assignment or
 * copy construction, so callers and queue never share a command-name buffer.
 */
#include "Runtime/IMGUI/GUIEventManager.h"

#include "Runtime/Core/StartupTable.h"

namespace
{
LabelledStatic<GUIEventManager> g_GUIEventManager(kMemDefault, "IMGUI", "GUIEventManager", kCreateInStartupPass, 0);

constexpr int32_t kGUIEventNotQueuedType = 16;
}

void GUIEventManager::QueueEvent(const GUIEventRecord& event)
{
    if (event.type == kGUIEventIgnore || event.type == kGUIEventNotQueuedType)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(GUIEventRecord& out)
{
    if (m_Events.empty())
        return false;
    // Copy before removal, because pop_front destroys the front record and frees its text.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(size_t index)
{
    // Later events move down one: after removing index 1 of three, the old index 2 is at 1.
    if (index < m_Events.size())
        m_Events.erase(m_Events.begin() + static_cast<std::ptrdiff_t>(index));
}

GUIEventManager& GetGUIEventManager() { return g_GUIEventManager.GetOrCreate(); }
GUIEventManager* GetGUIEventManagerPtr() { return g_GUIEventManager.Get(); }
