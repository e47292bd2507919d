#pragma once
#include <cstdint>

#include "Scripts/Kits/TouchControls/Internal/DirectionTracker.h"
#include "Scripts/Kits/TouchControls/Internal/GestureSettings.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchThresholds.h"

namespace Ruskel2::Internal
{
// A touch state that also recognises taps and tap sequences, long taps, a long press of a still
// finger, a hold state for presses that can no longer be taps, swipes with an optional axis lock, a
// swipe direction re-evaluated each time the finger travels the swipe threshold, and scroll steps.
// Without thresholds or settings it is a plain touch state.
class GestureTracker : public TouchState
{
public:
    GestureTracker();
    GestureTracker(scripting::Ref<TouchThresholds> thresholds, scripting::Ref<GestureSettings> config);

    void SetThresholds(scripting::Ref<TouchThresholds> value) { thresholds = std::move(value); }
    void SetConfig(scripting::Ref<GestureSettings> value) { config = std::move(value); }

    void Reset() override;
    void Update() override;

    bool JustHoldPressed() const { return holdPressed && !prevHoldPressed; }
    bool JustHoldReleased() const { return prevHoldPressed && !holdPressed; }
    bool JustLongPressed() const { return longPressed && !prevLongPressed; }
    bool JustLongReleased() const { return prevLongPressed && !longPressed; }
    bool IsTapReported(int32_t count) const { return tapReported && tapCount == count; }
    Vector2 GetSwipeDelta() const { return swipeVector - prevSwipeVector; }
    Vector2 GetScrollDelta() const { return scrollSteps - prevScrollSteps; }
    bool CanBeTap() const;
    bool CanBeLongPress() const;

    // Commands of the owning zone.
    void StartSwipe();
    void BlockSwipe();
    void BlockTap() { tapBlocked = true; }
    void SetHoldTapSequence(bool hold) { holdTapSequence = hold; }
    void CancelTap();
    void DisableTap();
    void RequestTapFlush() { flushTapsRequested = true; }
    void ResetTapSequence();
    void FlushPendingTaps(bool reset);
    void FlushPendingTapsAndReset() { FlushPendingTaps(true); }
    void ReportPendingTaps();

    float timeSinceTap = 0.0f;
    Vector2 directionReference;
    Vector2 swipeVector;
    Vector2 prevSwipeVector;
    Vector2 scrollSteps;
    Vector2 prevScrollSteps;
    AxisLock swipeLockState = AxisLock::Free;
    AxisLock directionLockState = AxisLock::Free;
    AxisLock scrollLockState = AxisLock::Free;
    bool holdPressed = false;
    bool prevHoldPressed = false;
    bool longPressed = false;
    bool prevLongPressed = false;
    scripting::Ref<TouchThresholds> thresholds;
    scripting::Ref<GestureSettings> config;
    bool swiped = false;
    bool swipeJustStarted = false;
    bool tapBlocked = false;
    bool tapCancelled = false;
    bool tapDisabled = false;
    bool flushTapsRequested = false;
    bool holdTapSequence = false;
    bool tapReported = false;
    bool longTapReported = false;
    Vector2 tapPosition;
    int32_t tapCount = 0;
    scripting::Ref<DirectionTracker> swipeDirection;
    scripting::Ref<DirectionTracker> swipeDirection4;
    scripting::Ref<DirectionTracker> swipeDirection8;
    bool swipeBlocked = false;
    Vector2 lastTapPosition;
    int32_t pendingTapCount = 0;
    int32_t reportedTapCount = 0;
    bool waitingForNextTap = false;

protected:
    void OnPress(bool flag, Vector2 start, Vector2 pressPosition, float elapsed) override;
    void OnRelease(bool cancelled, Vector2 releasePosition) override;
    void OnPressedUpdate(bool final) override;

private:
    void UpdateTaps();
    void ReportTaps(int32_t count);
};
} // namespace Ruskel2::Internal
