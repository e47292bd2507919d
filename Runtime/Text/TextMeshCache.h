#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Mesh;
class TextMeshGenerator;
struct UIVertex;
namespace TextRendering
{
class Font;
}

// One generated text: its mesh, text rectangle and cursor positions, under the text and the layout
// settings it was made with. The cache owns it; callers keep it for the current frame only.
class TextMeshCacheEntry
{
public:
    TextMeshCacheEntry() = default;
    ~TextMeshCacheEntry();
    TextMeshCacheEntry(const TextMeshCacheEntry&) = delete;
    TextMeshCacheEntry& operator=(const TextMeshCacheEntry&) = delete;

    // Where the text's origin goes inside the rectangle (y grows downward), by the anchor.
    Vector2f GetAnchorOffset(const Rectf& rect) const;
    // The cursor in front of the character (clamped to the text) with the text placed in the rectangle.
    Vector2f GetCursorPosition(const Rectf& rect, int32_t index) const;
    // The character whose cell holds the point, with the text placed in the rectangle.
    int32_t GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const;

    void Generate(TextRendering::Font& font);

    Mesh* mesh = nullptr;
    int32_t font = 0;
    Rectf textRect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t anchor = 0;
    bool pixelCorrect = false;
    float width = 0.0f;
    int32_t alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = true;
    int32_t size = 0;
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    std::u16string text;
    std::vector<Vector2f> cursorPositions;
    int32_t lastUsedFrame = 0;

private:
    int32_t m_MeshID = 0; // the mesh is destroyed with the entry only while it is still this one
    void BuildMesh(const TextMeshGenerator& generator, const std::vector<UIVertex>& vertices);
};

// The entry for the text and settings, made (and generated) on a miss. A null font is the default font;
// null only when there is none. Anchor 9 matches an entry of any anchor and alignment (new entries get 0);
// alignment 3 follows the anchor's column.
TextMeshCacheEntry* GetTextMeshGenerator(const std::u16string& text, TextRendering::Font* font, int32_t anchor, int32_t alignment,
                                         bool richText, bool pixelCorrect, ColorRGBA32 color, int32_t size, float width, float tabSize,
                                         float lineSpacing, int32_t style);
// Deletes the entries nobody asked for during more than 5 frames; once per frame.
void PurgeUnusedTextMeshes();
// Deletes every entry.
void ClearTextMeshCache();
// The entries, oldest first.
const std::vector<TextMeshCacheEntry*>& GetTextMeshCacheEntries();
