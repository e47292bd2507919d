/*
 * Turns the touch state kept by the floating base class into button presses and an optional
 * toggle, and feeds both to the rig. OnControlUpdate lets the base update first, then UpdateToggle
 * works out the toggle from the press edges, and the two bindings are driven last from the result.
 * Changes made by the finger or the untoggle timer go through SetToggled, which can also write
 * them to a rig switch; in a frame without such a toggle a linked button reads that switch back
 * instead. Releasing the touches drops the toggle as well.
 */
#include "Scripts/Kits/TouchControls/TouchButton.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

namespace Ruskel2
{
TouchButton::TouchButton() : pressBinding(new Internal::OnOffBinding()), toggleBinding(new Internal::OnOffBinding())
{
    // Assigned in the body because stickToFinger belongs to a base class, and an initializer list
    // cannot name inherited members.
    stickToFinger = true;
}

TouchButton::~TouchButton() = default;

bool TouchButton::IsPressed() const { return worldTouch->IsPressed(); }
bool TouchButton::JustPressed() const { return worldTouch->JustPressed(); }
bool TouchButton::JustReleased() const { return worldTouch->JustReleased(); }

// Works with toggleEnabled off too, but then the next OnControlUpdate sets the toggle back to
// false.
void TouchButton::SetToggled(bool value, bool syncSwitch)
{
    toggled = value;
    untoggleTimer = 0.0f;
    if (syncSwitch && linkToRigSwitch && rig)
        rig->GetSwitches().SetSwitchState(rigSwitchName, rigSwitchId, value);
}

void TouchButton::OnControlInit()
{
    FloatingTouchControl::OnControlInit();
    if (toggleEnabled && linkToRigSwitch && rig)
    {
        toggled = rig->GetSwitchState(rigSwitchName, rigSwitchId, false);
        untoggleTimer = 0.0f;
    }
    ClearControlState();
}

void TouchButton::ClearControlState()
{
    ResetVisibility();
    ReleaseAllTouches();
    worldTouch->Reset();
    screenTouch->Reset();
    localTouch->Reset();
}

// Hiding the control ends up here through SetHiddenReason, so a hidden button loses its toggle.
// With syncSwitchOnRelease off, a linked switch keeps its value: if it was on, the next
// UpdateToggle copies it back and the button is toggled again.
void TouchButton::ReleaseAllTouches()
{
    FloatingTouchControl::ReleaseAllTouches();
    SetToggled(false, syncSwitchOnRelease);
}

void TouchButton::OnControlUpdate()
{
    FloatingTouchControl::OnControlUpdate();
    // Taken before the toggle is worked out, so JustToggled and JustUntoggled see a change made
    // below until the next update.
    prevToggled = toggled;
    if (toggleEnabled)
        UpdateToggle();
    else
        toggled = false;

    // The toggle has been brought up to date by now even for a hidden button; only the bindings
    // are left undriven.
    if (IsHidden() || !rig)
        return;
    // A toggled button counts as held down for the press binding, with or without a finger on it.
    if (IsPressed() || toggled)
        pressBinding->Press(true, rig.Get(), false);
    toggleBinding->Press(toggled, rig.Get(), false);
}

void TouchButton::UpdateToggle()
{
    bool toggleDue = false;
    // The present state picks the rule: the off action while toggled, the on action otherwise.
    // With the defaults 0 and 1, the first press toggles on, its own release is ignored, and the
    // release of the second press toggles off.
    switch (toggled ? toggleOffAction : toggleOnAction)
    {
    case 0:
        if (JustPressed())
        {
            toggledThisPress = true;
            toggleDue = true;
        }
        break;
    case 1:
        if (!toggledThisPress && JustReleased())
        {
            toggledThisPress = false;
            toggleDue = true;
        }
        break;
    default:
        break;
    }
    // Must come after the switch: the release frame still needs the flag there, or the release of
    // the press that toggled on would toggle off at once.
    if (!IsPressed())
        toggledThisPress = false;

    if (toggleDue)
    {
        // The switch is written along with the toggle; otherwise the branch below would read the
        // old value back in the next frame.
        SetToggled(!toggled, true);
    }
    else if (linkToRigSwitch && rig)
    {
        // The switch drives the button: game logic may have changed it.
        toggled = rig->GetSwitches().GetSwitchState(rigSwitchName, rigSwitchId, toggled);
        untoggleTimer = 0.0f;
    }

    // An off action of 2 relies on this timeout alone, so it runs the timer even with autoUntoggle
    // off.
    if (toggled && (autoUntoggle || toggleOffAction == 2))
    {
        if (IsPressed())
        {
            untoggleTimer = 0.0f;
        }
        else
        {
            // Counts only frames without a finger. On an unlinked button with a delay of 1.0 and
            // frames of 0.25, four frames reach 1.0, which is not above the delay, and the fifth
            // untoggles.
            untoggleTimer += Internal::KitMath::GetFrameTime();
            if (untoggleTimer > autoUntoggleDelay)
                SetToggled(false, true);
        }
    }
}

void TouchButton::OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                            const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    list.AddBinding(pressBinding.Get(), Texts::kBindingLabelPress, parentPath, undoObject);
    // An unused toggle binding is left out unless the list asks for all of them.
    if (toggleEnabled || list.listAllSubBindings)
        list.AddBinding(toggleBinding.Get(), Texts::kBindingLabelToggle, parentPath, undoObject);
}

bool TouchButton::OnIsBoundToKey(int32_t keyCode, InputRig* rigObject)
{
    return pressBinding->UsesKey(keyCode, rigObject) || toggleBinding->UsesKey(keyCode, rigObject);
}

bool TouchButton::OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject)
{
    return pressBinding->UsesAxis(axisName, rigObject) || toggleBinding->UsesAxis(axisName, rigObject);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchButton, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchButton")
{
    using Ruskel2::TouchButton;
    c.Base<Ruskel2::FloatingTouchControl>();
    // Run time state such as toggled and untoggleTimer is not registered, only the configuration
    // and the bindings.
    c.Field("toggleEnabled", &TouchButton::toggleEnabled);
    c.Field("toggleOnAction", &TouchButton::toggleOnAction);
    c.Field("toggleOffAction", &TouchButton::toggleOffAction);
    c.Field("syncSwitchOnRelease", &TouchButton::syncSwitchOnRelease);
    c.Field("autoUntoggle", &TouchButton::autoUntoggle);
    c.Field("autoUntoggleDelay", &TouchButton::autoUntoggleDelay);
    c.Field("linkToRigSwitch", &TouchButton::linkToRigSwitch);
    c.Field("rigSwitchName", &TouchButton::rigSwitchName);
    c.Field("pressBinding", &TouchButton::pressBinding);
    c.Field("toggleBinding", &TouchButton::toggleBinding);
    c.Method<&TouchButton::IsPressed>("IsPressed");
    c.Method<&TouchButton::IsToggled>("IsToggled");
    c.Method<&TouchButton::SetToggled>("SetToggled");
}
