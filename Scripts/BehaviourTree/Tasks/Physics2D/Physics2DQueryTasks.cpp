/*
 * Runs 2D physics queries as behaviour tree tasks, each finishing within the Step that starts it.
 * The circle and ray tasks share one path: ResolveRay reads the shared variables into a plain ray,
 * the engine does the cast, and StoreHit turns the hit into stored values and a status. The line
 * task goes straight from two points to the engine and reports only whether something was hit.
 * Inputs are read again on each Step, so a changed variable counts from the next Step on. The
 * registrations at the end tie each class to its name, field list and editor notes.
 */
#include "Scripts/BehaviourTree/Tasks/Physics2D/Physics2DQueryTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include <limits>
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Physics2DQueryTasks
{
namespace
{
// The resolved input of one cast, holding plain values, so the engine call no longer depends on
// shared variables or on the origin object.
struct CastRay2D
{
    QuarnEngine::Vector2 origin;
    // Already turned by the origin object when ResolveRay did so; its length is passed on as it
    // is, with no normalising here.
    QuarnEngine::Vector2 direction;
    float distance = 0.0f;
};

// Where the cast starts and where it goes: from the origin object's position when there is one (its
// own axes turning the direction in Self space), else from the position along the world direction.
// A distance of exactly -1 means no limit.
CastRay2D ResolveRay(const scripting::Ref<SharedVector2>& direction, const scripting::Ref<SharedGameObject>& originGameObject,
                     const scripting::Ref<SharedVector2>& originPosition, const scripting::Ref<SharedFloat>& distance, QuarnEngine::Space space)
{
    CastRay2D ray;
    ray.direction = direction->ReadValue();
    const scripting::Ref<QuarnEngine::GameObject> origin = originGameObject->ReadValue();
    // The space setting matters only inside this branch. With Self and no origin object, a
    // direction of (1, 0) stays (1, 0).
    if (QuarnEngine::Object::OperatorBool(origin))
    {
        const scripting::Ref<QuarnEngine::Transform> transform = origin->get_transform();
        ray.origin = QuarnEngine::Vector2::FromVector3(transform->get_position());
        // The detour through a 3D vector is needed because the transform works in 3D. An object
        // turned a quarter turn anticlockwise about z makes (1, 0) into (0, 1).
        if (space == QuarnEngine::Space::Self)
            ray.direction = QuarnEngine::Vector2::FromVector3(transform->TransformDirection(QuarnEngine::Vector2::ToVector3(ray.direction)));
    }
    else
        ray.origin = originPosition->ReadValue();
    const float limit = distance->ReadValue();
    // Exact comparison works because -1 has an exact float form. So -1 becomes infinity, while 5,
    // 0 or -2 reach the engine unchanged.
    ray.distance = limit == -1.0f ? std::numeric_limits<float>::infinity() : limit;
    return ray;
}

// On a hit: the object, point, normal and distance stored in that order, and success. A miss leaves them.
TaskStatus StoreHit(const QuarnEngine::RaycastHit2D& hit, const scripting::Ref<SharedGameObject>& object, const scripting::Ref<SharedVector2>& point,
                    const scripting::Ref<SharedVector2>& normal, const scripting::Ref<SharedFloat>& distance)
{
    // The collider decides between hit and miss. This test comes before any write, so after a
    // Failure the output variables still hold what an earlier hit stored.
    const scripting::Ref<QuarnEngine::Collider2D> collider = hit.get_collider();
    if (!QuarnEngine::Object::OperatorBool(collider))
        return TaskStatus::Failure;
    object->WriteValue(collider->get_gameObject());
    point->WriteValue(hit.get_point());
    normal->WriteValue(hit.get_normal());
    distance->WriteValue(hit.get_distance());
    return TaskStatus::Success;
}
} // namespace

// Defaulted here and not in the class body, so the destructor's code is emitted in this file
// alone.
Circlecast::~Circlecast() = default;

TaskStatus Circlecast::Step()
{
    // The distance passed here is the input limit; the measured one goes to storeHitDistance, so a
    // hit does not shorten the next cast.
    const CastRay2D ray = ResolveRay(direction, originGameObject, originPosition, distance, space);
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::CircleCast(ray.origin, radius->ReadValue(), ray.direction, ray.distance, QuarnEngine::LayerMask::ToInt(layerMask));
    return StoreHit(hit, storeHitObject, storeHitPoint, storeHitNormal, storeHitDistance);
}

// Replaces the input variables with new ones instead of writing into the old ones, so a variable
// shared with other tasks keeps its value. The storeHit variables are not assigned here.
void Circlecast::RestoreDefaults()
{
    originGameObject = nullptr;
    originPosition = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    radius = SharedFloat::FromFloat(0.0f);
    direction = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    // ResolveRay turns this into an unlimited cast.
    distance = SharedFloat::FromFloat(-1.0f);
    // All bits of -1 are set, so the mask selects every layer.
    layerMask = QuarnEngine::LayerMask::FromInt(-1);
    space = QuarnEngine::Space::Self;
}

Linecast::~Linecast() = default;

TaskStatus Linecast::Step()
{
    // Read into a local first, because C++ leaves the order of argument evaluation open; this way
    // the start is read before the end.
    const QuarnEngine::Vector2 start = startPosition->ReadValue();
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Linecast(start, endPosition->ReadValue(), QuarnEngine::LayerMask::ToInt(layerMask));
    // No StoreHit here: the task has no outputs, so the collider test alone gives the status.
    return QuarnEngine::Object::OperatorBool(hit.get_collider()) ? TaskStatus::Success : TaskStatus::Failure;
}

void Linecast::RestoreDefaults()
{
    startPosition = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    endPosition = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    layerMask = QuarnEngine::LayerMask::FromInt(-1);
}

Raycast::~Raycast() = default;

// Same steps as the circle cast without a radius, so a change to ResolveRay or StoreHit affects
// both tasks.
TaskStatus Raycast::Step()
{
    const CastRay2D ray = ResolveRay(direction, originGameObject, originPosition, distance, space);
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Raycast(ray.origin, ray.direction, ray.distance, QuarnEngine::LayerMask::ToInt(layerMask));
    return StoreHit(hit, storeHitObject, storeHitPoint, storeHitNormal, storeHitDistance);
}

void Raycast::RestoreDefaults()
{
    originGameObject = nullptr;
    originPosition = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    direction = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
    // Kept at the same marker value as in Circlecast, since both go through ResolveRay.
    distance = SharedFloat::FromFloat(-1.0f);
    layerMask = QuarnEngine::LayerMask::FromInt(-1);
    space = QuarnEngine::Space::Self;
}

} // namespace Quarn::BehaviourTree::Tasks::Physics2DQueryTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list named here must be the one the class declares its fields with, or the registered
// fields and the members would differ.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Physics2DQueryTasks::Circlecast, Quarn::BehaviourTree::Tasks::kPhysics2DTasks, "Circlecast", PHYSICS2D_CIRCLECAST_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Physics2D");
    c.ClassAttr<DescriptionNote>("Casts a circle against all colliders in the scene. Returns success if a collider was hit.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Physics2D", "Circlecast"));
}

// Registered as an action although it only answers yes or no.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Physics2DQueryTasks::Linecast, Quarn::BehaviourTree::Tasks::kPhysics2DTasks, "Linecast", PHYSICS2D_LINECAST_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Physics2D");
    c.ClassAttr<DescriptionNote>("Returns success if there is any collider intersecting the line between start and end");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Physics2D", "Linecast"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Physics2DQueryTasks::Raycast, Quarn::BehaviourTree::Tasks::kPhysics2DTasks, "Raycast", PHYSICS2D_RAYCAST_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Physics2D");
    c.ClassAttr<DescriptionNote>("Casts a ray against all colliders in the scene. Returns success if a collider was hit.");
    // The category path appears both here and in the category note; change the two together.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Physics2D", "Raycast"));
}
