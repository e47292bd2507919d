#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2::Internal
{
// The single-finger gesture thresholds. Distances are designed in centimetres and cached in pixels
// for the screen density of the last SetDpi (each at least 2 pixels); times are in seconds.
class TouchThresholds : public scripting::ScriptObject
{
public:
    ~TouchThresholds() override = default;

    // A density at or below 0.0001 counts as 96; an unchanged density recomputes nothing.
    void SetDpi(float dpi);
    virtual void Recalculate(float pixelsPerCm);

    float GetTapMaxDistancePx() const { return m_TapMaxDistancePx; }
    float GetTapMaxDistancePxSqr() const { return m_TapMaxDistancePx * m_TapMaxDistancePx; }
    float GetMultiTapMaxDistancePx() const { return m_MultiTapMaxDistancePx; }
    float GetMultiTapMaxDistancePxSqr() const { return m_MultiTapMaxDistancePx * m_MultiTapMaxDistancePx; }
    float GetDragThresholdPx() const { return m_DragThresholdPx; }
    float GetDragThresholdPxSqr() const { return m_DragThresholdPx * m_DragThresholdPx; }
    float GetScrollStepPx() const { return m_ScrollStepPx; }
    float GetScrollStepPxSqr() const { return m_ScrollStepPx * m_ScrollStepPx; }
    float GetSwipeThresholdPx() const { return m_SwipeThresholdPx; }
    float GetSwipeThresholdPxSqr() const { return m_SwipeThresholdPx * m_SwipeThresholdPx; }
    float GetDragJoystickRangePx() const { return m_DragJoystickRangePx; }
    float GetDragJoystickRangePxSqr() const { return m_DragJoystickRangePx * m_DragJoystickRangePx; }

    float tapMaxDistanceCm = 0.1f;
    float multiTapMaxDistanceCm = 0.5f;
    float dragThresholdCm = 0.25f;
    float scrollStepCm = 0.5f;
    // Handed to the scroll-step computation beside scrollStepCm; nothing reads it. Kept for stored data.
    float scrollStepMargin = 0.1f;
    float swipeThresholdCm = 0.5f;
    float dragJoystickRangeCm = 1.5f;
    float tapMaxDuration = 0.3f;
    float multiTapMaxInterval = 0.4f;
    float longTapMinDuration = 0.5f;
    float longTapMaxExtraDuration = 1.0f;
    float lastDpi = -1.0f;

protected:
    // At least 2 pixels.
    static float ToPixels(float centimetres, float pixelsPerCm);

private:
    float m_TapMaxDistancePx = 10.0f;
    float m_MultiTapMaxDistancePx = 30.0f;
    float m_DragThresholdPx = 10.0f;
    float m_ScrollStepPx = 30.0f;
    float m_SwipeThresholdPx = 10.0f;
    float m_DragJoystickRangePx = 15.0f;
};

// The thresholds of the multi-finger touch zone: pinch and twist on top of the single-finger ones.
class MultiTouchThresholds : public TouchThresholds
{
public:
    void Recalculate(float pixelsPerCm) override;

    float GetPinchStartThresholdPx() const { return m_PinchStartThresholdPx; }
    float GetPinchStartThresholdPxSqr() const { return m_PinchStartThresholdPx * m_PinchStartThresholdPx; }
    float GetPinchAnalogRangePx() const { return m_PinchAnalogRangePx; }
    float GetPinchAnalogRangePxSqr() const { return m_PinchAnalogRangePx * m_PinchAnalogRangePx; }
    float GetPinchDeltaRangePx() const { return m_PinchDeltaRangePx; }
    float GetPinchDeltaRangePxSqr() const { return m_PinchDeltaRangePx * m_PinchDeltaRangePx; }
    float GetPinchDigitalThresholdPx() const { return m_PinchDigitalThresholdPx; }
    float GetPinchDigitalThresholdPxSqr() const { return m_PinchDigitalThresholdPx * m_PinchDigitalThresholdPx; }
    float GetPinchScrollStepPx() const { return m_PinchScrollStepPx; }
    float GetPinchScrollStepPxSqr() const { return m_PinchScrollStepPx * m_PinchScrollStepPx; }
    float GetTwistMinDistancePx() const { return m_TwistMinDistancePx; }
    float GetTwistMinDistancePxSqr() const { return m_TwistMinDistancePx * m_TwistMinDistancePx; }
    float GetReservedDistancePx() const { return m_ReservedDistancePx; }
    float GetReservedDistancePxSqr() const { return m_ReservedDistancePx * m_ReservedDistancePx; }

    float pinchStartThresholdCm = 0.2f;
    float pinchAnalogRangeCm = 1.5f;
    float pinchDeltaRangeCm = 2.5f;
    float pinchDigitalThresholdCm = 1.0f;
    float pinchScrollStepCm = 0.5f;
    // Stored with the record; nothing in the kit reads it.
    float pinchReserved = 0.0f;
    float twistMinDistanceCm = 0.5f;
    float twistStartThresholdDeg = 2.0f;
    float twistAnalogRangeDeg = 45.0f;
    float twistDeltaRangeDeg = 90.0f;
    float twistDigitalThresholdDeg = 25.0f;
    float twistScrollStepDeg = 30.0f;
    // Stored with the record; nothing in the kit reads them (the distance is converted all the same).
    float twistReserved = 0.0f;
    float reservedDistanceCm = 3.0f;

private:
    float m_PinchStartThresholdPx = 2.0f;
    float m_PinchAnalogRangePx = 30.0f;
    float m_PinchDeltaRangePx = 60.0f;
    float m_PinchDigitalThresholdPx = 20.0f;
    float m_PinchScrollStepPx = 10.0f;
    float m_TwistMinDistancePx = 2.0f;
    float m_ReservedDistancePx = 90.0f;
};
} // namespace Ruskel2::Internal
