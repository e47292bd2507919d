#pragma once
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowMovement.h"

// The group tasks over 2D agents: flocking, following a leader and queueing. Every step gives every
// agent of the list a destination, in list order, and runs on; none ends by itself.
namespace Quarn::BehaviourTree::Tasks::Movement
{
#define TIRROW_FLOCK_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, neighborDistance, SharedFloat::FromFloat(100.0f), .Attr<TooltipNote>("Agents less than this distance apart are neighbors")) \
    FIELD(public, scripting::Ref<SharedFloat>, lookAheadDistance, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("How far the agent should look ahead when determine its pathfinding destination")) \
    FIELD(public, scripting::Ref<SharedFloat>, alignmentWeight, SharedFloat::FromFloat(0.4f), .Attr<TooltipNote>("The greater the alignmentWeight is the more likely it is that the agents will be facing the same direction")) \
    FIELD(public, scripting::Ref<SharedFloat>, cohesionWeight, SharedFloat::FromFloat(0.5f), .Attr<TooltipNote>("The greater the cohesionWeight is the more likely it is that the agents will be moving towards a common position")) \
    FIELD(public, scripting::Ref<SharedFloat>, separationWeight, SharedFloat::FromFloat(0.6f), .Attr<TooltipNote>("The greater the separationWeight is the more likely it is that the agents will be separated"))

class TirrowFlock : public TirrowGroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowFlock, TIRROW_FLOCK_FIELDS);
    ~TirrowFlock() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIRROW_LEADER_FOLLOW_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, neighborDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("Agents less than this distance apart are neighbors")) \
    FIELD(public, scripting::Ref<SharedFloat>, leaderBehindDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("How far behind the leader the agents should follow the leader")) \
    FIELD(public, scripting::Ref<SharedFloat>, separationDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The distance that the agents should be separated")) \
    FIELD(public, scripting::Ref<SharedFloat>, aheadDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The agent is getting too close to the front of the leader if they are within the aheadDistance")) \
    FIELD(public, scripting::Ref<SharedGameObject>, leader, , .Attr<TooltipNote>("The leader to follow"))                       \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, leaderTransform, )                                                    \
    FIELD(private, QuarnEngine::Vector3, leaderStartPosition, )

// The leader needs no agent: "behind" is the side it has moved away from since the task began.
class TirrowLeaderFollow : public TirrowGroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowLeaderFollow, TIRROW_LEADER_FOLLOW_FIELDS);
    ~TirrowLeaderFollow() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIRROW_QUEUE_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, neighborDistance, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("Agents less than this distance apart are neighbors")) \
    FIELD(public, scripting::Ref<SharedFloat>, separationDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The distance that the agents should be separated")) \
    FIELD(public, scripting::Ref<SharedFloat>, queueAheadDistance, SharedFloat::FromFloat(2.0f), .Attr<TooltipNote>("The distance the the agent should look ahead to see if another agent is in the way")) \
    FIELD(public, scripting::Ref<SharedFloat>, queueRadius, SharedFloat::FromFloat(20.0f), .Attr<TooltipNote>("The radius that the agent should check to see if another agent is in the way")) \
    FIELD(public, scripting::Ref<SharedFloat>, slowDownMultiplier, SharedFloat::FromFloat(0.15f), .Attr<TooltipNote>("The multiplier to slow down if an agent is in front of the current agent")) \
    FIELD(public, scripting::Ref<SharedGameObject>, target, , .Attr<TooltipNote>("The target to seek towards"))

class TirrowQueue : public TirrowGroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowQueue, TIRROW_QUEUE_FIELDS);
    ~TirrowQueue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
