/*
 * Lists the settings and private state of the steering tasks as macros that apply a given macro,
 * FIELD, to one row per field. A row holds access, type, name, default value and attributes; an
 * empty default slot supplies none. Because the user of a list chooses FIELD, one list can both
 * declare the members of a class and describe them at registration, which keeps the two in step.
 * Rows marked private hold what a task remembers between steps.
 */
#pragma once
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"
#include "Scripts/Engine/LayerMask.h"

// The fields of the steering tasks, the same over both agent back ends: each task is declared once per
// back end with these fields after its base's, and the steps behind them are written once
// (SteeringTaskSteps).
namespace Quarn::BehaviourTree::Tasks::Movement
{
// Only named here, so a source that calls a step has to include the full definition first.
struct SteeringTaskSteps;

// Neither row supplies a default. HoldsObject accepts a variable that holds no object but throws
// when the variable itself is missing, so an empty target and an absent one are different cases.
#define SEEK_TASK_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is seeking"))      \
    FIELD(public, scripting::Ref<SharedVector3>, targetPosition, , .Attr<TooltipNote>("If target is null then use the target position"))

// The two distances start with a value, target without one. TargetPosition throws for a target
// variable that is missing or holds no live object, so target has to be filled before its position
// is read that way.
#define FLEE_TASK_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<SharedFloat>, fleeDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("The agent has fleed when the magnitude is greater than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, lookAheadDistance, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("The distance to look ahead when fleeing")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is fleeing from"))

// lastTargetPosition matches the value PredictedPoint takes by reference and overwrites, so it has
// to last from step to step. With both defaults of 20 and a target 40 away, the speed limit there
// is 40 / 20 = 2: an agent at speed 1 looks 20 target steps ahead, one at speed 5 looks 40 / 5 *
// 20 = 160 ahead.
#define PURSUE_TASK_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedFloat>, targetPredictionDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("How far to predict the distance ahead of the target. Lower values indicate less distance should be predicated")) \
    FIELD(public, scripting::Ref<SharedFloat>, predictionMultiplier, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("Multiplier for predicting the look ahead distance")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is pursuing")) \
    FIELD(private, QuarnEngine::Vector3, lastTargetPosition, )

// Joins the look-ahead row of the flee list with the prediction rows of the pursue list and
// repeats their defaults; a default changed in one list does not follow in the other. The evade
// distance starts at 10, half the flee distance.
#define EVADE_TASK_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedFloat>, evadeDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("The agent has evaded when the magnitude is greater than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, lookAheadDistance, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("The distance to look ahead when evading")) \
    FIELD(public, scripting::Ref<SharedFloat>, targetPredictionDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("How far to predict the distance ahead of the target. Lower values indicate less distance should be predicated")) \
    FIELD(public, scripting::Ref<SharedFloat>, predictionMultiplier, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("Multiplier for predicting the look ahead distance")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The GameObject that the agent is evading")) \
    FIELD(private, QuarnEngine::Vector3, lastTargetPosition, )

// In WanderPoint the rate scales a random offset added to the unit forward vector, so it is a
// length and not an angle. A rate of 0.5 turns the heading by at most 30 degrees, and the default
// of 2 can reverse it. The distance is unaffected, since the sum is normalized first.
#define WANDER_TASK_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedFloat>, wanderDistance, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("How far ahead of the current position to look ahead for a wander")) \
    FIELD(public, scripting::Ref<SharedFloat>, wanderRate, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The amount that the agent rotates direction"))

// waypointIndex and waypointReachedTime are progress rather than settings, hence private.
// NextWaypoint advances such an index: three waypoints in order run 0, 1, 2, 0. An empty list
// leaves the index unchanged, so an index alone does not prove that a waypoint exists.
#define PATROL_TASK_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedBool>, randomPatrol, SharedBool::FromBool(false), .Attr<TooltipNote>("Should the agent patrol the waypoints randomly?")) \
    FIELD(public, scripting::Ref<SharedFloat>, waypointPauseDuration, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("The length of time that the agent should pause when arriving at a waypoint")) \
    FIELD(public, scripting::Ref<SharedGameObjectList>, waypoints, , .Attr<TooltipNote>("The waypoints to move to"))             \
    FIELD(private, int32_t, waypointIndex, 0)                                                                                      \
    FIELD(private, float, waypointReachedTime, 0.0f)

// TirrowCover casts up to maxRaycasts rays, each turned raycastStep degrees from the one before:
// the defaults span 0 to 99 degrees, and a full circle at that step needs 360 rays.
// coverSearchDistance is both the ray length and how far beyond the hit the reverse ray starts.
// TirrowCover compares rotationDoneAngle with an angle in degrees. coverPoint carries the far side
// of the cover from the search to the later turn.
#define COVER_TASK_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedFloat>, coverSearchDistance, SharedFloat::FromFloat(1000.0f), .Attr<TooltipNote>("The distance to search for cover")) \
    FIELD(public, QuarnEngine::LayerMask, coverLayerMask, , .Attr<TooltipNote>("The layermask of the available cover positions")) \
    FIELD(public, scripting::Ref<SharedInt>, maxRaycasts, SharedInt::FromInt(100), .Attr<TooltipNote>("The maximum number of raycasts that should be fired before the agent gives up looking for an agent to find cover behind")) \
    FIELD(public, scripting::Ref<SharedFloat>, raycastStep, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("How large the step should be between raycasts")) \
    FIELD(public, scripting::Ref<SharedFloat>, coverOffset, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("Once a cover point has been found, multiply this offset by the normal to prevent the agent from hugging the wall")) \
    FIELD(public, scripting::Ref<SharedBool>, lookAtCoverPoint, SharedBool::FromBool(false), .Attr<TooltipNote>("Should the agent look at the cover point after it has arrived?")) \
    FIELD(public, scripting::Ref<SharedFloat>, rotationDoneAngle, SharedFloat::FromFloat(0.5f), .Attr<TooltipNote>("The agent is done rotating to the cover point when the square magnitude is less than this value")) \
    FIELD(public, scripting::Ref<SharedFloat>, maxRotationDelta, , .Attr<TooltipNote>("Max rotation delta if lookAtCoverPoint"))      \
    FIELD(private, QuarnEngine::Vector3, coverPoint, )

// ignoreLayerMask is the one mask in these lists with a default. The wander defaults are milder
// than those of the wander list: in WanderPoint a rate of 1 keeps the heading within 90 degrees of
// forward, and the point lies 10 ahead rather than 20. foundObject stands among the settings but
// names a result.
#define SEARCH_TASK_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<SharedFloat>, wanderDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("How far ahead of the current position to look ahead for a wander")) \
    FIELD(public, scripting::Ref<SharedFloat>, wanderRate, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("The amount that the agent rotates direction")) \
    FIELD(public, scripting::Ref<SharedFloat>, fieldOfViewAngle, SharedFloat::FromFloat(90.0f), .Attr<TooltipNote>("The field of view angle of the agent (in degrees)")) \
    FIELD(public, scripting::Ref<SharedFloat>, viewDistance, SharedFloat::FromFloat(30.0f), .Attr<TooltipNote>("The distance that the agent can see")) \
    FIELD(public, QuarnEngine::LayerMask, ignoreLayerMask, DefaultIgnoreLayerMask(), .Attr<TooltipNote>("The LayerMask of the objects to ignore when performing the line of sight check")) \
    FIELD(public, scripting::Ref<SharedBool>, endOnAudio, SharedBool::FromBool(true), .Attr<TooltipNote>("Should the search end if audio was heard?")) \
    FIELD(public, scripting::Ref<SharedFloat>, hearingRadius, SharedFloat::FromFloat(30.0f), .Attr<TooltipNote>("How far away the unit can hear")) \
    FIELD(public, scripting::Ref<SharedVector3>, offset, , .Attr<TooltipNote>("The offset relative to the pivot position"))        \
    FIELD(public, scripting::Ref<SharedVector3>, targetOffset, , .Attr<TooltipNote>("The target offset relative to the pivot position")) \
    FIELD(public, QuarnEngine::LayerMask, objectLayerMask, , .Attr<TooltipNote>("The LayerMask of the objects that we are searching for")) \
    FIELD(public, scripting::Ref<SharedFloat>, audibilityThreshold, SharedFloat::FromFloat(0.05f), .Attr<TooltipNote>("The further away a sound source is the less likely the agent will be able to hear it. Set a threshold for the the minimum audibility level that the agent can hear")) \
    FIELD(public, scripting::Ref<SharedGameObject>, foundObject, , .Attr<TooltipNote>("The object that is found"))

} // namespace Quarn::BehaviourTree::Tasks::Movement
