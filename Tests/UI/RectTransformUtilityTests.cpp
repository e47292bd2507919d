/*
 * Checks screen point hit tests and pixel snapping against rectangles whose corners are known
 * exactly. A null camera makes a screen point count directly as a world position; with a camera,
 * the point goes through its view first. The tests use the same fixture as the canvas tests and so
 * belong to the same suite, where each test name must be unique within one program.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/UI/RectTransformUtility.h"

using UI::Canvas;

namespace
{
// Dereferences the result without a check, so the object must have a RectTransform, as those from
// MakeRectObject do.
RectTransform& RectUtilityTestRect(GameObject& gameObject) { return *AsRectTransform(QueryTransform(gameObject)); }

// A 100 x 50 rectangle with its lower left corner at (10, 20) in world space.
RectTransform& RectUtilityTestPlacedRect(GameObject& gameObject)
{
    RectTransform& rect = RectUtilityTestRect(gameObject);
    // A position places the pivot. With the pivot in the lower left corner, the position set below
    // is that corner; with a centred pivot it would be the middle of the rectangle.
    rect.SetPivot(Vector2f(0.0f, 0.0f));
    rect.SetSizeDelta(Vector2f(100.0f, 50.0f));
    rect.SetPosition(Vector3f(10.0f, 20.0f, 0.0f));
    return rect;
}
} // namespace

TEST_F(CanvasTest, ScreenPointsOnTheRectangleCountAsInside)
{
    RectTransform& rect = RectUtilityTestPlacedRect(MakeRectObject("Rect"));
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{10.0f, 20.0f}, true},   // a corner
        {{110.0f, 70.0f}, true},  // the opposite corner
        {{60.0f, 20.0f}, true},   // on the bottom edge
        {{60.0f, 45.0f}, true},   // inside
        {{9.9f, 45.0f}, false},   // just left
        {{60.0f, 70.1f}, false},  // just above
        {{200.0f, 45.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::RectangleContainsScreenPoint(&rect, c.point, nullptr), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(nullptr, Vector2f(-1e6f, 1e6f), nullptr)) << "no rectangle contains everything";

    // Turned by 45 degrees about its corner, the far side of the old box is outside.
    rect.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 45.0f * kDeg2Rad)));
    // Seen from the corner, the point is (95, 5). Turned back by 45 degrees it becomes about
    // (70.7, -63.6), below the bottom edge, though the unturned box contained it.
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(&rect, Vector2f(105.0f, 25.0f), nullptr));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(&rect, Vector2f(27.0f, 73.0f), nullptr)) << "the turned centre";
}

TEST_F(CanvasTest, ScreenPointsThroughACameraHitTheRectangleFromEitherSide)
{
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(300.0f);
    // Centred at (400, 300), the 800 x 600 view starts at the world origin, so screen (60, 45) is
    // world (60, 45).
    TransformOf(camera).SetPosition(Vector3f(400.0f, 300.0f, -10.0f));
    RectTransform& rect = RectUtilityTestPlacedRect(MakeRectObject("Rect"));
    // An orthographic camera of half height 300 over an 800 x 600 window maps screen to world 1:1.
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(&rect, Vector2f(60.0f, 45.0f), &camera));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(&rect, Vector2f(300.0f, 45.0f), &camera));
    // From the other side the camera's right axis points along -x, so the picture is mirrored:
    // world x = 60 appears at screen x = 740, while y is unchanged.
    TransformOf(camera).SetPositionAndRotation(Vector3f(400.0f, 300.0f, 10.0f),
                                               EulerToQuaternion(Vector3f(0.0f, 180.0f * kDeg2Rad, 0.0f)));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(&rect, Vector2f(800.0f - 60.0f, 45.0f), &camera)) << "seen from behind";
}

TEST_F(CanvasTest, PixelAdjustPointSnapsToTheCanvasPixelGrid)
{
    struct Case
    {
        int screenWidth;
        float scale;
        float expected;
    };
    // The canvas rectangle starts at x = -400 in both cases; canvas-space x is 10.3.
    const Case cases[] = {{800, 1.0f, 10.0f}, {1600, 2.0f, 10.5f}};
    for (const Case& c : cases)
    {
        // The window size is set before the canvas is made so that the canvas is fitted to it.
        // 1600 pixels at scale 2 are again 800 units wide.
        SetScreenSize(c.screenWidth, 600);
        Canvas& canvas = MakeCanvas("Canvas", UI::kCanvasScreenSpaceOverlay);
        canvas.SetScaleFactor(c.scale);
        ASSERT_FLOAT_EQ(RectUtilityTestRect(*canvas.GetGameObjectPtr()).GetRect().x, -400.0f);
        GameObject& element = MakeRectObject("Element", canvas.GetGameObjectPtr());
        const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(10.3f, 7.0f), QueryTransform(element), &canvas);
        EXPECT_NEAR(snapped.x, c.expected, 1e-4f) << "scale " << c.scale;
        canvas.SetEnabled(false);
    }
}

TEST_F(CanvasTest, PixelAdjustmentLeavesWorldCanvasesAndMissingObjectsAlone)
{
    Canvas& world = MakeCanvas("World", UI::kCanvasWorldSpace);
    GameObject& element = MakeRectObject("Element", world.GetGameObjectPtr());
    RectTransform& rect = RectUtilityTestRect(element);
    // Fractional sizes put the edges between pixels, so any snapping would show in the exact
    // comparisons below.
    rect.SetSizeDelta(Vector2f(10.3f, 20.7f));
    const Rectf r = rect.GetRect();
    EXPECT_EQ(UI::PixelAdjustRect(&rect, &world), r);
    EXPECT_EQ(UI::PixelAdjustRect(&rect, nullptr), r);
    EXPECT_EQ(UI::PixelAdjustRect(nullptr, &world), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(1.3f, 2.6f), &rect, &world), Vector2f(1.3f, 2.6f));
    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(1.3f, 2.6f), nullptr, &world), Vector2f(1.3f, 2.6f));

    // On an overlay canvas the edges land on whole pixels.
    Canvas& overlay = MakeCanvas("Overlay", UI::kCanvasScreenSpaceOverlay);
    GameObject& snapped = MakeRectObject("Snapped", overlay.GetGameObjectPtr());
    RectTransform& snappedRect = RectUtilityTestRect(snapped);
    snappedRect.SetSizeDelta(Vector2f(10.3f, 20.7f));
    // The edges at -5.15 and 5.15 snap to -5 and 5, and those at -10.35 and 10.35 to -10 and 10.
    // The height is therefore 20, although 20.7 rounded by itself would be 21.
    const Rectf adjusted = UI::PixelAdjustRect(&snappedRect, &overlay);
    EXPECT_NEAR(adjusted.x, -5.0f, 1e-4f);
    EXPECT_NEAR(adjusted.width, 10.0f, 1e-4f);
    EXPECT_NEAR(adjusted.y, -10.0f, 1e-4f);
    EXPECT_NEAR(adjusted.height, 20.0f, 1e-4f);
}
