/*
 * Carries one finger's press, moves and end to the controls attached to it, and works out from
 * those controls where the finger may slide next. Press, Move and Release come from outside;
 * controls enter and leave through Attach and Detach and are called back through OnTouchMove and
 * OnTouchEnd. The swipe restriction and its target list are derived from the holders and rebuilt
 * after a press, a release and each change made through Attach or Detach. Handlers may change the
 * holder list while they are being told, so the event loops go by index and keep a reference to
 * the control they call.
 */
#include "Scripts/Kits/TouchControls/PointerTouch.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
namespace
{
// A listed control counts only while its engine object lives.
bool PointerTouchControlLives(TouchControl* control)
{
    return control != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(control));
}
} // namespace

// Both filters capture a bare this pointer, so neither may be invoked once the record is gone.
PointerTouch::PointerTouch()
    : controls(ControlList::New()), swipeTargets(ControlList::New()),
      m_SwipeOntoFilter(TouchControlFilter::FromFunction([this](scripting::Ref<TouchControl> control) { return FilterSwipeOnto(control.Get()); })),
      m_DirectTouchFilter(TouchControlFilter::FromFunction([this](scripting::Ref<TouchControl> control) { return FilterDirectTouch(control.Get()); }))
{
    // The reserved sizes spare early reallocations and set no limit; both lists can grow past
    // them.
    controls->Items().reserve(8);
    swipeTargets->Items().reserve(16);
}

PointerTouch::~PointerTouch() = default;

// Compares identity alone: a control whose engine object has died still counts as attached until
// it is taken off the list.
bool PointerTouch::IsAttached(const TouchControl* control) const
{
    for (const scripting::Ref<TouchControl>& held : controls->Items())
        if (held.Get() == control)
            return true;
    return false;
}

void PointerTouch::Press(const scripting::Ref<QuarnEngine::Camera>& eventCamera, bool mouse, Vector2 start, Vector2 current)
{
    camera = eventCamera;
    startPosition = start;
    position = current;
    swipeRestricted = false;
    swipeTargets->Clear();
    isMouse = mouse;
    pressed = true;
    // Comes after the fields are set, because it hands this record to the holders'
    // LetsFingerPassOn.
    UpdateSwipeRestrictions();
}

void PointerTouch::Move(const scripting::Ref<QuarnEngine::Camera>& eventCamera, float x, float y)
{
    camera = eventCamera;
    // Stored before the loop, so that a handler asking the record for its position gets the new
    // one.
    position = Vector2(x, y);
    // A holder may let go of the touch while it is told of the move; the count is read at every step.
    for (int32_t i = 0; i < controls->Count(); ++i)
    {
        const scripting::Ref<TouchControl> control = (*controls)[i];
        if (PointerTouchControlLives(control.Get()))
            control->OnTouchMove(this);
    }
}

void PointerTouch::MoveIfChanged(const scripting::Ref<QuarnEngine::Camera>& eventCamera, float x, float y)
{
    if (eventCamera.Get() == camera.Get() && !(Vector2(x, y) != position))
        return;
    Move(eventCamera, x, y);
}

void PointerTouch::Release(TouchEndMode endMode)
{
    // Cleared before the handlers run: inside OnTouchEnd, IsPressed already answers false while
    // the list of holders is still there.
    pressed = false;
    for (int32_t i = 0; i < controls->Count(); ++i)
    {
        const scripting::Ref<TouchControl> control = (*controls)[i];
        if (PointerTouchControlLives(control.Get()))
            control->OnTouchEnd(this, endMode);
    }
    controls->Clear();
    swipeTargets->Clear();
    UpdateSwipeRestrictions();
}

void PointerTouch::Attach(TouchControl* control)
{
    // A control listed twice would be told of every move twice.
    if (control == nullptr || IsAttached(control))
        return;
    controls->Add(scripting::Ref<TouchControl>(control));
    UpdateSwipeRestrictions();
}

void PointerTouch::Detach(TouchControl* control, TouchEndMode endMode)
{
    const int32_t index = control != nullptr ? controls->IndexOf(scripting::Ref<TouchControl>(control)) : -1;
    if (index < 0)
        return;
    // Kept alive through the call: the control may drop its last reference to itself while it ends.
    const scripting::Ref<TouchControl> held(control);
    if (PointerTouchControlLives(control))
        control->OnTouchEnd(this, endMode);
    // The end handler may have detached it already (or reordered the list).
    const int32_t now = controls->IndexOf(held);
    if (now >= 0)
        controls->RemoveAt(now);
    UpdateSwipeRestrictions();
}

// Dead holders have no vote, so a list holding nothing but dead controls gives true as well.
bool PointerTouch::AllControlsAgree(bool value) const
{
    for (int32_t i = 0; i < controls->Count(); ++i)
    {
        TouchControl* control = (*controls)[i].Get();
        if (PointerTouchControlLives(control) && !control->AgreesWith(value))
            return false;
    }
    return true;
}

// Null and an empty list mean opposite things: null sets no limit, an empty list leaves no target.
// The list returned is the record's own, which the next rebuild clears and refills.
scripting::Ref<PointerTouch::ControlList> PointerTouch::GetSwipeTargets() const { return swipeRestricted ? swipeTargets : nullptr; }

bool PointerTouch::FilterSwipeOnto(TouchControl* control) { return PointerTouchControlLives(control) && control->AcceptsSwipeOnto(this); }

bool PointerTouch::FilterDirectTouch(TouchControl* control)
{
    return PointerTouchControlLives(control) && control->AcceptsDirectPress(this);
}

// Rebuilds from nothing on each call. Say A restricts to C and D, and B restricts to D and A: the
// result is restricted with targets C and D, since D is added once and A already holds the touch.
void PointerTouch::UpdateSwipeRestrictions()
{
    swipeRestricted = false;
    swipeTargets->Clear();
    for (int32_t i = 0; i < controls->Count(); ++i)
    {
        TouchControl* control = (*controls)[i].Get();
        if (!PointerTouchControlLives(control))
            continue;
        if (!control->LetsFingerPassOn(this))
        {
            // Such a holder adds no targets of its own, but targets collected from other holders
            // stay in the list.
            swipeRestricted = true;
            continue;
        }
        if (!control->restrictSwipeOverToTargets)
            continue;
        // Set before the list is looked at, so a control that restricts without having a target
        // list still restricts the finger.
        swipeRestricted = true;
        if (!control->swipeOverTargets)
            continue;
        for (const scripting::Ref<TouchControl>& target : control->swipeOverTargets->Items())
            if (PointerTouchControlLives(target.Get()) && !IsAttached(target.Get()) && !swipeTargets->Contains(target))
                swipeTargets->Add(target);
    }
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::PointerTouch, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PointerTouch")
{
    using Ruskel2::PointerTouch;
    c.Field("pressed", &PointerTouch::pressed);
    c.Field("isMouse", &PointerTouch::isMouse);
    c.Field("controls", &PointerTouch::controls);
    c.Field("position", &PointerTouch::position);
    c.Field("startPosition", &PointerTouch::startPosition);
    c.Field("camera", &PointerTouch::camera);
    c.Field("swipeRestricted", &PointerTouch::swipeRestricted);
    c.Field("swipeTargets", &PointerTouch::swipeTargets);
}
