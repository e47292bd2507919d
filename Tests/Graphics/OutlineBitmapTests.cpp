/*
 * Checks the packed bit grid, the city-block distances taken from it, and the corner grid built
 * from an image's alpha. Small literal images go in, and Rows turns the resulting grid back into
 * text, so that expected and actual grids can be compared as pictures. The raw words are checked
 * directly only in the first test. Each test builds its own grids, so the tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/OutlineBitmap.h"
#include "OutlineTestSupport.h"

namespace
{
std::vector<std::string> Rows(const OutlineBitmap& grid)
{
    std::vector<std::string> rows;
    for (int y = 0; y < grid.GetHeight(); ++y)
    {
        std::string row;
        for (int x = 0; x < grid.GetWidth(); ++x)
            row += grid.Test(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
}

TEST(OutlineBitmap, BitsArePackedRowByRowIntoWordsAndOutsideAccessIsIgnored)
{
    OutlineBitmap grid;
    grid.Allocate(7, 5, kMemSprites);
    ASSERT_EQ(grid.GetWordCount(), 2u); // 35 bits
    // The bit index is y * width + x: 4 * 7 + 3 = 31 is the last bit of word 0, and the next pixel
    // starts word 1.
    grid.Set(3, 4);                     // bit 31
    grid.Set(4, 4);                     // bit 32
    EXPECT_EQ(grid.GetWords()[0], 0x80000000u);
    EXPECT_EQ(grid.GetWords()[1], 0x1u);

    grid.Toggle(0, 1); // bit 7
    EXPECT_TRUE(grid.Test(0, 1));
    grid.Toggle(0, 1);
    EXPECT_FALSE(grid.Test(0, 1));
    grid.Clear(3, 4);
    EXPECT_FALSE(grid.Test(3, 4));
    EXPECT_EQ(grid.FindFirstSet(), 32u);

    // Checking only the bit index would not be enough: (7, 0) would alias bit 7, which is pixel
    // (0, 1), and (7, 4) would land on bit 35, in the unused part of word 1.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {7, 0}, {0, -1}, {0, 5}, {7, 4}})
    {
        grid.Set(x, y);
        grid.Toggle(x, y);
        grid.Clear(x, y);
        EXPECT_FALSE(grid.Test(x, y)) << x << "," << y;
    }
    EXPECT_EQ(grid.GetWords()[0], 0u);
    EXPECT_EQ(grid.GetWords()[1], 0x1u);

    OutlineBitmap copy = grid;
    grid.Clear(4, 4);
    EXPECT_TRUE(copy.Test(4, 4)) << "copies own their words";
    EXPECT_TRUE(grid.IsEmpty());
}

TEST(OutlineBitmap, CityBlockDistancesReachAroundCorners)
{
    OutlineBitmap mask;
    mask.Allocate(4, 3, kMemSprites);
    mask.Set(1, 1);
    std::vector<uint32_t> d(12);
    CityBlockDistances(mask, d.data());
    EXPECT_EQ(d, (std::vector<uint32_t>{2, 1, 2, 3, 1, 0, 1, 2, 2, 1, 2, 3}));

    OutlineBitmap empty;
    empty.Allocate(4, 3, kMemSprites);
    // The buffer still holds the first mask's distances, so every entry must be rewritten. The
    // value 4 + 3 = 7 exceeds the largest distance possible in the image, 3 + 2 = 5.
    CityBlockDistances(empty, d.data());
    EXPECT_EQ(d, std::vector<uint32_t>(12, 7u)) << "no solid pixel keeps the start value w + h";
}

TEST(OutlineBitmap, CornerGridMarksTheCornersOfSolidAndDilatedPixels)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> image;
        uint8_t threshold;
        int dilation;
        std::vector<std::string> corners;
    };
    // A pixel marks its four corners, so an image of w x h pixels gives w + 1 columns and h + 1
    // rows. In the edge case, dilation 2 makes pixels 0 to 2 solid, which marks corners 0 to 3.
    const Case cases[] = {
        {"one pixel", {"...", ".#.", "..."}, 0, 0, {"....", ".##.", ".##.", "...."}},
        {"alpha equal to the threshold is not solid", {"...", ".#.", "..."}, 255, 0, {"....", "....", "....", "...."}},
        {"dilation 1 makes a plus", {"...", ".#.", "..."}, 0, 1, {".##.", "####", "####", ".##."}},
        {"dilation 2 fills the 3x3 image", {"...", ".#.", "..."}, 0, 2, {"####", "####", "####", "####"}},
        {"dilation stops at the image edge", {"#...."}, 0, 2, {"####..", "####.."}},
        {"empty image, huge dilation", {"...", "..."}, 0, 100, {"....", "....", "...."}},
        {"negative dilation leaves the mask alone", {"#.."}, 0, -3, {"##..", "##.."}},
    };
    for (const Case& c : cases)
    {
        const OutlineImage image = MakeOutlineImage(c.image);
        const OutlineBitmap grid = BuildOutlineCornerGrid(image.pixels.data(), image.width, image.height, c.threshold, c.dilation, kMemSprites);
        EXPECT_EQ(grid.GetWidth(), image.width + 1) << c.name;
        EXPECT_EQ(grid.GetHeight(), image.height + 1) << c.name;
        EXPECT_EQ(Rows(grid), c.corners) << c.name;
    }
}

TEST(OutlineBitmap, CornerGridOfMissingOrEmptyInputIsClear)
{
    const OutlineBitmap none = BuildOutlineCornerGrid(nullptr, 4, 2, 0, 1, kMemSprites);
    EXPECT_EQ(none.GetWidth(), 5);
    EXPECT_EQ(none.GetHeight(), 3);
    EXPECT_TRUE(none.IsEmpty());

    const OutlineBitmap zero = BuildOutlineCornerGrid(nullptr, 0, 0, 0, 1, kMemSprites);
    EXPECT_EQ(zero.GetBitCount(), 1u);
    EXPECT_TRUE(zero.IsEmpty());

    // An empty image still has one corner, but a width of -3 would give -2 columns, so the grid
    // must hold no bits at all.
    const OutlineBitmap negative = BuildOutlineCornerGrid(nullptr, -3, 2, 0, 1, kMemSprites);
    EXPECT_EQ(negative.GetBitCount(), 0u);
    EXPECT_TRUE(negative.IsEmpty());
}
