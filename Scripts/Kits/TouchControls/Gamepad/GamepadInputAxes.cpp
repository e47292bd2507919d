/*
 * Walks every pad and axis and defines whichever joystick axis is absent, taking the name from the
 * same GetJoystickAxisName that readers use, so both sides agree.
 */
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputAxes.h"

#include "Runtime/Input/InputManager.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"

namespace Ruskel2
{
void AddGamepadInputAxes(InputManager& input)
{
    for (int32_t pad = 0; pad < GamepadManager::kMaxGamepads; ++pad)
        for (int32_t axisIndex = 0; axisIndex < GamepadManager::kAxesPerPad; ++axisIndex)
        {
            const std::string name = GamepadManager::GetJoystickAxisName(pad, axisIndex);
            if (input.HasAxis(name))
                continue;
            InputAxis axis(name);
            axis.type = InputAxis::kJoystickAxis;
            // joyNum counts from one, axis from zero: pad 2, axis 7 gives joyNum 3, axis 7.
            axis.joyNum = pad + 1;
            axis.axis = axisIndex;
            axis.dead = 0.0f;
            axis.sensitivity = 1.0f;
            axis.gravity = 0.0f;
            input.AddAxis(axis);
        }
}
} // namespace Ruskel2
