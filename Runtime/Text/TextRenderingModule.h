#pragma once
#include "Runtime/Core/ITextRendering.h"

namespace TextRendering
{
// The text-rendering module: the module interface over the text mesh cache and the fonts. One instance
// lives from the module's start-up to its clean-up; it has no state of its own.
class TextRenderingModule : public ITextRendering
{
public:
    TextMeshCacheEntry* GetTextMeshGenerator(const std::u16string& text, Font* font, int32_t anchor, int32_t alignment, bool richText,
                                             bool pixelCorrect, const ColorRGBA32& color, int32_t size, float width, float tabSize,
                                             float lineSpacing, int32_t style) override;
    void GetCursorPosition(const TextMeshCacheEntry& entry, const Rectf& rect, int32_t index, Vector2f& position) override;
    int32_t GetCursorIndexAtPosition(const TextMeshCacheEntry& entry, const Rectf& rect, const Vector2f& point) override;
    void ClearTextMeshCache() override;
    int32_t CountCharactersInWidth(Font& font, const char16_t* text, int32_t count, int32_t size, int32_t style, float width) override;

    static void StartUp();
    static void CleanUp();
};

} // namespace TextRendering
