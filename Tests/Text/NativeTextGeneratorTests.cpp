// The native side of the script text generator: text in a box, best fit and placement.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "Runtime/Text/NativeTextGenerator.h"
#include "TextTestSupport.h"

// The fixture adds one builder of box settings to TextTest. Expected positions in the tests follow
// from its fixed pivot and font size, so changing either here changes the numbers below.
class NativeTextGeneratorTest : public TextTest
{
protected:
    // With both pivots at 0.5 the box runs from minus half to plus half of each dimension. The
    // font may be null and is passed on as it is. Limit modes, best fit and the other fields keep
    // their defaults, so a test that depends on one sets it itself.
    static TextBoxSettings Box(TextRendering::Font* font, float width, float height, int32_t anchor = 0)
    {
        TextBoxSettings settings;
        settings.font = font;
        settings.fontSize = 16;
        settings.boxWidth = width;
        settings.boxHeight = height;
        settings.anchor = anchor;
        settings.pivotX = 0.5f;
        settings.pivotY = 0.5f;
        return settings;
    }
};

TEST_F(NativeTextGeneratorTest, WithoutAFontNothingIsGeneratedAndThePreviousResultsStay)
{
    TextRendering::Font& font = MakeDynamicFont(16);
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate("ab", Box(&font, 200.0f, 100.0f)));
    // Each character makes a quad of four vertices and the final newline counts as one: (2 + 1) x
    // 4 = 12, with three character records on one line.
    EXPECT_EQ(generator.vertexCount, 12);
    EXPECT_EQ(generator.characters.size(), 3u);
    EXPECT_EQ(generator.lines.size(), 1u);
    // The longer text makes an overwrite visible: six characters and the newline would leave 28
    // vertices instead of 12.
    EXPECT_FALSE(generator.Populate("abcdef", Box(nullptr, 200.0f, 100.0f)));
    EXPECT_FALSE(generator.valid);
    EXPECT_EQ(generator.vertices.size(), 12u) << "the arrays keep what the last generation left";

    ASSERT_TRUE(generator.Populate("", Box(&font, 200.0f, 100.0f)));
    EXPECT_EQ(generator.vertexCount, 4) << "the final newline's quad";
    EXPECT_EQ(generator.characters.size(), 1u);
    EXPECT_EQ(generator.lines.size(), 1u);
}

TEST_F(NativeTextGeneratorTest, TheTextBlockSitsAtItsAnchorInsideABoxAroundThePivot)
{
    TextRendering::Font& font = MakeDynamicFont(16);
    NativeTextGenerator generator;
    // Box 200 x 100 around its centre: the upper left corner is (-100, 50).
    ASSERT_TRUE(generator.Populate("H", Box(&font, 200.0f, 100.0f, 0)));
    // Copied rather than referenced, because the same generator is populated again below.
    const UICharInfo first = generator.characters[0];
    EXPECT_NEAR(first.cursorPosition.x, -100.0f, 1e-3f);
    EXPECT_NEAR(first.cursorPosition.y, 50.0f, 1e-3f);
    // Anchor 8 is the lower right corner, (100, -50). Record 1 belongs to the final newline, so
    // its cursor marks where the H ends. The cursor's y is the top of the line, hence the block's
    // bottom plus one line height.
    ASSERT_TRUE(generator.Populate("H", Box(&font, 200.0f, 100.0f, 8)));
    const float lineHeight = float(generator.lines[0].height);
    EXPECT_NEAR(generator.characters[1].cursorPosition.x, 100.0f, 1.0f) << "right-aligned lines end at the right edge";
    EXPECT_NEAR(generator.characters[0].cursorPosition.y, -50.0f + lineHeight, 1.0f);
    for (const UIVertex& vertex : generator.vertices)
        EXPECT_LE(vertex.position.y, generator.characters[0].cursorPosition.y + 1.0f) << "y grows upward from the line's top";

    // A box too low for one line: a middle anchor is placed as the upper one of its column.
    NativeTextGenerator low;
    TextBoxSettings lowBox = Box(&font, 200.0f, 5.0f, 4);
    lowBox.generateBeyondLimits = true;
    low.Populate("H", lowBox);
    NativeTextGenerator upper;
    lowBox.anchor = 1;
    upper.Populate("H", lowBox);
    ASSERT_EQ(low.vertices.size(), upper.vertices.size());
    EXPECT_FLOAT_EQ(low.vertices[0].position.y, upper.vertices[0].position.y);
}

TEST_F(NativeTextGeneratorTest, BestFitSearchesTheLargestSizeThatFitsAndCapsSizesAt1000)
{
    TextRendering::Font& font = MakeDynamicFont(16);
    // Lines are round(size x 18.625 / 16) high: 27 at size 23, 28 at 24.
    ASSERT_FLOAT_EQ(font.m_LineSpacing * 23.0f / 16.0f, 26.7734375f);
    // The height of 27.5 lies between the two line heights above, so 23 passes and 24 fails. The
    // width is ample for one letter, which leaves the height to decide. The start size of 14
    // differs from the expected result, so returning it unsearched would fail.
    TextBoxSettings box = Box(&font, 400.0f, 27.5f);
    box.bestFit = true;
    box.bestFitMinSize = 10;
    box.bestFitMaxSize = 40;
    box.fontSize = 14;
    NativeTextGenerator generator;
    EXPECT_TRUE(generator.Populate("a", box));
    EXPECT_EQ(generator.bestFitSize, 23);

    // Even the minimum size of 10 gives a line of about 11.6, far above 2. The fallback is then
    // fontSize, 14, and not bestFitMinSize.
    box.boxHeight = 2.0f;
    EXPECT_TRUE(generator.Populate("a", box)) << "the results are valid even though nothing fits";
    EXPECT_EQ(generator.bestFitSize, 14) << "the final round uses the start size";

    // This test does not turn best fit on for these settings, yet bestFitSize still reports the
    // size used, cut from 2000 to 1000.
    TextBoxSettings huge = Box(&font, 10.0f, 10.0f);
    huge.fontSize = 2000;
    huge.verticalLimitMode = 1;
    generator.Populate("", huge);
    EXPECT_EQ(generator.bestFitSize, 1000);
}

TEST_F(NativeTextGeneratorTest, ExtentsAreTheBoxOrTheTextsOwnSizeWhenUnboundedAndAskedFor)
{
    TextRendering::Font& font = MakeDynamicFont(16);
    TextBoxSettings box = Box(&font, 50.0f, 40.0f);
    box.horizontalLimitMode = 1;
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate("wide words", box));
    // The extents are the box plus 0.0001. EXPECT_FLOAT_EQ allows four units in the last place,
    // about 0.000015 at this magnitude, so a plain 50 would not pass.
    EXPECT_FLOAT_EQ(generator.rectExtents.x, 50.0001f);
    EXPECT_FLOAT_EQ(generator.rectExtents.y, 40.0001f);
    box.boundsFromText = true;
    ASSERT_TRUE(generator.Populate("wide words", box));
    EXPECT_GT(generator.rectExtents.x, 50.0f) << "the line runs past the box";
    EXPECT_FLOAT_EQ(generator.rectExtents.y, 40.0001f) << "only the unbounded direction follows the text";
}

TEST(NativeTextGeneratorAnchor, TheOffsetPlacesEachAnchorOfABoxAroundThePivot)
{
    const Vector2f box(100.0f, 50.0f);
    const Vector2f pivot(0.5f, 0.5f);
    // The x values step by half the box width from -50, the y values by half the last argument
    // from -25: with 20 the rows give -25, -15 and -5. Anchor 9 lies outside the three by three
    // grid and gives the result of anchor 0.
    const struct
    {
        int32_t anchor;
        float x, y;
    } cases[] = {{0, -50.0f, -25.0f}, {1, 0.0f, -25.0f}, {2, 50.0f, -25.0f}, {3, -50.0f, -15.0f}, {4, 0.0f, -15.0f},
                 {5, 50.0f, -15.0f},  {6, -50.0f, -5.0f}, {7, 0.0f, -5.0f},  {8, 50.0f, -5.0f},  {9, -50.0f, -25.0f}};
    for (const auto& c : cases)
    {
        const Vector3f offset = ComputeAnchorOffset(box, c.anchor, pivot, true, 20.0f);
        EXPECT_FLOAT_EQ(offset.x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(offset.y, c.y) << c.anchor;
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
    }
    // The two calls differ only in the flag: the middle of a box 5 wide from pivot 0 is 2.5, and
    // with the flag set x comes out as the whole number 3.
    EXPECT_FLOAT_EQ(ComputeAnchorOffset(Vector2f(5.0f, 5.0f), 4, Vector2f(0.0f, 1.0f), false, 3.0f).x, 2.5f);
    EXPECT_FLOAT_EQ(ComputeAnchorOffset(Vector2f(5.0f, 5.0f), 4, Vector2f(0.0f, 1.0f), true, 3.0f).x, 3.0f);
}
