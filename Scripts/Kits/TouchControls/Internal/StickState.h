#pragma once

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Internal/DirectionTracker.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"

namespace Ruskel2::Internal
{
// The per-frame state of a two-dimensional stick. During a frame any number of sources add analog
// and key-like input; the owner then calls Update once, which shapes the merged input by the
// configuration and derives the output vector, magnitude, angle and three tracked directions
// (four-way, eight-way, and the one the stick mode selects). Input added without a following Update
// stays gathered until the next one.
class StickState : public scripting::ScriptObject
{
public:
    // With a configuration of the class defaults.
    StickState();
    explicit StickState(scripting::Ref<StickShaping> config);

    void SetConfig(scripting::Ref<StickShaping> newConfig) { config = std::move(newConfig); }
    // Clears everything but the magnitude; the direction becomes up.
    void Reset();

    QuarnEngine::Vector2 GetVector() const { return vector; }
    QuarnEngine::Vector2 GetRawVector() const { return rawVector; }
    float GetMagnitude() const { return magnitude; }
    float GetAngle() const { return angle; }
    // In the asked shape: converted when it is not the configured one.
    QuarnEngine::Vector2 GetVector(bool square) const;
    QuarnEngine::Vector2 GetRawVector(bool square) const;
    DirectionTracker& GetCombinedDirState() const { return *combinedDir; }
    DirectionTracker& GetDir4State() const { return *dir4; }
    DirectionTracker& GetDir8State() const { return *dir8; }
    DirectionCode GetCombinedDir() const { return combinedDir->dir; }
    DirectionCode GetDir4() const { return dir4->dir; }
    DirectionCode GetDir8() const { return dir8->dir; }
    bool JustPressedCombined(DirectionCode d) const { return combinedDir->JustPressed(d); }
    bool JustReleasedCombined(DirectionCode d) const { return combinedDir->JustReleased(d); }
    bool JustPressedDir4(DirectionCode d) const { return dir4->JustPressed(d); }
    bool JustReleasedDir4(DirectionCode d) const { return dir4->JustReleased(d); }
    bool JustPressedDir8(DirectionCode d) const { return dir8->JustPressed(d); }
    bool JustReleasedDir8(DirectionCode d) const { return dir8->JustReleased(d); }

    // Limited to the configured shape, then merged per component.
    void AddAnalogInput(QuarnEngine::Vector2 v);
    // Converted from the given shape to the configured one, then merged.
    void AddAnalogInput(JoystickShape shapeOfV, QuarnEngine::Vector2 v);
    // Sets the key flags of the direction; flags already set stay set.
    void SetDigitalDirection(DirectionCode d);
    void SetDigitalKeys(bool up, bool right, bool down, bool left);
    void AddInputFrom(const StickState& other);

    void Update();

    scripting::Ref<StickShaping> config;
    float magnitude = 0.0f;
    float angle = 0.0f;
    float prevAngle = 0.0f;
    QuarnEngine::Vector2 vector;
    QuarnEngine::Vector2 rawVector;
    QuarnEngine::Vector2 direction{0.0f, 1.0f};
    scripting::Ref<DirectionTracker> combinedDir;
    scripting::Ref<DirectionTracker> dir4;
    scripting::Ref<DirectionTracker> dir8;
    DirectionCode lastDir4 = DirectionCode::None;
    DirectionCode lastDir8 = DirectionCode::None;
    QuarnEngine::Vector2 analogInput;
    bool digitalUp = false;
    bool digitalRight = false;
    bool digitalDown = false;
    bool digitalLeft = false;
    QuarnEngine::Vector2 digitalVector;

private:
    void MergeAnalog(QuarnEngine::Vector2 v);
};
} // namespace Ruskel2::Internal
