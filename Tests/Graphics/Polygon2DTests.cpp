// The polygon path list: its default square, replacing points and paths, the path count, and paths
// made from a sprite's outline.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Polygon2D.h"
#include "Tests/Support/LogCapture.h"
#include "SpriteTestSupport.h"

namespace
{
const char* const kPolygonSetPathOutOfBounds = "Failed setting path. Index is out of bounds.";

// Copies the path so it can be compared with a plain vector; the comparison counts length and
// order, so a rotated or reversed path fails too.
std::vector<Vector2f> PolygonPoints(const Polygon2D::Path& path) { return std::vector<Vector2f>(path.begin(), path.end()); }

Polygon2D::Path PolygonPath(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path;
    path.assign(points.begin(), points.end());
    return path;
}
}

TEST(Polygon2DTest, ANewListIsTheUnitSquareAndSetPointsMakesOnePath)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1);
    // The corners run clockwise with y up, and each side is 2 long, from -1 to 1.
    EXPECT_EQ(PolygonPoints(polygon.GetPath(0)),
              (std::vector<Vector2f>{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)}));

    // Three paths exist before SetPoints, so the count of 1 afterwards shows that the others were
    // dropped.
    polygon.SetPathCount(3);
    const Vector2f triangle[] = {Vector2f(0, 0), Vector2f(2, 0), Vector2f(0, 3)};
    polygon.SetPoints(triangle, 3);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(PolygonPoints(polygon.GetPath(0)), (std::vector<Vector2f>(triangle, triangle + 3)));
}

TEST(Polygon2DTest, SetPathCountAddsEmptyPathsAndDropsTrailingOnes)
{
    Polygon2D polygon;
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3);
    EXPECT_EQ(polygon.GetPath(0).size(), 4u) << "the first path keeps its points";
    EXPECT_TRUE(polygon.GetPath(1).empty());
    EXPECT_TRUE(polygon.GetPath(2).empty());
    polygon.SetPathCount(0);
    EXPECT_EQ(polygon.GetPathCount(), 0);
    // A negative count is accepted and leaves the empty list empty.
    polygon.SetPathCount(-2);
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST(Polygon2DTest, SetPathReplacesOnePathOrReportsAnIndexOutOfBounds)
{
    const Polygon2D::Path points = PolygonPath({Vector2f(5, 5), Vector2f(6, 5), Vector2f(5, 6)});

    Polygon2D empty;
    empty.SetPathCount(0);
    empty.SetPath(0, points);
    ASSERT_EQ(empty.GetPathCount(), 1) << "index 0 on an empty list makes the first path";
    EXPECT_EQ(PolygonPoints(empty.GetPath(0)), PolygonPoints(points));

    Polygon2D two;
    two.SetPathCount(2);
    // With two paths, 2 is the first index past the end: unlike index 0 on an empty list, it does
    // not append. Each pass has its own LogCapture, so one message is expected per index, and both
    // paths must stay as they were.
    for (int index : {2, -1, 5})
    {
        LogCapture log;
        two.SetPath(index, points);
        EXPECT_EQ(log.Count(kPolygonSetPathOutOfBounds), 1u) << index;
        ASSERT_EQ(two.GetPathCount(), 2) << index;
        EXPECT_EQ(two.GetPath(0).size(), 4u) << index;
        EXPECT_TRUE(two.GetPath(1).empty()) << index;
    }
    two.SetPath(1, points);
    EXPECT_EQ(PolygonPoints(two.GetPath(1)), PolygonPoints(points));
    // Source and destination are the same slot, so emptying the slot before reading the argument
    // could lose the points.
    two.SetPath(1, two.GetPath(1));
    EXPECT_EQ(PolygonPoints(two.GetPath(1)), PolygonPoints(points)) << "a path set to itself is unchanged";
}

TEST_F(SpriteTest, PolygonPathsFromASpriteAreItsOutlineMovedByTheOffset)
{
    Texture2D* texture = MakeBoxTexture(64, 64, 16, 16, 48, 48);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64));
    std::vector<std::vector<Vector2f>> outline;
    // The expected paths come from the sprite with the same 200 and 0.25f that CreateFromSprite
    // gets below, so the test checks the conversion to paths and not the outline's shape.
    sprite->GenerateOutline(200, true, outline, -1, 0.25f);
    ASSERT_FALSE(outline.empty());

    Polygon2D polygon;
    polygon.SetPathCount(5);
    polygon.CreateFromSprite(*sprite, Vector2f(0, 0), 200, 1, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), static_cast<int>(outline.size())) << "earlier paths are gone";
    for (size_t i = 0; i < outline.size(); ++i)
        EXPECT_EQ(PolygonPoints(polygon.GetPath(static_cast<int>(i))), outline[i]);

    // The offset is added to the outline's points: with (1, -2), a point (3, 5) becomes (4, 3).
    // The paths of the first call are replaced, not appended to.
    polygon.CreateFromSprite(*sprite, Vector2f(1, -2), 200, 1, 0.25f);
    ASSERT_EQ(polygon.GetPathCount(), static_cast<int>(outline.size()));
    ASSERT_EQ(polygon.GetPath(0).size(), outline[0].size());
    for (size_t k = 0; k < outline[0].size(); ++k)
    {
        EXPECT_EQ(polygon.GetPath(0)[k].x, outline[0][k].x + 1.0f);
        EXPECT_EQ(polygon.GetPath(0)[k].y, outline[0][k].y - 2.0f);
    }
}
