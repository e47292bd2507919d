#pragma once

class InputManager;

namespace Ruskel2
{
// Adds to the engine's input settings the forty axes the gamepads read (pads 0 to 3, axes 0 to 9, named
// by GamepadManager::GetJoystickAxisName), raw joystick axes without a dead zone; names already defined
// are left as they are. For the writers of data folders and for tests.
void AddGamepadInputAxes(InputManager& input);
} // namespace Ruskel2
