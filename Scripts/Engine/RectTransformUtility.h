#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Camera;
class Canvas;
class RectTransform;
class Transform;

// Screen-point conversions against rect transforms and the mirroring and axis swapping of layouts.
// A null camera means a screen-space overlay: screen points are world points. Axis codes: 0 x, 1 y;
// any other raises the vector index error before anything changes.
class RectTransformUtility : public scripting::ScriptObject
{
public:
    static bool RectangleContainsScreenPoint(const scripting::Ref<RectTransform>& rect, Vector2 screenPoint,
                                             const scripting::Ref<Camera>& camera);
    static Vector2 PixelAdjustPoint(Vector2 point, const scripting::Ref<Transform>& elementTransform, const scripting::Ref<Canvas>& canvas);
    static Rect PixelAdjustRect(const scripting::Ref<RectTransform>& rect, const scripting::Ref<Canvas>& canvas);

    // The camera's ray through the point; without a camera, the ray along +z from (x, y, -100).
    static Ray ScreenPointToRay(const scripting::Ref<Camera>& camera, Vector2 screenPoint);
    // Where the ray through the screen point meets the rect's plane. False, with the output at zero,
    // when the ray runs parallel to the plane or away from it; a null rect raises
    // System.NullReferenceException after the output was zeroed.
    static bool ScreenPointToWorldInRect(const scripting::Ref<RectTransform>& rect, Vector2 screenPoint, const scripting::Ref<Camera>& camera,
                                         Vector3& worldPoint);
    // The same point in the rect's own space (x and y).
    static bool ScreenPointToLocalInRect(const scripting::Ref<RectTransform>& rect, Vector2 screenPoint, const scripting::Ref<Camera>& camera,
                                         Vector2& localPoint);
    static Vector2 WorldToScreenPoint(const scripting::Ref<Camera>& camera, Vector3 worldPoint);

    // Mirrors the pivot along the axis and, unless keepPositioning, the anchored position and anchors
    // too. Children (when recursive) are mirrored first and always in full. A null or destroyed rect
    // is left alone.
    static void MirrorLayoutOnAxis(const scripting::Ref<RectTransform>& rect, int32_t axis, bool keepPositioning, bool recursive);
    // Exchanges x and y of the pivot and size delta and, unless keepPositioning, of the anchored
    // position and anchors.
    static void SwapLayoutAxes(const scripting::Ref<RectTransform>& rect, bool keepPositioning, bool recursive);
};
} // namespace QuarnEngine
