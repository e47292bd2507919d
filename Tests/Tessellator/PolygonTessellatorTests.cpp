/*
 * Feeds flat coordinate lists to PolygonTessellator and judges the output by its area, corner
 * counts and shared edges instead of by an exact list of triangles. TessellateContours runs one
 * tessellation and copies the output into a Result, which SignedArea, TotalArea and
 * CountSharedEdges then measure. Tests for empty, collinear and non-finite input drive a
 * tessellator directly, because they also look at its state after a run. ErrorCapture sends log
 * messages to one static list for as long as it lives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Tessellator/PolygonTessellator.h"

namespace
{
struct Result
{
    // Vertex indices of each piece, without the unused slots, so the lengths can differ. An index
    // i stands for the floats 2 * i and 2 * i + 1 in vertices.
    std::vector<std::vector<int>> polygons;
    std::vector<float> vertices;
};

// Each contour is a flat x, y list, so its point count is half its length. The size is the most
// corners one piece may have, and also the stride of the element array.
Result TessellateContours(const std::vector<std::vector<float>>& contours, TessWindingRule rule, int size)
{
    PolygonTessellator tess;
    for (const std::vector<float>& c : contours)
        tess.AddContour(c.data(), static_cast<int>(c.size() / 2));
    EXPECT_TRUE(tess.Tessellate(rule, size));
    Result r;
    // Copied out because the tessellator, which holds these arrays, ends with this function.
    r.vertices.assign(tess.GetVertices(), tess.GetVertices() + 2 * tess.GetVertexCount());
    for (int e = 0; e < tess.GetElementCount(); ++e)
    {
        std::vector<int> poly;
        for (int k = 0; k < size; ++k)
        {
            int index = tess.GetElements()[e * size + k];
            // A piece with fewer corners than size is padded at its end, so the first undefined
            // slot ends it. With size 8 a quad has four indices and then padding.
            if (index == kTessUndefined)
                break;
            EXPECT_LT(index, tess.GetVertexCount());
            poly.push_back(index);
        }
        r.polygons.push_back(poly);
    }
    return r;
}

// Shoelace formula, positive for counter-clockwise corners. For the square (0,0), (2,0), (2,2),
// (0,2) the terms are 0, 4, 4 and 0, so the area is 8 / 2 = 4.
double SignedArea(const Result& r, const std::vector<int>& poly)
{
    double area = 0.0;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const float* a = &r.vertices[2 * poly[i]];
        const float* b = &r.vertices[2 * poly[(i + 1) % poly.size()]];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2.0;
}

double TotalArea(const Result& r)
{
    double total = 0.0;
    for (const std::vector<int>& poly : r.polygons)
    {
        double area = SignedArea(r, poly);
        EXPECT_GT(area, 0.0) << "pieces come out counter-clockwise";
        total += area;
    }
    return total;
}

// Every interior edge is used once in each direction: the pieces share vertex indices.
int CountSharedEdges(const Result& r)
{
    std::set<std::pair<int, int>> edges;
    int shared = 0;
    for (const std::vector<int>& poly : r.polygons)
        for (size_t i = 0; i < poly.size(); ++i)
        {
            std::pair<int, int> e(poly[i], poly[(i + 1) % poly.size()]);
            // The lookup comes before the insert, so a shared edge counts once, when its second
            // direction turns up. Two triangles of a square have six directed edges, and only the
            // diagonal meets its reverse.
            if (edges.count({e.second, e.first}))
                ++shared;
            edges.insert(e);
        }
    return shared;
}

const std::vector<float> kSquare = {0, 0, 2, 0, 2, 2, 0, 2};
// The two inner squares have the same corners and area 1; only the direction of travel differs,
// which changes the winding number inside them.
const std::vector<float> kInnerClockwise = {0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1.5f, 1.5f, 0.5f};
const std::vector<float> kInnerCounterClockwise = {0.5f, 0.5f, 1.5f, 0.5f, 1.5f, 1.5f, 0.5f, 1.5f};
}

TEST(PolygonTessellator, SquareGivesTwoTrianglesSharingTheDiagonal)
{
    Result r = TessellateContours({kSquare}, kTessWindingNonZero, 3);
    ASSERT_EQ(r.polygons.size(), 2u);
    EXPECT_EQ(r.vertices.size(), 8u);
    EXPECT_EQ(CountSharedEdges(r), 1);
    EXPECT_DOUBLE_EQ(TotalArea(r), 4.0);
}

TEST(PolygonTessellator, ConvexPiecesMergeUpToTheLimit)
{
    // Eight corners are allowed, so both triangles can merge back into the one quad.
    Result quad = TessellateContours({kSquare}, kTessWindingOdd, 8);
    ASSERT_EQ(quad.polygons.size(), 1u);
    EXPECT_EQ(quad.polygons[0].size(), 4u);

    // An L shape is not convex: it needs at least two pieces.
    Result l = TessellateContours({{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}}, kTessWindingOdd, 8);
    EXPECT_GE(l.polygons.size(), 2u);
    EXPECT_DOUBLE_EQ(TotalArea(l), 3.0);
}

TEST(PolygonTessellator, WindingRuleDecidesHoles)
{
    struct Case
    {
        std::vector<float> inner;
        TessWindingRule rule;
        double area;
    };
    // The outer square winds once. Inside the inner square the winding is 0 if that runs clockwise
    // and 2 if counter-clockwise. Odd rejects both, leaving 4 - 1 = 3; non-zero keeps the 2,
    // giving 4; at least two keeps the inner square alone, giving 1.
    const Case cases[] = {
        {kInnerClockwise, kTessWindingOdd, 3.0},
        {kInnerCounterClockwise, kTessWindingOdd, 3.0},
        {kInnerClockwise, kTessWindingNonZero, 3.0},
        {kInnerCounterClockwise, kTessWindingNonZero, 4.0},
        {kInnerCounterClockwise, kTessWindingAbsGeqTwo, 1.0},
    };
    for (const Case& c : cases)
    {
        Result r = TessellateContours({kSquare, c.inner}, c.rule, 3);
        EXPECT_NEAR(TotalArea(r), c.area, 1e-6) << c.rule;
    }
}

TEST(PolygonTessellator, SelfCrossingContourGetsItsCrossingPoint)
{
    // A bow tie: the crossing at (1, 1) becomes a vertex shared by both halves.
    Result r = TessellateContours({{0, 0, 2, 2, 2, 0, 0, 2}}, kTessWindingOdd, 3);
    ASSERT_EQ(r.polygons.size(), 2u);
    // Each half is a triangle with base 2 and height 1, so the two areas of 1 add up. The halves
    // wind in opposite directions, yet both must come out counter-clockwise.
    EXPECT_NEAR(TotalArea(r), 2.0, 1e-6);
    bool hasCrossing = false;
    for (size_t i = 0; i < r.vertices.size(); i += 2)
        hasCrossing |= r.vertices[i] == 1.0f && r.vertices[i + 1] == 1.0f;
    EXPECT_TRUE(hasCrossing);
}

TEST(PolygonTessellator, DegenerateInputGivesNothing)
{
    PolygonTessellator tess;
    EXPECT_TRUE(tess.Tessellate(kTessWindingOdd, 3));
    EXPECT_EQ(tess.GetElementCount(), 0);
    // Three points on one line enclose no area; that counts as success with no output, not as a
    // failure.
    const float line[] = {0, 0, 1, 1, 2, 2};
    tess.AddContour(line, 3);
    EXPECT_TRUE(tess.Tessellate(kTessWindingOdd, 3));
    EXPECT_EQ(tess.GetElementCount(), 0);
    // Contours are consumed by each run.
    EXPECT_EQ(tess.GetContourCount(), 0);
}

namespace
{
std::vector<std::string>& CapturedErrors()
{
    // The listener lambda captures nothing, so it reaches the messages through this static list.
    // It outlives a capture, which is why the constructor clears it.
    static std::vector<std::string> errors;
    return errors;
}

// Collects the reports made while it lives instead of printing them.
struct ErrorCapture
{
    ErrorCapture()
    {
        CapturedErrors().clear();
        SetPrintHook([](int, const char*, va_list) { return 0; });
        SetLogListener([](const std::string& message, const std::string&, int) { CapturedErrors().push_back(message); });
    }
    ~ErrorCapture()
    {
        // Both hooks go back to null, not to whatever was set before, so captures must not be
        // nested.
        SetLogListener(nullptr);
        SetPrintHook(nullptr);
    }
};
}

TEST(PolygonTessellator, NonFiniteCoordinatesAreRefusedWithAReport)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[] = {nan, -nan, inf, -inf};
    for (float value : bad)
    {
        for (int coordinate = 0; coordinate < 6; ++coordinate)
        {
            // Made anew for each of the 24 value and position pairs, so the count of one report
            // below belongs to this run alone.
            ErrorCapture capture;
            std::vector<float> triangle = {0, 0, 4, 0, 0, 4};
            triangle[coordinate] = value;
            PolygonTessellator tess;
            // A good contour goes in first, to show that one bad coordinate refuses the whole
            // input and leaves no partial output.
            tess.AddContour(std::vector<float>{10, 10, 14, 10, 10, 14}.data(), 3);
            tess.AddContour(triangle.data(), 3);
            EXPECT_FALSE(tess.Tessellate(kTessWindingOdd, 3)) << value << " at " << coordinate;
            EXPECT_EQ(tess.GetElementCount(), 0);
            EXPECT_EQ(tess.GetVertexCount(), 0);
            ASSERT_EQ(CapturedErrors().size(), 1u);
            EXPECT_NE(CapturedErrors()[0].find("not a finite number"), std::string::npos) << CapturedErrors()[0];

            // The refused contours are gone; the next input tessellates normally.
            tess.AddContour(std::vector<float>{0, 0, 4, 0, 0, 4}.data(), 3);
            EXPECT_TRUE(tess.Tessellate(kTessWindingOdd, 3));
            EXPECT_EQ(tess.GetElementCount(), 1);
        }
    }
}
