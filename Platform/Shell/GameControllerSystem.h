#pragma once
#include <cstdint>
#include <string>

// The buttons a game pad may have. A basic pad has the direction pad, the shoulders, the four face
// buttons and pause; an extended pad adds two sticks and two triggers.
enum GameControllerButton : int32_t
{
    kPadUp,
    kPadRight,
    kPadDown,
    kPadLeft,
    kPadLeftShoulder,
    kPadRightShoulder,
    kPadLeftTrigger,
    kPadRightTrigger,
    kPadButtonY,
    kPadButtonB,
    kPadButtonA,
    kPadButtonX,
    kGameControllerButtonCount,
};

enum GameControllerProfile : int32_t
{
    kGameControllerBasic,
    kGameControllerExtended,
};

struct GameControllerButtonState
{
    bool pressed = false;
    float value = 0.0f; // 0 to 1; analogue on triggers
};

// One connected controller as the system reports it this frame. Stick and pad axes run from -1
// to 1 with y up.
struct GameControllerState
{
    int64_t id = 0;               // the same for one controller while it stays connected
    std::string vendorName;
    bool attachedToDevice = false; // wired rather than wireless
    GameControllerProfile profile = kGameControllerBasic;
    float leftStickX = 0.0f, leftStickY = 0.0f;
    float rightStickX = 0.0f, rightStickY = 0.0f;
    float padX = 0.0f, padY = 0.0f;
    GameControllerButtonState buttons[kGameControllerButtonCount];
};

// Called with the controller's id each time its pause button is pressed.
using GameControllerPauseHandler = void (*)(int64_t controllerId);

// The platform's game controllers: a list read afresh every frame, in connection order.
class GameControllerSystem
{
public:
    virtual ~GameControllerSystem() = default;
    // Refreshes the list and the states; pause presses since the last call reach their handlers here.
    virtual void Update() {}
    virtual int GetControllerCount() = 0;
    // Null for an index outside the list.
    virtual const GameControllerState* GetController(int index) = 0;
    virtual bool HasPauseHandler(int index) = 0;
    virtual void SetPauseHandler(int index, GameControllerPauseHandler handler) = 0;
};

// The controller system of the platform; null when there is none. Not owned.
void SetGameControllerSystem(GameControllerSystem* system);
GameControllerSystem* GetGameControllerSystem();
