/*
 * Runs one physics query per Step and answers with Success or Failure at once, so these actions
 * hold no state between steps. The ray and sphere tasks share a path: ResolveRay3D turns the
 * task's variables into a CastRay3D, the engine fills a RaycastHit, and StoreHit3D turns that
 * record into output variables and a status. The line task has no outputs and bypasses both
 * helpers. The blocks at the end register the classes with their category, description and help
 * link.
 */
#include "Scripts/BehaviourTree/Tasks/Physics/PhysicsQueryTasks.h"

#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::PhysicsQueryTasks
{
namespace
{
// Carries the resolved cast from ResolveRay3D to the engine call. By then the direction is ready
// to pass on, with any local-to-world turn applied, and distance may be infinity.
struct CastRay3D
{
    QuarnEngine::Vector3 origin;
    QuarnEngine::Vector3 direction;
    float distance = 0.0f;
};

// Where the cast starts and where it goes: from the origin object's position when there is one (its
// rotation turning the direction in Self space), else from the position along the world direction.
// A distance of exactly -1 means no limit.
CastRay3D ResolveRay3D(const scripting::Ref<SharedVector3>& direction, const scripting::Ref<SharedGameObject>& originGameObject,
                       const scripting::Ref<SharedVector3>& originPosition, const scripting::Ref<SharedFloat>& distance, QuarnEngine::Space space)
{
    CastRay3D ray;
    ray.direction = direction->ReadValue();
    const scripting::Ref<QuarnEngine::GameObject> origin = originGameObject->ReadValue();
    // The engine's own object test decides here, not a bare reference comparison. A false answer
    // falls back to originPosition and also skips the Self rotation, since there is no transform
    // to turn by.
    if (QuarnEngine::Object::OperatorBool(origin))
    {
        const scripting::Ref<QuarnEngine::Transform> transform = origin->get_transform();
        ray.origin = transform->get_position();
        // For an object whose local z axis points along world x, a direction of (0, 0, 1) becomes
        // (1, 0, 0). In any other space the vector goes through unchanged.
        if (space == QuarnEngine::Space::Self)
            ray.direction = transform->TransformDirection(ray.direction);
    }
    else
        ray.origin = originPosition->ReadValue();
    const float limit = distance->ReadValue();
    // The exact comparison works because -1 has an exact float representation. A limit of 5 stays
    // 5 and -1 becomes infinity, while another negative such as -2 is passed on as it is.
    ray.distance = limit == -1.0f ? std::numeric_limits<float>::infinity() : limit;
    return ray;
}

// On a hit: the object, point, normal and distance stored in that order, and success. A miss leaves them.
TaskStatus StoreHit3D(bool hit, const QuarnEngine::RaycastHit& record, const scripting::Ref<SharedGameObject>& object,
                      const scripting::Ref<SharedVector3>& point, const scripting::Ref<SharedVector3>& normal, const scripting::Ref<SharedFloat>& distance)
{
    // After a Failure the output variables may still hold an earlier hit, so their readers have to
    // go by the status.
    if (!hit)
        return TaskStatus::Failure;
    const scripting::Ref<QuarnEngine::Collider>& collider = record.get_collider();
    // A hit whose record has no collider stores a null object, yet the point, normal and distance
    // are still written and the task succeeds.
    object->WriteValue(QuarnEngine::Object::OperatorBool(collider) ? collider->get_gameObject() : nullptr);
    point->WriteValue(record.get_point());
    normal->WriteValue(record.get_normal());
    distance->WriteValue(record.get_distance());
    return TaskStatus::Success;
}
} // namespace

Linecast::~Linecast() = default;

// Asks only whether something lies between the two points. No hit record is requested, so there is
// nothing to store.
TaskStatus Linecast::Step()
{
    const QuarnEngine::Vector3 start = startPosition->ReadValue();
    const bool hit = QuarnEngine::Physics::Linecast(start, endPosition->ReadValue(), QuarnEngine::LayerMask::ToInt(layerMask));
    return hit ? TaskStatus::Success : TaskStatus::Failure;
}

void Linecast::RestoreDefaults()
{
    // Assigning a new reference replaces the variable instead of writing through it, so a variable
    // shared with other tasks keeps its value.
    startPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    endPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    // As an integer, -1 has all its bits set, which selects every layer.
    layerMask = QuarnEngine::LayerMask::FromInt(-1);
}

Raycast::~Raycast() = default;

TaskStatus Raycast::Step()
{
    const CastRay3D ray = ResolveRay3D(direction, originGameObject, originPosition, distance, space);
    // Filled by the query and read by StoreHit3D only when hit is true, so its contents after a
    // miss never reach the outputs.
    QuarnEngine::RaycastHit record;
    const bool hit = QuarnEngine::Physics::Raycast(ray.origin, ray.direction, record, ray.distance, QuarnEngine::LayerMask::ToInt(layerMask));
    return StoreHit3D(hit, record, storeHitObject, storeHitPoint, storeHitNormal, storeHitDistance);
}

void Raycast::RestoreDefaults()
{
    originGameObject = nullptr;
    originPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    direction = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    // This is the value ResolveRay3D translates into an unlimited ray. The store variables are not
    // reset in this method.
    distance = SharedFloat::FromFloat(-1.0f);
    layerMask = QuarnEngine::LayerMask::FromInt(-1);
    space = QuarnEngine::Space::Self;
}

Spherecast::~Spherecast() = default;

// Differs from Raycast::Step only in the radius, which is read at the moment of the call. The
// resolved origin is where the sphere's centre starts.
TaskStatus Spherecast::Step()
{
    const CastRay3D ray = ResolveRay3D(direction, originGameObject, originPosition, distance, space);
    QuarnEngine::RaycastHit record;
    const bool hit = QuarnEngine::Physics::SphereCast(ray.origin, radius->ReadValue(), ray.direction, record, ray.distance,
                                                      QuarnEngine::LayerMask::ToInt(layerMask));
    return StoreHit3D(hit, record, storeHitObject, storeHitPoint, storeHitNormal, storeHitDistance);
}

void Spherecast::RestoreDefaults()
{
    originGameObject = nullptr;
    originPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    radius = SharedFloat::FromFloat(0.0f);
    direction = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    distance = SharedFloat::FromFloat(-1.0f);
    layerMask = QuarnEngine::LayerMask::FromInt(-1);
    // Takes effect only when an origin object is found; a cast from originPosition uses the
    // direction as given.
    space = QuarnEngine::Space::Self;
}
} // namespace Quarn::BehaviourTree::Tasks::PhysicsQueryTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list passed here is the same macro the class expands in the header, so a field added
// to that list reaches both places.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsQueryTasks::Linecast, Quarn::BehaviourTree::Tasks::kPhysicsQueryTasks, "Linecast", PHYSICS_LINECAST_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Physics");
    c.ClassAttr<DescriptionNote>("Returns success if there is any collider intersecting the line between start and end");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Physics", "Linecast"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsQueryTasks::Raycast, Quarn::BehaviourTree::Tasks::kPhysicsQueryTasks, "Raycast", PHYSICS_RAYCAST_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Physics");
    c.ClassAttr<DescriptionNote>("Casts a ray against all colliders in the scene. Returns success if a collider was hit.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Physics", "Raycast"));
}

// The class name is written as a string here and again in the help link, and the category appears
// twice as well. A rename has to change these together with the C++ type.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::PhysicsQueryTasks::Spherecast, Quarn::BehaviourTree::Tasks::kPhysicsQueryTasks, "Spherecast", PHYSICS_SPHERECAST_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Physics");
    c.ClassAttr<DescriptionNote>("Casts a sphere against all colliders in the scene. Returns success if a collider was hit.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Physics", "Spherecast"));
}
