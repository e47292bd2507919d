/*
 * Checks how markup in a text becomes tag records and how such records change the current text
 * format. The parser tests turn a plain literal into UTF-16, parse it and compare the records,
 * which come in text order with an opening and a closing record for each accepted tag. Markup that
 * does not pair up is expected to give no records at all. The format stack is tested apart from
 * the parser, with records filled in by hand, so a parser failure does not show up there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextFormat.h"

namespace
{
// The parser gets a pointer and a length, so the end of the text is set by the length alone. The
// cut-off quads below depend on that limit being kept.
std::vector<RichTextTag> RichTextParse(const std::u16string& text) { return ParseRichTextTags(text.data(), int32_t(text.size())); }

// One byte becomes one UTF-16 unit, so offsets into the literal and into the parsed text agree and
// strlen can serve as the bound. Going through unsigned char keeps a byte above 0x7f from being
// sign-extended.
std::u16string RichTextUnits(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p != '\0'; ++p)
        out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

// Red goes into the top byte, so expected values read as RRGGBBAA: opaque red is 0xff0000ff.
uint32_t RichRGBA(const ColorRGBA32& c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; }
} // namespace

TEST(RichText, ColourValuesAreNamedOrHexadecimalAndEverythingElseIsWhite)
{
    // Short forms double each digit: #f808 becomes ff 88 00 88, and without an alpha digit alpha
    // is ff. Names ignore case but must match as a whole, so "reddish" and "red " with its space
    // both fall back to white, as does the spelling "gray".
    const struct
    {
        const char* value;
        uint32_t rgba;
    } cases[] = {
        {"#f00", 0xff0000ff},     {"#FF000080", 0xff000080}, {"Red", 0xff0000ff},   {"reddish", 0xffffffff}, {"#12", 0xffffffff},
        {"red ", 0xffffffff},     {"blue", 0x0000ffff},      {"GREY", 0x808080ff},  {"gray", 0xffffffff},    {"#f808", 0xff880088},
        {"#0a0b0c", 0x0a0b0cff},  {"lightblue", 0xadd8e6ff}, {"magenta", 0xff00ffff}, {"", 0xffffffff},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichRGBA(ParseTagColor(c.value)), c.rgba) << c.value;
    // Digits are not validated: 'g' counts as 16 ((16 x 16) | 16 = 272, modulo 256).
    EXPECT_EQ(ParseTagColor("#gg0000").r, 16);
}

TEST(RichText, TagsGetTheirKindLengthAndValue)
{
    // Start and length count UTF-16 units. The kind is a set of bits in which 0x8000 marks a
    // closing record.
    struct Expected
    {
        int32_t start, length, kind;
    };
    // In the third case the tag starts at 1 and is 11 long, x stands at 12 and the closing tag at
    // 13. A quad closes itself with a record of length 0 at its own start. Its kind gathers the
    // attributes that have a bit: 0x20 with size 0x08 and material 0x10 is 0x38, while x, y, width
    // and height add none.
    const struct
    {
        const char* text;
        std::vector<Expected> tags;
    } cases[] = {
        {"<b>bold</b> plain", {{0, 3, 0x01}, {7, 4, 0x8001}}},
        {"<I>x</i>", {{0, 3, 0x02}, {4, 4, 0x8002}}},
        {"a<color=red>x</color>", {{1, 11, 0x04}, {13, 8, 0x8004}}},
        {"<size=20>big</size>", {{0, 9, 0x08}, {12, 7, 0x8008}}},
        {"<material=2>x</material>", {{0, 12, 0x10}, {13, 11, 0x8010}}},
        {"<quad>", {{0, 6, 0x20}, {0, 0, 0x8020}}},
        {"<quad material=1 size=40 x=0.5 y=0 width=0.5 height=0.5>", {{0, 56, 0x38}, {0, 0, 0x8038}}},
        // Not a tag name: its characters stay text and the others still count.
        {"<u>x</u><b>y</b>", {{8, 3, 0x01}, {12, 4, 0x8001}}},
        // b reads no value: "<b=" is the tag, "1>" ordinary text; then it is closed.
        {"<b=1>x</b>", {{0, 3, 0x01}, {6, 4, 0x8001}}},
        // A quad left open at the end of the text runs to that end, never past it.
        {"<quad ", {{0, 6, 0x20}, {0, 0, 0x8020}}},
        {"ab<quad size=4", {{2, 12, 0x28}, {2, 0, 0x8028}}},
        {"<quad x=1 width", {{0, 15, 0x20}, {0, 0, 0x8020}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<RichTextTag> tags = RichTextParse(RichTextUnits(c.text));
        // An assertion, since the loop below indexes both lists by the same counter.
        ASSERT_EQ(tags.size(), c.tags.size()) << c.text;
        for (size_t i = 0; i < tags.size(); ++i)
        {
            EXPECT_LE(tags[i].start + tags[i].length, int32_t(std::strlen(c.text))) << c.text << " tag " << i;
            EXPECT_EQ(tags[i].start, c.tags[i].start) << c.text << " tag " << i;
            EXPECT_EQ(tags[i].length, c.tags[i].length) << c.text << " tag " << i;
            EXPECT_EQ(tags[i].kind, c.tags[i].kind) << c.text << " tag " << i;
        }
    }
}

TEST(RichText, MarkupThatDoesNotNestIsIgnoredAsAWhole)
{
    // One bad tag discards the good ones too: in the first text both opening tags are well formed,
    // but they close in crossed order. A width is only an attribute, a closing tag takes no value,
    // and an explicit </quad> finds nothing open because the quad has closed itself.
    for (const char* text : {"<b><i>x</b></i>", "<x>y", "<width=3>", "</color=red>", "<color=red", "<b>x", "x</b>", "<b>x</i>",
                             "<quad></quad>"})
        EXPECT_TRUE(RichTextParse(RichTextUnits(text)).empty()) << text;
}

TEST(RichText, ValuesAreReadUpToTheClosingBracketWithQuotesStripped)
{
    std::vector<RichTextTag> tags = RichTextParse(RichTextUnits("<color='blue'>x</color>"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(RichRGBA(tags[0].color), 0x0000ffffu);
    tags = RichTextParse(RichTextUnits("<color=''>x</color>"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(RichRGBA(tags[0].color), 0xffffffffu) << "a two-character value keeps its quotes";
    tags = RichTextParse(RichTextUnits("<size=abc>x</size>"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].size, 0);
    tags = RichTextParse(RichTextUnits("<size= -12>x</size>"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].size, -12);
    // A character beyond 8 bits is reduced to its low byte: U+0131 reads as '1'.
    std::u16string wide = RichTextUnits("<size=2X>x</size>");
    // Index 7 is the X: the six units of "<size=" come first, then the 2. The size therefore reads
    // as "21".
    wide[7] = char16_t(0x0131);
    tags = RichTextParse(wide);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].size, 21);
}

TEST(RichText, QuadAttributesFillTheRecordAndKeepDefaultsOtherwise)
{
    std::vector<RichTextTag> tags = RichTextParse(RichTextUnits("<quad material=1 size=40 x=0.5 y=0 width=0.5 height=0.25 color=#00ff00>"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].material, 1);
    EXPECT_EQ(tags[0].size, 40);
    EXPECT_FLOAT_EQ(tags[0].quadX, 0.5f);
    EXPECT_FLOAT_EQ(tags[0].quadY, 0.0f);
    EXPECT_FLOAT_EQ(tags[0].quadWidth, 0.5f);
    EXPECT_FLOAT_EQ(tags[0].quadHeight, 0.25f);
    EXPECT_EQ(RichRGBA(tags[0].color), 0x00ff00ffu);
    EXPECT_EQ(tags[0].kind, 0x20 | 0x04 | 0x08 | 0x10);
    EXPECT_EQ(tags[1].material, 1) << "the implicit closing record carries the same fields";

    // An empty width stays at 1, like the height that is not named, while letters given for x read
    // as 0.
    tags = RichTextParse(RichTextUnits("<quad x=abc width=>"));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_FLOAT_EQ(tags[0].quadX, 0.0f);
    EXPECT_FLOAT_EQ(tags[0].quadWidth, 1.0f);
    EXPECT_FLOAT_EQ(tags[0].quadHeight, 1.0f);
}

TEST(RichText, TheFormatStackPushesOnOpeningAndPopsOnClosingTags)
{
    TextFormatStack stack;
    // The base entry has style 2 and size 12. Styles combine as bits, so bold, 1, on top of it
    // gives 3.
    stack.Init(2, ColorRGBA32(1, 2, 3, 4), 12);
    RichTextTag bold;
    bold.kind = kRichTextBold | kRichTextSize | kRichTextMaterial;
    bold.size = 30;
    bold.material = 3;
    stack.Apply(bold);
    EXPECT_EQ(stack.Top().style, 3);
    EXPECT_EQ(stack.Top().size, 30);
    EXPECT_EQ(stack.Top().material, 3);
    EXPECT_EQ(stack.Top().color.r, 1) << "a tag without the colour bit keeps the colour";
    RichTextTag closing;
    // The closing record names only bold, yet the size returns to 12 as well: closing removes the
    // whole top entry whatever its kind bits say.
    closing.kind = kRichTextClosing | kRichTextBold;
    stack.Apply(closing);
    EXPECT_EQ(stack.Top().style, 2);
    EXPECT_EQ(stack.Top().size, 12);
    stack.Apply(closing);
    EXPECT_EQ(stack.GetDepth(), 1u) << "the base entry stays";
}
