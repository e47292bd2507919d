/*
 * Registers two tasks that copy the radius of a 2D circle collider into a shared variable or set
 * it from one, each finishing in a single step.
 */
#include "Scripts/BehaviourTree/Tasks/CircleCollider2D/CircleCollider2DTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Collider2D.h"

namespace Quarn::BehaviourTree::Tasks::CircleCollider2DTasks
{
using QuarnEngine::CircleCollider2D;

// TreeAction is fixed here because both tasks are actions; a condition added to this family would
// need the kind as a parameter.
#define CIRCLE_COLLIDER2D_TASK(Type, FIELDS, description) \
    COMPONENT_FAMILY_TASK(Type, CircleCollider2D, kCircleCollider2DMissing, TreeAction, kLibrary, "Basic/CircleCollider2D", false, FIELDS, description)
CIRCLE_COLLIDER2D_TASK(GetRadius, CIRCLE_COLLIDER2D_GET_RADIUS_FIELDS, "Stores the radius of the CircleCollider2D. Returns Success.")
COMPONENT_GETTER_STEP(GetRadius, CircleCollider2D, get_radius)
CIRCLE_COLLIDER2D_TASK(SetRadius, CIRCLE_COLLIDER2D_SET_RADIUS_FIELDS, "Sets the radius of the CircleCollider2D. Returns Success.")
COMPONENT_SETTER_STEP(SetRadius, CircleCollider2D, radius, set_radius)
#undef CIRCLE_COLLIDER2D_TASK
} // namespace Quarn::BehaviourTree::Tasks::CircleCollider2DTasks
