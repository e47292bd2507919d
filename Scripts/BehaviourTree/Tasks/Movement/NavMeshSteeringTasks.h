#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshMovement.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringTaskFields.h"

// The steering tasks over the navigation-mesh agent: seek, flee, pursue, evade, wander, patrol, cover and
// search, in 3D. Their steps are shared with the 2D tasks (SteeringTaskSteps); only the cover search
// differs, casting 3D rays.
namespace Quarn::BehaviourTree::Tasks::Movement
{
class Seek : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Seek, SEEK_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Seek() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Its first destination comes with its first step.
class Flee : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Flee, FLEE_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Flee() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

class Pursue : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Pursue, PURSUE_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Pursue() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

class Evade : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Evade, EVADE_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Evade() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Runs until the tree interrupts it. Restoring defaults leaves the base's speeds alone.
class Wander : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Wander, WANDER_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Wander() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Walks a circuit of waypoints, in order or at random, pausing at each; runs until interrupted. It
// begins at the nearest waypoint. The list and the pause are read at every step.
class Patrol : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Patrol, PATROL_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Patrol() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    int32_t GetWaypointIndex() const { return waypointIndex; }
};

// Casts rays around the owner, turning about the vertical axis from its forward by raycastStep degrees a
// ray, until one meets cover; then heads for the far side of that cover, coverOffset beyond it, and on
// arrival (when asked) turns to face the cover by at most maxRotationDelta degrees a tick.
// rotationDoneAngle is compared with an angle in degrees. Without cover it heads for the world origin.
class Cover : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Cover, COVER_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Cover() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    QuarnEngine::Vector3 GetCoverPoint() const { return coverPoint; }

private:
    QuarnEngine::Vector3 CoverDestination();
};

// Wanders every tick while looking and, when endOnAudio, listening for an object of objectLayerMask;
// succeeds once foundObject holds one.
class Search : public NavMeshMovement
{
    SCRIPT_DECLARE_FIELDS(Search, SEARCH_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~Search() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
