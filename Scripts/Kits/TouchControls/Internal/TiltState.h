#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace Ruskel2::Internal
{
// The device's attitude from its acceleration: roll (x) and pitch (y) in degrees, their difference
// from a neutral attitude the player can calibrate, and a tilt in [-1, 1] per axis that is full at
// angleRange. Before the first calibration the vertical tilt is 0.
class TiltState : public scripting::ScriptObject
{
public:
    TiltState();

    void Reset();
    void AddAcceleration(QuarnEngine::Vector3 a) { accelerationSum = accelerationSum + a; }
    // Whether the engine reports any acceleration now.
    static bool IsTiltAvailable();
    // The next update takes its attitude as the neutral pitch.
    void RequestCalibration() { calibrateRequested = true; }
    bool IsCalibrated() const { return calibrated; }
    QuarnEngine::Vector2 GetTiltDelta() const { return tiltDelta; }
    QuarnEngine::Vector2 GetTilt() const { return tilt; }
    // Once per frame, after the frame's acceleration was added.
    void Update();

    QuarnEngine::Vector2 angleRange{25.0f, 25.0f};
    QuarnEngine::Vector3 acceleration;
    QuarnEngine::Vector3 accelerationSum;
    QuarnEngine::Vector2 neutralAngles{0.0f, 135.0f};
    QuarnEngine::Vector2 angles;
    QuarnEngine::Vector2 measuredAngles;
    QuarnEngine::Vector2 tiltDelta;
    QuarnEngine::Vector2 tilt;
    bool calibrated = false;
    bool calibrateRequested = false;
};
} // namespace Ruskel2::Internal
