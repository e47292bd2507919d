// Text layout with the test's static font: advance 5, quads 5 x 10 from the pen, line spacing 12, size 10.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Support/LogCapture.h"
#include "TextTestSupport.h"

// Each test lays out a short text through Layout and compares the vertices, cursors, lines and
// index lists with values worked out by hand. Layout fills in the text and font, lets the test
// change the other settings, runs Prepare and then Generate, and copies the results out of the
// generator. Quads are addressed by character index, which works because tag characters, spaces
// and newlines also hold a slot of four vertices.
class TextMeshGeneratorTest : public TextTest
{
protected:
    // A copy of what the generator produced, so that tests can read it after the generator is
    // gone. A quad's vertices start at its top left corner, followed by the top right and the
    // bottom right.
    struct Result
    {
        bool prepared = false;
        bool fits = false;
        std::vector<UIVertex> vertices;
        int32_t vertexCount = 0;
        int32_t materials = 0;
        std::vector<std::vector<uint16_t>> indices;
        std::vector<Vector2f> cursors;
        std::vector<float> advances;
        std::vector<int32_t> lineStarts;
        std::vector<float> lineHeights;
        Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};

        // The left edge of character k's quad.
        float QuadX(int32_t k) const { return vertices[size_t(k) * 4].position.x; }
        float QuadTop(int32_t k) const { return vertices[size_t(k) * 4].position.y; }
    };

    Result Layout(TextRendering::Font& font, const std::u16string& text, const std::function<void(TextMeshGeneratorSettings&)>& tweak = {})
    {
        TextMeshGeneratorSettings settings;
        // The settings keep a pointer into the caller's string, which therefore has to stay alive
        // until Generate has run.
        settings.text = text.data();
        settings.length = int32_t(text.size());
        settings.font = &font;
        // The change is applied last, so a test can override any of the values set above.
        if (tweak)
            tweak(settings);
        Result result;
        // Four vertices for each character and four more for the closing newline, so an empty text
        // still needs room for one quad.
        result.vertices.assign(text.size() * 4 + 4, UIVertex{});
        TextMeshGenerator generator(settings, result.vertices);
        result.prepared = generator.Prepare();
        // Generate runs even when Prepare has returned false, so a test can check both results for
        // a text that does not fit.
        result.fits = generator.Generate();
        result.vertexCount = generator.GetVertexCount();
        result.materials = generator.GetMaterialCount();
        // Lists are collected for the materials a text does not use as well, so tests can check
        // that those are empty.
        for (int32_t m = 0; m < TextMeshGenerator::kMaxMaterials; ++m)
            result.indices.push_back(generator.GetIndices(m));
        result.cursors = generator.GetCursorPositions();
        result.advances = generator.GetAdvances();
        result.lineStarts = generator.GetLineStarts();
        result.lineHeights = generator.GetLineHeights();
        result.rect = generator.GetTextRect();
        return result;
    }
};

TEST_F(TextMeshGeneratorTest, EveryCharacterOwnsOneQuadAndTheFinalNewlineClosesTheLine)
{
    TextRendering::Font& font = MakeStaticFont();
    const Result r = Layout(font, U16("ab c"));
    EXPECT_TRUE(r.prepared);
    EXPECT_TRUE(r.fits);
    EXPECT_EQ(r.vertexCount, 4 * 4 + 4);
    // There is one cursor in front of each character and one after the last: 4 + 1.
    EXPECT_EQ(r.cursors.size(), 5u);
    EXPECT_FLOAT_EQ(r.cursors[3].x, 15.0f);
    EXPECT_FLOAT_EQ(r.QuadX(3), 15.0f);
    EXPECT_FLOAT_EQ(r.vertices[3 * 4 + 2].position.y, 10.0f) << "y grows downward from the line's top";
    EXPECT_FLOAT_EQ(r.vertices[2 * 4].position.x, r.vertices[2 * 4 + 2].position.x) << "the space is a degenerate quad";
    EXPECT_EQ(r.indices[0].size(), 3u * 6u) << "only drawn quads are indexed";
    // A quad's first triangle starts at vertex 1 and has vertex 0 in third place. Other tests rely
    // on this and read element 2 to learn which quad a list refers to.
    EXPECT_EQ(r.indices[0][0], 1);
    EXPECT_EQ(r.indices[0][2], 0);
    EXPECT_EQ(r.lineStarts, std::vector<int32_t>{0});
    EXPECT_FLOAT_EQ(r.rect.width, 20.0f);
    EXPECT_FLOAT_EQ(r.rect.height, 12.0f);

    // Empty text still has its closing newline, which gives one quad, one cursor and one line of
    // full height.
    const Result empty = Layout(font, u"");
    EXPECT_EQ(empty.vertexCount, 4);
    EXPECT_EQ(empty.cursors.size(), 1u);
    EXPECT_EQ(empty.lineStarts.size(), 1u);
    EXPECT_FLOAT_EQ(empty.rect.height, 12.0f);
}

TEST_F(TextMeshGeneratorTest, TagCharactersTakeNoRoomAndColourTheirRange)
{
    TextRendering::Font& font = MakeStaticFont();
    const Result r = Layout(font, U16("a<color=#ff0000>b</color>c"));
    EXPECT_FLOAT_EQ(r.advances[1], 0.0f);
    EXPECT_FLOAT_EQ(r.cursors[5].x, 5.0f) << "a tag character's cursor is the cursor at the tag";
    // The "a" takes index 0 and the opening tag the next 15, so "b" is character 16.
    const int32_t b = 16;
    EXPECT_FLOAT_EQ(r.QuadX(b), 5.0f);
    // Green tells the two colours apart: it is 0 in the tag's red and 255 in the default colour,
    // while red is 255 in both.
    EXPECT_EQ(r.vertices[size_t(b) * 4].color.g, 0);
    EXPECT_EQ(r.vertices[size_t(b) * 4].color.r, 255);
    const int32_t c = int32_t(std::u16string(U16("a<color=#ff0000>b</color>")).size());
    EXPECT_FLOAT_EQ(r.QuadX(c), 10.0f);
    EXPECT_EQ(r.vertices[size_t(c) * 4].color.g, 255) << "the colour ends with its tag";

    const Result plain = Layout(font, U16("a<b>b</b>"), [](TextMeshGeneratorSettings& s) { s.richText = false; });
    EXPECT_FLOAT_EQ(plain.QuadX(1), 5.0f) << "without rich text the tags are characters";
}

TEST_F(TextMeshGeneratorTest, WordsWrapAtTheWidthAndALongWordBreaksInFrontOfTheCrossingCharacter)
{
    TextRendering::Font& font = MakeStaticFont();
    // "aaaaaaaaaa bbbbbbbbbbbbb": the second word would end at 120.
    const std::u16string text = U16("aaaaaaaaaa bbbbbbbbbbbbb");
    Result r = Layout(font, text, [](TextMeshGeneratorSettings& s) { s.wrapWidth = 100.0f; });
    // Ten letters and the space end at 55, and thirteen more letters would reach 55 + 65 = 120,
    // past 100. The whole word moves down, so the second line starts at its first letter, index
    // 11.
    EXPECT_EQ(r.lineStarts, (std::vector<int32_t>{0, 11}));
    EXPECT_FLOAT_EQ(r.cursors[11].x, 0.0f);
    EXPECT_FLOAT_EQ(r.cursors[11].y, 12.0f);
    // Character 23 is the last letter, 12 advances into its line.
    EXPECT_FLOAT_EQ(r.QuadX(23), 60.0f);
    EXPECT_FLOAT_EQ(r.rect.width, 65.0f);

    r = Layout(font, text, [](TextMeshGeneratorSettings& s) {
        s.wrapWidth = 100.0f;
        s.alignment = 1;
        s.pixelCorrect = true;
    });
    // The first ten letters are 50 wide, and half of that lies left of zero.
    EXPECT_FLOAT_EQ(r.QuadX(0), -25.0f) << "the first line is centred on its width without the trailing space";
    EXPECT_FLOAT_EQ(r.QuadX(11), -32.0f) << "-65 / 2 rounds up to -32";

    r = Layout(font, U16("aaaaaaaaaaaaaaaaaaaaaaaaa"), [](TextMeshGeneratorSettings& s) { s.wrapWidth = 100.0f; });
    // Twenty letters reach exactly 100 and still fit. The next would end at 105, and with no space
    // to break at, it starts the new line itself.
    EXPECT_EQ(r.lineStarts, (std::vector<int32_t>{0, 20}));
    EXPECT_FLOAT_EQ(r.QuadX(20), 0.0f);
    EXPECT_FLOAT_EQ(r.cursors[20].y, 12.0f);
}

TEST_F(TextMeshGeneratorTest, TabsStopAtMultiplesOfTheTabWidthAndEndTheLinePastTheWrapWidth)
{
    TextRendering::Font& font = MakeStaticFont();
    // Tab width 5 x 4 = 20.
    const struct
    {
        const char* text;
        // A tab moves the pen to the next stop strictly beyond it: from 10 to 20, but from 20,
        // already a stop, on to 40.
        float nextX;
    } cases[] = {{"aa\tx", 20.0f}, {"aaaa\tx", 40.0f}, {"\tx", 20.0f}};
    for (const auto& c : cases)
    {
        const std::u16string text = U16(c.text);
        const Result r = Layout(font, text);
        EXPECT_FLOAT_EQ(r.QuadX(int32_t(text.size()) - 1), c.nextX) << c.text;
    }
    // Five letters end at 25 and the tab would reach 40, past 30. The tab, index 5, stays on the
    // first line, and the character after it opens the next one at 0.
    const Result wrapped = Layout(font, U16("aaaaa\tx"), [](TextMeshGeneratorSettings& s) { s.wrapWidth = 30.0f; });
    EXPECT_EQ(wrapped.lineStarts, (std::vector<int32_t>{0, 6}));
    EXPECT_FLOAT_EQ(wrapped.QuadX(6), 0.0f);
    EXPECT_FLOAT_EQ(wrapped.cursors[6].y, 12.0f);
}

TEST_F(TextMeshGeneratorTest, ALinePastTheHeightLimitStopsTheLayoutUnlessAskedToGoOn)
{
    TextRendering::Font& font = MakeStaticFont();
    const std::u16string text = U16("a\nb\nc");
    // Two lines take 24 of the 30 units and a third would need 36.
    Result r = Layout(font, text, [](TextMeshGeneratorSettings& s) { s.heightLimit = 30.0f; });
    EXPECT_FALSE(r.fits);
    EXPECT_EQ(r.lineStarts.size(), 2u);
    // The four quads are "a", the first newline, "b" and the second newline. The closing newline
    // gets none, as the layout stopped before it.
    EXPECT_EQ(r.vertexCount, 4 * 4) << "the third line gets no quads";

    r = Layout(font, text, [](TextMeshGeneratorSettings& s) {
        s.heightLimit = 30.0f;
        s.generateBeyondLimits = true;
    });
    EXPECT_FALSE(r.fits);
    EXPECT_EQ(r.lineStarts.size(), 3u);
    // Going on past the limit lays out all five characters and the closing newline, but the text
    // is still reported as not fitting.
    EXPECT_EQ(r.vertexCount, 6 * 4);

    // A line of 12 may fill a limit of 12 exactly; with a limit of 11 even Prepare reports
    // failure.
    r = Layout(font, U16("a"), [](TextMeshGeneratorSettings& s) { s.heightLimit = 12.0f; });
    EXPECT_TRUE(r.fits) << "the room below the last line does not count";
    r = Layout(font, U16("a"), [](TextMeshGeneratorSettings& s) { s.heightLimit = 11.0f; });
    EXPECT_FALSE(r.prepared);
    EXPECT_FALSE(r.fits);

    // A tab that wraps onto a line past the limit ends the layout there even when asked to go on; a
    // newline does not.
    const struct
    {
        const char* text;
        int32_t quads;
    } breaks[] = {{"aaaaa\tx", 6}, {"aaaaa\nx", 8}};
    // The second line would end at 24, past 15. The tab case keeps its five letters and the tab, 6
    // quads; the newline case keeps all seven characters and the closing newline, 8 quads.
    for (const auto& b : breaks)
    {
        r = Layout(font, U16(b.text), [](TextMeshGeneratorSettings& s) {
            s.wrapWidth = 30.0f;
            s.heightLimit = 15.0f;
            s.generateBeyondLimits = true;
        });
        EXPECT_FALSE(r.fits) << b.text;
        EXPECT_EQ(r.vertexCount, 4 * b.quads) << b.text;
    }

    // A word that wraps onto a line past the limit is cut there, and its quad is not drawn.
    r = Layout(font, U16("aaa bbb"), [](TextMeshGeneratorSettings& s) {
        s.wrapWidth = 20.0f;
        s.heightLimit = 20.0f;
    });
    EXPECT_FALSE(r.fits);
    // "aaa" and the space are left. The first "b" would end at 25, past 20, and the line it wraps
    // to would end at 24, past the height limit of 20.
    EXPECT_EQ(r.vertexCount, 4 * 4);
    // The letter that wrapped lost its vertices, so no index list may still refer to them.
    for (const std::vector<uint16_t>& list : r.indices)
        for (uint16_t index : list)
            EXPECT_LT(index, r.vertexCount) << "no index refers past the vertices written";
}

TEST_F(TextMeshGeneratorTest, AlignmentPlacesLinesAroundZeroAndShapesTheTextRectangle)
{
    TextRendering::Font& font = MakeStaticFont();
    // The lines are 15 and 5 wide, and the rectangle takes the wider. Its left edge is 0, minus
    // half or minus the whole of that width for alignments 0, 1 and 2. With the unknown alignment
    // 5 the line starts at 0 and the rectangle has no width.
    const struct
    {
        int32_t alignment;
        float firstX;
        Rectf rect;
    } cases[] = {{0, 0.0f, Rectf(0.0f, 0.0f, 15.0f, 24.0f)},
                 {1, -7.5f, Rectf(-7.5f, 0.0f, 15.0f, 24.0f)},
                 {2, -15.0f, Rectf(-15.0f, 0.0f, 15.0f, 24.0f)},
                 {5, 0.0f, Rectf(0.0f, 0.0f, 0.0f, 24.0f)}};
    for (const auto& c : cases)
    {
        const Result r = Layout(font, U16("abc\nd"), [&](TextMeshGeneratorSettings& s) { s.alignment = c.alignment; });
        EXPECT_FLOAT_EQ(r.QuadX(0), c.firstX) << c.alignment;
        EXPECT_EQ(r.rect, c.rect) << c.alignment;
    }
}

TEST_F(TextMeshGeneratorTest, MaterialTagsChooseTheIndexListAndEightIsTheLimit)
{
    TextRendering::Font& font = MakeStaticFont();
    Result r = Layout(font, U16("<material=2>x</material>y"));
    // The count is the highest material used plus one, so material 1 is counted although nothing
    // is drawn with it.
    EXPECT_EQ(r.materials, 3);
    EXPECT_TRUE(r.indices[1].empty());
    EXPECT_EQ(r.indices[2].size(), 6u);
    EXPECT_EQ(r.indices[0].size(), 6u);
    EXPECT_EQ(r.indices[2][2], 12 * 4) << "x is character 12";

    LogCapture log;
    r = Layout(font, U16("<material=9>x</material>"));
    EXPECT_EQ(log.Count("Only 8 materials are allowed per TextMesh."), 1u);
    // The refused tag leaves "x" in material 0, where it is still drawn.
    EXPECT_EQ(r.materials, 1);
    EXPECT_EQ(r.indices[0].size(), 6u);
}

TEST_F(TextMeshGeneratorTest, AQuadTagDrawsAnImageInItsMaterialInTheSlotOfItsBracket)
{
    TextRendering::Font& font = MakeStaticFont();
    const std::u16string tag = U16("<quad material=1 size=40 x=0.5 y=0 width=0.5 height=0.5>");
    const Result r = Layout(font, tag + U16("x"));
    // The tag's last character, the closing bracket, holds the image's quad.
    const int32_t slot = int32_t(tag.size()) - 1;
    EXPECT_EQ(r.materials, 2);
    ASSERT_EQ(r.indices[1].size(), 6u);
    EXPECT_EQ(r.indices[1][2], slot * 4);
    // 40 / 10 x ascent 8 = 32 high and as wide, standing on the baseline 8 below the line's top; the line
    // is 32 high, 20 more than the font's 12, and its quads are pushed down by the difference.
    EXPECT_FLOAT_EQ(r.vertices[size_t(slot) * 4].position.y, 8.0f - 32.0f + 20.0f);
    EXPECT_FLOAT_EQ(r.vertices[size_t(slot) * 4 + 1].position.x, 32.0f);
    EXPECT_FLOAT_EQ(r.vertices[size_t(slot) * 4].uv0.x, 0.5f);
    // The first vertex is the top left corner, so its v is the region's y plus its height: 0 +
    // 0.5.
    EXPECT_FLOAT_EQ(r.vertices[size_t(slot) * 4].uv0.y, 0.5f);
    EXPECT_FLOAT_EQ(r.QuadX(slot + 1), 32.0f) << "the text after it moves on by its width";
    EXPECT_EQ(r.indices[0].size(), 6u) << "and uses the previous format again";
    EXPECT_FLOAT_EQ(r.lineHeights[0], 32.0f);
}

TEST_F(TextMeshGeneratorTest, TextTooLongForSixteenBitIndicesIsCut)
{
    TextRendering::Font& font = MakeStaticFont();
    const std::u16string text(20000, u'a');
    LogCapture log;
    const Result r = Layout(font, text);
    EXPECT_EQ(log.Count("String too long for TextMeshGenerator. Cutting off characters."), 1u);
    // 16382 characters are kept and the closing newline makes 16383 quads. That is 65532 vertices,
    // so the highest index, 65531, still fits in 16 bits.
    EXPECT_EQ(r.cursors.size(), 16383u);
    EXPECT_EQ(r.vertexCount, 16382 * 4 + 4);
}

TEST_F(TextMeshGeneratorTest, KerningPairsMoveTheNextCharacterScaledToTheSize)
{
    TextRendering::Font& font = MakeStaticFont();
    // Sorted by the low bytes as signed bytes.
    font.m_KerningValues = {{'A', 'V', -2.0f}, {'V', 'A', -1.0f}};
    Result r = Layout(font, U16("AVA"));
    // "V" starts at 5 - 2 = 3, and the second "A" at 3 + 5 - 1 = 7. The text has the font's own
    // size, so the kerning values apply unscaled.
    EXPECT_FLOAT_EQ(r.QuadX(1), 3.0f);
    EXPECT_FLOAT_EQ(r.QuadX(2), 7.0f);
    EXPECT_FLOAT_EQ(r.cursors[1].x, 5.0f) << "the cursor before the kerning";
}

TEST_F(TextMeshGeneratorTest, TallerCharactersOfADynamicFontRaiseTheirLineAndPushItsGlyphsDown)
{
    TextRendering::Font& font = MakeDynamicFont(16);
    const std::u16string plainText = U16("xbig");
    const std::u16string taggedText = U16("x<size=20>big</size>");
    const Result plain = Layout(font, plainText, [](TextMeshGeneratorSettings& s) { s.size = 10; });
    const Result tagged = Layout(font, taggedText, [](TextMeshGeneratorSettings& s) { s.size = 10; });
    // The font's line spacing belongs to its size of 16 and is scaled to the size asked for.
    const float base = 10.0f * font.m_LineSpacing / 16.0f;
    const float tall = 20.0f * font.m_LineSpacing / 16.0f;
    EXPECT_FLOAT_EQ(plain.lineHeights[0], base);
    // The whole line takes the height of its tallest character, so one word of size 20 is enough.
    EXPECT_FLOAT_EQ(tagged.lineHeights[0], tall);
    // Each line moves its glyphs by the ascent's change from the font's size to the line's: the plain
    // line (size 10) up, the tagged one (size 20) down. The cursor stays.
    const float offset = font.m_Ascent * (20.0f / 16.0f - 1.0f) - font.m_Ascent * (10.0f / 16.0f - 1.0f);
    // The "x" has size 10 in both texts, so the tops of its quads differ only by the shift of the
    // line.
    EXPECT_NEAR(tagged.QuadTop(0), plain.QuadTop(0) + offset, 1e-4f);
    EXPECT_FLOAT_EQ(tagged.cursors[0].y, 0.0f);
    EXPECT_FLOAT_EQ(tagged.rect.height, tall);
}
