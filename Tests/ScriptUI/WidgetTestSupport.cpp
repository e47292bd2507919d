/*
 * Builds the scene that widget tests share: an event system with its input module, and an overlay
 * canvas with a raycaster. SetUp has to size the screen before the base class starts the player,
 * and lay the view out before the canvas is made. The mouse and key helpers hand input to the
 * harness and then step a frame, so a test can check the outcome as soon as they return.
 */
#include "WidgetTestSupport.h"

#include <cmath>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/GraphicRaycaster.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/StandaloneInputModule.h"

namespace uitest
{
namespace qe = QuarnEngine;

void WidgetSceneTest::SetUp()
{
    // 512 by 384 at a scale of 2 gives the 1024 by 768 pixels that the tests' coordinates count
    // in.
    harness.SetScreen(512, 384, 2.0f);
    UISceneTest::SetUp();
    // A fatal assertion leaves only the function it stands in, so the base's failure has to be
    // checked here before going on.
    if (HasFatalFailure())
        return;
    LayOutView();
    ASSERT_EQ(qe::Screen::get_width(), 1024);
    Ref<qe::GameObject> systemObject = Make("EventSystem");
    eventSystem = Add<qe::UI::EventSystem>(systemObject);
    module = Add<qe::UI::StandaloneInputModule>(systemObject);
    module->SetAllowActivationOnMobileDevice(true);
    canvasObject = Make("Canvas");
    Add<qe::RectTransform>(canvasObject);
    canvas = Add<qe::Canvas>(canvasObject);
    canvas->set_renderMode(qe::RenderMode::ScreenSpaceOverlay);
    Add<qe::UI::GraphicRaycaster>(canvasObject);
    // Far from anything the tests make, so that the first frames hover nothing.
    harness.MouseMove(1.0f, 1.0f);
    harness.StepFrames(2);
    ASSERT_TRUE(qe::Object::OperatorEqual(eventSystem->GetCurrentInputModule(), module));
}

Ref<qe::RectTransform> WidgetSceneTest::MakeRect(const std::string& name, const Ref<qe::GameObject>& parent, qe::Vector2 offset, qe::Vector2 size)
{
    Ref<qe::GameObject> object = Make(name, parent);
    Ref<qe::RectTransform> rect = Add<qe::RectTransform>(object);
    // Cleared before the anchored position is set; the other way round, the zero would wipe out
    // the offset.
    rect->set_localPosition(qe::Vector3(0.0f, 0.0f, 0.0f));
    rect->set_anchoredPosition(offset);
    rect->set_sizeDelta(size);
    return rect;
}

Ref<qe::UI::Image> WidgetSceneTest::MakeImage(const std::string& name, const Ref<qe::GameObject>& parent, qe::Vector2 offset, qe::Vector2 size)
{
    Ref<qe::RectTransform> rect = MakeRect(name, parent, offset, size);
    Add<qe::CanvasRenderer>(rect->get_gameObject());
    return Add<qe::UI::Image>(rect->get_gameObject());
}

qe::Color WidgetSceneTest::Shown(const Ref<qe::UI::Graphic>& graphic)
{
    return graphic->GetCanvasRenderer()->GetColor();
}

void WidgetSceneTest::MoveTo(qe::Vector2 point)
{
    harness.MouseMove(point.x, point.y);
    harness.StepFrame();
}

void WidgetSceneTest::Press(qe::Vector2 point, int button)
{
    harness.MouseDown(button, point.x, point.y);
    harness.StepFrame();
}

void WidgetSceneTest::Release(qe::Vector2 point, int button)
{
    harness.MouseUp(button, point.x, point.y);
    harness.StepFrame();
}

void WidgetSceneTest::Tap(int32_t key)
{
    harness.SetKey(key, true);
    // The key is down for this frame alone. The frame after it sees the key up, so a second tap of
    // the same key counts as a new press.
    harness.StepFrame();
    harness.SetKey(key, false);
    harness.StepFrame();
}

::testing::AssertionResult ColorNear(const qe::Color& actual, const qe::Color& expected, float tolerance)
{
    // Each channel is compared by itself, with the limit included: at a tolerance of 0.0001, 0.5
    // matches 0.50005 but not 0.5002. A NaN fails, since no comparison with it holds.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") is not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}
} // namespace uitest
