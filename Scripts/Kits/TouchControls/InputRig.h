#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/InputTouch.h"
#include "Scripts/Kits/TouchControls/Internal/FixedStepTicker.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"

namespace Ruskel2
{
// The component that turns touch controls, keys, mouse, tilt and gamepads into named axes, buttons and
// key codes, and answers what RuskelInput forwards while it is the active rig. So far it holds its
// activation, its switches and the visibility flag of its touch controls; its axes, keys, emulated
// touches and device sources are not there yet, so every query answers what the engine's input
// answers (its answer with nothing of its own).
class InputRig : public Internal::KitComponent
{
public:
    using ChangeHandler = scripting::Delegate<void()>;

    InputRig();

    // Activation and visibility
    void OnActivated();
    void OnDeactivated();
    void ShowOrHideTouchControls(bool show, bool skipAnimation);
    bool AreTouchControlsHidden() const { return touchControlsHidden; }
    bool AreTouchControlsVisible() const { return !touchControlsHidden; }
    // Asks every touch control to re-read the rig's visibility.
    void RefreshTouchControls(bool skipAnimation);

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

    // Queries forwarded by RuskelInput.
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
    bool GetKey(int32_t keyCode);
    bool GetKeyDown(int32_t keyCode);
    bool GetKeyUp(int32_t keyCode);
    bool GetKey(const std::string& keyName);
    bool GetKeyDown(const std::string& keyName);
    bool GetKeyUp(const std::string& keyName);
    bool get_anyKey();
    bool get_anyKeyDown();
    int32_t get_touchCount();
    scripting::Ref<InputTouch::TouchArray> GetTouches();
    // InputTouch::invalid outside the touches.
    InputTouch GetTouch(int32_t index);
    bool GetMouseButton(int32_t button);
    bool GetMouseButtonDown(int32_t button);
    bool GetMouseButtonUp(int32_t button);
    // The mouse source's position and the scroll source's delta.
    QuarnEngine::Vector2 GetMousePosition();
    QuarnEngine::Vector2 GetScrollDelta();
    void ResetInputAxes();
    // The tilt source takes the device attitude of its next update as neutral.
    void CalibrateTilt() { tiltCalibrationRequested = true; }
    bool IsTiltCalibrationRequested() const { return tiltCalibrationRequested; }

    void Update();

    bool autoActivate = true;
    bool forceActivation = true;
    bool hideTouchControlsWhenInactive = true;
    scripting::Ref<Internal::RigSwitchCollection> switches;
    scripting::Ref<ChangeHandler> onSwitchStateChange;

protected:
    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplySwitchChanges(bool skipAnimation);

    bool touchControlsHidden = false;
    bool tiltCalibrationRequested = false;
    scripting::Ref<Internal::FixedStepTicker> m_Ticker;
};
} // namespace Ruskel2
