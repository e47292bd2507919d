// The clear-view fit: where an area goes on screens with rectangles drawn over them (as large as the
// room beside them allows, nearest the middle, the plain fit where nothing is in its way), and on the
// headless player the camera it frames with, following the screen and its covers from frame to frame;
// a camera or an area it cannot use is told once and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/ClearViewFit.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
namespace
{
namespace qe = QuarnEngine;
using Quarn::Game::ClearViewFit;
using scripting::Ref;
using Box = ClearViewFit::ScreenBox;

TEST(ClearViewFitPlacement, TheAreaTakesTheLargestClearPlaceNearestTheMiddle)
{
    const struct
    {
        const char* what;
        float screenWidth, screenHeight, areaWidth, areaHeight;
        std::vector<Box> covers;
        ClearViewFit::Placement expected;
    } cases[] = {
        {"nothing over the screen: the plain fit, centred", 1000, 200, 18, 10, {}, {20.0f, 320.0f, 0.0f}},
        {"a cover away from the plain fit leaves it", 1000, 200, 18, 10, {{950, 10, 990, 50}}, {20.0f, 320.0f, 0.0f}},
        {"a cover touching the plain fit leaves it", 300, 100, 2, 1, {{250, 0, 300, 100}}, {100.0f, 50.0f, 0.0f}},
        // Left of the corner's cover there are 180 pixels across, above it only 80 up.
        {"a cover in the corner: beside it, as large as there is room", 200, 100, 2, 1, {{180, 0, 200, 20}}, {90.0f, 0.0f, 5.0f}},
        {"and a band along the top: under it", 200, 100, 2, 1, {{180, 0, 200, 20}, {0, 90, 200, 100}}, {90.0f, 0.0f, 0.0f}},
        {"the full size off the middle beats a smaller place in it", 400, 100, 2, 1, {{150, 0, 170, 100}}, {100.0f, 170.0f, 0.0f}},
        {"no clear place at any size: the plain fit", 200, 100, 2, 1, {{-10, -10, 210, 110}}, {100.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ClearViewFit::Placement placed = ClearViewFit::Place(c.screenWidth, c.screenHeight, c.areaWidth, c.areaHeight, c.covers);
        EXPECT_NEAR(placed.scale, c.expected.scale, 1e-3f * c.expected.scale);
        EXPECT_NEAR(placed.left, c.expected.left, 0.5f);
        EXPECT_NEAR(placed.bottom, c.expected.bottom, 0.5f);
    }
}

class ClearViewFits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        // The headless device has no display surface to take the screen's size from.
        SetCurrentScreenSize(1136, 640);
    }
    void TearDown() override { harness.Stop(); }
    // A camera object, inactive while it is put together, then woken: orthographic unless asked, with a
    // fit of an 18 x 10 area round (1, 2) (or of the size given).
    Ref<ClearViewFit> Make(bool withCamera, bool orthographic = true, qe::Vector2 size = qe::Vector2(18.0f, 10.0f))
    {
        Ref<qe::GameObject> object = qe::GameObject::New("Camera");
        object->SetActive(false);
        object->get_transform()->set_position(qe::Vector3(0.0f, 0.0f, -10.0f));
        if (withCamera)
        {
            Ref<qe::Camera> camera = object->AddComponent<qe::Camera>();
            camera->set_orthographic(orthographic);
            camera->set_orthographicSize(3.0f);
        }
        Ref<ClearViewFit> fit = object->AddComponent<ClearViewFit>();
        fit->areaCenter = qe::Vector2(1.0f, 2.0f);
        fit->areaSize = size;
        object->SetActive(true);
        return fit;
    }
    // A rectangle in screen pixels, as an overlay canvas's rect transforms are.
    static Ref<qe::RectTransform> Cover(float left, float bottom, float right, float top)
    {
        Ref<qe::GameObject> object = qe::GameObject::New("Cover");
        Ref<qe::RectTransform> rect = object->AddComponent<qe::RectTransform>();
        rect->set_sizeDelta(qe::Vector2(right - left, top - bottom));
        rect->set_position(qe::Vector3(0.5f * (left + right), 0.5f * (bottom + top), 0.0f));
        return rect;
    }
    // Where the camera shows the area, in screen pixels.
    static Box Shown(const Ref<ClearViewFit>& fit)
    {
        const Ref<qe::Camera> camera = fit->GetComponent<qe::Camera>();
        const qe::Vector2 c = fit->areaCenter, s = fit->areaSize;
        const qe::Vector3 low = camera->WorldToScreenPoint(qe::Vector3(c.x - 0.5f * s.x, c.y - 0.5f * s.y, 0.0f));
        const qe::Vector3 high = camera->WorldToScreenPoint(qe::Vector3(c.x + 0.5f * s.x, c.y + 0.5f * s.y, 0.0f));
        return {low.x, low.y, high.x, high.y};
    }
    static void ExpectShown(const Ref<ClearViewFit>& fit, const Box& expected)
    {
        const Box shown = Shown(fit);
        EXPECT_NEAR(shown.left, expected.left, 0.5f);
        EXPECT_NEAR(shown.bottom, expected.bottom, 0.5f);
        EXPECT_NEAR(shown.right, expected.right, 0.5f);
        EXPECT_NEAR(shown.top, expected.top, 0.5f);
    }

    SceneHarness harness;
};

TEST_F(ClearViewFits, TheCameraShowsTheAreaClearOfTheCoversAndFollowsTheScreenAndThem)
{
    const Ref<ClearViewFit> fit = Make(true);
    // A button in the bottom right corner, in pixels, and a GUI button of 200 x 20 points 20 in from the
    // top left of a 568 x 320 screen: 40..440 across and 560..600 up on this one.
    const Ref<qe::RectTransform> button = Cover(976, 32, 1104, 160);
    fit->clearOf = Quarn::Game::ClearViewRectArray::New(1);
    (*fit->clearOf)[0] = button;
    fit->guiAreas = Quarn::Game::ClearViewAreaArray::New(1);
    (*fit->guiAreas)[0] = qe::Rect(20.0f, 20.0f, 200.0f, 20.0f);
    fit->guiReferenceSize = qe::Vector2(568.0f, 320.0f);
    harness.StepFrame();
    // Left of the button, 976 across, it reaches up to the GUI button's bottom.
    ExpectShown(fit, {0.0f, 560.0f - 542.2f, 976.0f, 560.0f});
    EXPECT_FLOAT_EQ(fit->get_transform()->get_position().z, -10.0f) << "the camera keeps its distance";

    // Upright, both covers are beside the plain fit, which comes back, centred.
    SetCurrentScreenSize(640, 1136);
    harness.StepFrame();
    ExpectShown(fit, {0.0f, 568.0f - 177.8f, 640.0f, 568.0f + 177.8f});

    // Back on the wide screen with the button put away: only the GUI button is in the way, inside the
    // plain fit's top; under it the area is 560 tall, and centred across.
    SetCurrentScreenSize(1136, 640);
    button->get_gameObject()->SetActive(false);
    harness.StepFrame();
    ExpectShown(fit, {64.0f, 0.0f, 1072.0f, 560.0f});
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(ClearViewFits, WithoutAnOrthographicCameraOrWithAnAreaItCannotUseItSaysSoOnceAndChangesNothing)
{
    const struct
    {
        const char* what;
        bool withCamera, orthographic;
        qe::Vector2 size;
        const char* reported;
    } cases[] = {
        {"no camera", false, true, qe::Vector2(18.0f, 10.0f), ClearViewFit::kNoCameraMessage},
        {"a perspective camera", true, false, qe::Vector2(18.0f, 10.0f), ClearViewFit::kNoCameraMessage},
        {"an area of no height", true, true, qe::Vector2(18.0f, 0.0f), ClearViewFit::kBadAreaMessage},
        {"an area of no number", true, true, qe::Vector2(NAN, 10.0f), ClearViewFit::kBadAreaMessage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        harness.Log().ExpectError(c.reported);
        const Ref<ClearViewFit> fit = Make(c.withCamera, c.orthographic, c.size);
        harness.StepFrames(3);
        EXPECT_EQ(harness.Log().CountContaining(c.reported), 1u) << "told once, not every frame";
        if (const Ref<qe::Camera> camera = fit->GetComponent<qe::Camera>())
            EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 3.0f) << "the camera keeps its size";
        const qe::Vector3 position = fit->get_transform()->get_position();
        EXPECT_TRUE(position.x == 0.0f && position.y == 0.0f) << "and its place";
        EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
        harness.Log().Clear();
        qe::Object::DestroyImmediate(Ref<qe::Object>(fit->get_gameObject()));
    }
}
} // namespace
} // namespace gametest
