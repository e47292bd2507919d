// libFuzzer target over font files in font assets: the input is the font data a dynamic font asset
// carries (its last byte also picks the rendering mode, hinted or not). The asset is post-loaded as
// a loaded one is, so FreeType opens the data; then characters are requested at several sizes and
// styles, packed into the font texture, measured and rendered, and the asset destroyed. With
// QUARN_FUZZ_SEEDS naming a folder, small font files made here are written there first: TrueType
// outlines (simple, composite, with hinting programs and kerning) and a bitmap font.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaceLookup.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Shader();
void RegisterNativeClass_Material();
void RegisterNativeClass_Font();
void RegisterNativeClass_TimeManager();

using TextRendering::Font;

namespace
{
// Big-endian writing of the font tables.
struct FontSeedBytes
{
    std::vector<uint8_t> bytes;
    void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void U16(uint32_t v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v);
    }
    void Pad(size_t alignment)
    {
        while (bytes.size() % alignment != 0)
            U8(0);
    }
    void Append(const std::vector<uint8_t>& other) { bytes.insert(bytes.end(), other.begin(), other.end()); }
};

struct FontSeedTable
{
    const char* tag;
    std::vector<uint8_t> bytes;
};

// One contour of on-curve points, or several.
struct FontSeedGlyph
{
    std::vector<std::vector<std::pair<int, int>>> contours;
    std::vector<uint8_t> instructions;
    int composedOf = -1; // a composite glyph: this glyph, moved by (dx, dy)
    int dx = 0, dy = 0;
};

std::vector<uint8_t> FontSeedGlyphBytes(const FontSeedGlyph& glyph)
{
    FontSeedBytes out;
    if (glyph.composedOf >= 0)
    {
        out.U16(0xFFFF); // -1 contours: a composite
        out.U16(0);
        out.U16(0);
        out.U16(900);
        out.U16(800);
        out.U16(0x0001 | 0x0002 | 0x0200); // word arguments, x/y offsets, use my metrics
        out.U16(uint32_t(glyph.composedOf));
        out.U16(uint32_t(glyph.dx) & 0xFFFF);
        out.U16(uint32_t(glyph.dy) & 0xFFFF);
        return out.bytes;
    }
    if (glyph.contours.empty())
        return {};
    int minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (const auto& contour : glyph.contours)
        for (const auto& [x, y] : contour)
        {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    out.U16(uint32_t(glyph.contours.size()));
    out.U16(uint32_t(minX) & 0xFFFF);
    out.U16(uint32_t(minY) & 0xFFFF);
    out.U16(uint32_t(maxX) & 0xFFFF);
    out.U16(uint32_t(maxY) & 0xFFFF);
    uint32_t points = 0;
    for (const auto& contour : glyph.contours)
    {
        points += uint32_t(contour.size());
        out.U16(points - 1);
    }
    out.U16(uint32_t(glyph.instructions.size()));
    for (uint8_t instruction : glyph.instructions)
        out.U8(instruction);
    for (uint32_t i = 0; i < points; ++i)
        out.U8(0x01); // on the curve; both coordinates as 16-bit deltas
    int last = 0;
    for (const auto& contour : glyph.contours)
        for (const auto& point : contour)
        {
            out.U16(uint32_t(point.first - last) & 0xFFFF);
            last = point.first;
        }
    last = 0;
    for (const auto& contour : glyph.contours)
        for (const auto& point : contour)
        {
            out.U16(uint32_t(point.second - last) & 0xFFFF);
            last = point.second;
        }
    return out.bytes;
}

std::vector<uint8_t> FontSeedName(const std::string& family, const std::string& style)
{
    FontSeedBytes out;
    const std::string texts[] = {family, style};
    out.U16(0);
    out.U16(2);
    out.U16(6 + 2 * 12);
    uint32_t offset = 0;
    for (int id = 0; id < 2; ++id)
    {
        out.U16(3);      // Windows
        out.U16(1);      // Unicode BMP
        out.U16(0x409);  // English
        out.U16(uint32_t(id + 1));
        out.U16(uint32_t(texts[id].size() * 2));
        out.U16(offset);
        offset += uint32_t(texts[id].size() * 2);
    }
    for (const std::string& text : texts)
        for (char c : text)
            out.U16(uint8_t(c));
    return out.bytes;
}

// A TrueType font: glyph 0 a box, 'A' a triangle, 'B' a square with a hole, 'C' the triangle
// moved (a composite), ' ' empty. With `hinted`, font and glyph programs; with `kerned`, a pair.
std::vector<uint8_t> FontSeedTrueType(const std::string& family, bool hinted, bool kerned, uint32_t macStyle)
{
    std::vector<FontSeedGlyph> glyphs(5);
    glyphs[0].contours = {{{50, 0}, {50, 700}, {450, 700}, {450, 0}}};
    glyphs[1].contours = {{{0, 0}, {350, 700}, {700, 0}}};
    glyphs[2].contours = {{{50, 0}, {50, 700}, {650, 700}, {650, 0}}, {{200, 150}, {500, 150}, {500, 550}, {200, 550}}};
    glyphs[3].composedOf = 1;
    glyphs[3].dx = 100;
    glyphs[3].dy = 50;
    if (hinted)
        // PUSHB[1] 0 then MDAP[round] on point 0, and SVTCA[x].
        glyphs[1].instructions = {0xB0, 0x00, 0x2F, 0x01};
    std::vector<uint8_t> glyf;
    FontSeedBytes loca;
    for (const FontSeedGlyph& glyph : glyphs)
    {
        loca.U16(uint32_t(glyf.size() / 2));
        std::vector<uint8_t> bytes = FontSeedGlyphBytes(glyph);
        glyf.insert(glyf.end(), bytes.begin(), bytes.end());
        while (glyf.size() % 2 != 0)
            glyf.push_back(0);
    }
    loca.U16(uint32_t(glyf.size() / 2));

    FontSeedBytes head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0);
    head.U32(0x5F0F3CF5);
    head.U16(0x000B);
    head.U16(1000);
    for (int i = 0; i < 4; ++i)
        head.U32(0); // created, modified
    head.U16(0);
    head.U16(0);
    head.U16(900);
    head.U16(800);
    head.U16(macStyle);
    head.U16(8);
    head.U16(2);
    head.U16(0); // short offsets
    head.U16(0);

    FontSeedBytes hhea;
    hhea.U32(0x00010000);
    hhea.U16(800);
    hhea.U16(uint32_t(-200) & 0xFFFF);
    hhea.U16(90);
    hhea.U16(800);
    hhea.U16(0);
    hhea.U16(0);
    hhea.U16(900);
    hhea.U16(1);
    hhea.U16(0);
    hhea.U16(0);
    for (int i = 0; i < 4; ++i)
        hhea.U16(0);
    hhea.U16(0);
    hhea.U16(uint32_t(glyphs.size()));

    FontSeedBytes hmtx;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        hmtx.U16(i == 4 ? 250 : 750);
        hmtx.U16(i == 0 ? 50 : 0);
    }

    FontSeedBytes maxp;
    maxp.U32(0x00010000);
    maxp.U16(uint32_t(glyphs.size()));
    maxp.U16(8);  // points
    maxp.U16(2);  // contours
    maxp.U16(3);  // composite points
    maxp.U16(1);  // composite contours
    maxp.U16(2);  // zones
    maxp.U16(0);  // twilight points
    maxp.U16(4);  // storage
    maxp.U16(hinted ? 1 : 0); // function definitions
    maxp.U16(0);
    maxp.U16(16); // stack elements
    maxp.U16(4);  // instruction bytes
    maxp.U16(1);  // component elements
    maxp.U16(1);  // component depth

    // Format 4: ' ' to glyph 4, 'A'..'C' to glyphs 1..3, and the closing segment.
    FontSeedBytes cmap;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    const uint32_t segments = 3;
    cmap.U16(4);
    cmap.U16(16 + segments * 8);
    cmap.U16(0);
    cmap.U16(segments * 2);
    cmap.U16(4);
    cmap.U16(1);
    cmap.U16(segments * 2 - 4);
    for (uint32_t end : {0x20u, 0x43u, 0xFFFFu})
        cmap.U16(end);
    cmap.U16(0);
    for (uint32_t start : {0x20u, 0x41u, 0xFFFFu})
        cmap.U16(start);
    for (uint32_t delta : {(4u - 0x20u) & 0xFFFF, (1u - 0x41u) & 0xFFFF, 1u})
        cmap.U16(delta);
    for (int i = 0; i < 3; ++i)
        cmap.U16(0);

    FontSeedBytes post;
    post.U32(0x00030000);
    post.U32(0);
    post.U16(uint32_t(-100) & 0xFFFF);
    post.U16(50);
    for (int i = 0; i < 5; ++i)
        post.U32(0);

    std::vector<FontSeedTable> tables;
    tables.push_back({"cmap", cmap.bytes});
    if (hinted)
    {
        // cvt: two values; fpgm: function 0 that pops its argument; prep: calls it.
        tables.push_back({"cvt ", {0x00, 0x64, 0x00, 0xC8}});
        tables.push_back({"fpgm", {0xB0, 0x00, 0x2C, 0x21, 0x2D}});
    }
    tables.push_back({"glyf", glyf});
    tables.push_back({"head", head.bytes});
    tables.push_back({"hhea", hhea.bytes});
    tables.push_back({"hmtx", hmtx.bytes});
    if (kerned)
    {
        FontSeedBytes kern;
        kern.U16(0);
        kern.U16(1);
        kern.U16(0);
        kern.U16(14 + 6);
        kern.U16(0x0001);
        kern.U16(1);
        kern.U16(6);
        kern.U16(0);
        kern.U16(0);
        kern.U16(1);
        kern.U16(2);
        kern.U16(uint32_t(-80) & 0xFFFF);
        tables.push_back({"kern", kern.bytes});
    }
    tables.push_back({"loca", loca.bytes});
    tables.push_back({"maxp", maxp.bytes});
    tables.push_back({"name", FontSeedName(family, macStyle == 1 ? "Bold" : "Regular")});
    tables.push_back({"post", post.bytes});
    if (hinted)
        tables.push_back({"prep", {0xB1, 0x00, 0x00, 0x2B}});

    FontSeedBytes font;
    const uint32_t count = uint32_t(tables.size());
    uint32_t power = 1, log = 0;
    while (power * 2 <= count)
    {
        power *= 2;
        ++log;
    }
    font.U32(0x00010000);
    font.U16(count);
    font.U16(power * 16);
    font.U16(log);
    font.U16(count * 16 - power * 16);
    uint32_t offset = 12 + 16 * count;
    for (const FontSeedTable& table : tables)
    {
        font.bytes.insert(font.bytes.end(), table.tag, table.tag + 4);
        font.U32(0); // FreeType does not check the sums
        font.U32(offset);
        font.U32(uint32_t(table.bytes.size()));
        offset += uint32_t((table.bytes.size() + 3) / 4 * 4);
    }
    for (const FontSeedTable& table : tables)
    {
        font.Append(table.bytes);
        font.Pad(4);
    }
    return font.bytes;
}

std::vector<uint8_t> FontSeedBitmap()
{
    const std::string text = "STARTFONT 2.1\n"
                             "FONT -Seed-Bitmap-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1\n"
                             "SIZE 8 75 75\n"
                             "FONTBOUNDINGBOX 8 8 0 -1\n"
                             "STARTPROPERTIES 3\n"
                             "FAMILY_NAME \"Seed Bitmap\"\n"
                             "FONT_ASCENT 7\n"
                             "FONT_DESCENT 1\n"
                             "ENDPROPERTIES\n"
                             "CHARS 2\n"
                             "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n"
                             "18\n24\n42\n7E\n42\n42\n00\n00\nENDCHAR\n"
                             "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
                             "ENDFONT\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void FontFuzzWriteSeeds(const std::string& folder)
{
    // The last byte of a seed also picks the rendering mode: the hinted seed ends in 1 (hinted).
    std::vector<std::vector<uint8_t>> seeds = {FontSeedTrueType("Seed Sans", false, true, 0), FontSeedTrueType("Seed Hinted", true, false, 1),
                                               FontSeedBitmap()};
    seeds[1].push_back(1);
    int index = 0;
    for (const std::vector<uint8_t>& seed : seeds)
    {
        std::ofstream out(folder + "/seed-font-" + std::to_string(index++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
}

void FontFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int FontFuzzQuiet(int, const char*, va_list) { return 0; }

NullGfxDevice* g_FontDevice = nullptr;
TimeManager* g_FontTime = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        FontFuzzWriteSeeds(folder);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_Texture, &RegisterNativeClass_Texture2D,
                            &RegisterNativeClass_Shader, &RegisterNativeClass_Material, &RegisterNativeClass_Font,
                            &RegisterNativeClass_TimeManager});
    GetGraphicsCaps().maxTextureSize = 4096;
    g_FontDevice = new NullGfxDevice();
    SetGfxDevice(g_FontDevice);
    InitScreenManager();
    SetCurrentScreenSize(800, 600);
    // Only the input's faces: the machine's installed fonts are never asked.
    TextRendering::SetFontFileLookup([](const std::string&, bool, bool) { return std::string(); });
    g_FontTime = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    g_FontTime->SetClock([] { return 0.0; });
    g_FontTime->ResetTime();
    SetGlobalManager(kTimeManagerSlot, g_FontTime);
    SetLogMessageHook(&FontFuzzSilent);
    SetPrintHook(&FontFuzzQuiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    texture->ResetSizeAndFormat(256, 256, kTexFormatAlpha8, 0, 1);
    auto* font = static_cast<Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames = {"Fuzz Family Bold Italic"};
    font->m_FontData.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    font->m_FontRenderingMode = size > 0 ? data[size - 1] % 3 : 0;
    font->m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font->PostLoad(kPostLoadCreated);

    const std::u16string text = u"AB C\u00e9\u4e2d\U0001F600?";
    const std::vector<RichTextTag> noTags;
    for (int32_t style = 0; style < 4; ++style)
        for (int32_t fontSize : {0, 7, 40})
            font->RequestCharacters(text.data(), int32_t(text.size()), fontSize, style, noTags);
    for (char16_t code : text)
    {
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterRenderInfo(code, 0, 0, vert, uv, flipped);
        font->GetCharacterAdvance(code, 40, 3);
        TextRendering::RasterizedGlyph glyph;
        font->RasterizeGlyph(code, 64, 1, glyph);
    }
    font->CountCharactersInWidth(text.data(), int32_t(text.size()), 12, 0, 50.0f);
    // A large request grows the texture and packs everything again.
    font->RequestCharacters(text.data(), int32_t(text.size()), 150, 0, noTags);
    g_FontTime->Update();

    ClearTextMeshCache();
    DestroyObjectNow(font);
    DestroyObjectNow(texture);
    return 0;
}
