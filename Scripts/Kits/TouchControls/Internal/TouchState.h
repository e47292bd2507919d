#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"

namespace Ruskel2::Internal
{
// The frame-stable record of the finger (or emulated mouse) that operates a control. The control
// queues presses, moves and releases as its pointer events arrive; once per frame Update applies at
// most one queued event, smooths the position, keeps drag statistics and advances the timers. A
// press and a release queued within one frame are applied in two consecutive updates, so a quick tap
// is never lost. Times are the engine's unscaled frame time; positions are screen pixels.
class TouchState : public scripting::ScriptObject
{
public:
    using Vector2 = QuarnEngine::Vector2;

    TouchState() = default;
    ~TouchState() override = default;

    virtual void Reset();

    // Ignored while pressed with no release queued; a queued release is dropped when released.
    void QueuePress(bool flag, Vector2 start, Vector2 targetPos, float elapsed);
    void SetTargetPosition(Vector2 target) { targetPosition = target; }
    void MoveTargetPosition(Vector2 delta) { targetPosition = targetPosition + delta; }
    // Accepted while pressed with no release queued, or while released with a press queued.
    void QueueRelease(bool cancelled, Vector2 releasePosition);
    void QueueReleaseAtTarget(bool cancelled) { QueueRelease(cancelled, targetPosition); }
    void SetSmoothingTime(float seconds) { smoothingTime = seconds; }

    // ApplyQueuedEvents, then AdvanceTimers.
    virtual void Update();
    void ApplyQueuedEvents();
    void AdvanceTimers();

    bool IsPressed() const { return pressed; }
    bool JustPressed() const { return pressed && !prevPressed; }
    bool JustReleased() const { return prevPressed && !pressed; }
    bool GetPressFlag() const { return pressFlag; }
    Vector2 GetPosition() const { return position; }
    Vector2 GetSmoothPosition() const { return smoothPosition; }
    Vector2 GetStartPosition() const { return startPosition; }
    Vector2 GetLastPressStart() const { return lastPressStart; }
    Vector2 GetLastPressEnd() const { return lastPressEnd; }
    Vector2 GetDragVector() const { return position - startPosition; }
    Vector2 GetSmoothDragVector() const { return smoothPosition - startPosition; }
    Vector2 GetFrameDelta() const { return position - prevPosition; }
    Vector2 GetSmoothFrameDelta() const { return smoothPosition - prevSmoothPosition; }
    bool HasDraggedBeyond(float sqrDistance) const { return sqrDistance < maxDragSqr; }
    // True in the one frame in which the press first went beyond the distance.
    bool JustDraggedBeyond(float sqrDistance) const { return sqrDistance < maxDragSqr && sqrDistance >= prevMaxDragSqr; }

    bool pressFlag = false;
    bool pendingPressFlag = false;
    bool pressed = false;
    bool prevPressed = false;
    float pressDuration = 0.0f;
    float releasedDuration = 0.0f;
    Vector2 position;
    Vector2 prevPosition;
    Vector2 smoothPosition;
    Vector2 prevSmoothPosition;
    Vector2 startPosition;
    float appliedPressDuration = 0.0f;
    Vector2 lastPressStart;
    Vector2 lastPressEnd;
    Vector2 lastPressExtents;
    float lastPressDuration = 0.0f;
    float lastPressMaxDragSqr = 0.0f;
    float lastPressDragSqr = 0.0f;
    float maxDragSqr = 0.0f;
    float prevMaxDragSqr = 0.0f;
    Vector2 maxExtents;
    Vector2 prevMaxExtents;
    float smoothingTime = 0.0f;
    bool appliedPressed = false;
    bool pressPending = false;
    bool releasePending = false;
    bool releaseCancelled = false;
    Vector2 targetPosition;
    Vector2 pendingPressStart;
    Vector2 pendingReleasePosition;
    float pendingPressAge = 0.0f;

protected:
    virtual void OnPress(bool flag, Vector2 start, Vector2 pressPosition, float elapsed);
    virtual void OnRelease(bool cancelled, Vector2 releasePosition);
    // Drag statistics; final is true for the last call of a press, from its release.
    virtual void OnPressedUpdate(bool final);
};
} // namespace Ruskel2::Internal
