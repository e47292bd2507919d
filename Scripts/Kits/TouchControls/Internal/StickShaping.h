#pragma once

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

namespace Ruskel2::Internal
{
// The shaping of a two-dimensional source: its native shape, whether the analog shaping applies per
// axis, the output mode and how its directions are tracked.
class StickShaping : public AnalogShaping
{
public:
    StickShaping();

    JoystickShape shape = JoystickShape::Square;
    bool perAxisAnalog = false;
    StickMode stickMode = StickMode::Analog;
    DirectionChangeMode directionChangeMode = DirectionChangeMode::Never;
    // Widening of a held direction's sector, 0..1.
    float directionHysteresis = 0.5f;
    bool useMagnitudeForDirections = false;
    bool lockHorizontal = false;
    bool lockVertical = false;

    // One smoothing step toward the unit vector of the direction (diagonals by the shape).
    QuarnEngine::Vector2 SmoothDigitalVector(DirectionCode dir, QuarnEngine::Vector2 current) const;
    QuarnEngine::Vector2 ClampVector(float x, float y) const;
    QuarnEngine::Vector2 ClampVector(QuarnEngine::Vector2 v) const { return ClampVector(v.x, v.y); }
};
} // namespace Ruskel2::Internal
