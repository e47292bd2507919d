// The font asset: construction and defaults, its stored form (with the older layouts), the character
// tables and the character queries.
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Time/TimeManager.h"

// Moves a font between its stored form and the tables that answer character queries. Transfer
// fills m_CharacterRects, upgrading older layouts when fields are read by name; PostLoad then
// scales grid fonts to pixels and calls RebuildCharacterTables, which copies the entries into
// glyphTable (plain codes below 256) and the sorted glyphCache. The queries go through
// FindCharacter, which picks between those two tables. Because the tables hold copies, a change to
// m_CharacterRects shows in queries after the next rebuild.
QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(TextRendering, Font, kConcreteClass, .initialize = &TextRendering::Font::InitializeClass,
                                        .cleanup = &TextRendering::Font::CleanupClass);

namespace TextRendering
{
namespace
{
constexpr int32_t kFontSerializedVersion = 4;
constexpr const char* kFontOverrideError = "Font size and style overrides are only supported for dynamic fonts.";

// Tables stored as a "map" but kept as a vector in their stored order: the kerning table's binary search
// depends on that order, and a map would re-sort it by a different rule.
using FontStoredKerningEntry = std::pair<std::pair<uint16_t, uint16_t>, float>;
// Borrows the vector it points to, which must outlive the transfer.
template<class Entry>
struct FontStoredMap
{
    std::vector<Entry>* entries;

    static const char* GetTypeString() { return "map"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            // The layout description needs one sample element, not the real entries.
            transfer.BeginArrayField("Array", "Array", nullptr, 0);
            Entry element{};
            transfer.Transfer(element, "data");
            transfer.EndArrayField();
        }
        else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        {
            int32_t count = 0;
            // A missing array returns before the clear, so the vector keeps what it held.
            if (!transfer.BeginArrayField("Array", "Array", count))
                return;
            entries->clear();
            // A refused count leaves the vector empty, but the array field is still ended to match
            // its begin.
            if (transfer.CheckElementCount(count))
            {
                entries->resize(size_t(count));
                for (Entry& entry : *entries)
                    transfer.Transfer(entry, "data");
            }
            transfer.EndArrayField();
        }
        else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
        {
            // The stream passes: a map and a vector of its entries have the same bytes.
            transfer.Transfer(*entries, "Array");
        }
    }
};

// A stored float size read into an int: truncated toward zero, with values no int can hold clamped and a
// stored NaN read as 0.
int32_t FontTruncateStoredSize(float value)
{
    // NaN goes first: it fails both range comparisons below and would reach the cast, whose result
    // is then undefined.
    if (std::isnan(value))
        return 0;
    // 2147483520 is the largest float below 2^31. The next one, 2147483648, no longer fits an
    // int32_t.
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t FontCurrentFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The sort order of glyphCache: index, then size, then style. StoreCharacterInfo inserts by it and
// FindCharacter searches by it, so both must keep using this one comparison.
bool FontGlyphKeyLess(const CharacterInfo& a, int32_t index, int32_t size, int32_t style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

// The grid conversion of a version 3 grid font: one entry per cell, row by row from the texture's top.
void FontAppendGridCells(std::vector<CharacterInfo>& rects, int32_t countX, int32_t countY, int32_t asciiStartOffset,
                         const std::vector<std::pair<int32_t, float>>& perCharacterKerning)
{
    if (countX <= 0 || countY <= 0)
        return;
    // Multiplied in 64 bits, since 65536 by 65536 would wrap to 0 in 32 bits and slip past the
    // limit below.
    const int64_t total = int64_t(countX) * int64_t(countY);
    // A stored grid larger than any texture could hold is not a font: nothing is appended.
    if (total > 65536)
        return;
    const float fx = float(countX);
    const float fy = float(countY);
    for (int32_t i = 0; i < int32_t(total); ++i)
    {
        CharacterInfo info;
        info.index = i;
        const int32_t column = i % countX;
        const int32_t row = i / countX;
        info.uv.x = float(column) / fx;
        // Rows count from the top while v grows upward, so y is the cell's lower edge. In a 16 by
        // 16 grid, cell 17 is column 1, row 1: x = 0.0625 and y = 1 - 0.0625 - 0.0625 = 0.875.
        info.uv.y = 1.0f - float(row) / fy - 1.0f / fy;
        // Width and height are differences of rounded edges, so they can differ from 1 / fx and 1
        // / fy in the last bits.
        info.uv.width = (info.uv.x + 1.0f / fx) - info.uv.x;
        info.uv.height = (1.0f - float(row) / fy) - info.uv.y;
        // Quad and advance are in cells here; PostLoad turns them into pixels once the texture
        // width is known.
        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        info.width = 1.0f;
        for (const std::pair<int32_t, float>& kerning : perCharacterKerning)
        {
            // The table is keyed by character code, the grid by cell: with a start offset of 32,
            // code 65 sets the advance of cell 33. If a code occurs twice, the later value stays.
            if (kerning.first - asciiStartOffset == i)
                info.width = kerning.second;
        }
        info.flipped = false;
        rects.push_back(info);
    }
}
} // namespace

// Size, style and lastUsedFrame are not stored. A loaded entry therefore keeps size 0 and style 0,
// which is what lets StoreCharacterInfo put codes below 256 into the direct table.
template<class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(2);
    // The index is stored unsigned, so -1 travels as 0xFFFFFFFF and is cast back after a read.
    uint32_t storedIndex = static_cast<uint32_t>(index);
    transfer.Transfer(storedIndex, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if (transfer.IsReading())
        index = static_cast<int32_t>(storedIndex);
    // Entries of other layouts stored no advance of their own: it is the quad's width.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        if (!transfer.VersionEquals(2))
            width = vert.width;
    }
}

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    ResetPacking();
}

// faceMap holds raw FreeType faces, which the map's own destructor would not close.
Font::~Font() { CloseFaces(); }

// These values differ from the member initialisers. m_Kerning matters most: it multiplies every
// advance, so the initial 0 would make all advances 0. Case mode 0 also makes the font static.
void Font::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// The order of the calls is the stored layout for the passes that do not match fields by name, so
// fields cannot be moved freely. Some later steps also depend on values read earlier.
template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kFontSerializedVersion);
    // The by-name reader is the one pass that converts older versions; the upgrade branches are
    // compiled for it alone.
    constexpr bool kByName = std::is_same_v<TransferFunction, TypeTreeReader>;
    constexpr bool kRemap = std::is_same_v<TransferFunction, PPtrRemapper>;

    if constexpr (kRemap)
    {
        // This pass visits object references and nothing else, so a new PPtr member has to be
        // listed here as well as below.
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
        return;
    }
    else
    {
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_Kerning, "m_Kerning");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
        transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
        // Has to come before m_CharacterRects, because IsDynamic tests this value to decide
        // whether stored glyphs are kept.
        transfer.Transfer(m_ConvertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

        // Glyphs a dynamic font rasterised never reach a file, and stored ones are not taken.
        if (IsDynamic())
        {
            // Reading into a throwaway vector still consumes the stored array, so the next field
            // starts at the right place. When writing, it puts out an empty array.
            std::vector<CharacterInfo> discarded;
            transfer.Transfer(discarded, "m_CharacterRects");
        }
        else
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");

        transfer.Transfer(m_Texture, "m_Texture");
        std::vector<FontStoredKerningEntry> kerning;
        // Filled for passes that write; a reading pass starts from an empty list.
        if (!transfer.IsReading())
        {
            kerning.reserve(m_KerningValues.size());
            for (const KerningPair& pair : m_KerningValues)
                kerning.push_back({{pair.first, pair.second}, pair.offset});
        }
        FontStoredMap<FontStoredKerningEntry> storedKerning{&kerning};
        transfer.Transfer(storedKerning, "m_KerningValues");
        bool kerningRead = transfer.IsReading();
        // Asks about the field transferred just above. When it is absent, the font keeps its
        // present kerning pairs instead of losing them.
        if constexpr (kByName)
            kerningRead = transfer.GetFieldFound();
        if (kerningRead)
        {
            m_KerningValues.clear();
            m_KerningValues.reserve(kerning.size());
            for (const FontStoredKerningEntry& entry : kerning)
                m_KerningValues.push_back(KerningPair{entry.first.first, entry.first.second, entry.second});
        }
        if constexpr (kByName)
        {
            // Version 1 stored the spacing without the line itself: 0.1 there becomes 1.1.
            if (transfer.VersionEquals(1))
                m_LineSpacing += 1.0f;
        }
        transfer.Transfer(m_PixelScale, "m_PixelScale");
        transfer.Align();
        if constexpr (kByName)
        {
            if (transfer.VersionAtMost(3))
            {
                bool gridFont = false;
                transfer.Transfer(gridFont, "m_GridFont");
                if (gridFont)
                {
                    int32_t countX = 0;
                    int32_t countY = 0;
                    std::vector<std::pair<int32_t, float>> perCharacterKerning;
                    transfer.Transfer(countX, "m_FontCountX");
                    transfer.Transfer(countY, "m_FontCountY");
                    FontStoredMap<std::pair<int32_t, float>> storedPerCharacter{&perCharacterKerning};
                    transfer.Transfer(storedPerCharacter, "m_PerCharacterKerning");
                    // The negative sign marks a scale still to be computed: 16 columns are kept as
                    // -16 until PostLoad can ask the texture for its width.
                    m_PixelScale = -float(countX);
                    // Cells are appended after any entries read above, and use the start offset
                    // read at the top.
                    FontAppendGridCells(m_CharacterRects, countX, countY, m_AsciiStartOffset, perCharacterKerning);
                }
            }
        }
        transfer.Transfer(m_FontData, "m_FontData");
        transfer.Align();
        // The size is a float in the file and an int in memory. Whole sizes up to 16777216 survive
        // the round trip exactly.
        float storedSize = float(m_FontSize);
        transfer.Transfer(storedSize, "m_FontSize");
        if (transfer.IsReading())
            m_FontSize = FontTruncateStoredSize(storedSize);
        // A stored ascent other than 0 makes LoadFontData skip computing the ascent and line
        // spacing.
        transfer.Transfer(m_Ascent, "m_Ascent");
        transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
        transfer.Transfer(m_FontNames, "m_FontNames");
        transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    }
}
IMPLEMENT_TRANSFER_PASSES(Font)

void Font::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // A grid font: one cell of the texture becomes a quad of one cell's width in pixels.
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = GetTexturePtr();
        const int width = texture != nullptr ? texture->GetSourceWidth() : 0;
        // With 16 columns and a 256 pixel wide texture this is 16 / 256 = 0.0625, so a cell is 1 /
        // 0.0625 = 16 pixels wide. The result is positive, so a second PostLoad does not scale
        // again.
        m_PixelScale = width > 0 ? -m_PixelScale / float(width) : 1.0f;
        // The negated test also catches NaN. The scale is a divisor below, so it has to be
        // positive and finite.
        if (!(m_PixelScale > 0.0f) || !std::isfinite(m_PixelScale))
            m_PixelScale = 1.0f;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0.0f, 0.0f, 1.0f / m_PixelScale, -1.0f / m_PixelScale);
            info.width = info.width / m_PixelScale;
        }
        // Line spacing was in cells too: 1.1 becomes 1.1 / 0.0625 = 17.6 pixels.
        m_LineSpacing = m_LineSpacing / m_PixelScale;
    }
    // Follows the scaling because the tables take copies of the entries.
    RebuildCharacterTables();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            // LoadFontData and the face search walk this list, so it is given one family to try.
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        LoadFontData();
        ResetTexture();
        // Mode 0 notifies scripts and refreshes the text meshes, mode 1 only notifies, mode 2 only
        // refreshes.
        if (loadMode == 0 || (loadMode & 1) != 0)
            NotifyTextureRebuilt();
    }
    if ((loadMode & 1) == 0)
        RefreshTextMeshesForFontTexture();
}

// ---- character tables ----

void Font::RebuildCharacterTables()
{
    // A cleared slot has index -1 and advance 0; FindCharacter reads advance 0 as not filled.
    for (CharacterInfo& entry : glyphTable)
        entry = CharacterInfo();
    glyphCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& entry = m_CharacterRects[i];
        // An entry without an index takes its position: the third becomes character 2. This is
        // written back to m_CharacterRects.
        if (entry.index == -1)
            entry.index = static_cast<int32_t>(i);
        StoreCharacterInfo(entry);
    }
}

void Font::StoreCharacterInfo(const CharacterInfo& entry)
{
    // The unsigned cast rejects negative indices with the same comparison. A duplicate here
    // overwrites the earlier entry, whereas in glyphCache the first one stays.
    if (static_cast<uint32_t>(entry.index) < 256 && entry.size == 0 && entry.style == 0)
    {
        glyphTable[entry.index] = entry;
        return;
    }
    auto at = std::lower_bound(glyphCache.begin(), glyphCache.end(), entry,
                               [](const CharacterInfo& a, const CharacterInfo& b) { return FontGlyphKeyLess(a, b.index, b.size, b.style); });
    if (at != glyphCache.end() && at->index == entry.index && at->size == entry.size && at->style == entry.style)
        return;
    // Inserting at the lower bound keeps the cache sorted. It may also move entries, so pointers
    // from FindCharacter do not outlive it.
    glyphCache.insert(at, entry);
}

// ---- character queries ----

int32_t Font::GetGlyphIndex(int32_t code) const
{
    int32_t converted = code;
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        uint8_t low = static_cast<uint8_t>(code & 0xFF);
        if (m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            low = static_cast<uint8_t>(low - 32);
        else if (m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            low = static_cast<uint8_t>(low + 32);
        converted = static_cast<int8_t>(low);
    }
    // Subtracted in 64 bits to avoid signed overflow. In mode 1, 'a' (97) becomes 65, and with a
    // start offset of 32 the index is 33.
    return static_cast<int32_t>(static_cast<int64_t>(converted) - m_AsciiStartOffset);
}

CharacterInfo* Font::FindCharacter(int32_t code, int32_t size, int32_t style, bool directNeedsAdvance)
{
    const int32_t index = GetGlyphIndex(code);
    // Entries at the font's own size are kept under size 0. For a font of size 16, a request for
    // 16 looks up 0 and a request for 24 stays 24.
    int32_t sizeOverride = size == m_FontSize ? 0 : size;
    if (!IsDynamic() && (sizeOverride != 0 || style != 0))
    {
        ErrorStringObject(kFontOverrideError, GetInstanceID());
        sizeOverride = 0;
        style = 0;
    }
    if (static_cast<uint32_t>(index) <= 255 && sizeOverride == 0 && style == 0)
    {
        CharacterInfo& direct = glyphTable[index];
        // The direct slot exists even for an unknown character. Drawing queries accept it and get
        // an empty quad with advance 0; the cached test asks for an advance and so moves on to
        // glyphCache.
        if (!directNeedsAdvance || direct.width != 0.0f)
            return &direct;
    }
    // The 0 is a placeholder: the comparison takes its key from the captured variables.
    auto at = std::lower_bound(glyphCache.begin(), glyphCache.end(), 0, [&](const CharacterInfo& a, int) {
        return FontGlyphKeyLess(a, index, sizeOverride, style);
    });
    if (at != glyphCache.end() && at->index == index && at->size == sizeOverride && at->style == style)
        return &*at;
    return nullptr;
}

void Font::GetCharacterRenderInfo(int32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped)
{
    if (const CharacterInfo* info = FindCharacter(code, size, style, false))
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        return;
    }
    // Outputs are cleared for a missing character so the caller never draws its previous values.
    vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    uv = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    flipped = false;
}

float Font::GetCharacterAdvance(int32_t code, int32_t size, int32_t style)
{
    const CharacterInfo* info = FindCharacter(code, size, style, false);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

bool Font::IsCharacterCached(int32_t code, int32_t size, int32_t style)
{
    CharacterInfo* info = FindCharacter(code, size, style, true);
    if (info == nullptr)
        return false;
    // The stamp goes into the table entry itself, marking the character as in use this frame.
    info->lastUsedFrame = FontCurrentFrame();
    return true;
}

bool Font::HasCharacter(int32_t code, int32_t size, int32_t style)
{
    // A dynamic font rasterises on demand, so this neither checks a face for the character nor
    // stamps an entry.
    if (IsDynamic())
        return code >= 32;
    return IsCharacterCached(code, size, style);
}

// Scales in proportion: at size 16 with line spacing 20, a height of 40 gives 32.
float Font::FontSizeForLineHeight(float height) const { return float(m_FontSize) * height / m_LineSpacing; }

int32_t Font::CountCharactersInWidth(const char16_t* text, int32_t count, int32_t size, int32_t style, float width)
{
    if (text == nullptr || count <= 0)
        return 0;
    // Comes first so that a dynamic font can rasterise the text; a character without an entry
    // would otherwise end the count with -1.
    RequestCharacters(text, count, size, style, {});
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        // A sum equal to the width still fits. With advances of 10 and a width of 25 the sums are
        // 10, 20, 30, so the result is 2.
        if (sum > width)
            return i;
    }
    return count;
}

Texture* Font::GetTexturePtr() const
{
    if (auto* texture = dynamic_cast<Texture*>(ResolvePPtr(m_Texture.GetInstanceID())))
        return texture;
    if (Material* material = GetDefaultMaterial())
    {
        // The property ID is looked up once and kept for later calls.
        static const int32_t mainTexture = PropertyIDForName("_MainTex");
        return dynamic_cast<Texture*>(material->GetTexture(mainTexture));
    }
    return nullptr;
}

int32_t Font::GetTexture() const
{
    Texture* texture = GetTexturePtr();
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

Material* Font::GetDefaultMaterial() const { return dynamic_cast<Material*>(ResolvePPtr(m_DefaultMaterial.GetInstanceID())); }

void Font::NotifyTextureRebuilt()
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return;
    const scripting::ScriptMethod* method = manager->GetCommonClasses().fontInvokeTextureRebuilt;
    if (method == nullptr)
        return;
    InvokeWithObjectArgument(method, this);
}
} // namespace TextRendering
