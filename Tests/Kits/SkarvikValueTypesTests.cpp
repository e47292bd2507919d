// The kit's integer rectangle and point, and its alpha, division and dampening routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/Kits/Skarvik/K2KPoint.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"
#include "SkarvikTestSupport.h"

namespace skarviktest
{
namespace
{
using Skarvik::K2KHelper;
using Skarvik::K2KPoint;
using Skarvik::K2KRect;

// Assigns the four edges one by one, past the four-argument constructor, which resets everything
// to 0 as soon as one axis is empty. Tests use it for rectangles the constructor would not keep,
// such as one empty in x only or one with min above max. Both take min x, max x, min y, max y, the
// order RectText prints.
K2KRect Raw(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    K2KRect r;
    r.MinX = minX;
    r.MaxX = maxX;
    r.MinY = minY;
    r.MaxY = maxY;
    return r;
}

TEST(SkarvikRect, ConstructionAndSizesKeepOnlyProperRanges)
{
    // One bad axis discards both: the y range 0 to 5 is proper, yet equal or inverted x edges
    // bring back four zeros.
    EXPECT_EQ(RectText(K2KRect(3, 3, 0, 5)), "0 0 0 0");
    EXPECT_EQ(RectText(K2KRect(4, 2, 0, 5)), "0 0 0 0");
    EXPECT_EQ(RectText(K2KRect(1, 4, -2, 5)), "1 4 -2 5");
    // The max edges are exclusive, so the width is 4 - 1 = 3, the height 5 - (-2) = 7 and the area
    // 21.
    EXPECT_EQ(K2KRect(1, 4, -2, 5).get_Area(), 21);
    EXPECT_FALSE(K2KRect().get_IsSet());
    EXPECT_FALSE(Raw(0, 0, 2, 6).get_IsSet()) << "empty in x";
    EXPECT_EQ(RectText(K2KRect::CreateFromMinSize(-1, -1, 2, 2)), "-1 1 -1 1");
    EXPECT_EQ(RectText(K2KRect::CreateFromMinSize(3, 3, 0, 2)), "0 0 0 0");
}

TEST(SkarvikRect, AddTakesAnEmptyAxisWholeAndWidensASetOne)
{
    K2KRect r;
    // Adding a point adds the one-unit cell that starts there, so (4, 7) covers x 4 to 5 and y 7
    // to 8.
    r.Add(4, 7);
    EXPECT_EQ(RectText(r), "4 5 7 8");
    r.Add(2, 9);
    EXPECT_EQ(RectText(r), "2 5 7 10");
    // The two axes are judged separately. The empty x range is replaced by 4 to 5, while the set y
    // range 2 to 6 is widened by the cell 7 to 8 and becomes 2 to 8.
    K2KRect emptyInX = Raw(0, 0, 2, 6);
    emptyInX.Add(4, 7);
    EXPECT_EQ(RectText(emptyInX), "4 5 2 8");
    K2KRect inverted;
    inverted.Add(5, 3, 1, 2);
    EXPECT_EQ(RectText(inverted), "5 3 1 2") << "an empty axis stores even an inverted range";
    r.Add(K2KRect(0, 1, 0, 1));
    EXPECT_EQ(RectText(r), "0 5 0 10");
}

TEST(SkarvikRect, ExpandAndClamp)
{
    K2KRect emptyInX = Raw(0, 0, 2, 6);
    // A rectangle with one empty axis is left as it is, including its proper y range; growing x
    // from 0 0 to -1 1 would turn nothing into an area.
    emptyInX.Expand(1);
    EXPECT_EQ(RectText(emptyInX), "0 0 2 6");
    K2KRect set(1, 3, 1, 3);
    set.Expand(1);
    EXPECT_EQ(RectText(set), "0 4 0 4");
    const K2KRect bounds(0, 4, 0, 10);
    EXPECT_EQ(RectText(K2KRect::Clamp(bounds, Raw(-1, 5, 3, 12))), "0 4 3 10");
    // Both x edges lie beyond 4 and land on it, which leaves an empty x range. The y range 0 to 2
    // survives, because the clamped result is not reset to zeros as a constructed one would be.
    const K2KRect beside = K2KRect::Clamp(bounds, Raw(6, 9, 0, 2));
    EXPECT_EQ(RectText(beside), "4 4 0 2");
    EXPECT_FALSE(beside.get_IsSet());
    // Bounds given inverted: each edge below the lower bound takes it, any other the upper one.
    EXPECT_EQ(RectText(K2KRect::Clamp(Raw(5, 1, 8, 2), Raw(7, 3, 0, 9))), "1 5 8 2");
}

TEST(SkarvikPoint, ArithmeticTruncatesTowardZero)
{
    struct Case
    {
        K2KPoint result;
        K2KPoint expected;
    };
    // Each coordinate drops its fraction: -5 / 2 gives -2, and -7 × 0.5 = -3.5 gives -3. In the
    // midpoint rows the forward half is 7 / 2 = 3, so 0 + 3 = 3, while the backward half is -7 / 2
    // = -3, so 7 - 3 = 4.
    const Case cases[] = {
        {K2KPoint(3, -5) / 2, K2KPoint(1, -2)},
        {K2KPoint(7, 7) * 0.5f, K2KPoint(3, 3)},
        {K2KPoint(-7, 1) * 0.5f, K2KPoint(-3, 0)},
        // The quad fracturer's midpoint a + (b − a) ÷ 2 depends on the order of its ends.
        {K2KPoint(0, 0) + (K2KPoint(7, 0) - K2KPoint(0, 0)) / 2, K2KPoint(3, 0)},
        {K2KPoint(7, 0) + (K2KPoint(0, 0) - K2KPoint(7, 0)) / 2, K2KPoint(4, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.ToString(), c.expected.ToString());
    EXPECT_EQ(K2KPoint::SqrDistance(K2KPoint(1, 1), K2KPoint(4, 5)), 25);
    EXPECT_FLOAT_EQ(K2KPoint(3, 4).get_Magnitude(), 5.0f);
    EXPECT_EQ(K2KPoint(5, 5).GetHashCode(), 0);
    // Integer division by zero is undefined in C++, so the operator has to turn a zero divisor
    // into an exception before it divides.
    EXPECT_THROW(K2KPoint(1, 1) / 0, System::ArgumentOutOfRangeException);
}

// Points come from scripts as well: sums, differences and squares that leave 32 bits wrap around, as
// the script side's int32 arithmetic does, and the one quotient that cannot fit is refused.
TEST(SkarvikPoint, ArithmeticBeyondThirtyTwoBitsWrapsAround)
{
    constexpr int32_t kMax = INT32_MAX;
    constexpr int32_t kMin = INT32_MIN;
    struct Case
    {
        // The arithmetic runs while the table is filled and the loop only compares finished
        // points. A division that throws therefore cannot be a row and is checked on its own
        // below.
        const char* what;
        K2KPoint result;
        K2KPoint expected;
    };
    const Case cases[] = {
        {"a sum past the largest", K2KPoint(kMax, 1) + K2KPoint(1, 1), K2KPoint(kMin, 2)},
        {"a difference past the smallest", K2KPoint(kMin, 0) - K2KPoint(1, 1), K2KPoint(kMax, -1)},
        {"the quotient that fits", K2KPoint(kMin, 4) / 2, K2KPoint(kMin / 2, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.ToString(), c.expected.ToString()) << c.what;
    // 65536 squared is 2^32, which wraps to 0; 46341 squared just passes the largest int32.
    EXPECT_EQ(K2KPoint::SqrDistance(K2KPoint(0, 0), K2KPoint(65536, 0)), 0);
    // 46341 squared is 2147488281, which wraps to -2147479015. The expected value is multiplied as
    // unsigned so that the test does not overflow a signed integer itself.
    EXPECT_EQ(K2KPoint::SqrDistance(K2KPoint(0, 0), K2KPoint(46341, 0)), static_cast<int32_t>(46341u * 46341u));
    EXPECT_EQ(K2KPoint::SqrDistance(K2KPoint(kMin, 0), K2KPoint(kMax, 0)), 1) << "a difference of -1 after wrapping";
    // The length is the root of the wrapped sum of squares, so a vector 65536 long reports 0 and
    // not 65536.
    EXPECT_FLOAT_EQ(K2KPoint(65536, 0).get_Magnitude(), 0.0f);
    // Negating the smallest int32 gives 2147483648, one more than the largest. The two lines put
    // that value in x and then in y, so both coordinates have to be checked.
    EXPECT_THROW(K2KPoint(kMin, 0) / -1, System::OverflowException);
    EXPECT_THROW(K2KPoint(0, kMin) / -1, System::OverflowException);
}

TEST(SkarvikPoint, EqualsOnlyABoxedPoint)
{
    const K2KPoint p(2, 3);
    EXPECT_TRUE(p.EqualsObject(scripting::Box(K2KPoint(2, 3))));
    EXPECT_FALSE(p.EqualsObject(scripting::Box(K2KPoint(3, 2))));
    // This rectangle and the vector below carry the same leading numbers as the point, so only a
    // check of the boxed type can tell them apart. An empty value is unequal too and does not
    // throw.
    EXPECT_FALSE(p.EqualsObject(scripting::Box(K2KRect(2, 3, 0, 1))));
    EXPECT_FALSE(p.EqualsObject(scripting::Box(QuarnEngine::Vector2(2.0f, 3.0f))));
    EXPECT_FALSE(p.EqualsObject(scripting::Value()));
}

TEST(SkarvikHelper, AlphaConversionsRoundTripEveryByte)
{
    EXPECT_EQ(K2KHelper::ConvertAlpha(static_cast<uint8_t>(255)), 1.0f);
    // 0.5 × 255 is 127.5, and the fraction is dropped. The type of the argument picks the
    // direction: a byte gives a float and a float gives a byte, hence the casts around this line.
    EXPECT_EQ(K2KHelper::ConvertAlpha(0.5f), 127);
    // The counter is wider than a byte because a uint8_t would wrap from 255 to 0 and the loop
    // would never end.
    for (int32_t b = 0; b <= 255; ++b)
        EXPECT_EQ(K2KHelper::AlphaToByte(K2KHelper::ConvertAlpha(static_cast<uint8_t>(b))), b);
    EXPECT_EQ(K2KHelper::AlphaToByte(1.7f), 255);
    EXPECT_EQ(K2KHelper::AlphaToByte(-0.2f), 0);
    // A zero divisor yields 0 here instead of infinity or NaN. InverseLerp follows the same rule
    // when its range is empty, as with 2 to 2 below.
    EXPECT_EQ(K2KHelper::Divide(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(K2KHelper::Reciprocal(0.0f), 0.0f);
    EXPECT_EQ(K2KHelper::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
}

// The arguments are current value, target, dampening, time step and minimum step. What remains is
// multiplied by exp(-dampening × time): 10 × exp(-0.02) is 9.8020, and exp(-1) is 0.3679.
TEST(SkarvikHelper, DampenMovesByTheExponentialShareOfWhatRemains)
{
    // A wheel at speed 10 matching a ground speed of 0 over one 0.02 s step, dampening 1.
    EXPECT_NEAR(K2KHelper::Dampen(10.0f, 0.0f, 1.0f, 0.02f, 0.0f), 9.8020f, 1e-4f);
    // A shake of 1 dying out over a 0.1 s frame with dampening 10.
    EXPECT_NEAR(K2KHelper::Dampen(1.0f, 0.0f, 10.0f, 0.1f, 0.0f), 0.3679f, 1e-4f);
    // The minimum step moves the rest of the way without passing the target.
    EXPECT_EQ(K2KHelper::Dampen(1.0f, 2.0f, 0.0f, 1.0f, 5.0f), 2.0f);
    // With dampening 0 only the minimum step moves the vector, and it is a length along the line
    // to the target: (3, 4) is 5 long, so a step of 1 gives (0.6, 0.8) and not 1 on each axis.
    const QuarnEngine::Vector2 moved = K2KHelper::Dampen(QuarnEngine::Vector2(0.0f, 0.0f), QuarnEngine::Vector2(3.0f, 4.0f), 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(moved.x, 0.6f, 1e-6f);
    EXPECT_NEAR(moved.y, 0.8f, 1e-6f);
}

TEST(SkarvikHelper, SamplingBlurAndHalving)
{
    // A 3 × 2 image whose first row is (10, 20, 40).
    const auto rows = Bytes({10, 20, 40, 0, 0, 0});
    EXPECT_EQ(K2KHelper::SampleAlpha(rows, 3, 2, 0.0f, 0.0f), 10);
    // A coordinate from 0 to 1 maps to u × (width - 1), so 0.5 falls exactly on column 1 of 0 to
    // 2.
    EXPECT_EQ(K2KHelper::SampleAlpha(rows, 3, 2, 0.5f, 0.0f), 20);
    EXPECT_EQ(K2KHelper::SampleAlphaClamped(rows, 3, 2, 1.0f, 1.0f), 0);
    EXPECT_EQ(K2KHelper::GetAlphaOrZero(rows, 3, 0, 3, 2), 0);
    // Each coordinate is clamped by itself: x 5 becomes 2 and y -1 becomes 0, which is the 40 at
    // the end of the first row.
    EXPECT_EQ(K2KHelper::GetAlphaClamped(rows, 5, -1, 3, 2), 40);

    auto centre = Bytes({0, 0, 0, 0, 255, 0, 0, 0, 0});
    // The blur averages three pixels across and then three down. The first pass spreads 255 / 3 =
    // 85 over the middle row, the second gives 85 / 3 = 28 everywhere.
    K2KHelper::BlurAlpha(centre, 3, 3);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ((*centre)[i], 28) << i;
    // The scratch buffer is shared by the helper's routines and may be longer than this image, so
    // only a lower limit is checked.
    EXPECT_GE(K2KHelper::TempAlpha()->Length(), 9);
    EXPECT_EQ((*K2KHelper::TempAlpha())[3], 85) << "the horizontal pass left the middle row at 85";

    auto narrow = Bytes(std::vector<uint8_t>(20, 7));
    int32_t w = 2;
    int32_t h = 10;
    // Width and height are passed by reference and updated in place. A side of 2 is not halved,
    // and it keeps the side of 10 from being halved as well.
    K2KHelper::HalveAlpha(narrow, w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 10);
    // Columns of 0, 60, 120, 180: samples at u = 0.25 and 0.75 fall between columns 0–1 and 2–3.
    std::vector<uint8_t> columns;
    for (int32_t y = 0; y < 4; ++y)
        for (uint8_t v : {0, 60, 120, 180})
            columns.push_back(v);
    auto square = Bytes(columns);
    w = 4;
    h = 4;
    // u = 0.25 is position 0.25 × 3 = 0.75, three quarters of the way from 0 to 60, which is 45; u
    // = 0.75 is position 2.25, which gives 120 + 15 = 135. All rows are equal, so the second
    // output row repeats the first.
    K2KHelper::HalveAlpha(square, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 2);
    EXPECT_EQ((*square)[0], 45);
    EXPECT_EQ((*square)[1], 135);
    EXPECT_EQ((*square)[2], 45);
    EXPECT_EQ((*square)[3], 135);
    // A halved dimension of 1 samples the middle.
    auto three = Bytes({0, 90, 180, 0, 90, 180, 0, 90, 180});
    w = 3;
    h = 3;
    K2KHelper::HalveAlpha(three, w, h);
    ASSERT_EQ(w, 1);
    EXPECT_EQ((*three)[0], 90);
}

TEST(SkarvikHelper, TempAlphaRefusesAnEmptySize)
{
    EXPECT_THROW(K2KHelper::PrepareTempAlpha(0, 5), System::ArgumentOutOfRangeException);
    K2KHelper::PrepareTempAlpha(2, 3);
    ASSERT_EQ(K2KHelper::TempAlpha()->Length(), 6);
    // The arguments are the source and its row width, the x and y ranges to copy, then the
    // destination column, row and row width. Row 1 of a buffer 2 wide starts at index 2, so the
    // four bytes fill indices 2 to 5.
    K2KHelper::CopyToTempAlpha(Bytes({1, 2, 3, 4}), 2, 0, 2, 0, 2, 0, 1, 2);
    EXPECT_EQ((*K2KHelper::TempAlpha())[2], 1);
    EXPECT_EQ((*K2KHelper::TempAlpha())[5], 4);
    // One row lower, the second copied row would begin at index 6 of a buffer of 6.
    EXPECT_THROW(K2KHelper::CopyToTempAlpha(Bytes({1, 2, 3, 4}), 2, 0, 2, 0, 2, 0, 2, 2), System::IndexOutOfRangeException);
}

using SkarvikTextureAlphaTest = SkarvikSceneTest;

TEST_F(SkarvikTextureAlphaTest, ReadTextureAlphaTakesBlocksThatFit)
{
    // Each pixel encodes its own position, and the largest value, 10 × 3 + 100 × 2 = 230, still
    // fits a byte. The block at (1, 1) sized 3 × 2 thus starts with 110 and ends with 230.
    const auto texture = MakeTexture(4, 3, [](int32_t x, int32_t y) { return static_cast<uint8_t>(10 * x + 100 * y); });
    EXPECT_TRUE(K2KHelper::ReadTextureAlpha(texture, 1, 1, 3, 2));
    const auto& scratch = K2KHelper::TempAlpha();
    ASSERT_EQ(scratch->Length(), 6);
    EXPECT_EQ((*scratch)[0], 110);
    EXPECT_EQ((*scratch)[5], 230);
    EXPECT_FALSE(K2KHelper::ReadTextureAlpha(texture, 2, 1, 3, 2)) << "one pixel past the right edge";
    EXPECT_FALSE(K2KHelper::ReadTextureAlpha(texture, -1, 0, 1, 1));
    EXPECT_FALSE(K2KHelper::ReadTextureAlpha(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(scratch->Length(), 6) << "a refused read leaves the buffer";
    // The limit is x + width <= 4, so 4 + 0 passes where 2 + 3 = 5 above did not. The accepted
    // read also resizes the buffer, here to 0.
    EXPECT_TRUE(K2KHelper::ReadTextureAlpha(texture, 4, 0, 0, 3)) << "a block of no width at the right edge fits";
    EXPECT_EQ(K2KHelper::TempAlpha()->Length(), 0);
    EXPECT_THROW(K2KHelper::ReadTextureAlpha(texture, 0, 0, 2, -1), System::OverflowException) << "a negative size";
}
} // namespace
} // namespace skarviktest
