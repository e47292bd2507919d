#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/Kits/Skarvik/K2KPoint.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"

namespace Skarvik
{
// One pixel of a split group: its place on the alpha grid (which may lie outside the image) and its
// mask value (255 for everything AddPixel adds).
class K2KSplitPixel final : public scripting::ScriptObject
{
public:
    int32_t Value = 0;
    int32_t X = 0;
    int32_t Y = 0;
};

class K2KSplitGroup;
using K2KSplitPixelList = scripting::List<scripting::Ref<K2KSplitPixel>>;
using K2KSplitGroupList = scripting::List<scripting::Ref<K2KSplitGroup>>;

// One future part of a destructible: the pixels it keeps, their bounding rectangle and, once built,
// its own alpha image cut out of the source. Islands and the quad fracturer fill groups; the split
// driver builds, multiplies and hands them on. Groups and their pixel records are pooled, and a group
// taken from the pool is empty. Main thread only.
class K2KSplitGroup final : public scripting::ScriptObject
{
public:
    K2KSplitGroup();
    ~K2KSplitGroup() override;

    scripting::Ref<K2KSplitPixelList> Pixels = K2KSplitPixelList::New();
    scripting::Ref<K2KByteArray> Data;
    // The union of the pixels' one-pixel rectangles; a place may occur more than once in Pixels.
    K2KRect Rect;

    // The groups taken for the current split.
    static const scripting::Ref<K2KSplitGroupList>& AllGroups();
    // A group from the pool (or a new one), listed in AllGroups when asked.
    static scripting::Ref<K2KSplitGroup> NewSplitGroup(bool listed);
    // Returns the group (when given) and every listed group to the pool, cleared, and empties AllGroups.
    static void ClearSplitGroups(const scripting::Ref<K2KSplitGroup>& group);

    // Pixel records back to their pool; no data, no rectangle.
    void Clear();
    void AddPixel(int32_t x, int32_t y);
    // The mask: one byte per pixel of Rect, each pixel's value at its place, 0 elsewhere.
    void BuildData();
    // Each mask byte times the source alpha under it (0 where Rect leaves the source image).
    void MultiplyAlpha(const scripting::Ref<K2KByteArray>& alpha, int32_t width, int32_t height);
    // Adds the pixels of a triangle, scan line by scan line.
    void FillTriangle(K2KPoint a, K2KPoint b, K2KPoint c);
    void FillTriangleHalf(int32_t y, int32_t direction, int32_t rows, float xA, float xB, float slopeA, float slopeB);
};
} // namespace Skarvik
