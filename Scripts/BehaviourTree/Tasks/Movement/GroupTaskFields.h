/*
 * Lists the settings of the flock, leader-follow and queue tasks as macros that pass each field on
 * to another macro, FIELD, so one list can serve every expansion that needs the fields. An entry
 * gives access, type, name and default value, then attributes where it has them; the default may
 * be left empty. The step templates read these fields by name, so renaming one here means renaming
 * it there as well.
 */
#pragma once
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"

// The fields of the group tasks, the same over both agent back ends except the leader-follow task's last
// private field; the steps behind them are written once (GroupTaskSteps).
namespace Quarn::BehaviourTree::Tasks::Movement
{
// Declared ahead so that a task class can name it as a friend without pulling in the step
// templates.
struct GroupTaskSteps;

// FlockRestore repeats these five defaults, so a new default has to be entered in both places. The
// weights scale directions of unit length, which makes their sizes relative to each other decide
// the balance.
#define FLOCK_TASK_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedFloat>, neighborDistance, SharedFloat::FromFloat(100.0f), .Attr<TooltipNote>("Agents less than this distance apart are neighbors")) \
    FIELD(public, scripting::Ref<SharedFloat>, lookAheadDistance, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("How far the agent should look ahead when determine its pathfinding destination")) \
    FIELD(public, scripting::Ref<SharedFloat>, alignmentWeight, SharedFloat::FromFloat(0.4f), .Attr<TooltipNote>("The greater the alignmentWeight is the more likely it is that the agents will be facing the same direction")) \
    FIELD(public, scripting::Ref<SharedFloat>, cohesionWeight, SharedFloat::FromFloat(0.5f), .Attr<TooltipNote>("The greater the cohesionWeight is the more likely it is that the agents will be moving towards a common position")) \
    FIELD(public, scripting::Ref<SharedFloat>, separationWeight, SharedFloat::FromFloat(0.6f), .Attr<TooltipNote>("The greater the separationWeight is the more likely it is that the agents will be separated"))

// The leader has no default and must be assigned before TakeLeader runs, which throws without one.
// leaderTransform is private and has no tooltip because it is not a setting: TakeLeader fills it
// from leader and the step reads it on each tick. LeaderFollowRestore repeats the four distances.
#define LEADER_FOLLOW_TASK_FIELDS(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<SharedFloat>, neighborDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("Agents less than this distance apart are neighbors")) \
    FIELD(public, scripting::Ref<SharedFloat>, leaderBehindDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("How far behind the leader the agents should follow the leader")) \
    FIELD(public, scripting::Ref<SharedFloat>, separationDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The distance that the agents should be separated")) \
    FIELD(public, scripting::Ref<SharedFloat>, aheadDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The agent is getting too close to the front of the leader if they are within the aheadDistance")) \
    FIELD(public, scripting::Ref<SharedGameObject>, leader, , .Attr<TooltipNote>("The leader to follow"))                       \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, leaderTransform, )

// QueueRestore repeats the five numbers but leaves target alone. In the step, queueAheadDistance
// multiplies the agent's velocity, and slowDownMultiplier is the length of the short forward step
// of a blocked agent, 0.15 units by default.
#define QUEUE_TASK_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedFloat>, neighborDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("Agents less than this distance apart are neighbors")) \
    FIELD(public, scripting::Ref<SharedFloat>, separationDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The distance that the agents should be separated")) \
    FIELD(public, scripting::Ref<SharedFloat>, queueAheadDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The distance the the agent should look ahead to see if another agent is in the way")) \
    FIELD(public, scripting::Ref<SharedFloat>, queueRadius, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("The radius that the agent should check to see if another agent is in the way")) \
    FIELD(public, scripting::Ref<SharedFloat>, slowDownMultiplier, SharedFloat::FromFloat(0.15f), .Attr<TooltipNote>("The multiplier to slow down if an agent is in front of the current agent")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The target to seek towards"))
} // namespace Quarn::BehaviourTree::Tasks::Movement
