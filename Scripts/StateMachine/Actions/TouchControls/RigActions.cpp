// The kit's mobile mode, the input rig's touch controls and switches, and one touch control's visibility.
#include "Scripts/StateMachine/Actions/TouchControls/RigActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/TouchControls/TouchControlsActionSupport.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The target's rig when it has one, else the active rig; null when neither is alive.
Ruskel2::InputRig* ChooseRig(RigCachedAction& action, const FsmOwnerOrObject* target)
{
    // The cached component is read only after RefreshCache returns true for this target; a false
    // result, whatever its cause, falls through to the active rig.
    if (action.RefreshCache(ResolveTarget(action, target)))
        return action.GetCachedComponent().Get();
    // The caller gets a raw pointer that outlives this local Ref. The actions below use it at once
    // inside the same Enter and never keep it in a field; a new caller should do likewise.
    const scripting::Ref<Ruskel2::InputRig> active = Ruskel2::RuskelInput::GetActiveRig();
    // The liveness test turns a reference to a dead rig into null, so callers need only a plain
    // pointer check.
    return QuarnEngine::Object::OperatorBool(active) ? active.Get() : nullptr;
}

} // namespace

InputGetMobileMode::~InputGetMobileMode() = default;

void InputGetMobileMode::RestoreDefaults() { storeResult = nullptr; }

void InputGetMobileMode::Enter()
{
    // The mode is sampled once, so a later change of mode shows in storeResult only after the
    // action is entered again.
    Store(storeResult, Ruskel2::RuskelInput::IsInMobileMode());
    MarkFinished();
}

InputSetMobileMode::~InputSetMobileMode() = default;

// Left at these defaults the action selects Automatic, because a null enableMobileMode does not
// override mobileMode.
void InputSetMobileMode::RestoreDefaults()
{
    enableMobileMode = nullptr;
    mobileMode = Ruskel2::MobileMode::Automatic;
}

void InputSetMobileMode::Enter()
{
    // Starts from mobileMode and lets the bool override it. A bool can only choose Enabled or
    // Disabled, so Automatic is reachable only while enableMobileMode is None. For example,
    // mobileMode Enabled with enableMobileMode false ends as Disabled.
    Ruskel2::MobileMode mode = mobileMode;
    if (IsGiven(enableMobileMode.Get()))
        mode = enableMobileMode->ReadValue() ? Ruskel2::MobileMode::Enabled : Ruskel2::MobileMode::Disabled;
    Ruskel2::RuskelInput::SetMobileMode(mode);
    MarkFinished();
}

RigShowTouchControls::~RigShowTouchControls() = default;

void RigShowTouchControls::RestoreDefaults()
{
    target = nullptr;
    show = FsmBool::FromBool(true);
    skipAnimation = FsmBool::FromBool(false);
}

// Without a rig nothing is shown or hidden, yet the action still finishes, so the state is not
// held up by it. The ValueOr fallbacks, true and false, repeat the values in RestoreDefaults;
// change both places together.
void RigShowTouchControls::Enter()
{
    if (Ruskel2::InputRig* rig = ChooseRig(*this, target.Get()))
        rig->ShowOrHideTouchControls(ValueOr(show, true), ValueOr(skipAnimation, false));
    MarkFinished();
}

RigGetSwitch::~RigGetSwitch() = default;

void RigGetSwitch::RestoreDefaults()
{
    target = nullptr;
    switchName = nullptr;
    fallback = FsmBool::FromBool(false);
    storeResult = nullptr;
}

void RigGetSwitch::Enter()
{
    // Read before the rig is chosen because it serves twice: as the answer when there is no rig,
    // and as the rig's own answer for a switch it does not know. With fallback true and no rig,
    // storeResult becomes true.
    const bool fallbackValue = ValueOr(fallback, false);
    Ruskel2::InputRig* rig = ChooseRig(*this, target.Get());
    // storeResult is written on both paths, so it never keeps a stale value from an earlier entry.
    // switchId goes along with the name, and RestoreDefaults leaves it alone.
    Store(storeResult, rig != nullptr ? rig->GetSwitchState(TextOf(switchName), switchId, fallbackValue) : fallbackValue);
    MarkFinished();
}

RigResetSwitches::~RigResetSwitches() = default;

void RigResetSwitches::RestoreDefaults()
{
    target = nullptr;
    switchName = nullptr;
}

void RigResetSwitches::Enter()
{
    // With neither a target rig nor an active one, this step is skipped and the action finishes
    // all the same.
    if (Ruskel2::InputRig* rig = ChooseRig(*this, target.Get()))
        rig->ResetSwitches(false);
    MarkFinished();
}

RigSetAllSwitches::~RigSetAllSwitches() = default;

void RigSetAllSwitches::RestoreDefaults()
{
    target = nullptr;
    switchState = FsmBool::FromBool(false);
}

// A switchState that is not given counts as false, so the action then turns the switches off
// rather than leaving them as they are.
void RigSetAllSwitches::Enter()
{
    if (Ruskel2::InputRig* rig = ChooseRig(*this, target.Get()))
        rig->SetAllSwitches(ValueOr(switchState, false));
    MarkFinished();
}

RigSetSwitch::~RigSetSwitch() = default;

// switchState starts as null here, unlike in RigSetAllSwitches, but Enter reads it with a fallback
// of false, so both actions switch off when left untouched.
void RigSetSwitch::RestoreDefaults()
{
    target = nullptr;
    switchName = nullptr;
    switchState = nullptr;
}

void RigSetSwitch::Enter()
{
    // The name and switchId are passed together, as in RigGetSwitch, so the two actions address a
    // switch in the same way.
    if (Ruskel2::InputRig* rig = ChooseRig(*this, target.Get()))
        rig->SetSwitchState(TextOf(switchName), switchId, ValueOr(switchState, false));
    MarkFinished();
}

TouchControlShow::~TouchControlShow() = default;

void TouchControlShow::RestoreDefaults()
{
    target = nullptr;
    show = FsmBool::FromBool(true);
    skipAnimation = FsmBool::FromBool(false);
}

void TouchControlShow::Enter()
{
    // Uses the component cache directly instead of ChooseRig. When the target has no touch control
    // the call is skipped, and the active rig's controls are not touched in its place.
    if (RefreshCache(ResolveTarget(*this, target.Get())))
        GetCachedComponent()->ShowOrHide(ValueOr(show, true), ValueOr(skipAnimation, false));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// The base type given to each registration has to match the base in the class declaration:
// FsmAction for the two mode actions, the cached component base for the others. Names carry the
// Actions prefix because the registration body opens only Quarn::StateMachine, not the namespace
// nested in it.
TOUCH_CONTROLS_REGISTER_ACTION_AS(InputGetMobileMode, INPUT_GET_MOBILE_MODE_FIELDS, FsmAction, Actions::kTouchControlsMiscCategory,
                               "Gets whether the touch controls' mobile mode is on.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(InputSetMobileMode, INPUT_SET_MOBILE_MODE_FIELDS, FsmAction, Actions::kTouchControlsMiscCategory,
                               "Sets the touch controls' mobile mode: automatic, on or off.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(RigShowTouchControls, RIG_SHOW_TOUCH_CONTROLS_FIELDS, Actions::RigCachedAction, Actions::kTouchControlsRigCategory,
                               "Shows or hides all touch controls of an Input Rig.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(RigGetSwitch, RIG_GET_SWITCH_FIELDS, Actions::RigCachedAction, Actions::kTouchControlsRigSwitchesCategory,
                               "Gets the state of a named switch of an Input Rig.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(RigResetSwitches, RIG_RESET_SWITCHES_FIELDS, Actions::RigCachedAction, Actions::kTouchControlsRigSwitchesCategory,
                               "Resets every switch of an Input Rig to its default state.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(RigSetAllSwitches, RIG_SET_ALL_SWITCHES_FIELDS, Actions::RigCachedAction, Actions::kTouchControlsRigSwitchesCategory,
                               "Sets every switch of an Input Rig to one state.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(RigSetSwitch, RIG_SET_SWITCH_FIELDS, Actions::RigCachedAction, Actions::kTouchControlsRigSwitchesCategory,
                               "Sets the state of a named switch of an Input Rig.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(TouchControlShow, TOUCH_CONTROL_SHOW_FIELDS, Actions::CachedComponentAction<Ruskel2::TouchControl>,
                               Actions::kTouchControlsControlsCategory, "Show or hide RV2 Touch Control.")
