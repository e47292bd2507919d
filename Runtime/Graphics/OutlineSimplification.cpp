// Reduction of a prepared outline path to fewer vertices, and clipping it to its bounds.
#include "Runtime/Graphics/OutlinePath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Internal/OutlineGeometry.h"
#include "Runtime/Graphics/Internal/SplitCandidateHeap.h"

namespace
{
// True when a and b are at most maxUlps apart as 32-bit patterns read as signed integers, so
// values of opposite sign (other than equal zeros) never compare near.
bool NearInUlps(float a, float b, int maxUlps)
{
    // The bits are copied with memcpy because reading a float through an integer pointer would
    // break the aliasing rules.
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    // The patterns are widened to 64 bits before the subtraction, since two patterns of opposite
    // sign can differ by more than a 32-bit integer holds.
    return std::llabs(static_cast<long long>(ia) - static_cast<long long>(ib)) <= maxUlps;
}

// Zero of either sign, or a positive value within 10 units in the last place of zero.
bool IsZeroOrPositiveNearZero(float v)
{
    // Negative zero has the lowest signed pattern, far from that of positive zero, so the equality
    // test has to accept it before the ULP test is asked.
    return v == 0.0f || (v > 0.0f && NearInUlps(v, 0.0f, 10));
}

// The remaining fields stay zero: a clipped point carries no normal, turn or cost over from the
// vertex it came from.
OutlinePoint PositionOnly(float x, float y)
{
    OutlinePoint p = {};
    p.x = x;
    p.y = y;
    return p;
}
}

// Sifts the new candidate up a binary max-heap ordered by length, where the parent of j is (j - 1)
// / 2, so items 1 and 2 both hang under item 0. An equal parent is not passed.
void SplitCandidateHeap::Push(const SplitCandidate& candidate)
{
    m_Items.push_back(candidate);
    size_t j = m_Items.size() - 1;
    while (j > 0)
    {
        const size_t parent = (j - 1) / 2;
        if (!(m_Items[parent].length < m_Items[j].length))
            break;
        std::swap(m_Items[parent], m_Items[j]);
        j = parent;
    }
}

// The heap must not be empty, because front() is read unconditionally; SimplifyBySplitting tests
// IsEmpty first. The last item takes the root's place and sinks until neither child is longer.
SplitCandidate SplitCandidateHeap::Pop()
{
    const SplitCandidate top = m_Items.front();
    std::swap(m_Items.front(), m_Items.back());
    m_Items.pop_back();
    const size_t count = m_Items.size();
    size_t j = 0;
    for (;;)
    {
        const size_t left = 2 * j + 1, right = 2 * j + 2;
        if (left >= count)
            break;
        size_t child = left;
        // On equal lengths the right child is taken, which fixes the order in which equally long
        // runs are split.
        if (right < count && m_Items[right].length >= m_Items[left].length)
            child = right;
        if (!(m_Items[child].length > m_Items[j].length))
            break;
        std::swap(m_Items[child], m_Items[j]);
        j = child;
    }
    return top;
}

// Each call starts again from the prepared points, so repeated calls do not add up. An amount of 0
// aims at the full vertex count and 1 at none: 20 points with 0.75 give a target of 5. Outlines of
// four points or fewer skip the reduction.
void OutlinePath::Simplify(int mode, float amount)
{
    m_Points = m_PreparedPoints;
    // SimplifyByCollapsing appends to this list and leaves the indices of its last removal in it,
    // so old entries must go first.
    m_WorkList.clear();
    const int n = static_cast<int>(m_Points.size());
    if (n > 4)
    {
        const float target = static_cast<float>(n) * (1.0f - std::clamp(amount, 0.0f, 1.0f));
        if (mode == kOutlineSimplifyCollapse)
            SimplifyByCollapsing(target);
        else
            SimplifyBySplitting(target);
    }
    // Only collapsing moves vertices outwards and can push them over the bounds; splitting keeps a
    // subset of the prepared positions.
    if (m_Sign == kOutlineOuter && mode == kOutlineSimplifyCollapse)
        ClipToBounds();
}

// Removes one vertex per round. The first round rates every vertex, later rounds only those that
// CollapseCheapest queued. With 10 points and a target of 7.5 the limit is 7, and rounds starting
// at 10, 9, 8 and 7 vertices end with 6, provided each finds a vertex to remove.
void OutlinePath::SimplifyByCollapsing(float target)
{
    const int n = static_cast<int>(m_Points.size());
    for (int i = 0; i < n; ++i)
        m_WorkList.push_back(i);
    const int limit = std::max(static_cast<int>(target), 5);
    for (;;)
    {
        const int before = static_cast<int>(m_Points.size());
        // Normals and turns are refreshed for the whole list before any cost, because
        // ConvexCollapseCost reads the normals of both neighbours.
        for (int i : m_WorkList)
        {
            ComputeNormal(i);
            ComputeTurn(i);
        }
        for (int i : m_WorkList)
        {
            if (m_Points[Wrap(i)].turn < 1)
                ConvexCollapseCost(i);
            else
                ConcaveCollapseCost(i);
        }
        // Emptied before the removal, since CollapseCheapest fills the list with the indices for
        // the next round.
        m_WorkList.clear();
        // The count from before the removal decides, so the last removal lands one below the limit.
        if (!CollapseCheapest() || before <= limit)
            break;
    }
}

// Keeps two vertices far apart, then repeatedly splits the run with the most edges at the vertex
// farthest from its chord. No vertex moves, and the survivors keep their order around the outline.
void OutlinePath::SimplifyBySplitting(float target)
{
    const int n = static_cast<int>(m_Points.size());
    std::vector<bool> keep(n, false);
    // If all points coincide, both searches return the last index; the two runs are then empty,
    // nothing is offered and one vertex remains.
    const int a = FarthestPointFrom(0);
    const int b = FarthestPointFrom(a);
    keep[a] = true;
    keep[b] = true;

    SplitCandidateHeap heap;
    auto offer = [&](int start, int end) {
        const SplitCandidate c = FarthestFromSegment(start, end);
        if (c.split >= 0)
            heap.Push(c);
    };
    offer(a, b);
    offer(b, a);

    const int whole = static_cast<int>(target);
    // Two vertices are already kept, so a target of 7.5 allows 5 splits and yields 7 vertices.
    // Targets below 5 still get 2 splits, which yields 4.
    const int splits = whole < 5 ? 2 : whole - 2;
    int removed = 0;
    while (!heap.IsEmpty())
    {
        const SplitCandidate top = heap.Pop();
        keep[top.split] = true;
        // Despite its name, removed counts the splits made, each of which marks a vertex to keep.
        if (++removed == splits)
            break;
        // The split vertex ends one half and starts the other, so together the halves cover the
        // old run without a gap.
        offer(top.start, top.split);
        offer(top.split, top.end);
    }

    std::vector<OutlinePoint> kept;
    for (int i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(m_Points[i]);
    m_Points = std::move(kept);
}

// Prices the removal of a vertex whose neighbours stay in place. For prev (0, 0), next (2, 0) and
// cur (1, 1) the result is 2, twice the triangle's area; with cur at (1, -1) it would be -2, so -1
// is stored and CheapestVertex passes the vertex over.
void OutlinePath::ConcaveCollapseCost(int i)
{
    if (m_Points.size() < 3)
        return;
    const OutlinePoint& prev = m_Points[Wrap(i - 1)];
    const OutlinePoint& next = m_Points[Wrap(i + 1)];
    OutlinePoint& cur = m_Points[Wrap(i)];
    // Twice the area that joining prev and next directly adds.
    const float h = (next.x - prev.x) * (cur.y - prev.y) - (prev.x - cur.x) * (prev.y - next.y);
    cur.collapseCost = (h > 0.0f || IsZeroOrPositiveNearZero(h)) ? h : -1.0f;
    cur.collapseDistance = 0.0f;
}

// Prices the removal of a vertex by shifting both neighbours along their normals until the line
// between them passes through it. Only the cost and the shift are stored; CollapseCheapest
// performs the move.
void OutlinePath::ConvexCollapseCost(int i)
{
    // The two vertices on either side and cur itself must be five different ones.
    if (m_Points.size() < 5)
        return;
    const OutlinePoint& prev2 = m_Points[Wrap(i - 2)];
    const OutlinePoint& prev = m_Points[Wrap(i - 1)];
    const OutlinePoint& next = m_Points[Wrap(i + 1)];
    const OutlinePoint& next2 = m_Points[Wrap(i + 2)];
    OutlinePoint& cur = m_Points[Wrap(i)];
    // Set up front so that every early return below leaves the vertex excluded from collapsing.
    cur.collapseCost = -1.0f;
    cur.collapseDistance = 0.0f;

    // Neighbour normals facing apart or parallel (a straight run) leave nothing to gain.
    const float d = prev.normalX * next.normalX + prev.normalY * next.normalY;
    if (d < 0.0f || d == 0.0f || NearInUlps(d, 0.0f, 10) || NearInUlps(d, 1.0f, 10))
        return;

    // Moving prev and next outwards by t puts cur on the line between them when F·t² - G·t + H = 0.
    const float F = prev.normalY * next.normalX - next.normalY * prev.normalX;
    const float G = (next.normalX - prev.normalX) * (cur.y - prev.y) - (next.normalY - prev.normalY) * (cur.x - prev.x)
                    + prev.normalY * (prev.x - next.x) - (prev.y - next.y) * prev.normalX;
    const float H = (prev.x - next.x) * (cur.y - prev.y) - (prev.y - next.y) * (cur.x - prev.x);
    float t;
    if (std::fabs(F) < 1e-5f)
    {
        if (std::fabs(G) <= 1e-5f)
            return;
        t = H / G > -1.0f ? H / G : -1.0f;
    }
    else
    {
        // With cur (0, 1), prev (-1, 0) with normal (-0.6, 0.8) and next (1, 0) with normal (0.6,
        // 0.8), F is 0.96, G is -0.4 and H is -2. D is then 7.84 and the roots are 1.25 and about
        // -1.67; a shift of 1.25 lifts both neighbours to y = 1.
        const float D = G * G - 4.0f * F * H;
        if (D < 0.0f)
            return;
        const float root = std::sqrt(D);
        const float r1 = (0.5f / F) * (G + root);
        const float r2 = (0.5f / F) * (G - root);
        // Of two positive roots the smaller shift wins. Otherwise the larger root is taken, and
        // the test below refuses it when it is negative.
        t = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negated comparison so that a NaN shift is refused too.
    if (!(t > 0.0f) && !IsZeroOrPositiveNearZero(t))
        return;

    const float px = prev.x + prev.normalX * t, py = prev.y + prev.normalY * t;
    const float nx = next.x + next.normalX * t, ny = next.y + next.normalY * t;
    // Twice the areas of the four triangles the move adds.
    const float t1 = (px - prev2.x) * (prev.y - prev2.y) - (prev2.x - prev.x) * (prev2.y - py);
    const float t2 = (cur.x - px) * (prev.y - py) - (px - prev.x) * (py - cur.y);
    const float t3 = (next.y - cur.y) * (nx - cur.x) - (cur.x - next.x) * (cur.y - ny);
    const float t4 = (next.y - ny) * (next2.x - nx) - (nx - next.x) * (ny - next2.y);
    cur.collapseCost = t2 + t1 + t3 + t4;
    cur.collapseDistance = t;
}

// Adds the cost a vertex inherited from earlier removals beside it, so a vertex costing 2 with 3
// inherited loses to one costing 4 with none. Ties go to the lowest index, and -1 means that no
// vertex can be collapsed.
int OutlinePath::CheapestVertex() const
{
    int cheapest = -1;
    float cheapestCost = 0.0f;
    const int n = static_cast<int>(m_Points.size());
    for (int i = 0; i < n; ++i)
    {
        const OutlinePoint& p = m_Points[i];
        if (p.collapseCost < 0.0f)
            continue;
        const float cost = p.collapseCost + p.accumulatedCost;
        if (cheapest < 0 || cost < cheapestCost)
        {
            cheapest = i;
            cheapestCost = cost;
        }
    }
    return cheapest;
}

// Takes the cheapest vertex whose removal makes no new edge cross the outline. A rejected vertex
// gets cost -1 and the next cheapest is tried, so the attempts run out after at most one rejection
// per vertex.
bool OutlinePath::CollapseCheapest()
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 5)
        return false;
    int removed = -1;
    std::vector<int> queued;
    for (int attempt = 0; attempt <= n && removed < 0; ++attempt)
    {
        const int i = CheapestVertex();
        if (i < 0)
            return false;
        OutlinePoint& cur = m_Points[i];
        OutlinePoint& prev = m_Points[Wrap(i - 1)];
        OutlinePoint& next = m_Points[Wrap(i + 1)];
        if (cur.turn < 1)
        {
            const float t = cur.collapseDistance;
            const float px = prev.x + prev.normalX * t, py = prev.y + prev.normalY * t;
            const float nx = next.x + next.normalX * t, ny = next.y + next.normalY * t;
            const OutlinePoint& prev2 = m_Points[Wrap(i - 2)];
            const OutlinePoint& next2 = m_Points[Wrap(i + 2)];
            // The shift replaces three edges, and each is tested against the outline as it stands
            // before anything is moved.
            if (SegmentCrossesOutline(prev2.x, prev2.y, px, py) || SegmentCrossesOutline(px, py, nx, ny)
                || SegmentCrossesOutline(nx, ny, next2.x, next2.y))
            {
                cur.collapseCost = -1.0f;
                continue;
            }
            prev.x = px;
            prev.y = py;
            next.x = nx;
            next.y = ny;
            prev.accumulatedCost += cur.collapseCost;
            next.accumulatedCost += cur.collapseCost;
            // These indices refer to the list before the erase below. The outer two are included
            // because their edges now end at moved points.
            queued = {Wrap(i - 2), Wrap(i - 1), Wrap(i + 1), Wrap(i + 2)};
        }
        else
        {
            if (SegmentCrossesOutline(prev.x, prev.y, next.x, next.y))
            {
                cur.collapseCost = -1.0f;
                continue;
            }
            prev.accumulatedCost += cur.collapseCost;
            next.accumulatedCost += cur.collapseCost;
            // After the removal both name the former next vertex.
            queued = {i, Wrap(i + 1)};
        }
        removed = i;
    }
    if (removed < 0)
        return false;

    m_Points.erase(m_Points.begin() + removed);
    const int count = static_cast<int>(m_Points.size());
    for (int index : queued)
    {
        // Vertices behind the removed one slide down by one: removing 4 turns the queued 2, 3, 5,
        // 6 into 2, 3, 4, 5.
        if (index > removed)
            --index;
        // Removing the last vertex leaves its own index one past the end: it names vertex 0 then.
        m_WorkList.push_back(index % count);
    }
    return true;
}

bool OutlinePath::SegmentCrossesOutline(float ax, float ay, float bx, float by) const
{
    const int n = static_cast<int>(m_Points.size());
    for (int k = 1; k <= n; ++k)
    {
        const OutlinePoint& e1 = m_Points[k - 1];
        const OutlinePoint& e2 = m_Points[k % n];
        // Edges sharing an end point with the segment are skipped, since they would meet it there
        // and count as a crossing. Exact comparison works because callers pass unchanged vertex
        // coordinates for shared ends.
        if ((e1.x == ax && e1.y == ay) || (e2.x == bx && e2.y == by) || (e1.x == bx && e1.y == by) || (e2.x == ax && e2.y == ay))
            continue;
        const float g = (bx - ax) * (e2.y - e1.y) - (by - ay) * (e2.x - e1.x);
        // Nearly parallel pairs count as not crossing, which also keeps the divisor below away
        // from zero.
        if (std::fabs(g) < 1e-5f)
            continue;
        const double abx = static_cast<double>(bx) - ax, aby = static_cast<double>(by) - ay;
        const double ex = static_cast<double>(e2.x) - e1.x, ey = static_cast<double>(e2.y) - e1.y;
        const double aex = static_cast<double>(ax) - e1.x, aey = static_cast<double>(ay) - e1.y;
        const double gd = abx * ey - aby * ex;
        // Here m is the position of the meeting point along the outline edge and o its position
        // along a to b. Both ranges include their ends, so mere touching counts as a crossing.
        const double m = (abx * aey - aby * aex) / gd;
        const double o = (aey * ex - aex * ey) / gd;
        if (m >= 0.0 && m <= 1.0 && o >= 0.0 && o <= 1.0)
            return true;
    }
    return false;
}

// The >= below lets the last of several equally distant points win. An empty outline gives -1.
int OutlinePath::FarthestPointFrom(int i) const
{
    const int n = static_cast<int>(m_Points.size());
    if (n == 0)
        return -1;
    const OutlinePoint& from = m_Points[Wrap(i)];
    int farthest = 0;
    float farthestDistance = -1.0f;
    for (int k = 0; k < n; ++k)
    {
        const float dx = m_Points[k].x - from.x, dy = m_Points[k].y - from.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance >= farthestDistance)
        {
            farthest = k;
            farthestDistance = distance;
        }
    }
    return farthest;
}

// Walks from start up to, but not including, end, wrapping past the last vertex: with 10 points, 8
// to 2 visits 8, 9, 0, 1 and gives length 4. Equal ends give length 0 and split -1.
SplitCandidate OutlinePath::FarthestFromSegment(int start, int end) const
{
    SplitCandidate c = {start, end, -1, 0};
    const int n = static_cast<int>(m_Points.size());
    if (n == 0)
        return c;
    const OutlinePoint& a = m_Points[Wrap(start)];
    const OutlinePoint& b = m_Points[Wrap(end)];
    float farthest = -1.0f;
    for (int k = Wrap(start); k != Wrap(end); k = (k + 1) % n)
    {
        ++c.length;
        const float distance = DistanceToOutlineSegment(m_Points[k], a, b);
        // Ties move the split onwards, so on a straight run it leaves the start vertex, which is
        // already kept.
        if (distance >= farthest)
        {
            c.split = k;
            farthest = distance;
        }
    }
    return c;
}

// Each pass clips the result of the one before against one side, so the outline may become empty
// on the way.
void OutlinePath::ClipToBounds()
{
    ClipToSide(kOutlineClipLeft);
    ClipToSide(kOutlineClipRight);
    ClipToSide(kOutlineClipBottom);
    ClipToSide(kOutlineClipTop);
}

// Walks the closed outline edge by edge and emits what lies inside, with points on the border
// counted as inside. With the left side at 0, the edge (-1, 0) to (1, 2) emits (0, 1) and (1, 2).
// As each edge emits its end point, an untouched outline comes out starting at its second vertex.
void OutlinePath::ClipToSide(int side)
{
    auto inside = [&](const OutlinePoint& p) {
        switch (side)
        {
            case kOutlineClipLeft: return p.x >= m_Bounds.minX;
            case kOutlineClipRight: return p.x <= m_Bounds.maxX;
            case kOutlineClipTop: return p.y <= m_Bounds.maxY;
            case kOutlineClipBottom: return p.y >= m_Bounds.minY;
            default: return true;
        }
    };
    const size_t n = m_Points.size();
    std::vector<OutlinePoint> clipped;
    clipped.reserve(n + 2);
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& a = m_Points[i];
        const OutlinePoint& b = m_Points[(i + 1) % n];
        const bool aIn = inside(a), bIn = inside(b);
        float x, y;
        if (aIn && bIn)
            clipped.push_back(PositionOnly(b.x, b.y));
        else if (aIn)
        {
            // Both branches pass the inside point first and the outside point second.
            ClipEdgeToSide(*this, side, a.x, a.y, b.x, b.y, x, y);
            clipped.push_back(PositionOnly(x, y));
        }
        else if (bIn)
        {
            ClipEdgeToSide(*this, side, b.x, b.y, a.x, a.y, x, y);
            clipped.push_back(PositionOnly(x, y));
            clipped.push_back(PositionOnly(b.x, b.y));
        }
    }
    m_Points = std::move(clipped);
}

// Intersects the line y = m * x + c with one side. The two points must lie on different sides of
// it, so a vertical edge never comes here for left or right, nor a horizontal one for top or
// bottom.
void ClipEdgeToSide(const OutlinePath& path, int side, float x1, float y1, float x2, float y2, float& outX, float& outY)
{
    const OutlineBounds& bounds = path.GetBounds();
    const float m = (y2 - y1) / (x2 - x1);
    const double c = static_cast<double>(y1) - static_cast<double>(x1) * static_cast<double>(m);
    switch (side)
    {
        case kOutlineClipLeft:
        case kOutlineClipRight:
        {
            const float x = side == kOutlineClipLeft ? bounds.minX : bounds.maxX;
            outX = x;
            outY = static_cast<float>(c + static_cast<double>(m) * x);
            return;
        }
        case kOutlineClipTop:
        case kOutlineClipBottom:
        {
            const float y = side == kOutlineClipTop ? bounds.maxY : bounds.minY;
            outY = y;
            // A vertical edge has an infinite slope and no usable c, but its x is the same
            // everywhere.
            outX = std::isfinite(m) ? static_cast<float>((y - c) / m) : x1;
            return;
        }
        default:
            outX = 0.0f;
            outY = 0.0f;
    }
}
