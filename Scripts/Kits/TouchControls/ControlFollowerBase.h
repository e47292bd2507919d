#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"

namespace Ruskel2
{
class TouchControl;

// A component that displays a touch control. The control drives it: once per frame, and at once
// (instant) when the control's state changes without animation.
class ControlFollowerBase : public Internal::KitComponent
{
public:
    // Nothing without a live source control.
    void UpdateFromControl(bool instant);

    bool autoConnectToControl = false;
    scripting::Ref<TouchControl> sourceControl;

protected:
    virtual void UpdateAnimator(bool instant) = 0;
};
} // namespace Ruskel2
