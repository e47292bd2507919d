#include "Scripts/BehaviourTree/Tasks/CapsuleCollider/CapsuleColliderTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace Quarn::BehaviourTree::Tasks::CapsuleColliderTasks
{
using QuarnEngine::CapsuleCollider;

COMPONENT_GETTER_MEMBERS(GetCenter, CapsuleCollider, kCapsuleColliderMissing, get_center)
COMPONENT_GETTER_MEMBERS(GetDirection, CapsuleCollider, kCapsuleColliderMissing, get_direction)
COMPONENT_GETTER_MEMBERS(GetHeight, CapsuleCollider, kCapsuleColliderMissing, get_height)
COMPONENT_GETTER_MEMBERS(GetRadius, CapsuleCollider, kCapsuleColliderMissing, get_radius)
COMPONENT_SETTER_MEMBERS(SetCenter, CapsuleCollider, kCapsuleColliderMissing, center, set_center)
COMPONENT_SETTER_MEMBERS(SetDirection, CapsuleCollider, kCapsuleColliderMissing, direction, set_direction)
COMPONENT_SETTER_MEMBERS(SetHeight, CapsuleCollider, kCapsuleColliderMissing, height, set_height)
COMPONENT_SETTER_MEMBERS(SetRadius, CapsuleCollider, kCapsuleColliderMissing, radius, set_radius)

COMPONENT_TASK_REGISTRATION(GetCenter, kLibrary, TreeAction, CAPSULE_COLLIDER_GET_CENTER_FIELDS, "Basic/CapsuleCollider",
                            "Stores the center of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(GetDirection, kLibrary, TreeAction, CAPSULE_COLLIDER_GET_DIRECTION_FIELDS, "Basic/CapsuleCollider",
                            "Stores the direction of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(GetHeight, kLibrary, TreeAction, CAPSULE_COLLIDER_GET_HEIGHT_FIELDS, "Basic/CapsuleCollider",
                            "Gets the height of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(GetRadius, kLibrary, TreeAction, CAPSULE_COLLIDER_GET_RADIUS_FIELDS, "Basic/CapsuleCollider",
                            "Stores the radius of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetCenter, kLibrary, TreeAction, CAPSULE_COLLIDER_SET_CENTER_FIELDS, "Basic/CapsuleCollider",
                            "Sets the center of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetDirection, kLibrary, TreeAction, CAPSULE_COLLIDER_SET_DIRECTION_FIELDS, "Basic/CapsuleCollider",
                            "Sets the direction of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetHeight, kLibrary, TreeAction, CAPSULE_COLLIDER_SET_HEIGHT_FIELDS, "Basic/CapsuleCollider",
                            "Sets the height of the CapsuleCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetRadius, kLibrary, TreeAction, CAPSULE_COLLIDER_SET_RADIUS_FIELDS, "Basic/CapsuleCollider",
                            "Sets the radius of the CapsuleCollider. Returns Success.")
} // namespace Quarn::BehaviourTree::Tasks::CapsuleColliderTasks
