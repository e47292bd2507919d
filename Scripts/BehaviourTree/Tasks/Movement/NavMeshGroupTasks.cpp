/*
 * Binds the flocking, leader-following and queueing steps of GroupTaskSteps to navigation-mesh
 * agents. Each Step hands the task itself to the shared code, which is a friend of the class;
 * looking up agents, setting speeds and stopping come from NavMeshGroupMovement. LeaderFollow
 * alone keeps more state, the leader's own agent, which Begin fetches and Step reads for its
 * velocity.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshGroupTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Internal/GroupTaskSteps.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;

Flock::~Flock() = default;
TaskStatus Flock::Step() { return GroupTaskSteps::FlockStep(*this); }
void Flock::RestoreDefaults()
{
    NavMeshGroupMovement::RestoreDefaults();
    GroupTaskSteps::FlockRestore(*this);
}

LeaderFollow::~LeaderFollow() = default;

void LeaderFollow::Begin()
{
    GroupTaskSteps::TakeLeader(*this);
    // Looked up once per Begin; Step uses this reference and does not ask the leader for its agent
    // again.
    leaderAgent = leader->ReadValue()->GetComponent<QuarnEngine::NavMeshAgent>();
    NavMeshGroupMovement::Begin();
}

TaskStatus LeaderFollow::Step()
{
    // A missing leader transform or agent throws here, before any agent of the list gets a
    // destination from this step.
    if (!leaderTransform || !leaderAgent)
        throw System::NullReferenceException();
    // With the leader at (5, 0, 5), a velocity of (0, 0, 3) and a leaderBehindDistance of 2, the
    // reversed unit direction is (0, 0, -1) and the point is (5, 0, 3). Normalizing removes the
    // speed, so a faster leader is not followed from further away.
    const Vector3 behind = leaderTransform->get_position() + (leaderAgent->get_velocity() * -1.0f).get_normalized() * Read(leaderBehindDistance);
    return GroupTaskSteps::LeaderFollowStep(*this, behind);
}

void LeaderFollow::RestoreDefaults()
{
    NavMeshGroupMovement::RestoreDefaults();
    GroupTaskSteps::LeaderFollowRestore(*this);
}

Queue::~Queue() = default;
TaskStatus Queue::Step() { return GroupTaskSteps::QueueStep(*this); }
void Queue::RestoreDefaults()
{
    NavMeshGroupMovement::RestoreDefaults();
    GroupTaskSteps::QueueRestore(*this);
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

// The field list has to be the one the class declares in the header, so LeaderFollow passes the
// list that includes leaderAgent.
NAVMESH_REGISTER_MOVEMENT_TASK(Flock, FLOCK_TASK_FIELDS, NavMeshGroupMovement, "Flock", "Flock around the scene using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(LeaderFollow, NAVMESH_LEADER_FOLLOW_FIELDS, NavMeshGroupMovement, "LeaderFollow", "Follow the leader using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Queue, QUEUE_TASK_FIELDS, NavMeshGroupMovement, "Queue", "Queue in a line using the Quarn NavMesh.")
