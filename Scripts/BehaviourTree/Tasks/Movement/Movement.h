#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/Vector3.h"

// The bases of the movement tasks. A task computes destinations only; everything that touches an agent
// goes through these few operations, implemented once per agent back end.
namespace Quarn::BehaviourTree::Tasks::Movement
{
// Where tree data finds the movement task classes.
inline constexpr scripting::ScriptLibrary kMovementTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Movement"};

#define MOVEMENT_TASK_FIELDS(FIELD)

// A task that moves the tree owner's own agent.
class Movement : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Movement, MOVEMENT_TASK_FIELDS);
    ~Movement() override;
    // Whether the agent took the destination.
    virtual bool SetDestination(QuarnEngine::Vector3 destination) = 0;
    virtual bool HasArrived() = 0;
    virtual QuarnEngine::Vector3 Velocity() = 0;

protected:
    Movement() = default;
};

// A task that moves a list of agents, addressed by their index in the list.
class GroupMovement : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GroupMovement, MOVEMENT_TASK_FIELDS);
    ~GroupMovement() override;
    virtual bool SetDestination(int32_t agentIndex, QuarnEngine::Vector3 destination) = 0;
    virtual QuarnEngine::Vector3 Velocity(int32_t agentIndex) = 0;

protected:
    GroupMovement() = default;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
