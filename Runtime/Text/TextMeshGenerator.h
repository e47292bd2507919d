#pragma once
#include <cfloat>
#include <cstdint>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextFormat.h"
#include "Runtime/UI/UIVertex.h"

namespace TextRendering
{
class Font;
}

// Everything one generation is given.
struct TextMeshGeneratorSettings
{
    const char16_t* text = nullptr;
    int32_t length = 0;
    TextRendering::Font* font = nullptr; // never null: callers put the default font in first
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;           // points; 0: the font's own size
    float tagSizeScale = 1.0f;  // multiplies every size tag
    float sizeFactor = 1.0f;    // multiplies the size and every size tag
    float wrapWidth = 0.0f;     // 0 or less: no wrapping
    float heightLimit = FLT_MAX;
    bool richText = true;
    bool pixelCorrect = false;  // advances, rectangles, kerning, heights and offsets rounded to whole units
    int32_t fontStyle = 0;
    float lineSpacing = 1.0f;
    int32_t alignment = 0;      // 0 left, 1 centre, 2 right; other values align nothing
    int32_t tabSize = 4;        // in space advances
    bool generateBeyondLimits = false;
};

// Lays one text out into four vertices per character (a degenerate quad for characters that draw
// nothing, so the quad of character i is always vertices 4i to 4i + 3), one 16-bit index list per
// material, the cursor position and advance of every character, and the first character and height of
// every line. The layout's y grows downward from the first line's top; lines lie around x = 0 by their
// alignment. One generator runs once: construct, Prepare, Generate, read the outputs.
class TextMeshGenerator
{
public:
    static constexpr int32_t kMaxMaterials = 8;
    static constexpr int32_t kMaxCharacters = 16382;

    // The output array belongs to the caller; its length decides how many characters are laid out.
    TextMeshGenerator(const TextMeshGeneratorSettings& settings, std::vector<UIVertex>& output);

    // Tags, characters requested from the font, tab width, line height, character count. False when even
    // the base line height does not fit the height limit.
    bool Prepare();
    // Lays out every character and the final newline; false when a line passed the height limit.
    bool Generate();
    Rectf GetTextRect() const;

    // The vertices written: the first GetVertexCount() of the output array.
    int32_t GetVertexCount() const { return m_WritePosition; }
    int32_t GetCharacterCount() const { return m_CharacterCount; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetAdvances() const { return m_Advances; }
    const std::vector<int32_t>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetCurrentLineHeight() const { return m_LineHeight; }
    float GetBaseLineHeight() const { return m_BaseLineHeight; }
    int32_t GetEffectiveSize() const { return m_EffectiveSize; }
    const std::vector<RichTextTag>& GetTags() const { return m_Tags; }

private:
    float Round(float value) const;
    float HeightForSize(int32_t size) const;
    float BaselineOffset(float height) const;
    float MaxCharacterHeight(int32_t first, int32_t last) const;
    void WriteQuad(const Vector2f positions[4], const Vector2f uvs[4], ColorRGBA32 color);
    void WriteDegenerateQuad();
    void AddQuadIndices(int32_t material, int32_t character);
    void MoveQuads(int32_t first, int32_t count, float dx, float dy);
    void MoveCursorPositions(int32_t first, int32_t count, float dx, float dy);
    void AlignLine(int32_t first, int32_t count, float width);
    void ApplyTagsAt(int32_t& i);
    bool PlaceGlyph(int32_t character, int32_t i);
    bool WrapWord(int32_t i);
    void PlaceSpace(int32_t i);
    bool PlaceTab(int32_t i);
    bool PlaceNewline(int32_t i, bool moveCursorPositions);
    float FindKerning(int32_t previous, int32_t current) const;

    TextMeshGeneratorSettings m_Settings;
    std::vector<UIVertex>& m_Output;
    std::vector<RichTextTag> m_Tags;
    TextFormatStack m_Formats;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Advances;
    std::vector<int32_t> m_LineStarts;
    std::vector<float> m_LineHeights;
    std::vector<float> m_CharacterHeights;

    int32_t m_EffectiveSize = 0;
    int32_t m_CharacterCount = 0;
    int32_t m_WritePosition = 0;
    int32_t m_MaterialCount = 1;
    int32_t m_TabWidth = 0;
    size_t m_TagCursor = 0;
    float m_CursorX = 0.0f;
    float m_CursorY = 0.0f;
    int32_t m_LineStart = 0;
    int32_t m_WordStart = 0;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_BreakLineWidth = 0.0f;
    float m_BreakCursorX = 0.0f;
    float m_PendingSpaceWidth = 0.0f;
    int32_t m_PendingSpaceCount = 0;
    float m_LargestLineWidth = 0.0f;
    float m_LineHeight = 0.0f;
    float m_BaseLineHeight = 0.0f;
    int32_t m_Previous = -1;
    bool m_Fits = true;
};
