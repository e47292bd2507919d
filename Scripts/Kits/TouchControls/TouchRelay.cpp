/*
 * Passes a starting touch on to a list of other controls and keeps none of it. The start handler
 * offers the touch to each living target, naming this relay as the sender, while the move and end
 * handlers just answer false because the relay attaches to nothing. A direct press is accepted
 * only if some target would take it, and releasing the relay releases its targets.
 */
#include "Scripts/Kits/TouchControls/TouchRelay.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"

namespace Ruskel2
{
namespace
{
bool TouchRelayTargetLives(TouchControl* target)
{
    return target != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(target));
}
} // namespace

TouchRelay::TouchRelay() : targets(ControlList::New())
{
    targets->Items().reserve(4);
    ignoreFingerRadius = true;
}

TouchRelay::~TouchRelay() = default;

void TouchRelay::OnControlInit() { ClearControlState(); }

void TouchRelay::OnControlDestroy() { ReleaseAllTouches(); }

void TouchRelay::ReleaseAllTouches()
{
    // With no list there is nothing to release or ask; the other methods that walk the targets
    // test this too.
    if (!targets)
        return;
    for (int32_t i = 0; i < targets->Count(); ++i)
        if (TouchControl* target = (*targets)[i].Get(); TouchRelayTargetLives(target))
            target->ReleaseAllTouches();
}

bool TouchRelay::OnTouchStart(PointerTouch* touch, TouchControl*, TouchStartMode)
{
    if (!targets)
        return false;
    // Every target is asked, also after one accepted: that is what lets one press work several.
    bool accepted = false;
    // The call stands left of the or: the other way round, the short circuit would skip every
    // target after the first acceptance.
    for (int32_t i = 0; i < targets->Count(); ++i)
        if (const scripting::Ref<TouchControl> target = (*targets)[i]; TouchRelayTargetLives(target.Get()))
            accepted = target->OnTouchStart(touch, this, TouchStartMode::Relayed) || accepted;
    return accepted;
}

bool TouchRelay::OnTouchEnd(PointerTouch*, TouchEndMode) { return false; }

bool TouchRelay::OnTouchMove(PointerTouch*) { return false; }

bool TouchRelay::AcceptsDirectPress(PointerTouch* touch)
{
    if (noDirectTouch || IsHidden() || !targets)
        return false;
    // One willing target is enough here, since OnTouchStart asks them all again.
    for (int32_t i = 0; i < targets->Count(); ++i)
        if (TouchControl* target = (*targets)[i].Get(); TouchRelayTargetLives(target) && target->AcceptsRelayedPress(this, touch))
            return true;
    return false;
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchRelay, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchRelay")
{
    using Ruskel2::TouchRelay;
    c.Base<Ruskel2::TouchControl>();
    c.Field("targets", &TouchRelay::targets);
}
