#pragma once
#include <cstdint>
#include <string>

// Key codes the input manager tracks: 1 to 569; code 0 is "no key" and has no name.
constexpr int32_t kKeyCodeCount = 570;
constexpr int32_t kKeyMouse0 = 323;           // "mouse 0" to "mouse 6": 323 to 329
constexpr int32_t kMouseButtonCount = 7;
constexpr int32_t kKeyJoystickButton0 = 330;  // "joystick button 0" to 19: buttons of any joystick
constexpr int32_t kJoystickButtonCount = 20;
constexpr int32_t kJoystickCount = 11;        // numbered joysticks 1 to 11

// The code of joystick J's button B (J 1 to 11, or 0 for any joystick; B 0 to 19).
constexpr int32_t JoystickButtonKeyCode(int32_t joystick, int32_t button)
{
    return kKeyJoystickButton0 + 20 * joystick + button;
}

// 0 for a name not in the table. The tables are built on first use and kept for the run.
int32_t KeyCodeFromName(const std::string& name);
// The empty text for a code without a name (and for codes outside 0 to 569).
const std::string& KeyNameFromCode(int32_t code);
