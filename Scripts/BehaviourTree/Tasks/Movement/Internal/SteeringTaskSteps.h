/*
 * Steers a single agent by turning a target, a prediction, a random point or a waypoint into a
 * destination on each tick. A begin function runs when the task starts and gives the first
 * destination; the step then tests for the end, or for arrival, and refreshes the destination.
 * What must last between ticks, such as the last target position, the waypoint index and the
 * arrival time, lives in the task and is prepared by the begin function, so a step must not run
 * before it. Missing references that are tested here raise NullReferenceException. The restore
 * functions reset settings to their defaults.
 */
#pragma once
// The steps of the steering tasks, written once for both agent back ends: each task class calls its
// base's operation and then the step here, which reads the task's fields (the task classes make this
// their friend) and moves the agent only through the Movement operations. Included by the task files.
#include <cstdint>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
struct SteeringTaskSteps
{
    using Vector3 = QuarnEngine::Vector3;

    // Turns the task's transform reference into a plain reference, throwing if it is empty. The
    // result does not keep the transform alive; the task's own reference has to do that.
    static QuarnEngine::Transform& Owner(const scripting::Ref<QuarnEngine::Transform>& transform)
    {
        if (!transform)
            throw System::NullReferenceException();
        return *transform;
    }

    // The distance is measured from the owner and not from the point. An owner at (3, 0, 0)
    // avoiding the origin by 5 gets (8, 0, 0).
    static Vector3 AwayFrom(QuarnEngine::Transform& owner, Vector3 point, float distance)
    {
        const Vector3 position = owner.get_position();
        return position + (position - point).get_normalized() * distance;
    }

    // Seek: towards the target object, or the target position while it holds none.
    template<class Task>
    static Vector3 SeekPoint(const Task& task)
    {
        // A target object wins over targetPosition even when both are set. It is looked up on
        // every call, so the agent follows a moving target, and clearing the target during a run
        // switches to the position.
        if (HoldsObject(task.target))
            return TargetPosition(task.target);
        if (!task.targetPosition)
            throw System::NullReferenceException();
        return task.targetPosition->ReadValue();
    }
    template<class Task>
    static void SeekBegin(Task& task)
    {
        task.SetDestination(SeekPoint(task));
    }
    template<class Task>
    static TaskStatus SeekStep(Task& task)
    {
        // Arrival is tested before a new destination is given, so it refers to the destination of
        // the previous call.
        if (task.HasArrived())
            return TaskStatus::Success;
        task.SetDestination(SeekPoint(task));
        return TaskStatus::Running;
    }
    template<class Task>
    static void SeekRestore(Task& task)
    {
        task.target = nullptr;
        // A fresh variable, not null, because SeekPoint throws without one when there is no
        // target.
        task.targetPosition = SharedVector3::FromVector3(Vector3());
    }

    // Flee: away from the target until further than fleeDistance.
    template<class Task>
    static TaskStatus FleeStep(Task& task)
    {
        QuarnEngine::Transform& owner = Owner(task.Transform);
        const Vector3 from = TargetPosition(task.target);
        // The distance must be strictly greater: with a fleeDistance of 20, an agent exactly 20
        // units away keeps fleeing. The test comes first, so an agent that is already far enough
        // gets no new destination.
        if ((owner.get_position() - from).get_magnitude() > Read(task.fleeDistance))
            return TaskStatus::Success;
        task.SetDestination(AwayFrom(owner, from, Read(task.lookAheadDistance)));
        return TaskStatus::Running;
    }
    template<class Task>
    static void FleeRestore(Task& task)
    {
        task.fleeDistance = SharedFloat::FromFloat(20.0f);
        task.lookAheadDistance = SharedFloat::FromFloat(5.0f);
        task.target = nullptr;
    }

    // Shared by pursue and evade. It compares the target's present position with
    // lastTargetPosition, so the begin function must have set that field before the first call.
    template<class Task>
    static Vector3 Predicted(Task& task)
    {
        return PredictedPoint(task, Owner(task.Transform), TargetPosition(task.target), task.lastTargetPosition,
                              Read(task.targetPredictionDistance), Read(task.predictionMultiplier));
    }

    // Pursue: towards where the target will be.
    template<class Task>
    static void PursueBegin(Task& task)
    {
        // Starting from the target's present position means the first prediction sees no movement,
        // instead of a jump from wherever the target stood in an earlier run.
        task.lastTargetPosition = TargetPosition(task.target);
        task.SetDestination(Predicted(task));
    }
    template<class Task>
    static TaskStatus PursueStep(Task& task)
    {
        if (task.HasArrived())
            return TaskStatus::Success;
        task.SetDestination(Predicted(task));
        return TaskStatus::Running;
    }
    template<class Task>
    static void PursueRestore(Task& task)
    {
        task.targetPredictionDistance = SharedFloat::FromFloat(20.0f);
        task.predictionMultiplier = SharedFloat::FromFloat(20.0f);
        task.target = nullptr;
    }

    // Evade: away from where the target will be, until further than evadeDistance.
    template<class Task>
    static Vector3 EvadePoint(Task& task)
    {
        // Two steps: predict the target's point, then go lookAheadDistance from the owner in the
        // direction away from it.
        return AwayFrom(Owner(task.Transform), Predicted(task), Read(task.lookAheadDistance));
    }
    template<class Task>
    static void EvadeBegin(Task& task)
    {
        task.lastTargetPosition = TargetPosition(task.target);
        task.SetDestination(EvadePoint(task));
    }
    template<class Task>
    static TaskStatus EvadeStep(Task& task)
    {
        // The end is judged by the target's actual position, although the escape direction uses
        // the predicted one.
        if ((Owner(task.Transform).get_position() - TargetPosition(task.target)).get_magnitude() > Read(task.evadeDistance))
            return TaskStatus::Success;
        task.SetDestination(EvadePoint(task));
        return TaskStatus::Running;
    }
    template<class Task>
    static void EvadeRestore(Task& task)
    {
        task.evadeDistance = SharedFloat::FromFloat(10.0f);
        task.lookAheadDistance = SharedFloat::FromFloat(5.0f);
        task.targetPredictionDistance = SharedFloat::FromFloat(20.0f);
        task.predictionMultiplier = SharedFloat::FromFloat(20.0f);
        task.target = nullptr;
    }

    // Wander: a new point ahead each time the agent arrives; never ends.
    template<class Task>
    static void WanderBegin(Task& task)
    {
        task.SetDestination(WanderPoint(Owner(task.Transform), Read(task.wanderDistance), Read(task.wanderRate)));
    }
    template<class Task>
    static TaskStatus WanderStep(Task& task)
    {
        // Between arrivals the destination is left alone, so the agent finishes each leg before it
        // turns to a new point.
        if (task.HasArrived())
            task.SetDestination(WanderPoint(Owner(task.Transform), Read(task.wanderDistance), Read(task.wanderRate)));
        return TaskStatus::Running;
    }
    // The base's speeds are left alone.
    template<class Task>
    static void WanderRestore(Task& task)
    {
        task.wanderDistance = SharedFloat::FromFloat(20.0f);
        task.wanderRate = SharedFloat::FromFloat(2.0f);
    }

    // Patrol: a circuit of waypoints, in order or at random, pausing at each; begins at the nearest.
    template<class Task>
    static int32_t WaypointCount(const Task& task)
    {
        if (!task.waypoints)
            throw System::NullReferenceException();
        const scripting::Ref<GameObjectList> list = task.waypoints->ReadValue();
        if (!list)
            throw System::NullReferenceException();
        return list->Count();
    }
    // Falls back to the owner's own position when the index is out of range or the waypoint's slot
    // is empty, so the agent is told to stay where it is.
    template<class Task>
    static Vector3 WaypointPoint(const Task& task)
    {
        if (task.waypointIndex >= 0 && task.waypointIndex < WaypointCount(task))
            if (scripting::Ref<QuarnEngine::GameObject> waypoint = task.waypoints->ReadValue()->Get(task.waypointIndex))
                return waypoint->get_transform()->get_position();
        return Owner(task.Transform).get_position();
    }
    template<class Task>
    static void PatrolBegin(Task& task)
    {
        const Vector3 position = Owner(task.Transform).get_position();
        // An empty list becomes null here, which skips the search below and leaves waypointIndex
        // unchanged.
        const scripting::Ref<GameObjectList> list = WaypointCount(task) > 0 ? task.waypoints->ReadValue() : nullptr;
        // The first waypoint that is there starts the search, wherever it stands in the list.
        bool found = false;
        // Means nothing until found is true, so the first distance is accepted whatever its size.
        float nearest = 0.0f;
        for (int32_t i = 0; list && i < list->Count(); ++i)
        {
            const scripting::Ref<QuarnEngine::GameObject> waypoint = list->Get(i);
            if (!waypoint)
                continue;
            const float distance = (waypoint->get_transform()->get_position() - position).get_magnitude();
            // A strict comparison keeps the earlier waypoint on a tie: distances 7, 3 and 3 select
            // index 1.
            if (!found || distance < nearest)
            {
                task.waypointIndex = i;
                nearest = distance;
                found = true;
            }
        }
        // The negative pause is a marker for "not arrived yet". Game time does not go below zero,
        // so a pause above zero cannot be mistaken for a real arrival time.
        task.waypointReachedTime = -Read(task.waypointPauseDuration);
        task.SetDestination(WaypointPoint(task));
    }
    template<class Task>
    static TaskStatus PatrolStep(Task& task)
    {
        if (!task.HasArrived())
            return TaskStatus::Running;
        const float pause = Read(task.waypointPauseDuration);
        const float now = QuarnEngine::Time::get_time();
        // The first tick after arrival replaces the marker with the current time, and later ticks
        // leave it alone so that the wait can run out. With a pause of 2 and arrival at time 10,
        // the agent waits while 10 + 2 is greater than now and leaves at 12. With a pause of 0 it
        // leaves on the tick it arrives. The marker is recognised only while the pause reads the
        // same value as when it was stored.
        if (task.waypointReachedTime == -pause)
            task.waypointReachedTime = now;
        if (task.waypointReachedTime + pause > now)
            return TaskStatus::Running;
        if (!task.randomPatrol)
            throw System::NullReferenceException();
        // The index has to advance before WaypointPoint reads it.
        task.waypointIndex = NextWaypoint(task.waypointIndex, WaypointCount(task), task.randomPatrol->ReadValue());
        task.SetDestination(WaypointPoint(task));
        // Puts the marker back so that the next arrival starts its own pause.
        task.waypointReachedTime = -pause;
        return TaskStatus::Running;
    }
    template<class Task>
    static void PatrolRestore(Task& task)
    {
        task.randomPatrol = SharedBool::FromBool(false);
        task.waypointPauseDuration = SharedFloat::FromFloat(0.0f);
        // PatrolBegin throws until a new list is assigned. The waypoint index and arrival time are
        // not settings and are left as they are.
        task.waypoints = nullptr;
    }

    // Each value goes into a new shared variable of the field's own kind: maxRaycasts is an
    // integer, lookAtCoverPoint a bool and the rest are floats.
    template<class Task>
    static void CoverRestore(Task& task)
    {
        task.coverSearchDistance = SharedFloat::FromFloat(1000.0f);
        task.maxRaycasts = SharedInt::FromInt(100);
        task.raycastStep = SharedFloat::FromFloat(1.0f);
        task.coverOffset = SharedFloat::FromFloat(2.0f);
        task.lookAtCoverPoint = SharedBool::FromBool(false);
        task.rotationDoneAngle = SharedFloat::FromFloat(0.5f);
    }

    // Search: wanders every tick while looking, and listening, for an object of objectLayerMask.
    template<class Task>
    static void SearchBegin(Task& task)
    {
        task.SetDestination(WanderPoint(Owner(task.Transform), Read(task.wanderDistance), Read(task.wanderRate)));
    }
    // The agent is sent on before it looks, so it also gets a new destination on the tick that
    // ends the search. use2D only selects which perception functions are used; the order of sight
    // before hearing is the same for both.
    template<class Task>
    static TaskStatus SearchStep(Task& task, bool use2D)
    {
        QuarnEngine::Transform& owner = Owner(task.Transform);
        // Unlike WanderStep, this does not wait for arrival.
        task.SetDestination(WanderPoint(owner, Read(task.wanderDistance), Read(task.wanderRate)));
        if (!task.foundObject)
            throw System::NullReferenceException();
        const Vector3 offset = Read(task.offset);
        PerceptionUtility::GameObjectRef seen =
            use2D ? PerceptionUtility::WithinSeeingRange2D(owner, offset, Read(task.fieldOfViewAngle), Read(task.viewDistance), task.objectLayerMask,
                                                           Read(task.targetOffset), task.ignoreLayerMask.m_Mask)
                  : PerceptionUtility::WithinSeeingRange3D(owner, offset, Read(task.fieldOfViewAngle), Read(task.viewDistance), task.objectLayerMask,
                                                           Read(task.targetOffset), task.ignoreLayerMask.m_Mask);
        // Written even when nothing was seen, which clears an object left over from an earlier
        // tick; otherwise the test below would succeed on the old find.
        task.foundObject->WriteValue(seen);
        if (HoldsObject(task.foundObject))
            return TaskStatus::Success;
        // Hearing is tried only when nothing was seen and endOnAudio is on. It uses the same
        // offset and object layers as sight, but takes no ignore mask.
        if (!Read(task.endOnAudio))
            return TaskStatus::Running;
        PerceptionUtility::GameObjectRef heard =
            use2D ? PerceptionUtility::WithinHearingRange2D(owner, offset, Read(task.audibilityThreshold), Read(task.hearingRadius), task.objectLayerMask)
                  : PerceptionUtility::WithinHearingRange3D(owner, offset, Read(task.audibilityThreshold), Read(task.hearingRadius), task.objectLayerMask);
        task.foundObject->WriteValue(heard);
        return HoldsObject(task.foundObject) ? TaskStatus::Success : TaskStatus::Running;
    }
    // Resets only the wander, sight and hearing settings. The layer masks, the offsets and
    // foundObject keep their values.
    template<class Task>
    static void SearchRestore(Task& task)
    {
        task.wanderDistance = SharedFloat::FromFloat(10.0f);
        task.wanderRate = SharedFloat::FromFloat(1.0f);
        task.fieldOfViewAngle = SharedFloat::FromFloat(90.0f);
        task.viewDistance = SharedFloat::FromFloat(30.0f);
        task.endOnAudio = SharedBool::FromBool(true);
        task.hearingRadius = SharedFloat::FromFloat(30.0f);
        task.audibilityThreshold = SharedFloat::FromFloat(0.05f);
    }
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
