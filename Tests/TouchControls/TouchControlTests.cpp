// The touch-control base on the headless player: shapes and the hit test, the conversions between
// screen, world, local and normalised space, hit priority and picking, show/hide reasons with the
// alpha fade, the connections to ancestors, and placement of floating controls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Kits/TouchControls/ControlFollowerBase.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Ruskel2::InputRig;
using Ruskel2::TouchControl;
using scripting::Ref;
using Shape = TouchControl::ControlShape;
using Hit = TouchControl::TouchControlHit;
using HitList = TouchControl::TouchControlHitList;

namespace TouchControlsTests
{
// A control that counts what the base asks of it.
class CountingControl : public TouchControl
{
public:
    // These two overrides only count and do not chain to the base, so a change in the numbers
    // shows exactly how often the base asked for a clear or a release.
    void ClearControlState() override { ++clears; }
    void ReleaseAllTouches() override { ++releases; }
    // Returning true tells the caller that the touch was taken back, and the recorded mode lets a
    // test tell a swipe-off from other endings.
    bool OnTouchEnd(Ruskel2::PointerTouch*, TouchEndMode endMode) override
    {
        endModes.push_back(endMode);
        return true;
    }

    int clears = 0;
    int releases = 0;
    std::vector<TouchEndMode> endModes;
    int inits = 0;
    int updates = 0;
    // Counted in OnControlDestroy, which a test reads through its own reference after the object
    // has been destroyed.
    int destroys = 0;
    // Whether the rig was connected when the subclass initialised.
    bool rigAtInit = false;

protected:
    void OnControlInit() override
    {
        ++inits;
        // Read during initialisation on purpose: asking later could not show whether the rig was
        // connected before or after the subclass ran.
        rigAtInit = GetRig() != nullptr;
    }
    void OnControlUpdate() override { ++updates; }
    void OnControlDestroy() override { ++destroys; }
};

// An animator that records each update it is given: 'i' instant, 'a' animated.
class RecordingAnimator : public Ruskel2::ControlFollowerBase
{
public:
    std::string seen;

protected:
    // One letter per call keeps both the number and the order of updates, so "iaa" means one
    // instant update followed by two animated ones.
    void UpdateAnimator(bool instant) override { seen += instant ? 'i' : 'a'; }
};
} // namespace TouchControlsTests

SCRIPT_REGISTER_CLASS(TouchControlsTests::CountingControl, "TouchControlsTests.dll", "TouchControlsTests", "CountingControl")
{
    c.Base<Ruskel2::TouchControl>();
}
SCRIPT_REGISTER_CLASS(TouchControlsTests::RecordingAnimator, "TouchControlsTests.dll", "TouchControlsTests", "RecordingAnimator")
{
    c.Base<Ruskel2::ControlFollowerBase>();
}

namespace
{
using TouchControlsTests::CountingControl;

// The tolerance applies to each axis separately and includes its limit. A NaN in either point
// makes the comparison false, so a broken conversion fails the check instead of slipping through.
bool Near(Vector2 a, Vector2 b, float tolerance = 1e-3f) { return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance; }
bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}
// Text overloads exist for failure messages only; no expectation compares their output.
std::string Text(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
std::string Text(Vector3 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")"; }
} // namespace

// An empty scene; controls and their ancestors made at run time.
class TouchControlScene : public ::testing::Test
{
protected:
    // A failed assertion here is fatal to the fixture's setup, and the test framework then skips
    // the test body, so no test runs on a harness that did not start.
    void SetUp() override { ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError(); }
    // The active rig and the mobile mode are set through static functions and do not belong to the
    // fixture. They are put back before the harness stops, so that one test cannot change what the
    // next one starts with.
    void TearDown() override
    {
        Ruskel2::RuskelInput::SetActiveRig(nullptr);
        Ruskel2::RuskelInput::SetMobileMode(Ruskel2::MobileMode::Enabled);
        harness.Stop();
    }

    static Ref<QuarnEngine::GameObject> Make(const std::string& name, const Ref<QuarnEngine::GameObject>& parent = nullptr)
    {
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        // Attaching happens before any component is added by the callers, which matters for
        // controls: they look for their ancestors when they are added.
        if (parent)
            object->get_transform()->SetParent(parent->get_transform(), false);
        return object;
    }
    // A rect transform of the size, pivot and anchors in the middle, at the local position.
    static Ref<QuarnEngine::RectTransform> Rect(const Ref<QuarnEngine::GameObject>& object, float width, float height, Vector3 position = {})
    {
        Ref<QuarnEngine::RectTransform> rect = object->AddComponent<QuarnEngine::RectTransform>();
        EXPECT_TRUE(rect);
        // The reference is taken again from the object, so that the settings below go to the
        // transform the object really uses now that the component has been added.
        rect = scripting::RefCast<QuarnEngine::RectTransform>(object->get_transform());
        rect->set_anchorMin(Vector2(0.5f, 0.5f));
        rect->set_anchorMax(Vector2(0.5f, 0.5f));
        rect->set_pivot(Vector2(0.5f, 0.5f));
        rect->set_sizeDelta(Vector2(width, height));
        // Written last, after anchors, pivot and size, so that the requested position is the final
        // word on where the object sits.
        rect->set_localPosition(position);
        return rect;
    }
    // A control of the shape on a new rect-transform object under the parent.
    static Ref<CountingControl> Control(Shape shape, float width, float height, Vector3 position = {},
                                        const Ref<QuarnEngine::GameObject>& parent = nullptr, const std::string& name = "Control")
    {
        // The object gets its parent and its rectangle before the control component. The control
        // connects to the rig and canvas above it while it is being added, and the rig fixture
        // expects that connection without a further call.
        Ref<QuarnEngine::GameObject> object = Make(name, parent);
        Rect(object, width, height, position);
        Ref<CountingControl> control = object->AddComponent<CountingControl>();
        EXPECT_TRUE(control);
        // Set after the component was added, so anything that runs during the adding sees the
        // default shape, not this one.
        control->shape = shape;
        return control;
    }

    SceneHarness harness;
};

// Square and circle use the shorter side of the rectangle, so on 200 x 100 they reach 50 in every
// axis direction, while rectangle and ellipse use the full half-sizes 100 and 50. Circle: 35² +
// 35² = 2450 is within 50² = 2500, but 36² + 36² = 2592 is not. Ellipse: (70, 35) gives 0.49 +
// 0.49 = 0.98, inside; (71, 36) gives about 1.02, outside.
TEST_F(TouchControlScene, ShapesTestAgainstTheirRectangleBorderIncluded)
{
    struct Case
    {
        Shape shape;
        Vector2 point;
        bool inside;
    };
    // Every shape on a 200 x 100 rectangle centred on the origin.
    const Case cases[] = {
        {Shape::Rectangle, {100.0f, 50.0f}, true},   {Shape::Rectangle, {-100.0f, -50.0f}, true}, {Shape::Rectangle, {100.5f, 0.0f}, false},
        {Shape::Rectangle, {0.0f, 50.5f}, false},    {Shape::Square, {50.0f, 0.0f}, true},        {Shape::Square, {-50.0f, 50.0f}, true},
        {Shape::Square, {50.5f, 0.0f}, false},       {Shape::Square, {80.0f, 0.0f}, false},       {Shape::Circle, {50.0f, 0.0f}, true},
        {Shape::Circle, {0.0f, -50.0f}, true},       {Shape::Circle, {35.0f, 35.0f}, true},       {Shape::Circle, {36.0f, 36.0f}, false},
        {Shape::Circle, {80.0f, 0.0f}, false},       {Shape::Ellipse, {100.0f, 0.0f}, true},      {Shape::Ellipse, {0.0f, 50.0f}, true},
        {Shape::Ellipse, {70.0f, 35.0f}, true},      {Shape::Ellipse, {71.0f, 36.0f}, false},     {Shape::Ellipse, {0.0f, 51.0f}, false},
    };
    Ref<CountingControl> control = Control(Shape::Rectangle, 200.0f, 100.0f);
    Hit hit;
    for (const Case& c : cases)
    {
        control->shape = c.shape;
        const std::string label = "shape " + std::to_string(static_cast<int>(c.shape)) + " at " + Text(c.point);
        EXPECT_EQ(control->IsLocalPointInside(c.point), c.inside) << label;
        // No camera: the screen point is the world point, and the control sits at the origin.
        EXPECT_EQ(control->IsScreenPointInside(nullptr, c.point), c.inside) << label;
        // A finger radius of 0 rules out near misses. With a larger one, (100.5, 0) would count as
        // a hit on the rectangle, being only 0.5 past the border, and the three answers would no
        // longer agree.
        EXPECT_EQ(control->HitTest(nullptr, c.point, hit, 0.0f), c.inside) << label;
        // The same record is used for all cases, so a miss that follows a hit also shows that the
        // earlier control was cleared out of it.
        EXPECT_EQ(hit.control == control.Get(), c.inside) << label;
    }

    struct RectCase
    {
        Shape shape;
        QuarnEngine::Rect rect;
    };
    // The local rectangle shrinks with the shape: square and circle report a centred 100 x 100
    // part of the 200 x 100 rectangle, not the whole of it.
    const RectCase rects[] = {
        {Shape::Rectangle, {-100.0f, -50.0f, 200.0f, 100.0f}},
        {Shape::Square, {-50.0f, -50.0f, 100.0f, 100.0f}},
        {Shape::Circle, {-50.0f, -50.0f, 100.0f, 100.0f}},
        {Shape::Ellipse, {-100.0f, -50.0f, 200.0f, 100.0f}},
    };
    for (const RectCase& c : rects)
    {
        control->shape = c.shape;
        EXPECT_EQ(control->GetLocalRect(), c.rect) << static_cast<int>(c.shape);
    }
}

TEST_F(TouchControlScene, AnObjectWithoutARectTransformUsesTheUnitRectangle)
{
    Ref<QuarnEngine::GameObject> object = Make("Plain");
    Ref<CountingControl> control = object->AddComponent<CountingControl>();
    ASSERT_TRUE(control);
    // The unit rectangle starts at the origin instead of being centred on it, so (1, 1) is its far
    // corner and still inside, while a slightly negative x is already outside.
    EXPECT_EQ(control->GetLocalRect(), QuarnEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(control->IsLocalPointInside(Vector2(1.0f, 1.0f)));
    EXPECT_FALSE(control->IsLocalPointInside(Vector2(-0.1f, 0.5f)));
}

TEST_F(TouchControlScene, HitTestFillsTheRecordForExactHitsAndNearMisses)
{
    // Placed away from the origin and at z 7, so that local, screen and depth values all differ
    // and a mix-up between them cannot pass.
    Ref<CountingControl> control = Control(Shape::Rectangle, 200.0f, 100.0f, Vector3(300.0f, 200.0f, 7.0f));
    Hit hit;

    ASSERT_TRUE(control->HitTest(nullptr, Vector2(310.0f, 220.0f), hit, 10.0f));
    EXPECT_EQ(hit.control, control.Get());
    EXPECT_FALSE(hit.nearMiss);
    // The depth of a hit is the world z of the control, here 7.
    EXPECT_FLOAT_EQ(hit.depth, 7.0f);
    EXPECT_TRUE(Near(hit.localPoint, Vector2(10.0f, 20.0f))) << Text(hit.localPoint);
    // For an exact hit no clamping takes place: the clamped points are the touched points
    // themselves.
    EXPECT_TRUE(Near(hit.clampedLocalPoint, hit.localPoint));
    EXPECT_TRUE(Near(hit.clampedScreenPoint, Vector2(310.0f, 220.0f))) << Text(hit.clampedScreenPoint);
    EXPECT_FLOAT_EQ(hit.centerDistanceSq, 10.0f * 10.0f + 20.0f * 20.0f);

    // Just right of the border: the border point toward the pointer, within the finger radius.
    ASSERT_TRUE(control->HitTest(nullptr, Vector2(405.0f, 200.0f), hit, 10.0f));
    // The right border is at x = 300 + 100 = 400, so the pointer at 405 is 5 outside, within the
    // finger radius of 10. That makes it a hit, but one marked as near.
    EXPECT_TRUE(hit.nearMiss);
    EXPECT_TRUE(Near(hit.localPoint, Vector2(105.0f, 0.0f)));
    EXPECT_TRUE(Near(hit.clampedLocalPoint, Vector2(100.0f, 0.0f))) << Text(hit.clampedLocalPoint);
    EXPECT_TRUE(Near(hit.screenPoint, Vector2(405.0f, 200.0f)));
    EXPECT_TRUE(Near(hit.clampedScreenPoint, Vector2(400.0f, 200.0f)));
    // Measured from the pointer itself, not from the clamped border point: 105² = 11025, where the
    // border point would give 100² = 10000.
    EXPECT_FLOAT_EQ(hit.centerDistanceSq, 105.0f * 105.0f);

    struct Miss
    {
        const char* what;
        Vector2 point;
        float radius;
        bool ignoreRadius;
    };
    // Against the border at x = 400: 415 is 15 away with a radius of 10. The other points lie
    // within 1 unit of the border and would be near misses with a usable radius of 10, so they
    // fail because of the radius or the flag, not because of the distance.
    const Miss misses[] = {
        {"beyond the finger radius", {415.0f, 200.0f}, 10.0f, false},
        {"a radius below the minimum", {400.5f, 200.0f}, 0.0009f, false},
        {"the radius ignored", {401.0f, 200.0f}, 10.0f, true},
        {"a radius that is not a number", {401.0f, 200.0f}, std::nanf(""), false},
    };
    for (const Miss& m : misses)
    {
        control->ignoreFingerRadius = m.ignoreRadius;
        // Filled in beforehand so that an empty record afterwards proves HitTest cleared it,
        // rather than that it was empty all along.
        hit.control = control.Get();
        EXPECT_FALSE(control->HitTest(nullptr, m.point, hit, m.radius)) << m.what;
        EXPECT_TRUE(hit.IsEmpty()) << m.what << ": a miss leaves the record empty";
    }
    // The round shapes below are tested with points outside their border, which can only hit while
    // the finger radius counts.
    control->ignoreFingerRadius = false;

    // Round shapes put the border point along the line to the centre.
    control->shape = Shape::Circle;
    // From the centre the pointer is at (40, 40), about 56.6 away. That is 6.6 outside the radius
    // of 50 and so within the finger radius.
    ASSERT_TRUE(control->HitTest(nullptr, Vector2(300.0f + 40.0f, 200.0f + 40.0f), hit, 10.0f));
    EXPECT_TRUE(hit.nearMiss);
    // The border point on the diagonal: 50 / √2 is about 35.36 on each axis, which keeps the
    // direction of the pointer and shortens only the length.
    const float r = 50.0f / std::sqrt(2.0f);
    EXPECT_TRUE(Near(hit.clampedLocalPoint, Vector2(r, r))) << Text(hit.clampedLocalPoint);
    control->shape = Shape::Ellipse;
    // Straight below the centre the ellipse ends at its short half-axis of 50, so a point 55 down
    // is 5 outside and is clamped to (0, -50).
    ASSERT_TRUE(control->HitTest(nullptr, Vector2(300.0f, 200.0f - 55.0f), hit, 10.0f));
    EXPECT_TRUE(Near(hit.clampedLocalPoint, Vector2(0.0f, -50.0f))) << Text(hit.clampedLocalPoint);
}

TEST_F(TouchControlScene, ConversionsFollowTheTransformChain)
{
    // A parent scaled by 2 and turned by 90 degrees; the control moved inside it, its pivot at the
    // lower left so that the local rectangle's centre is not the origin.
    Ref<QuarnEngine::GameObject> parent = Make("Parent");
    // Position, scale and rotation are all different from the defaults, so leaving any of them
    // out, or applying them in another order, gives wrong points below.
    parent->get_transform()->set_position(Vector3(100.0f, 50.0f, 3.0f));
    parent->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    parent->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    Ref<QuarnEngine::GameObject> object = Make("Control", parent);
    Ref<QuarnEngine::RectTransform> rect = Rect(object, 40.0f, 20.0f, Vector3(10.0f, 0.0f, 0.0f));
    // With the pivot at the lower left the rectangle runs from (0, 0) to (40, 20), and its centre
    // is (20, 10) instead of the local origin.
    rect->set_pivot(Vector2(0.0f, 0.0f));
    Ref<CountingControl> control = object->AddComponent<CountingControl>();
    ASSERT_TRUE(control);
    ASSERT_EQ(control->GetLocalRect(), QuarnEngine::Rect(0.0f, 0.0f, 40.0f, 20.0f));

    // Read only after the pivot was changed, so the expected world points match the object
    // wherever that change has left it.
    const QuarnEngine::Matrix4x4 toWorld = rect->get_localToWorldMatrix();
    const Vector2 locals[] = {{0.0f, 0.0f}, {20.0f, 10.0f}, {40.0f, 20.0f}, {-7.5f, 33.0f}};
    for (const Vector2 local : locals)
    {
        const Vector3 world = toWorld.TransformPointAffine(Vector3(local.x, local.y, 0.0f));
        // Normalised space puts 0 at the centre and ±1 at the borders: local (40, 20) becomes (1,
        // 1) and (0, 0) becomes (-1, -1). Points outside are not clamped: (-7.5, 33) becomes
        // (-1.375, 2.3), and it must survive the way back.
        const Vector2 n((local.x - 20.0f) / 20.0f, (local.y - 10.0f) / 10.0f);
        EXPECT_TRUE(Near(control->WorldToLocalPoint(world), local)) << Text(local);
        // Without a camera the screen point is the world x and y. The z is dropped here, which
        // does no harm because the control is turned only about z.
        EXPECT_TRUE(Near(control->ScreenToLocalPoint(nullptr, Vector2(world.x, world.y)), local)) << Text(local);
        EXPECT_TRUE(Near(control->LocalToNormalizedPoint(local), n)) << Text(local);
        EXPECT_TRUE(Near(control->WorldToNormalizedPoint(world), n)) << Text(local);
        EXPECT_TRUE(Near(control->ScreenToNormalizedPoint(nullptr, Vector2(world.x, world.y)), n)) << Text(local);
        EXPECT_TRUE(Near(control->NormalizedToLocalPoint(n), local)) << Text(n);
        EXPECT_TRUE(Near(control->NormalizedToWorldPoint(n), world)) << Text(n);
        EXPECT_TRUE(Near(control->LocalToScreenPoint(local, nullptr), Vector2(world.x, world.y))) << Text(local);
        // The matrices agree with the point conversions.
        const Vector3 viaMatrix = control->GetWorldToNormalizedMatrix().TransformPointAffine(world);
        EXPECT_TRUE(Near(Vector2(viaMatrix.x, viaMatrix.y), n)) << Text(local);
        EXPECT_TRUE(Near(control->GetNormalizedToWorldMatrix().TransformPointAffine(Vector3(n.x, n.y, 0.0f)), world)) << Text(n);
    }
    // An offset is a world shift applied before the conversion.
    const Vector3 centreWorld = toWorld.TransformPointAffine(Vector3(20.0f, 10.0f, 0.0f));
    // The point lies 4 below the centre in the world and the offset lifts it by 4, so the result
    // is the local centre (20, 10). An offset applied in local space would be turned and scaled by
    // the parent and would miss it.
    EXPECT_TRUE(Near(control->WorldToLocalPoint(centreWorld - Vector3(0.0f, 4.0f, 0.0f), Vector2(0.0f, 4.0f)), Vector2(20.0f, 10.0f)));
    // The world centre is the middle of the rectangle, not the transform's position, which sits at
    // the pivot in the lower left corner.
    EXPECT_TRUE(Near(control->GetWorldCenter(), centreWorld)) << Text(control->GetWorldCenter());
    EXPECT_TRUE(Near(control->GetScreenCenter(nullptr), Vector2(centreWorld.x, centreWorld.y)));
    // Offsets scale and turn but do not move.
    EXPECT_TRUE(Near(control->NormalizedToLocalOffset(Vector2(1.0f, -1.0f)), Vector2(20.0f, -10.0f)));
    // One normalised unit on x is the half-width of 20, doubled by the parent's scale to 40, and
    // the turn by 90 degrees points it along world y. The parent's position takes no part.
    EXPECT_TRUE(Near(control->NormalizedToWorldOffset(Vector2(1.0f, 0.0f)), Vector3(0.0f, 40.0f, 0.0f)))
        << Text(control->NormalizedToWorldOffset(Vector2(1.0f, 0.0f)));
    // Only the rotation is undone for directions.
    EXPECT_TRUE(Near(control->WorldToLocalDirection(Vector2(0.0f, 1.0f)), Vector3(1.0f, 0.0f, 0.0f)))
        << Text(control->WorldToLocalDirection(Vector2(0.0f, 1.0f)));
    // Turned by 90 degrees, a 40 x 20 rectangle scaled by 2 covers 40 x 80 of the world.
    EXPECT_TRUE(Near(control->GetWorldBoundsSize(), Vector3(40.0f, 80.0f, 0.0f))) << Text(control->GetWorldBoundsSize());
    EXPECT_TRUE(Near(control->GetWorldBounds().get_center(), centreWorld));

    // Only x and y are given. The control keeps the z of 3 that it has from its parent, so moving
    // it does not change its depth.
    control->SetWorldPosition(5.0f, 6.0f);
    EXPECT_TRUE(Near(control->GetWorldPosition(), Vector3(5.0f, 6.0f, 3.0f))) << "z is kept";
}

TEST_F(TouchControlScene, RoundShapesHaveTighterWorldBoundsOnceTurned)
{
    Ref<CountingControl> control = Control(Shape::Rectangle, 100.0f, 100.0f);
    control->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, 45.0f));
    // A square of side 100 turned by 45 degrees is as wide as its diagonal, about 141.4.
    const float diagonal = 100.0f * std::sqrt(2.0f);
    EXPECT_NEAR(control->GetWorldBoundsSize().x, diagonal, 1e-2f);
    // The bounds come from points on the outline, turned with the control, instead of from the
    // rectangle's corners. That gives about 108.9 here: slightly more than the true circle's 100,
    // but well below the square's 141.4.
    control->shape = Shape::Circle;
    // The eight points of the circle reach 0.77 x sqrt(2) of the radius on the diagonals.
    EXPECT_NEAR(control->GetWorldBoundsSize().x, 100.0f * 0.77f * std::sqrt(2.0f), 1e-2f);
}

TEST_F(TouchControlScene, ScreenPointsReachTheControlsPlaneThroughACamera)
{
    Ref<QuarnEngine::GameObject> cameraObject = Make("Camera");
    Ref<QuarnEngine::Camera> camera = cameraObject->AddComponent<QuarnEngine::Camera>();
    ASSERT_TRUE(camera);
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0f);
    // The camera is not turned, and it stands in front of the control, which is at z 4.
    cameraObject->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    Ref<CountingControl> control = Control(Shape::Rectangle, 2.0f, 2.0f, Vector3(1.0f, 2.0f, 4.0f));

    // Half a unit right of and above the control's centre at (1, 2), and on its plane at z 4, so
    // the expected local point is (0.5, 0.5).
    const Vector3 world(1.5f, 2.5f, 4.0f);
    // The screen point is calculated through the camera instead of written as pixels, so the round
    // trip holds whatever the size of the screen is.
    const Vector2 screen = TouchControl::WorldToScreenPoint(camera, world);
    // Facing the camera: the ray meets the control's plane, or the fallback keeps the control's z.
    EXPECT_TRUE(Near(control->ScreenToWorldPoint(camera, screen), world, 1e-2f)) << Text(control->ScreenToWorldPoint(camera, screen));
    EXPECT_TRUE(Near(control->ScreenToLocalPoint(camera, screen), Vector2(0.5f, 0.5f), 1e-2f));
    EXPECT_TRUE(Near(control->LocalToScreenPoint(Vector2(0.5f, 0.5f), camera), screen, 1e-2f));

    // Tilted away from the camera, the ray is cut by the tilted plane through the control's position.
    control->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(60.0f, 0.0f, 0.0f));
    // Tilted by 60 degrees about x, the local y of 0.5 turns into 0.25 of height and about 0.43 of
    // depth. An answer that merely kept the control's z would therefore be off by far more than
    // the tolerance of 0.01.
    const Vector3 onPlane = control->get_transform()->TransformPoint(Vector3(0.25f, 0.5f, 0.0f));
    const Vector3 found = control->ScreenToWorldPoint(camera, TouchControl::WorldToScreenPoint(camera, onPlane));
    EXPECT_TRUE(Near(found, onPlane, 1e-2f)) << Text(found) << " for " << Text(onPlane);
    EXPECT_TRUE(Near(TouchControl::WorldToScreenPoint(nullptr, world), Vector2(1.5f, 2.5f))) << "no camera: the world point itself";
}

// Records are compared without looking at the control behind them, so this needs neither a scene
// nor a running harness.
TEST(TouchControlHitRecord, PriorityPrefersExactThenRoundedDepthThenCentre)
{
    Hit empty;
    CountingControl* someControl = reinterpret_cast<CountingControl*>(&empty); // only compared, never used
    // Builds a non-empty record from just the three values that decide the priority. The control
    // pointer is the same in each one, so it cannot influence the outcome.
    auto make = [&](bool nearMiss, float depth, float centre) {
        Hit hit;
        hit.control = someControl;
        hit.nearMiss = nearMiss;
        hit.depth = depth;
        hit.centerDistanceSq = centre;
        return hit;
    };
    struct Case
    {
        const char* what;
        Hit a, b;
        bool aBetter;
    };
    // Depth is compared after rounding: 0.4 and -0.4 both become 0, so the distance to the centre
    // decides. 0.5 becomes 1, so 0.4 wins over it even with its centre farther away (5 against 1).
    // Equal records give false, which makes the order strict: neither of two equal hits pushes the
    // other aside.
    const Case cases[] = {
        {"a record beats an empty one", make(true, 9.0f, 99.0f), empty, true},
        {"an empty record beats nothing", empty, make(true, 9.0f, 99.0f), false},
        {"exact beats near", make(false, 9.0f, 99.0f), make(true, 0.0f, 0.0f), true},
        {"near loses to exact", make(true, 0.0f, 0.0f), make(false, 9.0f, 99.0f), false},
        {"same rounded depth: nearer centre", make(false, 0.4f, 1.0f), make(false, -0.4f, 2.0f), true},
        {"same rounded depth: farther centre", make(false, -0.4f, 2.0f), make(false, 0.4f, 1.0f), false},
        {"halves round away from zero", make(false, 0.4f, 5.0f), make(false, 0.5f, 1.0f), true},
        {"other rounded depth: smaller depth", make(false, -2.0f, 50.0f), make(false, 3.0f, 1.0f), true},
        {"equal records: neither", make(false, 1.0f, 1.0f), make(false, 1.0f, 1.0f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.IsBetterThan(c.b), c.aBetter) << c.what;

    Hit copy;
    // The source is a temporary, so the values checked below can only come from the copy's own
    // fields.
    copy.CopyFrom(make(true, 4.0f, 3.0f));
    EXPECT_EQ(copy.control, someControl);
    EXPECT_TRUE(copy.nearMiss);
    EXPECT_EQ(copy.depth, 4.0f);
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST_F(TouchControlScene, PickSortedOrdersHitsAndKeepsAtLeastOne)
{
    // Three 100 x 100 controls overlapping at (0, 0), at depths that all round to 0, with centres
    // 30, 10 and 20 away from the point. By depth alone the order would be the reverse.
    Ref<CountingControl> far = Control(Shape::Rectangle, 100.0f, 100.0f, Vector3(30.0f, 0.0f, -0.2f), nullptr, "Far");
    Ref<CountingControl> nearest = Control(Shape::Rectangle, 100.0f, 100.0f, Vector3(0.0f, 10.0f, 0.3f), nullptr, "Nearest");
    Ref<CountingControl> middle = Control(Shape::Rectangle, 100.0f, 100.0f, Vector3(-20.0f, 0.0f, 0.1f), nullptr, "Middle");
    // Hit only by the finger radius: loses to every exact hit.
    Ref<CountingControl> grazed = Control(Shape::Rectangle, 100.0f, 100.0f, Vector3(-55.0f, 0.0f, -5.0f), nullptr, "Grazed");
    Ref<TouchControl::ControlList> controls = TouchControl::ControlList::New();
    // The control that should come last is added first, followed by a null entry, so the list
    // order differs from the priority order and the null has to be skipped.
    controls->Add(grazed);
    controls->Add(nullptr);
    controls->Add(far);
    controls->Add(nearest);
    controls->Add(middle);

    // One list serves all the picks in this test, so each pick must also replace what the one
    // before it left behind.
    HitList list;
    auto order = [&list] {
        std::string names;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            names += (names.empty() ? "" : " ") + list[i].control->get_gameObject()->get_name();
        return names;
    };
    // Four results from five entries, as the null does not count. The border of "Grazed" is at x =
    // -55 + 50 = -5, so the pointer touches it only through the radius of 10. Its depth of -5
    // would put it first if being exact did not count for more.
    EXPECT_EQ(list.PickSorted(*controls, nullptr, Vector2(0.0f, 0.0f), 8, nullptr, 10.0f), 4);
    EXPECT_EQ(order(), "Nearest Middle Far Grazed");
    EXPECT_TRUE(list[3].nearMiss);

    struct Case
    {
        int32_t maxHits;
        const char* expected;
    };
    // A limit of 0 or below is treated as 1, so a caller still gets the best hit. Larger limits
    // cut the weakest hits from the end.
    const Case cases[] = {{0, "Nearest"}, {-3, "Nearest"}, {1, "Nearest"}, {2, "Nearest Middle"}, {3, "Nearest Middle Far"}};
    for (const Case& c : cases)
    {
        // The expected number is the number of spaces plus one: "Nearest Middle" has one space and
        // stands for two hits.
        EXPECT_EQ(list.PickSorted(*controls, nullptr, Vector2(0.0f, 0.0f), c.maxHits, nullptr, 10.0f),
                  static_cast<int32_t>(std::count(c.expected, c.expected + std::strlen(c.expected), ' ') + 1))
            << c.maxHits;
        EXPECT_EQ(order(), c.expected) << "maxHits " << c.maxHits;
    }

    // The filter decides which controls are tested at all.
    auto notNearest = TouchControl::TouchControlFilter::FromFunction(
        [nearestObject = nearest.Get()](Ref<TouchControl> control) { return control.Get() != nearestObject; });
    // The best control is filtered out before the limit of 2 applies, so "Far" moves up into the
    // free place. Filtering after the pick would leave only "Middle".
    EXPECT_EQ(list.PickSorted(*controls, nullptr, Vector2(0.0f, 0.0f), 2, notNearest, 10.0f), 2);
    EXPECT_EQ(order(), "Middle Far");

    // PickFirst takes list order, not priority.
    EXPECT_TRUE(list.PickFirst(*controls, nullptr, Vector2(0.0f, 0.0f), nullptr, 10.0f));
    // A near miss is good enough here: "Grazed" is first in the list and its exact rivals behind
    // it are not considered.
    EXPECT_EQ(order(), "Grazed");
    // With a radius of 0 "Grazed" is no longer touched, being 5 units away. The null entry is
    // passed over and "Far" is the next hit.
    EXPECT_TRUE(list.PickFirst(*controls, nullptr, Vector2(0.0f, 0.0f), nullptr, 0.0f));
    EXPECT_EQ(order(), "Far");
    EXPECT_FALSE(list.PickFirst(*controls, nullptr, Vector2(900.0f, 0.0f), nullptr, 10.0f));
    // A failed pick also empties the list, so the result of the pick before it cannot be taken for
    // a new one.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THROW(list.Get(0), System::ArgumentOutOfRangeException);

    // Results are copies: a later pick does not change a record taken before.
    list.PickSorted(*controls, nullptr, Vector2(0.0f, 0.0f), 1, nullptr, 10.0f);
    // Taken by value. A reference into the list would change together with the record and the
    // comparison below could not fail.
    const Vector2 before = list[0].localPoint;
    Hit scratch;
    nearest->HitTest(nullptr, Vector2(40.0f, 40.0f), scratch, 0.0f);
    EXPECT_TRUE(Near(list[0].localPoint, before));

    // The records are reused: picking again makes no new ones.
    list.PickSorted(*controls, nullptr, Vector2(0.0f, 0.0f), 4, nullptr, 10.0f);
    // Used and free records are counted together, since a pick moves records between the two. The
    // count starts after one pick of this size, when the pool has already grown as far as it needs
    // to.
    const int32_t pooled = list.GetCount() + list.GetFreeCount();
    for (int i = 0; i < 5; ++i)
        list.PickSorted(*controls, nullptr, Vector2(0.0f, 0.0f), 4, nullptr, 10.0f);
    EXPECT_EQ(list.GetCount() + list.GetFreeCount(), pooled);
}

TEST(TouchControlHitRecordList, PoolMovesRecordsBetweenUsedAndFree)
{
    HitList list;
    // Capacity is provided as free records; the number of records in use stays at 0.
    list.EnsureCapacity(3);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFreeCount(), 3);
    // Added as 1 and 3, after which 2 is inserted between them and 0 in front. The depths then
    // equal the indices, so any insertion in the wrong place shows up in the loop below.
    list.Add().depth = 1.0f;
    list.Add().depth = 3.0f;
    list.Insert(1).depth = 2.0f;
    list.Insert(0).depth = 0.0f; // the pool is empty: a fresh record
    ASSERT_EQ(list.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].depth, static_cast<float>(i));
    list.RemoveAt(0);
    EXPECT_EQ(list[0].depth, 1.0f);
    // The removed record goes back to the free list instead of being dropped, leaving three in use
    // and one free.
    EXPECT_EQ(list.GetFreeCount(), 1);
    // Both calls are out of range for a list of three. They must fail without taking or losing a
    // record, which the total of four after Clear confirms.
    EXPECT_THROW(list.Insert(9), System::ArgumentOutOfRangeException);
    EXPECT_THROW(list.RemoveAt(-1), System::ArgumentOutOfRangeException);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFreeCount(), 4);
    list.EnsureCapacity(2);
    EXPECT_EQ(list.GetFreeCount(), 4) << "enough records already";
    // One record is now in use and three are free. Asking for four fills the free list up to four
    // again, so five records exist in total.
    list.Add();
    list.EnsureCapacity(4);
    EXPECT_EQ(list.GetFreeCount(), 4) << "the free list is filled, whatever is in use";
}

TEST_F(TouchControlScene, CompareDepthOrdersByWorldZWithNoneLast)
{
    Ref<CountingControl> front = Control(Shape::Rectangle, 10.0f, 10.0f, Vector3(0.0f, 0.0f, -1.0f));
    Ref<CountingControl> back = Control(Shape::Rectangle, 10.0f, 10.0f, Vector3(0.0f, 0.0f, 1.0f));
    // Only 0.0005 behind "back", a gap small enough for the comparison to treat both as equally
    // deep.
    Ref<CountingControl> almostBack = Control(Shape::Rectangle, 10.0f, 10.0f, Vector3(0.0f, 0.0f, 1.0005f));
    struct Case
    {
        Ref<TouchControl> a, b;
        int32_t expected;
    };
    // A negative result puts the first control in front, so a smaller world z sorts earlier and a
    // missing control sorts behind any real one. Two missing controls are equal, and each pair is
    // tried both ways round to keep the order consistent.
    const Case cases[] = {
        {nullptr, nullptr, 0}, {nullptr, front, 1}, {front, nullptr, -1}, {front, back, -1},
        {back, front, 1},      {back, almostBack, 0}, {almostBack, back, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TouchControl::CompareDepth(cases[i].a, cases[i].b), cases[i].expected) << "case " << i;
    // A destroyed control counts as none.
    QuarnEngine::Object::DestroyImmediate(back->get_gameObject());
    // The reference itself is still set; only the object behind it is destroyed. A plain null
    // check would treat it as a control and give the wrong order.
    EXPECT_EQ(TouchControl::CompareDepth(back, front), 1);
}

// A rig with a screen-space canvas on "Root" and a control under it, frames of 0.125 s.
class TouchControlRigScene : public TouchControlScene
{
protected:
    void SetUp() override
    {
        // The harness must be running before game objects can be made, so the base setup comes
        // first.
        TouchControlScene::SetUp();
        Ruskel2::RuskelInput::SetMobileMode(Ruskel2::MobileMode::Enabled);
        root = Make("Root");
        Rect(root, 800.0f, 600.0f);
        canvas = root->AddComponent<QuarnEngine::Canvas>();
        rig = root->AddComponent<InputRig>();
        ASSERT_TRUE(rig);
        // Created after the rig and under its object, because the control looks for its rig among
        // its ancestors at the moment it is added.
        control = Control(Shape::Rectangle, 100.0f, 100.0f, {}, root);
        ASSERT_EQ(control->GetRig(), rig.Get());
    }
    void TearDown() override
    {
        // The references are given up before the base teardown stops the harness, so that none of
        // them outlives it.
        control = nullptr;
        rig = nullptr;
        canvas = nullptr;
        root = nullptr;
        TouchControlScene::TearDown();
    }
    // Updates the control as its rig does, one frame of the given length at a time.
    void Frames(int count, float seconds = 0.125f)
    {
        // The frame time holds for this scope only. UpdateControl is called directly, so the
        // updates affect this one control and their number is exactly the given count.
        touchtests::ScopedFrameTime frameTime(seconds);
        for (int i = 0; i < count; ++i)
            control->UpdateControl();
    }

    Ref<QuarnEngine::GameObject> root;
    Ref<QuarnEngine::Canvas> canvas;
    Ref<InputRig> rig;
    Ref<CountingControl> control;
};

TEST_F(TouchControlRigScene, HidingReleasesAtOnceAndShowingFadesBackOverTheRigsDuration)
{
    // The numbers below depend on this value: 0.5 s at 0.125 s a frame is four frames, or 0.25 of
    // alpha per frame for a full fade.
    ASSERT_FLOAT_EQ(rig->touchControlFadeDuration, 0.5f);
    EXPECT_TRUE(control->IsVisible());
    EXPECT_EQ(control->GetAlpha(), 1.0f);

    const int releasesBefore = control->releases;
    control->Hide(false);
    EXPECT_EQ(control->releases, releasesBefore + 1) << "a hidden control lets go of its touches at once";
    // Hidden state and alpha are separate: the state switches within the call, while the alpha
    // follows over the coming frames.
    EXPECT_TRUE(control->IsHidden());
    EXPECT_TRUE(control->HasHiddenReason(TouchControl::HiddenReason::Requested));
    EXPECT_EQ(control->GetAlpha(), 1.0f) << "the fade runs with the frames";
    Frames(2);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 0.5f);
    EXPECT_FALSE(control->IsVisible()) << "hidden while fading out";
    Frames(2);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 0.0f);
    EXPECT_FALSE(control->IsFading());

    control->Show(false);
    EXPECT_TRUE(control->IsShown());
    // Shown again but with an alpha still at 0, as no frame has passed since the call.
    EXPECT_TRUE(control->IsTransparentWhileShown());
    Frames(1);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 0.25f);
    // Visibility follows the shown state, so a control counts as visible from the start of its
    // fade-in, at an alpha of 0.25.
    EXPECT_TRUE(control->IsVisible());
    Frames(3);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 1.0f);
    EXPECT_FALSE(control->IsFading());

    // Turning round mid-fade starts from the alpha reached.
    control->Hide(false);
    Frames(1);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 0.75f);
    control->Show(false);
    // A new fade takes the full duration whatever distance is left: from 0.75 to 1 over four
    // frames is 0.0625 per frame, hence 0.875 after two. At a fixed speed the alpha would already
    // be back at 1 after one frame.
    Frames(2);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 0.875f);
    Frames(2);
    EXPECT_FLOAT_EQ(control->GetAlpha(), 1.0f);

    // Skipping the animation, or a rig without a fade, jumps.
    control->Hide(true);
    // No frame runs between the call and the check, so the jump has to happen inside Hide itself.
    EXPECT_EQ(control->GetAlpha(), 0.0f);
    EXPECT_FALSE(control->IsFading());
    control->Show(true);
    EXPECT_EQ(control->GetAlpha(), 1.0f);
    // With a duration of 0 there is nothing to divide the fade by, so a request without the skip
    // flag has to jump as well.
    rig->touchControlFadeDuration = 0.0f;
    control->Hide(false);
    EXPECT_EQ(control->GetAlpha(), 0.0f);
    rig->touchControlFadeDuration = std::nanf("");
    control->Show(false);
    EXPECT_EQ(control->GetAlpha(), 1.0f) << "a duration that is not a number jumps too";
    // A request that changes nothing starts no fade.
    rig->touchControlFadeDuration = 0.5f;
    // The control is already shown at full alpha here, so the request finds both state and target
    // unchanged.
    control->Show(false);
    EXPECT_FALSE(control->IsFading());

    // The rig's frame updates the control.
    control->Hide(false);
    {
        touchtests::ScopedFrameTime frameTime(0.125f);
        // A whole frame of the harness instead of a direct call, to check the path through the
        // rig.
        harness.StepFrame();
    }
    // Exactly one update of 0.25. A control updated twice in the same frame would already be at
    // 0.5.
    EXPECT_FLOAT_EQ(control->GetAlpha(), 0.75f);
}

TEST_F(TouchControlRigScene, AControlWithoutARigJumpsToItsAlpha)
{
    // Made without a parent: a rig exists in the scene, but not above this control, so there is no
    // fade duration to use.
    Ref<CountingControl> lonely = Control(Shape::Rectangle, 10.0f, 10.0f);
    ASSERT_EQ(lonely->GetRig(), nullptr);
    lonely->Hide(false);
    EXPECT_EQ(lonely->GetAlpha(), 0.0f);
    EXPECT_FALSE(lonely->IsFading());
    lonely->Show(false);
    EXPECT_EQ(lonely->GetAlpha(), 1.0f);
}

TEST_F(TouchControlRigScene, EachHiddenReasonHidesUntilItClears)
{
    using Ruskel2::Internal::MobileModeRelation;
    struct Reason
    {
        const char* what;
        int32_t bit;
        std::function<void(bool)> set;
    };
    // Each entry switches one reason on and off in the way a caller would. A disabled component
    // and an inactive object share one bit, because either of them makes the control inactive.
    const Reason reasons[] = {
        {"requested", TouchControl::HiddenReason::Requested, [&](bool on) { control->ShowOrHide(!on, true); }},
        {"component disabled", TouchControl::HiddenReason::Inactive, [&](bool on) { control->set_enabled(!on); }},
        {"object inactive", TouchControl::HiddenReason::Inactive, [&](bool on) { control->get_gameObject()->SetActive(!on); }},
        {"disabling conditions", TouchControl::HiddenReason::DisabledByConditions,
         [&](bool on) {
             // The fixture has switched mobile mode on, so this relation disables the control. The
             // skip flag in the call below makes the alpha jump, which the checks rely on because
             // no frames run.
             control->disablingConditions->mobileModeRelation = on ? MobileModeRelation::DisabledInMobileMode : MobileModeRelation::Independent;
             control->UpdateHiddenState(true);
         }},
        {"rig hides all", TouchControl::HiddenReason::RigHidesAll, [&](bool on) { rig->ShowOrHideTouchControls(!on, true); }},
    };
    for (const Reason& r : reasons)
    {
        // Compared with "greater than" later on, because some of these ways may release the
        // touches more than once.
        const int releasesBefore = control->releases;
        r.set(true);
        // The whole mask is compared, not just the one bit, so a reason that also sets another bit
        // fails here.
        EXPECT_EQ(control->GetHiddenReasons(), 1u << r.bit) << r.what;
        EXPECT_EQ(control->GetAlpha(), 0.0f) << r.what;
        EXPECT_GT(control->releases, releasesBefore) << r.what;
        r.set(false);
        EXPECT_EQ(control->GetHiddenReasons(), 0u) << r.what;
        // Disabling and enabling take no skip flag, yet the alpha must have arrived at its end
        // value in those cases too, without a frame in between.
        EXPECT_EQ(control->GetAlpha(), 1.0f) << r.what;
    }

    // Bits outside the set are ignored; any bit inside hides.
    const int releasesBefore = control->releases;
    // The reasons are bits of a 32-bit mask, numbered 0 to 31. Shifting by -1, 32 or 40 is
    // undefined in C++ and on common processors would wrap round to some other, valid bit, so such
    // numbers have to be turned away before the shift.
    for (int32_t bit : {-1, 32, 40})
        control->SetHiddenReason(bit, true);
    EXPECT_TRUE(control->IsShown());
    EXPECT_EQ(control->releases, releasesBefore);
    // The highest valid bit. No name is needed for a bit to hide the control, so the test for
    // hidden must look at the mask as a whole.
    control->SetHiddenReason(31, true);
    EXPECT_TRUE(control->IsHidden());
    EXPECT_EQ(control->releases, releasesBefore + 1);
    control->SetHiddenReason(31, false);
    EXPECT_TRUE(control->IsShown());
}

TEST_F(TouchControlRigScene, WithoutARigTheConditionsAreNotAsked)
{
    Ref<CountingControl> lonely = Control(Shape::Rectangle, 10.0f, 10.0f);
    // The same relation that hides a control under a rig in the test of the hidden reasons; here
    // only the missing rig keeps it from taking effect.
    lonely->disablingConditions->mobileModeRelation = Ruskel2::Internal::MobileModeRelation::DisabledInMobileMode;
    lonely->UpdateHiddenState(true);
    EXPECT_TRUE(lonely->IsShown());
    // Once it has a rig, they are.
    lonely->SetRig(rig);
    // SetRig hands the rig on to the conditions and also evaluates them, as no UpdateHiddenState
    // call comes between it and the next check.
    EXPECT_EQ(lonely->disablingConditions->rig, rig);
    EXPECT_TRUE(lonely->HasHiddenReason(TouchControl::HiddenReason::DisabledByConditions));
}

TEST_F(TouchControlRigScene, DefaultAnswersFollowTheVisibility)
{
    struct Case
    {
        bool hidden, noDirect, swipeOnto;
        bool direct, relayed, fromList, passOn;
    };
    // A direct press needs a visible control without noDirectTouch, while a relayed press needs
    // only visibility. Swiping on from a list needs visibility and canBeSwipedOnto. The last case
    // sets canBeSwipedOnto on a hidden control to show that hiding wins.
    const Case cases[] = {
        {false, false, false, true, true, false, true},
        {false, true, true, false, true, true, true},
        {true, false, true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        control->ShowOrHide(!c.hidden, true);
        control->noDirectTouch = c.noDirect;
        control->canBeSwipedOnto = c.swipeOnto;
        const std::string label = std::string(c.hidden ? "hidden" : "shown") + (c.noDirect ? ", no direct touch" : "") +
                                  (c.swipeOnto ? ", swipe onto" : "");
        // The touches are null throughout: the default answers depend on the control's own state
        // and do not look at the touch.
        EXPECT_EQ(control->AcceptsDirectPress(nullptr), c.direct) << label;
        EXPECT_EQ(control->AcceptsRelayedPress(nullptr, nullptr), c.relayed) << label;
        EXPECT_EQ(control->AcceptsSwipeOntoFromList(nullptr), c.fromList) << label;
        EXPECT_EQ(control->LetsFingerPassOn(nullptr), c.passOn) << label;
        // Unlike the answer for a list, this one stays true for a hidden control as well, so a
        // caller cannot use it as a test of visibility.
        EXPECT_TRUE(control->AcceptsSwipeOnto(nullptr)) << label;
        // The counting control does not override this, so the answer is the base's own: it takes
        // no touches by itself.
        EXPECT_FALSE(control->OnTouchStart(nullptr, nullptr, TouchControl::TouchStartMode::Direct)) << label;
        EXPECT_FALSE(control->AgreesWith(true)) << label;
    }
    EXPECT_FALSE(control->UsesKey(32, rig.Get()));
    EXPECT_FALSE(control->UsesAxis("Horizontal", rig.Get()));
    EXPECT_FALSE(control->EmulatesTouches());
    EXPECT_FALSE(control->EmulatesPointerPosition());
}

TEST_F(TouchControlRigScene, AnimatorsFollowTheControlInstantlyOnlyWhenAsked)
{
    Ref<TouchControlsTests::RecordingAnimator> animator = control->get_gameObject()->AddComponent<TouchControlsTests::RecordingAnimator>();
    ASSERT_TRUE(animator);
    // The animator needs to know its control, and the control needs to list the animator. Both
    // links are set here by hand, and the test later breaks each of them in turn.
    animator->sourceControl = control;
    control->AddAnimator(animator);
    control->AddAnimator(animator);
    control->AddAnimator(nullptr);
    EXPECT_EQ(control->GetAnimators()->Count(), 1) << "listed once";

    // Without the skip flag nothing is passed on at once, and animators are updated by the next
    // frame instead. With it they get a single instant update inside the call.
    control->UpdateHiddenState(false);
    EXPECT_EQ(animator->seen, "");
    control->UpdateHiddenState(true);
    EXPECT_EQ(animator->seen, "i");
    Frames(2);
    EXPECT_EQ(animator->seen, "iaa");
    EXPECT_EQ(control->updates, 2);

    // An animator whose control is gone does nothing.
    animator->sourceControl = nullptr;
    // The animator is still listed and still called, but ignores the update because it has no
    // control.
    Frames(1);
    EXPECT_EQ(animator->seen, "iaa");
    // The source is restored before the animator is removed, so that its silence in the next frame
    // can only come from the removal.
    animator->sourceControl = control;
    control->RemoveAnimator(animator);
    Frames(1);
    EXPECT_EQ(animator->seen, "iaa");
}

TEST_F(TouchControlRigScene, ConnectsToTheNearestAncestorsOnly)
{
    EXPECT_EQ(control->GetCanvas(), canvas);
    EXPECT_EQ(control->GetRouter(), nullptr);
    EXPECT_TRUE(control->rigAtInit) << "the subclass initialises after the connections";
    EXPECT_EQ(control->inits, 1);
    EXPECT_EQ(control->disablingConditions->rig, rig);

    // A nearer rig wins; the canvas further up is still found.
    Ref<QuarnEngine::GameObject> middle = Make("Middle", root);
    // Added before the inner control, which searches upwards once when it is added and stops at
    // the first rig it meets.
    Ref<InputRig> nearer = middle->AddComponent<InputRig>();
    Ref<CountingControl> inner = Control(Shape::Rectangle, 10.0f, 10.0f, {}, middle);
    EXPECT_EQ(inner->GetRig(), nearer.Get());
    // Rig and canvas are looked for separately: finding the nearer rig on "Middle" does not end
    // the search for a canvas, which is on "Root".
    EXPECT_EQ(inner->GetCanvas(), canvas);
    EXPECT_EQ(nearer->GetTouchControls()->IndexOf(inner), 0) << "registered with its rig";
    EXPECT_FALSE(rig->GetTouchControls()->Contains(inner));

    // The control's own object is not searched.
    Ref<QuarnEngine::GameObject> own = Make("Own");
    Rect(own, 10.0f, 10.0f);
    // Rig and canvas are in place before the control is added, so they would be found if the
    // search began at the control's own object instead of its parent.
    own->AddComponent<InputRig>();
    own->AddComponent<QuarnEngine::Canvas>();
    Ref<CountingControl> onOwn = own->AddComponent<CountingControl>();
    ASSERT_TRUE(onOwn);
    EXPECT_EQ(onOwn->GetRig(), nullptr);
    EXPECT_EQ(onOwn->GetCanvas(), nullptr);
    EXPECT_EQ(onOwn->GetRouter(), nullptr);
    EXPECT_EQ(onOwn->GetCanvasCamera(), nullptr);

    // Moved elsewhere, a control finds its new ancestors when asked.
    inner->get_transform()->SetParent(own->get_transform(), false);
    // Now the rig on "Own" lies above the control and is found, although the control on "Own"
    // itself does not see it. Connecting again must also take the control off the old rig's list,
    // or two rigs would update it.
    inner->ConnectToAncestors();
    EXPECT_EQ(inner->GetRig(), own->GetComponent<InputRig>().Get());
    EXPECT_TRUE(own->GetComponent<InputRig>()->GetTouchControls()->Contains(inner));
    EXPECT_FALSE(nearer->GetTouchControls()->Contains(inner)) << "the old rig lets go of it";
}

TEST_F(TouchControlRigScene, TheCanvasCameraIsUsedUnlessTheCanvasIsAnOverlay)
{
    Ref<QuarnEngine::Camera> camera = Make("Camera")->AddComponent<QuarnEngine::Camera>();
    ASSERT_TRUE(camera);
    // The camera is set once and stays on the canvas, so the differences below come from the
    // render mode alone.
    canvas->set_worldCamera(camera);
    struct Case
    {
        QuarnEngine::RenderMode mode;
        bool usesCamera;
    };
    const Case cases[] = {{QuarnEngine::RenderMode::ScreenSpaceOverlay, false},
                          {QuarnEngine::RenderMode::ScreenSpaceCamera, true},
                          {QuarnEngine::RenderMode::WorldSpace, true}};
    for (const Case& c : cases)
    {
        canvas->set_renderMode(c.mode);
        EXPECT_EQ(control->GetCanvasCamera() == camera, c.usesCamera) << static_cast<int>(c.mode);
    }
    // Only the canvas component is destroyed. The control may still hold its reference, so it has
    // to check that the canvas is alive before asking it for a camera.
    QuarnEngine::Object::DestroyImmediate(canvas);
    EXPECT_EQ(control->GetCanvasCamera(), nullptr) << "a destroyed canvas counts as none";
}

TEST_F(TouchControlRigScene, DestroyedRigsAreNoneAndDestroyingTheControlDisconnects)
{
    Ref<QuarnEngine::GameObject> otherObject = Make("Other");
    Ref<InputRig> other = otherObject->AddComponent<InputRig>();
    QuarnEngine::Object::DestroyImmediate(otherObject);
    // The rig is destroyed but the reference to it is not null. Passing it in also breaks the
    // connection to the former rig, leaving the control with none.
    control->SetRig(other);
    EXPECT_EQ(control->GetRig(), nullptr) << "a destroyed rig refuses the control";
    EXPECT_EQ(control->disablingConditions->rig, nullptr);
    control->SetRig(rig);
    EXPECT_EQ(control->GetRig(), rig.Get());
    // The control is registered once after being disconnected and connected again, without a
    // leftover from its first connection.
    EXPECT_EQ(rig->GetTouchControls()->Count(), 1);

    QuarnEngine::Object::DestroyImmediate(control->get_gameObject());
    EXPECT_EQ(control->destroys, 1);
    // The control object can still be read through the test's reference after it was destroyed,
    // which is how its disconnection can be checked on both sides.
    EXPECT_EQ(control->GetRig(), nullptr);
    EXPECT_EQ(rig->GetTouchControls()->Count(), 0);
    EXPECT_EQ(control->disablingConditions->rig, nullptr);
    const int updates = control->updates;
    // A caller that still holds the control may do this, so the update has to check for
    // destruction before it reaches the subclass.
    control->UpdateControl();
    EXPECT_EQ(control->updates, updates) << "a destroyed control is not updated";
}

TEST_F(TouchControlRigScene, DisablingReleasesAndClearsAndEnablingClears)
{
    const int clears = control->clears;
    const int releases = control->releases;
    control->set_enabled(false);
    EXPECT_GT(control->releases, releases);
    // The state is cleared exactly once on disabling and once more on enabling, so a control
    // starts fresh even if something changed its state while it was disabled. Releases are only
    // required to go up.
    EXPECT_EQ(control->clears, clears + 1);
    control->set_enabled(true);
    EXPECT_EQ(control->clears, clears + 2);
    EXPECT_TRUE(control->IsShown());
}

TEST_F(TouchControlRigScene, TheRigLetsEveryLiveControlReleaseItsTouches)
{
    Ref<CountingControl> second = Control(Shape::Circle, 50.0f, 50.0f, {}, root, "Second");
    Ref<CountingControl> gone = Control(Shape::Rectangle, 50.0f, 50.0f, {}, root, "Gone");
    ASSERT_EQ(rig->GetTouchControls()->Count(), 3);
    // Destroyed while still listed, as a control whose object goes without its teardown would be.
    rig->RegisterTouchControl(gone.Get());
    QuarnEngine::Object::DestroyImmediate(gone->get_gameObject());
    // Three entries with only two live controls left: one entry still refers to the destroyed
    // control, and the release below has to get past it.
    ASSERT_EQ(rig->GetTouchControls()->Count(), 3);
    const int firstReleases = control->releases;
    const int secondReleases = second->releases;
    // Counted after the destruction, because tearing the control down may release touches too, and
    // those must not be mistaken for a call from the rig.
    const int goneReleases = gone->releases;
    const int clears = control->clears;

    rig->ReleaseTouchControlTouches();
    EXPECT_EQ(control->releases, firstReleases + 1);
    EXPECT_EQ(second->releases, secondReleases + 1);
    EXPECT_EQ(gone->releases, goneReleases) << "a destroyed control is skipped";
    EXPECT_EQ(control->clears, clears) << "only the touches are released, the state stays";
}

TEST_F(TouchControlScene, FloatingPlacementKeepsPointsOnTheEdge)
{
    // The rectangle spans x from -90 to 110 and y from -30 to 70, so the point (110, 70) is its
    // upper right corner.
    Ref<CountingControl> control = Control(Shape::Rectangle, 200.0f, 100.0f, Vector3(10.0f, 20.0f, 0.0f));
    struct Case
    {
        Shape shape;
        Vector3 point;
        Vector3 expected;
        bool moved;
    };
    // A point inside or on the border is returned as it is. Otherwise the centre is placed so that
    // the point lies on the edge: (310, 120) is (300, 100) from the centre, which a third brings
    // to the border at (100, 33.3), so the centre becomes (210, 86.7). For the circle, 100 above
    // the centre is cut to the radius of 50: 120 - 50 = 70.
    const Case cases[] = {
        {Shape::Rectangle, {50.0f, 40.0f, 0.0f}, {50.0f, 40.0f, 0.0f}, false},
        {Shape::Rectangle, {110.0f, 70.0f, 0.0f}, {110.0f, 70.0f, 0.0f}, false},
        {Shape::Rectangle, {310.0f, 20.0f, 0.0f}, {210.0f, 20.0f, 0.0f}, true},
        {Shape::Rectangle, {310.0f, 120.0f, 0.0f}, {210.0f, 120.0f - 100.0f / 3.0f, 0.0f}, true},
        {Shape::Circle, {10.0f, 70.0f, 0.0f}, {10.0f, 70.0f, 0.0f}, false},
        {Shape::Circle, {10.0f, 120.0f, 0.0f}, {10.0f, 70.0f, 0.0f}, true},
        {Shape::Ellipse, {10.0f, -130.0f, 0.0f}, {10.0f, -80.0f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        control->shape = c.shape;
        // Starts as the opposite of the expected value, so the check fails if the method leaves
        // the flag unwritten.
        bool moved = !c.moved;
        const Vector3 centre = control->GetCenterToKeepPointOnEdge(c.point, Vector2(), moved);
        EXPECT_TRUE(Near(centre, c.expected)) << static_cast<int>(c.shape) << " " << Text(c.point) << " gave " << Text(centre);
        EXPECT_EQ(moved, c.moved) << static_cast<int>(c.shape) << " " << Text(c.point);
    }
    // The offset shifts the point first.
    control->shape = Shape::Rectangle;
    // The result is 300 - 100 = 200 and not 310 - 100 = 210: the offset takes part in finding the
    // border point but is not carried into the returned centre.
    EXPECT_TRUE(Near(control->GetCenterToKeepPointOnEdge(Vector3(300.0f, 20.0f, 0.0f), Vector2(10.0f, 0.0f)), Vector3(200.0f, 20.0f, 0.0f)));
}

TEST_F(TouchControlScene, FloatingPlacementKeepsTheShapeInsideItsArea)
{
    Ref<QuarnEngine::GameObject> areaObject = Make("Area");
    Ref<QuarnEngine::RectTransform> area = Rect(areaObject, 400.0f, 400.0f);
    Ref<CountingControl> control = Control(Shape::Rectangle, 100.0f, 100.0f);

    // The area reaches from -200 to 200 and the control is 50 in each direction, so its centre may
    // lie between -150 and 150. Each axis is limited separately: in the next line x stays at -10
    // while y moves from -180 to -150.
    EXPECT_TRUE(Near(control->KeepInsideRect(area, Vector3(190.0f, 0.0f, 0.0f)), Vector3(150.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(control->KeepInsideRect(area, Vector3(-10.0f, -180.0f, 0.0f)), Vector3(-10.0f, -150.0f, 0.0f)));
    EXPECT_TRUE(Near(control->KeepInsideRect(area, Vector3(20.0f, 30.0f, 0.0f)), Vector3(20.0f, 30.0f, 0.0f)));
    EXPECT_TRUE(Near(control->KeepInsideRect(nullptr, Vector3(900.0f, 0.0f, 0.0f)), Vector3(900.0f, 0.0f, 0.0f))) << "no container";
    Ref<QuarnEngine::GameObject> plain = Make("Plain");
    // A plain transform gives no limits, so the position comes back unchanged, just as it does
    // without a container.
    EXPECT_TRUE(Near(control->KeepInsideRect(plain->get_transform(), Vector3(900.0f, 0.0f, 0.0f)), Vector3(900.0f, 0.0f, 0.0f)))
        << "a container without a rectangle";
    // A container scaled by 2 covers 800 x 800 of the world.
    area->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    // The scaled area reaches to 400, and 400 - 50 = 350. The control's own size is not scaled, as
    // it is not a child of the area.
    EXPECT_TRUE(Near(control->KeepInsideRect(area, Vector3(390.0f, 0.0f, 0.0f)), Vector3(350.0f, 0.0f, 0.0f)));
    area->set_localScale(Vector3(1.0f, 1.0f, 1.0f));

    // Inside another control: a round control keeps its centre inside the ellipse the corners allow.
    Ref<CountingControl> other = Control(Shape::Rectangle, 400.0f, 400.0f, {}, nullptr, "Other");
    // For a rectangular control (150, 150) is the farthest corner its centre may take, so it stays
    // where it is.
    EXPECT_TRUE(Near(control->KeepInsideControl(other, Vector3(150.0f, 150.0f, 0.0f)), Vector3(150.0f, 150.0f, 0.0f)));
    control->shape = Shape::Circle;
    // The allowed centres of the round control form an ellipse with half-axes of 150, so the same
    // corner is pulled in along the diagonal to about 106.1 on each axis.
    const float onEllipse = 150.0f / std::sqrt(2.0f);
    EXPECT_TRUE(Near(control->KeepInsideControl(other, Vector3(150.0f, 150.0f, 0.0f)), Vector3(onEllipse, onEllipse, 0.0f)))
        << Text(control->KeepInsideControl(other, Vector3(150.0f, 150.0f, 0.0f)));
    EXPECT_TRUE(Near(control->KeepInsideControl(nullptr, Vector3(900.0f, 0.0f, 0.0f)), Vector3(900.0f, 0.0f, 0.0f)));
}

TEST_F(TouchControlScene, SwipeOverRulesNeedTheHeldTouch)
{
    Ref<CountingControl> control = Control(Shape::Rectangle, 10.0f, 10.0f);
    Ref<Ruskel2::PointerTouch> held(new Ruskel2::PointerTouch());
    Ref<Ruskel2::PointerTouch> other(new Ruskel2::PointerTouch());
    using Mode = TouchControl::SwipeOverOthersMode;
    using Start = TouchControl::TouchStartMode;
    struct Case
    {
        Mode mode;
        Start start;
        bool same;
        bool expected;
    };
    // Two conditions apply: the touch must be the one that is held, and the mode must allow the
    // way it began. With OnlyIfTouchedDirectly a relayed start counts as direct and a swiped one
    // does not. Being the wrong touch fails even under Always.
    const Case cases[] = {
        {Mode::Always, Start::SwipedOnto, true, true},           {Mode::Always, Start::Direct, false, false},
        {Mode::Never, Start::Direct, true, false},               {Mode::OnlyIfTouchedDirectly, Start::Direct, true, true},
        {Mode::OnlyIfTouchedDirectly, Start::Relayed, true, true}, {Mode::OnlyIfTouchedDirectly, Start::SwipedOnto, true, false},
    };
    for (const Case& c : cases)
    {
        control->swipeOverOthersMode = c.mode;
        EXPECT_EQ(control->LetsTouchSwipeOverFor(c.same ? held.Get() : other.Get(), held.Get(), c.start), c.expected)
            << static_cast<int>(c.mode) << " " << static_cast<int>(c.start) << (c.same ? " same" : " other");
    }
    // Two nulls are equal, and the mode left by the last case would allow a direct start, so a
    // null touch needs its own refusal.
    EXPECT_FALSE(control->LetsTouchSwipeOverFor(nullptr, nullptr, Start::Direct));
}

TEST_F(TouchControlScene, AFingerLeavingTheShapeIsReleasedOnlyWhereTheModeSays)
{
    // A 100 x 100 control at (0, 0); the finger is pressed at (10, 0) and then moved.
    Ref<CountingControl> control = Control(Shape::Rectangle, 100.0f, 100.0f);
    using Off = TouchControl::SwipeOffMode;
    using Start = TouchControl::TouchStartMode;
    struct Case
    {
        Off mode;
        Start start;
        Vector2 to;
        bool released;
    };
    // With OnlyIfSwipedOnto, a press that began on the control keeps it wherever the finger goes,
    // and one that was swiped on loses it outside. The border at 50 still counts as inside, so the
    // finger there stays; -51 is out and -49 is in.
    const Case cases[] = {
        {Off::OnlyIfSwipedOnto, Start::Direct, {80.0f, 0.0f}, false},    {Off::OnlyIfSwipedOnto, Start::Relayed, {80.0f, 0.0f}, false},
        {Off::OnlyIfSwipedOnto, Start::SwipedOnto, {80.0f, 0.0f}, true}, {Off::OnlyIfSwipedOnto, Start::SwipedOnto, {50.0f, 0.0f}, false},
        {Off::Always, Start::Direct, {0.0f, -51.0f}, true},             {Off::Always, Start::Direct, {0.0f, -49.0f}, false},
        {Off::Never, Start::SwipedOnto, {500.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        const std::string label = "mode " + std::to_string(static_cast<int>(c.mode)) + ", start " +
                                  std::to_string(static_cast<int>(c.start)) + ", to " + Text(c.to);
        control->swipeOffMode = c.mode;
        control->endModes.clear();
        // A new touch for each case, so neither a position nor an attachment carries over from the
        // case before.
        Ref<Ruskel2::PointerTouch> touch(new Ruskel2::PointerTouch());
        touch->Press(nullptr, false, Vector2(10.0f, 0.0f), Vector2(10.0f, 0.0f));
        // Attached while the finger is still inside and moved out afterwards, the same order as a
        // real swipe. ReleaseIfSwipedOff then judges the position the touch has reached.
        touch->Attach(control.Get());
        touch->Move(nullptr, c.to.x, c.to.y);
        EXPECT_EQ(control->ReleaseIfSwipedOff(touch.Get(), c.start), c.released) << label;
        EXPECT_EQ(touch->IsAttached(control.Get()), !c.released) << label;
        // Exactly one ending is expected, with the swipe-off mode. When the finger keeps the
        // control, the control must not be told of any ending at all.
        if (c.released)
            EXPECT_EQ(control->endModes, std::vector<TouchControl::TouchEndMode>{TouchControl::TouchEndMode::SwipedOff}) << label;
        else
            EXPECT_TRUE(control->endModes.empty()) << label;
        // In the cases where the touch is still attached this lets it go before the next round. It
        // comes after the checks, so an ending it reports is not counted, and the list is emptied
        // at the start of each case.
        touch->Release(TouchControl::TouchEndMode::Cancelled);
    }
    EXPECT_FALSE(control->ReleaseIfSwipedOff(nullptr, Start::SwipedOnto));
}
