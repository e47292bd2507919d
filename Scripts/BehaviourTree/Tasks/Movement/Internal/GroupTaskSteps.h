/*
 * Works out where each agent of a group should go next and hands the point to the group's
 * SetDestination. The functions are templates over the task itself, so they hold no state:
 * settings, transforms and the cached leader all stay in the task. On a tick, a step reads
 * positions, forwards and velocities by agent index, combines them with the settings and returns
 * Running, so none of these tasks ends by its own step. Leader-follow needs TakeLeader before its
 * first step. The restore functions put the default settings back.
 */
#pragma once
// The steps of the group tasks, written once for both agent back ends: every step gives every agent of
// the list a destination, in list order, through the GroupMovement operations, and runs on. The task
// classes make this their friend. Included by the task files.
#include <cstdint>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
struct GroupTaskSteps
{
    using Vector3 = QuarnEngine::Vector3;

    // The index is used for both the transform array and the agent operations, so the two must be
    // in the same order and GetAgentCount must not exceed the array's length.
    template<class Group>
    static Vector3 PositionOf(const Group& group, int32_t index)
    {
        if (!group.GetTransforms())
            throw System::NullReferenceException();
        const scripting::Ref<QuarnEngine::Transform>& transform = (*group.GetTransforms())[index];
        if (!transform)
            throw System::NullReferenceException();
        return transform->get_position();
    }

    // Unlike PositionOf, this does not test the array itself. The steps call PositionOf for the
    // same agent first, which throws if the array is missing, so keep that order.
    template<class Group>
    static Vector3 ForwardOf(const Group& group, int32_t index)
    {
        const scripting::Ref<QuarnEngine::Transform>& transform = (*group.GetTransforms())[index];
        if (!transform)
            throw System::NullReferenceException();
        return transform->get_forward();
    }

    // Away from the neighbours closer than the square root of neighborDistance, separationDistance long.
    template<class Group>
    static Vector3 Separation(const Group& group, int32_t index, float neighborDistance, float separationDistance)
    {
        const Vector3 own = PositionOf(group, index);
        // The summing relies on a default Vector3 being zero.
        Vector3 sum;
        int32_t neighbours = 0;
        for (int32_t j = 0; j < group.GetAgentCount(); ++j)
        {
            if (j == index)
                continue;
            const Vector3 offset = PositionOf(group, j) - own;
            // The length is compared squared, so a neighborDistance of 10 reaches about 3.16
            // units.
            if (offset.get_sqrMagnitude() < neighborDistance)
            {
                sum = sum + offset;
                ++neighbours;
            }
        }
        // Without neighbours there is nothing to push away from, and the division below would be
        // by zero.
        if (neighbours == 0)
            return Vector3();
        // The mean offset points at the neighbours, so it is negated and then scaled to a fixed
        // length. Offsets (1, 0, 0) and (3, 0, 0) have the mean (2, 0, 0), which becomes (-1, 0,
        // 0) and, with a separationDistance of 2, (-2, 0, 0). The push is therefore as strong for
        // distant neighbours as for near ones.
        return (sum / static_cast<float>(neighbours) * -1.0f).get_normalized() * separationDistance;
    }

    // Alignment, cohesion and separation over the neighbours closer than neighborDistance; a destination
    // the agent rejects is tried once in the opposite direction.
    template<class Group>
    static TaskStatus FlockStep(Group& group)
    {
        const float neighbourRange = Read(group.neighborDistance);
        for (int32_t i = 0; i < group.GetAgentCount(); ++i)
        {
            const Vector3 own = PositionOf(group, i);
            Vector3 alignment;
            Vector3 cohesion;
            Vector3 separation;
            int32_t neighbours = 0;
            for (int32_t j = 0; j < group.GetAgentCount(); ++j)
            {
                if (j == i)
                    continue;
                const Vector3 other = PositionOf(group, j);
                if ((other - own).get_magnitude() < neighbourRange)
                {
                    alignment = alignment + group.Velocity(j);
                    cohesion = cohesion + other;
                    separation = separation + (other - own);
                    ++neighbours;
                }
            }
            // An agent without neighbours skips the division and keeps three zero vectors, so its
            // destination is its own position.
            if (neighbours > 0)
            {
                const float n = static_cast<float>(neighbours);
                alignment = (alignment / n).get_normalized();
                // Cohesion sums positions and subtracts the agent's own afterwards, while
                // separation sums offsets. Both come down to the same mean offset with opposite
                // signs, so only the difference of their weights counts: 0.5 against 0.6 leaves
                // 0.1 away from the neighbours' centre.
                cohesion = (cohesion / n - own).get_normalized();
                separation = (separation / n * -1.0f).get_normalized();
            }
            const Vector3 heading = alignment * Read(group.alignmentWeight) + cohesion * Read(group.cohesionWeight) +
                                    separation * Read(group.separationWeight);
            const float ahead = Read(group.lookAheadDistance);
            // SetDestination reports a rejected point by returning false. The result of the second
            // attempt is not looked at, so an agent may get no new destination on this tick. With
            // the default settings the point is at most (0.4 + 0.1) * 5 = 2.5 units away.
            if (!group.SetDestination(i, own + heading * ahead))
                group.SetDestination(i, own - heading * ahead);
        }
        return TaskStatus::Running;
    }
    template<class Group>
    static void FlockRestore(Group& group)
    {
        // A new shared variable replaces the old one instead of being written through it, so
        // anything else that holds the old variable keeps its value.
        group.neighborDistance = SharedFloat::FromFloat(100.0f);
        group.lookAheadDistance = SharedFloat::FromFloat(5.0f);
        group.alignmentWeight = SharedFloat::FromFloat(0.4f);
        group.cohesionWeight = SharedFloat::FromFloat(0.5f);
        group.separationWeight = SharedFloat::FromFloat(0.6f);
    }

    template<class Group>
    static void TakeLeader(Group& group)
    {
        // Without this test, the chain below would go through a leader that is not there.
        if (!HoldsObject(group.leader))
            throw System::NullReferenceException();
        group.leaderTransform = group.leader->ReadValue()->get_transform();
    }

    // behind: the point behind the leader, which each back end finds its own way.
    template<class Group>
    static TaskStatus LeaderFollowStep(Group& group, Vector3 behind)
    {
        // Set by TakeLeader, which therefore has to run before the first step.
        if (!group.leaderTransform)
            throw System::NullReferenceException();
        // Position and forward are read once, so every agent of this tick is placed against the
        // same leader pose.
        const Vector3 leaderPosition = group.leaderTransform->get_position();
        const Vector3 leaderForward = group.leaderTransform->get_forward();
        const float ahead = Read(group.aheadDistance);
        for (int32_t i = 0; i < group.GetAgentCount(); ++i)
        {
            const Vector3 own = PositionOf(group, i);
            // For unit vectors, a dot product below -0.5 means the two directions are more than
            // 120 degrees apart. Such an agent close to the leader moves straight away from it:
            // with the leader at the origin, the agent at (0, 0, 1) and aheadDistance 2, it is
            // sent to (0, 0, 3). Otherwise it heads for the shared point behind the leader,
            // shifted by its own separation so that the agents do not all aim at one spot.
            const bool facesLeader = Vector3::Dot(leaderForward, ForwardOf(group, i)) < -0.5f;
            Vector3 destination;
            if (facesLeader && (leaderPosition - own).get_sqrMagnitude() < ahead)
                destination = own + (own - leaderPosition).get_normalized() * ahead;
            else
                destination = behind + Separation(group, i, Read(group.neighborDistance), Read(group.separationDistance));
            group.SetDestination(i, destination);
        }
        return TaskStatus::Running;
    }
    template<class Group>
    static void LeaderFollowRestore(Group& group)
    {
        group.neighborDistance = SharedFloat::FromFloat(10.0f);
        group.leaderBehindDistance = SharedFloat::FromFloat(2.0f);
        group.separationDistance = SharedFloat::FromFloat(2.0f);
        group.aheadDistance = SharedFloat::FromFloat(2.0f);
        group.leader = nullptr;
    }

    // A member with another close ahead of it steps forward a little, pushed apart; the others head for
    // the target.
    template<class Group>
    static TaskStatus QueueStep(Group& group)
    {
        for (int32_t i = 0; i < group.GetAgentCount(); ++i)
        {
            const Vector3 own = PositionOf(group, i);
            // The look-ahead point grows with speed: at 3 units per second and a
            // queueAheadDistance of 2 it lies 6 units ahead. For an agent standing still it is the
            // agent's own position.
            const Vector3 look = own + group.Velocity(i) * Read(group.queueAheadDistance);
            bool blocked = false;
            // The search stops at the first agent found near the look-ahead point, since one is
            // enough to block.
            for (int32_t j = 0; j < group.GetAgentCount() && !blocked; ++j)
                blocked = j != i && (look - PositionOf(group, j)).get_sqrMagnitude() < Read(group.queueRadius);
            // The target is read only for an agent that is not blocked. A blocked one without
            // close neighbours gets no push and simply creeps forward.
            const Vector3 destination = blocked ? own + ForwardOf(group, i) * Read(group.slowDownMultiplier) +
                                                      Separation(group, i, Read(group.neighborDistance), Read(group.separationDistance))
                                                : TargetPosition(group.target);
            group.SetDestination(i, destination);
        }
        return TaskStatus::Running;
    }
    template<class Group>
    static void QueueRestore(Group& group)
    {
        group.neighborDistance = SharedFloat::FromFloat(10.0f);
        group.separationDistance = SharedFloat::FromFloat(2.0f);
        group.queueAheadDistance = SharedFloat::FromFloat(2.0f);
        group.queueRadius = SharedFloat::FromFloat(20.0f);
        group.slowDownMultiplier = SharedFloat::FromFloat(0.15f);
    }
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
