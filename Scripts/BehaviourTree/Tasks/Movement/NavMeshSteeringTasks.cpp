/*
 * Binds eight steering tasks to the navigation-mesh agent. Cover finds its destination and runs
 * its steps here; the other seven pass themselves to SteeringTaskSteps, a friend of each class,
 * for their steps. A task that overrides Begin runs the base Begin first, so the agent has its
 * speeds and is resumed before the task's own start. Conclude is not overridden, so the base stops
 * the agent for all of them.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshSteeringTasks.h"

#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Internal/SteeringTaskSteps.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using scripting::Ref;
using NavSteps = SteeringTaskSteps;

Seek::~Seek() = default;
void Seek::Begin()
{
    // The base goes first because it throws when there is no agent and resumes the one there is;
    // the shared part then starts with an agent ready to move.
    NavMeshMovement::Begin();
    NavSteps::SeekBegin(*this);
}
TaskStatus Seek::Step() { return NavSteps::SeekStep(*this); }
void Seek::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::SeekRestore(*this);
}

Flee::~Flee() = default;
// With no Begin of its own, Flee starts with the base's, which only applies the speeds and resumes
// the agent.
TaskStatus Flee::Step() { return NavSteps::FleeStep(*this); }
void Flee::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::FleeRestore(*this);
}

Pursue::~Pursue() = default;
void Pursue::Begin()
{
    NavMeshMovement::Begin();
    NavSteps::PursueBegin(*this);
}
TaskStatus Pursue::Step() { return NavSteps::PursueStep(*this); }
void Pursue::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::PursueRestore(*this);
}

Evade::~Evade() = default;
void Evade::Begin()
{
    NavMeshMovement::Begin();
    NavSteps::EvadeBegin(*this);
}
TaskStatus Evade::Step() { return NavSteps::EvadeStep(*this); }
void Evade::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::EvadeRestore(*this);
}

Wander::~Wander() = default;
void Wander::Begin()
{
    NavMeshMovement::Begin();
    NavSteps::WanderBegin(*this);
}
TaskStatus Wander::Step() { return NavSteps::WanderStep(*this); }
void Wander::RestoreDefaults() { NavSteps::WanderRestore(*this); }

Patrol::~Patrol() = default;
void Patrol::Begin()
{
    NavMeshMovement::Begin();
    NavSteps::PatrolBegin(*this);
}
TaskStatus Patrol::Step() { return NavSteps::PatrolStep(*this); }
void Patrol::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::PatrolRestore(*this);
}

Cover::~Cover() = default;

// Returns the first point for which both casts hit: one from the owner to find a collider, one
// back at that collider to find its far side. If either misses, the search goes on with the next
// direction. It also stores coverPoint, which Step later turns to; when no ray succeeds,
// coverPoint keeps its earlier value. With maxRaycasts at zero or below, no ray is cast.
Vector3 Cover::CoverDestination()
{
    QuarnEngine::Transform& owner = NavSteps::Owner(Transform);
    const Vector3 position = owner.get_position();
    const float searchDistance = Read(coverSearchDistance);
    const float ownerYaw = owner.get_eulerAngles().y;
    if (!maxRaycasts)
        throw System::NullReferenceException();
    const int32_t rays = maxRaycasts->ReadValue();
    // The first ray follows the owner's forward, including any pitch. The later ones are built
    // from the yaw alone and are level.
    Vector3 direction = owner.get_forward();
    float angle = 0.0f;
    for (int32_t ray = 0; ray < rays; ++ray)
    {
        QuarnEngine::RaycastHit hit;
        if (QuarnEngine::Physics::Raycast(QuarnEngine::Ray(position, direction), hit, searchDistance, coverLayerMask.m_Mask))
        {
            // From beyond the cover back along its normal: the cast against that collider alone enters it on
            // the side facing away from the owner.
            QuarnEngine::RaycastHit far;
            // Take an owner at the origin facing +z, a wall from z 5 to z 6 and a search distance
            // of 100. The first hit is (0, 0, 5) with normal (0, 0, -1), so the second ray starts
            // at (0, 0, 105), runs towards -z and meets the wall at (0, 0, 6) with normal (0, 0,
            // 1). With a coverOffset of 2, the result is (0, 0, 8) and coverPoint is (0, 0, 6).
            const Ref<QuarnEngine::Collider> cover = hit.get_collider();
            if (cover && cover->Raycast(QuarnEngine::Ray(hit.get_point() - hit.get_normal() * searchDistance, hit.get_normal()), far,
                                        std::numeric_limits<float>::infinity()))
            {
                coverPoint = far.get_point();
                return far.get_point() + far.get_normal() * Read(coverOffset);
            }
        }
        // The angle adds up from ray to ray: with a yaw of 90 and a raycastStep of 10, the second
        // ray points to 100 degrees and the third to 110. The two settings together fix the arc,
        // so 36 rays of 10 degrees go once around.
        angle += Read(raycastStep);
        direction = QuarnEngine::Quaternion::Euler(0.0f, ownerYaw + angle, 0.0f) * Vector3(0.0f, 0.0f, 1.0f);
    }
    return Vector3();
}

void Cover::Begin()
{
    NavMeshMovement::Begin();
    // The search runs once per Begin. Step does not repeat it, so the destination stays where the
    // cover was found.
    SetDestination(CoverDestination());
}

TaskStatus Cover::Step()
{
    if (!HasArrived())
        return TaskStatus::Running;
    QuarnEngine::Transform& owner = NavSteps::Owner(Transform);
    // Computed from the current position at each tick, with y as the up axis.
    const QuarnEngine::Quaternion look =
        QuarnEngine::Quaternion::LookRotation(coverPoint - owner.get_position(), Vector3(0.0f, 1.0f, 0.0f));
    if (!Read(lookAtCoverPoint))
        return TaskStatus::Success;
    // Tested before turning, so success comes one tick after the turn that gets close enough. With
    // 25 degrees to go, a maxRotationDelta of 10 and a rotationDoneAngle of 0.5, three ticks turn
    // by 10, 10 and 5 degrees and the fourth succeeds.
    if (QuarnEngine::Quaternion::Angle(owner.get_rotation(), look) < Read(rotationDoneAngle))
        return TaskStatus::Success;
    owner.set_rotation(QuarnEngine::Quaternion::RotateTowards(owner.get_rotation(), look, Read(maxRotationDelta)));
    return TaskStatus::Running;
}

void Cover::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::CoverRestore(*this);
}

Search::~Search() = default;
void Search::Begin()
{
    NavMeshMovement::Begin();
    NavSteps::SearchBegin(*this);
}
TaskStatus Search::Step() { return NavSteps::SearchStep(*this, false); }
void Search::RestoreDefaults()
{
    NavMeshMovement::RestoreDefaults();
    NavSteps::SearchRestore(*this);
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

// The first argument is the class, its registered name and part of its help link all at once, so
// renaming a class changes all three.
NAVMESH_REGISTER_MOVEMENT_TASK(Seek, SEEK_TASK_FIELDS, NavMeshMovement, "Seek", "Seek the target specified using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Flee, FLEE_TASK_FIELDS, NavMeshMovement, "Flee", "Flee from the target specified using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Pursue, PURSUE_TASK_FIELDS, NavMeshMovement, "Pursue", "Pursue the target specified using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Evade, EVADE_TASK_FIELDS, NavMeshMovement, "Evade", "Evade the target specified using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Wander, WANDER_TASK_FIELDS, NavMeshMovement, "Wander", "Wander using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Patrol, PATROL_TASK_FIELDS, NavMeshMovement, "Patrol", "Patrol around the specified waypoints using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Cover, COVER_TASK_FIELDS, NavMeshMovement, "Cover", "Find a place to hide and move to it using the Quarn NavMesh.")
NAVMESH_REGISTER_MOVEMENT_TASK(Search, SEARCH_TASK_FIELDS, NavMeshMovement, "Search",
                               "Search for a target by combining the wander, within hearing range, and the within seeing range tasks using the Quarn NavMesh.")
