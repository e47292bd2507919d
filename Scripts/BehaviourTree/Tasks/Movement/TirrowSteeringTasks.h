#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/Tasks/Movement/TirrowMovement.h"
#include "Scripts/Engine/LayerMask.h"

// The steering tasks over the 2D agent: seek, flee, pursue, evade, wander and patrol. Each computes a
// destination in 3D; the base hands its x and y to the agent.
namespace Quarn::BehaviourTree::Tasks::Movement
{
#define TIRROW_SEEK_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is seeking"))      \
    FIELD(public, scripting::Ref<SharedVector3>, targetPosition, , .Attr<TooltipNote>("If target is null then use the target position"))

class TirrowSeek : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowSeek, TIRROW_SEEK_FIELDS);
    ~TirrowSeek() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    QuarnEngine::Vector3 SeekPoint() const;
};

#define TIRROW_FLEE_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedFloat>, fleeDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("The agent has fleed when the magnitude is greater than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, lookAheadDistance, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("The distance to look ahead when fleeing")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is fleeing from"))

// Its first destination comes with its first step.
class TirrowFlee : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowFlee, TIRROW_FLEE_FIELDS);
    ~TirrowFlee() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIRROW_PURSUE_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedFloat>, targetPredictionDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("How far to predict the distance ahead of the target. Lower values indicate less distance should be predicated")) \
    FIELD(public, scripting::Ref<SharedFloat>, predictionMultiplier, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("Multiplier for predicting the look ahead distance")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is pursuing")) \
    FIELD(private, QuarnEngine::Vector3, lastTargetPosition, )

class TirrowPursue : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowPursue, TIRROW_PURSUE_FIELDS);
    ~TirrowPursue() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    QuarnEngine::Vector3 Predicted();
};

#define TIRROW_EVADE_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, evadeDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("The agent has evaded when the magnitude is greater than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, lookAheadDistance, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("The distance to look ahead when evading")) \
    FIELD(public, scripting::Ref<SharedFloat>, targetPredictionDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("How far to predict the distance ahead of the target. Lower values indicate less distance should be predicated")) \
    FIELD(public, scripting::Ref<SharedFloat>, predictionMultiplier, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("Multiplier for predicting the look ahead distance")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is evading")) \
    FIELD(private, QuarnEngine::Vector3, lastTargetPosition, )

class TirrowEvade : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowEvade, TIRROW_EVADE_FIELDS);
    ~TirrowEvade() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    QuarnEngine::Vector3 EvadePoint();
};

#define TIRROW_WANDER_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedFloat>, wanderDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("How far ahead of the current position to look ahead for a wander")) \
    FIELD(public, scripting::Ref<SharedFloat>, wanderRate, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The amount that the agent rotates direction"))

// Runs until the tree interrupts it. Restoring defaults leaves the base's speeds alone.
class TirrowWander : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowWander, TIRROW_WANDER_FIELDS);
    ~TirrowWander() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIRROW_PATROL_FIELDS(FIELD)                                                                                                 \
    FIELD(public, scripting::Ref<SharedBool>, randomPatrol, SharedBool::FromBool(false), .Attr<TooltipNote>("Should the agent patrol the waypoints randomly?")) \
    FIELD(public, scripting::Ref<SharedFloat>, waypointPauseDuration, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("The length of time that the agent should pause when arriving at a waypoint")) \
    FIELD(public, scripting::Ref<SharedGameObjectList>, waypoints, , .Attr<TooltipNote>("The waypoints to move to"))             \
    FIELD(private, int32_t, waypointIndex, 0)                                                                                      \
    FIELD(private, float, waypointReachedTime, 0.0f)

// Walks a circuit of waypoints, in order or at random, pausing at each; runs until interrupted. It
// begins at the nearest waypoint. The list and the pause are read at every step.
class TirrowPatrol : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowPatrol, TIRROW_PATROL_FIELDS);
    ~TirrowPatrol() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    int32_t GetWaypointIndex() const { return waypointIndex; }

private:
    int32_t WaypointCount() const;
    QuarnEngine::Vector3 WaypointPoint() const;
};
#define TIRROW_COVER_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, coverSearchDistance, SharedFloat::FromFloat(1000.0f), .Attr<TooltipNote>("The distance to search for cover")) \
    FIELD(public, QuarnEngine::LayerMask, coverLayerMask, , .Attr<TooltipNote>("The layermask of the available cover positions")) \
    FIELD(public, scripting::Ref<SharedInt>, maxRaycasts, SharedInt::FromInt(100), .Attr<TooltipNote>("The maximum number of raycasts that should be fired before the agent gives up looking for an agent to find cover behind")) \
    FIELD(public, scripting::Ref<SharedFloat>, raycastStep, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("How large the step should be between raycasts")) \
    FIELD(public, scripting::Ref<SharedFloat>, coverOffset, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("Once a cover point has been found, multiply this offset by the normal to prevent the agent from hugging the wall")) \
    FIELD(public, scripting::Ref<SharedBool>, lookAtCoverPoint, SharedBool::FromBool(false), .Attr<TooltipNote>("Should the agent look at the cover point after it has arrived?")) \
    FIELD(public, scripting::Ref<SharedFloat>, rotationDoneAngle, SharedFloat::FromFloat(0.5f), .Attr<TooltipNote>("The agent is done rotating to the cover point when the square magnitude is less than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, maxRotationDelta, , .Attr<TooltipNote>("Max rotation delta if lookAtCoverPoint"))      \
    FIELD(private, QuarnEngine::Vector3, coverPoint, )

// Casts 2D rays around the owner, turning counter-clockwise from its up direction by raycastStep degrees
// a ray, until one meets cover; then heads for the far side of that cover, coverOffset beyond it, and
// on arrival (when asked) turns to face the cover at the base's angular speed a tick. rotationDoneAngle
// is compared with an angle in degrees. Without cover it heads for the world origin.
class TirrowCover : public TirrowMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowCover, TIRROW_COVER_FIELDS);
    ~TirrowCover() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    QuarnEngine::Vector3 GetCoverPoint() const { return coverPoint; }

private:
    QuarnEngine::Vector3 CoverDestination();
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
