/*
 * Declares state machine actions that read or change a touch kit's mobile mode, its rig switches
 * and the visibility of its controls. Every class is built from a field list macro, which is
 * expanded once inside the class to declare the fields and used again by name when the class is
 * registered. The state machine fills the fields, then Enter reads them, makes one call into the
 * kit and marks the action finished. The rig and control actions derive from a base that caches
 * the component found on the target, while the two mode actions talk to the kit's static interface
 * and need no target.
 */
#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// One-shot actions over the touch kit: its mobile mode, the switches and touch controls of an input
// rig, and the visibility of one touch control. Each works once in Enter and finishes.
namespace Quarn::StateMachine::Actions
{
// A field list takes the name of another macro and applies it to each row: access, type, name,
// initial value and attribute chain. An empty initial value, as here, leaves the reference null
// until RestoreDefaults or loaded data sets it.
#define INPUT_GET_MOBILE_MODE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store whether the mobile mode is on."))

// Needs no target, since the mode belongs to the kit as a whole rather than to one rig.
class InputGetMobileMode : public FsmAction
{
    // Expands the list above into the actual members, so a field is added or renamed in the list
    // and not in the class body.
    SCRIPT_DECLARE_FIELDS(InputGetMobileMode, INPUT_GET_MOBILE_MODE_FIELDS);
    ~InputGetMobileMode() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Two fields feed one setting. The variable can be None, which gives three outcomes from a bool,
// while mobileMode is a plain enum and so always holds a usable mode.
#define INPUT_SET_MOBILE_MODE_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, enableMobileMode, , .Attr<FsmTooltipAttribute>("Turn the mobile mode on or off. Set to None to use the Mobile Mode option below.")) \
    FIELD(public, Ruskel2::MobileMode, mobileMode, Ruskel2::MobileMode::Automatic, .Attr<FsmTooltipAttribute>("The mode to set when Enable Mobile Mode is None."))

// With enableMobileMode given, true turns the mobile mode on and false off; None sets mobileMode.
class InputSetMobileMode : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputSetMobileMode, INPUT_SET_MOBILE_MODE_FIELDS);
    ~InputSetMobileMode() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The five rig actions act on the target's rig, or on the active rig when the target has none. A
// target without a rig is reported as a missing component first; one that names no object is not.
using RigCachedAction = CachedComponentAction<Ruskel2::InputRig>;

// show and skipAnimation are variables rather than plain bools, so a graph can drive them at run
// time. Their initial value is empty here; the real defaults, show on and animation kept, come
// from RestoreDefaults.
#define RIG_SHOW_TOUCH_CONTROLS_FIELDS(FIELD)                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmTooltipAttribute>("The object with the Input Rig. Set to None to use the active rig.")) \
    FIELD(public, scripting::Ref<FsmBool>, show, , .Attr<FsmTooltipAttribute>("Show or hide the touch controls."))                       \
    FIELD(public, scripting::Ref<FsmBool>, skipAnimation, , .Attr<FsmTooltipAttribute>("Skip animated fade-out/fade-in?"))

// Addresses the controls through the rig in a single call; to change just one of them,
// TouchControlShow is the matching action.
class RigShowTouchControls : public RigCachedAction
{
    SCRIPT_DECLARE_FIELDS(RigShowTouchControls, RIG_SHOW_TOUCH_CONTROLS_FIELDS);
    ~RigShowTouchControls() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// fallback covers both ways of finding no answer, a missing rig and an unknown switch, so the
// graph cannot tell the two apart from storeResult alone. The switchId row is private and has no
// attribute chain, so a macro passed as FIELD must accept four arguments as well as five.
#define RIG_GET_SWITCH_FIELDS(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmTooltipAttribute>("The object with the Input Rig. Set to None to use the active rig.")) \
    FIELD(public, scripting::Ref<FsmString>, switchName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the switch.")) \
    FIELD(public, scripting::Ref<FsmBool>, fallback, , .Attr<FsmTooltipAttribute>("The value stored when the switch does not exist or there is no rig.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the switch's state.")) \
    FIELD(private, int32_t, switchId, 0)

// Samples the switch once on entry; a graph that has to follow a switch must enter the state again
// to read it anew.
class RigGetSwitch : public RigCachedAction
{
    SCRIPT_DECLARE_FIELDS(RigGetSwitch, RIG_GET_SWITCH_FIELDS);
    ~RigGetSwitch() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define RIG_RESET_SWITCHES_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmTooltipAttribute>("The object with the Input Rig. Set to None to use the active rig.")) \
    FIELD(public, scripting::Ref<FsmString>, switchName, , .Attr<FsmTooltipAttribute>("Not used: every switch is reset."))

// Every switch back to its default; the rig applies the change in its next frame.
class RigResetSwitches : public RigCachedAction
{
    // The field list still carries switchName, so the member exists and is registered even though
    // Enter does not read it.
    SCRIPT_DECLARE_FIELDS(RigResetSwitches, RIG_RESET_SWITCHES_FIELDS);
    ~RigResetSwitches() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// There is no switch name among these fields because the one state goes to the whole set.
#define RIG_SET_ALL_SWITCHES_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmTooltipAttribute>("The object with the Input Rig. Set to None to use the active rig.")) \
    FIELD(public, scripting::Ref<FsmBool>, switchState, , .Attr<FsmTooltipAttribute>("The state to give every switch."))

// Gives the switches a common state chosen by the graph, whereas RigResetSwitches returns them to
// defaults that may differ from switch to switch.
class RigSetAllSwitches : public RigCachedAction
{
    SCRIPT_DECLARE_FIELDS(RigSetAllSwitches, RIG_SET_ALL_SWITCHES_FIELDS);
    ~RigSetAllSwitches() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Mirrors the fields of RigGetSwitch, with switchState as an input in place of the fallback and
// the result. switchId again starts at 0 and stays private to the action.
#define RIG_SET_SWITCH_FIELDS(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmTooltipAttribute>("The object with the Input Rig. Set to None to use the active rig.")) \
    FIELD(public, scripting::Ref<FsmString>, switchName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the switch.")) \
    FIELD(public, scripting::Ref<FsmBool>, switchState, , .Attr<FsmTooltipAttribute>("The state to give the switch.")) \
    FIELD(private, int32_t, switchId, 0)

// Does not report whether the switch was found; a graph that needs to know has to read the switch
// back with RigGetSwitch.
class RigSetSwitch : public RigCachedAction
{
    SCRIPT_DECLARE_FIELDS(RigSetSwitch, RIG_SET_SWITCH_FIELDS);
    ~RigSetSwitch() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Unlike in the rig lists, the target is marked as required and carries a component check for
// TouchControl, because this action has nothing else to act on when the target is None.
#define TOUCH_CONTROL_SHOW_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<Ruskel2::TouchControl>()).Attr<FsmTooltipAttribute>("The object with the Touch Control.")) \
    FIELD(public, scripting::Ref<FsmBool>, show, , .Attr<FsmTooltipAttribute>("Show or hide the touch control."))                        \
    FIELD(public, scripting::Ref<FsmBool>, skipAnimation, , .Attr<FsmTooltipAttribute>("Skip animated fade-out/fade-in?"))

// Acts on the target's own control only; there is no fall-back.
class TouchControlShow : public CachedComponentAction<Ruskel2::TouchControl>
{
    // The component type appears twice, in the base class and in the field list's component check;
    // both must name the same type.
    SCRIPT_DECLARE_FIELDS(TouchControlShow, TOUCH_CONTROL_SHOW_FIELDS);
    ~TouchControlShow() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
