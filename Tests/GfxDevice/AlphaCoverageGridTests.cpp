#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/AlphaCoverageGrid.h"

namespace
{
// RGBA pixels from rows of text: '#' alpha 200, digits 0-9 alpha 20 times the digit, else 0.
struct CoverageImage
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

CoverageImage MakeCoverageImage(const std::vector<const char*>& rows)
{
    CoverageImage image;
    image.height = static_cast<int>(rows.size());
    image.width = rows.empty() ? 0 : static_cast<int>(std::strlen(rows[0]));
    for (const char* row : rows)
        for (int x = 0; x < image.width; ++x)
        {
            const char c = row[x];
            const int alpha = c == '#' ? 200 : (c >= '0' && c <= '9' ? 20 * (c - '0') : 0);
            image.pixels.insert(image.pixels.end(), {1, 2, 3, static_cast<uint8_t>(alpha)});
        }
    return image;
}

std::vector<std::string> CoverageRows(const AlphaCoverageGrid& grid)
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

TEST(BitArray, BitsArePackedIntoWords)
{
    BitArray bits;
    bits.Init(0, kMemSprites);
    EXPECT_EQ(bits.GetWords(), nullptr) << "zero bits allocate nothing";
    bits.Init(35, kMemSprites);
    ASSERT_EQ(bits.GetWordCount(), 2u);
    bits.Set(31);
    bits.Set(32);
    EXPECT_EQ(bits.GetWords()[0], 0x80000000u);
    EXPECT_EQ(bits.GetWords()[1], 0x1u);
    bits.Toggle(7);
    EXPECT_TRUE(bits.Test(7));
    bits.Toggle(7);
    bits.Clear(31);
    EXPECT_EQ(bits.FindFirstSet(), 32u);
    EXPECT_EQ(bits.FindFirstSet(33), 35u);

    BitArray copy = bits;
    bits.Clear(32);
    EXPECT_TRUE(copy.Test(32)) << "copies own their words";
    EXPECT_EQ(bits.FindFirstSet(), bits.GetBitCount());
}

TEST(AlphaCoverageGrid, GridAccessOutsideIsIgnored)
{
    AlphaCoverageGrid grid;
    grid.Allocate(7, 5);
    grid.Set(4, 4); // bit 32
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {7, 0}, {0, -1}, {0, 5}, {7, 4}})
    {
        grid.Set(x, y);
        grid.Toggle(x, y);
        grid.Clear(x, y);
        EXPECT_FALSE(grid.Test(x, y)) << x << "," << y;
    }
    EXPECT_EQ(grid.GetWords()[0], 0u);
    EXPECT_EQ(grid.GetWords()[1], 0x1u);
}

TEST(AlphaCoverageGrid, DistanceTransformReachesAroundCorners)
{
    AlphaCoverageGrid grid;
    grid.Allocate(4, 3); // the pixel size, as during Build
    BitArray pixels;
    pixels.Init(12, kMemSprites);
    pixels.Set(1 + 1 * 4);
    std::vector<uint32_t> d(12);
    grid.DistanceTransform(d.data(), pixels);
    EXPECT_EQ(d, (std::vector<uint32_t>{2, 1, 2, 3, 1, 0, 1, 2, 2, 1, 2, 3}));

    BitArray none;
    none.Init(12, kMemSprites);
    grid.DistanceTransform(d.data(), none);
    EXPECT_EQ(d, std::vector<uint32_t>(12, 7u)) << "no covered pixel keeps the start value w + h";
}

TEST(AlphaCoverageGrid, BuildMarksTheCornersOfCoveredAndDilatedPixels)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> image;
        uint8_t threshold;
        int dilation;
        std::vector<std::string> corners;
    };
    const Case cases[] = {
        {"alpha 200 above threshold 0", {"#"}, 0, 0, {"##", "##"}},
        {"alpha 200 at threshold 200 is not covered", {"#"}, 200, 0, {"..", ".."}},
        {"alpha 180 above threshold 179", {"9"}, 179, 0, {"##", "##"}},
        {"a solid middle grows to its neighbours", {".#."}, 0, 1, {"####", "####"}},
        {"dilation 0 leaves the pixels", {".#."}, 0, 0, {".##.", ".##."}},
        {"dilation 1 makes a plus", {"...", ".#.", "..."}, 0, 1, {".##.", "####", "####", ".##."}},
        {"dilation 2 fills the 3x3 image", {"...", ".#.", "..."}, 0, 2, {"####", "####", "####", "####"}},
        {"dilation stops at the image edge", {"#...."}, 0, 2, {"####..", "####.."}},
        {"empty image, huge dilation", {"...", "..."}, 0, 100, {"....", "....", "...."}},
        {"negative dilation leaves the pixels", {"#.."}, 0, -3, {"##..", "##.."}},
    };
    for (const Case& c : cases)
    {
        const CoverageImage image = MakeCoverageImage(c.image);
        AlphaCoverageGrid grid;
        grid.Build(image.pixels.data(), image.width, image.height, c.threshold, c.dilation);
        EXPECT_EQ(grid.GetWidth(), image.width + 1) << c.name;
        EXPECT_EQ(grid.GetHeight(), image.height + 1) << c.name;
        EXPECT_EQ(CoverageRows(grid), c.corners) << c.name;

        // Building again with the same arguments gives the same bits.
        grid.Build(image.pixels.data(), image.width, image.height, c.threshold, c.dilation);
        EXPECT_EQ(CoverageRows(grid), c.corners) << c.name << " (second build)";
    }
}

TEST(AlphaCoverageGrid, BuildOfMissingOrEmptyInputIsClear)
{
    AlphaCoverageGrid grid;
    grid.Build(nullptr, 4, 2, 0, 1);
    EXPECT_EQ(grid.GetWidth(), 5);
    EXPECT_EQ(grid.GetHeight(), 3);
    EXPECT_TRUE(grid.IsEmpty());

    grid.Build(nullptr, 0, 0, 0, 1);
    EXPECT_EQ(grid.GetBitCount(), 1u);
    EXPECT_TRUE(grid.IsEmpty());

    grid.Build(nullptr, -3, 2, 0, 1);
    EXPECT_EQ(grid.GetBitCount(), 0u);
    EXPECT_TRUE(grid.IsEmpty());
}
} // namespace
