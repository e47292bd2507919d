#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/IHeightmap.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavMeshTypes.h"

class AwakeFromLoadQueue;
class GameObject;
class NavCrowd;
class dtNavMesh;
class dtNavMeshQuery;

// What the runtime reads of one baked navigation data set. The blocks are used in place: the data must
// outlive the mesh that holds its tiles (until the runtime's clean-up).
struct NavMeshBakeData
{
    std::vector<std::vector<uint8_t>> tiles; // tile blocks; an empty one is skipped
    float tileSize = 0.0f;
    float bakeSetting1 = 0.0f;
    float linkSnapRadius = 0.0f;
    float linkSnapClimb = 0.0f;
    float edgeClimb = 0.0f;
    std::vector<HeightmapRef> heightmaps;
    std::vector<HeightMeshPatch> heightMeshes;
    std::vector<uint8_t> offMeshLinks; // 32-byte link records
};

// One loaded data set: where it came from, the cells of the tiles it added and the off-mesh entries.
struct NavSurfaceRecord
{
    const NavMeshBakeData* data = nullptr;
    std::vector<std::pair<int32_t, int32_t>> tiles;
    std::vector<dtPolyHandle> offMeshEntries;
};

// An agent as the runtime lists it: the runtime places listed agents once data loads and takes them off
// the mesh at clean-up. The agent keeps its index in the runtime's list.
class NavMeshRuntimeAgent
{
public:
    virtual ~NavMeshRuntimeAgent() = default;
    // Tries to place the agent on the mesh (when it may be placed at all).
    virtual void PlaceOnNavMesh() = 0;
    // Removes the agent's crowd record, keeping it listed.
    virtual void RemoveFromNavMesh() = 0;
    virtual bool IsOnNavMesh() const = 0;
    virtual GameObject* GetNavAgentGameObject() const = 0;
    virtual int32_t GetNavAgentInstanceID() const = 0;

    int32_t navListIndex = -1;
};

// What the runtime reads of an obstacle component (class 208) on an agent's game object.
class INavMeshObstacle
{
public:
    virtual ~INavMeshObstacle() = default;
    virtual int32_t GetObstacleHandle() const = 0;
};

// What the scene hook reads of a scene's navigation settings object (a class deriving from class 196):
// its reference to the scene's bake data and the map from loaded scene paths to surface identifiers.
class INavMeshSettings
{
public:
    virtual ~INavMeshSettings() = default;
    virtual int32_t GetBakeDataInstanceID() const = 0;
    virtual void SetBakeDataInstanceID(int32_t instanceID) = 0;
    virtual std::map<std::string, int32_t>& GetScenePathSurfaces() = 0;
};

// What the scene hook reads of a bake-data asset.
class INavMeshBakeDataSource
{
public:
    virtual ~INavMeshBakeDataSource() = default;
    virtual const NavMeshBakeData& GetNavMeshBakeData() const = 0;
};

constexpr int32_t kNavMeshSettingsClassID = 196;
constexpr int32_t kNavMeshObstacleClassID = 208;

// The single owner of navigation state: the mesh built from baked data, its query, the height query, the
// crowd, the listed agents and one record per loaded surface. Main thread only.
class NavMeshRuntime
{
public:
    NavMeshRuntime();
    ~NavMeshRuntime();
    NavMeshRuntime(const NavMeshRuntime&) = delete;
    NavMeshRuntime& operator=(const NavMeshRuntime&) = delete;

    // The surface identifier of the added data, 0 on failure (reported).
    int32_t loadData(const NavMeshBakeData& data);
    void cleanup();

    void addAgent(NavMeshRuntimeAgent& agent);
    void removeAgent(NavMeshRuntimeAgent& agent);
    const std::vector<NavMeshRuntimeAgent*>& getAgents() const { return m_Agents; }

    dtResultCode removeOffMeshEntry(dtPolyHandle ref);

    dtNavMesh* getMesh() const { return m_Mesh; }
    dtNavMeshQuery* getQuery() const { return m_Query; }
    HeightMeshQuery* getHeightQuery() const { return m_HeightQuery; }
    NavCrowd* getCrowd() const { return m_Crowd; }
    const std::map<int32_t, NavSurfaceRecord>& getSurfaces() const { return m_Surfaces; }
    const std::set<int32_t>* getSurfaceRegistry() const { return m_SurfaceRegistry; }
    int32_t getNextSurfaceId() const { return m_NextSurfaceId; }
    float getCrowdSettingValue() const { return m_CrowdSettingValue; }
    int32_t getCrowdSettingCount() const { return m_CrowdSettingCount; }
    void setCrowdSettings(float value, int32_t count);

    // The engine's scene hook: merges the navigation data of an additively loaded scene.
    static void SceneLoaded(const char* path, AwakeFromLoadQueue& loadedObjects, int loadMode);

private:
    bool createMesh(const NavMeshBakeData& data);
    void freeMesh();
    int32_t addData(const NavMeshBakeData& data);

    float m_TileSize = 0.0f;
    float m_BakeSetting1 = 0.0f;
    float m_LinkSnapRadius = 0.0f;
    float m_LinkSnapClimb = 0.0f;
    float m_EdgeClimb = 0.0f;
    float m_CrowdSettingValue = 2.0f;
    int32_t m_CrowdSettingCount = 100;
    std::vector<NavMeshRuntimeAgent*> m_Agents;
    NavCrowd* m_Crowd = nullptr;
    std::set<int32_t>* m_SurfaceRegistry = nullptr;
    dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
    int32_t m_NextSurfaceId = 1;
    std::map<int32_t, NavSurfaceRecord> m_Surfaces;
};

// Created on first use; the start-up table's clean-up pass destroys it.
NavMeshRuntime& GetNavMeshRuntime();
// Null until the first GetNavMeshRuntime and after the clean-up pass.
NavMeshRuntime* GetNavMeshRuntimePtr();
