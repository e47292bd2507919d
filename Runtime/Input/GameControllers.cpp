/*
 * Feeds the platform's game controllers into the input manager as joystick axes and named keys.
 * InitGameControllers looks up the system and registers the count and name functions; after that
 * PollGameControllers refreshes the system and pushes each controller's state. Pause presses take
 * another path: a handler records them in flags, which the next poll turns into key states. After
 * ShutdownGameControllers the system pointer is null, and the functions here then do nothing or
 * give their empty answers.
 */
#include "Runtime/Input/GameControllers.h"

#include <cstdio>
#include <cstring>

#include "Platform/Shell/GameControllerSystem.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"

namespace
{
// Set on the first lookup and not cleared by shutdown, so a later InitGameControllers does not
// attach the system again.
bool g_LookedUp = false;
GameControllerSystem* g_System = nullptr;
// Toggled by the pause buttons of the first four controllers, consumed by the next poll.
bool g_PauseFlags[kControllerPauseFlagCount] = {};

// Ties a controller button to the number used for both its key name and its joystick axis. Entries
// marked extendedOnly are skipped for controllers with another profile.
struct ButtonMapping
{
    GameControllerButton button;
    int32_t number;
    bool extendedOnly;
};
constexpr ButtonMapping kButtons[] = {
    {kPadUp, 4, false},           {kPadRight, 5, false},        {kPadDown, 6, false},
    {kPadLeft, 7, false},         {kPadLeftShoulder, 8, false}, {kPadRightShoulder, 9, false},
    {kPadLeftTrigger, 10, true},  {kPadRightTrigger, 11, true}, {kPadButtonY, 12, false},
    {kPadButtonB, 13, false},     {kPadButtonA, 14, false},     {kPadButtonX, 15, false},
};

// The handler receives an id while the flags are kept by index, so the controller is searched for.
// One beyond the first four matches nothing and its press is dropped.
void OnPausePressed(int64_t controllerId)
{
    if (g_System == nullptr)
        return;
    const int count = g_System->GetControllerCount();
    for (int i = 0; i < count && i < kControllerPauseFlagCount; ++i)
    {
        const GameControllerState* state = g_System->GetController(i);
        if (state != nullptr && state->id == controllerId)
        {
            g_PauseFlags[i] = !g_PauseFlags[i];
            return;
        }
    }
}

// Sets two keys, one tied to this joystick and one that names no joystick. SetKeyState ignores
// codes outside its range, so a name without a usable code has no effect.
void SetButtonKeys(InputManager& input, int32_t joystick, int32_t button, bool pressed)
{
    input.SetKeyState(KeyCodeFromName(FormatToString("joystick %d button %d", joystick, button)), pressed);
    input.SetKeyState(KeyCodeFromName(FormatToString("joystick button %d", button)), pressed);
}
}

void InitGameControllers()
{
    if (g_LookedUp)
        return;
    g_LookedUp = true;
    g_System = GetGameControllerSystem();
    // Registered even when the lookup found nothing; the count is then 0 and the names read
    // "unknown".
    SetGameControllerSource(&GameControllerCount, &GameControllerName);
}

void ShutdownGameControllers()
{
    g_System = nullptr;
    SetGameControllerSource(nullptr, nullptr);
}

int GameControllerCount()
{
    return g_System != nullptr ? g_System->GetControllerCount() : 0;
}

void GameControllerName(int index, char* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0)
        return;
    const GameControllerState* state = g_System != nullptr ? g_System->GetController(index) : nullptr;
    if (state == nullptr)
    {
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", "unknown");
        return;
    }
    const char* profile = state->profile == kGameControllerExtended ? "extended" : "basic";
    // The vendor name is tested first, so a forwarded controller reads "unknown" even when it is
    // attached to the device.
    const char* connection = std::strstr(state->vendorName.c_str(), "Forwarded") != nullptr ? "unknown"
                             : state->attachedToDevice                                    ? "wired"
                                                                                          : "wireless";
    std::snprintf(buffer, static_cast<size_t>(bufferSize), "[%s,%s] joystick %d by %s", profile, connection, index + 1,
                  state->vendorName.c_str());
}

void PollGameControllers()
{
    if (g_System == nullptr)
        return;
    // Has to come before the states are read, so that the loop works on this frame's data.
    g_System->Update();
    InputManager* input = GetInputManager();
    const int count = g_System->GetControllerCount();
    for (int i = 0; i < count; ++i)
    {
        const GameControllerState* state = g_System->GetController(i);
        if (state == nullptr)
            continue;
        const int32_t joystick = i + 1;
        // Checked on every poll, so a controller that appears later also gets its handler.
        if (!g_System->HasPauseHandler(i))
            g_System->SetPauseHandler(i, &OnPausePressed);
        bool paused = false;
        if (i < kControllerPauseFlagCount)
        {
            // The flag is consumed before the input manager is checked, so a press made while
            // there is none is not delivered later.
            paused = g_PauseFlags[i];
            g_PauseFlags[i] = false;
        }
        if (input == nullptr)
            continue;

        const bool extended = state->profile == kGameControllerExtended;
        if (extended)
        {
            input->SetJoystickAxis(joystick, 0, state->leftStickX);
            // Y goes in with its sign flipped; the default joystick "Vertical" axis has invert set
            // and flips it back.
            input->SetJoystickAxis(joystick, 1, -state->leftStickY);
            input->SetJoystickAxis(joystick, 2, state->rightStickX);
            input->SetJoystickAxis(joystick, 3, -state->rightStickY);
        }
        else
        {
            // Without the extended profile the directional pad drives axes 0 and 1, and axes 2 and
            // 3 are not written.
            input->SetJoystickAxis(joystick, 0, state->padX);
            input->SetJoystickAxis(joystick, 1, -state->padY);
        }
        for (const ButtonMapping& mapping : kButtons)
        {
            if (mapping.extendedOnly && !extended)
                continue;
            const GameControllerButtonState& button = state->buttons[mapping.button];
            SetButtonKeys(*input, joystick, mapping.number, button.pressed);
            // The axis is all or nothing: a trigger pressed to 0.3 reports 1.
            input->SetJoystickAxis(joystick, mapping.number, button.value != 0.0f ? 1.0f : 0.0f);
        }

        // Sent on every poll: the flag was cleared above, so the next poll without a new press
        // releases the key.
        SetButtonKeys(*input, joystick, kControllerPauseButton, paused);
    }
}
