#pragma once
#include <cstdint>

// Game controllers as numbered joysticks: controller i is joystick i + 1, its buttons are the keys
// "joystick J button N" and "joystick button N", its sticks and buttons joystick axes.

// Button and axis numbers of a controller's controls.
enum : int32_t
{
    kControllerPauseButton = 0,
    kControllerPadUpButton = 4,
    kControllerLeftShoulderButton = 8,
    kControllerLeftTriggerButton = 10,
    kControllerButtonY = 12,
    kControllerButtonB = 13,
    kControllerButtonA = 14,
    kControllerButtonX = 15,
};
constexpr int32_t kControllerPauseFlagCount = 4;

// Looks the platform's controller system up, once per process whatever the outcome, and makes the
// platform's joystick-name list ask this module.
void InitGameControllers();
// Forgets the controller system, before it goes away at the end of the run.
void ShutdownGameControllers();
// Once per frame after the touch step: every controller's sticks, buttons and pause button into the
// input manager.
void PollGameControllers();
// 0 without a controller system.
int GameControllerCount();
// "[extended|basic,wired|wireless|unknown] joystick N by <vendor>", or "unknown" when there is no
// controller at the index; truncated to fit the buffer with its terminating zero.
void GameControllerName(int index, char* buffer, int bufferSize);
