/*
 * Merges touch controls, tilt, mouse, scroll, gamepad bindings and virtual joysticks into named
 * axes, emulated keys and emulated touches that game code polls. Update runs one frame in a fixed
 * order: screen scales, visibility and switches, then the controls and sources, then the axes, and
 * last the key and touch frames are closed. What is written during a frame therefore becomes
 * readable when that frame closes, not at once. OnInit repairs stored data before anything else
 * uses it, because most later code dereferences the sources without a null test. ResetState brings
 * the run-time input back to neutral on enable and disable and leaves the switches alone.
 */
#include "Scripts/Kits/TouchControls/InputRig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/CursorController.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/EmulatedTouch.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KeyBindingConfig.h"
#include "Scripts/Kits/TouchControls/Internal/KeyStick.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TiltState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2
{
using Internal::AxisKind;
using Internal::RigAxis;
using QuarnEngine::Input;

namespace
{
// A registered control counts only while its engine object lives.
bool InputRigControlLives(TouchControl* control)
{
    // The null test comes first; the engine test then tells a destroyed object from a live one
    // although the pointer is still set.
    return control != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(control));
}

bool InputRigNamesEqualIgnoringCase(const std::string& a, const char* b)
{
    // Both names must end together: "Jump" and "jump" match, while "Jump" and "Jump2" stop at
    // index 4 with a character left over on one side and do not.
    size_t i = 0;
    // The casts keep bytes above 127 from becoming negative, for which std::tolower is undefined.
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}
} // namespace

namespace
{
// An endZone of 0 keeps the default that StickShaping sets itself. The d-pad configuration relies
// on this, while both sticks pass 0.7. The dead zone of 0.3 is common to all three.
scripting::Ref<Internal::StickShaping> InputRigStickConfig(Internal::StickMode mode, float endZone, float hysteresis)
{
    scripting::Ref<Internal::StickShaping> config = scripting::MakeRef<Internal::StickShaping>();
    config->stickMode = mode;
    config->deadZone = 0.3f;
    if (endZone > 0.0f)
        config->endZone = endZone;
    config->directionHysteresis = hysteresis;
    config->useMagnitudeForDirections = true;
    return config;
}

scripting::Ref<Internal::AnalogShaping> InputRigAnalogKeyConfig()
{
    scripting::Ref<Internal::AnalogShaping> config = scripting::MakeRef<Internal::AnalogShaping>();
    config->deadZone = 0.2f;
    return config;
}
} // namespace

// Builds a rig that is usable without stored data. CheckStoredData and CheckSourcesStoredData also
// construct one to borrow its axes and its stick and analog key configurations, so a default
// changed here changes what a damaged rig falls back to.
InputRig::InputRig()
    : engineKeysToIgnore(scripting::List<int32_t>::New()), axes(scripting::MakeRef<Internal::RigAxisCollection>(this, 16)),
      virtualJoysticks(scripting::MakeRef<Internal::KeyStickCollection>(this)),
      keyBindings(scripting::MakeRef<Internal::KeyBindingConfigCollection>(this)), switches(scripting::MakeRef<Internal::RigSwitchCollection>(this)),
      dpadConfig(InputRigStickConfig(Internal::StickMode::EightWay, 0.0f, 0.0f)),
      stickConfig(InputRigStickConfig(Internal::StickMode::Analog, 0.7f, 0.5f)),
      secondStickConfig(InputRigStickConfig(Internal::StickMode::Analog, 0.7f, 0.5f)), leftAnalogKeyConfig(InputRigAnalogKeyConfig()),
      rightAnalogKeyConfig(InputRigAnalogKeyConfig()), anyGamepadBindings(scripting::MakeRef<Internal::GamepadBindingConfig>()),
      gamepadBindings(scripting::Array<scripting::Ref<Internal::GamepadBindingConfig>>::New(4)), tilt(scripting::MakeRef<Internal::TiltSource>()),
      mouse(scripting::MakeRef<Internal::MouseSource>()), scroll(scripting::MakeRef<Internal::ScrollSource>()),
      m_Ticker(scripting::MakeRef<Internal::FixedStepTicker>(120))
{
    touchControls = TouchControlList::New();
    touchControls->Items().reserve(32);
    // Every slot gets an object, because GetGamepadBindings and the query loops dereference all
    // four without a null test.
    for (int32_t i = 0; i < 4; ++i)
        (*gamepadBindings)[i] = scripting::MakeRef<Internal::GamepadBindingConfig>();
    // Slots are created once and reused for the life of the rig; StartEmulatedTouch only looks for
    // a free one.
    for (int32_t i = 0; i < kEmulatedTouchCount; ++i)
        emulatedTouches[i] = scripting::MakeRef<Internal::EmulatedTouch>(i);
    // The nine default axes start here. Letter keys use the lower-case character code, as
    // KeyCodeFromName returns it: 100 and 97 are d and a, 119 and 115 are w and s.
    axes->Append(RigAxis::CreateAnalog(Texts::kAxisHorizontal, 100, 97));
    axes->Append(RigAxis::CreateAnalog(Texts::kAxisVertical, 119, 115));
    axes->Append(RigAxis::CreateDelta(Texts::kAxisMouseX, 0, 0));
    axes->Append(RigAxis::CreateDelta(Texts::kAxisMouseY, 0, 0));
    // The vertical scroll axis comes before the horizontal one.
    axes->Append(RigAxis::CreateScroll(Texts::kAxisScrollVertical, 0, 0));
    axes->Append(RigAxis::CreateScroll(Texts::kAxisScrollHorizontal, 0, 0));
    axes->Append(RigAxis::CreateDigital(Texts::kAxisFire1, 304));
    axes->Append(RigAxis::CreateDigital(Texts::kAxisFire2, 306));
    axes->Append(RigAxis::CreateDigital(Texts::kAxisJump, 32));
    // All keys start suppressed, so a key that is already being pressed when the rig starts does
    // not count until it has been let go for a frame; EndKeyFrame lifts the suppression key by
    // key.
    suppressedKeys.set();
}

InputRig::~InputRig() = default;

// Activation and visibility

void InputRig::OnActivated()
{
    // Without the option, activation leaves touchControlsHidden as it is, so a state set through
    // ShowOrHideTouchControls survives.
    if (!hideTouchControlsWhenInactive)
        return;
    touchControlsHidden = false;
    RefreshTouchControls(false);
}

void InputRig::OnDeactivated()
{
    if (!hideTouchControlsWhenInactive)
        return;
    touchControlsHidden = true;
    RefreshTouchControls(false);
}

void InputRig::ShowOrHideTouchControls(bool show, bool skipAnimation)
{
    // This flag is separate from touchControlsAutoHidden. Showing the controls here does not end
    // automatic hiding; WakeTouchControls does that.
    touchControlsHidden = !show;
    RefreshTouchControls(skipAnimation);
}

void InputRig::WakeTouchControls()
{
    // The timer restarts even when nothing is hidden, which is what keeps the controls visible
    // during use. The refresh below runs only on a real change, so frequent calls stay cheap.
    idleTimer = 0.0f;
    if (!touchControlsAutoHidden)
        return;
    touchControlsAutoHidden = false;
    RefreshTouchControls(false);
}

void InputRig::AutoHideTouchControls()
{
    // Hides at once, whatever the idle timer says. UpdateIdleHiding then stops counting until the
    // flag is cleared.
    touchControlsAutoHidden = true;
    RefreshTouchControls(false);
}

void InputRig::RefreshTouchControls(bool skipAnimation)
{
    // Counts each refresh, including those in which no control changes its state.
    ++refreshCount;
    // A control may unregister while it re-reads the visibility; the count is read at every step.
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i]; InputRigControlLives(control.Get()))
            control->UpdateHiddenState(skipAnimation);
    // Tilt and key bindings are refreshed together with the controls. Both are tested because
    // stored data can have lost them until CheckStoredData makes them again.
    if (tilt)
        tilt->Refresh();
    if (keyBindings)
        keyBindings->RefreshAll();
}

// Touch-control registry

void InputRig::RegisterTouchControl(TouchControl* control)
{
    // A rig that cannot be initialized takes no controls, and the caller is not told.
    if (!EnsureInitialized())
        return;
    touchControls->Add(scripting::Ref<TouchControl>(control));
}

void InputRig::UnregisterTouchControl(TouchControl* control)
{
    // SetRig(nullptr) in DetachTouchControls leads back here, so the list can shrink while the rig
    // is walking its controls.
    if (!EnsureInitialized())
        return;
    touchControls->Remove(scripting::Ref<TouchControl>(control));
}

void InputRig::ReleaseTouchControlTouches()
{
    // A control may unregister while it lets go; the count is read at every step.
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i]; InputRigControlLives(control.Get()))
            control->ReleaseAllTouches();
}

scripting::Ref<TouchControl> InputRig::FindTouchControl(const std::string& name)
{
    // The first live match in list order wins when several controls share a name. Destroyed
    // controls are passed over before their name is read, and no match gives null.
    for (const scripting::Ref<TouchControl>& control : touchControls->Items())
        if (InputRigControlLives(control.Get()) && InputRigNamesEqualIgnoringCase(control->get_name(), name.c_str()))
            return control;
    return nullptr;
}

bool InputRig::IsAxisBoundToTouchControl(const std::string& axisName)
{
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i]; InputRigControlLives(control.Get()) && control->UsesAxis(axisName, this))
            return true;
    return false;
}

bool InputRig::IsKeyBoundToTouchControl(int32_t key)
{
    // Controls that name the key themselves are asked first, as this needs no look at the axes.
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i]; InputRigControlLives(control.Get()) && control->UsesKey(key, this))
            return true;
    // A control can also reach the key through an axis. If an axis emits key 32 and a control
    // drives that axis, key 32 counts as bound although the control never names it.
    for (int32_t i = 0; i < axes->list->Count(); ++i)
        if (const scripting::Ref<RigAxis> axis = (*axes->list)[i]; axis && axis->EmitsKey(key) && IsAxisBoundToTouchControl(axis->name))
            return true;
    return false;
}

bool InputRig::IsTouchControlEmulatingTouches()
{
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i]; InputRigControlLives(control.Get()) && control->EmulatesTouches())
            return true;
    return false;
}

bool InputRig::IsTouchControlEmulatingPointerPosition()
{
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i];
            InputRigControlLives(control.Get()) && control->EmulatesPointerPosition())
            return true;
    return false;
}

bool InputRig::IsVerticalScrollAxisBoundToTouchControl()
{
    // Each link from the scroll source to its axis binding may be absent, and a missing or
    // disabled one means not bound.
    const scripting::Ref<Internal::ScrollBinding> binding = scroll ? scroll->vertical : nullptr;
    const scripting::Ref<Internal::AnalogValueBinding> axisBinding = binding ? binding->scrollAxis : nullptr;
    if (!axisBinding || !axisBinding->enabled)
        return false;
    // Only the first target is looked at, and only when it drives a single axis. With separate
    // axes there is no one name to look up, so the answer is false.
    const scripting::Ref<Internal::AnalogValueTarget> target = axisBinding->GetTarget(0);
    if (!target || target->separateAxes)
        return false;
    return IsAxisBoundToTouchControl(target->singleAxis);
}

void InputRig::UpdateTouchControls()
{
    // A control may register or unregister others while it updates; the count is read at every step.
    for (int32_t i = 0; i < touchControls->Count(); ++i)
    {
        // The local reference keeps hold of the control while it updates, even if it takes itself
        // off the list meanwhile.
        const scripting::Ref<TouchControl> control = (*touchControls)[i];
        if (InputRigControlLives(control.Get()) && control->EnsureInitialized())
            control->UpdateControl();
    }
}

void InputRig::DetachTouchControls()
{
    // Each control unregisters itself as it drops the rig; walk a copy.
    const std::vector<scripting::Ref<TouchControl>> registered = touchControls->Items();
    for (const scripting::Ref<TouchControl>& control : registered)
        if (InputRigControlLives(control.Get()))
            control->SetRig(nullptr);
    // Destroyed controls were passed over by the loop and never unregistered; this drops them as
    // well.
    touchControls->Clear();
}

// Switches

bool InputRig::GetSwitchState(const std::string& name, int32_t& cachedId, bool fallback)
{
    // The cached id belongs to the caller and goes by reference to the collection, which resolves
    // the name. The overloads without an id look the name up by itself.
    return switches->GetSwitchState(name, cachedId, fallback);
}
bool InputRig::GetSwitchState(const std::string& name, bool fallback) { return switches->GetSwitchState(name, fallback); }
// Setting a switch does not refresh the controls here. The collection's changed mark is picked up
// by ApplySwitchChanges in the next Update, so several changes in one frame cost one refresh.
void InputRig::SetSwitchState(const std::string& name, int32_t& cachedId, bool state) { switches->SetSwitchState(name, cachedId, state); }
void InputRig::SetSwitchState(const std::string& name, bool state) { switches->SetSwitchState(name, state); }
void InputRig::SetAllSwitches(bool state) { switches->SetAllSwitches(state); }
void InputRig::ResetSwitch(const std::string& name, int32_t& cachedId) { switches->ResetSwitch(name, cachedId); }
void InputRig::ResetSwitch(const std::string& name) { switches->ResetSwitch(name); }
bool InputRig::IsSwitchDefined(const std::string& name, int32_t& cachedId) { return switches->Get(name, cachedId) != nullptr; }
bool InputRig::IsSwitchDefined(const std::string& name) { return switches->Find(name) != nullptr; }

void InputRig::ResetSwitches(bool applyNow)
{
    // With applyNow the controls follow at once and without animation, as OnInit needs; otherwise
    // they follow in the next Update.
    switches->ResetAllSwitches();
    if (applyNow)
        ApplySwitchChanges(true);
}

void InputRig::ApplySwitchChanges(bool skipAnimation)
{
    // Does nothing unless a switch changed, which makes the call in every Update cheap.
    if (!switches->IsChanged())
        return;
    RefreshTouchControls(skipAnimation);
    // The mark is cleared before the handlers run. A handler that sets a switch marks the
    // collection again and gets its own refresh next frame; clearing afterwards would lose that
    // change.
    switches->SetChanged(false);
    // The local reference keeps the handler list alive if a handler replaces onSwitchStateChange
    // during the call.
    if (const scripting::Ref<ChangeHandler> handlers = onSwitchStateChange)
        handlers->Invoke();
}

// Axes and buttons

bool InputRig::IsAxisDefined(const std::string& name) { return axes->Find(name) != nullptr; }
bool InputRig::IsAxisDefined(const std::string& name, int32_t& cachedId) { return axes->Get(name, cachedId) != nullptr; }
scripting::Ref<RigAxis> InputRig::FindAxis(const std::string& name) { return axes->Find(name); }
scripting::Ref<RigAxis> InputRig::FindAxis(const std::string& name, int32_t& cachedId) { return axes->Get(name, cachedId); }

// An undefined axis reads as 0, and the button queries below give false, just like an axis at
// rest. Call IsAxisDefined to tell the two apart.
float InputRig::GetAxis(const std::string& name)
{
    const scripting::Ref<RigAxis> axis = axes->Find(name);
    return axis ? axis->GetValue() : 0.0f;
}
float InputRig::GetAxis(const std::string& name, int32_t& cachedId)
{
    const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId);
    return axis ? axis->GetValue() : 0.0f;
}
float InputRig::GetAxisRaw(const std::string& name)
{
    const scripting::Ref<RigAxis> axis = axes->Find(name);
    return axis ? axis->GetRawValue() : 0.0f;
}
float InputRig::GetAxisRaw(const std::string& name, int32_t& cachedId)
{
    const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId);
    return axis ? axis->GetRawValue() : 0.0f;
}
bool InputRig::GetButton(const std::string& name)
{
    const scripting::Ref<RigAxis> axis = axes->Find(name);
    return axis && axis->GetButton();
}
bool InputRig::GetButton(const std::string& name, int32_t& cachedId)
{
    const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId);
    return axis && axis->GetButton();
}
bool InputRig::GetButtonDown(const std::string& name)
{
    const scripting::Ref<RigAxis> axis = axes->Find(name);
    return axis && axis->GetButtonDown();
}
bool InputRig::GetButtonDown(const std::string& name, int32_t& cachedId)
{
    const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId);
    return axis && axis->GetButtonDown();
}
bool InputRig::GetButtonUp(const std::string& name)
{
    const scripting::Ref<RigAxis> axis = axes->Find(name);
    return axis && axis->GetButtonUp();
}
bool InputRig::GetButtonUp(const std::string& name, int32_t& cachedId)
{
    const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId);
    return axis && axis->GetButtonUp();
}

// Controls and sources write axis input through this and the two methods below. A name that
// matches no axis is dropped without a message. Values should arrive before axes->UpdateAll in the
// frame, or they wait for the next one.
void InputRig::SetAxisAnalog(const std::string& name, int32_t& cachedId, Internal::AxisSource source, float value)
{
    if (const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId))
        axis->SetAnalog(source, value);
}

void InputRig::AddAxisScrollSteps(const std::string& name, int32_t& cachedId, int32_t steps)
{
    if (const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId))
        axis->AddScrollSteps(steps);
}

void InputRig::SetAxisDigital(const std::string& name, int32_t& cachedId, bool negative)
{
    // The flag is turned round here: SetDigital takes true for the positive side, while callers
    // pass true for the negative one.
    if (const scripting::Ref<RigAxis> axis = axes->Get(name, cachedId))
        axis->SetDigital(!negative);
}

// Keys

void InputRig::PressKey(int32_t key)
{
    // Key 0 means no key, so an unset emulated key can be passed here without effect.
    if (key == 0 || !IsKeyInRange(key))
        return;
    // The press goes into the next key frame and becomes visible to GetKey at EndKeyFrame. That
    // frame starts empty, so a held key has to be pressed again in every frame; leaving it out is
    // what releases it.
    NextKeys().set(static_cast<size_t>(key));
    // Only a key that is not down in the current frame counts as a new press for get_anyKeyDown.
    if (!CurrentKeys().test(static_cast<size_t>(key)))
        pendingAnyKeyDown = true;
    pendingAnyKey = true;
}

bool InputRig::GetKey(int32_t keyCode)
{
    if (!IsKeyInRange(keyCode))
        return false;
    const size_t bit = static_cast<size_t>(keyCode);
    // Emulated keys are answered before the ignore list is consulted, so ignoring a key hides only
    // the engine's own state of it, not what the rig emulates.
    if (CurrentKeys().test(bit))
        return true;
    // Mouse buttons are not read from the engine in mobile mode. Emulated mouse keys still come
    // through the test above.
    if (ignoredKeys.test(bit) || (IsMouseKeyCode(keyCode) && RuskelInput::IsInMobileMode()) || keyCode == 0)
        return false;
    return Input::GetKeyInt(keyCode);
}

bool InputRig::GetKeyDown(int32_t keyCode)
{
    if (!IsKeyInRange(keyCode))
        return false;
    const size_t bit = static_cast<size_t>(keyCode);
    // Down is the edge between two key frames. If key 32 is pressed in updates 5 and 6, this is
    // true after update 5 and false after update 6. The engine's own edge is asked next, so it can
    // still report a press while the emulated key is held.
    if (CurrentKeys().test(bit) && !PreviousKeys().test(bit))
        return true;
    if (ignoredKeys.test(bit) || (IsMouseKeyCode(keyCode) && RuskelInput::IsInMobileMode()) || keyCode == 0)
        return false;
    return Input::GetKeyDownInt(keyCode);
}

bool InputRig::GetKeyUp(int32_t keyCode)
{
    if (!IsKeyInRange(keyCode))
        return false;
    const size_t bit = static_cast<size_t>(keyCode);
    // The mirror of GetKeyDown: up is reported for the one key frame after the last PressKey. A
    // reset clears both frames, so it releases keys without reporting them as up.
    if (!CurrentKeys().test(bit) && PreviousKeys().test(bit))
        return true;
    if (ignoredKeys.test(bit) || (IsMouseKeyCode(keyCode) && RuskelInput::IsInMobileMode()) || keyCode == 0)
        return false;
    return Input::GetKeyUpInt(keyCode);
}

// A name that KeyCodeFromName does not know becomes key 0, which the getters answer with false.
bool InputRig::GetKey(const std::string& keyName) { return GetKey(KeyCodeFromName(keyName)); }
bool InputRig::GetKeyDown(const std::string& keyName) { return GetKeyDown(KeyCodeFromName(keyName)); }
bool InputRig::GetKeyUp(const std::string& keyName) { return GetKeyUp(KeyCodeFromName(keyName)); }
bool InputRig::get_anyKey() { return anyKeyNow || Input::get_anyKey(); }
bool InputRig::get_anyKeyDown() { return anyKeyDownNow || Input::get_anyKeyDown(); }

// Mouse buttons 0 to 6 are the key codes 323 to 329, so button 2 is read as key 325. Going through
// GetKey gives them the same emulation, ignore list and mobile-mode rules as other keys.
bool InputRig::GetMouseButton(int32_t button) { return button >= 0 && button <= 6 && GetKey(323 + button); }
bool InputRig::GetMouseButtonDown(int32_t button) { return button >= 0 && button <= 6 && GetKeyDown(323 + button); }
bool InputRig::GetMouseButtonUp(int32_t button) { return button >= 0 && button <= 6 && GetKeyUp(323 + button); }
// Unlike the queries above, an out-of-range button does not fail here but gives the code of button
// 0.
int32_t InputRig::MouseButtonToKeyCode(int32_t button) { return button >= 0 && button <= 6 ? 323 + button : 323; }

bool InputRig::GetEngineKey(int32_t key)
{
    // Codes outside the engine's range come from stored data; the engine would refuse them.
    if (key <= 0 || key >= kKeyCount)
        return false;
    // Reads the engine alone: neither emulated keys nor the ignore list play a part, only the
    // mobile-mode rule for mouse buttons.
    if (IsMouseKeyCode(key) && RuskelInput::IsInMobileMode())
        return false;
    return Input::GetKeyInt(key);
}

int32_t InputRig::KeyCodeFromName(const std::string& name)
{
    // Single digits and letters are their own character code, with capitals moved to lower case:
    // "A" is 65 and becomes 97. Other single characters go on to the name table.
    if (name.size() == 1)
    {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            return c;
        if (c >= 'A' && c <= 'Z')
            return c + 32;
    }
    for (const Texts::KeyName& entry : Texts::kKeyNames)
        if (InputRigNamesEqualIgnoringCase(name, entry.name))
            return entry.code;
    // No match gives 0, the code for no key.
    return 0;
}

// Emulated touches

int32_t InputRig::get_touchCount() { return activeTouchCount; }

scripting::Ref<InputTouch::TouchArray> InputRig::GetTouches()
{
    // The array is built on the first request after a touch frame closes, and later calls in that
    // frame get the same one.
    if (touchArray && !touchArrayDirty)
        return touchArray;
    // The array is reused while the number of touches stays the same, so a caller that keeps it
    // will see it refilled later; copy the entries to hold on to them. With no touches it has
    // length 0 and is never null.
    if (!touchArray || touchArray->Length() != activeTouchCount)
        touchArray = InputTouch::TouchArray::New(activeTouchCount);
    for (int32_t i = 0; i < activeTouchCount; ++i)
        (*touchArray)[i] = activeTouches[i]->GetTouch();
    touchArrayDirty = false;
    return touchArray;
}

InputTouch InputRig::GetTouch(int32_t index)
{
    // The index counts active touches, not slots, and one outside the range gives the invalid
    // touch instead of failing.
    if (index < 0 || index >= activeTouchCount)
        return InputTouch::invalid;
    return activeTouches[index]->GetTouch();
}

int32_t InputRig::StartEmulatedTouch(QuarnEngine::Vector2 position)
{
    // The lowest slot that is not started is taken. The returned number is the caller's handle for
    // Move and End.
    for (int32_t i = 0; i < kEmulatedTouchCount; ++i)
    {
        if (!emulatedTouches[i]->IsStarted())
        {
            emulatedTouches[i]->Start(position);
            return i;
        }
    }
    // All slots are taken. Move and End ignore -1, so callers can pass it on without a test.
    return -1;
}

void InputRig::MoveEmulatedTouch(int32_t index, QuarnEngine::Vector2 position)
{
    if (index >= 0 && index < kEmulatedTouchCount)
        emulatedTouches[index]->Move(position);
}

void InputRig::EndEmulatedTouch(int32_t index, bool cancel)
{
    if (index >= 0 && index < kEmulatedTouchCount)
        emulatedTouches[index]->End(cancel);
}

// Mirrors one touch state into an emulated touch. The caller keeps index between frames and starts
// it at -1; it holds the slot from press to release.
void InputRig::UpdateEmulatedTouch(Internal::TouchState* source, int32_t& index)
{
    if (source == nullptr)
        return;
    if (source->JustPressed())
        index = StartEmulatedTouch(source->GetStartPosition());
    else if (source->JustReleased())
    {
        EndEmulatedTouch(index, false);
        // Forgetting the slot matters: it may be given to another source, and a stale index would
        // move that source's touch.
        index = -1;
    }
    // Runs in the frame of the press as well, so a touch that has moved since its start position
    // is brought up to date at once.
    if (source->IsPressed())
        MoveEmulatedTouch(index, source->GetPosition());
}

void InputRig::ResetEmulatedTouches()
{
    for (const scripting::Ref<Internal::EmulatedTouch>& slot : emulatedTouches)
        slot->Reset();
}

void InputRig::EndTouchFrame()
{
    // The active list is rebuilt from nothing and has no gaps: if slots 0 and 2 are active,
    // GetTouch(0) and GetTouch(1) return them. The index of a touch can therefore change when an
    // earlier one ends.
    activeTouchCount = 0;
    for (const scripting::Ref<Internal::EmulatedTouch>& slot : emulatedTouches)
    {
        // Each slot is updated before it is asked whether it is active, so the list reflects the
        // frame that is closing.
        slot->Update();
        // The list holds plain pointers; emulatedTouches owns the slots.
        if (slot->IsActive())
            activeTouches[activeTouchCount++] = slot.Get();
    }
    touchArrayDirty = true;
}

QuarnEngine::Vector2 InputRig::GetMousePosition() { return mouse->GetPosition(); }
QuarnEngine::Vector2 InputRig::GetScrollDelta() { return scroll->GetScrollDelta(); }

// Tilt

bool InputRig::IsTiltAvailable() { return Internal::TiltState::IsTiltAvailable(); }
// The tilt state may be absent, which reads as not calibrated here and as no request pending
// below.
bool InputRig::IsTiltCalibrated() const { return tilt->tiltState && tilt->tiltState->IsCalibrated(); }
bool InputRig::IsTiltCalibrationRequested() const { return tilt->tiltState && tilt->tiltState->calibrateRequested; }
void InputRig::ResetTilt() { tilt->Reset(); }

void InputRig::CalibrateTilt()
{
    // This only places a request, visible through IsTiltCalibrationRequested; without a tilt state
    // it is ignored.
    if (tilt->tiltState)
        tilt->tiltState->RequestCalibration();
}

// Virtual joysticks

bool InputRig::IsVirtualJoystickDefined(const std::string& name) { return virtualJoysticks->Find(name) != nullptr; }
bool InputRig::IsVirtualJoystickDefined(const std::string& name, int32_t& cachedId) { return virtualJoysticks->Get(name, cachedId) != nullptr; }

// The pointer is not owned by the caller and is null when no joystick has the name, so test it
// before use.
Internal::StickState* InputRig::GetVirtualJoystickState(const std::string& name, int32_t& cachedId)
{
    const scripting::Ref<Internal::KeyStick> stick = virtualJoysticks->Get(name, cachedId);
    return stick ? stick->GetState() : nullptr;
}

void InputRig::SetVirtualJoystickFromTouch(const std::string& name, int32_t& cachedId, const Internal::StickState& state)
{
    if (const scripting::Ref<Internal::KeyStick> stick = virtualJoysticks->Get(name, cachedId))
        stick->SetFromTouchJoystick(state);
}

Internal::GamepadBindingConfig& InputRig::GetGamepadBindings(int32_t slot)
{
    // Slots 0 to 3 have their own bindings; another number, such as -1, gives those shared by any
    // gamepad.
    return slot >= 0 && slot < 4 ? *(*gamepadBindings)[slot] : *anyGamepadBindings;
}

// Binding queries over the sources

bool InputRig::UsesAxis(const std::string& axisName)
{
    // The sources are dereferenced without tests, which relies on the repairs in
    // CheckSourcesStoredData. Touch controls are not covered here; IsAxisBoundToTouchControl
    // answers for them.
    if (mouse->UsesAxis(axisName, this) || tilt->UsesAxis(axisName, this) || scroll->UsesAxis(axisName, this) ||
        anyGamepadBindings->UsesAxis(axisName, this))
        return true;
    for (int32_t i = 0; i < 4; ++i)
        if ((*gamepadBindings)[i]->UsesAxis(axisName, this))
            return true;
    // Damaged entries are reported but stay in the joystick list as null, hence the test on every
    // stick.
    for (int32_t i = 0; i < virtualJoysticks->list->Count(); ++i)
        if (const scripting::Ref<Internal::KeyStick>& stick = (*virtualJoysticks->list)[i]; stick && stick->UsesAxis(axisName, this))
            return true;
    return false;
}

bool InputRig::UsesKey(int32_t key)
{
    // The key counterpart of UsesAxis, over the same sources. It asks for direct bindings only and
    // does not look through axes that emit the key, as IsKeyBoundToTouchControl does.
    if (mouse->UsesKey(key, this) || tilt->UsesKey(key, this) || scroll->UsesKey(key, this) || anyGamepadBindings->UsesKey(key, this))
        return true;
    for (int32_t i = 0; i < 4; ++i)
        if ((*gamepadBindings)[i]->UsesKey(key, this))
            return true;
    for (int32_t i = 0; i < virtualJoysticks->list->Count(); ++i)
        if (const scripting::Ref<Internal::KeyStick>& stick = (*virtualJoysticks->list)[i]; stick && stick->UsesKey(key, this))
            return true;
    return false;
}

bool InputRig::EmulatesTouches()
{
    // The mouse, tilt and scroll sources and the virtual joysticks never emulate touches.
    if (anyGamepadBindings->EmulatesTouches())
        return true;
    for (int32_t i = 0; i < 4; ++i)
        if ((*gamepadBindings)[i]->EmulatesTouches())
            return true;
    return false;
}

bool InputRig::EmulatesPointerPosition()
{
    if (anyGamepadBindings->EmulatesPointerPosition())
        return true;
    for (int32_t i = 0; i < 4; ++i)
        if ((*gamepadBindings)[i]->EmulatesPointerPosition())
            return true;
    return false;
}

void InputRig::CollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath)
{
    // The rig itself is handed along as the engine object that owns the bindings listed.
    const scripting::Ref<QuarnEngine::Object> undo(this);
    const std::string separator = Texts::kBindingPathSeparator;
    mouse->CollectBindingSummaries(list, undo, parentPath + Texts::kBindingLabelMouse + separator);
    tilt->CollectBindingSummaries(list, undo, parentPath + Texts::kBindingLabelTilt + separator);
    scroll->CollectBindingSummaries(list, undo, parentPath + Texts::kBindingLabelScroll + separator);
    anyGamepadBindings->CollectBindingSummaries(list, undo, parentPath + Texts::kBindingLabelAnyGamepad + separator);
    // Slots are numbered from 1 in the path, so gamepadBindings[0] is listed with number 1.
    for (int32_t i = 0; i < 4; ++i)
        (*gamepadBindings)[i]->CollectBindingSummaries(list, undo, parentPath + Texts::kBindingLabelGamepad + std::to_string(i + 1) + separator);
    for (int32_t i = 0; i < virtualJoysticks->list->Count(); ++i)
        if (const scripting::Ref<Internal::KeyStick>& stick = (*virtualJoysticks->list)[i])
            stick->CollectBindingSummaries(list, undo, parentPath + Texts::kBindingLabelVirtualJoystick + stick->name + separator);
}

// Resets

void InputRig::ResetInputAxes() { ResetKeysAndAxes(); }

void InputRig::ResetKeysAndAxes()
{
    // Whatever is held now must be let go before it counts again, for axes as for keys.
    axes->IgnoreAllUntilReleased();
    // The next key frame is not cleared here, but with every key suppressed its contents are
    // masked when EndKeyFrame makes it current.
    PreviousKeys().reset();
    CurrentKeys().reset();
    suppressedKeys.set();
}

void InputRig::ResetState()
{
    // Nothing happens before initialization, so OnInit and OnEnable repeat the steps they need in
    // any case.
    if (!initialized)
        return;
    tilt->Reset();
    ResetEmulatedTouches();
    // The active list is emptied together with the slots; otherwise GetTouch would go on returning
    // touches that were just reset until the next EndTouchFrame.
    activeTouchCount = 0;
    touchArrayDirty = true;
    virtualJoysticks->ResetAll();
    axes->ResetAll();
    ResetKeysAndAxes();
    // All three key frames are cleared, including the next one that ResetKeysAndAxes leaves alone.
    for (KeyBits& frame : keyFrames)
        frame.reset();
    suppressedKeys.set();
    pendingAnyKey = pendingAnyKeyDown = anyKeyNow = anyKeyDownNow = false;
    RebuildIgnoredKeys();
    for (int32_t i = 0; i < touchControls->Count(); ++i)
        if (const scripting::Ref<TouchControl> control = (*touchControls)[i]; InputRigControlLives(control.Get()))
            control->ClearControlState();
}

void InputRig::RebuildIgnoredKeys()
{
    // The bit set is a copy of the list made for fast tests. Editing engineKeysToIgnore at run
    // time has no effect until this runs again, which ResetState also does. Duplicates do no harm,
    // and codes out of range are skipped.
    ignoredKeys.reset();
    if (!engineKeysToIgnore)
        return;
    for (int32_t i = 0; i < engineKeysToIgnore->Count(); ++i)
    {
        const int32_t key = (*engineKeysToIgnore)[i];
        if (IsKeyInRange(key))
            ignoredKeys.set(static_cast<size_t>(key));
    }
}

// Delta units

void InputRig::RecalculateDeltaScales(bool force)
{
    Internal::ScreenMetrics::UpdateIfChanged();
    const float width = Internal::ScreenMetrics::GetWidth();
    const float height = Internal::ScreenMetrics::GetHeight();
    float density = Internal::ScreenMetrics::GetDpcm();
    // Only the screen size and density are compared. After changing a range, time or step count in
    // the rig, pass force to get new scales. A density below 1 never passes the test, so it is
    // worked out again in each call.
    if (!force && scalesWidth != 0.0f && scalesWidth == width && scalesHeight == height && scalesDensity >= 1.0f && scalesDensity == density)
        return;
    // The reported density is remembered, not the estimate made below; storing the estimate would
    // make the comparison fail every frame.
    scalesWidth = width;
    scalesHeight = height;
    scalesDensity = density;
    // Off mobile platforms, or without a usable density, pixels per centimetre are estimated from
    // the assumed diagonal. A 1600 by 1200 screen is 2000 pixels across; with 10 inches assumed,
    // that is 2000 / 25.4, about 78.7.
    if (density <= 1.0f || !RuskelInput::IsMobilePlatform())
        density = std::sqrt(width * width + height * height) / (assumedScreenDiagonalInches * 2.54f);
    // A full mouse range corresponds to touchDeltaRangeCm of finger travel. At 80 pixels per
    // centimetre, a travel of 2.5 cm and a range of 20, 200 pixels give 20 mouse units, or 1 when
    // normalized. A density still below 1 switches touch deltas off instead of making them huge.
    scales.pixelsToMouse = density < 1.0f ? 0.0f : mouseDeltaRange / (density * touchDeltaRangeCm);
    scales.mouseToNormalized = mouseDeltaRange != 0.0f ? 1.0f / mouseDeltaRange : 0.0f;
    scales.pixelsToNormalized = density < 1.0f ? 0.0f : 1.0f / (density * touchDeltaRangeCm);
    scales.analogToMouse = mouseDeltaRange / analogToDeltaTime;
    scales.analogToNormalized = 1.0f / analogToDeltaTime;
    scales.analogToPixels = mouseDeltaRange / analogToDeltaTime;
    scales.scrollToMouse = mouseDeltaRange / static_cast<float>(scrollStepsPerDelta);
    scales.scrollToNormalized = 1.0f / static_cast<float>(scrollStepsPerDelta);
}

float InputRig::TouchPixelsToDelta(int32_t mode, float pixels) const
{
    // The modes are shared by these conversions: 0 is normalized, 1 is mouse units, and the rest
    // pass pixels through unchanged. The scales must have been calculated before this is called.
    return mode == 0 ? pixels * scales.pixelsToNormalized : mode == 1 ? pixels * scales.pixelsToMouse : pixels;
}

float InputRig::MouseUnitsToDelta(int32_t mode, float units) const { return mode == 0 ? units / mouseDeltaRange : units; }

float InputRig::NormalizedToDelta(int32_t mode, float value) const
{
    // Modes 1 and 2 both use the mouse range, so a normalized 0.5 with a range of 20 becomes 10.
    return mode == 1 || mode == 2 ? value * mouseDeltaRange : value;
}

float InputRig::ScrollStepsToDelta(int32_t mode, float steps) const
{
    const float perDelta = static_cast<float>(scrollStepsPerDelta);
    // With 4 steps for one delta and a range of 20, 2 steps give 0.5 in mode 0 and 10 in modes 1
    // and 2. Other modes keep the raw steps.
    return mode == 0 ? steps / perDelta : mode == 1 || mode == 2 ? steps * mouseDeltaRange / perDelta : steps;
}

float InputRig::AnalogToDelta(int32_t mode, float perSecond) const
{
    // analogToDeltaTime is the time a full deflection takes to cover the whole range. At 0.75 a
    // value of 1 gives about 1.33 in mode 0, and with a range of 20 about 26.7 in modes 1 and 2.
    return mode == 0 ? perSecond / analogToDeltaTime : mode == 1 || mode == 2 ? perSecond * mouseDeltaRange / analogToDeltaTime : perSecond;
}

// Lifecycle

namespace
{
void InputRigCheckKey(std::string& problems, const std::string& field, int32_t key)
{
    // Reports only and leaves the value as it is. The key methods refuse codes out of range
    // themselves, so such a key simply never acts.
    if (key < 0 || key >= InputRig::kKeyCount)
        problems += "; " + field + " holds key code " + std::to_string(key) + " outside 0 to " + std::to_string(InputRig::kKeyCount - 1);
}

void InputRigCheckKeys(std::string& problems, const std::string& field, const scripting::Ref<scripting::Array<int32_t>>& keys)
{
    if (!keys)
        return;
    for (int32_t i = 0; i < keys->Length(); ++i)
        InputRigCheckKey(problems, field + "[" + std::to_string(i) + "]", (*keys)[i]);
}

void InputRigCheckTime(std::string& problems, const std::string& field, float& value, float fallback)
{
    // Only a value that is not a number is replaced; zero, negative and infinite times pass. Such
    // a value would make every timer comparison false. For example, idleHideTime would never be
    // reached and becomes 10 instead.
    if (!std::isnan(value))
        return;
    problems += "; " + field + " is not a number (" + std::to_string(fallback) + " is used)";
    value = fallback;
}
} // namespace

void InputRig::CheckStoredData()
{
    // Each problem is appended with a leading "; ", so the checks need not know whether they are
    // the first, and the whole list is logged as one error at the end.
    std::string problems;
    InputRigCheckTime(problems, "idleHideTime", idleHideTime, 10.0f);
    InputRigCheckTime(problems, "gamepadHideTime", gamepadHideTime, 5.0f);
    InputRigCheckTime(problems, "touchControlFadeDuration", touchControlFadeDuration, 0.5f);
    InputRigCheckTime(problems, "analogToDeltaTime", analogToDeltaTime, 0.75f);
    if (engineKeysToIgnore)
        for (int32_t i = 0; i < engineKeysToIgnore->Count(); ++i)
            InputRigCheckKey(problems, "engineKeysToIgnore[" + std::to_string(i) + "]", (*engineKeysToIgnore)[i]);
    // This must come before the loop below, which dereferences the list.
    if (!axes || !axes->list)
    {
        problems += "; axes are missing (the nine default axes are used)";
        scripting::Ref<InputRig> fresh = scripting::MakeRef<InputRig>();
        axes = fresh->axes;
        // The borrowed collection still names the temporary rig as its owner, so it has to be
        // pointed at this one before that rig goes away.
        axes->rig = this;
    }
    for (int32_t i = 0; i < axes->list->Count(); ++i)
    {
        const std::string field = "axes[" + std::to_string(i) + "]";
        const scripting::Ref<RigAxis>& axis = (*axes->list)[i];
        if (!axis)
        {
            problems += "; " + field + " is missing and skipped";
            // The empty entry stays in the list, so the indexes of the other axes do not move.
            continue;
        }
        InputRigCheckKeys(problems, field + ".positiveKeys", axis->positiveKeys);
        InputRigCheckKeys(problems, field + ".negativeKeys", axis->negativeKeys);
        InputRigCheckKey(problems, field + ".positiveEmulatedKey", axis->positiveEmulatedKey);
        InputRigCheckKey(problems, field + ".negativeEmulatedKey", axis->negativeEmulatedKey);
        InputRigCheckTime(problems, field + ".digitalPressTime", axis->digitalPressTime, 0.25f);
        InputRigCheckTime(problems, field + ".digitalReleaseTime", axis->digitalReleaseTime, 0.25f);
        InputRigCheckTime(problems, field + ".smoothingTime", axis->smoothingTime, 0.0f);
        InputRigCheckTime(problems, field + ".rawSmoothingTime", axis->rawSmoothingTime, 0.0f);
        InputRigCheckTime(problems, field + ".scrollRepeatInterval", axis->scrollRepeatInterval, 0.5f);
        InputRigCheckTime(problems, field + ".scrollRepeatDelay", axis->scrollRepeatDelay, 1.0f);
        InputRigCheckTime(problems, field + ".scrollSmoothingTime", axis->scrollSmoothingTime, 0.05f);
    }
    CheckSourcesStoredData(problems);
    if (problems.empty())
        return;
    std::string owner = "InputRig";
    // The name is read only while the engine object lives; otherwise the message goes out without
    // it.
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<InputRig>(this)))
        owner += " on '" + get_name() + "'";
    // Cuts off the separator in front of the first problem.
    QuarnEngine::Debug::LogError(owner + ": damaged data: " + problems.substr(2), scripting::Ref<QuarnEngine::Object>(this));
}

void InputRig::CheckSourcesStoredData(std::string& problems)
{
    // Whole sub-objects that stored data lost are made again from a rig's defaults.
    scripting::Ref<InputRig> defaults;
    // The default rig is built on first use and then kept, so a rig with sound data pays nothing
    // for it.
    const auto fresh = [&]() -> InputRig& {
        if (!defaults)
            defaults = scripting::MakeRef<InputRig>();
        return *defaults;
    };
    if (!virtualJoysticks || !virtualJoysticks->list)
    {
        problems += "; virtualJoysticks are missing (none are used)";
        virtualJoysticks = scripting::MakeRef<Internal::KeyStickCollection>(this);
    }
    if (!keyBindings || !keyBindings->list)
    {
        problems += "; keyBindings are missing (none are used)";
        keyBindings = scripting::MakeRef<Internal::KeyBindingConfigCollection>(this);
    }
    if (!dpadConfig || !stickConfig || !secondStickConfig || !leftAnalogKeyConfig || !rightAnalogKeyConfig)
    {
        problems += "; a gamepad configuration is missing (the default stands in)";
        InputRig& base = fresh();
        // Each configuration is replaced on its own, so those that were stored intact keep their
        // settings.
        if (!dpadConfig)
            dpadConfig = base.dpadConfig;
        if (!stickConfig)
            stickConfig = base.stickConfig;
        if (!secondStickConfig)
            secondStickConfig = base.secondStickConfig;
        if (!leftAnalogKeyConfig)
            leftAnalogKeyConfig = base.leftAnalogKeyConfig;
        if (!rightAnalogKeyConfig)
            rightAnalogKeyConfig = base.rightAnalogKeyConfig;
    }
    if (!anyGamepadBindings)
    {
        problems += "; anyGamepadBindings is missing (a disabled one stands in)";
        anyGamepadBindings = scripting::MakeRef<Internal::GamepadBindingConfig>();
    }
    // The object is certain to exist by now, so its own contents can be repaired. Tilt, mouse and
    // scroll below follow the same order of replacing first and repairing second.
    anyGamepadBindings->RepairStoredData(problems, "anyGamepadBindings");
    if (!gamepadBindings || gamepadBindings->Length() != 4)
    {
        problems += "; gamepadBindings does not hold 4 slots (the missing ones stand in disabled)";
        // Stored slots are kept as far as they fit. With 2 stored, slots 0 and 1 are copied and
        // the loop below fills 2 and 3; with 6 stored, the last two are dropped.
        auto whole = scripting::Array<scripting::Ref<Internal::GamepadBindingConfig>>::New(4);
        for (int32_t i = 0; gamepadBindings && i < gamepadBindings->Length() && i < 4; ++i)
            (*whole)[i] = (*gamepadBindings)[i];
        gamepadBindings = whole;
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        scripting::Ref<Internal::GamepadBindingConfig>& slot = (*gamepadBindings)[i];
        if (!slot)
        {
            problems += "; gamepadBindings[" + std::to_string(i) + "] is missing (a disabled one stands in)";
            slot = scripting::MakeRef<Internal::GamepadBindingConfig>();
        }
        slot->RepairStoredData(problems, "gamepadBindings[" + std::to_string(i) + "]");
    }
    if (!tilt)
    {
        problems += "; tilt is missing (the defaults are used)";
        tilt = scripting::MakeRef<Internal::TiltSource>();
    }
    tilt->RepairStoredData(problems, "tilt");
    if (!mouse)
    {
        problems += "; mouse is missing (the defaults are used)";
        mouse = scripting::MakeRef<Internal::MouseSource>();
    }
    mouse->RepairStoredData(problems, "mouse");
    if (!scroll)
    {
        problems += "; scroll is missing (the defaults are used)";
        scroll = scripting::MakeRef<Internal::ScrollSource>();
    }
    scroll->RepairStoredData(problems, "scroll");

    for (int32_t i = 0; i < virtualJoysticks->list->Count(); ++i)
    {
        const std::string field = "virtualJoysticks[" + std::to_string(i) + "]";
        const scripting::Ref<Internal::KeyStick>& stick = (*virtualJoysticks->list)[i];
        if (!stick)
        {
            problems += "; " + field + " is missing and skipped";
            continue;
        }
        // Pointers to the four keys let the loop correct them in place. Unlike the axis keys,
        // which are only reported, a bad joystick key is set to 0, and the report comes first
        // because it quotes the old code.
        for (auto [key, name] : {std::pair{&stick->upKey, ".upKey"}, std::pair{&stick->rightKey, ".rightKey"},
                                 std::pair{&stick->downKey, ".downKey"}, std::pair{&stick->leftKey, ".leftKey"}})
        {
            if (*key < 0 || *key >= kKeyCount)
            {
                InputRigCheckKey(problems, field + name, *key);
                *key = 0;
            }
        }
        // The configuration has to exist before the state, which is constructed from it. Neither
        // replacement is reported.
        if (!stick->config)
            stick->config = scripting::MakeRef<Internal::StickShaping>();
        if (!stick->state)
            stick->state = scripting::MakeRef<Internal::StickState>(stick->config);
        if (!stick->binding)
        {
            problems += "; " + field + ".binding is missing (a disabled one stands in)";
            stick->binding = scripting::MakeRef<Internal::StickStateBinding>();
        }
    }
    for (int32_t i = 0; i < keyBindings->list->Count(); ++i)
    {
        const std::string field = "keyBindings[" + std::to_string(i) + "]";
        const scripting::Ref<Internal::KeyBindingConfig>& config = (*keyBindings->list)[i];
        if (!config)
        {
            problems += "; " + field + " is missing and skipped";
            continue;
        }
        if (!config->binding)
        {
            problems += "; " + field + ".binding is missing (a disabled one stands in)";
            config->binding = scripting::MakeRef<Internal::OnOffBinding>();
        }
        // Made again without a report, since the fresh object starts from its defaults.
        if (!config->disablingConditions)
            config->disablingConditions = scripting::MakeRef<Internal::DisablingConditions>();
        // Condition keys are reported but not changed, and empty entries are passed over.
        if (config->keyConditions)
            for (int32_t k = 0; k < config->keyConditions->Count(); ++k)
                if (const scripting::Ref<Internal::KeyCondition>& condition = (*config->keyConditions)[k]; condition)
                    InputRigCheckKey(problems, field + ".keyConditions[" + std::to_string(k) + "].key", condition->key);
    }
}

void InputRig::AttachSources(InputRig* owner)
{
    // Takes null to detach. The sources must exist, so CheckStoredData has to run before the first
    // call.
    tilt->SetRig(owner);
    mouse->rig = owner;
    scroll->rig = owner;
    keyBindings->SetRigAll(owner);
    virtualJoysticks->rig = owner;
}

void InputRig::OnInit()
{
    // The order matters: the repair makes the objects that the steps after it dereference.
    CheckStoredData();
    AttachSources(this);
    ResetState();
    // Switches get their starting state here and not in ResetState, so they survive disabling and
    // enabling the rig.
    ResetSwitches(true);
    // ResetState returns early when the rig is not marked as initialized, so the ignored keys are
    // built here in either case.
    RebuildIgnoredKeys();
}

void InputRig::OnDestroy()
{
    // The controls go first, because they unregister from this rig as they let go of it.
    DetachTouchControls();
    // The key bindings' and the tilt source's conditions hold the rig; dropping it leaves no cycle.
    AttachSources(nullptr);
}

void InputRig::OnEnable()
{
    // A rig takes over only with autoActivate, and then if no live rig is active or
    // forceActivation is set. Without autoActivate, forceActivation has no effect.
    if (autoActivate && (!QuarnEngine::Object::OperatorBool(RuskelInput::GetActiveRig()) || forceActivation))
        RuskelInput::SetActiveRig(scripting::Ref<InputRig>(this));
    m_Ticker->Reset();
    ResetState();
    // Repeated because ResetState does nothing before initialization; keys held while the rig is
    // enabled must be suppressed then too.
    ResetKeysAndAxes();
    // The stored handler also marks the subscription, so a second enable does not subscribe twice,
    // and OnDisable can remove the very same object.
    if (!m_StateChangeHandler)
    {
        m_StateChangeHandler = ChangeHandler::Bind<&InputRig::OnExternalStateChange>(this);
        RuskelInput::add_onMobileModeChange(m_StateChangeHandler);
        Internal::CursorController::add_onCursorStateChange(m_StateChangeHandler);
    }
}

void InputRig::OnDisable()
{
    // Another rig may have taken over in the meantime, and its place must not be cleared.
    if (RuskelInput::GetActiveRig().Get() == this)
        RuskelInput::SetActiveRig(nullptr);
    ResetState();
    if (m_StateChangeHandler)
    {
        RuskelInput::remove_onMobileModeChange(m_StateChangeHandler);
        Internal::CursorController::remove_onCursorStateChange(m_StateChangeHandler);
        // The handler holds the rig; dropping it leaves no cycle.
        m_StateChangeHandler = nullptr;
    }
}

// The frame

void InputRig::UpdateIdleHiding()
{
    // There may be no gamepad manager, which is treated like having no active gamepad.
    GamepadManager* gamepads = GamepadManager::get_instance();
    if (touchControlsAutoHidden)
    {
        // Idle hiding ends only through WakeTouchControls; gamepad hiding ends with the last gamepad.
        if (!autoHideTouchControlsWhenIdle && hideTouchControlsWhenGamepadActive && gamepads != nullptr && gamepads->GetActiveCount() == 0)
        {
            idleTimer = 0.0f;
            touchControlsAutoHidden = false;
            RefreshTouchControls(false);
        }
        return;
    }
    bool hasLimit = autoHideTouchControlsWhenIdle;
    float limit = hasLimit ? idleHideTime : 0.0f;
    // The shorter of the limits that apply is used. With 10 seconds for idling and 5 for gamepads,
    // an active gamepad hides the controls after 5; without one it takes 10. With idle hiding off,
    // only the gamepad limit counts.
    if (hideTouchControlsWhenGamepadActive && gamepads != nullptr && gamepads->GetActiveCount() > 0 && (!hasLimit || limit > gamepadHideTime))
    {
        hasLimit = true;
        limit = gamepadHideTime;
    }
    // A limit of 0 or less turns the hiding off instead of hiding at once.
    if (!hasLimit || !(limit > 0.0f))
        return;
    // The timer is not reset here when a gamepad appears, so time already spent idle counts
    // towards the shorter limit.
    idleTimer += Internal::KitMath::GetClampedFrameTime();
    if (idleTimer > limit)
    {
        touchControlsAutoHidden = true;
        RefreshTouchControls(false);
    }
}

void InputRig::EndKeyFrame()
{
    // Three key frames rotate: the next becomes current, the current becomes previous, and the
    // oldest is cleared to collect new presses. Nothing is copied.
    frameIndex = (frameIndex + 1) % 3;
    NextKeys().reset();
    // A key stays suppressed only while it is pressed without a break. If key 32 is held through a
    // reset, it stays masked; the first frame without it removes it from the set, and the press
    // after that counts.
    suppressedKeys &= CurrentKeys();
    CurrentKeys() &= ~suppressedKeys;
    // The any-key flags are collected during the frame and published here, so they change together
    // with the keys.
    anyKeyNow = pendingAnyKey;
    anyKeyDownNow = pendingAnyKeyDown;
    pendingAnyKey = pendingAnyKeyDown = false;
}

void InputRig::Update()
{
    m_Ticker->Update(Internal::KitMath::GetFrameTime());
    if (!initialized)
        return;
    // The scales come first, so that deltas converted later in the frame fit the current screen.
    RecalculateDeltaScales(false);
    UpdateIdleHiding();
    // Visibility is settled before the controls update, so they run with the state of this frame.
    ApplySwitchChanges(false);
    UpdateTouchControls();
    tilt->Update();
    mouse->Update();
    scroll->Update();
    virtualJoysticks->UpdateAll(this);
    // Controls and sources have written their input by now; the axes take in the keys and, after
    // the key bindings, work out their values.
    axes->ReadKeysAll();
    keyBindings->UpdateAll(this);
    axes->UpdateAll(this);
    // This has to follow every step that may press a key. A press made after it lands in the next
    // frame and shows up one update later.
    EndKeyFrame();
    // Touches are closed last, after the sources have started, moved or ended them.
    EndTouchFrame();
}
} // namespace Ruskel2

// The strings tie stored data to the members, so renaming one cuts off what was saved under it.
// Run-time state such as key frames, emulated touches and the control list is left out and starts
// fresh.
SCRIPT_REGISTER_CLASS(Ruskel2::InputRig, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InputRig")
{
    using Ruskel2::InputRig;
    c.Base<Ruskel2::Internal::KitComponent>();
    c.Field("autoActivate", &InputRig::autoActivate);
    c.Field("forceActivation", &InputRig::forceActivation);
    c.Field("hideTouchControlsWhenInactive", &InputRig::hideTouchControlsWhenInactive);
    c.Field("autoHideTouchControlsWhenIdle", &InputRig::autoHideTouchControlsWhenIdle);
    c.Field("idleHideTime", &InputRig::idleHideTime);
    c.Field("hideTouchControlsWhenGamepadActive", &InputRig::hideTouchControlsWhenGamepadActive);
    c.Field("gamepadHideTime", &InputRig::gamepadHideTime);
    c.Field("fingerRadiusCm", &InputRig::fingerRadiusCm);
    c.Field("captureAllPointers", &InputRig::captureAllPointers);
    c.Field("touchControlFadeDuration", &InputRig::touchControlFadeDuration);
    c.Field("spareTuning", &InputRig::spareTuning);
    c.Field("mouseDeltaRange", &InputRig::mouseDeltaRange);
    c.Field("touchDeltaRangeCm", &InputRig::touchDeltaRangeCm);
    c.Field("analogToDeltaTime", &InputRig::analogToDeltaTime);
    c.Field("assumedScreenDiagonalInches", &InputRig::assumedScreenDiagonalInches);
    c.Field("scrollStepsPerDelta", &InputRig::scrollStepsPerDelta);
    c.Field("engineKeysToIgnore", &InputRig::engineKeysToIgnore);
    c.Field("axes", &InputRig::axes);
    c.Field("virtualJoysticks", &InputRig::virtualJoysticks);
    c.Field("keyBindings", &InputRig::keyBindings);
    // Fields registered as objects can come back null from damaged data; the checks run by OnInit
    // replace the sources and report them under these same names.
    c.Field("switches", &InputRig::switches);
    c.Field("dpadConfig", &InputRig::dpadConfig);
    c.Field("stickConfig", &InputRig::stickConfig);
    c.Field("secondStickConfig", &InputRig::secondStickConfig);
    c.Field("leftAnalogKeyConfig", &InputRig::leftAnalogKeyConfig);
    c.Field("rightAnalogKeyConfig", &InputRig::rightAnalogKeyConfig);
    c.Field("anyGamepadBindings", &InputRig::anyGamepadBindings);
    c.Field("gamepadBindings", &InputRig::gamepadBindings);
    c.Field("tilt", &InputRig::tilt);
    c.Field("mouse", &InputRig::mouse);
    c.Field("scroll", &InputRig::scroll);
    // These two are registered by name besides the fields, so their strings must match what
    // callers look up.
    c.Method<&InputRig::Update>("Update");
    c.Method<&InputRig::ReleaseTouchControlTouches>("ReleaseTouchControlTouches");
}
