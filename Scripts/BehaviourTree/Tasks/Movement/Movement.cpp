/*
 * Registers the two movement bases as script classes on top of TreeAction, with an empty field
 * list for both, and defines their destructors.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
Movement::~Movement() = default;
GroupMovement::~GroupMovement() = default;
} // namespace Quarn::BehaviourTree::Tasks::Movement

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::Movement, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks, "Movement",
                               MOVEMENT_TASK_FIELDS)
{
    // The same base as in the C++ declaration; the two have to be changed together.
    c.Base<Quarn::BehaviourTree::TreeAction>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::GroupMovement, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "GroupMovement", MOVEMENT_TASK_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
}
