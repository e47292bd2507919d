#include "Runtime/BaseClasses/CursorManager.h"

#include <cmath>
#include <map>
#include <new>

#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr float kHotspotTolerance = 1e-6f;

struct CursorManager
{
    CursorEntry defaultCursor;
    CursorEntry currentCursor;
    std::map<uint32_t, CursorEntry> remembered;
};

CursorManager* g_CursorManager = nullptr;

CursorManager& GetCursorManager()
{
    if (g_CursorManager == nullptr)
        g_CursorManager = new (EngineAlloc(sizeof(CursorManager))) CursorManager();
    return *g_CursorManager;
}
}

void SetCursor(const CursorTexture* texture, int32_t, float hotspotX, float hotspotY)
{
    CursorManager& manager = GetCursorManager();
    if (texture == nullptr)
    {
        manager.currentCursor = manager.defaultCursor;
        return;
    }
    auto it = manager.remembered.find(texture->deviceTextureID);
    if (it != manager.remembered.end())
    {
        const CursorEntry& entry = it->second;
        if (std::fabs(hotspotX - entry.hotspotX) <= kHotspotTolerance && std::fabs(hotspotY - entry.hotspotY) <= kHotspotTolerance)
        {
            manager.currentCursor = entry;
            return;
        }
        manager.remembered.erase(it);
    }
    const CursorEntry entry{0, texture->instanceID, hotspotX, hotspotY};
    manager.remembered.emplace(texture->deviceTextureID, entry);
    manager.currentCursor = entry;
}

void SetDefaultCursor(const CursorTexture* texture, float hotspotX, float hotspotY)
{
    if (texture == nullptr)
        return;
    CursorManager& manager = GetCursorManager();
    manager.defaultCursor = CursorEntry{0, texture->instanceID, hotspotX, hotspotY};
    manager.currentCursor = manager.defaultCursor;
}

void DestroyCursorManager()
{
    if (g_CursorManager == nullptr)
        return;
    g_CursorManager->~CursorManager();
    EngineFree(g_CursorManager);
    g_CursorManager = nullptr;
}

CursorEntry GetCurrentCursor() { return GetCursorManager().currentCursor; }
CursorEntry GetDefaultCursor() { return GetCursorManager().defaultCursor; }
size_t GetRememberedCursorCount() { return GetCursorManager().remembered.size(); }
