/*
 * Binds the single-agent steering tasks to the 2D agent. Each task but cover leaves its step to
 * SteeringTaskSteps; cover searches and turns in 2D here. Where a task defines Begin, the base
 * Begin runs first, so the agent has its speeds and is enabled before the task's own start. Cover
 * works in two stages: Begin casts rays to choose a hiding place and stores coverPoint, then Step
 * waits for arrival and may turn the owner towards that point.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowSteeringTasks.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Internal/SteeringTaskSteps.h"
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
using Steps = SteeringTaskSteps;

TirrowSeek::~TirrowSeek() = default;
void TirrowSeek::Begin()
{
    // The base call lowers the arrived flag; run after the shared step, it would erase an arrival
    // reported there.
    TirrowMovement::Begin();
    Steps::SeekBegin(*this);
}
TaskStatus TirrowSeek::Step() { return Steps::SeekStep(*this); }
void TirrowSeek::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::SeekRestore(*this);
}

TirrowFlee::~TirrowFlee() = default;
TaskStatus TirrowFlee::Step() { return Steps::FleeStep(*this); }
void TirrowFlee::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::FleeRestore(*this);
}

TirrowPursue::~TirrowPursue() = default;
void TirrowPursue::Begin()
{
    TirrowMovement::Begin();
    Steps::PursueBegin(*this);
}
TaskStatus TirrowPursue::Step() { return Steps::PursueStep(*this); }
void TirrowPursue::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::PursueRestore(*this);
}

TirrowEvade::~TirrowEvade() = default;
void TirrowEvade::Begin()
{
    TirrowMovement::Begin();
    Steps::EvadeBegin(*this);
}
TaskStatus TirrowEvade::Step() { return Steps::EvadeStep(*this); }
void TirrowEvade::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::EvadeRestore(*this);
}

TirrowWander::~TirrowWander() = default;
void TirrowWander::Begin()
{
    TirrowMovement::Begin();
    Steps::WanderBegin(*this);
}
TaskStatus TirrowWander::Step() { return Steps::WanderStep(*this); }
// Leaves speed and angularSpeed as they are, since the base reset is not called.
void TirrowWander::RestoreDefaults() { Steps::WanderRestore(*this); }

TirrowPatrol::~TirrowPatrol() = default;
void TirrowPatrol::Begin()
{
    TirrowMovement::Begin();
    Steps::PatrolBegin(*this);
}
TaskStatus TirrowPatrol::Step() { return Steps::PatrolStep(*this); }
void TirrowPatrol::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::PatrolRestore(*this);
}

TirrowSearch::~TirrowSearch() = default;
void TirrowSearch::Begin()
{
    TirrowMovement::Begin();
    Steps::SearchBegin(*this);
}
TaskStatus TirrowSearch::Step() { return Steps::SearchStep(*this, true); }
void TirrowSearch::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::SearchRestore(*this);
}

TirrowCover::~TirrowCover() = default;

// Sweeps a ray round from the owner's up direction until one hits a collider in the cover mask
// whose far side can be found, then returns a point just beyond that side. When no ray succeeds it
// returns a default Vector3, and coverPoint keeps its earlier value.
Vector3 TirrowCover::CoverDestination()
{
    using QuarnEngine::Vector2;
    QuarnEngine::Transform& owner = Steps::Owner(Transform);
    const Vector3 position = owner.get_position();
    const float searchDistance = Read(coverSearchDistance);
    const float ownerAngle = owner.get_eulerAngles().z;
    if (!maxRaycasts)
        throw System::NullReferenceException();
    // A count of zero or less skips the sweep altogether.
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
            // For a box from x = 5 to 7 hit from the left at (5, 0), the normal is (-1, 0). With a
            // search distance of 1000 the reverse ray starts at (1005, 0), heads left and meets
            // the box at (7, 0).
            const Vector2 back = hit.get_point() - hit.get_normal() * searchDistance;
            const Ref<QuarnEngine::RaycastHit2DArray> across = QuarnEngine::Physics2D::RaycastAll(back, hit.get_normal());
            for (int32_t i = 0; across && i < across->Length(); ++i)
            {
                const QuarnEngine::RaycastHit2D& far = (*across)[i];
                // The reverse ray is cast without the cover mask and may cross other objects, so
                // only a hit on the collider found first counts.
                if (far.get_collider().Get() != cover.Get())
                    continue;
                coverPoint = Vector3(far.get_point().x, far.get_point().y, 0.0f);
                // The far normal points away from the cover: for the box above, an offset of 2
                // gives (9, 0).
                const Vector2 destination = far.get_point() + far.get_normal() * Read(coverOffset);
                return Vector3(destination.x, destination.y, 0.0f);
            }
        }
        // Also reached when a hit yields no far side, so the sweep goes on to the next angle.
        angle += Read(raycastStep);
        // Positive angles turn counter-clockwise: with the owner at 0, an angle of 90 gives (-1,
        // 0).
        direction = QuarnEngine::Quaternion::Euler(0.0f, 0.0f, ownerAngle + angle) * Vector3(0.0f, 1.0f, 0.0f);
    }
    return Vector3();
}

void TirrowCover::Begin()
{
    TirrowMovement::Begin();
    // The returned flag is not used; Step goes by HasArrived alone.
    SetDestination(CoverDestination());
}

TaskStatus TirrowCover::Step()
{
    if (!HasArrived())
        return TaskStatus::Running;
    QuarnEngine::Transform& owner = Steps::Owner(Transform);
    const Vector3 position = owner.get_position();
    // Atan2 measures from the x axis while the owner faces along its up axis, hence the 90 degrees
    // taken off. A cover point straight to the right gives 0 - 90 = -90, which turns up to the
    // right.
    const float targetAngle = QuarnEngine::Mathf::Atan2(coverPoint.y - position.y, coverPoint.x - position.x) * 57.29578f - 90.0f;
    const QuarnEngine::Quaternion look = QuarnEngine::Quaternion::Euler(0.0f, 0.0f, targetAngle);
    if (!lookAtCoverPoint)
        throw System::NullReferenceException();
    // With the default of false, arrival alone ends the task.
    if (!lookAtCoverPoint->ReadValue())
        return TaskStatus::Success;
    if (QuarnEngine::Quaternion::Angle(owner.get_rotation(), look) < Read(rotationDoneAngle))
        return TaskStatus::Success;
    // angularSpeed acts here as the largest turn per step in degrees, not scaled by frame time: at
    // 10, a quarter turn takes nine steps. The turn takes the short way round, also across 0 and
    // 360.
    const float turned = QuarnEngine::Mathf::MoveTowardsAngle(owner.get_eulerAngles().z, targetAngle, Read(angularSpeed));
    owner.set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, turned));
    // Even a completed turn reports Running; the next step measures the new rotation and succeeds.
    return TaskStatus::Running;
}

void TirrowCover::RestoreDefaults()
{
    TirrowMovement::RestoreDefaults();
    Steps::CoverRestore(*this);
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

// Every entry names TirrowMovement as its base, the class that supplies speed and angularSpeed.
TIRROW_REGISTER_MOVEMENT_TASK(TirrowSeek, SEEK_TASK_FIELDS, TirrowMovement, "Seek", "Seek the target specified using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowFlee, FLEE_TASK_FIELDS, TirrowMovement, "Flee", "Flee from the target specified using NavMesh 2D.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowPursue, PURSUE_TASK_FIELDS, TirrowMovement, "Pursue", "Pursue the target specified using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowEvade, EVADE_TASK_FIELDS, TirrowMovement, "Evade", "Evade the target specified using the Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowWander, WANDER_TASK_FIELDS, TirrowMovement, "Wander", "Wander using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowPatrol, PATROL_TASK_FIELDS, TirrowMovement, "Patrol", "Patrol around the specified waypoints using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowCover, COVER_TASK_FIELDS, TirrowMovement, "Cover", "Find a place to hide and move to it using Tirrow.")
TIRROW_REGISTER_MOVEMENT_TASK(TirrowSearch, SEARCH_TASK_FIELDS, TirrowMovement, "Search",
                              "Search for a target by combining the wander, within hearing range, and the within seeing range tasks using Tirrow.")
