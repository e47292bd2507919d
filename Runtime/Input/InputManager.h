#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/TransferDeclarations.h"

// One axis as its record stores it: keys by name instead of by code.
struct InputAxisRecord
{
    std::string name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    std::string negativeButton;
    std::string positiveButton;
    std::string altNegativeButton;
    std::string altPositiveButton;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
    int32_t type = 0;
    int32_t axis = 0;
    int32_t joyNum = 0;

    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The game's named input axes and the engine-wide input state (global manager slot 1): which keys
// are held, went down or went up this frame, the mouse, and the axes of up to eleven joysticks.
// Platform code feeds it between frames; UpdateInput moves the axes once per frame and
// ClearFrameInput ends what lasts one frame. Main thread only.
class InputManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 2;
    static constexpr int32_t kJoystickRows = 12;  // row 0 any joystick, rows 1 to 11 the joysticks
    static constexpr int32_t kJoystickAxes = 20;

    explicit InputManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void CheckConsistency() override;
    // Destroys every axis, empties the composition string and builds the default axes again.
    void ResetToDefaults() override;

    // Merges the joysticks into row 0, then moves every axis by the frame's delta time.
    void Update(float deltaTime);
    // Ends the keys-down and keys-up sets and the four-component movement; held keys and the mouse
    // position stay. Key changes that waited for the next frame (KeyChanged) are taken in after it.
    void ClearFrameInput();
    // Every axis value, key set, joystick axis and movement to 0; waiting key changes are dropped.
    void ResetInputAxes();

    // Codes outside 1 to 569 are ignored.
    void SetKeyState(int32_t code, bool pressed);
    // A hardware key going down or up between two frames, as the keyboard sends it. A key pressed
    // again in a frame in which it has already gone down waits, with the key's later changes, for
    // the next frame: every press is down in a frame of its own, however close the presses come.
    void KeyChanged(int32_t code, bool pressed);
    // Codes outside 0 to 569 read false.
    bool GetKey(int32_t code) const { return IsKeyHeldOrDown(code); }
    bool IsKeyHeldOrDown(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;
    bool AnyKey() const { return (m_KeysHeld | m_KeysDown).any(); }
    bool AnyKeyDown() const { return m_KeysDown.any(); }

    // Joystick 0 to 11 (0 any joystick), axis 0 to 19; others are ignored on set and read 0.
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
    float GetJoystickAxis(int32_t joystick, int32_t axis) const;

    // By axis name: every axis with the name counts; a name no axis has gives 0 or false.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    bool HasAxis(const std::string& name) const;

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }
    void AddAxis(const InputAxis& axis) { m_Axes.push_back(axis); }

    // Screen pixels, bottom-left origin.
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }
    // The four-component movement (x, y, scroll x, scroll y) as the mouse axes read it: 0 mouse x,
    // 1 mouse y, 3 scroll x, anything else scroll y.
    float GetMouseMovementComponent(int32_t axis) const;

    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
    bool ShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }

    // Stored for the script API; nothing on this platform fills the composition string.
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }

    // The stored form of the axes, and taking a stored form in: the axis list becomes the stored
    // one, and a record of version 1 or lower gains the Submit and Cancel axes.
    std::vector<InputAxisRecord> GetAxisRecords() const;
    void ApplyAxisRecords(const std::vector<InputAxisRecord>& records, int32_t storedVersion);

private:
    void MakeDefaultAxes();
    void AddSubmitAndCancelAxes();

    std::vector<InputAxis> m_Axes;
    std::bitset<kKeyCodeCount> m_KeysHeld;
    std::bitset<kKeyCodeCount> m_KeysDown;
    std::bitset<kKeyCodeCount> m_KeysUp;
    // Key changes held back for the next frame, in the order they came (code, pressed).
    std::vector<std::pair<int32_t, bool>> m_WaitingKeys;
    Vector2f m_MouseDelta{0.0f, 0.0f};
    Vector2f m_ScrollDelta{0.0f, 0.0f};
    Vector2f m_MousePosition{0.0f, 0.0f};
    float m_Joysticks[kJoystickRows][kJoystickAxes] = {};
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos{0.0f, 0.0f};
    int32_t m_IMECompositionMode = 0;
    bool m_ShouldQuit = false;
    bool m_SimulateMouseWithTouches = true;
};

// The input manager of global manager slot 1, or null.
InputManager* GetInputManager();

// The player loop's input step: the frame's joystick merge and axis update, with the time
// manager's active delta time (0 without a time manager). Nothing without an input manager.
void UpdateInput();
// The end of the frame: InputManager::ClearFrameInput when there is an input manager.
void ClearFrameInput();
