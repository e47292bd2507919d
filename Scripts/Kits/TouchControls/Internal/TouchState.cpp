/*
 * Replays queued pointer events to a control at a rate of at most one press or release per Update.
 * The queue methods only store pending data; ApplyQueuedEvents turns it into the visible state
 * through OnPress and OnRelease, and AdvanceTimers then adds the frame time. The prev fields hold
 * the last update's values, from which the Just methods and frame deltas are worked out.
 */
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

namespace Ruskel2::Internal
{
void TouchState::Reset()
{
    // The press ends without OnRelease, so no last-press record is written, and with prevPressed
    // cleared JustReleased does not fire.
    pressed = prevPressed = false;
    appliedPressed = pressPending = releasePending = releaseCancelled = false;
    maxDragSqr = prevMaxDragSqr = lastPressDuration = 0.0f;
    maxExtents = prevMaxExtents = position = smoothPosition = prevPosition = prevSmoothPosition = lastPressStart = lastPressEnd =
        Vector2(0.0f, 0.0f);
}

void TouchState::QueuePress(bool flag, Vector2 start, Vector2 targetPos, float elapsed)
{
    // While released, a leftover release would end the new press at once, so it is dropped. While
    // pressed, a new press is accepted only behind a queued release.
    if (!appliedPressed)
        releasePending = false;
    else if (!releasePending)
        return;
    pendingPressStart = start;
    pressPending = true;
    pendingPressAge = elapsed;
    pendingPressFlag = flag;
    // This may overwrite the target of a press still waiting to be released; that release is
    // unaffected because it has its own pendingReleasePosition.
    targetPosition = targetPos;
}

void TouchState::QueueRelease(bool cancelled, Vector2 releasePosition)
{
    // The second case is a quick tap: the press has not been applied yet, so the release waits for
    // the update after it.
    if (!((appliedPressed && !releasePending) || (!appliedPressed && pressPending)))
        return;
    releasePending = true;
    releaseCancelled = cancelled;
    pendingReleasePosition = releasePosition;
}

void TouchState::Update()
{
    ApplyQueuedEvents();
    AdvanceTimers();
}

void TouchState::ApplyQueuedEvents()
{
    // The snapshots must come before any event is applied, or JustPressed, JustReleased and the
    // frame deltas would compare the new state with itself.
    prevPosition = position;
    prevSmoothPosition = smoothPosition;
    prevPressed = pressed;
    prevMaxDragSqr = maxDragSqr;
    prevMaxExtents = maxExtents;

    // The release goes first because a press pending at the same time was queued behind it. A
    // release whose press is not applied yet fails this test and stays queued.
    if (releasePending && appliedPressed)
    {
        position = smoothPosition = pendingReleasePosition;
        OnRelease(releaseCancelled, pendingReleasePosition);
        releasePending = false;
        appliedPressed = pressed;
        // A press queued behind the release waits for the next frame, and ages meanwhile.
        if (pressPending)
            pendingPressAge += KitMath::GetFrameTime();
    }
    else if (!pressPending || appliedPressed)
    {
        // Also runs while nothing is pressed, so the position follows the target between presses.
        position = targetPosition;
        smoothPosition = KitMath::SmoothVector(smoothPosition, targetPosition, smoothingTime, KitMath::GetFrameTime(), 0.0f,
                                               KitMath::kStepLimit);
    }
    else
    {
        // Position starts at the latest target rather than at the start, so movement made before
        // this update counts as drag at once.
        OnPress(pendingPressFlag, pendingPressStart, targetPosition, pendingPressAge);
        pressPending = false;
        appliedPressed = pressed;
    }

    if (pressed)
        OnPressedUpdate(false);
}

void TouchState::AdvanceTimers()
{
    const float dt = KitMath::GetFrameTime();
    // Both durations advance whether pressed or not; each is meaningful only in its own state, and
    // OnRelease copies the press time into lastPressDuration before it runs on.
    pressDuration += dt;
    releasedDuration += dt;
    appliedPressDuration += dt;
}

void TouchState::OnPress(bool flag, Vector2 start, Vector2 pressPosition, float elapsed)
{
    // Starts from the time the press has already lasted, while appliedPressDuration counts from 0
    // at this update.
    pressDuration = elapsed;
    // With the previous positions at the start, the first frame delta covers the whole way from
    // there to the press position.
    startPosition = prevPosition = prevSmoothPosition = start;
    position = smoothPosition = pressPosition;
    pressed = true;
    pressFlag = flag;
    maxDragSqr = 0.0f;
    maxExtents = prevMaxExtents = Vector2(0.0f, 0.0f);
    appliedPressDuration = 0.0f;
}

void TouchState::OnRelease(bool, Vector2 releasePosition)
{
    releasedDuration = 0.0f;
    position = smoothPosition = releasePosition;
    pressed = false;
    // Called after position is set, so the release point counts in the drag statistics, and before
    // they are copied below.
    OnPressedUpdate(true);
    lastPressStart = startPosition;
    lastPressEnd = releasePosition;
    lastPressDuration = pressDuration;
    lastPressDragSqr = (releasePosition - startPosition).get_sqrMagnitude();
    lastPressMaxDragSqr = maxDragSqr;
    lastPressExtents = maxExtents;
}

void TouchState::OnPressedUpdate(bool)
{
    const Vector2 d = position - startPosition;
    maxDragSqr = std::max(maxDragSqr, d.get_sqrMagnitude());
    // Extents are kept per axis: a drag to (30, 0) and then (0, 40) leaves (30, 40), while
    // maxDragSqr is 1600.
    maxExtents = Vector2(std::max(maxExtents.x, std::fabs(d.x)), std::max(maxExtents.y, std::fabs(d.y)));
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::TouchState, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "TouchState")
{
    using T = Ruskel2::Internal::TouchState;
    c.Field("pressFlag", &T::pressFlag);
    c.Field("pendingPressFlag", &T::pendingPressFlag);
    c.Field("pressed", &T::pressed);
    c.Field("prevPressed", &T::prevPressed);
    c.Field("pressDuration", &T::pressDuration);
    c.Field("releasedDuration", &T::releasedDuration);
    c.Field("position", &T::position);
    c.Field("prevPosition", &T::prevPosition);
    c.Field("smoothPosition", &T::smoothPosition);
    c.Field("prevSmoothPosition", &T::prevSmoothPosition);
    c.Field("startPosition", &T::startPosition);
    c.Field("appliedPressDuration", &T::appliedPressDuration);
    c.Field("lastPressStart", &T::lastPressStart);
    c.Field("lastPressEnd", &T::lastPressEnd);
    c.Field("lastPressExtents", &T::lastPressExtents);
    c.Field("lastPressDuration", &T::lastPressDuration);
    c.Field("lastPressMaxDragSqr", &T::lastPressMaxDragSqr);
    c.Field("lastPressDragSqr", &T::lastPressDragSqr);
    c.Field("maxDragSqr", &T::maxDragSqr);
    c.Field("prevMaxDragSqr", &T::prevMaxDragSqr);
    c.Field("maxExtents", &T::maxExtents);
    c.Field("prevMaxExtents", &T::prevMaxExtents);
    c.Field("smoothingTime", &T::smoothingTime);
    c.Field("appliedPressed", &T::appliedPressed);
    c.Field("pressPending", &T::pressPending);
    c.Field("releasePending", &T::releasePending);
    c.Field("releaseCancelled", &T::releaseCancelled);
    c.Field("targetPosition", &T::targetPosition);
    c.Field("pendingPressStart", &T::pendingPressStart);
    c.Field("pendingReleasePosition", &T::pendingReleasePosition);
    c.Field("pendingPressAge", &T::pendingPressAge);
    c.Method<&T::Update>("Update");
}
