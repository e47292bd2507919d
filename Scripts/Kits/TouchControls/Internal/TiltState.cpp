/*
 * Turns the acceleration gathered during a frame into roll and pitch, and these into a tilt share
 * per axis. AddAcceleration feeds a sum that Update consumes and clears, and a calibration request
 * waits in a flag until that Update has measured the angles.
 */
#include "Scripts/Kits/TouchControls/Internal/TiltState.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2::Internal
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

TiltState::TiltState() { Reset(); }

void TiltState::Reset()
{
    // The neutral angles are kept, but with calibrated false the vertical difference stays 0 until
    // the next calibration.
    calibrated = calibrateRequested = false;
    tilt = tiltDelta = Vector2(0.0f, 0.0f);
}

bool TiltState::IsTiltAvailable() { return QuarnEngine::Input::get_acceleration() != Vector3(0.0f, 0.0f, 0.0f); }

void TiltState::Update()
{
    acceleration = accelerationSum;
    accelerationSum = Vector3(0.0f, 0.0f, 0.0f);
    const float sqrLength = acceleration.get_sqrMagnitude();
    // With no usable reading the neutral angles stand in, so the differences become 0 instead of
    // following noise.
    if (sqrLength < 0.000001f)
    {
        acceleration = Vector3(0.0f, 0.0f, 0.0f);
        measuredAngles = neutralAngles;
    }
    else
    {
        // Scaling the sum to unit length makes the number of samples added in a frame irrelevant.
        if (std::fabs(sqrLength - 1.0f) > 0.001f)
            acceleration = Vector3::Normalize(acceleration);
        const Vector3& a = acceleration;
        // The second argument is not negative, so roll stays within -90 to 90 degrees: (0.6, -0.8,
        // 0) gives about 36.9.
        measuredAngles.x = std::atan2(a.x, std::max(std::fabs(a.y), std::fabs(a.z))) * 57.29578f;
        measuredAngles.y = std::atan2(-a.y, a.z) * 57.29578f;
    }
    angles = measuredAngles;
    if (calibrateRequested)
    {
        calibrated = true;
        calibrateRequested = false;
        // Only pitch is calibrated; neutral roll stays 0.
        neutralAngles = Vector2(0.0f, angles.y);
    }
    tiltDelta = angles - neutralAngles;
    if (!calibrated)
        tiltDelta.y = 0.0f;
    for (int axis = 0; axis < 2; ++axis)
    {
        const float range = angleRange[axis];
        const float delta = tiltDelta[axis];
        // The division is reached only when range exceeds the difference, so never with a zero
        // range. With a range of 25, a difference of -10 gives 0.4, stored as -0.4.
        const float share = range <= std::fabs(delta) ? 1.0f : std::fabs(delta) / range;
        tilt.set_Item(axis, delta < 0.0f ? -share : share);
    }
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::TiltState, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "TiltState")
{
    using T = Ruskel2::Internal::TiltState;
    // A plain class: a rig stores no tilt state, and a loaded rig starts uncalibrated.
    c.Field("angleRange", &T::angleRange);
    c.Field("acceleration", &T::acceleration);
    c.Field("accelerationSum", &T::accelerationSum);
    c.Field("neutralAngles", &T::neutralAngles);
    c.Field("angles", &T::angles);
    c.Field("measuredAngles", &T::measuredAngles);
    c.Field("tiltDelta", &T::tiltDelta);
    c.Field("tilt", &T::tilt);
    c.Field("calibrated", &T::calibrated);
    c.Field("calibrateRequested", &T::calibrateRequested);
    c.Method<&T::Update>("Update");
}
