#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/IHeightmap.h"
#include "Runtime/Math/Vector3f.h"

// Bounds node of a height mesh: a leaf (index 0 or more) holds the triangles index .. index + count - 1,
// an escape (negative index) skips the -index nodes of its subtree.
struct HeightMeshNode
{
    Vector3f min;
    Vector3f max;
    int32_t index;
    int32_t count;
};

// One height mesh of baked data: a triangle soup with an optional bounds tree.
struct HeightMeshPatch
{
    std::vector<Vector3f> vertices;
    std::vector<int32_t> indices; // three per triangle
    std::vector<HeightMeshNode> nodes;
    Vector3f center;
    Vector3f extents;
};

// The true ground height under a point, from the height meshes and terrain heightmaps that come with
// each loaded surface's baked data. The lists belong to the baked data and are not copied: they must
// outlive their registration.
class HeightMeshQuery
{
public:
    HeightMeshQuery() = default;
    virtual ~HeightMeshQuery() = default;

    void init(float verticalRange, float step);
    // Registers a surface's sources when either list holds something. A malformed patch list (an index
    // outside the vertices, a node run outside the indices, an escape past the last node) is refused
    // with false and nothing registered.
    bool addSurface(int32_t surfaceId, const std::vector<HeightMeshPatch>* heightMeshes, const std::vector<HeightmapRef>* heightmaps);
    // On success the point's y becomes the ground height.
    bool getHeight(Vector3f& point) const;

    static bool ValidatePatches(const std::vector<HeightMeshPatch>& patches);

    float getVerticalRange() const { return m_VerticalRange; }
    float getStep() const { return m_Step; }

private:
    bool heightMeshHeight(const Vector3f& point, float& outHeight) const;
    bool heightmapHeight(const Vector3f& point, float& outHeight) const;

    using Sources = std::pair<const std::vector<HeightMeshPatch>*, const std::vector<HeightmapRef>*>;
    std::map<int32_t, Sources> m_Surfaces;
    float m_VerticalRange = 0.0f;
    float m_Step = 0.001f;
};
