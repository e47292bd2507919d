#include "Runtime/Text/RichText.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/StringHelpers.h"

namespace
{
// Tag and attribute names share one table; the index is what the scan compares.
enum RichTextName
{
    kRichNameBold,
    kRichNameItalic,
    kRichNameColor,
    kRichNameSize,
    kRichNameMaterial,
    kRichNameQuad,
    kRichNameX,
    kRichNameY,
    kRichNameWidth,
    kRichNameHeight,
    kRichNameCount,
};
constexpr const char* kRichTextNames[kRichNameCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};

struct RichNamedColor
{
    const char* name;
    ColorRGBA32 color;
};
constexpr RichNamedColor kRichNamedColors[] = {
    {"red", {0xff, 0x00, 0x00, 0xff}},       {"cyan", {0x00, 0xff, 0xff, 0xff}},   {"blue", {0x00, 0x00, 0xff, 0xff}},
    {"darkblue", {0x00, 0x00, 0xa0, 0xff}},  {"lightblue", {0xad, 0xd8, 0xe6, 0xff}}, {"purple", {0x80, 0x00, 0x80, 0xff}},
    {"yellow", {0xff, 0xff, 0x00, 0xff}},    {"lime", {0x00, 0xff, 0x00, 0xff}},   {"fuchsia", {0xff, 0x00, 0xff, 0xff}},
    {"white", {0xff, 0xff, 0xff, 0xff}},     {"silver", {0xc0, 0xc0, 0xc0, 0xff}}, {"grey", {0x80, 0x80, 0x80, 0xff}},
    {"black", {0x00, 0x00, 0x00, 0xff}},     {"orange", {0xff, 0xa5, 0x00, 0xff}}, {"brown", {0xa5, 0x2a, 0x2a, 0xff}},
    {"maroon", {0x80, 0x00, 0x00, 0xff}},    {"green", {0x00, 0x80, 0x00, 0xff}},  {"olive", {0x80, 0x80, 0x00, 0xff}},
    {"navy", {0x00, 0x00, 0x80, 0xff}},      {"teal", {0x00, 0x80, 0x80, 0xff}},   {"aqua", {0x00, 0xff, 0xff, 0xff}},
    {"magenta", {0xff, 0x00, 0xff, 0xff}},
};

char16_t RichLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Whether the name's letters stand at position p, never reading past the end.
bool RichNameAt(const char16_t* text, int32_t length, int32_t p, const char* name, int32_t& end)
{
    const int32_t count = int32_t(std::strlen(name));
    if (p < 0 || p + count > length)
        return false;
    for (int32_t k = 0; k < count; ++k)
    {
        if (RichLower(text[p + k]) != char16_t(static_cast<unsigned char>(name[k])))
            return false;
    }
    end = p + count;
    return true;
}

// '<' or '</' and a tag name at p. The name must be followed, inside the text, by '=' (opening tags
// only), a space (quad only) or '>'. The position then stands on that character.
int RichMatchTagName(const char16_t* text, int32_t length, int32_t p, bool& closing, int32_t& position)
{
    if (text[p] != u'<' || p + 1 >= length)
        return -1;
    closing = text[p + 1] == u'/';
    const int32_t nameStart = closing ? p + 2 : p + 1;
    for (int n = 0; n < kRichNameCount; ++n)
    {
        int32_t end = 0;
        if (!RichNameAt(text, length, nameStart, kRichTextNames[n], end) || end >= length)
            continue;
        const char16_t next = text[end];
        if (next == u'>' || (next == u'=' && !closing) || (next == u' ' && n == kRichNameQuad))
        {
            position = end;
            return n;
        }
    }
    return -1;
}

// An attribute name directly followed by '=' inside the text; the position then stands on the '='.
int RichMatchAttributeName(const char16_t* text, int32_t length, int32_t p, int32_t& position)
{
    for (int n = 0; n < kRichNameCount; ++n)
    {
        int32_t end = 0;
        if (RichNameAt(text, length, p, kRichTextNames[n], end) && end < length && text[end] == u'=')
        {
            position = end;
            return n;
        }
    }
    return -1;
}

// The value after '=' up to '>' (and, in word mode, a space) or the end of the text, each character
// reduced to its low 8 bits; a value of more than two characters enclosed in one kind of quotation
// mark loses them. Without '=' the value is empty. The position then stands on the terminator.
std::string RichReadTagValue(const char16_t* text, int32_t length, int32_t& position, bool wordMode)
{
    std::string value;
    if (position >= length || text[position] != u'=')
        return value;
    ++position;
    while (position < length && text[position] != u'>' && !(wordMode && text[position] == u' '))
        value.push_back(static_cast<char>(static_cast<uint8_t>(text[position++] & 0xFF)));
    if (value.size() > 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

int32_t RichValueToInt(const std::string& value) { return static_cast<int32_t>(StringToInt(value.c_str())); }

// One hexadecimal digit as the markup reads it: no validation, so any character gives some value.
int RichHexDigit(char c)
{
    const int code = static_cast<unsigned char>(c);
    if (code <= '9')
        return code - 48;
    if (code <= 'Z')
        return code - 55;
    return code - 87;
}

uint8_t RichHexByte(char high, char low) { return static_cast<uint8_t>(((RichHexDigit(high) * 16) | RichHexDigit(low)) & 0xFF); }

void RichParseQuadAttributes(const char16_t* text, int32_t length, int32_t& position, RichTextTag& tag)
{
    while (position < length && text[position] != u'>')
    {
        int32_t at = 0;
        const int name = RichMatchAttributeName(text, length, position, at);
        if (name < 0)
        {
            ++position;
            continue;
        }
        position = at;
        switch (name)
        {
        case kRichNameColor:
            tag.color = ParseTagColor(RichReadTagValue(text, length, position, true));
            tag.kind |= kRichTextColor;
            break;
        case kRichNameSize:
            tag.size = RichValueToInt(RichReadTagValue(text, length, position, true));
            tag.kind |= kRichTextSize;
            break;
        case kRichNameMaterial:
            tag.material = RichValueToInt(RichReadTagValue(text, length, position, true));
            tag.kind |= kRichTextMaterial;
            break;
        case kRichNameX:
        case kRichNameY:
        case kRichNameWidth:
        case kRichNameHeight:
        {
            const std::string value = RichReadTagValue(text, length, position, true);
            float* target = name == kRichNameX ? &tag.quadX : name == kRichNameY ? &tag.quadY : name == kRichNameWidth ? &tag.quadWidth : &tag.quadHeight;
            float parsed = 0.0f;
            if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
                *target = parsed;
            break;
        }
        default:
            // b, i and quad as attributes read nothing; the scan moves on from the '='.
            break;
        }
    }
}
} // namespace

ColorRGBA32 ParseTagColor(const std::string& value)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    if (!value.empty() && value[0] == '#')
    {
        std::string digits = value;
        if (value.size() == 4 || value.size() == 5)
        {
            digits = "#";
            for (size_t i = 1; i < value.size(); ++i)
                digits.append(2, value[i]);
        }
        if (digits.size() != 7 && digits.size() != 9)
            return white;
        ColorRGBA32 color(RichHexByte(digits[1], digits[2]), RichHexByte(digits[3], digits[4]), RichHexByte(digits[5], digits[6]), 255);
        if (digits.size() == 9)
            color.a = RichHexByte(digits[7], digits[8]);
        return color;
    }
    for (const RichNamedColor& named : kRichNamedColors)
    {
        if (CompareCaseInsensitive(value.c_str(), named.name) == 0)
            return named.color;
    }
    return white;
}

bool CheckTagNesting(const std::vector<RichTextTag>& tags)
{
    std::vector<int32_t> open;
    for (const RichTextTag& tag : tags)
    {
        if ((tag.kind & kRichTextClosing) == 0)
        {
            open.push_back(tag.kind);
            continue;
        }
        if (open.empty() || open.back() != (tag.kind & ~kRichTextClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

std::vector<RichTextTag> ParseRichTextTags(const char16_t* text, int32_t length)
{
    std::vector<RichTextTag> tags;
    if (text == nullptr)
        return tags;
    for (int32_t p = 0; p < length; ++p)
    {
        bool closing = false;
        int32_t position = 0;
        const int name = RichMatchTagName(text, length, p, closing, position);
        if (name < 0)
            continue;

        RichTextTag tag;
        tag.start = p;
        switch (name)
        {
        case kRichNameBold:
            tag.kind = kRichTextBold;
            break;
        case kRichNameItalic:
            tag.kind = kRichTextItalic;
            break;
        case kRichNameColor:
            tag.color = ParseTagColor(RichReadTagValue(text, length, position, false));
            tag.kind = kRichTextColor;
            break;
        case kRichNameSize:
            tag.size = RichValueToInt(RichReadTagValue(text, length, position, false));
            tag.kind = kRichTextSize;
            break;
        case kRichNameMaterial:
            tag.material = RichValueToInt(RichReadTagValue(text, length, position, false));
            tag.kind = kRichTextMaterial;
            break;
        case kRichNameQuad:
            tag.kind = kRichTextQuad;
            RichParseQuadAttributes(text, length, position, tag);
            break;
        default:
            // x, y, width and height are attribute names only: as a tag they close nothing.
            tag.kind = 0;
            break;
        }
        if (closing || tag.kind == 0)
            tag.kind |= kRichTextClosing;
        // The tag runs through its '>'; one left open at the end of the text runs to that end.
        tag.length = (position < length ? position + 1 : length) - p;
        tags.push_back(tag);
        if (name == kRichNameQuad && !closing)
        {
            RichTextTag end = tag;
            end.kind |= kRichTextClosing;
            end.length = 0;
            tags.push_back(end);
        }
        p = position;
    }
    if (!CheckTagNesting(tags))
        tags.clear();
    return tags;
}
