// Dynamic fonts over the test font file: faces and names, the installed-font index, glyph rendering,
// and the packing of glyphs into the font texture.
#include <gtest/gtest.h>

#include "Runtime/Core/GraphicsContextCallbacks.h"
#include "Runtime/Text/TextRenderingModule.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/FontFaceLookup.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Support/LogCapture.h"
#include "TextTestSupport.h"

using TextRendering::Font;
using TextRendering::FontFaceKey;

class DynamicFontTest : public TextTest
{
};

namespace
{
// What FreeType itself says of the test font file.
struct DynamicFontFaceFacts
{
    // The numbers are in the font's own design units; dividing by unitsPerEM and multiplying by a
    // pixel size gives pixels.
    std::string family;
    float ascender = 0.0f;
    float height = 0.0f;
    float unitsPerEM = 0.0f;
};

// Asks FreeType directly, so the expected values do not come from the Font code under test. If the
// file cannot be opened the family stays empty and the numbers 0, so a test should check the
// family before it divides by unitsPerEM.
DynamicFontFaceFacts DynamicFontFacts()
{
    DynamicFontFaceFacts facts;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const std::vector<char>& bytes = TestFontFileBytes();
    if (FT_Init_FreeType(&library) == 0 &&
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face) == 0)
    {
        // The name belongs to the face and must be copied before FT_Done_Face. The face in turn
        // reads from the byte buffer without copying it, so the buffer has to outlive it.
        facts.family = face->family_name;
        facts.ascender = float(face->ascender);
        facts.height = float(face->height);
        facts.unitsPerEM = float(face->units_per_EM);
        FT_Done_Face(face);
    }
    if (library != nullptr)
        FT_Done_FreeType(library);
    return facts;
}

// The scripted installed fonts: family to file, counting each question.
std::map<std::string, int>& DynamicFontLookups()
{
    // The counts last for the whole process, so a test that checks them clears them first.
    static std::map<std::string, int> s_Lookups;
    return s_Lookups;
}

// Stands in for the system's font search. The style is part of the counted key: a bold italic
// request for Missing is counted under "Missing+b+i", apart from the plain one.
std::string DynamicFontScriptedLookup(const std::string& family, bool bold, bool italic)
{
    ++DynamicFontLookups()[family + (bold ? "+b" : "") + (italic ? "+i" : "")];
    return family == "Installed Family" ? std::string(QUARN_TEST_FONT_FILE) : std::string();
}
} // namespace

TEST_F(DynamicFontTest, TheFontFilesFamilyLeadsTheNamesAndGivesAscentAndLineSpacing)
{
    const DynamicFontFaceFacts facts = DynamicFontFacts();
    ASSERT_FALSE(facts.family.empty());
    Font& font = MakeDynamicFont(16, {"Other"});
    EXPECT_EQ(font.m_FontNames, (std::vector<std::string>{facts.family, "Other"}));
    // Design units scale by size over em: an ascender of 1600 in an em of 2048 would give 1600 *
    // 16 / 2048 = 12.5 pixels at size 16.
    EXPECT_FLOAT_EQ(font.m_Ascent, facts.ascender * 16.0f / facts.unitsPerEM);
    EXPECT_FLOAT_EQ(font.m_LineSpacing, facts.height * 16.0f / facts.unitsPerEM);
    EXPECT_NE(font.faceMap.find(FontFaceKey{facts.family, 0}), font.faceMap.end());

    // The same data, but now the caller's first name is already the family the file reports.
    Font& named = MakeDynamicFont(16, {facts.family});
    EXPECT_EQ(named.m_FontNames.size(), 1u) << "a first name equal to the family is not added again";
}

TEST_F(DynamicFontTest, DataFreeTypeCannotOpenIsReportedAndTheFontFallsBackToItsNames)
{
    Texture2D& texture = MakeFontTexture();
    // Built by hand because the broken data must be in place before PostLoad, the step that tries
    // to open it.
    auto* font = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames = {"Nowhere"};
    font->m_FontData = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    font->m_Texture = PPtr<Texture>(texture.GetInstanceID());
    // Opened just before PostLoad, so the count covers the load and not the set-up.
    LogCapture log;
    font->PostLoad(kPostLoadCreated);
    EXPECT_EQ(log.Count("Failed to load font from memory"), 1u);
    // Either outcome is accepted: a face found under the fallback name, or no face at all.
    EXPECT_TRUE(font->faceMap.find(FontFaceKey{"Nowhere", 0}) != font->faceMap.end() || font->faceMap.empty());
    EXPECT_TRUE(font->HasCharacter('a', 0, 0)) << "a dynamic font can always be asked";
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('a', 0, 0), 0.0f) << "no face has it: nothing drawn";
}

TEST_F(DynamicFontTest, AStyledNameIsStrippedToItsFamilyAndTheRegularFaceIsStyledOnlyAsAsked)
{
    const DynamicFontFaceFacts facts = DynamicFontFacts();
    Font& font = MakeDynamicFont(16, {"Styled Bold Italic"});
    // The font's own data is the regular face of its family; the styled name finds it by stripping.
    font.m_FontNames = {facts.family + " Bold Italic"};
    // Indexing a map adds a null entry for a missing key, so the pointer is checked before it
    // serves as the expected value.
    FT_FaceRec_* regular = font.faceMap[FontFaceKey{facts.family, 0}];
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(font.GetFaceForCharacter(0, 'a'), regular);
    // Style 3 is bold and italic together, bits 1 and 2. The same face pointer comes back, so the
    // styling has to happen when the glyph is rendered.
    EXPECT_EQ(font.GetFaceForCharacter(3, 'a'), regular) << "a styled request takes the regular face";

    // Synthetic bold widens, italic slants: the bitmaps grow.
    TextRendering::RasterizedGlyph plain;
    TextRendering::RasterizedGlyph bold;
    TextRendering::RasterizedGlyph italic;
    ASSERT_NE(font.RasterizeGlyph('H', 32, 0, plain), nullptr);
    ASSERT_NE(font.RasterizeGlyph('H', 32, 1, bold), nullptr);
    ASSERT_NE(font.RasterizeGlyph('H', 32, 2, italic), nullptr);
    EXPECT_GT(bold.width, plain.width);
    // The synthetic bold adds columns only; the bitmap keeps its height.
    EXPECT_EQ(bold.rows, plain.rows);
    EXPECT_GT(italic.width, plain.width);
}

TEST_F(DynamicFontTest, RenderedGlyphsCarryTheirQuadAndARoundedAdvance)
{
    Font& font = MakeDynamicFont(16);
    TextRendering::RasterizedGlyph glyph;
    // Size 0 asks for the font's own size, here 16, and style 0 for the regular face.
    const uint8_t* bitmap = font.RasterizeGlyph('M', 0, 0, glyph);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_GT(glyph.width, 0);
    EXPECT_GT(glyph.rows, 0);
    // Rows lie pitch bytes apart, which may be more than the width, so pixel (r, c) is read at r *
    // pitch + c.
    EXPECT_GE(glyph.pitch, glyph.width);
    EXPECT_FLOAT_EQ(glyph.vert.width, float(glyph.width));
    // The quad hangs down from its top edge, so its height is the negated row count.
    EXPECT_FLOAT_EQ(glyph.vert.height, -float(glyph.rows));
    EXPECT_LT(glyph.vert.y, 0.0f) << "the top of an M lies below the top of the line";
    EXPECT_EQ(glyph.advance, std::floor(glyph.advance)) << "advances are whole pixels";

    TextRendering::RasterizedGlyph space;
    EXPECT_EQ(font.RasterizeGlyph(' ', 0, 0, space), nullptr) << "an empty glyph has no bitmap";
    EXPECT_GT(space.advance, 0.0f) << "but its advance is set";
    TextRendering::RasterizedGlyph missing;
    // 0xE000 is in Unicode's private use area and the test font has no glyph for it. Unlike the
    // space, a missing character gets no advance either.
    EXPECT_EQ(font.RasterizeGlyph(0xE000, 0, 0, missing), nullptr);
    EXPECT_EQ(missing.advance, 0.0f);

    // In mode 2 a pixel is either off or fully on, with no grey levels in between.
    font.m_FontRenderingMode = 2;
    TextRendering::RasterizedGlyph mono;
    const uint8_t* monoBitmap = font.RasterizeGlyph('M', 0, 0, mono);
    ASSERT_NE(monoBitmap, nullptr);
    for (int32_t r = 0; r < mono.rows; ++r)
        for (int32_t c = 0; c < mono.width; ++c)
        {
            const uint8_t value = monoBitmap[r * mono.pitch + c];
            ASSERT_TRUE(value == 0 || value == 255) << int(value);
        }
    // A mode the renderer does not know is logged, but the glyph is still rendered.
    font.m_FontRenderingMode = 7;
    LogCapture log;
    EXPECT_NE(font.RasterizeGlyph('M', 0, 0, glyph), nullptr);
    EXPECT_EQ(log.Count("Unknown font rendering mode."), 1u);
}

TEST_F(DynamicFontTest, InstalledFontsAreFoundOnceAndAMissingFamilyIsAskedForOncePerKey)
{
    DynamicFontLookups().clear();
    // Installed before any font is made, so that lookups made while a font loads are counted too.
    TextRendering::SetFontFileLookup(&DynamicFontScriptedLookup);
    Font& font = MakeDynamicFont(16, {"Installed Family"});
    const DynamicFontFaceFacts facts = DynamicFontFacts();
    // A family the lookup does not know: asked once, then the empty entry answers.
    EXPECT_EQ(font.GetFace(FontFaceKey{"Missing", 0}), nullptr);
    // A different font asks for the same key, which shows that the remembered miss is shared
    // between fonts and not kept in one font's faceMap.
    Font& second = MakeDynamicFont(16, {"x"});
    EXPECT_EQ(second.GetFace(FontFaceKey{"Missing", 0}), nullptr);
    EXPECT_EQ(DynamicFontLookups()["Missing"], 1);

    // The installed file is scanned for its faces, which then answer under their own family.
    EXPECT_EQ(font.GetFace(FontFaceKey{"Installed Family", 0}), nullptr) << "the file holds another family";
    // Style 2 is italic. The scan filed the face under the regular style of its own family, so the
    // italic key finds nothing and no regular face is handed out instead.
    FT_FaceRec_* installed = second.GetFace(FontFaceKey{facts.family + "", 2});
    EXPECT_EQ(installed, nullptr) << "no italic face is installed for the family";
    Font& third = MakeDynamicFont(16, {"y"});
    // Emptying the map takes away the face made from the font's own data, so the answer below can
    // only come from the shared index.
    third.faceMap.clear();
    EXPECT_NE(third.GetFace(FontFaceKey{facts.family, 0}), nullptr) << "found in the index the scan filled";
    EXPECT_EQ(DynamicFontLookups()["Installed Family"], 1);
}

TEST_F(DynamicFontTest, ANewFontsCellsFollowItsSize)
{
    // The expected values agree with eight times the size, rounded up to a power of two and held
    // to the texture side of 256: 5 gives 40, so 64; 16 gives 128; 40 gives 320, so 256. Size 0
    // still gets a cell of 1, never 0.
    const struct
    {
        int32_t size;
        uint32_t cellSize;
    } cases[] = {{16, 128}, {40, 256}, {5, 64}, {0, 1}};
    for (const auto& c : cases)
    {
        Font& font = MakeDynamicFont(c.size);
        EXPECT_EQ(font.textureWidth, 256u);
        EXPECT_EQ(font.textureHeight, 256u);
        EXPECT_EQ(font.cellSize, c.cellSize) << c.size;
        EXPECT_EQ(font.cellsUsed, 0u);
    }
}

TEST_F(DynamicFontTest, TheFirstGlyphIsPackedAtTheOriginWithItsSpacingAndPadding)
{
    // Run with and without padding, because padding enters the packed rectangle, the upload
    // position, the texture coordinates and the quad, each in its own way.
    for (int32_t padding : {0, 2})
    {
        SCOPED_TRACE(padding);
        Font& font = MakeDynamicFont(16);
        font.m_CharacterPadding = padding;
        TextRendering::RasterizedGlyph glyph;
        ASSERT_NE(font.RasterizeGlyph('l', 0, 0, glyph), nullptr);
        ASSERT_LE(glyph.width, glyph.rows) << "an upright glyph is stored as it is";
        // Uploads made before this point are dropped, so the glyph's own is the only one left to
        // check.
        device->uploads.clear();
        ASSERT_TRUE(font.AddCharacterToTexture('l', 16, 0));
        // One extra pixel separates neighbours, and the padding counts on both sides. A glyph 3
        // wide with padding 2 takes 3 + 1 + 4 = 8 columns.
        const int32_t w = glyph.width + 1 + 2 * padding;
        const int32_t h = glyph.rows + 1 + 2 * padding;
        ASSERT_EQ(font.placedRects.size(), 1u);
        EXPECT_EQ(font.placedRects[0].x, 0);
        EXPECT_EQ(font.placedRects[0].y, 0);
        EXPECT_EQ(font.placedRects[0].width, w);
        EXPECT_EQ(font.placedRects[0].height, h);
        std::vector<std::pair<int32_t, int32_t>> corners;
        for (const TextRendering::FontPackCorner& corner : font.freeCorners)
            corners.push_back({corner.x, corner.y});
        // A rectangle at the origin leaves two places to go on from: directly to its right and
        // directly below it.
        EXPECT_EQ(corners, (std::vector<std::pair<int32_t, int32_t>>{{w, 0}, {0, h}}));
        ASSERT_EQ(device->uploads.size(), 1u);
        // Only the bitmap is uploaded, moved in by the padding; the border around it is reserved
        // but not written.
        EXPECT_EQ(device->uploads[0].x, padding);
        EXPECT_EQ(device->uploads[0].y, padding);
        EXPECT_EQ(device->uploads[0].width, glyph.width);
        EXPECT_EQ(device->uploads[0].height, glyph.rows);
        const TextRendering::CharacterInfo& info = font.m_CharacterRects.back();
        EXPECT_FLOAT_EQ(info.uv.x, 0.0f);
        // The coordinates start at the lower edge and run back up, hence the negative height. They
        // include the padding but not the separating pixel: 12 rows with padding 2 take 17 rows in
        // the texture, yet uv.y is 16 / 256.
        EXPECT_FLOAT_EQ(info.uv.y, float(glyph.rows + 2 * padding) / 256.0f);
        EXPECT_FLOAT_EQ(info.uv.width, float(glyph.width + 2 * padding) / 256.0f);
        EXPECT_FLOAT_EQ(info.uv.height, -float(glyph.rows + 2 * padding) / 256.0f);
        EXPECT_FLOAT_EQ(info.vert.width, float(glyph.width + 2 * padding));
        // The quad grows by the padding on both sides, so it starts further left to keep the
        // visible glyph in place; the advance below does not change.
        EXPECT_FLOAT_EQ(info.vert.x, glyph.vert.x - float(padding));
        EXPECT_EQ(info.size, 0) << "the font's own size is stored as 0";
        EXPECT_FLOAT_EQ(info.width, glyph.advance);
    }
}

TEST_F(DynamicFontTest, AGlyphWiderThanTallIsStoredRotated)
{
    Font& font = MakeDynamicFont(16);
    TextRendering::RasterizedGlyph glyph;
    const uint8_t* rendered = font.RasterizeGlyph('_', 0, 0, glyph);
    ASSERT_NE(rendered, nullptr);
    ASSERT_GT(glyph.width, glyph.rows);
    // Copied before the glyph is packed, so the upload is compared with the pixels as they were
    // first rendered.
    const std::vector<uint8_t> original(rendered, rendered + size_t(glyph.rows) * size_t(glyph.pitch));
    const int32_t pitch = glyph.pitch;
    device->uploads.clear();
    ASSERT_TRUE(font.AddCharacterToTexture('_', 16, 0));
    ASSERT_EQ(device->uploads.size(), 1u);
    const RecordedTextureUpload& upload = device->uploads[0];
    // Width and height change places, and the flipped flag tells whoever draws the glyph to turn
    // it back.
    EXPECT_EQ(upload.width, glyph.rows);
    EXPECT_EQ(upload.height, glyph.width);
    EXPECT_TRUE(font.m_CharacterRects.back().flipped);
    // Pixel (r, c) must land in row width - 1 - c and column rows - 1 - r, in a buffer whose rows
    // are glyph.rows long. For 2 rows of 5, pixel (0, 0) goes to row 4, column 1, and pixel (1, 4)
    // to row 0, column 0.
    for (int32_t r = 0; r < glyph.rows; ++r)
        for (int32_t c = 0; c < glyph.width; ++c)
            ASSERT_EQ(upload.pixels[size_t(glyph.width - 1 - c) * size_t(glyph.rows) + size_t(glyph.rows - 1 - r)],
                      original[size_t(r) * size_t(pitch) + size_t(c)])
                << r << ", " << c;
}

TEST_F(DynamicFontTest, CellsFillInRowsAndAFullTextureRefusesTheGlyph)
{
    Font& font = MakeDynamicFont(16);
    ASSERT_EQ(font.cellSize, 128u);
    // A glyph too large for a cell fills none: every cell is tried and the last refuses.
    device->uploads.clear();
    // A W at size 200 is larger than the 128 pixel cell. The texture is 256 by 256, so it has 2 *
    // 2 = 4 cells, numbered 0 to 3.
    EXPECT_FALSE(font.AddCharacterToTexture('W', 200, 0));
    EXPECT_EQ(font.cellsUsed, 3u) << "cell 3 of 4 is the last; 3 + 1 >= 4 refuses";
    EXPECT_TRUE(device->uploads.empty());

    Font& rows = MakeDynamicFont(16);
    // Jumps straight to the third cell instead of filling two first; ResetPacking then starts the
    // packing afresh there. With two cells to a row, cell 2 is column 0 of the second row.
    rows.cellsUsed = 2;
    rows.ResetPacking();
    ASSERT_TRUE(rows.AddCharacterToTexture('l', 16, 0));
    // The l is already packed; clearing makes the upload of the i the first entry.
    device->uploads.clear();
    ASSERT_TRUE(rows.AddCharacterToTexture('i', 16, 0));
    EXPECT_EQ(device->uploads[0].y >= 128, true) << "cell 2 starts at (0, 128)";
    EXPECT_LT(device->uploads[0].x, 128);
}

TEST_F(DynamicFontTest, RequestsRasteriseEachCharacterOnceAtItsTaggedSize)
{
    Font& font = MakeDynamicFont(16);
    const std::u16string text = U16("ab<size=30>cd</size>e\t\n");
    // The opening and the closing tag are separate entries, so one size element gives two.
    const std::vector<RichTextTag> tags = ParseRichTextTags(text.data(), int32_t(text.size()));
    ASSERT_EQ(tags.size(), 2u);
    device->uploads.clear();
    ASSERT_TRUE(font.RequestCharacters(text.data(), int32_t(text.size()), 0, 0, tags));
    // a, b, e at 16; c, d at 30; tabs, newlines and tag characters are not requested.
    EXPECT_EQ(font.m_CharacterRects.size(), 5u);
    EXPECT_TRUE(font.IsCharacterCached('c', 30, 0));
    // The c exists at 30 only, which shows that the tag replaced the font's size and did not add a
    // second copy.
    EXPECT_FALSE(font.IsCharacterCached('c', 16, 0));
    EXPECT_TRUE(font.IsCharacterCached('e', 16, 0));
    EXPECT_FALSE(font.IsCharacterCached('<', 16, 0));
    const size_t uploads = device->uploads.size();
    ASSERT_TRUE(font.RequestCharacters(text.data(), int32_t(text.size()), 0, 0, tags));
    EXPECT_EQ(device->uploads.size(), uploads) << "the second request finds everything";
    EXPECT_EQ(font.m_CharacterRects.size(), 5u);
}

TEST_F(DynamicFontTest, AFullTextureIsRefilledWithWhatIsInUseAndGrowsWhenMostOfItIs)
{
    Font& font = MakeDynamicFont(8);
    // At 64 pixels a cell, the starting texture of 256 by 256 holds 4 * 4 = 16 cells.
    ASSERT_EQ(font.cellSize, 64u);
    // Characters used in an earlier frame are dropped at the overflow: the texture keeps its size.
    std::u16string many;
    // The printable ASCII characters without the space, 94 in all.
    for (char16_t c = u'!'; c <= u'~'; ++c)
        many.push_back(c);
    ASSERT_TRUE(font.RequestCharacters(many.data(), int32_t(many.size()), 30, 0, {}));
    const uint32_t heightAfterFirst = font.textureHeight;
    const size_t packed = font.m_CharacterRects.size();
    EXPECT_GT(packed, 50u);
    // What counts as in use depends on the frame of the last request, so moving on one frame makes
    // all the glyphs above droppable.
    AdvanceFrames(1);
    // The last cell is full: the next glyph overflows.
    font.cellsUsed = uint32_t((font.textureWidth / font.cellSize) * (font.textureHeight / font.cellSize)) - 1;
    font.ResetPacking();
    // One rectangle over the whole cell leaves no room in it. It is added after ResetPacking, so
    // that the next request meets the full cell.
    font.placedRects.push_back(TextRendering::FontPackRect{0, 0, int32_t(font.cellSize), int32_t(font.cellSize)});
    const std::u16string few = U16("xyz");
    // Size 31 rather than 30, since x, y and z are already cached at 30 and a cache hit would pack
    // nothing.
    ASSERT_TRUE(font.RequestCharacters(few.data(), 3, 31, 0, {}));
    EXPECT_EQ(font.textureHeight, heightAfterFirst) << "3 of " << packed << " in use: refilled at the same size";
    EXPECT_EQ(font.m_CharacterRects.size(), 3u);
    EXPECT_TRUE(font.IsCharacterCached('y', 31, 0));
    EXPECT_FALSE(font.IsCharacterCached('a', 30, 0)) << "what was not in use is gone";

    // Everything in use and no room: the texture grows, height first.
    Font& busy = MakeDynamicFont(8);
    // All 94 characters are requested within one frame, so none can be dropped to make room and
    // growing is the only way out.
    ASSERT_TRUE(busy.RequestCharacters(many.data(), int32_t(many.size()), 40, 0, {}));
    EXPECT_GT(busy.textureWidth * busy.textureHeight, 256u * 256u);
    EXPECT_GE(busy.textureHeight, busy.textureWidth);
    // Glyphs packed before the growth must be there as well as those packed after it.
    for (char16_t c : many)
        EXPECT_TRUE(busy.IsCharacterCached(c, 40, 0)) << char(c);
}

TEST_F(DynamicFontTest, ARecoveredGraphicsContextResetsEveryDynamicFontTexture)
{
    TextRendering::TextRenderingModule::StartUp();
    Font& first = MakeDynamicFont(16);
    Font& second = MakeDynamicFont(20);
    const std::u16string text = U16("ab");
    // Size 0 is resolved to each font's own size, so the same request is cached at 16 here and at
    // 20 in the second font.
    ASSERT_TRUE(first.RequestCharacters(text.data(), 2, 0, 0, {}));
    ASSERT_TRUE(second.RequestCharacters(text.data(), 2, 0, 0, {}));
    ASSERT_TRUE(first.IsCharacterCached('a', 16, 0));
    // One call has to reach both fonts; the test touches neither of them between the requests and
    // the checks.
    RunGraphicsContextRecoveredCallbacks();
    EXPECT_FALSE(first.IsCharacterCached('a', 16, 0)) << "the texture is empty again";
    EXPECT_FALSE(second.IsCharacterCached('b', 20, 0));
    EXPECT_TRUE(first.m_CharacterRects.empty());
    ASSERT_TRUE(first.RequestCharacters(text.data(), 2, 0, 0, {}));
    EXPECT_TRUE(first.IsCharacterCached('a', 16, 0)) << "and fills again on request";
    TextRendering::TextRenderingModule::CleanUp();
}

// The device texture holds the only copy of the glyphs: a texture quality change, which reloads every
// texture, must leave it in place.
TEST_F(DynamicFontTest, ATextureReloadKeepsTheGlyphsOnTheDevice)
{
    Font& font = MakeDynamicFont(16);
    const std::u16string text = U16("ab");
    ASSERT_TRUE(font.RequestCharacters(text.data(), 2, 0, 0, {}));
    auto* texture = dynamic_cast<Texture2D*>(InstanceIDMapFind(font.GetTexture()));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->IsUploaded());
    // Remembered so that the level can be put back for later tests. The check between the two
    // changes is an EXPECT, which lets the second change run even if it fails.
    const int level = GetTextureQualityLevel();
    SetTextureQualityLevel(level + 1, true);
    EXPECT_TRUE(texture->IsUploaded());
    SetTextureQualityLevel(level, true);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_TRUE(font.IsCharacterCached('a', 16, 0));
}

TEST_F(DynamicFontTest, ATextureBeyondTheLargestSideIsReportedAndTheRequestFails)
{
    Font& font = MakeDynamicFont(16);
    // The size is set directly, since filling a texture this large with glyphs would be slow.
    font.textureWidth = 4096;
    font.textureHeight = 4096;
    // Width and height are equal, so the height doubles first, to 8192. Growing alone neither
    // fails nor logs; the limit is applied in ResetTexture.
    font.GrowTexture(16);
    EXPECT_EQ(font.textureHeight, 8192u);
    LogCapture log;
    EXPECT_FALSE(font.ResetTexture());
    EXPECT_EQ(log.Count("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
                        "Try using less text or a smaller font size."),
              1u);
    // After the refusal the height is back at 4096, so the font is left with a size that can be
    // created.
    EXPECT_EQ(font.textureWidth, 4096u);
    EXPECT_EQ(font.textureHeight, 4096u);
}

TEST_F(DynamicFontTest, ASizeNoTextureCouldHoldIsNotRenderedAndTakesNoRoom)
{
    Font& font = MakeDynamicFont(16);
    // The a keeps the font's size of 16, and only the b gets the huge one, so a single request has
    // both a glyph that fits and one that cannot.
    const std::u16string text = U16("a<size=200000>b</size>");
    const std::vector<RichTextTag> tags = ParseRichTextTags(text.data(), int32_t(text.size()));
    ASSERT_EQ(tags.size(), 2u);
    device->uploads.clear();
    LogCapture log;
    // The request as a whole still succeeds: the oversized character is passed over and does not
    // fail the text around it.
    ASSERT_TRUE(font.RequestCharacters(text.data(), int32_t(text.size()), 0, 0, tags));
    EXPECT_TRUE(font.IsCharacterCached('a', 16, 0));
    EXPECT_EQ(device->uploads.size(), 1u) << "only the a has pixels";
    // The b answers with an advance of 0, as a character without a face does.
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance('b', 200000, 0), 0.0f);
    EXPECT_EQ(font.textureHeight, 256u) << "nothing had to grow";
    // Unlike a texture that has outgrown its limit, an impossible size is skipped without a
    // report.
    EXPECT_TRUE(log.messages.empty());
}
