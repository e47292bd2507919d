#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"

namespace Ruskel2
{
class InputRig;
class PadLayout;
class PadLayoutStore;

namespace Internal
{
class AnalogShaping;
class StickShaping;
} // namespace Internal

// Why a gamepad lost its device or its slot: 0 its slot was released on request (DeactivateAll), 2 the
// device went away or changed its name, 3 the manager was disabled. 1 is not produced by the kit.
enum class GamepadDisconnectionReason : int32_t
{
    Requested = 0,
    Other = 1,
    DeviceLost = 2,
    ManagerDisabled = 3,
};

// The scene component that turns the engine's joysticks into up to four gamepads: once per poll
// interval it reads the joystick names, binds new devices to gamepads with a matching layout and
// releases those whose device went. A bound gamepad with a layout joins a player slot at its first
// button press. Every frame it merges the slotted gamepads into the combined gamepad and feeds the
// active rig's gamepad bindings. At most one manager is active (instance); events are raised only by
// the active one. Main thread only.
class GamepadManager : public Internal::KitComponent
{
public:
    class Gamepad;
    class GamepadAxis;
    class GamepadButton;
    class GamepadKey;
    class GamepadStick;

    static constexpr int32_t kMaxGamepads = 4;
    static constexpr int32_t kAxesPerPad = 10;
    static constexpr int32_t kButtonsPerPad = 20;

    using GamepadDisconnectionCallback = scripting::Delegate<void(Gamepad*, GamepadDisconnectionReason)>;
    using GamepadConnectionCallback = scripting::Delegate<void(Gamepad*)>;
    using ChangeCallback = scripting::Delegate<void()>;
    using GamepadList = scripting::List<scripting::Ref<Gamepad>>;

    GamepadManager();
    ~GamepadManager() override;

    // The active manager, or null (a destroyed one counts as null).
    static GamepadManager* get_instance();
    static void set_instance(GamepadManager* manager);

    // The engine input-axis name of a pad's axis (pad 0..3, axis 0..9): the kit's prefix, then the two
    // numbers; empty outside the ranges. The engine's input settings define these forty axes.
    static std::string GetJoystickAxisName(int32_t pad, int32_t axis);
    // 350 + 20 x pad + button ("joystick <pad + 1> button <button>"); 0 outside pad 0..3, button 0..19.
    static int32_t GetJoystickButtonKeyCode(int32_t pad, int32_t button);

    bool LoadCustomLayouts();
    PadLayoutStore* GetCustomLayouts() const { return customLayouts.Get(); }
    bool IsActive() const;
    void Activate();
    void Deactivate();
    // Hands the active rig's gamepad configurations (or the manager's own without a rig) to every gamepad.
    void ApplyRigConfigs();

    int32_t GetSlotCount() const;
    int32_t GetActiveCount() const { return activeCount; }
    Gamepad* GetSlotGamepad(int32_t index) const;
    Gamepad* GetCombinedGamepad() const { return combinedGamepad.Get(); }
    int32_t GetDeviceCount() const;
    Gamepad* GetDeviceGamepad(int32_t index) const;
    // The joystick's name from the last poll; empty when there is none.
    std::string GetDeviceName(int32_t joystickIndex) const;
    // A custom layout, else the platform's built-in one, else the platform's default; null on a
    // platform without a layout bank when no custom layout matches.
    PadLayout* FindLayout(const std::string& deviceName) const;

    void ActivateGamepad(Gamepad* gamepad);
    void DeactivateGamepad(Gamepad* gamepad, GamepadDisconnectionReason reason);
    // A null gamepad raises a null-reference error.
    void ReleaseGamepad(Gamepad* gamepad, GamepadDisconnectionReason reason);
    void DeactivateAll();

    void Update();

    static void add_onGamepadDisconnected(const scripting::Ref<GamepadDisconnectionCallback>& handler);
    static void remove_onGamepadDisconnected(const scripting::Ref<GamepadDisconnectionCallback>& handler);
    static void add_onGamepadDeactivated(const scripting::Ref<GamepadDisconnectionCallback>& handler);
    static void remove_onGamepadDeactivated(const scripting::Ref<GamepadDisconnectionCallback>& handler);
    static void add_onGamepadConnected(const scripting::Ref<GamepadConnectionCallback>& handler);
    static void remove_onGamepadConnected(const scripting::Ref<GamepadConnectionCallback>& handler);
    static void add_onGamepadActivated(const scripting::Ref<GamepadConnectionCallback>& handler);
    static void remove_onGamepadActivated(const scripting::Ref<GamepadConnectionCallback>& handler);
    static void add_onChange(const scripting::Ref<ChangeCallback>& handler);
    static void remove_onChange(const scripting::Ref<ChangeCallback>& handler);

    static scripting::Ref<GamepadDisconnectionCallback> onGamepadDisconnected;
    static scripting::Ref<GamepadDisconnectionCallback> onGamepadDeactivated;
    static scripting::Ref<GamepadConnectionCallback> onGamepadConnected;
    static scripting::Ref<GamepadConnectionCallback> onGamepadActivated;
    static scripting::Ref<ChangeCallback> onChange;

    // Configuration
    bool dontDestroyOnLoad = false;
    float pollInterval = 1.0f;
    // Starts high, so that the first update polls at once; counts unscaled time.
    float pollTimer = 10000.0f;
    scripting::Ref<Internal::StickShaping> dpadConfig;
    scripting::Ref<Internal::StickShaping> stickConfig;
    scripting::Ref<Internal::StickShaping> secondStickConfig;
    scripting::Ref<Internal::AnalogShaping> leftAnalogKeyConfig;
    scripting::Ref<Internal::AnalogShaping> rightAnalogKeyConfig;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PollJoysticks();
    Gamepad* FindReusableGamepad(int32_t joystickIndex, const std::string& name) const;
    Gamepad* TakeFreeGamepad();
    void FeedRig(InputRig* rig);
    void RecountActive();

    // Player slots (an entry may be null); the gamepads never bound yet; those taken from it, which
    // stay listed when their device goes.
    scripting::Ref<GamepadList> slots;
    scripting::Ref<GamepadList> freeGamepads;
    scripting::Ref<GamepadList> devices;
    scripting::Ref<Gamepad> combinedGamepad;
    int32_t activeCount = 0;
    scripting::Ref<scripting::Array<std::string>> joystickNames;
    scripting::Ref<PadLayoutStore> customLayouts;
    scripting::Ref<ChangeCallback> m_RigChangeHandler;

    static scripting::Ref<GamepadManager> s_Instance;
};
} // namespace Ruskel2
