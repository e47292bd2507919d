/*
 * Recognises taps, long presses, holds, swipes and scroll steps from one finger's press state.
 * Each Update saves last frame's values, applies the queued press events, and then judges taps
 * from the result. OnPress sets up the state of a single press, OnPressedUpdate follows its
 * movement, and UpdateTaps counts taps across several presses. Without thresholds or settings the
 * basic press state still works, but no gesture is recognised.
 */
#include "Scripts/Kits/TouchControls/Internal/GestureTracker.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"

namespace Ruskel2::Internal
{
using QuarnEngine::Vector2;

namespace
{
// Decides an Auto lock from the deciding vector (the first axis beyond the threshold, the larger one
// when both are), then applies the lock to w. An undecided Auto lock keeps w when keepUndecided is
// set, and gives zero otherwise.
Vector2 GestureApplyLock(Vector2 w, AxisLock& lock, float threshold, Vector2 deciding, bool keepUndecided)
{
    // The lock is changed through the reference, so once an axis is chosen it is no longer Auto
    // and later movement cannot switch it.
    if (lock == AxisLock::Auto)
    {
        if (std::fabs(deciding.x) > threshold)
            lock = AxisLock::Horizontal;
        // With a threshold of 10 and a deciding vector of (12, 20), Horizontal is set first and
        // then replaced by Vertical.
        if (std::fabs(deciding.y) > threshold && std::fabs(deciding.y) > std::fabs(deciding.x))
            lock = AxisLock::Vertical;
    }
    switch (lock)
    {
    case AxisLock::Horizontal: return Vector2(w.x, 0.0f);
    case AxisLock::Vertical: return Vector2(0.0f, w.y);
    case AxisLock::Free: return w;
    default: return keepUndecided ? w : Vector2(0.0f, 0.0f);
    }
}

float GestureScrollSteps(float travel, float step)
{
    // Rounds towards zero both ways: a travel of -25 with a step of 10 gives -2, where flooring
    // the signed value would give -3.
    const float steps = std::floor(std::fabs(travel) / step);
    return travel < 0.0f ? -steps : steps;
}
} // namespace

GestureTracker::GestureTracker() : GestureTracker(nullptr, nullptr) {}

GestureTracker::GestureTracker(scripting::Ref<TouchThresholds> inThresholds, scripting::Ref<GestureSettings> inConfig)
    : thresholds(std::move(inThresholds)), config(std::move(inConfig)), swipeDirection(scripting::MakeRef<DirectionTracker>()),
      swipeDirection4(scripting::MakeRef<DirectionTracker>()), swipeDirection8(scripting::MakeRef<DirectionTracker>())
{
    // Needs the three direction trackers, which the initialiser list has created by now.
    GestureTracker::Reset();
}

void GestureTracker::Reset()
{
    TouchState::Reset();
    swipeLockState = directionLockState = scrollLockState = AxisLock::Free;
    swipeVector = prevSwipeVector = Vector2(0.0f, 0.0f);
    tapCount = pendingTapCount = 0;
    pressDuration = releasedDuration = 0.0f;
    waitingForNextTap = tapReported = longTapReported = false;
    holdPressed = prevHoldPressed = longPressed = prevLongPressed = false;
    swiped = swipeJustStarted = tapBlocked = tapCancelled = tapDisabled = flushTapsRequested = false;
    swipeDirection->Reset();
    swipeDirection4->Reset();
    swipeDirection8->Reset();
}

void GestureTracker::Update()
{
    if (thresholds)
        thresholds->SetDpi(ScreenMetrics::GetDpi());
    // These flags last one frame, and the previous values must be saved before the queued events
    // change the current ones.
    tapReported = swipeJustStarted = longTapReported = false;
    prevHoldPressed = holdPressed;
    prevLongPressed = longPressed;
    prevScrollSteps = scrollSteps;
    prevSwipeVector = swipeVector;
    swipeDirection->BeginFrame();
    swipeDirection4->BeginFrame();
    swipeDirection8->BeginFrame();
    ApplyQueuedEvents();
    UpdateTaps();
    AdvanceTimers();
    // Added after UpdateTaps, so the interval is first tested against this time in the next
    // update.
    if (waitingForNextTap)
        timeSinceTap += KitMath::GetFrameTime();
}

// Whether the present press could still end as a tap. OnPressedUpdate uses it to delay a hold
// until a tap is ruled out.
bool GestureTracker::CanBeTap() const
{
    return thresholds && config && pressed && !tapCancelled && !tapDisabled && config->maxTapCount > 0 && !tapBlocked &&
           pressDuration < thresholds->tapMaxDuration && maxDragSqr < thresholds->GetTapMaxDistancePxSqr();
}

// True only before the long press is due; afterwards longPressed carries the state.
bool GestureTracker::CanBeLongPress() const
{
    return thresholds && config && pressed && !tapBlocked && config->longPressEnabled && pressDuration < thresholds->longTapMinDuration &&
           maxDragSqr < thresholds->GetTapMaxDistancePxSqr();
}

void GestureTracker::StartSwipe()
{
    // A swipe under way must not raise swipeJustStarted a second time.
    if (swiped)
        return;
    swiped = swipeJustStarted = true;
}

void GestureTracker::BlockSwipe()
{
    // Lasts until the next press clears it. The swipe vector is still updated meanwhile, but no
    // longer starts a swipe by itself.
    swipeBlocked = true;
    swiped = swipeJustStarted = false;
}

void GestureTracker::CancelTap()
{
    // UpdateTaps clears the flag only at a release, so setting it with the finger up would cost
    // the next press its tap.
    if (pressed)
        tapCancelled = true;
    ResetTapSequence();
}

void GestureTracker::DisableTap()
{
    // Set even with the finger up, in which case it applies to the next press.
    tapDisabled = true;
    ResetTapSequence();
}

void GestureTracker::ResetTapSequence()
{
    pendingTapCount = 0;
    waitingForNextTap = false;
    timeSinceTap = 0.0f;
    reportedTapCount = 0;
}

// Without reset the count goes on, and ReportPendingTaps will not report the same number twice.
void GestureTracker::FlushPendingTaps(bool reset)
{
    ReportPendingTaps();
    if (reset)
        ResetTapSequence();
}

void GestureTracker::ReportTaps(int32_t count)
{
    reportedTapCount = count;
    tapReported = true;
    // This is where the first press of the sequence started, not the latest one.
    tapPosition = lastTapPosition;
    tapCount = count;
}

void GestureTracker::ReportPendingTaps()
{
    if (pendingTapCount > 0 && reportedTapCount < pendingTapCount)
        ReportTaps(pendingTapCount);
}

void GestureTracker::OnPress(bool flag, Vector2 start, Vector2 pressPosition, float elapsed)
{
    TouchState::OnPress(flag, start, pressPosition, elapsed);
    // The pending tap count is left alone here, since a multi-tap has to survive the next press.
    swipeBlocked = swiped = swipeJustStarted = tapBlocked = false;
    swipeVector = prevSwipeVector = scrollSteps = prevScrollSteps = Vector2(0.0f, 0.0f);
    // Read after the base call, so direction is measured from this press.
    directionReference = smoothPosition;
    // Working copies: an Auto lock is decided in these and starts over with each press.
    scrollLockState = config ? config->scrollAxisLock : AxisLock::Free;
    swipeLockState = config ? config->swipeAxisLock : AxisLock::Free;
    directionLockState = config ? config->directionAxisLock : AxisLock::Free;
    swipeDirection->Reset();
    swipeDirection4->Reset();
    swipeDirection8->Reset();
}

void GestureTracker::OnRelease(bool cancelled, Vector2 releasePosition)
{
    if (cancelled)
    {
        // Done before the base handles the release, while pressed still tells whether there is a
        // press to cancel. The flag then keeps UpdateTaps from counting this release.
        if (pressed)
            tapCancelled = true;
        ResetTapSequence();
    }
    TouchState::OnRelease(cancelled, releasePosition);
}

void GestureTracker::OnPressedUpdate(bool final)
{
    // The gesture values below are built on the position and drag data of the base, so it runs
    // first.
    TouchState::OnPressedUpdate(final);
    if (!thresholds || !config)
        return;
    const float tapDistanceSqr = thresholds->GetTapMaxDistancePxSqr();

    // Long press and hold.
    if (pressed)
    {
        bool waiting = false;
        if (longPressed)
        {
            if ((config->longPressEndsOnMove && (tapBlocked || maxDragSqr > tapDistanceSqr)) || (config->longPressEndsOnSwipe && swiped))
                longPressed = false;
        }
        else
        {
            waiting = config->longPressEnabled && !tapBlocked && maxDragSqr <= tapDistanceSqr;
            if (waiting && pressDuration > thresholds->longTapMinDuration)
            {
                longPressed = true;
                waiting = false;
            }
        }
        // A hold is what remains when neither a tap nor a long press is possible. With long
        // presses off and tapMaxDuration at 0.2, a still finger becomes a hold at 0.2 seconds. It
        // then lasts until the release.
        if (!holdPressed && !longPressed && !waiting && !CanBeTap())
            holdPressed = true;
    }
    else
        holdPressed = longPressed = false;

    // Scroll steps, from the raw travel.
    const float step = thresholds->GetScrollStepPx();
    // Counts from the start of the press, so moving back lowers the steps. An undecided lock may
    // keep the vector, as travel short of a step rounds to zero.
    const Vector2 travel = GestureApplyLock(position - startPosition, scrollLockState, step, position - startPosition, true);
    scrollSteps = Vector2(GestureScrollSteps(travel.x, step), GestureScrollSteps(travel.y, step));

    // Swipe, from the smoothed travel; an undecided Auto lock holds it at zero.
    swipeVector = GestureApplyLock(smoothPosition - startPosition, swipeLockState, thresholds->GetDragThresholdPx(), maxExtents, false);
    // The swipe stays on for the rest of the press, even if the finger returns to its start.
    if (!swiped && !swipeBlocked && swipeVector.get_sqrMagnitude() > thresholds->GetDragThresholdPxSqr())
        swiped = swipeJustStarted = true;

    // Direction, re-evaluated each time the finger has travelled the swipe threshold.
    const Vector2 movement = smoothPosition - directionReference;
    const Vector2 m = GestureApplyLock(movement, directionLockState, thresholds->GetSwipeThresholdPx(), movement, false);
    // The reference moves only when the threshold is passed, so slow movement adds up: at 50
    // pixels, two moves of 30 the same way make 60 and set a direction.
    if (m.get_sqrMagnitude() > thresholds->GetSwipeThresholdPxSqr())
    {
        const float angle = KitMath::GetAngle(m.get_normalized());
        swipeDirection4->SetDir(KitMath::DirFromAngle(false, angle), config->directionChangeMode);
        swipeDirection8->SetDir(KitMath::DirFromAngle(true, angle), config->directionChangeMode);
        // Runs after the other two trackers because it takes its direction from one of them.
        swipeDirection->SetDir((config->swipeDirectionMode == SwipeDirectionMode::EightWay ? swipeDirection8 : swipeDirection4)->dir,
                               config->directionChangeMode);
        directionReference = smoothPosition;
    }
}

// The order matters: a requested flush comes first, then sequences that have run out, then a new
// press, and last a release that may add a tap.
void GestureTracker::UpdateTaps()
{
    if (!thresholds || !config || config->maxTapCount <= 0)
        return;
    const float tapDistanceSqr = thresholds->GetTapMaxDistancePxSqr();

    if (flushTapsRequested)
    {
        ReportPendingTaps();
        ResetTapSequence();
        flushTapsRequested = false;
    }

    if (pressed)
    {
        // holdTapSequence lifts the time limits only; moving too far still breaks the sequence.
        const bool breaksSequence = (!holdTapSequence && pressDuration > thresholds->tapMaxDuration) || tapBlocked || maxDragSqr > tapDistanceSqr;
        if (pendingTapCount > 0 && breaksSequence)
        {
            // When waiting for the end, a sequence broken by a long or dragged press is dropped
            // without a report; one that times out below is reported.
            if (!config->waitForTapSequenceEnd)
                ReportPendingTaps();
            ResetTapSequence();
        }
    }
    else if (waitingForNextTap && !holdTapSequence && timeSinceTap > thresholds->multiTapMaxInterval)
    {
        ReportPendingTaps();
        ResetTapSequence();
    }

    if (JustPressed())
    {
        if (pendingTapCount > 0)
        {
            // Measured from the first tap of the sequence. With a limit of 50 pixels, taps at 0,
            // 40 and 60 make the third start a new sequence, though it is only 20 from the second.
            if ((position - lastTapPosition).get_sqrMagnitude() > thresholds->GetMultiTapMaxDistancePxSqr())
            {
                if (!config->waitForTapSequenceEnd)
                    ReportPendingTaps();
                ResetTapSequence();
                lastTapPosition = startPosition;
            }
        }
        else
            lastTapPosition = startPosition;
    }

    if (!JustReleased() || tapCancelled || tapDisabled)
    {
        // A cancelled or disabled press ends here; the flags last until the press is released.
        if (JustReleased())
        {
            ResetTapSequence();
            tapCancelled = tapDisabled = false;
        }
        return;
    }

    // With a minimum of 0.5 and an extra of 1.0, a release after more than 0.5 and up to 1.5
    // seconds counts. The last-press values are used because the press is over.
    if (config->longTapEnabled && lastPressDuration > thresholds->longTapMinDuration &&
        lastPressDuration <= thresholds->longTapMinDuration + thresholds->longTapMaxExtraDuration && !tapBlocked &&
        lastPressMaxDragSqr <= tapDistanceSqr)
    {
        longTapReported = true;
        tapPosition = lastPressStart;
    }

    if (lastPressDuration <= thresholds->tapMaxDuration && !tapBlocked && lastPressMaxDragSqr <= tapDistanceSqr)
    {
        // With maxTapCount 2, the first tap waits and the second reports a count of 2. If taps are
        // not held back, the first also reports 1 at once. With maxTapCount 1 a tap is reported
        // right at its release.
        const int32_t n = ++pendingTapCount;
        if (n < config->maxTapCount)
        {
            if (!config->waitForTapSequenceEnd && reportedTapCount < n)
                ReportTaps(n);
            waitingForNextTap = true;
            timeSinceTap = 0.0f;
            tapCancelled = tapDisabled = false;
            return;
        }
        ReportTaps(n);
    }
    else if (!config->waitForTapSequenceEnd)
        ReportPendingTaps();

    // The sequence is full or this press was no tap, so the next tap counts from one.
    ResetTapSequence();
    tapCancelled = tapDisabled = false;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::GestureTracker, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "GestureTracker")
{
    using G = Ruskel2::Internal::GestureTracker;
    // TouchState is named as the base, so its own members are not repeated in this list.
    c.Base<Ruskel2::Internal::TouchState>();
    c.Field("timeSinceTap", &G::timeSinceTap);
    c.Field("directionReference", &G::directionReference);
    c.Field("swipeVector", &G::swipeVector);
    c.Field("prevSwipeVector", &G::prevSwipeVector);
    c.Field("scrollSteps", &G::scrollSteps);
    c.Field("prevScrollSteps", &G::prevScrollSteps);
    c.Field("swipeLockState", &G::swipeLockState);
    c.Field("directionLockState", &G::directionLockState);
    c.Field("scrollLockState", &G::scrollLockState);
    c.Field("holdPressed", &G::holdPressed);
    c.Field("prevHoldPressed", &G::prevHoldPressed);
    c.Field("longPressed", &G::longPressed);
    c.Field("prevLongPressed", &G::prevLongPressed);
    c.Field("thresholds", &G::thresholds);
    c.Field("config", &G::config);
    c.Field("swiped", &G::swiped);
    c.Field("swipeJustStarted", &G::swipeJustStarted);
    c.Field("tapBlocked", &G::tapBlocked);
    c.Field("tapCancelled", &G::tapCancelled);
    c.Field("tapDisabled", &G::tapDisabled);
    c.Field("flushTapsRequested", &G::flushTapsRequested);
    c.Field("holdTapSequence", &G::holdTapSequence);
    c.Field("tapReported", &G::tapReported);
    c.Field("longTapReported", &G::longTapReported);
    c.Field("tapPosition", &G::tapPosition);
    c.Field("tapCount", &G::tapCount);
    c.Field("swipeDirection", &G::swipeDirection);
    c.Field("swipeDirection4", &G::swipeDirection4);
    c.Field("swipeDirection8", &G::swipeDirection8);
    c.Field("swipeBlocked", &G::swipeBlocked);
    c.Field("lastTapPosition", &G::lastTapPosition);
    c.Field("pendingTapCount", &G::pendingTapCount);
    c.Field("reportedTapCount", &G::reportedTapCount);
    c.Field("waitingForNextTap", &G::waitingForNextTap);
}
