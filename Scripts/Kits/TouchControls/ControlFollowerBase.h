#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"

namespace scripting
{
class ScriptClass;
}

namespace Ruskel2
{
class TouchControl;

// A component that displays a touch control. The control keeps a list of its followers and drives
// them: once per frame, and at once (instant) when the control's state changes without animation.
// A follower accepts one class of control, given by its concrete class.
class ControlFollowerBase : public Internal::KitComponent
{
public:
    // Accepts any touch control.
    ControlFollowerBase();
    explicit ControlFollowerBase(const scripting::ScriptClass* controlType);
    ~ControlFollowerBase() override;

    // Nothing without a live source control.
    void UpdateFromControl(bool instant);
    // Leaves the present control's list and joins the new one's. A destroyed control counts as none.
    void SetSourceControl(const scripting::Ref<TouchControl>& control);
    const scripting::ScriptClass* GetSourceControlType() const { return sourceControlType; }
    // The nearest control of the accepted class on this object or an active ancestor, or none.
    scripting::Ref<TouchControl> FindAncestorControl();
    // Keeps the present control when no ancestor control is found.
    void ConnectToAncestorControl();
    // True when the source control sits on this follower's own game object.
    bool IsOnControlObject();
    // With autoConnectToControl, connects to the nearest ancestor control while none is set.
    void RefreshSourceControl();

    // Always reconnect to the nearest ancestor control on init.
    bool autoConnectToControl = false;
    scripting::Ref<TouchControl> sourceControl;

protected:
    void OnInit() override;
    // Leaves the control's list: the list and sourceControl would otherwise keep each other alive.
    void OnDestroy() override;
    void OnEnable() override {}
    void OnDisable() override {}

    virtual void UpdateAnimator(bool instant) = 0;

    const scripting::ScriptClass* sourceControlType = nullptr;
};
} // namespace Ruskel2
