/*
 * Checks the outline generator from pixels to triangles. Small text images and random blobs go
 * through Generate, while hand-made paths go straight into the functions for the simplification
 * amount, bounds, collinear points and triangulation. PathOf wraps a point list as a prepared
 * path, so those later steps can be tested without tracing. Triangulate builds a mesh and Examine
 * reduces it to an area, an orientation and edge counts, which are compared with figures worked
 * out by hand. OutlineErrors is shared between the log listener and the last test, which empties
 * it before each broken input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/SpriteOutlineGenerator.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "OutlineTestSupport.h"

namespace
{
// Nothing here derives the sign from the winding, so a caller that wants a hole must both pass
// kOutlineHole and list the points clockwise. The path's rectangle is size x size, and
// GetOutlineBounds clamps to it.
OutlinePath PathOf(std::vector<OutlinePoint> points, int32_t sign, int size = 16)
{
    OutlinePath path;
    path.SetPreparedPoints(std::move(points), size, size, sign, 0.0f);
    return path;
}

// Runs counter-clockwise with y up as long as x0 < x1 and y0 < y1, which is the winding of an
// outer path.
std::vector<OutlinePoint> Square(float x0, float y0, float x1, float y1)
{
    return {Pt(x0, y0), Pt(x1, y0), Pt(x1, y1), Pt(x0, y1)};
}

// Works on its own copy, so the caller's list keeps its order. Turning the order round flips the
// sign of the enclosed area, which makes a hole's loop out of Square.
std::vector<OutlinePoint> Reversed(std::vector<OutlinePoint> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

struct Mesh
{
    std::vector<Vector2f> vertices;
    std::vector<uint32_t> indices;
};

// The leftover vertex and index make a triangulator that appends to its outputs, or returns early
// without clearing them, show up as wrong counts, even for an empty path list.
Mesh Triangulate(const std::vector<OutlinePath>& paths)
{
    Mesh mesh;
    mesh.vertices.push_back(Vector2f(7, 7)); // outputs start cleared
    mesh.indices.push_back(3);
    TriangulateOutlines(paths, mesh.vertices, mesh.indices);
    return mesh;
}

// Area, orientation and edge use of a triangle list: edges inside the mesh are used once in
// each direction, so the triangles on both sides share the same two vertex indices.
struct Topology
{
    double area = 0.0;
    bool allCounterClockwise = true;
    int sharedEdges = 0;
    int boundaryEdges = 0;
    // Set when two triangles run along one edge the same way, which means that they overlap or are
    // wound differently.
    bool edgeUsedTwiceInOneDirection = false;
};

// Adds each triangle's three edges to a map keyed by (from, to). A square cut along its diagonal
// gives 6 directed edges: the 4 sides appear one way only and the diagonal both ways, so the
// result is 4 boundary edges and 1 shared edge.
Topology Examine(const Mesh& mesh)
{
    Topology t;
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3)
    {
        const Vector2f& a = mesh.vertices[mesh.indices[k]];
        const Vector2f& b = mesh.vertices[mesh.indices[k + 1]];
        const Vector2f& c = mesh.vertices[mesh.indices[k + 2]];
        // Twice the signed area, positive for counter-clockwise with y up. For (0, 0), (4, 0), (4,
        // 4) it is 4 * 4 - 0 * 4 = 16, so the area is 8.
        const double twice = (static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(b.y) - a.y) * (c.x - a.x);
        t.area += twice / 2.0;
        // The comparison is strict, so a triangle without area fails as well.
        t.allCounterClockwise = t.allCounterClockwise && twice > 0.0;
        for (int e = 0; e < 3; ++e)
            ++directed[{mesh.indices[k + e], mesh.indices[k + (e + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed)
    {
        t.edgeUsedTwiceInOneDirection = t.edgeUsedTwiceInOneDirection || count > 1;
        if (directed.count({edge.second, edge.first}))
            ++t.sharedEdges;
        else
            ++t.boundaryEdges;
    }
    // An inner edge was counted once from each direction, so the count is halved.
    t.sharedEdges /= 2;
    return t;
}

// NaN is not whole, because it compares unequal to itself, but an infinity passes.
bool IsWhole(float v)
{
    return std::floor(v) == v;
}
}

TEST(SpriteOutlineGenerator, OnePixelWithDilationGivesOneOuterPathClampedToTheBounds)
{
    const OutlineImage image = MakeOutlineImage({"...", ".#.", "..."});
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), image.width, image.height, 0, kSpriteOutlineKeepHoles, 1, kOutlineSimplifyCollapse, 1.0f, 1.0f);
    ASSERT_EQ(generator.GetPaths().size(), 1u);
    const OutlinePath& path = generator.GetPaths()[0];
    EXPECT_EQ(path.GetSign(), kOutlineOuter);
    // The dilated pixel is a plus of five pixels. The trace steps diagonally across its four
    // concave corners and gains half a pixel at each: 5 + 4 * 0.5 = 7.
    EXPECT_EQ(path.GetArea(), 7.0f) << "five pixels, the concave corners cut by diagonal steps";
    // Clamping is only proved if something lay outside first, so at least one prepared point must
    // have left the range 0 to 3.
    bool preparedOutside = false;
    for (const OutlinePoint& p : path.GetPreparedPoints())
        preparedOutside = preparedOutside || p.x < 0.0f || p.y < 0.0f || p.x > 3.0f || p.y > 3.0f;
    EXPECT_TRUE(preparedOutside) << "the offset pushes points past the corner grid";
    ASSERT_GE(path.GetPointCount(), 4);
    for (const OutlinePoint& p : path.GetPoints())
    {
        EXPECT_TRUE(p.x >= 0.0f && p.x <= 3.0f && p.y >= 0.0f && p.y <= 3.0f) << p.x << "," << p.y;
        EXPECT_TRUE(IsWhole(p.x) && IsWhole(p.y)) << p.x << "," << p.y;
    }
    Rectf bounds;
    ASSERT_TRUE(GetOutlineBounds(generator.GetPaths(), bounds));
    EXPECT_EQ(bounds, Rectf(0, 0, 3, 3));
    EXPECT_TRUE(generator.GetWorkingGrid().IsEmpty());

    // Splitting does not clip; the bounds stay clamped all the same.
    generator.Generate(image.pixels.data(), image.width, image.height, 0, 0, 1, kOutlineSimplifySplit, 1.0f, 1.0f);
    ASSERT_EQ(generator.GetPaths().size(), 1u);
    ASSERT_TRUE(GetOutlineBounds(generator.GetPaths(), bounds));
    EXPECT_EQ(bounds, Rectf(0, 0, 3, 3));
}

TEST(SpriteOutlineGenerator, HolesFollowTheFlagAndTheAutomaticAmount)
{
    // A hole is measured between its own clear corner points. The 4 x 4 pixel hole has 3 x 3 of
    // them and an area of 2 * 2 = 4, below 64 / 4 = 16. The 8 x 8 hole has 7 x 7 and an area of 6
    // * 6 = 36, exactly 144 / 4, so it pins the limit as one that only smaller holes fall under.
    const std::vector<const char*> smallHole = {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"};
    const std::vector<const char*> bigHole = {"############", "############", "##........##", "##........##", "##........##", "##........##",
                                              "##........##", "##........##", "##........##", "##........##", "############", "############"};
    struct Case
    {
        const char* name;
        std::vector<const char*> image;
        uint32_t flags;
        float amount;
        std::vector<int32_t> signs;
    };
    const Case cases[] = {
        {"kept with the flag", smallHole, kSpriteOutlineKeepHoles, 0.5f, {kOutlineOuter, kOutlineHole}},
        {"dropped without it", smallHole, 0, 0.5f, {kOutlineOuter}},
        {"automatic amount drops a hole under a quarter of the rectangle", smallHole, kSpriteOutlineKeepHoles, -1.0f, {kOutlineOuter}},
        {"a hole of exactly a quarter stays", bigHole, kSpriteOutlineKeepHoles, -1.0f, {kOutlineOuter, kOutlineHole}},
    };
    for (const Case& c : cases)
    {
        const OutlineImage image = MakeOutlineImage(c.image);
        SpriteOutlineGenerator generator;
        generator.Generate(image.pixels.data(), image.width, image.height, 0, c.flags, 0, kOutlineSimplifyCollapse, c.amount, 0.0f);
        std::vector<int32_t> signs;
        for (const OutlinePath& path : generator.GetPaths())
        {
            signs.push_back(path.GetSign());
            // The label is checked against the winding, since a non-zero winding fill only leaves
            // a hole open if its loop runs against the outer one.
            if (path.GetSign() == kOutlineOuter)
                EXPECT_GT(SignedArea(path.GetPoints()), 0.0) << c.name;
            else
                EXPECT_LT(SignedArea(path.GetPoints()), 0.0) << c.name;
        }
        EXPECT_EQ(signs, c.signs) << c.name;
        EXPECT_TRUE(generator.GetWorkingGrid().IsEmpty()) << c.name << ": skipped holes are consumed too";
    }
}

TEST(SpriteOutlineGenerator, AutomaticAmountSpreadsTheAreaOverTheVertices)
{
    const std::vector<OutlinePoint> ten = {Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0), Pt(4, 0), Pt(4, 4), Pt(3, 4), Pt(2, 4), Pt(1, 4), Pt(0, 4)};
    const float factor = 0.00040690103f;
    struct Case
    {
        const char* name;
        std::vector<OutlinePath> paths;
        float total;
        float expected;
    };
    // The results follow 1 - factor * total / count, where ten outer points count 8 and a hole
    // counts 2: 1 - 0.4069 / 8 = 0.9491, and with the hole 1 - 0.4069 / 10 = 0.9593. The square
    // counts 2, so a total of 5000 gives a share of 2.0345 / 2 = 1.017 and the result stops at 0.
    // A two-point path counts 0 and must not lead to a division by zero.
    const Case cases[] = {
        {"one outer path of 10 points", {PathOf(ten, kOutlineOuter)}, 1000.0f, 0.94913739f},
        {"a hole adds 2 whatever its size", {PathOf(ten, kOutlineOuter), PathOf(ten, kOutlineHole)}, 1000.0f, 0.95930988f},
        {"a share above 1 gives 0", {PathOf(Square(0, 0, 4, 4), kOutlineOuter)}, 5000.0f, 0.0f},
        {"a negative total gives at most 1", {PathOf(ten, kOutlineOuter)}, -100.0f, 1.0f},
        {"no paths", {}, 0.0f, 0.0f},
        {"nothing to spread over", {PathOf({Pt(0, 0), Pt(1, 1)}, kOutlineOuter)}, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AutomaticSimplificationAmount(c.paths, factor, c.total), c.expected) << c.name;

    // Generate with a negative amount uses that value for every path.
    std::vector<const char*> rows;
    std::vector<std::string> storage;
    for (int y = 0; y < 24; ++y)
    {
        std::string row;
        // Pixels lie less than 10 from (12, 12), so the disc covers 3 to 21 on each axis and one
        // step of dilation stays inside the image.
        for (int x = 0; x < 24; ++x)
            row += (x - 12) * (x - 12) + (y - 12) * (y - 12) < 100 ? '#' : '.';
        storage.push_back(row);
    }
    // The pointers are taken only after storage has stopped growing, because a push_back that
    // reallocates may invalidate earlier c_str results.
    for (const std::string& s : storage)
        rows.push_back(s.c_str());
    const OutlineImage disc = MakeOutlineImage(rows);
    SpriteOutlineGenerator automatic, chosen;
    automatic.Generate(disc.pixels.data(), disc.width, disc.height, 0, 0, 1, kOutlineSimplifySplit, -1.0f, 1.0f);
    ASSERT_EQ(automatic.GetPaths().size(), 1u);
    const OutlinePath& path = automatic.GetPaths()[0];
    // Rebuilds the amount from outside. For the comparison below to mean anything, factor has to
    // be the one that Generate itself applies.
    const float amount = AutomaticSimplificationAmount(automatic.GetPaths(), factor, path.GetArea());
    // An amount strictly between the limits shows that the comparison does not rest on a clamped 0
    // or 1.
    ASSERT_GT(amount, 0.0f);
    ASSERT_LT(amount, 1.0f);
    chosen.Generate(disc.pixels.data(), disc.width, disc.height, 0, 0, 1, kOutlineSimplifySplit, amount, 1.0f);
    EXPECT_EQ(LoopFrom(automatic.GetPaths()[0].GetPoints()), LoopFrom(chosen.GetPaths()[0].GetPoints()));
}

TEST(SpriteOutlineGenerator, EveryCoordinateComesOutWholeAndTheGridEmpty)
{
    // The standard fixes the output of mt19937 for a given seed, so a reported round number leads
    // back to the same image.
    std::mt19937 random(77u);
    for (int round = 0; round < 60; ++round)
    {
        const int w = 4 + static_cast<int>(random() % 40), h = 4 + static_cast<int>(random() % 40);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
        for (int blob = 0; blob < 3; ++blob)
        {
            const int cx = static_cast<int>(random() % w), cy = static_cast<int>(random() % h), r = 1 + static_cast<int>(random() % 10);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                        pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = 200;
        }
        // Mode and amount are drawn in statements of their own. That leaves a single draw among
        // the arguments of Generate, whose evaluation order is not fixed.
        const int mode = static_cast<int>(random() % 2);
        // Gives -0.25, 0, 0.25, 0.5 or 0.75; the negative value selects the automatic amount.
        const float amount = static_cast<float>(random() % 5) / 4.0f - 0.25f;
        SpriteOutlineGenerator generator;
        generator.Generate(pixels.data(), w, h, 100, kSpriteOutlineKeepHoles, 1 + static_cast<int>(random() % 4), mode, amount, 1.0f);
        for (const OutlinePath& path : generator.GetPaths())
            for (const OutlinePoint& p : path.GetPoints())
                ASSERT_TRUE(IsWhole(p.x) && IsWhole(p.y)) << "round " << round << ": " << p.x << "," << p.y;
        EXPECT_TRUE(generator.GetWorkingGrid().IsEmpty());
        // No area is known beforehand for random shapes, so only the form of the mesh is checked:
        // whole triangles and no index past the vertices.
        Mesh mesh = Triangulate(generator.GetPaths());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        for (uint32_t index : mesh.indices)
            ASSERT_LT(index, mesh.vertices.size());
    }
}

TEST(SpriteOutlineGenerator, NoSolidPixelsGiveNothing)
{
    const OutlineImage image = MakeOutlineImage({"....", "...."});
    SpriteOutlineGenerator generator;
    generator.Generate(image.pixels.data(), image.width, image.height, 0, kSpriteOutlineKeepHoles, 32, kOutlineSimplifyCollapse, -1.0f, 1.0f);
    EXPECT_TRUE(generator.GetPaths().empty());
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(GetOutlineBounds(generator.GetPaths(), bounds));
    const Mesh mesh = Triangulate(generator.GetPaths());
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());

    // With a size of zero a null pixel pointer is accepted and yields no paths.
    generator.Generate(nullptr, 0, 0, 0, 0, 1, kOutlineSimplifyCollapse, 1.0f, 1.0f);
    EXPECT_TRUE(generator.GetPaths().empty());
}

TEST(SpriteOutlineGenerator, BoundsCoverEveryPath)
{
    std::vector<OutlinePath> paths = {PathOf(Square(2, 3, 5, 6), kOutlineOuter), PathOf(Square(1, 4, 3, 9), kOutlineOuter),
                                      PathOf(Square(-4, 5, 20, 7), kOutlineOuter)};
    Rectf bounds;
    ASSERT_TRUE(GetOutlineBounds(paths, bounds));
    // The third square shrinks to x 0 to 16 and y 5 to 7. The union then spans x 0 to 16 and y 3
    // to 9, which as origin and size is (0, 3, 16, 6).
    EXPECT_EQ(bounds, Rectf(0, 3, 16, 6)) << "each path's bounds are clamped to the 16 x 16 rectangle first";
}

TEST(SpriteOutlineGenerator, CollinearPointsAreRemovedAroundTheWholeLoop)
{
    struct Case
    {
        const char* name;
        std::vector<OutlinePoint> points;
        std::vector<OutlinePoint> expected;
    };
    // The tolerance is pinned from both sides, with 0.00009 removed and 0.0002 kept. Lying on the
    // line is not enough either: (6, 0) is past the end of the segment from (0, 0) to (4, 0), and
    // removing it would cut off a spike of the outline.
    const Case cases[] = {
        {"three collinear points, one at index 0", {Pt(2, 0), Pt(4, 0), Pt(4, 2), Pt(4, 4), Pt(2, 4), Pt(0, 4), Pt(0, 0)},
         {Pt(4, 0), Pt(4, 4), Pt(0, 4), Pt(0, 0)}},
        {"a run of several", {Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}, {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}},
        {"the last point", {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4), Pt(0, 2)}, {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}},
        {"repeated points", {Pt(0, 0), Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(4, 4), Pt(0, 4)}, {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}},
        {"within 1e-4 of the line", {Pt(0, 0), Pt(2, 0.00009f), Pt(4, 0), Pt(4, 4)}, {Pt(0, 0), Pt(4, 0), Pt(4, 4)}},
        {"beyond 1e-4 it is a corner", {Pt(0, 0), Pt(2, 0.0002f), Pt(4, 0), Pt(4, 4)}, {Pt(0, 0), Pt(2, 0.0002f), Pt(4, 0), Pt(4, 4)}},
        {"a triangle stays", {Pt(0, 0), Pt(4, 0), Pt(0, 4)}, {Pt(0, 0), Pt(4, 0), Pt(0, 4)}},
        {"a point past the end of its neighbours' segment stays", {Pt(0, 0), Pt(6, 0), Pt(4, 0), Pt(4, 4)}, {Pt(0, 0), Pt(6, 0), Pt(4, 0), Pt(4, 4)}},
    };
    for (const Case& c : cases)
    {
        std::vector<OutlinePoint> points = c.points;
        RemoveCollinearPoints(points);
        EXPECT_EQ(LoopFrom(points), LoopFrom(c.expected)) << c.name;
        EXPECT_EQ(points.size(), c.expected.size()) << c.name;
    }

    const std::vector<OutlinePath> paths = {PathOf(Square(0, 0, 4, 4), kOutlineOuter), PathOf(cases[0].points, kOutlineOuter)};
    // CopyOutlinePath drops the collinear points in the copy only, so the 7 stored points become 4
    // here.
    const OutlinePath copy = CopyOutlinePath(paths, 1);
    EXPECT_EQ(LoopFrom(copy.GetPoints()), LoopFrom(cases[0].expected));
    EXPECT_EQ(paths[1].GetPointCount(), 7) << "the generator's own path is untouched";
    EXPECT_EQ(copy.GetSign(), kOutlineOuter);
    // An index one past the end or below zero gives an empty path.
    EXPECT_EQ(CopyOutlinePath(paths, 2).GetPointCount(), 0);
    EXPECT_EQ(CopyOutlinePath(paths, -1).GetPointCount(), 0);
}

TEST(SpriteOutlineGenerator, TriangulationSharesVerticesAlongSharedEdges)
{
    struct Case
    {
        const char* name;
        std::vector<OutlinePath> paths;
        size_t vertices;
        double area;
        int boundaryEdges;
    };
    // Corners that coincide must become one vertex. The two touching squares have 8 corners, two
    // pairs of which merge, leaving 6; their common side is then an inner edge and 6 sides stay on
    // the boundary. The square with the hole keeps 4 + 4 boundary edges and an area of 64 - 16 =
    // 48.
    const Case cases[] = {
        {"square", {PathOf(Square(0, 0, 4, 4), kOutlineOuter)}, 4, 16.0, 4},
        {"square with collinear points: they are dropped first",
         {PathOf({Pt(2, 0), Pt(4, 0), Pt(4, 2), Pt(4, 4), Pt(0, 4), Pt(0, 0)}, kOutlineOuter)}, 4, 16.0, 4},
        {"square with a clockwise hole", {PathOf(Square(0, 0, 8, 8), kOutlineOuter), PathOf(Reversed(Square(2, 2, 6, 6)), kOutlineHole)}, 8, 48.0, 8},
        {"two squares touching along an edge, one corner off by less than 1e-5",
         {PathOf(Square(0, 0, 4, 4), kOutlineOuter), PathOf({Pt(4.000004f, 0), Pt(8, 0), Pt(8, 4), Pt(4, 4)}, kOutlineOuter)}, 6, 32.0, 6},
        {"a two-point path adds nothing", {PathOf(Square(0, 0, 4, 4), kOutlineOuter), PathOf({Pt(9, 9), Pt(10, 10)}, kOutlineOuter)}, 4, 16.0, 4},
    };
    for (const Case& c : cases)
    {
        const Mesh mesh = Triangulate(c.paths);
        const Topology t = Examine(mesh);
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_NEAR(t.area, c.area, 1e-4) << c.name;
        EXPECT_TRUE(t.allCounterClockwise) << c.name;
        EXPECT_FALSE(t.edgeUsedTwiceInOneDirection) << c.name;
        EXPECT_EQ(t.boundaryEdges, c.boundaryEdges) << c.name;
        // A closed triangle list: each triangle brings 3 edge uses, boundary edges one each.
        EXPECT_EQ(2 * t.sharedEdges + t.boundaryEdges, static_cast<int>(mesh.indices.size())) << c.name;
        // Even the plain square needs a diagonal, so a mesh without shared edges means that each
        // triangle got vertices of its own.
        EXPECT_GT(t.sharedEdges, 0) << c.name;
        // Also shows that the corner given as 4.000004 comes out as 4.
        for (const Vector2f& v : mesh.vertices)
            EXPECT_TRUE(IsWhole(v.x) && IsWhole(v.y)) << c.name;
    }

    // Overlapping outer paths fill their union once (non-zero winding), not twice and not with
    // the overlap cut out.
    const Mesh overlap = Triangulate({PathOf(Square(0, 0, 4, 4), kOutlineOuter), PathOf(Square(2, 2, 6, 6), kOutlineOuter)});
    // 16 + 16 - 4 = 28. Filling the overlap twice would give 32 and cutting it out 24.
    EXPECT_NEAR(Examine(overlap).area, 28.0, 1e-4);
}

namespace
{
// The listener lambda captures nothing and can only reach static data, so the messages are
// gathered here.
std::vector<std::string>& OutlineErrors()
{
    static std::vector<std::string> errors;
    return errors;
}
}

TEST(SpriteOutlineGenerator, TriangulationRefusesNonFiniteOutlinePoints)
{
    OutlineErrors().clear();
    SetPrintHook([](int, const char*, va_list) { return 0; });
    SetLogListener([](const std::string& message, const std::string&, int) { OutlineErrors().push_back(message); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and infinity each appear in one x and one y, so both coordinates have to be checked.
    const std::vector<OutlinePoint> broken[] = {
        {Pt(0, 0), Pt(4, 0), Pt(nan, 4), Pt(0, 4)},
        {Pt(0, 0), Pt(4, nan), Pt(4, 4), Pt(0, 4)},
        {Pt(0, 0), Pt(inf, 0), Pt(4, 4), Pt(0, 4)},
        {Pt(0, -inf), Pt(4, 0), Pt(4, 4), Pt(0, 4)},
    };
    for (const std::vector<OutlinePoint>& points : broken)
    {
        OutlineErrors().clear();
        // The sound square comes first, so an empty result shows that one bad path voids the whole
        // mesh and not just its own part.
        const Mesh mesh = Triangulate({PathOf(Square(10, 10, 14, 14), kOutlineOuter), PathOf(points, kOutlineOuter)});
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
        // Fatal on failure, because the next check reads element 0.
        ASSERT_EQ(OutlineErrors().size(), 1u);
        EXPECT_NE(OutlineErrors()[0].find("not a finite number"), std::string::npos) << OutlineErrors()[0];
    }
    SetLogListener(nullptr);
    SetPrintHook(nullptr);
}
