#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/Hash128.h"
#include "Runtime/GI/SortedGuidArray.h"
#include "Runtime/Utilities/dynamic_array.h"

// One light a GI client has seen: the hash of its GI-relevant settings and the light's instance ID.
struct GILightEntry
{
    Hash128 hash;
    int32_t instanceID = 0;
    int32_t reserved = 0;
};

// The lights a client last saw, sorted by hash; the combined hash is the array's digest (zero when empty).
class GILightSet
{
public:
    GILightSet() : m_Entries(kMemDefault) {}
    void Add(const GILightEntry& entry) { m_Entries.push_back(entry); }
    // Removes every entry with the hash.
    void Remove(const Hash128& hash);
    void Clear() { m_Entries.clear(); }
    const Hash128& GetCombinedHash() { return m_Entries.GetDigest(); }
    const dynamic_array<GILightEntry>& GetSorted() { return m_Entries.GetSorted(); }
    SortedGuidArray<GILightEntry>& GetArray() { return m_Entries; }
    bool IsOrderChanged() const { return m_Entries.NeedsSorting(); }
    bool IsHashChanged() const { return m_Entries.IsDigestStale(); }

private:
    SortedGuidArray<GILightEntry> m_Entries;
};

// What changed between two light sets.
struct GILightChanges
{
    dynamic_array<GILightEntry> added{kMemDefault};
    dynamic_array<GILightEntry> removed{kMemDefault};
};

// Update flags a client answers with GetUpdateFlags.
enum GIClientUpdateFlags : uint32_t
{
    kGIUpdateLights = 8,
    kGIUpdateEnvironment = 16,
    kGIPreUpdate = 32,
    kGIUpdate = 64,
};

// A GI client: what the registry forwards engine events to and drives once per frame. The unnamed
// operations keep the order of the client's operations; nothing calls them.
class GISceneManagerClient
{
public:
    GISceneManagerClient() = default;
    virtual ~GISceneManagerClient() = default;
    GISceneManagerClient(const GISceneManagerClient&) = delete;
    GISceneManagerClient& operator=(const GISceneManagerClient&) = delete;

    virtual int32_t GetPriority() const { return 2147483647; }
    virtual uint32_t GetUpdateFlags() const { return 0; }
    virtual void OnEnterPlayMode() {}
    virtual void OnExitPlayMode() {}
    virtual void ReservedOperation0() {}
    virtual void OnLevelLoaded(const std::string& levelPath) {}
    virtual int32_t ReservedOperation1() = 0;
    virtual void ReservedOperation2() = 0;
    virtual int32_t ReservedOperation3() { return 1; }
    virtual void PreUpdate() {}
    virtual void ReservedOperation4() {}
    virtual void ReservedOperation5() {}
    virtual void ReservedOperation6() {}
    // Removes every removed entry by hash and appends every added one.
    virtual void UpdateLights(GILightChanges& changes);
    // Stores the hash.
    virtual void UpdateEnvironment(const Hash128& hash) { m_EnvironmentHash = hash; }
    virtual void ReservedOperation7() {}
    virtual void ReservedOperation8() {}
    virtual uint32_t GetLightModeMask() const { return 3; }
    virtual void Update() {}
    virtual void ReservedOperation9() {}
    virtual void ReservedOperation10() {}
    // Empties the light set and zeroes the environment hash.
    virtual void Clear();
    virtual void ReservedOperation11() {}
    virtual int32_t ReservedOperation12() { return -1; }
    virtual void ReleaseMaterialData() {}
    // The scene's environment hash (ComputeEnvironmentHash).
    virtual Hash128 GetEnvironmentHash() const;
    virtual bool IsActive() const { return true; }

    GILightSet& GetLightSet() { return m_LightSet; }
    const Hash128& GetStoredEnvironmentHash() const { return m_EnvironmentHash; }

protected:
    GILightSet m_LightSet;
    Hash128 m_EnvironmentHash;
};

// The registry of GI clients, one per program: it keeps them sorted by priority, forwards the level
// load, the play-mode notifications and the clean-up to them and drives them once per frame. The
// lightmap mode of the lightmap settings is read at every dispatch; mode 2 suspends every dispatch but
// the clean-up. Main thread only.
class GISceneManager
{
public:
    GISceneManager();
    ~GISceneManager();
    GISceneManager(const GISceneManager&) = delete;
    GISceneManager& operator=(const GISceneManager&) = delete;

    // Appends and sorts by priority, ascending.
    void AddClient(GISceneManagerClient* client);
    // Removes the first entry equal to it; the others keep their order.
    void RemoveClient(GISceneManagerClient* client);
    void OnLevelLoaded(const std::string& levelPath);
    void OnEnterPlayMode();
    void OnExitPlayMode();
    // Every client's Clear, whatever the lightmap mode.
    void ClearAll();
    // The per-frame work: lights, environment and each client's update.
    void Update();

    const dynamic_array<GISceneManagerClient*>& GetClients() const { return m_Clients; }
    int32_t GetLightmapMode() const { return m_LightmapMode; }

    // The engine hooks: the registry's callbacks in hook lists 16 and 17, the player-loop and level-load
    // functions (each forwards to the registry when there is one).
    static void EnterPlayModeHook();
    static void ExitPlayModeHook();

private:
    void RefreshLightmapMode();

    dynamic_array<GISceneManagerClient*> m_Clients;
    int32_t m_LightmapMode = 0;
};

GISceneManager* GetGISceneManager();
bool HasGISceneManager();
// Made and destroyed by the GI module's start-up and clean-up.
void CreateGISceneManager();
void DestroyGISceneManager();
