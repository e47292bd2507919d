/*
 * Binds the flocking, leader-following and queueing tasks to the 2D agents by handing their steps
 * and resets to GroupTaskSteps. Only leader following adds work here: Begin records where the
 * leader stood, and Step uses that point to decide which side is behind it.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowGroupTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Internal/GroupTaskSteps.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;

TirrowFlock::~TirrowFlock() = default;
TaskStatus TirrowFlock::Step() { return GroupTaskSteps::FlockStep(*this); }
void TirrowFlock::RestoreDefaults() { GroupTaskSteps::FlockRestore(*this); }

TirrowLeaderFollow::~TirrowLeaderFollow() = default;

void TirrowLeaderFollow::Begin()
{
    // Has to come first: the next line dereferences leaderTransform.
    GroupTaskSteps::TakeLeader(*this);
    leaderStartPosition = leaderTransform->get_position();
}

TaskStatus TirrowLeaderFollow::Step()
{
    if (!leaderTransform)
        throw System::NullReferenceException();
    const Vector3 leaderPosition = leaderTransform->get_position();
    // For a leader that started at (0, 0) and is now at (10, 0), a distance of 2 gives the
    // direction (-1, 0) and the point (8, 0).
    const Vector3 behind = leaderPosition + (leaderStartPosition - leaderPosition).get_normalized() * Read(leaderBehindDistance);
    return GroupTaskSteps::LeaderFollowStep(*this, behind);
}

void TirrowLeaderFollow::RestoreDefaults() { GroupTaskSteps::LeaderFollowRestore(*this); }

TirrowQueue::~TirrowQueue() = default;
TaskStatus TirrowQueue::Step() { return GroupTaskSteps::QueueStep(*this); }
void TirrowQueue::RestoreDefaults() { GroupTaskSteps::QueueRestore(*this); }
} // namespace Quarn::BehaviourTree::Tasks::Movement

// The field list given here has to be the one the class declares its members with, so leader
// following names its extended list.
TIRROW_REGISTER_MOVEMENT_TASK(TirrowFlock, FLOCK_TASK_FIELDS, TirrowGroupMovement, "Flock", "Flock around the scene using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowLeaderFollow, TIRROW_LEADER_FOLLOW_FIELDS, TirrowGroupMovement, "LeaderFollow", "Follow the leader using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowQueue, QUEUE_TASK_FIELDS, TirrowGroupMovement, "Queue", "Queue in a line using Tirrow.")
