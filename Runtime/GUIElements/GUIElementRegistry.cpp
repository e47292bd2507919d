/*
 * Replays the queued adds and removes into the ordered ID set and holds the process's one
 * registry.
 */
#include "Runtime/GUIElements/GUIElementRegistry.h"

namespace
{
GUIElementRegistry* g_GUIElementRegistry = nullptr;
}

void GUIElementRegistry::ApplyPending()
{
    // Order matters: remove then add of ID 7 leaves it in, add then remove leaves it out.
    for (const Request& request : m_Pending)
    {
        if (request.add)
            m_Elements.insert(request.instanceID);
        else
            m_Elements.erase(request.instanceID);
    }
    m_Pending.clear();
}

void CreateGUIElementRegistry()
{
    if (g_GUIElementRegistry == nullptr)
        g_GUIElementRegistry = new GUIElementRegistry();
}

void DestroyGUIElementRegistry()
{
    delete g_GUIElementRegistry;
    g_GUIElementRegistry = nullptr;
}

GUIElementRegistry* GetGUIElementRegistry() { return g_GUIElementRegistry; }
