/*
 * Checks how a traced boundary becomes a short polygon: preparation into corners, then
 * simplification by collapsing vertices or by splitting chords, and clipping to the bounds. Walk
 * makes boundaries like those a trace yields, while Prepared skips that stage and sets the points
 * directly. Tests that call the collapse steps by hand run ComputeCosts first, since the choice of
 * vertex reads costs stored in the points. Simplify needs no such setup and starts again from the
 * prepared points on each run. Loops are compared through LoopFrom or Loop, which removes the
 * dependence on the starting point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Internal/SplitCandidateHeap.h"
#include "Runtime/Graphics/OutlinePath.h"
#include "OutlineTestSupport.h"

namespace
{
using LoopPoints = std::vector<std::pair<float, float>>;

// Unit steps (straight or diagonal) along the closed polygon through the given corners, as a
// boundary trace would report them.
std::vector<OutlinePoint> Walk(std::initializer_list<std::pair<int, int>> corners)
{
    std::vector<std::pair<int, int>> c(corners);
    std::vector<OutlinePoint> points;
    // Each edge adds its start and the steps after it but leaves out its end, which the next edge
    // adds as its own start. No corner is therefore repeated, even where the loop closes: the 4 x
    // 3 rectangle gives 4 + 3 + 4 + 3 = 14 points.
    for (size_t i = 0; i < c.size(); ++i)
    {
        auto [x, y] = c[i];
        const auto [tx, ty] = c[(i + 1) % c.size()];
        while (x != tx || y != ty)
        {
            points.push_back(Pt(static_cast<float>(x), static_cast<float>(y)));
            // Each difference of comparisons is -1, 0 or 1, so an edge that is neither straight
            // nor at 45 degrees goes diagonally first and then straight.
            x += (tx > x) - (tx < x);
            y += (ty > y) - (ty < y);
        }
    }
    return points;
}

// The size is the rectangle that bounds are clamped to. The default of 16 is large enough to leave
// the small shapes here unclamped.
OutlinePath Prepared(std::vector<OutlinePoint> points, int32_t sign, int size = 16)
{
    OutlinePath path;
    path.SetPreparedPoints(std::move(points), size, size, sign, 0.0f);
    return path;
}

void ComputeCosts(OutlinePath& path)
{
    const int n = path.GetPointCount();
    // Normals and turns are finished for the whole loop before any cost, because a cost is judged
    // against the neighbours' normals and the turn selects which cost function applies.
    for (int i = 0; i < n; ++i)
    {
        path.ComputeNormal(i);
        path.ComputeTurn(i);
    }
    for (int i = 0; i < n; ++i)
    {
        // A turn of -1 is convex and 1 is concave, so anything below 1 takes the convex path.
        if (path.GetPoints()[i].turn < 1)
            path.ConvexCollapseCost(i);
        else
            path.ConcaveCollapseCost(i);
    }
}

// A 4 x 4 square with its corners cut off, counter-clockwise from (1, 0). The split tests refer to
// these points by index, so their order matters.
const std::vector<OutlinePoint> kOctagon = {Pt(1, 0), Pt(3, 0), Pt(4, 1), Pt(4, 3), Pt(3, 4), Pt(1, 4), Pt(0, 3), Pt(0, 1)};
}

TEST(OutlinePreparation, ReduceToCornersKeepsCornersAndMovesThemOutwards)
{
    // The unit normal at a right-angled corner has components of this size, so an offset of 1
    // moves the corner by r along each axis. The hole runs the other way round, so its normals
    // point into the gap and the same offset makes it smaller.
    const float r = 1.0f / std::sqrt(2.0f);
    struct Case
    {
        const char* name;
        std::vector<OutlinePoint> traced;
        int32_t sign;
        float offset;
        LoopPoints expected;
    };
    const Case cases[] = {
        {"rectangle", Walk({{1, 1}, {5, 1}, {5, 4}, {1, 4}}), kOutlineOuter, 0.0f, Loop({{1, 1}, {5, 1}, {5, 4}, {1, 4}})},
        {"rectangle grown", Walk({{1, 1}, {5, 1}, {5, 4}, {1, 4}}), kOutlineOuter, 1.0f,
         Loop({{1 - r, 1 - r}, {5 + r, 1 - r}, {5 + r, 4 + r}, {1 - r, 4 + r}})},
        {"a clockwise hole shrinks", Walk({{1, 4}, {5, 4}, {5, 1}, {1, 1}}), kOutlineHole, 1.0f,
         Loop({{1 + r, 4 - r}, {5 - r, 4 - r}, {5 - r, 1 + r}, {1 + r, 1 + r}})},
        // Three step directions since the last corner close a run; the chord split keeps (3, 2).
        {"octagon of a dilated pixel", Walk({{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}}), kOutlineOuter, 0.0f,
         Loop({{3, 1}, {3, 2}, {1, 3}, {0, 2}, {1, 0}})},
        // Steps right, up-right, then down-right: three directions close the run at (9, 1), so
        // the rise at (4, 0) - (5, 1) is flattened while the fall keeps its corner.
        {"three step directions make a corner", Walk({{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 0}, {14, 0}, {14, 4}, {0, 4}}), kOutlineOuter, 0.0f,
         Loop({{9, 1}, {10, 0}, {14, 0}, {14, 4}, {0, 4}, {0, 0}})},
        {"a one-pixel bump is kept", Walk({{0, 0}, {3, 0}, {4, 1}, {5, 0}, {8, 0}, {8, 4}, {0, 4}}), kOutlineOuter, 0.0f,
         Loop({{0, 0}, {3, 0}, {4, 1}, {5, 0}, {8, 0}, {8, 4}, {0, 4}})},
    };
    for (const Case& c : cases)
    {
        OutlinePath path;
        // Some outlines reach x = 14, well past the 6 x 5 rectangle, and are still expected
        // unchanged: the rectangle limits the bounds, not the points.
        path.Prepare(c.traced, 6, 5, c.sign, 12.0f, c.offset);
        const LoopPoints got = LoopFrom(path.GetPoints());
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-5f) << c.name << " point " << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-5f) << c.name << " point " << i;
        }
        EXPECT_EQ(LoopFrom(path.GetPreparedPoints()), got) << c.name << ": simplification starts from these";
        EXPECT_EQ(path.GetSign(), c.sign);
    }
}

TEST(OutlinePreparation, BoundsAreClampedToTheRectangle)
{
    OutlinePath path;
    // The offset moves the corners outside the rectangle, for example (0, 0) to about (-0.71,
    // -0.71), so the bounds have to be cut back to 0..6 and 0..5.
    path.Prepare(Walk({{0, 0}, {6, 0}, {6, 5}, {0, 5}}), 6, 5, kOutlineOuter, 30.0f, 1.0f);
    const OutlineBounds& b = path.GetBounds();
    EXPECT_EQ(std::vector<float>({b.minX, b.minY, b.maxX, b.maxY}), std::vector<float>({0, 0, 6, 5}));

    OutlinePath inner = Prepared({Pt(2, 1), Pt(3, 1), Pt(3, 2.5f)}, kOutlineOuter);
    const OutlineBounds& i = inner.GetBounds();
    EXPECT_EQ(std::vector<float>({i.minX, i.minY, i.maxX, i.maxY}), std::vector<float>({2, 1, 3, 2.5f}));
}

TEST(OutlineSimplification, NormalsAndTurnsFollowTheCounterClockwiseConvention)
{
    // An L shape: index 1 lies in the middle of the bottom edge and index 5 is the inner corner.
    OutlinePath path = Prepared({Pt(0, 0), Pt(2, 0), Pt(4, 0), Pt(4, 4), Pt(2, 4), Pt(2, 2), Pt(0, 2)}, kOutlineOuter);
    const float r = 1.0f / std::sqrt(2.0f);
    struct Case
    {
        int index;
        float nx, ny;
        int turn;
    };
    const Case cases[] = {
        {0, -r, -r, -1}, // convex corner
        {1, 0, -1, -1},  // on a bottom edge running right: counted convex
        {3, r, r, -1},
        {5, -r, r, 1},   // the notch corner is concave; its normal faces the gap
        {7, -r, -r, -1}, // indices wrap around
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(path.ComputeNormal(c.index));
        ASSERT_TRUE(path.ComputeTurn(c.index));
        // The compute calls wrap their index but the point vector does not, so index 7 has to be
        // reduced to 0 here.
        const OutlinePoint& p = path.GetPoints()[c.index % 7];
        EXPECT_NEAR(p.normalX, c.nx, 1e-6f) << c.index;
        EXPECT_NEAR(p.normalY, c.ny, 1e-6f) << c.index;
        EXPECT_EQ(p.turn, c.turn) << c.index;
    }

    OutlinePath straightUp = Prepared({Pt(4, 0), Pt(4, 2), Pt(4, 4)}, kOutlineOuter);
    ASSERT_TRUE(straightUp.ComputeTurn(1));
    EXPECT_EQ(straightUp.GetPoints()[1].turn, 1) << "a straight run upwards counts as concave";

    // Edges of zero length have no direction, so the normal must come out as zero instead of a
    // division by zero.
    OutlinePath repeated = Prepared({Pt(1, 1), Pt(1, 1), Pt(1, 1)}, kOutlineOuter);
    ASSERT_TRUE(repeated.ComputeNormal(1));
    EXPECT_EQ(repeated.GetPoints()[1].normalX, 0.0f);
    EXPECT_EQ(repeated.GetPoints()[1].normalY, 0.0f);

    // With two points, the previous and the next neighbour are the same point, so there is no
    // corner to measure and both calls report failure.
    OutlinePath two = Prepared({Pt(0, 0), Pt(1, 0)}, kOutlineOuter);
    EXPECT_FALSE(two.ComputeNormal(0));
    EXPECT_FALSE(two.ComputeTurn(0));
}

TEST(OutlineSimplification, CollapseCostsRefuseStraightRunsAndCutsIntoTheShape)
{
    // Bottom-edge point between two straight neighbours: parallel normals, nothing to collapse.
    OutlinePath straight = Prepared({Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}, kOutlineOuter);
    ComputeCosts(straight);
    EXPECT_EQ(straight.GetPoints()[2].collapseCost, -1.0f);
    EXPECT_EQ(straight.GetPoints()[2].collapseDistance, 0.0f);

    // A concave notch costs twice the area of the triangle its removal fills.
    OutlinePath notch = Prepared({Pt(0, 0), Pt(6, 0), Pt(6, 6), Pt(4, 6), Pt(3, 3), Pt(2, 6), Pt(0, 6)}, kOutlineOuter);
    ComputeCosts(notch);
    EXPECT_EQ(notch.GetPoints()[4].turn, 1);
    // The triangle (4, 6), (3, 3), (2, 6) has base 2 and height 3, so twice its area is 6. Filling
    // it needs no neighbour to move, hence the distance of 0.
    EXPECT_EQ(notch.GetPoints()[4].collapseCost, 6.0f);
    EXPECT_EQ(notch.GetPoints()[4].collapseDistance, 0.0f);
    // Treating a convex corner as concave would cut into the shape: refused.
    notch.ConcaveCollapseCost(1);
    EXPECT_EQ(notch.GetPoints()[1].collapseCost, -1.0f);

    // A cut corner between slanted neighbours can go: its neighbours move outwards until the
    // corner lies on the line between them.
    OutlinePath cut = Prepared({Pt(0, 0), Pt(8, 0), Pt(10, 1), Pt(11, 3), Pt(11, 11), Pt(0, 11)}, kOutlineOuter);
    // The line from (8, 0) to (11, 3) satisfies x - y = 8, while the corner (10, 1) gives 9 and
    // lies outside it. Dropping the corner without moving its neighbours would cut into the shape.
    ComputeCosts(cut);
    const OutlinePoint& corner = cut.GetPoints()[2];
    EXPECT_EQ(corner.turn, -1);
    EXPECT_GT(corner.collapseCost, 0.0f);
    EXPECT_GT(corner.collapseDistance, 0.0f);
}

TEST(OutlineSimplification, CollapseTakesTheCheapestAllowedVertex)
{
    // The cheapest vertex (index 6) would drag an edge across the outline: it is refused and
    // the next cheapest goes instead.
    const std::vector<OutlinePoint> star = {Pt(14, 10), Pt(14, 15), Pt(8, 18), Pt(2, 14), Pt(7, 9), Pt(9, 4), Pt(12, 7)};
    OutlinePath path = Prepared(star, kOutlineHole, 20);
    ComputeCosts(path);
    ASSERT_EQ(path.CheapestVertex(), 6);

    // The copy finds the runner-up without touching the path under test: a cost of -1 takes vertex
    // 6 out of the choice, just as a refusal does.
    OutlinePath twin = path;
    twin.GetPoints()[6].collapseCost = -1.0f;
    const int nextCheapest = twin.CheapestVertex();
    // The index is used on star below, so a result of -1 has to stop the test here.
    ASSERT_GE(nextCheapest, 0);
    ASSERT_NE(nextCheapest, 6);

    ASSERT_TRUE(path.CollapseCheapest());
    const std::vector<OutlinePoint>& after = path.GetPoints();
    ASSERT_EQ(after.size(), star.size() - 1);
    // Removing an earlier vertex shifts the refused one from index 6 to 5, where it is still the
    // last.
    EXPECT_EQ(after.back().x, 12.0f);
    EXPECT_EQ(after.back().y, 7.0f);
    EXPECT_EQ(after.back().collapseCost, -1.0f) << "the refused vertex stays and is marked";
    for (const OutlinePoint& p : after)
        EXPECT_FALSE(p.x == star[nextCheapest].x && p.y == star[nextCheapest].y) << "the next cheapest vertex is the one removed";

    // Nothing allowed: no removal.
    OutlinePath stuck = Prepared(kOctagon, kOutlineHole);
    ComputeCosts(stuck);
    EXPECT_EQ(stuck.CheapestVertex(), -1);
    EXPECT_FALSE(stuck.CollapseCheapest());
    EXPECT_EQ(stuck.GetPointCount(), 8);

    OutlinePath small = Prepared({Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(2, 4), Pt(0, 4)}, kOutlineHole);
    // Shortens the working points in place from five to four. No costs are computed beforehand, so
    // the refusal has to come from the count alone.
    small.GetPoints().pop_back();
    EXPECT_FALSE(small.CollapseCheapest()) << "four points are never collapsed";
}

TEST(OutlineSimplification, SimplifyReachesItsTargetInBothModes)
{
    struct Case
    {
        const char* name;
        std::vector<OutlinePoint> points;
        int32_t sign;
        int mode;
        float amount;
        LoopPoints expected;
    };
    // The square's corners plus (4, 2) and (2, 4), which lie in the middle of straight edges and
    // can go without changing the shape.
    const std::vector<OutlinePoint> squareWithRuns = {Pt(0, 0), Pt(4, 0), Pt(4, 2), Pt(4, 4), Pt(2, 4), Pt(0, 4)};
    // Full strength leaves 4 points where the shape allows it. On the octagon, index 4 lies
    // farthest from index 0, and 2 and 6 lie farthest from the chord between those two on either
    // side, which gives the points kept by splitting. In the case that removes the last vertex
    // first, (3, 6) is straight between its neighbours and fills no area, while the notch at (0.5,
    // 3) fills a triangle of twice the area 3.
    const Case cases[] = {
        {"collapse at full strength leaves the square's 4 corners", squareWithRuns, kOutlineOuter, kOutlineSimplifyCollapse, 1.0f,
         Loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
        {"amount above 1 is clamped", squareWithRuns, kOutlineOuter, kOutlineSimplifyCollapse, 7.0f, Loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
        {"collapse at 0 still removes one vertex, the first of the cheapest", squareWithRuns, kOutlineHole, kOutlineSimplifyCollapse, 0.0f,
         Loop({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}})},
        {"negative amount counts as 0", squareWithRuns, kOutlineHole, kOutlineSimplifyCollapse, -3.0f,
         Loop({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}})},
        {"removing the last vertex first", {Pt(0, 6), Pt(0.5f, 3), Pt(0, 0), Pt(6, 0), Pt(6, 6), Pt(3, 6)}, kOutlineHole, kOutlineSimplifyCollapse, 1.0f,
         Loop({{0, 6}, {0, 0}, {6, 0}, {6, 6}})},
        {"nothing collapsible: unchanged", kOctagon, kOutlineHole, kOutlineSimplifyCollapse, 1.0f, LoopFrom(kOctagon)},
        {"split at full strength keeps 4", kOctagon, kOutlineOuter, kOutlineSimplifySplit, 1.0f, Loop({{1, 0}, {4, 1}, {3, 4}, {0, 3}})},
        {"split at 0 keeps all", kOctagon, kOutlineOuter, kOutlineSimplifySplit, 0.0f, LoopFrom(kOctagon)},
        {"any mode but 1 splits", kOctagon, kOutlineOuter, 7, 1.0f, Loop({{1, 0}, {4, 1}, {3, 4}, {0, 3}})},
        {"4 points are left alone by splitting", {Pt(-1, -1), Pt(5, -1), Pt(5, 5), Pt(-1, 5)}, kOutlineOuter, kOutlineSimplifySplit, 1.0f,
         Loop({{-1, -1}, {5, -1}, {5, 5}, {-1, 5}})},
        {"4 points are not collapsed but an outer path is clipped", {Pt(-1, -1), Pt(5, -1), Pt(5, 5), Pt(-1, 5)}, kOutlineOuter,
         kOutlineSimplifyCollapse, 1.0f, Loop({{0, 0}, {4, 0}, {4, 4}, {0, 4}})},
        {"holes are not clipped", {Pt(-1, -1), Pt(-1, 5), Pt(5, 5), Pt(5, -1)}, kOutlineHole, kOutlineSimplifyCollapse, 1.0f,
         Loop({{-1, -1}, {-1, 5}, {5, 5}, {5, -1}})},
    };
    for (const Case& c : cases)
    {
        OutlinePath path;
        // A 4 x 4 rectangle instead of the default from Prepared, because the clipping cases
        // depend on points at -1 and 5 lying outside it.
        path.SetPreparedPoints(c.points, 4, 4, c.sign, 0.0f);
        path.Simplify(c.mode, c.amount);
        EXPECT_EQ(LoopFrom(path.GetPoints()), c.expected) << c.name;
        // Working on from the first result would show up here: collapse at 0 removes one vertex
        // per run, so a second run would leave four points instead of five.
        path.Simplify(c.mode, c.amount);
        EXPECT_EQ(LoopFrom(path.GetPoints()), c.expected) << c.name << ": every run starts from the prepared points";
    }
}

TEST(OutlineSimplification, SplitCandidatesComeOutLongestFirstWithTheRightChildOnTies)
{
    SplitCandidateHeap heap;
    // The first field serves as an identity and the last is the length that orders the heap.
    for (SplitCandidate c : {SplitCandidate{0, 0, 0, 9}, SplitCandidate{1, 0, 0, 5}, SplitCandidate{2, 0, 0, 5}, SplitCandidate{3, 0, 0, 1},
                             SplitCandidate{4, 0, 0, 5}})
        heap.Push(c);
    // After 0 is popped, 4 moves from the end to the root and stays there, because its children
    // are equal and not longer. After 4 is popped, 3 moves to the root and sinks, and the
    // right-hand child 2 rises ahead of 1.
    std::vector<int> order;
    while (!heap.IsEmpty())
        order.push_back(heap.Pop().start);
    // Equal spans: 4 stays above its equal children, and of the equal children 1 and 2 the
    // right-hand one comes up first.
    EXPECT_EQ(order, (std::vector<int>{0, 4, 2, 1, 3}));

    OutlinePath path = Prepared(kOctagon, kOutlineOuter);
    const SplitCandidate empty = path.FarthestFromSegment(3, 3);
    EXPECT_EQ(empty.split, -1);
    EXPECT_EQ(empty.length, 0);
    // The length counts steps around the loop: 2 + 8 - 6 = 4. Relative to the chord from (0, 3) to
    // (4, 1), points 7, 0 and 1 have cross products of size 8, 10 and 6, so index 0 is the
    // farthest.
    const SplitCandidate wrapped = path.FarthestFromSegment(6, 2); // visits 6, 7, 0, 1
    EXPECT_EQ(wrapped.length, 4);
    EXPECT_EQ(wrapped.split, 0);
    const SplitCandidate tied = path.FarthestFromSegment(7, 2); // (1, 0) and (3, 0) lie 1 below the chord
    EXPECT_EQ(tied.length, 3);
    EXPECT_EQ(tied.split, 1) << "the later one wins a tie";
    EXPECT_EQ(path.FarthestPointFrom(0), 4);
    // Both other points are the square root of 5 away from the first.
    const OutlinePath fan = Prepared({Pt(0, 0), Pt(2, 1), Pt(2, -1)}, kOutlineOuter);
    EXPECT_EQ(fan.FarthestPointFrom(0), 2) << "the later one wins a tie";
}

TEST(OutlineSimplification, SegmentCrossingIgnoresSharedEndsAndParallelEdges)
{
    const OutlinePath square = Prepared({Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}, kOutlineOuter);
    struct Case
    {
        float ax, ay, bx, by;
        bool crosses;
    };
    // An edge drawn between two outline points always meets the outline at its own ends, so shared
    // ends must not count as crossings. Touching the middle of an edge, as (4, 2) does, is
    // different and counts.
    const Case cases[] = {
        {2, -1, 2, 1, true},  // through the bottom edge
        {2, 1, 2, 3, false},  // inside
        {-1, 2, 5, 2, true},  // through both sides
        {4, 0, 0, 4, false},  // diagonal between corners: every edge shares an end with it
        {1, 4, 3, 4, false},  // along the top edge: parallel
        {4, 2, 6, 2, true},   // starting on the right edge counts
        {5, -1, 6, 3, false}, // outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.SegmentCrossesOutline(c.ax, c.ay, c.bx, c.by), c.crosses) << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by;
}

TEST(OutlineSimplification, ClippingCutsEdgesAtTheBoundsLines)
{
    OutlinePath bounds = Prepared({Pt(1, 1), Pt(3, 1), Pt(3, 2)}, kOutlineOuter); // bounds (1, 1) - (3, 2)
    struct Case
    {
        int side;
        float x1, y1, x2, y2;
        float x, y;
    };
    // Each result is the point where the edge meets the side's line. On the right, x = 3 is
    // halfway from (2, 1) to (4, 2), so y is 1.5. At the bottom, y = 1 is halfway from (3, 2) to
    // (1, 0), so x is 2.
    const Case cases[] = {
        {kOutlineClipLeft, 2, 2, 0, 0, 1, 1},
        {kOutlineClipRight, 2, 1, 4, 2, 3, 1.5f},
        {kOutlineClipBottom, 3, 2, 1, 0, 2, 1},
        {kOutlineClipTop, 2, 1.5f, 2, 4, 2, 2}, // vertical edge: x stays
        {kOutlineClipTop, 1, 1, 3, 3, 2, 2},
        {3, 1, 1, 3, 3, 0, 0}, // not a side
    };
    for (const Case& c : cases)
    {
        // Start values that match no expected result show that the outputs are written even for an
        // unknown side, which must give (0, 0).
        float x = -9, y = -9;
        ClipEdgeToSide(bounds, c.side, c.x1, c.y1, c.x2, c.y2, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << "side " << c.side;
        EXPECT_FLOAT_EQ(y, c.y) << "side " << c.side;
    }

    // A triangle poking out on the left: the crossing points replace the outside corner.
    OutlinePath triangle;
    triangle.SetPreparedPoints({Pt(-2, 2), Pt(4, 0), Pt(4, 4)}, 8, 8, kOutlineOuter, 0.0f);
    triangle.ClipToSide(kOutlineClipLeft);
    const LoopPoints clipped = LoopFrom(triangle.GetPoints());
    // The left bound is clamped from -2 to 0. The edge from (-2, 2) to (4, 0) is a third of the
    // way along there, so y = 2 - 2/3 = 4/3, and the edge from (4, 4) back to (-2, 2) meets it at
    // 8/3. One corner outside becomes two crossings, so three points become four.
    const LoopPoints expected = Loop({{0, 4.0f / 3.0f}, {4, 0}, {4, 4}, {0, 8.0f / 3.0f}});
    ASSERT_EQ(clipped.size(), expected.size());
    for (size_t k = 0; k < clipped.size(); ++k)
    {
        EXPECT_NEAR(clipped[k].first, expected[k].first, 1e-5f) << k;
        EXPECT_NEAR(clipped[k].second, expected[k].second, 1e-5f) << k;
    }
    // Clipping does not carry turns over, so they have to be computed again before anything relies
    // on them.
    for (const OutlinePoint& p : triangle.GetPoints())
        EXPECT_EQ(p.turn, 0) << "clipped points carry only their position";
}
