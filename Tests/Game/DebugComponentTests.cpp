// The debug and screen components on the headless player: message buttons pressed in the real GUI,
// the frame-rate label under changing time scales, and the 2D view clamp at and beyond the edges.
#include <string>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Shell/ShellSettings.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/DebugComponents.h"
#include "Scripts/Game/GameTexts.h"

namespace gametest::debugcomponenttest
{
using namespace Quarn::Game;
using QuarnEngine::GameObject;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// Receives the demo's three messages and logs what came with each.
class DebugDemoReceiver final : public QuarnEngine::ScriptBehaviour
{
public:
    static void Line(const std::string& text) { QuarnEngine::Debug::Internal_Log(0, text, nullptr); }
    void OnDemoStarted() { Line("started"); }
    void OnDemoInteger(int32_t value) { Line("integer " + std::to_string(value)); }
    void OnDemoText(const std::string& text) { Line("text " + text); }
};
} // namespace gametest::debugcomponenttest

SCRIPT_REGISTER_CLASS(gametest::debugcomponenttest::DebugDemoReceiver, "Quarn.Game.Tests.dll", "Quarn.Game.Tests", "DebugDemoReceiver")
{
    using gametest::debugcomponenttest::DebugDemoReceiver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DebugDemoReceiver::OnDemoStarted>("OnDemoStarted");
    c.Method<&DebugDemoReceiver::OnDemoInteger>("OnDemoInteger");
    c.Method<&DebugDemoReceiver::OnDemoText>("OnDemoText");
}

namespace gametest::debugcomponenttest
{
class DebugComponents : public EffectSceneTest
{
protected:
    // A touch pressed and let go at the middle of a GUI rectangle (GUI pixels from the top left).
    void TapDebugRect(float x, float y, float width, float height)
    {
        const float px = x + width * 0.5f;
        const float py = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - (y + height * 0.5f);
        harness.TouchDown(1, px, py);
        Frames(1);
        harness.TouchUp(1, px, py);
        Frames(2);
    }
    std::string LabelText(const Ref<QuarnEngine::GUIText>& text) { return text->get_text(); }
};

TEST_F(DebugComponents, TheMessageButtonsSendToTheirOwnObject)
{
    Ref<GameObject> button = GameObject::New("Button");
    button->AddComponent<DebugMessageButton>();
    Frames(1);
    TapDebugRect(10.0f, 70.0f, 200.0f, 70.0f);
    EXPECT_TRUE(harness.Log().ExpectOnce(Texts::kDebugFirstLog));
    EXPECT_EQ(harness.Log().Count(Texts::kDebugSecondLog), 0u);
    // Its button would overlap the demo's second one.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(button));

    Ref<GameObject> demo = GameObject::New("Demo");
    demo->SetActive(false);
    demo->AddComponent<DebugDemoReceiver>();
    demo->AddComponent<MessageArgumentDemo>();
    demo->SetActive(true);
    Frames(1);
    EXPECT_TRUE(harness.Log().ExpectOnce("started"));
    TapDebugRect(10.0f, 10.0f, 150.0f, 40.0f);
    EXPECT_TRUE(harness.Log().ExpectOnce("integer 100"));
    TapDebugRect(10.0f, 60.0f, 150.0f, 40.0f);
    EXPECT_TRUE(harness.Log().ExpectOnce(std::string("text ") + Texts::kArgumentFirstText + Texts::kArgumentSeparator + Texts::kArgumentSecondText));
}

TEST_F(DebugComponents, TheFrameRateLabelShowsTheRealTimeRateAndHoldsAtTimeScaleZero)
{
    harness.SetFrameTime(1.0 / 30.0);
    Frames(1);
    Ref<GameObject> owner = GameObject::New("Rate");
    owner->SetActive(false);
    Ref<QuarnEngine::GUIText> text = owner->AddComponent<QuarnEngine::GUIText>();
    Ref<FramesPerSecondLabel> label = owner->AddComponent<FramesPerSecondLabel>();
    owner->SetActive(true);
    const std::string shown = std::string(Texts::kFramesPerSecondPrefix) + "30.0";
    Frames(16);
    EXPECT_EQ(LabelText(text), shown);
    text->set_text("");
    Frames(16);
    EXPECT_EQ(LabelText(text), shown) << "again after the next half second";

    // At half speed the countdown takes a second of real time; the rate stays the real one.
    harness.SetTimeScale(0.5f);
    Frames(1);
    text->set_text("");
    Frames(31);
    EXPECT_EQ(LabelText(text), shown);

    // At time scale 0 nothing counts: no update, no not-a-number.
    harness.SetTimeScale(0.0f);
    text->set_text("held");
    Frames(40);
    EXPECT_EQ(LabelText(text), "held");

    // Without a screen text it says so once and switches itself off.
    Ref<FramesPerSecondLabel> bare = GameObject::New("Bare")->AddComponent<FramesPerSecondLabel>();
    Frames(2);
    EXPECT_TRUE(harness.Log().ExpectOnce(Texts::kFramesPerSecondNoText));
    EXPECT_FALSE(bare->get_enabled());
}

class ScreenClamp : public DebugComponents
{
protected:
    void SetUp() override
    {
        DebugComponents::SetUp();
        Ref<GameObject> eye = GameObject::New("Eye");
        eye->set_tag("MainCamera");
        camera = eye->AddComponent<QuarnEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(5.0f);
        eye->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        owner = GameObject::New("Body");
        owner->get_transform()->set_position(Vector3(0.0f, 0.0f, 3.0f));
        body = owner->AddComponent<QuarnEngine::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        clamp = owner->AddComponent<ScreenBoundsClamp2D>();
        Frames(1);
        top = camera->ViewportToWorldPoint(Vector3(0.0f, 1.0f, 13.0f)).y;
        right = camera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, 13.0f)).x;
    }
    void Place(Vector2 position, Vector2 velocity)
    {
        body->set_position(position);
        body->set_velocity(velocity);
        clamp->ClampToView(body);
    }

    Ref<QuarnEngine::Camera> camera;
    Ref<GameObject> owner;
    Ref<QuarnEngine::Rigidbody2D> body;
    Ref<ScreenBoundsClamp2D> clamp;
    float top = 0.0f;
    float right = 0.0f;
};

TEST_F(ScreenClamp, ABodyIsHeldMarginInsideTheViewOnBothAxesInOneCall)
{
    ASSERT_GT(top, 2.0f);
    ASSERT_GT(right, 2.0f);
    const float margin = clamp->margin;

    // Beyond the top and the right edge: both axes clamped, both velocity components zeroed.
    Place(Vector2(right + 4.0f, top + 4.0f), Vector2(3.0f, 2.0f));
    EXPECT_FLOAT_EQ(body->get_position().x, right - margin);
    EXPECT_FLOAT_EQ(body->get_position().y, top - margin);
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    EXPECT_EQ(body->get_velocity().y, 0.0f);

    // Below the bottom and left of the left edge.
    Place(Vector2(-right - 4.0f, -top - 4.0f), Vector2(-3.0f, -2.0f));
    EXPECT_FLOAT_EQ(body->get_position().x, -right + margin);
    EXPECT_FLOAT_EQ(body->get_position().y, -top + margin);
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    EXPECT_EQ(body->get_velocity().y, 0.0f);

    // Exactly on top - margin, and inside: not moved, velocity kept.
    for (const Vector2 at : {Vector2(0.0f, top - margin), Vector2(1.0f, -1.0f)})
    {
        Place(at, Vector2(3.0f, 2.0f));
        EXPECT_EQ(body->get_position().x, at.x);
        EXPECT_EQ(body->get_position().y, at.y);
        EXPECT_EQ(body->get_velocity().x, 3.0f);
        EXPECT_EQ(body->get_velocity().y, 2.0f);
    }
}

// A perspective camera: the edges depend on the depth, which is the body's z against the camera's.
TEST_F(ScreenClamp, ThePerspectiveEdgesAreTakenAtTheBodysDepth)
{
    camera->set_orthographic(false);
    const float depthTop = camera->ViewportToWorldPoint(Vector3(0.0f, 1.0f, 13.0f)).y;
    ASSERT_NE(depthTop, camera->ViewportToWorldPoint(Vector3(0.0f, 1.0f, 10.0f)).y);
    // The body's y (0) minus the camera's z would give a depth of 10.
    Place(Vector2(0.0f, depthTop + 10.0f), Vector2());
    EXPECT_FLOAT_EQ(body->get_position().y, depthTop - clamp->margin);
}
} // namespace gametest::debugcomponenttest
