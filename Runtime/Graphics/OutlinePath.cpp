/*
 * Reduces a closed boundary to the vertices that shape it and prepares them for simplification.
 * Step directions pick rough corners, a farthest-from-chord split adds back vertices needed
 * between them, and the survivors are pushed along their normals before the bounds are taken. A
 * copy of the result is stored apart from the working points. Normals and turns depend on both
 * neighbours, so they go stale when a neighbour moves.
 */
#include "Runtime/Graphics/OutlinePath.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <utility>

#include "Runtime/Graphics/Internal/OutlineGeometry.h"

void OutlinePath::Prepare(std::vector<OutlinePoint> points, int width, int height, int32_t sign, float area, float offset)
{
    m_Width = width;
    m_Height = height;
    m_Sign = sign;
    m_Area = area;
    m_Points = std::move(points);
    // Must precede the bounds and the copy, which both have to see the reduced, offset points.
    ReduceToCorners(offset);
    ComputeBounds();
    m_PreparedPoints = m_Points;
}

void OutlinePath::SetPreparedPoints(std::vector<OutlinePoint> points, int width, int height, int32_t sign, float area)
{
    m_Width = width;
    m_Height = height;
    m_Sign = sign;
    m_Area = area;
    m_Points = std::move(points);
    ComputeBounds();
    m_PreparedPoints = m_Points;
}

int OutlinePath::Wrap(int i) const
{
    const int n = static_cast<int>(m_Points.size());
    // The remainder keeps the sign of i: with 5 points, -1 stays -1 and becomes 4 below. An empty
    // path would divide by zero.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

void OutlinePath::ReduceToCorners(float offset)
{
    const int n = static_cast<int>(m_Points.size());
    // Such a path is neither reduced nor offset.
    if (n < 3)
        return;

    // The step code of point i describes the step to point i+1; repeated points have none.
    std::vector<int> codes(n);
    for (int i = 0; i < n; ++i)
    {
        const OutlinePoint& a = m_Points[i];
        const OutlinePoint& b = m_Points[(i + 1) % n];
        // The difference is taken backwards: a step of (1, 0) is looked up as (-1, 0), number 0,
        // and gets code 1; a step of (0, 1) gets code 3.
        const int direction = OutlineDirectionNumber(a.x - b.x, a.y - b.y);
        codes[i] = direction < 0 ? -1 : (direction + 1) % 8;
    }

    // A corner ends a run of steps once a step leaves the run's direction by more than one
    // eighth turn, or once the steps since the last corner have taken three directions.
    std::vector<int> corners(1, 0);
    int runCode = -1;
    unsigned seen = 0;
    for (int i = 0; i < n; ++i)
    {
        const int code = codes[i];
        if (code < 0)
            continue;
        seen |= 1u << code;
        if (runCode < 0)
        {
            runCode = code;
            continue;
        }
        const int turn = (code - runCode + 8) % 8;
        // Codes 1, 3 turn by 2 and end the run; codes 1, 2, 0 stay within one eighth turn of 1,
        // but the third distinct code ends it.
        if ((turn != 0 && turn != 1 && turn != 7) || std::popcount(seen) >= 3)
        {
            corners.push_back(i);
            seen = 0;
            runCode = -1;
        }
    }

    std::vector<int> kept;
    const int cornerCount = static_cast<int>(corners.size());
    // Each call appends the span's end but not its start, so a corner shared by two spans is kept
    // once. The last span wraps round to point 0.
    for (int c = 0; c < cornerCount; ++c)
        SplitAtFarthestFromChord(corners[c], corners[(c + 1) % cornerCount], m_Points, kept);

    std::vector<OutlinePoint> reduced;
    reduced.reserve(kept.size());
    for (int index : kept)
        reduced.push_back(m_Points[index]);
    m_Points = std::move(reduced);

    const int count = static_cast<int>(m_Points.size());
    // All normals are computed before any point moves, since each depends on its neighbours'
    // positions.
    for (int i = 0; i < count; ++i)
        ComputeNormal(i);
    for (OutlinePoint& p : m_Points)
    {
        p.x += p.normalX * offset;
        p.y += p.normalY * offset;
    }
}

void OutlinePath::SplitAtFarthestFromChord(int from, int to, const std::vector<OutlinePoint>& source, std::vector<int>& kept) const
{
    const int n = static_cast<int>(source.size());
    if (n == 0)
        return;
    // Spans still to do, the next one on top; a split pushes its second half first so the first
    // half is finished (and ends in the split point) before the second half starts.
    std::vector<std::pair<int, int>> pending;
    pending.emplace_back(from, to);
    while (!pending.empty())
    {
        const auto [f, t] = pending.back();
        pending.pop_back();
        // Nothing lies between the ends; equal ends occur when the path has a single corner.
        if (t == f || t == (f + 1) % n)
        {
            kept.push_back(t);
            continue;
        }
        const OutlinePoint& a = source[f];
        const OutlinePoint& b = source[t];
        int farthest = f;
        float farthestValue = -1.0f;
        for (int k = f;; k = (k + 1) % n)
        {
            // Distance from the chord times the chord's length. Both ends give 0, so a split falls
            // between them and each half is shorter.
            const float value = std::fabs((a.y - b.y) * (source[k].x - a.x) + (b.x - a.x) * (source[k].y - a.y));
            if (value > farthestValue)
            {
                farthest = k;
                farthestValue = value;
            }
            if (k == t)
                break;
        }
        // Allows half a pixel of deviation, measured along the chord's shorter axis. For the chord
        // (0, 0) to (4, 0), a vertex at (2, 1) gives 4 against 2 and splits; one at (2, 0.5) gives
        // 2 and does not.
        if (farthestValue > 0.5f * std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)))
        {
            pending.emplace_back(farthest, t);
            pending.emplace_back(f, farthest);
        }
        else
            kept.push_back(t);
    }
}

void OutlinePath::ComputeBounds()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const OutlinePoint& p : m_Points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    auto clamp = [](float v, float limit) { return v < 0.0f ? 0.0f : (v > limit ? limit : v); };
    // Only the box is clamped: a vertex at x = -0.7 stays there while minX becomes 0.
    m_Bounds = {clamp(minX, w), clamp(minY, h), clamp(maxX, w), clamp(maxY, h)};
}

// Adds the unit perpendiculars of the two adjacent edges and normalises the sum. At (1, 0) between
// (0, 0) and (1, 1) they are (0, -1) and (1, 0), giving about (0.71, -0.71).
bool OutlinePath::ComputeNormal(int i)
{
    if (m_Points.size() < 3)
        return false;
    const OutlinePoint& prev = m_Points[Wrap(i - 1)];
    const OutlinePoint& next = m_Points[Wrap(i + 1)];
    OutlinePoint& cur = m_Points[Wrap(i)];

    float e1x = prev.x - cur.x, e1y = prev.y - cur.y;
    const float l1 = std::sqrt(e1x * e1x + e1y * e1y);
    float u1x = 0.0f, u1y = 0.0f;
    // A neighbour at practically the same place gives no direction, so the other edge alone
    // decides the normal.
    if (l1 > 1e-5f)
    {
        u1x = -e1y / l1;
        u1y = e1x / l1;
    }
    float e2x = cur.x - next.x, e2y = cur.y - next.y;
    const float l2 = std::sqrt(e2x * e2x + e2y * e2y);
    float u2x = 0.0f, u2y = 0.0f;
    if (l2 > 1e-5f)
    {
        u2x = -e2y / l2;
        u2y = e2x / l2;
    }
    const float vx = u1x + u2x, vy = u1y + u2y;
    const float length = std::sqrt(vx * vx + vy * vy);
    if (length > 1e-5f)
    {
        cur.normalX = vx / length;
        cur.normalY = vy / length;
    }
    else
    {
        // Reached when the perpendiculars cancel, as at the tip of a spike folding back on itself;
        // an offset then leaves the vertex in place.
        cur.normalX = 0.0f;
        cur.normalY = 0.0f;
    }
    return true;
}

bool OutlinePath::ComputeTurn(int i)
{
    if (m_Points.size() < 3)
        return false;
    const OutlinePoint& prev = m_Points[Wrap(i - 1)];
    const OutlinePoint& next = m_Points[Wrap(i + 1)];
    OutlinePoint& cur = m_Points[Wrap(i)];
    const float dx = next.x - prev.x;
    const float dy = prev.y - next.y;
    // Negative when cur lies to the right of the line from prev to next: (0, 0), (4, 0), (4, 4)
    // gives -16, so turn is -1.
    const float c = cur.y * dx + cur.x * dy - (prev.x * dy + prev.y * dx);
    // Collinear points are settled by direction: next above prev, or level and to its left, gives
    // 1; otherwise -1.
    const bool right = c > 0.0f || (c == 0.0f && (dy < 0.0f || (dy == 0.0f && dx < 0.0f)));
    cur.turn = right ? 1 : -1;
    return true;
}
