// Text sprites and bitmap fonts of the level screens' GUI on the headless player: the two font
// description forms and their faults, glyph metrics and the space fallback, the text's lines, wrapping,
// alignment and bounds, the quads it appends, its material by panel kind and atlas, and its collider.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelAtlas.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Position and size are compared separately, each with the 0.001 tolerance of Near.
bool SameRect(const Rect& a, const Rect& b) { return Near(a.get_position(), b.get_position()) && Near(a.get_size(), b.get_size()); }

// Copies the lines of the last layout into a vector that can be compared whole. Reading them lays
// nothing out, so the text has to be drawn first.
std::vector<std::string> Lines(PelText& text)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < text.get_lines()->Count(); ++i)
        lines.push_back((*text.get_lines())[i]);
    return lines;
}

// The widths run parallel to the lines, one for each, and are just as old as the last layout.
std::vector<float> Widths(PelText& text)
{
    std::vector<float> widths;
    for (int32_t i = 0; i < text.get_lineWidths()->Count(); ++i)
        widths.push_back((*text.get_lineWidths())[i]);
    return widths;
}

// The left-bottom corner of each quad drawn.
std::vector<Vector2> QuadCorners(const Drawn& drawn)
{
    std::vector<Vector2> corners;
    // Quads take four vertices each, the left-bottom one first. Writing the bound as i + 3 < size
    // keeps it right for an empty drawing, where an unsigned size - 3 would wrap around.
    for (size_t i = 0; i + 3 < drawn.vertices.size(); i += 4)
        corners.emplace_back(drawn.vertices[i].x, drawn.vertices[i].y);
    return corners;
}

// Starts each test with a running scene and one font over a square 256 x 256 texture. At the text
// size 24 that gives the numbers used throughout: 'A' and 'B' advance 12, the space 6, and a line
// is 24 high.
class PelkariTexts : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        // The base SetUp only sets the screen. The font hangs under the root object, which exists
        // only once the scene has started.
        StartScene();
        fontTexture = MakeTexture(256, 256, Color(1, 1, 1, 1));
        font = MakeFont(kTestFontDescriptor, fontTexture);
    }
    void TearDown() override
    {
        // Released before the base TearDown, which stops the harness.
        font = nullptr;
        fontTexture = nullptr;
        PelkariSceneTest::TearDown();
    }
    // A text with its origin at the left-bottom corner of its bounds.
    Ref<PelText> LeftBottomText(const std::string& content)
    {
        Ref<PelText> text = MakeText("Text", font, content);
        // Setting the pivot after activation is early enough, because the text is laid out only
        // when it is first drawn.
        text->pivot = PelSpritePivot::LeftBottom;
        return text;
    }

    Ref<QuarnEngine::Texture2D> fontTexture;
    Ref<PelBitmapFont> font;
};

// ---- fonts ----

TEST_F(PelkariTexts, ADescriptorParsesToGlyphsKerningsAndItsSettings)
{
    const std::string plain = kTestFontDescriptor;
    std::string crlf;
    // Each line feed becomes a carriage return and a line feed; all other characters pass
    // unchanged.
    for (char c : plain)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The same font with carriage returns, and without its last line feed.
    for (const std::string& description : {plain, crlf, plain.substr(0, plain.size() - 1)})
    {
        // The three descriptions differ in their line ends, so the last 12 characters are enough
        // to tell them apart in a failure.
        SCOPED_TRACE(description.substr(description.size() - 12));
        // This form needs no texture: the scale comes from the common line. The short form does
        // need one and raises without it.
        const Ref<PelFontData> data = PelFontData::Parse(description, nullptr);
        EXPECT_EQ(data->face, "Test Face") << "a quoted value keeps its spaces";
        EXPECT_EQ(data->size, 32);
        EXPECT_FALSE(data->bold);
        EXPECT_TRUE(data->italic);
        EXPECT_EQ(data->charset, "");
        EXPECT_EQ(data->stretchH, 100);
        ASSERT_TRUE(data->padding);
        EXPECT_EQ(data->padding->Length(), 4);
        EXPECT_EQ((*data->padding)[3], 3);
        EXPECT_EQ(data->spacing->Length(), 2);
        EXPECT_EQ(data->base, 26);
        EXPECT_EQ(data->scaleW, 256);
        EXPECT_EQ(data->scaleH, 256);
        EXPECT_EQ(data->pageFile, "test font.png");
        EXPECT_EQ(data->charCount, 4);
        EXPECT_EQ(data->glyphs.size(), 4u);
        EXPECT_EQ(data->kerningCount, 1);
        // Kernings are nested maps, by the first character and then by the second. Both levels are
        // asserted before at() reads them, since at() throws on a missing key.
        ASSERT_EQ(data->kernings.count(u'A'), 1u);
        ASSERT_EQ(data->kernings.at(u'A').count(u'B'), 1u);
        EXPECT_EQ(data->kernings.at(u'A').at(u'B')->amount, -1);
        EXPECT_EQ(data->glyphs.at(u'B')->chnl, 15);
    }

    // The measures in pixels come back as fractions of the 256 pixel texture, so 'B' at x = 16 has
    // u = 0.0625.
    const Ref<PelGlyphInfo> b = font->GetGlyph(u'B');
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->u, 16.0f / 256);
    EXPECT_FLOAT_EQ(b->v, 64.0f / 256);
    EXPECT_FLOAT_EQ(b->uw, 16.0f / 256);
    EXPECT_EQ(b->pixelHeight, 16);
    EXPECT_FLOAT_EQ(b->advance, 16.0f / 256);
    EXPECT_FLOAT_EQ(b->offsetX, 2.0f / 256);
    // 32 - 8 - 16 = 8 pixels between the bottom of the line and the bottom of the glyph.
    EXPECT_FLOAT_EQ(b->bottom, 8.0f / 256) << "size less the offset from the top less the height";
    // The descriptor counts y from the top: 'B' covers rows 64 to 80, which turns into 0.6875 to
    // 0.75 counted from the bottom.
    EXPECT_FLOAT_EQ(b->VMin(), 1.0f - 80.0f / 256) << "texture coordinates count from the bottom";
    EXPECT_FLOAT_EQ(b->VMax(), 1.0f - 64.0f / 256);
    EXPECT_FLOAT_EQ(b->UMax(), 32.0f / 256);
    // A character without a glyph gives null; only the space has substitutes.
    EXPECT_FALSE(font->GetGlyph(u'Z'));
}

TEST_F(PelkariTexts, DescriptorFaultsRaiseAndLeaveTheFontToParseAgain)
{
    // The kinds stand for exception types: the kit's own assertion, a duplicate key, a malformed
    // number and an index out of range.
    enum class Kind
    {
        Assertion,
        Duplicate,
        Format,
        Range,
    };
    struct Case
    {
        const char* what;
        std::string description;
        Kind kind;
        std::string fragment;
    };
    // The expected messages are put together from the same constants the parser's texts come from:
    // prefix, key name, then the complaint. Each case needs only a fragment of the message.
    const std::string key = PelTexts::kFontKeyPrefix;
    // A line of blanks is not skipped here. It is read as another line of the tag before it, so
    // after a char line it is a char without keys, and the first one missed is id.
    const Case cases[] = {
        {"missing key", "chars total=4\n", Kind::Assertion, key + "count" + PelTexts::kFontKeyMissing},
        {"unquoted text", "page id=0 file=font.png\n", Kind::Assertion, key + "file" + PelTexts::kFontKeyUnquoted},
        {"bad whole number", "chars count=4x\n", Kind::Assertion, key + "count" + PelTexts::kFontKeyNotInteger},
        {"token without equals", "chars count=4 stray\n", Kind::Assertion, PelTexts::kFontPairWithoutEquals},
        {"unknown tag", "glyph id=1\n", Kind::Assertion, std::string(PelTexts::kUnknownFontTag) + "glyph"},
        {"no tag at all", "count=4\n", Kind::Assertion, PelTexts::kUnknownFontTag},
        {"blank line keeps the last tag", "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=0\n   \n",
         Kind::Assertion, key + "id" + PelTexts::kFontKeyMissing},
        {"duplicate glyph",
         "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=0\n"
         "char id=65 x=1 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0 chnl=0\n",
         Kind::Duplicate, "same key"},
        {"duplicate kerning", "kerning first=1 second=2 amount=1\nkerning first=1 second=2 amount=3\n", Kind::Duplicate, "same key"},
        {"bad list entry", "info face=\"f\" size=1 bold=0 italic=0 charset=\"\" unicode=0 stretchH=0 smooth=0 aa=0 padding=1,x spacing=0\n",
         Kind::Format, "x"},
        {"a lone quotation mark", "page id=0 file=\"\n", Kind::Range, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            PelFontData::Parse(c.description, nullptr);
            ADD_FAILURE() << "parsed";
        }
        catch (const System::Exception& failure)
        {
            // ArgumentOutOfRangeException derives from ArgumentException, so the duplicate case
            // has to rule it out explicitly; otherwise a range error would pass as a duplicate
            // key. The last branch covers Range.
            const bool rightKind = c.kind == Kind::Assertion   ? dynamic_cast<const PelAssertionException*>(&failure) != nullptr
                                   : c.kind == Kind::Duplicate ? dynamic_cast<const System::ArgumentException*>(&failure) != nullptr &&
                                                                     dynamic_cast<const System::ArgumentOutOfRangeException*>(&failure) == nullptr
                                   : c.kind == Kind::Format    ? dynamic_cast<const System::FormatException*>(&failure) != nullptr
                                                               : dynamic_cast<const System::ArgumentOutOfRangeException*>(&failure) != nullptr;
            EXPECT_TRUE(rightKind) << failure.GetMessage();
            EXPECT_NE(failure.GetMessage().find(c.fragment), std::string::npos) << failure.GetMessage();
        }
    }

    // A failed parse keeps no data: once the description is mended the next request parses it.
    font->description = "chars count=oops\n";
    // The exception leaves no data behind, so the mended description is parsed without set_dirty.
    // After a successful parse the flag would be needed.
    EXPECT_THROW(font->GetData(), PelAssertionException);
    font->description = kTestFontDescriptor;
    EXPECT_EQ(font->GetData()->charCount, 4);
}

TEST_F(PelkariTexts, TheParsedDataIsKeptUntilTheFontIsMarkedDirty)
{
    const Ref<PelFontData> first = font->GetData();
    // The count is taken as written, not compared with the glyph lines, so 9 without a single
    // glyph is a valid description and easy to recognise.
    font->description = "chars count=9\n";
    // Compares the pointers, since a second parse could give equal contents in a new object.
    EXPECT_EQ(font->GetData().Get(), first.Get()) << "nothing watches the description";
    font->set_dirty(true);
    EXPECT_EQ(font->GetData()->charCount, 9);
    // The parse that GetData made has cleared the flag, so later calls keep the new data.
    EXPECT_FALSE(font->get_dirty());
}

TEST_F(PelkariTexts, ASpaceWithoutAGlyphBorrowsTheHyphenOrTheDigitOne)
{
    const std::string glyphLine = " x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=";
    // Each glyph gets its own advance, which then tells which of them answered for the space.
    const auto glyph = [&glyphLine](int id, int advance) { return "char id=" + std::to_string(id) + glyphLine + std::to_string(advance) + " page=0 chnl=0\n"; };
    const std::string common = "common lineHeight=8 base=8 scaleW=64 scaleH=64 pages=1 packed=0\n";
    struct Case
    {
        const char* what;
        std::string glyphs;
        int advance; // in pixels of the answer for the space; 0 for none
    };
    // Each case removes the preferred glyph of the one before: the space itself (32), the hyphen
    // (45), the digit one (49). 'A' (65) is present in the last two to show that no arbitrary
    // glyph is taken.
    const Case cases[] = {
        {"its own glyph", glyph(32, 3) + glyph(45, 5) + glyph(49, 7), 3},
        {"the hyphen", glyph(45, 5) + glyph(49, 7), 5},
        {"the digit one", glyph(49, 7) + glyph(65, 9), 7},
        {"none of the three", glyph(65, 9), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        font->description = common + c.glyphs;
        // The font keeps its parsed data until told otherwise, so without this every case would
        // see the glyphs of the first.
        font->set_dirty(true);
        const Ref<PelGlyphInfo> space = font->GetGlyph(u' ');
        if (c.advance == 0)
            EXPECT_FALSE(space);
        else
        {
            ASSERT_TRUE(space);
            // The advance is a fraction of the 64 pixel texture, so 3 pixels come back as 3 / 64.
            EXPECT_FLOAT_EQ(space->advance, c.advance / 64.0f);
        }
    }
}

TEST_F(PelkariTexts, TheShortFormScalesNormalisedLinesByTheTexture)
{
    // The marker opens the description; the rest of its line is ignored.
    const std::string header = std::string(PelTexts::kShortFormatMarker) + " anything\n";
    const Ref<QuarnEngine::Texture2D> texture = MakeTexture(128, 64, Color(1, 1, 1, 1));
    // The four numbers are x, y, width and height as fractions of the texture, here 128 x 64. For
    // the first 'A' that makes 64, 16, 32 and 32 pixels.
    const Ref<PelFontData> data = PelFontData::Parse(header + "A 0.5 0.25 0.25 0.5\n\nB 0 0 0.125 0.25\nA 0 0 1 1\n", texture);
    EXPECT_EQ(data->scaleW, 128);
    EXPECT_EQ(data->scaleH, 64);
    ASSERT_EQ(data->glyphs.size(), 2u) << "an empty line is dropped; a repeated glyph is ignored";
    const PelGlyph& a = *data->glyphs.at(u'A');
    EXPECT_EQ(a.x, 64);
    EXPECT_EQ(a.y, 16);
    EXPECT_EQ(a.width, 32);
    EXPECT_EQ(a.height, 32);
    // The form has no advance of its own, so it is the width plus 3 pixels: 32 gives 35 here, and
    // 64 gives 67 below.
    EXPECT_EQ(a.xadvance, 35);
    // The second 'A' adds no glyph, yet its height of 1 x 64 still sets the size.
    EXPECT_EQ(data->size, 64) << "the height of the last glyph line read, the ignored one included";

    // Numbers far beyond the texture give pixel measures at the int32 limits.
    const Ref<PelFontData> wild = PelFontData::Parse(header + "W 1e30 -1e30 0.5 1e30\n", texture);
    const PelGlyph& w = *wild->glyphs.at(u'W');
    EXPECT_EQ(w.x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(w.y, std::numeric_limits<int32_t>::min());
    // Only the width stays in range, 0.5 x 128 = 64, which keeps the advance an ordinary number.
    EXPECT_EQ(w.width, 64);
    EXPECT_EQ(w.xadvance, 67);
    EXPECT_EQ(w.height, std::numeric_limits<int32_t>::max());

    // Three ways to fail: a line with too few numbers, a decimal comma, and no texture to take the
    // scale from.
    EXPECT_THROW(PelFontData::Parse(header + "A 0 0 1\n", texture), System::IndexOutOfRangeException);
    EXPECT_THROW(PelFontData::Parse(header + "A 0 0 1 1,5\n", texture), System::FormatException);
    EXPECT_THROW(PelFontData::Parse(header + "A 0 0 1 1\n", nullptr), System::NullReferenceException);
}

TEST_F(PelkariTexts, TheFontsHashFollowsItsHashedMembersOnly)
{
    const int32_t base = font->GetHashCode();
    // Each change is applied to a fresh copy, so that one member alone accounts for a different
    // hash.
    const std::vector<std::pair<const char*, std::function<void(PelBitmapFont&)>>> changes = {
        {"texture", [](PelBitmapFont& f) { f.texture = nullptr; }},
        {"hashed number", [](PelBitmapFont& f) { f.hashedInt = 2; }},
        {"hashed float", [](PelBitmapFont& f) { f.hashedFloat = 0.5f; }},
        {"hashed mode", [](PelBitmapFont& f) { f.hashedMode = 1; }},
        {"hashed flag", [](PelBitmapFont& f) { f.hashedFlag = true; }},
        {"material", [](PelBitmapFont& f) { f.material = nullptr; }},
        {"description", [](PelBitmapFont& f) { f.description += " "; }},
    };
    for (const auto& change : changes)
    {
        Ref<PelBitmapFont> copy = MakeFont(kTestFontDescriptor, fontTexture);
        // MakeFont makes a new material each time, and the material is part of the hash. Sharing
        // it makes the copy equal to the font, which the assertion confirms before the change.
        copy->material = font->material;
        ASSERT_EQ(copy->GetHashCode(), base);
        change.second(*copy);
        EXPECT_NE(copy->GetHashCode(), base) << change.first;
    }
    font->extraRef1 = font->material;
    font->set_extraFlag(true);
    EXPECT_EQ(font->GetHashCode(), base) << "unhashed members leave it";
}

// ---- text layout and drawing ----

TEST_F(PelkariTexts, GlyphsAdvanceAndSizeByTheTextSizeAndTheTexturesAspect)
{
    Ref<PelText> text = LeftBottomText("A");
    float advance = 0.0f;
    // One font pixel is 24 / 32 = 0.75 units, so the offsets 2 and 8 become 1.5 and 6, and the 16
    // pixel sides become 12. The 0.125 in the advance is the font size over the texture, 32 / 256.
    const Rect b = text->GlyphRect(*font->GetGlyph(u'B'), advance);
    EXPECT_FLOAT_EQ(advance, 12.0f) << "24 x 0.0625 / 0.125";
    EXPECT_TRUE(SameRect(b, Rect(1.5f, 6, 12, 12)));
    // 12 + 12 + 6 + 12 for the two letters, the space and the last 'A'.
    EXPECT_FLOAT_EQ(text->LineWidth("AB A"), 42.0f);
    // A texture twice as wide as high stretches the advance and the width, not the x offset.
    font->material->SetTexture(QuarnEngine::Material::kMainTextureName, MakeTexture(512, 256, Color(1, 1, 1, 1)));
    const Rect wide = text->GlyphRect(*font->GetGlyph(u'B'), advance);
    // The aspect of 2 doubles the advance from 12 to 24. It is read from the material's texture;
    // the font's own texture field has not changed.
    EXPECT_FLOAT_EQ(advance, 24.0f);
    EXPECT_TRUE(SameRect(wide, Rect(1.5f, 6, 24, 12)));
}

TEST_F(PelkariTexts, LinesStackDownFromTheTopAndThePivotPlacesTheBlock)
{
    Ref<PelText> text = LeftBottomText("AB\nA");
    // Drawing also makes the layout, so the lines, widths and bounds checked below are valid only
    // after it.
    const Drawn drawn = DrawSprite(*text);
    EXPECT_EQ(text->get_lineCount(), 2);
    EXPECT_EQ(Lines(*text), (std::vector<std::string>{"AB", "A"}));
    EXPECT_EQ(Widths(*text), (std::vector<float>{24, 12}));
    // The widest line gives the width and two lines of 24 the height.
    EXPECT_TRUE(SameRect(text->GetRect(), Rect(0, 0, 24, 48)));
    // Three letters of four vertices each; the line break draws nothing.
    ASSERT_EQ(drawn.vertices.size(), 12u);
    const std::vector<Vector2> corners = QuadCorners(drawn);
    EXPECT_TRUE(Near(corners[0], Vector2(0, 24))) << "the first line's baseline is one line up";
    EXPECT_TRUE(Near(corners[1], Vector2(13.5f, 30))) << "B, set right and up from the pen";
    EXPECT_TRUE(Near(corners[2], Vector2(0, 0)));
    EXPECT_TRUE(Near(Vector2(drawn.vertices[2].x, drawn.vertices[2].y), Vector2(12, 48)));
    // Each quad is two triangles that share the diagonal from its first vertex to its third, the
    // right-top corner. Indices go up by 4 from quad to quad.
    EXPECT_EQ(drawn.indices, (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
    // B's texture rectangle.
    EXPECT_TRUE(Near(drawn.uvs[4], Vector2(0.0625f, 0.6875f)));
    EXPECT_TRUE(Near(drawn.uvs[6], Vector2(0.125f, 0.75f)));

    // A new pivot moves the quads at once; the bounds follow at the next layout.
    text->pivot = PelSpritePivot::Center;
    // Centring a block of 24 x 48 shifts it by (-12, -24), which takes the first corner from (0,
    // 24) to (-12, 0).
    const Drawn centred = DrawSprite(*text);
    EXPECT_TRUE(Near(QuadCorners(centred)[0], Vector2(-12, 0)));
    EXPECT_TRUE(Near(QuadCorners(centred)[2], Vector2(-12, -24)));
    // The pivot alone does not cause a layout, so the bounds are still those of the left-bottom
    // pivot.
    EXPECT_TRUE(SameRect(text->GetRect(), Rect(0, 0, 24, 48)));
    // 'B' advances as far as 'A', so the new layout has the same size and only its origin shows
    // the pivot.
    text->text = "AB\nB";
    DrawSprite(*text);
    EXPECT_TRUE(SameRect(text->GetRect(), Rect(-12, -24, 24, 48)));

    // The sprite's own transform takes the quads into the panel's space.
    text->get_transform()->set_localPosition(Vector3(100, 50, 0));
    // The corner (-12, 0) from the centred pivot, moved by (100, 50).
    EXPECT_TRUE(Near(QuadCorners(DrawSprite(*text))[0], Vector2(88, 50)));
}

TEST_F(PelkariTexts, WrappingBreaksAtSpacesAndKeepsAnOverlongWordWhole)
{
    // 'A' is 12 wide and the space 6.
    struct Case
    {
        const char* what;
        std::string text;
        bool wrap;
        float width;
        std::vector<std::string> lines;
        std::vector<float> widths;
    };
    // "AA AA" measures 24 + 6 + 24 = 54, too wide for 50 but not for 60 or for exactly 54. The
    // space at a break belongs to neither line, so the widths after wrapping are 24, not 30.
    const Case cases[] = {
        {"three words in 50", "AA AA AA", true, 50, {"AA", "AA", "AA"}, {24, 24, 24}},
        {"two words fit in 60 with the first word's separator", "AA AA AA", true, 60, {"AA AA", "AA"}, {54, 24}},
        {"an overlong word on its own line", "AAAAAA A", true, 30, {"AAAAAA", "A"}, {72, 12}},
        {"a line that fits is not wrapped", "AA AA", true, 54, {"AA AA"}, {54}},
        {"no wrapping", "AA AA AA", false, 10, {"AA AA AA"}, {84}},
        {"an empty line counts with width 0", "A\n\nA", false, 1000, {"A", "", "A"}, {12, 0, 12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<PelText> text = LeftBottomText(c.text);
        text->wordWrap = c.wrap;
        text->wrapWidth = c.width;
        DrawSprite(*text);
        EXPECT_EQ(Lines(*text), c.lines);
        EXPECT_EQ(Widths(*text), c.widths);
        EXPECT_EQ(text->get_lineCount(), static_cast<int32_t>(c.lines.size()));
        // Empty lines take the full 24 as well, so the height depends on the number of lines
        // alone.
        EXPECT_FLOAT_EQ(text->GetRect().height, 24.0f * static_cast<float>(c.lines.size()));
        // Retires this case's text so that it does not stay active in the panel beside the next
        // one.
        text->get_gameObject()->SetActive(false);
    }
    Ref<PelText> text = LeftBottomText("A");
    // Announced before the call, so that CheckErrors accepts it. A count of 0 logs the error and
    // gives an empty string.
    harness.Log().ExpectError(PelTexts::kJoinCount);
    EXPECT_EQ(text->JoinWords({"A", "B"}, 0, 0, " "), "");
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The numbers are the first word's index and a count: from 1, two words.
    EXPECT_EQ(text->JoinWords({"A", "B", "C"}, 1, 2, "+"), "B+C");
}

TEST_F(PelkariTexts, EachLineIsAlignedWithinTheBounds)
{
    struct Case
    {
        PelTextAlign align;
        float secondLineStart;
    };
    // Lines 60 and 24 wide in bounds 60 wide.
    const Case cases[] = {{PelTextAlign::Left, 0}, {PelTextAlign::Center, 18}, {PelTextAlign::Right, 36}};
    Ref<PelText> text = LeftBottomText("AAAAA\nAA");
    for (const Case& c : cases)
    {
        // The alignment is applied while drawing, so it takes effect without a new layout.
        text->align = c.align;
        const std::vector<Vector2> corners = QuadCorners(DrawSprite(*text));
        ASSERT_EQ(corners.size(), 7u);
        EXPECT_FLOAT_EQ(corners[0].x, 0.0f);
        // Five letters fill the first line, so quad 5 is the first of the second line.
        EXPECT_FLOAT_EQ(corners[5].x, c.secondLineStart) << static_cast<int>(c.align);
    }
    // A value outside the enumeration. It is reported for each of the two lines, and the text is
    // still drawn.
    text->align = static_cast<PelTextAlign>(5);
    harness.Log().ExpectError(std::string(PelTexts::kAlignOutOfRange) + "5");
    EXPECT_FLOAT_EQ(QuadCorners(DrawSprite(*text))[5].x, 0.0f) << "drawn from the left";
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(PelTexts::kAlignOutOfRange), 2u) << "once per line";
}

TEST_F(PelkariTexts, ASpaceMovesThePenAndAMissingCharacterIsSkippedWithAWarning)
{
    Ref<PelText> text = LeftBottomText("A A");
    Drawn drawn = DrawSprite(*text);
    ASSERT_EQ(drawn.vertices.size(), 8u) << "the space draws nothing";
    // The first 'A' moves the pen by 12 and the space by 6.
    EXPECT_FLOAT_EQ(QuadCorners(drawn)[1].x, 18.0f);

    text->text = "AZA";
    drawn = DrawSprite(*text);
    EXPECT_FLOAT_EQ(text->GetRect().width, 24.0f) << "Z adds nothing to the width";
    ASSERT_EQ(drawn.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(QuadCorners(drawn)[1].x, 12.0f) << "nor moves the pen";
    // The warning carries the character and its code, 90 for 'Z'.
    const std::string code = std::string(PelTexts::kMissingGlyphCode) + "90" + PelTexts::kMissingGlyphEnd;
    // Measuring and drawing each look the glyph up and warn with their own text, so one draw after
    // a change gives one of each.
    EXPECT_EQ(harness.Log().Count(std::string(PelTexts::kMissingGlyphMeasured) + "Z" + code), 1u);
    EXPECT_EQ(harness.Log().Count(std::string(PelTexts::kMissingGlyphDrawn) + "Z" + code), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors()) << "warnings, not errors";
}

TEST_F(PelkariTexts, TheLayoutIsRedoneOnlyWhenTheTextWrapOrSizeChange)
{
    Ref<PelText> text = LeftBottomText("");
    EXPECT_FALSE(text->CanDraw()) << "a new text has nothing to draw";
    text->text = "AA";
    // Setting the text only makes the layout stale; until the next draw the old one, here without
    // lines, is what a caller reads.
    EXPECT_EQ(text->get_lineCount(), 0) << "laid out when drawn";
    DrawSprite(*text);
    EXPECT_FLOAT_EQ(text->GetRect().width, 24.0f);

    // Another font (its texture twice as wide) alone leaves the old layout; each of the four
    // settings then brings a layout in the font now set.
    Ref<PelBitmapFont> wider = MakeFont(kTestFontDescriptor, MakeTexture(512, 256, Color(1, 1, 1, 1)));
    // Measures the stored first line again in the current font and compares it with the stored
    // width. In the wider font the same letters measure twice as much, so a stale layout cannot
    // match.
    const auto laidOutInCurrentFont = [&text] { return Widths(*text)[0] == text->LineWidth(Lines(*text)[0]); };
    const std::vector<std::pair<const char*, std::function<void(PelText&)>>> changes = {
        {"size", [](PelText& t) { t.textSize = 48; }},
        {"wrap", [](PelText& t) { t.wordWrap = true; }},
        {"wrap width", [](PelText& t) { t.wrapWidth = 500; }},
        {"text", [](PelText& t) { t.text = "AAA"; }},
    };
    for (const auto& change : changes)
    {
        // Swapping on each pass leaves the stored layout in the other font, which makes it visible
        // whether the next draw renewed it.
        text->font = text->font.Get() == font.Get() ? wider : font;
        // This draw has only the font as a reason for a new layout and must not make one.
        DrawSprite(*text);
        EXPECT_FALSE(laidOutInCurrentFont()) << change.first;
        change.second(*text);
        DrawSprite(*text);
        EXPECT_TRUE(laidOutInCurrentFont()) << change.first;
    }
    text->align = PelTextAlign::Right;
    // After four swaps the text is back at the first font, so this is a real change again, now
    // together with the alignment.
    text->font = wider;
    DrawSprite(*text);
    EXPECT_FALSE(laidOutInCurrentFont()) << "nor does the alignment";
    // Emptying the text counts as a change of text: the draw clears the lines and bounds of the
    // old layout.
    text->text = "";
    const Drawn empty = DrawSprite(*text);
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_EQ(text->get_lineCount(), 0);
    EXPECT_TRUE(SameRect(text->GetRect(), Rect()));
}

TEST_F(PelkariTexts, TheMaterialComesFromTheFontThePanelKindOrTheAtlas)
{
    Ref<PelText> text = LeftBottomText("AB");
    EXPECT_EQ(DrawSprite(*text).material.Get(), font->material.Get()) << "one mesh with sub-meshes draws the font's own";

    panel->renderMode = PelPanelRenderMode::MeshPerBatch;
    // In this mode the font's material is not used itself. Its shader picks the depth-tested
    // counterpart, and the panel's cache supplies a material for that shader and the font's
    // texture.
    const Ref<QuarnEngine::Material> sorted = DrawSprite(*text).material;
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->get_shader()->get_name(), PelSprite::kTexturedDepthShader) << "the depth-tested form of the font's shader";
    EXPECT_EQ(sorted->GetTexture(QuarnEngine::Material::kMainTextureName).Get(), fontTexture.Get());
    // The same object, so texts with the same texture and shader share one material.
    EXPECT_EQ(sorted.Get(), panel->GetMaterialCache()->GetMaterial(fontTexture, PelSprite::kTexturedDepthShader, 0).Get());
    font->material = QuarnEngine::Material::New(QuarnEngine::Shader::Find(PelSprite::kTintedShader));
    EXPECT_EQ(text->FontMaterial()->get_shader()->get_name(), PelSprite::kTintedDepthShader);

    // The depth-tested shader is itself not among those that have a counterpart. FontMaterial then
    // logs an error and returns the font's own material.
    const Ref<QuarnEngine::Shader> other = QuarnEngine::Shader::Find(PelSprite::kTexturedDepthShader);
    font->material = QuarnEngine::Material::New(other);
    harness.Log().ExpectError(std::string(PelTexts::kUnknownFontShader) + PelSprite::kTexturedDepthShader);
    EXPECT_EQ(text->FontMaterial().Get(), font->material.Get());
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The replacement material came without a texture, and glyph sizes in the draws below take
    // their aspect from it.
    font->material->SetTexture(QuarnEngine::Material::kMainTextureName, fontTexture);

    // The font's texture as an item of an atlas: the atlas's material, and coordinates in the item.
    Ref<PelAtlas> atlas = MakeChild<PelAtlas>("Atlas", rootObject);
    atlas->texture = MakeTexture(64, 64, Color(1, 1, 1, 1));
    // The item covers u from 0.5 to 1 and v from 0.5 to 0.75 of the atlas, and is found by its
    // last argument, the id.
    atlas->AddItem(scripting::MakeRef<PelAtlasItem>("Font", Rect(0.5f, 0.5f, 0.5f, 0.25f), 256, 256, "font-item"));
    text->atlas = atlas;
    text->atlasItemGuid = "font-item";
    // Back in the mode that would draw with the font's own material, so the atlas alone explains
    // the different one.
    panel->renderMode = PelPanelRenderMode::SubMeshes;
    const Drawn inAtlas = DrawSprite(*text);
    EXPECT_EQ(inAtlas.material.Get(), panel->GetMaterialCache()->GetMaterial(atlas->texture, PelSprite::kTexturedShader, 0).Get());
    // The glyph's coordinates are scaled by the item's size and moved by its corner. The bottom of
    // 'A' is at 0.875 in the font, which gives 0.5 + 0.25 x 0.875 = 0.71875.
    EXPECT_TRUE(Near(inAtlas.uvs[0], Vector2(0.5f, 0.5f + 0.25f * (1.0f - 32.0f / 256))));
    // The right-top corner of 'B', (0.125, 0.75) in the font, becomes (0.5625, 0.6875).
    EXPECT_TRUE(Near(inAtlas.uvs[6], Vector2(0.5f + 0.5f * 0.125f, 0.5f + 0.25f * 0.75f)));
    text->atlasItemGuid = "elsewhere";
    EXPECT_EQ(text->GetMaterial().Get(), font->material.Get()) << "an atlas without the item falls back to the font";
}

TEST_F(PelkariTexts, TheLayoutSizesAColliderTheTextAlreadyHas)
{
    Ref<PelText> text = MakeText("Clickable", font, "AAAA", true);
    text->pivot = PelSpritePivot::Center;
    // The collider gets its size from the layout, so it fits the text only once the text has been
    // drawn.
    DrawSprite(*text);
    const Ref<QuarnEngine::BoxCollider> box = BoxColliderOf(text->get_gameObject());
    ASSERT_TRUE(box);
    // The box follows the bounds: with a centred pivot it lies around the origin, 4 x 12 = 48 wide
    // and one line of 24 high, with a thin fixed depth.
    EXPECT_FLOAT_EQ(box->get_center().x, 0.0f);
    EXPECT_FLOAT_EQ(box->get_size().x, 48.0f);
    EXPECT_FLOAT_EQ(box->get_size().y, 24.0f);
    EXPECT_FLOAT_EQ(box->get_size().z, 0.01f);

    Ref<PelText> bare = MakeText("Label", font, "AA");
    DrawSprite(*bare);
    EXPECT_FALSE(BoxColliderOf(bare->get_gameObject())) << "a text adds no collider itself";
}
} // namespace
} // namespace pelkaritest
