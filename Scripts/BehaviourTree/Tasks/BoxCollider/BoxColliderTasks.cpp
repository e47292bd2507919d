/*
 * Defines the box collider tasks in pairs of lines: the first ties a task to its component,
 * missing-component message, category and field list, the second supplies the Step that moves one
 * value between the collider and a Shared variable.
 */
#include "Scripts/BehaviourTree/Tasks/BoxCollider/BoxColliderTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/PhysicsShapes.h"

namespace Quarn::BehaviourTree::Tasks::BoxColliderTasks
{
using QuarnEngine::BoxCollider;

// Fills in the arguments this family's tasks have in common, and is undefined once the last task
// is written.
#define BOX_COLLIDER_TASK(Type, FIELDS, description) \
    COMPONENT_FAMILY_TASK(Type, BoxCollider, kBoxColliderMissing, TreeAction, kLibrary, "Basic/BoxCollider", false, FIELDS, description)
// The field list must be the one the header used to declare the same class.
BOX_COLLIDER_TASK(GetCenter, BOX_COLLIDER_GET_CENTER_FIELDS, "Stores the center of the BoxCollider. Returns Success.")
COMPONENT_GETTER_STEP(GetCenter, BoxCollider, get_center)
BOX_COLLIDER_TASK(GetSize, BOX_COLLIDER_GET_SIZE_FIELDS, "Stores the size of the BoxCollider. Returns Success.")
COMPONENT_GETTER_STEP(GetSize, BoxCollider, get_size)
BOX_COLLIDER_TASK(SetCenter, BOX_COLLIDER_SET_CENTER_FIELDS, "Sets the center of the BoxCollider. Returns Success.")
COMPONENT_SETTER_STEP(SetCenter, BoxCollider, center, set_center)
BOX_COLLIDER_TASK(SetSize, BOX_COLLIDER_SET_SIZE_FIELDS, "Sets the size of the BoxCollider. Returns Success.")
COMPONENT_SETTER_STEP(SetSize, BoxCollider, size, set_size)
#undef BOX_COLLIDER_TASK
} // namespace Quarn::BehaviourTree::Tasks::BoxColliderTasks
