/*
 * Implements four small script components: two that send messages from on-screen buttons, a frame
 * rate label, and a clamp that keeps a 2D body inside the camera's view. The registrations at the
 * end give the runtime the method names it calls them by. The label and the clamp prepare their
 * state in Start, and their Update relies on it.
 */
#include "Scripts/Game/Effects/DebugComponents.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/GameTexts.h"

namespace Quarn::Game
{
using QuarnEngine::Rect;
using QuarnEngine::SendMessageOptions;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
void DebugLogLine(const char* text) { QuarnEngine::Debug::Internal_Log(0, text, nullptr); }
} // namespace

DebugMessageButton::~DebugMessageButton() = default;
MessageArgumentDemo::~MessageArgumentDemo() = default;
FramesPerSecondLabel::~FramesPerSecondLabel() = default;
ScreenBoundsClamp2D::~ScreenBoundsClamp2D() = default;

void DebugMessageButton::OnGUI()
{
    // The button call both draws the button and reports the press, so it has to run on every OnGUI
    // pass. The message goes out by name: a receiver must be registered under exactly the text
    // sent, as the two log methods are registered below.
    if (QuarnEngine::GUI::Button(Rect(10.0f, 70.0f, 200.0f, 70.0f), Texts::kDebugButtonCaption))
        get_gameObject()->SendMessage(Texts::kDebugButtonMessage, scripting::Value(), SendMessageOptions::RequireReceiver);
}

void DebugMessageButton::LogFirstMessage() { DebugLogLine(Texts::kDebugFirstLog); }
void DebugMessageButton::LogSecondMessage() { DebugLogLine(Texts::kDebugSecondLog); }

void MessageArgumentDemo::Start()
{
    SendMessage(Texts::kArgumentStartMessage, scripting::Value(), SendMessageOptions::RequireReceiver);
}

void MessageArgumentDemo::OnGUI()
{
    // The argument travels as a boxed int32_t, while the second button sends a string; each
    // receiver has to accept the type sent to it.
    if (QuarnEngine::GUI::Button(Rect(10.0f, 10.0f, 150.0f, 40.0f), Texts::kArgumentIntegerCaption))
        SendMessage(Texts::kArgumentIntegerMessage, scripting::Value(int32_t{100}), SendMessageOptions::RequireReceiver);
    if (QuarnEngine::GUI::Button(Rect(10.0f, 60.0f, 150.0f, 40.0f), Texts::kArgumentTextCaption))
    {
        const std::vector<std::string> parts{Texts::kArgumentFirstText, Texts::kArgumentSecondText};
        std::string joined;
        // The separator goes before each part but the first, so two parts give first, separator,
        // second, with none at the end.
        for (size_t i = 0; i < parts.size(); ++i)
            joined += (i == 0 ? std::string() : std::string(Texts::kArgumentSeparator)) + parts[i];
        SendMessage(Texts::kArgumentTextMessage, scripting::Value(joined), SendMessageOptions::RequireReceiver);
    }
}

void FramesPerSecondLabel::Start()
{
    // Without a text to write to, the component logs once and disables itself, which stops its
    // updates.
    if (QuarnEngine::Object::OperatorBool(GetComponent<QuarnEngine::GUIText>()))
    {
        timeLeft = updateInterval;
        return;
    }
    DebugLogLine(Texts::kFramesPerSecondNoText);
    set_enabled(false);
}

void FramesPerSecondLabel::Update()
{
    const float dt = QuarnEngine::Time::get_deltaTime();
    // A frame of no scaled time has no rate to add: its 0 / 0 would make the sum not-a-number, and the
    // label would show that in place of the rate for the first interval after a pause.
    if (dt == 0.0f)
        return;
    // The interval counts scaled time: at a time scale of 0.5 it lasts twice as long on the clock.
    timeLeft -= dt;
    // Dividing the scale by the scaled step gives the real rate: at scale 0.5 a real frame of 0.02
    // s has a dt of 0.01, and 0.5 / 0.01 is 50. The label shows the mean of these per-frame rates,
    // not frames over elapsed time: steps of 0.01 and 0.03 at scale 1 give about 66.7, not 50.
    rateSum += QuarnEngine::Time::get_timeScale() / dt;
    ++frames;
    if (timeLeft > 0.0f)
        return;
    // The text is fetched again because it may have gone since Start. At least one frame has been
    // counted by now, so the division below is never by zero.
    const Ref<QuarnEngine::GUIText> text = GetComponent<QuarnEngine::GUIText>();
    if (QuarnEngine::Object::OperatorBool(text))
        text->set_text(Texts::kFramesPerSecondPrefix + scripting::FormatNumber(scripting::Value(rateSum / static_cast<float>(frames)), Texts::kFramesPerSecondFormat));
    // All three restart together, even when no text was found; a sum kept without its count would
    // distort the next mean.
    timeLeft = updateInterval;
    rateSum = 0.0f;
    frames = 0;
}

void ScreenBoundsClamp2D::Start()
{
    // The main camera is taken once, so a later change of main camera is not followed.
    viewCamera = QuarnEngine::Camera::get_main();
    cameraTransform = viewCamera ? viewCamera->get_transform() : nullptr;
}

void ScreenBoundsClamp2D::Update()
{
    ClampToView(GetComponent<QuarnEngine::Rigidbody2D>());
}

void ScreenBoundsClamp2D::ClampToView(const Ref<QuarnEngine::Rigidbody2D>& body)
{
    const Vector2 p = body->get_position();
    // The depth of the body's plane in front of the camera: the body's z against the camera's. Its y in
    // place of its z would put a perspective view's edges at a distance that changes as the body rises
    // and falls, clamping it to the wrong edges (an orthographic view gives the same edges either way).
    const float depth = body->get_transform()->get_position().z - cameraTransform->get_position().z;
    // Viewport coordinates run from 0 to 1, with (0, 0) at the bottom left. The top is read at the
    // left side and the right edge at the bottom, so the limits describe the view only while its
    // sides run parallel to the world's x and y axes.
    const float top = viewCamera->ViewportToWorldPoint(Vector3(0.0f, 1.0f, depth)).y;
    const Vector3 bottomLeft = viewCamera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth));
    const float bottom = bottomLeft.y;
    const float left = bottomLeft.x;
    const float right = viewCamera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, depth)).x;

    // Only the speed across the crossed edge is cleared, so the body can still slide along it.
    // With top 5 and margin 0.5, a y of 4.8 becomes 4.5, while exactly 4.5 is left alone. The
    // negated test also sends a not-a-number y to the top limit.
    if (!(p.y <= top - margin))
    {
        body->set_velocity(Vector2(body->get_velocity().x, 0.0f));
        body->set_position(Vector2(body->get_position().x, top - margin));
    }
    else if (!(p.y >= bottom + margin))
    {
        body->set_velocity(Vector2(body->get_velocity().x, 0.0f));
        body->set_position(Vector2(body->get_position().x, bottom + margin));
    }
    // The sides are checked separately from top and bottom, so a body past a corner is corrected
    // on both axes in one call.
    if (p.x >= left + margin && p.x <= right - margin)
        return;
    body->set_velocity(Vector2(0.0f, body->get_velocity().y));
    // The y is read from the body again, since p.y is the value from before the vertical clamp and
    // would undo it. Reaching this line with x at or above the left limit means the right one was
    // passed: with limits -7.5 and 7.5, 9 goes to 7.5 and -9 to -7.5.
    body->set_position(Vector2(p.x >= left + margin ? right - margin : left + margin, body->get_position().y));
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::DebugMessageButton, Quarn::Game::kGameDebugLibrary, "DebugMessageButton", DEBUG_MESSAGE_BUTTON_FIELDS)
{
    using Quarn::Game::DebugMessageButton;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DebugMessageButton::OnGUI>("OnGUI");
    c.Method<&DebugMessageButton::LogFirstMessage>("LogFirstMessage");
    c.Method<&DebugMessageButton::LogSecondMessage>("LogSecondMessage");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::MessageArgumentDemo, Quarn::Game::kGameDebugLibrary, "MessageArgumentDemo", MESSAGE_ARGUMENT_DEMO_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::MessageArgumentDemo::Start>("Start");
    c.Method<&Quarn::Game::MessageArgumentDemo::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::FramesPerSecondLabel, Quarn::Game::kGameDebugLibrary, "FramesPerSecondLabel", FRAMES_PER_SECOND_LABEL_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::FramesPerSecondLabel::Start>("Start");
    c.Method<&Quarn::Game::FramesPerSecondLabel::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::ScreenBoundsClamp2D, Quarn::Game::kGameDebugLibrary, "ScreenBoundsClamp2D", SCREEN_BOUNDS_CLAMP_2D_FIELDS)
{
    using Quarn::Game::ScreenBoundsClamp2D;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ScreenBoundsClamp2D::Start>("Start");
    c.Method<&ScreenBoundsClamp2D::Update>("Update");
    // Also callable by name with a body of the caller's choice, but only after Start has set the
    // camera and its transform.
    c.Method<&ScreenBoundsClamp2D::ClampToView>("ClampToView");
}
