#include "Runtime/IMGUI/GUIEventManager.h"

namespace
{
// Types never queued: ignore, and the type the GUI uses for what it discards.
constexpr int32_t kUnqueuedTypes[] = {GUIEventRecord::kInitialType, 16};
} // namespace

void GUIEventManager::QueueEvent(const GUIEventRecord& event)
{
    for (int32_t type : kUnqueuedTypes)
        if (event.type == type)
            return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(GUIEventRecord& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_Events.erase(m_Events.begin() + index);
}

GUIEventManager& GetGUIEventManager()
{
    static GUIEventManager manager;
    return manager;
}
