#pragma once
#include "Scripts/BehaviourTree/Tasks/Movement/GroupTaskFields.h"
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowMovement.h"

// The group tasks over 2D agents: flocking, following a leader and queueing. Every step gives every
// agent of the list a destination, in list order, and runs on; none ends by itself. Their steps are
// shared with the navigation-mesh tasks (GroupTaskSteps).
namespace Quarn::BehaviourTree::Tasks::Movement
{
class TirrowFlock : public TirrowGroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowFlock, FLOCK_TASK_FIELDS);
    friend struct GroupTaskSteps;
    ~TirrowFlock() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define TIRROW_LEADER_FOLLOW_FIELDS(FIELD) \
    LEADER_FOLLOW_TASK_FIELDS(FIELD)       \
    FIELD(private, QuarnEngine::Vector3, leaderStartPosition, )

// The leader needs no agent: "behind" is the side it has moved away from since the task began.
class TirrowLeaderFollow : public TirrowGroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowLeaderFollow, TIRROW_LEADER_FOLLOW_FIELDS);
    friend struct GroupTaskSteps;
    ~TirrowLeaderFollow() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

class TirrowQueue : public TirrowGroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowQueue, QUEUE_TASK_FIELDS);
    friend struct GroupTaskSteps;
    ~TirrowQueue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
