#pragma once
#include <cmath>

// Small vector helpers of the navigation mesh on 3-float points. "Horizontal" means the x-z plane.

inline void NavVcopy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

inline void NavVset(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline void NavVlerp(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

inline float NavVdistSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}

inline float NavVdist(const float* a, const float* b) { return std::sqrt(NavVdistSqr(a, b)); }

inline float NavVdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

// Points closer than 2^-28 (squared) are the same point.
inline bool NavVequal(const float* a, const float* b) { return NavVdistSqr(a, b) < 1.0f / 268435456.0f; }

// Twice the signed area of (a, b, c) in the x-z plane; positive when c lies left of a -> b, where a
// polygon's left side, seen from inside looking out over an edge, is the edge's first vertex.
inline float NavTriArea2D(const float* a, const float* b, const float* c)
{
    return (b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]);
}

// Squared horizontal distance from pt to segment p-q; t receives the parameter of the nearest point.
inline float NavDistPtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0.0f)
        t /= d;
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    // NaN coordinates end with t NaN; keep it a number so callers interpolate inside the segment.
    if (!(t == t))
        t = 0.0f;
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

// Even-odd crossing test in the horizontal plane.
inline bool NavPointInPolygon(const float* pt, const float* verts, int count)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
    }
    return inside;
}

// The even-odd test, and for every edge i (vertex i to i + 1) the squared horizontal distance to the
// point and the parameter of its nearest point.
inline bool NavDistancePtPolyEdgesSqr(const float* pt, const float* verts, int count, float* edgeDist, float* edgeT)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
    }
    for (int i = 0; i < count; ++i)
    {
        const int next = i + 1 < count ? i + 1 : 0;
        edgeDist[i] = NavDistPtSegSqr2D(pt, &verts[i * 3], &verts[next * 3], edgeT[i]);
    }
    return inside;
}

// The closest point of triangle a-b-c to p, in three dimensions (Voronoi regions of the triangle).
inline void NavClosestPtPointTriangle(float* out, const float* p, const float* a, const float* b, const float* c)
{
    const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const float d1 = ab[0] * ap[0] + ab[1] * ap[1] + ab[2] * ap[2];
    const float d2 = ac[0] * ap[0] + ac[1] * ap[1] + ac[2] * ap[2];
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        NavVcopy(out, a);
        return;
    }
    const float bp[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
    const float d3 = ab[0] * bp[0] + ab[1] * bp[1] + ab[2] * bp[2];
    const float d4 = ac[0] * bp[0] + ac[1] * bp[1] + ac[2] * bp[2];
    if (d3 >= 0.0f && d4 <= d3)
    {
        NavVcopy(out, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        const float v = d1 / (d1 - d3);
        NavVset(out, a[0] + v * ab[0], a[1] + v * ab[1], a[2] + v * ab[2]);
        return;
    }
    const float cp[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const float d5 = ab[0] * cp[0] + ab[1] * cp[1] + ab[2] * cp[2];
    const float d6 = ac[0] * cp[0] + ac[1] * cp[1] + ac[2] * cp[2];
    if (d6 >= 0.0f && d5 <= d6)
    {
        NavVcopy(out, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        NavVset(out, a[0] + w * ac[0], a[1] + w * ac[1], a[2] + w * ac[2]);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        NavVset(out, b[0] + w * (c[0] - b[0]), b[1] + w * (c[1] - b[1]), b[2] + w * (c[2] - b[2]));
        return;
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    NavVset(out, a[0] + ab[0] * v + ac[0] * w, a[1] + ab[1] * v + ac[1] * w, a[2] + ab[2] * v + ac[2] * w);
}

// A tile coordinate from a world quotient: clamped to +-16777216 (NaN counts as 0), then floored.
inline int NavTileCoordinate(float quotient)
{
    if (!(quotient == quotient))
        quotient = 0.0f;
    if (quotient < -16777216.0f)
        quotient = -16777216.0f;
    else if (quotient > 16777216.0f)
        quotient = 16777216.0f;
    return static_cast<int>(std::floor(quotient));
}
