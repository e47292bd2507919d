#pragma once
#include <cstdint>

#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class GUISkin;
}

namespace Ruskel2
{
// Sums what the facade and the engine report for the scroll wheel and two axes, and lists the active
// rig's moving axes with the GUI; the reset key clears the sums.
class InputDeltaMonitor : public QuarnEngine::ScriptBehaviour
{
public:
    void Update();
    void OnGUI();

    bool compareWithEngine = false;
    int32_t resetKey = 286;
    QuarnEngine::Vector2 facadeScroll;
    QuarnEngine::Vector2 engineScroll;
    QuarnEngine::Vector2 facadeAxes;
    QuarnEngine::Vector2 engineAxes;
    scripting::Ref<QuarnEngine::GUISkin> skin;
};

// Shows, per joystick, its name, its moving axes and held buttons, the held modifier keys, and buttons
// that reset the input axes and quit.
class JoystickTester : public QuarnEngine::ScriptBehaviour
{
public:
    void OnGUI();

    scripting::Ref<QuarnEngine::GUISkin> skin;
};
} // namespace Ruskel2
