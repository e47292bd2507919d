/*
 * Turns 2D contours into triangles with the GLU tessellator, welds equal positions and can join
 * the triangles into larger convex polygons. Contours are collected first and used up by one
 * Tessellate call. During that call GLU reports through the callbacks into a TessRun, which
 * gathers raw vertex indices. These are then remapped to the welded vertex list and written out as
 * fixed-size index groups.
 */
#include "Runtime/Tessellator/PolygonTessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "Runtime/Core/Log.h"

namespace
{
struct TessVertex
{
    GLdouble coords[3];
    int index; // into the raw vertex list
};

// What the sweep reports while it runs; lives on the stack of one Tessellate call.
struct TessRun
{
    std::deque<TessVertex> vertices; // stable addresses: the sweep keeps pointers into it
    std::vector<int> triangleCorners; // raw vertex indices, three per triangle
    bool failed = false;

    TessVertex* NewVertex(double x, double y)
    {
        // The size is read before the push, so the index equals the vertex's position in the
        // deque.
        vertices.push_back(TessVertex{{x, y, 0.0}, static_cast<int>(vertices.size())});
        return &vertices.back();
    }
};

void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {} // its presence makes the sweep emit plain triangles
void GLAPIENTRY OnEnd(void*) {}

// vertexData is the pointer given to gluTessVertex, or the one OnCombine returned for a vertex the
// sweep created.
void GLAPIENTRY OnVertex(void* vertexData, void* runData)
{
    static_cast<TessRun*>(runData)->triangleCorners.push_back(static_cast<TessVertex*>(vertexData)->index);
}

// GLU calls this when it needs a vertex that was not supplied, such as where two edges cross. The
// source vertices and their weights are ignored because a vertex carries nothing but its position.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* runData)
{
    *out = static_cast<TessRun*>(runData)->NewVertex(coords[0], coords[1]);
}

// Records the failure and lets GLU carry on; Tessellate reads the flag once the sweep is over.
void GLAPIENTRY OnError(GLenum, void* runData)
{
    static_cast<TessRun*>(runData)->failed = true;
}

GLenum ToGluWinding(TessWindingRule rule)
{
    switch (rule)
    {
        case kTessWindingNonZero: return GLU_TESS_WINDING_NONZERO;
        case kTessWindingPositive: return GLU_TESS_WINDING_POSITIVE;
        case kTessWindingNegative: return GLU_TESS_WINDING_NEGATIVE;
        case kTessWindingAbsGeqTwo: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        case kTessWindingOdd:
        default: return GLU_TESS_WINDING_ODD;
    }
}

// Twice the signed area of the triangle o, a, b: positive when counter-clockwise with y up, 0 when
// collinear. For (0,0), (2,0), (0,1) it gives 2. Coordinates are widened to double before the
// subtraction to limit rounding.
double Cross(const float* v, int o, int a, int b)
{
    const double ox = v[2 * o], oy = v[2 * o + 1];
    return (v[2 * a] - ox) * (v[2 * b + 1] - oy) - (v[2 * a + 1] - oy) * (v[2 * b] - ox);
}

// Direction is part of the key: 1 -> 2 and 2 -> 1 give different values.
uint64_t EdgeKey(int from, int to)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Joins neighbouring convex polygons while the result stays convex and within maxSize corners.
// Walks the polygons in order so the result does not depend on hashing.
std::vector<std::vector<int>> MergeConvex(std::vector<std::vector<int>> polygons, const float* vertices, int maxSize)
{
    // Counter-clockwise neighbours run their shared edge in opposite directions, so looking up b
    // -> a finds the polygon across a -> b. This depends on all input polygons having the same
    // winding.
    std::unordered_map<uint64_t, int> owner; // directed edge -> polygon
    for (int p = 0; p < static_cast<int>(polygons.size()); ++p)
        for (size_t i = 0; i < polygons[p].size(); ++i)
            owner[EdgeKey(polygons[p][i], polygons[p][(i + 1) % polygons[p].size()])] = p;

    std::vector<bool> alive(polygons.size(), true);
    for (int p = 0; p < static_cast<int>(polygons.size()); ++p)
    {
        // A merge gives the polygon new edges, so the scan starts again from its first corner
        // until a full pass joins nothing.
        bool merged = true;
        while (alive[p] && merged)
        {
            merged = false;
            std::vector<int>& poly = polygons[p];
            const int n = static_cast<int>(poly.size());
            for (int i = 0; i < n && !merged; ++i)
            {
                const int a = poly[i], b = poly[(i + 1) % n];
                auto it = owner.find(EdgeKey(b, a));
                if (it == owner.end() || it->second == p || !alive[it->second])
                    continue;
                std::vector<int>& other = polygons[it->second];
                const int m = static_cast<int>(other.size());
                // The two shared corners are counted once: two triangles make 3 + 3 - 2 = 4
                // corners.
                if (n + m - 2 > maxSize)
                    continue;
                // other runs b -> ... -> a; splice its corners after a, without b and a themselves.
                const int bAt = static_cast<int>(std::find(other.begin(), other.end(), b) - other.begin());
                // Example: poly 0, 1, 2 meets other 2, 1, 3 at a = 1, b = 2. The loop writes 2, 0,
                // 1 and then 3, the one corner of other that is not shared.
                std::vector<int> joined;
                joined.reserve(n + m - 2);
                for (int k = 0; k < n; ++k)
                {
                    joined.push_back(poly[(i + 1 + k) % n]); // starts at b, ends at a
                    if (k == n - 1)
                        for (int j = 2; j < m; ++j)
                            joined.push_back(other[(bAt + j) % m]);
                }
                // Each corner must turn left or run straight on; collinear corners pass and stay
                // in the polygon.
                bool convex = true;
                const int size = static_cast<int>(joined.size());
                for (int k = 0; k < size && convex; ++k)
                    convex = Cross(vertices, joined[k], joined[(k + 1) % size], joined[(k + 2) % size]) >= 0.0;
                if (!convex)
                    continue;
                // Saved first because the erasing below removes the entry `it` points to.
                const int gone = it->second;
                alive[gone] = false;
                for (size_t k = 0; k < other.size(); ++k)
                    owner.erase(EdgeKey(other[k], other[(k + 1) % other.size()]));
                // Must come before poly is replaced, since the keys are built from its old
                // corners. It also drops a -> b, which now lies inside the joined polygon.
                for (int k = 0; k < n; ++k)
                    owner.erase(EdgeKey(poly[k], poly[(k + 1) % n]));
                poly = std::move(joined);
                for (size_t k = 0; k < poly.size(); ++k)
                    owner[EdgeKey(poly[k], poly[(k + 1) % poly.size()])] = p;
                merged = true;
            }
        }
    }
    std::vector<std::vector<int>> result;
    for (size_t p = 0; p < polygons.size(); ++p)
        if (alive[p])
            result.push_back(std::move(polygons[p]));
    return result;
}
}

PolygonTessellator::PolygonTessellator() = default;
PolygonTessellator::~PolygonTessellator() = default;

// Copies the points, so the caller's array is not needed afterwards. The stride is in bytes, so x
// and y may sit at the start of a larger vertex structure.
void PolygonTessellator::AddContour(const float* points, int count, int strideBytes)
{
    if (points == nullptr || count <= 0)
        return;
    std::vector<float> contour;
    contour.reserve(static_cast<size_t>(count) * 2);
    const char* at = reinterpret_cast<const char*>(points);
    for (int i = 0; i < count; ++i, at += strideBytes)
    {
        float xy[2];
        std::memcpy(xy, at, sizeof(xy));
        contour.push_back(xy[0]);
        contour.push_back(xy[1]);
    }
    m_Contours.push_back(std::move(contour));
}

bool PolygonTessellator::Tessellate(TessWindingRule rule, int polygonSize)
{
    m_Elements.clear();
    m_Vertices.clear();
    m_PolygonSize = std::max(polygonSize, 3);
    std::vector<std::vector<float>> contours;
    // Emptied before any early return, so a failed call does not leave its contours for the next
    // one.
    contours.swap(m_Contours);

    // The sweep refuses an infinite coordinate but follows a NaN into a crash: refuse both here.
    for (size_t c = 0; c < contours.size(); ++c)
    {
        for (size_t i = 0; i < contours[c].size(); ++i)
        {
            if (!std::isfinite(contours[c][i]))
            {
                ErrorString(FormatToString("PolygonTessellator: point %zu of contour %zu has a coordinate that is not a finite number; nothing was tessellated.",
                                           i / 2, c));
                return false;
            }
        }
    }

    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    TessRun run;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, ToGluWinding(rule));
    // A fixed +z normal spares GLU from estimating one and settles the winding sign:
    // counter-clockwise contours count as positive.
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    // This pointer reaches each _DATA callback as its last argument.
    gluTessBeginPolygon(tess, &run);
    for (const std::vector<float>& contour : contours)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i + 1 < contour.size(); i += 2)
        {
            TessVertex* v = run.NewVertex(contour[i], contour[i + 1]);
            gluTessVertex(tess, v->coords, v);
        }
        gluTessEndContour(tess);
    }
    // GLU finishes the tessellation inside this call, so run is complete afterwards and the
    // tessellator can be deleted.
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    // Both output lists are still empty here, so a failure yields no partial result.
    if (run.failed || run.triangleCorners.size() % 3 != 0)
        return false;

    // One output vertex per distinct position, numbered in order of first use.
    std::map<std::pair<float, float>, int> byPosition;
    // Raw index to output index, -1 until a triangle uses the vertex; unused vertices never reach
    // m_Vertices.
    std::vector<int> remap(run.vertices.size(), -1);
    for (int raw : run.triangleCorners)
    {
        if (remap[raw] >= 0)
            continue;
        const TessVertex& v = run.vertices[raw];
        // The sweep works in double but the output is float, so points that differ only beyond
        // float precision share a key and merge.
        const std::pair<float, float> key(static_cast<float>(v.coords[0]), static_cast<float>(v.coords[1]));
        // emplace keeps an existing entry, so a repeated position gets its earlier index back.
        auto inserted = byPosition.emplace(key, static_cast<int>(m_Vertices.size() / 2));
        if (inserted.second)
        {
            m_Vertices.push_back(key.first);
            m_Vertices.push_back(key.second);
        }
        remap[raw] = inserted.first->second;
    }

    std::vector<std::vector<int>> polygons;
    for (size_t t = 0; t < run.triangleCorners.size(); t += 3)
    {
        int a = remap[run.triangleCorners[t]], b = remap[run.triangleCorners[t + 1]], c = remap[run.triangleCorners[t + 2]];
        if (a == b || b == c || a == c)
            continue; // collapsed by merging coincident points
        // Measured again on the rounded positions, because rounding can flatten or flip a thin
        // triangle. Flat ones are dropped and clockwise ones reversed, which gives MergeConvex the
        // uniform winding it needs.
        const double area = Cross(m_Vertices.data(), a, b, c);
        if (area == 0.0)
            continue;
        if (area < 0.0)
            std::swap(b, c);
        polygons.push_back({a, b, c});
    }
    // At size 3 no merge could fit, as even two triangles make four corners.
    if (m_PolygonSize > 3)
        polygons = MergeConvex(std::move(polygons), m_Vertices.data(), m_PolygonSize);

    m_Elements.reserve(polygons.size() * m_PolygonSize);
    for (const std::vector<int>& poly : polygons)
    {
        m_Elements.insert(m_Elements.end(), poly.begin(), poly.end());
        // With a polygon size of 6, a quad writes its four indices and two kTessUndefined. No
        // polygon exceeds m_PolygonSize, so the unsigned subtraction cannot wrap.
        m_Elements.insert(m_Elements.end(), m_PolygonSize - poly.size(), kTessUndefined);
    }
    // Success can still mean empty output, for instance when every triangle was flat.
    return true;
}
