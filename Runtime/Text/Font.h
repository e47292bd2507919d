#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Serialize/PPtr.h"

namespace Quarn
{
class Material;
}
using Quarn::Material;
class Texture;
class Texture2D;
struct FT_FaceRec_;
struct RichTextTag;

namespace TextRendering
{
// One character a font knows: where its image lies in the font texture (uv, 0..1; y is the top edge and
// the height negative for glyphs a dynamic font packed), its quad relative to the pen (x to the left
// edge, y to the top edge, the height negative: the quad extends downward from the pen, which stands on
// the top of the text line), its advance and whether the image is stored rotated.
struct CharacterInfo
{
    int32_t index = -1;
    Rectf uv{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float width = 0.0f;
    int32_t size = 0;  // 0: the font's own size
    int32_t style = 0; // style bits: 1 bold, 2 italic
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A pair of consecutive character codes and the offset added between them, in pixels at the font size.
struct KerningPair
{
    uint16_t first = 0;
    uint16_t second = 0;
    float offset = 0.0f;
};

// A family name and style bits (1 bold, 2 italic); ordered by name, then style.
struct FontFaceKey
{
    std::string name;
    int32_t style = 0;

    bool operator<(const FontFaceKey& other) const
    {
        const int order = name.compare(other.name);
        return order != 0 ? order < 0 : style < other.style;
    }
    bool operator==(const FontFaceKey& other) const = default;
};

// The FreeType faces a font opened (null: a face that could not be opened); the font closes them.
using FontFaceMap = std::map<FontFaceKey, FT_FaceRec_*>;

// A corner where the next glyph rectangle of the current texture cell may start.
struct FontPackCorner
{
    int32_t x = 0;
    int32_t y = 0;
};
struct FontPackCornerOrder
{
    bool operator()(const FontPackCorner& a, const FontPackCorner& b) const
    {
        const int32_t sumA = a.x + a.y;
        const int32_t sumB = b.x + b.y;
        return sumA != sumB ? sumA < sumB : a.x < b.x;
    }
};
struct FontPackRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// A rasterised glyph: an 8-bit coverage bitmap (null for an empty glyph) with its size, quad and advance.
struct RasterizedGlyph
{
    const uint8_t* bitmap = nullptr;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float advance = 0.0f;
};

// The m_ConvertCase value of a font rasterised on demand from its own font file.
constexpr int32_t kDynamicFontConvertCase = -2;
// The largest side of a font texture; a glyph rendered larger than this could never be packed.
constexpr int32_t kMaximumFontTextureSide = 4096;

// A font: turns character codes into glyph quads. A static font carries a baked character table and
// texture for one size; a dynamic font carries its font file and rasterises characters on demand, at any
// size and style, into the texture it rewrites. Main thread only.
class Font : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Font, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit Font(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Font() override;

    // Class start-up and clean-up: FreeType and the default family names.
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    bool AssetFlag() const override { return true; }

    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // Character queries. A size equal to the font size counts as no size override; static fonts report
    // an error for size or style overrides and answer without them.
    int32_t GetGlyphIndex(int32_t code) const;
    void GetCharacterRenderInfo(int32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped);
    float GetCharacterAdvance(int32_t code, int32_t size, int32_t style);
    // Stamps the entry found with the current frame.
    bool IsCharacterCached(int32_t code, int32_t size, int32_t style);
    bool HasCharacter(int32_t code, int32_t size, int32_t style);
    float FontSizeForLineHeight(float height) const;
    // The index of the first character whose advance makes the sum exceed the width; count when all fit;
    // -1 as soon as a character has no advance.
    int32_t CountCharactersInWidth(const char16_t* text, int32_t count, int32_t size, int32_t style, float width);
    // The instance ID of the font texture, else of the default material's "_MainTex", else 0.
    int32_t GetTexture() const;
    Texture* GetTexturePtr() const;
    Material* GetDefaultMaterial() const;

    void RebuildCharacterTables();
    void StoreCharacterInfo(const CharacterInfo& entry);

    // Dynamic fonts: faces and glyphs.
    void LoadFontData();
    bool ComputeAscentAndLineSpacing(const std::vector<std::string>& names, int32_t size, const std::vector<PPtr<Font>>& fallbacks);
    FT_FaceRec_* GetFaceForCharacter(int32_t style, int32_t code);
    FT_FaceRec_* GetFace(const FontFaceKey& key);
    FT_FaceRec_* GetFaceWithGlyph(const FontFaceKey& key, int32_t code);
    // Null when no face has the character; the sizes of the result are set either way.
    const uint8_t* RasterizeGlyph(int32_t code, int32_t size, int32_t style, RasterizedGlyph& glyph);

    // Dynamic fonts: the texture.
    bool RequestCharacters(const char16_t* text, int32_t count, int32_t size, int32_t style, const std::vector<RichTextTag>& tags);
    bool AddCharacterToTexture(int32_t code, int32_t size, int32_t style);
    bool ResetTexture();
    void GrowTexture(int32_t largestSize);
    void ResetPacking();
    bool IsRectFree(int32_t x, int32_t y, int32_t width, int32_t height) const;
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, int32_t code, bool flipped, int32_t size, int32_t style, float advance);
    // The request's text followed by every character used this frame; sizes and styles per character
    // (-1: from the tags).
    void CollectCharactersUsedThisFrame(std::u16string& text, std::vector<int32_t>& sizes, std::vector<int32_t>& styles) const;
    // Tells scripts that the texture was rebuilt (QuarnEngine.Font::InvokeTextureRebuilt_Internal).
    void NotifyTextureRebuilt();

    // Members, in declaration order. Public: the serialized state is what the data model lists.
    float m_LineSpacing = 0.0f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    std::vector<KerningPair> m_KerningValues;
    float m_Kerning = 0.0f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> glyphCache;
    CharacterInfo glyphTable[256];
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<FontPackRect> placedRects;
    std::set<FontPackCorner, FontPackCornerOrder> freeCorners;
    std::set<FontPackCorner, FontPackCornerOrder>::iterator nextCorner;
    uint32_t textureWidth = 256;
    uint32_t textureHeight = 256;
    uint32_t cellSize = 1;
    uint32_t cellsUsed = 0;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    FontFaceMap faceMap;

private:
    // The entry for (index, size override, style), or null; the direct table only counts when asked.
    CharacterInfo* FindCharacter(int32_t code, int32_t size, int32_t style, bool directNeedsAdvance);
    Texture2D* GetTexture2D() const;
    bool UsesImagePath() const;
    void CloseFaces();
};

// The nesting of texture-rebuild notifications in progress; only the outermost notifies scripts.
int32_t GetFontRebuildNesting();

// Empties the text mesh cache and regenerates every text mesh (after a font texture changed).
void RefreshTextMeshesForFontTexture();
// Resets every dynamic font's texture, then refreshes the text meshes.
void RebuildAllDynamicFontTextures();

// The built-in default font ("Arial.ttf"), looked up in the built-in resources and kept once found.
Font* GetBuiltinDefaultFont();

// FreeType for the whole engine: started by the font class start-up, stopped by its clean-up.
bool IsFreeTypeStarted();
// Family names tried after a font's own names and fallbacks.
const std::vector<std::string>& GetDefaultFontNames();
} // namespace TextRendering

namespace TextRenderingPrivate
{
using TextRendering::Font;
}
