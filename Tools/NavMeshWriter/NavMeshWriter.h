#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavMeshTypes.h"

// Baked navigation data made in code: tile blocks of square polygons, off-mesh link records and
// height-mesh patches, for tests, fuzz seeds and benchmarks.

// One tile: polysPerSide x polysPerSide square polygons over the cell (tileX, tileY), on the plane
// y = baseHeight + slopeX * x + slopeZ * z.
struct NavTileSpec
{
    int32_t tileX = 0;
    int32_t tileY = 0;
    float tileSize = 10.0f;
    int polysPerSide = 4;
    float baseHeight = 0.0f;
    float slopeX = 0.0f;
    float slopeZ = 0.0f;
    uint32_t polyFlags = 1;
    bool boundsTree = true;
    // Adds a detail vertex at each polygon's centre (four detail triangles instead of two).
    bool detailCentre = false;
    // Bit d set: the edges on tile side d (0, 2, 4 or 6) are coded 0x8000 + d and may join the
    // neighbouring tile; clear: they are plain borders.
    uint8_t linkedSides = 0x55;
};

// Polygon index of the square in column c (along x) and row r (along z).
inline int NavTilePolyIndex(const NavTileSpec& spec, int column, int row) { return row * spec.polysPerSide + column; }

std::vector<uint8_t> BuildNavTile(const NavTileSpec& spec);
// tilesX x tilesY tiles from (spec.tileX, spec.tileY) on, each like spec.
std::vector<std::vector<uint8_t>> BuildNavTileGrid(const NavTileSpec& spec, int tilesX, int tilesY);

dtOffMeshLinkRecord MakeOffMeshLinkRecord(const float* start, const float* end, uint8_t area, bool bidirectional);
// The records as baked data stores them: 32 bytes each.
std::vector<uint8_t> OffMeshLinkBytes(const std::vector<dtOffMeshLinkRecord>& links);

// A height mesh over the triangles; with nodes, a root over leaves of up to trianglesPerLeaf triangles.
HeightMeshPatch BuildHeightMeshPatch(const std::vector<Vector3f>& vertices, const std::vector<int32_t>& indices, bool withNodes,
                                     int trianglesPerLeaf = 2);
