#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"

namespace Ruskel2
{
namespace Internal
{
class AnalogValueBinding;
class OnOffBinding;
class StickStateBinding;
} // namespace Internal

// One raw joystick axis, read through its engine input axis. It counts only once it has been seen near
// rest (below 0.1, signed: a trigger resting at -1 is at rest), so that an axis pushed while the device
// connects gives nothing.
class GamepadManager::GamepadAxis : public scripting::ScriptObject
{
public:
    void Update();
    void SetValue(float x);
    // The value once seen at rest, else 0.
    float GetValue() const { return restSeen ? value : 0.0f; }
    // -1, 0 or 1 beyond half way; 0 before the axis was seen at rest.
    int32_t GetDigital() const;
    void ResetState();
    void SetName(int32_t pad, int32_t axis);
    bool IsAnalogConfirmed() const { return analogConfirmed; }

    std::string name;
    float value = 0.0f;
    float prevValue = 0.0f;
    bool restSeen = false;
    // Set once a value strictly between 0.01 and 0.99 in size was seen: a truly analog axis.
    bool analogConfirmed = false;
};

// One raw joystick button, read as its engine key code. It counts only once it has been seen up.
class GamepadManager::GamepadButton : public scripting::ScriptObject
{
public:
    void Update();
    bool IsPressed() const { return releaseSeen && state; }
    void ResetState();
    void SetKeyCode(int32_t pad, int32_t button);

    int32_t keyCode = 0;
    bool state = false;
    bool prevState = false;
    bool releaseSeen = false;
};

// One logical key fed by its layout source; keys with an analog configuration press with hysteresis.
class GamepadManager::GamepadKey : public scripting::ScriptObject
{
public:
    explicit GamepadKey(Gamepad* owner) : gamepad(owner) {}

    void SetConfig(scripting::Ref<Internal::AnalogShaping> config);
    void SetDigital(bool pressedNow);
    void SetAnalog(float x);
    void SetSource(const PadLayout::GamepadSource* source);
    void ResetState();
    void Update();
    void ApplyToDigitalBinding(Internal::OnOffBinding& binding, InputRig* rig) const;
    void ApplyToAxisBinding(Internal::AnalogValueBinding& binding, InputRig* rig) const;

    bool GetDigital() const { return digital; }
    bool GetPressed() const { return pressed; }
    bool GetDown() const { return pressed && !prevPressed; }
    bool GetUp() const { return !pressed && prevPressed; }
    float GetAnalogValue() const { return analogValue; }
    float GetRawAnalog() const { return rawAnalog; }
    bool IsAnalog() const { return isAnalog; }

    Gamepad* gamepad = nullptr;
    bool isAnalog = false;
    scripting::Ref<Internal::AnalogShaping> analogConfig;
    bool mapped = false;
    float analogAccumulator = 0.0f;
    bool digitalAccumulator = false;
    float analogValue = 0.0f;
    float rawAnalog = 0.0f;
    bool digital = false;
    bool pressed = false;
    bool prevPressed = false;
    int32_t sourceAxis = -1;
    int32_t sourceButton = -1;
    bool sourceAxisPositive = true;
};

// One logical stick fed by the four direction sources of its mapping.
class GamepadManager::GamepadStick : public scripting::ScriptObject
{
public:
    GamepadStick(Gamepad* owner, scripting::Ref<Internal::StickShaping> config);

    void SetConfig(scripting::Ref<Internal::StickShaping> config);
    void SetMapping(const PadLayout::GamepadStickMapping* mapping);
    void ResetState();
    void Update();
    void ApplyToBinding(Internal::StickStateBinding& binding, InputRig* rig) const;

    Gamepad* gamepad = nullptr;
    scripting::Ref<Internal::StickState> state;
    bool mapped = false;
    int32_t leftAxis = -1;
    int32_t rightAxis = -1;
    int32_t upAxis = -1;
    int32_t downAxis = -1;
    bool leftAxisNegate = false;
    bool rightAxisNegate = false;
    bool upAxisNegate = false;
    bool downAxisNegate = false;
    int32_t upButton = -1;
    int32_t rightButton = -1;
    int32_t downButton = -1;
    int32_t leftButton = -1;
};

// Everything the kit knows about one gamepad: 10 raw axes and 20 raw buttons of its device, and the 12
// logical keys and 3 logical sticks its layout makes of them (what the rig's gamepad bindings read).
// Keys 6 to 9 are analog (6 and 8 on the left analog-key configuration, 7 and 9 on the right one).
class GamepadManager::Gamepad : public scripting::ScriptObject
{
public:
    static constexpr int32_t kKeyCount = 12;

    // A null manager raises a null-reference error.
    explicit Gamepad(GamepadManager* owner);

    bool IsConnected() const { return connected; }
    bool IsActivated() const { return activated; }
    bool HasLayout() const { return static_cast<bool>(layout); }
    int32_t GetSlotIndex() const { return slotIndex; }
    const std::string& GetDeviceName() const { return deviceName; }
    int32_t GetJoystickIndex() const { return joystickIndex; }
    PadLayout* GetLayout() const { return layout.Get(); }
    std::string GetLayoutName() const;
    void SetIgnored(bool ignore) { ignored = ignore; }
    bool IsIgnored() const { return ignored; }

    // A negative index leaves the gamepad unbound (its name and index stay).
    void Connect(int32_t index, const std::string& name);
    void Disconnect() { Connect(-1, ""); }
    void Activate(int32_t slot);
    void Deactivate();
    void SetLayout(PadLayout* newLayout);
    void ResetState();
    // The rig's five gamepad configurations, or the manager's without a rig.
    void ApplyConfigs(InputRig* rig);
    void Update();
    void MergeFrom(const Gamepad* other);

    // Keys 0..11; others raise an index-out-of-range error.
    bool GetKey(int32_t key) const;
    bool GetKeyDown(int32_t key) const;
    bool GetKeyUp(int32_t key) const;
    float GetKeyAnalog(int32_t key) const;
    GamepadKey& GetKeyState(int32_t key) const;
    // 0 stick, 1 second stick, anything else the directional pad.
    Internal::StickState* GetStickState(int32_t stick) const;
    QuarnEngine::Vector2 GetStickVector(int32_t stick) const;
    Internal::DirectionCode GetStickDir8(int32_t stick) const;
    Internal::DirectionCode GetStickDir4(int32_t stick) const;
    Internal::DirectionCode GetStickCombinedDir(int32_t stick) const;

    // Raw readings; outside the ranges false, 0 or -1.
    bool IsButtonPressed(int32_t button) const;
    float GetAxisValue(int32_t axis) const;
    int32_t GetAxisDigital(int32_t axis) const;
    bool IsAxisAnalogConfirmed(int32_t axis) const;
    bool AnyButtonPressed() const;
    bool AnyAxisDigital() const;
    bool AnyInputActive() const { return AnyButtonPressed() || AnyAxisDigital(); }
    // A negative start raises an index-out-of-range error.
    int32_t FindPressedButton(int32_t start) const;
    int32_t FindActiveAxis(int32_t start, bool& positive) const;
    // Both halves of a stick direction: on one shared axis the signed value (negated when asked),
    // otherwise the positive half of one and the negative half of the other, added.
    float CombineAxes(int32_t posAxis, bool posNegate, int32_t negAxis, bool negNegate) const;

    GamepadManager* manager = nullptr;
    scripting::Ref<PadLayout> layout;
    bool activated = false;
    bool connected = false;
    bool ignored = false;
    std::string deviceName;
    int32_t joystickIndex = 0;
    int32_t slotIndex = 0;
    scripting::Ref<GamepadStick> stick;
    scripting::Ref<GamepadStick> secondStick;
    scripting::Ref<GamepadStick> dpad;
    scripting::Ref<scripting::Array<scripting::Ref<GamepadKey>>> keys;
    scripting::Ref<scripting::Array<scripting::Ref<GamepadAxis>>> axes;
    scripting::Ref<scripting::Array<scripting::Ref<GamepadButton>>> buttons;

private:
    GamepadStick& StickOf(int32_t stick) const;
};
} // namespace Ruskel2
