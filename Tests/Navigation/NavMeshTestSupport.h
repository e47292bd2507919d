#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Navigation/NavMesh.h"
#include "Tools/NavMeshWriter/NavMeshWriter.h"

// A mesh with tile size 10, snapping radius and climb 1 and edge climb 0.5, holding the blocks it was
// given for as long as it lives.
class NavTestMesh
{
public:
    NavTestMesh();
    ~NavTestMesh();
    NavTestMesh(const NavTestMesh&) = delete;
    NavTestMesh& operator=(const NavTestMesh&) = delete;

    dtResultCode Add(const NavTileSpec& spec, uint32_t surfaceId = 1, dtPolyHandle* outTileRef = nullptr);
    dtResultCode AddBlock(std::vector<uint8_t> block, uint32_t surfaceId = 1, dtPolyHandle* outTileRef = nullptr);
    // The reference of polygon (column, row) of the tile at (x, y) of the surface; 0 when missing.
    dtPolyHandle PolyAt(int32_t x, int32_t y, const NavTileSpec& spec, int column, int row, uint32_t surfaceId = 1) const;
    // The targets of a polygon's or off-mesh entry's links, in list order.
    std::vector<dtPolyHandle> LinkTargets(dtPolyHandle ref) const;

    dtNavMesh* mesh;

private:
    std::deque<std::vector<uint8_t>> m_Blocks;
};

// Allocation hooks that refuse, while armed, every request of the given size (0: every request) after
// letting the first `allowed` of them through.
struct NavRefusingHooks
{
    explicit NavRefusingHooks(size_t refusedSize, int allowed = 0);
    ~NavRefusingHooks();
    static size_t s_RefusedSize;
    static bool s_Armed;
    static int s_Refusals;
    static int s_Allowed;
};

#include <map>
#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Navigation/NavMeshRuntime.h"

// The object model of the navigation tests: the core classes, the area table and the stand-ins below.
void EnsureNavigationObjectModel();

// A scene's navigation settings as the hook reads them (class 196).
class TestNavMeshSettings : public LevelGameManager, public INavMeshSettings
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestNavMeshSettings, LevelGameManager, 196)
    explicit TestNavMeshSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : LevelGameManager(label, mode) {}
    int32_t GetBakeDataInstanceID() const override { return bakeData; }
    void SetBakeDataInstanceID(int32_t instanceID) override { bakeData = instanceID; }
    std::map<std::string, int32_t>& GetScenePathSurfaces() override { return scenePaths; }

    int32_t bakeData = 0;
    std::map<std::string, int32_t> scenePaths;
};

// A bake-data asset holding its data in memory.
class TestNavMeshBakeData : public NamedObject, public INavMeshBakeDataSource
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestNavMeshBakeData, NamedObject, 238)
    explicit TestNavMeshBakeData(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}
    const NavMeshBakeData& GetNavMeshBakeData() const override { return data; }

    NavMeshBakeData data;
};

// A stand-in renderer whose local bounds a test sets (the renderer classes are another area's).
class Renderer : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Renderer, Component)
    explicit Renderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    Vector3f boundsCenter{0.0f, 0.0f, 0.0f};
    Vector3f boundsExtent{0.0f, 0.0f, 0.0f};
};

// An obstacle component (class 208) whose handle a test sets; -1 is an obstacle not in the crowd.
class TestNavMeshObstacle : public Component, public INavMeshObstacle
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestNavMeshObstacle, Component, 208)
    explicit TestNavMeshObstacle(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    int32_t GetObstacleHandle() const override { return handle; }
    int32_t handle = -1;
};

// Bake data over one tile block per description (tile size 10, snapping radius and climb 1, edge climb 0.5).
NavMeshBakeData MakeBakeData(const std::vector<NavTileSpec>& tiles);
