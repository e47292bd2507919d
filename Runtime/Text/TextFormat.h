#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"

struct RichTextTag;

// The format of the characters at one point of a text: style bits (1 bold, 2 italic), colour, size in
// points and the index of the material (submesh) they are drawn with.
struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
};

// The formats in force while a text's tags are walked: an opening tag pushes a copy of the top with its
// own bits applied, a closing tag takes the top off again.
class TextFormatStack
{
public:
    TextFormatStack() { Init(0, ColorRGBA32(255, 255, 255, 255), 0); }

    // One entry of that style, colour and size, material 0.
    void Init(int32_t style, ColorRGBA32 color, int32_t size);
    void Apply(const RichTextTag& tag);
    const TextFormat& Top() const { return m_Entries.back(); }
    size_t GetDepth() const { return m_Entries.size(); }

private:
    std::vector<TextFormat> m_Entries;
};
