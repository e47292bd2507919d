/*
 * Merges analog and key-like input into one vector and derives the stick's output from it. The
 * adding methods only gather; Update consumes what was gathered, limits it, finds the directions
 * and writes the fields that the getters read. Smoothing and hysteresis carry over between updates
 * in digitalVector, lastDir4, lastDir8 and the trackers, so Update must also run in frames without
 * input.
 */
#include "Scripts/Kits/TouchControls/Internal/StickState.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"

namespace Ruskel2::Internal
{
using QuarnEngine::Vector2;

namespace
{
// One over the square root of two; Update uses it to project the input onto the diagonals.
constexpr float kStickStateDiagonal = 0.70710677f;
}

StickState::StickState() : StickState(scripting::MakeRef<StickShaping>()) {}

StickState::StickState(scripting::Ref<StickShaping> inConfig)
    : config(std::move(inConfig)), combinedDir(scripting::MakeRef<DirectionTracker>()), dir4(scripting::MakeRef<DirectionTracker>()),
      dir8(scripting::MakeRef<DirectionTracker>())
{
    // Reset dereferences all three trackers, so they have to be created in the initializer list.
    Reset();
}

void StickState::Reset()
{
    // Up is angle 0, so the direction and both angles agree after a reset.
    direction = Vector2(0.0f, 1.0f);
    prevAngle = angle = 0.0f;
    combinedDir->Reset();
    dir4->Reset();
    dir8->Reset();
    digitalUp = digitalRight = digitalDown = digitalLeft = false;
    analogInput = digitalVector = rawVector = vector = Vector2(0.0f, 0.0f);
    lastDir4 = lastDir8 = DirectionCode::None;
}

namespace
{
Vector2 StickStateInShape(Vector2 v, JoystickShape configured, bool square)
{
    // True when the stored vector already has the asked shape: with a Circle configuration and
    // square false, both sides are false and nothing is converted.
    if (square == (configured == JoystickShape::Square))
        return v;
    return square ? KitMath::CircleToSquare(v) : KitMath::SquareToCircle(v);
}
} // namespace

Vector2 StickState::GetVector(bool square) const { return StickStateInShape(vector, config->shape, square); }
Vector2 StickState::GetRawVector(bool square) const { return StickStateInShape(rawVector, config->shape, square); }

void StickState::MergeAnalog(Vector2 v)
{
    analogInput.x = KitMath::MergeDelta(analogInput.x, v.x);
    analogInput.y = KitMath::MergeDelta(analogInput.y, v.y);
}

void StickState::AddAnalogInput(Vector2 v)
{
    // The vector is taken to be in the configured shape already, so it is limited but not
    // converted.
    MergeAnalog(config->shape == JoystickShape::Square ? KitMath::ClampToUnitSquare(v) : KitMath::ClampToUnitCircle(v));
}

void StickState::AddAnalogInput(JoystickShape shapeOfV, Vector2 v)
{
    // No limit is applied on this path; ClampVector in Update bounds the merged result.
    if (shapeOfV != config->shape)
        v = config->shape == JoystickShape::Square ? KitMath::CircleToSquare(v) : KitMath::SquareToCircle(v);
    MergeAnalog(v);
}

void StickState::SetDigitalDirection(DirectionCode d)
{
    // None falls to the default and sets nothing. Two sources may set opposite flags; DirFromKeys
    // resolves the combination in Update.
    switch (d)
    {
    case DirectionCode::Up: digitalUp = true; break;
    case DirectionCode::UpRight: digitalUp = digitalRight = true; break;
    case DirectionCode::Right: digitalRight = true; break;
    case DirectionCode::DownRight: digitalRight = digitalDown = true; break;
    case DirectionCode::Down: digitalDown = true; break;
    case DirectionCode::DownLeft: digitalDown = digitalLeft = true; break;
    case DirectionCode::Left: digitalLeft = true; break;
    case DirectionCode::UpLeft: digitalUp = digitalLeft = true; break;
    default: break;
    }
}

void StickState::SetDigitalKeys(bool up, bool right, bool down, bool left)
{
    // A false argument does not release a key that another source has set in the same frame; the
    // flags are cleared in Update and Reset.
    digitalUp = digitalUp || up;
    digitalRight = digitalRight || right;
    digitalDown = digitalDown || down;
    digitalLeft = digitalLeft || left;
}

// Reads the results of the other stick's last Update, so that stick must be updated first to pass
// on this frame's input. This stick's mode decides what is taken over. The analog path uses
// rawVector, which the other stick's analog shaping has not touched, so only this stick's curve
// applies.
void StickState::AddInputFrom(const StickState& other)
{
    if (config->stickMode != StickMode::Analog)
        SetDigitalDirection(config->stickMode == StickMode::FourWay ? other.dir4->dir : other.dir8->dir);
    else
        AddAnalogInput(other.config->shape, other.rawVector);
}

void StickState::Update()
{
    const StickShaping& c = *config;

    // 1 to 4: the key-like input becomes a smoothed vector and merges with the analog input.
    const DirectionCode digitalDir = KitMath::DirFromKeys(digitalUp, digitalRight, digitalDown, digitalLeft);
    // The previous result is the starting point, so after the keys are let go the vector needs
    // further updates to settle.
    digitalVector = c.SmoothDigitalVector(digitalDir, digitalVector);
    Vector2 raw(KitMath::MergeDelta(analogInput.x, digitalVector.x), KitMath::MergeDelta(analogInput.y, digitalVector.y));
    analogInput = Vector2(0.0f, 0.0f);
    digitalUp = digitalRight = digitalDown = digitalLeft = false;

    // 5, 6: locks, then the shape.
    if (c.lockHorizontal)
        raw.x = 0.0f;
    if (c.lockVertical)
        raw.y = 0.0f;
    // Taken after the locks, so a locked axis cannot produce a direction, but before ClampVector
    // shortens the vector.
    const float hx = raw.x;
    const float hy = raw.y;
    rawVector = c.ClampVector(raw);

    // 7: length and angle; a negligible input keeps the last angle and direction.
    float length = rawVector.get_magnitude();
    float a;
    // A squared length of 0.0001 is a length of 0.01. Below it the heading would be noise, and the
    // zeroed length also clears the direction memory further down.
    if (rawVector.get_sqrMagnitude() < 0.0001f)
    {
        magnitude = 0.0f;
        length = 0.0f;
        a = prevAngle;
    }
    else
    {
        direction = rawVector.get_normalized();
        magnitude = length;
        // With x as the first argument the angle runs clockwise from up: (1, 0), which is right,
        // gives 90 degrees.
        a = KitMath::NormalizeAngle(std::atan2(direction.x, direction.y) * 57.29578f);
    }

    // 8 to 11: the direction candidates, with hysteresis between press and release thresholds.
    float m4;
    float m8;
    if (c.useMagnitudeForDirections)
        m4 = m8 = length;
    else
    {
        // Strength is the largest projection onto the directions available. For (0.5, 0.5), m4 is
        // 0.5 and m8 is 0.707, so with a press threshold of 0.6 the diagonal starts an eight-way
        // direction but no four-way one.
        m4 = std::max(std::fabs(hx), std::fabs(hy));
        m8 = std::max({m4, std::fabs(hx * kStickStateDiagonal + hy * kStickStateDiagonal),
                       std::fabs(hx * kStickStateDiagonal - hy * kStickStateDiagonal)});
    }
    // Back at rest the remembered sectors are dropped, so the next press is not drawn toward the
    // old direction.
    if (length < 0.001f)
        lastDir4 = lastDir8 = DirectionCode::None;
    // Above the press threshold a direction is chosen, between the thresholds the tracker keeps
    // last frame's, and below the release threshold there is none. This has to read dir4 before
    // SetDir changes it.
    const DirectionCode c4 = m4 > c.digitalPressThreshold     ? KitMath::StickDirection(false, lastDir4, a, c.directionHysteresis)
                             : m4 > c.digitalReleaseThreshold ? dir4->dir
                                                              : DirectionCode::None;
    const DirectionCode c8 = m8 > c.digitalPressThreshold     ? KitMath::StickDirection(true, lastDir8, a, c.directionHysteresis)
                             : m8 > c.digitalReleaseThreshold ? dir8->dir
                                                              : DirectionCode::None;
    // Only real directions are remembered, so the widened sector survives a drop below the release
    // threshold until the stick is at rest.
    if (c4 != DirectionCode::None)
        lastDir4 = c4;
    if (c8 != DirectionCode::None)
        lastDir8 = c8;

    // 12: the three trackers.
    combinedDir->BeginFrame();
    dir4->BeginFrame();
    dir8->BeginFrame();
    dir4->SetDir(c4, c.directionChangeMode);
    dir8->SetDir(c8, c.directionChangeMode);
    // Runs after the other two because it copies the direction they have just settled on. Analog
    // mode follows the eight-way tracker.
    combinedDir->SetDir((c.stickMode == StickMode::FourWay ? dir4 : dir8)->dir, c.directionChangeMode);

    // 13: the output.
    if (c.stickMode != StickMode::Analog)
    {
        const DirectionCode d = combinedDir->dir;
        vector = KitMath::DirectionToVector(d, c.shape == JoystickShape::Circle);
        angle = KitMath::DirectionToAngle(d);
        magnitude = d == DirectionCode::None ? 0.0f : 1.0f;
        // Without a direction the vector gives no heading, so the one from the raw input step
        // stays.
        if (d != DirectionCode::None)
            direction = vector.get_normalized();
    }
    else
    {
        angle = a;
        if (c.perAxisAnalog)
        {
            // Shaping each axis alone can turn the vector, while angle and direction still
            // describe the raw input.
            vector = Vector2(c.GetAnalogValue(rawVector.x), c.GetAnalogValue(rawVector.y));
            magnitude = vector.get_magnitude();
        }
        else
        {
            magnitude = c.GetAnalogValue(length);
            vector = direction * magnitude;
            // Direction times magnitude is a circular vector, but GetVector(bool) takes the stored
            // one to be in the configured shape.
            if (c.shape == JoystickShape::Square)
                vector = KitMath::CircleToSquare(vector);
        }
    }

    // 14
    prevAngle = angle;
}
} // namespace Ruskel2::Internal

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::StickState, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "StickState")
{
    using Ruskel2::Internal::StickState;
    c.Field("config", &StickState::config);
    c.Field("magnitude", &StickState::magnitude);
    c.Field("angle", &StickState::angle);
    c.Field("prevAngle", &StickState::prevAngle);
    c.Field("vector", &StickState::vector);
    c.Field("rawVector", &StickState::rawVector);
    c.Field("direction", &StickState::direction);
    c.Field("combinedDir", &StickState::combinedDir);
    c.Field("dir4", &StickState::dir4);
    c.Field("dir8", &StickState::dir8);
    c.Field("lastDir4", &StickState::lastDir4);
    c.Field("lastDir8", &StickState::lastDir8);
    c.Field("analogInput", &StickState::analogInput);
    c.Field("digitalUp", &StickState::digitalUp);
    c.Field("digitalRight", &StickState::digitalRight);
    c.Field("digitalDown", &StickState::digitalDown);
    c.Field("digitalLeft", &StickState::digitalLeft);
    c.Field("digitalVector", &StickState::digitalVector);
    c.Method<&StickState::Update>("Update");
}
