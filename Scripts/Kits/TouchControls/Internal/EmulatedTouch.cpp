/*
 * Plays a finger by queueing events on a TouchState. Start, Move and End only note what should
 * happen; Update then advances the state and rebuilds the touch record that GetTouch returns. The
 * owner has to call one of the three between updates while the finger is down, or Update ends the
 * touch.
 */
#include "Scripts/Kits/TouchControls/Internal/EmulatedTouch.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

namespace Ruskel2::Internal
{
EmulatedTouch::EmulatedTouch(int32_t slot) : fingerId(slot), touchState(scripting::MakeRef<TouchState>())
{
    RefreshRecord();
}

void EmulatedTouch::Start(QuarnEngine::Vector2 position)
{
    started = true;
    touchedThisFrame = true;
    TouchState& state = *touchState;
    // The finger is already down and stays down, so a repeated Start only marks the slot as
    // touched.
    if (state.appliedPressed && !state.releasePending)
        return;
    // With no press applied, a pending release belongs to an earlier press and would end the new
    // one. With a press applied, the release is kept and the new press is queued beside it.
    if (!state.appliedPressed)
        state.releasePending = false;
    state.pendingPressStart = position;
    state.pressPending = true;
    state.pendingPressAge = 0.0f;
    state.pendingPressFlag = false;
    state.targetPosition = position;
}

void EmulatedTouch::Move(QuarnEngine::Vector2 position)
{
    touchedThisFrame = true;
    touchState->targetPosition = position;
}

void EmulatedTouch::End(bool cancel)
{
    started = false;
    touchedThisFrame = true;
    TouchState& state = *touchState;
    // Nothing to release, or a release of the applied press is already queued; that one keeps its
    // position and cancel flag.
    if ((!state.appliedPressed && !state.pressPending) || (state.appliedPressed && state.releasePending))
        return;
    state.releasePending = true;
    state.releaseCancelled = cancel;
    state.pendingReleasePosition = state.targetPosition;
}

void EmulatedTouch::Reset()
{
    started = false;
    touchedThisFrame = false;
    touchState->Reset();
    RefreshRecord();
}

void EmulatedTouch::Update()
{
    if (started && !touchedThisFrame)
        End(false);
    touchState->Update();
    RefreshRecord();
    // Cleared last, because End above sets it too.
    touchedThisFrame = false;
}

bool EmulatedTouch::IsActive() const { return touchState->pressed || touchState->prevPressed; }

void EmulatedTouch::RefreshRecord()
{
    const TouchState& state = *touchState;
    touch.fingerId = fingerId;
    touch.deltaTime = KitMath::GetFrameTime();
    touch.tapCount = 0;
    using QuarnEngine::TouchPhase;
    // The two change cases come before the steady ones, so a first frame is Began even if the
    // finger moved. An idle slot reads as Canceled.
    if (state.pressed && !state.prevPressed)
        touch.phase = TouchPhase::Began;
    else if (state.prevPressed && !state.pressed)
        touch.phase = TouchPhase::Ended;
    else if (state.pressed)
        touch.phase = (state.position - state.prevPosition).get_magnitude() > 0.001f ? TouchPhase::Moved : TouchPhase::Stationary;
    else
        touch.phase = TouchPhase::Canceled;
    touch.position = state.position;
    touch.rawPosition = state.position;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::EmulatedTouch, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "EmulatedTouch")
{
    using Ruskel2::Internal::EmulatedTouch;
    c.Field("fingerId", &EmulatedTouch::fingerId);
    c.Method<&EmulatedTouch::IsStarted>("IsStarted");
    c.Method<&EmulatedTouch::IsActive>("IsActive");
}
