#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"

// Markup inside displayed text: <b>, <i>, <color=...>, <size=...>, <material=...> around a range and the
// self-closing <quad ...> image. The tag characters stay in the text; layout gives them zero width and
// applies each record when it reaches the record's start.

enum RichTextTagKind : int32_t
{
    kRichTextBold = 0x01,
    kRichTextItalic = 0x02,
    kRichTextColor = 0x04,
    kRichTextSize = 0x08,
    kRichTextMaterial = 0x10,
    kRichTextQuad = 0x20,
    kRichTextClosing = 0x8000,
};

struct RichTextTag
{
    int32_t start = 0;  // index of the tag's '<'
    int32_t length = 0; // '<' through '>' inclusive; 0 for the implicit closing record of a quad
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t kind = 0;
};

// Every tag of the text in order; empty when the text has none or when they do not nest (the text is
// then laid out with its tags as ordinary characters).
std::vector<RichTextTag> ParseRichTextTags(const char16_t* text, int32_t length);

// A colour value: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (hexadecimal digits, not validated) or one of
// the named colours, compared without regard to ASCII case; anything else is opaque white.
ColorRGBA32 ParseTagColor(const std::string& value);

// True when every closing record closes the innermost open record of the same kind and none stays open.
bool CheckTagNesting(const std::vector<RichTextTag>& tags);
