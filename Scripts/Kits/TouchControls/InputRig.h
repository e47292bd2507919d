#pragma once
#include <bitset>
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/InputTouch.h"
#include "Scripts/Kits/TouchControls/Internal/FixedStepTicker.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"

namespace Ruskel2
{
class TouchControl;

namespace Internal
{
class AnalogShaping;
class BindingSummaryList;
class EmulatedTouch;
class GamepadBindingConfig;
class KeyBindingConfigCollection;
class KeyStickCollection;
class MouseSource;
class ScrollSource;
class StickShaping;
class StickState;
class TiltSource;
class TouchState;
} // namespace Internal

// The component that turns touch controls, keys, mouse, tilt and gamepads into named axes, buttons and
// key codes, and answers what RuskelInput forwards while it is the active rig. Writers (bindings and
// sources) feed its axes and press key codes during a frame; its update folds them into values and
// rolls the keys over, so what was pressed in one update reads as down until the next update that
// does not press it. Where the rig has nothing of its own for a key, the engine's key state answers.
class InputRig : public Internal::KitComponent
{
public:
    using ChangeHandler = scripting::Delegate<void()>;

    // Key codes 0 to 569; every bit set of the rig holds one bit per code.
    static constexpr int32_t kKeyCount = 570;
    static constexpr int32_t kEmulatedTouchCount = 8;
    using KeyBits = std::bitset<kKeyCount>;

    // The unit factors of delta axes, for the current screen and settings.
    struct DeltaScales
    {
        float pixelsToMouse = 0.0f;
        float mouseToNormalized = 0.0f;
        float pixelsToNormalized = 0.0f;
        float analogToMouse = 0.0f;
        float analogToNormalized = 0.0f;
        float analogToPixels = 0.0f;
        float scrollToMouse = 0.0f;
        float scrollToNormalized = 0.0f;
    };

    InputRig();
    ~InputRig() override;

    // Activation and visibility
    void OnActivated();
    void OnDeactivated();
    void ShowOrHideTouchControls(bool show, bool skipAnimation);
    bool AreTouchControlsHidden() const { return touchControlsHidden; }
    bool AreTouchControlsAutoHidden() const { return touchControlsAutoHidden; }
    bool AreTouchControlsVisible() const { return !touchControlsHidden && !touchControlsAutoHidden; }
    void WakeTouchControls();
    void AutoHideTouchControls();
    // Asks every touch control to re-read the rig's visibility and the sources to re-check their
    // disabling conditions.
    void RefreshTouchControls(bool skipAnimation);
    // How often RefreshTouchControls ran (what the touch controls will observe once they register).
    int32_t GetRefreshCount() const { return refreshCount; }

    // Touch-control registry. Registering initialises the rig first; a destroyed rig refuses. Controls
    // may be listed twice; destroyed ones are skipped by every walk over the list.
    using TouchControlList = scripting::List<scripting::Ref<TouchControl>>;
    void RegisterTouchControl(TouchControl* control);
    void UnregisterTouchControl(TouchControl* control);
    const scripting::Ref<TouchControlList>& GetTouchControls() const { return touchControls; }
    // Every registered, live control lets go of the touches it holds; nothing in the kit calls it.
    void ReleaseTouchControlTouches();
    // The first registered control with the name, ignoring case; null when none.
    scripting::Ref<TouchControl> FindTouchControl(const std::string& name);
    bool IsAxisBoundToTouchControl(const std::string& axisName);
    // A control drives the key, or drives an axis that emits it.
    bool IsKeyBoundToTouchControl(int32_t key);
    bool IsTouchControlEmulatingTouches();
    bool IsTouchControlEmulatingPointerPosition();
    // The axis the scroll source's vertical binding writes is driven by a touch control.
    bool IsVerticalScrollAxisBoundToTouchControl();

    // Switches
    bool GetSwitchState(const std::string& name, int32_t& cachedId, bool fallback);
    bool GetSwitchState(const std::string& name, bool fallback);
    void SetSwitchState(const std::string& name, int32_t& cachedId, bool state);
    void SetSwitchState(const std::string& name, bool state);
    void SetAllSwitches(bool state);
    void ResetSwitch(const std::string& name, int32_t& cachedId);
    void ResetSwitch(const std::string& name);
    bool IsSwitchDefined(const std::string& name, int32_t& cachedId);
    bool IsSwitchDefined(const std::string& name);
    // Every switch back to its default; with applyNow the change is applied at once.
    void ResetSwitches(bool applyNow);
    Internal::RigSwitchCollection& GetSwitches() { return *switches; }

    // Axes and buttons. An undefined name answers 0 or false; the writers then do nothing.
    bool IsAxisDefined(const std::string& name);
    bool IsAxisDefined(const std::string& name, int32_t& cachedId);
    scripting::Ref<Internal::RigAxis> FindAxis(const std::string& name);
    scripting::Ref<Internal::RigAxis> FindAxis(const std::string& name, int32_t& cachedId);
    Internal::RigAxisCollection& GetAxes() { return *axes; }
    float GetAxis(const std::string& name);
    float GetAxis(const std::string& name, int32_t& cachedId);
    float GetAxisRaw(const std::string& name);
    float GetAxisRaw(const std::string& name, int32_t& cachedId);
    bool GetButton(const std::string& name);
    bool GetButton(const std::string& name, int32_t& cachedId);
    bool GetButtonDown(const std::string& name);
    bool GetButtonDown(const std::string& name, int32_t& cachedId);
    bool GetButtonUp(const std::string& name);
    bool GetButtonUp(const std::string& name, int32_t& cachedId);
    void SetAxisAnalog(const std::string& name, int32_t& cachedId, Internal::AxisSource source, float value);
    void AddAxisScrollSteps(const std::string& name, int32_t& cachedId, int32_t steps);
    void SetAxisDigital(const std::string& name, int32_t& cachedId, bool negative);

    // Keys
    // Marks the key pressed for the frame being built; key 0 and codes outside the key range are ignored.
    void PressKey(int32_t key);
    bool GetKey(int32_t keyCode);
    bool GetKeyDown(int32_t keyCode);
    bool GetKeyUp(int32_t keyCode);
    bool GetKey(const std::string& keyName);
    bool GetKeyDown(const std::string& keyName);
    bool GetKeyUp(const std::string& keyName);
    bool get_anyKey();
    bool get_anyKeyDown();
    bool GetMouseButton(int32_t button);
    bool GetMouseButtonDown(int32_t button);
    bool GetMouseButtonUp(int32_t button);
    static int32_t MouseButtonToKeyCode(int32_t button);
    // The engine's key state as the rig reads it: never key 0, never a mouse key in mobile mode.
    static bool GetEngineKey(int32_t key);
    static bool IsMouseKeyCode(int32_t key) { return key >= 323 && key <= 329; }
    // A digit or a letter (either case) gives its lower-case character code; otherwise one of the
    // kit's key names, ignoring case; 0 for anything else.
    static int32_t KeyCodeFromName(const std::string& name);

    // Emulated touches
    int32_t get_touchCount();
    // The same array until the frame's touches change.
    scripting::Ref<InputTouch::TouchArray> GetTouches();
    // InputTouch::invalid outside the touches.
    InputTouch GetTouch(int32_t index);
    // The index of the slot started, or -1 when all eight are in use.
    int32_t StartEmulatedTouch(QuarnEngine::Vector2 position);
    void MoveEmulatedTouch(int32_t index, QuarnEngine::Vector2 position);
    void EndEmulatedTouch(int32_t index, bool cancel);
    // Drives a slot from a control's finger; index is the slot it holds, -1 for none.
    void UpdateEmulatedTouch(Internal::TouchState* source, int32_t& index);
    void ResetEmulatedTouches();

    // The mouse source's position and the scroll source's delta.
    QuarnEngine::Vector2 GetMousePosition();
    QuarnEngine::Vector2 GetScrollDelta();
    // Every axis ignores its input until released; every key reads up until it is released once.
    void ResetInputAxes();

    // Tilt: the tilt source takes the device attitude of its next update as neutral.
    static bool IsTiltAvailable();
    bool IsTiltCalibrated() const;
    void CalibrateTilt();
    bool IsTiltCalibrationRequested() const;
    void ResetTilt();

    // Virtual joysticks. An undefined name answers false or none and changes nothing.
    bool IsVirtualJoystickDefined(const std::string& name);
    bool IsVirtualJoystickDefined(const std::string& name, int32_t& cachedId);
    Internal::StickState* GetVirtualJoystickState(const std::string& name, int32_t& cachedId);
    void SetVirtualJoystickFromTouch(const std::string& name, int32_t& cachedId, const Internal::StickState& state);

    // The sources, for the bindings and the gamepad manager.
    Internal::MouseSource& GetMouseSource() { return *mouse; }
    Internal::ScrollSource& GetScrollSource() { return *scroll; }
    Internal::TiltSource& GetTiltSource() { return *tilt; }
    // Slot 0 to 3; any other slot gives the any-gamepad bindings.
    Internal::GamepadBindingConfig& GetGamepadBindings(int32_t slot);

    // What the rig's own sources bind, asked in order: mouse, tilt, scroll, any gamepad, the four
    // gamepad slots, then every virtual joystick.
    bool UsesAxis(const std::string& axisName);
    bool UsesKey(int32_t key);
    bool EmulatesTouches();
    bool EmulatesPointerPosition();
    // Lists the sources' bindings under their labels, the rig as the undo object.
    void CollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath);

    // Delta units: mode 0 normalized, 1 mouse units, 2 pixels; other modes leave the value.
    void RecalculateDeltaScales(bool force);
    const DeltaScales& GetDeltaScales() const { return scales; }
    float TouchPixelsToDelta(int32_t mode, float pixels) const;
    float MouseUnitsToDelta(int32_t mode, float units) const;
    float NormalizedToDelta(int32_t mode, float value) const;
    float ScrollStepsToDelta(int32_t mode, float steps) const;
    float AnalogToDelta(int32_t mode, float perSecond) const;
    const Internal::FixedStepTicker& GetTicker() const { return *m_Ticker; }

    void Update();

    // Configuration
    bool autoActivate = true;
    bool forceActivation = true;
    bool hideTouchControlsWhenInactive = true;
    bool autoHideTouchControlsWhenIdle = true;
    float idleHideTime = 10.0f;
    bool hideTouchControlsWhenGamepadActive = true;
    float gamepadHideTime = 5.0f;
    float fingerRadiusCm = 0.25f;
    bool captureAllPointers = true;
    float touchControlFadeDuration = 0.5f;
    // Stored with the rig; nothing reads it.
    float spareTuning = 0.2f;
    float mouseDeltaRange = 500.0f;
    float touchDeltaRangeCm = 4.0f;
    float analogToDeltaTime = 0.75f;
    float assumedScreenDiagonalInches = 4.0f;
    int32_t scrollStepsPerDelta = 10;
    scripting::Ref<scripting::List<int32_t>> engineKeysToIgnore;
    scripting::Ref<Internal::RigAxisCollection> axes;
    scripting::Ref<Internal::KeyStickCollection> virtualJoysticks;
    scripting::Ref<Internal::KeyBindingConfigCollection> keyBindings;
    scripting::Ref<Internal::RigSwitchCollection> switches;
    scripting::Ref<Internal::StickShaping> dpadConfig;
    scripting::Ref<Internal::StickShaping> stickConfig;
    scripting::Ref<Internal::StickShaping> secondStickConfig;
    scripting::Ref<Internal::AnalogShaping> leftAnalogKeyConfig;
    scripting::Ref<Internal::AnalogShaping> rightAnalogKeyConfig;
    scripting::Ref<Internal::GamepadBindingConfig> anyGamepadBindings;
    scripting::Ref<scripting::Array<scripting::Ref<Internal::GamepadBindingConfig>>> gamepadBindings;
    scripting::Ref<Internal::TiltSource> tilt;
    scripting::Ref<Internal::MouseSource> mouse;
    scripting::Ref<Internal::ScrollSource> scroll;
    scripting::Ref<ChangeHandler> onSwitchStateChange;

protected:
    void OnInit() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplySwitchChanges(bool skipAnimation);
    // Checks what the scene stored: missing axes, key codes outside the key range and times that are
    // not numbers. Reports them in one error naming the rig and the fields, and runs with the
    // defaults in their place (the stored file is not touched).
    void CheckStoredData();
    void UpdateIdleHiding();
    void EndKeyFrame();
    void ResetKeysAndAxes();
    void ResetState();
    void RebuildIgnoredKeys();
    void EndTouchFrame();
    void UpdateTouchControls();
    void DetachTouchControls();
    bool IsKeyInRange(int32_t key) const { return key >= 0 && key < kKeyCount; }
    void OnExternalStateChange() { RefreshTouchControls(false); }
    // Hands the rig to the sources and key bindings (null drops it, so that they do not keep it alive).
    void AttachSources(InputRig* owner);
    void CheckSourcesStoredData(std::string& problems);

    KeyBits& PreviousKeys() { return keyFrames[frameIndex % 3]; }
    KeyBits& CurrentKeys() { return keyFrames[(frameIndex + 1) % 3]; }
    KeyBits& NextKeys() { return keyFrames[(frameIndex + 2) % 3]; }

    scripting::Ref<TouchControlList> touchControls;
    bool touchControlsHidden = false;
    bool touchControlsAutoHidden = false;
    float idleTimer = 0.0f;
    int32_t refreshCount = 0;

    // Three rotating frame sets (previous, current, next), the suppressed and the ignored set.
    KeyBits keyFrames[3];
    uint32_t frameIndex = 0;
    KeyBits suppressedKeys;
    KeyBits ignoredKeys;
    bool pendingAnyKey = false;
    bool pendingAnyKeyDown = false;
    bool anyKeyNow = false;
    bool anyKeyDownNow = false;

    scripting::Ref<Internal::EmulatedTouch> emulatedTouches[kEmulatedTouchCount];
    Internal::EmulatedTouch* activeTouches[kEmulatedTouchCount] = {};
    int32_t activeTouchCount = 0;
    scripting::Ref<InputTouch::TouchArray> touchArray;
    bool touchArrayDirty = true;

    DeltaScales scales;
    float scalesWidth = 0.0f;
    float scalesHeight = 0.0f;
    float scalesDensity = 0.0f;

    scripting::Ref<Internal::FixedStepTicker> m_Ticker;
    scripting::Ref<ChangeHandler> m_StateChangeHandler;
};
} // namespace Ruskel2
