#pragma once
#include "Scripts/BehaviourTree/Tasks/Movement/GroupTaskFields.h"
#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshMovement.h"

// The group tasks over navigation-mesh agents: flocking, following a leader and queueing. Every step
// gives every agent of the list a destination, in list order, and runs on; none ends by itself. Their
// steps are shared with the 2D tasks (GroupTaskSteps); restoring defaults also empties the agent list.
namespace Quarn::BehaviourTree::Tasks::Movement
{
class Flock : public NavMeshGroupMovement
{
    SCRIPT_DECLARE_FIELDS(Flock, FLOCK_TASK_FIELDS);
    friend struct GroupTaskSteps;
    ~Flock() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define NAVMESH_LEADER_FOLLOW_FIELDS(FIELD) \
    LEADER_FOLLOW_TASK_FIELDS(FIELD)        \
    FIELD(private, scripting::Ref<QuarnEngine::NavMeshAgent>, leaderAgent, )

// "Behind" is opposite the leader agent's velocity; a leader standing still gives its own position.
class LeaderFollow : public NavMeshGroupMovement
{
    SCRIPT_DECLARE_FIELDS(LeaderFollow, NAVMESH_LEADER_FOLLOW_FIELDS);
    friend struct GroupTaskSteps;
    ~LeaderFollow() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

class Queue : public NavMeshGroupMovement
{
    SCRIPT_DECLARE_FIELDS(Queue, QUEUE_TASK_FIELDS);
    friend struct GroupTaskSteps;
    ~Queue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
