#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

// Start orientations and continuous motions of visual effects. Every step is scaled by the frame's
// delta time, so a time scale of 0 holds them all.
namespace Quarn::Game
{
#define RANDOM_START_ROTATION_FIELDS(FIELD)                                                 \
    FIELD(public, QuarnEngine::Vector3, minEuler, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f))   \
    FIELD(public, QuarnEngine::Vector3, maxEuler, QuarnEngine::Vector3(0.0f, 360.0f, 0.0f))

// Random world Euler angles between the two bounds at start, drawn x, y, z.
class RandomStartRotation final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RandomStartRotation, RANDOM_START_ROTATION_FIELDS);
    RandomStartRotation() = default;
    ~RandomStartRotation() override;
    void Start();
};

#define RANDOM_DIRECTION_MOVER_FIELDS(FIELD)                                                    \
    FIELD(public, float, speed, 30.0f)                                                          \
    FIELD(public, QuarnEngine::Vector3, directionOffset, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f)) \
    FIELD(public, QuarnEngine::Vector3, directionMask, QuarnEngine::Vector3(0.0f, 0.0f, 1.0f))   \
    FIELD(public, bool, applyGravity, false)                                                    \
    FIELD(private, QuarnEngine::Vector3, direction, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f))

// Travels along a direction chosen at start (a normalised random vector, masked per axis, plus the
// offset) in its own axes, drifting by the physics gravity (also in its own axes) when asked.
class RandomDirectionMover final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RandomDirectionMover, RANDOM_DIRECTION_MOVER_FIELDS);
    RandomDirectionMover() = default;
    ~RandomDirectionMover() override;
    void Start();
    void Update();
    QuarnEngine::Vector3 get_direction() const { return direction; }
};

#define RANDOM_HEADING_MOVER_FIELDS(FIELD)                                                   \
    FIELD(public, float, speed, 30.0f)                                                       \
    FIELD(public, QuarnEngine::Vector3, rotationMask, QuarnEngine::Vector3(0.0f, 0.0f, 1.0f)) \
    FIELD(public, QuarnEngine::Vector3, moveDirection, QuarnEngine::Vector3(0.0f, 0.0f, 1.0f))\
    FIELD(public, bool, keepHeading, false)                                                  \
    FIELD(private, QuarnEngine::Vector3, startAngles, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f))

// Random local Euler angles at start (masked per axis, not normalised), then travel along
// moveDirection in its own axes. keepHeading is stored data that nothing reads at run time.
class RandomHeadingMover final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RandomHeadingMover, RANDOM_HEADING_MOVER_FIELDS);
    RandomHeadingMover() = default;
    ~RandomHeadingMover() override;
    void Start();
    void Update();
};

#define TARGET_ORBITER_FIELDS(FIELD)                \
    FIELD(public, float, degreesPerSecond, 30.0f)   \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, target, )

// Orbits the target's world position about the world up axis while the switch shared by every
// orbiter is on. Without a target it stays where it is.
class TargetOrbiter final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TargetOrbiter, TARGET_ORBITER_FIELDS);
    static bool orbitingEnabled;

    TargetOrbiter() = default;
    ~TargetOrbiter() override;
    void Update();
};

#define CONSTANT_ROTATOR_FIELDS(FIELD) FIELD(public, QuarnEngine::Vector3, degreesPerSecond, QuarnEngine::Vector3(0.0f, 40.0f, 0.0f))

// Spins in its own axes at a constant rate per axis.
class ConstantRotator final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ConstantRotator, CONSTANT_ROTATOR_FIELDS);
    ConstantRotator() = default;
    ~ConstantRotator() override;
    void Update();
};

#define SPACE_ROTATOR_FIELDS(FIELD)                                                              \
    FIELD(public, QuarnEngine::Vector3, degreesPerSecond, QuarnEngine::Vector3(0.0f, 0.0f, 0.0f)) \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self)

// Spins at a constant rate per axis in world or own axes.
class SpaceRotator final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SpaceRotator, SPACE_ROTATOR_FIELDS);
    SpaceRotator() = default;
    ~SpaceRotator() override;
    void Update();
};
} // namespace Quarn::Game
