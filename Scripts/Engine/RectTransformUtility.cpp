/*
 * Converts points between screen, world and rectangle space, and flips or transposes the layout of
 * rectangles. Point conversion is a chain: a screen point becomes a ray, the ray meets the plane
 * of the rectangle, and the hit is taken into local space. Without a camera, screen and world x
 * and y are treated as the same coordinates. The layout methods change the rectangle they are
 * given and can descend through its children, while containment and pixel adjustment are left to
 * native functions.
 */
#include "Scripts/Engine/RectTransformUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/CanvasBindings.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"

namespace QuarnEngine
{
namespace
{
// The three slots differ in shape: one returns a flag, one writes its answer through a pointer,
// and one returns a rectangle by value.
struct RectTransformUtilityWrapperSlots
{
    detail::WrapperSlot<canvas_bindings::ContainsScreenPointFn> rectangleContainsScreenPoint{
        "QuarnEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(QuarnEngine.RectTransform,QuarnEngine.Vector2&,"
        "QuarnEngine.Camera)"};
    detail::WrapperSlot<canvas_bindings::PixelAdjustPointFn> pixelAdjustPoint{
        "QuarnEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(QuarnEngine.Vector2&,QuarnEngine.Transform,QuarnEngine.Canvas,"
        "QuarnEngine.Vector2&)"};
    detail::WrapperSlot<canvas_bindings::PixelAdjustRectFn> pixelAdjustRect{
        "QuarnEngine.RectTransformUtility::PixelAdjustRect(QuarnEngine.RectTransform,QuarnEngine.Canvas)"};
};
RectTransformUtilityWrapperSlots g_RectTransformUtilitySlots;

// Calls visit on every live rect-transform child, re-reading the child count before each step.
template<class Visit>
void RectUtilityForEachRectChild(const scripting::Ref<RectTransform>& rect, Visit visit)
{
    // Visits direct children only. Deeper levels are reached because the visitors below call their
    // own method again with recursion on.
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        scripting::Ref<RectTransform> child = detail::CastReference<RectTransform>(rect->GetChild(i));
        if (Object::OperatorNotEqual(child, nullptr))
            visit(child);
    }
}

Vector2 RectUtilitySwapped(const Vector2& value)
{
    return Vector2(value.y, value.x);
}
} // namespace

bool RectTransformUtility::RectangleContainsScreenPoint(const scripting::Ref<RectTransform>& rect, Vector2 screenPoint,
                                                        const scripting::Ref<Camera>& camera)
{
    const Vector2f point = detail::AsNative<Vector2f>(screenPoint);
    // The camera is handed over without the null comparison that the ray and projection methods
    // make, so its absence is left for the native function to handle.
    return g_RectTransformUtilitySlots.rectangleContainsScreenPoint()(rect.Get(), &point, camera.Get()) != 0;
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, const scripting::Ref<Transform>& elementTransform,
                                               const scripting::Ref<Canvas>& canvas)
{
    const Vector2f local = detail::AsNative<Vector2f>(point);
    // Receives the adjusted point, since this native call reports through its last argument.
    Vector2f result(0.0f, 0.0f);
    g_RectTransformUtilitySlots.pixelAdjustPoint()(&local, elementTransform.Get(), canvas.Get(), &result);
    return detail::AsNative<Vector2>(result);
}

Rect RectTransformUtility::PixelAdjustRect(const scripting::Ref<RectTransform>& rect, const scripting::Ref<Canvas>& canvas)
{
    return detail::AsNative<Rect>(g_RectTransformUtilitySlots.pixelAdjustRect()(rect.Get(), canvas.Get()));
}

Ray RectTransformUtility::ScreenPointToRay(const scripting::Ref<Camera>& camera, Vector2 screenPoint)
{
    if (Object::OperatorNotEqual(camera, nullptr))
        return camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    // With no camera the ray runs along +z from z -100. Screen point (300, 200) starts at (300,
    // 200, -100) and meets the plane z 0 after 100 units.
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3(0.0f, 0.0f, 1.0f));
}

bool RectTransformUtility::ScreenPointToWorldInRect(const scripting::Ref<RectTransform>& rect, Vector2 screenPoint,
                                                    const scripting::Ref<Camera>& camera, Vector3& worldPoint)
{
    // Cleared first, so the output is defined even when the method returns false.
    worldPoint = Vector3(0.0f, 0.0f, 0.0f);
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    // The plane passes through the rectangle's position and faces its local -z direction. It has
    // no borders, so a point outside the rectangle's edges can still succeed, and callers that
    // care must test containment separately.
    const Plane plane(Quaternion::MultiplyVector(rect->get_rotation(), Vector3(0.0f, 0.0f, -1.0f)), rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    // enter is the distance along the ray. For an unrotated rectangle at z 0 and the camera-less
    // ray from (300, 200, -100), it is 100 and the hit is (300, 200, 0).
    worldPoint = ray.get_origin() + Vector3::Multiply(ray.get_direction(), enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalInRect(const scripting::Ref<RectTransform>& rect, Vector2 screenPoint,
                                                    const scripting::Ref<Camera>& camera, Vector2& localPoint)
{
    localPoint = Vector2(0.0f, 0.0f);
    Vector3 worldPoint;
    if (!ScreenPointToWorldInRect(rect, screenPoint, camera, worldPoint))
        return false;
    // The hit lies on the rectangle's own plane, so local z carries no information and is dropped.
    // The result is measured from the transform's position, not from a corner.
    const Vector3 local = rect->InverseTransformPoint(worldPoint);
    localPoint = Vector2(local.x, local.y);
    return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const scripting::Ref<Camera>& camera, Vector3 worldPoint)
{
    // Matches the camera-less ray: world (300, 200, 7) maps to screen (300, 200), and the depth is
    // lost.
    if (Object::OperatorEqual(camera, nullptr))
        return Vector2(worldPoint.x, worldPoint.y);
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return Vector2(screen.x, screen.y);
}

void RectTransformUtility::MirrorLayoutOnAxis(const scripting::Ref<RectTransform>& rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (Object::OperatorEqual(rect, nullptr))
        return;
    // Children always get keepPositioning false, whatever the caller passed, so that their
    // arrangement inside this rectangle is mirrored too. The caller's flag applies to the top
    // rectangle alone.
    if (recursive)
        RectUtilityForEachRectChild(rect, [axis](const scripting::Ref<RectTransform>& child) { MirrorLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = rect->get_pivot();
    // Reflects the pivot about the middle of the axis: 0.2 becomes 0.8, and 0.5 stays.
    pivot.set_Item(axis, 1.0f - pivot[axis]);
    rect->set_pivot(pivot);
    // From here on the code changes where the rectangle sits in its parent, which the flag asks to
    // leave alone.
    if (keepPositioning)
        return;

    Vector2 anchored = rect->get_anchoredPosition();
    anchored.set_Item(axis, -anchored[axis]);
    rect->set_anchoredPosition(anchored);

    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Saved because anchorMin is overwritten before anchorMax is worked out. The two trade places
    // as they are reflected, which keeps them in order: 0.1 and 0.4 become 0.6 and 0.9.
    const float oldMin = anchorMin[axis];
    anchorMin.set_Item(axis, 1.0f - anchorMax[axis]);
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(const scripting::Ref<RectTransform>& rect, bool keepPositioning, bool recursive)
{
    if (Object::OperatorEqual(rect, nullptr))
        return;
    // As with mirroring, children are swapped in full even when this rectangle keeps its position.
    if (recursive)
        RectUtilityForEachRectChild(rect, [](const scripting::Ref<RectTransform>& child) { SwapLayoutAxes(child, false, true); });

    // Pivot and size delta are exchanged in either mode, so a size delta of (200, 50) becomes (50,
    // 200).
    rect->set_pivot(RectUtilitySwapped(rect->get_pivot()));
    rect->set_sizeDelta(RectUtilitySwapped(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    // Position and anchors turn together. Anchors (0, 0.5) and (1, 0.5), a stretch across the
    // parent, become (0.5, 0) and (0.5, 1), a stretch up it. A second identical call restores the
    // layout.
    rect->set_anchoredPosition(RectUtilitySwapped(rect->get_anchoredPosition()));
    rect->set_anchorMin(RectUtilitySwapped(rect->get_anchorMin()));
    rect->set_anchorMax(RectUtilitySwapped(rect->get_anchorMax()));
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RectTransformUtility, "QuarnEngine.dll", "QuarnEngine", "RectTransformUtility")
{
    using QuarnEngine::RectTransformUtility;
    // No constructor or field is registered, as the methods work purely on their arguments.
    c.Method<&RectTransformUtility::RectangleContainsScreenPoint>("RectangleContainsScreenPoint");
    c.Method<&RectTransformUtility::PixelAdjustPoint>("PixelAdjustPoint");
    c.Method<&RectTransformUtility::PixelAdjustRect>("PixelAdjustRect");
    c.Method<&RectTransformUtility::ScreenPointToRay>("ScreenPointToRay");
    c.Method<&RectTransformUtility::ScreenPointToWorldInRect>("ScreenPointToWorldInRect");
    c.Method<&RectTransformUtility::ScreenPointToLocalInRect>("ScreenPointToLocalInRect");
    c.Method<&RectTransformUtility::WorldToScreenPoint>("WorldToScreenPoint");
    c.Method<&RectTransformUtility::MirrorLayoutOnAxis>("MirrorLayoutOnAxis");
    c.Method<&RectTransformUtility::SwapLayoutAxes>("SwapLayoutAxes");
}
