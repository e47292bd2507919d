/*
 * Tests screen points against rectangles and aligns points and rectangles to a canvas's pixel
 * grid. The pixel functions first build a frame with the matrices between element and canvas
 * space, the scale factor and an offset for the ancestors' positions. They then add the offset,
 * project into canvas space, round there and project back. Without a usable frame they return the
 * input geometry unchanged.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// Element space to canvas space and back, with the canvas's pixel grid.
struct PixelSnapFrame
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    // The canvas's scale factor, used as a divisor; a completed frame never holds 0. The fields rx
    // and ry are the canvas rectangle's x and y.
    float k = 1.0f;
    float rx = 0.0f;
    float ry = 0.0f;
    Vector3f offset;
};

// Sum over the ancestors of `element` below the canvas transform of how far each local position is
// off the pixel grid, divided by k.
Vector3f RectUtilitySnapOffset(Transform& element, Transform& canvasTransform, float k)
{
    float x = 0.0f;
    float y = 0.0f;
    // Starts at the parent, so the element's own position does not count, and ends below the
    // canvas or at the top of the hierarchy.
    for (Transform* node = element.GetParent(); node != nullptr && node != &canvasTransform; node = node->GetParent())
    {
        const Vector3f& p = node->GetLocalPosition();
        // For p.x = 10.3 and k = 2 the position is 20.6 pixels, rounds to 21 and adds 0.4, which
        // is 0.2 after the division. With 0.4999 an exact half goes down: 2.5 becomes 2.
        x += std::floor(p.x * k + 0.4999f) - p.x * k;
        y += std::floor(p.y * k + 0.4999f) - p.y * k;
    }
    return Vector3f(x / k, y / k, 0.0f);
}

bool RectUtilityMakeFrame(Transform* element, Canvas* canvas, PixelSnapFrame& frame)
{
    // On false the frame is incomplete and must not be used.
    if (canvas == nullptr || element == nullptr || canvas->GetRenderMode() == kCanvasWorldSpace)
        return false;
    frame.k = canvas->GetScaleFactor();
    GameObject* canvasObject = canvas->GetGameObjectPtr();
    RectTransform* canvasRect = canvasObject != nullptr ? AsRectTransform(QueryTransform(*canvasObject)) : nullptr;
    if (frame.k == 0.0f || canvasRect == nullptr)
        return false;
    frame.toCanvas = canvasRect->GetWorldToLocalMatrix() * element->GetLocalToWorldMatrix();
    Matrix4x4f::InvertFull(frame.toCanvas, frame.fromCanvas);
    const Rectf& r = canvasRect->GetRect();
    frame.rx = r.x;
    frame.ry = r.y;
    // Needs k to be set and checked, since the offset is divided by it.
    frame.offset = RectUtilitySnapOffset(*element, *canvasRect, frame.k);
    return true;
}

// Projects an element-space point (already offset) into canvas space, snaps it and projects it back.
Vector3f RectUtilitySnap(const PixelSnapFrame& frame, const Vector3f& point)
{
    Vector3f q;
    frame.toCanvas.PerspectiveMultiplyPoint3(point, q);
    const float k = frame.k;
    // Rounds so that the scaled result lies a whole number of steps from rx. With k = 1, rx =
    // -50.5 and q.x = 3.2, the floor of 54.2 gives 54 and the result is 3.5. The depth is not
    // rounded.
    const Vector3f snapped((frame.rx + std::floor(k * q.x - frame.rx + 0.5f)) / k,
                           (frame.ry + std::floor(k * q.y - frame.ry + 0.5f)) / k, q.z);
    Vector3f back;
    frame.fromCanvas.PerspectiveMultiplyPoint3(snapped, back);
    return back;
}

// Distance 0 from the segment a-b, in x and y.
bool RectUtilityOnSegment(const Vector2f& a, const Vector2f& b, const Vector2f& p)
{
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross != 0.0f)
        return false;
    // A zero cross product holds along the endless line, so the point must also lie within the
    // segment's extent.
    return p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x) && p.y >= std::fmin(a.y, b.y) &&
           p.y <= std::fmax(a.y, b.y);
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera)
{
    // No rectangle means no restriction: every point counts as contained.
    if (rect == nullptr)
        return true;
    const Rectf r = rect->GetRect();
    // World-space corners in order around the outline. The triangles and the edge loop below both
    // depend on that order.
    const Vector3f corners[4] = {
        rect->TransformPoint(Vector3f(r.x, r.y, 0.0f)),
        rect->TransformPoint(Vector3f(r.x, r.y + r.height, 0.0f)),
        rect->TransformPoint(Vector3f(r.x + r.width, r.y + r.height, 0.0f)),
        rect->TransformPoint(Vector3f(r.x + r.width, r.y, 0.0f)),
    };
    if (camera != nullptr)
    {
        Ray ray;
        camera->ScreenPointToRay(screenPoint.x, screenPoint.y, ray.origin, ray.direction);
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // rectangle.
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
               IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
    }

    // Without a camera, world x and y are compared directly with the screen point. Each edge
    // crossed to the right of the point flips the result: in a square from 0 to 10, point (4, 5)
    // crosses only the edge at x = 10 and is inside.
    bool inside = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2f a(corners[i].x, corners[i].y);
        const Vector2f b(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y);
        if (RectUtilityOnSegment(a, b, screenPoint))
            return true;
        // The strict comparison on both ends counts a corner shared by two edges consistently and
        // skips horizontal edges, so the division below is never by zero.
        if ((a.y > screenPoint.y) != (b.y > screenPoint.y))
        {
            const float edgeX = a.x + (screenPoint.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (screenPoint.x < edgeX)
                inside = !inside;
        }
    }
    return inside;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    PixelSnapFrame frame;
    if (!RectUtilityMakeFrame(element, canvas, frame))
        return point;
    // The offset is added in element space, before the projection.
    const Vector3f result = RectUtilitySnap(frame, Vector3f(point.x + frame.offset.x, point.y + frame.offset.y, frame.offset.z));
    return Vector2f(result.x, result.y);
}

Rectf PixelAdjustRect(RectTransform* element, Canvas* canvas)
{
    if (element == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf r = element->GetRect();
    PixelSnapFrame frame;
    if (!RectUtilityMakeFrame(element, canvas, frame))
        return r;
    const Vector3f& o = frame.offset;
    // Each side is snapped through its midpoint, and only the coordinate across that side is used.
    const Vector3f left = RectUtilitySnap(frame, Vector3f(r.x, r.y + r.height / 2.0f, 0.0f) + o);
    const Vector3f bottom = RectUtilitySnap(frame, Vector3f(r.x + r.width / 2.0f, r.y, 0.0f) + o);
    const Vector3f right = RectUtilitySnap(frame, Vector3f(r.x + r.width, r.y + r.height / 2.0f, 0.0f) + o);
    const Vector3f top = RectUtilitySnap(frame, Vector3f(r.x + r.width / 2.0f, r.y + r.height, 0.0f) + o);
    // The size comes from the snapped sides and is not rounded by itself. Unrotated and unscaled,
    // with k = 1, rx = 0 and no offset, sides at 0.3 and 10.7 become 0 and 11, so a width of 10.4
    // becomes 11.
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
