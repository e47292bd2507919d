#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/UI/UIVertex.h"

namespace TextRendering
{
class Font;
}

// One character's cursor (in front of it) and advance, and one line's first character and height, as
// scripts read them (same layout as the script-side records).
struct UICharInfo
{
    Vector2f cursorPosition;
    float advance;
};
static_assert(sizeof(UICharInfo) == 12, "copied byte for byte to and from scripts");

struct UILineInfo
{
    int32_t startCharIndex;
    int32_t height;
};
static_assert(sizeof(UILineInfo) == 8, "copied byte for byte to and from scripts");

// What a script text generator lays out: the text in a box (pivot at the origin, y up), with best fit.
struct TextBoxSettings
{
    TextRendering::Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float sizeScale = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontStyle = 0;
    bool richText = true;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    int32_t verticalLimitMode = 0;   // 0 limited by the box, 1 unlimited
    int32_t horizontalLimitMode = 0; // 0 wraps at the box, 1 unlimited
    bool boundsFromText = false;
    int32_t anchor = 0;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    bool generateBeyondLimits = false;
};

// The native half of a script text generator: the vertices, characters and lines of its last layout.
class NativeTextGenerator
{
public:
    // False (the arrays keep what they held) without a font; otherwise the results replace the last.
    bool Populate(const std::string& text, const TextBoxSettings& settings);

    std::vector<UIVertex> vertices;
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    bool valid = false;
    Vector2f rectExtents{0.0f, 0.0f};
    int32_t vertexCount = 0;
    int32_t bestFitSize = 0;
};

// Where a text block goes inside a box whose pivot is at the origin: the anchor's column and row, the
// height difference being the part of the box the text leaves free.
Vector3f ComputeAnchorOffset(Vector2f box, int32_t anchor, Vector2f pivot, bool round, float heightDifference);
