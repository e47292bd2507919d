/*
 * Reads a bitmap font's text description into glyph and kerning tables and answers glyph queries
 * in fractions of the texture. PelFontData::Parse chooses between a short format, whose numbers
 * are fractions of the texture, and a tagged line format with key=value pairs in pixels. For the
 * tagged format each line is first split into a tag and a value table, which the typed getters
 * then read. PelBitmapFont parses on first use, keeps the result until it is marked dirty, and
 * GetGlyph turns the stored pixels into fractions.
 */
#include "Scripts/Kits/Pelkari/PelBitmapFont.h"

#include <charconv>
#include <cstdio>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
// A pixel measure from a description's normalised number, toward zero; numbers beyond the int32 range
// (the description is data) give its limits, and no number gives 0.
int32_t PelPixels(float scale, float normalised)
{
    const float value = scale * normalised;
    // Rounding depends on the sign: 25.6 becomes 25 and -25.6 becomes -25. A NaN fails the
    // comparison and takes the CeilAsInt branch.
    return value >= 0.0f ? QuarnEngine::Mathf::FloorAsInt(value) : QuarnEngine::Mathf::CeilAsInt(value);
}

using scripting::Ref;

// Text made up of blanks alone gives an empty string. Blanks inside the text stay.
std::string PelTrim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Keeps empty parts, so n separators always give n + 1 parts: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty part. Callers that do not want empty parts drop them themselves.
std::vector<std::string> PelSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the last character so that the final part is stored as well; the size
    // test comes first, so the text is not read at that index.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator)
        {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// A decimal 32-bit integer with a leading sign and blanks around it allowed.
bool PelParseInt(const std::string& text, int32_t& out)
{
    std::string trimmed = PelTrim(text);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!trimmed.empty() && trimmed[0] == '+')
        trimmed.erase(0, 1);
    if (trimmed.empty())
        return false;
    const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), out);
    // The whole text has to be used up: "12px" stops after 12 and is refused. In that case out
    // already holds 12, so callers should go by the result and not by out.
    return result.ec == std::errc() && result.ptr == trimmed.data() + trimmed.size();
}

// A number in the invariant form (a point for decimals), blanks and a sign allowed.
float PelParseInvariantFloat(const std::string& text)
{
    std::string trimmed = PelTrim(text);
    if (!trimmed.empty() && trimmed[0] == '+')
        trimmed.erase(0, 1);
    float value = 0.0f;
    // std::from_chars ignores the locale, so "0.5" reads the same on a system that writes decimals
    // with a comma.
    const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || result.ec != std::errc() || result.ptr != trimmed.data() + trimmed.size())
        throw System::FormatException("Input string was not in a correct format: \"" + text + "\"");
    return value;
}

// Gives the first UTF-16 unit, not the first byte: a two-byte UTF-8 letter such as é comes back as
// one unit. A character outside the basic plane gives only its high surrogate. Empty text throws.
char16_t PelFirstUnit(const std::string& text)
{
    const std::u16string units = scripting::Utf8ToUtf16(text);
    if (units.empty())
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return units[0];
}

// The handlers by tag: 0 info, 1 common, 2 page, 3 chars, 4 char, 5 kernings, 6 kerning.
int PelTagHandler(const std::string& tag)
{
    static const std::unordered_map<std::string, int> s_Tags = {{"info", 0}, {"common", 1}, {"page", 2}, {"chars", 3},
                                                                 {"char", 4}, {"kernings", 5}, {"kerning", 6}};
    // An unknown tag gives -1, which matches no case in ParseDescriptor.
    auto found = s_Tags.find(tag);
    return found != s_Tags.end() ? found->second : -1;
}
} // namespace

PelGlyph::~PelGlyph() = default;
PelKerning::~PelKerning() = default;
PelGlyphInfo::~PelGlyphInfo() = default;
PelFontData::~PelFontData() = default;

std::string PelGlyphInfo::ToString() const
{
    char text[128];
    // Four numbers in %g form with the fixed text stay well below 128 characters; snprintf would
    // cut a longer text instead of overrunning the buffer.
    std::snprintf(text, sizeof(text), "(u %g, v %g, w %g, h %g)", u, v, uw, vh);
    return text;
}

// Builds a fresh object for each call. When a parser throws, the half-filled object is dropped and
// the caller gets nothing.
Ref<PelFontData> PelFontData::Parse(const std::string& description, const Ref<QuarnEngine::Texture2D>& texture)
{
    Ref<PelFontData> data = scripting::MakeRef<PelFontData>();
    // rfind with position 0 can match only at the very start, so this tests whether the
    // description begins with the marker. The texture is needed for the short format alone.
    if (description.rfind(PelTexts::kShortFormatMarker, 0) == 0)
        data->ParseShort(description, texture);
    else
        data->ParseDescriptor(description);
    return data;
}

void PelFontData::ParseShort(const std::string& description, const Ref<QuarnEngine::Texture2D>& texture)
{
    if (!QuarnEngine::Object::OperatorBool(texture))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The short format has no size of its own. Its fractions are scaled by the real texture, and
    // GetGlyph later divides by these same two numbers.
    scaleW = texture->get_width();
    scaleH = texture->get_height();
    std::vector<std::string> lines;
    // Empty lines are dropped before the indexing, so blank lines ahead of the marker line or
    // between glyphs do not shift the count.
    for (std::string& line : PelSplit(description, '\n'))
        if (!line.empty())
            lines.push_back(std::move(line));
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> parts = PelSplit(lines[i], ' ');
        // A glyph line is the character followed by x, y, width and height, split at single
        // spaces. Parts after the fifth are ignored.
        if (parts.size() < 5)
            throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
        Ref<PelGlyph> glyph = scripting::MakeRef<PelGlyph>();
        glyph->id = PelFirstUnit(parts[0]);
        const float x = PelParseInvariantFloat(parts[1]);
        const float y = PelParseInvariantFloat(parts[2]);
        const float w = PelParseInvariantFloat(parts[3]);
        const float h = PelParseInvariantFloat(parts[4]);
        glyph->x = PelPixels(static_cast<float>(scaleW), x);
        glyph->y = PelPixels(static_cast<float>(scaleH), y);
        glyph->width = PelPixels(static_cast<float>(scaleW), w);
        glyph->height = PelPixels(static_cast<float>(scaleH), h);
        // The advance is the unrounded width plus 3 pixels, cut to an integer at the end. With
        // scaleW 256 and w 0.1 the width is 25 (from 25.6) and the advance 28 (from 28.6).
        glyph->xadvance = PelPixels(1.0f, static_cast<float>(scaleW) * w + 3.0f);
        // For a repeated character emplace keeps the first glyph; the tagged format throws in that
        // case.
        glyphs.emplace(glyph->id, glyph);
        // Each line overwrites the size, so the font ends up with the height of the last glyph
        // listed.
        size = glyph->height;
    }
}

// Handles one line at a time: TokenizeLine fills currentTag and values, and the matching case
// copies them into fields. Keys may stand in any order within a line, since the getters search by
// name.
void PelFontData::ParseDescriptor(const std::string& description)
{
    for (const std::string& line : PelSplit(description, '\n'))
    {
        // A description ending in a newline yields an empty last part, which is skipped here.
        if (line.empty())
            continue;
        TokenizeLine(line);
        const int handler = hasTag ? PelTagHandler(currentTag) : -1;
        PelLog::Assert(handler >= 0, PelTexts::kUnknownFontTag + (hasTag ? currentTag : std::string("(none)")));
        switch (handler)
        {
        case 0:
            face = GetString("face");
            size = GetInt("size");
            bold = GetBool("bold");
            italic = GetBool("italic");
            charset = GetString("charset");
            unicode = GetBool("unicode");
            stretchH = GetInt("stretchH");
            smooth = GetBool("smooth");
            aa = GetBool("aa");
            padding = GetIntList("padding");
            spacing = GetIntList("spacing");
            break;
        case 1:
            lineHeight = GetInt("lineHeight");
            base = GetInt("base");
            // GetGlyph divides by scaleW and scaleH, so a usable description needs a common line
            // with both above zero.
            scaleW = GetInt("scaleW");
            scaleH = GetInt("scaleH");
            pages = GetInt("pages");
            packed = GetBool("packed");
            break;
        case 2:
            // Only one page is held; a further page line replaces the id and file of the one
            // before.
            pageId = GetInt("id");
            pageFile = GetString("file");
            break;
        // The announced count is only stored. The glyph table grows by the char lines themselves,
        // and the two numbers are not compared here.
        case 3: charCount = GetInt("count"); break;
        case 4:
        {
            Ref<PelGlyph> glyph = scripting::MakeRef<PelGlyph>();
            glyph->id = static_cast<char16_t>(GetInt("id"));
            glyph->x = GetInt("x");
            glyph->y = GetInt("y");
            glyph->width = GetInt("width");
            glyph->height = GetInt("height");
            glyph->xoffset = GetInt("xoffset");
            glyph->yoffset = GetInt("yoffset");
            glyph->xadvance = GetInt("xadvance");
            glyph->page = GetInt("page");
            glyph->chnl = GetInt("chnl");
            // emplace leaves the table unchanged when the id is taken, and its second result turns
            // that into an exception.
            if (!glyphs.emplace(glyph->id, glyph).second)
                throw System::ArgumentException("An item with the same key has already been added: glyph " + std::to_string(glyph->id));
            break;
        }
        case 5: kerningCount = GetInt("count"); break;
        case 6:
        {
            Ref<PelKerning> kerning = scripting::MakeRef<PelKerning>();
            kerning->first = static_cast<char16_t>(GetInt("first"));
            kerning->second = static_cast<char16_t>(GetInt("second"));
            kerning->amount = GetInt("amount");
            // Kernings are stored in two levels, by first and then by second character. The outer
            // operator[] creates the inner table for a new first character, so only a repeat of
            // the same pair throws.
            if (!kernings[kerning->first].emplace(kerning->second, kerning).second)
                throw System::ArgumentException("An item with the same key has already been added: kerning " + std::to_string(kerning->first) + " " +
                                                std::to_string(kerning->second));
            break;
        }
        }
    }
}

// Splits a line at spaces outside quotes. For example, info face="My Font" size=32 gives the tag
// info and the pairs face, with its quotes and inner space kept, and size with 32.
void PelFontData::TokenizeLine(const std::string& rawLine)
{
    // The getters must see the current line only; without this, a key left out here would be
    // answered with the value from an earlier line.
    values.clear();
    // Trimming also removes the carriage return of a Windows line end, which would otherwise stick
    // to the last value.
    const std::string line = PelTrim(rawLine);
    size_t start = 0;
    bool quoted = false;
    bool tagSeen = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        // The quote only switches the state and stays in the token, because GetString checks for
        // it and strips it.
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ' ' && !quoted)
        {
            const std::string token = line.substr(start, i - start);
            if (tagSeen)
                AddPair(token);
            else
            {
                currentTag = token;
                hasTag = true;
            }
            start = i + 1;
            tagSeen = true;
        }
    }
    // No space follows the last pair, so the loop does not store it. With a trailing value such as
    // size=32 this call is what adds it.
    AddPair(line.substr(start));
}

void PelFontData::AddPair(const std::string& token)
{
    // Several spaces in a row, often used to align columns, produce empty tokens, which are
    // ignored.
    if (token.empty())
        return;
    const size_t equals = token.find('=');
    PelLog::Assert(equals != std::string::npos, PelTexts::kFontPairWithoutEquals + token);
    // The split is at the first equals sign, so file="a=b.png" gives the key file and keeps the
    // second sign in the value. A key repeated on the line takes the later value.
    values[token.substr(0, equals)] = token.substr(equals + 1);
}

// Leaves value untouched when the key is absent.
bool PelFontData::GetValue(const std::string& key, std::string& value) const
{
    auto found = values.find(key);
    if (found == values.end())
        return false;
    value = found->second;
    return true;
}

// Returns the text between the quotes, so "Arial" with quotes becomes Arial, and a pair of quotes
// with nothing between gives an empty string.
std::string PelFontData::GetString(const std::string& key) const
{
    std::string value;
    PelLog::Assert(GetValue(key, value), PelTexts::kFontKeyPrefix + key + PelTexts::kFontKeyMissing);
    PelLog::Assert(!value.empty() && value.front() == '"' && value.back() == '"', PelTexts::kFontKeyPrefix + key + PelTexts::kFontKeyUnquoted);
    // A value of one single quote character passes the test above, as it is both front and back;
    // this check stops the size - 2 below from wrapping around.
    if (value.size() < 2)
        throw System::ArgumentOutOfRangeException("length", "Length cannot be less than zero.");
    return value.substr(1, value.size() - 2);
}

int32_t PelFontData::GetInt(const std::string& key) const
{
    std::string value;
    PelLog::Assert(GetValue(key, value), PelTexts::kFontKeyPrefix + key + PelTexts::kFontKeyMissing);
    int32_t number = 0;
    PelLog::Assert(PelParseInt(value, number), PelTexts::kFontKeyPrefix + key + PelTexts::kFontKeyNotInteger);
    return number;
}

// The length comes from the commas: 1,2,3,4 gives four elements. An empty part, as in 1,,3, is no
// integer and throws.
Ref<scripting::Array<int32_t>> PelFontData::GetIntList(const std::string& key) const
{
    std::string value;
    PelLog::Assert(GetValue(key, value), PelTexts::kFontKeyPrefix + key + PelTexts::kFontKeyMissing);
    const std::vector<std::string> parts = PelSplit(value, ',');
    auto list = scripting::Array<int32_t>::New(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        if (!PelParseInt(parts[i], (*list)[static_cast<int32_t>(i)]))
            throw System::FormatException("Input string was not in a correct format: \"" + parts[i] + "\"");
    return list;
}

PelBitmapFont::PelBitmapFont() = default;
PelBitmapFont::~PelBitmapFont() = default;

// Parses when there is no data yet or the font is marked dirty. The returned reference is to the
// member itself, so it shows the new data after a later parse.
const Ref<PelFontData>& PelBitmapFont::GetData()
{
    if (!data || dirty)
    {
        // A failed parse leaves no data, so the next request parses again.
        data = nullptr;
        data = PelFontData::Parse(description, texture);
        // Cleared only after a successful parse; an exception leaves the flag as it was.
        dirty = false;
    }
    return data;
}

float PelBitmapFont::TextureAspect()
{
    if (!QuarnEngine::Object::OperatorBool(material))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    Ref<QuarnEngine::Texture> main = material->GetTexture(QuarnEngine::Material::kMainTextureName);
    if (!QuarnEngine::Object::OperatorBool(main))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Both sides are converted before the division, as integers would lose the fraction: 256 by
    // 512 gives 0.5, not 0.
    return static_cast<float>(main->get_width()) / static_cast<float>(main->get_height());
}

// Returns null for a character the font does not have, except for a space, which borrows another
// glyph's measures. The result is a new object for each call, so callers may keep or change it.
Ref<PelGlyphInfo> PelBitmapFont::GetGlyph(char16_t character)
{
    const Ref<PelFontData>& font = GetData();
    auto found = font->glyphs.find(character);
    if (found == font->glyphs.end())
        return character == u' ' ? SpaceFallback() : nullptr;
    const PelGlyph& glyph = *found->second;
    Ref<PelGlyphInfo> info = scripting::MakeRef<PelGlyphInfo>();
    const float scaleW = static_cast<float>(font->scaleW);
    const float scaleH = static_cast<float>(font->scaleH);
    // Pixels become fractions of the texture: with scaleW 256, x 64 gives u 0.25 and width 32
    // gives uw 0.125. Horizontal values are divided by scaleW and vertical ones by scaleH.
    info->u = static_cast<float>(glyph.x) / scaleW;
    info->v = static_cast<float>(glyph.y) / scaleH;
    info->uw = static_cast<float>(glyph.width) / scaleW;
    info->vh = static_cast<float>(glyph.height) / scaleH;
    info->pixelWidth = glyph.width;
    info->pixelHeight = glyph.height;
    info->advance = static_cast<float>(glyph.xadvance) / scaleW;
    info->offsetX = static_cast<float>(glyph.xoffset) / scaleW;
    // Turns the offset from the top of the line into a distance from its bottom. With size 32,
    // yoffset 4 and height 20, 8 pixels remain below the glyph, which is 0.03125 for scaleH 256.
    info->bottom = static_cast<float>(font->size - glyph.yoffset - glyph.height) / scaleH;
    return info;
}

// Tries the hyphen and then the digit 1, and gives null when the font has neither. Neither is a
// space, so the calls back into GetGlyph cannot lead here again.
Ref<PelGlyphInfo> PelBitmapFont::SpaceFallback()
{
    if (Ref<PelGlyphInfo> hyphen = GetGlyph(u'-'))
        return hyphen;
    return GetGlyph(u'1');
}

// Parsed data and the dirty flag are left out, so a parse in GetData does not by itself change the
// inputs of the hash.
int32_t PelBitmapFont::GetHashCode()
{
    PelHash hash;
    hash.Add(scripting::Value(texture));
    hash.Add(scripting::Value(hashedRef));
    hash.Add(scripting::Value(hashedInt));
    hash.Add(scripting::Value(hashedFloat));
    hash.Add(scripting::Value(hashedMode));
    hash.Add(scripting::Value(hashedFlag));
    hash.Add(scripting::Value(material));
    hash.Add(scripting::Value(description));
    return hash.Value();
}
} // namespace PelLevelManager

// GetData and GetGlyph are not registered here.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelBitmapFont, PelLevelManager::kPelLibrary, "PelBitmapFont", PEL_BITMAP_FONT_FIELDS)
{
    using PelLevelManager::PelBitmapFont;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelBitmapFont::GetHashCode>("GetHashCode");
    c.Property<&PelBitmapFont::get_dirty, &PelBitmapFont::set_dirty>("Dirty");
    c.Property<&PelBitmapFont::get_extraFlag, &PelBitmapFont::set_extraFlag>("ExtraFlag");
    c.Method<&PelBitmapFont::TextureAspect>("TextureAspect");
}

// These three are registered by name with an empty body, so no methods or properties are listed
// for them.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelFontData, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelFontData") {}
SCRIPT_REGISTER_CLASS(PelLevelManager::PelGlyph, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelGlyph") {}
SCRIPT_REGISTER_CLASS(PelLevelManager::PelKerning, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelKerning") {}
SCRIPT_REGISTER_CLASS(PelLevelManager::PelGlyphInfo, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelGlyphInfo")
{
    c.Method<&PelLevelManager::PelGlyphInfo::ToString>("ToString");
}
