#include "Scripts/BehaviourTree/Tasks/Movement/TirrowGroupTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
Vector3 PositionOf(const TirrowGroupMovement& group, int32_t index)
{
    const Ref<QuarnEngine::Transform>& transform = (*group.GetTransforms())[index];
    if (!transform)
        throw System::NullReferenceException();
    return transform->get_position();
}

// Away from the neighbours closer than the square root of neighborDistance, separationDistance long.
Vector3 Separation(const TirrowGroupMovement& group, int32_t index, float neighborDistance, float separationDistance)
{
    const Vector3 own = PositionOf(group, index);
    Vector3 sum;
    int32_t neighbours = 0;
    for (int32_t j = 0; j < group.GetAgentCount(); ++j)
    {
        if (j == index)
            continue;
        const Vector3 offset = PositionOf(group, j) - own;
        if (offset.get_sqrMagnitude() < neighborDistance)
        {
            sum = sum + offset;
            ++neighbours;
        }
    }
    if (neighbours == 0)
        return Vector3();
    return (sum / static_cast<float>(neighbours) * -1.0f).get_normalized() * separationDistance;
}
} // namespace

TirrowFlock::~TirrowFlock() = default;

TaskStatus TirrowFlock::Step()
{
    const float neighbourRange = Read(neighborDistance);
    for (int32_t i = 0; i < GetAgentCount(); ++i)
    {
        const Vector3 own = PositionOf(*this, i);
        Vector3 alignment;
        Vector3 cohesion;
        Vector3 separation;
        int32_t neighbours = 0;
        for (int32_t j = 0; j < GetAgentCount(); ++j)
        {
            if (j == i)
                continue;
            const Vector3 other = PositionOf(*this, j);
            if ((other - own).get_magnitude() < neighbourRange)
            {
                alignment = alignment + Velocity(j);
                cohesion = cohesion + other;
                separation = separation + (other - own);
                ++neighbours;
            }
        }
        if (neighbours > 0)
        {
            const float n = static_cast<float>(neighbours);
            alignment = (alignment / n).get_normalized();
            cohesion = (cohesion / n - own).get_normalized();
            separation = (separation / n * -1.0f).get_normalized();
        }
        const Vector3 heading = alignment * Read(alignmentWeight) + cohesion * Read(cohesionWeight) + separation * Read(separationWeight);
        const float ahead = Read(lookAheadDistance);
        if (!SetDestination(i, own + heading * ahead))
            SetDestination(i, own - heading * ahead);
    }
    return TaskStatus::Running;
}

void TirrowFlock::RestoreDefaults()
{
    neighborDistance = SharedFloat::FromFloat(100.0f);
    lookAheadDistance = SharedFloat::FromFloat(5.0f);
    alignmentWeight = SharedFloat::FromFloat(0.4f);
    cohesionWeight = SharedFloat::FromFloat(0.5f);
    separationWeight = SharedFloat::FromFloat(0.6f);
}

TirrowLeaderFollow::~TirrowLeaderFollow() = default;

void TirrowLeaderFollow::Begin()
{
    if (!HoldsObject(leader))
        throw System::NullReferenceException();
    leaderTransform = leader->ReadValue()->get_transform();
    leaderStartPosition = leaderTransform->get_position();
}

TaskStatus TirrowLeaderFollow::Step()
{
    if (!leaderTransform)
        throw System::NullReferenceException();
    const Vector3 leaderPosition = leaderTransform->get_position();
    const Vector3 leaderForward = leaderTransform->get_forward();
    const Vector3 behind = leaderPosition + (leaderStartPosition - leaderPosition).get_normalized() * Read(leaderBehindDistance);
    const float ahead = Read(aheadDistance);
    for (int32_t i = 0; i < GetAgentCount(); ++i)
    {
        const Vector3 own = PositionOf(*this, i);
        const bool facesLeader = Vector3::Dot(leaderForward, (*GetTransforms())[i]->get_forward()) < -0.5f;
        Vector3 destination;
        if (facesLeader && (leaderPosition - own).get_sqrMagnitude() < ahead)
            destination = own + (own - leaderPosition).get_normalized() * ahead;
        else
            destination = behind + Separation(*this, i, Read(neighborDistance), Read(separationDistance));
        SetDestination(i, destination);
    }
    return TaskStatus::Running;
}

void TirrowLeaderFollow::RestoreDefaults()
{
    neighborDistance = SharedFloat::FromFloat(10.0f);
    leaderBehindDistance = SharedFloat::FromFloat(2.0f);
    separationDistance = SharedFloat::FromFloat(2.0f);
    aheadDistance = SharedFloat::FromFloat(2.0f);
    leader = nullptr;
}

TirrowQueue::~TirrowQueue() = default;

TaskStatus TirrowQueue::Step()
{
    for (int32_t i = 0; i < GetAgentCount(); ++i)
    {
        const Vector3 own = PositionOf(*this, i);
        const Vector3 look = own + Velocity(i) * Read(queueAheadDistance);
        bool blocked = false;
        for (int32_t j = 0; j < GetAgentCount() && !blocked; ++j)
            blocked = j != i && (look - PositionOf(*this, j)).get_sqrMagnitude() < Read(queueRadius);
        const Vector3 destination = blocked ? own + (*GetTransforms())[i]->get_forward() * Read(slowDownMultiplier) +
                                                  Separation(*this, i, Read(neighborDistance), Read(separationDistance))
                                            : TargetPosition(target);
        SetDestination(i, destination);
    }
    return TaskStatus::Running;
}

void TirrowQueue::RestoreDefaults()
{
    neighborDistance = SharedFloat::FromFloat(10.0f);
    separationDistance = SharedFloat::FromFloat(2.0f);
    queueAheadDistance = SharedFloat::FromFloat(2.0f);
    queueRadius = SharedFloat::FromFloat(20.0f);
    slowDownMultiplier = SharedFloat::FromFloat(0.15f);
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

TIRROW_REGISTER_MOVEMENT_TASK(TirrowFlock, TIRROW_FLOCK_FIELDS, TirrowGroupMovement, "Flock", "Flock around the scene using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowLeaderFollow, TIRROW_LEADER_FOLLOW_FIELDS, TirrowGroupMovement, "LeaderFollow", "Follow the leader using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowQueue, TIRROW_QUEUE_FIELDS, TirrowGroupMovement, "Queue", "Queue in a line using Tirrow.")
