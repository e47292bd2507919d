#include "Scripts/BehaviourTree/Tasks/BoxCollider2D/BoxCollider2DTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Collider2D.h"

namespace Quarn::BehaviourTree::Tasks::BoxCollider2DTasks
{
using QuarnEngine::BoxCollider2D;

COMPONENT_GETTER_MEMBERS(GetSize, BoxCollider2D, kBoxCollider2DMissing, get_size)
COMPONENT_SETTER_MEMBERS(SetSize, BoxCollider2D, kBoxCollider2DMissing, size, set_size)

COMPONENT_TASK_REGISTRATION(GetSize, kLibrary, TreeAction, BOX_COLLIDER2D_GET_SIZE_FIELDS, "Basic/BoxCollider2D",
                            "Stores the size of the BoxCollider2D. Returns Success.")
COMPONENT_TASK_REGISTRATION(SetSize, kLibrary, TreeAction, BOX_COLLIDER2D_SET_SIZE_FIELDS, "Basic/BoxCollider2D",
                            "Sets the size of the BoxCollider2D. Returns Success.")
} // namespace Quarn::BehaviourTree::Tasks::BoxCollider2DTasks
