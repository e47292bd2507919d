#include "Scripts/BehaviourTree/Tasks/Movement/TirrowSteeringTasks.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
QuarnEngine::Transform& OwnerTransform(const Ref<QuarnEngine::Transform>& transform)
{
    if (!transform)
        throw System::NullReferenceException();
    return *transform;
}

Vector3 AwayFrom(QuarnEngine::Transform& owner, Vector3 point, float distance)
{
    const Vector3 position = owner.get_position();
    return position + (position - point).get_normalized() * distance;
}
} // namespace

TirrowSeek::~TirrowSeek() = default;

Vector3 TirrowSeek::SeekPoint() const
{
    if (HoldsObject(target))
        return TargetPosition(target);
    if (!targetPosition)
        throw System::NullReferenceException();
    return targetPosition->ReadValue();
}

void TirrowSeek::Begin()
{
    TirrowMovement::Begin();
    SetDestination(SeekPoint());
}

TaskStatus TirrowSeek::Step()
{
    if (HasArrived())
        return TaskStatus::Success;
    SetDestination(SeekPoint());
    return TaskStatus::Running;
}

void TirrowSeek::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    target = nullptr;
    targetPosition = SharedVector3::FromVector3(Vector3());
}

TirrowFlee::~TirrowFlee() = default;

TaskStatus TirrowFlee::Step()
{
    QuarnEngine::Transform& owner = OwnerTransform(Transform);
    const Vector3 from = TargetPosition(target);
    if ((owner.get_position() - from).get_magnitude() > Read(fleeDistance))
        return TaskStatus::Success;
    SetDestination(AwayFrom(owner, from, Read(lookAheadDistance)));
    return TaskStatus::Running;
}

void TirrowFlee::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    fleeDistance = SharedFloat::FromFloat(20.0f);
    lookAheadDistance = SharedFloat::FromFloat(5.0f);
    target = nullptr;
}

TirrowPursue::~TirrowPursue() = default;

Vector3 TirrowPursue::Predicted()
{
    return PredictedPoint(*this, OwnerTransform(Transform), TargetPosition(target), lastTargetPosition, Read(targetPredictionDistance),
                          Read(predictionMultiplier));
}

void TirrowPursue::Begin()
{
    TirrowMovement::Begin();
    lastTargetPosition = TargetPosition(target);
    SetDestination(Predicted());
}

TaskStatus TirrowPursue::Step()
{
    if (HasArrived())
        return TaskStatus::Success;
    SetDestination(Predicted());
    return TaskStatus::Running;
}

void TirrowPursue::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    targetPredictionDistance = SharedFloat::FromFloat(20.0f);
    predictionMultiplier = SharedFloat::FromFloat(20.0f);
    target = nullptr;
}

TirrowEvade::~TirrowEvade() = default;

Vector3 TirrowEvade::EvadePoint()
{
    QuarnEngine::Transform& owner = OwnerTransform(Transform);
    const Vector3 predicted =
        PredictedPoint(*this, owner, TargetPosition(target), lastTargetPosition, Read(targetPredictionDistance), Read(predictionMultiplier));
    return AwayFrom(owner, predicted, Read(lookAheadDistance));
}

void TirrowEvade::Begin()
{
    TirrowMovement::Begin();
    lastTargetPosition = TargetPosition(target);
    SetDestination(EvadePoint());
}

TaskStatus TirrowEvade::Step()
{
    if ((OwnerTransform(Transform).get_position() - TargetPosition(target)).get_magnitude() > Read(evadeDistance))
        return TaskStatus::Success;
    SetDestination(EvadePoint());
    return TaskStatus::Running;
}

void TirrowEvade::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    evadeDistance = SharedFloat::FromFloat(10.0f);
    lookAheadDistance = SharedFloat::FromFloat(5.0f);
    targetPredictionDistance = SharedFloat::FromFloat(20.0f);
    predictionMultiplier = SharedFloat::FromFloat(20.0f);
    target = nullptr;
}

TirrowWander::~TirrowWander() = default;

void TirrowWander::Begin()
{
    TirrowMovement::Begin();
    SetDestination(WanderPoint(OwnerTransform(Transform), Read(wanderDistance), Read(wanderRate)));
}

TaskStatus TirrowWander::Step()
{
    if (HasArrived())
        SetDestination(WanderPoint(OwnerTransform(Transform), Read(wanderDistance), Read(wanderRate)));
    return TaskStatus::Running;
}

void TirrowWander::RestoreDefaults()
{
    wanderDistance = SharedFloat::FromFloat(20.0f);
    wanderRate = SharedFloat::FromFloat(2.0f);
}

TirrowPatrol::~TirrowPatrol() = default;

int32_t TirrowPatrol::WaypointCount() const
{
    if (!waypoints)
        throw System::NullReferenceException();
    const Ref<GameObjectList> list = waypoints->ReadValue();
    if (!list)
        throw System::NullReferenceException();
    return list->Count();
}

Vector3 TirrowPatrol::WaypointPoint() const
{
    if (waypointIndex >= 0 && waypointIndex < WaypointCount())
        if (Ref<QuarnEngine::GameObject> waypoint = waypoints->ReadValue()->Get(waypointIndex))
            return waypoint->get_transform()->get_position();
    return OwnerTransform(Transform).get_position();
}

void TirrowPatrol::Begin()
{
    TirrowMovement::Begin();
    const Vector3 position = OwnerTransform(Transform).get_position();
    const Ref<GameObjectList> list = WaypointCount() > 0 ? waypoints->ReadValue() : nullptr;
    float nearest = 0.0f;
    for (int32_t i = 0; list && i < list->Count(); ++i)
    {
        const Ref<QuarnEngine::GameObject> waypoint = list->Get(i);
        if (!waypoint)
            continue;
        const float distance = (waypoint->get_transform()->get_position() - position).get_magnitude();
        if (i == 0 || distance < nearest)
        {
            waypointIndex = i;
            nearest = distance;
        }
    }
    waypointReachedTime = -Read(waypointPauseDuration);
    SetDestination(WaypointPoint());
}

TaskStatus TirrowPatrol::Step()
{
    if (!HasArrived())
        return TaskStatus::Running;
    const float pause = Read(waypointPauseDuration);
    const float now = QuarnEngine::Time::get_time();
    if (waypointReachedTime == -pause)
        waypointReachedTime = now;
    if (waypointReachedTime + pause > now)
        return TaskStatus::Running;
    if (!randomPatrol)
        throw System::NullReferenceException();
    waypointIndex = NextWaypoint(waypointIndex, WaypointCount(), randomPatrol->ReadValue());
    SetDestination(WaypointPoint());
    waypointReachedTime = -pause;
    return TaskStatus::Running;
}

void TirrowPatrol::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    randomPatrol = SharedBool::FromBool(false);
    waypointPauseDuration = SharedFloat::FromFloat(0.0f);
    waypoints = nullptr;
}

TirrowCover::~TirrowCover() = default;

Vector3 TirrowCover::CoverDestination()
{
    using QuarnEngine::Vector2;
    QuarnEngine::Transform& owner = OwnerTransform(Transform);
    const Vector3 position = owner.get_position();
    const float searchDistance = Read(coverSearchDistance);
    const float ownerAngle = owner.get_eulerAngles().z;
    if (!maxRaycasts)
        throw System::NullReferenceException();
    const int32_t rays = maxRaycasts->ReadValue();
    Vector3 direction = owner.get_up();
    float angle = 0.0f;
    for (int32_t ray = 0; ray < rays; ++ray)
    {
        const QuarnEngine::RaycastHit2D hit =
            QuarnEngine::Physics2D::Raycast(Vector2(position.x, position.y), Vector2(direction.x, direction.y), searchDistance, coverLayerMask.m_Mask);
        if (hit)
        {
            // From beyond the cover back along its normal: the first hit on the same collider is its far side.
            const Ref<QuarnEngine::Collider2D> cover = hit.get_collider();
            const Vector2 back = hit.get_point() - hit.get_normal() * searchDistance;
            const Ref<QuarnEngine::RaycastHit2DArray> across = QuarnEngine::Physics2D::RaycastAll(back, hit.get_normal());
            for (int32_t i = 0; across && i < across->Length(); ++i)
            {
                const QuarnEngine::RaycastHit2D& far = (*across)[i];
                if (far.get_collider().Get() != cover.Get())
                    continue;
                coverPoint = Vector3(far.get_point().x, far.get_point().y, 0.0f);
                const Vector2 destination = far.get_point() + far.get_normal() * Read(coverOffset);
                return Vector3(destination.x, destination.y, 0.0f);
            }
        }
        angle += Read(raycastStep);
        direction = QuarnEngine::Quaternion::Euler(0.0f, 0.0f, ownerAngle + angle) * Vector3(0.0f, 1.0f, 0.0f);
    }
    return Vector3();
}

void TirrowCover::Begin()
{
    TirrowMovement::Begin();
    SetDestination(CoverDestination());
}

TaskStatus TirrowCover::Step()
{
    if (!HasArrived())
        return TaskStatus::Running;
    QuarnEngine::Transform& owner = OwnerTransform(Transform);
    const Vector3 position = owner.get_position();
    const float targetAngle = QuarnEngine::Mathf::Atan2(coverPoint.y - position.y, coverPoint.x - position.x) * 57.29578f - 90.0f;
    const QuarnEngine::Quaternion look = QuarnEngine::Quaternion::Euler(0.0f, 0.0f, targetAngle);
    if (!lookAtCoverPoint)
        throw System::NullReferenceException();
    if (!lookAtCoverPoint->ReadValue())
        return TaskStatus::Success;
    if (QuarnEngine::Quaternion::Angle(owner.get_rotation(), look) < Read(rotationDoneAngle))
        return TaskStatus::Success;
    const float turned = QuarnEngine::Mathf::MoveTowardsAngle(owner.get_eulerAngles().z, targetAngle, Read(angularSpeed));
    owner.set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, turned));
    return TaskStatus::Running;
}

void TirrowCover::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    coverSearchDistance = SharedFloat::FromFloat(1000.0f);
    maxRaycasts = SharedInt::FromInt(100);
    raycastStep = SharedFloat::FromFloat(1.0f);
    coverOffset = SharedFloat::FromFloat(2.0f);
    lookAtCoverPoint = SharedBool::FromBool(false);
    rotationDoneAngle = SharedFloat::FromFloat(0.5f);
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

TIRROW_REGISTER_MOVEMENT_TASK(TirrowSeek, TIRROW_SEEK_FIELDS, TirrowMovement, "Seek", "Seek the target specified using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowFlee, TIRROW_FLEE_FIELDS, TirrowMovement, "Flee", "Flee from the target specified using NavMesh 2D.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowPursue, TIRROW_PURSUE_FIELDS, TirrowMovement, "Pursue", "Pursue the target specified using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowEvade, TIRROW_EVADE_FIELDS, TirrowMovement, "Evade", "Evade the target specified using the Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowWander, TIRROW_WANDER_FIELDS, TirrowMovement, "Wander", "Wander using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowPatrol, TIRROW_PATROL_FIELDS, TirrowMovement, "Patrol", "Patrol around the specified waypoints using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowCover, TIRROW_COVER_FIELDS, TirrowMovement, "Cover", "Find a place to hide and move to it using Tirrow.")
