#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"
#include "Scripts/Engine/NavMeshAgent.h"

// The movement bases over the engine's navigation-mesh agent. The agent is resumed when a task begins and
// stopped when it concludes; an unchanged destination asks for no new path.
namespace Quarn::BehaviourTree::Tasks::Movement
{
// Registers a navigation-mesh movement task: listed under "Movement", sharing its icon (named by
// iconName) with the 2D variant. Used at file scope, where DeclaredClass.h, TaskLibrary.h and TaskNotes.h
// are included.
#define NAVMESH_REGISTER_MOVEMENT_TASK(Type, FIELDS, BaseType, iconName, description)                                                   \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::Type, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks, \
                                   #Type, FIELDS)                                                                                 \
    {                                                                                                                             \
        using namespace Quarn::BehaviourTree;                                                                                     \
        c.Base<Tasks::Movement::BaseType>();                                                                                      \
        c.ClassAttr<CategoryNote>("Movement");                                                                                    \
        c.ClassAttr<DescriptionNote>(description);                                                                                \
        c.ClassAttr<IconNote>("Assets/Skellan Movement/Editor/Icons/{SkinColor}" iconName "Icon.png");                            \
        c.ClassAttr<HelpLinkNote>(Tasks::TaskHelpLink("Movement", #Type));                                                        \
    }

#define NAVMESH_MOVEMENT_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, speed, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("The speed of the agent")) \
    FIELD(public, scripting::Ref<SharedFloat>, angularSpeed, SharedFloat::FromFloat(120.0f), .Attr<TooltipNote>("The angular speed of the agent")) \
    FIELD(private, scripting::Ref<QuarnEngine::NavMeshAgent>, navMeshAgent, )

class NavMeshMovement : public Movement
{
    SCRIPT_DECLARE_FIELDS(NavMeshMovement, NAVMESH_MOVEMENT_FIELDS);
    ~NavMeshMovement() override;

    void Awaken() override;
    void Begin() override;
    void Conclude() override;
    void RestoreDefaults() override;
    bool SetDestination(QuarnEngine::Vector3 destination) override;
    // Not while a path request is pending; then within the stopping distance (plus 0.001).
    bool HasArrived() override;
    QuarnEngine::Vector3 Velocity() override;

    const scripting::Ref<QuarnEngine::NavMeshAgent>& GetAgent() const { return navMeshAgent; }

private:
    QuarnEngine::NavMeshAgent& Agent() const;
};

using NavMeshAgents = scripting::Array<scripting::Ref<QuarnEngine::NavMeshAgent>>;

#define NAVMESH_GROUP_MOVEMENT_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<SharedGameObjects>, agents, , .Attr<TooltipNote>("All of the agents"))      \
    FIELD(public, scripting::Ref<SharedFloat>, speed, SharedFloat::FromFloat(10.0f), .Attr<TooltipNote>("The speed of the agents")) \
    FIELD(public, scripting::Ref<SharedFloat>, angularSpeed, SharedFloat::FromFloat(120.0f), .Attr<TooltipNote>("The angular speed of the agents")) \
    FIELD(private, scripting::Ref<NavMeshAgents>, navMeshAgents, )                                           \
    FIELD(private, scripting::Ref<Transforms>, transforms, )

// Collects its agents at every Begin and resumes them; Conclude stops those still alive.
class NavMeshGroupMovement : public GroupMovement
{
    SCRIPT_DECLARE_FIELDS(NavMeshGroupMovement, NAVMESH_GROUP_MOVEMENT_FIELDS);
    ~NavMeshGroupMovement() override;

    void Begin() override;
    void Conclude() override;
    // The agent list goes; the speeds keep their values.
    void RestoreDefaults() override;
    bool SetDestination(int32_t agentIndex, QuarnEngine::Vector3 destination) override;
    QuarnEngine::Vector3 Velocity(int32_t agentIndex) override;

    int32_t GetAgentCount() const { return navMeshAgents ? navMeshAgents->Length() : 0; }
    const scripting::Ref<Transforms>& GetTransforms() const { return transforms; }

private:
    QuarnEngine::NavMeshAgent& Agent(int32_t agentIndex) const;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
