/*
 * Defines the capsule collider tasks as pairs of lines. The first line of a pair ties the task to
 * its component, missing-component message, category and field list; the second supplies its Step
 * by naming the collider accessor to call. Values pass between the collider and the Shared
 * variables declared in the header's lists, so both files must agree on types and member names.
 */
#include "Scripts/BehaviourTree/Tasks/CapsuleCollider/CapsuleColliderTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace Quarn::BehaviourTree::Tasks::CapsuleColliderTasks
{
using QuarnEngine::CapsuleCollider;

// Every task in this family is a TreeAction, so the base can be fixed here along with the library
// and category.
#define CAPSULE_COLLIDER_TASK(Type, FIELDS, description) \
    COMPONENT_FAMILY_TASK(Type, CapsuleCollider, kCapsuleColliderMissing, TreeAction, kLibrary, "Basic/CapsuleCollider", false, FIELDS, description)
// A getter's Step line names only the accessor, whereas a setter's also names the field it reads:
// SetHeight passes height and set_height.
CAPSULE_COLLIDER_TASK(GetCenter, CAPSULE_COLLIDER_GET_CENTER_FIELDS, "Stores the center of the CapsuleCollider. Returns Success.")
COMPONENT_GETTER_STEP(GetCenter, CapsuleCollider, get_center)
CAPSULE_COLLIDER_TASK(GetDirection, CAPSULE_COLLIDER_GET_DIRECTION_FIELDS, "Stores the direction of the CapsuleCollider. Returns Success.")
COMPONENT_GETTER_STEP(GetDirection, CapsuleCollider, get_direction)
CAPSULE_COLLIDER_TASK(GetHeight, CAPSULE_COLLIDER_GET_HEIGHT_FIELDS, "Gets the height of the CapsuleCollider. Returns Success.")
COMPONENT_GETTER_STEP(GetHeight, CapsuleCollider, get_height)
CAPSULE_COLLIDER_TASK(GetRadius, CAPSULE_COLLIDER_GET_RADIUS_FIELDS, "Stores the radius of the CapsuleCollider. Returns Success.")
COMPONENT_GETTER_STEP(GetRadius, CapsuleCollider, get_radius)
CAPSULE_COLLIDER_TASK(SetCenter, CAPSULE_COLLIDER_SET_CENTER_FIELDS, "Sets the center of the CapsuleCollider. Returns Success.")
COMPONENT_SETTER_STEP(SetCenter, CapsuleCollider, center, set_center)
CAPSULE_COLLIDER_TASK(SetDirection, CAPSULE_COLLIDER_SET_DIRECTION_FIELDS, "Sets the direction of the CapsuleCollider. Returns Success.")
COMPONENT_SETTER_STEP(SetDirection, CapsuleCollider, direction, set_direction)
CAPSULE_COLLIDER_TASK(SetHeight, CAPSULE_COLLIDER_SET_HEIGHT_FIELDS, "Sets the height of the CapsuleCollider. Returns Success.")
COMPONENT_SETTER_STEP(SetHeight, CapsuleCollider, height, set_height)
CAPSULE_COLLIDER_TASK(SetRadius, CAPSULE_COLLIDER_SET_RADIUS_FIELDS, "Sets the radius of the CapsuleCollider. Returns Success.")
COMPONENT_SETTER_STEP(SetRadius, CapsuleCollider, radius, set_radius)
#undef CAPSULE_COLLIDER_TASK
} // namespace Quarn::BehaviourTree::Tasks::CapsuleColliderTasks
