#pragma once
#include <cstdint>

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

// Where a style puts a content's image and text inside its content rectangle. Image positions: 0 image
// left of the text, 1 image above it, 2 image only, 3 text only; alignment 0 to 8 is the text anchor
// (upper-left ... lower-right).
struct GUIContentLayout
{
    Rectf imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf textRect{0.0f, 0.0f, 0.0f, 0.0f};
    bool hasImage = false;
    bool hasText = false;
    Vector2f neededSize{0.0f, 0.0f};
};

// Fits the image (never scaled up, aspect kept) and places both by the alignment and the offset.
GUIContentLayout CalcContentLayout(const Rectf& contentRect, int32_t imagePosition, int32_t alignment, const Vector2f& imageSize,
                                   const Vector2f& textSize, const Vector2f& contentOffset);
