/*
 * Checks how SpriteOutlineGenerator walks the grid of pixel corners. The first test traces drawn
 * images to the end and compares the sign, area and order of the paths, and the second asks
 * NextBoundaryPoint for single steps. The third repeats the tracing loop by hand on random images,
 * so that it can copy the working grid before FlipPathInterior changes it and then compare grid
 * points with EnclosedByParity, an independent inside test. BuildCornerGrids has to come first
 * each time, since it fills the grid that the other calls read and consume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "Runtime/Graphics/SpriteOutlineGenerator.h"
#include "OutlineTestSupport.h"

namespace
{
struct Traced
{
    int32_t sign;
    float area;
    // Exact comparison works because areas between whole corner points are multiples of 0.5, which
    // a float holds exactly at these sizes.
    bool operator==(const Traced& o) const { return sign == o.sign && area == o.area; }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Traced.
void PrintTo(const Traced& t, std::ostream* os)
{
    *os << static_cast<char>(t.sign) << t.area;
}

// Parity of the crossings of a ray from (x, y) towards +x; the point must not lie on the path.
bool EnclosedByParity(const std::vector<OutlinePoint>& path, float x, float y)
{
    bool inside = false;
    // j starts at the last point and then trails i by one, so the closing edge is included.
    for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
    {
        const OutlinePoint& a = path[i];
        const OutlinePoint& b = path[j];
        // Comparing with > on both ends counts a vertex at the height of the ray for one side
        // only, and it skips horizontal edges, so the division by a.y - b.y never meets zero.
        if ((a.y > y) != (b.y > y) && x < b.x + (y - b.y) * (a.x - b.x) / (a.y - b.y))
            inside = !inside;
    }
    return inside;
}
}

TEST(SpriteOutlineTracing, FindsOuterBoundariesAndHolesInScanOrder)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> image;
        std::vector<Traced> paths;
    };
    // The shape with the notch has 36 pixels and two concave corners cut diagonally: 36 + 2 * 0.5
    // = 37. A 2 x 2 hole has a single clear corner point, hence no area and no path. The hole
    // around the island has 7 x 7 clear corners on its outside, 6 * 6 = 36, and the island's 16 is
    // not taken off.
    const Case cases[] = {
        {"rectangle", {"........", ".######.", ".######.", ".######.", ".######.", "........"}, {{kOutlineOuter, 24}}},
        {"a single pixel encloses less than 4 and is dropped", {"...", ".#.", "..."}, {}},
        {"a 1x3 bar is dropped too", {"###"}, {}},
        {"a 2x2 block is just enough", {"##", "##"}, {{kOutlineOuter, 4}}},
        {"small blob beside a big one", {"#......", "...####", "...####", "...####", "...####"}, {{kOutlineOuter, 16}}},
        {"diagonal steps cut concave corners", {"###...###", "###...###", "###...###", "#########", "#########"}, {{kOutlineOuter, 37}}},
        {"ring: the hole is traced inside its own clear corners",
         {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"},
         {{kOutlineOuter, 64}, {kOutlineHole, 4}}},
        {"a 2x2 hole has no inner area", {"######", "######", "##..##", "##..##", "######", "######"}, {{kOutlineOuter, 36}}},
        {"island inside a hole",
         {"##########", "#........#", "#........#", "#..####..#", "#..####..#", "#..####..#", "#..####..#", "#........#", "#........#", "##########"},
         {{kOutlineOuter, 100}, {kOutlineHole, 36}, {kOutlineOuter, 16}}},
        {"two holes side by side",
         {"##############", "##############", "##....##....##", "##....##....##", "##....##....##", "##....##....##", "##############", "##############"},
         {{kOutlineOuter, 112}, {kOutlineHole, 4}, {kOutlineHole, 4}}},
        {"two blobs come in scan order", {"......###", "......###", "......###", "###......", "###......"}, {{kOutlineOuter, 9}, {kOutlineOuter, 6}}},
    };
    for (const Case& c : cases)
    {
        const OutlineImage image = MakeOutlineImage(c.image);
        SpriteOutlineGenerator generator;
        generator.BuildCornerGrids(image.pixels.data(), image.width, image.height, 0, 0);
        std::vector<Traced> found;
        std::vector<OutlinePoint> points;
        int32_t sign = 0;
        float area = 0.0f;
        // Each trace flips what the path encloses, so the clear corners of a hole become set and
        // turn up as a later shape, and an island inside the hole after that. Paths under an area
        // of 4 are consumed without being returned.
        while (generator.TraceNextPath(points, sign, area))
        {
            found.push_back({sign, area});
            const double signedArea = SignedArea(points);
            EXPECT_EQ(std::fabs(signedArea), area) << c.name;
            if (sign == kOutlineOuter)
                EXPECT_GT(signedArea, 0.0) << c.name << ": outer paths run counter-clockwise with y up";
            else
                EXPECT_LT(signedArea, 0.0) << c.name << ": holes run clockwise with y up";
        }
        EXPECT_EQ(found, c.paths) << c.name;
        EXPECT_TRUE(generator.GetWorkingGrid().IsEmpty()) << c.name;
    }
}

TEST(SpriteOutlineTracing, NextBoundaryPointSweepsOnFromTheDirectionItCameFrom)
{
    const OutlineImage full = MakeOutlineImage({"##", "##"}); // corner grid 3x3, all set
    SpriteOutlineGenerator generator;
    generator.BuildCornerGrids(full.pixels.data(), full.width, full.height, 0, 0);
    struct Case
    {
        int px, py, cx, cy;
        bool found;
        int nx, ny;
    };
    // Direction 0 is (-1, 0), 1 is (-1, -1), 2 is (0, -1), and so on round to 7 at (-1, 1). The
    // fourth case finds directions 1, 2 and 3 off the grid and settles on 4, which is (1, 0).
    const Case cases[] = {
        {0, 1, 1, 1, true, 0, 0},   // came from direction 0: direction 1 is tried first
        {1, 0, 1, 1, true, 2, 0},   // came from direction 2: direction 3 first
        {2, 2, 1, 1, true, 1, 2},   // came from direction 5: direction 6 first
        {-1, 0, 0, 0, true, 1, 0},  // the start of a trace: above and left are outside
        {1, 1, 1, 1, false, -1, -1}, // no direction between coinciding points
        {5, 7, 1, 1, true, 1, 2},   // only the signs of the step count: direction 5 again
    };
    for (const Case& c : cases)
    {
        // Starts from values that no case expects, so the call must write both outputs, even when
        // it fails.
        int nx = 99, ny = 99;
        EXPECT_EQ(generator.NextBoundaryPoint(c.px, c.py, c.cx, c.cy, nx, ny), c.found);
        EXPECT_EQ(std::make_pair(nx, ny), std::make_pair(c.nx, c.ny)) << c.px << "," << c.py << " -> " << c.cx << "," << c.cy;
    }

    const OutlineImage lone = MakeOutlineImage({"###"});
    generator.BuildCornerGrids(lone.pixels.data(), lone.width, lone.height, 0, 0);
    std::vector<OutlinePoint> points;
    int32_t sign;
    float area;
    // The bar has an area of 3, so nothing is returned, yet its corner points are cleared from the
    // grid. The check below depends on that.
    ASSERT_FALSE(generator.TraceNextPath(points, sign, area));
    int nx = 0, ny = 0;
    EXPECT_FALSE(generator.NextBoundaryPoint(0, 0, 1, 0, nx, ny)) << "nothing is left around a consumed point";
    EXPECT_EQ(std::make_pair(nx, ny), std::make_pair(-1, -1));
}

// The flip after a trace must toggle exactly the corner points the path encloses and clear the
// path itself, or holes and later shapes come out wrong. Checked on random blobs for every path
// big enough to be kept.
TEST(SpriteOutlineTracing, FlipPathInteriorTogglesExactlyTheEnclosedPoints)
{
    std::mt19937 random(20240611u);
    int checkedPaths = 0;
    for (int round = 0; round < 300; ++round)
    {
        const int w = 3 + static_cast<int>(random() % 14), h = 3 + static_cast<int>(random() % 14);
        // A percentage of solid pixels; 0 gives an empty image, and the round then ends at its
        // first search.
        const int density = static_cast<int>(random() % 100);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
        for (int i = 0; i < w * h; ++i)
            pixels[4 * i + 3] = static_cast<int>(random() % 100) < density ? 255 : 0;

        SpriteOutlineGenerator generator;
        generator.BuildCornerGrids(pixels.data(), w, h, 0, static_cast<int>(random() % 3));
        for (;;)
        {
            // Has to be a copy, because the flip below changes the generator's grid in place.
            const AlphaCoverageGrid before = generator.GetWorkingGrid();
            const size_t first = before.FindFirstSet();
            if (first == before.GetBitCount())
                break;
            const int startX = static_cast<int>(first % before.GetWidth()), startY = static_cast<int>(first / before.GetWidth());
            std::vector<OutlinePoint> path;
            // The start is the first set point in scan order, so nothing set lies to its left or
            // in earlier rows. The walk can therefore pretend to come from the left neighbour,
            // even at x = -1.
            int px = startX - 1, py = startY, cx = startX, cy = startY, nx, ny;
            for (;;)
            {
                path.push_back(Pt(static_cast<float>(cx), static_cast<float>(cy)));
                // A lone point has no next one and leaves a path of one point. Otherwise the walk
                // closes on reaching the start, which is not stored a second time.
                if (!generator.NextBoundaryPoint(px, py, cx, cy, nx, ny) || (nx == startX && ny == startY))
                    break;
                px = cx;
                py = cy;
                cx = nx;
                cy = ny;
            }
            // Small paths are flipped too, although they are not compared: without that the next
            // search would find the same start for ever.
            generator.FlipPathInterior(path);
            if (std::fabs(SignedArea(path)) < 4.0)
                continue;
            ++checkedPaths;
            const AlphaCoverageGrid& after = generator.GetWorkingGrid();
            for (int y = 0; y < before.GetHeight(); ++y)
                for (int x = 0; x < before.GetWidth(); ++x)
                {
                    bool onPath = false;
                    for (const OutlinePoint& p : path)
                        onPath = onPath || (p.x == x && p.y == y);
                    // The != acts as exclusive or: enclosed points change state and the others
                    // keep it. Points on the path are ruled out first, because parity is not
                    // defined for them.
                    const bool expected = !onPath && (before.Test(x, y) != EnclosedByParity(path, static_cast<float>(x), static_cast<float>(y)));
                    ASSERT_EQ(after.Test(x, y), expected) << "round " << round << " at " << x << "," << y;
                }
        }
    }
    // Keeps the test from passing on images that hardly produced a path to compare.
    EXPECT_GT(checkedPaths, 300);
}
