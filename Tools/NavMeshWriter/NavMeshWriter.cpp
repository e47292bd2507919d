/*
 * Builds navigation mesh tiles, off-mesh link records and height mesh patches from parameters and
 * plain geometry. A tile is a square grid of quads on a sloped plane: vertices come first, as they
 * fix the height range and the quantisation, then polygons with their links, detail triangles and
 * quantised boxes, then the bounds tree over the boxes, and last the header, whose counts come
 * from the finished lists. In both kinds of tree a leaf's index is zero or more, and an inner
 * node's is minus its subtree size.
 */
#include "Tools/NavMeshWriter/NavMeshWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct NavWriterItem
{
    int polygon;
    int bmin[3];
    int bmax[3];
};

template<class T>
void NavWriterAppend(std::vector<uint8_t>& out, const T& value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// Nodes in walk order: a node, then its subtree; inner nodes carry -(subtree size) as their index.
void NavWriterSubdivide(std::vector<NavWriterItem>& items, int first, int last, std::vector<dtBoundsNode>& nodes)
{
    // The range must not be empty, because items[first] is read before any test.
    const int count = last - first;
    // An index and not a reference, because the recursive calls grow nodes and may move its
    // storage.
    const size_t at = nodes.size();
    nodes.push_back(dtBoundsNode{});
    int bmin[3] = {items[first].bmin[0], items[first].bmin[1], items[first].bmin[2]};
    int bmax[3] = {items[first].bmax[0], items[first].bmax[1], items[first].bmax[2]};
    for (int i = first + 1; i < last; ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            bmin[k] = std::min(bmin[k], items[i].bmin[k]);
            bmax[k] = std::max(bmax[k], items[i].bmax[k]);
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        nodes[at].bmin[k] = static_cast<uint16_t>(bmin[k]);
        nodes[at].bmax[k] = static_cast<uint16_t>(bmax[k]);
    }
    if (count == 1)
    {
        nodes[at].index = items[first].polygon;
        return;
    }
    // Height never decides the split; a tie goes to x.
    const int axis = (bmax[0] - bmin[0]) >= (bmax[2] - bmin[2]) ? 0 : 2;
    std::sort(items.begin() + first, items.begin() + last, [axis](const NavWriterItem& a, const NavWriterItem& b) {
        return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis];
    });
    // With two or more items both halves are non-empty, so the recursion ends: 3 items split into
    // 1 and 2.
    const int middle = first + count / 2;
    NavWriterSubdivide(items, first, middle, nodes);
    NavWriterSubdivide(items, middle, last, nodes);
    // Known only after both children are in place, and counts the node itself. Four polygons give
    // 7 nodes: the root holds -7 and each half -3, so a walk that misses a box can step that many
    // nodes ahead.
    nodes[at].index = -static_cast<int32_t>(nodes.size() - at);
}
} // namespace

// polysPerSide must be at least 1, as the cell size divides by it, and at most 255, since (n + 1)
// * (n + 1) vertices are numbered in 16 bits. n * n must also stay below kNavExternalLink, or an
// inner neighbour number could equal a side code.
std::vector<uint8_t> BuildNavTile(const NavTileSpec& spec)
{
    const int n = spec.polysPerSide;
    const float cell = spec.tileSize / static_cast<float>(n);
    const float originX = static_cast<float>(spec.tileX) * spec.tileSize;
    const float originZ = static_cast<float>(spec.tileY) * spec.tileSize;
    // Depends on world position alone, so adjacent tiles agree on heights along their common edge,
    // up to rounding.
    auto height = [&spec](float x, float z) { return spec.baseHeight + spec.slopeX * x + spec.slopeZ * z; };

    std::vector<float> verts;
    for (int r = 0; r <= n; ++r)
    {
        for (int c = 0; c <= n; ++c)
        {
            const float x = originX + static_cast<float>(c) * cell;
            const float z = originZ + static_cast<float>(r) * cell;
            verts.insert(verts.end(), {x, height(x, z), z});
        }
    }
    float minY = verts[1];
    float maxY = verts[1];
    for (size_t i = 1; i < verts.size(); i += 3)
    {
        minY = std::min(minY, verts[i]);
        maxY = std::max(maxY, verts[i]);
    }
    minY -= 0.1f;
    maxY += 0.1f;
    const float extent = std::max({spec.tileSize, maxY - minY, 0.001f});
    // The longest side spans 1000 steps: a flat tile of size 10 gets 100 steps per unit, so an
    // offset of 2.5 becomes 250.
    const float quant = 1000.0f / extent;

    auto vertexIndex = [n](int c, int r) { return static_cast<uint16_t>(r * (n + 1) + c); };
    // 0 means a border edge without a link. The sides used below are 0 for +x, 2 for +z, 4 for -x
    // and 6 for -z.
    auto sideCode = [&spec](int side) -> uint16_t {
        return (spec.linkedSides & (1u << side)) != 0 ? static_cast<uint16_t>(kNavExternalLink + side) : 0;
    };
    std::vector<dtPolygonRecord> polys;
    std::vector<dtPolyDetailRange> details;
    std::vector<float> detailVerts;
    std::vector<dtDetailTriangle> detailTris;
    std::vector<NavWriterItem> items;
    for (int r = 0; r < n; ++r)
    {
        for (int c = 0; c < n; ++c)
        {
            dtPolygonRecord poly = {};
            // Clockwise seen from above with x to the right and z up: the left of each edge, looking out of
            // the polygon over it, is the edge's first vertex.
            poly.verts[0] = vertexIndex(c, r);
            poly.verts[1] = vertexIndex(c, r + 1);
            poly.verts[2] = vertexIndex(c + 1, r + 1);
            poly.verts[3] = vertexIndex(c + 1, r);
            // Edge k runs from verts[k] to the next vertex. Inner neighbours are polygon index +
            // 1, which keeps 0 free for none: with n = 3, the middle polygon 4 gets 4, 8, 6 and 2,
            // meaning polygons 3, 7, 5 and 1.
            poly.neighbours[0] = c == 0 ? sideCode(4) : static_cast<uint16_t>(r * n + (c - 1) + 1);
            poly.neighbours[1] = r == n - 1 ? sideCode(2) : static_cast<uint16_t>((r + 1) * n + c + 1);
            poly.neighbours[2] = c == n - 1 ? sideCode(0) : static_cast<uint16_t>(r * n + (c + 1) + 1);
            poly.neighbours[3] = r == 0 ? sideCode(6) : static_cast<uint16_t>((r - 1) * n + c + 1);
            poly.flags = spec.polyFlags;
            poly.vertCount = 4;
            polys.push_back(poly);

            dtPolyDetailRange detail = {};
            detail.vertBase = static_cast<uint32_t>(detailVerts.size() / 3);
            detail.triBase = static_cast<uint32_t>(detailTris.size());
            // Indices 0 to 3 are the polygon's own vertices and 4 is the added centre, so the fan
            // is {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}. The centre lies on the same plane, so
            // the surface keeps its shape.
            if (spec.detailCentre)
            {
                const float x = originX + (static_cast<float>(c) + 0.5f) * cell;
                const float z = originZ + (static_cast<float>(r) + 0.5f) * cell;
                detailVerts.insert(detailVerts.end(), {x, height(x, z), z});
                detail.vertCount = 1;
                detail.triCount = 4;
                for (uint16_t k = 0; k < 4; ++k)
                    detailTris.push_back(dtDetailTriangle{{k, static_cast<uint16_t>((k + 1) % 4), 4}, 0});
            }
            else
            {
                detail.triCount = 2;
                detailTris.push_back(dtDetailTriangle{{0, 1, 2}, 0});
                detailTris.push_back(dtDetailTriangle{{0, 2, 3}, 0});
            }
            details.push_back(detail);

            NavWriterItem item = {};
            item.polygon = static_cast<int>(polys.size() - 1);
            float bmin[3] = {3.4e38f, 3.4e38f, 3.4e38f};
            float bmax[3] = {-3.4e38f, -3.4e38f, -3.4e38f};
            for (int k = 0; k < 4; ++k)
            {
                const float* v = &verts[poly.verts[k] * 3];
                for (int a = 0; a < 3; ++a)
                {
                    bmin[a] = std::min(bmin[a], v[a]);
                    bmax[a] = std::max(bmax[a], v[a]);
                }
            }
            const float tileMin[3] = {originX, minY, originZ};
            for (int a = 0; a < 3; ++a)
            {
                // Min is rounded down to even and max up to odd, so rounding never shrinks the box
                // and min < max holds even for a flat one: 250 on both sides becomes 250 and 251.
                item.bmin[a] = std::clamp(static_cast<int>(std::floor((bmin[a] - tileMin[a]) * quant)), 0, 65535) & 0xFFFE;
                item.bmax[a] = std::clamp(static_cast<int>(std::ceil((bmax[a] - tileMin[a]) * quant)), 0, 65535) | 1;
            }
            items.push_back(item);
        }
    }
    std::vector<dtBoundsNode> nodes;
    if (spec.boundsTree && !items.empty())
        NavWriterSubdivide(items, 0, static_cast<int>(items.size()), nodes);

    dtTileDataHeader header = {};
    header.magic = kNavTileMagic;
    header.version = kNavTileVersion;
    header.x = spec.tileX;
    header.y = spec.tileY;
    header.polyCount = static_cast<uint32_t>(polys.size());
    header.vertCount = static_cast<uint32_t>(verts.size() / 3);
    header.detailMeshCount = static_cast<uint32_t>(details.size());
    header.detailVertCount = static_cast<uint32_t>(detailVerts.size() / 3);
    header.detailTriCount = static_cast<uint32_t>(detailTris.size());
    header.boundsNodeCount = static_cast<uint32_t>(nodes.size());
    header.boundsMin[0] = originX;
    header.boundsMin[1] = minY;
    header.boundsMin[2] = originZ;
    header.boundsMax[0] = originX + spec.tileSize;
    header.boundsMax[1] = maxY;
    header.boundsMax[2] = originZ + spec.tileSize;
    header.quantFactor = quant;

    // No section offsets are stored: a reader has to derive them from the header's counts, so this
    // order is part of the format.
    std::vector<uint8_t> out;
    NavWriterAppend(out, header);
    for (float v : verts)
        NavWriterAppend(out, v);
    for (const dtPolygonRecord& poly : polys)
        NavWriterAppend(out, poly);
    for (const dtPolyDetailRange& detail : details)
        NavWriterAppend(out, detail);
    for (float v : detailVerts)
        NavWriterAppend(out, v);
    for (const dtDetailTriangle& tri : detailTris)
        NavWriterAppend(out, tri);
    for (const dtBoundsNode& node : nodes)
        NavWriterAppend(out, node);
    return out;
}

// Tiles come row by row, the one at (x, y) at position y * tilesX + x. linkedSides is copied to
// every tile, the outer ones included.
std::vector<std::vector<uint8_t>> BuildNavTileGrid(const NavTileSpec& spec, int tilesX, int tilesY)
{
    std::vector<std::vector<uint8_t>> tiles;
    for (int y = 0; y < tilesY; ++y)
    {
        for (int x = 0; x < tilesX; ++x)
        {
            NavTileSpec tile = spec;
            tile.tileX = spec.tileX + x;
            tile.tileY = spec.tileY + y;
            tiles.push_back(BuildNavTile(tile));
        }
    }
    return tiles;
}

dtOffMeshLinkRecord MakeOffMeshLinkRecord(const float* start, const float* end, uint8_t area, bool bidirectional)
{
    dtOffMeshLinkRecord link = {};
    for (int i = 0; i < 3; ++i)
    {
        link.start[i] = start[i];
        link.end[i] = end[i];
    }
    link.area = area;
    link.bidirectional = bidirectional ? 1 : 0;
    return link;
}

// No count is written; it follows from the byte length divided by the record size.
std::vector<uint8_t> OffMeshLinkBytes(const std::vector<dtOffMeshLinkRecord>& links)
{
    std::vector<uint8_t> out;
    for (const dtOffMeshLinkRecord& link : links)
        NavWriterAppend(out, link);
    return out;
}

HeightMeshPatch BuildHeightMeshPatch(const std::vector<Vector3f>& vertices, const std::vector<int32_t>& indices, bool withNodes,
                                     int trianglesPerLeaf)
{
    HeightMeshPatch patch;
    patch.vertices = vertices;
    patch.indices = indices;
    // The box covers all vertices, including any that no triangle uses; without vertices it
    // collapses to zero.
    Vector3f bmin = vertices.empty() ? Vector3f::zero : vertices[0];
    Vector3f bmax = bmin;
    for (const Vector3f& v : vertices)
    {
        for (int k = 0; k < 3; ++k)
        {
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
    }
    patch.center = (bmin + bmax) * 0.5f;
    patch.extents = (bmax - bmin) * 0.5f;
    if (!withNodes)
        return patch;
    const int triangleCount = static_cast<int>(indices.size() / 3);
    // At least 1, or the loop below would not advance.
    const int perLeaf = std::max(trianglesPerLeaf, 1);
    // The root goes in first, but its index is set last, once the leaves are counted. Five
    // triangles at two per leaf give leaves (0, 2), (2, 2), (4, 1) and a root index of -4; no
    // triangles give -1.
    patch.nodes.push_back(HeightMeshNode{bmin, bmax, 0, 0});
    for (int first = 0; first < triangleCount; first += perLeaf)
    {
        const int count = std::min(perLeaf, triangleCount - first);
        Vector3f lo = vertices[indices[first * 3]];
        Vector3f hi = lo;
        for (int t = first; t < first + count; ++t)
        {
            for (int k = 0; k < 3; ++k)
            {
                const Vector3f& v = vertices[indices[t * 3 + k]];
                for (int a = 0; a < 3; ++a)
                {
                    lo[a] = std::min(lo[a], v[a]);
                    hi[a] = std::max(hi[a], v[a]);
                }
            }
        }
        patch.nodes.push_back(HeightMeshNode{lo, hi, first, count});
    }
    patch.nodes[0].index = -static_cast<int32_t>(patch.nodes.size());
    return patch;
}
