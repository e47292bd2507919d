#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"

namespace PelLevelManager
{
// One glyph of a bitmap font, in pixels of the font texture (y from the top).
class PelGlyph final : public scripting::ScriptObject
{
public:
    ~PelGlyph() override;
    char16_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0, chnl = 0;
};

// A kerning pair; stored, not drawn.
class PelKerning final : public scripting::ScriptObject
{
public:
    ~PelKerning() override;
    char16_t first = 0;
    char16_t second = 0;
    int32_t amount = 0;
};

// A glyph's metrics normalised to the font texture, made per query.
class PelGlyphInfo final : public scripting::ScriptObject
{
public:
    ~PelGlyphInfo() override;
    float u = 0, v = 0, uw = 0, vh = 0; // the texture rectangle, v from the top
    int32_t pixelWidth = 0, pixelHeight = 0;
    float advance = 0, offsetX = 0, bottom = 0;
    float UMin() const { return u; }
    float UMax() const { return u + uw; }
    float VMin() const { return 1.0f - (v + vh); }
    float VMax() const { return 1.0f - v; }
    std::string ToString() const;
};

// A parsed font description: the text form of the common bitmap-font descriptor (lines of a tag and
// key=value pairs), or the short form of one line per glyph with normalised coordinates after a header
// line that starts with "True". Every format error raises PelAssertionException (or the class
// library's failure for duplicates and numbers).
class PelFontData final : public scripting::ScriptObject
{
public:
    ~PelFontData() override;

    static scripting::Ref<PelFontData> Parse(const std::string& description, const scripting::Ref<QuarnEngine::Texture2D>& texture);
    void ParseShort(const std::string& description, const scripting::Ref<QuarnEngine::Texture2D>& texture);
    void ParseDescriptor(const std::string& description);
    void TokenizeLine(const std::string& line);
    void AddPair(const std::string& token);
    // The value of the key on the line being parsed; GetValue answers null (false) when it is missing.
    bool GetValue(const std::string& key, std::string& value) const;
    std::string GetString(const std::string& key) const;
    int32_t GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const { return GetInt(key) > 0; }
    scripting::Ref<scripting::Array<int32_t>> GetIntList(const std::string& key) const;

    std::unordered_map<char16_t, scripting::Ref<PelGlyph>> glyphs;
    std::unordered_map<char16_t, std::unordered_map<char16_t, scripting::Ref<PelKerning>>> kernings;
    std::string face;
    int32_t size = 0;
    bool bold = false, italic = false;
    std::string charset;
    bool unicode = false;
    int32_t stretchH = 0;
    bool smooth = false, aa = false;
    scripting::Ref<scripting::Array<int32_t>> padding, spacing;
    int32_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    bool packed = false;
    int32_t pageId = 0;
    std::string pageFile;
    int32_t charCount = 0;
    int32_t kerningCount = 0;
    std::string currentTag;
    std::unordered_map<std::string, std::string> values;
    bool hasTag = false;
};

#define PEL_BITMAP_FONT_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, extraRef1, )              \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, texture, )             \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, extraRef2, )              \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, hashedRef, )              \
    FIELD(public, int32_t, hashedInt, 1)                                         \
    FIELD(public, float, hashedFloat, 0.01f)                                     \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, extraRef3, )              \
    FIELD(public, int32_t, hashedMode, 0)                                        \
    FIELD(public, bool, hashedFlag, false)                                       \
    FIELD(public, scripting::Ref<QuarnEngine::Material>, material, )             \
    FIELD(public, std::string, description, )                                    \
    FIELD(private, scripting::Ref<PelFontData>, data, )                          \
    FIELD(public, bool, extraFlag, false)                                        \
    FIELD(private, bool, dirty, false)

// The font asset of text sprites: a texture, the material it is drawn with and the description, parsed
// once on first use (and again after `dirty` is set) into glyph metrics.
class PelBitmapFont final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelBitmapFont, PEL_BITMAP_FONT_FIELDS);
    PelBitmapFont();
    ~PelBitmapFont() override;

    const scripting::Ref<PelFontData>& GetData();
    bool get_dirty() const { return dirty; }
    void set_dirty(bool value) { dirty = value; }
    bool get_extraFlag() const { return extraFlag; }
    void set_extraFlag(bool value) { extraFlag = value; }
    // Width over height of the material's main texture.
    float TextureAspect();
    // Null when the font lacks the character; a space without a glyph takes the hyphen's, else the
    // digit one's.
    scripting::Ref<PelGlyphInfo> GetGlyph(char16_t character);
    scripting::Ref<PelGlyphInfo> SpaceFallback();
    // Over the texture, the stored references and numbers, the material and the description.
    int32_t GetHashCode();
};
} // namespace PelLevelManager
