/*
 * Keeps a list of opened SDL controllers, each with a snapshot of its sticks and buttons. Update
 * drives it all: it pumps SDL, drops detached pads, opens new ones and then reads every pad, so
 * the getters answer as of the latest Update. An index is a place in the list and shifts when an
 * earlier pad leaves; the instance id in the state stays with the pad while it is connected. A
 * pause handler belongs to its entry and goes with it.
 */
#include "Platform/ShellSDL/SdlGameControllerSystem.h"

#include <SDL2/SDL.h>

namespace
{
SDL_GameController* AsController(void* controller) { return static_cast<SDL_GameController*>(controller); }

float AxisValue(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // SDL's axes run from -32768 to 32767 with y down.
    const Sint16 raw = SDL_GameControllerGetAxis(controller, axis);
    // Full right, 32767, gives exactly 1; full left, -32768, gives slightly less than -1 and is
    // clamped.
    const float value = static_cast<float>(raw) / 32767.0f;
    return value < -1.0f ? -1.0f : value;
}

GameControllerButtonState Button(SDL_GameController* controller, SDL_GameControllerButton button)
{
    const bool down = SDL_GameControllerGetButton(controller, button) != 0;
    return GameControllerButtonState{down, down ? 1.0f : 0.0f};
}

// SDL reports a trigger from 0 to 32767, so half travel is the threshold: a raw 16384 is just over
// 0.5 and pressed, 16383 is not. The analogue value is kept beside it.
GameControllerButtonState Trigger(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    const float value = AxisValue(controller, axis);
    const float clamped = value < 0.0f ? 0.0f : value;
    return GameControllerButtonState{clamped > 0.5f, clamped};
}
}

SdlGameControllerSystem::SdlGameControllerSystem()
{
    m_Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGameControllerSystem::~SdlGameControllerSystem()
{
    // The controllers are closed while the subsystem that owns them still runs.
    for (Pad& pad : m_Pads)
        SDL_GameControllerClose(AsController(pad.controller));
    m_Pads.clear();
    if (m_Started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGameControllerSystem::OpenNewPads()
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i)
    {
        if (!SDL_IsGameController(i))
            continue;
        // The device index i changes as devices come and go, so a pad already open is recognised
        // by its instance id instead.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = false;
        for (const Pad& pad : m_Pads)
            known = known || pad.instanceId == id;
        if (known)
            continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        // A pad that would not open is not listed, so the next Update tries it again.
        if (controller == nullptr)
            continue;
        Pad pad;
        pad.controller = controller;
        pad.instanceId = id;
        pad.state.id = id;
        const char* name = SDL_GameControllerName(controller);
        pad.state.vendorName = name != nullptr ? name : "";
        const bool sticks = SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) &&
                            SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX) &&
                            SDL_GameControllerHasAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        pad.state.profile = sticks ? kGameControllerExtended : kGameControllerBasic;
        m_Pads.push_back(pad);
    }
}

void SdlGameControllerSystem::ReadPad(Pad& pad)
{
    SDL_GameController* c = AsController(pad.controller);
    GameControllerState& s = pad.state;
    // Only a pad that SDL reports as wired counts as attached; one on battery, or of unknown
    // power, does not.
    s.attachedToDevice = SDL_JoystickCurrentPowerLevel(SDL_GameControllerGetJoystick(c)) == SDL_JOYSTICK_POWER_WIRED;
    s.leftStickX = AxisValue(c, SDL_CONTROLLER_AXIS_LEFTX);
    // The sign is turned so that up is positive: a stick pushed fully up reads -1 from AxisValue
    // and is stored as 1.
    s.leftStickY = -AxisValue(c, SDL_CONTROLLER_AXIS_LEFTY);
    s.rightStickX = AxisValue(c, SDL_CONTROLLER_AXIS_RIGHTX);
    s.rightStickY = -AxisValue(c, SDL_CONTROLLER_AXIS_RIGHTY);
    s.buttons[kPadUp] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    s.buttons[kPadRight] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    s.buttons[kPadDown] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.buttons[kPadLeft] = Button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // Opposite directions held together cancel out to 0.
    s.padX = (s.buttons[kPadRight].pressed ? 1.0f : 0.0f) - (s.buttons[kPadLeft].pressed ? 1.0f : 0.0f);
    s.padY = (s.buttons[kPadUp].pressed ? 1.0f : 0.0f) - (s.buttons[kPadDown].pressed ? 1.0f : 0.0f);
    s.buttons[kPadLeftShoulder] = Button(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    s.buttons[kPadRightShoulder] = Button(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    s.buttons[kPadLeftTrigger] = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.buttons[kPadRightTrigger] = Trigger(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // Face buttons by position: SDL names them after the common layout (A bottom, Y top).
    s.buttons[kPadButtonY] = Button(c, SDL_CONTROLLER_BUTTON_Y);
    s.buttons[kPadButtonB] = Button(c, SDL_CONTROLLER_BUTTON_B);
    s.buttons[kPadButtonA] = Button(c, SDL_CONTROLLER_BUTTON_A);
    s.buttons[kPadButtonX] = Button(c, SDL_CONTROLLER_BUTTON_X);

    const bool startDown = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START) != 0;
    // Fires on the press, not while the button is held: start held over three Updates calls the
    // handler once. The rest of the state is already fresh when it runs.
    if (startDown && !pad.startWasDown && pad.pauseHandler != nullptr)
        pad.pauseHandler(s.id);
    pad.startWasDown = startDown;
}

void SdlGameControllerSystem::Update()
{
    if (!m_Started)
        return;
    SDL_GameControllerUpdate();
    // Pads that went away leave the list; the others keep their order.
    for (size_t i = 0; i < m_Pads.size();)
    {
        // After an erase the next pad slides into slot i, so i stays put: when the second of three
        // pads leaves, the third is tested at index 1.
        if (!SDL_GameControllerGetAttached(AsController(m_Pads[i].controller)))
        {
            SDL_GameControllerClose(AsController(m_Pads[i].controller));
            m_Pads.erase(m_Pads.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
    // New pads are opened before the reading, so one that has just been connected has real values
    // by the end of the same Update.
    OpenNewPads();
    for (Pad& pad : m_Pads)
        ReadPad(pad);
}

const GameControllerState* SdlGameControllerSystem::GetController(int index)
{
    // The pointer leads into the vector, so it holds only until an Update adds or removes a pad;
    // fetch it again after each one.
    return index >= 0 && index < GetControllerCount() ? &m_Pads[static_cast<size_t>(index)].state : nullptr;
}

bool SdlGameControllerSystem::HasPauseHandler(int index)
{
    return index >= 0 && index < GetControllerCount() && m_Pads[static_cast<size_t>(index)].pauseHandler != nullptr;
}

void SdlGameControllerSystem::SetPauseHandler(int index, GameControllerPauseHandler handler)
{
    if (index >= 0 && index < GetControllerCount())
        m_Pads[static_cast<size_t>(index)].pauseHandler = handler;
}
