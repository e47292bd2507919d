#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

// Small debug and screen components, kept in a script library of their own: screen buttons that try
// out engine messages, a frame-rate label and a clamp that keeps a 2D body inside the main camera's
// view. Every operation can be overridden by a derived component.
namespace Quarn::Game
{
inline constexpr scripting::ScriptLibrary kGameDebugLibrary{"Quarn.Game.Debug.dll", "Quarn.Game.Debug"};

#define DEBUG_MESSAGE_BUTTON_FIELDS(FIELD)

// One screen button that sends a message to its own object; the two receivers only log.
class DebugMessageButton : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DebugMessageButton, DEBUG_MESSAGE_BUTTON_FIELDS);
    DebugMessageButton() = default;
    ~DebugMessageButton() override;
    virtual void OnGUI();
    virtual void LogFirstMessage();
    virtual void LogSecondMessage();
};

#define MESSAGE_ARGUMENT_DEMO_FIELDS(FIELD)

// A message without argument at start, and two screen buttons sending one with an integer and one
// with a joined text.
class MessageArgumentDemo : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(MessageArgumentDemo, MESSAGE_ARGUMENT_DEMO_FIELDS);
    MessageArgumentDemo() = default;
    ~MessageArgumentDemo() override;
    virtual void Start();
    virtual void OnGUI();
};

#define FRAMES_PER_SECOND_LABEL_FIELDS(FIELD)           \
    FIELD(public, float, updateInterval, 0.5f)          \
    FIELD(private, float, rateSum, 0.0f)                \
    FIELD(private, int32_t, frames, 0)                  \
    FIELD(private, float, timeLeft, 0.0f)

// Shows the mean real-time frame rate of each interval on the object's screen text. A frame of no
// time (a time scale of 0) counts nothing.
class FramesPerSecondLabel : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(FramesPerSecondLabel, FRAMES_PER_SECOND_LABEL_FIELDS);
    FramesPerSecondLabel() = default;
    ~FramesPerSecondLabel() override;
    virtual void Start();
    virtual void Update();
};

#define SCREEN_BOUNDS_CLAMP_2D_FIELDS(FIELD)                              \
    FIELD(public, float, margin, 1.8f)                                    \
    FIELD(public, float, reserved, 100.0f)                                \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, viewCamera, )     \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, cameraTransform, )

// Keeps the object's 2D rigid body margin units inside the main camera's view, stopping its motion
// along the axis it was held back on. `reserved` is stored data that nothing reads.
class ScreenBoundsClamp2D : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ScreenBoundsClamp2D, SCREEN_BOUNDS_CLAMP_2D_FIELDS);
    ScreenBoundsClamp2D() = default;
    ~ScreenBoundsClamp2D() override;
    virtual void Start();
    virtual void Update();
    virtual void ClampToView(const scripting::Ref<QuarnEngine::Rigidbody2D>& body);
};
} // namespace Quarn::Game
