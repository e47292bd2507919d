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

// Allocation hooks that refuse, while armed, every request of the given size (0: every request).
struct NavRefusingHooks
{
    explicit NavRefusingHooks(size_t refusedSize);
    ~NavRefusingHooks();
    static size_t s_RefusedSize;
    static bool s_Armed;
    static int s_Refusals;
};
