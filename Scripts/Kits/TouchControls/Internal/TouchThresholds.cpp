/*
 * Converts gesture distances given in centimetres into pixels for the current screen. SetDpi is
 * the entry point: it settles the density and has Recalculate refresh the stored pixel values.
 * Durations, angles and the scroll margin do not depend on the screen and are left as configured.
 */
#include "Scripts/Kits/TouchControls/Internal/TouchThresholds.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
// The floor of 2 pixels keeps tiny distances usable on coarse screens: at 96 dpi there are about
// 37.8 pixels per centimetre, so 0.02 cm would be 0.76 pixels and becomes 2.
float TouchThresholds::ToPixels(float centimetres, float pixelsPerCm) { return std::max(2.0f, centimetres * pixelsPerCm); }

void TouchThresholds::SetDpi(float dpi)
{
    // A density of zero or less is replaced by 96, which also keeps the pixel values from all
    // collapsing to the floor.
    if (dpi <= 0.0001f)
        dpi = 96.0f;
    // Cheap to call repeatedly, since an unchanged density ends here. Centimetre settings edited
    // meanwhile reach the pixel values only when Recalculate runs.
    if (dpi == lastDpi)
        return;
    lastDpi = dpi;
    // An inch is 2.54 cm, so 254 dpi gives 100 pixels per centimetre.
    Recalculate(dpi / 2.54f);
}

void TouchThresholds::Recalculate(float pixelsPerCm)
{
    m_TapMaxDistancePx = ToPixels(tapMaxDistanceCm, pixelsPerCm);
    m_MultiTapMaxDistancePx = ToPixels(multiTapMaxDistanceCm, pixelsPerCm);
    m_DragThresholdPx = ToPixels(dragThresholdCm, pixelsPerCm);
    m_ScrollStepPx = ToPixels(scrollStepCm, pixelsPerCm);
    m_SwipeThresholdPx = ToPixels(swipeThresholdCm, pixelsPerCm);
    m_DragJoystickRangePx = ToPixels(dragJoystickRangeCm, pixelsPerCm);
}

void MultiTouchThresholds::Recalculate(float pixelsPerCm)
{
    // The one-finger distances are refreshed by the base method; leaving this call out would keep
    // them at the old density.
    TouchThresholds::Recalculate(pixelsPerCm);
    m_PinchStartThresholdPx = ToPixels(pinchStartThresholdCm, pixelsPerCm);
    m_PinchAnalogRangePx = ToPixels(pinchAnalogRangeCm, pixelsPerCm);
    m_PinchDeltaRangePx = ToPixels(pinchDeltaRangeCm, pixelsPerCm);
    m_PinchDigitalThresholdPx = ToPixels(pinchDigitalThresholdCm, pixelsPerCm);
    m_PinchScrollStepPx = ToPixels(pinchScrollStepCm, pixelsPerCm);
    // Of the twist settings only this distance is converted; the others are in degrees.
    m_TwistMinDistancePx = ToPixels(twistMinDistanceCm, pixelsPerCm);
    m_ReservedDistancePx = ToPixels(reservedDistanceCm, pixelsPerCm);
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::TouchThresholds, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "TouchThresholds")
{
    using T = Ruskel2::Internal::TouchThresholds;
    c.Flags(scripting::kClassSerializable);
    // Only settings and lastDpi are registered; the pixel values are derived from them and are not
    // exposed as fields.
    c.Field("tapMaxDistanceCm", &T::tapMaxDistanceCm);
    c.Field("multiTapMaxDistanceCm", &T::multiTapMaxDistanceCm);
    c.Field("dragThresholdCm", &T::dragThresholdCm);
    c.Field("scrollStepCm", &T::scrollStepCm);
    c.Field("scrollStepMargin", &T::scrollStepMargin);
    c.Field("swipeThresholdCm", &T::swipeThresholdCm);
    c.Field("dragJoystickRangeCm", &T::dragJoystickRangeCm);
    c.Field("tapMaxDuration", &T::tapMaxDuration);
    c.Field("multiTapMaxInterval", &T::multiTapMaxInterval);
    c.Field("longTapMinDuration", &T::longTapMinDuration);
    c.Field("longTapMaxExtraDuration", &T::longTapMaxExtraDuration);
    c.Field("lastDpi", &T::lastDpi, scripting::kFieldPrivate);
    c.Method<&T::SetDpi>("SetDpi");
}

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::MultiTouchThresholds, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace,
                      "MultiTouchThresholds")
{
    using T = Ruskel2::Internal::MultiTouchThresholds;
    // Declares the base class so that the runtime knows the one-finger settings as part of this
    // type; only the added fields are listed here.
    c.Base<Ruskel2::Internal::TouchThresholds>();
    c.Flags(scripting::kClassSerializable);
    c.Field("pinchStartThresholdCm", &T::pinchStartThresholdCm);
    c.Field("pinchAnalogRangeCm", &T::pinchAnalogRangeCm);
    c.Field("pinchDeltaRangeCm", &T::pinchDeltaRangeCm);
    c.Field("pinchDigitalThresholdCm", &T::pinchDigitalThresholdCm);
    c.Field("pinchScrollStepCm", &T::pinchScrollStepCm);
    c.Field("pinchReserved", &T::pinchReserved);
    c.Field("twistMinDistanceCm", &T::twistMinDistanceCm);
    c.Field("twistStartThresholdDeg", &T::twistStartThresholdDeg);
    c.Field("twistAnalogRangeDeg", &T::twistAnalogRangeDeg);
    c.Field("twistDeltaRangeDeg", &T::twistDeltaRangeDeg);
    c.Field("twistDigitalThresholdDeg", &T::twistDigitalThresholdDeg);
    c.Field("twistScrollStepDeg", &T::twistScrollStepDeg);
    c.Field("twistReserved", &T::twistReserved);
    c.Field("reservedDistanceCm", &T::reservedDistanceCm);
}
