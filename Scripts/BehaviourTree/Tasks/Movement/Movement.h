#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Transform;
}

// The bases of the movement tasks. A task computes destinations only; everything that touches an agent
// goes through these few operations, implemented once per agent back end.
namespace Quarn::BehaviourTree::Tasks::Movement
{
// Where tree data finds the movement task classes.
inline constexpr scripting::ScriptLibrary kMovementTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Movement"};

#define MOVEMENT_TASK_FIELDS(FIELD)

// The group bases' agent lists: the entries of the task's `agents` and, by index, their transforms.
using SharedGameObjects = scripting::Array<scripting::Ref<SharedGameObject>>;
using Transforms = scripting::Array<scripting::Ref<QuarnEngine::Transform>>;

// Registers a 2D movement task: listed under "Movement/Tirrow", sharing its icon (named by iconName) with
// the navigation-mesh variant. Used at file scope, where DeclaredClass.h, TaskLibrary.h and TaskNotes.h
// are included.
#define TIRROW_REGISTER_MOVEMENT_TASK(Type, FIELDS, BaseType, iconName, description)                                                   \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::Type, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks, \
                                   #Type, FIELDS)                                                                                 \
    {                                                                                                                             \
        using namespace Quarn::BehaviourTree;                                                                                     \
        c.Base<Tasks::Movement::BaseType>();                                                                                      \
        c.ClassAttr<CategoryNote>("Movement/Tirrow");                                                                             \
        c.ClassAttr<DescriptionNote>(description);                                                                                \
        c.ClassAttr<IconNote>("Assets/Skellan Movement/Editor/Icons/{SkinColor}" iconName "Icon.png");                            \
        c.ClassAttr<HelpLinkNote>(Tasks::TaskHelpLink("Movement/Tirrow", #Type));                                                 \
    }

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
