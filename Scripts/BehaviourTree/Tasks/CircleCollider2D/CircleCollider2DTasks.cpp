#include "Scripts/BehaviourTree/Tasks/CircleCollider2D/CircleCollider2DTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Collider2D.h"

namespace Quarn::BehaviourTree::Tasks::CircleCollider2DTasks
{
using QuarnEngine::CircleCollider2D;

COMPONENT_GETTER_MEMBERS(GetRadius, CircleCollider2D, kCircleCollider2DMissing, get_radius)
COMPONENT_SETTER_MEMBERS(SetRadius, CircleCollider2D, kCircleCollider2DMissing, radius, set_radius)

COMPONENT_TASK_REGISTRATION(GetRadius, kLibrary, TreeAction, CIRCLE_COLLIDER2D_GET_RADIUS_FIELDS, "Basic/CircleCollider2D",
                            "Stores the radius of the CircleCollider2D. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetRadius, kLibrary, TreeAction, CIRCLE_COLLIDER2D_SET_RADIUS_FIELDS, "Basic/CircleCollider2D",
                            "Sets the radius of the CircleCollider2D. Returns Success.")
} // namespace Quarn::BehaviourTree::Tasks::CircleCollider2DTasks
