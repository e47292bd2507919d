/*
 * Defines the 2D box collider's size getter and setter, each as a task line followed by the line
 * that supplies its Step.
 */
#include "Scripts/BehaviourTree/Tasks/BoxCollider2D/BoxCollider2DTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Collider2D.h"

namespace Quarn::BehaviourTree::Tasks::BoxCollider2DTasks
{
using QuarnEngine::BoxCollider2D;

// Holds the arguments both tasks share, leaving the type, field list and description to vary.
#define BOX_COLLIDER2D_TASK(Type, FIELDS, description) \
    COMPONENT_FAMILY_TASK(Type, BoxCollider2D, kBoxCollider2DMissing, TreeAction, kLibrary, "Basic/BoxCollider2D", false, FIELDS, description)
// The size is a SharedVector2 here, not the SharedVector3 of the 3D box.
BOX_COLLIDER2D_TASK(GetSize, BOX_COLLIDER2D_GET_SIZE_FIELDS, "Stores the size of the BoxCollider2D. Returns Success.")
COMPONENT_GETTER_STEP(GetSize, BoxCollider2D, get_size)
BOX_COLLIDER2D_TASK(SetSize, BOX_COLLIDER2D_SET_SIZE_FIELDS, "Sets the size of the BoxCollider2D. Returns Success.")
COMPONENT_SETTER_STEP(SetSize, BoxCollider2D, size, set_size)
#undef BOX_COLLIDER2D_TASK
} // namespace Quarn::BehaviourTree::Tasks::BoxCollider2DTasks
