#include "Scripts/BehaviourTree/Tasks/BoxCollider/BoxColliderTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace Quarn::BehaviourTree::Tasks::BoxColliderTasks
{
using QuarnEngine::BoxCollider;

COMPONENT_GETTER_MEMBERS(GetCenter, BoxCollider, kBoxColliderMissing, get_center)
COMPONENT_GETTER_MEMBERS(GetSize, BoxCollider, kBoxColliderMissing, get_size)
COMPONENT_SETTER_MEMBERS(SetCenter, BoxCollider, kBoxColliderMissing, center, set_center)
COMPONENT_SETTER_MEMBERS(SetSize, BoxCollider, kBoxColliderMissing, size, set_size)

COMPONENT_TASK_REGISTRATION(GetCenter, kLibrary, TreeAction, BOX_COLLIDER_GET_CENTER_FIELDS, "Basic/BoxCollider",
                            "Stores the center of the BoxCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(GetSize, kLibrary, TreeAction, BOX_COLLIDER_GET_SIZE_FIELDS, "Basic/BoxCollider",
                            "Stores the size of the BoxCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetCenter, kLibrary, TreeAction, BOX_COLLIDER_SET_CENTER_FIELDS, "Basic/BoxCollider",
                            "Sets the center of the BoxCollider. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetSize, kLibrary, TreeAction, BOX_COLLIDER_SET_SIZE_FIELDS, "Basic/BoxCollider",
                            "Sets the size of the BoxCollider. Returns Success.")
} // namespace Quarn::BehaviourTree::Tasks::BoxColliderTasks
