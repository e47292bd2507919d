/*
 * Keeps GI clients informed of what changed in the scene. Each Update picks the active clients and
 * takes them through four phases: pre-update, lights, environment, update. Lights and environment
 * are compared by hash with what the client stored last time, and the client is called only when
 * they differ. Level and play-mode events go straight to every client, the latter through static
 * hooks that find the registry by its global pointer. CreateGISceneManager must run before there
 * is a registry to add clients to.
 */
#include "Runtime/GI/GISceneManager.h"

#include <algorithm>
#include <new>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GISetComparison.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
GISceneManager* g_GISceneManager = nullptr;

// The scene lights of the registry a client with the mask sees: not assets, enabled, on an active game
// object, whose lightmapping mode m satisfies m == (mask & m) (area lights count as mode 2).
void SceneCollectLights(uint32_t mask, GILightSet& set)
{
    LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return;
    for (Light* light = registry->First(); light != nullptr; light = light->m_RegistryNext)
    {
        GameObject* gameObject = light->GetGameObjectPtr();
        if (light->IsPersistent() || !light->GetEnabled() || gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            continue;
        const uint32_t mode = light->GetType() == kLightArea ? 2u : static_cast<uint32_t>(light->GetLightmapping());
        // Every bit of the light's mode must be in the mask. Mode 2 passes mask 3 (3 & 2 = 2) but
        // not mask 1 (1 & 2 = 0); mode 0 passes any mask.
        if (mode != (mask & mode))
            continue;
        GILightEntry entry;
        entry.hash = ComputeLightHash(*light);
        entry.instanceID = light->GetInstanceID();
        set.Add(entry);
    }
}
} // namespace

void GILightSet::Remove(const Hash128& hash)
{
    const dynamic_array<GILightEntry>& sorted = m_Entries.GetSorted();
    // The survivors are gathered in a second array because the sorted view is a reference into
    // m_Entries, which is cleared before the refill.
    SortedGuidArray<GILightEntry> kept(kMemDefault);
    for (const GILightEntry& entry : sorted)
        if (entry.hash != hash)
            kept.push_back(entry);
    m_Entries.clear();
    for (const GILightEntry& entry : kept.GetSorted())
        m_Entries.push_back(entry);
}

void GISceneManagerClient::UpdateLights(GILightChanges& changes)
{
    // Entries are matched by hash, not by instance ID. A light whose hash changed therefore
    // arrives twice, as a removal under the old hash and an addition under the new one.
    for (const GILightEntry& entry : changes.removed)
        m_LightSet.Remove(entry.hash);
    for (const GILightEntry& entry : changes.added)
        m_LightSet.Add(entry);
}

void GISceneManagerClient::Clear()
{
    // With an empty set and a zero hash, the next comparison reports each collected light as added
    // and a non-zero environment hash as changed, so clearing forces a full resend.
    m_LightSet.Clear();
    ClearHash128(m_EnvironmentHash);
}

Hash128 GISceneManagerClient::GetEnvironmentHash() const { return ComputeEnvironmentHash(); }

GISceneManager::GISceneManager() : m_Clients(kMemDynamicArray) {}

GISceneManager::~GISceneManager() = default;

// The registry stores the bare pointer and never deletes a client, so a client must be removed
// before it is destroyed. Adding one twice makes two entries.
void GISceneManager::AddClient(GISceneManagerClient* client)
{
    if (client == nullptr)
        return;
    m_Clients.push_back(client);
    // The stable sort keeps clients of equal priority in the order they were added; those with the
    // default priority, the largest int32_t, go last. Priorities are read only here, so a later
    // change has no effect until another client is added.
    std::stable_sort(m_Clients.begin(), m_Clients.end(),
                     [](const GISceneManagerClient* a, const GISceneManagerClient* b) { return a->GetPriority() < b->GetPriority(); });
}

void GISceneManager::RemoveClient(GISceneManagerClient* client)
{
    for (auto it = m_Clients.begin(); it != m_Clients.end(); ++it)
        if (*it == client)
        {
            m_Clients.erase(it);
            return;
        }
}

void GISceneManager::RefreshLightmapMode()
{
    const LightmapSettings* settings = GetLightmapSettings();
    // Without lightmap settings the mode falls back to 0, which leaves dispatch running.
    m_LightmapMode = settings != nullptr ? settings->GetLightmapsMode() : 0;
}

void GISceneManager::OnLevelLoaded(const std::string& levelPath)
{
    RefreshLightmapMode();
    if (m_LightmapMode == 2)
        return;
    // This walks the registry's own list, so a client must not add or remove clients from inside
    // the callback.
    for (GISceneManagerClient* client : m_Clients)
        client->OnLevelLoaded(levelPath);
}

void GISceneManager::OnEnterPlayMode()
{
    RefreshLightmapMode();
    if (m_LightmapMode == 2)
        return;
    for (GISceneManagerClient* client : m_Clients)
        client->OnEnterPlayMode();
}

void GISceneManager::OnExitPlayMode()
{
    RefreshLightmapMode();
    if (m_LightmapMode == 2)
        return;
    for (GISceneManagerClient* client : m_Clients)
        client->OnExitPlayMode();
}

void GISceneManager::ClearAll()
{
    for (GISceneManagerClient* client : m_Clients)
        client->Clear();
}

void GISceneManager::Update()
{
    RefreshLightmapMode();
    if (m_LightmapMode == 2)
        return;
    // Activity is asked once per frame: a client that turns inactive during a phase still gets the
    // remaining ones. Each phase finishes for all active clients before the next begins.
    dynamic_array<GISceneManagerClient*> active(kMemTempAlloc);
    for (GISceneManagerClient* client : m_Clients)
        if (client->IsActive())
            active.push_back(client);
    if (active.empty())
        return;
    // Flags are read again in every phase, so what a client does in PreUpdate can still decide
    // which later phases it takes part in.
    for (GISceneManagerClient* client : active)
        if ((client->GetUpdateFlags() & kGIPreUpdate) != 0)
            client->PreUpdate();
    for (GISceneManagerClient* client : active)
    {
        if ((client->GetUpdateFlags() & kGIUpdateLights) == 0)
            continue;
        // The scene set is collected afresh for each client because the mode mask differs between
        // clients.
        GILightSet scene;
        SceneCollectLights(client->GetLightModeMask(), scene);
        GILightChanges changes;
        // The client's set is the current one and the scene the wanted one. If the client holds A
        // and B and the scene has B and C, A is removed, C is added and the result is 2. An
        // override of UpdateLights must bring the light set up to date, or the same changes come
        // back next frame.
        if (CompareGuidSets(client->GetLightSet().GetArray(), scene.GetArray(), changes.removed, changes.added) > 0)
            client->UpdateLights(changes);
    }
    for (GISceneManagerClient* client : active)
    {
        if ((client->GetUpdateFlags() & kGIUpdateEnvironment) == 0)
            continue;
        const Hash128 hash = client->GetEnvironmentHash();
        // The client has to store the hash it is given, as the base UpdateEnvironment does;
        // otherwise it is called again every frame.
        if (hash != client->GetStoredEnvironmentHash())
            client->UpdateEnvironment(hash);
    }
    for (GISceneManagerClient* client : active)
        if ((client->GetUpdateFlags() & kGIUpdate) != 0)
            client->Update();
}

void GISceneManager::EnterPlayModeHook()
{
    if (g_GISceneManager != nullptr)
        g_GISceneManager->OnEnterPlayMode();
}

void GISceneManager::ExitPlayModeHook()
{
    if (g_GISceneManager != nullptr)
        g_GISceneManager->OnExitPlayMode();
}

GISceneManager* GetGISceneManager() { return g_GISceneManager; }
bool HasGISceneManager() { return g_GISceneManager != nullptr; }

void CreateGISceneManager()
{
    if (g_GISceneManager != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(GISceneManager), kMemGI, alignof(GISceneManager), "", __LINE__);
    g_GISceneManager = new (memory) GISceneManager();
    // The play-mode notifications of the program's registry (a registry made elsewhere gets none).
    if (EngineHookTable* hooks = GetEngineHookTable())
    {
        hooks->reserved16.Register(&GISceneManager::EnterPlayModeHook);
        hooks->reserved17.Register(&GISceneManager::ExitPlayModeHook);
    }
}

void DestroyGISceneManager()
{
    if (g_GISceneManager == nullptr)
        return;
    // The hooks go first because they test only the global pointer, which still refers to the
    // registry while it is being destroyed.
    if (EngineHookTable* hooks = GetEngineHookTable())
    {
        hooks->reserved16.Unregister(&GISceneManager::EnterPlayModeHook);
        hooks->reserved17.Unregister(&GISceneManager::ExitPlayModeHook);
    }
    // The object was built by placement new in labelled memory, so it needs an explicit destructor
    // call and a free with the same label, not delete.
    g_GISceneManager->~GISceneManager();
    FreeWithLabel(g_GISceneManager, kMemGI);
    g_GISceneManager = nullptr;
}
