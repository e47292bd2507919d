/*
 * Lays out a string in a box and stores the vertices, character cursors and line records for
 * scripts. Populate turns the settings into a layout request and runs a TextMeshGenerator over it;
 * with best fit it repeats this over a binary search of font sizes, then once more at the chosen
 * size. Only the last pass is published, moved by ComputeAnchorOffset to sit around the pivot and
 * flipped from y down to y up. Every pass writes into the same vertex array, so its contents are
 * provisional until Populate returns.
 */
#include "Runtime/Text/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
constexpr int32_t kTextBoxMaximumSize = 1000;

// floor(value x scale), capped at the largest size a script may ask for; a value no int holds gives the
// cap (or, far below zero, the smallest int).
int32_t TextBoxScaledSize(int32_t value, float scale)
{
    const float scaled = std::floor(float(value) * scale);
    // NaN (zero times an infinite scale, say) has to go first: it fails both comparisons below and
    // would reach the integer cast, which is undefined for it. An ordinary case: 13 x 1.5 = 19.5
    // gives 19.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= float(kTextBoxMaximumSize))
        return kTextBoxMaximumSize;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(scaled);
}

UIVertex TextBoxDefaultVertex()
{
    UIVertex vertex;
    vertex.position = Vector3f(0.0f, 0.0f, 0.0f);
    vertex.normal = Vector3f(0.0f, 0.0f, -1.0f);
    vertex.color = ColorRGBA32(255, 255, 255, 255);
    vertex.uv0 = Vector2f(0.0f, 0.0f);
    vertex.uv1 = Vector2f(0.0f, 0.0f);
    vertex.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    return vertex;
}
} // namespace

// Works in y-down layout space; the caller negates y afterwards. For a 100 x 40 box, anchor 4,
// pivot (0.5, 0.5) and 20 units of free height, ox = 50 and oy = 10, so the result is (0, -10):
// text 20 high then spans 10 above to 10 below the pivot.
Vector3f ComputeAnchorOffset(Vector2f box, int32_t anchor, Vector2f pivot, bool round, float heightDifference)
{
    float ox = 0.0f;
    if (anchor == 1 || anchor == 4 || anchor == 7)
        ox = box.x * 0.5f;
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        ox = box.x;
    float oy = 0.0f;
    if (anchor == 6 || anchor == 7 || anchor == 8)
        oy = heightDifference;
    else if (anchor == 3 || anchor == 4 || anchor == 5)
        oy = heightDifference * 0.5f;
    // Only the anchor part is rounded, halves upwards (2.5 to 3, -2.5 to -2); the pivot part may
    // still leave a fraction.
    if (round)
    {
        ox = std::floor(ox + 0.5f);
        oy = std::floor(oy + 0.5f);
    }
    return Vector3f(ox - pivot.x * box.x, oy - (1.0f - pivot.y) * box.y, 0.0f);
}

bool NativeTextGenerator::Populate(const std::string& text, const TextBoxSettings& settings)
{
    valid = false;
    if (settings.font == nullptr)
        return false;

    // The alignment follows the anchor's column, because the lines lie around x = 0 by alignment
    // and ComputeAnchorOffset adds the matching none, half or all of the width.
    const int32_t anchor = settings.anchor;
    int32_t alignment = 0;
    if (anchor == 1 || anchor == 4 || anchor == 7)
        alignment = 1;
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        alignment = 2;

    // The small slack keeps text that exactly fills the box from failing through float rounding.
    const float w = settings.boxWidth * settings.sizeScale + 0.0001f;
    const float h = settings.boxHeight * settings.sizeScale + 0.0001f;
    const float heightLimit = settings.verticalLimitMode == 1 ? FLT_MAX : h;
    const float wrapWidth = settings.horizontalLimitMode == 1 ? FLT_MAX : w;

    const int32_t size = TextBoxScaledSize(settings.fontSize, settings.sizeScale);
    const int32_t minimum = TextBoxScaledSize(settings.bestFitMinSize, settings.sizeScale);
    // A maximum below the minimum is raised to it, so 10 and 5 search the single size 10.
    const int32_t maximum = TextBoxScaledSize(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), settings.sizeScale);
    int32_t start = size;
    if (settings.bestFit)
    {
        if (maximum < start)
            start = maximum;
        if (minimum > start)
            start = minimum;
    }

    // Four vertices per UTF-8 byte plus one spare quad: "abc" gets 16. UTF-16 never needs more
    // units than UTF-8 needs bytes, so counting bytes is enough.
    const size_t slots = text.size() * 4 + 4;
    vertices.resize(slots, TextBoxDefaultVertex());
    const std::u16string units = scripting::Utf8ToUtf16(text);

    int32_t current = start;
    int32_t best = start;
    int32_t lo = minimum;
    int32_t hi = maximum;
    float factor = 1.0f;
    bool final = false;
    for (;;)
    {
        TextMeshGeneratorSettings layout;
        layout.text = units.data();
        layout.length = int32_t(units.size());
        layout.font = settings.font;
        layout.color = settings.color;
        // The base size stays at start in every pass; best fit tries other sizes through
        // sizeFactor alone, e.g. 15 from a start of 20 as 0.75.
        layout.size = start;
        layout.wrapWidth = wrapWidth;
        layout.heightLimit = heightLimit;
        layout.richText = settings.richText;
        layout.fontStyle = settings.fontStyle;
        layout.tagSizeScale = settings.sizeScale;
        layout.lineSpacing = settings.lineSpacing;
        layout.sizeFactor = factor;
        layout.alignment = alignment;
        layout.tabSize = 4;
        layout.pixelCorrect = true;
        layout.generateBeyondLimits = settings.generateBeyondLimits;
        TextMeshGenerator generator(layout, vertices);
        const bool ok = generator.Prepare() && generator.Generate();

        if (!settings.bestFit || final)
        {
            bestFitSize = current;
            int32_t placement = anchor;
            // If a line is taller than the box, middle and lower anchors move to the top row of
            // their column, as 7 % 3 = 1.
            if (generator.GetCurrentLineHeight() > heightLimit && anchor >= 3 && anchor <= 8)
                placement = anchor % 3;
            const Rectf textRect = generator.GetTextRect();
            rectExtents.x = (settings.horizontalLimitMode == 1 && settings.boundsFromText) ? textRect.width : w;
            rectExtents.y = (settings.verticalLimitMode == 1 && settings.boundsFromText) ? textRect.height : h;
            const Vector3f offset = ComputeAnchorOffset(rectExtents, placement, Vector2f(settings.pivotX, settings.pivotY), true,
                                                        rectExtents.y - textRect.height);
            // The offset is added before the sign change, since both it and the generated
            // positions are y down. The cursors below need the same treatment to stay in line with
            // the glyphs.
            const int32_t written = generator.GetVertexCount();
            for (int32_t v = 0; v < written; ++v)
            {
                Vector3f& position = vertices[size_t(v)].position;
                position.x += offset.x;
                position.y = -(position.y + offset.y);
                position.z += offset.z;
            }
            const std::vector<Vector2f>& cursors = generator.GetCursorPositions();
            const std::vector<float>& advances = generator.GetAdvances();
            characters.resize(cursors.size());
            for (size_t c = 0; c < cursors.size(); ++c)
                characters[c] = UICharInfo{Vector2f(cursors[c].x + offset.x, -(cursors[c].y + offset.y)), advances[c]};
            const std::vector<int32_t>& starts = generator.GetLineStarts();
            const std::vector<float>& heights = generator.GetLineHeights();
            lines.resize(starts.size());
            // The upper clamp is the largest float below 2^31, as converting anything beyond the
            // int range is undefined. Fractions are cut off: 18.9 becomes 18.
            for (size_t l = 0; l < starts.size(); ++l)
                lines[l] = UILineInfo{starts[l], int32_t(std::clamp(heights[l], -2147483648.0f, 2147483520.0f))};
            vertexCount = written;
            vertices.resize(size_t(written));
            valid = true;
            return valid;
        }

        if (ok)
        {
            best = current;
            lo = current;
        }
        else
            hi = current - 1;
        // Happens when the size that failed was lo itself, as when the search starts at the
        // minimum. Collapsing the range makes the next pass the final one.
        if (hi < lo)
        {
            hi = minimum;
            lo = minimum;
        }
        // The step is at least 1 while hi > lo, so current lies above lo and either outcome
        // narrows the range; that is what ends the loop. With lo 20 and hi 25 it is int(3.49) = 3,
        // so 23 is tried next.
        const int32_t step = int32_t(float(hi - lo) * 0.5f + 0.99999994f);
        final = hi == lo;
        current = final ? best : lo + step;
        // current / start with a start size of 0 is infinite, and the generator's sizes scaled by it
        // come out NaN; the factor then stays 1.
        factor = start != 0 ? float(current) / float(start) : 1.0f;
        vertices.resize(slots, TextBoxDefaultVertex());
    }
}
