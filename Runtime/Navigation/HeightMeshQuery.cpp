/*
 * Finds the ground height under a point by testing a small square column around it against
 * registered triangle meshes and terrain heightmaps. addSurface validates the patches once and
 * stores only list pointers, which lets the queries index vertices and walk nodes without bounds
 * checks; the lists must therefore not change into something invalid afterwards. getHeight lifts
 * the point by the vertical range, asks both sources for their highest ground strictly below the
 * lifted point, and keeps the nearer answer. init sets that range and the column's half-width.
 */
#include "Runtime/Navigation/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/ModuleInterfaces.h"

namespace
{
constexpr int kHeightClipCapacity = 16;

// Keeps the part of a convex polygon where the plane value sign * (v[axis] - offset) is 0 or more.
int HeightMeshClip(const Vector3f* in, int count, Vector3f* out, int axis, float offset, float sign)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % count];
        const float da = sign * (a[axis] - offset);
        const float db = sign * (b[axis] - offset);
        if (da >= 0.0f)
            out[written++] = a;
        // The edge crosses the plane, so da and db lie on different sides and da - db is not zero.
        // With da = 1 and db = -3, t is 0.25, a quarter of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            const float t = da / (da - db);
            out[written++] = Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        }
    }
    return written;
}

// The highest point of the triangle inside the column [x - s, x + s] x [z - s, z + s].
bool HeightMeshTriangleTop(const Vector3f& a, const Vector3f& b, const Vector3f& c, float x, float z, float s, float& outTop)
{
    // Each clip adds at most one vertex to a convex polygon: 3 + 4 fits in the buffers.
    Vector3f first[kHeightClipCapacity] = {a, b, c};
    Vector3f second[kHeightClipCapacity];
    // Sign 1 keeps x >= the offset and sign -1 keeps x <= it, so two calls per axis cut out the
    // slab. The buffers swap roles each time because a clip reads its input while writing its
    // output; after four clips the result is in first.
    int count = HeightMeshClip(first, 3, second, 0, x - s, 1.0f);
    if (count < 3)
        return false;
    count = HeightMeshClip(second, count, first, 0, x + s, -1.0f);
    if (count < 3)
        return false;
    count = HeightMeshClip(first, count, second, 2, z - s, 1.0f);
    if (count < 3)
        return false;
    count = HeightMeshClip(second, count, first, 2, z + s, -1.0f);
    if (count < 3)
        return false;
    // Height is linear over a flat polygon, so its maximum lies at a corner and the clipped
    // corners are enough.
    float top = first[0].y;
    for (int i = 1; i < count; ++i)
        top = first[i].y > top ? first[i].y : top;
    outTop = top;
    return true;
}
} // namespace

void HeightMeshQuery::init(float verticalRange, float step)
{
    m_VerticalRange = verticalRange;
    // Keeps the column from collapsing to zero width; a NaN step also ends up as 0.001 because the
    // comparison fails.
    m_Step = step > 0.001f ? step : 0.001f;
}

bool HeightMeshQuery::ValidatePatches(const std::vector<HeightMeshPatch>& patches)
{
    for (const HeightMeshPatch& patch : patches)
    {
        if (patch.indices.size() % 3 != 0)
            return false;
        for (int32_t index : patch.indices)
        {
            if (index < 0 || static_cast<uint64_t>(index) >= patch.vertices.size())
                return false;
        }
        const uint64_t triangleCount = patch.indices.size() / 3;
        const uint64_t nodeCount = patch.nodes.size();
        for (uint64_t n = 0; n < nodeCount; ++n)
        {
            const HeightMeshNode& node = patch.nodes[n];
            // An escape may land exactly on the node count, which ends the walk: with 10 nodes,
            // index -3 passes at n = 7 but fails at n = 8. The sums are done in 64 bits so that
            // extreme values can't wrap.
            if (node.index >= 0)
            {
                if (node.count < 0 || static_cast<uint64_t>(node.index) + static_cast<uint64_t>(node.count) > triangleCount)
                    return false;
            }
            else if (n + static_cast<uint64_t>(-static_cast<int64_t>(node.index)) > nodeCount)
                return false;
        }
    }
    return true;
}

bool HeightMeshQuery::addSurface(int32_t surfaceId, const std::vector<HeightMeshPatch>* heightMeshes, const std::vector<HeightmapRef>* heightmaps)
{
    if (heightMeshes != nullptr && !ValidatePatches(*heightMeshes))
        return false;
    const bool hasMeshes = heightMeshes != nullptr && !heightMeshes->empty();
    const bool hasHeightmaps = heightmaps != nullptr && !heightmaps->empty();
    // Registering an id again replaces its entry, while two empty or null lists leave an earlier
    // entry in place and still return true.
    if (hasMeshes || hasHeightmaps)
        m_Surfaces[surfaceId] = Sources(heightMeshes, heightmaps);
    return true;
}

bool HeightMeshQuery::heightMeshHeight(const Vector3f& point, float& outHeight) const
{
    const float s = m_Step;
    const float x = point.x;
    const float top = point.y;
    const float z = point.z;
    float best = -std::numeric_limits<float>::infinity();
    for (const auto& surface : m_Surfaces)
    {
        if (surface.second.first == nullptr)
            continue;
        for (const HeightMeshPatch& patch : *surface.second.first)
        {
            if (std::fabs(patch.center.x - x) > patch.extents.x + s || std::fabs(patch.center.z - z) > patch.extents.z + s)
                continue;
            // Skips patches wholly above the start height or wholly below the best height so far,
            // as neither can improve the result.
            if (patch.center.y - patch.extents.y > top || patch.center.y + patch.extents.y < best)
                continue;
            auto testTriangles = [&](size_t first, size_t count) {
                for (size_t t = first; t < first + count; ++t)
                {
                    const Vector3f& a = patch.vertices[patch.indices[t * 3]];
                    const Vector3f& b = patch.vertices[patch.indices[t * 3 + 1]];
                    const Vector3f& c = patch.vertices[patch.indices[t * 3 + 2]];
                    float height;
                    // The triangle's top within the column is what must lie below the start
                    // height, so a triangle that rises past it inside the column is rejected
                    // whole.
                    if (HeightMeshTriangleTop(a, b, c, x, z, s, height) && height < top && height > best)
                        best = height;
                }
            };
            if (patch.nodes.empty())
            {
                testTriangles(0, patch.indices.size() / 3);
                continue;
            }
            const size_t nodeCount = patch.nodes.size();
            for (size_t n = 0; n < nodeCount;)
            {
                const HeightMeshNode& node = patch.nodes[n];
                // The best height rises as leaves are tested, so later nodes are pruned more
                // tightly.
                const bool overlap = node.min.x <= x + s && node.max.x >= x - s && node.min.z <= z + s && node.max.z >= z - s &&
                                     !(node.max.y < best) && !(node.min.y > top);
                const bool leaf = node.index >= 0;
                if (leaf && overlap)
                    testTriangles(static_cast<size_t>(node.index), static_cast<size_t>(node.count));
                // Nodes are stored parent first: an overlapping escape steps into its subtree, a
                // missed one jumps over it. Index -5 missed at n = 2 continues at n = 7.
                if (leaf || overlap)
                    ++n;
                else
                    n += static_cast<size_t>(-static_cast<int64_t>(node.index));
            }
        }
    }
    if (best == -std::numeric_limits<float>::infinity())
        return false;
    outHeight = best;
    return true;
}

bool HeightMeshQuery::heightmapHeight(const Vector3f& point, float& outHeight) const
{
    IHeightmap* terrain = GetHeightmapInterface();
    if (terrain == nullptr)
        return false;
    float best = -std::numeric_limits<float>::infinity();
    for (const auto& surface : m_Surfaces)
    {
        if (surface.second.second == nullptr)
            continue;
        for (const HeightmapRef& heightmap : *surface.second.second)
        {
            Object* object = InstanceIDMapFind(heightmap.instanceID);
            // Only a non-zero id that isn't found triggers a load, so a height query can pull an
            // object in.
            if (object == nullptr && heightmap.instanceID != 0)
                object = LoadObjectForInstanceID(heightmap.instanceID);
            float height;
            if (terrain->GetHeight(object, heightmap, point, height) && height < point.y && height > best)
                best = height;
        }
    }
    if (best == -std::numeric_limits<float>::infinity())
        return false;
    outHeight = best;
    return true;
}

bool HeightMeshQuery::getHeight(Vector3f& point) const
{
    if (m_Surfaces.empty())
        return false;
    // Lifting lets ground above the point count: y = 10 with range 2 searches below 12, so ground
    // at 11.5 is accepted. There is no lower limit on how far down the ground may be.
    const Vector3f raised(point.x, point.y + m_VerticalRange, point.z);
    float meshHeight = 0.0f;
    float mapHeight = 0.0f;
    const bool hasMesh = heightMeshHeight(raised, meshHeight);
    const bool hasMap = heightmapHeight(raised, mapHeight);
    // Both heights are below the lifted point, so the nearer one is also the higher: from 12, a
    // mesh at 11 beats a map at 9.
    if (hasMesh && hasMap)
        point.y = std::fabs(meshHeight - raised.y) < std::fabs(mapHeight - raised.y) ? meshHeight : mapHeight;
    else if (hasMesh)
        point.y = meshHeight;
    else if (hasMap)
        point.y = mapHeight;
    else
        return false;
    return true;
}
