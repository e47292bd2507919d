#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/Tasks/Movement/SteeringTaskFields.h"
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowMovement.h"

// The steering tasks over the 2D agent: seek, flee, pursue, evade, wander, patrol, cover and search. Each
// computes a destination in 3D; the base hands its x and y to the agent. Their steps are shared with the
// navigation-mesh tasks (SteeringTaskSteps).
namespace Quarn::BehaviourTree::Tasks::Movement
{
class TirrowSeek : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowSeek, SEEK_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowSeek() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Its first destination comes with its first step.
class TirrowFlee : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowFlee, FLEE_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowFlee() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

class TirrowPursue : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowPursue, PURSUE_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowPursue() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

class TirrowEvade : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowEvade, EVADE_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowEvade() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Runs until the tree interrupts it. Restoring defaults leaves the base's speeds alone.
class TirrowWander : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowWander, WANDER_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowWander() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Walks a circuit of waypoints, in order or at random, pausing at each; runs until interrupted. It
// begins at the nearest waypoint. The list and the pause are read at every step.
class TirrowPatrol : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowPatrol, PATROL_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowPatrol() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    int32_t GetWaypointIndex() const { return waypointIndex; }
};

// Casts 2D rays around the owner, turning counter-clockwise from its up direction by raycastStep degrees
// a ray, until one meets cover; then heads for the far side of that cover, coverOffset beyond it, and
// on arrival (when asked) turns to face the cover at the base's angular speed a tick. rotationDoneAngle
// is compared with an angle in degrees. Without cover it heads for the world origin.
class TirrowCover : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowCover, COVER_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowCover() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    QuarnEngine::Vector3 GetCoverPoint() const { return coverPoint; }

private:
    QuarnEngine::Vector3 CoverDestination();
};

// Wanders every tick while looking (2D sight) and, when endOnAudio, listening for an object of
// objectLayerMask; succeeds once foundObject holds one.
class TirrowSearch : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowSearch, SEARCH_TASK_FIELDS);
    friend struct SteeringTaskSteps;
    ~TirrowSearch() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
