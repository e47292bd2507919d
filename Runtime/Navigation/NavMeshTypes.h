#pragma once
#include <cstdint>

// Status words, polygon references, mesh parameters and the byte layout of one baked tile block.
// Blocks are little-endian and used in place: the records below are the block's own bytes.

// Most mesh and query operations return a status word; a failure has its top bit set.
using dtResultCode = uint32_t;

constexpr dtResultCode kNavFailure = 0x80000000u;
constexpr dtResultCode kNavSuccess = 0x40000000u;
constexpr dtResultCode kNavWrongMagic = 0x00000001u;
constexpr dtResultCode kNavWrongVersion = 0x00000002u;
constexpr dtResultCode kNavOutOfMemory = 0x00000004u;
// Also a stale or malformed reference.
constexpr dtResultCode kNavInvalidParameter = 0x00000008u;
// With success: the output buffer filled up and the result was cut.
constexpr dtResultCode kNavBufferTooSmall = 0x00000010u;
// With success: the result stops short of what was asked.
constexpr dtResultCode kNavPartialResult = 0x00000040u;

inline bool NavStatusFailed(dtResultCode status) { return (status & kNavFailure) != 0; }
inline bool NavStatusSucceeded(dtResultCode status) { return (status & kNavSuccess) != 0; }

// A polygon or off-mesh entry: bits 0-15 polygon index (or off-mesh slot), 16-19 kind, 20-47 tile
// index, 48-63 salt. 0 is the null reference.
using dtPolyHandle = uint64_t;

constexpr uint32_t kNavHandleKindPolygon = 0;
constexpr uint32_t kNavHandleKindOffMesh = 1;
constexpr uint32_t kNavMaxTileIndex = (1u << 28) - 1;

inline uint32_t NavHandlePolyIndex(dtPolyHandle ref) { return static_cast<uint32_t>(ref & 0xFFFFu); }
inline uint32_t NavHandleKind(dtPolyHandle ref) { return static_cast<uint32_t>((ref >> 16) & 0xFu); }
inline uint32_t NavHandleTileIndex(dtPolyHandle ref) { return static_cast<uint32_t>((ref >> 20) & 0xFFFFFFFu); }
inline uint32_t NavHandleSalt(dtPolyHandle ref) { return static_cast<uint32_t>(ref >> 48); }
inline dtPolyHandle NavTileBaseHandle(uint32_t tileIndex, uint32_t salt)
{
    return (static_cast<dtPolyHandle>(tileIndex) << 20) | (static_cast<dtPolyHandle>(salt & 0xFFFFu) << 48);
}
inline dtPolyHandle NavOffMeshHandle(uint32_t slot, uint32_t salt)
{
    return static_cast<dtPolyHandle>(slot & 0xFFFFu) | 0x10000u | (static_cast<dtPolyHandle>(salt & 0xFFFFu) << 48);
}

// Given once at initialisation.
struct dtMeshParams
{
    float tileSize;       // world length of a tile side on x and z
    float bakeSetting1;   // kept, not used by the mesh
    float linkSnapRadius; // horizontal snapping radius of off-mesh link ends
    float linkSnapClimb;  // vertical snapping tolerance of off-mesh link ends
    float edgeClimb;      // height tolerance when joining border edges of neighbouring tiles
};

constexpr uint32_t kNavTileMagic = 0x444E4156u; // 'D' 'N' 'A' 'V' from the most significant byte
constexpr uint32_t kNavTileVersion = 16;
constexpr int kNavMaxPolyVerts = 6;
// Neighbour codes: 0 border, 1-0x7FFF internal neighbour + 1, 0x8000 + side an edge on a tile side.
constexpr uint16_t kNavExternalLink = 0x8000;

// The first 72 bytes of a block.
struct dtTileDataHeader
{
    uint32_t magic;
    uint32_t version;
    int32_t x;
    int32_t y; // the world z axis
    uint32_t unused;
    uint32_t polyCount;
    uint32_t vertCount;
    uint32_t detailMeshCount;
    uint32_t detailVertCount;
    uint32_t detailTriCount;
    uint32_t boundsNodeCount;
    float boundsMin[3];
    float boundsMax[3];
    float quantFactor;
};
static_assert(sizeof(dtTileDataHeader) == 72, "tile header layout");

struct dtPolygonRecord
{
    uint16_t verts[kNavMaxPolyVerts];
    uint16_t neighbours[kNavMaxPolyVerts];
    uint32_t flags; // area bits a filter's include mask is matched against
    uint8_t vertCount;
    uint8_t unused[3];
};
static_assert(sizeof(dtPolygonRecord) == 32, "polygon record layout");

struct dtPolyDetailRange
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};
static_assert(sizeof(dtPolyDetailRange) == 12, "detail range layout");

// Three vertex indices and one unread value. An index below the polygon's vertex count names a
// polygon vertex, any other the detail vertex vertBase + (index - vertex count).
struct dtDetailTriangle
{
    uint16_t verts[3];
    uint16_t unused;
};
static_assert(sizeof(dtDetailTriangle) == 8, "detail triangle layout");

// Quantised bounds; index 0 or more is a leaf holding that polygon, a negative one an escape over
// the -index nodes of its subtree.
struct dtBoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};
static_assert(sizeof(dtBoundsNode) == 16, "bounds node layout");

// One off-mesh link of baked data.
struct dtOffMeshLinkRecord
{
    float start[3];
    float end[3];
    uint32_t carried32;
    uint16_t carried16;
    uint8_t area;
    uint8_t bidirectional;
};
static_assert(sizeof(dtOffMeshLinkRecord) == 32, "off-mesh link record layout");

// What addOffMeshEntry takes.
struct dtOffMeshParams
{
    float start[3];
    float end[3];
    uint32_t carried32;
    uint16_t carried16;
    float costOverride;
    bool bidirectional;
    uint32_t flags;
    uint8_t area;
};
