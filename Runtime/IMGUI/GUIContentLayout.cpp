#include "Runtime/IMGUI/GUIContentLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
float GUILayoutSnap(float value) { return std::floor(value + 0.5f); }
float GUILayoutClampUnit(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

Vector2f GUIScaleImage(const Vector2f& image, float scale)
{
    return Vector2f(GUILayoutSnap(scale * image.x), GUILayoutSnap(scale * image.y));
}
} // namespace

GUIContentLayout CalcContentLayout(const Rectf& r, int32_t imagePosition, int32_t alignment, const Vector2f& imageSize,
                                   const Vector2f& textSize, const Vector2f& contentOffset)
{
    GUIContentLayout layout;
    Vector2f image = imageSize;
    float w = 0.0f;
    float h = 0.0f;
    switch (imagePosition)
    {
    case 0:
        if (imageSize.x > 0.0f)
            image = GUIScaleImage(imageSize, GUILayoutClampUnit(std::min((r.width - textSize.x) / imageSize.x, r.height / imageSize.y)));
        w = image.x + textSize.x;
        h = std::max(image.y, textSize.y);
        break;
    case 1:
        if (imageSize.x > 0.0f)
            image = GUIScaleImage(imageSize, GUILayoutClampUnit(std::min((r.height - textSize.y) / imageSize.y, r.width / imageSize.x)));
        w = std::max(image.x, textSize.x);
        h = image.y + textSize.y;
        break;
    case 2:
        if (imageSize.x > 0.0f)
            image = GUIScaleImage(imageSize, std::min(std::min(r.width / imageSize.x, r.height / imageSize.y), 1.0f));
        w = image.x;
        h = image.y;
        break;
    case 3:
        w = textSize.x;
        h = textSize.y;
        break;
    default: return layout;
    }
    layout.neededSize = Vector2f(w, h);
    const bool anchored = alignment >= 0 && alignment < 9;
    const float ax = anchored ? static_cast<float>(alignment % 3) * 0.5f : 0.0f;
    const float ay = anchored ? static_cast<float>(alignment / 3) * 0.5f : 0.0f;
    const float left = GUILayoutSnap(r.x + ax * (r.width - w) + contentOffset.x);
    const float top = GUILayoutSnap(r.y + ay * (r.height - h) + contentOffset.y);
    switch (imagePosition)
    {
    case 0:
        layout.imageRect = Rectf(left, top + (h - image.y) / 2.0f, image.x, image.y);
        layout.textRect = Rectf(image.x > 0.0f ? left + image.x + 1.0f : left, top + (h - textSize.y) / 2.0f, textSize.x, textSize.y);
        break;
    case 1:
        layout.imageRect = Rectf(GUILayoutSnap(left + (w - image.x) / 2.0f), top, image.x, image.y);
        layout.textRect = Rectf(GUILayoutSnap(left + (w - textSize.x) / 2.0f), top + image.y, textSize.x, textSize.y);
        break;
    case 2: layout.imageRect = Rectf(GUILayoutSnap(left + (w - image.x) / 2.0f), top, image.x, image.y); break;
    default: layout.textRect = Rectf(left, top, textSize.x, textSize.y); break;
    }
    layout.hasImage = imagePosition != 3 && layout.imageRect.width > 0.0f;
    layout.hasText = imagePosition != 2 && layout.textRect.width > 0.0f;
    return layout;
}
