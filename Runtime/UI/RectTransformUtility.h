#pragma once
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Camera;
class RectTransform;
class Transform;

namespace UI
{
class Canvas;

// Whether the screen point lies inside the rectangle of `rect` (edges and corners included). Without a
// camera the rectangle's world x and y are compared with the point directly; with one, the camera's ray
// through the point is tested against the rectangle. A missing rect transform contains every point.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);

// The point of `element`'s space moved so that it lands on a whole pixel of the canvas (at the root
// canvas's scale factor); unchanged for a world-space canvas or when anything is missing.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);

// `element`'s rectangle with its edges on whole canvas pixels; unchanged under the same conditions as
// PixelAdjustPoint, (0, 0, 0, 0) without an element.
Rectf PixelAdjustRect(RectTransform* element, Canvas* canvas);
} // namespace UI
