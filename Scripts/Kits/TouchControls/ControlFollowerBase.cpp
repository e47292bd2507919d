/*
 * Keeps a follower and its touch control linked from both sides: the follower holds sourceControl,
 * and the control holds the follower in its list. The link is changed in SetSourceControl and
 * ended in OnDestroy, so that both sides change together. OnInit makes the first connection, after
 * which UpdateFromControl passes each update on to the derived class.
 */
#include "Scripts/Kits/TouchControls/ControlFollowerBase.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
namespace
{
bool ControlFollowerIsLive(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }
} // namespace

ControlFollowerBase::ControlFollowerBase() : ControlFollowerBase(scripting::ClassOf<TouchControl>()) {}

// A null class falls back to TouchControl, so the ancestor search has a class to look for.
ControlFollowerBase::ControlFollowerBase(const scripting::ScriptClass* controlType)
    : sourceControlType(controlType ? controlType : scripting::ClassOf<TouchControl>())
{
}

ControlFollowerBase::~ControlFollowerBase() = default;

void ControlFollowerBase::UpdateFromControl(bool instant)
{
    if (!ControlFollowerIsLive(sourceControl))
        return;
    // Reached only with a live source control, so an override called from here can use
    // sourceControl without testing it.
    UpdateAnimator(instant);
}

void ControlFollowerBase::SetSourceControl(const scripting::Ref<TouchControl>& control)
{
    // Held here: leaving the old control's list may drop the last other reference to this follower.
    scripting::Ref<ControlFollowerBase> self(this);
    // Leaving comes before joining, so setting the same control again takes the follower off the
    // list before it is added back.
    if (ControlFollowerIsLive(sourceControl))
        sourceControl->RemoveAnimator(self);
    scripting::Ref<TouchControl> connected = control;
    // A control that cannot be initialized counts as none, and the follower ends up unconnected.
    if (ControlFollowerIsLive(connected) && !connected->EnsureInitialized())
        connected = nullptr;
    // Tested again so that a control destroyed during EnsureInitialized is not stored.
    if (!ControlFollowerIsLive(connected))
        connected = nullptr;
    sourceControl = connected;
    if (connected)
        connected->AddAnimator(self);
}

scripting::Ref<TouchControl> ControlFollowerBase::FindAncestorControl()
{
    scripting::Ref<QuarnEngine::Component> found = GetComponentInAncestors(sourceControlType);
    // The cast gives null both when nothing was found and when the found component is not a touch
    // control.
    return scripting::Ref<TouchControl>(dynamic_cast<TouchControl*>(found.Get()));
}

void ControlFollowerBase::ConnectToAncestorControl()
{
    scripting::Ref<TouchControl> control = FindAncestorControl();
    if (ControlFollowerIsLive(control))
        SetSourceControl(control);
}

bool ControlFollowerBase::IsOnControlObject()
{
    if (!ControlFollowerIsLive(sourceControl))
        return false;
    return sourceControl->get_gameObject().Get() == get_gameObject().Get();
}

void ControlFollowerBase::RefreshSourceControl()
{
    // When the old control was destroyed and no ancestor is found, this stores null and so drops
    // the stale reference.
    if (autoConnectToControl && !ControlFollowerIsLive(sourceControl))
        SetSourceControl(FindAncestorControl());
}

void ControlFollowerBase::OnDestroy()
{
    scripting::Ref<ControlFollowerBase> self(this);
    // A control destroyed first still holds this follower in its list.
    if (sourceControl)
        sourceControl->RemoveAnimator(self);
    sourceControl = nullptr;
}

void ControlFollowerBase::OnInit()
{
    // A control set in data is connected like a found one: it only drives followers on its list.
    if (autoConnectToControl || !ControlFollowerIsLive(sourceControl))
        SetSourceControl(FindAncestorControl());
    else
        SetSourceControl(sourceControl);
}
} // namespace Ruskel2

// The accepted control class is not a registered field: it comes from the constructor that a
// derived class picks.
SCRIPT_REGISTER_CLASS(Ruskel2::ControlFollowerBase, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ControlFollowerBase")
{
    using Ruskel2::ControlFollowerBase;
    c.Base<Ruskel2::Internal::KitComponent>();
    c.Field("autoConnectToControl", &ControlFollowerBase::autoConnectToControl);
    c.Field("sourceControl", &ControlFollowerBase::sourceControl);
    c.Method<&ControlFollowerBase::UpdateFromControl>("UpdateFromControl");
    c.Method<&ControlFollowerBase::SetSourceControl>("SetSourceControl");
    c.Method<&ControlFollowerBase::FindAncestorControl>("FindAncestorControl");
    c.Method<&ControlFollowerBase::ConnectToAncestorControl>("ConnectToAncestorControl");
    c.Method<&ControlFollowerBase::IsOnControlObject>("IsOnControlObject");
    c.Method<&ControlFollowerBase::RefreshSourceControl>("RefreshSourceControl");
}
