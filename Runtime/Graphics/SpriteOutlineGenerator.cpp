/*
 * Alpha pixels become a corner grid, and boundary walks consume a working copy of it until no set
 * point is left. Each walk flips what it encloses, so holes, and solid areas inside holes, surface
 * as later walks; the untouched reference grid tells which of the two a path is. Generate runs
 * these steps in order and only then simplifies, because an automatic amount depends on all the
 * paths kept. The free functions work on finished paths: their common bounds, cleaned copies, and
 * a triangle list with shared vertices.
 */
#include "Runtime/Graphics/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Internal/OutlineGeometry.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Tessellator/PolygonTessellator.h"

namespace
{
// Single-precision value nearest to 5/12288.
constexpr float kAutomaticAmountFactor = 0.00040690103f;

OutlinePoint TracedPoint(int x, int y)
{
    // The empty braces zero the members of OutlinePoint not assigned here.
    OutlinePoint p = {};
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    return p;
}

constexpr float kCollinearDistance = 1e-4f;
constexpr float kSameVertexDistance = 1e-5f;
}

SpriteOutlineGenerator::SpriteOutlineGenerator(MemoryLabel label) : m_Label(label), m_Reference(label), m_Working(label) {}

// Works in two passes: the first traces and filters the paths, the second simplifies them. Paths
// of an earlier call are dropped first, so a generator can be used again.
void SpriteOutlineGenerator::Generate(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, uint32_t flags,
                                      int dilation, int mode, float amount, float offset)
{
    m_Paths.clear();
    BuildCornerGrids(pixels, width, height, alphaThreshold, dilation);

    const float quarterArea = static_cast<float>(width) * static_cast<float>(height) / 4.0f;
    float totalSignedArea = 0.0f;
    std::vector<OutlinePoint> points;
    int32_t sign = kOutlineOuter;
    float area = 0.0f;
    while (TraceNextPath(points, sign, area))
    {
        if (sign == kOutlineHole && (flags & kSpriteOutlineKeepHoles) == 0)
            continue;
        // Tests the amount as the caller passed it, since it is replaced only after the loop. For
        // a 64 x 64 window an automatic request drops holes below 1024 square pixels.
        if (sign == kOutlineHole && area < quarterArea && amount < 0.0f)
            continue;
        // Skipped holes never get here, so their area still counts as solid in the total that the
        // automatic amount is based on.
        totalSignedArea += sign == kOutlineOuter ? area : -area;
        OutlinePath path;
        path.Prepare(std::move(points), width, height, sign, area, offset);
        m_Paths.push_back(std::move(path));
        // The vector was moved from, so it is brought back to a known empty state before the next
        // trace.
        points.clear();
    }

    // Must come before any path is simplified, because the formula uses the traced point counts.
    if (amount < 0.0f)
        amount = AutomaticSimplificationAmount(m_Paths, kAutomaticAmountFactor, totalSignedArea);
    for (OutlinePath& path : m_Paths)
    {
        path.Simplify(mode, amount);
        for (OutlinePoint& p : path.GetPoints())
        {
            // Snaps to whole pixels with halves going up, also below zero: 2.5 becomes 3 and -0.5
            // becomes 0.
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }
}

void SpriteOutlineGenerator::BuildCornerGrids(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation)
{
    m_Reference.Build(pixels, width, height, alphaThreshold, dilation);
    // Tracing eats the copy; the reference must stay unchanged, as the outer-or-hole decision
    // reads it.
    m_Working = m_Reference;
    // Every path of a sound grid starts at a point no earlier path owns, so the number of
    // corner points bounds the number of traces; the slack only matters for a grid gone wrong.
    m_TracesLeft = 2 * m_Working.GetBitCount() + 2;
}

// Takes the first set point of the working grid, walks its boundary, removes the result from the
// grid and returns it if it is large enough. The caller's vector is cleared on each attempt, so no
// points of a skipped path remain.
bool SpriteOutlineGenerator::TraceNextPath(std::vector<OutlinePoint>& points, int32_t& sign, float& area)
{
    const int gridWidth = m_Working.GetWidth();
    const size_t bitCount = m_Working.GetBitCount();
    for (;;)
    {
        points.clear();
        const size_t first = m_Working.FindFirstSet();
        if (first == bitCount)
            return false;
        // Running out of traces looks like an empty grid to Generate, which goes on with the paths
        // it already has.
        if (m_TracesLeft == 0)
        {
            m_Working.Allocate(m_Working.GetWidth(), m_Working.GetHeight());
            return false;
        }
        --m_TracesLeft;

        // The grid index counts row by row: with a grid 10 wide, index 23 is x 3, y 2.
        const int startX = static_cast<int>(first % gridWidth);
        const int startY = static_cast<int>(first / gridWidth);
        // A point set in both grids belongs to solid area. One set only in the working grid was
        // clear at first and was switched on by flipping an enclosing path, so it starts a hole.
        sign = m_Reference.Test(startX, startY) ? kOutlineOuter : kOutlineHole;

        // A boundary visits each corner point a few times at most; the cap keeps a walk that
        // never comes back to its start from running forever.
        size_t stepsLeft = 4 * bitCount + 4;
        // No real step led to the start, so the walk pretends to have come from the left. This
        // point only supplies a direction and may lie at x = -1.
        int previousX = startX - 1, previousY = startY;
        int currentX = startX, currentY = startY;
        float signedArea = 0.0f;
        for (;;)
        {
            points.push_back(TracedPoint(currentX, currentY));
            int nextX, nextY;
            if (!NextBoundaryPoint(previousX, previousY, currentX, currentY, nextX, nextY))
                break;
            // Adds half the cross product of each step, which sums to the enclosed signed area. It
            // stands before the end test so that the closing step counts too, while the start
            // point is stored only once.
            signedArea += (static_cast<float>(currentX) * static_cast<float>(nextY) - static_cast<float>(currentY) * static_cast<float>(nextX)) / 2.0f;
            if ((nextX == startX && nextY == startY) || --stepsLeft == 0)
                break;
            previousX = currentX;
            previousY = currentY;
            currentX = nextX;
            currentY = nextY;
        }
        // Has to run before the size test. A skipped path left in the grid would be found again as
        // the first set point, and it must run before the reversal because it relies on the walk's
        // own starting point.
        FlipPathInterior(points);

        // A lone point has area 0 and is skipped, while a 2 x 2 square has exactly 4 and is kept.
        if (std::fabs(signedArea) < 4.0f)
            continue;
        // Gives outer paths a positive and holes a negative signed area, whichever way the walk
        // went; the caller receives the size without its sign.
        if ((sign == kOutlineOuter && signedArea < 0.0f) || (sign == kOutlineHole && signedArea > 0.0f))
            std::reverse(points.begin(), points.end());
        area = std::fabs(signedArea);
        return true;
    }
}

bool SpriteOutlineGenerator::NextBoundaryPoint(int previousX, int previousY, int currentX, int currentY, int& nextX, int& nextY) const
{
    nextX = -1;
    nextY = -1;
    const int back = OutlineDirectionNumber(static_cast<float>(previousX - currentX), static_cast<float>(previousY - currentY));
    if (back < 0)
        return false;
    // Sweep the neighbours starting just past the one we came from.
    for (int i = 0; i < 8; ++i)
    {
        // The eighth try is the direction back to the previous point, so a walk can leave a dead
        // end the way it came. With back 6 the order is 7, 0, 1, 2, 3, 4, 5, 6.
        const int direction = (back + 1 + i) % 8;
        const int x = currentX + kOutlineDirectionX[direction];
        const int y = currentY + kOutlineDirectionY[direction];
        if (m_Working.Test(x, y))
        {
            nextX = x;
            nextY = y;
            return true;
        }
    }
    return false;
}

// Flips by parity. With reference column 2 and a row crossed at x 5 and 9, columns 2 to 4 flip
// twice and stay as they were, while 5 to 8 flip once.
void SpriteOutlineGenerator::FlipPathInterior(const std::vector<OutlinePoint>& points)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    // Each row the path passes is flipped between the path and a reference column; rows the
    // path only touches and leaves the way it came are flipped twice, that is not at all.
    const int referenceX = static_cast<int>(points[0].x);
    // The list is a closed loop, so the first point is entered from the last. If both share a row,
    // the first run stays at the reference column and flips nothing, leaving that row to the last
    // run.
    float cameFrom = points[n - 1].y;
    size_t runStart = 0;
    while (runStart < n)
    {
        const float row = points[runStart].y;
        size_t runEnd = runStart + 1;
        while (runEnd < n && points[runEnd].y == row)
            ++runEnd;

        float runX = points[runStart].x;
        for (size_t k = runStart + 1; k < runEnd; ++k)
        {
            // A run counts as one crossing: its largest x when entered from a smaller row, its
            // smallest when entered from a larger one. Points 5, 6, 7 entered from below give 7.
            const float x = points[k].x;
            if ((x > runX && cameFrom < row) || (x < runX && cameFrom > row))
                runX = x;
        }
        const bool turnsBack = runEnd < n && cameFrom != row && points[runEnd].y == cameFrom;
        if (!turnsBack)
        {
            const int from = std::min(static_cast<int>(runX), referenceX);
            const int to = std::max(static_cast<int>(runX), referenceX);
            const int y = static_cast<int>(row);
            for (int x = from; x < to; ++x)
                m_Working.Toggle(x, y);
        }
        cameFrom = row;
        runStart = runEnd;
    }
    // Clearing comes after the flips, which may have set path points again. It also removes the
    // start point, so every trace makes progress.
    for (const OutlinePoint& p : points)
        m_Working.Clear(static_cast<int>(p.x), static_cast<int>(p.y));
}

float AutomaticSimplificationAmount(const std::vector<OutlinePath>& paths, float factor, float totalSignedArea)
{
    int vertexBudget = 0;
    for (const OutlinePath& path : paths)
        vertexBudget += path.GetSign() == kOutlineHole ? 2 : path.GetPointCount() - 2;
    // Nothing to spread the area over: leave the outlines as they are.
    if (vertexBudget <= 0)
        return 0.0f;
    // An area of 3000 and one outer path of 14 points give a budget of 12, a share of about 0.10
    // and an amount of about 0.90.
    const float share = factor * totalSignedArea / static_cast<float>(vertexBudget);
    if (share > 1.0f)
        return 0.0f;
    // The upper limit matters when holes outweigh the outer paths: the share is then negative and
    // the result would exceed 1.
    return std::clamp(1.0f - share, 0.0f, 1.0f);
}

bool GetOutlineBounds(const std::vector<OutlinePath>& paths, Rectf& bounds)
{
    // The output stays untouched here; GenerateSpriteMesh then uses the whole window instead.
    if (paths.empty())
        return false;
    OutlineBounds all = paths[0].GetBounds();
    for (const OutlinePath& path : paths)
    {
        const OutlineBounds& b = path.GetBounds();
        all.minX = std::min(all.minX, b.minX);
        all.minY = std::min(all.minY, b.minY);
        all.maxX = std::max(all.maxX, b.maxX);
        all.maxY = std::max(all.maxY, b.maxY);
    }
    bounds = Rectf(all.minX, all.minY, all.maxX - all.minX, all.maxY - all.minY);
    return true;
}

OutlinePath CopyOutlinePath(const std::vector<OutlinePath>& paths, int index)
{
    if (index < 0 || index >= static_cast<int>(paths.size()))
        return OutlinePath();
    OutlinePath copy = paths[index];
    // Only the copy is thinned; the stored path keeps its points.
    RemoveCollinearPoints(copy.GetPoints());
    return copy;
}

void RemoveCollinearPoints(std::vector<OutlinePoint>& points)
{
    const size_t n = points.size();
    if (n >= 3)
    {
        // Each candidate is measured against the last point kept and the point after it.
        std::vector<OutlinePoint> kept;
        kept.reserve(n);
        kept.push_back(points[0]);
        for (size_t i = 1; i + 1 < n; ++i)
            if (DistanceToOutlineSegment(points[i], kept.back(), points[i + 1]) > kCollinearDistance)
                kept.push_back(points[i]);
        kept.push_back(points[n - 1]);
        points = std::move(kept);
    }
    if (points.size() < 3)
        return;
    // The pass above always keeps both ends, so a loop that starts in the middle of an edge needs
    // this. In (4,0), (8,0), (8,8), (0,8), (0,0) the first point lies between the last and the
    // second and goes.
    if (DistanceToOutlineSegment(points.front(), points.back(), points[1]) <= kCollinearDistance)
        points.erase(points.begin());
    const size_t m = points.size();
    if (DistanceToOutlineSegment(points.back(), points[m - 2], points.front()) <= kCollinearDistance)
        points.pop_back();
}

void TriangulateOutlines(const std::vector<OutlinePath>& paths, std::vector<Vector2f>& vertices, std::vector<uint32_t>& indices)
{
    // Cleared before anything can fail, so an early return leaves both lists empty, which
    // GenerateSpriteMesh takes as no new mesh.
    vertices.clear();
    indices.clear();
    PolygonTessellator tessellator;
    for (const OutlinePath& path : paths)
    {
        // A copy, because the cleaning below must not alter the caller's paths.
        std::vector<OutlinePoint> points = path.GetPoints();
        for (const OutlinePoint& point : points)
        {
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
            {
                ErrorString("TriangulateOutlines: an outline point has a coordinate that is not a finite number; no triangles were made.");
                return;
            }
        }
        RemoveCollinearPoints(points);
        if (!points.empty())
            tessellator.AddContour(&points[0].x, static_cast<int>(points.size()), sizeof(OutlinePoint));
    }
    if (tessellator.GetContourCount() == 0 || !tessellator.Tessellate(kTessWindingNonZero, 3))
        return;

    const int* elements = tessellator.GetElements();
    const float* corners = tessellator.GetVertices();
    const int cornerCount = tessellator.GetElementCount() * 3;
    // Each corner takes the first vertex kept so far within kSameVertexDistance on both axes, found
    // through a grid of cells four times that size: a match lies in the corner's cell or a neighbour,
    // and the lowest index among the matches there is the first one kept. (A scan of every vertex
    // for every corner made large outlines quadratic.)
    constexpr double kCell = 4.0 * kSameVertexDistance;
    // Computed in double because cell numbers get large: 1000 pixels is about cell 25,000,000,
    // where a float no longer tells neighbouring cells apart.
    auto cellOf = [](float value) { return static_cast<int64_t>(std::floor(static_cast<double>(value) / kCell)); };
    // Different cells may share a key. That is harmless, since each candidate is still checked by
    // distance.
    auto cellKey = [](int64_t x, int64_t y) { return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y); };
    std::unordered_multimap<uint64_t, uint32_t> grid;
    for (int c = 0; c < cornerCount; ++c)
    {
        const Vector2f position(corners[2 * elements[c]], corners[2 * elements[c] + 1]);
        const int64_t cx = cellOf(position.x), cy = cellOf(position.y);
        // The vertex count stands for "no match" and is also the index a new vertex will get.
        size_t found = vertices.size();
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y)
            {
                auto [first, last] = grid.equal_range(cellKey(x, y));
                for (auto it = first; it != last; ++it)
                {
                    const Vector2f& kept = vertices[it->second];
                    if (it->second < found && std::fabs(kept.x - position.x) <= kSameVertexDistance &&
                        std::fabs(kept.y - position.y) <= kSameVertexDistance)
                        found = it->second;
                }
            }
        if (found == vertices.size())
        {
            // Only kept vertices enter the grid, so matches do not chain: of corners at 0, 0.9e-5
            // and 1.8e-5 the second joins the first and the third becomes its own vertex.
            grid.emplace(cellKey(cx, cy), static_cast<uint32_t>(found));
            vertices.push_back(position);
        }
        indices.push_back(static_cast<uint32_t>(found));
    }
    // Rounding waits until merging is done, so the distance test sees the exact corners. Vertices
    // that round to the same pixel keep separate indices.
    for (Vector2f& v : vertices)
    {
        v.x = std::floor(v.x + 0.5f);
        v.y = std::floor(v.y + 0.5f);
    }
}
