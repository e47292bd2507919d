#pragma once
#include <cstdint>
#include <string>

class TextMeshCacheEntry;
struct ColorRGBA32;
struct Rectf;
struct Vector2f;

namespace TextRendering
{
class Font;

// What the rest of the engine (the immediate-mode GUI, engine shutdown) asks of the text-rendering
// module without linking it; published with SetITextRendering while the module runs, null otherwise.
// Main thread only.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    // The cached generated text for the string, font and settings (null font: the default font); null
    // when there is no font at all. The entry is valid for the current frame.
    virtual TextMeshCacheEntry* GetTextMeshGenerator(const std::u16string& text, Font* font, int32_t anchor, int32_t alignment,
                                                     bool richText, bool pixelCorrect, const ColorRGBA32& color, int32_t size,
                                                     float width, float tabSize, float lineSpacing, int32_t style) = 0;
    // The cursor in front of the character of the entry's text placed in the rectangle.
    virtual void GetCursorPosition(const TextMeshCacheEntry& entry, const Rectf& rect, int32_t index, Vector2f& position) = 0;
    // The character whose cell holds the point.
    virtual int32_t GetCursorIndexAtPosition(const TextMeshCacheEntry& entry, const Rectf& rect, const Vector2f& point) = 0;
    // Deletes every cached generated text.
    virtual void ClearTextMeshCache() = 0;
    // The number of characters that fit the width (see Font::CountCharactersInWidth).
    virtual int32_t CountCharactersInWidth(Font& font, const char16_t* text, int32_t count, int32_t size, int32_t style, float width) = 0;
};
} // namespace TextRendering
