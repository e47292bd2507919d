// The font asset: character queries and tables of static fonts, and the stored form with its older layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"
#include "TextTestSupport.h"

using TextRendering::CharacterInfo;
using TextRendering::Font;

class FontTest : public TextTest
{
};

namespace
{
constexpr const char* kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";

// A stored font of an older layout, read by name into a running font. It writes what the old layouts
// held, in their order.
struct FontStoredOldLayout
{
    int32_t version = 1;
    std::string name = "Old";
    int32_t asciiStartOffset = 0;
    float kerning = 1.0f;
    float lineSpacing = 15.0f;
    int32_t characterSpacing = 1;
    int32_t characterPadding = 0;
    int32_t convertCase = 0;
    std::vector<CharacterInfo> rects;
    float pixelScale = 0.1f;
    bool gridFont = false;
    int32_t countX = 0;
    int32_t countY = 0;
    std::vector<std::pair<int32_t, float>> perCharacterKerning;
    float fontSize = 16.0f;

    static const char* GetTypeString() { return "Font"; }
    DECLARE_TRANSFER_PASSES()
};

struct FontStoredOldRect
{
    Rectf* rect;
    static const char* GetTypeString() { return "Rectf"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rect->x, "x");
        transfer.Transfer(rect->y, "y");
        transfer.Transfer(rect->width, "width");
        transfer.Transfer(rect->height, "height");
    }
};

// A character entry of the first layout: no stored advance of its own.
struct FontStoredOldCharacter
{
    uint32_t index = 0;
    Rectf uv{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(index, "index");
        FontStoredOldRect u{&uv};
        transfer.Transfer(u, "uv");
        FontStoredOldRect v{&vert};
        transfer.Transfer(v, "vert");
    }
};

// The kerning and per-character tables of old layouts are maps of their pairs.
template<class Entry>
struct FontStoredOldMap
{
    std::vector<Entry>* entries;
    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            transfer.BeginArrayField("Array", "Array", nullptr, 0);
            Entry element{};
            transfer.Transfer(element, "data");
            transfer.EndArrayField();
        }
        else
            transfer.Transfer(*entries, "Array");
    }
};

template<class TransferFunction>
void FontStoredOldLayout::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(version);
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(kerning, "m_Kerning");
    transfer.Transfer(lineSpacing, "m_LineSpacing");
    transfer.Transfer(characterSpacing, "m_CharacterSpacing");
    transfer.Transfer(characterPadding, "m_CharacterPadding");
    transfer.Transfer(convertCase, "m_ConvertCase");
    std::vector<FontStoredOldCharacter> characters;
    for (const CharacterInfo& info : rects)
        characters.push_back(FontStoredOldCharacter{uint32_t(info.index), info.uv, info.vert});
    transfer.Transfer(characters, "m_CharacterRects");
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, float>> kerningValues;
    FontStoredOldMap<std::pair<std::pair<uint16_t, uint16_t>, float>> storedKerning{&kerningValues};
    transfer.Transfer(storedKerning, "m_KerningValues");
    transfer.Transfer(pixelScale, "m_PixelScale");
    transfer.Transfer(gridFont, "m_GridFont");
    if (gridFont)
    {
        transfer.Transfer(countX, "m_FontCountX");
        transfer.Transfer(countY, "m_FontCountY");
        FontStoredOldMap<std::pair<int32_t, float>> storedPerCharacter{&perCharacterKerning};
        transfer.Transfer(storedPerCharacter, "m_PerCharacterKerning");
    }
    transfer.Transfer(fontSize, "m_FontSize");
}
IMPLEMENT_TRANSFER_PASSES(FontStoredOldLayout)

Font& FontReadOldLayout(FontStoredOldLayout& stored)
{
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToVector(stored, bytes));
    auto* font = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    EXPECT_TRUE(ReadObjectByNameFromVector(*font, bytes, tree));
    font->PostLoad(kPostLoadFromFile);
    return *font;
}
} // namespace

TEST_F(FontTest, StaticFontsAnswerFromTheirTablesAfterOffsetAndCaseConversion)
{
    Font& offset = MakeStaticFont(32);
    EXPECT_EQ(offset.GetGlyphIndex(65), 33);
    EXPECT_EQ(offset.GetGlyphIndex(31), -1);
    EXPECT_TRUE(offset.HasCharacter('A', 0, 0));
    EXPECT_FALSE(offset.HasCharacter(31, 0, 0)) << "index -1 goes to the cache, which has no entry for it";
    Rectf vert, uv;
    bool flipped = true;
    offset.GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.x, 65.0f / 128.0f);
    EXPECT_FALSE(flipped);

    Font& upper = MakeStaticFont(0, 1);
    EXPECT_EQ(upper.GetGlyphIndex('a'), 'A');
    EXPECT_EQ(upper.GetGlyphIndex(0x141), 'A') << "only the low byte counts";
    EXPECT_EQ(upper.GetGlyphIndex(0xE9), -23) << "the low byte is read as a signed byte";
    EXPECT_FALSE(upper.HasCharacter(0xE9, 0, 0));
    Font& lower = MakeStaticFont(0, 2);
    EXPECT_EQ(lower.GetGlyphIndex('Q'), 'q');
}

TEST_F(FontTest, SizeAndStyleOverridesOfAStaticFontAreReportedAndIgnored)
{
    Font& font = MakeStaticFont();
    LogCapture log;
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance('a', 20, 0), 5.0f) << "answered at the font's own size";
    EXPECT_EQ(log.Count(kOverrideError), 1u);
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance('a', 10, 0), 5.0f);
    EXPECT_EQ(log.Count(kOverrideError), 1u) << "the font's own size is no override";
    EXPECT_TRUE(font.HasCharacter('a', 0, 1));
    EXPECT_EQ(log.Count(kOverrideError), 2u);
}

TEST_F(FontTest, RebuildingTheTablesKeepsTheLaterDirectEntryAndTheEarlierCachedOne)
{
    auto* font = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_FontSize = 10;
    auto entry = [](int32_t index, float width, int32_t size) {
        CharacterInfo info;
        info.index = index;
        info.width = width;
        info.size = size;
        return info;
    };
    font->m_CharacterRects = {entry(65, 1.0f, 0), entry(65, 2.0f, 0), entry(300, 3.0f, 0), entry(300, 4.0f, 0),
                              entry(66, 5.0f, 20), entry(66, 6.0f, 20), entry(-1, 7.0f, 0), entry(-1, 8.0f, 0)};
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->RebuildCharacterTables();
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(65, 0, 0), 2.0f) << "the direct table takes the later entry";
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(300, 0, 0), 3.0f) << "the cache keeps the earlier one";
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(66, 20, 0), 5.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(6, 0, 0), 7.0f) << "an entry with index -1 at position 6 is index 6";
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(7, 0, 0), 8.0f);
    EXPECT_EQ(font->m_CharacterRects[6].index, 6);
    font->m_Kerning = 1.5f;
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(65, 0, 0), 3.0f) << "advances are scaled by m_Kerning";
}

TEST_F(FontTest, CountingCharactersInAWidthStopsAtTheFirstThatPassesIt)
{
    Font& font = MakeStaticFont();
    const std::u16string text = U16("abc");
    const struct
    {
        float width;
        int32_t expected;
    } cases[] = {{12.0f, 2}, {15.0f, 3}, {4.0f, 0}, {100.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(font.CountCharactersInWidth(text.data(), 3, 0, 0, c.width), c.expected) << c.width;
    font.m_CharacterRects[size_t('b' - 32)].width = 0.0f;
    font.RebuildCharacterTables();
    EXPECT_EQ(font.CountCharactersInWidth(text.data(), 3, 0, 0, 15.0f), -1) << "a character without advance";
    EXPECT_FLOAT_EQ(font.FontSizeForLineHeight(24.0f), 20.0f);
}

TEST_F(FontTest, TheTextureIsTheFontsOwnElseTheDefaultMaterialsMainTexture)
{
    Font& font = MakeStaticFont();
    EXPECT_EQ(font.GetTexture(), 0);
    Texture2D& texture = MakeFontTexture();
    auto* material = Material::NewForShader(nullptr, 0);
    material->SetTexture(PropertyIDForName("_MainTex"), &texture);
    font.m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());
    EXPECT_EQ(font.GetTexture(), texture.GetInstanceID());
    Texture2D& own = MakeFontTexture();
    font.m_Texture = PPtr<Texture>(own.GetInstanceID());
    EXPECT_EQ(font.GetTexture(), own.GetInstanceID());
}

TEST_F(FontTest, AStoredFontReadsBackInBothByteOrdersAndADynamicFontKeepsNoGlyphs)
{
    Font& font = MakeStaticFont(3);
    font.m_KerningValues = {{66, 65, -1.0f}, {65, 66, -2.0f}};
    font.m_FontNames = {"A", "B"};
    font.m_FontData = {'x', 'y', 'z'};
    font.m_FontSize = 13;
    font.m_DefaultStyle = 2;
    font.m_FontRenderingMode = 1;
    font.SetName("Stored");
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(font, bytes, flags));
        auto* back = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
        ASSERT_TRUE(ReadObjectFromVector(*back, bytes, flags));
        EXPECT_STREQ(back->GetName(), "Stored");
        EXPECT_EQ(back->m_AsciiStartOffset, 3);
        EXPECT_EQ(back->m_CharacterRects.size(), font.m_CharacterRects.size());
        EXPECT_EQ(back->m_CharacterRects[40].index, font.m_CharacterRects[40].index);
        EXPECT_FLOAT_EQ(back->m_CharacterRects[40].vert.height, -10.0f);
        ASSERT_EQ(back->m_KerningValues.size(), 2u);
        EXPECT_EQ(back->m_KerningValues[0].first, 66) << "the table keeps its stored order";
        EXPECT_EQ(back->m_FontNames, font.m_FontNames);
        EXPECT_EQ(back->m_FontData, font.m_FontData);
        EXPECT_EQ(back->m_FontSize, 13);
        EXPECT_EQ(back->m_DefaultStyle, 2u);
        EXPECT_EQ(back->m_FontRenderingMode, 1);
        DestroyObjectNow(back);
    }

    font.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(font, bytes));
    auto* back = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*back, bytes));
    EXPECT_TRUE(back->m_CharacterRects.empty()) << "rasterised glyphs never reach a file";
    EXPECT_EQ(back->m_FontNames, font.m_FontNames);

    // Glyphs stored with a dynamic font are read and thrown away. The conversion mode follows the name
    // (a 4-byte length, "Stored", padding) and five 4-byte fields.
    font.m_ConvertCase = 0;
    ASSERT_TRUE(WriteObjectToVector(font, bytes));
    const int32_t dynamicMode = TextRendering::kDynamicFontConvertCase;
    std::memcpy(bytes.data() + 12 + 5 * 4, &dynamicMode, 4);
    auto* discarded = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*discarded, bytes));
    EXPECT_TRUE(discarded->IsDynamic());
    EXPECT_TRUE(discarded->m_CharacterRects.empty());
    EXPECT_EQ(discarded->m_FontNames, font.m_FontNames) << "the fields after the glyphs are read where they are";

    TypeTree tree;
    GenerateTypeTree(font, tree);
    EXPECT_NE(FindChildByPath(tree.Root(), "m_KerningValues"), TypeTreeIterator());
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_KerningValues").TypeString(), "map");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_FontSize").TypeString(), "float");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_CharacterRects.Array.data.index").TypeString(), "unsigned int");
    EXPECT_EQ(FindChildByPath(tree.Root(), "m_CharacterRects.Array.data").Node().m_Version, 2);
}

TEST_F(FontTest, OldLayoutsAddToTheLineSpacingAndTakeTheQuadWidthAsAdvance)
{
    FontStoredOldLayout v1;
    v1.version = 1;
    CharacterInfo glyph;
    glyph.index = 65;
    glyph.vert = Rectf(0.0f, 0.0f, 7.0f, -9.0f);
    v1.rects = {glyph};
    Font& font = FontReadOldLayout(v1);
    EXPECT_FLOAT_EQ(font.m_LineSpacing, 16.0f);
    ASSERT_EQ(font.m_CharacterRects.size(), 1u);
    EXPECT_FLOAT_EQ(font.m_CharacterRects[0].width, 7.0f);
    EXPECT_EQ(font.m_FontSize, 16) << "stored as a float";

    FontStoredOldLayout v2 = v1;
    v2.version = 2;
    EXPECT_FLOAT_EQ(FontReadOldLayout(v2).m_LineSpacing, 15.0f);
}

TEST_F(FontTest, AVersion3GridFontBecomesOneQuadPerCellOfTheTexture)
{
    FontStoredOldLayout grid;
    grid.version = 3;
    grid.gridFont = true;
    grid.countX = 16;
    grid.countY = 8;
    grid.lineSpacing = 1.0f;
    grid.perCharacterKerning = {{5, 0.5f}, {5, 0.25f}};
    // The texture the conversion measures, 256 pixels wide, through the default material.
    Texture2D& texture = MakeFontTexture();
    (void)texture;
    TypeTree tree;
    GenerateTypeTree(grid, tree);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(grid, bytes));
    auto* font = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    ASSERT_TRUE(ReadObjectByNameFromVector(*font, bytes, tree));
    EXPECT_FLOAT_EQ(font->m_PixelScale, -16.0f);
    ASSERT_EQ(font->m_CharacterRects.size(), 128u);
    font->m_Texture = PPtr<Texture>(texture.GetInstanceID());
    font->PostLoad(kPostLoadFromFile);
    EXPECT_FLOAT_EQ(font->m_PixelScale, 1.0f / 16.0f);
    const CharacterInfo& first = font->m_CharacterRects[0];
    EXPECT_FLOAT_EQ(first.vert.width, 16.0f);
    EXPECT_FLOAT_EQ(first.vert.height, -16.0f);
    EXPECT_FLOAT_EQ(first.width, 16.0f);
    EXPECT_FLOAT_EQ(font->m_CharacterRects[5].width, 4.0f) << "the last per-character entry for the cell wins";
    EXPECT_FLOAT_EQ(font->m_LineSpacing, 16.0f);
    const CharacterInfo& cell17 = font->m_CharacterRects[17];
    EXPECT_FLOAT_EQ(cell17.uv.x, 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(cell17.uv.y, 1.0f - 1.0f / 8.0f - 1.0f / 8.0f);
}

TEST_F(FontTest, ADynamicFontWithoutNamesReportsItAndLooksForArial)
{
    auto* font = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    LogCapture log;
    font->PostLoad(kPostLoadCreated);
    EXPECT_EQ(log.Count("Font does not contain font names!"), 1u);
    EXPECT_EQ(font->m_FontNames, std::vector<std::string>{"Arial"});
}
